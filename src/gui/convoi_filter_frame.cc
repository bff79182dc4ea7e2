/*
 * Keeps the check boxes, the filter flags and the goods ticks in step and hands the result to the
 * list window. Each user change ends in push_filter_settings(), which rebuilds the shared goods
 * list from the ticks and passes it on with the flags and the name text. A new window takes its
 * flags from the caller and its ticks and text from the shared data. With several windows open,
 * the shared goods are those of the window that pushed last. The list window must exist as long as
 * this one can push.
 */
#include "convoi_filter_frame.h"

#include <algorithm>

#include "../bauer/warenbauer.h"
#include "../besch/ware_besch.h"
#include "../dataobj/translator.h"
#include "../kolevent.h"
#include "convoi_frame.h"

char convoi_filter_frame_t::name_filter_text[convoi_filter_frame_t::NAME_FILTER_SIZE] = "";
slist_tpl<ware_besch_t const*> convoi_filter_frame_t::selected_goods;

namespace {

using flag = convoi_filter_frame_t::filter_flag_t;

constexpr sint16 D = GUI_BUTTON_HEIGHT;

// Entry i describes filter_buttons[i]: the constructor and action_triggered() pair them by index,
// so the order matters and there must be FILTER_BUTTONS entries.
struct filter_box_t
{
	char const* key;
	uint32 flag;
	koord pos;
};

// The goods group box (index 1) is moved to the right column by the layout.
filter_box_t const filter_boxes[convoi_filter_frame_t::FILTER_BUTTONS] = {
	{ "clf_chk_name_filter", flag::name_filter, koord(4, 2) },
	{ "clf_chk_waren", flag::ware_filter, koord(125, 2) },
	{ "clf_chk_type_filter", flag::typ_filter, koord(4, 2 * D + 4) },
	{ "clf_chk_cars", flag::lkws_filter, koord(9, 3 * D + 4) },
	{ "clf_chk_trains", flag::zuege_filter, koord(9, 4 * D + 4) },
	{ "clf_chk_ships", flag::schiffe_filter, koord(9, 5 * D + 4) },
	{ "clf_chk_aircrafts", flag::aircraft_filter, koord(9, 6 * D + 4) },
	{ "clf_chk_monorail", flag::monorail_filter, koord(9, 7 * D + 4) },
	{ "clf_chk_maglev", flag::maglev_filter, koord(9, 8 * D + 4) },
	{ "clf_chk_narrowgauge", flag::narrowgauge_filter, koord(9, 9 * D + 4) },
	{ "clf_chk_trams", flag::tram_filter, koord(9, 10 * D + 4) },
	{ "clf_chk_spezial_filter", flag::spezial_filter, koord(4, 11 * D + 8) },
	{ "clf_chk_noroute", flag::noroute_filter, koord(9, 12 * D + 8) },
	{ "clf_chk_stucked", flag::stucked_filter, koord(9, 13 * D + 8) },
	{ "clf_chk_noincome", flag::noincome_filter, koord(9, 14 * D + 8) },
	{ "clf_chk_indepot", flag::indepot_filter, koord(9, 15 * D + 8) },
	{ "clf_chk_noschedule", flag::nofpl_filter, koord(9, 16 * D + 8) },
	{ "clf_chk_noline", flag::noline_filter, koord(9, 17 * D + 8) },
	{ "clf_chk_obsolete", flag::obsolete_filter, koord(9, 18 * D + 8) },
};

constexpr int CHECKBOX = button_t::BT_CHECKBOX | button_t::BT_STATE;

} // namespace


// Clears only the shared data; a window already open keeps its ticks and writes them back at its
// next push.
void convoi_filter_frame_t::reset_settings()
{
	name_filter_text[0] = 0;
	selected_goods.clear();
}


bool convoi_filter_frame_t::ware_item_t::infowin_event(event_t const* const ev)
{
	bool const taken = button_t::infowin_event(ev);
	if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT) {
		// There is no position check here, so the container has to pass on only releases meant for
		// this box. The tick must change before the push, which reads it.
		pressed = !pressed;
		parent->push_filter_settings();
	}
	return taken;
}


