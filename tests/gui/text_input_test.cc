// Text inputs, the hidden input, the number input and the text area, headless.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "clipboard_internal.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "gui/components/button.h"
#include "gui/components/gui_hidden_textinput.h"
#include "gui/components/gui_numberinput.h"
#include "gui/components/gui_textarea.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "utils/cbuffer.h"
#include "gui_test_kit.h"

namespace {

event_t key_event(uint32 code, uint32 modifiers = 0)
{
	event_t ev(EVC_KEY);
	ev.event_code = code;
	ev.modifiers = modifiers;
	return ev;
}

event_t mouse(sint32 cls, int x)
{
	event_t ev(cls);
	ev.event_code = MOUSE_LEFT;
	ev.pos_x = ev.press_x = x;
	ev.pos_y = ev.press_y = 5;
	return ev;
}

struct heard_t : action_listener_t
{
	bool action_triggered(gui_action_creator_t*, value_t v) override
	{
		values.push_back(v.number);
		return false;
	}
	std::vector<sint32> values;
};

uint32 const SHIFT = 1, CTRL = 2;

// An input over its own buffer of a given size.
struct input_t
{
	input_t(char const* start, size_t size, bool hidden = false) : buffer(size + 1, '\0')
	{
		strncpy(buffer.data(), start, size);
		field = hidden ? new gui_hidden_textinput_t() : new gui_textinput_t();
		field->set_text(buffer.data(), size);
		field->set_groesse(koord(100, 14));
		field->add_listener(&heard);
	}
	~input_t() { delete field; }
	bool press(uint32 code, uint32 modifiers = 0)
	{
		event_t const ev = key_event(code, modifiers);
		return field->infowin_event(&ev);
	}
	void type(std::string const& s)
	{
		for (char c : s) {
			press((uint8)c);
		}
	}
	std::string text() const { return buffer.data(); }
	std::vector<char> buffer;
	gui_textinput_t* field;
	heard_t heard;
};

// Keeps the display's character set as the test found it.
struct unicode_scope_t
{
	explicit unicode_scope_t(bool on) : kept(display_get_unicode()) { display_set_unicode(on); }
	~unicode_scope_t() { display_set_unicode(kept); }
	bool kept;
};

} // namespace


class text_input : public gui_test_t
{
protected:
	void TearDown() override
	{
		clipboard_copy("", 0);
		gui_test_t::TearDown();
	}
};


TEST_F(text_input, a_full_buffer_refuses_what_does_not_fit_whole)
{
	unicode_scope_t const utf(true);
	{
		input_t in("1234567", 8);
		in.press(279);
		in.type("x");
		EXPECT_EQ(in.text(), "1234567");
		in.press(0xE4);
		EXPECT_EQ(in.text(), "1234567");
	}
	{
		// Six bytes: one byte still fits, a two-byte character does not.
		input_t in("123456", 8);
		in.press(279);
		in.press(0xE4);
		EXPECT_EQ(in.text(), "123456");
		in.press('x');
		EXPECT_EQ(in.text(), "123456x");
	}
	{
		// Pasting cuts between whole characters: of "éé" only one fits in 2 bytes.
		clipboard_copy("\xC3\xA9\xC3\xA9", 4);
		input_t in("12345", 8);
		in.press(279);
		in.press(22, CTRL);
		EXPECT_EQ(in.text(), "12345\xC3\xA9");
		EXPECT_EQ(in.field->get_cursor(), 7u);
	}
	{
		// A buffer attached with size 0 takes nothing, not even a paste.
		clipboard_copy("abc", 3);
		input_t in("", 0);
		in.press(22, CTRL);
		in.type("a");
		EXPECT_EQ(in.text(), "");
	}
}


TEST_F(text_input, typed_characters_by_language_and_character_set)
{
	struct {
		bool utf;
		uint32 code;
		char const* want;
	} const cases[] = {
		{ true, 'a', "a" },
		{ true, 0xE4, "\xC3\xA4" },          // UTF-8: two bytes
		{ true, 0x20AC, "\xE2\x82\xAC" },    // three bytes
		{ false, 0xE4, "\xE4" },             // 8-bit: the code itself
		{ false, 0x0105, "\xB1" },           // ISO 8859-2 has it
		{ false, 0x0416, "\x96" },           // it has not: code mod 128 + 128
	};
	for (auto const& c : cases) {
		unicode_scope_t const utf(c.utf);
		input_t in("", 16);
		in.press(c.code);
		EXPECT_EQ(in.text(), c.want) << c.code << " " << c.utf;
	}
}


