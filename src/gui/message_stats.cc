/*
 * Lists messages as rows, either straight from the world's list or, under a filter, from own_list,
 * which holds pointers to the same nodes. shown_list points to whichever is in use. Event handling
 * and drawing both call follow_clearing first, as the pointers do not outlive a clearing of the
 * world's list. Rows are font_line_height + 1 high, and update_size, row_at and zeichnen must
 * agree on that.
 */
#include "message_stats.h"

#include <cstdio>
#include <cstring>

#include "../dataobj/umgebung.h"
#include "../kolevent.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "components/button.h"
#include "kolwin.h"
#include "news_window_sink.h"

message_stats_t::message_stats_t(karte_t* const welt) :
	world(welt), messages(welt ? welt->get_message() : nullptr), shown_list(&own_list)
{
	seen_clearings = messages ? messages->get_clear_count() : 0;
	// filter_mask starts at 0, so -1 counts as a change here and the rows are taken.
	set_filter(-1);
}


void message_stats_t::follow_clearing()
{
	// The number of clearings is compared, not the length: a list cleared and refilled to its old
	// length would look unchanged.
	if (!messages || messages->get_clear_count() == seen_clearings) {
		return;
	}
	seen_clearings = messages->get_clear_count();
	take_rows();
}


bool message_stats_t::set_filter(sint32 const mask)
{
	if (mask < -1 || mask == filter_mask) {
		return false;
	}
	filter_mask = mask;
	take_rows();
	return true;
}


void message_stats_t::take_rows()
{
	known_count = messages ? messages->get_list().get_count() : 0;
	pressed_row = -1;
	if (filter_mask == -1 && messages) {
		// Unfiltered, the world's list itself is shown, so new messages need no copying.
		shown_list = &messages->get_list();
	}
	else {
		own_list.clear();
		if (messages) {
			for (message_t::node* const n : messages->get_list()) {
				if (pass(n)) {
					own_list.append(n);
				}
			}
		}
		shown_list = &own_list;
	}
	update_size();
}


void message_stats_t::date_text(char* const out, size_t const size, sint32 const months)
{
	// Rounded down: before year 0 the count of months is negative, and its
	// month of the year stays 1 to 12.
	sint64 const m = months;
	// A count of 25 gives year 2, month 2; -1 gives year -1, month 12; -12 gives year -1, month 1.
	sint64 const year_of = m >= 0 ? m / 12 : -((11 - m) / 12);
	int const month = (int)(m - 12 * year_of) + 1, year = (int)year_of;
	switch (umgebung_t::show_month) {
		case 1: case 3: case 6: snprintf(out, size, "(%d/%d)", month, year); break;
		case 2: case 5: snprintf(out, size, "(%d/%d)", year, month); break;
		case 4: case 7: snprintf(out, size, "(%d.%d)", month, year); break;
		default: out[0] = 0; break;
	}
}


void message_stats_t::row_text(char* const out, size_t const size, char const* const msg)
{
	snprintf(out, size, "%s", msg);
	for (char* c = out; *c; c++) {
		if (*c == '\n') {
			*c = ' ';
		}
	}
}


void message_stats_t::update_size()
{
	int const L = font_line_height;
	int w = 0, y = 0;
	for (message_t::node const* const n : *shown_list) {
		char date[32], text[256];
		date_text(date, sizeof(date), n->time);
		int const x = date[0] ? proportional_string_len_width(date, strlen(date)) + 22 : 14;
		row_text(text, sizeof(text), n->msg);
		int const tw = proportional_string_len_width(text, strlen(text));
		w = w > x + tw ? w : x + tw;
		// The component's height is 16 bits.
		if (y >= 32766 - L) {
			// With L = 10 this stops at 2978 rows and a height of 32758, as one more row would
			// pass 32767.
			break;
		}
		y += L + 1;
	}
	set_groesse(koord((sint16)(w + 4), (sint16)y));
}


