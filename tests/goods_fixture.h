#ifndef TESTS_GOODS_FIXTURE_H
#define TESTS_GOODS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bauer/warenbauer.h"
#include "besch/pak_test_support.h"
#include "besch/ware_besch.h"
#include "kolhalt.h"
#include "pakwriter/pak_goods.h"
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
// Iron, Oil. Also a stop table of its own for the test.
struct goods_fixture_t
{
	reader_scope_t scope;
	base_set_scope_t base;
	std::vector<std::unique_ptr<tiled_halt_t>> stops;

	goods_fixture_t()
	{
		EXPECT_TRUE(read_tree(root_node({ good_node("Coal", { .catg = 1, .unit = "tonnes" }),
		                                  good_node("Iron", { .catg = 2, .unit = "tonnes" }),
		                                  good_node("Oil", { .catg = 1, .unit = "litres" }),
		                                  good_node("Gems", { .catg = 0, .unit = "boxes" }) }),
		                      "goods.pak"));
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
		halthandle_t::init(64);
	}
	~goods_fixture_t()
	{
		halthandle_t::init(0);
	}

	static ware_besch_t const* good(char const* name) { return warenbauer_t::get_info_by_name(name); }

	// A stop bound to the next free id.
	halthandle_t stop()
	{
		stops.push_back(std::make_unique<tiled_halt_t>());
		return halthandle_t(stops.back().get());
	}
};

// A factory whose building covers the squares from origin to origin + size - 1.
struct factory_site_t
{
	fabrik_t fab;
	factory_site_t(tiny_world_t& world, koord origin, koord size, char const* name = "Mill") : fab(koord3d(origin, 0))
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
