// The way, bridge and tunnel tools as a player uses them: two clicks with a
// preview in between, what they build and book, and what they refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "dings/bruecke.h"
#include "dings/signal.h"
#include "dings/tunnel.h"
#include "utils/memory_rw.h"
#include "dings/zeiger.h"
#include "dataobj/nwc_tool.h"
#include "tool_world_fixture.h"

namespace {

int road_squares(tool_world_t const& w, sint16 y, sint16 x0, sint16 x1)
{
	int n = 0;
	for (sint16 x = x0; x <= x1; x++) {
		n += w.ground(x, y)->hat_weg(road_wt) ? 1 : 0;
	}
	return n;
}

} // namespace


// A road dragged from (5,5) to (25,5) takes the 21 squares of the row at the
// road's price each, shown before as the estimate; a drag that must turn a
// corner costs the squares of both legs; a second click on the start
// square builds nothing.
TEST(way_tool, a_road_costs_its_squares_as_estimated)
{
	tool_world_t w(32);
	spieler_t* const sp = w.player();
	wkz_wegebau_t tool;
	tool.set_default_param("Asphalt");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	sint64 const price = w.road->get_preis();

	struct case_t { koord from, to; int squares; };
	case_t const cases[] = { { koord(5, 5), koord(25, 5), 21 }, { koord(5, 10), koord(10, 15), 11 } };
	for (case_t const& c : cases) {
		EXPECT_STREQ(run.click(w.at(c.from.x, c.from.y)), "");
		EXPECT_FALSE(tool.is_awaiting_start());
		run.drag_to(w.at(c.to.x, c.to.y));
		EXPECT_EQ(tool.get_preview_markers().get_count(), (uint32)c.squares);
		std::string const shown = tool_text_buffer;
		EXPECT_EQ(shown, estimate_text(-c.squares * price));
		sint64 const before = sp->get_construction_total();
		EXPECT_EQ(run.click(w.at(c.to.x, c.to.y)), nullptr);
		EXPECT_EQ(sp->get_construction_total() - before, -c.squares * price);
		EXPECT_TRUE(tool.get_preview_markers().empty());
		EXPECT_TRUE(tool.is_awaiting_start());
	}
	EXPECT_EQ(road_squares(w, 5, 0, 31), 21);
	int corner_leg = 0;
	for (sint16 y = 10; y <= 15; y++) {
		corner_leg += road_squares(w, y, 5, 10);
	}
	EXPECT_EQ(corner_leg, 11) << "both legs and the corner between them";

	sint64 const before = sp->get_construction_total();
	EXPECT_STREQ(run.click(w.at(20, 20)), "");
	EXPECT_STREQ(run.click(w.at(20, 20)), "") << "one square is no route";
	EXPECT_FALSE(w.ground(20, 20)->hat_weg(road_wt));
	EXPECT_EQ(sp->get_construction_total(), before);

	// The builder logs a route of one square and builds nothing either.
	log_capture_t log;
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::road, w.road);
	bauer.calc_route(w.at(20, 20), w.at(20, 20));
	bauer.baue();
	EXPECT_TRUE(log.contains("called, but no valid route."));
	EXPECT_FALSE(w.ground(20, 20)->hat_weg(road_wt));
}


