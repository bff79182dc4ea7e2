// The program from its start to its end: command line, folders, the order
// of the configuration files, settings.xml and the refusal of incomplete
// object data. Each run starts the built program in a folder of its own.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataobj/koord3d.h"
#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "kolmain.h"
#include "boden/way_world_fixture.h"
#include "dataobj/loopback.h"
#include "pakwriter/pak_writer.h"
#include "tiny_world.h"
#include "xwd_reader.h"

namespace {

std::string const build_folder = KOL_TEST_DATA_DIR;
std::string const program = build_folder + "/kolvarion";

std::string read_file(std::string const& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

void write_file(std::string const& path, std::string const& text)
{
	std::ofstream(path, std::ios::binary) << text;
}

bool exists(std::string const& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

struct run_result_t {
	int code = -1;
	std::string out, err;
};

// A program folder of its own: the shipped fonts, texts and demo data
// linked in, a configuration of the test's choosing, and the user folder
// under it (through XDG_DATA_HOME unless a test says otherwise).
class program_run : public testing::Test
{
protected:
	void SetUp() override
	{
		dir = std::string(testing::TempDir()) + "kol_main_" + std::to_string(getpid()) + "_" +
		      testing::UnitTest::GetInstance()->current_test_info()->name();
		std::string const clean = "rm -rf '" + dir + "'";
		ASSERT_EQ(system(clean.c_str()), 0);
		ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
		ASSERT_EQ(mkdir((dir + "/config").c_str(), 0777), 0);
		for (char const* name : { "font", "text", "pak.demo" }) {
			ASSERT_EQ(symlink((build_folder + "/" + name).c_str(), (dir + "/" + name).c_str()), 0);
		}
		write_file(dir + "/config/dizedudo.duv", "");
		env = { "XDG_DATA_HOME=" + dir + "/xdg", "HOME=" + dir, "KOLVARION_BACKEND=headless" };
		// The object data, the ground pictures made from it and the texts live
		// as long as the program does, and the X11 client library keeps a few
		// strings of its own; anything else left at the end is a leak.
		write_file(dir + "/lsan.supp",
		           "leak:obj_reader_t::\nleak:grund_besch_t::calc_water_level\nleak:translator::\nleak:libX11.so\n");
		extra_env = { "LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp" };
		user = dir + "/xdg/kolvarion/";
	}

	void TearDown() override
	{
		if (!HasFailure()) {
			std::string const clean = "rm -rf '" + dir + "'";
			EXPECT_EQ(system(clean.c_str()), 0);
		}
		// The settings a run wrote back (read_settings) would stay for the
		// tests after: loading takes the default timeline from them.
		umgebung_t::init();
		umgebung_t::default_settings = settings_t();
	}

	// In a forked child: runs the program in the test's folder with the test's
	// environment, its output going to the two files.
	[[noreturn]] void exec_in_dir(std::vector<std::string> const& args, std::string const& out, std::string const& err) const
	{
		if (chdir(dir.c_str()) != 0) {
			_exit(126);
		}
		freopen(out.c_str(), "w", stdout);
		freopen(err.c_str(), "w", stderr);
		std::vector<char*> argv, envp;
		for (std::string const& a : args) {
			argv.push_back(const_cast<char*>(a.c_str()));
		}
		argv.push_back(nullptr);
		for (std::string const& e : env) {
			envp.push_back(const_cast<char*>(e.c_str()));
		}
		for (std::string const& e : extra_env) {
			envp.push_back(const_cast<char*>(e.c_str()));
		}
		envp.push_back(nullptr);
		execve(program.c_str(), argv.data(), envp.data());
		_exit(127);
	}

	// The program with -use_workdir in the test's folder, its output kept.
	run_result_t run(std::vector<std::string> args) const
	{
		args.insert(args.begin(), "-use_workdir");
		args.insert(args.begin(), program);
		std::string const out = dir + "/stdout.txt", err = dir + "/stderr.txt";
		pid_t const child = fork();
		if (child == 0) {
			exec_in_dir(args, out, err);
		}
		int status = 0;
		waitpid(child, &status, 0);
		run_result_t r;
		r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
		r.out = read_file(out);
		r.err = read_file(err);
		return r;
	}

	// The program started in the background, as run() starts it.
	pid_t start(std::vector<std::string> args) const
	{
		args.insert(args.begin(), "-use_workdir");
		args.insert(args.begin(), program);
		write_file(dir + "/stdout.txt", "");
		write_file(dir + "/stderr.txt", "");
		pid_t const child = fork();
		if (child == 0) {
			exec_in_dir(args, dir + "/stdout.txt", dir + "/stderr.txt");
		}
		return child;
	}

	// Waits up to the time limit for the text in the run's output; false when
	// the run ended or the time ran out first.
	bool wait_for(pid_t child, std::string const& text, int seconds = 60) const
	{
		for (int attempt = 0; attempt < seconds * 20; attempt++) {
			if (read_file(dir + "/stdout.txt").find(text) != std::string::npos ||
			    read_file(dir + "/stderr.txt").find(text) != std::string::npos) {
				return true;
			}
			int status = 0;
			if (waitpid(child, &status, WNOHANG) == child) {
				return false;
			}
			usleep(50 * 1000);
		}
		return false;
	}

	// Sends the signal (none for 0) and waits, up to the time limit, for the end: the exit
	// code, 128 + the signal for a run killed by one, -1 for one that hung
	// (it is then killed).
	int end_with(pid_t child, int sig, int seconds = 60) const
	{
		kill(child, sig);
		int status = 0;
		for (int attempt = 0; attempt < seconds * 20; attempt++) {
			if (waitpid(child, &status, WNOHANG) == child) {
				return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
			}
			usleep(50 * 1000);
		}
		kill(child, SIGKILL);
		waitpid(child, &status, 0);
		return -1;
	}

	// Reads the settings.xml a run wrote back into this process.
	void read_settings(std::string const& path) const
	{
		umgebung_t::init();
		umgebung_t::default_settings = settings_t();
		ASSERT_TRUE(umgebung_t::read_settings_xml(path.c_str())) << path;
	}

	std::string dir, user;
	std::vector<std::string> env, extra_env;
};

std::vector<std::string> const headless_until = { "-objects", "pak.demo/", "-nosound", "-until", "1" };

std::vector<std::string> with(std::vector<std::string> a, std::vector<std::string> const& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

} // namespace


TEST_F(program_run, options_that_end_the_program_at_once)
{
	struct {
		std::vector<std::string> args;
		int code;
		char const* out;
		char const* err;
	} const cases[] = {
		{ { "-h" }, 0, "command line parameters available: \n", "" },
		{ { "--help", "-res", "7" }, 0, "command line parameters available: \n", "" },
		{ { "-res", "7" }, 0, "", "invalid resolution, argument must be 1,2,3 or 4\n" },
		{ { "-res" }, 0, "", "invalid resolution" },
		{ { "-screensize", "800" }, 1, "", "invalid argument for -screensize option\nargument must be of format like 800x600\n" },
		{ { "-screensize", "800-600" }, 1, "", "invalid argument for -screensize option" },
		{ { "-screensize", "70000x600" }, 1, "", "invalid argument for -screensize option" },
		{ { "-screensize", "-640x480" }, 1, "", "invalid argument for -screensize option" },
	};
	for (auto const& c : cases) {
		run_result_t const r = run(c.args);
		SCOPED_TRACE(c.args[0]);
		EXPECT_EQ(r.code, c.code);
		EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
		EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
	}
	// Nothing but the help text: the help comes before any folder is made.
	EXPECT_FALSE(exists(user + "settings.xml"));
}


TEST(command_line, bounded_values_and_option_lookup)
{
	EXPECT_EQ(clamp_fps("4"), 5u);
	EXPECT_EQ(clamp_fps("101"), 100u);
	EXPECT_EQ(clamp_fps("-log"), 5u);  // a word reads as 0
	EXPECT_EQ(clamp_fps("40"), 40u);
	EXPECT_EQ(clamp_startyear("0"), 1);
	EXPECT_EQ(clamp_startyear("5000"), 2999);
	EXPECT_EQ(clamp_startyear("1950"), 1950);

	char a0[] = "prog", a1[] = "-load", a2[] = "-fps", a3[] = "-timeline";
	char* argv[] = { a0, a1, a2, a3 };
	EXPECT_STREQ(get_option(4, argv, "-load", 1), "-fps");  // the next argument, whatever it is
	EXPECT_STREQ(get_option(4, argv, "-timeline", 0), "-timeline");
	EXPECT_EQ(get_option(4, argv, "-timeline", 1), nullptr);  // last: present, no value
	EXPECT_EQ(get_option(4, argv, "prog", 0), nullptr);       // argument 0 is never an option
	EXPECT_EQ(get_option(4, argv, "-LOAD", 0), nullptr);
}


TEST_F(program_run, headless_run_ends_with_the_month_limit_and_writes_the_settings)
{
	struct {
		char const* fps;
		char const* year;
		uint32 want_fps;
		sint16 want_year;
	} const cases[] = { { "4", "0", 5, 1 }, { "101", "5000", 100, 2999 } };
	for (auto const& c : cases) {
		SCOPED_TRACE(c.fps);
		run_result_t const r = run(with(headless_until, { "-screensize", "700x500", "-debug", "3", "-fps", c.fps,
		                                                  "-startyear", c.year }));
		ASSERT_EQ(r.code, 0) << r.err;
		EXPECT_NE(r.out.find("Init done."), std::string::npos);
		EXPECT_NE(r.err.find(".. results in disp_width=704, disp_height=500"), std::string::npos) << r.err;
		EXPECT_NE(r.err.find("World finished ..."), std::string::npos);  // notices follow the log

		std::string const xml = read_file(user + "settings.xml");
		EXPECT_NE(xml.find("pak=\"settings only\""), std::string::npos);  // "settings only/", the XML form
		read_settings(user + "settings.xml");
		EXPECT_EQ(umgebung_t::fps, c.want_fps);
		EXPECT_EQ(umgebung_t::default_settings.get_starting_year(), c.want_year);
	}
	for (char const* sub : { "maps", "save", "screenshot" }) {
		EXPECT_TRUE(exists(user + sub)) << sub;
	}

	// The type sizes, and the tool bar of the object data's menu configuration.
	run_result_t const sizes = run(with(headless_until, { "-sizes", "-debug", "3" }));
	ASSERT_EQ(sizes.code, 0) << sizes.err;
	EXPECT_NE(sizes.err.find("size of structures"), std::string::npos);
	EXPECT_NE(sizes.err.find("koord3d: " + std::to_string(sizeof(koord3d))), std::string::npos) << sizes.err;
	EXPECT_NE(sizes.err.find("create toolbar"), std::string::npos);
	EXPECT_EQ(sizes.err.find("Show banner"), std::string::npos);  // unattended
}


TEST_F(program_run, a_month_limit_runs_in_fast_forward_and_reports_its_speed)
{
	// The default world stands in its sixth month of 1930; at the normal
	// rate one month would take about 17 minutes of wall-clock time, held
	// to the configured fast-forward rate about 40 seconds, unthrottled
	// well under one.
	pid_t const game = start({ "-objects", "pak.demo/", "-nosound", "-until", std::to_string(1930 * 12 + 6) });
	int status = 0;
	bool ended = false;
	for (int attempt = 0; attempt < 30 * 20 && !ended; attempt++) {
		ended = waitpid(game, &status, WNOHANG) == game;
		if (!ended) {
			usleep(50 * 1000);
		}
	}
	if (!ended) {
		kill(game, SIGKILL);
		waitpid(game, &status, 0);
	}
	ASSERT_TRUE(ended) << "a month did not pass in 30 seconds";
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir + "/stderr.txt");
	std::string const out = read_file(dir + "/stdout.txt");
	std::size_t const at = out.find(" game days in ");
	ASSERT_NE(at, std::string::npos) << out;
	std::size_t const line = out.rfind('\n', at);
	double const days = atof(out.c_str() + (line == std::string::npos ? 0 : line + 1));
	EXPECT_GT(days, 28.0) << out;
	EXPECT_LT(days, 32.0) << out;
	EXPECT_NE(out.find(" game days per second\n", at), std::string::npos) << out;
	EXPECT_LT(out.find("fast forward=1"), at) << out;
}

TEST_F(program_run, a_month_limit_that_has_passed_ends_the_run)
{
	// A negative month has passed like the first one; read as an unsigned
	// limit it would never come. A value past the counter's range must not
	// wrap round to a month that has passed either.
	for (char const* const month : { "1", "-3" }) {
		SCOPED_TRACE(month);
		pid_t const game = start({ "-objects", "pak.demo/", "-nosound", "-until", month });
		EXPECT_TRUE(wait_for(game, "World finished", 120)) << read_file(dir + "/stderr.txt");
		// The run ends by itself. A request to end sent now could come after
		// the shut-down has given the signals back, and end it by the signal.
		EXPECT_EQ(end_with(game, 0), 0);
	}
	pid_t const game = start({ "-objects", "pak.demo/", "-nosound", "-until", "4294967306" });
	ASSERT_TRUE(wait_for(game, "Running world"));
	usleep(500 * 1000);
	EXPECT_EQ(read_file(dir + "/stdout.txt").find("World finished"), std::string::npos);
	EXPECT_EQ(end_with(game, SIGTERM), 0);
}

TEST_F(program_run, display_request_folder_and_pause_from_the_command_line)
{
	struct {
		std::vector<std::string> args;
		char const* err;  // a line of the log
		char const* out;  // a notice
	} const cases[] = {
		{ { "-res", "5" }, "kolgraph_init disp_width=704, disp_height=560, fullscreen=0", "" },
		{ { "-res", "10" }, "kolgraph_init disp_width=640, disp_height=480, fullscreen=1", "" },  // the first character counts
		{ { "-res", "6", "-fullscreen" }, "kolgraph_init disp_width=1028, disp_height=1028, fullscreen=1", "" },
		{ { "-screensize", "0x300" }, "kolgraph_init disp_width=704, disp_height=560", "" },  // a 0 takes the default size
		{ { "-pause" }, "", "Running world, pause=1, " },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.args[0] + " " + c.args.back());
		run_result_t const r = run(with(with(headless_until, { "-debug", "3" }), c.args));
		ASSERT_EQ(r.code, 0) << r.err;
		EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
		EXPECT_NE(r.err.find(c.out), std::string::npos);  // notices follow the log to standard error
	}
	// A size below 0 in a configuration file is no request either, not a
	// surface of the width's low bits.
	write_file(dir + "/config/dizedudo.duv", "display_width = -100\ndisplay_height = -5\n");
	{
		run_result_t const r = run(with(headless_until, { "-debug", "3" }));
		ASSERT_EQ(r.code, 0) << r.err;
		EXPECT_NE(r.err.find("kolgraph_init disp_width=704, disp_height=560"), std::string::npos) << r.err;
		EXPECT_NE(r.err.find(".. results in disp_width=704, disp_height=560"), std::string::npos) << r.err;
	}
	write_file(dir + "/config/dizedudo.duv", "");
	// The object-data folder gets its final slash, from a backslash too.
	for (char const* const folder : { "pak.demo", "pak.demo\\" }) {
		std::vector<std::string> args = headless_until;
		args[1] = folder;
		run_result_t const r = run(args);
		ASSERT_EQ(r.code, 0) << r.err;
		EXPECT_NE(r.out.find("Reading object data from pak.demo/..."), std::string::npos) << folder;
	}
	// A folder named from the root is the set's own, its configuration included.
	{
		std::vector<std::string> args = headless_until;
		args[1] = dir + "/pak.demo";
		run_result_t const r = run(args);
		ASSERT_EQ(r.code, 0) << r.err;
		EXPECT_NE(r.out.find("parse_koluconf() at " + dir + "/pak.demo/config/dizedudo.duv: "), std::string::npos) << r.out;
	}
	// -timeline 0 switches the timeline off for new worlds.
	run_result_t const r = run(with(headless_until, { "-timeline", "0" }));
	ASSERT_EQ(r.code, 0) << r.err;
	read_settings(user + "settings.xml");
	EXPECT_EQ(umgebung_t::default_settings.get_use_timeline(), 0);
}


TEST_F(program_run, the_administrator_password_is_never_logged_nor_saved)
{
	run_result_t const r = run(with(headless_until, { "-log", "-debug", "4", "-server_admin_pw", "Zq7secret" }));
	ASSERT_EQ(r.code, 0) << r.err;
	std::string const log = read_file(user + "vuri.log");
	EXPECT_NE(log.find("program_dir"), std::string::npos);  // the log was written
	for (std::string const& text : { log, r.out, r.err, read_file(user + "settings.xml") }) {
		EXPECT_EQ(text.find("Zq7secret"), std::string::npos);
	}
	// Nor can another user read it from the running program's command line.
	pid_t const game = start({ "-objects", "pak.demo/", "-nosound", "-server_admin_pw", "Zq7secret" });
	bool const running = wait_for(game, "Running world");
	std::string const command_line = read_file("/proc/" + std::to_string(game) + "/cmdline");
	EXPECT_EQ(end_with(game, SIGTERM), 0);
	ASSERT_TRUE(running);
	EXPECT_NE(command_line.find("-server_admin_pw"), std::string::npos);
	EXPECT_EQ(command_line.find("Zq7secret"), std::string::npos);
}


TEST_F(program_run, configuration_files_in_their_order)
{
	// The program's file, then the user's, then the command line.
	write_file(dir + "/config/dizedudo.duv", "pak_file_path = pak.demo/\nframes_per_second = 15\nstarting_year = 1900\n");
	ASSERT_EQ(system(("mkdir -p '" + user + "'").c_str()), 0);
	write_file(user + "dizedudo.duv", "pak_file_path = pak.demo/\nframes_per_second = 30\n");
	std::vector<std::string> const quiet = { "-nosound", "-until", "1" };

	run_result_t r = run(quiet);
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_LT(r.out.find("parse_koluconf() at config/dizedudo.duv: "), r.out.find("at " + user + "dizedudo.duv"));
	read_settings(user + "settings.xml");
	EXPECT_EQ(umgebung_t::fps, 30u);
	EXPECT_EQ(umgebung_t::default_settings.get_starting_year(), 1900);

	r = run(with(quiet, { "-fps", "50" }));
	ASSERT_EQ(r.code, 0) << r.err;
	read_settings(user + "settings.xml");
	EXPECT_EQ(umgebung_t::fps, 50u);

	// A folder written without its separator is the same folder.
	write_file(user + "dizedudo.duv", "pak_file_path = pak.demo\nframes_per_second = 30\n");
	r = run(quiet);
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_NE(r.out.find("Reading object data from pak.demo/"), std::string::npos) << r.out;
	EXPECT_EQ(r.err.find("No object data"), std::string::npos) << r.err;

	// A user file without the folder empties the program's choice; the
	// chooser then takes the one set of the program folder by itself.
	write_file(user + "dizedudo.duv", "frames_per_second = 30\n");
	r = run(quiet);
	EXPECT_EQ(r.code, 0) << r.err;
	EXPECT_NE(r.out.find("Reading object data from pak.demo/"), std::string::npos) << r.out;

	// With two sets somebody must choose: an unattended run finds none.
	ASSERT_EQ(symlink((dir + "/pak.demo").c_str(), (dir + "/pak.other").c_str()), 0);
	r = run(quiet);
	EXPECT_EQ(r.code, 0);
	EXPECT_NE(r.err.find("*** No pak set found ***"), std::string::npos) << r.err;

	// Without any set neither.
	ASSERT_EQ(unlink((dir + "/pak.other").c_str()), 0);
	ASSERT_EQ(unlink((dir + "/pak.demo").c_str()), 0);
	r = run(quiet);
	EXPECT_EQ(r.code, 0);
	EXPECT_NE(r.err.find("*** No pak set found ***"), std::string::npos) << r.err;
}


TEST_F(program_run, a_headless_run_takes_the_defaults_and_ends_on_a_signal)
{
	// Nobody can answer a question without a screen: the one object-data set,
	// English and the default world are taken, and the world runs until the
	// run is asked to end. "-until" without a month sets no limit.
	struct { std::vector<std::string> args; int sig; } const cases[] = {
		{ {}, SIGTERM },
		{ { "-nosound", "-until" }, SIGINT },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.sig);
		ASSERT_EQ(system(("rm -rf '" + dir + "/xdg'").c_str()), 0);
		pid_t const game = start(c.args);
		bool const running = wait_for(game, "Running world");
		EXPECT_EQ(end_with(game, c.sig), 0) << read_file(dir + "/stderr.txt");
		EXPECT_TRUE(running) << read_file(dir + "/stdout.txt");
		EXPECT_EQ(read_file(dir + "/stdout.txt").find("Show banner"), std::string::npos);
		EXPECT_TRUE(exists(user + "settings.xml"));
	}
	read_settings(user + "settings.xml");
	EXPECT_STREQ(umgebung_t::language_iso.c_str(), "en");
}


