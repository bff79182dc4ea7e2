// The computer players' shared operations: tools, markers, station sites.
#include <gtest/gtest.h>

#include <string>

#include "bauer/warenbauer.h"
#include "boden/wasser.h"
#include "dings/zeiger.h"
#include "kolmenu.h"
#include "kolplan.h"
#include "player/ai_goods.h"
#include "../factory_world_fixture.h"

namespace {

// A tool that remembers how it was called and answers what it is told.
struct probe_tool_t : werkzeug_t
{
	// Null stands for success and any string for an error, so `init` reports true only while this
	// is null.
	char const* answer = nullptr;
	std::string param_seen;
	// Starts at a position no check expects, so a call that never reaches `work` cannot pass by
	// accident.
	koord3d pos_seen = koord3d(9, 9, 9);
	spieler_t* player_seen = nullptr;
	probe_tool_t() : werkzeug_t(0x1000) {}
	char const* work(karte_t*, spieler_t* sp, koord3d pos) override
	{
		// A call may pass a null parameter, and building a `std::string` from null is undefined,
		// hence the placeholder text.
		param_seen = default_param ? default_param : "(none)";
		pos_seen = pos;
		player_seen = sp;
		return answer;
	}
	// Records the parameter only; `pos_seen` and `player_seen` keep what the last `work` call left
	// in them.
	bool init(karte_t*, spieler_t*) override
	{
		param_seen = default_param ? default_param : "(none)";
		return answer == nullptr;
	}
};

// Puts the probe at the end of the general tools for the test's lifetime.
struct tool_slot_t
{
	probe_tool_t tool;
	// Read before the constructor body appends the tool, so the old count is exactly the index the
	// probe gets.
	int index = (int)werkzeug_t::general_tool.get_count();
	tool_slot_t()
	{
		tool.set_default_param("old");
		werkzeug_t::general_tool.append(&tool);
	}
	// The table holds a bare pointer to the member `tool`. This body runs before the members are
	// destroyed, so the entry is gone before the tool is.
	~tool_slot_t() { werkzeug_t::general_tool.remove(&tool); }
};

// Counts the marker objects on the ground tile of square k, so that a marker placed twice shows as
// 2 and not merely as present.
uint32 markers_at(factory_world_t const& w, koord k)
{
	uint32 n = 0;
	grund_t const* const gr = w.world->ground(k.x, k.y);
	for (uint8 i = 0; i < gr->get_top(); i++) {
		n += gr->obj_bei(i)->get_typ() == ding_t::zeiger;
	}
	return n;
}

} // namespace

TEST(ai, a_general_tool_runs_for_the_player_and_keeps_its_parameter)
{
	factory_world_t w;
	tool_slot_t slot;
	ai_goods_t ai(w.welt(), 3);
	struct row { char const* answer; bool ok; };
	// The empty string is the edge case: it carries no text but is not null, so the call must
	// still count as failed.
	for (row const r : { row{ nullptr, true }, row{ "", false }, row{ "No suitable ground!", false } }) {
		slot.tool.answer = r.answer;
		EXPECT_EQ(ai.call_general_tool(slot.index, koord(2, 3), "new"), r.ok);
		EXPECT_EQ(slot.tool.param_seen, "new");
		EXPECT_EQ(slot.tool.pos_seen, w.world->ground(2, 3)->get_pos());
		EXPECT_EQ(slot.tool.player_seen, &ai);
		// The caller's parameter is in place only during the call. The check runs for failing
		// answers too, so the restore may not depend on success.
		EXPECT_STREQ(slot.tool.get_default_param(), "old") << "restored";
		EXPECT_EQ(ai.call_general_tool_init(slot.index, "init"), r.ok);
		EXPECT_EQ(slot.tool.param_seen, "init");
		EXPECT_STREQ(slot.tool.get_default_param(), "old");
	}
	slot.tool.answer = nullptr;
	// Being off the map does not stop the call: the tool still runs, gets the invalid position,
	// and its null answer makes the result true.
	EXPECT_TRUE(ai.call_general_tool(slot.index, koord(-5, 40), nullptr));
	EXPECT_EQ(slot.tool.pos_seen, koord3d::invalid) << "off the map";
	// The probe is the last entry, so the next index lies just past the end of the table and must
	// be refused rather than read.
	EXPECT_FALSE(ai.call_general_tool(slot.index + 1, koord(2, 3), nullptr)) << "no such tool";
}

