/*
 * Drives the goods player as a state machine that handles at most one state per step() call, so a
 * connection is picked, planned, built and announced over several calls. The plan lives in members
 * shared by these calls, and the ones a state depends on are checked before its handler runs.
 * Opened, refused and undone plans all end in NR_CHECK_CONVOYS, which clears the site markers,
 * retires at most one convoy, sets the waiting time and starts again at NR_PICK_ROOT.
 */
#include "ai_goods.h"

#include "../besch/fabrik_besch.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../boden/grund.h"
#include "../dataobj/schedule.h"
#include "../dataobj/translator.h"
#include "../kolconvoi.h"
#include "../kolfab.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kolmesg.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"

namespace {

// Whether the goods are among the factory's outputs.
bool produces(fabrik_t const* fab, ware_besch_t const* ware)
{
	if (!ware) {
		return false;
	}
	for (uint32 i = 0; i < fab->get_ausgang().get_count(); i++) {
		if (fab->get_ausgang()[i].get_typ() == ware) {
			return true;
		}
	}
	return false;
}

} // namespace


// Tells whether the current state would work on a pointer that is gone. The handlers use root,
// start and ziel without testing them, so a new state that needs one of them has to be listed
// here. The goods matter only until building starts on land; the announcement needs just the two
// factories.
bool ai_goods_t::lacks_planning_objects() const
{
	switch (state) {
		case NR_FIND_LINK:
			return root == nullptr;
		case NR_PLAN_LINK:
		case NR_BUILD_SHIP:
			return start == nullptr || ziel == nullptr || !produces(start, freight);
		case NR_BUILD_RAIL:
		case NR_BUILD_ROAD:
		case NR_RAIL_OPENED:
		case NR_ROAD_OPENED:
			return start == nullptr || ziel == nullptr;
		default:
			return false;
	}
}


// True when dropping the plan now would leave something built. In a rail or road state that is the
// dock of a finished water leg, recognised by a ship vehicle together with a valid harbour_pos.
bool ai_goods_t::leaves_work_to_take_back() const
{
	if (state == NR_UNDO_LINK) {
		return true;
	}
	return (state == NR_BUILD_RAIL || state == NR_BUILD_ROAD) && ship_vehicle != nullptr && harbour_pos != koord::invalid;
}


// The object data may lack what the plan chose. For rail, a count_road of 255 means there is no
// road fallback, so missing road items do not matter then; with 254 they do.
bool ai_goods_t::lacks_vehicles_or_ways() const
{
	switch (state) {
		case NR_BUILD_RAIL:
			// A road fallback needs what the road estimate chose.
			return !freight || !rail_vehicle || !rail_engine || !rail_weg ||
			       (count_road != 255 && (!road_vehicle || !road_weg));
		case NR_BUILD_ROAD:
			return !freight || !road_vehicle;
		case NR_BUILD_SHIP:
			return !ship_vehicle;
		default:
			return false;
	}
}


// Clearing start and ziel also keeps do_undo_link() from forbidding a connection between factories
// that no longer exist. From NR_BUILD_ROAD, for example, the next call undoes the link, the one
// after checks the convoys, and then a new root is picked.
void ai_goods_t::forget_vanished_objects()
{
	root = start = ziel = nullptr;
	state = state_after_vanished(state);
}


ai_goods_t::zustand ai_goods_t::state_after_vanished(zustand s)
{
	switch (s) {
		case NR_FIND_LINK:
		case NR_PLAN_LINK:
			return NR_PICK_ROOT;
		case NR_BUILD_RAIL:
		case NR_BUILD_ROAD:
		case NR_BUILD_SHIP:
			return NR_UNDO_LINK;
		case NR_RAIL_OPENED:
		case NR_ROAD_OPENED:
		case NR_RESERVED:
			return NR_CHECK_CONVOYS;
		default:
			return s;
	}
}


