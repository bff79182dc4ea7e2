// The way builder's bridges, tunnels, rivers, power lines and underground
// routes, with the bridge and tunnel builders they call.
#include <gtest/gtest.h>

#include "boden/brueckenboden.h"
#include "boden/tunnelboden.h"
#include "dataobj/hang.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "dataobj/umgebung.h"
#include "dings/bruecke.h"
#include "dings/crossing.h"
#include "dings/leitung.h"
#include "dings/pillar.h"
#include "dings/tunnel.h"
#include "dings/wayobj.h"
#include "kolhalt.h"
#include "strassendepot.h"
#include "wegbauer_fixture.h"
#include "../loadsave_test_util.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A river of water squares across the whole map at column x.
void river_across(wegbauer_world_t const& w, sint16 x)
{
	// The rows are fixed at 0 to 15. On the worlds of 24 squares used further down the tests keep
	// their bridges in rows below 16, so they still meet the water.
	for (sint16 y = 0; y < 16; y++) {
		w.make_water(x, y);
	}
}

// Counts the grounds that hold a bridge object. A square can carry several grounds above each
// other, so all of its grounds are visited: a deck over water is a ground of its own besides the
// surface one, while a head is the surface ground itself.
uint32 count_bridge_pieces(karte_t* welt)
{
	uint32 n = 0;
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			planquadrat_t const* const plan = welt->access(x, y);
			for (uint8 i = 0; i < plan->get_boden_count(); i++) {
				// The object is looked for instead of asking the ground for its type, so a ground
				// of bridge type without its bridge object would not be counted. A ground adds at
				// most one.
				n += plan->get_boden_bei(i)->find<bruecke_t>() ? 1 : 0;
			}
		}
	}
	return n;
}

} // namespace

TEST(wegbauer_bridges, a_road_bridges_a_river)
{
	// The two calls to lower put squares 8 and 9 two levels down. Lowering by two needs a bank of
	// two steps: squares 7 and 10 rise from -2 to -1, squares 6 and 11 from -1 to 0. The bridge
	// therefore stands on the lower step, and its deck lies at -1.
	wegbauer_world_t w;
	w.lower(8, 0, 9, 15);
	w.lower(8, 0, 9, 15);  // a river valley with sloped banks
	ASSERT_TRUE(w.ground(8, 5)->ist_wasser() && w.ground(9, 5)->ist_wasser());
	spieler_t* const sp = w.player();
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::road, w.road, nullptr, w.bridge);
	bauer.calc_route(w.at(3, 5), w.at(13, 5));
	koord3d_vector_t const& route = bauer.get_route();
	ASSERT_GT(route.get_count(), 1u);
	EXPECT_TRUE(route_is_connected(route));
	// A bridge shows in the route as a jump, as the squares under the span are not listed. With
	// heads at 7 and 10 the distance between these two entries is 3, which counts as one gap;
	// neighbouring squares are at distance 1.
	uint32 gaps = 0;
	for (uint32 i = 1; i < route.get_count(); i++) {
		gaps += koord_distance(route[i].get_2d(), route[i - 1].get_2d()) > 1 ? 1 : 0;
	}
	EXPECT_EQ(gaps, 1u);

	// The estimate prices the bridge by its length, heads included.
	sint64 const estimate = bauer.calc_costs();
	// The total is read after calc_costs and before baue, so that the difference below holds just
	// what the building booked. Spending makes the total smaller, hence the negative difference.
	sint64 const before = sp->get_construction_total();
	bauer.baue();
	EXPECT_LT(sp->get_construction_total() - before, 0);
	// A straight route lists x 3 to 7 and 10 to 13, nine entries. Taking off the two heads leaves
	// seven squares of plain road, and the estimate has to be more than these cost, since the
	// bridge comes on top.
	EXPECT_GT(estimate, (sint64)(route.get_count() - 2) * w.road->get_preis());
	EXPECT_GE(count_bridge_pieces(w.world.get()), 3u) << "two heads and a span";
	// The deck has to be looked up with its height, because w.ground gives the water surface
	// below. Level -1 is the upper edge of the bank squares 7 and 10, whose slopes begin at -2.
	grund_t const* const deck = w->lookup(koord3d(8, 5, -1));
	ASSERT_NE(deck, nullptr);
	EXPECT_TRUE(deck->ist_bruecke());
	ASSERT_TRUE(deck->hat_weg(road_wt));
	// The unmasked directions are the ones the way itself has. A deck tile in the middle of a span
	// must lead both ways along the bridge and nowhere else.
	EXPECT_EQ(deck->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::east | ribi_t::west);
	EXPECT_EQ(deck->get_weg(road_wt)->get_max_speed(), w.bridge->get_topspeed());
	EXPECT_TRUE(w.ground(7, 5)->ist_bruecke()) << "the head on the bank";
	EXPECT_TRUE(w.ground(10, 5)->ist_bruecke());
	EXPECT_TRUE(w.ground(6, 5)->hat_weg(road_wt));
	EXPECT_TRUE(w.ground(11, 5)->hat_weg(road_wt));
}


// A tram track laid over a road bridge and taken away again leaves the road
// at the bridge's speed, as a loaded game has it.
TEST(wegbauer_bridges, the_road_keeps_the_bridges_speed_when_the_tram_track_goes)
{
	wegbauer_world_t w;
	w.lower(8, 0, 9, 15);
	w.lower(8, 0, 9, 15);
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road, nullptr, w.bridge);
	bauer.calc_route(w.at(3, 5), w.at(13, 5));
	bauer.baue();
	grund_t* const deck = w->lookup(koord3d(8, 5, -1));
	ASSERT_TRUE(deck && deck->ist_bruecke() && deck->hat_weg(road_wt));
	// The bridge has to be slower than the road. Otherwise a road that fell back to its own
	// descriptor's speed would not be told from one that kept the bridge's limit.
	ASSERT_LT(w.bridge->get_topspeed(), w.road->get_topspeed());
	// The tram track is allocated as track_wt and becomes a tram track through its descriptor.
	// That is also why it is taken away again by track_wt below.
	weg_t* const tram = weg_t::alloc(track_wt);
	tram->set_besch(w.tram);
	ASSERT_NE(deck->neuen_weg_bauen(tram, ribi_t::east | ribi_t::west, w.player()), grund_t::way_refused);
	// Both ways must be on the deck before the track is removed, or the removal would have nothing
	// to do and the last check would pass on the untouched road.
	ASSERT_TRUE(deck->has_two_ways());
	deck->weg_entfernen(track_wt, false);
	EXPECT_EQ(deck->get_weg(road_wt)->get_max_speed(), w.bridge->get_topspeed());
}


// A tram bridge carries the tram track it starts from, loads as it was
// saved, and goes again with the track's remover.
TEST(wegbauer_bridges, a_tram_bridge_spans_a_valley_from_a_tram_track)
{
	// The extra descriptor is handed to the world when it is set up, so the lookup by name further
	// down has to come after this line.
	wegbauer_world_t w(16, { test_bridge_node("TramBridge", tram_wt, 500, 20) });
	// Here the valley floor is squares 6 and 7 at level -2, with slopes at 5 and 8 from -2 to -1
	// and at 4 and 9 from -1 to 0. Heads on the outer slopes at 4 and 9 give a deck at level 0,
	// with span tiles at 5 to 8.
	w.lower(6, 0, 7, 15);
	w.lower(6, 0, 7, 15);
	spieler_t* const sp = w.player();
	// Each bank gets two pieces of track whose inner one leads away from the valley. The end at x
	// 4 has the single direction west, from which the one-click entry takes that the bridge goes
	// east; the end at x 9 mirrors it.
	w.build(3, 5, w.tram, ribi_t::east, sp);
	w.build(4, 5, w.tram, ribi_t::west, sp);
	w.build(9, 5, w.tram, ribi_t::east, sp);
	w.build(10, 5, w.tram, ribi_t::west, sp);
	bruecke_besch_t const* const tram_bridge = brueckenbauer_t::get_besch("TramBridge");
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), tram_bridge), nullptr);
	ASSERT_TRUE(w.ground(4, 5)->ist_bruecke() && w.ground(9, 5)->ist_bruecke());
	grund_t const* const deck = w->lookup(koord3d(6, 5, 0));
	ASSERT_TRUE(deck && deck->ist_bruecke());
	// The first way of the deck must have the descriptor of the track at the start. The bridge is
	// given no way of its own in this call, so the tile at the start is where it comes from.
	ASSERT_EQ(deck->get_weg_nr(0)->get_besch(), w.tram);
	EXPECT_EQ(deck->get_weg_ribi_unmasked(track_wt), ribi_t::east | ribi_t::west);
	// The bridge limits the tram track on it, whatever speed the track's own descriptor allows.
	// The track is again looked up under track_wt although the bridge was made for tram_wt.
	EXPECT_EQ(deck->get_weg(track_wt)->get_max_speed(), tram_bridge->get_topspeed());

	ASSERT_TRUE(saves_what_it_loads(w.world.get(), "tram_bridge"));

	// Removal is asked for at one head and has to take the whole bridge. The way type is that of
	// the track carried, track_wt, not the tram_wt of the bridge. The player is fetched anew after
	// saving and loading; the earlier pointer is not used any more.
	EXPECT_EQ(brueckenbauer_t::remove(w.world.get(), w.player(), w.at(4, 5), track_wt), nullptr);
	for (sint16 x = 4; x <= 9; x++) {
		// A span tile is a second ground on its square, so a count of one proves that the deck is
		// gone. At the heads, 4 and 9, the count is one before as well, and the check below tells
		// whether they are ordinary ground again.
		EXPECT_EQ(w->access(x, 5)->get_boden_count(), 1) << x;
		EXPECT_FALSE(w.ground(x, 5)->ist_bruecke()) << x;
	}
}


TEST(wegbauer_bridges, a_road_bridges_another_players_track)
{
	wegbauer_world_t w;
	// The track runs from edge to edge of the map. With no way round it, a route to x 13 has to
	// pass column 8 somehow, and the track belongs to another player.
	for (sint16 y = 0; y < 16; y++) {
		w.build(8, y, w.rail, ribi_t::north | ribi_t::south, w.other());
	}
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road, nullptr, w.bridge);
	bauer.calc_route(w.at(3, 5), w.at(13, 5));
	ASSERT_GT(bauer.get_count(), 1u);
	bauer.baue();
	// The land is flat at level 0 here, so the deck stands one level higher, at 1. The surface
	// ground of the same square keeps the track and must not get a road.
	grund_t const* const deck = w->lookup(koord3d(8, 5, 1));
	ASSERT_NE(deck, nullptr);
	EXPECT_TRUE(deck->ist_bruecke() && deck->hat_weg(road_wt));
	EXPECT_TRUE(w.ground(8, 5)->hat_weg(track_wt)) << "the track runs on under the bridge";
	EXPECT_FALSE(w.ground(8, 5)->hat_weg(road_wt));
}


