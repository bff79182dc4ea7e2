// The world's slow step, its monthly and yearly work and its speed records.

#include "kolworld.h"
#include "dataobj/scenario.h"
#include "kolmenu_toolbar.h"
#include "kolcity.h"

#include <cstdio>

#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "besch/vehikel_besch.h"
#include "dataobj/translator.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dings/pumpe.h"
#include "dings/senke.h"
#include "gui/ki_kontroll.h"
#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/powernet.h"
#include "dataobj/scenario_rules_only.h"
#include "dataobj/umgebung.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "koldepot.h"
#include "kolintr.h"
#include "kolwerkz.h"
#include "kolworld_announce.h"
#include "kolmesg.h"
#include "kolsound.h"
#include "platform/kolsys.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "utils/log.h"
#include "vehicle/stadtauto.h"
#include "gui/reliefkarte.h"

namespace {

// Drives the world's slow clock. Each step first rolls the month over if its ticks have passed,
// then sets when the next step is due, and then advances convoys, cities, factories, power nets,
// players and stops in that order. A changed snowline or season only queues a pass over the map,
// which later steps work off in shares. The month's work closes the statistics before it moves the
// calendar, and runs the year's work in January, before the timeline is brought up to date. Speed
// records are kept apart from this, as candidates that must be reported again in another month
// before they are announced.
uint8 const season_of_month[12] = { 2, 2, 2, 3, 3, 0, 0, 0, 0, 1, 1, 2 };
// Percent of the way from the summer to the winter snowline at the start of each month, January
// first: 99 in January, 0 in July. recalc_snowline() blends between neighbouring entries.
sint32 const snow_factor_of_month[12] = { 99, 95, 80, 50, 25, 10, 0, 5, 20, 35, 65, 85 };

// The record kind of a way type; -1 for none.
int speed_record_kind(waytype_t wt)
{
	// The result indexes both speed_records and the message texts in check_speed_record(), so the
	// three must keep the same order. Trams share the record of railways.
	switch (wt) {
		case track_wt:
		case tram_wt: return 0;
		case monorail_wt: return 1;
		case maglev_wt: return 2;
		case narrowgauge_wt: return 3;
		case road_wt: return 4;
		case water_wt: return 5;
		case air_wt: return 6;
		default: return -1;
	}
}

}


namespace {

// The playing clients a server counted at its last slow step; -1 before the first.
sint32 playing_clients_seen = -1;

}  // namespace


void karte_t::tell_client_count()
{
	sint32 const playing = (sint32)socket_list_t::get_playing_clients();
	// The count starts at -1, so the first step of a server always gets past this, even with no
	// client playing.
	if (playing == playing_clients_seen) {
		return;
	}
	if (umgebung_t::server_announce) {
		announce_server(this, 1);
	}
	playing_clients_seen = playing;
	char const* const key = "Now %u clients connected.";
	char const* const text = translator::translate(key, settings.get_names_language());
	char buf[256];
	// The translation serves as a format string, so it is used only if its placeholders match
	// those of the key; otherwise the key itself is printed.
	snprintf(buf, sizeof(buf), cbuffer_t::check_format_strings(key, text) ? text : key, (unsigned)playing);
	// For no player, so that it travels to every client as a command.
	wkz_add_message_t message;
	message.set_default_param(buf);
	set_werkzeug(&message, nullptr);
}


