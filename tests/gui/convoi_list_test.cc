#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "gui/convoi_filter_frame.h"
#include "gui/convoi_frame.h"
#include "gui/gui_convoiinfo.h"
#include "gui/kolwin.h"
#include "gui/kolwin_state.h"
#include "gui_test_kit.h"
#include "../line_world_fixture.h"
#include "kolconvoi.h"
#include "kolevent.h"
#include "kolgraph16_prims.h"
#include "kolgraph16_text.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "../goods_fixture.h"
#include "../tiny_world.h"
#include "vehicle/kolvehikel.h"
#include "player/spieler.h"

namespace {

using names_t = std::vector<std::string>;
using flag = convoi_filter_frame_t::filter_flag_t;

class convoi_list : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		reset_settings();
		w = std::make_unique<line_world_t>();
		win_attach_world(w->world.get());
	}
	void TearDown() override
	{
		reset_gui_state();
		w.reset();
		reset_settings();
		gui_test_t::TearDown();
	}
	static void reset_settings()
	{
		convoi_frame_t::set_sortierung(convoi_frame_t::nach_name);
		convoi_frame_t::set_reverse(false);
		convoi_filter_frame_t::reset_settings();
	}

	karte_t* welt() const { return w->world.get(); }

	// A convoy of player 0 (or owner) with the vehicles, named with its id prefix.
	convoi_t* named(std::vector<char const*> const& kinds, char const* name, sint64 profit = 0,
	                spieler_t* owner = nullptr)
	{
		convoi_t* const cnv = w->convoy(kinds);
		if (owner) {
			cnv->set_besitzer(owner);
		}
		cnv->set_name(name, true);
		cnv->set_jahresgewinn(profit);
		return cnv;
	}

	convoi_frame_t* open_list(spieler_t* sp)
	{
		wkz_list_convoi_t tool;
		tool.init(welt(), sp);
		auto* const list = dynamic_cast<convoi_frame_t*>(win_find_magic(convoi_frame_t::LIST_MAGIC + sp->get_player_nr()));
		EXPECT_NE(list, nullptr);
		if (list) {
			win_move_to(list, 0, 0);
		}
		return list;
	}
	static names_t names(convoi_frame_t const* list)
	{
		names_t out;
		for (convoihandle_t const cnv : list->get_convoy_list()) {
			out.push_back(cnv.is_bound() ? cnv->get_internal_name() : "-");
		}
		return out;
	}
	// A click on a component of a window at the top-left corner.
	void click_on(gui_komponente_t const& k, koord shift = koord(2, 2))
	{
		click(k.get_pos().x + shift.x, GUI_TITLEBAR_HEIGHT + k.get_pos().y + shift.y);
	}

	std::unique_ptr<line_world_t> w;
};

} // namespace


