// Reading a whole world from a savegame, and the tear-down before it.

#include "kolworld.h"
#include "bauer/fabrikbauer.h"
#include "kolmenu_toolbar.h"
#include "kolcity.h"

#include <cstring>
#include <unistd.h>

#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/haus_besch.h"
#include "besch/grund_besch.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/square_finisher.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "dataobj/powernet.h"
#include "dataobj/nwc_auth_player.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "dings/pumpe.h"
#include "dings/senke.h"
#include "dings/zeiger.h"
#include "gui/kolwin.h"
#include "gui/news_sink.h"
#include "kolconvoi.h"
#include "koldepot.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolintr.h"
#include "kolversion.h"
#include "kolmesg.h"
#include "koltools.h"
#include "old_blockmanager.h"
#include "platform/kolsys.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"

namespace {

char const* const load_who = "karte_t::laden()";

// Why a savegame was refused before its contents were read, for the log.
char const* refusal_reason(char const* filename, bool opened, uint32 version, uint32 own_version)
{
	if (!opened) {
		return access(filename, F_OK) != 0 ? "the file does not exist" : "it is no savegame (no readable header)";
	}
	if (version == 0xFFFFFFFFu || version > own_version) {
		return "it was written by a newer version of the program";
	}
	return "it was written by a version too old to be read";
}

// Buildings read before a load was refused may still name the city of their
// record without the city listing them; the cities go before the squares.
void forget_cities_of_buildings(karte_t* welt)
{
	koord const size = welt->get_size();
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			planquadrat_t const* const pl = welt->access(x, y);
			for (uint32 i = 0; pl && i < pl->get_boden_count(); i++) {
				grund_t const* const gr = pl->get_boden_bei(i);
				for (uint8 n = 0; n < gr->get_top(); n++) {
					gebaeude_t* const gb = ding_cast<gebaeude_t>(gr->obj_bei(n));
					if (gb && gb->get_stadt()) {
						gb->set_stadt(nullptr);
					}
				}
			}
		}
	}
}

// The month boundary a loaded clock waits for: the next one. In the last
// month the clock can count, that boundary lies beyond 32 bits; the clock has
// then just passed the last one, and the first step must start the month and
// restart the clock as the saving copy would.
uint32 next_month_boundary_after_load(uint32 const ticks, uint32 const shift)
{
	// A month starts one tick after its boundary: a clock standing on one
	// (past the first) has not started that month yet and waits for it.
	uint64 const next = ticks == 0 ? (uint64)1 << shift : ((((uint64)ticks - 1) >> shift) + 1) << shift;
	if (next <= UINT32_MAX) {
		return (uint32)next;
	}
	return (uint32)(next - ((uint64)1 << shift));
}

} // namespace

uint32 karte_t::load_square_limit = 1u << 24;


void karte_t::make_empty_world()
{
	destroy();
	if ((sint64)settings.get_groesse_x() * settings.get_groesse_y() > (sint64)load_square_limit) {
		settings.set_groesse(umgebung_t::default_settings.get_groesse_x(), umgebung_t::default_settings.get_groesse_y());
	}
	grundwasser = (sint8)settings.get_grundwasser();
	init_felder();
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			plan[x + y * size.x].kartenboden_setzen(new boden_t(this, koord3d(x, y, grundwasser), 0));
		}
	}
	message->clear_all();
	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		settings.set_player_type(i, 0);
	}
	create_player(0, 1);
	create_player(1, 1);
	active_player_nr = 0;
	settings.set_anzahl_staedte(0);
}


void karte_t::finish_squares_after_loading(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max)
{
	bool const sort_old_trees = loaded_version <= 111000;
	// A ground's back walls read the grounds of the row above, water reads
	// the one below: those lie a row's worth of objects away in memory, out
	// of the stream the walk reads, so they are asked for a few squares ahead.
	sint16 const ahead = 16;
	weg_t::begin_load_walk(x_min, x_max, y_max);
	for (sint16 y = y_min; y < y_max; y++) {
		planquadrat_t* const row = plan + y * size.x;
		planquadrat_t const* const north = y > 0 ? row - size.x : nullptr;
		planquadrat_t const* const south = y + 1 < size.y ? row + size.x : nullptr;
		weg_t::load_walk_reaches_row(y);
		for (sint16 x = x_min; x < x_max; x++) {
			if (x + ahead < x_max) {
				if (north) {
					__builtin_prefetch(north[x + ahead].get_kartenboden());
				}
				if (south) {
					__builtin_prefetch(south[x + ahead].get_kartenboden());
				}
			}
			planquadrat_t& pl = row[x];
			weg_t::load_walk_reaches(x);
			for (uint32 i = 0; i < pl.get_boden_count(); i++) {
				pl.get_boden_bei(i)->finish_after_loading(sort_old_trees);
			}
			pl.mark_if_plain(plain_marks);
		}
	}
	weg_t::end_load_walk();
}


