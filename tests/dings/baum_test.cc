// Trees on the map: life, seasons, planting, forests and their records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../besch/pak_descriptor_fixture.h"
#include "../loadsave_test_util.h"
#include "../map_test_objects.h"
#include "../preview_tool.h"
#include "../tiny_world.h"
#include "besch/baum_besch.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/block_pool.h"
#include "dataobj/dingliste.h"
#include "dataobj/network.h"
#include "dings/baum.h"
#include "koltools.h"
#include "kolplan.h"
#include "pakwriter/pak_scenery.h"
#include "player/spieler.h"

namespace {

// lists x pictures distinct pictures, tags from first on.
std::vector<std::vector<pak_node_t>> picture_grid(int lists, int pictures, int first)
{
	std::vector<std::vector<pak_node_t>> grid(lists);
	for (int i = 0; i < lists; i++) {
		for (int j = 0; j < pictures; j++) {
			grid[i].push_back(tagged_picture(first + i * pictures + j));
		}
	}
	return grid;
}

// A tiny world with two tree kinds of every climate: Ash (index 0) and Oak (1).
struct tree_world_t
{
	descriptor_fixture_t f;
	std::unique_ptr<tiny_world_t> world;
	baum_besch_t const* ash = nullptr;
	baum_besch_t const* oak = nullptr;

	explicit tree_world_t(sint16 size = 8)
	{
		f.load({ tree_node("Oak", 2, 0xFF, 1, 4, picture_grid(5, 4, 0)), tree_node("Ash", 2, 0xFF, 1, 4, picture_grid(5, 4, 40)) });
		EXPECT_TRUE(f.finish());
		ash = baum_t::find_tree("Ash");
		oak = baum_t::find_tree("Oak");
		world = std::make_unique<tiny_world_t>(size, size);
	}
	~tree_world_t() { world.reset(); }

	karte_t* welt() const { return world->get(); }
	grund_t* ground(sint16 x, sint16 y) const { return world->ground(x, y); }

	// A tree of that age on the ground at (x, y).
	baum_t* add(sint16 x, sint16 y, uint32 age, uint8 kind = 1)
	{
		baum_t* const tree = new baum_t(welt(), ground(x, y)->get_pos(), kind, (sint32)age, 0);
		EXPECT_TRUE(ground(x, y)->obj_add(tree));
		return tree;
	}

	uint32 trees_around(sint16 x, sint16 y) const
	{
		uint32 n = 0;
		for (sint16 dy = -2; dy <= 2; dy++) {
			for (sint16 dx = -2; dx <= 2; dx++) {
				if (grund_t const* const gr = world->ground((sint16)(x + dx), (sint16)(y + dy))) {
					n += gr->get_top();
				}
			}
		}
		return n;
	}
};

// The world in that month (0 January) at its first tick, with its snow line
// at that height: winter and summer snow lines agree.
void go_to_month(karte_t* welt, sint32 month, sint16 snowline)
{
	while (welt->get_last_month() != month) {
		welt->advance_months(1);
	}
	settings_t& s = welt->get_settings();
	sint16 const summer = (sint16)(snowline - welt->get_grundwasser());
	s.get_climate_borders()[7] = (sint16)(summer - 1);
	s.set_winter_snowline(summer);
	welt->recalc_snowline();
}

// One tree's record as the game writes it: base record (offsets, owner),
// age, kind name, and from 111001 on the height byte.
void write_tree_record(loadsave_t* f, sint8 x, sint8 y, sint8 owner, sint32 age, char const* kind, bool has_height, uint8 z)
{
	f->rdwr_i8(x);
	f->rdwr_i8(y);
	f->rdwr_i8(owner);
	f->rdwr_i32(age);
	char name[16];
	snprintf(name, sizeof(name), "%s", kind);
	f->rdwr_str(name, sizeof(name));
	if (has_height) {
		f->rdwr_i8(z);
	}
}

} // namespace

TEST(baum, ages_sowing_and_death)
{
	tree_world_t t;
	t.welt()->get_settings().max_no_of_trees_on_square = 3;
	long const now = t.welt()->get_current_month();
	struct row_t { uint32 age; bool sows; bool lives; };
	row_t const rows[] = { { 511, false, true }, { 512, true, true }, { 515, true, true }, { 516, false, true },
	                       { 703, false, true }, { 704, false, false } };
	for (row_t const& r : rows) {
		baum_t* const tree = t.add(4, 4, r.age);
		uint32 const before = t.trees_around(4, 4);
		bool const lives = tree->check_season(now);
		EXPECT_EQ(lives, r.lives) << r.age;
		EXPECT_EQ(t.trees_around(4, 4) > before, r.sows) << r.age;
		if (lives) {
			EXPECT_EQ(tree->get_age(), r.sows ? r.age + 4 : r.age) << "a tree sows once in its life";
		}
		else {
			delete tree;
		}
		for (sint16 y = 2; y <= 6; y++) {
			for (sint16 x = 2; x <= 6; x++) {
				t.ground(x, y)->obj_loesche_alle(nullptr);
			}
		}
	}
}

