#ifndef GUI_FACTORY_CHART_H
#define GUI_FACTORY_CHART_H

#include "../koltypes.h"
#include "components/button.h"
#include "components/gui_chart.h"
#include "components/gui_container.h"
#include "components/gui_label.h"
#include "components/gui_tab_panel.h"

class fabrik_t;
class loadsave_t;

/**
 * The statistics of a factory window: a "Goods" page with the last twelve
 * months of each input and output store, and a "Production/Boost" page with
 * the factory's own statistics and six reference lines. Every curve starts
 * hidden; its button shows it. The pressed buttons are saved with the window.
 */
class factory_chart_t : public gui_container_t, public action_listener_t
{
public:
	enum { PROD_CURVES = 11, REF_LINES = 6 };

	explicit factory_chart_t(fabrik_t const* factory);
	~factory_chart_t() override;
	factory_chart_t(factory_chart_t const&) = delete;
	factory_chart_t& operator=(factory_chart_t const&) = delete;

	// Builds both pages; once per chart.
	void set_factory(fabrik_t const* factory);
	void forget_factory() { factory = nullptr; }
	void rdwr(loadsave_t* file);

	void zeichnen(koord offset) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	gui_tab_panel_t& get_tabs() { return tabs; }
	uint16 get_goods_button_count() const { return goods_button_count; }
	uint16 get_goods_label_count() const { return goods_label_count; }
	button_t* get_goods_buttons() { return goods_buttons; }
	gui_label_t const* get_goods_labels() const { return goods_labels; }
	button_t& get_prod_button(int m) { return prod_buttons[m]; }
	button_t& get_ref_line_button(int c) { return ref_line_buttons[c]; }
	gui_chart_t& get_goods_chart() { return goods_chart; }
	gui_chart_t& get_prod_chart() { return prod_chart; }
	sint64 get_ref_line_value(int c) const { return ref_line_values[c]; }

private:
	void add_good_rows(bool inputs, int& row, uint16& button, uint16& label);

	fabrik_t const* factory = nullptr;
	gui_tab_panel_t tabs;
	gui_container_t goods_container;
	gui_chart_t goods_chart;
	button_t* goods_buttons = nullptr;
	gui_label_t* goods_labels = nullptr;
	uint16 goods_button_count = 0;
	uint16 goods_label_count = 0;
	gui_container_t prod_container;
	gui_chart_t prod_chart;
	button_t prod_buttons[PROD_CURVES];
	button_t ref_line_buttons[REF_LINES];
	gui_label_t prod_labels[6];
	sint64 ref_line_values[REF_LINES] = {};
};

#endif
