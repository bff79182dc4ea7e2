// Building and removing ways on a ground: clearing costs, the two-way rule
// and crossings refused from outside, owners and maintenance, removal
// prices and what goes with a removed way, stops and tunnel portals.
#include "way_world_fixture.h"

#include "boden/boden.h"
#include "boden/tunnelboden.h"
#include "dings/crossing.h"
#include "boden/wasser.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "besch/roadsign_besch.h"
#include "besch/way_obj_besch.h"
#include "dings/roadsign.h"
#include "dings/groundobj.h"
#include "dings/signal.h"
#include "pakwriter/pak_scenery.h"
#include "dings/wayobj.h"
#include "utils/cbuffer.h"

namespace {

// A wire for tracks (price 300), a one-way sign for roads (40) and a track
// signal (70), beside the fixture's ways.
std::vector<pak_node_t> removable_extras()
{
	pak_wayobj_t wire;
	wire.price = 300;
	std::vector<pak_node_t> wire_lists = { marked_list_node(16, 300), marked_list_node(16, 301), marked_list_node(4, 302),
	                                       marked_list_node(4, 303),  marked_list_node(0, 304),  marked_list_node(0, 305),
	                                       tool_cursor_node("wire cursor") };
	pak_roadsign_t oneway;
	oneway.flags = roadsign_besch_t::ONE_WAY;
	oneway.price = 40;
	oneway.wtyp = road_wt;
	pak_roadsign_t signal;
	signal.flags = roadsign_besch_t::SIGN_SIGNAL;
	signal.price = 70;
	signal.wtyp = track_wt;
	auto sign_lists = [] { return std::vector<pak_node_t>{ marked_list_node(16, 700), tool_cursor_node("sign cursor", true) }; };
	return { wayobj_node("Catenary", wire, std::move(wire_lists)), roadsign_node("Oneway", oneway, sign_lists()),
	         roadsign_node("Block", signal, sign_lists()) };
}

template<class T>
T* place_sign(way_world_t& w, sint16 x, sint16 y, char const* name, ribi_t::ribi dir)
{
	grund_t* const gr = w.ground(x, y);
	T* const s = new T(w.world.get(), w.player(), gr->get_pos(), dir, roadsign_t::find_besch(name));
	gr->obj_add(s);
	s->set_dir(dir);
	return s;
}

} // namespace

TEST(grund_wege, the_first_way_clears_the_trees)
{
	pak_groundobj_t rock;
	rock.preis = 250;
	way_world_t w({ groundobj_node("Rock", rock) });
	groundobj_t::alles_geladen();
	ASSERT_EQ(groundobj_t::get_all_besch().get_count(), 1u);
	grund_t* const gr = w.ground(2, 2);
	for (int i = 0; i < 3; i++) {
		gr->obj_add(new test_ding_t(w.world.get(), ding_t::baum, gr->get_pos()));
	}
	gr->obj_add(new groundobj_t(w.world.get(), gr->get_pos(), groundobj_t::get_all_besch()[0]));
	EXPECT_EQ(w.build(2, 2, w.rail, ribi_t::north, w.player()), 3 * -w->get_settings().cost_remove_tree + 250);
	EXPECT_EQ(gr->suche_obj(ding_t::baum), nullptr);
	EXPECT_EQ(gr->suche_obj(ding_t::groundobj), nullptr);
	EXPECT_EQ(gr->get_weg(track_wt)->get_player_nr(), 0);
	EXPECT_EQ(w.player()->get_maintenance(), (sint64)w.rail->get_wartung());

	gr->obj_add(new test_ding_t(w.world.get(), ding_t::baum, gr->get_pos()));
	EXPECT_EQ(w.build(2, 2, w.road, ribi_t::east), 0);  // a second way clears nothing
	EXPECT_NE(gr->suche_obj(ding_t::baum), nullptr);
	EXPECT_EQ(w.build(2, 2, w.road, ribi_t::west), 0);  // a way of the type is there: not taken
	EXPECT_EQ(gr->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::east);
	EXPECT_EQ(gr->get_max_speed(), 50);  // the slower of the two, lowered by the crossing
}

