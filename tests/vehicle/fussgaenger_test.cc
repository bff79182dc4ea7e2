// Pedestrians: where groups appear and how they spread, walking into a
// dead end, the record in every mode, and a kind missing after loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../besch/pak_descriptor_fixture.h"
#include "../loadsave_test_util.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "besch/fussgaenger_besch.h"
#include "boden/grund.h"
#include "dataobj/dingliste.h"
#include "dataobj/loadsave.h"
#include "kolworld.h"
#include "pakwriter/pak_vehicles.h"
#include "vehicle/fussgaenger.h"

namespace {

char const* const current = "0.112.4";

// Two kinds of walker with pictures for every direction.
void load_walkers(descriptor_fixture_t& f)
{
	std::vector<pak_node_t> pictures;
	for (int i = 0; i < 8; i++) {
		pictures.push_back(tagged_picture(40 + i));
	}
	f.load({ pedestrian_node("Walker", 3, pictures), pedestrian_node("Jogger", 1, pictures) });
	ASSERT_TRUE(f.finish());
}

std::vector<fussgaenger_t*> pedestrians_of(karte_t* welt)
{
	std::vector<fussgaenger_t*> out;
	for (sync_steppable* s : welt->get_sync_main()) {
		if (fussgaenger_t* const fg = dynamic_cast<fussgaenger_t*>(s)) {
			out.push_back(fg);
		}
	}
	return out;
}

} // namespace

TEST(fussgaenger, groups_only_on_roads_of_two_arms)
{
	descriptor_fixture_t f;
	load_walkers(f);
	tiny_world_t world(8, 8);
	world.lay_road({ koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1), koord(5, 1) });
	world.lay_road({ koord(3, 1), koord(3, 2), koord(3, 3) });
	world.lay_road({ koord(5, 1), koord(5, 2) });
	struct { koord at; int count; int left; } const rows[] = {
		{ koord(2, 1), 6, 2 },  // straight: four at most
		{ koord(5, 1), 3, 0 },  // a curve counts: all three
		{ koord(3, 1), 4, 4 },  // a junction
		{ koord(1, 1), 4, 4 },  // a road end
		{ koord(6, 6), 4, 4 },  // no road
	};
	size_t made = 0;
	for (auto const& r : rows) {
		int count = r.count;
		fussgaenger_t::create_group_at(world.get(), koord3d(r.at, 0), count);
		EXPECT_EQ(count, r.left) << r.at.x << "," << r.at.y;
		made += (size_t)(r.count - r.left);
		EXPECT_EQ(pedestrians_of(world.get()).size(), made);
	}
	for (fussgaenger_t* fg : pedestrians_of(world.get())) {
		EXPECT_TRUE(world->lookup(fg->get_pos())->obj_ist_da(fg));
		EXPECT_NE(fg->get_besch(), nullptr);
		EXPECT_NE(fg->get_bild(), ding_t::IMG_NONE);
		EXPECT_EQ(fg->get_player_nr(), 1);  // the public player's
	}
}

TEST(fussgaenger, a_group_starts_1536_ms_apart)
{
	descriptor_fixture_t f;
	load_walkers(f);
	tiny_world_t world(12, 3);
	world.lay_road({ koord(0, 1), koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1), koord(5, 1), koord(6, 1),
	                 koord(7, 1), koord(8, 1), koord(9, 1), koord(10, 1), koord(11, 1) });
	int count = 4;
	fussgaenger_t::create_group_at(world.get(), koord3d(5, 1, 0), count);
	std::vector<fussgaenger_t*> const group = pedestrians_of(world.get());
	ASSERT_EQ(group.size(), 4u);
	sint32 const lives[] = { 6000, 11000, 15000, 20000, 25000, 30000, 35000, 40000 };
	for (size_t i = 0; i < group.size(); i++) {
		fussgaenger_t const* const fg = group[i];
		sint32 const spent = (sint32)i * 1536;
		// Every life time is a multiple of 1000 ms: what is left shows the head start.
		EXPECT_NE(std::find(std::begin(lives), std::end(lives), fg->get_life_left() + spent), std::end(lives)) << i;
		// 128 per ms from a start below 16 steps, so 48 steps for every 1536 ms.
		uint32 const walked = (uint32)fg->get_steps() * 4096 + fg->get_distance_pending();
		EXPECT_GE(walked, (uint32)spent * 128) << i;
		EXPECT_LT(walked, (uint32)spent * 128 + 65535) << i;
		EXPECT_EQ(fg->get_pos(), koord3d(5, 1, 0));
	}
}

