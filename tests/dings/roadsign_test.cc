// Signs and traffic lights on the map: phases, rotation, the image tables
// for both driving sides, private ways, and the record.
#include <gtest/gtest.h>

#include "besch/roadsign_besch.h"
#include "dings/roadsign.h"
#include "dings_fixture.h"
#include "player/spieler.h"

namespace {

constexpr uint16 NONE = 0xFFFF;

// A world with a road at (1, 1) and the signs of the test read.
struct sign_world_t
{
	// Members are destroyed in reverse order, so the world and the signs on it go before the data
	// their descriptors were read into. Keep data above world.
	way_data_t data;
	tiny_world_t world{ 4, 4 };
	test_way_t* road = nullptr;

	explicit sign_world_t(ribi_t::ribi arms = ribi_t::north | ribi_t::south)
	{
		// The number after the way type is the image count; the 60 is the speed that info prints.
		// A light uses 16 images, eight for each green. The two private signs differ just in their
		// count, 4 against 2, which decides whether they are stepped.
		EXPECT_TRUE(data.read({ sign_node("light", 0, road_wt, 16), sign_node("oneway", roadsign_besch_t::ONE_WAY, road_wt, 4),
		                        sign_node("back", roadsign_besch_t::ONE_WAY | roadsign_besch_t::ONLY_BACKIMAGE, road_wt, 4),
		                        sign_node("private3", roadsign_besch_t::PRIVATE_ROAD, road_wt, 4),
		                        sign_node("private2", roadsign_besch_t::PRIVATE_ROAD, road_wt, 2),
		                        sign_node("minspeed", 0, road_wt, 4, 60) }));
		road = lay_way(world, 1, 1, road_wt, arms);
	}

	// A sign placed like the sign tool does it.
	roadsign_t* place(char const* name, ribi_t::ribi dir, uint8 owner = 15, sint16 x = 1, sint16 y = 1)
	{
		grund_t* const gr = world.ground(x, y);
		roadsign_t* const s =
			new roadsign_t(world.get(), world->get_spieler(owner), gr->get_pos(), dir, roadsign_t::find_besch(name));
		gr->obj_add(s);
		// The direction is given again once the sign is on its ground. Tests read images and the
		// way mask straight after this call, with no step between, so drive_left and the arms of
		// the road must be set before it.
		s->set_dir(dir);
		return s;
	}

	uint16 img(char const* name, int k) const { return roadsign_t::find_besch(name)->get_bild_nr((uint8)k); }
};

} // namespace

TEST(roadsign, traffic_light_phases_follow_the_clock)
{
	// ms is the world's clock. The ribi bits are 1, 2, 4 and 8 for north, east, south and west, so
	// dir 5 is green for north-south and 10 for east-west.
	struct step_t { uint32 ms; uint8 zustand; ribi_t::ribi dir; };
	// One phase unit is 1024 ms, so 16/16 changes at 16 * 1024 = 16384 and starts over at 32768.
	// The offset is added to the clock: at 8192 ms a light with offset 8 is at 8 + 8 = 16 units
	// and changes there already. A sum of 0 gives no cycle to divide by, and the light must stay
	// north-south.
	struct case_t { uint8 ns, ow, offset; std::vector<step_t> steps; } const cases[] = {
		{ 16, 16, 0, { { 0, 0, 5 }, { 16383, 0, 5 }, { 16384, 1, 10 }, { 32767, 1, 10 }, { 32768, 0, 5 } } },
		// North-south lasts 1024 ms of every 262144 ms.
		{ 1, 255, 0, { { 0, 0, 5 }, { 1023, 0, 5 }, { 1024, 1, 10 }, { 262143, 1, 10 }, { 262144, 0, 5 } } },
		{ 16, 16, 8, { { 0, 0, 5 }, { 8191, 0, 5 }, { 8192, 1, 10 } } },
		// Phases adding up to 0 come only from a damaged command or savegame.
		{ 0, 0, 0, { { 0, 0, 5 }, { 5000, 0, 5 }, { 70000, 0, 5 } } },
	};
	for (auto const& c : cases) {
		sign_world_t w;
		roadsign_t* const light = w.place("light", ribi_t::north | ribi_t::south);
		ASSERT_TRUE(light->is_stepped());
		light->set_ticks_ns(c.ns);
		light->set_ticks_ow(c.ow);
		light->set_ticks_offset(c.offset);
		for (auto const& s : c.steps) {
			w.world->set_ticks(s.ms);
			// The same 10 ms are passed after every jump of the clock, so the light cannot reach
			// the expected state by adding up steps; it has to work it out from the world's ticks.
			EXPECT_TRUE(light->sync_step(10));
			EXPECT_EQ(light->get_zustand(), s.zustand) << int(c.ns) << "/" << int(c.ow) << " at " << s.ms;
			EXPECT_EQ(light->get_dir(), s.dir) << int(c.ns) << "/" << int(c.ow) << " at " << s.ms;
		}
	}
}

