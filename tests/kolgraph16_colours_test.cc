#include "graphics_fixture.h"

namespace {

using colour_maps = graphics_test;

uint16 rgb565(int r, int g, int b)
{
	return (uint16)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

TEST_F(colour_maps, night_zero_equals_day)
{
	EXPECT_EQ(display_get_night_shift(), 0);
	EXPECT_EQ(memcmp(palette_map_day_night, palette_map_all_day, sizeof(palette_map_all_day)), 0);
	EXPECT_EQ(memcmp(colour_map_day_night, colour_map_all_day, sizeof(colour_map_all_day)), 0);
	EXPECT_EQ(palette_map_all_day[215], rgb565(255, 255, 255));
	EXPECT_EQ(palette_map_all_day[0], rgb565(0x24, 0x4B, 0x67));
	EXPECT_EQ(colour_map_all_day[0x7C00], rgb565(248, 0, 0));
	// Player 0's shades: palette entries 0-7 and 24-31.
	EXPECT_EQ(colour_map_day_night[0x8000], palette_map_all_day[0]);
	EXPECT_EQ(colour_map_day_night[0x8008 + 7], palette_map_all_day[31]);
}

TEST_F(colour_maps, night_darkens_the_world_but_not_the_lights_of_the_palette)
{
	display_day_night_shift(2);
	// 0.75^2 on red and green, 0.83^2 on blue.
	EXPECT_EQ(colour_map_day_night[0x7FFF], rgb565((int)(248 * 0.5625), (int)(248 * 0.5625), (int)(248 * 0.83 * 0.83)));
	EXPECT_EQ(palette_map_all_day[215], rgb565(255, 255, 255));  // windows stay as by day
	for (int i = 0; i < LIGHT_COLOURS; i++) {
		uint8 const* day = display_day_lights + 3 * i;
		EXPECT_EQ(palette_map_day_night[224 + i], rgb565(day[0], day[1], day[2])) << i;
	}
	for (int i = 239; i < 256; i++) {
		EXPECT_EQ(palette_map_day_night[i], 0) << i;
	}
	// Light 0 halfway between day (87, 101, 111) and night (211, 195, 128).
	EXPECT_EQ(colour_map_day_night[0x8010], rgb565((87 * 2 + 211 * 2) >> 2, (101 * 2 + 195 * 2) >> 2, (111 * 2 + 128 * 2) >> 2));
	display_day_night_shift(7);
	for (int i = 0; i < LIGHT_COLOURS; i++) {
		uint8 const* night = display_night_lights + 3 * i;
		EXPECT_EQ(colour_map_day_night[0x8010 + i], rgb565(night[0], night[1], night[2])) << i;
	}
}

// A negative level (a settings file's, or the darkness tool's count wrapped
// round) brightens: every channel saturates, however far below 0 it goes.
TEST_F(colour_maps, a_level_below_daylight_saturates_instead_of_turning_black)
{
	for (int const level : { -1, -10, -100, -128 }) {
		display_day_night_shift(level);
		EXPECT_EQ(colour_map_day_night[0x7FFF], rgb565(255, 255, 255)) << level;
		EXPECT_EQ(palette_map_day_night[215], rgb565(255, 255, 255)) << level;
		EXPECT_EQ(colour_map_day_night[0], 0) << level;
	}
}

TEST_F(colour_maps, same_night_level_marks_nothing)
{
	display_day_night_shift(1);
	dr_flush();
	dr_flush();
	display_day_night_shift(1);
	dr_flush();
	EXPECT_EQ(backend().get_flush_rect_count(), 0);
	display_day_night_shift(0);
	dr_flush();
	// From row 32 down: tile rows 2 of a 48-row screen.
	ASSERT_EQ(backend().get_flush_rect_count(), 1);
	EXPECT_EQ(backend().get_flush_rect(0).y, 32);
}

TEST_F(colour_maps, player_colours_load_only_when_needed)
{
	activate_player_color(3, true);
	EXPECT_EQ(active_colour_map, colour_map_day_night);
	EXPECT_EQ(colour_map_day_night[0x8000], palette_map_day_night[24]);
	EXPECT_EQ(colour_map_day_night[0x8008], palette_map_day_night[48]);
	activate_player_color(3, false);
	EXPECT_EQ(active_colour_map, colour_map_all_day);
	EXPECT_EQ(colour_map_all_day[0x8000], palette_map_all_day[24]);

	// Player 5 is loaded in neither map: only the offsets change.
	uint16 const before = colour_map_day_night[0x8000];
	display_set_player_color_scheme(5, 80, 88);
	EXPECT_EQ(player_colour_offsets[5][0], 80);
	EXPECT_EQ(colour_map_day_night[0x8000], before);
	activate_player_color(5, true);
	EXPECT_EQ(colour_map_day_night[0x8000], palette_map_day_night[80]);
	EXPECT_EQ(colour_map_day_night[0x800F], palette_map_day_night[95]);

	// Changing the loaded player rebuilds the tables.
	display_set_player_color_scheme(5, 96, 104);
	EXPECT_EQ(colour_map_all_day[0x8000], palette_map_all_day[0]);  // player 0 again
}

} // namespace
