// The ground record of every kind: round trips in every stream mode, and
// records of older versions written by hand.
#include <gtest/gtest.h>

#include <vector>

#include "../besch/pak_test_support.h"
#include "../besch/pak_way_fixture.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/fundament.h"
#include "boden/monorailboden.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "boden/wege/strasse.h"
#include "dataobj/ribi.h"
#include "dings/bruecke.h"
#include "dings/label.h"
#include "dings/tunnel.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/weg_besch.h"
#include "kolplan.h"
#include "player/spieler.h"

namespace {

// The version of the round trips and of the newest hand-written records. It counts as 112004, so
// old_head() stores a height without x and y, and old_tail() an 8-bit object count.
char const* const current = "0.112.4";

// Empties a square of the world so that a record can be read into it.
planquadrat_t* empty_square(tiny_world_t& world, sint16 x, sint16 y)
{
	planquadrat_t* const q = world->access(x, y);
	// The square is destroyed and rebuilt in the same storage, so its address stays what
	// world->access(x, y) returns. The two steps belong together: between them the world's map
	// holds a destroyed object.
	q->~planquadrat_t();
	new (q) planquadrat_t();
	return q;
}

// Reads one ground of a kind from a hand-written record at a version, then
// checks that exactly the record was read (a marker follows it).
template<class G> G* read_old(tiny_world_t& world, char const* version, std::function<void(loadsave_t*)> const& write,
                              bool expect_error = false)
{
	// Records of one version share a file name. That works because each call reads its file back
	// before the next call writes it again.
	std::string const path = loadsave_test::temp_path(std::string("old_") + version);
	write_stream(path, loadsave_t::binary, version, [&](loadsave_t* f) {
		write(f);
		// The marker sits directly behind the record. If the ground's constructor takes one byte
		// too few or too many, the value read below is no longer 0x5A5A.
		sint32 marker = 0x5A5A;
		f->rdwr_i32(marker);
	});
	G* gr = nullptr;
	read_stream(path, [&](loadsave_t* f) {
		// The ground is built for square (1,1) whatever the record says, and it is not entered in
		// the world's map. The caller owns it and deletes it, also after a failed load.
		gr = new G(world.get(), f, koord(1, 1));
		EXPECT_EQ(f->is_error(), expect_error) << version << ": " << (f->is_error() ? f->get_error_text() : "");
		// After an error the stream's position means nothing, so the marker is checked just for
		// records that should load.
		if (!expect_error) {
			sint32 marker = 0;
			f->rdwr_i32(marker);
			EXPECT_EQ(marker, 0x5A5A) << version << ": the record is read in step";
		}
	});
	return gr;
}

// The fields every old ground record begins with, up to the slope.
void old_head(loadsave_t* f, koord3d pos, char const* text, sint8 slope, sint8 way_owner = -1)
{
	// The version text becomes one number, with three digits each for the last two parts: "0.88.8"
	// is 88008 and "0.101.0" is 101000.
	uint32 const v = f->get_version();
	// From 101000 the record holds the height alone, and x and y come from the square being read.
	// Older records hold the whole position and can therefore contradict that square.
	if (v >= 101000) {
		sint8 z = pos.z;
		f->rdwr_i8(z);
	}
	else {
		pos.rdwr(f);
	}
	// The cast is for rdwr_str(), which takes a plain char pointer for both directions. Callers
	// pass literals, so this function may be used on a writing stream only. A null text stands for
	// a ground without one.
	char* t = const_cast<char*>(text);
	f->rdwr_str(t);
	// The two gates overlap: 99004 and older write the label flag and then the way owner, 99005
	// and 99006 just the flag, and later versions neither.
	if (v <= 99006) {
		bool label = false;
		f->rdwr_bool(label);
	}
	if (v <= 99004) {
		f->rdwr_i8(way_owner);
	}
	// Below 88009 the slope argument is dropped. The tests for such versions write the slope
	// themselves, behind old_tail(), where the kinds that had one kept it.
	if (v >= 88009) {
		uint8 s = (uint8)slope;
		f->rdwr_i8(s);
	}
}

// No ways, no objects.
void old_tail(loadsave_t* f)
{
	// The id -1 ends the list of ways. A test that wants ways writes them between old_head() and
	// this id.
	f->wr_obj_id(-1);
	// Both the width and the value for "no objects" depend on the version: 32 bits holding -1 up
	// to 110000, 8 bits holding 0 after it. The wrong width would shift what follows by three
	// bytes.
	if (f->get_version() <= 110000) {
		sint32 count = -1;
		f->rdwr_i32(count);
	}
	else {
		uint8 count = 0;
		f->rdwr_i8(count);
	}
}

} // namespace

