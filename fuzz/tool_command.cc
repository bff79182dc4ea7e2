// Arbitrary bytes as a peer's tool commands, carried out as every copy of a
// network game carries them out (nwc_tool_t::do_command) on a tiny world
// with the demo object data: any tool, any player, any square and any
// parameter text must never crash, hang or touch memory they do not own.
//
// Input: commands of 7 bytes and a parameter: the tool (bits 0-5 its index,
// bit 6 a simple tool instead of a general one), the player (255 none), the
// flags (bit 0: select the tool instead of working with it, bits 1-2 the
// tool's shift and control flags), x, y, z (signed), the length of the
// parameter text, then the text.
//
// KOL_FUZZ_OBJECTS=<folder>/ names the object data (default: the build's
// demo set). KOL_TOOL_SEEDS=<folder>/ writes seeds there at start-up:
// building ways, stops, depots, vehicles, bridges, tunnels, wires, signs,
// houses, factories and towns, and changing them. KOL_TOOL_LOG=1 writes
// the program's messages to standard error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/umgebung.h"
#include "fuzz_headless.h"
#include "gui/kolwin.h"
#include "kolcity.h"
#include "kolgraph16.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "tiny_world.h"
#include "utils/log.h"

namespace {

constexpr size_t header_size = 7;
constexpr int max_commands = 64;

// Tools that act on this program rather than on the world: a screenshot
// writes a file, quitting ends the run.
bool left_out(uint16 id)
{
	return id == (werkzeug_t::SIMPLE_TOOL | 2) || id == (werkzeug_t::SIMPLE_TOOL | 17);
}

uint16 tool_id(uint8 b)
{
	bool const simple = (b & 0x40) != 0;
	uint16 const index = (uint16)((b & 0x3F) % (simple ? werkzeug_t::SIMPLE_TOOL_COUNT : werkzeug_t::GENERAL_TOOL_COUNT));
	return (uint16)((simple ? werkzeug_t::SIMPLE_TOOL : werkzeug_t::GENERAL_TOOL) | index);
}

struct command_t
{
	uint8 tool, player, flags;
	sint8 x, y, z;
	std::string param;
};

std::string encode(std::vector<command_t> const& commands)
{
	std::string bytes;
	for (command_t const& c : commands) {
		bytes += (char)c.tool;
		bytes += (char)c.player;
		bytes += (char)c.flags;
		bytes += (char)c.x;
		bytes += (char)c.y;
		bytes += (char)c.z;
		bytes += (char)c.param.size();
		bytes += c.param;
	}
	return bytes;
}

// Selects a general tool with its text, then works at the squares.
std::vector<command_t> use(uint8 index, char const* param, std::vector<koord> const& squares, uint8 player = 0)
{
	std::vector<command_t> out;
	out.push_back({ index, player, 1, 0, 0, 0, param });
	for (koord const k : squares) {
		out.push_back({ index, player, 0, (sint8)k.x, (sint8)k.y, 0, param });
	}
	return out;
}

std::vector<command_t> operator+(std::vector<command_t> a, std::vector<command_t> const& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

void write_seeds(char const* folder)
{
	std::vector<command_t> const road = use(14, "Road", { koord(2, 2), koord(12, 2) });
	std::vector<command_t> const rail = use(14, "Track", { koord(2, 6), koord(12, 6) });
	struct
	{
		char const* name;
		std::vector<command_t> commands;
	} const seeds[] = {
		{ "bus_line", road + use(19, "BusStop", { koord(5, 2) }) + use(14, "Road", { koord(12, 2), koord(12, 4) })
		                  + use(21, "BusDepot", { koord(12, 4) })
		                  + std::vector<command_t>{ { 0x40 | 26, 0, 0, 12, 4, 0, "a,12,4,0,0,Bus" },
		                                            { 0x40 | 26, 0, 0, 12, 4, 0, "s,12,4,0,0" },
		                                            { 0x40 | 24, 0, 0, 0, 0, 0, "x,1" } } },
		{ "rail_station", rail + use(19, "TrainStation", { koord(6, 6) }) + use(19, "TrainStation,1", { koord(7, 6) })
		                      + use(20, "Signal", { koord(4, 6) }) + use(18, "Catenary", { koord(2, 6), koord(12, 6) })
		                      + use(33, "Catenary", { koord(2, 6), koord(5, 6) }) },
		{ "bridge_tunnel", use(4, "16", { koord(3, 9) }) + use(15, "RoadBridge", { koord(3, 9) })
		                       + use(16, "RoadTunnel", { koord(8, 9) }) + use(17, "Road", { koord(2, 2), koord(8, 2) }) },
		{ "land", use(2, "", { koord(4, 4) }) + use(3, "", { koord(5, 5) }) + use(4, "17", { koord(6, 6) })
		              + use(5, "", { koord(6, 6) }) + use(11, "00,Oak", { koord(7, 7) }) + use(30, "", { koord(1, 1), koord(9, 9) })
		              + use(6, "", { koord(3, 3) }) },
		{ "buildings", use(22, "00Cottage", { koord(4, 4) }) + use(25, "00400,Farm", { koord(2, 9) })
		                   + use(9, "", { koord(8, 8) }) + use(10, "1", { koord(8, 8) }) + use(27, "", { koord(11, 11) })
		                   + use(35, "", { koord(4, 4) }) + use(26, "", { koord(2, 9), koord(8, 8) }) + use(1, "", { koord(4, 4) }) },
		{ "company_tools", road + use(19, "BusStop", { koord(5, 2) }) + use(32, "", { koord(5, 2) })
		                       + use(31, "", { koord(5, 2), koord(6, 2) })
		                       + std::vector<command_t>{ { 0x40 | 28, 1, 0, 0, 0, 0, "c,2,1" },
		                                                 { 0x40 | 31, 0, 0, 5, 2, 0, "h1,New name" },
		                                                 { 0x40 | 30, 1, 0, 0, 0, 0, "g1,0" },
		                                                 { 0x40 | 25, 0, 0, 0, 0, 0, "c,0,1,0,0|1|" },
		                                                 { 0x40 | 32, 1, 0, 1, 1, 0, "hello" },
		                                                 { 0x40 | 6, 1, 0, 0, 0, 0, "" } } },
	};
	for (auto const& seed : seeds) {
		std::string const bytes = encode(seed.commands);
		std::string const path = std::string(folder) + seed.name;
		if (FILE* const f = fopen(path.c_str(), "wb")) {
			fwrite(bytes.data(), 1, bytes.size(), f);
			fclose(f);
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	umgebung_t::debug_level = 0;
	freopen("/dev/null", "w", stdout);
	if (getenv("KOL_TOOL_LOG")) {
		init_logging("stderr", true, false, nullptr);
		umgebung_t::debug_level = 3;
	}
	fuzz_open_headless_screen();
	char const* folder = getenv("KOL_FUZZ_OBJECTS");
	if (!folder) {
		folder = KOL_BINARY_DIR "/pak.demo/";
	}
	register_pak_readers();
	if (!obj_reader_t::load(folder, "Loading paks ...") || !obj_reader_t::laden_abschliessen()
	    || !stadt_t::cityrules_init(folder)) {
		fprintf(stderr, "cannot load the object data of %s\n", folder);
		abort();
	}
	create_tool_tables();
	if (char const* const seeds = getenv("KOL_TOOL_SEEDS")) {
		write_seeds(seeds);
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	{
		tiny_world_t world(16, 16);
		world.add_players();
		world->update_timeline_state();  // the city road, as a new game picks it
		size_t at = 0;
		for (int n = 0; n < max_commands && at + header_size <= size; n++) {
			uint8_t const* const c = data + at;
			size_t const length = c[6] < size - at - header_size ? c[6] : size - at - header_size;
			std::string const param(reinterpret_cast<char const*>(c + header_size), length);
			at += header_size + length;
			uint16 const id = tool_id(c[0]);
			if (left_out(id)) {
				continue;
			}
			werkzeug_t* const tool = create_tool(id);
			if (!tool) {
				continue;
			}
			tool->set_default_param(param.c_str());
			tool->flags = (uint8)((c[2] >> 1) & 3);
			spieler_t* const sp = c[1] == nwc_tool_t::NO_PLAYER ? nullptr : world->get_spieler(c[1] % 16);
			koord3d const pos((sint8)c[3], (sint8)c[4], (sint8)c[5]);
			nwc_tool_t cmd(world.get(), sp, tool, pos, 0, world->get_map_counter(), (c[2] & 1) != 0);
			delete tool;
			cmd.do_command(world.get());
		}
		win_close_all(true);
	}
	return 0;
}