TEST(wegbauer_bridges, the_end_search_and_its_messages)
{
	wegbauer_world_t w;
	river_across(w, 6);
	w.build(5, 4, w.road, ribi_t::west, w.player());
	char const* msg = nullptr;
	koord3d const start = w.at(5, 4);
	// Off the way: a bridge needs a fitting end.
	koord3d end = brueckenbauer_t::finde_ende(w.world.get(), w.player(), start, koord(1, 0), w.bridge, msg, false, 0);
	EXPECT_EQ(end, koord3d::invalid);
	EXPECT_STREQ(msg, "Bridge is too long for this type!\n") << "empty land ends a bridge only in route mode";
	end = brueckenbauer_t::finde_ende(w.world.get(), w.player(), start, koord(1, 0), w.bridge, msg, true, 1);
	EXPECT_EQ(end, w.at(7, 4));
	// The message still held the text of the failed search before this call. A successful search
	// has to clear it, so a caller may take a null message as success.
	EXPECT_EQ(msg, nullptr);
	// The length is the distance from the start. The bank at x 7 is 2 away and too near for a
	// least length of 3, so the search takes the next square, x 8.
	end = brueckenbauer_t::finde_ende(w.world.get(), w.player(), start, koord(1, 0), w.bridge, msg, true, 3);
	EXPECT_EQ(end, w.at(8, 4)) << "at least the minimum length";

	// The one-click entry on a road end leads away from the road.
	EXPECT_STREQ(brueckenbauer_t::baue(w.world.get(), w.player(), koord(3, 3), w.bridge), "A bridge must start on a way!");
	// This road gives the far bank something to connect to. The one-click entry has no route mode
	// argument, and with the road here the bridge from (5, 4) finds its end at (7, 4).
	w.build(7, 4, w.road, ribi_t::east, w.player());
	EXPECT_EQ(brueckenbauer_t::baue(w.world.get(), w.player(), koord(5, 4), w.bridge), nullptr);
	EXPECT_TRUE(w.ground(5, 4)->ist_bruecke());
	EXPECT_TRUE(w.ground(7, 4)->ist_bruecke());
	// Both banks are flat at level 0, so the heads are ramps and the only span tile hangs at level
	// 1 over the river.
	EXPECT_NE(w->lookup(koord3d(6, 4, 1)), nullptr);

	ASSERT_TRUE(w.ground(7, 4)->hat_weg(road_wt));
	// The head now carries a bridge and a road of the first player. The same ground that was a
	// fitting end for that player must be refused to another one.
	EXPECT_FALSE(brueckenbauer_t::ist_ende_ok(w.other(), w.ground(7, 4))) << "the other player may not remove it";
}


TEST(wegbauer_bridges, a_viaduct_with_pillars_and_its_length_limit)
{
	wegbauer_world_t w;
	// Squares 7 and 8 end up at -2, with slopes at 5, 6, 9 and 10. The roads stop at x 4 on flat
	// land at level 0, so this bridge begins with ramps and not on the slopes.
	w.lower(7, 0, 8, 15);
	w.lower(7, 0, 8, 15);
	spieler_t* const sp = w.player();
	for (sint16 y : { 5, 6 }) {
		w.build(3, y, w.road, ribi_t::east, sp);
		w.build(4, y, w.road, ribi_t::west, sp);
	}
	// The two rows differ in the far road alone. In row 5 it starts at x 11, which is 7 away from
	// the start at 4; in row 6 it starts at x 12, which is 8 away and one more than the viaduct
	// allows.
	w.build(11, 5, w.road, ribi_t::east, sp);
	w.build(12, 6, w.road, ribi_t::east, sp);
	EXPECT_STREQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 6), w.viaduct), "Bridge is too long for this type!\n");
	EXPECT_FALSE(w.ground(4, 6)->ist_bruecke()) << "nothing changes on a refusal";

	sint64 const before = sp->get_construction_total();
	EXPECT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), w.viaduct), nullptr);
	// The price is charged per tile, heads included: a bridge from 4 to 11 has 11 - 4 + 1 = 8
	// tiles. The length limit, in contrast, looks at the distance of 7.
	EXPECT_EQ(sp->get_construction_total() - before, -8 * (sint64)w.viaduct->get_preis()) << "two heads, six span tiles";
	EXPECT_TRUE(w.ground(4, 5)->ist_bruecke() && w.ground(11, 5)->ist_bruecke());
	// The way's slope is asked for, not the ground's. The ground below the head is flat, and the
	// ramp exists for the way on it, rising eastwards to the deck at level 1.
	EXPECT_EQ(w.ground(4, 5)->get_weg_hang(), hang_from_koord(koord(1, 0))) << "a ramp up to the deck";
	for (sint16 x = 5; x <= 10; x++) {
		ASSERT_NE(w->lookup(koord3d(x, 5, 1)), nullptr) << x;
	}
	// Pillars from the deck down to the water, one per level.
	grund_t const* const water = w.ground(7, 5);
	uint32 pillars = 0;
	// The pillars are objects on the water ground beneath the deck, not on the deck itself, so it
	// is the surface square that is searched.
	for (uint8 i = 0; i < water->get_top(); i++) {
		pillars += water->obj_bei(i)->get_typ() == ding_t::pillar ? 1 : 0;
	}
	// The deck is at level 1, so a pillar is expected for each level from the water's height up to
	// 0. With water at -2 that would be 1 - (-2) = 3 pillars.
	EXPECT_EQ(pillars, (uint32)(1 - water->get_hoehe()));
}


TEST(wegbauer_bridges, the_span_builder_refuses_ends_no_search_gives)
{
	// This overload of baue takes the start, the end, the direction, the bridge and the way as
	// given and makes no end search. It therefore has to check by itself that the end lies on the
	// line, in the given direction, at a possible level, on the map and within the length limit.
	wegbauer_world_t w;
	river_across(w, 6);
	spieler_t* const sp = w.player();
	w.build(5, 4, w.road, ribi_t::west, sp);
	koord3d const start = w.at(5, 4);
	struct case_t
	{
		koord3d end;
		koord zv;
		char const* refusal;
	};
	case_t const cases[] = {
		{ w.at(7, 5), koord(1, 0), "" },                                     // off the line
		{ w.at(3, 4), koord(1, 0), "" },                                     // behind the start
		{ start, koord(1, 0), "" },                                          // no span at all
		{ koord3d(9, 4, 5), koord(1, 0), "" },                               // at neither level
		{ w.at(7, 4), koord(1, 1), "" },                                     // no straight direction
		{ koord3d(16, 4, 0), koord(1, 0), "Bridge is too long for this type!\n" },  // off the map
	};
	// The cases share one world and one start. That works because a refusal must leave the map as
	// it was; the count of bridge pieces after the loop checks this for all of them together.
	for (case_t const& c : cases) {
		EXPECT_STREQ(brueckenbauer_t::baue(w.world.get(), sp, start, c.end, c.zv, w.bridge, w.road), c.refusal)
			<< c.end.get_str();
	}
	w.build(4, 9, w.road, ribi_t::west, sp);
	EXPECT_STREQ(brueckenbauer_t::baue(w.world.get(), sp, w.at(4, 9), w.at(12, 9), koord(1, 0), w.viaduct, w.road),
	             "Bridge is too long for this type!\n") << "eight tiles for a bridge of seven";
	EXPECT_EQ(count_bridge_pieces(w.world.get()), 0u) << "nothing changes on a refusal";
	EXPECT_FALSE(w.ground(5, 4)->ist_bruecke());

	// From 4 to 11 is a distance of 7, the longest the viaduct spans. The far square has no road,
	// which this overload accepts: the way is handed in as the last argument and the head gets it.
	EXPECT_EQ(brueckenbauer_t::baue(w.world.get(), sp, w.at(4, 9), w.at(11, 9), koord(1, 0), w.viaduct, w.road), nullptr);
	EXPECT_TRUE(w.ground(4, 9)->ist_bruecke() && w.ground(11, 9)->ist_bruecke());
}


TEST(wegbauer_bridges, a_stop_on_a_sloped_bank_is_no_bridge_end)
{
	wegbauer_world_t w;
	w.lower(8, 0, 9, 15);
	w.lower(8, 0, 9, 15);
	// The roads stand on the slopes at 7 and 10 and lead away from the valley. Apart from the
	// stop, this is the arrangement in which the two squares would be joined by a bridge.
	w.build(7, 5, w.road, ribi_t::west, w.player());
	w.build(10, 5, w.road, ribi_t::east, w.player());
	halthandle_t const halt = haltestelle_t::create_halt(w.world.get(), koord(10, 5), w.player());
	ASSERT_TRUE(halt->add_grund(w.ground(10, 5)));
	// The slope matters to the case: it is checked here so that a change of the valley's shape
	// would not silently turn this into a test of a stop on flat land.
	ASSERT_NE(w.ground(10, 5)->get_grund_hang(), 0);
	// The head would replace the stop's ground: the search passes it by.
	EXPECT_STREQ(brueckenbauer_t::baue(w.world.get(), w.player(), koord(7, 5), w.bridge), "A bridge must start on a way!");
	EXPECT_FALSE(w.ground(7, 5)->ist_bruecke());
	EXPECT_TRUE(w.ground(10, 5)->is_halt());
}


TEST(wegbauer_tunnels, a_road_tunnels_through_a_hill)
{
	// The first raise lifts squares 6 to 9 to level 1, the second squares 7 and 8 to level 2. The
	// slopes at 6 and 9 then rise from 1 to 2, and a tunnel between them runs at level 1 under the
	// flat top.
	wegbauer_world_t w;
	w.raise(6, 0, 9, 15);  // a ridge across the map
	w.raise(7, 0, 8, 15);
	for (sint16 y = 0; y < 16; y++) {
		w.build(7, y, w.rail, ribi_t::north | ribi_t::south, w.other());  // the way over the top is closed
	}
	spieler_t* const sp = w.player();
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::road, w.road, w.tunnel, nullptr);
	grund_t const* const portal = w.ground(6, 5);
	ASSERT_EQ(portal->get_hoehe(), 1);
	ASSERT_EQ(portal->get_grund_hang(), hang_from_koord(koord(1, 0)));
	// The search goes from the portal straight through the hill until it meets a slope that can
	// take the second portal. The last argument is the place for a message, and null means that
	// none is wanted.
	koord3d const far = tunnelbauer_t::finde_ende(w.world.get(), sp, portal->get_pos(), koord(1, 0), road_wt, nullptr);
	EXPECT_EQ(far, w.at(9, 5));

	bauer.calc_route(w.at(2, 5), w.at(13, 5));
	ASSERT_GT(bauer.get_count(), 1u);
	sint64 const before = sp->get_construction_total();
	bauer.baue();
	EXPECT_LT(sp->get_construction_total() - before, 0);
	for (sint16 x = 6; x <= 9; x++) {
		// All four tiles lie at level 1, so one lookup height serves the portals at 6 and 9 and
		// the inner tiles at 7 and 8. At the portals this is the surface ground; in between it is
		// a ground below the surface.
		grund_t const* const gr = w->lookup(koord3d(x, 5, 1));
		ASSERT_NE(gr, nullptr) << x;
		EXPECT_TRUE(gr->ist_tunnel()) << x;
		EXPECT_TRUE(gr->hat_weg(road_wt)) << x;
		// The ground type alone is not enough. The tunnel object carries the descriptor and the
		// owner, so it has to be on every tile, the portals included.
		EXPECT_NE(gr->find<tunnel_t>(), nullptr) << x;
	}
	EXPECT_TRUE(w->lookup(koord3d(7, 5, 1))->ist_im_tunnel());
	EXPECT_TRUE(w.ground(6, 5)->ist_tunnel()) << "a portal on the surface";
	EXPECT_TRUE(w.ground(7, 5)->hat_weg(track_wt)) << "the track above stays";
	// Only a portal leads out of the hill.
	sint32 cost = 0;
	// The builder still has the settings of route_fuer, so single steps can be asked for after the
	// building. The tile inside the hill and the surface square (7, 4) are neighbours on the map,
	// yet no step may join them. From the portal to the road outside the step is allowed.
	EXPECT_FALSE(bauer.is_allowed_step(w->lookup(koord3d(7, 5, 1)), w.ground(7, 4), &cost));
	EXPECT_TRUE(bauer.is_allowed_step(w.ground(6, 5), w.ground(5, 5), &cost));
}


