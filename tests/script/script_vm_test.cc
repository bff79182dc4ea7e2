// The script host: running files and texts, calls into scripts, the
// operations budget, script.log and the error window.
#include "script_fixture.h"

#include <cstring>

#include "script/api/api.h"
#include "../tiny_world.h"

namespace {

// The operations budget left when a script calls budget().
SQInteger native_budget(HSQUIRRELVM vm)
{
	sq_pushinteger(vm, sq_getoperationsbudget(vm));
	return 1;
}

void add_budget_native(script_vm_t& host)
{
	HSQUIRRELVM const vm = host.get_vm();
	sq_pushroottable(vm);
	sq_pushstring(vm, "budget", -1);
	sq_newclosure(vm, &native_budget, 0);
	sq_newslot(vm, -3, SQFalse);
	sq_poptop(vm);
}

size_t count_of(std::string const& text, std::string const& part)
{
	size_t n = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
		n++;
	}
	return n;
}

// A native that asks the script back for a text, as the program's windows
// and rights checks do from inside a script's call.
struct asking_back_t {
	script_vm_t* host = nullptr;
	bool returned = false;
	char const* err = nullptr;
	plainstring result;
} asking_back;

SQInteger native_ask_back(HSQUIRRELVM)
{
	asking_back.result = "untouched";
	asking_back.err = asking_back.host->call_function("shown_text", asking_back.result);
	asking_back.returned = true;
	return 0;
}

} // namespace


// A start() that never ends is stopped by the budget: the report reaches
// script.log and one error window, becomes the host's error text, and the
// next call starts with the budget less the one operation overrun.
TEST_F(script_test, endless_start_runs_out_of_its_budget)
{
	script_vm_t host;
	add_budget_native(host);
	run(host, "function start() { while (true) {} }\nfunction probe() { return budget() }");
	SQInteger const top = sq_gettop(host.get_vm());

	EXPECT_STREQ(host.call_function("start"), "Call function failed");
	EXPECT_EQ(sq_gettop(host.get_vm()), top);
	EXPECT_EQ(sq_getoperationsbudget(host.get_vm()), -1);

	std::string const log = read("script.log");
	EXPECT_NE(log.find("[Script]: ERROR:\t<error>\n"), std::string::npos) << log;
	EXPECT_NE(log.find("[Script]: ERROR:\t<st>Error: [script took too long]</st>\n"), std::string::npos) << log;
	EXPECT_NE(log.find("[Script]: ERROR:\t</error>\n"), std::string::npos) << log;

	ASSERT_EQ(win_count(), 1u);
	EXPECT_STREQ(win_top_frame()->get_name(), "Script error occured");
	ASSERT_NE(top_help_text(), nullptr);
	std::string const report = top_help_text();
	EXPECT_EQ(report.rfind("<st>Your script made an error!</st>\n<error><br><st>Error: [script took too long]</st><br>", 0), 0u)
		<< report;
	EXPECT_STREQ(host.get_error(), top_help_text());

	sint32 left = 0;
	EXPECT_EQ(host.call_function("probe", left), nullptr);
	EXPECT_LT(left, 99999);
	EXPECT_GT(left, 99990);
}


// Running out inside natives that call back, inside threads or inside a
// try block changes nothing: the call is stopped all the same.
TEST_F(script_test, the_budget_holds_in_every_way_into_the_machine)
{
	char const* const sources[] = {
		"function start() { [3, 2, 1].sort(function(a, b) { while (true) {} }) }",
		"function start() { local t = newthread(function() { while (true) {} }); t.call() }",
		"function start() { compilestring(\"while (true) {}\")() }",
		"function start() { try { while (true) {} } catch (e) { while (true) {} } }",
	};
	for (char const* const source : sources) {
		script_vm_t host;
		run(host, source);
		EXPECT_STREQ(host.call_function("start"), "Call function failed") << source;
		EXPECT_NE(read("script.log").find("[Script]: ERROR:\t<st>Error: [script took too long]</st>\n"), std::string::npos)
			<< source;
		win_close_all(true);
	}
}


// Natives that create instances call back into the machine; those calls
// spend the budget of the script's call, so a loop of them still ends.
TEST_F(script_test, calls_back_from_natives_spend_the_budget_of_their_call)
{
	tiny_world_t world;
	script_vm_t host;
	prepare(host, world.get());
	run(host, "function start() { for (local i = 0; i < 300000; i++) square_x(1, 1).get_ground_tile() }");
	EXPECT_STREQ(host.call_function("start"), "Call function failed");
	EXPECT_NE(read("script.log").find("[Script]: ERROR:\t<st>Error: [script took too long]</st>\n"), std::string::npos);
}


