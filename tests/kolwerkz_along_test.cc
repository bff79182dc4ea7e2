// The tools that work along an existing way between two clicks: the way
// remover, the overhead-wire tools and the sign and signal tool.
#include <gtest/gtest.h>

#include <string>

#include "besch/way_obj_besch.h"
#include "boden/grund.h"
#include "dings/bruecke.h"
#include "dings/leitung.h"
#include "boden/tunnelboden.h"
#include "dings/gebaeude.h"
#include "dings/senke.h"
#include "dings/tunnel.h"
#include "kolfab.h"
#include <memory>
#include "dings/signal.h"
#include "dings/zeiger.h"
#include "dataobj/scenario.h"
#include "dataobj/scenario_forbidden.h"
#include "tool_world_fixture.h"
#include "bahndepot.h"
#include "utils/memory_rw.h"

namespace {

sint64 wire_price(char const* name) { return wayobj_t::find_besch(name)->get_preis(); }

// A building of the factory on the site, as a transformer finds it.
void stand_on(grund_t* site, fabrik_t* factory)
{
	gebaeude_t* const building = new gebaeude_t(site->get_welt(), site->get_pos(), nullptr, nullptr);
	building->set_fab(factory);
	site->obj_add(building);
}

} // namespace


// ---- the way remover ----

// Along a road that branches, the junction keeps its branch and loses only
// the route's own directions; a single square clicked twice is cleared.
TEST(way_remover, takes_the_routes_directions_only)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.road, 3, 9, 5);
	w.column(w.road, 6, 5, 8);
	w.row(w.road, 3, 5, 12);
	wkz_wayremover_t tool;
	tool.set_default_param("1");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	EXPECT_STREQ(run.click(w.at(3, 5)), "");
	run.drag_to(w.at(9, 5));
	EXPECT_EQ(tool.get_preview_markers().get_count(), 7u);
	EXPECT_EQ(run.click(w.at(9, 5)), nullptr);
	for (sint16 x : { 3, 5, 7, 9 }) {
		EXPECT_FALSE(w.ground(x, 5)->hat_weg(road_wt)) << x;
	}
	ASSERT_TRUE(w.ground(6, 5)->hat_weg(road_wt));
	EXPECT_EQ(w.ground(6, 5)->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::south);
	EXPECT_TRUE(w.ground(6, 8)->hat_weg(road_wt));

	run.click(w.at(3, 12));
	EXPECT_EQ(run.click(w.at(3, 12)), nullptr);
	EXPECT_FALSE(w.ground(3, 12)->hat_weg(road_wt));
	EXPECT_TRUE(w.ground(4, 12)->hat_weg(road_wt));

	// No removable road on the square, or no connection: refused.
	EXPECT_STREQ(run.click(w.at(12, 12)), "");
	EXPECT_TRUE(tool.is_awaiting_start());
	run.click(w.at(4, 12));
	EXPECT_STREQ(run.click(w.at(6, 8)), "Ways not connected");
	EXPECT_TRUE(w.ground(4, 12)->hat_weg(road_wt));
}


// What the player may not remove on the route stops the removal with its
// own text; a bridge on the route goes whole from its first end.
TEST(way_remover, blocked_by_others_and_taking_bridges)
{
	valley_t w;
	spieler_t* const sp = w.player();
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), w.bridge), nullptr);
	wkz_wayremover_t tool;
	tool.set_default_param("1");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	run.click(w.at(3, 5));
	EXPECT_EQ(run.click(w.at(10, 5)), nullptr);
	for (sint16 x = 3; x <= 10; x++) {
		planquadrat_t const* const plan = w->access(x, 5);
		for (uint8 i = 0; i < plan->get_boden_count(); i++) {
			EXPECT_FALSE(plan->get_boden_bei(i)->ist_bruecke()) << x;
			EXPECT_FALSE(plan->get_boden_bei(i)->hat_weg(road_wt)) << x;
		}
	}

	w.row(w.road, 10, 15, 14);
	grund_t* const gr = w.ground(12, 14);
	roadsign_t* const sign =
		new roadsign_t(w.world.get(), w.other(), gr->get_pos(), ribi_t::west, roadsign_t::find_besch("OneWay"));
	gr->obj_add(sign);
	sign->laden_abschliessen();
	char const* const refusal = sign->ist_entfernbar(sp);
	ASSERT_NE(refusal, nullptr);
	run.click(w.at(10, 14));
	EXPECT_STREQ(run.click(w.at(15, 14)), refusal);
	EXPECT_TRUE(w.ground(10, 14)->hat_weg(road_wt)) << "nothing is removed";
}


// A tram track is removed like any track: another company's tram sign or
// tram signal on it stops the removal as a track sign would.
TEST(way_remover, another_companys_tram_sign_keeps_the_tram_track)
{
	tool_world_t w(16, { sign_node("TramStop", roadsign_besch_t::SIGN_SIGNAL, tram_wt, 8),
	                     sign_node("TramSlow", 0, tram_wt, 4, 30) });
	spieler_t* const sp = w.player();
	sint16 y = 4;
	for (char const* kind : { "TramStop", "TramSlow" }) {
		y += 3;
		w.row(w.tram, 3, 9, y);
		grund_t* const gr = w.ground(6, y);
		roadsign_besch_t const* const b = roadsign_t::find_besch(kind);
		ASSERT_NE(b, nullptr) << kind;
		roadsign_t* const sign = b->is_signal_type()
		                             ? new signal_t(w.world.get(), w.other(), gr->get_pos(), ribi_t::west, b)
		                             : new roadsign_t(w.world.get(), w.other(), gr->get_pos(), ribi_t::none, b);
		gr->obj_add(sign);
		sign->laden_abschliessen();
		char const* const refusal = sign->ist_entfernbar(sp);
		ASSERT_NE(refusal, nullptr) << kind;

		wkz_wayremover_t tool;
		tool.set_default_param("7");
		tool_runner_t const run(tool, w.world.get(), sp);
		ASSERT_TRUE(run.select());
		run.click(w.at(3, y));
		EXPECT_STREQ(run.click(w.at(9, y)), refusal) << kind;
		for (sint16 x = 3; x <= 9; x++) {
			EXPECT_TRUE(w.ground(x, y)->hat_weg(track_wt)) << kind << " " << x;
		}
	}
}

