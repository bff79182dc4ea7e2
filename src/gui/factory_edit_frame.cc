/*
 * Runs the window in which a player picks a factory type, sets its rotation and production, and
 * gets a tool to build it. fill_list selects and sorts the types on offer, and change_item_info
 * shows the chosen one and writes its settings into factory_param for one of three tools. Changes
 * to rotation or production are stored in members first and then pass through change_item_info
 * again, which keeps the preview, the text and the tool in agreement. The two chain boxes both
 * filter the list and decide which tool is used.
 */
#include "factory_edit_frame.h"

#include <cstring>

#include "../bauer/fabrikbauer.h"
#include "../besch/fabrik_besch.h"
#include "../besch/fabrik_lieferant_besch.h"
#include "../besch/fabrik_produkt_besch.h"
#include "../besch/field_class_besch.h"
#include "../besch/field_group_besch.h"
#include "../besch/grund_besch.h"
#include "../besch/haus_besch.h"
#include "../besch/ware_besch.h"
#include "../dataobj/translator.h"
#include "../koltools.h"
#include "../kolworld.h"

// The tools and their parameter text are static: all windows of this class share them, and they
// outlast any single window.
wkz_build_factory_t factory_edit_frame_t::factory_tool;
wkz_build_industries_city_t factory_edit_frame_t::city_chain_tool;
wkz_build_industries_land_t factory_edit_frame_t::land_chain_tool;
char factory_edit_frame_t::factory_param[256];

namespace {

// REFERENCE_BITS is the month length, as a shift, at which scale_to_month leaves a value
// unchanged.
enum { FACTORY_TOOL = 25, D = 207 / 2, REFERENCE_BITS = 18 };
// Dates count months as year * 12 + month, so NEVER_RETIRED is 35988 and fits 16 bits.
// UNSET_DEMAND is the largest uint16, which leaves 0 usable as a real demand.
enum : uint16 { NEVER_RETIRED = 2999 * 12, UNSET_DEMAND = 65535 };

// Compares the names as displayed, so the order of the list depends on the language.
bool factory_goes_before(fabrik_besch_t const* a, fabrik_besch_t const* b)
{
	return strcmp(translator::translate(a->get_name()), translator::translate(b->get_name())) < 0;
}

uint8 colour_of(fabrik_besch_t const* f)
{
	return f->is_consumer_only() ? 147 : f->is_producer_only() ? 136 : 240;
}

// Writes a line such as " - Coal (Bulk)", with both names translated; a null good adds nothing.
void append_good(cbuffer_t& buf, ware_besch_t const* good)
{
	if (!good) {
		return;
	}
	buf.append(" - ");
	buf.append(translator::translate(good->get_name()));
	buf.append(" (");
	buf.append(translator::translate(good->get_catg_name()));
	buf.append(")\n");
}

} // namespace


// The rows are stacked downwards through controls_bottom, which the production row advances by its
// own 14 pixels. The list is filled last, as that reads the chain boxes and selected_factory.
factory_edit_frame_t::factory_edit_frame_t(spieler_t* const player, karte_t* const world) :
	extend_edit_gui_t(translator::translate("factorybuilder"), player, world),
	factory_list(16),
	rotation_label(nullptr, 215, ALIGN_RIGHT),
	rotation_caption(nullptr, 240, ALIGN_LEFT),
	production_caption(nullptr, 240, ALIGN_LEFT)
{
	rotation_text[0] = 0;
	werkzeug_t* const tools[3] = { &factory_tool, &city_chain_tool, &land_chain_tool };
	for (werkzeug_t* const tool : tools) {
		tool->set_default_param(factory_param);
		take_cursor(tool, FACTORY_TOOL);
	}
	selected_factory = nullptr;
	add_box_row(city_chain_box, "Only city chains", false);
	add_box_row(land_chain_box, "Only land chains", false);
	add_rotation_row(rotation_caption, rotate_left_button, rotation_label, rotate_right_button, rotation_text, 68);

	sint16 const W = get_tab_panel_width();
	sint16 const y = (sint16)(controls_bottom - 4);
	production_caption.init("Produktion", koord(W + 20, y), 240, ALIGN_LEFT);
	add_komponente(&production_caption);
	production_input.set_pos(koord(W + D + 4, (sint16)(y - 2)));
	production_input.set_groesse(koord(76, 12));
	production_input.set_range(0, 9999);
	production_input.add_listener(this);
	add_komponente(&production_input);
	controls_bottom += 14;

	fill_list(translated_names);
	resize_by(koord(0, 0));
}


