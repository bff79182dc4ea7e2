/*
 * Turns platform event records into program events and tracks what spans several of them.
 * poll_event() and wait_event() deliver a pushed-back event first, then a pending multi-click, and
 * only then ask the platform. A fresh record passes through translation, the multi-click tracking
 * and last the repeat tracking, which may replace its class. The state is shared by all callers,
 * so there is one event stream, and reset_event_layer() puts all of it back.
 */
#include "kolevent.h"

#include "platform/kolsys.h"
#include "tpl/slist_tpl.h"

namespace {

constexpr uint32 MULTICLICK_TIME = 400;   // ms between press and release of a multi-click
constexpr uint32 REPEAT_FIRST = 400;      // ms after the press before the first repeat
constexpr uint32 REPEAT_NEXT = 100;       // ms between repeats

enum : uint8 { CLICK_IDLE = 0, CLICK_PRESSED = 2, CLICK_RELEASED = 3 };

slist_tpl<event_t*> queue;
event_t pending_multiclick;
uint32 last_modifiers = 0;
sint32 last_multiclick_class = EVC_NONE;
sint32 click_x = -1, click_y = -1;
sint32 button_state = 0;

// Progress of a click series on one button: count is the number of releases so far, time that of
// the last accepted press or release.
struct multiclick_t
{
	uint8 state = CLICK_IDLE;
	uint32 code = 0;
	uint32 time = 0;
	uint8 count = 0;
} click;

uint32 repeat_start = 0;  // 0: not running
uint32 repeat_delay = 500;

void press(event_t* ev, uint32 code, sint32 bit)
{
	ev->event_class = EVC_PRESS;
	ev->event_code = code;
	button_state |= bit;
	click_x = ev->press_x = ev->pos_x;
	click_y = ev->press_y = ev->pos_y;
}

void release(event_t* ev, uint32 code)
{
	ev->event_class = EVC_RELEASE;
	ev->event_code = code;
	button_state &= ~(sint32)code;
}

void translate_button(event_t* ev)
{
	// The platform's mask is taken first; press() and release() then set or clear this event's own
	// button, so that bit is right whatever the mask says.
	button_state = (sint32)dr_event.mb;
	switch (dr_event.code) {
		case DR_LEFT_RELEASE:   release(ev, MOUSE_LEFT); break;
		case DR_RIGHT_RELEASE:  release(ev, MOUSE_RIGHT); break;
		case DR_MIDDLE_RELEASE: release(ev, MOUSE_MIDDLE); break;
		case DR_LEFT_PRESS:     press(ev, MOUSE_LEFT, MOUSE_LEFT); break;
		case DR_RIGHT_PRESS:    press(ev, MOUSE_RIGHT, MOUSE_RIGHT); break;
		case DR_MIDDLE_PRESS:   press(ev, MOUSE_MIDDLE, MOUSE_MIDDLE); break;
		// Bit 0 keeps the wheel out of the held buttons, since no wheel release is translated that
		// could clear it.
		case DR_WHEEL_UP:       press(ev, MOUSE_WHEEL_UP, 0); break;
		case DR_WHEEL_DOWN:     press(ev, MOUSE_WHEEL_DOWN, 0); break;
		default: break;
	}
}

void track_multiclick(event_t const* ev, uint32 now)
{
	// Unsigned subtraction stays right when the clock wraps around. The limit applies from press
	// to release and from release to the next press alike.
	bool const in_time = now - click.time <= MULTICLICK_TIME;
	if (ev->event_class == EVC_PRESS) {
		if (click.state == CLICK_RELEASED && ev->event_code == click.code && in_time) {
			click.state = CLICK_PRESSED;
			click.time = now;
		}
		else {
			click = { CLICK_PRESSED, ev->event_code, now, 0 };
		}
		return;
	}
	if (ev->event_class == EVC_RELEASE && click.state == CLICK_PRESSED && ev->event_code == click.code && in_time) {
		click.state = CLICK_RELEASED;
		click.time = now;
		click.count++;
		if (click.count == 2) {
			// The release itself is still delivered now; the double click waits for the next call.
			pending_multiclick = *ev;
			pending_multiclick.event_class = EVC_DOUBLE_CLICK;
		}
		else if (click.count == 3) {
			pending_multiclick = *ev;
			pending_multiclick.event_class = EVC_TRIPLE_CLICK;
			// Counting starts over, so a quick fourth click is the first of a new series.
			click.count = 0;
		}
		return;
	}
	// Moves, keys, late releases and another button's release break the series; a poll that brings
	// no event does not.
	if (ev->event_class != EVC_NONE && click.state != CLICK_IDLE) {
		click = multiclick_t();
	}
}

void track_repeat(event_t* ev, uint32 now)
{
	if (ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT) {
		repeat_start = now;
		repeat_delay = REPEAT_FIRST;
	}
	else if (button_state == 0) {
		repeat_start = 0;
	}
	else if (button_state == MOUSE_LEFT && now - repeat_start > repeat_delay) {
		// Even an empty record or a drag can become a repeat. With the button held from time 1000
		// and steady polling, the first comes just after 1400, the next ones about 100 ms apart.
		repeat_delay = REPEAT_NEXT;
		repeat_start = now;
		ev->event_class = EVC_REPEAT;
		ev->event_code = (uint32)button_state;
	}
}

void translate_platform_event(event_t* ev)
{
	ev->event_class = EVC_NONE;
	ev->event_code = 0;
	ev->pos_x = dr_event.mx;
	ev->pos_y = dr_event.my;
	ev->press_x = click_x;
	ev->press_y = click_y;
	ev->modifiers = last_modifiers = dr_event.key_mod;
	switch (dr_event.type) {
		case DR_EVENT_BUTTON:
			translate_button(ev);
			break;
		case DR_EVENT_KEYBOARD:
			ev->event_class = EVC_KEY;
			ev->event_code = dr_event.code;
			break;
		case DR_EVENT_MOTION:
			if (dr_event.mb != 0) {
				ev->event_class = EVC_DRAG;
				ev->event_code = dr_event.mb;
			}
			else {
				ev->event_class = EVC_MOVE;
			}
			break;
		case DR_EVENT_SYSTEM:
			ev->event_class = EVC_SYSTEM;
			ev->event_code = dr_event.code;
			break;
		default:
			break;
	}
	uint32 const now = dr_time();
	track_multiclick(ev, now);
	track_repeat(ev, now);
	ev->buttons = button_state;
}

// A pushed-back event first, then a pending multi-click; false when neither.
bool take_queued(event_t* ev, bool note_multiclick)
{
	if (!queue.empty()) {
		event_t* const queued = queue.remove_first();
		*ev = *queued;
		delete queued;
		return true;
	}
	if (pending_multiclick.event_class != EVC_NONE) {
		*ev = pending_multiclick;
		if (note_multiclick) {
			last_multiclick_class = pending_multiclick.event_class;
		}
		pending_multiclick.event_class = EVC_NONE;
		return true;
	}
	return false;
}

} // namespace

