#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataobj/umgebung.h"
#include "gui/components/gui_chart.h"
#include "gui/components/gui_flowtext.h"
#include "gui/components/gui_image_list.h"
#include "gui/components/gui_speedbar.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "../graphics_fixture.h"
#include "gui_test_kit.h"

namespace {

struct value_listener_t : action_listener_t
{
	bool action_triggered(gui_action_creator_t*, value_t v) override
	{
		values.push_back(v);
		return true;
	}
	std::vector<value_t> values;
};

event_t mouse_event(sint32 cls, int x, int y, uint32 code = MOUSE_LEFT)
{
	event_t ev(cls);
	ev.event_code = code;
	ev.pos_x = ev.press_x = x;
	ev.pos_y = ev.press_y = y;
	return ev;
}

class gui_components3 : public gui_test_t
{
protected:
	// The bar's row 0 as palette colours, after a background of colour 1.
	std::vector<int> speedbar_row(gui_speedbar_t& bar, int width)
	{
		display_fillbox_wh(0, 0, 200, 20, 1, true);
		bar.set_pos(koord(0, 0));
		bar.set_groesse(koord((sint16)width, 4));
		bar.zeichnen(koord(0, 0));
		std::vector<int> row;
		for (int x = 0; x < width; x++) {
			uint16 const p = pixel(x, 2);
			int c = -1;
			for (int k : { 1, 140, 171, 229 }) {
				if (p == colour_pixel((uint8)k)) {
					c = k;
				}
			}
			row.push_back(c);
		}
		return row;
	}
};

TEST_F(gui_components3, the_speed_bar_draws_each_value_beyond_the_one_before)
{
	sint32 half = 50;
	gui_speedbar_t bar;
	bar.add_value(&half, 140);
	std::vector<int> row = speedbar_row(bar, 101);
	for (int x = 0; x < 101; x++) {
		EXPECT_EQ(row[x], x < 50 ? 140 : x == 50 ? 1 : 229) << x;
	}

	sint32 eighty = 80, thirty = 30;
	gui_speedbar_t two;
	two.add_value(&eighty, 171);
	two.add_value(&thirty, 140);
	row = speedbar_row(two, 100);
	EXPECT_EQ(row[29], 140);
	EXPECT_EQ(row[30], 1);
	EXPECT_EQ(row[31], 171);
	EXPECT_EQ(row[79], 171);
	EXPECT_EQ(row[80], 1);
	EXPECT_EQ(row[81], 229);

	// Above the scale: the whole bar, no grey rest; the value is live.
	half = 500;
	row = speedbar_row(bar, 101);
	EXPECT_EQ(row[100], 140);

	// A smaller value after a larger draws nothing of its own.
	sint32 small = 10;
	gui_speedbar_t behind;
	behind.add_value(&small, 171);
	behind.add_value(&eighty, 140);
	row = speedbar_row(behind, 100);
	EXPECT_EQ(row[5], 140);
	EXPECT_EQ(row[81], 229);

	// Scale 0 acts as 1; vertical bars fill from the bottom.
	sint32 one = 1;
	gui_speedbar_t vertical;
	vertical.set_scale(0);
	vertical.set_vertical(true);
	vertical.add_value(&one, 140);
	display_fillbox_wh(0, 0, 20, 40, 1, true);
	vertical.set_groesse(koord(4, 30));
	vertical.zeichnen(koord(0, 0));
	EXPECT_EQ(pixel(2, 0), colour_pixel(140));
	EXPECT_EQ(pixel(2, 29), colour_pixel(140));
}

TEST_F(gui_components3, the_image_list_sizes_finds_and_reports_its_cells)
{
	std::vector<gui_image_list_t::image_data_t> data(9, { "v", 5, 0, 255, 255 });
	vector_tpl<gui_image_list_t::image_data_t*> entries;
	gui_image_list_t list(&entries);
	list.set_groesse(koord(72, 10));
	list.recalc_size();
	EXPECT_EQ(list.get_groesse(), koord(72, 24));  // empty: one row
	for (auto& d : data) {
		entries.append(&d);
	}
	list.recalc_size();
	EXPECT_EQ(list.get_groesse(), koord(72, 56));  // 4 columns, 3 rows
	data[6].image = 0xFFFF;

	list.set_pos(koord(10, 20));
	struct { int x, y, index; } const cases[] = {
		{ 14, 24, 0 },   // first cell
		{ 13, 24, -1 },  // border
		{ 14 + 16 * 3 + 15, 24, 3 },
		{ 14, 24 + 16, 4 },
		{ 14 + 16, 24 + 32, 9 - 9 + -1 },  // row 3, column 1: index 9, past the end
		{ 14 + 32, 24 + 16, -1 },          // entry 6 has no image
		{ 14, 24 + 48, -1 },               // below the last row, in the border
	};
	for (auto const& c : cases) {
		EXPECT_EQ(list.image_index_at(koord(0, 0), c.x, c.y), c.index) << c.x << "," << c.y;
	}
	list.set_row_major(false);
	EXPECT_EQ(list.image_index_at(koord(0, 0), 14 + 16, 24), 3);  // column 1 of 3 rows
	list.set_row_major(true);

	// The strip beyond the last whole column (or row) holds no cell: a point
	// there is not the first entry of the next row (or column).
	list.set_groesse(koord(80, 60));  // 72 x 52 inside: 4 columns and 3 rows, 8 and 4 pixels over
	EXPECT_EQ(list.image_index_at(koord(0, 0), 14 + 64 + 2, 24), -1);
	EXPECT_EQ(list.image_index_at(koord(0, 0), 14 + 63, 24), 3);
	list.set_row_major(false);
	EXPECT_EQ(list.image_index_at(koord(0, 0), 14, 24 + 48 + 1), -1);
	EXPECT_EQ(list.image_index_at(koord(0, 0), 14, 24 + 47), 2);
	list.set_row_major(true);
	list.set_groesse(koord(72, 56));

	value_listener_t heard;
	list.add_listener(&heard);
	// Events are relative to the component.
	event_t ev = mouse_event(EVC_PRESS, 4 + 16, 4);
	EXPECT_TRUE(list.infowin_event(&ev));
	ev = mouse_event(EVC_DOUBLE_CLICK, 4 + 16, 4);
	EXPECT_TRUE(list.infowin_event(&ev));
	ev = mouse_event(EVC_PRESS, 2, 4);
	EXPECT_FALSE(list.infowin_event(&ev));
	ev = mouse_event(EVC_PRESS, 4 + 16, 4, MOUSE_RIGHT);
	EXPECT_FALSE(list.infowin_event(&ev));
	ASSERT_EQ(heard.values.size(), 2u);
	EXPECT_EQ(heard.values[0].number, 1);
	EXPECT_EQ(heard.values[1].number, 1);
}

// A list of more rows than 16 bits of pixels hold (a depot's narrow window
// over an object-data set of thousands of vehicles) ends at its last whole
// row instead of wrapping round to a negative height.
TEST_F(gui_components3, an_image_list_past_sixteen_bits_of_height_ends_at_its_last_whole_row)
{
	std::vector<gui_image_list_t::image_data_t> data(3000, { "v", 5, 0, 255, 255 });
	vector_tpl<gui_image_list_t::image_data_t*> entries;
	for (auto& d : data) {
		entries.append(&d);
	}
	gui_image_list_t list(&entries);
	list.set_groesse(koord(24, 10));  // one column of 16-pixel cells
	list.recalc_size();
	EXPECT_EQ(list.get_groesse(), koord(24, (32767 - 8) / 16 * 16 + 8));
	EXPECT_EQ(list.image_index_at(koord(0, 0), 4, list.get_groesse().y - 5), (32767 - 8) / 16 - 1);
}

TEST_F(gui_components3, the_image_list_draws_counts_and_bars)
{
	gui_image_list_t::image_data_t one{ "a", 0xFFFF, 1, 20, 30 };
	gui_image_list_t::image_data_t none{ "b", 0xFFFF, 0, 255, 255 };
	gui_image_list_t::image_data_t hidden{ "c", 0xFFFF, -1, 20, 20 };
	vector_tpl<gui_image_list_t::image_data_t*> entries;
	entries.append(&one);
	entries.append(&hidden);
	entries.append(&none);
	gui_image_list_t list(&entries);
	list.set_groesse(koord(72, 10));
	list.recalc_size();
	gui_recorder_t rec;
	list.zeichnen(koord(100, 100));
	auto const texts = rec.named("display_text_proportional_len_clip");
	ASSERT_EQ(texts.size(), 10u) << rec.log();
	EXPECT_EQ(texts.back().str(),
	          "display_text_proportional_len_clip(106,102," + std::to_string(DT_DIRTY | DT_CLIP) + ",215,-1) \"1\"");
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(105,115,7,4,20,1)")) << rec.log();
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(112,115,7,4,30,1)"));
	// The negative count's cell stays empty; the third entry sits in the third cell.
	EXPECT_EQ(rec.named("display_fillbox_wh_clip").size(), 2u);
	EXPECT_TRUE(rec.has("display_base_img(65535,152,120,0,0,1)")) << rec.log();
}

class gui_chart : public gui_components3
{
protected:
	void scale_of(gui_chart_t const& chart, sint64& baseline, float& scale, std::string& lo, std::string& hi)
	{
		char a[128], b[128];
		chart.calc_gui_chart_values(&baseline, &scale, a, b, sizeof(a));
		lo = a;
		hi = b;
	}
};

TEST_F(gui_chart, the_scale_spans_the_shown_series_and_zero)
{
	sint64 rising[4] = { 0, 100, 200, 300 };
	sint64 falling[4] = { -50, -100, -200, -400 };
	gui_chart_t chart;
	chart.set_groesse(koord(100, 102));
	sint64 baseline = 0;
	float scale = 0;
	std::string lo, hi;

	scale_of(chart, baseline, scale, lo, hi);  // nothing shown
	EXPECT_EQ(baseline, 102);
	EXPECT_FLOAT_EQ(scale, 1.0f);
	EXPECT_EQ(lo, "0");
	EXPECT_EQ(hi, "0");

	EXPECT_EQ(chart.append_curve(140, rising, 1, 0, 4, 0, true, false, 0), 1);
	scale_of(chart, baseline, scale, lo, hi);
	EXPECT_EQ(baseline, 102);  // zero on the bottom edge
	EXPECT_FLOAT_EQ(scale, 3.0f);
	EXPECT_EQ(hi, "300");

	EXPECT_EQ(chart.append_curve(171, falling, 1, 0, 4, 0, true, false, 0), 2);
	chart.disable_curve(0);
	scale_of(chart, baseline, scale, lo, hi);
	EXPECT_FLOAT_EQ(scale, 4.0f);
	EXPECT_EQ(baseline, 2);  // zero near the top
	EXPECT_EQ(lo, "-400");
	EXPECT_EQ(hi, "0");

	chart.enable_curve(0);
	chart.disable_curve(7);  // ignored
	scale_of(chart, baseline, scale, lo, hi);
	EXPECT_FLOAT_EQ(scale, 7.0f);
	EXPECT_EQ(baseline, 102 - 57);

	// Hundredths divide toward zero; interleaved series read by size and offset.
	sint64 money[4] = { 12345, 1, -12345, 2 };
	gui_chart_t cents;
	cents.set_groesse(koord(100, 248));
	cents.append_curve(140, money, 2, 0, 2, 1, true, false, 0);
	scale_of(cents, baseline, scale, lo, hi);
	EXPECT_EQ(lo, "-123");
	EXPECT_EQ(hi, "123");
	EXPECT_FLOAT_EQ(scale, 1.0f);
}

// Statistics of a damaged or very long game reach the ends of 64 bits; the
// range between them is wider than a signed 64-bit difference.
TEST_F(gui_chart, the_scale_spans_values_at_both_ends_of_64_bits)
{
	sint64 extremes[2] = { INT64_MAX, INT64_MIN };
	gui_chart_t chart;
	chart.set_pos(koord(100, 50));
	chart.set_groesse(koord(200, 102));
	chart.set_dimension(2, 0);
	chart.append_curve(140, extremes, 1, 0, 2, 0, true, true, 0);
	sint64 baseline = 0;
	float scale = 0;
	std::string lo, hi;
	scale_of(chart, baseline, scale, lo, hi);
	EXPECT_GT(scale, 1.8e17f);
	EXPECT_NEAR((double)baseline, 51.0, 1.0);  // zero halfway down
	EXPECT_EQ(lo[0], '-');
	gui_recorder_t rec;
	chart.zeichnen(koord(0, 0));
	EXPECT_TRUE(rec.has("display_bevel_box_clip(100,50,200,102,208,215)")) << rec.log();
}

// A chart two pixels high has no rows between its edges: nothing to scale
// by, which must not turn into a scale that is not a number.
TEST_F(gui_chart, a_chart_without_rows_between_its_edges_draws_on_its_bottom)
{
	sint64 zeros[3] = { 0, 0, 0 };
	gui_chart_t chart;
	chart.set_pos(koord(100, 50));
	chart.set_groesse(koord(200, 2));
	chart.set_dimension(3, 0);
	chart.append_curve(140, zeros, 1, 0, 3, 0, true, true, 0);
	sint64 baseline = 0;
	float scale = 0;
	std::string lo, hi;
	scale_of(chart, baseline, scale, lo, hi);
	EXPECT_FLOAT_EQ(scale, 1.0f);
	EXPECT_EQ(baseline, 2);
	gui_recorder_t rec;
	chart.zeichnen(koord(0, 0));
	EXPECT_TRUE(rec.has("display_line(101,52,298,52,233)")) << rec.log();
}

TEST_F(gui_chart, drawing_points_labels_lines_and_the_value_tooltip)
{
	sint64 values[3] = { 0, 50, 100 };
	sint64 level = 50;
	gui_chart_t chart;
	chart.set_pos(koord(100, 50));
	chart.set_groesse(koord(200, 102));
	chart.set_dimension(3, 0);
	chart.set_seed(2026);
	chart.append_curve(140, values, 1, 0, 3, 0, true, false, 0);
	chart.append_line(171, &level, 3, true, false, 0);
	{
		gui_recorder_t rec;
		chart.zeichnen(koord(0, 0));
		EXPECT_TRUE(rec.has("display_line(101,152,298,152,233)")) << rec.log();  // the zero line
		EXPECT_TRUE(rec.has("display_bevel_box_clip(100,50,200,102,208,215)"));
		EXPECT_TRUE(rec.has("display_fillbox_wh_clip(298,50,5,5,140,1)"));  // the top point
		EXPECT_TRUE(rec.has("display_fillbox_wh(100,102,200,1,171,1)"));
		EXPECT_EQ(rec.named("display_vline_wh_clip").size(), 3u);
		auto const texts = rec.named("display_text_proportional_len_clip");
		bool labelled = false;
		for (auto const& t : texts) {
			labelled |= t.text == "2024";
		}
		EXPECT_TRUE(labelled) << rec.log();
	}
	// Holding the left button near the middle point shows its value.
	event_t ev = mouse_event(EVC_PRESS, 100, 52);
	EXPECT_TRUE(chart.infowin_event(&ev));
	chart.zeichnen(koord(0, 0));
	EXPECT_STREQ(gui_chart_t::get_tooltip_text(), "50");
	ev = mouse_event(EVC_RELEASE, 100, 52);
	chart.infowin_event(&ev);
	EXPECT_STREQ(gui_chart_t::get_tooltip_text(), "");

	// Right to left: point 0 sits on the right.
	umgebung_t::left_to_right_graphs = true;
	{
		gui_recorder_t rec;
		chart.zeichnen(koord(0, 0));
		EXPECT_TRUE(rec.has("display_fillbox_wh_clip(298,150,5,5,140,1)")) << rec.log();
	}
	umgebung_t::left_to_right_graphs = false;

	// One point has no gaps to divide by: the frame and the axes only.
	chart.set_dimension(1, 0);
	gui_recorder_t rec;
	chart.zeichnen(koord(0, 0));
	EXPECT_TRUE(rec.named("display_vline_wh_clip").empty());
	EXPECT_TRUE(rec.has("display_bevel_box_clip(100,50,200,102,208,215)"));
}

class gui_flowtext : public gui_components3
{
protected:
	static std::vector<std::pair<std::string, int>> nodes_of(gui_flowtext_t const& f)
	{
		std::vector<std::pair<std::string, int>> out;
		for (auto const& n : f.get_nodes()) {
			out.emplace_back(n.text, (int)n.att);
		}
		return out;
	}
};

TEST_F(gui_flowtext, parsing_the_tags_words_and_entities)
{
	gui_flowtext_t f;
	f.set_tagged_text("<title>Help</title><p>Some <a href='x.txt'>linked</a> text");
	EXPECT_STREQ(f.get_title_text(), "Help");
	std::vector<std::pair<std::string, int>> const expected = {
		{ "p", 2 }, { "Some", 0 }, { "a ", 3 }, { "linked", 1 }, { "/a", 4 }, { " text", 0 },
	};
	auto const got = nodes_of(f);
	ASSERT_EQ(got.size(), expected.size());
	for (size_t i = 0; i < got.size(); i++) {
		EXPECT_EQ(got[i].second, expected[i].second) << i;
		if (got[i].second <= 1) {
			EXPECT_EQ(got[i].first, expected[i].first) << i;
		}
	}
	ASSERT_EQ(f.get_links().get_count(), 1u);
	EXPECT_EQ(f.get_links().front().param, "x.txt");

	for (char const* tag : { "<a href='x.txt'>", "<a href=\"x.txt\">", "<a href=x.txt>", "<a href = x.txt>" }) {
		f.set_tagged_text((std::string(tag) + "w</a>").c_str());
		ASSERT_EQ(f.get_links().get_count(), 1u) << tag;
		EXPECT_EQ(f.get_links().front().param, "x.txt") << tag;
	}
	f.set_tagged_text("<a name=top>w</a>");
	EXPECT_EQ(f.get_links().front().param, "");
	EXPECT_STREQ(f.get_title_text(), "Help");  // no title tag: the old one stays

	f.set_tagged_text("&lt;b&gt; &#65;x &amp");
	auto const ent = nodes_of(f);
	std::vector<std::pair<std::string, int>> const ent_expected = {
		{ "<", 1 }, { "b", 1 }, { ">", 0 }, { "A", 1 }, { "x", 0 }, { "&", 1 }, { "amp", 0 },
	};
	EXPECT_EQ(ent, ent_expected);

	f.set_tagged_text("<h1>T</h1><em>e</em><i>i</i><st>s</st><br><unknown>w<a");
	std::vector<int> atts;
	for (auto const& n : nodes_of(f)) {
		atts.push_back(n.second);
	}
	EXPECT_EQ(atts, (std::vector<int>{ 5, 1, 6, 7, 1, 8, 9, 1, 10, 11, 1, 12, 2, 1 }));

	f.set_tagged_text(nullptr);
	ASSERT_EQ(f.get_nodes().get_count(), 1u);
	EXPECT_EQ(f.get_nodes().front().text, "(null)");
}

// A tag longer than the name it keeps (a long comment, a link with a long
// target) is cut, and the text after its end is read on.
TEST_F(gui_flowtext, an_over_long_tag_is_cut_and_the_text_goes_on)
{
	gui_flowtext_t f;
	std::string const comment = "<!--" + std::string(600, 'c') + "-->";
	f.set_tagged_text(("one " + comment + "two<br>three").c_str());
	auto const got = nodes_of(f);
	std::vector<std::pair<std::string, int>> const expected = { { "one", 0 }, { "two", 1 }, { "br", 2 }, { "three", 0 } };
	EXPECT_EQ(got, expected);

	f.set_tagged_text(("<a href='" + std::string(600, 'x') + "'>w</a> after").c_str());
	ASSERT_EQ(f.get_links().get_count(), 1u);
	EXPECT_EQ(f.get_links().front().param, std::string(502, 'x')) << "the target within the kept name";
	EXPECT_EQ(nodes_of(f).back(), (std::pair<std::string, int>{ " after", 0 }));

	f.set_tagged_text(("w <" + std::string(600, 'a')).c_str());
	EXPECT_EQ(nodes_of(f), (std::vector<std::pair<std::string, int>>{ { "w", 0 } })) << "a tag without its end ends the text";
}

// In a UTF-8 language, text without blanks between its ideographs is cut
// into words of two characters, after each ideographic comma and full stop
// and at each ideographic space, so that it can wrap.
TEST_F(gui_flowtext, ideographic_text_is_cut_into_short_words)
{
	display_set_unicode(1);
	gui_flowtext_t f;
	f.set_tagged_text("\u4e00\u4e8c\u4e09\u56db\u4e94");
	EXPECT_EQ(nodes_of(f), (std::vector<std::pair<std::string, int>>{
	                           { "\u4e00\u4e8c", 1 }, { "\u4e09\u56db", 1 }, { "\u4e94", 0 } }));
	f.set_tagged_text("ab\u4e00\u4e8c\u3001c\u3000d");
	EXPECT_EQ(nodes_of(f), (std::vector<std::pair<std::string, int>>{
	                           { "ab\u4e00\u4e8c", 1 }, { "\u3001", 1 }, { "c", 1 }, { "d", 0 } }));
	display_set_unicode(0);
}

// A long title is cut to the 127 bytes kept, in a UTF-8 language between
// two characters.
TEST_F(gui_flowtext, a_long_title_is_cut_between_characters)
{
	std::string umlauts;
	for (int i = 0; i < 64; i++) {
		umlauts += "\xC3\xA4";
	}
	gui_flowtext_t f;
	f.set_tagged_text(("<title>" + umlauts + "</title>").c_str());
	EXPECT_EQ(f.get_title_text(), umlauts.substr(0, 127)) << "every byte is a character";
	display_set_unicode(1);
	f.set_tagged_text(("<title>" + umlauts + "</title>").c_str());
	EXPECT_EQ(f.get_title_text(), umlauts.substr(0, 126));
	f.set_tagged_text(("<title>" + umlauts.substr(0, 126) + "</title>").c_str());
	EXPECT_EQ(f.get_title_text(), umlauts.substr(0, 126)) << "a title that fits is kept whole";
	display_set_unicode(0);
}

// The pixel that a shadowed (italic) line takes below it counts when the text
// is measured as when it is drawn: the window sized by the measure shows the
// last line whole.
TEST_F(gui_flowtext, a_shadowed_line_is_as_tall_measured_as_drawn)
{
	int const lh = font_line_height;
	gui_flowtext_t f;
	f.set_groesse(koord(300, 100));
	f.set_tagged_text("<i>a</i><br><i>b</i><br>c");
	int const measured = f.get_wrap_size().y;
	gui_recorder_t rec;
	f.zeichnen(koord(0, 0));
	auto const texts = rec.named("display_text_proportional_len_clip");
	ASSERT_FALSE(texts.empty());
	int const last_top = texts.back().args[1];
	EXPECT_EQ(last_top, 2 * lh + 2) << rec.log();
	EXPECT_EQ(measured, last_top + lh);
	EXPECT_EQ(f.get_layout_size().y, measured);
}

TEST_F(gui_flowtext, links_are_hit_on_every_line_they_cover)
{
	std::string const word = "wwwwwwwwww";
	int const w = proportional_string_len_width(word.c_str(), word.size());
	int const space = proportional_string_len_width(" ", 1);
	int const lh = font_line_height;
	ASSERT_GT(w, lh);
	gui_flowtext_t f;
	f.set_groesse(koord((sint16)(w + space + 5), 100));
	f.set_tagged_text(("<a href='three'>" + word + " " + word + " " + word + "</a><br><a href='one'>w</a>").c_str());
	// Lines 2 and 3 start one pixel lower: the link's underline.
	EXPECT_EQ(f.get_wrap_size().y, 4 * lh + 3);
	auto const& three = f.get_links().front();
	EXPECT_EQ(three.tl, koord(0, 0));
	EXPECT_EQ(three.br, koord((sint16)w, (sint16)(2 * (lh + 1) + lh)));
	value_listener_t heard;
	f.add_listener(&heard);
	auto press = [&](int x, int y) {
		event_t ev = mouse_event(EVC_PRESS, x, y);
		EXPECT_TRUE(f.infowin_event(&ev));
		std::string const hit = heard.values.empty() ? "" : (char const*)heard.values.back().pointer;
		heard.values.clear();
		return hit;
	};
	EXPECT_EQ(press(w + 2, 2), "three");            // first line, to the component's right edge
	EXPECT_EQ(press(w + 2, lh + 3), "three");       // the middle line, right of its text
	EXPECT_EQ(press(w - 1, 2 * (lh + 1) + 2), "three");
	EXPECT_EQ(press(w + 1, 2 * (lh + 1) + 2), "");  // right of the last line's end
	auto const& one = f.get_links().back();
	EXPECT_EQ(one.param, "one");
	EXPECT_EQ(press(one.tl.x + 1, one.tl.y + 2), "one");
	EXPECT_EQ(press(one.br.x + 1, one.tl.y + 2), "");  // right of a one-line link
	event_t release = mouse_event(EVC_RELEASE, 1, 2);
	EXPECT_TRUE(f.infowin_event(&release));
	EXPECT_TRUE(heard.values.empty());
}

// A text taller than 16 bits of pixels ends at its last whole line, and a
// link below that end is not hit where its position would wrap round to.
TEST_F(gui_flowtext, a_text_past_sixteen_bits_of_height_ends_at_its_last_whole_line)
{
	int const lh = font_line_height;
	int const lines = 65536 / lh + 2;  // the far link's row, wrapped, lies near the top
	std::string text;
	for (int i = 0; i < lines; i++) {
		text += "w<br>";
	}
	text += "<a href='far'>x</a>";
	gui_flowtext_t f;
	f.set_groesse(koord(300, 100));
	f.set_tagged_text(text.c_str());
	EXPECT_EQ(f.get_wrap_size().y, 32767 / lh * lh);
	EXPECT_EQ(f.get_layout_size().y, 32767 / lh * lh);
	EXPECT_EQ(f.get_full_height(), (lines + 1) * lh) << "the height the text needs";

	value_listener_t heard;
	f.add_listener(&heard);
	int const wrapped_row = (sint16)(lines * lh);
	ASSERT_GE(wrapped_row, 0);
	ASSERT_LT(wrapped_row, 32767);
	event_t ev = mouse_event(EVC_PRESS, 2, wrapped_row + 2);
	EXPECT_TRUE(f.infowin_event(&ev));
	EXPECT_TRUE(heard.values.empty()) << "the link past the end answers nowhere";
}

// A word wider than 16 bits of pixels (a font whose glyphs advance 255
// pixels each) keeps the widths and its link's right end at the 16-bit
// limit instead of wrapping round to a negative width.
TEST_F(gui_flowtext, a_word_past_sixteen_bits_of_width_keeps_its_widths_at_the_limit)
{
	ASSERT_TRUE(load_wide_font());

	std::string const wide(200, 'w');  // words are cut near 255 characters
	ASSERT_GT(proportional_string_len_width(wide.c_str(), wide.size()), 32767);
	gui_flowtext_t f;
	f.set_groesse(koord(300, 100));
	f.set_tagged_text(("<a href='wide'>" + wide + "</a>").c_str());
	EXPECT_EQ(f.get_layout_size().x, 32767);
	EXPECT_EQ(f.get_links().front().br.x, 32767);
	value_listener_t heard;
	f.add_listener(&heard);
	event_t ev = mouse_event(EVC_PRESS, 10, 2);
	EXPECT_TRUE(f.infowin_event(&ev));
	EXPECT_EQ(heard.values.size(), 1u) << "the wide link takes clicks at its start";

	f.set_tagged_text(("w " + wide).c_str());
	EXPECT_EQ(f.get_wrap_size().x, 32767);
	EXPECT_EQ(f.get_layout_size().x, 32767);
}

TEST_F(gui_flowtext, layout_wraps_and_underlines_headings)
{
	gui_flowtext_t f;
	int const lh = font_line_height;
	f.set_groesse(koord(4, 50));
	f.set_tagged_text("verylongword");
	EXPECT_EQ(f.get_wrap_size().y, lh);  // a word too wide stays at the line start
	EXPECT_GT(f.get_layout_size().x, 4);

	f.set_groesse(koord(300, 50));
	f.set_tagged_text("<h1>Head</h1>next");
	EXPECT_EQ(f.get_wrap_size().y, 2 * lh + 2);
	gui_recorder_t rec;
	f.zeichnen(koord(10, 20));
	int const hw = proportional_string_len_width("Head", 4);
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(11," + std::to_string(20 + lh) + "," + std::to_string(hw) + ",1,215,0)"))
		<< rec.log();
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(10," + std::to_string(20 + lh - 1) + "," + std::to_string(hw) + ",1,240,0)"));
}

} // namespace