TEST_F(program_run, a_request_to_end_cuts_the_drawing_profile_short)
{
	pid_t const game = start(with(headless_until, { "-lang", "en", "-debug", "3", "-times" }));
	bool const profiling = wait_for(game, "simple profiling of drawing routines");
	EXPECT_EQ(end_with(game, SIGTERM, 30), 0) << read_file(dir + "/stderr.txt");
	EXPECT_TRUE(profiling) << read_file(dir + "/stderr.txt");
	EXPECT_TRUE(exists(user + "settings.xml"));
}


TEST_F(program_run, an_unknown_language_is_refused_with_its_code)
{
	for (char const* const code : { "xx", "e" }) {
		SCOPED_TRACE(code);
		run_result_t const r = run(with(headless_until, { "-lang", code }));
		EXPECT_EQ(r.code, 1);
		EXPECT_NE(r.err.find(std::string("Illegal language defintion \"") + code + "\""), std::string::npos) << r.err;
	}
}


TEST_F(program_run, a_newer_settings_file_is_set_aside)
{
	ASSERT_EQ(system(("mkdir -p '" + user + "'").c_str()), 0);
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open((user + "settings.xml").c_str(), loadsave_t::xml, "settings only/", "0.999.0"));
		umgebung_t::rdwr(&file);
		file.close();
	}
	std::string const newer = read_file(user + "settings.xml");
	run_result_t const r = run(headless_until);
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_EQ(read_file(user + "settings.xml.newer"), newer);
	EXPECT_NE(read_file(user + "settings.xml"), newer);  // ours, written at the end
}