// A numbered way tool takes the slowest way of its type until a way of that
// type is chosen locally; tram ways keep their own memory.
TEST(way_tool, numbered_tools_remember_the_way_chosen_last)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	wkz_wegebau_t roads;
	roads.set_default_param("1");
	EXPECT_EQ(roads.get_besch(0, false), w.gravel);

	wkz_wegebau_t asphalt;
	asphalt.set_default_param("Asphalt");
	asphalt.flags = 0;  // another player's command: nothing remembered
	ASSERT_TRUE(asphalt.init(w.world.get(), sp));
	EXPECT_EQ(roads.get_besch(0, false), w.gravel);
	tool_runner_t(asphalt, w.world.get(), sp).select();
	EXPECT_EQ(roads.get_besch(0, false), w.road);
	EXPECT_STREQ(roads.get_default_param(sp), "Asphalt");
	EXPECT_EQ(roads.get_waytype(), road_wt);

	wkz_wegebau_t rails;
	rails.set_default_param("Rail");
	tool_runner_t(rails, w.world.get(), sp).select();
	wkz_wegebau_t trams;
	trams.set_default_param("7");
	EXPECT_EQ(trams.get_besch(0, false), w.tram);
	tool_runner_t(trams, w.world.get(), sp).select();
	EXPECT_EQ(trams.get_waytype(), tram_wt);
	EXPECT_EQ(wkz_wegebau_t::remembered_ways[7], w.tram);
	EXPECT_EQ(wkz_wegebau_t::remembered_ways[track_wt], w.rail) << "trams do not replace the railway";

	wkz_wegebau_t nothing;
	nothing.set_default_param("Nowhere");
	EXPECT_FALSE(nothing.init(w.world.get(), sp));
}


// A command's parameter that names no descriptor (a way type, a wire of
// no name) is resolved alike in every copy: not by what this copy's player
// chose last, which the other copies do not know, so that a peer sending
// such a command cannot make the copies build different ways.
TEST(way_tool, a_command_resolves_its_parameter_alike_in_every_copy)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	struct case_t
	{
		char const* name;
		uint16 id;
		char const* param;
		std::function<void(bool)> remember;  // as this copy's player chose last, or nothing
	};
	case_t const cases[] = {
		{ "way type", wkz_wegebau_t::tool_id, "1",
		  [&w](bool chosen) { wkz_wegebau_t::remembered_ways[road_wt] = chosen ? w.road : nullptr; } },
		{ "wire", wkz_wayobj_t::tool_id, nullptr,
		  [](bool chosen) { wkz_wayobj_t::remembered_wayobj = chosen ? wayobj_t::find_besch("FastWire") : nullptr; } },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.name);
		std::string chosen[2];
		for (int copy = 0; copy < 2; copy++) {
			c.remember(copy == 1);
			// The tool as another peer sent it: its parameter as it came.
			werkzeug_t sent(c.id);
			sent.set_default_param(c.param);
			nwc_tool_t cmd(w.world.get(), sp, &sent, koord3d::invalid, 0, w->get_map_counter(), true);
			cmd.do_command(w.world.get());
			nwc_tool_t::tool_node_t const* const node = nwc_tool_t::find_tool_node(sp->get_player_nr(), 0);
			ASSERT_NE(node, nullptr);
			ASSERT_NE(node->get_tool(), nullptr);
			ASSERT_NE(node->get_tool()->get_default_param(sp), nullptr);
			chosen[copy] = node->get_tool()->get_default_param(sp);
		}
		EXPECT_EQ(chosen[0], chosen[1]);
	}
}


// A retired way cannot be chosen while the timeline runs, except by the
// public player; without the timeline every way can.
TEST(way_tool, retired_ways_only_outside_the_timeline)
{
	tool_world_t w;
	wkz_wegebau_t tool;
	tool.set_default_param("Retired");
	w->get_settings().set_use_timeline(0);
	EXPECT_TRUE(tool.init(w.world.get(), w.player()));
	w->get_settings().set_use_timeline(1);
	ASSERT_GE(w->get_timeline_year_month(), 1901 * 12);
	EXPECT_FALSE(tool.init(w.world.get(), w.player()));
	EXPECT_TRUE(tool.init(w.world.get(), w.publik()));
	EXPECT_TRUE(tool.init(w.world.get(), nullptr));

	// A tool chosen while the way was offered builds it no more once its
	// time is over.
	w->get_settings().set_use_timeline(0);
	tool_runner_t const run(tool, w.world.get(), w.player());
	ASSERT_TRUE(run.select());
	w->get_settings().set_use_timeline(1);
	sint64 const before = w.player()->get_construction_total();
	run.click(w.at(3, 5));
	EXPECT_STREQ(run.click(w.at(8, 5)), "");
	EXPECT_FALSE(w.ground(5, 5)->hat_weg(road_wt));
	EXPECT_EQ(w.player()->get_construction_total(), before);
}


