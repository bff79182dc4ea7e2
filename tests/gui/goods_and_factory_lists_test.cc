// The goods list and the factory list: what they list, in which order,
// their sizes, and what a click on a row does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "dataobj/translator.h"
#include "gui/factorylist_frame.h"
#include "gui/goods_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16_text.h"
#include "utils/cbuffer.h"
#include "gui_factory_world.h"

namespace {

class goods_list : public gui_factory_world_test_t
{
protected:
	void SetUp() override
	{
		gui_factory_world_test_t::SetUp();
		goods_frame_t::reset_choices();
	}
	void TearDown() override
	{
		goods_frame_t::reset_choices();
		gui_factory_world_test_t::TearDown();
	}

	static std::vector<uint16> order(goods_frame_t const& f)
	{
		return std::vector<uint16>(f.get_order(), f.get_order() + f.get_rows().get_count());
	}
	static std::string name(uint16 i) { return translator::translate(warenbauer_t::get_info(i)->get_name()); }
};

class factory_list : public gui_factory_world_test_t
{
protected:
	void SetUp() override
	{
		gui_factory_world_test_t::SetUp();
		factorylist_frame_t::set_sortierung(factorylist::by_name);
		factorylist_frame_t::set_reverse(false);
	}
	void TearDown() override
	{
		factorylist_frame_t::set_sortierung(factorylist::by_name);
		factorylist_frame_t::set_reverse(false);
		gui_factory_world_test_t::TearDown();
	}

	std::vector<fabrik_t*> world_order() const
	{
		std::vector<fabrik_t*> v;
		for (fabrik_t* const f : welt()->get_fab_list()) {
			v.push_back(f);
		}
		return v;
	}
	static std::vector<fabrik_t*> rows(factorylist_frame_t& f)
	{
		std::vector<fabrik_t*> v;
		for (fabrik_t* const fab : f.get_rows().get_factories()) {
			v.push_back(fab);
		}
		return v;
	}
};

} // namespace


// The window's height follows the number of goods types, all of them, up to
// a cap; the list leaves out goods without a price.
TEST_F(goods_list, opens_as_high_as_its_goods_and_lists_only_priced_ones)
{
	int const saved = font_line_height;
	uint16 const n = warenbauer_t::get_waren_anzahl();
	struct case_t { int line_height, y4, height; };
	for (case_t const c : { case_t{ 11, 114, (n + 1) * 12 + 114 }, case_t{ 40, 14 + 5 * 40 + 4 + 42 + 41 + 16, 0 } }) {
		font_line_height = c.line_height;
		goods_frame_t f(welt());
		int const expected = c.height ? c.height : 27 * 40 + c.y4 + 16 + 28;
		EXPECT_EQ(f.get_fenstergroesse(), koord(400, (sint16)expected)) << c.line_height;
		EXPECT_EQ(f.get_min_windowsize(), koord(400, (sint16)(3 * c.line_height + 16 + c.y4 + 4)));
		EXPECT_EQ(f.get_resizemode(), RESIZE_VERTICAL);
	}
	font_line_height = saved;
	ASSERT_EQ(n * 12 + 12 + 114, 222) << "the demo set's eight goods";

	goods_frame_t f(welt());
	std::vector<uint16> const listed = order(f);
	for (uint16 i = 0; i < n; i++) {
		bool const in = std::find(listed.begin(), listed.end(), i) != listed.end();
		EXPECT_EQ(in, warenbauer_t::get_info(i)->get_preis() != 0) << name(i);
	}
	EXPECT_EQ(listed.size(), n - 1u) << "only \"None\" has no price";
}


// Unsorted is the index order, reversed when descending; ties of a
// criterion go by name in the chosen direction; "used only" keeps the goods
// the world's factories handle, passengers and mail.
TEST_F(goods_list, sorts_by_index_criterion_and_name_and_filters_the_used)
{
	w->place("Coal Mine", koord(2, 2), -1, 0, false);
	goods_frame_t f(welt());
	f.action_triggered(&f.get_order_button(), value_t(0L));
	std::vector<uint16> const down = order(f);
	for (size_t i = 1; i < down.size(); i++) {
		EXPECT_GT(down[i - 1], down[i]);
	}
	EXPECT_STREQ(f.get_order_button().get_text(), "hl_btn_sort_desc");

	// By speed bonus: the five freight goods share theirs, so their names decide.
	for (int i = 0; i < 3; i++) {
		f.action_triggered(&f.get_sort_button(), value_t(0L));
	}
	ASSERT_EQ(goods_frame_t::get_sort_mode(), 3);
	for (bool const descending : { true, false }) {
		std::vector<uint16> const o = order(f);
		for (size_t i = 1; i < o.size(); i++) {
			ware_besch_t const* const a = warenbauer_t::get_info(o[i - 1]);
			ware_besch_t const* const b = warenbauer_t::get_info(o[i]);
			if (a->get_speed_bonus() == b->get_speed_bonus()) {
				EXPECT_EQ(name(o[i - 1]) > name(o[i]), descending) << name(o[i - 1]) << " " << name(o[i]);
			}
			else {
				EXPECT_EQ(a->get_speed_bonus() > b->get_speed_bonus(), descending);
			}
		}
		f.action_triggered(&f.get_order_button(), value_t(0L));
	}

	f.action_triggered(&f.get_used_only_button(), value_t(0L));
	EXPECT_TRUE(f.get_used_only_button().pressed);
	std::vector<std::string> used;
	for (uint16 const i : order(f)) {
		used.push_back(warenbauer_t::get_info(i)->get_name());
	}
	std::sort(used.begin(), used.end());
	EXPECT_EQ(used, (std::vector<std::string>{ "Coal", "Passagiere", "Post" }));
	// A new window keeps the choices of the last.
	goods_frame_t again(welt());
	EXPECT_EQ(order(again).size(), 3u);
	EXPECT_TRUE(again.get_used_only_button().pressed);
}


