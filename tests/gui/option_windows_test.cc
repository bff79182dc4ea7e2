/*
 * Drives the option, sound, display and computer player windows with simulated mouse input and
 * checks what follows: which windows are open, the global settings in umgebung_t, the sound layer
 * and the world. A test opens a window, usually in the top-left corner, and turns a component's
 * position into a click point with at(); where the value itself matters it calls action_triggered
 * directly, as an input would. The settings are globals that outlive a test, so the sound_window
 * and display_window fixtures set known values before a window is built and put things back
 * afterwards. Changes to the world or a player travel as tool commands, which tool_recorder_t
 * catches so that they can be checked before or after they run.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "besch/sound_besch.h"
#include "boden/grund.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "gui/ai_option.h"
#include "gui/color_gui.h"
#include "gui/kolwin.h"
#include "gui/loadsave_frame.h"
#include "gui/money_frame.h"
#include "gui/optionen_gui.h"
#include "gui/scenario_frame.h"
#include "gui/scenario_info.h"
#include "dataobj/scenario.h"
#include "gui/sound_frame.h"
#include "file_dialog_folder.h"
#include "gui_test_kit.h"
#include "kolgraph16_text.h"
#include "kolmenu.h"
#include "kolsound.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/ai.h"

namespace {

// The screen point inside a component of a window opened at the top-left corner.
koord at(gui_komponente_t const& k, koord window = koord(0, 0))
{
	// Component positions count from below the title bar, so its height is added; the 4 pixels
	// step inside the component's edge. The quit button at (106, 100) gives x = 110 and y = 104 +
	// GUI_TITLEBAR_HEIGHT. A window opened elsewhere, or moved since, needs its own position as
	// the second argument.
	return window + k.get_pos() + koord(4, GUI_TITLEBAR_HEIGHT + 4);
}

using options_menu = gui_world_test_t;

TEST_F(options_menu, buttons_open_their_windows_and_the_file_buttons_close_the_menu)
{
	file_dialog_folder_t const folder;  // the load dialogs' "save/" and cache go there
	optionen_gui_t* const menu = new optionen_gui_t(world->get());
	// A negative result means that the window did not open; the assertion stops the test there,
	// before the clicks that need it.
	ASSERT_GE(win_open_at(0, 0, menu, WIN_PLAIN, optionen_gui_t::MAGIC), 0);
	EXPECT_EQ(menu->get_fenstergroesse(), koord(208, 140));
	EXPECT_EQ(menu->get_quit_button().get_pos(), koord(106, 100));
	EXPECT_EQ(menu->get_option_button(optionen_gui_t::SCENARIO).get_pos(), koord(10, 100));

	// Without a scenario its button gives nothing.
	EXPECT_FALSE(menu->get_option_button(optionen_gui_t::SCENARIO).is_enabled());
	koord p = at(menu->get_option_button(optionen_gui_t::SCENARIO));
	// The result is dropped on purpose: what counts is that the click opens nothing, so the menu
	// remains the one window.
	click(p.x, p.y);
	EXPECT_EQ(win_count(), 1u);

	// An option opens its window and leaves the menu open; the file buttons close it.
	p = at(menu->get_option_button(optionen_gui_t::SOUND));
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_NE(dynamic_cast<sound_frame_t*>(win_find_magic(sound_frame_t::MAGIC)), nullptr);
	EXPECT_TRUE(win_is_shown(menu));
	// Closed again so that the count at the end of the test sees the menu and the load dialog
	// alone.
	win_close_magic(sound_frame_t::MAGIC);

	p = at(menu->get_option_button(optionen_gui_t::DISPLAY));
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_NE(dynamic_cast<color_gui_t*>(win_find_magic(color_gui_t::MAGIC)), nullptr);
	win_close_magic(color_gui_t::MAGIC);

	// With the load dialog open already, "Load game" raises it instead of a second one.
	loadsave_frame_t* const open_dialog = new loadsave_frame_t(world->get(), true);
	// At x = 300 the dialog stands clear of the menu, which is 208 pixels wide from x = 0, so it
	// cannot cover the button clicked next.
	ASSERT_GE(win_open_at(300, 200, open_dialog, WIN_PLAIN, loadsave_frame_t::MAGIC_LOAD), 0);
	win_raise(menu, false);
	p = at(menu->get_load_button());
	EXPECT_TRUE(click(p.x, p.y));
	// The menu has closed itself by now. From here on its pointer serves as a mere key for the
	// lookup and must not be dereferenced.
	EXPECT_FALSE(win_is_shown(menu));
	// The same pointer proves that the dialog already open was kept; a second dialog under this
	// magic number would also raise the count below.
	EXPECT_EQ(win_find_magic(loadsave_frame_t::MAGIC_LOAD), open_dialog);
	EXPECT_EQ(win_count(), 1u);
	win_close(open_dialog);
}


// With a scenario running "Scenario" opens its information window; "Load
// scenario" closes every window and leaves the chooser.
TEST_F(options_menu, scenario_buttons_open_the_scenario_windows)
{
	// The scenario type alone makes the scenario count as running here; no script is needed, hence
	// the null pointer. It is set before the menu is built.
	world->get()->get_scenario()->set_script(scenario_t::SCENARIO_SCRIPTED_REMOTE, nullptr);
	optionen_gui_t* const menu = new optionen_gui_t(world->get());
	ASSERT_GE(win_open_at(0, 0, menu, WIN_PLAIN, optionen_gui_t::MAGIC), 0);
	koord p = at(menu->get_option_button(optionen_gui_t::SCENARIO));
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_NE(dynamic_cast<scenario_info_t*>(win_find_magic(scenario_info_t::MAGIC)), nullptr);
	EXPECT_TRUE(win_is_shown(menu));

	// The information window opened last and may lie over the menu, so the menu is raised before
	// its next button is clicked.
	win_raise(menu, false);
	p = at(menu->get_load_scenario_button());
	EXPECT_TRUE(click(p.x, p.y));
	// Two windows were open before the click, the menu and the information window. Both are gone,
	// and the one counted here is the chooser.
	EXPECT_EQ(win_count(), 1u);
	EXPECT_NE(dynamic_cast<scenario_frame_t*>(win_find_magic(scenario_frame_t::MAGIC)), nullptr);
}


TEST_F(options_menu, new_map_closes_everything_and_quit_closes_nothing)
{
	optionen_gui_t* menu = new optionen_gui_t(world->get());
	ASSERT_GE(win_open_at(0, 0, menu, WIN_PLAIN, optionen_gui_t::MAGIC), 0);
	sound_frame_t* const other = new sound_frame_t();
	// A bystander beside the menu: it shows that quitting leaves other windows alone and that a
	// new map closes them too.
	ASSERT_GE(win_open_at(300, 0, other, WIN_PLAIN, sound_frame_t::MAGIC), 0);
	win_raise(menu, false);
	koord p = at(menu->get_quit_button());
	EXPECT_TRUE(click(p.x, p.y));
	// Quitting merely raises two flags, the world's request to end the loop and the global
	// quit_program. Both windows stay open, which lets the same menu be clicked again below.
	EXPECT_TRUE(world->get()->is_loop_end_requested());
	EXPECT_TRUE(umgebung_t::quit_program);
	EXPECT_EQ(win_count(), 2u);

	// Cleared by hand so that the last check can tell that a new map does not set it, and so that
	// no later test finds it set.
	umgebung_t::quit_program = false;
	p = at(menu->get_new_map_button());
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_EQ(win_count(), 0u);
	EXPECT_FALSE(umgebung_t::quit_program);
}


TEST_F(options_menu, the_tool_opens_it_at_its_place_once)
{
	werkzeug_t* const tool = create_tool(wkz_optionen_t::tool_id);
	ASSERT_NE(tool, nullptr);
	tool->init(world->get(), world->get()->get_active_player());
	// The second call must find the window by its magic number and not open another; the count of
	// 1 below depends on it.
	tool->init(world->get(), world->get()->get_active_player());
	gui_frame_t* const menu = win_find_magic(optionen_gui_t::MAGIC);
	ASSERT_NE(dynamic_cast<optionen_gui_t*>(menu), nullptr);
	EXPECT_EQ(win_pos_of(menu), koord(240, 120));
	EXPECT_EQ(win_count(), 1u);
	delete tool;
}


// Sound and music over the headless media layer.
class sound_window : public gui_test_t
{
protected:
	// The volumes of 127 are the starting point that the knob test expects. Entry 15 of
	// compatible_sounds is remembered because a test overwrites it to pretend that sounds are
	// loaded or missing.
	void SetUp() override
	{
		gui_test_t::SetUp();
		umgebung_t::sound_volume = 127;
		umgebung_t::music_volume = 127;
		umgebung_t::sound_off = false;
		umgebung_t::music_off = false;
		umgebung_t::music_shuffle = true;
		old_sound = sound_besch_t::compatible_sounds[15];
		// The process id keeps test runs that share the temporary directory out of each other's
		// files.
		dir = std::string(testing::TempDir()) + "kol_sound_window_" + std::to_string(getpid()) + "/";
		ASSERT_EQ(system(("mkdir -p '" + dir + "music'").c_str()), 0);
	}
	// The base fixture goes down first, then the music layer, and the song files are removed last,
	// when nothing loaded from them is in use any more.
	void TearDown() override
	{
		gui_test_t::TearDown();
		midi_exit();
		sound_besch_t::compatible_sounds[15] = old_sound;
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
	// Writes two stub songs and the list that names them, a path line followed by a title line for
	// each, then loads them. The second title is fixed as "Second". A test that calls this twice
	// has to call midi_exit in between.
	void songs(std::string const& first_title)
	{
		// Each stream is a temporary that closes at the end of its statement, so the files are
		// complete on disk before midi_init reads them.
		std::ofstream(dir + "music/a.mid") << "MThd";
		std::ofstream(dir + "music/b.mid") << "MThd";
		std::ofstream(dir + "music/music.tab") << "music/a.mid\n" << first_title << "\nmusic/b.mid\nSecond\n";
		// Keeps what midi_init prints out of the test's output.
		testing::internal::CaptureStdout();
		ASSERT_TRUE(midi_init(dir.c_str()));
		testing::internal::GetCapturedStdout();
	}
	// Opens the window at (0, 0), the corner that at() assumes when it gets no window position.
	sound_frame_t* open()
	{
		sound_frame_t* const frame = new sound_frame_t();
		EXPECT_GE(win_open_at(0, 0, frame, WIN_PLAIN, sound_frame_t::MAGIC), 0);
		return frame;
	}

	sint16 old_sound = 0;
	std::string dir;
};


TEST_F(sound_window, mute_stays_pressed_without_sounds_and_follows_the_layer_with_them)
{
	sound_besch_t::compatible_sounds[15] = -1;  // no sound effects loaded
	sound_frame_t* const frame = open();
	EXPECT_EQ(frame->get_fenstergroesse(), koord(276, 164));
	// SetUp left sound_off false, so the button is pressed because there are no sounds, not
	// because of the setting.
	EXPECT_TRUE(frame->get_sound_off().pressed);
	koord p = at(frame->get_sound_off());
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_TRUE(frame->get_sound_off().pressed);
	// Clicked twice because a plain toggle would come up released after one of the two clicks.
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_TRUE(frame->get_sound_off().pressed);

	sound_besch_t::compatible_sounds[15] = 0;
	umgebung_t::sound_off = false;
	// The window was built while no sounds were there, so its button is released by hand to match
	// the setting before the toggling is tried.
	frame->get_sound_off().pressed = false;
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_TRUE(frame->get_sound_off().pressed);
	EXPECT_TRUE(umgebung_t::sound_off);
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_FALSE(frame->get_sound_off().pressed);

	// No song loaded: music stays off and the label says so.
	EXPECT_TRUE(frame->get_music_off().pressed);
	p = at(frame->get_music_off());
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_TRUE(frame->get_music_off().pressed);
	EXPECT_STREQ(frame->make_song_name(), "Music playing disabled/not available");
}


TEST_F(sound_window, songs_are_numbered_from_one_and_long_titles_are_cut)
{
	songs(std::string(200, 'x'));
	// Songs count from 0 in the music layer and from 1 in the label: song 0 reads "1 - ...".
	midi_play(0);
	sound_frame_t* const frame = open();
	std::string const first = frame->make_song_name();
	// The name is held to 127 bytes: the 4 of "1 - " leave room for 123 of the 200 letters.
	EXPECT_EQ(first.size(), 127u);
	EXPECT_EQ(first.substr(0, 6), "1 - xx");
	redraw();
	EXPECT_EQ(std::string(frame->get_song_label().get_text_pointer()), first);

	koord p = at(frame->get_next_song());
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_STREQ(frame->get_song_label().get_text_pointer(), "2 - Second");
	p = at(frame->get_previous_song());
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_EQ(std::string(frame->get_song_label().get_text_pointer()), first);
	// Unloads the first list, so that songs() can load one with another title while the window
	// stays open.
	midi_exit();

	// In a UTF-8 language the cut falls between two characters.
	std::string umlauts;
	for (int i = 0; i < 100; i++) {
		// One character of two bytes; a hundred of them make a title of 200 bytes, well past the
		// cut.
		umlauts += "\xC3\xA4";
	}
	songs(umlauts);
	display_set_unicode(1);
	// The title has room for 123 bytes, an odd number, so the 62nd character would be split. With
	// UTF-8 on the cut moves back to 122 bytes, 61 whole characters; with it off, below, all 123
	// bytes are used.
	EXPECT_EQ(std::string(frame->make_song_name()), "1 - " + umlauts.substr(0, 122));
	display_set_unicode(0);
	EXPECT_EQ(std::string(frame->make_song_name()), "1 - " + umlauts.substr(0, 123));

	p = at(frame->get_shuffle());
	EXPECT_TRUE(frame->get_shuffle().pressed);
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_FALSE(midi_get_shuffle());
	EXPECT_FALSE(frame->get_shuffle().pressed);
}


TEST_F(sound_window, the_volume_knobs_run_from_0_to_255)
{
	sound_frame_t* const frame = open();
	scrollbar_t& bar = frame->get_sound_bar();
	EXPECT_EQ(bar.get_knob_offset(), 127);
	// Drag the knob from its middle far to the right, then far to the left.
	int const y = GUI_TITLEBAR_HEIGHT + bar.get_pos().y + 5;
	// The press has to land on the knob itself for a drag to begin, hence its middle: the bar's
	// left end, plus the knob's position, plus half its length.
	int const knob_x = bar.get_pos().x + bar.real_knob_position() + bar.get_knob_length() / 2;
	press(knob_x, y);
	// Far beyond the right edge of the window, which is 276 pixels wide, so the value must stop at
	// its upper end.
	drag_to(630, y);
	release(630, y);
	EXPECT_EQ(sound_get_global_volume(), 255);
	// Worked out anew, since the drag has moved the knob.
	int const right_x = bar.get_pos().x + bar.real_knob_position() + bar.get_knob_length() / 2;
	press(right_x, y);
	drag_to(0, y);
	release(0, y);
	EXPECT_EQ(sound_get_global_volume(), 0);

	// The music bar is triggered directly with a value in the range; this checks that it sets the
	// music volume and not the sound's.
	frame->action_triggered(&frame->get_music_bar(), value_t(200L));
	EXPECT_EQ(midi_get_volume(), 200);
}


// The display window on the tiny world.
class display_window : public gui_world_test_t
{
protected:
	// The underground mode and the grid belong to grund_t, not to the world, so a fresh world does
	// not reset them. The scroll speed is saved before a test can change it.
	void SetUp() override
	{
		gui_world_test_t::SetUp();
		umgebung_t::init();
		kept_scroll_multiplier = umgebung_t::scroll_multiplier;
		grund_t::set_underground_mode(grund_t::ugm_none, 0);
		grund_t::show_grid = false;
	}
	// Runs after failed tests too, so the network flag, the view mode and the settings do not leak
	// into later tests.
	void TearDown() override
	{
		gui_world_test_t::TearDown();
		grund_t::set_underground_mode(grund_t::ugm_none, 0);
		grund_t::show_grid = false;
		umgebung_t::network_game = false;
		umgebung_t::init();
		// init() leaves the scroll speed alone, and the window changes it.
		umgebung_t::scroll_multiplier = kept_scroll_multiplier;
	}
	color_gui_t* open()
	{
		color_gui_t* const frame = new color_gui_t(world->get());
		EXPECT_GE(win_open_at(0, 0, frame, WIN_PLAIN, color_gui_t::MAGIC), 0);
		return frame;
	}
	// Looks up the button's position at each click, so it still hits after the window's layout has
	// changed. The click's result is dropped; callers check the setting instead.
	void press_button(color_gui_t* frame, int i)
	{
		koord const p = at(frame->get_button(i));
		click(p.x, p.y);
	}
	sint16 kept_scroll_multiplier = 1;
};


TEST_F(display_window, tooltip_and_name_styles_cycle)
{
	color_gui_t* const frame = open();
	EXPECT_EQ(frame->get_fenstergroesse(), koord(220, 351));
	EXPECT_EQ(frame->get_input(color_gui_t::SLICE).get_pos(), koord(160, 31));

	umgebung_t::show_vehicle_states = 0;
	// Three states in a ring: right gives 0, 1, 2, 0 and left, below, 0, 2, 1, 0. Each loop ends
	// at 0, where the next one starts.
	for (int expected : { 1, 2, 0 }) {
		press_button(frame, color_gui_t::TOOLTIPS_RIGHT);
		EXPECT_EQ(umgebung_t::show_vehicle_states, expected);
	}
	for (int expected : { 2, 1, 0 }) {
		press_button(frame, color_gui_t::TOOLTIPS_LEFT);
		EXPECT_EQ(umgebung_t::show_vehicle_states, expected);
	}

	// Names off with waiting bars on: on in style 0, styles 1 and 2, off again; bars kept.
	umgebung_t::show_names = 2;
	// Bit 1 switches the names on, bit 2 the waiting bars, and bits 4 and 8 hold the style. The
	// value goes 2, 3, 7, 11 and back to 2; bit 2 survives every step.
	for (int expected : { 2 | 1, 2 | 1 | 4, 2 | 1 | 8, 2 }) {
		press_button(frame, color_gui_t::NAME_STYLE);
		EXPECT_EQ(umgebung_t::show_names, expected);
	}
	// A hand-edited style past the last one is drawn as the last: the next click switches names off.
	struct { sint32 stored, expected; } const past_last[] = { { 1 | 12, 0 }, { 2147483647, 2 } };
	for (auto const& c : past_last) {
		// 1 | 12 is style 3 without bars and becomes 0. The largest 32-bit value has every lower
		// bit set, so after the click just the bar bit, 2, is left.
		umgebung_t::show_names = c.stored;
		press_button(frame, color_gui_t::NAME_STYLE);
		EXPECT_EQ(umgebung_t::show_names, c.expected) << c.stored;
	}
	// The buildings arrows cycle the hiding both ways.
	for (int expected : { 1, 2, 0 }) {
		press_button(frame, color_gui_t::BUILDINGS_RIGHT);
		EXPECT_EQ(umgebung_t::hide_buildings, expected);
	}
	// From 0 the left arrow wraps round to the last state.
	press_button(frame, color_gui_t::BUILDINGS_LEFT);
	EXPECT_EQ(umgebung_t::hide_buildings, 2);

	// Widening the window moves the right-hand inputs and arrows.
	frame->set_fenstergroesse(koord(300, 351));
	// The window grew by 80 pixels, from 220 to 300, and the input moved by the same 80, from 160
	// to 240; its height in the window is unchanged.
	EXPECT_EQ(frame->get_input(color_gui_t::SLICE).get_pos(), koord(240, 31));
	EXPECT_EQ(frame->get_button(color_gui_t::TOOLTIPS_RIGHT).get_pos(), koord(278, 252));
}


TEST_F(display_window, the_name_sample_and_the_status_colours)
{
	color_gui_t* const frame = open();
	umgebung_t::show_names = 1 | 8;  // style 2
	{
		// One recorder to a block, so that each check sees the drawing calls of its own redraw and
		// nothing from the other style.
		gui_recorder_t recorder;
		redraw();
		EXPECT_FALSE(recorder.named("display_outlined_text").empty());
	}
	umgebung_t::show_names = 1;
	{
		gui_recorder_t recorder;
		redraw();
		EXPECT_FALSE(recorder.named("display_text_in_bevel_box").empty());
	}
	struct fps_case_t { uint32 fps; uint8 colour; };
	// The second argument, 25, is the target frame rate. 18 and 17 lie on the two sides of a
	// colour change, so a shifted limit shows at once.
	for (fps_case_t c : { fps_case_t{ 18, 215 }, fps_case_t{ 17, 171 }, fps_case_t{ 12, 131 } }) {
		EXPECT_EQ(color_gui_t::fps_colour(c.fps, 25), c.colour) << c.fps;
	}
	// Here both limits are pinned: above 30 gives 215, 21 to 30 gives 171, and 20 or less gives
	// 131.
	for (fps_case_t c : { fps_case_t{ 31, 215 }, fps_case_t{ 30, 171 }, fps_case_t{ 21, 171 }, fps_case_t{ 20, 131 } }) {
		EXPECT_EQ(color_gui_t::simloops_colour(c.fps), c.colour) << c.fps;
	}
	(void)frame;
}


TEST_F(display_window, views_scrolling_and_the_world_settings_through_tools)
{
	color_gui_t* const frame = open();
	// The sliced view ends when the underground view starts.
	press_button(frame, color_gui_t::SLICED);
	// Both views share the one variable underground_mode, so turning one on necessarily ends the
	// other. The buttons are compared with it after a redraw.
	EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_level);
	press_button(frame, color_gui_t::UNDERGROUND);
	EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_all);
	redraw();
	EXPECT_FALSE(frame->get_button(color_gui_t::SLICED).pressed);
	EXPECT_TRUE(frame->get_button(color_gui_t::UNDERGROUND).pressed);

	// Inverting negates the scroll speed at once, and later steps keep the sign.
	umgebung_t::scroll_multiplier = 3;
	press_button(frame, color_gui_t::INVERT_SCROLL);
	EXPECT_EQ(umgebung_t::scroll_multiplier, -3);
	// Typing is played in two steps: the field gets its number, then the window is told. The 5 is
	// entered without a sign and stored as -5, because scrolling is still inverted.
	frame->get_input(color_gui_t::SCROLL).set_number(5);
	frame->action_triggered(&frame->get_input(color_gui_t::SCROLL), value_t(5L));
	EXPECT_EQ(umgebung_t::scroll_multiplier, -5);

	// Pedestrians and traffic go through tools for the active player.
	{
		// Built without an argument, the recorder notes the commands and holds them back, so the
		// world is not changed here.
		tool_recorder_t tools;
		press_button(frame, color_gui_t::STOP_PEDESTRIANS);
		frame->action_triggered(&frame->get_input(color_gui_t::TRAFFIC), value_t(9L));
		ASSERT_EQ(tools.commands.size(), 2u);
		EXPECT_EQ(tools.commands[0].id, wkz_toggle_pax_station_t::tool_id);
		EXPECT_EQ(tools.commands[1].id, wkz_traffic_level_t::tool_id);
		EXPECT_EQ(tools.commands[1].param, "9");
	}
	// In a network game only the public player may; the input goes back.
	umgebung_t::network_game = true;
	{
		tool_recorder_t tools;
		sint32 const level = world->get()->get_settings().get_verkehr_level();
		// Picks a number that differs from the present level, 4 if that is 3 and otherwise 3;
		// without the difference the return to the old value could not be seen.
		frame->get_input(color_gui_t::TRAFFIC).set_number(level == 3 ? 4 : 3);
		frame->action_triggered(&frame->get_input(color_gui_t::TRAFFIC), value_t(3L));
		press_button(frame, color_gui_t::RANDOM_PEDESTRIANS);
		EXPECT_TRUE(tools.commands.empty());
		EXPECT_EQ(frame->get_input(color_gui_t::TRAFFIC).get_number(), level);
	}
}


TEST_F(display_window, the_slice_starts_at_0_below_the_ground_and_smart_hiding_needs_a_range)
{
	umgebung_t::cursor_hide_range = 0;
	color_gui_t* const frame = open();
	EXPECT_GE(frame->get_input(color_gui_t::SLICE).get_number(), 0);
	// With a range of 0 there is nothing to hide around the cursor, so the click must leave the
	// setting off.
	press_button(frame, color_gui_t::SMART_HIDE);
	EXPECT_FALSE(umgebung_t::hide_under_cursor);
	umgebung_t::cursor_hide_range = 3;
	press_button(frame, color_gui_t::SMART_HIDE);
	EXPECT_TRUE(umgebung_t::hide_under_cursor);
	EXPECT_TRUE(frame->get_button(color_gui_t::SMART_HIDE).pressed);
}


// A computer player that refuses rail, as the passenger player does.
class no_rail_ai_t : public ai_t
{
public:
	using ai_t::ai_t;
	// Ignores what it is asked for and keeps rail off. The options window finds the kinds a player
	// accepts by setting them and reading them back, so this player gets no rail check.
	void set_rail_transport(bool) override { rail_transport = false; }
};

using computer_player_options = gui_world_test_t;

TEST_F(computer_player_options, kinds_the_player_refuses_are_left_out)
{
	karte_t* const welt = world->get();
	// A null result means success here.
	ASSERT_EQ(welt->create_player(4, 2), nullptr);
	ai_t* const freight = dynamic_cast<ai_t*>(welt->get_spieler(4));
	ASSERT_NE(freight, nullptr);
	freight->set_road_transport(true);
	// Road is on and the rail value is remembered, so the checks below can tell whether the
	// window's probing put both back as they were.
	bool const rail = freight->has_rail_transport();
	ai_option_t* const window = new ai_option_t(freight);
	// The player's number is added to the base, which gives each player an options window of its
	// own.
	ASSERT_GE(win_open_at(0, 0, window, WIN_PLAIN, ai_option_t::MAGIC_BASE + 4), 0);
	EXPECT_FALSE(window->is_shown(ai_option_t::AIR));
	EXPECT_TRUE(window->is_shown(ai_option_t::ROAD));
	EXPECT_TRUE(freight->has_road_transport());  // the probe is undone
	EXPECT_EQ(freight->has_rail_transport(), rail);
	sint16 const three_checks = window->get_fenstergroesse().y;

	no_rail_ai_t passenger(welt, 5);
	ai_option_t* const other = new ai_option_t(&passenger);
	ASSERT_GE(win_open_at(300, 0, other, WIN_PLAIN, ai_option_t::MAGIC_BASE + 5), 0);
	EXPECT_FALSE(other->is_shown(ai_option_t::RAIL));
	EXPECT_TRUE(other->is_shown(ai_option_t::AIR));
	// This player lacks rail where the other lacks air: three checks in both cases, and so the
	// same height.
	EXPECT_EQ(other->get_fenstergroesse().y, three_checks);
	// The player lives on the stack and ends with this test body, before TearDown, so the window
	// that refers to it has to go first.
	win_close(other);

	// Four checks would make it 16 pixels higher: 18 + 14 + 4 + 4 x 16 + 18 with the font's line height.
	EXPECT_EQ(three_checks, font_line_height + 4 + 18 + 3 * 16 + 18);
	EXPECT_EQ(window->get_speed_input().get_number(), freight->get_construction_speed());
}


TEST_F(computer_player_options, changes_go_through_the_player_command)
{
	karte_t* const welt = world->get();
	ASSERT_EQ(welt->create_player(4, 2), nullptr);
	ai_t* const freight = dynamic_cast<ai_t*>(welt->get_spieler(4));
	// Starts from off, so that the click below has to ask for on.
	freight->set_road_transport(false);
	ai_option_t* const window = new ai_option_t(freight);
	ASSERT_GE(win_open_at(0, 0, window, WIN_PLAIN, ai_option_t::MAGIC_BASE + 4), 0);
	{
		tool_recorder_t tools;
		koord const p = at(window->get_check(ai_option_t::ROAD));
		EXPECT_TRUE(click(p.x, p.y));
		window->action_triggered(&window->get_speed_input(), value_t(4096L));
		ASSERT_EQ(tools.commands.size(), 2u);
		EXPECT_EQ(tools.commands[0].id, wkz_change_player_t::tool_id);
		// The fields are the command, the player, the kind of transport and the new state:
		// "t,4,0,1" turns road, kind 0, on for player 4. "s,4,4096" sets that player's
		// construction speed.
		EXPECT_EQ(tools.commands[0].param, "t,4,0,1");
		EXPECT_EQ(tools.commands[1].param, "s,4,4096");
		EXPECT_FALSE(freight->has_road_transport());  // nothing ran yet
	}
	// With true the recorder lets the commands run as well, so the same click now reaches the
	// player and the button shows it.
	tool_recorder_t passing(true);
	koord const p = at(window->get_check(ai_option_t::ROAD));
	EXPECT_TRUE(click(p.x, p.y));
	EXPECT_TRUE(freight->has_road_transport());
	EXPECT_TRUE(window->get_check(ai_option_t::ROAD).pressed);
	window->action_triggered(&window->get_speed_input(), value_t(4096L));
	EXPECT_EQ(freight->get_construction_speed(), 4096);
}


TEST_F(computer_player_options, the_finances_window_opens_it_once_per_player)
{
	karte_t* const welt = world->get();
	ASSERT_EQ(welt->create_player(4, 2), nullptr);
	money_frame_t* const finances = new money_frame_t(welt->get_spieler(4));
	ASSERT_GE(win_open_at(0, 0, finances, WIN_PLAIN, 28 + 4), 0);
	ASSERT_TRUE(finances->has_headquarter_button());
	button_t& button = finances->get_headquarter_button();
	EXPECT_STREQ(button.get_text(), "Configure AI");
	finances->action_triggered(&button, value_t());
	// The second trigger must find the first one's window: two are open at the end, the finances
	// and one options window.
	finances->action_triggered(&button, value_t());
	EXPECT_NE(dynamic_cast<ai_option_t*>(win_find_magic(ai_option_t::MAGIC_BASE + 4)), nullptr);
	EXPECT_EQ(win_count(), 2u);
}


TEST_F(computer_player_options, the_player_command_checks_what_it_is_told)
{
	karte_t* const welt = world->get();
	ASSERT_EQ(welt->create_player(4, 2), nullptr);
	ai_t* const freight = dynamic_cast<ai_t*>(welt->get_spieler(4));
	sint32 const speed = freight->get_construction_speed();
	werkzeug_t* const tool = create_tool(wkz_change_player_t::tool_id);
	// Runs one command as the given sender. The parameter has to be set before init, which acts on
	// it.
	auto run = [&](char const* param, spieler_t* sender) {
		tool->set_default_param(param);
		tool->init(welt, sender);
	};
	spieler_t* const human = welt->get_spieler(0);
	spieler_t* const public_player = welt->get_spieler(1);
	// Each of these must be refused: a speed too low and one too high, a speed for the human
	// player 0 and for a player 9 that this test never created, an unknown kind of transport 7,
	// and a transport change for player 0.
	for (char const* param : { "s,4,24", "s,4,1000001", "s,0,4096", "s,9,4096", "t,4,7,1", "t,0,0,1" }) {
		run(param, human);
		EXPECT_EQ(freight->get_construction_speed(), speed) << param;
	}
	run("s,4,4096", human);
	EXPECT_EQ(freight->get_construction_speed(), 4096);
	run("t,4,1,1", human);
	EXPECT_TRUE(freight->has_rail_transport());

	// In a network game only the public player commands computer players.
	umgebung_t::network_game = true;
	// The speed stays at the 4096 set above, and the rail switched on above stays on, since this
	// sender is not the public player.
	run("s,4,8192", human);
	EXPECT_EQ(freight->get_construction_speed(), 4096);
	run("t,4,1,0", human);
	EXPECT_TRUE(freight->has_rail_transport());
	run("s,4,8192", public_player);
	EXPECT_EQ(freight->get_construction_speed(), 8192);
	// The flag is global and this fixture is just another name for gui_world_test_t, so the test
	// puts it back itself.
	umgebung_t::network_game = false;
	delete tool;
}

} // namespace
