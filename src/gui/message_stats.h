#ifndef GUI_MESSAGE_STATS_H
#define GUI_MESSAGE_STATS_H

#include "../kolmesg.h"
#include "../tpl/slist_tpl.h"
#include "components/gui_komponente.h"

class karte_t;

/**
 * The rows of the mailbox: the world's messages, newest first, each with
 * its date and in its colour, filtered by a mask of message types. New
 * messages are taken up at each draw: only those that arrived since.
 */
class message_stats_t : public gui_komponente_t
{
public:
	explicit message_stats_t(karte_t* welt);
	~message_stats_t() override { own_list.clear(); }

	// False, with nothing changed, for a mask below -1 or the current one.
	bool set_filter(sint32 mask);
	sint32 get_filter() const { return filter_mask; }
	void update_size();

	slist_tpl<message_t::node*> const& get_shown_list() const { return *shown_list; }
	int get_pressed_row() const { return pressed_row; }

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

	// "(m/y)" and the like by the date format; empty for none.
	static void date_text(char* out, size_t size, sint32 months);

private:
	// A cleared list took the filtered rows with it: they are taken anew.
	void follow_clearing();
	// The rows of the present filter, from the world's list as it is now.
	void take_rows();
	message_t::node const* row_at(int y) const;
	// The text as drawn: line feeds as blanks.
	static void row_text(char* out, size_t size, char const* msg);
	void open_news(message_t::node const& n) const;
	bool pass(message_t::node const* n) const { return filter_mask == -1 || (n->get_type_shifted() & (uint32)filter_mask) != 0; }

	karte_t* world;
	message_t* messages;
	sint32 filter_mask = 0;
	uint32 known_count = 0;
	uint32 seen_clearings = 0;
	int pressed_row = -1;
	slist_tpl<message_t::node*> const* shown_list;
	slist_tpl<message_t::node*> own_list;
};

#endif
