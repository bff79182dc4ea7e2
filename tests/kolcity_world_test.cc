// New worlds with cities on the demo object data: founding, town halls,
// roads and houses, and the cities' records through a savegame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demoset/loaded_set.h"
#include "loadsave_test_util.h"
#include "map_test_objects.h"
#include "test_language.h"
#include "tiny_world.h"
#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "besch/reader/obj_reader.h"
#include "bauer/vehikelbauer.h"
#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "dataobj/route.h"
#include "vehicle/kolvehikel.h"
#include "vehicle/stadtauto.h"
#include "boden/wege/weg.h"
#include "dataobj/block_pool.h"
#include "dataobj/gameinfo.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "kolhalt.h"
#include "kolmem.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "relative_distance_ordering.h"
#include "besch/pak_test_support.h"
#include "pakwriter/pak_buildings.h"
#include "kolfab.h"
#include "bauer/fabrikbauer.h"
#include "kolwerkz.h"
#include "player/spieler.h"
#include "strassendepot.h"
#include "bauer/wegbauer.h"
#include "boden/wasser.h"
#include "boden/way_world_fixture.h"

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
		EXPECT_GE(2 * (s->get_homes() + s->get_jobs()), s->get_citizens()) << "homes and jobs grew with the citizens";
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
		std::string const first_bytes = save(world.get(), first, m.mode);
		ASSERT_TRUE(world->laden(first.c_str()));
		ASSERT_GE(world->get_staedte().get_count(), 1u);
		stadt_t const* const s = world->get_staedte()[0];
		EXPECT_EQ(s->get_name(), names);
		EXPECT_EQ(s->get_citizens(), citizens);
		EXPECT_EQ(s->get_buildings(), buildings) << "every tile rejoined its city";
		EXPECT_TRUE(building_at(world.get(), s->get_pos())->ist_rathaus());

		std::string const second = save(world.get(), temp_path(std::string("cities_") + m.name + "_2.sve"), m.mode);
		EXPECT_TRUE(first_bytes == second) << "the reloaded world differs";
		ASSERT_TRUE(world->laden(temp_path(std::string("cities_") + m.name + "_2.sve").c_str()));
		std::string const third = save(world.get(), temp_path(std::string("cities_") + m.name + "_3.sve"), m.mode);
		EXPECT_TRUE(second == third) << "the re-saved world differs";
	}
}


// A headquarters built beside a city widens the city's limits; a save and
// a load give them back as they were, and the first save after the load is
// the file loaded.
TEST(city_world, a_headquarters_keeps_its_citys_limits_through_a_load)
{
	demo_cities_t demo;
	tiny_world_t world(tiny_world_t::generated_t{}, city_settings(64, 1, 300));
	ASSERT_EQ(world->get_staedte().get_count(), 1u);
	stadt_t const* const city = world->get_staedte()[0];
	spieler_t* const sp = world.player(0);
	sp->book(100000000, spieler_t::COST_INCOME);
	wkz_headquarter_t tool;
	koord built = koord::invalid;
	for (sint16 dx = 1; dx < 12 && built == koord::invalid; dx++) {
		for (sint16 y = city->get_linksoben().y; y <= city->get_rechtsunten().y; y++) {
			koord const k(city->get_rechtsunten().x + dx - 2, y);
			if (world->is_within_limits(k) && tool.work(world.get(), sp, world->lookup_kartenboden(k)->get_pos()) == nullptr) {
				built = k;
				break;
			}
		}
	}
	ASSERT_NE(built, koord::invalid) << "no site for the headquarters";
	koord const lo = city->get_linksoben(), hi = city->get_rechtsunten();
	ASSERT_GE(hi.x, built.x);

	std::string const path = temp_path("hq_1.sve");
	std::string const first = save(world.get(), path, loadsave_t::xml);
	ASSERT_TRUE(world->laden(path.c_str()));
	ASSERT_EQ(world->get_staedte().get_count(), 1u);
	EXPECT_EQ(world->get_staedte()[0]->get_linksoben(), lo);
	EXPECT_EQ(world->get_staedte()[0]->get_rechtsunten(), hi);
	EXPECT_TRUE(first == save(world.get(), temp_path("hq_2.sve"), loadsave_t::xml)) << "the reloaded world differs";
}


// A city shrunk below its buildings counts fewer than no inhabitants: the
// world's list weighs it 0 after a load too, as at the month change.
TEST(city_world, a_city_shrunk_below_nothing_weighs_nothing_after_a_load)
{
	demo_cities_t demo;
	tiny_world_t world(tiny_world_t::generated_t{}, city_settings(64, 2, 600));
	ASSERT_EQ(world->get_staedte().get_count(), 2u);
	world->get_settings().set_industry_increase_every(0);  // houses only
	world->get_staedte()[0]->change_size(3000);
	stadt_t* const shrunk = world->get_staedte()[0];
	shrunk->change_size(-100000);
	ASSERT_EQ(shrunk->get_citizens(), 0);
	ASSERT_LT(shrunk->get_einwohner(), 0) << "the fixture needs a city below nothing";
	world->neuer_monat();  // the factories share their workers out anew
	std::string const path = temp_path("shrunk_1.sve");
	std::string const first = save(world.get(), path, loadsave_t::binary);
	ASSERT_TRUE(world->laden(path.c_str()));
	ASSERT_EQ(world->get_staedte().get_count(), 2u);
	uint32 weights = 0;
	for (stadt_t const* const s : world->get_staedte()) {
		weights += (uint32)std::max(0, s->get_einwohner());
	}
	EXPECT_EQ(world->get_staedte().get_sum_weight(), weights) << "a city below nothing weighs 0";
	EXPECT_TRUE(first == save(world.get(), temp_path("shrunk_2.sve"), loadsave_t::binary)) << "the reloaded world differs";
}


// The game information a server gives counts such a city's inhabitants as
// the negative number they are, not as billions.
TEST(city_world, the_game_information_counts_a_city_below_nothing_as_less)
{
	demo_cities_t demo;
	tiny_world_t world(tiny_world_t::generated_t{}, city_settings(64, 2, 600));
	ASSERT_EQ(world->get_staedte().get_count(), 2u);
	world->get_settings().set_industry_increase_every(0);  // houses only
	world->get_staedte()[0]->change_size(3000);
	stadt_t* const shrunk = world->get_staedte()[0];
	shrunk->change_size(-100000);
	ASSERT_LT(shrunk->get_einwohner(), 0) << "the fixture needs a city below nothing";
	sint64 const sum = (sint64)shrunk->get_einwohner() + world->get_staedte()[1]->get_einwohner();
	EXPECT_EQ((sint64)gameinfo_t(world.get()).get_einwohnerzahl(), sum);
}


// Every version the saver offers, binary and XML: a generated world of
// towns, factories, attractions, trees, city cars and pedestrians, a month
// old, saved at it loads with its cities and factories and saves the same
// bytes again.
TEST(city_world, every_offered_version_loads_and_saves_again_alike)
{
	demo_cities_t demo;
	settings_t s = city_settings(64, 3, 600);
	s.set_no_trees(false);
	s.set_factory_count(3);
	s.set_tourist_attractions(2);
	s.set_verkehr_level(16);
	s.set_random_pedestrians(true);
	// Both sides of the gates of the records of towns, factories, trees and road users.
	char const* const versions[] = { "0.112.4", "0.112.1", "0.112.0", "0.111.1", "0.111.0", "0.110.6", "0.110.5",
		"0.110.4", "0.110.1", "0.110.0", "0.102.3", "0.102.2", "0.102.1", "0.101.0", "0.100.0", "0.99.18", "0.99.17" };
	for (loadsave_t::mode_t const mode : { loadsave_t::binary, loadsave_t::xml }) {
		for (char const* const version : versions) {
			SCOPED_TRACE(testing::Message() << version << (mode == loadsave_t::xml ? " xml" : " binary"));
			tiny_world_t world(tiny_world_t::generated_t{}, s);
			world->set_paused(false);
			world->switch_fast_forward(true);
			for (sint32 const month = world->get_current_month(); world->get_current_month() == month;) {
				world->sync_step(100, true, false);
				world->step();
			}
			uint32 const cities = world->get_staedte().get_count();
			uint32 const factories = world->get_fab_list().get_count();
			ASSERT_GT(factories, 0u);
			int movers = 0;
			for (sint16 y = 0; y < 64; y++) {
				for (sint16 x = 0; x < 64; x++) {
					grund_t const* const gr = world->lookup_kartenboden(koord(x, y));
					movers += gr && (gr->suche_obj(ding_t::verkehr) || gr->suche_obj(ding_t::fussgaenger));
				}
			}
			ASSERT_GT(movers, 0) << "city cars and pedestrians to save";
			auto save_at = [&](std::string const& path) {
				world->set_world_position(koord(5, 5), 0, 0);
				EXPECT_TRUE(world->speichern(path.c_str(), mode, version, true));
				return decompressed(path, mode);
			};
			std::string const name = std::string("cv") + version + (mode == loadsave_t::xml ? "x" : "b");
			std::string const first = temp_path(name + "_1.sve");
			std::string const first_bytes = save_at(first);
			ASSERT_TRUE(world->laden(first.c_str()));
			EXPECT_EQ(world->get_staedte().get_count(), cities);
			EXPECT_EQ(world->get_fab_list().get_count(), factories);
			std::string const second_path = temp_path(name + "_2.sve");
			std::string const second = save_at(second_path);
			// Older games chose their trees' places anew and booked the
			// players' maintenance again; later ones come back as saved.
			if (strncmp(version, "0.112.", 6) == 0 || strcmp(version, "0.111.1") == 0) {
				EXPECT_TRUE(first_bytes == second) << "the reloaded world differs";
			}
			ASSERT_TRUE(world->laden(second_path.c_str()));
			std::string const third = save_at(temp_path(name + "_3.sve"));
			EXPECT_TRUE(second == third) << "the re-saved world differs";
		}
	}
}

namespace {

// A flat world of plain land with the two players a new game has.
struct flat_world_t : tiny_world_t
{
	explicit flat_world_t(sint16 side = 24) : tiny_world_t(side, side, 0) { add_players(); }
};

stadt_t* found(flat_world_t& world, koord at, sint32 citizens)
{
	stadt_t* const s = new stadt_t(world.player(1), at, citizens);
	world->insert_city(s);
	return s;
}

char const* hall_name(karte_t const* welt, stadt_t const* s)
{
	gebaeude_t const* const gb = building_at(welt, s->get_pos());
	return gb && gb->ist_rathaus() ? gb->get_tile()->get_besch()->get_name() : "";
}

}  // namespace


TEST(town_hall, founding_with_no_citizens_puts_hall_label_road_and_limits)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 0);
	EXPECT_STREQ(hall_name(world.get(), s), "Town Hall");
	koord const hall = s->get_pos();
	EXPECT_LE(abs(hall.x - 12) + abs(hall.y - 12), 2) << "a site near the founding square";
	EXPECT_STREQ(world.ground(hall.x, hall.y)->get_text(), s->get_name());
	EXPECT_TRUE(world->lookup_kartenboden(s->get_townhall_road())->hat_weg(road_wt));
	EXPECT_EQ(s->get_linksoben(), hall - koord(2, 2));
	EXPECT_EQ(s->get_rechtsunten(), hall + koord(3, 3));
	EXPECT_EQ(world->get_message()->get_list().get_count(), 0u) << "a new town shows no news";
	EXPECT_EQ(s->get_buildings(), 1u);
}


TEST(town_hall, the_next_size_replaces_it_in_place_and_the_same_level_stays)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 0);
	koord const hall = s->get_pos();
	s->change_size(1);  // the city hall stands for one citizen
	EXPECT_EQ(s->get_citizens(), 1);
	EXPECT_STREQ(hall_name(world.get(), s), "City Hall");
	EXPECT_EQ(s->get_pos(), hall) << "the same size: in place";
	EXPECT_EQ(s->get_buildings(), 1u) << "the old hall left the city";
	size_t const logged = demo.set.log.text().size();
	s->check_bau_rathaus(false);
	EXPECT_NE(demo.set.log.text().find("town hall already ok.", logged), std::string::npos);
}


