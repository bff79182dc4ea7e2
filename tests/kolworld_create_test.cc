// Creating worlds from noise or height maps, enlarging and emptying them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "besch/pak_descriptor_fixture.h"
#include "dataobj/command_link.h"
#include "goods_fixture.h"
#include "loadsave_test_util.h"
#include "map_test_objects.h"
#include "tiny_world.h"
#include "boden/grund.h"
#include "dings/baum.h"
#include "kolplan.h"
#include "koltools.h"
#include "pakwriter/pak_scenery.h"
#include "vehicle/vehikel_basis.h"

namespace {

settings_t generated_settings(sint16 w, sint16 h, sint32 map_number)
{
	settings_t s = tiny_world_t::make_settings(w, h);
	s.karte_nummer = map_number;
	return s;
}

// The corner heights and the records of every square, as bytes.
struct world_image_t {
	std::vector<sint8> heights;
	std::string squares;
};

world_image_t image_of(karte_t* welt)
{
	world_image_t img;
	koord const size = welt->get_size();
	for (sint16 y = 0; y <= size.y; y++) {
		for (sint16 x = 0; x <= size.x; x++) {
			img.heights.push_back(welt->lookup_hgt(koord(x, y)));
		}
	}
	std::string const path = loadsave_test::temp_path("squares");
	write_stream(path, loadsave_t::binary, "0.111.1", [&](loadsave_t* f) {
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = 0; x < size.x; x++) {
				welt->access(x, y)->rdwr(welt, f, koord(x, y));
			}
		}
	});
	img.squares = loadsave_test::read_file(path);
	return img;
}

uint32 tree_count(karte_t* welt)
{
	uint32 n = 0;
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			n += welt->lookup_kartenboden(koord(x, y))->get_top();
		}
	}
	return n;
}

// An object that no rotation of the map can save.
class unturnable_t : public test_ding_t
{
public:
	using test_ding_t::test_ding_t;
	void rotate90() override
	{
		test_ding_t::rotate90();
		get_welt()->set_nosave();
	}
};

} // namespace

TEST(world_creation, the_map_number_gives_the_world)
{
	descriptor_fixture_t f;
	f.load({ tree_node("Oak", 2, 0xFF, 1, 1) });
	ASSERT_TRUE(f.finish());
	// The world is made again after the generator has run on from another
	// seed, as a program does that made a world before.
	auto make = [](sint32 number, uint32 earlier_seed) {
		settings_t s = generated_settings(64, 48, number);
		tiny_world_t world(tiny_world_t::generated_t{}, s);
		set_random_seed(earlier_seed, 0xFFFFFFFFu);
		random_number(1000);
		world->init(&s, nullptr);
		EXPECT_GT(tree_count(world.get()), 0u);
		return image_of(world.get());
	};
	world_image_t const a = make(7, 1);
	world_image_t const b = make(7, 2);
	world_image_t const c = make(8, 1);
	EXPECT_EQ(a.heights, b.heights);
	EXPECT_EQ(a.squares, b.squares) << "grounds, trees and their places agree byte for byte";
	EXPECT_NE(a.heights, c.heights);
	sint8 lowest = 127, highest = -128;
	for (sint8 h : a.heights) {
		lowest = h < lowest ? h : lowest;
		highest = h > highest ? h : highest;
	}
	EXPECT_LT(lowest, highest) << "the noise makes hills";
}

TEST(world_creation, a_height_map_repeats_its_edge)
{
	// Neighbours differ by at most one step, so the smoothing keeps them.
	sint8 const heights[] = { 0, 1, 1, 1, 1, 2 };
	settings_t s = generated_settings(3, 2, 1);
	s.heightfield = "given";
	s.set_no_trees(true);
	tiny_world_t world(tiny_world_t::generated_t{}, s, heights);
	sint8 const expected[3][4] = { { 1, 2, 2, 2 }, { 2, 2, 3, 3 }, { 2, 2, 3, 3 } };
	for (sint16 y = 0; y <= 2; y++) {
		for (sint16 x = 0; x <= 3; x++) {
			EXPECT_EQ(world->lookup_hgt(koord(x, y)), expected[y][x]) << x << "," << y;
		}
	}
	EXPECT_EQ(world.ground(0, 0)->get_grund_hang(), world->calc_grid_slope(koord(0, 0)));
	EXPECT_EQ(world.ground(0, 0)->get_hoehe(), 1);
}

