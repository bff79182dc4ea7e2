// Two copies of the game over loopback, each a process of its own: a
// server with its world in a child, and either this process speaking the
// wire as a client would, or a second child that joins as a real client.
// Every wait has a limit; children that overrun it are killed.
#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "besch/pakset_info.h"
#include "../besch/pak_test_support.h"
#include "dataobj/loadsave.h"
#include "dataobj/nwc_pakset_info.h"
#include "utils/cbuffer.h"
#include "utils/checksum.h"
#include "dataobj/network.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/nwc_join.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "dataobj/gameinfo.h"
#include "http_test_server.h"
#include "dataobj/umgebung.h"
#include "dings/zeiger.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolmain.h"
#include "gui/banner.h"
#include "gui/help_frame.h"
#include "gui/kolwin.h"
#include "gui/server_frame.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "../vehicle/city_car_fixture.h"
#include "loopback.h"
#include "../tiny_world.h"

namespace {

std::string read_file(std::string const& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

size_t count_of(std::string const& text, std::string const& what)
{
	size_t n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
		n++;
	}
	return n;
}

karte_t* running_world = nullptr;
volatile sig_atomic_t stop_requested = 0;
char const* home = nullptr;
log_t* copy_log = nullptr;

// What every copy of these tests sets once its world stands (making a world
// sets the environment afresh).
void network_settings()
{
	umgebung_t::home_dir = home;
	program_log = copy_log;
	umgebung_t::debug_level = 3;
	umgebung_t::listen.clear();
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	umgebung_t::fps = 100;
	umgebung_t::server_frames_between_checks = 32;
	// A client runs only the server's frames ahead (40 ms) behind it by
	// default: a busy machine that keeps the server from its turn longer has
	// the client pass the step of the server's next command, and it leaves
	// the game. A second behind is what a player on a slow line would set.
	umgebung_t::additional_client_frames_behind = 100;
}

void stop_on_signal(int)
{
	stop_requested = 1;
	if (running_world) {
		running_world->stop_main_loop(true);
	}
}

// One copy of the game in a process of its own, in a folder of its own,
// logging into <name>.log there.
class copy_process_t
{
public:
	copy_process_t(std::string const& folder, std::string const& name) : dir(folder), log_path(folder + "/" + name + ".log") {}
	~copy_process_t() { end(); }

	// body runs in the child; its result is the child's exit code.
	void start(std::function<int()> const& body)
	{
		pid = fork();
		if (pid != 0) {
			return;
		}
		if (chdir(dir.c_str()) != 0) {
			_exit(126);
		}
		home = strdup(dir.c_str());
		// A copy starts with no sockets of the tests that ran before in
		// this process.
		socket_list_t::reset();
		for (socket_info_t* const info : socket_list_t::get_list()) {
			delete info;
		}
		socket_list_t::get_list().clear();
		copy_log = new log_t(log_path.c_str(), true, false, false, "copy");
		program_log = copy_log;
		signal(SIGTERM, stop_on_signal);
		int const code = body();
		program_log->close();
#ifdef __SANITIZE_ADDRESS__
		// The copy ends without the process's own end, where the leak
		// checker would look: it looks here, at what the copy's game left.
		_exit(code == 0 && __lsan_do_recoverable_leak_check() != 0 ? 23 : code);
#else
		_exit(code);
#endif
	}

	// The exit code, or -1 when the child had to be killed after seconds.
	int wait(int seconds)
	{
		for (int i = 0; i < seconds * 20 && pid > 0; i++) {
			int status = 0;
			if (waitpid(pid, &status, WNOHANG) == pid) {
				pid = -1;
				return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
			}
			usleep(50 * 1000);
		}
		end();
		return -1;
	}
	void ask_to_end() const
	{
		if (pid > 0) {
			kill(pid, SIGTERM);
		}
	}
	std::string log() const { return read_file(log_path); }
	bool logged(std::string const& text) const { return log().find(text) != std::string::npos; }
	// Waits until the log holds text (or one of the texts); false after seconds.
	bool wait_for_log(std::string const& text, int seconds, char const* or_text = nullptr) const
	{
		for (int i = 0; i < seconds * 20; i++) {
			if (logged(text) || (or_text && logged(or_text))) {
				return true;
			}
			usleep(50 * 1000);
		}
		return false;
	}
	// Waits until the log holds the text n times; false after seconds.
	bool wait_for_count(std::string const& text, size_t n, int seconds) const
	{
		for (int i = 0; i < seconds * 20; i++) {
			if (count_of(log(), text) >= n) {
				return true;
			}
			usleep(50 * 1000);
		}
		return false;
	}

private:
	void end()
	{
		if (pid > 0) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
			pid = -1;
		}
	}

	std::string dir;
	std::string log_path;
	pid_t pid = -1;
};

std::string fresh_folder(char const* name)
{
	std::string const dir = std::string(testing::TempDir()) + "kol_net_" + std::to_string(getpid()) + "_" + name;
	std::string const clean = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
	EXPECT_EQ(system(clean.c_str()), 0);
	return dir;
}

// The world every copy of these tests starts from: a road ring with city
// cars that drive on it (traffic that draws from the synchronised
// generator), three human companies of which company 2 has a password, and
// months of 65536 ms, the shortest a savegame takes.
struct game_world_t : city_car_world_t
{
	explicit game_world_t(bool traffic, sint16 size = 16) : city_car_world_t(size)
	{
		world.add_players();
		pwd_hash_t secret;
		secret[0] = 7;
		world.player(2)->access_password_hash() = secret;
		// Months of 2^16 ms: the first one ends three seconds into the game.
		world->get_settings().set_bits_per_month(16);
		world->set_ticks_per_world_month_shift(16);
		world->set_ticks((1u << 16) - 3000);
		if (!traffic) {
			return;
		}
		road_x(2, 12, 2);
		road_x(2, 12, 10);
		std::vector<koord> west, east;
		for (sint16 y = 2; y <= 10; y++) {
			west.push_back(koord(2, y));
			east.push_back(koord(12, y));
		}
		road(west);
		road(east);
		for (sint16 x = 3; x <= 11; x += 2) {
			world->add_sync_steppable(car(koord(x, 2)));
			world->add_sync_steppable(car(koord(x, 10)));
		}
		// Lines take handles, and the copies compare where each handle
		// table hands out its next id.
		for (int i = 0; i < 3; i++) {
			world.player(0)->get_line_management().create_line(kolline_t::truckline, world.player(0));
		}
	}
};

// The screen and the cursor a copy needs to take pointer events on the map.
void open_view(karte_t* welt)
{
	dr_init(true, true);
	dr_headless()->clear_events();
	reset_event_layer();
	kolgraph_init(704, 560, false);
	if (!welt->get_zeiger()) {
		welt->set_zeiger(new zeiger_t(welt, koord3d::invalid, nullptr));
	}
	welt->get_zeiger()->set_yoff(4);
	welt->set_world_position(koord(0, 0), 0, 0);
	welt->set_view_ij_offset(koord(0, 0));
}

// Clicks with the error-message tool on squares of the map, spread over
// the first seconds of the game by pointer moves between them: every click
// is a work command that every copy carries out at the server's step.
void queue_clicks(int clicks, int moves_between, int moves_before)
{
	int const r = tile_raster_width;
	auto pixel = [r](koord k) { return std::pair<int, int>((k.x - k.y) * (r / 2) + r / 2, (k.x + k.y) * (r / 4) + 3 * r / 4); };
	for (int i = 0; i < moves_before; i++) {
		dr_headless()->push_event(sys_raw_event_t::motion(5 + i % 3, 5));
	}
	for (int c = 0; c < clicks; c++) {
		auto const [x, y] = pixel(koord((sint16)(1 + c % 5), (sint16)(1 + c % 3)));
		dr_headless()->push_event(sys_raw_event_t::key_down('E', 'E'));
		dr_headless()->push_event(sys_raw_event_t::motion(x, y));
		dr_headless()->push_event(sys_raw_event_t::button_down(SYS_BUTTON_LEFT, x, y));
		dr_headless()->push_event(sys_raw_event_t::button_up(SYS_BUTTON_LEFT, x, y));
		for (int i = 0; i < moves_between; i++) {
			dr_headless()->push_event(sys_raw_event_t::motion(x + 1 + i % 2, y));
		}
	}
}

// The error-message tool on key 'E' for the active player.
wkz_error_message_t& message_tool()
{
	static wkz_error_message_t tool;
	tool.shortcut_key = 'E';
	tool.set_default_param("clicked");
	if (!werkzeug_t::shortcut_tools.is_contained(&tool)) {
		werkzeug_t::shortcut_tools.append(&tool);
	}
	return tool;
}

// Writes the world as a server sends it to clients, which both copies must
// agree on: the same bytes for the same state, whichever copy saves. The
// server alone keeps the companies' password hashes.
bool save_final(karte_t* welt, char const* name)
{
	for (uint8 i = 0; i < karte_t::MAX_PLAYER_COUNT; i++) {
		if (spieler_t* const sp = welt->get_spieler(i)) {
			sp->access_password_hash().clear();
		}
	}
	welt->get_settings().set_filename("");
	return welt->speichern(name, loadsave_t::binary, "0.112.4", true);
}

// The running scenario's kind and rules as one log line, to compare copies.
void log_scenario_rules(karte_t* welt)
{
	scenario_t const* const sc = welt->get_scenario();
	if (!sc || !sc->active()) {
		return;
	}
	std::string rules;
	for (scenario_t::forbidden_t const* r : sc->get_rules()) {
		std::string const nw = r->pos_nw.get_str();  // one buffer for every position text
		std::string const se = r->pos_se.get_str();
		rules += std::to_string(r->type) + "/" + std::to_string(r->player_nr) + "/" + std::to_string(r->tool_id) + "/"
		         + std::to_string(r->waytype) + "/" + nw + "/" + se + " ";
	}
	program_log->warning("scenario", "kind %d rules [%s]", (int)sc->get_kind(), rules.c_str());
}

