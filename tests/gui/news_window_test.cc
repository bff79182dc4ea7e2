#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../font_fixture.h"
#include "../graphics_fixture.h"
#include "gui/components/gui_fixedwidth_textarea.h"
#include "gui/kolwin.h"
#include "gui/news_img.h"
#include "gui/news_window_sink.h"
#include "kolgraph16.h"
#include "utils/cbuffer.h"

namespace {

// The renderer with a font whose letters are all one width.
class news_windows : public graphics_test
{
protected:
	void SetUp() override
	{
		graphics_test::SetUp();
		path = testing::TempDir() + "kol_news_font_" + std::to_string(getpid()) + ".fnt";
		FILE* const f = fopen(path.c_str(), "wb");
		ASSERT_NE(f, nullptr);
		std::string const font = make_old_font();
		fwrite(font.data(), 1, font.size(), f);
		fclose(f);
		ASSERT_TRUE(display_load_font(path.c_str()));
		cw = display_get_char_width('a');
		sw = display_get_char_width(' ');
		ASSERT_GT(cw, sw);
		ASSERT_GT(sw, 0);
	}
	void TearDown() override
	{
		win_close_all(true);
		display_set_unicode(0);
		display_free_font();
		remove(path.c_str());
		graphics_test::TearDown();
	}

	// The lines a text takes at a width, with a reserve at the top right.
	int lines_of(char const* text, int width, koord reserve = koord(0, 0))
	{
		cbuffer_t buf;
		buf.append(text);
		gui_fixedwidth_textarea_t area(&buf, (sint16)width, reserve);
		area.recalc_size();
		return area.get_groesse().y / font_line_height;
	}

	std::string path;
	int cw = 0, sw = 0;  // the width of a letter and of a blank
};

} // namespace


TEST_F(news_windows, the_text_wraps_at_its_width_and_beside_the_reserve)
{
	// Just wider than "aaa bbb" and than "aaa bbb ccc".
	int const seven = 6 * cw + sw + 1, eleven = 9 * cw + 2 * sw + 1;
	struct { char const* text; int width; koord reserve; int lines; } const cases[] = {
		{ "", seven, koord(0, 0), 0 },
		{ "aaa", seven, koord(0, 0), 1 },
		{ "aaa bbb ccc", seven, koord(0, 0), 2 },               // breaks at the blank
		{ "aaa\nbbb", 100 * cw, koord(0, 0), 2 },               // a newline ends the line
		{ "aaa\n", 100 * cw, koord(0, 0), 2 },                  // and leaves an empty one after it
		{ "aaaaaaaaaaaa", seven, koord(0, 0), 2 },              // a word longer than the line is cut
		{ "aaa bbb ccc ddd eee fff", eleven, koord(0, 0), 2 },
		// Three lines beside a reserve of "ccc " run as wide as "aaa bbb".
		{ "aaa bbb ccc ddd eee fff", eleven, koord((sint16)(3 * cw + sw), (sint16)(3 * font_line_height)), 3 },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(lines_of(c.text, c.width, c.reserve), c.lines) << c.text << " in " << c.width;
	}
	// A text longer than a 16-bit height ends at its last whole line that fits.
	std::string many;
	for (int i = 0; i < 40000 / font_line_height; i++) {
		many += "a\n";
	}
	EXPECT_EQ(lines_of(many.c_str(), seven), 32767 / font_line_height);
}


// In UTF-8 a NUL written in two or three bytes reads as character 0; it is a
// character like any other, not the text's end, which is the zero byte alone.
TEST_F(news_windows, a_zero_written_in_several_bytes_does_not_end_the_text)
{
	display_set_unicode(1);
	EXPECT_EQ(lines_of("aaa\xC0\x80" "bbb", 100 * cw), 1);
	EXPECT_EQ(lines_of("aaa\xE0\x80\x80\nbbb\nccc", 100 * cw), 3);
}


TEST_F(news_windows, a_news_window_sizes_itself_around_its_text_and_image)
{
	// Without an image: 170 pixels of text, 190 of window.
	news_img plain("aaa", 0xFFFF, 154);
	EXPECT_EQ(plain.get_fenstergroesse(), koord(190, (sint16)(font_line_height + 36)));
	EXPECT_EQ(plain.get_titelcolor(), 154);

	// With an image of 20 x 30 the text grows by its width, the window holds its height.
	std::vector<std::vector<uint16>> rows(30, std::vector<uint16>(20, 0x7C00));
	test_image_t picture(rows);
	image_id const n = picture.reg();
	news_img with_image("aaa", n, 147);
	EXPECT_EQ(with_image.get_fenstergroesse(), koord(210, 30 + 36));
	EXPECT_EQ(with_image.get_titelcolor(), 147);

	// An empty text has no lines.
	news_img empty("", 0xFFFF, 154);
	EXPECT_EQ(empty.get_fenstergroesse(), koord(190, 36));
	// Widened as the fatal-error window of a 704-pixel screen: 170 + 352 + 10.
	news_img fatal("aaa", 0xFFFF, 154);
	fatal.place_component(nullptr, koord(704 / 2, 120), koord(0, 0));
	EXPECT_EQ(fatal.get_fenstergroesse().x, 532 + 20);
	// A text taller than the image gives the height.
	std::string tall = "aaa";
	for (int i = 1; i < 8; i++) {
		tall += "\naaa";
	}
	news_img tall_text(tall.c_str(), n, 154);
	EXPECT_EQ(tall_text.get_fenstergroesse().y, 8 * font_line_height + 36);
}


TEST_F(news_windows, the_window_sink_opens_a_news_window_for_every_message)
{
	{
		news_window_sink_t sink;
		EXPECT_EQ(news_sink_t::get(), &sink);
		news_sink_t::show_plain("Kann Spielstand\nnicht laden.\n");
		news_sink_t::show_timed("Spielstand wurde\ngeladen!\n");
		ASSERT_EQ(win_count(), 2u);
		// A plain one stays until closed; the timed one goes after its redraws.
		for (int i = 0; i < 100; i++) {
			win_age_timed();
		}
		EXPECT_EQ(win_count(), 1u);
		EXPECT_NE(dynamic_cast<news_img*>(win_top_frame()), nullptr);
	}
	EXPECT_EQ(news_sink_t::get(), nullptr);
}
