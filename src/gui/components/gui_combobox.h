#ifndef GUI_COMPONENTS_GUI_COMBOBOX_H
#define GUI_COMPONENTS_GUI_COMBOBOX_H

#include "button.h"
#include "gui_scrolled_list.h"
#include "gui_textinput.h"

/**
 * A one-line selector: a text field between two arrows, with a list that
 * drops down below it when clicked. Listeners get the selected index after
 * every step and once when the list closes after a pick. Editable entries
 * take the text typed into the field.
 */
class gui_combobox_t : public gui_action_creator_t, public gui_komponente_t, public action_listener_t
{
public:
	gui_combobox_t();

	// The position must be set first: the text field follows it here.
	void set_groesse(koord size) override;
	void set_max_open_size(koord size);
	void append_element(gui_scrolled_list_t::scrollitem_t* item);
	void clear_elements() { drop_list.clear_elements(); }
	int count_elements() const { return drop_list.get_count(); }
	// The entry at an index of the list as it stands now; null outside it.
	gui_scrolled_list_t::scrollitem_t* get_element(int i) const { return drop_list.get_element(i); }
	int get_selection() const { return drop_list.get_selection(); }
	void set_selection(int s);
	void set_highlight_color(int c) { drop_list.set_highlight_color(c); }
	void set_wrapping(bool on) { wrapping = on; }
	bool is_dropped() const { return drop_list.is_visible(); }
	void collapse();

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

private:
	gui_scrolled_list_t::scrollitem_t* selected_entry() const;
	void load_edit_text();
	void store_edit_text();
	void step(bool forward);
	void open();
	bool arrow_event(button_t& arrow, event_t const* ev, bool forward);

	char edit_text[128];
	char edit_text_before[128];
	gui_textinput_t text_field;
	button_t prev_button;
	button_t next_button;
	gui_scrolled_list_t drop_list;
	bool open_on_click = true;
	bool report_selection = false;
	bool wrapping = true;
	koord max_open_size;
};

#endif
