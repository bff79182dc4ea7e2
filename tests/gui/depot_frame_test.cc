// The depot window: the commands its clicks send, the line selector, the
// counter, the next and previous depot, closing for another player, the fit
// marks, the convoy's figures, and a command that never comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataobj/schedule.h"
#include "dataobj/umgebung.h"
#include "dataobj/zugfahrplan.h"
#include "gui/fahrplan_gui.h"
#include "gui/line_management_gui.h"
#include "kolconvoi.h"
#include "kolevent.h"
#include "kolgraph16_images.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolwerkz.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "platform/sys_raw_event.h"
#include "player/spieler.h"
#include "tool_command_sink.h"
#include "depot_window_world.h"
#include "../recording_news.h"

namespace {

// Records each command with the depot's pending flag as it was when sent.
struct pending_recorder_t : tool_command_sink_t
{
	explicit pending_recorder_t(depot_t* d) : dep(d), previous(tool_command_sink) { tool_command_sink = this; }
	~pending_recorder_t() override { tool_command_sink = previous; }
	bool tool_selected(werkzeug_t* tool, spieler_t* sp) override
	{
		char const* const p = tool->get_default_param(sp);
		params.push_back(p ? p : "");
		pending.push_back(dep->is_command_pending());
		return true;
	}
	depot_t* dep;
	tool_command_sink_t* previous;
	std::vector<std::string> params;
	std::vector<bool> pending;
};

std::string depot_command(depot_t const* dep, char letter, convoihandle_t cnv, char const* text = nullptr)
{
	std::string s = std::string(1, letter) + "," + dep->get_pos().get_str() + "," + std::to_string(cnv.get_id());
	return text ? s + "," + text : s;
}

std::vector<std::string> params_of(tool_recorder_t const& r)
{
	std::vector<std::string> out;
	for (auto const& c : r.commands) {
		out.push_back(c.param);
	}
	return out;
}

struct network_game_t
{
	network_game_t() { umgebung_t::network_game = true; }
	~network_game_t() { umgebung_t::network_game = false; }
};

} // namespace


TEST_F(depot_window_test_t, an_empty_depot_buys_into_a_new_convoy_and_waits_for_it)
{
	depot_frame_t* const win = open();
	ASSERT_NE(win, nullptr);
	EXPECT_STREQ(win->get_counter_text(), "no convois");
	EXPECT_EQ(win->get_convoy_selector().count_elements(), 1);
	{
		pending_recorder_t sent(dep);
		click_listed(win, "Steamer");
		ASSERT_EQ(sent.params.size(), 1u);
		EXPECT_EQ(sent.params[0], depot_command(dep, 'a', convoihandle_t(), "Steamer"));
		EXPECT_TRUE(sent.pending[0]);
		// At home the command ran (here: was swallowed) during the click; the
		// window does not wait for it.
		EXPECT_FALSE(dep->is_command_pending());
	}

	// In a network game the command travels first: the window waits, a
	// second click does nothing, and a command lost on the way frees the
	// window after a few seconds.
	network_game_t network;
	pending_recorder_t sent(dep);
	click_listed(win, "Steamer");
	ASSERT_EQ(sent.params.size(), 1u);
	EXPECT_TRUE(dep->is_command_pending());
	click_listed(win, "Hopper");
	EXPECT_EQ(sent.params.size(), 1u);
	advance(4000);
	redraw();
	EXPECT_TRUE(dep->is_command_pending());
	advance(1500);
	redraw();
	EXPECT_FALSE(dep->is_command_pending());
	click_listed(win, "Hopper");
	EXPECT_EQ(sent.params.size(), 2u);
}


TEST_F(depot_window_test_t, a_bought_vehicle_makes_and_selects_a_convoy)
{
	depot_frame_t* const win = open();
	tool_recorder_t run(true);
	click_listed(win, "Steamer");
	ASSERT_EQ(dep->convoi_count(), 1u);
	EXPECT_EQ(win->get_icnv(), 0);
	EXPECT_FALSE(dep->is_command_pending());
	EXPECT_STREQ(win->get_counter_text(), "convoi 1 of 1");
	ASSERT_EQ(win->get_convoy_entries().get_count(), 1u);
	click_listed(win, "Hopper");
	EXPECT_EQ(dep->get_convoi(0)->get_vehikel_anzahl(), 2u);
	// A double click buys no more than its first click.
	advance(2000);
	click_listed(win, "Hopper");
	click_listed(win, "Hopper");
	pump_once();
	ASSERT_EQ(get_last_multiclick_class(), EVC_DOUBLE_CLICK);
	EXPECT_EQ(dep->get_convoi(0)->get_vehikel_anzahl(), 4u) << "each press buys, the double click nothing more";
}


