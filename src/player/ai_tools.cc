/*
 * Gives a computer player its helpers: running the map's general tools, finding sites for
 * stations, docks and routes, and drawing marker squares. Tool calls go through one checked lookup
 * and lend the tool a parameter for the length of the call. The site search walks a window of
 * squares and hands each candidate to the station test, which also turns the extent into its final
 * direction. Markers are shared state: the list holds pointers to objects that also stand on the
 * map, so placing and removing first drop those that have left it.
 */
#include "ai.h"

#include <algorithm>
#include <cstdlib>

#include "../besch/haus_besch.h"
#include "../besch/haus_tile_besch.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../bauer/vehikelbauer.h"
#include "../boden/grund.h"
#include "../dataobj/settings.h"
#include "../dings/gebaeude.h"
#include "../dings/zeiger.h"
#include "../kolhalt.h"
#include "../kolmenu.h"
#include "../kolplan.h"
#include "../kolware.h"
#include "../kolworld.h"
#include "../utils/log.h"

namespace {

sint16 sgn(sint32 v)
{
	return (sint16)((v > 0) - (v < 0));
}

// The surface ground's position, or the invalid one off the map.
koord3d surface_pos(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr ? gr->get_pos() : koord3d::invalid;
}

// The squares of the map from corner to corner + extent inclusive, either
// way round: lo and hi. A plan read from a damaged savegame may name any
// rectangle, so the sums are made wide and clipped; false when none is left.
bool map_rectangle(karte_t const* welt, koord corner, koord extent, koord& lo, koord& hi)
{
	// The extent is added to the corner, so it counts one less than the squares covered: corner x
	// 5 with extent -2 gives x 3 to 5, three squares. On a map 5 wide, right is clipped to 4 and
	// two columns remain.
	sint32 const x0 = corner.x, x1 = (sint32)corner.x + extent.x;
	sint32 const y0 = corner.y, y1 = (sint32)corner.y + extent.y;
	koord const size = welt->get_size();
	sint32 const left = std::max<sint32>(0, std::min(x0, x1)), right = std::min<sint32>(size.x - 1, std::max(x0, x1));
	sint32 const top = std::max<sint32>(0, std::min(y0, y1)), bottom = std::min<sint32>(size.y - 1, std::max(y0, y1));
	// Clipping a rectangle that lies wholly off the map leaves the bounds crossed, and lo and hi
	// are then not written.
	if (left > right || top > bottom) {
		return false;
	}
	lo = koord((sint16)left, (sint16)top);
	hi = koord((sint16)right, (sint16)bottom);
	return true;
}

} // namespace


werkzeug_t* ai_t::general_tool_at(int tool) const
{
	if (tool < 0 || (uint32)tool >= werkzeug_t::general_tool.get_count()) {
		program_log->warning("ai_t::call_general_tool()", "no general tool %i", tool);
		return nullptr;
	}
	return werkzeug_t::general_tool[(uint32)tool];
}


// Success is a null result from the tool. An empty string is a failure without a reason, so it is
// logged differently but still returns false. Off the map the tool gets the invalid position and
// decides itself.
bool ai_t::call_general_tool(int tool, koord k, char const* param)
{
	werkzeug_t* const w = general_tool_at(tool);
	if (!w) {
		return false;
	}
	karte_t* const welt = get_welt();
	koord3d const pos = surface_pos(welt, k);
	// The tool object comes from a common table, so its parameter is only borrowed: without
	// putting the old one back, a later use would run with this caller's param.
	char const* const old_param = w->get_default_param();
	w->set_default_param(param);
	char const* const err = w->work(welt, this, pos);
	if (err) {
		if (*err == 0) {
			program_log->message("ai_t::call_general_tool()", "not successful for tool %i at (%s)", tool, pos.get_str());
		}
		else {
			program_log->message("ai_t::call_general_tool()", "failed for tool %i at (%s) because of \"%s\"", tool,
			                     pos.get_str(), err);
		}
	}
	w->set_default_param(old_param);
	return err == nullptr;
}


bool ai_t::call_general_tool_init(int tool, char const* param)
{
	werkzeug_t* const w = general_tool_at(tool);
	if (!w) {
		return false;
	}
	char const* const old_param = w->get_default_param();
	w->set_default_param(param);
	bool const ok = w->init(get_welt(), this);
	w->set_default_param(old_param);
	return ok;
}


halthandle_t ai_t::halt_at(koord k) const
{
	grund_t const* const gr = get_welt()->lookup_kartenboden(k);
	return gr ? haltestelle_t::lookup_halt_at(get_welt(), gr->get_pos(), this) : halthandle_t();
}