TEST(baum, age_steps_and_seasons_by_the_snow_line)
{
	tree_world_t t;
	struct { uint32 age; int step; } const ages[] = { { 63, 0 }, { 64, 1 }, { 191, 2 }, { 575, 3 }, { 576, 4 } };
	for (auto const& a : ages) {
		baum_t const tree(t.welt(), t.ground(1, 1)->get_pos(), 1, (sint32)a.age, 0);
		EXPECT_EQ(tree.get_bild(), baum_t::get_image(1, tree.get_season(), a.step)) << a.age;
	}
	// Summer (season 0) from June to September; the snow line decides. The
	// trees stand at height 0.
	struct { sint16 snowline; sint32 month; uint8 season; } const rows[] = {
		{ 0, 5, 4 }, { 1, 7, 1 }, { 1, 5, 3 }, { 2, 7, 0 },
	};
	for (auto const& r : rows) {
		go_to_month(t.welt(), r.month, r.snowline);
		ASSERT_EQ(t.welt()->get_snowline(), r.snowline);
		ASSERT_EQ(t.welt()->get_season(), 0);
		baum_t tree(t.welt(), t.ground(1, 1)->get_pos(), t.oak);
		EXPECT_EQ(tree.get_season(), r.season) << r.snowline << " " << r.month;
		tree.set_flag(ding_t::off_map);
	}
}

TEST(baum, planting_keeps_to_room_ground_and_first_object)
{
	tree_world_t t;
	t.welt()->get_settings().max_no_of_trees_on_square = 2;
	karte_t* const welt = t.welt();
	EXPECT_TRUE(baum_t::plant_tree(welt, koord(1, 1), t.oak, true, false));
	EXPECT_TRUE(baum_t::plant_tree(welt, koord(1, 1), t.oak, true, true));
	EXPECT_FALSE(baum_t::plant_tree(welt, koord(1, 1), t.oak, true, false)) << "the square is full";
	EXPECT_FALSE(baum_t::plant_tree(welt, koord(-1, 1), t.oak, true, false));

	// A moving animal first on the ground keeps trees off, whatever follows.
	grund_t* const gr = t.ground(2, 2);
	gr->obj_add(new test_ding_t(welt, ding_t::movingobj, gr->get_pos()));
	EXPECT_FALSE(baum_t::plant_tree(welt, koord(2, 2), t.oak, false, false));
	EXPECT_EQ(baum_t::plant_trees_on_square(welt, koord(2, 2), 4, 4), 0u);

	// A way makes the ground unnatural.
	grund_t* const road = t.ground(3, 3);
	road->obj_add(new test_way_t(welt, road_wt, road->get_pos()));
	road->set_flag(grund_t::has_way1);
	EXPECT_FALSE(baum_t::plant_tree(welt, koord(3, 3), t.oak, false, false));

	EXPECT_EQ(baum_t::plant_trees_on_square(welt, koord(4, 4), 2, 5), 2u) << "up to the maximum";
	EXPECT_EQ(baum_t::create_forest(welt, koord(5, 5), koord(1, 1)), 0u) << "a 1 x 1 forest has v = 16";
	EXPECT_GT(baum_t::create_forest(welt, koord(4, 4), koord(6, 6)), 0u);
}

// A player's preview stands in the previewing copy of a network game alone:
// trees planted on its squares come out as in every other copy, in number
// and in place.
TEST(baum, a_preview_on_the_square_changes_no_planting)
{
	tree_world_t t;
	t.welt()->get_settings().max_no_of_trees_on_square = 2;
	karte_t* const welt = t.welt();
	using outcome_t = std::vector<int>;
	auto plant = [&](bool preview) {
		preview_tool_t tool;
		if (preview) {
			tool.show(welt, koord(1, 1), koord(2, 2));  // (1, 1) holds the start and a preview marker
		}
		set_random_seed(7, 0xFFFFFFFF);
		outcome_t o;
		for (int i = 0; i < 3; i++) {
			o.push_back(baum_t::plant_tree(welt, koord(1, 1), t.oak, true, false));
		}
		o.push_back((int)baum_t::plant_trees_on_square(welt, koord(2, 2), 2, 5));
		for (sint16 xy = 1; xy <= 2; xy++) {
			grund_t* const gr = t.ground(xy, xy);
			for (uint8 i = 0; i < gr->get_top(); i++) {
				if (ding_t const* const tree = ding_cast<baum_t>(gr->obj_bei(i))) {
					o.push_back(tree->get_xoff());
					o.push_back(tree->get_yoff());
				}
			}
		}
		tool.init(welt, nullptr);
		t.ground(1, 1)->obj_loesche_alle(nullptr);
		t.ground(2, 2)->obj_loesche_alle(nullptr);
		return o;
	};
	outcome_t const with_preview = plant(true);
	EXPECT_EQ(with_preview, plant(false));
	EXPECT_EQ(with_preview[0], 1) << "the preview takes no room of the square";
}

// A tree keeps its place in the square through a turn of the map: one
// turn moves it to the place a quarter round, four give back its offsets,
// whether its x offset is even or odd, also for the places beside the
// diagonal whose offsets are those of their mirror images.
TEST(baum, a_turn_moves_the_tree_a_quarter_round_its_square)
{
	tree_world_t t;
	baum_t* const tree = t.add(3, 3, 10);
	int odd = 0;
	for (uint8 const slope : { (uint8)0, (uint8)3, (uint8)12 }) {
		for (sint8 x = 0; x < 32; x++) {
			for (sint8 y = 0; y < 32; y++) {
				tree->place_in_tile(slope, x, y);
				sint8 const xoff = tree->get_xoff(), yoff = tree->get_yoff();
				sint8 const placed_y = (sint8)(y ^ (x & 1));
				odd += xoff & 1;
				SCOPED_TRACE(std::to_string(slope) + ": " + std::to_string(x) + "," + std::to_string(placed_y));
				tree->rotate90();
				EXPECT_EQ(tree->get_xoff(), x - placed_y);
				EXPECT_EQ(tree->get_yoff(), (sint8)((x + placed_y - 32) / 2 - tree->get_z_off()));
				for (int i = 0; i < 3; i++) {
					tree->rotate90();
				}
				ASSERT_EQ(tree->get_pos(), t.ground(3, 3)->get_pos());
				EXPECT_EQ(tree->get_xoff(), xoff);
				EXPECT_EQ(tree->get_yoff(), yoff);
			}
		}
	}
	EXPECT_GT(odd, 0) << "no place with an odd x offset";
}

