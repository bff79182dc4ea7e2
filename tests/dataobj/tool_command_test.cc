// Every map tool of the land, marker, removal, tree, way, sign, stop and depot kinds
// gives the same world whether a copy runs it through the network tool
// command or works it locally: the two saves are byte for byte the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../demoset/loaded_set.h"
#include "../loadsave_test_util.h"
#include "../tiny_world.h"
#include "command_link.h"
#include "dataobj/loadsave.h"
#include "dataobj/network.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/nwc_tool.h"
#include "dings/label.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";

struct tool_case_t
{
	char const* name;
	uint16 id;
	char const* param;
	std::vector<koord3d> first_clicks;  // worked locally before, as a player clicks a start
	koord3d pos;
	uint8 flags;
};

// The same small scene in both copies: a road, a label, a raised corner.
void furnish(tiny_world_t& w)
{
	w.add_players();
	w.lay_road({ koord(2, 5), koord(3, 5), koord(4, 5) });
	grund_t* const gr = w.ground(6, 6);
	gr->obj_add(new label_t(w.get(), gr->get_pos(), w->get_spieler(0), "here"));
	w->raise_grid_point(koord(8, 8));
	w.ground(12, 4)->set_grund_hang(3);  // a slope the grid does not give
}

std::string save_of(tiny_world_t& w, std::string const& name)
{
	std::string const path = loadsave_test::temp_path(name);
	EXPECT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	return loadsave_test::decompressed(path, loadsave_t::binary);
}

std::string run(tool_case_t const& c, bool through_command)
{
	halthandle_t::init(64);
	tiny_world_t w(16, 16, 0);
	furnish(w);
	spieler_t* const sp = w->get_spieler(0);
	std::unique_ptr<werkzeug_t> tool(create_tool(c.id));
	EXPECT_NE(tool, nullptr);
	tool->set_default_param(c.param);
	tool->flags = werkzeug_t::WFL_LOCAL;
	tool->init(w.get(), sp);
	for (koord3d const& click : c.first_clicks) {
		tool->flags = werkzeug_t::WFL_LOCAL;
		tool->work(w.get(), sp, click);
	}
	tool->flags = c.flags;
	{
		// Both copies of a network game, at the step the server stamps.
		network_mode_t server(1);
		uint32 const step = w->get_sync_steps() + 1;
		if (through_command) {
			socket_list_t::get_client(0).unlock_player(0);
			network_send_to_server(
				new nwc_tool_t(w.get(), sp, tool.get(), c.pos, w->get_sync_steps(), w->get_map_counter(), false));
			// The clicking copy starts its own instance afresh at once.
			tool->flags = werkzeug_t::WFL_LOCAL;
			tool->init(w.get(), sp);
			// The server stamps the command and hands it to every copy, itself too.
			while (network_command_t* const got = network_take_received_command()) {
				if (got->execute(w.get())) {
					delete got;
				}
			}
			EXPECT_EQ(karte_t::get_queued_command_count(), 1u);
			w->network_game_set_pause(true, step);
			w->do_queued_commands();
			karte_t::drop_queued_commands();
		}
		else {
			w->network_game_set_pause(true, step);
		}
	}
	if (!through_command) {
		tool->flags = (uint8)(c.flags | werkzeug_t::WFL_LOCAL);
		tool->work(w.get(), sp, c.pos);
		tool->flags = werkzeug_t::WFL_LOCAL;
		tool->init(w.get(), sp);
	}
	tool->flags = 0;
	std::string const bytes = save_of(w, std::string(c.name) + (through_command ? "_command.sve" : "_local.sve"));
	// The stops go while their handles still lead to them.
	haltestelle_t::destroy_all(w.get());
	return bytes;
}

} // namespace


TEST(tool_command, each_tool_gives_the_same_world_by_command_and_locally)
{
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
	ASSERT_TRUE(obj_reader_t::laden_abschliessen());
	tool_case_t const cases[] = {
		{ "query", wkz_abfrage_t::tool_id, nullptr, {}, koord3d(3, 5, 0), 0 },
		{ "remove_label", wkz_remover_t::tool_id, nullptr, {}, koord3d(6, 6, 0), 0 },
		{ "remove_road", wkz_remover_t::tool_id, nullptr, {}, koord3d(3, 5, 0), 0 },
		{ "raise", wkz_raise_t::tool_id, nullptr, {}, koord3d(4, 4, 0), 0 },
		{ "lower", wkz_lower_t::tool_id, nullptr, {}, koord3d(8, 8, 1), 0 },
		{ "drag_step", wkz_lower_t::tool_id, "1", {}, koord3d(10, 10, 0), 0 },
		{ "set_slope", wkz_setslope_t::tool_id, "16", {}, koord3d(11, 3, 0), 0 },
		{ "restore_slope", wkz_restoreslope_t::tool_id, nullptr, {}, koord3d(12, 4, 0), 0 },
		{ "marker", wkz_marker_t::tool_id, nullptr, {}, koord3d(12, 12, 0), 0 },
		{ "clear_reservation", wkz_clear_reservation_t::tool_id, nullptr, {}, koord3d(3, 5, 0), 0 },
		{ "transformer", wkz_transformer_t::tool_id, nullptr, {}, koord3d(12, 2, 0), 0 },
		{ "plant_tree", wkz_plant_tree_t::tool_id, nullptr, {}, koord3d(13, 9, 0), 0 },
		{ "forest", wkz_forest_t::tool_id, nullptr, { koord3d(9, 11, 0) }, koord3d(13, 14, 0), 0 },
		{ "way", wkz_wegebau_t::tool_id, "Road", { koord3d(2, 10, 0) }, koord3d(8, 10, 0), 0 },
		{ "way_remover", wkz_wayremover_t::tool_id, "1", { koord3d(2, 5, 0) }, koord3d(4, 5, 0), 0 },
		{ "sign", wkz_roadsign_t::tool_id, "OneWay", {}, koord3d(3, 5, 0), 0 },
		{ "stop", wkz_station_t::tool_id, "BusStop", {}, koord3d(3, 5, 0), 0 },
		{ "depot", wkz_depot_t::tool_id, "BusDepot", {}, koord3d(2, 5, 0), 0 },
	};
	for (tool_case_t const& c : cases) {
		SCOPED_TRACE(c.name);
		std::string const by_command = run(c, true);
		std::string const locally = run(c, false);
		ASSERT_FALSE(by_command.empty());
		EXPECT_TRUE(by_command == locally) << "the saves differ";
	}
	// The cases change the world: each differs from the scene untouched.
	tool_case_t const nothing = { "nothing", wkz_abfrage_t::tool_id, nullptr, {}, koord3d(0, 0, 0), 0 };
	std::string const untouched = run(nothing, false);
	for (tool_case_t const& c : cases) {
		if (c.id != wkz_abfrage_t::tool_id && c.id != wkz_clear_reservation_t::tool_id && c.id != wkz_transformer_t::tool_id) {
			EXPECT_TRUE(run(c, false) != untouched) << c.name << " changes nothing";
		}
	}
}
