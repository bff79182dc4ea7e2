#ifndef PLATFORM_KOLSYS_H
#define PLATFORM_KOLSYS_H

#include "../koltypes.h"

/**
 * The system layer: the only way to the screen surface, the pointer, the
 * platform's input and the clock. Two back ends exist, SDL 1.2 and headless
 * (an in-memory surface, scripted input and a settable clock), chosen before
 * dr_init.
 */

// Types of the platform event record.
enum : uint32 {
	DR_EVENT_NONE     = 0,
	DR_EVENT_BUTTON   = 1,
	DR_EVENT_KEYBOARD = 2,
	DR_EVENT_MOTION   = 3,
	DR_EVENT_SYSTEM   = 254,
	DR_EVENT_IGNORE   = 255,
};

// Codes of mouse and system records.
enum : uint32 {
	DR_LEFT_RELEASE    = 1,
	DR_RIGHT_RELEASE   = 2,
	DR_MIDDLE_RELEASE  = 3,
	DR_LEFT_PRESS      = 4,
	DR_RIGHT_PRESS     = 5,
	DR_MIDDLE_PRESS    = 6,
	DR_MOUSE_MOVE      = 7,
	DR_WHEEL_UP        = 8,
	DR_WHEEL_DOWN      = 9,
	DR_SYSTEM_QUIT     = 1,
	DR_SYSTEM_RESIZE   = 2,
	DR_SYSTEM_EXPOSE   = 3,
};

// The platform event record, overwritten by every fetch.
struct dr_event_t
{
	uint32 type;     // DR_EVENT_*
	uint32 code;     // key code, DR_* mouse code or DR_SYSTEM_*
	sint32 mx, my;   // pointer position; the new size of a resize
	uint32 mb;       // buttons held: 1 left, 2 right, 4 middle
	uint32 key_mod;  // 1 shift, 2 ctrl
};
extern dr_event_t dr_event;

enum class dr_backend_kind { sdl, headless };
class headless_backend_t;

void dr_select_backend(dr_backend_kind kind);  // before dr_init; SDL unless chosen
dr_backend_kind dr_get_backend_kind();
headless_backend_t* dr_headless();              // the headless back end, null with SDL

bool dr_init(bool unused, bool synchronous_blit);  // false with a message when the platform fails
void dr_screen_size(int& w, int& h);               // the desktop size; 0x0 when the platform has none
int dr_os_open(int w, int h, bool fullscreen);     // the realised (rounded) width, 0 on failure
void dr_os_close();                                // drops the surface (before closing down)
void dr_free_cursors();
int dr_textur_resize(uint16** textur, int w, int h);  // the surface width; a failed resize keeps the old one
void dr_get_surface_size(int& w, int& h);          // of the buffer handed out; 0x0 while closed
uint16* dr_lock_pixels();                          // the pixel buffer, null while closed
uint16 dr_map_rgb(uint8 r, uint8 g, uint8 b);      // a screen pixel of the surface's format

void dr_prepare_flush();
void dr_flush_rect(int x, int y, int w, int h);    // one run of dirty tiles from the renderer
void dr_flush();                                   // hands the dirty tiles over and shows the frame

void dr_warp_pointer(int x, int y);
void dr_busy_pointer(bool busy);
void dr_show_pointer(bool visible);
int dr_save_bmp(char const* filename, int x, int y, int w, int h);  // the rectangle trimmed to the surface; 1 or -1

uint32 dr_get_modifiers();                // 1 shift, 2 ctrl
uint32 dr_map_buttons(uint32 platform_mask);
void dr_wait_event();                     // waits; a burst of motions collapses to its last
void dr_poll_event();                     // type 0 when nothing is pending

// Milliseconds since the platform layer started; wraps after 49 days.
uint32 dr_time();

// Waits the given number of milliseconds.
void dr_sleep(uint32 milliseconds);

int dr_mkdir(char const* path);           // mode 0777; the system's result

// Memory read at random places all over a big map misses the processor's
// address cache on nearly every read with the system's small pages. These
// ask for large pages (2 MiB) instead; where the system has none, the
// memory works as any other.
constexpr size_t dr_large_page_size = 2u << 20;
// Advises the whole large pages within the range, before they are first touched.
void dr_advise_large_pages(void* start, size_t bytes);
// A fresh zeroed range of bytes (a multiple of the large page size) on a
// large-page boundary, advised; null when the system refuses.
void* dr_map_large_pages(size_t bytes);
void dr_unmap_large_pages(void* start, size_t bytes);  // a range mapped above

// Width rounding of the surface: up to a multiple of 16 below 32768, 0 as 16.
int dr_round_width(int w);

#endif
