// Placing factories and supply chains on the demo object data: the map of
// squares near factories, the random site, chains of new and existing
// producers, new worlds with their industry, and attractions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "../demoset/loaded_set.h"
#include "../loadsave_test_util.h"
#include "../tiny_world.h"
#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "besch/fabrik_besch.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolworld.h"
#include "player/spieler.h"

using loadsave_test::decompressed;
using loadsave_test::temp_path;

namespace {

std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";

// The demo object data, loaded for one test.
struct demo_data_t
{
	// Constructed before the constructor body reads the files; its log is what the tests search
	// for messages.
	loaded_set_t set;
	demo_data_t()
	{
		EXPECT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
	}
};

// The demo set's city rules, for one test.
struct demo_rules_t
{
	demo_rules_t() { EXPECT_TRUE(stadt_t::cityrules_init(demo_folder.c_str())); }
	// The rules are static and would otherwise carry over into the next test.
	~demo_rules_t() { stadt_t::rules().clear(); }
};

// The demo data and a flat world with its players and factory map.
struct chain_world_t
{
	// Declared before the world, so it is built first and destroyed last: the factories in the
	// world refer to descriptors loaded here.
	demo_data_t data;
	std::unique_ptr<tiny_world_t> world;

	// The order matters: the public player must exist before build() passes it on, and
	// neue_karte() needs the finished world to set up the factory map and the distance limit.
	explicit chain_world_t(sint16 w = 64, sint16 h = 64)
	{
		world = std::make_unique<tiny_world_t>(w, h);
		world->add_players();
		fabrikbauer_t::neue_karte(welt());
	}
	~chain_world_t() { world.reset(); }

	karte_t* welt() const { return world->get(); }
	spieler_t* public_player() const { return welt()->get_spieler(1); }

	// Places a single factory without its chain. With a parent, the parent's position goes along,
	// and the new factory is entered there as a supplier; without one, a null pointer is passed.
	fabrik_t* build(char const* kind, koord k, fabrik_t const* parent = nullptr)
	{
		fabrik_besch_t const* const besch = fabrikbauer_t::get_fabesch(kind);
		EXPECT_TRUE(besch) << kind;
		koord3d const parent_pos = parent ? parent->get_pos() : koord3d::invalid;
		return fabrikbauer_t::build_factory(welt(), parent ? &parent_pos : nullptr, besch, -1, 0, koord3d(k, 0),
		                                    public_player());
	}

