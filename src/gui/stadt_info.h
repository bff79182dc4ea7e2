#ifndef GUI_STADT_INFO_H
#define GUI_STADT_INFO_H

#include "../tpl/array2d_tpl.h"
#include "../tpl/sparse_tpl.h"
#include "components/button.h"
#include "components/gui_chart.h"
#include "components/gui_tab_panel.h"
#include "components/gui_textinput.h"
#include "gui_frame.h"

class karte_t;
class stadt_t;

/**
 * The information window of a city: its name to edit, its figures, the
 * growth switch, two charts of its statistics, and two small maps of the
 * whole world with last month's and this month's passenger destinations.
 * A new name and the growth switch go out as tool commands; the only city
 * data the window writes is which statistics are shown as curves.
 */
class stadt_info_t : public gui_frame_t, public action_listener_t
{
public:
	static constexpr uint32 rdwr_id = 25;
	enum { STATISTICS = 11, BUTTONS = 10 };

	explicit stadt_info_t(stadt_t* city);
	// An empty window that rdwr completes from a savegame.
	explicit stadt_info_t(karte_t* welt);
	~stadt_info_t() override;
	stadt_info_t(stadt_info_t const&) = delete;
	stadt_info_t& operator=(stadt_info_t const&) = delete;

	// The city renamed, or its growth switched: the window follows.
	void update_data();
	void reset_city_name();
	void rename_city();
	// The city goes: the window closes without sending a name.
	void forget_city() { stadt = nullptr; }

	void resize_by(koord delta) override;
	uint32 get_rdwr_id() override { return rdwr_id; }
	void rdwr(loadsave_t* file) override;
	char const* get_hilfe_datei() const override { return "citywindow.txt"; }
	bool has_min_sizer() const override { return true; }
	koord3d get_weltpos(bool) override;
	bool is_weltpos() override;
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	void map_rotate90(sint16) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	stadt_t* get_city() const { return stadt; }
	koord get_map_size() const { return map_size; }
	koord get_second_map_offset() const { return second_map_offset; }
	array2d_tpl<uint8> const& get_old_map() const { return old_destinations_map; }
	array2d_tpl<uint8> const& get_new_map() const { return new_destinations_map; }
	button_t& get_allow_growth() { return allow_growth; }
	button_t& get_curve_button(int i) { return curve_buttons[i]; }
	gui_textinput_t& get_name_input() { return name_input; }
	gui_tab_panel_t& get_tabs() { return period_tabs; }
	gui_chart_t& get_year_chart() { return year_chart; }
	gui_chart_t& get_month_chart() { return month_chart; }
	char* get_name_buffer() { return city_name; }

private:
	void init_components();
	void append_curves(int count);
	bool in_world() const;
	void fill_ground(array2d_tpl<uint8>& map) const;
	static void paint_destinations(array2d_tpl<uint8>& map, sparse_tpl<uint8> const& marks);
	// Both maps anew from the ground and the city's two months of marks.
	void build_maps();
	// The change counter and month the maps are up to date with.
	void take_change_count();
	bool stacked() const { return second_map_offset.x == 0; }

	karte_t* welt;
	char city_name[256];
	char old_city_name[256];
	stadt_t* stadt = nullptr;
	koord map_size{ 256, 256 };
	koord second_map_offset{ 260, 0 };
	button_t allow_growth;
	gui_textinput_t name_input;
	gui_tab_panel_t period_tabs;
	gui_chart_t year_chart;
	gui_chart_t month_chart;
	button_t curve_buttons[STATISTICS];
	array2d_tpl<uint8> old_destinations_map{ 0, 0 };
	array2d_tpl<uint8> new_destinations_map{ 0, 0 };
	uint32 last_change_count = 0;
	// The world's month at that time: a window not drawn for a while (rolled
	// up, or in fast forward) can see the counter of a new month above the
	// old one's.
	sint32 last_month = 0;
};

#endif
