/*
 * Plans the passenger network as a state machine that handles one state per call of
 * do_passenger_ki. A round picks a start town and a target, finds the far hub, chooses bus and
 * road, and then tries road, ship and air in turn until a link is built or given up. After that
 * the lines are checked and a new round begins. Towns, target and hub places stay in the object
 * between calls, so a state depends on what the earlier ones left there.
 */
#include "ai_passenger.h"

#include <cstdarg>

#include "../bauer/hausbauer.h"
#include "../bauer/warenbauer.h"
#include "../besch/fabrik_besch.h"
#include "../besch/haus_besch.h"
#include "../besch/haus_tile_besch.h"
#include "../besch/vehikel_besch.h"
#include "../besch/weg_besch.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dings/gebaeude.h"
#include "../kolcity.h"
#include "../kolfab.h"
#include "../kolhalt.h"
#include "../kolmesg.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"

namespace {

char const* const plan_who = "ai_passenger_t::do_passenger_ki()";

// The general tool that builds stops.
constexpr int station_tool = 19;

// A null town gives an empty text, because the news formats print the name with %s.
char const* name_of(stadt_t const* city)
{
	return city ? city->get_name() : "";
}

} // namespace


void ai_passenger_t::do_passenger_ki()
{
	ai_t::step();
	if (!is_active() || get_welt()->get_steps() < next_work_step) {
		return;
	}
	// Has to run before the switch, since the states follow these pointers without asking whether
	// the target still exists.
	forget_lost_targets();
	switch (state) {
		case NR_CHOOSE_TARGET:
			choose_target();
			break;
		case NR_FIND_HUB:
			find_hub();
			break;
		case NR_BAUE_ROUTE1:
			choose_bus_and_road();
			break;
		case NR_TRY_ROAD:
			try_road();
			break;
		case NR_TRY_SHIP:
			try_ship();
			break;
		case NR_TRY_AIR:
			try_air();
			break;
		case NR_GIVE_UP:
			state = NR_CHECK_LINES;
			// Without an end town the next round draws a new start; after NR_BUILT the end town is
			// kept and becomes the next start.
			end_city = nullptr;
			break;
		case NR_BUILT:
			state = NR_CHECK_LINES;
			// A shorter pause than after checking the lines: with a speed of 8000 the draw is made
			// from 500 here, and from 8000 plus 25 steps there.
			next_work_step = get_welt()->get_steps() + (sint32)random_number(wait_speed() / 16);
			break;
		case NR_CHECK_LINES:
			state = NR_CHOOSE_TARGET;
			next_work_step = get_welt()->get_steps() + (sint32)random_number(wait_speed()) + 25;
			check_lines();
			break;
		default:
			program_log->message(plan_who, "Illegal state %d!", (int)state);
			end_city = nullptr;
			state = NR_CHOOSE_TARGET;
			break;
	}
}


uint32 ai_passenger_t::wait_speed() const
{
	// A damaged savegame may hold any speed: below 0 it waits as 0 does,
	// rather than for most of the game.
	return construction_speed > 0 ? (uint32)construction_speed : 0u;
}


void ai_passenger_t::forget_lost_targets()
{
	karte_t const* const welt = get_welt();
	bool lost = false;
	// The pointer is only looked up in the list and not followed, because the town behind it may
	// be gone.
	if (start_city && !welt->get_staedte().is_contained(start_city)) {
		start_city = nullptr;
		lost = true;
	}
	if (end_city && !welt->get_staedte().is_contained(end_city)) {
		end_city = nullptr;
		lost = true;
	}
	if (target_attraction && !welt->get_ausflugsziele().is_contained(target_attraction)) {
		target_attraction = nullptr;
		lost = true;
	}
	if (target_factory && !welt->get_fab_list().is_contained(target_factory)) {
		target_factory = nullptr;
		lost = true;
	}
	// A savegame writes a target that went as none, so a connection loaded
	// without any target is one of these too.
	if (lost || (!end_city && !target_attraction && !target_factory)) {
		give_up_connection();
	}
}