TEST_F(depot_window_test_t, the_counter_follows_the_convoys_and_the_selection)
{
	convoihandle_t const first = depot_window_world_t::assemble(dep, { "Steamer" });
	depot_frame_t* const win = open();
	EXPECT_EQ(win->get_icnv(), 0);
	EXPECT_STREQ(win->get_counter_text(), "convoi 1 of 1");
	EXPECT_EQ(win->get_convoy_selector().count_elements(), 2);
	EXPECT_EQ(win->get_convoy_selector().get_selection(), 1);
	win->action_triggered(&win->get_convoy_selector(), value_t(0L));  // the new-convoy entry
	EXPECT_EQ(win->get_icnv(), -1);
	EXPECT_STREQ(win->get_counter_text(), "1 convoi");
	EXPECT_TRUE(win->get_convoy_entries().empty());

	convoihandle_t const second = depot_window_world_t::assemble(dep, { "Banker", "Hopper" });
	win->update_data();
	EXPECT_STREQ(win->get_counter_text(), "2 convois");
	win->select_convoi(second);
	EXPECT_STREQ(win->get_counter_text(), "convoi 2 of 2");
	// The selected convoy goes: the one now at its place (the last) is selected.
	dep->break_up_convoi(second, true);
	EXPECT_EQ(win->get_icnv(), 0);
	EXPECT_STREQ(win->get_counter_text(), "convoi 1 of 1");
	dep->break_up_convoi(first, true);
	EXPECT_EQ(win->get_icnv(), -1);
	EXPECT_STREQ(win->get_counter_text(), "no convois");
}


TEST_F(depot_window_test_t, pictures_take_coupled_blocks_out_from_their_first_vehicle)
{
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Head", "Middle", "Tail", "Hopper" });
	depot_frame_t* const win = open();
	tool_recorder_t sent;
	click_picture(win, 2);
	advance(2000);  // no double click
	click_picture(win, 3);
	EXPECT_EQ(params_of(sent), (std::vector<std::string>{ depot_command(dep, 'r', cnv, "0"), depot_command(dep, 'r', cnv, "3") }));
	sent.commands.clear();
	advance(2000);
	// Each press takes its block out, the double click that follows all the rest from there.
	click_picture(win, 1, true);
	EXPECT_EQ(params_of(sent), (std::vector<std::string>{ depot_command(dep, 'r', cnv, "0"), depot_command(dep, 'r', cnv, "0"),
	                                                       depot_command(dep, 'R', cnv, "0") }));
}


TEST_F(depot_window_test_t, start_sell_and_ctrl_start_for_every_convoy)
{
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	depot_frame_t* const win = open();
	tool_recorder_t sent;
	koord const start = inside(win, win->get_start_button());
	click_with(start, 0);
	click_with(start, SYS_MOD_CTRL);
	click_with(start, SYS_MOD_CTRL | SYS_MOD_SHIFT);
	click_with(inside(win, win->get_sell_button()), 0);
	EXPECT_EQ(params_of(sent), (std::vector<std::string>{ depot_command(dep, 'b', cnv), depot_command(dep, 'B', cnv),
	                                                       depot_command(dep, 'b', cnv), depot_command(dep, 'v', cnv) }));
}


