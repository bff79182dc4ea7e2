#include <gtest/gtest.h>

#include <vector>

#include "../besch/pak_test_support.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "boden/grund.h"
#include "dataobj/dingliste.h"
#include "dings/zeiger.h"

namespace {

std::vector<ding_t*> contents(dingliste_t const& list)
{
	std::vector<ding_t*> out;
	for (uint8 i = 0; i < list.get_top(); i++) {
		out.push_back(list.bei(i));
	}
	return out;
}

// Takes every object out again so that the test owns their deletion.
struct list_fixture : testing::Test
{
	tiny_world_t world{ 4, 4 };
	dingliste_t list;
	std::vector<ding_t*> made;

	template<class T, class... A> T* make(A... args)
	{
		T* const d = new T(world.get(), args...);
		d->set_flag(ding_t::off_map);
		made.push_back(d);
		return d;
	}

	~list_fixture() override
	{
		while (list.remove_top()) {
		}
		for (ding_t* d : made) {
			delete d;
		}
	}
};

} // namespace

TEST_F(list_fixture, ways_stay_in_rising_waytype)
{
	for (bool road_first : { true, false }) {
		dingliste_t l;
		ding_t* const road = make<test_way_t>(road_wt);
		ding_t* const track = make<test_way_t>(track_wt);
		l.add(road_first ? road : track);
		l.add(road_first ? track : road);
		EXPECT_EQ(contents(l), (std::vector<ding_t*>{ road, track }));
		while (l.remove_top()) {
		}
	}
}

TEST_F(list_fixture, same_priority_newest_first_and_trees_behind_buildings)
{
	ding_t* const b1 = make<test_ding_t>(ding_t::gebaeude);
	ding_t* const tree = make<test_ding_t>(ding_t::baum);
	ding_t* const b2 = make<test_ding_t>(ding_t::gebaeude);
	for (ding_t* d : { b1, tree, b2 }) {
		ASSERT_TRUE(list.add(d));
	}
	EXPECT_EQ(contents(list), (std::vector<ding_t*>{ b2, b1, tree }));
}

TEST_F(list_fixture, trees_in_tree_order)
{
	// (y offset, x offset)
	ding_t* const a = make<test_ding_t>(ding_t::baum, koord3d::invalid, 5, 1);
	ding_t* const b = make<test_ding_t>(ding_t::baum, koord3d::invalid, -3, 0);
	ding_t* const c = make<test_ding_t>(ding_t::baum, koord3d::invalid, 5, 4);
	for (ding_t* d : { a, b, c }) {
		list.add(d);
	}
	EXPECT_EQ(contents(list), (std::vector<ding_t*>{ b, c, a }));
}

TEST_F(list_fixture, pillars_fall_by_y_offset_whatever_the_order)
{
	for (bool low_first : { true, false }) {
		dingliste_t l;
		ding_t* const low = make<test_ding_t>(ding_t::pillar, koord3d::invalid, 2);
		ding_t* const high = make<test_ding_t>(ding_t::pillar, koord3d::invalid, 6);
		ding_t* const same = make<test_ding_t>(ding_t::pillar, koord3d::invalid, 6);
		l.add(low_first ? low : high);
		l.add(low_first ? high : low);
		l.add(same);
		EXPECT_EQ(contents(l), (std::vector<ding_t*>{ high, same, low }));
		while (l.remove_top()) {
		}
	}
}

TEST_F(list_fixture, lone_vehicle_goes_behind_power_line_and_cloud)
{
	ding_t* const line = make<test_ding_t>(ding_t::leitung);
	ding_t* const cloud = make<test_ding_t>(ding_t::wolke);
	ding_t* const car = make<test_vehicle_t>(ding_t::verkehr, ribi_t::north);
	for (ding_t* d : { line, cloud, car }) {
		list.add(d);
	}
	EXPECT_EQ(contents(list), (std::vector<ding_t*>{ line, cloud, car }));
}

