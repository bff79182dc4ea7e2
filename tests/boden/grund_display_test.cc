// Back walls, fences, the view modes and the drawing passes of grounds,
// checked against the renderer's calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "../besch/pak_test_support.h"
#include "../display_recorder.h"
#include "../map_test_objects.h"
#include "../tiny_world.h"
#include "besch/grund_besch.h"
#include "boden/boden.h"
#include "boden/fundament.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "dataobj/umgebung.h"
#include "kolplan.h"

namespace {

typedef display_recorder_t::call_t call_t;

// A tiny world with the base set's ground textures; the view switches are
// normal again afterwards.
struct ground_view_t
{
	ground_view_t() : world(5, 5) { grund_besch_t::calc_water_level(world.get(), world->get_climate_table()); }
	~ground_view_t() { grund_t::set_underground_mode(grund_t::ugm_none, 0); }

	// The ground at (x, y), at a height and slope; its square's surface.
	grund_t* shape(sint16 x, sint16 y, sint8 h, sint8 slope = 0)
	{
		grund_t* const gr = world.ground(x, y);
		gr->set_hoehe(h);
		gr->set_grund_hang(slope);
		return gr;
	}

	void calc_all()
	{
		for (sint16 y = 0; y < 5; y++) {
			for (sint16 x = 0; x < 5; x++) {
				world.ground(x, y)->calc_bild();
			}
		}
	}

	// Every ground's back-wall code, drawing flag and image, recomputed.
	std::vector<std::tuple<int, bool, int>> looks()
	{
		calc_all();
		std::vector<std::tuple<int, bool, int>> out;
		for (sint16 y = 0; y < 5; y++) {
			for (sint16 x = 0; x < 5; x++) {
				grund_t const* const gr = world.ground(x, y);
				out.emplace_back(gr->get_back_bild_code(), gr->get_flag(grund_t::draw_as_ding), gr->get_bild());
			}
		}
		return out;
	}

	reader_scope_t scope;
	base_set_scope_t base;
	main_view_forms_t forms;
	tiny_world_t world;
};

// A city car of its own image (the ground deletes it).
class pictured_vehicle_t : public test_vehicle_t
{
public:
	pictured_vehicle_t(karte_t* welt, ribi_t::ribi dir, koord3d pos, uint16 image) :
		test_vehicle_t(welt, ding_t::verkehr, dir, pos)
	{
		bild = image;
	}
};

test_way_t* lay_way(grund_t* gr, ribi_t::ribi ribi)
{
	test_way_t* const w = new test_way_t(grund_t::get_welt(), road_wt, gr->get_pos());
	w->set_ribi(ribi);
	gr->obj_add(w);
	gr->set_flag(grund_t::has_way1);
	return w;
}

} // namespace

TEST(grund_display, walls_from_the_neighbours_corners)
{
	struct wall_case_t {
		sint8 west_h, west_slope, north_h;
		bool west_foundation;
		sint8 code;
	};
	// West one higher on both corners, two higher, higher on its south-east
	// corner only (our south-west), on its north-east corner only (our
	// north-west); a north wall; a foundation's wall.
	wall_case_t const cases[] = {
		{ 1, 0, 0, false, 4 }, { 2, 0, 0, false, 8 }, { 0, 2, 0, false, 1 }, { 0, 4, 0, false, 3 },
		{ 0, 0, 1, false, 44 }, { 1, 0, 1, false, 48 }, { 1, 0, 0, true, -4 },
	};
	for (wall_case_t const& c : cases) {
		ground_view_t view;
		if (c.west_foundation) {
			view.world->access(0, 1)->kartenboden_setzen(new fundament_t(view.world.get(), koord3d(0, 1, c.west_h), 0));
		}
		view.shape(0, 1, c.west_h, c.west_slope);
		view.shape(1, 0, c.north_h);
		grund_t* const gr = view.world.ground(1, 1);
		gr->calc_bild();
		ASSERT_EQ(gr->get_back_bild_code(), c.code) << (int)c.west_h << " " << (int)c.west_slope << " " << (int)c.north_h;

		int const m = std::abs(c.code);
		grund_besch_t const* const walls = c.code < 0 ? grund_besch_t::fundament : grund_besch_t::slopes;
		EXPECT_EQ(gr->get_back_bild(false), walls->get_bild(m % 11));
		display_recorder_t rec;
		gr->display_boden(100, 100, 64);
		std::vector<int> const drawn = rec.images();
		ASSERT_GE(drawn.size(), 3u);  // west wall, north wall, the ground
		EXPECT_NE(drawn[0], (int)ding_t::IMG_NONE);
		EXPECT_EQ(drawn[0], walls->get_bild(m % 11));
		EXPECT_EQ(drawn[1], walls->get_bild(m / 11 + 11));
		EXPECT_EQ(drawn[2], gr->get_bild());
	}
}

