#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "../besch/pak_test_support.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "gui/climate_gui.h"
#include "gui/enlarge_map_frame.h"
#include "gui/kolwin.h"
#include "gui/load_relief_frame.h"
#include "gui/loadsave_frame.h"
#include "gui/reliefkarte.h"
#include "gui/scenario_frame.h"
#include "gui/welt_gui.h"
#include "gui_test_kit.h"
#include "kolwerkz.h"
#include "koltools.h"
#include "kolworld.h"

namespace {

// The noise seed as it stands, without changing it.
uint32 noise_seed_now()
{
	uint32 const seed = set_random_seed(0xFFFFFFFFu, 0xFFFFFFFFu);
	return seed;
}

// A PPM height map whose rows rise from the water to the hills.
void write_height_map(std::string const& path, int w, int h)
{
	std::string bytes = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x++) {
			char const grey = (char)(y * 255 / (h > 1 ? h - 1 : 1));
			bytes += std::string(3, grey);
		}
	}
	std::ofstream(path, std::ios::binary) << bytes;
}

// The world's settings and the defaults of new games, put back after each test.
class new_world_window : public gui_world_test_t
{
protected:
	void SetUp() override
	{
		// The load dialog and "Starte Spiel" write into the working folder.
		folder = std::make_unique<temp_folder_t>();
		ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
		ASSERT_EQ(chdir(folder->get().c_str()), 0);
		gui_world_test_t::SetUp();
		saved_defaults = umgebung_t::default_settings;
		settings = tiny_world_t::make_settings(256, 256);
		settings.set_anzahl_staedte(16);
	}
	void TearDown() override
	{
		gui_world_test_t::TearDown();
		umgebung_t::default_settings = saved_defaults;
		umgebung_t::network_game = false;
		EXPECT_EQ(chdir(old_cwd), 0);
		folder.reset();
	}

	welt_gui_t* open_dialog()
	{
		welt_gui_t* const dialog = new welt_gui_t(world->get(), &settings);
		EXPECT_GE(win_open_at(0, 0, dialog, WIN_PLAIN, welt_gui_t::MAGIC), 0);
		return dialog;
	}

	// The screen point of a component of a window at the top-left corner.
	static int at_x(gui_komponente_t const& k) { return k.get_pos().x + 4; }
	static int at_y(gui_komponente_t const& k) { return GUI_TITLEBAR_HEIGHT + k.get_pos().y + 4; }

	settings_t settings;
	settings_t saved_defaults;
	std::unique_ptr<temp_folder_t> folder;
	char old_cwd[4096];
};


TEST_F(new_world_window, size_steps_follow_the_size_and_the_area_limits_the_other_side)
{
	welt_gui_t* const dialog = open_dialog();
	gui_numberinput_t& x = dialog->get_size_x_input();
	// size x -> the value one step down shows the step: 8, 64 and 128.
	struct { sint32 size, previous, y_limit; } const cases[] = {
		{ 63, 55, 32000 }, { 100, 36, 32000 }, { 600, 472, 27962 }, { 4096, 3968, 4096 },
	};
	for (auto const& c : cases) {
		x.set_number(c.size);
		dialog->action_triggered(&x, value_t((long)c.size));
		EXPECT_EQ(settings.get_groesse_x(), c.size);
		EXPECT_EQ(x.previous_value(), c.previous) << c.size;
		gui_numberinput_t& y = dialog->get_size_y_input();
		y.set_number(40000);
		EXPECT_EQ(y.get_number(), c.y_limit) << c.size;
		y.set_number(settings.get_groesse_y());
	}
}


// A settings file may hold any size: the dialog brings it within what its
// inputs offer, so that the world started is the one shown.
TEST_F(new_world_window, a_stored_size_past_the_limits_is_brought_within_them)
{
	struct { sint32 x, y, shown_x, shown_y; } const cases[] = {
		{ 30000, 30000, 559, 559 }, { 40000, 8, 32000, 8 }, { 256, 256, 256, 256 }, { 4, 4, 4, 4 },
	};
	for (auto const& c : cases) {
		settings.set_groesse(c.x, c.y);
		welt_gui_t* const dialog = open_dialog();
		EXPECT_EQ(settings.get_groesse_x(), c.shown_x) << c.x << "x" << c.y;
		EXPECT_EQ(settings.get_groesse_y(), c.shown_y) << c.x << "x" << c.y;
		if (c.shown_x >= 8) {
			EXPECT_EQ(dialog->get_size_x_input().get_number(), c.shown_x);
			EXPECT_EQ(dialog->get_size_y_input().get_number(), c.shown_y);
		}
		win_close_all(true);
	}
}