// The arrows change the planned speed by one percent: never below 1 (the
// label stays at -99) and never above the bound that keeps the rates and
// the label in range.
TEST_F(goods_list, the_relative_speed_stays_within_its_bounds)
{
	goods_frame_t f(welt());
	EXPECT_STREQ(f.get_percent_text(), "0");
	ware_besch_t const* const coal = warenbauer_t::get_info_by_name("Coal");
	sint64 const at_average = goods_stats_t::rate(coal, 100);
	EXPECT_EQ(at_average, std::max<sint64>((sint64)coal->get_preis() * welt()->get_settings().get_bonus_basefactor(),
	                                       (sint64)coal->get_preis() * 1000));
	for (int i = 0; i < 120; i++) {
		f.action_triggered(&f.get_slower_button(), value_t(1L));
	}
	EXPECT_EQ(goods_frame_t::get_relative_speed(), 1);
	f.zeichnen(koord(0, 0), f.get_fenstergroesse());
	EXPECT_STREQ(f.get_percent_text(), "-99");

	for (int i = 0; i < goods_frame_t::max_relative_speed + 50; i++) {
		f.action_triggered(&f.get_faster_button(), value_t(1L));
	}
	EXPECT_EQ(goods_frame_t::get_relative_speed(), goods_frame_t::max_relative_speed);
	f.zeichnen(koord(0, 0), f.get_fenstergroesse());
	EXPECT_STREQ(f.get_percent_text(), "9900");
	// The largest price and bonus at the bound are a 64-bit product.
	EXPECT_GT(goods_stats_t::rate(coal, goods_frame_t::max_relative_speed), at_average);
}


// Each row: swatch, name, rate, bonus, category, weight at fixed places.
TEST_F(goods_list, rows_show_rate_bonus_category_and_weight)
{
	goods_frame_t f(welt());
	gui_recorder_t rec;
	goods_stats_t& rows = const_cast<goods_stats_t&>(f.get_rows());
	rows.zeichnen(koord(0, 0));
	int const coal_row = [&] {
		std::vector<uint16> const o = order(f);
		return (int)(std::find(o.begin(), o.end(), warenbauer_t::get_info_by_name("Coal")->get_index()) - o.begin());
	}();
	int const y = coal_row * (font_line_height + 1);
	ware_besch_t const* const coal = warenbauer_t::get_info_by_name("Coal");
	EXPECT_TRUE(rec.has("display_fillbox_wh_clip(3," + std::to_string(y + 1) + ",6,6," + std::to_string(coal->get_color()) + ",1)"))
		<< rec.log();
	bool name = false, bonus = false, weight = false;
	for (gui_recorder_t::call_t const& c : rec.named("display_text_proportional_len_clip")) {
		if (c.args.size() >= 2 && c.args[1] == y) {
			name |= c.args[0] == 14 && c.text == "Coal";
			bonus |= c.args[0] == 155 && c.text == std::to_string(coal->get_speed_bonus()) + "%";
			weight |= c.args[0] == 310 && c.text == std::to_string(coal->get_weight_per_unit()) + "Kg";
		}
	}
	EXPECT_TRUE(name && bonus && weight) << rec.log();
}


// "(inputs+in transit, outputs, production) ": a dash for what a factory
// does not have.
TEST_F(factory_list, rows_show_stocks_with_dashes_for_what_is_missing)
{
	fabrik_t* const plant = w->place("Coal Power Plant", koord(2, 2));
	fabrik_t* const mine = w->place("Coal Mine", koord(8, 2), -1, 0, false);
	cbuffer_t buf;
	factorylist_stats_t::row_text(plant, buf);
	std::string const production = std::to_string(plant->get_current_production());
	EXPECT_EQ(std::string(buf), std::string(plant->get_name()) + " (0+0, -, " + production + ") ");
	factorylist_stats_t::row_text(mine, buf);
	EXPECT_EQ(std::string(buf), std::string(mine->get_name()) + " (-, 0, " + std::to_string(mine->get_current_production()) + ") ");
}


