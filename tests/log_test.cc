/*
 * Pins down what log_t sends to its file, to stderr and to stdout, and the texts with which the
 * program dies. The tests run a few calls on a local log_t and compare the captured streams or the
 * file, which is read after the log has gone out of scope. They share the global
 * umgebung_t::debug_level; a test that raises it sets it back to 0 before its log closes, because
 * closing writes a message too. The death tests run in a child process and match its stderr
 * against a regular expression.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>

#include "dataobj/umgebung.h"
#include "utils/kolassert.h"
#include "utils/log.h"

namespace {

std::string read_file(std::string const& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

std::string temp_path(char const* name)
{
	// The process id keeps test processes that run at the same time from sharing a file.
	return std::string(testing::TempDir()) + std::to_string(getpid()) + "_" + name;
}

// Writes one line of every level at the given debug level and returns what
// reached the file.
std::string write_levels(uint8 level, bool debug_output)
{
	std::string const path = temp_path("kol_levels.log");
	umgebung_t::debug_level = level;
	{
		log_t log(path.c_str(), true, debug_output, false, nullptr);
		log.debug("t::d()", "debug %d", 1);
		log.message("t::m()", "message %d", 2);
		log.warning("t::w()", "warning %d", 3);
		log.error("t::e()", "error %d", 4);
		umgebung_t::debug_level = 0;  // closing writes a message; keep it out
	}
	return read_file(path);
}

// An error takes three lines: the error itself, the help line and the address. The echo test cuts
// this at the first newline to get the last two.
std::string const error_lines = std::string(
	"ERROR: t::e():\terror 4\n"
	"For help with this error or to file a bug report please see the Kolvarion forum:\n")
	+ umgebung_t::support_forum_address + "\n";

} // namespace

TEST(log, level_matrix)
{
	struct row_t { uint8 level; bool debug, message, warning, error; };
	// From 1 to 4 each level adds one kind of line. Level 5 is not level 4 plus more: the debug
	// line is gone again.
	row_t const rows[] = {
		{ 0, false, false, false, false },
		{ 1, false, false, false, true },
		{ 2, false, false, true, true },
		{ 3, false, true, true, true },
		{ 4, true, true, true, true },
		{ 5, false, true, true, true },
	};
	for (row_t const& r : rows) {
		std::string expected;
		if (r.debug) expected += "Debug: t::d():\tdebug 1\n";
		if (r.message) expected += "Message: t::m():\tmessage 2\n";
		if (r.warning) expected += "Warning: t::w():\twarning 3\n";
		if (r.error) expected += error_lines;
		EXPECT_EQ(write_levels(r.level, true), expected) << "level " << int(r.level);
	}
	// Without debug output even level 4 writes no debug line.
	EXPECT_EQ(write_levels(4, false).find("Debug:"), std::string::npos);
}

TEST(log, file_log_echoes_to_stderr_and_notices_to_stdout)
{
	std::string const path = temp_path("kol_echo.log");
	umgebung_t::debug_level = 2;
	// Capturing starts before the log is made, since the constructor already sends the greeting to
	// stderr.
	testing::internal::CaptureStderr();
	testing::internal::CaptureStdout();
	{
		log_t log(path.c_str(), true, true, true, "hello\n");
		log.warning("a()", "w");
		// Messages need level 3, so at level 2 this one is dropped. The notice after it is still
		// written, to the file and to stdout but not to stderr.
		log.message("a()", "not written");
		log.notice("note %s", "x");
		umgebung_t::debug_level = 0;
	}
	std::string const out = testing::internal::GetCapturedStdout();
	std::string const err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(read_file(path), "hello\nWarning: a():\tw\nnote x\n");
	EXPECT_EQ(err, "hello\nWarning: a():\tw\n");
	EXPECT_EQ(out, "note x\n");
}

TEST(log, stderr_log_writes_once)
{
	umgebung_t::debug_level = 3;
	testing::internal::CaptureStderr();
	testing::internal::CaptureStdout();
	{
		log_t log("stderr", true, true, true, nullptr);
		log.message("b()", "m");
		// With stderr as the log itself, the notice goes there and is not repeated on stdout.
		log.notice("n");
		umgebung_t::debug_level = 0;
	}
	std::string const out = testing::internal::GetCapturedStdout();
	std::string const err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(err, "Message: b():\tm\nn\n");
	EXPECT_EQ(out, "");
}

// Closing a log on a standard stream leaves the stream open for everyone else.
TEST(log, closing_never_closes_the_standard_streams)
{
	for (char const* path : { "stdio", "stderr" }) {
		log_t log(path, false, false, false, nullptr);
		// The destructor still runs after this at the end of the loop body, so closing twice has
		// to leave the streams alone too.
		log.close();
	}
	EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
	EXPECT_NE(fcntl(STDERR_FILENO, F_GETFD), -1);
	EXPECT_GE(fprintf(stdout, "%s", ""), 0);
	EXPECT_EQ(ferror(stdout), 0);
	EXPECT_EQ(ferror(stderr), 0);
}

// A second init_logging closes the first log: its file is complete, and
// nothing leaks (LeakSanitizer checks at exit).
TEST(log, second_init_logging_closes_the_first)
{
	// init_logging works on the global program_log. The old pointer is put back at the end for
	// later tests, such as the death tests, which call fatal on it.
	log_t* const saved = program_log;
	std::string const first = temp_path("kol_init_first.log");
	std::string const second = temp_path("kol_init_second.log");
	init_logging(first.c_str(), false, false, "one\n");
	init_logging(second.c_str(), false, false, "two\n");
	EXPECT_EQ(read_file(first), "one\n");  // unflushed until closed
	init_logging("stderr", false, false, nullptr);
	EXPECT_EQ(read_file(second), "two\n");
	init_logging(nullptr, false, false, nullptr);
	EXPECT_NE(fcntl(STDERR_FILENO, F_GETFD), -1);
	program_log = saved;
}

TEST(log, no_log_writes_notices_to_stdout_only)
{
	umgebung_t::debug_level = 5;
	log_t log(nullptr, false, true, true, "greeting\n");
	// The log exists before capturing starts, so where the greeting goes is not checked here.
	testing::internal::CaptureStderr();
	testing::internal::CaptureStdout();
	log.error("c()", "e");
	log.notice("n %d", 7);
	std::string const out = testing::internal::GetCapturedStdout();
	std::string const err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(err, "");
	EXPECT_EQ(out, "n 7\n");
	umgebung_t::debug_level = 0;
}

TEST(log, error_echo_reaches_its_stream_once_at_any_level)
{
	struct row_t { uint8 level; char const* path; char const* want; } const rows[] = {
		{ 0, nullptr, "ERROR: c():\tmissing 3\n" },  // no log, level 0: the echo alone
		{ 1, "stderr", nullptr },                    // the log writes to stderr itself: not twice
	};
	for (row_t const& row : rows) {
		SCOPED_TRACE(row.level);
		umgebung_t::debug_level = row.level;
		// The level 1 log is opened on stderr before the capture starts and is still caught,
		// because capturing redirects the descriptor below the stream.
		log_t log(row.path, false, false, true, nullptr);
		log.set_error_echo(stderr);
		testing::internal::CaptureStderr();
		log.error("c()", "missing %d", 3);
		log.set_error_echo(nullptr);
		// With the echo taken away, level 0 prints nothing more, while the level 1 log still
		// writes this error itself.
		log.error("c()", "after %d", 4);
		umgebung_t::debug_level = 0;
		std::string const err = testing::internal::GetCapturedStderr();
		if (row.want) {
			EXPECT_EQ(err, row.want);
		}
		else {
			EXPECT_EQ(err, "ERROR: c():\tmissing 3\n" + error_lines.substr(error_lines.find('\n') + 1) +
			               "ERROR: c():\tafter 4\n" + error_lines.substr(error_lines.find('\n') + 1));
		}
	}
}

TEST(log, unopenable_file_keeps_the_echo)
{
	umgebung_t::debug_level = 1;
	testing::internal::CaptureStderr();
	{
		// The constructor reports the failure and the log stays usable: errors still reach stderr
		// through the echo.
		log_t log("/nonexistent-dir/x.log", true, true, true, nullptr);
		log.error("d()", "still here");
		umgebung_t::debug_level = 0;
	}
	std::string const err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("log_t::log_t: can't open file '/nonexistent-dir/x.log' for writing\n"), std::string::npos);
	EXPECT_NE(err.find("ERROR: d():\tstill here\n"), std::string::npos);
}

TEST(log, tagged_message_forwards_argument_lists)
{
	std::string const path = temp_path("kol_tagged.log");
	umgebung_t::debug_level = 1;
	struct forward {
		// tagged_message takes a va_list, which has to come from a variadic function; this one
		// exists to supply it.
		static void print(log_t& log, char const* format, ...)
		{
			va_list args;
			va_start(args, format);
			log.tagged_message("Script", "Print", format, args);
			va_end(args);
		}
	};
	{
		log_t log(path.c_str(), true, true, false, nullptr);
		forward::print(log, "%s=%d", "x", 5);
		umgebung_t::debug_level = 0;
	}
	EXPECT_EQ(read_file(path), "Script: Print:\tx=5\n");
}

using log_death = testing::Test;

TEST(log_death, fatal_text)
{
	// The threadsafe style runs the test binary again for the child instead of going on from a
	// fork. The message must be formatted once: "bad %d%%" with 3 gives "bad 3%", whose lone
	// percent sign a second pass would misread.
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	// The name and the caller's text are never used as formats.
	EXPECT_DEATH(program_log->fatal("who%s()", "bad %d%%", 3),
		std::string("FATAL ERROR: who%s\\(\\) - bad 3%\n"
		"Aborting program execution \\.\\.\\.\n\n"
		"For help with this error or to file a bug report please see the Kolvarion forum:\n")
		+ umgebung_t::support_forum_address + "\n\n");
}

TEST(log_death, fatal_text_is_bounded)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	// The pattern covers just the start of the text. What counts is that 20000 characters still
	// lead to the fatal message and not to a crash before it.
	std::string const huge(20000, 'x');
	EXPECT_DEATH(program_log->fatal("big()", "%s", huge.c_str()), "FATAL ERROR: big\\(\\) - xxxx");
}

TEST(log_death, assertion_text)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	// The source file's extension is dropped from the message, so loadsave.cc shows as loadsave.
	EXPECT_DEATH(kol_assert_fail("dataobj/loadsave.cc", 42, "a == b"),
		"^dataobj/loadsave:42: failed assertion `a == b'\n");
	int const one = 1;
	// The macro prints the source text of the condition, so renaming the variable changes the
	// expected text.
	EXPECT_DEATH(kol_assert(one == 2), "failed assertion `one == 2'");
}

TEST(log_death, pure_virtual_call)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	// The runtime's hook, called as a pure slot of a table calls it: a real
	// pure virtual call is undefined, and optimisers remove it.
	EXPECT_DEATH(__cxxabiv1::__cxa_pure_virtual(), "FATAL ERROR: unknown - pure virtual function call");
}
