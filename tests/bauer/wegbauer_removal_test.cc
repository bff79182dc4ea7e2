// Taking down whole bridges and tunnels.
#include <gtest/gtest.h>

#include <string>

#include "dings/bruecke.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "dings/leitung.h"
#include "gui/werkzeug_waehler.h"
#include "kolwerkz.h"
#include "kolmenu.h"
#include "dings/pillar.h"
#include "dings/senke.h"
#include "dings/tunnel.h"
#include "boden/tunnelboden.h"
#include "dings/wayobj.h"
#include "wegbauer_fixture.h"
#include "../map_test_objects.h"
#include "../tool_world_fixture.h"

namespace {

// A road viaduct of player 0 from (4, 5) to (9, 5), its heads on the slopes
// of a valley two levels deep, the roads going on beyond both heads.
struct bridge_world_t : wegbauer_world_t
{
	explicit bridge_world_t(uint8 owner = 0)
	{
		lower(6, 0, 7, 15);
		lower(6, 0, 7, 15);
		spieler_t* const sp = world->get_spieler(owner);
		build(3, 5, road, ribi_t::east, sp);
		build(4, 5, road, ribi_t::west, sp);
		build(9, 5, road, ribi_t::east, sp);
		build(10, 5, road, ribi_t::west, sp);
		EXPECT_EQ(brueckenbauer_t::baue(world.get(), sp, koord(4, 5), viaduct), nullptr);
		EXPECT_TRUE(ground(4, 5)->ist_bruecke() && ground(9, 5)->ist_bruecke());
	}

	int bridge_grounds() const
	{
		int n = 0;
		for (sint16 x = 3; x <= 10; x++) {
			planquadrat_t const* const pl = world->access(x, 5);
			for (uint8 b = 0; b < pl->get_boden_count(); b++) {
				n += pl->get_boden_bei(b)->ist_bruecke() ? 1 : 0;
			}
		}
		return n;
	}
};

int pillars_at(grund_t const* gr)
{
	int n = 0;
	for (uint8 i = 0; i < gr->get_top(); i++) {
		n += gr->obj_bei(i)->get_typ() == ding_t::pillar ? 1 : 0;
	}
	return n;
}

} // namespace

TEST(brueckenbauer_remove, from_any_tile_the_whole_bridge_goes)
{
	for (sint16 from : { 4, 6, 9 }) {
		bridge_world_t w;
		spieler_t* const sp = w.player();
		ASSERT_EQ(w.bridge_grounds(), 6);
		ASSERT_GT(pillars_at(w.ground(6, 5)), 0);
		koord3d const pos = from == 4 || from == 9 ? w.at(from, 5) : koord3d(from, 5, 0);
		ASSERT_NE(w->lookup(pos), nullptr) << from;
		sint64 const maintenance = sp->get_maintenance();
		sint64 const before = sp->get_construction_total();
		EXPECT_EQ(brueckenbauer_t::remove(w.world.get(), sp, pos, road_wt), nullptr) << from;
		EXPECT_EQ(w.bridge_grounds(), 0) << from;
		for (sint16 x = 5; x <= 8; x++) {
			EXPECT_EQ(w->access(x, 5)->get_boden_count(), 1) << from << " " << x;
			EXPECT_EQ(pillars_at(w.ground(x, 5)), 0) << from << " " << x;
		}
		// The heads keep their roads, leading away from the bridge only.
		EXPECT_EQ(w.ground(4, 5)->get_typ(), grund_t::boden) << from;
		EXPECT_EQ(w.ground(4, 5)->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::west) << from;
		EXPECT_EQ(w.ground(9, 5)->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::east) << from;
		EXPECT_EQ(w.ground(9, 5)->get_weg(road_wt)->get_max_speed(), w.road->get_topspeed()) << from;
		// Each piece books its price, and the ways of the four span tiles theirs.
		EXPECT_EQ(sp->get_construction_total() - before,
		          -6 * (sint64)w.viaduct->get_preis() - 4 * (sint64)w.road->get_preis()) << from;
		EXPECT_LT(sp->get_maintenance(), maintenance) << from;
	}
}

