// Moving ground objects: where each kind may walk, turning back when boxed
// in, the season images, the record in every mode, and kinds missing after
// loading.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

#include "../besch/pak_descriptor_fixture.h"
#include "../loadsave_test_util.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "besch/bild_besch.h"
#include "besch/groundobj_besch.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "dataobj/dingliste.h"
#include "pakwriter/pak_scenery.h"
#include "vehicle/movingobj.h"

namespace {

// The version each record here is written as, so write and read use one and the same form.
char const* const current = "0.112.4";

// A kind of wanderer of a way type, with one picture per season and phase.
pak_node_t wanderer_node(char const* name, uint16 waytype, uint8 seasons = 1, uint16 weight = 1, int tag = 100)
{
	pak_groundobj_t obj;
	obj.speed = 40;
	obj.waytype = waytype;
	obj.seasons = seasons;
	obj.weight = weight;
	for (int phase = 0; phase < 8; phase++) {
		std::vector<pak_node_t> by_season;
		for (int s = 0; s < seasons; s++) {
			// Picture numbers stay distinct as long as there are at most 8 seasons: phase 2,
			// season 3 gives 100 + 16 + 3 = 119, while a ninth season would run into the next
			// phase's numbers.
			by_season.push_back(tagged_picture(tag + phase * 8 + s));
		}
		obj.phases.push_back(by_season);
	}
	return groundobj_node(name, obj);
}

// Searches the registered kinds by name, passing over empty entries, and gives null when the name
// is not there. The kinds must be registered first, so call it after the fixture's finish().
groundobj_besch_t const* kind(char const* name)
{
	for (groundobj_besch_t const* b : movingobj_t::get_all_besch()) {
		if (b && strcmp(b->get_name(), name) == 0) {
			return b;
		}
	}
	return nullptr;
}

// Takes the position from the square itself, so the height matches, and then enters the wanderer
// in that square's list. Callers use the pointer but do not delete it.
movingobj_t* place(tiny_world_t& world, koord at, groundobj_besch_t const* besch)
{
	grund_t* const gr = world.ground(at.x, at.y);
	movingobj_t* const mo = new movingobj_t(world.get(), gr->get_pos(), besch);
	gr->obj_add(mo);
	return mo;
}

// Roads on every square of the world, row by row, but for the pockets left
// bare; wanderers of the land keep off the roads.
void roads_but(tiny_world_t& world, std::initializer_list<koord> pockets)
{
	for (sint16 y = 0; y < world->get_size().y; y++) {
		std::vector<koord> row;
		for (sint16 x = 0; x < world->get_size().x; x++) {
			row.push_back(koord(x, y));
		}
		world.lay_road(row);
	}
	// The pockets are cut out afterwards because each row is laid as one unbroken line of squares.
	for (koord const k : pockets) {
		world.ground(k.x, k.y)->weg_entfernen(road_wt, true);
	}
}

} // namespace

