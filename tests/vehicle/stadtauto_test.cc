// City cars: lights, the choice of the way on, turning at a dead end, jams
// and their news, overtaking, the record in every mode and old versions,
// types missing after loading, life time and the world statistic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../loadsave_test_util.h"
#include "../map_test_objects.h"
#include "city_car_fixture.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/dingliste.h"
#include "dings/crossing.h"
#include "dings/roadsign.h"
#include "dings/zeiger.h"
#include "kolmesg.h"
#include "koltools.h"
#include "vehicle/automobil.h"

namespace {

char const* const current = "0.112.4";

// Steps the car frame by frame until pred holds; false after max frames.
template<class P> bool drive_until(stadtauto_t* c, long delta, int max, P pred)
{
	for (int i = 0; i < max; i++) {
		if (pred()) {
			return true;
		}
		c->sync_step(delta);
	}
	return pred();
}

// A bus of a convoy standing on from, heading for to.
automobil_t* standing_bus(city_car_world_t& w, convoi_t& cnv, koord from, koord to)
{
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, from);
	w.set_route(cnv, { from, to });
	bus->place_on_route(0, true);
	return bus;
}

size_t jam_messages(karte_t* welt)
{
	size_t n = 0;
	for (message_t::node const* m : welt->get_message()->get_list()) {
		n += m->type == message_t::traffic_jams;
	}
	return n;
}

sint64 cars_counted(karte_t* welt) { return welt->get_finance_history_month()[0][karte_t::WORLD_CITYCARS]; }

} // namespace

TEST(stadtauto, waits_at_a_red_light_and_drives_on_when_it_turns)
{
	city_car_world_t w;
	w.road_x(1, 6, 2);
	roadsign_t* const light = w.sign(koord(3, 2), "light", ribi_t::north | ribi_t::south);
	stadtauto_t* const c = w.car(koord(1, 2));
	ASSERT_EQ(c->get_fahrtrichtung(), ribi_t::east);  // the only way from the road's end
	for (int i = 0; i < 30; i++) {
		c->sync_step(2000);
		ASSERT_FALSE(c->is_stuck()) << i;
	}
	EXPECT_EQ(c->get_pos(), koord3d(2, 2, 0));
	EXPECT_EQ(c->get_steps(), c->get_steps_last());  // at the end of its tile
	EXPECT_EQ(c->get_fahrtrichtung(), ribi_t::east);  // facing the light
	EXPECT_EQ(c->get_current_speed(), stadtauto_t::start_speed);
	EXPECT_EQ(c->get_distance_pending(), 0u);
	EXPECT_EQ(c->get_jam_time(), 0u);

	light->set_dir(ribi_t::east | ribi_t::west);
	c->sync_step(2000);
	EXPECT_EQ(c->get_pos(), koord3d(3, 2, 0));
	EXPECT_GT(c->get_current_speed(), stadtauto_t::start_speed);
}

// A square's limit of road users counts what every copy of a network game
// holds: a map pointer that one copy alone shows lets no car wait there
// that drives on in the other copies.
TEST(stadtauto, a_preview_on_a_crowded_square_keeps_no_car_back)
{
	city_car_world_t w;
	w.road_x(1, 6, 2);
	stadtauto_t* const c = w.car(koord(1, 2));
	grund_t* const next = w.world.ground(2, 2);
	while (next->get_top() < 200) {
		ASSERT_TRUE(next->obj_add(new test_ding_t(w.world.get(), ding_t::wolke, next->get_pos())));
	}
	zeiger_t* const preview = new zeiger_t(w.world.get(), next->get_pos(), nullptr);
	next->obj_add(preview);
	EXPECT_TRUE(c->ist_weg_frei(next));
	next->obj_remove(preview);
	preview->set_flag(ding_t::off_map);
	delete preview;
	next->obj_add(new test_ding_t(w.world.get(), ding_t::wolke, next->get_pos()));
	EXPECT_FALSE(c->ist_weg_frei(next)) << "past the limit";
}