TEST_F(new_world_window, the_preview_and_random_map_leave_the_synchronised_generator_alone)
{
	set_random_seed(1234, 77);
	uint32 const sync = get_random_seed();
	uint32 const noise = noise_seed_now();
	welt_gui_t* const dialog = open_dialog();
	std::vector<uint8> before;
	for (sint16 x = 0; x < 64; x++) {
		before.push_back(dialog->get_preview_pixel(x, 20));
	}
	sint32 const number = settings.get_karte_nummer();
	bool changed = false;
	for (int i = 0; i < 5 && !changed; i++) {
		EXPECT_TRUE(click(at_x(dialog->get_random_map_button()), at_y(dialog->get_random_map_button())));
		EXPECT_GE(settings.get_karte_nummer(), 0);
		EXPECT_LE(settings.get_karte_nummer(), 9998);
		EXPECT_EQ(dialog->get_map_number_input().get_number(), settings.get_karte_nummer());
		changed = settings.get_karte_nummer() != number;
	}
	EXPECT_TRUE(changed);
	EXPECT_EQ(get_random_seed(), sync);
	EXPECT_EQ(noise_seed_now(), noise);

	// The same number gives the same preview again; typing it into the field
	// goes straight into the settings.
	gui_numberinput_t& input = dialog->get_map_number_input();
	click(at_x(input) + 20, at_y(input));
	key(279);
	for (int i = 0; i < 12; i++) {
		key(8);
	}
	for (char const c : std::to_string(number)) {
		key((uint32)c);
	}
	EXPECT_EQ(settings.get_karte_nummer(), number);
	for (sint16 x = 0; x < 64; x++) {
		EXPECT_EQ(dialog->get_preview_pixel(x, 20), before[(size_t)x]) << x;
	}
	EXPECT_EQ(get_random_seed(), sync);
}


TEST_F(new_world_window, a_height_map_fixes_size_and_preview_until_a_map_number_is_chosen)
{
	std::string const map = folder->file("hills.ppm");
	write_height_map(map, 128, 32);
	welt_gui_t* const dialog = open_dialog();

	// "Lade Relief": the water level -2, the chooser open, nothing loaded yet.
	settings.set_grundwasser(-5);
	EXPECT_TRUE(click(at_x(dialog->get_height_map_button()), at_y(dialog->get_height_map_button())));
	EXPECT_EQ(settings.get_grundwasser(), -2);
	EXPECT_NE(dynamic_cast<load_relief_frame_t*>(win_find_magic(load_relief_frame_t::MAGIC)), nullptr);
	EXPECT_FALSE(dialog->is_height_map_loaded());
	win_close_magic(load_relief_frame_t::MAGIC);

	// The chooser names a file; the next drawing reads it.
	settings.set_heightfield(map.c_str());
	redraw();
	ASSERT_TRUE(dialog->is_height_map_loaded());
	EXPECT_EQ(settings.get_groesse_x(), 128);
	EXPECT_EQ(settings.get_groesse_y(), 32);
	EXPECT_EQ(settings.get_anzahl_staedte(), 4);  // 16 towns on 256 x 256 keep their spacing
	EXPECT_EQ(dialog->get_preview_size(), koord(64, 16));
	EXPECT_EQ(dialog->get_size_x_input().get_number(), 128);
	// Every second square across and down, coloured against the water level below the settings'.
	sint8* heights = nullptr;
	sint16 w = 0, h = 0;
	ASSERT_TRUE(karte_t::get_height_data_from_file(map.c_str(), -2, heights, w, h, false));
	for (sint16 j : { 0, 7, 15 }) {
		EXPECT_EQ(dialog->get_preview_pixel(10, j), reliefkarte_t::height_colour(heights[20 + j * 2 * 128], -3)) << j;
	}
	EXPECT_NE(dialog->get_preview_pixel(10, 15), dialog->get_preview_pixel(10, 0));
	delete[] heights;

	// The size cannot change while the map is loaded.
	dialog->get_size_x_input().set_number(512);
	dialog->action_triggered(&dialog->get_size_x_input(), value_t(512L));
	EXPECT_EQ(settings.get_groesse_x(), 128);
	EXPECT_EQ(dialog->get_size_x_input().get_number(), 128);

	// A map number brings the generated landscape back.
	dialog->action_triggered(&dialog->get_map_number_input(), value_t(5L));
	EXPECT_FALSE(dialog->is_height_map_loaded());
	EXPECT_STREQ(settings.get_heightfield(), "");

	// An unreadable file is forgotten and the generated preview stays.
	std::ofstream(folder->file("junk.ppm")) << "no picture";
	settings.set_heightfield(folder->file("junk.ppm").c_str());
	redraw();
	EXPECT_FALSE(dialog->is_height_map_loaded());
	EXPECT_STREQ(settings.get_heightfield(), "");
	EXPECT_EQ(settings.get_groesse_x(), 128);
}