TEST(world_creation, january_snow_timeline_and_players)
{
	settings_t s = generated_settings(16, 16, 3);
	s.set_use_timeline(2);
	s.set_no_trees(true);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	settings_t const& ws = world->get_settings();
	sint32 const summer = ws.get_climate_borders()[7] + 1;
	EXPECT_EQ(world->get_snowline(), summer - ((summer - ws.get_winter_snowline()) * 99) / 100 + world->get_grundwasser());
	EXPECT_EQ(world->get_season(), 2);
	EXPECT_EQ(ws.get_use_timeline(), 0) << "bit 0 only";
	EXPECT_NE(world->get_spieler(0), nullptr);
	EXPECT_NE(world->get_spieler(1), nullptr);
	EXPECT_EQ(world->get_spieler(2), nullptr);
	EXPECT_TRUE(world->is_paused());
	EXPECT_NE(world->get_zeiger(), nullptr);
}

// Beginner mode pays its price factor on every good from the world's making
// and its loading on; any other world pays the goods' own values.
TEST(world_creation, beginner_mode_sets_the_goods_prices)
{
	goods_fixture_t goods(0, 40);
	ware_besch_t const* const pax = goods_fixture_t::good("Passagiere");
	ASSERT_NE(pax, nullptr);
	settings_t s = generated_settings(16, 16, 3);
	s.set_no_trees(true);
	s.set_beginner_mode(true);
	s.beginner_price_factor = 1500;
	s.set_just_in_time(true);
	std::string const path = loadsave_test::temp_path("beginner.sve");
	{
		tiny_world_t world(tiny_world_t::generated_t{}, s);
		EXPECT_EQ(pax->get_preis(), 60);
		EXPECT_FALSE(world->get_settings().get_just_in_time()) << "beginners get goods without waiting";
		ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	}
	s.set_beginner_mode(false);
	tiny_world_t plain(tiny_world_t::generated_t{}, s);
	EXPECT_EQ(pax->get_preis(), 40);
	EXPECT_TRUE(plain->get_settings().get_just_in_time());
	ASSERT_TRUE(plain->laden(path.c_str()));
	std::remove(path.c_str());
	EXPECT_EQ(pax->get_preis(), 60) << "the loaded world is a beginner's";
}

// Overtaking vehicles are drawn on the side the world drives on, from its
// creation or loading on, not only once the settings page was opened.
TEST(world_creation, the_side_of_driving_places_overtaking_vehicles)
{
	vehikel_basis_t::set_overtaking_offsets(false);
	sint16 const right = vehikel_basis_t::get_overtaking_offset(0).x;
	ASSERT_NE(right, 0);
	settings_t s = generated_settings(16, 16, 3);
	s.set_no_trees(true);
	s.drive_left = true;
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	EXPECT_EQ(vehikel_basis_t::get_overtaking_offset(0).x, -right) << "a new world";
	std::string const path = loadsave_test::temp_path("left.sve");
	ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	vehikel_basis_t::set_overtaking_offsets(false);
	ASSERT_TRUE(world->laden(path.c_str()));
	EXPECT_EQ(vehikel_basis_t::get_overtaking_offset(0).x, -right) << "a loaded world";
	std::remove(path.c_str());
	vehikel_basis_t::set_overtaking_offsets(false);
}

