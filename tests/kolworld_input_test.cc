#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boden/grund.h"
#include "dataobj/command_link.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/umgebung.h"
#include "dings/zeiger.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "gui/news_sink.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "tiny_world.h"

namespace {

// A tool that notes what the world asks of it.
struct probe_tool_t : werkzeug_t
{
	explicit probe_tool_t(bool stays, uint16 id = GENERAL_TOOL | 1) : werkzeug_t(id), stays(stays) {}
	bool init(karte_t*, spieler_t*) override { inits++; return stays; }
	bool exit(karte_t*, spieler_t*) override { exits++; return true; }
	bool is_init_network_save() const override { return true; }
	char const* work(karte_t*, spieler_t*, koord3d pos) override
	{
		worked.push_back(pos);
		return result;
	}
	char const* move(karte_t*, spieler_t*, uint16, koord3d pos) override
	{
		moved.push_back(pos);
		return nullptr;
	}
	bool stays;
	int inits = 0, exits = 0;
	char const* result = nullptr;
	std::vector<koord3d> worked, moved;
};

struct recording_news_t : news_sink_t
{
	std::vector<std::string> shown;
	recording_news_t() { news_sink_t::set(this); }
	~recording_news_t() override { news_sink_t::set(nullptr); }
	void timed_news(char const* key) override { shown.push_back(key); }
};

// A tiny world with players, a cursor and a headless screen to click on.
class world_input : public testing::Test
{
protected:
	void SetUp() override
	{
		dr_select_backend(dr_backend_kind::headless);
		ASSERT_TRUE(dr_init(true, true));
		dr_headless()->clear_events();
		reset_event_layer();
		kolgraph_init(704, 560, false);
		world.add_players();
		world->set_zeiger(new zeiger_t(world.get(), koord3d::invalid, nullptr));
		world->get_zeiger()->set_yoff(4);
		world->set_world_position(koord(0, 0), 0, 0);
		world->set_view_ij_offset(koord(0, 0));
	}

	void TearDown() override
	{
		win_close_all(true);
		werkzeug_t::shortcut_tools.clear();
		reset_event_layer();
		kolgraph_close();
		umgebung_t::quit_program = false;
	}

	// The pointer over the middle of a flat square's diamond.
	event_t pointer_over(koord k, sint32 cls = EVC_MOVE) const
	{
		int const r = tile_raster_width;
		event_t ev(cls);
		ev.pos_x = ev.press_x = (k.x - k.y) * (r / 2) + r / 2;
		ev.pos_y = ev.press_y = (k.x + k.y) * (r / 4) + 3 * r / 4;
		return ev;
	}

	event_t key(uint32 code) const
	{
		event_t ev(EVC_KEY);
		ev.event_code = code;
		return ev;
	}

	tiny_world_t world{ 8, 8 };
};

} // namespace


TEST_F(world_input, a_tool_is_selected_only_when_its_init_says_so)
{
	probe_tool_t first(true), second(true), at_once(false);
	spieler_t* const sp = world.player(0);
	world->set_werkzeug(&first, sp);
	EXPECT_EQ(world->get_werkzeug(0), &first);
	world->set_werkzeug(&second, sp);
	EXPECT_EQ(world->get_werkzeug(0), &second);
	EXPECT_EQ(first.exits, 1);
	EXPECT_EQ(first.flags, 0);

	// A tool that did its whole job in init leaves the selection alone.
	world->set_werkzeug(&at_once, sp);
	EXPECT_EQ(at_once.inits, 1);
	EXPECT_EQ(world->get_werkzeug(0), &second);
	EXPECT_EQ(second.exits, 0);
}


TEST_F(world_input, the_pointer_finds_its_square_and_drags_run_move)
{
	probe_tool_t tool(true);
	world->set_werkzeug(&tool, world.player(0));
	for (koord const k : { koord(3, 2), koord(0, 0), koord(5, 7) }) {
		world->move_cursor(pointer_over(k));
		EXPECT_EQ(world->get_zeiger()->get_pos(), koord3d(k, 0)) << k.x << "," << k.y;
	}
	// A drag starts calling move once its start passed the position check.
	event_t drag = pointer_over(koord(4, 4), EVC_DRAG);
	drag.event_code = drag.buttons = MOUSE_LEFT;
	world->move_cursor(drag);
	ASSERT_EQ(tool.moved.size(), 1u);
	EXPECT_EQ(tool.moved[0], koord3d(4, 4, 0));
	// The same square with the same buttons moves nothing.
	world->move_cursor(drag);
	EXPECT_EQ(tool.moved.size(), 1u);
}


