/*
 * Converts a scroll offset in content units into pixel places for the arrows, knob and track, and
 * converts clicks, wheel turns and drags back into offsets. The size and knob setters end in
 * update_layout(), which works out the places from knob_offset, knob_size, content_size and the
 * bar's length. Input goes through step() or drag_knob(), which limit the offset and tell the
 * listeners before the layout is redone. Hit tests and drag distances then use the knob's laid-out
 * place.
 */
#include "scrollbar.h"

#include "../../kolevent.h"
#include "../../kolgraph16.h"

sint16 scrollbar_t::bar_thickness = 10;

namespace {

bool skin_has(int n)
{
	return button_t::get_skin_image(n) != 0xFFFF;
}

koord skin_size(int n)
{
	int x, y, w, h;
	display_get_base_image_offset(button_t::get_skin_image(n), x, y, w, h);
	return koord((sint16)w, (sint16)h);
}

int trunc_half(float product)
{
	return (int)((double)product + 0.5);
}

} // namespace


scrollbar_t::scrollbar_t(type const o) : gui_komponente_t(false), orientation(o), scroll_amount(font_line_height)
{
	// Both orientations take the image's width. The value is shared, so building one bar also
	// changes the thickness older bars use at their next layout.
	bar_thickness = skin_has(35) ? skin_size(35).x : skin_has(19) ? skin_size(19).x : 10;
	if (orientation == vertical) {
		groesse = koord(bar_thickness, 40);
		arrow_back.set_button_type(button_t::BT_ARROW_UP);
		arrow_forward.set_button_type(button_t::BT_ARROW_DOWN);
		knob.set_button_type(button_t::BT_SCROLLBAR_V);
		track.set_button_type(button_t::BT_SCROLLBAR_V);
		arrow_back.set_visible(skin_has(19));
		arrow_forward.set_visible(skin_has(19));
	}
	else {
		groesse = koord(40, bar_thickness);
		arrow_back.set_button_type(button_t::BT_ARROW_LEFT);
		arrow_forward.set_button_type(button_t::BT_ARROW_RIGHT);
		knob.set_button_type(button_t::BT_SCROLLBAR_H);
		track.set_button_type(button_t::BT_SCROLLBAR_H);
		arrow_back.set_visible(skin_has(9));
		arrow_forward.set_visible(skin_has(9));
	}
	arrow_back.set_pos(koord(0, 0));
	arrow_forward.set_pos(koord(0, 0));
	update_layout();
}


void scrollbar_t::set_groesse(koord const s)
{
	if (orientation == vertical) {
		groesse.y = s.y;
	}
	else {
		groesse.x = s.x;
	}
	update_layout();
}


void scrollbar_t::set_knob_size(int const size, int const content)
{
	knob_size = size > 1 ? size : 1;
	content_size = content > 1 ? content : 1;
	update_layout();
}


void scrollbar_t::set_knob_offset(int const offset)
{
	knob_offset = offset;
	update_layout();
}


int scrollbar_t::real_knob_position() const
{
	return along(knob.get_pos().x, knob.get_pos().y) - 12;
}


int scrollbar_t::get_knob_length() const
{
	return along(knob.get_groesse().x, knob.get_groesse().y);
}


// In discrete mode the slack makes the last, partly filled step reachable: content 105, knob 50
// and steps of 10 give 55 + 9 = 64, which step() rounds down to 60.
int scrollbar_t::max_offset() const
{
	int const m = content_size - knob_size + discrete_slack();
	return m > 0 ? m : 0;
}


void scrollbar_t::update_layout()
{
	bool const v = orientation == vertical;
	koord arrow(0, 0);
	if (v && skin_has(20)) {
		arrow = skin_size(20) + koord(0, 1);
	}
	else if (!v && skin_has(10)) {
		arrow = skin_size(10) + koord(1, 0);
	}
	int const length = v ? groesse.y - 2 * arrow.y : groesse.x - 2 * arrow.x;

	// An offset past the reachable end, as when the content shrinks, is pulled back: content 100,
	// knob 50, steps of 10 and offset 70 give 109 < 120, so 50. Listeners can thus be called from
	// inside a setter.
	if (content_size + discrete_slack() < knob_size + knob_offset) {
		int const end = content_size - knob_size;
		knob_offset = end > 0 ? end : 0;
		if (scroll_discrete && scroll_amount > 0) {
			knob_offset -= knob_offset % scroll_amount;
		}
		call_listeners(value_t((long)knob_offset));
	}

	// Pixels per content unit. If the content is smaller than the view, dividing by knob_size
	// makes the knob as long as the track. set_knob_size() keeps both divisors at 1 or more.
	float const r = content_size < knob_size ? (float)length / (float)knob_size : (float)length / (float)content_size;
	int p;
	// Without the slack here, so that the knob stops at the true end: content 105, knob 50, offset
	// 60 and length 105 give p = 55, not 60.
	if (content_size < knob_size + knob_offset) {
		int const fit = trunc_half((float)(content_size - knob_size) * r);
		p = fit > 0 ? fit : 0;
	}
	else {
		p = trunc_half((float)knob_offset * r);
	}
	int s = trunc_half((float)knob_size * r);

	sint16 const t = bar_thickness;
	if (v) {
		arrow_back.set_pos(koord((sint16)((t - arrow.x) / 2), 0));
		// The + 1 takes back the gap pixel counted in arrow.y: a 10 pixel image gives 11, so in a
		// bar of 100 it starts at 90 and ends flush.
		arrow_forward.set_pos(koord((sint16)((t - arrow.x) / 2), (sint16)(groesse.y - arrow.y + 1)));
		knob.set_pos(koord(0, (sint16)(arrow.y + p)));
		if (skin_has(24)) {
			int const least = skin_size(33).y + skin_size(34).y;
			s = s > least ? s : least;
		}
		knob.set_groesse(koord(t, (sint16)s));
		track.set_pos(koord(0, arrow.y));
		track.set_groesse(koord(t, (sint16)(groesse.y - 2 * arrow.y)));
	}
	else {
		arrow_back.set_pos(koord(0, (sint16)((t - arrow.y) / 2)));
		arrow_forward.set_pos(koord((sint16)(groesse.x - arrow.x + 1), (sint16)((t - arrow.y) / 2)));
		knob.set_pos(koord((sint16)(arrow.x + p), 0));
		if (skin_has(24)) {
			int const least = skin_size(27).x + skin_size(28).x;
			s = s > least ? s : least;
		}
		knob.set_groesse(koord((sint16)s, t));
		track.set_pos(koord(arrow.x, 0));
		track.set_groesse(koord((sint16)(groesse.x - 2 * arrow.x), t));
	}
}


