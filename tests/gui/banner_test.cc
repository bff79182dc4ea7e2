/*
 * Opens the start window at a fixed place on the test screen and drives it as a user would, by
 * letting time pass, redrawing and clicking. Each test opens its own window through the fixture,
 * then reads the scroll step, the open windows or the quit flag to see what happened. The fixed
 * place matters, since the clicks on the buttons are worked out from it.
 */
#include <gtest/gtest.h>

#include "dataobj/umgebung.h"
#include "gui/banner.h"
#include "gui/kolwin.h"
#include "gui/scenario_frame.h"
#include "gui_test_kit.h"

namespace {

class start_window : public gui_test_t
{
protected:
	banner_t* open()
	{
		banner_t* const banner = new banner_t(nullptr);
		EXPECT_GE(win_open_at(100, 50, banner, WIN_PLAIN, -1), 0);
		return banner;
	}
};


TEST_F(start_window, credits_rise_one_step_per_frame_and_start_again_after_the_last_row)
{
	banner_t* const banner = open();
	redraw();
	EXPECT_EQ(banner->get_scroll_step(), 0);
	advance(71);
	redraw();
	EXPECT_EQ(banner->get_scroll_step(), 1);
	// After a pause the credits catch up a step a frame, never jumping.
	advance(1000);
	for (sint32 want = 2; want <= 5; want++) {
		redraw();
		EXPECT_EQ(banner->get_scroll_step(), want);
	}

	sint32 highest = 0;
	int frames = 0;
	// The step is 5 here, so the loop is entered; the limit of 5000 frames ends the test should
	// the credits never return to 0.
	while (banner->get_scroll_step() != 0 && frames < 5000) {
		highest = std::max(highest, banner->get_scroll_step());
		advance(71);
		redraw();
		frames++;
	}
	EXPECT_EQ(banner->get_scroll_step(), 0) << "the credits start again from the top";
	// Every row of the table has risen into the box first: nine steps a row.
	EXPECT_GT(highest, 9 * 20);
	EXPECT_EQ(highest % 9, 0);
}


TEST_F(start_window, a_click_outside_is_taken_and_changes_nothing)
{
	banner_t* const banner = open();
	EXPECT_TRUE(click(5, 5));
	EXPECT_TRUE(click(630, 470));
	EXPECT_TRUE(win_is_shown(banner));
	EXPECT_FALSE(umgebung_t::quit_program);
	// Inside, "Beenden" is reached.
	koord const size = banner->get_fenstergroesse();
	EXPECT_TRUE(click(100 + 202 + 5, 50 + GUI_TITLEBAR_HEIGHT + size.y - 37 + 5));
	EXPECT_FALSE(win_is_shown(banner));
	EXPECT_TRUE(umgebung_t::quit_program);
	// The flag is static and would stay set for tests that run afterwards.
	umgebung_t::quit_program = false;
}


TEST_F(start_window, load_scenario_leaves_only_the_scenario_chooser)
{
	banner_t* const banner = open();
	koord const size = banner->get_fenstergroesse();
	EXPECT_TRUE(click(100 + 106 + 5, 50 + GUI_TITLEBAR_HEIGHT + size.y - 37 + 5));
	EXPECT_EQ(win_count(), 1u);
	EXPECT_NE(dynamic_cast<scenario_frame_t*>(win_find_magic(scenario_frame_t::MAGIC)), nullptr);
	EXPECT_FALSE(umgebung_t::quit_program);
}

} // namespace