TEST_F(depot_window_test_t, the_line_selector_offers_and_applies_lines)
{
	spieler_t* const sp = w->player();
	linehandle_t const line = sp->get_line_management().create_line(kolline_t::trainline, sp);
	sp->get_line_management().create_line(kolline_t::truckline, sp);  // another kind: not offered
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	depot_frame_t* const win = open();
	gui_combobox_t& lines = win->get_line_selector();
	// No schedule yet: nothing to clear, a new line, the separator, the line.
	ASSERT_EQ(lines.count_elements(), 4);
	EXPECT_EQ(lines.get_selection(), 0);

	zugfahrplan_t* const fpl = new zugfahrplan_t();
	fpl->append(w->ground(2, 3));
	fpl->append(w->ground(10, 3));
	cnv->set_schedule(fpl);
	cbuffer_t own;
	fpl->sprintf_schedule(own);
	win->update_data();
	EXPECT_EQ(lines.count_elements(), 4);

	tool_recorder_t sent;
	// The Schedule button while the closed selector shows "<promote to line>".
	lines.set_selection(1);
	click_component(win, win->get_schedule_button());
	ASSERT_EQ(sent.commands.size(), 1u);
	EXPECT_EQ(sent.commands[0].id, wkz_change_depot_t::tool_id);
	EXPECT_EQ(sent.commands[0].param, depot_command(dep, 'l', convoihandle_t(), own.get_str()));

	// Choosing the line gives the convoy that line.
	win->action_triggered(&lines, value_t(3L));
	ASSERT_EQ(sent.commands.size(), 2u);
	EXPECT_EQ(sent.commands[1].id, wkz_change_convoi_t::tool_id);
	EXPECT_EQ(sent.commands[1].param, "l," + std::to_string(cnv.get_id()) + "," + std::to_string(line.get_id()));
	EXPECT_EQ(dep->get_last_selected_line(), line);

	// On a line: "<clear schedule>" sends an empty schedule of the convoy's kind.
	line->get_schedule()->append(w->ground(2, 3));
	line->get_schedule()->append(w->ground(10, 3));
	cnv->set_line(line);
	win->update_data();
	EXPECT_EQ(win->get_selected_line(), line);
	ASSERT_EQ(lines.count_elements(), 5) << "the last chosen line comes third";
	win->action_triggered(&lines, value_t(0L));
	ASSERT_EQ(sent.commands.size(), 3u);
	zugfahrplan_t empty;
	cbuffer_t empty_text;
	empty.sprintf_schedule(empty_text);
	EXPECT_EQ(sent.commands[2].param, "g," + std::to_string(cnv.get_id()) + "," + empty_text.get_str());

	// With a line on the convoy, entry 1 is "<create new line>" with an empty text.
	win->update_data();
	lines.set_selection(1);
	click_component(win, win->get_schedule_button());
	ASSERT_EQ(sent.commands.size(), 4u);
	EXPECT_EQ(sent.commands[3].param, depot_command(dep, 'l', convoihandle_t(), ""));
	cnv->unset_line();
}


TEST_F(depot_window_test_t, a_copy_needs_obsolete_vehicles_in_stock)
{
	w->world->get_settings().set_use_timeline(true);
	w->world->get_settings().allow_buying_obsolete_vehicles = false;
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Old" });
	depot_frame_t* const win = open();
	recording_news_t news;
	tool_recorder_t sent;
	click_component(win, win->get_copy_button());
	EXPECT_TRUE(news.saw("Can't buy obsolete vehicles!"));
	EXPECT_TRUE(sent.commands.empty());
	dep->buy_vehicle(depot_window_world_t::type("Old"));
	click_component(win, win->get_copy_button());
	EXPECT_EQ(params_of(sent), (std::vector<std::string>{ depot_command(dep, 'c', cnv) }));
}


TEST_F(depot_window_test_t, the_schedule_button_needs_vehicles)
{
	depot_frame_t* const win = open();
	recording_news_t news;
	click_component(win, win->get_schedule_button());
	EXPECT_TRUE(news.saw("Please choose vehicles first\n"));
}


// Schedule input changes the convoy (its wait, its schedule's edit state): the
// window sends it as a convoy command, so that every copy of a network game
// makes the change at the same step.
TEST_F(depot_window_test_t, the_schedule_button_changes_the_convoy_only_through_its_command)
{
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	depot_frame_t* const win = open();
	win->update_data();
	sint32 const wait = cnv->get_wait_lock();
	bool const had_schedule = cnv->get_schedule() != nullptr;
	bool const finished = had_schedule && cnv->get_schedule()->ist_abgeschlossen();
	tool_recorder_t sent;
	click_component(win, win->get_schedule_button());
	EXPECT_EQ(params_of(sent), (std::vector<std::string>{ "f," + std::to_string(cnv.get_id()) }));
	EXPECT_EQ(cnv->get_wait_lock(), wait);
	EXPECT_EQ(cnv->get_schedule() != nullptr, had_schedule);
	if (had_schedule) {
		EXPECT_EQ(cnv->get_schedule()->ist_abgeschlossen(), finished);
	}
}