// Two squares are written, read into two other squares and written again, and both files must hold
// the same data. As the second writing passes other coordinates, this also shows that a current
// record does not depend on where its square lies.
TEST(grund_rdwr, every_kind_survives_every_stream_mode)
{
	for (auto const& mc : loadsave_test::all_modes) {
		reader_scope_t scope;
		log_capture_t log;
		tiny_world_t world(5, 5);
		planquadrat_t* const p = world->access(1, 1);
		p->get_kartenboden()->set_grund_hang(3);
		p->get_kartenboden()->set_text("Markt");
		// Three more grounds share the square with the surface ground at height 0: one below it at
		// -1 and two above it at 2 and 4. Each has a slope of its own, so that mixed-up records
		// would show.
		p->boden_hinzufuegen(new tunnelboden_t(world.get(), koord3d(1, 1, -1), 12));
		p->boden_hinzufuegen(new brueckenboden_t(world.get(), koord3d(1, 1, 2), 6, 0));
		p->boden_hinzufuegen(new monorailboden_t(world.get(), koord3d(1, 1, 4), 0));
		world->access(3, 1)->kartenboden_setzen(new wasser_t(world.get(), koord3d(3, 1, -2)));
		// The sea floor gets -4 while the water's surface is at -2. With different values the
		// checks below can tell which of the two was stored.
		world->set_grid_hgt(koord(3, 1), -4);

		std::string const first = loadsave_test::temp_path(std::string(mc.name) + "_1");
		std::string const second = loadsave_test::temp_path(std::string(mc.name) + "_2");
		auto const write_both = [&](planquadrat_t* land, planquadrat_t* sea, koord at_land, koord at_sea) {
			// The returned writer outlives this call, so it copies the pointers and coordinates,
			// which are parameters here. The world can be held by reference because it lives until
			// the end of the loop's pass.
			return [=, &world](loadsave_t* f) {
				land->rdwr(world.get(), f, at_land);
				sea->rdwr(world.get(), f, at_sea);
			};
		};
		write_stream(first, mc.mode, current, write_both(p, world->access(3, 1), koord(1, 1), koord(3, 1)));

		planquadrat_t* const land = empty_square(world, 1, 3);
		planquadrat_t* const sea = empty_square(world, 3, 3);
		read_stream(first, [&](loadsave_t* f) {
			land->rdwr(world.get(), f, koord(1, 3));
			sea->rdwr(world.get(), f, koord(3, 3));
			EXPECT_FALSE(f->is_error()) << mc.name;
		});
		// The count must hold before the four grounds are fetched by index. The surface ground is
		// expected at index 0 although the tunnel lies lower; the others follow by height.
		ASSERT_EQ(land->get_boden_count(), 4) << mc.name;
		grund_t const* const kinds[] = { land->get_boden_bei(0), land->get_boden_bei(1), land->get_boden_bei(2),
			                             land->get_boden_bei(3) };
		EXPECT_EQ(kinds[0]->get_typ(), grund_t::boden);
		EXPECT_EQ(kinds[0]->get_grund_hang(), 3);
		EXPECT_STREQ(kinds[0]->get_text(), "Markt");
		EXPECT_EQ(kinds[1]->get_typ(), grund_t::tunnelboden);
		EXPECT_EQ(kinds[1]->get_grund_hang(), 12);
		EXPECT_EQ(kinds[2]->get_typ(), grund_t::brueckenboden);
		// A bridge ground has two slopes, that of the ground and that of its way. 6 and 0 are
		// stored apart and must not change places.
		EXPECT_EQ(kinds[2]->get_grund_hang(), 6);
		EXPECT_EQ(kinds[2]->get_weg_hang(), 0);
		EXPECT_EQ(kinds[3]->get_typ(), grund_t::monorailboden);
		EXPECT_EQ(kinds[3]->get_hoehe(), 4);
		ASSERT_TRUE(sea->get_kartenboden()->ist_wasser());
		EXPECT_EQ(sea->get_kartenboden()->get_hoehe(), -2);  // the water level, whatever was stored
		EXPECT_EQ(world->lookup_hgt(koord(3, 3)), -4);        // the stored grid height of the sea floor
		EXPECT_TRUE(log.contains("no bridge on bridge ground"));

		write_stream(second, mc.mode, current, write_both(land, sea, koord(1, 3), koord(3, 3)));
		// The contents are compared after unpacking, so the check is about the values written and
		// not about how a mode packs them.
		EXPECT_EQ(loadsave_test::decompressed(first, mc.mode), loadsave_test::decompressed(second, mc.mode)) << mc.name;
	}
}

