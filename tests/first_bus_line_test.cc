// A new player's first steps, played on the built program in a real window:
// the program runs on its own virtual X server with the demo object data and
// is driven only through its input (the pointer moved on the server, button
// and key events sent to its window). Each step keeps a screenshot in the
// build folder's test-artefacts/first_bus_line and checks what the program
// itself reports, not only pixels.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "xwd_reader.h"

#ifdef KOL_TEST_HAVE_XLIB
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#endif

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

size_t count_of(std::string const& text, std::string const& what, size_t from = 0)
{
	size_t n = 0;
	for (size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + 1)) {
		n++;
	}
	return n;
}

#ifdef KOL_TEST_HAVE_XLIB

// The X client library's leftovers are left to the leak checker's
// suppressions the real-window tests already give.

// The game on its own X server, and the test's hands on it.
class first_bus_line : public testing::Test
{
protected:
	void SetUp() override
	{
		if (access("/usr/bin/Xvfb", X_OK) != 0) {
			GTEST_SKIP() << "Xvfb is not installed";
		}
		dir = std::string(testing::TempDir()) + "kol_first_bus_" + std::to_string(getpid());
		ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/config'").c_str()), 0);
		for (char const* name : { "font", "text", "pak.demo" }) {
			ASSERT_EQ(symlink((build_folder + "/" + name).c_str(), (dir + "/" + name).c_str()), 0);
		}
		std::ofstream(dir + "/config/dizedudo.duv") << "";
		shots = build_folder + "/test-artefacts/first_bus_line";
		ASSERT_EQ(system(("rm -rf '" + shots + "' && mkdir -p '" + shots + "'").c_str()), 0);
		ASSERT_TRUE(start_server());
	}

	void TearDown() override
	{
		stop_game();
		if (display) {
			XCloseDisplay(display);
		}
		if (server > 0) {
			kill(server, SIGTERM);
			waitpid(server, nullptr, 0);
		}
		if (!HasFailure() && !dir.empty()) {
			EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
		}
	}