// Script code the host runs around a call, a result's own _tostring or a
// delegate of the root table that answers for a missing function, spends
// the budget too: either stops long before its 3000000 rounds are done.
TEST_F(script_test, metamethods_the_host_runs_spend_the_budget)
{
	char const* const sources[] = {
		"class endless { function _tostring() { for (local n = 0; n < 3000000; n++) {} return \"done\" } }\n"
		"function get_text(pl) { return endless() }",
		"getroottable().setdelegate({ _get = function(k) {\n"
		"  for (local n = 0; n < 3000000; n++) {} return function(pl) { return \"done\" } } })",
	};
	for (char const* const source : sources) {
		script_vm_t host;
		run(host, source);
		plainstring text;
		host.call_function("get_text", text, sint32(0));
		EXPECT_STRNE(text.c_str() ? text.c_str() : "", "done") << source;
	}
}


// A script that keeps allocating gets "out of memory" at the machine's
// limit; what it lets go no longer counts.
TEST_F(script_test, a_script_holds_no_more_memory_than_its_limit)
{
	script_vm_t host;
	run(host, "keep <- []\n"
	          "function grow() { for (local i = 0; i < 16; i++) keep.append(array(1 << 20, 0)) }\n"
	          "function drop() { keep = [] }\n"
	          "function small() { keep.append(array(1 << 20, 0)); return keep.len() }");
	EXPECT_STREQ(host.call_function("grow"), "Call function failed");
	EXPECT_NE(read("script.log").find("[Script]: ERROR:\t<st>Error: [out of memory]</st>\n"), std::string::npos);
	EXPECT_LE(sq_getmemoryused(host.get_vm()), SQInteger(script_vm_t::MEMORY_LIMIT));
	win_close_all(true);
	EXPECT_EQ(host.call_function("drop"), nullptr);
	sint32 count = 0;
	EXPECT_EQ(host.call_function("small", count), nullptr);
	EXPECT_EQ(count, 1);
}


// Scripts get the base and string libraries and nothing that reaches
// files, the system or the program's other libraries.
TEST_F(script_test, only_the_base_and_string_libraries)
{
	script_vm_t host;
	add_budget_native(host);
	run(host, "function has(name) { return name in getroottable() }");
	struct row_t {
		char const* name;
		bool present;
	};
	row_t const rows[] = {
		{ "print", true }, { "format", true }, { "regexp", true }, { "split", true },
		{ "dofile", false }, { "loadfile", false }, { "writeclosuretofile", false }, { "file", false },
		{ "blob", false }, { "system", false }, { "getenv", false }, { "remove", false },
		{ "sqrt", false }, { "rand", false }, { "clock", false }, { "date", false },
	};
	for (row_t const& row : rows) {
		bool present = !row.present;
		EXPECT_EQ(host.call_function("has", present, row.name), nullptr);
		EXPECT_EQ(present, row.present) << row.name;
	}
}


TEST_F(script_test, printing_writes_one_tagged_line)
{
	{
		script_vm_t host;
		run(host, "print(\"hello\")");
	}
	EXPECT_EQ(read("script.log"), "script engine started.\nScript: Print:\thello\n");

	umgebung_t::debug_level = 0;
	{
		script_vm_t host;
		run(host, "print(\"quiet\")");
	}
	EXPECT_EQ(read("script.log"), "script engine started.\n");
}


// The log lives while a host does: two hosts greet once; a host made after
// both are gone starts a new file.
TEST_F(script_test, script_log_follows_the_hosts)
{
	auto* first = new script_vm_t();
	auto* second = new script_vm_t();
	run(*second, "print(\"two\")");
	EXPECT_EQ(count_of(read("script.log"), "script engine started."), 1u);
	tiny_world_t world;
	export_all_classes(second->get_vm(), world.get());
	delete first;
	EXPECT_NE(script_api::welt, nullptr);
	delete second;
	EXPECT_EQ(script_vm_t::count_hosts(), 0u);
	// The world of the exports is forgotten with the last machine.
	EXPECT_EQ(script_api::welt, nullptr);
	script_vm_t third;
	EXPECT_EQ(read("script.log"), "script engine started.\n");
}


