/*
 * Gives every window its body, its resizing and the forwarding of events to its components. Size
 * changes go through set_fenstergroesse(), which marks the old area for repainting and leaves a
 * dirty flag; the next zeichnen() marks the new area and clears the flag. Components live in a
 * container placed below the title bar, so events are shifted up by that height before they reach
 * it.
 */
#include "gui_frame.h"

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../player/spieler.h"
#include "kolwin.h"

gui_frame_t::gui_frame_t(char const* const name, spieler_t const* const owner) : name(name), owner(owner)
{
	container.set_pos(koord(0, GUI_TITLEBAR_HEIGHT));
}


uint16 gui_frame_t::get_titelcolor() const
{
	return owner ? (uint16)(0x8000 | (owner->get_player_color1() + 1)) : 154;
}


bool gui_frame_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class == EVC_WINDOW_RESIZE) {
		// An axis the resize mode does not allow gets a delta of 0, so dragging cannot change it.
		koord const delta((resizemode & RESIZE_HORIZONTAL) ? ev->pos_x - ev->press_x : 0,
		                  (resizemode & RESIZE_VERTICAL) ? ev->pos_y - ev->press_y : 0);
		resize_by(delta);
		return true;
	}
	if (ev->event_class == EVC_WINDOW_MIN_SIZE) {
		set_fenstergroesse(get_min_windowsize());
		// The size is already set here; the zero step runs the virtual resize_by(), so a derived
		// window that overrides it can lay itself out.
		resize_by(koord(0, 0));
		return true;
	}
	if (ev->event_class == EVC_WINDOW
	    && (ev->event_code == WIN_OPEN || ev->event_code == WIN_CLOSE || ev->event_code == WIN_TOP)) {
		// These events are not consumed: after the marking they go on to the components like any
		// other.
		dirty = true;
		container.clear_dirty();
	}
	event_t copy = *ev;
	translate_event(&copy, 0, -GUI_TITLEBAR_HEIGHT);
	return container.infowin_event(&copy);
}


void gui_frame_t::resize_by(koord delta)
{
	koord size = fenstergroesse + delta;
	if (size.x < min_windowsize.x) {
		size.x = min_windowsize.x;
		// The delta is cut to the change that really happens, because the drag start is moved by
		// it below. At width 200 with a minimum of 150, a delta of -80 becomes -50.
		delta.x = (sint16)(min_windowsize.x - fenstergroesse.x);
	}
	if (size.y < min_windowsize.y) {
		size.y = min_windowsize.y;
		delta.y = (sint16)(min_windowsize.y - fenstergroesse.y);
	}
	set_fenstergroesse(size);
	change_drag_start(delta.x, delta.y);
}


void gui_frame_t::set_fenstergroesse(koord size)
{
	if (size == fenstergroesse) {
		return;
	}
	koord const pos = win_pos_of(this);
	// The old rectangle must be marked before the size changes, or a shrinking window would leave
	// its former edge on the screen.
	mark_rect_dirty_clip(pos.x, pos.y, pos.x + fenstergroesse.x - 1, pos.y + fenstergroesse.y - 1);
	if (size.x < min_windowsize.x) {
		size.x = min_windowsize.x;
	}
	if (size.y < min_windowsize.y) {
		size.y = min_windowsize.y;
	}
	fenstergroesse = size;
	dirty = true;
}


void gui_frame_t::zeichnen(koord const pos, koord const size)
{
	if (dirty) {
		mark_rect_dirty_clip(pos.x, pos.y, pos.x + size.x - 1, pos.y + size.y - 1);
		dirty = false;
	}
	clip_dimension const saved = display_get_clip_wh();
	int const body_x = pos.x + 1, body_y = pos.y + GUI_TITLEBAR_HEIGHT;
	int const body_w = size.x - 2, body_h = size.y - GUI_TITLEBAR_HEIGHT;
	display_set_clip_wh(body_x, body_y, body_w, body_h);

	skin_besch_t const* const skin = skinverwaltung_t::menu_window_skin;
	if (opaque && skin && skin->get_bild_nr(0) != 0xFFFF) {
		// The tiles may run past the body; the clip rectangle set above cuts them off.
		for (int y = 0; y < size.y; y += 64) {
			for (int x = 0; x < size.x; x += 64) {
				display_color_img(skin->get_bild_nr(0), body_x + x, body_y + y, 0, false, false);
			}
		}
	}
	else if (opaque) {
		display_fillbox_wh_clip(body_x, body_y, body_w, body_h, 230, true);
	}
	else {
		display_blend_wh(body_x, body_y, body_w, body_h, blend_colour, transparency);
	}
	display_vline_wh(pos.x, body_y, body_h, 233, false);
	display_vline_wh(pos.x + size.x - 1, body_y, body_h, 229, false);
	display_fillbox_wh(pos.x, pos.y + size.y - 1, size.x, 1, 229, false);

	// The container gets the window's corner and not the body's, since its own position already
	// holds the title bar height.
	container.zeichnen(pos);
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}
