#include <gtest/gtest.h>

#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "boden/boden.h"
#include "boden/wege/weg.h"

TEST(grund, ways_lead_the_list_and_leave_the_way_list_with_their_ground)
{
	tiny_world_t world(2, 2);
	boden_t* const gr = new boden_t(world.get(), koord3d(0, 0, 3), 0);
	test_way_t* const road = new test_way_t(world.get(), road_wt, gr->get_pos());
	test_way_t* const track = new test_way_t(world.get(), track_wt, gr->get_pos());
	gr->obj_add(track);
	gr->obj_add(new test_ding_t(world.get(), ding_t::label, gr->get_pos()));
	gr->obj_add(road);
	gr->set_flag(grund_t::has_way1);
	EXPECT_EQ(gr->get_way_places(), 1);
	EXPECT_EQ(gr->get_weg_nr(1), nullptr);  // place 1 is no way of this ground yet
	gr->set_flag(grund_t::has_way2);
	EXPECT_EQ(gr->get_weg(road_wt), road);
	EXPECT_EQ(gr->get_weg(track_wt), track);
	EXPECT_EQ(gr->get_weg(water_wt), nullptr);
	EXPECT_EQ(gr->obj_count(), 1);
	EXPECT_EQ(gr->first_obj()->get_typ(), ding_t::label);
	EXPECT_STREQ(gr->get_name(), "Kreuzung");  // a road across a track

	EXPECT_TRUE(weg_t::get_alle_wege().is_contained(road));
	delete gr;
	EXPECT_FALSE(weg_t::get_alle_wege().is_contained(road));
	EXPECT_FALSE(weg_t::get_alle_wege().is_contained(track));
}

TEST(grund, texts_by_position)
{
	tiny_world_t world(3, 3);
	grund_t* const gr = world.ground(2, 1);
	world->set_dirty_zurueck();
	gr->set_text(nullptr);
	EXPECT_FALSE(world->is_dirty());  // nothing to remove, nothing changes
	gr->set_text("Halt");
	EXPECT_STREQ(gr->get_text(), "Halt");
	EXPECT_TRUE(world->is_dirty());
	EXPECT_EQ(world.ground(1, 2)->get_text(), nullptr);
	gr->set_text("Haltestelle");
	EXPECT_STREQ(gr->get_text(), "Haltestelle");
	gr->set_text(nullptr);
	EXPECT_EQ(gr->get_text(), nullptr);
}