TEST_F(new_world_window, check_boxes_change_beginner_mode_and_a_changeable_timeline_only)
{
	umgebung_t::default_settings.set_beginner_mode(true);
	settings.set_beginner_mode(false);
	settings.set_use_timeline(1);  // on, but not to be changed
	welt_gui_t* const dialog = open_dialog();
	EXPECT_TRUE(settings.get_beginner_mode());  // taken from the defaults of new games
	EXPECT_TRUE(dialog->get_beginner_checkbox().pressed);

	click(at_x(dialog->get_beginner_checkbox()), at_y(dialog->get_beginner_checkbox()));
	EXPECT_FALSE(settings.get_beginner_mode());
	EXPECT_FALSE(dialog->get_beginner_checkbox().pressed);

	click(at_x(dialog->get_timeline_checkbox()), at_y(dialog->get_timeline_checkbox()));
	EXPECT_EQ(settings.get_use_timeline(), 1);
	settings.set_use_timeline(3);
	click(at_x(dialog->get_timeline_checkbox()), at_y(dialog->get_timeline_checkbox()));
	EXPECT_EQ(settings.get_use_timeline(), 2);
	redraw();
	EXPECT_FALSE(dialog->get_timeline_checkbox().pressed);
}


TEST_F(new_world_window, the_climate_button_opens_and_closes_the_climate_window_which_follows_the_rivers)
{
	settings.river_number = 8;
	welt_gui_t* const dialog = open_dialog();
	button_t& button = dialog->get_climate_button();
	EXPECT_TRUE(click(at_x(button), at_y(button)));
	climate_gui_t* const climate = dynamic_cast<climate_gui_t*>(win_find_magic(climate_gui_t::MAGIC));
	ASSERT_NE(climate, nullptr);
	EXPECT_EQ(win_pos_of(climate), koord((sint16)(W - 204 - 10), 40));
	EXPECT_TRUE(button.pressed);

	// The map grows: the rivers keep their spacing, shown in the climate window.
	dialog->get_size_x_input().set_number(1024);
	dialog->action_triggered(&dialog->get_size_x_input(), value_t(1024L));
	EXPECT_EQ(settings.get_river_number(), 16);
	EXPECT_EQ(climate->get_rivers_input().get_number(), 16);

	// A number set in the climate window sets the spacing kept from then on.
	climate->get_rivers_input().set_number(4);
	climate->action_triggered(&climate->get_rivers_input(), value_t(4L));
	redraw();
	dialog->get_size_y_input().set_number(1024);
	dialog->action_triggered(&dialog->get_size_y_input(), value_t(1024L));
	EXPECT_EQ(settings.get_river_number(), 8);

	EXPECT_TRUE(click(at_x(button), at_y(button)));
	EXPECT_EQ(win_find_magic(climate_gui_t::MAGIC), nullptr);
	EXPECT_FALSE(button.pressed);
}


TEST_F(new_world_window, rivers_first_numbered_in_the_climate_window_then_keep_their_spacing)
{
	settings.river_number = 0;
	welt_gui_t* const dialog = open_dialog();
	click(at_x(dialog->get_climate_button()), at_y(dialog->get_climate_button()));
	climate_gui_t* const climate = dynamic_cast<climate_gui_t*>(win_find_magic(climate_gui_t::MAGIC));
	ASSERT_NE(climate, nullptr);
	redraw();  // no spacing yet: nothing to follow, nothing divided by it
	EXPECT_EQ(settings.get_river_number(), 0);
	climate->get_rivers_input().set_number(4);
	climate->action_triggered(&climate->get_rivers_input(), value_t(4L));
	redraw();
	for (gui_numberinput_t* const side : { &dialog->get_size_x_input(), &dialog->get_size_y_input() }) {
		side->set_number(512);
		dialog->action_triggered(side, value_t(512L));
	}
	EXPECT_EQ(settings.get_river_number(), 8);
	EXPECT_EQ(climate->get_rivers_input().get_number(), 8);
}