TEST(roadsign, rotation_swaps_phases_and_odd_rotation_inverts_the_state)
{
	sign_world_t w;
	roadsign_t* const light = w.place("light", ribi_t::north | ribi_t::south);
	light->set_ticks_ns(10);
	light->set_ticks_ow(30);
	w.world->set_ticks(0);
	light->sync_step(10);
	ASSERT_EQ(light->get_zustand(), 0);

	// A turn of the map turns both the settings and the light. On an unturned map a light of 30/10
	// would show state 0 at clock 0; the 1 expected below comes from the odd rotation.
	w.world->get_settings().rotate90();
	light->rotate90();
	EXPECT_EQ(light->get_ticks_ns(), 30);
	EXPECT_EQ(light->get_ticks_ow(), 10);
	EXPECT_EQ(light->get_zustand(), 1);
	EXPECT_EQ(light->get_dir(), ribi_t::east | ribi_t::west);
	// At the same clock the light stays as rotated: r = 0 within the first phase, inverted.
	light->sync_step(10);
	EXPECT_EQ(light->get_zustand(), 1);
	EXPECT_EQ(light->get_dir(), ribi_t::east | ribi_t::west);

	roadsign_t* const oneway = w.place("oneway", ribi_t::north, 15, 2, 2);
	oneway->rotate90();
	EXPECT_EQ(oneway->get_dir(), ribi_t::east);
	EXPECT_EQ(oneway->get_zustand(), 0);
}

// Turning the map turns the roads, not the clock of the light: each road
// keeps its own phase length, also when the two differ.
TEST(roadsign, a_rotated_light_gives_each_road_the_green_it_had)
{
	sign_world_t w;
	roadsign_t* const light = w.place("light", ribi_t::north | ribi_t::south);
	light->set_ticks_ns(10);
	light->set_ticks_ow(30);
	w.world->get_settings().rotate90();
	light->rotate90();
	// The road that ran north-south (green for 10 of every 40 units) now runs east-west.
	for (uint32 units : { 0u, 9u, 10u, 15u, 29u, 39u, 40u, 49u, 50u }) {
		w.world->set_ticks(units * 1024);
		light->sync_step(10);
		ribi_t::ribi const green = units % 40 < 10 ? ribi_t::east | ribi_t::west : ribi_t::north | ribi_t::south;
		EXPECT_EQ(light->get_dir(), green) << "at " << units;
	}
	// Turned back all the way round, it runs as it did before.
	for (int i = 0; i < 3; i++) {
		w.world->get_settings().rotate90();
		light->rotate90();
	}
	for (uint32 units : { 0u, 9u, 10u, 39u, 40u }) {
		w.world->set_ticks(units * 1024);
		light->sync_step(10);
		ribi_t::ribi const green = units % 40 < 10 ? ribi_t::north | ribi_t::south : ribi_t::east | ribi_t::west;
		EXPECT_EQ(light->get_dir(), green) << "back, at " << units;
	}
}

