/*
 * Keeps the news of a world, newest first, and passes each new message on by the bit of its type
 * in four masks: ignored, shown in the ticker, or opened as a lasting or timed window. add_msg
 * filters, stores, trims the tail and then opens the window; rdwr writes the newest messages and
 * rebuilds the list in the same order. The list owns its nodes, and clear_count changes when nodes
 * are deleted, so holders of node pointers can notice.
 */
#include "kolmesg.h"

#include <cstdio>
#include <cstring>

#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "dataobj/network.h"
#include "gui/news_sink.h"
#include "gui/ticker.h"
#include "kolgraph16_text.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

// Bit n of a mask stands for type n. 0xFF7F leaves only bit 7 (full) of the named types out of the
// ticker; 0x108 opens windows for problems (3) and warnings (8), 0x280 timed ones for full (7) and
// traffic_jams (9). Without a world no window opens by default.
message_t::message_t(karte_t* welt_) :
	welt(welt_),
	ticker_mask(0xFF7F),
	window_mask(welt_ ? 0x108 : 0),
	timed_mask(welt_ ? 0x280 : 0),
	ignore_mask(0)
{
}


message_t::~message_t()
{
	clear_all();
}


void message_t::clear_all()
{
	while (!messages.empty()) {
		delete messages.remove_first();
	}
	clear_count++;
	ticker_clear();
}


void message_t::get_flags(sint32* ticker, sint32* window, sint32* timed, sint32* ignore) const
{
	*ticker = (sint32)ticker_mask;
	*window = (sint32)window_mask;
	*timed = (sint32)timed_mask;
	*ignore = (sint32)ignore_mask;
}


void message_t::set_flags(sint32 ticker, sint32 window, sint32 timed, sint32 ignore)
{
	ticker_mask = (uint32)ticker;
	window_mask = (uint32)window;
	timed_mask = (uint32)timed;
	ignore_mask = (uint32)ignore;
}


bool message_t::is_repeated_jam(char const* text, koord pos) const
{
	sint32 const month = welt ? welt->get_current_month() : 0;
	int seen = 0;
	// Looks at the 20 newest messages at most. Masking with 0xFFF0 compares blocks of 16 by 16
	// squares: x 35 and 47 both give 32 and match, 48 does not.
	for (node const* n : messages) {
		if (seen++ == 20) {
			break;
		}
		if (n->time >= month - 2 && strcmp(n->msg, text) == 0 &&
			(n->pos.x & 0xFFF0) == (pos.x & 0xFFF0) && (n->pos.y & 0xFFF0) == (pos.y & 0xFFF0)) {
			return true;
		}
	}
	return false;
}


uint16 message_t::drawing_colour(uint16 colour) const
{
	if ((colour & PLAYER_COLOUR_FLAG) == 0) {
		return colour;
	}
	// The low byte is the player's number: 0x8003 means player 3. A number without a player falls
	// back to the fixed colour 229.
	uint8 const nr = (uint8)(colour & 0xFF);
	spieler_t const* const sp = welt && nr < karte_t::MAX_PLAYER_COUNT ? welt->get_spieler(nr) : nullptr;
	return sp ? (uint16)((sp->get_player_color1() + 1) | PLAYER_COLOUR_FLAG) : 229;
}


koord message_t::position_in_text(char const* text) const
{
	for (char const* p = text; *p; p++) {
		if (*p != '(' && *p != '@') {
			continue;
		}
		int x, y;
		// The limits are tested on values cut to 16 bits, so the casts are compared too: 65541
		// would otherwise pass as 5.
		if (sscanf(p + 1, "%d,%d", &x, &y) == 2 && welt && welt->is_within_limits((sint16)x, (sint16)y) &&
			x == (sint16)x && y == (sint16)y) {
			return koord((sint16)x, (sint16)y);
		}
	}
	return koord::invalid;
}


