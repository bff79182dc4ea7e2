// The concrete tools of this copy's view and of the game's control, and the
// dialog tools.

#include "kolwerkz.h"

#include <cstdlib>
#include <cstring>

#include "boden/grund.h"
#include "dataobj/network.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "gui/message_frame.h"
#include "gui/climate_gui.h"
#include "gui/enlarge_map_frame.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "gui/news_sink.h"
#include "gui/baum_edit_frame.h"
#include "gui/citybuilding_edit_frame.h"
#include "gui/curiosity_edit_frame.h"
#include "gui/factory_edit_frame.h"
#include "gui/convoi_frame.h"
#include "gui/halt_list_frame.h"
#include "gui/help_frame.h"
#include "gui/jump_frame.h"
#include "gui/loadsave_frame.h"
#include "gui/farbengui.h"
#include "gui/ki_kontroll.h"
#include "gui/money_frame.h"
#include "gui/schedule_list.h"
#include "gui/sprachengui.h"
#include "gui/server_frame.h"
#include "gui/settings_frame.h"
#include "gui/optionen_gui.h"
#include "gui/color_gui.h"
#include "gui/sound_frame.h"
#include "kolgraph16.h"
#include "koldings.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "gui/map_frame.h"

// Carries out tools whose work is done in init(): view switches, control of the running game and
// the opening of dialog windows. Each init() returns false. The view tools change global settings
// that the drawing code reads, many calling set_dirty() so that the next frame is repainted whole.
// The dialog tools share wkz_dialog_t, whose init() asks make_window() for a window and opens it
// under the id from get_window_id(), which is_selected() and exit() use to find it again. Tools
// that a network game withdraws, such as pause, test one condition in icon, tooltip and init(),
// and these must stay in step.
bool wkz_toggle_reservation_t::show_reservations = false;

namespace {

char const* offline_tooltip(char const* key)
{
	// Only the text changes in a network game; the refusal itself is in each tool's init().
	return translator::translate(umgebung_t::network_game ? "deactivated in online mode" : key);
}

} // namespace


// 0xFFFF replaces the icon in just the case where init() does nothing. The other tools below that
// can be withdrawn use the same value.
uint16 wkz_pause_t::get_icon(spieler_t const*) const { return umgebung_t::network_game ? 0xFFFF : icon; }
char const* wkz_pause_t::get_tooltip(spieler_t const*) const { return offline_tooltip("Pause"); }
bool wkz_pause_t::is_selected(karte_t const* welt) const { return welt->is_paused(); }
bool wkz_pause_t::is_init_network_save() const { return !umgebung_t::network_game; }

bool wkz_pause_t::init(karte_t* const welt, spieler_t*)
{
	if (!umgebung_t::network_game) {
		// Fast forward ends on either press, so a game paused out of fast forward resumes at
		// normal speed.
		welt->switch_fast_forward(false);
		welt->set_paused(!welt->is_paused());
	}
	return false;
}


uint16 wkz_fastforward_t::get_icon(spieler_t const*) const { return umgebung_t::network_game ? 0xFFFF : icon; }
char const* wkz_fastforward_t::get_tooltip(spieler_t const*) const { return offline_tooltip("Fast forward"); }
bool wkz_fastforward_t::is_selected(karte_t const* welt) const { return welt->is_fast_forward(); }
bool wkz_fastforward_t::is_init_network_save() const { return !umgebung_t::network_game; }

bool wkz_fastforward_t::init(karte_t* const welt, spieler_t*)
{
	if (!umgebung_t::network_game) {
		welt->set_paused(false);
		welt->switch_fast_forward(!welt->is_fast_forward());
	}
	return false;
}


char const* wkz_screenshot_t::get_tooltip(spieler_t const*) const { return translator::translate("Screenshot"); }

bool wkz_screenshot_t::init(karte_t*, spieler_t*)
{
	gui_frame_t* const top = win_top_frame();
	bool saved;
	// Ctrl narrows the picture to the topmost window's rectangle; with no window open top is null
	// and the whole screen is taken despite the key.
	if (is_ctrl_pressed() && top) {
		koord const pos = win_pos_of(top), size = top->get_fenstergroesse();
		saved = display_snapshot(pos.x, pos.y, size.x, size.y);
	}
	else {
		saved = display_snapshot(0, 0, display_get_width(), display_get_height());
	}
	// A folder without room or rights must not be reported as a picture saved.
	news_sink_t::show_timed(saved ? "Screenshot\ngespeichert.\n" : "Kann Screenshot\nnicht speichern.\n");
	return false;
}


