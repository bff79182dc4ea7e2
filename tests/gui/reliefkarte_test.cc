// The minimap component: zoom, the two coordinate transforms, the picture
// and what changes it, its colour scales and the pointer's effect on the view.
#include <gtest/gtest.h>

#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "gui/reliefkarte.h"
#include "kolevent.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "tpl/array2d_tpl.h"
#include "../loadsave_test_util.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "../tiny_world.h"
#include "minimap_fixture.h"

namespace {

// The whole map made visible and computed.
void show_all(reliefkarte_t* m)
{
	m->set_xy_offset_size(koord(0, 0), m->get_groesse());
	m->recalc_relief();
}

uint8 pixel_of(reliefkarte_t const* m, koord square)
{
	m->karte_to_screen(square);
	return m->get_bitmap()->at(square);
}

} // namespace

TEST(minimap, zooming_in_stops_at_the_limit_of_the_larger_side)
{
	struct case_t { sint16 side; sint16 limit; };
	for (case_t const c : { case_t{ 2048, 7 }, case_t{ 256, 16 }, case_t{ 8, 16 } }) {
		tiny_world_t w(c.side, 1);
		reliefkarte_t* const m = fresh_minimap(w.get());
		int steps = 0;
		while (m->change_zoom(true)) {
			steps++;
		}
		sint16 d, f;
		m->get_zoom_factors(d, f);
		EXPECT_EQ(f, c.limit) << c.side;
		EXPECT_EQ(d, 1);
		EXPECT_EQ(steps, c.limit - 1);
		EXPECT_EQ(m->get_groesse(), koord((sint16)(c.side * c.limit), (sint16)c.limit)) << c.side;
	}
}


TEST(minimap, zooming_out_goes_from_two_to_one_to_one_sixteenth)
{
	tiny_world_t w(64, 32);
	reliefkarte_t* const m = fresh_minimap(w.get());
	ASSERT_TRUE(m->change_zoom(true));
	sint16 d, f;
	std::vector<std::pair<int, int>> seen;
	while (m->change_zoom(false)) {
		m->get_zoom_factors(d, f);
		seen.emplace_back(d, f);
	}
	ASSERT_EQ(seen.size(), 16u);
	EXPECT_EQ(seen[0], std::make_pair(1, 1));
	for (int i = 1; i < 16; i++) {
		EXPECT_EQ(seen[(size_t)i], std::make_pair(i + 1, 1));
	}
	EXPECT_FALSE(m->change_zoom(false));
	EXPECT_EQ(m->get_groesse(), koord(4, 2));  // 64 / 16 by 32 / 16
}


TEST(minimap, straight_squares_round_trip_and_the_isometric_corner)
{
	tiny_world_t w(8, 6);
	reliefkarte_t* const m = fresh_minimap(w.get());
	do {
		for (sint16 y = 0; y < 6; y++) {
			for (sint16 x = 0; x < 8; x++) {
				koord k(x, y);
				m->karte_to_screen(k);
				m->screen_to_karte(k);
				EXPECT_EQ(k, koord(x, y));
			}
		}
	} while (m->change_zoom(true));

	m->set_welt(w.get());
	while (m->change_zoom(false)) {
	}
	while (m->change_zoom(true)) {
		sint16 d, f;
		m->get_zoom_factors(d, f);
		if (d == 1) {
			break;
		}
	}
	m->isometric = true;
	m->update_groesse();
	koord k(0, 0);
	m->karte_to_screen(k);
	EXPECT_EQ(k, koord(5, 0));  // H - 1
	EXPECT_EQ(m->get_groesse().x, 8 + 6 + 1);
	m->isometric = false;
}