TEST(movingobj, where_each_kind_may_walk)
{
	// Declared before the world in each test, so that it is destroyed after it: the wanderers
	// point to descriptors loaded through the fixture.
	descriptor_fixture_t f;
	f.load({ wanderer_node("Deer", 0), wanderer_node("Cow", 1), wanderer_node("Duck", 3), wanderer_node("Bird", 16),
	         wanderer_node("Mole", 2) });
	ASSERT_TRUE(f.finish());
	tiny_world_t world(8, 3);
	// The climate has to be one the kinds accept; otherwise even plain land is refused, as the
	// last two checks show.
	world.set_climate(4);
	world.lay_road({ koord(1, 1), koord(2, 1) });  // a country road
	world.lay_road({ koord(4, 1), koord(5, 1) });
	// Only (4, 1) gets the sidewalk; its neighbour just completes the road and is not asked about.
	world.ground(4, 1)->get_weg(road_wt)->set_gehweg(true);
	planquadrat_t* const sea = world->access(7, 1);
	// This replaces the ground object of the square, so the loop below looks each square up afresh
	// instead of keeping earlier pointers.
	sea->boden_ersetzen(sea->get_kartenboden(), new wasser_t(world.get(), koord3d(7, 1, 0)));
	world.ground(6, 1)->set_grund_hang(5);  // a slope no way could climb

	struct { koord at; bool deer, cow, duck, bird, mole; } const rows[] = {
		{ koord(0, 1), true, true, false, true, true },   // plain land
		{ koord(1, 1), false, true, false, true, true },  // a road without a sidewalk
		{ koord(4, 1), false, false, false, true, true }, // a road with a sidewalk
		{ koord(6, 1), false, false, false, true, true }, // the steep slope
		{ koord(7, 1), false, false, true, true, true },  // water
	};
	// All five stand on row 0, clear of the squares examined on row 1. ist_befahrbar judges the
	// square it is handed, not the one the wanderer stands on.
	movingobj_t* const deer = place(world, koord(0, 0), kind("Deer"));
	movingobj_t* const cow = place(world, koord(1, 0), kind("Cow"));
	movingobj_t* const duck = place(world, koord(2, 0), kind("Duck"));
	movingobj_t* const bird = place(world, koord(3, 0), kind("Bird"));
	movingobj_t* const mole = place(world, koord(4, 0), kind("Mole"));
	for (auto const& r : rows) {
		grund_t const* const gr = world.ground(r.at.x, r.at.y);
		EXPECT_EQ(deer->ist_befahrbar(gr), r.deer) << r.at.x;
		EXPECT_EQ(cow->ist_befahrbar(gr), r.cow) << r.at.x;
		EXPECT_EQ(duck->ist_befahrbar(gr), r.duck) << r.at.x;
		EXPECT_EQ(bird->ist_befahrbar(gr), r.bird) << r.at.x;
		EXPECT_EQ(mole->ist_befahrbar(gr), r.mole) << r.at.x;  // any other way type goes anywhere
	}
	EXPECT_FALSE(deer->ist_befahrbar(nullptr));
	world.set_climate(7);  // arctic: not among the kinds' climates
	// The same square was open to both in the table above; only the climate has changed since.
	EXPECT_FALSE(deer->ist_befahrbar(world.ground(0, 1)));
	EXPECT_FALSE(bird->ist_befahrbar(world.ground(0, 1)));
}

TEST(movingobj, boxed_in_it_turns_back)
{
	descriptor_fixture_t f;
	f.load({ wanderer_node("Deer", 0) });
	ASSERT_TRUE(f.finish());
	tiny_world_t world(5, 5);
	world.set_climate(4);
	// Roads everywhere but a pocket of two squares.
	roads_but(world, { koord(2, 2), koord(2, 3) });
	// The first heading is west, where (1, 2) is a road, so the wanderer is blocked that way from
	// the start.
	movingobj_t* const deer = place(world, koord(2, 2), kind("Deer"));
	EXPECT_EQ(deer->get_fahrtrichtung(), ribi_t::west);
	// Creating the wanderer also enters it in the world's list of moving things.
	EXPECT_EQ(world->get_sync_main().get_count(), 1u);
	std::vector<koord> visited;
	for (int i = 0; i < 400; i++) {
		EXPECT_TRUE(deer->sync_step(100));
		koord const at = deer->get_pos().get_2d();
		// A square is noted only when it differs from the last one noted, so four entries, such as
		// (2,2), (2,3), (2,2), (2,3), mean three moves.
		if (visited.empty() || visited.back() != at) {
			visited.push_back(at);
		}
		ASSERT_TRUE(at == koord(2, 2) || at == koord(2, 3)) << at.x << "," << at.y;
		// The wanderer's own position and the list of the square must agree after each step, also
		// right after a move.
		ASSERT_TRUE(world->lookup(deer->get_pos())->obj_ist_da(deer));
	}
	// Back and forth between the two squares: turned back every time.
	EXPECT_GE(visited.size(), 4u);
}