TEST(grund_wege, ways_that_cannot_stand_are_refused_not_fatal)
{
	way_world_t w({ way_node("Canal", way_of(water_wt, 10), way_images(40)),
	                way_node("Mono", way_of(monorail_wt, 90), way_images(50)) });
	w.build(2, 2, w.road, ribi_t::north | ribi_t::south);
	w.build(2, 2, w.rail, ribi_t::east | ribi_t::west);
	grund_t* const gr = w.ground(2, 2);
	uint8 const top = gr->get_top();
	// A third way.
	EXPECT_EQ(w.build(2, 2, wegbauer_t::get_besch("Canal"), ribi_t::east), grund_t::way_refused);
	EXPECT_EQ(gr->get_top(), top);
	EXPECT_TRUE(w.data.log.contains("cannot built more than two ways on 2,2,0!"));
	// Two ways that no crossing descriptor joins.
	w.build(4, 4, w.road, ribi_t::north | ribi_t::south);
	EXPECT_EQ(w.build(4, 4, wegbauer_t::get_besch("Mono"), ribi_t::east), grund_t::way_refused);
	EXPECT_FALSE(w.ground(4, 4)->has_two_ways());
	EXPECT_EQ(w.ground(4, 4)->find<crossing_t>(), nullptr);
	EXPECT_TRUE(w.data.log.contains("requested for waytypes 5 and 1 but nothing defined!"));
	// A square whose object list is full: no way, and no object taken for one.
	w.world.fill(w.ground(6, 6));
	sint64 const maintenance = w.player()->get_maintenance();
	EXPECT_EQ(w.build(6, 6, w.road, ribi_t::east, w.player()), grund_t::way_refused);
	EXPECT_FALSE(w.ground(6, 6)->hat_wege());
	EXPECT_EQ(w.ground(6, 6)->get_weg_nr(0), nullptr);
	EXPECT_EQ(w.player()->get_maintenance(), maintenance);
}

TEST(grund_wege, a_tram_track_in_a_street_makes_no_crossing)
{
	pak_way_t tram = way_of(track_wt, 60);
	tram.styp = 7;
	way_world_t w({ way_node("Tram", tram, way_images(40)) });
	w.build(2, 2, w.road, ribi_t::north | ribi_t::south);
	w.build(2, 2, wegbauer_t::get_besch("Tram"), ribi_t::north | ribi_t::south);
	EXPECT_TRUE(w.ground(2, 2)->has_two_ways());
	EXPECT_FALSE(w.ground(2, 2)->ist_uebergang());
	EXPECT_EQ(w.ground(2, 2)->find<crossing_t>(), nullptr);
}

// Tram signs stand on the track: they go with it, as track signs do.
TEST(grund_wege, a_removed_tram_track_takes_its_tram_signs_along)
{
	pak_way_t tram = way_of(track_wt, 60);
	tram.styp = 7;
	pak_roadsign_t signal;
	signal.flags = roadsign_besch_t::SIGN_SIGNAL;
	signal.price = 70;
	signal.wtyp = tram_wt;
	pak_roadsign_t slow;
	slow.speed = 30;
	slow.price = 20;
	slow.wtyp = tram_wt;
	auto sign_lists = [] { return std::vector<pak_node_t>{ marked_list_node(16, 700), tool_cursor_node("sign cursor", true) }; };
	way_world_t w({ way_node("Tram", tram, way_images(40)), roadsign_node("Tram block", signal, sign_lists()),
	                roadsign_node("Tram slow", slow, sign_lists()) });
	spieler_t* const sp = w.player();
	for (sint16 x : { 2, 3 }) {
		w.build(x, 2, wegbauer_t::get_besch("Tram"), ribi_t::east | ribi_t::west, sp);
	}
	place_sign<signal_t>(w, 2, 2, "Tram block", ribi_t::east);
	place_sign<roadsign_t>(w, 3, 2, "Tram slow", ribi_t::east | ribi_t::west);
	sint64 const before = sp->get_konto();

	EXPECT_TRUE(w.ground(2, 2)->remove_way_with_objects(sp, track_wt, ribi_t::none));
	EXPECT_TRUE(w.ground(3, 2)->remove_way_with_objects(sp, track_wt, ribi_t::none));
	for (sint16 x : { 2, 3 }) {
		EXPECT_FALSE(w.ground(x, 2)->hat_wege());
		EXPECT_EQ(w.ground(x, 2)->find<roadsign_t>(), nullptr) << x;
		EXPECT_EQ(w.ground(x, 2)->find<signal_t>(), nullptr) << x;
	}
	EXPECT_EQ(sp->get_konto(), before - 2 * (sint64)wegbauer_t::get_besch("Tram")->get_preis() - 70 - 20);
}

