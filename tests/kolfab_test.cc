// Factories on the demo object data: the production step, fields, power,
// rotation, removal and the savegame record.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>
#include <string>

#include "besch/pak_building_fixture.h"
#include "demoset/loaded_set.h"
#include "loadsave_test_util.h"
#include "tiny_world.h"
#include "factory_world_fixture.h"
#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/warenbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/fabrik_produkt_besch.h"
#include "besch/haus_besch.h"
#include "besch/reader/obj_reader.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "besch/weg_besch.h"
#include "dataobj/hang.h"
#include "dings/leitung.h"
#include "dataobj/loadsave.h"
#include "dings/field.h"
#include "dings/pillar.h"
#include "dataobj/umgebung.h"
#include "bauer/brueckenbauer.h"
#include "kolwerkz.h"
#include "dings/senke.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "pakwriter/pak_pictures.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolworld.h"
#include "player/spieler.h"

using loadsave_test::all_modes;
using loadsave_test::decompressed;
using loadsave_test::read_file;
using loadsave_test::temp_path;
using loadsave_test::write_file;

namespace {

// A stock emptied and given room, so production shows unscaled.
void empty_output(fabrik_t* fab)
{
	ware_production_t& w = fab->access_ausgang()[0];
	w.amount = 0;
	w.max_amount = 1 << 30;
}

} // namespace


TEST(fabrik_step, production_turns_time_into_fixed_point_units)
{
	factory_world_t w;
	struct case_t {
		sint32 base;
		std::vector<uint32> steps;
		sint32 produced;
		uint32 remainder;
	};
	case_t const cases[] = {
		{ 1024, { 256 }, 1024, 0 },           // one unit in 256 ms
		{ 1, { 100, 100 }, 0, 800 },          // nothing yet: 400, then 800
		{ 1, { 100, 100, 100 }, 1, 176 },     // 1200: one, 176 carried
		{ 30, { 0 }, 0, 0 },                  // a step of no time does nothing
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.base);
		fabrik_t* const mine = w.place("Coal Mine", koord(4, 4), 30);
		mine->set_base_production(c.base);
		empty_output(mine);
		for (uint32 const t : c.steps) {
			mine->step(t);
		}
		EXPECT_EQ(mine->get_ausgang()[0].amount, c.produced);
		EXPECT_EQ(mine->get_production_remainder(), c.remainder);
		hausbauer_t::remove_building(w.welt(), nullptr, w.welt()->lookup_kartenboden(mine->get_pos().get_2d())->find<gebaeude_t>());
	}
}


TEST(fabrik_step, a_zero_step_leaves_even_the_weighted_sums)
{
	factory_world_t w;
	fabrik_t* const mine = w.place("Coal Mine", koord(4, 4), 30);
	mine->step(0);
	EXPECT_EQ(mine->get_stat(0, FAB_STAT_PRODUCTION), 0);
	mine->step(10);
	EXPECT_EQ(mine->get_stat(0, FAB_STAT_PRODUCTION), mine->get_current_production());
	// Units per world month: base x 256 / 256 in a standard month of 2^18 ms.
	for (auto const& c : { std::pair<uint32, sint32>{ 18, 30 }, { 20, 120 }, { 16, 7 } }) {
		w.welt()->set_ticks_per_world_month_shift(c.first);
		EXPECT_EQ(mine->get_current_production(), c.second) << c.first;
	}
}


TEST(fabrik_step, consumers_and_processors_use_their_inputs)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(4, 4), 25);
	// No grain: nothing is made or used.
	mill->access_ausgang()[0].amount = 0;
	mill->step(1000);
	EXPECT_EQ(mill->get_ausgang()[0].amount, 0);
	EXPECT_FALSE(mill->is_currently_producing());

	// Grain: flour at the product's factor of 200/256, grain at the
	// consumption of 256/256 of the production.
	ware_production_t& grain = mill->access_eingang()[0];
	grain.amount = 100 << 10;
	uint32 const carried = mill->get_production_remainder();
	mill->step(1000);
	sint32 const prod = (sint32)((((25 * 256) >> 6) * 1000 + carried) >> 10);
	EXPECT_EQ(mill->get_ausgang()[0].amount, (prod * 200) >> 8);
	EXPECT_EQ(grain.amount, (100 << 10) - prod);
	EXPECT_TRUE(mill->is_currently_producing());
	EXPECT_EQ(mill->get_power_demand(), mill->get_scaled_electric_amount()) << "a producing factory asks for power";

	// A shop whose stock is exactly one step's need plus one runs dry.
	fabrik_t* const shop = w.place("Grocery", koord(12, 4), 10);
	ware_production_t& flour = shop->access_eingang()[0];
	uint32 const need = (uint32)((((10 * 256) >> 6) * 1000) >> 10);
	flour.amount = (sint32)need + 1;
	shop->step(1000);
	EXPECT_EQ(flour.amount, 0);
	EXPECT_EQ(flour.get_stat(0, FAB_GOODS_STAT_CONVERSION), (sint64)need + 1);
	EXPECT_TRUE(shop->is_end_consumer());
	EXPECT_FALSE(w.place("Coal Power Plant", koord(20, 4), 40)->is_end_consumer());
}


TEST(fabrik_step, a_full_output_makes_nothing_more)
{
	factory_world_t w;
	fabrik_t* const mine = w.place("Coal Mine", koord(4, 4), 30);
	ware_production_t& coal = mine->access_ausgang()[0];
	for (sint32 const extra : { 0, 5000 }) {
		coal.amount = coal.max_amount + extra;
		mine->step(100);
		EXPECT_EQ(coal.amount, coal.max_amount + extra);
		EXPECT_FALSE(mine->is_currently_producing());
	}
	// Nearly full: production falls with the room left.
	coal.amount = coal.max_amount - 100 * 1024;
	sint32 const before = coal.amount;
	mine->step(10000);
	sint32 const unscaled = (sint32)((((30 * 256) >> 6) * 10000 + 0) >> 10);
	EXPECT_GT(coal.amount, before);
	EXPECT_LT(coal.amount - before, unscaled);
}


// A production far beyond what object data give, as a tool's parameter
// from another machine may ask: the chain below it is planned, and the
// stores keep within what their 32 bits hold.
TEST(fabrik_step, a_huge_production_keeps_the_stores_in_bounds)
{
	factory_world_t w(64, 64);
	fabrikbauer_t::neue_karte(w.welt());
	wkz_build_industries_land_t tool;
	tool.set_default_param("002147483647,Flour Mill");
	ASSERT_EQ(tool.work(w.welt(), w.world->player(0), w.welt()->lookup_kartenboden(koord(30, 30))->get_pos()), nullptr);
	fabrik_t* const mill = fabrik_t::get_fab(w.welt(), koord(30, 30));
	ASSERT_TRUE(mill);
	ware_production_t& grain = mill->access_eingang()[0];
	ware_production_t& flour = mill->access_ausgang()[0];
	EXPECT_EQ(grain.max_amount, INT32_MAX);
	EXPECT_EQ(flour.max_amount, INT32_MAX);
	flour.amount = 0;
	grain.amount = 15000 << 10;
	mill->step(1000);
	EXPECT_GT(flour.amount, 0);
	EXPECT_LT(grain.amount, 15000 << 10);
}