TEST(wegbauer_tunnels, the_one_click_entry_refuses_bad_starts)
{
	wegbauer_world_t w;
	// A single raise gives slopes at x 5 and 10, rising from 0 to 1. Square (3, 3) is on flat land
	// and thus no place for a portal.
	w.raise(6, 0, 9, 15);
	EXPECT_STREQ(tunnelbauer_t::baue(w.world.get(), w.player(), koord(3, 3), w.tunnel, true),
	             "Tunnel muss an\neinfachem\nHang beginnen!\n");
	// The road on the slope leads north and west. Two directions, and those not in one line, leave
	// no single way that a tunnel could continue.
	w.build(5, 5, w.road, ribi_t::north | ribi_t::west, w.player());
	EXPECT_STREQ(tunnelbauer_t::baue(w.world.get(), w.player(), koord(5, 5), w.tunnel, true),
	             "Tunnel must start on single way!");
	// The short form: a portal and one tile into the hill.
	EXPECT_EQ(tunnelbauer_t::baue(w.world.get(), w.player(), koord(5, 7), w.tunnel, false), nullptr);
	EXPECT_TRUE(w.ground(5, 7)->ist_tunnel());
	grund_t const* const inner = w->lookup(koord3d(6, 7, 0));
	ASSERT_NE(inner, nullptr);
	// The inner tile at x 6 has nothing to its east yet. Its road leads only back to the portal,
	// so vehicles cannot run on into the hill and a later tunnel can be joined there.
	EXPECT_EQ(inner->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::west) << "a dead end";
}


// A power-line tunnel's portals take over the lines they stand on, so
// another company's line at either end refuses it; the owner's own tunnel
// costs what a loaded game charges for it.
TEST(wegbauer_tunnels, a_power_line_tunnel_takes_no_other_companys_line)
{
	wegbauer_world_t w(16, { test_tunnel_node("Cable", powerline_wt, 100, 3) });
	w.raise(6, 0, 9, 15);  // slopes at x 5 and 10
	tunnel_besch_t const* const cable = tunnelbauer_t::get_besch("Cable");
	spieler_t* const owner = w.player();
	spieler_t* const builder = w.other();
	// Puts a power line of the owner on a surface square, without a builder or a price. The line
	// is on its ground before laden_abschliessen is called, which finishes its setup.
	auto const line_at = [&](sint16 x, sint16 y) {
		grund_t* const gr = w.ground(x, y);
		leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), owner);
		gr->obj_add(line);
		line->laden_abschliessen();
	};
	for (sint16 x : { 4, 5 }) {
		line_at(x, 3);  // at the start
	}
	for (sint16 x : { 10, 11 }) {
		line_at(x, 7);  // at the far end
	}
	// Read after the lines are laid, so that whatever upkeep they bring is in the figure already.
	// Any later change of the owner's upkeep then comes from the refused tunnels.
	sint64 const owner_before = owner->get_maintenance();
	char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";
	EXPECT_STREQ(tunnelbauer_t::baue(w.world.get(), builder, koord(5, 3), cable, true), not_yours);
	// In row 7 the start at x 5 is bare and the foreign line stands at the far end only. The
	// refusal must come before the first portal is placed, or a half-built tunnel would stay
	// behind.
	EXPECT_STREQ(tunnelbauer_t::baue(w.world.get(), builder, koord(5, 7), cable, true), not_yours);
	EXPECT_FALSE(w.ground(5, 3)->ist_tunnel());
	EXPECT_FALSE(w.ground(5, 7)->ist_tunnel());
	EXPECT_EQ(owner->get_maintenance(), owner_before);
	EXPECT_EQ(builder->get_maintenance(), 0);

	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), owner, koord(5, 3), cable, true), nullptr);
	sint64 const built = owner->get_maintenance();
	ASSERT_TRUE(saves_what_it_loads(w.world.get(), "cable_tunnel"));
	// The upkeep is counted again from the map's objects while loading. If building had booked
	// more or less than the tunnel's objects stand for, the two figures would part here. The
	// player is fetched from the world again, not through the older pointer.
	EXPECT_EQ(w.world->get_spieler(0)->get_maintenance(), built);
}


// A tram tunnel drives the tram track it starts from through the hill,
// loads as it was saved, and goes again with the track's remover.
TEST(wegbauer_tunnels, a_tram_tunnel_carries_the_tram_track_through_the_hill)
{
	wegbauer_world_t w(16, { test_tunnel_node("TramTunnel", tram_wt, 400, 3) });
	// The slopes are at x 5 and 10, so the tunnel at level 0 has six tiles: two portals and the
	// inner tiles 6 to 9.
	w.raise(6, 0, 9, 15);
	spieler_t* const sp = w.player();
	// The track at (4, 5) leads east and the one on the slope leads west. The slope's track thus
	// has a single direction, and the tunnel goes on the opposite way, into the hill.
	w.build(4, 5, w.tram, ribi_t::east, sp);
	w.build(5, 5, w.tram, ribi_t::west, sp);
	tunnel_besch_t const* const tram_tunnel = tunnelbauer_t::get_besch("TramTunnel");
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(5, 5), tram_tunnel, true), nullptr);
	for (sint16 x = 5; x <= 10; x++) {
		grund_t const* const gr = w->lookup(koord3d(x, 5, 0));
		ASSERT_TRUE(gr && gr->ist_tunnel()) << x;
		// The number of objects is asked for first, so that an empty ground gives false and fails
		// the check instead of being asked for its first way.
		ASSERT_EQ(gr->get_top() > 0 ? gr->get_weg_nr(0) != nullptr : false, true) << x;
		EXPECT_FALSE(gr->has_two_ways()) << x;
		EXPECT_EQ(gr->get_weg(track_wt)->get_besch()->get_styp(), 7) << x;
		// At x 5 the track joins the piece outside at x 4, so it leads both ways like the inner
		// tiles. Nothing has been laid beyond x 10, and the far portal's track leads back into the
		// hill only.
		ribi_t::ribi const want = x == 10 ? ribi_t::west : ribi_t::east | ribi_t::west;
		EXPECT_EQ(gr->get_weg_ribi_unmasked(track_wt), want) << x;
	}

	ASSERT_TRUE(saves_what_it_loads(w.world.get(), "tram_tunnel"));

	EXPECT_EQ(tunnelbauer_t::remove(w.world.get(), w.player(), w.at(5, 5), track_wt), nullptr);
	for (sint16 x = 5; x <= 10; x++) {
		// The inner tiles 6 to 9 were second grounds below the surface and have to be gone. The
		// portals at 5 and 10 are surface grounds and must be plain ones again.
		EXPECT_EQ(w->access(x, 5)->get_boden_count(), 1) << x;
		EXPECT_FALSE(w.ground(x, 5)->ist_tunnel()) << x;
	}
}


TEST(wegbauer_tunnels, a_short_tunnel_into_a_tunnel_below_joins_it_or_is_refused)
{
	wegbauer_world_t w;
	w.raise(6, 0, 9, 15);
	spieler_t* const sp = w.player();
	// Tunnel tiles under the hill beside the slopes of rows 7 and 9: a road
	// running north-south, and one without a road.
	auto const tunnel_tile = [&](sint16 y, bool road) {
		koord3d const pos(6, y, 0);
		tunnelboden_t* const gr = new tunnelboden_t(w.world.get(), pos, 0);
		EXPECT_TRUE(w->access(pos.get_2d())->boden_hinzufuegen(gr));
		if (road) {
			weg_t* const weg = weg_t::alloc(road_wt);
			weg->set_besch(w.road);
			gr->neuen_weg_bauen(weg, ribi_t::north | ribi_t::south, sp);
		}
		gr->obj_add(new tunnel_t(w.world.get(), pos, sp, w.tunnel));
		return gr;
	};
	grund_t* const below = tunnel_tile(7, true);
	tunnel_tile(9, false);

	sint64 const before = sp->get_construction_total();
	EXPECT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(5, 7), w.tunnel, false), nullptr);
	ASSERT_TRUE(w.ground(5, 7)->ist_tunnel());
	// The pointer is compared, not just the type: the ground that was there must be the one still
	// found, as a second one at the same height would hide it from lookups.
	EXPECT_EQ(w->lookup(koord3d(6, 7, 0)), below) << "no second ground on the tunnel's square";
	// The road below led north and south. Joining adds the direction towards the new portal and
	// keeps the old two, so the tile becomes a junction of three directions.
	EXPECT_EQ(below->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::north | ribi_t::south | ribi_t::west);
	EXPECT_EQ(w.ground(5, 7)->get_weg(road_wt)->get_ribi_unmasked() & ribi_t::east, ribi_t::east);
	// The short form normally makes two tiles, a portal and an inner one. The inner one existed
	// already and is not charged again.
	EXPECT_EQ(sp->get_construction_total() - before, -(sint64)w.tunnel->get_preis()) << "only the portal is new";

	// In row 9 the tile inside has no road that the portal could be joined to. The refusal must
	// come before anything is built or paid, so the total stays at the one portal of row 7.
	EXPECT_STREQ(tunnelbauer_t::baue(w.world.get(), sp, koord(5, 9), w.tunnel, false), "Tunnel must start on single way!");
	EXPECT_FALSE(w.ground(5, 9)->ist_tunnel());
	EXPECT_EQ(sp->get_construction_total() - before, -(sint64)w.tunnel->get_preis());
}


