#ifndef GUI_GOODS_FRAME_H
#define GUI_GOODS_FRAME_H

#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "goods_stats.h"
#include "gui_frame.h"

class karte_t;

/**
 * The goods list: every goods type with its rate, speed bonus, category
 * and weight, and a small calculator of the rates at a planned speed
 * relative to the average speeds. It changes nothing in the world.
 */
class goods_frame_t : public gui_frame_t, public action_listener_t
{
public:
	// The planned speed in percent: at least 1; the bound above keeps the
	// label's text and the products of rates in range.
	static constexpr int max_relative_speed = 10000;

	explicit goods_frame_t(karte_t* welt);

	void resize_by(koord delta) override;
	char const* get_hilfe_datei() const override { return "goods_filter.txt"; }
	bool has_min_sizer() const override { return true; }
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	// Rebuilds the order of the listed goods and hands it to the rows.
	void sort_list();

	// The choices of the last window, kept for the whole run.
	static int get_sort_mode() { return sort_mode; }
	static bool get_descending() { return descending; }
	static int get_relative_speed() { return relative_speed; }
	static bool get_used_only() { return used_only; }
	static void reset_choices();

	goods_stats_t const& get_rows() const { return rows; }
	uint16 const* get_order() const { return goods_order; }
	char const* get_percent_text() const { return percent_text; }
	button_t& get_sort_button() { return sort_button; }
	button_t& get_order_button() { return order_button; }
	button_t& get_faster_button() { return faster_button; }
	button_t& get_slower_button() { return slower_button; }
	button_t& get_used_only_button() { return used_only_button; }

private:
	static int sort_mode;  // 0 unsorted, 1 name, 2 rate, 3 speed bonus, 4 category
	static bool descending;
	static int relative_speed;
	static bool used_only;
	static karte_t* welt;

	void update_percent_text();

	char percent_text[8];
	cbuffer_t speed_text;
	uint16 goods_order[256];
	gui_label_t sort_label;
	button_t sort_button;
	button_t order_button;
	gui_label_t percent_label;
	button_t faster_button;
	button_t slower_button;
	button_t used_only_button;
	goods_stats_t rows;
	gui_scrollpane_t scroll;
};

#endif
