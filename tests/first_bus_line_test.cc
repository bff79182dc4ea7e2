// A new player's first steps, played on the built program in a real window:
// the program runs on its own virtual X server with the demo object data and
// is driven only through its input (the pointer moved on the server, button
// and key events sent to its window). Each step keeps a screenshot in the
// build folder's test-artefacts/first_bus_line and checks what the program
// itself reports, not only pixels.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demoset/loaded_set.h"
#include "tiny_world.h"
#include "xwd_reader.h"
#include "besch/reader/obj_reader.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/koord.h"
#include "dataobj/ribi.h"
#include "dataobj/schedule.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "koldings.h"
#include "koldepot.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kolworld.h"
#include "player/spieler.h"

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

std::string text_of(koord k)
{
	return std::to_string(k.x) + "," + std::to_string(k.y);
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

// The world the program saved, read back with the same object data: what the
// player built is checked here, not in pixels.
class saved_world_t
{
public:
	saved_world_t() : world(8, 8)
	{
		std::string const demo = build_folder + "/pak.demo/";
		EXPECT_TRUE(obj_reader_t::load(demo.c_str(), "Loading paks ..."));
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
		EXPECT_TRUE(stadt_t::cityrules_init(demo.c_str()));
		// The program sizes its handle tables at its start; the games read
		// here bring convoys and lines.
		if (convoihandle_t::get_size() == 0) {
			convoihandle_t::init(1024);
		}
		if (linehandle_t::get_size() == 0) {
			linehandle_t::init(1024);
		}
	}
	~saved_world_t() { stadt_t::rules().clear(); }

	bool load(std::string const& path) { return world->laden(path.c_str()); }
	karte_t* operator->() { return world.get(); }

	// Whether a road leads from one tile to the other.
	bool road_between(koord from, koord to)
	{
		std::vector<koord> open = { from };
		std::vector<bool> seen((size_t)world->get_size().x * world->get_size().y);
		while (!open.empty()) {
			koord const at = open.back();
			open.pop_back();
			if (at == to) {
				return true;
			}
			grund_t const* const gr = world->lookup_kartenboden(at);
			weg_t const* const road = gr ? gr->get_weg(road_wt) : nullptr;
			size_t const index = (size_t)at.y * world->get_size().x + at.x;
			if (!road || seen[index]) {
				continue;
			}
			seen[index] = true;
			for (int i = 0; i < 4; i++) {
				if (road->get_ribi_unmasked() & ribi_t::nsew[i]) {
					open.push_back(at + koord::nsew[i]);
				}
			}
		}
		return false;
	}

	weg_t const* road_at(koord k)
	{
		grund_t const* const gr = world->lookup_kartenboden(k);
		return gr ? gr->get_weg(road_wt) : nullptr;
	}

	// A straight road of the town, nearest to its hall, for a stop.
	koord stop_site(uint32 town)
	{
		stadt_t const* const s = world->get_staedte()[town];
		koord const hall = s->get_townhall_road();
		koord best = koord::invalid;
		for (sint16 y = s->get_linksoben().y; y <= s->get_rechtsunten().y; y++) {
			for (sint16 x = s->get_linksoben().x; x <= s->get_rechtsunten().x; x++) {
				koord const k(x, y);
				weg_t const* const road = road_at(k);
				grund_t const* const gr = world->lookup_kartenboden(k);
				if (road && gr->get_grund_hang() == 0 && !gr->is_halt() && ribi_t::ist_gerade(road->get_ribi_unmasked())
				    && (best == koord::invalid || koord_distance(k, hall) < koord_distance(best, hall)) && road_between(k, hall)) {
					best = k;
				}
			}
		}
		return best;
	}

	static bool only_trees(grund_t const* gr)
	{
		for (uint8 i = 0; i < gr->get_top(); i++) {
			if (gr->obj_bei(i) && gr->obj_bei(i)->get_typ() != ding_t::baum) {
				return false;
			}
		}
		return true;
	}

	// Open flat land beside a straight road near the tile, for a depot at the
	// end of a short branch: the road tile and the land.
	bool depot_site(koord near, koord& road, koord& land)
	{
		bool found = false;
		for (sint16 y = 1; y + 1 < world->get_size().y; y++) {
			for (sint16 x = 1; x + 1 < world->get_size().x; x++) {
				koord const k(x, y);
				weg_t const* const r = road_at(k);
				if (!r || k == near || !ribi_t::ist_gerade(r->get_ribi_unmasked()) || world->lookup_kartenboden(k)->is_halt()
				    || (found && koord_distance(k, near) >= koord_distance(road, near))) {
					continue;
				}
				for (int i = 0; i < 4; i++) {
					koord const n = k + koord::nsew[i];
					grund_t const* const gr = world->lookup_kartenboden(n);
					if (gr && gr->ist_natur() && gr->get_grund_hang() == 0 && gr->get_hoehe() == world->lookup_kartenboden(k)->get_hoehe()
					    && !gr->hat_wege() && only_trees(gr)) {
						road = k;
						land = n;
						found = true;
						break;
					}
				}
			}
		}
		return found && road_between(road, near);
	}

private:
	loaded_set_t set;
	tiny_world_t world;
};

// The game on its own X server, and the test's hands on it.
class first_bus_line : public testing::Test
{
protected:
	void SetUp() override
	{
		if (access("/usr/bin/Xvfb", X_OK) != 0) {
			GTEST_SKIP() << "Xvfb is not installed";
		}
		remove_folders_of_ended_runs();
		dir = std::string(testing::TempDir()) + "kol_first_bus_" + std::to_string(getpid());
		ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/config'").c_str()), 0);
		for (char const* name : { "font", "text", "pak.demo" }) {
			ASSERT_EQ(symlink((build_folder + "/" + name).c_str(), (dir + "/" + name).c_str()), 0);
		}
		// Fast forward as fast as the machine goes: the months the test waits
		// for are game time, and a throttled game only sleeps through them.
		std::ofstream(dir + "/config/dizedudo.duv") << "fast_forward = 1000\n";
		// Copies run side by side (to measure them under load) each keep
		// their own pictures.
		char const* const run = getenv("KOL_PLAY_TEST_RUN");
		shots = build_folder + "/test-artefacts/first_bus_line" + (run ? std::string("_") + run : "");
		ASSERT_EQ(system(("rm -rf '" + shots + "' && mkdir -p '" + shots + "'").c_str()), 0);
		ASSERT_TRUE(start_server());
	}

	void TearDown() override
	{
		trace.reset();
		stop_game();
		if (display) {
			XCloseDisplay(display);
		}
		if (previous_x_errors) {
			XSetErrorHandler(previous_x_errors);
		}
		if (server > 0) {
			// Xvfb takes its lock and socket away on this signal.
			kill(server, SIGTERM);
			waitpid(server, nullptr, 0);
		}
		if (dir.empty()) {
			return;
		}
		if (HasFailure()) {
			// The program's log goes with the pictures; the folder goes anyway.
			EXPECT_EQ(system(("cp '" + dir + "/stderr.txt' '" + shots + "/program_log.txt'").c_str()), 0);
		}
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}

	// A run that was killed (a test time limit) took its game and X server
	// with it but left its folder; the next run takes it away.
	static void remove_folders_of_ended_runs()
	{
		std::string const stem = "kol_first_bus_";
		std::error_code ignored;
		for (auto const& entry : std::filesystem::directory_iterator(testing::TempDir(), ignored)) {
			std::string const name = entry.path().filename().string();
			if (name.rfind(stem, 0) != 0) {
				continue;
			}
			pid_t const pid = (pid_t)atoi(name.c_str() + stem.size());
			if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) {
				std::filesystem::remove_all(entry.path(), ignored);
			}
		}
	}

	// Failures name the step of the walk-through they happened in.
	// The time each step begins at is printed, to see which step takes long.
	void step(std::string const& name)
	{
		trace.reset();
		trace = std::make_unique<testing::ScopedTrace>(__FILE__, __LINE__, "step: " + name);
		auto const since = std::chrono::steady_clock::now() - started;
		std::cout << std::chrono::duration_cast<std::chrono::seconds>(since).count() << " s: " << name << std::endl;
	}

	static int ignore_x_error(Display*, XErrorEvent*) { return 0; }

	// A child of the test dies with it, so no game or X server outlives a
	// test run that ended abruptly; the signal is the one it cleans up on.
	static void die_with_parent(pid_t const parent, int const signal)
	{
		if (prctl(PR_SET_PDEATHSIG, signal) != 0 || getppid() != parent) {
			_exit(125);
		}
	}

	bool start_server()
	{
		int fds[2];
		if (pipe(fds) != 0) {
			return false;
		}
		pid_t const parent = getpid();
		server = fork();
		if (server == 0) {
			die_with_parent(parent, SIGTERM);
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
		// The program's window goes away while the last key of the quit is
		// still on its way to it: the client library would end the test for
		// that error, and the test itself checks what the program did.
		previous_x_errors = XSetErrorHandler(ignore_x_error);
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
		// What may stay at the end: the object data, its ground pictures, the
		// texts and the X11 client library's own strings.
		std::ofstream(dir + "/lsan.supp")
			<< "leak:obj_reader_t::\nleak:grund_besch_t::calc_water_level\nleak:translator::\nleak:libX11.so\n";
		std::vector<std::string> env = { "XDG_DATA_HOME=" + dir + "/xdg", "HOME=" + dir, "DISPLAY=:" + number,
		                                 "SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp" };
		pid_t const parent = getpid();
		game = fork();
		if (game == 0) {
			die_with_parent(parent, SIGKILL);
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

	// The whole walk-through has this long, a little under the test runner's
	// own limit, so that a step that never comes fails with its name instead
	// of the run being killed.
	static constexpr int overall_seconds = 840;

	int seconds_left() const
	{
		auto const used = std::chrono::steady_clock::now() - started;
		return overall_seconds - (int)std::chrono::duration_cast<std::chrono::seconds>(used).count();
	}

	// Waits until the condition holds on the log, up to the time limit and
	// the walk-through's overall limit.
	bool wait_log(std::function<bool(std::string const&)> const& holds, int seconds)
	{
		auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(std::min(seconds, seconds_left()));
		while (!holds(log())) {
			if (!game_runs()) {
				return holds(log());
			}
			if (std::chrono::steady_clock::now() > end) {
				return false;
			}
			usleep(50 * 1000);
		}
		return true;
	}

	// Why a wait for the program ended without what it waited for.
	testing::AssertionResult missed(std::string const& what, size_t from, int seconds)
	{
		std::string const since = log().substr(std::min(from, log().size()));
		std::string reason = std::to_string(seconds) + " s went by";
		if (!game_runs()) {
			reason = "the program ended";
		}
		else if (seconds_left() <= 0) {
			reason = "the walk-through's " + std::to_string(overall_seconds) + " s ran out";
		}
		return testing::AssertionFailure() << "the program did not report " << what << ": " << reason
		                                   << "; its log since the input (the last 3000 bytes):\n"
		                                   << since.substr(since.size() > 3000 ? since.size() - 3000 : 0);
	}

	// Waits until the program's log shows the text after the offset.
	testing::AssertionResult shows(std::string const& text, size_t from, int seconds = 120)
	{
		if (wait_log([&](std::string const& l) { return l.find(text, from) != std::string::npos; }, seconds)) {
			return testing::AssertionSuccess();
		}
		return missed("\"" + text + "\"", from, seconds);
	}

	// A window as the program reports it: where it stands and how large it is.
	struct window_t {
		int x = 0, y = 0, w = 0, h = 0;
	};

	// Waits until the window of the title opens after the offset; where it stands.
	testing::AssertionResult opened(std::string const& title, size_t from, window_t& w)
	{
		std::string const text = "window '" + title + "' opened at ";
		testing::AssertionResult const seen = shows(text, from);
		if (!seen) {
			return seen;
		}
		std::string const l = log();
		size_t const at = l.find(text, from) + text.size();
		if (sscanf(l.c_str() + at, "%d,%d size %d,%d", &w.x, &w.y, &w.w, &w.h) != 4) {
			return testing::AssertionFailure() << "unreadable window line: " << l.substr(at, 40);
		}
		return testing::AssertionSuccess();
	}

	testing::AssertionResult closed(std::string const& title, size_t from)
	{
		return shows("window '" + title + "' closed", from);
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

	// Every event the test sends carries a later time than the one before:
	// the media library takes a key let go and pressed again at the same time
	// for the window system's repeat of a key held down and drops both, so a
	// repeated key (backspaces, "11") was lost whenever the program lagged
	// behind and found both in its queue.
	Time next_time() { return event_time += 10; }

	// The pointer moves on the server, so the program sees real motion.
	void move_to(int x, int y)
	{
		XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
		XSync(display, False);
		pointer_x = x;
		pointer_y = y;
		usleep(20 * 1000);
	}

	void button(int x, int y, bool press, unsigned which = Button1)
	{
		XEvent ev = {};
		ev.xbutton.type = press ? ButtonPress : ButtonRelease;
		ev.xbutton.display = display;
		ev.xbutton.window = window;
		ev.xbutton.root = DefaultRootWindow(display);
		ev.xbutton.time = next_time();
		ev.xbutton.x = x;
		ev.xbutton.y = y;
		ev.xbutton.x_root = x;
		ev.xbutton.y_root = y;
		ev.xbutton.button = which;
		ev.xbutton.same_screen = True;
		ev.xbutton.state = press ? 0 : Button1Mask;
		XSendEvent(display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &ev);
		XSync(display, False);
		usleep(20 * 1000);
	}

	void click(int x, int y)
	{
		move_to(x, y);
		button(x, y, true);
		button(x, y, false);
	}

	// A key pressed and let go: both go out together, so the program never
	// sees the key held long enough to repeat it.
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
			ev.xkey.time = next_time();
			XSendEvent(display, top, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
		}
		XSync(display, False);
		usleep(20 * 1000);
	}

	void type(std::string const& text)
	{
		for (char const c : text) {
			bool const upper = c >= 'A' && c <= 'Z';
			KeySym const sym = c == ',' ? XK_comma : c == '_' ? XK_underscore : XStringToKeysym(std::string(1, upper ? (char)(c - 'A' + 'a') : c).c_str());
			key(sym, upper || c == '_');
		}
	}

	// Clears a text field and types the new contents.
	void replace_text(int x, int y, std::string const& text)
	{
		click(x, y);
		key(XK_End);
		for (int i = 0; i < 12; i++) {
			key(XK_BackSpace);
		}
		type(text);
	}

	// Keeps what the screen shows under the step's name. Nothing is checked
	// on the picture, so it is only given a moment to be drawn.
	void screenshot(std::string const& name)
	{
		usleep(1000 * 1000);
		xwd_picture_t shot;
		ASSERT_TRUE(shot.read(dir + "/Xvfb_screen0"));
		std::ofstream(shots + "/" + name + ".xwd", std::ios::binary) << shot.bytes;
	}

	// Saves through the save dialog under the name; the path of the file, or
	// empty when the program did not save.
	std::string save_game(std::string const& name)
	{
		size_t const from = log().size();
		move_to(352, 540);
		key(XK_s);
		window_t save;
		EXPECT_TRUE(opened("Save", from, save));
		type(name);
		key(XK_Return);
		bool const saved = shows("saving game to 'save/" + name + ".sve'", from) && shows("Spielstand wurde", from)
		                   && closed("Save", from);
		EXPECT_TRUE(saved) << missed("the game saved as " + name, from, 120);
		return saved ? dir + "/xdg/kolvarion/save/" + name + ".sve" : std::string();
	}

	// Saves under the name, again and again while the world runs on, until
	// the saved world shows what the step waits for or the time is up.
	bool save_until(saved_world_t& saved, std::string const& name, std::function<bool()> const& holds, int seconds)
	{
		auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(std::min(seconds, seconds_left()));
		while (game_runs()) {
			std::string const path = save_game(name);
			if (path.empty()) {
				return false;
			}
			if (saved.load(path) && holds()) {
				return true;
			}
			if (std::chrono::steady_clock::now() > end) {
				return false;
			}
			usleep(3000 * 1000);  // the world runs on a while before the next look
		}
		return false;
	}

	// Centres the view on the tile through the jump dialog, which opens over
	// the pointer and is closed again by its close box.
	testing::AssertionResult jump_to(koord k)
	{
		size_t const from = log().size();
		move_to(352, 300);
		key(XK_j);
		window_t jump;
		if (testing::AssertionResult const seen = opened("Jump to", from, jump); !seen) {
			return seen;
		}
		key(XK_End);
		for (int i = 0; i < 10; i++) {
			key(XK_BackSpace);
		}
		type(text_of(k));
		key(XK_Return);
		testing::AssertionResult const jumped = shows("jump to " + text_of(k), from);
		click_close_box(jump);
		if (!jumped) {
			return jumped;
		}
		return closed("Jump to", from);
	}

	// A window's close box is at the left of its title bar.
	void click_close_box(window_t const& w) { click(w.x + 7, w.y + 8); }

	// The tile the road builder named last after the offset: with the button
	// held it names the tile under the pointer whenever that changes.
	bool named_tile(size_t from, koord& at) const
	{
		std::string const l = log();
		size_t const p = l.rfind("two_click_werkzeug_t::move");
		if (p == std::string::npos || p < from) {
			return false;
		}
		size_t const q = l.find("Pos: ", p);
		int x, y, z;
		if (q == std::string::npos || sscanf(l.c_str() + q, "Pos: %d,%d,%d", &x, &y, &z) != 3) {
			return false;
		}
		at = koord((sint16)x, (sint16)y);
		return true;
	}

	bool wait_named_tile(size_t from, koord& at, int seconds)
	{
		return wait_log([&](std::string const&) { return named_tile(from, at); }, seconds);
	}

	// While the left button is held, the program turns one event in each
	// tenth of a second into a repeat of the button, whatever the event was:
	// a move of the pointer can be lost so. The pointer steps between two
	// spots two pixels apart until the road builder names the tile under it.
	bool look_until_named(size_t from, koord& at)
	{
		for (int look = 0; look < 20 && game_runs(); look++) {
			if (wait_named_tile(from, at, look == 0 ? 3 : 2)) {
				return true;
			}
			step_aside();
		}
		return named_tile(from, at);
	}

	// The pointer goes to the other of the two spots of the drag.
	void step_aside() { move_to(pointer_x == drag_x ? drag_x + 2 : drag_x, pointer_y); }

	// Presses the button with the road builder two pixels beside (x, y) and
	// moves onto (x, y): the first move with the button down is always
	// reported, so the tile named is the one under (x, y).
	bool begin_drag(int x, int y, koord& at)
	{
		drag_x = x;
		move_to(x + 2, y);
		button(x + 2, y, true);
		size_t const from = log().size();
		move_to(x, y);
		return look_until_named(from, at);
	}

	// Lets the button go over the status bar, where nothing is built.
	void abandon_drag()
	{
		move_to(pointer_x, 556);
		button(pointer_x, 556, false);
	}

	// Scrolls the view by whole tiles with the keys a player scrolls with.
	void scroll_by(int dx, int dy)
	{
		while (dx != 0 || dy != 0) {
			if (dx > 0 && dy > 0) { key(XK_2); dx--; dy--; }
			else if (dx < 0 && dy < 0) { key(XK_8); dx++; dy++; }
			else if (dx > 0 && dy < 0) { key(XK_6); dx--; dy++; }
			else if (dx < 0 && dy > 0) { key(XK_4); dx++; dy--; }
			else if (dx > 0) { key(XK_3); dx--; }
			else if (dx < 0) { key(XK_7); dx++; }
			else if (dy > 0) { key(XK_1); dy--; }
			else { key(XK_9); dy++; }
		}
	}

	// With the button held, scrolls until the tile under the pointer is the
	// target; at is the tile the road builder named last. The program looks
	// at the tile under the pointer only when the pointer moves, so after
	// each scroll the pointer steps two pixels; the view moved by whole
	// tiles, so the tile there is another one, and the builder names it.
	// Should the scroll keys all have been lost, or a hillside still show the
	// same tile there, nothing is named, and the next round scrolls again.
	bool drag_to(koord target, koord& at)
	{
		for (int round = 0; round < 12 && game_runs(); round++) {
			if (at == target) {
				return true;
			}
			size_t const from = log().size();
			scroll_by(target.x - at.x, target.y - at.y);
			step_aside();
			look_until_named(from, at);
		}
		return at == target;
	}

	// The tile under (x, y), as the road builder sees it when a drag begins
	// there; the drag is let go over the status bar, and choosing the builder
	// again forgets its start.
	bool probe_tile(int x, int y, koord& at)
	{
		click(road_icon_x, road_icon_y);
		bool const seen = begin_drag(x, y, at);
		abandon_drag();
		click(road_icon_x, road_icon_y);
		return seen;
	}

	// Finds the pixel over the tile the view was just centred on.
	bool aim_at(koord target, int& x, int& y)
	{
		x = centre_x;
		y = centre_y;
		for (int round = 0; round < 6; round++) {
			koord at;
			if (!probe_tile(x, y, at)) {
				return false;
			}
			if (at == target) {
				return true;
			}
			int const dx = target.x - at.x, dy = target.y - at.y;
			x += (dx - dy) * 32;
			y += (dx + dy) * 16;
		}
		return false;
	}

	// Scrolls until the tile is under the pointer at (x, y).
	bool bring_under_pointer(int x, int y, koord target)
	{
		for (int round = 0; round < 8; round++) {
			koord at;
			if (!probe_tile(x, y, at)) {
				return false;
			}
			if (at == target) {
				return true;
			}
			scroll_by(target.x - at.x, target.y - at.y);
		}
		return false;
	}

	static constexpr int road_icon_x = 304, road_icon_y = 16;
	static constexpr int centre_x = 352, centre_y = 288;
	static constexpr int query_icon_x = 16, query_icon_y = 16;
	// The road tools' palette opens under the tool bar.
	static constexpr int road_tools_x = 336, road_tools_y = 16;
	static constexpr int palette_y = 64, bus_stop_icon_x = 176, depot_icon_x = 272;
	pid_t server = -1, game = -1;
	std::string dir, shots, number;
	std::unique_ptr<testing::ScopedTrace> trace;
	XErrorHandler previous_x_errors = nullptr;
	std::chrono::steady_clock::time_point const started = std::chrono::steady_clock::now();
	Display* display = nullptr;
	Window top = 0, window = 0;
	Time event_time = 0;
	int pointer_x = 0, pointer_y = 0, drag_x = 0;
};

char const* const map_number = "3";

// Buttons and fields, from the top left corner of the window they are in.
struct place_t {
	int x, y;
};
place_t const new_map_button = { 56, 261 };       // start window
place_t const map_number_field = { 140, 50 };     // new-world dialog
place_t const size_x_field = { 140, 74 };
place_t const size_y_field = { 140, 86 };
place_t const towns_field = { 220, 122 };
place_t const road_length_field = { 220, 146 };
place_t const start_button = { 62, 263 };
place_t const buy_bus = { 18, 199 };              // depot window
place_t const schedule_button = { 152, 151 };
place_t const start_bus_button = { 56, 151 };

TEST_F(first_bus_line, a_new_player_builds_a_bus_line_through_the_windows)
{
	step("start window");
	start_game({});
	window_t banner;
	ASSERT_TRUE(opened("", 0, banner));
	ASSERT_TRUE(find_window());
	screenshot("01_start_window");
	auto const at = [](window_t const& w, place_t const p) { return place_t{ w.x + p.x, w.y + p.y }; };

	// A new world of 128 x 128 tiles with two towns, through the new-world
	// dialog: the map number is the world's seed, so every run plays on the
	// same land and towns; no roads between the towns, so that the player's
	// road is the one the bus takes.
	step("new world");
	size_t const dialog_from = log().size();
	click(at(banner, new_map_button).x, at(banner, new_map_button).y);
	window_t dialog;
	ASSERT_TRUE(opened("New world", dialog_from, dialog));
	for (auto const& [field, text] : { std::pair{ map_number_field, map_number }, std::pair{ size_x_field, "128" },
	                                   std::pair{ size_y_field, "128" }, std::pair{ towns_field, "2" },
	                                   std::pair{ road_length_field, "0" } }) {
		replace_text(at(dialog, field).x, at(dialog, field).y, text);
	}
	screenshot("02_new_world_dialog");
	size_t const before = log().size();
	click(at(dialog, start_button).x, at(dialog, start_button).y);
	ASSERT_TRUE(shows("Running world", before, 180));
	screenshot("03_new_world");
	std::string const made = log().substr(before);
	EXPECT_EQ(count_of(made, "founding new city named"), 2u) << made;

	// What the program saved of it.
	saved_world_t saved;
	ASSERT_TRUE(saved.load(save_game("new_world")));
	ASSERT_EQ(saved->get_size(), koord(128, 128));
	ASSERT_EQ(saved->get_staedte().get_count(), 2u);
	koord const town_a = saved->get_staedte()[0]->get_townhall_road();
	koord const town_b = saved->get_staedte()[1]->get_townhall_road();
	ASSERT_FALSE(saved.road_between(town_a, town_b)) << "the towns are joined already";
	// The same in every run: the world follows its map number.
	std::cout << "map " << map_number << ": town halls' roads at " << text_of(town_a) << " and " << text_of(town_b) << "\n";

	// A road dragged from the road before the first town hall to the one
	// before the second: the view scrolls with the keys while the button is held.
	step("road from " + text_of(town_a) + " to " + text_of(town_b));
	ASSERT_TRUE(jump_to(town_a));
	ASSERT_TRUE(bring_under_pointer(centre_x, centre_y, town_a));
	size_t const road_from = log().size();
	koord dragged;
	ASSERT_TRUE(begin_drag(centre_x, centre_y, dragged)) << missed("the tile under the pointer", road_from, 120);
	ASSERT_EQ(dragged, town_a);
	ASSERT_TRUE(drag_to(town_b, dragged)) << dragged.get_str();
	screenshot("04_road_dragged");
	button(pointer_x, pointer_y, false);
	ASSERT_TRUE(shows("Setting end to " + text_of(town_b), road_from));
	screenshot("05_road_built");
	ASSERT_TRUE(saved.load(save_game("road")));
	ASSERT_TRUE(saved.road_between(town_a, town_b));

	// A bus stop on a straight road of each town, from the road tools' palette.
	step("bus stops");
	koord const stops[2] = { saved.stop_site(0), saved.stop_site(1) };
	int stop_x[2], stop_y[2];
	size_t const palette_from = log().size();
	click(road_tools_x, road_tools_y);
	window_t palette;
	ASSERT_TRUE(opened("Road tools", palette_from, palette));
	for (int i = 0; i < 2; i++) {
		ASSERT_NE(stops[i], koord::invalid);
		ASSERT_TRUE(jump_to(stops[i]));
		ASSERT_TRUE(aim_at(stops[i], stop_x[i], stop_y[i])) << stops[i].get_str();
		size_t const from = log().size();
		click(bus_stop_icon_x, palette_y);
		click(stop_x[i], stop_y[i]);
		ASSERT_TRUE(shows("building BusStop on square " + text_of(stops[i]), from));
		screenshot(i == 0 ? "06_first_stop" : "07_second_stop");
	}
	ASSERT_TRUE(saved.load(save_game("stops")));
	for (koord const k : stops) {
		EXPECT_TRUE(saved->lookup_kartenboden(k)->is_halt()) << k.get_str();
	}
	ASSERT_TRUE(saved.road_between(stops[0], stops[1]));

	// A depot at the end of a short branch off the first town's roads.
	step("depot");
	koord branch, depot;
	ASSERT_TRUE(saved.depot_site(stops[0], branch, depot));
	ASSERT_TRUE(jump_to(branch));
	int bx, by;
	ASSERT_TRUE(aim_at(branch, bx, by));
	size_t const branch_from = log().size();
	ASSERT_TRUE(begin_drag(bx, by, dragged)) << missed("the tile under the pointer", branch_from, 120);
	ASSERT_EQ(dragged, branch);
	ASSERT_TRUE(drag_to(depot, dragged)) << dragged.get_str();
	button(pointer_x, pointer_y, false);
	ASSERT_TRUE(shows("Setting end to " + text_of(depot), branch_from));
	ASSERT_TRUE(jump_to(depot));
	int dx, dy;
	ASSERT_TRUE(aim_at(depot, dx, dy));
	size_t const depot_built_from = log().size();
	click(depot_icon_x, palette_y);
	click(dx, dy);
	ASSERT_TRUE(shows("built BusDepot on square " + text_of(depot), depot_built_from));
	screenshot("08_depot");
	ASSERT_TRUE(saved.load(save_game("depot")));
	ASSERT_NE(saved->lookup_kartenboden(depot)->get_depot(), nullptr) << depot.get_str();

	// The depot's window through the query tool; it opens over the pointer,
	// under the tool bar. A bus bought from its list.
	step("depot window, a bus bought");
	click(query_icon_x, query_icon_y);
	size_t const depot_from = log().size();
	click(dx, dy);
	window_t depot_window;
	ASSERT_TRUE(opened("Road depot", depot_from, depot_window));
	screenshot("09_depot_window");
	click(at(depot_window, buy_bus).x, at(depot_window, buy_bus).y);
	ASSERT_TRUE(shows("appended 1 vehicle", depot_from));
	screenshot("10_bus_bought");

	// Its schedule: the editor opens over the depot's window; both stops are
	// clicked on the map where neither window stands, with the view centred
	// four tiles beside each stop.
	step("schedule");
	size_t const schedule_from = log().size();
	click(at(depot_window, schedule_button).x, at(depot_window, schedule_button).y);
	window_t schedule;
	ASSERT_TRUE(opened("Schedule", schedule_from, schedule));
	for (int i = 0; i < 2; i++) {
		ASSERT_TRUE(jump_to(stops[i] + koord(-4, 4)));
		size_t const from = log().size();
		click(stop_x[i] + 256, stop_y[i]);
		ASSERT_TRUE(shows("appended " + text_of(stops[i]) + ",", from));
	}
	screenshot("11_schedule");
	// Closing the editor hands the schedule to the bus; the depot's window
	// is on top again and starts it.
	step("bus started");
	size_t const start_from = log().size();
	click_close_box(schedule);
	ASSERT_TRUE(closed("Schedule", start_from));
	ASSERT_TRUE(shows("convoi_t::set_schedule()", start_from));
	click(at(depot_window, start_bus_button).x, at(depot_window, start_bus_button).y);
	ASSERT_TRUE(shows("convoi_t::start()", start_from));
	screenshot("12_bus_started");
	ASSERT_TRUE(saved.load(save_game("bus_started")));
	ASSERT_EQ(saved->convoys().get_count(), 1u);
	convoihandle_t const bus = saved->convoys()[0];
	ASSERT_NE(bus->get_schedule(), nullptr);
	ASSERT_EQ(bus->get_schedule()->get_count(), 2u);
	ASSERT_NE(bus->get_state(), convoi_t::INITIAL) << "the bus is still in the depot";
	size_t const depot_closed_from = log().size();
	click_close_box(depot_window);
	ASSERT_TRUE(closed("Road depot", depot_closed_from));

	// Two months in fast forward, and on until the first fares are booked
	// (how long the bus loads at the first stop is up to the passengers);
	// the finances window shows the income.
	step("two months in fast forward");
	size_t const months_from = log().size();
	key(XK_greater, true);
	ASSERT_TRUE(wait_log([&](std::string const& l) { return count_of(l, ") has started", months_from) >= 2; }, 600))
		<< missed("two new months", months_from, 600);
	std::string const name = "first_bus_line";
	auto const income = [&] {
		spieler_t const* const player = saved->get_spieler(0);
		return player->get_finance_history_year(0, spieler_t::COST_INCOME) + player->get_finance_history_year(1, spieler_t::COST_INCOME);
	};
	EXPECT_TRUE(save_until(saved, name, [&] { return income() > 0; }, 600)) << "no income booked";
	key(XK_greater, true);
	step("finances");
	size_t const finances_from = log().size();
	move_to(352, 540);
	key(XK_f);
	window_t finances;
	ASSERT_TRUE(opened("Finances", finances_from, finances));
	screenshot("13_finances");
	ASSERT_TRUE(saved.load(save_game(name)));
	EXPECT_GT(income(), 0) << "no income booked";
	sint64 const travelled = saved->convoys()[0]->get_total_distance_traveled();
	EXPECT_GT(travelled, 0u);

	// Quit through the quit tool, then the game again from its file.
	step("quit");
	size_t const quit_from = log().size();
	key(XK_q, true);
	EXPECT_EQ(wait_game_end(std::min(120, seconds_left())), 0) << missed("its end", quit_from, 120);
	step("loaded again");
	start_game({ "-load", name });
	ASSERT_TRUE(shows("Running world", 0, 180));
	ASSERT_TRUE(find_window());
	EXPECT_EQ(log().find("no ground added"), std::string::npos) << "the stops lost their tiles";
	// In fast forward the bus goes on.
	size_t const fast_from = log().size();
	key(XK_greater, true);
	ASSERT_TRUE(shows("Keyboard event with code 62", fast_from));
	EXPECT_TRUE(save_until(saved, "loaded_again", [&] {
		return saved->convoys().get_count() == 1 && saved->convoys()[0]->get_total_distance_traveled() > travelled;
	}, 300)) << "the bus stands still";
	key(XK_greater, true);
	screenshot("14_loaded_again");
	ASSERT_EQ(saved->convoys().get_count(), 1u);
	for (koord const k : stops) {
		EXPECT_TRUE(saved->lookup_kartenboden(k)->is_halt()) << k.get_str();
	}
	step("end");
	EXPECT_EQ(stop_game(), 0) << log();
}

#else

TEST(first_bus_line, a_new_player_builds_a_bus_line_through_the_windows)
{
	GTEST_SKIP() << "built without the X client library";
}

#endif

} // namespace