TEST(grund_rdwr, a_foundation_without_building_loads_as_land)
{
	tiny_world_t world(3, 3);
	// Slope 6 at height 0 is handed to the foundation, which turns it into flat ground at height
	// 1. That is the state that gets saved.
	world->access(1, 1)->kartenboden_setzen(new fundament_t(world.get(), koord3d(1, 1, 0), 6));
	grund_t* const f = world.ground(1, 1);
	EXPECT_EQ(f->get_hoehe(), 1);  // raised above the slope, and flat
	EXPECT_EQ(f->get_grund_hang(), 0);
	f->set_text("Bauplatz");

	std::string const path = loadsave_test::temp_path("fundament");
	write_stream(path, loadsave_t::binary, current, [&](loadsave_t* file) { world->access(1, 1)->rdwr(world.get(), file, koord(1, 1)); });
	planquadrat_t* const q = empty_square(world, 1, 2);
	read_stream(path, [&](loadsave_t* file) {
		q->rdwr(world.get(), file, koord(1, 2));
		EXPECT_FALSE(file->is_error());
	});
	ASSERT_EQ(q->get_boden_count(), 1);
	grund_t const* const gr = q->get_kartenboden();
	// Without a building the foundation comes back as plain land, but height 1 and the text are
	// carried over, and the new ground is the square's surface.
	EXPECT_EQ(gr->get_typ(), grund_t::boden);
	EXPECT_EQ(gr->get_hoehe(), 1);
	EXPECT_STREQ(gr->get_text(), "Bauplatz");
	EXPECT_TRUE(gr->ist_karten_boden());
}

// Each block writes one record by hand at a version next to a change of the format, and read_old()
// checks with its marker that exactly this record was consumed. The grounds stay outside the map,
// but the grid heights they set remain in the shared world from block to block.
TEST(grund_rdwr, old_records_at_their_version_gates)
{
	reader_scope_t scope;
	log_capture_t log;
	tiny_world_t world(3, 3);  // water level -2

	{	// Before 88009 no slope in the ground record: the bridge end keeps its own.
		brueckenboden_t* const gr = read_old<brueckenboden_t>(world, "0.88.8", [](loadsave_t* f) {
			old_head(f, koord3d(1, 1, 3), "alt", 0);
			old_tail(f);
			// Version 88008 has no slope in the head, so the ground's slope 9 and the way's slope
			// 0 follow the tail as one byte each. The values differ to reveal a swapped order.
			uint8 slope = 9, way_slope = 0;
			f->rdwr_i8(slope);
			f->rdwr_i8(way_slope);
		});
		EXPECT_EQ(gr->get_hoehe(), 3);
		EXPECT_EQ(gr->get_grund_hang(), 9);
		EXPECT_EQ(gr->get_weg_hang(), 0);
		EXPECT_STREQ(gr->get_text(), "alt");
		delete gr;
	}
	{	// The same for tunnels, as 32 bits.
		tunnelboden_t* const gr = read_old<tunnelboden_t>(world, "0.88.8", [](loadsave_t* f) {
			old_head(f, koord3d(1, 1, -1), nullptr, 0);
			old_tail(f);
			// Here the slope takes four bytes. Reading a single byte would still give 3 on a
			// little-endian stream, but the marker would then be three bytes off.
			uint32 slope = 3;
			f->rdwr_i32(slope);
		});
		EXPECT_EQ(gr->get_grund_hang(), 3);
		EXPECT_EQ(gr->get_hoehe(), -1);
		delete gr;
	}
	{	// 99003 alone names the tunnel descriptor.
		tunnelboden_t* const gr = read_old<tunnelboden_t>(world, "0.99.3", [](loadsave_t* f) {
			old_head(f, koord3d(1, 1, -1), nullptr, 6);
			old_tail(f);
			char name[] = "";
			f->rdwr_str(name, sizeof(name));
		});
		EXPECT_EQ(gr->get_grund_hang(), 6);
		delete gr;
	}
	{	// Elevated ways of 88006 to 88008 add their slope.
		monorailboden_t* const gr = read_old<monorailboden_t>(world, "0.88.7", [](loadsave_t* f) {
			old_head(f, koord3d(1, 1, 5), nullptr, 0);
			old_tail(f);
			uint8 slope = 12;
			f->rdwr_i8(slope);
		});
		EXPECT_EQ(gr->get_grund_hang(), 12);
		delete gr;
	}
	{	// From 101000 water stores the grid height; above the water level it is cut.
		wasser_t* const gr = read_old<wasser_t>(world, "0.101.0", [](loadsave_t* f) {
			old_head(f, koord3d(1, 1, 1), nullptr, 0);
			old_tail(f);
		});
		// The stored height 1 lies above the water level -2, so both the ground and the grid point
		// end at -2.
		EXPECT_EQ(gr->get_hoehe(), -2);
		EXPECT_EQ(world->lookup_hgt(koord(1, 1)), -2);
		delete gr;
	}
	{	// A plain ground with its north-west corner raised sets its grid point one up.
		boden_t* const gr = read_old<boden_t>(world, "0.101.0", [](loadsave_t* f) {
			old_head(f, koord3d(1, 1, 2), nullptr, 8);
			old_tail(f);
		});
		// The record stores height 2 and slope 8, the raised north-west corner. The grid point
		// belongs to that corner, hence 2 + 1 = 3.
		EXPECT_EQ(world->lookup_hgt(koord(1, 1)), 3);
		delete gr;
	}
	{	// From 110001 plain land is followed by its tree entries.
		boden_t* const gr = read_old<boden_t>(world, "0.110.1", [](loadsave_t* f) {
			old_head(f, koord3d(1, 1, 0), nullptr, 0);
			old_tail(f);
			// One entry is a type id and an age, and the id -1 closes the list. Type 7 is unknown
			// in this world, yet its age must still be consumed or the marker would be read out of
			// step.
			f->wr_obj_id(7);
			uint32 age = 12;
			f->rdwr_i32(age);
			f->wr_obj_id(-1);
		});
		EXPECT_TRUE(log.contains("Could not restore tree type 7"));
		delete gr;
	}
	{	// Before 87000 a dock record sat among the ways.
		boden_t* const gr = read_old<boden_t>(world, "0.86.0", [](loadsave_t* f) {
			old_head(f, koord3d(1, 1, 0), nullptr, 0);
			// The dock entry is an id followed by 1 + 2 + 4 * 4 = 19 bytes. They have to be
			// skipped in full, because the list of ways goes on behind them, here with the end id
			// from old_tail().
			f->wr_obj_id(3);
			uint8 b = 1;
			sint16 s = 2;
			sint32 l = 3;
			f->rdwr_i8(b);
			f->rdwr_i16(s);
			for (int i = 0; i < 4; i++) {
				f->rdwr_i32(l);
			}
			old_tail(f);
		});
		EXPECT_FALSE(gr->hat_wege());
		EXPECT_TRUE(log.contains("at (1,1) dock ignored"));
		delete gr;
	}
}