char const* wkz_switch_player_t::get_tooltip(spieler_t const*) const { return translator::translate("Change player"); }

bool wkz_switch_player_t::init(karte_t* const welt, spieler_t*)
{
	welt->change_active_player((uint8)(welt->get_active_player_nr() + 1), true);
	return false;
}


char const* wkz_step_year_t::get_tooltip(spieler_t const*) const { return translator::translate("Step timeline one year"); }

bool wkz_step_year_t::init(karte_t* const welt, spieler_t*)
{
	welt->step_year();
	return false;
}


char const* wkz_zoom_in_t::get_tooltip(spieler_t const*) const { return translator::translate("zooming in"); }

bool wkz_zoom_in_t::init(karte_t* const welt, spieler_t*)
{
	win_zoom_step(true);
	// Zooming alters the size of everything drawn, not the squares themselves; the world's dirty
	// flag makes karte_ansicht_t::display() mark the whole screen for the next frame.
	welt->set_dirty();
	return false;
}


char const* wkz_zoom_out_t::get_tooltip(spieler_t const*) const { return translator::translate("zooming out"); }

bool wkz_zoom_out_t::init(karte_t* const welt, spieler_t*)
{
	win_zoom_step(false);
	welt->set_dirty();
	return false;
}


char const* wkz_show_coverage_t::get_tooltip(spieler_t const*) const { return translator::translate("show station coverage"); }
bool wkz_show_coverage_t::is_selected(karte_t const*) const { return umgebung_t::show_station_coverage != 0; }

bool wkz_show_coverage_t::init(karte_t* const welt, spieler_t*)
{
	// Any value other than 0 is switched off, so a 2 goes to 0, and the next press gives 1.
	umgebung_t::show_station_coverage = umgebung_t::show_station_coverage == 0 ? 1 : 0;
	welt->set_dirty();
	return false;
}


// Walks a ring of nine states. The low two bits survive each step of 4; past 10 they change
// instead and the count starts again. From 0 it runs 1, 5, 9, 13, then 2, 3, 7, 11 and back to 0.
// A 2 takes no steps of 4 and goes straight to 3.
sint32 wkz_show_name_t::next_show_names(sint32 const v)
{
	if (v > 10) {
		return (v & 3) == 3 ? 0 : 2;
	}
	return v == 2 ? 3 : v == 0 ? 1 : v + 4;
}

char const* wkz_show_name_t::get_tooltip(spieler_t const*) const
{
	sint32 const v = umgebung_t::show_names;
	if ((v >> 2) == 2) {
		return translator::translate("hide station names");
	}
	return translator::translate((v & 1) ? "show waiting bars" : "show station names");
}

bool wkz_show_name_t::init(karte_t* const welt, spieler_t*)
{
	umgebung_t::show_names = next_show_names(umgebung_t::show_names);
	welt->set_dirty();
	return false;
}


char const* wkz_show_grid_t::get_tooltip(spieler_t const*) const { return translator::translate("show grid"); }
bool wkz_show_grid_t::is_selected(karte_t const*) const { return grund_t::show_grid; }

bool wkz_show_grid_t::init(karte_t* const welt, spieler_t*)
{
	grund_t::toggle_grid();
	welt->set_dirty();
	return false;
}


char const* wkz_show_trees_t::get_tooltip(spieler_t const*) const { return translator::translate("hide trees"); }
bool wkz_show_trees_t::is_selected(karte_t const*) const { return umgebung_t::hide_trees; }

bool wkz_show_trees_t::init(karte_t* const welt, spieler_t*)
{
	umgebung_t::hide_trees = !umgebung_t::hide_trees;
	baum_t::recalc_outline_color();
	welt->set_dirty();
	return false;
}


char const* wkz_show_houses_t::get_tooltip(spieler_t const*) const
{
	switch (umgebung_t::hide_buildings) {
		case 0: return translator::translate("hide city building");
		case 1: return translator::translate("hide all building");
		default: return translator::translate("show all building");
	}
}