TEST(fabrik_step, power_plants_and_the_electric_boost)
{
	factory_world_t w;
	// The plant's own amount: 400 per 40 productivity, 12 fractional bits.
	fabrik_t* const plant = w.place("Coal Power Plant", koord(4, 4), 40);
	EXPECT_EQ(plant->get_scaled_electric_amount(), 400u << 12);
	ware_production_t& coal = plant->access_eingang()[0];
	coal.amount = 50 << 10;
	plant->step(200);
	EXPECT_EQ(plant->get_power(), 400u << 12) << "full power while it burns";
	EXPECT_EQ(plant->get_power(), 0u) << "the net took it";

	// Running dry: the part of full power the last stock covers.
	uint32 const need = (uint32)((((40 * 256) >> 6) * 200) >> 10);
	coal.amount = (sint32)need;
	plant->step(200);
	EXPECT_EQ(plant->get_power(), (uint32)((sint64)(400 << 12) * need / (need + 1)));

	// Derived from production: base << 10, for a plant two bits more.
	fabrik_t* const mill = w.place("Flour Mill", koord(12, 4), 100);
	EXPECT_EQ(mill->get_scaled_electric_amount(), 102400u);

	// A consumer given all it asked for gets the full boost of 256.
	mill->access_eingang()[0].amount = 100 << 10;
	mill->add_power(mill->get_scaled_electric_amount());
	mill->step(100);
	EXPECT_EQ(mill->get_prodfactor_electric(), 256);
	EXPECT_EQ(mill->get_prodfactor(), 512);
	EXPECT_EQ(mill->get_current_production(), (100 * 512) >> (26 - w.welt()->get_ticks_per_world_month_shift()));
	EXPECT_EQ(mill->get_stat_converted(0, FAB_STAT_ELECTRIC_BOOST), 100);
	mill->step(100);
	EXPECT_EQ(mill->get_prodfactor_electric(), 0) << "power received counts for one step";
}


TEST(fabrik_build, fields_raise_production_and_force_keeps_the_start)
{
	factory_world_t w;
	// The farm's fields: at least 2, up to 2 + 0..1 at first, 5 each.
	fabrik_t* const farm = w.place("Farm", koord(4, 4), 100);
	uint32 const n = farm->get_field_count();
	EXPECT_GE(n, 2u);
	EXPECT_LE(n, 3u);
	EXPECT_EQ(farm->get_base_production(), 100 + 5 * (sint32)n);
	for (fabrik_t::field_data_t const& f : farm->get_fields()) {
		grund_t const* const gr = w.welt()->lookup_kartenboden(f.location);
		ASSERT_TRUE(gr);
		EXPECT_EQ(gr->get_typ(), grund_t::fundament);
		field_t const* const field = gr->find<field_t>();
		ASSERT_TRUE(field);
		EXPECT_EQ(field->get_factory(), farm);
	}
	// Each field adds its storage to the stores.
	EXPECT_EQ(farm->get_ausgang()[0].max_amount, (150 << 10) + (sint32)(20 * n << 10));

	// Forced: what the fields gained, but no less than the start.
	fabrik_t* const forced = w.place("Farm", koord(20, 4), 100, 0, true, true);
	EXPECT_EQ(forced->get_base_production(), 100);
	fabrik_t* const small = w.place("Farm", koord(12, 14), 2, 0, true, true);
	EXPECT_EQ(small->get_base_production(), 5 * (sint32)small->get_field_count());

	// A probability of 0 never plants.
	EXPECT_FALSE(farm->add_random_field(0));
	EXPECT_TRUE(farm->add_random_field(10000));
	EXPECT_EQ(farm->get_field_count(), n + 1);
	EXPECT_EQ(farm->get_base_production(), 100 + 5 * (sint32)(n + 1));
}


// A farm's fields go with the map after the cities: the fields leave the
// farm's production alone then, whose demand would reach the cities gone.
TEST(fabrik_build, a_farm_serving_a_city_goes_with_its_world)
{
	factory_world_t w;
	stadt_t* const city = new stadt_t(w.world->player(1), koord(12, 12), 0);
	w.welt()->insert_city(city);
	fabrik_t* const farm = w.place("Farm", city->get_pos() + koord(4, 0), 100);
	city->verbinde_fabriken();
	ASSERT_TRUE(farm->get_target_cities().is_contained(city));
	ASSERT_GE(farm->get_field_count(), 2u);
	sint32 const production = farm->get_base_production();
	koord const at = farm->get_pos().get_2d();

	// Loading another game tears this one down; so does leaving it.
	std::string const path = loadsave_test::temp_path("farm_and_city.sve");
	ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	fabrik_t const* const loaded = fabrik_t::get_fab(w.welt(), at);
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(loaded->get_base_production(), production);
	EXPECT_EQ(loaded->get_target_cities().get_count(), 1u);
	std::remove(path.c_str());
}


// A bridge may span a factory: the pillars standing on its squares and
// fields are written with their grounds and stand there again after a load,
// under the bridge that stays.
TEST(fabrik_build, pillars_on_its_squares_come_back_with_the_factory)
{
	factory_world_t w;
	fabrik_t* const farm = w.place("Farm", koord(8, 8), 100);
	ASSERT_FALSE(farm->get_fields().empty());
	bruecke_besch_t const* const besch = brueckenbauer_t::get_besch("RoadBridge");
	ASSERT_TRUE(besch && besch->get_pillar());
	koord const squares[] = { farm->get_pos().get_2d(), farm->get_pos().get_2d() + koord(1, 1),
	                          farm->get_fields()[0].location };
	for (koord const k : squares) {
		grund_t* const gr = w.welt()->lookup_kartenboden(k);
		ASSERT_TRUE(gr->obj_add(new pillar_t(w.welt(), gr->get_pos(), w.world->player(0), besch,
		                                     bruecke_besch_t::NS_Pillar, 16)));
	}
	std::string const path = temp_path("pillars_on_a_farm.sve");
	ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const saved = decompressed(path, loadsave_t::binary);
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	for (koord const k : squares) {
		grund_t const* const gr = w.welt()->lookup_kartenboden(k);
		ASSERT_NE(gr, nullptr) << k.get_str();
		EXPECT_NE(gr->find<pillar_t>(), nullptr) << k.get_str();
		EXPECT_NE(gr->find<gebaeude_t>() ? (void const*)gr->find<gebaeude_t>() : (void const*)gr->find<field_t>(), nullptr)
			<< k.get_str();
	}
	ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_TRUE(decompressed(path, loadsave_t::binary) == saved) << "the first save after the load is the file loaded";
	std::remove(path.c_str());
}


// A field growing under a bridge that stays (an ownerless one: the square
// is free to take) keeps the pillars the span stands on.
TEST(fabrik_build, a_growing_field_keeps_the_pillars_of_a_bridge_above)
{
	factory_world_t w;
	fabrik_t* const farm = w.place("Farm", koord(8, 8), 100);
	bruecke_besch_t const* const besch = brueckenbauer_t::get_besch("RoadBridge");
	ASSERT_TRUE(besch && besch->get_pillar());
	for (sint16 y = 0; y < 24; y++) {
		for (sint16 x = 0; x < 24; x++) {
			grund_t* const gr = w.welt()->lookup_kartenboden(koord(x, y));
			if (gr && gr->get_typ() == grund_t::boden && !gr->find<gebaeude_t>()) {
				pillar_t* const p = new pillar_t(w.welt(), gr->get_pos(), nullptr, besch, bruecke_besch_t::NS_Pillar, 0);
				ASSERT_TRUE(gr->obj_add(p));
			}
		}
	}
	uint32 const before = farm->get_field_count();
	ASSERT_TRUE(farm->add_random_field(10000));
	ASSERT_EQ(farm->get_field_count(), before + 1);
	grund_t const* const gr = w.welt()->lookup_kartenboden(farm->get_fields().back().location);
	EXPECT_NE(gr->find<field_t>(), nullptr);
	pillar_t const* const p = gr->find<pillar_t>();
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(p->get_pos(), gr->get_pos());
}