TEST(grund_rdwr, what_cannot_be_read_in_step_stops_the_load)
{
	reader_scope_t scope;
	log_capture_t log;
	tiny_world_t world(3, 3);
	struct bad_case_t {
		char const* version;
		char const* logged;
		std::function<void(loadsave_t*)> write;
	};
	// Each case gives the version, the message expected in the log and the writer of the record.
	// The first two writers stop right after the way id, the point at which reading has to give
	// up.
	bad_case_t const cases[] = {
		// A way id outside the table: what follows it is of unknown length.
		{ current, "invalid waytype 4!", [](loadsave_t* f) { old_head(f, koord3d(1, 1, 0), nullptr, 0); f->wr_obj_id(4); } },
		{ current, "invalid waytype 99!", [](loadsave_t* f) { old_head(f, koord3d(1, 1, 0), nullptr, 0); f->wr_obj_id(99); } },
		// An old record that places the ground on another square.
		{ "0.99.7", "the ground of 2,1,0 is read on square 1,1", [](loadsave_t* f) { old_head(f, koord3d(2, 1, 0), nullptr, 0); old_tail(f); } },
	};
	for (bad_case_t const& c : cases) {
		// Even a failed load returns a ground, which is deleted at once. Passing true makes
		// read_old() demand the error and leave out the marker.
		delete read_old<boden_t>(world, c.version, c.write, true);
		EXPECT_TRUE(log.contains(c.logged)) << c.logged;
	}
}

namespace {

// The record of a plain ground with the roads of the given descriptors, one
// after the other.
void write_roads(loadsave_t* f, std::vector<weg_besch_t const*> const& roads)
{
	// Height, text and slope in the order old_head() writes them from 101000 on. The function is
	// therefore fit for streams of the current version and not for older ones.
	sint8 z = 0;
	f->rdwr_i8(z);
	char* text = nullptr;
	f->rdwr_str(text);
	uint8 slope = 0;
	f->rdwr_i8(slope);
	for (weg_besch_t const* besch : roads) {
		strasse_t road(grund_t::get_welt());
		// The road exists just to write its record and is never placed on a ground, which the flag
		// tells it.
		road.set_flag(ding_t::off_map);
		road.set_besch(besch);
		road.set_ribi(ribi_t::north | ribi_t::south);
		f->wr_obj_id(road_wt);
		road.rdwr(f);
	}
	f->wr_obj_id(-1);
	uint8 count = 0;
	f->rdwr_i8(count);
	f->wr_obj_id(-1);  // no tree entries
}

// One road at pos: its type id and its record.
void write_road(loadsave_t* f, koord3d pos, weg_besch_t const* besch)
{
	// Unlike write_roads() this gives the road a position and no directions. The end of the list
	// of ways is left to the caller.
	strasse_t road(grund_t::get_welt());
	road.set_flag(ding_t::off_map);
	road.set_besch(besch);
	road.set_pos(pos);
	f->wr_obj_id(road_wt);
	road.rdwr(f);
}

} // namespace

