// The world view over a tiny world on the headless screen, and the loading
// screen's progress and kept keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "besch/pak_test_support.h"
#include "display_recorder.h"
#include "tiny_world.h"
#include "besch/grund_besch.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "dings/zeiger.h"
#include "gui/ticker.h"
#include "dataobj/umgebung.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolgraph16_images.h"
#include "kolgraph16_prims.h"
#include "kolgraph16_text.h"
#include "koltools.h"
#include "kolview.h"
#include "loadingscreen.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "platform/sys_raw_event.h"

namespace {

typedef display_recorder_t::call_t call_t;

// A headless screen of 704 x 560 with the shipped font.
struct headless_screen_t
{
	headless_screen_t()
	{
		dr_select_backend(dr_backend_kind::headless);
		dr_init(true, true);
		kolgraph_init(704, 560, false);
		display_load_font(KOL_SHIPPED_FONT);
	}
	~headless_screen_t()
	{
		kolgraph_close();
		display_free_font();
		reset_event_layer();
	}
};

// A tiny world with the base set's grounds, seen by a view.
struct viewed_world_t
{
	viewed_world_t() : world(8, 8), view(world.get())
	{
		grund_besch_t::calc_water_level(world.get(), world->get_climate_table());
		for (sint16 y = 0; y < 8; y++) {
			for (sint16 x = 0; x < 8; x++) {
				world.ground(x, y)->calc_bild();
			}
		}
		world->set_world_position(koord(4, 4), 0, 0);
	}
	~viewed_world_t() { ticker_clear(); }

	reader_scope_t scope;
	base_set_scope_t base;
	tiny_world_t world;
	headless_screen_t screen;
	karte_ansicht_t view;
};

std::vector<call_t> ground_images(display_recorder_t const& rec)
{
	std::vector<call_t> out;
	for (call_t const& c : rec.of(call_t::image)) {
		out.push_back(c);
	}
	return out;
}

} // namespace


TEST(karte_ansicht, draws_every_ground_back_to_front_below_the_view_area_fill)
{
	viewed_world_t v;
	uint32 const seed = get_random_seed();
	display_recorder_t rec;
	v.view.display(true);
	EXPECT_EQ(get_random_seed(), seed);

	// The view area is cleared first: the whole width, above the status bar.
	ASSERT_FALSE(rec.calls.empty());
	call_t const& fill = rec.calls.front();
	EXPECT_EQ(fill.what, call_t::fillbox);
	EXPECT_EQ(fill.n, 240);
	EXPECT_EQ(fill.x1, 704);
	EXPECT_EQ(fill.y1, 560 - 16);

	std::vector<call_t> const images = ground_images(rec);
	ASSERT_EQ(images.size(), 64u);  // one texture per flat ground, no objects
	for (size_t i = 1; i < images.size(); i++) {
		EXPECT_LE(images[i - 1].y, images[i].y) << "ground " << i << " drawn before one behind it";
	}
	// The world's view offset follows the screen: the centre square is in the middle.
	koord const off = v.world->get_view_ij_offset();
	int const r = tile_raster_width;
	EXPECT_EQ(off, koord((sint16)(-704 / (2 * r) - 560 / r), (sint16)(704 / (2 * r) - 560 / r)));

	// With a text in the ticker the view ends 16 pixels higher.
	ticker_push("news", koord::invalid, 240);
	rec.clear();
	v.view.display(true);
	EXPECT_EQ(rec.calls.front().y1, 560 - 32);
}


TEST(karte_ansicht, a_ground_drawn_as_an_object_comes_once_in_the_object_pass)
{
	// A ground behind a cliff or under a bridge end is left out of the ground
	// pass and drawn with the objects, so that it covers what lies behind it.
	viewed_world_t v;
	grund_t* const gr = v.world.ground(4, 4);
	uint16 const texture = gr->get_bild();
	gr->set_flag(grund_t::draw_as_ding);
	display_recorder_t rec;
	v.view.display(true);
	gr->clear_flag(grund_t::draw_as_ding);
	std::vector<call_t> const images = ground_images(rec);
	ASSERT_EQ(images.size(), 64u);  // every ground once, that one included
	// Nothing else of the flat world draws in the object pass: it comes last.
	EXPECT_EQ(images.back().n, texture);
	EXPECT_LT(images.back().y, images[images.size() - 2].y);
}