// A head that had a trolley wire over its road keeps the wire's limit when
// the bridge goes, as a loaded game has it.
TEST(brueckenbauer_remove, a_wired_head_keeps_the_wires_speed)
{
	pak_wayobj_t trolley;
	trolley.wtyp = road_wt;
	trolley.topspeed = 40;  // below the road's 120 and the viaduct's 60
	wegbauer_world_t w(16, { wayobj_node("Trolley", trolley, { marked_list_node(16, 300), marked_list_node(16, 301),
	                                                           marked_list_node(4, 302), marked_list_node(4, 303),
	                                                           marked_list_node(0, 304), marked_list_node(0, 305),
	                                                           tool_cursor_node("wire cursor") }) });
	w.lower(6, 0, 7, 15);
	w.lower(6, 0, 7, 15);
	spieler_t* const sp = w.player();
	w.build(3, 5, w.road, ribi_t::east, sp);
	w.build(4, 5, w.road, ribi_t::west, sp);
	w.build(9, 5, w.road, ribi_t::east, sp);
	w.build(10, 5, w.road, ribi_t::west, sp);
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), w.viaduct), nullptr);
	for (sint16 x : { 3, 4 }) {
		wayobj_t::extend_wayobj(w.world.get(), w.at(x, 5), sp, x == 3 ? ribi_t::east : ribi_t::west,
		                        wayobj_t::find_besch("Trolley"));
	}
	ASSERT_TRUE(w.ground(4, 5)->get_weg(road_wt)->is_electrified());
	ASSERT_EQ(brueckenbauer_t::remove(w.world.get(), sp, w.at(4, 5), road_wt), nullptr);
	weg_t const* const road = w.ground(4, 5)->get_weg(road_wt);
	ASSERT_NE(road, nullptr);
	ASSERT_NE(w.ground(4, 5)->get_wayobj(road_wt), nullptr);
	EXPECT_EQ(road->get_max_speed(), 40);
}


TEST(brueckenbauer_remove, what_the_player_may_not_remove_keeps_the_bridge)
{
	bridge_world_t w;
	EXPECT_STREQ(brueckenbauer_t::remove(w.world.get(), w.other(), w.at(4, 5), road_wt), "Die Bruecke ist nicht frei!\n");
	EXPECT_EQ(w.bridge_grounds(), 6);
	halthandle_t const halt = haltestelle_t::create_halt(w.world.get(), koord(9, 5), w.other());
	ASSERT_TRUE(halt->add_grund(w.ground(9, 5)));
	EXPECT_STREQ(brueckenbauer_t::remove(w.world.get(), w.player(), w.at(4, 5), road_wt), "Die Bruecke ist nicht frei!\n");
	EXPECT_EQ(w.bridge_grounds(), 6);
}

// A liquidated company's bridge goes whole; its roads stay for everybody.
TEST(brueckenbauer_remove, a_liquidated_company_leaves_no_bridge)
{
	bridge_world_t w(2);
	w.other()->ai_bankrupt();
	EXPECT_EQ(w.bridge_grounds(), 0);
	for (sint16 x = 3; x <= 10; x++) {
		planquadrat_t const* const pl = w->access(x, 5);
		EXPECT_EQ(pl->get_boden_count(), 1) << x;
		grund_t const* const gr = pl->get_kartenboden();
		for (uint8 i = 0; i < gr->get_top(); i++) {
			EXPECT_NE(gr->obj_bei(i)->get_player_nr(), 2) << x;
		}
	}
	EXPECT_TRUE(w.ground(4, 5)->hat_weg(road_wt));
	EXPECT_EQ(w.other()->get_maintenance(), 0);
}

