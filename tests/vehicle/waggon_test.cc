// Rail block reservation: blocks that end at signals or the route's end,
// the four signal kinds (plain, pre-signal, long block with the probing of
// the following legs, choose signal with its platform search), releasing
// with and without force, a train rejoining its convoy, and trains
// contending for one block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bauer/hausbauer.h"
#include "boden/wege/schiene.h"
#include "convoy_vehicle_fixture.h"
#include "../depot_world_fixture.h"
#include "../loadsave_test_util.h"
#include "dataobj/route.h"
#include "dataobj/zugfahrplan.h"
#include "dings/roadsign.h"
#include "dings/signal.h"
#include "besch/way_obj_besch.h"
#include "dings/wayobj.h"
#include "kolhalt.h"
#include "dings/crossing.h"
#include "dataobj/crossing_logic.h"
#include "dings/gebaeude.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_ways.h"
#include "vehicle/automobil.h"
#include "vehicle/waggon.h"

namespace {

// The base's step counter, for a train standing at the end of its tile.
struct steps_access_t : waggon_t
{
	using waggon_t::steps;
};

/**
 * The convoy vehicle world with the other signal kinds for track: a
 * pre-signal, a long-block signal, a choose signal and the sign that ends a
 * choose area.
 */
struct rail_world_t : convoy_vehicle_world_t
{
	explicit rail_world_t(sint16 size = 16) :
		convoy_vehicle_world_t(size, { sign_node("pre", roadsign_besch_t::SIGN_PRE_SIGNAL, track_wt, 12),
		                               sign_node("long", roadsign_besch_t::SIGN_LONGBLOCK_SIGNAL, track_wt, 8),
		                               sign_node("chooser", roadsign_besch_t::SIGN_SIGNAL | roadsign_besch_t::CHOOSE_SIGN,
		                                         track_wt, 8),
		                               sign_node("end of choosing", roadsign_besch_t::END_OF_CHOOSE_AREA, track_wt, 4),
		                               way_node("Monotrack", way_of(monorail_wt, 100), way_images(80)),
		                               way_node("Tramtrack", way_of(tram_wt, 50), way_images(90)),
		                               sign_node("tram signal", roadsign_besch_t::SIGN_SIGNAL, tram_wt, 8),
		                               sign_node("tram 60", 0, tram_wt, 4, 60),
		                               building_node(platform(), "Platform", simple_tiles(1)) })
	{
	}

	~rail_world_t()
	{
		// The station buildings go with the world, before their descriptor.
		world->destroy();
		haltestelle_t::destroy_all(world.get());
		hausbauer_t::clear_besch();
	}

	// A station building for track.
	static pak_building_t platform()
	{
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = 34;
		b.extra_data = track_wt;
		b.enables = 7;
		return b;
	}

	static std::vector<koord> row(sint16 y, sint16 x0, sint16 x1)
	{
		std::vector<koord> path;
		for (sint16 x = x0; x <= x1; x++) {
			path.push_back(koord(x, y));
		}
		return path;
	}

	// A signal of the kind for trains heading to `heading` (the way's mask
	// closes the other direction).
	signal_t* signal(koord at, char const* kind, ribi_t::ribi heading = ribi_t::east)
	{
		grund_t* const gr = ground(at.x, at.y);
		ribi_t::ribi const dir = ribi_t::rueckwaerts(heading);
		signal_t* const sig = new signal_t(world.get(), player(), gr->get_pos(), dir, roadsign_t::find_besch(kind));
		EXPECT_NE(sig->get_besch(), nullptr) << kind;
		gr->obj_add(sig);
		sig->set_dir(dir);
		return sig;
	}

	schiene_t* track(koord at, waytype_t wt = track_wt) const
	{
		return static_cast<schiene_t*>(ground(at.x, at.y)->get_weg(wt));
	}

	// Joins two neighbouring tracks (a branch off a line).
	void connect(koord a, koord b)
	{
		ground(a.x, a.y)->weg_erweitern(track_wt, ribi_from_koord(a, b));
		ground(b.x, b.y)->weg_erweitern(track_wt, ribi_from_koord(b, a));
	}

	// The squares holding the convoy's reservation among the given ones.
	std::vector<koord> held_by(convoi_t const& cnv, std::vector<koord> const& squares) const
	{
		std::vector<koord> held;
		for (koord k : squares) {
			if (track(k)->get_reserved_convoi() == cnv.self) {
				held.push_back(k);
			}
		}
		return held;
	}
};

// A convoy that holds track without vehicles (another train's block).
struct holder_t
{
	convoi_t cnv{ "Holder" };
	rail_world_t& w;
	explicit holder_t(rail_world_t& w_) : w(w_) {}
	void hold(koord k) { EXPECT_TRUE(w.track(k)->reserve(cnv.self, ribi_t::east)); }
	void free(koord k) { EXPECT_TRUE(w.track(k)->unreserve(cnv.self)); }
};

/**
 * A train of `cars` vehicles standing on index `at` of its route, driving.
 * The front vehicle goes first when it is taken apart, so that it releases
 * the train's track from the last vehicle on.
 */
struct train_t
{
	convoi_t cnv{ "Train" };
	std::vector<waggon_t*> cars;

	train_t(rail_world_t& w, std::vector<koord> const& path, uint16 at, int n = 1, char const* kind = "Train")
	{
		w.set_route(cnv, path);
		for (int i = 0; i < n; i++) {
			cars.push_back(w.vehicle<waggon_t>(kind, cnv, path[at]));
		}
		for (waggon_t* const c : cars) {
			c->place_on_route(at, true);
		}
		cnv.set_state(convoi_t::DRIVING);
	}
	~train_t()
	{
		for (waggon_t* const c : cars) {
			delete c;
		}
	}
	waggon_t* front() const { return cars.front(); }

	// The front vehicle asked as it stands at index `at` of the route.
	bool may_go(uint16 at, int& restart)
	{
		for (waggon_t* const c : cars) {
			c->place_on_route(at, true);
		}
		restart = -1;
		return front()->ist_weg_frei(restart, false);
	}
	// The block ends at route index i.
	void expect_next_stop(uint16 i) const { EXPECT_EQ(cnv.get_next_stop_index(), i + 1); }
};

std::vector<koord> squares(std::vector<koord> const& path, size_t from, size_t to)
{
	return std::vector<koord>(path.begin() + (long)from, path.begin() + (long)to + 1);
}


// A train of two cars on a row of track across a road, its front on the
// crossing at route index front_at and registered there as one driven onto
// it; the cars are the caller's to delete.
struct train_on_a_crossing_t
{
	crossing_t* cr = nullptr;
	waggon_t* front = nullptr;
	waggon_t* back = nullptr;
};

train_on_a_crossing_t train_on_a_crossing(rail_world_t& w, convoi_t& cnv, std::vector<koord> const& path, int front_at)
{
	train_on_a_crossing_t t;
	koord const at = path[front_at];
	w.lay(path, w.rail);
	w.build(at.x, at.y, w.road, ribi_t::north | ribi_t::south);
	t.cr = w.ground(at.x, at.y)->find<crossing_t>();
	if (!t.cr) {
		return t;
	}
	w.set_route(cnv, path);
	t.front = w.vehicle<waggon_t>("Train", cnv, path[front_at]);
	t.back = w.vehicle<waggon_t>("Train", cnv, path[front_at - 1]);
	t.front->place_on_route(front_at, true);
	t.back->place_on_route(front_at - 1, true);
	if (t.cr->request_crossing(t.front)) {
		t.cr->add_to_crossing(t.front);
	}
	else {
		t.cr = nullptr;
	}
	return t;
}

} // namespace


TEST(rail_block, blocks_end_at_signals_and_at_the_route_end)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 14);  // route index = x - 1
	w.lay(path, w.rail);
	signal_t* const first = w.signal(path[6], "signal");
	signal_t* const second = w.signal(path[10], "signal");
	train_t t(w, path, 0);
	int restart = -1;

	// Starting: up to and including the first signal's tile, which stays red.
	t.cnv.set_state(convoi_t::CAN_START);
	EXPECT_TRUE(t.may_go(0, restart));
	EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 1, 6));
	t.expect_next_stop(6);
	EXPECT_EQ(t.cnv.get_next_reservation_index(), 7);
	EXPECT_EQ(first->get_zustand(), roadsign_t::rot);

	// Within three tiles of the signal the next block is taken and the signal clears.
	t.cnv.set_state(convoi_t::DRIVING);
	EXPECT_TRUE(t.may_go(1, restart));  // still more than three tiles before it
	EXPECT_EQ(w.held_by(t.cnv, path).size(), 6u);
	EXPECT_EQ(first->get_zustand(), roadsign_t::rot);
	EXPECT_TRUE(t.may_go(2, restart));
	EXPECT_EQ(first->get_zustand(), roadsign_t::gruen);
	EXPECT_EQ(w.held_by(t.cnv, squares(path, 7, 13)), squares(path, 7, 10));
	t.expect_next_stop(10);

	// After the last signal the block runs to the route's end: no check point is left.
	EXPECT_TRUE(t.may_go(9, restart));
	EXPECT_EQ(second->get_zustand(), roadsign_t::gruen);
	EXPECT_EQ(w.held_by(t.cnv, squares(path, 11, 13)), squares(path, 11, 13));
	EXPECT_EQ(t.cnv.get_next_stop_index(), 65531);
	EXPECT_TRUE(t.may_go(12, restart));
	EXPECT_EQ(restart, -1);
}


