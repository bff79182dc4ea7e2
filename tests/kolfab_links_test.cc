// Factories' links: consumers and suppliers by distance, worker cities and
// their share of the demand, the stops of the factory's square.
#include <gtest/gtest.h>

#include <vector>

#include "bauer/warenbauer.h"
#include "besch/pak_building_fixture.h"
#include "factory_world_fixture.h"
#include "kolcity.h"
#include "kolplan.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"

namespace {

std::vector<koord> positions(vector_tpl<koord> const& list)
{
	return std::vector<koord>(list.begin(), list.end());
}

} // namespace


TEST(fabrik_links, consumers_and_suppliers_stay_symmetric_and_ordered_by_distance)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(12, 10));
	fabrik_t* const west = w.place("Farm", koord(6, 10), -1, 0, false);   // distance 6
	fabrik_t* const east = w.place("Farm", koord(18, 10), -1, 0, false);  // distance 6 as well
	fabrik_t* const near = w.place("Farm", koord(12, 13), -1, 0, false);  // distance 3
	koord const m = mill->get_pos().get_2d();

	west->add_lieferziel(m);
	west->add_lieferziel(m);
	EXPECT_EQ(positions(west->get_lieferziele()), std::vector<koord>{ m });
	east->add_lieferziel(m);
	near->add_lieferziel(m);
	// Nearest first; of the two at one distance the one added first.
	EXPECT_EQ(positions(mill->get_suppliers()),
	          (std::vector<koord>{ near->get_pos().get_2d(), west->get_pos().get_2d(), east->get_pos().get_2d() }));

	// Only a maker of a consumed good becomes a supplier, never the factory itself.
	fabrik_t* const shop = w.place("Grocery", koord(12, 16));
	EXPECT_FALSE(mill->add_supplier_factory(shop));
	EXPECT_FALSE(mill->add_supplier_factory(mill));
	EXPECT_TRUE(mill->get_lieferziele().empty());
	EXPECT_TRUE(shop->add_supplier_factory(mill));
	EXPECT_EQ(positions(mill->get_lieferziele()), std::vector<koord>{ shop->get_pos().get_2d() });
	EXPECT_EQ(positions(shop->get_suppliers()), std::vector<koord>{ m });

	// A second mill takes every farm of the world as its supplier.
	fabrik_t* const second = w.place("Flour Mill", koord(24, 4));
	second->link_all_suppliers();
	EXPECT_EQ(second->get_suppliers().get_count(), 3u);
	for (fabrik_t const* const farm : { west, east, near }) {
		EXPECT_TRUE(farm->get_lieferziele().is_contained(second->get_pos().get_2d()));
	}
	ware_besch_t const* const grain = warenbauer_t::get_info_by_name("Grain");
	ware_besch_t const* const flour = warenbauer_t::get_info_by_name("Flour");
	EXPECT_EQ(second->get_input_stock(grain), 0);
	EXPECT_EQ(second->get_input_stock(flour), -1);
	EXPECT_EQ(second->get_output_stock(grain), -1);
	EXPECT_GE(second->get_output_stock(flour), 0);

	// Two tiles of one factory count once.
	vector_tpl<fabrik_t*> const& found = fabrik_t::find_factories_in_area(w.welt(), koord(12, 10), koord(13, 13));
	EXPECT_EQ(std::vector<fabrik_t*>(found.begin(), found.end()), (std::vector<fabrik_t*>{ mill, near }));
}


namespace {

// A bare world (no houses, so a city's people are its citizens) and a shop
// wanting 160 passengers and 40 bags of mail a month.
struct demand_world_t
{
	building_set_t set;
	tiny_world_t world{ 32, 32 };
	fabrik_t* shop = nullptr;

	demand_world_t()
	{
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = 4;
		pak_factory_t f;
		f.produktivitaet = 10;
		f.pax_demand = 20;
		f.mail_demand = 5;
		EXPECT_TRUE(set.read({ test_good_node("Bread"),
		                       factory_node(f, building_node(b, "Shop", simple_tiles(1)), nullptr, { supplier_node("Bread", 10, 1, 256) }, {}) }));
		settings_t& s = world->get_settings();
		s.locality_factor_per_year[0].factor = 10000;
		world->set_locality_factor_of(world->get_last_year());
		shop = new fabrik_t(world.get(), koord3d(5, 5, 0), nullptr, set.factory("Shop"), 0);
		// Demand 2 a unit of production: 160 a month at the standard month
		// length, scaled to this one's.
		sint32 const shift = (sint32)world->get_ticks_per_world_month_shift();
		shop->set_base_production(shift >= 18 ? 80 >> (shift - 18) : 80 << (18 - shift));
	}
	~demand_world_t() { delete shop; }