// On a slope the building's foundation is a level higher: the pillars under
// the span are one fewer, standing where the bridge builder would put them,
// a save and load gives the same stack, and taking the building away the
// whole stack again.
TEST(fabrik_build, pillars_on_a_raised_foundation_keep_their_height_in_the_world_and_come_back_whole)
{
	factory_world_t w;
	koord const at(8, 8);
	grund_t* const slope = w.welt()->lookup_kartenboden(at);
	slope->set_grund_hang(3);
	sint8 const z = slope->get_hoehe();
	bruecke_besch_t const* const besch = brueckenbauer_t::get_besch("RoadBridge");
	ASSERT_TRUE(besch && besch->get_pillar());
	sint8 const th = umgebung_t::tile_height;
	for (sint8 j = 0; j < 3; j++) {
		ASSERT_TRUE(slope->obj_add(new pillar_t(w.welt(), slope->get_pos(), w.world->player(0), besch,
		                                        bruecke_besch_t::NS_Pillar, (sint8)(th * j))));
	}
	w.place("Farm", at, 100, 0, false);
	grund_t const* const base = w.welt()->lookup_kartenboden(at);
	ASSERT_EQ(base->get_hoehe(), z + 1);
	ASSERT_NE(base->find<gebaeude_t>(), nullptr);
	auto stack = [](grund_t const* gr) {
		std::vector<std::pair<koord3d, sint8>> s;
		for (uint8 i = 0; i < gr->get_top(); i++) {
			if (gr->obj_bei(i)->get_typ() == ding_t::pillar) {
				s.emplace_back(gr->obj_bei(i)->get_pos(), gr->obj_bei(i)->get_yoff());
			}
		}
		return s;
	};
	std::vector<std::pair<koord3d, sint8>> const expected = { { base->get_pos(), 0 }, { base->get_pos(), (sint8)-th } };
	EXPECT_EQ(stack(base), expected);
	std::string const path = temp_path("pillars_on_a_foundation.sve");
	ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	EXPECT_EQ(stack(w.welt()->lookup_kartenboden(at)), expected);
	std::remove(path.c_str());

	// Taken away, the building leaves the slope and the whole stack again.
	grund_t* const built = w.welt()->lookup_kartenboden(at);
	hausbauer_t::remove_building(w.welt(), nullptr, built->find<gebaeude_t>());
	grund_t const* const land = w.welt()->lookup_kartenboden(at);
	ASSERT_EQ(land->get_hoehe(), z);
	koord3d const low = land->get_pos();
	std::vector<std::pair<koord3d, sint8>> const whole = { { low, 0 }, { low, (sint8)-th }, { low, (sint8)(-2 * th) } };
	EXPECT_EQ(stack(land), whole);
}


TEST(fabrik_build, removal_leaves_plain_land)
{
	factory_world_t w;
	fabrik_t* const farm = w.place("Farm", koord(8, 8), 100);
	vector_tpl<koord> squares;
	farm->get_tile_list(squares);
	EXPECT_EQ(squares.get_count(), 4u);
	for (fabrik_t::field_data_t const& f : farm->get_fields()) {
		squares.append(f.location);
	}
	gebaeude_t* const gb = w.welt()->lookup_kartenboden(farm->get_pos().get_2d())->find<gebaeude_t>();
	hausbauer_t::remove_building(w.welt(), nullptr, gb);
	EXPECT_TRUE(w.welt()->get_fab_list().empty());
	for (koord const& k : squares) {
		grund_t const* const gr = w.welt()->lookup_kartenboden(k);
		ASSERT_TRUE(gr) << k.get_str();
		EXPECT_EQ(gr->get_typ(), grund_t::boden) << k.get_str();
		EXPECT_EQ(gr->get_grund_hang(), 0) << k.get_str();
		EXPECT_EQ(gr->get_top(), 0) << k.get_str();
	}
}


// A loaded factory builds its buildings anew, which charges their
// maintenance once: the owner pays what it paid before the save, and the
// removal takes it all back.
TEST(fabrik_build, a_loaded_factory_costs_the_maintenance_it_cost_before)
{
	factory_world_t w;
	spieler_t* const owner = w.welt()->get_spieler(1);
	sint64 const bare = owner->get_maintenance();
	w.place("Farm", koord(8, 8), 100);
	sint64 const built = owner->get_maintenance();
	ASSERT_GT(built, bare);
	std::string const path = w.save(loadsave_t::binary, "fab_maintenance.sve");
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	std::remove(path.c_str());
	spieler_t* const loaded = w.welt()->get_spieler(1);
	EXPECT_EQ(loaded->get_maintenance(), built);
	ASSERT_EQ(w.welt()->get_fab_list().get_count(), 1u);
	fabrik_t* const farm = w.welt()->get_fab_list().front();
	gebaeude_t* const gb = w.welt()->lookup_kartenboden(farm->get_pos().get_2d())->find<gebaeude_t>();
	hausbauer_t::remove_building(w.welt(), nullptr, gb);
	EXPECT_EQ(loaded->get_maintenance(), bare);
}


namespace {

// The names of the demo set's factories that stand on land.
std::vector<std::string> land_factory_kinds()
{
	std::vector<std::string> kinds;
	factory_world_t probe;
	for (auto const& entry : fabrikbauer_t::get_fabesch()) {
		if (entry.value->get_platzierung() != fabrik_besch_t::Wasser) {
			kinds.push_back(entry.value->get_name());
		}
	}
	return kinds;
}

} // namespace


// After any number of quarter turns every factory of the demo set goes
// whole, removed from any of its tiles, and no tile keeps the factory: one
// of one layout that cannot turn lies across its layout at odd turns.
TEST(fabrik_build, a_factory_goes_whole_from_any_tile_after_quarter_turns)
{
	std::vector<std::string> const kinds = land_factory_kinds();
	ASSERT_FALSE(kinds.empty());
	for (std::string const& kind : kinds) {
		for (int turns = 1; turns <= 3; turns++) {
			factory_world_t w;
			fabrik_t* const fab = w.place(kind.c_str(), koord(10, 8), -1, 0, false);
			for (int t = 0; t < turns; t++) {
				w.welt()->rotate90();
			}
			std::vector<gebaeude_t*> tiles;
			for (sint16 y = 0; y < w.welt()->get_size().y; y++) {
				for (sint16 x = 0; x < w.welt()->get_size().x; x++) {
					gebaeude_t* const gb = w.welt()->lookup_kartenboden(koord(x, y))->find<gebaeude_t>();
					if (gb && gb->get_fabrik() == fab) {
						tiles.push_back(gb);
					}
				}
			}
			ASSERT_FALSE(tiles.empty()) << kind;
			std::vector<koord> squares;
			for (gebaeude_t const* gb : tiles) {
				squares.push_back(gb->get_pos().get_2d());
			}
			SCOPED_TRACE(kind + " turned " + std::to_string(turns) + " times");
			hausbauer_t::remove_building(w.welt(), nullptr, tiles[(size_t)turns % tiles.size()]);
			EXPECT_TRUE(w.welt()->get_fab_list().empty());
			for (koord const& k : squares) {
				EXPECT_EQ(w.welt()->lookup_kartenboden(k)->find<gebaeude_t>(), nullptr) << k.get_str();
			}
		}
	}
}


// The list of a factory's squares (what a freight computer player plans
// its stops around) holds every square of the building, whichever corner
// its first tile turned to, also in a turned world loaded again; and the
// map of squares near factories marks them all.
TEST(fabrik_build, the_tile_list_holds_every_square_after_turns_and_a_reload)
{
	std::vector<std::string> const kinds = land_factory_kinds();
	ASSERT_FALSE(kinds.empty());
	auto check = [](karte_t* welt, fabrik_t const* fab) {
		std::vector<std::string> on_map, unmarked;
		// No margin around it: the marks are its squares alone.
		welt->get_settings().min_factory_spacing = 0;
		fabrikbauer_t::neue_karte(welt);
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			for (sint16 y = 0; y < welt->get_size().y; y++) {
				if (fabrik_t::get_fab(welt, koord(x, y)) == fab) {
					on_map.push_back(koord(x, y).get_str());
					if (!fabrikbauer_t::is_factory_at(x, y)) {
						unmarked.push_back(koord(x, y).get_str());
					}
				}
			}
		}
		// The map of squares near factories, which new ones keep off, too.
		EXPECT_EQ(unmarked, std::vector<std::string>());
		vector_tpl<koord> tiles;
		fab->get_tile_list(tiles);
		std::vector<std::string> listed;
		for (koord const& k : tiles) {
			listed.push_back(k.get_str());
		}
		EXPECT_EQ(listed, on_map);
	};
	for (std::string const& kind : kinds) {
		for (int turns = 0; turns <= 3; turns++) {
			SCOPED_TRACE(kind + " turned " + std::to_string(turns) + " times");
			factory_world_t w;
			fabrik_t* const fab = w.place(kind.c_str(), koord(10, 8), -1, 0, false);
			for (int t = 0; t < turns; t++) {
				w.welt()->rotate90();
			}
			check(w.welt(), fab);
			std::string const path = loadsave_test::temp_path("tiles.sve");
			ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
			ASSERT_TRUE(w.welt()->laden(path.c_str()));
			std::remove(path.c_str());
			ASSERT_EQ(w.welt()->get_fab_list().get_count(), 1u);
			check(w.welt(), w.welt()->get_fab_list().front());
		}
	}
}


