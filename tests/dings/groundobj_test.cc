// Standing ground objects: images through the year and their record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../besch/pak_descriptor_fixture.h"
#include "../loadsave_test_util.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "besch/bild_besch.h"
#include "besch/groundobj_besch.h"
#include "boden/grund.h"
#include "dataobj/block_pool.h"
#include "dataobj/dingliste.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "dings/groundobj.h"
#include "pakwriter/pak_scenery.h"
#include "player/spieler.h"

namespace {

// Loads two kinds of ground object, one with four season images and one with a price, and builds a
// small world around them. Most tests place objects on its squares or make them off the map, then
// compare images, records, pool counts or a player's account. Objects refer to descriptors held by
// the fixture, so the world has to go before it. The last test loads its own kind and generates
// whole maps, changing global probabilities for that time.
struct groundobj_world_t
{
	descriptor_fixture_t f;
	std::unique_ptr<tiny_world_t> world;
	groundobj_besch_t const* flowers = nullptr;  // four seasons, the last the snow

	explicit groundobj_world_t(sint16 starting_year = tiny_world_t::make_settings(4, 4).get_starting_year())
	{
		pak_groundobj_t fl;
		fl.seasons = 4;
		fl.climates = 0xFF;
		fl.phases = { { tagged_picture(1), tagged_picture(2), tagged_picture(3), tagged_picture(4) } };
		pak_groundobj_t rock;
		rock.climates = 0xFF;
		rock.preis = 350;
		f.load({ groundobj_node("Flowers", fl), groundobj_node("Rock", rock) });
		EXPECT_TRUE(f.finish());
		// Flowers stands at index 0 and Rock at 1; the test of the removal price takes Rock by
		// that index.
		flowers = groundobj_t::get_all_besch()[0];
		settings_t settings = tiny_world_t::make_settings(4, 4);
		// The year has to be in the settings before the world is made from them.
		settings.set_starting_year(starting_year);
		world = std::make_unique<tiny_world_t>(settings);
	}
	~groundobj_world_t() { world.reset(); }
};

} // namespace

TEST(groundobj, four_seasons_spread_over_the_year_and_snow)
{
	// Before year 0 too, where the count of months is negative.
	for (sint16 const year : { 1930, -5 }) {
		groundobj_world_t t(year);
		karte_t* const welt = t.world->get();
		koord3d const pos = t.world->ground(1, 1)->get_pos();
		// Three images share twelve months, four months each: 7 * 3 / 12 = 1 and 8 * 3 / 12 = 2.
		// The rows hold the first and last month of each image and ascend, so the loop below never
		// runs into the next year.
		struct { sint32 month; int image; } const rows[] = { { 0, 0 }, { 3, 0 }, { 4, 1 }, { 7, 1 }, { 8, 2 }, { 11, 2 } };
		for (auto const& r : rows) {
			while (welt->get_last_month() != r.month) {
				welt->advance_months(1);
			}
			groundobj_t obj(welt, pos, t.flowers);
			// The object is a local that was never added to a square; the flag tells its
			// destructor so.
			obj.set_flag(ding_t::off_map);
			EXPECT_EQ(obj.get_bild(), t.flowers->get_bild(r.image, 0)->get_nummer()) << year << " " << r.month;
		}
		EXPECT_EQ(welt->get_last_year(), year);
	}
	groundobj_world_t t;
	karte_t* const welt = t.world->get();
	koord3d const pos = t.world->ground(1, 1)->get_pos();
	settings_t& s = welt->get_settings();
	s.get_climate_borders()[7] = -3;
	s.set_winter_snowline(-2);
	// The two values above act only through this call. The assertion after it makes sure that the
	// line really dropped to 0 or below; otherwise a season image would be expected.
	welt->recalc_snowline();
	ASSERT_LE(welt->get_snowline(), 0);
	groundobj_t obj(welt, pos, t.flowers);
	obj.set_flag(ding_t::off_map);
	EXPECT_EQ(obj.get_bild(), t.flowers->get_bild(3, 0)->get_nummer()) << "the snow image";
}

TEST(groundobj, record_round_trip_and_unknown_kinds)
{
	groundobj_world_t t;
	karte_t* const welt = t.world->get();
	grund_t* const gr = t.world->ground(1, 1);
	gr->obj_add(new groundobj_t(welt, gr->get_pos(), t.flowers));
	for (auto const& m : loadsave_test::all_modes) {
		std::string const first = loadsave_test::temp_path("gobj1");
		std::string const second = loadsave_test::temp_path("gobj2");
		write_stream(first, m.mode, "0.111.1", [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(welt, f, gr->get_pos());
		});
		grund_t* const copy = t.world->ground(2, 2);
		dingliste_t& list = const_cast<dingliste_t&>(copy->get_objlist());
		// Each call gets the position of the first square, even when reading into the second, so
		// the square cannot cause a difference between the two files.
		read_stream(first, [&](loadsave_t* f) { list.rdwr(welt, f, gr->get_pos()); });
		ASSERT_EQ(copy->get_top(), 1) << m.name;
		EXPECT_EQ(ding_cast<groundobj_t>(copy->obj_bei(0))->get_besch(), t.flowers);
		write_stream(second, m.mode, "0.111.1", [&](loadsave_t* f) { list.rdwr(welt, f, gr->get_pos()); });
		// What is compared is the content after decompression: reading and writing again must give
		// the same bytes in each mode.
		EXPECT_EQ(loadsave_test::decompressed(first, m.mode), loadsave_test::decompressed(second, m.mode)) << m.name;
		ding_t* const d = copy->obj_bei(0);
		// The copy leaves the square first, is then marked as off the map and only then deleted.
		// The square must be empty again for the next mode, which expects exactly one object on
		// it.
		copy->obj_remove(d);
		d->set_flag(ding_t::off_map);
		delete d;
	}

	// A kind the object data lacks becomes a registered one.
	std::string const path = loadsave_test::temp_path("gobj_unknown");
	write_stream(path, loadsave_t::binary, "0.111.1", [&](loadsave_t* f) {
		uint8 count = 1;
		f->rdwr_i8(count);
		f->wr_obj_id((sint16)ding_t::groundobj);
		sint8 x = 0, y = 0, owner = 15;
		f->rdwr_i8(x);
		f->rdwr_i8(y);
		f->rdwr_i8(owner);
		char name[] = "Menhir";
		f->rdwr_str(name, sizeof(name));
	});
	grund_t* const other = t.world->ground(3, 3);
	dingliste_t& list = const_cast<dingliste_t&>(other->get_objlist());
	read_stream(path, [&](loadsave_t* f) { list.rdwr(welt, f, other->get_pos()); });
	ASSERT_EQ(other->get_top(), 1);
	// Neither Flowers nor Rock is called Menhir. Which of them takes its place is left open; what
	// matters is that the object never has a null descriptor.
	EXPECT_NE(ding_cast<groundobj_t>(other->obj_bei(0))->get_besch(), nullptr);
}

