#ifndef DATAOBJ_NETWORK_H
#define DATAOBJ_NETWORK_H

#include "../koltypes.h"
#include "network_packet.h"

class address_list_t;
class cbuffer_t;
class gameinfo_t;
class karte_t;
class network_command_t;

// Limits that keep a hostile or broken peer from holding or filling this
// copy: the largest game file a client takes, the waits of a transfer and
// of a join, and the connections a server keeps.
constexpr uint32 NETWORK_MAX_FILE_SIZE = 256u << 20;
constexpr uint32 NETWORK_MAX_GAMEINFO_SIZE = 1u << 20;  // a record takes some kilobytes
constexpr uint32 NETWORK_GAMEINFO_TIME_MS = 10000;      // for the record after the answer: the list waits
constexpr uint32 NETWORK_PIECE_TIME_MS = 30000;      // without a byte, a transfer ends
constexpr uint32 NETWORK_TRANSFER_TIME_MS = 120000;  // plus 1 ms per 32 bytes of the file
constexpr int NETWORK_JOIN_WAIT_MS = 10000;
constexpr int NETWORK_GAME_WAIT_MS = 60000;
constexpr uint32 NETWORK_MAX_CLIENTS = 64;           // connections of every state together
constexpr uint32 NETWORK_MAX_UNJOINED = 8;           // connections that have not joined (yet)
constexpr uint32 NETWORK_UNJOINED_TIME_MS = 120000;  // after which one that has not joined goes

// Answers of the server-list service: the largest body taken, the whole
// answer's time limit and the wait for one piece of the body; headers
// beyond the byte limit end the reading.
constexpr sint64 NETWORK_HTTP_MAX_LENGTH = 65535;
constexpr uint32 NETWORK_HTTP_ANSWER_TIME_MS = 30000;
constexpr int NETWORK_HTTP_PIECE_TIME_MS = 10000;
constexpr uint32 NETWORK_HTTP_MAX_HEADER_BYTES = 65536;

// The port this program's network server listens on; 0 while it serves no
// game.
extern uint16 network_server_port;

// Resets the socket list when the network was not active yet; true.
bool network_initialize();
// Connects to a server written host, host:port, [IPv6] or [IPv6]:port
// (port 13353 when none is given); the socket, or -1 with err set to a text
// that stays valid until the next call.
SOCKET network_open_address(char const* address, char const*& err);
// Listens on every configured listen address; a server that cannot start
// ends the program. True.
bool network_init_server(uint16 port);

// Sends n bytes; sent tells how many went. A full socket is waited on up to
// timeout ms each time; with a timeout of 0 or less a full socket ends the
// call at once with true. False on an error or a closed connection.
bool network_send_data(SOCKET s, char const* data, uint16 n, uint16& sent, int timeout_ms);
// Receives up to n bytes into buf, waiting up to timeout ms for each piece;
// true with what came, false on an error or a closed connection.
bool network_receive_data(SOCKET s, char* buf, uint16 n, uint16& received, int timeout_ms);
void network_close_socket(SOCKET s);      // nothing for -1; the socket list is not touched

// The per-frame poll, waiting at most timeout ms: accepts connections (not
// from banned addresses), receives what is waiting; the oldest received
// command, or none.
network_command_t* network_check_activity(karte_t* welt, int timeout);
// Sends queued packets to the clients that can take them.
void network_flush_send_queues(int timeout);
// On a server always true; on a client whether its connection to the server
// can be written, so false once it is gone.
bool network_server_writable();
// To the server; on the server into its own received commands.
void network_send_to_server(network_command_t* cmd);
// To every playing client; the server also carries it out itself unless
// exclude_self (or when it is no server): then the command is deleted.
void network_send_to_all_clients(network_command_t* cmd, bool exclude_self);
network_command_t* network_take_received_command();  // the oldest, or none
void network_clear_received_commands();

void network_shutdown();      // closes everything and leaves network mode
void network_drop_clients();  // a server's clients go; it keeps listening

bool network_is_server();                  // a server port is set
uint32 network_own_client_id();            // 0 on the server
void network_set_own_client_id(uint32 id); // the id a client's join answer gives
address_list_t& network_ban_list();        // addresses and ranges refused at accept

// Joins the server at address; an error text, or none when the game was
// received into "client%i-network.sve".
char const* network_connect(char const* address, karte_t* welt);
// The join over a connection already open to the server; takes s over.
char const* network_join(SOCKET s, karte_t* welt);
// Asks the server at address for its game information; an error text, or
// none when info was filled.
char const* network_gameinfo(char const* address, gameinfo_t* info);
// The query over a connection already open to the server; takes s over.
char const* network_query_gameinfo(SOCKET s, gameinfo_t* info);
// Sends a game command with the file's size, then the file's bytes, to the
// client; an error text or none.
char const* network_send_file(uint32 client_id, char const* name);
// Receives length bytes from s into the file name (deleted first); an error
// text or none. Refuses more than NETWORK_MAX_FILE_SIZE and gives up when
// the bytes stop coming.
char const* network_receive_file(SOCKET s, char const* name, sint32 length);
// The same, the whole transfer bounded by time_limit_ms.
char const* network_receive_file(SOCKET s, char const* name, sint32 length, uint32 time_limit_ms);

// Posts the form data (already URL-encoded) to path of the HTTP service at
// address (host:port); a body in the answer goes into local_file when one
// is named. None on success, else an error text. Only a 2xx answer counts
// as success, and only bodies of 0 to NETWORK_HTTP_MAX_LENGTH bytes are
// taken, sent whole after a Content-Length or in chunks.
char const* network_http_post(char const* address, char const* path, char const* data, char const* local_file);
// Gets path from the HTTP service at address and appends the body to buf;
// none on success, else an error text.
char const* network_http_get(char const* address, char const* path, cbuffer_t& buf);
// The same with a time limit of its own for the whole answer.
char const* network_http_get(char const* address, char const* path, cbuffer_t& buf, uint32 time_limit_ms);

#endif
