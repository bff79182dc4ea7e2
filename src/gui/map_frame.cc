/*
 * Shows the relief map in a scroll pane below optional areas for mode buttons, colour scale and
 * industry legend. The buttons change static flags or the mode mask in umgebung_t; the setters
 * then move the pane and grow or shrink the window through move_by_height, and resize_by works out
 * the exact layout from the flags. Drawing repeats the same vertical sums for the parts it paints
 * itself and follows the main view when that moves out of the pane. The static state outlives the
 * window, so a reopened one looks as it was left, and rdwr stores most of it.
 */
#include "map_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../bauer/fabrikbauer.h"
#include "../besch/fabrik_besch.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolevent.h"
#include "../kolfab.h"
#include "../kolgraph16.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "components/scrollbar.h"
#include "reliefkarte.h"

namespace {

// One mode button: its colours when released and pressed, its texts, and the bit it toggles in the
// mode mask. Row i belongs to mode_buttons[i], so the order of the rows is also the order on
// screen.
struct mode_row_t
{
	uint8 colour, pressed_colour;
	char const* text;
	char const* tooltip;
	uint32 bit;
};

mode_row_t const mode_rows[map_frame_t::MODE_BUTTON_COUNT] = {
	{ 143, 136, "Towns", "Overlay town names", 0x1 },
	{ 143, 136, "CityLimit", "Overlay city limits", 0x20000 },
	{ 215, 240, "Buildings", "Show level of city buildings", 0x200000 },
	{ 143, 136, "PaxDest", "Overlay passenger destinations when a town window is open", 0x40000 },
	{ 143, 136, "Tourists", "Highlite tourist attraction", 0x2000 },
	{ 143, 136, "Factories", "Highlite factories", 0x4000 },
	{ 175, 240, "Passagiere", "Show passenger coverage/passenger network", 0x2 },
	{ 175, 240, "Post", "Show mail service coverage/mail network", 0x4 },
	{ 175, 240, "Fracht", "Show transported freight/freight network", 0x8 },
	{ 79, 73, "Status", "Show capacity and if halt is overcrowded", 0x10 },
	{ 79, 73, "hl_btn_sort_waiting", "Show how many people/much is waiting at halts", 0x200 },
	{ 79, 73, "Queueing", "Show the change of waiting at halts", 0x400000 },
	{ 79, 73, "Service", "Show how many convoi reach a station", 0x20 },
	{ 79, 73, "Transfers", "Sum of departure/arrivals at halts", 0x100 },
	{ 79, 73, "Origin", "Show initial passenger departure", 0x80 },
	{ 215, 240, "Traffic", "Show usage of network", 0x40 },
	{ 215, 240, "Speedlimit", "Show speedlimit of ways", 0x800 },
	{ 215, 240, "Tracks", "Highlight railroad tracks", 0x400 },
	{ 143, 136, "Depots", "Highlite depots", 0x8000 },
	{ 215, 240, "Powerlines", "Highlite electrical transmission lines", 0x1000 },
	{ 215, 240, "Forest", "Highlite forests", 0x10000 },
	{ 215, 240, "Ownership", "Show the owenership of infrastructure", 0x80000 },
};

// These masks sort the mode bits into three groups. Bits outside free_or_stop_bits exclude one
// another, such as Buildings and Forest. Bits in stop_bits, such as Status and Service, replace
// one another but may join a mode of the first group. The remaining ones, such as Towns and
// Depots, combine freely. A new row in the table needs its bit placed in the right group here.
uint32 const free_or_stop_bits = 0x0056E3B1;
uint32 const stop_bits = 0x004003B0;
uint32 const networks_bit = reliefkarte_t::MODE_LINES;
int const legend_cell = (10 + 3 * 4 + 4 * 92 + 10) / 3;  // 133

// Both bounds must fit in 16 bits, as the result is cast; if low exceeds high, a value below low
// still gives low.
sint16 clamp16(sint32 v, sint32 low, sint32 high)
{
	return (sint16)(v < low ? low : v > high ? high : v);
}

int text_width(char const* text)
{
	return proportional_string_len_width(text, std::strlen(text));
}

reliefkarte_t* karte()
{
	return reliefkarte_t::get_karte();
}

} // namespace