// A factory's buildings are not saved with the squares: loading builds
// them again from the factory's own record. After any number of quarter
// turns, a save and a load leave every factory on the squares it stood on,
// and the first save after the load is the file loaded.
TEST(fabrik_build, a_factory_stands_where_it_stood_after_turns_and_a_reload)
{
	std::vector<std::string> const kinds = land_factory_kinds();
	ASSERT_FALSE(kinds.empty());
	auto squares_of = [](karte_t* welt) {
		std::vector<std::string> out;
		for (sint16 y = 0; y < welt->get_size().y; y++) {
			for (sint16 x = 0; x < welt->get_size().x; x++) {
				gebaeude_t const* const gb = welt->lookup_kartenboden(koord(x, y))->find<gebaeude_t>();
				if (gb && gb->get_fabrik()) {
					out.push_back(koord(x, y).get_str());
				}
			}
		}
		return out;
	};
	for (std::string const& kind : kinds) {
		for (int turns = 0; turns <= 3; turns++) {
			SCOPED_TRACE(kind + " turned " + std::to_string(turns) + " times");
			factory_world_t w;
			w.place(kind.c_str(), koord(10, 8), -1, 0, false);
			for (int t = 0; t < turns; t++) {
				w.welt()->rotate90();
			}
			std::vector<std::string> const before = squares_of(w.welt());
			uint8 const rotation = w.welt()->get_settings().get_rotation();
			std::string const path = loadsave_test::temp_path("turned.sve");
			ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
			std::string const first = loadsave_test::read_file(path);
			ASSERT_TRUE(w.welt()->laden(path.c_str()));
			ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
			EXPECT_TRUE(first == loadsave_test::read_file(path)) << "the reloaded world differs";
			std::remove(path.c_str());
			// The save may have turned the map on to a rotation it can load in.
			for (int t = 0; t < 4 && w.welt()->get_settings().get_rotation() != rotation; t++) {
				w.welt()->rotate90();
			}
			EXPECT_EQ(squares_of(w.welt()), before);
		}
	}
}


// A factory's delivery targets name the squares of the factories they
// serve: after quarter turns, the first save after a load is the file
// loaded, whatever the target's size, layouts and rotation.
TEST(fabrik_build, delivery_targets_save_alike_after_turns_and_a_reload)
{
	std::vector<std::string> const kinds = land_factory_kinds();
	for (std::string const& kind : kinds) {
		for (int turns = 1; turns <= 3; turns++) {
			SCOPED_TRACE(kind + " turned " + std::to_string(turns) + " times");
			factory_world_t w;
			fabrik_t* const target = w.place(kind.c_str(), koord(10, 8), -1, 0, false);
			fabrik_t* const source = w.place(kinds.front().c_str(), koord(22, 16), -1, 0, false);
			source->add_lieferziel(target->get_pos().get_2d());
			target->add_supplier(source->get_pos().get_2d());
			for (int t = 0; t < turns; t++) {
				w.welt()->rotate90();
			}
			koord3d const seen = target->get_pos();
			uint8 const rotation = w.welt()->get_settings().get_rotation();
			std::string const path = loadsave_test::temp_path("targets.sve");
			ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
			std::string const first = loadsave_test::read_file(path);
			ASSERT_TRUE(w.welt()->laden(path.c_str()));
			ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
			EXPECT_TRUE(first == loadsave_test::read_file(path)) << "the reloaded world differs";
			std::remove(path.c_str());
			// A script sees the factory where it saw it before the save.
			for (int t = 0; t < 4 && w.welt()->get_settings().get_rotation() != rotation; t++) {
				w.welt()->rotate90();
			}
			fabrik_t const* const loaded = fabrik_t::get_fab(w.welt(), seen.get_2d());
			ASSERT_NE(loaded, nullptr);
			EXPECT_EQ(loaded->get_pos(), seen);
		}
	}
}