TEST(rail_block, a_red_signal_stops_the_train_on_its_tile_and_holds_nothing_beyond)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 14);
	w.lay(path, w.rail);
	signal_t* const sig = w.signal(koord(5, 5), "signal");
	holder_t other(w);
	other.hold(koord(8, 5));
	train_t t(w, path, 0);
	t.cnv.set_next_stop_index(4);
	int restart = -1;

	EXPECT_TRUE(t.may_go(2, restart));  // approaching: it drives on to the signal
	EXPECT_EQ(restart, 0);
	EXPECT_EQ(sig->get_zustand(), roadsign_t::rot);
	EXPECT_TRUE(w.held_by(t.cnv, squares(path, 5, 13)).empty());  // what it took is given back
	EXPECT_EQ(w.track(koord(8, 5))->get_reserved_convoi(), other.cnv.self);
	EXPECT_FALSE(t.may_go(4, restart));  // on the signal's tile: no further
	EXPECT_EQ(restart, 0);

	other.free(koord(8, 5));
	EXPECT_TRUE(t.may_go(4, restart));
	EXPECT_EQ(sig->get_zustand(), roadsign_t::gruen);

	// The tile ahead is another's: stop at once whatever the signals say.
	w.track(koord(7, 5))->unreserve(t.cnv.self);
	holder_t third(w);
	third.hold(koord(7, 5));
	EXPECT_FALSE(t.may_go(5, restart));
	EXPECT_EQ(restart, 0);
}


TEST(rail_block, a_train_starting_on_a_signal_first_drives_to_the_end_of_its_tile)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 14);
	w.lay(path, w.rail);
	signal_t* const sig = w.signal(koord(5, 5), "signal");
	train_t t(w, path, 4);  // on the signal
	t.cnv.set_state(convoi_t::CAN_START);
	int restart = -1;

	EXPECT_TRUE(t.front()->ist_weg_frei(restart, false));
	t.expect_next_stop(4);
	EXPECT_TRUE(w.held_by(t.cnv, path).empty());
	EXPECT_EQ(sig->get_zustand(), roadsign_t::rot);

	t.front()->*(&steps_access_t::steps) = t.front()->get_steps_last();
	EXPECT_TRUE(t.front()->ist_weg_frei(restart, false));
	EXPECT_EQ(sig->get_zustand(), roadsign_t::gruen);
	EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 5, 9 + 4));
}



// A signal turned against a train standing on its square closes the way on:
// the train searches a new route instead of driving through it, as it does
// before a square whose signal faces it.
TEST(rail_block, a_signal_turned_against_a_train_on_its_square_is_not_driven_through)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 14);
	w.lay(path, w.rail);
	signal_t* const sig = w.signal(koord(5, 5), "signal");
	signal_t* const ahead = w.signal(koord(8, 5), "signal");
	train_t t(w, path, 4);  // on the first signal, facing it the right way
	t.cnv.set_next_stop_index(4);

	EXPECT_TRUE(t.front()->hop_check());
	EXPECT_EQ(t.cnv.get_state(), convoi_t::DRIVING);

	// Turned while the train stands on it: its square is closed eastwards.
	sig->set_dir(ribi_t::east);
	EXPECT_FALSE(t.front()->hop_check());
	EXPECT_EQ(t.cnv.get_state(), convoi_t::ROUTING_1);

	// The same for a signal ahead turned against the train before it gets there.
	t.cnv.set_state(convoi_t::DRIVING);
	sig->set_dir(ribi_t::west);
	ahead->set_dir(ribi_t::east);
	t.cars.front()->place_on_route(6, true);
	EXPECT_FALSE(t.front()->hop_check());
	EXPECT_EQ(t.cnv.get_state(), convoi_t::ROUTING_1);
}

// The signal ending the block is taken away under a train: past its square
// the train takes the next block from where it stands, and when that block
// is not free yet it asks again, still stopping at the signals that follow.
TEST(rail_block, a_train_that_could_not_take_the_block_from_where_it_stands_asks_again)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 14);
	w.lay(path, w.rail);
	signal_t* const removed = w.signal(path[5], "signal");
	signal_t* const next = w.signal(path[10], "signal");
	train_t t(w, path, 0);
	int restart = -1;
	t.cnv.set_state(convoi_t::CAN_START);
	EXPECT_TRUE(t.may_go(0, restart));
	t.expect_next_stop(5);
	delete removed;
	w.track(path[5])->update_sign_flags();
	t.cnv.set_state(convoi_t::DRIVING);
	holder_t other(w);
	other.hold(path[8]);

	EXPECT_TRUE(t.may_go(2, restart));  // nothing to check where the signal stood
	EXPECT_FALSE(t.may_go(6, restart));  // past it: the block from here is not free
	EXPECT_FALSE(t.may_go(6, restart));
	EXPECT_TRUE(w.held_by(t.cnv, squares(path, 7, 13)).empty());

	other.free(path[8]);
	other.hold(path[12]);
	EXPECT_TRUE(t.may_go(6, restart));
	EXPECT_EQ(w.held_by(t.cnv, squares(path, 7, 13)), squares(path, 7, 10));
	t.expect_next_stop(10);
	EXPECT_TRUE(t.may_go(8, restart));  // drives up to the red signal
	EXPECT_EQ(next->get_zustand(), roadsign_t::rot);
	EXPECT_FALSE(t.may_go(10, restart));
	EXPECT_EQ(restart, 0);
}


TEST(rail_block, a_pre_signal_shows_state_2_before_a_red_signal_and_holds_nothing)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 14);
	w.lay(path, w.rail);
	signal_t* const pre = w.signal(koord(4, 5), "pre");
	signal_t* const main_signal = w.signal(koord(8, 5), "signal");
	holder_t other(w);
	other.hold(koord(10, 5));  // in the block behind the main signal
	train_t t(w, path, 0);
	t.cnv.set_next_stop_index(3);
	int restart = -1;

	EXPECT_TRUE(t.may_go(1, restart));  // approaching
	EXPECT_EQ(pre->get_zustand(), roadsign_t::naechste_rot);
	EXPECT_EQ(main_signal->get_zustand(), roadsign_t::rot);
	EXPECT_EQ(restart, 0);
	EXPECT_TRUE(w.held_by(t.cnv, squares(path, 4, 13)).empty());
	EXPECT_FALSE(t.may_go(3, restart));  // on the pre-signal's tile

	other.free(koord(10, 5));
	EXPECT_TRUE(t.may_go(3, restart));
	EXPECT_EQ(pre->get_zustand(), roadsign_t::gruen);
	EXPECT_EQ(main_signal->get_zustand(), roadsign_t::gruen);
	EXPECT_EQ(w.held_by(t.cnv, squares(path, 4, 13)), squares(path, 4, 13));  // both blocks
	t.expect_next_stop(7);  // the main signal is the next check point
}


