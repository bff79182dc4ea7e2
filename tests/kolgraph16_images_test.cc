/*
 * Checks how pictures enter the image table, which ones are refused, and what their row data
 * becomes at each zoom level. A row is a gap width, a pixel count and that many pixels, then
 * further gap, count and pixel groups, until a 0 stands where the next gap would. Pictures are
 * built from colour rows or, for damaged data, from raw words; reg() enters them,
 * set_zoom_factor() picks the level and rezoom_img() brings one record up to date. The tests
 * outside the fixture empty the shared table themselves.
 */
#include "graphics_fixture.h"

#include "utils/log.h"

namespace {

using image_table = graphics_test;

// Rescales image n for the current zoom level and returns a copy of the resulting words, so call
// it after set_zoom_factor(). An empty result means there is no rescaled data: the base data
// serves, or nothing is left to show.
std::vector<uint16> zoomed_runs(image_id n)
{
	rezoom_img(n);
	imd const& im = images[n];
	return im.zoom_data ? std::vector<uint16>(im.zoom_data, im.zoom_data + im.len) : std::vector<uint16>();
}

TEST_F(image_table, registration)
{
	test_image_t a({ { 0x7C00, CLEAR, 0x001F } }, -3, 4);
	test_image_t b({ { 0x8003 } }, 0, 0);
	EXPECT_EQ(a.reg(), 0);
	EXPECT_EQ(b.reg(), 1);
	EXPECT_EQ(anz_images, 2);
	// Compared as a whole, so this also shows that a picture of ordinary colours does not get
	// FLAG_HAS_PLAYER_COLOUR.
	EXPECT_EQ(images[0].recode_flags, FLAG_ZOOMABLE | FLAG_REZOOM | FLAG_RECODE);
	EXPECT_EQ(images[1].recode_flags & FLAG_HAS_PLAYER_COLOUR, FLAG_HAS_PLAYER_COLOUR);
	EXPECT_EQ(images[0].player_flags, NEED_PLAYER_RECODE);
	// The table points into the picture's own words, so a picture must outlive the use of its
	// entry.
	EXPECT_EQ(images[0].base_data, a.pic()->data());

	int x = 99, y = 99, w = 99, h = 99;
	display_get_base_image_offset(0, x, y, w, h);
	EXPECT_EQ(x, -3);
	EXPECT_EQ(y, 4);
	EXPECT_EQ(w, 3);
	EXPECT_EQ(h, 1);
	x = 99;
	display_get_image_offset(7, x, y, w, h);  // unknown: outputs unchanged
	EXPECT_EQ(x, 99);

	display_set_base_image_offset(0, 2, 1);
	// -3 + 2 = -1 and 4 + 1 = 5; a second shift would give 1 and 6.
	display_set_base_image_offset(0, 2, 1);  // only once
	display_get_base_image_offset(0, x, y, w, h);
	EXPECT_EQ(x, -1);
	EXPECT_EQ(y, 5);

	free_images_from(1);
	EXPECT_EQ(anz_images, 1);
}

TEST_F(image_table, empty_or_damaged_pictures_get_no_number)
{
	test_image_t empty = test_image_t::from_runs({}, 4, 4);
	// The row itself is well formed, a gap of 4 and no pixels; the height of 0 is what gets it
	// refused.
	test_image_t flat = test_image_t::from_runs({ 4, 0, 0 }, 4, 0);
	test_image_t overrun = test_image_t::from_runs({ 0, 200, 1, 2 }, 4, 1);       // 200 pixels promised
	// Both promised pixels are there, but the 0 that ends the row is not.
	test_image_t unterminated = test_image_t::from_runs({ 0, 2, 1, 2 }, 4, 1);
	// 0x9000 has the top bit of a special colour but lies far beyond the special colours the
	// random pictures below use, 0x8000 to 0x801E.
	test_image_t bad_special = test_image_t::from_runs({ 0, 1, 0x9000, 0 }, 1, 1);
	test_image_t short_rows = test_image_t::from_runs({ 0, 1, 5, 0 }, 1, 2);       // one row of two
	for (test_image_t* t : { &empty, &flat, &overrun, &unterminated, &bad_special, &short_rows }) {
		EXPECT_EQ(t->reg(), IMG_LEER);
	}
	EXPECT_EQ(anz_images, 0);
	// Rows wider than the box widen the record, so clipping holds.
	test_image_t wide = test_image_t::from_runs({ 3, 2, 1, 2, 0 }, 2, 1);
	EXPECT_EQ(wide.reg(), 0);
	// A gap of 3 and 2 pixels need 5 columns, although the picture claims 2. It still got number
	// 0, as the refused ones used up none.
	EXPECT_EQ(images[0].base_w, 5);
	// A row reaching past 32767 columns has no width the record can hold.
	test_image_t too_wide = test_image_t::from_runs({ 0x7FFF, 2, 1, 2, 0 }, 2, 1);
	EXPECT_EQ(too_wide.reg(), IMG_LEER);
	// Each gap fits by itself, but 0x4000 + 1 + 0x4000 + 1 = 32770 columns, so the limit has to
	// hold for the running sum of the row.
	test_image_t spread = test_image_t::from_runs({ 0x4000, 1, 1, 0x4000, 1, 2, 0 }, 2, 1);
	EXPECT_EQ(spread.reg(), IMG_LEER);
	EXPECT_EQ(anz_images, 1);
	display_img(too_wide.pic()->bild_nr, 0, 0, false, true);  // nothing to draw, nothing written astray
}

TEST(image_table_closed, works_without_a_display)
{
	kolgraph_close();
	test_image_t pic({ { 0x7C00, 0x7C00 }, { 0x7C00, 0x7C00 } });
	EXPECT_EQ(pic.reg(), 0);
	display_set_base_raster_width(64);
	set_zoom_factor(6);
	rezoom_img(0);
	EXPECT_EQ(images[0].w, 1);
	display_img(0, 0, 0, false, true);          // no screen: nothing happens
	display_color_img(0, 0, 0, 3, true, true);
	mark_rect_dirty_clip(0, 0, 10, 10);
	dr_flush();
	// No fixture tidies up here, so zoom, raster width and table are put back by hand.
	set_zoom_factor(ZOOM_NEUTRAL);
	display_set_base_raster_width(16);
	display_free_image_table();
	EXPECT_EQ(anz_images, 0);
}

TEST(image_table_death, the_65535th_image_ends_the_program)
{
	// In this style the child process starts the test program afresh and runs this test up to the
	// death statement, so it fills its own table first.
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	test_image_t pic({ { 0x1234 } }, 0, 0);
	// Entering one picture again and again is enough: each call takes a new number, 0 to 65533,
	// and bild_nr keeps the latest.
	for (int i = 0; i < 65534; i++) {
		register_image(pic.pic());
	}
	EXPECT_EQ(pic.pic()->bild_nr, 65533);
	EXPECT_DEATH(register_image(pic.pic()), "Out of images \\(more than 65534!\\)");
	display_free_image_table();
}

TEST_F(image_table, zoom_levels)
{
	EXPECT_EQ(display_set_base_raster_width(32), 64);
	EXPECT_EQ(tile_raster_width, 32);
	set_zoom_factor(4);  // 3:4
	EXPECT_EQ(tile_raster_width, 24);
	// The call returns the width it replaces, here the 32 set above. The zoom stays at 3:4, so 50
	// becomes 37.5, cut down to 37.
	EXPECT_EQ(display_set_base_raster_width(50), 32);
	EXPECT_EQ(tile_raster_width, 37);
	set_zoom_factor(0);
	EXPECT_FALSE(zoom_factor_up());
	EXPECT_EQ(get_zoom_factor(), 0);
	EXPECT_TRUE(zoom_factor_down());
	EXPECT_EQ(get_zoom_factor(), 1);
	set_zoom_factor(9);
	EXPECT_FALSE(zoom_factor_down());
	EXPECT_EQ(get_zoom_factor(), 9);
}

TEST_F(image_table, half_size_with_odd_offset)
{
	// Columns of red 20, 30, 10, 4 in two equal rows, drawn 5 pixels left.
	test_image_t pic({ { 0x5000, 0x7800, 0x2800, 0x1000 }, { 0x5000, 0x7800, 0x2800, 0x1000 } }, -5, 0);
	image_id const n = pic.reg();
	set_zoom_factor(6);  // 1:2
	// The result starts at -2, which is base column -4. There 30 and 10 average to 20 (0x5000),
	// and the 4 at column -2 has no partner and stays 4 (0x1000). Pairing from the picture's own
	// left edge would give 25 and 7. The five words are gap, count, two pixels and end.
	std::vector<uint16> const expected = { 0, 2, 0x5000, 0x1000, 0 };
	EXPECT_EQ(zoomed_runs(n), expected);
	EXPECT_EQ(images[n].x, -2);
	EXPECT_EQ(images[n].w, 2);
	EXPECT_EQ(images[n].h, 1);
	EXPECT_EQ(images[n].len, 5u);
}

TEST_F(image_table, rescaled_rows)
{
	// Two transparent rows become one pair (W, 0) and the end word.
	test_image_t gap({ { CLEAR, CLEAR }, { CLEAR, CLEAR }, { 0x0421, 0x0421 }, { 0x0421, 0x0421 } });
	// A special colour anywhere in a block wins over the average.
	test_image_t special({ { 0x7C00, 0x001F }, { 0x03E0, 0x8003 } });
	// Not zoomable: shown at base size.
	test_image_t fixed({ { 0x7C00, 0x7C00 } }, 0, 0, false);
	image_id const g = gap.reg(), s = special.reg(), f = fixed.reg();
	set_zoom_factor(6);
	EXPECT_EQ(zoomed_runs(g), (std::vector<uint16>{ 1, 0, 0, 0, 1, 0x0421, 0 }));
	EXPECT_EQ(zoomed_runs(s), (std::vector<uint16>{ 0, 1, 0x8003, 0 }));
	EXPECT_EQ(zoomed_runs(f), std::vector<uint16>{});
	EXPECT_EQ(images[f].w, 2);
	set_zoom_factor(9);  // 1:8 of a 2 x 2 picture: nothing left to show
	EXPECT_EQ(zoomed_runs(s), std::vector<uint16>{});
	EXPECT_EQ(images[s].h, 0);
	// Back at 1:1 the base data serves again.
	set_zoom_factor(ZOOM_NEUTRAL);
	rezoom_img(s);
	EXPECT_EQ(images[s].zoom_data, nullptr);
	EXPECT_EQ(images[s].w, 2);
	// Two rows of five words each: gap, count, two pixels, end.
	EXPECT_EQ(images[s].len, 10u);
}

TEST_F(image_table, doubling_keeps_edges_and_lone_pixels)
{
	uint16 const p = 0x7C00, q = 0x03E0, r = 0x001F, s = 0x4210;
	test_image_t solid({ { p, q }, { r, s } });
	test_image_t lone({ { CLEAR, CLEAR, CLEAR }, { CLEAR, p, CLEAR }, { CLEAR, CLEAR, CLEAR } });
	image_id const a = solid.reg(), b = lone.reg();
	set_zoom_factor(0);  // 2:1
	EXPECT_EQ(zoomed_runs(a), (std::vector<uint16>{
		0, 4, p, p, q, q, 0,
		0, 4, p, p, q, q, 0,
		0, 4, r, r, s, s, 0,
		0, 4, r, r, s, s, 0 }));
	std::vector<uint16> runs = zoomed_runs(b);
	std::vector<uint16> expected;
	for (int row = 0; row < 6; row++) {
		// The lone pixel at (1, 1) covers columns and rows 2 and 3 when doubled, but only the
		// lower right of the four is kept. The clear columns after it are not written, while a
		// wholly clear row is stored as its full width and no pixels.
		std::vector<uint16> const line = row == 3 ? std::vector<uint16>{ 3, 1, p, 0 } : std::vector<uint16>{ 6, 0, 0 };
		expected.insert(expected.end(), line.begin(), line.end());
	}
	EXPECT_EQ(runs, expected);
}

} // namespace