// A hall standing turned (layout 1) is replaced in place only by a type
// that has that layout too: one of a single layout would be built unturned,
// across the square beside the old site.
TEST(town_hall, a_type_without_the_standing_layout_is_built_elsewhere)
{
	demo_cities_t demo;
	pak_building_t wide;  // of the city hall's level: it stays at one citizen
	wide.gtyp = 3;
	wide.utyp = 5;
	wide.level = 3;
	wide.extra_data = 1000;
	wide.x = 2;
	wide.layouts = 2;
	wide.retire = 0xFFFF;
	pak_building_t single = wide;  // the hall of two citizens
	single.level = 6;
	single.extra_data = 2;
	single.layouts = 1;
	ASSERT_TRUE(read_tree(root_node({ building_node(wide, "Wide Hall", simple_tiles(4)),
	                                  building_node(single, "Single Hall", simple_tiles(2)) })));
	hausbauer_t::alles_geladen();
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 0);
	koord const p = s->get_pos();
	hausbauer_t::remove_building(world.get(), nullptr, building_at(world.get(), p));
	// The wide hall turned, its second tile on the city's square.
	koord const origin = p - koord(0, 1);
	gebaeude_t* const hall = hausbauer_t::baue(world.get(), world.player(1), world.ground(origin.x, origin.y)->get_pos(), 1,
	                                           hausbauer_t::get_besch("Wide Hall"));
	ASSERT_TRUE(hall);
	s->add_gebaeude_to_stadt(hall, false);
	ASSERT_TRUE(building_at(world.get(), p)->ist_rathaus());
	koord const beside = origin + koord(1, 0);
	gebaeude_t* const shed = hausbauer_t::baue(world.get(), nullptr, world.ground(beside.x, beside.y)->get_pos(), 0,
	                                           hausbauer_t::get_besch("Workshop"));
	ASSERT_TRUE(shed);

	s->change_size(2);
	ASSERT_EQ(s->get_citizens(), 2);
	EXPECT_STREQ(hall_name(world.get(), s), "Single Hall");
	EXPECT_EQ(building_at(world.get(), beside), shed) << "the square beside keeps its building";
	for (sint16 y = 0; y < 24; y++) {
		for (sint16 x = 0; x < 24; x++) {
			uint32 count = 0;
			grund_t const* const gr = world.ground(x, y);
			for (uint8 i = 0; i < gr->get_top(); i++) {
				count += gr->obj_bei(i)->get_typ() == ding_t::gebaeude ? 1 : 0;
			}
			EXPECT_LE(count, 1u) << "buildings on " << x << "," << y;
		}
	}
}


// Removing a long town hall from its far end takes its own city, even
// where another city's town hall stands nearer to that square.
TEST(town_hall, removing_a_hall_removes_its_own_city)
{
	demo_cities_t demo;
	pak_building_t row;
	row.gtyp = 3;
	row.utyp = 5;
	row.level = 9;
	row.extra_data = 1000;
	row.x = 6;
	row.retire = 0xFFFF;
	ASSERT_TRUE(read_tree(root_node({ building_node(row, "Row Hall", simple_tiles(6)) })));
	hausbauer_t::alles_geladen();
	flat_world_t world(32);
	stadt_t* const a = found(world, koord(8, 12), 0);
	stadt_t* const b = found(world, koord(16, 12), 0);
	koord const p = a->get_pos();
	hausbauer_t::remove_building(world.get(), nullptr, building_at(world.get(), p));
	gebaeude_t* const hall = hausbauer_t::baue(world.get(), world.player(1), world.ground(p.x, p.y)->get_pos(), 0,
	                                           hausbauer_t::get_besch("Row Hall"));
	ASSERT_TRUE(hall);
	a->add_gebaeude_to_stadt(hall, false);
	koord const far = p + koord(5, 0);
	ASSERT_EQ(building_at(world.get(), far)->get_stadt(), a);
	ASSERT_EQ(world->find_nearest_city(far), b) << "the fixture needs the other hall nearer";

	wkz_remover_t remover;
	EXPECT_EQ(remover.work(world.get(), world.player(1), world.ground(far.x, far.y)->get_pos()), nullptr);
	ASSERT_EQ(world->get_staedte().get_count(), 1u);
	ASSERT_EQ(world->get_staedte()[0], b);
	EXPECT_TRUE(building_at(world.get(), b->get_pos())->ist_rathaus());
	EXPECT_EQ(building_at(world.get(), far), nullptr);
}


// A city grows only from squares off the map's outermost row and column: a
// road in front of its town hall along the edge would leave it none.
TEST(town_hall, a_city_founded_at_the_map_edge_keeps_its_road_inside_and_grows)
{
	demo_cities_t demo;
	for (koord const at : { koord(15, 15), koord(0, 15), koord(8, 15), koord(8, 0), koord(0, 8), koord(15, 8) }) {
		SCOPED_TRACE(testing::Message() << "founded at " << at.x << "," << at.y);
		flat_world_t world(16);
		stadt_t* const s = found(world, at, 0);
		koord const road = s->get_townhall_road();
		EXPECT_TRUE(road.x > 0 && road.y > 0 && road.x < 15 && road.y < 15) << "road at " << road.x << "," << road.y;
		s->change_size(200);
		EXPECT_GT(s->get_buildings(), 2u) << "houses beside the town hall";
	}
}


// A city that grew to the map's edge has its limits there; the map enlarged,
// its limits reach into the new land as they would have on the larger map,
// and as a load of the enlarged world finds them.
TEST(city, limits_at_the_old_edge_reach_into_an_enlarged_map)
{
	demo_cities_t demo;
	flat_world_t world(16);
	stadt_t* const s = found(world, koord(15, 8), 0);
	s->change_size(200);
	ASSERT_EQ(s->get_rechtsunten().x, 15);
	settings_t bigger = world->get_settings();
	bigger.set_groesse(24, 24);
	bigger.set_anzahl_staedte(0);
	bigger.set_factory_count(0);
	world->enlarge_map(&bigger, nullptr);
	koord const lo = s->get_linksoben(), ur = s->get_rechtsunten();
	EXPECT_GT(ur.x, 15) << "limits " << lo.get_str() << " - " << ur.get_str();

	std::string const path = temp_path("enlarged_city.sve");
	ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(world->laden(path.c_str()));
	ASSERT_EQ(world->get_staedte().get_count(), 1u);
	stadt_t const* const loaded = world->get_staedte()[0];
	EXPECT_EQ(loaded->get_linksoben(), lo);
	EXPECT_EQ(loaded->get_rechtsunten(), ur);
	std::remove(path.c_str());
}


TEST(city, limits_grow_with_buildings_and_shrink_back)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 0);
	koord const hall = s->get_pos();
	s->laden_abschliessen();
	EXPECT_EQ(s->get_linksoben(), hall - koord(2, 2)) << "few buildings keep the margin";
	EXPECT_EQ(s->get_rechtsunten(), hall + koord(2, 2));
	s->set_growth_points(5 * 16);
	s->grow();  // five citizens want homes
	koord const far = hall + koord(5, 0);
	s->build_house(far);
	ASSERT_TRUE(building_at(world.get(), far));
	EXPECT_EQ(s->get_rechtsunten().x, far.x + 2) << "one square beyond the margin";
	hausbauer_t::remove_building(world.get(), nullptr, building_at(world.get(), far));
	EXPECT_EQ(s->get_rechtsunten(), hall + koord(2, 2)) << "recomputed from what is left";
	EXPECT_TRUE(world.ground(far.x, far.y)->ist_natur()) << "the foundation became land again";
}


TEST(city, growth_points_citizens_and_no_growth)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 0);
	s->set_growth_points(35);
	s->grow();
	EXPECT_EQ(s->get_citizens(), 2);
	EXPECT_EQ(s->get_growth_points(), 3);
	s->set_citygrowth_yesno(false);
	s->set_growth_points(100);
	s->add_growth_points();
	EXPECT_EQ(s->get_growth_points(), 0);

	stadt_t* const small = found(world, koord(3, 3), 30);
	uint32 const buildings = small->get_buildings();
	small->change_size(-50);
	EXPECT_EQ(small->get_citizens(), 0);
	EXPECT_EQ(small->get_buildings(), buildings);

	stadt_t* const empty = found(world, koord(20, 4), 0);
	empty->step(20001);
	EXPECT_EQ(empty->get_passenger_interval(), 2097152u / (1u * (uint32)world->get_settings().get_passenger_factor() + 1u));
}


TEST(city, the_record_round_trips_in_every_mode)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 150);
	s->set_name("Aldham");
	s->book_statistic(HIST_PAS_GENERATED, 321);
	s->set_history_month(5, HIST_GOODS_NEEDED, 77);
	s->set_citygrowth_yesno(false);
	for (auto const& m : all_modes) {
		std::string const first = temp_path(std::string("city_") + m.name + "_1");
		std::string const second = temp_path(std::string("city_") + m.name + "_2");
		auto const save = [&](stadt_t* city, std::string const& path) {
			write_stream(path, m.mode, "0.112.4", [city](loadsave_t* f) {
				city->rdwr(f);
				char padding[96] = {};
				memset(padding, 'x', sizeof(padding) - 1);
				f->rdwr_str(padding, sizeof(padding));
			});
		};
		// Loading recomputes the limits from the buildings, which join the
		// city later; from the loaded record on the bytes stay the same.
		std::string const third = temp_path(std::string("city_") + m.name + "_3");
		save(s, first);
		auto const load = [&](std::string const& path) {
			stadt_t* loaded = nullptr;
			read_stream(path, [&](loadsave_t* f) {
				loaded = new stadt_t(world.get(), f);
				EXPECT_FALSE(f->is_error());
			});
			return loaded;
		};
		stadt_t* const loaded = load(first);
		ASSERT_TRUE(loaded);
		EXPECT_STREQ(loaded->get_name(), "Aldham");
		EXPECT_EQ(loaded->get_pos(), s->get_pos());
		EXPECT_EQ(loaded->get_townhall_road(), s->get_townhall_road());
		EXPECT_EQ(loaded->get_citizens(), s->get_citizens());
		EXPECT_EQ(loaded->get_jobs(), s->get_jobs());
		EXPECT_EQ(loaded->get_finance_history_month(0, HIST_PAS_GENERATED), 321);
		EXPECT_EQ(loaded->get_finance_history_month(5, HIST_GOODS_NEEDED), 77);
		EXPECT_FALSE(loaded->get_citygrowth());
		save(loaded, second);
		delete loaded;
		stadt_t* const again = load(second);
		save(again, third);
		delete again;
		EXPECT_EQ(decompressed(second, m.mode), decompressed(third, m.mode)) << m.name;
	}
}


TEST(city, a_damaged_record_is_refused)
{
	demo_cities_t demo;
	flat_world_t world;
	std::string const path = temp_path("city_far_away");
	write_stream(path, loadsave_t::binary, "0.112.4", [](loadsave_t* f) {
		plainstring name("Nowhere");
		f->rdwr_str(name);
		koord far(500, 3);
		far.rdwr(f);
		char padding[200] = {};
		f->rdwr_str(padding, sizeof(padding));
	});
	read_stream(path, [&](loadsave_t* f) {
		stadt_t* const s = new stadt_t(world.get(), f);
		EXPECT_TRUE(f->is_error()) << "a city off the map";
		EXPECT_TRUE(world->is_within_limits(s->get_pos()));
		delete s;
	});
}