// A drag under way in one world does not go on in the next one: there the
// first drag event needs a start that passes the position check again.
TEST_F(world_input, a_new_world_starts_with_no_drag_under_way)
{
	struct picky_tool_t : probe_tool_t
	{
		picky_tool_t() : probe_tool_t(true) {}
		char const* validate_pos(karte_t*, spieler_t*, koord3d pos) override
		{
			return pos == refused ? "" : nullptr;
		}
		koord3d refused = koord3d(-2, -2, -2);
	} tool;
	world->set_werkzeug(&tool, world.player(0));
	world->move_cursor(pointer_over(koord(3, 3)));
	event_t drag = pointer_over(koord(4, 4), EVC_DRAG);
	drag.event_code = drag.buttons = MOUSE_LEFT;
	world->move_cursor(drag);
	ASSERT_EQ(tool.moved.size(), 1u);

	settings_t s = tiny_world_t::make_settings(8, 8);
	world->init(&s, nullptr);
	world->get_zeiger()->set_yoff(4);
	world->set_werkzeug(&tool, world.player(0));
	// The start (where the cursor was) is refused, so the drag never begins.
	tool.refused = world->get_zeiger()->get_pos();
	drag = pointer_over(koord(5, 5), EVC_DRAG);
	drag.event_code = drag.buttons = MOUSE_LEFT;
	world->move_cursor(drag);
	ASSERT_NE(world->get_zeiger()->get_pos(), tool.refused);
	EXPECT_EQ(tool.moved.size(), 1u);
}


// A new world starts with the query tool: no two-click tool holds a first
// position there, so the status bar has no offset to show.
TEST_F(world_input, a_new_world_holds_no_two_click_start)
{
	world->set_two_click_start(koord3d(2, 3, 0));
	settings_t s = tiny_world_t::make_settings(8, 8);
	world->init(&s, nullptr);
	EXPECT_EQ(world->get_two_click_start(), koord3d::invalid);
}

TEST_F(world_input, a_left_release_runs_the_tool_and_reports_its_result)
{
	recording_news_t news;
	probe_tool_t tool(true);
	tool.result = "Tile not empty.";
	world->set_werkzeug(&tool, world.player(0));
	world->move_cursor(pointer_over(koord(2, 3)));

	event_t release = pointer_over(koord(2, 3), EVC_RELEASE);
	release.event_code = MOUSE_LEFT;
	world->interactive_event(release);
	ASSERT_EQ(tool.worked.size(), 1u);
	EXPECT_EQ(tool.worked[0], koord3d(2, 3, 0));
	EXPECT_EQ(news.shown, std::vector<std::string>{ "Tile not empty." });

	// Over the status bar nothing is called; success and silence show nothing.
	release.pos_y = display_get_height() - 10;
	world->interactive_event(release);
	EXPECT_EQ(tool.worked.size(), 1u);
	tool.result = "";
	release.pos_y = 100;
	world->interactive_event(release);
	EXPECT_EQ(tool.worked.size(), 2u);
	EXPECT_EQ(news.shown.size(), 1u);
}


// In a network game a use that is not safe to make alone goes to the server
// as a work command at the cursor, and the local tool starts afresh.
TEST_F(world_input, a_network_game_sends_the_work_to_the_server)
{
	probe_tool_t tool(true);
	world->set_werkzeug(&tool, world.player(0));
	world->move_cursor(pointer_over(koord(2, 3)));
	network_mode_t server(13353);

	event_t release = pointer_over(koord(2, 3), EVC_RELEASE);
	release.event_code = MOUSE_LEFT;
	world->interactive_event(release);
	EXPECT_TRUE(tool.worked.empty());
	EXPECT_EQ(tool.inits, 2);
	EXPECT_EQ(tool.flags, 0);
	network_command_t* const sent = network_take_received_command();
	nwc_tool_t const* const cmd = dynamic_cast<nwc_tool_t const*>(sent);
	ASSERT_NE(cmd, nullptr);
	EXPECT_FALSE(cmd->is_init());
	EXPECT_EQ(cmd->get_tool_id(), tool.get_id());
	EXPECT_EQ(cmd->get_pos(), koord3d(2, 3, 0));
	EXPECT_EQ(cmd->get_player_nr(), 0);
	delete sent;
}