TEST(grund_rdwr, a_road_survives_every_stream_mode)
{
	way_data_t data;
	// A top speed of 80 lies above the 50 a footpath allows, so the speed check below can tell
	// whether the footpath survived the load.
	ASSERT_TRUE(data.read({ way_node("Asphalt", pak_way_t{ .topspeed = 80 }) }));
	weg_besch_t const* const asphalt = wegbauer_t::get_besch("Asphalt");
	ASSERT_NE(asphalt, nullptr);
	for (auto const& mc : loadsave_test::all_modes) {
		tiny_world_t world(3, 3);
		grund_t* const gr = world.ground(1, 1);
		strasse_t* const road = new strasse_t(world.get());
		road->set_gehweg(true);
		road->set_besch(asphalt);
		road->set_ribi(ribi_t::east | ribi_t::west);
		// The road is put on the ground by hand instead of through neuen_weg_bauen(), so its
		// position and the ground's has_way1 flag have to be set here as well.
		road->set_pos(gr->get_pos());
		gr->obj_add(road);
		gr->set_flag(grund_t::has_way1);

		std::string const first = loadsave_test::temp_path(std::string(mc.name) + "_1");
		std::string const second = loadsave_test::temp_path(std::string(mc.name) + "_2");
		write_stream(first, mc.mode, current, [&](loadsave_t* f) { world->access(1, 1)->rdwr(world.get(), f, koord(1, 1)); });
		planquadrat_t* const q = empty_square(world, 2, 2);
		read_stream(first, [&](loadsave_t* f) {
			q->rdwr(world.get(), f, koord(2, 2));
			EXPECT_FALSE(f->is_error()) << mc.name;
		});
		grund_t* const loaded = q->get_kartenboden();
		ASSERT_NE(loaded, nullptr);
		weg_t const* const w = loaded->get_weg(road_wt);
		ASSERT_NE(w, nullptr) << mc.name;
		EXPECT_EQ(w->get_besch(), asphalt);
		// The road was saved at (1,1) and loaded at (2,2); its position must be that of the new
		// ground, not the one it was saved with.
		EXPECT_EQ(w->get_pos(), loaded->get_pos());
		EXPECT_EQ(w->get_ribi_unmasked(), ribi_t::east | ribi_t::west);
		EXPECT_TRUE(w->hat_gehweg());
		EXPECT_EQ(w->get_max_speed(), 50);  // a footpath caps it
		// No text was given to this ground, so its name is that of the road.
		EXPECT_STREQ(loaded->get_name(), "Asphalt");
		EXPECT_FALSE(loaded->has_two_ways());
		write_stream(second, mc.mode, current, [&](loadsave_t* f) { q->rdwr(world.get(), f, koord(2, 2)); });
		EXPECT_EQ(loadsave_test::decompressed(first, mc.mode), loadsave_test::decompressed(second, mc.mode)) << mc.name;
	}
}

TEST(grund_rdwr, a_third_way_stops_the_load)
{
	way_data_t data;
	ASSERT_TRUE(data.read({ way_node("Asphalt", pak_way_t{}) }));
	weg_besch_t const* const asphalt = wegbauer_t::get_besch("Asphalt");
	tiny_world_t world(3, 3);
	std::string const path = loadsave_test::temp_path("ways");
	// Three complete road records in a row: the first two fill the ground's places for ways, and
	// the third must end the load with an error instead of being dropped quietly.
	write_stream(path, loadsave_t::binary, current,
	             [&](loadsave_t* f) { write_roads(f, { asphalt, asphalt, asphalt }); });
	read_stream(path, [&](loadsave_t* f) {
		// The constructor returns in spite of the error, so the ground can be deleted before the
		// error is examined. The 0 in the message's position is the height from the record.
		delete new boden_t(world.get(), f, koord(1, 1));
		ASSERT_TRUE(f->is_error());
		EXPECT_NE(std::string(f->get_error_text()).find("a third way (type 1) at 1,1,0"), std::string::npos);
	});
}

