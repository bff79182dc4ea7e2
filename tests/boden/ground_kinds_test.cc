// What the ground kinds add: water's level, shores and animation, bridge
// ends' way slope, tunnel portals, and the information text.
#include <gtest/gtest.h>

#include "../demoset/loaded_set.h"
#include "../display_recorder.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "besch/grund_besch.h"
#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "boden/wege/strasse.h"
#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "dataobj/umgebung.h"
#include "kolplan.h"
#include "utils/cbuffer.h"

namespace {

// Makes water the square's ground and returns what the square then holds. The height of 5 is
// deliberately not the water level, so that a test can see it set aside.
grund_t* make_water(tiny_world_t& world, sint16 x, sint16 y)
{
	world->access(x, y)->kartenboden_setzen(new wasser_t(world.get(), koord3d(x, y, 5)));
	return world.ground(x, y);
}

} // namespace

TEST(ground_kinds, water_lies_at_the_level_and_knows_its_shores)
{
	tiny_world_t world(4, 4);  // water level -2
	// This square lies north of the sea at (1, 1), and its canal points south, towards it. The
	// flag is set by hand because the way goes in through obj_add and not through neuen_weg_bauen.
	grund_t* const canal_bank = world.ground(1, 0);
	test_way_t* const canal = new test_way_t(world.get(), water_wt, canal_bank->get_pos());
	canal->set_ribi(ribi_t::south);
	canal_bank->obj_add(canal);
	canal_bank->set_flag(grund_t::has_way1);
	make_water(world, 2, 1);
	grund_t* const sea = make_water(world, 1, 1);
	// A slope is forced on the water to show that calc_bild makes it flat again.
	sea->set_grund_hang(3);
	sea->calc_bild();

	EXPECT_EQ(sea->get_hoehe(), -2);  // whatever it was given
	EXPECT_EQ(sea->get_grund_hang(), 0);
	EXPECT_EQ(sea->get_weg_ribi(water_wt), ribi_t::north | ribi_t::east);  // the canal and the water
	EXPECT_EQ(sea->get_weg_ribi_unmasked(water_wt), ribi_t::north | ribi_t::east);
	EXPECT_EQ(sea->get_weg_ribi(road_wt), 0);
	EXPECT_TRUE(sea->ist_wasser());
	EXPECT_STREQ(sea->get_name(), "Wasser");

	// A quarter turn takes north to east and east to south, so the stored directions must turn
	// with the map.
	sea->rotate90();
	EXPECT_EQ(sea->get_weg_ribi(water_wt), ribi_t::east | ribi_t::south);
}

// A map wider than high, all sea but one land square: each sea square joins
// the sea on every side that lies on the map, and not the land.
TEST(ground_kinds, water_joins_the_sea_on_the_map_and_not_the_land_or_the_edge)
{
	sint16 const w = 5, h = 3;
	tiny_world_t world(w, h);
	koord const land(3, 1);
	for (sint16 y = 0; y < h; y++) {
		for (sint16 x = 0; x < w; x++) {
			if (koord(x, y) != land) {
				make_water(world, x, y);
			}
		}
	}
	// A second pass, because calc_bild looks at the neighbours: all the water has to be in place
	// before the first square is calculated.
	for (sint16 y = 0; y < h; y++) {
		for (sint16 x = 0; x < w; x++) {
			koord const k(x, y);
			if (k == land) {
				continue;
			}
			grund_t* const sea = world.ground(x, y);
			sea->calc_bild();
			ribi_t::ribi expected = ribi_t::none;
			// koord::nsew and ribi_t::nsew are used with the same index, so entry i of both must
			// mean the same side. For (4, 1) the east is off the map and the west is land, which
			// leaves north and south.
			for (int i = 0; i < 4; i++) {
				koord const n = k + koord::nsew[i];
				if (n.x >= 0 && n.y >= 0 && n.x < w && n.y < h && n != land) {
					expected |= ribi_t::nsew[i];
				}
			}
			EXPECT_EQ(sea->get_weg_ribi_unmasked(water_wt), expected) << k.get_str();
		}
	}
}