TEST_F(new_world_window, load_game_opens_the_load_dialog_above_it_and_the_missing_windows_cannot_be_chosen)
{
	bool started = false;
	welt_gui_t* const dialog = new welt_gui_t(world->get(), &settings, &started);
	ASSERT_GE(win_open_at(0, 0, dialog, WIN_PLAIN, welt_gui_t::MAGIC), 0);
	EXPECT_TRUE(click(at_x(dialog->get_load_game_button()), at_y(dialog->get_load_game_button())));
	EXPECT_NE(dynamic_cast<loadsave_frame_t*>(win_find_magic(loadsave_frame_t::MAGIC_LOAD)), nullptr);
	EXPECT_TRUE(win_is_shown(dialog));
	EXPECT_TRUE(started);
	EXPECT_TRUE(dialog->get_settings_button().is_enabled());
	win_close_magic(loadsave_frame_t::MAGIC_LOAD);

	// "Beenden" stores the map number too, closes everything and ends the program.
	dialog->get_map_number_input().set_number(321);
	EXPECT_TRUE(click(at_x(dialog->get_quit_button()), at_y(dialog->get_quit_button())));
	EXPECT_EQ(settings.get_karte_nummer(), 321);
	EXPECT_EQ(win_count(), 0u);
	EXPECT_TRUE(umgebung_t::quit_program);
	umgebung_t::quit_program = false;
}


// "Load scenario" closes everything, the dialog too, and leaves the chooser.
TEST_F(new_world_window, load_scenario_leaves_only_the_scenario_chooser)
{
	welt_gui_t* const dialog = new welt_gui_t(world->get(), &settings, nullptr);
	ASSERT_GE(win_open_at(0, 0, dialog, WIN_PLAIN, welt_gui_t::MAGIC), 0);
	ASSERT_TRUE(dialog->get_load_scenario_button().is_enabled());
	EXPECT_TRUE(click(at_x(dialog->get_load_scenario_button()), at_y(dialog->get_load_scenario_button())));
	EXPECT_EQ(win_count(), 1u);
	EXPECT_NE(dynamic_cast<scenario_frame_t*>(win_find_magic(scenario_frame_t::MAGIC)), nullptr);
}


TEST_F(new_world_window, a_failed_write_of_the_default_settings_is_logged_and_the_game_runs)
{
	// A folder where the file should go.
	ASSERT_EQ(mkdir("default.sve", 0755), 0);
	umgebung_t::default_settings = tiny_world_t::make_settings(16, 12);
	umgebung_t::default_settings.set_anzahl_staedte(0);
	umgebung_t::default_settings.set_factory_count(0);
	umgebung_t::default_settings.set_tourist_attractions(0);
	{
		log_capture_t log;
		bool started = false;
		welt_gui_t* const dialog = new welt_gui_t(world->get(), &umgebung_t::default_settings, &started);
		ASSERT_GE(win_open_at(0, 0, dialog, WIN_PLAIN, welt_gui_t::MAGIC), 0);
		EXPECT_TRUE(click(at_x(dialog->get_start_button()), at_y(dialog->get_start_button())));
		EXPECT_TRUE(started);
		EXPECT_EQ(world->get()->get_size(), koord(16, 12));
		EXPECT_FALSE(world->get()->is_paused());
		EXPECT_TRUE(log.contains("cannot write default.sve")) << log.text();
	}
}


TEST_F(new_world_window, a_loaded_height_map_starts_a_world_of_its_size)
{
	umgebung_t::default_settings = tiny_world_t::make_settings(64, 64);
	umgebung_t::default_settings.set_anzahl_staedte(0);
	umgebung_t::default_settings.set_factory_count(0);
	umgebung_t::default_settings.set_tourist_attractions(0);
	std::string const map = folder->file("valley.ppm");
	write_height_map(map, 24, 10);
	welt_gui_t* const dialog = new welt_gui_t(world->get(), &umgebung_t::default_settings);
	ASSERT_GE(win_open_at(0, 0, dialog, WIN_PLAIN, welt_gui_t::MAGIC), 0);
	umgebung_t::default_settings.set_heightfield(map.c_str());
	redraw();
	ASSERT_TRUE(dialog->is_height_map_loaded());
	EXPECT_TRUE(click(at_x(dialog->get_start_button()), at_y(dialog->get_start_button())));
	EXPECT_EQ(world->get()->get_size(), koord(24, 10));
	EXPECT_EQ(win_count(), 0u);
	// Only the settings: "default.sve" reads back into a record of the same size.
	loadsave_t file;
	ASSERT_TRUE(file.rd_open("default.sve"));
	settings_t back;
	back.rdwr(&file);
	EXPECT_FALSE(file.is_error());
	EXPECT_EQ(back.get_groesse_x(), 24);
	EXPECT_EQ(back.get_groesse_y(), 10);
}


