/*
 * Shows the sort controls above a scrolled factory list. A click changes one of the two static
 * sort settings, relabels the clicked button and has the rows sort again and measure themselves
 * anew. As the settings are static, the constructor takes the button texts and the first order
 * from the last choice.
 */
#include "factorylist_frame.h"

#include "../dataobj/translator.h"
#include "../kolgraph16_text.h"

factorylist::sort_mode_t factorylist_frame_t::sort_mode = factorylist::by_name;
bool factorylist_frame_t::descending = false;

namespace {

// Indexed by the sort mode, so the order here must be that of the enum.
char const* const sort_text[factorylist::SORT_MODES] = { "Fabrikname", "Input", "Output", "Produktion", "Rating",
                                                         "Power" };

} // namespace


factorylist_frame_t::factorylist_frame_t(karte_t* const welt) :
	gui_frame_t(translator::translate("fl_title")),
	sort_label("hl_txt_sort", 240, ALIGN_LEFT),
	rows(welt, sort_mode, descending),
	scroll(&rows)
{
	sort_label.set_pos(koord(10, 2));
	add_komponente(&sort_label);
	sort_button.init(button_t::BT_ROUNDBOX, sort_text[sort_mode], koord(10, 14), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	sort_button.add_listener(this);
	add_komponente(&sort_button);
	order_button.init(button_t::BT_ROUNDBOX, descending ? "hl_btn_sort_desc" : "hl_btn_sort_asc",
	                  koord(92 + 4 + 10, 14), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	order_button.add_listener(this);
	add_komponente(&order_button);

	int const L = font_line_height;
	scroll.set_pos(koord(0, 14 + 16));
	scroll.set_scroll_amount_y(L + 1);
	add_komponente(&scroll);

	set_fenstergroesse(koord(3 * 4 + 4 * 92 + 10 + 10, (sint16)(18 * L + 16 + 14 + 35)));
	set_min_windowsize(koord(400, (sint16)(4 * L + 16 + 14 + 21)));
	set_resizemode(RESIZE_BOTH);
	// A change of zero leaves the window size alone but runs our override once, which gives the
	// scroll pane its first size.
	resize_by(koord(0, 0));
}


void factorylist_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	scroll.set_groesse(get_fenstergroesse() - koord(0, 16 + 14 + 17));
}


bool factorylist_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &sort_button) {
		// The modulo leads from the last mode back to the first: with six modes, 5 becomes 0.
		sort_mode = (factorylist::sort_mode_t)((sort_mode + 1) % factorylist::SORT_MODES);
		sort_button.set_text(sort_text[sort_mode]);
	}
	else if (sender == &order_button) {
		descending = !descending;
		order_button.set_text(descending ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
	}
	else {
		return true;
	}
	rows.sort(sort_mode, descending);
	rows.recalc_size();
	return true;
}
