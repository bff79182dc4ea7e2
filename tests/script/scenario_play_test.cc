// The shipped scenario played as a new player plays it: started by its
// folder name, its rules keeping other ways out, and a bus line between the
// two towns built by tool commands, until the company has won.
#include "script_fixture.h"

#include <string>

#include "bauer/vehikelbauer.h"
#include "besch/reader/obj_reader.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/scenario.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "koldepot.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "../demoset/loaded_set.h"
#include "../tiny_world.h"

namespace {

// Runs a tool as the world runs a click of the player: selected through the
// world (which asks the scenario), each click asked of the scenario first.
struct player_hand_t
{
	karte_t* welt;
	spieler_t* sp;

	// Returns null when every click went through, "not selected" when the world did not take the
	// tool, or else the text that stopped the clicks. With no clicks it only tests the selection.
	char const* use(werkzeug_t& tool, char const* param, std::initializer_list<koord3d> clicks) const
	{
		tool.set_default_param(param);
		welt->set_werkzeug(&tool, sp);
		// Only the player's current tool tells whether the selection was accepted, so it is
		// compared with the one just offered.
		if (welt->get_werkzeug(sp->get_player_nr()) != &tool) {
			return "not selected";
		}
		char const* result = nullptr;
		scenario_t* const sc = welt->get_scenario();
		for (koord3d const pos : clicks) {
			tool.flags = werkzeug_t::WFL_LOCAL;
			// Any answer but null keeps the tool from working on this square, even an empty text.
			result = sc->is_work_allowed_here(sp, tool.get_id(), sint16(tool.get_waytype()), pos);
			if (!result) {
				result = tool.work(welt, sp, pos);
			}
			tool.flags = 0;
			// Null and the empty text both go on to the next click; only a text with words ends
			// the sequence and is handed back.
			if (result && *result) {
				break;
			}
		}
		return result;
	}

	// A command tool (depot, convoy) run once for the player.
	template<class T> void command(std::string const& text) const
	{
		// No click follows and no result is returned: the command has to take effect while it is
		// being selected, since the tool dies with this call. Callers check the depot or the
		// convoy afterwards.
		T tool;
		tool.set_default_param(text.c_str());
		welt->set_werkzeug(&tool, sp);
	}
};

// A straight road square near the centre that a stop may take.
grund_t* stop_square_near(karte_t* welt, koord centre)
{
	// Widening squares find a near place first: r = 0 tests the centre alone, r = 1 the 9 squares
	// around it, up to 11 squares away. Squares already turned down are tested again, which costs
	// time but changes nothing.
	for (sint16 r = 0; r < 12; r++) {
		for (sint16 dy = -r; dy <= r; dy++) {
			for (sint16 dx = -r; dx <= r; dx++) {
				grund_t* const gr = welt->lookup_kartenboden(centre + koord(dx, dy));
				weg_t const* const road = gr ? gr->get_weg(road_wt) : nullptr;
				if (road && gr->get_grund_hang() == 0 && ribi_t::ist_gerade(road->get_ribi_unmasked())
				    && !gr->get_halt().is_bound() && !gr->get_depot() && !gr->ist_bruecke()) {
					return gr;
				}
			}
		}
	}
	return nullptr;
}

// A flat empty square beside a road square near the stop: a depot's place.
grund_t* depot_square_near(karte_t* welt, grund_t* stop, grund_t** road_end)
{
	koord const c = stop->get_pos().get_2d();
	// Starts at 1 because the centre is the stop itself. *road_end is written only when a place is
	// found, and is then the road square from which a spur can reach it.
	for (sint16 r = 1; r < 8; r++) {
		for (sint16 dy = -r; dy <= r; dy++) {
			for (sint16 dx = -r; dx <= r; dx++) {
				grund_t* const gr = welt->lookup_kartenboden(c + koord(dx, dy));
				if (!gr || !gr->ist_natur() || gr->get_grund_hang() != 0 || gr->hat_wege()) {
					continue;
				}
				for (koord const d : { koord(1, 0), koord(-1, 0), koord(0, 1), koord(0, -1) }) {
					grund_t* const next = welt->lookup_kartenboden(gr->get_pos().get_2d() + d);
					// The road square must be free of any stop, so that the spur does not begin on
					// one.
					if (next && next != stop && next->get_weg(road_wt) && next->get_grund_hang() == 0 && !next->get_halt().is_bound()
					    && !next->ist_bruecke()) {
						*road_end = next;
						return gr;
					}
				}
			}
		}
	}
	return nullptr;
}

} // namespace