TEST(stadtauto, skips_a_one_way_road_against_it_and_waits_rather_than_take_it)
{
	city_car_world_t w;
	w.road_x(1, 6, 2);
	w.road({ koord(4, 2), koord(4, 3), koord(4, 4), koord(4, 5) });
	// East of the fork the road may be driven westwards only.
	w.ground(5, 2)->get_weg(road_wt)->set_ribi_maske(ribi_t::east);
	for (int n = 0; n < 6; n++) {  // every random start of the search
		stadtauto_t* const c = w.car(koord(1, 2));
		city_car_world_t::hops(c, 2);
		ASSERT_EQ(c->get_pos_next(), koord3d(4, 2, 0));
		EXPECT_TRUE(c->hop_check());
		EXPECT_EQ(c->get_pos_after_next(), koord3d(4, 3, 0)) << n;
		delete c;
	}
	convoi_t cnv("Bus line");
	automobil_t* const bus = standing_bus(w, cnv, koord(4, 3), koord(4, 4));
	stadtauto_t* const c = w.car(koord(1, 2));
	city_car_world_t::hops(c, 2);
	EXPECT_FALSE(c->hop_check());
	EXPECT_EQ(c->get_pos_after_next(), koord3d::invalid);
	EXPECT_TRUE(c->is_stuck());
	delete c;
	delete bus;
}

TEST(stadtauto, signs_that_keep_city_cars_out)
{
	struct {
		char const* sign;    // on the tile after next; null for none
		uint8 ticks_ns;      // the private way's player mask (low byte)
		bool turns_back;
	} const rows[] = {
		{ nullptr, 0, false },
		{ "private", 1, true },    // its owner's only
		{ "private", 1 | 2, false },  // the public player may pass
		{ "minspeed", 0, true },   // at least 120 km/h, the car makes 100
		{ "light", 0, false },     // lights are asked on the tile itself
	};
	for (auto const& r : rows) {
		city_car_world_t w;
		w.road_x(1, 6, 2);
		if (r.sign) {
			roadsign_t* const rs = w.sign(koord(4, 2), r.sign, ribi_t::east | ribi_t::west);
			if (r.ticks_ns) {
				rs->set_ticks_ns(r.ticks_ns);
			}
		}
		stadtauto_t* const c = w.car(koord(1, 2));
		city_car_world_t::hops(c, 1);
		SCOPED_TRACE(r.sign ? r.sign : "none");
		EXPECT_TRUE(c->hop_check());
		EXPECT_EQ(c->get_pos_after_next(), r.turns_back ? c->get_pos() : koord3d(4, 2, 0));
	}
}

TEST(stadtauto, the_tile_after_next_turns_with_the_map)
{
	city_car_world_t w(8);
	w.road_x(1, 6, 2);
	stadtauto_t* const c = w.car(koord(1, 2));
	city_car_world_t::hops(c, 1);
	ASSERT_TRUE(c->hop_check());
	ASSERT_EQ(c->get_pos_after_next(), koord3d(4, 2, 0));
	c->rotate90();
	EXPECT_EQ(c->get_pos(), koord3d(5, 2, 0));  // x = 7 - y, y = x on a map of 8
	EXPECT_EQ(c->get_pos_next(), koord3d(5, 3, 0));
	EXPECT_EQ(c->get_pos_after_next(), koord3d(5, 4, 0));  // was (4, 2)
	c->rotate90();
	c->rotate90();
	c->rotate90();
	EXPECT_EQ(c->get_pos_after_next(), koord3d(4, 2, 0));
	EXPECT_EQ(c->get_pos(), koord3d(2, 2, 0));  // back where its ground holds it
}

TEST(stadtauto, turns_at_a_dead_end_at_once)
{
	city_car_world_t w;
	w.road_x(1, 3, 2);
	stadtauto_t* const c = w.car(koord(1, 2));
	city_car_world_t::hops(c, 1);
	ASSERT_EQ(c->get_pos_next(), koord3d(3, 2, 0));
	EXPECT_TRUE(c->hop_check());
	EXPECT_EQ(c->get_pos_after_next(), koord3d(2, 2, 0));
	c->hop();
	EXPECT_EQ(c->get_pos(), koord3d(3, 2, 0));
	EXPECT_EQ(c->get_fahrtrichtung(), ribi_t::west);
	EXPECT_EQ(c->get_pos_next(), koord3d(2, 2, 0));
	EXPECT_EQ(c->get_steps_last(), 0);  // turns on this tile without driving it
	EXPECT_EQ(c->get_current_speed(), stadtauto_t::start_speed);
	// Driving on takes it back the way it came.
	c->sync_step(100);
	EXPECT_EQ(c->get_pos(), koord3d(2, 2, 0));
	EXPECT_EQ(c->get_fahrtrichtung(), ribi_t::west);
}

