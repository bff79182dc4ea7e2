#ifndef GUI_FACTORYLIST_FRAME_H
#define GUI_FACTORYLIST_FRAME_H

#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "factorylist_stats.h"
#include "gui_frame.h"

class karte_t;

/**
 * The list of every factory of the world, sorted by one of six criteria,
 * ascending or descending; the choice is kept for the whole run.
 */
class factorylist_frame_t : public gui_frame_t, public action_listener_t
{
public:
	explicit factorylist_frame_t(karte_t* welt);

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "factorylist_filter.txt"; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	static factorylist::sort_mode_t const& get_sortierung() { return sort_mode; }
	static void set_sortierung(factorylist::sort_mode_t const& m) { sort_mode = m; }
	static bool const& get_reverse() { return descending; }
	static void set_reverse(bool const& r) { descending = r; }

	factorylist_stats_t& get_rows() { return rows; }
	button_t& get_sort_button() { return sort_button; }
	button_t& get_order_button() { return order_button; }
	gui_scrollpane_t& get_scroll() { return scroll; }

private:
	static factorylist::sort_mode_t sort_mode;
	static bool descending;

	gui_label_t sort_label;
	button_t sort_button;
	button_t order_button;
	factorylist_stats_t rows;
	gui_scrollpane_t scroll;
};

#endif
