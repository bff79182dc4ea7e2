#ifndef PLATFORM_SYS_RAW_EVENT_H
#define PLATFORM_SYS_RAW_EVENT_H

#include "../koltypes.h"

// Key symbols of the platform layer. The numbers are those of SDL 1.2's key
// symbols, so the SDL back end passes them through unchanged; printable keys
// use their ASCII value.
enum sys_keysym_t : uint32 {
	SYS_KEY_PAUSE     = 19,
	SYS_KEY_DELETE    = 127,
	SYS_KEY_KP0       = 256,  // SYS_KEY_KP0 + k is keypad digit k
	SYS_KEY_KP9       = 265,
	SYS_KEY_UP        = 273,
	SYS_KEY_DOWN      = 274,
	SYS_KEY_RIGHT     = 275,
	SYS_KEY_LEFT      = 276,
	SYS_KEY_INSERT    = 277,
	SYS_KEY_HOME      = 278,
	SYS_KEY_END       = 279,
	SYS_KEY_PAGEUP    = 280,
	SYS_KEY_PAGEDOWN  = 281,
	SYS_KEY_F1        = 282,  // SYS_KEY_F1 + k is function key k + 1
	SYS_KEY_F15       = 296,
};

// Modifier bits of a raw event.
enum : uint32 {
	SYS_MOD_SHIFT   = 1,
	SYS_MOD_CTRL    = 2,
	SYS_MOD_NUMLOCK = 4,
};

// Mouse buttons as the platform numbers them, and the button mask bits.
enum : uint32 {
	SYS_BUTTON_LEFT       = 1,
	SYS_BUTTON_MIDDLE     = 2,
	SYS_BUTTON_RIGHT      = 3,
	SYS_BUTTON_WHEELUP    = 4,
	SYS_BUTTON_WHEELDOWN  = 5,
	SYS_MASK_LEFT   = 1,
	SYS_MASK_MIDDLE = 2,
	SYS_MASK_RIGHT  = 4,
};

/**
 * One platform input event before translation into the event record. Both
 * back ends produce these: the SDL one from SDL's events, the headless one
 * from a scripted queue. The translation into dr_event is shared.
 */
struct sys_raw_event_t
{
	enum kind_t : uint8 {
		KEY_DOWN, KEY_UP, FOCUS, MOTION, BUTTON_DOWN, BUTTON_UP, QUIT, RESIZE, EXPOSE, OTHER
	};

	kind_t kind = OTHER;
	uint32 sym = 0;      // key symbol (sys_keysym_t or ASCII) of key events
	uint32 unicode = 0;  // translated character of a key press, 0 for none
	uint32 mod = 0;      // SYS_MOD_* bits at the time of the event
	sint32 x = 0;        // pointer position; the new width of a resize
	sint32 y = 0;        // pointer position; the new height of a resize
	uint32 button = 0;   // SYS_BUTTON_* of button events
	uint32 buttons = 0;  // SYS_MASK_* bits held

	static sys_raw_event_t key_down(uint32 sym, uint32 unicode = 0, uint32 mod = 0);
	static sys_raw_event_t key_up(uint32 sym, uint32 mod = 0);
	static sys_raw_event_t motion(sint32 x, sint32 y, uint32 buttons = 0);
	static sys_raw_event_t button_down(uint32 button, sint32 x, sint32 y);
	static sys_raw_event_t button_up(uint32 button, sint32 x, sint32 y);
	static sys_raw_event_t resize(sint32 w, sint32 h);
	static sys_raw_event_t of_kind(kind_t kind);
};

#endif