bool karte_t::laden(loadsave_t* file)
{
	interrupt_hold_t const hold;
	program_log->message(load_who, "Prepare for loading");
	reset_selected_tools();
	win_close_all(true);
	clear_random_mode(0xFFFF & ~LOAD_RANDOM);
	set_random_mode(LOAD_RANDOM);
	destroy();
	// A loaded world brings its own scenario, or none.
	set_scenario(new scenario_t(this));

	settings_t const before = settings;
	// The end of the data is read too, although nothing there is needed:
	// only there does a compressed stream tell whether its sum is right.
	bool const ok = read_world(file) && file->read_to_end();

	file->set_buffered(false);
	clear_random_mode(LOAD_RANDOM);
	if (!ok || file->is_error()) {
		program_log->error(load_who, "savegame refused: %s", file->get_error_text() ? file->get_error_text() : "damaged");
		forget_cities_of_buildings(this);
		// Signal blocks of an old game wait for the end of its load: a
		// refused one must not leave them to the next.
		old_blockmanager::clear();
		settings = before;
		// Nor the scenario of a refused game: its rules and script would
		// judge the empty world in its place.
		set_scenario(new scenario_t(this));
		make_empty_world();
		return false;
	}
	program_log->warning(load_who, "loaded savegame from %i/%i, next month=%i, ticks=%i (per month=1<<%i)", last_month,
		last_year, next_month_ticks, ticks, ticks_per_world_month_shift);
	return true;
}


void karte_t::forget_power_nets()
{
	// Nets left by the old world (and their numbers) and its transformer
	// lists must not reach the next one.
	powernet_t::neue_karte();
	pumpe_t::neue_karte();
	senke_t::neue_karte();
}