TEST_F(program_run, user_folder_without_xdg_and_without_home)
{
	env = { "HOME=" + dir, "KOLVARION_BACKEND=headless" };
	run_result_t r = run(headless_until);
	ASSERT_EQ(r.code, 0) << r.err;
	std::string const linux_default = dir + "/.local/share/kolvarion/";
	EXPECT_TRUE(exists(linux_default + "settings.xml"));
	EXPECT_TRUE(exists(linux_default + "save"));

	// A relative XDG_DATA_HOME counts as unset.
	env = { "XDG_DATA_HOME=xdg", "HOME=" + dir + "/elsewhere", "KOLVARION_BACKEND=headless" };
	r = run(headless_until);
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_TRUE(exists(dir + "/elsewhere/.local/share/kolvarion/settings.xml"));
	EXPECT_FALSE(exists(dir + "/xdg"));

	env = { "KOLVARION_BACKEND=headless" };
	r = run(headless_until);
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_NE(r.err.find("Neither XDG_DATA_HOME nor HOME is set"), std::string::npos) << r.err;
	EXPECT_TRUE(exists(dir + "/settings.xml"));
	EXPECT_TRUE(exists(dir + "/screenshot"));
}


// A user folder that is a file (or a path through one) cannot hold the
// player's files: the start ends with the reason instead of scattering
// them into whatever folder the program stands in.
TEST_F(program_run, a_user_folder_that_is_no_folder_stops_the_start)
{
	ASSERT_EQ(mkdir((dir + "/xdg").c_str(), 0777), 0);
	for (std::string const& file : { dir + "/xdg/kolvarion", dir + "/xdg/through" }) {
		SCOPED_TRACE(file);
		write_file(file, "not a folder");
		if (file.find("through") != std::string::npos) {
			env[0] = "XDG_DATA_HOME=" + file;
		}
		run_result_t const r = run(headless_until);
		EXPECT_EQ(r.code, 1);
		EXPECT_NE(r.err.find("Cannot make the user folder"), std::string::npos) << r.err;
		EXPECT_EQ(read_file(file), "not a folder");
		EXPECT_FALSE(exists(dir + "/settings.xml"));
		EXPECT_FALSE(exists(dir + "/save"));
	}
}


