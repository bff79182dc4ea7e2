/*
 * Orders factories by one number from criterion_value and settles ties by name. For by_name that
 * number is 0 for both, so the name alone decides.
 */
#include "compare_factories.h"

#include <strings.h>

#include "../kolfab.h"

namespace {

// The value a criterion compares; 64 bits, as stocks and factors multiply.
sint64 criterion_value(fabrik_t const* f, factorylist::sort_mode_t mode)
{
	switch (mode) {
		case factorylist::by_input:
			// Without any input goods the value is -1, which sorts before a factory whose stock is
			// 0.
			return f->get_eingang().empty() ? -1 : (sint64)f->get_total_in() + f->get_total_transit();
		case factorylist::by_output: return f->get_ausgang().empty() ? -1 : (sint64)f->get_total_out();
		case factorylist::by_maxprod: return (sint64)f->get_base_production() * f->get_prodfactor();
		case factorylist::by_status: return f->get_status();
		case factorylist::by_power: return f->get_prodfactor_electric();
		default: return 0;
	}
}

} // namespace


bool compare_factories::operator()(fabrik_t const* a, fabrik_t const* b) const
{
	sint64 d = criterion_value(a, sort_mode) - criterion_value(b, sort_mode);
	if (d == 0) {
		d = strcasecmp(a->get_name(), b->get_name());
	}
	// Descending turns the name order of ties round as well.
	return descending ? d > 0 : d < 0;
}