bool wkz_show_houses_t::init(karte_t* const welt, spieler_t*)
{
	// Runs 0, 1, 2, 0; a value above 2 also lands on 0. The view sets 2 by itself for squares near
	// the cursor when hiding under it is on, so 2 must go on meaning that all buildings are
	// hidden.
	umgebung_t::hide_buildings = (uint8)(umgebung_t::hide_buildings + 1 > 2 ? 0 : umgebung_t::hide_buildings + 1);
	welt->set_dirty();
	return false;
}


uint16 wkz_rotate90_t::get_icon(spieler_t const*) const { return umgebung_t::network_game ? 0xFFFF : icon; }
char const* wkz_rotate90_t::get_tooltip(spieler_t const*) const { return offline_tooltip("Rotate map"); }
bool wkz_rotate90_t::is_init_network_save() const { return !umgebung_t::network_game; }

bool wkz_rotate90_t::init(karte_t* const welt, spieler_t*)
{
	if (!umgebung_t::network_game) {
		welt->rotate90();
		welt->update_map();
	}
	return false;
}


char const* wkz_quit_t::get_tooltip(spieler_t const*) const { return translator::translate("Beenden"); }

bool wkz_quit_t::init(karte_t* const welt, spieler_t*)
{
	// Windows are closed while the main loop still runs; only then is it told to end.
	win_close_all(true);
	welt->stop_main_loop(true);
	return false;
}


char const* wkz_daynight_level_t::get_tooltip(spieler_t const*) const
{
	// Static because the caller gets a pointer to it; the next call overwrites the text, so it has
	// to be used or copied before then. snprintf cuts longer texts at 127 bytes.
	static char buffer[128];
	if (!default_param || !*default_param) {
		return "";
	}
	if (*default_param == '+' || *default_param == '-') {
		snprintf(buffer, sizeof(buffer), "%s %s", translator::translate("1LIGHT_CHOOSE"), default_param);
		return buffer;
	}
	return translator::translate("Toggle day/night view");
}

bool wkz_daynight_level_t::init(karte_t*, spieler_t*)
{
	// While the day cycle runs the level stays as it is, although the view adds it to the cycle's
	// own darkness. The parameter is tested here because the lines below read its first character.
	if (grund_t::underground_mode == 1 || umgebung_t::day_night_cycle || !default_param || !*default_param) {
		return false;
	}
	sint8& level = umgebung_t::daynight_level;
	// Levels count darkness, so '+' lowers them. A lone '+' at level 0 misses this branch and
	// reaches the last one, where atoi() gives 0 and the level stays.
	if (*default_param == '+' && level > 0) {
		level--;
	}
	else if (*default_param == '-') {
		// The darkest level stays; one more would wrap into a bright view.
		if (level < 127) {
			level++;
		}
	}
	else {
		// A number acts as a switch between 0 and itself: with "4" the level goes from 0 to 4, and
		// from any other value back to 0.
		level = (sint8)(level == 0 ? atoi(default_param) : 0);
	}
	return false;
}


char const* wkz_vehicle_tooltips_t::get_tooltip(spieler_t const*) const { return translator::translate("Toggle vehicle tooltips"); }

bool wkz_vehicle_tooltips_t::init(karte_t* const welt, spieler_t*)
{
	umgebung_t::show_vehicle_states = (uint8)((umgebung_t::show_vehicle_states + 1) % 3);
	welt->set_dirty();
	return false;
}


char const* wkz_traffic_level_t::get_tooltip(spieler_t const*) const { return translator::translate("6WORLD_CHOOSE"); }

bool wkz_traffic_level_t::init(karte_t* const welt, spieler_t* const sp)
{
	// The whole world's city cars: in a network game a company's command
	// (a client may send one whatever its window offers) changes nothing.
	bool const public_player = sp != nullptr && sp->get_player_nr() == 1;
	if (umgebung_t::network_game && !public_player) {
		return false;
	}
	if (default_param) {
		int const level = atoi(default_param);
		// Clamped to 0..16: "20" sets 16, "-3" sets 0, and a text without a number sets 0 as
		// atoi() yields that. Without a parameter the level is left alone.
		welt->get_settings().set_verkehr_level(level < 0 ? 0 : level > 16 ? 16 : level);
	}
	return false;
}


char const* wkz_toggle_reservation_t::get_tooltip(spieler_t const*) const { return translator::translate("show/hide block reservations"); }
bool wkz_toggle_reservation_t::is_selected(karte_t const*) const { return show_reservations; }

