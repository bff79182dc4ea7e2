// Creating, enlarging and emptying the world.
#include "kolworld.h"
#include "dataobj/scenario.h"
#include "bauer/fabrikbauer.h"
#include "kolcity.h"
#include "bauer/vehikelbauer.h"

#include <cstring>

#include "besch/groundobj_besch.h"
#include "besch/grund_besch.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "besch/weg_besch.h"
#include "besch/haus_besch.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "dings/zeiger.h"
#include "dataobj/network.h"
#include "dataobj/umgebung.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolintr.h"
#include "kolmesg.h"
#include "koltools.h"
#include "dataobj/translator.h"
#include "loadingscreen.h"
#include "player/spieler.h"
#include "vehicle/movingobj.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "gui/reliefkarte.h"
#include "vehicle/vehikel_basis.h"

namespace {

char const* const destroy_who = "karte_t::destroy()";

} // namespace


void karte_t::reset_creation_tables()
{
	average_speed[0] = 60;
	average_speed[1] = 80;
	average_speed[2] = 40;
	average_speed[3] = 350;
	for (speed_record_t& r : speed_records) {
		// The whole record: its holder and owner belonged to the world before.
		r = speed_record_t();
	}
	for (uint32 i = 0; i < 32; i++) {
		frame_time_ring[i] = 2147483647u;
		step_time_ring[i] = 4294967295u;
	}
	frame_ring_pos = 0;
	season_passes_pending = 0;
	season_change_pos = 0;
	memset(finance_history_month, 0, sizeof(finance_history_month));
	memset(finance_history_year, 0, sizeof(finance_history_year));
	citizens_last_month = 0;
	// Ids start afresh, so that every copy of a network game that loads the
	// same file hands out the same next ids, whatever it ran before.
	convoihandle_t::init(1024);
	linehandle_t::init(1024);
	halthandle_t::init(1024);
	// Overtaking vehicles keep to the side this world drives on.
	vehikel_basis_t::set_overtaking_offsets(settings.is_drive_left());
}


void karte_t::init(settings_t* s, sint8 const* heights)
{
	clear_random_mode(7);
	mute_sound(true);
	leave_network_game();
	step_mode = PAUSE_FLAG;
	interrupt_disable();
	if (plan) {
		destroy();
	}
	forget_power_nets();
	reset_selected_tools();
	// A new world starts without a scenario, and with this program's own
	// growth rules and speed bonus, not those of a game played before.
	set_scenario(new scenario_t(this));
	stadt_t::restore_own_rules();
	vehikelbauer_t::restore_own_speedbonus();
	set_world_position(koord(0, 0), 0, 0);

	settings = *s;
	settings.set_use_timeline(settings.get_use_timeline() & 1);

	x_off = y_off = 0;
	ticks = 0;
	last_step_ticks = 0;
	schedule_counter = 0;
	last_month = 0;
	last_year = settings.get_starting_year();
	set_locality_factor_of(last_year);
	current_month = last_month + 12 * last_year;
	set_ticks_per_world_month_shift((uint32)settings.get_bits_per_month());
	next_month_ticks = ticks_per_world_month;
	season = (uint8)((last_month / 3 + 2) % 4);
	drag_permitted = false;  // a drag of the old world must not go on in the new one
	steps = 0;
	frames_since_step = 0;
	sync_steps = 0;
	map_counter = 0;
	update_timeline_state();

	grundwasser = (sint8)s->get_grundwasser();
	if (grund_besch_t::boden_texture) {
		grund_besch_t::calc_water_level(this, climate_by_height);
	}
	else {
		grund_besch_t::fill_climate_table(settings.get_climate_borders(), climate_by_height);
	}
	snowline = (sint16)(s->get_winter_snowline() + grundwasser);
	apply_goods_price_factor();
	if (settings.get_beginner_mode()) {
		settings.set_just_in_time(false);  // a beginner's factories send to consumers that have room, needed or not
	}
	for (speed_record_t& r : speed_records) {
		r.speed = 0;
	}
	recalc_snowline();

	staedte.clear();
	program_log->message("karte_t::init()", "hausbauer_t::neue_karte()");
	hausbauer_t::neue_karte();

	// The squares and heights come with the land below; players 0 and 1 and
	// the tables start here.
	destroy_map();
	program_log->message("karte_t::init()", "init_felder");
	for (uint8 nr = 0; nr < 2; nr++) {
		if (!spieler[nr]) {
			spieler[nr] = new spieler_t(this, nr);
		}
	}
	active_player_nr = 0;
	reset_creation_tables();
	nosave = nosave_warning = false;

	// A new world follows only its settings: the map number that gives the
	// land gives its towns, roads and trees too, whatever ran before.
	set_random_seed((uint32)settings.get_karte_nummer(), 0xFFFFFFFFu);
	enlarge_map(&settings, heights);

	program_log->message("karte_t::init()", "distributing trees");
	if (!settings.get_no_trees()) {
		verteile_baeume(this, 3);
	}
	program_log->message("karte_t::init()", "built timeline");
	nosave = nosave_warning = false;

	populate_factories();
	settings.factory_count = (sint32)fab_list.get_count();
	finance_history_month[0][WORLD_FACTORIES] = finance_history_year[0][WORLD_FACTORIES] = fab_list.get_count();

	if (!zeiger) {
		zeiger = new zeiger_t(this, koord3d::invalid, nullptr);
	}
	select_query_tool();
	update_timeline_state();
	// The players start as the settings say; a save keeps both, so a new
	// world and the copy loaded from its first save agree.
	for (uint8 nr = 0; nr < MAX_PLAYER_COUNT; nr++) {
		if (spieler[nr]) {
			spieler[nr]->set_active(settings.get_player_active(nr));
		}
	}
	active_player_nr = 0;
	set_dirty();
	step_mode = PAUSE_FLAG;
	kolloops = 60;
	reset_timer();
	mute_sound(false);
}


