// The window stack, its event dispatch and its drawing.

#include "kolwin.h"

#include <cstdio>

#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dings/zeiger.h"
#include "../kolevent.h"
#include "../kolhalt.h"
#include "../kolgraph16.h"
#include "../kolmenu.h"
#include "../kolmenu_toolbar.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "fabrik_info.h"
#include "gui_frame.h"
#include "halt_detail.h"
#include "halt_info.h"
#include "help_frame.h"
#include "ki_kontroll.h"
#include "kolwin_state.h"
#include "message_frame.h"
#include "message_option.h"
#include "money_frame.h"
#include "schedule_list.h"
#include "news_window.h"
#include "stadt_info.h"
#include "ticker.h"
#include "werkzeug_waehler.h"
#include "map_frame.h"
#include "convoi_detail.h"
#include "convoi_info.h"
#include "fahrplan_gui.h"
#include "line_management_gui.h"

using namespace kolwin_state;

// The open windows are kept in one array whose last entry is the topmost window, and input,
// drawing, ageing and savegames all work on it. check_pos_win offers each event to the tool bar,
// then to the top window for keys, to a window being dragged, to the bottom bands, and last to the
// first window hit from the top down. While a frame runs its own code it is recorded in
// win_busy_frame; closing it then only puts it on win_kill_list, and win_flush_kill_list destroys
// it afterwards. win_redraw_screen draws a frame of the display and ages the timed windows, and
// rdwr_all_win writes the stack to a savegame or opens windows from one.
sint16 kolwin_t::shown_height() const
{
	// A rolled-up window counts as 18 pixels high whatever its frame measures, so other windows
	// snap to the strip and not to the hidden body.
	return rolled_up ? (sint16)18 : frame->get_fenstergroesse().y;
}

namespace kolwin_state {

// Index order is stacking order. Removing or raising a window shifts the entries after it, so an
// index or reference must be fetched again after either.
vector_tpl<kolwin_t> win_stack(64);
// Holds copies of entries whose frame was busy when it was closed. The original may still be on
// win_stack (win_close) or be gone from it already (close_all_but).
vector_tpl<kolwin_t> win_kill_list(64);
// Code that calls into a frame sets this before and resets it after; win_close compares against it
// to decide between destroying at once and queueing.
gui_frame_t* win_busy_frame = nullptr;
gui_frame_t* win_tip_frame = nullptr;
karte_t* attached_world = nullptr;
// Set whenever a window is destroyed; the next win_redraw_screen marks the whole display dirty and
// clears it.
bool win_full_redraw = false;
// Worked out anew in each redraw; event dispatch and snapping use the value of the last one.
bool ticker_shown = false;

// The palette of toolbar 0 serves as the main tool bar. Events and redraws reach it by direct
// calls, not through the stack, and it is null while no toolbar exists.
werkzeug_waehler_t* main_toolbar_palette()
{
	if (werkzeug_t::toolbar_tool.get_count() == 0) {
		return nullptr;
	}
	return werkzeug_t::toolbar_tool[0]->get_werkzeug_waehler();
}

void mark_window_dirty(kolwin_t const& w)
{
	// The far edges are inclusive, hence the -1: a window at x 100 with width 200 marks 100 to
	// 299. The full frame size is used even when rolled up, so that the area the body has just
	// left is repainted too.
	koord const size = w.frame->get_fenstergroesse();
	mark_rect_dirty_clip(w.position.x, w.position.y, w.position.x + size.x - 1, w.position.y + size.y - 1);
}

void mark_title_dirty(kolwin_t const& w)
{
	koord const size = w.frame->get_fenstergroesse();
	mark_rect_dirty_clip(w.position.x, w.position.y, w.position.x + size.x - 1, w.position.y + GUI_TITLEBAR_HEIGHT - 1);
}

} // namespace kolwin_state

namespace {

// TIMED_REDRAWS counts redraws and not time. MAX_WINDOWS limits the stack and also sets the record
// limit for loading, 4 * 64 = 256.
enum { MAX_WINDOWS = 64, TIMED_REDRAWS = 80 };

// Stack index of the window being moved, -1 for none. Windows can close during a drag, so it is
// compared with the stack size before use.
int drag_move_index = -1;
int drag_resize_index = -1;

void send_notice(gui_frame_t* const frame, uint32 const code)
{
	event_t ev;
	ev.event_class = EVC_WINDOW;
	ev.event_code = code;
	// The frame counts as busy during the notice, so closing itself in its handler does not delete
	// it under its own feet. The earlier value is put back because a notice can be sent while
	// another window is handling an event.
	gui_frame_t* const busy = win_busy_frame;
	win_busy_frame = frame;
	frame->infowin_event(&ev);
	win_busy_frame = busy;
}

char const* title_of(gui_frame_t const* const frame)
{
	return frame->get_name() ? frame->get_name() : "";
}

// The entry comes by value because callers take it off the stack first. The frame must live until
// its area is marked, its title logged and WIN_CLOSE delivered; the delete comes last.
void win_destroy_entry(kolwin_t const entry)
{
	if (!entry.frame) {
		return;
	}
	mark_window_dirty(entry);
	program_log->message("win_close()", "window '%s' closed", title_of(entry.frame));
	send_notice(entry.frame, WIN_CLOSE);
	if (!(entry.type & WIN_KEEP_FRAME)) {
		// Without this a queued copy would make the next flush destroy the same frame a second
		// time.
		win_kill_list.remove(entry);
		delete entry.frame;
	}
	win_full_redraw = true;
}

} // namespace

