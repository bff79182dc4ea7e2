// The window manager's drawing: title bars with their gadgets, the frame of
// the top window, resize corners, and the tooltips components register.

#include "kolwin.h"

#include <algorithm>

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/koord3d.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16.h"
#include "../platform/kolsys.h"
#include "gui_frame.h"
#include "kolwin_state.h"

using namespace kolwin_state;

namespace {

enum { SKIN_RESIZE_CORNER = 36 };

// Tooltip state: the text registered in this redraw, where, by whom.
struct tooltip_state_t
{
	// Both pointers to text are kept as given, not copied. This one is cleared at the end of
	// tooltip_display_step(), so a component must register again in every redraw in which its
	// tooltip is to stay.
	char const* text = nullptr;
	int x = 0, y = 0;
	// Compared by address and never dereferenced. Null means that no delay applies and the text is
	// shown at once.
	void const* owner = nullptr;
	void const* group = nullptr;
	// The dr_time() value from which the delay counts; it can be set back to shorten the wait.
	uint32 registered = 0;
	char const* fixed = nullptr;
};
tooltip_state_t tip;

// Returns 0xFFFF when there is no such image; the callers then draw a substitute by hand.
uint16 skin_image(int i)
{
	return skin_besch_t::bild_nr_of(skinverwaltung_t::menu_window_skin, i);
}

char const* gadget_label(uint8 const code)
{
	switch (code) {
		case GADGET_CLOSE: return "X";
		case GADGET_HELP: return "?";
		case GADGET_MIN_SIZE: return "=";
		case GADGET_PREVIOUS: return "<";
		case GADGET_NEXT: return ">";
		case GADGET_GOTO: return "*";
		case GADGET_PIN: return "s";
		case GADGET_PINNED: return "S";
		default: return "#";
	}
}

int win_draw_gadget(uint8 const code, int const x, int const y, uint8 const c, bool const pressed)
{
	display_vline_wh_clip(x, y, 16, (uint8)(c + 1), false);
	display_vline_wh_clip(x + 15, y + 1, 14, 240, false);
	display_vline_wh_clip(x + 16, y + 1, 14, (uint8)(c + 1), false);
	if (pressed) {
		display_fillbox_wh_clip(x + 1, y + 1, 14, 14, (uint8)((c & 0xF8) + std::max(7, (c & 7) + 2)), false);
	}
	uint16 const img = skin_image(code + 1);
	if (img != 0xFFFF) {
		display_color_img(img, x, y, 0, false, false);
	}
	else {
		display_text_proportional_len_clip(x + 4, y + 4, gadget_label(code), DT_ALIGN_LEFT | DT_CLIP, 240, -1);
	}
	return 16;
}

// The present gadgets from x, rightwards (leftwards with the buttons on the
// right); the width they take.
int win_draw_gadgets(kolwin_t const& w, int x, int const y, uint8 const c)
{
	int const step = umgebung_t::window_buttons_right ? -16 : 16;
	// The order here is the order on screen, with the close gadget outermost on either side. An
	// absent gadget takes no room, so the next one moves up. The goto gadget looks pressed for as
	// long as the frame's is_weltpos() holds.
	struct { bool present; uint8 code; bool pressed; } const order[] = {
		{ w.close_box, GADGET_CLOSE, w.close_pressed },
		{ w.min_size_box, GADGET_MIN_SIZE, false },
		{ w.help_box, GADGET_HELP, false },
		{ w.prev_box, GADGET_PREVIOUS, false },
		{ w.next_box, GADGET_NEXT, false },
		{ w.goto_box, GADGET_GOTO, w.frame->is_weltpos() },
		{ w.pin_box, w.pinned ? (uint8)GADGET_PINNED : (uint8)GADGET_PIN, w.pinned },
	};
	int width = 0;
	for (auto const& g : order) {
		if (g.present) {
			width += win_draw_gadget(g.code, x, y, c, g.pressed);
			x += step;
		}
	}
	return width;
}

// Draws the 16 pixel high bar, the gadgets and the name, followed by the map position if the frame
// has one. It also updates w.goto_box, so the entry is not const.
void win_draw_title_bar(kolwin_t& w, uint8 const c, uint8 const text_colour)
{
	koord const size = w.frame->get_fenstergroesse();
	int const x = w.position.x, y = w.position.y;
	clip_dimension const saved = display_get_clip_wh();
	// Keeps a long name or many gadgets from running over the window's edge. The caller's clipping
	// is put back at the end.
	display_set_clip_wh(x, y, size.x, size.y);
	display_fillbox_wh_clip(x, y, size.x, 1, (uint8)(c + 1), false);
	display_fillbox_wh_clip(x, y + 1, size.x, 14, c, false);
	display_fillbox_wh_clip(x, y + 15, size.x, 1, 240, false);
	display_vline_wh_clip(x + size.x - 1, y, 15, 240, false);

	koord3d const weltpos = w.frame->get_weltpos(false);
	// Must be set before win_draw_gadgets(), which reads it to decide whether the goto gadget is
	// present.
	w.goto_box = weltpos != koord3d::invalid;
	int const gadgets_x = umgebung_t::window_buttons_right ? x + size.x - 20 : x;
	int const g = win_draw_gadgets(w, gadgets_x, y, c);

	// With three gadgets on the left g is 48, and the name starts at x + 52. With the gadgets on
	// the right the name starts at x + 4 whatever their number.
	int const title_x = umgebung_t::window_buttons_right ? x + 4 : x + 4 + g;
	int const text_y = y + (16 - font_ascent) / 2;
	char const* const name = w.frame->get_name();
	int const title_w = display_text_proportional_len_clip(title_x, text_y, name ? name : "", DT_ALIGN_LEFT | DT_CLIP, text_colour, -1);
	if (w.goto_box) {
		display_text_proportional_len_clip(title_x + title_w + 8, text_y, weltpos.get_2d().get_bracketed_str(),
		                                   DT_ALIGN_LEFT | DT_CLIP, text_colour, -1);
	}
	display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}

void win_draw_resize_corner(koord const pos, koord const size)
{
	koord const corner = pos + size;
	uint16 const img = skin_image(SKIN_RESIZE_CORNER);
	if (img != 0xFFFF) {
		int ox, oy, ow, oh;
		display_get_base_image_offset(img, ox, oy, ow, oh);
		display_color_img(img, corner.x - ox, corner.y - oy, 0, false, false);
		return;
	}
	// A striped triangle in the lower right, its first row empty.
	for (int i = 0; i < 12; i++) {
		// Row i is i pixels wide and ends at the right edge. The last, i = 11, covers corner.x -
		// 11 to corner.x - 1 at corner.y - 1, just inside the window.
		display_fillbox_wh(corner.x - i, corner.y - 12 + i, i, 1, (i & 1) ? 240 : 233, true);
	}
}

void win_draw_one(uint32 const index)
{
	kolwin_t& w = win_stack[index];
	bool const top = index + 1 == win_stack.get_count();
	uint16 const title = w.frame->get_titelcolor();
	// The frame's title colour gives the row of eight shades, and the settings give the shade
	// within it. The mask also drops what a title colour holds above its low byte.
	uint8 const c = (uint8)((title & 0xF8) + (top ? umgebung_t::front_window_bar_color : umgebung_t::bottom_window_bar_color));
	uint8 const text_colour = top ? umgebung_t::front_window_text_color : umgebung_t::bottom_window_text_color;
	// Asked anew at each redraw, and before the title bar is drawn, because its gadgets depend on
	// it.
	w.help_box = w.frame->get_hilfe_datei() != nullptr;
	if (w.show_title) {
		win_draw_title_bar(w, c, text_colour);
	}
	koord const pos = w.position, size = w.frame->get_fenstergroesse();
	if (umgebung_t::window_frame_active && top) {
		// A window without a title is framed from below the place the bar would take. The box lies
		// one pixel outside the window on each side: a titled window 100 high gets one of 102
		// starting at pos.y - 1, and a rolled-up one gets 18, the bar's 16 plus 2.
		int const t = w.show_title ? 0 : GUI_TITLEBAR_HEIGHT;
		int const h = w.rolled_up ? 18 - t : size.y - t + 2;
		display_bevel_box(pos.x - 1, pos.y - 1 + t, size.x + 2, h, c, (uint8)(c + 1));
	}
	if (w.rolled_up) {
		return;
	}
	w.frame->zeichnen(pos, size);
	if (w.frame->get_resizemode() != RESIZE_NONE) {
		win_draw_resize_corner(pos, size);
	}
}

// The window under the pointer: only its components may show tooltips.
gui_frame_t* window_under_pointer()
{
	int const mx = get_mouse_x(), my = get_mouse_y();
	// Goes from the top of the stack down, so that where windows overlap the one in front is
	// found.
	for (uint32 i = win_stack.get_count(); i-- > 0;) {
		kolwin_t const& w = win_stack[i];
		int const rx = mx - w.position.x, ry = my - w.position.y;
		// A rolled-up window shows only its title bar, so the pointer is tested against that and
		// not against the frame's full area.
		if (w.rolled_up) {
			if (rx >= 0 && rx < w.frame->get_fenstergroesse().x && ry >= 0 && ry < GUI_TITLEBAR_HEIGHT) {
				return w.frame;
			}
		}
		else if (w.frame->getroffen(rx, ry)) {
			return w.frame;
		}
	}
	return nullptr;
}

void draw_tooltip_box(int x, int y, char const* text)
{
	int const width = proportional_string_len_width(text, (size_t)-1) + 7;
	// Moves the box left until it ends at the screen's right edge. On a screen 800 wide, a box of
	// 100 starts at 700 at the latest. The next line keeps it below the toolbar.
	x = std::min(x, display_get_width() - width);
	y = std::max(win_get_toolbar_height() + 7, y);
	display_text_in_bevel_box(x, y, width, 0, umgebung_t::tooltip_background_color, umgebung_t::tooltip_text_color, text, true);
}

} // namespace


