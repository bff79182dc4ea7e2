#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../besch/pak_test_support.h"
#include "admin_link.h"
#include "dataobj/nwc_scenario.h"
#include "dataobj/nwc_tool.h"
#include "kolwerkz.h"
#include "gui/kolwin.h"
#include "dataobj/nwc_scenario_rules.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "script/cached_string.h"
#include "script/dynamic_string.h"
#include "script/script_vm.h"

namespace {

using rule_t = scenario_t::forbidden_t;

rule_t* tool_rule(uint8 player, uint16 tool, sint16 waytype = -1)
{
	return new rule_t(rule_t::tool_rule, player, tool, waytype);
}

rule_t* region(uint8 player, uint16 tool, koord nw, koord se, char const* error = nullptr)
{
	rule_t* const r = new rule_t(player, tool, -1, nw, se, -128, 127);
	r->error = error;
	return r;
}

std::string keys(scenario_t const& sc)
{
	std::string out;
	for (rule_t const* r : sc.get_rules()) {
		out += std::to_string(r->type) + "/" + std::to_string(r->player_nr) + "/" + std::to_string(r->tool_id) + "/"
		       + std::to_string(r->waytype) + (r->error.c_str() && *r->error.c_str() ? ":" + std::string(r->error.c_str()) : "")
		       + " ";
	}
	return out;
}

// A scripted scenario whose script computes the texts from the player's number.
script_vm_t* text_script()
{
	script_vm_t* const vm = new script_vm_t();
	EXPECT_EQ(vm->run_string("calls <- 0\n"
	                         "function get_goal_text(pl) { calls++; return \"goal of \" + pl + \" #\" + calls }\n"
	                         "function get_result_text(pl) { return \"result of \" + pl }\n"), nullptr);
	return vm;
}

} // namespace


// The rules stay sorted by key; a rule equal to a listed one is not added
// twice (the error text does not count) and allowing removes exactly it.
TEST(ScenarioRules, ForbidAndAllowKeepTheListSorted)
{
	tiny_world_t w(4, 4);
	scenario_t sc(w.get());
	sc.apply_forbid_rule(tool_rule(3, 0x4005, 1), true);
	sc.apply_forbid_rule(tool_rule(15, 0x4005), true);
	sc.apply_forbid_rule(region(15, 0x4005, koord(2, 5), koord(10, 8), "not here"), true);
	sc.apply_forbid_rule(region(15, 0x4005, koord(2, 5), koord(10, 8), "other text"), true);
	sc.apply_forbid_rule(region(15, 0x4005, koord(0, 0), koord(1, 1)), true);
	sc.apply_forbid_rule(tool_rule(15, 0x4005), true);
	sc.apply_forbid_rule(tool_rule(2, 0x1000), true);
	EXPECT_EQ(keys(sc), "1/2/4096/-1 1/3/16389/1 1/15/16389/-1 2/15/16389/-1:not here 2/15/16389/-1 ");

	EXPECT_EQ(sc.find_first_rule(rule_t(rule_t::tool_rule, 15, 0x4005, -1)), 2u);
	EXPECT_EQ(sc.find_first_rule(rule_t(rule_t::region_rule, 15, 0x4005, -1)), 3u);
	EXPECT_EQ(sc.find_first_rule(rule_t(rule_t::tool_rule, 2, 0x1000, -1)), 0u);
	EXPECT_EQ(sc.find_first_rule(rule_t(rule_t::tool_rule, 4, 0x1000, -1)), 5u);
	EXPECT_EQ(sc.find_first_rule(rule_t(rule_t::tool_rule, 0, 0, -1)), 5u);

	sc.apply_forbid_rule(tool_rule(15, 0x4005), false);
	sc.apply_forbid_rule(region(15, 0x4005, koord(0, 0), koord(1, 1)), false);
	sc.apply_forbid_rule(region(15, 0x4005, koord(0, 0), koord(3, 3)), false);  // not listed
	EXPECT_EQ(keys(sc), "1/2/4096/-1 1/3/16389/1 2/15/16389/-1:not here ");
}