// A world enlarged and then turned, with a factory and the stop serving it:
// the first save after a load is the file loaded.
TEST(fabrik_build, an_enlarged_and_turned_world_saves_as_it_loaded)
{
	factory_world_t w;
	fabrik_t* const mine = w.place("Coal Mine", koord(10, 8), -1, 0, false);
	halthandle_t const stop = w.truck_stop(koord(12, 8));
	stop->set_name("Pit");
	settings_t bigger = w.welt()->get_settings();
	bigger.set_groesse(40, 24);
	bigger.anzahl_staedte = 0;
	w.welt()->enlarge_map(&bigger, nullptr);
	ASSERT_EQ(w.welt()->get_size(), koord(40, 24));
	w.welt()->rotate90();
	ASSERT_EQ(fabrik_t::get_fab(w.welt(), mine->get_pos().get_2d()), mine);
	std::string const path = loadsave_test::temp_path("enlarged.sve");
	ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const first = loadsave_test::read_file(path);
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	ASSERT_TRUE(w.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_TRUE(first == loadsave_test::read_file(path)) << "the reloaded world differs";
	std::remove(path.c_str());
}


// A factory built over a slope stands on two heights; removed from its
// lower tile, its upper one goes too.
TEST(fabrik_build, a_factory_over_a_slope_goes_whole)
{
	factory_world_t w;
	for (koord const k : { koord(12, 8), koord(12, 9) }) {
		ASSERT_GT(w.welt()->raise_grid_point(k), 0);
	}
	fabrik_t* const plant = w.place("Oil Power Plant", koord(10, 8), -1, 0, false);
	ASSERT_EQ(plant->get_besch()->get_haus()->get_groesse(0), koord(2, 1));
	grund_t* const low = w.welt()->lookup_kartenboden(koord(10, 8));
	grund_t const* const high = w.welt()->lookup_kartenboden(koord(11, 8));
	ASSERT_EQ(fabrik_t::get_fab(w.welt(), koord(11, 8)), plant);
	ASSERT_LT(low->get_hoehe(), high->get_hoehe());
	hausbauer_t::remove_building(w.welt(), nullptr, low->find<gebaeude_t>());
	EXPECT_TRUE(w.welt()->get_fab_list().empty());
	for (koord const k : { koord(10, 8), koord(11, 8) }) {
		EXPECT_EQ(w.welt()->lookup_kartenboden(k)->find<gebaeude_t>(), nullptr) << k.get_str();
	}
}


TEST(fabrik_build, smoke_rises_over_its_source_square)
{
	factory_world_t w;
	fabrik_t* const plant = w.place("Coal Power Plant", koord(4, 4), 40);
	plant->make_smoke();
	// The source (0,1) of layout 0.
	grund_t const* const gr = w.welt()->lookup_kartenboden(koord(4, 5));
	EXPECT_TRUE(gr->suche_obj(ding_t::wolke));
}


TEST(fabrik_build, site_test_keeps_off_the_edges_and_other_factories)
{
	factory_world_t w;
	karte_t* const welt = w.welt();
	EXPECT_TRUE(fabrik_t::is_valid_site(welt, koord(1, 1), koord(2, 2), false, 0xFFFF));
	EXPECT_FALSE(fabrik_t::is_valid_site(welt, koord(0, 3), koord(2, 2), false, 0xFFFF));
	EXPECT_FALSE(fabrik_t::is_valid_site(welt, koord(30, 3), koord(2, 2), false, 0xFFFF)) << "touches the last column";
	w.place("Coal Mine", koord(10, 10), 30);
	EXPECT_FALSE(fabrik_t::is_valid_site(welt, koord(14, 14), koord(2, 2), false, 0xFFFF));
	EXPECT_TRUE(fabrik_t::is_valid_site(welt, koord(17, 10), koord(2, 2), false, 0xFFFF));
	EXPECT_FALSE(fabrik_t::is_valid_site(welt, koord(3, 3), koord(2, 2), true, 0xFFFF)) << "no water here";
}


TEST(fabrik_rotate, four_turns_give_back_the_same_factories)
{
	factory_world_t w;
	fabrik_t* const refinery = w.place("Oil Refinery", koord(4, 4), 30);
	fabrik_t* const farm = w.place("Farm", koord(16, 6), 60);
	w.place("Flour Mill", koord(20, 16), 25);
	refinery->add_lieferziel(koord(20, 16));
	koord3d const pos = farm->get_pos();
	koord3d const origin = farm->get_origin();
	std::string const before = decompressed(w.save(loadsave_t::binary, "fab_turn_1.sve"), loadsave_t::binary);
	for (int turn = 0; turn < 4; turn++) {
		w.welt()->rotate90();
		for (fabrik_t* const fab : w.welt()->get_fab_list()) {
			EXPECT_EQ(fabrik_t::get_fab(w.welt(), fab->get_pos().get_2d()), fab) << turn;
			for (fabrik_t::field_data_t const& f : fab->get_fields()) {
				grund_t const* const gr = w.welt()->lookup_kartenboden(f.location);
				EXPECT_TRUE(gr && gr->find<field_t>()) << turn;
			}
		}
	}
	EXPECT_EQ(farm->get_pos(), pos);
	EXPECT_EQ(farm->get_origin(), origin);
	EXPECT_EQ(refinery->get_rotate(), 0);
	std::string const after = decompressed(w.save(loadsave_t::binary, "fab_turn_2.sve"), loadsave_t::binary);
	EXPECT_TRUE(before == after);
}


TEST(fabrik_rdwr, save_load_save_keeps_the_bytes_in_every_mode)
{
	factory_world_t w;
	for (auto const& m : all_modes) {
		SCOPED_TRACE(m.name);
		while (!w.welt()->get_fab_list().empty()) {
			fabrik_t* const fab = w.welt()->get_fab_list().front();
			hausbauer_t::remove_building(w.welt(), nullptr, w.welt()->lookup_kartenboden(fab->get_pos().get_2d())->find<gebaeude_t>());
		}
		fabrik_t* const mine = w.place("Coal Mine", koord(4, 4));
		w.place("Coal Power Plant", koord(10, 4));
		w.place("Farm", koord(16, 6));
		fabrik_t* const mill = w.place("Flour Mill", koord(22, 16));
		w.place("Oil Refinery", koord(4, 16));
		mine->add_lieferziel(koord(10, 4));
		mill->set_name("Miller's");
		for (int i = 0; i < 40; i++) {
			for (fabrik_t* const fab : w.welt()->get_fab_list()) {
				fab->step(300);
			}
		}
		ASSERT_TRUE(w.welt()->laden(w.save(m.mode, std::string("fab_") + m.name + "_1.sve").c_str()));
		ASSERT_EQ(w.welt()->get_fab_list().get_count(), 5u);
		fabrik_t* const loaded_mine = fabrik_t::get_fab(w.welt(), koord(4, 4));
		ASSERT_TRUE(loaded_mine);
		ASSERT_EQ(loaded_mine->get_lieferziele().get_count(), 1u);
		fabrik_t* const plant = fabrik_t::get_fab(w.welt(), loaded_mine->get_lieferziele()[0]);
		ASSERT_TRUE(plant);
		EXPECT_STREQ(plant->get_besch()->get_name(), "Coal Power Plant");
		EXPECT_EQ(plant->get_suppliers().get_count(), 1u) << "the link is restored both ways";
		EXPECT_STREQ(fabrik_t::get_fab(w.welt(), koord(22, 16))->get_name(), "Miller's");
		// Loading takes the players' active flags into the settings; from
		// then on every save and load keeps the bytes.
		std::string const second_path = w.save(m.mode, std::string("fab_") + m.name + "_2.sve");
		std::string const second = decompressed(second_path, m.mode);
		ASSERT_TRUE(w.welt()->laden(second_path.c_str()));
		std::string const third = decompressed(w.save(m.mode, std::string("fab_") + m.name + "_3.sve"), m.mode);
		EXPECT_TRUE(second == third);
	}
}


namespace {

// One factory record, alone in a stream of the version.
void write_records(std::string const& path, char const* version, std::vector<fabrik_t*> const& factories)
{
	loadsave_t out;
	ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", version));
	for (fabrik_t* const fab : factories) {
		fab->rdwr(&out);
	}
	EXPECT_EQ(out.close(), nullptr);
}

void remove_factory(karte_t* welt, fabrik_t* fab)
{
	if (!welt->get_fab_list().is_contained(fab)) {
		welt->insert_factory(fab);
	}
	hausbauer_t::remove_building(welt, nullptr, welt->lookup_kartenboden(fab->get_pos().get_2d())->find<gebaeude_t>());
}

} // namespace


TEST(fabrik_rdwr, old_records_at_every_version_gate)
{
	factory_world_t w;
	fabrik_t* const mill = w.place("Flour Mill", koord(4, 4), 25);
	fabrik_t* const farm = w.place("Farm", koord(16, 8), 100);
	farm->set_name("Acres");
	mill->access_eingang()[0].amount = 16000 << 10;  // above what an input may hold
	mill->access_eingang()[0].book_stat(7, FAB_GOODS_STAT_IN_TRANSIT);
	farm->access_ausgang()[0].amount = 0;
	for (int i = 0; i < 30; i++) {
		mill->step(500);
		farm->step(500);
	}
	sint32 const farm_base = farm->get_base_production();
	uint32 const farm_fields = farm->get_field_count();
	sint64 const production = farm->get_stat(0, FAB_STAT_PRODUCTION);
	sint32 const timer = farm->get_arrival_timer();
	ASSERT_GT(timer, 0);
	uint8 const activity = farm->get_activity_counter();
	sint64 const converted = farm->get_ausgang()[0].get_stat(0, FAB_GOODS_STAT_CONVERSION);
	ASSERT_NE(converted, 0);

	struct case_t {
		char const* version;
		sint32 production_factor;  // base production correction of old games
		bool fields, stats, names, transit;
	};
	case_t const cases[] = {
		{ "0.86.0", 8, false, false, false, false },   { "0.99.9", 1, false, false, false, false },
		{ "0.99.10", 1, true, false, false, false },   { "0.102.3", 1, true, false, false, false },
		{ "0.110.4", 1, true, false, false, false },   { "0.110.5", 1, true, true, false, false },
		{ "0.110.7", 1, true, true, true, false },     { "0.112.0", 1, true, true, true, false },
		{ "0.112.1", 1, true, true, true, true },      { "0.112.4", 1, true, true, true, true },
	};
	std::vector<std::string> paths;
	for (case_t const& c : cases) {
		paths.push_back(temp_path(std::string("gate_") + c.version + ".sve"));
		write_records(paths.back(), c.version, { mill, farm });
	}
	remove_factory(w.welt(), mill);
	remove_factory(w.welt(), farm);

	for (size_t i = 0; i < paths.size(); i++) {
		case_t const& c = cases[i];
		SCOPED_TRACE(c.version);
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(paths[i].c_str()));
		fabrik_t* const m = new fabrik_t(w.welt(), &in);
		fabrik_t* const f = new fabrik_t(w.welt(), &in);
		ASSERT_FALSE(in.is_error()) << in.get_error_text();
		ASSERT_TRUE(m->get_besch() && f->get_besch());
		w.welt()->insert_factory(m);
		w.welt()->insert_factory(f);
		m->laden_abschliessen();
		f->laden_abschliessen();

		EXPECT_EQ(m->get_eingang()[0].amount, 15000 << 10) << "an input holds at most 15000 units";
		EXPECT_EQ(m->get_eingang()[0].in_transit, c.transit ? 7 : 0);
		EXPECT_EQ(f->get_field_count(), c.fields ? farm_fields : 0u);
		EXPECT_EQ(f->get_base_production(), farm_base * c.production_factor);
		EXPECT_EQ(f->get_stat(0, FAB_STAT_PRODUCTION), c.stats ? production : 0);
		EXPECT_EQ(f->get_ausgang()[0].get_stat(0, FAB_GOODS_STAT_CONVERSION), c.stats ? converted : 0);
		EXPECT_EQ(f->get_arrival_timer(), c.stats ? timer : 0);
		EXPECT_EQ(f->get_activity_counter(), c.names ? activity : 0);
		EXPECT_STREQ(f->get_name(), c.names ? "Acres" : "Farm");
		remove_factory(w.welt(), m);
		remove_factory(w.welt(), f);
	}
}