// ---- the climate settings window ----

class climate_window : public new_world_window
{
protected:
	climate_gui_t* open_climate()
	{
		climate_gui_t* const climate = new climate_gui_t(&settings);
		EXPECT_GE(win_open_at(300, 40, climate, WIN_PLAIN, climate_gui_t::MAGIC), 0);
		return climate;
	}
	static void set(climate_gui_t* climate, gui_numberinput_t& input, sint32 value)
	{
		input.set_number(value);
		climate->action_triggered(&input, value_t((long)value));
	}
};


TEST_F(climate_window, the_summer_snowline_follows_the_highest_border_and_holds_the_winter_one_down)
{
	sint16 const borders[8] = { 0, 3, 2, 2, 1, 1, 1, 0 };
	std::copy(borders, borders + 8, settings.get_climate_borders());
	settings.set_winter_snowline(2);
	climate_gui_t* const climate = open_climate();
	EXPECT_EQ(climate->get_fenstergroesse(), koord(204, 263));

	set(climate, climate->get_climate_input(1), 12);
	EXPECT_EQ(settings.get_climate_borders()[7], 12);
	EXPECT_STREQ(climate->get_summer_snowline_text(), "12");

	set(climate, climate->get_winter_snowline_input(), 10);
	EXPECT_EQ(settings.get_winter_snowline(), 10);
	for (int c = 1; c <= 6; c++) {
		set(climate, climate->get_climate_input(c), 4);
	}
	EXPECT_EQ(settings.get_climate_borders()[7], 4);
	EXPECT_EQ(settings.get_winter_snowline(), 4);
	EXPECT_EQ(climate->get_winter_snowline_input().get_number(), 4);
	EXPECT_STREQ(climate->get_summer_snowline_text(), "4");

	// The winter snowline never goes below the water level, nor the water above 0.
	set(climate, climate->get_water_input(), -3);
	climate->get_winter_snowline_input().set_number(-9);
	EXPECT_EQ(climate->get_winter_snowline_input().get_number(), -3);
	climate->get_water_input().set_number(5);
	EXPECT_EQ(climate->get_water_input().get_number(), 0);
	climate->get_water_input().set_number(-20);
	EXPECT_EQ(climate->get_water_input().get_number(), -10);
}


TEST_F(climate_window, roughness_steps_rivers_and_trees_write_the_settings)
{
	settings.map_roughness = 0.6;
	settings.max_river_length = 10;
	settings.min_river_length = 0;
	settings.set_no_trees(false);
	climate_gui_t* const climate = open_climate();
	EXPECT_EQ(climate->get_roughness_input().get_number(), 4);
	struct { sint32 step; double roughness; } const steps[] = { { 0, 0.4 }, { 7, 0.75 } };
	for (auto const& s : steps) {
		set(climate, climate->get_roughness_input(), s.step);
		EXPECT_DOUBLE_EQ(settings.get_map_roughness(), s.roughness);
	}

	// A maximum of 10 leaves the minimum only 0; a minimum of 100 lets the maximum run 116 .. 1024.
	climate->get_river_min_input().set_number(50);
	EXPECT_EQ(climate->get_river_min_input().get_number(), 0);
	set(climate, climate->get_river_max_input(), 200);
	set(climate, climate->get_river_min_input(), 100);
	EXPECT_EQ(settings.get_min_river_length(), 100);
	climate->get_river_max_input().set_number(20);
	EXPECT_EQ(climate->get_river_max_input().get_number(), 116);
	climate->get_river_max_input().set_number(5000);
	EXPECT_EQ(climate->get_river_max_input().get_number(), 1024);

	// Rivers step through powers of two.
	climate->get_rivers_input().set_number(5);
	EXPECT_EQ(climate->get_rivers_input().next_value(), 8);
	EXPECT_EQ(climate->get_rivers_input().previous_value(), 4);

	set(climate, climate->get_mountain_input(), 200);
	EXPECT_DOUBLE_EQ(settings.get_max_mountain_height(), 200.0);
	button_t& trees = climate->get_no_tree_checkbox();
	EXPECT_TRUE(click(300 + trees.get_pos().x + 4, 40 + GUI_TITLEBAR_HEIGHT + trees.get_pos().y + 4));
	EXPECT_TRUE(settings.get_no_trees());
	EXPECT_TRUE(trees.pressed);
}