// The elevated preview stands on grounds of its own one level up; they go
// again when the pointer moves on and when the tool is put away, and the
// tool asks a network command to clear them first.
TEST(way_tool, the_elevated_preview_leaves_no_grounds)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	wkz_wegebau_t tool;
	tool.set_default_param("Flyover");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	EXPECT_FALSE(tool.remove_preview_necessary());
	EXPECT_STREQ(run.click(w.at(3, 5)), "");
	EXPECT_TRUE(tool.remove_preview_necessary());
	auto const raised = [&](sint16 x0, sint16 x1) {
		int n = 0;
		for (sint16 x = x0; x <= x1; x++) {
			n += w->lookup(koord3d(x, 5, 1)) ? 1 : 0;
		}
		return n;
	};
	run.drag_to(w.at(8, 5));
	EXPECT_EQ(raised(3, 8), 6);
	run.drag_to(w.at(5, 5));
	EXPECT_EQ(raised(3, 5), 3);
	EXPECT_EQ(raised(6, 8), 0);
	tool.exit(w.world.get(), sp);
	EXPECT_EQ(raised(0, 15), 0);

	// Built, the way keeps its grounds.
	run.select();
	run.click(w.at(3, 5));
	run.drag_to(w.at(6, 5));
	EXPECT_EQ(run.click(w.at(6, 5)), nullptr);
	EXPECT_EQ(raised(3, 6), 4);
	EXPECT_EQ(w->lookup(koord3d(4, 5, 1))->get_typ(), grund_t::monorailboden);
	EXPECT_TRUE(w->lookup(koord3d(4, 5, 1))->hat_weg(road_wt));
}


// Where a click may start or end a way: not on water (unless elevated over
// it), not over another player's track (with that track's message), but
// over another player's road.
TEST(way_tool, rating_of_squares)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.make_water(8, 8);
	w.build(3, 3, w.rail, ribi_t::east, w.other());
	w.build(4, 4, w.road, ribi_t::east, w.other());
	struct case_t { char const* way; koord3d pos; bool accepted; };
	case_t const cases[] = {
		{ "Asphalt", w.at(8, 8), false },  { "Canal", w.at(8, 8), true },   { "Rail", w.at(3, 3), false },
		{ "Asphalt", w.at(4, 4), true },   { "Asphalt", w.at(2, 2), true }, { "Flyover", w.at(8, 8), true },
	};
	for (case_t const& c : cases) {
		wkz_wegebau_t tool;
		tool.set_default_param(c.way);
		tool_runner_t const run(tool, w.world.get(), sp);
		ASSERT_TRUE(run.select()) << c.way;
		char const* const result = run.click(c.pos);
		EXPECT_EQ(!tool.is_awaiting_start(), c.accepted) << c.way << " " << c.pos.x;
		if (!c.accepted && c.pos == w.at(3, 3)) {
			EXPECT_NE(result, nullptr);
			EXPECT_STRNE(result, "");
		}
	}
}


// ---- bridges ----