void karte_t::step()
{
	program_log->debug("karte_t::step", "start step");
	// Only the server has the scenario's script: the route searches of cities
	// and computer players judge by the rules alone there, as on a client.
	scenario_rules_only_t const rules_only(this, umgebung_t::network_game);
	uint32 const time = dr_time();

	// At most one month is rolled over in a step, however far ticks has run ahead.
	if (ticks > next_month_ticks) {
		// The unsigned sum wraps when the tick counter nears its end. With months of 262144 ticks,
		// next_month_ticks 4294705152, ticks 4294705200 and a last step at 4294705100, dropped is
		// 4294705152. Then ticks becomes 48, next_month_ticks 0 and, below, 262144. The last step
		// wraps to 52 before zero, so delta_t is still 100.
		if (next_month_ticks + ticks_per_world_month < next_month_ticks) {
			program_log->warning("karte_t::step()", "Ticks were overflowing => resetted");
			// Whole months are dropped, so the position within the month stays the same. Convoys
			// and buildings keep times of their own and must go back by the same amount.
			uint32 const dropped = ticks - ticks % ticks_per_world_month;
			for (convoihandle_t const& cnv : convoy_list) {
				cnv->move_clock_back(dropped);
			}
			move_clock_back_of_buildings(dropped);
			ticks %= ticks_per_world_month;
			next_month_ticks %= ticks_per_world_month;
			// The last step lies in the month before: taken modulo it would
			// stand after now, and the step would run a month backwards.
			last_step_ticks -= dropped;
		}
		next_month_ticks += ticks_per_world_month;
		program_log->debug("karte_t::step", "calling neuer_monat");
		neuer_monat();
	}

	program_log->debug("karte_t::step", "time calculations");
	// The unsigned difference is read as signed 32 bits, so it is right across a wrap and turns
	// negative if the last step lies ahead of now.
	long const delta_t = (long)(sint32)(ticks - last_step_ticks);
	if (step_mode == NORMAL) {
		// A step of such a length is not carried out at all: the clock is set to now, and the next
		// step, due in 10 ms, measures from here. Month work done above stays done.
		if (delta_t > 10000 || delta_t < 0) {
			program_log->error("karte_t::step()", "delta_t (%li) out of bounds!", delta_t);
			last_step_ticks = ticks;
			next_step_due = time + 10;
			return;
		}
		schlaf_zeit = 0;
		// In this mode the ring holds world ticks, in fast forward real milliseconds.
		step_time_ring[steps % 32] = ticks;
		// The pause shrinks as time runs faster: 200 ms at a multiplier of 16, 100 ms at 32.
		next_step_due = time + 3200 / (uint32)time_multiplier;
	}
	else if (step_mode == FAST_FORWARD) {
		uint32 const newest = dr_time();
		step_time_ring[steps % 32] = newest;
		uint32 rate = kolloops;
		// Adding 27 modulo 32 names the slot written five steps ago, without going below zero. If
		// the clock has not moved since, the division is left out and the former kolloops stands
		// in as the rate.
		uint32 const five_back = step_time_ring[(steps + 27) % 32];
		if (five_back < newest) {
			rate = 1000 / (newest - five_back);
		}
		// The next slot to be overwritten is the oldest, 31 steps back. A span of 1600 ms gives
		// kolloops 200.
		uint32 const all_back = step_time_ring[(steps + 1) % 32];
		if (all_back < newest) {
			kolloops = 320000 / (newest - all_back);
		}
		uint32 const f = (uint32)(umgebung_t::fast_forward > 0 ? umgebung_t::fast_forward : 0);
		uint32 const limit = (uint32)(frame_time_ms() > 10 ? frame_time_ms() - 10 : 0);
		// The sleep moves by one millisecond a step at most, so the speed settles gradually: down
		// while the rate is below the wanted value, up while kolloops is more than eight times it.
		if (rate < f) {
			if (schlaf_zeit) {
				schlaf_zeit--;
			}
		}
		else if (kolloops > 8 * f && schlaf_zeit < limit) {
			schlaf_zeit++;
		}
		// The limit can shrink when the frame time changes, so the sleep is cut back here even if
		// it did not grow in this step.
		if (schlaf_zeit >= limit || fast_forward_unthrottled) {
			schlaf_zeit = fast_forward_unthrottled ? 0 : limit;
		}
		next_step_due = time + schlaf_zeit;
	}

	last_step_ticks = ticks;
	steps++;
	INT_CHECK("kolworld_step");

	// One share of the map is done in a step, so a pass stretches over several of them.
	if (season_passes_pending > 0) {
		program_log->debug("karte_t::step", "pending_season_change");
		season_pass();
	}

	INT_CHECK("kolworld_step");
	program_log->debug("karte_t::step", "step convois");
	// Last to first: a convoy that dismantles itself leaves the list behind us.
	for (uint32 i = convoy_list.get_count(); i-- > 0;) {
		convoihandle_t const cnv = convoy_list[i];
		cnv->step();
		// Checking at every eighth index keeps the cost of the checks low while a long list is
		// worked through.
		if ((i & 7) == 0) {
			INT_CHECK("kolworld_step");
		}
	}

	program_log->debug("karte_t::step", "step cities");
	sint64 citizens = 0;
	stadt_t::prefetch_sending(staedte, delta_t);
	// A big map's cities lie far apart in memory: each is asked for two
	// cities ahead, as a city without passengers to send is soon done.
	for (uint32 i = 0; i < 2 && i < staedte.get_count(); i++) {
		staedte[i]->prefetch_step();
	}
	for (uint32 i = 0; i < staedte.get_count(); i++) {
		if (i + 2 < staedte.get_count()) {
			staedte[i + 2]->prefetch_step();
		}
		stadt_t* const s = staedte[i];
		s->step(delta_t);
		// Read after the city's step, so the sum takes in what this step changed.
		citizens += s->get_finance_history_month(0, HIST_CITICENS);
	}
	finance_history_month[0][WORLD_CITICENS] = citizens;

	program_log->debug("karte_t::step", "step factories");
	for (fabrik_t* const fab : fab_list) {
		fab->step((uint32)delta_t);
	}
	finance_history_month[0][WORLD_FACTORIES] = finance_history_year[0][WORLD_FACTORIES] = fab_list.get_count();

	program_log->debug("karte_t::step", "step poweline stuff");
	pumpe_t::step_all(delta_t);
	senke_t::step_all(delta_t);
	powernet_t::step_all(delta_t);

	program_log->debug("karte_t::step", "step players");
	for (spieler_t* sp : spieler) {
		if (sp) {
			sp->step();
		}
	}

	program_log->debug("karte_t::step", "step halts");
	haltestelle_t::step_all_halts();
	INT_CHECK("kolworld_step");

	if (steps % 8 == 0) {
		program_log->debug("karte_t::step", "checkmidi");
		check_midi();
	}

	// This comes after the season pass above, so a change noticed now starts its pass in the next
	// step.
	if (recalc_snowline()) {
		season_passes_pending++;
	}
	if (network_is_server()) {
		tell_client_count();
	}
	if (scenario->is_scripted()) {
		scenario->step();
	}
	program_log->debug("karte_t::step", "end");
}


