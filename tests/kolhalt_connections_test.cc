#include <gtest/gtest.h>

#include "kolhalt.h"
#include "tiny_world.h"

// Connections between stops: the services that call at a stop, the graph
// built from their schedules and the stop step that keeps it up to date.

TEST(haltestelle_connections, services_register_once_and_leave)
{
	tiny_world_t world(8, 8);
	halthandle_t const h = haltestelle_t::create_halt(world.get(), koord(2, 3), nullptr);
	linehandle_t l1, l2;
	l1.set_id(3);
	l2.set_id(5);
	h->add_line(l1);
	h->add_line(l2);
	h->add_line(l1);
	ASSERT_EQ(h->get_serving_lines().get_count(), 2u);
	EXPECT_EQ(h->get_serving_lines()[0], l1);
	h->remove_line(l1);
	h->remove_line(l1);  // gone already: nothing
	ASSERT_EQ(h->get_serving_lines().get_count(), 1u);
	EXPECT_EQ(h->get_serving_lines()[0], l2);

	convoihandle_t c;
	c.set_id(7);
	h->add_convoy(c);
	h->add_convoy(c);
	EXPECT_EQ(h->get_serving_convoys().get_count(), 1u);
	h->remove_convoy(c);
	EXPECT_TRUE(h->get_serving_convoys().empty());
	haltestelle_t::destroy_halt(h);
}