TEST(fabrik_rdwr, a_missing_descriptor_is_skipped_and_the_next_records_load)
{
	factory_world_t w;
	fabrik_t* const farm = w.place("Farm", koord(16, 8), 100);
	uint32 const fields = farm->get_field_count();
	w.place("Coal Mine", koord(4, 4), 30);  // first in the list: saved first
	std::string const path = w.save(loadsave_t::binary, "missing.sve");
	std::string bytes = read_file(path);
	for (size_t at = bytes.find("Coal Mine"); at != std::string::npos; at = bytes.find("Coal Mine")) {
		bytes.replace(at, 9, "Coal Mone");
	}
	write_file(path, bytes);

	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	EXPECT_TRUE(w.set.log.contains("Pak-file for factory 'Coal Mone' missing!"));
	EXPECT_TRUE(w.set.log.contains("Unknown fabrik skipped!"));
	EXPECT_TRUE(karte_t::get_missing_objects().get("Coal Mone") == karte_t::MISSING_FACTORY);
	ASSERT_EQ(w.welt()->get_fab_list().get_count(), 1u);
	fabrik_t* const loaded = w.welt()->get_fab_list().front();
	EXPECT_STREQ(loaded->get_besch()->get_name(), "Farm");
	EXPECT_EQ(loaded->get_field_count(), fields);
	EXPECT_EQ(fabrik_t::get_fab(w.welt(), koord(16, 8)), loaded);
	EXPECT_EQ(fabrik_t::get_fab(w.welt(), koord(4, 4)), nullptr);
	EXPECT_EQ(w.welt()->lookup_kartenboden(koord(4, 4))->get_typ(), grund_t::boden) << "no building of the lost factory";
}


// A damaged game may place two factories on one square: the later one is
// left out, so none stands without its building.
TEST(fabrik_rdwr, a_factory_on_a_square_of_another_is_skipped)
{
	factory_world_t w;
	w.place("Flour Mill", koord(8, 8), 40);  // (8,8) and (9,8); the next is saved first
	w.place("Flour Mill", koord(9, 8), 40);  // (9,8) and (10,8)
	std::string const path = w.save(loadsave_t::binary, "overlap.sve");
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	EXPECT_TRUE(w.set.log.contains("8,8,0 is taken by another factory! (Will not be built!)"));
	ASSERT_EQ(w.welt()->get_fab_list().get_count(), 1u);
	fabrik_t* const mill = w.welt()->get_fab_list().front();
	EXPECT_EQ(mill->get_pos().get_2d(), koord(9, 8));
	vector_tpl<koord> tiles;
	mill->get_tile_list(tiles);
	EXPECT_EQ(tiles.get_count(), 2u);
	EXPECT_EQ(fabrik_t::get_fab(w.welt(), koord(8, 8)), nullptr);
	std::remove(path.c_str());
}


namespace {

// A record of a coal mine at (10, 10) written value by value, with the
// values a damaged stream might hold.
struct record_t {
	uint8 layout = 0;
	sint32 inputs = 0;
	sint32 owner = 1;
	sint32 targets = 0;
	uint16 fields = 0;
	sint32 cities = 0;
	sint32 city = 0;
	uint16 slot = 0;
	sint32 arrival_timer = 30;
	sint64 statistic = 0;  // every statistics value and weighted sum
	bool cut = false;  // the stream ends after the damaged count
};

void write_record(std::string const& path, record_t const& r)
{
	loadsave_t out;
	ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
	char name[] = "Coal Mine";
	out.rdwr_str(name, sizeof(name));
	koord3d origin(10, 10, 0);
	origin.rdwr(&out);
	uint8 rotate = r.layout;
	out.rdwr_i8(rotate);
	sint32 n = r.inputs;
	out.rdwr_i32(n);
	if (r.inputs != 0) {
		EXPECT_EQ(out.close(), nullptr);
		return;
	}
	n = 1;
	out.rdwr_i32(n);
	char good[] = "Coal";
	out.rdwr_str(good, sizeof(good));
	sint32 amount = 5000;
	out.rdwr_i32(amount);
	sint64 statistic = r.statistic;
	for (int i = 0; i < 49; i++) {
		out.rdwr_i64(statistic);
	}
	sint32 owner = r.owner;
	out.rdwr_i32(owner);
	sint32 base = 30;
	out.rdwr_i32(base);
	uint32 power = 0;
	out.rdwr_i32(power);
	sint32 targets = r.targets;
	out.rdwr_i32(targets);
	if (r.cut) {
		EXPECT_EQ(out.close(), nullptr);
		return;
	}
	out.rdwr_i32(power);  // delivery targets active
	uint16 fields = r.fields;
	out.rdwr_i16(fields);
	if (r.fields != 0) {
		EXPECT_EQ(out.close(), nullptr);
		return;
	}
	sint32 cities = r.cities;
	out.rdwr_i32(cities);
	for (sint32 i = 0; i < r.cities; i++) {
		sint32 city = r.city;
		out.rdwr_i32(city);
	}
	uint16 expansion = 0;
	out.rdwr_i16(expansion);
	for (int i = 0; i < 132 + 6; i++) {
		out.rdwr_i64(statistic);
	}
	sint32 timer = r.arrival_timer;
	out.rdwr_i32(timer);
	for (int window = 0; window < 2; window++) {
		uint16 slot = 0;
		for (int i = 0; i < 64; i++) {
			out.rdwr_i16(slot);
		}
		slot = r.slot;
		out.rdwr_i16(slot);
		slot = 0;
		out.rdwr_i16(slot);
	}
	uint8 activity = 0;
	out.rdwr_i8(activity);
	out.rdwr_str(name, sizeof(name));
	EXPECT_EQ(out.close(), nullptr);
}

} // namespace


