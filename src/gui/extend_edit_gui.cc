/*
 * Runs the part that the builder dialogs share and leaves the object types to two virtual methods,
 * fill_list() and change_item_info(). A click on a tab or a filter box refills the list, and a
 * click in the list passes its index on, with -1 meaning that nothing is chosen. Rows added under
 * the filters are stacked by controls_bottom, and resize_by() puts the information pane below
 * them, so a dialog that adds rows needs a resize afterwards. For buildings, collect_buildings()
 * gives the sorted types and arm_building_tool() hands the choice to the tool.
 */
#include "extend_edit_gui.h"

#include <cstdarg>
#include <cstdio>

#include "../besch/haus_besch.h"
#include "../besch/haus_tile_besch.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../kolevent.h"
#include "../kolgraph16_images.h"
#include "../kolgraph16_text.h"
#include "../kolmenu.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/log.h"

namespace {

// 207: the list is at least two and a quarter buttons wide.
enum : sint16 { LIST_MIN_WIDTH = GUI_BUTTON_WIDTH * 9 / 4, ROW = 14 };

// The second column of the rows below the filters.
enum : sint16 { HALF_LIST = LIST_MIN_WIDTH / 2 };

// The general tool whose cursor the building dialogs' tools show.
enum : uint16 { BUILDING_TOOL = 22 };

// The retirement of a building that is never retired.
enum : uint16 { NEVER_RETIRED = 2999 * 12 };

// In quarters of the tile raster, scaled in resize_by(): with a raster of 64, image 1 stands at
// (-32, 16), image 2 at (32, 16) and image 3 at (0, 32) from image 0, the diamond of a 2 x 2
// building.
koord const IMAGE_OFFSETS[4] = { koord(0, 0), koord(-2, 1), koord(2, 1), koord(0, 2) };

} // namespace


extend_edit_gui_t::extend_edit_gui_t(char const* const title, spieler_t* const player, karte_t* const world) :
	gui_frame_t(title, player),
	player(player),
	world(world),
	info_text(&info_buf, LIST_MIN_WIDTH, koord(0, 0)),
	info_pane(&info_container),
	object_list(1)
{
	sint16 const R = base_tile_raster_width;
	sint16 const L = (sint16)font_line_height;
	// Two tiles of the picture must fit under the list: a raster of 64 needs 128 and the list
	// keeps its 207, a raster of 128 widens it to 256.
	tab_panel_width = (sint16)(2 * R > LIST_MIN_WIDTH ? 2 * R : LIST_MIN_WIDTH);
	sint16 const W = tab_panel_width;

	object_list.set_groesse(koord(W, (sint16)(15 * L - 15)));
	object_list.set_pos(koord(0, 1));
	object_list.set_highlight_color(player ? player->get_player_color1() + 1 : 240);
	object_list.set_selection(-1);
	object_list.add_listener(this);

	name_tabs.set_pos(koord(11, 5));
	name_tabs.set_groesse(koord(W, (sint16)(15 * L - 1)));
	// Both tabs hold the same list. The tab only decides which names fill_list() puts into it.
	name_tabs.append_tab(&object_list, translator::translate("Translation"));
	name_tabs.append_tab(&object_list, translator::translate("Object"));
	name_tabs.add_listener(this);
	add_komponente(&name_tabs);

	int const box = button_t::BT_CHECKBOX | button_t::BT_STATE;
	climate_box.init(box, "ignore climates", koord(W + 20, 10));
	climate_box.add_listener(this);
	add_komponente(&climate_box);

	timeline_box.init(box, "Use timeline start year", koord(W + 20, 24));
	timeline_box.pressed = world->get_settings().get_use_timeline() != 0;
	timeline_box.add_listener(this);
	add_komponente(&timeline_box);

	obsolete_box.init(box, "Show obsolete", koord(W + 20, 38));
	obsolete_box.pressed = false;
	obsolete_box.add_listener(this);
	add_komponente(&obsolete_box);

	// 56 here. A row is placed 4 above this value, so the first added one lands at 52, which is 14
	// below the box at 38, and the next at 66.
	controls_bottom = 3 * ROW + ROW;

	info_text.set_pos(koord(0, 10));
	info_container.add_komponente(&info_text);
	info_container.set_pos(koord(0, 0));
	info_pane.set_visible(true);
	add_komponente(&info_pane);

	// The window draws its newest component first: added 3 to 0, the
	// images are drawn back (0) to front (3).
	for (int i = 3; i >= 0; i--) {
		object_images[i].set_image(0xFFFF);
		add_komponente(&object_images[i]);
	}

	set_min_windowsize(koord(W + LIST_MIN_WIDTH + 30, (sint16)(15 * L + 16 + (3 * R) / 2 + 49)));
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
}


