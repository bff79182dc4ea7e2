#ifndef GUI_KOLWIN_H
#define GUI_KOLWIN_H

#include "../dataobj/koord.h"
#include "../koltypes.h"

class gui_frame_t;
class gui_komponente_t;
class karte_t;
class spieler_t;
struct event_t;

// Window types, flags given by the opener.
enum : uint8 {
	WIN_PLAIN = 1,
	WIN_KEEP_FRAME = 2,  // closing does not delete the frame
	WIN_STACKED = 4,     // automatic place at the left edge, below the others
	WIN_TIMED = 8,       // closes itself after 80 screen redraws
};

// Gadget codes of the title bar.
enum : uint8 {
	GADGET_CLOSE = 0, GADGET_HELP = 1, GADGET_MIN_SIZE = 2, GADGET_PREVIOUS = 3, GADGET_NEXT = 4,
	GADGET_PIN = 21, GADGET_PINNED = 22, GADGET_GOTO = 36, GADGET_NONE = 255,
};

// The window stack: one per program, bottom first. The stack owns every
// frame it accepted (result not -1); a refused frame stays the caller's.
[[nodiscard]] int win_open_at(int x, int y, gui_frame_t* gui, uint8 type, sint32 magic);  // x -1: automatic place
[[nodiscard]] int win_open(gui_frame_t* gui, uint8 type, sint32 magic);
// The same for a frame made just for the call: one the stack refuses (a
// full stack, its magic open already) is deleted, so it never leaks.
int win_open_new_at(int x, int y, gui_frame_t* gui, uint8 type, sint32 magic);
int win_open_new(gui_frame_t* gui, uint8 type, sint32 magic);
bool win_close(gui_frame_t* gui);
bool win_close_magic(sint32 magic);
void win_close_all(bool also_pinned);
// Every window that belongs to the player, pinned or not: before it goes.
void win_close_of_player(spieler_t const* sp);
bool win_raise(gui_frame_t* gui, bool keep_rolled_up);
gui_frame_t* win_find_magic(sint32 magic);
// Moves an open window to another magic; false (nothing changed) when a
// window of that magic is open already or the window is not open.
bool win_set_magic(gui_frame_t* gui, sint32 magic);
// The magic of the window that shows an object: derived from its address,
// never 0, -1 or one of the fixed numbers below 0x80000.
sint32 win_magic_of(void const* object);
gui_frame_t* win_top_frame();
gui_komponente_t* win_focus_component();
bool win_is_topmost(gui_frame_t const* gui);
bool win_is_shown(gui_frame_t const* gui);  // on the stack and not waiting to be destroyed
uint32 win_count();
koord win_pos_of(gui_frame_t const* gui);   // (-1,-1) when not open
void win_move_to(gui_frame_t* gui, int x, int y);
void win_rotate_all(sint16 map_size);
void win_attach_world(karte_t* welt);
karte_t* win_get_world();
bool win_zoom_step(bool zoom_in);
void win_wait_event(event_t* ev);

// The next event; a resize of the program window is handled here and
// becomes class 0.
void win_poll_event(event_t* ev);
// Offers the event to the main tool bar and the windows; true when one took it.
bool check_pos_win(event_t* ev);

// Draws the windows bottom to top; the screen redraw of everything above
// the world view: tool bar, windows and status bar.
void win_draw_all();
void win_redraw_screen(double money);
// Whether the last redraw showed the news ticker's band above the status bar.
bool win_ticker_shown();
void win_age_timed();  // once per screen redraw

// The height of the main tool bar: the icon height of toolbar 0, 0 without one.
sint16 win_get_toolbar_height();

// Text shown near the pointer while a tool previews its work; null clears it.
void win_set_fixed_tooltip(char const* text);
char const* win_get_fixed_tooltip();

// Components register their tooltip while they draw, at every redraw, in
// screen coordinates; only the window under the pointer is heard. Owner and
// group identify the component and a set of neighbours whose tooltips
// follow each other quickly.
void win_register_tooltip(int x, int y, char const* text, void const* owner, void const* group = nullptr);
// A mouse press hides the tooltip until another owner registers.
void win_reset_tooltip_timer();

// Back to the state at program start: every window closed and destroyed,
// no world, no drag, no tooltip. For tests and a restart of the GUI.
void win_reset_state();


// The open windows of a savegame: each restorable window's record, bottom
// first, then 0xFFFFFFFF; nothing up to 0.102.3.
class loadsave_t;
void rdwr_all_win(loadsave_t* file);

#endif