TEST(wegbauer_tunnels, a_portal_above_another_tunnels_portal_is_not_joined_to_it)
{
	wegbauer_world_t w;
	w.raise(4, 0, 9, 15);
	w.raise(5, 0, 8, 15);  // two slopes up on each side of a hill
	spieler_t* const sp = w.player();
	// The slopes lie at 3 and 4 on the west side and at 9 and 10 on the east side. This tunnel
	// runs at level 0 from 3 to 10; the next one runs at level 1 from 4 to 9, right above it.
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(3, 5), w.tunnel, true), nullptr);
	ASSERT_TRUE(w.ground(10, 5)->ist_tunnel());
	// The second tunnel's portals stand on the slopes above the first one's.
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(4, 5), w.tunnel, true), nullptr);
	ASSERT_TRUE(w.ground(9, 5)->ist_tunnel());
	struct portal_t
	{
		sint16 x;
		ribi_t::ribi inside;
	};
	// The slope at 3 ends at level 1, where the slope at 4 begins, so on the surface the two
	// portals are neighbours at matching heights. Each must nevertheless lead into its own tunnel
	// only; a west direction at 4 or at 9 an east one would be a wrong link between the two.
	for (portal_t const p : { portal_t{ 3, ribi_t::east }, portal_t{ 4, ribi_t::east }, portal_t{ 9, ribi_t::west },
	                          portal_t{ 10, ribi_t::west } }) {
		EXPECT_EQ(w.ground(p.x, 5)->get_weg_ribi_unmasked(road_wt), p.inside) << "the portal at x " << p.x;
	}
}


TEST(wegbauer_tunnels, a_dear_tunnel_books_its_whole_price_once)
{
	// Four tiles at 2^31 each: the total leaves 32 bits.
	uint32 const price = 0x80000000u;
	way_world_t w({ test_tunnel_node("Shaft", road_wt, price, 3) }, pak_crossing_t{}, 16);
	for (int level = 0; level < 2; level++) {
		// Corners are raised here, not squares, and 16 squares have 17 corners, so y runs to 16
		// inclusive. The first level lifts corner columns 6 to 10, the second 7 to 9. Squares 6
		// and 9 then slope between levels 1 and 2 and take the portals.
		for (sint16 y = 0; y <= 16; y++) {
			for (sint16 x = (sint16)(6 + level); x <= 10 - level; x++) {
				w->raise_grid_point(koord(x, y));
			}
		}
	}
	tunnel_besch_t const* const shaft = tunnelbauer_t::get_besch("Shaft");
	ASSERT_NE(shaft, nullptr);
	spieler_t* const sp = w.player();
	sint64 const before = sp->get_construction_total();
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(6, 5), shaft, true), nullptr);
	ASSERT_TRUE(w.ground(9, 5)->ist_tunnel());
	// The price is widened before it is multiplied. In 32 bits four times 2^31 would wrap round to
	// 0; in 64 bits it is 8589934592, the sum that has to be booked for tiles 6 to 9.
	EXPECT_EQ(sp->get_construction_total() - before, -4 * (sint64)price);
}


TEST(wegbauer_tunnels, an_underground_route_books_its_tunnels_at_once)
{
	wegbauer_world_t w;
	// The hill covers squares 2 to 12 both ways at level 1, so the slope at (1, 7) can take a
	// portal and level 0 below the hill is free for the route.
	w.raise(2, 2, 12, 12);
	spieler_t* const sp = w.player();
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::road | wegbauer_t::underground_flag, w.road, w.tunnel, nullptr);
	// Underground straight routes start on a tunnel ground.
	EXPECT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(1, 7), w.tunnel, false), nullptr);
	// Both figures are read after the short tunnel is built, so its portal and its inner tile at x
	// 2 are not part of the differences below.
	sint64 const maintenance = sp->get_maintenance();
	sint64 const before = sp->get_construction_total();
	bauer.calc_straight_route(koord3d(2, 7, 0), koord3d(6, 7, 0));
	ASSERT_EQ(bauer.get_count(), 5u);
	EXPECT_EQ(bauer.calc_costs(), 4 * (sint64)w.tunnel->get_preis()) << "the first tile is the builder's tunnel";
	bauer.baue();
	// The tile that had the builder's tunnel is set up again and paid again.
	EXPECT_EQ(sp->get_construction_total() - before, -5 * (sint64)w.tunnel->get_preis());
	// The route has five tiles, x 2 to 6, but the tunnel at x 2 was counted in the upkeep before.
	// Setting it up again must not add its upkeep a second time, so only 3 to 6 are new.
	EXPECT_EQ(sp->get_maintenance() - maintenance, 4 * (sint64)w.tunnel->get_wartung());
	for (sint16 x = 3; x <= 6; x++) {
		grund_t const* const gr = w->lookup(koord3d(x, 7, 0));
		ASSERT_NE(gr, nullptr) << x;
		EXPECT_TRUE(gr->ist_im_tunnel());
		// The limit on an underground road is the tunnel's. The route gets it tile by tile while
		// building, without the tunnel builder's one-click entry.
		EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), w.tunnel->get_topspeed());
	}
}

// A builder of no player (a server's or a script's command) builds an
// underground route with its tunnel all the same.
TEST(wegbauer_tunnels, an_underground_route_without_a_player_keeps_its_tunnel)
{
	wegbauer_world_t w;
	w.raise(2, 2, 12, 12);
	EXPECT_EQ(tunnelbauer_t::baue(w.world.get(), w.player(), koord(1, 7), w.tunnel, false), nullptr);
	// The short tunnel still needs a player, but the route builder has none. Each step of building
	// that books costs or sets an owner has to cope with the null player.
	wegbauer_t bauer(w.world.get(), nullptr);
	bauer.route_fuer(wegbauer_t::road | wegbauer_t::underground_flag, w.road, w.tunnel, nullptr);
	bauer.calc_straight_route(koord3d(2, 7, 0), koord3d(6, 7, 0));
	ASSERT_EQ(bauer.get_count(), 5u);
	// The estimate does not depend on who builds: the tile at x 2 has its tunnel already and the
	// other four are priced, as with a player.
	EXPECT_EQ(bauer.calc_costs(), 4 * (sint64)w.tunnel->get_preis());
	bauer.baue();
	for (sint16 x = 3; x <= 6; x++) {
		grund_t const* const gr = w->lookup(koord3d(x, 7, 0));
		ASSERT_NE(gr, nullptr) << x;
		EXPECT_TRUE(gr->ist_im_tunnel());
		// The way is checked before its speed is read, as a tunnel ground without a road is one of
		// the results that a missing player could lead to.
		ASSERT_NE(gr->get_weg(road_wt), nullptr) << x;
		EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), w.tunnel->get_topspeed());
	}
}

// Laying an underground route with another tunnel through tunnels that are
// there already: a tunnel of another company stays as it is, one the builder
// may alter takes the new kind, and its owner pays the new upkeep (the one
// that removing it or loading the game counts).
TEST(wegbauer_tunnels, an_underground_route_through_tunnels_of_others)
{
	wegbauer_world_t w(16, { test_tunnel_node("Bore", road_wt, 600, 10) });
	w.raise(2, 2, 12, 12);
	tunnel_besch_t const* const bore = tunnelbauer_t::get_besch("Bore");
	ASSERT_NE(bore, nullptr);
	struct case_t
	{
		char const* name;
		spieler_t* owner;
		bool replaced;
	};
	// The row goes up by 3 before each case is built: the first uses row 7 and the second row 10.
	// Both cross the hill of rows 2 to 12, and the cases do not touch each other's tunnels in the
	// one shared world.
	sint16 y = 4;
	for (case_t const& c : { case_t{ "another company's", w.other(), false }, case_t{ "the public's", w.publik(), true } }) {
		y += 3;
		ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), c.owner, koord(1, y), w.tunnel, false), nullptr) << c.name;
		// The owner of the case lays the first tunnel along x 2 to 6, using the short tunnel from
		// the slope as its beginning. All five tiles then have the same owner and the same kind of
		// tunnel.
		wegbauer_t first(w.world.get(), c.owner);
		first.route_fuer(wegbauer_t::road | wegbauer_t::underground_flag, w.road, w.tunnel, nullptr);
		first.calc_straight_route(koord3d(2, y, 0), koord3d(6, y, 0));
		ASSERT_EQ(first.get_count(), 5u) << c.name;
		first.baue();

		spieler_t* const sp = w.player();
		sint64 const owner_before = c.owner->get_maintenance();
		sint64 const sp_before = sp->get_maintenance();
		wegbauer_t bauer(w.world.get(), sp);
		bauer.route_fuer(wegbauer_t::road | wegbauer_t::underground_flag, w.road, bore, nullptr);
		// With this off, the speed of what is there already plays no part, and whether a tunnel is
		// replaced depends on who owns it.
		bauer.set_keep_existing_faster_ways(false);
		bauer.calc_straight_route(koord3d(2, y, 0), koord3d(6, y, 0));
		ASSERT_EQ(bauer.get_count(), 5u) << c.name;
		sint64 const estimate = bauer.calc_costs();
		sint64 const paid_before = sp->get_construction_total();
		bauer.baue();
		EXPECT_EQ(estimate, c.replaced ? 5 * (sint64)bore->get_preis() : 0) << c.name;
		// The total falls when money is spent, so the older figure comes first to give a positive
		// amount. For the other company's tunnel both sides are 0; for the public's tunnel it is
		// the price of five tiles.
		EXPECT_EQ(paid_before - sp->get_construction_total(), estimate) << c.name;
		EXPECT_EQ(sp->get_maintenance(), sp_before) << c.name << ": the builder pays no upkeep of tunnels not its own";
		// The new upkeep replaces the old one on each of the five tiles, so the owner's figure
		// moves by the difference of the two and not by the full new upkeep.
		sint64 const change = c.replaced ? 5 * ((sint64)bore->get_wartung() - (sint64)w.tunnel->get_wartung()) : 0;
		EXPECT_EQ(c.owner->get_maintenance() - owner_before, change) << c.name;
		for (sint16 x = 2; x <= 6; x++) {
			tunnel_t const* const tn = w->lookup(koord3d(x, y, 0))->find<tunnel_t>();
			ASSERT_NE(tn, nullptr) << c.name << " " << x;
			EXPECT_EQ(tn->get_besch(), c.replaced ? bore : w.tunnel) << c.name << " " << x;
			// Replacing the kind of tunnel must leave the owner alone. If the builder took the
			// tunnel over, removal would later lower the upkeep of a player who was not charged
			// for it.
			EXPECT_EQ(tn->get_besitzer(), c.owner) << c.name << " " << x;
		}
	}
}