// A language of the test's own with translations of typed characters.
class text_input_language : public text_input
{
protected:
	void SetUp() override
	{
		text_input::SetUp();
		root = std::string(testing::TempDir()) + "kol_textinput_" + std::to_string(getpid()) + "/";
		for (std::string const& d : { root, root + "text/", root + "pak/", root + "pak/text/" }) {
			mkdir(d.c_str(), 0755);
		}
		std::ofstream(root + "text/xx.tab", std::ios::binary)
		    << "\xC2\xA7" "Test\nCHRE4\nae\nCHRF6\n\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xB6\n";
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(root.c_str());
		ASSERT_TRUE(translator::load("pak/"));
		translator::set_language(0);
	}
	void TearDown() override
	{
		translator::reset();
		umgebung_t::program_dir.clear();
		std::string const cmd = "rm -rf '" + root + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
		text_input::TearDown();
	}
	std::string root;
};


TEST_F(text_input_language, a_translated_character_is_typed_as_its_text)
{
	ASSERT_TRUE(display_get_unicode());
	input_t in("", 32);
	in.press(0xE4);
	EXPECT_EQ(in.text(), "ae");
	// Eight bytes of translation: cut after the last whole character within 7.
	in.press(0xF6);
	EXPECT_EQ(in.text(), "ae\xC3\xB6\xC3\xB6\xC3\xB6");
	in.press(0xFC);  // no translation: UTF-8
	EXPECT_EQ(in.text(), "ae\xC3\xB6\xC3\xB6\xC3\xB6\xC3\xBC");
}


TEST_F(text_input, copy_cut_and_paste_through_the_clipboard)
{
	input_t in("abcd", 16);
	in.press(278);
	in.press(275);
	in.press(275, SHIFT);
	in.press(275, SHIFT);  // "bc" selected
	in.press(3, CTRL);
	in.press(279);
	in.press(22, CTRL);
	EXPECT_EQ(in.text(), "abcdbc");
	in.press(1, CTRL);     // everything
	in.press(24, CTRL);
	EXPECT_EQ(in.text(), "");
	in.press(22, CTRL);
	EXPECT_EQ(in.text(), "abcdbc");
	// Pasting replaces a selection.
	in.press(278);
	in.press(275, SHIFT);
	in.press(22, CTRL);
	EXPECT_EQ(in.text(), "abcdbcbcdbc");
	// Without ctrl the codes are plain control codes: taken, no change.
	EXPECT_TRUE(in.press(22));
	EXPECT_EQ(in.text(), "abcdbcbcdbc");

	// A selection longer than the clipboard holds: what fits of it, in whole
	// characters (2-byte ones here: 4094 of at most 4095 bytes).
	{
		unicode_scope_t const utf(true);
		std::string huge;
		for (int i = 0; i < 2500; i++) {
			huge += "\xC3\xA9";
		}
		input_t big(huge.c_str(), 6000);
		big.press(3, CTRL);  // set_text selected it all
		input_t into("", 6000);
		into.press(22, CTRL);
		EXPECT_EQ(into.text().size(), 4094u);
	}

	// A password can be pasted into but never copied or cut out.
	clipboard_copy("kept", 4);
	input_t secret("hidden", 16, true);
	secret.press(1, CTRL);
	EXPECT_TRUE(secret.press(3, CTRL));
	EXPECT_TRUE(secret.press(24, CTRL));
	EXPECT_EQ(secret.text(), "hidden");
	secret.press(279);
	secret.press(22, CTRL);
	EXPECT_EQ(secret.text(), "hiddenkept");
}