karte_t* map_frame_t::welt = nullptr;
// The size of the last window, kept for the next one; (0,0) means that no window has set it since
// the last reset.
koord map_frame_t::window_size(0, 0);
// The main view's position in map pixels at the last drawing, compared there to notice that the
// view has moved.
koord map_frame_t::last_view_pos = koord::invalid;
koord map_frame_t::screen_pos(0, 0);
vector_tpl<map_frame_t::legend_entry_t> map_frame_t::industry_legend(16);
bool map_frame_t::legend_shown = false;
bool map_frame_t::scale_shown = false;
bool map_frame_t::industry_shown = false;
bool map_frame_t::only_used_factories = true;
bool map_frame_t::pointer_hidden = false;


void map_frame_t::reset_class_state()
{
	welt = nullptr;
	window_size = koord(0, 0);
	last_view_pos = koord::invalid;
	screen_pos = koord(0, 0);
	industry_legend.clear();
	legend_shown = scale_shown = industry_shown = false;
	only_used_factories = true;
	pointer_hidden = false;
}


// Builds the components, then restores the look of the previous window from the static flags. The
// visibility setters add height for each area shown, so the wanted size is applied after them.
map_frame_t::map_frame_t(karte_t* const w) :
	gui_frame_t(translator::translate("Reliefkarte")), scroll_pane(reliefkarte_t::get_karte())
{
	welt = w;
	// Saved first, because set_fenstergroesse below overwrites window_size with the default size.
	koord const last_size = window_size;
	legend_button.init(button_t::BT_STATE | button_t::BT_ROUNDBOX, "Show legend", koord(10, 0), koord(91, 14));
	legend_button.set_tooltip_text("Shows buttons on special topics.");
	scale_button.init(button_t::BT_STATE | button_t::BT_ROUNDBOX, "Show map scale", koord(105, 0), koord(94, 14));
	scale_button.set_tooltip_text("Shows the color code for several selections.");
	industry_button.init(button_t::BT_STATE | button_t::BT_ROUNDBOX, "Show industry", koord(203, 0), koord(91, 14));
	industry_button.set_tooltip_text("Shows a listing with all industries on the map.");
	zoom_out_button.init(button_t::BT_REPEAT_LEFT, nullptr, koord(10, 18));
	zoom_in_button.init(button_t::BT_REPEAT_RIGHT, nullptr, koord(50, 18));
	zoom_label.init("map zoom", koord(64, 18), 240, ALIGN_LEFT);
	isometric_button.init(button_t::BT_STATE | button_t::BT_CHECKBOX, "isometric map",
	                      koord((sint16)(text_width(zoom_label.get_text_pointer()) + 78), 18));
	isometric_button.set_tooltip_text("Similar view as the main window");
	networks_button.init(button_t::BT_STATE | button_t::BT_CHECKBOX, "Networks", koord(10, 36));
	networks_button.set_tooltip_text("Overlay schedules/network");
	only_used_button.init(button_t::BT_STATE | button_t::BT_CHECKBOX, "Show only used", koord(10, 46));
	only_used_button.set_tooltip_text("In the industry legend show only currently existing factories");

	button_t* const listened[] = { &legend_button, &scale_button, &industry_button, &zoom_out_button,
	                               &zoom_in_button, &isometric_button, &networks_button, &only_used_button };
	for (button_t* const b : listened) {
		b->add_listener(this);
	}
	add_komponente(&legend_button);
	add_komponente(&scale_button);
	add_komponente(&industry_button);
	add_komponente(&zoom_out_button);
	add_komponente(&zoom_in_button);
	add_komponente(&zoom_label);
	add_komponente(&isometric_button);
	networks_button.set_visible(legend_shown);
	networks_button.pressed = (umgebung_t::minimap_mode & networks_bit) != 0;
	add_komponente(&networks_button);
	only_used_button.set_visible(industry_shown);
	add_komponente(&only_used_button);
	update_industry_legend();
	// Where the first layout puts it: the minimum below is meant for that place.
	scroll_pane.set_pos(koord(0, (14 + 4) * 2));
	scroll_pane.set_show_scroll_x(true);
	scroll_pane.set_scroll_discrete_y(false);
	add_komponente(&scroll_pane);
	// The mode buttons start hidden at (0,0); resize_by places them once the legend is shown.
	for (int i = 0; i < MODE_BUTTON_COUNT; i++) {
		button_t& b = mode_buttons[i];
		b.init(button_t::BT_STATE | button_t::BT_BOX, mode_rows[i].text, koord(0, 0), koord(92, 14));
		b.set_tooltip_text(mode_rows[i].tooltip);
		b.set_visible(false);
		b.add_listener(this);
		add_komponente(&b);
	}
	update_mode_buttons();

	// The default is 400 by 278 pixels, wide enough for four mode buttons in a row.
	set_fenstergroesse(koord(3 * 4 + 4 * 92 + 10 + 10, 16 + 262));
	set_min_windowsize(koord((92 + 4) * 3 + 10, 2 * 14 + 16 + 68));
	if (last_size != koord(0, 0)) {
		koord const wanted = last_size;
		if (legend_shown) {
			set_legend_shown(true);
		}
		if (scale_shown) {
			set_scale_shown(true);
		}
		if (industry_shown) {
			set_industry_shown(true);
		}
		// Takes back the height the setters above have added: the remembered size already includes
		// the areas shown.
		resize_by(wanted - get_fenstergroesse());
	}
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));
	karte()->set_welt(w);

	koord const g = karte()->get_groesse();
	koord const s = scroll_pane.get_groesse();
	koord const v = w ? w->get_world_position() : koord(0, 0);
	koord const d = g - s;
	scroll_pane.set_scroll_offsets(std::max(0, std::min(v.x - d.x / 2, (int)g.x)),
	                               std::max(0, std::min(v.y - d.y / 2, (int)g.y)));
	// An invalid position makes the first drawing treat the view as moved, so the pane scrolls to
	// it if it lies outside.
	last_view_pos = koord::invalid;
	dragging = recentre = false;
	karte()->set_mode(umgebung_t::minimap_mode);
	isometric_button.pressed = karte()->isometric;
}


