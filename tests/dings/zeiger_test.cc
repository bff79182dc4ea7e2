/*
 * Checks two things on small flat maps: how pixel offsets of the view turn into whole squares, and
 * which squares the map cursor marks as its area, position and vertical offset change. The marks
 * live as flags on the ground squares, so the tests read them back there, singly or as a picture
 * of the whole map. Settings held in globals are saved first and put back at the end, since other
 * tests in the process share them.
 */
#include <gtest/gtest.h>

#include "boden/grund.h"
#include "dataobj/umgebung.h"
#include "dings/zeiger.h"
#include "kolgraph16_images.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "../tiny_world.h"

namespace {

// The marked squares of the map, as a picture row by row.
std::string marked(tiny_world_t const& world)
{
	std::string out;
	koord const size = world->get_size();
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			out += world.ground(x, y)->get_flag(grund_t::marked) ? '#' : '.';
		}
		out += '\n';
	}
	return out;
}

}


TEST(world_view, set_world_position_folds_offsets_into_squares)
{
	tiny_world_t world(16, 16);
	sint16 const kept = tile_raster_width;
	tile_raster_width = 64;
	// At raster width 64 a full 64 pixels across moves the view one square (-1,+1), so 70 leaves
	// 6. Vertically 32 pixels make one diagonal square and the rest stays within -16..15: 40
	// leaves 8, while 16 already becomes -16 on the next square.
	struct { sint16 xo, yo; koord pos; sint16 x_off, y_off; } const rows[] = {
		{ 70, 0, koord(9, 11), 6, 0 },
		{ 0, 40, koord(9, 9), 0, 8 },
		{ 0, -40, koord(11, 11), 0, -8 },
		{ 0, 15, koord(10, 10), 0, 15 },
		{ 0, 16, koord(9, 9), 0, -16 },
	};
	for (auto const& r : rows) {
		world->set_world_position(koord(10, 10), r.xo, r.yo);
		EXPECT_EQ(world->get_world_position(), r.pos) << r.xo << "," << r.yo;
		EXPECT_EQ(world->get_x_off(), r.x_off);
		EXPECT_EQ(world->get_y_off(), r.y_off);
	}
	world->set_world_position(koord(10, 10), 70, 0);
	world->set_dirty_zurueck();
	// Setting the view to exactly where it stands must not ask for a redraw.
	world->set_world_position(world->get_world_position(), world->get_x_off(), world->get_y_off());
	EXPECT_FALSE(world->is_dirty());

	EXPECT_EQ(world->calc_world_position(koord3d(5, 5, 0)), koord(5, 5));
	// The number of height levels that lift a square by 32 pixels on screen, which is one diagonal
	// square; with a tile_height of 16 it would be 2.
	sint8 const half_tile_height = (sint8)(32 * 64 / 64 / umgebung_t::tile_height);
	EXPECT_EQ(world->calc_world_position(koord3d(5, 5, half_tile_height)), koord(4, 4));
	tile_raster_width = kept;
}

