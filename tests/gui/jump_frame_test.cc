// The jump dialog: what it reads from its text, where it moves the view,
// and which inputs jump.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gui/jump_frame.h"
#include "gui/kolwin.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "gui_test_kit.h"
#include "../besch/pak_test_support.h"

namespace {

// Drives the jump dialog against a small world and checks its effect through the view position and
// the log. Each test opens the dialog through its tool, then either calls action_triggered
// directly or sends clicks and keys through the window system. The world must exist before the
// dialog opens, and the view is moved away before each action so that a jump, or its absence,
// shows.
class jump_dialog : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		world = std::make_unique<tiny_world_t>(32, 24, 2);
		world->add_players();
		win_attach_world(world->get());
	}
	void TearDown() override
	{
		// The GUI state is reset while the world attached in SetUp still exists.
		reset_gui_state();
		world.reset();
		gui_test_t::TearDown();
	}
	karte_t* welt() const { return world->get(); }
	// Where the view stands when it shows square k.
	koord view_of(koord k) const { return welt()->calc_world_position(koord3d(k, welt()->lowest_corner_hgt(k))); }
	// The dialog as the tool opens it.
	jump_frame_t* open()
	{
		wkz_jump_t tool;
		EXPECT_FALSE(tool.init(welt(), world->player(0)));
		// The tool hands back no window, so it is looked up by its magic number; the cast gives
		// null if none is open, which callers check.
		return dynamic_cast<jump_frame_t*>(win_find_magic(jump_frame_t::MAGIC));
	}
	void type(jump_frame_t* f, char const* text)
	{
		strcpy(f->get_input().get_text(), text);
	}

	std::unique_ptr<tiny_world_t> world;
};

} // namespace


TEST_F(jump_dialog, opens_on_the_view_position_and_jumps_by_the_text)
{
	welt()->set_world_position(koord(12, 6), 0, 0);
	jump_frame_t* const f = open();
	ASSERT_NE(f, nullptr);
	EXPECT_STREQ(f->get_text(), "12,6");
	EXPECT_EQ(f->get_fenstergroesse(), koord(112, 62));
	EXPECT_STREQ(f->get_hilfe_datei(), "jump_frame.txt");

	// A part that is missing or not a number counts as 0, so "15" gives 15,0 and "north" gives
	// 0,0.
	struct { char const* text; koord square; } const cases[] = {
		{ "10,20", koord(10, 20) }, { "15", koord(15, 0) }, { "north", koord(0, 0) }, { "3,x", koord(3, 0) },
	};
	log_capture_t const log;
	for (auto const& c : cases) {
		welt()->set_world_position(koord(1, 1), 0, 0);
		type(f, c.text);
		// Searching from here keeps an earlier case's message from satisfying this one.
		size_t const from = log.text().size();
		f->action_triggered(&f->get_jump_button(), value_t(0L));
		EXPECT_EQ(welt()->get_world_position(), view_of(c.square)) << c.text;
		EXPECT_STREQ(f->get_text(), c.text) << "the text stays as typed";
		// The square it read, for one who follows the program by its log.
		std::string const jumped = "jump to " + std::to_string(c.square.x) + "," + std::to_string(c.square.y) + "\n";
		EXPECT_NE(log.text().find(jumped, from), std::string::npos) << c.text << ": " << log.text().substr(from);
	}
	// Were both equal, the comparisons above could not tell whether the height was applied.
	EXPECT_NE(view_of(koord(10, 20)), koord(10, 20)) << "the square's height counts";

	// The map is 32 by 24, so 32 and 24 are the first values outside. Cut to 16 bits, 65537 would
	// become 1 and 65538 would become 2, both on the map; the last number exceeds even 64 bits.
	for (char const* outside : { "32,0", "0,24", "-1,5", "99999,1", "65537,1", "1,65538", "99999999999999999999,2" }) {
		welt()->set_world_position(koord(1, 1), 0, 0);
		type(f, outside);
		size_t const from = log.text().size();
		f->action_triggered(&f->get_jump_button(), value_t(0L));
		EXPECT_EQ(welt()->get_world_position(), koord(1, 1)) << outside;
		EXPECT_NE(log.text().find("'" + std::string(outside) + "' is not on the map\n", from), std::string::npos) << outside;
	}
	EXPECT_TRUE(win_find_magic(jump_frame_t::MAGIC)) << "the dialog stays open";
}


// Enter jumps after an edit only; the button always; other senders never.
TEST_F(jump_dialog, enter_jumps_after_an_edit_and_the_button_always)
{
	welt()->set_world_position(koord(2, 2), 0, 0);
	jump_frame_t* const f = open();
	ASSERT_NE(f, nullptr);
	koord const at = win_pos_of(f);
	EXPECT_EQ(win_focus_component(), &f->get_input());
	// The text still reads 2,2, so a wrong jump would leave 5,5.
	welt()->set_world_position(koord(5, 5), 0, 0);
	key(13);
	EXPECT_EQ(welt()->get_world_position(), koord(5, 5)) << "Enter on the unchanged text";

	click(at.x + 10 + 80, at.y + 16 + 4 + 7);  // the cursor at the end of the text
	key(8);  // "2,2" becomes "2,"
	key('9');
	key(13);
	EXPECT_STREQ(f->get_text(), "2,9");
	EXPECT_EQ(welt()->get_world_position(), view_of(koord(2, 9)));

	// No edit follows the last Enter, so this jump is the button's own.
	welt()->set_world_position(koord(5, 5), 0, 0);
	click(at.x + 10 + 40, at.y + 16 + 28 + 7);
	EXPECT_EQ(welt()->get_world_position(), view_of(koord(2, 9))) << "the button";

	welt()->set_world_position(koord(5, 5), 0, 0);
	button_t stranger;
	f->action_triggered(&stranger, value_t(0L));
	EXPECT_EQ(welt()->get_world_position(), koord(5, 5));
}
