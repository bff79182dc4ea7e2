// The city list and the attractions list: sizes, order and ties, the rows'
// highlights, service colours and names, and what a click on a row does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "besch/haus_besch.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "dings/gebaeude.h"
#include "gui/citylist_frame.h"
#include "gui/curiositylist_frame.h"
#include "gui/kolwin.h"
#include "kolcity.h"
#include "kolgraph16_text.h"
#include "kolhalt.h"
#include "gui_factory_world.h"
#include "../besch/pak_building_fixture.h"
#include "pakwriter/pak_buildings.h"

namespace {

class city_list : public gui_factory_world_test_t
{
protected:
	void SetUp() override
	{
		gui_factory_world_test_t::SetUp();
		citylist_frame_t::set_sortierung(citylist::by_name);
		citylist_frame_t::set_reverse(false);
	}
	void TearDown() override
	{
		citylist_frame_t::set_sortierung(citylist::by_name);
		citylist_frame_t::set_reverse(false);
		font_line_height = saved_line_height;
		gui_factory_world_test_t::TearDown();
	}
	stadt_t* found(koord at)
	{
		stadt_t* const city = new stadt_t(w->world->player(1), at, 0);
		welt()->insert_city(city);
		return city;
	}
	static std::vector<stadt_t*> rows(citylist_frame_t& f)
	{
		std::vector<stadt_t*> v;
		for (stadt_t* const c : f.get_stats().get_cities()) {
			v.push_back(c);
		}
		return v;
	}
	int const saved_line_height = font_line_height;
};

} // namespace


// With the default font the list opens 400 x 263; the statistics panel
// raises the minimum height from 95 to 263 and moves the rows down by 168,
// and hiding it lowers the minimum without shrinking the window.
TEST_F(city_list, opens_400_by_263_and_the_panel_moves_the_rows)
{
	font_line_height = 11;
	citylist_frame_t f(welt());
	EXPECT_EQ(f.get_fenstergroesse(), koord(400, 263));
	EXPECT_EQ(f.get_min_windowsize(), koord(400, 95));
	EXPECT_EQ(f.get_scroll().get_pos(), koord(0, 42));
	EXPECT_EQ(f.get_scroll().get_groesse(), koord(400, 263 - 59));
	f.set_fenstergroesse(koord(400, 120));
	f.action_triggered(&f.get_chart_button(), value_t(0L));
	EXPECT_TRUE(f.get_tabs().is_visible());
	EXPECT_TRUE(f.get_curve_button(11).is_visible());
	EXPECT_EQ(f.get_min_windowsize(), koord(400, 263));
	EXPECT_EQ(f.get_fenstergroesse(), koord(400, 263)) << "a lower window grows to it";
	EXPECT_EQ(f.get_scroll().get_pos(), koord(0, 42 + 168));
	f.action_triggered(&f.get_chart_button(), value_t(0L));
	EXPECT_EQ(f.get_min_windowsize(), koord(400, 95));
	EXPECT_EQ(f.get_fenstergroesse(), koord(400, 263));
	EXPECT_FALSE(f.get_curve_button(0).is_visible());
	EXPECT_EQ(f.get_scroll().get_pos(), koord(0, 42));

	// A statistic button shows its curve in both charts.
	f.action_triggered(&f.get_curve_button(3), value_t(0L));
	EXPECT_TRUE(f.get_curve_button(3).pressed);
}