TEST(grund_wege, a_way_on_water_has_no_owner)
{
	way_world_t w({ way_node("Canal", way_of(water_wt, 10), way_images(40)) });
	w->access(3, 3)->kartenboden_setzen(new wasser_t(w.world.get(), koord3d(3, 3, -2)));
	EXPECT_EQ(w.build(3, 3, wegbauer_t::get_besch("Canal"), ribi_t::north, w.player()), 0);
	EXPECT_EQ(w.ground(3, 3)->get_weg(water_wt)->get_player_nr(), ding_t::PLAYER_UNOWNED);
	EXPECT_EQ(w.player()->get_maintenance(), 0);
}

// A canal that opens onto the sea down a coast slope: once it is taken
// away, the sea below no longer leads into the land.
TEST(grund_wege, the_sea_closes_where_a_removed_canal_opened_onto_it)
{
	way_world_t w({ way_node("Canal", way_of(water_wt, 10), way_images(40)) });
	sint8 const level = w->get_grundwasser();
	// Land rising northwards from the water at (3, 4).
	w->access(3, 2)->kartenboden_setzen(new boden_t(w.world.get(), koord3d(3, 2, (sint8)(level + 1)), 0));
	w->access(3, 3)->kartenboden_setzen(new boden_t(w.world.get(), koord3d(3, 3, level), 12));
	w->access(3, 4)->kartenboden_setzen(new wasser_t(w.world.get(), koord3d(3, 4, level)));
	ASSERT_EQ(ribi_from_hang(12), ribi_t::north);
	w.build(3, 3, wegbauer_t::get_besch("Canal"), ribi_t::north | ribi_t::south, w.player());
	grund_t* const sea = w.ground(3, 4);
	sea->calc_bild();
	ASSERT_TRUE(sea->get_weg_ribi(water_wt) & ribi_t::north) << "the canal opens onto the sea";
	EXPECT_TRUE(w.ground(3, 3)->remove_way_with_objects(w.player(), water_wt, ribi_t::none));
	EXPECT_FALSE(w.ground(3, 3)->hat_wege());
	EXPECT_FALSE(sea->get_weg_ribi(water_wt) & ribi_t::north) << "the sea still leads into the land";
}