void message_t::add_msg(char const* text, koord pos, uint16 type, uint16 colour, uint16 bild)
{
	program_log->message("message_t::add_msg()", "%40s (at %i,%i)", text, pos.x, pos.y);
	uint32 const t = type & ~(uint32)local_flag;
	// A type of 32 or more gets no bit: no mask can ignore it, and it reaches neither ticker nor
	// window.
	uint32 const bit = t < 32 ? 1u << t : 0;
	if (ignore_mask & bit) {
		return;
	}
	if (t == traffic_jams && is_repeated_jam(text, pos)) {
		return;
	}
	if (pos == koord::invalid) {
		pos = position_in_text(text);
	}
	node* const n = new node;
	display_copy_fitting(n->msg, sizeof(n->msg), text);
	n->type = type;
	n->pos = pos;
	n->colour = colour;
	n->bild = bild;
	n->time = welt ? welt->get_current_month() : 0;
	if (ticker_mask & bit) {
		// The ticker gets the whole text, not the copy held to the node's 256 bytes.
		ticker_push(text, pos, drawing_colour(colour));
	}
	messages.insert(n);
	// The new node is at the front with index 0, so the trim cannot delete it before open_window
	// uses it.
	drop_unsaved_tail();
	open_window(*n, bit);
}


void message_t::drop_unsaved_tail()
{
	// A message that no save can hold again (not among the newest of all,
	// nor among the newest shared ones a network game saves) only took
	// memory: a server's joins, chat lines and jams grew the list without end.
	if (messages.get_count() <= MAX_SAVED) {
		return;
	}
	// index counts all messages, shared those without local_flag. If the 2000 newest are all
	// local, up to 2000 shared ones behind them stay too, so the list holds 4000 at most.
	uint32 index = 0, shared = 0;
	bool dropped = false;
	for (auto it = messages.begin(); it != messages.end();) {
		node* const n = *it;
		bool const local = (n->type & local_flag) != 0;
		bool const saved = index < MAX_SAVED || (!local && shared < MAX_SAVED);
		index++;
		shared += local ? 0 : 1;
		if (saved) {
			++it;
			continue;
		}
		it = messages.erase(it);
		delete n;
		dropped = true;
	}
	if (dropped) {
		clear_count++;
	}
}


void message_t::open_window(node const& n, uint32 const bit) const
{
	if (((window_mask | timed_mask) & bit) == 0) {
		return;
	}
	// News for another player opens no window, except company news.
	if ((n.colour & PLAYER_COLOUR_FLAG) != 0 && (n.type & ~(sint32)local_flag) != company &&
		(!welt || (n.colour & 0xFF) != welt->get_active_player_nr())) {
		return;
	}
	// The last argument is true for a timed window; a type in both masks gets the lasting one.
	if (news_sink_t* const sink = news_sink_t::get()) {
		sink->message_news(welt, n.msg, n.pos, n.bild, drawing_colour(n.colour), (window_mask & bit) == 0);
	}
}


void message_t::rotate90(sint16 size_y)
{
	for (node* n : messages) {
		n->pos.rotate90(size_y);
	}
}


void message_t::rdwr(loadsave_t* file)
{
	if (file->is_saving()) {
		// Local news are this copy's own: no copy of a network game saves
		// them, so that every copy's world reads alike.
		bool const leave_local = network_server_port != 0 || umgebung_t::network_game;
		// The count precedes the messages in the file, so it is found in a pass of its own with
		// the same filter.
		uint16 count = 0;
		for (node const* n : messages) {
			if (count >= MAX_SAVED) {
				break;
			}
			if (!leave_local || (n->type & local_flag) == 0) {
				count++;
			}
		}
		file->rdwr_i16(count);
		uint16 written = 0;
		for (node* n : messages) {
			if (written == count) {
				break;
			}
			if (leave_local && (n->type & local_flag) != 0) {
				continue;
			}
			file->rdwr_str(n->msg, sizeof(n->msg));
			file->rdwr_i32(n->type);
			n->pos.rdwr(file);
			file->rdwr_i16(n->colour);
			file->rdwr_i32(n->time);
			written++;
		}
		return;
	}
	clear_all();
	uint16 count = 0;
	file->rdwr_i16(count);
	for (uint16 i = 0; i < count && !file->is_error(); i++) {
		node* const n = new node();
		n->msg[0] = 0;
		file->rdwr_str(n->msg, sizeof(n->msg));
		file->rdwr_i32(n->type);
		n->pos.rdwr(file);
		file->rdwr_i16(n->colour);
		file->rdwr_i32(n->time);
		// The image is not in the file, so a loaded message has the default of add_msg.
		n->bild = 0xFFFF;
		// The file runs from newest to oldest, so appending restores the order; insert would
		// reverse it.
		messages.append(n);
	}
}