bool karte_t::read_world(loadsave_t* file)
{
	season_change_pos = 0;
	kolloops = 60;
	forget_power_nets();
	file->set_buffered(true);
	uint32 const version = file->get_version();
	loaded_version = version;
	program_log->warning(load_who, "Fileversion: %d", version);

	settings = umgebung_t::default_settings;
	settings.rdwr(file);
	if (file->is_error()) {
		return false;
	}
	rotation_at_load = settings.get_rotation();
	if (umgebung_t::network_game) {
		// Every copy of a network game goes on from the seed the server saved.
		set_random_seed(settings.get_random_counter(), 0xFFFFFFFFu);
		set_random_mode(LOAD_RANDOM);
		// New cities and stops draw their names from these lists: every copy
		// takes the game's names language, not the one its screen shows.
		translator::init_city_names(settings.get_names_language());
	}

	if (!umgebung_t::network_game && settings.get_allow_player_change()
	    && umgebung_t::default_settings.get_use_timeline() < 2) {
		settings.set_use_timeline(umgebung_t::default_settings.get_use_timeline());
		program_log->message(load_who, "timeline: reset to %i", settings.get_use_timeline());
	}

	sint32 const w = settings.get_groesse_x();
	sint32 const h = settings.get_groesse_y();
	if (w <= 0 || h <= 0 || w > 32766 || h > 32766 || (sint64)w * h > (sint64)load_square_limit) {
		file->set_error(load_who, "map size %ix%i refused", w, h);
		return false;
	}
	// The month length is a shift of the tick counter: a damaged value would shift past its width.
	sint16 const month_bits = settings.get_bits_per_month();
	if (month_bits < settings_t::min_bits_per_month || month_bits > settings_t::max_bits_per_month) {
		file->set_error(load_who, "a month of 2^%i ticks refused", month_bits);
		return false;
	}
	apply_goods_price_factor();
	grundwasser = (sint8)settings.get_grundwasser();
	program_log->message(load_who, "grundwasser %i", grundwasser);
	// The climates of the heights come with the settings: a world loaded
	// before any was made here (a game given at the start) has none yet,
	// and would take every height for water.
	if (grund_besch_t::boden_texture) {
		grund_besch_t::calc_water_level(this, climate_by_height);
	}
	else {
		grund_besch_t::fill_climate_table(settings.get_climate_borders(), climate_by_height);
	}
	snowline = (sint16)(settings.get_winter_snowline() + grundwasser);
	program_log->message(load_who, "settings loaded (groesse %i,%i) timeline=%i beginner=%i", w, h,
		settings.get_use_timeline(), settings.get_beginner_mode());
	x_off = y_off = 0;
	init_felder();
	if (!zeiger) {
		zeiger = new zeiger_t(this, koord3d::invalid, nullptr);
	}
	hausbauer_t::neue_karte();
	program_log->message(load_who, "init felder ok");

	file->rdwr_i32(ticks);
	file->rdwr_i32(last_month);
	file->rdwr_i32(last_year);
	// Years are 16-bit everywhere else (settings, timelines, the locality table).
	sint64 const year = (sint64)last_year + (version < 86006 ? umgebung_t::default_settings.get_starting_year() : 0);
	if (year < INT16_MIN || year > INT16_MAX) {
		file->set_error(load_who, "the year %lld refused", (long long)year);
		return false;
	}
	last_year = (sint32)year;
	last_month = ((last_month % 12) + 12) % 12;
	current_month = last_month + 12 * last_year;
	season = (uint8)((last_month / 3 + 2) % 4);
	set_ticks_per_world_month_shift((uint32)settings.get_bits_per_month());
	next_month_ticks = next_month_boundary_after_load(ticks, ticks_per_world_month_shift);
	last_step_ticks = ticks;
	steps = 0;
	frames_since_step = 0;
	sync_steps = 0;
	step_mode = PAUSE_FLAG;
	program_log->message(load_who, "savegame loading at tick count %i", ticks);
	update_timeline_state();
	set_locality_factor_of(last_year);

	program_log->message(load_who, "init player");
	// Old games hold a record for each of slots 0 to 7: an empty slot gets
	// a computer player, the passenger player in slot 3.
	bool const old_slots = version < 101000;
	uint8 const slots = old_slots ? 8 : MAX_PLAYER_COUNT;
	for (uint8 i = 0; i < slots; i++) {
		uint8 type = settings.get_player_type(i);
		if (type == 0 && old_slots) {
			type = i == 3 ? 3 : 2;
			settings.set_player_type(i, type);
		}
		if (type == 0) {
			continue;
		}
		if (type == 2) {
			spieler[i] = new ai_goods_t(this, i);
			continue;
		}
		if (type == 3) {
			spieler[i] = new ai_passenger_t(this, i);
			continue;
		}
		if (type != 1) {
			file->set_error(load_who, "player %i of unknown type %i", i, type);
			return false;
		}
		spieler[i] = new spieler_t(this, i);
	}
	active_player_nr = 0;

	// A game's own rules stand in for the program's only while it runs.
	bool rules = umgebung_t::network_game;
	if (version >= 102003) {
		file->rdwr_bool(rules);
	}
	if (version >= 102003 && rules) {
		stadt_t::take_game_rules();
		stadt_t::rules().rdwr(file);
	}
	else {
		stadt_t::restore_own_rules();
	}
	if (version > 102003 && rules) {
		vehikelbauer_t::take_game_speedbonus();
		vehikelbauer_t::rdwr_speedbonus(file);
	}
	else {
		vehikelbauer_t::restore_own_speedbonus();
	}
	if (version >= 102003 && rules && file->is_error()) {
		return false;
	}

	program_log->message(load_who, "init %i cities", settings.get_anzahl_staedte());
	staedte.clear();
	sint32 const city_count = settings.get_anzahl_staedte();
	// A city record has at least its name, square and counters: a count the
	// map cannot hold is damage, not a world.
	if (city_count < 0 || city_count > (sint32)size.x * size.y) {
		file->set_error(load_who, "%i cities on a map of %ix%i", city_count, size.x, size.y);
		return false;
	}
	// Every city's list of destinations weighs each city by at most 1 + 256 x
	// (its inhabitants + 1), all in 32 bits: more inhabitants are damage.
	uint64 destination_weight = 0;
	for (sint32 i = 0; i < city_count && !file->is_error(); i++) {
		stadt_t* const s = new stadt_t(this, file);
		// As the month's reweighting does: a city of no inhabitants is never drawn.
		uint32 const weight = s->get_einwohner() > 0 ? (uint32)s->get_einwohner() : 0;
		destination_weight += 1 + ((uint64)weight + 1) * 256;
		if (destination_weight >= staedte.weight_limit) {
			file->set_error(load_who, "the inhabitants of %i cities exceed the cities' lists", i + 1);
		}
		staedte.append(s, file->is_error() ? 0 : weight);
	}
	if (file->is_error()) {
		return false;
	}

	program_log->message(load_who, "loading blocks");
	old_blockmanager::rdwr(this, file);

	program_log->message(load_who, "loading tiles");
	// The snow line and season after the file depend only on what was read
	// before the squares; the world keeps its present ones while they are read.
	sint16 const snowline_read = snowline;
	uint8 const season_read = season;
	recalc_snowline();
	sint16 const snowline_loaded = snowline;
	uint8 const season_loaded = season;
	snowline = snowline_read;
	season = season_read;
	// From these versions on the squares hold their trees' places and no
	// tree needs sorting: plain squares may finish in the reading's waits.
	square_finisher_t finisher(this, file, version > 111000, snowline_loaded, season_loaded);
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x && !file->is_error(); x++) {
			plan[x + y * size.x].rdwr(this, file, koord(x, y));
		}
		if (file->is_error() || file->is_eof()) {
			file->set_error(load_who, "Savegame file mangled (too short)!");
			return false;
		}
		finisher.row_read(y);
	}
	finisher.squares_read();

	if (version < 99005) {
		program_log->message(load_who, "loading grid for older versions");
		for (sint16 y = 0; y <= size.y; y++) {
			for (sint16 x = 0; x <= size.x; x++) {
				sint32 hgt = 0;
				file->rdwr_i32(hgt);
				corner_heights[x + y * (size.x + 1)] = (sint8)(hgt / 16);
			}
		}
	}
	else if (version < 102002) {
		program_log->message(load_who, "loading grid for older versions");
		size_t const corners = (size_t)(size.x + 1) * (size_t)(size.y + 1);
		for (size_t i = 0; i < corners; i++) {
			file->rdwr_i8(corner_heights[i]);
		}
	}
	else {
		program_log->message(load_who, "calculating grid corners");
		// The grounds gave their north-west corners; those beyond the last
		// row and column are the edge squares' own, water at the water level.
		auto edge_corner = [this](sint16 x, sint16 y, uint8 corner) {
			grund_t const* const gr = plan[x + y * size.x].get_kartenboden();
			return gr && !gr->ist_wasser() ? gr->get_hoehe(corner) : grundwasser;
		};
		sint16 const last_x = (sint16)(size.x - 1), last_y = (sint16)(size.y - 1);
		for (sint16 x = 0; x < size.x; x++) {
			set_grid_hgt(koord(x, size.y), edge_corner(x, last_y, 1));
		}
		for (sint16 y = 0; y < size.y; y++) {
			set_grid_hgt(koord(size.x, y), edge_corner(last_x, y, 4));
		}
		set_grid_hgt(koord(size.x, size.y), edge_corner(last_x, last_y, 2));
	}
	if (version < 88009) {
		program_log->message(load_who, "loading slopes from older version");
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = 0; x < size.x; x++) {
				sint8 slope = 0;
				file->rdwr_i8(slope);
				if (grund_t* const gr = plan[x + y * size.x].get_kartenboden()) {
					gr->set_grund_hang(slope);
				}
			}
		}
	}
	if (version < 88001) {
		// Foundations of these games stood at their lowest corner.
		file->set_error(load_who, "foundations of savegames before 0.88.1 cannot be raised yet");
		return false;
	}
	program_log->message(load_who, "init relief");

	sint32 fabs = 0;
	file->rdwr_i32(fabs);
	program_log->message(load_who, "prepare for %i factories", fabs);
	if (!read_factories(file, fabs)) {
		return false;
	}
	reopen_factory_squares(finisher);
	if (version > 82003 && version <= 88002) {
		// These savegames kept every line in one block, read as player 0's.
		program_log->message(load_who, "load linemanagement");
		if (!spieler[0]) {
			file->set_error(load_who, "lines without player 0");
			return false;
		}
		spieler[0]->get_line_management().rdwr(this, file, spieler[0]);
		if (file->is_error()) {
			return false;
		}
	}

	program_log->message(load_who, "load stops");
	if (version >= 99008 && !read_stops(file)) {
		return false;
	}
	program_log->message(load_who, "load convois");
	if (!read_convoys(file)) {
		return false;
	}
	reopen_vehicle_squares(finisher);

	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		if (!spieler[i]) {
			settings.set_player_active(i, false);
			continue;
		}
		spieler[i]->rdwr(file);
		settings.set_player_active(i, spieler[i]->is_active());
	}
	program_log->message(load_who, "players loaded");
	if (file->is_error()) {
		return false;
	}

	if (version > 102004) {
		message->rdwr(file);
	}
	else if (!umgebung_t::network_game) {
		message->clear_all();
	}
	program_log->message(load_who, "messages loaded");
	old_blockmanager::laden_abschliessen(this);
	program_log->message(load_who, "blocks loaded");

	sint32 view_x = 0;
	sint32 view_y = 0;
	file->rdwr_i32(view_x);
	file->rdwr_i32(view_y);
	program_log->message(load_who, "Setting view to %d,%d", view_x, view_y);
	// The saved pair is the view's own position, already shifted for the
	// height it looked at: shifting it again would move the view on every
	// save and load.
	set_world_position(koord((sint16)view_x, (sint16)view_y), 0, 0);

	recalc_snowline();
	if (snowline != snowline_loaded || season != season_loaded) {
		finisher.forget_early();
	}
	program_log->message(load_who, "%d ways loaded", (int)weg_t::get_alle_wege().get_count());
	if (file->is_error()) {
		return false;
	}
	finisher.finish_rest(version <= 111000);
	program_log->message(load_who, "laden_abschliesen for tiles finished");

	{
		weighted_vector_tpl<stadt_t*> finished(staedte.get_count() + 1);
		for (stadt_t* const s : staedte) {
			s->laden_abschliessen();
			s->rebuild_target_cities();
			// A city shrunk below its buildings counts fewer than no
			// inhabitants; like the month's reweighting it weighs nothing.
			finished.append(s, s->get_einwohner() > 0 ? (uint32)s->get_einwohner() : 0u);
			INT_CHECK("kolworld_load");
		}
		swap(staedte, finished);
		program_log->message(load_who, "cities initialized");
	}

	program_log->message(load_who, "clean up factories");
	for (fabrik_t* const fab : fab_list) {
		fab->laden_abschliessen();
	}
	program_log->message(load_who, "%d factories loaded", (int)fab_list.get_count());
	if (version <= 99013) {
		// These games kept no target cities: every city links the factories
		// near it, as many cities to a factory as there are.
		sint32 const min_towns = settings.get_factory_worker_minimum_towns();
		sint32 const max_towns = settings.get_factory_worker_maximum_towns();
		settings.set_factory_worker_minimum_towns(0);
		settings.set_factory_worker_maximum_towns((sint32)staedte.get_count() + 1);
		for (stadt_t* const s : staedte) {
			s->verbinde_fabriken();
		}
		settings.set_factory_worker_minimum_towns(min_towns);
		settings.set_factory_worker_maximum_towns(max_towns);
	}
	fabrikbauer_t::neue_karte(this);

	finish_loaded_stops();
	finish_loaded_convoys();
	// Packets of older games name their stops by square, and one naming a
	// square without a stop made one there: it goes as the others did.
	remove_stops_without_owner_or_tiles();

	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		if (spieler[i]) {
			spieler[i]->laden_abschliessen();
		}
	}

	// Every stop's connections before the game goes on; the goods are
	// routed again by the following slow steps.
	uint32 const rebuild_start = dr_time();
	haltestelle_t::reset_reconnect_counter();
	do {
		haltestelle_t::step_all_halts();
	} while (haltestelle_t::get_rerouting_status() == 1);
	program_log->message("rebuild_destinations()", "for all haltstellen_t took %ld ms", (long)(dr_time() - rebuild_start));

	if (version >= 99018) {
		for (int y = 0; y < MAX_WORLD_HISTORY_YEARS; y++) {
			for (int c = 0; c < MAX_WORLD_COST; c++) {
				file->rdwr_i64(finance_history_year[y][c]);
			}
		}
		for (int m = 0; m < MAX_WORLD_HISTORY_MONTHS; m++) {
			for (int c = 0; c < MAX_WORLD_COST; c++) {
				file->rdwr_i64(finance_history_month[m][c]);
			}
		}
		citizens_last_month = finance_history_month[1][WORLD_CITICENS];

		scenario->rdwr(file);
		if (file->is_error()) {
			return false;
		}
	}
	else {
		// Such a savegame has no world statistics: the cities and players,
		// read already, give the past rows.
		memset(finance_history_year, 0, sizeof(finance_history_year));
		memset(finance_history_month, 0, sizeof(finance_history_month));
		rebuild_world_statistics();
	}

	if (!umgebung_t::network_game) {
		for (uint8 i = 0; i < MAX_PLAYER_COUNT - 1; i++) {
			if (spieler[i]) {
				spieler[i]->check_unlock(player_password_hash[i]);
			}
		}
	}
	if (network_server_port != 0) {
		nwc_auth_player_t::init_player_lock_server(this);
	}
	// The active player and the windows only while a network game reloads
	// the game it has just saved; otherwise the rest stays unread.
	if (version >= 102004 && umgebung_t::reload_for_sync) {
		uint8 nr = 0;
		file->rdwr_i8(nr);
		if (nr >= MAX_PLAYER_COUNT || !spieler[nr]) {
			file->set_error(load_who, "active player %u holds no player", nr);
			return false;
		}
		active_player_nr = nr;
		rdwr_all_win(file);
	}
	return !file->is_error();
}