void kolwin_state::win_flush_kill_list()
{
	// Each entry leaves both lists before it is destroyed, since a closing frame may close other
	// windows and change the lists. The count is read again on every pass, so entries queued
	// meanwhile are handled too.
	while (win_kill_list.get_count() > 0) {
		kolwin_t const entry = win_kill_list[0];
		win_kill_list.remove_at(0);
		win_stack.remove(entry);
		win_destroy_entry(entry);
	}
}

namespace {

int index_of(gui_frame_t const* const gui)
{
	for (uint32 i = 0; i < win_stack.get_count(); i++) {
		if (win_stack[i].frame == gui) {
			return (int)i;
		}
	}
	return -1;
}

// Moves an entry to the end and returns its new index: raising index 0 of A, B, C gives B, C, A
// and returns 2. For a window already on top nothing happens, so it gets no WIN_TOP and stays
// rolled up if it was. The index must be valid.
int win_raise_index(int const index, bool const keep_rolled_up)
{
	int const top = (int)win_stack.get_count() - 1;
	if (index == top) {
		return index;
	}
	mark_title_dirty(win_stack[(uint32)top]);
	kolwin_t entry = win_stack[(uint32)index];
	win_stack.remove_at((uint32)index);
	if (!keep_rolled_up) {
		entry.rolled_up = false;
	}
	win_stack.append(entry);
	mark_window_dirty(entry);
	send_notice(entry.frame, WIN_TOP);
	return (int)win_stack.get_count() - 1;
}

uint8 win_gadget_at(kolwin_t const& w, int const x0, int const x)
{
	// Boxes are 16 pixels wide and an absent one leaves no gap. With x0 = 100, buttons on the left
	// and just close and help present, close covers 100 to 115 and help 116 to 131, so x = 120
	// gives GADGET_HELP. On the right the row runs leftwards from x0. Only x is tested; the caller
	// checks the rows.
	int const step = umgebung_t::window_buttons_right ? -16 : 16;
	struct { bool present; uint8 code; } const order[] = {
		{ w.close_box, GADGET_CLOSE }, { w.min_size_box, GADGET_MIN_SIZE }, { w.help_box, GADGET_HELP },
		{ w.prev_box, GADGET_PREVIOUS }, { w.next_box, GADGET_NEXT }, { w.goto_box, GADGET_GOTO }, { w.pin_box, GADGET_PIN },
	};
	int k = 0;
	for (auto const& g : order) {
		if (!g.present) {
			continue;
		}
		int const left = x0 + k * step;
		if (x >= left && x <= left + 15) {
			return g.code;
		}
		k++;
	}
	return GADGET_NONE;
}

// A coordinate jumps to a candidate edge within the snap distance.
void win_snap_value(sint16& result, int const unsnapped, int const candidate)
{
	// The distance is taken from the unsnapped value, so one snap cannot bring the next candidate
	// into reach. The last candidate in range wins: with distance 8 and 95 unsnapped, 100 and then
	// 90 end at 90.
	int const d = candidate - unsnapped;
	if ((d < 0 ? -d : d) <= umgebung_t::window_snap_distance) {
		result = (sint16)candidate;
	}
}

// Snaps a move (the size unchanged) or a resize (the position unchanged) to
// the edges of the other windows and of the desktop.
void win_snap_rect(int const index, koord& result, koord const p, koord const s, koord const n, koord const t)
{
	// p and s are position and size before the drag step, n and t the wanted ones. The result is a
	// position in a move and a size in a resize; if both differ it counts as a resize.
	bool const moving = t == s && n != p;
	bool const resizing = t != s;
	if (!moving && !resizing) {
		return;
	}
	// A copy is needed because result changes while further edges are offered.
	koord const unsnapped = result;
	auto offer = [&](koord const c, koord const cs) {
		if (moving) {
			// Edges of the same side: right to right, then left to left. For a window 100 wide and
			// another at x 300 with width 200 the candidates are 400 and 300. The old position
			// decides whether the two are level with each other, and touching is enough.
			if (p.y + s.y >= c.y && p.y <= c.y + cs.y) {
				win_snap_value(result.x, unsnapped.x, c.x + cs.x - s.x);
				win_snap_value(result.x, unsnapped.x, c.x);
			}
			// Opposite edges, which put the windows side by side: 200 and 500 with the same
			// numbers. Here the new position must really overlap the other's rows.
			if (n.y + s.y > c.y && n.y < c.y + cs.y) {
				win_snap_value(result.x, unsnapped.x, c.x - s.x);
				win_snap_value(result.x, unsnapped.x, c.x + cs.x);
			}
			if (p.x + s.x >= c.x && p.x <= c.x + cs.x) {
				win_snap_value(result.y, unsnapped.y, c.y + cs.y - s.y);
				win_snap_value(result.y, unsnapped.y, c.y);
			}
			if (n.x + s.x > c.x && n.x < c.x + cs.x) {
				win_snap_value(result.y, unsnapped.y, c.y - s.y);
				win_snap_value(result.y, unsnapped.y, c.y + cs.y);
			}
			return;
		}
		// In a resize the left and top edges stay put, so a candidate is a size, the target edge
		// less the own position: an edge at 500 and a left side at 120 give a width of 380.
		if (p.y + s.y >= c.y && p.y <= c.y + cs.y) {
			win_snap_value(result.x, unsnapped.x, c.x + cs.x - p.x);
		}
		if (p.y + t.y > c.y && p.y < c.y + cs.y) {
			win_snap_value(result.x, unsnapped.x, c.x - p.x);
		}
		if (p.x + s.x >= c.x && p.x <= c.x + cs.x) {
			win_snap_value(result.y, unsnapped.y, c.y + cs.y - p.y);
		}
		if (p.x + t.x > c.x && p.x < c.x + cs.x) {
			win_snap_value(result.y, unsnapped.y, c.y - p.y);
		}
	};
	for (uint32 i = 0; i < win_stack.get_count(); i++) {
		if ((int)i == index) {
			continue;
		}
		kolwin_t const& w = win_stack[i];
		offer(w.position, koord(w.frame->get_fenstergroesse().x, w.shown_height()));
	}
	int const h = win_get_toolbar_height();
	// The desktop lies between the tool bar and the bottom bands: 600 high, with a tool bar of 32
	// and the ticker shown, leaves 536. It is offered last and so wins over the windows' edges.
	int const desktop_h = display_get_height() - h - 16 - (ticker_shown ? 16 : 0);
	offer(koord(0, (sint16)h), koord((sint16)display_get_width(), (sint16)desktop_h));
}

void win_drag_move(int const index, event_t const* const ev)
{
	kolwin_t& w = win_stack[(uint32)index];
	koord const p = w.position;
	koord const size(w.frame->get_fenstergroesse().x, w.shown_height());
	koord n = p + koord((sint16)(ev->pos_x - ev->press_x), (sint16)(ev->pos_y - ev->press_y));
	if (umgebung_t::window_snap_distance > 0) {
		win_snap_rect(index, n, p, size, n, size);
	}
	int const h = win_get_toolbar_height();
	int nx = n.x, ny = n.y;
	// Part of the window stays in reach: a width of 200 allows x down to -192, which leaves 8
	// columns, and at the right edge 16 columns remain. Vertically it cannot go above the tool bar
	// or below the last 24 rows.
	nx = nx < 8 - size.x ? 8 - size.x : nx > display_get_width() - 16 ? display_get_width() - 16 : nx;
	ny = ny < h ? h : ny > display_get_height() - 24 ? display_get_height() - 24 : ny;
	int const dx = nx - p.x, dy = ny - p.y;
	// Marked before and after the change, so both the place it leaves and the one it takes are
	// repainted.
	mark_window_dirty(w);
	w.position = koord((sint16)nx, (sint16)ny);
	mark_window_dirty(w);
	// Passes on the distance really moved and not the pointer's, so what snapping or the limits
	// held back is not lost to the next drag step.
	change_drag_start(dx, dy);
}

void win_drag_resize(int const index, event_t const* const ev)
{
	kolwin_t& w = win_stack[(uint32)index];
	koord const s = w.frame->get_fenstergroesse();
	koord t = s + koord((sint16)(ev->pos_x - ev->press_x), (sint16)(ev->pos_y - ev->press_y));
	if (umgebung_t::window_snap_distance > 0) {
		win_snap_rect(index, t, w.position, s, w.position, t);
	}
	mark_window_dirty(w);
	event_t resize = *ev;
	resize.event_class = EVC_WINDOW_RESIZE;
	resize.event_code = 0;
	// The frame learns the size only through the pointer position, so the snapped change is turned
	// back into one: a press at 300 and a width going from 200 to 212 give 312.
	resize.pos_x = ev->press_x + t.x - s.x;
	resize.pos_y = ev->press_y + t.y - s.y;
	w.frame->infowin_event(&resize);
}

// The title bar's gadgets and moving; the event lies in the title rows.
void title_bar_event(int const index, event_t* const ev, int const x)
{
	kolwin_t& w = win_stack[(uint32)index];
	drag_move_index = -1;
	// Asked again at each title event because the frame's help file may have changed since it was
	// opened, and the box shifts those after it.
	w.help_box = w.frame->get_hilfe_datei() != nullptr;
	// Left edge of the first box. With buttons on the right, a window at x 100 with width 200 has
	// it at 280.
	int const x0 = umgebung_t::window_buttons_right ? w.position.x + w.frame->get_fenstergroesse().x - 20 : w.position.x;
	bool const left_click = ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT;
	// For a release, x is still the point of the press, so this case means that the press was on
	// the box.
	switch (win_gadget_at(w, x0, x)) {
		case GADGET_CLOSE:
			if (left_click) {
				w.close_pressed = true;
				mark_title_dirty(w);
			}
			else if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT) {
				// The pointer must still be on the close box at release; letting go elsewhere
				// cancels the close.
				bool const on_rows = ev->pos_y >= w.position.y && ev->pos_y < w.position.y + GUI_TITLEBAR_HEIGHT;
				if (on_rows && win_gadget_at(w, x0, ev->pos_x) == GADGET_CLOSE) {
					// check_pos_win has made this frame busy, so the close is only queued and w
					// stays valid until the flush.
					win_close(w.frame);
				}
				else {
					w.close_pressed = false;
				}
			}
			break;
		case GADGET_MIN_SIZE:
			if (left_click) {
				ev->event_class = EVC_WINDOW_MIN_SIZE;
				ev->event_code = 0;
				w.frame->infowin_event(ev);
			}
			break;
		case GADGET_PREVIOUS: case GADGET_NEXT:
			if (left_click) {
				// The page event's code tells the direction, 1 for next and 2 for previous.
				ev->event_code = win_gadget_at(w, x0, x) == GADGET_NEXT ? 1 : 2;
				ev->event_class = EVC_WINDOW_PAGE;
				w.frame->infowin_event(ev);
			}
			break;
		case GADGET_PIN:
			if (left_click) {
				w.pinned = !w.pinned;
				mark_title_dirty(w);
			}
			break;
		case GADGET_GOTO:
			if (left_click && attached_world) {
				koord3d const pos = w.frame->get_weltpos(true);
				if (pos != koord3d::invalid) {
					attached_world->set_world_position_3d(pos);
				}
			}
			break;
		case GADGET_HELP:
			if (left_click) {
				help_frame_t::open_help(w.frame->get_hilfe_datei());
			}
			break;
		default:
			if (ev->event_class == EVC_DRAG && ev->event_code == MOUSE_LEFT) {
				// Raising changes the index and leaves w referring to another entry, so the drag
				// goes on with the returned index.
				int const top = win_raise_index(index, false);
				win_drag_move(top, ev);
				drag_move_index = top;
			}
			else if (ev->event_class == EVC_PRESS && ev->event_code == MOUSE_RIGHT) {
				w.rolled_up = !w.rolled_up;
				mark_window_dirty(w);
			}
			break;
	}
}

} // namespace


