#ifndef GUI_CONVOI_FRAME_H
#define GUI_CONVOI_FRAME_H

#include "../convoihandle_t.h"
#include "../tpl/slist_tpl.h"
#include "../tpl/vector_tpl.h"
#include "components/button.h"
#include "components/gui_label.h"
#include "components/scrollbar.h"
#include "gui_frame.h"

class spieler_t;
class ware_besch_t;

/**
 * All convoys of one player, a 40-pixel row each, sorted by one of four
 * keys and optionally filtered. The rows are drawn and clicked through
 * short-lived gui_convoiinfo_t objects. Sort key and direction are shared
 * by every list window for the whole run; the filter settings belong to
 * the window and are edited in its filter window (convoi_filter_frame_t).
 */
class convoi_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum sort_mode_t { nach_name = 0, nach_gewinn = 1, nach_typ = 2, nach_id = 3, SORT_MODES = 4 };

	// Window ids, plus the player number.
	enum { LIST_MAGIC = 44, FILTER_MAGIC = 60 };
	// The first row's top, title bar included.
	enum { ROWS_TOP = 47 };

	explicit convoi_frame_t(spieler_t* owner);
	~convoi_frame_t() override;

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "convoi.txt"; }
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	static sort_mode_t get_sortierung() { return sortierung; }
	static void set_sortierung(sort_mode_t m) { sortierung = m; }
	static bool get_reverse() { return reverse; }
	static void set_reverse(bool r) { reverse = r; }

	bool get_filter(uint32 flag) const { return (filter_flags & flag) != 0; }
	// From the filter window: the name text (null: none), the flags and the
	// ticked goods; the list follows at once while the filter is on.
	void take_filter_settings(char const* name, uint32 flags, slist_tpl<ware_besch_t const*> const* goods);

	void rebuild_list();
	bool matches_filter(convoihandle_t cnv) const;
	// The order of the class-wide sort mode and direction.
	static bool convoy_before(convoihandle_t a, convoihandle_t b);

	// For the tests.
	vector_tpl<convoihandle_t> const& get_convoy_list() const { return convoy_list; }
	bool has_scrollbar() const { return list_scrollbar.is_visible(); }
	scrollbar_t& get_scrollbar() { return list_scrollbar; }
	bool is_filter_active() const { return filter_active; }
	uint32 get_filter_flags() const { return filter_flags; }
	button_t& get_sort_mode_button() { return sort_mode_button; }
	button_t& get_sort_order_button() { return sort_order_button; }
	button_t& get_filter_switch_button() { return filter_switch_button; }
	button_t& get_filter_settings_button() { return filter_settings_button; }

private:
	sint32 filter_magic() const;
	// Closes the filter window of this list (a list made to be raised in
	// place of an open one leaves the open one's filter alone).
	void close_filter_window();
	// Whether the world's convoys changed since the last rebuild.
	bool world_changed() const;

	spieler_t* owner;
	vector_tpl<convoihandle_t> convoy_list;
	uint32 world_convoy_count = 0;
	// The world's count of convoy creations and deletions at the last rebuild:
	// a convoy deleted and another made between two frames keeps the count.
	uint32 world_convoy_changes = 0;
	scrollbar_t list_scrollbar;
	gui_label_t sort_caption;
	button_t sort_mode_button;
	button_t sort_order_button;
	gui_label_t filter_caption;
	button_t filter_switch_button;
	button_t filter_settings_button;
	bool filter_active = false;
	slist_tpl<ware_besch_t const*> const* goods_filter = nullptr;
	char const* name_filter = nullptr;
	uint32 filter_flags = 0;
	bool scrollbar_added = false;

	static sort_mode_t sortierung;
	static bool reverse;
};

#endif