bool wkz_toggle_reservation_t::init(karte_t* const welt, spieler_t*)
{
	show_reservations = !show_reservations;
	welt->set_dirty();
	return false;
}


char const* wkz_view_owner_t::get_tooltip(spieler_t const*) const { return translator::translate("show/hide object owner"); }
bool wkz_view_owner_t::is_selected(karte_t const*) const { return ding_t::show_owner; }

bool wkz_view_owner_t::init(karte_t* const welt, spieler_t*)
{
	ding_t::show_owner = !ding_t::show_owner;
	welt->set_dirty();
	return false;
}


char const* wkz_hide_under_cursor_t::get_tooltip(spieler_t const*) const { return translator::translate("hide objects under cursor"); }
bool wkz_hide_under_cursor_t::is_selected(karte_t const*) const { return umgebung_t::hide_under_cursor; }

bool wkz_hide_under_cursor_t::init(karte_t* const welt, spieler_t*)
{
	// With a range of 0 the switch stays off: the view treats a square as near when its distance
	// is below the range, and no distance is below 0.
	umgebung_t::hide_under_cursor = !umgebung_t::hide_under_cursor && umgebung_t::cursor_hide_range != 0;
	welt->set_dirty();
	return false;
}


// The flag bit marks the id as a dialog tool's, so index itself must leave that bit free. magic is
// the window number; per_player makes it the first of a run, one for each player.
wkz_dialog_t::wkz_dialog_t(uint16 const index, char const* const tooltip, sint32 const magic, bool const per_player)
	: werkzeug_t((uint16)(DIALOGE_TOOL | index)), tooltip(tooltip), magic(magic), per_player(per_player)
{
}


// Gives a new tool that the caller owns, or null for an index above 28, which the caller has to
// expect. Adding a tool needs a case here, otherwise its index yields null.
werkzeug_t* wkz_dialog_t::create(uint16 const index)
{
	switch (index) {
		case 0: return new wkz_help_t();
		case 1: return new wkz_optionen_t();
		case 2: return new wkz_minimap_t();
		case 3: return new wkz_lines_t();
		case 4: return new wkz_messages_t();
		case 5: return new wkz_finances_t();
		case 6: return new wkz_players_t();
		case 7: return new wkz_displayoptions_t();
		case 8: return new wkz_sound_t();
		case 9: return new wkz_language_t();
		case 10: return new wkz_playercolor_t();
		case 11: return new wkz_jump_t();
		case 12: return new wkz_load_t();
		case 13: return new wkz_save_t();
		case 14: return new wkz_list_halt_t();
		case 15: return new wkz_list_convoi_t();
		case 16: return new wkz_list_town_t();
		case 17: return new wkz_list_goods_t();
		case 18: return new wkz_list_factory_t();
		case 19: return new wkz_list_curiosity_t();
		case 20: return new wkz_factorybuilder_t();
		case 21: return new wkz_attractionbuilder_t();
		case 22: return new wkz_housebuilder_t();
		case 23: return new wkz_treebuilder_t();
		case 24: return new wkz_enlarge_map_t();
		case 25: return new wkz_list_label_t();
		case 26: return new wkz_climates_t();
		case 27: return new wkz_settings_t();
		case 28: return new wkz_server_t();
		default: return nullptr;
	}
}


// With magic 100, player 3 gets 103, so the numbers after a per-player magic must not be given to
// other windows. Without a player the plain magic is used, which is also player 0's number.
sint32 wkz_dialog_t::get_window_id(spieler_t const* const sp) const
{
	return per_player && sp ? magic + sp->get_player_nr() : magic;
}


char const* wkz_dialog_t::get_tooltip(spieler_t const*) const { return translator::translate(tooltip); }

bool wkz_dialog_t::is_selected(karte_t const* const welt) const
{
	// Looks for the active player's window, whereas init() opens the one of the player it is
	// given. welt may be null and then nothing is selected.
	return welt && win_find_magic(get_window_id(welt->get_active_player())) != nullptr;
}


bool wkz_dialog_t::init(karte_t* const welt, spieler_t* const sp)
{
	// Null from make_window() means nothing to open: an existing window was raised, or a needed
	// player is absent. A negative result of win_open() means the window was not taken over, so it
	// is still ours to delete; after success it must not be touched here.
	if (gui_frame_t* const window = make_window(welt, sp)) {
		if (win_open(window, WIN_PLAIN, get_window_id(sp)) < 0) {
			delete window;
		}
	}
	return false;
}


