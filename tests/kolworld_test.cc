/*
 * Exercises the map world through its public calls: finding squares and grounds by 2D, 3D and grid
 * position, the order of a walk over the map, and the state the world keeps for players,
 * checklists, sounds, factories and the calendar. Each test builds a world of its own, so no test
 * depends on another having run. Most use tiny_world_t; one constructs karte_t directly to see it
 * before init_felder(), and one needs the road, stop and convoy of line_world_t.
 */
#include <gtest/gtest.h>

#include <vector>

#include "boden/grund.h"
#include "dings/zeiger.h"
#include "kolfab.h"
#include "kolworld.h"
#include "line_world_fixture.h"
#include "tiny_world.h"

TEST(karte, lookups_at_the_corners_and_just_outside)
{
	// Five by three squares with their grounds at height 2, so valid x runs 0..4 and valid y 0..2.
	tiny_world_t world(5, 3, 2);
	koord const inside[] = { koord(0, 0), koord(4, 0), koord(0, 2), koord(4, 2) };
	for (koord k : inside) {
		EXPECT_TRUE(world->is_within_limits(k)) << k.get_str();
		// Checked first because the comparison with access() below would also hold for two null
		// pointers.
		ASSERT_NE(world->lookup(k), nullptr);
		EXPECT_EQ(world->access(k.x, k.y), world->lookup(k));
		grund_t* const gr = world->lookup_kartenboden(k);
		ASSERT_NE(gr, nullptr);
		EXPECT_EQ(gr->get_pos(), koord3d(k, 2));
		EXPECT_EQ(world->lookup(koord3d(k, 2)), gr);
		EXPECT_EQ(world->lookup(koord3d(k, 3)), nullptr);
	}
	// (5, 3) is no square here, although the next test shows that it is a valid grid point of a
	// map of this size.
	koord const outside[] = { koord(-1, 0), koord(0, -1), koord(5, 0), koord(0, 3), koord(5, 3), koord(-1, -1) };
	for (koord k : outside) {
		EXPECT_FALSE(world->is_within_limits(k)) << k.get_str();
		EXPECT_EQ(world->lookup(k), nullptr);
		EXPECT_EQ(world->access(k.x, k.y), nullptr);
		EXPECT_EQ(world->lookup_kartenboden(k), nullptr);
		EXPECT_EQ(world->lookup(koord3d(k, 2)), nullptr);
	}
	EXPECT_EQ(world->access(70000, 0), nullptr);  // the integer form tests the whole value
	EXPECT_EQ(world->access(0, -70000), nullptr);
}

TEST(karte, grid_points_and_their_owning_squares)
{
	tiny_world_t world(5, 3);
	// Grid points are the corners of squares, so there is one more of them in each direction: 5 by
	// 3 squares have x 0..5 and y 0..3. Outside the grid the height falls back to the ground water
	// level.
	EXPECT_TRUE(world->is_within_grid_limits(5, 3));
	EXPECT_FALSE(world->is_within_grid_limits(6, 3));
	EXPECT_EQ(world->lookup_hgt(koord(6, 0)), world->get_grundwasser());
	world->set_grid_hgt(koord(5, 3), 4);
	EXPECT_EQ(world->lookup_hgt(koord(5, 3)), 4);

	// A point normally belongs to the square of the same coordinates, as its north-west corner
	// (8). On the far edges no such square exists, so the nearest one inside takes the point at
	// another corner: (5, 0) is the north-east corner (4) of (4, 0), (0, 3) the south-west corner
	// (1) of (0, 2), and (5, 3) the south-east corner (2) of (4, 2).
	struct { koord point, square; uint8 corner; } const rows[] = {
		{ koord(0, 0), koord(0, 0), 8 },
		{ koord(5, 0), koord(4, 0), 4 },
		{ koord(0, 3), koord(0, 2), 1 },
		{ koord(5, 3), koord(4, 2), 2 },
		{ koord(2, 1), koord(2, 1), 8 },
	};
	for (auto const& r : rows) {
		EXPECT_EQ(world->lookup_kartenboden_gridcoords(r.point), world->lookup_kartenboden(r.square)) << r.point.get_str();
		// Point (5, 3) was raised to 4 above, yet asking at height 0 must still give the same
		// ground as the 2D lookup.
		EXPECT_EQ(world->lookup_gridcoords(koord3d(r.point, 0)), world->lookup_kartenboden(r.square));
		EXPECT_EQ(world->get_corner_to_operate(r.point), r.corner) << r.point.get_str();
	}
}