// A second click's start comes with the command: a start that a click
// could not take, such as a depot's square, removes nothing.
TEST(way_remover, a_start_sent_with_the_command_is_rated_again)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.rail, 3, 9, 5);
	grund_t* const first = w.ground(3, 5);
	first->obj_add(new bahndepot_t(w.world.get(), first->get_pos(), sp, nullptr));
	uint8 buffer[6] = { 0 };
	memory_rw_t out(buffer, sizeof(buffer), true);
	uint8 waiting = 0;  // the second click
	sint16 x = 3;
	sint16 y = 5;
	sint8 z = (sint8)first->get_pos().z;
	out.rdwr_byte(waiting);
	out.rdwr_short(x);
	out.rdwr_short(y);
	out.rdwr_byte(z);
	wkz_wayremover_t there;
	there.set_default_param("2");
	there.flags = 0;
	ASSERT_TRUE(there.init(w.world.get(), sp));
	memory_rw_t in(buffer, sizeof(buffer), false);
	there.rdwr_custom_data(0, &in);
	sint64 const before = sp->get_construction_total();
	EXPECT_STREQ(there.work(w.world.get(), sp, w.at(9, 5)), "No suitable ground!");
	for (sint16 i = 3; i <= 9; i++) {
		EXPECT_TRUE(w.ground(i, 5)->hat_weg(track_wt)) << i;
	}
	EXPECT_EQ(sp->get_construction_total(), before);
}


// ---- overhead wires ----

// The preview prices each square once, except where an as fast wire already
// hangs; the second click strings the wire along the whole route.
TEST(wire_tool, prices_in_the_preview_and_wires_along_the_route)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.rail, 3, 10, 5);
	way_obj_besch_t const* const catenary = wayobj_t::find_besch("Catenary");
	wayobj_t::extend_wayobj(w.world.get(), w.at(5, 5), sp, ribi_t::east | ribi_t::west, catenary);
	wayobj_t::extend_wayobj(w.world.get(), w.at(6, 5), sp, ribi_t::east | ribi_t::west, catenary);

	struct case_t { char const* wire; sint64 estimate; };
	case_t const cases[] = { { "Catenary", 6 * wire_price("Catenary") }, { "FastWire", 8 * wire_price("FastWire") } };
	for (case_t const& c : cases) {
		wkz_wayobj_t tool;
		tool.set_default_param(c.wire);
		tool_runner_t const run(tool, w.world.get(), sp);
		ASSERT_TRUE(run.select());
		run.click(w.at(3, 5));
		run.drag_to(w.at(10, 5));
		EXPECT_EQ(tool.get_preview_markers().get_count(), 8u) << c.wire;
		std::string const shown = tool_text_buffer;
		EXPECT_EQ(shown, estimate_text(-c.estimate)) << c.wire;
		EXPECT_EQ(run.click(w.at(10, 5)), nullptr) << c.wire;
		for (sint16 x = 3; x <= 10; x++) {
			wayobj_t const* const wire = w.ground(x, 5)->find<wayobj_t>();
			ASSERT_NE(wire, nullptr) << c.wire << " " << x;
			EXPECT_EQ(wire->get_besch(), wayobj_t::find_besch(c.wire)) << x;
		}
	}

	// The remover prices what it takes and takes every wire of the route.
	wkz_wayobj_remover_t remover;
	remover.set_default_param("2");
	tool_runner_t const run(remover, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	run.click(w.at(3, 5));
	run.drag_to(w.at(10, 5));
	std::string const shown = tool_text_buffer;
	EXPECT_EQ(shown, estimate_text(-8 * wire_price("FastWire")));
	EXPECT_EQ(run.click(w.at(10, 5)), nullptr);
	for (sint16 x = 3; x <= 10; x++) {
		EXPECT_EQ(w.ground(x, 5)->find<wayobj_t>(), nullptr) << x;
	}
	EXPECT_STREQ(run.click(w.at(3, 8)), "") << "no track there";
}


// A square whose object list is full takes no new wire: nothing charged,
// no maintenance taken off for a wire never added, the way left as it was.
TEST(wire_tool, a_full_square_takes_no_new_wire)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.rail, 3, 6, 5);
	w.world.fill(w.ground(4, 5));
	sint64 const maintenance = sp->get_maintenance();
	sint64 const construction = sp->get_construction_total();
	wayobj_t::extend_wayobj(w.world.get(), w.at(4, 5), sp, ribi_t::east | ribi_t::west, wayobj_t::find_besch("Catenary"));
	EXPECT_EQ(w.ground(4, 5)->find<wayobj_t>(), nullptr);
	EXPECT_EQ(sp->get_maintenance(), maintenance);
	EXPECT_EQ(sp->get_construction_total(), construction);
}