// Two trees on one square at mirror places beside the diagonal share their
// offsets. Turning the ground four times must give back the list as it was:
// the savegame writes the trees in their list order.
TEST(baum, four_turns_keep_the_order_of_trees_with_the_same_offsets)
{
	tree_world_t t;
	grund_t* const gr = t.ground(3, 3);
	// Places whose x and y differ by one; y is given before the odd-x flip.
	struct
	{
		sint8 x1, y1, x2, y2;
	} const pairs[] = { { 16, 15, 15, 17 }, { 15, 15, 14, 15 }, { 8, 7, 7, 9 }, { 21, 21, 20, 21 } };
	for (auto const& p : pairs) {
		for (bool const ash_first : { false, true }) {
			SCOPED_TRACE(std::to_string(p.x1) + "," + std::to_string(p.y1) + (ash_first ? " ash first" : " oak first"));
			baum_t* const a = t.add(3, 3, 10, ash_first ? 0 : 1);
			baum_t* const b = t.add(3, 3, 20, ash_first ? 1 : 0);
			a->place_in_tile(0, p.x1, p.y1);
			b->place_in_tile(0, p.x2, p.y2);
			ASSERT_EQ(a->get_xoff(), b->get_xoff());
			ASSERT_EQ(a->get_yoff(), b->get_yoff());
			gr->sort_trees();
			ding_t const* const first = gr->obj_bei(0);
			for (int i = 0; i < 4; i++) {
				gr->rotate90();
			}
			EXPECT_EQ(gr->obj_bei(0), first);
			EXPECT_EQ(a->get_xoff(), b->get_xoff());
			EXPECT_EQ(a->get_yoff(), b->get_yoff());
			for (baum_t* d : { a, b }) {
				gr->obj_remove(d);
				delete d;
			}
		}
	}
}

TEST(baum, forests_survive_divisors_of_zero)
{
	tree_world_t t(16);
	settings_t& s = t.welt()->get_settings();
	s.forest_map_size_divisor = 0;
	s.forest_count_divisor = 0;
	s.forest_inverse_spare_tree_density = 0;
	verteile_baeume(t.welt(), 3);
	uint32 trees = 0;
	for (sint16 y = 0; y < 16; y++) {
		for (sint16 x = 0; x < 16; x++) {
			trees += t.ground(x, y)->get_top();
		}
	}
	EXPECT_GT(trees, 0u);
}

TEST(baum, record_round_trip_in_every_mode)
{
	tree_world_t t;
	baum_t* const tree = t.add(2, 3, 100);
	t.add(2, 3, 300, 0);
	grund_t* const gr = t.ground(2, 3);
	for (auto const& m : loadsave_test::all_modes) {
		std::string const first = loadsave_test::temp_path("tree1");
		std::string const second = loadsave_test::temp_path("tree2");
		write_stream(first, m.mode, "0.111.1", [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(t.welt(), f, gr->get_pos());
		});
		grund_t* const copy = t.ground(5, 3);
		dingliste_t& list = const_cast<dingliste_t&>(copy->get_objlist());
		read_stream(first, [&](loadsave_t* f) { list.rdwr(t.welt(), f, gr->get_pos()); });
		ASSERT_EQ(copy->get_top(), 2) << m.name;
		// Trees of a ground are kept sorted; find the young one.
		baum_t const* back = ding_cast<baum_t>(copy->obj_bei(0));
		if (back->get_age() != 100) {
			back = ding_cast<baum_t>(copy->obj_bei(1));
		}
		EXPECT_EQ(back->get_besch_id(), tree->get_besch_id()) << m.name;
		EXPECT_EQ(back->get_age(), 100u);
		EXPECT_EQ(back->get_xoff(), tree->get_xoff());
		EXPECT_EQ(back->get_yoff(), tree->get_yoff());
		write_stream(second, m.mode, "0.111.1", [&](loadsave_t* f) { list.rdwr(t.welt(), f, gr->get_pos()); });
		EXPECT_EQ(loadsave_test::decompressed(first, m.mode), loadsave_test::decompressed(second, m.mode)) << m.name;
		// The copy's trees stand at another square's height; let them go before the next mode.
		for (uint8 i = copy->get_top(); i > 0; i--) {
			ding_t* const d = copy->obj_bei((uint8)(i - 1));
			copy->obj_remove(d);
			d->set_flag(ding_t::off_map);
			delete d;
		}
	}
}

// An object list of trees of those kinds before 111001 (no height byte).
void write_old_trees(std::string const& path, std::vector<char const*> const& names)
{
	write_stream(path, loadsave_t::binary, "0.111.0", [&](loadsave_t* f) {
		uint8 count = (uint8)names.size();
		f->rdwr_i8(count);
		for (char const* name : names) {
			f->wr_obj_id((sint16)ding_t::baum);
			write_tree_record(f, 0, 0, 15, 20 << 18, name, false, 0);
		}
	});
}

