// The factory window and its statistics chart: layout, the chart's pages
// and saved buttons, the rename sent when the window goes, the position
// buttons, and the window following its factory.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "gui/help_frame.h"
#include "gui/fabrik_info.h"
#include "gui/factory_chart.h"
#include "gui/kolwin.h"
#include "kolcity.h"
#include "kolgraph16_text.h"
#include "kolmenu.h"
#include "utils/cbuffer.h"
#include "gui_factory_world.h"

namespace {

class factory_window : public gui_factory_world_test_t
{
protected:
	// Opens the factory's window as the game does.
	fabrik_info_t* open(fabrik_t* fab)
	{
		fab->zeige_info();
		return dynamic_cast<fabrik_info_t*>(win_find_magic(win_magic_of(fab)));
	}
	std::string path(char const* name) const
	{
		return testing::TempDir() + "kol_fabwin_" + std::to_string(getpid()) + name;
	}
	// A factory of the kind whose input stores are made n stores of coal:
	// goods pages of many rows without a set of their own.
	fabrik_t* with_inputs(char const* kind, koord at, uint32 n)
	{
		fabrik_t* const fab = w->place(kind, at, -1, 0, false);
		array_tpl<ware_production_t>& in = fab->access_eingang();
		ware_besch_t const* const typ = in.empty() ? fab->get_ausgang()[0].get_typ() : in[0].get_typ();
		in.resize(n);
		for (uint32 i = 0; i < n; i++) {
			in[i].set_typ(typ);
		}
		return fab;
	}
};

} // namespace


// 396 wide without inputs, 96 more with; 228 high up to six rows, and two
// inputs with one output take seven rows: 246.
TEST_F(factory_window, the_chart_is_sized_by_its_goods)
{
	struct case_t { char const* kind; uint32 inputs; koord size; uint16 buttons, labels; };
	case_t const cases[] = {
		{ "Coal Mine", 0, koord(396, 228), 3, 1 },
		{ "Coal Power Plant", 1, koord(492, 228), 4, 1 },
		{ "Flour Mill", 2, koord(492, 246), 11, 3 },
	};
	sint16 x = 2;
	for (case_t const& c : cases) {
		fabrik_t* const fab = c.inputs > 1 ? with_inputs(c.kind, koord(x, 2), c.inputs) : w->place(c.kind, koord(x, 2), -1, 0, false);
		x = (sint16)(x + 5);
		factory_chart_t chart(fab);
		EXPECT_EQ(chart.get_groesse(), c.size) << c.kind;
		EXPECT_EQ(chart.get_tabs().get_groesse(), c.size) << c.kind;
		EXPECT_EQ(chart.get_goods_button_count(), c.buttons) << c.kind;
		EXPECT_EQ(chart.get_goods_label_count(), c.labels) << c.kind;
	}
	// Rows 0 "Verbrauch", 1-4 the inputs, 5 "Produktion", 6 the output.
	fabrik_t* const mill = with_inputs("Flour Mill", koord(20, 10), 2);
	factory_chart_t chart(mill);
	gui_label_t const* const labels = chart.get_goods_labels();
	EXPECT_EQ(labels[0].get_pos(), koord(4, 103));
	EXPECT_EQ(labels[1].get_pos(), koord(8, 18 + 103));
	EXPECT_EQ(labels[2].get_pos(), koord(8, 3 * 18 + 103));
	EXPECT_EQ(labels[3].get_pos(), koord(4, 5 * 18 + 103));
	EXPECT_EQ(labels[4].get_pos(), koord(8, 6 * 18 + 103));
	// Input buttons two by two, output buttons in one row.
	EXPECT_EQ(chart.get_goods_buttons()[3].get_pos(), koord(2 * 96 + 10, 2 * 18 + 100));
	EXPECT_EQ(chart.get_goods_buttons()[10].get_pos(), koord(3 * 96 + 10, 6 * 18 + 100));
}