TEST(ground_kinds, water_depth_row_and_animation_stage)
{
	tiny_world_t world(3, 3);
	grund_t* const sea = make_water(world, 1, 1);
	// These are static values shared with other tests, so they are saved here and put back at the
	// end.
	uint16 const saved_rows = wasser_t::max_depth_row, saved_stages = wasser_t::stage_count;
	uint32 const saved_ms = umgebung_t::water_animation_ms;
	wasser_t::max_depth_row = 2;
	wasser_t::stage_count = 4;
	umgebung_t::water_animation_ms = 100;

	world->set_grid_hgt(koord(1, 1), -3);
	sea->calc_bild();
	EXPECT_EQ(sea->get_bild(), 1);  // one below the level
	// The floor is 7 below the level of -2, but max_depth_row caps the row at 2.
	world->set_grid_hgt(koord(1, 1), -9);
	sea->calc_bild();
	EXPECT_EQ(sea->get_bild(), 2);  // no deeper than the deepest row
	world->set_grid_hgt(koord(1, 1), 4);
	sea->calc_bild();
	EXPECT_EQ(sea->get_bild(), 0);  // a floor above the level counts as the level

	wasser_t::stage = 0;
	world->set_ticks(650);
	wasser_t::prepare_for_refresh();
	EXPECT_EQ(wasser_t::stage, 2);  // 6 steps of 100 ms, 4 stages
	EXPECT_TRUE(wasser_t::change_stage);
	// The ticks have not moved since the last call, so the stage stays and the change flag must
	// drop.
	wasser_t::prepare_for_refresh();
	EXPECT_FALSE(wasser_t::change_stage);
	// With an interval of 100, 10000 ticks would give step 100 and so stage 0; a stage still at 2
	// shows that nothing was calculated.
	umgebung_t::water_animation_ms = 0;  // switched off: the stage stays
	world->set_ticks(10000);
	wasser_t::prepare_for_refresh();
	EXPECT_EQ(wasser_t::stage, 2);

	wasser_t::max_depth_row = saved_rows;
	wasser_t::stage_count = saved_stages;
	umgebung_t::water_animation_ms = saved_ms;
	wasser_t::stage = 0;
}

TEST(ground_kinds, deep_water_stays_drawn_at_every_animation_stage)
{
	// The demo set animates only the first water row; deeper rows have one picture.
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(KOL_TEST_DATA_DIR "/pak.demo/", "Loading paks ..."));
	tiny_world_t world(3, 3);
	grund_t* const deep = make_water(world, 1, 1);
	// The floor is 3 below the level, which puts the square in a row beyond the first, as the
	// ASSERT below makes sure.
	world->set_grid_hgt(koord(1, 1), -5);
	deep->calc_bild();
	ASSERT_GE(deep->get_bild(), 1);
	// The row's picture for stage 0 is the one that must turn up at each later stage too.
	uint16 const picture = grund_besch_t::sea->get_bild(deep->get_bild(), 0);
	main_view_forms_t const forms;
	for (uint16 stage = 0; stage < wasser_t::stage_count; stage++) {
		wasser_t::stage = stage;
		display_recorder_t rec;
		deep->display_boden(0, 0, 64);
		bool drawn = false;
		// Other pictures may be drawn as well; one image call with the expected number is enough.
		for (auto const& call : rec.calls) {
			drawn |= call.what == display_recorder_t::call_t::image && call.n == picture;
		}
		EXPECT_TRUE(drawn) << stage;
	}
	wasser_t::stage = 0;
}


