#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../besch/pak_test_support.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "dataobj/block_pool.h"
#include "kolhalt.h"
#include "kolplan.h"

TEST(grund, ways_lead_the_list_and_leave_the_way_list_with_their_ground)
{
	tiny_world_t world(2, 2);
	boden_t* const gr = new boden_t(world.get(), koord3d(0, 0, 3), 0);
	test_way_t* const road = new test_way_t(world.get(), road_wt, gr->get_pos());
	test_way_t* const track = new test_way_t(world.get(), track_wt, gr->get_pos());
	gr->obj_add(track);
	gr->obj_add(new test_ding_t(world.get(), ding_t::label, gr->get_pos()));
	gr->obj_add(road);
	gr->set_flag(grund_t::has_way1);
	EXPECT_EQ(gr->get_way_places(), 1);
	EXPECT_EQ(gr->get_weg_nr(1), nullptr);  // place 1 is no way of this ground yet
	gr->set_flag(grund_t::has_way2);
	EXPECT_EQ(gr->get_weg(road_wt), road);
	EXPECT_EQ(gr->get_weg(track_wt), track);
	EXPECT_EQ(gr->get_weg(water_wt), nullptr);
	EXPECT_EQ(gr->obj_count(), 1);
	EXPECT_EQ(gr->first_obj()->get_typ(), ding_t::label);
	EXPECT_STREQ(gr->get_name(), "Kreuzung");  // a road across a track

	EXPECT_TRUE(weg_t::get_alle_wege().is_contained(road));
	delete gr;
	EXPECT_FALSE(weg_t::get_alle_wege().is_contained(road));
	EXPECT_FALSE(weg_t::get_alle_wege().is_contained(track));
}

TEST(grund, texts_by_position)
{
	tiny_world_t world(3, 3);
	grund_t* const gr = world.ground(2, 1);
	world->set_dirty_zurueck();
	gr->set_text(nullptr);
	EXPECT_FALSE(world->is_dirty());  // nothing to remove, nothing changes
	gr->set_text("Halt");
	EXPECT_STREQ(gr->get_text(), "Halt");
	EXPECT_TRUE(world->is_dirty());
	EXPECT_EQ(world.ground(1, 2)->get_text(), nullptr);
	gr->set_text("Haltestelle");
	EXPECT_STREQ(gr->get_text(), "Haltestelle");
	gr->set_text(nullptr);
	EXPECT_EQ(gr->get_text(), nullptr);
}


// A ground that the terrain tools move to another height keeps its text (a
// label's, a stop's name), and the place it left keeps none.
TEST(grund, a_moved_ground_takes_its_text_along)
{
	tiny_world_t world(3, 3);
	grund_t* const gr = world.ground(1, 1);
	gr->set_text("Look-out");
	gr->set_hoehe(gr->get_hoehe() + 2);
	EXPECT_STREQ(gr->get_text(), "Look-out");
	gr->set_pos(koord3d(1, 1, -1));
	EXPECT_STREQ(gr->get_text(), "Look-out");
	gr->set_hoehe(0);
	EXPECT_STREQ(gr->get_text(), "Look-out");
	boden_t elsewhere(world.get(), koord3d(1, 1, 2), 0);
	elsewhere.set_flag(grund_t::has_text);
	EXPECT_STREQ(elsewhere.get_text(), "undef") << "nothing stayed behind at a height left";
	elsewhere.clear_flag(grund_t::has_text);
	gr->set_text(nullptr);
}


namespace {

// A ground added above or below a square's surface.
template<class G, class... A> G* add_ground(tiny_world_t& world, koord3d pos, A... args)
{
	G* const gr = new G(world.get(), pos, args...);
	EXPECT_TRUE(world->access(pos.get_2d())->boden_hinzufuegen(gr));
	return gr;
}

} // namespace

