#ifndef GUI_CONVOI_INFO_H
#define GUI_CONVOI_INFO_H

#include "../convoihandle_t.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/ding_view.h"
#include "components/gui_chart.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "components/gui_speedbar.h"
#include "components/gui_textarea.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

class karte_t;

/**
 * The information window of one running convoy: its name to edit, a view
 * of its first vehicle, speed, profit, weight, destination and line, three
 * bars, a chart of its last twelve months on demand, and the freight it
 * carries. Every change goes through a tool, so that network games stay in
 * step; the window itself writes only display state (the followed convoy
 * and the freight order). Saved with the game; restored through a
 * placeholder.
 */
class convoi_info_t : public gui_frame_t, private action_listener_t
{
public:
	enum { CURVES = 7, CHART_SHIFT = 155, SORT_MODES = 4, MAGIC = 175 };

	explicit convoi_info_t(convoihandle_t cnv);
	// The placeholder a savegame's window record is read into.
	explicit convoi_info_t(karte_t* welt);
	~convoi_info_t() override;

	uint32 get_rdwr_id() override { return MAGIC; }
	void rdwr(loadsave_t* file) override;
	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "convoiinfo.txt"; }
	koord3d get_weltpos(bool set) override;
	bool is_weltpos() override;
	void zeichnen(koord pos, koord size) override;
	bool infowin_event(event_t const* ev) override;

	// The convoy's name changed: the name field shows it anew.
	void update_data();
	// The convoy is going: the window closes without renaming it.
	void forget_convoy() { cnv = convoihandle_t(); }

	static sint32 magic_of(convoihandle_t cnv) { return MAGIC + cnv.get_id(); }
	static char const* sort_name(uint8 mode) { return sort_names[mode < SORT_MODES ? mode : 0]; }

	convoihandle_t get_convoy() const { return cnv; }
	// For the tests: the components a player acts on.
	gui_textinput_t& get_name_input() { return name_input; }
	char* get_name_buffer() { return name_buffer; }
	button_t& get_schedule_button() { return schedule_button; }
	button_t& get_go_home_button() { return go_home_button; }
	button_t& get_no_load_button() { return no_load_button; }
	button_t& get_follow_button() { return follow_button; }
	button_t& get_curve_button(int i) { return curve_buttons[i]; }
	button_t& get_sort_button() { return sort_button; }
	button_t& get_details_button() { return details_button; }
	button_t& get_chart_button() { return chart_button; }
	button_t& get_line_button() { return line_button; }
	bool is_line_button_shown() const { return line_button_shown; }
	gui_chart_t const& get_chart() const { return chart; }
	gui_scrollpane_t& get_freight_pane() { return freight_pane; }
	gui_speedbar_t const& get_route_bar() const { return route_bar; }
	cbuffer_t const& get_freight_text() const { return freight_text; }
	static bool is_searching_depot() { return depot_search; }

private:
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;
	void show_hide_statistics(bool show);
	void reset_convoy_name();
	void rename_convoy();
	void go_home();
	void update_buttons();
	void draw_lines(koord pos);
	bool is_own() const;
	void take_title();
	karte_t* welt() const;

	cbuffer_t freight_text;
	gui_scrollpane_t freight_pane;
	gui_textarea_t freight_area;
	ding_view_t view;
	gui_label_t sort_label;
	gui_textinput_t name_input;
	gui_speedbar_t loading_bar;
	gui_speedbar_t speed_bar;
	gui_speedbar_t route_bar;
	gui_chart_t chart;
	button_t schedule_button, follow_button, go_home_button, no_load_button;
	button_t curve_buttons[CURVES];
	button_t sort_button, details_button, chart_button, line_button;
	bool line_button_shown = false;
	convoihandle_t cnv;
	sint32 smoothed_speed = 0;
	sint32 max_speed = 0;
	sint32 route_pos = 0;
	sint32 loading_level = 0;
	sint32 loading_limit = 0;
	char name_buffer[256];
	char last_name[256];
	char title[256];  // the frame's title: a copy, the convoy's text may go before the window

	static bool depot_search;
	static char const* const sort_names[SORT_MODES];
};

#endif