TEST(fussgaenger, at_a_dead_end_it_turns_back_and_ends)
{
	descriptor_fixture_t f;
	load_walkers(f);
	tiny_world_t world(6, 3);
	world.lay_road({ koord(1, 1), koord(2, 1) });
	grund_t* const start = world.ground(1, 1);
	fussgaenger_t* const fg = new fussgaenger_t(world.get(), start->get_pos());
	start->obj_add(fg);
	EXPECT_EQ(fg->get_fahrtrichtung(), ribi_t::east);  // where the road leads
	EXPECT_EQ(fg->get_pos_next(), koord3d(2, 1, 0));
	EXPECT_EQ(fg->hop(), world.ground(2, 1));
	EXPECT_EQ(fg->get_pos(), koord3d(2, 1, 0));
	EXPECT_TRUE(world.ground(2, 1)->obj_ist_da(fg));
	EXPECT_FALSE(start->obj_ist_da(fg));
	EXPECT_EQ(fg->get_fahrtrichtung(), ribi_t::west);
	EXPECT_EQ(fg->get_pos_next(), koord3d(1, 1, 0));
	EXPECT_FALSE(fg->sync_step(1));  // its time is up
	delete fg;
}

// A square whose object list is full takes no walker: it stays where it
// was, in that square's list, and its walk ends there.
TEST(fussgaenger, a_full_square_ahead_ends_the_walk_where_it_is)
{
	descriptor_fixture_t f;
	load_walkers(f);
	tiny_world_t world(6, 3);
	world.lay_road({ koord(1, 1), koord(2, 1), koord(3, 1) });
	grund_t* const start = world.ground(1, 1);
	grund_t* const full = world.ground(2, 1);
	for (;;) {
		test_ding_t* const d = new test_ding_t(world.get(), ding_t::label, full->get_pos());
		if (!full->obj_add(d)) {
			d->set_flag(ding_t::off_map);
			delete d;
			break;
		}
	}
	uint8 const top = full->get_top();
	fussgaenger_t* const fg = new fussgaenger_t(world.get(), start->get_pos());
	start->obj_add(fg);
	ASSERT_EQ(fg->get_pos_next(), full->get_pos());
	EXPECT_EQ(fg->hop(), start);
	EXPECT_EQ(fg->get_pos(), start->get_pos());
	EXPECT_TRUE(start->obj_ist_da(fg));
	EXPECT_EQ(full->get_top(), top);
	EXPECT_FALSE(fg->sync_step(1));  // its time is up
	delete fg;
	EXPECT_EQ(start->get_top(), 1u) << "only the road is left";
}

TEST(fussgaenger, record_in_every_mode)
{
	descriptor_fixture_t f;
	load_walkers(f);
	for (auto const& mc : loadsave_test::all_modes) {
		tiny_world_t world(8, 3);
		world.lay_road({ koord(1, 1), koord(2, 1), koord(3, 1), koord(4, 1), koord(5, 1) });
		int count = 2;
		fussgaenger_t::create_group_at(world.get(), koord3d(3, 1, 0), count);
		fussgaenger_t* const fg = pedestrians_of(world.get()).back();
		fg->sync_step(700);
		std::string const first = loadsave_test::temp_path(std::string(mc.name) + "_1");
		std::string const second = loadsave_test::temp_path(std::string(mc.name) + "_2");
		write_stream(first, mc.mode, current, [&](loadsave_t* file) { fg->rdwr(file); });
		fussgaenger_t* loaded = nullptr;
		read_stream(first, [&](loadsave_t* file) {
			loaded = new fussgaenger_t(world.get(), file);
			EXPECT_FALSE(file->is_error()) << mc.name;
		});
		ASSERT_NE(loaded, nullptr);
		loaded->set_flag(ding_t::off_map);
		EXPECT_EQ(loaded->get_besch(), fg->get_besch()) << mc.name;
		EXPECT_EQ(loaded->get_pos_next(), fg->get_pos_next());
		EXPECT_EQ(loaded->get_fahrtrichtung(), fg->get_fahrtrichtung());
		EXPECT_EQ(loaded->get_steps(), fg->get_steps());
		EXPECT_EQ(loaded->get_life_left(), fg->get_life_left());
		EXPECT_EQ(loaded->get_distance_pending(), fg->get_distance_pending() & 0xFFFF);
		EXPECT_EQ(pedestrians_of(world.get()).size(), 3u);  // joined the synchronous list
		write_stream(second, mc.mode, current, [&](loadsave_t* file) { loaded->rdwr(file); });
		EXPECT_EQ(loadsave_test::decompressed(first, mc.mode), loadsave_test::decompressed(second, mc.mode)) << mc.name;
		delete loaded;
		EXPECT_EQ(pedestrians_of(world.get()).size(), 2u);
	}
}

