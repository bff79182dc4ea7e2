// The clear-reservation tool: a click on a reserved track releases the
// holder's whole reservation except the tiles under its own vehicles, and
// sends a driving holder to search a new route.
#include <gtest/gtest.h>

#include "boden/wege/schiene.h"
#include "convoy_vehicle_fixture.h"
#include "kolwerkz.h"
#include "vehicle/waggon.h"

TEST(clear_reservation, releases_the_holders_reservation_but_under_its_vehicles)
{
	convoy_vehicle_world_t w;
	std::vector<koord> path;
	for (sint16 x = 2; x <= 9; x++) {
		path.push_back(koord(x, 3));
	}
	w.lay(path, w.rail);
	auto track = [&](koord k) { return static_cast<schiene_t*>(w.ground(k.x, k.y)->get_weg(track_wt)); };
	convoi_t train("Train"), other("Other");
	w.set_route(train, path);
	waggon_t* const car = w.vehicle<waggon_t>("Train", train, path[1]);
	train.set_state(convoi_t::DRIVING);
	for (size_t i = 1; i <= 6; i++) {
		ASSERT_TRUE(track(path[i])->reserve(train.self, ribi_t::east));
	}
	ASSERT_TRUE(track(path[7])->reserve(other.self, ribi_t::east));

	wkz_clear_reservation_t tool;
	EXPECT_EQ(tool.work(w.world.get(), w.player(), w.ground(2, 3)->get_pos()), nullptr);  // not reserved
	EXPECT_EQ(train.get_state(), convoi_t::DRIVING);

	EXPECT_EQ(tool.work(w.world.get(), w.player(), w.ground(6, 3)->get_pos()), nullptr);
	EXPECT_EQ(train.get_state(), convoi_t::ROUTING_1) << "a driving holder searches a new route";
	EXPECT_EQ(track(path[1])->get_reserved_convoi(), train.self) << "the tile under the train stays reserved";
	for (size_t i = 2; i <= 6; i++) {
		EXPECT_FALSE(track(path[i])->is_reserved()) << i;
	}
	EXPECT_EQ(track(path[7])->get_reserved_convoi(), other.self) << "another convoy's reservation stays";

	// A click on the very tile under the train releases all the others all
	// the same: the test is made on each released tile, not the clicked one.
	ASSERT_TRUE(track(path[2])->reserve(train.self, ribi_t::east));
	train.set_state(convoi_t::LOADING);
	EXPECT_EQ(tool.work(w.world.get(), w.player(), w.ground(3, 3)->get_pos()), nullptr);
	EXPECT_EQ(train.get_state(), convoi_t::LOADING) << "only a driving convoy is rerouted";
	EXPECT_FALSE(track(path[2])->is_reserved());
	EXPECT_TRUE(track(path[1])->is_reserved());
	track(path[1])->unreserve(train.self);
	track(path[7])->unreserve(other.self);
	delete car;
}


// A company releases only the reservations of its own convoys (and of
// ownerless ones); the public player releases any.
TEST(clear_reservation, only_the_holders_company_or_the_public_player)
{
	convoy_vehicle_world_t w;
	std::vector<koord> path;
	for (sint16 x = 2; x <= 6; x++) {
		path.push_back(koord(x, 3));
	}
	w.lay(path, w.rail);
	for (uint8 nr : { 1, 2 }) {
		if (!w.world->get_spieler(nr)) {
			w.world->create_player(nr, 1);
		}
	}
	auto track = [&](koord k) { return static_cast<schiene_t*>(w.ground(k.x, k.y)->get_weg(track_wt)); };
	convoi_t train("Train");
	train.set_besitzer(w.world->get_spieler(2));
	w.set_route(train, path);
	waggon_t* const car = w.vehicle<waggon_t>("Train", train, path[0]);
	train.set_state(convoi_t::DRIVING);
	for (size_t i = 1; i <= 4; i++) {
		ASSERT_TRUE(track(path[i])->reserve(train.self, ribi_t::east));
	}
	wkz_clear_reservation_t tool;
	EXPECT_EQ(tool.work(w.world.get(), w.player(), w.ground(4, 3)->get_pos()), nullptr);
	EXPECT_EQ(train.get_state(), convoi_t::DRIVING);
	for (size_t i = 1; i <= 4; i++) {
		EXPECT_EQ(track(path[i])->get_reserved_convoi(), train.self) << i;
	}
	EXPECT_EQ(tool.work(w.world.get(), w.world->get_spieler(1), w.ground(4, 3)->get_pos()), nullptr);
	EXPECT_EQ(train.get_state(), convoi_t::ROUTING_1);
	for (size_t i = 1; i <= 4; i++) {
		EXPECT_FALSE(track(path[i])->is_reserved()) << i;
	}
	delete car;
}
