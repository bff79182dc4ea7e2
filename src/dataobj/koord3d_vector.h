#ifndef DATAOBJ_KOORD3D_VECTOR_H
#define DATAOBJ_KOORD3D_VECTOR_H

#include "../tpl/vector_tpl.h"
#include "koord3d.h"
#include "ribi.h"

/**
 * A route of positions, as the way builders produce it.
 */
class koord3d_vector_t : public vector_tpl<koord3d>
{
public:
	// koord3d::rotate90 of every element, first to last.
	void rotate90(sint16 y_size);

	// The directions from element index to its previous and next elements
	// (heights ignored).
	ribi_t::ribi get_ribi(uint32 index) const;

	// The same, but only neighbours on the same or an adjacent square count.
	ribi_t::ribi get_adjacent_ribi(uint32 index) const;
};

#endif