// Counters and factory demands that no play can reach, in records our own
// writer made: refused, never summed past 32 bits or weighted past the list.
TEST(city, counters_past_32_bits_are_refused)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 150);
	s->set_name("Aldham");
	std::string const path = temp_path("city_counters");
	write_stream(path, loadsave_t::binary, "0.112.4", [s](loadsave_t* f) { s->rdwr(f); });
	std::string const bytes = loadsave_test::read_file(path);
	// Behind the name: the square (4 bytes), the limits (16), the owner (4).
	size_t const citizens_at = bytes.find("Aldham") + 6 + 4 + 16 + 4;
	auto const value_at = [&](size_t at) {
		uint32 v = 0;
		for (size_t i = 0; i < 4; i++) {
			v = v << 8 | (uint8)bytes[at + i];
		}
		return (sint32)v;
	};
	ASSERT_EQ(value_at(citizens_at), s->get_citizens());
	ASSERT_EQ(value_at(citizens_at + 4), s->get_jobs());
	ASSERT_EQ(value_at(citizens_at + 8), s->get_homes());

	struct
	{
		sint32 citizens, jobs, homes;
		bool refused;
	} const cases[] = {
		{ 1000000, 0, 0, false },
		{ 1882272302, 2000000000, 0, false },  // 2 x citizens leaves 32 bits, the inhabitants do not
		{ -1, 0, 0, true },
		{ 0x40000000, 0, 0, true },
		{ 0, INT32_MIN, 0, true },
		{ 0, INT32_MAX, 2, true },
	};
	for (auto const& c : cases) {
		std::string damaged = bytes;
		sint32 const values[] = { c.citizens, c.jobs, c.homes };
		for (size_t k = 0; k < 3; k++) {
			for (size_t i = 0; i < 4; i++) {
				damaged[citizens_at + 4 * k + i] = (char)((uint32)values[k] >> (24 - 8 * i));
			}
		}
		loadsave_test::write_file(path, damaged);
		read_stream(path, [&](loadsave_t* f) {
			stadt_t* const loaded = new stadt_t(world.get(), f);
			EXPECT_EQ(f->is_error(), c.refused) << c.citizens << " " << c.jobs << " " << c.homes;
			delete loaded;
		});
	}
}

// Counts in the statistics (buildings, cars, passengers and mail, goods)
// never fall below 0 in play, and growth, traffic and the factories' share
// divide by them plus one: a record with one below 0 is refused.
TEST(city, statistics_counting_below_zero_are_refused)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 150);
	struct
	{
		bool year;
		int row, column;
		sint64 value;
		bool refused;
	} const cases[] = {
		{ false, 0, HIST_PAS_GENERATED, -1, true },
		{ false, 0, HIST_MAIL_GENERATED, -1, true },
		{ false, 1, HIST_GOODS_NEEDED, -1, true },
		{ true, 11, HIST_BUILDING, INT64_MIN, true },
		{ true, 0, HIST_CITYCARS, -3, true },
		{ false, 0, HIST_GROWTH, -40, false },    // a shrinking city
		{ true, 4, HIST_CITICENS, -2, false },    // one below its buildings
		{ false, 0, HIST_PAS_GENERATED, 0, false },
	};
	std::string const path = temp_path("city_negative_counts");
	for (auto const& c : cases) {
		sint64 const kept = c.year ? s->get_finance_history_year(c.row, c.column) : s->get_finance_history_month(c.row, c.column);
		auto const set = [&](sint64 v) {
			c.year ? s->set_history_year(c.row, c.column, v) : s->set_history_month(c.row, c.column, v);
		};
		set(c.value);
		write_stream(path, loadsave_t::binary, "0.112.4", [s](loadsave_t* f) { s->rdwr(f); });
		set(kept);
		read_stream(path, [&](loadsave_t* f) {
			stadt_t* const loaded = new stadt_t(world.get(), f);
			EXPECT_EQ(f->is_error(), c.refused) << c.year << " " << c.row << " " << c.column << " " << c.value;
			if (c.refused) {
				EXPECT_EQ(loaded->get_finance_history_month(0, HIST_PAS_GENERATED), 0) << "no damaged count is kept";
			}
			delete loaded;
		});
	}
}

TEST(city, factory_demands_past_32_bits_are_refused)
{
	struct
	{
		char const* name;
		sint32 demand, quota_left;
		bool refused;
	} const cases[] = {
		{ "sound", 1000000000, 1000, false },
		{ "demand past the top", INT32_MAX, 10, true },
		{ "quota past the bottom", 5, INT32_MIN, true },
	};
	std::string const path = temp_path("factory_set");
	for (auto const& c : cases) {
		write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
			uint32 count = 2;
			f->rdwr_i32(count);
			for (uint32 i = 0; i < count; i++) {
				koord pos((sint16)(3 + i), 4);
				pos.rdwr(f);
				sint32 demand = c.demand, quota = c.quota_left, quota_left = c.quota_left;
				f->rdwr_i32(demand);
				f->rdwr_i32(quota);
				f->rdwr_i32(quota_left);
			}
			sint32 sent = 0;
			f->rdwr_i32(sent);
		});
		read_stream(path, [&](loadsave_t* f) {
			stadt_t::factory_set_t set;
			set.rdwr(f);
			EXPECT_EQ(f->is_error(), c.refused) << c.name;
			if (!c.refused) {
				EXPECT_EQ(set.demand_sum, 2 * c.demand) << c.name;
				EXPECT_EQ(set.quota_left_sum, 2 * c.quota_left) << c.name;
			}
		});
	}
}


// A factory comes into a city's set once: a damaged record naming one
// twice kept the second entry when the factory left the set, pointing at
// the factory after it was gone.
TEST(city_world, a_factory_named_twice_in_a_record_is_entered_once)
{
	demo_cities_t demo;
	flat_world_t world(32);
	stadt_t* const s = found(world, koord(20, 20), 0);
	fabrik_t* const shop = new fabrik_t(world.get(), koord3d(4, 4, 0), world.player(1), fabrikbauer_t::get_fabesch("Grocery"), 10);
	shop->build(0, false, false);
	world->insert_factory(shop);
	std::string const path = temp_path("factory_set_twice");
	write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
		uint32 count = 2;
		f->rdwr_i32(count);
		for (sint32 demand : { 30, 50 }) {
			koord pos(4, 4);
			pos.rdwr(f);
			sint32 quota = 7, quota_left = 5;
			f->rdwr_i32(demand);
			f->rdwr_i32(quota);
			f->rdwr_i32(quota_left);
		}
		sint32 sent = 0;
		f->rdwr_i32(sent);
	});
	stadt_t::factory_set_t& set = s->access_target_factories_for_pax();
	read_stream(path, [&](loadsave_t* f) {
		set.rdwr(f);
		EXPECT_FALSE(f->is_error());
	});
	set.resolve_factories();
	ASSERT_EQ(set.get_entries().get_count(), 1u);
	EXPECT_EQ(set.get_entries()[0].fab, shop);
	EXPECT_EQ(set.demand_sum, 30) << "the first entry's demand";
	EXPECT_EQ(set.quota_left_sum, 5);

	ASSERT_TRUE(world->erase_factory(shop));  // which deletes it
	EXPECT_TRUE(set.get_entries().empty()) << "no entry is left for the factory gone";
}


// Every city's list of destinations weighs the cities by their inhabitants
// in 32 bits: a savegame whose cities outweigh it is refused, not ended on.
TEST(city_world, cities_outweighing_the_destination_lists_are_refused)
{
	demo_cities_t demo;
	flat_world_t world(40);
	koord const places[] = { { 6, 6 }, { 6, 30 }, { 30, 6 }, { 30, 30 }, { 18, 18 } };
	for (int i = 0; i < 5; i++) {
		found(world, places[i], 100)->set_name(("City" + std::to_string(i)).c_str());
	}
	std::string const path = temp_path("heavy_cities.sve");
	std::string const bytes = save(world.get(), path, loadsave_t::binary);
	// Four cities of 4 million inhabitants fit 32 bits of weight, five do not.
	for (int heavy : { 4, 5 }) {
		std::string damaged = bytes;
		for (int i = 0; i < heavy; i++) {
			// Behind the name: the square (4 bytes), the limits (16), the owner (4);
			// then citizens, jobs and homes.
			size_t const at = damaged.find("City" + std::to_string(i)) + 5 + 4 + 16 + 4;
			ASSERT_LT(at, damaged.size());
			sint32 const values[] = { 4000000, 0, 0 };
			for (size_t k = 0; k < 3; k++) {
				for (size_t b = 0; b < 4; b++) {
					damaged[at + 4 * k + b] = (char)((uint32)values[k] >> (24 - 8 * b));
				}
			}
		}
		loadsave_test::write_file(path, damaged);
		EXPECT_EQ(world->laden(path.c_str()), heavy == 4) << heavy;
	}
}


// A load refused after the buildings were read: the cities go before the
// squares, and no building may still name one of them.
TEST(city_world, a_load_refused_after_the_buildings_leaves_no_building_with_a_city)
{
	demo_cities_t demo;
	tiny_world_t world(tiny_world_t::generated_t{}, city_settings(64, 2, 400));
	ASSERT_GE(world->get_staedte().get_count(), 1u);
	std::string const path = temp_path("cut_cities.sve");
	std::string const bytes = save(world.get(), path, loadsave_t::binary);
	for (size_t const percent : { 60, 90, 99 }) {
		loadsave_test::write_file(path, bytes.substr(0, bytes.size() * percent / 100));
		EXPECT_FALSE(world->laden(path.c_str())) << percent;
		EXPECT_EQ(world->get_staedte().get_count(), 0u) << percent;
	}
}


// A world torn down whole leaves its cities' buildings to their squares:
// none still names a city that is gone, every node comes back to the pool,
// and the world made next has cities and buildings of its own.
TEST(city_world, a_world_torn_down_leaves_the_cities_buildings_to_the_map)
{
	demo_cities_t demo;
	size_t const before = block_pool_t::map_objects().get_live_count();
	settings_t s = city_settings(64, 2, 400);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	ASSERT_GE(world->get_staedte().get_count(), 1u);
	ASSERT_GE(world->get_staedte()[0]->get_buildings(), 2u);
	{
		log_capture_t log;
		world->destroy();
		EXPECT_FALSE(log.contains("couldn't remove"));
	}
	EXPECT_TRUE(world->get_staedte().empty());
	EXPECT_TRUE(world->get_ausflugsziele().empty());
	EXPECT_FALSE(world->is_tearing_down());
	EXPECT_EQ(block_pool_t::map_objects().get_live_count(), before);

	world->init(&s, nullptr);
	ASSERT_GE(world->get_staedte().get_count(), 1u);
	for (stadt_t* const c : world->get_staedte()) {
		for (gebaeude_t* const gb : c->get_city_buildings()) {
			EXPECT_EQ(gb->get_stadt(), c);
		}
	}
}


TEST(city, destinations_turn_with_the_map)
{
	demo_cities_t demo;
	flat_world_t world(16);
	stadt_t* const s = found(world, koord(8, 8), 0);
	s->mark_destination(koord(1, 2), 171);  // cell (16, 32)
	s->rotate90(15);
	s->rotate90(15);
	koord cell;
	uint8 colour;
	s->get_pax_destinations_new().get_nonzero(0, cell, colour);
	EXPECT_EQ(cell, koord(255 - 16, 255 - 32));
	EXPECT_EQ(colour, 171);
}


TEST(city_sites, too_few_places_give_fewer_sites_and_a_warning)
{
	demo_cities_t demo;
	flat_world_t world(8);  // every 5 x 5 site lies in one cell
	vector_tpl<koord>* const sites = stadt_t::random_place(world.get(), 10, 0, 0);
	EXPECT_EQ(sites->get_count(), 1u);
	EXPECT_TRUE(demo.set.log.contains("Not enough places found!"));
	delete sites;
}


TEST(city, buildings_send_passengers_to_the_stops_in_reach)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 80);
	s->laden_abschliessen();
	// A bus stop on the road in front of the town hall: the city's squares
	// around it are in its reach, but it has no service.
	grund_t* const gr = world->lookup_kartenboden(s->get_townhall_road());
	haus_besch_t const* const bay = hausbauer_t::pick_station_building(haus_besch_t::generic_stop, road_wt, 0, 1);
	ASSERT_TRUE(bay);
	gr->obj_add(new gebaeude_t(world.get(), gr->get_pos(), world.player(1), bay->get_tile(0)));
	halthandle_t const halt = haltestelle_t::create_halt(world.get(), gr->get_pos().get_2d(), world.player(1));
	ASSERT_TRUE(halt->add_grund(gr));
	halt->rebuild_station_type();

	for (int i = 0; i < 40; i++) {
		s->step(20000);
	}
	sint64 const generated = s->get_finance_history_month(0, HIST_PAS_GENERATED) + s->get_finance_history_month(0, HIST_MAIL_GENERATED);
	EXPECT_GT(generated, 0);
	sint64 booked = 0;
	for (int kind : { haltestelle_t::HALT_HAPPY, haltestelle_t::HALT_UNHAPPY, haltestelle_t::HALT_NOROUTE, haltestelle_t::HALT_WALKED }) {
		booked += halt->get_finance_history(0, kind);
	}
	EXPECT_GT(booked, 0) << "the stop in reach saw them";
	EXPECT_LE(booked, generated) << "buildings out of its reach book elsewhere";
	EXPECT_EQ(s->get_finance_history_month(0, HIST_PAS_TRANSPORTED), 0) << "no line serves the stop";
	EXPECT_GT(s->get_pax_destinations_new().get_data_count(), 0u) << "the destinations are marked";
	haltestelle_t::destroy_all(world.get());
}