TEST(fabrik_rdwr, damaged_records_are_refused_and_sound_ones_bound_checked)
{
	factory_world_t w;
	struct case_t {
		char const* what;
		record_t record;
		bool refused;
	};
	auto rec = [](auto change) {
		record_t r;
		change(r);
		return r;
	};
	case_t const cases[] = {
		{ "sound", record_t(), false },
		{ "a layout the building does not have", rec([](record_t& r) { r.layout = 52; }), true },
		{ "layout 3 of a square building of one layout: its only one", rec([](record_t& r) { r.layout = 3; }), false },
		{ "negative inputs", rec([](record_t& r) { r.inputs = -1; }), true },
		{ "more inputs than a descriptor holds", rec([](record_t& r) { r.inputs = 70000; }), true },
		{ "inputs past the stream's end", rec([](record_t& r) { r.inputs = 60000; }), true },
		{ "owner 16", rec([](record_t& r) { r.owner = 16; }), true },
		{ "owner -2", rec([](record_t& r) { r.owner = -2; }), true },
		{ "owner -1: the public player", rec([](record_t& r) { r.owner = -1; }), false },
		{ "owner 15: nobody", rec([](record_t& r) { r.owner = 15; }), false },
		{ "negative targets", rec([](record_t& r) { r.targets = -4; }), true },
		{ "targets past the stream's end", rec([](record_t& r) { r.targets = 0x7FFFFFFF; r.cut = true; }), true },
		{ "fields past the stream's end", rec([](record_t& r) { r.fields = 65535; }), true },
		{ "negative cities", rec([](record_t& r) { r.cities = -3; }), true },
		{ "a city that is not there", rec([](record_t& r) { r.cities = 1; r.city = 7; }), false },
		{ "an arrival slot past the window", rec([](record_t& r) { r.slot = 64; }), true },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.what);
		std::string const path = temp_path("damaged.sve");
		write_record(path, c.record);
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(path.c_str()));
		fabrik_t* const fab = new fabrik_t(w.welt(), &in);
		EXPECT_EQ(in.is_error(), c.refused);
		if (in.is_error()) {
			EXPECT_EQ(fab->get_besch(), nullptr);
			delete fab;
			continue;
		}
		ASSERT_TRUE(fab->get_besch());
		EXPECT_TRUE(fab->get_target_cities().empty());
		EXPECT_EQ(fab->get_besitzer(), c.record.owner == 15 ? nullptr : w.welt()->get_spieler(c.record.owner == -1 ? 1 : (uint8)c.record.owner));
		remove_factory(w.welt(), fab);
	}

	// In a world's savegame a damaged record refuses the whole load.
	w.place("Coal Mine", koord(4, 4), 30);
	std::string const path = w.save(loadsave_t::binary, "damaged_world.sve");
	std::string bytes = read_file(path);
	size_t const at = bytes.find("Coal Mine");
	ASSERT_NE(at, std::string::npos);
	// Behind the name: the origin (2 + 2 + 1 bytes), the layout, the count of inputs.
	bytes.replace(at + 9 + 6, 4, std::string("\x7F\xFF\xFF\xFF", 4));
	write_file(path, bytes);
	EXPECT_FALSE(w.welt()->laden(path.c_str()));
	EXPECT_TRUE(w.set.log.contains("input stocks"));
}


TEST(fabrik_rdwr, a_productivity_of_zero_is_taken_as_one)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 4;
	pak_factory_t idle;
	idle.produktivitaet = 0;
	ASSERT_TRUE(set.read({ test_good_node("Dust"), factory_node(idle, building_node(b, "Idle Works", simple_tiles(1)), nullptr,
	                                                            { supplier_node("Dust", 10, 1, 256) }, { product_node("Dust", 10, 256) }) }));
	fabrik_besch_t const* const besch = fabrikbauer_t::get_fabesch("Idle Works");
	ASSERT_TRUE(besch);
	EXPECT_EQ(besch->get_produktivitaet(), 1);
	tiny_world_t world(8, 8);
	fabrik_t fab(world.get(), koord3d(3, 3, 0), nullptr, besch, 0);
	fab.set_base_production(5);
	fab.step(1000);
	EXPECT_EQ(fab.get_eingang()[0].max_amount, (10 << 10) * 5);
}


TEST(fabrik_build, removal_takes_its_transformers_and_leaves_the_others)
{
	factory_world_t w;
	karte_t* const welt = w.welt();
	fabrik_t* const mine = w.place("Coal Mine", koord(4, 4), 30);
	fabrik_t* const plant = w.place("Coal Power Plant", koord(6, 7), 40);
	auto const transformer = [&](koord k) {
		grund_t* const gr = welt->lookup_kartenboden(k);
		senke_t* const s = new senke_t(welt, gr->get_pos(), nullptr);
		EXPECT_TRUE(gr->obj_add(s));
		s->laden_abschliessen();
		return s;
	};
	EXPECT_EQ(transformer(koord(6, 4))->get_factory(), mine);
	EXPECT_EQ(transformer(koord(6, 6))->get_factory(), plant) << "on the mine's rim, but the plant's";
	hausbauer_t::remove_building(welt, nullptr, welt->lookup_kartenboden(koord(4, 4))->find<gebaeude_t>());
	EXPECT_EQ(welt->lookup_kartenboden(koord(6, 4))->find<senke_t>(), nullptr);
	senke_t const* const kept = welt->lookup_kartenboden(koord(6, 6))->find<senke_t>();
	ASSERT_TRUE(kept);
	EXPECT_EQ(kept->get_factory(), plant);
}

// A transformer the removal does not reach (here one of an old or damaged
// game, deeper below the factory than the transformer tool builds) lets go
// of the factory that goes instead of keeping it: a consumer without its
// factory then leaves at its next synchronous step.
TEST(fabrik_build, removal_leaves_no_transformer_bound_to_the_factory)
{
	factory_world_t w;
	karte_t* const welt = w.welt();
	fabrik_t* const mine = w.place("Coal Mine", koord(4, 4), 30);
	koord3d const deep = welt->lookup_kartenboden(koord(4, 4))->get_pos() - koord3d(0, 0, 3);
	grund_t* const gr = new tunnelboden_t(welt, deep, 0);
	welt->access(deep.get_2d())->boden_hinzufuegen(gr);
	senke_t* const sink = new senke_t(welt, deep, nullptr);
	ASSERT_TRUE(gr->obj_add(sink));
	sink->laden_abschliessen();
	ASSERT_EQ(sink->get_factory(), mine);

	hausbauer_t::remove_building(welt, nullptr, welt->lookup_kartenboden(koord(4, 4))->find<gebaeude_t>());
	ASSERT_EQ(welt->lookup(deep)->find<senke_t>(), sink);
	EXPECT_EQ(sink->get_factory(), nullptr);
	senke_t::step_all(100);  // asks nothing of the factory gone
	EXPECT_FALSE(sink->sync_step(100));
}

// A building put on a sloped square with a power line stands on a foundation
// a level higher; the line goes up with it and links from there as a loaded
// game links it: no longer with the line below, whose net it leaves, and
// taking it down later gives its maintenance back.
TEST(building_site, a_power_line_on_a_slope_goes_up_with_the_foundation)
{
	factory_world_t w(32, 24, 2);
	karte_t* const welt = w.welt();
	spieler_t* const pub = welt->get_spieler(1);
	grund_t* const gr = welt->lookup_kartenboden(koord(10, 10));
	gr->set_grund_hang(hang_from_ribi(ribi_t::north));
	auto add = [&](koord k) {
		grund_t* const g = welt->lookup_kartenboden(k);
		leitung_t* const line = new leitung_t(welt, g->get_pos(), pub);
		EXPECT_TRUE(g->obj_add(line));
		line->laden_abschliessen();
		return line;
	};
	leitung_t* const below = add(koord(10, 9));
	leitung_t* const line = add(koord(10, 10));
	ASSERT_EQ(line->get_net(), below->get_net());

	ASSERT_NE(hausbauer_t::baue(welt, pub, gr->get_pos(), 0, hausbauer_t::get_besch("TruckStop"), nullptr), nullptr);
	grund_t* const base = welt->lookup_kartenboden(koord(10, 10));
	ASSERT_EQ(base->get_hoehe(), 3);
	ASSERT_EQ(base->get_leitung(), line);
	EXPECT_EQ(line->get_pos(), base->get_pos());
	EXPECT_NE(line->get_net(), below->get_net());
	EXPECT_EQ(line->get_ribi(), ribi_t::none);
	EXPECT_EQ(below->get_ribi(), ribi_t::none);

	sint64 const before = pub->get_maintenance();
	line->entferne(pub);
	delete line;
	EXPECT_EQ(base->get_leitung(), nullptr);
	EXPECT_EQ(before - pub->get_maintenance(), (sint64)below->get_besch()->get_wartung());
}