void ai_goods_t::step()
{
	ai_t::step();
	if (!is_active()) {
		return;
	}
	karte_t* const welt = get_welt();
	if (welt->get_steps() < next_work_step) {
		return;
	}
	// Short of money: only wait and retire convoys until it improves, but
	// take back first what a dropped plan would leave standing.
	if (get_finance_history_month(0, COST_NETWEALTH) < get_starting_money() / 8) {
		// Set again on each working call while money is short, so the NR_PICK_ROOT left by the
		// convoy check never gets to run. With a starting money of 200000 the limit is 25000.
		state = leaves_work_to_take_back() ? NR_UNDO_LINK : NR_CHECK_CONVOYS;
	}
	// Has to follow the money check, which may have changed the state, and come before the switch,
	// whose handlers rely on the pointers.
	if (lacks_planning_objects()) {
		forget_vanished_objects();
		return;
	}
	switch (state) {
		case NR_PICK_ROOT:
			state = NR_FIND_LINK;
			reserved_value = 0;
			built_update_headquarter();
			// A root from an earlier cycle is used again until do_find_link() finds no missing
			// link for it.
			if (root == nullptr) {
				pick_root();
				if (root == nullptr) {
					state = NR_CHECK_CONVOYS;
				}
			}
			break;
		case NR_FIND_LINK:
			do_find_link();
			break;
		case NR_PLAN_LINK:
			do_plan_link();
			break;
		case NR_BUILD_RAIL:
		case NR_BUILD_ROAD:
		case NR_BUILD_SHIP:
			do_build();
			break;
		case NR_UNDO_LINK:
			do_undo_link();
			break;
		case NR_RAIL_OPENED:
		case NR_ROAD_OPENED:
			announce_opening();
			break;
		case NR_CHECK_CONVOYS:
			// The pause between two cycles: until the step counter reaches this value, step()
			// returns before the money check and the switch.
			next_work_step = welt->get_steps() + 25;
			if (get_konto_ueberzogen() + 1 > 0 && construction_speed > 0) {
				next_work_step += (sint32)random_number((uint32)construction_speed);
			}
			// A cycle given up before building (short of money, connected
			// by another, nothing to ship) still has its sites marked.
			remove_site_markers();
			retire_one_convoy();
			state = NR_PICK_ROOT;
			break;
		default:
			program_log->warning("ai_goods_t::step()", "Illegal state!");
			state = NR_PICK_ROOT;
			break;
	}
}


void ai_goods_t::do_find_link()
{
	if (!find_missing_link(root)) {
		root = nullptr;
		state = NR_CHECK_CONVOYS;
		return;
	}
	// A factory on water can be reached only by ship. Without a ship for the goods the pair is
	// forbidden, but root is kept, so the next cycle looks for another link of the same root.
	if (start->get_besch()->get_platzierung() == fabrik_besch_t::Wasser &&
	    search_vehicle(water_wt, 0, 10, freight, false) == nullptr) {
		forbid_connection(start, ziel, freight);
		state = NR_CHECK_CONVOYS;
		return;
	}
	koord const s = start->get_pos().get_2d();
	koord const z = ziel->get_pos().get_2d();
	program_log->message("ai_goods_t::do_ki", "Consider route from %s (%i,%i) to %s (%i,%i)", start->get_name(), s.x, s.y,
	                     ziel->get_name(), z.x, z.y);
	state = NR_PLAN_LINK;
}


void ai_goods_t::do_build()
{
	zustand const was = state;
	// Someone connected the two meanwhile: nothing to build.
	if (has_goods_connection(start->get_pos().get_2d(), ziel->get_pos().get_2d(), freight)) {
		// In NR_BUILD_SHIP nothing stands yet, so the plan is simply dropped. In the land states a
		// ship vehicle means that a water leg may have been built, which has to be undone.
		state = (was != NR_BUILD_SHIP && ship_vehicle != nullptr) ? NR_UNDO_LINK : NR_CHECK_CONVOYS;
		return;
	}
	if (lacks_vehicles_or_ways()) {
		// Loaded with object data that lacks them: given up as for a factory that went.
		forget_vanished_objects();
		return;
	}
	switch (was) {
		case NR_BUILD_RAIL:
			build_rail_connection();
			break;
		case NR_BUILD_ROAD:
			build_road_connection();
			break;
		default:
			build_water_leg();
			break;
	}
}