TEST(ai, markers_cover_the_rectangle_inclusive_either_way_round)
{
	factory_world_t w;
	ASSERT_EQ(w.welt()->create_player(3, 2), nullptr);
	ai_t& ai = *static_cast<ai_t*>(w.welt()->get_spieler(3));
	ai.place_markers(koord(5, 5), koord(-2, 1));  // (3,5) .. (5,6)
	// The window is one square wider than the rectangle on each side, so a marker spilling over an
	// edge is caught.
	for (sint16 y = 4; y <= 7; y++) {
		for (sint16 x = 2; x <= 6; x++) {
			bool const inside = x >= 3 && x <= 5 && y >= 5 && y <= 6;
			EXPECT_EQ(markers_at(w, koord(x, y)), inside ? 1u : 0u) << x << "," << y;
		}
	}
	ding_t const* const z = w.world->ground(3, 5)->suche_obj(ding_t::zeiger);
	ASSERT_NE(z, nullptr);
	EXPECT_EQ(z->get_besitzer(), &ai);
	// The rectangle runs to (33,25) on a map of 32 by 24, so only x 30 to 31 and y 22 to 23 exist.
	ai.place_markers(koord(30, 22), koord(3, 3));  // partly off the map
	// Names the first rectangle from its opposite corner: (3,5) plus (2,1) reaches (5,6), so
	// removal must not depend on the corner used for placing.
	ai.remove_markers(koord(3, 5), koord(2, 1));
	ai.remove_markers(koord(30, 22), koord(3, 3));
	for (sint16 y = 0; y < 24; y++) {
		for (sint16 x = 0; x < 32; x++) {
			ASSERT_EQ(markers_at(w, koord(x, y)), 0u) << x << "," << y;
		}
	}
}

// A plan read from a damaged savegame may name any rectangle: the markers
// stay on the squares of the map, and placing and removing them ends.
TEST(ai, markers_of_a_rectangle_beyond_the_map_stay_on_it)
{
	factory_world_t w;
	ASSERT_EQ(w.welt()->create_player(3, 2), nullptr);
	ai_t& ai = *static_cast<ai_t*>(w.welt()->get_spieler(3));
	struct row { koord corner, extent; };
	// In the first row 28 + 32767 = 32795 no longer fits a signed 16-bit coordinate, so a far
	// corner kept in one would wrap. The second spans x from -32766 to 2 and so covers a corner of
	// the map, while the third ends at x = -1 and misses it.
	for (row const r : { row{ koord(28, 20), koord(32767, 32767) }, row{ koord(2, 3), koord(-32768, -32768) },
	                     row{ koord(-32768, 32767), koord(32767, -32768) } }) {
		SCOPED_TRACE(testing::Message() << r.corner.x << "," << r.corner.y << " + " << r.extent.x << "," << r.extent.y);
		ai.place_markers(r.corner, r.extent);
		ai.remove_markers(r.corner, r.extent);
		for (sint16 y = 0; y < 24; y++) {
			for (sint16 x = 0; x < 32; x++) {
				ASSERT_EQ(markers_at(w, koord(x, y)), 0u) << x << "," << y;
			}
		}
	}
	// The loop above sees only the state after removal and would pass if nothing were ever placed.
	// Here the markers stay, and x 28 to 31 in rows 20 and 21 should carry them.
	ai.place_markers(koord(28, 20), koord(32767, 1));
	EXPECT_EQ(markers_at(w, koord(31, 21)), 1u) << "the squares on the map are marked";
	EXPECT_EQ(markers_at(w, koord(27, 21)), 0u);
}

// A station site must be free, natural, dry land that can be levelled.
TEST(ai, station_sites_refuse_stops_ways_and_water)
{
	factory_world_t w;
	ai_goods_t ai(w.welt(), 3);
	// An extent counts the steps beyond the first square, so (0,3) means four squares. It is also
	// an output: on success it holds the same length turned into the direction that fitted.
	koord extent(0, 3);
	EXPECT_TRUE(ai.test_station_site(koord(10, 10), extent, koord(1, 0), koord(0, 1)));
	EXPECT_EQ(extent, koord(3, 0)) << "along the first direction";

	w.world->lay_road({ koord(12, 14) });
	w.truck_stop(koord(13, 16));
	w.welt()->access(12, 18)->kartenboden_setzen(new wasser_t(w.welt(), koord3d(12, 18, w.welt()->get_grundwasser())));
	for (koord const bad : { koord(12, 14), koord(13, 16), koord(12, 18) }) {
		// The strip starts one square before the bad one and covers three, which puts the obstacle
		// in the middle, where a test of the end squares alone would miss it.
		koord e(2, 0);
		koord const from(bad.x - 1, bad.y);
		EXPECT_FALSE(ai.test_station_site(from, e, koord(1, 0), koord(0, 0))) << bad.x << "," << bad.y;
		EXPECT_EQ(e, koord(2, 0)) << "unchanged";
	}
	// From x = 31, the last column, two more steps would reach 33.
	koord e(2, 0);
	EXPECT_FALSE(ai.test_station_site(koord(31, 3), e, koord(1, 0), koord(0, 0))) << "runs off the map";
}