void win_draw_all()
{
	// Comes before any frame pointer or index is taken from win_stack, so that none is held across
	// the flush.
	win_flush_kill_list();
	win_tip_frame = window_under_pointer();
	// From the bottom up, so that later windows cover earlier ones. While a frame draws,
	// win_busy_frame names it, and win_register_tooltip() uses that to tell whose components are
	// calling.
	for (uint32 i = 0; i < win_stack.get_count(); i++) {
		win_busy_frame = win_stack[i].frame;
		win_draw_one(i);
	}
	win_busy_frame = nullptr;
}


void win_set_fixed_tooltip(char const* const text)
{
	// The pointer is kept until it is replaced or the state is reset, so the text must live that
	// long.
	tip.fixed = text;
}


char const* win_get_fixed_tooltip() { return tip.fixed; }


void win_register_tooltip(int const x, int const y, char const* const text, void const* const owner, void const* const group)
{
	// Refuses tooltips from windows the pointer is not over. Outside of window drawing
	// win_busy_frame is null, so a call then counts only if the pointer is over no window.
	if (win_busy_frame != win_tip_frame) {
		return;
	}
	tip.text = text;
	// Text and position are renewed at every call, but the clock starts only when the owner
	// changes. Otherwise the registration in each redraw would put the tooltip off for ever.
	if (owner != tip.owner) {
		tip.owner = owner;
		if (!owner) {
			tip.group = nullptr;
		}
		else {
			uint32 const now = dr_time();
			if (group && group == tip.group) {
				// A neighbour of the same group shows after a quarter of the delay.
				uint32 const q = umgebung_t::tooltip_delay - umgebung_t::tooltip_delay / 4;
				uint32 const since = now - tip.registered;
				bool const recent = since > q && since <= umgebung_t::tooltip_delay + umgebung_t::tooltip_duration;
				tip.registered = recent ? now - q : now;
			}
			else {
				tip.group = group;
				tip.registered = now;
			}
		}
	}
	tip.x = x;
	tip.y = y;
}