void extend_edit_gui_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	sint16 const W = tab_panel_width;
	sint16 const R = base_tile_raster_width;
	koord const pane = get_fenstergroesse() - koord(W + 20, controls_bottom + GUI_TITLEBAR_HEIGHT);
	info_text.set_groesse(koord((sint16)(pane.x - 20), 0));
	info_text.recalc_size();
	info_container.set_groesse(info_text.get_groesse() + koord(0, 20));
	info_pane.set_groesse(pane);
	info_pane.set_pos(koord(W + 20, controls_bottom));
	koord const base((sint16)((W - R) / 2 + 10), (sint16)(15 * font_line_height + 29));
	for (int i = 0; i < 4; i++) {
		object_images[i].set_pos(base + IMAGE_OFFSETS[i] * (sint16)(R / 4));
	}
}


// The choice is dropped before the frame handles the close, while the derived dialog is still
// whole: a call from this class's destructor would no longer reach its change_item_info().
bool extend_edit_gui_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_CLOSE) {
		change_item_info(-1);
	}
	return gui_frame_t::infowin_event(ev);
}


bool extend_edit_gui_t::action_triggered(gui_action_creator_t* const komp, value_t)
{
	if (komp == &name_tabs) {
		int const tab = name_tabs.get_active_tab_index();
		if (tab == 0 && !translated_names) {
			translated_names = true;
			fill_list(true);
		}
		else if (tab == 1 && translated_names) {
			translated_names = false;
			fill_list(false);
		}
	}
	else if (komp == &object_list) {
		change_item_info(object_list.get_selection());
	}
	else if (komp == &obsolete_box || komp == &climate_box || komp == &timeline_box) {
		button_t* const box = static_cast<button_t*>(komp);
		box->pressed = !box->pressed;
		fill_list(translated_names);
	}
	return true;
}


uint16 extend_edit_gui_t::filter_month() const
{
	return timeline_box.pressed ? world->get_year_month() : 0;
}


// The offer runs from intro up to but not including retire. With 22800 and 23400, month 22799 is
// refused even with the obsolete box ticked, 23399 passes, and 23400 passes only with that box
// ticked.
bool extend_edit_gui_t::is_available(uint16 const intro, uint16 const retire) const
{
	uint16 const month = filter_month();
	if (month == 0) {
		return true;
	}
	if (month < intro) {
		return false;
	}
	return obsolete_box.pressed || month < retire;
}


// A chosen type that the filters left out never gets here, so the selection stays at the -1 set by
// show_entries(), and that releases the choice.
void extend_edit_gui_t::append_entry(char const* const text, uint8 const colour, bool const chosen)
{
	object_list.append_element(new gui_scrolled_list_t::const_text_scrollitem_t(text, colour));
	if (chosen) {
		object_list.set_selection(object_list.get_count() - 1);
	}
}


// The same sum as in resize_by(), to be repeated whenever info_buf changes. The extra 20 leave 10
// above the text, where it is placed, and 10 below.
void extend_edit_gui_t::finish_info_text()
{
	info_text.recalc_size();
	info_container.set_groesse(info_text.get_groesse() + koord(0, 20));
}


void extend_edit_gui_t::select_query_tool()
{
	if (werkzeug_t::general_tool.get_count() > 0 && werkzeug_t::general_tool[0]) {
		world->set_werkzeug(werkzeug_t::general_tool[0], player);
	}
}


bool extend_edit_gui_t::is_players_tool(werkzeug_t const* const tool) const
{
	return player && world->get_werkzeug(player->get_player_nr()) == tool;
}


