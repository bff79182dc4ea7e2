/*
 * Tests the tool tables, the reader of menuconf.tab and the toolbars, which work together through
 * static lists in werkzeug_t. create_tool_tables() has to come first, because read_menu() changes
 * the entries it finds there and builds toolbars that point to them. refresh_toolbars() then gives
 * the toolbars their palettes, and only with a palette can a toolbar be shown or appear inside
 * another one. The lists and the icon size outlive a test, so each test empties the tables again,
 * through tool_tables_t or by calling free_tool_tables() itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <string>

#include "besch/pak_test_support.h"
#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "demoset/loaded_set.h"
#include "gui/kolwin.h"
#include "gui/werkzeug_waehler.h"
#include "kolmenu.h"
#include "kolmenu_toolbar.h"
#include "kolwerkz.h"
#include "tiny_world.h"

namespace {

// The tool tables and toolbars of one test, emptied again afterwards.
struct tool_tables_t
{
	tool_tables_t() { create_tool_tables(); }
	~tool_tables_t()
	{
		free_tool_tables();
		for (toolbar_t* const bar : werkzeug_t::toolbar_tool) {
			delete bar->get_werkzeug_waehler();
			delete bar;
		}
		werkzeug_t::toolbar_tool.clear();
		// read_menu() overwrites this global, for example with 24 x 20; later tests count on the
		// default.
		toolbar_icon_size = koord(32, 32);
	}
};

void write_text(std::string const& path, std::string const& text)
{
	FILE* const f = fopen(path.c_str(), "wb");
	fwrite(text.data(), 1, text.size(), f);
	fclose(f);
}

} // namespace


TEST(tool_tables, every_entry_has_the_id_of_its_row_and_the_factories_refuse_the_rest)
{
	tool_tables_t tables;
	ASSERT_EQ(werkzeug_t::general_tool.get_count(), 38u);
	ASSERT_EQ(werkzeug_t::simple_tool.get_count(), 36u);
	ASSERT_EQ(werkzeug_t::dialog_tool.get_count(), 29u);
	for (uint32 i = 0; i < 38; i++) {
		// The underground view is general tool 34 under its simple tool id.
		EXPECT_EQ(werkzeug_t::general_tool[i]->get_id(), i == 34 ? 0x200F : 0x1000 | i) << i;
	}
	for (uint32 i = 0; i < 36; i++) {
		// Entry 27 (0x201B) is retired but keeps its null slot, so that the ids after it still
		// equal their row numbers.
		if (i == 27) {
			EXPECT_EQ(werkzeug_t::simple_tool[i], nullptr);
			continue;
		}
		EXPECT_EQ(werkzeug_t::simple_tool[i]->get_id(), 0x2000 | i) << i;
	}
	for (uint32 i = 0; i < 29; i++) {
		EXPECT_EQ(werkzeug_t::dialog_tool[i]->get_id(), 0x4000 | i) << i;
	}

	log_capture_t log;
	// The low 12 bits are the row: 0x1022 is general tool 34, which answers with its simple tool
	// id 0x200F. With both kind bits set, as in 0x3005, the general table wins. 0x2024 (row 36)
	// and 0x401D (row 29) lie one past the end of their tables, and 0x8001 is a toolbar's id,
	// which this factory does not build. An expected -1 stands for a null result.
	struct { unsigned id; int expected; } const cases[] = {
		{ 0x1022, 0x200F }, { 0x3005, 0x1005 }, { 0x401C, 0x401C }, { 0x201B, -1 }, { 0xFFFF, -1 }, { 0x1FFF, -1 },
		{ 0x8001, -1 }, { 0x2024, -1 }, { 0x401D, -1 },
	};
	for (auto const& c : cases) {
		werkzeug_t* const tool = create_tool(c.id);
		EXPECT_EQ(tool ? tool->get_id() : -1, c.expected) << std::hex << c.id;
		// The caller owns what create_tool() returns; deleting the null of a refused id does
		// nothing.
		delete tool;
	}
	EXPECT_TRUE(log.contains("deprecated tool [27] requested"));
	EXPECT_TRUE(log.contains("cannot satisfy request for general_tool[4095]!"));
	EXPECT_TRUE(log.contains("cannot satisfy request for tool with id 32769!"));
}


TEST(tool_tables, freeing_empties_the_tables_and_skips_the_retired_entry)
{
	create_tool_tables();
	free_tool_tables();
	EXPECT_EQ(werkzeug_t::general_tool.get_count(), 0u);
	EXPECT_EQ(werkzeug_t::simple_tool.get_count(), 0u);
	EXPECT_EQ(werkzeug_t::dialog_tool.get_count(), 0u);
}


// The end of the program frees the toolbars with the tools: their palettes,
// one of them still open, and the placeholders they own go too (the leak
// checker sees what stays).
TEST(tool_tables, freeing_takes_the_toolbars_and_their_palettes_along)
{
	tiny_world_t world(8, 8);
	world.add_players();
	// The windows work on this world until the null at the end of the test, which has to come
	// before the world is destroyed.
	win_attach_world(world.get());
	create_tool_tables();
	toolbar_t* const main_bar = new toolbar_t(0x8000, "", "", koord(32, 32));
	toolbar_t* const inner = new toolbar_t(0x8001, "Inner", "", koord(32, 32));
	werkzeug_t::toolbar_tool.append(main_bar);
	werkzeug_t::toolbar_tool.append(inner);
	inner->set_icon(3);
	werkzeug_t::general_tool[0]->set_icon(7);
	main_bar->append(werkzeug_t::general_tool[0]);
	main_bar->append(inner);
	werkzeug_t* const separator = new wkz_dummy_t();
	separator->set_default_param("-");
	separator->shortcut_key = 1;
	// append_own() hands the separator to the toolbar, so the test must not delete it; with plain
	// append() it would stay the caller's.
	inner->append_own(separator);
	// The palettes are made here; init() needs one to open.
	refresh_toolbars(world.get());
	EXPECT_FALSE(inner->init(world.get(), world.player(0)));
	ASSERT_NE(inner->get_werkzeug_waehler(), nullptr);
	ASSERT_TRUE(win_is_shown(inner->get_werkzeug_waehler()));

	free_tool_tables();
	EXPECT_EQ(werkzeug_t::toolbar_tool.get_count(), 0u);
	// The inner palette was still open when the tools were freed, so its window has to be gone
	// from the window list as well.
	EXPECT_EQ(win_count(), 0u);
	win_attach_world(nullptr);
}


TEST(menu_configuration, shortcut_key_notation)
{
	// A caret keeps the low five bits of the letter: P is 80, giving 16, and both cases work, as
	// ^a gives 1. A number after # is cut to 16 bits, so 65537 becomes 1. Function keys count up
	// from F1 = 256, so F12 is 267. A comma ends the field, which is why that key has a name of
	// its own. 0xFFFF means not recognised.
	struct { char const* text; uint16 code; } const cases[] = {
		{ "k", 107 }, { "K", 75 }, { "k,x", 107 }, { "F", 70 }, { "#", 35 }, { "^", 94 }, { "^P", 16 }, { "^a", 1 },
		{ "#32", 32 }, { "#65537", 1 }, { "F1", 256 }, { "F12", 267 }, { "F0", 0xFFFF }, { "Fx", 0xFFFF },
		{ "COMMA", 44 }, { "HOME", 278 }, { "END", 279 }, { "xy", 0xFFFF },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(parse_shortcut_key(c.text), c.code) << c.text;
	}
}


TEST(menu_configuration, reads_tool_lines_toolbars_and_sorts_the_keys)
{
	// The fixed tools first: the object data's builders follow them.
	tool_tables_t tables;
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(KOL_TEST_DATA_DIR "/pak.demo/", "Loading paks ..."));
	temp_folder_t folder;
	// Opening a file for writing creates no folders, so config has to exist before write_text() is
	// called.
	mkdir(folder.file("config").c_str(), 0777);
	write_text(folder.file("config/menuconf.tab"),
	           "general_tool[14] = ,,,k\n"
	           "simple_tool[3] = 5,^P\n"
	           "simple_tool[17] = 1,K\n"
	           "dialog_tool[2] = 99,a\n"
	           "icon_width = 24\n"
	           "icon_height = 20\n"
	           "toolbar[0][0] = general_tool[0]\n"
	           "toolbar[0][1] = toolbar[1],2,,Roads,roads.txt\n"
	           "toolbar[0][2] = toolbar[1]\n"
	           "toolbar[0][3] = general_tool[99]\n"
	           "toolbar[1][0] = general_tool[14],3,,city_road\n"
	           "toolbar[1][1] = ways(1,0)\n"
	           "toolbar[1][2] = general_tool[0]\n"
	           "toolbar[1][3] = -\n"
	           "-\n");
	// Fetched before reading, so that the checks below can tell an entry changed in place from one
	// that was replaced.
	werkzeug_t* const way_tool = werkzeug_t::general_tool[14];
	uint16 const way_icon = way_tool->get_icon(nullptr);
	werkzeug_t::read_menu(folder.get().c_str());

	// A general tool has its key in the fourth field, while simple and dialog tools have it in the
	// second, right after the icon.
	EXPECT_EQ(way_tool->shortcut_key, 107);
	EXPECT_EQ(way_tool->get_icon(nullptr), way_icon);  // empty fields change nothing
	werkzeug_t* const industry = werkzeug_t::simple_tool[3];
	EXPECT_EQ(industry->shortcut_key, 16);
	EXPECT_EQ(industry->get_icon(nullptr), skinverwaltung_t::menu_simple_tools->get_bild_nr(5));
	// Only the icon of that line is refused: its key a still turns up in the sorted keys below.
	EXPECT_TRUE(set.log.contains("wrong icon (99) given for dialog_tool[2]"));
	EXPECT_EQ(toolbar_icon_size, koord(24, 20));

	// Keys sorted with upper and lower case of a letter together, the upper first.
	std::string keys;
	for (werkzeug_t const* const tool : werkzeug_t::shortcut_tools) {
		keys += (char)(tool->shortcut_key < 32 ? '^' : tool->shortcut_key);
	}
	// Plain character order would give ^Kak, as K is 75 and a is 97. The placeholder ways(1,0)
	// also carries a key value, 1, but is not in this list.
	EXPECT_EQ(keys, "^aKk");

	ASSERT_EQ(werkzeug_t::toolbar_tool.get_count(), 2u);
	toolbar_t* const roads = werkzeug_t::toolbar_tool[1];
	EXPECT_EQ(roads->get_id(), 0x8001);
	EXPECT_STREQ(roads->get_default_param(nullptr), "Roads");
	EXPECT_STREQ(roads->get_helpfile(), "roads.txt");
	EXPECT_EQ(werkzeug_t::toolbar_tool[0]->get_tools().get_count(), 2u);  // the repeated toolbar and tool 99 add nothing
	EXPECT_TRUE(set.log.contains("No general tool 99 defined (max 38)!"));

	// The entry with its own settings is a copy; the one without is the table's tool itself.
	slist_tpl<werkzeug_t*> const& entries = roads->get_tools();
	// The separator line counts as an entry too, so the four lines of toolbar 1 give four entries.
	ASSERT_EQ(entries.get_count(), 4u);
	werkzeug_t* const city_road = entries.at(0);
	// The line names general tool 14, which is 0x100E, but the parameter city_road turns the copy
	// into a different class with the id of row 36.
	EXPECT_EQ(city_road->get_id(), 0x1024);
	EXPECT_NE(dynamic_cast<wkz_build_cityroad*>(city_road), nullptr);
	EXPECT_STREQ(city_road->get_default_param(nullptr), "city_road");
	EXPECT_EQ(city_road->get_icon(nullptr), skinverwaltung_t::menu_bar_tools->get_bild_nr(3));
	// The copy is also entered in the general table, so it is among the tools that
	// free_tool_tables() clears away.
	EXPECT_TRUE(werkzeug_t::general_tool.is_contained(city_road));
	// Key 1 marks a placeholder, whose parameter keeps the text of the line for the builders it
	// stands for.
	EXPECT_EQ(entries.at(1)->shortcut_key, 1);
	EXPECT_STREQ(entries.at(1)->get_default_param(nullptr), "ways(1,0)");
	EXPECT_EQ(entries.at(2), werkzeug_t::general_tool[0]);
	EXPECT_EQ(werkzeug_t::toolbar_tool[0]->get_tools().at(0), werkzeug_t::general_tool[0]);
}


TEST(menu_configuration, a_missing_file_leaves_the_tools_without_toolbars)
{
	tool_tables_t tables;
	log_capture_t log;
	werkzeug_t::read_menu("/nonexistent/");
	EXPECT_TRUE(log.contains("Can't read /nonexistent/config/menuconf.tab"));
	EXPECT_EQ(werkzeug_t::toolbar_tool.get_count(), 0u);
}


// Every layout step of the toolbars and the height of the main menu bar
// come from the icon size: one that is not a positive pixel count (or does
// not fit the screen's coordinates) falls back to the default.
TEST(menu_configuration, an_icon_size_that_is_no_size_falls_back_to_the_default)
{
	// Width and height are judged separately: 70000 is too large for a 16-bit coordinate and
	// becomes 32, while the 40 beside it stays. Text without a number, such as abc, counts as no
	// size.
	struct { char const* width; char const* height; koord expected; } const cases[] = {
		{ "0", "-4", koord(32, 32) }, { "70000", "40", koord(32, 40) }, { "48", "abc", koord(48, 32) },
	};
	for (auto const& c : cases) {
		// Made anew for each row: its destructor restores the icon size, so no row sees what the
		// row before it left.
		tool_tables_t tables;
		temp_folder_t folder;
		mkdir(folder.file("config").c_str(), 0777);
		write_text(folder.file("config/menuconf.tab"), std::string("icon_width = ") + c.width + "\nicon_height = " + c.height
		                                                   + "\ntoolbar[0][0] = general_tool[0]\n");
		log_capture_t log;
		werkzeug_t::read_menu(folder.get().c_str());
		EXPECT_EQ(toolbar_icon_size, c.expected) << c.width << " " << c.height;
		ASSERT_EQ(werkzeug_t::toolbar_tool.get_count(), 1u);
		EXPECT_EQ(werkzeug_t::toolbar_tool[0]->iconsize, c.expected);
		EXPECT_EQ(win_get_toolbar_height(), c.expected.y);
	}
}


TEST(toolbars, palettes_follow_the_icons_of_their_entries)
{
	tool_tables_t tables;
	tiny_world_t world(8, 8);
	world.add_players();
	// No object set is loaded here, so the icon numbers are set by hand; an entry without one
	// would not reach a palette.
	werkzeug_t::general_tool[0]->set_icon(7);
	werkzeug_t::general_tool[1]->set_icon(8);
	toolbar_t* const main_bar = new toolbar_t(0x8000, "", "", koord(32, 32));
	toolbar_t* const inner = new toolbar_t(0x8001, "Inner", "", koord(32, 32));
	toolbar_t* const edit = new toolbar_t(0x8002, "EDITTOOLS", "", koord(32, 32));
	werkzeug_t::toolbar_tool.append(main_bar);
	werkzeug_t::toolbar_tool.append(inner);
	werkzeug_t::toolbar_tool.append(edit);
	inner->set_icon(3);
	edit->set_icon(4);
	main_bar->append(werkzeug_t::general_tool[0]);
	main_bar->append(inner);
	main_bar->append(edit);
	main_bar->append(werkzeug_t::general_tool[2]);  // no icon: left out
	inner->append(werkzeug_t::general_tool[1]);
	// Added below with append(), so it stays the test's own and is deleted at the end.
	werkzeug_t* const separator = new wkz_dummy_t();
	separator->set_default_param("-");
	separator->shortcut_key = 1;
	inner->append(separator);
	edit->append(werkzeug_t::general_tool[1]);

	// Without a palette a toolbar has no icon; the second pass brings the inner one in.
	EXPECT_EQ(inner->get_icon(world.player(0)), 0xFFFF);
	refresh_toolbars(world.get());
	werkzeug_waehler_t const* const bar = main_bar->get_werkzeug_waehler();
	ASSERT_NE(bar, nullptr);
	// Two of the four entries are left: the tool with an icon and the inner toolbar. The editing
	// toolbar is withheld from the active player, and general tool 2 has no icon.
	ASSERT_EQ(bar->get_tool_count(), 2u);
	EXPECT_EQ(bar->get_tool(1), inner);
	ASSERT_EQ(inner->get_werkzeug_waehler()->get_tool_count(), 2u);
	// In the palette the separator is represented by the shared dummy tool, not by the object that
	// was appended.
	EXPECT_EQ(inner->get_werkzeug_waehler()->get_tool(1), werkzeug_t::dummy_tool);

	// The editing tools are the public player's alone.
	EXPECT_EQ(edit->get_icon(world.player(0)), 0xFFFF);
	EXPECT_EQ(edit->get_icon(world.player(1)), 4);

	// Using a toolbar never selects it; a second use raises its open palette.
	EXPECT_FALSE(inner->init(world.get(), world.player(0)));
	// For a toolbar, selected means that its palette is open, so this is true although init()
	// returned false; exit() closes the palette again.
	EXPECT_TRUE(inner->is_selected(world.get()));
	EXPECT_FALSE(inner->exit(world.get(), world.player(0)));
	EXPECT_FALSE(inner->is_selected(world.get()));
	// The same call that opened the inner palette shows nothing here, because player 0 may not use
	// the editing tools.
	EXPECT_FALSE(edit->init(world.get(), world.player(0)));
	EXPECT_FALSE(edit->is_selected(world.get()));

	// A scripted scenario's tool rule leaves the tool out at once, and
	// lifting the rule brings it back.
	scenario_t* const sc = new scenario_t(world.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	world->set_scenario(sc);
	using rule_t = scenario_t::forbidden_t;
	uint16 const first = werkzeug_t::general_tool[0]->get_id();
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, first, -1), true);
	// The test does not refresh the toolbars itself: applying the rule refills the same palette
	// object, and the inner toolbar moves up to slot 0.
	ASSERT_EQ(bar->get_tool_count(), 1u);
	EXPECT_EQ(bar->get_tool(0), inner);
	// This is a new rule object with equal values, so a rule is found by its contents and not by
	// its address.
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, first, -1), false);
	EXPECT_EQ(bar->get_tool_count(), 2u);
	delete separator;
}
