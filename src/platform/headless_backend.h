#ifndef PLATFORM_HEADLESS_BACKEND_H
#define PLATFORM_HEADLESS_BACKEND_H

#include "sys_backend.h"

/**
 * A back end without a display: a 16-bit surface in memory (5-6-5, or 5-5-5
 * on request), a queue of scripted platform events and a clock that runs in
 * real time or only when told to. Tests drive input and time through it;
 * benchmarks and servers run on it without a window.
 */
class headless_backend_t : public sys_backend_t
{
public:
	static constexpr int max_events = 1024;      // queued events beyond are refused
	static constexpr int max_flush_rects = 8192; // rectangles kept of one flush

	struct rect_t { int x, y, w, h; };

	headless_backend_t();
	~headless_backend_t() override;

	// Scripting.
	bool push_event(sys_raw_event_t const& ev);   // false when the queue is full
	int queued_events() const { return event_count; }
	void clear_events() { event_head = event_count = 0; }
	void set_manual_clock(bool manual);           // manual: time moves only by set/advance/sleep
	void set_time(uint32 ms);                     // switches to the manual clock
	void advance_time(uint32 ms);
	void set_screen_size(int w, int h) { desktop_w = w; desktop_h = h; }
	void set_rgb555(bool rgb555) { use_rgb555 = rgb555; }  // takes effect at the next open
	void set_fail_resize(bool fail) { fail_resize = fail; }
	void set_modifiers(uint32 mod) { modifier_state = mod; }

	// Inspection.
	uint16 const* get_pixels() const { return buffer; }
	int get_width() const { return width; }
	int get_height() const { return height; }
	uint32 get_flip_count() const { return flips; }
	int get_flush_rect_count() const { return flush_count; }   // of the last flush
	rect_t const& get_flush_rect(int i) const { return flush_rects[i]; }
	int get_pointer_x() const { return pointer_x; }
	int get_pointer_y() const { return pointer_y; }
	bool is_pointer_visible() const { return pointer_visible; }
	bool is_pointer_busy() const { return pointer_busy; }

	bool init(bool synchronous_blit) override;
	void screen_size(int& w, int& h) override;
	bool open(int w, int h, bool fullscreen) override;
	void close() override;
	bool resize(int w, int h) override;
	uint16* pixels() override { return buffer; }
	void surface_size(int& w, int& h) override;
	uint16 map_rgb(uint8 r, uint8 g, uint8 b) override;
	void lock() override {}
	void begin_flush() override { flush_count = 0; }
	void flush_rect(int x, int y, int w, int h) override;
	void flip() override { flips++; }
	void free_cursors() override {}
	void warp_pointer(int x, int y) override;
	void set_pointer(bool visible, bool busy) override;
	int save_bmp(char const* filename, int x, int y, int w, int h) override;
	uint32 modifiers() override { return modifier_state; }
	bool wait_event(sys_raw_event_t& ev) override;
	bool poll_event(sys_raw_event_t& ev) override;
	bool event_pending() override { return event_count > 0; }
	uint32 time() override;
	void sleep(uint32 ms) override;

private:
	void take_event(sys_raw_event_t& ev);
	bool allocate(int w, int h);

	uint16* buffer = nullptr;
	int width = 0;
	int height = 0;
	bool use_rgb555 = false;
	bool rgb555 = false;
	bool fail_resize = false;
	int desktop_w = 0;
	int desktop_h = 0;

	sys_raw_event_t events[max_events];
	int event_head = 0;
	int event_count = 0;
	uint32 modifier_state = 0;
	uint32 button_state = 0;

	bool manual_clock = false;
	uint32 manual_time = 0;
	uint64 clock_start_ns = 0;

	rect_t flush_rects[max_flush_rects];
	int flush_count = 0;
	uint32 flips = 0;

	int pointer_x = 0;
	int pointer_y = 0;
	bool pointer_visible = true;
	bool pointer_busy = false;
};

#endif
