// A new player's first bus line played through the windows: a road between
// two towns, a bus stop in each, a garage and a bus bought in its window,
// and what a new player does next with the lines and windows around it.
#include "play_world.h"

#include <string>

#include "dataobj/schedule.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/scrollbar.h"
#include "gui/depot_frame.h"
#include "gui/schedule_list.h"
#include "koldepot.h"
#include "kolline.h"
#include "kollinemgmt.h"

namespace {

class bus_play : public play_test_t
{
protected:
	// Two towns, a road between them along row 12 with a bus stop near
	// each, and a garage at the end of a short branch, all built from the
	// road tools' palette.
	void lay_line()
	{
		ASSERT_NE(found_town(koord(8, 8), 300), nullptr);
		ASSERT_NE(found_town(koord(23, 8), 300), nullptr);
		open_palette(road_tools);
		build(road_tools, "Road", { koord(4, row), koord(27, row) });
		build(road_tools, "Road", { koord(15, row), depot_at });
		build(road_tools, "BusStop", { stop_a, stop_b });
		ASSERT_TRUE(world->ground(stop_a.x, stop_a.y)->get_halt().is_bound());
		ASSERT_TRUE(world->ground(stop_b.x, stop_b.y)->get_halt().is_bound());
		build(road_tools, "BusDepot", { depot_at });
		dep = dynamic_cast<depot_t*>(world->ground(depot_at.x, depot_at.y)->get_depot());
		ASSERT_NE(dep, nullptr);
	}

	// A bus bought in the garage's window; unbound when none came.
	convoihandle_t buy(depot_frame_t* win)
	{
		uint32 const before = dep->convoi_count();
		click_listed(win, "Bus");
		if (dep->convoi_count() != before + 1) {
			ADD_FAILURE() << "no bus bought";
			return convoihandle_t();
		}
		return dep->get_convoi(before);
	}

	// The entry of a closed combo box of the window picked from its list.
	void choose(gui_frame_t* win, gui_combobox_t& box, int entry)
	{
		koord const at = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + box.get_pos();
		play_click(at.x + 30, at.y + 7);
		ASSERT_TRUE(box.is_dropped());
		play_click(at.x + 30, at.y + 16 + entry * font_line_height + font_line_height / 2);
	}

	// The line window by its key, moved to the lower left.
	schedule_list_gui_t* line_window()
	{
		move_to(300, 300);
		play_key('w');
		auto* const win = dynamic_cast<schedule_list_gui_t*>(win_top_frame());
		if (win) {
			win_move_to(win, 0, 60);
		}
		return win;
	}

	// The line of that row of the line window's list picked.
	void pick_line(schedule_list_gui_t* win, int row)
	{
		gui_scrolled_list_t& list = win->get_line_list();
		koord const at = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + win->get_tabs().get_pos() + list.get_pos()
		                 + koord(20, (sint16)(3 + row * font_line_height + font_line_height / 2));
		play_click(at.x, at.y);
	}

	// A name typed over the text of a field, confirmed with Enter.
	void retype(gui_frame_t* win, gui_textinput_t const& input, char const* name)
	{
		koord const end = inside(win, input) + koord((sint16)(input.get_groesse().x - 8), 0);
		play_click(end.x, end.y);
		for (int i = 0; i < 64; i++) {
			key(8);
		}
		for (char const* c = name; *c; c++) {
			key((uint32)*c);
		}
		play_key(13);
	}

	static constexpr uint32 road_tools = 3;
	static constexpr sint16 row = 12;
	koord const stop_a{ 6, row }, stop_b{ 25, row }, depot_at{ 15, row + 1 };
	depot_t* dep = nullptr;
};

} // namespace