TEST_F(text_input, keys_move_select_and_delete_by_characters_and_words)
{
	struct {
		char const* text;
		std::vector<std::pair<uint32, uint32>> keys;
		char const* want_text;
		uint32 cursor, anchor;
	} const cases[] = {
		// ctrl-right from between the first two letters: the second word's start
		{ "ab cd", { { 278, 0 }, { 275, 0 }, { 275, CTRL } }, "ab cd", 3, 3 },
		// ctrl-left from the end: the same place
		{ "ab cd", { { 279, 0 }, { 276, CTRL } }, "ab cd", 3, 3 },
		{ "ab  cd", { { 279, 0 }, { 276, CTRL }, { 276, CTRL } }, "ab  cd", 0, 0 },
		// shift with home selects back to the start
		{ "abc", { { 279, 0 }, { 276, 0 }, { 278, SHIFT } }, "abc", 0, 2 },
		// backspace at the start changes nothing
		{ "abc", { { 278, 0 }, { 8, 0 } }, "abc", 0, 0 },
		{ "abc", { { 279, 0 }, { 8, 0 } }, "ab", 2, 2 },
		{ "abc", { { 278, 0 }, { 127, 0 } }, "bc", 0, 0 },
		{ "abc", { { 279, 0 }, { 127, 0 } }, "abc", 3, 3 },
		// a selection is deleted alone
		{ "abcd", { { 279, 0 }, { 276, SHIFT }, { 276, SHIFT }, { 8, 0 } }, "ab", 2, 2 },
		// typing replaces the whole text selected by set_text
		{ "old", { { 'n', 0 } }, "n", 1, 1 },
		// up and down are taken and change nothing; ESC is left to the window
		{ "abc", { { 278, 0 }, { 273, 0 }, { 274, 0 } }, "abc", 0, 0 },
	};
	for (auto const& c : cases) {
		input_t in(c.text, 16);
		for (auto const& [code, mods] : c.keys) {
			EXPECT_TRUE(in.press(code, mods)) << c.text << " " << code;
		}
		EXPECT_EQ(in.text(), c.want_text) << c.text;
		EXPECT_EQ(in.field->get_cursor(), c.cursor) << c.text;
		EXPECT_EQ(in.field->get_anchor(), c.anchor) << c.text;
	}
	input_t in("abc", 16);
	EXPECT_FALSE(in.press(27));
	// The owner shortens its text behind the input's back: the next keys
	// edit the new text, never behind its end.
	in.press(279);
	in.buffer[1] = 0;
	in.press(8);
	EXPECT_EQ(in.text(), "");
	in.type("xy");
	in.buffer[0] = 0;
	in.press(127);
	in.press(276, SHIFT);
	in.press(24, CTRL);
	EXPECT_EQ(in.text(), "");
	EXPECT_EQ(in.field->get_cursor(), 0u);
	// Multi-byte characters are stepped over whole.
	unicode_scope_t const utf(true);
	input_t wide("a\xC3\xA4" "b", 16);
	wide.press(278);
	wide.press(275);
	wide.press(275);
	EXPECT_EQ(wide.field->get_cursor(), 3u);
	wide.press(8);
	EXPECT_EQ(wide.text(), "ab");
}


TEST_F(text_input, return_and_focus_loss_report_a_changed_text)
{
	input_t in("abc", 16);
	event_t lost(EVC_WINDOW);
	lost.event_code = WIN_FOCUS_LOST;
	// Unchanged: nothing is reported.
	EXPECT_FALSE(in.press(13));
	EXPECT_TRUE(in.field->infowin_event(&lost));
	EXPECT_TRUE(in.heard.values.empty());

	in.press(279);
	in.type("d");
	EXPECT_FALSE(in.press(13));  // left to the container
	EXPECT_FALSE(in.press(13));
	EXPECT_EQ(in.heard.values, std::vector<sint32>{ 1 });
	// RETURN selects everything, as TAB does.
	EXPECT_EQ(in.field->get_cursor(), 4u);
	EXPECT_EQ(in.field->get_anchor(), 0u);

	in.press(279);
	in.press(8);
	in.field->infowin_event(&lost);
	in.field->infowin_event(&lost);
	EXPECT_EQ(in.heard.values, (std::vector<sint32>{ 1, 0, 0 }));  // only RETURN clears the change
	EXPECT_FALSE(in.press(9));

	// Backspace at the start of a text still counts as a change.
	input_t start("xy", 16);
	start.press(278);
	start.press(8);
	start.press(13);
	EXPECT_EQ(start.heard.values, std::vector<sint32>{ 1 });
}