TEST(grund_wege, removal_costs_and_the_trimmed_overhead_wire)
{
	way_world_t w(removable_extras());
	spieler_t* const sp = w.player();
	w.build(2, 2, w.road, ribi_t::east | ribi_t::west, sp);
	w.build(3, 2, w.road, ribi_t::east | ribi_t::west, sp);
	grund_t* const gr = w.ground(3, 2);
	test_ding_t* const car = new test_ding_t(w.world.get(), ding_t::verkehr, gr->get_pos());
	gr->obj_add(car);
	gr->obj_add(new test_ding_t(w.world.get(), ding_t::fussgaenger, gr->get_pos()));
	gr->obj_add(new test_ding_t(w.world.get(), ding_t::label, gr->get_pos()));
	place_sign<roadsign_t>(w, 3, 2, "Oneway", ribi_t::west);  // stands for the kept direction only
	sint64 const before = sp->get_konto();

	// Keeping the west: the way stays with one direction, its traffic goes.
	EXPECT_TRUE(gr->remove_way_with_objects(sp, road_wt, ribi_t::west | ribi_t::north));
	EXPECT_EQ(gr->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::west);
	EXPECT_EQ(gr->suche_obj(ding_t::verkehr), nullptr);
	EXPECT_EQ(gr->suche_obj(ding_t::fussgaenger), nullptr);
	EXPECT_NE(gr->suche_obj(ding_t::label), nullptr);
	EXPECT_NE(gr->find<roadsign_t>(), nullptr);
	EXPECT_EQ(sp->get_konto(), before);  // nothing removed that costs

	// Keeping nothing: the way goes, its price is booked, the neighbour lets go.
	EXPECT_TRUE(gr->remove_way_with_objects(sp, road_wt, ribi_t::none));
	EXPECT_FALSE(gr->hat_wege());
	EXPECT_EQ(gr->find<roadsign_t>(), nullptr);
	EXPECT_EQ(sp->get_konto(), before - (sint64)w.road->get_preis() - 40);  // the way and its sign
	EXPECT_EQ(sp->get_maintenance(), (sint64)w.road->get_wartung());  // one road left
	EXPECT_EQ(w.ground(2, 2)->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::west);
	EXPECT_TRUE(gr->remove_way_with_objects(sp, road_wt, ribi_t::none));  // no way: nothing to do

	// A track keeps the vehicles of the road.
	w.build(5, 5, w.rail, ribi_t::north, sp);
	w.ground(5, 5)->obj_add(new test_ding_t(w.world.get(), ding_t::verkehr, w.ground(5, 5)->get_pos()));
	EXPECT_TRUE(w.ground(5, 5)->remove_way_with_objects(sp, track_wt, ribi_t::none));
	EXPECT_NE(w.ground(5, 5)->suche_obj(ding_t::verkehr), nullptr);
	sint64 const after_road = before - (sint64)w.road->get_preis() - 40;
	EXPECT_EQ(sp->get_konto(), after_road - (sint64)w.rail->get_preis());
	// The public player books nothing.
	w.build(6, 6, w.rail, ribi_t::north, w->get_spieler(1));
	EXPECT_TRUE(w.ground(6, 6)->remove_way_with_objects(w->get_spieler(1), track_wt, ribi_t::none));
	EXPECT_EQ(w->get_spieler(1)->get_konto(), w->get_spieler(1)->get_starting_money());

	// An electrified line with a signal in the middle: a trim keeps the wire
	// over the kept direction and takes the signal, a full removal the wire too.
	for (sint16 x = 1; x <= 3; x++) {
		w.build(x, 6, w.rail, (ribi_t::ribi)((x > 1 ? ribi_t::west : 0) | (x < 3 ? ribi_t::east : 0)), sp);
	}
	for (sint16 x = 1; x <= 3; x++) {
		wayobj_t::extend_wayobj(w.world.get(), w.ground(x, 6)->get_pos(), nullptr,
		                        w.ground(x, 6)->get_weg(track_wt)->get_ribi_unmasked(), wayobj_t::find_besch("Catenary"));
	}
	grund_t* const mid = w.ground(2, 6);
	ASSERT_NE(mid->get_wayobj(track_wt), nullptr);
	place_sign<signal_t>(w, 2, 6, "Block", ribi_t::east);
	sint64 const lined = sp->get_konto();
	EXPECT_TRUE(mid->remove_way_with_objects(sp, track_wt, ribi_t::west));
	wayobj_t const* const wire = static_cast<wayobj_t*>(mid->get_wayobj(track_wt));
	ASSERT_NE(wire, nullptr);
	EXPECT_EQ(wire->get_dir(), ribi_t::west);
	EXPECT_EQ(mid->find<signal_t>(), nullptr);
	EXPECT_EQ(sp->get_konto(), lined - 70);  // the signal only
	EXPECT_TRUE(mid->remove_way_with_objects(sp, track_wt, ribi_t::none));
	EXPECT_EQ(mid->get_wayobj(track_wt), nullptr);
	EXPECT_EQ(sp->get_konto(), lined - 70 - 300 - (sint64)w.rail->get_preis());
	EXPECT_EQ(static_cast<wayobj_t*>(w.ground(1, 6)->get_wayobj(track_wt))->get_dir() & ribi_t::east, ribi_t::none);
}