// A tunnel of player 0 through a ridge from (6, 5) to (9, 5), roads going
// on outside both portals.
TEST(tunnelbauer_remove, from_either_portal_the_whole_tunnel_goes)
{
	for (sint16 from : { 6, 9 }) {
		wegbauer_world_t w;
		w.raise(6, 0, 9, 15);
		w.raise(7, 0, 8, 15);
		for (sint16 y = 0; y < 16; y++) {
			w.build(7, y, w.rail, ribi_t::north | ribi_t::south, w.other());  // the way over the top is closed
		}
		spieler_t* const sp = w.player();
		wegbauer_t bauer(w.world.get(), sp);
		bauer.route_fuer(wegbauer_t::road, w.road, w.tunnel, nullptr);
		bauer.calc_route(w.at(2, 5), w.at(13, 5));
		bauer.baue();
		ASSERT_TRUE(w.ground(6, 5)->ist_tunnel() && w.ground(9, 5)->ist_tunnel());
		ASSERT_NE(w->lookup(koord3d(7, 5, 1)), nullptr);
		sint64 const maintenance = sp->get_maintenance();

		EXPECT_EQ(tunnelbauer_t::remove(w.world.get(), sp, w.at(from, 5), road_wt), nullptr) << from;
		for (sint16 x = 7; x <= 8; x++) {
			EXPECT_EQ(w->access(x, 5)->get_boden_count(), 1) << from << " " << x;
		}
		for (sint16 x : { 6, 9 }) {
			grund_t const* const gr = w.ground(x, 5);
			EXPECT_EQ(gr->get_typ(), grund_t::boden) << from << " " << x;
			EXPECT_EQ(gr->find<tunnel_t>(), nullptr) << from << " " << x;
			ASSERT_TRUE(gr->hat_weg(road_wt)) << from << " " << x;
			EXPECT_EQ(gr->get_weg(road_wt)->get_ribi_unmasked(), x == 6 ? ribi_t::west : ribi_t::east) << from;
			EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), w.road->get_topspeed()) << from;
		}
		EXPECT_TRUE(w.ground(5, 5)->hat_weg(road_wt)) << "the road outside stays";
		// The inner tiles' tunnels cost nothing more; the portals pay for their roads again.
		EXPECT_EQ(sp->get_maintenance() - maintenance,
		          2 * ((sint64)w.road->get_wartung() - w.tunnel->get_wartung()) -
		              2 * ((sint64)w.tunnel->get_wartung())) << from;
	}
}

TEST(tunnelbauer_remove, a_dead_end_tunnel_leaves_a_bare_slope)
{
	wegbauer_world_t w;
	w.raise(6, 0, 9, 15);
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), w.player(), koord(5, 7), w.tunnel, false), nullptr);
	ASSERT_TRUE(w.ground(5, 7)->ist_tunnel());
	EXPECT_EQ(tunnelbauer_t::remove(w.world.get(), w.player(), w.at(5, 7), road_wt), nullptr);
	grund_t const* const gr = w.ground(5, 7);
	EXPECT_EQ(gr->get_typ(), grund_t::boden);
	EXPECT_NE(gr->get_grund_hang(), 0);
	EXPECT_EQ(gr->get_top(), 0);
	EXPECT_EQ(w->access(6, 7)->get_boden_count(), 1);
}

TEST(tunnelbauer_remove, what_the_player_may_not_remove_keeps_the_tunnel)
{
	wegbauer_world_t w;
	w.raise(6, 0, 9, 15);
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), w.player(), koord(5, 7), w.tunnel, false), nullptr);
	EXPECT_STREQ(tunnelbauer_t::remove(w.world.get(), w.other(), w.at(5, 7), road_wt), "Der Tunnel ist nicht frei!\n");
	EXPECT_TRUE(w.ground(5, 7)->ist_tunnel());
}


// The remover takes an underground route apart square by square: each
// square that goes stops costing the tunnel's maintenance, and the way or
// power line in it, which the tunnel paid for, costs nothing on its way out.
TEST(tunnelbauer_remove, a_square_removed_inside_a_tunnel_stops_costing)
{
	for (waytype_t const wt : { road_wt, powerline_wt }) {
		wegbauer_world_t w(16, { test_tunnel_node("Cable", powerline_wt, 100, 7) });
		w.raise(6, 0, 12, 15);
		w.raise(7, 0, 11, 15);
		spieler_t* const sp = w.player();
		tunnel_besch_t const* const besch = wt == road_wt ? w.tunnel : tunnelbauer_t::get_besch("Cable");
		ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(6, 5), besch, false), nullptr) << wt;
		sint8 const z = w.ground(6, 5)->get_hoehe();
		wegbauer_t bauer(w.world.get(), sp);
		bauer.route_fuer((wegbauer_t::build_type_t)((int)wt | wegbauer_t::underground_flag), w.road, besch, nullptr);
		bauer.calc_straight_route(koord3d(7, 5, z), koord3d(9, 5, z));
		ASSERT_EQ(bauer.get_count(), 3u) << wt;
		bauer.baue();
		sint64 const before = sp->get_maintenance();
		ASSERT_EQ(before, 4 * (sint64)besch->get_wartung()) << wt << ": the tunnel pays for what it carries";

		wkz_remover_t remover;
		for (sint16 x = 9; x >= 7; x--) {
			for (int click = 0; click < 2 && w->access(x, 5)->get_boden_count() > 1; click++) {
				remover.work(w.world.get(), sp, koord3d(x, 5, z));
			}
			ASSERT_EQ(w->access(x, 5)->get_boden_count(), 1) << wt << " " << x;
			EXPECT_EQ(sp->get_maintenance(), before - (10 - x) * (sint64)besch->get_wartung()) << wt << " " << x;
		}
	}
}


