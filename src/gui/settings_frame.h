#ifndef GUI_SETTINGS_FRAME_H
#define GUI_SETTINGS_FRAME_H

#include "components/button.h"
#include "components/gui_scrollpane.h"
#include "components/gui_tab_panel.h"
#include "gui_frame.h"
#include "settings_climates_stats.h"
#include "settings_costs_stats.h"
#include "settings_display_stats.h"
#include "settings_economy_stats.h"
#include "settings_general_stats.h"
#include "settings_routing_stats.h"

class settings_t;

/**
 * Almost every value of one settings record (the running world's, or the
 * defaults of new games) and part of the environment, on six tabbed
 * pages written back when the window closes. Two buttons replace the
 * record at once from the configuration files or from "default.sve".
 * In a network game it only shows the values.
 */
class settings_frame_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr sint32 MAGIC = 1;

	explicit settings_frame_t(settings_t* settings);

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "settings.txt"; }
	bool has_sticky() const override { return false; }
	bool infowin_event(event_t const* ev) override;
	bool action_triggered(gui_action_creator_t* komp, value_t value) override;

	gui_tab_panel_t& get_tab_panel() { return tab_panel; }
	settings_general_stats_t& get_general() { return general; }
	settings_display_stats_t& get_display() { return display; }
	settings_economy_stats_t& get_economy() { return economy; }
	settings_routing_stats_t& get_routing() { return routing; }
	settings_costs_stats_t& get_costs() { return costs; }
	settings_climates_stats_t& get_climates() { return climates; }
	button_t& get_reload_config_button() { return reload_config_button; }
	button_t& get_reload_default_button() { return reload_default_button; }

private:
	void init_pages();
	void read_pages();
	void reload_config();
	void reload_default();
	// Whether the record is the one the running world plays with.
	bool edits_running_world() const;
	// The running world plays by its record as it is now: its stops reach
	// as far and its goods pay as the record says.
	void follow_running_world(int old_coverage) const;

	settings_t* edited_settings;
	gui_tab_panel_t tab_panel;
	settings_general_stats_t general;
	gui_scrollpane_t general_pane;
	settings_display_stats_t display;
	gui_scrollpane_t display_pane;
	settings_economy_stats_t economy;
	gui_scrollpane_t economy_pane;
	settings_routing_stats_t routing;
	gui_scrollpane_t routing_pane;
	settings_costs_stats_t costs;
	gui_scrollpane_t costs_pane;
	settings_climates_stats_t climates;
	gui_scrollpane_t climates_pane;
	button_t reload_config_button;
	button_t reload_default_button;
	bool read_only;
};

#endif