TEST(intercity_roads, cities_within_the_road_length_are_joined_and_farther_ones_not)
{
	struct row_t { sint32 length; bool joined; } const rows[] = { { 60, true }, { 10, false } };
	demo_cities_t demo;
	for (row_t const& row : rows) {
		SCOPED_TRACE(row.length);
		umgebung_t::intercity_road_max_length = row.length;
		tiny_world_t world(48, 16, 0);
		world.add_players();
		stadt_t* const a = new stadt_t(world.player(1), koord(6, 8), 0);
		world->insert_city(a);
		stadt_t* const b = new stadt_t(world.player(1), koord(36, 8), 0);
		world->insert_city(b);
		world->build_intercity_roads(0);

		vehikel_besch_t const car(road_wt, 500, vehikel_besch_t::diesel);
		vehikel_t* const tester = vehikelbauer_t::baue(koord3d(), nullptr, nullptr, &car);
		tester->set_flag(ding_t::off_map);
		route_t route;
		koord3d const from = world->lookup_kartenboden(a->get_townhall_road())->get_pos();
		koord3d const to = world->lookup_kartenboden(b->get_townhall_road())->get_pos();
		EXPECT_EQ(route.calc_route(world.get(), from, to, tester, 0, 0) == route_t::route_found, row.joined);
		delete tester;
	}
}


TEST(city, months_roll_the_history_and_send_cars_onto_the_roads)
{
	demo_cities_t demo;
	flat_world_t world;
	world->get_settings().set_verkehr_level(100);
	stadtauto_t::update_timeline_list(0, false);
	ASSERT_FALSE(stadtauto_t::list_empty());
	stadt_t* const s = found(world, koord(12, 12), 400);
	s->laden_abschliessen();
	s->book_statistic(HIST_PAS_GENERATED, 55);
	sint64 booked = 0;
	for (int month = 0; month < 6; month++) {
		s->neuer_monat(false);
		if (month == 0) {
			EXPECT_EQ(s->get_finance_history_month(1, HIST_PAS_GENERATED), 55) << "last month's row";
			EXPECT_EQ(s->get_finance_history_month(0, HIST_PAS_GENERATED), 0);
		}
		booked += s->get_finance_history_month(0, HIST_CITYCARS);
	}
	uint32 placed = 0;
	for (sync_steppable* const obj : world->get_sync_main()) {
		stadtauto_t const* const car = dynamic_cast<stadtauto_t*>(obj);
		if (car) {
			placed++;
			weg_t const* const road = world->lookup(car->get_pos())->get_weg(road_wt);
			ASSERT_TRUE(road);
			EXPECT_TRUE(ribi_t::is_twoway(road->get_ribi_unmasked()));
		}
	}
	EXPECT_GT(booked, 0);
	EXPECT_GT(placed, 0u);
	EXPECT_LE((sint64)placed, booked) << "no more cars than counted, fewer where roads are short";
}


// A car put onto a level crossing would stand there unknown to it, so that a
// train could close it over the car: cars go onto plain roads only.
TEST(city, no_car_is_put_onto_a_level_crossing)
{
	demo_cities_t demo;
	flat_world_t world;
	stadtauto_t::update_timeline_list(0, false);
	ASSERT_FALSE(stadtauto_t::list_empty());
	stadt_t* const s = found(world, koord(12, 12), 400);
	s->laden_abschliessen();
	weg_besch_t const* const rail = wegbauer_t::weg_search(track_wt, 80, 0, 0);  // a railway, no tram
	ASSERT_NE(rail, nullptr);
	// A track across every straight road of the town.
	int crossings = 0;
	for (sint16 y = 0; y < world->get_size().y; y++) {
		for (sint16 x = 0; x < world->get_size().x; x++) {
			grund_t* const gr = world.ground(x, y);
			weg_t const* const road = gr->get_weg(road_wt);
			ribi_t::ribi const dirs = road ? road->get_ribi_unmasked() : ribi_t::none;
			if (!road || !ribi_t::ist_gerade(dirs) || !ribi_t::is_twoway(dirs)) {
				continue;
			}
			weg_t* const track = weg_t::alloc(track_wt);
			track->set_besch(rail);
			gr->neuen_weg_bauen(track, ribi_t::rotate90(dirs), world.player(0));
			crossings += gr->ist_uebergang();
		}
	}
	ASSERT_GT(crossings, 0);
	for (int i = 0; i < 30; i++) {
		s->place_city_cars(36);
	}
	for (sync_steppable* const obj : world->get_sync_main()) {
		if (stadtauto_t const* const car = dynamic_cast<stadtauto_t*>(obj)) {
			EXPECT_FALSE(world->lookup(car->get_pos())->ist_uebergang()) << car->get_pos().get_str();
		}
	}
}


// A car put onto a square whose object list is full would move with the
// world on no ground's list, seen by no one: such squares get none.
TEST(city, no_car_is_put_onto_a_full_square)
{
	demo_cities_t demo;
	flat_world_t world;
	stadtauto_t::update_timeline_list(0, false);
	ASSERT_FALSE(stadtauto_t::list_empty());
	stadt_t* const s = found(world, koord(12, 12), 400);
	s->laden_abschliessen();
	for (sint16 y = 0; y < world->get_size().y; y++) {
		for (sint16 x = 0; x < world->get_size().x; x++) {
			if (world.ground(x, y)->get_weg(road_wt)) {
				world.fill(world.ground(x, y));
			}
		}
	}
	for (int i = 0; i < 30; i++) {
		s->place_city_cars(36);
	}
	for (sync_steppable* const obj : world->get_sync_main()) {
		EXPECT_EQ(dynamic_cast<stadtauto_t*>(obj), nullptr);
	}
}


TEST(city_world, the_map_number_gives_the_same_savegame)
{
	demo_cities_t demo;
	std::string saves[3];
	for (int i = 0; i < 3; i++) {
		settings_t s = city_settings(64, 2, 600);
		s.karte_nummer = i < 2 ? 7 : 8;
		tiny_world_t world(tiny_world_t::generated_t{}, s);
		ASSERT_GE(world->get_staedte().get_count(), 1u);
		saves[i] = save(world.get(), temp_path("same_" + std::to_string(i)), loadsave_t::binary);
	}
	EXPECT_TRUE(saves[0] == saves[1]) << "two new worlds of map number 7 save byte for byte alike";
	EXPECT_FALSE(saves[0] == saves[2]) << "map number 8 makes another world";
}


namespace {

// The fields of a city record before its history, as our writer lays them.
void write_record_head(loadsave_t* f, koord pos, sint32 citizens, sint32 jobs = 0, sint32 homes = 0)
{
	plainstring name("Oldtown");
	f->rdwr_str(name);
	pos.rdwr(f);
	for (sint32 v : { pos.x - 2, pos.y - 2, pos.x + 2, pos.y + 2 }) {
		f->rdwr_i32(v);
	}
	sint32 owner = 1;
	f->rdwr_i32(owner);
	for (sint32 v : { citizens, jobs, homes }) {
		f->rdwr_i32(v);
	}
}

void write_i32s(loadsave_t* f, sint32 value, int count)
{
	for (int i = 0; i < count; i++) {
		f->rdwr_i32(value);
	}
}

void write_tail(loadsave_t* f)
{
	plainstring tail("end of record");
	f->rdwr_str(tail);
}

}  // namespace

// Records of older versions, laid out field by field: what each version
// holds is read, nothing more, and the next record starts where it should.
TEST(city, records_of_old_versions_read_what_they_hold)
{
	demo_cities_t demo;
	flat_world_t world;
	struct row_t
	{
		char const* version;
		int reserved_after_counters;  // version <= 99017
		bool old_history;             // 85999 < version <= 99015
		bool full_history;            // version > 99015
		bool growth_flag;             // version > 102001
		bool townhall_road;           // version > 102002
		bool factory_sets;            // version >= 110005
	};
	row_t const rows[] = {
		{ "0.85.999", 2, false, false, false, false, false },
		{ "0.99.15", 2, true, false, false, false, false },
		{ "0.99.17", 2, false, true, false, false, false },
		{ "0.102.3", 0, false, true, true, true, false },
		{ "0.110.4", 0, false, true, true, true, false },
		{ "0.110.5", 0, false, true, true, true, true },
	};
	koord const at(12, 12);
	for (row_t const& row : rows) {
		SCOPED_TRACE(row.version);
		std::string const path = temp_path(std::string("old_city_") + row.version);
		write_stream(path, loadsave_t::binary, row.version, [&](loadsave_t* f) {
			write_record_head(f, at, 40);
			write_i32s(f, 7, row.reserved_after_counters);
			if (row.old_history) {
				for (int table = 0; table < 2; table++) {
					for (sint64 r = 0; r < 12; r++) {
						for (sint64 c : { 0, 1, 4, 5 }) {
							sint64 v = 1000 * table + 10 * r + c;
							f->rdwr_i64(v);
						}
					}
				}
				write_i32s(f, 7, 4);
				write_i32s(f, 7, 2);  // 99014 < version <= 99015
			}
			if (row.full_history) {
				for (int table = 0; table < 2; table++) {
					for (sint64 r = 0; r < 12; r++) {
						for (sint64 c = 0; c < 11; c++) {
							sint64 v = 1000 * table + 10 * r + c;
							f->rdwr_i64(v);
						}
					}
				}
				sint32 curves = 5;
				f->rdwr_i32(curves);
			}
			if (row.growth_flag) {
				bool growth = false;
				f->rdwr_bool(growth);
			}
			if (row.townhall_road) {
				koord road(12, 13);
				road.rdwr(f);
			}
			if (row.factory_sets) {
				write_i32s(f, 0, 2);  // pax: no entries, nothing sent
				write_i32s(f, 0, 2);  // mail
			}
			write_tail(f);
		});
		read_stream(path, [&](loadsave_t* f) {
			stadt_t* const s = new stadt_t(world.get(), f);
			plainstring tail;
			f->rdwr_str(tail);
			EXPECT_FALSE(f->is_error());
			EXPECT_STREQ(tail.c_str(), "end of record");
			EXPECT_STREQ(s->get_name(), "Oldtown");
			EXPECT_EQ(s->get_citizens(), 40);
			EXPECT_EQ(s->get_citygrowth(), !row.growth_flag);
			EXPECT_EQ(s->get_townhall_road(), row.townhall_road ? koord(12, 13) : koord::invalid);
			EXPECT_TRUE(s->get_target_factories_for_pax().get_entries().empty());
			EXPECT_TRUE(s->get_target_factories_for_mail().get_entries().empty());
			if (row.old_history) {
				EXPECT_EQ(s->get_finance_history_year(3, HIST_PAS_TRANSPORTED), 34);
				EXPECT_EQ(s->get_finance_history_month(11, HIST_PAS_GENERATED), 1115);
				EXPECT_EQ(s->get_finance_history_month(11, HIST_CITYCARS), 0) << "not in the old record";
			}
			else if (row.full_history) {
				EXPECT_EQ(s->get_finance_history_month(11, HIST_POWER_RECIEVED), 1120);
			}
			else {
				EXPECT_EQ(s->get_finance_history_month(0, HIST_CITICENS), s->get_einwohner()) << "no history";
				EXPECT_EQ(s->get_finance_history_month(1, HIST_CITICENS), 0);
			}
			delete s;
		});
	}
}