	stadt_t* city(koord at, sint32 people)
	{
		stadt_t* const c = new stadt_t(nullptr, at, 0);
		c->change_size(people);
		world->insert_city(c);
		EXPECT_EQ(c->get_einwohner(), people);
		return c;
	}

	static sint32 pax_of(stadt_t* c, fabrik_t* f)
	{
		stadt_t::factory_entry_t const* const e = c->access_target_factories_for_pax().entry_of(f);
		return e ? e->monthly_demand : -1;
	}
	static sint32 mail_of(stadt_t* c, fabrik_t* f)
	{
		stadt_t::factory_entry_t const* const e = c->access_target_factories_for_mail().entry_of(f);
		return e ? e->monthly_demand : -1;
	}
};

} // namespace


TEST(fabrik_links, demand_is_shared_among_the_cities_by_weight)
{
	struct case_t {
		bool enforce;
		sint32 people_a, people_b;
		sint32 pax_a, pax_b, mail_a, mail_b;
	} const cases[] = {
		{ false, 1000, 3000, 2560, 2560, 640, 640 },  // every city wants it all
		{ true, 1000, 3000, 640, 1920, 160, 480 },    // 1 : 3 by the people at equal distance
		{ true, 0, 3000, 0, 2560, 0, 640 },           // nobody comes from an empty city
		{ true, 0, 0, 0, 0, 0, 0 },                   // all empty: nobody, and no division by zero
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(testing::Message() << c.enforce << " " << c.people_a << "/" << c.people_b);
		demand_world_t w;
		ASSERT_EQ(w.shop->get_scaled_pax_demand(), 160u);
		ASSERT_EQ(w.shop->get_scaled_mail_demand(), 40u);
		w.world->get_settings().factory_enforce_demand = c.enforce;
		stadt_t* const a = w.city(koord(15, 5), c.people_a);  // both 10 squares away
		stadt_t* const b = w.city(koord(5, 15), c.people_b);
		w.shop->add_target_city(a);
		w.shop->add_target_city(b);
		w.shop->add_target_city(a);
		EXPECT_EQ(w.shop->get_target_cities().get_count(), 2u);
		EXPECT_EQ(w.pax_of(a, w.shop), c.pax_a);
		EXPECT_EQ(w.pax_of(b, w.shop), c.pax_b);
		EXPECT_EQ(w.mail_of(a, w.shop), c.mail_a);
		EXPECT_EQ(w.mail_of(b, w.shop), c.mail_b);
	}
}


TEST(fabrik_links, removing_and_detaching_cities)
{
	demand_world_t w;
	stadt_t* const a = w.city(koord(15, 5), 1000);
	stadt_t* const b = w.city(koord(5, 15), 3000);
	stadt_t* const other = w.city(koord(25, 25), 500);
	w.shop->add_target_city(a);
	w.shop->add_target_city(b);

	w.shop->remove_target_city(other);  // not a target: nothing changes
	EXPECT_EQ(w.pax_of(a, w.shop), 640);
	EXPECT_EQ(w.pax_of(other, w.shop), -1);

	w.shop->remove_target_city(b);  // the one left takes the whole demand
	EXPECT_EQ(w.pax_of(b, w.shop), -1);
	EXPECT_EQ(w.mail_of(b, w.shop), -1);
	EXPECT_EQ(w.pax_of(a, w.shop), 2560);
	EXPECT_EQ(a->get_target_factories_for_pax().demand_sum, 2560);

	w.shop->detach_target_cities();
	EXPECT_TRUE(w.shop->get_target_cities().empty());
	EXPECT_EQ(w.pax_of(a, w.shop), -1);
	EXPECT_EQ(a->get_target_factories_for_pax().demand_sum, 0);
}


TEST(fabrik_links, cities_link_the_factories_within_the_worker_radius)
{
	demand_world_t w;
	settings_t& s = w.world->get_settings();
	s.set_factory_worker_maximum_towns(1);
	w.world->insert_factory(w.shop);
	stadt_t* const near = w.city(koord(8, 5), 100);
	stadt_t* const second = w.city(koord(5, 9), 100);
	near->verbinde_fabriken();
	second->verbinde_fabriken();  // the shop takes one city only
	EXPECT_EQ(std::vector<stadt_t*>(w.shop->get_target_cities().begin(), w.shop->get_target_cities().end()),
	          std::vector<stadt_t*>{ near });
	EXPECT_EQ(w.pax_of(near, w.shop), 2560);
	EXPECT_EQ(w.pax_of(second, w.shop), -1);

	// The world's removal of a city takes it off its factories.
	EXPECT_TRUE(w.world->rem_stadt(near));
	EXPECT_TRUE(w.shop->get_target_cities().empty());
	w.world->erase_factory(w.shop);  // deletes it
	w.shop = nullptr;
}