message_t::node const* message_stats_t::row_at(int const y) const
{
	// Division rounds toward zero, so a small negative y would otherwise hit row 0.
	if (y < 0) {
		return nullptr;
	}
	int row = y / (font_line_height + 1);
	for (message_t::node const* const n : *shown_list) {
		if (row-- == 0) {
			return n;
		}
	}
	return nullptr;
}


void message_stats_t::open_news(message_t::node const& n) const
{
	uint16 const colour = messages ? messages->get_text_color(n) : n.colour;
	win_open_new(news_window_sink_t::window_of(world, n.msg, n.pos, n.bild, colour), WIN_PLAIN, -1);
}


bool message_stats_t::infowin_event(event_t const* const ev)
{
	follow_clearing();
	int const cx = ev->pos_x, cy = ev->pos_y;
	bool const on_button = cx >= 2 && cx <= 12;
	pressed_row = -1;
	if (ev->buttons > 0 && on_button && cy >= 0) {
		pressed_row = cy / (font_line_height + 1);
	}
	if (ev->event_class != EVC_RELEASE || (ev->event_code != MOUSE_LEFT && ev->event_code != MOUSE_RIGHT)) {
		return false;
	}
	message_t::node const* const n = row_at(cy);
	if (!n) {
		return false;
	}
	bool const on_map = world && n->pos != koord::invalid && world->is_within_limits(n->pos);
	// The position button or a right click moves the view. A left click elsewhere opens the news,
	// and so does one on the button column when the message has no place on the map.
	if (on_map && (on_button || ev->event_code == MOUSE_RIGHT)) {
		world->set_world_position_3d(koord3d(n->pos, world->lowest_corner_hgt(n->pos)));
	}
	else if (ev->event_code == MOUSE_LEFT) {
		open_news(*n);
	}
	return false;
}


void message_stats_t::zeichnen(koord const offset)
{
	follow_clearing();
	uint32 const n = messages ? messages->get_list().get_count() : 0;
	// The growth since the last draw is the number of new messages: 43 after 40 means that the
	// first three nodes are tested.
	if (n > known_count) {
		if (filter_mask != -1) {
			// New messages arrive at the front: take the new ones, keep the order.
			slist_tpl<message_t::node*> fresh;
			uint32 i = 0;
			for (message_t::node* const m : messages->get_list()) {
				if (i++ >= n - known_count) {
					break;
				}
				if (pass(m)) {
					fresh.append(m);
				}
			}
			// The old rows go behind the new ones, then the whole moves back. This counts on
			// append_list emptying the list it takes from, or old rows would appear twice.
			fresh.append_list(own_list);
			own_list.append_list(fresh);
		}
		known_count = n;
		update_size();
	}
	int const L = font_line_height;
	clip_dimension const clip = display_get_clip_wh();
	int y = offset.y + 2;
	int row = 0;
	for (message_t::node const* const m : *shown_list) {
		if (y > clip.yy) {
			break;
		}
		// Rows above the clip area are not drawn but still counted, so that row stays comparable
		// with pressed_row.
		if (y >= clip.y) {
			if (m->pos != koord::invalid) {
				button_t::display_posbutton(offset.x + 2, y, row == pressed_row);
			}
			uint8 const colour = (uint8)(messages ? messages->get_text_color(*m) : m->colour);
			char date[32], text[256];
			date_text(date, sizeof(date), m->time);
			int x = 14;
			if (date[0]) {
				x = display_text_proportional_len_clip(offset.x + 14, y, date, DT_ALIGN_LEFT | DT_CLIP | DT_DIRTY, colour, -1) + 22;
			}
			row_text(text, sizeof(text), m->msg);
			display_text_proportional_len_clip(offset.x + x, y, text, DT_ALIGN_LEFT | DT_CLIP | DT_DIRTY, colour, -1);
		}
		y += L + 1;
		row++;
	}
}