TEST(minimap, colour_scales_and_the_height_table)
{
	struct sev_t { sint32 amount, maximum; uint8 linear, log; };
	for (sev_t const c : {
		     sev_t{ 450, 450, 132, 132 },  // 4500 / 451 = 9; log2(1024 * 450 / 451) = 9
		     sev_t{ 44, 450, 106, 171 },   // 440 / 451 = 0; log2(45056 / 451 = 99) = 6
		     sev_t{ 5, 0, 106, 106 },      // no maximum
		     sev_t{ 7, 1, 132, 106 },      // 70 / 2 = 35, clamped; log: a maximum of 1
		     sev_t{ -3, 10, 106, 106 },
		     sev_t{ 100000000, 100000000, 132, 132 },  // past 32 bits times 10 and 1024
		     sev_t{ 3000000, 4000000, 71, 132 },  // 3072000000 / 4000001 = 767: past signed 32 bits
		     sev_t{ 1, INT32_MAX, 106, 106 },     // the largest peak, one more is 2^31
		 }) {
		EXPECT_EQ(reliefkarte_t::severity_colour(c.amount, c.maximum), c.linear) << c.amount << "/" << c.maximum;
		EXPECT_EQ(reliefkarte_t::severity_colour_log(c.amount, c.maximum), c.log) << c.amount << "/" << c.maximum;
	}
	// Every halving one step down the logarithmic scale.
	uint8 const ramp[] = { 106, 2, 85, 86, 29, 30, 171, 71, 39, 132 };
	for (int i = 0; i <= 9; i++) {
		EXPECT_EQ(reliefkarte_t::severity_colour_log(1023 >> (9 - i), 1023), ramp[i]) << i;
	}
	struct height_t { sint16 height, water; uint8 colour; };
	for (height_t const c : { height_t{ -20, 0, 97 }, height_t{ -4, 0, 97 }, height_t{ 0, 0, 23 },
	                          height_t{ 1, 0, 160 }, height_t{ 3, 2, 160 }, height_t{ 31, 0, 224 },
	                          height_t{ 100, 0, 224 } }) {
		EXPECT_EQ(reliefkarte_t::height_colour(c.height, c.water), c.colour) << c.height;
	}
}


// The picture follows the world's reports only while it is shown.
TEST(minimap, squares_follow_the_world_while_shown)
{
	tiny_world_t w(8, 8);
	w.add_players();
	reliefkarte_t* const m = fresh_minimap(w.get());
	uint8 const land = reliefkarte_t::height_colour(0, w->get_grundwasser());
	EXPECT_EQ(m->get_bitmap(), nullptr);
	w.lay_road({ koord(1, 1), koord(2, 1) });  // hidden: nothing to paint into
	EXPECT_FALSE(reliefkarte_t::is_visible());

	show_all(m);
	ASSERT_NE(m->get_bitmap(), nullptr);
	EXPECT_TRUE(reliefkarte_t::is_visible());
	EXPECT_EQ(pixel_of(m, koord(1, 1)), 208);
	EXPECT_EQ(pixel_of(m, koord(3, 3)), land);
	w.ground(1, 1)->weg_entfernen(road_wt, true);
	EXPECT_EQ(pixel_of(m, koord(1, 1)), land);

	// Closed: the world's changes no longer reach the picture.
	reliefkarte_t::set_visible(false);
	w.ground(2, 1)->weg_entfernen(road_wt, true);
	EXPECT_EQ(pixel_of(m, koord(2, 1)), 208);
	m->calc_square_colour(koord(2, 1));
	EXPECT_EQ(pixel_of(m, koord(2, 1)), 208);
	// Squares outside the map change nothing and do not fail.
	reliefkarte_t::set_visible(true);
	m->calc_square_colour(koord(-1, 3));
	m->calc_square_colour(koord(8, 8));
	m->plot_square(koord(9, 1), 1);
}


