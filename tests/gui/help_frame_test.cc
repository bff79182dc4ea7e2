// The help window: where help files are found, which names are refused,
// how a text sizes the window, the keyboard page, the index and the ways
// the window is opened (tool, gadget, keys, links).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "gui/help_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16_text.h"
#include "kolmenu.h"
#include "kolmenu_toolbar.h"
#include "kolwerkz.h"
#include "platform/sys_raw_event.h"
#include "utils/cbuffer.h"
#include "gui_test_kit.h"

namespace {

// A program folder of its own with help files in text/<code>/ and, when
// asked, a language file; removed again at the end.
struct help_folder_t
{
	std::string const root = std::string(testing::TempDir()) + "kol_help_" + std::to_string(getpid()) + "/";

	help_folder_t()
	{
		mkdir(root.c_str(), 0755);
		mkdir((root + "text/").c_str(), 0755);
		mkdir((root + "pak/").c_str(), 0755);
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(root.c_str());
	}
	~help_folder_t()
	{
		translator::reset();
		umgebung_t::program_dir.clear();
		std::string const cmd = "rm -rf '" + root + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}
	void file(std::string const& code, std::string const& name, std::string const& text) const
	{
		mkdir((root + "text/" + code).c_str(), 0755);
		std::ofstream(root + "text/" + code + "/" + name, std::ios::binary) << text;
	}
	// The language of the code, with its key and text pairs.
	void language(std::string const& code, std::string const& pairs) const
	{
		std::ofstream(root + "text/" + code + ".tab", std::ios::binary) << "Test\n" << pairs;
		ASSERT_TRUE(translator::load("pak/"));
		translator::set_language(code.c_str());
		ASSERT_STREQ(translator::get_current_lang_info()->iso, code.c_str());
	}
};

class help_window : public gui_test_t
{
protected:
	void TearDown() override
	{
		win_close_all(true);
		werkzeug_t::shortcut_tools.clear();
		gui_test_t::TearDown();
	}
	static help_frame_t* open_window() { return dynamic_cast<help_frame_t*>(win_find_magic(help_frame_t::MAGIC)); }
	static std::string shown() { return open_window() ? open_window()->get_text() : "(no help window)"; }

	help_folder_t folder;
};

// A tool with a key and a tooltip for the keyboard page.
class keyed_tool_t : public werkzeug_t
{
public:
	keyed_tool_t(uint16 key, char const* tip) : werkzeug_t(0), tip(tip) { shortcut_key = key; }
	char const* get_tooltip(spieler_t const*) const override { return tip; }
	char const* tip;
};

} // namespace


// Full code, then the code before "_", then English; an empty file is no
// file; "general.txt" is the about page or the program's page.
TEST_F(help_window, files_are_found_in_the_language_its_base_and_english)
{
	folder.language("pt_BR", "");
	folder.file("pt_BR", "a.txt", "pt_BR a");
	folder.file("pt", "a.txt", "pt a");
	folder.file("pt", "b.txt", "pt b");
	folder.file("en", "b.txt", "en b");
	folder.file("en", "c.txt", "en c");
	folder.file("en", "empty.txt", "");
	struct { char const* name; help_frame_t::file_state_t state; char const* text; } const cases[] = {
		{ "a.txt", help_frame_t::NATIVE, "pt_BR a" },
		{ "b.txt", help_frame_t::NATIVE, "pt b" },
		{ "c.txt", help_frame_t::ENGLISH_ONLY, "en c" },
		{ "d.txt", help_frame_t::NOT_FOUND, nullptr },
		{ "empty.txt", help_frame_t::ENGLISH_ONLY, nullptr },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(help_frame_t::find_helpfile(c.name), c.state) << c.name;
		char* const text = help_frame_t::load_helpfile(c.name);
		EXPECT_STREQ(text, c.text) << c.name;
		delete[] text;
	}

	help_frame_t::open_help("d.txt");
	EXPECT_EQ(shown(), "<title>Error</title>Help text not found");
	EXPECT_STREQ(open_window()->get_name(), "Help - Error");
	help_frame_t::open_help("empty.txt");
	EXPECT_EQ(shown(), "<title>Error</title>Help text not found");

	help_frame_t::open_help("general.txt");
	EXPECT_EQ(shown(), "");
	folder.file("en", "kolvarion.txt", "<title>Kolvarion</title>the game");
	help_frame_t::open_help("general.txt");
	EXPECT_EQ(shown(), "<title>Kolvarion</title>the game");
	folder.file("pt", "about.txt", "about");
	help_frame_t::open_help("general.txt");
	EXPECT_EQ(shown(), "about");
}