// The limits with and without their margin of two squares.
TEST(city, the_margin_goes_with_the_tenth_building_of_a_sparse_city)
{
	demo_cities_t demo;
	flat_world_t world(40);
	stadt_t::rules().minimum_building_density = 25;
	stadt_t* const s = found(world, koord(4, 4), 0);
	s->laden_abschliessen();
	ASSERT_EQ(s->get_buildings(), 1u);
	haus_besch_t const* const house = hausbauer_t::pick_residential(1, 0, 8);
	ASSERT_TRUE(house);
	// Eight houses far apart along the map: nine buildings keep the margin
	// however sparse they stand.
	for (sint16 i = 1; i <= 8; i++) {
		koord const k(4 + 4 * i, (sint16)(4 + 4 * i));
		gebaeude_t* const gb = hausbauer_t::baue(world.get(), world.player(1), world->lookup_kartenboden(k)->get_pos(), 0, house);
		ASSERT_TRUE(gb);
		s->add_gebaeude_to_stadt(gb, false);
	}
	ASSERT_EQ(s->get_buildings(), 9u);
	EXPECT_TRUE(s->has_margin());
	EXPECT_EQ(s->get_rechtsunten(), koord(38, 38));
	koord const tenth(20, 22);
	gebaeude_t* const gb = hausbauer_t::baue(world.get(), world.player(1), world->lookup_kartenboden(tenth)->get_pos(), 0, house);
	s->add_gebaeude_to_stadt(gb, false);
	EXPECT_FALSE(s->has_margin()) << "ten buildings on 1000 squares";
	EXPECT_EQ(s->get_linksoben(), s->get_pos());
	EXPECT_EQ(s->get_rechtsunten(), koord(36, 36));

	// Removing buildings down to the town hall brings the margin back around it.
	for (sint16 i = 1; i <= 8; i++) {
		koord const k(4 + 4 * i, (sint16)(4 + 4 * i));
		hausbauer_t::remove_building(world.get(), nullptr, building_at(world.get(), k));
	}
	hausbauer_t::remove_building(world.get(), nullptr, building_at(world.get(), tenth));
	EXPECT_EQ(s->get_buildings(), 1u);
	EXPECT_EQ(s->get_linksoben(), s->get_pos() - koord(2, 2));
	EXPECT_EQ(s->get_rechtsunten(), s->get_pos() + koord(2, 2));
}


// ---- city roads ----

namespace {

ribi_t::ribi road_dirs(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	return gr && gr->hat_weg(road_wt) ? gr->get_weg_ribi_unmasked(road_wt) : (ribi_t::ribi)0xFF;
}

}  // namespace

TEST(city_roads, a_road_joins_what_its_neighbours_allow)
{
	demo_cities_t demo;
	flat_world_t world(32);
	stadt_t* const s = found(world, koord(24, 24), 0);
	spieler_t* const sp = world.player(0);
	// A straight railway north-south with a road east of it; a curved one.
	world.lay_road({ koord(6, 6) });
	world.lay_road({ koord(9, 6) });
	weg_besch_t const* const rail = wegbauer_t::weg_search(track_wt, 100, 0, 0);
	ASSERT_TRUE(rail);
	auto lay_track = [&](koord k, ribi_t::ribi dirs) {
		weg_t* const w = weg_t::alloc(track_wt);
		w->set_besch(rail);
		ASSERT_NE(world.ground(k.x, k.y)->neuen_weg_bauen(w, dirs, sp), grund_t::way_refused);
	};
	lay_track(koord(5, 6), ribi_t::north | ribi_t::south);
	lay_track(koord(8, 6), ribi_t::north | ribi_t::east);
	// A road square with a depot on it.
	world.lay_road({ koord(13, 6) });
	grund_t* const depot_ground = world.ground(13, 6);
	depot_ground->obj_add(new strassendepot_t(world.get(), depot_ground->get_pos(), sp, nullptr));

	struct row_t
	{
		char const* what;
		koord k;
		bool forced;
		bool built;
		ribi_t::ribi dirs;  // 0xFF: no road
	};
	row_t const rows[] = {
		{ "open land, not forced", koord(3, 20), false, false, 0xFF },
		{ "open land, forced", koord(3, 20), true, true, 0 },
		{ "across a straight railway", koord(5, 6), false, true, ribi_t::east },
		{ "onto a curved railway", koord(8, 6), false, false, 0xFF },
		{ "next to a depot only", koord(12, 6), false, false, 0xFF },
	};
	for (row_t const& r : rows) {
		EXPECT_EQ(s->baue_strasse(r.k, nullptr, r.forced), r.built) << r.what;
		EXPECT_EQ(road_dirs(world.get(), r.k), r.dirs) << r.what;
	}
	EXPECT_EQ(road_dirs(world.get(), koord(6, 6)) & ribi_t::west, ribi_t::west) << "the neighbour joins back";
	EXPECT_EQ(road_dirs(world.get(), koord(13, 6)) & ribi_t::west, 0) << "the depot's road stays apart";
}


TEST(city_roads, a_dead_end_at_a_lake_goes_on_over_a_bridge)
{
	demo_cities_t demo;
	flat_world_t world(32);
	stadt_t* const s = found(world, koord(24, 24), 0);
	// A lake two squares wide across the map, its shores flat and at land height.
	for (sint16 y = 0; y < 32; y++) {
		for (sint16 x : { 8, 9 }) {
			world->access(x, y)->kartenboden_setzen(new wasser_t(world.get(), koord3d(x, y, world->get_grundwasser())));
		}
	}
	world.lay_road({ koord(5, 10), koord(6, 10) });
	uint32 const buildings = s->get_buildings();
	ASSERT_TRUE(s->baue_strasse(koord(7, 10), nullptr, false));
	EXPECT_TRUE(world.ground(7, 10)->ist_bruecke()) << "a bridge head on the shore";
	EXPECT_TRUE(world.ground(10, 10)->ist_bruecke());
	EXPECT_NE(road_dirs(world.get(), koord(11, 10)), (ribi_t::ribi)0xFF) << "a road beyond the bridge";
	EXPECT_LE(s->get_buildings(), buildings + 1) << "at most one house there";
}


// A way whose descriptor is gone (a bridge head given a way of its kind
// while the object data has no default of that kind) is passed over like
// any way of its kind: a road beside a new house is renewed as a city road,
// a track counts as a railway, a canal as no river.
TEST(city_roads, ways_without_a_descriptor_are_renewed_or_taken_as_their_kind)
{
	demo_cities_t demo;
	flat_world_t world(32);
	stadt_t* const s = found(world, koord(24, 24), 0);
	spieler_t* const sp = world.player(0);
	auto bare_way = [&](koord k, waytype_t wt, weg_besch_t const* besch, ribi_t::ribi dirs) {
		weg_t* const w = weg_t::alloc(wt);
		w->set_besch(besch);
		ASSERT_NE(world.ground(k.x, k.y)->neuen_weg_bauen(w, dirs, sp), grund_t::way_refused);
		w->set_besch(nullptr);
	};
	bare_way(koord(5, 6), road_wt, world->get_city_road(), ribi_t::north | ribi_t::south);
	s->set_growth_points(5 * 16);
	s->grow();  // citizens who want homes
	s->build_house(koord(5, 5));
	ASSERT_NE(building_at(world.get(), koord(5, 5)), nullptr) << "a house beside the road";
	EXPECT_EQ(world.ground(5, 6)->get_weg(road_wt)->get_besch(), world->get_city_road());

	weg_besch_t const* const rail = wegbauer_t::weg_search(track_wt, 100, 0, 0);
	ASSERT_TRUE(rail);
	bare_way(koord(10, 12), track_wt, rail, ribi_t::north | ribi_t::east);
	EXPECT_FALSE(s->baue_strasse(koord(10, 12), nullptr, false)) << "onto a curved railway";

	weg_besch_t const* const canal = wegbauer_t::weg_search(water_wt, 1, 0, 0);
	ASSERT_TRUE(canal);
	bare_way(koord(16, 12), water_wt, canal, ribi_t::north | ribi_t::south);
	EXPECT_TRUE(s->continue_over_water(koord(15, 12), ribi_t::east)) << "no river to bridge";
}


// Object data with no road a city may take: a city founded then lays no road
// at all (a road without a type would be lost with the next save), and once
// a road comes it lays that one.
TEST(city_roads, none_is_laid_without_a_city_road)
{
	loaded_set_t set;
	pak_building_t hall;  // a wide hall: its road is planned over two squares
	hall.gtyp = 3;
	hall.utyp = 5;
	hall.level = 3;
	hall.x = 2;
	hall.retire = 0xFFFF;
	ASSERT_TRUE(read_tree(root_node({ building_node(hall, "Early Hall", simple_tiles(2)) })));
	hausbauer_t::alles_geladen();
	tiny_world_t world(32, 32);
	world.add_players();
	ASSERT_EQ(world->get_city_road(), nullptr);
	stadt_t* const s = new stadt_t(world.player(1), koord(8, 8), 0);
	world->insert_city(s);
	ASSERT_STREQ(hall_name(world.get(), s), "Early Hall");
	EXPECT_FALSE(s->baue_strasse(koord(24, 24), nullptr, true)) << "forced, yet no road to lay";
	for (sint16 y = 0; y < 32; y++) {
		for (sint16 x = 0; x < 32; x++) {
			EXPECT_FALSE(world.ground(x, y)->hat_weg(road_wt)) << x << "," << y;
		}
	}

	ASSERT_TRUE(read_tree(root_node({ way_node("Asphalt", way_of(road_wt, 50), way_images(20)) })));
	wegbauer_t::alles_geladen();
	world->update_timeline_state();  // as the next month does
	weg_besch_t const* const city_road = world->get_city_road();
	ASSERT_NE(city_road, nullptr);
	ASSERT_TRUE(s->baue_strasse(koord(24, 24), nullptr, true));
	EXPECT_EQ(world.ground(24, 24)->get_weg(road_wt)->get_besch(), city_road);
}


TEST(city_tools, a_random_city_car_goes_onto_a_free_two_way_road)
{
	demo_cities_t demo;
	flat_world_t world;
	wkz_add_citycar_t tool;
	koord3d const straight = world.ground(5, 5)->get_pos();
	world.lay_road({ koord(4, 5), koord(5, 5), koord(6, 5) });
	stadtauto_t::update_timeline_list(1, false);  // no car type at that time
	if (stadtauto_t::list_empty()) {
		EXPECT_STREQ(tool.work(world.get(), world.player(0), straight), "") << "no car type";
	}
	stadtauto_t::update_timeline_list(0, false);
	ASSERT_FALSE(stadtauto_t::list_empty());
	// Another player's road.
	weg_t* const foreign = weg_t::alloc(road_wt);
	foreign->set_besch(world->get_city_road());
	world.ground(10, 10)->neuen_weg_bauen(foreign, ribi_t::north | ribi_t::south, world.player(2));
	// A level crossing of a straight road.
	world.lay_road({ koord(14, 7), koord(14, 8), koord(14, 9) });
	weg_t* const track = weg_t::alloc(track_wt);
	track->set_besch(wegbauer_t::weg_search(track_wt, 80, 0, 0));
	world.ground(14, 8)->neuen_weg_bauen(track, ribi_t::east | ribi_t::west, world.player(0));
	ASSERT_TRUE(world.ground(14, 8)->ist_uebergang());
	// A square whose object list is full.
	world.lay_road({ koord(4, 12), koord(5, 12), koord(6, 12) });
	world.fill(world.ground(5, 12));
	struct row_t
	{
		char const* what;
		koord3d pos;
		char const* result;
	};
	row_t const rows[] = {
		{ "no road", world.ground(12, 3)->get_pos(), "" },
		{ "a dead end", world.ground(4, 5)->get_pos(), "" },
		{ "another player's road", world.ground(10, 10)->get_pos(), "" },
		{ "a level crossing", world.ground(14, 8)->get_pos(), "" },
		{ "a full square", world.ground(5, 12)->get_pos(), "" },
		{ "a free straight road", straight, nullptr },
		{ "a car is there", straight, "" },
	};
	for (row_t const& r : rows) {
		EXPECT_STREQ(tool.work(world.get(), world.player(0), r.pos), r.result) << r.what;
	}
	stadtauto_t const* const car = world.ground(5, 5)->find<stadtauto_t>();
	ASSERT_TRUE(car);
	bool listed = false;
	for (sync_steppable* const obj : world->get_sync_main()) {
		listed |= obj == car;
	}
	EXPECT_TRUE(listed) << "the car moves with the world";
}