TEST(world_creation, enlarging_keeps_the_old_squares)
{
	settings_t s = generated_settings(64, 64, 11);
	s.set_no_trees(true);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	grund_t* const marked = world.ground(10, 10);
	marked->obj_add(new test_ding_t(world.get(), ding_t::label, marked->get_pos()));
	std::vector<grund_t*> grounds;
	std::vector<koord3d> places;
	for (sint16 y = 0; y < 64; y++) {
		for (sint16 x = 0; x < 64; x++) {
			grounds.push_back(world.ground(x, y));
			places.push_back(world.ground(x, y)->get_pos());
		}
	}
	std::vector<sint8> inner;
	for (sint16 y = 0; y <= 64; y++) {
		for (sint16 x = 0; x <= 64; x++) {
			inner.push_back(world->lookup_hgt(koord(x, y)));
		}
	}

	settings_t bigger = world->get_settings();
	bigger.set_groesse(128, 64);
	world->enlarge_map(&bigger, nullptr);
	ASSERT_EQ(world->get_size(), koord(128, 64));
	for (sint16 y = 0; y < 64; y++) {
		for (sint16 x = 0; x < 64; x++) {
			ASSERT_EQ(world.ground(x, y), grounds[x + y * 64]) << x << "," << y;
			EXPECT_EQ(world.ground(x, y)->get_pos(), places[x + y * 64]);
		}
		for (sint16 x = 64; x < 128; x++) {
			ASSERT_NE(world.ground(x, y), nullptr);
			EXPECT_EQ(world.ground(x, y)->get_grund_hang(), world->calc_grid_slope(koord(x, y)));
		}
	}
	EXPECT_EQ(marked->get_top(), 1);
	std::vector<sint8> inner_after;
	for (sint16 y = 0; y <= 64; y++) {
		for (sint16 x = 0; x <= 64; x++) {
			inner_after.push_back(world->lookup_hgt(koord(x, y)));
		}
	}
	// Only the smoothing may lift an old corner, by one step next to higher new land.
	for (size_t i = 0; i < inner.size(); i++) {
		EXPECT_GE(inner_after[i] - inner[i], 0) << i;
		EXPECT_LE(inner_after[i] - inner[i], 1) << i;
	}
}

TEST(world_creation, tear_down_goes_on_when_no_rotation_can_be_saved)
{
	log_capture_t log;
	settings_t s = generated_settings(8, 8, 5);
	s.set_no_trees(true);
	s.anzahl_staedte = 3;
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	world->get_settings().anzahl_staedte = 3;
	grund_t* const gr = world.ground(2, 2);
	gr->obj_add(new unturnable_t(world.get(), ding_t::label, gr->get_pos()));
	world->set_nosave();
	uint8 const rotation = world->get_settings().get_rotation();
	world->destroy();
	EXPECT_TRUE(log.contains("rotating"));
	EXPECT_TRUE(log.contains("Map cannot be cleanly destroyed in any rotation!"));
	EXPECT_EQ(world->get_settings().get_rotation(), rotation) << "turned four times";
	EXPECT_EQ(world->get_size(), koord(0, 0));
	EXPECT_EQ(world->get_spieler(0), nullptr);
	EXPECT_EQ(world->get_settings().get_anzahl_staedte(), 3);
	EXPECT_EQ(world->get_zeiger(), nullptr);
}

// The smoothing of new land next to a low old coast reaches several corners
// into the old land; the old grounds stay where they are, and so do the
// corners that no new square shares, whatever the new land is like. The
// enlarged world saves, loads and saves the same bytes.
TEST(world_creation, enlarging_leaves_the_corners_of_the_old_land)
{
	for (sint32 const number : { 3, 11, 42 }) {
		tiny_world_t world(16, 16, 0);
		world.add_players();
		world.flood(koord(0, 11), koord(15, 15));
		world->get_settings().max_mountain_height = 640.0;
		std::vector<sint8> before;
		for (sint16 y = 0; y < 16; y++) {
			for (sint16 x = 0; x <= 16; x++) {
				before.push_back(world->lookup_hgt(koord(x, y)));
			}
		}
		settings_t bigger = world->get_settings();
		bigger.set_groesse(16, 24);
		bigger.karte_nummer = number;
		bigger.anzahl_staedte = 0;
		world->enlarge_map(&bigger, nullptr);
		for (sint16 y = 0; y < 16; y++) {
			for (sint16 x = 0; x <= 16; x++) {
				ASSERT_EQ(world->lookup_hgt(koord(x, y)), before[x + y * 17]) << number << " at " << x << "," << y;
			}
		}
		std::string const path = loadsave_test::temp_path("enlarged.sve");
		ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		std::string const first = loadsave_test::decompressed(path, loadsave_t::binary);
		ASSERT_TRUE(world->laden(path.c_str()));
		ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		EXPECT_TRUE(first == loadsave_test::decompressed(path, loadsave_t::binary)) << number;
		std::remove(path.c_str());
	}
}