TEST_F(world_input, keys_select_tools_close_windows_and_move_the_view)
{
	probe_tool_t tool(true), other(true);
	tool.shortcut_key = 'k';
	werkzeug_t::shortcut_tools.append(&tool);
	world->set_werkzeug(&other, world.player(0));

	// '5' and '0' are shortcut keys too: without a tool the tool stays and
	// the keyboard help opens.
	world->interactive_event(key('5'));
	EXPECT_EQ(world->get_werkzeug(0), &other);
	EXPECT_NE(win_find_magic(27), nullptr);
	win_close_magic(27);
	world->interactive_event(key('k'));
	EXPECT_EQ(world->get_werkzeug(0), &tool);

	world->interactive_event(key(274));
	EXPECT_EQ(world->get_world_position(), koord(1, 1));

	win_open_new(new gui_frame_t("a"), WIN_PLAIN, -1);
	win_open_new(new gui_frame_t("b"), WIN_PLAIN, -1);
	world->interactive_event(key(27));
	EXPECT_EQ(win_count(), 1u);
	event_t ctrl_backspace = key(8);
	ctrl_backspace.modifiers = 2;
	world->interactive_event(ctrl_backspace);
	EXPECT_EQ(win_count(), 2u) << "no tool has ctrl-backspace: the keyboard help opens";
	EXPECT_NE(win_find_magic(27), nullptr);
	world->interactive_event(key(8));
	EXPECT_EQ(win_count(), 0u);
}


// F1 shows the top window's help; without one it selects the help tool.
TEST_F(world_input, f1_opens_the_help_of_the_top_window)
{
	struct helped_t : gui_frame_t
	{
		helped_t() : gui_frame_t("helped") {}
		char const* get_hilfe_datei() const override { return "jump_frame.txt"; }
	};
	win_open_new(new helped_t(), WIN_PLAIN, -1);
	world->interactive_event(key(256));
	gui_frame_t* const help = win_find_magic(27);
	ASSERT_NE(help, nullptr);
	EXPECT_TRUE(win_is_topmost(help));
	win_close_all(true);

	probe_tool_t help_tool(false, werkzeug_t::DIALOGE_TOOL | 0);
	werkzeug_t* const saved = werkzeug_t::dialog_tool.empty() ? nullptr : werkzeug_t::dialog_tool[0];
	if (saved) {
		werkzeug_t::dialog_tool[0] = &help_tool;
	}
	else {
		werkzeug_t::dialog_tool.append(&help_tool);
	}
	world->interactive_event(key(256));
	EXPECT_EQ(help_tool.inits, 1);
	if (saved) {
		werkzeug_t::dialog_tool[0] = saved;
	}
	else {
		werkzeug_t::dialog_tool.clear();
	}
}


TEST_F(world_input, the_wheel_zooms_and_scales_the_view_offsets)
{
	int const zoom = get_zoom_factor();
	world->set_world_position(koord(3, 3), 32, 16);
	sint16 const before_x = world->get_x_off();
	int const width = tile_raster_width;
	event_t wheel(EVC_PRESS);
	wheel.event_code = MOUSE_WHEEL_DOWN;
	world->interactive_event(wheel);
	EXPECT_EQ(get_zoom_factor(), zoom + 1);
	EXPECT_EQ(world->get_x_off(), before_x * tile_raster_width / width);
	wheel.event_code = MOUSE_WHEEL_UP;
	world->interactive_event(wheel);
	EXPECT_EQ(get_zoom_factor(), zoom);
	set_zoom_factor(zoom);
}


TEST_F(world_input, the_quit_key_ends_the_main_loop_and_the_program)
{
	wkz_quit_t quit;
	quit.shortcut_key = 'Q';
	werkzeug_t::shortcut_tools.append(&quit);
	win_open_new(new gui_frame_t("open"), WIN_PLAIN, -1);
	dr_headless()->push_event(sys_raw_event_t::key_down('Q', 'Q'));
	world->set_paused(false);
	EXPECT_TRUE(world->interactive(2147483647u));
	EXPECT_TRUE(umgebung_t::quit_program);
	EXPECT_EQ(win_count(), 0u);
}