// A map torn down whole drops ground objects as it drops trees: one alone
// or several in an array go unvisited; beside any other object the square
// goes through the destructors. The pool gets every node back.
TEST(groundobj, a_whole_map_torn_down_gives_every_node_back)
{
	block_pool_t const& pool = block_pool_t::map_objects();
	size_t const before = pool.get_live_count();
	int const destroyed = test_ding_t::destroyed;
	{
		groundobj_world_t t;
		karte_t* const welt = t.world->get();
		for (sint16 i = 0; i < 3; i++) {
			grund_t* const gr = t.world->ground(i, 0);
			// Square i gets i + 1 objects, so both ways of keeping them are covered: one alone on
			// the first square, two and three in an array on the others.
			for (sint16 n = 0; n <= i; n++) {
				ASSERT_TRUE(gr->obj_add(new groundobj_t(welt, gr->get_pos(), t.flowers)));
			}
		}
		grund_t* const mixed = t.world->ground(2, 2);
		ASSERT_TRUE(mixed->obj_add(new groundobj_t(welt, mixed->get_pos(), t.flowers)));
		ASSERT_TRUE(mixed->obj_add(new test_ding_t(welt, ding_t::label, mixed->get_pos())));
		EXPECT_GT(pool.get_live_count(), before);
		welt->destroy_map();
		EXPECT_EQ(test_ding_t::destroyed, destroyed + 1);
		EXPECT_EQ(pool.get_live_count(), before);
	}
	// Destroying the world after its map is already gone must not give any node back a second
	// time.
	EXPECT_EQ(pool.get_live_count(), before);
}

// Taking a ground object away costs the remover its price, at its square;
// the public player and no player pay nothing.
TEST(groundobj, removing_one_costs_its_price)
{
	struct
	{
		uint8 nr;  // 255: no player
		sint64 paid;
	} const cases[] = { { 0, 350 }, { 1, 0 }, { 255, 0 } };
	for (auto const& c : cases) {
		groundobj_world_t t;
		groundobj_besch_t const* const rock = groundobj_t::get_all_besch()[1];
		ASSERT_EQ(rock->get_preis(), 350);
		spieler_t* const company = t.world->player(0);
		spieler_t* const sp = c.nr == 255 ? nullptr : t.world->player(c.nr);
		grund_t* const gr = t.world->ground(1, 1);
		gr->obj_add(new groundobj_t(t.world->get(), gr->get_pos(), rock));
		// The account watched is that of player 0 in every case, so the other two rows show that
		// the company pays nothing when someone else removes the object.
		sint64 const before = company->get_konto();
		EXPECT_TRUE(gr->obj_loesche_alle(sp));
		EXPECT_EQ(before - company->get_konto(), c.paid) << (int)c.nr;
	}
}

// The rarest spread the settings offer places ground objects rarely, never
// on every other square: the spread's counter holds the whole range.
TEST(groundobj, the_rarest_spread_places_almost_none)
{
	descriptor_fixture_t f;
	pak_groundobj_t rock;
	rock.climates = 0xFF;
	f.load({ groundobj_node("Rock", rock) });
	ASSERT_TRUE(f.finish());
	uint32 const kept_grounds = umgebung_t::random_grounds_probability;
	uint32 const kept_wildlife = umgebung_t::random_wildlife_probability;
	// The largest signed 32-bit value. Both probabilities are globals, kept above and put back
	// before the final check.
	umgebung_t::random_grounds_probability = 2147483647;
	umgebung_t::random_wildlife_probability = 0;
	int placed = 0;
	for (uint32 map_number = 1; map_number <= 6; map_number++) {
		settings_t s = tiny_world_t::make_settings(32, 32);
		s.karte_nummer = map_number;
		s.set_no_trees(true);
		s.set_anzahl_staedte(0);
		tiny_world_t world(tiny_world_t::generated_t{}, s);
		for (sint16 y = 0; y < 32; y++) {
			for (sint16 x = 0; x < 32; x++) {
				// The comparison adds 1 for each square with a ground object. Six maps of 32 * 32
				// give 6144 squares, on which not one is expected.
				placed += world.ground(x, y)->suche_obj(ding_t::groundobj) != nullptr;
			}
		}
	}
	umgebung_t::random_grounds_probability = kept_grounds;
	umgebung_t::random_wildlife_probability = kept_wildlife;
	EXPECT_EQ(placed, 0);
}