TEST(minimap, square_modes_colour_ways_by_owner_limit_and_track)
{
	tiny_world_t w(8, 8);
	w.add_players();
	reliefkarte_t* const m = fresh_minimap(w.get());
	w.lay_road({ koord(1, 1), koord(2, 1) });
	uint8 const land = reliefkarte_t::height_colour(0, w->get_grundwasser());
	spieler_t* const owner = w.player(0);
	w.ground(2, 1)->get_weg_nr(0)->set_besitzer(owner);
	struct case_t { uint32 mode; uint8 unowned_road, owned_road, plain; };
	uint8 const own = (uint8)(owner->get_player_color1() + 3);
	for (case_t const c : {
		     case_t{ reliefkarte_t::MODE_TOWNS, 208, 208, land },
		     case_t{ reliefkarte_t::MODE_OWNERSHIP, 155, own, land },
		     // Two square bits at once: ground colours only.
		     case_t{ reliefkarte_t::MODE_OWNERSHIP | reliefkarte_t::MODE_TRACKS, 208, 208, land },
		     case_t{ reliefkarte_t::MODE_TRACKS, 208, 208, land },
		 }) {
		m->set_mode(c.mode);
		show_all(m);
		EXPECT_EQ(pixel_of(m, koord(1, 1)), c.unowned_road) << c.mode;
		EXPECT_EQ(pixel_of(m, koord(2, 1)), c.owned_road) << c.mode;
		EXPECT_EQ(pixel_of(m, koord(4, 4)), c.plain) << c.mode;
	}
	// The speed limit on a scale of 450.
	m->set_mode(reliefkarte_t::MODE_SPEEDLIMIT);
	show_all(m);
	sint32 const limit = w.ground(1, 1)->get_max_speed();
	ASSERT_GT(limit, 0);
	EXPECT_EQ(pixel_of(m, koord(1, 1)), reliefkarte_t::severity_colour(limit, 450));
	EXPECT_EQ(pixel_of(m, koord(4, 4)), land);
	m->set_mode(reliefkarte_t::MODE_TOWNS);
}


TEST(minimap, deep_water_takes_a_colour_below_the_water_level)
{
	tiny_world_t w(4, 4, -6);
	reliefkarte_t* const m = fresh_minimap(w.get());
	w->access(1, 1)->kartenboden_setzen(new wasser_t(w.get(), koord3d(1, 1, -6)));
	show_all(m);
	uint8 const deep = pixel_of(m, koord(1, 1));
	EXPECT_EQ(deep, reliefkarte_t::height_colour(-6, w->get_grundwasser()));
	EXPECT_EQ(deep, 97);  // index 0: four levels below the water
}


// A picture covers only the requested part; (-1, -1) keeps the current one.
TEST(minimap, the_picture_covers_the_requested_view)
{
	tiny_world_t w(64, 64);
	reliefkarte_t* const m = fresh_minimap(w.get());
	m->change_zoom(true);  // 2:1, 128 x 128
	m->set_xy_offset_size(koord(10, 20), koord(50, 200));
	m->recalc_relief();
	ASSERT_NE(m->get_bitmap(), nullptr);
	EXPECT_EQ(m->get_bitmap()->get_width(), 50u);
	EXPECT_EQ(m->get_bitmap()->get_height(), 128u);  // never beyond the component
	EXPECT_EQ(m->get_view_offset(), koord(10, 20));
	m->set_xy_offset_size(koord(-1, -1), koord(-1, -1));
	m->recalc_relief();
	EXPECT_EQ(m->get_view_offset(), koord(10, 20));
	EXPECT_EQ(m->get_view_size(), koord(50, 200));
}