// The train heads for a terminal at (13,5) behind a long-block signal; its
// next leg goes on round the corner to (14,12), with or without a signal
// at (14,9) on the way.
TEST(rail_block, a_long_block_signal_probes_the_following_legs_of_the_schedule)
{
	struct case_t
	{
		bool leg_signal;
		koord blocked;      // held by another convoy on the next leg
		bool free_at_once;  // the long block clears although that tile is held
	} const cases[] = {
		{ true, koord(14, 7), false },   // in front of the leg's signal
		{ true, koord(14, 11), true },   // behind it: not part of the probe
		{ false, koord(14, 11), false }, // no signal: the whole leg counts
	};
	for (case_t const& k : cases) {
		SCOPED_TRACE(k.leg_signal ? "leg with signal" : "leg without signal");
		rail_world_t w;
		std::vector<koord> track = rail_world_t::row(5, 1, 14);
		for (sint16 y = 6; y <= 12; y++) {
			track.push_back(koord(14, y));
		}
		w.lay(track, w.rail);
		signal_t* const lb = w.signal(koord(7, 5), "long");
		if (k.leg_signal) {
			w.signal(koord(14, 9), "signal", ribi_t::south);
		}
		std::vector<koord> const path = rail_world_t::row(5, 1, 13);
		holder_t other(w);
		other.hold(k.blocked);
		train_t t(w, path, 4);
		schedule_t* const fpl = new zugfahrplan_t();
		ASSERT_TRUE(fpl->append(w.ground(13, 5)));
		ASSERT_TRUE(fpl->append(w.ground(14, 12)));
		t.cnv.take_schedule(fpl);
		t.cnv.set_min_top_speed(convoi_t::kmh_to_speed(120));
		t.cnv.set_next_stop_index(6);
		std::vector<koord> const leg = squares(track, 13, track.size() - 1);
		int restart = -1;

		// While driving no route is searched: the train waits on the signal's tile.
		EXPECT_FALSE(t.may_go(6, restart));
		EXPECT_EQ(restart, -1);
		EXPECT_EQ(lb->get_zustand(), roadsign_t::rot);
		EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 7, 12));

		t.cnv.set_state(convoi_t::WAITING_FOR_CLEARANCE);
		EXPECT_EQ(t.front()->ist_weg_frei(restart, false), k.free_at_once);
		EXPECT_TRUE(w.held_by(t.cnv, leg).empty());  // the probe holds nothing
		if (!k.free_at_once) {
			EXPECT_EQ(restart, 0);
			EXPECT_EQ(lb->get_zustand(), roadsign_t::rot);
			EXPECT_TRUE(w.held_by(t.cnv, path).empty());
			other.free(k.blocked);
			EXPECT_TRUE(t.front()->ist_weg_frei(restart, false));
		}
		EXPECT_EQ(lb->get_zustand(), roadsign_t::gruen);
		EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 7, 12));
		EXPECT_EQ(t.cnv.get_next_reservation_index(), 13);  // the probe left the convoy's own index alone
		EXPECT_EQ(t.cnv.get_next_stop_index(), 65531);
	}
}


// The next leg runs round a loop back onto the track behind the train
// (its own squares (3..7, 5)): probing it must leave them held.
TEST(rail_block, a_long_block_probe_over_the_trains_own_squares_leaves_them_held)
{
	rail_world_t w(16);
	std::vector<koord> const path = rail_world_t::row(5, 1, 12);
	w.lay(path, w.rail);
	std::vector<koord> loop = { koord(13, 5), koord(13, 4), koord(13, 3) };
	for (sint16 x = 13; x >= 3; x--) {
		loop.push_back(koord(x, 2));
	}
	loop.push_back(koord(3, 3));
	loop.push_back(koord(3, 4));
	w.lay(loop, w.rail);
	w.connect(koord(12, 5), koord(13, 5));
	w.connect(koord(3, 4), koord(3, 5));
	w.signal(koord(7, 5), "long");  // closed westwards: the leg takes the loop
	train_t t(w, path, 6);
	for (sint16 x = 3; x <= 7; x++) {
		ASSERT_TRUE(w.track(koord(x, 5))->reserve(t.cnv.self, ribi_t::east));
	}
	schedule_t* const fpl = new zugfahrplan_t();
	ASSERT_TRUE(fpl->append(w.ground(12, 5)));
	ASSERT_TRUE(fpl->append(w.ground(1, 5)));
	t.cnv.take_schedule(fpl);
	t.cnv.set_min_top_speed(convoi_t::kmh_to_speed(120));
	t.cnv.set_next_stop_index(6);
	t.cnv.set_state(convoi_t::WAITING_FOR_CLEARANCE);
	int restart = -1;
	EXPECT_TRUE(t.front()->ist_weg_frei(restart, false));
	EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 2, 11));
	EXPECT_TRUE(w.held_by(t.cnv, loop).empty());
}


namespace {

// A line into a stop of two platforms: (9..11,5) straight on and
// (9..11,6) through the switch at (8,5); a choose signal stands at (6,5)
// and another convoy holds (10,5). The route is the line.
halthandle_t two_platforms(rail_world_t& w, holder_t& other, std::vector<koord> const& path)
{
	w.lay(path, w.rail);
	w.lay({ koord(8, 6), koord(9, 6), koord(10, 6), koord(11, 6) }, w.rail);
	w.connect(koord(8, 5), koord(8, 6));
	halthandle_t const stop = haltestelle_t::create_halt(w.world.get(), koord(9, 5), w.player());
	for (sint16 x = 9; x <= 11; x++) {
		stop->add_grund(w.ground(x, 5));
		stop->add_grund(w.ground(x, 6));
	}
	other.hold(koord(10, 5));
	return stop;
}

} // namespace


TEST(rail_block, a_choose_signal_sends_a_waiting_train_to_a_free_platform)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 11);
	holder_t other(w);
	halthandle_t const stop = two_platforms(w, other, path);
	signal_t* const sig = w.signal(koord(6, 5), "chooser");
	{
		train_t t(w, path, 5);  // on the signal
		t.cnv.set_next_stop_index(5);
		int restart = -1;

		EXPECT_FALSE(t.may_go(5, restart));  // driving: stop first, choose from the slow step
		EXPECT_EQ(restart, -1);
		EXPECT_FALSE(t.front()->get_reserved_halt().is_bound());
		EXPECT_TRUE(w.held_by(t.cnv, path).empty());

		t.cnv.set_state(convoi_t::WAITING_FOR_CLEARANCE);
		EXPECT_TRUE(t.front()->ist_weg_frei(restart, false));
		EXPECT_EQ(t.front()->get_reserved_halt(), stop);
		EXPECT_EQ(sig->get_zustand(), roadsign_t::gruen);
		route_t const* const r = t.cnv.get_route();
		ASSERT_EQ(r->get_count(), 12u);
		EXPECT_EQ(r->back(), w.ground(11, 6)->get_pos());
		EXPECT_EQ(r->position_bei(8), w.ground(8, 6)->get_pos());
		for (uint16 i = 6; i < r->get_count(); i++) {
			EXPECT_EQ(w.track(r->position_bei(i).get_2d())->get_reserved_convoi(), t.cnv.self) << i;
		}

		// The first train has driven onto its platform: now both are taken,
		// and the next train gets red, stops and keeps its route.
		for (koord k : { koord(7, 5), koord(8, 5), koord(8, 6) }) {
			w.track(k)->unreserve(t.cnv.self);
		}
		train_t late(w, path, 5);
		late.cnv.set_state(convoi_t::WAITING_FOR_CLEARANCE);
		late.cnv.set_next_stop_index(5);
		EXPECT_FALSE(late.front()->ist_weg_frei(restart, false));
		EXPECT_EQ(restart, 0);
		EXPECT_EQ(sig->get_zustand(), roadsign_t::rot);
		EXPECT_FALSE(late.front()->get_reserved_halt().is_bound());
		EXPECT_EQ(late.cnv.get_route()->back(), w.ground(11, 5)->get_pos());
	}
	haltestelle_t::destroy_all(w.world.get());
}


TEST(rail_block, a_sign_ending_the_choose_area_makes_the_choose_signal_a_plain_one)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 11);
	holder_t other(w);
	two_platforms(w, other, path);
	signal_t* const sig = w.signal(koord(6, 5), "chooser");
	grund_t* const gr = w.ground(7, 5);
	roadsign_t* const sign =
		new roadsign_t(w.world.get(), w.player(), gr->get_pos(), ribi_t::none, roadsign_t::find_besch("end of choosing"));
	gr->obj_add(sign);
	gr->get_weg(track_wt)->update_sign_flags();
	{
		train_t t(w, path, 5);
		t.cnv.set_next_stop_index(5);
		int restart = -1;
		EXPECT_FALSE(t.may_go(5, restart));
		EXPECT_EQ(restart, 0);  // a red signal, not a wait for the slow step
		t.cnv.set_state(convoi_t::WAITING_FOR_CLEARANCE);
		EXPECT_FALSE(t.front()->ist_weg_frei(restart, false));
		EXPECT_EQ(sig->get_zustand(), roadsign_t::rot);
		EXPECT_EQ(t.cnv.get_route()->back(), w.ground(11, 5)->get_pos());  // no platform chosen
		EXPECT_FALSE(t.front()->get_reserved_halt().is_bound());
	}
	haltestelle_t::destroy_all(w.world.get());
}


