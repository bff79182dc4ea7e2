/*
 * Fills the tree builder's list and turns a chosen row into an armed plant-tree tool. fill_list
 * sorts the tree types into tree_list and shows them from there, so the row number given to
 * change_item_info is an index into tree_list. The choice then goes into the info text, the
 * picture and the parameter string of the shared tool.
 */
#include "baum_edit_frame.h"

#include <cstring>

#include "../besch/baum_besch.h"
#include "../besch/grund_besch.h"
#include "../dataobj/translator.h"
#include "../dings/baum.h"
#include "../kolworld.h"

wkz_plant_tree_t baum_edit_frame_t::tree_tool;
char baum_edit_frame_t::tree_param[256];

namespace {

enum { TREE_TOOL = 11 };

// By translated name, then by object name.
bool tree_goes_before(baum_besch_t const* a, baum_besch_t const* b)
{
	// Two types may share a translation; the object name then decides, so the order does not
	// depend on the order of insertion.
	int const order = strcmp(translator::translate(a->get_name()), translator::translate(b->get_name()));
	return order != 0 ? order < 0 : strcmp(a->get_name(), b->get_name()) < 0;
}

} // namespace


baum_edit_frame_t::baum_edit_frame_t(spieler_t* const player, karte_t* const world) :
	extend_edit_gui_t(translator::translate("baum builder"), player, world),
	tree_list(16)
{
	timeline_box.set_text("Random age");
	remove_komponente(&obsolete_box);
	controls_bottom -= 14;
	selected_tree = nullptr;
	tree_tool.set_default_param(nullptr);
	fill_list(translated_names);
	resize_by(koord(0, 0));
}


// The order follows the translated names even when translate is false. Null entries are left out.
void baum_edit_frame_t::fill_list(bool const translate)
{
	tree_list.clear();
	for (baum_besch_t const* const tree : baum_t::get_all_besch()) {
		if (tree) {
			tree_list.insert_ordered(tree, tree_goes_before);
		}
	}
	show_entries(tree_list, translate, +[](baum_besch_t const*) -> uint8 { return 240; }, selected_tree);
}


void baum_edit_frame_t::change_item_info(int const index)
{
	for (gui_image_t& image : object_images) {
		image.set_image(0xFFFF);
	}
	info_buf.clear();
	// An index outside the list, such as -1, leaves text and pictures cleared, but the selection
	// is dropped only if the player holds this tool.
	if (index < 0 || (uint32)index >= tree_list.get_count()) {
		if (is_players_tool(&tree_tool)) {
			selected_tree = nullptr;
			select_query_tool();
		}
		finish_info_text();
		return;
	}
	selected_tree = tree_list[(uint32)index];
	write_info(selected_tree);
	finish_info_text();
	object_images[3].set_image(selected_tree->get_bild_nr(0, 3));

	// With the climate box pressed, the age box not pressed and a type named oak, the parameter is
	// "10,oak". If it cannot be formed, the tool is released without a parameter, so the previous
	// choice does not stay armed.
	if (!format_param(tree_param, sizeof(tree_param), "%i%i,%s", climate_box.pressed ? 1 : 0, timeline_box.pressed ? 1 : 0,
	                  selected_tree->get_name())) {
		tree_tool.set_default_param(nullptr);
		release_tool(&tree_tool);
		return;
	}
	tree_tool.set_default_param(tree_param);
	take_cursor(&tree_tool, TREE_TOOL);
	world->set_werkzeug(&tree_tool, player);
}


void baum_edit_frame_t::write_info(baum_besch_t const* const tree)
{
	info_buf.append(translator::translate(tree->get_name()));
	info_buf.append("\n\n");
	info_buf.append(translator::translate("allowed climates:\n"));
	// Bit j stands for climate j: a value of 5 lists climates 0 and 2.
	uint16 const climates = (uint16)tree->get_allowed_climate_bits();
	if (climates == 0) {
		info_buf.append(translator::translate("None"));
		info_buf.append("\n");
	}
	else {
		for (int j = 0; j < 8; j++) {
			if (climates & (1u << j)) {
				info_buf.append(" - ");
				info_buf.append(translator::translate(grund_besch_t::get_climate_name(j)));
				info_buf.append("\n");
			}
		}
	}
	info_buf.printf("\n%s %i\n", translator::translate("Seasons"), tree->get_seasons());
	if (char const* const author = tree->get_copyright()) {
		info_buf.append("\n");
		info_buf.printf(translator::translate("Constructed by %s"), author);
		info_buf.append("\n");
	}
}
