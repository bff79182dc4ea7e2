#ifndef TESTS_FACTORY_WORLD_FIXTURE_H
#define TESTS_FACTORY_WORLD_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/reader/obj_reader.h"
#include "boden/grund.h"
#include "demoset/loaded_set.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "loadsave_test_util.h"
#include "player/spieler.h"
#include "tiny_world.h"

// The demo object data and a flat world of w x h squares with players.
struct factory_world_t
{
	loaded_set_t set;
	std::unique_ptr<tiny_world_t> world;

	explicit factory_world_t(sint16 w = 32, sint16 h = 24, sint8 ground_height = 0)
	{
		halthandle_t::init(256);
		std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";
		EXPECT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
		world = std::make_unique<tiny_world_t>(w, h, ground_height);
		world->add_players();
	}
	~factory_world_t()
	{
		haltestelle_t::destroy_all(welt());
		world.reset();
	}

	karte_t* welt() const { return world->get(); }

	// A factory of the kind built with its corner at k and listed in the world.
	fabrik_t* place(char const* kind, koord k, sint32 prod = -1, uint8 layout = 0, bool fields = true, bool force = false)
	{
		fabrik_besch_t const* const besch = fabrikbauer_t::get_fabesch(kind);
		EXPECT_TRUE(besch) << kind;
		fabrik_t* const fab = new fabrik_t(welt(), koord3d(k, 0), welt()->get_spieler(1), besch, prod);
		fab->build(layout, fields, force);
		welt()->insert_factory(fab);
		return fab;
	}

	// A goods stop of player 0 on a road square at k: it serves the
	// factories within the coverage radius.
	halthandle_t truck_stop(koord k)
	{
		grund_t* const gr = world->ground(k.x, k.y);
		if (!gr->get_weg(road_wt)) {
			world->lay_road({ k });
		}
		spieler_t* const sp = world->player(0);
		gr->obj_add(new gebaeude_t(welt(), gr->get_pos(), sp, hausbauer_t::get_besch("TruckStop")->get_tile(0)));
		halthandle_t const h = haltestelle_t::create_halt(welt(), k, sp);
		EXPECT_TRUE(h->add_grund(gr));
		h->rebuild_station_type();
		return h;
	}

	// One more tile of the stop, on a road square at k.
	void extend(halthandle_t h, koord k)
	{
		grund_t* const gr = world->ground(k.x, k.y);
		if (!gr->get_weg(road_wt)) {
			world->lay_road({ k });
		}
		gr->obj_add(new gebaeude_t(welt(), gr->get_pos(), h->get_besitzer(), hausbauer_t::get_besch("TruckStop")->get_tile(0)));
		EXPECT_TRUE(h->add_grund(gr));
		h->rebuild_station_type();
	}

	std::string save(loadsave_t::mode_t mode, std::string const& name)
	{
		std::string const path = loadsave_test::temp_path(name);
		welt()->set_world_position(koord(5, 5), 0, 0);
		EXPECT_TRUE(welt()->speichern(path.c_str(), mode, "0.112.4", true));
		return path;
	}
};

#endif