TEST(grund_display, fences_on_level_edges_above_lower_neighbours)
{
	struct fence_case_t {
		sint8 west_h, north_h;
		ribi_t::ribi way;
		sint8 code;
	};
	fence_case_t const cases[] = {
		{ 0, 1, 0, 122 },              // west lower
		{ 1, 0, 0, 123 },              // north lower
		{ 0, 0, 0, 124 },              // both
		{ 0, 0, ribi_t::west, 123 },   // a way over the west edge takes its fence away
		{ 0, 0, ribi_t::north | ribi_t::south, 122 },
		{ 0, 2, 0, 44 },               // any wall replaces the fences
	};
	for (fence_case_t const& c : cases) {
		ground_view_t view;
		for (sint16 y = 0; y < 5; y++) {
			for (sint16 x = 0; x < 5; x++) {
				view.shape(x, y, 1);
			}
		}
		view.shape(0, 1, c.west_h);
		view.shape(1, 0, c.north_h);
		view.shape(0, 0, 0);
		grund_t* const gr = view.world.ground(1, 1);
		if (c.way) {
			lay_way(gr, c.way);
		}
		gr->calc_bild();
		ASSERT_EQ(gr->get_back_bild_code(), c.code) << (int)c.west_h << " " << (int)c.north_h << " " << (int)c.way;
		if (c.code >= 122) {
			display_recorder_t rec;
			gr->display_boden(100, 100, 64);
			ASSERT_FALSE(rec.images().empty());
			EXPECT_EQ(rec.images()[0], grund_besch_t::fences->get_bild(c.code - 122));
			EXPECT_EQ(rec.of(call_t::image)[0].y, 100);  // no raised north-west corner
		}
	}
}

TEST(grund_display, the_normal_view_draws_as_a_slice_above_every_ground_does)
{
	// Above every ground the slice cuts nothing away, so both views must
	// give the same images, walls, fences and drawing flags, on any terrain.
	ground_view_t view;
	karte_t* const welt = view.world.get();
	std::mt19937 random(7);
	int seen_walls = 0, seen_fences = 0, seen_drawn = 0;
	for (int trial = 0; trial < 400; trial++) {
		for (sint16 y = 0; y < 5; y++) {
			for (sint16 x = 0; x < 5; x++) {
				unsigned const kind = random() % 8;
				koord3d const at(x, y, (sint8)(random() % 4) - 1);
				grund_t* const gr = kind == 0 ? static_cast<grund_t*>(new wasser_t(welt, at))
				                  : kind == 1 ? static_cast<grund_t*>(new fundament_t(welt, at, 0))
				                              : static_cast<grund_t*>(new boden_t(welt, at, (sint8)(random() % 16)));
				welt->access(x, y)->kartenboden_setzen(gr);
				if (kind == 2) {
					gr->obj_add(new test_ding_t(welt, ding_t::groundobj, at));
				}
			}
		}
		grund_t::set_underground_mode(grund_t::ugm_none, 0);
		std::vector<std::tuple<int, bool, int>> const normal = view.looks();
		grund_t::set_underground_mode(grund_t::ugm_level, 127);
		ASSERT_EQ(normal, view.looks()) << "terrain " << trial;
		for (auto const& ground : normal) {
			int const code = std::get<0>(ground);
			seen_walls += code != 0 && std::abs(code) < 122;
			seen_fences += std::abs(code) >= 122;
			seen_drawn += std::get<1>(ground);
		}
	}
	EXPECT_GT(seen_walls, 1000);
	EXPECT_GT(seen_fences, 100);
	EXPECT_GT(seen_drawn, 100);
}

