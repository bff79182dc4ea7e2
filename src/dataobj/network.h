#ifndef DATAOBJ_NETWORK_H
#define DATAOBJ_NETWORK_H

#include "../koltypes.h"
#include "network_packet.h"

class karte_t;
class network_world_command_t;

// The port this program's network server listens on; 0 while it serves no
// game.
extern uint16 network_server_port;

// The network layer as far as it is built: the commands a copy has received
// and the ones it sends. No sockets are opened yet: a server has no clients
// to send to, and a client has no connection to a server.

// Sends n bytes; sent tells how many went. A full socket is waited on up to
// timeout ms each time; with a timeout of 0 or less a full socket ends the
// call at once with true. False on an error or a closed connection.
bool network_send_data(SOCKET s, char const* data, uint16 n, uint16& sent, int timeout_ms);
// Receives up to n bytes into buf, waiting up to timeout ms for each piece;
// true with what came, false on an error or a closed connection.
bool network_receive_data(SOCKET s, char* buf, uint16 n, uint16& received, int timeout_ms);
void network_close_socket(SOCKET s);      // nothing for -1

bool network_is_server();                  // a server port is set
uint32 network_own_client_id();            // 0 on the server
// The next received command, waiting at most timeout ms for one; none.
network_world_command_t* network_check_activity(karte_t* welt, int timeout);
network_world_command_t* network_take_received_command();
// On a server always true; on a client whether its connection to the server
// can be written, so false once it is gone.
bool network_server_writable();
void network_flush_send_queues(int timeout);
// To every playing client; the server also carries it out itself unless
// exclude_self (or when it is no server): then the command is deleted.
void network_send_to_all_clients(network_world_command_t* cmd, bool exclude_self);
// To the server; on the server into its own received commands.
void network_send_to_server(network_world_command_t* cmd);
// Joins the server at address; an error text, or none when the game was
// received into "client%i-network.sve".
char const* network_connect(char const* address, karte_t* welt);
void network_shutdown();      // closes everything and leaves network mode
void network_drop_clients();  // a server's clients go; it keeps serving

#endif