TEST(stadtauto, at_a_dead_end_with_the_way_back_blocked_it_waits)
{
	city_car_world_t w;
	w.road_x(1, 3, 2);
	convoi_t cnv("Bus line");
	automobil_t* const bus = standing_bus(w, cnv, koord(3, 2), koord(2, 2));
	stadtauto_t* const c = w.car(koord(1, 2));
	city_car_world_t::hops(c, 1);
	uint16 const speed = c->get_current_speed();
	ASSERT_GT(speed, 0);
	// First its speed stays and the turn stays chosen, for the next whole step.
	EXPECT_FALSE(c->hop_check());
	EXPECT_EQ(c->get_current_speed(), speed);
	EXPECT_EQ(c->get_pos_after_next(), c->get_pos());
	// Still blocked then: it stands.
	EXPECT_FALSE(c->hop_check());
	EXPECT_TRUE(c->is_stuck());
	EXPECT_EQ(c->get_pos_after_next(), koord3d::invalid);
	delete c;
	delete bus;
}

TEST(stadtauto, one_jam_message_a_jam)
{
	// A month of 2^18 ms: the news come in the frame that first passes it,
	// unless a frame ended on it exactly (64 ms frames do).
	struct { long frame; size_t messages; } const rows[] = { { 100, 1 }, { 64, 0 } };
	for (auto const& r : rows) {
		city_car_world_t w;
		w->set_ticks_per_world_month_shift(18);
		w.road_x(1, 5, 2);
		convoi_t cnv("Bus line");
		automobil_t* const bus = standing_bus(w, cnv, koord(2, 2), koord(3, 2));
		stadtauto_t* const c = w.car(koord(1, 2));
		ASSERT_TRUE(drive_until(c, r.frame, 100000, [c] { return c->is_stuck(); }));
		while (c->get_jam_time() + r.frame <= 262144) {
			c->sync_step(r.frame);
		}
		EXPECT_EQ(jam_messages(w.world.get()), 0u);
		c->sync_step(r.frame);
		EXPECT_EQ(jam_messages(w.world.get()), r.messages) << r.frame;
		ASSERT_TRUE(drive_until(c, r.frame, 100000, [c] { return c->get_jam_time() > 3 * 262144; }));
		EXPECT_EQ(jam_messages(w.world.get()), r.messages) << r.frame;
		if (r.messages) {
			message_t::node const* const m = w->get_message()->get_list().front();
			EXPECT_STREQ(m->msg, "To heavy traffic\nresults in traffic jam.\n");
			EXPECT_EQ(m->pos, koord(1, 2));
			EXPECT_EQ(m->colour, 155);
		}
		EXPECT_TRUE(c->is_stuck());
		// Once the way is free it drives on at the first check.
		delete bus;
		ASSERT_TRUE(drive_until(c, r.frame, 20, [c] { return !c->is_stuck(); }));
		EXPECT_EQ(c->get_jam_time(), 0u);
		EXPECT_EQ(c->get_current_speed(), stadtauto_t::start_speed);
	}
}

namespace {

// A straight 100 km/h road from x = 0 to east_end on row 2. The slow car drives
// from the west end to x = 5, the fast one after it to x = 4 at its top
// speed of 1280, behind the slow one.
struct overtaking_scene_t
{
	city_car_world_t w;
	stadtauto_t* slow;
	stadtauto_t* fast;

	sint16 const east_end;

	explicit overtaking_scene_t(sint16 east = 14) : east_end(east)
	{
		w.road_x(0, east_end, 2);
		slow = w.car(koord(0, 2), "Slow");
		city_car_world_t::hops(slow, 5);
		fast = w.car(koord(0, 2), "Fast");
		city_car_world_t::hops(fast, 4);
		EXPECT_EQ(fast->get_pos(), koord3d(4, 2, 0));
		EXPECT_EQ(fast->get_current_speed(), 1280);
		EXPECT_EQ(slow->get_pos(), koord3d(5, 2, 0));
	}

	// A car driven from the east end to x, heading west.
	stadtauto_t* oncoming(sint16 x)
	{
		stadtauto_t* const c = w.car(koord(east_end, 2));
		city_car_world_t::hops(c, east_end - x);
		return c;
	}
};

} // namespace

