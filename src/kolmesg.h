#ifndef KOLMESG_H
#define KOLMESG_H

#include "dataobj/koord.h"
#include "koltypes.h"
#include "tpl/slist_tpl.h"

class karte_t;
class loadsave_t;

/**
 * The news list of a world, newest first. Messages are kept or dropped by
 * their type's masks and shown in the news ticker; the news windows join
 * add_msg with the window manager.
 */
class message_t
{
public:
	enum msg_typ {
		general = 0, company = 1, city = 2, problems = 3, industry = 4, chat = 5, new_vehicle = 6,
		full = 7, warnings = 8, traffic_jams = 9, scenario = 10,
		local_flag = 0x8000  // not saved in a network game
	};
	enum { PLAYER_COLOUR_FLAG = 0x8000 };

	struct node {
		char msg[256];
		sint32 type;
		koord pos;
		uint16 colour;
		uint16 bild;
		sint32 time;     // the world's month counter when added
		uint32 get_type_shifted() const { return (type & 63) < 32 ? 1u << (type & 63) : 0; }
	};

	explicit message_t(karte_t* welt);
	~message_t();

	message_t(message_t const&) = delete;
	message_t& operator=(message_t const&) = delete;

	void add_msg(char const* text, koord pos, uint16 type, uint16 colour = 0, uint16 bild = 0xFFFF);
	void clear_all();
	void rotate90(sint16 size_y);

	// The newest MAX_SAVED messages; in a network game without the local ones.
	// Loading replaces the list.
	void rdwr(loadsave_t* file);
	enum { MAX_SAVED = 2000 };

	void get_flags(sint32* ticker, sint32* window, sint32* timed, sint32* ignore) const;
	void set_flags(sint32 ticker, sint32 window, sint32 timed, sint32 ignore);

	slist_tpl<node*> const& get_list() const { return messages; }
	// Counts the clearings of the list and the drops of its oldest messages,
	// so that holders of its nodes see them go.
	uint32 get_clear_count() const { return clear_count; }
	// The colour a message is drawn in: a player's colour as that player's first.
	uint16 get_text_color(node const& n) const { return drawing_colour(n.colour); }

private:
	bool is_repeated_jam(char const* text, koord pos) const;
	koord position_in_text(char const* text) const;
	// A player's colour (bit 15 and the player's number) as that player's first colour.
	uint16 drawing_colour(uint16 colour) const;
	void open_window(node const& n, uint32 bit) const;
	void drop_unsaved_tail();

	karte_t* welt;
	uint32 ticker_mask;
	uint32 window_mask;
	uint32 timed_mask;
	uint32 ignore_mask;
	slist_tpl<node*> messages;
	uint32 clear_count = 0;
};

#endif
