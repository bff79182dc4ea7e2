// City cars and pedestrians: their node versions, images, and the
// registries with the timeline list and the weighted choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "besch/fussgaenger_besch.h"
#include "besch/stadtauto_besch.h"
#include "pak_descriptor_fixture.h"
#include "pakwriter/pak_vehicles.h"
#include "vehicle/fussgaenger.h"
#include "vehicle/stadtauto.h"

namespace {

// Keeps the order of the list, so the tests check the sorting as well as the contents.
std::vector<std::string> usable_names()
{
	std::vector<std::string> out;
	for (stadtauto_besch_t const* const besch : stadtauto_t::get_usable_types()) {
		out.push_back(besch->get_name());
	}
	return out;
}

} // namespace

TEST(pak_citycar, versions_speed_and_dates)
{
	descriptor_fixture_t f;
	// The last argument is the node version, 2 when left out. Version 1 stores dates as year * 16
	// + month, so 1950 * 16 + 3 must come out as 1950 * 12 + 3. Version 0 carries neither speed
	// nor dates and gets defaults.
	f.load({ citycar_node("Fifty", { .speed = 800 }), citycar_node("Crawl", { .speed = 16 }),
	         citycar_node("Old", { .gewichtung = 3, .speed = 1600, .intro_date = 1950 * 16 + 3, .retire_date = 1990 * 16 }, 1),
	         citycar_node("Plain", { .gewichtung = 5 }, 0) });
	struct case_t
	{
		char const* name;
		uint16 weight, speed, intro, retire;
	};
	// Nodes hold km/h times 16, descriptors km/h times 1024 / 80. So 800 is 50 km/h and becomes
	// 640, and 1600 becomes 1280. Crawl's 16 is 1 km/h, which would give 12 and is raised to the
	// minimum of 16, or 1.25 km/h.
	case_t const cases[] = {
		{ "Fifty", 1, 640, 1900 * 12, 2999 * 12 },
		{ "Crawl", 1, 16, 1900 * 12, 2999 * 12 },
		{ "Old", 3, 1280, 1950 * 12 + 3, 1990 * 12 },
		{ "Plain", 5, 1024, 1900 * 12, 2999 * 12 },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.name);
		stadtauto_besch_t const* const car = stadtauto_t::get_besch(c.name);
		ASSERT_NE(car, nullptr);
		EXPECT_EQ(car->get_gewichtung(), c.weight);
		EXPECT_EQ(car->get_geschw(), c.speed);
		EXPECT_EQ(car->get_intro_year_month(), c.intro);
		EXPECT_EQ(car->get_retire_year_month(), c.retire);
		EXPECT_EQ(car->get_direction_value(0), 14);
		EXPECT_EQ(car->get_direction_value(5), 10);
		EXPECT_EQ(car->get_direction_value(7), 18);
	}
	EXPECT_TRUE(f.log.contains("version=2, weight=1, intro=1900, retire=2999 speed=50"));
	EXPECT_TRUE(f.log.contains("citycar must have minimum speed => changed to 1.25 km/h!"));
	EXPECT_EQ(stadtauto_t::get_besch("Plain")->get_bild_nr(0), 0xFFFF);

	pak_node_t cut = citycar_node("Cut", {});
	// One byte less than a full node is enough for the whole file to be refused.
	cut.data.resize(cut.data.size() - 1);
	EXPECT_FALSE(read_tree(root_node({ cut })));
	EXPECT_TRUE(f.log.contains("CCAR-node is too short for a city car"));
}