bool wkz_dialog_t::exit(karte_t*, spieler_t* const sp)
{
	win_close_magic(get_window_id(sp));
	return false;
}


uint16 wkz_lines_t::get_icon(spieler_t const* const sp) const
{
	return sp && sp->get_player_nr() == 1 ? 0xFFFF : icon;
}


bool wkz_lines_t::init(karte_t* const welt, spieler_t* const sp)
{
	return sp && sp->get_player_nr() == 1 ? false : wkz_dialog_t::init(welt, sp);
}


gui_frame_t* wkz_lines_t::make_window(karte_t*, spieler_t* const sp)
{
	// An open window comes to the top as it is: a second one would reset what it remembers.
	if (gui_frame_t* const open = win_find_magic(get_window_id(sp))) {
		win_raise(open, false);
		return nullptr;
	}
	return sp ? new schedule_list_gui_t(sp) : nullptr;
}


bool wkz_help_t::init(karte_t*, spieler_t*)
{
	help_frame_t::open_help("general.txt");
	return false;
}


gui_frame_t* wkz_jump_t::make_window(karte_t* const welt, spieler_t*)
{
	return new jump_frame_t(welt);
}


gui_frame_t* wkz_factorybuilder_t::make_window(karte_t* const welt, spieler_t* const sp)
{
	// These editors are built for a player; without one, null makes init() open nothing. The three
	// builders that follow do the same.
	return sp ? new factory_edit_frame_t(sp, welt) : nullptr;
}


gui_frame_t* wkz_attractionbuilder_t::make_window(karte_t* const welt, spieler_t* const sp)
{
	return sp ? new curiosity_edit_frame_t(sp, welt) : nullptr;
}


gui_frame_t* wkz_housebuilder_t::make_window(karte_t* const welt, spieler_t* const sp)
{
	return sp ? new citybuilding_edit_frame_t(sp, welt) : nullptr;
}


gui_frame_t* wkz_treebuilder_t::make_window(karte_t* const welt, spieler_t* const sp)
{
	return sp ? new baum_edit_frame_t(sp, welt) : nullptr;
}


gui_frame_t* wkz_messages_t::make_window(karte_t* const welt, spieler_t*)
{
	return new message_frame_t(welt);
}


gui_frame_t* wkz_minimap_t::make_window(karte_t* const welt, spieler_t*)
{
	// An open one comes to the top; a second would rebind the map.
	if (gui_frame_t* const open = win_find_magic(5)) {
		win_raise(open, false);
		return nullptr;
	}
	return new map_frame_t(welt);
}


gui_frame_t* wkz_language_t::make_window(karte_t*, spieler_t*)
{
	return new sprachengui_t();
}


bool wkz_optionen_t::init(karte_t* const welt, spieler_t*)
{
	gui_frame_t* const window = new optionen_gui_t(welt);
	// Opened at a fixed place and under the window class's own number, so is_selected() and
	// exit(), which ask get_window_id(), find it only if the tool's magic is that same number. As
	// in the common init(), a refused window is deleted here.
	if (win_open_at(240, 120, window, WIN_PLAIN, optionen_gui_t::MAGIC) < 0) {
		delete window;
	}
	return false;
}


gui_frame_t* wkz_displayoptions_t::make_window(karte_t* const welt, spieler_t*)
{
	return new color_gui_t(welt);
}


gui_frame_t* wkz_sound_t::make_window(karte_t*, spieler_t*)
{
	return new sound_frame_t();
}


gui_frame_t* wkz_finances_t::make_window(karte_t*, spieler_t* const sp)
{
	return sp ? new money_frame_t(sp) : nullptr;
}


bool wkz_players_t::init(karte_t* const welt, spieler_t*)
{
	gui_frame_t* const window = new ki_kontroll_t(welt);
	if (win_open_at(272, 160, window, WIN_PLAIN, ki_kontroll_t::MAGIC) < 0) {
		delete window;
	}
	return false;
}


gui_frame_t* wkz_playercolor_t::make_window(karte_t* const welt, spieler_t* const sp)
{
	// A call without a player falls back to the active one, so null results only when there is
	// neither.
	spieler_t* const player = sp ? sp : welt->get_active_player();
	return player ? new farbengui_t(player) : nullptr;
}