// An underground power line laid through the public's power tunnel: the lines
// there stay the public's, and so does their upkeep.
TEST(wegbauer_tunnels, an_underground_power_line_through_the_publics_tunnel)
{
	wegbauer_world_t w(16, { test_tunnel_node("Cable", powerline_wt, 100, 3) });
	w.raise(2, 2, 12, 12);
	tunnel_besch_t const* const cable = tunnelbauer_t::get_besch("Cable");
	ASSERT_NE(cable, nullptr);
	// Lays the same line along x 2 to 6 for whichever player is given. Called first for the public
	// player and then for the normal one, it sends the second route over tiles that all have a
	// line and a tunnel already.
	auto const lay = [&](spieler_t* sp) {
		wegbauer_t bauer(w.world.get(), sp);
		bauer.route_fuer(wegbauer_t::powerline | wegbauer_t::underground_flag, w.power, cable, nullptr);
		bauer.calc_straight_route(koord3d(2, 7, 0), koord3d(6, 7, 0));
		ASSERT_EQ(bauer.get_count(), 5u);
		bauer.baue();
	};
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), w.publik(), koord(1, 7), cable, false), nullptr);
	lay(w.publik());
	// Both figures are taken between the two layings. The public's upkeep then includes the
	// finished line, and neither figure may move when the other player builds along it.
	sint64 const public_before = w.publik()->get_maintenance();
	sint64 const sp_before = w.player()->get_maintenance();
	lay(w.player());
	EXPECT_EQ(w.player()->get_maintenance(), sp_before);
	EXPECT_EQ(w.publik()->get_maintenance(), public_before);
	for (sint16 x = 2; x <= 6; x++) {
		leitung_t const* const line = w->lookup(koord3d(x, 7, 0))->find<leitung_t>();
		ASSERT_NE(line, nullptr) << x;
		EXPECT_EQ(line->get_besitzer(), w.publik()) << x;
	}
}

// An underground tram route from a tram tunnel's portal: the track of the
// portal leads on into the new tunnel as the new tunnel's track leads back.
TEST(wegbauer_tunnels, an_underground_tram_route_joins_the_tunnel_it_starts_from)
{
	wegbauer_world_t w(16, { test_tunnel_node("TramTunnel", tram_wt, 400, 3) });
	w.raise(2, 2, 12, 12);
	tunnel_besch_t const* const tram_tunnel = tunnelbauer_t::get_besch("TramTunnel");
	ASSERT_NE(tram_tunnel, nullptr);
	spieler_t* const sp = w.player();
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(1, 7), tram_tunnel, false), nullptr);
	// This is the tile at level 0 inside the hill, one square east of the slope at x 1. It is
	// where the short tunnel ends and where the underground route begins.
	grund_t* const portal = w->lookup(koord3d(2, 7, 0));
	ASSERT_TRUE(portal && portal->ist_tunnel());
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::tram_track | wegbauer_t::underground_flag, w.tram, tram_tunnel, nullptr);
	bauer.calc_straight_route(koord3d(2, 7, 0), koord3d(6, 7, 0));
	ASSERT_EQ(bauer.get_count(), 5u);
	bauer.baue();
	// Connections are kept at both ends. The tile at x 2 needs the new direction east, and each
	// tile from 3 on needs west. With only one side set, the track would look joined from one tile
	// and end at the other.
	EXPECT_TRUE(portal->get_weg_ribi_unmasked(track_wt) & ribi_t::east) << "the portal's track leads into the tunnel";
	for (sint16 x = 3; x <= 6; x++) {
		grund_t const* const gr = w->lookup(koord3d(x, 7, 0));
		ASSERT_TRUE(gr && gr->ist_tunnel()) << x;
		ASSERT_NE(gr->get_weg(track_wt), nullptr) << x;
		EXPECT_TRUE(gr->get_weg(track_wt)->is_tram()) << x;
		EXPECT_TRUE(gr->get_weg_ribi_unmasked(track_wt) & ribi_t::west) << x;
	}
}

// ---- rivers and power lines ----

TEST(wegbauer_rivers, a_river_is_dug_downhill_into_the_sea)
{
	wegbauer_world_t w;
	// The sea fills rows 12 to 15 two levels down, with slopes in rows 10 and 11. The raised land
	// round (7, 3) makes the spring the highest point of the route at level 1.
	w.lower(0, 12, 15, 15);
	w.lower(0, 12, 15, 15);
	w.raise(4, 2, 10, 5);
	// The list of river classes is static and shared with the other tests, so it is saved here and
	// put back as soon as the river is built. With no classes the river has nothing to widen into.
	uint8 const saved_count = umgebung_t::river_type_count;
	umgebung_t::river_type_count = 0;
	wegbauer_t bauer(w.world.get(), nullptr);
	bauer.route_fuer(wegbauer_t::river, w.brook);
	koord3d const spring = w.at(7, 3);
	koord3d const mouth = w.at(7, 12);
	ASSERT_TRUE(w.ground(7, 12)->ist_wasser());
	bauer.calc_route(mouth, spring);  // from the higher end, whichever is given first
	// A copy of the route is taken, so the positions checked here are those that the search found.
	koord3d_vector_t const route = bauer.get_route();
	ASSERT_GT(route.get_count(), 1u);
	EXPECT_EQ(route.back(), spring) << "the spring is the last position";
	EXPECT_NE(w->lookup(route[0])->get_grund_hang(), 0) << "flat ends below are dropped";
	// The height is kept as a number because building lowers the ground. The position read
	// afterwards would show the new bed, not the height that the land had before.
	sint8 const spring_height = spring.z;
	bauer.baue();
	umgebung_t::river_type_count = saved_count;
	grund_t const* const top = w.ground(7, 3);
	ASSERT_TRUE(top->hat_weg(water_wt));
	EXPECT_TRUE(ribi_t::ist_einfach(top->get_weg(water_wt)->get_ribi_unmasked())) << "the spring points back";
	EXPECT_LT(top->get_hoehe(), spring_height) << "the bed is dug one level down";
	// A river belongs to nobody. The builder was made without a player, and its ways must have no
	// owner either.
	EXPECT_EQ(top->get_weg(water_wt)->get_besitzer(), nullptr);
	for (sint16 y = 4; y <= 9; y++) {
		EXPECT_TRUE(w.ground(7, y)->hat_weg(water_wt) || w.ground(7, y)->ist_wasser()) << y;
	}
}


TEST(wegbauer_rivers, a_river_whose_junction_is_its_spring_builds_nothing)
{
	wegbauer_world_t w;
	// The old river is a single tile at (5, 5), which is also the last position of the route and
	// so the spring of the new one.
	w.build(5, 5, w.brook, ribi_t::north, nullptr);
	wegbauer_t bauer(w.world.get(), nullptr);
	bauer.route_fuer(wegbauer_t::river, w.brook);
	bauer.calc_straight_route(w.at(5, 8), w.at(5, 5));
	// The route covers rows 8, 7, 6 and 5, so it is a valid one. That nothing is built is
	// therefore decided in baue and not by a failed search.
	ASSERT_EQ(bauer.get_count(), 4u);
	bauer.baue();
	EXPECT_FALSE(w.ground(5, 7)->hat_wege());
}


TEST(wegbauer_power, a_power_line_crosses_roads_at_right_angles)
{
	wegbauer_world_t w;
	// The road runs the whole length of the map, so the line from x 2 to x 10 has to cross it at x
	// 6. Nine tiles in row 4 mean that it goes straight over, at a right angle to the road.
	for (sint16 y = 0; y < 16; y++) {
		w.build(6, y, w.road, ribi_t::north | ribi_t::south, w.player());
	}
	spieler_t* const sp = w.player();
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(wegbauer_t::powerline, w.power);
	bauer.calc_route(w.at(2, 4), w.at(10, 4));
	ASSERT_EQ(bauer.get_count(), 9u);
	sint64 const before = sp->get_construction_total();
	bauer.baue();
	EXPECT_EQ(sp->get_construction_total() - before, -9 * (sint64)w.power->get_preis());
	for (sint16 x = 2; x <= 10; x++) {
		leitung_t const* const lt = w.ground(x, 4)->find<leitung_t>();
		ASSERT_NE(lt, nullptr) << x;
		EXPECT_EQ(lt->get_besch(), w.power);
		EXPECT_NE(lt->get_net(), nullptr);
	}
	// A line on each tile is not enough: the pieces on both sides of the road must have joined
	// into one net through the tile that they share with it. The last piece before x 6 and the one
	// on the road are linked in this way.
	EXPECT_EQ(w.ground(6, 4)->find<leitung_t>()->get_net(), w.ground(2, 4)->find<leitung_t>()->get_net());
	// Set up again even with the same descriptor, unless faster ones are kept.
	bauer.calc_route(w.at(2, 4), w.at(10, 4));
	bauer.set_keep_existing_faster_ways(true);
	// With the same descriptor on all nine tiles and existing ways kept, nothing is left to be
	// built, so the estimate drops from nine tiles to 0.
	EXPECT_EQ(bauer.calc_costs(), 0);
}


TEST(wegbauer_rivers, joining_a_river_widens_it_down_to_the_sea)
{
	wegbauer_world_t w;
	w.lower(0, 12, 15, 15);
	w.lower(0, 12, 15, 15);
	w.raise(6, 2, 8, 4);
	// An existing narrow river along row 9, then down column 10 into the sea.
	for (sint16 x = 0; x <= 10; x++) {
		// The inner tiles lead west and east. The first one at x 0 has no neighbour to its west
		// and leads east only; the last one at x 10 turns and leads west and south, where the two
		// tiles of column 10 carry on.
		w.build(x, 9, w.brook, (ribi_t::ribi)((x > 0 ? ribi_t::west : 0) | (x < 10 ? ribi_t::east : ribi_t::south)),
		        nullptr);
	}
	w.build(10, 10, w.brook, ribi_t::north | ribi_t::south, nullptr);
	w.build(10, 11, w.brook, ribi_t::north | ribi_t::south, nullptr);
	plainstring const saved0 = umgebung_t::river_type[0];
	plainstring const saved1 = umgebung_t::river_type[1];
	uint8 const saved_count = umgebung_t::river_type_count;
	umgebung_t::river_type[0] = "Canal";  // the wider class
	umgebung_t::river_type[1] = "Brook";
	// With two classes the new river, a Brook, is class 1, and the next wider one is class 0.
	// Where the new river runs into the old one, the old one moves up by one class from the
	// junction on downstream.
	umgebung_t::river_type_count = 2;
	wegbauer_t bauer(w.world.get(), nullptr);
	bauer.route_fuer(wegbauer_t::river, w.brook);
	bauer.calc_route(w.at(7, 3), w.at(7, 12));
	ASSERT_GT(bauer.get_count(), 1u);
	bauer.baue();
	umgebung_t::river_type[0] = saved0;
	umgebung_t::river_type[1] = saved1;
	umgebung_t::river_type_count = saved_count;
	EXPECT_TRUE(w.ground(7, 3)->hat_weg(water_wt)) << "the new river reaches its spring";
	EXPECT_EQ(w.ground(7, 3)->get_weg(water_wt)->get_besch(), w.brook);
	// The new river comes down column 7 and meets the old one in row 9, so the corner at (10, 9)
	// and the two tiles below it lie downstream. The tile at (0, 9) is above the junction and has
	// to stay as it was.
	for (koord const k : { koord(10, 9), koord(10, 10), koord(10, 11) }) {
		EXPECT_EQ(w.ground(k.x, k.y)->get_weg(water_wt)->get_besch(), w.canal) << k.get_str();
	}
	EXPECT_EQ(w.ground(0, 9)->get_weg(water_wt)->get_besch(), w.brook) << "upstream of the junction";
}


