/*
 * Creates, configures and destroys the tool objects and answers the base questions about
 * selection, position and pointer. An id is one kind bit plus an index into that kind's table;
 * create_tool splits it and hands the index to one of three factories, which create_tool_tables
 * also uses to fill the tables. Position and index must agree, so the tables are filled from empty
 * before builders or configured copies are appended. The tables own their tools, while
 * shortcut_tools only borrows pointers.
 */
#include "kolmenu.h"

#include "besch/skin_besch.h"
#include "boden/grund.h"
#include "dings/zeiger.h"
#include "gui/kolwin.h"
#include "gui/werkzeug_waehler.h"
#include "kolgraph16.h"
#include "kolmenu_toolbar.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "utils/kolassert.h"
#include "utils/log.h"

vector_tpl<werkzeug_t*> werkzeug_t::general_tool(werkzeug_t::GENERAL_TOOL_COUNT);
vector_tpl<werkzeug_t*> werkzeug_t::simple_tool(werkzeug_t::SIMPLE_TOOL_COUNT);
vector_tpl<werkzeug_t*> werkzeug_t::dialog_tool(werkzeug_t::DIALOG_TOOL_COUNT);
vector_tpl<toolbar_t*> werkzeug_t::toolbar_tool(0);
vector_tpl<werkzeug_t*> werkzeug_t::shortcut_tools(0);
werkzeug_t* werkzeug_t::dummy_tool = new wkz_dummy_t();
// Keeps this value when the menu configuration cannot be opened, as read_menu then returns early.
koord toolbar_icon_size(32, 32);


// Compares objects, not ids: a second tool with the same id, such as a toolbar's configured copy,
// does not count as selected.
bool werkzeug_t::is_selected(karte_t const* const welt) const
{
	return welt && welt->get_werkzeug(welt->get_active_player_nr()) == this;
}


void werkzeug_t::draw_icon_overlay(karte_t* const welt, koord const pos) const
{
	if (!welt) {
		return;
	}
	// Both calls are virtual, so a toolbar is highlighted while its window is open and has no
	// overlay while it hides its icon.
	uint16 const image = get_icon(welt->get_active_player());
	if (image != 0xFFFF && is_selected(welt)) {
		display_base_img_blend(image, pos.x, pos.y, 0, 0x48F0, false, true);
	}
}


char const* werkzeug_t::validate_pos(karte_t* const welt, spieler_t*, koord3d const pos)
{
	grund_t const* const gr = welt ? welt->lookup(pos) : nullptr;
	// Only hidden ground is refused. A missing world or a position without ground gives null too,
	// so null does not prove that ground exists at pos.
	return gr && !gr->is_visible() ? "" : nullptr;
}


char const* kartenboden_werkzeug_t::validate_pos(karte_t* const welt, spieler_t*, koord3d const pos)
{
	grund_t const* const gr = welt ? welt->lookup_kartenboden(pos.get_2d()) : nullptr;
	return gr && !gr->is_visible() ? "" : nullptr;
}


void werkzeug_t::setup_cursor(zeiger_t* const zeiger) const
{
	zeiger->set_bild(cursor_image);
	zeiger->set_yoff(cursor_yoff);
	zeiger->set_area(cursor_area, area_centered);
}


// Used on a fresh copy of a table entry, before the toolbar entry's own icon, key and parameter
// are set over these values. The id is overwritten as well. A copied shortcut_key does not enter
// the tool in shortcut_tools; that takes a separate append.
void werkzeug_t::copy_settings_from(werkzeug_t const& other)
{
	icon = other.icon;
	id = other.id;
	default_param = other.default_param;
	cursor_image = other.cursor_image;
	cursor_area = other.cursor_area;
	area_centered = other.area_centered;
	cursor_yoff = other.cursor_yoff;
	success_sound = other.success_sound;
	flags = other.flags;
	shortcut_key = other.shortcut_key;
}


werkzeug_t* werkzeug_t::append_builder(werkzeug_t* const tool, skin_besch_t const* const cursor, char const* const param)
{
	return append_builder(tool, skin_besch_t::bild_nr_of(cursor, 1), skin_besch_t::bild_nr_of(cursor, 0), param);
}


// A builder's position in general_tool is not its index: appended after the fixed tools it lands
// at 38 or later, whatever its id. Appending before create_tool_tables would push the fixed tools
// off their indices. Only the pointer param is stored, so the text must outlive the tool.
werkzeug_t* werkzeug_t::append_builder(werkzeug_t* const tool, uint16 const icon, uint16 const cursor_image,
                                       char const* const param)
{
	tool->set_icon(icon);
	tool->cursor_image = cursor_image;
	tool->set_default_param(param);
	general_tool.append(tool);
	return tool;
}


