// The scenario chooser and the scenario information window: which folders
// are listed and in what order, what starting a scenario from the list
// does, and the information window's tabs, refreshes and links.
#include "../script/scenario_fixture.h"

#include <string>
#include <vector>

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "gui/news_window.h"
#include "gui/scenario_frame.h"
#include "gui/scenario_info.h"
#include "kolworld.h"
#include "script/script_vm.h"
#include "../tiny_world.h"

namespace {

// Texts with links to a square and to tabs; the goal follows a variable.
char const* const text_script =
	"goal <- \"first goal\"\n"
	"function get_map_file() { return \"map.sve\" }\n"
	"function start() {}\n"
	"function get_info_text(pl) { return \"<a href='(12,34'>there</a> <a href='result'>r</a>\" }\n"
	"function get_goal_text(pl) { return goal }\n"
	"function get_rule_text(pl) { return \"rules\" }\n"
	"function get_result_text(pl) { return \"result\" }\n"
	"function get_about_text(pl) { return \"about\" }\n"
	"function is_scenario_completed(pl) { return 0 }\n";

struct news_text_t : news_window
{
	using news_window::text;
};

std::string text_of(news_window* w)
{
	return (w->*(&news_text_t::text)).get_str();
}

std::vector<std::string> listed(savegame_frame_t const& frame)
{
	std::vector<std::string> rows;
	for (savegame_frame_t::dir_entry_t const& row : frame.get_rows()) {
		if (row.kind == savegame_frame_t::DIRLIST_HEADER) {
			rows.push_back("header");
		}
		else {
			rows.push_back(std::string(row.action_button->get_text()) + "=" + row.info_label->get_text_pointer());
		}
	}
	return rows;
}

savegame_frame_t::dir_entry_t const& row_named(savegame_frame_t const& frame, char const* name)
{
	for (savegame_frame_t::dir_entry_t const& row : frame.get_rows()) {
		if (row.kind == savegame_frame_t::DIRLIST_FILE && std::string(row.action_button->get_text()) == name) {
			return row;
		}
	}
	ADD_FAILURE() << "no row " << name;
	return *frame.get_rows().begin();
}

} // namespace


class scenario_windows_test : public scenario_test
{
protected:
	void SetUp() override
	{
		scenario_test::SetUp();
		world.add_players();
	}

	void add_with_map(char const* name, char const* script)
	{
		add_scenario(name, script);
		ASSERT_TRUE(world->speichern((scenario_folder(name) + "map.sve").c_str(), loadsave_t::binary, "0.112.4", true));
	}

	scenario_frame_t* open_chooser()
	{
		scenario_frame_t* const chooser = new scenario_frame_t(world.get());
		EXPECT_GE(win_open(chooser, WIN_PLAIN, scenario_frame_t::MAGIC), 0);
		return chooser;
	}

	scenario_info_t* open_info()
	{
		scenario_info_t* const info = new scenario_info_t(world.get());
		EXPECT_GE(win_open(info, WIN_PLAIN, scenario_info_t::MAGIC), 0);
		return info;
	}

	static void choose(scenario_frame_t* chooser, char const* name)
	{
		chooser->action_triggered(row_named(*chooser, name).action_button, value_t(0L));
	}

	tiny_world_t world{ 16, 40 };
};


// Folders with a script only, the add-ons first, each folder's scenarios in
// descending byte order; the same name in both folders is listed twice.
TEST_F(scenario_windows_test, chooser_lists_scenario_folders_addons_first_in_descending_order)
{
	for (char const* name : { "Zeta", "alpha", "beta" }) {
		add_scenario(name, "");
	}
	make_folder(scenario_folder("no_script"));
	make_folder("addons");
	make_folder("addons/pak");
	make_folder("addons/pak/scenario");
	for (char const* name : { "alpha", "mine.v2" }) {
		make_folder(std::string("addons/pak/scenario/") + name);
		write((std::string("addons/pak/scenario/") + name + "/scenario.nut").c_str(), "");
	}
	scenario_frame_t* const chooser = open_chooser();
	EXPECT_STREQ(chooser->get_name(), "Load scenario");
	EXPECT_EQ(listed(*chooser), (std::vector<std::string>{ "header", "mine.v2=mine", "alpha=alpha", "header",
	                                                        "beta=beta", "alpha=alpha", "Zeta=Zeta" }));
	for (savegame_frame_t::dir_entry_t const& row : chooser->get_rows()) {
		EXPECT_TRUE(row.kind == savegame_frame_t::DIRLIST_HEADER || !row.delete_button->is_visible());
	}
}


