// Pictures from IMG nodes: the old versions' adjustments, duplicates, the
// refusal of damaged run data, rotation, and picture lists.
#include <gtest/gtest.h>

#include "besch/bildliste2d_besch.h"
#include "besch/bildliste_besch.h"
#include "besch/text_besch.h"
#include "kolgraph16_images.h"
#include "pak_picture_fixture.h"

namespace {

// Run data is a flat word sequence: a count of clear pixels, a count of coloured pixels, those
// pixels, then further such pairs or a 0 that ends the row.
typedef std::vector<uint16> words_t;

// A row of one coloured run whose count word is a version-0 player colour:
// the colour shift turns the count into 0x8001, one more than the row holds.
words_t row_counting_0x8000()
{
	words_t w = { 0, 0x8000 };
	w.insert(w.end(), 0x8000, 0x1234);
	// As stored, the row is consistent: 0 clear, 0x8000 pixels and the closing 0, 0x8003 words in
	// all. Once the count reads 0x8001, the closing 0 is taken for a pixel and no word is left to
	// end the row.
	w.push_back(0);
	return w;
}

// A row of empty runs whose clear runs add up to more than 2^31 pixels.
words_t row_wider_than_2_to_the_31()
{
	words_t w;
	// 32769 runs of 65535 clear pixels add up to 2147516415, just above 2^31 = 2147483648. One run
	// fewer would stay below it, at 2147450880.
	for (int i = 0; i < 32769; i++) {
		w.insert(w.end(), { 0xFFFF, 0 });
	}
	w.push_back(0);
	return w;
}

// One row per clear run, each with a single pixel.
words_t rows_with_margins(std::vector<uint16> const& margins)
{
	words_t w;
	for (uint16 const m : margins) {
		w.insert(w.end(), { m, 1, 0x1234, 0 });
	}
	return w;
}

} // namespace

TEST(pak_image, version_0_moves_player_colours_up_by_one)
{
	picture_reading_t f;
	// The four pixels sit on the edges of the shifted range: 0x8000 and 0x800F are moved, while
	// their neighbours 0x7FFF and 0x8010 stay. As 0x800F becomes 0x8010, two equal words stand in
	// the result.
	words_t const row = { 0, 4, 0x8000, 0x800F, 0x8010, 0x7FFF, 0 };
	ASSERT_TRUE(f.read({ image_node_words(0, 0, 0, 4, 1, row), image_node_words(1, 0, 0, 4, 1, row) }));
	EXPECT_EQ(f.words(f.picture(0, 0)), (words_t{ 0, 4, 0x8001, 0x8010, 0x8010, 0x7FFF, 0 }));
	EXPECT_EQ(f.words(f.picture(0, 1)), row);  // only version 0 counted from 0x8000
	EXPECT_NE(f.picture(0, 0)->get_nummer(), 0xFFFF);
}

TEST(pak_image, left_margin_of_old_versions)
{
	struct row_t
	{
		uint8 version;
		sint16 x;
		words_t stored_margins;
		bool warned;
	};
	// For versions 0 and 1 the smallest margin is taken off all rows: 7, 5, 9 less 5 gives 2, 0,
	// 4. Width 10 is just enough for the widest row before that, 9 clear pixels and 1 coloured.
	row_t const rows[] = {
		{ 1, 3, { 2, 0, 4 }, false },
		{ 1, 6, { 2, 0, 4 }, true },   // the smallest margin 5 lies left of x
		{ 0, 3, { 2, 0, 4 }, false },
		{ 2, 3, { 7, 5, 9 }, false },  // newer versions keep their runs
		{ 3, 6, { 7, 5, 9 }, false },
	};
	for (row_t const& r : rows) {
		picture_reading_t f;
		ASSERT_TRUE(f.read({ image_node_words(r.version, r.x, 0, 10, 3, rows_with_margins({ 7, 5, 9 })) }));
		bild_besch_t const* const bild = f.picture(0);
		ASSERT_NE(bild, nullptr);
		EXPECT_EQ(f.words(bild), rows_with_margins(r.stored_margins)) << (int)r.version << " " << r.x;
		// Trimming the margins leaves the stored x alone, even in the row that logs the warning.
		EXPECT_EQ(bild->get_pic()->x, r.x);
		EXPECT_EQ(f.log.contains("left(5)<x(6) (may be intended)"), r.warned) << (int)r.version << " " << r.x;
		EXPECT_NE(bild->get_nummer(), 0xFFFF);
	}
}