bool karte_t::read_factories(loadsave_t* file, sint32 count)
{
	if (count < 0) {
		file->set_error(load_who, "%i factories", count);
		return false;
	}
	for (sint32 i = 0; i < count && !file->is_error(); i++) {
		fabrik_t* const fab = new fabrik_t(this, file);
		if (file->is_error()) {
			delete fab;
			break;
		}
		if (!fab->get_besch()) {
			program_log->error(load_who, "Unknown fabrik skipped!");
			delete fab;
			continue;
		}
		fab_list.append(fab);
	}
	used_goods_cache.clear();
	return !file->is_error();
}


void karte_t::reopen_factory_squares(square_finisher_t& finisher) const
{
	// A factory stands again on its squares when it is read, and its fields
	// on theirs; the grounds just beyond its last row and column take
	// their images anew.
	for (fabrik_t const* const fab : fab_list) {
		koord const origin = fab->get_origin().get_2d();
		koord const area = fab->get_besch()->get_haus()->get_groesse(fab->get_rotate());
		finisher.reopen_area(origin - koord(1, 1), origin + area);
		for (fabrik_t::field_data_t const& f : fab->get_fields()) {
			finisher.reopen(f.location);
		}
	}
}


void karte_t::reopen_vehicle_squares(square_finisher_t& finisher) const
{
	for (convoihandle_t const& cnv : convoy_list) {
		if (!cnv.is_bound()) {
			continue;
		}
		for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
			if (vehikel_t const* const v = cnv->get_vehikel((uint16)i)) {
				finisher.reopen(v->get_pos().get_2d());
			}
		}
	}
}