// A power-line bridge comes down to fresh lines of the former owners on
// both heads, joined to the lines beyond them.
TEST(brueckenbauer_remove, a_power_line_bridge_leaves_lines_on_its_heads)
{
	wegbauer_world_t w(16, { test_bridge_node("Span", powerline_wt, 200, 5) });
	w.lower(6, 0, 7, 15);
	w.lower(6, 0, 7, 15);
	spieler_t* const sp = w.player();
	for (sint16 x : { 3, 4, 9, 10 }) {
		grund_t* const gr = w.ground(x, 5);
		leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), sp);
		gr->obj_add(line);
		line->laden_abschliessen();
	}
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), brueckenbauer_t::get_besch("Span")), nullptr);
	ASSERT_TRUE(w.ground(4, 5)->ist_bruecke() && w.ground(9, 5)->ist_bruecke());
	EXPECT_EQ(brueckenbauer_t::remove(w.world.get(), sp, koord3d(6, 5, w.ground(4, 5)->get_hoehe() + 1), powerline_wt),
	          nullptr);
	for (sint16 x : { 4, 9 }) {
		grund_t const* const head = w.ground(x, 5);
		EXPECT_EQ(head->get_typ(), grund_t::boden) << x;
		leitung_t const* const line = static_cast<leitung_t const*>(head->get_leitung());
		ASSERT_NE(line, nullptr) << x;
		EXPECT_EQ(line->get_besitzer(), sp) << x;
		ribi_t::ribi const outward = x == 4 ? ribi_t::west : ribi_t::east;
		EXPECT_EQ(line->get_ribi() & outward, outward) << x;
		EXPECT_EQ(line->get_net(), static_cast<leitung_t const*>(w.ground(x == 4 ? 3 : 10, 5)->get_leitung())->get_net());
	}
	for (sint16 x = 5; x <= 8; x++) {
		EXPECT_EQ(w->access(x, 5)->get_boden_count(), 1) << x;
	}
}


// Two power-line bridges side by side: their lines join across, but
// taking one down leaves the other standing whole.
TEST(brueckenbauer_remove, a_power_line_bridge_beside_another_comes_down_alone)
{
	wegbauer_world_t w(16, { test_bridge_node("Span", powerline_wt, 200, 5) });
	w.lower(6, 0, 7, 15);
	w.lower(6, 0, 7, 15);
	spieler_t* const sp = w.player();
	for (sint16 y : { 5, 6 }) {
		for (sint16 x : { 3, 4, 9, 10 }) {
			grund_t* const gr = w.ground(x, y);
			leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), sp);
			gr->obj_add(line);
			line->laden_abschliessen();
		}
		ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, y), brueckenbauer_t::get_besch("Span")), nullptr) << y;
	}
	sint8 const deck = (sint8)(w.ground(4, 5)->get_hoehe() + 1);
	ASSERT_EQ(brueckenbauer_t::remove(w.world.get(), sp, koord3d(6, 5, deck), powerline_wt), nullptr);
	EXPECT_FALSE(w.ground(4, 5)->ist_bruecke());
	EXPECT_FALSE(w.ground(9, 5)->ist_bruecke());
	EXPECT_TRUE(w.ground(4, 6)->ist_bruecke());
	EXPECT_TRUE(w.ground(9, 6)->ist_bruecke());
	for (sint16 x = 5; x <= 8; x++) {
		EXPECT_EQ(w->lookup(koord3d(x, 5, deck)), nullptr) << x;
		grund_t const* const span = w->lookup(koord3d(x, 6, deck));
		ASSERT_NE(span, nullptr) << x;
		EXPECT_NE(span->find<bruecke_t>(), nullptr) << x;
		EXPECT_NE(span->get_leitung(), nullptr) << x;
	}
}


