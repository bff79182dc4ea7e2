/*
 * Draws small hand-made pictures through the display calls and compares the pixels that arrive on
 * the screen with worked-out ones. A fixture test builds a test_image_t, gets its number from
 * reg(), fills the ground with clear(), draws by that number and reads back with area() or
 * pixel(). Expected colours come from screen() or from the palette and colour tables. The last
 * test stands outside the fixture, because it has to choose the surface format before the display
 * opens.
 */
#include "graphics_fixture.h"
#include "kolgraph16_state.h"

namespace {

using image_drawing = graphics_test;

constexpr uint16 BG = 0x1234;  // background left alone where nothing is drawn

TEST_F(image_drawing, plain_picture_at_its_offset)
{
	uint16 const red = 0x7C00, blue = 0x001F;
	// The trailing 1, 1 is the picture's own offset: drawn at (10, 5), its first pixel lands on
	// (11, 6).
	test_image_t pic({ { red, CLEAR, blue }, { CLEAR, blue, CLEAR } }, 1, 1);
	image_id const n = pic.reg();
	clear(BG);
	// A marked tile is flushed in two successive frames, so two flushes use up the older marks and
	// the next one shows what display_img() marked.
	dr_flush();
	dr_flush();
	display_img(n, 10, 5, false, true);
	uint16 const R = screen(red), B = screen(blue);
	std::vector<uint16> const expected = {
		BG, BG, BG, BG, BG,
		BG, R,  BG, B,  BG,
		BG, BG, B,  BG, BG,
		BG, BG, BG, BG, BG,
	};
	EXPECT_EQ(area(10, 5, 5, 4), expected);
	dr_flush();
	ASSERT_EQ(backend().get_flush_rect_count(), 1);
	// The picture covers columns 11 to 13, all within the first 16-pixel tile, and whole tiles are
	// flushed.
	EXPECT_EQ(backend().get_flush_rect(0).x, 0);
	EXPECT_EQ(backend().get_flush_rect(0).w, 16);

	// Nothing for no image or a number beyond the table, and nothing marked.
	dr_flush();
	// The flush just before takes the second frame of the earlier marks, and clear() marks
	// nothing, so the count of 0 below speaks for the four calls alone.
	clear(BG);
	display_img(IMG_LEER, 10, 5, false, true);
	display_img(n + 1, 10, 5, false, true);
	display_color_img(IMG_LEER, 10, 5, 2, true, true);
	display_img_blend(IMG_LEER, 10, 5, 0, TRANSPARENT50_FLAG, true, true);
	dr_flush();
	EXPECT_EQ(backend().get_flush_rect_count(), 0);
	EXPECT_EQ(area(10, 5, 5, 4), std::vector<uint16>(20, BG));
}

TEST_F(image_drawing, clipped_at_every_side)
{
	// A 4 x 4 picture whose pixels number themselves.
	std::vector<std::vector<uint16>> rows(4, std::vector<uint16>(4));
	for (int y = 0; y < 4; y++) {
		for (int x = 0; x < 4; x++) {
			rows[y][x] = (uint16)(1 + x + 4 * y);
		}
	}
	test_image_t pic(rows);
	image_id const n = pic.reg();
	// The 3 x 3 window is smaller than the picture, so even the unshifted picture loses its last
	// column and row.
	display_set_clip_wh(10, 10, 3, 3);
	for (int dy = -2; dy <= 2; dy += 2) {
		for (int dx = -2; dx <= 2; dx += 2) {
			clear(BG);
			display_img(n, 10 + dx, 10 + dy, false, true);
			for (int y = 8; y < 16; y++) {
				for (int x = 8; x < 16; x++) {
					bool const inside = x >= 10 && x < 13 && y >= 10 && y < 13;
					bool const covered = x >= 10 + dx && x < 14 + dx && y >= 10 + dy && y < 14 + dy;
					// Recovers the source pixel from the screen place: with dx = -2 and dy = 0,
					// the window's corner (10, 10) shows 1 + 2 + 0 = 3, the third pixel of the
					// first row.
					uint16 const want = inside && covered ? screen((uint16)(1 + (x - 10 - dx) + 4 * (y - 10 - dy))) : BG;
					ASSERT_EQ(pixel(x, y), want) << dx << "," << dy << " at " << x << "," << y;
				}
			}
		}
	}
	// Wholly above or below: nothing.
	clear(BG);
	display_img(n, 10, 2, false, true);
	display_img(n, 10, 13, false, true);
	EXPECT_EQ(area(8, 0, 8, 20), std::vector<uint16>(160, BG));

	// A rectangle set just right of the screen (a window left there by a
	// smaller screen) has a negative width: a picture across it draws nothing.
	test_image_t wide(std::vector<std::vector<uint16>>(2, std::vector<uint16>(40, 0x7FFF)));
	image_id const w = wide.reg();
	display_set_clip_wh(W + 4, 0, 20, 10);
	ASSERT_LT(display_get_clip_wh().w, 0);
	clear(BG);
	// From W - 20 the 40 pixels run to W + 19, across both the screen's edge and the window's
	// start at W + 4, so the picture's own position does not rule it out.
	display_img(w, W - 20, 0, false, true);
	display_color_img(w, W - 20, 0, 2, false, true);
	display_img_blend(w, W - 20, 0, 0, TRANSPARENT50_FLAG, true, true);
	display_img_blend(w, W - 20, 0, 0, TRANSPARENT50_FLAG | OUTLINE_FLAG | 9, true, true);
	EXPECT_EQ(area(0, 0, W, 2), std::vector<uint16>(2 * W, BG));
}

TEST_F(image_drawing, clip_lines_cut_pictures)
{
	test_image_t pic(std::vector<std::vector<uint16>>(4, std::vector<uint16>(4, 0x7FFF)));
	image_id const n = pic.reg();
	clear(BG);
	add_clip_line(0, 0, 4, 4, 1);  // keeps what lies right of the diagonal
	display_img(n, 0, 0, false, true);
	clear_clip_lines();
	uint16 const X = screen(0x7FFF);
	// Row y starts at column y + 1, because the pixel on the line is cut too; the fourth row would
	// start at 4 and is empty.
	std::vector<uint16> const expected = {
		BG, X,  X,  X,
		BG, BG, X,  X,
		BG, BG, BG, X,
		BG, BG, BG, BG,
	};
	EXPECT_EQ(area(0, 0, 4, 4), expected);
}

TEST_F(image_drawing, player_colours_cached_and_on_the_fly)
{
	// One pixel from the start of each of the two player shade ranges, and one ordinary colour
	// that must not change with the player.
	test_image_t pic({ { 0x8000, 0x8008, 0x7C00 } });
	image_id const n = pic.reg();
	auto drawn = [&]() { return area(0, 0, 3, 1); };

	display_color_img(n, 0, 0, 3, true, true);
	// Player 3's first range starts at palette entry 3 * 8 = 24 and the second 24 entries further
	// on, at 48; player 5 below gets 40 and 64 in the same way.
	EXPECT_EQ(drawn(), (std::vector<uint16>{ palette_map_day_night[24], palette_map_day_night[48], screen(0x7C00) }));
	EXPECT_EQ(images[n].player_flags, 3);
	ASSERT_NE(images[n].player_data, nullptr);

	// Player 5 is drawn on the fly; the copy stays player 3's.
	clear(BG);
	display_color_img(n, 0, 0, 5, true, true);
	EXPECT_EQ(drawn(), (std::vector<uint16>{ palette_map_day_night[40], palette_map_day_night[64], screen(0x7C00) }));
	EXPECT_EQ(images[n].player_flags, 3);

	// Player 0 uses the plain copy.
	display_color_img(n, 0, 0, 0, true, true);
	EXPECT_EQ(drawn(), (std::vector<uint16>{ palette_map_day_night[0], palette_map_day_night[24], screen(0x7C00) }));

	// A night level marks the copies stale.
	display_day_night_shift(2);
	EXPECT_EQ(images[n].player_flags, NEED_PLAYER_RECODE);
	display_color_img(n, 0, 0, 3, false, true);  // as by day: the all-day map
	EXPECT_EQ(drawn(), (std::vector<uint16>{ palette_map_all_day[24], palette_map_all_day[48], screen(0x7C00) }));
	EXPECT_EQ(images[n].player_flags, NEED_PLAYER_RECODE);  // translated, not cached
	display_color_img(n, 0, 0, 3, true, true);
	EXPECT_EQ(drawn(), (std::vector<uint16>{ palette_map_day_night[24], palette_map_day_night[48], colour_map_day_night[0x7C00] }));
	// Proves that the night level changes this colour at all; otherwise the comparison above would
	// also hold with the daytime table.
	EXPECT_NE(colour_map_day_night[0x7C00], screen(0x7C00));
	display_day_night_shift(0);
}

TEST_F(image_drawing, player_number_with_bit_7_draws_player_0)
{
	test_image_t pic({ { 0x8000, 0x8008 } });
	image_id const n = pic.reg();
	auto drawn = [&]() { return area(0, 0, 2, 1); };
	std::vector<uint16> const player0 = { palette_map_day_night[0], palette_map_day_night[24] };
	std::vector<uint16> const player3 = { palette_map_day_night[24], palette_map_day_night[48] };

	// 0x83 is 3 with bit 7 set, so code that dropped the bit would draw player 3 here.
	display_color_img(n, 0, 0, 0x83, true, true);
	EXPECT_EQ(drawn(), player0);
	// The next player 3 must not be served from a copy made for 0x83.
	clear(BG);
	display_color_img(n, 0, 0, 3, true, true);
	EXPECT_EQ(drawn(), player3);
	clear(BG);
	display_color_img(n, 0, 0, 0x83, true, true);
	EXPECT_EQ(drawn(), player0);
}

TEST_F(image_drawing, zoomed_and_base_size)
{
	uint16 const p = 0x7C00;
	test_image_t pic({ { p, p }, { p, p } }, 0, 0);
	image_id const n = pic.reg();
	set_zoom_factor(0);  // 2:1
	clear(BG);
	display_img(n, 0, 0, false, true);
	EXPECT_EQ(area(0, 0, 5, 5), (std::vector<uint16>{
		screen(p), screen(p), screen(p), screen(p), BG,
		screen(p), screen(p), screen(p), screen(p), BG,
		screen(p), screen(p), screen(p), screen(p), BG,
		screen(p), screen(p), screen(p), screen(p), BG,
		BG, BG, BG, BG, BG }));
	clear(BG);
	// The zoom is still 2:1, yet the base-size call must give 2 x 2 pixels and not 4 x 4.
	display_base_img(n, 0, 0, 0, true, true);
	EXPECT_EQ(area(0, 0, 3, 3), (std::vector<uint16>{
		screen(p), screen(p), BG,
		screen(p), screen(p), BG,
		BG, BG, BG }));
}

TEST_F(image_drawing, silhouette_and_image_blends)
{
	uint16 const grey = screen(0x4210);
	test_image_t pic({ { 0x7FFF, CLEAR, 0x7FFF } });
	image_id const n = pic.reg();
	clear(grey);
	// With OUTLINE_FLAG the picture serves only as a shape: the colour is palette entry 128, taken
	// from the flag word, and clear pixels leave the ground alone.
	display_img_blend(n, 0, 0, 0, TRANSPARENT50_FLAG | OUTLINE_FLAG | 128, true, true);
	uint16 const c = palette_map_day_night[128];
	// Halves both colours in one step each; the mask 0x7BEF removes the bit that each channel
	// shifts into the top of its neighbour.
	uint16 const half = (uint16)(((c >> 1) & 0x7BEF) + ((grey >> 1) & 0x7BEF));
	EXPECT_EQ(area(0, 0, 4, 1), (std::vector<uint16>{ half, grey, half, grey }));

	clear(grey);
	display_img_blend(n, 0, 0, 0, TRANSPARENT25_FLAG, true, true);
	uint16 const white = screen(0x7FFF);
	// The percentage is the picture's share: one quarter picture, three quarters ground. The mask
	// 0x39E7 clears two stray bits per channel, so red and blue reach at most 7 + 3 * 7 = 28 and
	// cannot carry over.
	uint16 const quarter = (uint16)(((white >> 2) & 0x39E7) + 3 * ((grey >> 2) & 0x39E7));
	EXPECT_EQ(area(0, 0, 3, 1), (std::vector<uint16>{ quarter, grey, quarter }));

	// At base size while zoomed the pixel words are translated as they blend.
	set_zoom_factor(6);
	clear(grey);
	display_base_img_blend(n, 0, 0, 0, TRANSPARENT75_FLAG, true, true);
	uint16 const three = (uint16)(3 * ((white >> 2) & 0x39E7) + ((grey >> 2) & 0x39E7));
	EXPECT_EQ(area(0, 0, 3, 1), (std::vector<uint16>{ three, grey, three }));
}

TEST(image_drawing_555, blends_use_the_surface_format)
{
	dr_select_backend(dr_backend_kind::headless);
	ASSERT_TRUE(dr_init(true, true));
	// Must come after dr_init() and before kolgraph_init(), so that the colour tables checked
	// below hold 5-5-5 words.
	dr_headless()->set_rgb555(true);
	kolgraph_init(32, 16, false);
	EXPECT_TRUE(display_is_rgb555());
	EXPECT_EQ(palette_map_all_day[215], 0x7FFF);
	uint16* px = const_cast<uint16*>(dr_headless()->get_pixels());
	px[0] = 0;
	display_blend_wh(0, 0, 1, 1, 215, 50);
	// The shift binds tighter than the mask: 0x7FFF >> 1 is 0x3FFF, and masking leaves 0x3DEF, 15
	// in each channel. The 5-6-5 mask 0x7BEF would give 0x3BEF instead.
	EXPECT_EQ(px[0], 0x7FFF >> 1 & 0x3DEF);
	kolgraph_close();
	// Puts the back end's format back, so that later tests in this process do not start in 5-5-5.
	dr_headless()->set_rgb555(false);
}

} // namespace
