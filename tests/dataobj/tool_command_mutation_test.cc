// Seeded damage to runs of tool commands on a world with the demo object
// data: any tool, company, square, flag and parameter text, carried out as
// every copy of a network game carries a command out (nwc_tool_t::do_command),
// never crashes, touches memory it does not own, hangs or asks for a huge
// block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../byte_mutator.h"
#include "../demoset/loaded_set.h"
#include "../tiny_world.h"
#include "besch/reader/obj_reader.h"
#include "dataobj/nwc_tool.h"
#include "gui/kolwin.h"
#include "kolcity.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";

// A command on the wire of this test: the tool (bits 0-5 its index, bit 6 a
// simple tool instead of a general one), the company (255 none), the flags
// (bit 0: select the tool instead of working with it, bits 1-2 its shift and
// control flags), x, y, z, the length of the parameter, then the parameter.
struct command_t
{
	uint8 tool, player, flags;
	sint8 x, y, z;
	std::string param;
};
constexpr size_t command_header = 7;

std::string encode(std::vector<command_t> const& commands)
{
	std::string bytes;
	for (command_t const& c : commands) {
		bytes += { (char)c.tool, (char)c.player, (char)c.flags, (char)c.x, (char)c.y, (char)c.z, (char)c.param.size() };
		bytes += c.param;
	}
	return bytes;
}

// A general tool selected with its parameter, then worked at the squares.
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

// Runs that build ways, stops, depots, vehicles, bridges, tunnels, wires,
// signs, houses, factories and towns, and change them.
std::vector<std::string> tool_runs()
{
	std::vector<command_t> const road = use(14, "Road", { koord(2, 2), koord(12, 2) });
	std::vector<command_t> const rail = use(14, "Track", { koord(2, 6), koord(12, 6) });
	std::vector<command_t> const runs[] = {
		road + use(19, "BusStop", { koord(5, 2) }) + use(14, "Road", { koord(12, 2), koord(12, 4) })
			+ use(21, "BusDepot", { koord(12, 4) })
			+ std::vector<command_t>{ { 0x40 | 26, 0, 0, 12, 4, 0, "a,12,4,0,0,Bus" },
			                          { 0x40 | 26, 0, 0, 12, 4, 0, "s,12,4,0,0" },
			                          { 0x40 | 24, 0, 0, 0, 0, 0, "x,1" },
			                          { 0x40 | 24, 0, 0, 0, 0, 0, "g,1,0,1,5,2,0,0,50,0" },
			                          { 0x40 | 25, 0, 0, 0, 0, 0, "c,0,1,0,0|1|" } },
		rail + use(19, "TrainStation", { koord(6, 6) }) + use(19, "TrainStation,1", { koord(7, 6) })
			+ use(20, "Signal", { koord(4, 6) }) + use(18, "Catenary", { koord(2, 6), koord(12, 6) })
			+ use(33, "Catenary", { koord(2, 6), koord(5, 6) }),
		use(4, "16", { koord(3, 9) }) + use(15, "RoadBridge", { koord(3, 9) }) + use(16, "RoadTunnel", { koord(8, 9) })
			+ use(17, "Road", { koord(2, 2), koord(8, 2) }),
		use(2, "", { koord(4, 4) }) + use(3, "", { koord(5, 5) }) + use(4, "17", { koord(6, 6) })
			+ use(5, "", { koord(6, 6) }) + use(11, "00,Oak", { koord(7, 7) }) + use(30, "", { koord(1, 1), koord(9, 9) })
			+ use(6, "", { koord(3, 3) }),
		use(22, "00Cottage", { koord(4, 4) }) + use(25, "00400,Farm", { koord(2, 9) }) + use(9, "", { koord(8, 8) })
			+ use(10, "1", { koord(8, 8) }) + use(27, "", { koord(11, 11) }) + use(35, "", { koord(4, 4) })
			+ use(26, "", { koord(2, 9), koord(8, 8) }) + use(1, "", { koord(4, 4) }),
		road + use(19, "BusStop", { koord(5, 2) }) + use(32, "", { koord(5, 2) }) + use(31, "", { koord(5, 2), koord(6, 2) })
			+ std::vector<command_t>{ { 0x40 | 28, 1, 0, 0, 0, 0, "c,2,1" },
			                          { 0x40 | 31, 0, 0, 5, 2, 0, "h1,New name" },
			                          { 0x40 | 30, 1, 0, 0, 0, 0, "g1,0" },
			                          { 0x40 | 32, 1, 0, 1, 1, 0, "hello" },
			                          { 0x40 | 6, 1, 0, 0, 0, 0, "" } },
	};
	std::vector<std::string> out;
	for (auto const& run : runs) {
		out.push_back(encode(run));
	}
	return out;
}