// A tool the player has meanwhile swapped for another one is left alone; without a player nothing
// happens either.
void extend_edit_gui_t::release_tool(werkzeug_t* const tool)
{
	if (is_players_tool(tool)) {
		select_query_tool();
	}
}


bool extend_edit_gui_t::format_param(char* const param, size_t const size, char const* const format, ...)
{
	va_list args;
	va_start(args, format);
	int const n = vsnprintf(param, size, format, args);
	va_end(args);
	// vsnprintf() returns the length the full text would have had. In a buffer of 256, 255
	// characters still fit beside the terminating zero; 256 are refused, as a cut name could match
	// another object.
	if (n < 0 || (size_t)n >= size) {
		program_log->warning("extend_edit_gui_t::format_param()", "object name too long for a tool parameter: refused");
		param[0] = 0;
		return false;
	}
	return true;
}


void extend_edit_gui_t::write_rotation_text(char (&text)[16], uint8 const rotation)
{
	if (rotation == 255) {
		snprintf(text, sizeof(text), "%.15s", translator::translate("random"));
	}
	else {
		snprintf(text, sizeof(text), "%i", rotation);
	}
}


// With 4 layouts the right arrow walks 255, 0, 1, 2, 3 and stays at 3; the left arrow walks back
// and stays at 255. The step from 255 to 0 is the wrap of 255 + 1 in 8 bits.
uint8 extend_edit_gui_t::rotated(uint8 const rotation, bool const left, int const layouts)
{
	if (left) {
		return rotation == 255 ? rotation : rotation == 0 ? (uint8)255 : (uint8)(rotation - 1);
	}
	return (int)rotation == layouts - 1 ? rotation : (uint8)(rotation + 1);
}


// Clears the four images first, so that nothing of a larger building shown before stays behind a
// smaller one.
void extend_edit_gui_t::show_building_tiles(haus_besch_t const* const building, int const layout)
{
	for (gui_image_t& image : object_images) {
		image.set_image(0xFFFF);
	}
	auto show = [&](int i, int x, int y) {
		haus_tile_besch_t const* const tile = building->get_tile(layout, x, y);
		object_images[i].set_image(tile ? tile->get_hintergrund(0, 0, 0) : 0xFFFF);
	};
	sint16 const b = building->get_b(layout);
	sint16 const h = building->get_h(layout);
	// Image 3 is the front of the diamond, and smaller buildings are drawn towards it. One step in
	// y goes down to the left, from image 2 to 3; one step in x goes down to the right, from image
	// 1 to 3. Of a longer row the first two tiles are shown.
	if (b == 1 && h == 1) {
		show(3, 0, 0);
	}
	else if (b == 1) {
		show(2, 0, 0);
		show(3, 0, 1);
	}
	else if (h == 1) {
		show(1, 0, 0);
		show(3, 1, 0);
	}
	else {
		for (int i = 0; i < 4; i++) {
			show(i, i / 2, i % 2);
		}
	}
}


// Adds to info_buf without emptying it, so text put there earlier stays above. finish_info_text()
// has to follow, or the pane keeps the old height.
void extend_edit_gui_t::append_building_info(haus_besch_t const* const building, uint16 const mail_level)
{
	info_buf.append("\n\n");
	info_buf.append(translator::translate(building->get_name()));
	info_buf.printf("\n\n%s: %i\n", translator::translate("Passagierrate"), building->get_level());
	info_buf.printf("%s: %i\n", translator::translate("Postrate"), mail_level);
	info_buf.printf("%s%u", translator::translate("\nBauzeit von"), building->get_intro_year_month() / 12u);
	if (building->get_retire_year_month() != NEVER_RETIRED) {
		info_buf.printf("%s%u", translator::translate("\nBauzeit bis"), building->get_retire_year_month() / 12u);
	}
	info_buf.append("\n");
	if (char const* const author = building->get_copyright()) {
		info_buf.append("\n");
		info_buf.printf(translator::translate("Constructed by %s"), author);
		info_buf.append("\n");
	}
}


char const* extend_edit_gui_t::translate_name(char const* const name)
{
	return translator::translate(name);
}