// Returns the new number of windows, or -1 when the window is refused: its magic is open already,
// in which case that window is raised instead, or the stack is full. After -1 the caller still
// owns the frame.
int win_open_at(int x, int y, gui_frame_t* const gui, uint8 const type, sint32 const magic)
{
	if (gui == nullptr || magic == 0) {
		kol_assert_fail("kolwin", __LINE__, "gui!=NULL && magic!=0");
	}
	// Magic -1 stands for no identity, so any number of such windows may be open.
	if (magic != -1) {
		if (gui_frame_t* const open = win_find_magic(magic)) {
			win_raise(open, false);
			return -1;
		}
	}
	if (win_stack.get_count() >= MAX_WINDOWS) {
		for (kolwin_t const& w : win_stack) {
			// On a full stack the lowest news window without a magic makes room. The loop must end
			// right after the close, which changes the array it runs over.
			if (w.magic == -1 && dynamic_cast<news_window const*>(w.frame)) {
				win_close(w.frame);
				break;
			}
		}
		// Counted again, since there may have been no such window, or it was busy and is merely
		// queued.
		if (win_stack.get_count() > MAX_WINDOWS - 1) {
			return -1;
		}
	}
	if (win_stack.get_count() > 0) {
		mark_title_dirty(win_stack[win_stack.get_count() - 1]);
	}
	kolwin_t entry;
	entry.close_box = true;
	entry.show_title = gui->has_title();
	entry.help_box = gui->get_hilfe_datei() != nullptr;
	entry.prev_box = gui->has_prev();
	entry.next_box = gui->has_next();
	entry.min_size_box = gui->has_min_sizer();
	entry.pin_box = gui->has_sticky();
	entry.frame = gui;
	entry.type = (type & WIN_TIMED) ? (uint8)WIN_PLAIN : type;
	// A timer of -1 means no time limit; win_age_timed counts down only values above 0.
	entry.timer = (type & WIN_TIMED) ? (sint32)TIMED_REDRAWS : -1;
	entry.magic = magic;
	win_stack.append(entry);
	send_notice(gui, WIN_OPEN);

	// Read after WIN_OPEN, so that a frame which sets its size in that notice is placed by the new
	// one.
	koord const size = gui->get_fenstergroesse();
	int const h = win_get_toolbar_height();
	if (x == -1) {
		if (type & WIN_STACKED) {
			// Looks for the row below the lowest stacked window. With a tool bar of 32 and stacked
			// windows at y 32 (100 high) and y 132 (50 high), y goes from 32 to 132 to 182. The
			// loop stops before the last entry, which is the new window itself.
			y = h;
			for (uint32 i = 0; i + 1 < win_stack.get_count(); i++) {
				kolwin_t const& o = win_stack[i];
				if ((o.type & WIN_STACKED) && o.position.y >= y) {
					int const bottom = o.position.y + o.frame->get_fenstergroesse().y;
					if (bottom >= y) {
						y = bottom;
					}
				}
			}
			x = 0;
			y = y < display_get_height() - size.y ? y : display_get_height() - size.y;
		}
		else {
			// Centred on the pointer, with the lower edge 32 pixels above it.
			int const px = get_mouse_x() - size.x / 2, py = get_mouse_y() - size.y - 32;
			x = px < display_get_width() - size.x ? px : display_get_width() - size.x;
			y = py < display_get_height() - size.y ? py : display_get_height() - size.y;
		}
	}
	else {
		// A window placed by hand stays on the screen too; one larger than the
		// screen keeps its title bar and left edge in sight.
		x = x < display_get_width() - size.x ? x : display_get_width() - size.x;
		y = y < display_get_height() - size.y ? y : display_get_height() - size.y;
	}
	// These limits come after the right and bottom ones so that they win where both cannot hold.
	x = x < 0 ? 0 : x;
	y = y < h ? h : y;
	kolwin_t& stored = win_stack[win_stack.get_count() - 1];
	stored.position = koord((sint16)x, (sint16)y);
	// Where it stands, for whoever follows the program through its log.
	program_log->message("win_open_at()", "window '%s' opened at %d,%d size %d,%d", title_of(gui), x, y, size.x, size.y);
	mark_window_dirty(stored);
	return (int)win_stack.get_count();
}