TEST(karte_ansicht, the_cursor_tints_what_its_ground_shows)
{
	viewed_world_t v;
	karte_t* const welt = v.world.get();
	welt->access(4, 4)->kartenboden_setzen(new wasser_t(welt, koord3d(4, 4, welt->get_grundwasser())));
	grund_t* const sea = v.world.ground(4, 4);
	sea->calc_bild();
	ASSERT_TRUE(grund_besch_t::sea);
	uint16 const water = grund_besch_t::sea->get_bild(sea->get_bild(), wasser_t::stage);
	ASSERT_NE(water, IMG_LEER);
	zeiger_t* const cursor = new zeiger_t(welt, sea->get_pos(), nullptr);
	welt->set_zeiger(cursor);

	struct { sint8 yoff; koord3d at; uint16 tint; } const cases[] = {
		{ 4, sea->get_pos(), water },                            // water: its picture, not its depth row
		{ 4, v.world.ground(3, 3)->get_pos(), v.world.ground(3, 3)->get_bild() },
		{ 0, sea->get_pos(), IMG_LEER },                         // another offset: no tint
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.at.x);
		cursor->set_pos(c.at);
		cursor->set_yoff(c.yoff);
		display_recorder_t rec;
		v.view.display(true);
		std::vector<call_t> tints;
		for (call_t const& call : rec.of(call_t::image)) {
			if (call.blend != 0) {
				tints.push_back(call);
			}
		}
		if (c.tint == IMG_LEER) {
			EXPECT_TRUE(tints.empty());
			continue;
		}
		ASSERT_EQ(tints.size(), 1u);
		EXPECT_EQ(tints[0].n, c.tint);
		EXPECT_EQ(tints[0].blend, (uint16)(umgebung_t::cursor_overlay_color | 0x2800));
	}
	welt->set_zeiger(nullptr);
	delete cursor;
}


TEST(karte_ansicht, the_screen_shows_the_grounds)
{
	viewed_world_t v;
	v.view.display(true);
	dr_flush();
	uint16 const* const pixels = dr_headless()->get_pixels();
	int const w = dr_headless()->get_width();
	// Centre of the screen: grass, not the background.
	uint16 const centre = pixels[280 * w + 352];
	uint16 const corner = pixels[2 * w + 2];
	EXPECT_NE(centre, corner);
	int differing = 0;
	for (int x = 300; x < 400; x++) {
		differing += pixels[280 * w + x] != centre;
	}
	EXPECT_GT(differing, 0) << "the texture is flat";
}


// An object-data set may have narrow tiles: zooming out stops at the smallest
// tile width, 2, and the view draws at every level it reaches.
TEST(karte_ansicht, narrow_tiles_zoom_out_no_further_than_the_smallest_tile)
{
	viewed_world_t v;
	sint16 const base = display_set_base_raster_width(6);
	int levels = 0;
	while (zoom_factor_down()) {
		levels++;
		ASSERT_GT(tile_raster_width, 0) << get_zoom_factor();
		v.view.display(true);
	}
	EXPECT_EQ(levels, 4);  // 3:4, 5:8, 1:2 and 3:8 of 6 pixels; 1:4 would leave 1
	EXPECT_EQ(tile_raster_width, 2);
	EXPECT_TRUE(zoom_factor_up());
	set_zoom_factor(ZOOM_NEUTRAL);
	display_set_base_raster_width(base);
}