TEST(ai, the_station_site_nearest_the_target)
{
	factory_world_t w;
	ai_goods_t ai(w.welt(), 3);
	// An object at the corner: the area is clipped at 0.
	koord start(0, 0);
	// Both values are passed in and out: first the object's corner and the wanted station length,
	// afterwards the site found.
	koord extent(2, 0);
	ASSERT_TRUE(ai.suche_platz(start, extent, koord(0, 20), koord(2, 2)));
	sint32 const cov = w.welt()->get_settings().get_station_coverage();
	// The object is 2 by 2 and fills rows 0 and 1. Coverage adds `cov` rows below that, so the
	// last row of the area is 1 + cov.
	EXPECT_EQ(start, koord(0, (sint16)(cov + 1))) << "the edge of the area nearest the target";
	EXPECT_EQ(extent, koord(0, 2)) << "the station runs towards the target";

	// Every square of the area at the water level: nothing found.
	for (sint16 y = 0; y < 24; y++) {
		for (sint16 x = 0; x < 32; x++) {
			w.welt()->access(x, y)->kartenboden_setzen(new wasser_t(w.welt(), koord3d(x, y, w.welt()->get_grundwasser())));
		}
	}
	koord s2(10, 10);
	koord e2(2, 0);
	// A failed search must leave the start as it was, since the caller still holds the object's
	// corner in it.
	EXPECT_FALSE(ai.suche_platz(s2, e2, koord(20, 10), koord(1, 1)));
	EXPECT_EQ(s2, koord(10, 10));
}

TEST(ai, the_last_land_on_a_line)
{
	factory_world_t w;
	ai_goods_t ai(w.welt(), 3);
	EXPECT_EQ(ai.last_land_on_line(koord(2, 2), koord(10, 6)), koord(10, 6)) << "all land";
	// Water from column 6 eastwards makes x = 5 the last land on any line running east.
	for (sint16 x = 6; x < 32; x++) {
		for (sint16 y = 0; y < 24; y++) {
			w.welt()->access(x, y)->kartenboden_setzen(new wasser_t(w.welt(), koord3d(x, y, w.welt()->get_grundwasser())));
		}
	}
	EXPECT_EQ(ai.last_land_on_line(koord(2, 4), koord(20, 4)), koord(5, 4)) << "the shore";
	// A line of zero length has no direction to step in; the answer is its single square.
	EXPECT_EQ(ai.last_land_on_line(koord(3, 3), koord(3, 3)), koord(3, 3));
}

// Goods travel when a stop covering the start reaches the target.
TEST(ai, a_goods_connection_needs_a_stop_that_reaches_the_target)
{
	factory_world_t w;
	ai_goods_t ai(w.welt(), 3);
	ware_besch_t const* const ware = warenbauer_t::get_info(3);
	// The stop lies directly beside both (6,7) and (7,6), so the goods need no line or convoy to
	// get from one to the other.
	w.truck_stop(koord(6, 6));
	EXPECT_TRUE(ai.has_goods_connection(koord(6, 7), koord(7, 6), ware)) << "one stop covers both";
	EXPECT_FALSE(ai.has_goods_connection(koord(6, 7), koord(25, 20), ware)) << "nothing covers the target";
	// The same two squares as before, swapped: the search begins with the stops covering the
	// start, and here there are none.
	EXPECT_FALSE(ai.has_goods_connection(koord(25, 20), koord(6, 7), ware)) << "no stop at the start";
	// These squares are connected in the first check, so only the null goods type can make this
	// one fail.
	EXPECT_FALSE(ai.has_goods_connection(koord(6, 7), koord(7, 6), nullptr));
}