// A power plant offers neither the electricity boost nor its lines; a type
// without boosts hides them but keeps the lines of its demands.
TEST_F(factory_window, production_buttons_only_for_what_the_type_has)
{
	fabrik_t* const plant = w->place("Coal Power Plant", koord(2, 2));
	fabrik_t* const shop = w->place("Grocery", koord(8, 2));
	factory_chart_t p(plant), g(shop);
	EXPECT_FALSE(p.get_prod_button(2).is_enabled());
	EXPECT_FALSE(p.get_ref_line_button(0).is_enabled());
	EXPECT_FALSE(p.get_ref_line_button(3).is_enabled());
	fabrik_besch_t const* const grocery = shop->get_besch();
	EXPECT_EQ(g.get_prod_button(3).is_enabled(), grocery->get_pax_boost() > 0);
	EXPECT_EQ(g.get_prod_button(4).is_enabled(), grocery->get_mail_boost() > 0);
	EXPECT_EQ(g.get_ref_line_button(4).is_enabled(), grocery->get_pax_demand() > 0);
	EXPECT_EQ(g.get_ref_line_value(1), grocery->get_pax_boost());
	for (int m : { 0, 1, 5, 6, 7, 8, 9, 10 }) {
		EXPECT_TRUE(p.get_prod_button(m).is_enabled()) << m;
	}

	// A button on the production page shows its curve; on the goods page the
	// production buttons do nothing.
	EXPECT_FALSE(g.action_triggered(&g.get_prod_button(0), value_t(0L)));
	g.get_tabs().set_active_tab_index(1);
	EXPECT_TRUE(g.action_triggered(&g.get_prod_button(0), value_t(0L)));
	EXPECT_TRUE(g.get_prod_button(0).pressed);
	EXPECT_TRUE(g.action_triggered(&g.get_ref_line_button(4), value_t(0L)));
	EXPECT_TRUE(g.get_ref_line_button(4).pressed);
}


// Saved pressed buttons come back with their curves; a goods button from
// the 33rd on comes back released.
TEST_F(factory_window, the_chart_record_keeps_the_first_32_goods_buttons)
{
	fabrik_t* const mill = with_inputs("Flour Mill", koord(2, 2), 9);
	std::string const file = path(".chart");
	{
		factory_chart_t chart(mill);
		ASSERT_EQ(chart.get_goods_button_count(), 39);
		for (int i : { 1, 31, 33 }) {
			chart.action_triggered(&chart.get_goods_buttons()[i], value_t(0L));
		}
		chart.get_tabs().set_active_tab_index(1);
		chart.action_triggered(&chart.get_prod_button(6), value_t(0L));
		chart.action_triggered(&chart.get_ref_line_button(5), value_t(0L));
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(file.c_str(), loadsave_t::binary, "windows/", "0.112.4"));
		chart.rdwr(&out);
		EXPECT_EQ(out.close(), nullptr);
	}
	factory_chart_t back(nullptr);
	back.set_factory(mill);
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(file.c_str()));
	back.rdwr(&in);
	in.close();
	remove(file.c_str());
	EXPECT_EQ(back.get_tabs().get_active_tab_index(), 1);
	for (int i = 0; i < back.get_goods_button_count(); i++) {
		EXPECT_EQ(back.get_goods_buttons()[i].pressed, i == 1 || i == 31) << i;
	}
	EXPECT_TRUE(back.get_prod_button(6).pressed);
	EXPECT_TRUE(back.get_ref_line_button(5).pressed);
	EXPECT_FALSE(back.get_prod_button(5).pressed);
}