// In the server's child: serves the world until the month quit_month
// begins (or SIGTERM), then saves it as "final.sve" and waits for SIGTERM
// with its connections open, so that clients end at their own pace.
// Objects only the server has: extra_object, or extra_count of them named
// after it with a number.
int serve(uint16 port, bool traffic, int months, int clicks, char const* extra_object = nullptr, sint16 size = 16,
          int extra_count = 0, std::function<bool(karte_t*)> const& prepare = nullptr)
{
	game_world_t w(traffic, size);
	if (prepare && !prepare(w.world.get())) {
		return 6;
	}
	static std::vector<std::string> extra_names;  // the table keeps the names, not copies
	if (extra_object && extra_count == 0) {
		extra_names.push_back(extra_object);
	}
	for (int i = 0; i < extra_count; i++) {
		char number[16];
		snprintf(number, sizeof number, "%02d", i);
		extra_names.push_back(std::string(extra_object) + number);
	}
	for (std::string const& name : extra_names) {
		checksum_t* const chk = new checksum_t();
		chk->input(name.c_str());
		pakset_info_t::append(name.c_str(), chk);
	}
	if (!extra_names.empty()) {
		pakset_info_t::calculate_checksum();  // the set's own checksum shows the difference too
	}
	karte_t* const welt = w.world.get();
	network_settings();
	loadsave_t::set_savemode(loadsave_t::binary);
	// Started from its savegame, as a server starts, so that its clock and
	// month agree as in every copy that loads it, and its own companies are
	// unlocked by their passwords.
	network_init_server(port);
	if (!welt->speichern("start.sve", loadsave_t::binary, "0.112.4", true) || !welt->laden("start.sve")) {
		return 5;
	}
	network_settings();
	umgebung_t::network_game = true;
	dr_headless()->set_manual_clock(false);
	open_view(welt);
	message_tool();
	if (clicks > 0) {
		queue_clicks(clicks, 30, 200);
	}
	running_world = welt;
	uint32 const quit = (uint32)(welt->get_current_month() + months);
	welt->interactive(quit);
	bool const ended_by_month = (uint32)welt->get_current_month() >= quit;
	program_log->warning("serve", "main loop ended at sync step %u, month %d", welt->get_sync_steps(),
		(int)welt->get_current_month());
	log_scenario_rules(welt);
	if (ended_by_month && !save_final(welt, "final.sve")) {
		return 3;
	}
	for (int i = 0; i < 1200 && !stop_requested; i++) {
		usleep(50 * 1000);
	}
	running_world = nullptr;
	network_shutdown();
	return 0;
}

// In a client's child: joins the server, clicks, plays until the month
// quit_month begins and saves the world as "final.sve".
// A join refused as busy (another is in progress) is tried again, up to
// tries times; with a start signal, the join waits until that file exists.
int join_and_play(uint16 port, int months, int clicks, bool act_as_locked_company, int tries = 1,
                  std::string const& start_signal = "")
{
	game_world_t w(false);
	karte_t* const welt = w.world.get();
	network_settings();
	uint32 const quit = (uint32)(welt->get_current_month() + months);
	dr_headless()->set_manual_clock(false);
	open_view(welt);
	char address[64];
	snprintf(address, sizeof(address), "net:127.0.0.1:%u", (unsigned)port);
	if (!start_signal.empty()) {
		program_log->warning("join_and_play", "ready to join");
		for (int i = 0; i < 6000 && access(start_signal.c_str(), F_OK) != 0; i++) {
			usleep(5 * 1000);
		}
	}
	bool joined = welt->laden(address);
	for (int i = 1; i < tries && !joined; i++) {
		program_log->warning("join_and_play", "joining again");
		usleep(300 * 1000);
		joined = welt->laden(address);
	}
	if (!joined) {
		return 2;
	}
	program_log->warning("join_and_play", "joined as client %u at month %d", (unsigned)network_own_client_id(),
		(int)welt->get_current_month());
	open_view(welt);
	message_tool();
	queue_clicks(clicks, 30, 20);
	if (act_as_locked_company) {
		wkz_error_message_t tool;
		tool.set_default_param("as company 2");
		network_send_to_server(new nwc_tool_t(welt, welt->get_spieler(2), &tool, koord3d(1, 1, 0), 0,
			welt->get_map_counter(), false));
	}
	running_world = welt;
	welt->interactive(quit);
	running_world = nullptr;
	program_log->warning("join_and_play", "main loop ended at sync step %u, month %d, network game %d",
		welt->get_sync_steps(), (int)welt->get_current_month(), (int)umgebung_t::network_game);
	log_scenario_rules(welt);
	if ((uint32)welt->get_current_month() < quit || !umgebung_t::network_game) {
		return 4;
	}
	return save_final(welt, "final.sve") ? 0 : 3;
}

// Joins, plays for a few seconds, leaves and joins again under the same
// name, then plays on as join_and_play does.
int join_leave_and_join(uint16 port, int months)
{
	game_world_t w(false);
	karte_t* const welt = w.world.get();
	network_settings();
	umgebung_t::nickname = "comeback";
	uint32 const quit = (uint32)(welt->get_current_month() + months);
	dr_headless()->set_manual_clock(false);
	open_view(welt);
	char address[64];
	snprintf(address, sizeof(address), "net:127.0.0.1:%u", (unsigned)port);
	if (!welt->laden(address)) {
		return 2;
	}
	program_log->warning("join_leave_and_join", "joined as client %u", (unsigned)network_own_client_id());
	running_world = welt;
	signal(SIGALRM, [](int) { running_world->stop_main_loop(false); });
	alarm(4);
	welt->interactive(quit);
	if (stop_requested || !umgebung_t::network_game) {
		return 5;
	}
	bool joined = false;
	for (int i = 0; i < 20 && !joined; i++) {
		usleep(300 * 1000);
		joined = welt->laden(address);
	}
	if (!joined) {
		return 6;
	}
	program_log->warning("join_leave_and_join", "joined again as client %u named %s", (unsigned)network_own_client_id(),
		umgebung_t::nickname.c_str());
	open_view(welt);
	message_tool();
	queue_clicks(10, 30, 20);
	welt->interactive(quit);
	running_world = nullptr;
	if ((uint32)welt->get_current_month() < quit || !umgebung_t::network_game) {
		return 4;
	}
	return save_final(welt, "final.sve") ? 0 : 3;
}

// ---- this process as a client that speaks the wire itself ----

int connect_to(uint16 port, int receive_buffer = 0)
{
	int const s = socket(AF_INET, SOCK_STREAM, 0);
	if (receive_buffer > 0) {
		setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof(receive_buffer));
	}
	sockaddr_in addr{};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	addr.sin_port = htons(port);
	for (int i = 0; i < 100; i++) {
		if (connect(s, (sockaddr*)&addr, sizeof(addr)) == 0) {
			return s;
		}
		usleep(50 * 1000);
	}
	close(s);
	return -1;
}

// Exactly n bytes within the time limit, or fewer.
std::string read_bytes(int s, size_t n, int timeout_ms = 20000)
{
	std::string out;
	while (out.size() < n) {
		fd_set set;
		FD_ZERO(&set);
		FD_SET(s, &set);
		timeval tv{ timeout_ms / 1000, (timeout_ms % 1000) * 1000 };
		if (select(s + 1, &set, nullptr, nullptr, &tv) != 1) {
			break;
		}
		char buf[4096];
		size_t const want = n - out.size() < sizeof(buf) ? n - out.size() : sizeof(buf);
		ssize_t const r = recv(s, buf, want, 0);
		if (r <= 0) {
			break;
		}
		out.append(buf, (size_t)r);
	}
	return out;
}

// The month of the first line with the text after that text, or -1000.
int month_after(std::string const& log, std::string const& text)
{
	size_t const line = log.find(text);
	size_t const at = line == std::string::npos ? line : log.find("month ", line);
	return at == std::string::npos ? -1000 : atoi(log.c_str() + at + 6);
}

uint32 be32(std::string const& b, size_t at)
{
	return ((uint32)(uint8)b[at] << 24) | ((uint32)(uint8)b[at + 1] << 16) | ((uint32)(uint8)b[at + 2] << 8) | (uint8)b[at + 3];
}

struct wire_packet_t
{
	uint16 id = 0;
	std::string body;  // after the 6 header bytes
};

// The next packet from the server, or id 0 when none came in time.
wire_packet_t read_packet(int s)
{
	wire_packet_t p;
	std::string const header = read_bytes(s, 6);
	if (header.size() < 6) {
		return p;
	}
	uint16 const size = (uint16)(((uint8)header[0] << 8) | (uint8)header[1]);
	p.body = read_bytes(s, size - 6u);
	p.id = (uint16)(((uint8)header[4] << 8) | (uint8)header[5]);
	return p;
}

// The next packet that is not a check (checks come whenever the server's
// step says so).
wire_packet_t read_packet_no_check(int s)
{
	wire_packet_t p;
	do {
		p = read_packet(s);
	} while (p.id == 9);
	return p;
}

void send_join(int s, char const* nickname)
{
	nwc_join_t join(nickname);
	ASSERT_TRUE(join.send(s));
}

void send_raw(int s, std::string const& bytes)
{
	ASSERT_EQ(send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size());
}

std::string header(uint16 size, uint16 version, uint16 id)
{
	return std::string{ (char)(size >> 8), (char)size, (char)(version >> 8), (char)version, (char)(id >> 8), (char)id };
}

// A listening socket on a free loopback port, for a server that this test
// plays itself in a child; -1 on failure.
int listen_on_loopback(uint16& port)
{
	int const l = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in addr{};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t len = sizeof(addr);
	if (bind(l, (sockaddr*)&addr, sizeof(addr)) != 0 || listen(l, 1) != 0
	    || getsockname(l, (sockaddr*)&addr, &len) != 0) {
		close(l);
		return -1;
	}
	port = ntohs(addr.sin_port);
	return l;
}

} // namespace