// The charts show the running month as the month's work will count it, but
// the window works that out for itself: computing it in the world changed
// the world (and so its savegame) on the one copy of a network game where
// the list is open.
TEST_F(city_list, the_charts_count_the_running_month_without_changing_the_world)
{
	welt()->update_world_statistics();
	found(koord(6, 6));
	found(koord(24, 6));
	sint64 year[karte_t::MAX_WORLD_HISTORY_YEARS][karte_t::MAX_WORLD_COST];
	sint64 month[karte_t::MAX_WORLD_HISTORY_MONTHS][karte_t::MAX_WORLD_COST];
	memcpy(year, welt()->get_finance_history_year(), sizeof(year));
	memcpy(month, welt()->get_finance_history_month(), sizeof(month));

	citylist_frame_t f(welt());
	f.action_triggered(&f.get_chart_button(), value_t(0L));
	f.zeichnen(koord(0, 0), f.get_fenstergroesse());
	EXPECT_EQ(memcmp(year, welt()->get_finance_history_year(), sizeof(year)), 0);
	EXPECT_EQ(memcmp(month, welt()->get_finance_history_month(), sizeof(month)), 0);

	welt()->update_world_statistics();
	EXPECT_EQ(welt()->get_finance_history_month(0, karte_t::WORLD_TOWNS), month[0][karte_t::WORLD_TOWNS] + 2);
	EXPECT_EQ(memcmp(f.get_shown_year(), welt()->get_finance_history_year(), sizeof(year)), 0);
	EXPECT_EQ(memcmp(f.get_shown_month(), welt()->get_finance_history_month(), sizeof(month)), 0);
}


// Equal inhabitants keep the world's order in both directions; three steps
// of the sort button come back to the name; a new list keeps the choice.
TEST_F(city_list, ties_keep_the_world_order_in_both_directions)
{
	stadt_t* const a = found(koord(6, 6));
	stadt_t* const b = found(koord(24, 6));
	stadt_t* const c = found(koord(14, 18));
	ASSERT_EQ(a->get_einwohner(), b->get_einwohner());
	ASSERT_EQ(b->get_einwohner(), c->get_einwohner());
	std::vector<stadt_t*> const world_order = { welt()->get_staedte()[0], welt()->get_staedte()[1], welt()->get_staedte()[2] };
	citylist_frame_t f(welt());
	f.action_triggered(&f.get_sort_button(), value_t(0L));
	ASSERT_EQ(citylist_frame_t::get_sortierung(), citylist::by_size);
	EXPECT_EQ(rows(f), world_order);
	f.action_triggered(&f.get_order_button(), value_t(0L));
	EXPECT_EQ(rows(f), world_order) << "descending too";
	EXPECT_STREQ(f.get_order_button().get_text(), "hl_btn_sort_desc");
	citylist_frame_t again(welt());
	EXPECT_EQ(rows(again), world_order);
	EXPECT_STREQ(again.get_sort_button().get_text(), "citicens");
	f.action_triggered(&f.get_sort_button(), value_t(0L));
	f.action_triggered(&f.get_sort_button(), value_t(0L));
	EXPECT_EQ(citylist_frame_t::get_sortierung(), citylist::by_name);
	std::vector<stadt_t*> const by_name = rows(f);
	for (size_t i = 1; i < by_name.size(); i++) {
		EXPECT_GE(strcmp(by_name[i - 1]->get_name(), by_name[i]->get_name()), 0) << "descending by name";
	}
}