// Two bus lines made in the line window, the first renamed there so that it
// sorts last, while the garage's window stays open: the line picked in the
// garage's line choice under its new name is the line the bus gets.
TEST_F(bus_play, a_line_renamed_while_the_garage_window_is_open_is_picked_by_its_name)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	depot_frame_t* const win = open_depot_window(dep, depot_at);
	ASSERT_NE(win, nullptr);
	convoihandle_t const bus = buy(win);
	ASSERT_TRUE(bus.is_bound());

	schedule_list_gui_t* const lines = line_window();
	ASSERT_NE(lines, nullptr);
	gui_tab_panel_t& tabs = lines->get_tabs();
	for (int t = 0; t < tabs.get_count(); t++) {
		if (schedule_list_gui_t::get_tab_line_type(t) == kolline_t::truckline) {
			tabs.set_active_tab_index(t);
			lines->action_triggered(&tabs, value_t((long)t));
		}
	}
	ASSERT_TRUE(lines->get_new_line_button().is_enabled());
	// Each new line opens its schedule editor, closed again at once.
	for (int i = 0; i < 2; i++) {
		click_component(lines, lines->get_new_line_button());
		ASSERT_NE(win_top_frame(), lines);
		play_key(27);
		ASSERT_EQ(win_top_frame(), lines);
	}
	vector_tpl<linehandle_t> made;
	player()->get_line_management().fill_line_list(kolline_t::truckline, made);
	ASSERT_EQ(made.get_count(), 2u);
	linehandle_t const first = made[0];
	redraw();
	pick_line(lines, 0);
	ASSERT_EQ(lines->get_shown_line(), first);
	retype(lines, lines->get_name_input(), "Zeta Express");
	ASSERT_STREQ(first->get_name(), "Zeta Express");
	redraw();

	// The garage's line choice still lists the first line where it stood, under its new name.
	win_raise(win, false);
	win_move_to(win, 0, 40);
	redraw();
	gui_combobox_t& choice = win->get_line_selector();
	koord const box = win_pos_of(win) + koord(0, GUI_TITLEBAR_HEIGHT) + choice.get_pos();
	play_click(box.x + 30, box.y + 7);
	ASSERT_TRUE(choice.is_dropped());
	int shown_at = -1;
	{
		gui_recorder_t recorder;
		redraw();
		for (gui_recorder_t::call_t const& call : recorder.calls) {
			if (call.has_text && call.text == "Zeta Express" && call.args.size() >= 2 && call.args[1] > box.y + 14) {
				shown_at = call.args[1];
			}
		}
	}
	ASSERT_GE(shown_at, 0) << "the renamed line is not listed";
	play_click(box.x + 30, shown_at + font_line_height / 2);
	EXPECT_EQ(bus->get_line(), first) << "the bus got " << (bus->get_line().is_bound() ? bus->get_line()->get_name() : "no line");
}


// A long schedule in the bus's editor, more entries than its rows show, in
// "Del Stop" mode: a press on the rows' horizontal scroll bar removes no
// entry hidden under it, makes none the bus's next stop and moves no view.
TEST_F(bus_play, presses_under_the_schedule_rows_remove_no_hidden_stop)
{
	ASSERT_NO_FATAL_FAILURE(lay_line());
	depot_frame_t* const win = open_depot_window(dep, depot_at);
	ASSERT_NE(win, nullptr);
	convoihandle_t const bus = buy(win);
	ASSERT_TRUE(bus.is_bound());
	click_component(win, win->get_schedule_button());
	fahrplan_gui_t* const editor = dynamic_cast<fahrplan_gui_t*>(win_top_frame());
	ASSERT_NE(editor, nullptr);
	win_move_to(editor, 0, 40);
	for (int i = 0; i < 10; i++) {
		ASSERT_TRUE(click_square(stop_a));
		ASSERT_TRUE(click_square(stop_b));
	}
	schedule_t const* const edited = editor->get_working_copy();
	ASSERT_EQ(edited->get_count(), 20u);
	redraw();
	click_component(editor, editor->get_button(2));
	ASSERT_EQ(editor->get_edit_mode(), fahrplan_gui_t::REMOVE);
	uint8 const current = edited->get_aktuell();

	gui_scrollpane_t const& pane = editor->get_entry_pane();
	koord const origin = win_pos_of(editor) + koord(0, GUI_TITLEBAR_HEIGHT) + pane.get_pos();
	int const bar_y = origin.y + pane.get_groesse().y - scrollbar_t::bar_thickness / 2 - 1;
	koord const view = welt->get_world_position();
	for (int const x : { 5, 100 }) {
		play_click(origin.x + x, bar_y);
		EXPECT_EQ(edited->get_count(), 20u) << "a press on the bar at x " << x << " removed a stop";
		EXPECT_EQ(edited->get_aktuell(), current) << "a press on the bar at x " << x << " chose another stop";
		EXPECT_EQ(welt->get_world_position(), view) << "a press on the bar at x " << x << " moved the view";
	}
	// A press on a row still removes its entry.
	play_click(origin.x + 100, origin.y + (int)font_line_height / 2);
	EXPECT_EQ(edited->get_count(), 19u);
}