// Statistics at the ends of 64 bits, as a damaged savegame gives them, are
// converted to their shown amounts without overflowing on the way.
TEST_F(factory_window, statistics_at_the_ends_of_64_bits_are_converted_exactly)
{
	fabrik_t* const mill = w->place("Flour Mill", koord(2, 2), -1, 0, false);
	sint64* const stats = const_cast<sint64*>(&mill->get_stats()[0][0]);
	stats[2] = INT64_MAX;  // a boost in 1/256: percent
	stats[3] = INT64_MIN;
	sint64* const stock = const_cast<sint64*>(&mill->get_eingang()[0].get_stats()[0][0]);
	stock[0] = INT64_MAX;  // storage in 1/1024: units
	stock[2] = INT64_MIN;
	factory_chart_t chart(mill);
	struct case_t { gui_chart_t& chart; unsigned a, b; char const* lo; char const* hi; };
	case_t const cases[] = {
		{ chart.get_prod_chart(), 2, 3, "-3,602,879,701,896,396,800", "3,602,879,701,896,396,800" },
		{ chart.get_goods_chart(), 0, 2, "-9,007,199,254,740,992", "9,007,199,254,740,992" },
	};
	for (case_t const& c : cases) {
		c.chart.enable_curve(c.a);
		c.chart.enable_curve(c.b);
		sint64 baseline = 0;
		float scale = 0;
		char lo[128], hi[128];
		c.chart.calc_gui_chart_values(&baseline, &scale, lo, hi, sizeof(lo));
		EXPECT_STREQ(lo, c.lo);
		EXPECT_STREQ(hi, c.hi);
	}
}


// One window per factory, its title the name; "Chart" twice gives back the
// first layout; a factory without links has no position buttons.
TEST_F(factory_window, opens_once_and_the_chart_toggles_back)
{
	fabrik_t* const mine = w->place("Coal Mine", koord(4, 4), -1, 0, false);
	fabrik_info_t* const win = open(mine);
	ASSERT_NE(win, nullptr);
	mine->zeige_info();
	EXPECT_EQ(win_count(), 1u);
	EXPECT_STREQ(win->get_name(), mine->get_name());
	EXPECT_EQ(win->get_fenstergroesse().x, 400);
	EXPECT_EQ(win->get_rdwr_id(), 176u);
	EXPECT_EQ(win->get_consumer_buttons(), nullptr);
	EXPECT_EQ(win->get_supplier_buttons(), nullptr);
	EXPECT_EQ(win->get_city_buttons(), nullptr);
	EXPECT_FALSE(win->has_details_button()) << "no details text is translated";

	koord const size = win->get_fenstergroesse(), min = win->get_min_windowsize();
	koord const chart_at = win->get_chart_button().get_pos(), scroll_at = win->get_scroll().get_pos();
	win->action_triggered(&win->get_chart_button(), value_t(0L));
	sint16 const h = win->get_chart().get_groesse().y;
	EXPECT_TRUE(win->get_chart_button().pressed);
	EXPECT_EQ(win->get_chart_button().get_pos(), chart_at + koord(0, (sint16)(h - 6)));
	EXPECT_EQ(win->get_fenstergroesse(), size + koord(0, h));
	win->action_triggered(&win->get_chart_button(), value_t(0L));
	EXPECT_EQ(win->get_fenstergroesse(), size);
	EXPECT_EQ(win->get_min_windowsize(), min);
	EXPECT_EQ(win->get_chart_button().get_pos(), chart_at);
	EXPECT_EQ(win->get_scroll().get_pos(), scroll_at);

	// The factory's rename reaches the open window.
	mine->set_name("Deep Pit");
	EXPECT_STREQ(win->get_name(), "Deep Pit");
	EXPECT_STREQ(win->get_name_buffer(), "Deep Pit");
}