// A liquidated company's power-line bridge that cannot come down whole
// hands its lines to the public player with their maintenance: when the
// public player takes them down later, its own sum comes back to what it was.
TEST(brueckenbauer_remove, a_liquidated_power_line_bridge_passes_its_lines_with_their_maintenance)
{
	wegbauer_world_t w(16, { test_bridge_node("Span", powerline_wt, 200, 5) });
	w.lower(6, 0, 7, 15);
	w.lower(6, 0, 7, 15);
	spieler_t* const sp = w.other();
	for (sint16 x : { 3, 4, 9, 10 }) {
		grund_t* const gr = w.ground(x, 5);
		leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), sp);
		gr->obj_add(line);
		line->laden_abschliessen();
	}
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), brueckenbauer_t::get_besch("Span")), nullptr);
	// Something of player 0 on a head keeps the bridge up.
	grund_t* const head = w.ground(4, 5);
	ASSERT_TRUE(head->ist_bruecke());
	test_ding_t* const tree = new test_ding_t(w.world.get(), ding_t::baum, head->get_pos());
	tree->set_besitzer(w.player());
	head->obj_add(tree);
	spieler_t* const pub = w.publik();
	sint64 const before = pub->get_maintenance();

	sp->ai_bankrupt();
	EXPECT_EQ(sp->get_maintenance(), 0);
	int passed = 0;
	for (sint16 x = 4; x <= 9; x++) {
		planquadrat_t const* const pl = w->access(x, 5);
		for (uint8 b = 0; b < pl->get_boden_count(); b++) {
			grund_t* const gr = pl->get_boden_bei(b);
			if (leitung_t* const line = gr->ist_bruecke() ? gr->find<leitung_t>() : nullptr) {
				EXPECT_EQ(line->get_besitzer(), pub) << x;
				passed++;
				line->entferne(pub);
				delete line;
			}
		}
	}
	EXPECT_GT(passed, 0);
	EXPECT_EQ(pub->get_maintenance(), before) << "the public player pays for what it took over, no more, no less";
}


