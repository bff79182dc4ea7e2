/*
 * Turns a toolbar's list of tools into a palette window and keeps the two in step. update creates
 * the palette on first use and refills it, expanding placeholders into the builders' menus; init
 * updates first and then opens or raises the window. A toolbar's icon depends on what its palette
 * holds, so a toolbar listed inside another appears there only after its own update, which is why
 * refresh_toolbars may need a second pass.
 */
#include "kolmenu_toolbar.h"

#include <cstdlib>
#include <cstring>

#include "bauer/brueckenbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"

#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "gui/kolwin.h"
#include "gui/werkzeug_waehler.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

toolbar_t::toolbar_t(uint16 const id, char const* const title, char const* const helpfile, koord const iconsize)
	: werkzeug_t(id), iconsize(iconsize), helpfile(helpfile)
{
	// The title doubles as the tool parameter: it heads the palette, is translated for the tooltip
	// and is compared in must_close_for, so rewording it can change who may open the toolbar.
	default_param = title;
}


toolbar_t::~toolbar_t()
{
	tools.clear();
	while (!own_tools.empty()) {
		werkzeug_t* const tool = own_tools.remove_first();
		// A placeholder with a key text is listed in shortcut_tools too and has to leave it before
		// the delete.
		shortcut_tools.remove(tool);
		delete tool;
	}
}


bool toolbar_t::must_close_for(spieler_t const* const sp) const
{
	return default_param && strcmp(default_param, "EDITTOOLS") == 0 && sp && sp->get_player_nr() != 1;
}


uint16 toolbar_t::get_icon(spieler_t const* const sp) const
{
	if (icon == 0xFFFF || must_close_for(sp)) {
		return 0xFFFF;
	}
	return werkzeug_waehler && !werkzeug_waehler->has_no_icons(sp) ? icon : 0xFFFF;
}


bool toolbar_t::is_selected(karte_t const*) const
{
	// init returns false, so a toolbar is not kept as the selected tool; its open window stands in
	// for that.
	return win_find_magic(get_window_id()) != nullptr;
}


char const* toolbar_t::get_tooltip(spieler_t const*) const
{
	return translator::translate(default_param ? default_param : "");
}


namespace {

// The numbers inside a placeholder's parentheses: the first, and the one
// after a comma before the closing parenthesis (0 without one).
void placeholder_numbers(char const* const args, sint32& first, sint32& second)
{
	first = atoi(args);
	second = 0;
	char const* const close = strchr(args, ')');
	char const* const comma = strchr(args, ',');
	// A comma behind the parenthesis belongs to a later field: "1,7)" gives 1 and 7, but "1),7"
	// gives 1 and 0.
	if (comma && (!close || comma < close)) {
		second = atoi(comma + 1);
	}
}

bool starts_with(char const* text, char const* prefix)
{
	return strncmp(text, prefix, strlen(prefix)) == 0;
}

} // namespace


void toolbar_t::fill_placeholder(karte_t* const welt, char const* const param)
{
	if (!param) {
		return;
	}
	if (param[0] == '-') {
		werkzeug_waehler->add_tool(dummy_tool);
		return;
	}
	if (!welt) {
		return;
	}
	char const* const open = strchr(param, '(');
	if (!open) {
		return;
	}
	sint32 first, second;
	placeholder_numbers(open + 1, first, second);
	// The first number is a way type except for buildings, where it is the building type and the
	// second is the way type.
	waytype_t const wt = (waytype_t)first;
	if (starts_with(param, "ways(")) {
		wegbauer_t::fill_menu(werkzeug_waehler, wt, (uint8)second, welt);
	}
	else if (starts_with(param, "bridges(")) {
		brueckenbauer_t::fill_menu(werkzeug_waehler, wt, welt);
	}
	else if (starts_with(param, "tunnels(")) {
		tunnelbauer_t::fill_menu(werkzeug_waehler, wt, welt);
	}
	else if (starts_with(param, "signs(")) {
		roadsign_t::fill_menu(werkzeug_waehler, wt, welt);
	}
	else if (starts_with(param, "wayobjs(")) {
		wayobj_t::fill_menu(werkzeug_waehler, wt, welt);
	}
	else if (starts_with(param, "buildings(")) {
		hausbauer_t::fill_menu(werkzeug_waehler, (haus_besch_t::utyp_t)first, (waytype_t)second, welt);
	}
}


