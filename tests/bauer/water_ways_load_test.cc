// Loading a world whose squares may finish while the file is still read:
// water beside canals, a bridge's ends, land beside raised land.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../loadsave_test_util.h"
#include "../world_image_digest.h"
#include "wegbauer_fixture.h"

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