TEST(karte, climates_players_and_checklists)
{
	tiny_world_t world(2, 2);
	sint8 const w = world->get_grundwasser();
	// The table counts from the ground water level: entry 0 answers for height w. One level lower
	// the climate is 0, whatever that entry holds.
	world->get_climate_table()[0] = 4;
	EXPECT_EQ(world->get_climate(w - 1), 0);
	EXPECT_EQ(world->get_climate(w), 4);
	EXPECT_EQ(world->get_climate(w + 32), 7);

	// No player is number 15. Numbers wrap at 16, so 19 below reaches the same player as 3.
	EXPECT_EQ(world->sp2num(nullptr), 15);
	world->create_player(3, 1);
	EXPECT_EQ(world->sp2num(world->get_spieler(3)), 3);
	EXPECT_EQ(world->get_spieler(19), world->get_spieler(3));

	checklist_t const c(7, 1, 2, 3);
	// Checklists lie in a ring whose places are reused: 70 = 64 + 6, so what is stored at 70 is
	// found again at 6.
	world->set_checklist_at(70, c);
	EXPECT_EQ(world->get_checklist_at(6), c);
	EXPECT_TRUE(world->is_checklist_available(0));
}

TEST(karte, empty_world_has_no_squares)
{
	// The settings ask for 4 by 4 squares, but these exist only after init_felder(); until then
	// even (0, 0) is out of limits.
	karte_t welt(tiny_world_t::make_settings(4, 4));
	EXPECT_FALSE(welt.is_within_limits(0, 0));
	EXPECT_EQ(welt.lookup(koord(0, 0)), nullptr);
	EXPECT_EQ(welt.lookup_hgt(koord(0, 0)), welt.get_grundwasser());
	welt.init_felder();
	EXPECT_TRUE(welt.is_within_limits(3, 3));
	EXPECT_EQ(welt.lookup_kartenboden(koord(3, 3)), nullptr);  // squares start without grounds
}

TEST(karte, map_walk_order_follows_the_rotation_parity)
{
	// Just wider than 128, so that a walk in blocks of 128 columns has a second block, of two
	// columns.
	tiny_world_t world(130, 2);
	std::vector<koord> walked;
	auto record = [&walked](grund_t* gr) { walked.push_back(gr->get_pos().get_2d()); };
	// Without rotation the walk takes whole rows: entries 0..129 are row 0 and entry 130 starts
	// row 1.
	world->run_over_map(0, 130, 0, 2, record);
	ASSERT_EQ(walked.size(), 260u);
	EXPECT_EQ(walked[129], koord(129, 0));
	EXPECT_EQ(walked[130], koord(0, 1));

	walked.clear();
	// With an odd rotation the walk goes block by block: 128 columns times 2 rows fill entries
	// 0..255, and the last four entries are the two remaining columns, again row by row.
	world->set_rotation_at_load(1);
	world->run_over_map(0, 130, 0, 2, record);
	ASSERT_EQ(walked.size(), 260u);
	EXPECT_EQ(walked[127], koord(127, 0));
	EXPECT_EQ(walked[128], koord(0, 1));    // the first block goes down before the second starts
	EXPECT_EQ(walked[256], koord(128, 0));
	EXPECT_EQ(walked[259], koord(129, 1));

	world->set_dirty_zurueck();
	world->update_map();
	EXPECT_TRUE(world->is_dirty());
}

TEST(karte, small_services_of_the_world)
{
	tiny_world_t world(4, 4);
	// The mean is rounded to the nearest whole number, not cut: 2/3 gives 1 and -2/3 gives -1,
	// while 1/3 and -1/3 give 0. The last two rows have sums, -384 and 380, that do not fit the 8
	// bits of a height.
	struct { sint8 a, b, c, mean; } const rows[] = {
		{ 0, 0, 1, 0 }, { 0, 1, 1, 1 }, { -1, -1, 0, -1 }, { -1, 0, 0, 0 }, { -128, -128, -128, -128 }, { 127, 127, 126, 127 },
	};
	for (auto const& r : rows) {
		EXPECT_EQ(karte_t::mean_corner_height(r.a, r.b, r.c), r.mean) << (int)r.a << "," << (int)r.b << "," << (int)r.c;
	}

	EXPECT_EQ(world->get_schedule_counter(), 0);
	for (int i = 0; i < 256; i++) {
		world->increment_schedule_counter();
	}
	EXPECT_EQ(world->get_schedule_counter(), 0);  // wraps at 256

	EXPECT_EQ(world->get_average_speed(air_wt), 350);  // as a new world starts
	EXPECT_EQ(world->get_werkzeug(3), nullptr);

	// Sounds by their distance from the cursor, also without any display.
	zeiger_t* const cursor = new zeiger_t(world.get(), koord3d(0, 0, 0), nullptr);
	EXPECT_FALSE(world->play_sound_at(koord(0, 0), 1));  // no cursor yet
	world->set_zeiger(cursor);
	EXPECT_TRUE(world->play_sound_at(koord(0, 0), 1));
	// The limit of hearing lies between this position and the next one: a single further step in x
	// makes the call answer false.
	EXPECT_TRUE(world->play_sound_at(koord(12, 12), 1));
	EXPECT_FALSE(world->play_sound_at(koord(13, 12), 1));
	EXPECT_FALSE(world->play_sound_at(koord(50, 50), 1));
	world->mute_sound(true);
	EXPECT_FALSE(world->play_sound_at(koord(0, 0), 1));
	// The world must let go of the cursor before it is deleted, or it would keep a pointer to a
	// dead object.
	world->set_zeiger(nullptr);
	delete cursor;
}

