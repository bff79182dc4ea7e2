// Loading a world whose squares may finish while the file is still read:
// water beside canals, a bridge's ends, land beside raised land.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../loadsave_test_util.h"
#include "../world_image_digest.h"
#include "wegbauer_fixture.h"
#include "dings/crossing.h"
#include "dings/wayobj.h"

namespace {

ribi_t::ribi towards(koord from, koord to)
{
	koord const d = to - from;
	return d.x > 0 ? ribi_t::east : d.x < 0 ? ribi_t::west : d.y > 0 ? ribi_t::south : ribi_t::north;
}

// A way along path, each square joined to the ones before and after it.
void lay(wegbauer_world_t& w, weg_besch_t const* besch, std::vector<koord> const& path)
{
	for (size_t i = 0; i < path.size(); i++) {
		ribi_t::ribi dirs = 0;
		if (i > 0) {
			dirs |= towards(path[i], path[i - 1]);
		}
		if (i + 1 < path.size()) {
			dirs |= towards(path[i], path[i + 1]);
		}
		w.build(path[i].x, path[i].y, besch, dirs, w.player());
	}
}

struct loaded_t
{
	uint64 images = 0;
	std::string bytes;
};

loaded_t save_and_load(wegbauer_world_t& w, loadsave_t::wait_work_policy_t policy)
{
	std::string const path = loadsave_test::temp_path("world.sve");
	std::string const again = loadsave_test::temp_path("again.sve");
	loadsave_t::wait_work_policy_t const saved_policy = loadsave_t::wait_work_policy;
	uint32 const saved_bytes = loadsave_t::read_block_bytes;
	loadsave_t::wait_work_policy = policy;
	loadsave_t::read_block_bytes = 256;
	loaded_t result;
	EXPECT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_TRUE(w->laden(path.c_str()));
	result.images = world_image_digest(w.world.get());
	EXPECT_TRUE(w->speichern(again.c_str(), loadsave_t::binary, "0.112.4", true));
	result.bytes = loadsave_test::decompressed(again, loadsave_t::binary);
	loadsave_t::wait_work_policy = saved_policy;
	loadsave_t::read_block_bytes = saved_bytes;
	std::remove(path.c_str());
	std::remove(again.c_str());
	return result;
}

}  // namespace


// A canal's diagonal image reads the directions of the water beside it, a
// bridge's ends mark the ground in front of them, and land beside raised
// land shows walls: whether the squares finish at every block of the file
// or only after it, the load shows and saves the same.
TEST(loading, squares_finished_in_the_reading_waits_show_what_the_walk_after_the_file_shows)
{
	wegbauer_world_t w(24);
	for (sint16 y = 16; y < 24; y++) {
		for (sint16 x = 12; x < 24; x++) {
			w.make_water(x, y);
		}
	}
	// A staircase of canal curves, and a canal turning south into a strip of
	// water: that water leads north and east only, which the curve's
	// diagonal image reads.
	lay(w, w.canal, { koord(6, 6), koord(7, 6), koord(7, 7), koord(8, 7), koord(8, 8), koord(9, 8), koord(9, 9),
	                  koord(10, 9), koord(10, 10) });
	for (sint16 x = 12; x < 17; x++) {
		w.make_water(x, 12);
	}
	lay(w, w.canal, { koord(8, 11), koord(9, 11), koord(10, 11), koord(11, 11), koord(12, 11), koord(12, 12) });
	ASSERT_TRUE(w.ground(12, 11)->hat_weg(water_wt));
	// A road bridge over a strip of water.
	for (sint16 y = 0; y < 8; y++) {
		w.make_water(18, y);
	}
	w.build(17, 3, w.road, ribi_t::west, w.player());
	w.build(19, 3, w.road, ribi_t::east, w.player());
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), w.player(), koord(17, 3), w.bridge), nullptr);
	ASSERT_TRUE(w.ground(19, 3)->ist_bruecke());
	w.raise(2, 14, 5, 18);
	w.raise(3, 15, 4, 17);

	loaded_t const after = save_and_load(w, loadsave_t::never);
	loaded_t const early = save_and_load(w, loadsave_t::at_every_block);
	EXPECT_EQ(early.images, after.images) << "images";
	EXPECT_TRUE(early.bytes == after.bytes) << "saved after the load";
	loaded_t const again = save_and_load(w, loadsave_t::never);
	EXPECT_EQ(again.images, after.images) << "a world loaded again shows what it showed";
}