TEST(baum, old_records_and_unknown_kinds)
{
	tree_world_t t;
	grund_t* const gr = t.ground(2, 2);
	std::string const path = loadsave_test::temp_path("tree_old");
	write_old_trees(path, { "Oak", "Palm" });
	dingliste_t& list = const_cast<dingliste_t&>(gr->get_objlist());
	read_stream(path, [&](loadsave_t* f) { list.rdwr(t.welt(), f, gr->get_pos()); });
	ASSERT_EQ(gr->get_top(), 2) << "the unknown kind gets a kind of the climate";
	for (uint8 i = 0; i < 2; i++) {
		baum_t* const tree = ding_cast<baum_t>(gr->obj_bei(i));
		ASSERT_NE(tree->get_besch(), nullptr);
		EXPECT_EQ(tree->get_xoff(), baum_t::place_free);
		tree->laden_abschliessen();
		EXPECT_NE(tree->get_xoff(), baum_t::place_free);
		EXPECT_EQ(tree->get_age(), 20u);
	}
}

// Trees of a damaged game with offsets far outside their square: they come
// back inside it, in the tree order, so that they load in the order they
// were saved. Offsets that far apart wrapped the order's 8-bit differences,
// and the trees of the square came back in another order at every load.
TEST(baum, offsets_outside_the_square_come_back_inside_it_and_in_order)
{
	tree_world_t t;
	struct
	{
		sint8 x, y;
	} const written[] = { { 21, 127 }, { -19, -2 }, { -16, 8 }, { -128, 5 }, { 100, -100 }, { 3, -128 } };
	grund_t* const gr = t.ground(2, 2);
	dingliste_t& list = const_cast<dingliste_t&>(gr->get_objlist());
	auto clear = [&] {
		for (uint8 i = gr->get_top(); i > 0; i--) {
			ding_t* const d = gr->obj_bei((uint8)(i - 1));
			gr->obj_remove(d);
			delete d;
		}
	};
	for (auto const& m : loadsave_test::all_modes) {
		if (m.mode & loadsave_t::xml) {
			continue;  // the records are written by hand without their tags
		}
		SCOPED_TRACE(m.name);
		std::string const damaged = loadsave_test::temp_path("damaged_trees");
		write_stream(damaged, m.mode, "0.111.1", [&](loadsave_t* f) {
			uint8 count = (uint8)(sizeof written / sizeof *written);
			f->rdwr_i8(count);
			for (auto const& w : written) {
				f->wr_obj_id((sint16)ding_t::baum);
				write_tree_record(f, w.x, w.y, 15, 20 << 18, "Oak", true, 0);
			}
		});
		read_stream(damaged, [&](loadsave_t* f) { list.rdwr(t.welt(), f, gr->get_pos()); });
		ASSERT_EQ(gr->get_top(), sizeof written / sizeof *written);
		for (uint8 i = 0; i < gr->get_top(); i++) {
			ding_t const* const d = gr->obj_bei(i);
			EXPECT_TRUE(d->get_xoff() >= -64 && d->get_xoff() <= 63) << (int)d->get_xoff();
			EXPECT_TRUE(d->get_yoff() >= -64 && d->get_yoff() <= 63) << (int)d->get_yoff();
			if (i > 0) {
				EXPECT_FALSE(dingliste_t::tree_before(d, gr->obj_bei((uint8)(i - 1)))) << "place " << (int)i;
			}
		}
		std::string const first = loadsave_test::temp_path("trees_first");
		std::string const second = loadsave_test::temp_path("trees_second");
		write_stream(first, m.mode, "0.111.1", [&](loadsave_t* f) { list.rdwr(t.welt(), f, gr->get_pos()); });
		clear();
		read_stream(first, [&](loadsave_t* f) { list.rdwr(t.welt(), f, gr->get_pos()); });
		write_stream(second, m.mode, "0.111.1", [&](loadsave_t* f) { list.rdwr(t.welt(), f, gr->get_pos()); });
		EXPECT_EQ(loadsave_test::decompressed(first, m.mode), loadsave_test::decompressed(second, m.mode));
		clear();
		for (std::string const& path : { damaged, first, second }) {
			std::remove(path.c_str());
		}
	}
}

TEST(baum, a_world_without_tree_kinds_drops_loaded_trees)
{
	// No object data at all: the list of kinds was never built.
	baum_t::clear();
	tiny_world_t world(4, 4);
	grund_t* const gr = world.ground(1, 1);
	std::string const path = loadsave_test::temp_path("tree_no_kinds");
	write_old_trees(path, { "Palm", "Oak" });
	dingliste_t& list = const_cast<dingliste_t&>(gr->get_objlist());
	read_stream(path, [&](loadsave_t* f) { list.rdwr(world.get(), f, gr->get_pos()); });
	EXPECT_EQ(gr->get_top(), 0);
}

TEST(baum, a_server_keeps_trees_compactly_behind_the_ground)
{
	tree_world_t t;
	boden_t* const gr = static_cast<boden_t*>(t.ground(2, 2));
	t.add(2, 2, 50, 0);
	network_server_port = 13353;
	std::string const path = loadsave_test::temp_path("tree_compact");
	write_stream(path, loadsave_t::binary, "0.111.1", [&](loadsave_t* f) { gr->rdwr(f); });
	network_server_port = 0;
	grund_t* back = nullptr;
	read_stream(path, [&](loadsave_t* f) { back = new boden_t(t.welt(), f, koord(2, 2)); });
	ASSERT_EQ(back->get_top(), 1);
	baum_t const* const tree = ding_cast<baum_t>(back->obj_bei(0));
	EXPECT_EQ(tree->get_besch(), t.ash);
	EXPECT_EQ(tree->get_age(), 50u);
	delete back;
}