// Empties the line so that it can be destroyed. The first convoy is fetched anew each round, as
// the list shrinks, and the handle is tested after each call because the convoy may be gone by
// then.
void ai_goods_t::remove_line_convoys(linehandle_t line)
{
	while (line.is_bound() && line->count_convoys() > 0) {
		convoihandle_t const cnv = line->get_convoy(0);
		cnv->begin_self_destruct();
		if (cnv.is_bound()) {
			cnv->step();
		}
		if (cnv.is_bound() && line->count_convoys() > 0 && line->get_convoy(0) == cnv) {
			// Still there after its step: take it down at once rather than loop.
			cnv->destroy();
		}
	}
}


void ai_goods_t::do_undo_link()
{
	// A plan loaded without its goods names no connection to forbid.
	if (start && ziel && freight) {
		forbid_connection(start, ziel, freight);
	}
	if (ship_vehicle) {
		halthandle_t const dock = halt_at(harbour_pos);
		if (dock.is_bound() && (dock->get_station_type() & haltestelle_t::dock) != 0) {
			vector_tpl<linehandle_t> lines;
			get_line_management().fill_line_list(kolline_t::shipline, lines);
			if (!lines.empty()) {
				linehandle_t const line = lines.back();
				schedule_t const* const fpl = line->get_schedule();
				// The line goes only if its first stop is this very dock; a ship line of another
				// connection stays.
				if (fpl && fpl->get_count() >= 2 &&
				    haltestelle_t::lookup_halt_at(get_welt(), (*fpl)[0].pos, this) == dock) {
					remove_line_convoys(line);
					get_line_management().destroy_line(line);
				}
			}
			// Only a dock is taken down: a leg given up before its dock was
			// built names a square of something else, or none.
			call_general_tool(1, harbour_pos, nullptr);
		}
	}
	// Reset only after the dock has been handled, since the square is needed to find it. Left set,
	// it would make a later land plan look as if it had a dock to take back.
	harbour_pos = koord::invalid;
	ziel = nullptr;
	remove_site_markers();
	state = NR_CHECK_CONVOYS;
}


void ai_goods_t::remove_site_markers()
{
	remove_markers(platz1, size1);
	remove_markers(platz2, size2);
}


void ai_goods_t::announce_opening()
{
	karte_t* const welt = get_welt();
	bool const rail = state == NR_RAIL_OPENED;
	koord const s = start->get_pos().get_2d();
	koord const z = ziel->get_pos().get_2d();
	char const* const key = rail ? "%s\nopened a new railway\nbetween %s\nat (%i,%i) and\n%s at (%i,%i)."
	                             : "%s\nnow operates\n%i trucks between\n%s at (%i,%i)\nand %s at (%i,%i).";
	char const* const start_name = translator::translate(start->get_name());
	char const* const ziel_name = translator::translate(ziel->get_name());
	char const* text = translator::translate(key);
	// A translation whose format does not match the key would make snprintf read the arguments
	// with wrong types, so the untranslated key is used instead.
	if (!cbuffer_t::check_format_strings(key, text)) {
		text = key;
	}
	char buf[512];
	if (rail) {
		snprintf(buf, sizeof(buf), text, get_name(), start_name, s.x, s.y, ziel_name, z.x, z.y);
	}
	else {
		// The arguments follow the order in the key: the road text has the number of trucks after
		// the player's name, the rail text has none. Text longer than the buffer is cut at 511
		// characters.
		snprintf(buf, sizeof(buf), text, get_name(), count_road, start_name, s.x, s.y, ziel_name, z.x, z.y);
	}
	vehikel_besch_t const* const shown = rail ? rail_engine : road_vehicle;
	if (welt->get_message()) {
		welt->get_message()->add_msg(buf, s, message_t::company, (uint16)(message_t::PLAYER_COLOUR_FLAG | get_player_nr()),
		                             shown ? shown->get_basis_bild() : 0xFFFF);
	}
	// The connection is open and its dock in use, so the square is forgotten: an undo in a later
	// cycle must not find this dock.
	harbour_pos = koord::invalid;
	state = NR_CHECK_CONVOYS;
}
