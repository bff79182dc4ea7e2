// Scenarios with their scripts: starting one, its goals, its rules as the
// script sets them, its texts, and a running scenario saved and loaded.
#include "scenario_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "dataobj/loadsave.h"
#include "dataobj/autofahrplan.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolwerkz.h"
#include "linehandle_t.h"
#include "utils/cbuffer.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "../besch/pak_test_support.h"
#include "../dataobj/command_link.h"
#include "../loadsave_test_util.h"
#include "../recording_news.h"
#include "../tiny_world.h"

namespace {

using rule_t = scenario_t::forbidden_t;

// Player 0 wins when the script's goal variable says so; the state shows
// what start, save and resume_game saw.
char const* const goal_script =
	"goal <- 0\n"
	"state <- { started = 0, restored = \"\", resumed = \"\" }\n"
	"function get_map_file() { return \"map.sve\" }\n"
	"function start() { state.started++; rules.forbid_tool(player_all, tool_remover) }\n"
	"function is_scenario_completed(pl) { return pl == 0 ? goal : 10 }\n"
	"function get_result_text(pl) { return \"result of \" + pl }\n"
	"function get_goal_text(pl) { return \"goal at \" + goal }\n"
	"function save() { return \"state.restored = \\\"started \" + state.started + \"\\\"; goal = \" + goal }\n"
	"function resume_game() { state.resumed = state.restored }\n";

std::string keys(scenario_t const& sc)
{
	std::string out;
	for (rule_t const* r : sc.get_rules()) {
		out += std::to_string(r->type) + "/" + std::to_string(r->player_nr) + "/" + std::to_string(r->tool_id) + "/"
		       + std::to_string(r->waytype) + (r->type == rule_t::region_rule ? " " + std::string(r->pos_nw.get_str()) + "-" + std::string(r->pos_se.get_str()) : "")
		       + " ";
	}
	return out;
}

} // namespace


// A world of two human players whose map is the scenario's map.
class scenario_world_test : public scenario_test
{
protected:
	void SetUp() override
	{
		scenario_test::SetUp();
		world.add_players();
	}

	// A scenario folder whose map is the world as it is now.
	void add_with_map(char const* name, char const* script)
	{
		add_scenario(name, script);
		ASSERT_TRUE(world->speichern((scenario_folder(name) + "map.sve").c_str(), loadsave_t::binary, "0.112.4", true));
	}

	scenario_t* scenario() const { return world->get_scenario(); }
	std::string eval_here(char const* expression) { return eval(*scenario()->get_script(), expression); }

	tiny_world_t world{ 12, 8 };
};