// A refusal: one news window with its text, the chooser gone, an open
// information window kept. A start: unpaused, a new information window.
TEST_F(scenario_windows_test, starting_from_the_chooser)
{
	add_with_map("good", text_script);
	add_scenario("broken", "function get_map_file( {\n");
	ASSERT_EQ(scenario_t::start(world.get(), "good"), nullptr);
	scenario_info_t* const old_info = open_info();
	old_info->open_result_tab();

	scenario_frame_t* const chooser = open_chooser();
	choose(chooser, "broken");
	EXPECT_EQ(win_find_magic(scenario_info_t::MAGIC), old_info);
	EXPECT_EQ(win_find_magic(scenario_frame_t::MAGIC), nullptr);
	// Besides the information window only the news and the script's own
	// error window are left.
	std::vector<std::string> news;
	while (gui_frame_t* const top = win_top_frame()) {
		if (news_window* const n = dynamic_cast<news_window*>(top)) {
			news.push_back(text_of(n));
		}
		win_close(top);
	}
	ASSERT_EQ(news.size(), 1u);
	EXPECT_NE(news[0].find("Loading scenario script failed"), std::string::npos);

	world->set_paused(true);
	choose(open_chooser(), "good");
	EXPECT_FALSE(world->is_paused());
	EXPECT_EQ(win_count(), 1u);
	scenario_info_t* const info = dynamic_cast<scenario_info_t*>(win_find_magic(scenario_info_t::MAGIC));
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->get_tabs().get_active_tab_index(), scenario_info_t::TAB_INFO);
	EXPECT_STREQ(world->get_scenario()->get_scenario_name(), "good");
}


// Tabs: five texts and the debug tab, the error log before it when the
// script failed; the result tab on the script's request, in the same window.
TEST_F(scenario_windows_test, information_window_tabs)
{
	add_with_map("good", text_script);
	ASSERT_EQ(scenario_t::start(world.get(), "good"), nullptr);
	scenario_info_t* const info = open_info();
	EXPECT_EQ(info->get_tabs().get_count(), 6);
	EXPECT_STREQ(info->get_name(), "Scenario information");

	EXPECT_TRUE(world->get_scenario()->open_info_win());
	EXPECT_EQ(win_find_magic(scenario_info_t::MAGIC), info);
	EXPECT_EQ(info->get_tabs().get_active_tab_index(), scenario_info_t::TAB_RESULT);
	win_close_all(true);

	world->get_scenario()->get_script()->set_error("boom");
	scenario_info_t* const failed = open_info();
	EXPECT_EQ(failed->get_tabs().get_count(), 7);
	win_close_all(true);

	EXPECT_TRUE(world->get_scenario()->open_info_win()) << "opens one when none is open";
	scenario_info_t* const opened = dynamic_cast<scenario_info_t*>(win_find_magic(scenario_info_t::MAGIC));
	ASSERT_NE(opened, nullptr);
	EXPECT_EQ(opened->get_tabs().get_active_tab_index(), scenario_info_t::TAB_RESULT);
}


// A redraw takes only strings that changed.
TEST_F(scenario_windows_test, redraw_refreshes_only_changed_texts)
{
	add_with_map("good", text_script);
	ASSERT_EQ(scenario_t::start(world.get(), "good"), nullptr);
	scenario_info_t* const info = open_info();
	auto first_word = [](gui_flowtext_t& t) { return t.get_nodes().empty() ? std::string() : t.get_nodes().begin()->text; };
	EXPECT_EQ(first_word(info->get_goal()), "first");

	info->get_info().set_tagged_text("untouched");
	world->get_scenario()->get_goal_text().set_text("second goal");
	info->zeichnen(koord(0, 0), info->get_fenstergroesse());
	EXPECT_EQ(first_word(info->get_goal()), "second");
	EXPECT_EQ(first_word(info->get_info()), "untouched");
	EXPECT_FALSE(world->get_scenario()->get_goal_text().has_changed());
}


// A text the script leaves out or fails to compute is shown empty, not as
// the placeholder the text component draws for an absent text.
TEST_F(scenario_windows_test, texts_a_script_does_not_give_are_empty)
{
	add_with_map("sparse", "function get_map_file() { return \"map.sve\" }\n"
	                       "function get_goal_text(pl) { return missing_variable }\n"
	                       "function get_rule_text(pl) { return null }\n");
	ASSERT_EQ(scenario_t::start(world.get(), "sparse"), nullptr);
	scenario_info_t* const info = open_info();
	for (gui_flowtext_t* const text : { &info->get_info(), &info->get_goal() }) {
		std::string shown;
		for (auto const& node : text->get_nodes()) {
			shown += node.text;
		}
		EXPECT_EQ(shown, "");
	}
	EXPECT_EQ(world->get_scenario()->get_goal_text().operator char const*(), nullptr) << "the text itself stays absent";
}


