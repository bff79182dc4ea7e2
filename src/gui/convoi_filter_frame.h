#ifndef GUI_CONVOI_FILTER_FRAME_H
#define GUI_CONVOI_FILTER_FRAME_H

#include "../tpl/slist_tpl.h"
#include "components/button.h"
#include "components/gui_container.h"
#include "components/gui_scrollpane.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

class convoi_frame_t;
class spieler_t;
class ware_besch_t;

/**
 * Edits how a convoy list filters: check boxes for the filter groups and
 * their members, the name text and a column of goods check boxes. Every
 * change goes to the list window at once. The flags are the list window's;
 * the name text and the ticked goods are shared by every filter window for
 * the whole run (not saved), so they carry over to the next one.
 */
class convoi_filter_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum filter_flag_t : uint32 {
		name_filter = 0x2,
		typ_filter = 0x4,
		ware_filter = 0x8,
		spezial_filter = 0x10,
		lkws_filter = 0x20,
		zuege_filter = 0x40,
		schiffe_filter = 0x80,
		aircraft_filter = 0x100,
		noroute_filter = 0x200,
		nofpl_filter = 0x400,
		noincome_filter = 0x800,
		indepot_filter = 0x1000,
		noline_filter = 0x2000,
		stucked_filter = 0x4000,
		monorail_filter = 0x8000,
		maglev_filter = 0x10000,
		narrowgauge_filter = 0x20000,
		tram_filter = 0x40000,
		obsolete_filter = 0x80000,
	};
	enum { FILTER_BUTTONS = 19, NAME_FILTER_SIZE = 64 };

	// One goods check box; it toggles itself on a left release and tells its window.
	class ware_item_t : public button_t
	{
	public:
		ware_item_t(convoi_filter_frame_t* parent, ware_besch_t const* ware) : ware(ware), parent(parent) {}
		bool infowin_event(event_t const* ev) override;
		ware_besch_t const* get_ware() const { return ware; }

	private:
		ware_besch_t const* ware;
		convoi_filter_frame_t* parent;
	};

	convoi_filter_frame_t(spieler_t* owner, convoi_frame_t* list_window, uint32 flags);
	~convoi_filter_frame_t() override;

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "convoi_filter.txt"; }
	bool has_min_sizer() const override { return true; }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	bool get_filter(uint32 flag) const { return (filter_flags & flag) != 0; }
	void set_filter(uint32 flag, bool on) { filter_flags = on ? (filter_flags | flag) : (filter_flags & ~flag); }
	// Hands the name text (when its group is ticked), the flags and the ticked goods to the list.
	void push_filter_settings();

	// Back to the state at program start: no name text, no goods.
	static void reset_settings();

	convoi_frame_t* get_list_window() const { return list_window; }
	uint32 get_filter_flags() const { return filter_flags; }

	// For the tests.
	static char* access_name_filter() { return name_filter_text; }
	static slist_tpl<ware_besch_t const*> const& get_selected_goods() { return selected_goods; }
	button_t& get_filter_button(int i) { return filter_buttons[i]; }
	gui_textinput_t& get_name_input() { return name_filter_input; }
	button_t& get_all_button() { return all_button; }
	button_t& get_none_button() { return none_button; }
	button_t& get_invert_button() { return invert_button; }
	gui_scrollpane_t& get_goods_pane() { return goods_pane; }
	slist_tpl<ware_item_t*> const& get_goods_items() const { return goods_items; }

private:
	uint32 filter_flags;
	slist_tpl<ware_item_t*> goods_items;  // owned
	convoi_frame_t* list_window;
	button_t filter_buttons[FILTER_BUTTONS];
	gui_textinput_t name_filter_input;
	button_t all_button, none_button, invert_button;
	gui_scrollpane_t goods_pane;
	gui_container_t goods_container;

	static char name_filter_text[NAME_FILTER_SIZE];
	static slist_tpl<ware_besch_t const*> selected_goods;
};

#endif
