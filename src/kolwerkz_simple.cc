// The simple tools that start a world action (more industry, undo, trees,
// time speed, the world's passenger and pedestrian switches) and the
// underground view.

#include "kolwerkz.h"

#include <cstdio>
#include <cstdlib>

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "dings/zeiger.h"
#include "gui/news_sink.h"
#include "kolgraph16_text.h"
#include "kolmenu_toolbar.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

char const* wkz_increase_industry_t::get_tooltip(spieler_t const*) const
{
	return translator::translate("Increase Industry density");
}

bool wkz_increase_industry_t::init(karte_t* welt, spieler_t*)
{
	fabrikbauer_t::increase_industry_density(welt, false);
	return false;
}


char const* wkz_undo_t::get_tooltip(spieler_t const*) const { return translator::translate("Undo last ways construction"); }

bool wkz_undo_t::init(karte_t*, spieler_t* sp)
{
	// The undo stands before is_local_execution() in the chain, so it runs on each machine that
	// executes the tool, while the message appears only where the tool runs locally. With the two
	// swapped, the other machines would miss the undo.
	if (sp && sp->undo() == 0 && is_local_execution()) {
		news_sink_t::show_timed("UNDO failed!");
	}
	return false;
}


char const* wkz_change_game_speed_t::get_tooltip(spieler_t const*) const
{
	return translator::translate(default_param && atoi(default_param) > 0 ? "Accelerate time" : "Deccelerate time");
}

bool wkz_change_game_speed_t::init(karte_t* welt, spieler_t*)
{
	// The parameter is a signed step: "-1" lowers the multiplier and "1" raises it. In a network
	// game the tool does nothing.
	if (!umgebung_t::network_game && default_param) {
		welt->add_to_time_multiplier(atoi(default_param));
	}
	return false;
}


// Without tree descriptions there is nothing to plant, and 0xFFFF stands for no icon;
// draw_icon_overlay() below tests for the same value.
uint16 wkz_fill_trees_t::get_icon(spieler_t const*) const { return baum_t::get_anzahl_besch() > 0 ? icon : 0xFFFF; }

char const* wkz_fill_trees_t::get_tooltip(spieler_t const*) const { return translator::translate("Fill trees"); }

bool wkz_fill_trees_t::init(karte_t* welt, spieler_t*)
{
	if (baum_t::get_anzahl_besch() > 0 && default_param) {
		baum_t::fill_trees(welt, atoi(default_param));
	}
	return false;
}


char const* wkz_toggle_pax_station_t::get_tooltip(spieler_t const*) const { return translator::translate("5LIGHT_CHOOSE"); }

bool wkz_toggle_pax_station_t::is_selected(karte_t const* welt) const { return welt->get_settings().get_show_pax(); }

bool wkz_toggle_pax_station_t::init(karte_t* welt, spieler_t*)
{
	if (!umgebung_t::network_game) {
		settings_t& s = welt->get_settings();
		s.set_show_pax(!s.get_show_pax());
	}
	return false;
}


char const* wkz_toggle_pedestrians_t::get_tooltip(spieler_t const*) const { return translator::translate("6LIGHT_CHOOSE"); }

bool wkz_toggle_pedestrians_t::is_selected(karte_t const* welt) const
{
	return welt->get_settings().get_random_pedestrians();
}

bool wkz_toggle_pedestrians_t::init(karte_t* welt, spieler_t*)
{
	if (!umgebung_t::network_game) {
		settings_t& s = welt->get_settings();
		s.set_random_pedestrians(!s.get_random_pedestrians());
	}
	return false;
}


// ---- underground view ----

sint8 wkz_show_underground_t::save_underground_level = -128;

namespace {

char const* underground_command(werkzeug_t const* tool)
{
	char const* const p = tool->get_default_param();
	return p ? p : "U";
}

// The cursor leaves the map while the view changes, and comes back.
struct cursor_away_t
{
	// zeiger must stay declared before pos: members are initialised in declaration order, and pos
	// reads zeiger. Without a cursor pos is koord3d::invalid and both moves are skipped.
	zeiger_t* zeiger;
	koord3d pos;
	explicit cursor_away_t(karte_t* welt) : zeiger(welt->get_zeiger()), pos(zeiger ? zeiger->get_pos() : koord3d::invalid)
	{
		if (zeiger) {
			zeiger->move_to(koord3d::invalid);
		}
	}
	~cursor_away_t()
	{
		if (zeiger) {
			zeiger->move_to(pos);
		}
	}
};

void view_changed(karte_t* welt)
{
	// The toolbars come along because is_selected() and some icons, such as those of the stop
	// tool, depend on the underground mode.
	refresh_toolbars(welt);
	welt->update_map();
}

}  // namespace


