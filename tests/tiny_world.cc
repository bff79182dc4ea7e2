#include "tiny_world.h"

#include "boden/boden.h"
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


tiny_world_t::tiny_world_t(sint16 width, sint16 height, sint8 ground_height)
{
	dr_select_backend(dr_backend_kind::headless);
	set_time(start_time);
	set_random_seed(seed, (uint32)map_number);
	welt = new karte_t(make_settings(width, height));
	welt->init_felder();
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


void tiny_world_t::advance_time(uint32 ms)
{
	dr_headless()->advance_time(ms);
}
