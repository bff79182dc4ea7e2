#include "kolworld.h"
#include "bauer/fabrikbauer.h"
#include "kolmenu_two_click.h"

#include <cstring>

#include "bauer/warenbauer.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "koldepot.h"
#include "kolintr.h"
#include "kolmesg.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"
#include "player/spieler.h"
#include "besch/grund_besch.h"
#include "besch/haus_besch.h"
#include "besch/ware_besch.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "dings/pumpe.h"
#include "dings/senke.h"
#include "dings/zeiger.h"
#include "kolgraph16_images.h"
#include "kolgraph16_prims.h"
#include "dataobj/scenario.h"
#include "kolsound.h"
#include "koltools.h"
#include "utils/log.h"
#include "utils/month_count.h"
#include "gui/reliefkarte.h"
#include "gui/fahrplan_gui.h"
#include "gui/kolwin.h"

plainstringhashtable_tpl<karte_t::missing_level_t> karte_t::missing_objects;

karte_t::karte_t(settings_t const& settings_) :
	settings(settings_),
	size(0, 0),
	max_square(0, 0),
	size_max(0),
	plan(nullptr),
	corner_heights(nullptr),
	marker(0, 0),
	grundwasser((sint8)settings_.get_grundwasser()),
	snowline((sint16)(settings_.get_winter_snowline() + settings_.get_grundwasser())),
	season(0),
	dirty(false),
	world_position(0, 0),
	view_ij_offset(0, 0),
	x_off(0),
	y_off(0),
	step_mode(PAUSE_FLAG),
	ausflugsziele(16),
	message(new message_t(this)),
	scenario(new scenario_t(this)),
	ticks(0),
	sync_steps(0),
	simple_drawing_threshold(umgebung_t::simple_drawing_tile_size),
	current_month(0)
{
	for (auto& sp : spieler) {
		sp = nullptr;
	}
	memset(climate_by_height, 0, sizeof(climate_by_height));
	memset(finance_history_year, 0, sizeof(finance_history_year));
	memset(finance_history_month, 0, sizeof(finance_history_month));
	memset(average_speed, 0, sizeof(average_speed));
	for (uint32 i = 0; i < 32; i++) {
		frame_time_ring[i] = 0;
		step_time_ring[i] = 0;
	}
	set_ticks_per_world_month_shift((uint32)settings.get_bits_per_month());
	next_month_ticks = ticks_per_world_month;
	// The starting month is not checked where the settings are read: the
	// month and year follow from the count, as after loading, within the
	// years a savegame holds.
	sint32 const count = settings.get_starting_year() * 12 + settings.get_starting_month();
	current_month = count < FIRST_MONTH_COUNT ? FIRST_MONTH_COUNT : count > LAST_MONTH_COUNT ? LAST_MONTH_COUNT : count;
	last_month = month_of_month_count(current_month);
	last_year = year_of_month_count(current_month);
	set_locality_factor_of(last_year);
	warenbauer_t::set_price_factor(1000);
}


void karte_t::apply_goods_price_factor()
{
	// The prices live in the goods registry, shared by every world: the
	// previous world's factor must not carry over.
	warenbauer_t::set_price_factor(settings.get_beginner_mode() ? settings.get_beginner_price_factor() : 1000);
}


void karte_t::set_scenario(scenario_t* s)
{
	if (s != scenario) {
		delete scenario;
		scenario = s;
	}
}


karte_t::~karte_t()
{
	close_players_windows();
	reliefkarte_t::world_gone(this);
	grund_besch_t::world_gone(this);
	if (win_get_world() == this) {
		win_attach_world(nullptr);  // the status bar and ticker read the world
	}
	interrupt_release(this);
	// Commands whose step never came were for this world alone.
	drop_queued_commands();
	destroy_convoys();
	clear_sync_lists();
	delete message;
	message = nullptr;
	delete scenario;
	scenario = nullptr;
	if (zeiger) {
		// The cursor lies in no ground's list: off the map it leaves none.
		zeiger->set_pos(koord3d::invalid);
		delete zeiger;  // the cursor a created world made
		zeiger = nullptr;
	}
	destroy_map();
	delete[] spare_plan;
	spare_plan = nullptr;
	// The world owns its factories; their fields went with the map.
	while (!fab_list.empty()) {
		delete fab_list.remove_first();
	}
	delete_players();
	// Tools and windows asked after this world went must not read it.
	grund_t::world_gone(this);
	ding_t::world_gone(this);
}