// The new world is no game the peers share: their commands and checks
// would meet a world they never saw.
void karte_t::leave_network_game()
{
	if (!umgebung_t::network_game) {
		return;
	}
	if (network_is_server()) {
		program_log->warning("karte_t::init()", "disconnecting all clients");
		network_drop_clients();
		return;
	}
	program_log->warning("karte_t::init()", "finished network mode");
	network_shutdown();
}


void karte_t::populate_factories()
{
	program_log->message("karte_t::init()", "Creating factories ...");
	uint32 const cities = settings.get_anzahl_staedte() > 0 ? (uint32)settings.get_anzahl_staedte() : 0;
	uint32 const wanted = settings.get_factory_count() > 0 ? (uint32)settings.get_factory_count() : 0;
	loadingscreen_t ls(translator::translate("distributing factories"), 4 * cities + wanted + 16, true, true);
	int failures = 0;
	while ((sint32)fab_list.get_count() < settings.get_factory_count() && failures < 4) {
		failures = fabrikbauer_t::increase_industry_density(this, false) > 0 ? 0 : failures + 1;
		uint32 const built = fab_list.get_count();
		ls.set_progress(4 * cities + (built < wanted ? built : wanted) + 16);
	}
	settings.set_factory_count((sint32)fab_list.get_count());
	fabrikbauer_t::distribute_attractions(this, settings.get_tourist_attractions());
}


// The smoothing of the new land lifts old corners as far as its steps
// reach, while the old grounds stay where they are. A corner that no new
// square shares goes back to the height its grounds have.
static void keep_old_corners(karte_t* welt, sint8 const* old, sint16 w, sint16 h)
{
	auto is_new = [=](sint16 x, sint16 y) { return welt->is_within_limits(x, y) && (x >= w || y >= h); };
	for (sint16 y = 0; y <= h; y++) {
		for (sint16 x = 0; x <= w; x++) {
			sint16 const xw = (sint16)(x - 1), yn = (sint16)(y - 1);
			if (!is_new(xw, yn) && !is_new(x, yn) && !is_new(xw, y) && !is_new(x, y)) {
				welt->set_grid_hgt(koord(x, y), old[x + y * (w + 1)]);
			}
		}
	}
}


