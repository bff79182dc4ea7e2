#ifndef GUI_FACTORY_EDIT_FRAME_H
#define GUI_FACTORY_EDIT_FRAME_H

#include "../kolwerkz.h"
#include "../tpl/vector_tpl.h"
#include "components/gui_label.h"
#include "components/gui_numberinput.h"
#include "extend_edit_gui.h"

class fabrik_besch_t;

/**
 * The factory builder: factory types by translated name, with rotation and
 * production. A choice arms the tool for the single factory, or with one
 * of the two chain boxes the tool for a consumer with its whole chain in a
 * city or on land.
 */
class factory_edit_frame_t : public extend_edit_gui_t
{
public:
	enum { MAGIC = 164 };

	factory_edit_frame_t(spieler_t* player, karte_t* world);

	char const* get_hilfe_datei() const override { return "factory_build.txt"; }
	void fill_list(bool translate) override;
	void change_item_info(int index) override;
	bool action_triggered(gui_action_creator_t* komp, value_t value) override;

	fabrik_besch_t const* get_selected() const { return selected_factory; }
	vector_tpl<fabrik_besch_t const*> const& get_factory_list() const { return factory_list; }
	sint32 get_production() const { return production; }
	uint8 get_rotation() const { return rotation; }
	char const* get_rotation_text() const { return rotation_text; }
	button_t& get_city_chain_box() { return city_chain_box; }
	button_t& get_land_chain_box() { return land_chain_box; }
	button_t& get_rotate_left() { return rotate_left_button; }
	button_t& get_rotate_right() { return rotate_right_button; }
	gui_numberinput_t& get_production_input() { return production_input; }
	// Shared by every factory builder for the whole run.
	static wkz_build_factory_t& get_factory_tool() { return factory_tool; }
	static wkz_build_industries_city_t& get_city_chain_tool() { return city_chain_tool; }
	static wkz_build_industries_land_t& get_land_chain_tool() { return land_chain_tool; }
	static char const* get_param() { return factory_param; }

	// A production of the reference month (2^18 ticks) for this world's
	// month length; the factory tools scale it back.
	static sint32 scale_to_month(sint32 production, uint32 bits_per_month);

private:
	sint32 draw_production(fabrik_besch_t const* factory) const;
	void write_info(fabrik_besch_t const* factory);

	static wkz_build_factory_t factory_tool;
	static wkz_build_industries_city_t city_chain_tool;
	static wkz_build_industries_land_t land_chain_tool;
	static char factory_param[256];

	fabrik_besch_t const* selected_factory = nullptr;
	sint32 production = 0;
	uint8 rotation = 255;
	char rotation_text[16];
	vector_tpl<fabrik_besch_t const*> factory_list;
	button_t city_chain_box;
	button_t land_chain_box;
	button_t rotate_left_button, rotate_right_button;
	gui_label_t rotation_label;
	gui_label_t rotation_caption;
	gui_numberinput_t production_input;
	gui_label_t production_caption;
};

#endif