void karte_t::season_pass()
{
	uint32 const n = plan ? (uint32)size.x * (uint32)size.y : 0;
	// A sixteenth of the map, but at least 16384 squares: a map of 256 x 256 takes four steps, one
	// of 1024 x 1024 takes sixteen. Without a map n is 0, the loop is skipped and the pass counts
	// as done.
	uint32 const share = n / 16 > 16384 ? n / 16 : 16384;
	uint32 const end = season_change_pos + share < n ? season_change_pos + share : n;
	// The pass reads every ground and object once, and on a big map they lie
	// far apart in memory: each is asked for some squares ahead, the ground
	// first, then its object array, then the objects, so that the waits
	// overlap. Hints only: nothing changes. They stay in this loop, since a
	// function of hints alone counts as one without effect and its calls
	// are dropped.
	uint32 constexpr ground_ahead = 24, list_ahead = 12, objects_ahead = 6;
	// The position is a member, so the next step goes on where this one stopped. rotate90() sets
	// it back to 0, as the squares then lie in another order.
	while (season_change_pos < end) {
		uint32 const pos = season_change_pos;
		if (pos + ground_ahead < end) {
			if (grund_t const* const gr = plan[pos + ground_ahead].get_kartenboden()) {
				gr->prefetch();
			}
		}
		if (pos + list_ahead < end) {
			planquadrat_t const& ahead = plan[pos + list_ahead];
			for (uint32 i = 0; i < ahead.get_boden_count(); i++) {
				ahead.get_boden_bei(i)->prefetch_objects_head();
			}
		}
		if (pos + objects_ahead < end) {
			planquadrat_t const& ahead = plan[pos + objects_ahead];
			for (uint32 i = 0; i < ahead.get_boden_count(); i++) {
				ahead.get_boden_bei(i)->prefetch_objects();
			}
		}
		planquadrat_t const& pl = plan[season_change_pos];
		for (uint32 i = 0; i < pl.get_boden_count(); i++) {
			pl.get_boden_bei(i)->check_season(current_month);
		}
		season_change_pos++;
		if (season_change_pos % 1024 == 0) {
			INT_CHECK("kolworld_step");
		}
	}
	// Only a finished pass is taken off the count. Changes queued meanwhile each bring a full pass
	// of their own, beginning at the first square.
	if (season_change_pos >= n) {
		season_passes_pending--;
		season_change_pos = 0;
	}
}