// One choose signal 130 tiles before its stop reserves 128 tiles; the
// platform search goes no further than 64 tiles from the signal.
TEST(rail_block, a_choose_signal_reserves_at_most_128_tiles_and_searches_64_tiles_far)
{
	rail_world_t w(144);
	std::vector<koord> const far_path = rail_world_t::row(2, 1, 140);
	w.lay(far_path, w.rail);
	w.signal(koord(2, 2), "chooser");
	halthandle_t const far_stop = haltestelle_t::create_halt(w.world.get(), koord(138, 2), w.player());
	for (sint16 x = 138; x <= 140; x++) {
		far_stop->add_grund(w.ground(x, 2));
	}
	{
		train_t t(w, far_path, 0);
		t.cnv.set_next_stop_index(1);
		int restart = -1;
		EXPECT_TRUE(t.may_go(0, restart));
		EXPECT_EQ(w.held_by(t.cnv, far_path), squares(far_path, 2, 129));
		EXPECT_EQ(t.cnv.get_next_reservation_index(), 130);

		// A new route gives all of it back, although the walk from the last
		// vehicle starts a tile behind the reservation.
		route_t fresh;
		EXPECT_TRUE(t.front()->calc_route(w.ground(1, 2)->get_pos(), w.ground(140, 2)->get_pos(), 120, &fresh));
		EXPECT_TRUE(w.held_by(t.cnv, far_path).empty());
	}
	{
		// Where those tiles end the train asks for the rest of its way, and
		// stops at a red signal there.
		signal_t* const beyond = w.signal(far_path[133], "signal");
		holder_t other(w);
		other.hold(far_path[135]);
		train_t t(w, far_path, 0);
		t.cnv.set_next_stop_index(1);
		int restart = -1;
		EXPECT_TRUE(t.may_go(0, restart));
		t.expect_next_stop(129);
		EXPECT_TRUE(t.may_go(127, restart));
		EXPECT_TRUE(t.may_go(129, restart));
		EXPECT_TRUE(t.may_go(130, restart));
		EXPECT_EQ(w.held_by(t.cnv, squares(far_path, 131, 139)), squares(far_path, 131, 133));
		EXPECT_TRUE(t.may_go(131, restart));
		EXPECT_EQ(beyond->get_zustand(), roadsign_t::rot);
		EXPECT_FALSE(t.may_go(133, restart));
		EXPECT_EQ(restart, 0);
		other.free(far_path[135]);
		t.cnv.access_route()->clear();  // the cars were put on the route, not driven along it
		for (koord k : far_path) {
			w.track(k)->unreserve(t.cnv.self);
		}
	}

	// A platform straight on (taken) and one on a branch ending `end` tiles east.
	struct case_t
	{
		sint16 y;
		sint16 end;
		bool found;
	} const cases[] = { { 10, 60, true }, { 20, 70, false } };
	for (case_t const& k : cases) {
		SCOPED_TRACE(k.end);
		std::vector<koord> const path = rail_world_t::row(k.y, 1, 6);
		w.lay(path, w.rail);
		w.lay(rail_world_t::row((sint16)(k.y + 1), 3, k.end), w.rail);
		w.connect(koord(3, k.y), koord(3, (sint16)(k.y + 1)));
		w.signal(koord(2, k.y), "chooser");
		halthandle_t const stop = haltestelle_t::create_halt(w.world.get(), koord(4, k.y), w.player());
		for (sint16 x = 4; x <= 6; x++) {
			stop->add_grund(w.ground(x, k.y));
		}
		for (sint16 x = (sint16)(k.end - 2); x <= k.end; x++) {
			stop->add_grund(w.ground(x, (sint16)(k.y + 1)));
		}
		holder_t other(w);
		other.hold(koord(5, k.y));
		train_t t(w, path, 1);
		t.cnv.set_state(convoi_t::WAITING_FOR_CLEARANCE);
		t.cnv.set_next_stop_index(1);
		int restart = -1;
		EXPECT_EQ(t.front()->ist_weg_frei(restart, false), k.found);
		EXPECT_EQ(t.cnv.get_route()->back() == w.ground(k.end, (sint16)(k.y + 1))->get_pos(), k.found);
		if (!k.found) {
			EXPECT_EQ(restart, 0);
			EXPECT_FALSE(t.front()->get_reserved_halt().is_bound());
		}
		other.free(koord(5, k.y));
	}
	haltestelle_t::destroy_all(w.world.get());
}


// The train holds indices 2..4 and 7..9 of its route, another convoy 6.
TEST(rail_block, a_release_ends_where_the_reservation_ends_unless_forced)
{
	struct case_t
	{
		bool forced;
		size_t kept_from;  // the train's tiles still held from this index on (none when 0)
	} const cases[] = { { false, 7 }, { true, 0 } };
	for (case_t const& k : cases) {
		SCOPED_TRACE(k.forced);
		rail_world_t w;
		std::vector<koord> const path = rail_world_t::row(5, 1, 12);
		w.lay(path, w.rail);
		signal_t* const sig = w.signal(path[3], "signal");
		sig->set_zustand(roadsign_t::gruen);
		holder_t other(w);
		other.hold(path[6]);
		train_t t(w, path, 1);
		for (size_t i : { 2, 3, 4, 7, 8, 9 }) {
			w.track(path[i])->reserve(t.cnv.self, ribi_t::east);
		}
		uint16 s, c;
		EXPECT_FALSE(t.front()->reserve_block(t.cnv.get_route(), 2, s, c, 0, false, k.forced));
		std::vector<koord> const expected = k.kept_from ? squares(path, k.kept_from, 9) : std::vector<koord>{};
		EXPECT_EQ(w.held_by(t.cnv, path), expected);
		EXPECT_EQ(w.track(path[6])->get_reserved_convoi(), other.cnv.self);
		EXPECT_EQ(sig->get_zustand(), roadsign_t::rot);
		EXPECT_EQ(t.cnv.get_next_reservation_index(), 2);
	}
}


// Entering a depot gives up what the train holds from its last vehicle to the
// end of its reservation; tiles further along its route are not walked.
TEST(rail_block, giving_up_the_route_frees_the_reservation_from_the_last_vehicle_on_and_no_further)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 12);
	w.lay(path, w.rail);
	train_t t(w, path, 3, 2);
	for (size_t i = 1; i <= 10; i++) {
		w.track(path[i])->reserve(t.cnv.self, ribi_t::east);
	}
	t.cnv.set_next_reservation_index(6);
	uint16 const from = t.cars.back()->get_route_index();
	ASSERT_GE(from, 1);
	ASSERT_LE(from, 6);
	t.cnv.unreserve_route();
	std::vector<koord> expected = squares(path, 1, from - 1);  // behind the train
	std::vector<koord> const beyond = squares(path, 7, 10);
	expected.insert(expected.end(), beyond.begin(), beyond.end());
	EXPECT_EQ(w.held_by(t.cnv, path), expected);
}


TEST(rail_block, a_new_route_gives_up_the_whole_reservation_and_leaving_the_convoy_the_block_ahead)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 12);
	w.lay(path, w.rail);
	train_t t(w, path, 1, 2);
	auto hold = [&](std::initializer_list<size_t> indices) {
		for (size_t i : indices) {
			w.track(path[i])->reserve(t.cnv.self, ribi_t::east);
		}
	};

	hold({ 2, 3, 4, 7, 8 });  // a gap at 5 and 6
	route_t fresh;
	EXPECT_TRUE(t.front()->calc_route(w.ground(2, 5)->get_pos(), w.ground(12, 5)->get_pos(), 120, &fresh));
	EXPECT_TRUE(w.held_by(t.cnv, path).empty());  // forced: through the gap
	EXPECT_EQ(t.cnv.get_next_reservation_index(), 0);
	EXPECT_EQ(fresh.back(), w.ground(12, 5)->get_pos());

	hold({ 2, 3, 4, 7, 8 });
	t.front()->set_convoi(nullptr);
	EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 7, 8));  // unforced: to the gap
	t.front()->set_convoi(&t.cnv);
}

// A window's question for a route (the convoy window's search for a depot)
// finds what calc_route finds and keeps the train's blocks: it is asked on one
// copy of a network game only.
// A train whose track ahead is cut and that finds no other way stands where
// it is: the track under its cars stays its own, as after a load, so that no
// other train is let onto it; the block it held ahead is given up.
TEST(rail_block, a_train_finding_no_new_route_keeps_the_track_under_its_cars)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 10);
	w.lay(path, w.rail);
	convoi_t* const cnv = new convoi_t(w.player());
	w.vehicle("Railcar", *cnv, path[3]);
	w.vehicle("Wagon", *cnv, path[2]);
	w.vehicle("Wagon", *cnv, path[1]);
	w.set_route(*cnv, path);
	for (uint8 i = 0; i < 3; i++) {
		cnv->get_vehikel(i)->place_on_route((uint16)(3 - i), true);
	}
	for (size_t i = 1; i <= 6; i++) {
		w.track(path[i])->reserve(cnv->self, ribi_t::east);
	}
	cnv->set_next_reservation_index(7);
	schedule_t* const fpl = new zugfahrplan_t();
	EXPECT_TRUE(fpl->append(w.ground(10, 5)));
	fpl->eingabe_abschliessen();
	cnv->take_schedule(fpl);
	cnv->set_state(convoi_t::DRIVING);
	w.ground(path[5].x, path[5].y)->weg_entfernen(track_wt, true);

	cnv->request_new_route();
	cnv->step();
	EXPECT_EQ(cnv->get_state(), convoi_t::NO_ROUTE);
	std::vector<koord> rails = squares(path, 0, 4);
	rails.push_back(path[6]);
	EXPECT_EQ(w.held_by(*cnv, rails), squares(path, 1, 3));
	cnv->destroy();
	for (koord k : path) {
		EXPECT_FALSE(w.track(k) && w.track(k)->is_reserved()) << k.x;
	}
}