// Equal values go by name ignoring case, equal names keep the world's
// order in both directions; factories without inputs come first by input.
TEST_F(factory_list, ties_keep_the_world_order_in_both_directions)
{
	w->place("Coal Mine", koord(2, 2), -1, 0, false);
	w->place("Coal Power Plant", koord(6, 2));
	w->place("Coal Mine", koord(10, 2), -1, 0, false);
	w->place("Flour Mill", koord(14, 2));
	w->place("Coal Mine", koord(18, 2), -1, 0, false);
	std::vector<fabrik_t*> mines;
	for (fabrik_t* const f : world_order()) {
		if (std::string(f->get_besch()->get_name()) == "Coal Mine") {
			mines.push_back(f);
		}
	}
	factorylist_frame_t f(welt());
	for (bool const descending : { false, true }) {
		std::vector<fabrik_t*> listed, listed_mines;
		for (fabrik_t* const fab : rows(f)) {
			if (std::find(mines.begin(), mines.end(), fab) != mines.end()) {
				listed_mines.push_back(fab);
			}
		}
		EXPECT_EQ(listed_mines, mines) << descending;
		std::vector<fabrik_t*> const r = rows(f);
		EXPECT_EQ(std::string(r.front()->get_name()), descending ? "Flour Mill" : "Coal Mine");
		f.action_triggered(&f.get_order_button(), value_t(0L));
	}
	ASSERT_FALSE(factorylist_frame_t::get_reverse());

	f.action_triggered(&f.get_sort_button(), value_t(0L));
	ASSERT_EQ(factorylist_frame_t::get_sortierung(), factorylist::by_input);
	std::vector<fabrik_t*> const by_input = rows(f);
	for (size_t i = 0; i < 3; i++) {
		EXPECT_TRUE(by_input[i]->get_eingang().empty()) << i;
	}
	EXPECT_FALSE(by_input[3]->get_eingang().empty());
	// Six steps of the sort button come back to the name; the direction stays.
	for (int i = 0; i < 5; i++) {
		f.action_triggered(&f.get_sort_button(), value_t(0L));
	}
	EXPECT_EQ(factorylist_frame_t::get_sortierung(), factorylist::by_name);
	EXPECT_STREQ(f.get_sort_button().get_text(), "Fabrikname");
	EXPECT_FALSE(factorylist_frame_t::get_reverse());
}


// Production figures whose product leaves 32 bits still sort by size.
TEST_F(factory_list, large_productions_compare_in_64_bits)
{
	fabrik_t* const big = w->place("Coal Mine", koord(2, 2), -1, 0, false);
	fabrik_t* const small = w->place("Coal Mine", koord(8, 2), -1, 0, false);
	big->set_base_production((1 << 23) + 1);
	small->set_base_production(1000);
	ASSERT_GT((sint64)big->get_base_production() * big->get_prodfactor(), (sint64)0x7FFFFFFF);
	factorylist_frame_t::set_sortierung(factorylist::by_maxprod);
	factorylist_frame_t f(welt());
	EXPECT_EQ(rows(f), (std::vector<fabrik_t*>{ small, big }));
}


// The list is 210 wide and a row per factory high; a factory built while it
// is open shows at the next drawing. A press and release on a row's button
// column moves the view to the factory, a right click anywhere does too.
TEST_F(factory_list, follows_the_world_and_moves_the_view_from_its_rows)
{
	factorylist_frame_t* const f = new factorylist_frame_t(welt());
	EXPECT_EQ(f->get_rows().get_groesse(), koord(210, 0));
	EXPECT_EQ(f->get_fenstergroesse(), koord(400, (sint16)(18 * font_line_height + 65)));
	ASSERT_GT(win_open_at(0, 40, f, WIN_PLAIN, 158), 0);
	redraw();
	fabrik_t* const far = w->place("Coal Mine", koord(26, 18), -1, 0, false);
	fabrik_t* const near = w->place("Coal Power Plant", koord(2, 2));
	redraw();
	ASSERT_EQ(f->get_rows().get_factories().get_count(), 2u);
	EXPECT_EQ(f->get_rows().get_groesse(), koord(210, (sint16)(2 * (font_line_height + 1))));
	fabrik_t* const first = f->get_rows().get_factories()[0];
	fabrik_t* const second = f->get_rows().get_factories()[1];
	EXPECT_EQ(first, far) << "Coal Mine before Coal Power Plant";

	int const row_y = 40 + 16 + 30 + 3;
	welt()->set_world_position(koord(0, 0), 0, 0);
	press(5, row_y);
	EXPECT_EQ(f->get_rows().get_selected_row(), 0u) << "the row's button shows pressed while held";
	release(5, row_y);
	EXPECT_EQ(welt()->get_world_position(), welt()->calc_world_position(first->get_pos()));
	click(200, row_y + font_line_height + 1, MOUSE_RIGHT);
	EXPECT_EQ(welt()->get_world_position(), welt()->calc_world_position(second->get_pos()));
	EXPECT_EQ(second, near);
	// A press and release on the text opens the factory's window.
	advance(1000);
	click(200, row_y);
	EXPECT_NE(win_find_magic(win_magic_of(first)), nullptr);
	win_close(f);
}