// A click on the dead end of a road builds the bridge across at once; with
// ctrl it only sets the start, and the second click builds it when the
// bridge would end exactly there. Wrong second clicks are refused.
TEST(bridge_tool, one_click_or_two)
{
	valley_t w;
	spieler_t* const sp = w.player();
	wkz_brueckenbau_t tool;
	tool.set_default_param("Bridge");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	EXPECT_EQ(run.click(w.at(4, 5)), nullptr);
	EXPECT_TRUE(w.ground(4, 5)->ist_bruecke() && w.ground(9, 5)->ist_bruecke());
	EXPECT_TRUE(tool.is_awaiting_start());

	run.set_ctrl(true);
	EXPECT_STREQ(run.click(w.at(4, 9)), "");
	ASSERT_FALSE(tool.is_awaiting_start());
	EXPECT_EQ(tool.get_allowed_dirs(), ribi_t::east);
	run.drag_to(w.at(9, 9));
	EXPECT_EQ(tool.get_preview_markers().get_count(), 6u) << "two heads and four span squares";
	std::string const shown = tool_text_buffer;
	EXPECT_EQ(shown, estimate_text(6 * (sint64)w.bridge->get_preis())) << "reads as a cost";
	EXPECT_NE(w->lookup(koord3d(6, 9, 0)), nullptr) << "the span's preview grounds, level with the sloped heads";
	sint64 const before = sp->get_construction_total();
	EXPECT_EQ(run.click(w.at(9, 9)), nullptr);
	EXPECT_EQ(sp->get_construction_total() - before, -6 * (sint64)w.bridge->get_preis());
	EXPECT_TRUE(w.ground(9, 9)->ist_bruecke());

	// From an empty flat square any direction; a second click diagonal to the
	// start, two levels up, or against the allowed directions is refused.
	for (koord3d const& end : { w.at(10, 13), koord3d(10, 12, 2) }) {
		EXPECT_STREQ(run.click(w.at(3, 12)), "");
		EXPECT_EQ(tool.get_allowed_dirs(), ribi_t::all);
		EXPECT_EQ(run.click(end), nullptr) << end.x << "," << end.y << "," << end.z;
		EXPECT_FALSE(w.ground(3, 12)->ist_bruecke());
	}
	run.set_ctrl(true);
	w.build(4, 13, w.road, ribi_t::west, sp);
	run.click(w.at(4, 13));
	ASSERT_EQ(tool.get_allowed_dirs(), ribi_t::east);
	EXPECT_EQ(run.click(w.at(1, 13)), nullptr);
	EXPECT_FALSE(w.ground(4, 13)->ist_bruecke());
	run.set_ctrl(false);
	EXPECT_STREQ(run.click(w.at(3, 12)), "");
	EXPECT_EQ(run.click(w.at(10, 12)), nullptr);
	EXPECT_TRUE(w.ground(3, 12)->ist_bruecke() && w.ground(10, 12)->ist_bruecke());
}


// The builder's refusals come back to the player as the tool's messages.
TEST(bridge_tool, refusals_are_the_builders)
{
	valley_t w;
	spieler_t* const sp = w.player();
	wkz_brueckenbau_t tool;
	tool.set_default_param("Short");  // three squares at most
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	EXPECT_STREQ(run.click(w.at(4, 5)), "Bridge is too long for this type!\n");
	EXPECT_FALSE(w.ground(4, 5)->ist_bruecke());

	wkz_brueckenbau_t power_bridge;
	EXPECT_EQ(power_bridge.get_waytype(), invalid_wt);
	power_bridge.set_default_param("Bridge");
	EXPECT_EQ(power_bridge.get_waytype(), road_wt);
}


// A bridge head needs room for its bridge: a square whose object list is
// full is no end, refused before anything is built or charged.
TEST(bridge_tool, a_full_square_is_no_bridge_end)
{
	valley_t w;
	spieler_t* const sp = w.player();
	wkz_brueckenbau_t tool;
	tool.set_default_param("Bridge");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	w.world.fill(w.ground(9, 9));
	sint64 const before = sp->get_construction_total();
	run.click(w.at(4, 9));
	run.click(w.at(9, 9));
	EXPECT_FALSE(w.ground(4, 9)->ist_bruecke());
	EXPECT_FALSE(w.ground(9, 9)->ist_bruecke());
	EXPECT_EQ(sp->get_construction_total(), before);
}