// Starting: script, map, rules and start; each refusal leaves the world's
// scenario as it was.
TEST_F(scenario_world_test, starting_by_folder_name_and_its_refusals)
{
	add_with_map("goal", goal_script);
	add_scenario("no_map", "function start() {}\n");
	add_scenario("outside", "function get_map_file() { return \"../goal/map.sve\" }\n");
	add_scenario("missing_map", "function get_map_file() { return \"none.sve\" }\n");
	add_scenario("absolute_map", "function get_map_file() { return \"/tmp/map.sve\" }\n");
	add_scenario("broken", "function get_map_file( {\n");
	struct { char const* name; char const* refusal; } const cases[] = {
		{ "nowhere", "Loading scenario script failed" }, { "broken", "Loading scenario script failed" },
		{ "../pak/scenario/goal", "Loading scenario script failed" }, { "", "Loading scenario script failed" },
		{ "no_map", "No scenario map specified" }, { "outside", "No scenario map specified" },
		{ "absolute_map", "No scenario map specified" },
		{ "missing_map", "Could not load scenario map!" },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.name);
		scenario_t const* const before = scenario();
		EXPECT_STREQ(scenario_t::start(world.get(), c.name), c.refusal);
		if (strcmp(c.name, "missing_map") != 0) {
			EXPECT_EQ(scenario(), before);
		}
		EXPECT_FALSE(scenario()->active());
		win_close_all(true);
	}

	world->get_message()->add_msg("old news", koord::invalid, 0, 0, 0);
	// A map in a folder of the scenario's own is found.
	add_scenario("nested", "function get_map_file() { return \"maps/map.sve\" }\nfunction start() {}\n");
	make_folder(scenario_folder("nested") + "maps");
	ASSERT_TRUE(world->speichern((scenario_folder("nested") + "maps/map.sve").c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_EQ(scenario_t::start(world.get(), "nested"), nullptr);
	EXPECT_TRUE(scenario()->active());

	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	scenario_t* const sc = scenario();
	EXPECT_EQ(sc->get_kind(), scenario_t::SCENARIO_SCRIPTED);
	EXPECT_STREQ(sc->get_scenario_name(), "goal");
	EXPECT_EQ(std::string(sc->get_scenario_path()), folder + "/pak/scenario/goal/");
	EXPECT_EQ(eval_here("state.started"), "1");
	EXPECT_EQ(keys(*sc), "1/15/4097/-1 ");
	EXPECT_EQ(world->get_message()->get_list().get_count(), 0u) << "the news start afresh";
	EXPECT_STREQ(world->get_settings().get_filename(), "goal.sve");
	EXPECT_EQ(world->get_settings().get_starting_year(), world->get_current_month() / 12);
}


// The goal check: a win makes every other player lose in the same step; a
// negative value loses for that player only; decided players are not asked.
TEST_F(scenario_world_test, won_and_lost_players)
{
	add_with_map("goal", goal_script);
	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	scenario_t* const sc = scenario();
	sc->step();
	EXPECT_EQ(sc->player_completion(0), 0);
	EXPECT_EQ(sc->player_completion(1), 10);
	EXPECT_EQ(world->get_spieler(1)->get_scenario_completion(), 10);
	EXPECT_EQ(sc->get_won_players(), 0);

	// Player 1 alone loses.
	scenario()->get_script()->run_string("function is_scenario_completed(pl) { return pl == 0 ? goal : -1 }");
	sc->step();
	EXPECT_EQ(sc->get_won_players(), 0);
	EXPECT_EQ(sc->get_lost_players(), 2);
	EXPECT_EQ(sc->player_completion(1), -1);

	// Player 0 wins: the result text for the active player is fresh.
	scenario()->get_script()->run_string("goal = 150");
	world->step();  // the world's slow step runs the check
	EXPECT_EQ(sc->get_won_players(), 1);
	EXPECT_EQ(sc->get_lost_players(), 0xFFFE);
	EXPECT_EQ(sc->player_completion(0), 100);
	EXPECT_EQ(sc->player_completion(15), 0);
	EXPECT_STREQ(sc->get_result_text(), "result of 0");
	scenario()->get_script()->run_string("goal = -5");
	sc->step();
	EXPECT_EQ(sc->player_completion(0), 100) << "a won player is not asked again";
}


// A company founded in the slot of one that lost (or won) and was
// dissolved plays afresh: it is asked, and its completion is its own.
TEST_F(scenario_world_test, a_company_founded_in_a_decided_slot_starts_undecided)
{
	add_with_map("goal", goal_script);
	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	scenario_t* const sc = scenario();
	ASSERT_TRUE(world->apply_player_change(karte_t::CHANGE_CREATE, 2, 1, true, true));
	scenario()->get_script()->run_string("function is_scenario_completed(pl) { return pl == 2 ? -1 : 10 }");
	sc->step();
	ASSERT_EQ(sc->player_completion(2), -1);
	ASSERT_TRUE(world->apply_player_change(karte_t::CHANGE_DELETE, 2, 0, true, true));
	ASSERT_TRUE(world->apply_player_change(karte_t::CHANGE_CREATE, 2, 1, true, true));
	EXPECT_EQ(sc->player_completion(2), 0);
	scenario()->get_script()->run_string("function is_scenario_completed(pl) { return 10 }");
	sc->step();
	EXPECT_EQ(sc->get_lost_players(), 0);
	EXPECT_EQ(sc->player_completion(2), 10);
}


// What the script forbids through its rules table, in script positions.
TEST_F(scenario_world_test, rules_bound_for_scripts)
{
	add_with_map("goal", goal_script);
	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	scenario_t* const sc = scenario();
	struct { char const* call; char const* rules; } const steps[] = {
		{ "rules.clear()", "" },
		{ "rules.forbid_way_tool_rect(2, tool_build_way, wt_road, {x = 5, y = 9}, {x = 2, y = 3}, \"no\")",
		  "2/2/4110/1 2,3-5,9 " },
		{ "rules.allow_way_tool_rect(2, tool_build_way, wt_road, {x = 2, y = 3}, {x = 5, y = 9})", "" },
		{ "rules.forbid_way_tool_rect(2, tool_build_way, wt_road, {x = 5, y = 9}, {x = 2, y = 3}, 17)",
		  "2/2/4110/1 2,3-5,9 " },
		{ "rules.allow_way_tool_cube(2, tool_build_way, wt_road, {x = 2, y = 3, z = -128}, {x = 5, y = 9, z = 127})", "" },
		{ "rules.forbid_tool(4, tool_build_station)", "1/4/4115/-1 " },
		{ "rules.allow_way_tool(4, tool_build_station, wt_road)", "1/4/4115/-1 " },
		{ "rules.allow_way_tool(4, tool_build_station, wt_all)", "" },
		{ "rules.forbid_way_tool_cube(1, 7, wt_rail, {x = 1, y = 1, z = 3}, {x = 0, y = 2, z = -1}, null)",
		  "2/1/7/2 0,1-1,2 " },
	};
	for (auto const& step : steps) {
		SCOPED_TRACE(step.call);
		EXPECT_EQ(eval_here((std::string(step.call) + ", \"ok\"").c_str()), "ok");
		EXPECT_EQ(keys(*sc), step.rules);
	}
	EXPECT_EQ(sc->get_rules()[0]->hmin, -1);
	EXPECT_EQ(sc->get_rules()[0]->hmax, 3);
	EXPECT_EQ(eval_here("rules.forbid_tool(0, 1, 1)"), "Call function failed");
	EXPECT_EQ(eval_here("rules.forbid_way_tool(0, 1)"), "Call function failed");
	win_close_all(true);

	// Scripts see the map as it was when the scenario began.
	world->rotate90();
	EXPECT_EQ(eval_here("(rules.clear(), rules.forbid_way_tool_rect(0, 1, wt_all, {x = 1, y = 2}, {x = 3, y = 2}, \"\"), \"ok\")"), "ok");
	rule_t const& box = *sc->get_rules()[0];
	koord nw = box.pos_nw, se = box.pos_se;
	sc->koord_w2sq(nw);
	sc->koord_w2sq(se);
	EXPECT_EQ(std::min(nw.x, se.x), 1);
	EXPECT_EQ(std::max(nw.x, se.x), 3);
	EXPECT_EQ(nw.y, 2);
	EXPECT_TRUE(sc->is_work_allowed_here(world->get_spieler(0), 1, -1, koord3d(box.pos_nw, 0)) != nullptr);

	// The script's own checks come after the rules and may refuse with a text.
	sc->get_script()->run_string("function is_work_allowed_here(pl, tool, pos) { return pos.x == 7 ? \"not at seven\" : null }\n"
	                             "function is_tool_allowed(pl, tool, wt) { return tool != 99 }\n"
	                             "function is_schedule_allowed(pl, s) { return \"no schedules\" }\n");
	koord seven(7, 1);
	sc->koord_sq2w(seven);
	EXPECT_STREQ(sc->is_work_allowed_here(world->get_spieler(0), 5, -1, koord3d(seven, 0)), "not at seven");
	EXPECT_EQ(sc->is_work_allowed_here(world->get_spieler(0), 5, -1, koord3d(seven + koord(0, 1), 0)), nullptr);
	EXPECT_FALSE(sc->is_tool_allowed(world->get_spieler(0), 99, -1));
	EXPECT_TRUE(sc->is_tool_allowed(world->get_spieler(0), 98, -1));
	sc->get_script()->run_string("function is_tool_allowed(pl, tool, wt) { while (true) {} }");
	EXPECT_TRUE(sc->is_tool_allowed(world->get_spieler(0), 99, -1)) << "a failing check allows";
	win_close_all(true);
}


// While the script answers a question about a player (a rights check, a
// text), whoever asked still holds that player: the script cannot remove it.
TEST_F(scenario_world_test, no_player_leaves_while_the_script_answers_for_it)
{
	add_with_map("remover",
		"function get_map_file() { return \"map.sve\" }\n"
		"removed <- \"\"\n"
		"function is_tool_allowed(pl, tool, wt) { removed += world.remove_player(player_x(pl)) + \",\"; return true }\n"
		"function is_work_allowed_here(pl, tool, pos) { removed += world.remove_player(player_x(pl)) + \",\"; return null }\n"
		"function get_info_text(pl) { removed += world.remove_player(player_x(pl)) + \",\"; return \"info\" }\n");
	ASSERT_EQ(scenario_t::start(world.get(), "remover"), nullptr);
	struct selected_tool_t : werkzeug_t {
		selected_tool_t() : werkzeug_t(GENERAL_TOOL | 1) {}
		bool init(karte_t*, spieler_t* sp) override { selected_for = sp; return false; }
		spieler_t* selected_for = nullptr;
	} tool;
	spieler_t* const sp = world->get_spieler(0);
	world->set_werkzeug(&tool, sp);
	EXPECT_EQ(tool.selected_for, sp);
	EXPECT_EQ(scenario()->is_work_allowed_here(sp, tool.get_id(), -1, koord3d(2, 2, 0)), nullptr);
	scenario()->update_texts();
	EXPECT_EQ(world->get_spieler(0), sp);
	EXPECT_EQ(eval_here("removed"), "false,false,false,");
	// Asked for nothing, the script may remove a player.
	EXPECT_EQ(eval_here("world.remove_player(player_x(0))"), "true");
}


// Number texts in the default format, month names of any number, and the
// scenario's text files, which only plain names reach.
TEST_F(scenario_world_test, texts_numbers_and_language_files)
{
	add_with_map("goal", goal_script);
	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	struct { char const* expression; char const* text; } const cases[] = {
		{ "integer_to_string(1234567)", "1,234,567" }, { "integer_to_string(-1234)", "-1,234" },
		{ "integer_to_string(123)", "123" }, { "double_to_string(1234.5, 1)", "1,234.5" },
		{ "money_to_string(1234)", "1,234.00$" }, { "double_to_string(1234.25, -3)", "1,234" },
		{ "get_month_name(-1)", "January" }, { "get_month_name(9)", "Oktober" },
		{ "get_month_name(12)", "January" }, { "get_month_name(23)", "December" },
		{ "translate(\"\")", "" },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(eval_here(c.expression), c.text) << c.expression;
	}
	// The largest float with a huge count of decimals stays a bounded text.
	std::string const huge = eval_here("double_to_string(3.4e38, 100000)");
	EXPECT_LT(huge.size(), 80u);
	EXPECT_EQ(huge.size() - huge.find('.'), 10u) << huge;

	std::string const base = scenario_folder("goal");
	make_folder(base + "en");
	write((base + "en/intro.txt").c_str(), "hello");
	write((base + "plain.txt").c_str(), "");
	write((base + "other.txt").c_str(), std::string("top\0hidden", 10).c_str());
	write("secret.txt", "secret");
	EXPECT_EQ(eval_here("load_language_file(\"intro.txt\")"), "hello");
	write((base + "en/intro.txt").c_str(), "changed");
	EXPECT_EQ(eval_here("load_language_file(\"intro.txt\")"), "hello") << "read once";
	EXPECT_EQ(eval_here("load_language_file(\"plain.txt\")"), "");
	EXPECT_EQ(eval_here("load_language_file(\"other.txt\")"), "top");
	ASSERT_EQ(mkfifo((base + "en/pipe.txt").c_str(), 0600), 0);
	EXPECT_EQ(eval_here("load_language_file(\"pipe.txt\")"), "") << "a pipe waits for no writer";
	for (char const* refused : { "../../../secret.txt", "en/intro.txt", "/etc/hostname", "en\\\\intro.txt", "..", "" }) {
		std::string const call = std::string("load_language_file(\"") + refused + "\")";
		EXPECT_EQ(eval_here(call.c_str()), "") << refused;
	}
	// A name no file can have is not remembered: a script asking for ever
	// other long names grew the remembered texts without end.
	uint32 const remembered = scenario_t::count_language_files();
	EXPECT_EQ(eval_here(("load_language_file(\"" + std::string(300, 'a') + "\")").c_str()), "");
	EXPECT_EQ(scenario_t::count_language_files(), remembered);
	// A new start reads the files again.
	scenario_t::clear_language_files();
	EXPECT_EQ(eval_here("load_language_file(\"intro.txt\")"), "changed");
}


// A running scenario saved and loaded: rotation, players, name and rules
// come back, and the script's saved text runs before resume_game.
TEST_F(scenario_world_test, saved_and_loaded_with_its_script_data)
{
	add_with_map("goal", goal_script);
	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	scenario()->update_texts();
	EXPECT_STREQ(scenario()->get_goal_text(), "goal at 0");
	scenario()->get_script()->run_string("goal = 7; state.started = 5");
	scenario()->forbid_way_tool_rect(0, 0x100E, road_wt, koord(1, 1), koord(3, 2), plainstring("keep out"));
	world->rotate90();
	scenario()->mark_won_lost(0, 2);
	std::string const before = keys(*scenario());
	std::string const game = folder + "/game.sve";
	log_capture_t log;
	ASSERT_TRUE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));

	scenario_t const* const old = scenario();
	ASSERT_TRUE(world->laden(game.c_str()));
	scenario_t* const sc = scenario();
	EXPECT_NE(sc, old);
	EXPECT_TRUE(sc->rdwr_ok());
	EXPECT_EQ(sc->get_kind(), scenario_t::SCENARIO_SCRIPTED);
	EXPECT_STREQ(sc->get_scenario_name(), "goal");
	EXPECT_EQ(sc->get_rotation(), 1);
	EXPECT_EQ(sc->get_lost_players(), 2);
	EXPECT_EQ(keys(*sc), before);
	EXPECT_STREQ(sc->get_rules()[1]->error.c_str(), "keep out");
	EXPECT_EQ(eval_here("state.resumed"), "started 5");
	EXPECT_EQ(eval_here("goal"), "7");
	EXPECT_EQ(eval_here("state.started"), "0") << "a fresh machine";
	sc->update_texts();
	EXPECT_STREQ(sc->get_goal_text(), "goal at 7") << "the loaded game's text, not the one shown before";
	EXPECT_TRUE(log.contains("write persistent scenario data: state.restored = \"started 5\"; goal = 7"));
	EXPECT_TRUE(log.contains("loaded persistent scenario data: state.restored"));

	// A network client takes the record without a script: the server runs it.
	std::string const record = folder + "/record.sve";
	loadsave_t out;
	ASSERT_TRUE(out.wr_open(record.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
	sc->rdwr(&out);
	ASSERT_EQ(out.close(), nullptr);
	network_mode_t client(0);
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(record.c_str()));
	scenario_t remote(world.get());
	remote.rdwr(&in);
	in.close();
	EXPECT_EQ(remote.get_kind(), scenario_t::SCENARIO_SCRIPTED_REMOTE);
	EXPECT_EQ(remote.get_script(), nullptr);
	EXPECT_TRUE(remote.rdwr_ok());
	EXPECT_EQ(keys(remote), before);
	EXPECT_EQ(remote.get_rotation(), 1);
}