int win_open(gui_frame_t* const gui, uint8 const type, sint32 const magic)
{
	return win_open_at(-1, -1, gui, type, magic);
}


// The frame must not be used after a result of -1, and it must be a new one: a frame in use
// elsewhere would be deleted on a refusal too.
int win_open_new_at(int const x, int const y, gui_frame_t* const gui, uint8 const type, sint32 const magic)
{
	int const count = win_open_at(x, y, gui, type, magic);
	if (count < 0) {
		delete gui;
	}
	return count;
}


int win_open_new(gui_frame_t* const gui, uint8 const type, sint32 const magic)
{
	return win_open_new_at(-1, -1, gui, type, magic);
}


bool win_close(gui_frame_t* const gui)
{
	int const i = index_of(gui);
	if (i < 0) {
		return false;
	}
	kolwin_t const entry = win_stack[(uint32)i];
	// A busy frame stays on the stack until the flush, as deleting it now would destroy an object
	// whose method is still running. The result is true all the same.
	if (gui == win_busy_frame) {
		win_kill_list.append_unique(entry);
		return true;
	}
	win_stack.remove_at((uint32)i);
	win_destroy_entry(entry);
	return true;
}


bool win_close_magic(sint32 const magic)
{
	gui_frame_t* const gui = win_find_magic(magic);
	return gui && win_close(gui);
}