void karte_t::close_players_windows() const
{
	for (spieler_t const* const sp : spieler) {
		if (sp) {
			win_close_of_player(sp);
		}
	}
}


void karte_t::delete_players()
{
	for (auto& sp : spieler) {
		delete sp;
		sp = nullptr;
	}
}


void karte_t::destroy_map()
{
	// The minimap reads the squares: it lets go of them first.
	reliefkarte_t::world_gone(this);
	fahrplan_gui_t::world_gone(this);
	// Convoys stand on the squares and stop at the stops: they go first,
	// as in the world's tear-down.
	destroy_convoys();
	haltestelle_t::destroy_all(this);  // stops live on the squares
	// From here on everything on the map goes with it: the cities leave
	// their buildings to their squares.
	tearing_down = true;
	for (stadt_t* const s : staedte) {
		delete s;  // cities label their squares
	}
	staedte.clear();
	// The two-click tools' markers stand on the map and go with it.
	two_click_werkzeug_t::clear_all_markers();
	// Every way goes with the map: the list of all ways is emptied at once,
	// and objects going with their grounds leave their neighbours alone.
	weg_t::begin_bulk_removal();
	if (plan) {
		size_t const squares = (size_t)size.x * (size_t)size.y;
		planquadrat_t::release_all(plan, squares, plain_marks);
		delete[] spare_plan;
		spare_plan = plan;
		spare_squares = squares;
	}
	plain_marks = planquadrat_t::plain_count_t{};
	tearing_down = false;
	weg_t::end_bulk_removal();
	plan = nullptr;
	delete[] corner_heights;
	corner_heights = nullptr;
	size = koord(0, 0);
	max_square = koord(0, 0);
	size_max = 0;
	marker.init(0, 0);
}


planquadrat_t* karte_t::take_square_table(size_t const squares)
{
	planquadrat_t* table = spare_plan;
	spare_plan = nullptr;
	if (table && spare_squares == squares) {
		planquadrat_t::check_emptied(table, squares);
		return table;
	}
	delete[] table;
	return new planquadrat_t[squares];
}


void karte_t::init_felder()
{
	destroy_map();
	sint32 const w = settings.get_groesse_x();
	sint32 const h = settings.get_groesse_y();
	if (w <= 0 || h <= 0 || w > 32766 || h > 32766) {
		program_log->error("karte_t::init_felder()", "map size %ix%i refused", w, h);
		return;
	}
	size = koord((sint16)w, (sint16)h);
	max_square = koord((sint16)(w - 1), (sint16)(h - 1));
	size_max = w > h ? w : h;
	plan = take_square_table((size_t)w * (size_t)h);
	size_t const corners = (size_t)(w + 1) * (size_t)(h + 1);
	corner_heights = new sint8[corners];
	memset(corner_heights, grundwasser, corners);
	marker.init(w, h);
	reliefkarte_t::get_karte()->set_welt(this);
	// A loaded world starts from the tables a new one has: records, rings and
	// statistics of the world before must not carry over.
	reset_creation_tables();
}


uint8 karte_t::get_climate(sint16 height) const
{
	sint16 const h = (sint16)(height - grundwasser);
	if (h < 0) {
		return 0;
	}
	if (h > 31) {
		return 7;
	}
	return climate_by_height[h];
}


uint8 karte_t::sp2num(spieler_t const* sp) const
{
	if (!sp) {
		return PLAYER_UNOWNED_SLOT;
	}
	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		if (spieler[i] == sp) {
			return i;
		}
	}
	program_log->fatal("karte_t::sp2num()", "called with an invalid player!");
}


koord karte_t::get_gridcoords_square(koord const& k) const
{
	sint16 const x = k.x < size.x ? k.x : (sint16)(k.x - 1);
	sint16 const y = k.y < size.y ? k.y : (sint16)(k.y - 1);
	return koord(x, y);
}


grund_t* karte_t::lookup_kartenboden_gridcoords(koord const& k) const
{
	return lookup_kartenboden(get_gridcoords_square(k));
}


grund_t* karte_t::lookup_gridcoords(koord3d const& k) const
{
	return lookup(koord3d(get_gridcoords_square(k.get_2d()), k.z));
}


halthandle_t karte_t::lookup_or_create_halt(koord k)
{
	planquadrat_t const* const plan = lookup(k);
	if (!plan) {
		return halthandle_t();
	}
	if (plan->get_halt().is_bound()) {
		return plan->get_halt();
	}
	return haltestelle_t::create_halt(this, k, nullptr);
}


