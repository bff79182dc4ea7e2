/*
 * Draws the progress bar and reads input between the steps of a long operation. The constructor
 * dims the screen once; after that each set_progress() takes one event from the system and redraws
 * the bar, so the window reacts only as often as progress is reported. Key events wait in the list
 * until the destructor hands them back, and other events are handled on the spot or dropped.
 * Without a display, nothing is drawn or polled.
 */
#include "loadingscreen.h"

#include "besch/bild_besch.h"
#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "dataobj/umgebung.h"
#include "gui/ticker.h"
#include "kolevent.h"
#include "kolgraph16.h"
#include "kolgraph16_draw.h"
#include "kolgraph16_prims.h"
#include "kolgraph16_text.h"
#include "platform/kolsys.h"

// Title and info are kept as bare pointers, so the texts must outlive this object. Quiet skips
// just the opening picture; set_progress() still draws the bar.
loadingscreen_t::loadingscreen_t(char const* title, uint32 max_progress, bool show_logo, bool quiet) :
	title(title), max_progress(max_progress), show_logo(show_logo)
{
	if (quiet || !is_display_init()) {
		return;
	}
	display_blend_wh(0, 0, display_get_width(), display_get_height(), 240, 50);
	display_mark_all_dirty();
	display_logo();
}


loadingscreen_t::~loadingscreen_t()
{
	if (is_display_init()) {
		display_mark_all_dirty();
		ticker_set_full_redraw(true);
	}
	// The keys typed meanwhile come back first, in their order.
	while (!events.empty()) {
		push_back_event(events.remove_first());
	}
}


void loadingscreen_t::display_logo() const
{
	skin_besch_t const* const logo = skinverwaltung_t::optional_big_logo;
	if (!show_logo || !logo || !logo->get_bild(0)) {
		return;
	}
	pic_header_t const* const pic = logo->get_bild(0)->get_pic();
	int const w = pic->w;
	// The lower pair of images starts below the picture's own vertical offset plus its height.
	int const h = pic->h + pic->y;
	int const x = display_get_width() / 2 - w;
	int y = display_get_height() / 4 - w;
	// On a low screen the logo would start above the edge: height 400 and w 128 give 100 - 128 =
	// -28, which becomes 1.
	if (y < 0) {
		y = 1;
	}
	display_color_img(logo->get_bild_nr(0), x, y, 0, false, true);
	display_color_img(logo->get_bild_nr(1), x + w, y, 0, false, true);
	display_color_img(logo->get_bild_nr(2), x, y + h, 0, false, true);
	display_color_img(logo->get_bild_nr(3), x + w, y + h, 0, false, true);
}


void loadingscreen_t::set_progress(uint32 const value)
{
	if (!is_display_init()) {
		return;
	}
	// On the heap, because a key event outlives this call in the list.
	event_t* const ev = new event_t();
	poll_event(ev);
	if (ev->event_class == EVC_KEY) {
		events.append(ev);
	}
	else {
		if (ev->event_class == EVC_SYSTEM && ev->event_code == SYSTEM_RESIZE) {
			kolgraph_resize(ev->pos_x, ev->pos_y);
			display_fillbox_wh(0, 0, display_get_width(), display_get_height(), 240, true);
			display_logo();
		}
		else if (ev->event_class == EVC_SYSTEM && ev->event_code == SYSTEM_QUIT) {
			// Just a flag: the operation runs on until its caller looks at it.
			umgebung_t::quit_program = true;
		}
		delete ev;
	}
	progress = value;
	display();
}


void loadingscreen_t::display() const
{
	int const w = display_get_width();
	int const h = display_get_height();
	dr_prepare_flush();
	// An unknown number of steps shows an empty bar. In 64 bits: a game sent
	// over the network counts its bytes, and a few megabytes of them times
	// half the screen width pass 32 bits.
	uint32 const length = max_progress ? (uint32)((uint64)(w / 2) * progress / max_progress) : 0;
	if (info) {
		display_text_proportional_len_clip(w / 2, h / 2 - font_line_height - 12, info, DT_ALIGN_CENTER | DT_DIRTY, 215, -1);
	}
	display_bevel_box(w / 4 - 2, h / 2 - 9, w / 2 + 4, 20, 15, 11);
	display_bevel_box(w / 4 - 1, h / 2 - 8, w / 2 + 2, 18, 11, 15);
	display_fillbox_wh(w / 4, h / 2 - 7, w / 2, 16, 213, true);
	// At a screen width of 800, step 25 of 100 fills 400 * 25 / 100 = 100 pixels.
	display_fillbox_wh(w / 4, h / 2 - 5, (int)length, 12, 147, true);
	// Drawn after both fills, which would otherwise cover it.
	if (title) {
		display_text_proportional_len_clip(w / 2, h / 2 - 4, title, DT_ALIGN_CENTER, 215, -1);
	}
	dr_flush();
}
