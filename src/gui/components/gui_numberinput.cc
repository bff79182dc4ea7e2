/*
 * Combines a text field and two repeat buttons into one number input. Clicks on an arrow go to
 * that button, which answers through action_triggered; the wheel and two key codes step the value
 * directly, and other accepted input goes to the field, whose text is then read back as a number.
 * These paths end in set_number, which brings value, text and colour into line, and listeners are
 * called only when the value lies within the range.
 */
#include "gui_numberinput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../../dataobj/translator.h"
#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../gui_frame.h"
#include "../kolwin.h"

namespace {

// One tooltip text for every number input: only one shows at a time.
char tooltip_text[128];

} // namespace


gui_numberinput_t::gui_numberinput_t() : gui_komponente_t(true)
{
	field.set_alignment(2);
	field.set_color(215);
	field.add_listener(this);
	button_down.set_button_type(button_t::BT_REPEAT_LEFT);
	button_down.add_listener(this);
	button_up.set_button_type(button_t::BT_REPEAT_RIGHT);
	button_up.add_listener(this);
	// The buffer has no initial value in the class, so it is ended here before the field or
	// set_number reads it.
	text_buffer[0] = 0;
	field.set_text(text_buffer, sizeof(text_buffer));
}


void gui_numberinput_t::init(sint32 const v, sint32 const min, sint32 const max, sint32 const mode, bool const wrap)
{
	// The range comes first because set_number holds the value against it.
	set_range(min, max);
	set_number(v);
	set_increment_mode(mode);
	wrap_mode(wrap);
}


bool gui_numberinput_t::has_focus() const
{
	return win_focus_component() == this;
}


sint32 gui_numberinput_t::field_number() const
{
	// Read wide and held at the 32-bit ends: a longer number must not wrap
	// into the range.
	long long const n = strtoll(text_buffer, nullptr, 10);
	return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : (sint32)n;
}


