/*
 * Fills a list with attractions of the ticked kinds and arms one shared building tool with the
 * chosen one. A choice arrives in change_item_info by its index in building_list, which sets the
 * info text, the rotation and the pictures before the tool is armed. Drawing first checks whether
 * a chosen monument may still be built and, if not, drops it and fills the list again.
 */
#include "curiosity_edit_frame.h"

#include <cstdio>
#include <cstring>

#include "../bauer/hausbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/haus_tile_besch.h"
#include "../dataobj/translator.h"
#include "../kolworld.h"

wkz_build_haus_t curiosity_edit_frame_t::attraction_tool;
char curiosity_edit_frame_t::attraction_param[256];

namespace {

bool building_goes_before(haus_besch_t const* a, haus_besch_t const* b) { return strcmp(a->get_name(), b->get_name()) < 0; }

uint8 colour_of(haus_besch_t const* b)
{
	switch (b->get_utyp()) {
		case haus_besch_t::sehenswuerdigkeit_stadt: return 147;
		case haus_besch_t::sehenswuerdigkeit: return 136;
		default: return 240;
	}
}

char const* const KIND_NAMES[3] = { "City attraction", "Land attraction", "Monument" };
// The order is shared with KIND_NAMES and the boxes arrays below: box i is labelled KIND_NAMES[i]
// and lists KINDS[i]. Changing one alone would put buildings under the wrong box.
haus_besch_t::utyp_t const KINDS[3] = { haus_besch_t::sehenswuerdigkeit_stadt, haus_besch_t::sehenswuerdigkeit, haus_besch_t::denkmal };

vector_tpl<haus_besch_t const*> const* attractions(int const box) { return hausbauer_t::get_special_list(KINDS[box]); }

} // namespace


curiosity_edit_frame_t::curiosity_edit_frame_t(spieler_t* const player, karte_t* const world) :
	extend_edit_gui_t(translator::translate("curiosity builder"), player, world),
	building_list(16),
	rotation_label(nullptr, 215, ALIGN_RIGHT),
	rotation_caption(nullptr, 240, ALIGN_LEFT)
{
	rotation_text[0] = 0;
	// 255 means that no fixed rotation is chosen; the preview then shows layout 0.
	rotation = 255;
	selected_building = nullptr;
	button_t* const boxes[3] = { &city_attraction_box, &land_attraction_box, &monument_box };
	add_category_boxes(&attraction_tool, boxes, KIND_NAMES);
	add_rotation_row(rotation_caption, rotate_left_button, rotation_label, rotate_right_button, rotation_text, 70);

	fill_list(translated_names);
	resize_by(koord(0, 0));
}


void curiosity_edit_frame_t::fill_list(bool const translate)
{
	button_t const* const boxes[3] = { &city_attraction_box, &land_attraction_box, &monument_box };
	collect_buildings(building_list, boxes, attractions, building_goes_before);
	show_entries(building_list, translate, colour_of, selected_building);
}


void curiosity_edit_frame_t::change_item_info(int const index)
{
	// Both -1 and an index past the end mean that nothing is chosen. The state is reset only while
	// the attraction tool is the player's, so another tool in use is not replaced by the query
	// tool.
	if (index < 0 || (uint32)index >= building_list.get_count()) {
		if (is_players_tool(&attraction_tool)) {
			for (gui_image_t& image : object_images) {
				image.set_image(0xFFFF);
			}
			snprintf(rotation_text, sizeof(rotation_text), "%.15s", translator::translate("random"));
			if (selected_building) {
				haus_tile_besch_t const* const front = selected_building->get_tile(rotation == 255 ? 0 : rotation, 0, 0);
				object_images[3].set_image(front ? front->get_hintergrund(0, 0, 0) : 0xFFFF);
			}
			selected_building = nullptr;
			select_query_tool();
		}
		return;
	}
	haus_besch_t const* const b = building_list[(uint32)index];
	// Choosing the same building again keeps its info text and rotation; only a different one
	// resets them.
	if (b != selected_building) {
		info_buf.clear();
		selected_building = b;
		switch (b->get_utyp()) {
			case haus_besch_t::sehenswuerdigkeit_stadt:
				info_buf.printf("%s (%s: %i)", translator::translate("City attraction"), translator::translate("Bauzeit"),
				                (int)b->get_extra());
				break;
			case haus_besch_t::sehenswuerdigkeit: info_buf.append(translator::translate("Land attraction")); break;
			case haus_besch_t::denkmal: info_buf.append(translator::translate("Monument")); break;
			default: break;
		}
		append_building_info(b, b->get_utyp() == haus_besch_t::sehenswuerdigkeit ? b->get_level() : b->get_post_level());
		finish_info_text();
		// A building with a single layout starts at rotation 0, as there is nothing to turn; one
		// with four starts at 255.
		rotation = b->get_all_layouts() < 2 ? 0 : 255;
	}
	write_rotation_text(rotation_text, rotation);
	rotation_label.set_text_pointer(rotation_text);
	int const layout = rotation == 255 ? 0 : rotation;
	show_building_tiles(b, layout);

	arm_building_tool(&attraction_tool, attraction_param, rotation, b->get_name());
}


bool curiosity_edit_frame_t::action_triggered(gui_action_creator_t* const komp, value_t const value)
{
	button_t* const boxes[3] = { &city_attraction_box, &land_attraction_box, &monument_box };
	building_action(komp, boxes, rotate_left_button, rotate_right_button, selected_building, rotation);
	return extend_edit_gui_t::action_triggered(komp, value);
}


void curiosity_edit_frame_t::zeichnen(koord const pos, koord const size)
{
	// The index 0x7FFFFFFF lies past the end of the list and so takes the branch for no choice.
	// That branch leaves a picture of the dropped building in image 3, which is why it is cleared
	// here before the list is collected anew.
	if (selected_building && selected_building->get_utyp() == haus_besch_t::denkmal
	    && !hausbauer_t::is_valid_denkmal(selected_building)) {
		change_item_info(0x7FFFFFFF);
		object_list.set_selection(-1);
		object_images[3].set_image(0xFFFF);
		fill_list(translated_names);
	}
	extend_edit_gui_t::zeichnen(pos, size);
}