TEST(rail_block, a_probed_route_keeps_the_reservation)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 12);
	w.lay(path, w.rail);
	train_t t(w, path, 1, 2);
	for (size_t i : { 2, 3, 4 }) {
		w.track(path[i])->reserve(t.cnv.self, ribi_t::east);
	}
	t.cnv.set_next_reservation_index(5);
	route_t probed;
	EXPECT_TRUE(t.front()->probe_route(w.ground(2, 5)->get_pos(), w.ground(12, 5)->get_pos(), 50, &probed));
	EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 2, 4));
	EXPECT_EQ(t.cnv.get_next_reservation_index(), 5);
	route_t planned;
	EXPECT_TRUE(t.front()->calc_route(w.ground(2, 5)->get_pos(), w.ground(12, 5)->get_pos(), 50, &planned));
	ASSERT_EQ(probed.get_count(), planned.get_count());
	EXPECT_EQ(probed.back(), planned.back());
}


// A train sold while it drives onto the last squares of its route gives
// up the block ahead of it too, up to the route's end.
TEST(rail_block, leaving_the_convoy_near_the_routes_end_frees_the_block_ahead)
{
	for (uint16 const at : { 9, 10 }) {
		SCOPED_TRACE(at);
		rail_world_t w;
		std::vector<koord> const path = rail_world_t::row(5, 1, 12);
		w.lay(path, w.rail);
		train_t t(w, path, at);
		for (size_t i = at; i < path.size(); i++) {
			w.track(path[i])->reserve(t.cnv.self, ribi_t::east);
		}
		t.front()->set_convoi(nullptr);
		EXPECT_EQ(w.held_by(t.cnv, path), squares(path, at, at));  // what it stands on, freed as it leaves
		t.front()->set_convoi(&t.cnv);
	}
}


TEST(rail_block, joining_a_convoy_rebuilds_the_block_ahead)
{
	struct case_t
	{
		bool just_loaded;
		size_t held_to;   // the last route index held
		uint16 next_stop; // the block's end
	} const cases[] = { { false, 4, 4 }, { true, 13, 9 } };
	for (case_t const& k : cases) {
		SCOPED_TRACE(k.just_loaded);
		rail_world_t w;
		std::vector<koord> const path = rail_world_t::row(5, 1, 14);
		w.lay(path, w.rail);
		w.signal(path[4], "signal");
		signal_t* const second = w.signal(path[9], "signal");
		train_t t(w, path, 1);
		t.front()->set_convoi(nullptr);
		t.cnv.set_next_reservation_index(0);
		t.front()->set_reservation_pending(k.just_loaded);
		t.front()->set_convoi(&t.cnv);
		EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 2, k.held_to));
		t.expect_next_stop(k.next_stop);
		// A loaded train takes its blocks through the signals, which clear.
		EXPECT_EQ(second->get_zustand(), k.just_loaded ? roadsign_t::gruen : roadsign_t::rot);
	}

	// Loaded far from any signal: 128 tiles, then the train asks again.
	rail_world_t w(144);
	std::vector<koord> const path = rail_world_t::row(2, 1, 140);
	w.lay(path, w.rail);
	train_t t(w, path, 1);
	t.front()->set_convoi(nullptr);
	t.cnv.set_next_reservation_index(0);
	t.front()->set_reservation_pending(true);
	t.front()->set_convoi(&t.cnv);
	EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 2, 129));
	t.expect_next_stop(129);
}


namespace {

// A player's train of a railcar at `front` and a wagon at `back` on the
// neighbouring square behind, heading for `ahead`, with a schedule of one entry.
convoi_t* standing_train(rail_world_t& w, koord back, koord front, koord ahead, koord target)
{
	convoi_t* const cnv = new convoi_t(w.player());
	w.vehicle("Railcar", *cnv, front);
	w.vehicle("Wagon", *cnv, back);
	w.set_route(*cnv, { back, front, ahead });
	cnv->front()->place_on_route(1, true);
	cnv->back()->place_on_route(0, true);
	schedule_t* const fpl = new zugfahrplan_t();
	EXPECT_TRUE(fpl->append(w.ground(target.x, target.y)));
	cnv->take_schedule(fpl);
	cnv->set_state(convoi_t::ROUTING_1);
	return cnv;
}

// Every vehicle of the convoy stands on track its convoy holds.
bool on_own_track(rail_world_t const& w, convoi_t const* cnv)
{
	for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
		if (w.track(cnv->get_vehikel((uint16)i)->get_pos().get_2d())->get_reserved_convoi() != cnv->self) {
			return false;
		}
	}
	return true;
}

} // namespace


// Train a comes from the west along y = 5 towards (20,5), train b from the
// south up x = 8 towards (14,10); both run over (8,5)..(14,5), behind a
// signal each: (6,5) for a, (8,7) for b.
TEST(rail_block, two_trains_contending_for_one_block_take_turns)
{
	rail_world_t w(24);
	w.lay(rail_world_t::row(5, 1, 20), w.rail);
	std::vector<koord> up, down;
	for (sint16 y = 12; y >= 6; y--) {
		up.push_back(koord(8, y));
	}
	for (sint16 y = 6; y <= 10; y++) {
		down.push_back(koord(14, y));
	}
	w.lay(up, w.rail);
	w.lay(down, w.rail);
	w.connect(koord(8, 6), koord(8, 5));
	w.connect(koord(14, 5), koord(14, 6));
	signal_t* const sig_a = w.signal(koord(6, 5), "signal");
	signal_t* const sig_b = w.signal(koord(8, 7), "signal", ribi_t::north);
	convoi_t* const a = standing_train(w, koord(1, 5), koord(2, 5), koord(3, 5), koord(20, 5));
	convoi_t* const b = standing_train(w, koord(8, 12), koord(8, 11), koord(8, 10), koord(14, 10));
	koord3d const target_a = w.ground(20, 5)->get_pos();
	koord3d const target_b = w.ground(14, 10)->get_pos();

	bool waited_at_red = false;
	int frames = 0;
	auto arrived = [](convoi_t const* c, koord3d target) { return c->front()->get_pos() == target; };
	for (; frames < 4000 && !(arrived(a, target_a) && arrived(b, target_b)); frames++) {
		for (convoi_t* const c : { a, b }) {
			if (!arrived(c, c == a ? target_a : target_b)) {
				c->step();
				c->sync_step(50);
			}
		}
		ASSERT_TRUE(on_own_track(w, a)) << "frame " << frames;
		ASSERT_TRUE(on_own_track(w, b)) << "frame " << frames;
		for (auto const& [c, sig] : { std::pair{ a, sig_a }, std::pair{ b, sig_b } }) {
			if (c->is_waiting() && c->front()->get_pos() == sig->get_pos()) {
				EXPECT_EQ(sig->get_zustand(), roadsign_t::rot);
				waited_at_red = true;
			}
		}
	}
	EXPECT_TRUE(arrived(a, target_a));
	EXPECT_TRUE(arrived(b, target_b));
	EXPECT_TRUE(waited_at_red);  // one of them had to wait for the other
	a->destroy();
	b->destroy();
}


TEST(rail_block, a_crossing_ahead_lets_the_train_on_only_when_it_closes_for_the_road)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 12);
	w.lay(path, w.rail);
	w.build(6, 5, w.road, ribi_t::north | ribi_t::south);
	crossing_t* const cr = w.ground(6, 5)->find<crossing_t>();
	ASSERT_NE(cr, nullptr);
	train_t t(w, path, 0);
	int restart = -1;
	t.cnv.set_state(convoi_t::CAN_START);
	EXPECT_TRUE(t.may_go(0, restart));
	t.expect_next_stop(5);  // the crossing is the check point

	std::unique_ptr<vehikel_t> bus(
		vehikelbauer_t::baue(w.ground(6, 5)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info("Bus")));
	bus->set_flag(ding_t::off_map);
	cr->add_to_crossing(bus.get());
	t.cnv.set_state(convoi_t::DRIVING);
	EXPECT_TRUE(t.may_go(2, restart));  // refused, but still short of it
	EXPECT_EQ(restart, 0);
	EXPECT_FALSE(t.may_go(4, restart));  // in front of the crossing: wait
	EXPECT_EQ(restart, 0);

	cr->release_crossing(bus.get());
	EXPECT_TRUE(t.may_go(4, restart));
	EXPECT_EQ(t.cnv.get_next_stop_index(), 65531);  // no check point left
	EXPECT_FALSE(cr->request_crossing(bus.get()));  // closed for the road now
}


