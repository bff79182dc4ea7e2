/*
 * Builds small, repeatable worlds for tests and changes their land, roads and players in place.
 * The back end, clock and random seed are set before the karte_t exists, and the interrupt check
 * is bound once it has its ground. Between these steps one constructor lays flat land by hand,
 * while the generated_t one leaves the land to karte_t::init. The other methods that touch the map
 * go through the welt pointer, which the destructor deletes, so no ground or player obtained here
 * may be used after that.
 */
#include "tiny_world.h"

#include <algorithm>

#include "boden/boden.h"
#include "dataobj/dingliste.h"
#include "map_test_objects.h"
#include "halthandle_t.h"
#include "boden/wege/strasse.h"
#include "kolintr.h"
#include "koltools.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

settings_t tiny_world_t::make_settings(sint16 width, sint16 height)
{
	settings_t s;
	s.set_groesse(width, height);
	s.karte_nummer = map_number;
	s.set_grundwasser(-2);
	return s;
}


tiny_world_t::tiny_world_t(sint16 width, sint16 height, sint8 ground_height) :
	tiny_world_t(make_settings(width, height), ground_height)
{
}


tiny_world_t::tiny_world_t(settings_t const& settings, sint8 ground_height)
{
	dr_select_backend(dr_backend_kind::headless);
	set_time(start_time);
	set_random_seed(seed, (uint32)settings.get_karte_nummer());
	welt = new karte_t(settings);
	sint16 const width = (sint16)settings.get_groesse_x(), height = (sint16)settings.get_groesse_y();
	welt->init_felder();
	// Temperate land above the water level: only real water counts as water
	// climate, where stops must be docks.
	std::fill(welt->get_climate_table(), welt->get_climate_table() + 32, 4);
	// Heights belong to the corners of squares, hence <= here and < below: an 8 by 8 map has 81
	// corners and 64 grounds.
	for (sint16 y = 0; y <= height; y++) {
		for (sint16 x = 0; x <= width; x++) {
			welt->set_grid_hgt(koord(x, y), ground_height);
		}
	}
	for (sint16 y = 0; y < height; y++) {
		for (sint16 x = 0; x < width; x++) {
			welt->access(x, y)->kartenboden_setzen(new boden_t(welt, koord3d(x, y, ground_height), 0));
		}
	}
	// The program sizes the handle tables at start-up.
	if (halthandle_t::get_size() == 0) {
		halthandle_t::init(1024);
	}
	// A new game picks its city road at creation; cities founded here lay
	// that road. (The rest of the month's timeline state stays as it was.)
	welt->pick_city_road();
	interrupt_init(welt, nullptr);
	welt->reset_timer();
}


// The settings come by value, so init gets a pointer to a copy and the caller's own stay
// unchanged.
tiny_world_t::tiny_world_t(generated_t, settings_t settings, sint8 const* heights)
{
	dr_select_backend(dr_backend_kind::headless);
	set_time(start_time);
	set_random_seed(seed, (uint32)settings.get_karte_nummer());
	welt = new karte_t(settings);
	welt->init(&settings, heights);
	interrupt_init(welt, nullptr);
	welt->reset_timer();
}


tiny_world_t::~tiny_world_t()
{
	delete welt;
}


grund_t* tiny_world_t::ground(sint16 x, sint16 y) const
{
	return welt->lookup_kartenboden(koord(x, y));
}


void tiny_world_t::set_time(uint32 ms)
{
	dr_select_backend(dr_backend_kind::headless);
	dr_headless()->set_time(ms);
}


// Relies on set_time or a constructor having selected the headless back end.
void tiny_world_t::advance_time(uint32 ms)
{
	dr_headless()->advance_time(ms);
}


void tiny_world_t::set_climate(uint8 const climate) const
{
	uint8* const table = welt->get_climate_table();
	for (int h = 0; h < 32; h++) {
		table[h] = climate;
	}
}


// Neighbours are joined from both sides: on (3,4), (4,4), (5,4) the middle square gets west and
// east, the ends one direction each. A road already there is kept and only gains directions, so
// crossing paths form a junction.
void tiny_world_t::lay_road(std::vector<koord> const& path) const
{
	for (size_t i = 0; i < path.size(); i++) {
		grund_t* const gr = ground(path[i].x, path[i].y);
		weg_t* w = gr->get_weg(road_wt);
		if (!w) {
			w = new strasse_t(welt);
			w->set_pos(gr->get_pos());
			gr->obj_add(w);
			// The choice is made before the new flag is set; a ground that already has a way
			// records the road as its second.
			gr->set_flag(gr->hat_wege() ? grund_t::has_way2 : grund_t::has_way1);
		}
		if (i > 0) {
			w->ribi_add(ribi_from_koord(path[i], path[i - 1]));
		}
		if (i + 1 < path.size()) {
			w->ribi_add(ribi_from_koord(path[i], path[i + 1]));
		}
	}
}


spieler_t* tiny_world_t::player(uint8 nr) const
{
	if (!welt->get_spieler(nr)) {
		welt->create_player(nr, 1);
	}
	return welt->get_spieler(nr);
}


void tiny_world_t::add_players() const
{
	player(0);
	player(1);
}


void tiny_world_t::flood(koord lo, koord hi) const
{
	sint8 const w = welt->get_grundwasser();
	for (sint16 y = lo.y; y <= hi.y; y++) {
		for (sint16 x = lo.x; x <= hi.x; x++) {
			welt->lower_to(x, y, w, w, w, w);
		}
	}
}


void tiny_world_t::fill(grund_t* const gr, uint8 const leave) const
{
	// The sum is computed as int, so a large leave cannot wrap around; it just adds nothing.
	while (gr->get_top() + leave < dingliste_t::max_capacity) {
		test_ding_t* const d = new test_ding_t(welt, ding_t::ding, gr->get_pos());
		if (!gr->obj_add(d)) {
			// No ground took this object, so it is deleted here. Without the return the loop would
			// try again forever.
			d->set_flag(ding_t::off_map);
			delete d;
			ADD_FAILURE() << "the list refused before it was full";
			return;
		}
	}
}