bool karte_t::read_stops(loadsave_t* file)
{
	sint32 halts = 0;
	file->rdwr_i32(halts);
	program_log->message(load_who, "%d halts loaded", halts);
	// Every stop holds a handle of its own.
	if (halts < 0 || halts >= (sint32)halthandle_t::max_size) {
		file->set_error(load_who, "%i stops", halts);
		return false;
	}
	for (sint32 i = 0; i < halts && !file->is_error(); i++) {
		halthandle_t const h = haltestelle_t::create_halt_from_save(this, file);
		if (!h->has_tiles()) {
			koord const p = h->get_init_pos();
			program_log->warning(load_who, "could not restore stop near %i,%i", p.x, p.y);
		}
	}
	return !file->is_error();
}


bool karte_t::read_convoys(loadsave_t* file)
{
	uint32 const version = file->get_version();
	uint16 convoys = 0;
	if (version >= 101000) {
		file->rdwr_i16(convoys);
	}
	for (uint32 i = 0; !file->is_error(); i++) {
		if (version >= 101000) {
			if (i >= convoys) {
				break;
			}
		}
		else {
			char id[80];
			file->rd_obj_id(id, 79);
			if (strcmp(id, "Ende Convois") == 0) {
				break;
			}
			if (strcmp(id, "Convoi") != 0) {
				file->set_error(load_who, "'%s' where a convoy should begin", id);
				break;
			}
		}
		convoi_t* const cnv = new convoi_t(this, file);
		register_convoi(cnv->self);
		if (file->is_error()) {
			break;
		}
		if (!cnv->in_depot()) {
			add_sync_steppable(cnv);
			continue;
		}
		grund_t const* const gr = lookup(cnv->get_pos());
		depot_t* const dep = gr ? dynamic_cast<depot_t*>(gr->get_depot()) : nullptr;
		if (dep) {
			// Its arrival was done before the save: it stands as saved.
			cnv->enter_depot(dep, false);
		}
		else {
			program_log->error(load_who, "no depot for convoi, blocks may now be wrongly reserved!");
			cnv->destroy();
		}
	}
	program_log->message(load_who, "%d convois/trains loaded", (int)convoy_list.get_count());
	return !file->is_error();
}


