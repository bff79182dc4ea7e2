#ifndef GUI_HALT_INFO_H
#define GUI_HALT_INFO_H

#include "../halthandle_t.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_chart.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "components/gui_textarea.h"
#include "components/gui_textinput.h"
#include "components/location_view.h"
#include "gui_frame.h"

class karte_t;

/**
 * The information window of one stop: its name to edit, a view of its
 * first tile, status, services, capacity, passengers, the goods waiting in
 * one of four orders and, on demand, a chart of eight monthly statistics.
 * Renames go through the rename tool so that every copy of a network game
 * sees them. Saved with the game; restored through a placeholder.
 */
class halt_info_t : public gui_frame_t, public action_listener_t
{
public:
	enum { CURVES = 8, CHART_HEIGHT = 165, SORT_MODES = 4 };

	halt_info_t(karte_t* welt, halthandle_t stop);
	// The placeholder a savegame's window record is read into.
	explicit halt_info_t(karte_t* welt);
	~halt_info_t() override;

	uint32 get_rdwr_id() override { return 131247; }
	void rdwr(loadsave_t* file) override;
	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "station.txt"; }
	koord3d get_weltpos(bool) override;
	bool is_weltpos() override;
	void zeichnen(koord pos, koord size) override;
	void map_rotate90(sint16 y_size) override { tile_view.map_rotate90(y_size); }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	void set_chart_visible(bool show);
	// The stop's present name as title. The window keeps its own copy: a
	// marker under the stop can change or free the stop's text unseen.
	void update_title();

	// The key the sort button shows for a mode; modes beyond 3 show the default's.
	static char const* sort_key(uint8 mode);
	// A mode read from outside: beyond the four known ones it is the default.
	static uint8 valid_sort_mode(uint8 mode) { return mode < SORT_MODES ? mode : 1; }

	halthandle_t get_halt() const { return stop; }
	// For the tests: the components a player acts on.
	button_t& get_details_button() { return details_button; }
	button_t& get_sort_button() { return sort_button; }
	button_t& get_chart_button() { return chart_button; }
	button_t& get_curve_button(int i) { return curve_buttons[i]; }
	gui_textinput_t& get_name_input() { return name_input; }
	gui_chart_t const& get_chart() const { return stats_chart; }
	gui_scrollpane_t& get_goods_pane() { return goods_pane; }
	cbuffer_t const& get_goods_text() const { return goods_text; }

private:
	// The rename tool for the player at the controls, when the name changed.
	void send_rename() const;
	void draw_capacity(koord pos) const;
	void draw_symbols(koord pos) const;

	cbuffer_t title_text;
	cbuffer_t goods_text;
	cbuffer_t status_buf;
	gui_textarea_t goods_area;
	gui_scrollpane_t goods_pane;
	gui_textinput_t name_input;
	gui_chart_t stats_chart;
	gui_label_t waiting_label;
	location_view_t tile_view;
	button_t details_button;
	button_t sort_button;
	button_t curve_buttons[CURVES];
	button_t chart_button;
	halthandle_t stop;
	char name_buffer[256];
	size_t goods_text_len = 0;

	static karte_t* welt;
};

#endif
