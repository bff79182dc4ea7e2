// The minimap over a city and factories of the demo object data: passenger
// destinations, town names, factory boxes and the label of the factory near
// the pointer.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/reliefkarte.h"
#include "gui_test_kit.h"
#include "minimap_fixture.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolgraph16_text.h"
#include "tpl/array2d_tpl.h"
#include "../factory_world_fixture.h"

namespace {

class minimap_cities : public gui_test_t
{
};

reliefkarte_t* minimap_at_one_to_one(karte_t* welt, uint32 mode)
{
	reliefkarte_t* const m = fresh_minimap(welt, mode);
	m->set_xy_offset_size(koord(0, 0), m->get_groesse());
	return m;
}

} // namespace

// On a 128 x 128 world every destination cell lands on at least one square;
// a town name near the right edge ends at the minimap's edge.
TEST_F(minimap_cities, destinations_and_town_names)
{
	factory_world_t w(128, 128);
	stadt_t* const city = new stadt_t(w.world->player(1), koord(126, 10), 0);
	w.welt()->insert_city(city);
	reliefkarte_t* const m = minimap_at_one_to_one(w.welt(), reliefkarte_t::MODE_PAX_DEST | reliefkarte_t::MODE_TOWNS);
	m->zeichnen(koord(0, 0));
	m->set_city(city);
	EXPECT_EQ(m->get_city(), city);
	city->mark_destination(koord(40, 60), 3);
	city->mark_destination(koord(127, 127), 5);
	gui_recorder_t rec;
	m->zeichnen(koord(0, 0));
	EXPECT_EQ(m->get_bitmap()->at(40u, 60u), 3);
	EXPECT_EQ(m->get_bitmap()->at(127u, 127u), 5);
	EXPECT_NE(m->get_bitmap()->at(41u, 60u), 3);
	char const* const name = city->get_name();
	int const width = proportional_string_len_width(name, std::strlen(name));
	bool named = false;
	for (gui_recorder_t::call_t const& t : rec.named("display_text_proportional_len_clip")) {
		if (t.text == name) {
			named = true;
			EXPECT_EQ(t.args[0] + width, 128);
			EXPECT_EQ(t.args[3], 215);
		}
	}
	EXPECT_TRUE(named) << rec.log();
	// Bound again to the same world (as after a rotation) it keeps the city.
	m->set_welt(w.welt());
	EXPECT_EQ(m->get_city(), city);
	// The world removing the city lets the minimap forget it.
	w.welt()->rem_stadt(city);
	EXPECT_EQ(m->get_city(), nullptr);
	m->set_welt(nullptr);
}


// A city chosen in its window or removed by the world while no minimap is
// shown (or on a server without any) computes no picture and leaves the
// minimap hidden, so the world's changes keep costing it nothing; the next
// drawing computes the picture.
TEST_F(minimap_cities, a_hidden_minimap_stays_hidden_when_the_city_changes)
{
	factory_world_t w(32, 32);
	stadt_t* const city = new stadt_t(w.world->player(1), koord(16, 16), 0);
	w.welt()->insert_city(city);
	reliefkarte_t* const m = minimap_at_one_to_one(w.welt(), reliefkarte_t::MODE_PAX_DEST);
	ASSERT_FALSE(reliefkarte_t::is_visible());
	m->set_city(city);
	EXPECT_EQ(m->get_city(), city);
	EXPECT_FALSE(reliefkarte_t::is_visible());
	EXPECT_EQ(m->get_bitmap(), nullptr);
	w.welt()->rem_stadt(city);
	EXPECT_EQ(m->get_city(), nullptr);
	EXPECT_FALSE(reliefkarte_t::is_visible());
	EXPECT_EQ(m->get_bitmap(), nullptr);
	m->zeichnen(koord(0, 0));
	EXPECT_TRUE(reliefkarte_t::is_visible());
	EXPECT_NE(m->get_bitmap(), nullptr);
	m->set_welt(nullptr);
}


// Factories are boxes in their colour on a frame of 240, at least 5 pixels;
// the one under the pointer is named when no lines are shown.
TEST_F(minimap_cities, factories_are_boxed_and_the_nearest_named)
{
	factory_world_t w(64, 64);
	fabrik_t* const mill = w.place("Flour Mill", koord(20, 20));
	reliefkarte_t* const m = minimap_at_one_to_one(w.welt(), reliefkarte_t::MODE_FACTORIES);
	event_t move(EVC_MOVE);
	move.pos_x = 20;
	move.pos_y = 19;  // a step north of its corner
	m->infowin_event(&move);
	EXPECT_EQ(m->factory_near(m->get_pointer_square(), false), mill);
	gui_recorder_t rec;
	m->zeichnen(koord(0, 0));
	koord const size = mill->get_besch()->get_haus()->get_groesse(mill->get_rotate());
	int const bw = std::max(5, (int)size.x), bh = std::max(5, (int)size.y);
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(19,19," + std::to_string(bw + 2) + "," + std::to_string(bh + 2) +
	                    ",240,0)"))
		<< rec.log();
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(20,20," + std::to_string(bw) + "," + std::to_string(bh) + "," +
	                    std::to_string(mill->get_kennfarbe()) + ",0)"));
	std::vector<gui_recorder_t::call_t> const boxes = rec.named("display_text_in_bevel_box");
	ASSERT_FALSE(boxes.empty());
	EXPECT_EQ(boxes.back().args[4], 10);
	EXPECT_EQ(boxes.back().args[1], 20);
	m->set_welt(nullptr);
}