void extend_edit_gui_t::take_cursor(werkzeug_t* const tool, uint16 const general_tool)
{
	if (werkzeug_t::general_tool.get_count() > general_tool && werkzeug_t::general_tool[general_tool]) {
		tool->cursor_image = werkzeug_t::general_tool[general_tool]->cursor_image;
	}
}


void extend_edit_gui_t::add_box_row(button_t& box, char const* const text, bool const ticked)
{
	box.init(button_t::BT_CHECKBOX | button_t::BT_STATE, text, koord(tab_panel_width + 20, (sint16)(controls_bottom - 4)));
	box.pressed = ticked;
	box.add_listener(this);
	add_komponente(&box);
	controls_bottom += ROW;
}


// The four parts share one y and count as one row. The arrows report to action_triggered(), which
// does nothing with them here; the dialog has to pass them on to building_action().
void extend_edit_gui_t::add_rotation_row(gui_label_t& caption, button_t& left, gui_label_t& label, button_t& right,
                                         char const* const text, sint16 const right_x)
{
	sint16 const W = tab_panel_width;
	sint16 const y = (sint16)(controls_bottom - 4);
	caption.init("Rotation", koord(W + 20, y), 240, ALIGN_LEFT);
	add_komponente(&caption);
	left.init(button_t::BT_REPEAT_LEFT, nullptr, koord(W + HALF_LIST + 4, y));
	left.add_listener(this);
	add_komponente(&left);
	label.set_pos(koord(W + HALF_LIST + 64, y));
	label.set_text_pointer(text);
	add_komponente(&label);
	right.init(button_t::BT_REPEAT_RIGHT, nullptr, koord(W + HALF_LIST + right_x, y));
	right.add_listener(this);
	add_komponente(&right);
	controls_bottom += ROW;
}


void extend_edit_gui_t::add_category_boxes(werkzeug_t* const tool, button_t* const (&boxes)[3], char const* const (&texts)[3])
{
	tool->set_default_param(nullptr);
	take_cursor(tool, BUILDING_TOOL);
	for (int i = 0; i < 3; i++) {
		add_box_row(*boxes[i], texts[i], i < 2);
	}
}


void extend_edit_gui_t::building_action(gui_action_creator_t* const komp, button_t* const (&boxes)[3], button_t const& left,
                                        button_t const& right, haus_besch_t const* const chosen, uint8& rotation)
{
	for (button_t* const box : boxes) {
		if (komp == box) {
			box->pressed = !box->pressed;
			fill_list(translated_names);
			return;
		}
	}
	if (!chosen) {
		return;
	}
	if (komp == &left || komp == &right) {
		// The rotation belongs to the caller and is turned first, so that change_item_info()
		// already finds the new value.
		rotation = rotated(rotation, komp == &left, chosen->get_all_layouts());
	}
	change_item_info(object_list.get_selection());
}


void extend_edit_gui_t::collect_buildings(vector_tpl<haus_besch_t const*>& list, button_t const* const (&boxes)[3],
                                          building_source_t const source, building_order_t const order) const
{
	list.clear();
	for (int i = 0; i < 3; i++) {
		if (!boxes[i]->pressed) {
			continue;
		}
		vector_tpl<haus_besch_t const*> const* const types = source(i);
		if (!types) {
			continue;
		}
		for (haus_besch_t const* const b : *types) {
			if (is_available(b->get_intro_year_month(), b->get_retire_year_month())) {
				// Inserted in order across the boxes, so the types of two ticked boxes are mixed
				// and not listed box after box.
				list.insert_ordered(b, order);
			}
		}
	}
}


// One digit for the climates, one character for the rotation, then the name: climates ignored,
// rotation 2 and a type named X give 12X, a random rotation 1#X.
void extend_edit_gui_t::arm_building_tool(werkzeug_t* const tool, char (&param)[256], uint8 const rotation, char const* const name)
{
	if (!format_param(param, sizeof(param), "%i%c%s", climate_box.pressed ? 1 : 0,
	                  rotation == 255 ? '#' : (char)('0' + rotation), name)) {
		// The cleared parameter keeps the former choice from staying in force, and the release
		// takes the tool from a player who still holds it.
		tool->set_default_param(nullptr);
		release_tool(tool);
		return;
	}
	tool->set_default_param(param);
	world->set_werkzeug(tool, player);
}