// A city's end consumers count the goods they need and got; the factories
// that take its workers count them as generated.
TEST(city, factories_of_the_city_count_goods_and_workers)
{
	demo_cities_t demo;
	flat_world_t world(32);
	stadt_t* const s = found(world, koord(20, 20), 0);
	s->laden_abschliessen();
	auto place = [&](char const* kind, koord k) {
		fabrik_t* const fab = new fabrik_t(world.get(), koord3d(k, 0), world.player(1), fabrikbauer_t::get_fabesch(kind), 10);
		fab->build(0, false, false);
		world->insert_factory(fab);
		s->access_target_factories_for_pax().enter_factory(fab, 50);
		return fab;
	};
	fabrik_t* const shop = place("Grocery", koord(4, 4));
	fabrik_t* const mill = place("Flour Mill", koord(4, 12));
	shop->add_supplier(mill->get_pos().get_2d());
	mill->add_supplier(koord(1, 1));
	mill->add_lieferziel(shop->get_pos().get_2d());  // not an end consumer
	uint32 const inputs = shop->get_eingang().get_count();
	ASSERT_GT(inputs, 0u);
	shop->access_eingang()[0].amount = 3 << 10;

	s->add_growth_points();
	EXPECT_EQ(s->get_finance_history_month(0, HIST_GOODS_NEEDED), (sint64)inputs) << "only the end consumer";
	EXPECT_EQ(s->get_finance_history_month(0, HIST_GOODS_RECIEVED), 1);
	EXPECT_EQ(s->get_finance_history_year(0, HIST_GOODS_NEEDED), (sint64)inputs);

	// No stop in reach: the passengers to the factories go nowhere but are
	// counted there.
	for (int i = 0; i < 40; i++) {
		s->step(20000);
	}
	sint64 const generated = shop->get_stats()[0][FAB_STAT_PAX_GENERATED] + mill->get_stats()[0][FAB_STAT_PAX_GENERATED];
	EXPECT_GT(generated, 0);
	EXPECT_EQ(generated, s->get_target_factories_for_pax().sent_this_month);
	EXPECT_EQ(shop->get_stats()[0][FAB_STAT_PAX_DEPARTED], 0);
}


// ---- growth by the served passengers, mail and goods ----

namespace {

// A city of the current record version with the counters given and no
// buildings, read back from our writer's bytes.
stadt_t* city_of_record(karte_t* welt, sint32 citizens, sint32 jobs, sint32 homes)
{
	std::string const path = temp_path("counted_city");
	write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
		write_record_head(f, koord(12, 12), citizens, jobs, homes);
		sint64 zero = 0;
		for (int i = 0; i < 2 * 12 * 11; i++) {
			f->rdwr_i64(zero);
		}
		write_i32s(f, 3, 1);  // the curves
		bool growth = true;
		f->rdwr_bool(growth);
		koord road = koord::invalid;
		road.rdwr(f);
		write_i32s(f, 0, 4);  // two empty factory sets
	});
	stadt_t* s = nullptr;
	read_stream(path, [&](loadsave_t* f) {
		s = new stadt_t(welt, f);
		EXPECT_FALSE(f->is_error());
	});
	welt->insert_city(s);
	return s;
}

}  // namespace


TEST(city_growth, points_follow_what_was_served)
{
	demo_cities_t demo;
	flat_world_t world;
	settings_t const& set = world->get_settings();
	stadt_t* const s = city_of_record(world.get(), 500, 0, 0);
	s->add_growth_points();
	EXPECT_EQ(s->get_growth_points(), 0) << "nothing transported";
	// Everything generated was served: each ratio is at its multiplier x 64.
	for (int column : { HIST_PAS_TRANSPORTED, HIST_MAIL_TRANSPORTED }) {
		s->book_statistic(column, 99);
		s->book_statistic(column + 1, 98);
	}
	s->book_statistic(HIST_GOODS_RECIEVED, 5);
	s->book_statistic(HIST_GOODS_NEEDED, 5);
	s->add_growth_points();
	sint32 const expected =
		64 * (set.get_passenger_multiplier() + set.get_mail_multiplier() + set.get_goods_multiplier()) / set.get_growthfactor_small();
	EXPECT_EQ(s->get_growth_points(), expected);
}


// Statistics of a savegame may fill 64 bits: the growth and the month's
// cars weigh them without overflowing (which ended the game under the
// sanitizer and gave chance results otherwise), as smaller counts of the
// same ratios.
TEST(city_growth, statistics_filling_64_bits_weigh_as_their_ratios)
{
	demo_cities_t demo;
	flat_world_t world;
	settings_t const& set = world->get_settings();
	world->get_settings().set_verkehr_level(100);
	stadtauto_t::update_timeline_list(0, false);
	ASSERT_FALSE(stadtauto_t::list_empty());
	sint64 const huge = INT64_MAX - 1;
	stadt_t* const s = city_of_record(world.get(), 500, 0, 0);
	for (int column : { HIST_PAS_TRANSPORTED, HIST_PAS_GENERATED, HIST_MAIL_TRANSPORTED, HIST_MAIL_GENERATED,
	                    HIST_GOODS_RECIEVED, HIST_GOODS_NEEDED }) {
		s->set_history_month(0, column, huge);
	}
	s->add_growth_points();
	sint32 const expected =
		64 * (set.get_passenger_multiplier() + set.get_mail_multiplier() + set.get_goods_multiplier()) / set.get_growthfactor_small();
	EXPECT_EQ(s->get_growth_points(), expected) << "everything served";
	s->neuer_monat(false);  // last month's huge row gives the cars
	EXPECT_GE(s->get_finance_history_month(0, HIST_CITYCARS), 0);

	// The factories' share averages the last three months.
	for (int row = 1; row <= 3; row++) {
		s->set_history_month(row, HIST_PAS_GENERATED, huge);
	}
	stadt_t::factory_set_t factories;
	factories.enter_factory(nullptr, 50);
	factories.update_share(set.get_factory_worker_percentage(), s->get_city_history_month(), HIST_PAS_GENERATED);
	EXPECT_EQ(factories.factory_share, 0u) << "as good as nothing of so many goes to the factories";
}


TEST(city_growth, new_industry_at_doubling_multiples_and_no_building_when_housed)
{
	demo_cities_t demo;
	flat_world_t world;
	world->get_settings().set_industry_increase_every(1000);
	struct row_t
	{
		sint32 citizens;
		bool new_town;
		bool adds;
	} const rows[] = {
		{ 1000, false, true }, { 2000, false, true }, { 3000, false, false }, { 4000, false, true },
		{ 128000, false, true }, { 256000, false, false }, { 1500, false, false }, { 1000, true, false },
	};
	for (row_t const& r : rows) {
		stadt_t* const s = city_of_record(world.get(), r.citizens, 0, 0);
		log_capture_t log;
		s->check_bau_factory(r.new_town);
		EXPECT_EQ(log.contains("adding new industry at"), r.adds) << r.citizens;
		world->rem_stadt(s);
	}
	world->get_settings().set_industry_increase_every(0);

	// Homes and jobs enough for twice the citizens less 100: no attempt to build.
	stadt_t* const housed = city_of_record(world.get(), 100, 0, 150);
	housed->set_growth_points(16);
	housed->grow();
	EXPECT_EQ(housed->get_citizens(), 101);
	EXPECT_EQ(housed->get_buildings(), 0u);
}


// A city building larger than one square is built only where all its
// squares are free land, as its first square must be: it went over a road
// and over another house beside that square.
TEST(city_growth, a_house_of_several_squares_is_built_only_on_free_land)
{
	demo_cities_t demo;
	pak_building_t villa;  // the lowest residential level: growth picks it first
	villa.gtyp = 0;
	villa.level = 0;
	villa.x = 2;
	villa.y = 2;
	villa.retire = 0xFFFF;
	ASSERT_TRUE(read_tree(root_node({ building_node(villa, "Villa", simple_tiles(4)) })));
	hausbauer_t::alles_geladen();
	flat_world_t world(32);
	stadt_t* const s = found(world, koord(20, 20), 0);
	auto const buildings_on = [&](koord k) {
		uint32 count = 0;
		grund_t const* const gr = world.ground(k.x, k.y);
		for (uint8 i = 0; i < gr->get_top(); i++) {
			count += gr->obj_bei(i)->get_typ() == ding_t::gebaeude ? 1 : 0;
		}
		return count;
	};
	struct
	{
		char const* name;
		koord at;
		bool road_beside, house_beside, built;
	} const cases[] = {
		{ "free land", koord(3, 3), false, false, true },
		{ "a road on the second square", koord(3, 9), true, false, false },
		{ "a house on the last square", koord(9, 3), false, true, false },
	};
	for (auto const& c : cases) {
		koord const beside = c.at + koord(1, 0), last = c.at + koord(1, 1);
		if (c.road_beside) {
			ASSERT_TRUE(s->baue_strasse(beside, nullptr, true)) << c.name;
		}
		// A cottage near makes the square residential.
		koord const cottage = c.house_beside ? last : c.at + koord(-2, 0);
		gebaeude_t* const near = hausbauer_t::baue(world.get(), nullptr, world.ground(cottage.x, cottage.y)->get_pos(), 0,
		                                           hausbauer_t::get_besch("Cottage"));
		ASSERT_TRUE(near) << c.name;
		sint32 const homes = s->get_homes();
		uint32 const count = s->get_buildings();
		s->build_house(c.at);
		gebaeude_t const* const gb = building_at(world.get(), c.at);
		EXPECT_EQ(gb && strcmp(gb->get_tile()->get_besch()->get_name(), "Villa") == 0, c.built) << c.name;
		EXPECT_EQ(s->get_buildings(), count + (c.built ? 4u : 0u)) << c.name;
		EXPECT_EQ(s->get_homes(), homes + (c.built ? 10 : 0)) << c.name << ": homes only for a house built";
		EXPECT_EQ(world.ground(beside.x, beside.y)->hat_weg(road_wt), c.road_beside) << c.name;
		for (koord const k : { c.at, beside, c.at + koord(0, 1), last }) {
			EXPECT_LE(buildings_on(k), 1u) << c.name << " " << k.x << "," << k.y;
		}
		if (c.house_beside) {
			EXPECT_EQ(building_at(world.get(), last), near) << c.name;
		}
	}
}


// Every city weighs each attraction by its level and size in a list that
// holds 32 bits: object data with large attractions weighed two of them
// past it, which ended the game; the last ones get what room is left.
TEST(city, large_attractions_stay_within_the_destination_list)
{
	demo_cities_t demo;
	pak_building_t palace;
	palace.gtyp = 3;
	palace.utyp = 2;
	palace.level = 65534;  // the highest a building keeps
	palace.x = 3;
	palace.y = 3;
	palace.retire = 0xFFFF;
	ASSERT_TRUE(read_tree(root_node({ building_node(palace, "Palace", simple_tiles(9)) })));
	hausbauer_t::alles_geladen();
	flat_world_t world(32);
	stadt_t* const s = found(world, koord(20, 20), 0);
	s->rebuild_target_attractions();
	uint32 const before = s->get_target_attractions().get_sum_weight();
	for (koord const k : { koord(2, 2), koord(2, 8), koord(8, 2) }) {
		ASSERT_TRUE(hausbauer_t::baue(world.get(), world.player(1), world.ground(k.x, k.y)->get_pos(), 0,
		                              hausbauer_t::get_besch("Palace")));
	}
	weighted_vector_tpl<gebaeude_t*> const& sights = s->get_target_attractions();
	EXPECT_EQ(sights.get_count(), world->get_ausflugsziele().get_count());
	EXPECT_GT(sights.get_sum_weight(), before);
	s->neuer_monat(true);  // and weighed anew
	EXPECT_EQ(sights.get_count(), world->get_ausflugsziele().get_count());
}