// Script data longer than a savegame's text can hold fails the save, which
// keeps the game saved before; an XML save holds more than a binary one.
TEST_F(scenario_world_test, script_data_too_long_for_its_savegame_fails_the_save)
{
	add_with_map("big", "size <- 4\n"
	                    "function get_map_file() { return \"map.sve\" }\n"
	                    "function start() {}\n"
	                    "function save() {\n"
	                    "  local s = \"a\"\n"
	                    "  while (s.len() < size) s += s\n"
	                    "  return \"pad <- \\\"\" + s + \"\\\"; size = \" + size\n"
	                    "}\n");
	ASSERT_EQ(scenario_t::start(world.get(), "big"), nullptr);
	std::string const game = folder + "/game.sve";
	ASSERT_TRUE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));

	scenario()->get_script()->run_string("size = 65536");
	recording_news_t news;
	EXPECT_FALSE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_EQ(news.shown.size(), 1u);
	EXPECT_EQ(news.shown[0].rfind("Error during saving:", 0), 0u) << news.shown[0];

	ASSERT_TRUE(world->laden(game.c_str()));
	EXPECT_EQ(eval_here("pad.len()"), "4") << "the game saved before";

	scenario()->get_script()->run_string("size = 65536");
	std::string const xml = folder + "/game.xml";
	ASSERT_TRUE(world->speichern(xml.c_str(), loadsave_t::xml, "0.112.4", true));
	ASSERT_TRUE(world->laden(xml.c_str()));
	EXPECT_EQ(eval_here("pad.len()"), "65536");
	EXPECT_EQ(eval_here("size"), "65536");

	// Beyond what an XML save reads back, the XML save fails too.
	scenario()->get_script()->run_string("size = 2097152");
	news.shown.clear();
	EXPECT_FALSE(world->speichern(xml.c_str(), loadsave_t::xml, "0.112.4", true));
	ASSERT_EQ(news.shown.size(), 1u);
	ASSERT_TRUE(world->laden(xml.c_str()));
	EXPECT_EQ(eval_here("size"), "65536") << "the game saved before";
}