bool karte_t::recalc_snowline()
{
	sint16 const old_snowline = snowline;
	uint8 const old_season = season;
	uint32 const shift = ticks_per_world_month_shift;
	// The mask gives the ticks since the month began, which needs the month's length to be a power
	// of two.
	uint32 const t = ticks & (ticks_per_world_month - 1);
	sint32 const m = last_month;
	sint32 const n = (m + 1) % 12;
	// Dropping the low 12 bits before multiplying keeps the product small for long months; the
	// rest of the shift follows after it. Halfway through January with a shift of 18, t is 131072
	// and shifted 32, so f = 99 + ((95 - 99) * 32 >> 6) = 97.
	sint32 const shifted = shift >= 12 ? (sint32)(t >> 12) : (sint32)t;
	sint32 const f = snow_factor_of_month[m]
		+ (((snow_factor_of_month[n] - snow_factor_of_month[m]) * shifted) >> (shift >= 12 ? shift - 12 : 0));
	season = season_of_month[m];
	sint32 const summer = settings.get_climate_borders()[7] + 1;
	// The division truncates, so the line moves in whole height levels. With summer 10, winter 4
	// and f 97 the drop is 582 / 100 = 5, which leaves 5 above the water level.
	snowline = (sint16)(summer - ((summer - settings.get_winter_snowline()) * f) / 100 + grundwasser);
	return snowline != old_snowline || season != old_season;
}


namespace {

// A company with nothing left: no wealth, no maintenance this year or now, no convoys.
bool is_empty_company(spieler_t const* sp)
{
	// An empty slot gives false, so callers may pass a null player.
	return sp && sp->get_finance_history_year(0, spieler_t::COST_NETWEALTH) <= 0 &&
	       sp->get_finance_history_year(0, spieler_t::COST_MAINTENANCE) == 0 && sp->get_maintenance() == 0 &&
	       sp->get_finance_history_year(0, spieler_t::COST_ALL_CONVOIS) == 0;
}

} // namespace