TEST_F(script_test, calls_by_name)
{
	script_vm_t host;
	run(host, "function text(n) { return \"n=\" + n }\n"
	          "function fails(n) { throw \"broken \" + n }\n"
	          "function yes(a, b, c) { return a + b + c == 6 }\n"
	          "function nothing() { return null }");
	HSQUIRRELVM const vm = host.get_vm();
	SQInteger const top = sq_gettop(vm);

	plainstring text("old");
	EXPECT_STREQ(host.call_function("missing", text, uint8(1)), "Function not found");
	EXPECT_STREQ(text.c_str(), "old");
	EXPECT_EQ(sq_gettop(vm), top);

	EXPECT_EQ(host.call_function("text", text, sint32(-7)), nullptr);
	EXPECT_STREQ(text.c_str(), "n=-7");
	EXPECT_EQ(host.call_function("text", text, uint8(200)), nullptr);
	EXPECT_STREQ(text.c_str(), "n=200");
	EXPECT_EQ(sq_gettop(vm), top);

	bool yes = false;
	EXPECT_EQ(host.call_function("yes", yes, uint8(1), uint16(2), sint16(3)), nullptr);
	EXPECT_TRUE(yes);

	EXPECT_EQ(host.call_function("nothing", text), nullptr);
	EXPECT_EQ(text.c_str(), nullptr);

	text = "kept";
	EXPECT_STREQ(host.call_function("fails", text, sint32(3)), "Call function failed");
	EXPECT_STREQ(text.c_str(), "kept");
	EXPECT_EQ(sq_gettop(vm), top);
	ASSERT_NE(host.get_error(), nullptr);
	EXPECT_NE(strstr(host.get_error(), "<st>Error: [broken 3]</st>"), nullptr) << host.get_error();
}


// A script that suspends itself never finishes its call: the call fails,
// leaving the result as it was and the stack as it found it, whatever of
// the script's own values lay where a result would.
TEST_F(script_test, a_call_that_suspends_itself_fails)
{
	char const* const script = "function quiet() { suspend(1) }\n"
	                           "function yes(a, b, c) { local v = false; suspend(v); return true }\n"
	                           "function text(n) { local t = \"from the frame\"; suspend(t); return \"done\" }\n";
	for (int form = 0; form < 3; form++) {
		script_vm_t host;
		run(host, script);
		HSQUIRRELVM const vm = host.get_vm();
		SQInteger const top = sq_gettop(vm);
		bool yes = true;
		plainstring text("kept");
		char const* const err = form == 0 ? host.call_function("quiet")
		                        : form == 1 ? host.call_function("yes", yes, uint8(1), uint16(2), sint16(3))
		                                    : host.call_function("text", text, sint32(4));
		EXPECT_STREQ(err, "Call function failed") << form;
		EXPECT_TRUE(yes) << form;
		EXPECT_STREQ(text.c_str(), "kept") << form;
		EXPECT_EQ(sq_gettop(vm), top) << form;
		EXPECT_EQ(sq_getvmstate(vm), SQ_VMSTATE_SUSPENDED) << form;
		EXPECT_STREQ(host.call_function("text", text, sint32(5)), "Call function failed") << "refused while suspended";
		EXPECT_EQ(sq_gettop(vm), top) << form;
	}
}


// A script that holds all the memory it may, asked back from inside its own
// call: reading its answer fails the call, and nothing is thrown out of it
// into the program's code that asked.
TEST_F(script_test, a_call_back_when_the_script_memory_is_full_fails)
{
	script_vm_t host;
	HSQUIRRELVM const vm = host.get_vm();
	sq_pushroottable(vm);
	sq_pushstring(vm, "ask_back", -1);
	sq_newclosure(vm, &native_ask_back, 0);
	sq_newslot(vm, -3, SQFalse);
	sq_poptop(vm);
	asking_back = asking_back_t();
	asking_back.host = &host;
	// Smaller and smaller blocks, until not even the smallest fits.
	run(host, "shown <- {}\n"
	          "function shown_text() { return shown }\n"
	          "tail <- null\n"
	          "slots <- array(64, null)\n"
	          "function fill_then_ask() {\n"
	          "  try { while (true) tail = [tail, array(4096, 0)] } catch (e) {}\n"
	          "  try { local i = 0; while (true) tail = [tail, \"abcdefgh\" + i++] } catch (e) {}\n"
	          "  try { for (local i = 0; i < 32; i++) slots[i] = \"abcdefgh\" + i } catch (e) {}\n"
	          "  try { for (local i = 32; i < 64; i++) slots[i] = \"\" + i } catch (e) {}\n"
	          "  ask_back()\n"
	          "  tail = null\n"
	          "  slots = null\n"
	          "}");
	SQInteger const top = sq_gettop(vm);
	EXPECT_EQ(host.call_function("fill_then_ask"), nullptr);
	EXPECT_TRUE(asking_back.returned);
	EXPECT_STREQ(asking_back.err, "Call function failed");
	EXPECT_STREQ(asking_back.result.c_str(), "untouched");
	EXPECT_EQ(sq_gettop(vm), top);
	// With its memory back, the script answers again.
	EXPECT_EQ(host.call_function("shown_text", asking_back.result), nullptr);
	EXPECT_EQ(std::string(asking_back.result.c_str()).rfind("(table : ", 0), 0u) << asking_back.result.c_str();
	win_close_all(true);
}