// Only plain names ending in ".txt" are looked up: a link, a palette's
// help file or an object's text never reaches another folder.
TEST_F(help_window, names_other_than_plain_txt_files_are_refused)
{
	folder.file("en", "x.txt", "x");
	std::ofstream(folder.root + "text/secret.txt") << "secret";
	struct { char const* name; bool valid; } const cases[] = {
		{ "x.txt", true }, { "a-b_c.2.txt", true }, { "../secret.txt", false }, { "en/x.txt", false },
		{ "/etc/passwd", false }, { ".txt", false }, { "x.tab", false }, { "x.txt ", false }, { "", false },
		{ nullptr, false },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(help_frame_t::is_valid_name(c.name), c.valid) << (c.name ? c.name : "null");
	}
	EXPECT_EQ(help_frame_t::find_helpfile("../secret.txt"), help_frame_t::NOT_FOUND);
	// A pipe of a help file's name would wait for a writer for ever.
	ASSERT_EQ(mkfifo((folder.root + "text/en/pipe.txt").c_str(), 0600), 0);
	EXPECT_EQ(help_frame_t::find_helpfile("pipe.txt"), help_frame_t::NOT_FOUND);

	// A click on a link in a help text goes through the same lookup.
	folder.file("en", "links.txt", "<title>Links</title><a href=\"../secret.txt\">secret</a>");
	help_frame_t::open_help("links.txt");
	help_frame_t* const help = open_window();
	ASSERT_NE(help, nullptr);
	ASSERT_EQ(help->get_help_text().get_links().get_count(), 1u);
	gui_flowtext_t::hyperlink_t const& link = help->get_help_text().get_links().front();
	koord const at = win_pos_of(help) + koord(0, GUI_TITLEBAR_HEIGHT) + help->get_text_pane().get_pos()
	               + help->get_help_text().get_pos() + link.tl + koord(2, 2);
	click(at.x, at.y);
	EXPECT_EQ(shown(), "<title>Error</title>Help text not found");
}


// A short text keeps the width 220; a long one widens by 40 until it is
// low enough, at most to 620, and never beyond the screen.
TEST_F(help_window, a_text_sizes_the_window_in_steps_of_forty)
{
	sint16 const S = scrollbar_t::bar_thickness;
	help_frame_t plain;
	plain.set_text("<title>Short</title>A few words.", true);
	EXPECT_EQ(plain.get_help_text().get_groesse().x, 220);
	EXPECT_EQ(plain.get_fenstergroesse().x, 220 + 20 + S);
	EXPECT_EQ(plain.get_fenstergroesse().y, plain.get_help_text().get_groesse().y + 16 + 20 + S);
	EXPECT_STREQ(plain.get_name(), "Short") << "the plain window's title is the text's";

	std::string text = "<title>Long</title>";
	for (int i = 0; i < 120; i++) {
		text += "word word word word word word word word<br>";
	}
	plain.set_text(text.c_str(), true);
	EXPECT_EQ(plain.get_help_text().get_groesse().x, 260) << "lines that do not wrap stop at the first widening";
	EXPECT_EQ(plain.get_fenstergroesse().y, 480 - 64);

	std::string wide = "<title>Wide</title>";
	for (int i = 0; i < 3000; i++) {
		wide += "w ";
	}
	plain.set_text(wide.c_str(), true);
	EXPECT_EQ(plain.get_fenstergroesse(), koord(640 - 32, 480 - 64)) << "620 + 20 + S is wider than the screen allows";
	EXPECT_EQ(plain.get_help_text().get_groesse().x, 640 - 32 - 10 - (S + 10)) << "the pane scrolls the rest";
	// Taller than 16 bits of pixels at every width: it still widens to the
	// last step, and the window stays within the screen.
	std::string tall = "<title>Tall</title>";
	int const per_line = 620 / proportional_string_len_width("w ", 2) + 1;
	for (int i = 0; i < (32767 / font_line_height + 10) * per_line; i++) {
		tall += "w ";
	}
	plain.set_text(tall.c_str(), true);
	EXPECT_EQ(plain.get_fenstergroesse(), koord(640 - 32, 480 - 64));
	EXPECT_GT(plain.get_help_text().get_groesse().y, 0);
	plain.set_fenstergroesse(koord(1000, 1000));
	plain.set_text(wide.c_str(), false);
	EXPECT_EQ(plain.get_fenstergroesse(), koord(1000, 1000)) << "without resizing the window keeps its size";
}