// A preview marker that a full square refused is on no ground: the tool
// deletes it without a search of the whole map for it (a stall on a large
// map at every move of the drag), and the wire goes up elsewhere.
TEST(wire_tool, a_preview_over_a_full_square)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.rail, 3, 10, 5);
	w.world.fill(w.ground(6, 5));
	wkz_wayobj_t tool;
	tool.set_default_param("Catenary");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	log_capture_t log;
	run.click(w.at(3, 5));
	run.drag_to(w.at(10, 5));
	EXPECT_EQ(run.click(w.at(10, 5)), nullptr);
	EXPECT_FALSE(log.contains("couldn't remove"));
	EXPECT_EQ(w.ground(6, 5)->find<wayobj_t>(), nullptr);
	EXPECT_NE(w.ground(7, 5)->find<wayobj_t>(), nullptr);
}


// A wire tool without a name builds the wire last chosen on its own copy of
// the game. Its command names that wire, so that a copy whose player last
// chose another one builds and charges the same wire.
TEST(wire_tool, the_command_names_the_wire_chosen)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.rail, 3, 10, 5);
	way_obj_besch_t const* const catenary = wayobj_t::find_besch("Catenary");
	wkz_wayobj_t::remembered_wayobj = catenary;
	wkz_wayobj_t sending;
	ASSERT_TRUE(tool_runner_t(sending, w.world.get(), sp).select());
	char const* const param = sending.get_default_param(sp);

	// The other copy: its own player chose the fast wire last.
	wkz_wayobj_t::remembered_wayobj = wayobj_t::find_besch("FastWire");
	wkz_wayobj_t receiving;
	receiving.set_default_param(param);
	tool_runner_t const run(receiving, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	sint64 const before = sp->get_construction_total();
	run.click(w.at(3, 5));
	EXPECT_EQ(run.click(w.at(10, 5)), nullptr);
	wayobj_t const* const wire = w.ground(6, 5)->find<wayobj_t>();
	ASSERT_NE(wire, nullptr);
	EXPECT_EQ(wire->get_besch(), catenary);
	EXPECT_EQ(sp->get_construction_total() - before, -8 * wire_price("Catenary"));
	EXPECT_EQ(wkz_wayobj_remover_t().get_default_param(sp), nullptr) << "the remover keeps its waytype";
}


// The tooltip prices the wire the tool would string: the named one, else the
// one chosen last, else the first wire for tracks.
TEST(wire_tool, the_tooltip_prices_the_wire_it_strings)
{
	tool_world_t w;
	way_obj_besch_t const* const fast = wayobj_t::find_besch("FastWire");
	std::string const fast_tip =
		std::string(tooltip_with_price_maintenance(w.world.get(), "FastWire", -(sint64)fast->get_preis(), fast->get_wartung())) +
		", 200km/h";
	wkz_wayobj_t named;
	named.set_default_param("FastWire");
	EXPECT_EQ(std::string(named.get_tooltip(w.player())), fast_tip);
	wkz_wayobj_t unnamed;
	wkz_wayobj_t::remembered_wayobj = fast;
	char const* const shown = unnamed.get_tooltip(w.player());
	ASSERT_NE(shown, nullptr);
	EXPECT_EQ(std::string(shown), fast_tip);
}


// The estimates of a long stretch of a dear wire or of dear signals pass
// 32 bits and still read as their sums.
TEST(wire_tool, estimates_past_32_bits)
{
	pak_roadsign_t dear_signal;
	dear_signal.flags = roadsign_besch_t::SIGN_SIGNAL;
	dear_signal.wtyp = track_wt;
	dear_signal.price = 1000000000;
	tool_world_t w(16, { wayobj_node("DearWire", wire_of(300, 400000000), wire_images()),
	                     roadsign_node("DearSignal", dear_signal,
	                                   { marked_list_node(8, 700), tool_cursor_node("sign cursor", true) }) });
	spieler_t* const sp = w.player();
	w.row(w.rail, 2, 14, 5);

	wkz_wayobj_t wires;
	wires.set_default_param("DearWire");
	tool_runner_t const wire_run(wires, w.world.get(), sp);
	ASSERT_TRUE(wire_run.select());
	wire_run.click(w.at(3, 5));
	wire_run.drag_to(w.at(10, 5));
	EXPECT_EQ(std::string(tool_text_buffer), estimate_text(-8 * (sint64)400000000));

	wkz_roadsign_t signals;
	signals.set_default_param("DearSignal");
	tool_runner_t const sign_run(signals, w.world.get(), sp, true);
	ASSERT_TRUE(sign_run.select());
	sign_run.click(w.at(5, 5));
	sign_run.drag_to(w.at(11, 5));
	ASSERT_EQ(signals.get_preview_markers().get_count(), 4u);
	EXPECT_EQ(std::string(tool_text_buffer), estimate_text(4 * (sint64)1000000000));
}


// The route between the clicks may run over another company's track: the
// wire is strung only where the player may build, so such a route is
// refused whole and costs nothing; the public player strings it.
TEST(wire_tool, another_companys_track_between_the_ends_is_refused)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.rail, 3, 10, 5);
	for (sint16 x : { 6, 7 }) {
		w.ground(x, 5)->get_weg(track_wt)->set_besitzer(w.other());
	}
	wkz_wayobj_t tool;
	tool.set_default_param("Catenary");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	sint64 const before = sp->get_construction_total();
	run.click(w.at(3, 5));
	EXPECT_STREQ(run.click(w.at(10, 5)), "Das Feld gehoert\neinem anderen Spieler\n");
	for (sint16 x = 3; x <= 10; x++) {
		EXPECT_EQ(w.ground(x, 5)->find<wayobj_t>(), nullptr) << x;
	}
	EXPECT_EQ(sp->get_construction_total(), before);

	tool_runner_t const pub(tool, w.world.get(), w.publik());
	ASSERT_TRUE(pub.select());
	pub.click(w.at(3, 5));
	EXPECT_EQ(pub.click(w.at(10, 5)), nullptr);
	EXPECT_NE(w.ground(6, 5)->find<wayobj_t>(), nullptr);
}