void karte_t::enlarge_map(settings_t const* s, sint8 const* heights)
{
	sint16 const W = (sint16)s->get_groesse_x();
	sint16 const H = (sint16)s->get_groesse_y();
	sint16 const w = plan ? size.x : 0;
	sint16 const h = plan ? size.y : 0;
	if (W < w || H < h || W < 1 || H < 1 || W > max_map_side || H > max_map_side) {
		program_log->error("karte_t::enlarge_map()", "new size %ix%i refused (now %ix%i)", W, H, w, h);
		return;
	}
	if (h > 0 && h != H) {
		grund_t::enlarge_map(H);
	}
	planquadrat_t* const new_plan = take_square_table((size_t)W * (size_t)H);
	size_t const corners = (size_t)(W + 1) * (size_t)(H + 1);
	sint8* const new_heights = new sint8[corners];
	memset(new_heights, grundwasser, corners);

	settings.set_groesse(W, H);
	koord const old_size = size;
	size = koord(W, H);
	size_max = W > H ? W : H;
	max_square = koord((sint16)(W - 1), (sint16)(H - 1));
	interrupt_disable();
	if (w) {
		mute_sound(true);
	}
	if (plan) {
		// The squares move to the new table, where the size is new already.
		planquadrat_t::forget_all_plain(plan, (size_t)old_size.x * (size_t)old_size.y, plain_marks);
		for (sint16 y = 0; y < h; y++) {
			for (sint16 x = 0; x < w; x++) {
				swap(new_plan[x + y * W], plan[x + y * old_size.x]);
			}
		}
		for (sint16 y = 0; y <= h; y++) {
			for (sint16 x = 0; x <= w; x++) {
				new_heights[x + y * (W + 1)] = corner_heights[x + y * (old_size.x + 1)];
			}
		}
	}
	// The progress: 16 steps of heights, then the cities (and for a new world the factories).
	uint32 const to_found = s->get_anzahl_staedte() > 0 ? (uint32)s->get_anzahl_staedte() : 0;
	uint32 const factories = settings.get_factory_count() > 0 ? (uint32)settings.get_factory_count() : 0;
	uint32 const steps = w ? 2 * (2 * staedte.get_count() + to_found) + 16 : 4 * to_found + factories + 16;
	loadingscreen_t ls(translator::translate(w ? "enlarge map" : "Init map ..."), steps, true, true);

	delete[] plan;
	delete[] corner_heights;
	plan = new_plan;
	corner_heights = new_heights;

	set_random_seed(0xFFFFFFFFu, (uint32)s->get_karte_nummer());
	clear_random_mode(0xFFFF);
	set_random_mode(16);

	if (heights && w == 0) {
		for (sint16 y = 0; y <= H; y++) {
			sint16 const sy = y < H ? y : (sint16)(H - 1);
			for (sint16 x = 0; x <= W; x++) {
				sint16 const sx = x < W ? x : (sint16)(W - 1);
				corner_heights[x + y * (W + 1)] = (sint8)(heights[sx + sy * W] + 1);
			}
		}
		ls.set_progress(16);
	}
	else {
		bool const cached = s->get_rotation() == 0 && s->get_origin_x() == 0 && s->get_origin_y() == 0;
		if (cached) {
			init_noise_table(W, H);
		}
		for (sint16 x = 0; x <= W; x++) {
			for (sint16 y = (sint16)(x <= w ? h + 1 : 0); y <= H; y++) {
				corner_heights[x + y * (W + 1)] = (sint8)perlin_height(settings, koord(x, y), koord(w, h));
			}
			ls.set_progress((uint32)(16 * x / W));
		}
		if (cached) {
			free_noise_table();
		}
	}

	// The old land's corners before the new land is smoothed against them.
	vector_tpl<sint8> old_corners;
	for (sint16 y = 0; y <= h && w > 0; y++) {
		for (sint16 x = 0; x <= w; x++) {
			old_corners.append(corner_heights[x + y * (W + 1)]);
		}
	}
	if (w > 0 && h > 0) {
		meet_old_edge(w, h);
	}

	for (sint16 x = 0; x < W; x++) {
		for (sint16 y = (sint16)(x < w ? h : 0); y < H; y++) {
			koord const k(x, y);
			access(x, y)->kartenboden_setzen(new boden_t(this, koord3d(k, lowest_corner_hgt(k)), 0));
		}
	}
	finish_new_terrain(w, h);
	if (w > 0 && h > 0) {
		keep_old_corners(this, old_corners.begin(), w, h);
	}

	// The noise is read turned back (see perlin_height): at a quarter turn
	// the map's x runs along the noise's y, so the new columns move its y.
	switch (settings.get_rotation()) {
		case 1: settings.set_origin_y((sint16)(settings.get_origin_y() - (W - w))); break;
		case 2:
			settings.set_origin_x((sint16)(settings.get_origin_x() - (W - w)));
			settings.set_origin_y((sint16)(settings.get_origin_y() - (H - h)));
			break;
		case 3: settings.set_origin_x((sint16)(settings.get_origin_x() - (H - h))); break;
		default: break;
	}
	marker.init(W, H);
	if (w > 0) {
		for (stadt_t* const city : staedte) {
			city->map_enlarged(koord(w, h));
		}
	}

	distribute_groundobjs_cities(s->get_anzahl_staedte(), s->get_mittlere_einwohnerzahl(), w, h);
	fabrikbauer_t::neue_karte(this);
	increment_schedule_counter();
	extend_catchment(w, h);
	clear_random_mode(16);
	reliefkarte_t::get_karte()->set_welt(this);
	if (w) {
		mute_sound(false);
		set_dirty();
		reset_timer();
	}
}