// A map pointer of this copy (a preview, a window's mark) stays behind a
// vehicle that arrives later, so that every object before it has the place
// it has in every copy of a network game, and the shared count leaves the
// pointers out.
TEST_F(list_fixture, a_vehicle_goes_before_this_copys_map_pointers)
{
	ding_t* const cloud = make<test_ding_t>(ding_t::wolke);
	ding_t* const marker = make<zeiger_t>(koord3d(1, 1, 0), nullptr);
	ding_t* const car = make<test_vehicle_t>(ding_t::verkehr, ribi_t::north);
	for (ding_t* d : { cloud, marker, car }) {
		list.add(d);
	}
	EXPECT_EQ(contents(list), (std::vector<ding_t*>{ cloud, car, marker }));
	EXPECT_EQ(list.get_shared_top(), 2);
	list.remove(cloud);
	list.remove(car);
	EXPECT_EQ(list.get_shared_top(), 0);
	list.add(car);
	EXPECT_EQ(contents(list), (std::vector<ding_t*>{ car, marker }));

	// A computer player's marker of a planned site is part of the game: it
	// goes before this copy's pointers, which keep behind it when added later.
	ASSERT_EQ(world->create_player(3, 3), nullptr);
	ding_t* const planned = make<zeiger_t>(koord3d(1, 1, 0), world->get_spieler(3));
	ding_t* const later = make<zeiger_t>(koord3d(1, 1, 0), nullptr);
	list.add(planned);
	list.add(later);
	EXPECT_EQ(contents(list), (std::vector<ding_t*>{ car, planned, marker, later }));
	EXPECT_EQ(list.get_shared_top(), 2);
}

// Where a vehicle joins the vehicles already on a road: index among them.
TEST_F(list_fixture, vehicle_rule_on_both_sides_of_the_road)
{
	struct row_t {
		bool drive_left;
		std::vector<ribi_t::ribi> present;
		ribi_t::ribi dir;
		size_t at;
	} const rows[] = {
		{ false, { 8, 1 }, ribi_t::south, 0 },  // group S: first
		{ false, { 8, 1 }, ribi_t::north, 2 },  // group N: last
		{ false, { 4, 8, 1 }, ribi_t::east, 2 },  // before the first with bit 1 or 2
		{ false, { 4, 2 }, ribi_t::west, 1 },   // before the first without bits 4 and 8
		{ false, { 4, 8 }, ribi_t::west, 2 },
		{ true, { 8, 1 }, ribi_t::east, 0 },    // group E: first
		{ true, { 8, 1 }, ribi_t::west, 2 },    // group W: last
		{ true, { 1, 4 }, ribi_t::north, 1 },   // before the first with bit 4 or 8
		{ true, { 1, 2 }, ribi_t::south, 2 },
	};
	for (auto const& row : rows) {
		world->get_settings().drive_left = row.drive_left;
		dingliste_t l;
		l.add(make<test_way_t>(road_wt));
		for (ribi_t::ribi d : row.present) {
			l.add(make<test_vehicle_t>(ding_t::verkehr, d));
		}
		std::vector<ding_t*> vehicles = contents(l);
		vehicles.erase(vehicles.begin());
		ding_t* const v = make<test_vehicle_t>(ding_t::verkehr, row.dir);
		l.add(v);
		std::vector<ding_t*> got = contents(l);
		got.erase(got.begin());
		vehicles.insert(vehicles.begin() + (long)row.at, v);
		EXPECT_EQ(got, vehicles) << "left " << row.drive_left << " dir " << (int)row.dir;
		while (l.remove_top()) {
		}
	}
	world->get_settings().drive_left = false;
}

TEST_F(list_fixture, vehicle_off_road_goes_first_when_heading_south_or_east)
{
	ding_t* const ship = make<test_vehicle_t>(ding_t::schiff, ribi_t::north);
	list.add(ship);
	ding_t* const south = make<test_vehicle_t>(ding_t::schiff, ribi_t::south);
	ding_t* const west = make<test_vehicle_t>(ding_t::schiff, ribi_t::west);
	list.add(south);
	list.add(west);
	EXPECT_EQ(contents(list), (std::vector<ding_t*>{ south, ship, west }));
}