TEST_F(script_test, run_string_and_run_file)
{
	script_vm_t host;
	EXPECT_STREQ(host.run_string("function ("), "Error compiling string buffer");
	EXPECT_NE(read("script.log").find("userdefinedstringmethod line = (1)"), std::string::npos);
	// The error text stays until it is set again.
	EXPECT_STREQ(host.run_string("local a = 1"), "Error compiling string buffer");
	host.set_error(nullptr);
	EXPECT_EQ(host.run_string("local a = 1"), nullptr);

	write("good.nut", "function answer() { return 42 }");
	write("endless.nut", "while (true) {}");
	write("broken.nut", "function {");
	EXPECT_EQ(host.run_file("good.nut"), nullptr);
	sint32 answer = 0;
	EXPECT_EQ(host.call_function("answer", answer), nullptr);
	EXPECT_EQ(answer, 42);
	EXPECT_STREQ(host.run_file("endless.nut"), "Call script failed");
	EXPECT_STREQ(host.run_file("broken.nut"), "Reading / compiling script failed");
	EXPECT_STREQ(host.run_file("absent.nut"), "Reading / compiling script failed");
}


// Every report opens its own window; a piece of line feeds only is kept
// as an empty piece.
TEST_F(script_test, each_report_opens_a_window)
{
	script_vm_t host;
	HSQUIRRELVM const vm = host.get_vm();
	script_vm_t::show_script_error(vm, "<error>");
	script_vm_t::show_script_error(vm, "\n\n");
	script_vm_t::show_script_error(vm, "\nmessage %d\n", 5);
	script_vm_t::show_script_error(vm, "</error>");
	script_vm_t::show_script_error(vm, "<error>");
	script_vm_t::show_script_error(vm, "</error>");
	EXPECT_EQ(win_count(), 2u);
	EXPECT_STREQ(host.get_error(), "<st>Your script made an error!</st>\n<error><br>");
	EXPECT_NE(read("script.log").find("[Script]: ERROR:\t\n[Script]: ERROR:\tmessage 5\n"), std::string::npos);
}


// A report holds so much of its pieces as fits its limit: a script that
// raises errors in a loop, or one with huge texts among its locals, cannot
// grow it, and the window that shows it, without end.
TEST_F(script_test, a_report_holds_no_more_than_its_limit)
{
	script_vm_t host;
	run(host, "function shout() { local s = \"x\"; for (local i = 0; i < 16; i++) s += s; for (local n = 0; n < 200; n++) error(s) }\n"
	          "function fail() { local s = \"\u00e9\"; for (local i = 0; i < 18; i++) s += s; throw s }");
	ASSERT_EQ(host.call_function("shout"), nullptr);
	script_vm_t::show_script_error(host.get_vm(), "</error>");
	EXPECT_LE(strlen(host.get_error()), size_t(script_vm_t::MAX_REPORT_LENGTH));
	win_close_all(true);

	EXPECT_STREQ(host.call_function("fail"), "Call function failed");
	std::string const report = host.get_error();
	EXPECT_LE(report.size(), size_t(script_vm_t::MAX_REPORT_LENGTH));
	EXPECT_EQ(report.rfind("<st>Your script made an error!</st>\n<error><br><st>Error: [\u00e9\u00e9", 0), 0u);
	EXPECT_NE(report.back() & 0xC0, 0xC0) << "cut where a character starts";
	ASSERT_NE(top_help_text(), nullptr);
	EXPECT_EQ(std::string(top_help_text()), report);
}


// A network client runs no script: its texts and results come from the server.
TEST_F(script_test, clients_run_no_scripts)
{
	script_vm_t host;
	run(host, "ran <- 0\nfunction start() { ran = 1 }");
	write("client.nut", "ran = 2");
	umgebung_t::network_game = true;  // a client: no server port is set
	char const* const refusal = "Scripts run only on the server";
	EXPECT_STREQ(host.call_function("start"), refusal);
	EXPECT_STREQ(host.run_string("ran = 3"), refusal);
	EXPECT_STREQ(host.run_file("client.nut"), refusal);
	umgebung_t::network_game = false;
	sint32 ran = -1;
	EXPECT_EQ(host.run_string("function probe() { return ran }"), nullptr);
	EXPECT_EQ(host.call_function("probe", ran), nullptr);
	EXPECT_EQ(ran, 0);
}