// A name typed and not confirmed is sent as the window closes, for the
// public player; the current name or an empty field sends nothing.
TEST_F(factory_window, the_rename_is_committed_when_the_window_goes)
{
	fabrik_t* const mine = w->place("Coal Mine", koord(4, 4), -1, 0, false);
	std::string const where = mine->get_pos().get_str();
	struct case_t { char const* typed; bool sent; };
	for (case_t const c : { case_t{ "Pit Nr. 2", true }, case_t{ "", false }, case_t{ nullptr, false } }) {
		tool_recorder_t tools;
		fabrik_info_t* const win = open(mine);
		ASSERT_NE(win, nullptr);
		strcpy(win->get_name_buffer(), c.typed ? c.typed : mine->get_name());
		win_close(win);
		ASSERT_EQ(tools.commands.size(), c.sent ? 1u : 0u) << (c.typed ? c.typed : "unchanged");
		if (c.sent) {
			EXPECT_EQ(tools.commands[0].id, 0x201F);
			EXPECT_EQ(tools.commands[0].param, "f" + where + ",Pit Nr. 2");
			EXPECT_EQ(tools.commands[0].player, 1);
		}
	}
	// A name longer than the field: the field takes its start, whole
	// characters only, and closing the window untouched renames nothing.
	std::string const long_name = std::string(254, 'a') + "\xc3\xa9 Pit";
	mine->set_name(long_name.c_str());
	bool const was_unicode = display_get_unicode();
	display_set_unicode(1);
	tool_recorder_t tools;
	fabrik_info_t* const win = open(mine);
	ASSERT_NE(win, nullptr);
	EXPECT_EQ(std::string(win->get_name_buffer()), std::string(254, 'a'));
	win_close(win);
	EXPECT_TRUE(tools.commands.empty());
	EXPECT_EQ(mine->get_name(), long_name);
	display_set_unicode(was_unicode);
}


// A name being typed stays in the field while the connections change under
// it (a stop built beside the factory, a map turn) and is sent as the window
// goes; only a rename of the factory itself replaces it.
TEST_F(factory_window, a_name_being_typed_outlives_new_connections)
{
	fabrik_t* const mine = w->place("Coal Mine", koord(4, 4), -1, 0, false);
	fabrik_info_t* const win = open(mine);
	ASSERT_NE(win, nullptr);
	redraw();
	strcpy(win->get_name_buffer(), "Pit Nr. 2");
	koord const area_before = win->get_panel().get_groesse();
	w->truck_stop(koord(4, 7));
	redraw();
	ASSERT_NE(win->get_panel().get_groesse(), area_before) << "the stop's lines are in the panel";
	EXPECT_STREQ(win->get_name_buffer(), "Pit Nr. 2");
	welt()->rotate90();
	redraw();
	EXPECT_STREQ(win->get_name_buffer(), "Pit Nr. 2");
	std::string const where = mine->get_pos().get_str();
	tool_recorder_t tools;
	win_close(win);
	ASSERT_EQ(tools.commands.size(), 1u);
	EXPECT_EQ(tools.commands[0].param, "f" + where + ",Pit Nr. 2");
}


// A consumer's button moves the view to the consumer at the highest corner
// of its square; the go-to gadget's state follows the view.
TEST_F(factory_window, position_buttons_move_the_view)
{
	fabrik_t* const mine = w->place("Coal Mine", koord(4, 4), -1, 0, false);
	fabrik_t* const plant = w->place("Coal Power Plant", koord(20, 14));
	mine->add_lieferziel(plant->get_pos().get_2d());
	fabrik_info_t* const win = open(mine);
	ASSERT_NE(win->get_consumer_buttons(), nullptr);
	EXPECT_EQ(win->get_supplier_buttons(), nullptr);
	button_t const& b = win->get_consumer_buttons()[0];
	koord const target = plant->get_pos().get_2d();
	EXPECT_EQ(b.get_targetpos(), target);
	EXPECT_EQ(b.get_pos(), koord(10, (sint16)font_line_height)) << "on the line below the heading";
	win->action_triggered(const_cast<button_t*>(&b), value_t(&target));
	EXPECT_EQ(welt()->get_world_position(),
	          welt()->calc_world_position(koord3d(target, welt()->highest_corner_hgt(target))));
	EXPECT_FALSE(win->is_weltpos());
	welt()->set_world_position_3d(win->get_weltpos(false));
	EXPECT_TRUE(win->is_weltpos());
	welt()->set_world_position(welt()->get_world_position(), 4, 0);
	EXPECT_FALSE(win->is_weltpos()) << "scrolled by pixels";

	fabrik_info_t* const other = open(plant);
	ASSERT_NE(other->get_supplier_buttons(), nullptr);
	EXPECT_EQ(other->get_supplier_buttons()[0].get_targetpos(), mine->get_pos().get_2d());
}