// Derives the look of the mode buttons from the mask. action_triggered decides by the pressed
// state whether a click sets or clears a bit, so this must follow each change of the mask.
void map_frame_t::update_mode_buttons()
{
	uint32 const mode = umgebung_t::minimap_mode;
	for (int i = 0; i < MODE_BUTTON_COUNT; i++) {
		button_t& b = mode_buttons[i];
		b.pressed = (mode & mode_rows[i].bit) != 0;
		b.background_colour = b.pressed ? mode_rows[i].pressed_colour : mode_rows[i].colour;
		b.text_colour = b.pressed ? 215 : 240;
	}
}


// Returns at least 1, since callers divide by it. With ten entries a window 400 pixels wide gives
// 400 / 133 = 3 columns; with two entries it gives 2.
int map_frame_t::legend_columns() const
{
	sint32 const n = (sint32)industry_legend.get_count();
	if (n <= 1) {
		return 1;
	}
	int const k = std::min<int>(n, get_fenstergroesse().x / legend_cell);
	return k < 1 ? 1 : k;  // a narrow window still has one column
}


// Lays out the window from top to bottom: y starts below the two fixed rows and grows by the
// height of each area shown, and the pane takes what is left. Anything that changes an area's
// height must end in a call of this method, or the pane would overlap the area or leave a gap.
void map_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	sint16 const w = get_fenstergroesse().x;
	sint16 y = (14 + 4) * 2;
	if (legend_shown) {
		networks_button.set_pos(koord(10, y));
		y += 14;
		// At 400 pixels wide, (400 + 4 - 20) / 96 gives 4 columns. The 22 buttons then need 21 / 4
		// + 1 = 6 rows, and y goes from 50 to 50 + 6 * 16 + 4 = 150. The lower bound of 1 keeps
		// the divisions valid in a narrow window.
		int const c = std::max(1, std::min((w + 4 - 10 - 10) / (92 + 4), MODE_BUTTON_COUNT));
		for (int i = 0; i < MODE_BUTTON_COUNT; i++) {
			mode_buttons[i].set_pos(koord((sint16)((92 + 4) * (i % c) + 10), (sint16)((i / c) * (14 + 2) + y)));
		}
		int const rows = 21 / c + 1;
		y = (sint16)(y + (14 + 2) * rows + 4);
	}
	if (scale_shown) {
		y = (sint16)(y + font_line_height + 4);
	}
	if (industry_shown) {
		only_used_button.set_pos(koord(10, y));
		y += 14;
		update_industry_legend();
		int const n = (int)industry_legend.get_count();
		// The row count is rounded up: ten entries in 3 columns take 9 / 3 + 1 = 4 rows. An empty
		// legend takes none, as legend_columns is then 1 and -1 / 1 + 1 is 0.
		y = (sint16)(y + font_line_height * ((n - 1) / legend_columns() + 1) + 4);
	}
	sint16 const previous = scroll_pane.get_pos().y;
	scroll_pane.set_pos(koord(0, y));
	scroll_pane.set_groesse(get_client_windowsize() - scroll_pane.get_pos());
	set_dirty();
	// When the pane's top has moved, the minimum height moves with it, so that the pane keeps its
	// least height. The layout then runs again for the new minimum and ends once a pass finds the
	// top unchanged.
	if (previous != y) {
		set_min_windowsize(get_min_windowsize() + koord(0, (sint16)(y - previous)));
		resize_by(koord(0, 0));
	}
}