TEST_F(climate_window, the_water_level_redraws_the_open_new_world_preview_only)
{
	// Without the new world dialog it only writes the settings.
	climate_gui_t* climate = open_climate();
	set(climate, climate->get_water_input(), -10);
	EXPECT_EQ(settings.get_grundwasser(), -10);
	win_close(climate);

	welt_gui_t* const dialog = open_dialog();
	climate = open_climate();
	std::vector<uint8> dry;
	for (sint16 x = 0; x < 64; x++) {
		dry.push_back(dialog->get_preview_pixel(x, 32));
	}
	set(climate, climate->get_water_input(), 0);
	set(climate, climate->get_mountain_input(), 20);
	int changed = 0;
	for (sint16 x = 0; x < 64; x++) {
		changed += dialog->get_preview_pixel(x, 32) != dry[(size_t)x];
	}
	EXPECT_GT(changed, 0);
}


TEST_F(climate_window, in_a_network_game_it_only_shows_the_values)
{
	umgebung_t::network_game = true;
	settings.set_grundwasser(-4);
	climate_gui_t* const climate = open_climate();
	EXPECT_EQ(climate->get_water_input().get_number(), -4);
	gui_numberinput_t& water = climate->get_water_input();
	// The arrow of the input, pressed and released.
	int const x = 300 + water.get_pos().x + 3, y = 40 + GUI_TITLEBAR_HEIGHT + water.get_pos().y + 6;
	click(x, y);
	climate->action_triggered(&water, value_t(-1L));
	button_t& trees = climate->get_no_tree_checkbox();
	click(300 + trees.get_pos().x + 4, 40 + GUI_TITLEBAR_HEIGHT + trees.get_pos().y + 4);
	EXPECT_EQ(settings.get_grundwasser(), -4);
	EXPECT_EQ(water.get_number(), -4);
	EXPECT_FALSE(settings.get_no_trees());
	EXPECT_FALSE(climate->get_no_tree_checkbox().is_enabled());
}


// ---- the enlarge map dialog ----

class enlarge_map_dialog : public gui_test_t
{
protected:
	void TearDown() override
	{
		reset_gui_state();
		world.reset();
		gui_test_t::TearDown();
	}

	enlarge_map_frame_t* open(sint16 w, sint16 h, sint32 cities = 0)
	{
		world.reset();  // one tiny world at a time
		world = std::make_unique<tiny_world_t>(w, h);
		world->add_players();
		win_attach_world(world->get());
		world->get()->get_settings().set_anzahl_staedte(cities);
		enlarge_map_frame_t* const frame = new enlarge_map_frame_t(world->player(0), world->get());
		EXPECT_GE(win_open_at(0, 0, frame, WIN_PLAIN, enlarge_map_frame_t::MAGIC), 0);
		return frame;
	}

	std::unique_ptr<tiny_world_t> world;
};


TEST_F(enlarge_map_dialog, enlarging_64_by_64_to_128_by_64_keeps_the_old_squares)
{
	enlarge_map_frame_t* const frame = open(64, 64);
	world->get()->set_grid_hgt(koord(10, 10), 2);
	std::vector<grund_t*> grounds;
	for (sint16 y = 0; y < 64; y++) {
		for (sint16 x = 0; x < 64; x++) {
			grounds.push_back(world->ground(x, y));
		}
	}
	uint32 const sync = get_random_seed();
	uint32 const noise = noise_seed_now();
	// The width by one step of the up key: 64 -> 128.
	gui_numberinput_t& width = frame->get_width_input();
	click(width.get_pos().x + 30, GUI_TITLEBAR_HEIGHT + width.get_pos().y + 6);
	key(273);
	EXPECT_EQ(frame->get_choice().get_groesse_x(), 128);
	// The preview neither drew from the game's generator nor kept its noise seed.
	EXPECT_EQ(get_random_seed(), sync);
	EXPECT_EQ(noise_seed_now(), noise);
	// The old map's right edge in the preview: 128 squares in 64 cells, the edge at cell 32.
	EXPECT_EQ(frame->get_preview_cell(32, 5), 215);
	EXPECT_EQ(frame->get_preview_cell(10, 5), reliefkarte_t::height_colour(0, -2));

	button_t& enlarge = frame->get_enlarge_button();
	EXPECT_TRUE(click(enlarge.get_pos().x + 10, GUI_TITLEBAR_HEIGHT + enlarge.get_pos().y + 5));
	ASSERT_EQ(world->get()->get_size(), koord(128, 64));
	EXPECT_EQ(win_count(), 0u);
	for (sint16 y = 0; y < 64; y++) {
		for (sint16 x = 0; x < 64; x++) {
			ASSERT_EQ(world->ground(x, y), grounds[(size_t)(x + y * 64)]) << x << "," << y;
		}
		for (sint16 x = 64; x < 128; x++) {
			ASSERT_NE(world->ground(x, y), nullptr) << x << "," << y;
		}
	}
	EXPECT_EQ(world->get()->lookup_hgt(koord(10, 10)), 2);
}