TEST_F(depot_window_test_t, next_and_previous_depot_wrap_around)
{
	depot_t* const west = w->depot(koord(2, 3));
	depot_t* const east = w->depot(koord(10, 3));
	w->depot(koord(4, 3), w->world->get_spieler(2));  // another owner's: skipped
	depot_frame_t* const win = open(east);
	win_move_to(win, 30, 40);
	event_t next(EVC_WINDOW_PAGE);
	next.event_code = 1;
	win->infowin_event(&next);  // from the last depot on to the first
	EXPECT_EQ(east->get_window(), nullptr);
	depot_frame_t* const first = west->get_window();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(win_pos_of(first), koord(30, 40));
	event_t previous(EVC_WINDOW_PAGE);
	previous.event_code = 2;
	first->infowin_event(&previous);  // and back round to the last
	ASSERT_NE(east->get_window(), nullptr);
	EXPECT_EQ(west->get_window(), nullptr);
}


TEST_F(depot_window_test_t, the_only_depot_of_its_kind_keeps_its_window)
{
	w->depot(koord(4, 3), w->world->get_spieler(2));
	depot_frame_t* const win = open();
	event_t next(EVC_WINDOW_PAGE);
	next.event_code = 1;
	win->infowin_event(&next);
	EXPECT_EQ(dep->get_window(), win);
	EXPECT_TRUE(win_is_shown(win));
}


TEST_F(depot_window_test_t, closes_when_another_player_takes_the_controls)
{
	depot_frame_t* const win = open();
	redraw();
	EXPECT_EQ(dep->get_window(), win);
	w->world->change_active_player(2, true);
	redraw();
	EXPECT_EQ(dep->get_window(), nullptr);
	w->world->change_active_player(0, true);
	open();
	w->world->change_active_player(2, true);
	move_to(100, 100);
	click(100, 100);
	EXPECT_EQ(dep->get_window(), nullptr);
}


TEST_F(depot_window_test_t, fit_marks_in_every_click_mode)
{
	w->world->get_settings().set_use_timeline(true);
	depot_frame_t::show_obsolete_vehicles = 1;
	depot_window_world_t::assemble(dep, { "Steamer" });
	depot_frame_t* const win = open();
	auto marks = [&](char const* name) {
		depot_frame_t::image_data_t const* const e = win->get_entry_of(depot_window_world_t::type(name));
		return e ? std::make_pair((int)e->lcolor, (int)e->rcolor) : std::make_pair(-1, -1);
	};
	struct case_t { char const* name; int l, r; };
	auto check = [&](std::vector<case_t> const& cases, char const* mode) {
		for (case_t const& c : cases) {
			EXPECT_EQ(marks(c.name), std::make_pair(c.l, c.r)) << c.name << " in " << mode;
		}
	};
	// Appending behind the Steamer.
	check({ { "Hopper", 140, 140 }, { "Tender", 140, 140 }, { "Banker", 140, 171 }, { "Head", 140, 171 },
	        { "Middle", 131, 131 }, { "Old", 147, 147 } }, "append");
	click_component(win, win->get_action_button());
	EXPECT_EQ(win->get_click_action(), depot_frame_t::CLICK_INSERT);
	// In front of the Steamer.
	check({ { "Hopper", 140, 140 }, { "Tender", 171, 140 }, { "Banker", 131, 131 }, { "Tail", 171, 140 },
	        { "Middle", 131, 131 }, { "Old", 147, 147 } }, "insert");
	dep->buy_vehicle(depot_window_world_t::type("Hopper"));
	click_component(win, win->get_action_button());
	EXPECT_EQ(win->get_click_action(), depot_frame_t::CLICK_SELL);
	check({ { "Hopper", 140, 140 }, { "Tender", 131, 131 }, { "Steamer", 131, 131 } }, "sell");
	EXPECT_EQ(win->get_entry_of(depot_window_world_t::type("Hopper"))->count, 1);
	// A click on a kind without stored vehicles sells nothing.
	tool_recorder_t sent;
	click_listed(win, "Tender");
	click_listed(win, "Hopper");
	EXPECT_EQ(params_of(sent), (std::vector<std::string>{ depot_command(dep, 's', convoihandle_t(), "Hopper") }));
	depot_frame_t::show_obsolete_vehicles = 0;
}