// The pane is sized from its current position, so a caller that moves the pane must do so before
// calling this. The size is recorded for the next window.
void map_frame_t::set_fenstergroesse(koord const size)
{
	gui_frame_t::set_fenstergroesse(size);
	scroll_pane.set_groesse(get_client_windowsize() - scroll_pane.get_pos());
	window_size = get_fenstergroesse();
}


// Moves the pane's top and grows the window and its minimum by the same height, so the map area
// keeps its size; a negative height shrinks them. The closing resize_by replaces the caller's
// estimate with the exact layout.
void map_frame_t::move_by_height(sint16 const height)
{
	scroll_pane.set_pos(scroll_pane.get_pos() + koord(0, height));
	set_min_windowsize(get_min_windowsize() + koord(0, height));
	set_fenstergroesse(get_fenstergroesse() + koord(0, height));
	resize_by(koord(0, 0));
}


void map_frame_t::set_legend_shown(bool const state)
{
	legend_button.pressed = state;
	legend_shown = state;
	networks_button.set_visible(state);
	for (button_t& b : mode_buttons) {
		b.set_visible(state);
	}
	// The height is an estimate for the current width: 400 pixels give 4 columns and 6 rows, so 96
	// pixels. The layout run by move_by_height settles the rest.
	int const c = std::max(1, std::min((get_fenstergroesse().x - 2) / (92 + 4), MODE_BUTTON_COUNT));
	sint16 const height = (sint16)((21 / c + 1) * (14 + 2));
	move_by_height(state ? height : (sint16)-height);
}


void map_frame_t::set_scale_shown(bool const state)
{
	scale_button.pressed = state;
	scale_shown = state;
	sint16 const height = (sint16)(font_line_height + 4);
	move_by_height(state ? height : (sint16)-height);
}


// Also called with an unchanged state when the "Show only used" choice flips. The height moved is
// then zero, but the legend is collected again and the closing layout fits the new number of rows.
void map_frame_t::set_industry_shown(bool const state)
{
	bool const changed = state != industry_button.pressed;
	industry_button.pressed = state;
	only_used_button.pressed = only_used_factories;
	// The legend's area is measured with the entries it will show.
	industry_shown = true;
	update_industry_legend();
	int const n = (int)industry_legend.get_count();
	sint16 const height = (sint16)(14 + font_line_height * ((n - 1) / legend_columns() + 1) + 4);
	industry_shown = state;
	only_used_button.set_visible(state);
	if (!state) {
		industry_legend.clear();
	}
	sint16 const move = changed ? height : 0;
	move_by_height(state ? move : (sint16)-move);
}


// Returns false when the map refuses a further step; the loops in fit end on that. A successful
// step changes the map's size, so the layout is run again.
bool map_frame_t::zoom_step(bool const magnify)
{
	if (!karte()->change_zoom(magnify)) {
		return false;
	}
	resize_by(koord(0, 0));
	return true;
}