namespace {

// Closes every window the test does not keep, the busy one once its own
// handling has ended (at the next flush).
template <typename Keep>
void close_all_but(Keep const keep)
{
	for (uint32 i = 0; i < win_stack.get_count();) {
		kolwin_t const entry = win_stack[i];
		if (keep(entry)) {
			i++;
			continue;
		}
		// Off the stack before it is destroyed, so a close called from its own handler no longer
		// finds it. The next entry slides into place i, which is why i is not advanced.
		win_stack.remove_at(i);
		if (entry.frame == win_busy_frame) {
			win_kill_list.append_unique(entry);
			continue;
		}
		win_destroy_entry(entry);
		// A window may close others as it goes (a list its filter window),
		// below this place as well: the scan starts again.
		i = 0;
	}
}

} // namespace


void win_close_all(bool const also_pinned)
{
	close_all_but([also_pinned](kolwin_t const& entry) { return entry.pinned && !also_pinned; });
}


void win_close_of_player(spieler_t const* const sp)
{
	close_all_but([sp](kolwin_t const& entry) { return !entry.frame->belongs_to(sp); });
}


bool win_raise(gui_frame_t* const gui, bool const keep_rolled_up)
{
	// The last entry is left out, so the result is false for a window already on top as well as
	// for one that is not open.
	for (uint32 i = 0; i + 1 < win_stack.get_count(); i++) {
		if (win_stack[i].frame == gui) {
			win_raise_index((int)i, keep_rolled_up);
			return true;
		}
	}
	return false;
}


gui_frame_t* win_find_magic(sint32 const magic)
{
	// Many windows can share -1 and none is opened with 0, so neither can name a single window.
	if (magic == 0 || magic == -1) {
		return nullptr;
	}
	for (kolwin_t const& w : win_stack) {
		if (w.magic == magic) {
			return w.frame;
		}
	}
	return nullptr;
}


bool win_set_magic(gui_frame_t* const gui, sint32 const magic)
{
	int const i = index_of(gui);
	// Setting the magic the window already has fails too, because the search finds the window
	// itself. -1 is accepted and takes its identity away.
	if (i < 0 || magic == 0 || (magic != -1 && win_find_magic(magic))) {
		return false;
	}
	win_stack[(uint32)i].magic = magic;
	return true;
}


sint32 win_magic_of(void const* const object)
{
	uint64 const address = (uint64)(uintptr_t)object;
	// The upper half is folded into the lower, so 0x00007F1200345678 gives 0x0034296A. A small
	// result is lifted out of the reserved range, 0x1234 becoming 0x40001234; null gives
	// 0x40000000.
	uint32 const folded = (uint32)(address ^ (address >> 32));
	// Fixed magics, stop windows and the rdwr ids all lie below 0x80000; -1 means none.
	if (folded == 0xFFFFFFFFu) {
		return (sint32)0xBFFFFFFFu;
	}
	return (sint32)(folded < 0x80000u ? folded | 0x40000000u : folded);
}


gui_frame_t* win_top_frame()
{
	return win_stack.get_count() ? win_stack.back().frame : nullptr;
}


gui_komponente_t* win_focus_component()
{
	return win_stack.get_count() ? win_stack.back().frame->get_focus() : nullptr;
}


bool win_is_topmost(gui_frame_t const* const gui)
{
	// Without the null test a null argument would count as topmost on an empty stack, where
	// win_top_frame is null as well.
	return gui && win_top_frame() == gui;
}


bool win_is_shown(gui_frame_t const* const gui)
{
	int const i = index_of(gui);
	// A window closed during its own handling is still on the stack until the flush, so the kill
	// list has to be asked too.
	return i >= 0 && !win_kill_list.is_contained(win_stack[(uint32)i]);
}


uint32 win_count()
{
	return win_stack.get_count();
}


koord win_pos_of(gui_frame_t const* const gui)
{
	for (uint32 i = win_stack.get_count(); i-- > 0;) {
		if (win_stack[i].frame == gui) {
			return win_stack[i].position;
		}
	}
	return koord(-1, -1);
}


// Takes the position as given; the limits of win_open_at are not applied.
void win_move_to(gui_frame_t* const gui, int const x, int const y)
{
	for (uint32 i = win_stack.get_count(); i-- > 0;) {
		if (win_stack[i].frame == gui) {
			win_stack[i].position = koord((sint16)x, (sint16)y);
			mark_window_dirty(win_stack[i]);
			return;
		}
	}
}


void win_rotate_all(sint16 const map_size)
{
	for (uint32 i = 0; i < win_stack.get_count(); i++) {
		win_stack[i].frame->map_rotate90(map_size);
	}
}


void win_attach_world(karte_t* const welt)
{
	attached_world = welt;
}


karte_t* win_get_world()
{
	return attached_world;
}


bool win_zoom_step(bool const zoom_in)
{
	return zoom_in ? zoom_factor_up() : zoom_factor_down();
}


void win_wait_event(event_t* const ev)
{
	wait_event(ev);
}


sint16 win_get_toolbar_height()
{
	if (werkzeug_t::toolbar_tool.get_count() == 0) {
		return 0;
	}
	return werkzeug_t::toolbar_tool[0]->iconsize.y;
}