TEST(grund_rdwr, a_bridge_end_without_its_bridge)
{
	struct case_t {
		bool bridge_known;
		sint8 slope;
		int piece;  // the piece put back: on flat ground the segment along the way, on a slope its start
	};
	// Each case says whether a bridge descriptor is loaded, the slope of the ground and the
	// expected piece. The -1 is never compared, because the loop goes on to the next case first
	// when no bridge is known.
	case_t const cases[] = {
		{ false, 0, -1 },
		{ true, 0, bruecke_besch_t::NS_Segment },
		{ true, 3, bruecke_besch_t::S_Start },  // the south corners raised
	};
	for (case_t const& c : cases) {
		bool const bridge_known = c.bridge_known;
		// The descriptors are loaded anew for each case, since the result hangs on whether a
		// bridge for roads can be found.
		way_data_t data;
		std::vector<pak_node_t> nodes = { way_node("Asphalt", pak_way_t{}) };
		if (bridge_known) {
			nodes.push_back(bridge_node(pak_bridge_t{}, { text_node("Steg"), text_node(""), marked_list_node(0, 1),
			                                              marked_list_node(0, 2), tool_cursor_node("Steg") }));
		}
		ASSERT_TRUE(data.read(nodes));
		tiny_world_t world(3, 3);
		world->create_player(1, 1);  // the public player
		world->access(1, 1)->kartenboden_setzen(new brueckenboden_t(world.get(), koord3d(1, 1, 0), c.slope, 0));
		grund_t* const gr = world.ground(1, 1);
		strasse_t* const road = new strasse_t(world.get());
		road->set_besch(wegbauer_t::get_besch("Asphalt"));
		// The directions decide the piece together with the slope: a north-south road gives
		// NS_Segment on flat ground and S_Start on slope 3.
		road->set_ribi(ribi_t::north | ribi_t::south);
		road->set_pos(gr->get_pos());
		gr->obj_add(road);
		gr->set_flag(grund_t::has_way1);

		std::string const path = loadsave_test::temp_path(std::string(bridge_known ? "known" : "unknown") + std::to_string(c.slope));
		write_stream(path, loadsave_t::binary, current, [&](loadsave_t* f) { world->access(1, 1)->rdwr(world.get(), f, koord(1, 1)); });
		// The message already appears on saving. The ground looks for its bridge then and tries to
		// add one, whether or not a descriptor is at hand.
		EXPECT_TRUE(data.log.contains("no bridge on bridge ground at (1,1,0); try replacement"));
		planquadrat_t* const q = empty_square(world, 1, 2);
		read_stream(path, [&](loadsave_t* f) {
			q->rdwr(world.get(), f, koord(1, 2));
			EXPECT_FALSE(f->is_error());
		});
		ASSERT_EQ(q->get_boden_count(), 1);
		grund_t* const loaded = q->get_kartenboden();
		// The road has to survive in either case; just the bridge depends on the descriptor.
		EXPECT_TRUE(loaded->hat_weg(road_wt));
		bruecke_t const* const bridge = loaded->find<bruecke_t>();
		// Saving already put the bridge back on the saved ground.
		EXPECT_EQ(gr->find<bruecke_t>() != nullptr, bridge_known);
		if (!bridge_known) {
			EXPECT_EQ(bridge, nullptr);
			continue;
		}
		ASSERT_NE(bridge, nullptr);
		EXPECT_STREQ(bridge->get_besch()->get_name(), "Steg");
		EXPECT_EQ(bridge->get_player_nr(), 1);
		EXPECT_EQ((int)bridge->get_img(), c.piece) << (int)c.slope;
	}
}

TEST(grund_rdwr, old_way_owners_become_the_worlds_players)
{
	way_data_t data;
	ASSERT_TRUE(data.read({ way_node("Asphalt", pak_way_t{}) }));
	weg_besch_t const* const asphalt = wegbauer_t::get_besch("Asphalt");
	tiny_world_t world(3, 3);
	world->create_player(2, 1);
	struct case_t {
		sint8 stored, owner;
	};
	// A number without a player there owns nothing.
	case_t const cases[] = { { 2, 2 }, { 9, ding_t::PLAYER_UNOWNED } };
	for (case_t const& c : cases) {
		// 99004 is the last version whose ground head carries the way owner. The number goes in
		// through old_head(), and the road read after it takes it over: 2 stays 2 as that player
		// exists, while 9 becomes PLAYER_UNOWNED.
		boden_t* const gr = read_old<boden_t>(world, "0.99.4", [&](loadsave_t* f) {
			koord3d const pos(1, 1, 0);
			old_head(f, pos, nullptr, 0, c.stored);
			write_road(f, pos, asphalt);
			// From here the record ends just as old_tail() would end it at this version.
			f->wr_obj_id(-1);
			sint32 count = -1;
			f->rdwr_i32(count);
		});
		ASSERT_NE(gr->get_weg(road_wt), nullptr);
		EXPECT_EQ(gr->get_weg(road_wt)->get_player_nr(), c.owner) << (int)c.stored;
		delete gr;
	}
}