TEST(fussgaenger, a_kind_missing_after_loading)
{
	std::string const path = loadsave_test::temp_path("walker");
	{
		descriptor_fixture_t f;
		f.load({ pedestrian_node("Walker", 3, { tagged_picture(1) }) });
		ASSERT_TRUE(f.finish());
		tiny_world_t world(8, 3);
		world.lay_road({ koord(1, 1), koord(2, 1), koord(3, 1) });
		int count = 1;
		fussgaenger_t::create_group_at(world.get(), koord3d(2, 1, 0), count);
		fussgaenger_t* const fg = pedestrians_of(world.get()).front();
		write_stream(path, loadsave_t::binary, current, [&](loadsave_t* file) { fg->rdwr(file); });
	}
	{
		// Another kind is there: the walker becomes one of it.
		descriptor_fixture_t f;
		f.load({ pedestrian_node("Stroller", 2, { tagged_picture(2) }) });
		ASSERT_TRUE(f.finish());
		tiny_world_t world(8, 3);
		read_stream(path, [&](loadsave_t* file) {
			ding_t* const d = dingliste_t::create_from_savegame(world.get(), file, ding_t::fussgaenger, koord3d(2, 1, 0));
			ASSERT_NE(d, nullptr);
			EXPECT_STREQ(static_cast<fussgaenger_t*>(d)->get_besch()->get_name(), "Stroller");
			d->set_flag(ding_t::off_map);
			delete d;
		});
	}
	// No kind at all: left out with a note, never drawn without one.
	descriptor_fixture_t f;
	ASSERT_TRUE(f.finish());
	tiny_world_t world(8, 3);
	read_stream(path, [&](loadsave_t* file) {
		EXPECT_EQ(dingliste_t::create_from_savegame(world.get(), file, ding_t::fussgaenger, koord3d(2, 1, 0)), nullptr);
		EXPECT_FALSE(file->is_error());
	});
	EXPECT_TRUE(f.log.contains("pedestrian without a known kind or life left out at 2,1,0"));
	EXPECT_TRUE(pedestrians_of(world.get()).empty());
}

// A walker whose life is over is never stepped again: loaded, it stays off the
// synchronous list and is left out, so deleting it leaves no stale entry there.
TEST(fussgaenger, a_record_without_life_left_is_left_out)
{
	descriptor_fixture_t f;
	load_walkers(f);
	tiny_world_t world(8, 3);
	world.lay_road({ koord(1, 1), koord(2, 1), koord(3, 1) });
	int count = 1;
	fussgaenger_t::create_group_at(world.get(), koord3d(2, 1, 0), count);
	fussgaenger_t* const fg = pedestrians_of(world.get()).front();
	EXPECT_FALSE(fg->sync_step(fg->get_life_left()));
	ASSERT_LE(fg->get_life_left(), 0);
	std::string const path = loadsave_test::temp_path("spent");
	write_stream(path, loadsave_t::binary, current, [&](loadsave_t* file) { fg->rdwr(file); });
	// As the world does with a walker that answered false.
	world->remove_sync_steppable(fg);
	world->lookup(fg->get_pos())->obj_remove(fg);
	fg->set_flag(ding_t::off_map);
	delete fg;
	read_stream(path, [&](loadsave_t* file) {
		EXPECT_EQ(dingliste_t::create_from_savegame(world.get(), file, ding_t::fussgaenger, koord3d(2, 1, 0)), nullptr);
	});
	EXPECT_TRUE(pedestrians_of(world.get()).empty());
}