TEST_F(depot_window_test_t, the_convoy_pictures_tell_where_each_vehicle_fits)
{
	w->world->get_settings().set_use_timeline(true);
	struct case_t { std::vector<char const*> kinds; std::vector<std::pair<int, int>> marks; };
	case_t const cases[] = {
		{ { "Steamer", "Tender" }, { { 140, 140 }, { 140, 140 } } },
		{ { "Tender" }, { { 171, 140 } } },
		{ { "Banker" }, { { 140, 171 } } },
		{ { "Steamer", "Middle" }, { { 140, 140 }, { 131, 171 } } },
		{ { "Old", "Hopper" }, { { 147, 147 }, { 140, 140 } } },
	};
	for (case_t const& c : cases) {
		convoihandle_t const cnv = depot_window_world_t::assemble(dep, c.kinds);
		depot_frame_t* const win = open();
		win->select_convoi(cnv);
		auto const& pics = win->get_convoy_entries();
		ASSERT_EQ(pics.get_count(), c.marks.size());
		for (uint32 i = 0; i < pics.get_count(); i++) {
			EXPECT_EQ(std::make_pair((int)pics[i]->lcolor, (int)pics[i]->rcolor), c.marks[i]) << c.kinds[0] << " " << i;
		}
		// A kind the lists would not offer is listed for the convoy's sake.
		EXPECT_NE(win->get_entry_of(cnv->get_vehikel(0)->get_besch()), nullptr);
		win_close(win);
		dep->break_up_convoi(cnv, true);
	}
}


TEST_F(depot_window_test_t, what_the_lists_offer)
{
	w->world->get_settings().set_use_timeline(true);
	depot_frame_t* const win = open();
	auto listed = [&](char const* name) { return win->get_entry_of(depot_window_world_t::type(name)) != nullptr; };
	EXPECT_TRUE(listed("Steamer"));
	EXPECT_TRUE(listed("Hopper"));
	EXPECT_FALSE(listed("Sparky")) << "electric without wire";
	EXPECT_FALSE(listed("Future"));
	EXPECT_FALSE(listed("Old")) << "retired while obsolete ones are hidden";
	// Engines and wagons only: the engine tab and the wagon tab.
	EXPECT_EQ(win->get_tabs().get_count(), 2);
	dep->buy_vehicle(depot_window_world_t::type("Sparky"));
	dep->buy_vehicle(depot_window_world_t::type("Old"));
	dep->rebuild_window_lists();
	EXPECT_TRUE(listed("Sparky")) << "stored";
	EXPECT_TRUE(listed("Old")) << "stored";
	// Selling without Show all: exactly the stored kinds.
	click_component(win, win->get_action_button());
	click_component(win, win->get_action_button());
	click_component(win, win->get_show_all_button());
	EXPECT_EQ(depot_frame_t::show_all_vehicles, 0);
	EXPECT_TRUE(listed("Sparky"));
	EXPECT_TRUE(listed("Old"));
	EXPECT_FALSE(listed("Steamer"));
	EXPECT_EQ(win->get_tabs().get_count(), 1);
	click_component(win, win->get_show_all_button());
	EXPECT_EQ(depot_frame_t::show_all_vehicles, 1);
	// A filter beyond the used goods falls back to "Relevant".
	dep->filter_choice = 7;
	win->update_data();
	EXPECT_EQ(dep->filter_choice, 1);
}