// Zooms in as far as possible, then out until the map is smaller than the pane less its scroll
// bars, which finds the largest zoom that fits. If even the smallest zoom is too large, it stays
// there.
void map_frame_t::fit()
{
	while (zoom_step(true)) {
	}
	sint16 const bar = scrollbar_t::bar_thickness;
	koord const a = scroll_pane.get_groesse() - koord(bar, bar);
	// A pane smaller than its bars fits nothing: the smallest zoom it is.
	sint16 const ax = a.x > 0 ? a.x : 1, ay = a.y > 0 ? a.y : 1;
	// Makes the next drawing centre the pane on the main view, even if that spot is already
	// visible.
	recentre = true;
	koord g = karte()->get_groesse();
	// The quotient is zero once the map is smaller than the area: for 300 pixels, a map of 500
	// gives 1 and is zoomed out, one of 250 gives 0 and stays.
	while ((g.x / ax != 0 || g.y / ay != 0) && zoom_step(false)) {
		g = karte()->get_groesse();
	}
}


bool map_frame_t::action_triggered(gui_action_creator_t* const source, value_t)
{
	if (source == &legend_button) {
		set_legend_shown(!legend_button.pressed);
		return true;
	}
	if (source == &scale_button) {
		set_scale_shown(!scale_button.pressed);
		return true;
	}
	if (source == &industry_button) {
		set_industry_shown(!industry_button.pressed);
		return true;
	}
	if (source == &only_used_button) {
		only_used_factories = !only_used_factories;
		// Passing the current state again rebuilds the legend for the new choice without toggling
		// it.
		set_industry_shown(industry_button.pressed);
		return true;
	}
	if (source == &zoom_in_button) {
		zoom_step(true);
		return true;
	}
	if (source == &zoom_out_button) {
		zoom_step(false);
		return true;
	}
	if (source == &isometric_button) {
		karte()->isometric = !karte()->isometric;
		isometric_button.pressed = karte()->isometric;
		karte()->update_groesse();
		scroll_pane.set_groesse(scroll_pane.get_groesse());
		return true;
	}
	uint32& mode = umgebung_t::minimap_mode;
	if (source == &networks_button) {
		networks_button.pressed = !networks_button.pressed;
		mode = networks_button.pressed ? (mode | networks_bit) : (mode & ~networks_bit);
		karte()->set_mode(mode);
		return true;
	}
	for (int i = 0; i < MODE_BUTTON_COUNT; i++) {
		if (source != &mode_buttons[i]) {
			continue;
		}
		uint32 const bit = mode_rows[i].bit;
		// Releasing a button clears its own bit and leaves the others alone.
		if (mode_buttons[i].pressed) {
			mode &= ~bit;
		}
		else {
			// With Towns and Forest on, the mask is 0x10001. Pressing Buildings keeps just the
			// free and stop bits, 0x1, and adds its own for 0x200001. Pressing Service while
			// Status is on drops 0x10 and sets 0x20, and Forest stays.
			if (!(bit & free_or_stop_bits)) {
				mode &= free_or_stop_bits;
			}
			else if (bit & stop_bits) {
				mode &= ~stop_bits;
			}
			mode |= bit;
		}
	}
	karte()->set_mode(mode);
	update_mode_buttons();
	return true;
}


