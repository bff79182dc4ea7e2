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

// The three special goods and Coal (category 1), Iron (category 2), Oil
// (category 1) and Gems (category 0): goods indices 3 to 6 are Coal, Gems,
// Iron, Oil. Also a stop table of its own for the test.
struct goods_fixture_t
{
	reader_scope_t scope;
	base_set_scope_t base;
	std::vector<std::unique_ptr<haltestelle_t>> stops;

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
		stops.push_back(std::make_unique<haltestelle_t>());
		return halthandle_t(stops.back().get());
	}
};

#endif