TEST_F(depot_window_test_t, speed_weight_and_length_of_the_selected_convoy)
{
	struct case_t { std::vector<char const*> kinds; char const* tiles; char const* speed; char const* weight; };
	std::vector<char const*> heavy = { "Banker" };
	for (int i = 0; i < 15; i++) {
		heavy.push_back("Hopper");
	}
	case_t const cases[] = {
		{ { "Steamer", "Hopper" }, "Station tiles: 1", "Max. speed: 100 km/h", "Weight: 80.0t, 82.5t" },
		{ { "Banker", "Hopper", "Hopper", "Hopper", "Hopper", "Hopper" }, "Station tiles: 3",
		  "Max. speed: 65 km/h, 60 km/h loaded", "Weight: 110.0t, 122.5t" },
		// Heavier than its power: 1 km/h.
		{ heavy, "Station tiles: 8", "Max. speed: 1 km/h", "Weight: 310.0t, 347.5t" },
		// Powered and under a tonne: divided by one tonne, not by zero.
		{ { "Kite" }, "Station tiles: 1", "Max. speed: 100 km/h", "Weight: 0.5t" },
	};
	for (case_t const& c : cases) {
		convoihandle_t const cnv = depot_window_world_t::assemble(dep, c.kinds);
		depot_frame_t* const win = open();
		win->select_convoi(cnv);
		redraw();
		EXPECT_STREQ(win->get_info_text(0), c.tiles);
		EXPECT_STREQ(win->get_info_text(1), c.speed);
		EXPECT_STREQ(win->get_info_text(5), c.weight);
		sint32 const k = (sint32)c.kinds.size() * 8 - 1;
		EXPECT_EQ(win->get_length_value(0) + win->get_length_value(1) + win->get_length_value(2), k);
		EXPECT_EQ(win->get_length_value(3), (sint32)cnv->get_length_in_tiles() * 16 - (sint32)cnv->get_length() + k);
		EXPECT_TRUE(win->get_length_bar().is_visible());
		win_close(win);
		dep->break_up_convoi(cnv, true);
	}
	// The loaded speed below the empty one goes to the reduced part of the bar.
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Banker", "Hopper", "Hopper", "Hopper", "Hopper", "Hopper" });
	depot_frame_t* const win = open();
	win->select_convoi(cnv);
	redraw();
	EXPECT_EQ(win->get_length_value(2), 47);
	EXPECT_EQ(win->get_length_value(0), 0);
	win->action_triggered(&win->get_convoy_selector(), value_t(0L));
	redraw();
	EXPECT_FALSE(win->get_length_bar().is_visible());
	EXPECT_STREQ(win->get_info_text(1), "");
}


TEST_F(depot_window_test_t, a_convoy_at_home_is_shown_in_its_depots_window)
{
	convoihandle_t const first = depot_window_world_t::assemble(dep, { "Steamer" });
	depot_window_world_t::assemble(dep, { "Banker", "Hopper" });
	first->open_info_window();
	depot_frame_t* const win = dep->get_window();
	ASSERT_NE(win, nullptr);
	EXPECT_EQ(win->get_icnv(), 0);
	EXPECT_STREQ(win->get_counter_text(), "convoi 1 of 2");
}


// Ctrl alone on "Schedule" with a line chosen opens the line's own editor;
// without ctrl the convoy's editor opens, and a second press raises it.
TEST_F(depot_window_test_t, the_schedule_button_opens_the_line_or_the_convoy_editor)
{
	spieler_t* const sp = w->player();
	linehandle_t const line = sp->get_line_management().create_line(kolline_t::trainline, sp);
	line->get_schedule()->append(w->ground(2, 3));
	line->get_schedule()->append(w->ground(10, 3));
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	cnv->set_line(line);
	depot_frame_t* const win = open();
	win->update_data();
	ASSERT_EQ(win->get_selected_line(), line);
	tool_recorder_t sent(true);  // the convoy command opens the editor
	koord const button = inside(win, win->get_schedule_button());
	click_with(button, SYS_MOD_CTRL);
	gui_frame_t* const line_editor = win_find_magic(line_management_gui_t::magic_of(line));
	EXPECT_NE(dynamic_cast<line_management_gui_t*>(line_editor), nullptr);
	EXPECT_EQ(win_find_magic(win_magic_of(cnv->get_schedule())), nullptr) << "not the convoy's editor";
	win_close(line_editor);

	click_with(button, 0);
	auto* const editor = dynamic_cast<fahrplan_gui_t*>(win_find_magic(win_magic_of(cnv->get_schedule())));
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->get_convoy(), cnv);
	uint32 const open_windows = win_count();
	click_with(button, 0);
	EXPECT_EQ(win_count(), open_windows);
	EXPECT_EQ(win_top_frame(), editor);
	cnv->unset_line();
}