TEST_F(convoi_list, the_sort_buttons_step_the_order_of_every_list_window)
{
	named({ "Bus" }, "Delta", 500);
	named({ "Train" }, "Bravo", -20);
	named({ "Ship" }, "Charlie", 0);
	named({ "Mono" }, "Alpha", 100);
	convoi_frame_t* const list = open_list(w->player());
	ASSERT_NE(list, nullptr);
	// By name without the id prefix: the ids alone would give Delta first.
	EXPECT_EQ(names(list), (names_t{ "Alpha", "Bravo", "Charlie", "Delta" }));
	EXPECT_STREQ(list->get_sort_mode_button().get_text(), "cl_btn_sort_name");
	EXPECT_STREQ(list->get_sort_order_button().get_text(), "cl_btn_sort_asc");

	struct
	{
		char const* text;
		names_t order;
	} const steps[] = {
		{ "cl_btn_sort_income", { "Bravo", "Charlie", "Alpha", "Delta" } },
		{ "cl_btn_sort_type", { "Delta", "Bravo", "Alpha", "Charlie" } },  // road, rail, monorail, ship
		{ "cl_btn_sort_id", { "Delta", "Bravo", "Charlie", "Alpha" } },
		{ "cl_btn_sort_name", { "Alpha", "Bravo", "Charlie", "Delta" } },
		{ "cl_btn_sort_income", { "Bravo", "Charlie", "Alpha", "Delta" } },
	};
	for (auto const& s : steps) {
		click_on(list->get_sort_mode_button());
		EXPECT_STREQ(list->get_sort_mode_button().get_text(), s.text);
		EXPECT_EQ(names(list), s.order) << s.text;
	}
	click_on(list->get_sort_order_button());
	EXPECT_STREQ(list->get_sort_order_button().get_text(), "cl_btn_sort_desc");
	EXPECT_EQ(names(list), (names_t{ "Delta", "Alpha", "Charlie", "Bravo" }));

	// Mode and direction are the class's: another player's new list starts with them.
	spieler_t* const other = w->world.player(2);
	named({ "Bus" }, "Poor", -5, other);
	named({ "Bus" }, "Rich", 5, other);
	win_close(list);
	convoi_frame_t* const theirs = open_list(other);
	ASSERT_NE(theirs, nullptr);
	EXPECT_STREQ(theirs->get_sort_mode_button().get_text(), "cl_btn_sort_income");
	EXPECT_STREQ(theirs->get_sort_order_button().get_text(), "cl_btn_sort_desc");
	EXPECT_EQ(names(theirs), (names_t{ "Rich", "Poor" }));
}


TEST_F(convoi_list, the_filter_tests_name_type_specials_and_goods)
{
	convoi_t* const road = named({ "Bus" }, "Road", 100);
	road->set_line(w->line({ 3, 5 }));
	convoi_t* const tram = named({ "Tram" }, "Tramcar", 99);
	tram->set_state(convoi_t::NO_ROUTE);
	convoi_t* const rail = named({ "Train" }, "Rail", 1000);
	rail->set_state(convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS);
	rail->get_or_create_schedule();
	convoi_t* const coal = named({ "Loco", "Wagon" }, "Coal train", 5000);
	coal->set_state(convoi_t::DRIVING);
	coal->get_or_create_schedule();
	named({}, "Empty", 0);
	convoi_frame_t* const list = open_list(w->player());
	ASSERT_NE(list, nullptr);

	slist_tpl<ware_besch_t const*> none;
	slist_tpl<ware_besch_t const*> coal_only;
	coal_only.append(warenbauer_t::get_info_by_name("Coal"));
	std::string const tram_id = "(" + std::to_string(tram->self.get_id()) + ")";
	names_t const all = { "Coal train", "Empty", "Rail", "Road", "Tramcar" };

	// The settings wait while the filter is off.
	list->take_filter_settings(nullptr, flag::spezial_filter, &none);
	EXPECT_EQ(names(list), all);
	click_on(list->get_filter_switch_button());
	EXPECT_STREQ(list->get_filter_switch_button().get_text(), "cl_btn_filter_enable");

	struct
	{
		uint32 flags;
		char const* name;
		slist_tpl<ware_besch_t const*> const* goods;
		names_t expected;
	} const cases[] = {
		{ 0, nullptr, &none, all },
		{ 0, "", &none, all },
		{ 0, tram_id.c_str(), &none, { "Tramcar" } },  // the name filter sees the id prefix
		{ 0, "ai", &none, { "Coal train", "Rail" } },
		{ flag::lkws_filter, nullptr, &none, all },  // a member box alone does nothing
		// Without vehicles a convoy has no type and fails the type test.
		{ flag::typ_filter, nullptr, &none, {} },
		{ flag::typ_filter | flag::lkws_filter, nullptr, &none, { "Road" } },
		{ flag::typ_filter | flag::zuege_filter, nullptr, &none, { "Coal train", "Rail" } },
		{ flag::typ_filter | flag::tram_filter, nullptr, &none, { "Tramcar" } },
		{ flag::spezial_filter, nullptr, &none, {} },
		{ flag::spezial_filter | flag::noincome_filter, nullptr, &none, { "Empty", "Tramcar" } },  // 99 in, 100 out
		{ flag::spezial_filter | flag::noroute_filter, nullptr, &none, { "Tramcar" } },
		{ flag::spezial_filter | flag::stucked_filter, nullptr, &none, { "Rail" } },
		{ flag::spezial_filter | flag::indepot_filter, nullptr, &none, { "Empty", "Road" } },
		{ flag::spezial_filter | flag::noline_filter, nullptr, &none, { "Coal train", "Empty", "Rail", "Tramcar" } },
		{ flag::spezial_filter | flag::nofpl_filter, nullptr, &none, { "Empty", "Tramcar" } },
		{ flag::spezial_filter | flag::noroute_filter | flag::stucked_filter, nullptr, &none, { "Rail", "Tramcar" } },
		{ flag::ware_filter, nullptr, &none, {} },
		{ flag::ware_filter, nullptr, &coal_only, { "Coal train" } },
		{ flag::ware_filter | flag::spezial_filter | flag::noincome_filter, nullptr, &coal_only, {} },
	};
	for (auto const& c : cases) {
		list->take_filter_settings(c.name, c.flags, c.goods);
		EXPECT_EQ(names(list), c.expected) << std::hex << c.flags << " " << (c.name ? c.name : "null");
	}
	click_on(list->get_filter_switch_button());
	EXPECT_EQ(names(list), all);
	EXPECT_STREQ(list->get_filter_switch_button().get_text(), "cl_btn_filter_disable");
}