void karte_t::neuer_monat()
{
	// The closing month's figures are brought up to date before the rows shift, since row 1 takes
	// them over.
	update_world_statistics();
	citizens_last_month = finance_history_month[0][WORLD_CITICENS];
	// From the oldest row down: the other way round, the newest row would be copied into all of
	// them. Row 0 keeps its values as the start of the new month.
	for (int row = MAX_WORLD_HISTORY_MONTHS - 1; row > 0; row--) {
		for (int type = 0; type < MAX_WORLD_COST; type++) {
			finance_history_month[row][type] = finance_history_month[row - 1][type];
		}
	}

	// The calendar ends with December of the last 16-bit year: a later year
	// could neither be loaded again nor looked up in the settings' tables.
	if (current_month < LAST_MONTH_COUNT) {
		current_month++;
		last_month++;
	}
	bool locality_changed = false;
	if (last_month > 11) {
		last_month = 0;
		sint32 const old_factor = locality_factor;
		// last_year still names the old year here; new_year() moves it on further below. The
		// cities are told of a changed factor when their month begins.
		set_locality_factor_of(last_year + 1);
		locality_changed = locality_factor != old_factor;
	}
	program_log->message("karte_t::neuer_monat()", "Month (%d/%d) has started", last_month + 1, last_month / 12);
	program_log->message("karte_t::neuer_monat()", "sync_step %u objects", sync_main.list.get_count());

	for (weg_t* const w : weg_t::get_alle_wege()) {
		w->neuer_monat();
	}
	if (reliefkarte_t* const minimap = reliefkarte_t::get_karte_if_made()) {
		minimap->invalidate();
	}
	INT_CHECK("kolworld_step");
	for (uint32 i = 0; i < convoy_list.get_count();) {
		convoihandle_t const cnv = convoy_list[i];
		cnv->new_month();
		// One without vehicles may have dismantled itself and left the list here.
		if (i < convoy_list.get_count() && convoy_list[i] == cnv) {
			i++;
		}
	}
	INT_CHECK("kolworld_step");
	for (fabrik_t* const fab : fab_list) {
		fab->neuer_monat();
	}
	INT_CHECK("kolworld_step");
	// The weights follow the inhabitants, which have changed since they were last set. A weight
	// must not be negative, so other counts become 0.
	staedte.update_weights([](stadt_t const* s) { return s->get_einwohner() > 0 ? s->get_einwohner() : 0; });
	for (stadt_t* const s : staedte) {
		s->neuer_monat(locality_changed);
	}
	INT_CHECK("kolworld_step");

	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		// Slots 0 and 1 are never dissolved for being empty. The January test comes before
		// new_year() calls neues_jahr(), so it judges the player's figures before that turn.
		if (last_month == 0 && i >= 2 && !settings.is_freeplay() && is_empty_company(spieler[i])) {
			dissolve_player(i);
		}
		if (spieler[i] && !spieler[i]->neuer_monat()) {
			dissolve_player(i);
		}
	}
	ki_kontroll_t::update_open_window();
	INT_CHECK("kolworld_step");
	{
		// A copy: the interrupt checks between the stops may change their list.
		vector_tpl<halthandle_t> stops;
		for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
			stops.append(h);
		}
		for (halthandle_t const& h : stops) {
			// A stop removed during an earlier check is still in the copy, but its handle is no
			// longer bound.
			if (h.is_bound()) {
				h->neuer_monat();
			}
			INT_CHECK("kolworld_step");
		}
	}
	INT_CHECK("kolworld_step");
	// Vehicles introduced this month appear in open depot windows.
	depot_t::rebuild_all_window_lists();

	if (last_month == 0) {
		new_year();
		INT_CHECK("kolworld_step");
	}
	wegbauer_t::neuer_monat(this);
	INT_CHECK("kolworld_step");
	update_timeline_state();
	INT_CHECK("kolworld_step");
	refresh_toolbars(this);

	// With an interval of 3 this saves in January, April, July and October. It comes last, so the
	// savegame holds a month whose opening work is complete. Being silent, it leaves the file name
	// in the settings as it was.
	if (!umgebung_t::network_game && umgebung_t::autosave > 0 && last_month % umgebung_t::autosave == 0) {
		char name[64];
		get_autosave_name(name, sizeof(name), last_month + 1);
		char const* const version = umgebung_t::savegame_version.c_str();
		speichern(name, loadsave_t::autosave_mode, version && *version ? version : "0.112.4", true);
	}
}