// Line ids come back once the id search wraps around: an open window must
// not offer the later line of a deleted line's id as the one last chosen.
TEST_F(depot_window_test_t, a_deleted_line_last_chosen_is_offered_no_more)
{
	spieler_t* const sp = w->player();
	kollinemgmt_t& lm = sp->get_line_management();
	linehandle_t const line = lm.create_line(kolline_t::trainline, sp);
	uint16 const old_id = line.get_id();
	dep->set_last_selected_line(line);
	depot_frame_t* const win = open();
	gui_combobox_t& lines = win->get_line_selector();
	// No schedule, a new line, the line last chosen, the separator, the line.
	ASSERT_EQ(lines.count_elements(), 5);

	lm.destroy_line(line);
	while (linehandle_t::get_next_check() < linehandle_t::get_size()) {
		lm.create_line(kolline_t::truckline, sp);  // another kind: not offered
	}
	linehandle_t const later = lm.create_line(kolline_t::trainline, sp);
	ASSERT_EQ(later.get_id(), old_id);
	win->update_data();
	EXPECT_EQ(lines.count_elements(), 4) << "the later line once, as one of the owner's";
}


// Pictures of a very wide raster (an object-data set whose ground images
// are thousands of pixels wide) make a convoy picture row wider than 16
// bits: the row and the window stop at the limit instead of wrapping round
// to negative sizes.
TEST_F(depot_window_test_t, a_convoy_row_past_sixteen_bits_of_width_stops_at_the_limit)
{
	sint16 const old = display_set_base_raster_width(8000);
	depot_frame_t* const win = open();
	display_set_base_raster_width(old);
	ASSERT_NE(win, nullptr);
	EXPECT_EQ(win->get_length_bar().get_groesse().x, 32767 - 10);
	EXPECT_EQ(win->get_min_windowsize().x, 32767);
	EXPECT_EQ(win->get_fenstergroesse().x, 32767);
	win_close(win);
}


// In a network game the window's choice reaches the convoy as a command on
// every copy: clearing the line of a convoy that has no schedule yet must
// not give it one on this copy before the command comes back.
TEST_F(depot_window_test_t, no_line_for_a_convoy_without_a_schedule_leaves_it_to_the_command)
{
	spieler_t* const sp = w->player();
	linehandle_t const line = sp->get_line_management().create_line(kolline_t::trainline, sp);
	convoihandle_t const cnv = depot_window_world_t::assemble(dep, { "Steamer" });
	ASSERT_EQ(cnv->get_schedule(), nullptr);
	depot_frame_t* const win = open();
	win->select_convoi(cnv);
	win->update_data();
	gui_combobox_t& lines = win->get_line_selector();
	tool_recorder_t sent;
	win->action_triggered(&lines, value_t((long)(lines.count_elements() - 1)));
	ASSERT_EQ(win->get_selected_line(), line);
	win->action_triggered(&lines, value_t(0L));
	ASSERT_EQ(sent.commands.size(), 2u);
	EXPECT_EQ(cnv->get_schedule(), nullptr);
	EXPECT_EQ(sent.commands[1].param.rfind("g,", 0), 0u) << sent.commands[1].param;
}


TEST_F(depot_window_test_t, no_line_for_a_convoy_without_vehicles_sends_nothing)
{
	// A convoy left empty (a chain too long for the depot) has no schedule
	// until its line command comes back, which in a network game takes a while.
	spieler_t* const sp = w->player();
	linehandle_t const line = sp->get_line_management().create_line(kolline_t::trainline, sp);
	convoihandle_t const empty = dep->add_convoi(false);
	depot_frame_t* const win = open();
	win->select_convoi(empty);
	win->update_data();
	gui_combobox_t& lines = win->get_line_selector();
	tool_recorder_t sent;
	win->action_triggered(&lines, value_t((long)(lines.count_elements() - 1)));
	ASSERT_EQ(win->get_selected_line(), line);
	ASSERT_EQ(sent.commands.size(), 1u);
	ASSERT_EQ(empty->get_schedule(), nullptr);
	win->action_triggered(&lines, value_t(0L));  // "<no line>" before the line came
	EXPECT_EQ(sent.commands.size(), 1u);
}
