#ifndef DATAOBJ_NWC_CHAT_H
#define DATAOBJ_NWC_CHAT_H

#include "../utils/plainstring.h"
#include "network_cmd.h"

class cbuffer_t;
class karte_t;

/**
 * A chat message. Every message goes through the server, which replaces
 * the sender's name with the one it knows for the connection and the
 * company with none when the sender has not unlocked it, then relays the
 * message to all, or privately to the one client of the destination name.
 */
class nwc_chat_t : public network_command_t
{
public:
	enum { NO_COMPANY = 15 };

	nwc_chat_t() : network_command_t(NWC_CHAT) {}  // the factory's
	nwc_chat_t(char const* message, sint8 player_nr, char const* clientname, char const* destination) :
		network_command_t(NWC_CHAT), message(message), player_nr(player_nr), clientname(clientname),
		destination(destination && *destination ? destination : nullptr) {}

	void rdwr() override;
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "nwc_chat_t"; }

	// Shows the message in this copy's news list.
	void add_message(karte_t* welt) const;

	// Appends the message as far as a command with these other fields holds
	// it, cut where a character starts.
	static void fitting_message(cbuffer_t& out, char const* message, sint8 player_nr, char const* name,
	                            char const* destination);
	// Appends the sender's name as far as a message to all with this text
	// holds it, cut where a character starts.
	static void fitting_name(cbuffer_t& out, char const* message, sint8 player_nr, char const* name);

	char const* get_message() const { return message.c_str(); }
	sint8 get_player_nr() const { return player_nr; }
	char const* get_clientname() const { return clientname.c_str(); }
	char const* get_destination() const { return destination.c_str(); }

private:
	// On the server: relays the message of a client in the game.
	void relay(karte_t* welt, uint32 client);

	plainstring message;
	sint8 player_nr = -1;
	plainstring clientname;
	plainstring destination;  // none: to all
};

#endif