TEST(roadsign, traffic_light_images_for_both_driving_sides)
{
	// The road's arms and the driving side choose the images, as the light itself faces
	// north-south in each case. With left driving and arms east and south, image 8 + 0 is drawn
	// moved by (-30, -14) and the after image 8 + 2 moved by (-30, 14).
	struct case_t
	{
		bool left;
		ribi_t::ribi arms;
		int main, after;        // g + k, -1 for none
		sint8 xo, yo, axo, ayo;
	} const cases[] = {
		{ false, ribi_t::north, 1, -1, 0, 0, 0, 0 },
		{ false, 15, 5, 4, 0, 0, 0, 0 },
		{ false, ribi_t::south | ribi_t::west, 3, 0, 0, 0, 0, 0 },
		{ false, ribi_t::east | ribi_t::north, 1, 2, 0, 0, 0, 0 },
		{ true, ribi_t::north | ribi_t::east, -1, 6, 0, 0, 0, 0 },
		{ true, ribi_t::north, -1, 1, 0, 0, 30, 14 },
		{ true, ribi_t::east | ribi_t::south, 0, 2, -30, -14, -30, 14 },
		{ true, ribi_t::west | ribi_t::north, 3, 1, 30, -14, 30, 14 },
		{ true, ribi_t::west | ribi_t::south, 7, -1, 0, 0, 0, 0 },
	};
	for (auto const& c : cases) {
		sign_world_t w(c.arms);
		w.world->get_settings().drive_left = c.left;
		// North-south green: the images of the upper half (g = 8).
		roadsign_t* const light = w.place("light", ribi_t::north | ribi_t::south);
		std::string const what = std::string(c.left ? "left " : "right ") + std::to_string(c.arms);
		EXPECT_EQ(light->get_bild(), c.main < 0 ? NONE : w.img("light", 8 + c.main)) << what;
		EXPECT_EQ(light->get_after_bild(), c.after < 0 ? NONE : w.img("light", 8 + c.after)) << what;
		EXPECT_EQ(light->get_xoff(), c.xo) << what;
		EXPECT_EQ(light->get_yoff(), c.yo) << what;
		EXPECT_EQ(light->get_after_xoff(), c.axo) << what;
		EXPECT_EQ(light->get_after_yoff(), c.ayo) << what;
	}
	// East-west green uses the lower half.
	sign_world_t w(ribi_t::north);
	roadsign_t* const light = w.place("light", ribi_t::east | ribi_t::west);
	EXPECT_EQ(light->get_bild(), w.img("light", 1));
}

TEST(roadsign, sign_faces_and_the_way_mask)
{
	// The driving side swaps the two images: facing east, face 3 is the after image on the right,
	// but the main image moved by (24, -16) on the left. A direction of two bits draws both faces,
	// north and south as after 0 and main 1.
	struct case_t
	{
		char const* name;
		bool left;
		ribi_t::ribi dir;
		int main, after;
		sint8 xo, yo, axo, ayo;
	} const cases[] = {
		{ "oneway", false, ribi_t::east, -1, 3, 0, 0, 0, 0 },
		{ "oneway", false, ribi_t::north, -1, 0, 0, 0, 0, 0 },
		{ "oneway", false, ribi_t::south, 1, -1, 0, 0, 0, 0 },
		{ "oneway", false, ribi_t::north | ribi_t::south, 1, 0, 0, 0, 0, 0 },
		{ "oneway", true, ribi_t::east, 3, -1, 24, -16, 0, 0 },
		{ "oneway", true, ribi_t::west, -1, 2, 0, 0, -24, 16 },
		{ "oneway", true, ribi_t::north | ribi_t::east, 3, 0, 24, -16, -24, -16 },
		{ "back", false, ribi_t::east, 3, -1, 0, 0, 0, 0 },  // back part only: the after image moves to the main one
	};
	for (auto const& c : cases) {
		sign_world_t w(ribi_t::all);
		w.world->get_settings().drive_left = c.left;
		roadsign_t* const s = w.place(c.name, c.dir);
		std::string const what = std::string(c.name) + (c.left ? " left " : " right ") + std::to_string(c.dir);
		EXPECT_EQ(s->get_bild(), c.main < 0 ? NONE : w.img(c.name, c.main)) << what;
		EXPECT_EQ(s->get_after_bild(), c.after < 0 ? NONE : w.img(c.name, c.after)) << what;
		EXPECT_EQ(s->get_xoff(), c.xo) << what;
		EXPECT_EQ(s->get_yoff(), c.yo) << what;
		EXPECT_EQ(s->get_after_xoff(), c.axo) << what;
		EXPECT_EQ(s->get_after_yoff(), c.ayo) << what;
		// A one-way sign closes the way against one direction only.
		EXPECT_EQ(w.road->get_ribi_maske(), ribi_t::ist_einfach(c.dir) ? c.dir : 0) << what;
		// The road outlives the sign, so the sign has to take its mask back when it is deleted; a
		// mask left behind would keep the road closed in that direction with no sign on it.
		delete s;
		EXPECT_EQ(w.road->get_ribi_maske(), 0) << what;
	}
}

