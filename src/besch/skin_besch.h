#ifndef BESCH_SKIN_BESCH_H
#define BESCH_SKIN_BESCH_H

#include "bildliste_besch.h"
#include "obj_besch_std_name.h"

/**
 * A named list of the program's own pictures (window pieces, tool icons,
 * cursors, symbols): child 0 the name, child 1 the copyright, child 2 the
 * picture list. One class for the six skin node types.
 */
class skin_besch_t : public obj_besch_std_name_t
{
public:
	// Picture i; null when there is none.
	bild_besch_t const* get_bild(int i) const
	{
		bildliste_besch_t const* const liste = get_child<bildliste_besch_t>(2);
		return liste && i >= 0 && i <= 0xFFFF ? liste->get_bild((uint16)i) : nullptr;
	}

	// The number of picture i; 0xFFFF when there is none.
	uint16 get_bild_nr(int i) const
	{
		bild_besch_t const* const bild = get_bild(i);
		return bild ? bild->get_nummer() : 0xFFFF;
	}

	int get_bild_anzahl() const
	{
		bildliste_besch_t const* const liste = get_child<bildliste_besch_t>(2);
		return liste ? liste->get_anzahl() : 0;
	}

	// Picture number i of a skin that may be missing; 0xFFFF for none.
	static uint16 bild_nr_of(skin_besch_t const* skin, int i) { return skin ? skin->get_bild_nr(i) : 0xFFFF; }

	// Child i of a descriptor when it is a cursor skin (a builder tool's
	// pointer and icon), else null.
	static skin_besch_t const* cursor_child(obj_besch_t const* besch, uint32 i)
	{
		obj_besch_t const* const child = besch->get_child<obj_besch_t>(i);
		return child && child->get_node_type() == obj_cursor ? static_cast<skin_besch_t const*>(child) : nullptr;
	}
};

#endif
