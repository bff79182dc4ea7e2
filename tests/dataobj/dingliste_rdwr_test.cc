#include <gtest/gtest.h>

#include "../besch/pak_building_fixture.h"
#include "../besch/pak_test_support.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "boden/grund.h"
#include "dataobj/dingliste.h"
#include "dataobj/network.h"
#include "dings/gebaeude.h"
#include "pakwriter/pak_buildings.h"
#include "player/spieler.h"

namespace {

// A stream whose record is written by hand, then read as an object list of
// the ground at (1, 1, 0); a sentinel after the record shows where reading
// stopped.
struct record_case_t
{
	tiny_world_t world{ 3, 3 };
	grund_t* gr = world.ground(1, 1);
	std::string path = loadsave_test::temp_path("record");

	void read(char const* version, std::function<void(loadsave_t*)> const& write, bool expect_error,
	          sint32 sentinel = 0x5A5A)
	{
		write_stream(path, loadsave_t::binary, version, [&](loadsave_t* f) {
			write(f);
			sint32 s = sentinel;
			f->rdwr_i32(s);
		});
		dingliste_t& list = const_cast<dingliste_t&>(gr->get_objlist());
		read_stream(path, [&](loadsave_t* f) {
			list.rdwr(world.get(), f, gr->get_pos());
			EXPECT_EQ(f->is_error(), expect_error);
			if (!expect_error) {
				sint32 s = 0;
				f->rdwr_i32(s);
				EXPECT_EQ(s, sentinel) << "the stream left its place";
			}
		});
	}
};

void base_record(loadsave_t* f)
{
	sint8 zero = 0, owner = 15;
	f->rdwr_i8(zero);
	f->rdwr_i8(zero);
	f->rdwr_i8(owner);
}

} // namespace

TEST(dingliste_record, writes_only_what_is_its_own)
{
	tiny_world_t world(3, 3);
	grund_t* const gr = world.ground(1, 1);
	koord3d const pos = gr->get_pos();
	gr->obj_add(new test_way_t(world.get(), road_wt, pos));
	gr->obj_add(new test_ding_t(world.get(), ding_t::baum, pos));
	gr->obj_add(new test_vehicle_t(world.get(), ding_t::automobil, ribi_t::north, pos));
	struct { char const* version; uint16 server; size_t bytes; } const rows[] = {
		{ "0.110.1", 0, 1 + 1 + 3 },   // count byte, the tree's code and base record
		{ "0.110.1", 13353, 1 },       // a server writes its trees elsewhere
		{ "0.110.0", 13353, 4 + 1 + 3 },
	};
	for (auto const& r : rows) {
		network_server_port = r.server;
		std::string const path = loadsave_test::temp_path("own");
		std::string const empty = loadsave_test::temp_path("empty");
		write_stream(path, loadsave_t::binary, r.version, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, pos);
		});
		write_stream(empty, loadsave_t::binary, r.version, [](loadsave_t*) {});
		EXPECT_EQ(loadsave_test::read_file(path).size() - loadsave_test::read_file(empty).size(), r.bytes) << r.version;
	}
	network_server_port = 0;
	// The vehicle is its convoy's; take it off before the ground goes.
	ding_t* const car = gr->get_convoi_vehicle();
	gr->obj_remove(car);
	car->set_flag(ding_t::off_map);
	delete car;
}

TEST(dingliste_record, object_on_another_square_is_left_out)
{
	tiny_world_t world(3, 3);
	grund_t* const gr = world.ground(1, 1);
	test_ding_t* const stray = new test_ding_t(world.get(), ding_t::label, koord3d(2, 2, 0));
	gr->obj_add(stray);
	std::string const path = loadsave_test::temp_path("stray");
	write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
		const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, gr->get_pos());
	});
	read_stream(path, [](loadsave_t* f) {
		uint8 count = 0;
		f->rdwr_i8(count);
		EXPECT_EQ(count, 1);
		EXPECT_EQ(f->rd_obj_id(), -1);
		EXPECT_TRUE(f->is_eof());
	});
	gr->obj_remove(stray);
	stray->set_flag(ding_t::off_map);
	delete stray;
}

TEST(dingliste_record, discarded_kinds_keep_the_stream_in_step)
{
	record_case_t c;
	c.read("0.100.0", [](loadsave_t* f) {
		sint32 count = 3;  // four entries
		f->rdwr_i32(count);
		f->wr_obj_id(ding_t::old_dummy);
		koord3d(1, 1, 0).rdwr(f);
		base_record(f);
		f->wr_obj_id(ding_t::raucher);
		koord3d(1, 1, 0).rdwr(f);
		base_record(f);
		char const* name = "Rauch";
		f->rdwr_str(const_cast<char*&>(name));
		f->wr_obj_id(ding_t::async_wolke);
		koord3d(1, 1, 0).rdwr(f);
		base_record(f);
		uint32 v = 7;
		f->rdwr_i32(v);
		f->wr_obj_id(-1);
	}, false);
	EXPECT_EQ(c.gr->get_top(), 0);
}