// Before the 32-bit clock would overflow the world starts it again below one
// month; the slow step after that hands the factories the time that passed,
// not minus a month.
TEST(factory_step, the_restart_of_the_clock_keeps_the_step_time)
{
	factory_world_t w;
	karte_t* const welt = w.welt();
	fabrik_t* const farm = w.place("Farm", koord(16, 8), 100);
	uint32 const month = welt->get_ticks_per_world_month();
	while ((uint32)(welt->get_next_month_ticks() + month) > welt->get_next_month_ticks()) {
		welt->set_ticks(welt->get_next_month_ticks() + 1);
		welt->step();
	}
	welt->set_paused(false);
	welt->switch_fast_forward(true);
	uint32 const boundary = welt->get_next_month_ticks();
	welt->set_ticks(boundary - 50);
	welt->step();
	sint32 const period = (sint32)(welt->get_settings().get_factory_arrival_periods() * 4096);
	sint32 const timer = farm->get_arrival_timer();
	welt->set_ticks(boundary + 1);
	welt->step();
	ASSERT_LT(welt->get_zeit_ms(), month);
	sint32 const expected = timer + 51 > period ? timer + 51 - period : timer + 51;
	EXPECT_EQ(farm->get_arrival_timer(), expected);
}



namespace {

// The record loaded into the world as the world loads it.
fabrik_t* load_record(factory_world_t& w, record_t const& r)
{
	std::string const path = temp_path("record.sve");
	write_record(path, r);
	loadsave_t in;
	EXPECT_TRUE(in.rd_open(path.c_str()));
	fabrik_t* const fab = new fabrik_t(w.welt(), &in);
	EXPECT_FALSE(in.is_error());
	w.welt()->insert_factory(fab);
	fab->laden_abschliessen();
	return fab;
}

} // namespace


// Values no sound game saves: the factory runs on with them, and the
// sums stay defined.
TEST(fabrik_rdwr, damaged_timers_and_statistics_step_on)
{
	factory_world_t w;
	sint32 const period = (sint32)w.welt()->get_settings().get_factory_arrival_periods() * 4096;
	record_t r;
	r.arrival_timer = 0x7FFFFFFF;
	fabrik_t* const fab = load_record(w, r);
	ASSERT_TRUE(fab->get_besch());
	fab->step(500);
	EXPECT_GE(fab->get_arrival_timer(), 0);
	EXPECT_LE(fab->get_arrival_timer(), period);
	remove_factory(w.welt(), fab);

	for (sint64 const value : { INT64_MAX, INT64_MIN }) {
		SCOPED_TRACE(value);
		record_t damaged;
		damaged.statistic = value;
		fabrik_t* const f = load_record(w, damaged);
		ASSERT_TRUE(f->get_besch());
		for (int i = 0; i < 4; i++) {
			f->step(500);
		}
		f->receive_goods(warenbauer_t::passenger_goods, 5);
		f->book_stat(3, FAB_STAT_MAIL_GENERATED);
		for (int type = 0; type < MAX_FAB_STAT; type++) {
			f->get_stat_converted(1, type);
		}
		for (int type = 0; type < MAX_FAB_GOODS_STAT; type++) {
			f->get_ausgang()[0].get_stat_converted(1, type);
		}
		f->neuer_monat();
		f->step(500);
		EXPECT_EQ(f->get_stat(1, FAB_STAT_MAIL_GENERATED), (sint64)((uint64)value + 3)) << "added modulo 2^64";
		remove_factory(w.welt(), f);
	}
}



// Tools may ask for any production: fields and growth on top of the
// largest one stay at it.
TEST(fabrik_build, fields_and_growth_keep_a_huge_production_in_range)
{
	{
		factory_world_t w(64, 64);
		fabrikbauer_t::neue_karte(w.welt());
		w.welt()->set_ticks_per_world_month_shift(18);  // the tool's figure unscaled
		wkz_build_industries_land_t tool;
		tool.set_default_param("002147483647,Farm");
		ASSERT_EQ(tool.work(w.welt(), w.world->player(0), w.welt()->lookup_kartenboden(koord(30, 30))->get_pos()), nullptr);
		fabrik_t* const farm = fabrik_t::get_fab(w.welt(), koord(30, 30));
		ASSERT_TRUE(farm);
		EXPECT_GE(farm->get_field_count(), 2u);
		EXPECT_EQ(farm->get_base_production(), INT32_MAX);
		uint32 const fields = farm->get_field_count();
		EXPECT_TRUE(farm->add_random_field(10000));
		EXPECT_EQ(farm->get_field_count(), fields + 1);
		EXPECT_EQ(farm->get_base_production(), INT32_MAX);
	}

	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 4;
	pak_factory_t works;
	works.produktivitaet = 10;
	works.expand_probability = 10000;
	works.expand_minumum = 100;
	works.expand_times = 3;
	ASSERT_TRUE(set.read({ test_good_node("Dust"),
	                       factory_node(works, building_node(b, "Growing Works", simple_tiles(1)), nullptr, {}, { product_node("Dust", 10, 256) }) }));
	fabrik_besch_t const* const besch = fabrikbauer_t::get_fabesch("Growing Works");
	ASSERT_TRUE(besch);
	tiny_world_t world(8, 8);
	fabrik_t fab(world.get(), koord3d(3, 3, 0), nullptr, besch, INT32_MAX - 50);
	for (int i = 0; i < 256 * 3 && fab.get_expansion_count() < 3; i++) {
		fab.access_ausgang()[0].amount = 0;  // busy every period
		fab.step(1100);
	}
	EXPECT_EQ(fab.get_expansion_count(), 3);
	EXPECT_EQ(fab.get_base_production(), INT32_MAX);
}



// A product factor above 100 % makes more than the production: near a
// full store of the largest capacity the stock must not wrap below nothing.
TEST(fabrik_step, a_rich_product_of_a_huge_production_keeps_its_stock)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 4;
	pak_factory_t well;
	well.produktivitaet = 10;
	ASSERT_TRUE(set.read({ test_good_node("Gas"),
	                       factory_node(well, building_node(b, "Gas Well", simple_tiles(1)), nullptr, {}, { product_node("Gas", 100, 1024) }) }));
	fabrik_besch_t const* const besch = fabrikbauer_t::get_fabesch("Gas Well");
	ASSERT_TRUE(besch);
	tiny_world_t world(8, 8);
	fabrik_t fab(world.get(), koord3d(3, 3, 0), nullptr, besch, INT32_MAX);
	ware_production_t& gas = fab.access_ausgang()[0];
	ASSERT_EQ(gas.max_amount, INT32_MAX);
	for (sint32 const room : { 1000, 4000, 2000000 }) {
		SCOPED_TRACE(room);
		gas.amount = INT32_MAX - room;
		fab.step(100);
		EXPECT_GT(gas.amount, INT32_MAX - room);
	}
}



// Object data whose field group names a class it does not hold: no field
// without a class is planted (it would have nothing to draw).
TEST(fabrik_build, a_field_group_without_its_class_plants_no_field)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 4;
	pak_factory_t farm;
	farm.produktivitaet = 10;
	pak_node_t const group = field_group_node(3, 10000, 8, 2, 4, { image_node(pak_picture_t(2, 2, pak_rgb(3, 3, 3))) });
	ASSERT_TRUE(set.read({ test_good_node("Hay"), factory_node(farm, building_node(b, "Hay Farm", simple_tiles(1)), nullptr, {},
	                                                           { product_node("Hay", 100, 256) }, &group) }));
	obj_reader_t::resolve_xrefs();
	EXPECT_TRUE(fabrikbauer_t::alles_geladen());
	fabrik_besch_t const* const besch = fabrikbauer_t::get_fabesch("Hay Farm");
	ASSERT_TRUE(besch && besch->get_field_group());
	ASSERT_EQ(besch->get_field_group()->get_field_class(0), nullptr);
	tiny_world_t world(16, 16);
	fabrik_t* const fab = new fabrik_t(world.get(), koord3d(6, 6, 0), nullptr, besch, 10);
	fab->build(0, true, false);
	world.get()->insert_factory(fab);
	EXPECT_EQ(fab->get_field_count(), 0u);
	EXPECT_FALSE(fab->add_random_field(10000));
	for (sint16 y = 0; y < 16; y++) {
		for (sint16 x = 0; x < 16; x++) {
			EXPECT_EQ(world.get()->lookup_kartenboden(koord(x, y))->find<field_t>(), nullptr);
		}
	}
	EXPECT_EQ(fab->get_base_production(), 10);
}