TEST_F(program_run, incomplete_object_data_stops_the_start)
{
	ASSERT_EQ(mkdir((dir + "/pak.part").c_str(), 0777), 0);
	ASSERT_EQ(symlink((build_folder + "/pak.demo/ground.pak").c_str(), (dir + "/pak.part/ground.pak").c_str()), 0);
	run_result_t r = run({ "-objects", "pak.part", "-nosound", "-until", "1" });
	EXPECT_EQ(r.code, 1);
	EXPECT_NE(r.err.find("The object data in pak.part/ is incomplete"), std::string::npos) << r.err;
	// Without a log the player still learns what is missing.
	EXPECT_NE(r.err.find("ware_besch_t-object Passagiere not found"), std::string::npos) << r.err;
	EXPECT_EQ(r.out.find("Running world"), std::string::npos);

	r = run({ "-objects", "pak.none/", "-nosound" });
	EXPECT_EQ(r.code, 1);
	EXPECT_NE(r.err.find("No object data found in pak.none/"), std::string::npos) << r.err;
}


TEST_F(program_run, the_download_script_runs_without_a_shell)
{
	// A folder name a shell would split and run.
	std::string const folder = dir + "/a b;touch INJECTED;/";
	ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
	std::string const script = folder + "get_pak.sh";
	write_file(script, "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/arg.txt\"\nexit 0\n");
	ASSERT_EQ(chmod(script.c_str(), 0755), 0);
	EXPECT_TRUE(download_pak_sets(folder.c_str(), true));
	EXPECT_EQ(read_file(folder + "arg.txt"), "1\n");
	EXPECT_FALSE(exists("INJECTED"));
	EXPECT_FALSE(exists(dir + "/INJECTED"));

	write_file(script, "#!/bin/sh\nexit 3\n");
	testing::internal::CaptureStderr();
	EXPECT_FALSE(download_pak_sets(folder.c_str(), false));
	EXPECT_NE(testing::internal::GetCapturedStderr().find("status 3"), std::string::npos);
	EXPECT_FALSE(download_pak_sets((dir + "/nowhere/").c_str(), false));
}




