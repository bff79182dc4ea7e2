#ifndef GUI_EXTEND_EDIT_GUI_H
#define GUI_EXTEND_EDIT_GUI_H

#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "components/gui_container.h"
#include "components/gui_fixedwidth_textarea.h"
#include "components/gui_image.h"
#include "components/gui_label.h"
#include "components/gui_scrolled_list.h"
#include "components/gui_scrollpane.h"
#include "components/gui_tab_panel.h"
#include "gui_frame.h"

class haus_besch_t;
class karte_t;
class spieler_t;
class werkzeug_t;

/**
 * The base of the builder dialogs: a list of object types with tabs for
 * translated and object names, three filter boxes, the rows each dialog
 * adds below them, an information pane and a picture of up to 2 x 2 tiles.
 * Choosing a type arms the dialog's builder tool with a parameter text; the
 * tool builds where the player clicks, the dialog never changes the map.
 */
class extend_edit_gui_t : public gui_frame_t, public action_listener_t
{
public:
	// The title is translated already.
	extend_edit_gui_t(char const* title, spieler_t* player, karte_t* world);

	sint16 get_tab_panel_width() const { return tab_panel_width; }

	void resize_by(koord delta) override;
	bool has_min_sizer() const override { return true; }
	// The close notice releases the dialog's tool first.
	bool infowin_event(event_t const* ev) override;

	// Rebuilds the list under the filters; the entries show translated
	// names when translate holds, else object names.
	virtual void fill_list(bool translate) { (void)translate; }
	// Shows and arms the type of list entry index; any other index
	// releases the choice.
	virtual void change_item_info(int index) { (void)index; }
	bool action_triggered(gui_action_creator_t* komp, value_t value) override;

	gui_scrolled_list_t& get_object_list() { return object_list; }
	gui_tab_panel_t& get_name_tabs() { return name_tabs; }
	button_t& get_obsolete_box() { return obsolete_box; }
	button_t& get_timeline_box() { return timeline_box; }
	button_t& get_climate_box() { return climate_box; }
	gui_scrollpane_t& get_info_pane() { return info_pane; }
	gui_fixedwidth_textarea_t& get_info_text() { return info_text; }
	char const* get_info() const { return info_buf.get_str(); }
	gui_image_t& get_image(int i) { return object_images[i & 3]; }
	sint16 get_controls_bottom() const { return controls_bottom; }
	bool shows_translated_names() const { return translated_names; }

protected:
	// The month the availability filter tests: 0 (no filter) unless the
	// timeline box is ticked.
	uint16 filter_month() const;
	// Whether a building type is listed under the timeline and obsolete boxes.
	bool is_available(uint16 intro, uint16 retire) const;
	// The list entry of one descriptor; selected when it is the chosen one.
	void append_entry(char const* text, uint8 colour, bool chosen);
	static char const* translate_name(char const* name);
	// After info_buf was written: the text's height and the pane's content.
	void finish_info_text();
	// The player's query tool in place of the dialog's tool.
	void select_query_tool();
	// Whether the player's current tool is this one.
	bool is_players_tool(werkzeug_t const* tool) const;
	// A tool whose parameter was refused: the query tool takes its place.
	void release_tool(werkzeug_t* tool);
	// A text the builder tool takes as its parameter: too long an object
	// name is refused (false) rather than cut.
	static bool format_param(char* param, size_t size, char const* format, ...) KOL_PRINTF(3, 4);
	// The rotation row's text: the layout's number or "random" for 255.
	static void write_rotation_text(char (&text)[16], uint8 rotation);
	// The next rotation by an arrow: from random (255) up to the last
	// layout, and down again to random.
	static uint8 rotated(uint8 rotation, bool left, int layouts);
	// Up to 2 x 2 tiles of a building in a layout: the front-most images
	// for smaller buildings.
	void show_building_tiles(haus_besch_t const* building, int layout);
	// A building's name, rates, years and author.
	void append_building_info(haus_besch_t const* building, uint16 mail_level);

	// A builder tool's cursor is that of the general tool it stands for.
	static void take_cursor(werkzeug_t* tool, uint16 general_tool);
	// One more check box row below the filters; the window listens to it.
	void add_box_row(button_t& box, char const* text, bool ticked);
	// The rotation row: caption, left arrow, the label showing text and the
	// right arrow at right_x past the list.
	void add_rotation_row(gui_label_t& caption, button_t& left, gui_label_t& label, button_t& right, char const* text,
	                      sint16 right_x);

	// The rows of a building dialog: its tool without a parameter and with
	// the general building tool's cursor, then three category boxes (the
	// first two ticked).
	void add_category_boxes(werkzeug_t* tool, button_t* const (&boxes)[3], char const* const (&texts)[3]);
	// A building dialog's own actions: a category box flips and refills the
	// list; with a building chosen an arrow turns it, and anything else shows
	// the choice again.
	void building_action(gui_action_creator_t* komp, button_t* const (&boxes)[3], button_t const& left,
	                     button_t const& right, haus_besch_t const* chosen, uint8& rotation);

	// The building types of one category box, NULL when there are none.
	typedef vector_tpl<haus_besch_t const*> const* (*building_source_t)(int box);
	typedef bool (*building_order_t)(haus_besch_t const*, haus_besch_t const*);
	// The buildings of every ticked category box that pass the filters, in order.
	void collect_buildings(vector_tpl<haus_besch_t const*>& list, button_t const* const (&boxes)[3], building_source_t source,
	                       building_order_t order) const;
	// Arms a building tool with climate choice, rotation and object name; too
	// long a name releases it.
	void arm_building_tool(werkzeug_t* tool, char (&param)[256], uint8 rotation, char const* name);

	// The list shows the descriptors with the chosen one selected, then the
	// selection's type is shown.
	template <class T>
	void show_entries(vector_tpl<T const*> const& list, bool translate, uint8 (*colour)(T const*), T const* chosen)
	{
		object_list.clear_elements();
		object_list.set_selection(-1);
		for (T const* const besch : list) {
			append_entry(translate ? translate_name(besch->get_name()) : besch->get_name(), colour(besch), besch == chosen);
		}
		change_item_info(object_list.get_selection());
	}

	sint16 tab_panel_width;
	spieler_t* player;
	karte_t* world;
	cbuffer_t info_buf;
	gui_fixedwidth_textarea_t info_text;
	gui_container_t info_container;
	gui_scrollpane_t info_pane;
	gui_scrolled_list_t object_list;
	gui_tab_panel_t name_tabs;
	gui_image_t object_images[4];
	button_t obsolete_box;
	button_t timeline_box;
	button_t climate_box;
	sint16 controls_bottom;
	bool translated_names = true;
};

#endif
