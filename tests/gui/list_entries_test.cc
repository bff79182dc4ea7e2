// Line and convoy entries of lists and combo boxes: names, state colours,
// renaming through the rename tool, and entries of objects that are gone.
#include <gtest/gtest.h>

#include <string>

#include "gui/convoy_item.h"
#include "gui/line_item.h"
#include "gui_test_kit.h"
#include "kolwerkz.h"
#include "../line_world_fixture.h"

// set_text turns a changed name into one command for the rename tool, sent under the number of the
// object's owner. The direct set_name calls only provide the old names against which the later
// texts count as new or unchanged.
TEST(list_entries, a_new_name_goes_to_the_rename_tool_for_the_owner)
{
	line_world_t w;
	w.world->create_player(2, 1);
	spieler_t* const owner = w.world->get_spieler(2);  // not the player at the controls
	linehandle_t const line = owner->get_line_management().create_line(kolline_t::truckline, owner);
	line->set_name("Harbour line");
	convoi_t* const cnv = new convoi_t(owner);
	cnv->set_name("Coal train");
	line_scrollitem_t line_entry(line);
	convoy_scrollitem_t convoy_entry(cnv->self);
	EXPECT_TRUE(line_entry.is_editable());
	EXPECT_TRUE(convoy_entry.is_editable());
	EXPECT_EQ(line_entry.get_line(), line);
	EXPECT_STREQ(line_entry.get_text(), "Harbour line");
	EXPECT_STREQ(convoy_entry.get_text(), "Coal train");

	tool_recorder_t tools;
	// Nothing is sent for no text, an empty one or the current name.
	for (char const* const nothing : { (char const*)nullptr, "" }) {
		line_entry.set_text(nothing);
		convoy_entry.set_text(nothing);
	}
	line_entry.set_text("Harbour line");
	convoy_entry.set_text("Coal train");
	EXPECT_TRUE(tools.commands.empty());

	line_entry.set_text("Coast line");
	convoy_entry.set_text("Ore train");
	// Two calls give two commands in the order of the calls, so index 0 is the line and index 1
	// the convoy. ASSERT ends the test on a wrong count, before the indexing below could run past
	// the end.
	ASSERT_EQ(tools.commands.size(), 2u);
	int const nr = owner->get_player_nr();
	EXPECT_EQ(tools.commands[0].id, wkz_rename_t::tool_id);
	// The parameter is a letter for the kind, the id of the handle, a comma and the new name: a
	// line with id 3 would give "l3,Coast line".
	EXPECT_EQ(tools.commands[0].param, "l" + std::to_string(line.get_id()) + ",Coast line");
	EXPECT_EQ(tools.commands[0].player, nr);
	EXPECT_EQ(tools.commands[1].id, wkz_rename_t::tool_id);
	EXPECT_EQ(tools.commands[1].param, "c" + std::to_string(cnv->self.get_id()) + ",Ore train");
	EXPECT_EQ(tools.commands[1].player, nr);
	cnv->destroy();
}

TEST(list_entries, colours_follow_the_objects_and_gone_objects_are_invalid)
{
	line_world_t w;
	linehandle_t const line = w.mgmt().create_line(kolline_t::truckline, w.player());
	convoi_t* const cnv = new convoi_t(w.player());
	line_scrollitem_t line_entry(line);
	convoy_scrollitem_t convoy_entry(cnv->self);
	EXPECT_EQ(line_entry.get_color(), line->get_state_color());
	EXPECT_EQ(line_entry.get_color(), kolline_t::COLOR_NO_CONVOYS);
	EXPECT_EQ(convoy_entry.get_color(), 215);  // standing in its depot
	// The entry was built before this change, so it must follow the convoy and not keep a colour
	// from its construction.
	cnv->set_state(convoi_t::NO_ROUTE);
	EXPECT_EQ(convoy_entry.get_color(), 155);
	EXPECT_TRUE(line_entry.is_valid());
	EXPECT_TRUE(convoy_entry.is_valid());

	// The entry outlives its convoy. It must then report itself invalid and give an empty text,
	// not a null pointer.
	cnv->destroy();
	EXPECT_FALSE(convoy_entry.is_valid());
	EXPECT_STREQ(convoy_entry.get_text(), "");
	tool_recorder_t tools;
	convoy_entry.set_text("Anything");  // a sold convoy gets no rename
	EXPECT_TRUE(tools.commands.empty());

	w.mgmt().destroy_line(line);
	EXPECT_FALSE(line_entry.is_valid());
}

// EXPECT_DEATH runs the call in a child process, which must die with the quoted words in its error
// output.
TEST(list_entries_death, the_colour_is_not_set_from_outside)
{
	line_world_t w;
	linehandle_t const line = w.mgmt().create_line(kolline_t::truckline, w.player());
	line_scrollitem_t entry(line);
	EXPECT_DEATH(entry.set_color(240), "line's colour");
}