// Shifts a monthly value by the difference from the reference length: with 20 bits 100 becomes
// 400, with 16 bits it becomes 25.
sint32 factory_edit_frame_t::scale_to_month(sint32 const value, uint32 const bits_per_month)
{
	// Months shorter than the reference scale down, never by a negative shift.
	return bits_per_month >= REFERENCE_BITS ? value << (bits_per_month - REFERENCE_BITS)
	                                        : value >> (REFERENCE_BITS - bits_per_month);
}


// Offers the types that have a building, a weight above 0 and a date range that is_available
// accepts. With a chain box pressed, only pure consumers of that placement remain.
void factory_edit_frame_t::fill_list(bool const translate)
{
	factory_list.clear();
	for (auto const& entry : fabrikbauer_t::get_fabesch()) {
		fabrik_besch_t const* const f = entry.value;
		haus_besch_t const* const building = f ? f->get_haus() : nullptr;
		// The order of the tests matters: building is null when the type itself is null, so
		// nothing is read through either pointer.
		if (!building || f->get_gewichtung() == 0 || !is_available(building->get_intro_year_month(), building->get_retire_year_month())) {
			continue;
		}
		bool const city = city_chain_box.pressed && f->get_platzierung() == fabrik_besch_t::Stadt && f->is_consumer_only();
		bool const land = land_chain_box.pressed && f->get_platzierung() == fabrik_besch_t::Land && f->is_consumer_only();
		bool const any = !city_chain_box.pressed && !land_chain_box.pressed;
		if (city || land || any) {
			factory_list.insert_ordered(f, factory_goes_before);
		}
	}
	show_entries(factory_list, translate, colour_of, selected_factory);
}


// Proposes a production figure: the type's base plus a random part, plus the output of its minimum
// number of fields, all scaled to the month length.
sint32 factory_edit_frame_t::draw_production(fabrik_besch_t const* const f) const
{
	// The local generator: only this copy's window draws it.
	sint32 value = (sint32)f->get_produktivitaet() + (sint32)local_random_number(f->get_bereich());
	field_group_besch_t const* const fields = f->get_field_group();
	if (fields && fields->get_field_class_count() > 0 && fields->get_field_class_indices().get_sum_weight() > 0) {
		weighted_vector_tpl<uint16> const& indices = fields->get_field_class_indices();
		for (uint16 i = 0; i < fields->get_min_fields(); i++) {
			// Draws a field class in proportion to its weight; the same class may come up several
			// times.
			uint16 const index = indices.at_weight(local_random_number(indices.get_sum_weight()));
			if (field_class_besch_t const* const field = fields->get_field_class(index)) {
				value += field->get_field_production();
			}
		}
	}
	return scale_to_month(value, world->get_ticks_per_world_month_shift());
}


// Shows the type at this list index and prepares its tool. An index outside the list clears the
// display and goes back to the query tool, but only if something was selected before.
void factory_edit_frame_t::change_item_info(int const index)
{
	if (index < 0 || (uint32)index >= factory_list.get_count()) {
		if (selected_factory) {
			for (gui_image_t& image : object_images) {
				image.set_image(0xFFFF);
			}
			info_buf.clear();
			finish_info_text();
			write_rotation_text(rotation_text, 255);
			selected_factory = nullptr;
			select_query_tool();
		}
		return;
	}
	fabrik_besch_t const* const f = factory_list[(uint32)index];
	haus_besch_t const* const building = f->get_haus();
	// Only a newly chosen type draws a production and resets the rotation. Calls for the same type
	// come after the player changed a setting, and a new draw would overwrite it.
	if (f != selected_factory) {
		selected_factory = f;
		production = draw_production(f);
		production_input.set_number(production);
		info_buf.clear();
		write_info(f);
		finish_info_text();
		// 255 stands for no fixed rotation. A building with a single layout has nothing to choose
		// and gets 0.
		rotation = building->get_all_layouts() < 2 ? 0 : 255;
	}
	write_rotation_text(rotation_text, rotation);
	rotation_label.set_text_pointer(rotation_text);
	// Without a fixed rotation the preview shows layout 0.
	show_building_tiles(building, rotation == 255 ? 0 : rotation);

	// The text is the climate flag, one character for the rotation, the production, a comma and
	// the name. Box unpressed, no fixed rotation and 120 give "0#120,name"; box pressed and
	// rotation 2 give "12120,name". The first two fields must stay one character wide, as nothing
	// separates them from the number.
	if (!format_param(factory_param, sizeof(factory_param), "%i%c%i,%s", climate_box.pressed ? 1 : 0,
	                  rotation == 255 ? '#' : (char)('0' + rotation), (int)production, f->get_name())) {
		// All three are released, not just the one in use, because each was given factory_param in
		// the constructor.
		release_tool(&factory_tool);
		release_tool(&city_chain_tool);
		release_tool(&land_chain_tool);
		return;
	}
	// The casts give the branches a common type. The order of the two tests has no effect, since
	// action_triggered keeps at most one box pressed.
	werkzeug_t* const tool = land_chain_box.pressed ? static_cast<werkzeug_t*>(&land_chain_tool)
	                       : city_chain_box.pressed ? static_cast<werkzeug_t*>(&city_chain_tool)
	                                                : static_cast<werkzeug_t*>(&factory_tool);
	tool->set_default_param(factory_param);
	world->set_werkzeug(tool, player);
}


