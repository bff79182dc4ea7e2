#ifndef GUI_CITYBUILDING_EDIT_FRAME_H
#define GUI_CITYBUILDING_EDIT_FRAME_H

#include "../kolwerkz.h"
#include "../tpl/vector_tpl.h"
#include "components/gui_label.h"
#include "extend_edit_gui.h"

class haus_besch_t;

/**
 * The city building builder: residential, commercial and industrial
 * buildings by level, type and name; a choice with its rotation arms the
 * building tool.
 */
class citybuilding_edit_frame_t : public extend_edit_gui_t
{
public:
	enum { MAGIC = 166 };

	citybuilding_edit_frame_t(spieler_t* player, karte_t* world);

	char const* get_hilfe_datei() const override { return "citybuilding_build.txt"; }
	void fill_list(bool translate) override;
	void change_item_info(int index) override;
	bool action_triggered(gui_action_creator_t* komp, value_t value) override;

	haus_besch_t const* get_selected() const { return selected_building; }
	vector_tpl<haus_besch_t const*> const& get_building_list() const { return building_list; }
	uint8 get_rotation() const { return rotation; }
	char const* get_rotation_text() const { return rotation_text; }
	button_t& get_box(int i) { return i == 0 ? residential_box : i == 1 ? commercial_box : industrial_box; }
	button_t& get_rotate_left() { return rotate_left_button; }
	button_t& get_rotate_right() { return rotate_right_button; }
	// Shared by every city building builder for the whole run.
	static wkz_build_haus_t& get_tool() { return building_tool; }

private:
	static wkz_build_haus_t building_tool;
	static char building_param[256];

	haus_besch_t const* selected_building = nullptr;
	uint8 rotation = 0;
	char rotation_text[16];
	vector_tpl<haus_besch_t const*> building_list;
	button_t residential_box, commercial_box, industrial_box;
	button_t rotate_left_button, rotate_right_button;
	gui_label_t rotation_label;
	gui_label_t rotation_caption;
};

#endif