void karte_t::meet_old_edge(sint16 w, sint16 h)
{
	auto corner_at = [this](sint16 x, sint16 y, uint8 corner) {
		return lookup_kartenboden(koord(x, y))->get_hoehe(corner);
	};
	for (int pass = 0; pass < 2; pass++) {
		for (sint16 x = 0; x < w; x++) {
			sint8 const e = corner_at(x, (sint16)(h - 1), 1);
			pass == 0 ? raise_corner_to(x, (sint16)(h + 1), e) : lower_corner_to(x, (sint16)(h + 1), e);
		}
		for (sint16 y = 0; y < h; y++) {
			sint8 const e = corner_at((sint16)(w - 1), y, 4);
			pass == 0 ? raise_corner_to((sint16)(w + 1), y, e) : lower_corner_to((sint16)(w + 1), y, e);
		}
	}
	sint8 const e = corner_at((sint16)(w - 1), (sint16)(h - 1), 2);
	raise_corner_to((sint16)(w + 1), (sint16)(h + 1), e);
	lower_corner_to((sint16)(w + 1), (sint16)(h + 1), e);
}


void karte_t::extend_catchment(sint16 w, sint16 h)
{
	sint16 const r = (sint16)settings.get_station_coverage();
	auto spread = [this](sint16 x0, sint16 x1, sint16 y0, sint16 y1, halthandle_t halt) {
		for (sint16 y = y0 < 0 ? 0 : y0; y <= y1 && y < size.y; y++) {
			for (sint16 x = x0 < 0 ? 0 : x0; x <= x1 && x < size.x; x++) {
				access(x, y)->add_to_haltlist(halt);
			}
		}
	};
	if (h < size.y) {
		for (sint16 y = (sint16)(h - r > 0 ? h - r : 0); y < h; y++) {
			for (sint16 x = 0; x < w; x++) {
				halthandle_t const halt = access(x, y)->get_halt();
				if (halt.is_bound()) {
					spread((sint16)(x - r), (sint16)(x + r), y, (sint16)(y + r), halt);
				}
			}
		}
	}
	if (w < size.x) {
		for (sint16 y = 0; y < h; y++) {
			for (sint16 x = (sint16)(w - r > 0 ? w - r : 0); x < w; x++) {
				halthandle_t const halt = access(x, y)->get_halt();
				if (halt.is_bound()) {
					spread(x, (sint16)(x + r), (sint16)(y - r), (sint16)(y + r), halt);
				}
			}
		}
	}
}


