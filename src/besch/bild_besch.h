#ifndef BESCH_BILD_BESCH_H
#define BESCH_BILD_BESCH_H

#include "obj_besch.h"
#include "pic_header.h"

/**
 * A picture: its header and its run-length pixel data (len 16-bit words,
 * host order) in the same allocation. A registered picture is referred to by
 * its image number; the renderer keeps a pointer to the words, so a
 * registered descriptor is never freed.
 */
class bild_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_image;

	// A new picture with room for len words, header zero, number 0xFFFF.
	static bild_besch_t* create(uint32 len);

	uint16 get_nummer() const { return pic.bild_nr; }  // 0xFFFF when not registered
	pic_header_t const* get_pic() const { return &pic; }
	pic_header_t* get_pic() { return &pic; }
	uint16 const* get_daten() const { return pic.data(); }
	uint16* get_daten() { return pic.data(); }

	// Hands the picture to the renderer's image table, which writes its number.
	void register_image();

	// A copy turned counter-clockwise on screen by 90, 180 or 270 degrees
	// (any other angle copies unturned); not registered, no child array.
	// Turning needs a fully opaque square picture at offset 0.
	bild_besch_t* make_rotated_copy(uint16 angle) const;

	// Whether the picture is square, at offset 0 and every row one opaque
	// run of the full width: what make_rotated_copy can turn.
	bool is_opaque_square() const;

private:
	pic_header_t pic;  // last member: the run data follows it
};

static_assert(sizeof(bild_besch_t) == sizeof(obj_besch_t) + sizeof(pic_header_t),
              "the run data follows the header directly");

#endif