// Xvfb with one 16-bit screen of the size, its picture kept in the folder
// (-fbdir); the server's process, its display number in number.
pid_t start_xvfb(std::string const& dir, char const* size, std::string& number)
{
	int fds[2];
	if (pipe(fds) != 0) {
		return -1;
	}
	pid_t const server = fork();
	if (server == 0) {
		close(fds[0]);
		std::string const fd = std::to_string(fds[1]);
		freopen("/dev/null", "w", stderr);
		execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size, "-fbdir", dir.c_str(), "-nolisten",
		      "tcp", (char*)nullptr);
		_exit(127);
	}
	close(fds[1]);
	number.clear();
	char c;
	while (read(fds[0], &c, 1) == 1 && c != '\n') {
		number += c;
	}
	close(fds[0]);
	return server;
}


// The started game in a real window: the world shows on the screen, and the
// system's request to end closes it cleanly with the settings written.
TEST_F(program_run, the_started_game_shows_the_world_in_a_window)
{
	char const* const xvfb = "/usr/bin/Xvfb";
	if (access(xvfb, X_OK) != 0) {
		GTEST_SKIP() << "Xvfb is not installed";
	}
	std::string number;
	pid_t const server = start_xvfb(dir, "800x600x16", number);
	ASSERT_FALSE(number.empty());
	env = { "XDG_DATA_HOME=" + dir + "/xdg", "HOME=" + dir, "DISPLAY=:" + number, "SDL_VIDEODRIVER=x11" };

	// The game runs until the test has seen the world, then is asked to end.
	std::string const out = dir + "/stdout.txt", err = dir + "/stderr.txt";
	auto const start_game = [&]() {
		pid_t const child = fork();
		if (child == 0) {
			// The language is given: the start window, not the language question, is the first.
			exec_in_dir({ program, "-use_workdir", "-objects", "pak.demo/", "-nosound", "-lang", "en", "-debug", "3" }, out, err);
		}
		return child;
	};
	pid_t game = start_game();
	int status = 0;
	bool ended = false;

	xwd_picture_t shot;
	size_t colours = 0, bar_colours = 0;
	// Colours in a rectangle, leaving out the centred start window (304 x 288
	// on the 704 x 560 window).
	auto const count_colours = [](xwd_picture_t const& picture, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
		std::vector<bool> seen(65536);
		size_t n = 0;
		for (uint32_t y = y0; y < y1; y += 2) {
			for (uint32_t x = x0; x < x1; x += 2) {
				if (x >= 200 && x < 504 && y >= 136 && y < 424) {
					continue;
				}
				uint32_t const p = picture.at(x, y) & 0xFFFF;
				n += !seen[p];
				seen[p] = true;
			}
		}
		return n;
	};
	for (int attempt = 0; attempt < 300 && (colours < 16 || bar_colours < 3) && !ended; attempt++) {
		usleep(100 * 1000);
		if (waitpid(game, &status, WNOHANG) == game) {
			// A loaded machine may take a moment before the new server takes clients.
			if (read_file(err).find("Failed to initialize backend.") == std::string::npos || attempt > 200) {
				ended = true;
				break;
			}
			game = start_game();
			continue;
		}
		// The start window stands over the running world once the start-up
		// says so (the loading bar has colours too).
		if (read_file(err).find("Show banner") == std::string::npos || !shot.read(dir + "/Xvfb_screen0")) {
			continue;
		}
		// The world around the centred start window, where the view shows the
		// first city with its roads among land and trees, and the tool bar.
		colours = count_colours(shot, 0, 40, 700, 540);
		bar_colours = count_colours(shot, 0, 0, 700, 32);
	}
	std::string const artefacts = build_folder + "/test-artefacts";
	mkdir(artefacts.c_str(), 0777);
	write_file(artefacts + "/started_game.xwd", shot.bytes);

	if (!ended) {
		kill(game, SIGTERM);
		waitpid(game, &status, 0);
	}
	kill(server, SIGTERM);
	waitpid(server, nullptr, 0);

	EXPECT_GE(colours, 16u) << "the window shows no land, city or roads";
	std::string const log = read_file(err);
	EXPECT_NE(log.find("founding new city named"), std::string::npos);
	EXPECT_NE(log.find("add townhall"), std::string::npos);
	EXPECT_GE(bar_colours, 3u) << "the window shows no tool bar";
	ASSERT_TRUE(WIFEXITED(status)) << read_file(err);
	EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(err);
	EXPECT_TRUE(exists(user + "settings.xml"));
}