TEST(movingobj, boxed_in_on_one_square_it_stays_listed_once)
{
	descriptor_fixture_t f;
	f.load({ wanderer_node("Deer", 0) });
	ASSERT_TRUE(f.finish());
	// A pocket of one square amid roads, holding one or two wanderers.
	for (int company : { 1, 2 }) {
		tiny_world_t world(5, 5);
		world.set_climate(4);
		roads_but(world, { koord(2, 2) });
		grund_t* const pocket = world.ground(2, 2);
		std::vector<movingobj_t*> herd;
		for (int i = 0; i < company; i++) {
			herd.push_back(place(world, koord(2, 2), kind("Deer")));
		}
		// Gathers the headings of the whole herd; a wanderer that cannot leave its square shows
		// its turning only here.
		std::set<ribi_t::ribi> headings;
		for (int step = 0; step < 400; step++) {
			for (movingobj_t* const deer : herd) {
				EXPECT_TRUE(deer->sync_step(100));
				headings.insert(deer->get_fahrtrichtung());
			}
			// The count reveals a second entry for the same wanderer, which obj_ist_da below
			// cannot tell from a single one.
			ASSERT_EQ(pocket->get_top(), company) << step;
			for (movingobj_t* const deer : herd) {
				ASSERT_EQ(deer->get_pos(), pocket->get_pos()) << step;
				// With no neighbour open, the next square is the one it already stands on.
				ASSERT_EQ(deer->get_pos_next(), pocket->get_pos()) << step;
				ASSERT_TRUE(pocket->obj_ist_da(deer)) << step;
			}
		}
		// It turned on the spot again and again.
		EXPECT_GE(headings.size(), 2u) << company;
	}
}

TEST(movingobj, season_images)
{
	descriptor_fixture_t f;
	// Four pictures for each direction: the first three share the year, the last is for snow.
	f.load({ wanderer_node("Deer", 0, 4) });
	ASSERT_TRUE(f.finish());
	tiny_world_t world(4, 4);
	world.set_climate(4);
	groundobj_besch_t const* const deer_kind = kind("Deer");
	movingobj_t* const deer = place(world, koord(1, 1), deer_kind);
	// A newly placed wanderer faces west, so its picture is looked up under that direction.
	uint8 const west = ribi_t::get_dir(ribi_t::west);
	world->set_snowline(0);  // at and above the snowline: the last, snowy image
	deer->calc_bild();
	EXPECT_EQ(deer->get_bild(), deer_kind->get_bild(3, west)->get_nummer());
	world->set_snowline(10);
	deer->calc_bild();
	EXPECT_EQ(deer->get_bild(), deer_kind->get_bild(0, west)->get_nummer());  // January: the first
	EXPECT_TRUE(deer->check_season(0));
}

// Through the year, before year 0 too, where the count of months is negative.
TEST(movingobj, season_images_through_the_year)
{
	descriptor_fixture_t f;
	f.load({ wanderer_node("Deer", 0, 4) });
	ASSERT_TRUE(f.finish());
	groundobj_besch_t const* const deer_kind = kind("Deer");
	uint8 const west = ribi_t::get_dir(ribi_t::west);
	// Five years before year 0 the count starts at -60. April is followed by -56, and in C++ -56 %
	// 12 is -8, not the month number 4, so a plain remainder would pick a wrong picture.
	for (sint16 const year : { 1930, -5 }) {
		// The starting year goes into the settings before the world is built from them.
		settings_t settings = tiny_world_t::make_settings(4, 4);
		settings.set_starting_year(year);
		tiny_world_t old_world(settings);
		old_world.set_climate(4);
		// Keeps the wanderer below the snowline, so that the month alone decides the picture.
		old_world->set_snowline(10);
		movingobj_t* const old_deer = place(old_world, koord(1, 1), deer_kind);
		// Three pictures over twelve months give four months each: month * 3 / 12, rounded down,
		// is 0 for month 3, 1 for month 4 and 2 for month 11.
		struct { sint32 month; int image; } const rows[] = { { 0, 0 }, { 3, 0 }, { 4, 1 }, { 8, 2 }, { 11, 2 } };
		for (auto const& r : rows) {
			// Time only moves forward, so the rows must be in rising order; a smaller month would
			// be reached only in the following year.
			while (old_world->get_last_month() != r.month) {
				old_world->advance_months(1);
			}
			old_deer->calc_bild();
			EXPECT_EQ(old_deer->get_bild(), deer_kind->get_bild(r.image, west)->get_nummer()) << year << " " << r.month;
		}
		// Shows that all rows were met within the one year.
		EXPECT_EQ(old_world->get_last_year(), year);
	}
}