// Making and enlarging land takes its time: a loading screen names the
// work and fills its bar meanwhile.
TEST_F(enlarge_map_dialog, making_and_enlarging_land_show_their_loading_screens)
{
	open(16, 16);
	win_close_all(true);
	auto titles = [](gui_recorder_t const& rec) {
		std::set<std::string> shown;
		for (gui_recorder_t::call_t const& c : rec.named("display_text_proportional_len_clip")) {
			shown.insert(c.text);
		}
		return shown;
	};
	{
		gui_recorder_t rec;
		settings_t bigger = world->get()->get_settings();
		bigger.set_groesse(32, 16);
		world->get()->enlarge_map(&bigger, nullptr);
		EXPECT_EQ(titles(rec).count("enlarge map"), 1u);
	}
	gui_recorder_t rec;
	settings_t s = tiny_world_t::make_settings(16, 16);
	s.set_no_trees(true);
	s.set_factory_count(1);  // none can be built here: the bar moves with each failed try
	world->get()->init(&s, nullptr);
	std::set<std::string> const shown = titles(rec);
	EXPECT_EQ(shown.count("Init map ..."), 1u);
	EXPECT_EQ(shown.count("distributing factories"), 1u);
}


TEST_F(enlarge_map_dialog, preview_cities_and_memory_of_the_chosen_size)
{
	// A world of 32 x 32: one square per cell, the rest of the preview empty.
	enlarge_map_frame_t* frame = open(32, 32, 4);
	EXPECT_EQ(frame->get_choice().get_anzahl_staedte(), 0);
	EXPECT_EQ(frame->get_cities_input().get_number(), 0);
	EXPECT_EQ(frame->get_preview_cell(40, 5), 208);
	EXPECT_EQ(frame->get_preview_cell(5, 40), 208);
	EXPECT_EQ(frame->get_preview_cell(5, 5), reliefkarte_t::height_colour(0, -2));
	EXPECT_STREQ(frame->get_memory_text(), "Size (1 MB):");

	// Width steps: 40 -> 8, 600 -> 128; the height's limit follows the area.
	struct { sint32 width, previous, height_limit; } const cases[] = { { 40, 32, 32766 }, { 600, 472, 27962 } };
	gui_numberinput_t& width = frame->get_width_input();
	for (auto const& c : cases) {
		width.set_number(c.width);
		frame->action_triggered(&width, value_t((long)c.width));
		EXPECT_EQ(width.previous_value(), c.previous) << c.width;
		frame->get_height_input().set_number(40000);
		EXPECT_EQ(frame->get_height_input().get_number(), c.height_limit) << c.width;
		frame->get_height_input().set_number(32);
	}
	// Four cities on 32 x 32 become 4 * 600 * 32 / 1024 = 75 on the wider map: 71 to add.
	EXPECT_EQ(frame->get_choice().get_anzahl_staedte(), 71);
	EXPECT_EQ(frame->get_cities_input().get_number(), 71);
	// The smaller side stays the present one.
	width.set_number(10);
	EXPECT_EQ(width.get_number(), 32);

	// A rotation while the dialog is open swaps the choice at the next drawing.
	win_close(frame);
	frame = open(64, 32);
	frame->get_width_input().set_number(128);
	frame->action_triggered(&frame->get_width_input(), value_t(128L));
	world->get()->get_settings().rotate90();
	redraw();
	EXPECT_EQ(frame->get_choice().get_groesse_x(), 32);
	EXPECT_EQ(frame->get_choice().get_groesse_y(), 128);
	EXPECT_EQ(frame->get_choice().get_rotation(), world->get()->get_settings().get_rotation());
	for (int turn = 0; turn < 3; turn++) {
		world->get()->get_settings().rotate90();
	}
}


