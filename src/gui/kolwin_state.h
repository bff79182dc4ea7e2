#ifndef GUI_KOLWIN_STATE_H
#define GUI_KOLWIN_STATE_H

#include "../dataobj/koord.h"
#include "../koltypes.h"
#include "../tpl/vector_tpl.h"

class gui_frame_t;
class karte_t;
class werkzeug_waehler_t;

// One entry of the window stack; two entries are equal when they hold the
// same frame. Shared by the sources of the window manager (kolwin*.cc) only.
struct kolwin_t
{
	koord position{ 0, 0 };
	sint32 timer = -1;
	uint8 type = 1;
	sint32 magic = -1;
	gui_frame_t* frame = nullptr;
	bool close_pressed = false;
	bool pinned = false;
	bool rolled_up = false;
	// Gadgets of the title bar.
	bool show_title = true, close_box = false, help_box = false, prev_box = false, min_size_box = false,
	     next_box = false, pin_box = false, goto_box = false;

	bool operator==(kolwin_t const& o) const { return frame == o.frame; }
	// Height on screen: only the title bar while rolled up.
	sint16 shown_height() const;
};

// The window manager's file-level state.
namespace kolwin_state {

extern vector_tpl<kolwin_t> win_stack;
extern vector_tpl<kolwin_t> win_kill_list;
extern gui_frame_t* win_busy_frame;
extern gui_frame_t* win_tip_frame;  // whose tooltips are taken in this redraw
extern karte_t* attached_world;
extern bool win_full_redraw;
extern bool ticker_shown;  // the ticker band was drawn in the last redraw

werkzeug_waehler_t* main_toolbar_palette();
void mark_window_dirty(kolwin_t const& w);
void mark_title_dirty(kolwin_t const& w);
void win_flush_kill_list();

// Drawing of the windows and the tooltips (kolwin_draw.cc).
void tooltip_display_step();
void tooltip_limit_y(int max_y);
void tooltip_set_direct(int x, int y, char const* text);  // no owner: shown at once
void tooltip_reset_state();

// The status bar at the bottom of the screen (kolwin_status.cc).
void draw_status_bar(karte_t* welt, double money);

} // namespace kolwin_state

#endif
