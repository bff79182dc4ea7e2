// What the depot window's lists offer by way, filter and mode, its tabs,
// the text about the vehicle under the pointer, and the depot tool freeing
// a window that waits for a refused command.
#include <gtest/gtest.h>

#include <string>

#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "boden/wege/weg.h"
#include "dataobj/zugfahrplan.h"
#include "gui/line_management_gui.h"
#include "gui/schedule_list.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolmenu.h"
#include "player/spieler.h"
#include "kolwerkz.h"
#include "utils/cbuffer.h"
#include "airdepot.h"
#include "strassendepot.h"
#include "tramdepot.h"
#include "depot_window_world.h"

namespace {

// Looks the entry up afresh on each call, so the same window can be asked before and after a
// rebuild. Null means that none of the window's lists has the type.
bool listed(depot_frame_t* win, char const* name)
{
	return win->get_entry_of(depot_window_world_t::type(name)) != nullptr;
}

} // namespace


// Two windows stay open through the change: one on the fixture's own depot, one on a tram depot in
// row 3. Each is asked about an electric type before and after the wire goes up.
TEST_F(depot_window_test_t, electric_vehicles_need_the_wire_of_the_depots_track)
{
	depot_t* const tram = w->depot<tramdepot_t>(koord(9, 3));
	depot_frame_t* win = open();
	EXPECT_FALSE(listed(win, "Sparky"));
	depot_frame_t* tram_win = open(tram);
	EXPECT_FALSE(listed(tram_win, "Trolley"));
	// Tiles 1 to 12 of row 3 must all carry track, as the way is used without a null check.
	for (sint16 x = 1; x <= 12; x++) {
		w->ground(x, 3)->get_weg(track_wt)->set_electrify(true);
	}
	depot_t::rebuild_all_window_lists();
	EXPECT_TRUE(listed(win, "Sparky"));
	EXPECT_TRUE(listed(tram_win, "Trolley")) << "a tram depot counts the track's wire";
}


TEST_F(depot_window_test_t, a_hangar_offers_aircraft_only)
{
	depot_t* const hangar = w->depot<airdepot_t>(koord(9, 8));
	depot_frame_t::show_obsolete_vehicles = 1;  // the world's "Plane" has no dates
	// Stray has to be among the hangar's own vehicle types; otherwise its absence from the window
	// below would prove nothing about the window's choice.
	ASSERT_TRUE(hangar->get_vehicle_type().is_contained(depot_window_world_t::type("Stray")));
	depot_frame_t* const win = open(hangar);
	EXPECT_TRUE(listed(win, "Plane"));
	EXPECT_FALSE(listed(win, "Stray")) << "no depot builds a vehicle of a way without a list";
}


// The Show obsolete flag outlives the game it was set in; the next game may
// sell no retired vehicles and has no check box to clear it.
TEST_F(depot_window_test_t, retired_types_are_offered_only_where_the_game_sells_them)
{
	w->world->get_settings().set_use_timeline(true);
	depot_frame_t* const win = open();
	// The click sets the static flag to 1 while the game still sells retired types. Only then is
	// the setting withdrawn, which gives the combination under test: flag on, sale off.
	click_component(win, win->get_show_obsolete_button());
	ASSERT_EQ(depot_frame_t::show_obsolete_vehicles, 1);
	EXPECT_TRUE(listed(win, "Old"));
	w->world->get_settings().allow_buying_obsolete_vehicles = false;
	depot_t::rebuild_all_window_lists();
	EXPECT_FALSE(listed(win, "Old"));
	// Puts the vehicle straight into the depot's stock without going through the window, so the
	// sale setting does not stand in the way. The rebuild then has a stored Old to find.
	dep->buy_vehicle(depot_window_world_t::type("Old"));
	dep->rebuild_window_lists();
	EXPECT_TRUE(listed(win, "Old")) << "a stored one is still listed";
}


TEST_F(depot_window_test_t, the_relevant_filter_keeps_goods_the_world_uses)
{
	// Coal must lie outside the first three categories, so that it is ordinary freight and not one
	// of the goods with a fixed filter entry.
	ASSERT_GT(warenbauer_t::get_info_by_name("Coal")->get_catg_index(), 2);
	depot_frame_t* const win = open();
	EXPECT_TRUE(listed(win, "Hopper"));
	EXPECT_EQ(win->get_filter_selector().count_elements(), 4) << "All, Relevant, passengers, mail";
	// The value is the index of the selector's entry: 0 is All, 1 Relevant, 2 passengers, 3 mail.
	// The depot keeps the choice in filter_choice.
	win->action_triggered(&win->get_filter_selector(), value_t(1L));
	EXPECT_EQ(dep->filter_choice, 1);
	EXPECT_FALSE(listed(win, "Hopper")) << "no factory makes coal";
	EXPECT_TRUE(listed(win, "Steamer")) << "without capacity";
	// A goods type of the list: only wagons of its category.
	win->action_triggered(&win->get_filter_selector(), value_t(2L));
	EXPECT_FALSE(listed(win, "Hopper")) << "coal is no passenger";
	win->action_triggered(&win->get_filter_selector(), value_t(0L));
	EXPECT_TRUE(listed(win, "Hopper"));
}