// A train whose front stands on a level crossing keeps it closed to the road
// when it gives up its reservation for a new route: the crossing opened
// under it, and road vehicles drove across through the standing train.
TEST(rail_block, a_new_route_leaves_the_crossing_under_the_front_car_closed)
{
	rail_world_t w;
	convoi_t cnv("Train");
	auto const [cr, front, back] = train_on_a_crossing(w, cnv, rail_world_t::row(5, 1, 12), 5);
	ASSERT_NE(cr, nullptr);
	cnv.set_state(convoi_t::DRIVING);
	uint16 s, c;
	ASSERT_TRUE(front->reserve_block(cnv.get_route(), 4, s, c, 0, true, false));

	route_t other;
	ASSERT_TRUE(front->calc_route(w.ground(6, 5)->get_pos(), w.ground(11, 5)->get_pos(), 100, &other));
	EXPECT_EQ(cr->get_logic()->get_state(), crossing_logic_t::crossing_closed);
	std::unique_ptr<vehikel_t> bus(
		vehikelbauer_t::baue(w.ground(6, 4)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info("Bus")));
	bus->set_flag(ding_t::off_map);
	EXPECT_FALSE(cr->request_crossing(bus.get())) << "the road would drive through the train";
	delete front;
	delete back;
}

TEST(rail_block, a_tram_signal_ends_the_block_of_a_tram_on_its_track)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 14);
	w.lay(path, wegbauer_t::get_besch("Tramtrack"));
	signal_t* const sig = w.signal(path[6], "tram signal");
	EXPECT_TRUE(w.track(path[6])->has_signal());
	train_t t(w, path, 0, 1, "Tram");
	int restart = -1;

	t.cnv.set_state(convoi_t::CAN_START);
	EXPECT_TRUE(t.may_go(0, restart));
	EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 1, 6));
	t.expect_next_stop(6);

	t.cnv.set_state(convoi_t::DRIVING);
	EXPECT_TRUE(t.may_go(3, restart));
	EXPECT_EQ(sig->get_zustand(), roadsign_t::gruen);
	EXPECT_EQ(w.held_by(t.cnv, path), squares(path, 1, 13));
}


TEST(rail_block, a_tram_sign_binds_the_trams_on_its_track)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 8);
	w.lay(path, wegbauer_t::get_besch("Tramtrack"));
	grund_t* const gr = w.ground(5, 5);
	roadsign_t* const sign = new roadsign_t(w.world.get(), w.player(), gr->get_pos(), ribi_t::none, roadsign_t::find_besch("tram 60"));
	gr->obj_add(sign);
	sign->set_dir(ribi_t::none);
	train_t t(w, path, 1, 1, "Tram");  // 50 km/h: too slow for the sign

	EXPECT_FALSE(t.front()->ist_befahrbar(gr));
	EXPECT_TRUE(t.front()->ist_befahrbar(w.ground(6, 5)));
}


// Where a road and a tram track share a square, each vehicle reads the sign
// of its own way, whichever of the two signs stands first.
TEST(rail_block, on_a_road_with_a_tram_track_each_vehicle_reads_its_own_sign)
{
	struct order_t
	{
		char const* first;
		char const* second;
	};
	for (order_t const o : { order_t{ "choose", "tram 60" }, order_t{ "tram 60", "choose" } }) {
		rail_world_t w;
		std::vector<koord> const path = rail_world_t::row(5, 1, 8);
		w.lay(path, w.road);
		w.lay(path, wegbauer_t::get_besch("Tramtrack"));
		grund_t* const gr = w.ground(5, 5);
		for (char const* kind : { o.first, o.second }) {
			roadsign_t* const sign = new roadsign_t(w.world.get(), w.player(), gr->get_pos(), ribi_t::none, roadsign_t::find_besch(kind));
			ASSERT_NE(sign->get_besch(), nullptr) << kind;
			gr->obj_add(sign);
			sign->set_dir(ribi_t::none);
		}
		ASSERT_TRUE(gr->get_weg(road_wt)->has_sign());
		ASSERT_TRUE(gr->get_weg(track_wt)->has_sign());
		train_t t(w, path, 1, 1, "Tram");  // 50 km/h: too slow for the tram sign
		convoi_t cars("Cars");
		vehikel_t* const car = w.vehicle<vehikel_t>("Feather", cars, koord(2, 5));

		EXPECT_FALSE(t.front()->ist_befahrbar(gr)) << o.first;
		EXPECT_TRUE(car->ist_befahrbar(gr)) << o.first;  // the tram's minimum speed is not the road's
		delete car;
	}
}


// An electric tram on another company's wired tram line pays the toll for
// the wire as a train pays it for its catenary.
TEST(rail_tolls, an_electric_tram_pays_for_the_tram_wire_of_another_company)
{
	pak_wayobj_t wire;
	wire.wtyp = tram_wt;
	wire.maintenance = 40;
	pak_vehicle_t tram;
	tram.wt = tram_wt;
	tram.geschw = 50;
	tram.leistung = 300;
	tram.engine_type = 2;
	tram.gewicht = 10000;
	pak_way_t tram_way = way_of(tram_wt, 50);
	tram_way.maintenance = 60;
	convoy_vehicle_world_t w(16, { way_node("Tramtrack", tram_way, way_images(90)),
	                               wayobj_node("TramWire", wire, { marked_list_node(16, 300), marked_list_node(16, 301),
	                                                               tool_cursor_node("wire cursor", true) }),
	                               vehicle_node("ETram", tram) });
	std::vector<koord> const path = rail_world_t::row(5, 1, 4);
	w.lay(path, wegbauer_t::get_besch("Tramtrack"));
	grund_t* const gr = w.ground(2, 5);
	w.world->create_player(2, 1);
	spieler_t* const other = w.world->get_spieler(2);
	wayobj_t::extend_wayobj(w.world.get(), gr->get_pos(), other, ribi_t::east | ribi_t::west,
	                        wayobj_t::find_besch("TramWire"));
	weg_t* const track = gr->get_weg(track_wt);
	ASSERT_TRUE(track && track->is_electrified());
	track->set_besitzer(other);
	w.world->get_settings().set_way_toll_runningcost_percentage(0);
	w.world->get_settings().set_way_toll_waycost_percentage(100);

	convoi_t cnv("Tram");
	vehikel_t* const car = w.vehicle("ETram", cnv, path[1]);
	ASSERT_TRUE(cnv.needs_electrification());
	sint64 const before = other->get_finance_history_month(0, spieler_t::COST_WAY_TOLLS);
	cnv.book_tile_costs(track);
	EXPECT_EQ(other->get_finance_history_month(0, spieler_t::COST_WAY_TOLLS) - before,
	          (sint64)wayobj_t::find_besch("TramWire")->get_wartung() + (sint64)track->get_besch()->get_wartung());
	delete car;
}


TEST(rail_block, a_deleted_monorail_train_gives_up_its_own_kind_of_track)
{
	rail_world_t w;
	std::vector<koord> const path = rail_world_t::row(5, 1, 10);
	w.lay(path, wegbauer_t::get_besch("Monotrack"));
	ASSERT_NE(w.track(path[3], monorail_wt), nullptr);
	auto t = std::make_unique<train_t>(w, path, 1, 1, "Mono");
	for (size_t i = 1; i <= 6; i++) {
		w.track(path[i], monorail_wt)->reserve(t->cnv.self, ribi_t::east);
	}
	t.reset();
	for (koord k : path) {
		EXPECT_FALSE(w.track(k, monorail_wt)->is_reserved()) << k.x;
	}
}


namespace {

/**
 * Four trains of a railcar and a wagon going round a loop clockwise between
 * the schedule's squares (7,3) and (7,8), with six signals along the loop, so that they wait at signals, hold blocks and contend for
 * the same one.
 */
struct rail_loop_t
{
	rail_world_t w{ 16 };
	std::vector<koord> loop;

	enum layout_t { plain, station, terminus, passing };