TEST(stadtauto, overtakes_a_slower_car_ahead)
{
	overtaking_scene_t s;
	// The slow car blocks the tile ahead: the free-way test asks to overtake
	// it at its top speed of 640 over 256 steps. The stretch needed is
	// 1280 x 416 / 640 = 832 steps, four tiles, then four tiles for the
	// oncoming lane.
	EXPECT_TRUE(s.fast->hop_check());
	EXPECT_EQ(s.fast->get_tiles_overtaking(), 5);
	EXPECT_EQ(s.slow->get_tiles_overtaking(), -3);
	EXPECT_TRUE(s.fast->is_overtaking());
	EXPECT_TRUE(s.slow->is_overtaken());

	// Drawn in the overtaking lane, the other a fifth of it the other way.
	vehikel_basis_t::set_overtaking_offsets(false);
	koord const o = vehikel_basis_t::get_overtaking_offset(ribi_t::get_dir(ribi_t::east));
	for (stadtauto_t* c : { s.fast, s.slow }) {
		int x = 0, y = 0, bx = 0, by = 0;
		c->get_screen_offset(x, y, 128);
		c->vehikel_basis_t::get_screen_offset(bx, by, 128);
		int const ox = (o.x * 128) >> 6, oy = (o.y * 128) >> 6;
		EXPECT_EQ(x, c == s.fast ? bx + ox : bx - ox / 5);
		EXPECT_EQ(y, c == s.fast ? by + oy : by - oy / 5);
	}

	// Overtaking, it no longer looks at the car ahead; the count goes down a tile at a time.
	s.fast->hop();
	EXPECT_EQ(s.fast->get_tiles_overtaking(), 4);
	EXPECT_TRUE(s.fast->hop_check());
}

// A dead end lies within the tiles of the manoeuvre: the car turns there
// and is back in its own lane, where the bus ahead of it counts again.
TEST(stadtauto, turning_at_a_dead_end_ends_an_overtaking)
{
	overtaking_scene_t s(8);
	ASSERT_TRUE(s.fast->hop_check());
	ASSERT_TRUE(s.fast->is_overtaking());
	s.fast->hop();
	city_car_world_t::hops(s.fast, 3);
	ASSERT_EQ(s.fast->get_pos(), koord3d(8, 2, 0));
	ASSERT_EQ(s.fast->get_fahrtrichtung(), ribi_t::west);
	EXPECT_FALSE(s.fast->is_overtaking());

	convoi_t cnv("Bus line");
	automobil_t* const bus = standing_bus(s.w, cnv, koord(7, 2), koord(6, 2));
	EXPECT_FALSE(s.fast->hop_check()) << "drove into the bus ahead";
	delete bus;
}

TEST(stadtauto, overtaking_needs_the_stretch_and_the_oncoming_lane_free)
{
	struct {
		char const* what;
		sint16 light_x;     // a traffic light there; 0 none
		sint16 oncoming_x;  // a car heading west there; 0 none
		sint16 side_x;      // a road branching off north there; 0 none
		sint16 east_end;    // where the road ends
		bool overtakes;
	} const rows[] = {
		{ "a light on the last tile of the stretch", 7, 0, 0, 14, false },
		{ "a light just beyond it", 8, 0, 0, 14, true },
		{ "oncoming on the last tile looked at", 0, 11, 0, 14, false },
		{ "oncoming beyond that", 0, 12, 0, 14, true },
		{ "a junction on the stretch", 0, 0, 6, 14, false },
		{ "a junction where the oncoming lane is looked at", 0, 0, 10, 14, false },
		{ "a junction beyond", 0, 0, 12, 14, true },
		{ "the road ends where the oncoming lane is looked at", 0, 0, 0, 9, true },
	};
	for (auto const& r : rows) {
		overtaking_scene_t s(r.east_end);
		if (r.side_x) {
			s.w.road({ koord(r.side_x, 2), koord(r.side_x, 1) });
		}
		if (r.light_x) {
			s.w.sign(koord(r.light_x, 2), "light", ribi_t::east | ribi_t::west);
		}
		if (r.oncoming_x) {
			s.oncoming(r.oncoming_x);
		}
		EXPECT_EQ(s.fast->can_overtake(s.slow, 640, 256), r.overtakes) << r.what;
		EXPECT_EQ(s.fast->get_tiles_overtaking(), r.overtakes ? 5 : 0) << r.what;
	}
}

TEST(stadtauto, overtaking_speeds_and_standing_road_users)
{
	struct {
		char const* what;
		int other_speed;
		short steps;
		sint8 other_before;  // the other's count before
		bool bus_at_7;       // a bus without overtaking state at x = 7
		bool overtakes;
		sint8 own, other;    // the counts after
	} const rows[] = {
		{ "63 faster", 1217, 256, 0, false, false, 0, 0 },
		{ "already overtaken", 640, 256, -1, false, false, 0, -1 },
		{ "already overtaking", 640, 256, 2, false, false, 0, 2 },
		{ "standing, 256 steps: 2 tiles", 0, 256, 0, true, true, 3, 0 },
		{ "standing, 257 steps: 3 tiles", 0, 257, 0, true, false, 0, 0 },
		{ "standing, 257 steps, free", 0, 257, 0, false, true, 4, 0 },
	};
	for (auto const& r : rows) {
		overtaking_scene_t s;
		convoi_t cnv("Bus line");
		automobil_t* const bus = r.bus_at_7 ? standing_bus(s.w, cnv, koord(7, 2), koord(8, 2)) : nullptr;
		s.slow->set_tiles_overtaking(r.other_before);
		EXPECT_EQ(s.fast->can_overtake(s.slow, r.other_speed, r.steps), r.overtakes) << r.what;
		EXPECT_EQ(s.fast->get_tiles_overtaking(), r.own) << r.what;
		EXPECT_EQ(s.slow->get_tiles_overtaking(), r.other) << r.what;
		delete bus;
	}
}

