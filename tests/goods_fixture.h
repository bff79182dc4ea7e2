#ifndef TESTS_GOODS_FIXTURE_H
#define TESTS_GOODS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/warenbauer.h"
#include "besch/pak_test_support.h"
#include "besch/reader/obj_reader.h"
#include "besch/ware_besch.h"
#include "kolhalt.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_goods.h"
#include "pakwriter/pak_vehicles.h"
#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "tiny_world.h"

// A stop whose tiles are set directly.
class tiled_halt_t : public haltestelle_t
{
public:
	void add_tile(grund_t* gr)
	{
		tiles.append(tile_t(gr));
		init_pos = tiles.front().grund->get_pos().get_2d();
	}
};

// The three special goods and Coal (category 1), Iron (category 2), Oil
// (category 1) and Gems (category 0): goods indices 3 to 6 are Coal, Gems,
// Iron, Oil; extra_kinds more goods of category 0 ("Kind00", ...) follow in
// name order, each a category index of its own. With a fare, passengers
// are worth it per unit. Also a stop building "Depot Bay" taking all goods
// (road, level 1), the road vehicles "Bus" (20 passengers, 100 kW) and
// "Lorry" (20 coal), and a stop table of its own for the test.
struct goods_fixture_t
{
	reader_scope_t scope;
	base_set_scope_t base;
	std::vector<std::unique_ptr<tiled_halt_t>> stops;

	explicit goods_fixture_t(int extra_kinds = 0, uint16 fare = 0)
	{
		std::vector<pak_node_t> nodes = { good_node("Coal", { .catg = 1, .unit = "tonnes" }),
		                                  good_node("Iron", { .catg = 2, .unit = "tonnes" }),
		                                  good_node("Oil", { .catg = 1, .unit = "litres" }),
		                                  good_node("Gems", { .catg = 0, .unit = "boxes" }) };
		std::vector<std::string> names;
		for (int i = 0; i < extra_kinds; i++) {
			char name[16];
			snprintf(name, sizeof(name), "Kind%02d", i);
			names.push_back(name);
		}
		for (std::string const& n : names) {
			nodes.push_back(good_node(n.c_str(), { .catg = 0, .unit = "units" }));
		}
		pak_building_t bay;
		bay.gtyp = 3;
		bay.utyp = 34;
		bay.extra_data = 1;  // road
		bay.enables = 7;
		bay.level = 1;
		nodes.push_back(building_node(bay, "Depot Bay", simple_tiles(1)));
		pak_vehicle_t bus;
		bus.zuladung = 20;
		bus.freight = "Passagiere";
		bus.leistung = 100;  // enough to drive
		nodes.push_back(vehicle_node("Bus", bus));
		pak_vehicle_t lorry;
		lorry.zuladung = 20;
		lorry.freight = "Coal";
		nodes.push_back(vehicle_node("Lorry", lorry));
		if (fare != 0) {
			nodes.push_back(good_node("Passagiere", { .value = fare, .unit = "Passagiere" }));
		}
		EXPECT_TRUE(read_tree(root_node(nodes), "goods.pak"));
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
		halthandle_t::init(64);
	}
	~goods_fixture_t()
	{
		halthandle_t::init(0);
		hausbauer_t::clear_besch();
	}

	static ware_besch_t const* good(char const* name) { return warenbauer_t::get_info_by_name(name); }

	// A stop bound to the next free id.
	halthandle_t stop()
	{
		stops.push_back(std::make_unique<tiled_halt_t>());
		return halthandle_t(stops.back().get());
	}
};

// A stop of sp on the square with one "Depot Bay" building: all goods.
inline halthandle_t goods_stop(tiny_world_t& world, koord k, spieler_t* sp)
{
	grund_t* const gr = world.ground(k.x, k.y);
	gr->obj_add(new gebaeude_t(world.get(), gr->get_pos(), sp, hausbauer_t::get_besch("Depot Bay")->get_tile(0)));
	halthandle_t const h = haltestelle_t::create_halt(world.get(), k, sp);
	EXPECT_TRUE(h->add_grund(gr));
	h->rebuild_station_type();
	return h;
}

// A factory whose building covers the squares from origin to origin + size - 1.
struct factory_site_t
{
	fabrik_t fab;
	factory_site_t(tiny_world_t& world, koord origin, koord size, char const* name = "Mill") : fab(world.get(), koord3d(origin, 0), nullptr, nullptr, 0)
	{
		fab.set_name(name);
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = 0; x < size.x; x++) {
				grund_t* const gr = world.ground((sint16)(origin.x + x), (sint16)(origin.y + y));
				gebaeude_t* const gb = new gebaeude_t(world.get(), gr->get_pos(), nullptr, nullptr);
				gb->set_fab(&fab);
				gr->obj_add(gb);
			}
		}
	}
};



#endif