TEST_F(convoi_list, five_rows_fit_the_default_height_and_a_sixth_brings_the_scrollbar)
{
	for (int i = 0; i < 5; i++) {
		named({ "Bus" }, ("Bus " + std::to_string(i)).c_str());
	}
	convoi_frame_t* const list = open_list(w->player());
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->get_fenstergroesse(), koord(400, 248));
	EXPECT_EQ(list->get_min_windowsize(), koord(400, 128));
	EXPECT_FALSE(list->has_scrollbar());
	redraw();

	named({ "Bus" }, "Bus 5");
	EXPECT_EQ(list->get_convoy_list().get_count(), 5u);  // until the next draw
	redraw();
	ASSERT_EQ(list->get_convoy_list().get_count(), 6u);
	ASSERT_TRUE(list->has_scrollbar());
	EXPECT_EQ(list->get_scrollbar().get_pos(), koord(400 - scrollbar_t::bar_thickness, 30));
	EXPECT_EQ(list->get_scrollbar().get_groesse().y, 201 - scrollbar_t::bar_thickness);

	// One wheel step: the first row shown is the second; its right click moves the view there.
	int const y = convoi_frame_t::ROWS_TOP + 10;
	press(100, y, MOUSE_WHEEL_DOWN);
	EXPECT_EQ(list->get_scrollbar().get_knob_offset(), 1);
	press(100, y, MOUSE_WHEEL_DOWN);
	EXPECT_EQ(list->get_scrollbar().get_knob_offset(), 1);  // one step of range
	convoihandle_t const second = list->get_convoy_list()[1];
	second->set_home_depot(w->ground(7, 2)->get_pos());
	EXPECT_TRUE(click(100, y, MOUSE_RIGHT));
	EXPECT_EQ(welt()->get_world_position(), welt()->calc_world_position(w->ground(7, 2)->get_pos()));

	// A left click opens the information window of a convoy on its way.
	second->set_state(convoi_t::DRIVING);
	EXPECT_TRUE(click(100, y));
	EXPECT_NE(win_find_magic(175 + second.get_id()), nullptr);
	win_raise(list, false);

	// At the least height two rows count as visible.
	list->set_fenstergroesse(koord(400, 128));
	list->resize_by(koord(0, 0));
	EXPECT_TRUE(list->has_scrollbar());
	list->get_scrollbar().set_knob_offset(9);
	EXPECT_EQ(list->get_scrollbar().get_knob_offset(), 4);
}


