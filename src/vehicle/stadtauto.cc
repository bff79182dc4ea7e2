#include "stadtauto.h"

#include <cstring>

#include "../besch/intro_dates.h"
#include "../besch/stadtauto_besch.h"
#include "../tpl/vector_tpl.h"
#include "../utils/log.h"

stringhashtable_tpl<stadtauto_besch_t const*> stadtauto_t::car_types_by_name;
weighted_vector_tpl<stadtauto_besch_t const*> stadtauto_t::usable_types;

namespace {

bool earlier_then_slower(stadtauto_besch_t const* a, stadtauto_besch_t const* b)
{
	if (a->get_intro_year_month() != b->get_intro_year_month()) {
		return a->get_intro_year_month() < b->get_intro_year_month();
	}
	if (a->get_geschw() != b->get_geschw()) {
		return a->get_geschw() < b->get_geschw();
	}
	return strcmp(a->get_name(), b->get_name()) < 0;
}

} // namespace

bool stadtauto_t::register_besch(stadtauto_besch_t const* besch)
{
	if (car_types_by_name.remove(besch->get_name())) {
		program_log->warning("stadtauto_besch_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
	}
	car_types_by_name.put(besch->get_name(), besch);
	return true;
}

bool stadtauto_t::alles_geladen()
{
	if (car_types_by_name.empty()) {
		program_log->message("stadtauto_t", "No citycars found - feature disabled");
	}
	return true;
}

void stadtauto_t::update_timeline_list(uint16 current_month, bool use_timeline)
{
	usable_types.clear();
	vector_tpl<stadtauto_besch_t const*> usable(car_types_by_name.get_count());
	for (auto const& entry : car_types_by_name) {
		if (!use_timeline || is_available_at(entry.value, current_month)) {
			usable.insert_ordered(entry.value, earlier_then_slower);
		}
	}
	usable_types.resize(usable.get_count());
	for (stadtauto_besch_t const* const besch : usable) {
		usable_types.append(besch, besch->get_gewichtung());
	}
}

void stadtauto_t::clear()
{
	car_types_by_name.clear();
	usable_types.clear();
}