// Tram signals and tram wires belong to the track they stand on: they go
// with it, and their prices are charged to whoever removes it.
TEST(grund_wege, a_tram_tracks_signals_and_wire_go_with_it)
{
	pak_way_t tram_way = way_of(track_wt, 60);
	tram_way.styp = 7;
	pak_wayobj_t tram_wire;
	tram_wire.wtyp = tram_wt;
	tram_wire.price = 300;
	pak_roadsign_t tram_signal;
	tram_signal.flags = roadsign_besch_t::SIGN_SIGNAL;
	tram_signal.price = 70;
	tram_signal.wtyp = tram_wt;
	way_world_t w({ way_node("Tram", tram_way, way_images(40)),
	                wayobj_node("Tram wire", tram_wire, { marked_list_node(16, 300), marked_list_node(16, 301),
	                                                      marked_list_node(4, 302), marked_list_node(4, 303),
	                                                      marked_list_node(0, 304), marked_list_node(0, 305),
	                                                      tool_cursor_node("wire cursor") }),
	                roadsign_node("Tram block", tram_signal,
	                              { marked_list_node(16, 700), tool_cursor_node("sign cursor", true) }) });
	spieler_t* const sp = w.player();
	weg_besch_t const* const tram = wegbauer_t::get_besch("Tram");
	for (sint16 x = 2; x <= 3; x++) {
		w.build(x, 2, tram, x == 2 ? ribi_t::east : ribi_t::west, sp);
	}
	for (sint16 x = 2; x <= 3; x++) {
		wayobj_t::extend_wayobj(w.world.get(), w.ground(x, 2)->get_pos(), sp, x == 2 ? ribi_t::east : ribi_t::west,
		                        wayobj_t::find_besch("Tram wire"));
	}
	grund_t* const gr = w.ground(3, 2);
	place_sign<signal_t>(w, 3, 2, "Tram block", ribi_t::west);
	ASSERT_NE(gr->get_wayobj(track_wt), nullptr);
	ASSERT_NE(gr->find<signal_t>(), nullptr);
	sint64 const before = sp->get_konto();
	EXPECT_TRUE(gr->remove_way_with_objects(sp, track_wt, ribi_t::none));
	EXPECT_FALSE(gr->hat_wege());
	EXPECT_EQ(gr->find<signal_t>(), nullptr);
	EXPECT_EQ(gr->suche_obj(ding_t::wayobj), nullptr);
	EXPECT_EQ(sp->get_konto(), before - 300 - 70 - (sint64)tram->get_preis());
}

// The speed limit a loaded game gives a track is the lowest of its own, the
// crossing's and the wire's: taking one of them away leaves the others.
TEST(grund_wege, a_crossing_and_a_wire_both_cap_the_track_whatever_goes_first)
{
	pak_wayobj_t wire;
	wire.topspeed = 120;  // between the crossing's 100 and the track's 160
	way_world_t w({ wayobj_node("Fast wire", wire, { marked_list_node(16, 300), marked_list_node(16, 301),
	                                                 marked_list_node(4, 302), marked_list_node(4, 303),
	                                                 marked_list_node(0, 304), marked_list_node(0, 305),
	                                                 tool_cursor_node("wire cursor") }) });
	way_obj_besch_t const* const fast_wire = wayobj_t::find_besch("Fast wire");
	ASSERT_NE(fast_wire, nullptr);
	grund_t* const gr = w.ground(3, 3);
	w.build(3, 3, w.road, ribi_t::north | ribi_t::south);
	w.build(3, 3, w.rail, ribi_t::east | ribi_t::west);
	auto const track = [&] { return gr->get_weg(track_wt); };
	auto const string_wire = [&] {
		wayobj_t::extend_wayobj(w.world.get(), gr->get_pos(), nullptr, ribi_t::east | ribi_t::west, fast_wire);
	};
	string_wire();
	ASSERT_TRUE(track()->is_electrified());
	EXPECT_EQ(track()->get_max_speed(), 100);

	delete gr->get_wayobj(track_wt);
	EXPECT_FALSE(track()->is_electrified());
	EXPECT_EQ(track()->get_max_speed(), 100) << "the crossing still stands";

	string_wire();
	EXPECT_EQ(gr->weg_entfernen(road_wt, true), (sint32)w.road->get_preis());
	ASSERT_EQ(gr->find<crossing_t>(), nullptr);
	EXPECT_TRUE(track()->is_electrified());
	EXPECT_EQ(track()->get_max_speed(), 120) << "the wire still hangs";
}