// Walks the whole line and does not stop at the first water, so the result may lie beyond a
// strait. If no other land is met, from itself comes back, whatever its ground is.
koord ai_t::last_land_on_line(koord from, koord to) const
{
	sint32 const dx = to.x - from.x;
	sint32 const dy = to.y - from.y;
	sint32 steps = std::max(std::abs(dx), std::abs(dy));
	// With from equal to to there are no steps, and the divisions below would divide by zero.
	if (steps < 1) {
		steps = 1;
	}
	// Coordinates run in 1/65536 of a square. From (0,0) to (4,2) there are 4 steps, x gains 65536
	// and y 32768 each time, so the squares are (0,0), (1,0), (2,1), (3,1), (4,2).
	sint32 const step_x = (dx * 65536) / steps;
	sint32 const step_y = (dy * 65536) / steps;
	sint32 x = from.x * 65536;
	sint32 y = from.y * 65536;
	koord result = from;
	for (sint32 i = 0; i <= steps; i++) {
		koord const k((sint16)(x >> 16), (sint16)(y >> 16));
		if (k != result) {
			grund_t const* const gr = get_welt()->lookup_kartenboden(k);
			if (gr && !gr->ist_wasser()) {
				result = k;
			}
		}
		x += step_x;
		y += step_y;
	}
	return result;
}


// The handle must be bound, since it is followed at once. When no sloped harbour tile is found,
// the stop's first tile stands in.
koord ai_t::dock_square(halthandle_t const dock)
{
	// A dock joined to a land stop may list the land square first.
	for (haltestelle_t::tile_t const& t : dock->get_tiles()) {
		gebaeude_t const* const gb = t.grund->find<gebaeude_t>();
		if (gb && gb->get_tile() && gb->get_tile()->get_besch()->get_utyp() == haus_besch_t::hafen &&
		    t.grund->get_grund_hang() != 0) {
			return t.grund->get_pos().get_2d();
		}
	}
	return dock->get_first_tile_pos();
}


void ai_t::forget_lost_markers()
{
	slist_tpl<zeiger_t*> kept;
	while (!markers.empty()) {
		zeiger_t* const z = markers.remove_first();
		// A marker off the map is still a live object that this list has to delete; the others go
		// back in their old order.
		if (z->get_flag(ding_t::off_map)) {
			delete z;
			continue;
		}
		kept.append(z);
	}
	markers.append_list(kept);
}


void ai_t::place_markers(koord corner, koord extent)
{
	forget_lost_markers();
	karte_t* const welt = get_welt();
	koord lo, hi;
	if (!map_rectangle(welt, corner, extent, lo, hi)) {
		return;
	}
	uint16 const bild = skin_besch_t::bild_nr_of(skinverwaltung_t::cursor_marked, 0);
	for (sint16 y = lo.y; y <= hi.y; y++) {
		for (sint16 x = lo.x; x <= hi.x; x++) {
			grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
			if (!gr) {
				continue;
			}
			// Squares already marked get a further marker. Removal takes one per square, so
			// overlapping rectangles can be placed and removed in pairs.
			zeiger_t* const z = new zeiger_t(welt, gr->get_pos(), this);
			z->set_bild(bild);
			gr->obj_add(z);
			markers.append(z);
		}
	}
}


void ai_t::adopt_marker(zeiger_t* const z)
{
	// A marker listed twice would leave a dangling pointer behind once remove_markers deletes it
	// through one of its entries.
	if (markers.is_contained(z)) {
		return;
	}
	z->set_bild(skin_besch_t::bild_nr_of(skinverwaltung_t::cursor_marked, 0));
	markers.append(z);
}


void ai_t::remove_markers(koord corner, koord extent)
{
	forget_lost_markers();
	karte_t* const welt = get_welt();
	koord lo, hi;
	if (!map_rectangle(welt, corner, extent, lo, hi)) {
		return;
	}
	for (sint16 y = lo.y; y <= hi.y; y++) {
		for (sint16 x = lo.x; x <= hi.x; x++) {
			grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
			if (!gr) {
				continue;
			}
			// The first of this player's markers there: another's belongs to its tool.
			for (zeiger_t* const z : markers) {
				if (z->get_pos() == gr->get_pos()) {
					markers.remove(z);
					delete z;  // leaves its ground on the way
					// Leaving at once is required: the list has just changed under the loop, and z
					// is gone.
					break;
				}
			}
		}
	}
}