// A scenario that keeps no data of its own writes neither save nor
// resume_game; its games load with the scenario running all the same.
TEST_F(scenario_world_test, a_script_without_save_or_resume_game_loads_again)
{
	add_with_map("plain", "function get_map_file() { return \"map.sve\" }\n"
	                      "function start() { rules.forbid_tool(player_all, tool_remover) }\n");
	ASSERT_EQ(scenario_t::start(world.get(), "plain"), nullptr);
	std::string const game = folder + "/game.sve";
	ASSERT_TRUE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));
	recording_news_t news;
	ASSERT_TRUE(world->laden(game.c_str()));
	EXPECT_EQ(scenario()->get_kind(), scenario_t::SCENARIO_SCRIPTED);
	EXPECT_STREQ(scenario()->get_scenario_name(), "plain");
	EXPECT_EQ(keys(*scenario()), "1/15/4097/-1 ");
	EXPECT_EQ(std::count(news.shown.begin(), news.shown.end(), "Loading scenario failed."), 0);
}


// A script whose top level met an error of the program's and caught it
// started well, and its games load well: only an error of the saved data's
// own run fails the load, while the error caught stays in the error log.
TEST_F(scenario_world_test, a_script_that_caught_an_error_at_its_start_loads_again)
{
	add_with_map("careful", "function get_map_file() { return \"map.sve\" }\n"
	                        "try { player_x(20).get_name() } catch (e) {}\n"
	                        "goal <- 0\n"
	                        "function save() { return \"goal = 7\" }\n");
	ASSERT_EQ(scenario_t::start(world.get(), "careful"), nullptr);
	std::string const game = folder + "/game.sve";
	ASSERT_TRUE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));
	win_close_all(true);
	recording_news_t news;
	ASSERT_TRUE(world->laden(game.c_str()));
	for (std::string const& shown : news.shown) {
		EXPECT_EQ(shown.find("error"), std::string::npos) << shown;
		EXPECT_NE(shown, "Loading scenario failed.");
	}
	ASSERT_EQ(scenario()->get_kind(), scenario_t::SCENARIO_SCRIPTED);
	ASSERT_NE(scenario()->get_script_error(), nullptr);
	EXPECT_NE(std::string(scenario()->get_script_error()).find("Invalid player index 20"), std::string::npos);
	EXPECT_EQ(eval_here("goal"), "7");
}