TEST_F(list_fixture, full_list_refuses_the_255th_object)
{
	for (int i = 0; i < 254; i++) {
		ASSERT_TRUE(list.add(make<test_ding_t>(ding_t::label)));
	}
	ding_t* const extra = make<test_ding_t>(ding_t::label);
	EXPECT_FALSE(list.add(extra));
	EXPECT_EQ(list.get_top(), 254);
	EXPECT_FALSE(list.contains(extra));
}

// A list filled up by this copy's map pointers must still take what every
// copy adds (a label, a tree, a vehicle), else one copy of a network game
// refuses what the others build: the pointer at the end gives way, off the
// map, and a pointer finds no room on a list full of shared objects.
TEST_F(list_fixture, a_full_list_gives_way_to_a_shared_object_not_to_a_pointer)
{
	for (int i = 0; i < 253; i++) {
		ASSERT_TRUE(list.add(make<test_ding_t>(ding_t::label)));
	}
	ding_t* const marker = make<zeiger_t>(koord3d(1, 1, 0), nullptr);
	marker->clear_flag(ding_t::off_map);
	ASSERT_TRUE(list.add(marker));
	ASSERT_EQ(list.get_top(), 254);
	EXPECT_EQ(list.get_shared_top(), 253);

	EXPECT_TRUE(list.add(make<test_ding_t>(ding_t::baum)));
	EXPECT_FALSE(list.contains(marker));
	EXPECT_TRUE(marker->get_flag(ding_t::off_map));
	EXPECT_EQ(list.get_shared_top(), 254);
	// Full of shared objects now: neither kind finds room.
	EXPECT_FALSE(list.add(make<test_ding_t>(ding_t::label)));
	EXPECT_FALSE(list.add(make<zeiger_t>(koord3d(1, 1, 0), nullptr)));
	EXPECT_EQ(list.get_top(), 254);
}

TEST_F(list_fixture, access_past_top_and_single_mode)
{
	EXPECT_EQ(list.bei(0), nullptr);
	ding_t* const d = make<test_ding_t>(ding_t::label);
	list.add(d);
	EXPECT_EQ(list.get_capacity(), 1);
	EXPECT_EQ(list.bei(0), d);
	EXPECT_EQ(list.bei(1), nullptr);
	EXPECT_EQ(list.find_by_type(ding_t::label, 5), d);  // single mode ignores the start
	list.add(make<test_ding_t>(ding_t::label));
	EXPECT_EQ(list.get_capacity(), 4);
	EXPECT_EQ(list.find_by_type(ding_t::label, 2), nullptr);
	EXPECT_TRUE(list.remove(d));
	EXPECT_FALSE(list.remove(d));
	EXPECT_EQ(list.bei(1), nullptr);
}

TEST(dingliste, delete_all_keeps_ways_convoy_vehicles_and_the_cursor)
{
	tiny_world_t world(4, 4);
	grund_t* const gr = world.ground(1, 1);
	koord3d const pos = gr->get_pos();
	test_way_t* const road = new test_way_t(world.get(), road_wt, pos);
	test_way_t* const track = new test_way_t(world.get(), track_wt, pos);
	test_ding_t* const building = new test_ding_t(world.get(), ding_t::gebaeude, pos);
	test_vehicle_t* const car = new test_vehicle_t(world.get(), ding_t::automobil, ribi_t::north, pos);
	test_ding_t* const cursor = new test_ding_t(world.get(), ding_t::zeiger, pos);
	for (ding_t* d : std::initializer_list<ding_t*>{ road, track, building, car, cursor }) {
		ASSERT_TRUE(gr->obj_add(d));
	}
	int const destroyed = test_ding_t::destroyed;
	dingliste_t& list = const_cast<dingliste_t&>(gr->get_objlist());
	EXPECT_TRUE(list.delete_all(nullptr, 2));
	EXPECT_EQ(test_ding_t::destroyed, destroyed + 1);  // the building only
	EXPECT_EQ(list.get_top(), 2);
	EXPECT_EQ(list.bei(0), road);
	EXPECT_EQ(list.bei(1), track);
	EXPECT_TRUE(cursor->get_flag(ding_t::off_map));
	EXPECT_EQ(cursor->removed, 1);
	EXPECT_FALSE(gr->obj_ist_da(car));
	EXPECT_FALSE(list.delete_all(nullptr, 2));
	car->set_flag(ding_t::off_map);
	delete car;
	delete cursor;
}

