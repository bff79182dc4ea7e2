/*
 * Lets a player filter city buildings with three type boxes, choose one and build it in a chosen
 * rotation. The constructor sets up the boxes before the first fill_list, which passes them on to
 * select the buildings. change_item_info arms the shared tool with the name and rotation, and
 * action_triggered hands each action to building_action and then to the base class.
 */
#include "citybuilding_edit_frame.h"

#include <cstring>

#include "../bauer/hausbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/haus_tile_besch.h"
#include "../dataobj/translator.h"
#include "../kolworld.h"

wkz_build_haus_t citybuilding_edit_frame_t::building_tool;
char citybuilding_edit_frame_t::building_param[256];

namespace {

// Level, then type, then object name.
bool building_goes_before(haus_besch_t const* a, haus_besch_t const* b)
{
	if (a->get_level() != b->get_level()) {
		return a->get_level() < b->get_level();
	}
	if (a->get_typ() != b->get_typ()) {
		return a->get_typ() < b->get_typ();
	}
	return strcmp(a->get_name(), b->get_name()) < 0;
}

uint8 colour_of(haus_besch_t const* b)
{
	switch (b->get_typ()) {
		case haus_besch_t::wohnung: return 147;
		case haus_besch_t::gewerbe: return 136;
		default: return 240;
	}
}

// Indexed by get_typ() as well as by box, so the order must match the values of gtyp_t. The same
// holds for the box arrays in the methods below.
char const* const TYPE_NAMES[3] = { "residential house", "shops and stores", "industrial building" };

vector_tpl<haus_besch_t const*> const* city_buildings(int const box)
{
	return hausbauer_t::get_city_buildings((haus_besch_t::gtyp_t)box);
}

} // namespace


citybuilding_edit_frame_t::citybuilding_edit_frame_t(spieler_t* const player, karte_t* const world) :
	extend_edit_gui_t(translator::translate("citybuilding builder"), player, world),
	building_list(16),
	rotation_label(nullptr, 215, ALIGN_RIGHT),
	rotation_caption(nullptr, 240, ALIGN_LEFT)
{
	// The array has no initialiser, so it is made an empty string before the rotation row receives
	// it.
	rotation_text[0] = 0;
	selected_building = nullptr;
	button_t* const boxes[3] = { &residential_box, &commercial_box, &industrial_box };
	add_category_boxes(&building_tool, boxes, TYPE_NAMES);
	add_rotation_row(rotation_caption, rotate_left_button, rotation_label, rotate_right_button, rotation_text, 70);

	fill_list(translated_names);
	resize_by(koord(0, 0));
}


void citybuilding_edit_frame_t::fill_list(bool const translate)
{
	button_t const* const boxes[3] = { &residential_box, &commercial_box, &industrial_box };
	collect_buildings(building_list, boxes, city_buildings, building_goes_before);
	show_entries(building_list, translate, colour_of, selected_building);
}


void citybuilding_edit_frame_t::change_item_info(int const index)
{
	// A row outside the list returns early and leaves text and pictures as they were.
	if (index < 0 || (uint32)index >= building_list.get_count()) {
		if (is_players_tool(&building_tool)) {
			selected_building = nullptr;
			select_query_tool();
		}
		return;
	}
	haus_besch_t const* const b = building_list[(uint32)index];
	// Text and rotation are reset only for a different building. Coming back with the same one
	// keeps its rotation and just renews the picture and the tool.
	if (b != selected_building) {
		info_buf.clear();
		selected_building = b;
		if (b->get_typ() <= haus_besch_t::industrie) {
			info_buf.append(translator::translate(TYPE_NAMES[b->get_typ()]));
		}
		append_building_info(b, b->get_post_level());
		finish_info_text();
		// A building with fewer than two layouts starts at rotation 0, others at 255. The picture
		// shows layout 0 for 255, while the tool is given the 255 itself.
		rotation = b->get_all_layouts() < 2 ? 0 : 255;
	}
	write_rotation_text(rotation_text, rotation);
	rotation_label.set_text_pointer(rotation_text);
	int const layout = rotation == 255 ? 0 : rotation;
	for (int i = 0; i < 3; i++) {
		object_images[i].set_image(0xFFFF);
	}
	haus_tile_besch_t const* const front = b->get_tile(layout, 0, 0);
	object_images[3].set_image(front ? front->get_hintergrund(0, 0, 0) : 0xFFFF);

	arm_building_tool(&building_tool, building_param, rotation, b->get_name());
}


bool citybuilding_edit_frame_t::action_triggered(gui_action_creator_t* const komp, value_t const value)
{
	button_t* const boxes[3] = { &residential_box, &commercial_box, &industrial_box };
	building_action(komp, boxes, rotate_left_button, rotate_right_button, selected_building, rotation);
	return extend_edit_gui_t::action_triggered(komp, value);
}