// A server reloads its game for every client that joins. When the script
// fails to come back, the server keeps the scenario's rules in force: the
// joining client has them from the game sent, and every copy must judge
// the tool commands alike.
TEST_F(scenario_world_test, a_server_reloading_for_a_join_keeps_the_rules_of_a_failing_script)
{
	add_with_map("broken", "function get_map_file() { return \"map.sve\" }\n"
	                       "function start() { rules.forbid_tool(player_all, tool_remover) }\n"
	                       "function save() { return \"this is no script (\" }\n");
	ASSERT_EQ(scenario_t::start(world.get(), "broken"), nullptr);
	std::string const game = folder + "/game.sve";
	network_mode_t server(1);
	bool const kept = umgebung_t::reload_for_sync;
	umgebung_t::reload_for_sync = true;
	recording_news_t news;
	ASSERT_TRUE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(world->laden(game.c_str()));
	umgebung_t::reload_for_sync = kept;
	EXPECT_FALSE(news.shown.empty()) << "the server's player learns of the failure";
	EXPECT_EQ(scenario()->get_kind(), scenario_t::SCENARIO_SCRIPTED);
	EXPECT_EQ(keys(*scenario()), "1/15/4097/-1 ");
	EXPECT_FALSE(scenario()->is_tool_allowed(world->get_spieler(0), 4097, -1));
}