// A rule change is a world command: both copies apply it at one step, in
// the order the server made them; the server reads none from a client.
TEST(ScenarioRules, ChangesTravelAsWorldCommands)
{
	rule_t* const r = region(4, 0x4005, koord(-3, 2), koord(7, 9), "keep out");
	r->waytype = 2;
	r->hmin = -5;
	r->hmax = 12;
	nwc_scenario_rules_t cmd(17, 3);
	cmd.set_rule(r, false);
	std::string const bytes = command_link_t::wire_bytes(cmd);
	{
		network_mode_t client(0);
		command_link_t link;
		link.send_raw(bytes);
		std::unique_ptr<network_command_t> const got(network_command_t::read_from_packet(link.receive()));
		nwc_scenario_rules_t const* const read = dynamic_cast<nwc_scenario_rules_t const*>(got.get());
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(read->get_sync_step(), 17u);
		EXPECT_FALSE(read->is_forbid());
		ASSERT_NE(read->get_rule(), nullptr);
		EXPECT_TRUE(*read->get_rule() == *r);
		EXPECT_STREQ(read->get_rule()->error.c_str(), "keep out");
		EXPECT_EQ(read->get_rule()->waytype, 2);

		// A damaged rule type fails the packet.
		std::string damaged = bytes;
		damaged[6 + 12] = 9;
		link.send_raw(damaged);
		EXPECT_EQ(network_command_t::read_from_packet(link.receive()), nullptr);
	}
	server_with_clients_t s;
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "p");
	scenario_t* const sc = new scenario_t(s.w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	s.w->set_scenario(sc);
	// From a client, the server takes none.
	{
		log_capture_t log;
		s.links[p]->send_raw(bytes);
		EXPECT_EQ(network_command_t::read_from_packet(s.links[p]->receive()), nullptr);
	}
	sc->change_forbid_rule(tool_rule(15, 0x4005), true);
	sc->change_forbid_rule(tool_rule(15, 0x4005), false);
	EXPECT_TRUE(sc->get_rules().empty()) << "not before the next step";
	for (bool forbid : { true, false }) {
		std::string const sent = s.raw_answer(p);
		ASSERT_EQ(server_with_clients_t::id_of(sent), network_command_t::NWC_SCENARIO_RULES);
		EXPECT_EQ(server_with_clients_t::long_at(sent, 10), s.w->get_sync_steps() + 1);
		EXPECT_EQ(sent.back(), forbid ? 1 : 0);
	}
	// The server's own copies, run at their step: forbidden, then allowed.
	while (network_command_t* const own = network_take_received_command()) {
		EXPECT_FALSE(own->execute(s.w.get())) << "queued for its step";
	}
	s.w->fixed_ratio_frame();
	s.w->do_queued_commands();
	EXPECT_TRUE(sc->get_rules().empty());
	sc->change_forbid_rule(tool_rule(15, 0x4005), true);
	while (network_command_t* const own = network_take_received_command()) {
		EXPECT_FALSE(own->execute(s.w.get()));
	}
	s.w->fixed_ratio_frame();
	s.w->do_queued_commands();
	EXPECT_EQ(keys(*sc), "1/15/16389/-1 ");

	// Clearing travels the same way: the rules stay until the step, then
	// every copy has none.
	s.raw_answer(p);  // the forbid above
	sc->clear_rules();
	EXPECT_EQ(keys(*sc), "1/15/16389/-1 ") << "not before the next step";
	std::string const clearing = s.raw_answer(p);
	ASSERT_EQ(server_with_clients_t::id_of(clearing), network_command_t::NWC_SCENARIO_RULES);
	ASSERT_GT(clearing.size(), 18u);
	EXPECT_EQ(clearing[6 + 12], rule_t::clear_all) << "the rule of the clearing kind";
	while (network_command_t* const own = network_take_received_command()) {
		EXPECT_FALSE(own->execute(s.w.get()));
	}
	s.w->fixed_ratio_frame();
	s.w->do_queued_commands();
	EXPECT_EQ(keys(*sc), "");
}