TEST_F(convoi_list, a_convoy_replaced_under_a_reused_handle_rebuilds_the_list)
{
	// A table of three ids: a freed id comes back at once.
	convoihandle_t::init(4);
	named({ "Bus" }, "One");
	convoi_t* const two = named({ "Bus" }, "Two");
	named({ "Bus" }, "Three");
	convoi_frame_t* const list = open_list(w->player());
	ASSERT_NE(list, nullptr);
	redraw();
	uint16 const id = two->self.get_id();
	two->destroy();
	convoi_t* const theirs = named({ "Bus" }, "Theirs", 0, w->world.player(2));
	ASSERT_EQ(theirs->self.get_id(), id);
	ASSERT_EQ(welt()->convoys().get_count(), 3u);  // the same count as before
	gui_recorder_t rec;
	redraw();
	EXPECT_EQ(names(list), (names_t{ "One", "Three" }));
	for (auto const& c : rec.named("display_text_proportional_len_clip")) {
		EXPECT_EQ(c.text.find("Theirs"), std::string::npos);
	}
}


TEST_F(convoi_list, a_row_shows_name_profit_and_depot_or_line)
{
	convoi_t* const parked = named({ "Bus", "Bus" }, "Parked", 0);
	convoi_t* const liner = named({ "Bus" }, "Liner", 1234);
	linehandle_t const line = w->line({ 3, 5 });
	liner->set_line(line);
	liner->set_state(convoi_t::DRIVING);
	struct
	{
		convoi_t* cnv;
		int profit_colour;
		char const* third;  // the third line's text
	} const cases[] = {
		{ parked, 131, "(in depot)" },  // a profit of 0 is not positive
		{ liner, 240, "Line" },
	};
	for (auto const& c : cases) {
		gui_convoiinfo_t row(c.cnv->self);
		display_set_clip_wh(0, 0, W, H);
		gui_recorder_t rec;
		row.zeichnen(koord(4, 100));
		std::vector<gui_recorder_t::call_t> const texts = rec.named("display_text_proportional_len_clip");
		ASSERT_GE(texts.size(), 4u) << rec.log();
		int const lh = font_line_height;
		EXPECT_EQ(texts[0].text, c.cnv->get_name());
		EXPECT_EQ((std::vector<int>{ texts[0].args[0], texts[0].args[1], texts[0].args[3] }),
		          (std::vector<int>{ 6, 106, c.cnv->get_state_color() }));
		EXPECT_EQ(texts[1].text, "Gewinn");
		EXPECT_EQ(texts[2].args[1], 100 + lh + 6);
		EXPECT_EQ(texts[2].args[3], c.profit_colour) << texts[2].text;
		EXPECT_EQ(texts[3].text, c.third);
		EXPECT_EQ(texts[3].args[1], 100 + 2 * lh + 6);
		if (c.cnv == liner) {
			ASSERT_EQ(texts.size(), 5u);
			EXPECT_EQ(texts[4].text, line->get_name());
			EXPECT_EQ(texts[4].args[3], line->get_state_color());
		}
		// One picture per vehicle; the loading bar right of the texts, at least at 190.
		EXPECT_EQ(rec.named("display_base_img").size(), c.cnv->get_vehikel_anzahl()) << rec.log();
	}
	// A row of a convoy that is gone draws nothing and takes no click.
	convoihandle_t const gone = parked->self;
	parked->destroy();
	gui_convoiinfo_t row(gone);
	gui_recorder_t rec;
	row.zeichnen(koord(4, 100));
	EXPECT_TRUE(rec.calls.empty()) << rec.log();
	event_t ev;
	ev.event_class = EVC_RELEASE;
	ev.event_code = MOUSE_LEFT;
	EXPECT_FALSE(row.infowin_event(&ev));
}


