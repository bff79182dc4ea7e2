#ifndef GUI_CURIOSITYLIST_FRAME_H
#define GUI_CURIOSITYLIST_FRAME_H

#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "curiositylist_stats.h"
#include "gui_frame.h"

class karte_t;

/**
 * The list of the world's tourist attractions, sorted by name or passenger
 * level; the choice is kept for the whole run.
 */
class curiositylist_frame_t : public gui_frame_t, public action_listener_t
{
public:
	explicit curiositylist_frame_t(karte_t* world);

	// The button texts and the rows from the class-wide choice.
	void update_list();

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "curiositylist_filter.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	static curiositylist::sort_mode_t get_sortierung() { return sort_mode; }
	static void set_sortierung(curiositylist::sort_mode_t m) { sort_mode = m; }
	static bool get_reverse() { return reverse; }
	static void set_reverse(bool const& r) { reverse = r; }

	curiositylist_stats_t& get_rows() { return attraction_rows; }
	button_t& get_sort_button() { return sort_button; }
	button_t& get_order_button() { return order_button; }

private:
	static curiositylist::sort_mode_t sort_mode;
	static bool reverse;

	gui_label_t sort_label;
	button_t sort_button;
	button_t order_button;
	curiositylist_stats_t attraction_rows;
	gui_scrollpane_t rows_pane;
};

#endif