TEST_F(text_input, the_mouse_places_the_cursor_and_selects_words)
{
	input_t in("one two three", 32);
	int const one = proportional_string_len_width("one ", 4);
	int const t = proportional_string_len_width("t", 1);
	// A click just behind the middle of the "t" of "two" puts the cursor after it.
	event_t const click = mouse(EVC_PRESS, one + t / 2 + 2);
	EXPECT_TRUE(in.field->infowin_event(&click));
	EXPECT_EQ(in.field->get_cursor(), 5u);
	EXPECT_EQ(in.field->get_anchor(), 5u);
	// A double click there selects the word without the blanks.
	event_t const twice = mouse(EVC_DOUBLE_CLICK, one + t / 2 + 2);
	EXPECT_FALSE(in.field->infowin_event(&twice));
	EXPECT_EQ(in.field->get_anchor(), 4u);
	EXPECT_EQ(in.field->get_cursor(), 7u);
	// Dragging keeps the anchor.
	in.field->infowin_event(&click);
	event_t const drag = mouse(EVC_DRAG, 1);
	in.field->infowin_event(&drag);
	EXPECT_EQ(in.field->get_cursor(), 0u);
	EXPECT_EQ(in.field->get_anchor(), 5u);
	event_t const thrice = mouse(EVC_TRIPLE_CLICK, 1);
	in.field->infowin_event(&thrice);
	EXPECT_EQ(in.field->get_cursor(), 13u);
	EXPECT_EQ(in.field->get_anchor(), 0u);
}


namespace {

// A window with one text input at (10, 10) of its client area.
struct input_frame_t : gui_frame_t
{
	input_frame_t(gui_textinput_t* k, char const* start) : gui_frame_t("input")
	{
		strcpy(buffer, start);
		k->set_text(buffer, sizeof(buffer));
		k->set_pos(koord(10, 10));
		k->set_groesse(koord(60, 14));
		add_komponente(k);
		set_fenstergroesse(koord(200, 100));
	}
	char buffer[64];
};

// Where the last draw put the text that begins the field.
int text_x(gui_recorder_t const& rec, std::string const& text)
{
	for (auto const& c : rec.named("display_text_proportional_len_clip")) {
		if (c.text == text) {
			return c.args[0];
		}
	}
	return -1000;
}

} // namespace


TEST_F(text_input, a_long_text_scrolls_to_keep_the_cursor_in_view)
{
	gui_textinput_t field;
	std::string const text = "a rather long text that does not fit";
	input_frame_t* const frame = new input_frame_t(&field, text.c_str());
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	int const left = 100 + 10 + 2;
	{
		// Without the focus the field shows the text's beginning.
		gui_recorder_t rec;
		win_draw_all();
		EXPECT_EQ(text_x(rec, text), left);
	}
	frame->set_focus(&field);
	int const tw = proportional_string_len_width(text.c_str(), text.size());
	{
		// The cursor at the end: the end of the text at the right edge.
		gui_recorder_t rec;
		win_draw_all();
		EXPECT_EQ(text_x(rec, text), left - (tw - 57));
		// The blinking cursor bar just behind the last character.
		EXPECT_TRUE(rec.has("display_fillbox_wh_clip(" + std::to_string(100 + 10 + 57 + 1) + ","
		                    + std::to_string(100 + GUI_TITLEBAR_HEIGHT + 10 + 1) + ",1,11,215,1)")) << rec.log();
	}
	advance(600);  // the cursor is hidden between 512 and 1024 ms
	key(278);
	{
		gui_recorder_t rec;
		win_draw_all();
		EXPECT_EQ(text_x(rec, text), left);
		EXPECT_TRUE(rec.has("display_fillbox_wh_clip(" + std::to_string(100 + 10 + 1) + ","
		                    + std::to_string(100 + GUI_TITLEBAR_HEIGHT + 10 + 1) + ",1,11,215,1)")) << rec.log();
	}
	advance(600);
	{
		gui_recorder_t rec;
		win_draw_all();
		EXPECT_FALSE(rec.has("display_fillbox_wh_clip(" + std::to_string(100 + 10 + 1) + ","
		                     + std::to_string(100 + GUI_TITLEBAR_HEIGHT + 10 + 1) + ",1,11,215,1)")) << rec.log();
	}
	win_close(frame);
}


