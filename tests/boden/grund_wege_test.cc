// Building and removing ways on a ground: clearing costs, the two-way rule
// and crossings refused from outside, owners and maintenance, removal
// prices and what goes with a removed way, stops and tunnel portals.
#include "way_world_fixture.h"

#include "boden/tunnelboden.h"
#include "dings/crossing.h"
#include "boden/wasser.h"
#include "kolhalt.h"
#include "kolplan.h"

TEST(grund_wege, the_first_way_clears_the_trees)
{
	way_world_t w;
	grund_t* const gr = w.ground(2, 2);
	for (int i = 0; i < 3; i++) {
		gr->obj_add(new test_ding_t(w.world.get(), ding_t::baum, gr->get_pos()));
	}
	EXPECT_EQ(w.build(2, 2, w.rail, ribi_t::north, w.player()), 3 * -w->get_settings().cost_remove_tree);
	EXPECT_EQ(gr->suche_obj(ding_t::baum), nullptr);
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

TEST(grund_wege, a_way_on_water_has_no_owner)
{
	way_world_t w({ way_node("Canal", way_of(water_wt, 10), way_images(40)) });
	w->access(3, 3)->kartenboden_setzen(new wasser_t(w.world.get(), koord3d(3, 3, -2)));
	EXPECT_EQ(w.build(3, 3, wegbauer_t::get_besch("Canal"), ribi_t::north, w.player()), 0);
	EXPECT_EQ(w.ground(3, 3)->get_weg(water_wt)->get_player_nr(), ding_t::PLAYER_UNOWNED);
	EXPECT_EQ(w.player()->get_maintenance(), 0);
}

TEST(grund_wege, removal_books_the_price_and_takes_what_depends_on_the_way)
{
	way_world_t w;
	spieler_t* const sp = w.player();
	w.build(2, 2, w.road, ribi_t::east | ribi_t::west, sp);
	w.build(3, 2, w.road, ribi_t::east | ribi_t::west, sp);
	grund_t* const gr = w.ground(3, 2);
	test_ding_t* const car = new test_ding_t(w.world.get(), ding_t::verkehr, gr->get_pos());
	gr->obj_add(car);
	gr->obj_add(new test_ding_t(w.world.get(), ding_t::fussgaenger, gr->get_pos()));
	gr->obj_add(new test_ding_t(w.world.get(), ding_t::label, gr->get_pos()));
	sint64 const before = sp->get_konto();

	// Keeping the west: the way stays with one direction, its traffic goes.
	EXPECT_TRUE(gr->remove_way_with_objects(sp, road_wt, ribi_t::west | ribi_t::north));
	EXPECT_EQ(gr->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::west);
	EXPECT_EQ(gr->suche_obj(ding_t::verkehr), nullptr);
	EXPECT_EQ(gr->suche_obj(ding_t::fussgaenger), nullptr);
	EXPECT_NE(gr->suche_obj(ding_t::label), nullptr);
	EXPECT_EQ(sp->get_konto(), before);  // nothing removed that costs

	// Keeping nothing: the way goes, its price is booked, the neighbour lets go.
	EXPECT_TRUE(gr->remove_way_with_objects(sp, road_wt, ribi_t::none));
	EXPECT_FALSE(gr->hat_wege());
	EXPECT_EQ(sp->get_konto(), before - (sint64)w.road->get_preis());
	EXPECT_EQ(sp->get_maintenance(), (sint64)w.road->get_wartung());  // one road left
	EXPECT_EQ(w.ground(2, 2)->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::west);
	EXPECT_TRUE(gr->remove_way_with_objects(sp, road_wt, ribi_t::none));  // no way: nothing to do

	// A track keeps the vehicles of the road.
	w.build(5, 5, w.rail, ribi_t::north, sp);
	w.ground(5, 5)->obj_add(new test_ding_t(w.world.get(), ding_t::verkehr, w.ground(5, 5)->get_pos()));
	EXPECT_TRUE(w.ground(5, 5)->remove_way_with_objects(sp, track_wt, ribi_t::none));
	EXPECT_NE(w.ground(5, 5)->suche_obj(ding_t::verkehr), nullptr);
	EXPECT_EQ(sp->get_konto(), before - (sint64)w.road->get_preis() - (sint64)w.rail->get_preis());
	// The public player books nothing.
	w.build(6, 6, w.rail, ribi_t::north, w->get_spieler(1));
	EXPECT_TRUE(w.ground(6, 6)->remove_way_with_objects(w->get_spieler(1), track_wt, ribi_t::none));
	EXPECT_EQ(w->get_spieler(1)->get_konto(), 0);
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
	EXPECT_EQ(w.player()->get_konto(), -(sint64)w.rail->get_preis());
	EXPECT_FALSE(h.is_bound());
}