TEST_F(list_fixture, delete_all_shrinks_only_large_arrays)
{
	struct { int objects; uint8 capacity_before, capacity_after; } const rows[] = {
		{ 17, 20, 3 },
		{ 12, 12, 12 },
	};
	for (auto const& row : rows) {
		dingliste_t l;
		for (int i = 0; i < row.objects; i++) {
			test_ding_t* const d = new test_ding_t(world.get(), ding_t::label);
			l.add(d);
		}
		EXPECT_EQ(l.get_capacity(), row.capacity_before);
		EXPECT_TRUE(l.delete_all(nullptr, 3));
		EXPECT_EQ(l.get_top(), 3);
		EXPECT_EQ(l.get_capacity(), row.capacity_after);
		while (ding_t* d = l.remove_top()) {
			d->set_flag(ding_t::off_map);
			delete d;
		}
	}
}

TEST(dingliste, season_change_deletes_what_does_not_survive)
{
	tiny_world_t world(2, 2);
	grund_t* const gr = world.ground(0, 0);
	test_ding_t* const keep = new test_ding_t(world.get(), ding_t::label, gr->get_pos());
	test_ding_t* const go = new test_ding_t(world.get(), ding_t::gebaeude, gr->get_pos());
	go->survives = false;
	gr->obj_add(keep);
	gr->obj_add(go);
	gr->check_season(3);
	EXPECT_EQ(gr->get_top(), 1);
	EXPECT_EQ(gr->obj_bei(0), keep);
}

TEST(dingliste, check_removal_reports_the_first_refusal)
{
	tiny_world_t world(2, 2);
	world->create_player(0, 1);
	world->create_player(2, 1);
	grund_t* const gr = world.ground(0, 0);
	test_ding_t* const mine = new test_ding_t(world.get(), ding_t::label, gr->get_pos());
	mine->set_player_nr(0);
	gr->obj_add(mine);
	EXPECT_EQ(gr->kann_alle_obj_entfernen(world->get_spieler(0)), nullptr);
	EXPECT_STREQ(gr->kann_alle_obj_entfernen(world->get_spieler(2)), "Der Besitzer erlaubt das Entfernen nicht");

	// A preview in its player's colour stands in that player's copy alone:
	// it keeps nobody from clearing the square (a city's growth asks with
	// no player), or the copies would decide apart.
	grund_t* const other = world.ground(1, 1);
	zeiger_t* const preview = new zeiger_t(world.get(), other->get_pos(), world->get_spieler(0));
	other->obj_add(preview);
	EXPECT_EQ(other->kann_alle_obj_entfernen(world->get_spieler(2)), nullptr);
	EXPECT_EQ(other->kann_alle_obj_entfernen(nullptr), nullptr);
	other->obj_remove(preview);
	preview->set_flag(ding_t::off_map);
	delete preview;
}

TEST_F(list_fixture, drawing_passes_split_at_the_vehicles)
{
	draw_recorder_t rec;
	test_ding_t* const building = make<test_ding_t>(ding_t::gebaeude);
	building->bild = 5;
	building->after = 6;
	test_vehicle_t* const car = make<test_vehicle_t>(ding_t::verkehr, ribi_t::north);
	car->set_image(20);
	test_ding_t* const line = make<test_ding_t>(ding_t::leitung);
	line->after = 30;
	for (ding_t* d : std::initializer_list<ding_t*>{ building, car, line }) {
		list.add(d);
	}
	ASSERT_EQ(contents(list), (std::vector<ding_t*>{ building, car, line }));

	EXPECT_EQ(list.display_dinge_bg(0, 0, 0), 1);  // stops at the first vehicle
	ASSERT_EQ(draw_calls.size(), 1u);
	EXPECT_EQ(draw_calls[0].n, 5);

	draw_calls.clear();
	EXPECT_EQ(list.display_dinge_vh(0, 0, 1, ribi_t::north, true), 2);  // the run ends at the line
	ASSERT_EQ(draw_calls.size(), 1u);
	EXPECT_EQ(draw_calls[0].n, 20);
	EXPECT_EQ(list.display_dinge_vh(0, 0, 2, ribi_t::north, true), 3);  // start + 1 when none is drawn

	draw_calls.clear();
	list.display_dinge_fg(0, 0, 2, true);
	ASSERT_EQ(draw_calls.size(), 2u);  // the after images, last first; the line has no image
	EXPECT_EQ(draw_calls[0].n, 30);
	EXPECT_EQ(draw_calls[1].n, 6);
	EXPECT_FALSE(building->get_flag(ding_t::dirty));
	EXPECT_EQ(list.display_dinge_bg(0, 0, 3), 3);
}