// Where a track crosses the road, the road's wire remover takes the road's
// wire and leaves the track's, as its preview and its refund say.
TEST(wire_tool, the_remover_takes_only_wires_of_its_waytype)
{
	pak_wayobj_t trolley = wire_of(60, 70);
	trolley.wtyp = road_wt;
	tool_world_t w(16, { wayobj_node("TrolleyWire", trolley, wire_images()) });
	spieler_t* const sp = w.player();
	w.row(w.road, 3, 10, 5);
	w.column(w.rail, 6, 3, 8);
	ASSERT_TRUE(w.ground(6, 5)->ist_uebergang());
	for (sint16 x = 3; x <= 10; x++) {
		wayobj_t::extend_wayobj(w.world.get(), w.at(x, 5), sp, ribi_t::east | ribi_t::west,
		                        wayobj_t::find_besch("TrolleyWire"));
	}
	for (sint16 y = 3; y <= 8; y++) {
		wayobj_t::extend_wayobj(w.world.get(), w.at(6, y), sp, ribi_t::north | ribi_t::south,
		                        wayobj_t::find_besch("Catenary"));
	}
	ASSERT_NE(w.ground(6, 5)->get_wayobj(road_wt), nullptr);
	ASSERT_NE(w.ground(6, 5)->get_wayobj(track_wt), nullptr);

	wkz_wayobj_remover_t remover;
	remover.set_default_param("1");
	tool_runner_t const run(remover, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	run.click(w.at(3, 5));
	run.drag_to(w.at(10, 5));
	std::string const shown = tool_text_buffer;
	EXPECT_EQ(shown, estimate_text(-8 * wire_price("TrolleyWire")));
	sint64 const before = sp->get_construction_total();
	EXPECT_EQ(run.click(w.at(10, 5)), nullptr);
	EXPECT_EQ(sp->get_construction_total() - before, -8 * wire_price("TrolleyWire"));
	for (sint16 x = 3; x <= 10; x++) {
		EXPECT_EQ(w.ground(x, 5)->get_wayobj(road_wt), nullptr) << x;
	}
	wayobj_t const* const crossing_wire = static_cast<wayobj_t const*>(w.ground(6, 5)->get_wayobj(track_wt));
	ASSERT_NE(crossing_wire, nullptr);
	EXPECT_EQ(crossing_wire->get_dir(), ribi_t::north | ribi_t::south);
	EXPECT_TRUE(w.ground(6, 5)->get_weg(track_wt)->is_electrified());
}


// ---- signs and signals ----

// With ctrl and a spacing of 2, a stretch of 7 squares in the middle of a
// longer track gets signals on its squares 1, 3, 5 and 7, each facing back
// against the drag; the estimate reads as a cost.
TEST(sign_tool, signals_along_a_track_at_their_spacing)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.rail, 2, 14, 5);
	wkz_roadsign_t tool;
	tool.set_default_param("Semaphore");
	tool_runner_t const run(tool, w.world.get(), sp, true);
	ASSERT_TRUE(run.select());
	EXPECT_EQ(tool.get_signal_options(sp).spacing, 2);
	EXPECT_STREQ(tool.get_default_param(sp), "Semaphore,2,1,1");
	sint64 const price = roadsign_t::find_besch("Semaphore")->get_preis();

	EXPECT_STREQ(run.click(w.at(5, 5)), "");
	ASSERT_FALSE(tool.is_awaiting_start());
	run.drag_to(w.at(11, 5));
	EXPECT_EQ(tool.get_preview_markers().get_count(), 4u);
	std::string const shown = tool_text_buffer;
	EXPECT_EQ(shown, estimate_text(4 * price));
	sint64 const before = sp->get_construction_total();
	EXPECT_EQ(run.click(w.at(11, 5)), nullptr);
	for (sint16 x = 2; x <= 14; x++) {
		signal_t const* const s = w.ground(x, 5)->find<signal_t>();
		bool const wanted = x == 5 || x == 7 || x == 9 || x == 11;
		ASSERT_EQ(s != nullptr, wanted) << x;
		if (s) {
			EXPECT_EQ(s->get_dir(), ribi_t::west) << x;
		}
	}
	EXPECT_EQ(sp->get_construction_total() - before, -4 * price);

	// The options travel in the parameter and are read for the acting player.
	wkz_roadsign_t copy;
	copy.set_default_param("Semaphore,3,0,1");
	copy.init(w.world.get(), w.other());
	wkz_roadsign_t::signal_info const o = copy.get_signal_options(w.other());
	EXPECT_EQ(o.spacing, 3);
	EXPECT_FALSE(o.remove_intermediate);
	EXPECT_TRUE(o.replace_other);
	EXPECT_EQ(copy.get_signal_options(sp).spacing, 2);
}