TEST(baum, a_kind_read_by_name_follows_the_list_of_kinds_of_the_day)
{
	std::string const path = loadsave_test::temp_path("tree_names");
	{
		tree_world_t t;
		grund_t* const gr = t.ground(2, 2);
		write_old_trees(path, { "Oak", "Ash", "Oak" });
		dingliste_t& list = const_cast<dingliste_t&>(gr->get_objlist());
		read_stream(path, [&](loadsave_t* f) { list.rdwr(t.welt(), f, gr->get_pos()); });
		ASSERT_EQ(gr->get_top(), 3);
		uint32 oaks = 0;
		for (uint8 i = 0; i < 3; i++) {
			oaks += ding_cast<baum_t>(gr->obj_bei(i))->get_besch() == t.oak;
		}
		EXPECT_EQ(oaks, 2u);
	}
	// Another object-data set numbers its kinds otherwise: Oak is now third.
	descriptor_fixture_t f;
	f.load({ tree_node("Oak", 2, 0xFF, 1, 4, picture_grid(5, 4, 0)), tree_node("Birch", 2, 0xFF, 1, 4, picture_grid(5, 4, 40)),
	         tree_node("Ash", 2, 0xFF, 1, 4, picture_grid(5, 4, 80)) });
	ASSERT_TRUE(f.finish());
	tiny_world_t world(4, 4);
	grund_t* const gr = world.ground(1, 1);
	dingliste_t& list = const_cast<dingliste_t&>(gr->get_objlist());
	read_stream(path, [&](loadsave_t* f) { list.rdwr(world.get(), f, gr->get_pos()); });
	ASSERT_EQ(gr->get_top(), 3);
	std::vector<std::string> names;
	for (uint8 i = 0; i < 3; i++) {
		names.push_back(ding_cast<baum_t>(gr->obj_bei(i))->get_besch()->get_name());
	}
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{ "Ash", "Oak", "Oak" }));
}

TEST(baum, records_read_from_the_buffer_and_across_its_blocks_agree)
{
	tree_world_t t;
	char const* const names[] = { "Ash", "Oak", "Elm", "Oak" };  // Elm is unknown
	sint32 const count = 120000;  // over a block of the read buffer
	for (char const* const version : { "0.111.1", "0.111.0" }) {
		SCOPED_TRACE(version);
		bool const has_height = strcmp(version, "0.111.1") == 0;
		std::string const path = loadsave_test::temp_path("tree_blocks");
		write_stream(path, loadsave_t::binary, version, [&](loadsave_t* f) {
			f->set_buffered(true);
			for (sint32 i = 0; i < count; i++) {
				write_tree_record(f, (sint8)(i % 16), (sint8)(i % 7), 15, (i % 700) << 18, names[i % 4], has_height, (uint8)(i % 16));
			}
			f->set_buffered(false);
		});
		sint32 wrong = 0;
		read_stream(path, [&](loadsave_t* f) {
			f->set_buffered(true);
			for (sint32 i = 0; i < count; i++) {
				baum_t* const tree = new baum_t(t.welt(), f);
				baum_besch_t const* const expected = i % 4 == 0 ? t.ash : i % 4 == 2 ? nullptr : t.oak;
				sint8 const x = has_height ? (sint8)(i % 16) : baum_t::place_free;
				wrong += tree->get_besch() != expected || tree->get_age() != (uint32)(i % 700) || tree->get_xoff() != x ||
				         tree->get_yoff() != (sint8)(i % 7) || tree->get_z_off() != (has_height ? i % 16 : 0);
				tree->set_flag(ding_t::off_map);
				delete tree;
			}
			EXPECT_FALSE(f->is_error());
			f->set_buffered(false);
		});
		EXPECT_EQ(wrong, 0);
	}
}