namespace {

// Every zoom level, random pictures and places: the rescaled rows must stay
// inside their box and length, and drawing them anywhere stays on the screen.
TEST_F(image_table, random_pictures_at_every_level)
{
	uint32 seed = 12345;
	// A fixed seed makes each run repeat the same pictures and places. The upper half of the state
	// is used, as the low bits of such a generator repeat quickly; range must not be 0.
	auto next = [&seed](uint32 range) {
		seed = seed * 1103515245u + 12345u;
		return (seed >> 16) % range;
	};
	std::vector<test_image_t> pictures;
	for (int i = 0; i < 40; i++) {
		int const w = 1 + (int)next(40), h = 1 + (int)next(40);
		std::vector<std::vector<uint16>> rows(h, std::vector<uint16>(w));
		for (auto& row : rows) {
			for (auto& p : row) {
				uint32 const kind = next(10);
				// Of ten kinds, three give a clear pixel, one a special colour and six an ordinary
				// 15-bit colour.
				p = kind < 3 ? CLEAR : kind == 3 ? (uint16)(0x8000 + next(31)) : (uint16)next(0x8000);
			}
		}
		pictures.emplace_back(rows, (sint16)((int)next(81) - 40), (sint16)((int)next(81) - 40));
	}
	// Entered only once the vector is complete: growing it moves the pictures, and the table keeps
	// pointers to their words.
	for (auto& p : pictures) {
		p.reg();
	}
	for (int level = 0; level < ZOOM_LEVELS; level++) {
		set_zoom_factor(level);
		for (image_id n = 0; n < anz_images; n++) {
			rezoom_img(n);
			imd const& im = images[n];
			if (!im.zoom_data) {
				continue;
			}
			// Walk the rows: widths within w, words exactly len.
			uint16 const* sp = im.zoom_data;
			for (int row = 0; row < im.h; row++) {
				// Starts with the leading gap and adds counts and inner gaps: 0, 4, p, p, q, q, 0
				// is 4 wide and 7 words long.
				int width = *sp++;
				while (true) {
					uint16 const count = *sp++;
					sp += count;
					width += count;
					uint16 const next_word = *sp++;
					if (next_word == 0) {
						break;
					}
					width += next_word;
				}
				ASSERT_LE(width, im.w) << level << " image " << n;
			}
			ASSERT_EQ((uint32)(sp - im.zoom_data), im.len) << level << " image " << n;
		}
		for (int k = 0; k < 60; k++) {
			display_set_clip_wh((int)next(W) - 8, (int)next(H) - 8, (int)next(W), (int)next(H));
			if (k % 3 == 0) {
				add_clip_line((int)next(W), (int)next(H), (int)next(W), (int)next(H), 1 | (int)(next(2) << 4));
			}
			image_id const n = (image_id)next(anz_images);
			// Places run 40 pixels past each edge, so pictures fall inside, across and wholly off
			// the screen. The draws below compare nothing; they have to finish without touching
			// memory they must not.
			int const x = (int)next(W + 80) - 40, y = (int)next(H + 80) - 40;
			display_img(n, x, y, false, true);
			display_color_img(n, x, y, (int)next(16), next(2) != 0, true);
			display_base_img(n, x, y, 2, true, true);
			display_img_blend(n, x, y, 0, (uint16)(TRANSPARENT50_FLAG | (next(2) ? OUTLINE_FLAG : 0)), true, true);
			display_base_img_blend(n, x, y, 4, TRANSPARENT75_FLAG, false, true);
			// Lines stay in force until cleared and would otherwise pile up over the rounds.
			clear_clip_lines();
		}
	}
}

} // namespace