TEST(grund_rdwr, the_label_flag_of_old_records_becomes_a_label)
{
	reader_scope_t scope;
	tiny_world_t world(3, 3);
	empty_square(world, 1, 1);
	world->create_player(0, 1);
	boden_t* const gr = read_old<boden_t>(world, "0.99.6", [](loadsave_t* f) {
		// The head is written out here because old_head() stores a false label flag. At 99006 the
		// flag is still there but the way owner is gone, so the slope follows directly.
		koord3d pos(1, 1, 0);
		pos.rdwr(f);
		char* t = const_cast<char*>("Treffpunkt");
		f->rdwr_str(t);
		bool label = true;
		f->rdwr_bool(label);
		uint8 slope = 0;
		f->rdwr_i8(slope);
		old_tail(f);
	});
	label_t const* const label = gr->find<label_t>();
	ASSERT_NE(label, nullptr);
	// The flag names no owner, and the label goes to player 0, who has to exist for this.
	EXPECT_EQ(label->get_player_nr(), 0);
	EXPECT_EQ(label->get_pos(), gr->get_pos());
	EXPECT_STREQ(gr->get_text(), "Treffpunkt");
	// The label is entered in the world's list under its square although the ground itself was
	// never put into the map.
	EXPECT_TRUE(world->get_label_list().is_contained(koord(1, 1)));
	delete gr;
}

TEST(grund_rdwr, a_tunnel_ground_without_its_tunnel)
{
	way_data_t data;
	std::vector<pak_node_t> portal = { marked_list_node(16, 200), marked_list_node(16, 201), tool_cursor_node("Roehre") };
	ASSERT_TRUE(data.read({ way_node("Asphalt", pak_way_t{}), tunnel_node("Roehre", pak_tunnel_t{ .wtyp = road_wt }, portal) }));
	tiny_world_t world(3, 3);
	world->create_player(2, 1);
	tunnel_besch_t const* const roehre = tunnelbauer_t::get_besch("Roehre");
	ASSERT_NE(roehre, nullptr);
	// The ground record of a tunnel ground with a road of player 2 or none.
	auto const record = [&](loadsave_t* f, bool with_road) {
		koord3d const pos(1, 1, -1);
		old_head(f, pos, nullptr, 0, 2);
		if (with_road) {
			write_road(f, pos, wegbauer_t::get_besch("Asphalt"));
		}
		f->wr_obj_id(-1);
		sint32 count = -1;
		f->rdwr_i32(count);
	};
	struct case_t {
		char const* version;
		bool with_road;
		char const* name;  // the tunnel named by 99003 records
		bool tunnel;
	};
	// Two ways lead to a tunnel: a road makes the loader look for a tunnel of the same waytype,
	// and a 99003 record names its tunnel. With neither, or with a name that is not loaded, the
	// ground stays without one.
	case_t const cases[] = {
		{ "0.99.4", true, nullptr, true },   // from the way's waytype
		{ "0.99.4", false, nullptr, false },  // nothing to carry: nothing added
		{ "0.99.3", false, "Roehre", true },  // by its name, without a way
		{ "0.99.3", false, "Unbekannt", false },
	};
	for (case_t const& c : cases) {
		// A fresh log for each case, so that a message from an earlier one cannot satisfy the
		// check.
		log_capture_t log;
		tunnelboden_t* const gr = read_old<tunnelboden_t>(world, c.version, [&](loadsave_t* f) {
			record(f, c.with_road);
			if (c.name) {
				char name[256];
				std::snprintf(name, sizeof(name), "%s", c.name);
				f->rdwr_str(name, sizeof(name));
			}
		});
		tunnel_t const* const tunnel = gr->find<tunnel_t>();
		EXPECT_EQ(tunnel != nullptr, c.tunnel) << c.version << " " << c.with_road;
		if (tunnel) {
			EXPECT_EQ(tunnel->get_besch(), roehre);
			EXPECT_EQ(tunnel->get_pos(), gr->get_pos());
			EXPECT_EQ(gr->suche_obj(ding_t::tunnel), tunnel) << "one tunnel only";
		}
		if (c.with_road) {
			EXPECT_EQ(tunnel->get_player_nr(), 2) << "the way's owner";
			EXPECT_TRUE(log.contains("added tunnel to pos (1,1,-1)"));
		}
		delete gr;
	}
}

