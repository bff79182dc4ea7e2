#ifndef DATAOBJ_NWC_JOIN_H
#define DATAOBJ_NWC_JOIN_H

#include "network_packet.h"
#include "nwc_nick.h"

/**
 * A client's request to join the server's game, and the server's answer
 * with the client's id. An accepted join starts the synchronisation in
 * which the server sends the game; one join at a time.
 */
class nwc_join_t : public nwc_nick_t
{
public:
	nwc_join_t() : nwc_nick_t(NWC_JOIN, nullptr) {}  // the factory's
	// The wish as far as a join holds it, cut where a character starts: with
	// more the join would not fit its packet and could not be sent at all.
	explicit nwc_join_t(char const* nickname);

	void rdwr() override;
	// The server's join handling; nothing on a client.
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "nwc_join_t"; }

	uint32 get_client_id() const { return client_id; }
	uint8 get_accepted() const { return accepted; }

	static bool is_pending() { return pending_join_client != INVALID_SOCKET; }
	static SOCKET pending_join_client;  // the joining client's connection; -1 for none

private:
	uint32 client_id = 0;
	uint8 accepted = 0;
};

#endif
