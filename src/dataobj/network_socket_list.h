#ifndef DATAOBJ_NETWORK_SOCKET_LIST_H
#define DATAOBJ_NETWORK_SOCKET_LIST_H

#include "../koltypes.h"
#include "../tpl/vector_tpl.h"
#include "network_packet.h"

/**
 * What a server knows of one client: its state and the companies it has
 * unlocked. Entry 0 stands for the server's own player.
 */
struct socket_info_t
{
	enum { INACTIVE = 0, CONNECTION_PENDING = 1, CONNECTED = 2, PLAYING = 3, HAS_LEFT = 4 };

	uint8 state = INACTIVE;
	uint16 player_unlocked = 0;  // bit n: company n unlocked by this client
	SOCKET socket = INVALID_SOCKET;

	bool is_player_unlocked(uint8 nr) const { return nr < 16 && (player_unlocked & (1u << nr)) != 0; }
	void unlock_player(uint8 nr, bool unlock)
	{
		if (nr < 16) {
			player_unlocked = unlock ? (uint16)(player_unlocked | (1u << nr)) : (uint16)(player_unlocked & ~(1u << nr));
		}
	}
};


/**
 * The server's list of clients by client id. Connections join it with the
 * sockets; until then it holds the server's own entry and the clients the
 * join adds.
 */
class socket_list_t
{
public:
	static uint32 get_count() { return list.get_count(); }
	static socket_info_t& get_client(uint32 id);  // id below get_count
	static bool is_valid_client_id(uint32 id) { return id < list.get_count(); }
	// The entry's socket; -1 for an id out of range or an inactive entry.
	static SOCKET get_socket(uint32 id);
	static uint32 get_playing_clients();          // clients in the playing state, the server not counted
	// A new client entry in the given state; its id.
	static uint32 add_client(uint8 state);
	static void remove_client(uint32 id);         // the entry becomes free
	// Unlocks (or locks) a company for every client but except.
	static void unlock_player_all(uint8 nr, bool unlock, uint32 except);
	static void reset();                          // only the server's own entry

private:
	static vector_tpl<socket_info_t> list;
};

#endif
