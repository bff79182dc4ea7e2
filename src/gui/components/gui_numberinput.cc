#include "gui_numberinput.h"

#include <cstdio>

#include "../../kolevent.h"
#include "../../kolgraph16.h"

gui_numberinput_t::gui_numberinput_t() : gui_komponente_t(true)
{
	button_down.set_button_type(button_t::BT_REPEAT_LEFT);
	button_down.add_listener(this);
	button_up.set_button_type(button_t::BT_REPEAT_RIGHT);
	button_up.add_listener(this);
}


void gui_numberinput_t::init(sint32 const v, sint32 const min, sint32 const max, sint32 const mode, bool const wrap)
{
	set_range(min, max);
	set_number(v);
	set_increment_mode(mode);
	wrap_mode(wrap);
}


void gui_numberinput_t::set_number(sint32 const n)
{
	value = limit(n);
	text_colour = enabled ? 215 : 212;
}


void gui_numberinput_t::enable()
{
	enabled = true;
	focusable = true;
	button_down.enable();
	button_up.enable();
}


void gui_numberinput_t::disable()
{
	enabled = false;
	focusable = false;
	button_down.disable();
	button_up.disable();
}


sint32 gui_numberinput_t::next_value() const
{
	if (value >= maximum) {
		return wrapping && value == maximum ? minimum : maximum;
	}
	sint64 const range = (sint64)maximum - minimum;
	if (increment_mode > 0) {
		return limit((sint32)(((sint64)value + increment_mode) / increment_mode * increment_mode));
	}
	if (increment_mode == PROGRESS) {
		sint64 const step = range / 100 > 1 ? range / 100 : 1;
		return limit((sint32)(value + step));
	}
	if (increment_mode == POWER2) {
		for (int k = 0; k <= 30; k++) {
			if (value < (1 << k)) {
				return limit(1 << k);
			}
		}
		return maximum;
	}
	static int const marks[] = { 0, 1, 5, 10, 20, 50, 100 };
	for (int const p : marks) {
		sint64 const mark = range * p / 100;
		if (value - minimum < mark) {
			return (sint32)(minimum + mark);
		}
	}
	return maximum;
}


sint32 gui_numberinput_t::previous_value() const
{
	if (value <= minimum) {
		return wrapping && value == minimum ? maximum : minimum;
	}
	sint64 const range = (sint64)maximum - minimum;
	if (increment_mode > 0) {
		return limit((sint32)((sint64)value - increment_mode));
	}
	if (increment_mode == PROGRESS) {
		sint64 const step = range / 100 > 1 ? range / 100 : 1;
		return limit((sint32)(value - step));
	}
	if (increment_mode == POWER2) {
		for (int k = 30; k >= 0; k--) {
			if ((1 << k) < value) {
				return limit(1 << k);
			}
		}
		return minimum;
	}
	static int const marks[] = { 100, 50, 20, 10, 5, 1, 0 };
	for (int const p : marks) {
		sint64 const mark = range * p / 100;
		if (mark < value - minimum) {
			return (sint32)(minimum + mark);
		}
	}
	return minimum;
}


void gui_numberinput_t::set_groesse(koord const size)
{
	button_down.set_pos(koord(0, (sint16)((size.y - button_down.get_groesse().y) / 2)));
	button_up.set_pos(koord((sint16)(size.x - button_up.get_groesse().x - 2), (sint16)((size.y - button_up.get_groesse().y) / 2)));
	groesse = size;
}


void gui_numberinput_t::change_to(sint32 const candidate)
{
	if (candidate == value) {
		return;
	}
	set_number(candidate);
	if (candidate >= minimum && candidate <= maximum) {
		call_listeners(value_t((long)value));
	}
}


bool gui_numberinput_t::infowin_event(event_t const* const ev)
{
	if (!enabled) {
		return false;
	}
	for (button_t* const b : { &button_down, &button_up }) {
		if (ev->event_code == 1 && b->getroffen(ev->press_x, ev->press_y)) {
			event_t copy = *ev;
			translate_event(&copy, -b->get_pos().x, -b->get_pos().y);
			return b->infowin_event(&copy);
		}
	}
	sint32 candidate = value;
	if (ev->event_class == EVC_PRESS && ev->event_code == MOUSE_WHEEL_UP) {
		candidate = next_value();
	}
	else if (ev->event_class == EVC_PRESS && ev->event_code == MOUSE_WHEEL_DOWN) {
		candidate = previous_value();
	}
	else if (ev->event_class == EVC_KEY && ev->event_code == 273) {
		candidate = next_value();
	}
	else if (ev->event_class == EVC_KEY && ev->event_code == 274) {
		candidate = previous_value();
	}
	if (candidate == value) {
		return false;
	}
	bool const inside = candidate >= minimum && candidate <= maximum;
	change_to(candidate);
	return inside;
}


bool gui_numberinput_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &button_down) {
		change_to(previous_value());
	}
	else if (sender == &button_up) {
		change_to(next_value());
	}
	return false;
}


void gui_numberinput_t::zeichnen(koord const offset)
{
	koord const p = offset + pos;
	button_down.zeichnen(p);
	int const field_x = p.x + button_down.get_groesse().x + 2;
	int const field_w = groesse.x - button_down.get_groesse().x - button_up.get_groesse().x - 6;
	display_fillbox_wh_clip(field_x, p.y, field_w, groesse.y, 232, true);
	display_bevel_box_clip(field_x, p.y, field_w, groesse.y, 229, 233);
	char text[20];
	snprintf(text, sizeof(text), "%d", (int)value);
	display_text_proportional_len_clip(field_x + field_w - 2, p.y + (groesse.y - font_line_height) / 2 + 1, text,
	                                   DT_ALIGN_RIGHT | DT_DIRTY | DT_CLIP, text_colour == 215 ? 240 : text_colour, -1);
	button_up.zeichnen(p);
}
