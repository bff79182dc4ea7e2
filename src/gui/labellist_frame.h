#ifndef GUI_LABELLIST_FRAME_H
#define GUI_LABELLIST_FRAME_H

#include "compare_labels.h"
#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "gui_frame.h"
#include "labellist_stats.h"

class karte_t;

/**
 * The list of the world's markers, sorted by text, position or owner,
 * either way, and by default only the active player's. Sort mode,
 * direction and filter are shared by every list window and kept for the
 * whole run.
 */
class labellist_frame_t : public gui_frame_t, public action_listener_t
{
public:
	explicit labellist_frame_t(karte_t* welt);

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "labellist_filter.txt"; }
	void map_rotate90(sint16) override { rebuild_list(); }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	static labellist::sort_mode_t get_sortierung() { return sortierung; }
	static void set_sortierung(labellist::sort_mode_t s) { sortierung = s; }
	static bool get_reverse() { return reverse; }
	static void set_reverse(bool const& r) { reverse = r; }
	static bool get_active_player_only() { return active_player_only; }
	static void set_active_player_only(bool on) { active_player_only = on; }

	labellist_stats_t const& get_stats() const { return stats; }
	button_t& get_sort_button() { return sort_button; }
	button_t& get_order_button() { return order_button; }
	button_t& get_owner_filter_button() { return owner_filter_button; }
	gui_scrollpane_t& get_scroll_pane() { return scroll_pane; }

private:
	void rebuild_list();

	gui_label_t sort_caption;
	button_t sort_button;
	button_t order_button;
	button_t owner_filter_button;
	labellist_stats_t stats;
	gui_scrollpane_t scroll_pane;

	static labellist::sort_mode_t sortierung;
	static bool active_player_only;
	static bool reverse;
};

#endif