TEST(dingliste_record, damaged_records_stop_the_load)
{
	struct { char const* version; sint32 count; sint16 code; bool error; } const rows[] = {
		{ "0.110.0", -2, 0, true },         // count below -1
		{ "0.110.0", 65536, 0, true },      // count above 65535
		{ "0.110.0", 0, ding_t::way, true },    // ways are the ground's
		{ "0.110.0", 0, ding_t::field, true },  // fields are the factory's
		{ "0.110.0", 0, 3, true },          // no class
		{ "0.110.0", 0, 120, true },
		{ "0.110.0", 0, -5, true },
		{ "0.110.0", 0, -1, false },        // an entry left out when saving
	};
	for (auto const& r : rows) {
		record_case_t c;
		c.read(r.version, [&](loadsave_t* f) {
			sint32 count = r.count;
			f->rdwr_i32(count);
			if (r.count == 0) {
				f->wr_obj_id(r.code);
			}
		}, r.error);
		EXPECT_EQ(c.gr->get_top(), 0) << r.count << " " << r.code;
	}
}

TEST(dingliste_record, too_many_entries_in_an_old_record_are_all_read)
{
	record_case_t c;
	c.read("0.110.0", [](loadsave_t* f) {
		sint32 count = 299;
		f->rdwr_i32(count);
		for (int i = 0; i < 300; i++) {
			f->wr_obj_id(-1);
		}
	}, false);
}

TEST(dingliste_record, a_stored_cursor_is_read_and_dropped)
{
	// The list never deletes a cursor, so one made from the record would stay
	// on the square, owned by nobody; the world makes its own.
	{
		record_case_t c;
		c.read("0.112.4", [](loadsave_t* f) {
			uint8 count = 1;
			f->rdwr_i8(count);
			f->wr_obj_id(ding_t::zeiger);
			base_record(f);
		}, false);
		EXPECT_EQ(c.gr->get_top(), 0);
	}

	// One of an old record names its square: dropped, it was never on the
	// map, so no ground is searched for it.
	record_case_t old;
	log_capture_t log;
	old.read("0.100.0", [](loadsave_t* f) {
		sint32 count = 0;  // one entry
		f->rdwr_i32(count);
		f->wr_obj_id(ding_t::zeiger);
		koord3d(1, 1, 0).rdwr(f);
		base_record(f);
	}, false);
	EXPECT_EQ(old.gr->get_top(), 0);
	EXPECT_FALSE(log.contains("couldn't remove")) << log.text();
}

// Records from 0.101.0 on hold no position: the warnings of an object read
// from the list still name its square.
TEST(dingliste_record, warnings_of_a_read_object_name_its_square)
{
	record_case_t c;
	log_capture_t log;
	c.read("0.112.4", [](loadsave_t* f) {
		uint8 count = 1;
		f->rdwr_i8(count);
		f->wr_obj_id(ding_t::roadsign);
		base_record(f);
		uint8 ticks = 16, zero = 0;
		f->rdwr_i8(ticks);
		f->rdwr_i8(ticks);
		f->rdwr_i8(zero);
		f->rdwr_i8(zero);
		f->rdwr_i8(zero);
		char const* name = "Nowhere";
		f->rdwr_str(const_cast<char*&>(name));
	}, false);
	EXPECT_TRUE(log.contains("description Nowhere for roadsign/signal at 1,1 not found")) << log.text();
	EXPECT_EQ(c.gr->get_top(), 0) << "a sign of no known kind is left out";
}

// An object read but left out was never charged for (the finishing pass
// books that): it takes no maintenance back from its owner as it goes.
TEST(dingliste_record, an_object_left_out_leaves_its_owners_books_alone)
{
	building_set_t set;
	pak_building_t hut_kind;
	hut_kind.level = 2;
	hut_kind.climates = 0x00FE;
	hut_kind.retire = 0xFFFF;
	ASSERT_TRUE(set.read({ building_node(hut_kind, "Hut", simple_tiles(1)) }));
	tiny_world_t world(3, 3);
	world->create_player(0, 1);
	spieler_t* const sp = world->get_spieler(0);
	world->get_settings().maintenance_building = 50;
	grund_t* const from = world.ground(2, 2);
	gebaeude_t* const hut = new gebaeude_t(world.get(), from->get_pos(), sp, set.get("Hut")->get_tile(0));
	from->obj_add(hut);
	// An old record names the square of each object: read for another
	// square, the hut is left out there.
	std::string const path = loadsave_test::temp_path("left_out");
	write_stream(path, loadsave_t::binary, "0.100.0", [&](loadsave_t* f) {
		const_cast<dingliste_t&>(from->get_objlist()).rdwr(world.get(), f, from->get_pos());
	});
	sint64 const before = sp->get_maintenance();
	grund_t* const to = world.ground(1, 1);
	read_stream(path, [&](loadsave_t* f) {
		const_cast<dingliste_t&>(to->get_objlist()).rdwr(world.get(), f, to->get_pos());
		EXPECT_FALSE(f->is_error());
	});
	EXPECT_EQ(to->get_top(), 0);
	EXPECT_EQ(sp->get_maintenance(), before);
}
