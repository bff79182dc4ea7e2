// Script-computed texts and their cache: one script call per text and
// player in ten seconds, only permitted call texts, none run on clients.
#include "script_fixture.h"

#include "dataobj/translator.h"
#include "dataobj/network.h"
#include "script/cached_string.h"
#include "script/dynamic_string.h"
#include "../tiny_world.h"

namespace {

// A scenario whose goal text counts how often the script was asked.
class cached_texts : public script_test
{
protected:
	void SetUp() override
	{
		script_test::SetUp();
		dynamic_string::clear_cache();
		tiny_world_t::set_time(1000);
		host = new script_vm_t();
		run(*host, "calls <- 0\n"
		           "function get_goal_text(p) { calls++; return \"goal \" + p + \" #\" + calls }\n"
		           "function get_info_text(p) { throw \"no info\" }\n"
		           "function count() { return calls }");
	}
	void TearDown() override
	{
		delete host;
		dynamic_string::clear_cache();
		umgebung_t::network_game = false;
		script_test::TearDown();
	}

	sint32 calls()
	{
		sint32 n = -1;
		EXPECT_EQ(host->call_function("count", n), nullptr);
		return n;
	}

	script_vm_t* host = nullptr;
};

} // namespace


// Within ten seconds the cached text answers; then the script is asked
// again; a forced refresh always asks.
TEST_F(cached_texts, one_call_per_ten_seconds)
{
	dynamic_string goal("get_goal_text");
	goal.refresh(host, nullptr, false);
	EXPECT_STREQ(goal, "goal 15 #1");
	EXPECT_TRUE(goal.has_changed());
	goal.clear_changed();
	tiny_world_t::advance_time(10000);
	goal.refresh(host, nullptr, false);
	EXPECT_EQ(calls(), 1);
	EXPECT_FALSE(goal.has_changed());
	tiny_world_t::advance_time(1);
	goal.refresh(host, nullptr, false);
	EXPECT_EQ(calls(), 2);
	EXPECT_STREQ(goal, "goal 15 #2");
	goal.refresh(host, nullptr, true);
	EXPECT_EQ(calls(), 3);
}


// The freshness test is unsigned: across the clock's wrap an entry stays
// fresh for its ten seconds and then goes stale.
TEST_F(cached_texts, fresh_across_the_clock_wrap)
{
	dynamic_string goal("get_goal_text");
	tiny_world_t::set_time(0xFFFFFFFFu - 3000);
	goal.refresh(host, nullptr, false);
	tiny_world_t::advance_time(9000);  // wrapped past 0
	goal.refresh(host, nullptr, false);
	EXPECT_EQ(calls(), 1);
	tiny_world_t::advance_time(1001);
	goal.refresh(host, nullptr, false);
	EXPECT_EQ(calls(), 2);
}


TEST_F(cached_texts, failures_and_unknown_methods)
{
	dynamic_string info("get_info_text");
	info.refresh(host, nullptr, false);
	EXPECT_EQ((char const*)info, nullptr);
	ASSERT_NE(host->get_error(), nullptr);

	plainstring result("kept");
	EXPECT_STREQ(host->call_function("get_nothing", result, uint8(0)), "Function not found");
	EXPECT_STREQ(result.c_str(), "kept");

	EXPECT_STREQ(dynamic_string::run_method("get_goal_text", host).c_str(), "");
	EXPECT_STREQ(dynamic_string::run_method("get_goal_text(4)", host).c_str(), "goal 4 #1");
	EXPECT_STREQ(dynamic_string::run_method("count(1)", host).c_str(), "Error: unknown method");
	EXPECT_STREQ(dynamic_string::fetch_result("count(1)", host, nullptr, false), "Error: unknown method");
	EXPECT_EQ(calls(), 1);
}


