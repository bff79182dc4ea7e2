/*
 * Shows the city list below its sort buttons and, on demand, charts between the two. The rows come
 * from citylist_stats_t inside a scroll pane; the sort buttons change the static choice and have
 * the rows sorted anew. The charts are fed from shown_year and shown_month, which take_statistics
 * fills at construction and again on each draw while the charts are open. resize_by gives the list
 * the height that the charts leave.
 */
#include "citylist_frame.h"

#include <cstring>

#include "../dataobj/translator.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"

citylist::sort_mode_t citylist_frame_t::sortby = citylist::by_name;
bool citylist_frame_t::sortreverse = false;
karte_t* citylist_frame_t::welt = nullptr;
char const* const citylist_frame_t::sort_text[citylist::SORT_MODES] = { "Name", "citicens", "Growth" };
char citylist_frame_t::total_text[total_text_size] = "";

namespace {

struct statistic_t
{
	char const* key;
	uint8 colour;
	int type;
};

// The position in this table is also the column read from shown_year and shown_month and the
// number of the curve and its button, so entries cannot be reordered on their own.
statistic_t const statistics[citylist_frame_t::STATISTICS] = {
	{ "citicens", 215, 0 }, { "Growth", 136, 0 },     { "Towns", 79, 0 },     { "Factories", 71, 0 },
	{ "Convoys", 53, 0 },   { "Verkehrsteilnehmer", 87, 0 }, { "ratio_pax", 103, 1 }, { "Passagiere", 100, 0 },
	{ "sended", 175, 1 },   { "Post", 171, 0 },       { "Arrived", 191, 1 },  { "Goods", 189, 0 },
};

char const* order_text(bool reverse) { return reverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc"; }

} // namespace


citylist_frame_t::citylist_frame_t(karte_t* const w) :
	gui_frame_t(translator::translate("City list")),
	sort_label("hl_txt_sort", 240, ALIGN_LEFT),
	stats(w, sortby, sortreverse),
	scroll(&stats)
{
	// take_statistics reads the static welt, which must therefore be set first. stats is built
	// before this body runs and so is given w.
	welt = w;
	take_statistics();
	int const L = font_line_height;
	sort_label.set_pos(koord(10, (sint16)(39 - 14 - L)));
	add_komponente(&sort_label);
	sort_button.init(button_t::BT_ROUNDBOX, sort_text[sortby], koord(10, 40 - 14), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	sort_button.add_listener(this);
	add_komponente(&sort_button);
	order_button.init(button_t::BT_ROUNDBOX, order_text(sortreverse), koord(10 + 92 + 4, 40 - 14),
	                  koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	order_button.add_listener(this);
	add_komponente(&order_button);
	chart_button.init(button_t::BT_ROUNDBOX | button_t::BT_STATE, "Chart", koord(10 + 3 * (92 + 4), 40 - 14),
	                  koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	chart_button.set_tooltip_text("Show/hide statistics");
	chart_button.add_listener(this);
	add_komponente(&chart_button);

	scroll.set_scroll_amount_y(L + 1);
	add_komponente(&scroll);

	period_tabs.append_tab(&year_chart, translator::translate("Years"));
	period_tabs.append_tab(&month_chart, translator::translate("Months"));
	period_tabs.set_pos(koord(0, 42));
	period_tabs.set_groesse(koord(3 * 4 + 4 * 92 + 10 + 10, 168 - 3 * 14 - 16));
	period_tabs.set_visible(false);
	add_komponente(&period_tabs);

	int i = 0;
	for (gui_chart_t* const chart : { &year_chart, &month_chart }) {
		chart->set_pos(koord(60, 26));
		chart->set_groesse(koord(400 - 68, 202 - 3 * 14 - 86));
		chart->set_dimension(12, 144);
		chart->set_visible(false);
		chart->set_background_color(230);
		// The first pass takes the years, the second the months. The curves get addresses inside
		// this window's own arrays, which later draws refresh in place without adding the curves
		// again.
		sint64 const* const values = i++ == 0 ? &shown_year[0][0] : &shown_month[0][0];
		for (int s = 0; s < STATISTICS; s++) {
			chart->append_curve(statistics[s].colour, values, karte_t::MAX_WORLD_COST, s, 12, statistics[s].type, false, true,
			                    s == 1 ? 1 : 0);
		}
	}
	for (int s = 0; s < STATISTICS; s++) {
		button_t& b = curve_buttons[s];
		// Four buttons stand in a row: s = 6 gives column 2 and row 1, hence x = 202 and y = 176.
		b.init(button_t::BT_BOX | button_t::BT_STATE, statistics[s].key,
		       koord((sint16)(96 * (s % 4) + 10), (sint16)(16 * (s / 4) + 202 - 3 * 14)),
		       koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
		b.background_colour = statistics[s].colour;
		b.set_visible(false);
		b.pressed = false;
		b.add_listener(this);
		add_komponente(&b);
	}

	set_fenstergroesse(koord(400, (sint16)(3 * L + 16 + 214)));
	set_min_windowsize(koord(400, (sint16)(3 * L + 16 + 46)));
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
}


void citylist_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	bool const open = chart_button.pressed;
	// With a window height of 300 the list gets 300 - 59 = 241 pixels, or 73 while the charts take
	// their 168. Its top moves down by the same 168.
	koord const list = get_fenstergroesse() - koord(0, (sint16)(16 + 43 + (open ? 168 : 0)));
	scroll.set_pos(koord(0, (sint16)(open ? 42 + 168 : 42)));
	scroll.set_groesse(list);
	set_dirty();
}


bool citylist_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &sort_button || sender == &order_button) {
		if (sender == &sort_button) {
			sortby = (citylist::sort_mode_t)((sortby + 1) % citylist::SORT_MODES);
			sort_button.set_text(sort_text[sortby]);
		}
		else {
			sortreverse = !sortreverse;
			order_button.set_text(order_text(sortreverse));
		}
		stats.sort(sortby, sortreverse);
		stats.recalc_size();
		return true;
	}
	if (sender == &chart_button) {
		chart_button.pressed = !chart_button.pressed;
		bool const open = chart_button.pressed;
		year_chart.set_visible(open);
		period_tabs.set_visible(open);
		int const L = font_line_height;
		// The minimum height also differs by 168, as 214 against 46. It is set before the resize
		// by zero, which is called to lay out the list anew.
		set_min_windowsize(koord(400, (sint16)(3 * L + 16 + (open ? 214 : 46))));
		for (button_t& b : curve_buttons) {
			b.set_visible(open);
		}
		resize_by(koord(0, 0));
		return true;
	}
	for (int s = 0; s < STATISTICS; s++) {
		if (sender == &curve_buttons[s]) {
			button_t& b = curve_buttons[s];
			b.pressed = !b.pressed;
			// Both charts are told, so a curve chosen under one tab is also chosen under the
			// other.
			year_chart.set_curve_shown((unsigned)s, b.pressed);
			month_chart.set_curve_shown((unsigned)s, b.pressed);
			return true;
		}
	}
	return true;
}


void citylist_frame_t::take_statistics()
{
	// The lengths come from the copies, so the world's arrays must have the same dimensions. Row
	// 0, the running year or month, is computed after the copying, which would otherwise overwrite
	// it.
	memcpy(shown_year, welt->get_finance_history_year(), sizeof(shown_year));
	memcpy(shown_month, welt->get_finance_history_month(), sizeof(shown_month));
	welt->compute_world_statistics(shown_month[0], shown_year[0]);
}


void citylist_frame_t::zeichnen(koord const pos, koord const size)
{
	if (chart_button.pressed) {
		take_statistics();
	}
	gui_frame_t::zeichnen(pos, size);
	// The rows write total_text while the base class draws them. Printed any earlier, the line
	// would show the totals of the previous draw.
	display_text_proportional_len_clip(pos.x + 2, pos.y + 18, total_text, DT_ALIGN_LEFT | DT_DIRTY, 240, -1);
}