// A signal left on a square that has since become a junction is not
// replaced along a drag: no signal fits there, and taking it away only lost
// it, booked its removal and stopped the signals behind it.
TEST(sign_tool, a_signal_on_a_junction_stays_along_a_drag)
{
	tool_world_t w(16, { sign_node("Block", roadsign_besch_t::SIGN_SIGNAL, track_wt, 4) });
	spieler_t* const sp = w.player();
	w.row(w.rail, 2, 14, 5);
	wkz_roadsign_t tool;
	tool.set_default_param("Block");
	tool_runner_t const run(tool, w.world.get(), sp, true);
	ASSERT_TRUE(run.select());
	run.set_ctrl(false);
	ASSERT_EQ(run.click(w.at(5, 5)), nullptr);
	signal_t const* const old = w.ground(5, 5)->find<signal_t>();
	ASSERT_NE(old, nullptr);
	w.column(w.rail, 5, 5, 8);
	sint64 const price = roadsign_t::find_besch("Block")->get_preis();

	run.set_ctrl(true);
	EXPECT_STREQ(run.click(w.at(3, 5)), "");
	run.drag_to(w.at(11, 5));
	EXPECT_EQ(tool_text_buffer, estimate_text(4 * price));
	sint64 const before = sp->get_construction_total();
	EXPECT_EQ(run.click(w.at(11, 5)), nullptr);
	for (sint16 x = 2; x <= 14; x++) {
		EXPECT_EQ(w.ground(x, 5)->find<signal_t>() != nullptr, x == 3 || x == 5 || x == 6 || x == 8 || x == 10) << x;
	}
	EXPECT_EQ(sp->get_construction_total() - before, -4 * price);
	ASSERT_EQ(w.ground(5, 5)->find<signal_t>(), old);
	EXPECT_EQ(old->get_dir(), ribi_t::east | ribi_t::west);
}


// The preview of one-way signs dragged along a road over a choose sign,
// which closes no direction of its road, leaves the road open both ways.
TEST(sign_tool, the_preview_leaves_the_roads_directions_as_they_were)
{
	tool_world_t w(16, { sign_node("Choose", roadsign_besch_t::CHOOSE_SIGN, road_wt, 4) });
	spieler_t* const sp = w.player();
	w.row(w.road, 2, 10, 5);
	wkz_roadsign_t choose;
	choose.set_default_param("Choose");
	tool_runner_t const choose_run(choose, w.world.get(), sp);
	ASSERT_TRUE(choose_run.select());
	ASSERT_EQ(choose_run.click(w.at(5, 5)), nullptr);
	weg_t const* const road = w.ground(5, 5)->get_weg(road_wt);
	ASSERT_EQ(road->get_ribi_maske(), ribi_t::none);

	wkz_roadsign_t one_way;
	one_way.set_default_param("OneWay");
	tool_runner_t const run(one_way, w.world.get(), sp, true);
	ASSERT_TRUE(run.select());
	EXPECT_STREQ(run.click(w.at(3, 5)), "");
	run.drag_to(w.at(9, 5));
	EXPECT_EQ(one_way.get_preview_markers().get_count(), 4u);  // (5,5) among them, to be replaced
	EXPECT_EQ(road->get_ribi_maske(), ribi_t::none);
	EXPECT_EQ(road->get_ribi(), ribi_t::east | ribi_t::west);
}


// Single clicks: a signal turns both, north or east first, then the other
// way, then both again at no cost; a one-way sign is reversed. Signals stay
// off junctions, traffic lights off plain roads.
TEST(sign_tool, single_clicks_place_turn_and_refuse)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.rail, 2, 9, 5);
	w.column(w.rail, 8, 5, 8);
	w.row(w.road, 2, 9, 12);
	w.column(w.road, 6, 12, 14);

	wkz_roadsign_t signals;
	signals.set_default_param("Semaphore");
	tool_runner_t const run(signals, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	sint64 const before = sp->get_construction_total();
	ASSERT_EQ(run.click(w.at(3, 5)), nullptr);
	signal_t const* const s = w.ground(3, 5)->find<signal_t>();
	ASSERT_NE(s, nullptr);
	EXPECT_EQ(sp->get_construction_total() - before, -(sint64)s->get_besch()->get_preis());
	ribi_t::ribi const cycle[] = { ribi_t::east, ribi_t::west, ribi_t::east | ribi_t::west };
	EXPECT_EQ(s->get_dir(), ribi_t::east | ribi_t::west);
	for (ribi_t::ribi const next : cycle) {
		EXPECT_EQ(run.click(w.at(3, 5)), nullptr);
		EXPECT_EQ(s->get_dir(), next);
	}
	EXPECT_EQ(sp->get_construction_total() - before, -(sint64)s->get_besch()->get_preis()) << "turning is free";
	EXPECT_STREQ(run.click(w.at(8, 5)), "Hier kann kein\nSignal aufge-\nstellt werden!\n") << "a junction";
	EXPECT_STREQ(run.click(w.at(4, 12)), "Hier kann kein\nSignal aufge-\nstellt werden!\n") << "no track";

	wkz_roadsign_t lights;
	lights.set_default_param("Light");
	tool_runner_t const light_run(lights, w.world.get(), sp);
	ASSERT_TRUE(light_run.select());
	EXPECT_STREQ(light_run.click(w.at(4, 12)), "Hier kann kein\nSignal aufge-\nstellt werden!\n");
	EXPECT_EQ(light_run.click(w.at(6, 12)), nullptr);
	EXPECT_NE(w.ground(6, 12)->find<roadsign_t>(), nullptr);

	wkz_roadsign_t one_way;
	one_way.set_default_param("OneWay");
	tool_runner_t const sign_run(one_way, w.world.get(), sp);
	ASSERT_TRUE(sign_run.select());
	ASSERT_EQ(sign_run.click(w.at(3, 12)), nullptr);
	roadsign_t const* const sign = w.ground(3, 12)->find<roadsign_t>();
	ASSERT_NE(sign, nullptr);
	EXPECT_EQ(sign->get_dir(), ribi_t::east);
	EXPECT_EQ(sign_run.click(w.at(3, 12)), nullptr);
	EXPECT_EQ(sign->get_dir(), ribi_t::west);

	// Another player's signal is not turned.
	EXPECT_STRNE(signals.work(w.world.get(), w.other(), w.at(3, 5)), nullptr);
	EXPECT_EQ(s->get_dir(), ribi_t::east | ribi_t::west);
}


