#ifndef PLATFORM_SYS_BACKEND_H
#define PLATFORM_SYS_BACKEND_H

#include "../koltypes.h"
#include "sys_raw_event.h"

/**
 * What the dr_* layer needs of a display, input and clock back end. Exactly
 * one back end is active; kolsys.cc chooses it at start-up and keeps all the
 * platform-independent rules (width rounding, event translation).
 */
class sys_backend_t
{
public:
	virtual ~sys_backend_t() = default;

	virtual bool init(bool synchronous_blit) = 0;            // false with a message on failure
	virtual void screen_size(int& w, int& h) = 0;            // the desktop's size, 0x0 when unknown
	virtual bool open(int w, int h, bool fullscreen) = 0;    // w already rounded
	virtual void close() = 0;                                // drops the surface
	virtual bool resize(int w, int h) = 0;                   // false keeps the old surface
	virtual uint16* pixels() = 0;                            // never null while open
	virtual void surface_size(int& w, int& h) = 0;           // of the buffer pixels() hands out
	virtual uint16 map_rgb(uint8 r, uint8 g, uint8 b) = 0;
	virtual void lock() = 0;
	virtual void begin_flush() = 0;                          // before the renderer hands its rectangles
	virtual void flush_rect(int x, int y, int w, int h) = 0;
	virtual void flip() = 0;                                 // shows the buffer; leaves it locked
	virtual void free_cursors() = 0;
	virtual void warp_pointer(int x, int y) = 0;
	virtual void set_pointer(bool visible, bool busy) = 0;
	virtual int save_bmp(char const* filename, int x, int y, int w, int h) = 0;  // inside the surface; 1 or -1
	virtual uint32 modifiers() = 0;                          // SYS_MOD_SHIFT | SYS_MOD_CTRL
	virtual bool wait_event(sys_raw_event_t& ev) = 0;        // false when no event can ever come
	virtual bool poll_event(sys_raw_event_t& ev) = 0;        // false when none is pending
	virtual bool event_pending() = 0;                        // without taking it
	virtual uint32 time() = 0;                               // milliseconds
	virtual void sleep(uint32 ms) = 0;
};

#endif