TEST(city, distances_order_positions_and_cities)
{
	demo_cities_t demo;
	flat_world_t world;
	RelativeDistanceOrdering const nearer(koord(10, 10));
	EXPECT_TRUE(nearer(koord(12, 10), koord(10, 13)));
	EXPECT_FALSE(nearer(koord(10, 13), koord(12, 10)));
	EXPECT_FALSE(nearer(koord(9, 11), koord(11, 9)) || nearer(koord(11, 9), koord(9, 11))) << "equally far";
	stadt_t* const a = city_of_record(world.get(), 10, 0, 0);  // at (12,12)
	stadt_t* const b = found(world, koord(3, 3), 0);
	EXPECT_TRUE(nearer(a, b));
	// The inhabitants: (2 x 100 - 90 - 95) >> 1 without buildings.
	stadt_t* const counted = city_of_record(world.get(), 100, 90, 95);
	EXPECT_EQ(counted->get_einwohner(), 7);
}


TEST(city_step, long_pauses_count_one_millisecond_and_no_buildings_wait_longest)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = city_of_record(world.get(), 10, 0, 0);
	s->set_growth_points(32);
	s->step(20001);
	s->step(20001);
	EXPECT_EQ(s->get_citizens(), 10) << "two pauses of 20001 ms are 2 ms";
	EXPECT_EQ(s->get_passenger_interval(), 2097152u) << "no buildings";
	s->step(20000);
	EXPECT_EQ(s->get_citizens(), 10);
	s->step(999);
	EXPECT_EQ(s->get_citizens(), 12) << "past 21000 ms the points turn into citizens";
}


// A savegame from before the world kept statistics has them rebuilt from
// its cities on loading: the past months' citizens are the cities' own.
TEST(city_world, statistics_of_an_old_savegame_are_rebuilt_from_its_cities)
{
	demo_cities_t demo;
	tiny_world_t world(tiny_world_t::generated_t{}, city_settings(64, 2, 600));
	for (int m = 0; m < 3; m++) {
		world->neuer_monat();
	}
	std::string const path = temp_path("cities_old_statistics.sve");
	ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.99.17", true));
	ASSERT_TRUE(world->laden(path.c_str()));
	sint64 citizens = 0;
	for (stadt_t* const s : world->get_staedte()) {
		citizens += s->get_city_history_month()[1][0];
	}
	ASSERT_GT(citizens, 0);
	EXPECT_EQ(world->get_finance_history_month(1, karte_t::WORLD_CITICENS), citizens);
}


// A world without timeline that starts before its first road is introduced,
// or before year 0 (a configuration may ask for that): the growth calendar has
// nothing to run through, and the cities still grow.
TEST(city_world, a_world_starting_before_its_first_road_grows_its_cities_at_the_start)
{
	for (sint16 const year : { 1850, -5 }) {  // the demo roads come in 1900
		SCOPED_TRACE(year);
		demo_cities_t demo;
		settings_t s = city_settings(96, 2, 800);
		s.set_use_timeline(0);
		s.set_starting_year(year);
		tiny_world_t world(tiny_world_t::generated_t{}, s);
		EXPECT_EQ(world->get_current_month(), year * 12);
		ASSERT_GE(world->get_staedte().get_count(), 1u);
		for (stadt_t* const c : world->get_staedte()) {
			EXPECT_GT(c->get_citizens(), 32) << c->get_name();
		}
	}
}


// The demands a city keeps for its factories are saved with it: a save
// made while a city's size changed since the factories last shared their
// workers out loads back to the same demands and the same bytes.
TEST(city_world, factory_demands_saved_after_a_size_change_load_back_alike)
{
	demo_cities_t demo;
	tiny_world_t world(tiny_world_t::generated_t{}, city_settings(64, 2, 600));
	ASSERT_EQ(world->get_staedte().get_count(), 2u);
	ASSERT_FALSE(world->get_fab_list().empty());
	world->get_settings().factory_enforce_demand = true;
	world->get_settings().set_industry_increase_every(0);  // houses only
	// A factory that wants workers, found again by its square after the load.
	fabrik_t* fab = nullptr;
	for (fabrik_t* const f : world->get_fab_list()) {
		fab = !fab && f->get_scaled_pax_demand() > 0 ? f : fab;
	}
	ASSERT_NE(fab, nullptr);
	koord const fab_at = fab->get_pos().get_2d();
	for (stadt_t* const s : world->get_staedte()) {
		fab->add_target_city(s);
	}
	stadt_t* const grown = world->get_staedte()[0];
	sint32 const before = grown->access_target_factories_for_pax().entry_of(fab)->monthly_demand;
	grown->change_size(2000);  // the demands follow at the month's end
	std::string const path = temp_path("demand_1.sve");
	std::string const first = save(world.get(), path, loadsave_t::binary);
	ASSERT_TRUE(world->laden(path.c_str()));
	stadt_t* const loaded = world->get_staedte()[0];
	fabrik_t* const back = fabrik_t::get_fab(world.get(), fab_at);
	ASSERT_NE(loaded->access_target_factories_for_pax().entry_of(back), nullptr);
	EXPECT_EQ(loaded->access_target_factories_for_pax().entry_of(back)->monthly_demand, before);
	EXPECT_TRUE(first == save(world.get(), temp_path("demand_2.sve"), loadsave_t::binary)) << "the reloaded world differs";
	world->neuer_monat();
	EXPECT_NE(loaded->access_target_factories_for_pax().entry_of(back)->monthly_demand, before) << "the month shares them anew";
}


// Every city's list of destinations weighs all cities by their inhabitants
// in 32 bits, and a savegame whose cities outweigh it is refused: a city
// grown by scripts or the tool stops short of that, so its world goes on
// and loads again.
TEST(city_world, cities_grown_by_hand_stay_within_the_destination_lists)
{
	demo_cities_t demo;
	flat_world_t world(40);
	// Distance then hardly lowers the weights.
	world->get_settings().locality_factor_per_year[0].factor = 10000;
	world->set_locality_factor_of(world->get_last_year());
	found(world, koord(6, 6), 100)->set_name("City0");
	found(world, koord(30, 30), 100)->set_name("City1");
	std::string const path = temp_path("grown_cities.sve");
	std::string bytes = save(world.get(), path, loadsave_t::binary);
	for (int i = 0; i < 2; i++) {
		// Behind the name: the square (4 bytes), the limits (16), the owner (4).
		size_t const at = bytes.find("City" + std::to_string(i)) + 5 + 4 + 16 + 4;
		sint32 const values[] = { 8375000, 0, 0 };
		for (size_t k = 0; k < 3; k++) {
			for (size_t b = 0; b < 4; b++) {
				bytes[at + 4 * k + b] = (char)((uint32)values[k] >> (24 - 8 * b));
			}
		}
	}
	loadsave_test::write_file(path, bytes);
	ASSERT_TRUE(world->laden(path.c_str()));
	stadt_t* const grown = world->get_staedte()[0];
	sint32 const before = grown->get_citizens();
	for (int call = 0; call < 5; call++) {
		grown->change_size(10000);  // as much as a script's call grows it
	}
	EXPECT_GT(grown->get_citizens(), before) << "some room is left";
	EXPECT_LT(grown->get_citizens(), before + 50000) << "but not all of it";
	world->neuer_monat();  // every list weighs the cities anew
	uint64 total = 0;
	for (stadt_t* const s : world->get_staedte()) {
		total += s->get_target_cities().get_sum_weight();
	}
	EXPECT_GT(total, 0u);
	std::string const again = temp_path("grown_cities_2.sve");
	save(world.get(), again, loadsave_t::binary);
	EXPECT_TRUE(world->laden(again.c_str())) << "the grown world loads again";
}


namespace {

// Every factory's links name factories that stand, the consumer lists the
// supplier back, and every worker city knows the factory as the factory
// knows it; no city keeps a factory that went.
void expect_linked_both_ways(karte_t const* welt)
{
	for (fabrik_t* const fab : welt->get_fab_list()) {
		koord const at = fab->get_pos().get_2d();
		for (koord const k : fab->get_lieferziele()) {
			fabrik_t const* const to = fabrik_t::get_fab(welt, k);
			ASSERT_NE(to, nullptr) << fab->get_name() << " delivers to nothing at " << k.get_str();
			EXPECT_TRUE(welt->get_fab_list().is_contained(const_cast<fabrik_t*>(to)));
			EXPECT_TRUE(to->get_suppliers().is_contained(at)) << to->get_name() << " forgot " << fab->get_name();
		}
		for (koord const k : fab->get_suppliers()) {
			EXPECT_NE(fabrik_t::get_fab(welt, k), nullptr) << fab->get_name() << " is supplied by nothing at " << k.get_str();
		}
		for (stadt_t* const city : fab->get_target_cities()) {
			EXPECT_TRUE(welt->get_staedte().is_contained(city));
			EXPECT_NE(city->access_target_factories_for_pax().entry_of(fab), nullptr) << city->get_name();
			EXPECT_NE(city->access_target_factories_for_mail().entry_of(fab), nullptr) << city->get_name();
		}
	}
	for (stadt_t* const city : welt->get_staedte()) {
		stadt_t::factory_set_t& set = city->access_target_factories_for_pax();
		sint64 sum = 0;
		for (stadt_t::factory_entry_t const& e : set.entries) {
			EXPECT_TRUE(welt->get_fab_list().is_contained(e.fab)) << city->get_name() << " keeps a factory that went";
			EXPECT_TRUE(e.fab->get_target_cities().is_contained(city)) << city->get_name();
			sum += e.monthly_demand;
		}
		EXPECT_EQ(sum, set.demand_sum) << city->get_name();
	}
}

} // namespace


// Years of factories closing and new ones founded while towns grow and
// shrink: the links stay whole on both sides, through a save and a load at
// each of these moments too.
TEST(city_world, factories_come_and_go_while_towns_change_and_the_links_hold)
{
	demo_cities_t demo;
	settings_t s = city_settings(96, 4, 700);
	s.set_factory_count(8);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	world->get_settings().factory_enforce_demand = true;
	world->set_paused(false);
	ASSERT_GE(world->get_staedte().get_count(), 2u);
	expect_linked_both_ways(world.get());
	for (int round = 0; round < 12; round++) {
		SCOPED_TRACE(round);
		for (int m = 0; m < 2; m++) {
			sint32 const month = world->get_current_month();
			for (int i = 0; i < (1 << 20) && world->get_current_month() == month; i++) {
				world->sync_step(100, true, false);
				world->step();
			}
		}
		// One factory closes, a consumer or a supplier in turn; a new chain is founded.
		slist_tpl<fabrik_t*> const& fabs = world->get_fab_list();
		fabrik_t* closing = fabs.front();
		uint32 skip = (uint32)round * 7 % fabs.get_count();
		for (fabrik_t* const f : fabs) {
			closing = skip-- == 0 ? f : closing;
		}
		grund_t* const gr = world->lookup_kartenboden(closing->get_pos().get_2d());
		ASSERT_NE(gr, nullptr);
		hausbauer_t::remove_building(world.get(), world->get_spieler(1), gr->find<gebaeude_t>());
		fabrikbauer_t::increase_industry_density(world.get(), false);
		world->get_staedte()[round % world->get_staedte().get_count()]->change_size(round % 2 ? -400 : 600);
		expect_linked_both_ways(world.get());
		// Loading takes the cities' limits anew from their buildings; from
		// the loaded record on a save and a load change nothing.
		std::string const path = temp_path("come_and_go_1.sve");
		save(world.get(), path, loadsave_t::binary);
		ASSERT_TRUE(world->laden(path.c_str()));
		world->set_paused(false);
		expect_linked_both_ways(world.get());
		std::string const again = temp_path("come_and_go_2.sve");
		std::string const second = save(world.get(), again, loadsave_t::binary);
		ASSERT_TRUE(world->laden(again.c_str()));
		world->set_paused(false);
		EXPECT_TRUE(second == save(world.get(), temp_path("come_and_go_3.sve"), loadsave_t::binary)) << "the reloaded world differs";
		if (HasFailure()) {
			return;
		}
	}
}


