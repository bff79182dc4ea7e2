#ifndef TESTS_BAUER_WEGBAUER_FIXTURE_H
#define TESTS_BAUER_WEGBAUER_FIXTURE_H

#include <cstdio>
#include <string>
#include <vector>

#include "../boden/way_world_fixture.h"
#include "../loadsave_test_util.h"
#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/bruecke_besch.h"
#include "besch/tunnel_besch.h"
#include "boden/wasser.h"
#include "dataobj/koord3d_vector.h"

// A bridge node: back and front picture lists and the cursor named after it.
inline pak_node_t test_bridge_node(char const* name, uint8 wtyp, uint32 price, uint32 maintenance, uint8 max_length = 0,
                                   uint8 pillars = 0, uint32 topspeed = 60, uint8 max_height = 0)
{
	pak_bridge_t b;
	b.wtyp = wtyp;
	b.price = price;
	b.maintenance = maintenance;
	b.max_length = max_length;
	b.pillars = pillars;
	b.max_height = max_height;
	b.topspeed = topspeed;
	return bridge_node(b, { text_node("ignored name"), text_node(""), marked_list_node(12, 100),
	                        marked_list_node(12, 101), tool_cursor_node(name) });
}

inline pak_node_t test_tunnel_node(char const* name, uint8 wtyp, uint32 price, uint32 maintenance)
{
	pak_tunnel_t t;
	t.wtyp = wtyp;
	t.price = price;
	t.maintenance = maintenance;
	t.topspeed = 80;
	return tunnel_node(name, t,
	                   { marked_list_node(16, 200), marked_list_node(16, 201), tool_cursor_node("tunnel cursor") });
}

// Whether the world, saved, loaded and saved again, gives the bytes it was
// loaded from; the world is the loaded one after. The name tells the
// test's files apart; they are removed.
inline ::testing::AssertionResult saves_what_it_loads(karte_t* welt, std::string const& name)
{
	std::string const first = loadsave_test::temp_path(name + ".sve");
	std::string const second = loadsave_test::temp_path(name + "_again.sve");
	bool const ok = welt->speichern(first.c_str(), loadsave_t::binary, "0.112.4", true) && welt->laden(first.c_str())
	                && welt->speichern(second.c_str(), loadsave_t::binary, "0.112.4", true);
	bool const same = ok && loadsave_test::decompressed(first, loadsave_t::binary) ==
	                            loadsave_test::decompressed(second, loadsave_t::binary);
	std::remove(first.c_str());
	std::remove(second.c_str());
	if (!ok) {
		return ::testing::AssertionFailure() << "the world did not save or load";
	}
	if (!same) {
		return ::testing::AssertionFailure() << "the loaded world saves other bytes";
	}
	return ::testing::AssertionSuccess();
}

/**
 * A 16 x 16 world for the way builder: the descriptors of the way world
 * ("Asphalt" road of price 100, "Rail" track, the road-rail crossing) and a
 * slower road "Gravel" (price 60), a canal "Canal", a river "Brook", a power
 * line "Power", a tram track "Tram", a runway "Runway", a road bridge "Bridge" (price 500), a road bridge "Viaduct" (price 300, at most 7 tiles, pillars under every span tile), a road tunnel "Tunnel"
 * (price 400, cheap to maintain); players 0 and 2 are human, 1 is the public player.
 */
struct wegbauer_world_t : way_world_t
{
	weg_besch_t const* gravel = nullptr;
	weg_besch_t const* canal = nullptr;
	weg_besch_t const* brook = nullptr;
	weg_besch_t const* power = nullptr;
	weg_besch_t const* tram = nullptr;
	weg_besch_t const* runway = nullptr;
	bruecke_besch_t const* bridge = nullptr;
	bruecke_besch_t const* viaduct = nullptr;
	tunnel_besch_t const* tunnel = nullptr;

	// more: further descriptors of a test; a height of 0 makes the map square.
	explicit wegbauer_world_t(sint16 size = 16, std::vector<pak_node_t> more = {}, sint16 height = 0) :
		way_world_t(extra_nodes(std::move(more)), pak_crossing_t{}, size, height)
	{
		gravel = wegbauer_t::get_besch("Gravel");
		canal = wegbauer_t::get_besch("Canal");
		brook = wegbauer_t::get_besch("Brook");
		power = wegbauer_t::get_besch("Power");
		tram = wegbauer_t::get_besch("Tram");
		runway = wegbauer_t::get_besch("Runway");
		bridge = brueckenbauer_t::get_besch("Bridge");
		viaduct = brueckenbauer_t::get_besch("Viaduct");
		tunnel = tunnelbauer_t::get_besch("Tunnel");
		EXPECT_TRUE(gravel && canal && brook && power && tram && runway && bridge && viaduct && tunnel);
		world->create_player(2, 1);
	}

	static std::vector<pak_node_t> extra_nodes(std::vector<pak_node_t> more)
	{
		std::vector<pak_node_t> nodes = std::move(more);
		nodes.push_back(way_node("Gravel", way_of(road_wt, 60, 0, 60, 4), way_images(40)));
		nodes.push_back(way_node("Canal", way_of(water_wt, 20, 0, 200, 5), way_images(50)));
		nodes.push_back(way_node("Brook", way_of(water_wt, 10, 0, 0, 0), way_images(60)));
		nodes.push_back(way_node("Power", way_of(powerline_wt, 1, 0, 30, 2), way_images(70)));
		pak_way_t tram_way = way_of(track_wt, 60);
		tram_way.styp = 7;
		nodes.push_back(way_node("Tram", tram_way, way_images(80)));
		pak_way_t runway_way = way_of(air_wt, 250);
		runway_way.styp = 1;
		nodes.push_back(way_node("Runway", runway_way, way_images(90)));
		nodes.push_back(test_bridge_node("Bridge", road_wt, 500, 20));
		nodes.push_back(test_bridge_node("Viaduct", road_wt, 300, 20, 7, 1));
		nodes.push_back(test_tunnel_node("Tunnel", road_wt, 400, 3));
		return nodes;
	}

	spieler_t* other() const { return world->get_spieler(2); }
	spieler_t* publik() const { return world->get_spieler(1); }

	koord3d at(sint16 x, sint16 y) const { return ground(x, y)->get_pos(); }

	// A square of open water at the water level (a cliff to the land around).
	void make_water(sint16 x, sint16 y) const
	{
		world->access(x, y)->kartenboden_setzen(new wasser_t(world.get(), koord3d(x, y, world->get_grundwasser())));
	}

	// Raises (lowers) the land of a rectangle of squares by one level: flat
	// inside, slopes around it.
	void raise(sint16 x0, sint16 y0, sint16 x1, sint16 y1) const
	{
		for (sint16 y = y0; y <= y1 + 1; y++) {
			for (sint16 x = x0; x <= x1 + 1; x++) {
				world->raise_grid_point(koord(x, y));
			}
		}
	}
	void lower(sint16 x0, sint16 y0, sint16 x1, sint16 y1) const
	{
		for (sint16 y = y0; y <= y1 + 1; y++) {
			for (sint16 x = x0; x <= x1 + 1; x++) {
				world->lower_grid_point(koord(x, y));
			}
		}
	}
};

// Every step of a route joins neighbours or jumps straight over a gap.
inline bool route_is_connected(koord3d_vector_t const& route)
{
	for (uint32 i = 1; i < route.get_count(); i++) {
		koord const d = route[i].get_2d() - route[i - 1].get_2d();
		if ((d.x != 0) == (d.y != 0)) {
			return false;
		}
	}
	return true;
}

#endif
