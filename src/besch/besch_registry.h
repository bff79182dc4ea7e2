#ifndef BESCH_BESCH_REGISTRY_H
#define BESCH_BESCH_REGISTRY_H

#include "../gui/werkzeug_waehler.h"
#include "../kolmenu.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../utils/log.h"
#include "intro_dates.h"
#include "reader/obj_reader.h"
#include "skin_besch.h"

/**
 * What the registries of buildable descriptors share: each keeps its
 * descriptors by name in a string table, owns them and the builder tools it
 * made for them, and lets a later descriptor of a name replace the earlier.
 */

// Frees a registered descriptor and its builder tool.
template<class B> void free_registered_besch(B const* besch)
{
	werkzeug_t::remove_builder(besch->get_builder());
	obj_reader_t::delete_replaced(const_cast<B*>(besch));
}

// Takes an earlier descriptor of the new one's name out of the table and
// frees it with its tool, with the overlay warning.
template<class B> void drop_overlaid_besch(stringhashtable_tpl<B const*>& table, B const* besch, char const* who)
{
	if (B const* const old = table.remove(besch->get_name())) {
		program_log->warning(who, "Object %s was overlaid by addon!", besch->get_name());
		free_registered_besch(old);
	}
}

// Whether the descriptor's cursor skin has a tool icon (picture 1).
template<class B> bool has_tool_icon(B const* besch)
{
	return skin_besch_t::bild_nr_of(besch->get_cursor(), 1) != 0xFFFF;
}

// Gives the descriptor a new builder tool of class W in general_tool; with
// only_with_icon, none when its cursor has no icon.
template<class W, class B> void give_builder(B const* besch, bool only_with_icon)
{
	bool const make = !only_with_icon || has_tool_icon(besch);
	besch->set_builder(make ? werkzeug_t::append_builder(new W(), besch->get_cursor(), besch->get_name()) : nullptr);
}

// Frees every descriptor of the table with its tool.
template<class B> void free_all_besch(stringhashtable_tpl<B const*>& table)
{
	while (!table.empty()) {
		free_registered_besch(table.remove_first());
	}
}

// The first descriptor, in the table's order, that fits and is available in
// the month (0: any time); null for none.
template<class B, class P> B const* first_available_besch(stringhashtable_tpl<B const*> const& table, uint16 year_month,
                                                          P fits)
{
	for (auto const& entry : table) {
		B const* const besch = entry.value;
		if (fits(besch) && (year_month == 0 || is_available_at(besch, year_month))) {
			return besch;
		}
	}
	return nullptr;
}

// The bridge or tunnel for a way type and a wanted speed, among those
// available at the month (0: any): the cheapest to maintain of those fast
// enough, else the fastest; ties go to the one met first. Null for none.
template<class B> B const* find_fitting_besch(stringhashtable_tpl<B const*> const& table, waytype_t wtyp, sint32 speed,
                                              uint16 time)
{
	B const* pick = nullptr;
	for (auto const& entry : table) {
		B const* const test = entry.value;
		if (test->get_waytype() != wtyp || (time != 0 && !is_available_at(test, time))) {
			continue;
		}
		if (!pick || (pick->get_topspeed() < speed && pick->get_topspeed() < test->get_topspeed()) ||
		    (test->get_topspeed() >= speed && test->get_wartung() < pick->get_wartung())) {
			pick = test;
		}
	}
	return pick;
}

// The builder tools of the table's descriptors that fit and are available
// in the month (0: any), in the palette in the order of before: each goes
// behind every one met earlier that does not come after it.
template<class B, class P, class L> void fill_palette(werkzeug_waehler_t* palette,
                                                      stringhashtable_tpl<B const*> const& table, uint16 year_month,
                                                      P fits, L before)
{
	vector_tpl<B const*> sorted(0);
	for (auto const& entry : table) {
		B const* const besch = entry.value;
		if ((year_month != 0 && !is_available_at(besch, year_month)) || !fits(besch) || !besch->get_builder()) {
			continue;
		}
		uint32 at = sorted.get_count();
		for (uint32 i = 0; i < sorted.get_count(); i++) {
			if (before(besch, sorted[i])) {
				at = i;
				break;
			}
		}
		sorted.insert_at(at, besch);
	}
	for (B const* const besch : sorted) {
		palette->add_tool(besch->get_builder());
	}
}

#endif