void win_poll_event(event_t* const ev)
{
	poll_event(ev);
	if (ev->event_class == EVC_SYSTEM && ev->event_code == SYSTEM_RESIZE) {
		// For this event the position fields carry the new size. Setting the class to EVC_NONE
		// keeps callers from taking them for a pointer position.
		kolgraph_resize(ev->pos_x, ev->pos_y);
		ticker_repaint();
		ev->event_class = EVC_NONE;
	}
	else if (ev->event_class == EVC_SYSTEM && ev->event_code == SYSTEM_REDRAW) {
		// The window was uncovered or mapped late: what it showed is lost.
		display_mark_all_dirty();
		if (attached_world) {
			attached_world->set_dirty();
		}
		ev->event_class = EVC_NONE;
	}
}


bool check_pos_win(event_t* const ev)
{
	if (ev->event_class == EVC_NONE) {
		// An idle event reaches no window, but queued windows are still destroyed.
		win_flush_kill_list();
		return false;
	}
	// A drag ends with the left release, or when the button is found to be up without one. The
	// release itself is used up, so the window below the pointer does not take it for a click.
	if ((drag_move_index != -1 || drag_resize_index != -1)
	    && ((ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT) || (ev->buttons & 1) == 0)) {
		drag_move_index = drag_resize_index = -1;
		if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_LEFT) {
			return true;
		}
	}
	if (ev->event_class == EVC_PRESS) {
		win_reset_tooltip_timer();
	}
	bool const is_key = ev->event_class == EVC_KEY;
	// Apart from plain pointer movement, the place of the press decides: drags and releases go to
	// where the button went down, even if the pointer has left that window.
	int const x = ev->event_class == EVC_MOVE ? ev->pos_x : ev->press_x;
	int const y = ev->event_class == EVC_MOVE ? ev->pos_y : ev->press_y;

	if (werkzeug_waehler_t* const bar = main_toolbar_palette()) {
		if (!is_key && y < win_get_toolbar_height()) {
			gui_frame_t* const busy = win_busy_frame;
			win_busy_frame = bar;
			event_t copy = *ev;
			bar->infowin_event(&copy);
			win_busy_frame = busy;
			return true;
		}
	}
	if (is_key) {
		// Keys go to the top window alone. With no window, or a rolled-up one on top, they are
		// left to the caller.
		if (win_stack.get_count() == 0) {
			return false;
		}
		kolwin_t const& top = win_stack.back();
		if (top.rolled_up) {
			return false;
		}
		win_busy_frame = top.frame;
		bool const taken = top.frame->infowin_event(ev);
		win_busy_frame = nullptr;
		// The flush may delete the top frame, so its answer is fetched beforehand and top is not
		// touched again.
		win_flush_kill_list();
		return taken;
	}
	bool const left_drag = (ev->event_class == EVC_DRAG || ev->event_class == EVC_REPEAT) && ev->event_code == MOUSE_LEFT;
	// Served before the hit test, so a window keeps following a pointer that has run ahead of it.
	if (drag_move_index >= 0 && drag_move_index < (int)win_stack.get_count() && left_drag) {
		win_drag_move(drag_move_index, ev);
		return true;
	}
	if (drag_resize_index >= 0 && drag_resize_index < (int)win_stack.get_count() && left_drag) {
		win_drag_resize(drag_resize_index, ev);
		return true;
	}
	if (attached_world && y > display_get_height() - 16) {
		return true;  // the status bar
	}
	// With a display height of 600 and a world attached, rows 569 to 584 are the ticker's and
	// those from 585 the status bar's. Both swallow whatever falls on them.
	if (ticker_shown && y > display_get_height() - 32) {
		// The ticker band: a click looks at what the text drawn last is about.
		koord const pos = ticker_last_position();
		if (ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT && attached_world &&
		    attached_world->is_within_limits(pos)) {
			attached_world->set_world_position_3d(koord3d(pos, attached_world->lowest_corner_hgt(pos)));
		}
		return true;
	}

	bool taken = false;
	for (int i = (int)win_stack.get_count() - 1; i >= 0 && !taken; i--) {
		if (i >= (int)win_stack.get_count()) {
			continue;
		}
		kolwin_t* w = &win_stack[(uint32)i];
		if (!w->frame->getroffen(x - w->position.x, y - w->position.y)) {
			continue;
		}
		taken = true;
		win_busy_frame = w->frame;
		bool const in_title = y >= w->position.y && y < w->position.y + GUI_TITLEBAR_HEIGHT && w->show_title;
		// A left press raises the window before it is handled, except on the hidden body of a
		// rolled-up one. Index and pointer are renewed, since the entry has moved.
		if (ev->event_class == EVC_PRESS && ev->event_code == MOUSE_LEFT && i < (int)win_stack.get_count() - 1
		    && !(w->rolled_up && !in_title)) {
			i = win_raise_index(i, false);
			w = &win_stack[(uint32)i];
		}
		if (in_title) {
			title_bar_event(i, ev, x);
			win_busy_frame = nullptr;
			win_flush_kill_list();
			return true;
		}
		// The hidden body lets the event through: the scan goes on with the windows below.
		if (w->rolled_up) {
			taken = false;
			win_busy_frame = nullptr;
			continue;
		}
		koord const size = w->frame->get_fenstergroesse();
		// The grip is the lower right corner: in a window of 200 by 150 the press must lie beyond
		// 188 across and 138 down.
		bool const in_corner = drag_resize_index == i
		                       || (ev->press_x - w->position.x > size.x - 12 && ev->press_y - w->position.y > size.y - 12);
		bool const left = (ev->event_class == EVC_PRESS || left_drag) && ev->event_code == MOUSE_LEFT;
		if (in_corner && left && w->frame->get_resizemode() != RESIZE_NONE) {
			win_drag_resize(i, ev);
			drag_resize_index = i;
		}
		else {
			drag_resize_index = -1;
			// The frame gets a copy in window coordinates, so the caller's event keeps its screen
			// coordinates.
			event_t copy = *ev;
			translate_event(&copy, -w->position.x, -w->position.y);
			w->frame->infowin_event(&copy);
		}
		win_busy_frame = nullptr;
	}
	win_busy_frame = nullptr;
	win_flush_kill_list();
	return taken;
}


