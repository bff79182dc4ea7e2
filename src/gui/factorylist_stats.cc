/*
 * Keeps a sorted array of the world's factories and draws and hit-tests them as rows of equal
 * height. Both drawing and mouse events first compare a snapshot with the world's list and sort
 * again on a difference, so row numbers and pointers are current when used. Drawing and
 * hit-testing must use the same row height, font_line_height + 1.
 */
#include "factorylist_stats.h"

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../kolevent.h"
#include "../kolfab.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "components/button.h"
#include "gui_frame.h"

namespace {

void draw_symbol(skin_besch_t const* skin, int x, int y)
{
	if (skin && skin->get_bild_nr(0) != 0xFFFF) {
		display_color_img(skin->get_bild_nr(0), x, y, 0, false, true);
	}
}

} // namespace


factorylist_stats_t::factorylist_stats_t(karte_t* const w, factorylist::sort_mode_t const mode, bool const desc) :
	welt(w), sort_mode(mode), descending(desc)
{
	sort(mode, desc);
	recalc_size();
	selected_row = 0xFFFFFFFFu;
}


// Builds the array from nothing by ordered insertion. The snapshot is taken at the end, so
// follow_the_world compares against the list these rows came from.
void factorylist_stats_t::sort(factorylist::sort_mode_t const mode, bool const desc)
{
	sort_mode = mode;
	descending = desc;
	factories.clear();
	factories.resize(welt->get_fab_list().get_count());
	compare_factories const order(mode, desc);
	for (fabrik_t* const fab : welt->get_fab_list()) {
		factories.insert_ordered(fab, order);
	}
	listed.take(welt->get_fab_list());
}


void factorylist_stats_t::follow_the_world()
{
	if (!listed.matches(welt->get_fab_list())) {
		sort(sort_mode, descending);
		recalc_size();
	}
}


void factorylist_stats_t::recalc_size()
{
	set_groesse(koord(210, rows_height(welt->get_fab_list().get_count(), font_line_height + 1)));
}


// A factory without inputs and with an output stock of 40 and a production of 7 reads "Name (-,
// 40, 7) "; with inputs the dash becomes stock+transit, such as 12+3.
void factorylist_stats_t::row_text(fabrik_t const* const fab, cbuffer_t& buf)
{
	buf.clear();
	buf.append(fab->get_name());
	buf.append(" (");
	if (fab->get_eingang().empty()) {
		buf.append("-");
	}
	else {
		buf.printf("%u+%i", (unsigned)fab->get_total_in(), (int)fab->get_total_transit());
	}
	buf.append(", ");
	if (fab->get_ausgang().empty()) {
		buf.append("-");
	}
	else {
		buf.append((double)fab->get_total_out(), 0);
	}
	buf.append(", ");
	buf.append((double)fab->get_current_production(), 0);
	buf.append(") ");
}


bool factorylist_stats_t::infowin_event(event_t const* const ev)
{
	follow_the_world();
	int const row_height = font_line_height + 1;
	// Unsigned, so a press above the first row matches none.
	uint32 const row = (uint32)(ev->press_y / row_height);
	selected_row = 0xFFFFFFFFu;
	// The division rounds toward zero: with a row height of 12 a press at -5 gives row 0, so the
	// sign of press_y needs its own test.
	if (ev->press_y < 0 || row >= factories.get_count() || !factories[row]) {
		return false;
	}
	fabrik_t* const fab = factories[row];
	bool const on_button = ev->press_x > 0 && ev->press_x < 15;
	// The mark was cleared above, so the position button looks pressed just while a mouse button
	// is held on it.
	if (ev->buttons != 0 && on_button) {
		selected_row = row;
	}
	if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT) {
		if (on_button) {
			welt->set_world_position_3d(fab->get_pos());
		}
		else {
			fab->zeige_info();
		}
	}
	else if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_RIGHT) {
		welt->set_world_position_3d(fab->get_pos());
	}
	return false;
}


void factorylist_stats_t::zeichnen(koord const offset)
{
	static cbuffer_t buf;
	follow_the_world();
	int const row_height = font_line_height + 1;
	clip_dimension const clip = display_get_clip_wh();
	int const x = offset.x + 16;
	int y = offset.y;
	for (uint32 i = 0; i < factories.get_count(); i++, y += row_height) {
		// Rows run downward, so the first one below the clip area ends the loop, while one above
		// it is merely skipped.
		if (y >= clip.yy + row_height) {
			break;
		}
		if (y < clip.y - row_height) {
			continue;
		}
		fabrik_t const* const fab = factories[i];
		if (!fab) {
			continue;
		}
		row_text(fab, buf);
		display_fillbox_wh_clip(x + 2, y + 2, GUI_INDICATOR_WIDTH, GUI_INDICATOR_HEIGHT,
		                        fabrik_t::status_colour(fab->get_status()), true);
		if (fab->get_prodfactor_electric() > 0) {
			draw_symbol(skinverwaltung_t::symbol_electricity, x + GUI_INDICATOR_WIDTH + 4, y);
		}
		if (fab->get_prodfactor_pax() > 0) {
			draw_symbol(skinverwaltung_t::symbol_passagiere, x + GUI_INDICATOR_WIDTH + 12, y);
		}
		if (fab->get_prodfactor_mail() > 0) {
			draw_symbol(skinverwaltung_t::symbol_post, x + GUI_INDICATOR_WIDTH + 22, y);
		}
		display_text_proportional_len_clip(x + GUI_INDICATOR_WIDTH + 34, y, buf, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 240, -1);
		// Starts at offset.x + 2, inside the columns 1 to 14 that infowin_event takes as the
		// button.
		button_t::display_posbutton(x - 14, y, i == selected_row);
	}
}