TEST_F(depot_window_test_t, empty_lists_leave_one_passenger_tab)
{
	depot_t* const road = w->depot<strassendepot_t>(koord(2, 8));
	// With this flag at 0, sell mode lists stored kinds only. The new road depot stores none, so
	// every list comes out empty.
	depot_frame_t::show_all_vehicles = 0;
	depot_frame_t* const win = open(road);
	// The action button steps from append to insert to sell, hence two clicks.
	click_component(win, win->get_action_button());
	click_component(win, win->get_action_button());
	ASSERT_EQ(win->get_click_action(), depot_frame_t::CLICK_SELL);
	ASSERT_EQ(win->get_tabs().get_count(), 1);
	EXPECT_EQ(win->get_tabs().get_tab(0), win->get_list_page(0));
}


TEST_F(depot_window_test_t, the_vehicle_under_the_pointer_is_described)
{
	w->world->get_settings().set_use_timeline(true);
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	depot_frame_t* const win = open();
	show_tab_of(win, 2);
	gui_komponente_t* const page = win->get_tabs().get_aktives_tab();
	// Adds up screen position from the outside in: window, 16 pixels of title bar, tab panel,
	// page.
	koord const origin = win_pos_of(win) + koord(0, 16) + win->get_tabs().get_pos() + page->get_pos();
	// Stays -1 if no entry is called Banker; the assertion after the loop keeps that from being
	// used as a list index.
	int index = -1;
	auto const& engines = win->get_list_entries(2);
	for (uint32 i = 0; i < engines.get_count(); i++) {
		index = std::string(engines[i]->name) == "Banker" ? (int)i : index;
	}
	ASSERT_GE(index, 0);
	koord const at = screen_point(win->get_list(2), origin, index);
	move_to(at.x, at.y);
	// Recording begins after the pointer has moved, so the texts searched below come from this
	// redraw.
	gui_recorder_t drawn;
	redraw();
	// The description is drawn as two blocks of text. The one starting with the vehicle's name
	// goes to left, any other to right.
	std::string left, right;
	for (auto const& c : drawn.named("display_multiline_text")) {
		(c.text.rfind("Banker", 0) == 0 ? left : right) = c.text;
	}
	EXPECT_EQ(left.substr(0, left.find('\n')), "Banker (diesel)");
	EXPECT_NE(left.find("Power:  300 kW"), std::string::npos) << left;
	EXPECT_NE(left.find("Max. speed: 100 km/h"), std::string::npos) << left;
	EXPECT_EQ(right.rfind("Intro. date:", 0), 0u) << right;
	EXPECT_TRUE(drawn.has("display_text_proportional_len_clip(10,0,12,240,-1) \"Keine Einzelfahrzeuge im Depot\"")
	            || !drawn.named("display_text_proportional_len_clip").empty());
	// The bar previews the Steamer with the Banker behind it.
	EXPECT_EQ(win->get_length_value(4), 7 + 8);

	// Over the convoy's own picture: its current value, no preview.
	koord const pic = screen_point(win->get_convoy_pictures(), win_pos_of(win) + koord(0, 16), 0);
	move_to(pic.x, pic.y);
	gui_recorder_t again;
	redraw();
	bool valued = false;
	for (auto const& c : again.named("display_multiline_text")) {
		valued |= c.text.find("Restwert:") != std::string::npos;
	}
	EXPECT_TRUE(valued);
	// Value 4 is the previewed length. It was 15 above, 7 for the Steamer alone and 8 for the
	// added Banker, and must fall back to 0 once no list entry is under the pointer.
	EXPECT_EQ(win->get_length_value(4), 0);
	(void)cnv;
}


// The flag is set by hand and the tool run with a name that no type has. Failure must clear the
// flag as success does, or the window would go on ignoring clicks until its timeout.
TEST_F(depot_window_test_t, a_refused_purchase_frees_the_waiting_window)
{
	dep->set_command_pending();
	dep->run_change_tool('a', convoihandle_t(), "No such vehicle");
	EXPECT_FALSE(dep->is_command_pending());
	EXPECT_EQ(dep->convoi_count(), 0u);
}


