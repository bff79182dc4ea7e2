/*
 * Puts sort, direction and filter controls above a scrolling list of markers. A click changes one
 * of the static settings and calls rebuild_list(), which renews the button captions and has the
 * list collected and measured again. Because the settings are static, a new window starts with the
 * last choice, while another one already open keeps its rows until it is rebuilt.
 */
#include "labellist_frame.h"

#include "../dataobj/translator.h"
#include "../kolgraph16_text.h"

labellist::sort_mode_t labellist_frame_t::sortierung = labellist::by_name;
bool labellist_frame_t::active_player_only = true;
bool labellist_frame_t::reverse = false;

namespace {

// Indexed by the sort mode, so the order must follow the enum.
char const* const sort_texts[labellist::SORT_MODES] = { "hl_btn_sort_name", "koord", "player" };

// The rows below the buttons and the title bar, and the margin under them.
constexpr sint16 list_top = GUI_BUTTON_HEIGHT + GUI_TITLEBAR_HEIGHT;
constexpr sint16 list_less = GUI_TITLEBAR_HEIGHT + GUI_BUTTON_HEIGHT + 17;

} // namespace


labellist_frame_t::labellist_frame_t(karte_t* const welt) :
	gui_frame_t(translator::translate("labellist_title")),
	stats(welt, sortierung, reverse, active_player_only),
	scroll_pane(&stats)
{
	sort_caption.init("hl_txt_sort", koord(GUI_MARGIN_LEFT, 2), 240, ALIGN_LEFT);
	add_komponente(&sort_caption);

	// The two sort buttons start without a caption; rebuild_list() at the end of the constructor
	// sets it from the current settings.
	sort_button.init(button_t::BT_ROUNDBOX, "", koord(GUI_MARGIN_LEFT, 14), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	sort_button.add_listener(this);
	add_komponente(&sort_button);

	order_button.init(button_t::BT_ROUNDBOX, "", koord(GUI_MARGIN_LEFT + GUI_BUTTON_WIDTH + GUI_H_SPACE, 14),
	                  koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	order_button.add_listener(this);
	add_komponente(&order_button);

	owner_filter_button.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "Active player only",
	                         koord(2 * (GUI_BUTTON_WIDTH + GUI_H_SPACE) + GUI_MARGIN_LEFT + 10, 15));
	owner_filter_button.pressed = active_player_only;
	owner_filter_button.add_listener(this);
	add_komponente(&owner_filter_button);

	scroll_pane.set_pos(koord(0, list_top));
	scroll_pane.set_show_scroll_x(true);
	// One scroll step is one row: this equals row_height() of the list.
	scroll_pane.set_scroll_amount_y(font_line_height + 1);
	add_komponente(&scroll_pane);

	int const h = font_line_height;
	set_fenstergroesse(koord(400, (sint16)(18 * h + 65)));
	set_min_windowsize(koord(400, (sint16)(4 * h + 51)));
	set_resizemode(RESIZE_BOTH);

	rebuild_list();
	// A change of nothing, made so that the override below gives the scroll pane its first size.
	resize_by(koord(0, 0));
}


void labellist_frame_t::resize_by(koord const delta)
{
	// The base class goes first, because the next line reads the window's new size.
	gui_frame_t::resize_by(delta);
	scroll_pane.set_groesse(get_fenstergroesse() - koord(0, list_less));
}


void labellist_frame_t::rebuild_list()
{
	sort_button.set_text(sort_texts[sortierung]);
	order_button.set_text(reverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
	// Measuring has to follow collecting, as recalc_size() works on the rows just gathered.
	stats.collect_labels(sortierung, reverse, active_player_only);
	stats.recalc_size();
}


bool labellist_frame_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &sort_button) {
		// Steps through the modes, and the modulo leads from the last back to the first.
		sortierung = (labellist::sort_mode_t)((sortierung + 1) % labellist::SORT_MODES);
		rebuild_list();
	}
	else if (sender == &order_button) {
		reverse = !reverse;
		rebuild_list();
	}
	else if (sender == &owner_filter_button) {
		active_player_only = !active_player_only;
		// The checkbox shows the static setting, so the two are set together.
		owner_filter_button.pressed = active_player_only;
		rebuild_list();
	}
	return true;
}
