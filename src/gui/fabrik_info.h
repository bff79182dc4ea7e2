#ifndef GUI_FABRIK_INFO_H
#define GUI_FABRIK_INFO_H

#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/ding_view.h"
#include "components/gui_scrollpane.h"
#include "components/gui_textarea.h"
#include "components/gui_textinput.h"
#include "factory_chart.h"
#include "gui_fabrik_info.h"
#include "gui_frame.h"

class fabrik_t;
class gebaeude_t;
class karte_t;

/**
 * The information window of a factory: its name to edit, a picture with
 * the status bar, the production text, the statistics chart on demand, a
 * details text, and the scrolled list of consumers, suppliers, cities and
 * stops. It changes nothing itself: a new name goes out as a rename command.
 */
class fabrik_info_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr uint32 rdwr_id = 176;

	fabrik_info_t(fabrik_t* factory, gebaeude_t const* building);
	// An empty window that rdwr completes from a savegame.
	explicit fabrik_info_t(karte_t* welt);
	~fabrik_info_t() override;
	fabrik_info_t(fabrik_info_t const&) = delete;
	fabrik_info_t& operator=(fabrik_info_t const&) = delete;

	// The name, the position buttons and the panel, from the factory again.
	void update_info();
	// The position buttons and the panel alone: a name being typed stays.
	void rebuild_panel();
	// Sends the name field as the factory's new name when it differs.
	void rename_factory();
	// The factory goes: the window closes without sending a name.
	void forget_factory();

	uint32 get_rdwr_id() override { return rdwr_id; }
	void rdwr(loadsave_t* file) override;
	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "industry_info.txt"; }
	bool has_min_sizer() const override { return true; }
	koord3d get_weltpos(bool) override;
	bool is_weltpos() override;
	void zeichnen(koord pos, koord size) override;
	void map_rotate90(sint16) override { rebuild_panel(); }
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	fabrik_t* get_factory() const { return factory; }
	factory_chart_t& get_chart() { return chart; }
	button_t& get_chart_button() { return chart_button; }
	button_t& get_details_button() { return details_button; }
	bool has_details_button() const { return details_shown; }
	gui_textinput_t& get_name_input() { return name_input; }
	char* get_name_buffer() { return name_buffer; }
	gui_scrollpane_t& get_scroll() { return scroll; }
	gui_fabrik_info_t& get_panel() { return connection_panel; }
	ding_view_t& get_view() { return view; }
	button_t const* get_consumer_buttons() const { return consumer_buttons; }
	button_t const* get_supplier_buttons() const { return supplier_buttons; }
	button_t const* get_city_buttons() const { return city_buttons; }

private:
	static koord view_size();
	static sint16 min_width();
	void fill_texts();
	sint16 content_top() const;  // y0: below the production text and the view
	void setup_details(sint16 y0);
	bool bind(fabrik_t* fab);  // false: the window closes

	fabrik_t* factory = nullptr;
	karte_t* welt;
	cbuffer_t connection_text;
	cbuffer_t production_text;
	factory_chart_t chart;
	button_t chart_button;
	button_t details_button;
	ding_view_t view;
	char name_buffer[256];
	gui_textinput_t name_input;
	button_t* consumer_buttons = nullptr;
	button_t* supplier_buttons = nullptr;
	button_t* city_buttons = nullptr;
	gui_scrollpane_t scroll;
	gui_fabrik_info_t connection_panel;
	gui_textarea_t production_area;
	gui_textarea_t connection_area;
	bool details_shown = false;
};

#endif