// Handles the map's own mouse gestures before the base class sees the event. The copy is shifted
// into the pane's coordinates for the hit tests and distances; the original stays relative to the
// window for the pointer and the base class.
bool map_frame_t::infowin_event(event_t const* const ev)
{
	event_t copy = *ev;
	koord const pane = scroll_pane.get_pos() + koord(0, GUI_TITLEBAR_HEIGHT);
	translate_event(&copy, -pane.x, -pane.y);
	reliefkarte_t* const k = karte();
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_OPEN) {
		k->set_xy_offset_size(koord(0, 0), koord(0, 0));
	}
	else if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_CLOSE) {
		reliefkarte_t::set_visible(false);
	}
	else if (ev->event_class == EVC_PRESS && (ev->event_code == MOUSE_WHEEL_UP || ev->event_code == MOUSE_WHEEL_DOWN)) {
		zoom_step(ev->event_code == MOUSE_WHEEL_UP);
		return true;
	}
	else if (ev->event_class == EVC_PRESS && ev->event_code == MOUSE_RIGHT) {
		dragging = false;
		display_show_pointer(false);
		pointer_hidden = true;
		if (welt) {
			welt->set_scroll_lock(false);
		}
		return true;
	}
	else if (ev->event_class == EVC_RELEASE && ev->event_code == MOUSE_RIGHT) {
		// A right click without a drag runs the layout again; after a drag this is skipped.
		if (!dragging) {
			resize_by(koord(0, 0));
		}
		dragging = false;
		display_show_pointer(true);
		pointer_hidden = false;
		if (welt) {
			welt->set_scroll_lock(false);
		}
		return true;
	}
	else if (ev->event_class == EVC_DRAG && ev->event_code == MOUSE_RIGHT && k->getroffen(copy.pos_x, copy.pos_y) &&
	         k->getroffen(copy.press_x, copy.press_y)) {
		// The multiplier's sign alone sets the direction here; its size plays no part. The pane
		// scrolls two pixels for each pixel of mouse movement.
		int const m = umgebung_t::scroll_multiplier > 0 ? 1 : -1;
		int const x = scroll_pane.get_scroll_offset_x() + 2 * m * (copy.pos_x - copy.press_x);
		int const y = scroll_pane.get_scroll_offset_y() + 2 * m * (copy.pos_y - copy.press_y);
		dragging = true;
		if (welt) {
			welt->set_scroll_lock(true);
		}
		scroll_pane.set_scroll_offsets(std::max(0, x), std::max(0, y));
		// The hidden pointer goes back to the point of the press, so each drag event counts its
		// distance from there and not the sum so far. From offset 40, a move from 100 to 105
		// scrolls to 50, or to 30 with a negative multiplier. Event positions are relative to the
		// window, hence the addition of screen_pos.
		display_move_pointer(screen_pos.x + ev->press_x, screen_pos.y + ev->press_y);
		return true;
	}
	else if (ev->event_class == EVC_DOUBLE_CLICK && ev->event_code == MOUSE_LEFT &&
	         k->getroffen(copy.pos_x, copy.pos_y) && welt) {
		koord p = welt->get_world_position();
		k->karte_to_screen(p);
		koord const size = scroll_pane.get_groesse();
		scroll_pane.set_scroll_offsets(std::max(0, p.x - size.x / 2), std::max(0, p.y - size.y / 2));
		// The pane is centred already, so a pending request is dropped and the position noted, or
		// the next drawing would treat it as new.
		recentre = false;
		last_view_pos = p;
		return true;
	}
	else if (ev->event_class == EVC_DOUBLE_CLICK && ev->event_code == MOUSE_RIGHT) {
		fit();
		return true;
	}
	// Reached by events not consumed above, the closing of the window among them, so the pointer
	// comes back even if the release of the right button does not arrive here.
	if (pointer_hidden) {
		display_show_pointer(true);
		pointer_hidden = false;
	}
	return gui_frame_t::infowin_event(ev);
}