void scrollbar_t::step(int const amount, bool const forward)
{
	if (forward) {
		knob_offset += amount;
		int const m = max_offset();
		if (knob_offset > m) {
			knob_offset = m;
		}
	}
	else {
		knob_offset -= amount;
		if (knob_offset < 0) {
			knob_offset = 0;
		}
	}
	if (scroll_discrete && scroll_amount > 0) {
		knob_offset -= knob_offset % scroll_amount;
	}
	call_listeners(value_t((long)knob_offset));
	update_layout();
}


// Turns pixels into content units: groesse.y 124 and content 200 give q = 100 / 200 = 0.5, so 10
// pixels move the offset by 20. Returned is the knob's real movement in pixels, which limits and
// rounding can make differ from delta.
int scrollbar_t::drag_knob(int const delta)
{
	int const length = (orientation == vertical ? groesse.y : groesse.x) - 24;
	if (length <= 0) {
		// No room to drag along: the knob stays.
		return 0;
	}
	float const q = (float)length / (float)content_size;
	int c = knob_offset + (int)((float)delta / q);
	int const m = max_offset();
	c = c < 0 ? 0 : c > m ? m : c;
	if (c == knob_offset) {
		return 0;
	}
	knob_offset = c;
	call_listeners(value_t((long)knob_offset));
	int const before = real_knob_position();
	update_layout();
	return real_knob_position() - before;
}


bool scrollbar_t::infowin_event(event_t const* const ev)
{
	int const px = ev->press_x, py = ev->press_y;
	bool const shift = (ev->modifiers & 1) != 0;
	bool const wheel = ev->event_class == EVC_PRESS
	                   && (ev->event_code == MOUSE_WHEEL_UP || ev->event_code == MOUSE_WHEEL_DOWN);
	if (wheel) {
		// A vertical bar takes the wheel without shift, a horizontal one with it.
		if ((orientation == vertical) != shift) {
			line_step(ev->event_code == MOUSE_WHEEL_DOWN);
		}
		return false;
	}
	if ((ev->event_class == EVC_PRESS || ev->event_class == EVC_REPEAT) && ev->event_code == MOUSE_LEFT) {
		bool hit = false;
		if (arrow_back.getroffen(px, py)) {
			arrow_back.pressed = true;
			hit = true;
			line_step(false);
		}
		if (arrow_forward.getroffen(px, py)) {
			arrow_forward.pressed = true;
			hit = true;
			line_step(true);
		}
		if (knob.getroffen(px, py)) {
			knob.pressed = true;
			hit = true;
		}
		if (!hit) {
			// Adding 12 undoes the subtraction in real_knob_position(): a press before the knob
			// pages back, one behind it pages forward.
			page_step(along(px, py) >= real_knob_position() + 12);
		}
		return false;
	}
	if (ev->event_class == EVC_DRAG && ev->event_code == MOUSE_LEFT && knob.getroffen(px, py)) {
		// The drag start follows only by what the knob moved, so distance not yet used up counts
		// at the next drag event.
		int const moved = drag_knob(along(ev->pos_x - px, ev->pos_y - py));
		if (orientation == vertical) {
			change_drag_start(0, moved);
		}
		else {
			change_drag_start(moved, 0);
		}
		return false;
	}
	if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT) {
		for (button_t* const b : { &arrow_back, &arrow_forward, &knob }) {
			if (b->getroffen(px, py)) {
				b->pressed = false;
			}
		}
		if (scroll_discrete && scroll_amount > 0) {
			knob_offset -= knob_offset % scroll_amount;
		}
	}
	return false;
}


void scrollbar_t::zeichnen(koord const offset)
{
	koord const p = offset + pos;
	arrow_back.zeichnen(p);
	arrow_forward.zeichnen(p);
	// Track and knob share one button type; pressed tells sunken from raised. The track is drawn
	// first, or it would cover the knob.
	track.pressed = true;
	track.zeichnen(p);
	knob.pressed = false;
	knob.zeichnen(p);
}
