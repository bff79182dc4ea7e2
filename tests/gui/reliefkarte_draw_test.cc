// The minimap's drawing pass: when the picture is computed again, how stops
// are marked and named, and the frame of the main view.
#include <gtest/gtest.h>

#include "gui/reliefkarte.h"
#include "gui_test_kit.h"
#include "minimap_fixture.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "tpl/array2d_tpl.h"
#include "../line_world_fixture.h"

namespace {

class minimap_drawing : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		w = std::make_unique<line_world_t>();
		m = fresh_minimap(w->world.get());
		m->set_xy_offset_size(koord(0, 0), m->get_groesse());
	}
	void TearDown() override
	{
		m->set_welt(nullptr);
		w.reset();
		gui_test_t::TearDown();
	}

	std::unique_ptr<line_world_t> w;
	reliefkarte_t* m = nullptr;
};

} // namespace

// Overlay bits alone keep the picture, even right after set_mode; a square
// bit computes it again.
TEST_F(minimap_drawing, only_square_bits_compute_the_picture_again)
{
	m->zeichnen(koord(0, 0));
	ASSERT_NE(m->get_bitmap(), nullptr);
	uint8 const ground = m->get_bitmap()->at(5u, 5u);
	m->plot_pixel(5, 5, 1);
	for (uint32 overlay : { reliefkarte_t::MODE_TOWNS | reliefkarte_t::MODE_CITY_LIMIT,
	                        (uint32)reliefkarte_t::MODE_DEPOTS, (uint32)reliefkarte_t::MODE_STATUS }) {
		m->set_mode(overlay);
		EXPECT_TRUE(m->get_needs_recalc());
		m->zeichnen(koord(0, 0));
		EXPECT_EQ(m->get_bitmap()->at(5u, 5u), 1) << overlay;
	}
	m->set_mode(reliefkarte_t::MODE_STATUS | reliefkarte_t::MODE_FOREST);
	m->zeichnen(koord(0, 0));
	EXPECT_EQ(m->get_bitmap()->at(5u, 5u), ground);
	// A changed view computes it again as well.
	m->plot_pixel(5, 5, 1);
	m->set_xy_offset_size(koord(1, 0), m->get_groesse());
	m->zeichnen(koord(0, 0));
	EXPECT_EQ(m->get_bitmap()->at(4u, 5u), ground);
	// Bound anew, the picture is gone: an overlay change of the same view brings it back.
	m->set_welt(w->world.get());
	m->set_mode(reliefkarte_t::MODE_STATUS | reliefkarte_t::MODE_FOREST | reliefkarte_t::MODE_TOWNS);
	m->zeichnen(koord(0, 0));
	ASSERT_NE(m->get_bitmap(), nullptr);
	EXPECT_EQ(m->get_bitmap()->at(4u, 5u), ground);
}


// With the status mode a small stop is a dot of radius 0 in its status
// colour with an outline of 1, both one larger above 1:1; the stop nearest
// the pointer gets its name in a box beside it.
TEST_F(minimap_drawing, stops_are_marked_by_their_status_and_the_nearest_is_named)
{
	halthandle_t const a = w->stop(3);
	halthandle_t const b = w->stop(4);
	ASSERT_LT(a->get_capacity(0), 64u);
	m->set_mode(reliefkarte_t::MODE_STATUS);
	event_t move(EVC_MOVE);
	move.pos_x = 6;
	move.pos_y = 2;
	m->infowin_event(&move);
	{
		gui_recorder_t rec;
		m->zeichnen(koord(100, 50));
		EXPECT_TRUE(rec.has("display_filled_circle(103,52,0," + std::to_string(a->get_status_farbe()) + ")"))
			<< rec.log();
		EXPECT_TRUE(rec.has("display_circle(103,52,1,240)"));
		EXPECT_TRUE(rec.has("display_circle(104,52,1,240)"));
		// Both lie within 2 of the pointer: the later one in the list is named.
		std::vector<gui_recorder_t::call_t> const boxes = rec.named("display_text_in_bevel_box");
		ASSERT_EQ(boxes.size(), 1u) << rec.log();
		EXPECT_EQ(boxes[0].text, b->get_name());
		EXPECT_EQ(boxes[0].args[0], 104 + 10);
		EXPECT_EQ(boxes[0].args[1], 52 + 7);
		EXPECT_EQ(boxes[0].args[5], 215);
	}
	m->change_zoom(true);
	m->set_xy_offset_size(koord(0, 0), m->get_groesse());
	{
		gui_recorder_t rec;
		m->zeichnen(koord(0, 0));
		EXPECT_TRUE(rec.has("display_filled_circle(6,4,1," + std::to_string(a->get_status_farbe()) + ")"))
			<< rec.log();
		EXPECT_TRUE(rec.has("display_circle(6,4,1,240)"));
	}
	// A stop removed since the list was filled is left out.
	haltestelle_t::destroy_halt(b);
	gui_recorder_t rec;
	m->zeichnen(koord(0, 0));
	EXPECT_EQ(rec.named("display_filled_circle").size(), 1u);
}


// Stop counts whose low 32 bits lie at the ends of their range, as a damaged
// savegame gives them, are summed and compared without overflowing: each
// stop mode still marks the stop.
TEST_F(minimap_drawing, stop_counts_at_the_ends_of_32_bits_still_mark_the_stop)
{
	halthandle_t const a = w->stop(3);
	sint64(*const history)[haltestelle_t::MAX_HALT_COST] = const_cast<sint64(*)[haltestelle_t::MAX_HALT_COST]>(a->get_finance_history());
	for (int cost = 0; cost < 7; cost++) {
		history[0][cost] = INT32_MAX;
		history[1][cost] = cost == 2 ? INT32_MIN : INT32_MAX;
	}
	// A second stop of ordinary counts is scaled against the first one's peak.
	halthandle_t const b = w->stop(4);
	sint64(*const other)[haltestelle_t::MAX_HALT_COST] = const_cast<sint64(*)[haltestelle_t::MAX_HALT_COST]>(b->get_finance_history());
	for (int cost = 0; cost < 7; cost++) {
		other[0][cost] = other[1][cost] = 100;
	}
	for (uint32 mode : { (uint32)reliefkarte_t::MODE_QUEUEING, (uint32)reliefkarte_t::MODE_SERVICE,
	                     (uint32)reliefkarte_t::MODE_WAITING }) {
		m->set_mode(mode);
		m->zeichnen(koord(0, 0));  // the second pass compares with the first one's peak
		gui_recorder_t rec;
		m->zeichnen(koord(0, 0));
		EXPECT_EQ(rec.named("display_filled_circle").size(), 2u) << mode << rec.log();
	}
}


// The main view's frame: four lines in 171 around its position.
TEST_F(minimap_drawing, the_main_view_is_framed)
{
	gui_recorder_t rec;
	m->zeichnen(koord(0, 0));
	std::vector<gui_recorder_t::call_t> frame;
	for (gui_recorder_t::call_t const& l : rec.named("display_line")) {
		if (l.args[4] == 171) {
			frame.push_back(l);
		}
	}
	ASSERT_EQ(frame.size(), 4u) << rec.log();
	for (size_t i = 0; i < 4; i++) {
		gui_recorder_t::call_t const& next = frame[(i + 1) % 4];
		EXPECT_EQ(frame[i].args[2], next.args[0]);
		EXPECT_EQ(frame[i].args[3], next.args[1]);
	}
}
