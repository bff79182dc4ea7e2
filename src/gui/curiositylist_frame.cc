/*
 * Frames the list of attractions with a button for the sort mode and one for the direction. A
 * click changes the class-wide choice and calls update_list, which sets both button texts and has
 * the rows collected and measured again. As the choice is static, a window opened later starts
 * with it.
 */
#include "curiositylist_frame.h"

#include "../dataobj/translator.h"
#include "../kolgraph16_text.h"

curiositylist::sort_mode_t curiositylist_frame_t::sort_mode = curiositylist::by_name;
bool curiositylist_frame_t::reverse = false;


curiositylist_frame_t::curiositylist_frame_t(karte_t* const world) :
	gui_frame_t(translator::translate("curlist_title")),
	sort_label("hl_txt_sort", 240, ALIGN_LEFT),
	attraction_rows(world, sort_mode, reverse),
	rows_pane(&attraction_rows)
{
	sort_label.set_pos(koord(10, 2));
	add_komponente(&sort_label);
	sort_button.init(button_t::BT_ROUNDBOX, "", koord(10, 14), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	sort_button.add_listener(this);
	add_komponente(&sort_button);
	order_button.init(button_t::BT_ROUNDBOX, "", koord(10 + 92 + 4, 14), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	order_button.add_listener(this);
	add_komponente(&order_button);
	int const L = font_line_height;
	rows_pane.set_pos(koord(0, 14 + 16));
	// One step scrolls by one row: a line of text and one unit of space.
	rows_pane.set_scroll_amount_y(L + 1);
	add_komponente(&rows_pane);
	update_list();
	set_fenstergroesse(koord(3 * 4 + 4 * 92 + 10 + 10, (sint16)(18 * L + 16 + 14 + 35)));
	set_min_windowsize(koord(400, (sint16)(4 * L + 16 + 14 + 21)));
	set_resizemode(RESIZE_BOTH);
	// A change of zero still runs the layout, which gives the scroll pane its size from the window
	// size set above.
	resize_by(koord(0, 0));
}


void curiositylist_frame_t::update_list()
{
	sort_button.set_text(sort_mode == curiositylist::by_name ? "hl_btn_sort_name" : "Passagierrate");
	order_button.set_text(reverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
	attraction_rows.collect_attractions(sort_mode, reverse);
	attraction_rows.recalc_size();
}


void curiositylist_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	// The pane loses 47 in height and nothing in width: a window of 400 by 300 gets a pane of 400
	// by 253.
	rows_pane.set_groesse(get_fenstergroesse() - koord(0, 16 + 14 + 17));
}


bool curiositylist_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &sort_button) {
		sort_mode = (curiositylist::sort_mode_t)((sort_mode + 1) % curiositylist::SORT_MODES);
		update_list();
	}
	else if (sender == &order_button) {
		reverse = !reverse;
		update_list();
	}
	return true;
}
