/*
 * Keeps the bridge descriptors in one table by name and answers lookups, searches and the tool
 * menu from it. Registering fills the table, the searches and the menu read it, and clearing frees
 * its content.
 */
#include "brueckenbauer.h"
#include "../dataobj/scenario.h"

#include "../besch/besch_registry.h"
#include "../besch/bruecke_besch.h"
#include "../kolwerkz.h"
#include "../kolworld.h"

namespace {

stringhashtable_tpl<bruecke_besch_t const*>& bridge_table()
{
	// Made at first use, so a registration during static initialisation finds it ready.
	static stringhashtable_tpl<bruecke_besch_t const*> table;
	return table;
}

} // namespace

void brueckenbauer_t::register_besch(bruecke_besch_t const* besch)
{
	// Before the put, while the table still leads to the earlier descriptor of that name.
	drop_overlaid_besch(bridge_table(), besch, "brueckenbauer_t::register_besch()");
	give_builder<wkz_brueckenbau_t>(besch, false);
	bridge_table().put(besch->get_name(), besch);
}

bruecke_besch_t const* brueckenbauer_t::get_besch(char const* name)
{
	return bridge_table().get(name);
}

bruecke_besch_t const* brueckenbauer_t::find_bridge(waytype_t wtyp, sint32 speed, uint16 time)
{
	return find_fitting_besch(bridge_table(), wtyp, speed, time);
}

void brueckenbauer_t::clear_besch()
{
	free_all_besch(bridge_table());
}


void brueckenbauer_t::fill_menu(werkzeug_waehler_t* const palette, waytype_t const wt, karte_t* const welt)
{
	if (!welt->get_scenario()->is_tool_allowed(welt->get_active_player(), 0x100F, sint16(wt))) {
		// A forbidden tool leaves the palette as it was.
		return;
	}
	fill_palette(palette, bridge_table(), welt->get_timeline_year_month(),
	             [=](bruecke_besch_t const* b) { return b->get_waytype() == wt; },
	             [](bruecke_besch_t const* a, bruecke_besch_t const* b) { return a->get_topspeed() < b->get_topspeed(); });
}