	explicit rail_loop_t(layout_t layout = plain)
	{
		if (layout == passing) {
			build_passing_loop();
			return;
		}
		for (sint16 x = 2; x <= 13; x++) {
			loop.push_back(koord(x, 3));
		}
		for (sint16 y = 4; y <= 8; y++) {
			loop.push_back(koord(13, y));
		}
		for (sint16 x = 12; x >= 2; x--) {
			loop.push_back(koord(x, 8));
		}
		for (sint16 y = 7; y >= 4; y--) {
			loop.push_back(koord(2, y));
		}
		w.lay(loop, w.rail);
		w.connect(koord(2, 4), koord(2, 3));
		if (layout == station) {
			build_station();
			return;
		}
		if (layout == terminus) {
			build_terminus();
			return;
		}
		w.signal(koord(5, 3), "signal");
		w.signal(koord(10, 3), "signal");
		w.signal(koord(13, 6), "signal", ribi_t::south);
		w.signal(koord(9, 8), "signal", ribi_t::west);
		w.signal(koord(4, 8), "signal", ribi_t::west);
		w.signal(koord(2, 5), "signal", ribi_t::north);
		train(koord(3, 3), koord(4, 3), koord(5, 3), koord(7, 3), koord(7, 8));
		train(koord(12, 8), koord(11, 8), koord(10, 8), koord(7, 8), koord(7, 3));
		train(koord(2, 6), koord(2, 5), koord(2, 4), koord(7, 3), koord(7, 8));
		train(koord(13, 4), koord(13, 5), koord(13, 6), koord(7, 8), koord(7, 3));
		start();
	}

	/**
	 * A station of two platforms on the top side, (6..9,3) and (6..9,2)
	 * between the switches at (5,3) and (10,3), behind a choose signal at
	 * (4,3); a long-block signal at (13,6) before the end of the leg at
	 * (7,8), and plain signals at (4,8) and (2,5). Three trains.
	 */
	void build_station()
	{
		std::vector<koord> side;
		for (sint16 x = 5; x <= 10; x++) {
			side.push_back(koord(x, 2));
		}
		w.lay(side, w.rail);
		w.connect(koord(5, 3), koord(5, 2));
		w.connect(koord(10, 3), koord(10, 2));
		loop.insert(loop.end(), side.begin(), side.end());
		halthandle_t const h = haltestelle_t::create_halt(w.world.get(), koord(6, 3), w.player());
		for (sint16 x = 6; x <= 9; x++) {
			for (sint16 y : { 2, 3 }) {
				grund_t* const gr = w.ground(x, y);
				gr->obj_add(new gebaeude_t(w.world.get(), gr->get_pos(), w.player(), hausbauer_t::get_besch("Platform")->get_tile(0)));
				EXPECT_TRUE(h->add_grund(gr));
			}
		}
		h->rebuild_station_type();
		w.signal(koord(4, 3), "chooser");
		w.signal(koord(13, 6), "long", ribi_t::south);
		w.signal(koord(4, 8), "signal", ribi_t::west);
		w.signal(koord(2, 5), "signal", ribi_t::north);
		train(koord(12, 8), koord(11, 8), koord(10, 8), koord(7, 8), koord(7, 3));
		train(koord(2, 7), koord(2, 6), koord(2, 5), koord(7, 3), koord(7, 8));
		train(koord(13, 4), koord(13, 5), koord(13, 6), koord(7, 8), koord(7, 3));
		start();
	}

	/**
	 * The plain loop with a pre-signal at (11,8) before the signal at (9,8),
	 * and a dead-end spur (7,9..12) off the bottom side, where a third train
	 * turns back between its visits to the top side. (A third train on the
	 * loop would hold the bottom side nearly always, and the one at the end of
	 * the spur would wait there for ever.)
	 */
	void build_terminus()
	{
		std::vector<koord> spur;
		for (sint16 y = 9; y <= 12; y++) {
			spur.push_back(koord(7, y));
		}
		w.lay(spur, w.rail);
		w.connect(koord(7, 8), koord(7, 9));
		loop.insert(loop.end(), spur.begin(), spur.end());
		w.signal(koord(5, 3), "signal");
		w.signal(koord(10, 3), "signal");
		w.signal(koord(13, 6), "signal", ribi_t::south);
		w.signal(koord(11, 8), "pre", ribi_t::west);
		w.signal(koord(9, 8), "signal", ribi_t::west);
		w.signal(koord(4, 8), "signal", ribi_t::west);
		w.signal(koord(2, 5), "signal", ribi_t::north);
		train(koord(3, 3), koord(4, 3), koord(5, 3), koord(7, 3), koord(7, 8));
		train(koord(13, 4), koord(13, 5), koord(13, 6), koord(7, 8), koord(7, 3));
		train(koord(7, 10), koord(7, 11), koord(7, 12), koord(7, 12), koord(7, 3));
		start();
	}

	/**
	 * A single track (1..14,5) with a passing loop (5..9,6) beside its
	 * middle, and two trains shuttling between its ends, one from the west
	 * end and one from the loop, so that they meet at the loop in turn:
	 * eastbound trains take the line's side of the loop and wait at (8,5),
	 * westbound ones the loop's side and wait at (6,6); the single track
	 * has no signal, so its block runs from the loop to the far end.
	 */
	void build_passing_loop()
	{
		loop = rail_world_t::row(5, 1, 14);
		w.lay(loop, w.rail);
		std::vector<koord> const side = rail_world_t::row(6, 5, 9);
		w.lay(side, w.rail);
		w.connect(koord(5, 5), koord(5, 6));
		w.connect(koord(9, 5), koord(9, 6));
		loop.insert(loop.end(), side.begin(), side.end());
		w.signal(koord(8, 5), "signal");
		w.signal(koord(6, 6), "signal", ribi_t::west);
		train(koord(2, 5), koord(3, 5), koord(4, 5), koord(14, 5), koord(1, 5));
		train(koord(8, 6), koord(7, 6), koord(6, 6), koord(1, 5), koord(14, 5));
		start();
	}

	void start()
	{
		for (uint8 i = 0; i < karte_t::MAX_PLAYER_COUNT; i++) {
			spieler_t const* const p = w->get_spieler(i);
			w->get_settings().set_player_active(i, p && p->is_active());
		}
		// A load puts the cars of each train in line behind its railcar.
		std::string const path = loadsave_test::temp_path("loop_built.sve");
		EXPECT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		EXPECT_TRUE(w->laden(path.c_str()));
		run(200);
	}

	void train(koord back, koord front, koord ahead, koord first, koord second)
	{
		convoi_t* const cnv = new convoi_t(w.player());
		w.vehicle("Railcar", *cnv, front);
		w.vehicle("Wagon", *cnv, back);
		w.set_route(*cnv, { back, front, ahead });
		cnv->front()->place_on_route(1, true);
		cnv->back()->place_on_route(0, true);
		schedule_t* const fpl = new zugfahrplan_t();
		EXPECT_TRUE(fpl->append(w.ground(first.x, first.y)));
		EXPECT_TRUE(fpl->append(w.ground(second.x, second.y)));
		fpl->eingabe_abschliessen();
		cnv->take_schedule(fpl);
		cnv->set_state(convoi_t::ROUTING_1);
		w->add_sync_steppable(cnv);
	}

	// 100 ms frames, a slow step every 4th.
	void run(int frames) const
	{
		for (int i = 0; i < frames; i++) {
			w->sync_step(100, true, false);
			if (i % 4 == 3) {
				w->step();
			}
		}
	}

	// A loaded signal shows red until a train sets it again, and nothing
	// reads what it shows: saves are compared with every signal red.
	std::string save(std::string const& name) const
	{
		for (koord k : loop) {
			if (signal_t* const sig = w.ground(k.x, k.y)->find<signal_t>()) {
				sig->set_zustand(roadsign_t::rot);
			}
		}
		std::string const path = loadsave_test::temp_path(name);
		EXPECT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		return loadsave_test::read_file(path);
	}

	// The id of the convoy holding each square of the loop, 0 for none.
	std::vector<uint16> holds() const
	{
		std::vector<uint16> ids;
		for (koord k : loop) {
			ids.push_back(w.track(k)->get_reserved_convoi().get_id());
		}
		return ids;
	}

	// Every held track tile is held by a convoy of the world, and each train
	// stands on track of its own.
	std::string reservation_faults() const
	{
		std::string faults;
		for (koord k : loop) {
			convoihandle_t const h = w.track(k)->get_reserved_convoi();
			if (h.get_id() != 0 && !h.is_bound()) {
				faults += "stale hold at " + std::string(k.get_str()) + "\n";
			}
			if (h.is_bound() && !w->convoys().is_contained(h)) {
				faults += "foreign hold at " + std::string(k.get_str()) + "\n";
			}
		}
		for (convoihandle_t const& cnv : w->convoys()) {
			if (!on_own_track(w, cnv.get_rep())) {
				faults += "convoy " + std::to_string(cnv.get_id()) + " off its track\n";
			}
		}
		return faults;
	}
};

size_t first_difference(std::string const& a, std::string const& b)
{
	size_t i = 0;
	while (i < a.size() && i < b.size() && a[i] == b[i]) {
		i++;
	}
	return i;
}

} // namespace