TEST(karte_ansicht, day_cycle)
{
	struct { uint32 step; int level; } const table[] = {
		{ 0, 4 }, { 11, 4 }, { 12, 3 }, { 14, 1 }, { 15, 0 }, { 38, 0 }, { 39, 1 }, { 41, 3 }, { 42, 4 }, { 47, 4 }, { 48, 4 },
	};
	for (auto const& t : table) {
		EXPECT_EQ(karte_ansicht_t::day_step_night_level(t.step), t.level) << t.step;
	}
	tiny_world_t world(2, 2);
	karte_ansicht_t view(world.get());
	uint8 const saved = umgebung_t::show_month;
	uint32 const month = world->get_ticks_per_world_month();
	// One cycle a month below show_month 2; a 31-day month runs 31 cycles from 2 on.
	umgebung_t::show_month = 0;
	world->set_ticks(month / 2);
	EXPECT_EQ(view.day_step(), 24u);
	umgebung_t::show_month = 2;
	world->set_ticks(month / 62);  // half a day of a 31-day month
	uint32 const half_day = view.day_step();
	EXPECT_GE(half_day, 23u);
	EXPECT_LE(half_day, 24u);
	umgebung_t::show_month = saved;
}


TEST(loadingscreen, keeps_typed_keys_and_answers_the_window_system)
{
	headless_screen_t screen;
	ASSERT_TRUE(is_display_init());
	headless_backend_t* const b = dr_headless();
	{
		loadingscreen_t ls("Loading paks ...", 4, true);
		b->push_event(sys_raw_event_t::key_down('a', 'a'));
		ls.set_progress(1);
		b->push_event(sys_raw_event_t::resize(640, 480));
		ls.set_progress(2);
		EXPECT_EQ(display_get_width(), 640);
		b->push_event(sys_raw_event_t::key_down('b', 'b'));
		ls.set_progress(3);
		ls.set_info("ways.pak");
		ls.set_progress(3);  // the same value again: still a step
		EXPECT_FALSE(umgebung_t::quit_program);
		b->push_event(sys_raw_event_t::of_kind(sys_raw_event_t::QUIT));
		ls.set_progress(4);
		EXPECT_TRUE(umgebung_t::quit_program);

		// A full bar spans half the screen: colour 147 from a quarter to three quarters.
		uint16 const* const px = b->get_pixels();
		int const w = b->get_width(), y = 480 / 2;
		uint16 const bar = px[y * w + 640 / 4 + 10];
		EXPECT_EQ(px[y * w + 640 * 3 / 4 - 1], bar);
		EXPECT_NE(px[y * w + 640 * 3 / 4 + 1], bar);
	}
	umgebung_t::quit_program = false;
	// The keys come back in their order once the screen is gone.
	event_t ev;
	poll_event(&ev);
	EXPECT_EQ(ev.event_class, EVC_KEY);
	EXPECT_EQ(ev.event_code, (uint32)'a');
	poll_event(&ev);
	EXPECT_EQ(ev.event_class, EVC_KEY);
	EXPECT_EQ(ev.event_code, (uint32)'b');
}


TEST(loadingscreen, quiet_draws_nothing_at_first_and_no_steps_is_an_empty_bar)
{
	headless_screen_t screen;
	display_recorder_t rec;
	{
		loadingscreen_t ls("title", 0, true, true);
		EXPECT_TRUE(rec.calls.empty());
		ls.set_progress(5);  // no maximum: no division, an empty bar
		bool bar = false;
		for (call_t const& c : rec.of(call_t::fillbox)) {
			bar |= c.n == 147 && c.x1 == 0;
		}
		EXPECT_TRUE(bar);
	}
	// A game sent over the network counts its bytes: half of 100 MB is half the bar.
	{
		loadingscreen_t ls("Transferring game ...", 100000000u, true, true);
		rec.clear();
		ls.set_progress(50000000u);
		int bar = -1;
		for (call_t const& c : rec.of(call_t::fillbox)) {
			bar = c.n == 147 ? c.x1 : bar;
		}
		EXPECT_EQ(bar, 704 / 2 / 2);
	}
	// Without a display nothing is drawn and nothing is taken.
	kolgraph_close();
	rec.clear();
	loadingscreen_t ls("title", 3);
	ls.set_progress(1);
	EXPECT_TRUE(rec.calls.empty());
}