TEST_F(convoi_list, the_filter_window_belongs_to_its_list)
{
	named({ "Bus" }, "Road");
	named({ "Train" }, "Rail");
	convoi_frame_t* const list = open_list(w->player());
	ASSERT_NE(list, nullptr);
	click_on(list->get_filter_settings_button());
	auto* const filter = dynamic_cast<convoi_filter_frame_t*>(win_find_magic(convoi_frame_t::FILTER_MAGIC));
	ASSERT_NE(filter, nullptr);
	redraw();
	EXPECT_TRUE(list->get_filter_settings_button().pressed);
	// The tool again raises the list; the filter window stays.
	open_list(w->player());
	EXPECT_EQ(win_find_magic(convoi_frame_t::FILTER_MAGIC), filter);
	EXPECT_TRUE(win_is_topmost(list));
	// The button again closes it.
	click_on(list->get_filter_settings_button());
	EXPECT_EQ(win_find_magic(convoi_frame_t::FILTER_MAGIC), nullptr);
	redraw();
	EXPECT_FALSE(list->get_filter_settings_button().pressed);
	// Closing the list closes its filter window.
	click_on(list->get_filter_settings_button());
	ASSERT_NE(win_find_magic(convoi_frame_t::FILTER_MAGIC), nullptr);
	win_close(list);
	EXPECT_EQ(win_count(), 0u);
}


TEST_F(convoi_list, the_filter_windows_boxes_edit_the_list_filter)
{
	named({ "Bus" }, "Road");
	named({ "Train" }, "Rail");
	named({ "Loco", "Wagon" }, "Coal train");
	convoi_frame_t* const list = open_list(w->player());
	ASSERT_NE(list, nullptr);
	click_on(list->get_filter_switch_button());
	click_on(list->get_filter_settings_button());
	auto* const filter = dynamic_cast<convoi_filter_frame_t*>(win_find_magic(convoi_frame_t::FILTER_MAGIC));
	ASSERT_NE(filter, nullptr);
	win_move_to(filter, 0, 0);

	// The layout at the default size.
	EXPECT_EQ(filter->get_fenstergroesse(), koord(317, 300));
	EXPECT_EQ(filter->get_name_input().get_groesse(), koord(140, 14));
	EXPECT_EQ(filter->get_filter_button(1).get_pos(), koord(158, 2));
	EXPECT_EQ(filter->get_filter_button(18).get_pos(), koord(9, 260));
	EXPECT_EQ(filter->get_filter_button(2).text_colour, 215);
	EXPECT_EQ(filter->get_filter_button(3).text_colour, 240);
	struct
	{
		button_t& b;
		sint16 x;
	} const goods_buttons[] = { { filter->get_all_button(), 158 }, { filter->get_none_button(), 211 },
		                        { filter->get_invert_button(), 264 } };
	for (auto const& g : goods_buttons) {
		EXPECT_EQ(g.b.get_pos(), koord(g.x, 14));
		EXPECT_EQ(g.b.get_groesse(), koord(49, 14));
	}
	EXPECT_EQ(filter->get_goods_pane().get_pos(), koord(158, 32));
	EXPECT_EQ(filter->get_goods_pane().get_groesse(), koord(159, 250));

	// The name: pushed only while its group box is ticked.
	click_on(filter->get_name_input());
	key('R');
	key(13);
	EXPECT_EQ(list->get_convoy_list().get_count(), 3u);
	click_on(filter->get_filter_button(0));
	EXPECT_EQ(names(list), (names_t{ "Rail", "Road" }));  // the case counts: "Coal train" has no 'R'
	advance(1000);  // no double click
	click_on(filter->get_name_input(), koord(60, 4));
	key('o');
	EXPECT_EQ(names(list), (names_t{ "Rail", "Road" }));  // not reported yet
	key(13);
	EXPECT_EQ(names(list), (names_t{ "Road" }));

	// Name text and goods carry over to the next filter window; the flags are the list's.
	uint32 const flags = list->get_filter_flags();
	win_close(filter);
	click_on(list->get_filter_settings_button());
	auto* const again = dynamic_cast<convoi_filter_frame_t*>(win_find_magic(convoi_frame_t::FILTER_MAGIC));
	ASSERT_NE(again, nullptr);
	EXPECT_STREQ(again->get_name_input().get_text(), "Ro");
	EXPECT_TRUE(again->get_filter_button(0).pressed);
	EXPECT_EQ(again->get_filter_flags(), flags);

	// Widening moves the right column only; the text field stops at 142.
	again->set_fenstergroesse(koord(417, 300));
	again->resize_by(koord(0, 0));
	EXPECT_EQ(again->get_name_input().get_groesse().x, 142);
	EXPECT_EQ(again->get_filter_button(1).get_pos(), koord(208, 2));
	EXPECT_EQ(again->get_goods_pane().get_groesse(), koord(209, 250));
	EXPECT_EQ(again->get_filter_button(3).get_pos(), koord(9, 46));
}


