// The signal spacing window: what it shows and how each change reaches the
// signal tool's options of its player.
#include <gtest/gtest.h>


#include "gui/kolwin.h"
#include "gui/signal_spacing_frame.h"
#include "kolgraph16.h"
#include "kolwerkz.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "../tiny_world.h"

TEST(signal_spacing_frame, edits_the_options_of_its_player)
{
	tiny_world_t w;
	spieler_t* const anna = w.player(0);
	spieler_t* const bert = w.player(2);
	wkz_roadsign_t tool;
	tool.set_signal_options(anna, 5, false, true);

	signal_spacing_frame_t window(anna, &tool);
	EXPECT_EQ(window.get_spacing_input().get_number(), 5);
	EXPECT_FALSE(window.get_remove_button().pressed);
	EXPECT_TRUE(window.get_replace_button().pressed);

	// Out of range is pulled into it when read.
	struct case_t { sint32 typed, stored; };
	for (case_t const c : { case_t{ 0, 1 }, case_t{ 51, 50 }, case_t{ 7, 7 } }) {
		window.get_spacing_input().set_number(c.typed);
		window.action_triggered(&window.get_spacing_input(), value_t(c.typed));
		EXPECT_EQ(tool.get_signal_options(anna).spacing, c.stored) << c.typed;
	}
	// A check box twice restores the option; both clicks reach the tool.
	window.action_triggered(&window.get_remove_button(), value_t(0L));
	EXPECT_TRUE(tool.get_signal_options(anna).remove_intermediate);
	EXPECT_TRUE(window.get_remove_button().pressed);
	window.action_triggered(&window.get_remove_button(), value_t(0L));
	EXPECT_FALSE(tool.get_signal_options(anna).remove_intermediate);
	window.action_triggered(&window.get_replace_button(), value_t(0L));
	EXPECT_FALSE(tool.get_signal_options(anna).replace_other);

	// Another player's window edits that player's record only.
	signal_spacing_frame_t other(bert, &tool);
	EXPECT_EQ(other.get_spacing_input().get_number(), 2);
	other.action_triggered(&other.get_replace_button(), value_t(0L));
	EXPECT_FALSE(tool.get_signal_options(bert).replace_other);
	EXPECT_EQ(tool.get_signal_options(anna).spacing, 7);
}


// Chosen with ctrl in this copy the tool opens the window, and putting the
// tool away closes it; without ctrl, or for another copy's command, nothing opens.
TEST(signal_spacing_frame, opens_with_ctrl_and_closes_with_the_tool)
{
	dr_select_backend(dr_backend_kind::headless);
	ASSERT_TRUE(dr_init(true, true));
	kolgraph_init(640, 480, false);
	{
		tiny_world_t w;
		spieler_t* const anna = w.player(0);
		wkz_roadsign_t tool;
		uint32 const before = win_count();
		tool.flags = werkzeug_t::WFL_LOCAL;
		tool.init(w.get(), anna);
		tool.flags = werkzeug_t::WFL_CTRL;
		tool.init(w.get(), anna);
		EXPECT_EQ(win_count(), before);
		tool.flags = werkzeug_t::WFL_LOCAL | werkzeug_t::WFL_CTRL;
		tool.init(w.get(), anna);
		sint32 const magic = win_magic_of(&tool);
		EXPECT_EQ(win_count(), before + 1);
		EXPECT_NE(dynamic_cast<signal_spacing_frame_t*>(win_find_magic(magic)), nullptr);
		tool.exit(w.get(), anna);
		EXPECT_EQ(win_find_magic(magic), nullptr);
		win_close_all(true);
	}
	kolgraph_close();
}


// The options in a tool command's parameter may come from another machine:
// the spacing is held to the dialog's range.
TEST(signal_spacing_frame, a_spacing_from_the_parameter_stays_in_range)
{
	tiny_world_t w;
	spieler_t* const anna = w.player(0);
	struct case_t { char const* param; uint8 spacing; };
	for (case_t const c : { case_t{ "Semaphore,0,1,1", 1 }, case_t{ "Semaphore,51,1,1", 50 },
	                        case_t{ "Semaphore,300,1,1", 50 }, case_t{ "Semaphore,-4,1,1", 1 },
	                        case_t{ "Semaphore,12,1,1", 12 } }) {
		wkz_roadsign_t tool;
		tool.set_default_param(c.param);
		tool.init(w.get(), anna);
		EXPECT_EQ(tool.get_signal_options(anna).spacing, c.spacing) << c.param;
	}
}