// Lists of trees read whole from the read buffer (over its block ends too)
// and value by value from an unbuffered stream give the same lists, with
// unknown kinds drawn from the same generator state; and a list read holds
// its trees in the order that adding them as saved gives, also behind
// another object and when saved out of tree order.
TEST(baum, lists_of_trees_read_from_the_buffer_and_value_by_value_agree)
{
	tree_world_t t;
	char const* const names[] = { "Ash", "Oak", "Elm", "Oak", "Ash", "Weeping willow" };  // Elm and the willow are unknown
	sint32 const lists = 30000;  // about 1.3 MiB: over a block of the read buffer
	koord3d const pos = t.ground(2, 2)->get_pos();
	for (char const* const version : { "0.111.1", "0.111.0" }) {
		SCOPED_TRACE(version);
		bool const has_height = strcmp(version, "0.111.1") == 0;
		std::string const path = loadsave_test::temp_path("tree_lists");
		std::vector<std::vector<std::pair<sint8, sint8>>> saved(lists);
		write_stream(path, loadsave_t::binary, version, [&](loadsave_t* f) {
			f->set_buffered(true);
			for (sint32 i = 0; i < lists; i++) {
				uint8 count = (uint8)(i % 6);
				f->rdwr_i8(count);
				for (sint32 k = 0; k < count; k++) {
					sint32 const n = i * 7 + k;
					f->wr_obj_id((sint16)ding_t::baum);
					sint8 const x = (sint8)((n * 5) % 31 - 15), y = (sint8)((n * 3) % 9 - 4);
					saved[i].emplace_back(x, y);
					write_tree_record(f, x, y, (sint8)(n % 16), (n % 700) << 18, names[n % 6], has_height, (uint8)(n % 16));
				}
			}
			f->set_buffered(false);
		});
		auto offsets = [](dingliste_t const& list) {
			std::string s;
			for (uint8 k = 0; k < list.get_top(); k++) {
				s += std::to_string(list.bei(k)->get_xoff()) + "," + std::to_string(list.bei(k)->get_yoff()) + ";";
			}
			return s;
		};
		// The order that adding the saved trees one by one gives.
		auto added_as_saved = [&](sint32 i) {
			dingliste_t list;
			if (i % 7 == 0) {
				list.add(new test_ding_t(t.welt(), ding_t::label, pos));
			}
			for (auto const& [x, y] : saved[i]) {
				baum_t* const tree = new baum_t(t.welt(), pos, 0, 0, 0);
				tree->set_xoff(has_height ? x : baum_t::place_free);
				tree->set_yoff(y);
				list.add(tree);
			}
			std::string const s = offsets(list);
			list.delete_all(nullptr, 0);
			return s;
		};
		sint32 out_of_order = 0;
		auto read_all = [&](bool buffered) {
			std::vector<std::string> seen;
			set_random_seed(4711, 0xFFFFFFFF);
			read_stream(path, [&](loadsave_t* f) {
				f->set_buffered(buffered);
				for (sint32 i = 0; i < lists && !f->is_error(); i++) {
					dingliste_t list;
					if (i % 7 == 0) {
						list.add(new test_ding_t(t.welt(), ding_t::label, pos));
					}
					list.rdwr(t.welt(), f, pos);
					std::string s;
					for (uint8 k = 0; k < list.get_top(); k++) {
						ding_t const* const d = list.bei(k);
						baum_t const* const tree = ding_cast<baum_t>(d);
						char text[96];
						snprintf(text, sizeof(text), "%d:%d,%d,%d,%s,%u,%u,%d,%d;", (int)d->get_typ(), (int)d->get_xoff(),
						         (int)d->get_yoff(), (int)d->get_player_nr(), tree ? tree->get_besch()->get_name() : "-",
						         tree ? (unsigned)tree->get_age() : 0u, tree ? (unsigned)tree->get_z_off() : 0u,
						         (int)(d->get_pos() == pos), (int)list.holds_tree());
						s += text;
					}
					seen.push_back(s);
					out_of_order += offsets(list) != added_as_saved(i);
					list.delete_all(nullptr, 0);
				}
				EXPECT_FALSE(f->is_error());
				f->set_buffered(false);
			});
			return seen;
		};
		std::vector<std::string> const fast = read_all(true);
		std::vector<std::string> const slow = read_all(false);
		ASSERT_EQ(fast.size(), (size_t)lists);
		ASSERT_EQ(slow.size(), (size_t)lists);
		sint32 differing = 0;
		for (sint32 i = 0; i < lists; i++) {
			differing += fast[i] != slow[i];
		}
		EXPECT_EQ(differing, 0) << "first list: " << fast[5] << " against " << slow[5];
		EXPECT_EQ(out_of_order, 0);
	}
}

// A map torn down whole drops its squares of nothing but trees unvisited.
// Everything else still goes through its destructor: a tree beside another
// object, a square of trees too many for a pooled list, an object that only
// bears the tree's code. The pool gets every node back all the same.
namespace {

// One square's record as the world writes it, with the variations a load
// meets: trees (also of unknown kinds and with an empty entry), a text, the
// compact trees of a server, a second ground, water (open, with trees, with
// a text, with its grid height above and below the water level), damaged
// slopes and codes.
enum class square_kind_t { plain, trees, empty_entry, text, compact, two_grounds, bad_slope, bad_code,
                           water, water_trees, water_text, water_bad_slope };

void write_square(loadsave_t* f, square_kind_t kind, sint32 n)
{
	char const* const names[] = { "Ash", "Oak", "Elm", "Oak", "Ash", "Weeping willow" };  // Elm and the willow are unknown
	bool const water = kind == square_kind_t::water || kind == square_kind_t::water_trees ||
	                   kind == square_kind_t::water_text || kind == square_kind_t::water_bad_slope;
	auto ground = [&](sint8 z, uint8 slope, char const* text, uint8 trees) {
		f->wr_obj_id((sint16)(water ? grund_t::wasser : grund_t::boden));
		f->rdwr_i8(z);
		char name[16];
		snprintf(name, sizeof(name), "%s", text);
		f->rdwr_str(name, sizeof(name));
		f->rdwr_i8(slope);
		f->wr_obj_id(-1);  // no ways
		uint8 count = kind == square_kind_t::empty_entry ? (uint8)(trees + 1) : trees;
		f->rdwr_i8(count);
		if (kind == square_kind_t::empty_entry) {
			f->wr_obj_id(-1);
		}
		for (uint8 k = 0; k < trees; k++) {
			sint32 const m = n * 5 + k;
			f->wr_obj_id(kind == square_kind_t::bad_code && k == 1 ? 99 : (sint16)ding_t::baum);
			write_tree_record(f, (sint8)((m * 5) % 31 - 15), (sint8)((m * 3) % 9 - 4), (sint8)(m % 16), (m % 700) << 18,
			                  names[m % 6], true, (uint8)(m % 16));
		}
		if (water) {
			return;  // water keeps no compact trees
		}
		if (kind == square_kind_t::compact) {
			f->wr_obj_id((sint16)0);
			uint32 age = 7;
			f->rdwr_i32(age);
		}
		f->wr_obj_id(-1);  // no compact trees
	};
	uint8 const trees = kind == square_kind_t::plain || kind == square_kind_t::water ? 0 : (uint8)(1 + n % 5);
	bool const bad_slope = kind == square_kind_t::bad_slope || kind == square_kind_t::water_bad_slope;
	// The water level is -2: water records hold grid heights on both sides of it.
	ground(water ? (sint8)(n % 5 - 4) : (sint8)(n % 9 - 2), bad_slope ? 16 : (uint8)(n % 16),
	       kind == square_kind_t::text || kind == square_kind_t::water_text ? "Hill" : "", trees);
	if (kind == square_kind_t::two_grounds) {
		ground(12, 0, "", 1);
	}
	f->wr_obj_id(-1);
}

// Everything a square read shows: its grounds, their objects and the grid height.
std::string describe_square(karte_t* welt, planquadrat_t const& p, koord pos)
{
	std::string s = std::to_string(welt->lookup_hgt(pos)) + "|";
	for (unsigned i = 0; i < p.get_boden_count(); i++) {
		grund_t const* const gr = p.get_boden_bei(i);
		char text[160];
		snprintf(text, sizeof(text), "%d:%s,%d,%d,%d,%s[", (int)gr->get_typ(), gr->get_pos().get_str(), (int)gr->get_grund_hang(),
		         (int)gr->get_flag(grund_t::dirty), (int)gr->ist_karten_boden(), gr->get_text() ? gr->get_text() : "-");
		s += text;
		for (uint8 k = 0; k < gr->get_top(); k++) {
			ding_t const* const d = gr->obj_bei(k);
			baum_t const* const tree = ding_cast<baum_t>(d);
			snprintf(text, sizeof(text), "%d:%d,%d,%d,%s,%u,%u,%d;", (int)d->get_typ(), (int)d->get_xoff(), (int)d->get_yoff(),
			         (int)d->get_player_nr(), tree ? tree->get_besch()->get_name() : "-", tree ? (unsigned)tree->get_age() : 0u,
			         tree ? (unsigned)tree->get_z_off() : 0u, (int)(d->get_pos() == gr->get_pos()));
			s += text;
		}
		s += "]";
	}
	return s;
}

} // namespace