TEST_F(text_input, the_hidden_input_shows_stars_and_clicks_between_characters)
{
	unicode_scope_t const utf(true);
	gui_hidden_textinput_t field;
	input_frame_t* const frame = new input_frame_t(&field, "p\xC3\xA4ss");
	ASSERT_GE(win_open_at(100, 100, frame, WIN_PLAIN, -1), 0);
	frame->set_focus(&field);
	gui_recorder_t rec;
	win_draw_all();
	int stars = 0;
	for (auto const& c : rec.named("display_text_proportional_len_clip")) {
		stars += c.text == "*";
		EXPECT_EQ(c.text.find("ss"), std::string::npos) << c.text;
	}
	EXPECT_EQ(stars, 4);  // four characters in five bytes
	// Between the third and the fourth star: before the fourth character,
	// byte 4 (the second is two bytes long), never inside a character.
	int const star = proportional_string_len_width("*", 1);
	event_t const click = mouse(EVC_PRESS, 3 * star + star / 2);
	field.infowin_event(&click);
	EXPECT_EQ(field.get_cursor(), 4u);
	event_t const second = mouse(EVC_PRESS, star + 1);
	field.infowin_event(&second);
	EXPECT_EQ(field.get_cursor(), 1u);
	event_t const beyond = mouse(EVC_PRESS, 40 * star);
	field.infowin_event(&beyond);
	EXPECT_EQ(field.get_cursor(), 5u);
	win_close(frame);

	input_t plain("abcdef", 16, true);
	event_t const third = mouse(EVC_PRESS, 3 * star + 1);
	plain.field->infowin_event(&third);
	EXPECT_EQ(plain.field->get_cursor(), 3u);
}


namespace {

// A window with a number input at (10, 10) and a button after it.
struct number_frame_t : gui_frame_t, action_listener_t
{
	number_frame_t() : gui_frame_t("number")
	{
		number.set_pos(koord(10, 10));
		number.set_groesse(koord(80, 14));
		number.init(0, 0, 9999, 1, true);
		number.add_listener(this);
		other.init(button_t::BT_ROUNDBOX, "other", koord(10, 40), koord(60, 14));
		add_komponente(&number);
		add_komponente(&other);
		set_fenstergroesse(koord(200, 100));
	}
	bool action_triggered(gui_action_creator_t*, value_t v) override
	{
		reports.push_back(v.number);
		return false;
	}
	gui_numberinput_t number;
	button_t other;
	std::vector<sint32> reports;
};

// The colour the number was drawn in, -1 when it was not drawn.
int drawn_colour(gui_recorder_t const& rec, std::string const& text)
{
	for (auto const& c : rec.named("display_text_proportional_len_clip")) {
		if (c.text == text) {
			return c.args[3];
		}
	}
	return -1;
}

} // namespace


TEST_F(text_input, a_number_typed_out_of_range_is_limited_when_the_focus_leaves)
{
	number_frame_t* const frame = new number_frame_t();
	ASSERT_GE(win_open_at(0, 0, frame, WIN_PLAIN, -1), 0);
	click(10 + 40, GUI_TITLEBAR_HEIGHT + 10 + 7);  // into the field: the input takes the focus
	ASSERT_EQ(win_focus_component(), &frame->number);
	key(1, CTRL);
	for (char c : std::string("20000")) {
		key((uint32)c);
	}
	key('x');  // letters are not taken
	EXPECT_EQ(frame->reports, (std::vector<sint32>{ 2, 20, 200, 2000 }));  // 20000 is outside: silent
	{
		gui_recorder_t rec;
		win_draw_all();
		EXPECT_EQ(drawn_colour(rec, "20000"), 131) << rec.log();
	}
	key(9);  // the focus moves on
	EXPECT_NE(win_focus_component(), &frame->number);
	EXPECT_EQ(frame->number.get_number(), 9999);
	EXPECT_EQ(frame->reports.back(), 9999);
	{
		gui_recorder_t rec;
		win_draw_all();
		EXPECT_EQ(drawn_colour(rec, "9999"), 215) << rec.log();
	}

	// RETURN is not taken: the container drops the focus and the change is
	// limited and reported.
	click(10 + 40, GUI_TITLEBAR_HEIGHT + 10 + 7);
	key(1, CTRL);
	key('-');  // the minimum is 0: no minus
	key('7');
	key('0');
	key('0');
	key('0');
	key('0');
	EXPECT_EQ(frame->number.get_number(), 9999);  // 70000 waits, limited when read
	key(13);
	EXPECT_EQ(win_focus_component(), nullptr);
	EXPECT_EQ(frame->reports.back(), 9999);
	EXPECT_EQ(frame->number.get_number(), 9999);

	// Past 32 bits the typed number stays out of range: 2^32 + 1 is not 1.
	click(10 + 40, GUI_TITLEBAR_HEIGHT + 10 + 7);
	key(1, CTRL);
	key('0');
	frame->reports.clear();
	for (char c : std::string("4294967297")) {
		key((uint32)c);
	}
	EXPECT_EQ(frame->reports, (std::vector<sint32>{ 4, 42, 429, 4294 }));
	key(9);
	EXPECT_EQ(frame->number.get_number(), 9999);
	EXPECT_EQ(frame->reports.back(), 9999);
	win_close(frame);
}


