#ifndef GUI_DEPOT_FRAME_H
#define GUI_DEPOT_FRAME_H

#include "../convoihandle_t.h"
#include "../linehandle_t.h"
#include "../tpl/ptrhashtable_tpl.h"
#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_combobox.h"
#include "components/gui_container.h"
#include "components/gui_divider.h"
#include "components/gui_image.h"
#include "components/gui_image_list.h"
#include "components/gui_label.h"
#include "components/gui_scrollpane.h"
#include "components/gui_speedbar.h"
#include "components/gui_tab_panel.h"
#include "depot_convoi_capacity.h"
#include "gui_frame.h"

class depot_t;
class karte_t;
class vehikel_besch_t;

/**
 * The player's workplace in one depot: the convoys standing there, the
 * selected one as a row of pictures with its figures, and every vehicle on
 * offer or in stock in tabbed picture lists with marks telling where each
 * fits. The window changes nothing itself: buying, selling, coupling,
 * starting, copying and lines go out as depot and convoy commands, so that
 * every copy of a network game applies them at the same step.
 */
class depot_frame_t : public gui_frame_t, public action_listener_t
{
public:
	typedef gui_image_list_t::image_data_t image_data_t;

	// What a click on a listed vehicle does.
	enum { CLICK_APPEND = 0, CLICK_INSERT = 1, CLICK_SELL = 2 };
	// Mark colours of the pictures.
	static constexpr uint8 MARK_FITS = 140;
	static constexpr uint8 MARK_NO_FIT = 131;
	static constexpr uint8 MARK_NOT_AT_END = 171;  // fits, but not at this end of a convoy
	static constexpr uint8 MARK_NOT_ON_SALE = 147;
	static constexpr uint8 MARK_NONE = 255;

	explicit depot_frame_t(depot_t* depot);
	~depot_frame_t() override;

	void set_fenstergroesse(koord size) override;
	char const* get_hilfe_datei() const override { return "depot.txt"; }
	bool has_min_sizer() const override { return true; }
	bool has_next() const override { return true; }
	koord3d get_weltpos(bool) override;
	bool is_weltpos() override;
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord pos, koord size) override;
	bool action_triggered(gui_action_creator_t* sender, value_t value) override;

	void update_data();
	void build_vehicle_lists();
	void select_convoi(convoihandle_t cnv);
	void apply_line();
	void set_selected_line(linehandle_t line) { selected_line = line; }
	sint32 get_icnv() const { return icnv; }
	karte_t* get_welt() const;
	depot_t* get_depot() const { return depot; }

	// Shared by every depot window while the program runs.
	static sint32 show_all_vehicles;
	static sint32 show_obsolete_vehicles;

	// The components and values a player and the tests look at.
	gui_combobox_t& get_convoy_selector() { return convoy_selector; }
	gui_combobox_t& get_line_selector() { return line_selector; }
	gui_combobox_t& get_filter_selector() { return filter_selector; }
	button_t& get_start_button() { return bt_start; }
	button_t& get_schedule_button() { return bt_schedule; }
	button_t& get_sell_button() { return bt_sell; }
	button_t& get_copy_button() { return bt_copy_convoi; }
	button_t& get_action_button() { return bt_veh_action; }
	button_t& get_line_button() { return line_button; }
	button_t& get_show_all_button() { return bt_show_all; }
	button_t& get_show_obsolete_button() { return bt_obsolete; }
	gui_tab_panel_t& get_tabs() { return tabs; }
	gui_image_list_t& get_convoy_pictures() { return convoi; }
	// 0 passenger cars, 1 electric units, 2 engines, 3 goods wagons.
	gui_image_list_t& get_list(int i) { return *lists[i].list; }
	vector_tpl<image_data_t*> const& get_list_entries(int i) const { return *lists[i].entries; }
	gui_komponente_t const* get_list_page(int i) const { return lists[i].pane; }
	vector_tpl<image_data_t*> const& get_convoy_entries() const { return convoi_pics; }
	gui_speedbar_t const& get_length_bar() const { return length_bar; }
	depot_convoi_capacity_t const& get_capacity() const { return cont_convoi_capacity; }
	// The length bar's values: full speed, partly reduced, reduced, room, preview.
	sint32 get_length_value(int i) const { return length_values[i]; }
	uint8 get_click_action() const { return click_action; }
	linehandle_t get_selected_line() const { return selected_line; }
	char const* get_counter_text() const { return txt_convois; }
	// 0 station tiles, 1 speed, 2 cost, 3 value, 4 power, 5 weight.
	char const* get_info_text(int i) const { return txt_info[i]; }
	image_data_t const* get_entry_of(vehikel_besch_t const* besch) const { return descriptor_entries.get(besch); }
	// The descriptor a picture entry stands for.
	static vehikel_besch_t const* descriptor_of(image_data_t const* entry);