// The cities the dialog founds are the ones its input shows, however many
// the old map's density would ask for.
TEST_F(enlarge_map_dialog, the_cities_to_add_are_what_the_input_shows)
{
	enlarge_map_frame_t* const frame = open(16, 16, 16);
	gui_numberinput_t& width = frame->get_width_input();
	width.set_number(1024);
	frame->action_triggered(&width, value_t(1024L));
	// 16 cities on 256 squares would be 1008 on 16384: more than the input holds.
	EXPECT_EQ(frame->get_cities_input().get_number(), 999);
	EXPECT_EQ(frame->get_choice().get_anzahl_staedte(), 999);
}


// A map turn while the dialog is open turns what the inputs show and allow
// with it: a side entered afterwards is never below the turned map.
TEST_F(enlarge_map_dialog, a_map_turn_turns_the_inputs_with_the_map)
{
	enlarge_map_frame_t* frame = open(64, 32);
	gui_numberinput_t& width = frame->get_width_input();
	gui_numberinput_t& height = frame->get_height_input();
	width.set_number(128);
	frame->action_triggered(&width, value_t(128L));
	world->get()->rotate90();
	ASSERT_EQ(world->get()->get_size(), koord(32, 64));
	redraw();
	EXPECT_EQ(width.get_number(), 32);
	EXPECT_EQ(height.get_number(), 128);
	// The turned map's height is the smallest one now.
	height.set_number(40);
	frame->action_triggered(&height, value_t((long)height.get_number()));
	EXPECT_EQ(frame->get_choice().get_groesse_y(), 64);
	width.set_number(10);
	EXPECT_EQ(width.get_number(), 32);

	height.set_number(96);
	frame->action_triggered(&height, value_t(96L));
	button_t& enlarge = frame->get_enlarge_button();
	EXPECT_TRUE(click(enlarge.get_pos().x + 10, GUI_TITLEBAR_HEIGHT + enlarge.get_pos().y + 5));
	EXPECT_EQ(world->get()->get_size(), koord(32, 96));

	// A turn just before the button, with no drawing between them.
	frame = open(64, 32);
	frame->get_width_input().set_number(128);
	frame->action_triggered(&frame->get_width_input(), value_t(128L));
	world->get()->rotate90();
	frame->action_triggered(&frame->get_enlarge_button(), value_t());
	EXPECT_EQ(world->get()->get_size(), koord(32, 128));
}


TEST_F(enlarge_map_dialog, the_tool_opens_it_outside_network_games_only)
{
	world = std::make_unique<tiny_world_t>(16, 16);
	world->add_players();
	win_attach_world(world->get());
	wkz_enlarge_map_t tool;
	umgebung_t::network_game = true;
	tool.init(world->get(), world->player(0));
	EXPECT_EQ(win_find_magic(enlarge_map_frame_t::MAGIC), nullptr);
	umgebung_t::network_game = false;
	tool.init(world->get(), world->player(0));
	EXPECT_NE(dynamic_cast<enlarge_map_frame_t*>(win_find_magic(enlarge_map_frame_t::MAGIC)), nullptr);
	tool.exit(world->get(), world->player(0));
	EXPECT_EQ(win_find_magic(enlarge_map_frame_t::MAGIC), nullptr);

	wkz_climates_t climates;
	climates.init(world->get(), world->player(0));
	EXPECT_NE(dynamic_cast<climate_gui_t*>(win_find_magic(climate_gui_t::MAGIC)), nullptr);
}

} // namespace


// A world larger than the area the first ranges allow: the inputs show its
// sides, grow within the largest area and never go below the present map.
TEST_F(enlarge_map_dialog, a_world_past_the_first_area_limit_shows_its_own_size)
{
	enlarge_map_frame_t* const frame = open(2049, 2049);
	gui_numberinput_t& width = frame->get_width_input();
	gui_numberinput_t& height = frame->get_height_input();
	EXPECT_EQ(width.get_number(), 2049);
	EXPECT_EQ(height.get_number(), 2049);
	width.set_number(2049 + 128);
	frame->action_triggered(&width, value_t((long)width.get_number()));
	EXPECT_EQ(frame->get_choice().get_groesse_x(), 2049 + 128);
	height.set_number(1000);
	frame->action_triggered(&height, value_t((long)height.get_number()));
	EXPECT_EQ(frame->get_choice().get_groesse_y(), 2049) << "never below the present height";
}