// A game saved with a rail bridge, a power-line bridge and a rail tunnel,
// loaded with object data that has no bridge or tunnel of those kinds: the
// pieces stay without a type, and the remover still takes each one down.
TEST(brueckenbauer_remove, pieces_whose_type_the_object_data_lacks_come_down)
{
	std::string const path = loadsave_test::temp_path("types_gone.sve");
	{
		wegbauer_world_t w(16, { test_bridge_node("RailSpan", track_wt, 200, 5),
		                         test_bridge_node("LineSpan", powerline_wt, 200, 5),
		                         test_tunnel_node("RailHole", track_wt, 100, 3) });
		w.lower(6, 0, 7, 15);
		w.lower(6, 0, 7, 15);
		w.raise(11, 0, 14, 15);
		w.raise(12, 0, 13, 15);
		spieler_t* const sp = w.player();
		w.build(3, 5, w.rail, ribi_t::east, sp);
		w.build(4, 5, w.rail, ribi_t::west, sp);
		ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), brueckenbauer_t::get_besch("RailSpan")), nullptr);
		for (sint16 x : { 3, 4, 9, 10 }) {
			grund_t* const gr = w.ground(x, 9);
			leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), sp);
			gr->obj_add(line);
			line->laden_abschliessen();
		}
		ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 9), brueckenbauer_t::get_besch("LineSpan")), nullptr);
		w.build(10, 2, w.rail, ribi_t::east, sp);
		w.build(11, 2, w.rail, ribi_t::west, sp);
		ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(11, 2), tunnelbauer_t::get_besch("RailHole"), true), nullptr);
		w.build(3, 13, w.rail, ribi_t::east, sp);
		w.build(4, 13, w.rail, ribi_t::west, sp);
		w.build(9, 13, w.rail, ribi_t::east, sp);
		w.build(10, 13, w.rail, ribi_t::west, sp);
		ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 13), brueckenbauer_t::get_besch("RailSpan")), nullptr);
		ASSERT_TRUE(w.world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	}
	wegbauer_world_t w;
	ASSERT_TRUE(w.world->laden(path.c_str()));
	std::remove(path.c_str());
	spieler_t* const sp = w.world->get_spieler(0);
	for (koord const k : { koord(4, 5), koord(4, 9) }) {
		bruecke_t const* const piece = w.ground(k.x, k.y)->find<bruecke_t>();
		ASSERT_NE(piece, nullptr) << k.y;
		ASSERT_EQ(piece->get_besch(), nullptr) << k.y;
	}
	wkz_remover_t remover;
	for (koord const k : { koord(4, 5), koord(4, 9), koord(11, 2) }) {
		EXPECT_EQ(remover.work(w.world.get(), sp, w.at(k.x, k.y)), nullptr) << k.x << "," << k.y;
		EXPECT_EQ(w.ground(k.x, k.y)->get_typ(), grund_t::boden) << k.x << "," << k.y;
	}
	for (sint16 x = 5; x <= 8; x++) {
		EXPECT_EQ(w->access(x, 5)->get_boden_count(), 1) << x;
		EXPECT_EQ(w->access(x, 9)->get_boden_count(), 1) << x;
	}
	EXPECT_EQ(w->access(12, 2)->get_boden_count(), 1);

	// The way remover along the track takes such a bridge down whole.
	wkz_wayremover_t tool;
	tool.set_default_param("2");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	run.click(w.at(3, 13));
	EXPECT_EQ(run.click(w.at(10, 13)), nullptr);
	for (sint16 x = 3; x <= 10; x++) {
		planquadrat_t const* const plan = w->access(x, 13);
		EXPECT_EQ(plan->get_boden_count(), 1) << x;
		EXPECT_FALSE(plan->get_kartenboden()->ist_bruecke()) << x;
		EXPECT_FALSE(plan->get_kartenboden()->hat_weg(track_wt)) << x;
	}
}


// The bridge palette lists the bridges of the way type slowest first; the
// tunnel palette orders equally fast tunnels by date and then by name.
TEST(builder_menus, bridges_by_speed_and_tunnels_by_speed_date_and_name)
{
	wegbauer_world_t w(16, { test_bridge_node("Express", road_wt, 100, 5, 0, 0, 120),
	                         test_bridge_node("Slow", road_wt, 100, 5, 0, 0, 30),
	                         test_bridge_node("Railway", track_wt, 100, 5),
	                         test_tunnel_node("Adit", road_wt, 100, 2) });
	auto const names = [](werkzeug_waehler_t const& palette) {
		std::string all;
		for (uint32 i = 0; i < palette.get_tool_count(); i++) {
			all += std::string(i ? " " : "") + palette.get_tool(i)->get_default_param(nullptr);
		}
		return all;
	};
	auto* const bridges = new werkzeug_waehler_t(w.world.get(), "Bridges", "", 1, koord(32, 32), true);
	brueckenbauer_t::fill_menu(bridges, road_wt, w.world.get());
	ASSERT_EQ(bridges->get_tool_count(), 4u);
	EXPECT_STREQ(bridges->get_tool(0)->get_default_param(nullptr), "Slow");
	EXPECT_STREQ(bridges->get_tool(3)->get_default_param(nullptr), "Express");
	auto* const tunnels = new werkzeug_waehler_t(w.world.get(), "Tunnels", "", 1, koord(32, 32), true);
	tunnelbauer_t::fill_menu(tunnels, road_wt, w.world.get());
	EXPECT_EQ(names(*tunnels), "Adit Tunnel");

	delete bridges;
	delete tunnels;
}