TEST(zeiger, marks_the_tool_area_where_it_moves)
{
	tiny_world_t world(14, 14);
	zeiger_t cursor(world.get(), koord3d(10, 10, 0), nullptr);
	EXPECT_EQ(cursor.get_typ(), ding_t::zeiger);
	EXPECT_EQ(cursor.get_bild(), ding_t::IMG_NONE);

	// Centred, 3x3 around (10,10) covers 9..11 on both axes; uncentred it starts at the cursor and
	// covers 10..12. An even size centres towards the smaller coordinates: 2x2 covers 9..10.
	cursor.set_area(koord(3, 3), true);
	grund_t* const corner = world.ground(9, 9);
	EXPECT_TRUE(corner->get_flag(grund_t::marked));
	EXPECT_TRUE(world.ground(11, 11)->get_flag(grund_t::marked));
	EXPECT_FALSE(world.ground(12, 12)->get_flag(grund_t::marked));

	cursor.set_area(koord(3, 3), false);
	EXPECT_FALSE(corner->get_flag(grund_t::marked));
	EXPECT_TRUE(world.ground(12, 12)->get_flag(grund_t::marked));
	cursor.set_area(koord(2, 2), true);
	EXPECT_TRUE(corner->get_flag(grund_t::marked));
	EXPECT_TRUE(world.ground(10, 10)->get_flag(grund_t::marked));
	EXPECT_FALSE(world.ground(11, 11)->get_flag(grund_t::marked));

	// Unchanged area and centring: the marking stays as it is.
	corner->clear_flag(grund_t::marked);
	// The flag cleared by hand is the probe: marking the area again would set it.
	cursor.set_area(koord(2, 2), true);
	EXPECT_FALSE(corner->get_flag(grund_t::marked));
	corner->set_flag(grund_t::marked);

	// Not at the tools' offset 4: moving only unmarks.
	cursor.move_to(koord3d(3, 3, 0));
	EXPECT_EQ(cursor.get_pos(), koord3d(3, 3, 0));
	EXPECT_EQ(marked(world).find('#'), std::string::npos);
	cursor.set_yoff(4);
	cursor.move_to(koord3d(5, 5, 0));
	EXPECT_TRUE(world.ground(4, 4)->get_flag(grund_t::marked));
	EXPECT_TRUE(world.ground(5, 5)->get_flag(grund_t::marked));

	// The same position again changes nothing.
	world.ground(4, 4)->clear_flag(grund_t::dirty);
	cursor.move_to(koord3d(5, 5, 0));
	EXPECT_FALSE(world.ground(4, 4)->get_flag(grund_t::dirty));

	// Near the edge the squares outside are skipped.
	cursor.move_to(koord3d(0, 0, 0));
	// Centred 2x2 at (0,0) would span -1..0, so (0,0) alone is left on the map.
	EXPECT_TRUE(world.ground(0, 0)->get_flag(grund_t::marked));
	world->set_area_marked(koord3d(0, 0, 0), koord(14, 14), false);
	EXPECT_EQ(marked(world).find('#'), std::string::npos);
}

// With the station coverage shown, the cursor on a stop's square marks the
// stop's coverage and unmarks it where it moves on; with it hidden, only
// the tool's area.
TEST(zeiger, marks_the_coverage_of_the_stop_under_it)
{
	tiny_world_t world(14, 14);
	world.add_players();
	uint8 const kept = umgebung_t::show_station_coverage;
	int const cov = world->get_settings().get_station_coverage();
	grund_t* const gr = world.ground(6, 6);
	halthandle_t const halt = haltestelle_t::create_halt(world.get(), koord(6, 6), world.player(0));
	ASSERT_TRUE(halt->add_grund(gr));
	zeiger_t cursor(world.get(), koord3d(1, 1, 0), nullptr);
	// A single square for the tool, so that further marks can come only from the coverage.
	cursor.set_area(koord(1, 1), false);
	cursor.set_yoff(4);
	// A corner of the coverage square. It lies on the 14x14 map for a coverage of up to 6, and
	// differs from the stop's own square only above 0.
	grund_t* const edge = world.ground(6 + cov, 6 - cov);
	for (uint8 shown : { 1, 0 }) {
		SCOPED_TRACE((int)shown);
		// Set before the move, because the move decides what gets marked.
		umgebung_t::show_station_coverage = shown;
		cursor.move_to(gr->get_pos());
		EXPECT_EQ(edge->get_flag(grund_t::marked), shown != 0);
		EXPECT_TRUE(gr->get_flag(grund_t::marked));  // the tool's own square
		cursor.move_to(koord3d(1, 1, 0));
		// First and last mark coincide, so at most one square is still marked after moving on.
		EXPECT_EQ(marked(world).find('#'), marked(world).rfind('#')) << marked(world);
		EXPECT_FALSE(edge->get_flag(grund_t::marked));
	}
	umgebung_t::show_station_coverage = kept;
	haltestelle_t::destroy_all(world.get());
}
