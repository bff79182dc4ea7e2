// The factory registry's searches: producers of a good and consumers to found.
#include <gtest/gtest.h>

#include "../besch/pak_building_fixture.h"
#include "../tiny_world.h"
#include "boden/grund.h"
#include "kolfab.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"

namespace {

pak_node_t kind(char const* name, uint16 weight, std::vector<pak_node_t> suppliers, std::vector<pak_node_t> products,
                uint16 climates = 0x00FE, uint16 intro = 0, uint16 retire = 0xFFFF)
{
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 4;
	b.climates = climates;
	b.intro = intro;
	b.retire = retire;
	pak_factory_t f;
	f.gewichtung = weight;
	return factory_node(f, building_node(b, name, simple_tiles(1)), nullptr, std::move(suppliers), std::move(products));
}

// A set of factory kinds around coal, loaded and completed.
class chain_t : public building_set_t
{
public:
	chain_t()
	{
		EXPECT_TRUE(read({ test_good_node("Coal"), test_good_node("Iron"),
		                   kind("Old Mine", 5, {}, { product_node("Coal", 1, 256), product_node("Coal", 1, 256) }, 0x00FE, 0, 1950 * 12),
		                   kind("New Mine", 5, {}, { product_node("Coal", 1, 256) }, 0x00FE, 1960 * 12),
		                   kind("Dead Mine", 0, {}, { product_node("Coal", 1, 256) }),
		                   kind("Iron Mine", 5, {}, { product_node("Iron", 1, 256) }),
		                   kind("Coal Power Plant", 3, { supplier_node("Coal", 1, 1, 256) }, {}),
		                   kind("Steel Works", 3, { supplier_node("Iron", 1, 1, 256) }, {}, 0x0002) }));
		EXPECT_TRUE(obj_reader_t::resolve_xrefs());
		EXPECT_TRUE(fabrikbauer_t::alles_geladen());
		coal = fabrikbauer_t::get_fabesch("Old Mine")->get_produkt(0)->get_ware();
	}

	ware_besch_t const* coal = nullptr;
};

} // namespace

TEST(fabrikbauer, producers_of_a_good)
{
	chain_t set;
	// Two products of one kind count twice; weight 0 never counts.
	EXPECT_EQ(fabrikbauer_t::finde_anzahl_hersteller(set.coal, 0), 3);
	EXPECT_EQ(fabrikbauer_t::finde_anzahl_hersteller(set.coal, 1955 * 12), 0);
	EXPECT_EQ(fabrikbauer_t::finde_anzahl_hersteller(set.coal, 1970 * 12), 1);
	EXPECT_EQ(fabrikbauer_t::finde_hersteller(set.coal, 1970 * 12), set.factory("New Mine"));
	EXPECT_EQ(fabrikbauer_t::finde_hersteller(set.coal, 1955 * 12), nullptr);
	EXPECT_TRUE(set.log.contains("no producer for good 'Coal' was found"));
	for (int i = 0; i < 20; i++) {
		fabrik_besch_t const* const any = fabrikbauer_t::finde_hersteller(set.coal, 0);
		EXPECT_TRUE(any == set.factory("Old Mine") || any == set.factory("New Mine"));
	}
}

TEST(fabrikbauer, consumers_by_kind_and_climate)
{
	chain_t set;
	EXPECT_EQ(fabrikbauer_t::get_random_consumer(true, 0xFF, 0), set.factory("Coal Power Plant"));
	EXPECT_EQ(fabrikbauer_t::get_random_consumer(false, 0xFF, 0), set.factory("Steel Works"));
	EXPECT_EQ(fabrikbauer_t::get_random_consumer(false, 0x10, 0), nullptr);  // the works stand in the desert only
	EXPECT_TRUE(set.log.contains("No suitable consumer found"));
	EXPECT_TRUE(fabrikbauer_t::chain_can_rotate(set.factory("Coal Power Plant")));
}

// Object data whose factory building has no pictures builds nothing: no
// factory that stands nowhere, that nobody sees or can remove.
TEST(fabrikbauer, a_factory_whose_tiles_have_no_pictures_is_not_built)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 4;
	b.x = 2;
	b.y = 2;
	ASSERT_TRUE(set.read({ factory_node(pak_factory_t(), building_node(b, "Ghost", simple_tiles(4, false)), nullptr, {}, {}) }));
	ASSERT_TRUE(fabrikbauer_t::alles_geladen());
	fabrik_besch_t const* const ghost = set.factory("Ghost");
	ASSERT_TRUE(ghost);
	tiny_world_t world(16, 16);
	world.add_players();
	fabrikbauer_t::neue_karte(world.get());

	EXPECT_EQ(fabrikbauer_t::build_factory(world.get(), nullptr, ghost, -1, 0, koord3d(5, 5, 0), world->get_spieler(1)), nullptr);
	koord3d pos(5, 5, 0);
	EXPECT_EQ(fabrikbauer_t::baue_hierarchie(nullptr, ghost, -1, 0, &pos, world->get_spieler(1), 10000), 0);
	EXPECT_TRUE(world->get_fab_list().empty());
	EXPECT_FALSE(fabrikbauer_t::is_factory_at(5, 5));
	EXPECT_EQ(world.ground(5, 5)->get_typ(), grund_t::boden);
	EXPECT_TRUE(set.log.contains("Ghost has no tile that can stand in layout 0; it is not built"));
}

// Two factories of object data that lacks the pictures of every other
// layout, built a quarter turn apart: in every rotation one of them has a
// tile without picture, so no rotation lets the world be saved. A chain
// that would want a savable rotation is built in the present one.
TEST(fabrikbauer, a_chain_in_a_world_that_no_rotation_can_save_is_built_as_it_stands)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 4;
	b.layouts = 4;
	std::vector<pak_node_t> const with = simple_tiles(4, true);
	std::vector<pak_node_t> const without = simple_tiles(4, false);
	ASSERT_TRUE(set.read({ factory_node(pak_factory_t(), building_node(b, "Patchy", { with[0], without[1], with[2], without[3] }),
	                                    nullptr, {}, {}) }));
	ASSERT_TRUE(fabrikbauer_t::alles_geladen());
	fabrik_besch_t const* const patchy = set.factory("Patchy");
	ASSERT_TRUE(patchy);
	ASSERT_FALSE(fabrikbauer_t::chain_can_rotate(patchy));
	tiny_world_t world(24, 24);
	world.add_players();
	spieler_t* const owner = world->get_spieler(1);
	fabrikbauer_t::neue_karte(world.get());
	ASSERT_TRUE(fabrikbauer_t::build_factory(world.get(), nullptr, patchy, -1, 0, koord3d(4, 4, 0), owner));
	world->rotate90();
	ASSERT_TRUE(fabrikbauer_t::build_factory(world.get(), nullptr, patchy, -1, 0, koord3d(16, 16, 0), owner));
	world->rotate90();
	ASSERT_TRUE(world->cannot_save());

	uint8 const rotation = world->get_settings().get_rotation();
	koord3d pos(10, 10, 0);
	EXPECT_EQ(fabrikbauer_t::baue_hierarchie(nullptr, patchy, -1, 0, &pos, owner, 10000), 1);
	EXPECT_EQ(world->get_settings().get_rotation(), rotation);
	EXPECT_EQ(pos, koord3d(10, 10, 0));
	fabrik_t const* const built = fabrik_t::get_fab(world.get(), koord(10, 10));
	ASSERT_TRUE(built);
	EXPECT_EQ(world->get_fab_list().get_count(), 3u);
	EXPECT_TRUE(set.log.contains("no rotation lets the map be saved"));
}