// A square whose object list is full takes no new sign: refused before
// anything is charged; a sign already there still turns.
TEST(sign_tool, a_full_square_takes_no_new_sign)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.rail, 2, 9, 5);
	wkz_roadsign_t signals;
	signals.set_default_param("Semaphore");
	tool_runner_t const run(signals, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	ASSERT_EQ(run.click(w.at(3, 5)), nullptr);
	w.world.fill(w.ground(3, 5));
	w.world.fill(w.ground(4, 5));
	sint64 const before = sp->get_construction_total();
	EXPECT_STREQ(run.click(w.at(4, 5)), "Hier kann kein\nSignal aufge-\nstellt werden!\n");
	EXPECT_EQ(w.ground(4, 5)->find<signal_t>(), nullptr);
	EXPECT_EQ(sp->get_construction_total(), before);
	EXPECT_EQ(run.click(w.at(3, 5)), nullptr);
	EXPECT_EQ(w.ground(3, 5)->find<signal_t>()->get_dir(), ribi_t::east);
	EXPECT_EQ(sp->get_construction_total(), before);
}


// City cars and overtaking road vehicles read the one sign of a road
// square; the tool keeps it one: another kind is refused there, on a road a
// tram shares too, whichever came first.
TEST(sign_tool, a_road_square_holds_one_sign)
{
	tool_world_t w(16, { sign_node("TramSlow", 0, tram_wt, 4, 30) });
	spieler_t* const sp = w.player();
	w.row(w.road, 2, 9, 8);
	w.row(w.tram, 2, 9, 8);
	struct { char const* first; char const* second; sint16 y; } const cases[] = {
		{ "OneWay", "TramSlow", 8 },
		{ "TramSlow", "OneWay", 8 },
	};
	sint16 x = 2;
	for (auto const& c : cases) {
		SCOPED_TRACE(std::string(c.first) + " then " + c.second);
		x += 2;
		wkz_roadsign_t first, second;
		first.set_default_param(c.first);
		second.set_default_param(c.second);
		tool_runner_t const run_first(first, w.world.get(), sp), run_second(second, w.world.get(), sp);
		ASSERT_TRUE(run_first.select());
		ASSERT_EQ(run_first.click(w.at(x, c.y)), nullptr);
		ASSERT_TRUE(run_second.select());
		EXPECT_STREQ(run_second.click(w.at(x, c.y)), "Hier kann kein\nSignal aufge-\nstellt werden!\n");
		grund_t const* const gr = w.ground(x, c.y);
		int signs = 0;
		for (uint8 i = 0; i < gr->get_top(); i++) {
			signs += gr->obj_bei(i)->get_typ() == ding_t::roadsign;
		}
		EXPECT_EQ(signs, 1);
		EXPECT_STREQ(gr->find<roadsign_t>()->get_besch()->get_name(), c.first);
	}
}


// A second click's start comes with the command, from another machine
// too: a second click on the start square itself places the sign there only
// where the acting player may, not on another company's track.
TEST(sign_tool, a_start_on_another_companys_track_takes_no_sign)
{
	tool_world_t w;
	w.row(w.rail, 2, 9, 5, w.other());
	w.row(w.rail, 2, 9, 8, w.player());
	struct
	{
		sint16 y;
		bool placed;
	} const cases[] = { { 5, false }, { 8, true } };
	for (auto const& c : cases) {
		SCOPED_TRACE(c.y);
		// As a network command carries a start: waiting no more, then x, y, z.
		uint8 buffer[6] = {};
		memory_rw_t out(buffer, sizeof(buffer), true);
		uint8 waiting = 0;
		koord3d const start = w.at(4, c.y);
		sint16 x = start.x, y = start.y;
		sint8 z = start.z;
		out.rdwr_byte(waiting);
		out.rdwr_short(x);
		out.rdwr_short(y);
		out.rdwr_byte(z);
		wkz_roadsign_t signals;
		signals.set_default_param("Semaphore");
		signals.init(w.world.get(), w.player());
		memory_rw_t in(buffer, sizeof(buffer), false);
		signals.rdwr_custom_data(0, &in);
		sint64 const before = w.player()->get_construction_total();
		char const* const result = signals.work(w.world.get(), w.player(), start);
		EXPECT_EQ(w.ground(4, c.y)->find<signal_t>() != nullptr, c.placed);
		EXPECT_EQ(result == nullptr, c.placed);
		EXPECT_EQ(w.player()->get_construction_total() == before, !c.placed);
	}
}


// The public service's signals and signs on its own ways are not a
// company's to turn or reverse; the public player may turn a company's.
TEST(sign_tool, the_public_services_signs_are_not_a_companys)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	spieler_t* const publik = w.publik();
	w.row(w.rail, 2, 9, 5, publik);
	w.row(w.road, 2, 9, 12, publik);
	w.row(w.rail, 2, 9, 8, sp);
	char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";
	struct
	{
		char const* sign;
		sint16 y;
	} const cases[] = { { "Semaphore", 5 }, { "OneWay", 12 } };
	for (auto const& c : cases) {
		wkz_roadsign_t tool;
		tool.set_default_param(c.sign);
		ASSERT_TRUE(tool_runner_t(tool, w.world.get(), publik).select()) << c.sign;
		ASSERT_EQ(tool.work(w.world.get(), publik, w.at(3, c.y)), nullptr) << c.sign;
		grund_t const* const gr = w.ground(3, c.y);
		roadsign_t const* const placed = gr->find<signal_t>() ? gr->find<signal_t>() : gr->find<roadsign_t>();
		ASSERT_NE(placed, nullptr) << c.sign;
		ribi_t::ribi const dir = placed->get_dir();
		tool_runner_t(tool, w.world.get(), sp).select();
		EXPECT_STREQ(tool.work(w.world.get(), sp, w.at(3, c.y)), not_yours) << c.sign;
		EXPECT_EQ(placed->get_dir(), dir) << c.sign;
	}
	wkz_roadsign_t signals;
	signals.set_default_param("Semaphore");
	ASSERT_TRUE(tool_runner_t(signals, w.world.get(), sp).select());
	ASSERT_EQ(signals.work(w.world.get(), sp, w.at(3, 8)), nullptr);
	signal_t const* const own = w.ground(3, 8)->find<signal_t>();
	ASSERT_NE(own, nullptr);
	EXPECT_EQ(signals.work(w.world.get(), publik, w.at(3, 8)), nullptr);
	EXPECT_EQ(own->get_dir(), ribi_t::east);
}


