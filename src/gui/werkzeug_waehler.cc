/*
 * Lays out toolbar icons in a grid, draws the current page of it and turns mouse releases into
 * tool changes in the world. Adding a tool works out columns, rows and page bounds anew; drawing,
 * hit testing and event handling then read these shared figures. A cell is turned into a tool by
 * column plus row times columns plus the first shown index, so each place that does this must use
 * the same formula. Changes to tools or page set a redraw flag, which the next drawing hands to
 * the display calls and clears.
 */
#include "werkzeug_waehler.h"

#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolmenu.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "kolwin.h"

werkzeug_waehler_t::werkzeug_waehler_t(karte_t* const welt, char const* const titel, char const* const helpfile,
                                       uint32 const toolbar_index, koord const icon_size, bool const may_wrap)
	: gui_frame_t(translator::translate(titel)), icon_size(icon_size), welt(welt), toolbar_index(toolbar_index),
	  titel(titel), helpfile(helpfile), may_wrap(may_wrap)
{
	// A size of 0 would divide by zero in every layout step.
	if (this->icon_size.x <= 0) {
		this->icon_size.x = 32;
	}
	if (this->icon_size.y <= 0) {
		this->icon_size.y = 32;
	}
	// An empty palette is one title bar high and at least 80 pixels wide, whatever the icon width;
	// clear_tools returns to the same size.
	set_fenstergroesse(koord((sint16)(this->icon_size.x > 80 ? this->icon_size.x : 80), GUI_TITLEBAR_HEIGHT));
}


spieler_t* werkzeug_waehler_t::active_player() const
{
	return welt ? welt->get_active_player() : nullptr;
}


void werkzeug_waehler_t::set_layout_size()
{
	uint32 const n = tools.get_count();
	// This is the tool count divided by columns, rounded up: 20 tools in 7 columns give 19 / 7 + 1
	// = 3 rows. With no tools or no columns it is 0, which also avoids the division by zero.
	uint32 const shown_rows = n == 0 || columns == 0 ? 0 : (n - 1) / columns + 1;
	uint32 const r = rows < shown_rows ? rows : shown_rows;
	set_fenstergroesse(koord((sint16)(columns * icon_size.x), (sint16)(r * icon_size.y + GUI_TITLEBAR_HEIGHT)));
}


// The whole layout is worked out again for each added tool, and the palette goes back to its first
// page. A tool without an icon for the active player is left out, except the dummy tool, which
// keeps its cell and is drawn as an empty frame.
void werkzeug_waehler_t::add_tool(werkzeug_t* const tool)
{
	if (tool->get_icon(active_player()) == 0xFFFF && tool != werkzeug_t::dummy_tool) {
		return;
	}
	tools.append(tool);
	uint32 const n = tools.get_count();
	int const w = display_get_width(), h = display_get_height();
	// Two icon widths of the screen stay free, but at least 2 columns are assumed: 1024 pixels
	// with 32 pixel icons give 30.
	int const ww = w / icon_size.x - 2 > 2 ? w / icon_size.x - 2 : 2;
	columns = (uint16)n;
	program_log->debug("werkzeug_waehler_t::add_tool()", "ww=%i, tool_icon_width=%i", ww, columns);
	uint8 const max_width = umgebung_t::toolbar_max_width;
	if (may_wrap && ((int)columns > ww || (max_width != 0 && max_width < columns))) {
		// The tools are spread evenly over the rows instead of filling the first: 40 tools with ww
		// = 30 give r = 2 and 41 / 2 = 20 columns. When only the configured width is exceeded, r
		// is 1 and the limit below does the cutting, never to fewer than 3 columns.
		int const r = columns / ww + 1;
		program_log->debug("werkzeug_waehler_t::add_tool()", "ww=%i, rows=%i", ww, r);
		columns = (uint16)((columns + r - 1) / r);
		if (max_width != 0) {
			uint16 const limit = max_width > 3 ? max_width : 3;
			columns = columns < limit ? columns : limit;
		}
	}
	int r = h / icon_size.y - 3;
	rows = (uint16)(r > 1 ? r : 1);
	if (umgebung_t::toolbar_max_height != 0 && umgebung_t::toolbar_max_height < rows) {
		rows = umgebung_t::toolbar_max_height;
	}
	needs_redraw = true;
	// Needs columns and rows in their final form, so it comes after both limits were applied.
	set_layout_size();
	uint32 const page = (uint32)columns * rows;
	first_shown = 0;
	end_shown = (uint16)(page < n ? page : n);
	has_pages = page < n;
	program_log->debug("werkzeug_waehler_t::add_tool()", "at position %i (width %i)", (int)n, columns);
}


void werkzeug_waehler_t::clear_tools()
{
	if (welt) {
		welt->set_dirty();
	}
	// The palette only drops its pointers here. With columns and end_shown at 0, drawing and hit
	// testing find no cell until add_tool runs again.
	tools.clear();
	set_fenstergroesse(koord((sint16)(icon_size.x > 80 ? icon_size.x : 80), GUI_TITLEBAR_HEIGHT));
	columns = first_shown = end_shown = 0;
}


bool werkzeug_waehler_t::has_no_icons(spieler_t const* const sp) const
{
	for (werkzeug_t const* const tool : tools) {
		if (tool->get_icon(sp) != 0xFFFF) {
			return false;
		}
	}
	return true;
}


