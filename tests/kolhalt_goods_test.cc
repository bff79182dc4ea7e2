#include <gtest/gtest.h>

#include "goods_fixture.h"
#include "kolhalt.h"
#include "tiny_world.h"

// Stops holding goods, with the goods registry of the goods fixture.

TEST(haltestelle_goods, rotation_turns_packets_and_drops_empty_slots)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	halthandle_t const h = haltestelle_t::create_halt(world.get(), koord(2, 3), nullptr);
	ASSERT_TRUE(h->add_grund(world.ground(2, 3)));  // no building: counts for nothing
	ware_t coal(f.good("Coal"));
	coal.amount = 5;
	coal.set_zielpos(koord(6, 1));
	ware_t empty(f.good("Oil"));  // the same category, an empty slot behind the coal
	empty.amount = 0;
	h->store_goods(coal);
	h->store_goods(empty);
	uint8 const catg = f.good("Coal")->get_catg_index();
	ASSERT_EQ(h->get_waiting_goods(catg)->get_count(), 2u);

	h->rotate90(7);
	EXPECT_EQ(h->get_init_pos(), koord(4, 2));
	ASSERT_EQ(h->get_waiting_goods(catg)->get_count(), 1u);
	EXPECT_EQ((*h->get_waiting_goods(catg))[0].get_zielpos(), koord(6, 6));
	for (int i = 0; i < 3; i++) {
		h->rotate90(7);  // back to where the ground is
	}
	EXPECT_EQ(h->get_init_pos(), koord(2, 3));
	EXPECT_EQ((*h->get_waiting_goods(catg))[0].get_zielpos(), koord(6, 1));

	// Joining another stop hands it the waiting packets.
	halthandle_t const other = haltestelle_t::create_halt(world.get(), koord(5, 5), nullptr);
	h->move_goods_to(other);
	EXPECT_EQ(h->get_waiting_goods(catg), nullptr);
	ASSERT_NE(other->get_waiting_goods(catg), nullptr);
	EXPECT_EQ((*other->get_waiting_goods(catg))[0].amount, 5u);
	haltestelle_t::destroy_all(world.get());
}