TEST(city, a_stop_in_the_middle_band_takes_its_side_from_the_town_hall)
{
	demo_cities_t demo;
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 0);
	s->laden_abschliessen();
	koord const hall = s->get_pos();
	s->set_growth_points(5 * 16);
	s->grow();  // five citizens want homes
	s->build_house(hall + koord(5, 0));  // the limits reach east: their middle lies east of the hall
	ASSERT_TRUE(building_at(world.get(), hall + koord(5, 0)));
	ASSERT_GT(s->get_center().x, hall.x + 1);

	test_language_t const language("kol_area_side", "English\n0center\n%s %s %s\n");

	// East of the hall but west of the middle of the limits.
	koord const pos = hall + koord(1, 0);
	halthandle_t const halt = haltestelle_t::create_halt(world.get(), pos, world.player(1));
	char* const name = halt->generate_name(pos, "H");
	EXPECT_EQ(std::string(name), std::string(s->get_name()) + " ost H");
	xmalloc_free(name);
	haltestelle_t::destroy_halt(halt);
}


// A monument of one layout, wider than deep, lies across its layout after
// an odd number of quarter turns since it was built. Saved so and loaded,
// the city takes it in whole and keeps the houses around it.
TEST(city_world, a_monument_lying_across_its_layout_rejoins_its_city_whole)
{
	demo_cities_t demo;
	pak_building_t wide;
	wide.gtyp = 3;
	wide.utyp = 3;
	wide.level = 2;
	wide.x = 3;
	wide.y = 2;
	wide.retire = 0xFFFF;
	pak_building_t office = wide;
	office.utyp = 7;
	ASSERT_TRUE(read_tree(root_node({ building_node(wide, "Wide Statue", simple_tiles(6)),
	                                  building_node(office, "Wide Office", simple_tiles(6)) })));
	hausbauer_t::alles_geladen();
	haus_besch_t const* const statue = hausbauer_t::get_besch("Wide Statue");
	haus_besch_t const* const hq = hausbauer_t::get_besch("Wide Office");
	haus_besch_t const* const house = hausbauer_t::get_besch("Workshop");
	ASSERT_TRUE(statue && house);
	for (int before = 0; before < 2; before++) {
		for (int after = 0; after < 4; after++) {
			SCOPED_TRACE(testing::Message() << before << " turns before, " << after << " after");
			flat_world_t world;
			for (int t = 0; t < before; t++) {
				world->rotate90();
			}
			stadt_t* const s = found(world, koord(14, 14), 0);
			s->add_gebaeude_to_stadt(hausbauer_t::baue(world.get(), world.player(1), world.ground(4, 4)->get_pos(), 0, statue), false);
			for (sint16 y = 3; y <= 6; y++) {
				for (sint16 x = 3; x <= 7; x++) {
					if (x == 3 || x == 7 || y == 3 || y == 6) {
						s->add_gebaeude_to_stadt(hausbauer_t::baue(world.get(), nullptr, world.ground(x, y)->get_pos(), 0, house), false);
					}
				}
			}
			// A headquarters at the city's east end widens its limits there.
			s->add_gebaeude_to_stadt(hausbauer_t::baue(world.get(), world.player(0), world.ground(17, 14)->get_pos(), 0, hq), false);
			uint32 const count = s->get_buildings();
			ASSERT_EQ(count, 1u + 6u + 14u + 6u);
			for (int t = 0; t < after; t++) {
				world->rotate90();
			}
			koord const lo = s->get_linksoben(), hi = s->get_rechtsunten();
			std::string const path = temp_path("across_statue.sve");
			ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
			ASSERT_TRUE(world->laden(path.c_str()));
			std::remove(path.c_str());
			ASSERT_EQ(world->get_staedte().get_count(), 1u);
			stadt_t const* const loaded = world->get_staedte()[0];
			EXPECT_EQ(loaded->get_buildings(), count);
			EXPECT_EQ(loaded->get_linksoben(), lo);
			EXPECT_EQ(loaded->get_rechtsunten(), hi);
			uint32 tiles = 0;
			for (sint16 y = 0; y < 24; y++) {
				for (sint16 x = 0; x < 24; x++) {
					gebaeude_t const* const gb = building_at(world.get(), koord(x, y));
					haus_besch_t const* const besch = gb ? gb->get_tile()->get_besch() : nullptr;
					if (besch && (besch == statue || besch == house || besch == hq)) {
						tiles++;
						EXPECT_EQ(gb->get_stadt(), loaded) << "the building at " << x << "," << y;
					}
				}
			}
			EXPECT_EQ(tiles, count - 1u);
		}
	}
}


// A town hall of one layout, wider than deep, lies across its layout after
// an odd number of quarter turns of the map. A larger type moves the city
// elsewhere: the old hall goes whole, and one new hall stands, whole.
TEST(town_hall, one_lying_across_its_layout_is_replaced_whole)
{
	demo_cities_t demo;
	pak_building_t wide;
	wide.gtyp = 3;
	wide.utyp = 5;
	wide.level = 3;
	wide.extra_data = 1000;
	wide.x = 3;
	wide.y = 2;
	wide.retire = 0xFFFF;
	pak_building_t big = wide;  // the hall of two citizens
	big.level = 6;
	big.extra_data = 2;
	big.x = 4;
	big.y = 3;
	ASSERT_TRUE(read_tree(root_node({ building_node(wide, "Long Hall", simple_tiles(6)),
	                                  building_node(big, "Big Hall", simple_tiles(12)) })));
	hausbauer_t::alles_geladen();
	haus_besch_t const* const long_hall = hausbauer_t::get_besch("Long Hall");
	haus_besch_t const* const big_hall = hausbauer_t::get_besch("Big Hall");
	auto const count = [](flat_world_t const& world, haus_besch_t const* besch) {
		uint32 n = 0;
		for (sint16 y = 0; y < 32; y++) {
			for (sint16 x = 0; x < 32; x++) {
				gebaeude_t const* const gb = building_at(world.get(), koord(x, y));
				n += gb && gb->get_tile()->get_besch() == besch;
			}
		}
		return n;
	};
	for (int before = 0; before < 2; before++) {
		for (int after = 0; after < 4; after++) {
			SCOPED_TRACE(testing::Message() << before << " turns before, " << after << " after");
			flat_world_t world(32);
			for (int t = 0; t < before; t++) {
				world->rotate90();
			}
			stadt_t* const s = found(world, koord(16, 16), 0);
			koord const p = s->get_pos();
			hausbauer_t::remove_building(world.get(), nullptr, building_at(world.get(), p));
			gebaeude_t* const hall = hausbauer_t::baue(world.get(), world.player(1), world.ground(p.x, p.y)->get_pos(), 0, long_hall);
			ASSERT_TRUE(hall);
			s->add_gebaeude_to_stadt(hall, false);
			for (int t = 0; t < after; t++) {
				world->rotate90();
			}
			ASSERT_EQ(count(world, long_hall), 6u);
			s->change_size(2);
			ASSERT_EQ(s->get_citizens(), 2);
			EXPECT_EQ(count(world, long_hall), 0u) << "the old hall goes whole";
			EXPECT_EQ(count(world, big_hall), 12u);
			EXPECT_STREQ(hall_name(world.get(), s), "Big Hall");
		}
	}
}


// A city house of one layout, wider than deep, has no turned layout: a
// road beside it to the east or west asked for one and ended the game.
// It is built as laid out where its squares are free, and a renovation
// never puts one square of it in place of a house of one square.
TEST(city_growth, a_house_of_one_layout_wider_than_deep_is_built_as_laid_out)
{
	demo_cities_t demo;
	pak_building_t row;  // the lowest residential level: growth picks it first
	row.gtyp = 0;
	row.level = 0;
	row.x = 2;
	row.y = 1;
	row.retire = 0xFFFF;
	pak_building_t manor = row;  // above the demo house: a renovation of one picks it
	manor.level = 3;
	ASSERT_TRUE(read_tree(root_node({ building_node(row, "Row House", simple_tiles(2)),
	                                  building_node(manor, "Row Manor", simple_tiles(2)) })));
	hausbauer_t::alles_geladen();
	haus_besch_t const* const row_house = hausbauer_t::get_besch("Row House");
	haus_besch_t const* const row_manor = hausbauer_t::get_besch("Row Manor");
	flat_world_t world(32);
	stadt_t* const s = found(world, koord(24, 24), 0);
	struct
	{
		char const* name;
		koord at, road;
		bool built;
	} const cases[] = {
		{ "a road to the west", koord(4, 4), koord(3, 4), true },
		{ "a road to the east", koord(4, 10), koord(5, 10), false },  // on its second square
		{ "a road to the south", koord(10, 4), koord(10, 5), true },
	};
	for (auto const& c : cases) {
		ASSERT_TRUE(s->baue_strasse(c.road, nullptr, true)) << c.name;
		koord const cottage = c.at + koord(0, -2);
		ASSERT_TRUE(hausbauer_t::baue(world.get(), nullptr, world.ground(cottage.x, cottage.y)->get_pos(), 0,
		                              hausbauer_t::get_besch("Cottage"))) << c.name;
		uint32 const count = s->get_buildings();
		s->build_house(c.at);
		for (koord const k : { c.at, c.at + koord(1, 0) }) {
			gebaeude_t const* const gb = building_at(world.get(), k);
			EXPECT_EQ(gb && gb->get_tile()->get_besch() == row_house, c.built) << c.name << " " << k.x << "," << k.y;
		}
		EXPECT_EQ(s->get_buildings(), count + (c.built ? 2u : 0u)) << c.name;
	}

	// Citizens without homes beside a house of level 2 would renovate it
	// into the row manor.
	s->set_growth_points(40 * 16);
	s->grow();
	gebaeude_t* const house = hausbauer_t::baue(world.get(), nullptr, world.ground(16, 4)->get_pos(), 0, hausbauer_t::get_besch("House"));
	ASSERT_TRUE(house);
	s->add_gebaeude_to_stadt(house, false);
	ASSERT_TRUE(s->baue_strasse(koord(16, 5), nullptr, true));
	s->renovate(house);
	EXPECT_NE(house->get_tile()->get_besch(), row_manor) << "no part of a larger house on one square";
}


// A monument whose north-west square is left empty stands without its
// first tile: saved and loaded, its other tiles rejoin the city all the
// same, and a headquarters so shaped widens the city's limits as before.
TEST(city_world, a_building_without_its_north_west_tile_rejoins_its_city)
{
	demo_cities_t demo;
	pak_building_t arch;
	arch.gtyp = 3;
	arch.utyp = 3;
	arch.level = 2;
	arch.x = 2;
	arch.y = 2;
	arch.retire = 0xFFFF;
	pak_building_t office = arch;
	office.utyp = 7;
	std::vector<pak_node_t> tiles = simple_tiles(4);
	tiles[0] = tile_node(0, 1, { pak_tile_season_t{} });
	ASSERT_TRUE(read_tree(root_node({ building_node(arch, "Broken Arch", tiles), building_node(office, "Open Office", tiles) })));
	hausbauer_t::alles_geladen();
	flat_world_t world;
	stadt_t* const s = found(world, koord(12, 12), 0);
	s->add_gebaeude_to_stadt(hausbauer_t::baue(world.get(), world.player(1), world.ground(4, 4)->get_pos(), 0,
	                                           hausbauer_t::get_besch("Broken Arch")), false);
	s->add_gebaeude_to_stadt(hausbauer_t::baue(world.get(), world.player(0), world.ground(18, 12)->get_pos(), 0,
	                                           hausbauer_t::get_besch("Open Office")), false);
	uint32 const count = s->get_buildings();
	ASSERT_EQ(count, 1u + 3u + 3u);
	koord const lo = s->get_linksoben(), hi = s->get_rechtsunten();
	std::string const path = temp_path("broken_arch.sve");
	ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(world->laden(path.c_str()));
	std::remove(path.c_str());
	ASSERT_EQ(world->get_staedte().get_count(), 1u);
	stadt_t const* const loaded = world->get_staedte()[0];
	EXPECT_EQ(loaded->get_buildings(), count);
	EXPECT_EQ(building_at(world.get(), koord(5, 5))->get_stadt(), loaded);
	EXPECT_EQ(loaded->get_linksoben(), lo);
	EXPECT_EQ(loaded->get_rechtsunten(), hi);
}