TEST(grund, texts_keep_every_height_apart_and_follow_a_turn)
{
	tiny_world_t world(4, 4);
	// Heights that a 7-bit height field would fold onto each other.
	sint8 const heights[] = { 64, -64, -65, 63, 127, -128 };
	std::vector<grund_t*> grounds;
	for (sint8 h : heights) {
		grounds.push_back(add_ground<boden_t>(world, koord3d(1, 2, h), (sint8)0));
		grounds.back()->set_text(std::to_string(h).c_str());
	}
	for (grund_t* gr : grounds) {
		EXPECT_EQ(gr->get_text(), std::to_string(gr->get_hoehe())) << (int)gr->get_hoehe();
	}

	// The texts move with the turn; the grounds are turned by hand here.
	grund_t::rotate_texts();
	for (grund_t* gr : grounds) {
		gr->rotate90();
	}
	for (grund_t* gr : grounds) {
		EXPECT_EQ(gr->get_pos().get_2d(), koord(1, 1));
		EXPECT_EQ(gr->get_text(), std::to_string(gr->get_hoehe())) << (int)gr->get_hoehe();
	}
	// Back to where the squares hold them, so that they leave with their texts.
	for (int turn = 0; turn < 3; turn++) {
		grund_t::rotate_texts();
		for (grund_t* gr : grounds) {
			gr->rotate90();
		}
	}
	EXPECT_EQ(grounds[0]->get_pos().get_2d(), koord(1, 2));
	EXPECT_STREQ(grounds[0]->get_text(), "64");
}

namespace {

// Plain land of a kind of its own, which counts its destructions.
class counted_land_t : public boden_t
{
public:
	using boden_t::boden_t;
	~counted_land_t() override { destroyed++; }
	inline static int destroyed = 0;
};

} // namespace

// A map torn down whole lets plain land and water go without a visit; a
// text, a way, an object other than a tree and a kind made from plain land
// are still undone, and the pool gets every node back.
TEST(grund, a_map_torn_down_whole_undoes_what_its_grounds_hold)
{
	block_pool_t const& pool = block_pool_t::map_objects();
	size_t const before = pool.get_live_count();
	int const objects = test_ding_t::destroyed;
	int const kinds = counted_land_t::destroyed;
	{
		tiny_world_t world(4, 4);
		world->access(koord(1, 1))->kartenboden_setzen(new wasser_t(world.get(), koord3d(1, 1, world->get_grundwasser())));
		world->access(koord(2, 1))->kartenboden_setzen(new counted_land_t(world.get(), koord3d(2, 1, 0), 0));
		world.ground(3, 1)->set_text("Kolhafen");
		add_ground<boden_t>(world, koord3d(3, 1, 5), (sint8)0)->set_text("Kolberg");
		grund_t* const marked = world.ground(0, 2);
		ASSERT_TRUE(marked->obj_add(new test_ding_t(world.get(), ding_t::label, marked->get_pos())));
		world.lay_road({ koord(0, 3), koord(1, 3) });
		ASSERT_FALSE(weg_t::get_alle_wege().empty());
		world->destroy_map();
		EXPECT_EQ(test_ding_t::destroyed, objects + 1);
		EXPECT_EQ(counted_land_t::destroyed, kinds + 1);
		EXPECT_TRUE(weg_t::get_alle_wege().empty());
		EXPECT_EQ(pool.get_live_count(), before);
	}
	// No text outlives its ground: the next map finds none at those places.
	tiny_world_t next(4, 4);
	for (sint8 h : { 0, 5 }) {
		grund_t* const gr = h == 0 ? next.ground(3, 1) : add_ground<boden_t>(next, koord3d(3, 1, h), (sint8)0);
		gr->set_flag(grund_t::has_text);
		EXPECT_STREQ(gr->get_text(), "undef") << (int)h;
		gr->clear_flag(grund_t::has_text);
	}
}