void ai_passenger_t::choose_target()
{
	built_update_headquarter();
	// Preset for the early returns: a round without money, towns or a hub place goes on to check
	// the lines. Finding a target replaces it with NR_FIND_HUB.
	state = NR_CHECK_LINES;
	sint64 const cash = get_konto();
	// A player in debt still builds if cash and assets together exceed the starting money: -50 in
	// cash and 300 in assets pass a limit of 200.
	if (cash <= 0 && add_money(cash, get_finance_history_month(0, COST_ASSETS)) <= get_starting_money()) {
		return;
	}
	weighted_vector_tpl<stadt_t*> const& staedte = get_welt()->get_staedte();
	uint32 const n = staedte.get_count();
	if (n == 0) {
		// Nothing to start from: the lines are checked until a town stands.
		return;
	}
	uint32 offset = n > 1 ? random_number(n - 1) : 0;
	// The start of the last round; choose_town leaves it out, so the network does not run straight
	// back.
	stadt_t const* const previous = start_city;
	// Rounds form a chain, with the town reached last as the new start.
	start_city = end_city;
	end_city = nullptr;
	target_attraction = nullptr;
	target_factory = nullptr;
	// Invalid stands for no target yet, which choose_attraction_or_factory tests after its search.
	end_hub_pos = koord::invalid;
	if (!start_city) {
		start_city = pick_any_weighted(staedte);
		offset = staedte.index_of(start_city);
	}
	program_log->message(plan_who, "using city %s for start", start_city->get_name());
	halthandle_t const hub = find_city_hub(start_city);
	if (!hub.is_bound()) {
		program_log->message(plan_who, "new_hub");
	}
	start_hub_pos = hub.is_bound() ? hub->get_first_tile_pos() : hub_place_in_city(start_city);
	if (start_hub_pos == koord::invalid) {
		return;
	}
	program_log->message(plan_who, "using place (%i,%i) for start", start_hub_pos.x, start_hub_pos.y);
	// A single town has no other to be linked with, so it gets an attraction or factory; with more
	// towns the draw decides.
	if (n == 1 || random_number(3) == 0) {
		choose_attraction_or_factory();
	}
	else {
		choose_town(previous, offset);
	}
}


void ai_passenger_t::choose_attraction_or_factory()
{
	program_log->message(plan_who, "searching attraction");
	// The largest value, so that distance alone does not rule out the first suitable target.
	uint32 best = 0xFFFFFFFFu;
	// One draw decides between attractions and factories. If the chosen kind yields nothing, the
	// other is not tried in this round.
	if (random_number(2) != 0) {
		for (gebaeude_t* const gb : get_welt()->get_ausflugsziele()) {
			haus_tile_besch_t const* const tile = gb->get_tile();
			if (gb->get_post_level() <= 25 || !tile || !tile->get_besch()) {
				continue;
			}
			if (consider_target(gb->get_pos().get_2d(), tile->get_besch()->get_groesse(tile->get_layout()), best)) {
				target_attraction = gb;
			}
		}
	}
	else {
		for (stadt_t::factory_entry_t const& e : start_city->get_target_factories_for_pax().get_entries()) {
			fabrik_t* const fab = e.fab;
			fabrik_besch_t const* const besch = fab ? fab->get_besch() : nullptr;
			if (!besch || !besch->get_haus()) {
				continue;
			}
			// A demand of 65535 is replaced by the passenger level; factories with 10 or less are
			// passed over.
			uint16 const demand = besch->get_pax_demand() == 65535 ? besch->get_pax_level() : besch->get_pax_demand();
			if (demand <= 10) {
				continue;
			}
			koord corner;
			koord const size = fab->tiles_extent(corner);
			if (consider_target(corner, size, best)) {
				target_factory = fab;
			}
		}
	}
	// Past this test one of the two targets is set, which the choice of the name below relies on.
	if (end_hub_pos == koord::invalid) {
		return;
	}
	state = NR_FIND_HUB;
	char const* const name = target_attraction ? target_attraction->get_tile()->get_besch()->get_name()
	                                           : target_factory->get_name();
	program_log->message(plan_who, "decision: %s wants to built network between %s and %s", get_name(),
	                     start_city->get_name(), name);
}


// Weighs one target at p with size s against the best so far. On true, best and end_hub_pos are
// already updated and the caller has to record the target itself.
bool ai_passenger_t::consider_target(koord const p, koord const s, uint32& best)
{
	stadt_t const* const nearest = get_welt()->find_nearest_city(p);
	// A target that lies nearer to another town is left for rounds that start there.
	if (nearest && nearest != start_city) {
		return false;
	}
	sint16 const c = (sint16)get_welt()->get_settings().get_station_coverage();
	koord const h = find_area_for_hub(p - koord(c, c), p + s + koord(c, c), p);
	if (halt_at(h).is_bound()) {
		return false;  // served already
	}
	uint32 const d = koord_distance(start_hub_pos, h);
	// The draw blurs the choice: with best at 40, a target at 20 wins if the draw is below 20, so
	// the nearest is likely but not certain. A target at or beyond best cannot win, and one at 3
	// or less is too close to the start.
	if (random_number(50) + d >= best || d <= 3) {
		return false;
	}
	best = d;
	end_hub_pos = h;
	return true;
}