TEST(pak_image, one_number_for_a_duplicate_picture)
{
	picture_reading_t f;
	pak_picture_t a(3, 2, pak_rgb(1, 2, 3));
	a.at(1, 1) = pak_clear;
	pak_picture_t lower = a;
	lower.y = 4;
	ASSERT_TRUE(f.read({ image_node(a) }));
	// This second read makes holder 1, with three pictures: a repeat of the first file's picture,
	// the same pixels at y = 4, and one without data.
	ASSERT_TRUE(f.read({ image_node(a, 1), image_node(lower), image_node_words(3, 0, 0, 0, 0, {}) }));
	EXPECT_EQ(f.picture(1, 0), f.picture(0, 0));  // one descriptor, one number, across files
	EXPECT_EQ(f.picture(1, 0)->get_nummer(), f.first_image);
	EXPECT_EQ(f.picture(1, 1)->get_nummer(), f.first_image + 1);  // same words, other offset
	EXPECT_EQ(f.picture(1, 2)->get_nummer(), 0xFFFF);             // no data: never registered
	// Four pictures were read but just two numbers were used, by a and by its lowered copy.
	EXPECT_EQ(anz_images, f.first_image + 2);
	EXPECT_EQ(f.words(f.picture(0, 0)), encode_runs(a)) << f.log.text();
}

TEST(pak_image, damaged_pictures_get_no_number)
{
	struct row_t
	{
		char const* what;
		pak_node_t node;
		char const* reason;
	};
	words_t const good = { 1, 2, 0x1111, 0x2222, 0 };  // a row of width 3
	// The five words of good are valid for width 3 and one row, so most entries change one thing
	// about it: length 6 or 4 instead of 5, two rows instead of one, width 2 for a row of 1 + 2
	// pixels. The height 0x8001 is negative when read as a signed 16-bit value.
	row_t const rows[] = {
		{ "stored length above the data", image_node_words(1, 0, 0, 3, 1, good, 6), "its length disagrees with its data" },
		{ "stored length below the data", image_node_words(0, 0, 0, 3, 1, good, 4), "its length disagrees with its data" },
		{ "data without rows", image_node_words(3, 0, 0, 3, 0, good), "it has data but no rows" },
		{ "more rows than data", image_node_words(2, 0, 0, 3, 2, good), "its rows run past its data" },
		{ "a run past the data", image_node_words(3, 0, 0, 3, 1, { 1, 7, 0x1111, 0 }), "its rows run past its data" },
		{ "a row wider than w", image_node_words(3, 0, 0, 2, 1, good), "a row is wider than the picture" },
		{ "data after the rows", image_node_words(3, 0, 0, 3, 1, { 1, 2, 0x1111, 0x2222, 0, 0 }),
		  "it has data after its last row" },
		{ "negative height", image_node_words(3, 0, 0, 3, 0x8001, good), "its size is negative" },
		{ "a version-0 count that the colour shift changes", image_node_words(0, 0, 0, 255, 1, row_counting_0x8000()),
		  "its rows run past its data" },
		{ "clear runs beyond any int", image_node_words(3, 0, 0, 3, 1, row_wider_than_2_to_the_31()),
		  "a row is wider than the picture" },
	};
	for (row_t const& r : rows) {
		// A new reader for each entry keeps its log apart, so a reason found there comes from this
		// picture and not from an earlier one.
		picture_reading_t f;
		// The damaged picture alone is refused; its sibling is read.
		ASSERT_TRUE(f.read({ r.node, image_node_words(3, 0, 0, 3, 1, good) })) << r.what;
		ASSERT_NE(f.picture(0, 0), nullptr) << r.what;
		EXPECT_EQ(f.picture(0, 0)->get_nummer(), 0xFFFF) << r.what;
		// The refused picture still exists as a descriptor, so its holder's child indices do not
		// move, but its length is 0 and its run data is not used.
		EXPECT_EQ(f.picture(0, 0)->get_pic()->len, 0u) << r.what;
		EXPECT_TRUE(f.log.contains(r.reason)) << r.what;
		EXPECT_TRUE(f.log.contains("it gets no image number")) << r.what;
		// The sibling gets the first free number, which shows that the refused picture before it
		// used none up.
		EXPECT_EQ(f.picture(0, 1)->get_nummer(), f.first_image) << r.what;
	}
}

TEST(pak_image, unknown_versions_and_short_headers_refuse_the_file)
{
	picture_reading_t f;
	// An unknown version or a short header makes the whole read fail, unlike damaged run data,
	// which costs just the one picture its number.
	EXPECT_FALSE(f.read({ image_node_words(4, 0, 0, 1, 1, { 0, 1, 5, 0 }) }));
	EXPECT_TRUE(f.log.contains("illegal versions 4"));
	pak_node_t short_header(obj_image);
	short_header.zeros(9);  // version 0 needs 12 bytes
	EXPECT_FALSE(f.read({ short_header }));
	EXPECT_TRUE(f.log.contains("is too short for a picture header"));
	EXPECT_EQ(anz_images, f.first_image);
}

