/*
 * Builds and takes apart network messages that may need several calls to get through. An outgoing
 * packet leaves six bytes free for its header, which the first send fills in; an incoming one
 * collects the header, learns the size from it and then collects the body. In both directions
 * count carries the progress between calls, and ready is set when it reaches size.
 */
#include "network_packet.h"

#include <cstring>

#include "../utils/log.h"
#include "network.h"
#include "network_socket_list.h"

packet_t::packet_t() :
	memory_rw_t(buf, MAX_PACKET_SIZE, true),
	size(0),
	version(1),
	id(0),
	sock(INVALID_SOCKET),
	error(false),
	ready(false),
	count(0)
{
	set_index(PACKET_HEADER_SIZE);
}


packet_t::packet_t(packet_t const& p) :
	memory_rw_t(buf, MAX_PACKET_SIZE, true),
	size(0),
	version(p.version),
	id(p.id),
	sock(INVALID_SOCKET),
	error(p.error),
	ready(p.ready),
	count(0)
{
	// Once sent, the original's index stands behind its header: its size
	// then tells how far its bytes go.
	uint32 const length = p.size != 0 ? p.size : p.get_current_index();
	memcpy(buf, p.buf, length);
	// Size stays 0 here, so the copy's first send writes a header of its own and starts at byte 0.
	set_index(length);
	if (p.is_overflow()) {
		error = true;
	}
}


packet_t::packet_t(SOCKET s) :
	memory_rw_t(buf, MAX_PACKET_SIZE, false),
	size(0),
	version(0),
	id(0),
	sock(s),
	error(s == INVALID_SOCKET),
	ready(false),
	count(0)
{
}


void packet_t::rdwr()
{
	rdwr_short(size);
	rdwr_short(version);
	rdwr_short(id);
	if (version > 1) {
		error = true;
	}
}


void packet_t::send(SOCKET s, bool block)
{
	if (has_failed()) {
		return;
	}
	if (size == 0) {
		// From here on the bytes stay as they are.
		size = (uint16)get_current_index();
		set_index(0);
		set_max_size(PACKET_HEADER_SIZE);
		rdwr();
	}
	uint16 sent = 0;
	// With 10 bytes of body, size is 16; if the socket takes 6, the next call offers the other 10
	// from buf + 6.
	if (!network_send_data(s, (char const*)buf + count, (uint16)(size - count), sent, block ? 250 : 0)) {
		program_log->warning("packet_t::send", "error while sending to [%d]", s);
		error = true;
		return;
	}
	count = (uint16)(count + sent);
	if (count == size) {
		ready = true;
		program_log->message("packet_t::send", "sent %d bytes to socket[%d]; id=%d, size=%d", count, s, id, size);
	}
	else {
		program_log->message("packet_t::send", "sent %d bytes to socket[%d]; id=%d, size=%d, left=%d", count, s, id,
			size, size - count);
	}
}


void packet_t::recv()
{
	if (has_failed() || ready) {
		return;
	}
	if (count < PACKET_HEADER_SIZE) {
		uint16 received = 0;
		if (!network_receive_data(sock, (char*)buf + count, (uint16)(PACKET_HEADER_SIZE - count), received, 0)) {
			error = true;
			return;
		}
		count = (uint16)(count + received);
		if (count < PACKET_HEADER_SIZE) {
			return;
		}
		set_max_size(PACKET_HEADER_SIZE);
		set_index(0);
		rdwr();
		// A larger size would let the body run past buf; a smaller one could never equal count, so
		// the packet would never become ready.
		if (size < PACKET_HEADER_SIZE || size > MAX_PACKET_SIZE) {
			program_log->warning("packet_t::recv", "packet from [%d] has wrong size (%d)", sock, size);
			error = true;
			return;
		}
		if (error) {
			// A version we do not speak: the connection goes, with a word why.
			program_log->warning("packet_t::recv", "packet from [%d] has version %d", sock, version);
			return;
		}
	}
	if (count < size) {
		uint16 received = 0;
		if (!network_receive_data(sock, (char*)buf + count, (uint16)(size - count), received, 0)) {
			error = true;
			return;
		}
		count = (uint16)(count + received);
	}
	if (count == size) {
		// The index still stands at 6, so the body is read from there and reading ends with the
		// packet, not with the buffer.
		set_max_size(size);
		ready = true;
	}
}


void packet_t::set_sender_server()
{
	sock = socket_list_t::get_socket(0);
}