bool wkz_load_t::init(karte_t* const welt, spieler_t* const sp)
{
	// Closing must come first; done after the common init() it would take the new dialog away too.
	win_close_all(true);
	return wkz_dialog_t::init(welt, sp);
}


gui_frame_t* wkz_load_t::make_window(karte_t* const welt, spieler_t*)
{
	return new loadsave_frame_t(welt, true);
}


gui_frame_t* wkz_save_t::make_window(karte_t* const welt, spieler_t*)
{
	return new loadsave_frame_t(welt, false);
}


gui_frame_t* wkz_server_t::make_window(karte_t* const welt, spieler_t* const sp)
{
	// An open list comes to the top; a new one would download the list again.
	if (gui_frame_t* const open = win_find_magic(get_window_id(sp))) {
		win_raise(open, false);
		return nullptr;
	}
	return new server_frame_t(welt);
}


gui_frame_t* wkz_list_halt_t::make_window(karte_t*, spieler_t* const sp)
{
	return new halt_list_frame_t(sp);
}


gui_frame_t* wkz_list_convoi_t::make_window(karte_t*, spieler_t* const sp)
{
	// An open list comes to the top with its filter window as it is.
	if (gui_frame_t* const open = win_find_magic(get_window_id(sp))) {
		win_raise(open, false);
		return nullptr;
	}
	return sp ? new convoi_frame_t(sp) : nullptr;
}


namespace {

bool trees_exist() { return baum_t::get_anzahl_besch() > 0; }

// A client's copy of a network game, where the server alone changes settings.
bool is_network_client() { return umgebung_t::network_game && network_server_port == 0; }

} // namespace


uint16 wkz_treebuilder_t::get_icon(spieler_t const*) const { return trees_exist() ? icon : 0xFFFF; }

bool wkz_treebuilder_t::init(karte_t* const welt, spieler_t* const sp)
{
	// An open window is left as it is, neither raised nor replaced. is_selected() looks for the
	// active player's one, not for that of sp.
	return trees_exist() && !is_selected(welt) ? wkz_dialog_t::init(welt, sp) : false;
}


uint16 wkz_enlarge_map_t::get_icon(spieler_t const*) const { return umgebung_t::network_game ? 0xFFFF : icon; }
char const* wkz_enlarge_map_t::get_tooltip(spieler_t const*) const { return offline_tooltip("enlarge map"); }

bool wkz_enlarge_map_t::init(karte_t* const welt, spieler_t* const sp)
{
	// Refuses before the windows are closed, so a call in a network game leaves them all open.
	if (umgebung_t::network_game) {
		return false;
	}
	win_close_all(true);
	return wkz_dialog_t::init(welt, sp);
}


gui_frame_t* wkz_enlarge_map_t::make_window(karte_t* const welt, spieler_t* const sp)
{
	return new enlarge_map_frame_t(sp, welt);
}


// Withdrawn from clients only; the server keeps it, unlike the enlarging of the map, which ends
// for both in a network game.
uint16 wkz_climates_t::get_icon(spieler_t const*) const { return is_network_client() ? 0xFFFF : icon; }

char const* wkz_climates_t::get_tooltip(spieler_t const*) const
{
	return translator::translate(is_network_client() ? "deactivated in online mode" : "Climate Control");
}

bool wkz_climates_t::init(karte_t* const welt, spieler_t* const sp)
{
	return is_network_client() ? false : wkz_dialog_t::init(welt, sp);
}


gui_frame_t* wkz_climates_t::make_window(karte_t* const welt, spieler_t*)
{
	// Hands over the address of the world's own settings, not a copy, so the window depends on
	// welt staying alive.
	return new climate_gui_t(&welt->get_settings());
}


uint16 wkz_settings_t::get_icon(spieler_t const*) const { return is_network_client() ? 0xFFFF : icon; }

char const* wkz_settings_t::get_tooltip(spieler_t const*) const
{
	return translator::translate(is_network_client() ? "deactivated in online mode" : "Setting");
}

bool wkz_settings_t::init(karte_t* const welt, spieler_t* const sp)
{
	// Tests the network role again, since the replaced icon by itself would not stop a call that
	// reaches init().
	return is_network_client() ? false : wkz_dialog_t::init(welt, sp);
}


gui_frame_t* wkz_settings_t::make_window(karte_t* const welt, spieler_t*)
{
	return new settings_frame_t(&welt->get_settings());
}