// A second click carries the allowed directions of the first to a copy
// that rates it.
TEST(bridge_tool, the_allowed_directions_travel_with_the_command)
{
	valley_t w;
	spieler_t* const sp = w.player();
	wkz_brueckenbau_t here;
	here.set_default_param("Bridge");
	tool_runner_t const run(here, w.world.get(), sp, true);
	run.select();
	run.click(w.at(4, 9));
	ASSERT_EQ(here.get_allowed_dirs(), ribi_t::east);
	uint8 buffer[16] = {};
	memory_rw_t out(buffer, sizeof(buffer), true);
	here.rdwr_custom_data(0, &out);
	ASSERT_EQ(out.get_current_index(), 7u) << "the start, then the directions";
	wkz_brueckenbau_t there;
	there.set_default_param("Bridge");
	there.flags = 0;
	memory_rw_t in(buffer, 7, false);
	there.rdwr_custom_data(0, &in);
	EXPECT_EQ(there.get_allowed_dirs(), ribi_t::east);
	EXPECT_EQ(there.work(w.world.get(), sp, w.at(9, 9)), nullptr);
	EXPECT_TRUE(w.ground(4, 9)->ist_bruecke() && w.ground(9, 9)->ist_bruecke());
}


// A second click's start comes with the command: a peer may name the end of
// another company's road as its start, or the start may have changed hands
// since the first click. The start is rated again, for the acting player.
TEST(bridge_tool, a_start_on_another_companys_road_is_refused)
{
	valley_t w;
	spieler_t* const sp = w.player();
	spieler_t* const other = w.other();
	w.build(4, 12, w.road, ribi_t::west, sp);
	w.build(3, 12, w.road, ribi_t::east, sp);
	wkz_brueckenbau_t here;
	here.set_default_param("Bridge");
	tool_runner_t const run(here, w.world.get(), sp, true);
	run.select();
	EXPECT_STREQ(run.click(w.at(4, 12)), "");
	ASSERT_EQ(here.get_allowed_dirs(), ribi_t::east);
	uint8 buffer[16] = {};
	memory_rw_t out(buffer, sizeof(buffer), true);
	here.rdwr_custom_data(0, &out);

	wkz_brueckenbau_t there;
	there.set_default_param("Bridge");
	there.flags = 0;
	memory_rw_t in(buffer, 7, false);
	there.rdwr_custom_data(0, &in);
	sint64 const before = other->get_construction_total();
	there.work(w.world.get(), other, w.at(9, 12));
	EXPECT_FALSE(w.ground(4, 12)->ist_bruecke());
	EXPECT_FALSE(w.ground(9, 12)->ist_bruecke());
	EXPECT_EQ(w.ground(4, 12)->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::west);
	EXPECT_EQ(other->get_construction_total(), before);
}


// ---- tunnels ----

// A click on a hillside drives the tunnel through the hill; with ctrl only
// the entrance is built. Five squares at a price of 100 book one 500.
TEST(tunnel_tool, through_the_hill_or_only_its_entrance)
{
	tool_world_t w;
	w.raise(6, 0, 10, 15);
	w.raise(7, 0, 9, 15);
	spieler_t* const sp = w.player();
	wkz_tunnelbau_t tool;
	tool.set_default_param("Bore");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	sint64 before = sp->get_construction_total();
	EXPECT_EQ(run.click(w.at(6, 5)), nullptr);
	EXPECT_EQ(sp->get_construction_total() - before, -500);
	EXPECT_TRUE(w.ground(6, 5)->ist_tunnel() && w.ground(10, 5)->ist_tunnel());

	run.set_ctrl(true);
	before = sp->get_construction_total();
	EXPECT_EQ(run.click(w.at(6, 8)), nullptr);
	EXPECT_TRUE(tool.is_awaiting_start()) << "ctrl makes no start on the surface";
	EXPECT_EQ(sp->get_construction_total() - before, -200);
	EXPECT_TRUE(w.ground(6, 8)->ist_tunnel());
	EXPECT_FALSE(w.ground(10, 8)->ist_tunnel());
	grund_t const* const inner = w->lookup(koord3d(7, 8, w.ground(6, 8)->get_hoehe()));
	ASSERT_NE(inner, nullptr);
	EXPECT_TRUE(inner->ist_tunnel());

	// From inside, a click sets the start and the second continues the tunnel.
	run.set_ctrl(false);
	EXPECT_STREQ(run.click(inner->get_pos()), "");
	EXPECT_FALSE(tool.is_awaiting_start());
	koord3d const further(9, 8, inner->get_pos().z);
	run.drag_to(further);
	EXPECT_FALSE(tool.get_preview_markers().empty());
	EXPECT_TRUE(w->lookup(further)->get_flag(grund_t::marked)) << "the exit is highlighted";
	EXPECT_EQ(run.click(further), nullptr);
	EXPECT_TRUE(w->lookup(further)->ist_tunnel());
	EXPECT_TRUE(w->lookup(further)->hat_weg(road_wt));
}