// Prices past 31 bits, as an object-data set may give them, are charged as
// such: removing a dear wire and signal with their track costs their sum.
TEST(grund_wege, removal_of_dear_objects_costs_their_full_prices)
{
	pak_wayobj_t wire;
	wire.price = 3000000000u;
	pak_roadsign_t signal;
	signal.flags = roadsign_besch_t::SIGN_SIGNAL;
	signal.price = 2000000000u;
	signal.wtyp = track_wt;
	way_world_t w({ wayobj_node("DearWire", wire,
	                            { marked_list_node(16, 300), marked_list_node(16, 301), marked_list_node(4, 302),
	                              marked_list_node(4, 303), marked_list_node(0, 304), marked_list_node(0, 305),
	                              tool_cursor_node("wire cursor") }),
	                roadsign_node("DearBlock", signal, { marked_list_node(16, 700), tool_cursor_node("sign cursor", true) }) });
	spieler_t* const sp = w.player();
	w.build(2, 2, w.rail, ribi_t::north | ribi_t::south, sp);
	wayobj_t::extend_wayobj(w.world.get(), w.ground(2, 2)->get_pos(), nullptr, ribi_t::north | ribi_t::south,
	                        wayobj_t::find_besch("DearWire"));
	place_sign<signal_t>(w, 2, 2, "DearBlock", ribi_t::north);
	sint64 const before = sp->get_konto();
	EXPECT_TRUE(w.ground(2, 2)->remove_way_with_objects(sp, track_wt, ribi_t::none));
	EXPECT_FALSE(w.ground(2, 2)->hat_wege());
	EXPECT_EQ(sp->get_konto(), before - 3000000000ll - 2000000000ll - (sint64)w.rail->get_preis());
}

TEST(grund_wege, extending_an_electrified_way_links_only_wired_neighbours)
{
	way_world_t w(removable_extras());
	// Wired track at (1,1) and (2,2), bare track at (3,1), all leading to (2,1).
	w.build(1, 1, w.rail, ribi_t::east);
	w.build(2, 2, w.rail, ribi_t::north);
	for (koord const k : { koord(1, 1), koord(2, 2) }) {
		wayobj_t::extend_wayobj(w.world.get(), w.ground(k.x, k.y)->get_pos(), nullptr, ribi_t::none,
		                        wayobj_t::find_besch("Catenary"));
	}
	w.build(2, 1, w.rail, ribi_t::south);
	w.build(3, 1, w.rail, ribi_t::west);
	wayobj_t::extend_wayobj(w.world.get(), w.ground(2, 1)->get_pos(), nullptr, ribi_t::south,
	                        wayobj_t::find_besch("Catenary"));
	auto wire = [&](sint16 x, sint16 y) { return static_cast<wayobj_t*>(w.ground(x, y)->get_wayobj(track_wt)); };
	ASSERT_TRUE(wire(2, 1) && wire(1, 1) && !wire(3, 1));
	ribi_t::ribi const before = wire(2, 1)->get_dir();
	ASSERT_EQ(before & (ribi_t::east | ribi_t::west), ribi_t::none);
	ASSERT_EQ(wire(1, 1)->get_dir() & ribi_t::east, ribi_t::none);

	EXPECT_TRUE(w.ground(2, 1)->weg_erweitern(track_wt, ribi_t::east | ribi_t::west));
	EXPECT_EQ(wire(2, 1)->get_dir(), before | ribi_t::west);  // no wire to the east
	EXPECT_NE(wire(1, 1)->get_dir() & ribi_t::east, ribi_t::none);
}