// Plays with the shipped object data instead of a test folder, so the global paths are redirected
// for each test and put back afterwards.
class scenario_play_test : public script_test
{
protected:
	void SetUp() override
	{
		script_test::SetUp();
		// Kept before the first assertion: when one fails in SetUp the test body is skipped, but
		// TearDown still runs and needs the old paths.
		old_program_dir = umgebung_t::program_dir.get_str();
		// An unset path gives null, from which no std::string may be made.
		old_pak = umgebung_t::pak_file_path.c_str() ? umgebung_t::pak_file_path.c_str() : "";
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(KOL_TEST_DATA_DIR "/");
		umgebung_t::pak_file_path = "pak.demo/";
		ASSERT_TRUE(obj_reader_t::load(KOL_TEST_DATA_DIR "/pak.demo/", "Loading paks ..."));
		ASSERT_TRUE(obj_reader_t::laden_abschliessen());
		ASSERT_TRUE(stadt_t::cityrules_init(KOL_TEST_DATA_DIR "/pak.demo/"));
		halthandle_t::init(1024);
		convoihandle_t::init(256);
		linehandle_t::init(256);
	}

	void TearDown() override
	{
		stadt_t::rules().clear();
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(old_program_dir.c_str());
		umgebung_t::pak_file_path = old_pak.c_str();
		script_test::TearDown();
	}

	// The tools go after the object data, whose builders they are.
	struct tools_t {
		tools_t() { create_tool_tables(); }
		~tools_t() { free_tool_tables(); }
	} tools;
	// Must stay declared after tools: members are destroyed in reverse order, so the object data
	// goes first.
	loaded_set_t set;
	std::string old_program_dir;
	std::string old_pak;
};