// A portal needs room for its tunnel: a hillside whose object list is full,
// at either end, takes none, refused before anything is dug or charged.
TEST(tunnel_tool, a_full_square_takes_no_portal)
{
	tool_world_t w;
	w.raise(6, 0, 10, 15);
	w.raise(7, 0, 9, 15);
	spieler_t* const sp = w.player();
	wkz_tunnelbau_t tool;
	tool.set_default_param("Bore");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	w.world.fill(w.ground(6, 5));
	w.world.fill(w.ground(10, 8));
	sint64 const before = sp->get_construction_total();
	for (koord3d const start : { w.at(6, 5), w.at(6, 8) }) {
		EXPECT_STREQ(run.click(start), "Tile not empty.") << start.y;
		EXPECT_FALSE(w.ground(6, start.y)->ist_tunnel()) << start.y;
		EXPECT_FALSE(w.ground(10, start.y)->ist_tunnel()) << start.y;
	}
	EXPECT_EQ(sp->get_construction_total(), before);
}


TEST(tunnel_tool, refusals)
{
	tool_world_t w;
	w.raise(6, 0, 10, 15);
	spieler_t* const sp = w.player();
	w.build(3, 3, w.rail, ribi_t::east, sp);
	w.build(2, 2, w.road, ribi_t::east, w.other());
	wkz_tunnelbau_t tool;
	tool.set_default_param("Bore");
	tool_runner_t const run(tool, w.world.get(), sp);
	run.select();
	struct case_t { koord3d pos; char const* text; };
	case_t const cases[] = { { w.at(4, 4), "Tunnel muss an\neinfachem\nHang beginnen!\n" },
	                         { w.at(3, 3), "No suitable ground!" },
	                         { w.at(2, 2), "Das Feld gehoert\neinem anderen Spieler\n" },
	                         { koord3d(4, 4, -3), "No suitable ground!" } };
	for (case_t const& c : cases) {
		EXPECT_STREQ(run.click(c.pos), c.text) << c.pos.x << "," << c.pos.y;
	}
}


// ---- the timeline ----

namespace {

// Descriptors the timeline brings only in 2100: a road bridge, a road
// tunnel, an overhead wire and a railway signal.
std::vector<pak_node_t> later_nodes()
{
	uint16 const later = 2100 * 12;
	pak_bridge_t bridge;
	bridge.wtyp = road_wt;
	bridge.price = 100;
	bridge.intro = later;
	pak_tunnel_t tunnel;
	tunnel.wtyp = road_wt;
	tunnel.price = 100;
	tunnel.topspeed = 80;
	tunnel.intro = later;
	pak_wayobj_t wire = wire_of(300, 50);
	wire.intro = later;
	pak_roadsign_t signal;
	signal.flags = roadsign_besch_t::SIGN_SIGNAL;
	signal.wtyp = track_wt;
	signal.intro = later;
	return { bridge_node(bridge, { text_node("ignored name"), text_node(""), marked_list_node(12, 100),
	                               marked_list_node(12, 101), tool_cursor_node("LaterBridge") }),
	         tunnel_node("LaterBore", tunnel,
	                     { marked_list_node(16, 200), marked_list_node(16, 201), tool_cursor_node("tunnel cursor") }),
	         wayobj_node("LaterWire", wire, wire_images()),
	         roadsign_node("LaterSignal", signal, { marked_list_node(8, 700), tool_cursor_node("sign cursor", true) }) };
}

} // namespace


