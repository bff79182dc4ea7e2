#ifndef GUI_BAUM_EDIT_FRAME_H
#define GUI_BAUM_EDIT_FRAME_H

#include "../kolwerkz.h"
#include "../tpl/vector_tpl.h"
#include "extend_edit_gui.h"

class baum_besch_t;

/**
 * The tree builder: every tree type, by translated name; a choice arms the
 * plant-tree tool with the "ignore climates" and "Random age" boxes and
 * the type's name. The timeline box serves as "Random age".
 */
class baum_edit_frame_t : public extend_edit_gui_t
{
public:
	enum { MAGIC = 167 };

	baum_edit_frame_t(spieler_t* player, karte_t* world);

	char const* get_hilfe_datei() const override { return "baum_build.txt"; }
	void fill_list(bool translate) override;
	void change_item_info(int index) override;

	baum_besch_t const* get_selected() const { return selected_tree; }
	vector_tpl<baum_besch_t const*> const& get_tree_list() const { return tree_list; }
	// Shared by every tree builder for the whole run.
	static wkz_plant_tree_t& get_tool() { return tree_tool; }

private:
	void write_info(baum_besch_t const* tree);

	static wkz_plant_tree_t tree_tool;
	static char tree_param[256];

	baum_besch_t const* selected_tree = nullptr;
	vector_tpl<baum_besch_t const*> tree_list;
};

#endif