// The tile count of a manoeuvre is a signed byte: one longer than it can
// hold is refused rather than counted as being overtaken.
TEST(stadtauto, an_overtaking_too_long_to_count_is_refused)
{
	city_car_world_t w(200);
	w.road_x(0, 199, 2);
	stadtauto_t* const slow = w.car(koord(0, 2), "Slow");
	city_car_world_t::hops(slow, 5);
	stadtauto_t* const fast = w.car(koord(0, 2), "Fast");
	city_car_world_t::hops(fast, 4);
	ASSERT_EQ(fast->get_current_speed(), 1280);
	struct { short steps; bool overtakes; sint8 own; } const rows[] = {
		// 64 faster: 1280 x (steps + 160) / 64 steps of road.
		{ 1452, true, 127 },  // 32240 steps: 126 tiles and the one to merge back
		{ 1453, false, 0 },   // 32260 steps: 127 tiles
	};
	for (auto const& r : rows) {
		SCOPED_TRACE(r.steps);
		slow->set_tiles_overtaking(0);
		fast->set_tiles_overtaking(0);
		EXPECT_EQ(fast->can_overtake(slow, 1216, r.steps), r.overtakes);
		EXPECT_EQ(fast->get_tiles_overtaking(), r.own);
		EXPECT_LE(slow->get_tiles_overtaking(), 0);
	}
}

TEST(stadtauto, overtakes_a_slow_or_a_loading_bus)
{
	// A bus without power reaches 12 with its convoy; 128 steps long, at the
	// start of its tile. Moving: 1280 x 288 / 1268 = 290 steps, two tiles.
	// Loading: it stands, and the two tiles ahead are checked.
	struct { convoi_t::states state; sint8 own, bus; } const rows[] = {
		{ convoi_t::DRIVING, 3, -2 },
		{ convoi_t::LOADING, 3, 0 },
	};
	for (auto const& r : rows) {
		city_car_world_t w;
		w.road_x(0, 14, 2);
		convoi_t cnv("Bus line");
		automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, koord(5, 2));
		std::vector<koord> route;
		for (sint16 x = 5; x <= 14; x++) {
			route.push_back(koord(x, 2));
		}
		w.set_route(cnv, route);
		bus->place_on_route(0, true);
		cnv.set_state(r.state);
		cnv.calc_full_load_speed();
		ASSERT_EQ(cnv.get_max_power_speed(), 12);
		stadtauto_t* const c = w.car(koord(0, 2));
		city_car_world_t::hops(c, 4);
		ASSERT_EQ(c->get_current_speed(), 1280);
		EXPECT_TRUE(c->hop_check()) << r.state;
		EXPECT_EQ(c->get_tiles_overtaking(), r.own) << r.state;
		EXPECT_EQ(cnv.get_tiles_overtaking(), r.bus) << r.state;
		delete c;
		delete bus;
	}
}

