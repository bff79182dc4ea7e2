#ifndef GUI_CURIOSITY_EDIT_FRAME_H
#define GUI_CURIOSITY_EDIT_FRAME_H

#include "../kolwerkz.h"
#include "../tpl/vector_tpl.h"
#include "components/gui_label.h"
#include "extend_edit_gui.h"

class haus_besch_t;

/**
 * The attraction builder: city attractions, attractions in the country and
 * the monuments not built yet, by name; a choice with its rotation arms
 * the building tool. A monument built meanwhile leaves the list.
 */
class curiosity_edit_frame_t : public extend_edit_gui_t
{
public:
	enum { MAGIC = 165 };

	curiosity_edit_frame_t(spieler_t* player, karte_t* world);

	char const* get_hilfe_datei() const override { return "curiosity_build.txt"; }
	void fill_list(bool translate) override;
	void change_item_info(int index) override;
	bool action_triggered(gui_action_creator_t* komp, value_t value) override;
	// A chosen monument that has been built is dropped first.
	void zeichnen(koord pos, koord size) override;

	haus_besch_t const* get_selected() const { return selected_building; }
	vector_tpl<haus_besch_t const*> const& get_building_list() const { return building_list; }
	uint8 get_rotation() const { return rotation; }
	char const* get_rotation_text() const { return rotation_text; }
	button_t& get_box(int i) { return i == 0 ? city_attraction_box : i == 1 ? land_attraction_box : monument_box; }
	button_t& get_rotate_left() { return rotate_left_button; }
	button_t& get_rotate_right() { return rotate_right_button; }
	// Shared by every attraction builder for the whole run.
	static wkz_build_haus_t& get_tool() { return attraction_tool; }

private:
	static wkz_build_haus_t attraction_tool;
	static char attraction_param[256];

	haus_besch_t const* selected_building = nullptr;
	uint8 rotation = 255;
	char rotation_text[16];
	vector_tpl<haus_besch_t const*> building_list;
	button_t city_attraction_box, land_attraction_box, monument_box;
	button_t rotate_left_button, rotate_right_button;
	gui_label_t rotation_label;
	gui_label_t rotation_caption;
};

#endif