uint8 karte_t::get_corner_to_operate(koord const& k) const
{
	if (k.x < size.x && k.y < size.y) {
		return 8;
	}
	if (is_within_limits((sint16)(k.x - 1), k.y)) {
		return 4;
	}
	if (is_within_limits(k.x, (sint16)(k.y - 1))) {
		return 1;
	}
	return 2;
}


bool karte_t::use_timeline() const
{
	return settings.get_use_timeline() != 0;
}


uint16 karte_t::get_timeline_year_month() const
{
	return use_timeline() ? get_year_month() : 0;
}


uint16 karte_t::get_year_month() const
{
	return current_month < 1 ? 1 : current_month > UINT16_MAX ? UINT16_MAX : (uint16)current_month;
}


char const* karte_t::create_player(uint8 const nr, uint8 const type)
{
	if (nr >= MAX_PLAYER_COUNT - 1 || spieler[nr]) {
		return "Id invalid/already in use!";
	}
	switch (type) {
		case 0:
			settings.set_player_type(nr, 0);
			return nullptr;
		case 1:
			spieler[nr] = new spieler_t(this, nr);
			settings.set_player_type(nr, 1);
			return nullptr;
		case 2:
			spieler[nr] = new ai_goods_t(this, nr);
			settings.set_player_type(nr, 2);
			return nullptr;
		case 3:
			spieler[nr] = new ai_passenger_t(this, nr);
			settings.set_player_type(nr, 3);
			return nullptr;
		default:
			return "Unknow AI type!";
	}
}


void karte_t::note_missing_pak(char const* name, missing_level_t level)
{
	if (!name || missing_objects.get(name) != NOT_MISSING) {
		return;
	}
	missing_objects.set(name, level);
}


void karte_t::register_convoi(convoihandle_t cnv)
{
	kol_assert(cnv.is_bound());
	convoy_list.append_unique(cnv);
	convoy_list_changes++;
}


bool karte_t::insert_factory(fabrik_t* fab)
{
	kol_assert(fab != NULL);
	fab_list.insert(fab);
	used_goods_cache.clear();
	// The depot windows' goods filters follow the goods in use.
	depot_t::rebuild_all_window_lists();
	return true;
}


bool karte_t::erase_factory(fabrik_t* fab)
{
	if (!fab_list.remove(fab)) {
		return false;
	}
	// Computer players plan with plain pointers to factories: they let go first.
	for (spieler_t* const sp : spieler) {
		if (sp) {
			sp->notify_factory(spieler_t::notify_delete, fab);
		}
	}
	used_goods_cache.clear();
	if (planquadrat_t* const pl = access(fab->get_pos().get_2d())) {
		// A copy, as leaving the coverage changes the square's list. Every
		// covering stop is taken, however many: a square may be covered by
		// more than fifteen.
		vector_tpl<halthandle_t> covering;
		for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
			covering.append(pl->get_haltlist()[i]);
		}
		for (halthandle_t const& h : covering) {
			pl->remove_from_haltlist(this, h);
			if (h.is_bound()) {
				h->remove_factory(fab);  // it must not keep the deleted factory
			}
		}
	}
	fab->detach_target_cities();
	for (stadt_t* const city : staedte) {
		city->remove_target_factory(fab);  // a loaded set may name it alone
	}
	koord const gone = fab->get_pos().get_2d();
	for (fabrik_t* const other : fab_list) {
		other->remove_lieferziel(gone);
		other->remove_supplier(gone);
	}
	// Transformers the removal of the building did not reach must not keep it.
	pumpe_t::factory_gone(fab);
	senke_t::factory_gone(fab);
	delete fab;
	fabrikbauer_t::neue_karte(this);
	return true;
}


vector_tpl<ware_besch_t const*> const& karte_t::get_used_goods_list()
{
	if (!used_goods_cache.empty()) {
		return used_goods_cache;
	}
	vector_tpl<ware_besch_t const*> goods;
	for (fabrik_t const* const fab : fab_list) {
		goods.clear();
		fab->get_produced_goods(goods);
		for (ware_besch_t const* const good : goods) {
			if (good && !used_goods_cache.is_contained(good)) {
				used_goods_cache.insert_ordered(good, [](ware_besch_t const* a, ware_besch_t const* b) {
					return strcmp(translator::translate(a->get_name()), translator::translate(b->get_name())) < 0;
				});
			}
		}
	}
	used_goods_cache.insert_at(0, warenbauer_t::passenger_goods);
	used_goods_cache.insert_at(1, warenbauer_t::mail_goods);
	return used_goods_cache;
}


