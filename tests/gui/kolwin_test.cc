#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "dataobj/umgebung.h"
#include "gui/banner.h"
#include "gui/components/button.h"
#include "gui/components/gui_container.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "gui/loadsave_frame.h"
#include "gui/news_img.h"
#include "gui/news_window_sink.h"
#include "gui/welt_gui.h"
#include "gui/werkzeug_waehler.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolmain.h"
#include "kolmenu.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "../besch/pak_test_support.h"
#include "../tiny_world.h"

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The heap in use under the sanitizer (0 elsewhere). A frame's components
// sit in pooled list nodes, which hide a leaked frame from the exit check.
size_t heap_in_use()
{
#ifdef __SANITIZE_ADDRESS__
	return __sanitizer_get_current_allocated_bytes();
#else
	return 0;
#endif
}

// A window that counts its notices and deletions.
struct noted_frame_t : gui_frame_t
{
	explicit noted_frame_t(int* deleted = nullptr) : gui_frame_t("noted"), deleted(deleted) {}
	~noted_frame_t() override
	{
		if (deleted) {
			(*deleted)++;
		}
	}
	bool infowin_event(event_t const* ev) override
	{
		if (ev->event_class == EVC_WINDOW) {
			notices.push_back(ev->event_code);
		}
		else {
			events.push_back(ev->event_class);
		}
		return gui_frame_t::infowin_event(ev);
	}
	int* deleted;
	std::vector<uint32> notices;
	std::vector<sint32> events;
};

// A window whose button closes it from the button's own action.
struct closing_frame_t : gui_frame_t, action_listener_t
{
	explicit closing_frame_t(int* deleted) : gui_frame_t("closing"), deleted(deleted)
	{
		button.init(button_t::BT_ROUNDBOX, "Close", koord(10, 10), koord(60, 14));
		button.add_listener(this);
		add_komponente(&button);
	}
	~closing_frame_t() override { (*deleted)++; }
	bool action_triggered(gui_action_creator_t*, value_t) override
	{
		shown_while_closing = win_is_shown(this);
		win_close(this);
		still_on_stack = win_pos_of(this) != koord(-1, -1);
		return true;
	}
	button_t button;
	int* deleted;
	bool shown_while_closing = false, still_on_stack = false;
};

struct focusable_t : gui_komponente_t
{
	focusable_t() : gui_komponente_t(true) { set_groesse(koord(10, 10)); }
	void zeichnen(koord) override {}
};

event_t at(sint32 cls, uint32 code, int x, int y, int buttons = 0)
{
	event_t ev(cls);
	ev.event_code = code;
	ev.pos_x = ev.press_x = x;
	ev.pos_y = ev.press_y = y;
	ev.buttons = buttons;
	return ev;
}

class window_stack : public testing::Test
{
protected:
	void SetUp() override
	{
		dr_select_backend(dr_backend_kind::headless);
		ASSERT_TRUE(dr_init(true, true));
		dr_headless()->clear_events();
		reset_event_layer();
		kolgraph_init(640, 480, false);
	}
	void TearDown() override
	{
		win_close_all(true);
		reset_event_layer();
		kolgraph_close();
		umgebung_t::quit_program = false;
	}

	// A left click: press and release at one place.
	bool click(int x, int y)
	{
		event_t press = at(EVC_PRESS, MOUSE_LEFT, x, y, MOUSE_LEFT);
		check_pos_win(&press);
		event_t release = at(EVC_RELEASE, MOUSE_LEFT, x, y);
		return check_pos_win(&release);
	}
};

} // namespace


