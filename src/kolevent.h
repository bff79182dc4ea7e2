#ifndef KOLEVENT_H
#define KOLEVENT_H

#include "koltypes.h"

// The program's input events, made from the platform event record: moves
// and drags, the last press position, double and triple clicks, repeats
// while the left button is held, and a queue of events pushed back for later.

// Event classes.
enum : sint32 {
	EVC_NONE = 0,
	EVC_KEY = 1,           // code: the key code; a key release is code 0
	EVC_PRESS = 2,         // code: MOUSE_*
	EVC_RELEASE = 3,       // code: MOUSE_LEFT, MOUSE_RIGHT or MOUSE_MIDDLE
	EVC_MOVE = 4,          // code 0: no button held
	EVC_DRAG = 5,          // code: the buttons held
	EVC_REPEAT = 6,        // code: the buttons held (the left one)
	EVC_DOUBLE_CLICK = 7,  // code: the button of the second release
	EVC_TRIPLE_CLICK = 8,  // code: the button of the third release
	EVC_SYSTEM = 254,      // code: SYSTEM_*
};

// Button codes of presses and releases, and the bits of the button state.
enum : uint32 {
	MOUSE_LEFT = 1,
	MOUSE_RIGHT = 2,
	MOUSE_MIDDLE = 4,
	MOUSE_WHEEL_UP = 8,
	MOUSE_WHEEL_DOWN = 16,
};

// Codes of system events.
enum : uint32 {
	SYSTEM_QUIT = 1,
	SYSTEM_RESIZE = 2,  // pos_x, pos_y: the new width and height
	SYSTEM_REDRAW = 3,
};

struct event_t
{
	sint32 event_class = EVC_NONE;
	uint32 event_code = 0;
	sint32 pos_x = 0, pos_y = 0;      // the pointer when the event was made
	sint32 press_x = 0, press_y = 0;  // the last button press (the drag start)
	sint32 buttons = 0;               // held after the event: 1 left, 2 right, 4 middle
	uint32 modifiers = 0;             // 1 shift, 2 ctrl

	event_t() = default;
	explicit event_t(unsigned cls) : event_class((sint32)cls) {}
};

void poll_event(event_t* ev);       // the next event without waiting; class 0 for none
void wait_event(event_t* ev);       // the next event, waiting for the platform when none is queued
void push_back_event(event_t* ev);  // a heap event; the layer delivers and deletes it
uint32 get_last_control_shift();    // the last event's modifiers
sint32 get_last_multiclick_class(); // 7 or 8 when the last poll delivered a multi-click, else 0
void change_drag_start(int dx, int dy);

// Back to the state at program start; queued events are deleted.
void reset_event_layer();

#endif
