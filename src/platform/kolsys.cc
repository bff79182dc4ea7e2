/*
 * Forwards screen, pointer, input and clock calls to a single back end object, built on first use,
 * and turns raw platform events into the shared record dr_event. A fetch takes raw events from the
 * back end, collapses runs of pointer motion and passes the last one to translate, which
 * overwrites only the fields that kind of event sets. The open flag and requested size kept here
 * decide whether a resize reaches the back end. Choose the back end first, then initialise it,
 * then open the display.
 */
#include "kolsys.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>

#include "../kolgraph16.h"
#include "../utils/log.h"
#include "headless_backend.h"
#include "sdl_backend.h"

dr_event_t dr_event;

namespace {

dr_backend_kind backend_kind = dr_backend_kind::sdl;
// Null until active_backend first needs it, and deleted when dr_select_backend changes the kind.
sys_backend_t* backend = nullptr;

sys_backend_t& active_backend()
{
	if (!backend) {
		if (backend_kind == dr_backend_kind::headless) {
			backend = new headless_backend_t();
		}
		else {
			backend = new sdl_backend_t();
		}
	}
	return *backend;
}

// The requested size of the last open or resize, the width already rounded.
int display_width = 16;
int display_height = 16;
// Set only by a successful open. A failed resize leaves it set, because there is still a buffer of
// the old size.
bool display_open = false;

// The keypad comes first, since its meaning hangs on NumLock, then the keys with fixed codes, then
// the typed character. In this order named keys win over any character the event carries, so
// Delete is 127 whatever its unicode field holds.
uint32 key_code(sys_raw_event_t const& ev)
{
	uint32 const sym = ev.sym;
	bool const numlock = (ev.mod & SYS_MOD_NUMLOCK) != 0;
	if (sym >= SYS_KEY_KP0 && sym <= SYS_KEY_KP9) {
		uint32 const digit = sym - SYS_KEY_KP0;
		if (numlock) {
			return '0' + digit;
		}
		// Without NumLock the keypad scrolls: 1 end, 2 down, 3 "<", 4 left,
		// 6 right, 7 home, 8 up, 9 ">"; 0 and 5 do nothing.
		static uint32 const scroll_codes[10] = { 0, 279, 274, '<', 276, 0, 275, 278, 273, '>' };
		return scroll_codes[digit];
	}
	switch (sym) {
		case SYS_KEY_PAUSE:    return 16;
		case SYS_KEY_DELETE:   return 127;
		case SYS_KEY_UP:       return 273;
		case SYS_KEY_DOWN:     return 274;
		case SYS_KEY_RIGHT:    return 275;
		case SYS_KEY_LEFT:     return 276;
		case SYS_KEY_HOME:     return 278;
		case SYS_KEY_END:      return 279;
		case SYS_KEY_PAGEUP:   return '>';
		case SYS_KEY_PAGEDOWN: return '<';
		default: break;
	}
	if (sym >= SYS_KEY_F1 && sym <= SYS_KEY_F15) {
		return 256 + (sym - SYS_KEY_F1);
	}
	if (ev.unicode != 0) {
		return ev.unicode;
	}
	return sym >= 1 && sym <= 126 ? sym : 0;
}

uint32 record_modifiers(uint32 mod)
{
	return mod & (SYS_MOD_SHIFT | SYS_MOD_CTRL);
}

void write_motion(sys_raw_event_t const& ev)
{
	dr_event.type = DR_EVENT_MOTION;
	dr_event.code = DR_MOUSE_MOVE;
	dr_event.mx = ev.x;
	dr_event.my = ev.y;
	dr_event.mb = dr_map_buttons(ev.buttons);
}

// Overwrites the record with the fields the event sets.
void translate(sys_raw_event_t const& ev)
{
	switch (ev.kind) {
		case sys_raw_event_t::KEY_DOWN:
			dr_event.type = DR_EVENT_KEYBOARD;
			dr_event.code = key_code(ev);
			dr_event.key_mod = record_modifiers(ev.mod);
			break;
		case sys_raw_event_t::KEY_UP:
		case sys_raw_event_t::FOCUS:
			dr_event.type = DR_EVENT_KEYBOARD;
			dr_event.code = 0;
			break;
		case sys_raw_event_t::MOTION:
			write_motion(ev);
			dr_event.key_mod = record_modifiers(ev.mod);
			break;
		case sys_raw_event_t::BUTTON_DOWN:
		case sys_raw_event_t::BUTTON_UP: {
			bool const down = ev.kind == sys_raw_event_t::BUTTON_DOWN;
			dr_event.type = DR_EVENT_BUTTON;
			dr_event.key_mod = record_modifiers(ev.mod);
			dr_event.mx = ev.x;
			dr_event.my = ev.y;
			dr_event.mb = dr_map_buttons(ev.buttons);
			switch (ev.button) {
				case SYS_BUTTON_LEFT:      dr_event.code = down ? DR_LEFT_PRESS : DR_LEFT_RELEASE; break;
				case SYS_BUTTON_MIDDLE:    dr_event.code = down ? DR_MIDDLE_PRESS : DR_MIDDLE_RELEASE; break;
				case SYS_BUTTON_RIGHT:     dr_event.code = down ? DR_RIGHT_PRESS : DR_RIGHT_RELEASE; break;
				// A wheel notch counts on its press only. The release leaves the code alone: after
				// dr_poll_event's reset it reads 0, or DR_MOUSE_MOVE when motions were drained
				// first.
				case SYS_BUTTON_WHEELUP:   if (down) { dr_event.code = DR_WHEEL_UP; } break;
				case SYS_BUTTON_WHEELDOWN: if (down) { dr_event.code = DR_WHEEL_DOWN; } break;
				default: break;  // other buttons keep the code
			}
			break;
		}
		case sys_raw_event_t::QUIT:
			dr_event.type = DR_EVENT_SYSTEM;
			dr_event.code = DR_SYSTEM_QUIT;
			break;
		case sys_raw_event_t::RESIZE:
			dr_event.type = DR_EVENT_SYSTEM;
			dr_event.code = DR_SYSTEM_RESIZE;
			dr_event.mx = ev.x;
			dr_event.my = ev.y;
			printf("expose: x=%i, y=%i\n", (int)ev.x, (int)ev.y);
			break;
		case sys_raw_event_t::EXPOSE:
			dr_event.type = DR_EVENT_SYSTEM;
			dr_event.code = DR_SYSTEM_EXPOSE;
			break;
		case sys_raw_event_t::OTHER:
			dr_event.type = DR_EVENT_IGNORE;
			dr_event.code = 0;
			break;
	}
}

} // namespace