char const* wkz_show_underground_t::get_tooltip(spieler_t const*) const
{
	char const* const p = get_default_param();
	switch (p ? p[0] : 0) {
		case 'C':
		case 'K': return translator::translate("sliced underground mode");
		case 'D': return translator::translate("decrease underground view level");
		case 'I': return translator::translate("increase underground view level");
		default: return translator::translate("underground mode");
	}
}


bool wkz_show_underground_t::is_selected(karte_t const*) const
{
	char const* const p = get_default_param();
	switch (p ? p[0] : 'U') {
		case 'C':
		case 'K': return grund_t::underground_mode == 2;
		case 'U': return grund_t::underground_mode == 1;
		default: return false;
	}
}


bool wkz_show_underground_t::init(karte_t* welt, spieler_t*)
{
	if (default_param == nullptr) {
		default_param = "U";
	}
	char const* const p = underground_command(this);
	bool changed = true;
	bool stay = false;
	// Level and mode are read before any branch changes them; the old level is what gets saved at
	// the end.
	sint8 const h = grund_t::underground_level;
	uint8 const mode = grund_t::underground_mode;
	{
		// The inner scope ends before view_changed(), so the cursor is back in place when the map
		// is redrawn.
		cursor_away_t const away(welt);
		switch (p[0]) {
			case 'C':
				if (mode == 2) {
					grund_t::set_underground_mode(0, 127);
				}
				else {
					changed = false;
					stay = mode == 0;  // the next click chooses the slice
				}
				break;
			case 'K':
				if (mode == 2) {
					grund_t::set_underground_mode(0, 127);
				}
				else if (mode == 0) {
					// away.pos is used since the cursor itself has already been moved off the map.
					grund_t::set_underground_mode(2, away.pos.z);
				}
				else {
					changed = false;
				}
				break;
			case 'D':
				if (mode != 2) {
					changed = false;
				}
				else if (h > welt->get_grundwasser() - 5) {
					// The lowest level reached is ground water minus 5: with ground water at -2,
					// level -6 still goes to -7, and there it stays.
					grund_t::set_underground_mode(2, (sint8)(h - 1));
				}
				break;
			case 'I':
				if (mode != 2) {
					changed = false;
				}
				else if (h <= 19) {
					// Level 20 is the highest reached: 19 still steps up, 20 does not.
					grund_t::set_underground_mode(2, (sint8)(h + 1));
				}
				break;
			case 'U':
				if (mode == 1) {
					// 127 is the level set with mode 0 and -128 the one set with mode 1, so
					// neither names a slice. A real one is restored: from a slice at 3, U saves 3
					// and shows mode 1, and the next U returns to the slice at 3.
					if (save_underground_level == -128 || save_underground_level == 127) {
						grund_t::set_underground_mode(0, 127);
					}
					else {
						grund_t::set_underground_mode(2, save_underground_level);
					}
				}
				else {
					grund_t::set_underground_mode(1, -128);
				}
				break;
			default:
				program_log->error("wkz_show_underground_t::init()", "Unknown command string \"%s\"", p);
				changed = false;
				break;
		}
	}
	if (changed) {
		save_underground_level = h;
		view_changed(welt);
	}
	return stay;
}


char const* wkz_show_underground_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	{
		cursor_away_t const away(welt);
		save_underground_level = grund_t::underground_level;
		grund_t::set_underground_mode(2, pos.z);
	}
	view_changed(welt);
	// One click chooses one slice; the active player then gets the first general tool back, if
	// there is one.
	if (sp && sp == welt->get_active_player() && !werkzeug_t::general_tool.empty()) {
		welt->set_werkzeug(werkzeug_t::general_tool[0], sp);
	}
	return nullptr;
}


void wkz_show_underground_t::draw_icon_overlay(karte_t* welt, koord pos) const
{
	if (icon == 0xFFFF || !is_selected(welt)) {
		return;
	}
	werkzeug_t::draw_icon_overlay(welt, pos);
	// The number appears only for a slice, and 16 bytes are ample since a sint8 level has at most
	// four characters, as in -128.
	if (get_default_param() && grund_t::underground_mode == 2) {
		char text[16];
		snprintf(text, sizeof(text), "%i", (int)grund_t::underground_level);
		display_text_proportional_len_clip(pos.x + 4, pos.y + 4, text, 4, 171, -1);
	}
}