// Squares read whole from the read buffer (also over its block end) and
// value by value from an unbuffered stream give the same grounds, objects
// and grid heights, with unknown kinds drawn from the same generator state;
// damaged squares are refused both ways.
TEST(baum, squares_read_from_the_buffer_and_value_by_value_agree)
{
	tree_world_t t;
	square_kind_t const mixed[] = { square_kind_t::trees, square_kind_t::plain, square_kind_t::trees, square_kind_t::empty_entry,
	                                square_kind_t::trees, square_kind_t::text, square_kind_t::compact, square_kind_t::two_grounds,
	                                square_kind_t::water, square_kind_t::water_trees, square_kind_t::water, square_kind_t::water_text };
	struct case_t {
		char const* name;
		sint32 squares;
		std::vector<square_kind_t> kinds;  // in turn; the last of a damaged stream stops it
		bool refused;
	};
	std::vector<case_t> const cases = {
		{ "mixed squares over a block end", 40000, std::vector<square_kind_t>(std::begin(mixed), std::end(mixed)), false },
		{ "an impossible slope", 3, { square_kind_t::trees, square_kind_t::trees, square_kind_t::bad_slope }, true },
		{ "an unknown object among trees", 3, { square_kind_t::plain, square_kind_t::trees, square_kind_t::bad_code }, true },
		{ "water of an impossible slope", 3, { square_kind_t::water, square_kind_t::trees, square_kind_t::water_bad_slope }, true },
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.name);
		std::string const path = loadsave_test::temp_path("squares");
		write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
			f->set_buffered(true);
			for (sint32 i = 0; i < c.squares; i++) {
				write_square(f, c.kinds[(size_t)i % c.kinds.size()], i);
			}
			f->set_buffered(false);
		});
		auto read_all = [&](bool buffered) {
			std::vector<std::string> seen;
			bool refused = false;
			set_random_seed(4711, 0xFFFFFFFF);
			read_stream(path, [&](loadsave_t* f) {
				f->set_buffered(buffered);
				for (sint32 i = 0; i < c.squares && !f->is_error(); i++) {
					koord const pos((sint16)(i % 8), (sint16)(i / 8 % 8));
					planquadrat_t p;
					p.rdwr(t.welt(), f, pos);
					seen.push_back(describe_square(t.welt(), p, pos));
				}
				refused = f->is_error();
				f->set_buffered(false);
			});
			return std::make_pair(seen, refused);
		};
		auto const [fast, fast_refused] = read_all(true);
		auto const [slow, slow_refused] = read_all(false);
		EXPECT_EQ(fast_refused, c.refused);
		EXPECT_EQ(slow_refused, c.refused);
		ASSERT_EQ(fast.size(), (size_t)c.squares);
		ASSERT_EQ(slow.size(), (size_t)c.squares);
		sint32 differing = 0;
		for (sint32 i = 0; i < c.squares; i++) {
			differing += fast[i] != slow[i];
		}
		EXPECT_EQ(differing, 0) << "square 1: " << fast[1] << " against " << slow[1];
	}
}


TEST(baum, a_whole_map_torn_down_gives_every_node_back)
{
	block_pool_t const& pool = block_pool_t::map_objects();
	size_t const before = pool.get_live_count();
	tree_world_t t;
	t.add(1, 1, 10);
	for (uint32 age = 0; age < 3; age++) {
		t.add(2, 2, age);
	}
	for (uint32 age = 0; age < 20; age++) {
		t.add(3, 3, age);
	}
	t.add(4, 4, 10);
	grund_t* const mixed = t.ground(4, 4);
	ASSERT_TRUE(mixed->obj_add(new test_ding_t(t.welt(), ding_t::label, mixed->get_pos())));
	grund_t* const fake = t.ground(5, 5);
	ASSERT_TRUE(fake->obj_add(new test_ding_t(t.welt(), ding_t::baum, fake->get_pos())));
	ASSERT_TRUE(fake->has_tree());
	int const destroyed = test_ding_t::destroyed;
	t.welt()->destroy_map();
	EXPECT_EQ(test_ding_t::destroyed, destroyed + 2);
	EXPECT_EQ(pool.get_live_count(), before);
}