// Key names by code, and the page listing every key with its tool's tip;
// a translation of the heading without a title falls back to the key.
TEST_F(help_window, the_keyboard_page_names_every_key)
{
	struct { uint16 code; char const* name; } const names[] = {
		{ 1, "[CTRL] + A" }, { 27, "ESC" }, { 60, "&lt;" }, { 62, "&gt;" }, { 'a', "a" },
		{ 259, "F4" }, { 278, "[HOME]" }, { 279, "[END]" }, { 0x20AC, "\xE2\x82\xAC" },
	};
	for (auto const& n : names) {
		EXPECT_EQ(help_frame_t::key_name(n.code), n.name) << n.code;
	}

	keyed_tool_t upper('A', "Build A"), lower('a', "build a"), f4(259, "Fourth");
	werkzeug_t::shortcut_tools.append(&upper);
	werkzeug_t::shortcut_tools.append(&lower);
	werkzeug_t::shortcut_tools.append(&f4);
	std::string const page = help_frame_t::keyboard_page();
	EXPECT_EQ(page, "<title>Keyboard Help</title>\n<h1><strong>Keyboard Help</strong></h1><p>\n"
	                "<em>A</em> - Build A<br>\n<em>a</em> - build a<br>\n<em>F4</em> - Fourth<br>\n");
	help_frame_t::open_help("keys.txt");
	EXPECT_EQ(shown(), page);
	EXPECT_STREQ(open_window()->get_name(), "Help - Keyboard Help");

	folder.language("xx", "<title>Keyboard Help</title>\\n<h1><strong>Keyboard Help</strong></h1><p>\\n\n<p>Tasten</p>\n");
	EXPECT_EQ(help_frame_t::keyboard_page().rfind("<title>Keyboard Help</title>", 0), 0u);
}


// English-only files carry a "*"; native-only entries are left out then;
// a link in the index shows its file and keeps the window's size.
TEST_F(help_window, the_index_lists_the_files_found)
{
	folder.language("de", "");
	folder.file("de", "mouse.txt", "<title>Maus</title>m");
	folder.file("en", "window.txt", "<title>Windows</title>w");
	folder.file("en", "depot.txt", "<title>Depots</title>d");
	folder.file("de", "options.txt", "<title>Optionen</title>o");

	cbuffer_t section;
	help_frame_t::add_helpfile(section, nullptr, "mouse.txt", true, 0);
	help_frame_t::add_helpfile(section, nullptr, "window.txt", true, 0);
	help_frame_t::add_helpfile(section, nullptr, "depot.txt", false, 1);
	help_frame_t::add_helpfile(section, "Einstellungen aendern", "options.txt", false, 0);
	help_frame_t::add_helpfile(section, nullptr, "missing.txt", false, 0);
	help_frame_t::add_helpfile(section, nullptr, "", false, 0);
	EXPECT_STREQ(section.get_str(), "<a href=\"mouse.txt\">Maus</a><br>\n"
	                                "+<a href=\"depot.txt\">*Depots</a><br>\n"
	                                "<a href=\"options.txt\">Einstellungen aendern</a><br>\n");

	help_frame_t::open_help("mouse.txt");
	help_frame_t* const help = open_window();
	ASSERT_NE(help, nullptr);
	EXPECT_TRUE(help->get_index_pane().is_visible());
	koord const size = help->get_fenstergroesse();
	EXPECT_GE(help->get_text_pane().get_pos().x, help->get_index_text().get_groesse().x + 20);
	int depot_links = 0;
	for (gui_flowtext_t::hyperlink_t const& l : help->get_index_text().get_links()) {
		depot_links += l.param == "depot.txt";
	}
	EXPECT_EQ(depot_links, 1);
	help->action_triggered(&help->get_index_text(), value_t((void const*)"depot.txt"));
	EXPECT_EQ(shown(), "<title>Depots</title>d");
	EXPECT_EQ(help->get_fenstergroesse(), size);
	EXPECT_STREQ(help->get_name(), "Help - Depots");
}