// Only call texts of the seven methods with a player number are cached or
// run, so whatever a peer asks for, the cache stays within 7 * 16 entries.
TEST_F(cached_texts, only_permitted_call_texts_are_cached)
{
	struct row_t {
		char const* call;
		bool permitted;
	} const rows[] = {
		{ "get_goal_text(0)", true }, { "get_goal_text(15)", true }, { "is_scenario_completed(3)", true },
		{ "get_goal_text(16)", false }, { "get_goal_text(-1)", false }, { "get_goal_text(007)", false },
		{ "get_goal_text(1)x", false }, { "get_goal_text(1", false }, { "get_goal_text()", false },
		{ "get_goal_text", false }, { "count(1)", false }, { "", false }, { "get_goal_texts(1)", false },
	};
	for (row_t const& row : rows) {
		EXPECT_EQ(dynamic_string::is_permitted_call(row.call), row.permitted) << row.call;
		dynamic_string::clear_cache();
		dynamic_string::fetch_result(row.call, host, nullptr, false);
		dynamic_string::record_result(row.call, "x");
		EXPECT_EQ(dynamic_string::count_cached_results(), row.permitted ? 1u : 0u) << row.call;
	}
	dynamic_string::clear_cache();
	char call[64];
	for (int i = 0; i < 2000; i++) {
		snprintf(call, sizeof call, "get_goal_text(%d)", i % 40);
		dynamic_string::record_result(call, "x");
		snprintf(call, sizeof call, "junk_%d(1)", i);
		dynamic_string::fetch_result(call, host, nullptr, false);
	}
	EXPECT_EQ(dynamic_string::count_cached_results(), 16u);
}


// A replaced entry hands its waiting text on; the same text again does not
// count as a change.
TEST_F(cached_texts, stored_results_reach_the_waiting_text)
{
	umgebung_t::network_game = true;  // a client: no server port set
	ASSERT_FALSE(network_is_server());
	dynamic_string goal("get_goal_text");
	goal.refresh(host, nullptr, false);
	EXPECT_STREQ(goal, "Waiting for server response...");
	// No script ran, though one was at hand.
	umgebung_t::network_game = false;
	EXPECT_EQ(calls(), 0);
	umgebung_t::network_game = true;
	goal.clear_changed();

	dynamic_string::record_result("get_goal_text(15)", "from the server");
	EXPECT_STREQ(goal, "from the server");
	EXPECT_TRUE(goal.has_changed());
	goal.clear_changed();
	dynamic_string::record_result("get_goal_text(15)", "from the server");
	EXPECT_FALSE(goal.has_changed());
	umgebung_t::network_game = false;
}


// On a client an empty answer of the server is the text to show; only no
// answer yet shows the wait.
TEST_F(cached_texts, an_empty_answer_is_shown_on_the_client)
{
	umgebung_t::network_game = true;
	dynamic_string rules("get_rule_text");
	rules.refresh(nullptr, nullptr, false);
	EXPECT_STREQ(rules, "Waiting for server response...");
	dynamic_string::record_result("get_rule_text(15)", "");
	EXPECT_STREQ(rules, "");
	rules.refresh(nullptr, nullptr, false);
	EXPECT_STREQ(rules, "");
	umgebung_t::network_game = false;
}


// A text that goes leaves no listener behind in the cache.
TEST_F(cached_texts, a_destroyed_text_leaves_the_cache)
{
	umgebung_t::network_game = true;
	{
		dynamic_string goal("get_goal_text");
		goal.refresh(nullptr, nullptr, false);
	}
	dynamic_string::record_result("get_goal_text(15)", "late answer");
	cached_string_t const* const entry = dynamic_string::get_cached_result("get_goal_text(15)", 10000);
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(entry->listener, nullptr);
	umgebung_t::network_game = false;
}


// A text computed in one language is not shown for another: after a change
// of language the script is asked again at once, not ten seconds later.
TEST_F(cached_texts, a_change_of_language_computes_the_text_anew)
{
	std::string const program = folder + "/program/";
	for (std::string const& dir : { program, program + "text/" }) {
		mkdir(dir.c_str(), 0755);
	}
	write((program + "text/en.tab").c_str(), "English\nGoal\nGoal\n");
	write((program + "text/de.tab").c_str(), "Deutsch\nGoal\nZiel\n");
	std::string const kept_program = umgebung_t::program_dir.get_str();
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(program.c_str());
	ASSERT_TRUE(translator::load("no-such-pak/"));
	translator::set_language("en");
	tiny_world_t world{ 8, 8 };
	script_vm_t translating;
	prepare(translating, world.get());
	run(translating, "function get_rule_text(p) { return translate(\"Goal\") }");

	dynamic_string rules("get_rule_text");
	rules.refresh(&translating, nullptr, false);
	EXPECT_STREQ(rules, "Goal");
	translator::set_language("de");
	rules.refresh(&translating, nullptr, false);
	EXPECT_STREQ(rules, "Ziel");
	EXPECT_STREQ(dynamic_string::fetch_result("get_rule_text(3)", &translating, nullptr, false), "Ziel");
	translator::set_language("en");
	EXPECT_STREQ(dynamic_string::fetch_result("get_rule_text(3)", &translating, nullptr, false), "Goal");

	translator::reset();
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(kept_program.c_str());
}