TEST(karte, factories_enter_at_the_front_and_leave_the_list)
{
	tiny_world_t world(4, 4);
	fabrik_t* const a = new fabrik_t(world.get(), koord3d(1, 1, 0), nullptr, nullptr, 0);
	fabrik_t* const b = new fabrik_t(world.get(), koord3d(2, 2, 0), nullptr, nullptr, 0);
	EXPECT_TRUE(world->insert_factory(a));
	EXPECT_TRUE(world->insert_factory(b));
	EXPECT_EQ(world->get_fab(0), b);
	EXPECT_EQ(world->get_fab(1), a);
	EXPECT_EQ(world->get_fab(2), nullptr);
	EXPECT_TRUE(world->erase_factory(b));
	// This one was never inserted: erasing it must answer false and leave the list with its one
	// remaining entry.
	fabrik_t stranger(world.get(), koord3d(3, 3, 0), nullptr, nullptr, 0);
	EXPECT_FALSE(world->erase_factory(&stranger));
	EXPECT_EQ(world->get_fab_list().get_count(), 1u);
	EXPECT_TRUE(world->erase_factory(a));
	EXPECT_TRUE(world->get_fab_list().empty());
}


// Making a new map takes the convoys down first: they run on the old
// squares and stop at the old stops.
TEST(karte, a_new_map_dismantles_the_convoys_before_the_stops)
{
	line_world_t w;
	halthandle_t const a = w.stop(3);
	convoi_t* const cnv = w.convoy();
	autofahrplan_t* const fpl = new autofahrplan_t();
	// The schedule calls at the square of the stop, which is what ties the convoy to it.
	ASSERT_TRUE(fpl->append(w.ground(3, 2)));
	fpl->eingabe_abschliessen();
	ASSERT_TRUE(cnv->set_schedule(fpl));
	cnv->set_state(convoi_t::DRIVING);
	ASSERT_EQ(w->convoys().get_count(), 1u);
	// Makes sure the convoy really is registered at the stop; otherwise the new map would have no
	// tie to dissolve.
	ASSERT_EQ(a->get_serving_convoys().get_count(), 1u);

	w->init_felder();
	EXPECT_TRUE(w->convoys().empty());
	EXPECT_FALSE(a.is_bound());
}


// The settings' starting month comes from a file that counts from 1 and is
// not checked there; the world before a game still has a month of the year
// 0..11 and the year that go with its month count, within the years a
// savegame holds, and so after a month.
TEST(karte, a_starting_month_outside_the_year_gives_the_month_and_year_of_its_count)
{
	struct case_t { sint16 year, month; sint32 count, shown_month, shown_year; };
	// The count is year * 12 + month, and the shown pair is its floor division by 12: 1930 with
	// month -1 gives 23159 = 1929 * 12 + 11, and year 0 with month -13 gives -13 = -2 * 12 + 11.
	// The last two cases would leave the range of 16-bit years and are held at its first and last
	// month.
	for (case_t const c : { case_t{ 1930, 0, 23160, 0, 1930 }, case_t{ 1930, -1, 23159, 11, 1929 },
	                        case_t{ 1930, 13, 23173, 1, 1931 }, case_t{ -1, 12, 0, 0, 0 },
	                        case_t{ 0, -13, -13, 11, -2 }, case_t{ -32768, -1, -32768 * 12, 0, -32768 },
	                        case_t{ 32767, 13, karte_t::LAST_MONTH_COUNT, 11, 32767 } }) {
		settings_t s = tiny_world_t::make_settings(4, 4);
		s.set_starting_year(c.year);
		s.set_starting_month(c.month);
		tiny_world_t world(s);
		EXPECT_EQ(world->get_current_month(), c.count) << c.year << "/" << c.month;
		EXPECT_EQ(world->get_last_month(), c.shown_month) << c.year << "/" << c.month;
		EXPECT_EQ(world->get_last_year(), c.shown_year) << c.year << "/" << c.month;
		if (c.count == karte_t::LAST_MONTH_COUNT) {
			continue;  // the calendar's end: no later month
		}
		world->neuer_monat();
		sint32 const next_month = (c.shown_month + 1) % 12;
		EXPECT_EQ(world->get_last_month(), next_month) << c.year << "/" << c.month;
		// The comparison adds 1 to the year only when the month returns to 0: month 11 of 1929 is
		// followed by month 0 of 1930.
		EXPECT_EQ(world->get_last_year(), c.shown_year + (next_month == 0)) << c.year << "/" << c.month;
	}
}
