#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "dataobj/network_cmd.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/umgebung.h"
#include "flat_world.h"
#include "halthandle_t.h"
#include "kolintr.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

// Network play over loopback: a server in a process of its own serves a
// flat 512 x 512 world; this process joins it (the connection, the game
// file and loading it), next to saving and loading the same world here, and
// sends tool commands that the server stamps and sends back.
namespace {

constexpr sint16 side = 512;
constexpr uint16 port = 13399;

volatile sig_atomic_t server_stop = 0;
karte_t* served = nullptr;

void stop_serving(int)
{
	server_stop = 1;
	if (served) {
		served->stop_main_loop(true);
	}
}

std::string folder()
{
	static std::string dir;
	if (dir.empty()) {
		char name[] = "/tmp/kol_network_bench_XXXXXX";
		dir = mkdtemp(name) ? name : "/tmp";
	}
	return dir;
}

void prepare_copy()
{
	umgebung_t::debug_level = 0;
	dr_select_backend(dr_backend_kind::headless);
	if (halthandle_t::get_size() == 0) {
		halthandle_t::init(1024);
	}
	umgebung_t::listen.clear();
	umgebung_t::listen.append(plainstring("127.0.0.1"));
	umgebung_t::fps = 100;
	umgebung_t::home_dir = strdup(folder().c_str());
	if (chdir(folder().c_str()) != 0) {
		return;
	}
	loadsave_t::set_savemode(loadsave_t::zipped);
}

// The server's process; ended by SIGTERM.
pid_t start_server()
{
	pid_t const pid = fork();
	if (pid != 0) {
		return pid;
	}
	prepare_copy();
	signal(SIGTERM, stop_serving);
	std::unique_ptr<karte_t> welt = make_flat_world(side, side);
	interrupt_init(welt.get(), nullptr);
	welt->create_player(0, 1);
	welt->create_player(1, 1);
	network_init_server(port);
	umgebung_t::network_game = true;
	served = welt.get();
	while (!server_stop) {
		welt->interactive(0x7FFFFFFF);
	}
	_exit(0);
}

struct server_t
{
	pid_t pid = start_server();
	~server_t()
	{
		kill(pid, SIGTERM);
		waitpid(pid, nullptr, 0);
	}
};

server_t& server()
{
	static server_t s;
	return s;
}

karte_t* client_world()
{
	static std::unique_ptr<karte_t> welt;
	if (!welt) {
		prepare_copy();
		welt = make_flat_world(8, 8);
		interrupt_init(welt.get(), nullptr);
	}
	return welt.get();
}

char const* address()
{
	static char text[32];
	snprintf(text, sizeof(text), "net:127.0.0.1:%u", (unsigned)port);
	return text;
}

// Joins until it works (the server may still be starting).
bool join(karte_t* welt)
{
	for (int i = 0; i < 100; i++) {
		if (welt->laden(address())) {
			return true;
		}
		usleep(100 * 1000);
	}
	return false;
}

void BM_network_join_512(benchmark::State& state)
{
	server();
	karte_t* const welt = client_world();
	for (auto _ : state) {
		if (!join(welt)) {
			state.SkipWithError("cannot join the server");
			break;
		}
		state.PauseTiming();
		network_shutdown();
		umgebung_t::network_game = false;
		usleep(200 * 1000);  // the server notes the departure
		state.ResumeTiming();
	}
}
BENCHMARK(BM_network_join_512)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The baseline: the same world saved and loaded in this process.
void BM_save_and_load_512(benchmark::State& state)
{
	prepare_copy();
	std::unique_ptr<karte_t> welt = make_flat_world(side, side);
	interrupt_init(welt.get(), nullptr);
	std::string const name = folder() + "/local-512.sve";
	for (auto _ : state) {
		welt->speichern(name.c_str(), loadsave_t::save_mode, "0.112.4", true);
		welt->laden(name.c_str());
	}
	interrupt_init(client_world(), nullptr);
}
BENCHMARK(BM_save_and_load_512)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Tool commands sent to the server and received back stamped: commands per
// second through the server.
void BM_network_commands_through_server(benchmark::State& state)
{
	server();
	karte_t* const welt = client_world();
	if (!join(welt)) {
		state.SkipWithError("cannot join the server");
		return;
	}
	wkz_error_message_t tool;
	tool.set_default_param("bench");
	int const batch = (int)state.range(0);
	int64_t done = 0;
	for (auto _ : state) {
		for (int i = 0; i < batch; i++) {
			network_send_to_server(new nwc_tool_t(welt, welt->get_spieler(0), &tool, koord3d(1, 1, 0), 0,
				welt->get_map_counter(), false));
		}
		int back = 0;
		for (int pass = 0; pass < 200000 && back < batch && umgebung_t::network_game; pass++) {
			network_flush_send_queues(0);
			while (network_command_t* const cmd = network_check_activity(welt, 1)) {
				back += cmd->get_id() == network_command_t::NWC_TOOL ? 1 : 0;
				delete cmd;
			}
		}
		done += back;
	}
	state.counters["commands_per_s"] = benchmark::Counter((double)done, benchmark::Counter::kIsRate);
	network_shutdown();
	umgebung_t::network_game = false;
}
BENCHMARK(BM_network_commands_through_server)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
