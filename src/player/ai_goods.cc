/*
 * Keeps the freight player's plan consistent while the world changes around it: when the player is
 * switched off, a year begins, the map turns, a factory vanishes or a game is saved or loaded. The
 * plan is the state together with the factories root, start and ziel and the chosen sites, so a
 * lost factory changes the state too. The list of given-up connections owns its entries and runs
 * from oldest to newest. In rdwr one sequence of calls serves both saving and loading, so its
 * order is the savegame format.
 */
#include "ai_goods.h"

#include "../bauer/vehikelbauer.h"
#include "../bauer/warenbauer.h"
#include "../bauer/wegbauer.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../besch/weg_besch.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/xml_tag.h"
#include "../kolconvoi.h"
#include "../kolfab.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "../utils/plainstring.h"

// Planning first waits 50 steps. The player number sets the transport kinds: up to 2 road without
// rail, 3 to 6 both, 7 rail without road.
ai_goods_t::ai_goods_t(karte_t* welt, uint8 nr) : ai_t(welt, nr), next_work_step(welt->get_steps() + 50)
{
	road_transport = nr != 7;
	rail_transport = nr > 2;
	ship_transport = true;
	air_transport = false;
}


ai_goods_t::~ai_goods_t()
{
	clear_forbidden(forbidden_connections.get_count());
}


// Deletes up to count entries from the old end; a count above the list's length simply empties it.
void ai_goods_t::clear_forbidden(uint32 count)
{
	for (uint32 i = 0; i < count && !forbidden_connections.empty(); i++) {
		delete forbidden_connections.remove_first();
	}
}


void ai_goods_t::set_active(bool on)
{
	if (on == is_active()) {
		return;
	}
	ai_t::set_active(on);
	if (!on) {
		// Taking back comes before the reset below, because the state and the factories still
		// describe the unfinished link.
		if (leaves_work_to_take_back()) {
			do_undo_link();
		}
		remove_site_markers();
		state = NR_PICK_ROOT;
		start = nullptr;
		ziel = nullptr;
	}
}


// Three entries go each year, the oldest first: a list of 7 shrinks to 4, then 1, then none.
void ai_goods_t::neues_jahr()
{
	ai_t::neues_jahr();
	// Given-up connections are tried again in time.
	clear_forbidden(3);
}


void ai_goods_t::rotate90(sint16 const y_size)
{
	ai_t::rotate90(y_size);
	platz1.rotate90(y_size);
	platz2.rotate90(y_size);
	harbour_pos.rotate90(y_size);
	// Sizes are extents and not places, so they turn without the map's offset.
	size1.rotate90(0);
	size2.rotate90(0);
}


void ai_goods_t::notify_factory(notification_factory_t const flag, fabrik_t const* const fab)
{
	if (flag != notify_delete) {
		return;
	}
	// Losing one of the three drops them all, as the plan makes no sense with a part missing. The
	// pointer fab is only compared here, never followed.
	if (fab == root || fab == start || fab == ziel) {
		root = start = ziel = nullptr;
		switch (state) {
			// While searching or planning the machine can simply start over. A link under
			// construction has to be taken back, and an opened one goes on to the convoy check.
			// Other states stay as they are.
			case NR_FIND_LINK:
			case NR_PLAN_LINK:
				state = NR_PICK_ROOT;
				break;
			case NR_BUILD_RAIL:
			case NR_BUILD_ROAD:
			case NR_BUILD_SHIP:
				state = NR_UNDO_LINK;
				break;
			case NR_RAIL_OPENED:
			case NR_ROAD_OPENED:
			case NR_RESERVED:
				state = NR_CHECK_CONVOYS;
				break;
			default:
				break;
		}
	}
	// Keep the order of the rest: the oldest are forgotten first.
	slist_tpl<fabconnection_t*> kept;
	while (!forbidden_connections.empty()) {
		fabconnection_t* const fc = forbidden_connections.remove_first();
		// Entries hold plain pointers to factories, so those naming the vanished one must go, even
		// if it had no part in the current plan.
		if (fc->fab1 == fab || fc->fab2 == fab) {
			delete fc;
			continue;
		}
		kept.append(fc);
	}
	forbidden_connections.append_list(kept);
}


