/*
 * Stands in for a window system using memory alone. Scripted events wait in a ring buffer, and
 * taking one also updates the key, button and pointer state that later queries see. Drawing goes
 * into a 16-bit surface which allocate() replaces on open and resize. Time comes from a steady
 * clock measured against clock_start_ns, or from manual_time once the manual clock is on;
 * sleeping, setting and advancing all respect that switch.
 */
#include "headless_backend.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "../kolmem.h"

namespace {

uint64 now_ns()
{
	auto const t = std::chrono::steady_clock::now().time_since_epoch();
	return (uint64)std::chrono::duration_cast<std::chrono::nanoseconds>(t).count();
}

// Low byte first, as the BMP format wants it, whatever the byte order of the machine.
void put16(FILE* f, uint32 v)
{
	fputc(v & 0xFF, f);
	fputc((v >> 8) & 0xFF, f);
}

void put32(FILE* f, uint32 v)
{
	put16(f, v & 0xFFFF);
	put16(f, v >> 16);
}

} // namespace

headless_backend_t::headless_backend_t()
{
	clock_start_ns = now_ns();
}

headless_backend_t::~headless_backend_t()
{
	xmalloc_free(buffer);
}

bool headless_backend_t::push_event(sys_raw_event_t const& ev)
{
	if (event_count == max_events) {
		return false;
	}
	// The free slot lies behind the last event and wraps: head 1020 with 10 queued gives 1030 %
	// 1024 = 6.
	events[(event_head + event_count) % max_events] = ev;
	event_count++;
	return true;
}

void headless_backend_t::set_manual_clock(bool manual)
{
	if (manual && !manual_clock) {
		// Freeze at the time reached. This has to come before the flag changes, because time()
		// reads the flag.
		manual_time = time();
	}
	else if (!manual && manual_clock) {
		// Go on in real time from the time reached.
		clock_start_ns = now_ns() - (uint64)manual_time * 1000000u;
	}
	manual_clock = manual;
}

void headless_backend_t::set_time(uint32 ms)
{
	manual_clock = true;
	manual_time = ms;
}

void headless_backend_t::advance_time(uint32 ms)
{
	set_time(time() + ms);
}

bool headless_backend_t::init(bool)
{
	return true;
}

void headless_backend_t::screen_size(int& w, int& h)
{
	w = desktop_w;
	h = desktop_h;
}

bool headless_backend_t::allocate(int w, int h)
{
	// A refused size leaves the old surface in place.
	if (w <= 0 || h <= 0) {
		return false;
	}
	uint16* const fresh = (uint16*)xmalloc((size_t)w * (size_t)h * sizeof(uint16));
	memset(fresh, 0, (size_t)w * (size_t)h * sizeof(uint16));
	// Pointers got earlier from pixels() end here; callers must fetch them again after a resize.
	xmalloc_free(buffer);
	buffer = fresh;
	width = w;
	height = h;
	return true;
}

bool headless_backend_t::open(int w, int h, bool)
{
	// Fixed at opening, so a later set_rgb555() cannot change the meaning of pixels already drawn.
	rgb555 = use_rgb555;
	return allocate(w, h);
}

void headless_backend_t::close()
{
	xmalloc_free(buffer);
	// Null, so that the destructor does not free the surface again.
	buffer = nullptr;
	width = height = 0;
}

bool headless_backend_t::resize(int w, int h)
{
	if (fail_resize) {
		return false;
	}
	return allocate(w, h);
}

void headless_backend_t::surface_size(int& w, int& h)
{
	w = width;
	h = height;
}

