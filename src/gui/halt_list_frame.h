#ifndef GUI_HALT_LIST_FRAME_H
#define GUI_HALT_LIST_FRAME_H

#include "../halthandle_t.h"
#include "../tpl/slist_tpl.h"
#include "../tpl/vector_tpl.h"
#include "components/button.h"
#include "components/gui_label.h"
#include "components/scrollbar.h"
#include "gui_frame.h"
#include "halt_list_stats.h"

class halt_list_filter_frame_t;
class spieler_t;
class ware_besch_t;

/**
 * The stops of one player, a row each, sorted and filtered. Sort and filter
 * settings are shared by every such window and kept for the whole run (not
 * saved); the filter dialog edits them.
 */
class halt_list_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum sort_mode_t { by_name = 0, by_waiting = 1, by_type = 2, SORT_MODES = 3 };

	enum filter_flag_t : uint32 {
		any_filter = 1,
		name_filter = 2,
		typ_filter = 4,
		spezial_filter = 8,
		ware_ab_filter = 16,
		ware_an_filter = 32,
		frachthof_filter = 64,
		bahnhof_filter = 128,
		bushalt_filter = 256,
		anleger_filter = 512,
		airport_filter = 1024,
		overflow_filter = 2048,
		keine_verb_filter = 4096,
		monorailstop_filter = 8192,
		maglevstop_filter = 16384,
		narrowgaugestop_filter = 32768,
		tramstop_filter = 65536,
	};

	// The row area's top, title bar included.
	enum { ROWS_TOP = 47 };

	explicit halt_list_frame_t(spieler_t* player);
	~halt_list_frame_t() override;

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "haltlist.txt"; }
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	void rebuild_list();
	void filter_frame_closed() { filter_dialog = nullptr; }

	static bool get_filter(filter_flag_t f) { return (filter_flags & f) != 0; }
	static void set_filter(filter_flag_t f, bool on) { filter_flags = on ? (filter_flags | f) : (filter_flags & ~(uint32)f); }
	static char* access_name_filter() { return name_filter_text; }
	static bool get_ware_filter_ab(ware_besch_t const* w) { return ware_filter_ab.is_contained(w); }
	static bool get_ware_filter_an(ware_besch_t const* w) { return ware_filter_an.is_contained(w); }
	static void set_ware_filter_ab(ware_besch_t const* w, int mode) { set_ware_filter(ware_filter_ab, w, mode); }
	static void set_ware_filter_an(ware_besch_t const* w, int mode) { set_ware_filter(ware_filter_an, w, mode); }
	static void set_alle_ware_filter_ab(int mode) { set_alle_ware_filter(ware_filter_ab, mode); }
	static void set_alle_ware_filter_an(int mode) { set_alle_ware_filter(ware_filter_an, mode); }
	static sort_mode_t get_sortierung() { return sortierung; }
	static void set_sortierung(sort_mode_t m) { sortierung = m; }
	static bool get_reverse() { return reverse; }
	static void set_reverse(bool r) { reverse = r; }
	// Every class-wide setting back to its value at program start.
	static void reset_settings();

	static bool passes_filter(halthandle_t halt);
	// Whether a goes before b in the current order.
	static bool compare_halts(halthandle_t a, halthandle_t b);

	// For the tests.
	vector_tpl<halt_list_stats_t> const& get_rows() const { return stop_rows; }
	sint32 get_visible_count() const { return visible_count; }
	bool has_scrollbar() const { return scrollbar.is_visible(); }
	halt_list_filter_frame_t* get_filter_dialog() const { return filter_dialog; }
	button_t& get_sort_button() { return sort_button; }
	button_t& get_order_button() { return order_button; }
	button_t& get_filter_toggle() { return filter_toggle; }
	button_t& get_filter_settings() { return filter_settings; }

private:
	static void set_ware_filter(slist_tpl<ware_besch_t const*>& list, ware_besch_t const* w, int mode);
	static void set_alle_ware_filter(slist_tpl<ware_besch_t const*>& list, int mode);
	static bool passes_ware_filter(halthandle_t halt, slist_tpl<ware_besch_t const*> const& list, bool inputs);
	// The row under row index row of the filtered list; null beyond it.
	halt_list_stats_t* visible_row(sint32 row);
	// A row whose stop is gone or no longer the owner's: the list is out of date.
	bool has_stale_row() const;

	spieler_t* owner;
	vector_tpl<halt_list_stats_t> stop_rows;
	uint32 known_stop_count = 0;
	sint32 visible_count = 0;
	scrollbar_t scrollbar;
	gui_label_t sort_caption;
	button_t sort_button;
	button_t order_button;
	gui_label_t filter_caption;
	button_t filter_toggle;
	button_t filter_settings;
	halt_list_filter_frame_t* filter_dialog = nullptr;
	bool scrollbar_added = false;

	static uint32 filter_flags;
	static char name_filter_text[64];
	static slist_tpl<ware_besch_t const*> ware_filter_ab;
	static slist_tpl<ware_besch_t const*> ware_filter_an;
	static sort_mode_t sortierung;
	static bool reverse;
};

#endif