TEST(grund_display, level_ground_takes_its_neighbours_walls_as_the_slice_does)
{
	// Mostly flat land of two heights: many grounds lie level with all three
	// back neighbours while a neighbour shows a wall of its own or is drawn
	// with the objects. The normal view must decide them as the slice does.
	ground_view_t view;
	karte_t* const welt = view.world.get();
	std::mt19937 random(11);
	auto const level_beside = [&view](sint16 x, sint16 y) {
		grund_t const* const gr = view.world.ground(x, y);
		for (koord const k : { koord(x - 1, y), koord(x, y - 1), koord(x - 1, y - 1) }) {
			grund_t const* const g = view.world.ground(k.x, k.y);
			if (g->get_grund_hang() != 0 || g->get_hoehe() != gr->get_hoehe()) {
				return false;
			}
		}
		return gr->get_grund_hang() == 0;
	};
	int level_drawn = 0, level_plain = 0;
	for (int trial = 0; trial < 300; trial++) {
		for (sint16 y = 0; y < 5; y++) {
			for (sint16 x = 0; x < 5; x++) {
				koord3d const at(x, y, (sint8)(random() % 4 == 0));
				sint8 const slope = random() % 6 == 0 ? (sint8)(random() % 16) : 0;
				grund_t* const gr = random() % 8 == 0 ? static_cast<grund_t*>(new fundament_t(welt, at, 0))
				                                      : static_cast<grund_t*>(new boden_t(welt, at, slope));
				welt->access(x, y)->kartenboden_setzen(gr);
				if (random() % 4 == 0) {
					gr->obj_add(new test_ding_t(welt, ding_t::groundobj, at));
				}
			}
		}
		grund_t::set_underground_mode(grund_t::ugm_none, 0);
		std::vector<std::tuple<int, bool, int>> const normal = view.looks();
		grund_t::set_underground_mode(grund_t::ugm_level, 127);
		ASSERT_EQ(normal, view.looks()) << "terrain " << trial;
		for (sint16 y = 1; y < 5; y++) {
			for (sint16 x = 1; x < 5; x++) {
				if (level_beside(x, y)) {
					bool const drawn = std::get<1>(normal[x + 5 * y]);
					level_drawn += drawn;
					level_plain += !drawn;
				}
			}
		}
	}
	EXPECT_GT(level_drawn, 20);
	EXPECT_GT(level_plain, 200);
}

TEST(grund_display, underground_view_shows_only_borders_of_the_surface)
{
	ground_view_t view;
	view.shape(1, 0, 1);  // a wall in the normal view
	grund_t* const gr = view.shape(1, 1, 0, 12);
	grund_t::set_underground_mode(grund_t::ugm_all, 0);
	EXPECT_EQ(grund_t::underground_level, -128);
	view.calc_all();
	EXPECT_EQ(gr->get_back_bild_code(), 0);
	EXPECT_FALSE(gr->is_visible());
	EXPECT_FALSE(gr->is_karten_boden_visible());

	display_recorder_t rec;
	gr->display_if_visible(100, 100, 64);
	EXPECT_TRUE(rec.images().empty());
	gr->display_obj_all(100, 100, 64, false);
	ASSERT_EQ(rec.images().size(), 1u);
	EXPECT_EQ(rec.images()[0], grund_besch_t::borders->get_bild(6));  // slope 12: corners 4 and 8

	// A tunnel below is what this view shows.
	tunnelboden_t* const tunnel = new tunnelboden_t(view.world.get(), koord3d(1, 1, -1), 0);
	ASSERT_TRUE(view.world->access(1, 1)->boden_hinzufuegen(tunnel));
	tunnel->calc_bild();
	EXPECT_TRUE(tunnel->is_visible());
	EXPECT_EQ(tunnel->get_back_bild_code(), 0);
}

TEST(grund_display, sliced_view_flattens_what_lies_above_the_slice)
{
	ground_view_t view;
	grund_t* const high = view.shape(0, 1, 2);
	grund_t* const sloped = view.shape(4, 4, 1, 3);
	grund_t* const gr = view.world.ground(1, 1);
	view.calc_all();
	EXPECT_EQ(gr->get_back_bild_code(), 8);

	grund_t::set_underground_mode(grund_t::ugm_level, 0);
	view.calc_all();
	EXPECT_FALSE(high->is_visible());
	EXPECT_EQ(high->get_disp_height(), 0);
	EXPECT_EQ(sloped->get_disp_height(), 0);
	EXPECT_EQ(sloped->get_disp_slope(), 0);
	EXPECT_TRUE(gr->is_visible());
	// The hidden neighbour is drawn at the slice, one unit above our edge.
	EXPECT_EQ(gr->get_back_bild_code(), 4);
	EXPECT_TRUE(gr->get_flag(grund_t::draw_as_ding));

	// A tunnel portal exactly at the slice shows its floor, not drawn as an object.
	view.world->access(3, 3)->kartenboden_setzen(new tunnelboden_t(view.world.get(), koord3d(3, 3, 0), 0));
	grund_t* const portal = view.world.ground(3, 3);
	EXPECT_FALSE(portal->get_flag(grund_t::draw_as_ding));
	grund_t::set_underground_mode(grund_t::ugm_none, 0);
	portal->calc_bild();
	EXPECT_TRUE(portal->get_flag(grund_t::draw_as_ding));
}

