#ifndef GUI_CITYLIST_FRAME_H
#define GUI_CITYLIST_FRAME_H

#include "components/button.h"
#include "components/gui_chart.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "components/gui_tab_panel.h"
#include "citylist_stats.h"
#include "gui_frame.h"
#include "../kolworld.h"

/**
 * The list of every city with its inhabitants and growth, sorted by name,
 * inhabitants or growth, the world's totals above it, and on demand two
 * charts of twelve world statistics. The sort choice is kept for the run.
 */
class citylist_frame_t : public gui_frame_t, public action_listener_t
{
public:
	enum { STATISTICS = 12 };
	static constexpr size_t total_text_size = 128;

	explicit citylist_frame_t(karte_t* welt);

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "citylist_filter.txt"; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	static citylist::sort_mode_t const& get_sortierung() { return sortby; }
	static void set_sortierung(citylist::sort_mode_t const& s) { sortby = s; }
	static bool const& get_reverse() { return sortreverse; }
	static void set_reverse(bool const& r) { sortreverse = r; }
	// The totals line, which the rows write as they are drawn.
	static char* access_total_text() { return total_text; }

	citylist_stats_t& get_stats() { return stats; }
	gui_scrollpane_t& get_scroll() { return scroll; }
	button_t& get_sort_button() { return sort_button; }
	button_t& get_order_button() { return order_button; }
	button_t& get_chart_button() { return chart_button; }
	button_t& get_curve_button(int i) { return curve_buttons[i]; }
	gui_tab_panel_t& get_tabs() { return period_tabs; }
	gui_chart_t& get_year_chart() { return year_chart; }
	gui_chart_t& get_month_chart() { return month_chart; }
	// The statistics the charts show, as of the last draw.
	sint64 const (*get_shown_year() const)[karte_t::MAX_WORLD_COST] { return shown_year; }
	sint64 const (*get_shown_month() const)[karte_t::MAX_WORLD_COST] { return shown_month; }

private:
	static citylist::sort_mode_t sortby;
	static bool sortreverse;
	static karte_t* welt;
	static char const* const sort_text[citylist::SORT_MODES];
	static char total_text[total_text_size];

	void take_statistics();

	// The world's statistics with the running month and year brought up to
	// date here: computing them in the world would change it on this copy of
	// a network game only.
	sint64 shown_year[karte_t::MAX_WORLD_HISTORY_YEARS][karte_t::MAX_WORLD_COST] = {};
	sint64 shown_month[karte_t::MAX_WORLD_HISTORY_MONTHS][karte_t::MAX_WORLD_COST] = {};

	gui_label_t sort_label;
	button_t sort_button;
	button_t order_button;
	citylist_stats_t stats;
	gui_scrollpane_t scroll;
	button_t chart_button;
	gui_chart_t year_chart;
	gui_chart_t month_chart;
	button_t curve_buttons[STATISTICS];
	gui_tab_panel_t period_tabs;
};

#endif