namespace {

// Writes the car, reads it back through the object list's factory, writes
// that again: the two records are the same bytes, and writing changed nothing.
void round_trip(city_car_world_t& w, stadtauto_t* c, loadsave_test::mode_case_t const& mc, char const* tag)
{
	SCOPED_TRACE(std::string(mc.name) + " " + tag);
	std::string const first = loadsave_test::temp_path(std::string(mc.name) + tag + "_1");
	std::string const second = loadsave_test::temp_path(std::string(mc.name) + tag + "_2");
	uint16 const speed = c->get_current_speed();
	uint32 const pending = c->get_distance_pending();
	sint8 const tiles = c->get_tiles_overtaking();
	write_stream(first, mc.mode, current, [&](loadsave_t* file) { c->rdwr(file); });
	EXPECT_EQ(c->get_current_speed(), speed);
	EXPECT_EQ(c->get_distance_pending(), pending);
	uint32 const listed = w->get_sync_main_count();
	stadtauto_t* loaded = nullptr;
	read_stream(first, [&](loadsave_t* file) {
		loaded = static_cast<stadtauto_t*>(dingliste_t::create_from_savegame(w.world.get(), file, ding_t::verkehr, c->get_pos()));
		EXPECT_FALSE(file->is_error());
	});
	ASSERT_NE(loaded, nullptr);
	loaded->set_flag(ding_t::off_map);
	EXPECT_EQ(w->get_sync_main_count(), listed + 1);  // it drives
	EXPECT_EQ(loaded->get_besch(), c->get_besch());
	EXPECT_EQ(loaded->get_current_speed(), speed);
	EXPECT_EQ(loaded->get_distance_pending(), pending);
	EXPECT_EQ(loaded->get_tiles_overtaking(), tiles);
	EXPECT_EQ(loaded->is_overtaking(), c->is_overtaking());
	EXPECT_EQ(loaded->get_pos_after_next(), c->get_pos_after_next());
	EXPECT_EQ(loaded->get_pos_next(), c->get_pos_next());
	EXPECT_EQ(loaded->get_fahrtrichtung(), c->get_fahrtrichtung());
	EXPECT_EQ(loaded->get_steps(), c->get_steps());
	EXPECT_EQ(loaded->get_life_left(), c->get_life_left());
	EXPECT_EQ(loaded->get_jam_time(), 0u);
	write_stream(second, mc.mode, current, [&](loadsave_t* file) { loaded->rdwr(file); });
	EXPECT_EQ(loadsave_test::decompressed(first, mc.mode), loadsave_test::decompressed(second, mc.mode));
	delete loaded;
	EXPECT_EQ(w->get_sync_main_count(), listed);
}

} // namespace

TEST(stadtauto, record_in_every_mode)
{
	for (auto const& mc : loadsave_test::all_modes) {
		{
			// Overtaking, with the tile after next chosen.
			overtaking_scene_t s;
			ASSERT_TRUE(s.fast->hop_check());
			s.fast->sync_step(30);
			ASSERT_NE(s.fast->get_pos_after_next(), koord3d::invalid);
			round_trip(s.w, s.fast, mc, "fast");
			round_trip(s.w, s.slow, mc, "slow");
		}
		// Stuck in the frame it ran into a bus: standing, with more than 16
		// bits of distance pending.
		city_car_world_t w;
		w.road_x(1, 5, 2);
		convoi_t cnv("Bus line");
		automobil_t* const bus = standing_bus(w, cnv, koord(2, 2), koord(3, 2));
		stadtauto_t* const c = w.car(koord(1, 2));
		c->sync_step(25000);  // past the end of its tile in one frame
		ASSERT_TRUE(c->is_stuck());
		ASSERT_GT(c->get_distance_pending(), 0xFFFFu);
		round_trip(w, c, mc, "stuck");
		delete bus;
	}
}

TEST(stadtauto, records_of_older_versions)
{
	city_car_world_t w;
	w.road_x(1, 6, 2);
	stadtauto_t* const c = w.car(koord(1, 2));
	city_car_world_t::hops(c, 2);
	ASSERT_TRUE(c->hop_check());
	c->set_tiles_overtaking(2);
	std::string const path = loadsave_test::temp_path("old_citycar");
	struct {
		char const* version;
		bool speed_kept;
		bool tens_of_seconds;  // life in units of 10 s
		bool random_life;
	} const rows[] = {
		{ "0.99.10", true, false, false },  // no tile after next, no overtaking
		{ "0.89.4", true, true, false },
		{ "0.86.4", false, true, false },   // no speed either: 48
		{ "0.86.1", false, false, true },
	};
	for (auto const& r : rows) {
		SCOPED_TRACE(r.version);
		write_stream(path, loadsave_t::binary, r.version, [&](loadsave_t* file) { c->rdwr(file); });
		EXPECT_EQ(c->get_tiles_overtaking(), 2);  // writing an old form changes nothing
		read_stream(path, [&](loadsave_t* file) {
			stadtauto_t* const loaded = new stadtauto_t(w.world.get(), file);
			EXPECT_FALSE(file->is_error());
			loaded->set_flag(ding_t::off_map);
			EXPECT_EQ(loaded->get_pos_after_next(), koord3d::invalid);
			EXPECT_EQ(loaded->get_tiles_overtaking(), 0);
			EXPECT_EQ(loaded->get_current_speed(), r.speed_kept ? c->get_current_speed() : stadtauto_t::start_speed);
			if (r.random_life) {
				EXPECT_GE(loaded->get_life_left(), 10000);
				EXPECT_LT(loaded->get_life_left(), 1010000);
			}
			else {
				EXPECT_EQ(loaded->get_life_left(), r.tens_of_seconds ? c->get_life_left() / 10000 * 10000 : c->get_life_left());
			}
			delete loaded;
		});
	}
}

