/*
 * Shows a content component through a view that two scrollbars move. Drawing subtracts the scroll
 * offsets from the content's origin and event handling adds them to the pointer position, so the
 * two must stay in step. A shown bar gets the mouse events that hit it and the wheel turns meant
 * for it; the rest goes to the content. Drawing and event handling both compare the content's
 * extent with the last layout and lay the bars out again when it has changed.
 */
#include "gui_scrollpane.h"

#include <algorithm>

#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../gui_frame.h"

gui_scrollpane_t::gui_scrollpane_t(gui_komponente_t* const c) :
	gui_komponente_t(false), content(c), scroll_x(scrollbar_t::horizontal), scroll_y(scrollbar_t::vertical),
	show_scroll_x(false), show_scroll_y(true), size_corner(true), bottom_margin(false)
{
	scroll_x.set_scroll_discrete(false);
}


void gui_scrollpane_t::set_groesse(koord const size)
{
	groesse = size;
	layout_scrollbars(size);
}


void gui_scrollpane_t::layout_scrollbars(koord const size)
{
	int const t = scrollbar_t::bar_thickness;
	koord const extent = content_extent();
	scroll_x.set_pos(koord(0, (sint16)(size.y - t)));
	scroll_x.set_groesse(koord((sint16)(size.x - t), (sint16)t));
	scroll_x.set_knob_size(size.x - t, extent.x);

	scroll_y.set_pos(koord((sint16)(size.x - t), 0));
	int length = size.y;
	// The horizontal bar, the bottom margin and the size corner are asked in this order and the
	// first that applies sets the length; without them the bar runs the full height.
	if (show_scroll_x) {
		length = size.y - t;
	}
	else if (bottom_margin) {
		length = size.y - t + GUI_MARGIN_BOTTOM;
	}
	else if (size_corner) {
		length = size.y - t;
	}
	scroll_y.set_groesse(koord((sint16)t, (sint16)length));
	scroll_y.set_knob_size(show_scroll_x ? size.y - t : size.y, extent.y);
	last_extent = extent;
}


void gui_scrollpane_t::set_scroll_offsets(int const x, int const y)
{
	// Offsets may come from a damaged window record; a pane's content is at
	// most 16 bits of pixels high or wide.
	scroll_x.set_knob_offset(std::clamp(x, 0, 32767));
	scroll_y.set_knob_offset(std::clamp(y, 0, 32767));
}


koord gui_scrollpane_t::get_focus_pos()
{
	// A pane at y = 20 scrolled by 250 reports a focus at 300 in its content as 20 + 300 - 250 =
	// 70.
	return pos + content->get_focus_pos() - koord((sint16)get_scroll_offset_x(), (sint16)get_scroll_offset_y());
}


bool gui_scrollpane_t::bar_hit(scrollbar_t& bar, event_t const* const ev)
{
	// The press position counts too, so a drag begun on the bar stays with it when the pointer
	// leaves.
	return bar.getroffen(ev->pos_x, ev->pos_y) || bar.getroffen(ev->press_x, ev->press_y);
}


void gui_scrollpane_t::scroll_focus_into_view()
{
	gui_komponente_t* const f = content->get_focus();
	if (!f) {
		return;
	}
	koord const fp = content->get_focus_pos();
	koord const fs = f->get_groesse();
	int const t = scrollbar_t::bar_thickness;
	if (show_scroll_x) {
		int const w = groesse.x - t, o = scroll_x.get_knob_offset();
		if (fp.x < o) {
			scroll_x.set_knob_offset(fp.x);
		}
		else if (o + w < fp.x + fs.x) {
			scroll_x.set_knob_offset(fp.x + fs.x - w);
		}
	}
	if (show_scroll_y) {
		int const h = size_corner || show_scroll_x ? groesse.y - t : groesse.y;
		int const o = scroll_y.get_knob_offset();
		if (fp.y < o) {
			scroll_y.set_knob_offset(fp.y);
		}
		else if (o + h < fp.y + fs.y) {
			// Moves just far enough to show the lower edge: with a view of 100, a component at 150
			// that is 20 high needs offset 150 + 20 - 100 = 70.
			scroll_y.set_knob_offset(fp.y + fs.y - h);
		}
	}
}


bool gui_scrollpane_t::infowin_event(event_t const* const ev)
{
	bool const key = ev->event_class == EVC_KEY;
	for (scrollbar_t* const bar : { &scroll_y, &scroll_x }) {
		bool const shown = bar == &scroll_y ? show_scroll_y : show_scroll_x;
		// Keys skip this test, or a pointer resting on a bar would keep them from the content.
		if (shown && !key && bar_hit(*bar, ev)) {
			event_t copy = *ev;
			translate_event(&copy, -bar->get_pos().x, -bar->get_pos().y);
			return bar->infowin_event(&copy);
		}
	}
	bool const wheel = ev->event_class == EVC_PRESS
	                   && (ev->event_code == MOUSE_WHEEL_UP || ev->event_code == MOUSE_WHEEL_DOWN);
	bool const shift = (ev->modifiers & 1) != 0;
	if (wheel && ((show_scroll_y && !shift) || (show_scroll_x && shift))) {
		return (shift ? scroll_x : scroll_y).infowin_event(ev);
	}
	event_t copy = *ev;
	translate_event(&copy, get_scroll_offset_x() - content->get_pos().x, get_scroll_offset_y() - content->get_pos().y);
	bool const taken = content->infowin_event(&copy);
	if ((ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT) || (key && ev->event_code == 9)) {
		// Runs after the content has had the event, since that is what may move the focus.
		scroll_focus_into_view();
	}
	if (content_extent() != last_extent) {
		layout_scrollbars(groesse);
	}
	return taken;
}


void gui_scrollpane_t::zeichnen(koord const offset)
{
	koord const p = offset + pos;
	int const t = scrollbar_t::bar_thickness;
	clip_dimension const saved = display_get_clip_wh();
	display_narrow_clip_wh(p.x, p.y, show_scroll_y ? groesse.x - t : groesse.x, show_scroll_x ? groesse.y - t : groesse.y);
	content->zeichnen(p - koord((sint16)get_scroll_offset_x(), (sint16)get_scroll_offset_y()));
	// The old clip returns before the bars are drawn, because they lie outside the area left to
	// the content.
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
	// Checked between content and bars: drawing the content may have changed its extent, and the
	// bars drawn next must match the new one.
	if (content_extent() != last_extent) {
		layout_scrollbars(groesse);
	}
	if (show_scroll_x) {
		scroll_x.zeichnen(p);
	}
	if (show_scroll_y) {
		scroll_y.zeichnen(p);
	}
}