// ---- the remover's later steps ----

// One thing per click in its order: a sign before its road, a wire before
// its track, a power line, and bridges and tunnels whole from their ends.
TEST(remover, signs_wires_lines_bridges_and_tunnels)
{
	valley_t w;
	spieler_t* const sp = w.player();
	wkz_remover_t remover;
	remover.flags = werkzeug_t::WFL_LOCAL;

	w.row(w.road, 11, 14, 12);
	grund_t* const street = w.ground(12, 12);
	roadsign_t* const sign =
		new roadsign_t(w.world.get(), sp, street->get_pos(), ribi_t::east, roadsign_t::find_besch("OneWay"));
	street->obj_add(sign);
	sign->laden_abschliessen();
	EXPECT_EQ(remover.work(w.world.get(), sp, street->get_pos()), nullptr);
	EXPECT_EQ(street->find<roadsign_t>(), nullptr);
	EXPECT_TRUE(street->hat_weg(road_wt));
	EXPECT_EQ(remover.work(w.world.get(), sp, street->get_pos()), nullptr);
	EXPECT_FALSE(street->hat_weg(road_wt));

	w.row(w.rail, 11, 14, 14);
	wayobj_t::extend_wayobj(w.world.get(), w.at(12, 14), sp, ribi_t::east | ribi_t::west, wayobj_t::find_besch("Catenary"));
	grund_t* const track = w.ground(12, 14);
	ASSERT_NE(track->find<wayobj_t>(), nullptr);
	EXPECT_EQ(remover.work(w.world.get(), sp, track->get_pos()), nullptr);
	EXPECT_EQ(track->find<wayobj_t>(), nullptr);
	EXPECT_TRUE(track->hat_weg(track_wt));

	grund_t* const field = w.ground(13, 2);
	leitung_t* const line = new leitung_t(w.world.get(), field->get_pos(), sp);
	field->obj_add(line);
	line->laden_abschliessen();
	EXPECT_EQ(remover.work(w.world.get(), sp, field->get_pos()), nullptr);
	EXPECT_EQ(field->get_leitung(), nullptr);

	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), sp, koord(4, 5), w.bridge), nullptr);
	EXPECT_EQ(remover.work(w.world.get(), sp, w.at(9, 5)), nullptr);
	EXPECT_FALSE(w.ground(4, 5)->ist_bruecke() || w.ground(9, 5)->ist_bruecke());
	EXPECT_EQ(w->lookup(koord3d(6, 5, 0)), nullptr) << "the span is gone";

	w.raise(12, 6, 14, 9);
	ASSERT_EQ(tunnelbauer_t::baue(w.world.get(), sp, koord(11, 7), tunnelbauer_t::get_besch("Bore"), true), nullptr);
	ASSERT_TRUE(w.ground(11, 7)->ist_tunnel());
	EXPECT_EQ(remover.work(w.world.get(), sp, w.at(11, 7)), nullptr);
	EXPECT_FALSE(w.ground(11, 7)->ist_tunnel());
	EXPECT_FALSE(w.ground(15, 7)->ist_tunnel());
}


// Under a factory, one level down, the transformer digs a square of power
// tunnel for itself: its maintenance but no price. Deeper, or with
// underground transformers forbidden, or without a power tunnel, it is refused.
TEST(transformer, underground_under_its_factory)
{
	char const* const no_underground = "Cannot built this station/building\nin underground mode here.";
	struct case_t { bool allowed; bool with_tunnel; bool with_factory; sint8 depth; char const* refusal; };
	case_t const cases[] = {
		{ true, true, true, 1, nullptr },
		{ true, true, true, 2, "Transformer only next to factory!" },
		{ true, true, false, 1, "Transformer only next to factory!" },
		{ false, true, true, 1, no_underground },
		{ false, true, false, 1, no_underground },  // before any factory is looked for
		{ true, false, true, 1, no_underground },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(testing::Message() << c.allowed << c.with_tunnel << c.with_factory << (int)c.depth);
		std::vector<pak_node_t> more;
		if (c.with_tunnel) {
			more.push_back(test_tunnel_node("PowerTunnel", powerline_wt, 200, 7));
		}
		wegbauer_world_t w(16, std::move(more));
		spieler_t* const sp = w.player();
		w->get_settings().allow_underground_transformers = c.allowed;
		grund_t* const site = w.ground(5, 5);
		auto factory = std::make_unique<fabrik_t>(w.world.get(), site->get_pos(), nullptr, nullptr, 0);
		if (c.with_factory) {
			stand_on(site, factory.get());
		}
		koord3d const below = site->get_pos() - koord3d(0, 0, c.depth);
		sint64 const maintenance = sp->get_maintenance();
		wkz_transformer_t tool;
		char const* const result = tool.work(w.world.get(), sp, below);
		if (c.refusal) {
			EXPECT_STREQ(result, c.refusal);
			EXPECT_EQ(w->lookup(below), nullptr) << "nothing dug";
			EXPECT_FALSE(factory->is_transformer_connected());
		}
		else {
			EXPECT_EQ(result, nullptr);
			grund_t* const gr = w->lookup(below);
			ASSERT_NE(gr, nullptr);
			EXPECT_EQ(gr->get_typ(), grund_t::tunnelboden);
			EXPECT_EQ(gr->get_grund_hang(), 0);
			tunnel_t const* const t = gr->find<tunnel_t>();
			ASSERT_NE(t, nullptr);
			EXPECT_EQ(t->get_besch(), tunnelbauer_t::get_besch("PowerTunnel"));
			senke_t const* const drain = gr->find<senke_t>();
			ASSERT_NE(drain, nullptr);
			EXPECT_EQ(drain->get_factory(), factory.get());
			EXPECT_TRUE(factory->is_transformer_connected());
			EXPECT_GE(sp->get_maintenance() - maintenance, (sint64)t->get_besch()->get_wartung());
			EXPECT_STREQ(tool.work(w.world.get(), sp, below), "Only one transformer per factory!");
		}
		// The drain refers to the factory: it goes with the map first.
		w->destroy_map();
	}
}