// The list takes ownership of the new entry. Repeated calls add repeated entries, since nothing is
// compared here.
void ai_goods_t::forbid_connection(fabrik_t const* fab1, fabrik_t const* fab2, ware_besch_t const* ware)
{
	forbidden_connections.append(new fabconnection_t(fab1, fab2, ware));
}


// Direction counts: goods forbidden from A to B are still allowed from B to A.
bool ai_goods_t::is_forbidden(fabrik_t const* fab1, fabrik_t const* fab2, ware_besch_t const* ware) const
{
	fabconnection_t const wanted(fab1, fab2, ware);
	for (fabconnection_t const* fc : forbidden_connections) {
		if (*fc == wanted) {
			return true;
		}
	}
	return false;
}


namespace {

// A factory as the position of its building; invalid for none.
koord3d rdwr_fab_pos(loadsave_t* file, fabrik_t const* fab)
{
	koord3d pos = fab ? fab->get_pos() : koord3d::invalid;
	pos.rdwr(file);
	return pos;
}


fabrik_t* fab_at(karte_t const* welt, koord3d const& pos)
{
	return pos == koord3d::invalid ? nullptr : fabrik_t::get_fab(welt, pos.get_2d());
}


// Descriptors are saved by name and looked up again on loading, so the pointer comes from the
// object data now in use.
template <class T> void rdwr_name(loadsave_t* file, T const*& besch, T const* (*lookup)(char const*))
{
	plainstring name(besch ? besch->get_name() : "");
	file->rdwr_str(name);
	if (file->is_loading()) {
		char const* const n = name.c_str();
		besch = (n && *n) ? lookup(n) : nullptr;
	}
}


// Supplies the second argument of get_besch, so that the function fits the one-argument lookup of
// rdwr_name.
weg_besch_t const* way_by_name(char const* name)
{
	return wegbauer_t::get_besch(name, 0);
}


// The two overloads hide that vehicles and ways name their getter differently, which lets one
// drop_unless_of serve both.
waytype_t waytype_of(vehikel_besch_t const* besch)
{
	return besch->get_waytype();
}


waytype_t waytype_of(weg_besch_t const* besch)
{
	return besch->get_wtyp();
}


// A damaged savegame may name a vehicle or way of another kind: a truck
// would be bought as a locomotive, a road laid as track. It loads as none.
template <class T> void drop_unless_of(T const*& besch, waytype_t wt)
{
	if (besch && waytype_of(besch) != wt) {
		program_log->warning("ai_goods_t::rdwr()", "%s is not for way type %i: not used", besch->get_name(), (int)wt);
		besch = nullptr;
	}
}

} // namespace


// When saving, fab comes back unchanged, so assigning the result to the same member leaves the
// plan alone.
fabrik_t* ai_goods_t::rdwr_fab(loadsave_t* file, fabrik_t* fab) const
{
	koord3d const pos = rdwr_fab_pos(file, fab);
	return file->is_loading() ? fab_at(get_welt(), pos) : fab;
}