private:
	enum { INFO_TILES, INFO_SPEED, INFO_COST, INFO_VALUE, INFO_POWER, INFO_WEIGHT, INFO_LINES };
	enum { LEN_FULL, LEN_PARTLY, LEN_REDUCED, LEN_ROOM, LEN_PREVIEW, LEN_VALUES };
	enum { LIST_PAS, LIST_ELECTRICS, LIST_ENGINES, LIST_WAGONS, LIST_COUNT };

	struct vehicle_list_t
	{
		vector_tpl<image_data_t*>* entries;
		gui_image_list_t* list;
		gui_container_t* container;
		gui_scrollpane_t* pane;
	};

	// Layout for a size; a requested 0 takes the default width or height.
	koord layout(koord size);
	void place_vehicle_lists(koord grid, koord placement);
	convoihandle_t selected_convoy() const;
	linehandle_t line_at_entry(int entry) const;
	int fixed_line_entries() const { return last_selected_line.is_bound() ? 4 : 3; }

	// The depot command for the convoy's window (0 for none).
	void send_depot_command(char letter, convoihandle_t cnv, char const* text);
	void create_line_command();
	void start_action(bool all);
	void schedule_action();
	void copy_action();
	void convoy_picture_action(int index);
	void vehicle_list_action(gui_image_list_t* list, int index);
	bool line_selector_action(int entry);
	void next_depot(bool forward);
	// A pending command that never came back lets the window go on.
	void expire_pending();
	void close_selectors_outside(event_t const* ev);

	// Vehicle lists, marks and statistics.
	bool is_future_or_retired(vehikel_besch_t const* besch) const;
	vehikel_besch_t const* reference_vehicle() const;
	bool fits_reference(vehikel_besch_t const* besch, vehikel_besch_t const* r) const;
	void list_descriptor(vehikel_besch_t const* besch);
	void clear_vehicle_lists();
	void refresh_tab_set();
	void colour_convoy_pictures();
	void colour_list_entries();
	bool stock_holds(vehikel_besch_t const* besch) const;
	sint64 stock_value_of(vehikel_besch_t const* besch) const;
	void update_convoy_statistics();
	void paint_pointer_vehicle_info(koord pos);
	image_data_t const* pointed_list_entry(koord pos) const;

	depot_t* depot;
	sint32 icnv;

	gui_label_t lb_convois;
	char const* new_convoy_text;
	gui_combobox_t convoy_selector;
	button_t line_button;
	gui_label_t lb_info[INFO_LINES];
	gui_label_t lb_serves_line;
	depot_convoi_capacity_t cont_convoi_capacity;
	gui_speedbar_t length_bar;
	sint32 length_values[LEN_VALUES] = {};
	button_t bt_start;
	button_t bt_schedule;
	button_t bt_sell;
	button_t bt_obsolete;
	button_t bt_show_all;
	gui_tab_panel_t tabs;
	gui_divider_t div_tabbottom;
	gui_label_t lb_veh_action;
	button_t bt_veh_action;
	button_t bt_copy_convoi;

	vector_tpl<image_data_t*> convoi_pics;
	gui_image_list_t convoi;
	vector_tpl<image_data_t*> pas_vec, electrics_vec, loks_vec, waggons_vec;
	gui_image_list_t pas, electrics, loks, waggons;
	gui_container_t cont_pas, cont_electrics, cont_loks, cont_waggons;
	gui_scrollpane_t scrolly_pas, scrolly_electrics, scrolly_loks, scrolly_waggons;
	// The four above by list number.
	vehicle_list_t lists[LIST_COUNT];

	char const* txt_no_schedule;
	char const* txt_clear_schedule;
	char const* txt_individual_schedule;
	char const* txt_new_line;
	char const* txt_promote_to_line;
	char const* txt_separator;
	gui_combobox_t line_selector;
	gui_combobox_t filter_selector;
	gui_label_t lb_filter;
	gui_image_t img_bolt;

	linehandle_t selected_line;
	linehandle_t last_selected_line;

	cbuffer_t txt_convois;
	cbuffer_t txt_info[INFO_LINES];

	sint16 right_column_x = 0;
	uint8 click_action = CLICK_APPEND;
	// When the pending flag was set, so that a command that never came back
	// cannot freeze the window.
	uint32 pending_since = 0;
	bool pending_set_here = false;

	ptrhashtable_tpl<vehikel_besch_t const*, image_data_t*> descriptor_entries;
};

#endif
