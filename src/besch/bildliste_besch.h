#ifndef BESCH_BILDLISTE_BESCH_H
#define BESCH_BILDLISTE_BESCH_H

#include "bild_besch.h"

/**
 * A list of pictures (IMG1): entry i is child i. The reader keeps the count
 * within the child count, and a child that is no picture reads as none.
 */
class bildliste_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_imagelist;

	uint16 get_anzahl() const { return anzahl; }

	// Picture i; null past the count (the entry itself may be empty too).
	bild_besch_t const* get_bild(uint16 i) const { return i < anzahl ? get_child<bild_besch_t>(i) : nullptr; }

	// The number of picture i; 0xFFFF when there is none.
	uint16 get_bild_nr(uint16 i) const
	{
		bild_besch_t const* const bild = get_bild(i);
		return bild ? bild->get_nummer() : 0xFFFF;
	}

private:
	friend class imagelist_reader_t;

	uint16 anzahl = 0;
};

#endif