TEST(grund_rdwr, grounds_read_from_the_read_buffer_keep_their_checks)
{
	reader_scope_t scope;
	log_capture_t log;
	tiny_world_t world(3, 3);
	std::string const path = loadsave_test::temp_path("buffered_grounds");
	struct head_t {
		sint8 z;
		char const* text;
		uint8 slope;
	};
	// Plain, with a text (read value by value), steepest, and a slope no ground has.
	head_t const heads[] = { { 2, nullptr, 5 }, { 1, "Hill", 0 }, { 0, nullptr, 15 }, { 0, nullptr, 16 } };
	// The four records follow each other without markers. Each ground starts where the one before
	// stopped, so a record read out of step would spoil the height or slope of the next.
	write_stream(path, loadsave_t::binary, current, [&](loadsave_t* f) {
		for (head_t const& h : heads) {
			old_head(f, koord3d(1, 1, h.z), h.text, (sint8)h.slope);
			old_tail(f);
			f->wr_obj_id(-1);  // no tree entries
		}
	});
	read_stream(path, [&](loadsave_t* f) {
		// From here the stream serves the grounds from its buffer. The impossible slope must be
		// refused on this path too.
		f->set_buffered(true);
		for (head_t const& h : heads) {
			boden_t* const gr = new boden_t(world.get(), f, koord(1, 1));
			// The bad record has to stay last in the list, because the error remains on the stream
			// and would fail the checks of a ground read after it.
			if (h.slope > 15) {
				EXPECT_TRUE(f->is_error());
				EXPECT_TRUE(log.contains("slope 16 at 1,1,0 is impossible"));
			}
			else {
				EXPECT_FALSE(f->is_error()) << f->get_error_text();
				EXPECT_EQ(gr->get_hoehe(), h.z);
				EXPECT_EQ(gr->get_grund_hang(), h.slope);
				// For the records without text both sides are null, which this comparison accepts
				// as equal.
				EXPECT_STREQ(gr->get_text(), h.text);
			}
			delete gr;
		}
		f->set_buffered(false);
	});
}

// A track record that carries a monorail descriptor loads as a monorail of
// the same owner; reading it leaves the owner's maintenance as it was, for
// the finishing pass to book once.
TEST(grund_rdwr, a_track_turned_monorail_keeps_its_owner_and_the_books)
{
	way_data_t data;
	pak_way_t mono_way;
	mono_way.wtyp = monorail_wt;
	mono_way.maintenance = 25;
	ASSERT_TRUE(data.read({ way_node("Mono", mono_way) }));
	weg_besch_t const* const mono = wegbauer_t::get_besch("Mono");
	ASSERT_NE(mono, nullptr);
	tiny_world_t world(3, 3);
	world->create_player(0, 1);
	spieler_t* const sp = world->get_spieler(0);
	grund_t* const gr = world.ground(1, 1);
	// The way is made as a track but given the monorail's descriptor, which yields the mismatched
	// record this test needs.
	weg_t* const track = weg_t::alloc(track_wt);
	track->set_besch(mono);
	ASSERT_NE(gr->neuen_weg_bauen(track, ribi_t::north | ribi_t::south, sp), grund_t::way_refused);
	std::string const path = loadsave_test::temp_path("railroad_monorail");
	// This saves the ground alone and not its square, so it is read back with the ground's own
	// constructor.
	write_stream(path, loadsave_t::binary, current, [&](loadsave_t* f) { gr->rdwr(f); });
	// Taken after the building above, so the cost of the original track is already in it. What
	// changes from here on comes from the copy being read.
	sint64 const maintenance = sp->get_maintenance();
	read_stream(path, [&](loadsave_t* f) {
		boden_t* const read = new boden_t(world.get(), f, koord(1, 1));
		ASSERT_FALSE(f->is_error());
		weg_t* const w = read->get_weg(monorail_wt);
		ASSERT_NE(w, nullptr);
		EXPECT_EQ(w->get_player_nr(), 0);
		EXPECT_EQ(sp->get_maintenance(), maintenance) << "nothing booked or taken while reading";
		// The finishing pass books the copy's maintenance: 25, the descriptor's value, comes on
		// top of the sum noted before the load.
		w->laden_abschliessen();
		EXPECT_EQ(sp->get_maintenance(), maintenance + 25);
		w->set_besitzer(nullptr);  // the copy on the side books nothing when it goes
		delete read;
	});
}