// A factory of very many consumers: the position buttons end with the text's
// last whole row within 16 bits of height, none wraps round over the first.
TEST_F(factory_window, buttons_past_sixteen_bits_of_height_stay_off_the_first_rows)
{
	int const saved = font_line_height;
	font_line_height = 3000;  // a dozen rows of this height pass 32767 pixels as thousands of real ones do
	fabrik_t* const mine = w->place("Coal Mine", koord(4, 4), -1, 0, false);
	uint32 const n = 12;
	for (uint32 i = 0; i < n; i++) {
		koord const at((sint16)(10 + i), 20);
		w->place("Grocery", at);  // a consumer that stands: the text has its line
		mine->add_lieferziel(at);
	}
	fabrik_info_t* const win = open(mine);
	ASSERT_NE(win->get_consumer_buttons(), nullptr);
	uint32 shown = 0;
	for (uint32 i = 0; i < n; i++) {
		button_t const& b = win->get_consumer_buttons()[i];
		if (!b.is_visible()) {
			continue;
		}
		shown++;
		EXPECT_EQ((int)b.get_pos().y, (int)(i + 1) * font_line_height) << i << " on its own row";
	}
	EXPECT_EQ(shown, (uint32)(32767 / font_line_height - 1)) << "the rows below the heading that fit";
	win_close_all(true);
	font_line_height = saved;
}


// A city listing the factory for passengers but not for mail: the panel
// shows "-" for the missing figure (and warns) where it ended the program.
TEST_F(factory_window, a_missing_city_entry_draws_a_dash)
{
	fabrik_t* const shop = w->place("Grocery", koord(4, 4));
	stadt_t* const city = new stadt_t(w->world->player(1), koord(20, 12), 0);
	welt()->insert_city(city);
	shop->add_target_city(city);
	ASSERT_NE(city->get_target_factories_for_pax().get_entry(shop), nullptr);
	city->access_target_factories_for_mail().drop_factory(shop);
	fabrik_info_t* const win = open(shop);
	ASSERT_NE(win->get_city_buttons(), nullptr);
	gui_recorder_t rec;
	win->get_panel().zeichnen(koord(0, 0));
	bool dash = false, name = false;
	for (gui_recorder_t::call_t const& c : rec.named("display_text_proportional_len_clip")) {
		dash |= c.text == "-";
		name |= c.text == city->get_name();
	}
	EXPECT_TRUE(dash && name) << rec.log();
}


// The factory's removal closes its window (it was left drawing a freed factory).
TEST_F(factory_window, goes_with_its_factory)
{
	fabrik_t* const mine = w->place("Coal Mine", koord(4, 4), -1, 0, false);
	ASSERT_NE(open(mine), nullptr);
	tool_recorder_t tools;
	strcpy(dynamic_cast<fabrik_info_t*>(win_top_frame())->get_name_buffer(), "typed");
	hausbauer_t::remove_building(welt(), nullptr, welt()->lookup_kartenboden(mine->get_pos().get_2d())->find<gebaeude_t>());
	EXPECT_EQ(win_count(), 0u);
	EXPECT_TRUE(tools.commands.empty()) << "nothing is renamed as the factory goes";
	redraw();
}


namespace {

// A language whose only text is the details text of the coal mine.
struct details_language_t
{
	std::string const root = std::string(testing::TempDir()) + "kol_fabdetails_" + std::to_string(getpid()) + "/";
	details_language_t()
	{
		for (std::string const& d : { root, root + "text/", root + "pak/", root + "pak/text/" }) {
			mkdir(d.c_str(), 0755);
		}
		std::ofstream(root + "text/xx.tab", std::ios::binary)
		    << "\xC2\xA7" "Test\nfactory_Coal Mine_details\nCoal comes from deep below.\n";
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(root.c_str());
		EXPECT_TRUE(translator::load("pak/"));
		translator::set_language(0);
	}
	~details_language_t()
	{
		translator::reset();
		umgebung_t::program_dir.clear();
		std::string const cmd = "rm -rf '" + root + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}
};

} // namespace