namespace {

// The goods of the goods fixture (passengers, mail, Coal and Oil of one
// category, Iron of another, Gems and Kind00 of their own) and a bus and a
// lorry of player 0.
class convoi_filter_goods : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		convoi_filter_frame_t::reset_settings();
		goods = std::make_unique<goods_fixture_t>(1);
		world = std::make_unique<tiny_world_t>();
		convoihandle_t::init(16);
		world->add_players();
		win_attach_world(world->get());
		for (char const* kind : { "Bus", "Lorry" }) {
			convoi_t* const cnv = new convoi_t(world->player(0));
			vehikel_t* const v = vehikelbauer_t::baue(world->ground(1, 1)->get_pos(), world->player(0), nullptr,
			                                         vehikelbauer_t::get_info(kind));
			v->set_flag(ding_t::off_map);
			EXPECT_TRUE(cnv->add_vehikel(v));
			cnv->set_name(kind, true);
		}
	}
	void TearDown() override
	{
		reset_gui_state();
		while (!world->get()->convoys().empty()) {
			world->get()->convoys().back()->destroy();
		}
		world.reset();
		goods.reset();
		convoihandle_t::init(0);
		convoi_filter_frame_t::reset_settings();
		gui_test_t::TearDown();
	}
	void click_on(gui_komponente_t const& k, koord at = koord(0, 0))
	{
		koord const p = k.get_pos() + at + koord(2, 2);
		click(p.x, GUI_TITLEBAR_HEIGHT + p.y);
	}
	std::vector<std::string> listed() const
	{
		std::vector<std::string> out;
		for (convoihandle_t const cnv : list->get_convoy_list()) {
			out.push_back(cnv->get_internal_name());
		}
		return out;
	}

	std::unique_ptr<goods_fixture_t> goods;
	std::unique_ptr<tiny_world_t> world;
	convoi_frame_t* list = nullptr;
};

} // namespace