TEST(movingobj, record_in_every_mode)
{
	descriptor_fixture_t f;
	// Two kinds are registered so that a wrong one would show: an unknown name is replaced by some
	// registered kind, which with a single kind would look right.
	f.load({ wanderer_node("Cow", 1), wanderer_node("Deer", 0) });
	ASSERT_TRUE(f.finish());
	for (auto const& mc : loadsave_test::all_modes) {
		tiny_world_t world(6, 6);
		world.set_climate(4);
		movingobj_t* const deer = place(world, koord(2, 2), kind("Deer"));
		// Walks a while first, so that the record is taken in the middle of a walk and not just
		// after placing.
		for (int i = 0; i < 30; i++) {
			deer->sync_step(100);
		}
		std::string const first = loadsave_test::temp_path(std::string(mc.name) + "_1");
		std::string const second = loadsave_test::temp_path(std::string(mc.name) + "_2");
		write_stream(first, mc.mode, current, [&](loadsave_t* file) { deer->rdwr(file); });
		movingobj_t* loaded = nullptr;
		read_stream(first, [&](loadsave_t* file) {
			loaded = new movingobj_t(world.get(), file);
			EXPECT_FALSE(file->is_error()) << mc.name;
		});
		ASSERT_NE(loaded, nullptr);
		// The loaded wanderer was not entered on any square, and the flag says so before it is
		// deleted.
		loaded->set_flag(ding_t::off_map);
		EXPECT_EQ(loaded->get_besch(), deer->get_besch()) << mc.name;
		EXPECT_EQ(loaded->get_pos_next(), deer->get_pos_next());
		EXPECT_EQ(loaded->get_pos_after_next(), deer->get_pos_after_next());
		EXPECT_EQ(loaded->get_fahrtrichtung(), deer->get_fahrtrichtung());
		EXPECT_EQ(loaded->get_dx(), deer->get_dx());
		EXPECT_EQ(loaded->get_steps(), deer->get_steps());
		EXPECT_EQ(loaded->get_steps_last(), deer->get_steps_last());
		EXPECT_EQ(loaded->get_tiles_until_turn(), deer->get_tiles_until_turn());
		// Reading the record enters the second wanderer in the list of moving things too; deleting
		// it takes it out again.
		EXPECT_EQ(world->get_sync_main().get_count(), 2u);
		write_stream(second, mc.mode, current, [&](loadsave_t* file) { loaded->rdwr(file); });
		// Comparing the unpacked bytes also covers parts of the record that the checks above do
		// not ask for.
		EXPECT_EQ(loadsave_test::decompressed(first, mc.mode), loadsave_test::decompressed(second, mc.mode)) << mc.name;
		delete loaded;
		EXPECT_EQ(world->get_sync_main().get_count(), 1u);
	}
}

TEST(movingobj, kinds_missing_after_loading)
{
	std::string const path = loadsave_test::temp_path("deer");
	{
		// Each part has its own fixture in its own scope, so Deer is no longer registered when the
		// record is read back.
		descriptor_fixture_t f;
		f.load({ wanderer_node("Deer", 0) });
		ASSERT_TRUE(f.finish());
		tiny_world_t world(4, 4);
		movingobj_t* const deer = place(world, koord(1, 1), kind("Deer"));
		write_stream(path, loadsave_t::binary, current, [&](loadsave_t* file) { deer->rdwr(file); });
	}
	{
		// An unknown name: some registered kind instead.
		descriptor_fixture_t f;
		f.load({ wanderer_node("Elk", 0) });
		ASSERT_TRUE(f.finish());
		tiny_world_t world(4, 4);
		read_stream(path, [&](loadsave_t* file) {
			ding_t* const d = dingliste_t::create_from_savegame(world.get(), file, ding_t::movingobj, koord3d(1, 1, 0));
			// A failing ASSERT leaves only this lambda, not the whole test.
			ASSERT_NE(d, nullptr);
			// Elk is the only kind registered, so the replacement is certain although the choice
			// is open.
			EXPECT_STREQ(static_cast<movingobj_t*>(d)->get_besch()->get_name(), "Elk");
			d->set_flag(ding_t::off_map);
			delete d;
		});
	}
	// No kind registered: the list holds one empty entry, and the object is left out.
	descriptor_fixture_t f;
	ASSERT_TRUE(f.finish());
	EXPECT_EQ(movingobj_t::random_for_climate(4), nullptr);
	tiny_world_t world(4, 4);
	read_stream(path, [&](loadsave_t* file) {
		EXPECT_EQ(dingliste_t::create_from_savegame(world.get(), file, ding_t::movingobj, koord3d(1, 1, 0)), nullptr);
		// Leaving the object out is not an error of the file, so reading can go on after it.
		EXPECT_FALSE(file->is_error());
	});
	EXPECT_TRUE(f.log.contains("moving object without a known kind left out at 1,1,0"));
	EXPECT_EQ(world->get_sync_main().get_count(), 0u);
}

