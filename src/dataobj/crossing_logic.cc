#include "crossing_logic.h"

#include <cstring>

#include "../besch/kreuzung_besch.h"
#include "../besch/reader/obj_reader.h"
#include "../utils/log.h"

namespace {

// Whether a new descriptor goes before an entry of its list.
bool precedes(kreuzung_besch_t const* neu, kreuzung_besch_t const* entry)
{
	if (entry->get_maxspeed(0) != neu->get_maxspeed(0)) {
		return entry->get_maxspeed(0) < neu->get_maxspeed(0);
	}
	if (entry->get_maxspeed(1) != neu->get_maxspeed(1)) {
		return entry->get_maxspeed(1) < neu->get_maxspeed(1);
	}
	return strcmp(neu->get_name(), entry->get_name()) < 0;
}

// Whether a candidate's speed for one way replaces the pick's: fast enough
// and not faster than the pick, or at least as fast as a pick that is too slow.
bool better_speed(sint32 candidate, sint32 pick, sint32 wanted)
{
	return (candidate >= wanted && pick >= candidate) || (wanted >= pick && candidate >= pick);
}

} // namespace

int crossing_logic_t::pair_index(int a, int b)
{
	if (a < 0 || a > 7 || b > 8 || a >= b) {
		return -1;
	}
	return a * 9 + b - (a + 1) * (a + 2) / 2;
}

bool crossing_logic_t::register_besch(kreuzung_besch_t const* besch)
{
	char const* const who = "crossing_logic_t::register_besch()";
	int const w1 = besch->get_waytype(0), w2 = besch->get_waytype(1);
	int const index = pair_index(w1 < w2 ? w1 : w2, w1 < w2 ? w2 : w1);
	if (index < 0) {
		return false;
	}
	minivec_tpl<kreuzung_besch_t const*>& list = descriptors_by_pair[index];
	for (uint8 i = 0; i < list.get_count();) {
		kreuzung_besch_t const* const old = list[i];
		if (strcmp(old->get_name(), besch->get_name()) != 0) {
			i++;
			continue;
		}
		program_log->warning(who, "Object %s was overlaid by addon!", besch->get_name());
		list.remove_at(i);
		obj_reader_t::delete_replaced(const_cast<kreuzung_besch_t*>(old));
	}
	if (list.get_count() == 255) {
		program_log->warning(who, "too many crossings of way types %d and %d; %s is left out", w1, w2, besch->get_name());
		return false;
	}
	program_log->message(who, "%s", besch->get_name());
	uint8 at = 0;
	while (at < list.get_count() && !precedes(besch, list[at])) {
		at++;
	}
	list.insert_at(at, besch);
	return true;
}

kreuzung_besch_t const* crossing_logic_t::get_crossing(waytype_t w1, waytype_t w2, sint32 speed1, sint32 speed2,
                                                       uint16 year_month)
{
	int const index = pair_index(w1 < w2 ? w1 : w2, w1 < w2 ? w2 : w1);
	if (index < 0) {
		return nullptr;
	}
	// The descriptors give the smaller way type first.
	int const i1 = w1 > w2 ? 1 : 0;
	int const i2 = w2 > w1 ? 1 : 0;
	kreuzung_besch_t const* pick = nullptr;
	for (kreuzung_besch_t const* const test : descriptors_by_pair[index]) {
		if (!test->is_available(year_month)) {
			continue;
		}
		if (!pick || (better_speed(test->get_maxspeed(i1), pick->get_maxspeed(i1), speed1) &&
		              better_speed(test->get_maxspeed(i2), pick->get_maxspeed(i2), speed2))) {
			pick = test;
		}
	}
	return pick;
}

void crossing_logic_t::clear_besch()
{
	for (minivec_tpl<kreuzung_besch_t const*>& list : descriptors_by_pair) {
		for (kreuzung_besch_t const* const besch : list) {
			obj_reader_t::delete_replaced(const_cast<kreuzung_besch_t*>(besch));
		}
		list.clear();
	}
}
