// Rivers of new land, planned and built by the way builder.
#include <gtest/gtest.h>

#include "bauer/wegbauer_fixture.h"
#include "besch/pak_test_support.h"
#include "boden/wege/weg.h"
#include "dataobj/umgebung.h"

TEST(rivers, a_river_runs_from_a_source_on_high_ground_to_a_mouth)
{
	wegbauer_world_t w(40);
	// The map is sampled at (8, 8), (24, 8), (8, 24) and (24, 24): three
	// mouths, of which only (8, 8) lies farther than the minimum length
	// (16) from the one source on high ground.
	for (koord const mouth : { koord(8, 8), koord(24, 8), koord(8, 24) }) {
		for (int i = 0; i < 2; i++) {
			w.lower((sint16)(mouth.x - 3), (sint16)(mouth.y - 3), (sint16)(mouth.x + 3), (sint16)(mouth.y + 3));
		}
		ASSERT_TRUE(w.ground(mouth.x, mouth.y)->ist_wasser());
	}
	w.raise(20, 20, 28, 28);
	w.raise(22, 22, 26, 26);
	plainstring const kept = umgebung_t::river_type[0];
	umgebung_t::river_type[0] = "Brook";
	umgebung_t::river_type_count = 1;
	w->create_rivers(1);
	umgebung_t::river_type[0] = kept;
	umgebung_t::river_type_count = 0;
	uint32 river_squares = 0;
	for (sint16 y = 0; y < 40; y++) {
		for (sint16 x = 0; x < 40; x++) {
			weg_t const* const river = w.ground(x, y)->get_weg(water_wt);
			river_squares += river && river->get_besch() == w.brook ? 1 : 0;
		}
	}
	EXPECT_GE(river_squares, 16u) << "the river's length at least the settings' minimum";
}


// The enlarge dialog lets a side reach 32766 squares: the coarse sampling
// steps of 16 must end at the map's edge, not wrap round to rows before it.
TEST(rivers, the_sampling_of_a_map_of_the_longest_side_ends_at_its_edge)
{
	wegbauer_world_t w(16, {}, 32766);
	ASSERT_EQ(w->get_size(), koord(16, 32766));
	plainstring const kept = umgebung_t::river_type[0];
	umgebung_t::river_type[0] = "Brook";
	umgebung_t::river_type_count = 1;
	log_capture_t log;
	w->create_rivers(1);
	umgebung_t::river_type[0] = kept;
	umgebung_t::river_type_count = 0;
	EXPECT_TRUE(log.contains("There aren't any water tiles!")) << "all land, sampled to the end";
}
