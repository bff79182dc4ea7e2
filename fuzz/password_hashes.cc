// Arbitrary bytes as the server's file of the players' password hashes
// (server<port>-pwdhash.sve): reading it into a world's players and
// unlocking the players by it must never crash, hang or touch memory they do
// not own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dataobj/loadsave.h"
#include "dataobj/nwc_auth_player.h"
#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "tiny_world.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (umgebung_t::debug_level = 0, true);
	(void)ready;
	static tiny_world_t* const world = [] {
		tiny_world_t* const w = new tiny_world_t(2, 2);
		w->add_players();
		return w;
	}();
	fuzz_scratch_t scratch;
	std::string const path = scratch.write("server13353-pwdhash.sve", data, size);
	loadsave_t file;
	if (!path.empty() && file.rd_open(path.c_str())) {
		world->get()->rdwr_password_hashes(&file);
		nwc_auth_player_t::init_player_lock_server(world->get());
		file.close();
	}
	world->get()->clear_password_hashes();
	return 0;
}