TEST(roadsign, private_way_masks_and_images)
{
	sign_world_t w;
	w.world->create_player(3, 1);
	// Permission is one bit per player, so owner 3 gives 1 << 3 = 8. The low byte of this mask is
	// what set_ticks_ns sets on a private sign: the value 1 below replaces it by bit 0, which lets
	// player 0 pass.
	roadsign_t* const three = w.place("private3", ribi_t::north, 3);
	EXPECT_TRUE(three->is_stepped());
	EXPECT_EQ(three->get_player_mask(), 1u << 3);
	EXPECT_EQ(three->get_bild(), w.img("private3", 0));  // the active player 0 may not pass
	three->set_ticks_ns(1);                               // now player 0 may
	three->sync_step(10);
	EXPECT_EQ(three->get_bild(), w.img("private3", 2));
	// The sign above goes from image 0 when closed to image 2 when open. With two images there is
	// no open one to change to, so this sign needs no steps.
	EXPECT_FALSE(w.place("private2", ribi_t::north, 15, 2, 2)->is_stepped());
	three->entferne(w.world->get_spieler(3));  // the price comes back as a negative cost
	EXPECT_EQ(w.world->get_spieler(3)->get_construction_total(), -100);
	EXPECT_FALSE(w.place("oneway", ribi_t::north, 15, 3, 3)->is_stepped());
}

TEST(roadsign, info_text)
{
	sign_world_t w;
	cbuffer_t buf;
	w.place("minspeed", ribi_t::south)->info(buf);
	EXPECT_NE(std::string(buf.get_str()).find("Roadsign\n\nminimum speed:60\ndirection:4\n"), std::string::npos)
		<< buf.get_str();
}

TEST(roadsign, record_round_trip_in_every_mode)
{
	sign_world_t w;
	roadsign_t* const light = w.place("light", ribi_t::north | ribi_t::south);
	light->set_ticks_ns(7);
	light->set_ticks_ow(9);
	light->set_ticks_offset(3);
	// With the offset the light is at 8 + 3 = 11 of its 16 units, past the 7 of the first phase.
	// The state saved is therefore 1, and a loader that fell back to 0 would be noticed.
	w.world->set_ticks(8 * 1024);  // past the first phase: east-west
	light->sync_step(10);
	ASSERT_EQ(light->get_zustand(), 1);
	lay_way(w.world, 2, 2, road_wt, ribi_t::north | ribi_t::south);
	expect_objlist_round_trip(w.world, w.world.ground(1, 1), w.world.ground(2, 2), [&](grund_t* gr, char const* mode) {
		roadsign_t const* const s = gr->find<roadsign_t>();
		ASSERT_NE(s, nullptr) << mode;
		EXPECT_EQ(s->get_besch(), roadsign_t::find_besch("light")) << mode;
		EXPECT_EQ(s->get_ticks_ns(), 7) << mode;
		EXPECT_EQ(s->get_ticks_ow(), 9) << mode;
		EXPECT_EQ(s->get_ticks_offset(), 3) << mode;
		EXPECT_EQ(s->get_zustand(), 1) << mode;
		EXPECT_EQ(s->get_dir(), ribi_t::east | ribi_t::west) << mode;
		EXPECT_TRUE(s->is_stepped()) << mode;
	});
}