// A command may name any descriptor of the set: while the timeline has not
// brought one, no company builds it with the bridge, tunnel, wire or sign
// tool; the public player does, and without the timeline every company.
TEST(building_tools, a_descriptor_waits_for_the_timeline)
{
	tool_world_t w(24, later_nodes());
	w.lower(6, 0, 7, 9);
	w.lower(6, 0, 7, 9);
	w.raise(14, 0, 18, 9);
	w.raise(15, 0, 17, 9);
	spieler_t* const sp = w.player();
	spieler_t* const pub = w.publik();
	for (auto [y, owner] : { std::pair<sint16, spieler_t*>{ 3, sp }, { 6, pub } }) {
		w.build(3, y, w.road, ribi_t::east, owner);
		w.build(4, y, w.road, ribi_t::west, owner);
		w.build(9, y, w.road, ribi_t::east, owner);
		w.build(10, y, w.road, ribi_t::west, owner);
	}
	w.row(w.rail, 3, 10, 14, sp);
	w.row(w.rail, 3, 10, 17, pub);
	w.row(w.rail, 3, 10, 20, sp);
	w.row(w.rail, 3, 10, 22, pub);

	struct case_t
	{
		char const* tool;
		std::function<bool(spieler_t*, bool)> build;  // the company's row or the public one; whether it stands
	};
	auto bridge = [&](spieler_t* who, bool publik) {
		wkz_brueckenbau_t tool;
		tool.set_default_param("LaterBridge");
		tool_runner_t const run(tool, w.world.get(), who);
		run.select();
		sint16 const y = publik ? 6 : 3;
		run.click(w.at(4, y));
		return w.ground(4, y)->ist_bruecke();
	};
	auto tunnel = [&](spieler_t* who, bool publik) {
		wkz_tunnelbau_t tool;
		tool.set_default_param("LaterBore");
		tool_runner_t const run(tool, w.world.get(), who);
		run.select();
		sint16 const y = publik ? 6 : 3;
		run.click(w.at(14, y));
		return w.ground(14, y)->ist_tunnel();
	};
	auto wire = [&](spieler_t* who, bool publik) {
		wkz_wayobj_t tool;
		tool.set_default_param("LaterWire");
		tool_runner_t const run(tool, w.world.get(), who);
		run.select();
		sint16 const y = publik ? 17 : 14;
		run.click(w.at(3, y));
		run.click(w.at(10, y));
		return w.ground(5, y)->find<wayobj_t>() != nullptr;
	};
	auto signal = [&](spieler_t* who, bool publik) {
		wkz_roadsign_t tool;
		tool.set_default_param("LaterSignal");
		tool_runner_t const run(tool, w.world.get(), who);
		run.select();
		sint16 const y = publik ? 22 : 20;
		run.click(w.at(5, y));
		return w.ground(5, y)->find<signal_t>() != nullptr;
	};
	case_t const cases[] = { { "bridge", bridge }, { "tunnel", tunnel }, { "wire", wire }, { "signal", signal } };

	w->get_settings().set_use_timeline(1);
	ASSERT_NE(w->get_timeline_year_month(), 0);
	ASSERT_LT(w->get_timeline_year_month(), 2100 * 12);
	for (case_t const& c : cases) {
		sint64 const before = sp->get_construction_total();
		EXPECT_FALSE(c.build(sp, false)) << c.tool;
		EXPECT_EQ(sp->get_construction_total(), before) << c.tool;
		EXPECT_TRUE(c.build(pub, true)) << c.tool;
	}
	w->get_settings().set_use_timeline(0);
	for (case_t const& c : cases) {
		EXPECT_TRUE(c.build(sp, false)) << c.tool;
	}
}