// A world torn down lets its linked cities and factories go together: the
// links are dropped at once, and nothing is left in the world's lists.
TEST(fabrik_links, a_world_torn_down_drops_the_links_of_its_cities_and_factories)
{
	demand_world_t w;
	w.world->insert_factory(w.shop);
	stadt_t* const a = w.city(koord(15, 5), 1000);
	stadt_t* const b = w.city(koord(5, 15), 3000);
	w.shop->add_target_city(a);
	w.shop->add_target_city(b);
	ASSERT_EQ(a->get_target_cities().get_count(), 2u);
	w.shop = nullptr;  // the world owns it now
	w.world->destroy();
	EXPECT_TRUE(w.world->get_staedte().empty());
	EXPECT_TRUE(w.world->get_fab_list().empty());
}


TEST(fabrik_links, loading_cross_connected_links_every_maker_of_a_consumed_good)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(12, 10));
	fabrik_t* const west = w.place("Farm", koord(6, 10), -1, 0, false);
	fabrik_t* const east = w.place("Farm", koord(18, 10), -1, 0, false);
	w.place("Coal Mine", koord(12, 4));
	w.welt()->get_settings().crossconnect_factories = true;
	mill->laden_abschliessen();
	// Equally far: in the world's list order, the newest factory first.
	EXPECT_EQ(positions(mill->get_suppliers()), (std::vector<koord>{ east->get_pos().get_2d(), west->get_pos().get_2d() }));
	EXPECT_EQ(positions(west->get_lieferziele()), std::vector<koord>{ mill->get_pos().get_2d() });
	EXPECT_EQ(positions(east->get_lieferziele()), std::vector<koord>{ mill->get_pos().get_2d() });
}


// An old or damaged record may name any square of a consumer, or two of
// them: once they are turned into the consumer's own, it is listed once.
TEST(fabrik_links, loading_lists_a_consumer_named_by_its_squares_once)
{
	koord const second(1, 0);  // the mill's other square
	std::vector<std::vector<koord>> const cases = { { second }, { second, koord(0, 0) }, { koord(0, 0), second } };
	for (std::vector<koord> const& named : cases) {
		factory_world_t w;
		fabrik_t* const mill = w.place("Flour Mill", koord(12, 10));
		fabrik_t* const farm = w.place("Farm", koord(6, 10), -1, 0, false);
		koord const m = mill->get_pos().get_2d();
		for (koord const d : named) {
			farm->add_lieferziel(m + d);
		}
		farm->laden_abschliessen();
		EXPECT_EQ(positions(farm->get_lieferziele()), std::vector<koord>{ m });
		EXPECT_EQ(positions(mill->get_suppliers()), std::vector<koord>{ farm->get_pos().get_2d() });
		farm->remove_lieferziel(m);
		EXPECT_TRUE(farm->get_lieferziele().empty()) << "no stale entry left behind";
	}
}



// Tools may ask for any production: the demand a city is given stays what
// its 32 bits hold, whole or shared, and never wraps below nothing.
TEST(fabrik_links, a_huge_demand_reaches_the_cities_in_range)
{
	for (bool const enforce : { false, true }) {
		SCOPED_TRACE(enforce);
		demand_world_t w;
		w.world->get_settings().factory_enforce_demand = enforce;
		stadt_t* const a = w.city(koord(15, 5), 1000);
		stadt_t* const b = w.city(koord(5, 15), 3000);
		w.shop->add_target_city(a);
		w.shop->add_target_city(b);
		w.shop->set_base_production(100000000);
		ASSERT_GT((sint64)w.shop->get_scaled_pax_demand() * 16, (sint64)INT32_MAX);
		sint32 const pa = w.pax_of(a, w.shop);
		sint32 const pb = w.pax_of(b, w.shop);
		EXPECT_GT(pa, 0);
		EXPECT_GT(pb, enforce ? pa : 0);
		if (enforce) {
			EXPECT_NEAR((double)pa + pb, (double)INT32_MAX, 2.0);
		}
		else {
			EXPECT_EQ(pa, INT32_MAX);
			EXPECT_EQ(pb, INT32_MAX);
		}
		EXPECT_GT(w.mail_of(a, w.shop), 0);
		w.shop->detach_target_cities();
	}
}