void karte_t::finish_loaded_stops()
{
	// Copied: the packets of older games may create stops as they finish.
	vector_tpl<halthandle_t> all;
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		all.append(h);
	}
	for (halthandle_t const& h : all) {
		if (h->get_besitzer() && h->has_tiles()) {
			h->laden_abschliessen();
		}
	}
	remove_stops_without_owner_or_tiles();
}


void karte_t::remove_stops_without_owner_or_tiles()
{
	// Copied: destroying a stop changes the list.
	vector_tpl<halthandle_t> all;
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		all.append(h);
	}
	for (halthandle_t const& h : all) {
		if (!h->get_besitzer() || !h->has_tiles()) {
			haltestelle_t::destroy_halt(h);
		}
	}
}


void karte_t::finish_loaded_convoys()
{
	for (uint32 i = 0; i < convoy_list.get_count();) {
		convoihandle_t const cnv = convoy_list[i];
		if (cnv.is_bound()) {
			cnv->laden_abschliessen();
		}
		// A convoy that dismantled itself left the list: the next one stands at i now.
		if (i < convoy_list.get_count() && convoy_list[i] == cnv) {
			i++;
		}
	}
}


bool karte_t::laden(char const* filename)
{
	bool const sound_was_on = sound_enabled;
	sound_enabled = false;
	clear_missing_objects();
	load_failure = nullptr;
	program_log->message("karte_t::laden", "loading game from '%s'", filename);

	bool result = false;
	char const* const stored = settings.get_filename();
	koord const keep_view = stored && *stored && strncmp(filename, stored, strlen(stored)) == 0
		? world_position : koord::invalid;
	char network_file[64];
	bool read_hashes = false;
	bool const joining = strncmp(filename, "net:", 4) == 0;
	if (joining) {
		if (umgebung_t::network_game) {
			network_shutdown();
		}
		if (char const* const error = network_connect(filename + 4, this)) {
			program_log->error("karte_t::laden", "cannot join the game at '%s': %s", filename + 4, error);
			load_failure = error;
			news_sink_t::show_plain(error);
			step_mode = NORMAL;
			sound_enabled = sound_was_on;
			return false;
		}
		umgebung_t::network_game = true;
		snprintf(network_file, sizeof(network_file), "client%u-network.sve", (unsigned)network_own_client_id());
		filename = network_file;
	}
	else if (umgebung_t::network_game) {
		if (!network_is_server()) {
			snprintf(network_file, sizeof(network_file), "client%u-network.sve", (unsigned)network_own_client_id());
			if (strcmp(filename, network_file) != 0) {
				program_log->warning("karte_t::laden", "finished network mode");
				network_disconnect();
				loop_end_requested = false;  // leaving asked the loop to end; this load goes on
			}
		}
		else {
			snprintf(network_file, sizeof(network_file), "server%d-network.sve", network_server_port);
			if (strcmp(filename, network_file) == 0) {
				read_hashes = true;
			}
			else {
				program_log->warning("karte_t::laden", "disconnecting all clients");
				network_drop_clients();
			}
		}
	}

	uint32 const own_version = loadsave_t::int_version(KOL_VERSION_TEXT, nullptr, nullptr);
	loadsave_t file;
	bool const opened = file.rd_open(filename);
	uint32 const version = file.get_version();
	if (!opened || version == 0xFFFFFFFFu || version > own_version || version <= 84005) {
		char const* const text = (opened || version == 0xFFFFFFFFu || version > own_version)
			? "WRONGSAVE" : "Kann Spielstand\nnicht laden.\n";
		program_log->warning("karte_t::laden", "%s", text);
		program_log->error("karte_t::laden", "cannot load '%s': %s", filename, refusal_reason(filename, opened, version, own_version));
		load_failure = text;
		news_sink_t::show_plain(text);
	}
	else {
		program_log->message("karte_t::laden", "Savegame version is %d", version);
		// The bytes inflate ahead while the world before is torn down.
		file.set_buffered(true);
		bool const loaded = laden(&file);
		if (!loaded) {
			char const* const why = file.get_error_text();
			program_log->error("karte_t::laden", "cannot load '%s': its contents are damaged%s%s", filename, why ? ": " : "",
			                   why ? why : "");
			load_failure = "Kann Spielstand\nnicht laden.\n";
			news_sink_t::show_plain(load_failure.c_str());
		}
		else {
			enter_step_mode_after_loading(read_hashes, keep_view);
			if (!scenario->rdwr_ok()) {
				char const* const error = scenario->get_script_error();
				news_sink_t::show_plain(error ? error : "Loading scenario failed.");
				// Reloading for a joining client, the server keeps the rules in
				// force: every client has them from the game sent, and judges
				// each tool command by them as the server must.
				if (!umgebung_t::reload_for_sync) {
					set_scenario(new scenario_t(this));
				}
			}
			else if (!umgebung_t::reload_for_sync) {
				if (!get_missing_objects().empty()) {
					show_missing_paks();
				}
				news_sink_t::show_timed("Spielstand wurde\ngeladen!\n");
			}
		}
		if (!loaded) {
			step_mode = NORMAL;  // a refused stream leaves an empty world that runs as normal
		}
		result = loaded;
		file.close();
		set_dirty();
		reset_timer();
		update_timeline_state();
		refresh_toolbars(this);
		select_query_tool();
	}
	if (joining && !result) {
		// The server counts us as playing a game we do not have.
		program_log->warning("karte_t::laden", "the game of the server cannot be loaded: leaving network play");
		network_shutdown();
	}
	sound_enabled = sound_was_on;
	settings.set_filename(filename);
	return result;
}