TEST(ground_kinds, a_city_road_shows_its_sidewalk_or_else_the_ground)
{
	// The demo set's sidewalk has only the flat picture.
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(KOL_TEST_DATA_DIR "/pak.demo/", "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	skin_besch_t const* const sidewalk = skinverwaltung_t::misc_sidewalk;
	ASSERT_TRUE(sidewalk);
	tiny_world_t world(4, 4);
	grund_besch_t::calc_water_level(world.get(), world->get_climate_table());
	struct { sint16 x; sint8 slope; } const cases[] = { { 1, 0 }, { 2, 6 }, { 3, 12 } };
	for (auto const& c : cases) {
		SCOPED_TRACE(c.slope);
		// Checks what the cases rest on: the sidewalk has a picture for the flat square and none
		// for slopes 6 and 12.
		ASSERT_EQ(sidewalk->get_bild_nr(c.slope) == ding_t::IMG_NONE, c.slope != 0);
		grund_t* const gr = world.ground(c.x, 1);
		gr->set_grund_hang(c.slope);
		strasse_t* const road = new strasse_t(world.get());
		gr->neuen_weg_bauen(road, ribi_t::north, nullptr);
		// Set before calc_bild, which chooses between the sidewalk and the ground picture.
		road->set_gehweg(true);
		gr->calc_bild();
		uint16 const want = c.slope == 0 ? sidewalk->get_bild_nr(0) : grund_besch_t::get_ground_tile(c.slope, gr->get_disp_height());
		// Without this, a missing picture on both sides would pass as equal.
		EXPECT_NE(want, ding_t::IMG_NONE);
		EXPECT_EQ(gr->get_bild(), want);
	}
}


TEST(ground_kinds, bridge_ends_and_tunnel_portals_lay_their_ways)
{
	tiny_world_t world(4, 4);
	planquadrat_t* const p = world->access(1, 1);
	// The last two arguments are the ground's slope and the way's slope. Here the ground slopes
	// and the way is flat, so the way is raised by one tile_height; the deck below has them the
	// other way round and needs no raising.
	p->kartenboden_setzen(new brueckenboden_t(world.get(), koord3d(1, 1, 0), 3, 0));
	grund_t* const ramp = p->get_kartenboden();
	EXPECT_EQ(ramp->get_weg_yoff(), umgebung_t::tile_height);  // a flat way on the surface, one step up
	EXPECT_EQ(ramp->get_weg_hang(), 0);
	brueckenboden_t* const deck = new brueckenboden_t(world.get(), koord3d(2, 2, 1), 0, 6);
	EXPECT_EQ(deck->get_weg_yoff(), 0);
	deck->rotate90();
	EXPECT_EQ(deck->get_weg_hang(), 3);  // both slopes turn
	// The turn takes slope 3 to 9, while the deck's 6 became 3.
	ramp->rotate90();
	EXPECT_EQ(ramp->get_grund_hang(), 9);
	// The deck was never given to a square, so the test has to delete it; the ramp belongs to its
	// square.
	delete deck;

	world->access(2, 1)->kartenboden_setzen(new tunnelboden_t(world.get(), koord3d(2, 1, 0), 12));
	grund_t* const portal = world.ground(2, 1);
	// It has the same slope of 12 as the portal but lies below the surface and is not the square's
	// ground, so its way keeps the slope.
	tunnelboden_t* const inside = new tunnelboden_t(world.get(), koord3d(2, 1, -2), 12);
	EXPECT_EQ(portal->get_weg_hang(), 0);  // flat for its way
	EXPECT_EQ(inside->get_weg_hang(), 12);
	EXPECT_TRUE(portal->ist_tunnel());
	EXPECT_FALSE(portal->ist_im_tunnel());
	EXPECT_TRUE(inside->ist_im_tunnel());
	EXPECT_TRUE(portal->ist_natur());
	delete inside;
}

TEST(ground_kinds, information_text_names_ground_and_climate)
{
	tiny_world_t world(3, 3);
	cbuffer_t buf;
	world.ground(1, 1)->info(buf);
	// The joined string lives until the comparison is done, so the pointer from c_str stays valid
	// for it.
	EXPECT_STREQ(buf.get_str(), (std::string("Boden\n") + grund_besch_t::get_climate_name(world->get_climate(0))).c_str());
}