TEST(roadsign, old_records_and_unknown_descriptors)
{
	// On the private sign the two phases are the low and high byte of the player mask: 253 is
	// 11111101 in binary, so bit 1 is clear. The one-way signs get the default phases of 16. At
	// 0.88.9 the stored north is turned round to south.
	struct case_t { char const* version; char const* name; uint8 ns, ow, offset; ribi_t::ribi dir; bool kept; } const cases[] = {
		{ "0.110.6", "private3", 253, 255, 0, ribi_t::north, true },  // every player but the public one
		{ "0.102.2", "oneway", 16, 16, 0, ribi_t::north, true },
		{ "0.88.9", "oneway", 16, 16, 0, ribi_t::south, true },      // old signs stored the way they face
		{ "0.112.4", "nowhere", 0, 0, 0, 0, false },
	};
	for (auto const& c : cases) {
		sign_world_t w;
		std::string const path = loadsave_test::temp_path("old");
		write_stream(path, loadsave_t::binary, c.version, [&](loadsave_t* f) {
			uint8 count = 1;
			// Up to version 110000 the list length has 32 bits, and 0 stands for a list of one
			// object; after that it is a byte with the count itself.
			sint32 count32 = 0;
			if (f->get_version() <= 110000) {
				f->rdwr_i32(count32);
			}
			else {
				f->rdwr_i8(count);
			}
			f->wr_obj_id(ding_t::old_roadsign);
			if (f->get_version() < 101000) {
				koord3d pos(2, 2, 0);
				pos.rdwr(f);
			}
			sint8 zero = 0, owner = 15;
			f->rdwr_i8(zero);
			f->rdwr_i8(zero);
			f->rdwr_i8(owner);
			// The value 1 is none of the expected phases, so a reader that kept these bytes would
			// fail the checks. One byte is stored up to 0.102.2, two up to 0.110.6 and three after
			// that.
			uint8 byte = 1;
			f->rdwr_i8(byte);
			if (f->get_version() > 102002) {
				f->rdwr_i8(byte);
			}
			if (f->get_version() > 110006) {
				f->rdwr_i8(byte);
			}
			uint8 zustand = 0, dir = ribi_t::north;
			f->rdwr_i8(zustand);
			f->rdwr_i8(dir);
			char name[32];
			snprintf(name, sizeof(name), "%s", c.name);
			f->rdwr_str(name, sizeof(name));
		});
		grund_t* const gr = w.world.ground(2, 2);
		read_stream(path, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(w.world.get(), f, gr->get_pos());
			EXPECT_FALSE(f->is_error()) << c.version;
		});
		roadsign_t const* const s = gr->find<roadsign_t>();
		ASSERT_EQ(s != nullptr, c.kept) << c.version;
		if (!s) {
			EXPECT_TRUE(w.data.log.contains("description nowhere for roadsign/signal at"))
				<< w.data.log.text();
			continue;
		}
		EXPECT_EQ(s->get_ticks_ns(), c.ns) << c.version;
		EXPECT_EQ(s->get_ticks_ow(), c.ow) << c.version;
		EXPECT_EQ(s->get_dir(), c.dir) << c.version;
	}
}

// Saving at a version that keeps no phases or no offset writes the
// defaults; the light in the running game keeps its own.
TEST(roadsign, saving_at_an_old_version_leaves_the_light_as_it_was)
{
	// The first version has room for neither phases nor offset, the second for the phases alone.
	// The same rdwr serves saving and loading, so defaults put into the members for writing would
	// change the running light.
	for (char const* version : { "0.102.2", "0.110.6" }) {
		sign_world_t w;
		roadsign_t* const light = w.place("light", ribi_t::north | ribi_t::south);
		light->set_ticks_ns(7);
		light->set_ticks_ow(9);
		light->set_ticks_offset(3);
		write_stream(loadsave_test::temp_path("old_light"), loadsave_t::binary, version,
		             [&](loadsave_t* f) { light->rdwr(f); });
		EXPECT_EQ(light->get_ticks_ns(), 7) << version;
		EXPECT_EQ(light->get_ticks_ow(), 9) << version;
		EXPECT_EQ(light->get_ticks_offset(), 3) << version;
	}
}