TEST(pak_image, version_0_with_children_gets_its_child_array)
{
	picture_reading_t f;
	pak_node_t old = image_node_words(0, 0, 0, 1, 1, { 0, 1, 0x0042, 0 });
	// The child also matters at cleanup: free_tree deletes a numbered picture that has children
	// itself and leaves the childless ones to the duplicate table.
	old.add(text_node("inside"));
	ASSERT_TRUE(f.read({ old }));
	ASSERT_EQ(f.picture(0)->get_child_count(), 1);
	EXPECT_STREQ(f.picture(0)->get_child<text_besch_t>(0)->get_text(), "inside");
	EXPECT_NE(f.picture(0)->get_nummer(), 0xFFFF);
}

TEST(pak_image, rotated_copies_of_a_square)
{
	uint16 const a = 0x0001, b = 0x0002, c = 0x0003, d = 0x0004;
	pak_picture_t square(2, 2);
	square.at(0, 0) = a;
	square.at(1, 0) = b;
	square.at(0, 1) = c;
	square.at(1, 1) = d;
	picture_reading_t f;
	ASSERT_TRUE(f.read({ image_node(square) }));
	bild_besch_t const* const bild = f.picture(0);
	ASSERT_TRUE(bild->is_opaque_square());
	struct row_t
	{
		uint16 angle;
		words_t expected;
	};
	// The square reads a b over c d. A turn by 90 gives b d over a c, so the right column becomes
	// the top row, and 270 gives c a over d b. An angle that is no quarter turn yields a plain
	// copy.
	row_t const rows[] = {
		{ 90, { 0, 2, b, d, 0, 0, 2, a, c, 0 } },
		{ 180, { 0, 2, d, c, 0, 0, 2, b, a, 0 } },
		{ 270, { 0, 2, c, a, 0, 0, 2, d, b, 0 } },
		{ 45, { 0, 2, a, b, 0, 0, 2, c, d, 0 } },  // not turned
	};
	for (row_t const& r : rows) {
		bild_besch_t* const turned = bild->make_rotated_copy(r.angle);
		EXPECT_EQ(f.words(turned), r.expected) << r.angle;
		EXPECT_EQ(turned->get_nummer(), 0xFFFF);
		// The copy has no image number and belongs to the caller, so the test deletes it itself.
		delete turned;
	}
}

TEST(pak_image, picture_lists)
{
	picture_reading_t f;
	std::vector<pak_node_t> three;
	for (int i = 0; i < 3; i++) {
		// Different red values keep the three pictures from being merged as duplicates, so they
		// take three consecutive numbers.
		three.push_back(image_node(pak_picture_t(1, 1, pak_rgb(i, 0, 0))));
	}
	pak_node_t const list = imagelist_node(three);
	pak_node_t const too_long = imagelist_node(three, 7);  // more than its children
	ASSERT_TRUE(f.read({ list, too_long, imagelist2d_node({ list, text_node("not a list") }) }));

	bildliste_besch_t const* const l = f.child<bildliste_besch_t>(0, 0);
	ASSERT_NE(l, nullptr);
	EXPECT_EQ(l->get_anzahl(), 3);
	EXPECT_EQ(l->get_bild_nr(2), f.first_image + 2);
	EXPECT_EQ(l->get_bild(3), nullptr);
	EXPECT_EQ(l->get_bild_nr(3), 0xFFFF);
	// The list claims 7 pictures but has 3 children, and the count is cut down to what is there.
	EXPECT_EQ(f.child<bildliste_besch_t>(0, 1)->get_anzahl(), 3);

	bildliste2d_besch_t const* const table = f.child<bildliste2d_besch_t>(0, 2);
	ASSERT_NE(table, nullptr);
	// The inner list was read separately from l, yet both lead to the same descriptor because
	// equal pictures are shared.
	EXPECT_EQ(table->get_bild(0, 1), l->get_bild(1));
	EXPECT_EQ(table->get_liste(1), nullptr);  // a text is no list
	EXPECT_EQ(table->get_bild(1, 0), nullptr);
	// Index 2 lies past the table's two children, while index 1 above exists but is no list. Both
	// give null.
	EXPECT_EQ(table->get_bild(2, 0), nullptr);
}

TEST(pak_image, runs_written_from_a_pixel_grid)
{
	pak_picture_t p(5, 2);
	p.at(1, 0) = 7;
	p.at(4, 0) = 8;
	// Row 0 is 1 clear, pixel 7, 2 clear, pixel 8, end. Row 1 is wholly clear and becomes an empty
	// run and its end, 0, 0, 0, without a count of its 5 clear pixels.
	EXPECT_EQ(encode_runs(p), (words_t{ 1, 1, 7, 2, 1, 8, 0, 0, 0, 0 }));
}
