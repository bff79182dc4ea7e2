/*
 * Rotates a route and derives the directions that link an element to its neighbours; the first and
 * last elements have just one side to look at.
 */
#include "koord3d_vector.h"

void koord3d_vector_t::rotate90(sint16 y_size)
{
	for (uint32 i = 0; i < get_count(); i++) {
		(*this)[i].rotate90(y_size);
	}
}

// The index must be below the count, as the element is read before any test.
ribi_t::ribi koord3d_vector_t::get_ribi(uint32 index) const
{
	ribi_t::ribi ribi = ribi_t::none;
	koord const here = (*this)[index].get_2d();
	if (index > 0) {
		ribi |= ribi_from_koord((*this)[index - 1].get_2d() - here);
	}
	if (index + 1 < get_count()) {
		ribi |= ribi_from_koord((*this)[index + 1].get_2d() - here);
	}
	return ribi;
}

ribi_t::ribi koord3d_vector_t::get_adjacent_ribi(uint32 index) const
{
	ribi_t::ribi ribi = ribi_t::none;
	koord const here = (*this)[index].get_2d();
	if (index > 0) {
		koord const prev = (*this)[index - 1].get_2d();
		// A diagonal neighbour measures 1 + 1 = 2 and is left out, as is one across a gap.
		if (koord_distance(prev, here) <= 1) {
			ribi |= ribi_from_koord(prev - here);
		}
	}
	if (index + 1 < get_count()) {
		koord const next = (*this)[index + 1].get_2d();
		if (koord_distance(next, here) <= 1) {
			ribi |= ribi_from_koord(next - here);
		}
	}
	return ribi;
}
