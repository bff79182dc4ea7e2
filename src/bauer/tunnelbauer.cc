/*
 * Keeps one table of tunnel descriptors keyed by name, which registration fills and the lookups,
 * the search and the menu read. The work on the table is left to shared helpers that take it as an
 * argument. The menu narrows it to one way type and sorts the result with the comparison function.
 */
#include "tunnelbauer.h"
#include "../dataobj/scenario.h"

#include "../besch/besch_registry.h"
#include "../besch/tunnel_besch.h"
#include "../kolwerkz.h"
#include "../kolworld.h"

#include <cstring>

namespace {

stringhashtable_tpl<tunnel_besch_t const*>& tunnel_table()
{
	// Constructed on the first call, so a descriptor can be registered at any moment of program
	// start.
	static stringhashtable_tpl<tunnel_besch_t const*> table;
	return table;
}

} // namespace

void tunnelbauer_t::register_besch(tunnel_besch_t const* besch)
{
	// Has to run before the put, while the name still leads to the earlier descriptor.
	drop_overlaid_besch(tunnel_table(), besch, "tunnelbauer_t::register_besch()");
	give_builder<wkz_tunnelbau_t>(besch, false);
	tunnel_table().put(besch->get_name(), besch);
}

tunnel_besch_t const* tunnelbauer_t::get_besch(char const* name)
{
	return tunnel_table().get(name);
}

tunnel_besch_t const* tunnelbauer_t::find_tunnel(waytype_t wtyp, sint32 speed, uint16 time)
{
	return find_fitting_besch(tunnel_table(), wtyp, speed, time);
}

void tunnelbauer_t::clear_besch()
{
	free_all_besch(tunnel_table());
}


bool tunnelbauer_t::compare_tunnels(tunnel_besch_t const* const a, tunnel_besch_t const* const b)
{
	if (a->get_topspeed() != b->get_topspeed()) {
		return a->get_topspeed() < b->get_topspeed();
	}
	if (a->get_intro_year_month() != b->get_intro_year_month()) {
		return a->get_intro_year_month() < b->get_intro_year_month();
	}
	return strcmp(a->get_name(), b->get_name()) < 0;
}


void tunnelbauer_t::fill_menu(werkzeug_waehler_t* const palette, waytype_t const wt, karte_t* const welt)
{
	if (!welt->get_scenario()->is_tool_allowed(welt->get_active_player(), 0x1010, sint16(wt))) {
		return;
	}
	fill_palette(palette, tunnel_table(), welt->get_timeline_year_month(),
	             [=](tunnel_besch_t const* b) { return b->get_waytype() == wt; }, compare_tunnels);
}