// Sets the pane's offset before the base class draws the components, then paints the zoom ratio,
// the scale and the legend on top. Its screen position is kept for the pointer handling in
// infowin_event.
void map_frame_t::zeichnen(koord const pos, koord const size)
{
	screen_pos = pos;
	reliefkarte_t* const k = karte();
	koord const pane = scroll_pane.get_groesse();
	koord const offset((sint16)scroll_pane.get_scroll_offset_x(), (sint16)scroll_pane.get_scroll_offset_y());
	k->set_xy_offset_size(offset, pane - koord(12, 11));
	if (welt && welt->is_within_limits(welt->get_world_position())) {
		koord p = welt->get_world_position();
		k->karte_to_screen(p);
		bool const inside = offset.x <= p.x && p.x < offset.x + pane.x && offset.y <= p.y && p.y < offset.y + pane.y;
		// The pane follows just when the view has moved and lies outside. While the view stands
		// still, a user can scroll elsewhere on the map without being pulled back.
		if (recentre || (p != last_view_pos && !inside)) {
			scroll_pane.set_scroll_offsets(std::max(0, p.x - pane.x / 2), std::max(0, p.y - pane.y / 2));
			recentre = false;
		}
		last_view_pos = p;
	}
	gui_frame_t::zeichnen(pos, size);

	sint16 divisor, factor;
	k->get_zoom_factors(divisor, factor);
	char ratio[16];
	std::snprintf(ratio, sizeof(ratio), "%i:%i", (int)factor, (int)divisor);
	int const t = display_text_proportional_len_clip(pos.x + 10 + 14 + 4, pos.y + 16 + 14 + 4, ratio,
	                                                 DT_ALIGN_LEFT | DT_DIRTY, 215, -1);
	// The ratio's width varies with its digits, so what follows it is placed from the measured
	// width t: for t = 18 the button goes to x = 50 and the label to x = 68. The components are
	// drawn before this, so the new places show at the next drawing.
	zoom_in_button.set_pos(koord((sint16)(10 + 14 + 2 * 4 + t), zoom_in_button.get_pos().y));
	zoom_label.set_pos(koord((sint16)(3 * 4 + 2 * 14 + 10 + t), zoom_label.get_pos().y));
	isometric_button.set_pos(koord((sint16)(zoom_label.get_pos().x + text_width(zoom_label.get_text_pointer()) + 4 + 10),
	                               isometric_button.get_pos().y));

	// These sums must match resize_by, 16 pixels lower because they count from the window's top
	// and not from the client area. At 400 pixels wide the last mode button lies at y = 130, and
	// 16 + 130 + 20 = 166 is the 150 of resize_by plus 16.
	int y = (14 + 4) * 2 + 16;
	if (legend_shown) {
		y = 16 + mode_buttons[MODE_BUTTON_COUNT - 1].get_pos().y + 14 + 4 + 2;
	}
	if (scale_shown) {
		koord const q = pos + koord(0, (sint16)(y + 2));
		for (int i = 0; i < 10; i++) {
			// Each box is slightly wider than the step to the next, which leaves no gaps: for 400
			// pixels the step is 340 / 10 = 34 and the width 340 / 9 = 37.
			display_fillbox_wh(q.x + (size.x - 60) * i / 10 + 30, q.y + 2, (size.x - 60) / 9, 7,
			                   reliefkarte_t::severity_colour(i, 10), false);
		}
		display_text_proportional_len_clip(q.x + 26, q.y, translator::translate("min"), DT_ALIGN_RIGHT, 240, -1);
		display_text_proportional_len_clip(q.x + window_size.x - 26, q.y, translator::translate("max"), DT_ALIGN_LEFT,
		                                   240, -1);
		y += font_line_height + 4;
	}
	if (industry_shown) {
		int const columns = legend_columns();
		for (uint32 u = 0; u < industry_legend.get_count(); u++) {
			// Entries fill row by row: with 3 columns, entry 4 goes to column 1 of row 1.
			int const x = pos.x + (int)(u % columns) * (size.x - columns / 2 - 1) / columns;
			int const ey = pos.y + y + 14 + 2 + (int)(u / columns) * font_line_height;
			// Rows run downwards, so once one does not fit in the window no later one will.
			if (pos.y + size.y < ey + font_line_height) {
				break;
			}
			display_fillbox_wh(x + 3, ey + 1, 7, 7, (uint8)industry_legend[u].colour, false);
			display_text_proportional_len_clip(x + 12, ey, industry_legend[u].text.c_str(), DT_ALIGN_LEFT, 240, -1);
		}
	}
}


// Collects one entry for each factory type, from the world's factories or from all known types,
// and leaves the list empty while the legend is hidden. The texts are cut after collecting,
// because the column width depends on the final count and the test for duplicates compares whole
// names.
void map_frame_t::update_industry_legend()
{
	industry_legend.clear();
	if (!industry_shown) {
		return;
	}
	auto add = [](fabrik_besch_t const* besch) {
		if (!besch || besch->get_gewichtung() == 0) {
			return;
		}
		legend_entry_t const entry(translator::translate(besch->get_name()), besch->get_kennfarbe());
		if (!industry_legend.is_contained(entry)) {
			industry_legend.append(entry);
		}
	};
	if (only_used_factories) {
		if (welt) {
			for (fabrik_t const* const fab : welt->get_fab_list()) {
				add(fab->get_besch());
			}
		}
	}
	else {
		for (auto const& it : fabrikbauer_t::get_fabesch()) {
			add(it.value);
		}
	}
	int const columns = legend_columns();
	int const limit = get_fenstergroesse().x / columns - text_width("..") - 13;
	for (legend_entry_t& e : industry_legend) {
		// The first 12 characters are kept however narrow the column is. Longer texts grow while
		// they stay below the limit, which already leaves room for the two dots.
		size_t n = 12;
		while (n < e.text.size() && proportional_string_len_width(e.text.c_str(), n) < limit) {
			n++;
		}
		if (n < e.text.size()) {
			e.text = e.text.substr(0, n) + "..";
		}
	}
}


