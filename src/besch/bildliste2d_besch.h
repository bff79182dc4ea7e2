#ifndef BESCH_BILDLISTE2D_BESCH_H
#define BESCH_BILDLISTE2D_BESCH_H

#include "bildliste_besch.h"

/**
 * A list of picture lists (IMG2), addressed by list number and picture
 * number. The reader keeps the count within the child count.
 */
class bildliste2d_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_imagelist2d;

	uint16 get_anzahl() const { return anzahl; }

	// List i; null past the count.
	bildliste_besch_t const* get_liste(uint16 i) const
	{
		return i < anzahl ? get_child<bildliste_besch_t>(i) : nullptr;
	}

	// Picture j of list i; null when either is missing.
	bild_besch_t const* get_bild(uint16 i, uint16 j) const
	{
		bildliste_besch_t const* const liste = get_liste(i);
		return liste ? liste->get_bild(j) : nullptr;
	}

private:
	friend class imagelist2d_reader_t;

	uint16 anzahl = 0;
};

#endif