TEST_F(window_stack, magic_numbers_timers_and_kept_frames)
{
	int deleted = 0;
	noted_frame_t* const first = new noted_frame_t(&deleted);
	EXPECT_EQ(win_open_at(10, 40, first, WIN_PLAIN, 77), 1);
	noted_frame_t second(&deleted);
	EXPECT_EQ(win_open_at(10, 40, &second, WIN_PLAIN, 77), -1);  // the open one stays, the new one is the caller's
	EXPECT_EQ(win_find_magic(77), first);
	EXPECT_EQ(win_find_magic(-1), nullptr);
	EXPECT_EQ(win_find_magic(0), nullptr);
	EXPECT_EQ(first->notices, std::vector<uint32>{ WIN_OPEN });
	EXPECT_EQ(win_pos_of(&second), koord(-1, -1));

	noted_frame_t* const timed = new noted_frame_t(&deleted);
	ASSERT_GE(win_open(timed, WIN_TIMED, -1), 0);
	for (int i = 0; i < 79; i++) {
		win_age_timed();
	}
	EXPECT_TRUE(win_is_shown(timed));
	win_age_timed();
	EXPECT_FALSE(win_is_shown(timed));
	EXPECT_EQ(deleted, 1);

	noted_frame_t kept;
	ASSERT_GE(win_open(&kept, WIN_PLAIN | WIN_KEEP_FRAME, 78), 0);
	EXPECT_TRUE(win_close_magic(78));
	EXPECT_EQ(kept.notices.back(), (uint32)WIN_CLOSE);
	EXPECT_FALSE(win_close(&kept));
	win_close_all(true);
	EXPECT_EQ(deleted, 2);
	EXPECT_EQ(win_count(), 0u);
}


TEST_F(window_stack, a_full_stack_makes_room_from_news_or_refuses_and_nothing_leaks)
{
	int deleted = 0;
	win_open_new_at(10, 40, new news_img("old news"), WIN_PLAIN, -1);
	for (int i = 1; i < 64; i++) {
		win_open_new_at(10, 40, new noted_frame_t(&deleted), WIN_PLAIN, -1);
	}
	ASSERT_EQ(win_count(), 64u);
	// The oldest news window without a magic gives its place.
	EXPECT_EQ(win_open_at(10, 40, new noted_frame_t(&deleted), WIN_PLAIN, -1), 64);
	EXPECT_EQ(deleted, 0);

	// No news left to close: a frame made for the call is refused and deleted...
	EXPECT_EQ(win_open_new(new noted_frame_t(&deleted), WIN_PLAIN, -1), -1);
	EXPECT_EQ(deleted, 1);
	EXPECT_EQ(win_open_new_at(5, 50, new noted_frame_t(&deleted), WIN_PLAIN, 99), -1);
	EXPECT_EQ(deleted, 2);
	// ...and so are the news the program raises meanwhile.
	news_window_sink_t sink;
	sink.timed_news("refused");  // once first: the node pool fills
	size_t const before = heap_in_use();
	sink.timed_news("refused");
	sink.plain_news("refused");
	sink.message_news(nullptr, "refused", koord::invalid, 0xFFFF, 0, true);
	EXPECT_EQ(heap_in_use(), before);
	EXPECT_EQ(win_count(), 64u);
	EXPECT_EQ(win_find_magic(99), nullptr);

	// A refusal by magic deletes the new frame, never the open one.
	win_close_all(true);
	deleted = 0;
	noted_frame_t* const first = new noted_frame_t(&deleted);
	ASSERT_GE(win_open(first, WIN_PLAIN, 77), 0);
	EXPECT_EQ(win_open_new(new noted_frame_t(&deleted), WIN_PLAIN, 77), -1);
	EXPECT_EQ(deleted, 1);
	EXPECT_EQ(win_find_magic(77), first);
}


TEST_F(window_stack, events_reach_the_right_window)
{
	int deleted = 0;
	noted_frame_t* const lower = new noted_frame_t(&deleted);
	noted_frame_t* const upper = new noted_frame_t(&deleted);
	ASSERT_GE(win_open_at(0, 40, lower, WIN_PLAIN, -1), 0);
	ASSERT_GE(win_open_at(300, 40, upper, WIN_PLAIN, -1), 0);

	// Keys go to the top window wherever the pointer is.
	event_t k = at(EVC_KEY, 'x', 20, 60);
	check_pos_win(&k);
	EXPECT_EQ(upper->events, std::vector<sint32>{ EVC_KEY });
	EXPECT_TRUE(lower->events.empty());

	// A click on the lower window raises it; a click beside both reaches the world.
	EXPECT_TRUE(click(20, 80));
	EXPECT_EQ(win_top_frame(), lower);
	EXPECT_FALSE(click(250, 300));
	// The status bar belongs to no window.
	win_attach_world(reinterpret_cast<karte_t*>(1));
	event_t bottom = at(EVC_PRESS, MOUSE_LEFT, 20, 470);
	EXPECT_TRUE(check_pos_win(&bottom));
	win_attach_world(nullptr);

	// The close gadget fires on a release on it, not elsewhere.
	event_t press = at(EVC_PRESS, MOUSE_LEFT, 305, 45, MOUSE_LEFT);
	check_pos_win(&press);
	event_t away = at(EVC_RELEASE, MOUSE_LEFT, 305, 45);
	away.pos_x = 400;
	check_pos_win(&away);
	EXPECT_EQ(win_count(), 2u);
	EXPECT_TRUE(click(305, 45));
	EXPECT_EQ(win_count(), 1u);
	EXPECT_EQ(deleted, 1);
}