namespace {

// Saves the loop every 8 frames, then loads each save in turn and checks it.
void trains_saved_at_any_moment(rail_loop_t& l)
{
	int const span = 8;
	int const saves = 60;
	std::vector<std::string> saved;
	std::vector<std::vector<uint16>> held;
	int waited = 0;
	for (int s = 0; s <= saves; s++) {
		saved.push_back(l.save("loop_" + std::to_string(s) + ".sve"));
		held.push_back(l.holds());
		for (convoihandle_t const& cnv : l.w->convoys()) {
			waited += cnv->is_waiting();
		}
		l.run(span);
	}
	ASSERT_GE(l.w->convoys().get_count(), 2u);
	EXPECT_GT(waited, 0) << "no save caught a train waiting";
	for (int s = 0; s < saves; s++) {
		SCOPED_TRACE("save " + std::to_string(s));
		std::string const path = loadsave_test::temp_path("loop_" + std::to_string(s) + ".sve");
		ASSERT_TRUE(l.w->laden(path.c_str()));
		std::string const again = l.save("again.sve");
		EXPECT_TRUE(again == saved[s]) << "differs from byte " << first_difference(again, saved[s]) << " of " << saved[s].size();
		EXPECT_EQ(l.reservation_faults(), "");
		EXPECT_EQ(l.holds(), held[s]);
		ASSERT_TRUE(l.w->laden(path.c_str()));
		for (int f = 0; f < span; f++) {
			l.run(1);
			ASSERT_EQ(l.reservation_faults(), "") << "frame " << f;
		}
	}
	// From the last load every train still goes round.
	std::vector<sint64> driven;
	for (convoihandle_t const& cnv : l.w->convoys()) {
		driven.push_back(cnv->get_total_distance_traveled());
	}
	l.run(400);
	for (uint32 i = 0; i < l.w->convoys().get_count(); i++) {
		EXPECT_GT(l.w->convoys()[i]->get_total_distance_traveled(), driven[i] + 10) << "convoy " << i << " is stuck";
	}
}

} // namespace


// Saved at every moment of their rounds (waiting at red, holding a block,
// a choice of platform made, passing a schedule square, at a pre-signal,
// turned back at the end of a spur), the world loads
// back to the bytes saved and the track its trains held, and runs on with
// every train on its own track. (The convoy record keeps no fractional
// speed nor the stop-approach cap, so a loaded world may drive a few
// steps apart.)
TEST(rail_block, trains_on_a_loop_saved_at_any_moment_load_and_run_on_alike)
{
	struct {
		rail_loop_t::layout_t layout;
		char const* what;
	} const cases[] = {
		{ rail_loop_t::plain, "plain signals" },
		{ rail_loop_t::station, "choose and long-block signals at a station" },
		{ rail_loop_t::terminus, "a pre-signal, and a train turning back at a terminus" },
		{ rail_loop_t::passing, "two trains meeting at a passing loop on a single track" },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.what);
		rail_loop_t l(c.layout);
		if (HasFatalFailure()) {
			return;
		}
		trains_saved_at_any_moment(l);
	}
}



// A train sold where it stands gives back every square it held, the one
// under its front car too: a single railcar on its way, and a train whose
// front stands at the end of its route. A hold left behind names a convoy
// id that, coming round again, another convoy gets, and then no train
// could enter the square.
TEST(rail_block, a_train_sold_where_it_stands_leaves_no_track_held)
{
	struct {
		std::vector<char const*> cars;
		uint16 front_at;
		convoi_t::states state;
		char const* what;
	} const cases[] = {
		{ { "Railcar" }, 3, convoi_t::DRIVING, "one railcar on its way" },
		{ { "Railcar", "Wagon" }, 6, convoi_t::LOADING, "two cars, the front at the route's end" },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.what);
		rail_world_t w;
		std::vector<koord> const path = rail_world_t::row(3, 1, 8);
		w.lay(path, w.rail);
		convoi_t* const cnv = new convoi_t(w.player());
		w.set_route(*cnv, path);
		for (size_t i = 0; i < c.cars.size(); i++) {
			w.vehicle(c.cars[i], *cnv, path[c.front_at - i])->place_on_route((uint16)(c.front_at - i), true);
		}
		if (c.state == convoi_t::LOADING) {
			// Driven to the end of its route, as a train arriving is.
			vehikel_t* const front = cnv->front();
			front->set_erstes(false);
			front->drive_distance(2 * 16 * 65536);
			front->set_erstes(true);
			ASSERT_EQ(front->get_route_index(), cnv->get_route()->get_count());
		}
		cnv->set_state(c.state);
		cnv->reserve_tiles_under_vehicles();
		if (c.state == convoi_t::DRIVING) {
			uint16 s, cr;
			ASSERT_TRUE(static_cast<waggon_t*>(cnv->front())->reserve_block(cnv->get_route(), c.front_at, s, cr, 0, true, false));
		}
		ASSERT_FALSE(w.held_by(*cnv, path).empty());
		cnv->destroy();
		for (koord k : path) {
			EXPECT_EQ(w.track(k)->get_reserved_convoi().get_id(), 0) << k.get_str();
		}
	}
}


// A train gathered on the level crossing its front stands on, to turn back
// there, keeps the crossing closed to the road: its cars stood on it
// unregistered, and road vehicles were let across through them.
TEST(rail_block, a_train_gathered_on_a_crossing_keeps_it_closed_to_the_road)
{
	rail_world_t w;
	convoi_t cnv("Train");
	auto const [cr, front, back] = train_on_a_crossing(w, cnv, rail_world_t::row(5, 1, 10), 4);
	ASSERT_NE(cr, nullptr);
	cnv.place_vehicles_at(w.ground(5, 5)->get_pos(), 4);
	std::unique_ptr<vehikel_t> bus(
		vehikelbauer_t::baue(w.ground(5, 4)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info("Bus")));
	bus->set_flag(ding_t::off_map);
	EXPECT_FALSE(cr->request_crossing(bus.get())) << "the road would drive through the train";
	delete front;
	delete back;
}

// A train sold, vanishing into a depot or gathered at another square to turn
// back while its cars run along a row of level crossings (a track across two
// roads side by side) leaves none of its cars on the row: a car whose next
// square was the row's next crossing stayed registered there, and the row
// refused the road for ever.
TEST(rail_block, a_train_leaving_the_map_on_a_row_of_crossings_leaves_them_to_the_road)
{
	pak_crossing_t gate;
	gate.wegtyp1 = track_wt;
	gate.wegtyp2 = road_wt;
	enum { sold, depot, gathered };
	for (int const how : { sold, depot, gathered }) {
		SCOPED_TRACE(how == sold ? "sold" : how == depot ? "entering a depot" : "gathered to turn back");
		depot_world_base_t w(16, 16, gate);
		std::vector<koord> const path = rail_world_t::row(5, 1, 10);
		w.lay(path, w.rail);
		for (sint16 x : { 5, 6 }) {
			w.build(x, 5, w.road, ribi_t::north | ribi_t::south);
		}
		crossing_t* const cr = w.ground(5, 5)->find<crossing_t>();
		ASSERT_NE(cr, nullptr);
		ASSERT_EQ(cr->get_logic(), w.ground(6, 5)->find<crossing_t>()->get_logic());
		bahndepot_t* const dep = w.depot(koord(10, 5));
		convoi_t* const cnv = new convoi_t(w.player());
		w.set_route(*cnv, path);
		for (uint16 at : { 5, 4 }) {  // the front on (6,5), the last car on (5,5)
			vehikel_t* const v = w.vehicle("Train", *cnv, path[at]);
			v->place_on_route(at, true);
			w.ground(path[at].x, 5)->find<crossing_t>()->add_to_crossing(v);
		}
		cnv->set_state(convoi_t::DRIVING);
		ASSERT_EQ(cr->get_logic()->get_vehicles_on_way(1), 2);
		if (how == sold) {
			cnv->destroy();
		}
		else if (how == depot) {
			cnv->enter_depot(dep);
		}
		else {
			cnv->place_vehicles_at(w.ground(1, 5)->get_pos(), 0);
		}
		EXPECT_EQ(cr->get_logic()->get_vehicles_on_way(1), 0);
		std::unique_ptr<vehikel_t> bus(
			vehikelbauer_t::baue(w.ground(5, 4)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info("Bus")));
		bus->set_flag(ding_t::off_map);
		EXPECT_TRUE(cr->request_crossing(bus.get()));
		if (how == gathered) {
			delete cnv->front();
			delete cnv->back();
			delete cnv;
		}
		depot_world_base_t::close(dep);
	}
}
