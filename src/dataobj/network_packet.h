#ifndef DATAOBJ_NETWORK_PACKET_H
#define DATAOBJ_NETWORK_PACKET_H

#include "../koltypes.h"
#include "../utils/memory_rw.h"

// A socket of the system; -1 when there is none.
typedef int SOCKET;
constexpr SOCKET INVALID_SOCKET = -1;

// Largest packet on the wire, header included, and the header's length.
constexpr uint16 MAX_PACKET_SIZE = 8192;
constexpr uint16 PACKET_HEADER_SIZE = 6;

/**
 * One message between two copies of the game: a stream over its own buffer
 * with a header of uint16 size, version and command id. Sent and received in
 * pieces so that the main loop never waits on a slow peer.
 */
class packet_t : public memory_rw_t
{
public:
	packet_t();                     // outgoing; the body is written from offset 6
	packet_t(packet_t const& p);    // a copy of an outgoing packet with its own progress
	explicit packet_t(SOCKET s);    // incoming from s; failed for -1
	packet_t& operator=(packet_t const&) = delete;

	using memory_rw_t::rdwr;
	void rdwr();                    // the header at the current index; a version above 1 fails
	// Sends what is left; block waits up to 250 ms whenever the socket is full.
	void send(SOCKET s, bool block);
	void recv();                    // receives what is waiting, never blocks

	bool has_failed() const { return error || is_overflow(); }
	bool is_ready() const { return ready; }
	void failed() { error = true; }
	bool check_version() const { return is_saving() || version <= 1; }

	uint16 get_id() const { return id; }
	void set_id(uint16 id_) { id = id_; }
	uint16 get_size() const { return size; }
	uint16 get_version() const { return version; }
	SOCKET get_sender() const { return sock; }
	// Commands the server gives itself count as coming from client 0.
	void set_sender_server();

private:
	uint8 buf[MAX_PACKET_SIZE];
	uint16 size;                    // header included; 0 until an outgoing packet's first send
	uint16 version;
	uint16 id;
	SOCKET sock;
	bool error : 1;
	bool ready : 1;
	uint16 count;                   // bytes sent or received so far
};

#endif