// A tool that a rule forbids in the frame in which a client's command for
// it comes is judged once, by the server when the command comes: the rule
// goes out first and the accepted command after it, both for the next
// step, and every copy carries both out in that order, the tool without a
// second judgement. The next command meets the rule and is refused.
TEST(ScenarioRules, ARuleAndAToolOfOneFrameAreCarriedOutAlike)
{
	server_with_clients_t s;
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "p");
	socket_list_t::get_client(s.ids[p]).unlock_player(0);
	scenario_t* const sc = new scenario_t(s.w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	s.w->set_scenario(sc);
	auto click = [&s, p] {
		wkz_error_message_t tool;
		tool.set_default_param("clicked");
		nwc_tool_t cmd(s.w.get(), s.w->get_spieler(0), &tool, koord3d(1, 1, 0), 0, s.w->get_map_counter(), false);
		s.from(p, cmd);
	};
	auto carry_out = [&s] {
		while (network_command_t* const own = network_take_received_command()) {
			if (own->execute(s.w.get())) {
				delete own;
			}
		}
		s.w->fixed_ratio_frame();
		s.w->do_queued_commands();
	};
	log_capture_t log;
	sc->change_forbid_rule(tool_rule(15, wkz_error_message_t::tool_id), true);
	click();
	std::string const rule = s.raw_answer(p), tool = s.raw_answer(p);
	EXPECT_EQ(server_with_clients_t::id_of(rule), network_command_t::NWC_SCENARIO_RULES);
	ASSERT_EQ(server_with_clients_t::id_of(tool), network_command_t::NWC_TOOL);
	EXPECT_EQ(server_with_clients_t::long_at(tool, 10), server_with_clients_t::long_at(rule, 10)) << "one step";
	carry_out();
	EXPECT_EQ(keys(*sc), "1/15/4133/-1 ");
	EXPECT_TRUE(log.contains("failed with 'clicked'")) << log.text();
	EXPECT_FALSE(log.contains("tool not allowed"));

	click();
	EXPECT_TRUE(log.contains("tool not allowed"));
	EXPECT_EQ(s.raw_answer(p), "") << "nothing for the clients";
	carry_out();
}


// A rule whose refusal is longer than a packet holds reaches every copy
// with the text cut where a character starts; it went to the server alone,
// and the copies judged by different rules.
TEST(ScenarioRules, ARuleWithARefusalLongerThanAPacketReachesEveryCopy)
{
	server_with_clients_t s;
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "p");
	scenario_t* const sc = new scenario_t(s.w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	s.w->set_scenario(sc);
	std::string full;
	for (int i = 0; i < 3000; i++) {
		full += "\xe2\x82\xac";  // three bytes each
	}
	sc->change_forbid_rule(region(15, wkz_wegebau_t::tool_id, koord(0, 0), koord(3, 3), full.c_str()), true);
	std::string const sent = s.raw_answer(p);
	ASSERT_EQ(server_with_clients_t::id_of(sent), network_command_t::NWC_SCENARIO_RULES);
	while (network_command_t* const own = network_take_received_command()) {
		EXPECT_FALSE(own->execute(s.w.get()));
	}
	s.w->fixed_ratio_frame();
	s.w->do_queued_commands();
	ASSERT_EQ(sc->get_rules().get_count(), 1u);
	std::string const text = sc->get_rules()[0]->error.c_str();
	EXPECT_GT(text.size(), 8000u);
	EXPECT_EQ(text.size() % 3, 0u) << "no character is cut";
	EXPECT_EQ(text, full.substr(0, text.size()));
	EXPECT_NE(sent.find(text), std::string::npos) << "the client gets the server's text";
}


// Outside a network game a rule keeps its refusal as far as its command
// would carry it: a script forbidding ever more tools with one huge text
// held a whole copy of it in each rule, beyond any memory.
TEST(ScenarioRules, ARuleKeepsNoMoreOfItsRefusalThanItsCommandCarries)
{
	tiny_world_t w(4, 4);
	scenario_t sc(w.get());
	std::string full;
	for (int i = 0; i < 100000; i++) {
		full += "\xe2\x82\xac";  // three bytes each
	}
	sc.change_forbid_rule(region(15, wkz_wegebau_t::tool_id, koord(0, 0), koord(3, 3), full.c_str()), true);
	ASSERT_EQ(sc.get_rules().get_count(), 1u);
	std::string const text = sc.get_rules()[0]->error.c_str();
	EXPECT_GT(text.size(), 8000u);
	EXPECT_LT(text.size(), 8192u);
	EXPECT_EQ(text.size() % 3, 0u) << "no character is cut";
	EXPECT_EQ(text, full.substr(0, text.size()));
}


