#ifndef DATAOBJ_NWC_AUTH_PLAYER_H
#define DATAOBJ_NWC_AUTH_PLAYER_H

#include "network_cmd.h"
#include "pwd_hash.h"

class karte_t;

/**
 * Company passwords in a network game: a client sends a password hash for
 * a company; the server answers with the companies that client has
 * unlocked, which the client applies to its own company objects.
 */
class nwc_auth_player_t : public network_command_t
{
public:
	enum { ANSWER = 255 };  // player_nr of the server's answers
	// Wrong passwords a connection, and an address within the period, may
	// send before further ones are no longer compared.
	enum : uint32 { TRIES_PER_CONNECTION = 5, TRIES_PER_ADDRESS = 20, ADDRESS_TRY_PERIOD_MS = 600000 };

	nwc_auth_player_t() : network_command_t(NWC_AUTH_PLAYER) {}
	nwc_auth_player_t(uint8 player_nr, pwd_hash_t const& hash) :
		network_command_t(NWC_AUTH_PLAYER), hash(hash), player_nr(player_nr) {}

	void rdwr() override;  // 20 hash bytes, player_nr, unlock: 27 body bytes
	// Always true: the caller deletes the command.
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "nwc_auth_player_t"; }

	pwd_hash_t const& get_hash() const { return hash; }
	uint8 get_player_nr() const { return player_nr; }
	uint16 get_unlock() const { return unlock; }
	void set_unlock(uint16 mask) { unlock = mask; }  // the mask of an answer

	// On a server: a company without password, or whose hash matches the
	// world's stored hash of its slot, is unlocked, the others locked; the
	// server's own client entry gets that mask.
	static void init_player_lock_server(karte_t* welt);

private:
	// Every company of the mask unlocked, every other one locked.
	static void apply_mask(karte_t* welt, uint16 mask);
	// On the server: a password from the client, judged by its own record.
	void check_password(karte_t* welt, uint32 client);
	static bool may_try_password(uint32 client);
	static void count_wrong_password(uint32 client);

	pwd_hash_t hash;
	uint16 unlock = 0;
	uint8 player_nr = ANSWER;
};

#endif