// A scripted scenario that forbids the bridge tool for roads leaves the
// road bridges out of the palette; rail bridges stay.
TEST(builder_menus, a_scenario_leaves_out_forbidden_builders)
{
	wegbauer_world_t w(16, { test_bridge_node("Slow", road_wt, 100, 5, 0, 0, 30),
	                         test_bridge_node("Railway", track_wt, 100, 5), test_tunnel_node("Adit", road_wt, 100, 2) });
	scenario_t* const sc = new scenario_t(w.world.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	w.world->set_scenario(sc);
	using rule_t = scenario_t::forbidden_t;
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, 0x100F, road_wt), true);
	sc->apply_forbid_rule(new rule_t(rule_t::tool_rule, 15, 0x1010, -1), true);
	auto* const road_bridges = new werkzeug_waehler_t(w.world.get(), "Bridges", "", 1, koord(32, 32), true);
	brueckenbauer_t::fill_menu(road_bridges, road_wt, w.world.get());
	EXPECT_EQ(road_bridges->get_tool_count(), 0u);
	auto* const rail_bridges = new werkzeug_waehler_t(w.world.get(), "Bridges", "", 1, koord(32, 32), true);
	brueckenbauer_t::fill_menu(rail_bridges, track_wt, w.world.get());
	EXPECT_GT(rail_bridges->get_tool_count(), 0u);
	auto* const tunnels = new werkzeug_waehler_t(w.world.get(), "Tunnels", "", 1, koord(32, 32), true);
	tunnelbauer_t::fill_menu(tunnels, road_wt, w.world.get());
	EXPECT_EQ(tunnels->get_tool_count(), 0u);
	delete road_bridges;
	delete rail_bridges;
	delete tunnels;
}

// A power-line bridge from flat land: its heads' lines link only along the
// bridge. Taken down, a head's line links with the line beside it, in one net.
TEST(brueckenbauer_remove, a_flat_head_joins_the_line_beside_it)
{
	wegbauer_world_t w(16, { test_bridge_node("Span", powerline_wt, 200, 5) });
	spieler_t* const sp = w.player();
	auto line_at = [&](sint16 x, sint16 y) { return static_cast<leitung_t*>(w.ground(x, y)->get_leitung()); };
	auto add_line = [&](sint16 x, sint16 y) {
		grund_t* const gr = w.ground(x, y);
		leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), sp);
		gr->obj_add(line);
		line->laden_abschliessen();
	};
	for (sint16 x : { 3, 4, 9, 10 }) {
		add_line(x, 5);
	}
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), brueckenbauer_t::get_besch("Span")), nullptr);
	ASSERT_TRUE(w.ground(4, 5)->ist_bruecke());
	ASSERT_EQ(w.ground(4, 5)->get_grund_hang(), 0);
	add_line(4, 4);
	ASSERT_NE(line_at(4, 4)->get_net(), line_at(4, 5)->get_net());

	ASSERT_EQ(brueckenbauer_t::remove(w.world.get(), sp, w.ground(4, 5)->get_pos(), powerline_wt), nullptr);
	leitung_t const* const head = line_at(4, 5);
	ASSERT_NE(head, nullptr);
	EXPECT_EQ(head->get_net(), line_at(4, 4)->get_net());
	EXPECT_EQ(head->get_net(), line_at(3, 5)->get_net());
	EXPECT_EQ(head->get_ribi(), ribi_t::north | ribi_t::west);
	EXPECT_EQ(line_at(4, 4)->get_ribi(), ribi_t::south);
}


// A liquidated company's power-line bridge that stays up: its lines, now the
// public player's, link with the other company's lines beyond its heads and
// share their nets.
TEST(brueckenbauer_remove, a_liquidated_power_line_bridge_joins_the_lines_beyond_it)
{
	wegbauer_world_t w(16, { test_bridge_node("Span", powerline_wt, 200, 5) });
	w.lower(6, 0, 7, 15);
	w.lower(6, 0, 7, 15);
	spieler_t* const sp = w.other();
	auto add_line = [&](sint16 x, spieler_t* owner) {
		grund_t* const gr = w.ground(x, 5);
		leitung_t* const line = new leitung_t(w.world.get(), gr->get_pos(), owner);
		gr->obj_add(line);
		line->laden_abschliessen();
	};
	for (sint16 x : { 3, 4, 9, 10 }) {
		add_line(x, sp);
	}
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), brueckenbauer_t::get_besch("Span")), nullptr);
	// The lines beyond the heads go to the other company.
	for (sint16 x : { 3, 10 }) {
		delete w.ground(x, 5)->get_leitung();
		add_line(x, w.player());
	}
	grund_t* const head = w.ground(4, 5);
	test_ding_t* const tree = new test_ding_t(w.world.get(), ding_t::baum, head->get_pos());
	tree->set_besitzer(w.player());
	head->obj_add(tree);
	auto line_at = [&](sint16 x) { return static_cast<leitung_t*>(w.ground(x, 5)->get_leitung()); };
	ASSERT_NE(line_at(3)->get_net(), line_at(4)->get_net());

	sp->ai_bankrupt();
	ASSERT_EQ(line_at(4)->get_besitzer(), w.publik());
	EXPECT_EQ(line_at(3)->get_net(), line_at(4)->get_net());
	EXPECT_EQ(line_at(3)->get_ribi(), ribi_t::east);
	EXPECT_EQ(line_at(10)->get_net(), line_at(9)->get_net());
	EXPECT_EQ(line_at(3)->get_net(), line_at(10)->get_net());
}