TEST(grund_display, neighbours_vehicles_are_drawn_clipped_along_the_way)
{
	ground_view_t view;
	karte_t* const welt = view.world.get();
	grund_t* const west = view.world.ground(1, 2);
	grund_t* const gr = view.world.ground(2, 2);
	grund_t* const east = view.world.ground(3, 2);
	lay_way(gr, ribi_t::east | ribi_t::west);
	west->obj_add(new pictured_vehicle_t(welt, ribi_t::east, west->get_pos(), 501));
	gr->obj_add(new pictured_vehicle_t(welt, ribi_t::east, gr->get_pos(), 502));
	east->obj_add(new pictured_vehicle_t(welt, ribi_t::east, east->get_pos(), 503));
	view.world.ground(2, 1)->obj_add(new pictured_vehicle_t(welt, ribi_t::east, koord3d(2, 1, 0), 504));
	view.calc_all();

	display_recorder_t rec;
	gr->display_obj_all(100, 100, 64, false);
	std::vector<std::pair<int, int>> seen;  // (activated mask, -1) or (-1, image)
	for (call_t const& c : rec.calls) {
		if (c.what == call_t::activate_clips) {
			seen.push_back({ c.n, -1 });
		}
		else if (c.what == call_t::image) {
			seen.push_back({ -1, c.n });
		}
	}
	std::vector<std::pair<int, int>> const expected = {
		{ 24, -1 },              // west and side flag: the way's lines
		{ 24, -1 }, { -1, 501 }, // the west neighbour's vehicle, clipped west
		{ 2, -1 },               // the east neighbour's background, clipped east
		{ 26, -1 }, { -1, 502 }, // this ground's own, along the way, on its tile
		{ 15, -1 },
		{ 2, -1 }, { -1, 503 },  // the east neighbour's vehicle, clipped east
	};
	EXPECT_EQ(seen, expected);  // the north neighbour lies off the way: not drawn
	std::vector<call_t> const images = rec.of(call_t::image);
	ASSERT_EQ(images.size(), 3u);
	EXPECT_EQ(std::make_pair(images[0].x, images[0].y), std::make_pair(100 - 32, 100 - 16));
	EXPECT_EQ(std::make_pair(images[2].x, images[2].y), std::make_pair(100 + 32, 100 + 16));
	std::vector<call_t> const lines = rec.of(call_t::clip_line);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].n, 16 | 8);
	EXPECT_EQ(lines[1].n, 2);

	// Simple drawing: only this ground's objects, without clip lines.
	welt->set_simple_drawing(true);
	rec.clear();
	gr->display_obj_all(100, 100, 64, false);
	EXPECT_EQ(rec.images(), std::vector<int>{ 502 });
	EXPECT_TRUE(rec.of(call_t::clip_line).empty());
}

TEST(grund_display, grid_and_overlay_text)
{
	ground_view_t view;
	grund_t* const gr = view.shape(1, 1, 0, 3);
	view.calc_all();
	grund_t::toggle_grid();
	display_recorder_t rec;
	gr->display_boden(100, 100, 64);
	grund_t::toggle_grid();
	ASSERT_EQ(rec.images().size(), 2u);
	EXPECT_EQ(rec.images()[1], grund_besch_t::borders->get_bild(1));  // slope 3: corner 1

	gr->set_text("Mitte");
	sint32 const saved = umgebung_t::show_names;
	umgebung_t::show_names = 1;
	rec.clear();
	gr->display_overlay(100, 100);
	umgebung_t::show_names = saved;
	std::vector<call_t> const texts = rec.of(call_t::text);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].str, "Mitte");
	EXPECT_FALSE(gr->get_flag(grund_t::dirty));
	// Nobody owns anything here: the box has the neutral colour.
	std::vector<call_t> const boxes = rec.of(call_t::fillbox);
	EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](call_t const& c) { return c.n == 215; }));
}