void karte_t::new_year()
{
	// current_month counts months from year 0: 23160 / 12 gives 1930.
	last_year = current_month / 12;
	for (int row = MAX_WORLD_HISTORY_YEARS - 1; row > 0; row--) {
		for (int type = 0; type < MAX_WORLD_COST; type++) {
			finance_history_year[row][type] = finance_history_year[row - 1][type];
		}
	}
	// These are still the speeds of the month before: neuer_monat() calls update_timeline_state()
	// only after this.
	program_log->message("karte_t::new_year()", "speedbonus for %d %i, %i, %i, %i, %i, %i, %i, %i", last_year,
		average_speed[0], average_speed[1], average_speed[2], average_speed[3],
		average_speed[4], average_speed[5], average_speed[6], average_speed[7]);
	char buf[256];
	snprintf(buf, sizeof(buf), translator::translate("Year %i has started."), last_year);
	message->add_msg(buf, koord::invalid, message_t::general, 240, skin_besch_t::bild_nr_of(skinverwaltung_t::symbol_new_year, 0));
	for (convoihandle_t const& cnv : convoy_list) {
		cnv->reset_jahresgewinn();
	}
	for (spieler_t* sp : spieler) {
		if (sp) {
			sp->neues_jahr();
		}
	}
}


void karte_t::advance_months(sint16 months)
{
	// Each round does the full work of a month, autosaves included, while ticks stays put; the
	// timer is therefore reset once at the end.
	for (sint16 i = 0; i < months; i++) {
		neuer_monat();
	}
	reset_timer();
}


void karte_t::step_year()
{
	program_log->message("karte_t::step_year()", "called");
	// The last start allowed is twelve months before the end, which lands exactly on
	// LAST_MONTH_COUNT.
	if (current_month > LAST_MONTH_COUNT - 12) {
		return;  // past the calendar's end
	}
	// The month of the year stays the same, so last_month needs no change. Unlike
	// advance_months(), this skips the monthly work and does not shift the histories.
	current_month += 12;
	last_year++;
	reset_timer();
	update_timeline_state();
	set_locality_factor_of(last_year);
	for (stadt_t* const s : staedte) {
		s->rebuild_target_cities();
		s->rebuild_target_attractions();
	}
}


void karte_t::update_timeline_state()
{
	stadtauto_t::update_timeline_list(get_year_month(), use_timeline());
	// The reference speeds of the speed bonus, one per way-type class (air has entry 3).
	for (int i = 1; i <= 8; i++) {
		waytype_t const wt = i == 4 ? air_wt : (waytype_t)i;
		average_speed[i == 4 ? 3 : i - 1] = vehikelbauer_t::get_speedbonus(get_timeline_year_month(), wt);
	}
	if (use_timeline()) {
		announce_vehicles_of_the_month();
	}
	pick_city_road();
}


void karte_t::pick_city_road()
{
	uint16 const date = get_timeline_year_month();
	// The road named in the settings for this date comes first; the general search is the
	// fallback. Asking anew at every timeline update lets the choice follow the date.
	city_road = settings.get_city_road_type(date);
	if (!city_road) {
		if (use_timeline()) {
			program_log->message("karte_t::neuer_monat()", "Month %d has started", last_month);
		}
		city_road = wegbauer_t::weg_search(road_wt, 50, date, 0);
	}
}