TEST_F(convoi_filter_goods, goods_boxes_by_name_and_by_category_filter_the_freight)
{
	list = new convoi_frame_t(world->player(0));
	ASSERT_GE(win_open_at(0, 0, list, WIN_PLAIN, convoi_frame_t::LIST_MAGIC), 0);
	click_on(list->get_filter_switch_button());
	click_on(list->get_filter_settings_button());
	auto* const filter = dynamic_cast<convoi_filter_frame_t*>(win_find_magic(convoi_frame_t::FILTER_MAGIC));
	ASSERT_NE(filter, nullptr);
	win_move_to(filter, 0, 0);

	// The goods of category 0 by name ("None" left out), then the first of each category.
	std::vector<std::string> labels;
	for (auto* item : filter->get_goods_items()) {
		labels.push_back(item->get_text());
	}
	ware_besch_t const* const coal = goods_fixture_t::good("Coal");
	ware_besch_t const* const iron = goods_fixture_t::good("Iron");
	EXPECT_EQ(labels, (std::vector<std::string>{ "Passagiere", "Post", "Gems", "Kind00", coal->get_catg_name(),
	                                             iron->get_catg_name() }));
	EXPECT_EQ(filter->get_goods_items().back()->get_ware(), iron);

	click_on(filter->get_filter_button(1));  // goods, none ticked
	EXPECT_TRUE(listed().empty());
	click_on(filter->get_all_button());
	EXPECT_EQ(listed(), (std::vector<std::string>{ "Bus", "Lorry" }));
	click_on(filter->get_none_button());
	EXPECT_TRUE(listed().empty());
	// The coal box (the category's first goods) finds the lorry; invert gives the bus.
	auto const* const coal_box = *std::next(filter->get_goods_items().begin(), 4);
	ASSERT_EQ(coal_box->get_ware(), coal);
	click_on(filter->get_goods_pane(), coal_box->get_pos());
	EXPECT_TRUE(coal_box->pressed);
	EXPECT_EQ(listed(), (std::vector<std::string>{ "Lorry" }));
	click_on(filter->get_invert_button());
	EXPECT_EQ(listed(), (std::vector<std::string>{ "Bus" }));

	// The ticked goods carry over to the next filter window.
	win_close(filter);
	click_on(list->get_filter_settings_button());
	auto* const again = dynamic_cast<convoi_filter_frame_t*>(win_find_magic(convoi_frame_t::FILTER_MAGIC));
	ASSERT_NE(again, nullptr);
	std::vector<bool> pressed;
	for (auto* item : again->get_goods_items()) {
		pressed.push_back(item->pressed);
	}
	EXPECT_EQ(pressed, (std::vector<bool>{ true, true, true, true, false, true }));
	EXPECT_EQ(convoi_filter_frame_t::get_selected_goods().get_count(), 5u);
}


// Profits near the ends of 64-bit money still sort by their sign: their
// difference would not fit.
TEST_F(convoi_list, the_income_order_holds_at_the_ends_of_the_money_range)
{
	sint64 const most = std::numeric_limits<sint64>::max();
	sint64 const least = std::numeric_limits<sint64>::min();
	named({ "Bus" }, "Most", most);
	named({ "Bus" }, "Debt", -2);
	named({ "Bus" }, "Least", least);
	named({ "Bus" }, "Some", 2);
	convoi_frame_t::set_sortierung(convoi_frame_t::nach_gewinn);
	convoi_frame_t* const list = open_list(w->player());
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(names(list), (names_t{ "Least", "Debt", "Some", "Most" }));
	click_on(list->get_sort_order_button());
	EXPECT_EQ(names(list), (names_t{ "Most", "Some", "Debt", "Least" }));
}


// The list closes its filter window as it goes; that must not make the
// closing of all windows skip the next one.
TEST_F(convoi_list, closing_all_windows_closes_each_also_where_a_list_takes_its_pinned_filter)
{
	convoi_frame_t* const list = open_list(w->player());
	ASSERT_NE(list, nullptr);
	click_on(list->get_filter_settings_button());
	gui_frame_t* const filter = win_find_magic(convoi_frame_t::FILTER_MAGIC);
	ASSERT_NE(filter, nullptr);
	for (kolwin_t& entry : kolwin_state::win_stack) {
		entry.pinned = entry.frame == filter;
	}
	win_raise(list, false);
	ASSERT_NE(open_list(w->world.player(2)), nullptr);  // above the list
	win_close_all(false);
	EXPECT_EQ(win_count(), 0u);
}


// A convoy without vehicles has no place: a right click on its row leaves
// the view where it is instead of moving it off the map.
TEST_F(convoi_list, a_right_click_on_a_convoy_without_vehicles_keeps_the_view)
{
	convoi_t* const empty = named({}, "Empty");
	ASSERT_EQ(empty->get_pos(), koord3d::invalid);
	welt()->set_world_position_3d(w->ground(5, 4)->get_pos());
	koord const before = welt()->get_world_position();
	gui_convoiinfo_t row(empty->self);
	event_t ev;
	ev.event_class = EVC_RELEASE;
	ev.event_code = MOUSE_RIGHT;
	EXPECT_TRUE(row.infowin_event(&ev));
	EXPECT_EQ(welt()->get_world_position(), before);
}