// A world that goes lets go of the window layer: its status bar takes no
// more clicks and draws nothing of it.
TEST_F(window_stack, a_world_that_goes_leaves_the_status_bar)
{
	auto world = std::make_unique<tiny_world_t>(4, 4);
	win_attach_world(world->get());
	world.reset();
	EXPECT_EQ(win_get_world(), nullptr);
	event_t bottom = at(EVC_PRESS, MOUSE_LEFT, 20, 470);
	EXPECT_FALSE(check_pos_win(&bottom));
	win_redraw_screen(0.0);
}


TEST_F(window_stack, a_window_closing_itself_goes_after_the_event)
{
	int deleted = 0;
	closing_frame_t* const frame = new closing_frame_t(&deleted);
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	// The button lies at (10, 10) of the client area below the 16-pixel title.
	EXPECT_TRUE(click(100 + 15, 100 + 16 + 15));
	EXPECT_EQ(deleted, 1);
	EXPECT_EQ(win_count(), 0u);
}


TEST_F(window_stack, tab_walks_the_components_in_adding_order)
{
	gui_container_t c;
	focusable_t x, y, z;
	c.add_komponente(&x);
	c.add_komponente(&y);
	c.add_komponente(&z);
	c.clear_dirty();
	event_t tab = at(EVC_KEY, 9, 0, 0);
	std::vector<gui_komponente_t*> seen;
	for (int i = 0; i < 5; i++) {
		c.infowin_event(&tab);
		seen.push_back(c.get_focus());
	}
	EXPECT_EQ(seen, (std::vector<gui_komponente_t*>{ &x, &y, &z, nullptr, &x }));
	tab.modifiers = 1;
	c.set_focus(nullptr);
	c.infowin_event(&tab);
	EXPECT_EQ(c.get_focus(), &z);
}


TEST_F(window_stack, modal_start_window_ends_by_its_buttons)
{
	// "Beenden" sets the quit flag; the release of the click stays out of the stream.
	banner_t* banner = new banner_t(nullptr);
	koord const size = banner->get_fenstergroesse();
	koord const origin((sint16)((640 - size.x) / 2), (sint16)((480 - size.y) / 2 + GUI_TITLEBAR_HEIGHT));
	auto push_click = [](int x, int y) {
		dr_headless()->push_event(sys_raw_event_t::motion(x, y));
		dr_headless()->push_event(sys_raw_event_t::button_down(SYS_BUTTON_LEFT, x, y));
		dr_headless()->push_event(sys_raw_event_t::button_up(SYS_BUTTON_LEFT, x, y));
	};
	push_click(origin.x + 202 + 5, origin.y + size.y - 37 + 5);
	modal_dialogue(banner, -1, nullptr, modal_never_done);
	EXPECT_TRUE(umgebung_t::quit_program);
	EXPECT_EQ(win_count(), 0u);

	umgebung_t::quit_program = false;
	banner = new banner_t(nullptr);
	push_click(origin.x + 10 + 5, origin.y + size.y - 56 + 5);
	modal_dialogue(banner, -1, nullptr, modal_never_done);
	EXPECT_FALSE(umgebung_t::quit_program);
	EXPECT_EQ(win_count(), 0u);  // the start-up goes on to the new-world dialog

	// "Load game" leaves exactly the load dialog open.
	temp_folder_t folder;
	char old_cwd[4096];
	ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
	ASSERT_EQ(chdir(folder.get().c_str()), 0);
	tiny_world_t world(8, 8);
	banner = new banner_t(world.get());
	push_click(origin.x + 106 + 5, origin.y + size.y - 56 + 5);
	modal_dialogue(banner, -1, nullptr, modal_never_done);
	EXPECT_FALSE(umgebung_t::quit_program);
	EXPECT_EQ(win_count(), 1u);
	EXPECT_NE(dynamic_cast<loadsave_frame_t*>(win_find_magic(loadsave_frame_t::MAGIC_LOAD)), nullptr);
	win_reset_state();
	ASSERT_EQ(chdir(old_cwd), 0);
}