void karte_t::book_world_stat(sint64 amount, int type)
{
	kol_assert(type < MAX_WORLD_COST);
	finance_history_year[0][type] += amount;
	finance_history_month[0][type] += amount;
}


void karte_t::update_world_statistics()
{
	compute_world_statistics(finance_history_month[0], finance_history_year[0]);
}


void karte_t::compute_world_statistics(sint64* const month_row, sint64* const year_row) const
{
	month_row[WORLD_CONVOIS] = year_row[WORLD_CONVOIS] = convoy_list.get_count();
	month_row[WORLD_FACTORIES] = year_row[WORLD_FACTORIES] = fab_list.get_count();

	// Sums over the cities' statistics of month 0 and year 0; every sum of
	// what was generated or needed starts at 1 so that ratios never divide
	// by zero.
	city_sums_t month, year;
	for (stadt_t* const s : staedte) {
		month.add(s->get_city_history_month()[0]);
		year.add(s->get_city_history_year()[0]);
	}

	sint64 const month_citizens = city_sums_t::bounded(month.citizens);
	sint64 const year_citizens = city_sums_t::bounded(year.citizens);
	month_row[WORLD_GROWTH] = city_sums_t::bounded((__int128)month_citizens - citizens_last_month);
	year_row[WORLD_GROWTH] = finance_history_year[1][WORLD_CITICENS] != 0
		? city_sums_t::bounded((__int128)year_citizens - finance_history_year[1][WORLD_CITICENS]) : 0;

	sint64 const towns = staedte.get_count();
	month_row[WORLD_TOWNS] = year_row[WORLD_TOWNS] = towns;
	month_row[WORLD_CITICENS] = month_citizens;
	year_row[WORLD_CITICENS] = year_citizens;

	month.fill_ratios(month_row);
	year.fill_ratios(year_row);

	__int128 goods_month = 0;
	__int128 goods_year = 0;
	for (spieler_t const* const sp : spieler) {
		if (sp) {
			goods_month += sp->get_finance_history_month(0, spieler_t::COST_TRANSPORTED_GOODS);
			goods_year += sp->get_finance_history_year(0, spieler_t::COST_TRANSPORTED_GOODS);
		}
	}
	month_row[WORLD_TRANSPORTED_GOODS] = city_sums_t::bounded(goods_month);
	year_row[WORLD_TRANSPORTED_GOODS] = city_sums_t::bounded(goods_year);
}


void karte_t::increment_schedule_counter()
{
	kol_assert((get_random_mode() & INTERACTIVE_RANDOM) == 0);
	schedule_counter++;
}


void karte_t::add_attraction(gebaeude_t* gb)
{
	kol_assert(gb != NULL);
	haus_tile_besch_t const* const tile = gb->get_tile();
	ausflugsziele.append(gb, tile && tile->get_besch() ? tile->get_besch()->get_level() : 0);
	for (stadt_t* const s : staedte) {
		s->add_target_attraction(gb);
	}
}


void karte_t::remove_attraction(gebaeude_t* gb)
{
	kol_assert(gb != NULL);
	ausflugsziele.remove(gb);
	for (stadt_t* const s : staedte) {
		s->remove_target_attraction(gb);
	}
	for (spieler_t* const sp : spieler) {
		if (sp) {
			sp->notify_attraction_removed(gb);
		}
	}
}


void karte_t::update_map()
{
	program_log->message("karte_t::update_map()", "%s", "");
	if (plan) {
		run_over_map(0, size.x, 0, size.y, [](grund_t* gr) { gr->calc_bild(); });
	}
	set_dirty();
}


bool karte_t::play_sound_at(koord pos, uint16 sound) const
{
	if (!sound_enabled || !zeiger) {
		return false;
	}
	koord const c = zeiger->get_pos().get_2d();
	sint32 const dist = abs(pos.x - c.x) + abs(pos.y - c.y);
	if (dist <= 99) {
		// Without a display (or before a view set the tile size) the screen
		// counts as empty, and an event under the cursor plays at full volume.
		sint32 const tile = tile_raster_width > 0 ? tile_raster_width : 64;
		uint32 const w = (uint32)(2 * display_get_width() / tile);
		uint32 const h = (uint32)(4 * display_get_height() / tile);
		uint32 const span = w + h + 64 * (uint32)dist;
		uint8 const volume = span ? (uint8)(255 * (w + h) / span) : 255;
		if (volume > 8) {
			sound_play(sound, volume);
		}
	}
	return dist <= 24;
}
