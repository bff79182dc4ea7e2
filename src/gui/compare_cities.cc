/*
 * Orders two cities for sorting by the sign of a difference. Equal cities give false in both
 * directions, as sorting requires; an unknown mode compares names.
 */
#include "compare_cities.h"

#include <cstring>

#include "../koltypes.h"
#include "../kolcity.h"

bool compare_cities::operator()(stadt_t const* a, stadt_t const* b) const
{
	// 64 bits: differences of two 32-bit counts.
	sint64 d = 0;
	switch (sortby) {
		case citylist::by_size: d = (sint64)a->get_einwohner() - b->get_einwohner(); break;
		case citylist::by_growth: d = (sint64)a->get_wachstum() - b->get_wachstum(); break;
		default: d = strcmp(a->get_name(), b->get_name()); break;
	}
	return reverse ? d > 0 : d < 0;
}