TEST_F(text_input, the_four_increment_modes_and_wrapping)
{
	struct {
		sint32 mode, min, max, value;
		bool wrap;
		sint32 next, previous;
	} const cases[] = {
		{ 1, 0, 9999, 9999, true, 0, 9998 },
		{ 1, 0, 9999, 0, true, 1, 9999 },
		{ 1, 0, 9999, 9999, false, 9999, 9998 },
		{ 1, 0, 9999, 0, false, 1, 0 },
		{ 5, -100, 100, 7, true, 10, 2 },     // a fixed step: the next multiple, back by the step
		{ 5, -100, 100, -7, true, 0, -12 },
		{ 0, 0, 1000, 500, true, 510, 490 },  // progressive: a hundredth of the range
		{ 0, 0, 50, 20, true, 21, 19 },
		{ -1, 0, 1000, 5, true, 8, 4 },       // powers of two
		{ -1, 0, 1000, 1, true, 2, 0 },
		{ -1, 0, 1000, 0, false, 1, 0 },
		{ -1, 0, 1000, 600, true, 1000, 512 },
		{ -2, 0, 200, 15, true, 20, 10 },     // marks 0, 2, 10, 20, 40, 100, 200
		{ -2, 0, 200, 200, true, 0, 100 },
		{ -2, 0, 200, 200, false, 200, 100 },
		{ -2, 100, 300, 101, true, 102, 100 },
		// Steps from near the 32-bit ends stop at the end they pass.
		{ 1000, 0, INT32_MAX, INT32_MAX - 10, true, INT32_MAX, INT32_MAX - 1010 },
		{ 1000, INT32_MIN, 0, INT32_MIN + 10, true, -2147482000, INT32_MIN },
		{ 0, INT32_MIN, INT32_MAX, INT32_MAX - 5, true, INT32_MAX, INT32_MAX - 5 - 42949672 },
		{ -2, INT32_MIN, INT32_MAX, INT32_MAX - 1, true, INT32_MAX, -1 },
	};
	for (auto const& c : cases) {
		gui_numberinput_t in;
		in.init(c.value, c.min, c.max, c.mode, c.wrap);
		EXPECT_EQ(in.next_value(), c.next) << c.mode << " " << c.value;
		EXPECT_EQ(in.previous_value(), c.previous) << c.mode << " " << c.value;
	}

	// The wheel, the up and down keys and the arrows step and report.
	gui_numberinput_t in;
	in.set_groesse(koord(80, 14));
	in.init(10, 0, 100, 5, false);
	heard_t heard;
	in.add_listener(&heard);
	event_t wheel(EVC_PRESS);
	wheel.event_code = MOUSE_WHEEL_UP;
	wheel.pos_x = wheel.press_x = 40;
	EXPECT_TRUE(in.infowin_event(&wheel));
	event_t const down = key_event(274);
	EXPECT_TRUE(in.infowin_event(&down));
	EXPECT_TRUE(in.infowin_event(&down));
	event_t const up = key_event(273);
	in.infowin_event(&up);
	event_t arrow(EVC_RELEASE);
	arrow.event_code = MOUSE_LEFT;
	arrow.pos_x = arrow.press_x = 80 - 10 - 2 + 3;
	arrow.pos_y = arrow.press_y = 5;
	in.infowin_event(&arrow);
	EXPECT_EQ(heard.values, (std::vector<sint32>{ 15, 10, 5, 10, 15 }));
	EXPECT_EQ(in.get_number(), 15);

	// Disabled: no input, not focusable, drawn in 212 after the next number.
	in.disable();
	EXPECT_FALSE(in.is_focusable());
	EXPECT_FALSE(in.infowin_event(&up));
	in.set_number(20);
	gui_recorder_t rec;
	in.zeichnen(koord(0, 0));
	EXPECT_EQ(drawn_colour(rec, "20"), 212) << rec.log();
}


