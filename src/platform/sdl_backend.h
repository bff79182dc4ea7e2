#ifndef PLATFORM_SDL_BACKEND_H
#define PLATFORM_SDL_BACKEND_H

#include "sys_backend.h"

struct SDL_Surface;
struct SDL_Cursor;
union SDL_Event;

/**
 * The back end on SDL 1.2: one 16-bit video surface, flipped whole at every
 * flush and kept locked in between. SDL's dummy video driver works too.
 */
class sdl_backend_t : public sys_backend_t
{
public:
	~sdl_backend_t() override;

	// The raw form of an SDL event; pointer and modifier state are read
	// from SDL where the event does not carry them.
	static sys_raw_event_t convert(SDL_Event const& ev);

	bool init(bool synchronous_blit) override;
	void screen_size(int& w, int& h) override;
	bool open(int w, int h, bool fullscreen) override;
	void close() override;
	bool resize(int w, int h) override;
	uint16* pixels() override;
	void surface_size(int& w, int& h) override;
	uint16 map_rgb(uint8 r, uint8 g, uint8 b) override;
	void lock() override;
	void begin_flush() override { changed = false; }
	// The whole surface is flipped, but only when something changed.
	void flush_rect(int, int, int, int) override { changed = true; }
	void flip() override;
	void free_cursors() override;
	void warp_pointer(int x, int y) override;
	void set_pointer(bool visible, bool busy) override;
	int save_bmp(char const* filename, int x, int y, int w, int h) override;
	uint32 modifiers() override;
	bool wait_event(sys_raw_event_t& ev) override;
	bool poll_event(sys_raw_event_t& ev) override;
	bool event_pending() override;
	uint32 time() override;
	void sleep(uint32 ms) override;

private:
	void unlock();
	void adopt_surface(SDL_Surface* surface, int w, int h);
	void note_window_event(SDL_Event const& event);
	void copy_shadow();

	bool initialised = false;
	bool synchronous = true;
	uint32 video_flags = 0;
	SDL_Surface* screen = nullptr;
	bool locked = false;
	// A flush without a changed tile shows nothing new; a new surface, or a
	// window the desktop uncovered or refocused, is flipped whole once.
	bool changed = false;
	bool must_flip = true;
	int width = 0;
	int height = 0;
	// Drawn into instead of the surface when the surface's rows are padded,
	// or when a resize left no surface at all.
	uint16* shadow = nullptr;
	SDL_Cursor* arrow = nullptr;
	SDL_Cursor* hourglass = nullptr;
	SDL_Cursor* blank = nullptr;
};

#endif