TEST(pak_citycar, registry_and_timeline)
{
	descriptor_fixture_t f;
	f.load({ citycar_node("B", { .gewichtung = 2, .speed = 800, .intro_date = 1950 * 12, .retire_date = 1980 * 12 }),
	         citycar_node("A", { .gewichtung = 4, .speed = 800, .intro_date = 1950 * 12, .retire_date = 1970 * 12 }),
	         citycar_node("Fast", { .gewichtung = 1, .speed = 1600, .intro_date = 1950 * 12, .retire_date = 1990 * 12 }),
	         citycar_node("Early", { .gewichtung = 1, .speed = 1600, .intro_date = 1930 * 12, .retire_date = 1960 * 12 }) });
	// Loading B again replaces it and its weight 2 becomes 3. The sum of 9 below depends on that:
	// the old B would give 8, both together 11.
	f.load({ citycar_node("B", { .gewichtung = 3, .speed = 800, .intro_date = 1950 * 12, .retire_date = 1980 * 12 }) });
	EXPECT_TRUE(f.log.contains("Object B was overlaid by addon!"));
	ASSERT_TRUE(f.finish());
	EXPECT_FALSE(f.log.contains("No citycars found"));

	stadtauto_t::update_timeline_list(1955 * 12, true);
	// In 1955 all four cars are on sale. They come back in sorted order, not in the order of
	// loading, which was B, A, Fast, Early.
	EXPECT_EQ(usable_names(), (std::vector<std::string>{ "Early", "A", "B", "Fast" }));
	EXPECT_EQ(stadtauto_t::get_usable_types().get_sum_weight(), 1u + 4 + 3 + 1);
	stadtauto_t::update_timeline_list(1975 * 12, true);
	// By 1975 Early (until 1960) and A (until 1970) are retired; B lasts until 1980 and Fast until
	// 1990.
	EXPECT_EQ(usable_names(), (std::vector<std::string>{ "B", "Fast" }));
	// With false the dates are ignored: all four are listed, even Early, which retired ten years
	// before.
	stadtauto_t::update_timeline_list(1970 * 12, false);
	EXPECT_EQ(usable_names().size(), 4u);
	// A date past every retirement leaves the list empty, which must be handled as a normal state.
	stadtauto_t::update_timeline_list(2100 * 12, true);
	EXPECT_TRUE(stadtauto_t::list_empty());
}

TEST(pak_pedestrian, weights_list_and_empty_registries)
{
	{
		// Empty registries still let finish() succeed; they only log that the feature is off. The
		// block ends this fixture before the next one is built.
		descriptor_fixture_t f;
		ASSERT_TRUE(f.finish());
		EXPECT_TRUE(f.log.contains("No citycars found - feature disabled"));
		EXPECT_TRUE(f.log.contains("No pedestrians found - feature disabled"));
	}
	descriptor_fixture_t f;
	// The set top bit of 0x8001 marks a version number, here 1, instead of a weight. Odd therefore
	// ends up with weight 0, as the log line below confirms.
	f.load({ pedestrian_node("Walker", 7, { tagged_picture(1), tagged_picture(2) }), pedestrian_node("Odd", 0x8001),
	         pedestrian_node("Amble", 2) });
	ASSERT_TRUE(f.finish());
	fussgaenger_besch_t const* const walker = fussgaenger_t::get_besch("Walker");
	ASSERT_NE(walker, nullptr);
	EXPECT_EQ(walker->get_gewichtung(), 7);
	EXPECT_NE(walker->get_bild_nr(1), 0xFFFF);
	EXPECT_NE(walker->get_bild_nr(0), walker->get_bild_nr(1));
	// Walker has two pictures, so index 2 is past the end and gives 0xFFFF, the number for no
	// picture.
	EXPECT_EQ(walker->get_bild_nr(2), 0xFFFF);
	EXPECT_EQ(fussgaenger_t::get_besch("Odd")->get_gewichtung(), 0);
	EXPECT_TRUE(f.log.contains("version=1, weight=0"));
	weighted_vector_tpl<fussgaenger_besch_t const*> const& list = fussgaenger_t::get_liste();
	ASSERT_EQ(list.get_count(), 3u);
	// Sorted by name, although Walker was loaded first. Odd stays in the list but adds nothing to
	// the sum: 2 + 0 + 7 = 9.
	EXPECT_STREQ(list[0]->get_name(), "Amble");
	EXPECT_STREQ(list[1]->get_name(), "Odd");
	EXPECT_STREQ(list[2]->get_name(), "Walker");
	EXPECT_EQ(list.get_sum_weight(), 9u);
}
