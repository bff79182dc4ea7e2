// New worlds with cities on the demo object data: founding, town halls,
// roads and houses, and the cities' records through a savegame.
#include <gtest/gtest.h>

#include <string>

#include "demoset/loaded_set.h"
#include "loadsave_test_util.h"
#include "tiny_world.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "besch/reader/obj_reader.h"
#include "boden/grund.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "kolworld.h"

using loadsave_test::all_modes;
using loadsave_test::decompressed;
using loadsave_test::temp_path;

namespace {

std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";

// The demo object data with its city rules, for one test.
struct demo_cities_t
{
	loaded_set_t set;
	sint32 const saved_road_length = umgebung_t::intercity_road_max_length;
	demo_cities_t()
	{
		umgebung_t::intercity_road_max_length = 200;
		EXPECT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
		EXPECT_TRUE(stadt_t::cityrules_init(demo_folder.c_str()));
	}
	~demo_cities_t()
	{
		stadt_t::rules().clear();
		umgebung_t::intercity_road_max_length = saved_road_length;
	}
};

settings_t city_settings(sint16 side, sint32 cities, sint32 median)
{
	settings_t s = tiny_world_t::make_settings(side, side);
	s.set_anzahl_staedte(cities);
	s.set_mittlere_einwohnerzahl(median);
	s.set_no_trees(true);
	return s;
}

gebaeude_t* building_at(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr ? ding_cast<gebaeude_t>(gr->first_obj()) : nullptr;
}

std::string save(karte_t* welt, std::string const& path, loadsave_t::mode_t mode)
{
	// Loading puts the view at the saved square's height, which moves it on
	// hills: the same view each time keeps the bytes comparable.
	welt->set_world_position(koord(5, 5), 0, 0);
	EXPECT_TRUE(welt->speichern(path.c_str(), mode, "0.112.4", true));
	return decompressed(path, mode);
}

}  // namespace


TEST(city_world, new_cities_stand_with_town_hall_road_and_houses)
{
	demo_cities_t demo;
	tiny_world_t world(tiny_world_t::generated_t{}, city_settings(96, 3, 800));
	weighted_vector_tpl<stadt_t*> const& cities = world->get_staedte();
	ASSERT_GE(cities.get_count(), 2u);
	uint32 houses = 0;
	EXPECT_EQ(world->get_settings().get_anzahl_staedte(), (sint32)cities.get_count());
	for (stadt_t* const s : cities) {
		SCOPED_TRACE(s->get_name());
		gebaeude_t const* const hall = building_at(world.get(), s->get_pos());
		ASSERT_TRUE(hall);
		EXPECT_TRUE(hall->ist_rathaus());
		EXPECT_EQ(hall->get_stadt(), s);
		EXPECT_STREQ(world.ground(s->get_pos().x, s->get_pos().y)->get_text(), s->get_name());
		grund_t const* const road = world->lookup_kartenboden(s->get_townhall_road());
		ASSERT_TRUE(road);
		EXPECT_TRUE(road->hat_weg(road_wt));
		EXPECT_GT(s->get_citizens(), 32);
		EXPECT_GE(s->get_buildings(), 2u) << "a house beside the town hall at least";
		houses += s->get_buildings() - 1;
		// Every building of the city stands inside its limits and is bound to it.
		for (gebaeude_t* const gb : s->get_city_buildings()) {
			koord const k = gb->get_pos().get_2d();
			EXPECT_EQ(gb->get_stadt(), s);
			EXPECT_TRUE(k.x >= s->get_linksoben().x && k.x <= s->get_rechtsunten().x);
			EXPECT_TRUE(k.y >= s->get_linksoben().y && k.y <= s->get_rechtsunten().y);
		}
		for (stadt_t* const other : cities) {
			if (other != s) {
				sint32 const d = abs(other->get_pos().x - s->get_pos().x) + abs(other->get_pos().y - s->get_pos().y);
				EXPECT_GE(d, (sint32)world->get_settings().get_minimum_city_distance() - 8) << "sites keep their distance";
			}
		}
	}
	EXPECT_GT(houses, 10u) << "the cities grew by houses";

	// Roads join the cities: road squares outside every city's limits.
	uint32 intercity = 0;
	for (sint16 y = 0; y < world->get_size().y; y++) {
		for (sint16 x = 0; x < world->get_size().x; x++) {
			if (!world.ground(x, y)->hat_weg(road_wt)) {
				continue;
			}
			bool inside = false;
			for (stadt_t* const s : cities) {
				inside = inside || (x >= s->get_linksoben().x && x <= s->get_rechtsunten().x && y >= s->get_linksoben().y
				                    && y <= s->get_rechtsunten().y);
			}
			intercity += inside ? 0 : 1;
		}
	}
	EXPECT_GT(intercity, 20u);
}


TEST(city_world, cities_come_back_from_a_savegame_byte_for_byte)
{
	demo_cities_t demo;
	for (auto const& m : all_modes) {
		SCOPED_TRACE(m.name);
		tiny_world_t world(tiny_world_t::generated_t{}, city_settings(64, 2, 400));
		ASSERT_GE(world->get_staedte().get_count(), 1u);
		std::string const names = world->get_staedte()[0]->get_name();
		sint32 const citizens = world->get_staedte()[0]->get_citizens();
		uint32 const buildings = world->get_staedte()[0]->get_buildings();
		std::string const first = temp_path(std::string("cities_") + m.name + "_1.sve");
		save(world.get(), first, m.mode);
		ASSERT_TRUE(world->laden(first.c_str()));
		ASSERT_GE(world->get_staedte().get_count(), 1u);
		stadt_t const* const s = world->get_staedte()[0];
		EXPECT_EQ(s->get_name(), names);
		EXPECT_EQ(s->get_citizens(), citizens);
		EXPECT_EQ(s->get_buildings(), buildings) << "every tile rejoined its city";
		EXPECT_TRUE(building_at(world.get(), s->get_pos())->ist_rathaus());

		std::string const second = save(world.get(), temp_path(std::string("cities_") + m.name + "_2.sve"), m.mode);
		ASSERT_TRUE(world->laden(temp_path(std::string("cities_") + m.name + "_2.sve").c_str()));
		std::string const third = save(world.get(), temp_path(std::string("cities_") + m.name + "_3.sve"), m.mode);
		EXPECT_TRUE(second == third) << "the re-saved world differs";
	}
}