TEST_F(depot_window_test_t, a_renamed_convoy_shows_its_name_in_the_selector)
{
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	depot_frame_t* const win = open();
	// Passing true lets commands take effect as well as being recorded; without it the convoy
	// would keep its old name.
	tool_recorder_t run(true);
	cbuffer_t param;
	// The parameter is the letter c, the convoy's id, a comma and the new name.
	param.printf("c%u,%s", (unsigned)cnv.get_id(), "Flyer");
	werkzeug_t* const tool = create_tool(wkz_rename_t::tool_id);
	tool->set_default_param(param);
	w->world->set_werkzeug(tool, w->player());
	delete tool;
	EXPECT_STREQ(cnv->get_name(), "Flyer");
	gui_recorder_t drawn;
	redraw();
	bool shown = false;
	for (auto const& c : drawn.calls) {
		shown |= c.has_text && c.text == "Flyer";
	}
	EXPECT_TRUE(shown) << "the convoy selector's field";
	(void)win;
}


TEST_F(depot_window_test_t, the_line_button_shows_the_convoys_line_in_the_line_window)
{
	spieler_t* const sp = w->player();
	linehandle_t const line = sp->get_line_management().create_line(kolline_t::trainline, sp);
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	cnv->set_line(line);
	depot_frame_t* const win = open();
	click_component(win, win->get_line_button());
	// The magic number includes the player's number, so each player has a separate line window.
	// The cast gives null both for no window and for one of another type.
	auto* const lines = dynamic_cast<schedule_list_gui_t*>(win_find_magic(kollinemgmt_t::LINE_WINDOW_MAGIC + sp->get_player_nr()));
	ASSERT_NE(lines, nullptr);
	EXPECT_EQ(lines->get_shown_line(), line);
	cnv->unset_line();
}


TEST_F(depot_window_test_t, resizing_gives_the_tabs_whole_rows_of_pictures)
{
	depot_frame_t* const win = open();
	koord const first = win->get_fenstergroesse();
	sint16 const rows3 = win->get_tabs().get_groesse().y;
	// The tab panel opens with three picture rows plus 26 pixels of fixed height. With rows of 40,
	// for example, it is 146 high.
	sint16 const row = (sint16)((rows3 - 26) / 3);
	ASSERT_GT(row, 0);
	// Grows the window by two and a half rows. The half must not reach the tabs: with rows of 40
	// the window gains 100, but the tabs go from 146 to 226, five rows and 26. Width is passed on
	// in full.
	win->set_fenstergroesse(first + koord(50, (sint16)(2 * row + row / 2)));
	EXPECT_EQ(win->get_fenstergroesse().x, first.x + 50);
	EXPECT_EQ(win->get_tabs().get_groesse().y, 5 * row + 26);
	EXPECT_EQ(win->get_tabs().get_groesse().x, first.x + 50);
	// Far below the minimum, so the window stops at its smallest size, which leaves one row of
	// pictures.
	win->set_fenstergroesse(koord(10, 10));
	EXPECT_EQ(win->get_fenstergroesse(), win->get_min_windowsize());
	EXPECT_EQ(win->get_tabs().get_groesse().y, row + 26);
}


TEST_F(depot_window_test_t, ctrl_on_schedule_edits_the_chosen_lines_schedule)
{
	spieler_t* const sp = w->player();
	linehandle_t const line = sp->get_line_management().create_line(kolline_t::trainline, sp);
	line->get_schedule()->append(w->ground(2, 3));
	line->get_schedule()->append(w->ground(10, 3));
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	cnv->set_line(line);
	depot_frame_t* const win = open();
	// Ctrl matters only with a line chosen, so this is checked before the click.
	ASSERT_EQ(win->get_selected_line(), line);
	click_with(inside(win, win->get_schedule_button()), SYS_MOD_CTRL);
	EXPECT_NE(win_find_magic(line_management_gui_t::magic_of(line)), nullptr);
	EXPECT_EQ(win_find_magic(win_magic_of(cnv->get_schedule())), nullptr) << "not the convoy's own editor";
	cnv->unset_line();
}


TEST_F(depot_window_test_t, a_line_made_from_the_depot_is_applied_and_opened_for_editing)
{
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	zugfahrplan_t* const fpl = new zugfahrplan_t();
	fpl->append(w->ground(2, 3));
	fpl->append(w->ground(10, 3));
	cnv->set_schedule(fpl);
	depot_frame_t* const win = open();
	tool_recorder_t run(true);
	// Changes only what the selector shows and sends nothing; the click on Schedule is what acts
	// on it.
	win->get_line_selector().set_selection(1);  // "<promote to line>"
	click_component(win, win->get_schedule_button());
	linehandle_t const line = cnv->get_line();
	ASSERT_TRUE(line.is_bound());
	EXPECT_EQ(line->get_schedule()->get_count(), 2);
	EXPECT_EQ(win->get_selected_line(), line);
	EXPECT_NE(win_find_magic(line_management_gui_t::magic_of(line)), nullptr);
	// Closes the line's editor before the convoy leaves the line it was opened for.
	win_close_all(true);
	cnv->unset_line();
}