// Asking for the current kind keeps the object and its open display. Another kind closes and
// deletes the old one; its replacement is made on next use and needs its own dr_init and
// dr_os_open.
void dr_select_backend(dr_backend_kind kind)
{
	if (backend && kind != backend_kind) {
		backend->close();
		delete backend;
		backend = nullptr;
		display_open = false;
	}
	backend_kind = kind;
}

dr_backend_kind dr_get_backend_kind()
{
	return backend_kind;
}

headless_backend_t* dr_headless()
{
	if (backend_kind != dr_backend_kind::headless) {
		return nullptr;
	}
	// The cast holds because active_backend builds the object from backend_kind, just checked.
	return static_cast<headless_backend_t*>(&active_backend());
}

int dr_round_width(int w)
{
	// Adding 15 and clearing the low four bits rounds up: 1000 becomes 1015, then 1008. The mask
	// also drops bit 15 and above, so the largest result is 32752.
	int const rounded = (w + 15) & 0x7FF0;
	return rounded == 0 ? 16 : rounded;
}

bool dr_init(bool, bool synchronous_blit)
{
	if (!active_backend().init(synchronous_blit)) {
		return false;
	}
	dr_event.type = DR_EVENT_NONE;
	dr_event.code = 0;
	return true;
}

void dr_screen_size(int& w, int& h)
{
	active_backend().screen_size(w, h);
}

int dr_os_open(int w, int h, bool fullscreen)
{
	display_width = dr_round_width(w);
	display_height = h;
	if (!active_backend().open(display_width, display_height, fullscreen)) {
		return 0;
	}
	display_open = true;
	display_set_visible_width(w);
	return display_width;
}

void dr_os_close()
{
	active_backend().close();
	display_open = false;
}

void dr_free_cursors()
{
	active_backend().free_cursors();
}