namespace {

pak_node_t crossing_of(char const* name, uint8 wt1, uint8 wt2, uint16 speed1, uint16 speed2)
{
	pak_crossing_t k;
	k.wegtyp1 = wt1;
	k.wegtyp2 = wt2;
	k.topspeed1 = speed1;
	k.topspeed2 = speed2;
	return crossing_node(name, k, crossing_images());
}

pak_node_t wire_of(char const* name, uint8 wt, uint32 speed)
{
	pak_wayobj_t o;
	o.wtyp = wt;
	o.topspeed = speed;
	return wayobj_node(name, o,
	                   { marked_list_node(16, 300), marked_list_node(16, 301), marked_list_node(4, 302),
	                     marked_list_node(4, 303), marked_list_node(0, 304), marked_list_node(0, 305),
	                     tool_cursor_node("wire cursor") });
}

// Builds a way of a descriptor by the way builder between two squares.
void build_route(wegbauer_world_t& w, uint32 kind, weg_besch_t const* besch, koord from, koord to)
{
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(kind, besch);
	bauer.calc_straight_route(w.at(from.x, from.y), w.at(to.x, to.y));
	ASSERT_GT(bauer.get_count(), 1u) << besch->get_name();
	bauer.baue();
}

void string_wire(wegbauer_world_t& w, char const* name, waytype_t wt, koord from, koord to)
{
	koord const step((sint16)((to.x > from.x) - (to.x < from.x)), (sint16)((to.y > from.y) - (to.y < from.y)));
	for (koord k = from;; k = k + step) {
		grund_t const* const gr = w.ground(k.x, k.y);
		wayobj_t::extend_wayobj(w.world.get(), gr->get_pos(), w.player(), gr->get_weg_ribi_unmasked(wt),
		                        wayobj_t::find_besch(name));
		if (k == to) {
			break;
		}
	}
}

} // namespace


// Every kind of way with its crossings, wires and an elevated line above a
// road: the world loaded from its save saves the same bytes, so every limit,
// owner and link the building gave is what the loading gives.
TEST(loading, every_way_kind_with_its_crossings_and_wires_saves_what_it_loads)
{
	pak_way_t mono_up = way_of(monorail_wt, 150);
	mono_up.styp = 1;
	wegbauer_world_t w(24, { way_node("Narrow", way_of(narrowgauge_wt, 70), way_images(110)),
	                         way_node("Mono", way_of(monorail_wt, 150), way_images(120)),
	                         way_node("MonoUp", mono_up, way_images(130)),
	                         way_node("Mag", way_of(maglev_wt, 300), way_images(140)),
	                         crossing_of("RoadNarrow", road_wt, narrowgauge_wt, 40, 60),
	                         crossing_of("RailNarrow", track_wt, narrowgauge_wt, 80, 50),
	                         wire_of("Catenary", track_wt, 120), wire_of("TramWire", tram_wt, 40) });
	weg_besch_t const* const narrow = wegbauer_t::get_besch("Narrow");
	build_route(w, wegbauer_t::road, w.road, koord(2, 4), koord(20, 4));
	build_route(w, wegbauer_t::track, w.rail, koord(6, 1), koord(6, 10));
	build_route(w, wegbauer_t::narrowgauge_track, narrow, koord(10, 1), koord(10, 10));
	build_route(w, wegbauer_t::narrowgauge_track, narrow, koord(3, 8), koord(9, 8));
	build_route(w, wegbauer_t::tram_track, w.tram, koord(12, 4), koord(18, 4));
	string_wire(w, "Catenary", track_wt, koord(6, 1), koord(6, 10));
	string_wire(w, "TramWire", track_wt, koord(12, 4), koord(18, 4));
	build_route(w, wegbauer_t::monorail_track | wegbauer_t::elevated_flag, wegbauer_t::get_besch("MonoUp"),
	            koord(2, 12), koord(14, 12));
	build_route(w, wegbauer_t::road, w.road, koord(8, 10), koord(8, 15));
	build_route(w, wegbauer_t::monorail_track, wegbauer_t::get_besch("Mono"), koord(2, 16), koord(14, 16));
	build_route(w, wegbauer_t::maglev_track, wegbauer_t::get_besch("Mag"), koord(2, 18), koord(14, 18));
	ASSERT_NE(w.ground(6, 4)->find<crossing_t>(), nullptr);
	ASSERT_NE(w.ground(10, 4)->find<crossing_t>(), nullptr);
	ASSERT_NE(w.ground(6, 8)->find<crossing_t>(), nullptr);
	ASSERT_TRUE(w.ground(8, 12)->hat_weg(road_wt));
	ASSERT_NE(w->lookup(koord3d(8, 12, 1)), nullptr);
	// Then a road over the track upgraded, a wire taken down over a crossing
	// and a road taken away from an electrified crossing.
	build_route(w, wegbauer_t::road, w.gravel, koord(3, 6), koord(9, 6));
	build_route(w, wegbauer_t::road, w.road, koord(3, 6), koord(9, 6));
	delete w.ground(6, 8)->get_wayobj(track_wt);
	ASSERT_TRUE(w.ground(6, 4)->remove_way_with_objects(w.player(), road_wt, ribi_t::none));

	ASSERT_TRUE(saves_what_it_loads(w.world.get(), "kinds"));
	EXPECT_EQ(w.ground(6, 4)->get_weg(track_wt)->get_max_speed(), 120);
	EXPECT_EQ(w.ground(6, 6)->get_weg(road_wt)->get_max_speed(), 50);
	EXPECT_EQ(w.ground(6, 8)->get_weg(track_wt)->get_max_speed(), 80);
	EXPECT_EQ(w.ground(14, 4)->get_weg(track_wt)->get_max_speed(), 40);
}