TEST_F(text_input, a_number_input_with_a_negative_minimum_takes_the_minus)
{
	number_frame_t* const frame = new number_frame_t();
	frame->number.init(5, -50, 50, 1, true);
	ASSERT_GE(win_open_at(0, 0, frame, WIN_PLAIN, -1), 0);
	{
		// The pointer over the input: a tooltip names the range.
		move_to(10 + 40, GUI_TITLEBAR_HEIGHT + 10 + 7);
		redraw();
		advance(501);
		gui_recorder_t rec;
		redraw();
		bool named = false;
		for (auto const& c : rec.named("display_text_in_bevel_box")) {
			named |= c.text == "enter a value between -50 and 50";
		}
		EXPECT_TRUE(named) << rec.log();
	}
	click(10 + 40, GUI_TITLEBAR_HEIGHT + 10 + 7);
	key(1, CTRL);
	key('-');
	key('3');
	EXPECT_EQ(frame->number.get_number(), -3);
	EXPECT_EQ(frame->reports.back(), -3);
	win_close(frame);
}


TEST_F(text_input, the_text_area_takes_the_size_of_its_lines)
{
	int const lh = font_line_height;
	struct {
		char const* text;
		int lines;
	} const cases[] = {
		{ "", 0 }, { "one\ntwo\nthree", 3 }, { "one\ntwo\nthree\n", 3 }, { "one\n\nthree", 3 },
	};
	for (auto const& c : cases) {
		cbuffer_t buf;
		buf.append(c.text);
		gui_textarea_t area(&buf);
		int const widest = c.lines ? proportional_string_len_width("three", 5) : 1;
		EXPECT_EQ(area.get_groesse(), koord((sint16)(widest + 10), (sint16)(c.lines * lh))) << c.text;
		gui_recorder_t rec;
		area.zeichnen(koord(0, 0));
		EXPECT_EQ(rec.named("display_text_proportional_len_clip").size(), (size_t)c.lines) << c.text;
	}
	// Text added later is shown and widens the area; a shorter one keeps the
	// width and takes the new height.
	cbuffer_t buf;
	buf.append("ab");
	gui_textarea_t area(&buf);
	buf.append("\na much longer second line");
	area.zeichnen(koord(0, 0));
	int const wide = proportional_string_len_width("a much longer second line", 25) + 10;
	EXPECT_EQ(area.get_groesse(), koord((sint16)wide, (sint16)(2 * lh)));
	buf.clear();
	buf.append("x");
	area.zeichnen(koord(0, 0));
	EXPECT_EQ(area.get_groesse(), koord((sint16)wide, (sint16)lh));

	// A text longer than a 16-bit height ends at its last whole line that fits.
	cbuffer_t lots;
	for (int i = 0; i < 40000 / lh; i++) {
		lots.append("x\n");
	}
	gui_textarea_t tall(&lots);
	EXPECT_EQ(tall.get_groesse().y, 32767 / lh * lh);
	tall.zeichnen(koord(0, 0));
	EXPECT_EQ(tall.get_groesse().y, 32767 / lh * lh);

	// A line wider than 16 bits keeps the width at the limit instead of
	// wrapping round to a negative one.
	cbuffer_t wide_line;
	wide_line.append(std::string(40000 / proportional_string_len_width("w", 1) + 1, 'w').c_str());
	gui_textarea_t broad(&wide_line);
	EXPECT_EQ(broad.get_groesse().x, 32767);
	broad.zeichnen(koord(0, 0));
	EXPECT_EQ(broad.get_groesse().x, 32767);
}