void poll_event(event_t* ev)
{
	if (take_queued(ev, true)) {
		return;
	}
	// Reached only with nothing queued, so the class survives the poll that delivered the
	// multi-click and any polls of pushed-back events after it.
	last_multiclick_class = EVC_NONE;
	dr_poll_event();
	translate_platform_event(ev);
	// The record is consumed: the next poll sees nothing unless the platform fills it.
	dr_event.type = DR_EVENT_NONE;
	dr_event.code = 0;
}

void wait_event(event_t* ev)
{
	if (take_queued(ev, false)) {
		return;
	}
	dr_wait_event();
	translate_platform_event(ev);
}

void push_back_event(event_t* ev)
{
	queue.append(ev);
}

uint32 get_last_control_shift()
{
	return last_modifiers;
}

sint32 get_last_multiclick_class()
{
	return last_multiclick_class;
}

void change_drag_start(int dx, int dy)
{
	// Later events report the shifted position until the next press sets it anew.
	click_x += dx;
	click_y += dy;
}

void reset_event_layer()
{
	while (!queue.empty()) {
		delete queue.remove_first();
	}
	pending_multiclick = event_t();
	last_modifiers = 0;
	last_multiclick_class = EVC_NONE;
	click_x = click_y = -1;
	button_state = 0;
	click = multiclick_t();
	repeat_start = 0;
	repeat_delay = 500;
}