// The row of a city whose window is open is highlighted; a press on the
// text opens the window, a right click moves the view; a city founded while
// the list is open joins it at the next drawing, with the totals.
TEST_F(city_list, rows_open_highlight_and_follow_the_world)
{
	stadt_t* const a = found(koord(6, 6));
	citylist_frame_t* const f = new citylist_frame_t(welt());
	ASSERT_GT(win_open_at(0, 40, f, WIN_PLAIN, 26), 0);
	redraw();
	EXPECT_EQ(std::string(citylist_frame_t::access_total_text()).find(translator::translate("Total inhabitants:")), 0u);
	int const row_y = 40 + 16 + 42 + 3;
	advance(1000);
	click(100, row_y);
	ASSERT_NE(win_find_magic(win_magic_of(a)), nullptr) << "the city's window opened";
	win_raise(f, false);
	{
		gui_recorder_t rec;
		redraw();
		EXPECT_FALSE(rec.named("display_blend_wh").empty()) << "highlighted";
	}
	win_close_magic(win_magic_of(a));
	{
		gui_recorder_t rec;
		redraw();
		EXPECT_TRUE(rec.named("display_blend_wh").empty());
	}
	advance(1000);
	welt()->set_world_position(koord(0, 0), 0, 0);
	click(200, row_y, MOUSE_RIGHT);
	EXPECT_EQ(welt()->get_world_position(), welt()->calc_world_position(koord3d(a->get_pos(), welt()->lowest_corner_hgt(a->get_pos()))));

	stadt_t* const b = found(koord(24, 16));
	redraw();
	EXPECT_EQ(f->get_stats().get_cities().get_count(), 2u);
	EXPECT_EQ(f->get_stats().get_groesse().y, 2 * (font_line_height + 1));

	// One city removed and another founded before the list looks again:
	// the count is the same, the cities are not.
	ASSERT_TRUE(welt()->rem_stadt(a));
	stadt_t* const c = found(koord(6, 20));
	redraw();
	// The new city may take the removed one's address: the rows are compared
	// with the world's cities, not with the old pointer.
	std::vector<stadt_t*> now = rows(*f);
	std::sort(now.begin(), now.end());
	std::vector<stadt_t*> expected{ b, c };
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(now, expected);
	ASSERT_TRUE(welt()->rem_stadt(b));
	found(koord(16, 6));
	advance(1000);
	click(100, row_y);  // a click before any redraw meets the world's cities
	win_close(f);
}


namespace {

// Attractions of the test's own: a two-square castle, a ruin of level 0 and
// a well, all outside any town.
class attraction_list : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		curiositylist_frame_t::set_sortierung(curiositylist::by_name);
		curiositylist_frame_t::set_reverse(false);
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = 2;  // an attraction in the country
		pak_building_t wide = b;
		wide.x = 2;
		wide.level = 3;
		pak_building_t ruin = b;
		ruin.level = 0;
		ASSERT_TRUE(set.read({ building_node(wide, "Castle", simple_tiles(2)), building_node(ruin, "Ruin", simple_tiles(1)),
		                       building_node(b, "well", simple_tiles(1)) }));
		world = std::make_unique<tiny_world_t>(12, 12);
		world->add_players();
		win_attach_world(world->get());
	}
	void TearDown() override
	{
		curiositylist_frame_t::set_sortierung(curiositylist::by_name);
		curiositylist_frame_t::set_reverse(false);
		reset_gui_state();
		world.reset();
		gui_test_t::TearDown();
	}
	// Every square of the building at its corner, each listed as the world lists them.
	std::vector<gebaeude_t*> place(char const* name, koord at)
	{
		haus_besch_t const* const besch = set.get(name);
		std::vector<gebaeude_t*> tiles;
		for (sint16 x = 0; x < besch->get_b(0); x++) {
			grund_t* const gr = world->ground((sint16)(at.x + x), at.y);
			gebaeude_t* const gb = new gebaeude_t(world->get(), gr->get_pos(), nullptr, besch->get_tile(0, x, 0));
			gr->obj_add(gb);
			world->get()->add_attraction(gb);
			tiles.push_back(gb);
		}
		return tiles;
	}

	building_set_t set;
	std::unique_ptr<tiny_world_t> world;
};

} // namespace