TEST(fussgaenger, records_before_steps_were_stored)
{
	// Up to 99017 the place inside the tile was a pixel offset.
	descriptor_fixture_t f;
	load_walkers(f);
	tiny_world_t world(8, 3);
	world.lay_road({ koord(2, 1), koord(3, 1) });
	fussgaenger_t* const fg = new fussgaenger_t(world.get(), koord3d(2, 1, 0));
	world.ground(2, 1)->obj_add(fg);
	ASSERT_EQ(fg->get_fahrtrichtung(), ribi_t::east);  // where the road leads
	fg->set_xoff(-16);
	fg->set_yoff(-8);
	fg->drive_distance(240 * 4096);
	ASSERT_EQ(fg->get_steps(), 240);
	std::string const path = loadsave_test::temp_path("old");
	write_stream(path, loadsave_t::binary, "0.99.17", [&](loadsave_t* file) { fg->rdwr(file); });
	EXPECT_EQ(fg->get_xoff(), -16);  // writing the old form leaves the walker where it is
	EXPECT_EQ(fg->get_yoff(), -8);
	read_stream(path, [&](loadsave_t* file) {
		fussgaenger_t* const loaded = new fussgaenger_t(world.get(), file);
		EXPECT_FALSE(file->is_error());
		loaded->set_flag(ding_t::off_map);
		EXPECT_EQ(loaded->get_steps(), 239);  // the old form counts in sixteenths of the tile
		EXPECT_EQ(loaded->get_steps_last(), 255);
		EXPECT_EQ(loaded->get_xoff(), -16);
		EXPECT_EQ(loaded->get_yoff(), -8);
		EXPECT_EQ(loaded->get_life_left(), fg->get_life_left());
		// Saved again at that version it comes back the same, not a step on.
		std::string const again = loadsave_test::temp_path("old_again");
		write_stream(again, loadsave_t::binary, "0.99.17", [&](loadsave_t* out) { loaded->rdwr(out); });
		read_stream(again, [&](loadsave_t* in) {
			fussgaenger_t* const back = new fussgaenger_t(world.get(), in);
			back->set_flag(ding_t::off_map);
			EXPECT_EQ(back->get_steps(), loaded->get_steps());
			EXPECT_EQ(back->get_xoff(), loaded->get_xoff());
			EXPECT_EQ(back->get_yoff(), loaded->get_yoff());
			delete back;
		});
		delete loaded;
	});
}

// Two walkers heading south on one road square: the second one added stands
// first, an order adding them again in the saved order would reverse. A
// loaded world keeps the order it was saved in, so saving it again gives the
// same bytes however often it is loaded.
TEST(fussgaenger, a_loaded_world_keeps_the_walkers_order_on_a_square)
{
	descriptor_fixture_t f;
	load_walkers(f);
	tiny_world_t world(6, 6);
	world.lay_road({ koord(2, 1), koord(2, 2), koord(2, 3) });
	grund_t* gr = world.ground(2, 1);
	for (int i = 0; i < 2; i++) {
		fussgaenger_t* const fg = new fussgaenger_t(world.get(), gr->get_pos());
		ASSERT_EQ(fg->get_fahrtrichtung(), ribi_t::south);
		ASSERT_TRUE(gr->obj_add(fg));
		world->add_sync_steppable(fg);
	}
	auto const order_on = [&](grund_t const* g) {
		std::vector<std::pair<sint32, uint16>> out;  // life left and distance tell the two apart
		for (uint8 i = 0; i < g->get_top(); i++) {
			if (fussgaenger_t const* const fg = dynamic_cast<fussgaenger_t const*>(g->obj_bei(i))) {
				out.emplace_back(fg->get_life_left(), (uint16)fg->get_distance_pending());
			}
		}
		return out;
	};
	auto const before = order_on(gr);
	ASSERT_EQ(before.size(), 2u);
	ASSERT_NE(before[0], before[1]);
	std::vector<std::string> saves;
	for (int n = 0; n < 3; n++) {
		std::string const path = loadsave_test::temp_path("walkers_" + std::to_string(n) + ".sve");
		ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, current, true));
		saves.push_back(loadsave_test::decompressed(path, loadsave_t::binary));
		ASSERT_TRUE(world->laden(path.c_str()));
		std::remove(path.c_str());
		gr = world.ground(2, 1);
		EXPECT_EQ(order_on(gr), before) << "after load " << n;
	}
	// The first save is of a world never loaded, whose players' flags the
	// load settles; from the second on the bytes stay.
	EXPECT_TRUE(saves[1] == saves[2]) << "the re-saved world differs";
}