int dr_textur_resize(uint16** textur, int w, int h)
{
	sys_backend_t& b = active_backend();
	int const old_visible = display_get_width();
	display_set_visible_width(w);
	int const rounded = dr_round_width(w);
	// Going from 1000 to 1005 still rounds to 1008, so with an equal height only the visible width
	// changes and the back end is left alone.
	if (display_open && (rounded != display_width || h != display_height)) {
		if (b.resize(rounded, h)) {
			display_width = rounded;
			display_height = h;
		}
		else {
			// The old surface stays; so do its size and the visible width.
			display_set_visible_width(old_visible);
		}
		fflush(nullptr);
	}
	*textur = display_open ? b.pixels() : nullptr;
	return display_open ? display_width : rounded;
}

void dr_get_surface_size(int& w, int& h)
{
	if (!display_open) {
		w = h = 0;
		return;
	}
	active_backend().surface_size(w, h);
}

uint16* dr_lock_pixels()
{
	if (!display_open) {
		return nullptr;
	}
	active_backend().lock();
	return active_backend().pixels();
}

uint16 dr_map_rgb(uint8 r, uint8 g, uint8 b)
{
	return active_backend().map_rgb(r, g, b);
}

void dr_prepare_flush()
{
}

void dr_flush_rect(int x, int y, int w, int h)
{
	active_backend().flush_rect(x, y, w, h);
}

void dr_flush()
{
	sys_backend_t& b = active_backend();
	// This clears the SDL back end's changed flag, so it must precede display_flush_buffer, whose
	// dirty tiles arrive through dr_flush_rect and set it. flip then reads the flag to decide
	// whether to show anything.
	b.begin_flush();
	display_flush_buffer();
	if (display_open) {
		b.flip();
	}
}

void dr_warp_pointer(int x, int y)
{
	active_backend().warp_pointer(x, y);
}

namespace {
bool pointer_visible = true;
bool pointer_busy = false;
}

void dr_busy_pointer(bool busy)
{
	pointer_busy = busy;
	active_backend().set_pointer(pointer_visible, pointer_busy);
}

// Also ends the busy state, so an hourglass asked for while the pointer was hidden does not appear
// when it is shown again.
void dr_show_pointer(bool visible)
{
	pointer_visible = visible;
	pointer_busy = false;
	active_backend().set_pointer(pointer_visible, pointer_busy);
}

int dr_save_bmp(char const* filename, int x, int y, int w, int h)
{
	if (!display_open) {
		return -1;
	}
	// Only the asked rectangle is saved (a window's picture is the window).
	int sw, sh;
	active_backend().surface_size(sw, sh);
	int const x0 = std::max(x, 0), y0 = std::max(y, 0);
	// Summing in long keeps a large x + w from overflowing where long is wider than int. With x =
	// -10 and w = 50, columns 0 to 39 are saved.
	int const x1 = (int)std::min<long>((long)x + w, sw), y1 = (int)std::min<long>((long)y + h, sh);
	if (x1 <= x0 || y1 <= y0) {
		return -1;
	}
	return active_backend().save_bmp(filename, x0, y0, x1 - x0, y1 - y0);
}

uint32 dr_get_modifiers()
{
	return record_modifiers(active_backend().modifiers());
}

// Middle and right trade places: SDL's mask has middle 2 and right 4, the record the reverse. Left
// and right held together, 5 in SDL, become 3.
uint32 dr_map_buttons(uint32 platform_mask)
{
	return (platform_mask & SYS_MASK_LEFT ? 1 : 0)
	     | (platform_mask & SYS_MASK_MIDDLE ? 4 : 0)
	     | (platform_mask & SYS_MASK_RIGHT ? 2 : 0);
}

void dr_wait_event()
{
	sys_backend_t& b = active_backend();
	sys_raw_event_t ev;
	if (!b.wait_event(ev)) {
		dr_event.type = DR_EVENT_NONE;
		dr_event.code = 0;
		return;
	}
	// A burst of motions collapses to its last event, or to the first event
	// of another kind behind it.
	while (ev.kind == sys_raw_event_t::MOTION && b.event_pending()) {
		if (!b.wait_event(ev)) {
			break;
		}
	}
	translate(ev);
}

void dr_poll_event()
{
	sys_backend_t& b = active_backend();
	dr_event.type = DR_EVENT_NONE;
	dr_event.code = 0;
	sys_raw_event_t ev;
	bool taken = false;
	while (b.poll_event(ev)) {
		taken = true;
		if (ev.kind != sys_raw_event_t::MOTION) {
			break;
		}
		// Written on each pass so that a key ending the burst still finds the newest position: a
		// motion to (40, 50) followed by a key press gives a keyboard record with mx 40 and my 50.
		write_motion(ev);
	}
	if (taken) {
		translate(ev);
	}
}