void win_redraw_screen(double const money)
{
	int const w = display_get_width(), h = display_get_height();
	int const bar_height = win_get_toolbar_height();
	// Chosen anew in each redraw, so a frame destroyed since the last one is not kept here.
	win_tip_frame = nullptr;
	if (werkzeug_waehler_t* const bar = main_toolbar_palette()) {
		display_set_clip_wh(0, 0, w, bar_height + 1);
		display_fillbox_wh(0, 0, w, bar_height, 231, false);
		if (get_mouse_y() < bar_height) {
			win_tip_frame = bar;
		}
		win_busy_frame = bar;
		// Drawn one title height above the screen, so that the rows for a title bar fall outside
		// it.
		bar->zeichnen(koord(0, -GUI_TITLEBAR_HEIGHT), koord((sint16)w, (sint16)bar_height));
		win_busy_frame = nullptr;
	}
	if (win_full_redraw) {
		display_mark_all_dirty();
		win_full_redraw = false;
	}
	display_set_clip_wh(0, bar_height, w, h - bar_height + 1);
	ticker_shown = false;
	if (!ticker_is_empty()) {
		ticker_step();
		// The step may have used up the last text, so the ticker is asked again before its band is
		// reserved.
		if (ticker_is_empty()) {
			// The band goes: the world view paints over it.
			if (attached_world) {
				attached_world->set_dirty();
			}
		}
		else {
			ticker_shown = true;
			tooltip_limit_y(h - 41);
		}
	}
	// Windows stay above the status bar and the ticker band.
	display_set_height(h - (attached_world ? 16 : 0) - (ticker_shown ? 16 : 0));
	win_draw_all();
	// Ageing follows drawing, so a timed window goes at the end of its 80th redraw.
	win_age_timed();
	if (umgebung_t::show_tooltips) {
		tooltip_display_step();
	}
	// The full height must be back before the status bar is drawn, since that lies in the rows cut
	// off for the windows.
	display_set_height(h);
	if (attached_world) {
		draw_status_bar(attached_world, money);
	}
}


void win_age_timed()
{
	for (uint32 i = win_stack.get_count(); i-- > 0;) {
		// Closing a window may take others with it, so the index is checked against the current
		// count.
		if (i >= win_stack.get_count()) {
			continue;
		}
		kolwin_t& w = win_stack[i];
		if (w.timer > 0 && --w.timer == 0) {
			win_close(w.frame);
		}
	}
}


bool win_ticker_shown()
{
	return ticker_shown;
}


void win_reset_state()
{
	// With no busy frame every close below destroys at once. The windows go while the world is
	// still attached, and the flags are cleared afterwards because destroying a window sets
	// win_full_redraw.
	win_busy_frame = nullptr;
	win_close_all(true);
	win_flush_kill_list();
	win_kill_list.clear();
	win_tip_frame = nullptr;
	attached_world = nullptr;
	win_full_redraw = false;
	ticker_shown = false;
	drag_move_index = drag_resize_index = -1;
	tooltip_reset_state();
}


namespace {

bool is_toolbar_id(uint32 const id)
{
	// A range of 256 ids, one per toolbar: 262321 stands for the toolbar at index 2.
	return id >= 262319 && id <= 262574;
}

bool is_finances_id(uint32 const id)
{
	// One id per player slot; the slot is the id less FIRST_MAGIC.
	return id >= money_frame_t::FIRST_MAGIC && id < money_frame_t::FIRST_MAGIC + karte_t::MAX_PLAYER_COUNT;
}

bool is_line_management_id(uint32 const id)
{
	return id >= schedule_list_gui_t::MAGIC && id < schedule_list_gui_t::MAGIC + karte_t::MAX_PLAYER_COUNT;
}

// The ids of the windows a savegame may hold.
bool is_known_id(uint32 const id)
{
	switch (id) {
		case 5:
		case ki_kontroll_t::MAGIC:
		case message_frame_t::MAGIC:
		case message_option_t::MAGIC:
		case stadt_info_t::rdwr_id:
		case fabrik_info_t::rdwr_id:
		case haltestelle_t::magic_halt_info:
		case haltestelle_t::magic_halt_detail:
		case convoi_info_t::MAGIC:
		case convoi_detail_t::MAGIC:
		case fahrplan_gui_t::rdwr_id:
		case line_management_gui_t::rdwr_id:
			return true;
		default:
			return is_finances_id(id) || is_toolbar_id(id) || is_line_management_id(id);
	}
}

// The window a save id names, filled for the world; null when it cannot be made.
gui_frame_t* restorable_window(uint32 const id)
{
	if (!attached_world) {
		return nullptr;
	}
	switch (id) {
		case 5: return new map_frame_t(attached_world);
		case ki_kontroll_t::MAGIC: return new ki_kontroll_t(attached_world);
		case message_frame_t::MAGIC: return new message_frame_t(attached_world);
		case message_option_t::MAGIC: return new message_option_t(attached_world);
		case stadt_info_t::rdwr_id: return new stadt_info_t(attached_world);
		case fabrik_info_t::rdwr_id: return new fabrik_info_t(attached_world);
		// Placeholders: their records open the real windows.
		case haltestelle_t::magic_halt_info: return new halt_info_t(attached_world);
		case haltestelle_t::magic_halt_detail: return new halt_detail_t(attached_world);
		case convoi_info_t::MAGIC: return new convoi_info_t(attached_world);
		case convoi_detail_t::MAGIC: return new convoi_detail_t(attached_world);
		case fahrplan_gui_t::rdwr_id: return new fahrplan_gui_t(attached_world);
		case line_management_gui_t::rdwr_id: return new line_management_gui_t(attached_world);
		default: break;
	}
	if (is_finances_id(id)) {
		spieler_t* const sp = attached_world->get_spieler((uint8)(id - money_frame_t::FIRST_MAGIC));
		// An empty player slot gives null, and the loader then skips the record's data.
		return sp ? new money_frame_t(sp) : nullptr;
	}
	if (is_line_management_id(id)) {
		spieler_t* const sp = attached_world->get_spieler((uint8)(id - schedule_list_gui_t::MAGIC));
		return sp ? new schedule_list_gui_t(sp) : nullptr;
	}
	if (!is_toolbar_id(id)) {
		return nullptr;
	}
	uint32 const index = id - 262319;
	if (index >= werkzeug_t::toolbar_tool.get_count()) {
		return nullptr;
	}
	toolbar_t* const bar = werkzeug_t::toolbar_tool[index];
	// Brought up to date for the active player before it is shown. Unlike the frames made above,
	// the palette belongs to its toolbar and must not be deleted.
	bar->update(attached_world, attached_world->get_active_player());
	return bar->get_werkzeug_waehler();
}

} // namespace