	// A chain with its top at k; the factories built.
	int chain(char const* kind, koord k, int slots = 10000)
	{
		// A local copy, since baue_hierarchie() may write the final site back into the position.
		// Callers of chain() don't see that change and look the factory up at k.
		koord3d pos(k, 0);
		return fabrikbauer_t::baue_hierarchie(nullptr, fabrikbauer_t::get_fabesch(kind), -1, 0, &pos, public_player(), slots);
	}
};

int manhattan(koord a, koord b)
{
	return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

// Goods are compared by the address of their descriptor, not by name, so both sides must come from
// the same loaded set.
bool makes(fabrik_t const* fab, ware_besch_t const* ware)
{
	for (ware_production_t const& out : fab->get_ausgang()) {
		if (out.get_typ() == ware) {
			return true;
		}
	}
	return false;
}

}  // namespace


TEST(factory_area, marks_the_spacing_around_factories_but_never_the_last_row_or_column)
{
	chain_world_t w(32, 24);
	EXPECT_EQ(fabrikbauer_t::max_factory_distance, 40);
	fabrik_t* const mine = w.build("Coal Mine", koord(10, 10));
	w.build("Coal Mine", koord(26, 18));
	// The marks around the first mine run from 4 to 17: its two squares, 10 and 11, and six more
	// on each side. The second mine's would reach 32 and 24 but stop at 30 and 22, short of the
	// last column 31 and the last row 23. Squares off the map count as unmarked.
	struct { sint16 x, y; bool marked; } const cases[] = {
		{ 4, 4, true }, { 3, 10, false }, { 10, 3, false }, { 17, 17, true }, { 18, 10, false },
		{ 30, 22, true }, { 31, 20, false }, { 28, 23, false }, { -1, 10, false }, { 40, 10, false }, { 10, 99, false },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(fabrikbauer_t::is_factory_at(c.x, c.y), c.marked) << c.x << "," << c.y;
	}
	// A removal rebuilds the map from the factories left.
	hausbauer_t::remove_building(w.welt(), w.public_player(), w.welt()->lookup_kartenboden(mine->get_pos().get_2d())->find<gebaeude_t>());
	EXPECT_FALSE(fabrikbauer_t::is_factory_at(10, 10));
	EXPECT_TRUE(fabrikbauer_t::is_factory_at(30, 22));

	// Changing the setting alone moves nothing; neue_karte() derives the limit from it. The map is
	// 32 by 24, so 50 percent gives 16, where the shorter side would give 12.
	w.welt()->get_settings().max_factory_spacing_percent = 50;
	fabrikbauer_t::neue_karte(w.welt());
	EXPECT_EQ(fabrikbauer_t::max_factory_distance, 16) << "half the larger side";
}


TEST(find_random_site, tries_each_square_of_its_area_once_and_fails_in_bounds)
{
	chain_world_t w(32, 32);
	haus_besch_t const* const mine = fabrikbauer_t::get_fabesch("Coal Mine")->get_haus();
	koord3d const at(8, 8, 0);
	EXPECT_EQ(fabrikbauer_t::find_random_site(w.welt(), at, 0, koord(2, 2), false, mine, false), at) << "radius 0: the square itself";
	// This mine marks columns 6 to 19 and rows 2 to 15, so the square (8,8) that was accepted
	// above is now refused. A radius of 12 reaches free ground beyond the marks.
	w.build("Coal Mine", koord(12, 8));
	EXPECT_EQ(fabrikbauer_t::find_random_site(w.welt(), at, 0, koord(2, 2), false, mine, false), koord3d::invalid)
		<< "near a factory";
	koord3d const far = fabrikbauer_t::find_random_site(w.welt(), at, 12, koord(2, 2), false, mine, false);
	ASSERT_NE(far, koord3d::invalid);
	EXPECT_FALSE(fabrikbauer_t::is_factory_at(far.x, far.y));

	// Areas off the map and radii far beyond it end at once.
	auto const start = std::chrono::steady_clock::now();
	// The area spans 460 to 540 in both directions and shares no square with the 32 by 32 map, so
	// there is nothing to try.
	EXPECT_EQ(fabrikbauer_t::find_random_site(w.welt(), koord3d(500, 500, 0), 40, koord(2, 2), false, mine, false),
	          koord3d::invalid);
	// Such a radius overflows map coordinates unless the area is cut to the map first. Cut down,
	// the search still finds a site for 2 by 2 squares, while 40 by 40 can't fit anywhere.
	EXPECT_NE(fabrikbauer_t::find_random_site(w.welt(), at, 2000000000, koord(2, 2), false, mine, false), koord3d::invalid);
	EXPECT_EQ(fabrikbauer_t::find_random_site(w.welt(), at, 2000000000, koord(40, 40), false, mine, false), koord3d::invalid);
	// A generous limit that a walk over the uncut area, billions of squares wide, could not meet.
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}


TEST(supply_chain, a_consumer_gets_new_producers_of_every_stage)
{
	chain_world_t w(128, 128);
	// The count covers the consumer and all stages behind it: power plant, refinery and well.
	EXPECT_EQ(w.chain("Oil Power Plant", koord(60, 60)), 3);
	fabrik_t const* const plant = fabrik_t::get_fab(w.welt(), koord(60, 60));
	ASSERT_TRUE(plant);
	ASSERT_EQ(plant->get_suppliers().get_count(), 1u);
	// Suppliers are stored as map positions, so each step up the chain needs a lookup, which may
	// yield null.
	fabrik_t const* const refinery = fabrik_t::get_fab(w.welt(), plant->get_suppliers()[0]);
	ASSERT_TRUE(refinery);
	EXPECT_STREQ(refinery->get_besch()->get_name(), "Oil Refinery");
	// A link is kept at both ends: the plant lists the refinery as supplier, and the refinery
	// lists the plant as destination.
	EXPECT_TRUE(refinery->get_lieferziele().is_contained(plant->get_pos().get_2d()));
	EXPECT_GT(manhattan(refinery->get_pos().get_2d(), plant->get_pos().get_2d()), 6);
	EXPECT_LE(std::abs(refinery->get_pos().x - 60), fabrikbauer_t::max_factory_distance) << "the first area is centred on the plant";
	ASSERT_EQ(refinery->get_suppliers().get_count(), 1u);
	fabrik_t const* const well = fabrik_t::get_fab(w.welt(), refinery->get_suppliers()[0]);
	ASSERT_TRUE(well);
	EXPECT_STREQ(well->get_besch()->get_name(), "Oil Well");
	EXPECT_EQ(w.welt()->get_fab_list().get_count(), 3u);

	// Slots 0 builds the consumer alone.
	EXPECT_EQ(w.chain("Coal Power Plant", koord(20, 100), 0), 1);
}


TEST(supply_chain, an_existing_producer_with_spare_output_serves_from_seven_squares_on)
{
	// The mine stands at column 46 or 47, with the plant at column 40. These are the two sides of
	// the limit: at 6 squares it is passed over, at 7 it is linked.
	struct { sint16 dx; bool linked; } const cases[] = { { 6, false }, { 7, true } };
	for (auto const& c : cases) {
		SCOPED_TRACE(c.dx);
		chain_world_t w(96, 96);
		EXPECT_EQ(w.chain("Coal Power Plant", koord(40, 40), 0), 1);
		fabrik_t* const plant = fabrik_t::get_fab(w.welt(), koord(40, 40));
		fabrik_t* const mine = w.build("Coal Mine", koord((sint16)(40 + c.dx), 40));
		// The 0 selects the plant's first input. The result counts new factories only, so linking
		// the existing mine returns 0, and passing it over returns 1 for the mine built instead.
		int const built = fabrikbauer_t::build_supplier_chain(plant, plant->get_besch(), 0, w.public_player());
		EXPECT_EQ(mine->get_lieferziele().is_contained(koord(40, 40)), c.linked);
		EXPECT_EQ(built, c.linked ? 0 : 1) << "the one supplier wanted is found or built";
		EXPECT_EQ(plant->get_suppliers().get_count(), 1u);
	}
}


TEST(supply_chain, worker_cities_are_the_nearest_up_to_the_maximum)
{
	chain_world_t w(96, 96);
	demo_rules_t rules;
	koord const sites[] = { koord(12, 12), koord(80, 80), koord(50, 88) };
	for (koord const k : sites) {
		w.welt()->insert_city(new stadt_t(w.public_player(), k, 0));
	}
	// With minimum and maximum both 2, the mill must get exactly two cities, whatever their
	// distance.
	w.welt()->get_settings().set_factory_worker_minimum_towns(2);
	w.welt()->get_settings().set_factory_worker_maximum_towns(2);
	fabrik_t const* const mill = w.build("Flour Mill", koord(20, 24));
	ASSERT_EQ(mill->get_target_cities().get_count(), 2u) << "the two nearest, however far";
	// From the mill at (20,24) the cities lie 20, 116 and 94 squares away, counted along both
	// axes. The first and third are therefore chosen, nearest first.
	EXPECT_EQ(mill->get_target_cities()[0], w.welt()->get_staedte()[0]);
	EXPECT_EQ(mill->get_target_cities()[1], w.welt()->get_staedte()[2]);
	EXPECT_TRUE(w.build("Coal Mine", koord(40, 40))->get_target_cities().empty()) << "no workers wanted";

	// A city factory stands on a free square beside the city's road.
	koord3d pos(50, 50, 0);
	// pos goes in as (50,50), 38 squares from the closest city, and comes back as the site chosen.
	// The checks below depend on that rewritten value.
	EXPECT_GE(fabrikbauer_t::baue_hierarchie(nullptr, fabrikbauer_t::get_fabesch("Grocery"), -1, 0, &pos, w.public_player(), 0), 1);
	EXPECT_LE(manhattan(pos.get_2d(), w.welt()->find_nearest_city(pos.get_2d())->get_pos()), 6);
	EXPECT_STREQ(fabrik_t::get_fab(w.welt(), pos.get_2d())->get_besch()->get_name(), "Grocery");
}


TEST(supply_chain, refused_where_no_site_fits)
{
	{
		// Too small for any consumer: every attempt fails, and the call ends.
		chain_world_t w(3, 3);
		EXPECT_EQ(fabrikbauer_t::increase_industry_density(w.welt(), false), 0);
		EXPECT_TRUE(w.data.set.log.contains("No suitable city industry found => pak missing something?"));
		EXPECT_TRUE(w.welt()->get_fab_list().empty());
	}
	{
		// Room for the plant, none for a mine outside its spacing.
		chain_world_t w(16, 16);
		// Six squares of spacing on each side of the plant at column 7 mark columns 1 to at least
		// 13, which leaves only strips along the edges. The failed supplier does not undo the
		// consumer, so the count is 1.
		EXPECT_EQ(w.chain("Coal Power Plant", koord(7, 7)), 1);
		EXPECT_TRUE(w.data.set.log.contains("failed to built lieferant Coal Mine around"));
		EXPECT_EQ(w.welt()->get_fab_list().get_count(), 1u);
	}
	{
		// A city factory in a world without cities is not built at all.
		chain_world_t w(32, 32);
		EXPECT_EQ(w.chain("Grocery", koord(10, 10)), 0);
		EXPECT_TRUE(w.welt()->get_fab_list().empty());
	}
}


TEST(industry_density, the_newest_consumer_is_completed_then_power_comes_first)
{
	{
		chain_world_t w(160, 160);
		// Slots 0 leaves the plant without its mine, which gives the next call an incomplete
		// consumer to finish before it founds anything new.
		EXPECT_EQ(w.chain("Coal Power Plant", koord(40, 40), 0), 1);
		EXPECT_EQ(fabrikbauer_t::increase_industry_density(w.welt(), false), 1) << "its mine";
		EXPECT_TRUE(w.data.set.log.contains("added ware 1 to factory"));
		fabrik_t const* const plant = fabrik_t::get_fab(w.welt(), koord(40, 40));
		EXPECT_EQ(plant->get_suppliers().get_count(), 1u);
		// Complete, with power enough: only the grocery is left, and it needs a city.
		EXPECT_EQ(fabrikbauer_t::increase_industry_density(w.welt(), false), 0);
		EXPECT_TRUE(w.data.set.log.contains("No suitable city industry found => pak missing something?"));
	}
	{
		chain_world_t w(160, 160);
		// At least two, because the new consumer arrives together with a supplier.
		EXPECT_GE(fabrikbauer_t::increase_industry_density(w.welt(), false), 2);
		// The world is still empty, yet the total is logged as 1, so the share of electricity is a
		// defined 0.
		EXPECT_TRUE(w.data.set.log.contains("production of electricity/total production is 0/1 (0 o/oo)"));
		// The consumer is expected at the end of the list, behind the suppliers that were built
		// after it.
		fabrik_t const* const newest_consumer = w.welt()->get_fab_list().at(w.welt()->get_fab_list().get_count() - 1);
		EXPECT_TRUE(newest_consumer->get_besch()->is_electricity_producer()) << "a power plant first";
	}
}


TEST(new_world, the_dialogs_factories_stand_in_complete_chains_the_same_for_the_same_map_number)
{
	demo_data_t data;
	auto make = [](sint32 number) {
		settings_t s = tiny_world_t::make_settings(256, 256);
		s.karte_nummer = number;
		s.set_anzahl_staedte(4);
		s.set_mittlere_einwohnerzahl(600);
		s.set_no_trees(true);
		return s;
	};
	std::string saves[2];
	std::string positions[3];
	for (int run = 0; run < 3; run++) {
		SCOPED_TRACE(run);
		// Runs 0 and 1 share map number 33 and must agree in everything; run 2 uses 34 and must
		// differ.
		settings_t const s = make(run < 2 ? 33 : 34);
		// s keeps the number asked for, while the world's own settings end up with the number
		// actually built, as checked below.
		sint32 const wanted = s.get_factory_count();
		tiny_world_t world(tiny_world_t::generated_t{}, s);
		karte_t* const welt = world.get();
		// The grocery needs a free square beside a city road, which the demo
		// cities may not have: the count is what the land allowed.
		EXPECT_GE(welt->get_fab_list().get_count(), 4u);
		// Chains are built whole, so the last one may pass the wanted number; four more is the
		// most accepted.
		EXPECT_LE((sint32)welt->get_fab_list().get_count(), wanted + 4);
		EXPECT_EQ(welt->get_settings().get_factory_count(), (sint32)welt->get_fab_list().get_count());
		for (fabrik_t const* const fab : welt->get_fab_list()) {
			positions[run] += std::to_string(fab->get_pos().x) + "," + std::to_string(fab->get_pos().y) + " ";
			// Each input good needs at least one listed supplier that makes it and stands more
			// than 6 squares away. A listed position without a factory doesn't count.
			for (int i = 0; i < fab->get_besch()->get_lieferanten(); i++) {
				ware_besch_t const* const ware = fab->get_besch()->get_lieferant(i)->get_ware();
				bool supplied = false;
				for (koord const k : fab->get_suppliers()) {
					fabrik_t const* const supplier = fabrik_t::get_fab(welt, k);
					supplied = supplied || (supplier && makes(supplier, ware) && manhattan(k, fab->get_pos().get_2d()) > 6);
				}
				EXPECT_TRUE(supplied) << fab->get_name() << " lacks " << ware->get_name();
			}
		}
		EXPECT_GE(welt->get_ausflugsziele().get_count(), 1u) << "the castle stands in the country";
		if (run < 2) {
			std::string const path = temp_path("new_world_" + std::to_string(run) + ".sve");
			// Sets the same view position in both runs, so that it can't make the saved games
			// differ.
			welt->set_world_position(koord(5, 5), 0, 0);
			ASSERT_TRUE(welt->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
			// The contents are compared after decompression, so a difference here lies in the
			// world's data and not in its packing.
			saves[run] = decompressed(path, loadsave_t::binary);
		}
	}
	// Compared inside EXPECT_TRUE, since EXPECT_EQ would print both complete saves on failure. The
	// position strings below give a readable hint instead.
	EXPECT_TRUE(saves[0] == saves[1]) << "the same map number makes the same world";
	EXPECT_EQ(positions[0], positions[1]);
	EXPECT_NE(positions[0], positions[2]) << "another map number places other factories";
}


TEST(attractions, placed_in_the_country_and_listed)
{
	chain_world_t w(48, 48);
	fabrikbauer_t::distribute_attractions(w.welt(), 0);
	EXPECT_TRUE(w.welt()->get_ausflugsziele().empty());
	fabrikbauer_t::distribute_attractions(w.welt(), 1);
	// Asserted, not just expected, because the next line reads entry 0.
	ASSERT_EQ(w.welt()->get_ausflugsziele().get_count(), 1u);
	gebaeude_t const* const castle = w.welt()->get_ausflugsziele()[0];
	EXPECT_STREQ(castle->get_tile()->get_besch()->get_name(), "Castle");
	EXPECT_EQ(castle->get_tile()->get_layout(), 0) << "one or two layouts: always the first";
}



// A supplier built for a consumer is listed there at the square it is
// known by once it stands, whichever way the map is turned, so its
// removal takes it off the list again.
TEST(supply_chain, a_new_supplier_is_listed_where_it_stands_in_a_turned_world)
{
	// Each number of quarter turns gets a fresh world, turned before anything is built. The
	// coordinates below are thus those of the turned map.
	for (int turns = 0; turns < 4; turns++) {
		SCOPED_TRACE(turns);
		chain_world_t w(96, 96);
		for (int t = 0; t < turns; t++) {
			w.welt()->rotate90();
		}
		fabrik_t* const mill = w.build("Flour Mill", koord(40, 40));
		fabrik_t* const farm = w.build("Farm", koord(60, 40), mill);
		// Stops before either pointer is used. A missing mill would also have made build() place
		// the farm without a parent.
		ASSERT_TRUE(mill && farm);
		ASSERT_EQ(mill->get_suppliers().get_count(), 1u);
		EXPECT_EQ(mill->get_suppliers()[0], farm->get_pos().get_2d());
		// The farm is removed without naming a player. Its entry at the mill goes only if the
		// listed position matches the one the farm stands at.
		hausbauer_t::remove_building(w.welt(), nullptr, w.welt()->lookup_kartenboden(farm->get_pos().get_2d())->find<gebaeude_t>());
		EXPECT_TRUE(mill->get_suppliers().empty());
	}
}
