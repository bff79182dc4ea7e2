#ifndef GUI_HALT_LIST_FILTER_FRAME_H
#define GUI_HALT_LIST_FILTER_FRAME_H

#include "../tpl/slist_tpl.h"
#include "components/button.h"
#include "components/gui_container.h"
#include "components/gui_scrollpane.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

class halt_list_frame_t;
class spieler_t;
class ware_besch_t;

/**
 * The dialog that edits the stop list's class-wide filter: a check box per
 * filter bit, the name filter, and a column of goods check boxes each for
 * the goods the stops' factories accept and hand out. It keeps no state of
 * its own; every change makes its list window rebuild at once.
 */
class halt_list_filter_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum { FILTER_BUTTONS = 16 };

	// One goods check box; exactly one of the two goods types is set.
	class ware_item_t : public button_t
	{
	public:
		ware_item_t(halt_list_filter_frame_t* parent, ware_besch_t const* ab, ware_besch_t const* an) :
			ware_ab(ab), ware_an(an), parent(parent)
		{
		}
		bool infowin_event(event_t const* ev) override;
		void zeichnen(koord offset) override;
		ware_besch_t const* get_ware_ab() const { return ware_ab; }
		ware_besch_t const* get_ware_an() const { return ware_an; }

	private:
		ware_besch_t const* ware_ab;
		ware_besch_t const* ware_an;
		halt_list_filter_frame_t* parent;
	};

	halt_list_filter_frame_t(spieler_t* player, halt_list_frame_t* main);
	~halt_list_filter_frame_t() override;

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "haltlist_filter.txt"; }
	bool has_min_sizer() const override { return true; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	bool get_ware_filter_ab(ware_besch_t const* w) const;
	bool get_ware_filter_an(ware_besch_t const* w) const;
	void ware_item_triggered(ware_besch_t const* ab, ware_besch_t const* an);

	// For the tests.
	button_t& get_filter_button(int i) { return filter_buttons[i]; }
	gui_textinput_t& get_name_input() { return name_filter_input; }
	slist_tpl<ware_item_t*> const& get_ab_items() const { return ab_items; }
	slist_tpl<ware_item_t*> const& get_an_items() const { return an_items; }
	button_t& get_ab_all() { return ab_all_button; }
	button_t& get_ab_none() { return ab_none_button; }
	button_t& get_ab_invert() { return ab_invert_button; }
	button_t& get_an_all() { return an_all_button; }
	button_t& get_an_none() { return an_none_button; }
	button_t& get_an_invert() { return an_invert_button; }
	gui_scrollpane_t& get_ab_pane() { return ab_scroll_pane; }
	gui_scrollpane_t& get_an_pane() { return an_scroll_pane; }

private:
	void make_column(gui_container_t& container, gui_scrollpane_t& pane, button_t* buttons[3], sint16 x,
	                 slist_tpl<ware_item_t*>& items, bool delivered);
	void place_column(button_t& box, button_t* buttons[3], gui_scrollpane_t& pane, sint16 x, sint16 c, sint16 h);

	halt_list_frame_t* main_frame;
	button_t filter_buttons[FILTER_BUTTONS];
	gui_textinput_t name_filter_input;
	button_t ab_all_button, ab_none_button, ab_invert_button;
	gui_container_t ab_container;
	gui_scrollpane_t ab_scroll_pane;
	button_t an_all_button, an_none_button, an_invert_button;
	gui_container_t an_container;
	gui_scrollpane_t an_scroll_pane;
	// The goods check boxes, which the dialog owns.
	slist_tpl<ware_item_t*> ab_items;
	slist_tpl<ware_item_t*> an_items;
};

#endif