TEST(movingobj, the_square_after_the_next_turns_with_the_map)
{
	descriptor_fixture_t f;
	f.load({ wanderer_node("Deer", 0) });
	ASSERT_TRUE(f.finish());
	tiny_world_t world(12, 6);
	world.set_climate(4);
	movingobj_t* const deer = place(world, koord(5, 2), kind("Deer"));
	// Walks until the square after the next differs from its own, so that the turn is tested on a
	// separate square; the limit of 200 steps keeps the loop from running forever.
	for (int i = 0; i < 200 && deer->get_pos_after_next() == deer->get_pos().get_2d(); i++) {
		deer->sync_step(200);
	}
	koord const before = deer->get_pos_after_next();
	koord turned = before;
	// 5 is the last row of the map of 12 x 6, and a turn takes (x, y) to (5 - y, x): (4, 2)
	// becomes (3, 4).
	turned.rotate90(5);
	world->rotate90();
	EXPECT_EQ(deer->get_pos_after_next(), turned);
	// The sides swap with each turn, so the last row is 5, 11, 5, 11 in turn: (4, 2), (3, 4), (7,
	// 3), (2, 7) and back to (4, 2).
	for (int i = 1; i < 4; i++) {
		world->rotate90();
	}
	EXPECT_EQ(deer->get_pos_after_next(), before);
}

// A record from a larger map, or a damaged one, may name a next square off
// this map: the wanderer turns back on its own square instead of leaving it.
TEST(movingobj, a_next_square_off_the_map_turns_it_back)
{
	descriptor_fixture_t f;
	f.load({ wanderer_node("Deer", 0) });
	ASSERT_TRUE(f.finish());
	std::string const path = loadsave_test::temp_path("deer_far");
	{
		tiny_world_t wide(12, 4);
		wide.set_climate(4);
		movingobj_t* const deer = place(wide, koord(10, 1), kind("Deer"));
		ASSERT_GE(deer->get_pos_next().x, 4);  // off the small map
		write_stream(path, loadsave_t::binary, current, [&](loadsave_t* file) { deer->rdwr(file); });
	}
	tiny_world_t world(4, 4);
	world.set_climate(4);
	movingobj_t* loaded = nullptr;
	ding_t::set_loading_square(world.ground(1, 1)->get_pos());
	read_stream(path, [&](loadsave_t* file) {
		loaded = static_cast<movingobj_t*>(
			dingliste_t::create_from_savegame(world.get(), file, ding_t::movingobj, koord3d(1, 1, 0)));
	});
	// Withdrawn right after reading, so that the square does not carry over to later loads.
	ding_t::set_loading_square(koord3d::invalid);
	ASSERT_NE(loaded, nullptr);
	// The factory only creates the object; entering it on its square is left to the caller.
	world.ground(1, 1)->obj_add(loaded);
	for (int i = 0; i < 40; i++) {
		loaded->sync_step(200);
		ASSERT_TRUE(world->is_within_limits(loaded->get_pos().get_2d())) << i;
	}
	EXPECT_TRUE(world->is_within_limits(loaded->get_pos_next().get_2d()));
	EXPECT_TRUE(world.ground(loaded->get_pos().x, loaded->get_pos().y)->obj_ist_da(loaded));
	// Deleted without the off_map flag, as it stands in the list of a square.
	delete loaded;
}