// A window asked larger than the screen would show its middle, where the
// start window stands, out of sight: the request is cut to the screen.
TEST_F(program_run, the_start_window_stands_on_a_screen_smaller_than_asked)
{
	if (access("/usr/bin/Xvfb", X_OK) != 0) {
		GTEST_SKIP() << "Xvfb is not installed";
	}
	std::string number;
	pid_t const server = start_xvfb(dir, "800x600x16", number);
	ASSERT_FALSE(number.empty());
	env = { "XDG_DATA_HOME=" + dir + "/xdg", "HOME=" + dir, "DISPLAY=:" + number, "SDL_VIDEODRIVER=x11" };
	std::vector<std::string> const args = { "-objects", "pak.demo/", "-nosound", "-lang", "en", "-debug", "3",
	                                        "-screensize", "5000x4000" };
	pid_t game = start(args);
	// The credits box of the start window: a wide box of palette colour 208 (0x202020).
	uint32_t const box = (0x20 >> 3) << 11 | (0x20 >> 2) << 5 | (0x20 >> 3);
	size_t box_rows = 0;
	xwd_picture_t shot;
	for (int attempt = 0; attempt < 600 && box_rows < 10; attempt++) {
		usleep(100 * 1000);
		int status = 0;
		if (waitpid(game, &status, WNOHANG) == game) {
			// A loaded machine may take a moment before the new server takes clients.
			if (read_file(dir + "/stderr.txt").find("Failed to initialize backend.") == std::string::npos) {
				break;
			}
			game = start(args);
			continue;
		}
		if (read_file(dir + "/stderr.txt").find("Show banner") == std::string::npos || !shot.read(dir + "/Xvfb_screen0")) {
			continue;
		}
		// Rows that cross the box: a long run of its colour.
		box_rows = 0;
		for (uint32_t y = 0; y < shot.height; y++) {
			uint32_t run = 0, longest = 0;
			for (uint32_t x = 0; x < shot.width; x++) {
				run = (shot.at(x, y) & 0xFFFF) == box ? run + 1 : 0;
				longest = run > longest ? run : longest;
			}
			box_rows += longest >= 200;
		}
	}
	std::string const log = read_file(dir + "/stderr.txt");
	EXPECT_EQ(end_with(game, SIGTERM), 0) << log;
	kill(server, SIGTERM);
	waitpid(server, nullptr, 0);
	EXPECT_NE(log.find("display request 5000x4000 is larger than the screen 800x600"), std::string::npos) << log;
	EXPECT_NE(log.find(".. results in disp_width=800, disp_height=600"), std::string::npos) << log;
	EXPECT_GE(box_rows, 10u) << "the start window is not on the screen";
}