// A river class whose way the object data lack (a configuration written for
// other object data): the river that would widen into it stays as it is,
// and the game saves and loads it.
TEST(wegbauer_rivers, joining_a_river_keeps_it_when_the_wider_class_is_missing)
{
	wegbauer_world_t w;
	w.lower(0, 12, 15, 15);
	w.lower(0, 12, 15, 15);
	w.raise(6, 2, 8, 4);
	for (sint16 x = 0; x <= 10; x++) {
		w.build(x, 9, w.brook, (ribi_t::ribi)((x > 0 ? ribi_t::west : 0) | (x < 10 ? ribi_t::east : ribi_t::south)),
		        nullptr);
	}
	w.build(10, 10, w.brook, ribi_t::north | ribi_t::south, nullptr);
	w.build(10, 11, w.brook, ribi_t::north | ribi_t::south, nullptr);
	plainstring const saved0 = umgebung_t::river_type[0];
	plainstring const saved1 = umgebung_t::river_type[1];
	uint8 const saved_count = umgebung_t::river_type_count;
	// The name stands for no way in the object data, so looking up the wider class gives no
	// descriptor. A river that took it all the same would be left without one.
	umgebung_t::river_type[0] = "No such river";
	umgebung_t::river_type[1] = "Brook";
	umgebung_t::river_type_count = 2;
	wegbauer_t bauer(w.world.get(), nullptr);
	bauer.route_fuer(wegbauer_t::river, w.brook);
	bauer.calc_route(w.at(7, 3), w.at(7, 12));
	ASSERT_GT(bauer.get_count(), 1u);
	bauer.baue();
	umgebung_t::river_type[0] = saved0;
	umgebung_t::river_type[1] = saved1;
	umgebung_t::river_type_count = saved_count;
	for (koord const k : { koord(10, 9), koord(10, 10), koord(10, 11) }) {
		EXPECT_EQ(w.ground(k.x, k.y)->get_weg(water_wt)->get_besch(), w.brook) << k.get_str();
	}
	// Saving and loading go over every way on the map, so a river left without a usable descriptor
	// would show here even on tiles that the loop above does not look at.
	EXPECT_TRUE(saves_what_it_loads(w.world.get(), "river_missing_class"));
}


TEST(wegbauer_tunnels, a_ridge_one_tile_wide_gets_a_short_tunnel)
{
	wegbauer_world_t w;
	// Only one column of corners is raised, 17 of them for 16 rows. There is no flat top, so the
	// two portals stand side by side and the tunnel has no inner tile.
	for (sint16 y = 0; y <= 16; y++) {
		w->raise_grid_point(koord(8, y));  // squares 7 and 8 slope against each other
	}
	ASSERT_EQ(w.ground(7, 5)->get_grund_hang(), hang_from_koord(koord(1, 0)));
	ASSERT_EQ(w.ground(8, 5)->get_grund_hang(), hang_from_koord(koord(-1, 0)));
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::road, w.road, w.tunnel, nullptr);
	bauer.calc_straight_route(w.at(3, 5), w.at(12, 5));
	// The squares from 3 to 12 are all listed. Portals on neighbouring squares leave no jump in
	// the route, so the builder has to recognise the tunnel from the slopes while building.
	ASSERT_EQ(bauer.get_count(), 10u);
	bauer.baue();
	EXPECT_TRUE(w.ground(7, 5)->ist_tunnel());
	EXPECT_TRUE(w.ground(8, 5)->ist_tunnel());
	EXPECT_NE(w.ground(7, 5)->find<tunnel_t>(), nullptr);
}


TEST(wegbauer, elevated_ways_are_built_one_level_up)
{
	wegbauer_world_t w;
	// The road at (6, 4) runs across the route on the ground. An elevated track passes over it at
	// level 1 and needs no crossing with it.
	w.build(6, 4, w.road, ribi_t::north | ribi_t::south, w.player());
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::track | wegbauer_t::elevated_flag, w.rail);
	bauer.calc_route(w.at(3, 4), w.at(9, 4));
	ASSERT_EQ(bauer.get_count(), 7u);
	EXPECT_EQ(bauer.calc_costs(), 7 * (sint64)w.rail->get_preis());
	bauer.baue();
	for (koord3d const& k : bauer.get_route()) {
		// The ends were given at ground level, and the builder stores the raised positions in its
		// route. The lookup below relies on this, since w.ground would return the land underneath.
		EXPECT_EQ(k.z, 1) << "the route itself is raised";
		grund_t const* const gr = w->lookup(k);
		ASSERT_NE(gr, nullptr);
		EXPECT_EQ(gr->get_typ(), grund_t::monorailboden);
		EXPECT_TRUE(gr->hat_weg(track_wt));
	}
	EXPECT_TRUE(w.ground(6, 4)->hat_weg(road_wt) && !w.ground(6, 4)->hat_weg(track_wt)) << "the road below stays";
}


TEST(wegbauer, tram_track_over_a_level_crossing_replaces_the_crossing)
{
	pak_wayobj_t trolley;
	trolley.wtyp = road_wt;
	trolley.topspeed = 40;
	wegbauer_world_t w(16, { wayobj_node("Trolley", trolley, { marked_list_node(16, 300), marked_list_node(16, 301),
	                                                           marked_list_node(4, 302), marked_list_node(4, 303),
	                                                           marked_list_node(0, 304), marked_list_node(0, 305),
	                                                           tool_cursor_node("wire cursor") }) });
	weg_besch_t const* const tram_besch = w.tram;
	w.build(5, 5, w.road, ribi_t::east | ribi_t::west, w.player());
	w.build(5, 5, w.rail, ribi_t::north | ribi_t::south, w.player());
	// Building the second way type on the same square has made the level crossing. Without it the
	// rest of the test would have nothing to replace.
	ASSERT_NE(w.ground(5, 5)->find<crossing_t>(), nullptr);
	// The road under a trolley wire keeps the wire's limit when the crossing goes.
	wayobj_t::extend_wayobj(w.world.get(), w.at(5, 5), w.player(), ribi_t::east | ribi_t::west,
	                        wayobj_t::find_besch("Trolley"));
	// The wire allows 40, which is less than the road's limit on the crossing. If removing the
	// crossing gave the road its full speed again, the wire's limit would be lost, so the same
	// value is asked for again after the building.
	ASSERT_EQ(w.ground(5, 5)->get_weg(road_wt)->get_max_speed(), 40);
	wegbauer_t bauer(w.world.get(), w.player());
	bauer.route_fuer(wegbauer_t::tram_track, tram_besch);
	bauer.calc_straight_route(w.at(5, 2), w.at(5, 8));
	ASSERT_EQ(bauer.get_count(), 7u);
	bauer.baue();
	grund_t const* const gr = w.ground(5, 5);
	// With a tram track the road and the rails share the street, so the crossing object has to go
	// and the ground must no longer report a crossing.
	EXPECT_EQ(gr->find<crossing_t>(), nullptr);
	EXPECT_EQ(gr->get_weg(track_wt)->get_besch(), tram_besch);
	EXPECT_FALSE(gr->ist_uebergang());
	EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), 40);
	// Plain track along the street leaves the tram track as it is.
	wegbauer_t rail(w.world.get(), w.player());
	rail.route_fuer(wegbauer_t::track, w.rail);
	rail.calc_straight_route(w.at(5, 4), w.at(5, 6));
	// The result of this straight route is not checked by itself. What counts is that building
	// plain rail over the square does not turn the tram track back into a railway.
	rail.baue();
	EXPECT_EQ(gr->get_weg(track_wt)->get_besch(), tram_besch);
}


TEST(wegbauer, a_way_upgraded_over_a_level_crossing_keeps_the_crossings_speed)
{
	// The crossing allows 50 on the road and 100 on the track.
	struct upgrade_t
	{
		uint32 kind;
		char const* slow;
		char const* fast;
		waytype_t wt;
		koord from, to;
		uint16 cap;
	};
	for (upgrade_t const& u : { upgrade_t{ wegbauer_t::road, "Gravel", "Asphalt", road_wt, { 5, 3 }, { 5, 7 }, 50 },
	                            upgrade_t{ wegbauer_t::track, "Siding", "Rail", track_wt, { 3, 5 }, { 7, 5 }, 100 } }) {
		// The world is new for each case and brings the slow track that the second case needs. The
		// descriptors are looked up after it, as they belong to the data loaded with it.
		wegbauer_world_t w(16, { way_node("Siding", way_of(track_wt, 40), way_images(110)) });
		weg_besch_t const* const slow = wegbauer_t::get_besch(u.slow);
		weg_besch_t const* const fast = wegbauer_t::get_besch(u.fast);
		bool const road_first = u.wt == road_wt;
		// The road goes down column 5 and the track along row 5 in both cases. The way that is
		// upgraded starts out slow, the other one is the usual kind, and the route follows the
		// upgraded way over the crossing.
		w.build(5, 5, road_first ? slow : w.road, ribi_t::north | ribi_t::south, w.player());
		w.build(5, 5, road_first ? w.rail : slow, ribi_t::east | ribi_t::west, w.player());
		grund_t* const gr = w.ground(5, 5);
		ASSERT_NE(gr->find<crossing_t>(), nullptr);
		wegbauer_t bauer(w.world.get(), w.player());
		bauer.route_fuer(u.kind, fast);
		bauer.calc_straight_route(w.at(u.from.x, u.from.y), w.at(u.to.x, u.to.y));
		ASSERT_EQ(bauer.get_count(), 5u);
		bauer.baue();
		weg_t const* const weg = gr->get_weg(u.wt);
		EXPECT_EQ(weg->get_besch(), fast) << u.fast;
		EXPECT_NE(gr->find<crossing_t>(), nullptr);
		// A loaded game caps it so, too.
		EXPECT_EQ(weg->get_max_speed(), u.cap) << u.fast;
	}
}



namespace {

// Counts all ways on a ground, of whatever type. Asking for the way of one type returns a single
// one and would not show a second road left behind when the ground was replaced by a head.
uint32 count_ways(grund_t const* gr)
{
	uint32 n = 0;
	for (uint8 i = 0; i < gr->get_top(); i++) {
		n += dynamic_cast<weg_t const*>(gr->obj_bei(i)) ? 1 : 0;
	}
	return n;
}

} // namespace