uint16 headless_backend_t::map_rgb(uint8 r, uint8 g, uint8 b)
{
	if (rgb555) {
		return (uint16)(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
	}
	// Green has six bits here: (255, 128, 0) becomes 31 << 11 | 32 << 5 = 0xFC00.
	return (uint16)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

void headless_backend_t::flush_rect(int x, int y, int w, int h)
{
	// Counting goes on past the stored rectangles, so the count may exceed the valid indices.
	if (flush_count < max_flush_rects) {
		flush_rects[flush_count] = rect_t{ x, y, w, h };
	}
	flush_count++;
}

void headless_backend_t::warp_pointer(int x, int y)
{
	pointer_x = x;
	pointer_y = y;
}

void headless_backend_t::set_pointer(bool visible, bool busy)
{
	pointer_visible = visible;
	pointer_busy = busy;
}

int headless_backend_t::save_bmp(char const* filename, int x0, int y0, int w, int h)
{
	if (!buffer) {
		return -1;
	}
	FILE* const f = fopen(filename, "wb");
	if (!f) {
		return -1;
	}
	// 24 bits a pixel, rows bottom up and padded to four bytes.
	uint32 const row_bytes = ((uint32)w * 3 + 3) & ~3u;
	// Five pixels take 15 bytes and are padded to 16; four take 12 and need no padding.
	uint32 const image_bytes = row_bytes * (uint32)h;
	fputc('B', f);
	fputc('M', f);
	put32(f, 54 + image_bytes);
	put32(f, 0);
	put32(f, 54);
	put32(f, 40);
	put32(f, (uint32)w);
	put32(f, (uint32)h);
	put16(f, 1);
	put16(f, 24);
	put32(f, 0);
	put32(f, image_bytes);
	put32(f, 2835);
	put32(f, 2835);
	put32(f, 0);
	put32(f, 0);
	// Nothing is clipped: the rectangle has to lie within the surface.
	for (int y = y0 + h - 1; y >= y0; y--) {
		uint16 const* row = buffer + (size_t)y * (size_t)width;
		for (int x = x0; x < x0 + w; x++) {
			uint16 const p = row[x];
			uint8 r, g, b;
			if (rgb555) {
				r = (uint8)(((p >> 10) & 31) << 3);
				g = (uint8)(((p >> 5) & 31) << 3);
			}
			else {
				r = (uint8)(((p >> 11) & 31) << 3);
				g = (uint8)(((p >> 5) & 63) << 2);
			}
			b = (uint8)((p & 31) << 3);
			fputc(b, f);
			fputc(g, f);
			fputc(r, f);
		}
		for (uint32 pad = (uint32)w * 3; pad < row_bytes; pad++) {
			fputc(0, f);
		}
	}
	// Asked before fclose(), which ends the use of f. Closing writes out the buffer, so its
	// failure counts too.
	bool const ok = !ferror(f);
	return fclose(f) == 0 && ok ? 1 : -1;
}

void headless_backend_t::take_event(sys_raw_event_t& ev)
{
	// The queue must not be empty; both callers check that.
	ev = events[event_head];
	event_head = (event_head + 1) % max_events;
	event_count--;
	// The scripted event carries the state of keys and buttons at its time.
	modifier_state = ev.mod & (SYS_MOD_SHIFT | SYS_MOD_CTRL);
	switch (ev.kind) {
		case sys_raw_event_t::MOTION:
			button_state = ev.buttons;
			pointer_x = ev.x;
			pointer_y = ev.y;
			break;
		case sys_raw_event_t::BUTTON_DOWN:
		case sys_raw_event_t::BUTTON_UP: {
			// Other buttons give 0 and leave the state as it was.
			uint32 const bit = ev.button == SYS_BUTTON_LEFT ? (uint32)SYS_MASK_LEFT
			                 : ev.button == SYS_BUTTON_MIDDLE ? (uint32)SYS_MASK_MIDDLE
			                 : ev.button == SYS_BUTTON_RIGHT ? (uint32)SYS_MASK_RIGHT : 0u;
			button_state = ev.kind == sys_raw_event_t::BUTTON_DOWN ? (button_state | bit) : (button_state & ~bit);
			// The script need not fill in the buttons of a click: the event gets the state after
			// it.
			ev.buttons = button_state;
			pointer_x = ev.x;
			pointer_y = ev.y;
			break;
		}
		default:
			break;
	}
}

bool headless_backend_t::wait_event(sys_raw_event_t& ev)
{
	// Nothing can arrive while the caller waits: an empty queue ends the wait.
	if (event_count == 0) {
		return false;
	}
	take_event(ev);
	return true;
}

bool headless_backend_t::poll_event(sys_raw_event_t& ev)
{
	if (event_count == 0) {
		return false;
	}
	take_event(ev);
	return true;
}

uint32 headless_backend_t::time()
{
	if (manual_clock) {
		return manual_time;
	}
	// Wraps after about 49.7 days, so compare times by their difference.
	return (uint32)((now_ns() - clock_start_ns) / 1000000u);
}

void headless_backend_t::sleep(uint32 ms)
{
	if (manual_clock) {
		// No real waiting: the sleep just moves the clock on.
		manual_time += ms;
		return;
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