TEST_F(program_run, a_saved_game_loads_and_runs_to_the_month_limit)
{
	ASSERT_EQ(system(("mkdir -p '" + user + "save'").c_str()), 0);
	{
		tiny_world_t world(8, 8);
		world->set_world_position(koord(3, 3), 0, 0);
		ASSERT_TRUE(world->speichern((user + "save/eight.sve").c_str(), loadsave_t::zipped, "0.112.4", true));
	}
	run_result_t const r = run(with(headless_until, { "-load", "eight", "-debug", "3" }));
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_NE(r.err.find("loading savegame \"eight\""), std::string::npos) << r.err;
	EXPECT_EQ(r.err.find("init with default map"), std::string::npos) << r.err;  // no fallback
	EXPECT_NE(read_file(user + "settings.xml").find("pak=\"settings only\""), std::string::npos);

	// What cannot be loaded says so, and why, then the default world runs.
	write_file(user + "save/broken.sve", "not a savegame");
	std::string noise;
	for (int i = 0; i < 4096; i++) {
		noise += (char)((i * 7919 + 13) >> 3);
	}
	write_file(user + "save/noise.sve", noise);
	{
		loadsave_t file;
		ASSERT_TRUE(file.wr_open((user + "save/settings.xml").c_str(), loadsave_t::xml, "settings only/", "0.112.4"));
		umgebung_t::rdwr(&file);
		umgebung_t::default_settings.rdwr(&file);
		file.close();
	}
	std::string const join = "127.0.0.1:" + std::to_string(free_loopback_port());
	struct { char const* load; std::string log; char const* news; } const cases[] = {
		{ "missing", "cannot load 'save/missing.sve': the file does not exist", "Kann Spielstand\nnicht laden.\n" },
		{ "broken", "cannot load 'save/broken.sve': it is no savegame", "Kann Spielstand\nnicht laden.\n" },
		{ "noise", "cannot load 'save/noise.sve': ", "Kann Spielstand\nnicht laden.\n" },
		{ "settings.xml", "cannot load 'save/settings.xml': its contents are damaged", "Kann Spielstand\nnicht laden.\n" },
		{ nullptr, "cannot join the game at '" + join + "'", "" },
	};
	for (auto const& c : cases) {
		std::string const load = c.load ? c.load : "net:" + join;
		SCOPED_TRACE(load);
		// Without a log the player still reads why.
		run_result_t const quiet = run(with(headless_until, { "-load", load }));
		ASSERT_EQ(quiet.code, 0) << quiet.err;
		EXPECT_NE(quiet.err.find(c.log), std::string::npos) << quiet.err;

		run_result_t const logged = run(with(headless_until, { "-load", load, "-debug", "3" }));
		ASSERT_EQ(logged.code, 0) << logged.err;
		EXPECT_NE(logged.err.find(c.log), std::string::npos) << logged.err;
		EXPECT_NE(logged.err.find(c.news), std::string::npos) << logged.err;
		size_t const fallback = logged.err.find("init with default map");
		EXPECT_NE(fallback, std::string::npos) << logged.err;
		// The start-up closes its windows before the game runs; the news comes again after.
		size_t const news = logged.err.rfind(std::string("show_plain():\t") + c.news);
		EXPECT_NE(news, std::string::npos);
		EXPECT_GT(news, fallback);
	}
}


TEST_F(program_run, add_ons_of_the_object_data_set_from_the_user_folder)
{
	std::vector<std::string> const quiet = { "-nosound", "-until", "1", "-debug", "3" };
	std::string const addons = user + "addons/pak.demo/";
	std::string const loading = "reading from 'addons/pak.demo/'";
	std::string const failed = "reading addon object data failed (disabling).\n";

	// No add-on folder: nothing to load, nothing to say, and add-ons stay on.
	run_result_t r = run(with(headless_until, { "-addons", "-debug", "3" }));
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_EQ(r.err.find(failed), std::string::npos) << r.err;
	read_settings(user + "settings.xml");
	EXPECT_TRUE(umgebung_t::default_settings.get_with_private_paks());

	// A folder that holds nothing readable fails, says why, and switches
	// add-ons off, also for later runs.
	ASSERT_EQ(system(("mkdir -p '" + addons + "'").c_str()), 0);
	r = run(with(headless_until, { "-addons" }));
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_NE(r.err.find(failed + addons + " holds no pak file that could be read."), std::string::npos) << r.err;
	read_settings(user + "settings.xml");
	EXPECT_FALSE(umgebung_t::default_settings.get_with_private_paks());

	// One way of our own writing and a configuration of the add-on set, which
	// wins over settings.xml.
	ASSERT_EQ(system(("mkdir -p '" + addons + "config'").c_str()), 0);
	pak_writer_t writer;
	ASSERT_TRUE(writer.write(addons + "addon_road.pak",
	                         root_node({ way_node("Addon road", way_of(road_wt, 90), way_images(5)) })));
	write_file(addons + "config/dizedudo.duv", "frames_per_second = 20\n");
	r = run(with(headless_until, { "-addons", "-debug", "3" }));
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_NE(r.err.find(loading), std::string::npos) << r.err;
	EXPECT_EQ(r.err.find(failed), std::string::npos) << r.err;
	EXPECT_NE(r.out.find("at " + addons + "config/dizedudo.duv"), std::string::npos) << r.out;
	read_settings(user + "settings.xml");
	EXPECT_TRUE(umgebung_t::default_settings.get_with_private_paks());
	EXPECT_EQ(umgebung_t::fps, 20u);

	// The user's own file is read after the add-on set's and wins.
	write_file(user + "dizedudo.duv", "frames_per_second = 30\n");
	r = run(headless_until);
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_LT(r.out.find("at " + addons + "config/dizedudo.duv"), r.out.rfind("at " + user + "dizedudo.duv")) << r.out;
	read_settings(user + "settings.xml");
	EXPECT_EQ(umgebung_t::fps, 30u);

	// "-noaddons" wins over "-addons".
	r = run(with(headless_until, { "-addons", "-noaddons", "-debug", "3" }));
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_EQ(r.err.find(loading), std::string::npos) << r.err;
	EXPECT_EQ(r.out.find(addons), std::string::npos) << r.out;
	read_settings(user + "settings.xml");
	EXPECT_FALSE(umgebung_t::default_settings.get_with_private_paks());

	// Without "-objects" the switches do nothing: the set comes from the
	// configuration and add-ons stay off as settings.xml has them.
	write_file(dir + "/config/dizedudo.duv", "pak_file_path = pak.demo/\n");
	r = run(with(quiet, { "-addons" }));
	ASSERT_EQ(r.code, 0) << r.err;
	EXPECT_EQ(r.err.find(loading), std::string::npos) << r.err;
	read_settings(user + "settings.xml");
	EXPECT_FALSE(umgebung_t::default_settings.get_with_private_paks());
}