void karte_t::finish_new_terrain(sint16 w, sint16 h)
{
	sint16 const W = size.x, H = size.y;
	size_t const corners = (size_t)(W + 1) * (size_t)(H + 1);
	sint8* const copy = new sint8[corners];
	memcpy(copy, corner_heights, corners);
	for (sint16 y = 0; y <= H; y++) {
		for (sint16 x = (sint16)(y < h ? w : 0); x <= W; x++) {
			raise_corner_to(x, y, (sint8)(copy[x + y * (W + 1)] + 1));
		}
	}
	delete[] copy;
	for (sint16 y = 0; y <= H; y++) {
		for (sint16 x = (sint16)(y < h ? w : 0); x <= W; x++) {
			corner_heights[x + y * (W + 1)]--;
		}
	}
	for (sint16 y = 0; y < H; y++) {
		for (sint16 x = (sint16)(y < h ? w : 0); x < W; x++) {
			koord const k(x, y);
			planquadrat_t* const pl = access(x, y);
			grund_t* gr = pl->get_kartenboden();
			uint8 const slope = calc_grid_slope(k);
			sint8 const height = lowest_corner_hgt(k);
			gr->set_pos(koord3d(k, height));
			bool replaced = false;
			sint8 const top = highest_corner_hgt(k);
			if (!gr->ist_wasser() && top <= grundwasser) {
				pl->kartenboden_setzen(new wasser_t(this, koord3d(k, height)));
				replaced = true;
			}
			else if (gr->ist_wasser() && top > grundwasser) {
				pl->kartenboden_setzen(new boden_t(this, koord3d(k, height), (sint8)slope));
				replaced = true;
			}
			else {
				gr->set_grund_hang((sint8)slope);
			}
			pl->get_kartenboden()->calc_bild();
			if (replaced) {
				if (grund_t* const west = lookup_kartenboden(koord((sint16)(x - 1), y))) {
					west->calc_bild();
				}
				if (grund_t* const north = lookup_kartenboden(koord(x, (sint16)(y - 1)))) {
					north->calc_bild();
				}
			}
		}
	}
}


void karte_t::destroy_convoys()
{
	// From the last: each leaves the list as it goes; one that does not is skipped.
	for (uint32 i = convoy_list.get_count(); i-- > 0;) {
		if (i < convoy_list.get_count() && convoy_list[i].is_bound()) {
			convoy_list[i]->destroy();
		}
	}
	convoy_list.clear();
}


void karte_t::destroy()
{
	mute_sound(true);
	program_log->message(destroy_who, "destroying world");
	close_players_windows();
	reliefkarte_t::world_gone(this);
	nosave_warning = false;
	for (int turns = 0; turns < 4 && cannot_save() && plan; turns++) {
		program_log->message(destroy_who, "rotating");
		rotate90();
	}
	if (cannot_save()) {
		// Nothing depends on the rotation once the world is gone: tear it down all the same.
		program_log->warning(destroy_who, "Map cannot be cleanly destroyed in any rotation!");
	}
	program_log->message(destroy_who, "label clear");
	label_list.clear();
	if (zeiger) {
		zeiger->set_pos(koord3d::invalid);
		delete zeiger;
		zeiger = nullptr;
	}
	destroy_convoys();
	program_log->message(destroy_who, "convois destroyed");
	haltestelle_t::destroy_all(this);
	program_log->message(destroy_who, "stops destroyed");
	// Cities and factories all go: their links to each other are dropped at
	// once, so no city leaves lists one entry at a time.
	for (fabrik_t* const fab : fab_list) {
		fab->detach_target_cities();
	}
	for (stadt_t* const s : staedte) {
		s->forget_targets();
	}
	sint32 const towns = settings.get_anzahl_staedte();
	// The map goes next: the cities leave their buildings to their squares.
	tearing_down = true;
	while (!staedte.empty()) {
		rem_stadt(staedte.front());
	}
	tearing_down = false;
	settings.set_anzahl_staedte(towns);
	program_log->message(destroy_who, "towns destroyed");

	// The main list's objects are deleted the last first. The lists let go
	// of them all before, so no object searches them as it leaves.
	vector_tpl<sync_steppable*> objects;
	swap(objects, sync_main.list);
	clear_sync_lists();
	for (uint32 i = objects.get_count(); i-- > 0;) {
		delete objects[i];
	}
	program_log->message(destroy_who, "sync list cleared");

	destroy_map();
	program_log->message(destroy_who, "planquadrat destroyed");
	program_log->message(destroy_who, "marker destroyed");
	delete_players();
	program_log->message(destroy_who, "player destroyed");
	while (!fab_list.empty()) {
		fabrik_t* const fab = fab_list.remove_first();
		delete fab;
	}
	used_goods_cache.clear();
	program_log->message(destroy_who, "factories destroyed");
	ausflugsziele.clear();
	program_log->message(destroy_who, "attraction list destroyed");
	program_log->message(destroy_who, "world destroyed");
	program_log->message(destroy_who, "World destroyed.");
}