TEST(stadtauto, a_type_missing_after_loading)
{
	city_car_world_t w;
	w.road_x(1, 6, 2);
	stadtauto_t* const c = w.car(koord(1, 2), "Fast");
	std::string const path = loadsave_test::temp_path("citycar_type");
	write_stream(path, loadsave_t::binary, current, [&](loadsave_t* file) { c->rdwr(file); });
	stadtauto_besch_t const* const fast = stadtauto_t::get_besch("Fast");
	stadtauto_besch_t const* const slow = stadtauto_t::get_besch("Slow");

	// Another type is usable: the car becomes one of it.
	stadtauto_t::clear();
	stadtauto_t::register_besch(slow);
	stadtauto_t::update_timeline_list(0, false);
	read_stream(path, [&](loadsave_t* file) {
		ding_t* const d = dingliste_t::create_from_savegame(w.world.get(), file, ding_t::verkehr, koord3d(1, 2, 0));
		ASSERT_NE(d, nullptr);
		EXPECT_EQ(static_cast<stadtauto_t*>(d)->get_besch(), slow);
		d->set_flag(ding_t::off_map);
		delete d;
	});
	EXPECT_TRUE(w.data.log.contains("Object 'Fast' not found in table, trying random stadtauto object type"));

	// None at all: left out, never drawn or driven without one.
	stadtauto_t::clear();
	stadtauto_t::update_timeline_list(0, false);
	uint32 const listed = w->get_sync_main_count();
	sint64 const counted = cars_counted(w.world.get());
	read_stream(path, [&](loadsave_t* file) {
		EXPECT_EQ(dingliste_t::create_from_savegame(w.world.get(), file, ding_t::verkehr, koord3d(1, 2, 0)), nullptr);
		EXPECT_FALSE(file->is_error());
	});
	EXPECT_TRUE(w.data.log.contains("loading game with private cars, but no private car objects found in PAK files."));
	EXPECT_TRUE(w.data.log.contains("city car without a known type left out at 1,2,0"));
	EXPECT_EQ(w->get_sync_main_count(), listed);
	EXPECT_EQ(cars_counted(w.world.get()), counted);
	// The descriptors go back to the registry that frees them.
	stadtauto_t::register_besch(fast);
	stadtauto_t::register_besch(slow);
}

TEST(stadtauto, life_time_and_the_count_of_cars)
{
	city_car_world_t w;
	w->set_ticks_per_world_month_shift(18);
	w.road_x(1, 6, 2);
	sint64 const before = cars_counted(w.world.get());
	stadtauto_t* const c = w.car(koord(1, 2));
	EXPECT_EQ(cars_counted(w.world.get()), before + 1);
	EXPECT_EQ(c->get_life_left(), w->get_settings().get_stadtauto_duration() << 18);
	EXPECT_EQ(c->get_player_nr(), 1);  // the public player's
	EXPECT_EQ(c->ist_entfernbar(w.player()), nullptr);  // anyone may remove it
	EXPECT_TRUE(c->sync_step(c->get_life_left() - 1 > 10000 ? 10000 : 1));
	EXPECT_FALSE(c->sync_step(c->get_life_left()));
	delete c;
	EXPECT_EQ(cars_counted(w.world.get()), before);

	// The road ahead removed under it: gone in its next frame.
	stadtauto_t* const d = w.car(koord(1, 2));
	w.ground(2, 2)->weg_entfernen(road_wt, true);
	EXPECT_FALSE(d->hop_check());
	EXPECT_FALSE(d->sync_step(1));
	delete d;
}

TEST(stadtauto, onto_a_level_crossing_only_when_it_lets_the_car_on_and_the_tile_behind_is_free)
{
	struct { char const* what; bool train_on_it, bus_behind, free; } const rows[] = {
		{ "nothing in the way", false, false, true },
		{ "a train holds the crossing", true, false, false },
		{ "a bus stands behind it", false, true, false },
	};
	for (auto const& r : rows) {
		SCOPED_TRACE(r.what);
		// A track east-west at y = 3 crossed by a road north-south at x = 3.
		city_car_world_t w;
		for (sint16 x = 2; x <= 4; x++) {
			w.build(x, 3, w.rail, ribi_t::east | ribi_t::west);
		}
		w.road({ koord(3, 1), koord(3, 2), koord(3, 3), koord(3, 4), koord(3, 5) });
		crossing_t* const cr = w.ground(3, 3)->find<crossing_t>();
		ASSERT_NE(cr, nullptr);
		convoi_t trains("Goods line");
		vehikel_t* const train = r.train_on_it ? w.vehicle("Train", trains, koord(3, 3)) : nullptr;
		if (train) {
			ASSERT_TRUE(cr->request_crossing(train));
			cr->add_to_crossing(train);
		}
		convoi_t buses("Bus line");
		automobil_t* const bus = r.bus_behind ? standing_bus(w, buses, koord(3, 4), koord(3, 5)) : nullptr;
		stadtauto_t* const c = w.car(koord(3, 1));
		city_car_world_t::hops(c, 1);
		ASSERT_EQ(c->get_pos_next(), koord3d(3, 3, 0));
		EXPECT_EQ(c->hop_check(), r.free);
		if (r.free) {
			c->hop();
			EXPECT_EQ(cr->get_logic()->get_vehicles_on_way(1), 1);  // the crossing holds the car
			delete c;
			EXPECT_EQ(cr->get_logic()->get_vehicles_on_way(1), 0);  // and lets go when it is gone
		}
		else {
			delete c;
		}
		if (train) {
			cr->release_crossing(train);
		}
		delete train;
		delete bus;
	}
}