// Appends to info_buf, which the caller clears beforehand and finishes afterwards. A type that
// both consumes and produces gets both lists of goods.
void factory_edit_frame_t::write_info(fabrik_besch_t const* const f)
{
	if (!f->is_consumer_only()) {
		info_buf.append(translator::translate("Produktion"));
		info_buf.append("\n");
		for (int i = 0; i < f->get_produkte(); i++) {
			fabrik_produkt_besch_t const* const product = f->get_produkt(i);
			append_good(info_buf, product ? product->get_ware() : nullptr);
		}
		info_buf.append("\n");
	}
	if (!f->is_producer_only()) {
		info_buf.append(translator::translate("Verbrauch"));
		info_buf.append("\n");
		for (int i = 0; i < f->get_lieferanten(); i++) {
			fabrik_lieferant_besch_t const* const supplier = f->get_lieferant(i);
			append_good(info_buf, supplier ? supplier->get_ware() : nullptr);
		}
		info_buf.append("\n");
	}
	if (f->is_electricity_producer()) {
		info_buf.append(translator::translate("Electricity producer\n\n"));
	}
	haus_besch_t const* const building = f->get_haus();
	info_buf.append(translator::translate("allowed climates:\n"));
	uint32 const climates = building->get_allowed_climate_bits();
	if (climates == 0) {
		info_buf.append(translator::translate("none"));
		info_buf.append("\n");
	}
	else {
		// Bit j belongs to climate j: a value of 5 lists climates 0 and 2.
		for (int j = 0; j < 8; j++) {
			if (climates & (1u << j)) {
				info_buf.append(" - ");
				info_buf.append(translator::translate(grund_besch_t::get_climate_name(j)));
				info_buf.append("\n");
			}
		}
	}
	info_buf.append("\n");
	// Without a demand of its own, a type shows its passenger level, and a quarter of that for
	// mail: level 40 gives 40 and 10.
	bool const unset = f->get_pax_demand() == UNSET_DEMAND;
	info_buf.printf(translator::translate("Passenger Demand %d\n"), unset ? (int)f->get_pax_level() : (int)f->get_pax_demand());
	info_buf.printf(translator::translate("Mail Demand %d\n"),
	                f->get_mail_demand() == UNSET_DEMAND ? (int)(f->get_pax_level() >> 2) : (int)f->get_mail_demand());
	// Dividing the month count by 12 leaves the year: 1930 * 12 + 5 = 23165 prints 1930.
	info_buf.printf("%s%u", translator::translate("\nBauzeit von"), building->get_intro_year_month() / 12u);
	if (building->get_retire_year_month() != NEVER_RETIRED) {
		info_buf.printf("%s%u", translator::translate("\nBauzeit bis"), building->get_retire_year_month() / 12u);
	}
	if (char const* const author = building->get_copyright()) {
		info_buf.append("\n");
		info_buf.printf(translator::translate("Constructed by %s"), author);
	}
	info_buf.append("\n");
}


// Pressing one chain box releases the other, while releasing a box leaves both up and lists every
// type again. Each event is passed on to the base class at the end.
bool factory_edit_frame_t::action_triggered(gui_action_creator_t* const komp, value_t const value)
{
	if (komp == &city_chain_box) {
		city_chain_box.pressed = !city_chain_box.pressed;
		if (city_chain_box.pressed) {
			land_chain_box.pressed = false;
		}
		fill_list(translated_names);
	}
	else if (komp == &land_chain_box) {
		land_chain_box.pressed = !land_chain_box.pressed;
		if (land_chain_box.pressed) {
			city_chain_box.pressed = false;
		}
		fill_list(translated_names);
	}
	else if (selected_factory) {
		if (komp == &production_input) {
			// Stored before change_item_info runs, as that writes the member into the tool's
			// parameter.
			production = production_input.get_number();
		}
		else if (komp == &rotate_left_button || komp == &rotate_right_button) {
			rotation = rotated(rotation, komp == &rotate_left_button, selected_factory->get_haus()->get_all_layouts());
		}
		change_item_info(object_list.get_selection());
	}
	return extend_edit_gui_t::action_triggered(komp, value);
}