void rdwr_all_win(loadsave_t* file)
{
	if (file->get_version() <= 102003) {
		return;
	}
	uint32 const end_mark = 0xFFFFFFFFu;
	if (file->is_saving()) {
		for (kolwin_t& w : win_stack) {
			uint32 id = w.frame->get_rdwr_id();
			// Id 0 marks a window that is not saved.
			if (id == 0) {
				continue;
			}
			// Loading reads the fields in this same order: id, position, type, the two flags, then
			// the frame's own data.
			file->rdwr_i32(id);
			w.position.rdwr(file);
			file->rdwr_i8(w.type);
			file->rdwr_bool(w.pinned);
			file->rdwr_bool(w.rolled_up);
			w.frame->rdwr(file);
		}
		uint32 end = end_mark;
		file->rdwr_i32(end);
		return;
	}
	// A damaged section could repeat a record without end; no game opens more.
	for (int records = 0;; records++) {
		// Leaves room for 256 records and the end mark.
		if (records > 4 * MAX_WINDOWS) {
			file->set_error("rdwr_all_win()", "more than %d windows", 4 * MAX_WINDOWS);
			return;
		}
		uint32 id = 0;
		file->rdwr_i32(id);
		if (file->is_error() || id == end_mark) {
			return;
		}
		if (!is_known_id(id)) {
			// An unknown kind cannot be skipped: its data has no known length.
			file->set_error("rdwr_all_win()", "No idea how to restore magic $%Xlu", (unsigned)id);
			return;
		}
		koord position;
		position.rdwr(file);
		uint8 type = 0;
		file->rdwr_i8(type);
		bool pinned = false, rolled_up = false;
		if (file->is_error()) {
			return;  // cut short: nothing opens from what was not read
		}
		gui_frame_t* const frame = restorable_window(id);
		if (is_toolbar_id(id)) {
			// A palette is its toolbar's for the whole program: whatever the
			// record says, closing its window must not free it.
			type |= WIN_KEEP_FRAME;
		}
		// When the stack refuses the frame it still has to read its data below, or the next record
		// would start at the wrong place.
		bool const opened = frame && win_open_at(position.x, position.y, frame, type, (sint32)id) >= 0;
		file->rdwr_bool(pinned);
		file->rdwr_bool(rolled_up);
		if (!frame && is_finances_id(id)) {
			// The finances of a slot that has no player any more.
			money_frame_t::skip_record(file);
			program_log->warning("rdwr_all_win()", "no player for the finances window $%X", (unsigned)id);
			continue;
		}
		if (!frame && is_line_management_id(id)) {
			schedule_list_gui_t::skip_record(file);
			program_log->warning("rdwr_all_win()", "no player for the line management window $%X", (unsigned)id);
			continue;
		}
		if (!frame) {
			// A palette of a toolbar that is gone; palettes write no data of their own.
			program_log->warning("rdwr_all_win()", "no toolbar for the window $%X", (unsigned)id);
			continue;
		}
		uint32 const open = win_stack.get_count();
		// A window whose object is gone closes itself while it reads; it is
		// destroyed once its reading has ended.
		gui_frame_t* const busy = win_busy_frame;
		// Being busy turns a close during reading into a queued one, which the flush below carries
		// out.
		win_busy_frame = frame;
		frame->rdwr(file);
		win_busy_frame = busy;
		win_flush_kill_list();
		// A refused frame never got onto the stack, so it has to be freed here; a palette stays
		// with its toolbar.
		if (!opened && !is_toolbar_id(id)) {
			// A second record of a window that is open already: read, then dropped.
			delete frame;
			continue;
		}
		// The flags go to the last window opened: the window itself, or the
		// one a stop window opened in its place before it closed. A window
		// whose object is gone leaves the stack below its count.
		if (win_stack.get_count() >= open && open > 0) {
			kolwin_t& top = win_stack[win_stack.get_count() - 1];
			top.pinned = pinned;
			top.rolled_up = rolled_up;
		}
	}
}