void ai_passenger_t::choose_town(stadt_t const* const previous, uint32 const offset)
{
	program_log->message(plan_who, "searching town");
	weighted_vector_tpl<stadt_t*> const& staedte = get_welt()->get_staedte();
	uint32 const n = staedte.get_count();
	uint32 best = 9999999;
	for (uint32 l = 0; l < n; l++) {
		// The loop starts at offset, so the order varies; of equally near towns the first one met
		// wins, as the distance test is strict.
		stadt_t* const city = staedte[(l + offset) % n];
		if (city == previous || city == start_city) {
			continue;
		}
		halthandle_t const hub = find_city_hub(city);
		uint32 const d = koord_distance(start_hub_pos, city->get_pos());
		// Towns that passengers can already reach from the start are skipped. A town without a hub
		// stays a candidate.
		if (hub.is_bound() &&
		    has_goods_connection(start_hub_pos, hub->get_first_tile_pos(), warenbauer_t::passenger_goods)) {
			continue;
		}
		if (d < best) {
			end_city = city;
			best = d;
		}
	}
	if (start_city && end_city) {
		state = NR_FIND_HUB;
		program_log->message(plan_who, "%s wants to built network between %s and %s", get_name(), start_city->get_name(),
		                     end_city->get_name());
	}
}


void ai_passenger_t::find_hub()
{
	program_log->message(plan_who, "Find hub");
	// For an attraction or factory the place was found by consider_target; for a town it is worked
	// out now.
	koord target = end_hub_pos;
	if (end_city) {
		program_log->message(plan_who, "try to built connect to city %p", (void const*)end_city);
		halthandle_t const hub = find_city_hub(end_city);
		target = hub.is_bound() ? hub->get_first_tile_pos() : hub_place_in_city(end_city);
	}
	if (target == koord::invalid) {
		program_log->message(plan_who, "no suitable hub found");
		end_city = nullptr;
		state = NR_CHECK_LINES;
		return;
	}
	end_hub_pos = target;
	program_log->message(plan_who, "hub found -> NR_BAUE_ROUTE1");
	state = NR_BAUE_ROUTE1;
}


void ai_passenger_t::choose_bus_and_road()
{
	if (!find_bus_and_road()) {
		return;
	}
	state = NR_TRY_ROAD;
	// bus_besch is used without a test, so find_bus_and_road must return true only when a bus is
	// set. road_besch may be null.
	program_log->message(plan_who, "using %s on %s", bus_besch->get_name(), road_besch ? road_besch->get_name() : "none");
}


// If no stop can be built at pos, the best square up to 2 away each way is tried once: (30,40) is
// searched from (28,38) to (32,42). pos is changed in place, so callers must go on with the new
// value.
bool ai_passenger_t::place_hub_stop(koord& pos, haus_besch_t const* const stop)
{
	if (halt_at(pos).is_bound() || call_general_tool(station_tool, pos, stop->get_name())) {
		return true;
	}
	pos = find_area_for_hub(pos - koord(2, 2), pos + koord(2, 2), pos);
	return call_general_tool(station_tool, pos, stop->get_name());
}