// A refusal longer than a packet holds reaches the client that clicked,
// cut where a character starts, and every copy shows the same text: the
// error-message command overflowed and only the server had it.
TEST(ScenarioRules, ARefusalLongerThanAPacketReachesEveryCopyCut)
{
	server_with_clients_t s;
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "p");
	socket_list_t::get_client(s.ids[p]).unlock_player(0);
	scenario_t* const sc = new scenario_t(s.w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	s.w->set_scenario(sc);
	std::string full;
	for (int i = 0; i < 5000; i++) {
		full += "\xc3\xa4";
	}
	sc->apply_forbid_rule(region(15, wkz_error_message_t::tool_id, koord(0, 0), koord(3, 3), full.c_str()), true);
	wkz_error_message_t tool;
	tool.set_default_param("clicked");
	nwc_tool_t cmd(s.w.get(), s.w->get_spieler(0), &tool, koord3d(1, 1, 0), 0, s.w->get_map_counter(), false);
	s.from(p, cmd);
	std::string const sent = s.raw_answer(p);
	ASSERT_EQ(server_with_clients_t::id_of(sent), network_command_t::NWC_TOOL);
	std::unique_ptr<network_command_t> const own(network_take_received_command());
	nwc_tool_t const* const refused = dynamic_cast<nwc_tool_t const*>(own.get());
	ASSERT_NE(refused, nullptr);
	EXPECT_EQ(refused->get_tool_id(), wkz_error_message_t::tool_id);
	std::string const text = refused->get_default_param();
	EXPECT_GT(text.size(), 8000u);
	EXPECT_EQ(text.size() % 2, 0u) << "no character is cut in two";
	EXPECT_EQ(text, full.substr(0, text.size()));
	EXPECT_NE(sent.find(text), std::string::npos) << "the client gets the server's text";
}


// The server computes the texts a client asks for, answers a request for a
// cached text with the cached one, and answers nothing else: no other
// function, no number beyond 15, and no more requests than its limit.
TEST(ScenarioTexts, TheServerAnswersPermittedRequestsOnly)
{
	dynamic_string::clear_cache();
	server_with_clients_t s;
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "p");
	scenario_t* const sc = new scenario_t(s.w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, text_script());
	s.w->set_scenario(sc);
	auto ask = [&s, p](uint16 request, char const* call) {
		nwc_scenario_t cmd(request, call);
		s.from(p, cmd);
		return s.answer_as<nwc_scenario_t>(p);
	};
	auto const fresh = ask(nwc_scenario_t::CALL_SCRIPT_ANSWER, "get_goal_text(3)");
	ASSERT_NE(fresh, nullptr);
	EXPECT_EQ(fresh->request, nwc_scenario_t::CALL_SCRIPT_ANSWER);
	EXPECT_STREQ(fresh->function_call.c_str(), "get_goal_text(3)");
	EXPECT_STREQ(fresh->result.c_str(), "goal of 3 #1");
	auto const cached = ask(nwc_scenario_t::CALL_SCRIPT, "get_goal_text(3)");
	ASSERT_NE(cached, nullptr);
	EXPECT_EQ(cached->request, nwc_scenario_t::CALL_SCRIPT_ANSWER);
	EXPECT_STREQ(cached->result.c_str(), "goal of 3 #1");
	auto const forced = ask(nwc_scenario_t::CALL_SCRIPT_ANSWER, "get_goal_text(3)");
	ASSERT_NE(forced, nullptr);
	EXPECT_STREQ(forced->result.c_str(), "goal of 3 #2");

	uint32 const entries = dynamic_string::count_cached_results();
	for (char const* refused : { "start()", "get_goal_text(16)", "get_goal_text(3);start()", "get_goal_text(-1)",
	                             "calls", "", "get_goal_text(003)" }) {
		SCOPED_TRACE(refused);
		log_capture_t log;
		EXPECT_EQ(ask(nwc_scenario_t::CALL_SCRIPT_ANSWER, refused), nullptr);
		EXPECT_TRUE(log.contains("refused"));
	}
	EXPECT_EQ(dynamic_string::count_cached_results(), entries);
	EXPECT_EQ(ask(nwc_scenario_t::UPDATE_WON_LOST, "get_goal_text(3)"), nullptr) << "the server's own kind";

	uint32 answered = 3;
	while (answered < nwc_scenario_t::REQUESTS_PER_PERIOD) {
		ASSERT_NE(ask(nwc_scenario_t::CALL_SCRIPT, "get_result_text(1)"), nullptr);
		answered++;
	}
	{
		log_capture_t log;
		EXPECT_EQ(ask(nwc_scenario_t::CALL_SCRIPT, "get_result_text(1)"), nullptr);
		EXPECT_TRUE(log.contains("asks for too many texts"));
	}
	tiny_world_t::advance_time(nwc_scenario_t::REQUEST_PERIOD_MS + 1);
	EXPECT_NE(ask(nwc_scenario_t::CALL_SCRIPT, "get_result_text(1)"), nullptr);
	dynamic_string::clear_cache();
}


