#ifndef DATAOBJ_NWC_NICK_H
#define DATAOBJ_NWC_NICK_H

#include "../utils/plainstring.h"
#include "network_cmd.h"

class karte_t;

/**
 * A nickname: a client asks for it, the server decides it (no two playing
 * clients share one) and tells the client the name it now goes by. Also
 * the base of the join request, which carries the joining client's wish.
 */
class nwc_nick_t : public network_command_t
{
public:
	enum { EVENT_JOIN = 0, EVENT_NICK = 1, EVENT_LEAVE = 2 };

	nwc_nick_t() : nwc_nick_t(NWC_NICK, nullptr) {}  // the factory's
	explicit nwc_nick_t(char const* nickname) : nwc_nick_t(NWC_NICK, nickname) {}

	void rdwr() override;
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "nwc_nick_t"; }

	char const* get_nickname() const { return nickname.c_str(); }

	// On the server: the news of a client's arrival, new name or departure,
	// carried out by every copy at one step.
	static void announce_client_event(karte_t* welt, uint32 client_id, int event, char const* nickname);

protected:
	nwc_nick_t(uint16 id, char const* nickname) : network_command_t(id), nickname(nickname) {}

	// The server's nickname rule for a request of client: none, one that
	// another playing client (or the server's own player) has, and "Admin"
	// become "Client#<id>". True when the wish was kept.
	bool server_checks_nickname(uint32 client);

	plainstring nickname;
};

#endif