// A left press or a drag with it moves the main view to the square under
// the pointer, outside the world to height 0.
TEST(minimap, a_left_drag_moves_the_view)
{
	tiny_world_t w(32, 32, 2);
	reliefkarte_t* const m = fresh_minimap(w.get());
	m->change_zoom(true);  // 2:1
	struct case_t { sint32 cls; uint32 code; koord pixel; bool moves; koord square; };
	for (case_t const c : {
		     case_t{ EVC_PRESS, MOUSE_LEFT, koord(20, 10), true, koord(10, 5) },
		     case_t{ EVC_DRAG, MOUSE_LEFT, koord(41, 61), true, koord(20, 30) },
		     case_t{ EVC_DRAG, MOUSE_RIGHT, koord(2, 2), false, koord(1, 1) },
		     case_t{ EVC_MOVE, 0, koord(4, 4), false, koord(2, 2) },
		     case_t{ EVC_PRESS, MOUSE_LEFT, koord(100, 100), true, koord(50, 50) },  // outside
		 }) {
		w->set_world_position_3d(koord3d(0, 0, 0));
		koord const before = w->get_world_position();
		event_t ev(c.cls);
		ev.event_code = c.code;
		ev.pos_x = c.pixel.x;
		ev.pos_y = c.pixel.y;
		EXPECT_EQ(m->infowin_event(&ev), c.moves) << c.pixel.x;
		EXPECT_EQ(m->get_pointer_square(), c.square);
		koord const after = w->get_world_position();
		if (c.moves) {
			w->set_world_position_3d(koord3d(c.square, (sint8)(w->is_within_limits(c.square) ? 2 : 0)));
			EXPECT_EQ(after, w->get_world_position()) << c.pixel.x;
			EXPECT_NE(after, before);
		}
		else {
			EXPECT_EQ(after, before);
		}
	}
}


// A zoom chosen on a small map is taken down to the limit of a larger one,
// enlarged or loaded: every pixel of the picture stays within 16 bits.
TEST(minimap, a_larger_world_takes_the_zoom_down_to_its_limit)
{
	for (bool const enlarge : { true, false }) {
		std::unique_ptr<tiny_world_t> w = std::make_unique<tiny_world_t>(8, 1);
		reliefkarte_t* const m = fresh_minimap(w->get());
		while (m->change_zoom(true)) {
		}
		if (enlarge) {
			settings_t bigger = (*w)->get_settings();
			bigger.set_groesse(2048, 1);
			bigger.anzahl_staedte = 0;
			bigger.set_factory_count(0);
			(*w)->enlarge_map(&bigger, nullptr);
			ASSERT_EQ((*w)->get_size(), koord(2048, 1));
		}
		else {
			w.reset();
			w = std::make_unique<tiny_world_t>(2048, 1);
		}
		ASSERT_EQ(reliefkarte_t::get_welt(), w->get());
		sint16 d, f;
		m->get_zoom_factors(d, f);
		EXPECT_EQ(f, 7) << enlarge;
		EXPECT_EQ(d, 1) << enlarge;
		EXPECT_EQ(m->get_groesse(), koord(2048 * 7, 7)) << enlarge;
		m->set_xy_offset_size(koord(0, 0), koord(300, 200));
		m->recalc_relief();
		ASSERT_NE(m->get_bitmap(), nullptr);
		EXPECT_EQ(m->get_bitmap()->get_width(), 300u) << enlarge;
		EXPECT_EQ(m->get_bitmap()->get_height(), 7u) << enlarge;
	}
}


// A map whose two sides together pass 16 bits turned by 45 degrees: the
// picture is shown at 1:2 at least, zooming in stops there, and squares and
// pixels still convert both ways.
TEST(minimap, the_widest_map_turned_is_shown_halved_at_least)
{
	tiny_world_t w(32766, 2);
	reliefkarte_t* const m = fresh_minimap(w.get());
	m->isometric = true;
	m->update_groesse();
	sint16 d, f;
	m->get_zoom_factors(d, f);
	EXPECT_EQ(d, 2);
	EXPECT_EQ(f, 1);
	EXPECT_FALSE(m->change_zoom(true));
	koord const g = m->get_groesse();
	EXPECT_EQ(g.x, (32766 + 2 - 1) / 2 + 2);
	EXPECT_GT(g.y, 0);
	for (koord const sq : { koord(0, 0), koord(32765, 0), koord(32765, 1), koord(16000, 1) }) {
		koord k = sq;
		m->karte_to_screen(k);
		EXPECT_GE(k.x, 0) << sq.x;
		EXPECT_LT(k.x, g.x) << sq.x;
		m->screen_to_karte(k);
		EXPECT_LE(std::abs(k.x - sq.x) + std::abs(k.y - sq.y), 2) << sq.x;
	}
	m->set_xy_offset_size(koord(0, 0), koord(300, 200));
	m->recalc_relief();
	ASSERT_NE(m->get_bitmap(), nullptr);
	EXPECT_EQ(m->get_bitmap()->get_width(), 300u);
	// Straight again, 1:1 is allowed once more.
	m->isometric = false;
	EXPECT_TRUE(m->change_zoom(true));
	m->get_zoom_factors(d, f);
	EXPECT_EQ(d, 1);
}