void werkzeug_t::remove_builder(werkzeug_t* const tool)
{
	if (!tool) {
		return;
	}
	general_tool.remove(tool);
	shortcut_tools.remove(tool);
	delete tool;
}


werkzeug_t* create_general_tool(unsigned const index)
{
	werkzeug_t* tool = nullptr;
	// The case number is the table index and the low bits of the id, and the menu configuration
	// names tools by it, so existing numbers must not shift. A new tool takes the next number and
	// needs GENERAL_TOOL_COUNT and the limit 37 in read_toolbar_entry raised with it.
	switch (index) {
		case 0: tool = new wkz_abfrage_t(); break;
		case 1: tool = new wkz_remover_t(); break;
		case 2: tool = new wkz_raise_t(); break;
		case 3: tool = new wkz_lower_t(); break;
		case 4: tool = new wkz_setslope_t(); break;
		case 5: tool = new wkz_restoreslope_t(); break;
		case 6: tool = new wkz_marker_t(); break;
		case 7: tool = new wkz_clear_reservation_t(); break;
		case 8: tool = new wkz_transformer_t(); break;
		case 9: tool = new wkz_add_city_t(); break;
		case 10: tool = new wkz_change_city_size_t(); break;
		case 11: tool = new wkz_plant_tree_t(); break;
		case 12: tool = new wkz_fahrplan_add_t(); break;
		case 13: tool = new wkz_fahrplan_ins_t(); break;
		case 14: tool = new wkz_wegebau_t(); break;
		case 15: tool = new wkz_brueckenbau_t(); break;
		case 16: tool = new wkz_tunnelbau_t(); break;
		case 17: tool = new wkz_wayremover_t(); break;
		case 18: tool = new wkz_wayobj_t(); break;
		case 19: tool = new wkz_station_t(); break;
		case 20: tool = new wkz_roadsign_t(); break;
		case 21: tool = new wkz_depot_t(); break;
		case 22: tool = new wkz_build_haus_t(); break;
		case 23: tool = new wkz_build_industries_land_t(); break;
		case 24: tool = new wkz_build_industries_city_t(); break;
		case 25: tool = new wkz_build_factory_t(); break;
		case 26: tool = new wkz_link_factory_t(); break;
		case 27: tool = new wkz_headquarter_t(); break;
		case 28: tool = new wkz_lock_game_t(); break;
		case 29: tool = new wkz_add_citycar_t(); break;
		case 30: tool = new wkz_forest_t(); break;
		case 31: tool = new wkz_stop_moving_t(); break;
		case 32: tool = new wkz_make_stop_public_t(); break;
		case 33: tool = new wkz_wayobj_remover_t(); break;
		// The same class serves simple tool 15, whose check demands the id 0x2000 | 15 = 0x200F,
		// so it cannot also match 0x1000 | 34 = 0x1022.
		case 34: tool = new wkz_show_underground_t(); break;
		case 35: tool = new wkz_buy_house_t(); break;
		case 36: tool = new wkz_build_cityroad(); break;
		case 37: tool = new wkz_error_message_t(); break;
		default:
			program_log->error("create_general_tool()", "cannot satisfy request for general_tool[%i]!", index);
			return nullptr;
	}
	// Index 34 is the underground view, which carries its simple tool id.
	kol_assert(tool->get_id() == (index | werkzeug_t::GENERAL_TOOL) || index == 34);
	return tool;
}


werkzeug_t* create_simple_tool(unsigned const index)
{
	werkzeug_t* tool = nullptr;
	switch (index) {
		case 0: tool = new wkz_pause_t(); break;
		case 1: tool = new wkz_fastforward_t(); break;
		case 2: tool = new wkz_screenshot_t(); break;
		case 3: tool = new wkz_increase_industry_t(); break;
		case 4: tool = new wkz_undo_t(); break;
		case 5: tool = new wkz_switch_player_t(); break;
		case 6: tool = new wkz_step_year_t(); break;
		case 7: tool = new wkz_change_game_speed_t(); break;
		case 8: tool = new wkz_zoom_in_t(); break;
		case 9: tool = new wkz_zoom_out_t(); break;
		case 10: tool = new wkz_show_coverage_t(); break;
		case 11: tool = new wkz_show_name_t(); break;
		case 12: tool = new wkz_show_grid_t(); break;
		case 13: tool = new wkz_show_trees_t(); break;
		case 14: tool = new wkz_show_houses_t(); break;
		case 15: tool = new wkz_show_underground_t(); break;
		case 16: tool = new wkz_rotate90_t(); break;
		case 17: tool = new wkz_quit_t(); break;
		case 18: tool = new wkz_fill_trees_t(); break;
		case 19: tool = new wkz_daynight_level_t(); break;
		case 20: tool = new wkz_vehicle_tooltips_t(); break;
		case 21: tool = new wkz_toggle_pax_station_t(); break;
		case 22: tool = new wkz_toggle_pedestrians_t(); break;
		case 23: tool = new wkz_traffic_level_t(); break;
		case 24: tool = new wkz_change_convoi_t(); break;
		case 25: tool = new wkz_change_line_t(); break;
		case 26: tool = new wkz_change_depot_t(); break;
		case 27:
			program_log->warning("create_simple_tool()", "deprecated tool [%i] requested", index);
			return nullptr;
		case 28: tool = new wkz_change_player_t(); break;
		case 29: tool = new wkz_change_traffic_light_t(); break;
		case 30: tool = new wkz_change_city_t(); break;
		case 31: tool = new wkz_rename_t(); break;
		case 32: tool = new wkz_add_message_t(); break;
		case 33: tool = new wkz_toggle_reservation_t(); break;
		case 34: tool = new wkz_view_owner_t(); break;
		case 35: tool = new wkz_hide_under_cursor_t(); break;
		default:
			program_log->error("create_simple_tool()", "cannot satisfy request for simple_tool[%i]!", index);
			return nullptr;
	}
	kol_assert(tool->get_id() == (index | werkzeug_t::SIMPLE_TOOL));
	return tool;
}