void toolbar_t::update(karte_t* const welt, spieler_t* const sp)
{
	bool const created = werkzeug_waehler == nullptr;
	char const* const title = default_param ? default_param : "";
	if (created) {
		program_log->message("toolbar_t::update()", "create toolbar %s", title);
		// The mask strips the toolbar bit: 0x8003 gives 3, and 0x8000 gives 0, the main bar.
		bool const main_bar = (id & 0x7FFF) == 0;
		werkzeug_waehler = new werkzeug_waehler_t(welt, title, helpfile, id & 0x7FFF, iconsize, !main_bar);
	}
	else {
		program_log->message("toolbar_t::update()", "update toolbar %s", title);
		werkzeug_waehler->set_welt(welt);
	}
	werkzeug_waehler->clear_tools();
	spieler_t* const active = welt ? welt->get_active_player() : nullptr;
	for (werkzeug_t* const tool : tools) {
		// read_toolbar_entry marks placeholders with key 1 and an unset icon; a tool that has an
		// icon is treated as a normal one even with key 1.
		bool const placeholder = tool->shortcut_key == 1 && tool->get_icon(active) == 0xFFFF;
		if (placeholder) {
			char const* const param = tool->get_default_param(nullptr);
			if (created) {
				program_log->message("toolbar_t::update()", "add metatool (param=%s)", param ? param : "");
			}
			fill_placeholder(welt, param);
			continue;
		}
		if (tool->get_icon(active) == 0xFFFF) {
			continue;
		}
		if (tool->get_id() == (GENERAL_TOOL | 36)) {
			tool->flags = 0;
			tool->init(welt, sp);
		}
		if (created) {
			char const* const param = tool->get_default_param(nullptr);
			program_log->message("toolbar_t::update()", "add tool %i (param=%s)", tool->get_id(), param ? param : "");
		}
		scenario_t const* const scenario = welt ? welt->get_scenario() : nullptr;
		if (scenario && scenario->is_scripted()
		    && !scenario->is_tool_allowed(sp, tool->get_id(), sint16(tool->get_waytype()))) {
			continue;
		}
		werkzeug_waehler->add_tool(tool);
	}
	// refresh_toolbars calls only update, so a window left open when player 1 is no longer active
	// is closed here.
	if (must_close_for(sp)) {
		win_close(werkzeug_waehler);
	}
}


bool toolbar_t::init(karte_t* const welt, spieler_t* const sp)
{
	// Must come first: it creates the palette that the window calls below take.
	update(welt, sp);
	bool const close = must_close_for(sp);
	if (win_is_shown(werkzeug_waehler)) {
		if (close) {
			win_close(werkzeug_waehler);
		}
		else {
			win_raise(werkzeug_waehler, false);
		}
	}
	else if (!close && (id & 0x7FFF) != 0) {
		// A palette the stack refuses stays the toolbar's; the next click tries again.
		(void)win_open(werkzeug_waehler, WIN_PLAIN | WIN_KEEP_FRAME | WIN_STACKED, get_window_id());
		program_log->message("toolbar_t::init()", "ID=%id", id);
	}
	return false;
}


bool toolbar_t::exit(karte_t*, spieler_t*)
{
	if (win_is_shown(werkzeug_waehler)) {
		win_close(werkzeug_waehler);
	}
	return false;
}


void refresh_toolbars(karte_t* const welt)
{
	spieler_t* const sp = welt->get_active_player();
	for (int pass = 0; pass < 2; pass++) {
		bool changed = false;
		for (toolbar_t* const bar : werkzeug_t::toolbar_tool) {
			// Suppose toolbar 0 lists toolbar 3. In the first pass toolbar 0 skips it, as it has
			// no palette yet; toolbar 3 then gains its icon, changed becomes true and the second
			// pass adds it to toolbar 0.
			bool const had_icon = bar->get_icon(sp) != 0xFFFF;
			bar->update(welt, sp);
			changed |= had_icon != (bar->get_icon(sp) != 0xFFFF);
		}
		if (!changed) {
			return;
		}
	}
}