// A text longer than a packet holds reaches the client cut to what fits,
// at a character's start, instead of never (the client would wait for it
// for ever).
TEST(ScenarioTexts, ATextLongerThanAPacketArrivesCut)
{
	dynamic_string::clear_cache();
	server_with_clients_t s;
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "p");
	script_vm_t* const vm = new script_vm_t();
	// 5000 characters of two bytes each: more than the 8192 bytes of a packet.
	ASSERT_EQ(vm->run_string("function get_info_text(pl) {\n"
	                         "  local t = \"\"\n"
	                         "  for (local i = 0; i < 500; i++) t += \"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\"\n"
	                         "  return t\n"
	                         "}\n"), nullptr);
	scenario_t* const sc = new scenario_t(s.w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, vm);
	s.w->set_scenario(sc);
	nwc_scenario_t cmd(nwc_scenario_t::CALL_SCRIPT_ANSWER, "get_info_text(0)");
	s.from(p, cmd);
	auto const answer = s.answer_as<nwc_scenario_t>(p);
	ASSERT_NE(answer, nullptr);
	std::string const text = answer->result.c_str() ? answer->result.c_str() : "";
	EXPECT_GT(text.size(), 8000u);
	EXPECT_LT(text.size(), 8192u);
	EXPECT_EQ(text.size() % 2, 0u) << "no character is cut in two";
	std::string full;
	for (int i = 0; i < 5000; i++) {
		full += "\xc3\xa4";
	}
	EXPECT_EQ(text, full.substr(0, text.size()));
	dynamic_string::clear_cache();
}