// A tunnel dug from an electrified road keeps the slower wire's limit on its
// portal, as the loaded game has it (the wire caps what the tunnel sets).
TEST(tunnelbauer, a_portal_keeps_the_limit_of_its_wire)
{
	pak_wayobj_t wire;
	wire.wtyp = road_wt;
	wire.topspeed = 30;
	wegbauer_world_t w(16, { wayobj_node("RoadWire", wire, { marked_list_node(16, 300), marked_list_node(16, 301),
	                                                         marked_list_node(4, 302), marked_list_node(4, 303),
	                                                         marked_list_node(4, 304), marked_list_node(4, 305),
	                                                         tool_cursor_node("wire cursor", true) }) });
	wayobj_t::alles_geladen();
	w.raise(6, 0, 9, 15);
	spieler_t* const sp = w.player();
	w.build(4, 7, w.road, ribi_t::east, sp);
	w.build(5, 7, w.road, ribi_t::west, sp);
	wayobj_t::extend_wayobj(w.world.get(), w.at(5, 7), sp, ribi_t::west, wayobj_t::find_besch("RoadWire"));
	ASSERT_EQ(w.ground(5, 7)->get_weg(road_wt)->get_max_speed(), 30);
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(5, 7), w.tunnel, false), nullptr);
	grund_t const* const portal = w.ground(5, 7);
	ASSERT_TRUE(portal->ist_tunnel());
	EXPECT_TRUE(portal->get_weg(road_wt)->is_electrified());
	EXPECT_EQ(portal->get_weg(road_wt)->get_max_speed(), 30);
}


// An underground power line led through the tunnel square of a consumer
// under its factory links with it and leaves it as it is: no plain line is
// added on its square.
TEST(tunnelbauer, an_underground_power_line_through_a_transformer_leaves_it_alone)
{
	wegbauer_world_t w(16, { test_tunnel_node("Cable", powerline_wt, 100, 7) });
	w.raise(6, 0, 12, 15);
	w.raise(7, 0, 11, 15);
	spieler_t* const sp = w.player();
	tunnel_besch_t const* const besch = tunnelbauer_t::get_besch("Cable");
	sint8 const z = w.ground(6, 5)->get_hoehe();
	koord3d const at(8, 5, z);
	grund_t* const gr = new tunnelboden_t(w.world.get(), at, 0);
	ASSERT_TRUE(w->access(8, 5)->boden_hinzufuegen(gr));
	gr->obj_add(new tunnel_t(w.world.get(), at, sp, besch));
	senke_t* const sink = new senke_t(w.world.get(), at, sp);
	ASSERT_TRUE(gr->obj_add(sink));
	sink->laden_abschliessen();
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(6, 5), besch, false), nullptr);
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer((wegbauer_t::build_type_t)((int)powerline_wt | wegbauer_t::underground_flag), w.road, besch, nullptr);
	bauer.calc_straight_route(koord3d(7, 5, z), koord3d(9, 5, z));
	ASSERT_EQ(bauer.get_count(), 3u);
	bauer.baue();
	EXPECT_EQ(gr->find<leitung_t>(), nullptr) << "no plain line beside the consumer";
	EXPECT_EQ(gr->get_leitung(), sink);
	EXPECT_EQ(sink->get_ribi(), ribi_t::east | ribi_t::west);
	EXPECT_EQ(senke_t::get_all().get_count(), 1u);
}