void win_reset_tooltip_timer()
{
	// Once the clock itself is past delay plus duration, this makes an owned tooltip look expired.
	// It stays hidden until another owner registers.
	tip.registered = 0;
}


// Shows what was registered since the last call, so it belongs after the drawing that registers
// tooltips. The fixed text appears only when no other text is registered, even if that one is
// still waiting for its delay.
void kolwin_state::tooltip_display_step()
{
	if (tip.text && *tip.text) {
		uint32 const since = dr_time() - tip.registered;
		// With a delay of 500 and a duration of 5000 the tooltip is visible from 501 to 5500 after
		// its registration.
		bool const due = since > umgebung_t::tooltip_delay && since <= umgebung_t::tooltip_delay + umgebung_t::tooltip_duration;
		if (!tip.owner || due) {
			draw_tooltip_box(tip.x, tip.y, tip.text);
		}
	}
	else if (tip.fixed && *tip.fixed) {
		draw_tooltip_box(get_mouse_x() + 16, get_mouse_y() - 16, tip.fixed);
	}
	// Nothing was registered in this redraw, so the pointer has left the component. Forgetting the
	// owner makes a return to it start a new delay.
	if (!tip.text) {
		tip.owner = nullptr;
		tip.group = nullptr;
	}
	tip.text = nullptr;
}


void kolwin_state::tooltip_limit_y(int const max_y)
{
	// Works on the position already registered, so it has to run after the registration and before
	// tooltip_display_step().
	tip.y = std::min(tip.y, max_y);
}


void kolwin_state::tooltip_set_direct(int const x, int const y, char const* const text)
{
	tip.x = x;
	tip.y = y;
	tip.text = text;
	tip.owner = nullptr;
}


void kolwin_state::tooltip_reset_state()
{
	// Drops the fixed text as well as the registered one.
	tip = tooltip_state_t();
}