werkzeug_t* create_dialog_tool(unsigned const index)
{
	// Tested on the full unsigned value, before the cast to uint16 could turn 0x10000 into the
	// valid index 0.
	if (index >= werkzeug_t::DIALOG_TOOL_COUNT) {
		program_log->error("create_dialog_tool()", "cannot satisfy request for dialog_tool[%i]!", index);
		return nullptr;
	}
	werkzeug_t* const tool = wkz_dialog_t::create((uint16)index);
	kol_assert(tool->get_id() == (index | werkzeug_t::DIALOGE_TOOL));
	return tool;
}


werkzeug_t* create_tool(unsigned const id)
{
	werkzeug_t* tool = nullptr;
	// For 0x100E the mask leaves 14 and the general bit selects create_general_tool, which gives
	// the way builder. A toolbar id such as 0x8001 matches none of the three bits and ends as null
	// with an error line.
	unsigned const index = id & werkzeug_t::ID_MASK;
	if (id & werkzeug_t::GENERAL_TOOL) {
		tool = create_general_tool(index);
	}
	else if (id & werkzeug_t::SIMPLE_TOOL) {
		tool = create_simple_tool(index);
	}
	else if (id & werkzeug_t::DIALOGE_TOOL) {
		tool = create_dialog_tool(index);
	}
	if (!tool) {
		program_log->error("create_tool()", "cannot satisfy request for tool with id %i!", id);
	}
	return tool;
}


// True means only that the tool was handed to the world; the tool's own result is not passed on.
// The tool stores the pointer param, so the text must stay valid until set_werkzeug returns.
bool run_tool_once(karte_t* const welt, unsigned const id, char const* const param, spieler_t* const sp)
{
	werkzeug_t* const tool = welt ? create_tool(id) : nullptr;
	if (tool == nullptr) {
		return false;
	}
	tool->set_default_param(param);
	welt->set_werkzeug(tool, sp);
	delete tool;
	return true;
}


// Expects empty tables, because append gives index i its place only when i entries stand before
// it. Must run before read_menu, which configures the fixed entries it finds and creates none.
void create_tool_tables()
{
	for (unsigned i = 0; i < werkzeug_t::GENERAL_TOOL_COUNT; i++) {
		werkzeug_t::general_tool.append(create_general_tool(i));
	}
	for (unsigned i = 0; i < werkzeug_t::SIMPLE_TOOL_COUNT; i++) {
		// The retired index stays a null entry so the indices keep their tools.
		werkzeug_t::simple_tool.append(create_simple_tool(i));
	}
	for (unsigned i = 0; i < werkzeug_t::DIALOG_TOOL_COUNT; i++) {
		werkzeug_t::dialog_tool.append(create_dialog_tool(i));
	}
}


void free_tool_tables()
{
	// The toolbars first: they only list the tools of the tables. A palette
	// is kept by its toolbar when closed, so it goes with it.
	for (toolbar_t* const bar : werkzeug_t::toolbar_tool) {
		if (werkzeug_waehler_t* const palette = bar->get_werkzeug_waehler()) {
			win_close(palette);
			delete palette;
		}
		// The destructor takes the toolbar's own placeholders out of shortcut_tools, so that list
		// is cleared only at the end.
		delete bar;
	}
	werkzeug_t::toolbar_tool.clear();
	for (vector_tpl<werkzeug_t*>* const table : { &werkzeug_t::general_tool, &werkzeug_t::simple_tool, &werkzeug_t::dialog_tool }) {
		for (werkzeug_t* const tool : *table) {
			delete tool;
		}
		table->clear();
	}
	werkzeug_t::shortcut_tools.clear();
}