// A client asks the server for a text it lacks, once per text, and takes
// the answer into its cache; it learns who won and lost.
TEST(ScenarioTexts, ClientsAskAndLearn)
{
	dynamic_string::clear_cache();
	network_mode_t client(0);
	command_link_t link;
	socket_list_t::add_client(link.pair.b);  // entry 0: the connection to the server
	socket_list_t::change_state(0, socket_info_t::playing);
	tiny_world_t w(4, 4);
	w.add_players();
	scenario_t* const sc = new scenario_t(w.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED_REMOTE, nullptr);
	w->set_scenario(sc);

	sc->update_texts();
	EXPECT_STREQ(sc->get_goal_text(), "Waiting for server response...");
	network_flush_send_queues(0);
	std::vector<std::string> asked;
	for (int i = 0; i < 6; i++) {
		std::unique_ptr<network_command_t> const got(network_command_t::read_from_packet(link.receive(link.pair.a)));
		nwc_scenario_t const* const request = dynamic_cast<nwc_scenario_t const*>(got.get());
		ASSERT_NE(request, nullptr);
		EXPECT_EQ(request->request, nwc_scenario_t::CALL_SCRIPT_ANSWER);
		asked.push_back(request->function_call.c_str());
	}
	EXPECT_NE(std::find(asked.begin(), asked.end(), "get_goal_text(0)"), asked.end());
	sc->update_texts();
	network_flush_send_queues(0);
	usleep(50 * 1000);
	EXPECT_EQ(loopback_pair_t::drain(link.pair.a), 0u) << "asked once per text";

	nwc_scenario_t answer(nwc_scenario_t::CALL_SCRIPT_ANSWER, "get_goal_text(0)", "build a railway");
	command_link_t from_server;
	std::unique_ptr<network_command_t> const got(from_server.transmit(answer));
	ASSERT_NE(got, nullptr);
	EXPECT_TRUE(got->execute(w.get()));
	EXPECT_STREQ(sc->get_goal_text(), "build a railway");

	nwc_scenario_t won(nwc_scenario_t::UPDATE_WON_LOST, nullptr);
	won.won_mask = 1;
	std::unique_ptr<network_command_t> const got_won(from_server.transmit(won));
	ASSERT_NE(got_won, nullptr);
	got_won->execute(w.get());
	EXPECT_EQ(sc->get_won_players(), 1u);
	EXPECT_EQ(sc->get_lost_players(), 0xFFFEu);
	EXPECT_EQ(sc->player_completion(0), 100);
	EXPECT_EQ(sc->player_completion(1), -1);
	// The active player has won: its result text is asked for anew, though
	// an answer of a moment ago is at hand.
	network_flush_send_queues(0);
	std::unique_ptr<network_command_t> const result_request(network_command_t::read_from_packet(link.receive(link.pair.a)));
	nwc_scenario_t const* const asked_result = dynamic_cast<nwc_scenario_t const*>(result_request.get());
	ASSERT_NE(asked_result, nullptr);
	EXPECT_STREQ(asked_result->function_call.c_str(), "get_result_text(0)");
	nwc_scenario_t result(nwc_scenario_t::CALL_SCRIPT_ANSWER, "get_result_text(0)", "well done");
	std::unique_ptr<network_command_t> const got_result(from_server.transmit(result));
	got_result->execute(w.get());
	EXPECT_STREQ(sc->get_result_text(), "well done");
	win_close_all(true);

	// Without a scripted scenario, nothing happens.
	w->set_scenario(new scenario_t(w.get()));
	nwc_scenario_t late(nwc_scenario_t::CALL_SCRIPT_ANSWER, "get_goal_text(1)", "x");
	std::unique_ptr<network_command_t> const got_late(from_server.transmit(late));
	got_late->execute(w.get());
	EXPECT_EQ(dynamic_string::get_cached_result("get_goal_text(1)", 100000), nullptr);
	socket_list_t::get_client(0).socket = INVALID_SOCKET;
	dynamic_string::clear_cache();
}


// The server's goal check tells the clients who won and lost; its own copy
// has decided already and gets no command.
TEST(ScenarioTexts, TheServerTellsTheClientsWhoWon)
{
	server_with_clients_t s;
	size_t const p = s.connect(socket_info_t::playing, 0x0A000001, "p");
	scenario_t* const sc = new scenario_t(s.w.get());
	script_vm_t* const vm = new script_vm_t();
	ASSERT_EQ(vm->run_string("function is_scenario_completed(pl) { return pl == 0 ? 100 : 20 }"), nullptr);
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, vm);
	s.w->set_scenario(sc);
	sc->step();
	EXPECT_EQ(sc->get_won_players(), 1u);
	EXPECT_EQ(sc->get_lost_players(), 0xFFFEu);
	auto const told = s.answer_as<nwc_scenario_t>(p);
	ASSERT_NE(told, nullptr);
	EXPECT_EQ(told->request, nwc_scenario_t::UPDATE_WON_LOST);
	EXPECT_EQ(told->won_mask, 1u);
	EXPECT_EQ(network_take_received_command(), nullptr) << "not to itself";
	sc->step();
	EXPECT_EQ(s.answer_as<nwc_scenario_t>(p), nullptr) << "decided players are not asked again";
}