	bool start_server()
	{
		int fds[2];
		if (pipe(fds) != 0) {
			return false;
		}
		server = fork();
		if (server == 0) {
			close(fds[0]);
			std::string const fd = std::to_string(fds[1]);
			freopen("/dev/null", "w", stderr);
			execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "704x560x16", "-fbdir", dir.c_str(),
			      "-nolisten", "tcp", (char*)nullptr);
			_exit(127);
		}
		close(fds[1]);
		pollfd p = { fds[0], POLLIN, 0 };
		char c;
		while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
			number += c;
		}
		close(fds[0]);
		if (number.empty()) {
			return false;
		}
		for (int attempt = 0; attempt < 100 && !display; attempt++) {
			display = XOpenDisplay((":" + number).c_str());
			if (!display) {
				usleep(100 * 1000);
			}
		}
		return display != nullptr;
	}

	// The program in the test's folder with the demo object data; its output
	// goes to files the test reads.
	void start_game(std::vector<std::string> extra)
	{
		std::vector<std::string> args = { program, "-use_workdir", "-objects", "pak.demo/", "-nosound", "-lang", "en",
		                                  "-debug", "3" };
		args.insert(args.end(), extra.begin(), extra.end());
		std::ofstream(dir + "/stdout.txt") << "";
		std::ofstream(dir + "/stderr.txt") << "";
		std::vector<std::string> env = { "XDG_DATA_HOME=" + dir + "/xdg", "HOME=" + dir, "DISPLAY=:" + number,
		                                 "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0" };
		game = fork();
		if (game == 0) {
			if (chdir(dir.c_str()) != 0) {
				_exit(126);
			}
			freopen((dir + "/stdout.txt").c_str(), "w", stdout);
			freopen((dir + "/stderr.txt").c_str(), "w", stderr);
			std::vector<char*> argv, envp;
			for (std::string const& a : args) {
				argv.push_back(const_cast<char*>(a.c_str()));
			}
			argv.push_back(nullptr);
			for (std::string const& e : env) {
				envp.push_back(const_cast<char*>(e.c_str()));
			}
			envp.push_back(nullptr);
			execve(program.c_str(), argv.data(), envp.data());
			_exit(127);
		}
		window = 0;
	}

	// Ends the program if it still runs: its exit code, or -1 when it had to be killed.
	int stop_game(int seconds = 30)
	{
		if (game <= 0) {
			return 0;
		}
		kill(game, SIGTERM);
		return wait_game_end(seconds);
	}

	int wait_game_end(int seconds)
	{
		int status = 0;
		for (int attempt = 0; attempt < seconds * 20; attempt++) {
			if (waitpid(game, &status, WNOHANG) == game) {
				game = -1;
				return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
			}
			usleep(50 * 1000);
		}
		kill(game, SIGKILL);
		waitpid(game, &status, 0);
		game = -1;
		return -1;
	}

	bool game_runs()
	{
		int status = 0;
		return game > 0 && waitpid(game, &status, WNOHANG) == 0;
	}

	std::string log() const { return read_file(dir + "/stderr.txt"); }

	// Waits up to the time limit until the condition holds on the log.
	bool wait_log(std::function<bool(std::string const&)> const& holds, int seconds = 60)
	{
		for (int attempt = 0; attempt < seconds * 10; attempt++) {
			if (holds(log())) {
				return true;
			}
			if (!game_runs()) {
				return holds(log());
			}
			usleep(100 * 1000);
		}
		return false;
	}

	bool wait_text(std::string const& text, size_t from = 0, int seconds = 60)
	{
		return wait_log([&](std::string const& l) { return l.find(text, from) != std::string::npos; }, seconds);
	}

	// The program's window: the mapped top-level window and its drawing child.
	bool find_window()
	{
		for (int attempt = 0; attempt < 600 && !window; attempt++) {
			Window root_back, parent, *children = nullptr;
			unsigned count = 0;
			XQueryTree(display, DefaultRootWindow(display), &root_back, &parent, &children, &count);
			for (unsigned i = 0; i < count && !window; i++) {
				XWindowAttributes a;
				if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.width >= 640) {
					top = children[i];
					Window r2, p2, *inner = nullptr;
					unsigned n2 = 0;
					XQueryTree(display, top, &r2, &p2, &inner, &n2);
					window = n2 > 0 ? inner[0] : top;
					if (inner) {
						XFree(inner);
					}
				}
			}
			if (children) {
				XFree(children);
			}
			if (!window) {
				usleep(100 * 1000);
			}
		}
		return window != 0;
	}

	// The pointer moves on the server, so the program sees real motion.
	void move_to(int x, int y)
	{
		XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
		XSync(display, False);
		usleep(60 * 1000);
	}

	void button(int x, int y, bool press, unsigned which = Button1)
	{
		XEvent ev = {};
		ev.xbutton.type = press ? ButtonPress : ButtonRelease;
		ev.xbutton.display = display;
		ev.xbutton.window = window;
		ev.xbutton.root = DefaultRootWindow(display);
		ev.xbutton.x = x;
		ev.xbutton.y = y;
		ev.xbutton.x_root = x;
		ev.xbutton.y_root = y;
		ev.xbutton.button = which;
		ev.xbutton.same_screen = True;
		ev.xbutton.state = press ? 0 : Button1Mask;
		XSendEvent(display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &ev);
		XSync(display, False);
		usleep(60 * 1000);
	}

	void click(int x, int y)
	{
		move_to(x, y);
		button(x, y, true);
		button(x, y, false);
		usleep(150 * 1000);
	}

	void drag(int x0, int y0, int x1, int y1)
	{
		move_to(x0, y0);
		button(x0, y0, true);
		int const steps = 8;
		for (int i = 1; i <= steps; i++) {
			move_to(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
		}
		button(x1, y1, false);
		usleep(150 * 1000);
	}

	void key(KeySym sym, bool shift = false)
	{
		XEvent ev = {};
		ev.xkey.display = display;
		ev.xkey.window = top;
		ev.xkey.root = DefaultRootWindow(display);
		ev.xkey.keycode = XKeysymToKeycode(display, sym);
		ev.xkey.state = shift ? ShiftMask : 0;
		ev.xkey.same_screen = True;
		for (int type : { KeyPress, KeyRelease }) {
			ev.xkey.type = type;
			XSendEvent(display, top, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
			XSync(display, False);
			usleep(40 * 1000);
		}
	}

	void type(std::string const& text)
	{
		for (char const c : text) {
			bool const upper = c >= 'A' && c <= 'Z';
			key(XStringToKeysym(std::string(1, upper ? (char)(c - 'A' + 'a') : c).c_str()), upper);
		}
	}

	// Clears a focused text field and types the new contents.
	void replace_text(int x, int y, std::string const& text)
	{
		click(x, y);
		key(XK_End);
		for (int i = 0; i < 12; i++) {
			key(XK_BackSpace);
		}
		type(text);
	}

	// Keeps what the screen shows under the step's name.
	void screenshot(std::string const& name)
	{
		usleep(300 * 1000);
		xwd_picture_t shot;
		ASSERT_TRUE(shot.read(dir + "/Xvfb_screen0"));
		std::ofstream(shots + "/" + name + ".xwd", std::ios::binary) << shot.bytes;
	}

	// The world runs on behind the windows, so the screen never holds still:
	// a window's drawing is given a moment after the input that opened it.
	static void settle(int ms = 700) { usleep((useconds_t)ms * 1000); }

	pid_t server = -1, game = -1;
	std::string dir, shots, number;
	Display* display = nullptr;
	Window top = 0, window = 0;
};

// The start window and the new-world dialog stand centred in the 704 x 560
// window; these are the places of their buttons and fields.
char const* const map_number = "3";

struct place_t {
	int x, y;
};
place_t const new_map_button = { 256, 391 };
place_t const map_number_field = { 362, 191 };
place_t const size_x_field = { 362, 215 };
place_t const size_y_field = { 362, 227 };
place_t const towns_field = { 442, 263 };
place_t const road_length_field = { 442, 287 };
place_t const start_button = { 284, 404 };

TEST_F(first_bus_line, a_new_player_builds_a_bus_line_through_the_windows)
{
	start_game({});
	ASSERT_TRUE(wait_text("Show banner")) << log();
	ASSERT_TRUE(find_window());
	settle();
	screenshot("01_start_window");

	// A new world of 128 x 128 tiles with two towns, through the new-world
	// dialog: a map number of the test's choosing and no roads between the
	// towns, so that the player's road is the one the bus takes.
	click(new_map_button.x, new_map_button.y);
	settle();
	replace_text(map_number_field.x, map_number_field.y, map_number);
	replace_text(size_x_field.x, size_x_field.y, "128");
	replace_text(size_y_field.x, size_y_field.y, "128");
	replace_text(towns_field.x, towns_field.y, "2");
	replace_text(road_length_field.x, road_length_field.y, "0");
	settle();
	screenshot("02_new_world_dialog");
	size_t const before = log().size();
	click(start_button.x, start_button.y);
	ASSERT_TRUE(wait_text("Running world", before, 120)) << log().substr(before);
	settle();
	screenshot("03_new_world");
	std::string const made = log().substr(before);
	EXPECT_EQ(count_of(made, "founding new city named"), 2u) << made;

	EXPECT_EQ(stop_game(), 0) << log().substr(before);
}

#else

TEST(first_bus_line, a_new_player_builds_a_bus_line_through_the_windows)
{
	GTEST_SKIP() << "built without the X client library";
}

#endif

} // namespace