void ai_passenger_t::try_road()
{
	// Set first, so that the early returns below hand the round on to the ferry.
	state = NR_TRY_SHIP;
	if (!road_transport) {
		return;
	}
	haus_besch_t const* const stop = hausbauer_t::pick_station_building(haus_besch_t::generic_stop, road_wt,
	                                                                    get_welt()->get_timeline_year_month(), 1);
	if (!stop || !create_simple_road_transport(start_hub_pos, koord(1, 1), end_hub_pos, koord(1, 1), road_besch)) {
		return;
	}
	if (!place_hub_stop(start_hub_pos, stop) || !place_hub_stop(end_hub_pos, stop)) {
		return;
	}
	koord const stops[2] = { start_hub_pos, end_hub_pos };
	// Without an end town, at an attraction or factory, the bus waits at the far stop for a load
	// of 10.
	create_bus_transport_vehikel(start_hub_pos, 1, stops, 2, end_city == nullptr);
	state = NR_BUILT;
	if (target_attraction) {
		// From here on the field just holds the place for the news; a later round sets it to a hub
		// again.
		start_hub_pos = target_attraction->get_pos().get_2d();
		char const* const what = translator::translate(target_attraction->get_tile()->get_besch()->get_name());
		announce(start_hub_pos, "%s now\noffers bus services\nbetween %s\nand attraction\n%s\nat (%i,%i).\n",
		         get_name(), name_of(start_city), text_to_single_line(what, 2), start_hub_pos.x, start_hub_pos.y);
		// Lets the next round start from the same town, as there is no other town at the far end.
		end_city = start_city;
	}
	else if (target_factory) {
		start_hub_pos = target_factory->get_pos().get_2d();
		char const* const what = translator::translate(target_factory->get_name());
		announce(start_hub_pos, "%s now\noffers bus services\nbetween %s\nand factory\n%s\nat (%i,%i).\n", get_name(),
		         name_of(start_city), text_to_single_line(what, 2), start_hub_pos.x, start_hub_pos.y);
		end_city = start_city;
	}
	else {
		// The town lines come first: the news shows their bus.
		create_city_bus_line(start_hub_pos, 6);
		create_city_bus_line(end_hub_pos, 6);
		announce(start_hub_pos, "Travellers now\nuse %s's\nbusses between\n%s \nand %s.\n", get_name(),
		         name_of(start_city), name_of(end_city));
	}
}


void ai_passenger_t::try_ship()
{
	if (!ship_transport) {
		state = NR_TRY_AIR;
		return;
	}
	// An attraction is never served by ferry, a factory only at a water stop
	// of its own; without a start town (a savegame may name none) nothing sails.
	bool const built = start_city && !target_attraction && (end_city || target_factory) &&
	                   connect_by_ferry(start_city, end_city ? end_city->get_pos() : target_factory->get_pos().get_2d());
	if (!built) {
		// Air links join two towns, so a round for an attraction or factory ends here.
		state = end_city ? NR_TRY_AIR : NR_GIVE_UP;
		return;
	}
	create_town_line_at_hub(start_city);
	if (end_city) {
		create_town_line_at_hub(end_city);
	}
	else {
		end_city = start_city;
	}
	announce(end_city->get_pos(), "Ferry service by\n%s\nnow between\n%s \nand %s.\n", get_name(), name_of(start_city),
	         name_of(end_city));
	state = NR_BUILT;
}


void ai_passenger_t::try_air()
{
	// The call that builds stands last, so the settings, the money and both towns are tested
	// before anything goes up.
	if (!air_transport || get_finance_history_month(1, COST_CASH) < get_starting_money() || !end_city || !start_city ||
	    !connect_cities_by_air(start_city, end_city)) {
		state = NR_GIVE_UP;
		return;
	}
	create_town_line_at_hub(start_city);
	create_town_line_at_hub(end_city);
	announce(end_city->get_pos(), "Airline service by\n%s\nnow between\n%s \nand %s.\n", get_name(), name_of(start_city),
	         name_of(end_city));
	state = NR_BUILT;
}


void ai_passenger_t::create_town_line_at_hub(stadt_t const* c)
{
	// A ferry or air connection leaves each town it serves with a hub.
	halthandle_t const hub = find_city_hub(c);
	if (hub.is_bound()) {
		create_city_bus_line(hub->get_first_tile_pos(), 6);
	}
}


void ai_passenger_t::announce(koord const pos, char const* const key, ...)
{
	message_t* const news = get_welt()->get_message();
	if (!news) {
		return;
	}
	char const* text = translator::translate(key);
	// A translation that asks for other arguments than key would make vprintf read the list
	// wrongly, so the untranslated text is used instead.
	if (!cbuffer_t::check_format_strings(key, text)) {
		text = key;
	}
	cbuffer_t buf;
	va_list args;
	va_start(args, key);
	buf.vprintf(text, args);
	va_end(args);
	// bus_besch can be null, for instance when no small bus was found for a town line; 0xFFFF then
	// takes the place of its picture.
	news->add_msg(buf, pos, message_t::company, (uint16)(message_t::PLAYER_COLOUR_FLAG | get_player_nr()),
	              bus_besch ? bus_besch->get_basis_bild() : 0xFFFF);
}