// A loaded world marks its squares of plain land with trees, so that its
// tear-down counts their nodes back unread; every change of such a ground
// takes the mark off, or the pool's count would go wrong at the tear-down.
TEST(baum, a_loaded_squares_mark_goes_with_any_change_of_its_ground)
{
	block_pool_t const& pool = block_pool_t::map_objects();
	size_t const before = pool.get_live_count();
	tree_world_t t;
	for (sint16 x = 0; x < 8; x++) {
		t.add(x, 1, 10);
		t.add(x, 2, 10);
		t.add(x, 2, 12, 0);
	}
	std::string const path = loadsave_test::temp_path("plain_marks.sve");
	ASSERT_TRUE(t.welt()->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(t.welt()->laden(path.c_str()));
	std::remove(path.c_str());
	planquadrat_t::plain_count_t const& marks = t.welt()->get_plain_marks();
	// Every square is plain: a ground, its trees and the array of two.
	EXPECT_EQ(marks.nodes, 64u + 8u + 2u * 8u + 8u);

	struct change_t
	{
		char const* what;
		void (*make)(tree_world_t& t, grund_t* gr);
	};
	change_t const changes[] = {
		{ "a tree planted", [](tree_world_t& t, grund_t* gr) { t.add(gr->get_pos().x, gr->get_pos().y, 3); } },
		{ "a tree felled", [](tree_world_t&, grund_t* gr) { delete gr->first_obj(); } },
		{ "an object set down", [](tree_world_t& t, grund_t* gr) {
			 EXPECT_TRUE(gr->obj_add(new test_ding_t(t.welt(), ding_t::label, gr->get_pos())));
		 } },
		{ "an object that came and went", [](tree_world_t& t, grund_t* gr) {
			 test_ding_t* const d = new test_ding_t(t.welt(), ding_t::label, gr->get_pos());
			 EXPECT_TRUE(gr->obj_add(d));
			 delete d;
		 } },
		{ "a text", [](tree_world_t&, grund_t* gr) { gr->set_text("Grove"); } },
		{ "a slope", [](tree_world_t&, grund_t* gr) { gr->set_grund_hang(8); } },
		{ "a height", [](tree_world_t&, grund_t* gr) { gr->set_hoehe(gr->get_hoehe() + 1); } },
		{ "a new ground", [](tree_world_t& t, grund_t* gr) {
			 t.welt()->access(gr->get_pos().get_2d())->kartenboden_setzen(new boden_t(t.welt(), gr->get_pos(), 0));
		 } },
		{ "everything cleared", [](tree_world_t&, grund_t* gr) { gr->obj_loesche_alle(nullptr); } },
	};
	sint16 x = 0;
	for (change_t const& c : changes) {
		sint16 const y = (sint16)(x < 8 ? 1 : 2);
		planquadrat_t const* const pl = t.welt()->access(x % 8, y);
		ASSERT_TRUE(pl->is_marked_plain()) << c.what;
		size_t const marked = marks.nodes;
		c.make(t, pl->get_kartenboden());
		EXPECT_FALSE(pl->is_marked_plain()) << c.what;
		EXPECT_LT(marks.nodes, marked) << c.what;
		x++;
	}
	// Images of a season are no change.
	t.welt()->access(3, 2)->check_season(t.welt()->get_current_month());
	EXPECT_TRUE(t.welt()->access(3, 2)->is_marked_plain());
	t.welt()->destroy_map();
	EXPECT_EQ(pool.get_live_count(), before);
}


// Clearing trees off a square costs the clearing company the setting's
// price per tree, at the square; the public player and no player pay nothing.
TEST(baum, clearing_trees_costs_the_company)
{
	struct
	{
		uint8 nr;  // 255: no player
		sint64 paid;
	} const cases[] = { { 0, 2 * 700 }, { 1, 0 }, { 255, 0 } };
	for (auto const& c : cases) {
		tree_world_t t;
		t.welt()->get_settings().cost_remove_tree = -700;
		spieler_t* const company = t.world->player(0);
		spieler_t* const sp = c.nr == 255 ? nullptr : t.world->player(c.nr);
		t.add(2, 2, 100);
		t.add(2, 2, 200, 0);
		sint64 const before = company->get_konto();
		EXPECT_TRUE(t.ground(2, 2)->obj_loesche_alle(sp));
		EXPECT_EQ(t.ground(2, 2)->get_top(), 0);
		EXPECT_EQ(before - company->get_konto(), c.paid) << (int)c.nr;
	}
}


// A map turned while the season pass is spread over the slow steps of a
// large map: every square is still reached by it, those the pass had not
// reached before the turn too; here old trees die on every side.
TEST(baum, a_season_pass_interrupted_by_a_turn_reaches_every_square)
{
	tree_world_t t(256);
	karte_t* const welt = t.welt();
	koord const places[] = { koord(0, 0), koord(255, 0), koord(0, 255), koord(255, 255), koord(10, 200), koord(200, 10), koord(128, 128) };
	for (koord const k : places) {
		t.add(k.x, k.y, 704);
	}
	welt->set_paused(false);
	welt->recalc_snowline();
	welt->add_season_pass();
	welt->sync_step(100, true, false);
	welt->step();
	ASSERT_GT(welt->get_season_change_pos(), 0u) << "the pass took the whole map at once";
	welt->rotate90();
	for (int i = 0; i < 16 && welt->get_season_passes_pending() > 0; i++) {
		welt->sync_step(100, true, false);
		welt->step();
	}
	EXPECT_EQ(welt->get_season_passes_pending(), 0);
	for (koord k : places) {
		k.rotate90(255);
		EXPECT_EQ(t.ground(k.x, k.y)->suche_obj(ding_t::baum), nullptr) << "a tree outlived its age at " << k.get_str();
	}
}