// Tests length + 1 squares from pos along dir, all against the height of the first. Extent gives
// only the length and is rewritten on success: (0,2) with dir (1,0) tests three squares and
// becomes (2,0). On failure it stays as it was.
bool ai_t::test_station_site(koord pos, koord& extent, koord dir, koord) const
{
	karte_t* const welt = get_welt();
	sint16 const length = (sint16)std::abs(extent.x + extent.y);
	grund_t const* const first = welt->lookup_kartenboden(pos);
	if (!first) {
		return false;
	}
	sint8 const height = first->get_hoehe();
	for (sint16 i = 0; i <= length; i++) {
		koord const q = pos + koord((sint16)(dir.x * i), (sint16)(dir.y * i));
		grund_t const* const gr = welt->lookup_kartenboden(q);
		if (!gr || gr->is_halt() || !welt->can_level_square(q, height, false, false) || !gr->ist_natur() ||
		    gr->kann_alle_obj_entfernen(this) != nullptr || gr->get_hoehe() < welt->get_grundwasser()) {
			return false;
		}
	}
	extent = koord((sint16)(dir.x * length), (sint16)(dir.y * length));
	return true;
}


bool ai_t::suche_platz(koord& start, koord& extent, koord target, koord size) const
{
	program_log->message("ai_t::suche_platz()", "at (%i,%i) for size (%i,%i)", start.x, start.y, size.x, size.y);
	koord dir1, dir2;
	// dir1 follows the longer axis towards the target, x on a tie: from (10,10) to (13,30) it is
	// (0,1).
	if (std::abs(start.x - target.x) < std::abs(start.y - target.y)) {
		dir1 = koord(0, sgn(target.y - start.y));
		dir2 = koord(sgn(target.x - start.x), 0);
	}
	else {
		dir1 = koord(sgn(target.x - start.x), 0);
		dir2 = koord(0, sgn(target.y - start.y));
	}
	karte_t* const welt = get_welt();
	sint32 const cov = welt->get_settings().get_station_coverage();
	// The end is exclusive: start.x 50, size.x 3 and coverage 2 search x 48 to 54.
	sint32 const y_end = std::min<sint32>(welt->get_size().y, start.y + size.y + cov);
	sint32 const x_end = std::min<sint32>(welt->get_size().x, start.x + size.x + cov);
	sint32 const x_begin = std::max<sint32>(0, start.x - cov);
	sint32 best = 2147483647;
	koord const origin = start;
	auto try_site = [&](koord k) {
		sint32 const d = (sint32)koord_distance(k, target);
		// The test overwrites its extent, so it works on a copy. Distance is compared first to
		// spare the costlier test, and being strict it lets the earliest square win a tie.
		koord e = extent;
		if (d < best && test_station_site(k, e, dir1, dir2)) {
			start = k;
			extent = e;
			best = d;
			return true;
		}
		return false;
	};
	for (sint32 y = std::max<sint32>(0, origin.y - cov); y < y_end; y++) {
		for (sint32 x = x_begin; x < x_end; x++) {
			koord const k((sint16)x, (sint16)y);
			grund_t const* const gr = welt->lookup_kartenboden(k);
			if (!gr || gr->get_hoehe() <= welt->get_grundwasser()) {
				continue;
			}
			if (try_site(k)) {
				continue;
			}
			// A stop's own square fails the station test, so its four neighbours are tried, even
			// those outside the window.
			if (halt_at(k).is_bound()) {
				program_log->message("ai_t::suche_platz()", "Search around stop at (%i,%i)", k.x, k.y);
				for (koord const n : { koord(k.x - 1, k.y), koord(k.x, k.y - 1), koord(k.x + 1, k.y), koord(k.x, k.y + 1) }) {
					try_site(n);
				}
			}
		}
	}
	return best != 2147483647;
}


// Asks the router to carry one unit from the stops that serve start; without such a stop or a ware
// there is no connection.
bool ai_t::has_goods_connection(koord start, koord target, ware_besch_t const* ware) const
{
	planquadrat_t const* const pl = get_welt()->access(start);
	if (!pl || pl->get_haltlist_count() == 0 || !ware) {
		return false;
	}
	ware_t packet(ware);
	packet.amount = 1;
	packet.set_zielpos(target);
	// A stop that covers both squares, or a crowded route, still carries the goods.
	return haltestelle_t::search_route(pl->get_haltlist(), pl->get_haltlist_count(), false, packet) !=
	       haltestelle_t::ROUTE_NONE;
}


vehikel_besch_t const* ai_t::search_vehicle(waytype_t wt, uint32 weight, sint32 speed, ware_besch_t const* ware,
                                            bool electric) const
{
	karte_t const* const welt = get_welt();
	bool const not_obsolete = !welt->get_settings().get_allow_buying_obsolete_vehicles();
	return vehikelbauer_t::vehikel_search(wt, welt->get_year_month(), weight, speed, ware, electric, not_obsolete);
}