// The square of power tunnel that an underground transformer digs pays for
// the transformer's line, as every power tunnel pays for its line: the owner
// is charged the tunnel and the transformer, and nothing is left once the
// remover takes the square away.
TEST(transformer, underground_charges_the_tunnel_for_its_line)
{
	wegbauer_world_t w(16, { test_tunnel_node("PowerTunnel", powerline_wt, 200, 7) });
	spieler_t* const sp = w.player();
	w->get_settings().allow_underground_transformers = true;
	ASSERT_GT(w.power->get_wartung(), 0u);
	grund_t* const site = w.ground(5, 5);
	auto factory = std::make_unique<fabrik_t>(w.world.get(), site->get_pos(), nullptr, nullptr, 0);
	stand_on(site, factory.get());
	koord3d const below = site->get_pos() - koord3d(0, 0, 1);
	sint64 const before = sp->get_maintenance();
	wkz_transformer_t tool;
	ASSERT_EQ(tool.work(w.world.get(), sp, below), nullptr);
	sint64 const tunnel = (sint64)tunnelbauer_t::get_besch("PowerTunnel")->get_wartung();
	EXPECT_EQ(sp->get_maintenance() - before, tunnel - w->get_settings().cost_maintain_transformer);
	wkz_remover_t remover;
	EXPECT_EQ(remover.work(w.world.get(), sp, below), nullptr);
	EXPECT_EQ(w->lookup(below), nullptr);
	EXPECT_FALSE(factory->is_transformer_connected());
	EXPECT_EQ(sp->get_maintenance(), before);
	w->destroy_map();
}


// In the full underground view a click goes one level below the surface,
// where underground transformers may be forbidden: then nothing is dug.
TEST(transformer, the_full_underground_view_keeps_to_the_setting)
{
	for (bool const allowed : { false, true }) {
		SCOPED_TRACE(allowed);
		wegbauer_world_t w(16, { test_tunnel_node("PowerTunnel", powerline_wt, 200, 7) });
		spieler_t* const sp = w.player();
		w->get_settings().allow_underground_transformers = allowed;
		grund_t* const site = w.ground(5, 5);
		auto factory = std::make_unique<fabrik_t>(w.world.get(), site->get_pos(), nullptr, nullptr, 0);
		stand_on(site, factory.get());
		koord3d const below = site->get_pos() - koord3d(0, 0, 1);
		grund_t::set_underground_mode(grund_t::ugm_all, 0);
		wkz_transformer_t tool;
		char const* const result = tool.work(w.world.get(), sp, site->get_pos());
		grund_t::set_underground_mode(grund_t::ugm_none, 0);
		if (allowed) {
			EXPECT_EQ(result, nullptr);
			EXPECT_NE(w->lookup(below), nullptr);
		}
		else {
			EXPECT_STREQ(result, "Cannot built this station/building\nin underground mode here.");
			EXPECT_EQ(w->lookup(below), nullptr);
			EXPECT_FALSE(factory->is_transformer_connected());
		}
		w->destroy_map();
	}
}


// A scripted scenario's box keeps its ways from the remover: a click there
// says why, and no route of the remover passes through it.
TEST(way_remover, a_scenarios_box_keeps_its_ways)
{
	tool_world_t w;
	spieler_t* const sp = w.player();
	w.row(w.road, 3, 9, 5);
	scenario_t* const sc = new scenario_t(w.world.get());
	sc->set_script(scenario_t::SCENARIO_SCRIPTED, nullptr);
	w.world->set_scenario(sc);
	using rule_t = scenario_t::forbidden_t;
	rule_t* const box = new rule_t(15, wkz_wayremover_t::tool_id, -1, koord(6, 5), koord(6, 5), -128, 127);
	box->error = "This road stays.";
	sc->apply_forbid_rule(box, true);
	wkz_wayremover_t tool;
	tool.set_default_param("1");
	tool_runner_t const run(tool, w.world.get(), sp);
	ASSERT_TRUE(run.select());
	EXPECT_STREQ(run.click(w.at(6, 5)), "This road stays.");
	run.click(w.at(3, 5));
	EXPECT_NE(run.click(w.at(9, 5)), nullptr);
	for (sint16 x = 3; x <= 9; x++) {
		EXPECT_TRUE(w.ground(x, 5)->hat_weg(road_wt)) << x;
	}
}