TEST(grund, bridge_ends_meet_their_neighbours_at_the_deck_height)
{
	tiny_world_t world(4, 4);
	// A ramp on the surface of (1,1), its south corners raised and its way
	// flat; the deck continues at height 1 over (1,2).
	planquadrat_t* const ramp_square = world->access(1, 1);
	ramp_square->kartenboden_setzen(new brueckenboden_t(world.get(), koord3d(1, 1, 0), 3, 0));
	grund_t* const ramp = ramp_square->get_kartenboden();
	grund_t* const deck = add_ground<brueckenboden_t>(world, koord3d(1, 2, 1), (sint8)0, (sint8)0);
	grund_t* const below = world.ground(1, 2);

	for (ribi_t::ribi dir : ribi_t::nsew) {
		EXPECT_EQ(ramp->get_vmove(dir), 1) << (int)dir;  // a flat deck on a slope lies one up
		EXPECT_EQ(below->get_vmove(dir), 0) << (int)dir;
	}

	grund_t* out = nullptr;
	ASSERT_TRUE(ramp->get_neighbour(out, invalid_wt, ribi_t::south));
	EXPECT_EQ(out, deck);  // not the surface below it
	ASSERT_TRUE(deck->get_neighbour(out, invalid_wt, ribi_t::north));
	EXPECT_EQ(out, ramp);
	out = nullptr;
	EXPECT_FALSE(below->get_neighbour(out, invalid_wt, ribi_t::north));  // the ramp is too high
	EXPECT_EQ(out, nullptr);
	EXPECT_FALSE(world.ground(0, 0)->get_neighbour(out, invalid_wt, ribi_t::north));  // off the map

	// With a way type, both ends need the way towards each other.
	test_way_t* const on_deck = new test_way_t(world.get(), road_wt, deck->get_pos());
	deck->obj_add(on_deck);
	deck->set_flag(grund_t::has_way1);
	on_deck->set_ribi(ribi_t::north);
	EXPECT_FALSE(deck->get_neighbour(out, road_wt, ribi_t::north));  // the ramp has no road
	test_way_t* const on_ramp = new test_way_t(world.get(), road_wt, ramp->get_pos());
	ramp->obj_add(on_ramp);
	ramp->set_flag(grund_t::has_way1);
	on_ramp->set_ribi(ribi_t::south | ribi_t::east);
	ASSERT_TRUE(deck->get_neighbour(out, road_wt, ribi_t::north));
	EXPECT_EQ(out, ramp);
	EXPECT_FALSE(ramp->get_neighbour(out, road_wt, ribi_t::west));  // no road that way
}

TEST(grund, flat_ground_prefers_the_neighbour_at_its_height)
{
	tiny_world_t world(4, 4);
	// (2,1) holds a surface at 0 with its west edge raised (slope 9), so it
	// meets height 1 in the west and 0 in the east, and a flat ground at 1.
	world->access(2, 1)->kartenboden_setzen(new boden_t(world.get(), koord3d(2, 1, 0), 9));
	grund_t* const flat = add_ground<boden_t>(world, koord3d(2, 1, 1), (sint8)0);
	grund_t* const from = add_ground<boden_t>(world, koord3d(1, 1, 1), (sint8)0);
	grund_t* out = nullptr;
	ASSERT_TRUE(from->get_neighbour(out, invalid_wt, ribi_t::east));
	EXPECT_EQ(out, flat);
	grund_t* const sloped = world->access(2, 1)->get_kartenboden();
	EXPECT_EQ(sloped->get_vmove(ribi_t::west), 1);  // it would meet from too, but comes second
	EXPECT_EQ(sloped->get_vmove(ribi_t::east), 0);
	// A sloped ground is met by the first ground in list order.
	ASSERT_TRUE(world.ground(3, 1)->get_neighbour(out, invalid_wt, ribi_t::west));
	EXPECT_EQ(out, sloped);
}

TEST(grund, lowering_below_the_water_level_makes_water)
{
	tiny_world_t world(3, 3);  // water level -2
	planquadrat_t* const p = world->access(1, 1);
	grund_t* const gr = p->get_kartenboden();
	gr->obj_add(new test_ding_t(world.get(), ding_t::label, gr->get_pos()));
	gr->set_hoehe(-1);
	p->after_lowering(world.get());
	EXPECT_EQ(p->get_kartenboden(), gr);  // still above the water
	EXPECT_EQ(gr->get_top(), 0);          // but cleared

	gr->set_hoehe(-2);
	gr->set_grund_hang(0);
	p->after_lowering(world.get());
	grund_t* const water = p->get_kartenboden();
	ASSERT_TRUE(water->ist_wasser());
	EXPECT_TRUE(water->ist_karten_boden());
	EXPECT_EQ(water->get_hoehe(), -2);
	EXPECT_EQ(p->get_boden_count(), 1);

	p->after_raising(world.get());
	EXPECT_TRUE(p->get_kartenboden()->ist_wasser());  // still at the water level
	p->get_kartenboden()->set_hoehe(-1);
	p->after_raising(world.get());
	EXPECT_EQ(p->get_kartenboden()->get_typ(), grund_t::boden);
}


