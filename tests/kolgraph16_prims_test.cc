#include "graphics_fixture.h"

namespace {

using primitives = graphics_test;

std::vector<headless_backend_t::rect_t> flush_rects(headless_backend_t& b)
{
	dr_flush();
	std::vector<headless_backend_t::rect_t> out;
	for (int i = 0; i < b.get_flush_rect_count(); i++) {
		out.push_back(b.get_flush_rect(i));
	}
	return out;
}

TEST_F(primitives, dirty_tiles_flush_in_two_frames)
{
	flush_rects(backend());  // the opening marked everything: two frames
	EXPECT_GT(flush_rects(backend()).size(), 0u);
	EXPECT_EQ(flush_rects(backend()).size(), 0u);
	// Touches tiles (0,0), (1,0) and (3,0): two runs on the first tile line.
	display_fillbox_wh(15, 3, 2, 2, 215, true);
	mark_rect_dirty_clip(50, 0, 50, 0);
	for (int frame = 0; frame < 2; frame++) {
		auto const rects = flush_rects(backend());
		ASSERT_EQ(rects.size(), 2u) << frame;
		EXPECT_EQ(rects[0].x, 0);
		EXPECT_EQ(rects[0].w, 32);
		EXPECT_EQ(rects[0].h, 16);
		EXPECT_EQ(rects[1].x, 48);
		EXPECT_EQ(rects[1].w, 16);
	}
	EXPECT_EQ(flush_rects(backend()).size(), 0u);
	// Off-screen marks are trimmed away; negative corners clamp.
	mark_rect_dirty_clip(-100, -100, -1, 5);
	mark_rect_dirty_clip(-100, 47, 0, 200);
	auto const rects = flush_rects(backend());
	ASSERT_EQ(rects.size(), 1u);
	EXPECT_EQ(rects[0].y, 32);
}

TEST_F(primitives, fill_is_clipped_and_marks_its_tiles)
{
	display_set_clip_wh(4, 4, 8, 8);
	display_fillbox_wh_clip(0, 0, 100, 6, 215, false);
	EXPECT_EQ(pixel(3, 4), 0);
	EXPECT_EQ(pixel(4, 4), 0xFFFF);
	EXPECT_EQ(pixel(11, 5), 0xFFFF);
	EXPECT_EQ(pixel(12, 5), 0);
	EXPECT_EQ(pixel(4, 6), 0);
	// A rectangle entirely to the right clips everything.
	display_set_clip_wh(100, 0, 10, 10);
	clip_dimension const clip = display_get_clip_wh();
	EXPECT_LT(clip.w, 0);
	display_fillbox_wh_clip(0, 0, 200, 20, 0, true);
	EXPECT_EQ(pixel(4, 4), 0xFFFF);
	// So does one beyond the 16-bit end, which must not wrap round to the left.
	// So does one ending 32768 or more before the screen.
	struct far_t { int x, y, w, h; };
	for (far_t const& far : { far_t{ 40000, 0, 10, 10 }, { 0, 40000, 10, 10 }, { 70000, 70000, 10, 10 },
	                          { 0, -1000000, 10, 32767 }, { -1000000, 0, 32767, 10 } }) {
		display_set_clip_wh(far.x, far.y, far.w, far.h);
		display_fillbox_wh_clip(-8, -8, 200, 200, 0, true);
		ASSERT_EQ(pixel(4, 4), 0xFFFF) << far.x << "," << far.y << " " << far.w << "x" << far.h;
	}
	display_set_clip_wh(-5, -5, 20, 1000);
	EXPECT_EQ(display_get_clip_wh().x, 0);
	EXPECT_EQ(display_get_clip_wh().w, 15);
	EXPECT_EQ(display_get_clip_wh().yy, H);
}

TEST_F(primitives, blend_percentages)
{
	uint16 const grey = screen(0x4210);  // 16, 16, 16
	uint16 const white = palette_map_all_day[215];
	display_set_clip_wh(0, 0, W, H);
	clear(grey);
	display_blend_wh(0, 0, 4, 1, 215, 0);
	EXPECT_EQ(pixel(0, 0), grey);
	display_blend_wh(0, 0, 4, 1, 215, 100);
	EXPECT_EQ(pixel(0, 0), white);
	EXPECT_EQ(pixel(4, 0), grey);

	// 37 % is level 23 of 64, mixed channel by channel in 5-6-5.
	clear(grey);
	display_blend_wh(0, 0, 2, 2, 215, 37);
	int const r = 16 + (((31 - 16) * 23) >> 6), g = 32 + (((63 - 32) * 23) >> 6), b = 16 + (((31 - 16) * 23) >> 6);
	std::vector<uint16> const expected(4, (uint16)((r << 11) | (g << 5) | b));
	EXPECT_EQ(area(0, 0, 2, 2), expected);
	EXPECT_EQ(pixel(2, 0), grey);

	// 50 % is the fast colour blend.
	clear(0);
	display_blend_wh(0, 0, 1, 1, 215, 50);
	EXPECT_EQ(pixel(0, 0), (uint16)((white >> 1) & 0x7BEF));
}

TEST_F(primitives, clip_line_rows)
{
	// A falling line cuts away everything left of and on it.
	add_clip_line(0, 0, 10, 10, 1);
	init_clip_ranges(0);
	for (int y = 0; y < 5; y++) {
		int lo, hi;
		get_xrange_and_step_y(lo, hi);
		EXPECT_EQ(lo, y + 1) << y;
		EXPECT_EQ(hi, W) << y;
	}
	// A rising line cuts away what lies right of it.
	clear_clip_lines();
	add_clip_line(0, 10, 10, 0, 2);
	init_clip_ranges(0);
	for (int y = 0; y < 5; y++) {
		int lo, hi;
		get_xrange_and_step_y(lo, hi);
		EXPECT_EQ(lo, 0);
		EXPECT_EQ(hi, 10 - y) << y;
	}
	// Inactive lines do nothing; a horizontal line excludes the rows below it.
	activate_clip_lines(1);
	init_clip_ranges(0);
	int lo, hi;
	get_xrange_and_step_y(lo, hi);
	EXPECT_EQ(hi, W);
	clear_clip_lines();
	add_clip_line(0, 5, 10, 5, 1);
	init_clip_ranges(4);
	for (int y = 4; y < 8; y++) {
		get_xrange_and_step_y(lo, hi);
		EXPECT_EQ(lo < hi, y <= 5) << y;
	}
	// The seventh line is ignored.
	clear_clip_lines();
	for (int i = 0; i < 7; i++) {
		add_clip_line(0, 0, 1, 1, 1);
	}
	EXPECT_EQ(display_clip_line_count(), MAX_POLY_CLIPS);
	clear_clip_lines();
}

TEST_F(primitives, lines_dashes_and_circles)
{
	uint16 const white = palette_map_all_day[215];
	display_line(3, 3, 3, 3, 215);
	EXPECT_EQ(pixel(3, 3), white);
	clear(0);
	display_dashed_line(0, 0, 15, 0, 3, 2, 215);
	std::string drawn;
	for (int x = 0; x < 16; x++) {
		drawn += pixel(x, 0) == white ? '#' : '.';
	}
	EXPECT_EQ(drawn, "##..###..###..##");
	clear(0);
	display_dashed_line(0, 1, 9, 1, 3, 0, 215);  // gap 0: solid
	for (int x = 0; x < 10; x++) {
		EXPECT_EQ(pixel(x, 1), white);
	}
	clear(0);
	display_circle(10, 10, 0, 215);
	EXPECT_EQ(pixel(10, 10), white);
	EXPECT_EQ(pixel(11, 10), 0);
	clear(0);
	display_circle(10, 10, 3, 215);
	std::vector<std::string> rows;
	for (int y = 7; y <= 13; y++) {
		std::string row;
		for (int x = 7; x <= 13; x++) {
			row += pixel(x, y) == white ? '#' : '.';
		}
		rows.push_back(row);
	}
	std::vector<std::string> const circle = { "..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.." };
	EXPECT_EQ(rows, circle);
	// Clipped at the screen edge without harm.
	display_filled_circle(0, 0, 20, 215);
	display_circle(W - 1, H - 1, 30, 215);
	EXPECT_EQ(pixel(0, 0), white);
}

TEST_F(primitives, long_lines_from_far_off_screen)
{
	// Ends 40000 pixels away: the 16.16 positions need more than 32 bits.
	uint16 const white = palette_map_all_day[215];
	display_line(-40000, 10, 40000, 10, 215);
	display_dashed_line(40000, 20, -40000, 20, 5, 0, 215);
	for (int x = 0; x < W; x++) {
		ASSERT_EQ(pixel(x, 10), white) << x;
		ASSERT_EQ(pixel(x, 20), white) << x;
	}
}

TEST_F(primitives, arrays_bevels_and_band_scroll)
{
	uint8 const colours[6] = { 215, 0, 215, 0, 215, 0 };
	display_set_clip_wh(1, 0, W, H);
	display_array_wh(0, 0, 3, 2, colours);  // the first column is cut away
	EXPECT_EQ(pixel(0, 0), 0);
	EXPECT_EQ(pixel(1, 0), palette_map_all_day[0]);
	EXPECT_EQ(pixel(2, 0), palette_map_all_day[215]);
	EXPECT_EQ(pixel(1, 1), palette_map_all_day[215]);
	display_set_clip_wh(0, 0, W, H);
	clear(0);
	display_bevel_box(2, 2, 4, 3, 215, 208);
	uint16 const t = palette_map_all_day[215], b = palette_map_all_day[208];
	std::vector<uint16> const bevel = { t, t, t, t, t, 0, 0, b, b, b, b, b };
	EXPECT_EQ(area(2, 2, 4, 3), bevel);
	clear(0);
	set_pixel(5, 1, 7);
	set_pixel(0, 2, 9);
	set_pixel(0, 3, 5);
	display_scroll_band(1, 2, 2);
	EXPECT_EQ(pixel(3, 1), 7);
	EXPECT_EQ(pixel(W - 2, 1), 9);  // the next row's start
	EXPECT_EQ(pixel(0, 3), 5);       // below the band
}

} // namespace
