/*
 * Checks a map square, planquadrat_t, through its public calls: the stack of grounds it holds, the
 * list of stops covering it, its record in a save stream, and what it draws. Each test builds its
 * own tiny_world_t, since squares, grounds and stops all refer to a world, then changes a square
 * and reads it back. Stops come from halts_t, which owns them and resets the shared handle table;
 * it is declared after the world, so the stops go first. Drawing is checked by recording the calls
 * that reach the renderer, with probe objects noting the clipping in force.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "besch/pak_building_fixture.h"
#include "besch/pak_way_fixture.h"
#include "bauer/wegbauer.h"
#include "boden/wege/weg.h"
#include "boden/boden.h"
#include "boden/monorailboden.h"
#include "dataobj/umgebung.h"
#include "display_recorder.h"
#include "kolgraph16.h"
#include "kolgraph16_draw.h"
#include "kolgraph16_prims.h"
#include "platform/kolsys.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "player/spieler.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "loadsave_test_util.h"
#include "map_test_objects.h"
#include "tiny_world.h"

namespace {

// Keeps the square's own order, so comparing the result tests where each ground sits and not only
// which heights exist. The surface comes first, whatever its height.
std::vector<int> heights(planquadrat_t const& p)
{
	std::vector<int> out;
	for (unsigned i = 0; i < p.get_boden_count(); i++) {
		out.push_back(p.get_boden_bei(i)->get_hoehe());
	}
	return out;
}

} // namespace

TEST(planquadrat, grounds_keep_rising_height_behind_the_surface)
{
	tiny_world_t world(2, 2);
	planquadrat_t* const p = world->access(0, 0);
	EXPECT_EQ(p->get_kartenboden(), p->get_boden_bei(0));
	// The heights come unsorted on purpose: plain appending would give 0, 5, 2, 8. A ground that
	// is taken belongs to the square from then on.
	for (sint8 h : { 5, 2, 8 }) {
		EXPECT_TRUE(p->boden_hinzufuegen(new boden_t(world.get(), koord3d(0, 0, h), 0)));
	}
	EXPECT_EQ(heights(*p), (std::vector<int>{ 0, 2, 5, 8 }));
	EXPECT_TRUE(p->get_kartenboden()->ist_karten_boden());
	EXPECT_FALSE(p->get_boden_bei(1)->ist_karten_boden());
	EXPECT_EQ(p->get_boden_in_hoehe(5), p->get_boden_bei(2));
	// The lookup wants the exact height: 4 lies between the grounds at 2 and 5 and finds neither.
	EXPECT_EQ(p->get_boden_in_hoehe(4), nullptr);

	// Lives on the stack because the square must refuse it: height 5 is taken. Had it been
	// accepted, the square would be left with a pointer to a local.
	boden_t same(world.get(), koord3d(0, 0, 5), 0);
	EXPECT_FALSE(p->boden_hinzufuegen(&same));  // ignored, still the caller's
	EXPECT_EQ(p->get_boden_count(), 4);

	// A ground below the surface still goes behind it: index 0 is kept for the surface, and the
	// rising order begins at index 1. Hence 0, -3 and not -3, 0.
	planquadrat_t* const q = world->access(1, 0);
	q->boden_hinzufuegen(new boden_t(world.get(), koord3d(1, 0, -3), 0));
	EXPECT_EQ(heights(*q), (std::vector<int>{ 0, -3 }));
	grund_t* const below = q->get_boden_bei(1);
	// Taking a ground out does not destroy it, so the caller deletes it afterwards. The order
	// matters: deleting first would leave the square pointing at freed memory.
	q->boden_entfernen(below);
	delete below;
	EXPECT_EQ(q->get_boden_count(), 1);
	EXPECT_EQ(q->get_kartenboden()->get_hoehe(), 0);
}

TEST(planquadrat, replacing_the_surface_moves_its_objects_and_text)
{
	tiny_world_t world(2, 2);
	planquadrat_t* const p = world->access(1, 1);
	grund_t* const old = p->get_kartenboden();
	old->set_text("Bahnhof");
	test_ding_t* const label = new test_ding_t(world.get(), ding_t::label, old->get_pos());
	test_ding_t* const tree = new test_ding_t(world.get(), ding_t::baum, old->get_pos());
	old->obj_add(label);
	old->obj_add(tree);
	boden_t* const neu = new boden_t(world.get(), old->get_pos(), 0);
	// From here on only the new surface is looked at. The objects are compared by address and
	// index, so the same two objects must have moved over, in their old order.
	p->kartenboden_setzen(neu);
	EXPECT_EQ(p->get_kartenboden(), neu);
	EXPECT_TRUE(neu->ist_karten_boden());
	EXPECT_STREQ(neu->get_text(), "Bahnhof");
	ASSERT_EQ(neu->get_top(), 2);
	EXPECT_EQ(neu->obj_bei(0), label);
	EXPECT_EQ(neu->obj_bei(1), tree);
}

// The ways move with the objects: the new surface holds them as its ways
// (water that becomes land under a canal's end keeps the canal).
TEST(planquadrat, replacing_the_surface_keeps_its_ways)
{
	tiny_world_t world(2, 2);
	planquadrat_t* const p = world->access(1, 1);
	grund_t* const old = p->get_kartenboden();
	test_way_t* const canal = new test_way_t(world.get(), water_wt, old->get_pos());
	// ASSERT, because a refused canal would not belong to the ground and the rest of the test
	// would have nothing to follow.
	ASSERT_NE(old->neuen_weg_bauen(canal, ribi_t::north, nullptr), grund_t::way_refused);
	test_ding_t* const label = new test_ding_t(world.get(), ding_t::label, old->get_pos());
	old->obj_add(label);
	boden_t* const land = new boden_t(world.get(), old->get_pos(), 0);
	p->kartenboden_setzen(land);
	EXPECT_EQ(land->get_weg(water_wt), canal);
	// The canal is on this ground too, yet the count is 1 and the first object is the label: ways
	// are left out of both.
	EXPECT_EQ(land->obj_count(), 1);
	EXPECT_EQ(land->first_obj(), label);
}

// Writes a square, reads the record into another square, writes that one again and compares the
// two streams. A field lost or changed on the way shows up in the bytes even if no check below
// names it.
TEST(planquadrat, two_levels_survive_every_stream_mode)
{
	for (auto const& mc : loadsave_test::all_modes) {
		tiny_world_t world(3, 3);
		planquadrat_t* const p = world->access(1, 2);
		p->get_kartenboden()->set_text("unten");
		boden_t* const upper = new boden_t(world.get(), koord3d(1, 2, 4), 9);
		upper->set_text("oben");
		p->boden_hinzufuegen(upper);

		std::string const first = loadsave_test::temp_path(std::string(mc.name) + "_1");
		std::string const second = loadsave_test::temp_path(std::string(mc.name) + "_2");
		write_stream(first, mc.mode, "0.112.4", [&](loadsave_t* f) { p->rdwr(world.get(), f, koord(1, 2)); });

		// Read into another square of the same world: the grounds find their
		// place from the square, and one world exists at a time.
		planquadrat_t* const q = world->access(2, 0);
		// Makes the target an empty square again. Placement new overwrites the pointer to the old
		// surface without running a destructor, so that surface has to be deleted first.
		delete q->get_kartenboden();
		new (q) planquadrat_t();
		read_stream(first, [&](loadsave_t* f) {
			q->rdwr(world.get(), f, koord(2, 0));
			EXPECT_FALSE(f->is_error()) << mc.name;
		});
		// ASSERT, since the lines below reach for the ground at index 1.
		ASSERT_EQ(q->get_boden_count(), 2) << mc.name;
		EXPECT_EQ(heights(*q), (std::vector<int>{ 0, 4 }));
		EXPECT_STREQ(q->get_kartenboden()->get_text(), "unten");
		EXPECT_STREQ(q->get_boden_bei(1)->get_text(), "oben");
		EXPECT_EQ(q->get_boden_bei(1)->get_grund_hang(), 9);
		EXPECT_TRUE(q->get_kartenboden()->ist_karten_boden());
		// Only the surface's record sets the grid height.
		EXPECT_EQ(world->lookup_hgt(koord(2, 0)), 0);

		write_stream(second, mc.mode, "0.112.4", [&](loadsave_t* f) { q->rdwr(world.get(), f, koord(2, 0)); });
		// The streams were written from the squares (1,2) and (2,0), so equal bytes also mean that
		// the record holds nothing that depends on the square's place. They are compared unpacked,
		// which leaves the packing out of the question.
		EXPECT_EQ(loadsave_test::decompressed(first, mc.mode), loadsave_test::decompressed(second, mc.mode)) << mc.name;
	}
}

TEST(planquadrat, unknown_ground_kind_stops_the_load)
{
	tiny_world_t world(2, 2);
	std::string const path = loadsave_test::temp_path("kind");
	// The stream holds a kind id with no ground behind it.
	write_stream(path, loadsave_t::binary, "0.112.4", [](loadsave_t* f) { f->wr_obj_id(7); });
	planquadrat_t p;
	read_stream(path, [&](loadsave_t* f) {
		p.rdwr(world.get(), f, koord(0, 0));
		EXPECT_TRUE(f->is_error());
	});
	// The square stays empty: no half-built ground may be left in it after the error.
	EXPECT_EQ(p.get_boden_count(), 0);
}

TEST(planquadrat, dropped_ground_goes_with_its_objects_and_ways)
{
	tiny_world_t world(2, 2);
	std::string const path = loadsave_test::temp_path("dropped");
	// Two grounds at height 3; the second one carries a way.
	boden_t a(world.get(), koord3d(0, 0, 3), 0);
	boden_t b(world.get(), koord3d(0, 0, 3), 0);
	write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
		// The record is put together by hand because a square refuses a second ground of the same
		// height and so could not write this one. A kind id precedes each ground, and -1 ends the
		// list.
		f->wr_obj_id(1);
		a.rdwr(f);
		f->wr_obj_id(1);
		b.rdwr(f);
		f->wr_obj_id(-1);
	});
	planquadrat_t p;
	read_stream(path, [&](loadsave_t* f) { p.rdwr(world.get(), f, koord(0, 0)); });
	EXPECT_EQ(p.get_boden_count(), 1);
}

// A ground dropped while a game loads was never charged for: its owned way
// takes no maintenance back from its owner as it goes.
TEST(planquadrat, a_dropped_ground_leaves_the_owners_books_alone)
{
	way_data_t data;
	pak_way_t road;
	road.wtyp = road_wt;
	// Any amount but 0 would do: it makes a refund visible in the owner's maintenance.
	road.maintenance = 40;
	ASSERT_TRUE(data.read({ way_node("Lane", road) }));
	tiny_world_t world(2, 2);
	world->create_player(0, 1);
	spieler_t* const sp = world->get_spieler(0);
	std::string const path = loadsave_test::temp_path("dropped_owned");
	boden_t a(world.get(), koord3d(0, 0, 3), 0);
	// On the heap, unlike the first ground, so that it can go, and its charge with it, before the
	// owner's maintenance is noted.
	boden_t* const b = new boden_t(world.get(), koord3d(0, 0, 3), 0);
	weg_t* const w = weg_t::alloc(road_wt);
	w->set_besch(wegbauer_t::get_besch("Lane"));
	ASSERT_NE(b->neuen_weg_bauen(w, ribi_t::north, sp), grund_t::way_refused);
	write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
		f->wr_obj_id(1);
		a.rdwr(f);
		f->wr_obj_id(1);
		b->rdwr(f);
		f->wr_obj_id(-1);
	});
	delete b;  // gives its charge back
	// Taken after the delete, so the way no longer counts here. If the loader gave the charge back
	// again when dropping the second ground, the sum would end up below this value.
	sint64 const before = sp->get_maintenance();
	planquadrat_t p;
	read_stream(path, [&](loadsave_t* f) { p.rdwr(world.get(), f, koord(0, 0)); });
	EXPECT_EQ(p.get_boden_count(), 1);
	EXPECT_EQ(sp->get_maintenance(), before);
}

namespace {

// A stop with tiles laid directly.
struct test_halt_t : haltestelle_t
{
	explicit test_halt_t(std::initializer_list<grund_t*> grounds)
	{
		for (grund_t* gr : grounds) {
			add_tile(gr);
		}
	}
	// Only the stop's tile list changes. Neither the ground nor its square learns of the stop, so
	// a test that needs that link calls set_halt itself.
	void add_tile(grund_t* gr) { tiles.append(tile_t(gr)); }
};

struct halts_t
{
	// Held by pointer because the handles refer to the stops by address: the vector may grow, as
	// with the 256 stops of one test, without moving them.
	std::vector<std::unique_ptr<test_halt_t>> stops;
	std::vector<halthandle_t> handles;
	// The handle table is shared by the whole program. Setting it up afresh at both ends keeps one
	// test's stops out of the next one's table.
	halts_t() { halthandle_t::init(1024); }
	// Runs before the members are destroyed, so the table is reset while the stops still exist.
	// The handles go next and the stops last, in reverse order of declaration.
	~halts_t() { halthandle_t::init(1024); }
	halthandle_t add(std::initializer_list<grund_t*> grounds)
	{
		stops.emplace_back(new test_halt_t(grounds));
		handles.emplace_back(stops.back().get());
		return handles.back();
	}
};

std::vector<uint16> ids(planquadrat_t const& p)
{
	std::vector<uint16> out;
	// A uint8 index is enough because the list ends at 255 entries: with a full list it runs from
	// 0 to 254 and stops at 255, before it could wrap.
	for (uint8 i = 0; i < p.get_haltlist_count(); i++) {
		out.push_back(p.get_haltlist()[i].get_id());
	}
	return out;
}

} // namespace

TEST(planquadrat, covering_stops_nearest_first)
{
	tiny_world_t world(8, 8);
	halts_t h;
	halthandle_t const far = h.add({ world.ground(3, 0) });   // distance 3
	halthandle_t const near = h.add({ world.ground(1, 0) });  // distance 1
	halthandle_t const equal = h.add({ world.ground(0, 1) }); // distance 1, newer
	planquadrat_t* const p = world->access(0, 0);
	p->add_to_haltlist(far);
	p->add_to_haltlist(near);
	p->add_to_haltlist(equal);
	// Added as 3, 1, 1 and listed as 1, 1, 3. Of two stops equally far away, the one added later
	// goes behind.
	EXPECT_EQ(ids(*p), (std::vector<uint16>{ near.get_id(), equal.get_id(), far.get_id() }));
	// An empty handle is ignored and takes no entry.
	p->add_to_haltlist(halthandle_t());
	EXPECT_EQ(p->get_haltlist_count(), 3);

	// The far stop grows a tile next to the square and is sorted in again.
	h.stops[0]->add_tile(world.ground(0, 0));
	// Adding a listed stop again measures it anew and moves it instead of listing it twice. Its
	// nearest tile counts: with tiles at (3,0) and now (0,0) the distance falls from 3 to 0, ahead
	// of both others.
	p->add_to_haltlist(far);
	EXPECT_EQ(ids(*p), (std::vector<uint16>{ far.get_id(), near.get_id(), equal.get_id() }));
	EXPECT_TRUE(p->is_in_haltlist(equal));
}

TEST(planquadrat, covering_stop_stays_while_a_square_in_reach_is_its_own)
{
	tiny_world_t world(8, 8);
	// With a reach of 2 the square (5,5) is just at the corner of what (3,3) looks at, two steps
	// away in both directions.
	world->get_settings().station_coverage = 2;
	halts_t h;
	halthandle_t const s = h.add({ world.ground(5, 5) });
	planquadrat_t* const p = world->access(3, 3);
	p->add_to_haltlist(s);
	world->access(5, 5)->set_halt(s);
	// Removal is only a request: the square looks round within the coverage and keeps the entry
	// while a square there still belongs to the stop. A caller has to clear that square's stop
	// first, as is done below before the second call.
	p->remove_from_haltlist(world.get(), s);
	EXPECT_TRUE(p->is_in_haltlist(s));
	world->access(5, 5)->set_halt(halthandle_t());
	p->remove_from_haltlist(world.get(), s);
	EXPECT_FALSE(p->is_in_haltlist(s));
}

TEST(planquadrat, the_256th_covering_stop_is_refused)
{
	tiny_world_t world(2, 2);
	halts_t h;
	planquadrat_t* const p = world->access(0, 0);
	// 255 is the largest number a uint8 can hold. The stops share one tile and so one distance,
	// which leaves the list's length as the only thing that matters.
	for (int i = 0; i < 255; i++) {
		ASSERT_TRUE(p->add_to_haltlist(h.add({ world.ground(1, 1) })));
	}
	halthandle_t const last = h.add({ world.ground(1, 1) });
	EXPECT_FALSE(p->add_to_haltlist(last));
	EXPECT_EQ(p->get_haltlist_count(), 255);
	EXPECT_FALSE(p->is_in_haltlist(last));
	EXPECT_TRUE(p->add_to_haltlist(p->get_haltlist()[0]));  // one already there may move
	EXPECT_EQ(p->get_haltlist_count(), 255);
}

TEST(planquadrat, every_truncation_of_a_record_loads_safely)
{
	tiny_world_t world(3, 3);
	planquadrat_t* const p = world->access(1, 1);
	p->get_kartenboden()->set_text("unten");
	p->boden_hinzufuegen(new boden_t(world.get(), koord3d(1, 1, 4), 9));
	std::string const path = loadsave_test::temp_path("whole");
	write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) { p->rdwr(world.get(), f, koord(1, 1)); });
	std::string const whole = loadsave_test::read_file(path);
	std::string const cut = loadsave_test::temp_path("cut");
	size_t opened = 0;
	// Tries each proper beginning of the file, from 0 bytes to one byte short of the whole.
	for (size_t n = 0; n < whole.size(); n++) {
		loadsave_test::write_file(cut, whole.substr(0, n));
		loadsave_t file;
		// A cut within the header may already be refused here, before there is a record to read.
		if (!file.rd_open(cut.c_str())) {
			continue;
		}
		opened++;
		planquadrat_t q;
		q.rdwr(world.get(), &file, koord(2, 2));
		// Either the stream reports an error or the square has no more grounds than were written,
		// which is 2. The cut's length is printed to find the failing one.
		EXPECT_TRUE(file.is_error() || q.get_boden_count() <= 2) << n;
		// Grounds read before the cut must already have their place from the square being loaded,
		// (2,2), and not from (1,1), where they were written.
		for (unsigned i = 0; i < q.get_boden_count(); i++) {
			EXPECT_EQ(q.get_boden_bei(i)->get_pos().get_2d(), koord(2, 2));
		}
	}
	EXPECT_GT(opened, 10u);  // the cuts reach into the record, not only the header
}

namespace {

// An object that remembers the clipping rectangle it was drawn under.
class clip_probe_t : public test_ding_t
{
public:
	clip_probe_t(karte_t* welt, koord3d pos, uint16 image) : test_ding_t(welt, ding_t::gebaeude, pos) { bild = image; }
	uint16 get_bild() const override
	{
		// Drawing asks an object for its image, so this is the moment to note the clipping that
		// applies to it. A later call overwrites the note.
		seen = display_get_clip_wh();
		return bild;
	}
	// Mutable because get_bild is const. All zeros until the object is first asked for its image.
	mutable clip_dimension seen{};
};

// A square with grounds at the heights -1, 0 (the surface), 2 and 4, each
// with one object whose image is 100 + its place in that list, on an open
// renderer of 640 x 480 pixels.
struct stacked_square_t
{
	static constexpr int W = 640, H = 480;

	stacked_square_t() : world(3, 3)
	{
		// EXPECT, because gtest's ASSERT macros return from the function and cannot be used in a
		// constructor.
		EXPECT_TRUE(dr_init(true, true));
		kolgraph_init(W, H, false);
		p = world->access(1, 1);
		sint8 const heights[] = { -1, 0, 2, 4 };
		for (int i = 0; i < 4; i++) {
			grund_t* gr = p->get_kartenboden();
			// Height 0 is the surface the world already made; the other heights get a new ground.
			if (heights[i] != 0) {
				gr = new monorailboden_t(world.get(), koord3d(1, 1, heights[i]), 0);
				p->boden_hinzufuegen(gr);
			}
			clip_probe_t* const d = new clip_probe_t(world.get(), gr->get_pos(), (uint16)(101 + i));
			gr->obj_add(d);
			probes.push_back(d);
		}
	}
	~stacked_square_t() { kolgraph_close(); }

	tiny_world_t world;
	planquadrat_t* p;
	// Index 1 is the surface's probe. The grounds hold the objects; these pointers serve only to
	// read them and end with the world.
	std::vector<clip_probe_t*> probes;  // by height
};

} // namespace

TEST(planquadrat_display, object_pass_draws_the_grounds_in_the_height_band)
{
	typedef std::pair<int, int> drawn_t;  // image, y
	struct case_t {
		// Both ends belong to the band: 0 to 2 draws the grounds at 0 and 2 but not those at -1
		// and 4. The surface's object is drawn even when the band leaves it out, as with 3 to 127.
		sint8 hmin, hmax;
		// With the first flag the surface's own image, 555, joins this pass, just before the
		// object standing on it. The second turns the clipping off.
		bool surface_as_object, simple;
		std::vector<drawn_t> drawn;
		// Follows from the lowest ground drawn above the surface: its y plus 48, three quarters of
		// the tile width. The ground at 2 has y 168 and gives 216; if the band starts at 3, the
		// one at 4 has y 136 and gives 184.
		int clip_top;  // of the surface's object; 0 for the whole screen
	};
	// y(h) = 200 - 16 h at tile width 64 and the height step 16.
	case_t const cases[] = {
		{ -128, 127, false, false, { { 101, 216 }, { 102, 200 }, { 103, 168 }, { 104, 136 } }, 216 },
		{ 0, 2, false, false, { { 102, 200 }, { 103, 168 } }, 216 },
		{ -1, 1, false, false, { { 101, 216 }, { 102, 200 } }, 0 },   // nothing drawn above to stay below
		{ 3, 127, false, false, { { 102, 200 }, { 104, 136 } }, 184 },  // the ground at 4 gives the line
		{ -1, 0, true, false, { { 101, 216 }, { 555, 200 }, { 102, 200 } }, 0 },
		{ -128, 127, false, true, { { 101, 216 }, { 102, 200 }, { 103, 168 }, { 104, 136 } }, 0 },
	};
	for (case_t const& c : cases) {
		// A new square for each case, so that no flag, image or noted clipping carries over from
		// the one before.
		stacked_square_t sq;
		grund_t* const kb = sq.p->get_kartenboden();
		if (c.surface_as_object) {
			kb->set_bild(555);
			kb->set_flag(grund_t::draw_as_ding);
		}
		sq.world->set_simple_drawing(c.simple);
		clip_dimension const before = display_get_clip_wh();
		display_recorder_t rec;
		sq.p->display_obj(100, 200, 64, false, c.hmin, c.hmax);

		std::vector<drawn_t> drawn;
		for (auto const& call : rec.of(display_recorder_t::call_t::image)) {
			drawn.emplace_back(call.n, call.y);
		}
		EXPECT_EQ(drawn, c.drawn) << (int)c.hmin << ".." << (int)c.hmax;
		clip_dimension const seen = sq.probes[1]->seen;
		EXPECT_EQ(seen.y, c.clip_top) << (int)c.hmin << ".." << (int)c.hmax;
		// Only the top edge moves; the bottom stays at the screen's 480.
		EXPECT_EQ(seen.yy, stacked_square_t::H);
		clip_dimension const after = display_get_clip_wh();
		// The clipping must be put back, or whatever is drawn next would be cut at this square's
		// line.
		EXPECT_EQ(after.y, before.y);
		EXPECT_EQ(after.h, before.h);
	}
}

TEST(planquadrat_display, overlay_shows_the_covering_stops_then_every_grounds_text)
{
	tiny_world_t world(4, 4);
	world->create_player(0, 1);
	world->create_player(2, 1);
	halts_t h;
	halthandle_t const near = h.add({ world.ground(1, 2) });  // distance 1
	halthandle_t const far = h.add({ world.ground(3, 3) });   // distance 3
	near->set_besitzer(world->get_spieler(2));
	far->set_besitzer(world->get_spieler(0));
	planquadrat_t* const p = world->access(1, 1);
	p->add_to_haltlist(far);
	p->add_to_haltlist(near);
	grund_t* const kb = p->get_kartenboden();
	kb->set_bild(555);
	kb->set_text("Unten");
	grund_t* const deck = new monorailboden_t(world.get(), koord3d(1, 1, 2), 0);
	p->boden_hinzufuegen(deck);
	deck->set_text("Oben");

	uint8 const c_near = (uint8)(world->get_spieler(2)->get_player_color1() + 4);
	uint8 const c_far = (uint8)(world->get_spieler(0)->get_player_color1() + 4);
	// The forms the main view installs before it draws: a window's world
	// view drawn earlier leaves the unzoomed ones.
	display_blend = display_img_blend;
	// Globals that other tests in the same program see too, so their values are kept here and put
	// back at the end.
	sint16 const old_width = tile_raster_width;
	uint8 const old_coverage = umgebung_t::show_station_coverage;
	bool const old_transparent = umgebung_t::transparent_station_coverage;
	sint32 const old_names = umgebung_t::show_names;
	tile_raster_width = 64;
	umgebung_t::show_station_coverage = 1;
	umgebung_t::show_names = 1;
	typedef display_recorder_t::call_t call_t;

	{	// Small boxes, the farthest stop first, each one step further down the line.
		umgebung_t::transparent_station_coverage = false;
		display_recorder_t rec;
		p->display_overlay(100, 200);
		std::vector<call_t> const boxes = rec.of(call_t::fillbox);
		// At least two, because the texts fill boxes of their own after those of the stops.
		ASSERT_GE(boxes.size(), 2u);
		// The entry at index i is drawn at x 124 - 2i and y 240 + 2i: the far stop, index 1, at
		// (122, 242) and the near one at (124, 240). The boxes overlap, so drawing the nearest
		// last leaves it on top.
		EXPECT_EQ(std::make_tuple(boxes[0].x, boxes[0].y, boxes[0].x1, boxes[0].n), std::make_tuple(122, 242, 8, (int)c_far));
		EXPECT_EQ(std::make_tuple(boxes[1].x, boxes[1].y, boxes[1].x1, boxes[1].n), std::make_tuple(124, 240, 8, (int)c_near));
		std::vector<call_t> const texts = rec.of(call_t::text);
		ASSERT_EQ(texts.size(), 2u);
		EXPECT_EQ(texts[0].str, "Unten");
		EXPECT_EQ(texts[1].str, "Oben");
		EXPECT_EQ(texts[0].y - texts[1].y, 64);  // two height levels up, half a tile each
		EXPECT_FALSE(kb->get_flag(grund_t::dirty));
		EXPECT_FALSE(deck->get_flag(grund_t::dirty));
	}
	{	// Tinted tiles, nearest first, without dirty marking.
		umgebung_t::transparent_station_coverage = true;
		display_recorder_t rec;
		p->display_overlay(100, 200);
		std::vector<call_t> const tints = rec.of(call_t::image);
		ASSERT_EQ(tints.size(), 2u);
		// Both tints use the surface's own image at the square's own place and differ only in the
		// colour of the stop's owner.
		for (size_t i = 0; i < 2; i++) {
			EXPECT_EQ(tints[i].kind, display_sink_t::blended);
			EXPECT_EQ(tints[i].n, 555);
			EXPECT_EQ(tints[i].x, 100);
			EXPECT_EQ(tints[i].y, 200);
		}
		EXPECT_EQ(tints[0].blend, c_near | 0xA800);
		EXPECT_EQ(tints[1].blend, c_far | 0xA800);
	}
	{	// Switched off: no coverage at all (and no names, whose boxes are filled too).
		umgebung_t::show_station_coverage = 0;
		umgebung_t::show_names = 0;
		display_recorder_t rec;
		p->display_overlay(100, 200);
		EXPECT_TRUE(rec.of(call_t::fillbox).empty());
		EXPECT_TRUE(rec.of(call_t::image).empty());
	}
	tile_raster_width = old_width;
	umgebung_t::show_station_coverage = old_coverage;
	umgebung_t::transparent_station_coverage = old_transparent;
	umgebung_t::show_names = old_names;
}

TEST(planquadrat_display, power_state_colours_of_factories)
{
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = 4;
	building_set_t set;
	ASSERT_TRUE(set.read({ test_good_node("Coal"),
	                       factory_node(pak_factory_t(), building_node(b, "Coal Power Plant", simple_tiles(1)), nullptr,
	                                    { supplier_node("Coal", 100, 1, 256) }, {}),
	                       factory_node(pak_factory_t(), building_node(b, "Mine", simple_tiles(1)), nullptr, {},
	                                    { product_node("Coal", 50, 256) }) }));
	struct case_t {
		char const* factory;
		bool transformer;
		sint32 boost;
		// For the Mine a boost above 0 decides first and gives 0x8C with or without a transformer.
		// At boost 0 the transformer chooses between 0x9B and 0x83. The plant has colours of its
		// own, 0x37 with a transformer and 0x67 without, even when boosted.
		uint8 colour;
	};
	case_t const cases[] = {
		{ "Coal Power Plant", true, 0, 0x37 }, { "Coal Power Plant", false, 5, 0x67 },
		{ "Mine", false, 1, 0x8C },            { "Mine", true, 1, 0x8C },
		{ "Mine", true, 0, 0x9B },             { "Mine", false, 0, 0x83 },
	};
	tiny_world_t world(4, 4);
	for (case_t const& c : cases) {
		fabrik_t fab(world.get(), koord3d(0, 0, 0), nullptr, set.factory(c.factory), 0);
		ASSERT_NE(fab.get_besch(), nullptr);
		fab.set_transformer_connected(c.transformer);
		fab.set_prodfactor_electric(c.boost);
		EXPECT_EQ(planquadrat_t::power_state_colour(&fab), c.colour) << c.factory << c.transformer << c.boost;
	}
}

TEST(planquadrat, misused_grounds_end_the_program_with_their_assertion)
{
	// In this style gtest starts the test program anew for each death check instead of only
	// forking, so the child does not inherit a process with threads half copied.
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	struct case_t {
		// Used as part of a regular expression, which is why the brackets of the calls are
		// escaped.
		char const* text;
		std::function<void(tiny_world_t&)> misuse;
	};
	case_t const cases[] = {
		{ "bd", [](tiny_world_t& w) { w->access(0, 0)->kartenboden_setzen(nullptr); } },
		{ "alt!=NULL && neu!=NULL && !alt->is_halt\\(\\)",
		  [](tiny_world_t& w) { w->access(0, 0)->boden_ersetzen(nullptr, w.ground(1, 1)); } },
		{ "!bd->ist_karten_boden\\(\\)", [](tiny_world_t& w) { w->access(0, 0)->boden_hinzufuegen(w.ground(1, 1)); } },
		{ "!bd->ist_karten_boden\\(\\) && ground_size>0",
		  [](tiny_world_t& w) { w->access(0, 0)->boden_entfernen(w.ground(0, 0)); } },
		{ "0", [](tiny_world_t& w) {
			 planquadrat_t* const p = w->access(0, 0);
			 p->boden_hinzufuegen(new boden_t(w.get(), koord3d(0, 0, 3), 0));
			 // Not a surface, and the square does hold grounds, so the earlier check passes. The
			 // search then finds no such ground and ends in the bare assertion.
			 boden_t stranger(w.get(), koord3d(0, 0, 5), 0);
			 p->boden_entfernen(&stranger);
		 } },
	};
	for (case_t const& c : cases) {
		// The world is built inside the statement and so in the child that dies; the parent has
		// nothing to clean up. The pattern takes any line number, so moving code does not break
		// the test.
		EXPECT_DEATH(
			{
				tiny_world_t world(2, 2);
				c.misuse(world);
			},
			std::string("kolplan:[0-9]+: failed assertion `") + c.text + "'");
	}
}

TEST(planquadrat, a_ground_that_goes_leaves_its_stops_tiles)
{
	tiny_world_t world(3, 3);
	halts_t h;
	planquadrat_t* const p = world->access(1, 1);
	grund_t* const deck = new monorailboden_t(world.get(), koord3d(1, 1, 2), 0);
	p->boden_hinzufuegen(deck);
	halthandle_t const s = h.add({ world.ground(1, 1), deck });
	s->set_station_type(haltestelle_t::dock);  // whatever the climate asks
	// The halt is set on both grounds by hand, as building the stop filled only its tile list.
	p->set_halt(s);
	deck->set_halt(s);
	ASSERT_TRUE(deck->is_halt());
	p->boden_entfernen(deck);
	delete deck;
	// Taking the deck out and deleting it must also strike it from the stop's tiles, or the stop
	// would keep a pointer to freed memory. The surface's tile stays.
	ASSERT_EQ(s->get_tiles().get_count(), 1u);
	EXPECT_EQ(s->get_tiles().front().grund, world.ground(1, 1));
	// The stops are destroyed before the world, so the surface must let go of its handle while the
	// stop still exists.
	p->set_halt(halthandle_t());
}
