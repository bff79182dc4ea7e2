#ifndef GUI_SCHEDULE_LIST_H
#define GUI_SCHEDULE_LIST_H

#include "../linehandle_t.h"
#include "../tpl/vector_tpl.h"
#include "components/button.h"
#include "components/gui_chart.h"
#include "components/gui_container.h"
#include "components/gui_label.h"
#include "components/gui_scrolled_list.h"
#include "components/gui_scrollpane.h"
#include "components/gui_speedbar.h"
#include "components/gui_tab_panel.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

class karte_t;
class loadsave_t;
class schedule_t;
class spieler_t;

/**
 * A player's line management: the lines in tabs by line type, and for the
 * selected line its convoys, its stops, a chart of its statistics, its
 * capacity and load, its name to edit and buttons to make, edit, delete and
 * withdraw. Every change is asked of the world through the line and rename
 * tools. The tab last chosen and the line last picked per type are kept
 * for the whole run for one player at a time (not saved).
 */
class schedule_list_gui_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr uint32 MAGIC = 108;  // plus the player number; also the saved id
	enum { CURVES = 8, TEXT_SIZE = 512, TABS = 9 };

	explicit schedule_list_gui_t(spieler_t* player);
	~schedule_list_gui_t() override;

	uint32 get_rdwr_id() override;
	void rdwr(loadsave_t* file) override;
	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "linemanagement.txt"; }
	bool has_min_sizer() const override { return true; }
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// The line goes: a window charting it clears itself at its next draw.
	void forget_line(kolline_t const* line);
	// Shows the line and switches to the first tab of its type.
	void select_line(linehandle_t line);
	// A line was renamed or created: the list follows, and the name field
	// when it is the line shown.
	void update_data(linehandle_t line);

	// Whether entry text a goes before b: numbered names ("(12) ...") by
	// their number, then by text.
	static bool compare_line_items(char const* a, char const* b);

	// Reads a record of a window that cannot be made (no such player).
	static void skip_record(loadsave_t* file);
	// The remembered tab and lines back to their state at program start.
	static void reset_statics();

	// For the tests.
	linehandle_t get_shown_line() const { return shown_line; }
	gui_tab_panel_t& get_tabs() { return tabs; }
	gui_scrolled_list_t& get_line_list() { return line_list; }
	gui_textinput_t& get_name_input() { return name_input; }
	gui_textinput_t& get_filter_input() { return filter_input; }
	gui_chart_t& get_chart() { return chart; }
	button_t& get_curve_button(int i) { return curve_buttons[i]; }
	button_t& get_new_line_button() { return new_line_button; }
	button_t& get_update_line_button() { return update_line_button; }
	button_t& get_delete_line_button() { return delete_line_button; }
	button_t& get_withdraw_button() { return withdraw_button; }
	gui_scrollpane_t& get_convoy_pane() { return convoy_pane; }
	gui_scrollpane_t& get_stop_pane() { return stop_pane; }
	gui_container_t const& get_convoy_container() const { return convoy_container; }
	gui_container_t const& get_stop_container() const { return stop_container; }
	uint32 get_convoy_row_count() const { return convoy_rows.get_count(); }
	uint32 get_stop_row_count() const { return stop_rows.get_count(); }
	sint32 get_capacity() const { return capacity; }
	sint32 get_load() const { return load; }
	static uint8 get_tab_count() { return max_idx; }
	static uint8 get_tab_line_type(uint8 i) { return tab_line_types[i]; }

private:
	void update_lineinfo(linehandle_t line);
	// The line remembered for the current tab, while it is still this player's.
	linehandle_t remembered_line() const;
	void build_line_list(int tab);
	void rename_line();
	void reset_line_name();
	void display(koord pos);
	void remove_convoy_rows();
	void remove_stop_rows();
	// The line tool with the parameter, for the window's player.
	void send_line_command(char const* param) const;
	int active_type() const;
	void show_minimap_route() const;
	// The filter text was edited: the list follows once per change.
	void follow_filter();

	spieler_t* player;
	button_t new_line_button;
	button_t update_line_button;
	button_t delete_line_button;
	button_t withdraw_button;
	gui_container_t convoy_container;
	gui_container_t stop_container;
	gui_scrollpane_t convoy_pane;
	gui_scrollpane_t stop_pane;
	gui_scrolled_list_t line_list;
	gui_speedbar_t load_bar;
	gui_textinput_t name_input;
	gui_textinput_t filter_input;
	gui_label_t filter_label;
	gui_chart_t chart;
	button_t curve_buttons[CURVES];
	gui_tab_panel_t tabs;
	sint32 capacity = 0;
	sint32 load = 0;
	sint32 load_percent = 0;
	sint32 last_line_count = 0;
	schedule_t* last_schedule = nullptr;  // owned
	sint32 last_convoy_count = 0;
	char filter_text[TEXT_SIZE] = "";
	char last_filter_text[TEXT_SIZE] = "";
	char name_text[TEXT_SIZE] = "";
	char last_name_text[TEXT_SIZE] = "";
	linehandle_t shown_line;
	// The line whose statistics the chart reads: a handle whose line was
	// deleted (and whose id may have gone to a new line) no longer refers to it.
	kolline_t const* charted_line = nullptr;
	bool charted_line_gone = false;  // told by the line as it went
	vector_tpl<linehandle_t> shown_lines;
	// The rows the window made; they are replaced with the line shown.
	vector_tpl<gui_komponente_t*> convoy_rows;
	vector_tpl<gui_komponente_t*> stop_rows;

	static uint8 tab_line_types[TABS];
	static uint8 max_idx;
	static linehandle_t remembered_lines[TABS];
	static uint8 remembered_line_type;
	static uint8 statics_player;
};

#endif
