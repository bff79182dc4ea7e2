// Map labels: the ground text, the label list and drawing.
#include <gtest/gtest.h>

#include "dings/label.h"
#include "dings_fixture.h"
#include "player/spieler.h"

TEST(label, text_list_and_removal)
{
	tiny_world_t world(4, 4);
	grund_t* const gr = world.ground(1, 2);
	label_t* const l = new label_t(world.get(), gr->get_pos(), nullptr, "Pier");
	gr->obj_add(l);
	EXPECT_STREQ(gr->get_text(), "Pier");
	ASSERT_EQ(world->get_label_list().get_count(), 1u);
	EXPECT_EQ(world->get_label_list().front(), koord(1, 2));
	delete l;
	EXPECT_EQ(gr->get_text(), nullptr);
	EXPECT_TRUE(world->get_label_list().empty());

	// Below another object it is not drawn.
	grund_t* const other = world.ground(2, 2);
	other->obj_add(new test_ding_t(world.get(), ding_t::baum, other->get_pos()));
	label_t* const hidden = new label_t(world.get(), other->get_pos(), nullptr, nullptr);
	other->obj_add(hidden);
	EXPECT_EQ(hidden->get_bild(), 0xFFFF);
}

TEST(label, record_round_trip_in_every_mode)
{
	tiny_world_t world(4, 4);
	grund_t* const gr = world.ground(1, 1);
	gr->obj_add(new label_t(world.get(), gr->get_pos(), nullptr, nullptr));
	expect_objlist_round_trip(world, gr, world.ground(3, 3), [&](grund_t* loaded, char const* mode) {
		label_t* const l = loaded->find<label_t>();
		ASSERT_NE(l, nullptr) << mode;
		// The list is rebuilt while the map is finished; a label without a
		// text gets an empty one.
		l->laden_abschliessen();
		EXPECT_TRUE(world->get_label_list().is_contained(koord(3, 3))) << mode;
		EXPECT_STREQ(loaded->get_text(), "") << mode;
	});
}

TEST(label, land_cost_for_players_but_the_public_one)
{
	tiny_world_t world(4, 4);
	world->get_settings().cost_buy_land = -250;
	for (uint8 nr : { 0, 1 }) {
		ASSERT_EQ(world->create_player(nr, 1), nullptr);
		grund_t* const gr = world.ground(nr, 0);
		gr->obj_add(new label_t(world.get(), gr->get_pos(), world->get_spieler(nr), "x"));
		EXPECT_EQ(world->get_spieler(nr)->get_construction_total(), nr == 1 ? 0 : -250) << int(nr);
	}
}