// A scripted scenario keeps its forbidden tools from being selected, and
// its forbidden places from clicks and drags; the refusal text is shown.
TEST_F(world_input, a_scenario_keeps_tools_from_its_rules)
{
	recording_news_t news;
	scenario_t* const sc = new scenario_t(world.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	world->set_scenario(sc);
	using rule_t = scenario_t::forbidden_t;
	probe_tool_t forbidden(true, werkzeug_t::GENERAL_TOOL | 2), tool(true);
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 0, forbidden.get_id(), -1), true);
	world->set_werkzeug(&forbidden, world.player(0));
	EXPECT_EQ(forbidden.inits, 0);
	EXPECT_NE(world->get_werkzeug(0), &forbidden);
	forbidden.flags = werkzeug_t::WFL_SCRIPT;  // a script's own tool is not judged
	world->set_werkzeug(&forbidden, world.player(0));
	EXPECT_EQ(forbidden.inits, 1);

	rule_t* const box = new rule_t(15, tool.get_id(), -1, koord(2, 3), koord(3, 3), -128, 127);
	box->error = "Not here.";
	sc->apply_forbid_rule(box, true);
	world->set_werkzeug(&tool, world.player(0));
	event_t release = pointer_over(koord(2, 3), EVC_RELEASE);
	release.event_code = MOUSE_LEFT;
	world->move_cursor(pointer_over(koord(2, 3)));
	world->interactive_event(release);
	EXPECT_TRUE(tool.worked.empty());
	EXPECT_EQ(news.shown, std::vector<std::string>{ "Not here." });
	world->move_cursor(pointer_over(koord(2, 4)));
	release = pointer_over(koord(2, 4), EVC_RELEASE);
	release.event_code = MOUSE_LEFT;
	world->interactive_event(release);
	ASSERT_EQ(tool.worked.size(), 1u);

	// A drag passes over the box without moving there.
	for (koord const k : { koord(1, 3), koord(2, 3), koord(3, 3), koord(4, 3) }) {
		event_t drag = pointer_over(k, EVC_DRAG);
		drag.event_code = drag.buttons = MOUSE_LEFT;
		world->move_cursor(drag);
	}
	std::vector<koord3d> const moved_outside = { koord3d(1, 3, 0), koord3d(4, 3, 0) };
	EXPECT_EQ(tool.moved, moved_outside);
}


// A tool that learns its way type only when selected passes the selection
// of a scenario that forbids it on rails alone (the way type is not known
// yet), and its clicks are judged with the rails it then builds.
TEST_F(world_input, a_tool_of_a_way_type_known_after_its_selection_is_judged_at_its_clicks)
{
	struct rail_tool_t : probe_tool_t
	{
		rail_tool_t() : probe_tool_t(true) {}
		bool init(karte_t* w, spieler_t* sp) override
		{
			known = true;
			return probe_tool_t::init(w, sp);
		}
		waytype_t get_waytype() const override { return known ? track_wt : invalid_wt; }
		bool known = false;
	} tool;
	scenario_t* const sc = new scenario_t(world.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	world->set_scenario(sc);
	using rule_t = scenario_t::forbidden_t;
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, tool.get_id(), track_wt), true);
	world->set_werkzeug(&tool, world.player(0));
	ASSERT_EQ(world->get_werkzeug(0), &tool);
	world->move_cursor(pointer_over(koord(2, 3)));
	event_t release = pointer_over(koord(2, 3), EVC_RELEASE);
	release.event_code = MOUSE_LEFT;
	world->interactive_event(release);
	EXPECT_TRUE(tool.worked.empty());
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, tool.get_id(), track_wt), false);
	world->interactive_event(release);
	EXPECT_EQ(tool.worked.size(), 1u);
}


// Switching the active player ends the work of the tool the last one had
// selected, and the cursor takes the shape of the new player's tool where
// it stood.
TEST_F(world_input, a_new_active_player_brings_its_tool_and_cursor)
{
	probe_tool_t big(true), small(true, werkzeug_t::GENERAL_TOOL | 2);
	big.cursor_area = koord(3, 2);
	small.cursor_area = koord(1, 1);
	world->set_werkzeug(&big, world.player(0));
	world->change_active_player(2, true);
	world->set_werkzeug(&small, world.player(2));
	world->change_active_player(0, true);
	zeiger_t* const cursor = world->get_zeiger();
	cursor->move_to(koord3d(2, 2, 0));
	ASSERT_EQ(cursor->get_area(), koord(3, 2));
	int const big_exits = big.exits, small_exits = small.exits;

	world->change_active_player(2, true);
	EXPECT_EQ(world->get_active_player_nr(), 2);
	EXPECT_EQ(big.exits, big_exits + 1);
	EXPECT_EQ(cursor->get_area(), koord(1, 1));
	EXPECT_EQ(cursor->get_pos(), koord3d(2, 2, 0));
	EXPECT_FALSE(world.ground(4, 3)->get_flag(grund_t::marked));
	EXPECT_TRUE(world.ground(2, 2)->get_flag(grund_t::marked));

	world->change_active_player(0, true);
	EXPECT_EQ(small.exits, small_exits + 1);
	EXPECT_EQ(cursor->get_area(), koord(3, 2));
	EXPECT_TRUE(world.ground(4, 3)->get_flag(grund_t::marked));
}
