/*
 * Lets scripts question schedule entries, map tiles and map squares. Both export functions open a
 * script class, register its methods and close it again; a class that does not open is skipped and
 * the next one is still tried. Tile and square methods bind straight to engine member functions,
 * while a schedule entry's stop goes through a helper because it depends on the player asking.
 */
#include "api.h"

#include "../../boden/grund.h"
#include "../../kolhalt.h"
#include "../../kolplan.h"
#include "../../kolworld.h"
#include "api_function.h"

namespace script_api {

namespace {

// Without a player no stop is usable.
halthandle_t halt_at_schedule_entry(koord3d pos, spieler_t const* sp)
{
	// welt goes back to null when the last script machine is destroyed, so it is checked along
	// with the player before the lookup uses it.
	if (!sp || !welt) {
		return halthandle_t();
	}
	return haltestelle_t::lookup_halt_at(welt, pos, sp);
}

} // namespace


void export_schedule(HSQUIRRELVM vm)
{
	if (SQ_SUCCEEDED(open_script_class(vm, "schedule_entry_x", "coord3d"))) {
		register_method(vm, &halt_at_schedule_entry, "get_halt", true);
		close_script_class(vm);
	}
	// Schedules come to scripts as data only.
	if (SQ_SUCCEEDED(open_script_class(vm, "schedule_x"))) {
		close_script_class(vm);
	}
}


void export_tiles(HSQUIRRELVM vm)
{
	if (SQ_SUCCEEDED(open_script_class(vm, "tile_x", "extend_get,coord3d"))) {
		register_method(vm, &grund_t::get_halt, "get_halt");
		register_method(vm, &grund_t::ist_wasser, "is_water");
		register_method(vm, &grund_t::ist_bruecke, "is_bridge");
		register_method(vm, &grund_t::ist_tunnel, "is_tunnel");
		register_method(vm, &grund_t::ist_natur, "is_empty");
		register_method(vm, &grund_t::ist_karten_boden, "is_ground");
		register_method(vm, &grund_t::has_way_of_kind, "has_way");
		register_method(vm, &grund_t::hat_wege, "has_ways");
		register_method(vm, &grund_t::has_two_ways, "has_two_ways");
		close_script_class(vm);
	}
	if (SQ_SUCCEEDED(open_script_class(vm, "square_x", "extend_get,coord"))) {
		register_method(vm, &planquadrat_t::get_halt, "get_halt");
		register_method(vm, &planquadrat_t::get_boden_in_hoehe, "get_tile_at_height");
		register_method(vm, &planquadrat_t::get_kartenboden, "get_ground_tile");
		close_script_class(vm);
	}
}

} // namespace script_api