TEST(grund_wege, the_last_way_of_a_stop_goes_only_with_its_owner)
{
	way_world_t w;
	for (int h = 0; h < 32; h++) {
		w->get_climate_table()[h] = 4;
	}
	w->create_player(2, 1);
	w.build(2, 2, w.road, ribi_t::north, w.player());
	grund_t* const gr = w.ground(2, 2);
	halthandle_t const h = haltestelle_t::create_halt(w.world.get(), koord(2, 2), w.player());
	h->add_grund(gr);
	ASSERT_TRUE(gr->is_halt());

	EXPECT_FALSE(gr->remove_way_with_objects(w->get_spieler(2), road_wt, ribi_t::none));
	EXPECT_TRUE(gr->hat_weg(road_wt));  // nothing changed
	EXPECT_TRUE(gr->is_halt());
	EXPECT_TRUE(gr->remove_way_with_objects(w.player(), road_wt, ribi_t::none));
	EXPECT_FALSE(gr->hat_wege());
	EXPECT_FALSE(gr->is_halt());
	EXPECT_FALSE(h.is_bound());  // its only tile went
}

TEST(grund_wege, a_portal_without_ways_becomes_land)
{
	way_world_t w;
	for (int h = 0; h < 32; h++) {
		w->get_climate_table()[h] = 4;
	}
	planquadrat_t* const q = w->access(4, 4);
	q->kartenboden_setzen(new tunnelboden_t(w.world.get(), koord3d(4, 4, 0), 3));
	w.build(4, 4, w.rail, ribi_t::north, w.player());
	halthandle_t const h = haltestelle_t::create_halt(w.world.get(), koord(4, 4), w.player());
	h->add_grund(w.ground(4, 4));
	// Another player's attempt at the stop's portal is refused, not an assertion.
	w->create_player(2, 1);
	EXPECT_FALSE(w.ground(4, 4)->remove_way_with_objects(w->get_spieler(2), track_wt, ribi_t::none));
	EXPECT_EQ(q->get_kartenboden()->get_typ(), grund_t::tunnelboden);

	EXPECT_TRUE(w.ground(4, 4)->remove_way_with_objects(w.player(), track_wt, ribi_t::none));
	grund_t* const land = q->get_kartenboden();
	EXPECT_EQ(land->get_typ(), grund_t::boden);
	EXPECT_EQ(land->get_grund_hang(), 3);
	EXPECT_EQ(w.player()->get_konto() - w.player()->get_starting_money(), -(sint64)w.rail->get_preis());
	EXPECT_FALSE(h.is_bound());
}

// The information text of a level crossing names both ways, then the
// crossing itself with the state of its logic, each on lines of its own.
TEST(grund_wege, the_information_text_of_a_crossing_names_it)
{
	way_world_t w;
	grund_t* const gr = w.ground(3, 3);
	w.build(3, 3, w.road, ribi_t::north | ribi_t::south);
	w.build(3, 3, w.rail, ribi_t::east | ribi_t::west);
	crossing_t const* const cr = gr->find<crossing_t>(2);
	ASSERT_NE(cr, nullptr);
	cbuffer_t logic;
	cr->info(logic);
	cbuffer_t buf;
	gr->info(buf);
	std::string const text = buf.get_str();
	// The crossing's lines, then the ground's own name (a crossing's) and its climate.
	std::string const crossing = std::string("Kreuzung\n") + logic.get_str() + "\nKreuzung\n";
	EXPECT_NE(text.find(crossing), std::string::npos) << text;
}
