#ifndef GUI_MONEY_FRAME_H
#define GUI_MONEY_FRAME_H

#include "../dataobj/koord.h"
#include "components/button.h"
#include "components/gui_chart.h"
#include "components/gui_container.h"
#include "components/gui_label.h"
#include "components/gui_tab_panel.h"
#include "components/location_view.h"
#include "gui_frame.h"
#include "../player/spieler.h"

class loadsave_t;

/**
 * The finances of one player: this and the last year (or month) of every
 * account, a chart of twelve years (or months) with one curve per account
 * that the user switches on and off, the monthly maintenance, a status
 * line and the headquarters. Every frame reads the player's history anew.
 */
class money_frame_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr int ROWS = 14;
	static constexpr int TABLE_ROWS = 10;
	static constexpr int VALUE_LABELS = 24;
	static constexpr uint32 FIRST_MAGIC = 28;

	explicit money_frame_t(spieler_t* player);

	uint32 get_rdwr_id() override;
	void rdwr(loadsave_t* file) override;
	char const* get_hilfe_datei() const override { return "finances.txt"; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// Passes over a saved record whose player is gone.
	static void skip_record(loadsave_t* file);
	// The chosen curves of a player number, kept for the whole run.
	static uint32 get_chart_mask(uint8 player_nr) { return chart_mask[player_nr % 16]; }
	static void reset_chart_masks();

	// For tests and the window's own drawing.
	gui_label_t const& get_value_label(int i) const { return value_labels[i]; }
	gui_label_t const& get_maintenance_label() const { return maintenance_label; }
	gui_label_t const& get_warning_label() const { return warning_label; }
	gui_label_t const& get_period_label() const { return period_label; }
	gui_label_t const& get_summary_label() const { return summary_label; }
	gui_label_t const& get_scenario_label() const { return scenario_label; }
	button_t& get_row_button(int i) { return row_buttons[i]; }
	button_t& get_headquarter_button() { return headquarter_button; }
	location_view_t& get_headquarter_view() { return headquarter_view; }
	gui_chart_t const& get_chart(bool months) const { return months ? month_chart : year_chart; }
	gui_tab_panel_t& get_tabs() { return period_tabs; }
	bool has_headquarter_button() const { return headquarter_added; }

	// The monthly maintenance sum scaled from 2^18 ticks to a month of 2^shift ticks.
	static sint64 scale_maintenance(sint64 maintenance, uint32 shift);

private:
	void build_labels();
	void build_charts();
	void build_headquarter();
	void build_row_buttons();
	void set_curve_shown(int i, bool shown);
	void take_history();
	void update_values(sint64 const (*history)[19]);
	void update_maintenance();
	void update_warning();
	void update_headquarter();
	void refresh_headquarter_tooltip();
	void place_headquarter_view();

	static uint32 chart_mask[16];

	char title_text[80];
	gui_chart_t year_chart;
	gui_chart_t month_chart;
	gui_label_t period_label;
	gui_label_t previous_label;
	gui_label_t value_labels[VALUE_LABELS];
	gui_label_t summary_label;
	gui_label_t month_label;
	gui_label_t maintenance_label;
	gui_label_t warning_label;
	gui_label_t scenario_label;
	gui_container_t year_tab;
	gui_container_t month_tab;
	spieler_t* owner;
	button_t row_buttons[ROWS];
	gui_tab_panel_t period_tabs;
	button_t headquarter_button;
	char headquarter_tooltip[1024];
	location_view_t headquarter_view;
	sint16 shown_headquarter_level;
	koord shown_headquarter_pos;
	bool headquarter_added = false;

	// The owner's history as of the last draw, its derived entries brought up
	// to date here: deriving them in the player would change it on this copy
	// of a network game only.
	sint64 shown_year[spieler_t::MAX_PLAYER_HISTORY_YEARS][spieler_t::MAX_PLAYER_COST] = {};
	sint64 shown_month[spieler_t::MAX_PLAYER_HISTORY_MONTHS][spieler_t::MAX_PLAYER_COST] = {};

	// The texts of the labels: filled just before each draw.
	char value_texts[VALUE_LABELS][64];
	char maintenance_text[64];
	char warning_text[64];
};

#endif