// A server reloads its game for every client that joins: the scenario's
// translations, which the languages keep for the whole run, are read when
// the game is loaded, not again at each join, where every read kept another
// copy of all its texts.
TEST_F(scenario_world_test, a_server_reloading_for_joins_reads_the_translations_once)
{
	add_with_map("goal", goal_script);
	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	std::string const game = folder + "/game.sve";
	std::string const search = "search folder \"" + std::string(scenario()->get_scenario_path()) + "\"";
	network_mode_t server(1);
	log_capture_t log;
	ASSERT_TRUE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(world->laden(game.c_str()));
	bool const kept = umgebung_t::reload_for_sync;
	umgebung_t::reload_for_sync = true;
	for (int join = 0; join < 3; join++) {
		ASSERT_TRUE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));
		ASSERT_TRUE(world->laden(game.c_str()));
	}
	umgebung_t::reload_for_sync = kept;
	EXPECT_EQ(scenario()->get_kind(), scenario_t::SCENARIO_SCRIPTED);
	std::string const text = log.text();
	size_t reads = 0;
	for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, at + 1)) {
		reads++;
	}
	EXPECT_EQ(reads, 1u) << "the load alone";
}


// A network server loading a scenario game sends the rule changes of its
// script once the world runs; those made before the saved rules were read
// (by the script's top level, say) give way to them, as where every
// change is made at once.
TEST_F(scenario_world_test, a_server_loading_a_game_sends_the_rule_changes_of_its_script_after_the_load)
{
	add_with_map("resuming", "rules.clear()\n"
	                         "function get_map_file() { return \"map.sve\" }\n"
	                         "function start() { rules.forbid_tool(player_all, tool_remover) }\n"
	                         "function resume_game() { rules.forbid_tool(player_all, 4133) }\n");
	ASSERT_EQ(scenario_t::start(world.get(), "resuming"), nullptr);
	std::string const game = folder + "/game.sve";
	ASSERT_TRUE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));
	network_mode_t server(1);
	ASSERT_TRUE(world->laden(game.c_str()));
	EXPECT_EQ(keys(*scenario()), "1/15/4097/-1 ") << "the saved rules, nothing sent yet";
	EXPECT_EQ(karte_t::get_queued_command_count(), 0u);
	scenario()->send_held_rule_changes();
	while (network_command_t* const own = network_take_received_command()) {
		EXPECT_FALSE(own->execute(world.get())) << "queued for its step";
	}
	EXPECT_EQ(karte_t::get_queued_command_count(), 1u) << "only resume_game's change";
	world->fixed_ratio_frame();
	world->do_queued_commands();
	EXPECT_EQ(keys(*scenario()), "1/15/4097/-1 1/15/4133/-1 ");
}


