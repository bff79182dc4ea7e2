#ifndef GUI_MAP_FRAME_H
#define GUI_MAP_FRAME_H

#include <string>

#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "gui_frame.h"
#include "../tpl/vector_tpl.h"

class karte_t;

/**
 * The minimap window: the one minimap in a scroll pane, the display modes,
 * the zoom, a colour scale and a legend of the factory types. What the
 * player chose outlives the window in class-wide members; the mode lives in
 * the environment.
 */
class map_frame_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr int MODE_BUTTON_COUNT = 22;

	struct legend_entry_t
	{
		std::string text;
		int colour = 0;
		legend_entry_t() {}
		legend_entry_t(std::string t, int c) : text(std::move(t)), colour(c) {}
		bool operator==(legend_entry_t const& o) const { return text == o.text && colour == o.colour; }
	};

	explicit map_frame_t(karte_t* welt);

	void resize_by(koord delta) override;
	uint32 get_rdwr_id() override { return 5; }
	void rdwr(loadsave_t* file) override;
	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "map.txt"; }
	bool has_min_sizer() const override { return true; }
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* source, value_t value) override;

	void set_legend_shown(bool state);
	void set_scale_shown(bool state);
	void set_industry_shown(bool state);
	bool zoom_step(bool magnify);
	void update_industry_legend();
	// Zooms in as far as it goes, then out until the map fits the pane.
	void fit();

	// For tests.
	button_t& get_mode_button(int i) { return mode_buttons[i]; }
	button_t& get_networks_button() { return networks_button; }
	button_t& get_isometric_button() { return isometric_button; }
	button_t& get_legend_button() { return legend_button; }
	button_t& get_scale_button() { return scale_button; }
	button_t& get_industry_button() { return industry_button; }
	button_t& get_zoom_in_button() { return zoom_in_button; }
	gui_scrollpane_t& get_scroll_pane() { return scroll_pane; }
	static vector_tpl<legend_entry_t> const& get_industry_legend() { return industry_legend; }
	// Back to the state at program start.
	static void reset_class_state();

	static bool legend_shown, scale_shown, industry_shown, only_used_factories;
	static koord window_size;

private:
	void update_mode_buttons();
	int legend_columns() const;
	void move_by_height(sint16 height);

	bool dragging = false;
	bool recentre = false;
	gui_scrollpane_t scroll_pane;
	button_t mode_buttons[MODE_BUTTON_COUNT];
	button_t zoom_out_button, zoom_in_button;
	gui_label_t zoom_label;
	button_t isometric_button;
	button_t legend_button, scale_button, industry_button;
	button_t networks_button;
	button_t only_used_button;

	static karte_t* welt;
	static koord last_view_pos;
	static koord screen_pos;
	static vector_tpl<legend_entry_t> industry_legend;
	static bool pointer_hidden;
};

#endif
