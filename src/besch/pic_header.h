#ifndef BESCH_PIC_HEADER_H
#define BESCH_PIC_HEADER_H

#include "../koltypes.h"

/**
 * The header of a picture as the image reader builds it; len run-data words
 * (16-bit, host order) follow it directly in the same allocation.
 */
struct pic_header_t
{
	uint32 len;       // run-data words behind the header
	sint16 x, y;      // offset of the picture's box from the drawing position
	sint16 w, h;      // size of the box; h rows of run data
	uint16 bild_nr;   // image number; 0xFFFF until registered
	uint8 zoomable;   // bit 0: the renderer may scale it
	uint8 pad;

	uint16* data() { return reinterpret_cast<uint16*>(this + 1); }
	uint16 const* data() const { return reinterpret_cast<uint16 const*>(this + 1); }
};

static_assert(sizeof(pic_header_t) == 16, "run data starts 16 bytes behind the header");

#endif
