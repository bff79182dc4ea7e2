/*
 * Lets the player sort and filter the goods and shows their rates at a planned speed. The choices
 * are static and outlive the window; the controls change them and then call sort_list, which
 * filters and sorts goods indices into goods_order and passes that array to the rows. The speed
 * matters to the order too, because sorting by rate uses it. The average speeds above the list are
 * computed anew with each draw.
 */
#include "goods_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../bauer/warenbauer.h"
#include "../besch/ware_besch.h"
#include "../dataobj/translator.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../utils/kolstring.h"

// This indexes sort_keys and selects the case in compare_goods_t, so it has to stay within 0 to 4.
int goods_frame_t::sort_mode = 0;
bool goods_frame_t::descending = false;
int goods_frame_t::relative_speed = 100;
bool goods_frame_t::used_only = false;
karte_t* goods_frame_t::welt = nullptr;

namespace {

// The order of the keys must match the sort modes.
char const* const sort_keys[] = { "gl_btn_unsort", "gl_btn_sort_name", "gl_btn_sort_revenue", "gl_btn_sort_bonus",
                                  "gl_btn_sort_catg" };

// Orders two goods indices for std::sort, which needs a strict order: for equal goods the result
// is false both ways, ascending or descending.
struct compare_goods_t
{
	int mode;
	bool descending;
	int speed;

	bool operator()(uint16 const a, uint16 const b) const
	{
		ware_besch_t const* const wa = warenbauer_t::get_info(a);
		ware_besch_t const* const wb = warenbauer_t::get_info(b);
		// The differences are taken in 64 bits, so a large rate cannot overflow and turn the order
		// round.
		sint64 c = 0;
		switch (mode) {
			case 0: c = (sint64)a - b; break;
			case 2: c = goods_stats_t::rate(wa, speed) - goods_stats_t::rate(wb, speed); break;
			case 3: c = (sint64)wa->get_speed_bonus() - wb->get_speed_bonus(); break;
			case 4: c = (sint64)wa->get_catg() - wb->get_catg(); break;
			// Mode 1 ends up here with c still 0, so the comparison of names below decides.
			default: break;
		}
		if (c == 0) {
			// Ties are settled by the translated name, so the order within a category follows the
			// player's language. Mode 0 does not get here for two different goods, as their
			// indices differ.
			c = strcmp(translator::translate(wa->get_name()), translator::translate(wb->get_name()));
		}
		return descending ? c > 0 : c < 0;
	}
};

} // namespace


void goods_frame_t::reset_choices()
{
	sort_mode = 0;
	descending = false;
	relative_speed = 100;
	used_only = false;
}