TEST_F(scenario_play_test, bus_link_is_won_by_a_bus_line_between_the_towns)
{
	tiny_world_t world(8, 8);
	ASSERT_EQ(scenario_t::start(world.get(), "bus_link"), nullptr);
	// Towns, player and scenario are looked up only after the start, which loads the scenario's
	// map over the 8 by 8 world.
	karte_t* const welt = world.get();
	scenario_t* const sc = welt->get_scenario();
	ASSERT_EQ(sc->get_kind(), scenario_t::SCENARIO_SCRIPTED);
	ASSERT_EQ(welt->get_staedte().get_count(), 2u);
	spieler_t* const sp = welt->get_spieler(0);
	ASSERT_NE(sp, nullptr);
	player_hand_t const hand{ welt, sp };

	// Rails and the land stay as they are.
	wkz_wegebau_t rails;
	// Without clicks the refusal can only come from the selection. The next two checks use one
	// tool id, so the way type alone decides.
	EXPECT_STREQ(hand.use(rails, "Rail", {}), "not selected");
	EXPECT_FALSE(sc->is_tool_allowed(sp, wkz_wegebau_t::tool_id, track_wt));
	EXPECT_TRUE(sc->is_tool_allowed(sp, wkz_wegebau_t::tool_id, road_wt));
	EXPECT_FALSE(sc->is_tool_allowed(sp, 0x1002, -1));

	grund_t* const stop_a = stop_square_near(welt, welt->get_staedte()[0]->get_pos());
	grund_t* const stop_b = stop_square_near(welt, welt->get_staedte()[1]->get_pos());
	ASSERT_NE(stop_a, nullptr);
	ASSERT_NE(stop_b, nullptr);
	koord3d const a = stop_a->get_pos(), b = stop_b->get_pos();

	wkz_wegebau_t road;
	EXPECT_EQ(hand.use(road, "Road", { a, b }), nullptr) << "a road between the towns";
	wkz_station_t stops;
	EXPECT_EQ(hand.use(stops, "BusStop", { a }), nullptr);
	wkz_station_t stops_b;
	EXPECT_EQ(hand.use(stops_b, "BusStop", { b }), nullptr);
	ASSERT_TRUE(welt->lookup(a)->get_halt().is_bound());
	ASSERT_TRUE(welt->lookup(b)->get_halt().is_bound());

	grund_t* road_end = nullptr;
	// Searched once both stops stand, so that squares with a stop are passed over as the spur's
	// beginning.
	grund_t* const depot_place = depot_square_near(welt, stop_a, &road_end);
	ASSERT_NE(depot_place, nullptr);
	koord3d const d = depot_place->get_pos();
	wkz_wegebau_t spur;
	// The chosen square has no way yet; the spur brings the road to it before the depot is placed
	// there.
	EXPECT_EQ(hand.use(spur, "Road", { road_end->get_pos(), d }), nullptr);
	wkz_depot_t depots;
	EXPECT_EQ(hand.use(depots, "BusDepot", { d }), nullptr);
	depot_t* const dep = dynamic_cast<depot_t*>(welt->lookup(d)->get_depot());
	ASSERT_NE(dep, nullptr);

	cbuffer_t cmd;
	dep->format_command(cmd, 'a', convoihandle_t(), "Bus");
	hand.command<wkz_change_depot_t>(cmd.get_str());
	ASSERT_EQ(dep->convoi_count(), 1u);
	convoihandle_t const bus = dep->get_convoi(0);

	autofahrplan_t schedule;
	ASSERT_TRUE(schedule.append(welt->lookup(a)));
	ASSERT_TRUE(schedule.append(welt->lookup(b)));
	cbuffer_t text;
	schedule.sprintf_schedule(text);
	// The command reads "g", the convoy's id, then the schedule as text. The bus gets it before
	// the depot's 'b' command is given.
	hand.command<wkz_change_convoi_t>(std::string("g,") + std::to_string(bus.get_id()) + "," + text.get_str());
	ASSERT_NE(bus->get_schedule(), nullptr);
	ASSERT_EQ(bus->get_schedule()->get_count(), 2u);
	cmd.clear();
	dep->format_command(cmd, 'b', bus, nullptr);
	hand.command<wkz_change_depot_t>(cmd.get_str());

	// The months go by until the company has carried its passengers.
	welt->set_paused(false);
	welt->switch_fast_forward(true);
	sint32 const start_month = welt->get_current_month();
	// Bit 0 stands for player 0. The month limit makes a game that is never won fail below: begun
	// in month 24, it stops at 36.
	while (!(sc->get_won_players() & 1) && welt->get_current_month() < start_month + 12) {
		welt->sync_step(100, true, false);
		welt->step();
	}
	// Compares the whole mask, so a win of any other player would fail too.
	EXPECT_EQ(sc->get_won_players(), 1u) << "months: " << welt->get_current_month() - start_month
	                                     << ", completion " << sc->player_completion(0);
	EXPECT_EQ(sc->player_completion(0), 100);
	// The win of player 0 makes the others lose, which shows as -1.
	EXPECT_EQ(sc->player_completion(1), -1);
	// Refreshes the texts, so that the result read next is the one after the win.
	sc->update_texts();
	EXPECT_NE(std::string(sc->get_result_text()).find("Well done!"), std::string::npos) << sc->get_result_text();
	EXPECT_NE(std::string(sc->get_goal_text()).find("Carry 100 passengers"), std::string::npos);
	// Done while the world still exists, as it ends with this body; the bus goes before the stops
	// its schedule names.
	dep->break_up_convoi(bus, true);
	haltestelle_t::destroy_all(welt);
}