void karte_t::announce_vehicles_of_the_month()
{
	static struct { waytype_t wt; char const* noun; } const nouns[] = {
		{ road_wt, "road vehicle" }, { track_wt, "rail car" }, { water_wt, "water vehicle" },
		{ monorail_wt, "monorail vehicle" }, { maglev_wt, "maglev vehicle" }, { tram_wt, "street car" },
		{ narrowgauge_wt, "narrowgauge vehicle" }, { air_wt, "airplane" },
	};
	char buf[256];
	for (auto const& n : nouns) {
		char const* const noun = translator::translate(n.noun);
		for (vehikel_besch_t const* besch : vehikelbauer_t::get_vehicle_list(n.wt)) {
			char const* const name = translator::translate(besch->get_name());
			// Only an exact match is announced, so vehicles from months that step_year() leaps
			// over get no message.
			if (besch->get_intro_year_month() == current_month) {
				snprintf(buf, sizeof(buf), translator::translate("New %s now available:\n%s\n"), noun, name);
				message->add_msg(buf, koord::invalid, message_t::new_vehicle, 76, besch->get_basis_bild());
			}
			if (besch->get_retire_year_month() == current_month) {
				snprintf(buf, sizeof(buf), translator::translate("Production of %s has been stopped:\n%s\n"), noun, name);
				message->add_msg(buf, koord::invalid, message_t::new_vehicle, 76, besch->get_basis_bild());
			}
		}
	}
}


void karte_t::get_autosave_name(char* buf, size_t size, sint32 month_of_year)
{
	// The name holds no year, so each year's autosaves write over those of the year before: month
	// 4 gives "save/autosave04.sve".
	snprintf(buf, size, "save/autosave%02i.sve", month_of_year);
}


sint32 karte_t::record_speed_of(waytype_t wt) const
{
	int const kind = speed_record_kind(wt);
	// Way types without a record kind report 0 instead of reading outside the table.
	return kind < 0 ? 0 : speed_records[kind].speed;
}


void karte_t::check_speed_record(convoihandle_t cnv, waytype_t wt, spieler_t* cnv_owner, char const* cnv_name,
	sint32 speed, koord pos)
{
	int const kind = speed_record_kind(wt);
	// The way type must have a record kind, as -1 would index before the table.
	kol_assert(kind >= 0);
	speed_record_t& r = speed_records[kind];
	// The record is stored as one less than the reported speed, so a report of 101 is kept as 100.
	// Another convoy reporting 101 has only drawn level and changes nothing.
	if (cnv != r.holder && speed == r.speed + 1) {
		return;  // only equals the record
	}
	// A higher speed or another square starts a new candidate. The null owner marks it as not yet
	// announced, and the month is kept for the test below. rotate90() turns the stored square with
	// the map, so a turn does not make the same place look new.
	if (pos != r.position || speed > r.speed + 1) {
		r.holder = cnv;
		r.speed = speed - 1;
		r.month = current_month;
		r.position = pos;
		r.owner = nullptr;
		return;
	}
	r.holder = cnv;
	r.speed = speed - 1;
	r.position = pos;
	// A candidate set in month 5 and reported again from its square in month 6 is announced here.
	// Setting the owner keeps later reports from announcing it twice.
	if (!r.owner && current_month != r.month) {
		static char const* const texts[MAX_SPEED_RECORDS] = {
			"New world record for railways: %.1f km/h by %s.",
			"New world record for monorails: %.1f km/h by %s.",
			"New world record for maglevs: %.1f km/h by %s.",
			"New world record for narrowgauges: %.1f km/h by %s.",
			"New world record for motorcars: %.1f km/h by %s.",
			"New world record for ship: %.1f km/h by %s.",
			"New world record for planes: %.1f km/h by %s.",
		};
		r.owner = cnv_owner;
		char buf[256];
		// The shift yields tenths of km/h, with 511 added for rounding: speed 1024 gives (819200 +
		// 511) >> 10 = 800, shown as 80.0.
		double const kmh = ((r.speed * 800 + 511) >> 10) / 10.0;
		snprintf(buf, sizeof(buf), translator::translate(texts[kind]), kmh, cnv_name ? cnv_name : "");
		message->add_msg(buf, r.position, message_t::new_vehicle, (uint16)(sp2num(cnv_owner) | message_t::PLAYER_COLOUR_FLAG), 0xFFFF);
	}
}
