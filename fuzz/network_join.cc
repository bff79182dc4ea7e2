// Arbitrary bytes as what a hostile server sends to a client that joins it
// or asks for its game information: the answers to the join, the announced
// game file and its bytes, or the game-information file. The client must
// end with an error text or a received file, never crash, hang or write more
// than the size cap allows, whatever arrives.
//
// Input: one mode byte (bit 0: a game-information query instead of a join),
// then the server's bytes, which end the connection when they are used up.
//
// KOL_NETWORK_SEEDS=<folder>/ makes the target write inputs there at
// start-up: the answers of a server that plays by the rules.
// KOL_NETWORK_LOG=1 writes the program's messages to standard error.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/gameinfo.h"
#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "dataobj/network_cmd.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/nwc_game.h"
#include "dataobj/nwc_gameinfo.h"
#include "dataobj/nwc_join.h"
#include "dataobj/nwc_sync.h"
#include "dataobj/umgebung.h"
#include "kolworld.h"
#include "fuzz_wire.h"
#include "tiny_world.h"
#include "utils/log.h"

namespace {

constexpr size_t max_sent = 150000;  // fits the connection's buffer at once

std::string file_bytes(char const* name)
{
	std::string bytes;
	if (FILE* const f = fopen(name, "rb")) {
		char buf[4096];
		size_t n;
		while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
			bytes.append(buf, n);
		}
		fclose(f);
	}
	return bytes;
}

// A server's join answers with a small game, and its game information.
void write_seeds(std::string const& folder, karte_t* welt)
{
	network_server_port = 13353;  // the commands are the server's
	welt->speichern("seed-game.sve", loadsave_t::zipped, "0.112.4", true);
	std::string const game = file_bytes("seed-game.sve");
	remove("seed-game.sve");
	nwc_join_t join("Client#1");
	// The answer's client id and acceptance are the server's to fill; a
	// join read back is the way to set them without the server's socket list.
	std::string join_bytes = wire_bytes(join);
	join_bytes[join_bytes.size() - 2] = 1;  // the client id's last byte
	join_bytes[join_bytes.size() - 1] = 1;  // accepted
	nwc_sync_t sync(1, welt->get_map_counter(), 1, 77);
	nwc_game_t announce((uint32)game.size());
	write_seed(folder, "join", std::string(1, 0), join_bytes + wire_bytes(sync) + wire_bytes(announce) + game);
	write_seed(folder, "join_short_file", std::string(1, 0), join_bytes + wire_bytes(sync) + wire_bytes(announce) + game.substr(0, 100));

	loadsave_t info;
	if (info.wr_open("seed-info.sve", loadsave_t::xml_bzip2, "info", "0.112.4")) {
		gameinfo_t record(welt);
		record.rdwr(&info);
		info.close();
	}
	std::string const info_file = file_bytes("seed-info.sve");
	remove("seed-info.sve");
	nwc_gameinfo_t answer;
	// An answer carries the file's size behind the client id.
	std::string answer_bytes = wire_bytes(answer);
	uint32 const n = (uint32)info_file.size();
	for (int i = 0; i < 4; i++) {
		answer_bytes[answer_bytes.size() - 4 + i] = (char)(n >> (24 - 8 * i));
	}
	write_seed(folder, "gameinfo", std::string(1, 1), answer_bytes + info_file);
	network_server_port = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	umgebung_t::debug_level = 0;
	if (getenv("KOL_NETWORK_LOG")) {
		init_logging("stderr", true, false, nullptr);
		umgebung_t::debug_level = 3;
	}
	// The client writes the files it receives into the current folder.
	char folder[] = "/tmp/kol_fuzz_join_XXXXXX";
	if (mkdtemp(folder) && chdir(folder) != 0) {
		return 0;
	}
	if (char const* const seeds = getenv("KOL_NETWORK_SEEDS")) {
		tiny_world_t w(8, 8);
		w.add_players();
		write_seeds(seeds, w.get());
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	if (size < 1) {
		return 0;
	}
	bool const query = (data[0] & 1) != 0;
	tiny_world_t w(8, 8);
	int link[2];
	if (socketpair(AF_UNIX, SOCK_STREAM, 0, link) != 0) {
		return 0;
	}
	int const buffer = (int)max_sent * 2;
	setsockopt(link[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
	setsockopt(link[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
	size_t const n = size - 1 < max_sent ? size - 1 : max_sent;
	if (n > 0) {
		send(link[1], data + 1, n, MSG_DONTWAIT);
	}
	shutdown(link[1], SHUT_WR);

	if (query) {
		gameinfo_t info(w.get());
		network_query_gameinfo(link[0], &info);
	}
	else if (!network_join(link[0], w.get())) {
		char name[64];
		snprintf(name, sizeof(name), "client%u-network.sve", (unsigned)network_own_client_id());
		remove(name);
	}
	network_shutdown();
	network_set_own_client_id(0);
	close(link[1]);
	return 0;
}