convoi_filter_frame_t::convoi_filter_frame_t(spieler_t* const owner, convoi_frame_t* const list, uint32 const flags) :
	gui_frame_t(translator::translate("clf_title"), owner),
	filter_flags(flags),
	list_window(list),
	goods_pane(&goods_container)
{
	for (int i = 0; i < FILTER_BUTTONS; i++) {
		filter_box_t const& f = filter_boxes[i];
		button_t& b = filter_buttons[i];
		b.init(CHECKBOX, f.key, f.pos);
		b.add_listener(this);
		add_komponente(&b);
		// Picks out the group headings: their flags are 2, 4, 8 and 16, while the members start at
		// 32.
		if (f.flag <= 31) {
			b.text_colour = 215;
		}
		b.pressed = get_filter(f.flag);
	}
	// The input works on the shared buffer itself; nothing copies the text back before it is
	// pushed.
	name_filter_input.set_text(name_filter_text, NAME_FILTER_SIZE);
	name_filter_input.set_pos(koord(5, D));
	name_filter_input.set_groesse(koord(100, D));
	name_filter_input.add_listener(this);
	add_komponente(&name_filter_input);

	all_button.init(button_t::BT_ROUNDBOX, "clf_btn_alle", koord(0, 0));
	none_button.init(button_t::BT_ROUNDBOX, "clf_btn_keine", koord(0, 0));
	invert_button.init(button_t::BT_ROUNDBOX, "clf_btn_invers", koord(0, 0));
	for (button_t* const b : { &all_button, &none_button, &invert_button }) {
		b->add_listener(this);
		add_komponente(b);
	}
	goods_pane.set_scroll_amount_y(D);
	add_komponente(&goods_pane);

	// Counts the boxes made so far; it gives each its row and finally the container's height.
	sint16 n = 0;
	auto const add_item = [&](ware_besch_t const* const w, char const* const key) {
		ware_item_t* const item = new ware_item_t(this, w);
		item->init(CHECKBOX, key, koord(5, (sint16)(D * n)));
		item->pressed = selected_goods.is_contained(w);
		goods_container.add_komponente(item);
		goods_items.append(item);
		n++;
	};
	// Goods of category 0 get a box each. The second loop adds one box per other category, with a
	// single ware standing for it, and its check for category 0 avoids listing goods twice.
	for (uint16 j = 0; j < warenbauer_t::get_waren_anzahl(); j++) {
		ware_besch_t const* const w = warenbauer_t::get_info(j);
		if (w && w->get_catg() == 0 && w != warenbauer_t::none_goods) {
			add_item(w, w->get_name());
		}
	}
	for (uint8 k = 1; k < warenbauer_t::get_max_catg_index(); k++) {
		ware_besch_t const* const w = warenbauer_t::get_info_by_catg(k);
		if (w && w->get_catg() != 0) {
			add_item(w, w->get_catg_name());
		}
	}
	goods_container.set_groesse(koord(100, (sint16)(D * n)));

	set_fenstergroesse(koord(317, 19 * D + GUI_TITLEBAR_HEIGHT + 18));
	set_min_windowsize(koord(255, 19 * D + GUI_TITLEBAR_HEIGHT + 6));
	set_resizemode(RESIZE_BOTH);
	// Even without a change of size this runs the layout, which gives the three goods buttons and
	// the pane their places.
	resize_by(koord(0, 0));
}


convoi_filter_frame_t::~convoi_filter_frame_t()
{
	for (ware_item_t* const item : goods_items) {
		// Taken out of the container first, so that it does not keep a pointer to a deleted box.
		// The shared selection holds wares, not boxes, and stays valid.
		goods_container.remove_komponente(item);
		delete item;
	}
	goods_items.clear();
}


void convoi_filter_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	sint16 const w = get_fenstergroesse().x;
	sint16 const h = (sint16)(get_fenstergroesse().y - GUI_TITLEBAR_HEIGHT);
	// The right column gets the odd pixel: width 255 gives r = 128 and x = 127. The button widths
	// r / 3, (r + 1) / 3 and (r + 2) / 3 add up to exactly r, here 42 + 43 + 43, less a gap each.
	sint16 const r = (sint16)((w + 1) / 2);
	sint16 const x = (sint16)(w - r);
	name_filter_input.set_groesse(koord(std::min<sint16>((sint16)(w / 2 - 18), 142), D));
	filter_buttons[1].set_pos(koord(x, 2));
	all_button.set_pos(koord(x, D));
	all_button.set_groesse(koord((sint16)(r / 3 - GUI_H_SPACE), D));
	none_button.set_pos(koord((sint16)(x + r / 3), D));
	none_button.set_groesse(koord((sint16)((r + 1) / 3 - GUI_H_SPACE), D));
	invert_button.set_pos(koord((sint16)(x + r / 3 + (r + 1) / 3), D));
	invert_button.set_groesse(koord((sint16)((r + 2) / 3 - GUI_H_SPACE), D));
	goods_pane.set_pos(koord(x, 2 * D + 4));
	goods_pane.set_groesse(koord(r, (sint16)(h - 2 * D - 6)));
}


void convoi_filter_frame_t::push_filter_settings()
{
	selected_goods.clear();
	for (ware_item_t* const item : goods_items) {
		if (item->pressed) {
			selected_goods.append(item->get_ware());
		}
	}
	// A null name means that no name filter applies. The goods are passed even when their group is
	// not ticked; the flags tell the list about that.
	list_window->take_filter_settings(get_filter(flag::name_filter) ? name_filter_text : nullptr, filter_flags,
	                                  &selected_goods);
}


bool convoi_filter_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	for (int i = 0; i < FILTER_BUTTONS; i++) {
		if (sender == &filter_buttons[i]) {
			// The tick and its flag are switched together, as the constructor set them to the same
			// state.
			filter_buttons[i].pressed = !filter_buttons[i].pressed;
			set_filter(filter_boxes[i].flag, !get_filter(filter_boxes[i].flag));
			push_filter_settings();
			return true;
		}
	}
	if (sender == &all_button || sender == &none_button || sender == &invert_button) {
		for (ware_item_t* const item : goods_items) {
			// Setting pressed directly does not push, so the whole column causes just one update
			// of the list.
			item->pressed = sender == &all_button ? true : (sender == &none_button ? false : !item->pressed);
		}
		push_filter_settings();
		return true;
	}
	if (sender == &name_filter_input) {
		// Text typed while the name group is off stays in the buffer and reaches the list once the
		// group is ticked.
		if (!get_filter(flag::name_filter)) {
			return false;
		}
		push_filter_settings();
		return true;
	}
	return false;
}