goods_frame_t::goods_frame_t(karte_t* const w) :
	gui_frame_t(translator::translate("gl_title")),
	sort_label("hl_txt_sort", 240, ALIGN_LEFT),
	percent_label(nullptr, 215, ALIGN_RIGHT),
	rows(w),
	scroll(&rows)
{
	// sort_list reads the static world, so it has to be set before the call further down.
	welt = w;
	int const L = font_line_height;
	update_percent_text();
	// The label gets the buffer once; later changes of speed just rewrite the buffer.
	percent_label.set_text_pointer(percent_text);
	percent_label.set_pos(koord((92 + 4) * 3 + 10 + 5, 14 - 16 + 4));
	add_komponente(&percent_label);

	slower_button.init(button_t::BT_REPEAT_LEFT, "", koord((92 + 4) * 3 + 10 - 20, 2), koord(10, 14));
	slower_button.add_listener(this);
	add_komponente(&slower_button);
	faster_button.init(button_t::BT_REPEAT_RIGHT, "", koord((92 + 4) * 3 + 10 + 10, 2), koord(10, 14));
	faster_button.add_listener(this);
	add_komponente(&faster_button);

	sint16 const y1 = (sint16)(14 + 5 * L + 4);
	used_only_button.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "Show only used", koord(10, y1));
	used_only_button.set_tooltip_text("Only show goods which are currently handled by factories");
	used_only_button.pressed = used_only;
	used_only_button.add_listener(this);
	add_komponente(&used_only_button);

	sint16 const y2 = (sint16)(y1 + L + 2);
	sort_label.set_pos(koord(10, y2));
	add_komponente(&sort_label);

	sint16 const y3 = (sint16)(y2 + L + 1);
	sort_button.init(button_t::BT_ROUNDBOX, "", koord(10, y3), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	sort_button.add_listener(this);
	add_komponente(&sort_button);
	order_button.init(button_t::BT_ROUNDBOX, "", koord(92 + 4 + 10, y3), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	order_button.add_listener(this);
	add_komponente(&order_button);

	sint16 const y4 = (sint16)(y3 + 14 + 2);
	scroll.set_pos(koord(1, y4));
	scroll.set_scroll_amount_y(L + 1);
	add_komponente(&scroll);

	sort_list();

	int h = (warenbauer_t::get_waren_anzahl() + 1) * (L + 1) + y4;
	// The height covers all goods types, listed or not, until it would pass 450. With a line
	// height of 11, y4 is 114: 27 types give 28 * 12 + 114 = 450, while 28 types would give 462
	// and get the fixed 455 instead.
	if (h > 450) {
		h = 27 * L + y4 + 16 + 28;
	}
	set_fenstergroesse(koord(4 * 3 + 92 * 4 + 10 + 10, (sint16)h));
	set_min_windowsize(koord(400, (sint16)(3 * L + 16 + y4 + 4)));
	set_resizemode(RESIZE_VERTICAL);
	// A resize by nothing still fits the scroll pane to the window size just set.
	resize_by(koord(0, 0));
}


void goods_frame_t::update_percent_text()
{
	// Within the bounds the text has room for, whatever the class data holds.
	int const speed = relative_speed < 1 ? 1 : (relative_speed > max_relative_speed ? max_relative_speed : relative_speed);
	char text[16];
	// The label shows the difference from the average: 100 gives "0", 150 gives "50". Within the
	// bounds the text runs from "-99" to "9900" and fits the 8 bytes of percent_text.
	snprintf(text, sizeof(text), "%i", speed - 100);
	strncpy_terminated(percent_text, text, sizeof(percent_text));
}


void goods_frame_t::resize_by(koord const delta)
{
	// The frame has to take its new size first, since the pane is computed from it.
	gui_frame_t::resize_by(delta);
	scroll.set_groesse(get_fenstergroesse() - scroll.get_pos() - koord(0, 16));
}


void goods_frame_t::sort_list()
{
	sort_button.set_text(sort_keys[sort_mode]);
	order_button.set_text(descending ? "hl_btn_sort_desc" : "hl_btn_sort_asc");

	vector_tpl<ware_besch_t const*> const& used = welt->get_used_goods_list();
	int n = 0;
	uint16 const all = warenbauer_t::get_waren_anzahl();
	// The second condition keeps n within the 256 places of goods_order.
	for (uint16 i = 0; i < all && n < 256; i++) {
		ware_besch_t const* const besch = warenbauer_t::get_info(i);
		// Goods without a price are left out whatever the filter says.
		if (besch->get_preis() != 0 && (!used_only || used.is_contained(besch))) {
			goods_order[n++] = i;
		}
	}
	std::sort(goods_order, goods_order + n, compare_goods_t{ sort_mode, descending, relative_speed });
	// The rows keep the pointer to goods_order instead of a copy, so the array must live as long
	// as they do. If nothing passes the filter, n is 0 and the list is empty.
	rows.update_goodslist(goods_order, relative_speed, n);
}


bool goods_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &sort_button) {
		sort_mode = (sort_mode + 1) % 5;
	}
	else if (sender == &order_button) {
		descending = !descending;
	}
	else if (sender == &slower_button) {
		// At the limit the click counts as handled but nothing is sorted again. The lowest speed
		// reachable is 1, by the step down from 2.
		if (relative_speed < 2) {
			return true;
		}
		relative_speed--;
	}
	else if (sender == &faster_button) {
		if (relative_speed >= max_relative_speed) {
			return true;
		}
		relative_speed++;
	}
	else if (sender == &used_only_button) {
		used_only = !used_only;
		used_only_button.pressed = used_only;
	}
	else {
		return true;
	}
	// One call serves all five controls: it also renews the texts of the sort and order buttons.
	sort_list();
	update_percent_text();
	return true;
}


void goods_frame_t::zeichnen(koord const pos, koord const size)
{
	gui_frame_t::zeichnen(pos, size);
	update_percent_text();
	int const L = font_line_height;
	auto const scaled = [](waytype_t wt) {
		// The product is formed in 64 bits and the division drops the fraction: an average of 85
		// at 150 percent gives 127.
		return (int)((sint64)welt->get_average_speed(wt) * relative_speed / 100);
	};
	speed_text.clear();
	speed_text.printf(translator::translate("Speedbonus\nroad %i km/h, rail %i km/h\nships %i km/h, planes %i km/h."),
	                  scaled(road_wt), scaled(track_wt), scaled(water_wt), scaled(air_wt));
	display_multiline_text(pos.x + 11, pos.y + 14 + 4, speed_text, 215);
	// The buffer is shared by the three texts, so each has to be drawn before the next one
	// replaces it.
	speed_text.clear();
	speed_text.printf(translator::translate("tram %i km/h, monorail %i km/h\nmaglev %i km/h, narrowgauge %i km/h."),
	                  scaled(tram_wt), scaled(monorail_wt), scaled(maglev_wt), scaled(narrowgauge_wt));
	display_multiline_text(pos.x + 11, pos.y + 14 + 3 * L + 4, speed_text, 215);
	speed_text.clear();
	speed_text.printf(translator::translate("100 km/h = %i tiles/month"), (int)welt->speed_to_tiles_per_month(1280));
	display_multiline_text(pos.x + 11, pos.y + 14 + 5 * L + 4, speed_text, 215);
}