namespace {
noted_frame_t* pressed_frame = nullptr;
bool pressed_in_frame()
{
	return pressed_frame && std::find(pressed_frame->events.begin(), pressed_frame->events.end(), EVC_PRESS) !=
	                        pressed_frame->events.end();
}
}

TEST_F(window_stack, closing_the_program_while_the_answering_button_is_held_quits)
{
	// The press answers the chooser; the program's window is closed before the release.
	pressed_frame = new noted_frame_t();
	pressed_frame->set_fenstergroesse(koord(200, 100));
	dr_headless()->push_event(sys_raw_event_t::button_down(SYS_BUTTON_LEFT, 320, 250));
	dr_headless()->push_event(sys_raw_event_t::of_kind(sys_raw_event_t::QUIT));
	dr_headless()->push_event(sys_raw_event_t::button_up(SYS_BUTTON_LEFT, 320, 250));
	modal_dialogue(pressed_frame, -1, nullptr, pressed_in_frame);
	EXPECT_TRUE(pressed_in_frame());
	EXPECT_TRUE(umgebung_t::quit_program);
	pressed_frame = nullptr;
}


TEST_F(window_stack, modal_dialogue_without_a_display_asks_to_quit)
{
	kolgraph_close();
	modal_dialogue(new noted_frame_t(), -1, nullptr, modal_never_done);
	EXPECT_TRUE(umgebung_t::quit_program);
	EXPECT_EQ(win_count(), 0u);
}


TEST_F(window_stack, palette_clicks_select_and_end_tools)
{
	tiny_world_t world(8, 8);
	world.add_players();
	create_tool_tables();
	werkzeug_t* const raise = werkzeug_t::general_tool[2];
	raise->set_icon(5);
	werkzeug_t::general_tool[0]->set_icon(6);
	werkzeug_waehler_t* const palette = new werkzeug_waehler_t(world.get(), "Land", "", 1, koord(32, 32), true);
	palette->add_tool(werkzeug_t::general_tool[0]);
	palette->add_tool(werkzeug_t::general_tool[3]);  // no icon: not added
	palette->add_tool(raise);
	EXPECT_EQ(palette->get_tool_count(), 2u);
	ASSERT_GE(win_open_at(0, 100, palette, WIN_PLAIN, 262320), 0);

	EXPECT_TRUE(click(32 + 5, 100 + 16 + 5));
	EXPECT_EQ(world->get_werkzeug(0), raise);
	event_t right = at(EVC_RELEASE, MOUSE_RIGHT, 32 + 5, 100 + 16 + 5);
	check_pos_win(&right);
	EXPECT_EQ(world->get_werkzeug(0), werkzeug_t::general_tool[0]);

	// Closing the palette while its general tool is selected falls back to the query tool.
	click(32 + 5, 100 + 16 + 5);
	win_close(palette);
	EXPECT_EQ(world->get_werkzeug(0), werkzeug_t::general_tool[0]);
	free_tool_tables();
}


TEST(new_world_dialog, estimates_preview_and_counts_that_keep_their_spacing)
{
	struct { sint32 x, y, towns; uint32 mb; } const memory[] = {
		{ 256, 256, 16, 6 }, { 1024, 1024, 64, 83 }, { 1024, 1024, 0, 83 }, { 64, 64, 0, 1 },
		{ 32000, 32000, 999, 78203 },  // past 32 bits: reckoned in 64
	};
	for (auto const& m : memory) {
		EXPECT_EQ(welt_gui_t::memory_estimate(m.x, m.y, m.towns), m.mb) << m.x;
	}

	tiny_world_t world(8, 8);
	settings_t s = tiny_world_t::make_settings(256, 1024);
	s.set_anzahl_staedte(16);
	s.set_tourist_attractions(0);
	welt_gui_t* dialog = new welt_gui_t(world.get(), &s);
	EXPECT_EQ(dialog->get_preview_size(), koord(16, 64));
	delete dialog;
	s.set_groesse(2048, 64);
	dialog = new welt_gui_t(world.get(), &s);
	EXPECT_EQ(dialog->get_preview_size(), koord(64, 16));  // the minimum of 16, not 2
	delete dialog;

	s.set_groesse(256, 256);
	dialog = new welt_gui_t(world.get(), &s);
	dialog->action_triggered(&dialog->get_size_x_input(), value_t(512L));
	EXPECT_EQ(s.get_groesse_x(), 512);
	EXPECT_EQ(s.get_anzahl_staedte(), 23);
	EXPECT_EQ(s.get_tourist_attractions(), 0);  // no attractions stay none
	EXPECT_EQ(dialog->get_preview_size(), koord(64, 32));
	// The spacing set with the 16 towns stays: 512 x 512 gets 32.
	dialog->action_triggered(&dialog->get_size_y_input(), value_t(512L));
	EXPECT_EQ(s.get_anzahl_staedte(), 32);
	EXPECT_EQ(dialog->get_towns_input().get_number(), 32);
	delete dialog;
}