TEST(grund, only_a_dock_makes_a_stop_of_water)
{
	tiny_world_t world(3, 3);
	for (int h = 0; h < 32; h++) {
		world->get_climate_table()[h] = 4;  // temperate land above the water
	}
	halthandle_t::init(1024);
	struct bare_halt_t : haltestelle_t {} bus, harbour;
	bus.set_station_type(haltestelle_t::busstop);
	harbour.set_station_type(haltestelle_t::dock | haltestelle_t::busstop);
	halthandle_t const bus_h(&bus), harbour_h(&harbour);

	grund_t* const land = world.ground(0, 0);
	world->access(1, 1)->kartenboden_setzen(new wasser_t(world.get(), koord3d(1, 1, -2)));
	grund_t* const sea = world.ground(1, 1);
	struct case_t { grund_t* gr; halthandle_t h; bool is_halt; };
	case_t const cases[] = {
		{ land, bus_h, true }, { land, halthandle_t(), false }, { sea, bus_h, false }, { sea, harbour_h, true },
	};
	for (case_t const& c : cases) {
		c.gr->clear_flag(grund_t::dirty);
		c.gr->set_halt(c.h);
		EXPECT_EQ(c.gr->is_halt(), c.is_halt);
		EXPECT_TRUE(c.gr->get_flag(grund_t::dirty));
	}
	world->access(1, 1)->set_halt(harbour_h);
	EXPECT_EQ(sea->get_halt(), harbour_h);
	EXPECT_FALSE(land->get_halt().is_bound());  // no stop's tile
	sea->set_halt(halthandle_t());
	world->access(1, 1)->set_halt(halthandle_t());
	halthandle_t::init(1024);
}

TEST(grund, turning_a_ground_sorts_its_trees_again)
{
	tiny_world_t world(4, 4);
	log_capture_t log;
	grund_t* const gr = world.ground(1, 2);
	test_ding_t* const house = new test_ding_t(world.get(), ding_t::gebaeude, gr->get_pos());
	test_ding_t* const north = new test_ding_t(world.get(), ding_t::baum, gr->get_pos(), -2, 8);
	test_ding_t* const south = new test_ding_t(world.get(), ding_t::baum, gr->get_pos(), 2, 4);
	gr->obj_add(south);
	gr->obj_add(house);
	gr->obj_add(north);
	ASSERT_EQ(gr->obj_bei(1), north);
	ASSERT_EQ(gr->obj_bei(2), south);
	gr->rotate90();
	// (y, x) offsets (-2, 8) and (2, 4) turn into (4, 4) and (2, -4).
	EXPECT_EQ(gr->obj_bei(0), house);
	EXPECT_EQ(gr->obj_bei(1), south);
	EXPECT_EQ(gr->obj_bei(2), north);
	EXPECT_EQ(gr->get_pos(), koord3d(1, 1, 0));
	EXPECT_EQ(north->get_pos(), koord3d(1, 1, 0));
	EXPECT_FALSE(log.contains("Too many stuff"));

	// A full list is only worth a warning: everything still turns.
	grund_t* const full = world.ground(3, 3);
	while (full->get_top() < 254) {
		full->obj_add(new test_ding_t(world.get(), ding_t::label, full->get_pos()));
	}
	full->rotate90();
	EXPECT_TRUE(log.contains("Too many stuff on (0,3,0)"));
	EXPECT_EQ(full->obj_bei(253)->get_pos(), koord3d(0, 3, 0));
}

TEST(grund, a_neighbour_is_only_sought_in_a_single_direction)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	EXPECT_DEATH(
		{
			tiny_world_t world(3, 3);
			grund_t* out = nullptr;
			world.ground(1, 1)->get_neighbour(out, invalid_wt, ribi_t::north | ribi_t::east);
		},
		"boden/grund:[0-9]+: failed assertion `ribi_t::ist_einfach\\(ribi\\)'");
}