// A join as the wire carries it, one that breaks off in the middle of the
// file, and packets that no copy sends: the server answers in its order,
// survives the broken ones and takes the next client.
TEST(NetworkGame, JoinOnTheWireBrokenTransferAndBadPackets)
{
	std::string const dir = fresh_folder("wire");
	uint16 const port = (uint16)free_loopback_port();
	copy_process_t server(dir, "server");
	// A world whose game file is more than a connection's buffers take at first.
	server.start([port] { return serve(port, false, 1000, 0, nullptr, 192); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();

	{
		// A client that stops reading the game and goes.
		int const s = connect_to(port, 2048);
		ASSERT_GE(s, 0);
		send_join(s, "dropper");
		EXPECT_EQ(read_packet(s).id, 4);
		EXPECT_EQ(read_packet(s).id, 5);
		wire_packet_t const game = read_packet(s);
		ASSERT_EQ(game.id, 6);
		EXPECT_EQ(read_bytes(s, 100).size(), 100u);
		close(s);
		EXPECT_GT(be32(game.body, 4), 1u << 18);
		// The connection's buffers may still have taken the whole file: then
		// the server finds the client gone when it sends the next command,
		// or, when a busy machine kept this end from closing until the
		// server's buffers had taken those too, when it reads from it.
		bool gone = false;
		for (int i = 0; i < 30 * 20 && !gone; i++) {
			std::string const log = server.log();
			gone = log.find("send game failed with: Client closed connection during transfer") != std::string::npos
			       || log.find("send of NWC_READY failed") != std::string::npos
			       || log.find("\tdisconnect,1,127.0.0.1,dropper\n") != std::string::npos;
			if (!gone) {
				usleep(50 * 1000);
			}
		}
		EXPECT_TRUE(gone) << server.log();
	}

	int const s = connect_to(port);
	ASSERT_GE(s, 0);
	send_join(s, "tester");
	wire_packet_t const join = read_packet(s);
	ASSERT_EQ(join.id, 4) << server.log();
	// client id, nickname, then the id given and accepted 1.
	uint16 const name_length = (uint16)(((uint8)join.body[4] << 8) | (uint8)join.body[5]);
	EXPECT_EQ(join.body.substr(6, name_length), "tester");
	uint32 const client_id = be32(join.body, 6 + name_length);
	EXPECT_EQ((uint8)join.body[10 + name_length], 1);
	EXPECT_EQ(read_packet(s).id, 5);
	wire_packet_t const game = read_packet(s);
	ASSERT_EQ(game.id, 6);
	uint32 const file_size = be32(game.body, 4);
	std::string const file = read_bytes(s, file_size);
	EXPECT_EQ(file.size(), file_size);
	EXPECT_EQ(read_packet(s).id, 7);                  // ready: the step to resume at
	wire_packet_t const lock = read_packet_no_check(s);
	ASSERT_EQ(lock.id, 12);                            // the companies this client has unlocked
	ASSERT_EQ(lock.body.size(), 4u + 20 + 1 + 2);
	uint16 const mask = (uint16)(((uint8)lock.body[25] << 8) | (uint8)lock.body[26]);
	EXPECT_EQ(mask & 7, 3) << "company 2 has a password";
	wire_packet_t const welcome = read_packet_no_check(s);
	ASSERT_EQ(welcome.id, 8);
	EXPECT_NE(welcome.body.find("Welcome, tester!"), std::string::npos);
	EXPECT_TRUE(server.logged("__ChatLog__"));

	// The file is the server's game, which a copy loads.
	std::ofstream(dir + "/joined.sve", std::ios::binary) << file;
	loadsave_t loaded;
	EXPECT_TRUE(loaded.rd_open((dir + "/joined.sve").c_str()));
	loaded.close();

	// Connections that do not join are few at a time: one more is closed at once.
	{
		size_t const added = count_of(server.log(), "add client socket");
		size_t const removed = count_of(server.log(), "remove client socket");
		std::vector<int> idle;
		for (uint32 i = 0; i < NETWORK_MAX_UNJOINED; i++) {
			idle.push_back(connect_to(port));
		}
		EXPECT_TRUE(server.wait_for_count("add client socket", added + NETWORK_MAX_UNJOINED, 10)) << server.log();
		int const one_more = connect_to(port);
		ASSERT_GE(one_more, 0);
		EXPECT_EQ(read_bytes(one_more, 1, 5000), "") << "closed by the server";
		EXPECT_TRUE(server.wait_for_log("refused connection from 127.0.0.1", 10)) << server.log();
		close(one_more);
		for (int const c : idle) {
			close(c);
		}
		// A server that has not yet seen them go refuses the next ones too
		// (it takes new connections before it reads the old ones).
		EXPECT_TRUE(server.wait_for_count("remove client socket", removed + NETWORK_MAX_UNJOINED, 10)) << server.log();
	}

	struct bad_t { char const* what; std::string bytes; char const* logged; };
	bad_t const bad[] = {
		{ "a size below the header", header(5, 1, 4), "has wrong size (5)" },
		{ "a size above the largest packet", header(8193, 1, 4), "has wrong size (8193)" },
		{ "an unknown id", header(10, 1, 99) + std::string(4, '\0'), "received unknown packet id 99" },
		{ "a join without its nickname", header(10, 1, 4) + std::string(4, '\0'), "error while reading cmd from packet" },
		{ "a version above 1", header(10, 2, 4) + std::string(4, '\0'), "has version 2" },
	};
	for (bad_t const& b : bad) {
		SCOPED_TRACE(b.what);
		int const c = connect_to(port);
		ASSERT_GE(c, 0);
		send_raw(c, b.bytes);
		EXPECT_TRUE(server.wait_for_log(b.logged, 10)) << server.log();
		close(c);
	}
	EXPECT_GT(client_id, 0u);
	close(s);
	server.ask_to_end();
	EXPECT_EQ(server.wait(20), 0) << server.log();
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// Joins on the wire with awkward nicknames, one after the other, the
// earlier clients staying: a nickname longer than any news holds, the same
// one again, an empty one, and a client that leaves and joins again under
// its old name. Each gets a name no other player has, the whole game and
// its welcome, and the server serves the next.
TEST(NetworkGame, JoinsWithAwkwardNicknames)
{
	std::string const dir = fresh_folder("nicknames");
	uint16 const port = (uint16)free_loopback_port();
	copy_process_t server(dir, "server");
	server.start([port] { return serve(port, false, 1000, 0); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();

	// The name the server gave, and whether the game and the welcome came.
	struct joined_t { int s = -1; std::string name; bool game = false; std::string welcome; };
	auto join = [port](std::string const& nickname) {
		joined_t j;
		j.s = connect_to(port);
		if (j.s < 0) {
			return j;
		}
		nwc_join_t request(nickname.c_str());
		if (!request.send(j.s)) {
			return j;
		}
		wire_packet_t const answer = read_packet_no_check(j.s);
		if (answer.id != 4 || answer.body.size() < 6) {
			return j;
		}
		uint16 const length = (uint16)(((uint8)answer.body[4] << 8) | (uint8)answer.body[5]);
		j.name = answer.body.substr(6, length);
		if (read_packet_no_check(j.s).id != 5) {
			return j;
		}
		wire_packet_t const game = read_packet_no_check(j.s);
		j.game = game.id == 6 && read_bytes(j.s, be32(game.body, 4)).size() == be32(game.body, 4);
		for (int i = 0; i < 20 && j.welcome.empty(); i++) {
			wire_packet_t const p = read_packet(j.s);
			if (p.id == 0) {
				break;
			}
			size_t const at = p.body.find("Welcome, ");
			if (p.id == 8 && at != std::string::npos) {
				j.welcome = p.body.substr(at);
			}
		}
		return j;
	};
	std::string const long_name = std::string(8000, 'n');
	// More than a join holds: it goes cut where a character starts.
	std::string overlong, overlong_cut;
	for (int i = 0; i < 4100; i++) {
		overlong += "\xc3\xa4";
		overlong_cut += i < 4087 ? "\xc3\xa4" : "";
	}
	struct { std::string asked; std::string given_starts; } const cases[] = {
		{ long_name, long_name },
		{ long_name, "Client#" },
		{ overlong, overlong_cut },
		{ "", "Client#" },
		{ "tester", "tester" },
	};
	std::vector<joined_t> clients;
	for (auto const& c : cases) {
		SCOPED_TRACE(c.asked.substr(0, 20) + " as client " + std::to_string(clients.size()));
		joined_t const j = join(c.asked);
		EXPECT_TRUE(j.game) << server.log().substr(0, 2000);
		EXPECT_EQ(j.name.substr(0, c.given_starts.size()), c.given_starts);
		EXPECT_LE(j.name.size(), std::max(c.given_starts.size(), (size_t)20));
		std::string const shown = "Welcome, " + j.name.substr(0, 20);
		EXPECT_EQ(j.welcome.substr(0, shown.size()), shown);
		clients.push_back(j);
	}
	// The last one leaves and comes again: its name is free again.
	close(clients.back().s);
	EXPECT_TRUE(server.wait_for_log("disconnect,", 10)) << server.log().substr(0, 2000);
	joined_t const again = join("tester");
	EXPECT_TRUE(again.game);
	EXPECT_EQ(again.name, "tester");
	EXPECT_EQ(again.welcome.substr(0, 16), "Welcome, tester!");
	close(again.s);
	for (size_t i = 0; i + 1 < clients.size(); i++) {
		close(clients[i].s);
	}
	server.ask_to_end();
	EXPECT_EQ(server.wait(20), 0) << server.log().substr(0, 2000);
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// A server that cannot write the game for a joining client (its disk is
// full; here a folder stands where the file goes) plays on with its world
// as it was and lets that client go at once instead of leaving it waiting
// for a game that never comes; the next join gets the game.
TEST(NetworkGame, AServerThatCannotWriteTheGameLetsTheJoiningClientGo)
{
	std::string const dir = fresh_folder("unwritable");
	uint16 const port = (uint16)free_loopback_port();
	std::string const game = dir + "/server" + std::to_string(port) + "-network.sve";
	ASSERT_EQ(mkdir(game.c_str(), 0755), 0);
	copy_process_t server(dir, "server");
	server.start([port] { return serve(port, false, 1000, 0); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();

	int const s = connect_to(port);
	ASSERT_GE(s, 0);
	send_join(s, "unlucky");
	EXPECT_EQ(read_packet(s).id, 4);
	EXPECT_EQ(read_packet(s).id, 5);
	// Whatever comes before the connection closes is no game.
	bool closed = false;
	for (wire_packet_t p = read_packet(s); !closed; p = read_packet(s)) {
		EXPECT_NE(p.id, 6) << "a game was sent";
		char byte;
		closed = p.id == 0 && recv(s, &byte, 1, MSG_DONTWAIT) == 0;
		if (p.id == 0) {
			break;
		}
	}
	EXPECT_TRUE(closed) << "the joining client is kept waiting";
	EXPECT_TRUE(server.logged("cannot write")) << server.log();
	close(s);

	ASSERT_EQ(rmdir(game.c_str()), 0);
	int const next = connect_to(port);
	ASSERT_GE(next, 0);
	send_join(next, "lucky");
	EXPECT_EQ(read_packet(next).id, 4);
	EXPECT_EQ(read_packet(next).id, 5);
	EXPECT_EQ(read_packet(next).id, 6) << server.log();
	close(next);
	server.ask_to_end();
	EXPECT_EQ(server.wait(20), 0) << server.log();
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// A server with traffic and a client that joins it play through two month
// changes, the second of which ends the game, both using a tool over and
// over; they stay in step, carry out the same commands and end with the
// same world. A tool of a company the client has not unlocked is refused
// by the server.
TEST(NetworkGame, TwoCopiesStayInStepWithTrafficAndTools)
{
	std::string const dir = fresh_folder("lockstep");
	std::string const server_dir = dir + "/server", client_dir = dir + "/client";
	ASSERT_EQ(mkdir(server_dir.c_str(), 0777), 0);
	ASSERT_EQ(mkdir(client_dir.c_str(), 0777), 0);
	uint16 const port = (uint16)free_loopback_port();
	// Each month lasts a minute of real time: two changes are the fewest
	// that show a month passing in both copies and the game ending alike.
	int const months = 2;
	copy_process_t server(server_dir, "server");
	server.start([port] { return serve(port, true, months, 20); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();
	copy_process_t client(client_dir, "client");
	client.start([port] { return join_and_play(port, months, 20, true); });

	int const client_code = client.wait(240);
	std::string const client_log = client.log();
	EXPECT_EQ(client_code, 0) << client_log;
	server.ask_to_end();
	EXPECT_EQ(server.wait(30), 0) << server.log();
	std::string const server_log = server.log();

	EXPECT_EQ(client_log.find("checklist mismatch"), std::string::npos) << client_log;
	EXPECT_EQ(server_log.find("checklist mismatch"), std::string::npos);
	EXPECT_EQ(client_log.find("Lost synchronisation"), std::string::npos);
	EXPECT_NE(server_log.find("not allowed to act as player 2"), std::string::npos) << server_log;
	EXPECT_EQ(month_after(client_log, "main loop ended at sync step") - month_after(client_log, "joined as client"), months)
		<< "the client joined before the first month change";
	// Both copies carried out the same tool commands, from both sides, from
	// the synchronisation of the join on (the server may click before).
	size_t const joined_at = server_log.find("nwc_sync_t::do_command");
	ASSERT_NE(joined_at, std::string::npos);
	size_t const worked = count_of(server_log.substr(joined_at), "failed with 'clicked'");
	EXPECT_GE(worked, 20u);
	EXPECT_EQ(count_of(client_log, "failed with 'clicked'"), worked);
	EXPECT_GE(count_of(client_log, "time difference to server"), 10u);
	std::string const a = read_file(server_dir + "/final.sve"), b = read_file(client_dir + "/final.sve");
	EXPECT_FALSE(a.empty());
	EXPECT_TRUE(a == b) << "the two copies' worlds differ";
	EXPECT_EQ(server_log.find("not allowed to act as player 0"), std::string::npos);
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// Joins in the middle of play: while the server and a client that joined
// first use a tool over and over, two more clients ask to join at once; the
// one refused as busy (as a rule; a slow machine may let the first join
// end before the second asks) asks again. Every copy ends with the same world, no
// checklist ever differs and the server serves them all.
TEST(NetworkGame, ClientsJoiningAtOnceWhileToolsAreUsedStayInStep)
{
	std::string const dir = fresh_folder("joins");
	char const* const names[] = { "server", "first", "second", "third" };
	for (char const* name : names) {
		ASSERT_EQ(mkdir((dir + "/" + name).c_str(), 0777), 0);
	}
	uint16 const port = (uint16)free_loopback_port();
	int const months = 2;
	copy_process_t server(dir + "/server", "server");
	server.start([port] { return serve(port, true, months, 40); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();
	copy_process_t first(dir + "/first", "client");
	first.start([port] { return join_and_play(port, months, 40, false); });
	ASSERT_TRUE(first.wait_for_log("joined as client", 60)) << first.log();
	copy_process_t second(dir + "/second", "client"), third(dir + "/third", "client");
	std::string const go = dir + "/go";
	second.start([port, go] { return join_and_play(port, months, 20, false, 20, go); });
	third.start([port, go] { return join_and_play(port, months, 20, false, 20, go); });
	ASSERT_TRUE(second.wait_for_log("ready to join", 60) && third.wait_for_log("ready to join", 60));
	std::ofstream(go) << "go";

	copy_process_t* const clients[] = { &first, &second, &third };
	for (copy_process_t* const c : clients) {
		EXPECT_EQ(c->wait(240), 0) << c->log();
	}
	server.ask_to_end();
	EXPECT_EQ(server.wait(30), 0) << server.log();
	std::string const server_log = server.log();
	EXPECT_EQ(server_log.find("checklist mismatch"), std::string::npos);
	EXPECT_GE(count_of(server_log, "nwc_sync_t::do_command"), 3u);
	std::string const world = read_file(dir + "/server/final.sve");
	EXPECT_FALSE(world.empty());
	for (copy_process_t* const c : clients) {
		std::string const log = c->log();
		EXPECT_EQ(log.find("checklist mismatch"), std::string::npos) << log;
		EXPECT_EQ(log.find("Lost synchronisation"), std::string::npos) << log;
	}
	for (int i = 1; i < 4; i++) {
		EXPECT_TRUE(read_file(dir + "/" + names[i] + "/final.sve") == world) << names[i] << "'s world differs";
	}
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// While the server and a client play with a tool, another client joins,
// leaves and joins again under its old name, and a third leaves in the
// middle of the game's transfer: the server serves the others through it
// all, and every copy that plays to the end ends with the same world.
TEST(NetworkGame, ClientsThatLeaveAndComeBackLeaveTheOthersInStep)
{
	std::string const dir = fresh_folder("comeback");
	char const* const names[] = { "server", "stays", "returns" };
	for (char const* name : names) {
		ASSERT_EQ(mkdir((dir + "/" + name).c_str(), 0777), 0);
	}
	uint16 const port = (uint16)free_loopback_port();
	int const months = 2;
	copy_process_t server(dir + "/server", "server");
	server.start([port] { return serve(port, true, months, 40); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();
	copy_process_t stays(dir + "/stays", "client");
	stays.start([port] { return join_and_play(port, months, 40, false); });
	ASSERT_TRUE(stays.wait_for_log("joined as client", 60)) << stays.log();
	copy_process_t returns(dir + "/returns", "client");
	returns.start([port] { return join_leave_and_join(port, months); });
	ASSERT_TRUE(returns.wait_for_log("joined as client", 60)) << returns.log();

	// One that stops reading the game and goes.
	int const s = connect_to(port, 2048);
	ASSERT_GE(s, 0);
	bool dropped = false;
	for (int i = 0; i < 20 && !dropped; i++) {
		send_join(s, "dropper");
		wire_packet_t const answer = read_packet_no_check(s);
		ASSERT_EQ(answer.id, 4);
		if ((uint8)answer.body.back() == 1) {
			EXPECT_EQ(read_packet_no_check(s).id, 5);
			EXPECT_EQ(read_packet_no_check(s).id, 6);
			read_bytes(s, 100);
			dropped = true;
		}
		else {
			usleep(200 * 1000);  // another join is in progress
		}
	}
	close(s);
	EXPECT_TRUE(dropped);

	EXPECT_EQ(stays.wait(240), 0) << stays.log();
	EXPECT_EQ(returns.wait(240), 0) << returns.log();
	server.ask_to_end();
	EXPECT_EQ(server.wait(30), 0) << server.log();
	std::string const server_log = server.log();
	EXPECT_EQ(server_log.find("checklist mismatch"), std::string::npos);
	std::string const returns_log = returns.log();
	EXPECT_NE(returns_log.find("named comeback"), std::string::npos) << returns_log;
	std::string const world = read_file(dir + "/server/final.sve");
	EXPECT_FALSE(world.empty());
	for (int i = 1; i < 3; i++) {
		std::string const log = i == 1 ? stays.log() : returns_log;
		EXPECT_EQ(log.find("checklist mismatch"), std::string::npos) << log;
		EXPECT_EQ(log.find("Lost synchronisation"), std::string::npos) << log;
		EXPECT_TRUE(read_file(dir + "/" + names[i] + "/final.sve") == world) << names[i] << "'s world differs";
	}
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


namespace {

// The logs of a server that plays a scenario of the given script, started
// 25 seconds before its first month ends, and of a client that joins it and
// plays to that month's end; both must have ended well and in step.
struct scenario_game_logs_t
{
	std::string server, client;
};

scenario_game_logs_t play_scenario_with_a_client(std::string const& name, std::string const& script)
{
	std::string const dir = fresh_folder(name.c_str());
	std::string const server_dir = dir + "/server", client_dir = dir + "/client";
	EXPECT_EQ(mkdir(server_dir.c_str(), 0777), 0);
	EXPECT_EQ(mkdir(client_dir.c_str(), 0777), 0);
	uint16 const port = (uint16)free_loopback_port();
	// Time enough for every click and for many rule changes.
	int const months = 1;
	auto const scenario = [name, script](karte_t* welt) {
		welt->set_ticks((1u << 16) - 25000);
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(KOL_TEST_DATA_DIR "/");
		std::string const folder = std::string(scenario_t::scenarios_folder(true).c_str()) + name + "/";
		if (system(("mkdir -p '" + folder + "'").c_str()) != 0) {
			return false;
		}
		std::ofstream(folder + "scenario.nut") << script;
		return welt->speichern((folder + "map.sve").c_str(), loadsave_t::binary, "0.112.4", true)
		       && scenario_t::start(welt, name.c_str()) == nullptr;
	};
	scenario_game_logs_t logs;
	copy_process_t server(server_dir, "server");
	server.start([port, scenario] { return serve(port, true, months, 40, nullptr, 16, 0, scenario); });
	if (!server.wait_for_log("Added valid listen socket", 20)) {
		ADD_FAILURE() << server.log();
		return logs;
	}
	copy_process_t client(client_dir, "client");
	client.start([port] { return join_and_play(port, months, 40, false); });
	int const client_code = client.wait(240);
	logs.client = client.log();
	EXPECT_EQ(client_code, 0) << logs.client;
	server.ask_to_end();
	EXPECT_EQ(server.wait(30), 0) << server.log();
	logs.server = server.log();
	EXPECT_EQ(logs.client.find("checklist mismatch"), std::string::npos) << logs.client;
	EXPECT_EQ(logs.client.find("Lost synchronisation"), std::string::npos);
	EXPECT_NE(logs.server.find("kind 7 rules ["), std::string::npos) << logs.server;
	EXPECT_NE(logs.client.find("kind 8 rules ["), std::string::npos) << logs.client;
	if (!testing::Test::HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
	return logs;
}

// The rules a copy logged last.
std::string last_rules(std::string const& log)
{
	size_t const at = log.rfind("kind ");
	return at == std::string::npos ? std::string() : log.substr(at + 7, log.find('\n', at) - at - 7);
}

}  // namespace


// A server plays a scenario whose script forbids and allows the clicking
// tool and a box of squares for it, step after step; a client joins in the
// middle. The client learns the rules from the game and then from the
// server's rule commands: both copies refuse and carry out the same clicks,
// stay in step and end with the same rules.
TEST(NetworkGame, AClientJoinsAScenarioAndKeepsItsRules)
{
	scenario_game_logs_t const logs = play_scenario_with_a_client("net",
		"steps <- 0\n"
		"function get_map_file() { return \"map.sve\" }\n"
		"function start() { rules.forbid_tool(player_all, tool_remover) }\n"
		"function is_scenario_completed(pl) {\n"
		"  if (pl != 0) return 0\n"
		"  steps++\n"
		"  if (steps % 4 == 1) rules.forbid_tool(player_all, 4133)\n"
		"  if (steps % 4 == 3) rules.allow_tool(player_all, 4133)\n"
		"  if (steps % 6 == 2) rules.forbid_way_tool_rect(player_all, 4133, wt_all, {x = 1, y = 1}, {x = 2, y = 2}, \"keep out\")\n"
		"  if (steps % 6 == 5) rules.allow_way_tool_rect(player_all, 4133, wt_all, {x = 1, y = 1}, {x = 2, y = 2})\n"
		"  return 10\n"
		"}\n"
		"function save() { return \"steps = \" + steps }\n");
	EXPECT_NE(logs.server.find("tool not allowed"), std::string::npos) << "clicks came while the tool was forbidden";
	size_t const joined_at = logs.server.find("nwc_sync_t::do_command");
	ASSERT_NE(joined_at, std::string::npos);
	std::string const after_join = logs.server.substr(joined_at);
	for (char const* outcome : { "failed with 'clicked'", "failed with 'keep out'" }) {
		SCOPED_TRACE(outcome);
		EXPECT_EQ(count_of(logs.client, outcome), count_of(after_join, outcome));
	}
	EXPECT_GT(count_of(after_join, "failed with 'clicked'"), 0u);
	EXPECT_EQ(last_rules(logs.client), last_rules(logs.server));
	EXPECT_NE(last_rules(logs.server).find("1/15/4097/-1"), std::string::npos) << "the rule from before the join";
}


// A scenario whose resume_game sets its rules again: the server runs it
// when it reloads its game for a joining client, and the rule changes it
// makes then reach every copy after the reload, in step.
TEST(NetworkGame, AClientJoinsAScenarioThatSetsItsRulesOnResuming)
{
	scenario_game_logs_t const logs = play_scenario_with_a_client("resuming",
		"function get_map_file() { return \"map.sve\" }\n"
		"function start() { rules.forbid_tool(player_all, tool_remover) }\n"
		"function resume_game() { rules.forbid_tool(player_all, tool_remover); rules.forbid_tool(player_all, 4133) }\n"
		"function is_scenario_completed(pl) { return 10 }\n");
	EXPECT_EQ(logs.server.find("in the past"), std::string::npos) << logs.server;
	EXPECT_EQ(last_rules(logs.client), last_rules(logs.server));
	EXPECT_NE(last_rules(logs.server).find("1/15/4133/-1"), std::string::npos) << "the rule resume_game made";
}


// What a client takes of a server's file: never more than the cap (nothing
// is written then), and a short transfer is reported, not taken for a game.
TEST(NetworkTransfer, FileSizeCapAndShortTransfer)
{
	std::string const name = std::string(testing::TempDir()) + "kol_net_receive_" + std::to_string(getpid());
	loopback_pair_t pair;
	EXPECT_STREQ(network_receive_file(pair.b, name.c_str(), (sint32)NETWORK_MAX_FILE_SIZE + 1),
		"Not enough bytes transferred");
	EXPECT_TRUE(read_file(name).empty());
	EXPECT_EQ(network_receive_file(pair.b, name.c_str(), 0), nullptr);

	ASSERT_EQ(send(pair.a, "0123456789", 10, 0), 10);
	EXPECT_EQ(network_receive_file(pair.b, name.c_str(), 6), nullptr);
	EXPECT_EQ(read_file(name), "012345");
	EXPECT_EQ(read_bytes(pair.b, 4), "6789");  // what follows the file stays on the connection
	ASSERT_EQ(send(pair.a, "abc", 3, 0), 3);
	close(pair.a);
	pair.a = -1;
	EXPECT_STREQ(network_receive_file(pair.b, name.c_str(), 100), "Not enough bytes transferred");
	EXPECT_EQ(read_file(name), "abc");
	remove(name.c_str());
}


// A game that arrives whole but cannot be stored (a full disk, here a file
// size limit; a folder of the file's name) is a failed transfer, even when
// the last bytes only fail as the file is closed.
TEST(NetworkTransfer, AGameThatCannotBeStoredIsAFailedTransfer)
{
	std::string const name = std::string(testing::TempDir()) + "kol_net_store_" + std::to_string(getpid());
	signal(SIGXFSZ, SIG_IGN);
	rlimit old_limit;
	getrlimit(RLIMIT_FSIZE, &old_limit);
	// Failing as the file closes, and failing part way through.
	struct { size_t size; rlim_t limit; } const cases[] = { { 3000, 1000 }, { 40000, 10000 } };
	for (auto const& c : cases) {
		SCOPED_TRACE(c.size);
		std::string const game(c.size, 'g');
		loopback_pair_t pair;
		ASSERT_EQ(send(pair.a, game.data(), game.size(), 0), (ssize_t)game.size());
		rlimit small = old_limit;
		small.rlim_cur = c.limit;
		setrlimit(RLIMIT_FSIZE, &small);
		log_capture_t log;
		char const* const error = network_receive_file(pair.b, name.c_str(), (sint32)game.size());
		setrlimit(RLIMIT_FSIZE, &old_limit);
		EXPECT_STREQ(error, "Not enough bytes transferred");
		EXPECT_TRUE(log.contains("cannot write")) << log.text();
	}
	remove(name.c_str());

	std::string const game(3000, 'g');
	// A folder that holds something is not deleted to make room.
	ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
	std::ofstream(name + "/kept") << "kept";
	{
		loopback_pair_t pair;
		ASSERT_EQ(send(pair.a, game.data(), game.size(), 0), (ssize_t)game.size());
		log_capture_t log;
		EXPECT_STREQ(network_receive_file(pair.b, name.c_str(), (sint32)game.size()), "Not enough bytes transferred");
		EXPECT_TRUE(log.contains("cannot write")) << log.text();
	}
	remove((name + "/kept").c_str());
	rmdir(name.c_str());
}


// A client that takes the game at a trickle cannot hold the server: the
// transfer has the same time limit as on the receiving side, after which
// the client is let go.
TEST(NetworkTransfer, AClientThatReadsTooSlowlyIsLetGo)
{
	std::string const name = std::string(testing::TempDir()) + "kol_net_send_" + std::to_string(getpid());
	std::ofstream(name, std::ios::binary) << std::string(4u << 20, 'x');
	loopback_pair_t pair;
	int const small = 16384;
	setsockopt(pair.a, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
	setsockopt(pair.b, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
	socket_list_t::reset();
	socket_list_t::add_client(pair.b);
	uint32 const id = socket_list_t::get_client_id(pair.b);
	tiny_world_t::set_time(1000);
	std::atomic<bool> done{ false };
	// One small piece at a time, each taking long: the game time passed then
	// depends on the bytes read, not on how the two threads meet.
	std::thread reader([&] {
		char piece[4096];
		while (!done) {
			if (recv(pair.a, piece, sizeof piece, MSG_DONTWAIT) > 0) {
				tiny_world_t::advance_time(20000);
			}
			usleep(10 * 1000);
		}
	});
	log_capture_t log;
	char const* const error = network_send_file(id, name.c_str());
	done = true;
	reader.join();
	dr_headless()->set_manual_clock(false);
	EXPECT_STREQ(error, "Client closed connection during transfer");
	// A machine busy enough to keep the reader from its turn for a quarter
	// of a second lets the client go a little earlier, as one that takes
	// nothing at all: either way it goes.
	EXPECT_TRUE(log.contains("transfer took too long") || log.contains("not writable")) << log.text();
	EXPECT_FALSE(socket_list_t::has_client(pair.b)) << "the client is let go";
	if (!socket_list_t::has_client(pair.b)) {
		pair.b = -1;  // closed by the server
	}
	socket_list_t::reset();
	remove(name.c_str());
}


namespace {

struct changed_send_t
{
	char const* error = nullptr;
	std::string received;
	bool kept = false;     // the server still holds the client
	bool stalled = false;  // the reader was kept from its turn too long
	bool shrank = false;   // the server found the file shorter
};

// Sends the file through a small connection to a reader that changes it
// once the first bytes have come, while the server still waits for room.
changed_send_t send_while_it_changes(std::string const& name, size_t size, bool grows)
{
	changed_send_t out;
	std::ofstream(name, std::ios::binary | std::ios::trunc) << std::string(size, 'x');
	loopback_pair_t pair;
	int const small = 16384;
	setsockopt(pair.a, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
	setsockopt(pair.b, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
	socket_list_t::reset();
	socket_list_t::add_client(pair.b);
	uint32 const id = socket_list_t::get_client_id(pair.b);
	// The reader takes everything up to the end of the connection, so that
	// bytes still on their way when the server returns are counted too.
	std::thread reader([&] {
		bool changed = false;
		char piece[4096];
		auto const give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		while (std::chrono::steady_clock::now() < give_up) {
			ssize_t const r = recv(pair.a, piece, sizeof piece, MSG_DONTWAIT);
			if (r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
				break;
			}
			if (r < 0) {
				usleep(1000);
				continue;
			}
			out.received.append(piece, (size_t)r);
			if (!changed) {
				changed = true;
				if (grows) {
					std::ofstream(name, std::ios::binary | std::ios::app) << std::string(5000, 'y');
				}
				else {
					EXPECT_EQ(truncate(name.c_str(), (off_t)(size / 2)), 0);
				}
			}
		}
	});
	log_capture_t log;
	out.error = network_send_file(id, name.c_str());
	out.kept = socket_list_t::has_client(pair.b);
	if (out.kept) {
		shutdown(pair.b, SHUT_WR);  // the reader's end of the bytes
	}
	else {
		pair.b = -1;  // closed by the server
	}
	reader.join();
	socket_list_t::reset();
	out.stalled = log.contains("not writable");
	out.shrank = log.contains("ended after");
	return out;
}

} // namespace


// A game file that changes while it is sent: the client gets exactly the
// length announced before the file's bytes (more would be read as packets),
// and a file that has shrunk ends the transfer with the client let go, so
// that it learns of it instead of waiting for the bytes missing.
TEST(NetworkTransfer, AGameFileThatChangesWhileItIsSentKeepsToItsAnnouncedLength)
{
	std::string const name = std::string(testing::TempDir()) + "kol_net_change_" + std::to_string(getpid());
	size_t const size = 1u << 20;
	size_t const announced = 14;  // the game command before the file
	for (bool const grows : { true, false }) {
		SCOPED_TRACE(grows ? "grows" : "shrinks");
		// A machine busy enough to keep the reader from its turn for a
		// quarter of a second has the client let go as one that reads
		// nothing: such a try shows nothing of the file, and is made again.
		changed_send_t sent;
		for (int tries = 0; tries < 10; tries++) {
			sent = send_while_it_changes(name, size, grows);
			if (!sent.stalled) {
				break;
			}
		}
		ASSERT_FALSE(sent.stalled) << "the reader never kept up";
		ASSERT_GE(sent.received.size(), announced);
		if (grows) {
			EXPECT_EQ(sent.error, nullptr);
			EXPECT_EQ(sent.received.size(), announced + size);
			EXPECT_EQ(sent.received.find('y'), std::string::npos);
			EXPECT_TRUE(sent.kept);
		}
		else {
			EXPECT_STREQ(sent.error, "Client closed connection during transfer");
			EXPECT_TRUE(sent.shrank);
			EXPECT_LT(sent.received.size(), announced + size);
			EXPECT_FALSE(sent.kept) << "the client is let go";
		}
	}
	remove(name.c_str());
}


// A server that accepts the join and then sends a game no copy can load:
// the join ends there, and the client is left neither in a network game
// nor with a connection the server takes for a playing client.
TEST(NetworkGame, AGameThatCannotBeLoadedEndsTheJoin)
{
	std::string const dir = fresh_folder("badgame");
	uint16 port = 0;
	int const l = listen_on_loopback(port);
	ASSERT_GE(l, 0);

	pid_t const pid = fork();
	if (pid == 0) {
		// The server: join answer (client 5, accepted), sync, a game of garbage.
		int const c = accept(l, nullptr, nullptr);
		std::string const request = read_bytes(c, 6);
		if (request.size() < 6) {
			_exit(2);
		}
		read_bytes(c, (size_t)(((uint8)request[0] << 8) | (uint8)request[1]) - 6);
		std::string const zero4(4, '\0');
		std::string const five("\0\0\0\5", 4);
		std::string const garbage(3000, 'x');
		std::string const answer = header(6 + 11, 1, 4) + zero4 + std::string(2, '\0') + five + "\1"
			+ header(6 + 20, 1, 5) + zero4 + zero4 + zero4 + five + std::string("\0\0\0\7", 4)
			+ header(6 + 8, 1, 6) + zero4 + std::string("\0\0\x0b\xb8", 4) + garbage;
		if (send(c, answer.data(), answer.size(), MSG_NOSIGNAL) != (ssize_t)answer.size()) {
			_exit(3);
		}
		// The client is to close the connection; a client that keeps it is
		// still in the game as this server sees it.
		fd_set set;
		FD_ZERO(&set);
		FD_SET(c, &set);
		timeval tv{ 20, 0 };
		char byte;
		_exit(select(c + 1, &set, nullptr, nullptr, &tv) == 1 && recv(c, &byte, 1, 0) == 0 ? 0 : 1);
	}
	close(l);

	vector_tpl<plainstring> kept_listen;
	swap(kept_listen, umgebung_t::listen);
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	ASSERT_EQ(chdir(dir.c_str()), 0);
	{
		tiny_world_t w(4, 4);
		std::string const address = "net:127.0.0.1:" + std::to_string(port);
		EXPECT_FALSE(w->laden(address.c_str()));
		EXPECT_FALSE(umgebung_t::network_game);
		EXPECT_EQ(socket_list_t::get_playing_clients(), 0u);
		int status = -1;
		EXPECT_EQ(waitpid(pid, &status, 0), pid);
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the connection was kept";
		network_shutdown();
	}
	EXPECT_EQ(chdir(cwd), 0);
	umgebung_t::listen.clear();
	swap(kept_listen, umgebung_t::listen);
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// The start window's "join game" opens the game information, where a
// typed address is queried and then joined: this process becomes a client
// of the server's game.
TEST(NetworkGame, StartWindowJoinsATypedAddress)
{
	std::string const dir = fresh_folder("start_window");
	uint16 const port = (uint16)free_loopback_port();
	copy_process_t server(dir, "server");
	server.start([port] { return serve(port, false, 1000, 0); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();

	game_world_t w(false);
	karte_t* const welt = w.world.get();
	log_t* const kept_log = program_log;
	log_t here_log((dir + "/client.log").c_str(), true, false, false, "client");
	program_log = &here_log;
	uint8 const kept_level = umgebung_t::debug_level;
	umgebung_t::debug_level = 3;
	std::string const here = dir + "/client";
	ASSERT_EQ(mkdir(here.c_str(), 0777), 0);
	char* const kept_cwd = getcwd(nullptr, 0);
	ASSERT_EQ(chdir(here.c_str()), 0);
	open_view(welt);
	dr_headless()->set_manual_clock(false);
	vector_tpl<plainstring> kept_listen;
	swap(kept_listen, umgebung_t::listen);
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	umgebung_t::debug_level = 3;
	// The server names the client that joins without a name; later tests
	// find the nickname as it was.
	plainstring const kept_nickname = umgebung_t::nickname;

	// The window asks the list service first: an empty list on loopback.
	http_test_server_t list_service({ { "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" } });
	plainstring const kept_service = umgebung_t::server_list_service;
	umgebung_t::server_list_service = list_service.address().c_str();
	banner_t* const banner = new banner_t(welt);
	koord const size = banner->get_fenstergroesse();
	int const x = (display_get_width() - size.x) / 2 + 202 + 5;
	int const y = (display_get_height() - size.y) / 2 + GUI_TITLEBAR_HEIGHT + size.y - 56 + 5;
	dr_headless()->push_event(sys_raw_event_t::motion(x, y));
	dr_headless()->push_event(sys_raw_event_t::button_down(SYS_BUTTON_LEFT, x, y));
	dr_headless()->push_event(sys_raw_event_t::button_up(SYS_BUTTON_LEFT, x, y));
	modal_dialogue(banner, -1, nullptr, modal_never_done);
	server_frame_t* const frame = dynamic_cast<server_frame_t*>(win_find_magic(server_frame_t::MAGIC));
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(win_count(), 1u);
	EXPECT_FALSE(frame->is_join_enabled());
	EXPECT_NE(list_service.received().find("GET /list?format=csv"), std::string::npos);
	umgebung_t::server_list_service = kept_service;

	std::string const address = "127.0.0.1:" + std::to_string(port);
	auto key = [](uint32 code) {
		event_t ev(EVC_KEY);
		ev.event_code = code;
		check_pos_win(&ev);
	};
	for (char const c : address) {
		key((uint8)c);
	}
	EXPECT_EQ(std::string(server_frame_t::get_address()), address);
	key(13);
	EXPECT_TRUE(frame->is_join_enabled()) << server.log();
	frame->zeichnen(win_pos_of(frame), frame->get_fenstergroesse());

	koord const at = win_pos_of(frame) + frame->get_join_button_pos() + koord(5, GUI_TITLEBAR_HEIGHT + 5);
	event_t press(EVC_PRESS);
	press.event_code = MOUSE_LEFT;
	press.pos_x = press.press_x = at.x;
	press.pos_y = press.press_y = at.y;
	check_pos_win(&press);
	event_t release = press;
	release.event_class = EVC_RELEASE;
	check_pos_win(&release);
	EXPECT_TRUE(umgebung_t::network_game);
	EXPECT_GT(network_own_client_id(), 0u);
	EXPECT_FALSE(win_is_shown(frame));
	EXPECT_TRUE(server.wait_for_log("Welcome, ", 20));

	// Leaving frees the entry: the departure is announced and the next
	// client gets the same id.
	uint32 const first_id = network_own_client_id();
	network_shutdown();
	EXPECT_TRUE(server.wait_for_log("has left.", 20)) << server.log();
	ASSERT_TRUE(welt->laden(("net:" + address).c_str()));
	EXPECT_EQ(network_own_client_id(), first_id);
	network_shutdown();
	network_set_own_client_id(0);
	win_close_all(true);
	kolgraph_close();
	server_frame_t::get_address()[0] = 0;
	program_log = kept_log;
	umgebung_t::debug_level = kept_level;
	umgebung_t::listen.clear();
	swap(kept_listen, umgebung_t::listen);
	umgebung_t::nickname = kept_nickname;
	EXPECT_EQ(chdir(kept_cwd), 0);
	free(kept_cwd);
	server.ask_to_end();
	EXPECT_EQ(server.wait(20), 0) << server.log();
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


namespace {

// A server in a child for the list tests, with an object only it has when
// extra_object is given; asked to end, and its folder removed after a
// passing test, when it goes.
struct listed_server_t
{
	listed_server_t(char const* name, char const* extra_object) :
		dir(fresh_folder(name)), port((uint16)free_loopback_port()), server(dir, "server")
	{
		uint16 const p = port;
		server.start([p, extra_object] { return serve(p, false, 1000, 0, extra_object); });
	}
	~listed_server_t()
	{
		server.ask_to_end();
		EXPECT_EQ(server.wait(20), 0) << server.log();
		if (!testing::Test::HasFailure()) {
			EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
		}
	}

	std::string const dir;
	uint16 const port;
	copy_process_t server;
};

// This process as a client with the network game list open: in a folder
// of its own below dir, with a list service on loopback that names only the
// server at port, which matches this copy's revision and set.
struct list_client_t
{
	list_client_t(std::string const& dir, uint16 port) : w(false), welt(w.world.get())
	{
		std::string const here = dir + "/client";
		EXPECT_EQ(mkdir(here.c_str(), 0777), 0);
		kept_cwd = getcwd(nullptr, 0);
		EXPECT_EQ(chdir(here.c_str()), 0);
		open_view(welt);
		dr_headless()->set_manual_clock(false);
		swap(kept_listen, umgebung_t::listen);
		umgebung_t::listen.append(plainstring("127.0.0.1"));
		gameinfo_t const local(welt);
		std::string const body = "Here,127.0.0.1:" + std::to_string(port) + ","
		                         + std::to_string(local.get_game_engine_revision()) + "," + local.get_pak_name() + ",1\n";
		http_test_server_t list_service(
			{ { "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body } });
		umgebung_t::server_list_service = list_service.address().c_str();
		frame = new server_frame_t(welt);
		EXPECT_GE(win_open(frame, WIN_PLAIN, server_frame_t::MAGIC), 0);
		EXPECT_EQ(frame->get_server_list().get_count(), 1);
	}

	~list_client_t()
	{
		network_shutdown();
		network_set_own_client_id(0);
		win_close_all(true);
		kolgraph_close();
		umgebung_t::server_list_service = kept_service;
		umgebung_t::nickname = kept_nick;
		umgebung_t::listen.clear();
		swap(kept_listen, umgebung_t::listen);
		EXPECT_EQ(chdir(kept_cwd), 0);
		free(kept_cwd);
	}

	// Chooses the list's one server, which asks it for its game.
	void choose_server()
	{
		gui_scrolled_list_t& list = frame->get_server_list();
		list.set_selection(0);
		frame->action_triggered(&list, value_t(0L));
	}

	game_world_t w;
	karte_t* const welt;
	server_frame_t* frame = nullptr;
	char* kept_cwd = nullptr;
	vector_tpl<plainstring> kept_listen;
	plainstring const kept_service = umgebung_t::server_list_service;
	plainstring const kept_nick = umgebung_t::nickname;
};


} // namespace


// The list service names a loopback server: choosing it asks for its game,
// which matches, so joining is offered and joins; in the running game the
// window is the narrow one, and only a changed nickname reaches the server.
TEST(NetworkGame, JoinsAServerFromTheList)
{
	listed_server_t game("from_list", nullptr);
	copy_process_t& server = game.server;
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();
	list_client_t client(game.dir, game.port);
	server_frame_t* const frame = client.frame;
	EXPECT_FALSE(frame->is_join_enabled());
	client.choose_server();
	EXPECT_TRUE(frame->is_join_enabled()) << server.log();
	EXPECT_FALSE(frame->is_find_mismatch_enabled());
	EXPECT_EQ(frame->get_server_list().get_element(0)->get_color(), 240);

	snprintf(server_frame_t::get_nick_buffer(), server_frame_t::NICK_SIZE, "%s", "Listed");
	frame->action_triggered(&frame->get_join_button(), value_t(0L));
	EXPECT_TRUE(umgebung_t::network_game);
	EXPECT_GT(network_own_client_id(), 0u);
	ASSERT_TRUE(server.wait_for_log("Welcome, Listed", 20)) << server.log();
	EXPECT_STREQ(umgebung_t::nickname.c_str(), "Listed");

	// In the running game: the game and the nickname only. The same name
	// confirmed sends nothing; the commands arrive in order, so the
	// changed one shows the unchanged one was never sent.
	server_frame_t* const running = new server_frame_t(client.welt);
	ASSERT_GE(win_open(running, WIN_PLAIN, server_frame_t::MAGIC), 0);
	EXPECT_EQ(running->get_fenstergroesse().x, 280);
	running->action_triggered(&running->get_nick_input(), value_t(0L));
	snprintf(server_frame_t::get_nick_buffer(), server_frame_t::NICK_SIZE, "%s", "Renamed");
	running->action_triggered(&running->get_nick_input(), value_t(0L));
	EXPECT_STREQ(umgebung_t::nickname.c_str(), "Renamed");
	network_flush_send_queues(1000);  // what the client's main loop would do next
	EXPECT_TRUE(server.wait_for_log("namechange", 20)) << server.log();
	std::string const log = server.log();
	EXPECT_EQ(count_of(log, "nwc_nick_t from socket"), 1u) << log;
	EXPECT_EQ(count_of(log, "namechange"), 1u) << log;
	EXPECT_NE(log.find(",Listed,Renamed"), std::string::npos) << log;
}


// A server with other object data: its entry offers the difference report
// instead of joining and shows the set's name in the warning colour; the
// report opens once, a second press raises it without asking again.
TEST(NetworkGame, MismatchedServerFromTheList)
{
	listed_server_t game("mismatch_list", "OnlyOnTheServer");
	copy_process_t& server = game.server;
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();
	list_client_t client(game.dir, game.port);
	server_frame_t* const frame = client.frame;
	client.choose_server();
	EXPECT_FALSE(frame->is_join_enabled()) << server.log();
	EXPECT_TRUE(frame->is_find_mismatch_enabled());
	EXPECT_EQ(frame->get_pak_label().get_color(), 131);
	EXPECT_EQ(frame->get_revision_label().get_color(), 240);

	for (int press = 0; press < 2; press++) {
		frame->action_triggered(&frame->get_find_mismatch_button(), value_t(0L));
		help_frame_t* const report = dynamic_cast<help_frame_t*>(win_find_magic(server_frame_t::MISMATCH_MAGIC));
		ASSERT_NE(report, nullptr);
		EXPECT_NE(std::string(report->get_text()).find("OnlyOnTheServer"), std::string::npos);
		EXPECT_TRUE(win_is_topmost(report));
		EXPECT_EQ(win_count(), 2u);
		if (press == 0) {
			win_raise(frame, false);
			ASSERT_FALSE(win_is_topmost(report));
		}
	}
	EXPECT_EQ(count_of(server.log(), "send info about OnlyOnTheServer"), 1u) << server.log();
}


// The comparison of the object data with a server: an object only the
// server has is reported as missing here, its name shown as text; asked
// again while nobody else is served, the server answers again.
TEST(NetworkGame, ObjectDataComparedWithTheServer)
{
	std::string const dir = fresh_folder("pakset");
	uint16 const port = (uint16)free_loopback_port();
	copy_process_t server(dir, "server");
	server.start([port] { return serve(port, false, 1000, 0, "Only<b>OnThe&Server"); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();
	game_world_t w(false);
	vector_tpl<plainstring> kept_listen;
	swap(kept_listen, umgebung_t::listen);
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	std::string const address = "127.0.0.1:" + std::to_string(port);
	for (int round = 0; round < 2; round++) {
		cbuffer_t report;
		network_compare_pakset_with_server(address.c_str(), report);
		std::string const text = report.get_str();
		EXPECT_EQ(text.find("<title>Pakset differences</title>\n"), 0u) << text;
		EXPECT_NE(text.find("Pak(s) missing on client:</h1><br>\nOnly&lt;b&gt;OnThe&amp;Server<br>\n"), std::string::npos) << text;
		EXPECT_EQ(text.find("not on server"), std::string::npos) << text;
		EXPECT_EQ(text.find("Pak(s) different:"), std::string::npos) << text;
	}
	network_shutdown();
	umgebung_t::listen.clear();
	swap(kept_listen, umgebung_t::listen);
	EXPECT_TRUE(server.logged("send info about Only<b>OnThe&Server"));
	server.ask_to_end();
	EXPECT_EQ(server.wait(20), 0) << server.log();
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// An object whose name is longer than an answer holds: the server sends the
// name cut where a character starts, and the client compares its own names
// cut alike, so the comparison goes on past it and still comes out right,
// for a client that lacks the object and for one that has it.
TEST(NetworkGame, ObjectDataWithANameLongerThanAPacketIsCompared)
{
	static std::string const long_name = std::string(8157, 'a') + "\xc3\xa9" + std::string(1000, 'b');
	std::string const dir = fresh_folder("pakset_long");
	uint16 const port = (uint16)free_loopback_port();
	copy_process_t server(dir, "server");
	server.start([port] { return serve(port, false, 1000, 0, long_name.c_str()); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();
	game_world_t w(false);
	vector_tpl<plainstring> kept_listen;
	swap(kept_listen, umgebung_t::listen);
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	std::string const address = "127.0.0.1:" + std::to_string(port);
	cbuffer_t report;
	network_compare_pakset_with_server(address.c_str(), report);
	std::string const text = report.get_str();
	EXPECT_NE(text.find("Pak(s) missing on client:</h1><br>\n" + std::string(8157, 'a') + "<br>\n"), std::string::npos)
		<< text.substr(0, 400);
	EXPECT_EQ(text.find("not on server"), std::string::npos) << text.substr(0, 400);
	EXPECT_EQ(text.find("Pak(s) different:"), std::string::npos) << text.substr(0, 400);

	// A client with the same object finds no difference at all.
	copy_process_t client(dir, "client");
	client.start([&address] {
		checksum_t* const chk = new checksum_t();
		chk->input(long_name.c_str());
		pakset_info_t::append(long_name.c_str(), chk);
		pakset_info_t::calculate_checksum();
		cbuffer_t same;
		network_compare_pakset_with_server(address.c_str(), same);
		std::ofstream("report.txt", std::ios::binary) << same.get_str();
		return 0;
	});
	EXPECT_EQ(client.wait(120), 0) << client.log();
	std::string const same = read_file(dir + "/report.txt");
	EXPECT_TRUE(same == "<title>Pakset differences</title>\n") << same.substr(0, 400);
	network_shutdown();
	umgebung_t::listen.clear();
	swap(kept_listen, umgebung_t::listen);
	server.ask_to_end();
	EXPECT_EQ(server.wait(20), 0) << server.log();
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// Objects of this copy are listed as not on the server only after a whole
// comparison: one that the server answers busy (it serves another)
// compared nothing, and its report lists none.
TEST(NetworkGame, ObjectDataNotOnTheServerIsListedOnlyAfterAWholeComparison)
{
	std::string const dir = fresh_folder("pakset_busy");
	uint16 const port = (uint16)free_loopback_port();
	copy_process_t server(dir, "server");
	server.start([port] { return serve(port, false, 1000, 0); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();
	// Another comparison starts and waits.
	int const other = connect_to(port);
	ASSERT_GE(other, 0);
	nwc_pakset_info_t start(nwc_pakset_info_t::CL_INIT);
	ASSERT_TRUE(start.send(other));
	ASSERT_EQ(read_packet_no_check(other).id, 10);
	game_world_t w(false);
	vector_tpl<plainstring> kept_listen;
	swap(kept_listen, umgebung_t::listen);
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	cbuffer_t report;
	network_compare_pakset_with_server(("127.0.0.1:" + std::to_string(port)).c_str(), report);
	network_shutdown();
	umgebung_t::listen.clear();
	swap(kept_listen, umgebung_t::listen);
	std::string const text = report.get_str();
	EXPECT_EQ(text, "<title>Pakset differences</title>\n") << text.substr(0, 400);
	close(other);

	// Once the other has gone, a copy with an object of its own compares to
	// the end and lists it.
	copy_process_t client(dir, "client");
	client.start([port] {
		static char const* const name = "OnlyHere";
		checksum_t* const chk = new checksum_t();
		chk->input(name);
		pakset_info_t::append(name, chk);
		pakset_info_t::calculate_checksum();
		umgebung_t::listen.clear();
		umgebung_t::listen.append(plainstring("127.0.0.1"));
		std::string whole;
		// Asked again while the server may not have seen the other go.
		for (int i = 0; i < 20 && whole.find("<h1>") == std::string::npos; i++) {
			usleep(i == 0 ? 0 : 100 * 1000);
			cbuffer_t answer;
			network_compare_pakset_with_server(("127.0.0.1:" + std::to_string(port)).c_str(), answer);
			whole = answer.get_str();
		}
		std::ofstream("report.txt", std::ios::binary) << whole;
		return 0;
	});
	EXPECT_EQ(client.wait(120), 0) << client.log();
	std::string const whole = read_file(dir + "/report.txt");
	EXPECT_EQ(whole, "<title>Pakset differences</title>\n<h1>Pak(s) not on server:</h1><br>\nOnlyHere<br>\n<br>\n")
		<< whole.substr(0, 400);
	server.ask_to_end();
	EXPECT_EQ(server.wait(20), 0) << server.log();
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// A wholly different set is compared no further than 11 differences, the
// set's own checksum the first of them: the report says so and lists no
// objects as not on the server.
TEST(NetworkGame, ObjectDataComparisonStopsAfterTenDifferences)
{
	std::string const dir = fresh_folder("pakset_many");
	uint16 const port = (uint16)free_loopback_port();
	copy_process_t server(dir, "server");
	server.start([port] { return serve(port, false, 1000, 0, "ServerOnly", 16, 15); });
	ASSERT_TRUE(server.wait_for_log("Added valid listen socket", 20)) << server.log();
	game_world_t w(false);
	vector_tpl<plainstring> kept_listen;
	swap(kept_listen, umgebung_t::listen);
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	std::string const address = "127.0.0.1:" + std::to_string(port);
	cbuffer_t report;
	network_compare_pakset_with_server(address.c_str(), report);
	network_shutdown();
	umgebung_t::listen.clear();
	swap(kept_listen, umgebung_t::listen);
	std::string const text = report.get_str();
	std::string missing;
	for (int i = 0; i < 10; i++) {
		char name[16];
		snprintf(name, sizeof name, "ServerOnly%02d", i);
		missing += std::string(name) + "<br>\n";
	}
	EXPECT_NE(text.find("Pak(s) missing on client:</h1><br>\n" + missing + "<br>\n<br>\n"
	                    "Only first 11 differing paks reported. There are probably more.<br>\n"), std::string::npos)
		<< text;
	EXPECT_EQ(text.find("ServerOnly10"), std::string::npos) << text;
	EXPECT_EQ(text.find("not on server"), std::string::npos) << text;
	EXPECT_TRUE(server.logged("send info about ServerOnly09"));
	EXPECT_FALSE(server.logged("send info about ServerOnly10"));
	server.ask_to_end();
	EXPECT_EQ(server.wait(20), 0) << server.log();
	if (!HasFailure()) {
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}
}


// A server that answers every request of a comparison with the checksum of
// the whole set, equal to this copy's, and one that goes: the comparison
// ends after the second such answer instead of asking for ever, and at once
// when the connection closes.
TEST(NetworkGame, ObjectDataComparisonEndsWithABrokenServer)
{
	uint16 port = 0;
	int const l = listen_on_loopback(port);
	ASSERT_GE(l, 0);
	checksum_t* const own = pakset_info_t::get_pakset_checksum();
	own->finalize();
	std::string answer = header(6 + 4 + 1 + 8 + 1 + 20, 1, 10) + std::string(4, '\0') + "\x0b"
		+ std::string("\0\6pakset", 8) + "\1";
	answer.append((char const*)own->get_digest(), 20);

	pid_t const pid = fork();
	if (pid == 0) {
		int const c = accept(l, nullptr, nullptr);
		for (int requests = 0; requests < 50; requests++) {
			std::string const request = read_bytes(c, 6, 5000);
			if (request.empty()) {
				_exit(0);  // the client has finished
			}
			read_bytes(c, (size_t)(((uint8)request[0] << 8) | (uint8)request[1]) - 6, 5000);
			if (send(c, answer.data(), answer.size(), MSG_NOSIGNAL) != (ssize_t)answer.size()) {
				_exit(0);
			}
		}
		_exit(1);  // still asking
	}
	close(l);
	vector_tpl<plainstring> kept_listen;
	swap(kept_listen, umgebung_t::listen);
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	cbuffer_t report;
	network_compare_pakset_with_server(("127.0.0.1:" + std::to_string(port)).c_str(), report);
	int status = -1;
	EXPECT_EQ(waitpid(pid, &status, 0), pid);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the comparison went on";
	EXPECT_NE(std::string(report.get_str()).find("<title>"), std::string::npos);

	// A server that goes in the middle: the comparison ends at once, without
	// waiting for answers on a connection that is closed.
	int const l2 = listen_on_loopback(port);
	ASSERT_GE(l2, 0);
	pid_t const quitter = fork();
	if (quitter == 0) {
		int const c = accept(l2, nullptr, nullptr);
		read_bytes(c, 6, 5000);
		_exit(0);
	}
	close(l2);
	uint32 const before = dr_time();
	cbuffer_t cut;
	network_compare_pakset_with_server(("127.0.0.1:" + std::to_string(port)).c_str(), cut);
	EXPECT_LT(dr_time() - before, 5000u);
	EXPECT_EQ(waitpid(quitter, &status, 0), quitter);

	network_shutdown();
	umgebung_t::listen.clear();
	swap(kept_listen, umgebung_t::listen);
}