namespace {

bool connect_to(int port)
{
	int const s = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in addr{};
	addr.sin_family = AF_INET;
	addr.sin_port = htons((uint16_t)port);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bool const ok = connect(s, (sockaddr*)&addr, sizeof(addr)) == 0;
	close(s);
	return ok;
}

} // namespace


TEST_F(program_run, a_server_listens_takes_a_client_and_ends_cleanly)
{
	// Machines without IPv6 run the tests too.
	write_file(dir + "/config/dizedudo.duv", "listen = 127.0.0.1\n");
	int const port = free_loopback_port();
	// Headless, nobody answers the new-world dialog: the server serves the default world.
	std::vector<std::string> args = { program, "-use_workdir", "-objects", "pak.demo/", "-nosound", "-debug", "3",
	                                   "-server", std::to_string(port) };
	std::string const out = dir + "/stdout.txt", err = dir + "/stderr.txt";
	pid_t const child = fork();
	if (child == 0) {
		exec_in_dir(args, out, err);
	}
	// The main loop accepts the client; then the end is asked for.
	bool accepted = false;
	int status = 0;
	bool ended = false;
	for (int attempt = 0; attempt < 600 && !accepted && !ended; attempt++) {
		usleep(50 * 1000);
		ended = waitpid(child, &status, WNOHANG) == child;
		if (!ended && read_file(err).find("Running world") != std::string::npos) {
			connect_to(port);
			usleep(50 * 1000);
			accepted = read_file(err).find("Accepted connection from: 127.0.0.1.") != std::string::npos;
		}
	}
	if (!ended) {
		kill(child, SIGTERM);
		waitpid(child, &status, 0);
	}
	std::string const log = read_file(err);
	EXPECT_TRUE(accepted) << log;
	EXPECT_NE(log.find("Server started on port " + std::to_string(port)), std::string::npos);
	EXPECT_NE(read_file(out).find("Server started, added 1 server sockets"), std::string::npos);
	EXPECT_EQ(log.find("network play is not available"), std::string::npos);
	ASSERT_TRUE(WIFEXITED(status)) << log;
	EXPECT_EQ(WEXITSTATUS(status), 0) << log;
	EXPECT_TRUE(exists(user + "settings.xml"));
	EXPECT_FALSE(connect_to(port));  // the network was shut down
}


TEST_F(program_run, a_server_that_cannot_listen_ends_with_the_reason)
{
	write_file(dir + "/config/dizedudo.duv", "listen = 127.0.0.1\n");
	int taken = -1;
	int const port = free_loopback_port(&taken);
	run_result_t const r = run(with(headless_until, { "-server", std::to_string(port) }));
	close(taken);
	EXPECT_NE(r.code, 0);
	EXPECT_NE(r.err.find("Unable to bind socket to IP address: \"127.0.0.1\""), std::string::npos) << r.err;
}


TEST_F(program_run, a_server_resumes_its_game_made_with_the_same_object_data)
{
	write_file(dir + "/config/dizedudo.duv", "listen = 127.0.0.1\n");
	ASSERT_EQ(system(("mkdir -p '" + user + "'").c_str()), 0);
	// The set named from the root is the same set; one whose name begins
	// with the stored one is another.
	struct { char const* pak; std::string objects; bool resumed; } const cases[] = {
		{ "pak.demo/", "pak.demo/", true }, { "pak.other/", "pak.demo/", false }, { "pak.demo/", dir + "/pak.demo/", true },
		{ "pak.dem/", "pak.demo/", false },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.pak + std::string(" ") + c.objects);
		int const port = free_loopback_port();
		std::string const name = "server" + std::to_string(port) + "-network.sve";
		{
			plainstring const kept = umgebung_t::pak_file_path;
			umgebung_t::pak_file_path = c.pak;
			tiny_world_t world(8, 8);
			ASSERT_TRUE(world->speichern((user + name).c_str(), loadsave_t::zipped, "0.112.4", true));
			umgebung_t::pak_file_path = kept;
		}
		run_result_t const r = run({ "-objects", c.objects, "-nosound", "-until", "0", "-debug", "3", "-server",
		                             std::to_string(port) });
		ASSERT_EQ(r.code, 0) << r.err;
		bool const loaded = r.err.find("loading game from '" + name + "'") != std::string::npos;
		EXPECT_EQ(loaded, c.resumed) << r.err;
		EXPECT_EQ(r.err.find("init with default map") == std::string::npos, c.resumed) << r.err;
	}
}