uint16 tool_id(uint8 b)
{
	bool const simple = (b & 0x40) != 0;
	uint16 const index = (uint16)((b & 0x3F) % (simple ? werkzeug_t::SIMPLE_TOOL_COUNT : werkzeug_t::GENERAL_TOOL_COUNT));
	return (uint16)((simple ? werkzeug_t::SIMPLE_TOOL : werkzeug_t::GENERAL_TOOL) | index);
}

// Tools that act on this program rather than on its world: a screenshot
// writes a file, quitting ends the run.
bool left_out(uint16 id)
{
	return id == wkz_screenshot_t::tool_id || id == wkz_quit_t::tool_id;
}

void carry_out(karte_t* welt, std::string const& bytes)
{
	size_t at = 0;
	while (at + command_header <= bytes.size()) {
		uint8 const* const c = reinterpret_cast<uint8 const*>(bytes.data() + at);
		size_t const left = bytes.size() - at - command_header;
		size_t const length = c[6] < left ? c[6] : left;
		std::string const param(bytes, at + command_header, length);
		at += command_header + length;
		uint16 const id = tool_id(c[0]);
		werkzeug_t* const tool = left_out(id) ? nullptr : create_tool(id);
		if (!tool) {
			continue;
		}
		tool->set_default_param(param.c_str());
		tool->flags = (uint8)((c[2] >> 1) & 3);
		spieler_t* const sp = c[1] == nwc_tool_t::NO_PLAYER ? nullptr : welt->get_spieler(c[1] % 16);
		nwc_tool_t cmd(welt, sp, tool, koord3d((sint8)c[3], (sint8)c[4], (sint8)c[5]), 0, welt->get_map_counter(),
		               (c[2] & 1) != 0);
		delete tool;
		cmd.do_command(welt);
	}
}

// The tool tables as the program makes them, before the object data adds
// its builders to them, and gone after it.
struct tool_tables_t
{
	tool_tables_t() { create_tool_tables(); }
	~tool_tables_t() { free_tool_tables(); }
};

} // namespace


// A seed that found a fault goes at the front of the list;
// KOL_MUTATION_SEED / KOL_MUTATION_COUNT search on.
TEST(tool_command_mutation, damaged_runs_of_tool_commands_do_no_harm)
{
	tool_tables_t const tables;
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	ASSERT_TRUE(stadt_t::cityrules_init(demo_folder.c_str()));
	std::vector<std::string> const runs = tool_runs();
	std::vector<uint32_t> const seeds = byte_mutator_t::seeds({}, 60);
	mutation_watch_t watch;
	for (uint32_t const seed : seeds) {
		std::string const what = "tool seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		std::string const bytes = byte_mutator_t(seed).mutate(runs[seed % runs.size()], 0);
		mutation_watch_t::take_largest();
		{
			halthandle_t::init(64);
			tiny_world_t world(16, 16);
			world.add_players();
			world->update_timeline_state();  // the city road, as a new game picks it
			carry_out(world.get(), bytes);
			win_close_all(true);
			haltestelle_t::destroy_all(world.get());
		}
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
	}
	stadt_t::rules().clear();
}