// A scenario game cut short is refused whole: the empty world left in its
// place has no scenario, neither the rules read before the cut nor a
// script that ran for them.
TEST_F(scenario_world_test, a_scenario_game_cut_short_leaves_no_scenario)
{
	add_with_map("goal", goal_script);
	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	scenario()->forbid_way_tool_rect(0, 0x100E, road_wt, koord(1, 1), koord(3, 2), plainstring("keep out"));
	std::string const whole = folder + "/whole.sve";
	ASSERT_TRUE(world->speichern(whole.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const bytes = loadsave_test::read_file(whole);
	std::string const cut = folder + "/cut.sve";
	int refused = 0;
	for (size_t at = bytes.size() / 2; at + 1 < bytes.size(); at += bytes.size() / 400 + 1) {
		SCOPED_TRACE(at);
		loadsave_test::write_file(cut, bytes.substr(0, at));
		if (world->laden(cut.c_str())) {
			continue;
		}
		refused++;
		EXPECT_FALSE(scenario()->active());
		EXPECT_TRUE(scenario()->get_rules().empty());
		EXPECT_EQ(scenario()->get_script(), nullptr);
		EXPECT_EQ(script_vm_t::count_hosts(), 0u);
		win_close_all(true);
	}
	EXPECT_GT(refused, 0);
	ASSERT_TRUE(world->laden(whole.c_str()));
	EXPECT_EQ(scenario()->get_kind(), scenario_t::SCENARIO_SCRIPTED);
	EXPECT_EQ(scenario()->get_rules().get_count(), 2u);
}


// However many rules a script makes, the scenario's record loads again.
TEST_F(scenario_world_test, the_most_rules_a_scenario_keeps_load_again)
{
	scenario_t sc(world.get());
	sc.set_script(scenario_t::SCENARIO_SCRIPTED_REMOTE, nullptr);
	for (uint32 i = 0; i <= 0xFFFF; i++) {
		sc.apply_forbid_rule(new rule_t(rule_t::tool_rule, 0, uint16(i), -1), true);
	}
	sc.apply_forbid_rule(new rule_t(rule_t::tool_rule, 3, 1, -1), true);
	EXPECT_EQ(sc.get_rules().get_count(), uint32(scenario_t::MAX_RULES));
	std::string const record = folder + "/rules.sve";
	loadsave_t out;
	ASSERT_TRUE(out.wr_open(record.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
	sc.rdwr(&out);
	ASSERT_EQ(out.close(), nullptr);
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(record.c_str()));
	scenario_t loaded(world.get());
	loaded.rdwr(&in);
	EXPECT_FALSE(in.is_error());
	in.close();
	EXPECT_EQ(loaded.get_rules().get_count(), uint32(scenario_t::MAX_RULES));
	// Allowing one makes room for another.
	sc.apply_forbid_rule(new rule_t(rule_t::tool_rule, 0, 7, -1), false);
	sc.apply_forbid_rule(new rule_t(rule_t::tool_rule, 3, 1, -1), true);
	EXPECT_EQ(sc.find_first_rule(rule_t(rule_t::tool_rule, 3, 1, -1)), uint32(scenario_t::MAX_RULES - 1));
}


// Rules of a damaged record that come out of order are put in order, so
// that the checks find every one of them.
TEST_F(scenario_world_test, rules_read_out_of_order_are_all_found)
{
	std::string const record = folder + "/unsorted.sve";
	loadsave_t out;
	ASSERT_TRUE(out.wr_open(record.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
	uint16 kind = scenario_t::SCENARIO_SCRIPTED_REMOTE, players = 0;
	uint8 rotation = 0;
	plainstring name("any");
	uint32 count = 3;
	out.rdwr_i16(kind);
	out.rdwr_i8(rotation);
	out.rdwr_i16(players);
	out.rdwr_i16(players);
	out.rdwr_str(name);
	out.rdwr_i32(count);
	rule_t(rule_t::tool_rule, 9, 4, -1).rdwr(&out);
	rule_t(rule_t::tool_rule, 2, 4, -1).rdwr(&out);
	rule_t(rule_t::tool_rule, 5, 4, -1).rdwr(&out);
	ASSERT_EQ(out.close(), nullptr);
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(record.c_str()));
	scenario_t sc(world.get());
	sc.rdwr(&in);
	EXPECT_FALSE(in.is_error());
	in.close();
	EXPECT_EQ(keys(sc), "1/2/4/-1 1/5/4/-1 1/9/4/-1 ");
	for (uint8 const player : { 2, 5, 9 }) {
		EXPECT_FALSE(sc.is_tool_allowed(world.player(player), 4, -1)) << int(player);
	}
}


// Loading a scenario game whose folder is gone, or whose name is not a
// folder name, loads the world without its scenario and says so.
TEST_F(scenario_world_test, missing_scenario_folder_refuses_the_scenario_cleanly)
{
	add_with_map("goal", goal_script);
	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	std::string const game = folder + "/game.sve";
	ASSERT_TRUE(world->speichern(game.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_EQ(remove((scenario_folder("goal") + "scenario.nut").c_str()), 0);
	{
		recording_news_t news;
		log_capture_t log;
		ASSERT_TRUE(world->laden(game.c_str()));
		EXPECT_FALSE(scenario()->active());
		EXPECT_TRUE(scenario()->get_rules().empty());
		EXPECT_TRUE(log.contains("could not load script file " + folder + "/pak/scenario/goal/scenario.nut")) << log.text();
		EXPECT_FALSE(news.shown.empty());
		EXPECT_EQ(world->get_size(), koord(12, 8)) << "the world itself loaded";
	}
	win_close_all(true);

	// A savegame naming a folder outside the scenarios never reaches it.
	loadsave_t file;
	std::string const record = folder + "/record.sve";
	ASSERT_TRUE(file.wr_open(record.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
	uint16 kind = scenario_t::SCENARIO_SCRIPTED;
	uint8 rotation = 0;
	uint16 masks = 0;
	add_scenario("other", goal_script);  // what the name would reach
	plainstring name("../scenario/other"), persistent("");
	uint32 count = 0;
	file.rdwr_i16(kind);
	file.rdwr_i8(rotation);
	file.rdwr_i16(masks);
	file.rdwr_i16(masks);
	file.rdwr_str(name);
	file.rdwr_str(persistent);
	file.rdwr_i32(count);
	ASSERT_EQ(file.close(), nullptr);
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(record.c_str()));
	scenario_t sc(world.get());
	log_capture_t log;
	sc.rdwr(&in);
	EXPECT_FALSE(sc.rdwr_ok());
	EXPECT_EQ(sc.get_script(), nullptr);
	EXPECT_FALSE(in.is_error()) << "the stream stays in step";
	EXPECT_TRUE(log.contains("not a scenario name"));
	in.close();
}


// The schedule tools ask the script; a refusal with a text is shown where
// the command was given, and the schedule stays as it was.
TEST_F(scenario_world_test, schedule_tools_ask_the_script)
{
	add_with_map("goal", goal_script);
	ASSERT_EQ(scenario_t::start(world.get(), "goal"), nullptr);
	scenario()->get_script()->run_string("refusal <- \"One stop only.\"\n"
	                                     "function is_schedule_allowed(pl, s) { return s.entries.len() > 1 ? refusal : null }");
	if (linehandle_t::get_size() == 0) {
		linehandle_t::init(16);
	}
	world.lay_road({ koord(1, 2), koord(1, 3), koord(1, 4), koord(2, 4), koord(3, 4) });
	spieler_t* const sp = world->get_spieler(0);
	linehandle_t const line = sp->get_line_management().create_line(1, sp);
	auto text_of = [&](std::initializer_list<koord> stops) {
		autofahrplan_t schedule;
		for (koord const k : stops) {
			EXPECT_TRUE(schedule.append(world.ground(k.x, k.y)));
		}
		cbuffer_t buf;
		schedule.sprintf_schedule(buf);
		return "g," + std::to_string(line.get_id()) + "," + buf.get_str();
	};
	auto change = [&](std::string const& command) {
		wkz_change_line_t tool;
		tool.set_default_param(command.c_str());
		world->set_werkzeug(&tool, sp);
	};
	recording_news_t news;
	change(text_of({ koord(1, 2), koord(3, 4) }));
	EXPECT_EQ(line->get_schedule()->get_count(), 0u);
	EXPECT_EQ(news.shown, std::vector<std::string>{ "One stop only." });
	change(text_of({ koord(3, 4) }));
	EXPECT_EQ(line->get_schedule()->get_count(), 1u);
	scenario()->get_script()->run_string("refusal = \"\"");
	change(text_of({ koord(1, 2), koord(3, 4) }));
	EXPECT_EQ(line->get_schedule()->get_count(), 1u);
	EXPECT_EQ(news.shown.size(), 1u) << "an empty refusal says nothing";

	// A new line is asked too ("promote to line", "New Line"): its convoys
	// would join it with the schedule the script refuses. It is made empty.
	scenario()->get_script()->run_string("refusal = \"One stop only.\"");
	kollinemgmt_t& lines = sp->get_line_management();
	auto new_line = [&](std::string const& schedule) {
		uint32 const before = lines.get_line_count();
		change("c,0,1,0," + schedule);
		EXPECT_EQ(lines.get_line_count(), before + 1);
		linehandle_t made;
		for (linehandle_t const l : lines.get_line_list()) {
			made = l.get_id() > made.get_id() ? l : made;
		}
		uint8 const count = made->get_schedule()->get_count();
		lines.destroy_line(made);
		return count;
	};
	std::string const two = text_of({ koord(1, 2), koord(3, 4) });
	std::string const one = text_of({ koord(3, 4) });
	EXPECT_EQ(new_line(two.substr(two.find(',', 2) + 1)), 0u);
	EXPECT_EQ(news.shown.back(), "One stop only.");
	EXPECT_EQ(new_line(one.substr(one.find(',', 2) + 1)), 1u);
	size_t const shown = news.shown.size();
	EXPECT_EQ(new_line("0|1|"), 0u);
	EXPECT_EQ(news.shown.size(), shown) << "an empty new line is no schedule to refuse";
	sp->get_line_management().destroy_line(line);
}


// A scenario started before year 0 keeps the start as its settings' year and
// month of the year, rounded down as the world's own date is: December of
// year -1, not year 0 and month -1.
TEST_F(scenario_world_test, a_start_before_year_zero_keeps_the_year_and_the_month_of_the_year)
{
	world->set_ticks(0x5A6B7C8D);  // marks the clock, which the month and the year follow
	add_with_map("early", goal_script);
	std::string const path = scenario_folder("early") + "map.sve";
	std::string bytes = loadsave_test::read_file(path);
	size_t const ticks_at = bytes.find("\x5A\x6B\x7C\x8D");
	ASSERT_NE(ticks_at, std::string::npos);
	for (size_t b = 0; b < 4; b++) {
		bytes[ticks_at + 4 + b] = (char)((uint32)11 >> (24 - 8 * b));  // December
		bytes[ticks_at + 8 + b] = (char)((uint32)-1 >> (24 - 8 * b));  // of year -1
	}
	loadsave_test::write_file(path, bytes);
	ASSERT_EQ(scenario_t::start(world.get(), "early"), nullptr);
	ASSERT_EQ(world->get_current_month(), -1);
	EXPECT_EQ(world->get_settings().get_starting_year(), -1);
	EXPECT_EQ(world->get_settings().get_starting_month(), 11);
}