void karte_t::enter_step_mode_after_loading(bool read_hashes, koord keep_view)
{
	if (umgebung_t::network_game && !umgebung_t::reload_for_sync) {
		// Commands meant for the world before this one. A reload for a
		// synchronisation keeps them: they are for the steps after it, in
		// every copy alike.
		drop_queued_commands();
	}
	if (network_is_server()) {
		step_mode = FIX_RATIO;
		settings.set_allow_player_change(true);
		// A game the server loads afresh is named in its language from now on,
		// with that language's lists. A reload for a synchronisation keeps the
		// game's: every client reloads its own copy with the names it has.
		int const lang = translator::get_language();
		if (!umgebung_t::reload_for_sync && lang >= 0 && translator::get_lang_infos()[lang].iso_base) {
			settings.set_name_language_iso(translator::get_lang_infos()[lang].iso_base);
			translator::init_city_names(settings.get_names_language());
		}
		if (read_hashes) {
			char name[64];
			snprintf(name, sizeof(name), "server%d-pwdhash.sve", network_server_port);
			loadsave_t hashes;
			if (hashes.rd_open(name)) {
				rdwr_password_hashes(&hashes);
				nwc_auth_player_t::init_player_lock_server(this);
				hashes.close();
			}
		}
	}
	else if (umgebung_t::network_game) {
		step_mode = FIX_RATIO | PAUSE_FLAG;
		change_active_player(last_active_player_nr, true);
		if (is_within_limits(keep_view)) {
			set_world_position(keep_view, 0, 0);
		}
	}
	else {
		step_mode = NORMAL;
	}
}


void karte_t::show_missing_paks() const
{
	// The help window joins the windows; the text is built as it will show it.
	cbuffer_t severe;
	cbuffer_t visual;
	for (auto const& entry : missing_objects) {
		cbuffer_t& group = entry.value < MISSING_BRIDGE ? severe : visual;
		group.append(translator::translate(entry.key.c_str()));
		group.append("<br>\n");
	}
	cbuffer_t text;
	text.append("<title>");
	text.append(translator::translate("Missing pakfiles"));
	text.append("</title>\n");
	struct group_t { char const* heading; cbuffer_t const* names; };
	for (group_t const& g : { group_t{ "Pak which may cause severe errors:", &severe },
	                          group_t{ "Pak which may cause visual errors:", &visual } }) {
		if (g.names->len() == 0) {
			continue;
		}
		text.append("<h1>");
		text.append(translator::translate(g.heading));
		text.append("</h1><br>\n<br>\n");
		text.append(g.names->get_str());
		text.append("<br>\n");
	}
	if (severe.len() > 0) {
		program_log->warning("karte_t::laden", "The following paks are missing and may cause errors\n%s", severe.get_str());
	}
	missing_paks_text = text.get_str();
}