void karte_t::distribute_groundobjs_cities(sint32 new_cities, sint32 median, sint16 w, sint16 h)
{
	char const* const who = "karte_t::distribute_groundobjs_cities()";
	program_log->message(who, "distributing rivers");
	if (umgebung_t::river_type_count > 0 && settings.get_river_number() > 0) {
		create_rivers(settings.get_river_number());
	}
	program_log->notice("Creating cities ...");
	program_log->message(who, "prepare cities");
	found_cities(new_cities, median, w, h);
	settings.set_anzahl_staedte((sint32)staedte.get_count());

	program_log->message(who, "distributing groundobjs");
	uint32 const p_g = umgebung_t::random_grounds_probability;
	if (p_g > 0) {
		// 64 bits: the rarest spread's counter passes 31 bits, and a wrapped
		// one would place an object at once.
		sint64 counter = random_number(2 * p_g - 1);
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = (sint16)(y < h ? w : 0); x < size.x; x++) {
				grund_t* const gr = lookup_kartenboden(koord(x, y));
				if (gr->get_typ() != grund_t::boden || gr->hat_wege()) {
					continue;
				}
				if (--counter >= 0) {
					continue;
				}
				groundobj_besch_t const* const besch = groundobj_t::random_groundobj_for_climate(
					get_climate(gr->get_hoehe()), (uint8)gr->get_grund_hang());
				if (besch) {
					counter = random_number(2 * p_g - 1);
					groundobj_t* const obj = new groundobj_t(this, gr->get_pos(), besch);
					if (!gr->obj_add(obj)) {
						obj->set_flag(ding_t::off_map);
						delete obj;
					}
				}
			}
		}
	}
	program_log->message(who, "distributing movingobjs");
	uint32 const p_m = umgebung_t::random_wildlife_probability;
	if (p_m == 0) {
		return;
	}
	bool const water_movers = movingobj_t::random_for_climate(0) != nullptr;
	sint64 counter = random_number(2 * p_m);
	for (sint16 y = 1; y < size.y - 1; y++) {
		for (sint16 x = (sint16)(y < h ? w : 1); x < size.x - 1; x++) {
			grund_t* const gr = lookup_kartenboden(koord(x, y));
			bool const flat_land = gr->get_typ() == grund_t::boden && gr->get_grund_hang() == 0;
			if (gr->get_top() != 0 || !(flat_land || (water_movers && gr->ist_wasser()))) {
				continue;
			}
			if (--counter >= 0) {
				continue;
			}
			groundobj_besch_t const* const besch = movingobj_t::random_for_climate(get_climate(gr->get_hoehe()));
			if (besch && (besch->get_waytype() != water_wt || gr->get_hoehe() <= grundwasser) && besch->get_speed() != 0) {
				counter = random_number(2 * p_m);
				movingobj_t* const obj = new movingobj_t(this, gr->get_pos(), besch);
				if (!gr->obj_add(obj)) {
					obj->set_flag(ding_t::off_map);
					delete obj;
				}
			}
		}
	}
}