// While this input has the focus, an out-of-range number is kept as typed: with 10 to 100, typing
// 5 stores 5 and shows colour 131, while get_number answers 10. When the top window's focus is
// elsewhere, the limited number replaces it.
void gui_numberinput_t::set_number(sint32 n)
{
	value = limit(n);
	gui_frame_t* const top = win_top_frame();
	if (top && top->get_focus() != this) {
		n = value;
	}
	// Text that already reads as n is left alone, so 007 can stay as typed for 7. The test of the
	// first character makes an empty field, which also reads as 0, show a 0.
	if (!(text_buffer[0] > 31 && field_number() == n)) {
		snprintf(text_buffer, sizeof(text_buffer), "%d", (int)n);
		field.set_text(text_buffer, sizeof(text_buffer));
	}
	field.set_color(n != limit(n) ? 131 : enabled ? 215 : 212);
	value = n;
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
	// At the maximum a step wraps to the minimum if wrapping is on; a typed value above the
	// maximum first comes back to the maximum.
	if (value >= maximum) {
		return wrapping && value == maximum ? minimum : maximum;
	}
	sint64 const range = (sint64)maximum - minimum;
	if (increment_mode > 0) {
		// Steps up land on multiples of the increment, 7 with 5 giving (7 + 5) / 5 * 5 = 10, while
		// previous_value subtracts it plainly and gives 2.
		return limit(((sint64)value + increment_mode) / increment_mode * increment_mode);
	}
	if (increment_mode == PROGRESS) {
		sint64 const step = range / 100 > 1 ? range / 100 : 1;
		return limit(value + step);
	}
	if (increment_mode == POWER2) {
		// Finds the next higher power of two, 5 giving 8 and 8 giving 16; k ends at 30 because 1
		// << 31 does not fit a signed 32-bit number.
		for (int k = 0; k <= 30; k++) {
			if (value < (1 << k)) {
				return limit(1 << k);
			}
		}
		return maximum;
	}
	static int const marks[] = { 0, 1, 5, 10, 20, 50, 100 };
	for (int const p : marks) {
		// The marks are percentages of the range counted from the minimum: from 0 to 200 they lie
		// at 0, 2, 10, 20, 40, 100 and 200, so 15 steps up to 20 and, in previous_value, down to
		// 10.
		sint64 const mark = range * p / 100;
		if ((sint64)value - minimum < mark) {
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
		return limit((sint64)value - increment_mode);
	}
	if (increment_mode == PROGRESS) {
		sint64 const step = range / 100 > 1 ? range / 100 : 1;
		return limit(value - step);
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
		if (mark < (sint64)value - minimum) {
			return (sint32)(minimum + mark);
		}
	}
	return minimum;
}


void gui_numberinput_t::set_groesse(koord const size)
{
	koord const down = button_down.get_groesse(), up = button_up.get_groesse();
	button_down.set_pos(koord(0, (sint16)((size.y - down.y) / 2)));
	field.set_pos(koord((sint16)(down.x + 2), 0));
	field.set_groesse(koord((sint16)(size.x - down.x - up.x - 6), size.y));
	button_up.set_pos(koord((sint16)(size.x - up.x - 2), (sint16)((size.y - up.y) / 2)));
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


bool gui_numberinput_t::passes_to_field(event_t const* const ev) const
{
	if (ev->event_class != EVC_KEY) {
		return true;
	}
	uint32 const c = ev->event_code;
	switch (c) {
		case 8: case 9: case 127: case 275: case 276: case 278: case 279:
		case 1: case 3: case 22: case 24:
			return true;
		case '-':
			return minimum < 0;
		default:
			return c >= '0' && c <= '9';
	}
}


bool gui_numberinput_t::infowin_event(event_t const* const ev)
{
	if (!enabled) {
		return false;
	}
	for (button_t* const b : { &button_down, &button_up }) {
		// The press position decides, so the arrow that was pressed goes on getting events with
		// this code after the pointer has slid off it.
		if (ev->event_code == 1 && b->getroffen(ev->press_x, ev->press_y)) {
			event_t copy = *ev;
			translate_event(&copy, -b->get_pos().x, -b->get_pos().y);
			return b->infowin_event(&copy);
		}
	}
	sint32 candidate = value;
	bool const wheel = ev->event_class == EVC_PRESS;
	if (wheel && ev->event_code == MOUSE_WHEEL_UP) {
		candidate = next_value();
	}
	else if (wheel && ev->event_code == MOUSE_WHEEL_DOWN) {
		candidate = previous_value();
	}
	bool result = false;
	if (ev->event_class == EVC_KEY || candidate == value) {
		if (ev->event_class == EVC_KEY && ev->event_code == 273) {
			candidate = next_value();
		}
		else if (ev->event_class == EVC_KEY && ev->event_code == 274) {
			candidate = previous_value();
		}
		else if (passes_to_field(ev)) {
			event_t copy = *ev;
			translate_event(&copy, -field.get_pos().x, -field.get_pos().y);
			result = field.infowin_event(&copy);
			// Read back as soon as the field has had the event, so that listeners hear digits
			// while they are typed.
			candidate = field_number();
		}
	}
	if (candidate != value) {
		set_number(candidate);
		if (candidate >= minimum && candidate <= maximum) {
			call_listeners(value_t((long)value));
			result = true;
		}
	}
	return result;
}


bool gui_numberinput_t::action_triggered(gui_action_creator_t* const sender, value_t)
{
	if (sender == &field) {
		set_number(field_number());
		if (value >= minimum && value <= maximum) {
			call_listeners(value_t((long)value));
		}
	}
	else if (sender == &button_down) {
		change_to(previous_value());
	}
	else if (sender == &button_up) {
		change_to(next_value());
	}
	// False lets the sender go on to its other listeners.
	return false;
}


void gui_numberinput_t::zeichnen(koord const offset)
{
	koord const p = offset + pos;
	button_down.zeichnen(p);
	field.draw_with_focus(p, has_focus());
	button_up.zeichnen(p);
	if (getroffen(get_mouse_x() - offset.x, get_mouse_y() - offset.y)) {
		snprintf(tooltip_text, sizeof(tooltip_text), translator::translate("enter a value between %i and %i"),
		         (int)minimum, (int)maximum);
		win_register_tooltip(get_mouse_x() + 16, p.y + groesse.y + 12, tooltip_text, this);
	}
}