void ai_goods_t::rdwr(loadsave_t* file)
{
	uint32 const v = file->get_version();
	// Streams this old hold only the basic player record; the plan keeps its present values.
	if (v <= 102001) {
		spieler_t::rdwr(file);
		return;
	}
	xml_tag_t tag(file, "ai_goods_t");
	ai_t::rdwr(file);

	sint32 s = (sint32)state;
	file->rdwr_i32(s);
	if (file->is_loading()) {
		// A state outside the machine is reported and reset by the step.
		state = (zustand)s;
	}
	platz1.rdwr(file);
	size1.rdwr(file);
	platz2.rdwr(file);
	size2.rdwr(file);
	file->rdwr_i32(count_rail);
	file->rdwr_i32(count_road);
	file->rdwr_i32(reserved_value);
	// For these versions ai_t::rdwr stops before the transport kinds, so they are handled here, in
	// the order road, rail, ship and without air.
	if (v <= 111000) {
		file->rdwr_bool(road_transport);
		file->rdwr_bool(rail_transport);
		file->rdwr_bool(ship_transport);
		air_transport = false;
	}
	sint32 const now = get_welt()->get_steps();
	// The waiting time is stored relative to the step counter: 1050 at step 1000 is saved as 50,
	// and loading at step 200 gives 250.
	sint32 wait = next_work_step - now;
	file->rdwr_i32(wait);
	if (file->is_loading()) {
		// Adding as unsigned lets a damaged value wrap around instead of overflowing a signed
		// number.
		next_work_step = (sint32)((uint32)wait + (uint32)now);
	}
	root = rdwr_fab(file, root);
	start = rdwr_fab(file, start);
	ziel = rdwr_fab(file, ziel);

	rdwr_name<ware_besch_t>(file, freight, &warenbauer_t::get_info_by_name);
	rdwr_name<vehikel_besch_t>(file, rail_engine, &vehikelbauer_t::get_info);
	rdwr_name<vehikel_besch_t>(file, rail_vehicle, &vehikelbauer_t::get_info);
	rdwr_name<vehikel_besch_t>(file, road_vehicle, &vehikelbauer_t::get_info);
	rdwr_name<vehikel_besch_t>(file, ship_vehicle, &vehikelbauer_t::get_info);
	rdwr_name<weg_besch_t>(file, rail_weg, &way_by_name);
	rdwr_name<weg_besch_t>(file, road_weg, &way_by_name);
	drop_unless_of(rail_engine, track_wt);
	drop_unless_of(rail_vehicle, track_wt);
	drop_unless_of(road_vehicle, road_wt);
	drop_unless_of(ship_vehicle, water_wt);
	drop_unless_of(rail_weg, track_wt);
	drop_unless_of(road_weg, road_wt);

	if (file->is_loading()) {
		clear_forbidden(forbidden_connections.get_count());
		sint32 count = 0;
		file->rdwr_i32(count);
		// A negative count reads nothing, and a stream error ends the loop however large the count
		// is.
		for (sint32 i = 0; i < count && !file->is_error(); i++) {
			koord3d p1, p2;
			p1.rdwr(file);
			p2.rdwr(file);
			plainstring name;
			file->rdwr_str(name);
			fabrik_t const* const f1 = fab_at(get_welt(), p1);
			fabrik_t const* const f2 = fab_at(get_welt(), p2);
			ware_besch_t const* const w = name.c_str() && *name.c_str() ? warenbauer_t::get_info_by_name(name.c_str()) : nullptr;
			// The whole entry has been read by now, so skipping one with an unknown factory or
			// goods does not shift what follows.
			if (f1 && f2 && w) {
				forbid_connection(f1, f2, w);
			}
		}
	}
	else {
		sint32 count = (sint32)forbidden_connections.get_count();
		file->rdwr_i32(count);
		for (fabconnection_t const* fc : forbidden_connections) {
			rdwr_fab_pos(file, fc->fab1);
			rdwr_fab_pos(file, fc->fab2);
			// Goods of none are written as no name, which loading drops.
			plainstring name(fc->ware ? fc->ware->get_name() : "");
			file->rdwr_str(name);
		}
	}
	// This field comes at the very end and only from versions above 110000; for older ones
	// harbour_pos keeps its value.
	if (v > 110000) {
		harbour_pos.rdwr(file);
	}
}


void ai_goods_t::bescheid_vehikel_problem(convoihandle_t const cnv, koord3d const pos) const
{
	// Decided on the player's switch, which every copy of a game shares,
	// and not on which player this copy's user plays.
	if (cnv.is_bound() && cnv->get_state() == convoi_t::NO_ROUTE && is_active()) {
		program_log->message("ai_passenger_t::bescheid_vehikel_problem", "Vehicle %s can't find a route to (%i,%i)!",
		                     cnv->get_name(), pos.x, pos.y);
		cnv->begin_self_destruct();
		return;
	}
	// Unbound handles, convoys in another state and players switched off get the ordinary
	// handling.
	ai_t::bescheid_vehikel_problem(cnv, pos);
}
