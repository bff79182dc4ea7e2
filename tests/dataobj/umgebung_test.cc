/*
 * Pins the default settings held in the static members of umgebung_t, so a changed default shows
 * up as a failed test. The members are shared by the whole process and no test here resets them.
 * The first test reads its fields without calling init(), while the other two call it themselves
 * and so do not depend on which test ran before.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dataobj/umgebung.h"

// Passes before or after the other tests only because init() leaves these fields alone. A field
// that init() starts to set belongs in the next test, and a test in the same process that changes
// one of these has to put it back.
TEST(umgebung, initial_values)
{
	// Fields that init() does not touch keep their initial values.
	EXPECT_EQ(umgebung_t::scroll_multiplier, 1);
	EXPECT_STREQ(umgebung_t::language_iso, "en");
	EXPECT_STREQ(umgebung_t::pak_file_path, "");
	EXPECT_STREQ(umgebung_t::program_dir.get_str(), "");
	// Null, not an empty string: the two are different states, and EXPECT_STREQ with "" would fail
	// here.
	EXPECT_EQ(umgebung_t::home_dir, nullptr);
	EXPECT_FALSE(umgebung_t::quit_program);
	EXPECT_FALSE(umgebung_t::network_game);
	EXPECT_FALSE(umgebung_t::reload_for_sync);
	EXPECT_FALSE(umgebung_t::straight_way_without_control);
	EXPECT_EQ(umgebung_t::tile_height, 16);
	EXPECT_EQ(umgebung_t::simple_drawing_tile_size, 24);
	EXPECT_TRUE(umgebung_t::simple_drawing_fast_forward);
	EXPECT_EQ(umgebung_t::window_snap_distance, 8);
	EXPECT_TRUE(umgebung_t::hide_rail_return_ticket);
	EXPECT_EQ(umgebung_t::chat_transparency, 75);
	EXPECT_EQ(umgebung_t::tool_icon_size, koord(32, 32));
	EXPECT_EQ(umgebung_t::server_frames_ahead, 4);
	EXPECT_EQ(umgebung_t::additional_client_frames_behind, 0);
	EXPECT_EQ(umgebung_t::server_frames_per_step, 4);
	EXPECT_EQ(umgebung_t::server_frames_between_checks, 256);
	EXPECT_FALSE(umgebung_t::pause_server_no_clients);
	EXPECT_EQ(umgebung_t::server_announce, 0);
	EXPECT_EQ(umgebung_t::server_announce_interval, 900);
	// EXPECT_STREQ tells a null pointer from "", so each of these must give a real, empty text.
	for (char const* text : { umgebung_t::server_dns.c_str(), umgebung_t::server_name.c_str(),
	                          umgebung_t::server_comments.c_str(), umgebung_t::server_email.c_str(),
	                          umgebung_t::server_pakurl.c_str(), umgebung_t::server_infurl.c_str(),
	                          umgebung_t::server_admin_pw.c_str(), umgebung_t::nickname.c_str() }) {
		EXPECT_STREQ(text, "");
	}
	// Unlike the texts above, an unset river entry gives null from c_str(), so code that reads one
	// must check for null first.
	for (auto const& river : umgebung_t::river_type) {
		EXPECT_EQ(river.c_str(), nullptr);
	}
	// Checks only that the text is not empty, so its wording can change without touching this
	// test.
	EXPECT_NE(umgebung_t::support_forum_address[0], 0);
}

TEST(umgebung, init_sets_the_run_time_values)
{
	umgebung_t::init();
	EXPECT_STREQ(umgebung_t::savegame_version, "0.112.4");
	EXPECT_EQ(umgebung_t::debug_level, 0);
	EXPECT_EQ(umgebung_t::autosave, 0);

	EXPECT_FALSE(umgebung_t::day_night_cycle);
	EXPECT_EQ(umgebung_t::daynight_level, 0);
	EXPECT_EQ(umgebung_t::water_animation_ms, 250u);
	EXPECT_EQ(umgebung_t::show_month, 3);
	EXPECT_TRUE(umgebung_t::transparent_station_coverage);
	EXPECT_EQ(umgebung_t::show_station_coverage, 0);
	EXPECT_EQ(umgebung_t::show_names, 3);
	EXPECT_TRUE(umgebung_t::hide_transparent);
	EXPECT_EQ(umgebung_t::hide_buildings, 0);
	EXPECT_FALSE(umgebung_t::hide_trees);
	EXPECT_FALSE(umgebung_t::hide_under_cursor);
	EXPECT_EQ(umgebung_t::cursor_hide_range, 5);
	EXPECT_TRUE(umgebung_t::visualize_schedule);
	EXPECT_EQ(umgebung_t::show_vehicle_states, 1);
	EXPECT_EQ(umgebung_t::minimap_mode, 0u);
	EXPECT_EQ(umgebung_t::freight_sort_mode, 1);
	EXPECT_EQ(umgebung_t::random_grounds_probability, 10u);
	EXPECT_EQ(umgebung_t::random_wildlife_probability, 1000u);
	EXPECT_EQ(umgebung_t::fps, 25u);
	EXPECT_EQ(umgebung_t::fast_forward, 50);

	EXPECT_FALSE(umgebung_t::pedes_and_car_info);
	EXPECT_TRUE(umgebung_t::tree_info);
	EXPECT_FALSE(umgebung_t::ground_info);
	EXPECT_FALSE(umgebung_t::townhall_info);
	EXPECT_TRUE(umgebung_t::only_single_info);
	EXPECT_TRUE(umgebung_t::show_tooltips);
	EXPECT_EQ(umgebung_t::tooltip_background_color, 4);
	EXPECT_EQ(umgebung_t::tooltip_text_color, 240);
	EXPECT_EQ(umgebung_t::tooltip_delay, 500u);
	EXPECT_EQ(umgebung_t::tooltip_duration, 5000u);
	EXPECT_FALSE(umgebung_t::window_buttons_right);
	EXPECT_FALSE(umgebung_t::window_frame_active);
	EXPECT_FALSE(umgebung_t::left_to_right_graphs);
	EXPECT_EQ(umgebung_t::front_window_bar_color, 1);
	EXPECT_EQ(umgebung_t::front_window_text_color, 215);
	EXPECT_EQ(umgebung_t::bottom_window_bar_color, 4);
	EXPECT_EQ(umgebung_t::bottom_window_text_color, 209);
	EXPECT_EQ(umgebung_t::toolbar_max_width, 0);
	EXPECT_EQ(umgebung_t::toolbar_max_height, 0);
	EXPECT_EQ(umgebung_t::cursor_overlay_color, 155);
	sint32 const flags[4] = { 383, 264, 128, 0 };
	// Compares all four entries at once, 4 * 4 = 16 bytes, so a failure does not tell which entry
	// differs.
	EXPECT_EQ(memcmp(umgebung_t::message_flags, flags, sizeof(flags)), 0);

	EXPECT_EQ(umgebung_t::sound_volume, 127);
	EXPECT_EQ(umgebung_t::music_volume, 127);
	EXPECT_FALSE(umgebung_t::sound_off);
	EXPECT_FALSE(umgebung_t::music_off);
	EXPECT_TRUE(umgebung_t::music_shuffle);
	EXPECT_EQ(umgebung_t::river_type_count, 0);
	EXPECT_EQ(umgebung_t::intercity_road_max_length, 200);
}

TEST(umgebung, init_twice_lists_each_address_once)
{
	// Two calls must still leave two entries; an init() that only appended would leave at least
	// four.
	umgebung_t::init();
	umgebung_t::init();
	// ASSERT ends the test on a wrong count, before the indexing below could read past a shorter
	// list. The order counts too: the IPv6 wildcard comes before the IPv4 one.
	ASSERT_EQ(umgebung_t::listen.get_count(), 2u);
	EXPECT_STREQ(umgebung_t::listen[0], "::");
	EXPECT_STREQ(umgebung_t::listen[1], "0.0.0.0");
}