sint32 karte_t::founding_target(sint32 const median, uint32 const draw)
{
	// In 32 unsigned bits: the dialog's largest median times 2500 passes the signed range.
	return (sint32)((uint32)median * 2500u / (draw + 100));
}


void karte_t::found_cities(sint32 const wanted, sint32 const median, sint16 const w, sint16 const h)
{
	char const* const who = "karte_t::distribute_groundobjs_cities()";
	vector_tpl<koord>* const places = stadt_t::random_place(this, wanted, w, h);
	if (places->empty()) {
		delete places;
		return;
	}
	uint32 const old_count = staedte.get_count();
	program_log->notice("Creating cities: %d", (int)places->get_count());
	settings.set_anzahl_staedte((sint32)old_count);  // each city added raises it
	if (w + h == 0) {
		koord const first = (*places)[0];
		set_world_position_3d(koord3d(first, lowest_corner_hgt(first)));
	}
	uint32 const founded = places->get_count();
	uint32 const factories = w + h == 0 && settings.get_factory_count() > 0 ? (uint32)settings.get_factory_count() : 0;
	loadingscreen_t ls(translator::translate("distributing cities"), 2 * (old_count + 2 * founded) + factories + 16, true,
	                   true);
	uint32 progress = 16;
	uint32 const started = get_system_time_ms();
	for (uint32 i = 0; i < places->get_count(); i++) {
		stadt_t* const s = new stadt_t(spieler[1], (*places)[i], 1);
		program_log->message(who, "Erzeuge stadt %i with %ld inhabitants", (int)i,
		                     (long)s->get_city_history_month()[0][HIST_CITICENS]);
		insert_city(s);
	}
	delete places;
	program_log->message(who, "took %lu ms for all towns", (unsigned long)(get_system_time_ms() - started));

	// The cities grow while the calendar runs from the earliest town hall on.
	uint32 start = (uint32)current_month;
	if (vector_tpl<haus_besch_t const*> const* const halls = hausbauer_t::get_special_list(haus_besch_t::rathaus)) {
		for (haus_besch_t const* const hall : *halls) {
			start = hall->get_intro_year_month() < start ? hall->get_intro_year_month() : start;
		}
	}
	if (weg_besch_t const* const road = wegbauer_t::get_earliest_way(road_wt)) {
		start = road->get_intro_year_month() > start ? road->get_intro_year_month() : start;
	}
	// A world that begins before its first road (or before year 0) has no
	// calendar to run through: its cities grow at the present month.
	if ((sint64)start > (sint64)current_month) {
		start = (uint32)current_month;
	}
	sint32 const month_now = current_month;
	uint32 const industry_every = settings.get_industry_increase_every();
	settings.set_industry_increase_every(0);
	for (uint32 i = old_count; i < staedte.get_count(); i++) {
		stadt_t* const s = staedte[i];
		s->laden_abschliessen();
		sint32 const target = founding_target(median, random_number(20000));
		uint32 month_step = ((uint32)month_now - start) >> 1;
		sint32 step = 32;
		sint32 size = 1;
		current_month = (sint32)start;
		bool half_way = false;
		while (size < target) {
			step = target - size < 2 * step ? target - size : 2 * step;
			size += step;
			s->change_size(step);
			if (!half_way && size > target / 2) {
				half_way = true;
				ls.set_progress(++progress);
			}
			current_month += (sint32)month_step;
			month_step = (uint32)((sint32)month_step >> 1);
		}
		ls.set_progress(++progress);
	}
	current_month = month_now;
	settings.set_industry_increase_every(industry_every);
	message->clear_all();

	sint64 const towns = staedte.get_count();
	finance_history_month[0][WORLD_TOWNS] = finance_history_year[0][WORLD_TOWNS] = towns;
	finance_history_month[0][WORLD_CITICENS] = finance_history_year[0][WORLD_CITICENS] = citizens_last_month;

	build_intercity_roads(old_count, &ls);
}