// Zoom values read back from a record are brought into range.
TEST(minimap, zoom_values_read_back_are_clamped)
{
	tiny_world_t w(2048, 1);
	reliefkarte_t* const m = fresh_minimap(w.get());
	struct case_t { sint16 divisor, factor, want_divisor, want_factor; };
	for (case_t const c : { case_t{ 0, 0, 1, 1 }, case_t{ -5, 3, 1, 3 }, case_t{ 1, 40, 1, 7 }, case_t{ 99, 1, 16, 1 },
	                        case_t{ 3, 4, 3, 1 }, case_t{ 2, 1, 2, 1 } }) {
		std::string const file = loadsave_test::temp_path("zoom");
		{
			loadsave_t out;
			ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "zoom/", "0.112.4"));
			sint16 d = c.divisor, f = c.factor;
			out.rdwr_i16(d);
			out.rdwr_i16(f);
			EXPECT_EQ(out.close(), nullptr);
		}
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(file.c_str()));
		m->rdwr_zoom(&in);
		in.close();
		sint16 d, f;
		m->get_zoom_factors(d, f);
		EXPECT_EQ(d, c.want_divisor) << c.divisor << ":" << c.factor;
		EXPECT_EQ(f, c.want_factor) << c.divisor << ":" << c.factor;
		m->update_groesse();
		koord k(2047, 0);
		m->karte_to_screen(k);
		EXPECT_GE(k.x, 0);
	}
}


// Isometric squares: a 2-pixel dash at 1:1, a flat diamond from 3:1 on;
// the picture starts as background and every square of the world is drawn.
TEST(minimap, isometric_squares_are_dashes_and_flat_diamonds)
{
	tiny_world_t w(8, 6);
	reliefkarte_t* const m = fresh_minimap(w.get());
	m->isometric = true;
	m->update_groesse();
	show_all(m);
	uint8 const land = reliefkarte_t::height_colour(0, w->get_grundwasser());
	koord k(3, 2);
	m->karte_to_screen(k);  // (6, 2)
	array2d_tpl<uint8> const& b = *m->get_bitmap();
	EXPECT_EQ(b.at(k), land);
	EXPECT_EQ(b.at(k + koord(1, 0)), land);
	EXPECT_EQ(b.at(koord(0, 0)), 240);  // outside the turned map
	m->change_zoom(true);
	m->change_zoom(true);  // 3:1: w 6, h 1
	show_all(m);
	m->plot_square(koord(3, 2), 7);
	koord p(3, 2);
	m->karte_to_screen(p);
	array2d_tpl<uint8> const& d = *m->get_bitmap();
	for (int x = 0; x < 6; x++) {
		EXPECT_EQ(d.at(p + koord((sint16)x, 1)), 7) << x;
	}
	for (int x = 2; x < 5; x++) {
		EXPECT_EQ(d.at(p + koord((sint16)x, 0)), 7) << x;
		EXPECT_EQ(d.at(p + koord((sint16)x, 2)), 7) << x;
	}
	EXPECT_NE(d.at(p + koord(1, 0)), 7);
	EXPECT_NE(d.at(p + koord(5, 2)), 7);
	m->isometric = false;
}