TEST_F(list_fixture, dump_tells_each_object_and_nothing_of_an_empty_list)
{
	log_capture_t log;
	list.dump();
	EXPECT_FALSE(log.contains("dingliste_t::dump()"));
	test_ding_t* const a = make<test_ding_t>(ding_t::gebaeude);
	test_ding_t* const b = make<test_ding_t>(ding_t::label);
	list.add(a);
	list.dump();
	EXPECT_TRUE(log.contains("one object 'Ding' owned by sp"));
	list.add(b);
	list.dump();
	EXPECT_TRUE(log.contains("2 objects"));
	EXPECT_TRUE(log.contains("at 1 owned by sp"));
	list.remove(a);
	list.remove(b);  // an emptied array
	size_t const before = log.text().size();
	list.dump();
	EXPECT_EQ(log.text().size(), before);
}

// The tree count answers for the tree search without touching the objects:
// it must follow every way in and out of a list, a destructor's among them.
TEST(dingliste, tree_count_follows_every_way_in_and_out)
{
	tiny_world_t world(2, 2);
	grund_t* const gr = world.ground(0, 0);
	koord3d const pos = gr->get_pos();
	dingliste_t& list = const_cast<dingliste_t&>(gr->get_objlist());
	auto const agrees = [&] { return list.holds_tree() == (list.find_by_type(ding_t::baum, 0) != nullptr) && gr->has_tree() == list.holds_tree(); };

	// Single mode: one tree in, out again.
	test_ding_t* const lone = new test_ding_t(world.get(), ding_t::baum, pos);
	ASSERT_TRUE(gr->obj_add(lone));
	EXPECT_TRUE(gr->has_tree());
	EXPECT_TRUE(gr->obj_remove(lone));
	EXPECT_FALSE(gr->has_tree());

	// Array mode: two trees among a building and a label.
	test_ding_t* const building = new test_ding_t(world.get(), ding_t::gebaeude, pos);
	test_ding_t* const label = new test_ding_t(world.get(), ding_t::label, pos);
	test_ding_t* const tree = new test_ding_t(world.get(), ding_t::baum, pos);
	for (ding_t* d : std::initializer_list<ding_t*>{ building, lone, label, tree }) {
		ASSERT_TRUE(gr->obj_add(d));
		EXPECT_TRUE(agrees());
	}
	EXPECT_TRUE(gr->obj_remove(lone));
	EXPECT_TRUE(gr->has_tree());
	EXPECT_TRUE(agrees());
	delete tree;  // leaves the list from the base destructor
	EXPECT_FALSE(gr->has_tree());
	EXPECT_TRUE(agrees());

	// A tree taken off the top of an array list, put back, and removed with everything.
	for (ding_t* d : std::initializer_list<ding_t*>{ building, label }) {
		ASSERT_TRUE(gr->obj_remove(d));
		d->set_flag(ding_t::off_map);
		delete d;
	}
	ASSERT_TRUE(gr->obj_add(lone));
	ASSERT_EQ(list.get_top(), 1);
	ASSERT_EQ(list.remove_top(), lone);
	EXPECT_TRUE(agrees());
	ASSERT_TRUE(gr->obj_add(lone));
	ASSERT_TRUE(gr->obj_add(new test_ding_t(world.get(), ding_t::label, pos)));
	EXPECT_TRUE(gr->has_tree());
	gr->obj_loesche_alle(nullptr);
	EXPECT_EQ(gr->get_top(), 0);
	EXPECT_FALSE(gr->has_tree());
	EXPECT_TRUE(agrees());
}