// A type with a translated details text offers "Details" beside "Chart",
// which opens the text in a help window of its own.
TEST_F(factory_window, details_open_the_types_text)
{
	details_language_t language;
	fabrik_t* const mine = w->place("Coal Mine", koord(4, 4), -1, 0, false);
	fabrik_t* const plant = w->place("Coal Power Plant", koord(12, 4));
	fabrik_info_t* const win = open(mine);
	ASSERT_TRUE(win->has_details_button());
	EXPECT_EQ(win->get_details_button().get_pos(), koord(3 * 96 + 10, win->get_chart_button().get_pos().y));
	win->action_triggered(&win->get_details_button(), value_t(0L));
	help_frame_t* const help = dynamic_cast<help_frame_t*>(win_find_magic(win_magic_of(win)));
	ASSERT_NE(help, nullptr);
	EXPECT_EQ(std::string(help->get_text()), std::string("<title>") + mine->get_name() + "</title>Coal comes from deep below.");
	EXPECT_STREQ(help->get_name(), mine->get_name()) << "not the help window's default title";
	EXPECT_FALSE(open(plant)->has_details_button()) << "its type has none";

	// The text goes with its window: left open under the address of a
	// window gone, a later window given that address would raise it as its own.
	sint32 const magic = win_magic_of(win);
	win_close(win);
	EXPECT_EQ(win_find_magic(magic), nullptr);
	win_close_all(true);
}


// The connection text has no line for a consumer or supplier whose square
// holds no factory (one gone, or a damaged game): no button row for it
// either, so every button stays on the line that names its target.
TEST_F(factory_window, a_position_without_a_factory_takes_no_row)
{
	fabrik_t* const mine = w->place("Coal Mine", koord(4, 4), -1, 0, false);
	fabrik_t* const plant = w->place("Coal Power Plant", koord(20, 14));
	mine->add_lieferziel(koord(6, 7));  // nearer, so listed first
	mine->add_lieferziel(plant->get_pos().get_2d());
	plant->add_supplier(koord(24, 18));
	plant->add_lieferziel(koord(26, 20));  // a heading and no line above its suppliers
	ASSERT_EQ(mine->get_lieferziele().get_count(), 2u);
	ASSERT_EQ(plant->get_suppliers().get_count(), 2u);
	for (fabrik_t* const fab : { mine, plant }) {
		fabrik_info_t* const win = open(fab);
		cbuffer_t text;
		fab->connection_info_text(text);
		std::vector<std::string> lines(1);
		for (char const* c = text.get_str(); *c; c++) {
			if (*c == '\n') {
				lines.emplace_back();
			}
			else {
				lines.back() += *c;
			}
		}
		vector_tpl<koord> const& targets = fab == mine ? fab->get_lieferziele() : fab->get_suppliers();
		button_t const* const buttons = fab == mine ? win->get_consumer_buttons() : win->get_supplier_buttons();
		ASSERT_NE(buttons, nullptr);
		koord const named = fab == mine ? plant->get_pos().get_2d() : mine->get_pos().get_2d();
		std::string const where = "(" + std::to_string(named.x) + "," + std::to_string(named.y) + ")";
		button_t const& b = buttons[0];
		EXPECT_EQ(b.get_targetpos(), named) << fab->get_name() << ": the first button is the factory's";
		size_t const row = (size_t)(b.get_pos().y / font_line_height);
		ASSERT_LT(row, lines.size()) << text.get_str();
		EXPECT_NE(lines[row].find(where), std::string::npos) << fab->get_name() << " row " << row << ":\n" << text.get_str();
		EXPECT_EQ(targets.get_count(), 2u);
		if (fab == plant) {
			EXPECT_EQ(win->get_consumer_buttons(), nullptr);
		}
		win_close(win);
	}
}