TEST_F(window_stack, the_new_world_dialog_starts_the_chosen_world)
{
	temp_folder_t folder;
	char old_cwd[4096];
	ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
	ASSERT_EQ(chdir(folder.get().c_str()), 0);
	settings_t const saved = umgebung_t::default_settings;
	umgebung_t::default_settings = tiny_world_t::make_settings(16, 12);
	umgebung_t::default_settings.set_anzahl_staedte(0);
	umgebung_t::default_settings.set_factory_count(0);
	umgebung_t::default_settings.set_tourist_attractions(0);
	{
		tiny_world_t world(8, 8);
		world.add_players();
		// Closed by its gadget it makes no world, and says so to the start-up,
		// which then shows the start window again.
		bool started = false;
		win_open_new_at(0, 40, new welt_gui_t(world.get(), &umgebung_t::default_settings, &started), WIN_PLAIN, 3);
		click(5, 45);
		EXPECT_EQ(win_count(), 0u);
		EXPECT_FALSE(started);
		EXPECT_EQ(world->get_size(), koord(8, 8));

		welt_gui_t* const dialog = new welt_gui_t(world.get(), &umgebung_t::default_settings, &started);
		ASSERT_GE(win_open_at(0, 40, dialog, WIN_PLAIN, 3), 0);
		// "Starte Spiel" at (10, 240) of the client area.
		EXPECT_TRUE(click(15, 40 + GUI_TITLEBAR_HEIGHT + 245));
		EXPECT_EQ(win_count(), 0u);
		EXPECT_TRUE(started);
		EXPECT_EQ(world->get_size(), koord(16, 12));
		EXPECT_FALSE(world->is_paused());
		EXPECT_EQ(access("default.sve", R_OK), 0);
		win_close_all(true);
	}
	umgebung_t::default_settings = saved;
	ASSERT_EQ(chdir(old_cwd), 0);
}


TEST_F(window_stack, windows_open_inside_the_screen_and_the_log_says_where)
{
	log_capture_t const log;
	// 640 x 480 screen, no tool bar: (x, y, width, height) asked -> position got.
	struct { int x, y; sint16 w, h; koord want; } const cases[] = {
		{ 100, 50, 200, 100, koord(100, 50) },    // inside: as asked
		{ 600, 450, 200, 100, koord(440, 380) },  // past the right and bottom edges: pulled in
		{ -30, -5, 200, 100, koord(0, 0) },
		{ 10, 50, 900, 700, koord(0, 0) },        // larger than the screen: title bar and left edge in sight
		{ -1, -1, 900, 700, koord(0, 0) },        // automatic place too
	};
	for (auto const& c : cases) {
		noted_frame_t* const frame = new noted_frame_t();
		frame->set_fenstergroesse(koord(c.w, c.h));
		size_t const from = log.text().size();
		ASSERT_EQ(win_open_at(c.x, c.y, frame, WIN_PLAIN, -1), 1);
		EXPECT_EQ(win_pos_of(frame), c.want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
		win_close(frame);
		// One who follows the program by its log finds each window where it really stands.
		std::string const opened = "window 'noted' opened at " + std::to_string(c.want.x) + "," + std::to_string(c.want.y)
		                           + " size " + std::to_string(c.w) + "," + std::to_string(c.h) + "\n";
		EXPECT_NE(log.text().find(opened, from), std::string::npos) << log.text();
		EXPECT_NE(log.text().find("window 'noted' closed\n", from), std::string::npos) << log.text();
	}
}