// Reads or writes the window's record; the order of the calls is the format, so it must be the
// same in both directions. Versions before 111004 hold two flags and a single mode number in place
// of the mask.
void map_frame_t::rdwr(loadsave_t* const file)
{
	reliefkarte_t* const k = karte();
	bool iso = k->isometric;
	file->rdwr_bool(iso);
	uint32 mode = umgebung_t::minimap_mode;
	bool old_networks = (mode & networks_bit) != 0;
	bool old_factories = (mode & reliefkarte_t::MODE_FACTORIES) != 0;
	if (file->get_version() < 111004) {
		file->rdwr_bool(old_networks);
		file->rdwr_bool(old_factories);
	}
	k->rdwr_zoom(file);
	bool legend = legend_shown;
	file->rdwr_bool(legend);
	file->rdwr_bool(scale_shown);
	file->rdwr_bool(industry_shown);
	if (file->get_version() >= 111004) {
		file->rdwr_i32(mode);
	}
	else {
		// The old number is the position of the highest exclusive bit: Forest, 0x10000, is stored
		// as 16 and read back as 1 << 16. Negative numbers and shifts of 32 or more give an empty
		// mode, since such a shift is undefined in C++.
		uint32 const base = mode & ~free_or_stop_bits;
		sint8 number = 0;
		for (sint8 b = 0; b < 32; b++) {
			if (base & (1u << b)) {
				number = b;
			}
		}
		file->rdwr_i8(number);
		if (file->is_loading()) {
			uint32 const shift = (uint32)number % 64;
			mode = number < 0 || shift >= 32 ? 0 : 1u << shift;
			mode |= (old_networks ? networks_bit : 0) | (old_factories ? (uint32)reliefkarte_t::MODE_FACTORIES : 0u);
		}
	}
	koord size = get_fenstergroesse();
	size.rdwr(file);
	sint32 xoff = scroll_pane.get_scroll_offset_x();
	sint32 yoff = scroll_pane.get_scroll_offset_y();
	file->rdwr_i32(xoff);
	file->rdwr_i32(yoff);
	if (file->is_saving() || file->is_error()) {
		return;
	}
	k->isometric = iso;
	umgebung_t::minimap_mode = mode;
	// A damaged record must not make a window beyond the screen.
	sint32 const max_w = display_get_width() > 0 ? display_get_width() : 32767;
	sint32 const max_h = display_get_height() > 0 ? display_get_height() : 32767;
	// The upper bound is raised to the minimum size where the screen is smaller, which keeps the
	// range valid. On a screen 1024 wide, a stored width of 30000 becomes 1024.
	size = koord(clamp16(size.x, get_min_windowsize().x, std::max<sint32>(max_w, get_min_windowsize().x)),
	             clamp16(size.y, get_min_windowsize().y, std::max<sint32>(max_h, get_min_windowsize().y)));
	set_fenstergroesse(size);
	resize_by(koord(0, 0));
	k->update_groesse();
	scroll_pane.set_groesse(scroll_pane.get_groesse());
	// The map's size is read after projection and zoom are in place, as the stored offsets are
	// limited by it.
	koord const g = k->get_groesse();
	scroll_pane.set_scroll_offsets(clamp16(xoff, 0, g.x), clamp16(yoff, 0, g.y));
	k->set_mode(mode);
	update_mode_buttons();
	if (legend_shown != legend) {
		set_legend_shown(!legend_button.pressed);
		// The saved size already holds the legend: the toggle must not grow it again.
		set_fenstergroesse(koord(size.x, std::max(size.y, get_min_windowsize().y)));
		resize_by(koord(0, 0));
	}
	only_used_button.set_visible(industry_shown);
	only_used_button.pressed = only_used_factories;
	// Their presses toggle from the look: it must be the state read, or the
	// first press shows again what is shown and grows the window.
	scale_button.pressed = scale_shown;
	industry_button.pressed = industry_shown;
	networks_button.pressed = (mode & networks_bit) != 0;
}