// Links: a square moves the view (the closing parenthesis may be missing),
// anything else beginning with "(" does nothing; tab names match exactly.
TEST_F(scenario_windows_test, information_window_links)
{
	add_with_map("good", text_script);
	ASSERT_EQ(scenario_t::start(world.get(), "good"), nullptr);
	scenario_info_t* const info = open_info();
	karte_t* const w = world.get();
	w->set_world_position_3d(w->lookup_kartenboden(koord(12, 34))->get_pos());
	koord const at_square = w->get_world_position();
	w->set_world_position_3d(w->lookup_kartenboden(koord(1, 1))->get_pos());
	koord const home = w->get_world_position();
	ASSERT_NE(at_square, home);

	struct { char const* target; bool moves; } const squares[] = {
		{ "(12,34", true }, { "(12,34)", true }, { "(12)", false }, { "(16,3)", false },
		{ "(65548,34)", false }, { "(-1,3)", false }, { "", false },
	};
	for (auto const& c : squares) {
		SCOPED_TRACE(c.target);
		w->set_world_position_3d(w->lookup_kartenboden(koord(1, 1))->get_pos());
		EXPECT_TRUE(info->action_triggered(&info->get_info(), value_t((void const*)c.target)));
		EXPECT_EQ(w->get_world_position(), c.moves ? at_square : home);
	}

	struct { char const* target; int tab; } const tabs[] = {
		{ "result", scenario_info_t::TAB_RESULT }, { "Result", scenario_info_t::TAB_RESULT },
		{ "about", scenario_info_t::TAB_ABOUT }, { "goal", scenario_info_t::TAB_GOAL }, { "goals", scenario_info_t::TAB_GOAL },
	};
	for (auto const& c : tabs) {
		SCOPED_TRACE(c.target);
		info->action_triggered(&info->get_info(), value_t((void const*)c.target));
		EXPECT_EQ(info->get_tabs().get_active_tab_index(), c.tab);
	}
	// The info text's own link reaches the window through the text.
	ASSERT_EQ(info->get_info().get_links().get_count(), 2u);
}


// The script names its squares as they lay when the scenario began: after a
// quarter turn a link still leads to the square it named.
TEST_F(scenario_windows_test, information_window_links_follow_a_turned_map)
{
	add_with_map("good", text_script);
	ASSERT_EQ(scenario_t::start(world.get(), "good"), nullptr);
	scenario_info_t* const info = open_info();
	karte_t* const w = world.get();
	koord named(12, 34);
	named.rotate90((sint16)(w->get_size().y - 1));
	w->rotate90();
	w->set_world_position_3d(w->lookup_kartenboden(named)->get_pos());
	koord const at_named = w->get_world_position();
	w->set_world_position_3d(w->lookup_kartenboden(koord(1, 1))->get_pos());
	koord const home = w->get_world_position();
	ASSERT_NE(at_named, home);

	EXPECT_TRUE(info->action_triggered(&info->get_info(), value_t((void const*)"(12,34)")));
	EXPECT_EQ(w->get_world_position(), at_named);
	// Off the script's map (16 wide) it is off the turned map too.
	w->set_world_position_3d(w->lookup_kartenboden(koord(1, 1))->get_pos());
	EXPECT_TRUE(info->action_triggered(&info->get_info(), value_t((void const*)"(16,3)")));
	EXPECT_EQ(w->get_world_position(), home);
}


// A scenario started right after another shows its own texts, not the
// other's still-fresh ones.
TEST_F(scenario_windows_test, a_new_scenario_shows_its_own_texts)
{
	add_with_map("good", text_script);
	std::string other = text_script;
	other.replace(other.find("first goal"), 10, "other goal");
	add_with_map("other", other.c_str());
	ASSERT_EQ(scenario_t::start(world.get(), "good"), nullptr);
	world->get_scenario()->update_texts();
	ASSERT_EQ(std::string(world->get_scenario()->get_goal_text()), "first goal");
	ASSERT_EQ(scenario_t::start(world.get(), "other"), nullptr);
	world->get_scenario()->update_texts();
	EXPECT_EQ(std::string(world->get_scenario()->get_goal_text()), "other goal");
}