TEST(wegbauer, a_road_over_a_dip_or_a_ridge_stays_joined_end_to_end)
{
	struct dip_case_t
	{
		char const* name;
		koord from, to;
		bool straight;
		bool ridge;  // a ridge gets a short tunnel, a dip a short bridge
	};
	// Squares 7 and 8 of row (column) 5 slope against each other.
	dip_case_t const cases[] = {
		{ "dip eastwards, straight", koord(3, 5), koord(12, 5), true, false },
		{ "dip westwards, straight", koord(12, 5), koord(3, 5), true, false },
		{ "dip southwards, straight", koord(5, 3), koord(5, 12), true, false },
		{ "dip eastwards, searched", koord(3, 5), koord(12, 5), false, false },
		{ "dip westwards, searched", koord(12, 5), koord(3, 5), false, false },
		{ "ridge eastwards, straight", koord(3, 5), koord(12, 5), true, true },
		{ "ridge northwards, straight", koord(5, 12), koord(5, 3), true, true },
	};
	for (dip_case_t const& c : cases) {
		// An ASSERT that fails ends the whole test, so later cases would not run. The trace adds
		// the name of the case to the messages, which otherwise show the same lines for all of
		// them.
		SCOPED_TRACE(c.name);
		wegbauer_world_t w;
		bool const along_x = c.from.y == c.to.y;
		for (sint16 k = 0; k <= 16; k++) {
			// A line of corners at coordinate 8 is moved by one level, across the direction of the
			// route. For a route along x it is column 8, for one along y row 8, and the slopes
			// fall on squares 7 and 8 of the route.
			koord const corner = along_x ? koord(8, k) : koord(k, 8);
			if (c.ridge) {
				w->raise_grid_point(corner);
			}
			else {
				w->lower_grid_point(corner);
			}
		}
		koord const a = along_x ? koord(7, 5) : koord(5, 7);
		koord const b = along_x ? koord(8, 5) : koord(5, 8);
		// The two slopes must face each other. Only then can one square take the first head and
		// the next one the second, without a tile between them.
		ASSERT_EQ(hang_t::gegenueber(w.ground(a.x, a.y)->get_grund_hang()), w.ground(b.x, b.y)->get_grund_hang());
		wegbauer_t bauer(w.world.get(), w.player());
		bauer.route_fuer(wegbauer_t::road, w.road, c.ridge ? w.tunnel : nullptr, c.ridge ? nullptr : w.bridge);
		if (c.straight) {
			bauer.calc_straight_route(w.at(c.from.x, c.from.y), w.at(c.to.x, c.to.y));
		}
		else {
			bauer.calc_route(w.at(c.from.x, c.from.y), w.at(c.to.x, c.to.y));
		}
		koord3d_vector_t const route = bauer.get_route();
		ASSERT_EQ(route.get_count(), 10u);
		bauer.baue();

		for (koord const head : { a, b }) {
			grund_t const* const gr = w.ground(head.x, head.y);
			EXPECT_TRUE(c.ridge ? gr->ist_tunnel() : gr->ist_bruecke()) << head.get_str();
			// The head replaces the ground that carried the road. Its way must be moved over or
			// rebuilt, with one road as the result and not two.
			EXPECT_EQ(count_ways(gr), 1u) << "the old way carries on at " << head.get_str();
		}
		// Written as i + 1 < count because the count is unsigned, so an empty route gives no pass
		// at all. Ten entries give nine pairs.
		for (uint32 i = 0; i + 1 < route.get_count(); i++) {
			koord const here = route[i].get_2d();
			koord const there = route[i + 1].get_2d();
			// The direction is worked out from the two positions, so the same check serves routes
			// in all directions. The first tile must lead that way and the second must lead back,
			// also between the two heads.
			ribi_t::ribi const dir = ribi_from_koord(there - here);
			weg_t const* const from = w.ground(here.x, here.y)->get_weg(road_wt);
			weg_t const* const to = w.ground(there.x, there.y)->get_weg(road_wt);
			ASSERT_TRUE(from && to) << here.get_str();
			EXPECT_NE(from->get_ribi_unmasked() & dir, 0) << "from " << here.get_str();
			EXPECT_NE(to->get_ribi_unmasked() & ribi_t::rueckwaerts(dir), 0) << "into " << there.get_str();
		}
	}
}


// ---- the end search, the heads and the span, case by case ----

namespace {

// A bridge of at most one level's height and one with pillars under every
// second span tile, besides the fixture's own.
std::vector<pak_node_t> more_bridges()
{
	std::vector<pak_node_t> nodes;
	nodes.push_back(test_bridge_node("Low", road_wt, 200, 20, 0, 0, 60, 1));
	nodes.push_back(test_bridge_node("Trestle", road_wt, 200, 20, 0, 2));
	return nodes;
}

} // namespace

TEST(wegbauer_bridges, where_an_end_search_ends)
{
	wegbauer_world_t w(24, more_bridges());
	river_across(w, 6);
	spieler_t* const sp = w.player();
	// Each row y starts at a road that ends at the river bank at (5, y).
	for (sint16 y : { 2, 6, 8, 12, 14 }) {
		w.build(5, y, w.road, ribi_t::west, sp);
	}
	// The road at (7, 6) runs north and south, so it is no end for an eastward bridge, and outside
	// route mode the search goes on to x 8. The road there leads east, away from the bridge, and
	// fits.
	w.build(7, 6, w.road, ribi_t::north | ribi_t::south, sp);  // crosses under
	w.build(8, 6, w.road, ribi_t::east, sp);
	w.build(7, 8, w.runway, ribi_t::north | ribi_t::south, sp);
	for (sint16 x = 7; x <= 10; x++) {
		w.make_water(x, 12);  // water from x = 6 to 10: land on the sixth tile
		w.make_water(x, 14);
	}
	w.make_water(11, 14);  // land on the seventh tile
	// The limit counts the tiles between the ends. Five of them reach from x 6 to 10, so the
	// search from x 5 can still end at x 11, the sixth tile, but not at x 12.
	w->get_settings().way_max_bridge_len = 5;
	bruecke_besch_t const* const low = brueckenbauer_t::get_besch("Low");
	ASSERT_NE(low, nullptr);
	struct row_t
	{
		char const* what;
		sint16 y;
		bruecke_besch_t const* besch;
		bool route_mode;
		uint32 min_length;
		koord3d end;
		char const* msg;
	};
	koord3d const none = koord3d::invalid;
	row_t const rows[] = {
		{ "a road under the bridge is passed", 6, w.bridge, false, 0, w.at(8, 6), nullptr },
		{ "a runway stops it", 8, w.bridge, true, 1, none, "A bridge must start on a way!" },
		{ "too deep for its type", 2, low, false, 0, none, "bridge is too high for its type!" },
		{ "the sixth tile in route mode", 12, w.bridge, true, 1, w.at(11, 12), nullptr },
		{ "the seventh is never reached", 14, w.bridge, true, 1, none, "A bridge must start on a way!" },
	};
	for (row_t const& r : rows) {
		// The message starts with a text that the search does not give. A null message afterwards
		// shows that the search itself cleared it and did not just leave it alone.
		char const* msg = "untouched";
		koord3d const end = brueckenbauer_t::finde_ende(w.world.get(), sp, w.at(5, r.y), koord(1, 0), r.besch, msg, r.route_mode,
		                                                r.min_length);
		EXPECT_EQ(end, r.end) << r.what;
		if (r.msg) {
			EXPECT_STREQ(msg, r.msg) << r.what;
		}
		else {
			EXPECT_EQ(msg, nullptr) << r.what;
		}
	}
}


TEST(wegbauer_bridges, which_grounds_carry_a_head_and_which_starts_are_refused)
{
	wegbauer_world_t w(24);
	spieler_t* const sp = w.player();
	w.build(3, 3, w.road, ribi_t::east, sp);
	w.build(4, 3, w.road, ribi_t::east, w.other());
	w.build(5, 3, w.road, ribi_t::north | ribi_t::south, sp);
	// The second way on this square crosses the first and makes a level crossing. A head has room
	// for one way along the bridge, so the square is refused although both ways belong to the
	// player.
	w.build(5, 3, w.rail, ribi_t::east | ribi_t::west, sp);  // a level crossing
	w.build(6, 3, w.road, ribi_t::east | ribi_t::west, sp);
	leitung_t* const line = new leitung_t(w.world.get(), w.ground(6, 3)->get_pos(), sp);
	w.ground(6, 3)->obj_add(line);
	line->set_besch(w.power);
	// This road leads both east and west and is not in the table below. It serves the start check
	// at the end: with two directions the entry cannot tell which way the bridge should go.
	w.build(7, 3, w.road, ribi_t::east | ribi_t::west, sp);
	grund_t* const depot_ground = w.ground(8, 3);
	w.build(8, 3, w.road, ribi_t::east, sp);
	depot_ground->obj_add(new strassendepot_t(w.world.get(), depot_ground->get_pos(), sp, nullptr));
	w.build(9, 3, w.road, ribi_t::east, sp);
	halthandle_t const halt = haltestelle_t::create_halt(w.world.get(), koord(9, 3), sp);
	ASSERT_TRUE(halt->add_grund(w.ground(9, 3)));
	struct row_t
	{
		char const* what;
		sint16 x;
		bool ok;
	} const rows[] = {
		{ "open land", 2, true },
		{ "an own road", 3, true },
		{ "another player's road", 4, false },
		{ "a level crossing", 5, false },
		{ "a road under a power line", 6, false },
		{ "a depot", 8, false },
		{ "a stop", 9, false },
	};
	for (row_t const& r : rows) {
		// The ground alone is judged here, without a direction or a search, so bare land is a
		// fitting end and the roads differ only in their owner and in what else stands on the
		// square.
		EXPECT_EQ(brueckenbauer_t::ist_ende_ok(sp, w.ground(r.x, 3)), r.ok) << r.what;
	}
	EXPECT_STREQ(brueckenbauer_t::baue(w.world.get(), sp, koord(7, 3), w.bridge), "A bridge must start on a way!")
		<< "a road that goes on both ways";
	EXPECT_STREQ(brueckenbauer_t::baue(w.world.get(), sp, koord(6, 3), w.bridge), "Tile not empty.") << "a power line";
}


