#ifndef TESTS_BODEN_WAY_WORLD_FIXTURE_H
#define TESTS_BODEN_WAY_WORLD_FIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "../besch/pak_way_fixture.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "bauer/wegbauer.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "convoihandle_t.h"
#include "dataobj/crossing_logic.h"
#include "halthandle_t.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"

// Image lists of a way: flat (flat_count pictures), slope and diagonal lists
// of 4, the cursor, and with snow the same three again for winter.
inline std::vector<pak_node_t> way_images(uint16 mark, int flat_count = 16, bool snow = false)
{
	std::vector<pak_node_t> c = { marked_list_node(flat_count, mark), marked_list_node(4, (uint16)(mark + 1)),
	                              marked_list_node(4, (uint16)(mark + 2)), tool_cursor_node("way cursor") };
	if (snow) {
		c.push_back(marked_list_node(flat_count, (uint16)(mark + 3)));
		c.push_back(marked_list_node(4, (uint16)(mark + 4)));
		c.push_back(marked_list_node(4, (uint16)(mark + 5)));
	}
	return c;
}

inline pak_way_t way_of(uint8 wtyp, uint32 speed, uint8 seasons = 0, uint32 price = 100, uint32 maintenance = 10)
{
	pak_way_t w;
	w.wtyp = wtyp;
	w.topspeed = speed;
	w.number_seasons = seasons;
	w.price = price;
	w.maintenance = maintenance;
	return w;
}

// Two pictures (summer, snow) for each of a crossing's eight lists.
inline std::vector<pak_node_t> crossing_images()
{
	std::vector<pak_node_t> children;
	for (uint16 c = 2; c <= 9; c++) {
		children.push_back(marked_list_node(2, (uint16)(700 + c)));
	}
	return children;
}

// Empties a square of a world so that a square record can be read into it.
inline planquadrat_t* fresh_square(karte_t* welt, sint16 x, sint16 y)
{
	planquadrat_t* const q = welt->access(x, y);
	q->~planquadrat_t();
	new (q) planquadrat_t();
	return q;
}

/**
 * A tiny world with the descriptors of a road ("Asphalt", 120 km/h), a
 * track ("Rail", 160 km/h, with junction pictures) and a road-rail crossing
 * ("Gate", 50 and 100 km/h), player 0 as a human player and handle tables
 * for stops and convoys. Declared in this order, the world goes first.
 */
struct way_world_t
{
	way_data_t data;
	weg_besch_t const* road = nullptr;
	weg_besch_t const* rail = nullptr;
	tiny_world_t world;

	// A height of 0 makes the map square.
	explicit way_world_t(std::vector<pak_node_t> extra = {}, pak_crossing_t gate = pak_crossing_t{}, sint16 size = 8,
	                     sint16 height = 0) :
		data(), world(size, height ? height : size)
	{
		std::vector<pak_node_t> nodes = { way_node("Asphalt", way_of(road_wt, 120), way_images(20)),
		                                  way_node("Rail", way_of(track_wt, 160), way_images(30, 26)),
		                                  crossing_node("Gate", gate, crossing_images()) };
		for (pak_node_t& n : extra) {
			nodes.push_back(std::move(n));
		}
		EXPECT_TRUE(data.read(std::move(nodes)));
		wegbauer_t::alles_geladen();  // the kinds' defaults
		road = wegbauer_t::get_besch("Asphalt");
		rail = wegbauer_t::get_besch("Rail");
		EXPECT_TRUE(road && rail);
		halthandle_t::init(64);
		convoihandle_t::init(64);
		world->create_player(0, 1);
		world->create_player(1, 1);  // the public player
	}

	~way_world_t()
	{
		// Convoys and stops go while their handles still lead to them.
		world->destroy_convoys();
		haltestelle_t::destroy_all(world.get());
		halthandle_t::init(0);
		convoihandle_t::init(0);
	}

	karte_t* operator->() const { return world.get(); }
	grund_t* ground(sint16 x, sint16 y) const { return world.ground(x, y); }
	spieler_t* player() const { return world->get_spieler(0); }

	// Builds a way of a descriptor on the surface ground; its cost.
	sint64 build(sint16 x, sint16 y, weg_besch_t const* besch, ribi_t::ribi dirs, spieler_t* sp = nullptr)
	{
		weg_t* const w = weg_t::alloc(besch->get_wtyp());
		w->set_besch(besch);
		sint64 const cost = ground(x, y)->neuen_weg_bauen(w, dirs, sp);
		if (cost == grund_t::way_refused || !ground(x, y)->obj_ist_da(w)) {
			w->set_flag(ding_t::off_map);
			delete w;
		}
		return cost;
	}
};

#endif