// Level 0 is left out, a building of two squares is listed once by its
// first; equal names (case ignored) keep the world's order both ways.
TEST_F(attraction_list, lists_each_attraction_once_and_keeps_ties_in_world_order)
{
	std::vector<gebaeude_t*> const castle = place("Castle", koord(1, 1));
	place("Ruin", koord(5, 1));
	gebaeude_t* const well_a = place("well", koord(1, 5))[0];
	gebaeude_t* const well_b = place("well", koord(5, 5))[0];
	curiositylist_frame_t f(world->get());
	for (bool const descending : { false, true }) {
		std::vector<gebaeude_t*> listed;
		for (gebaeude_t* const gb : f.get_rows().get_attractions()) {
			listed.push_back(gb);
		}
		std::vector<gebaeude_t*> const expected = descending ? std::vector<gebaeude_t*>{ well_a, well_b, castle[0] }
		                                                     : std::vector<gebaeude_t*>{ castle[0], well_a, well_b };
		EXPECT_EQ(listed, expected) << descending;
		f.action_triggered(&f.get_order_button(), value_t(0L));
	}
	EXPECT_EQ(f.get_rows().get_groesse(), koord(210, (sint16)(3 * (font_line_height + 1))));
	f.action_triggered(&f.get_sort_button(), value_t(0L));
	EXPECT_STREQ(f.get_sort_button().get_text(), "Passagierrate");
	EXPECT_EQ(f.get_rows().get_attractions()[2], castle[0]) << "level 3 on 2 squares after the wells' 1";

	// An attraction built while the list is open joins it at the next drawing.
	place("well", koord(9, 9));
	f.get_rows().zeichnen(koord(0, 0));
	EXPECT_EQ(f.get_rows().get_attractions().get_count(), 4u);
}


// One line, single blanks, at most ten words.
TEST(attraction_names, are_shortened_to_one_line_of_ten_words)
{
	struct case_t { char const* text, *shown; };
	case_t const cases[] = {
		{ "  Old Mill", "Old Mill" },
		{ "Tower\nof the north", "Tower" },
		{ "A  lot   of    blanks", "A lot of blanks" },
		{ "one two three four five six seven eight nine ten eleven twelve", "one two three four five six seven eight nine ten " },
	};
	for (case_t const& c : cases) {
		char out[256];
		curiositylist_stats_t::shorten_name(c.text, out);
		EXPECT_STREQ(out, c.shown) << c.text;
	}
}


namespace {

class attraction_service : public gui_factory_world_test_t
{
protected:
	// A stop of player 0 of one building on the square; a road under it when asked.
	halthandle_t stop(char const* building, koord k, bool road)
	{
		grund_t* const gr = w->world->ground(k.x, k.y);
		if (road && !gr->get_weg(road_wt)) {
			w->world->lay_road({ k });
		}
		spieler_t* const sp = w->world->player(0);
		gr->obj_add(new gebaeude_t(welt(), gr->get_pos(), sp, hausbauer_t::get_besch(building)->get_tile(0)));
		halthandle_t const h = haltestelle_t::create_halt(welt(), k, sp);
		EXPECT_TRUE(h->add_grund(gr));
		h->rebuild_station_type();
		return h;
	}
};

} // namespace


// The indicator: grey without service, by passengers and mail, and red
// shades when the stops leave many passengers unhappy.
TEST_F(attraction_service, colours_tell_how_stops_serve_the_attraction)
{
	grund_t* const gr = w->world->ground(10, 10);
	gebaeude_t* const sight = new gebaeude_t(welt(), gr->get_pos(), nullptr, hausbauer_t::get_besch("Castle")->get_tile(0));
	gr->obj_add(sight);
	EXPECT_EQ(curiositylist_stats_t::service_colour(welt(), sight), 171) << "no stop";
	halthandle_t const bus = stop("BusStop", koord(9, 10), true);
	ASSERT_TRUE(bus->get_pax_enabled());
	EXPECT_EQ(curiositylist_stats_t::service_colour(welt(), sight), 136) << "passengers only";
	halthandle_t const post = stop("PostOffice", koord(11, 10), false);
	ASSERT_TRUE(post->get_post_enabled());
	EXPECT_EQ(curiositylist_stats_t::service_colour(welt(), sight), 53) << "passengers and mail";
	bus->book_pax_unhappy(41);
	EXPECT_EQ(curiositylist_stats_t::service_colour(welt(), sight), 155) << "one stop with unhappy passengers";
	post->book_pax_unhappy(50);
	EXPECT_EQ(curiositylist_stats_t::service_colour(welt(), sight), 131) << "every stop";
}
