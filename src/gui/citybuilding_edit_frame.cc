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

enum { BUILDING_TOOL = 22, D = 207 / 2 };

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

char const* const TYPE_NAMES[3] = { "residential house", "shops and stores", "industrial building" };

} // namespace


citybuilding_edit_frame_t::citybuilding_edit_frame_t(spieler_t* const player, karte_t* const world) :
	extend_edit_gui_t(translator::translate("citybuilding builder"), player, world),
	building_list(16),
	rotation_label(nullptr, 215, ALIGN_RIGHT),
	rotation_caption(nullptr, 240, ALIGN_LEFT)
{
	rotation_text[0] = 0;
	selected_building = nullptr;
	building_tool.set_default_param(nullptr);
	if (werkzeug_t::general_tool.get_count() > BUILDING_TOOL && werkzeug_t::general_tool[BUILDING_TOOL]) {
		building_tool.cursor_image = werkzeug_t::general_tool[BUILDING_TOOL]->cursor_image;
	}
	sint16 const W = get_tab_panel_width();
	int const box = button_t::BT_CHECKBOX | button_t::BT_STATE;
	button_t* const boxes[3] = { &residential_box, &commercial_box, &industrial_box };
	for (int i = 0; i < 3; i++) {
		boxes[i]->init(box, TYPE_NAMES[i], koord(W + 20, (sint16)(controls_bottom - 4)));
		boxes[i]->pressed = i < 2;
		boxes[i]->add_listener(this);
		add_komponente(boxes[i]);
		controls_bottom += 14;
	}
	sint16 const y = (sint16)(controls_bottom - 4);
	rotation_caption.init("Rotation", koord(W + 20, y), 240, ALIGN_LEFT);
	add_komponente(&rotation_caption);
	rotate_left_button.init(button_t::BT_REPEAT_LEFT, nullptr, koord(W + D + 4, y));
	rotate_left_button.add_listener(this);
	add_komponente(&rotate_left_button);
	rotation_label.set_pos(koord(W + D + 64, y));
	rotation_label.set_text_pointer(rotation_text);
	add_komponente(&rotation_label);
	rotate_right_button.init(button_t::BT_REPEAT_RIGHT, nullptr, koord(W + D + 70, y));
	rotate_right_button.add_listener(this);
	add_komponente(&rotate_right_button);
	controls_bottom += 14;

	fill_list(translated_names);
	resize_by(koord(0, 0));
}


void citybuilding_edit_frame_t::fill_list(bool const translate)
{
	building_list.clear();
	button_t const* const boxes[3] = { &residential_box, &commercial_box, &industrial_box };
	for (int i = 0; i < 3; i++) {
		if (!boxes[i]->pressed) {
			continue;
		}
		vector_tpl<haus_besch_t const*> const* const list = hausbauer_t::get_city_buildings((haus_besch_t::gtyp_t)i);
		if (!list) {
			continue;
		}
		for (haus_besch_t const* const b : *list) {
			if (is_available(b->get_intro_year_month(), b->get_retire_year_month())) {
				building_list.insert_ordered(b, building_goes_before);
			}
		}
	}
	object_list.clear_elements();
	object_list.set_selection(-1);
	for (haus_besch_t const* const b : building_list) {
		append_entry(translate ? translator::translate(b->get_name()) : b->get_name(), colour_of(b), b == selected_building);
	}
	change_item_info(object_list.get_selection());
}


void citybuilding_edit_frame_t::change_item_info(int const index)
{
	if (index < 0 || (uint32)index >= building_list.get_count()) {
		if (is_players_tool(&building_tool)) {
			selected_building = nullptr;
			select_query_tool();
		}
		return;
	}
	haus_besch_t const* const b = building_list[(uint32)index];
	if (b != selected_building) {
		info_buf.clear();
		selected_building = b;
		if (b->get_typ() <= haus_besch_t::industrie) {
			info_buf.append(translator::translate(TYPE_NAMES[b->get_typ()]));
		}
		append_building_info(b, b->get_post_level());
		finish_info_text();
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

	if (!format_param(building_param, sizeof(building_param), "%i%c%s", climate_box.pressed ? 1 : 0,
	                  rotation == 255 ? '#' : (char)('0' + rotation), b->get_name())) {
		building_tool.set_default_param(nullptr);
		release_tool(&building_tool);
		return;
	}
	building_tool.set_default_param(building_param);
	world->set_werkzeug(&building_tool, player);
}


bool citybuilding_edit_frame_t::action_triggered(gui_action_creator_t* const komp, value_t const value)
{
	if (komp == &residential_box || komp == &commercial_box || komp == &industrial_box) {
		button_t* const box = static_cast<button_t*>(komp);
		box->pressed = !box->pressed;
		fill_list(translated_names);
	}
	else if (selected_building) {
		if (komp == &rotate_left_button || komp == &rotate_right_button) {
			rotation = rotated(rotation, komp == &rotate_left_button, selected_building->get_all_layouts());
		}
		change_item_info(object_list.get_selection());
	}
	return extend_edit_gui_t::action_triggered(komp, value);
}