uint32 dr_time()
{
	return active_backend().time();
}

void dr_advise_large_pages(void* const start, size_t const bytes)
{
	// The start rounds up and the end down, so the advice stays inside the range: 4 MiB from
	// address 3 MiB advises only 4 to 6 MiB. A range holding no whole large page is skipped.
	uintptr_t const begin = ((uintptr_t)start + dr_large_page_size - 1) & ~(uintptr_t)(dr_large_page_size - 1);
	uintptr_t const end = ((uintptr_t)start + bytes) & ~(uintptr_t)(dr_large_page_size - 1);
	if (begin < end) {
		madvise((void*)begin, end - begin, MADV_HUGEPAGE);
	}
}

void* dr_map_large_pages(size_t const bytes)
{
	// Mapped with a large page to spare, then trimmed to the boundary.
	size_t const room = bytes + dr_large_page_size;
	void* const mapped = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (mapped == MAP_FAILED) {
		return nullptr;
	}
	uintptr_t const base = (uintptr_t)mapped;
	// For 4 MiB and a mapping that lands at 5 MiB, 6 MiB are reserved, the range starts at 6 MiB
	// and 1 MiB is given back on each side. The end falls on a page boundary because bytes is a
	// multiple of the large page size.
	uintptr_t const start = (base + dr_large_page_size - 1) & ~(uintptr_t)(dr_large_page_size - 1);
	if (start > base) {
		munmap(mapped, start - base);
	}
	uintptr_t const end = start + bytes;
	if (base + room > end) {
		munmap((void*)end, base + room - end);
	}
	madvise((void*)start, bytes, MADV_HUGEPAGE);
#ifdef __SANITIZE_ADDRESS__
	// The leak checker looks for pointers only in the heap and in roots:
	// what lives in the range and points into the heap keeps that alive.
	__lsan_register_root_region((void*)start, bytes);
#endif
	return (void*)start;
}

void dr_unmap_large_pages(void* const start, size_t const bytes)
{
	if (!start) {
		return;
	}
#ifdef __SANITIZE_ADDRESS__
	// Must name the same start and size as at registration, and come before the range is gone.
	__lsan_unregister_root_region(start, bytes);
#endif
	munmap(start, bytes);
}

void dr_sleep(uint32 milliseconds)
{
	active_backend().sleep(milliseconds);
}

int dr_mkdir(char const* path)
{
	return mkdir(path, 0777);
}

sys_raw_event_t sys_raw_event_t::key_down(uint32 sym, uint32 unicode, uint32 mod)
{
	sys_raw_event_t ev;
	ev.kind = KEY_DOWN;
	ev.sym = sym;
	ev.unicode = unicode;
	ev.mod = mod;
	return ev;
}

sys_raw_event_t sys_raw_event_t::key_up(uint32 sym, uint32 mod)
{
	sys_raw_event_t ev;
	ev.kind = KEY_UP;
	ev.sym = sym;
	ev.mod = mod;
	return ev;
}

sys_raw_event_t sys_raw_event_t::motion(sint32 x, sint32 y, uint32 buttons)
{
	sys_raw_event_t ev;
	ev.kind = MOTION;
	ev.x = x;
	ev.y = y;
	ev.buttons = buttons;
	return ev;
}

// The held-button mask and the modifiers are not parameters; the SDL back end fills them in
// afterwards, and translate reads both.
sys_raw_event_t sys_raw_event_t::button_down(uint32 button, sint32 x, sint32 y)
{
	sys_raw_event_t ev;
	ev.kind = BUTTON_DOWN;
	ev.button = button;
	ev.x = x;
	ev.y = y;
	return ev;
}

sys_raw_event_t sys_raw_event_t::button_up(uint32 button, sint32 x, sint32 y)
{
	sys_raw_event_t ev = button_down(button, x, y);
	ev.kind = BUTTON_UP;
	return ev;
}

sys_raw_event_t sys_raw_event_t::resize(sint32 w, sint32 h)
{
	sys_raw_event_t ev;
	ev.kind = RESIZE;
	ev.x = w;
	ev.y = h;
	return ev;
}

sys_raw_event_t sys_raw_event_t::of_kind(kind_t kind)
{
	sys_raw_event_t ev;
	ev.kind = kind;
	return ev;
}
