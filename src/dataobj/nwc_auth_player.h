#ifndef DATAOBJ_NWC_AUTH_PLAYER_H
#define DATAOBJ_NWC_AUTH_PLAYER_H

class karte_t;

/**
 * Company passwords in a network game. The password command itself joins
 * with the sockets; the server's start from the hashes the world holds is
 * here.
 */
class nwc_auth_player_t
{
public:
	// On a server: a company without password, or whose hash matches the
	// world's stored hash of its slot, is unlocked, the others locked; the
	// server's own client entry gets that mask.
	static void init_player_lock_server(karte_t* welt);
};

#endif