bool werkzeug_waehler_t::getroffen(int const x, int const y)
{
	if (x < 0 || y < 0) {
		return false;
	}
	int const c = x / icon_size.x, r = (y - GUI_TITLEBAR_HEIGHT) / icon_size.y;
	// The title bar counts over the full window width, which can be wider than the icon columns.
	// Below it, only cells that hold a tool are hit, so the empty rest of a last row is not part
	// of the window.
	if (y < GUI_TITLEBAR_HEIGHT) {
		return x < get_fenstergroesse().x;
	}
	return c < columns && r < rows && (uint32)(columns * r + c + first_shown) < tools.get_count();
}


bool werkzeug_waehler_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class == EVC_RELEASE && (ev->event_code == MOUSE_LEFT || ev->event_code == MOUSE_RIGHT)) {
		// The division truncates toward zero: the main tool bar gets screen
		// positions from its top edge, and the upper half of its icons, above
		// the title-bar height it does not have, still belongs to row 0. A
		// release below the page (dragged there from an icon) is off the grid:
		// its cell would be a tool of a page not shown.
		int const c = ev->pos_x / icon_size.x, r = (ev->pos_y - GUI_TITLEBAR_HEIGHT) / icon_size.y;
		if (ev->pos_x < 0 || c >= columns || r < 0 || r >= rows) {
			return false;
		}
		uint32 const index = (uint32)(columns * r + c + first_shown);
		if (index < tools.get_count() && welt) {
			needs_redraw = true;
			werkzeug_t* const tool = tools[index];
			spieler_t* const sp = active_player();
			if (ev->event_code == MOUSE_LEFT) {
				welt->set_werkzeug(tool, sp);
			}
			else if (tool->is_selected(welt) && tool->exit(welt, sp)) {
				welt->set_werkzeug(werkzeug_t::general_tool[0], sp);
			}
		}
		return true;
	}
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_CLOSE && welt) {
		// Closing the palette must not leave one of its general tools active, so the first general
		// tool replaces it.
		for (werkzeug_t* const tool : tools) {
			if ((tool->get_id() & werkzeug_t::GENERAL_TOOL) && tool->is_selected(welt)) {
				welt->set_werkzeug(werkzeug_t::general_tool[0], active_player());
				break;
			}
		}
		return false;
	}
	if (ev->event_class == EVC_WINDOW && (ev->event_code == WIN_OPEN || ev->event_code == WIN_TOP)) {
		set_name(translator::translate(titel));
		return false;
	}
	if (ev->event_class == EVC_WINDOW_PAGE) {
		uint32 const page = (uint32)columns * rows;
		uint32 const n = tools.get_count();
		if (ev->event_code == 1) {
			if (first_shown + page < n) {
				first_shown = (uint16)(first_shown + page);
			}
		}
		else {
			// Going back stops at index 0, since the subtraction is unsigned and would wrap on the
			// first page.
			first_shown = (uint16)(first_shown > page ? first_shown - page : 0);
		}
		end_shown = (uint16)(first_shown + page < n ? first_shown + page : n);
		// zeichnen paints only cells that hold a tool, so on a partly filled page the world has to
		// repaint the others.
		if (end_shown - first_shown < (int)page && welt) {
			welt->set_dirty();
		}
		set_layout_size();
		needs_redraw = true;
	}
	return false;
}


void werkzeug_waehler_t::zeichnen(koord const pos, koord const)
{
	spieler_t* const sp = active_player();
	int const iw = icon_size.x, ih = icon_size.y;
	for (uint32 i = first_shown; i < end_shown && i < tools.get_count(); i++) {
		// Positions count from the start of the page. columns cannot be 0 here, because end_shown
		// is then 0 too and the loop does not run.
		int const k = (int)(i - first_shown);
		int const px = pos.x + (k % columns) * iw;
		int const py = pos.y + (k / columns) * ih + GUI_TITLEBAR_HEIGHT;
		werkzeug_t const* const tool = tools[i];
		uint16 const icon = tool->get_icon(sp);
		if (icon == 0xFFFF) {
			display_fillbox_wh(px, py, iw, 1, 233, needs_redraw);
			display_fillbox_wh(px + 1, py + 1, iw - 2, ih - 2, 231, needs_redraw);
			display_fillbox_wh(px, py + ih - 1, iw, 1, 229, needs_redraw);
			display_fillbox_wh(px, py, 1, ih, 233, needs_redraw);
			display_fillbox_wh(px + iw - 1, py, 1, ih, 229, needs_redraw);
		}
		else {
			display_base_img(icon, px, py, 0, false, needs_redraw);
			tool->draw_icon_overlay(welt, koord((sint16)px, (sint16)py));
		}
	}
	register_tooltip(pos, sp);
	needs_redraw = false;
}


void werkzeug_waehler_t::register_tooltip(koord const pos, spieler_t* const sp) const
{
	int const mx = get_mouse_x(), my = get_mouse_y();
	if (columns == 0 || mx < pos.x || my < pos.y + GUI_TITLEBAR_HEIGHT) {
		return;
	}
	int const c = (mx - pos.x) / icon_size.x, r = (my - pos.y - GUI_TITLEBAR_HEIGHT) / icon_size.y;
	if (c >= columns) {
		return;
	}
	uint32 const index = (uint32)(c + columns * r + first_shown);
	// The row is not checked on its own: a mouse position below the page gives an index of at
	// least end_shown.
	if (index >= end_shown || index >= tools.get_count()) {
		return;
	}
	werkzeug_t const* const tool = tools[index];
	// Neighbouring icons share a group: the next tooltip follows quickly.
	win_register_tooltip(mx + 16, pos.y + GUI_TITLEBAR_HEIGHT + (r + 1) * icon_size.y + 12, tool->get_tooltip(sp), tool, this);
}