TEST(stadtauto, a_world_with_city_cars_saves_loads_and_drives_on_alike)
{
	city_car_world_t w;
	w.road_x(1, 12, 2);
	w.road({ koord(6, 2), koord(6, 3), koord(6, 4), koord(6, 5) });
	for (sint16 x : { 1, 4, 9 }) {
		stadtauto_t* const c = w.car(koord(x, 2));
		w->add_sync_steppable(c);
	}
	for (int i = 0; i < 400; i++) {
		w->sync_step(40, true, false);
	}
	auto const save = [&](char const* name) {
		std::string const path = loadsave_test::temp_path(name);
		EXPECT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, current, true));
		return path;
	};
	// The world's load leaves the generator as it is: each drive starts it alike.
	auto const drive = [&] {
		set_random_seed(tiny_world_t::seed, (uint32)tiny_world_t::map_number);
		for (int i = 0; i < 300; i++) {
			w->sync_step(40, true, false);
		}
	};
	// The first load takes the players' flags into the settings; from then
	// on the bytes stay.
	ASSERT_TRUE(w->laden(save("cars_world_1.sve").c_str()));
	EXPECT_EQ(w->get_sync_main_count(), 3u);
	std::string const second = save("cars_world_2.sve");
	ASSERT_TRUE(w->laden(second.c_str()));
	std::string const third = save("cars_world_3.sve");
	EXPECT_TRUE(loadsave_test::read_file(second) == loadsave_test::read_file(third)) << "the re-saved world differs";

	drive();
	std::string const driven = loadsave_test::read_file(save("cars_world_4.sve"));
	ASSERT_TRUE(w->laden(second.c_str()));
	drive();
	EXPECT_TRUE(driven == loadsave_test::read_file(save("cars_world_5.sve"))) << "the cars drove apart";
}

TEST(stadtauto, does_not_turn_back_on_a_level_crossing_a_train_holds)
{
	// The road crosses the track at (3, 3) and goes on as a private way only,
	// so the car's one way on is onto the crossing and back.
	city_car_world_t w;
	for (sint16 x = 2; x <= 4; x++) {
		w.build(x, 3, w.rail, ribi_t::east | ribi_t::west);
	}
	w.road({ koord(3, 1), koord(3, 2), koord(3, 3), koord(3, 4), koord(3, 5) });
	w.sign(koord(3, 4), "private", ribi_t::north | ribi_t::south)->set_ticks_ns(1);
	crossing_t* const cr = w.ground(3, 3)->find<crossing_t>();
	ASSERT_NE(cr, nullptr);
	convoi_t trains("Goods line");
	vehikel_t* const train = w.vehicle("Train", trains, koord(3, 3));
	ASSERT_TRUE(cr->request_crossing(train));
	cr->add_to_crossing(train);

	stadtauto_t* const c = w.car(koord(3, 1));
	city_car_world_t::hops(c, 1);
	ASSERT_EQ(c->get_pos_next(), koord3d(3, 3, 0));
	EXPECT_FALSE(c->hop_check());
	EXPECT_EQ(cr->get_logic()->get_vehicles_on_way(1), 0);

	// Once the train is gone the car turns on the crossing, held by it meanwhile.
	cr->release_crossing(train);
	delete train;
	c->sync_step(1024);
	ASSERT_TRUE(c->hop_check());
	EXPECT_EQ(c->get_pos_after_next(), koord3d(3, 2, 0));
	c->hop();
	EXPECT_EQ(cr->get_logic()->get_vehicles_on_way(1), 1);
	delete c;
	EXPECT_EQ(cr->get_logic()->get_vehicles_on_way(1), 0);
}