TEST(wegbauer_bridges, heads_pillars_speed_and_who_pays)
{
	wegbauer_world_t w(24, more_bridges());
	river_across(w, 12);
	river_across(w, 13);
	river_across(w, 14);
	spieler_t* const sp = w.player();
	bruecke_besch_t const* const trestle = brueckenbauer_t::get_besch("Trestle");
	ASSERT_NE(trestle, nullptr);
	// A fast road up to the bank, over the river and on.
	for (sint16 y : { 4, 8 }) {
		// Each row has a road that ends on the bank at 11 and another that begins at 15, with
		// water at 12 to 14. The two rows are alike, so row 8 can be used for the public player
		// after row 4 is built.
		w.build(10, y, w.road, ribi_t::west | ribi_t::east, sp);
		w.build(11, y, w.road, ribi_t::west, sp);
		w.build(15, y, w.road, ribi_t::east, sp);
	}
	sint64 const before = sp->get_construction_total();
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(11, 4), trestle), nullptr);
	EXPECT_EQ(sp->get_construction_total() - before, -5 * (sint64)trestle->get_preis()) << "two heads, three span tiles";
	for (sint16 x = 11; x <= 15; x++) {
		// The two heads are surface grounds at level 0 and the span tiles hang at level 1, so they
		// are fetched in different ways but must pass the same checks.
		grund_t const* const gr = x == 11 || x == 15 ? w.ground(x, 4) : w->lookup(koord3d(x, 4, 1));
		ASSERT_TRUE(gr && gr->hat_weg(road_wt)) << x;
		// The heads had a faster road before the bridge was built. They must take the bridge's
		// limit as well, not just the span tiles that are new.
		EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), (sint32)trestle->get_topspeed()) << x << ": no faster than the bridge";
	}
	EXPECT_EQ(w.ground(11, 4)->get_weg_hang(), hang_from_koord(koord(1, 0))) << "a flat head is a ramp";
	// Pillars under every second coordinate along the bridge, one per level
	// down to the water, offsets one tile height apart.
	for (sint16 x = 12; x <= 14; x++) {
		std::vector<int> offsets;
		grund_t const* const water = w.ground(x, 4);
		for (uint8 i = 0; i < water->get_top(); i++) {
			if (water->obj_bei(i)->get_typ() == ding_t::pillar) {
				// An object is drawn higher the more negative its y offset is. The sign is turned
				// so that the values grow upwards and can be compared with heights.
				offsets.push_back(-static_cast<pillar_t const*>(water->obj_bei(i))->get_yoff());  // upwards
			}
		}
		std::vector<int> expected;
		// Whether a tile has pillars depends on its map coordinate and not on its distance from
		// the head: 12 and 14 are even and have them, 13 has none.
		if (x % 2 == 0) {
			// One offset for each level from the water up to the land at level 0. With water at -1
			// these would be one tile height and 0, two pillars under the tile.
			for (int j = -water->get_hoehe(); j >= 0; j--) {
				expected.push_back(umgebung_t::tile_height * j);
			}
		}
		// The order of the objects on the ground does not matter here, so the offsets are sorted
		// from the largest down, the order in which the expected ones are made.
		std::sort(offsets.begin(), offsets.end(), std::greater<int>());
		EXPECT_EQ(offsets, expected) << x;
	}
	// The public player builds free.
	spieler_t* const publik = w.publik();
	sint64 const public_before = publik->get_construction_total();
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), publik, koord(11, 8), trestle), nullptr);
	EXPECT_EQ(publik->get_construction_total(), public_before);
}


TEST(wegbauer_tunnels, portals_join_the_road_outside_and_drop_its_footpath)
{
	wegbauer_world_t w;
	w.raise(6, 0, 15, 7);  // a hill up to the map's east edge, lower land south of it
	w.raise(6, 10, 9, 15);  // a ridge with a far side
	w.raise(7, 10, 8, 15);
	spieler_t* const sp = w.player();
	// A road with a footpath up to the foot of the ridge; the slope itself is bare.
	w.build(5, 12, w.road, ribi_t::east, sp);
	w.ground(5, 12)->get_weg(road_wt)->set_gehweg(true);
	ASSERT_NE(w.ground(6, 12)->get_grund_hang(), 0);
	// The start is the bare slope at x 6, one level up, with no way on it to give a direction. The
	// direction comes from the slope, and the portal has to find the road at x 5 by itself.
	EXPECT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(6, 12), w.tunnel, true), nullptr);
	grund_t const* const portal = w.ground(6, 12);
	ASSERT_TRUE(portal->ist_tunnel() && portal->hat_weg(road_wt));
	EXPECT_EQ(portal->get_weg_ribi_unmasked(road_wt) & ribi_t::west, ribi_t::west) << "joined to the road outside";
	EXPECT_EQ(w.ground(5, 12)->get_weg_ribi_unmasked(road_wt) & ribi_t::east, ribi_t::east);
	// The road outside has a footpath, and the portal takes its road from there. The footpath must
	// not come along with it.
	EXPECT_FALSE(portal->get_weg(road_wt)->hat_gehweg()) << "no footpath in a tunnel";

	// Into the hill that reaches the map edge: no far portal.
	ASSERT_NE(w.ground(5, 3)->get_grund_hang(), 0);
	// The slope at x 5 is a good start, but the hill stays raised up to the last column. The
	// search leaves the map without finding a slope down, and no near portal may be left standing.
	EXPECT_STREQ(tunnelbauer_t::baue(w.world.get(), sp, koord(5, 3), w.tunnel, true), "Tunnel must start on single way!");
	EXPECT_FALSE(w.ground(5, 3)->ist_tunnel()) << "nothing changes on a refusal";
}



// A scripted scenario's box stops the end searches of bridges and tunnels
// with its text.
TEST(wegbauer_bridges, a_scenarios_box_stops_the_end_searches)
{
	wegbauer_world_t w;
	river_across(w, 6);
	w.build(5, 4, w.road, ribi_t::west, w.player());
	w.raise(10, 0, 13, 15);  // a hill with portals at x 10 and 13
	w.raise(11, 0, 12, 15);
	scenario_t* const sc = new scenario_t(w.world.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	w.world->set_scenario(sc);
	using rule_t = scenario_t::forbidden_t;
	// The box covers column 6, the river itself, and neither the start at x 5 nor the bank at x 7.
	// A forbidden tile under the span is enough to stop the search.
	rule_t* const no_bridge = new rule_t(15, 0x100F, road_wt, koord(6, 0), koord(6, 15), -128, 127);
	no_bridge->error = "No bridge over the river.";
	sc->apply_forbid_rule(no_bridge, true);
	// This box covers column 12, an inner tile between the portals at 10 and 13. The tunnel rule
	// has -1 in place of a way type and holds for the road tunnel asked for below.
	rule_t* const no_tunnel = new rule_t(15, 0x1010, -1, koord(12, 0), koord(12, 15), -128, 127);
	no_tunnel->error = "The hill stays whole.";
	sc->apply_forbid_rule(no_tunnel, true);
	char const* msg = nullptr;
	koord3d const end = brueckenbauer_t::finde_ende(w.world.get(), w.player(), w.at(5, 4), koord(1, 0), w.bridge, msg, true, 1);
	EXPECT_EQ(end, koord3d::invalid);
	EXPECT_STREQ(msg, "No bridge over the river.");
	char const* tunnel_msg = nullptr;
	grund_t const* const portal = w.ground(10, 5);
	ASSERT_EQ(portal->get_hoehe(), 1);
	koord3d const far = tunnelbauer_t::finde_ende(w.world.get(), w.player(), portal->get_pos(), koord(1, 0), road_wt, &tunnel_msg);
	EXPECT_EQ(far, koord3d::invalid);
	// Here the message comes through a pointer that may be null, unlike the reference of the
	// bridge search. The text is that of the rule, so the player reads the scenario's own reason.
	EXPECT_STREQ(tunnel_msg, "The hill stays whole.");
}


TEST(wegbauer, a_dip_or_ridge_whose_bridge_or_tunnel_is_refused_keeps_its_road_joined)
{
	struct refused_case_t
	{
		char const* name;
		bool ridge;
	};
	refused_case_t const cases[] = { { "dip, no bridge allowed", false }, { "ridge, no tunnel allowed", true } };
	for (refused_case_t const& c : cases) {
		SCOPED_TRACE(c.name);
		wegbauer_world_t w;
		for (sint16 k = 0; k <= 16; k++) {
			if (c.ridge) {
				w->raise_grid_point(koord(8, k));
			}
			else {
				w->lower_grid_point(koord(8, k));
			}
		}
		scenario_t* const sc = new scenario_t(w.world.get());
		sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
		w.world->set_scenario(sc);
		uint16 const tool = c.ridge ? 0x1010 : 0x100F;
		// The box covers columns 7 and 8, the two sloping squares where the heads or portals would
		// stand. The tool is the bridge for the dip and the tunnel for the ridge, so building a
		// plain road there stays allowed.
		sc->apply_forbid_rule(new scenario_t::forbidden_t(15, tool, -1, koord(7, 0), koord(8, 15), -128, 127), true);

		spieler_t* const sp = w.player();
		wegbauer_t bauer(w.world.get(), sp);
		bauer.route_fuer(wegbauer_t::road, w.road, c.ridge ? w.tunnel : nullptr, c.ridge ? nullptr : w.bridge);
		bauer.calc_straight_route(w.at(3, 5), w.at(12, 5));
		ASSERT_EQ(bauer.get_count(), 10u);
		sint64 const estimate = bauer.calc_costs();
		sint64 const before = sp->get_construction_total();
		bauer.baue();
		// The estimate must foresee the refusal too. If it had priced the bridge or the tunnel
		// while baue laid plain road over the slopes, the two sums would differ.
		EXPECT_EQ(sp->get_construction_total() - before, -estimate);
		for (sint16 x = 3; x < 12; x++) {
			weg_t const* const here = w.ground(x, 5)->get_weg(road_wt);
			weg_t const* const east = w.ground(x + 1, 5)->get_weg(road_wt);
			// The two sloping squares are the critical ones. After the refused bridge or tunnel
			// they must have been given an ordinary road, joined to each other and to both sides.
			ASSERT_TRUE(here && east) << x;
			EXPECT_NE(here->get_ribi_unmasked() & ribi_t::east, 0) << x;
			EXPECT_NE(east->get_ribi_unmasked() & ribi_t::west, 0) << x + 1;
		}
		EXPECT_FALSE(w.ground(7, 5)->ist_bruecke() || w.ground(7, 5)->ist_tunnel());
	}
}


TEST(wegbauer, an_elevated_way_over_a_dip_or_ridge_stays_up_and_joined)
{
	for (bool const ridge : { false, true }) {
		SCOPED_TRACE(ridge ? "ridge" : "dip");
		wegbauer_world_t w;
		for (sint16 k = 0; k <= 16; k++) {
			if (ridge) {
				w->raise_grid_point(koord(8, k));
			}
			else {
				w->lower_grid_point(koord(8, k));
			}
		}
		spieler_t* const sp = w.player();
		wegbauer_t bauer(w.world.get(), sp);
		// A bridge and a tunnel are both offered, so it is up to the builder to leave them out.
		// The elevated way runs above the ground, and the slopes below do not concern it.
		bauer.route_fuer((wegbauer_t::build_type_t)(wegbauer_t::road | wegbauer_t::elevated_flag), w.road, w.tunnel, w.bridge);
		bauer.calc_straight_route(w.at(3, 5), w.at(12, 5));
		ASSERT_EQ(bauer.get_count(), 10u);
		sint64 const estimate = bauer.calc_costs();
		sint64 const before = sp->get_construction_total();
		bauer.baue();
		EXPECT_EQ(sp->get_construction_total() - before, -estimate) << "no bridge or tunnel on the ground below";
		EXPECT_FALSE(w.ground(7, 5)->ist_tunnel() || w.ground(7, 5)->ist_bruecke());
		koord3d_vector_t const& route = bauer.get_route();
		for (uint32 i = 0; i + 1 < route.get_count(); i++) {
			// The positions in the route are the raised ones, so the lookup finds the elevated
			// grounds and not the land. Neighbours must lead to each other also where the ground
			// below changes its height.
			weg_t const* const here = w->lookup(route[i])->get_weg(road_wt);
			weg_t const* const next = w->lookup(route[i + 1])->get_weg(road_wt);
			ASSERT_TRUE(here && next) << route[i].get_str();
			EXPECT_NE(here->get_ribi_unmasked() & ribi_t::east, 0) << route[i].get_str();
			EXPECT_NE(next->get_ribi_unmasked() & ribi_t::west, 0) << route[i + 1].get_str();
		}
	}
}