// One help window: the help tool, the title bar's gadget and F1 open or
// raise it with their file; a key without a tool opens the keyboard page.
TEST_F(help_window, tool_gadget_and_keys_open_one_window)
{
	folder.file("en", "kolvarion.txt", "<title>Kolvarion</title>k");
	folder.file("en", "jump_frame.txt", "<title>Jump</title>j");
	wkz_help_t tool;
	EXPECT_FALSE(tool.init(nullptr, nullptr));
	EXPECT_EQ(shown(), "<title>Kolvarion</title>k");

	struct helped_t : gui_frame_t
	{
		helped_t() : gui_frame_t("helped") { set_fenstergroesse(koord(150, 60)); }
		char const* get_hilfe_datei() const override { return "jump_frame.txt"; }
	};
	helped_t* const other = new helped_t();
	ASSERT_GE(win_open_at(300, 200, other, WIN_PLAIN, 999), 0);
	ASSERT_TRUE(win_is_topmost(other));
	koord const before = open_window()->get_fenstergroesse();
	// The help gadget sits right of the close gadget in the title bar.
	click(300 + 16 + 4, 200 + 4);
	EXPECT_EQ(shown(), "<title>Jump</title>j");
	EXPECT_TRUE(win_is_topmost(open_window())) << "raised";
	EXPECT_EQ(open_window()->get_fenstergroesse(), before) << "an open window keeps its size";
	EXPECT_EQ(win_count(), 2u);
}


// The Tools section follows the toolbars: a palette's own page, then the
// pages that go with rail, road and (once) the special tools.
TEST_F(help_window, the_index_follows_the_toolbars)
{
	for (char const* name : { "mainmenu.txt", "railtools.txt", "bridges.txt", "signals.txt", "signal_spacing.txt",
	                          "special.txt", "baum_build.txt", "factory_build.txt", "list.txt", "haltlist.txt" }) {
		folder.file("en", name, std::string("<title>") + name + "</title>");
	}
	toolbar_t rail(werkzeug_t::TOOLBAR_TOOL | 1, "RAILTOOLS", "railtools.txt", koord(32, 32));
	toolbar_t special(werkzeug_t::TOOLBAR_TOOL | 2, "SPECIALTOOLS", "special.txt", koord(32, 32));
	toolbar_t edit(werkzeug_t::TOOLBAR_TOOL | 3, "EDITTOOLS", "edittools.txt", koord(32, 32));
	toolbar_t lists(werkzeug_t::TOOLBAR_TOOL | 4, "LISTTOOLS", "list.txt", koord(32, 32));
	for (toolbar_t* const bar : { &rail, &special, &edit, &lists }) {
		werkzeug_t::toolbar_tool.append(bar);
	}
	help_frame_t help("mainmenu.txt");
	werkzeug_t::toolbar_tool.clear();
	std::vector<std::string> targets;
	for (gui_flowtext_t::hyperlink_t const& l : help.get_index_text().get_links()) {
		targets.push_back(l.param);
	}
	// Bridges and signals are native-only pages: found only in English they are left out.
	EXPECT_EQ(targets, (std::vector<std::string>{ "keys.txt", "mainmenu.txt", "railtools.txt", "signal_spacing.txt", "special.txt", "baum_build.txt", "factory_build.txt",
	                                              "list.txt", "haltlist.txt" }))
	    << "the list palette's page comes once, after the toolbars; the builders once";
}