// The new world dialog lets the median reach 999999: times 2500 that passes
// the signed 32-bit range, and the city still grows to its share of it.
TEST(world_creation, a_city_of_the_largest_median_has_its_target)
{
	struct { sint32 median; uint32 draw; sint32 target; } const cases[] = {
		{ 999999, 0, 24999975 }, { 999999, 19999, 124384 }, { 858994, 0, 21474850 }, { 1600, 9900, 400 }, { 0, 0, 0 },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(karte_t::founding_target(c.median, c.draw), c.target) << c.median << " " << c.draw;
	}
}


// The origin kept after an enlargement makes the noise continue where it
// was: every grid point gets the height it had before, in every rotation,
// so a later enlargement goes on with the same landscape.
TEST(world_creation, enlarging_a_turned_map_keeps_its_noise_in_place)
{
	for (uint8 const rotation : { 0, 1, 2, 3 }) {
		tiny_world_t world(32, 24, 0);
		world.add_players();
		settings_t& own = world->get_settings();
		own.rotation = rotation;
		own.set_origin_x(100);
		own.set_origin_y(-40);
		settings_t const before = own;
		auto heights = [](settings_t const& s, koord size) {
			set_random_seed(0xFFFFFFFFu, (uint32)s.get_karte_nummer());
			std::vector<sint32> v;
			for (sint16 y = 0; y <= 32; y++) {
				for (sint16 x = 0; x <= 48; x++) {
					v.push_back(karte_t::perlin_height(s, koord(x, y), size));
				}
			}
			return v;
		};
		std::vector<sint32> const expected = heights(before, koord(32, 24));
		settings_t bigger = own;
		bigger.set_groesse(48, 32);  // more columns than rows
		bigger.anzahl_staedte = 0;
		world->enlarge_map(&bigger, nullptr);
		ASSERT_EQ(world->get_size(), koord(48, 32));
		EXPECT_EQ(heights(world->get_settings(), koord(48, 32)), expected) << "rotation " << (int)rotation;
	}
}


// A new world is no longer the game the peers play: a server lets its
// clients go and listens on, a client leaves the game.
TEST(world_creation, a_new_world_leaves_the_network_game)
{
	settings_t s = generated_settings(16, 16, 4);
	s.set_no_trees(true);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	{
		network_mode_t client(0);
		world->init(&s, nullptr);
		EXPECT_FALSE(umgebung_t::network_game);
	}
	{
		network_mode_t server(1);
		loopback_pair_t pair;
		add_playing_client(pair.b);
		world->init(&s, nullptr);
		EXPECT_TRUE(umgebung_t::network_game);
		EXPECT_TRUE(network_is_server());
		EXPECT_FALSE(socket_list_t::has_client(pair.b) && socket_list_t::get_client(socket_list_t::get_client_id(pair.b)).is_active());
		EXPECT_EQ(socket_list_t::get_playing_clients(), 0u);
		if (!socket_list_t::has_client(pair.b) || socket_list_t::get_client(socket_list_t::get_client_id(pair.b)).socket == INVALID_SOCKET) {
			pair.b = -1;  // closed by the server
		}
	}
}
