/*
 * Keeps one entry per network socket and moves packets between the sockets and the game's
 * commands. Connections enter through add_server or add_client, which reuse inactive entries;
 * outgoing packets wait in the entry's queue for process_send_queue, and receive_nwc gathers
 * incoming bytes until a packet is complete. State changes of counted clients go through
 * change_state, which keeps the counters right; the resets of the whole list set them to 0
 * instead. A failure while sending or receiving ends in remove_client, which closes the socket but
 * leaves the entry in place, so ids and running loops stay valid.
 */
#include "network_socket_list.h"

#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "network.h"
#include "network_cmd.h"
#include "nwc_auth_player.h"
#include "nwc_join.h"
#include "nwc_pakset_info.h"
#include "../platform/kolsys.h"
#include "umgebung.h"

vector_tpl<socket_info_t*> socket_list_t::list(20);
// Also the index of the first client entry: listening sockets fill the entries below it.
uint32 socket_list_t::server_sockets = 0;
uint32 socket_list_t::connected_clients = 0;
uint32 socket_list_t::playing_clients = 0;

namespace {

// The entries live as long as the program; at its end they go (before the
// list, which is destroyed after this).
struct entries_at_exit_t
{
	~entries_at_exit_t()
	{
		for (socket_info_t* info : socket_list_t::get_list()) {
			delete info;
		}
		socket_list_t::get_list().clear();
	}
} entries_at_exit;

} // namespace


void socket_info_t::reset()
{
	delete packet;
	packet = nullptr;
	while (!send_queue.empty()) {
		delete send_queue.remove_first();
	}
	if (socket != INVALID_SOCKET) {
		network_close_socket(socket);
	}
	// A player's departure still has to be announced, so has_left survives the reset until
	// free_departed ends it.
	if (state != has_left) {
		state = inactive;
	}
	socket = INVALID_SOCKET;
	player_unlocked = 0;
	administrator = false;
	password_tries = 0;
	admin_tries = 0;
	scenario_requests = 0;
}


void socket_info_t::send_queue_append(packet_t* p)
{
	if (!p) {
		return;
	}
	if (p->has_failed()) {
		delete p;
		return;
	}
	// With 1024 packets waiting, the next one costs the client its connection. That packet is in
	// no queue yet, so it is deleted here; remove_client deletes the queued ones.
	if (send_queue.get_count() >= MAX_QUEUED) {
		program_log->warning("socket_info_t::send_queue_append", "client socket[%d] takes no more packets: dropped",
			socket);
		delete p;
		socket_list_t::remove_client(socket);
		return;
	}
	send_queue.append(p);
}


void socket_info_t::process_send_queue()
{
	while (!send_queue.empty()) {
		packet_t* const p = send_queue.front();
		p->send(socket, false);
		if (p->has_failed()) {
			socket_list_t::remove_client(socket);  // deletes the queue with p
			return;
		}
		// The packet stays in front with its own progress, so its remaining bytes go out before
		// those of the next.
		if (!p->is_ready()) {
			return;  // the rest goes at the next flush
		}
		delete send_queue.remove_first();
	}
}


network_command_t* socket_info_t::receive_nwc()
{
	if (!is_active()) {
		return nullptr;
	}
	if (!packet) {
		packet = new packet_t(socket);
	}
	packet->recv();
	if (packet->has_failed()) {
		socket_list_t::remove_client(socket);
		return nullptr;
	}
	if (!packet->is_ready()) {
		return nullptr;
	}
	// The command takes the packet, whatever becomes of it.
	packet_t* const p = packet;
	// Cleared before the command is read, so the next call starts a new packet and a reset through
	// remove_client does not delete this one as well.
	packet = nullptr;
	network_command_t* const cmd = network_command_t::read_from_packet(p);
	if (!cmd && state == playing && !network_is_server()) {
		// Every other copy makes the change this one cannot read: going on
		// would part the worlds without a word.
		program_log->warning("socket_info_t::receive_nwc", "cannot read a command of its server: leaving the game");
		socket_list_t::remove_client(socket);
	}
	return cmd;
}


void socket_list_t::add_server(SOCKET s)
{
	program_log->message("socket_list_t::add_server", "add server socket[%d]", s);
	// A new listening entry may be inserted in front of client entries, which shifts their ids;
	// with clients connected, ids already in use would then mean the wrong entry.
	kol_assert(connected_clients == 0 && playing_clients == 0);
	uint32 free_entry = server_sockets;
	for (uint32 i = 0; i < server_sockets; i++) {
		if (list[i]->socket == s && list[i]->state == socket_info_t::server) {
			return;
		}
		if (free_entry == server_sockets && list[i]->state == socket_info_t::inactive) {
			free_entry = i;
		}
	}
	if (free_entry == server_sockets) {
		list.insert_at(server_sockets, new socket_info_t());
		server_sockets++;
	}
	list[free_entry]->socket = s;
	change_state(free_entry, socket_info_t::server);
	if (free_entry == 0) {
		if (umgebung_t::nickname.c_str() == nullptr || umgebung_t::nickname.c_str()[0] == 0) {
			umgebung_t::nickname = "Server#0";
		}
		list[0]->address.nickname = umgebung_t::nickname;
	}
}


void socket_list_t::add_client(SOCKET s, uint32 ip)
{
	add_client(s, net_address_t(ip, 0));
}


void socket_list_t::add_client(SOCKET s, net_address_t const& peer)
{
	program_log->message("socket_list_t::add_client", "add client socket[%d] at address %s", s, peer.get_str());
	// The entry count stands for none found. With 3 entries and none of them inactive it stays 3,
	// which is exactly the index the appended entry gets.
	uint32 free_entry = list.get_count();
	for (uint32 i = server_sockets; i < list.get_count(); i++) {
		if (list[i]->is_active() && list[i]->socket == s) {
			return;
		}
		if (free_entry == list.get_count() && list[i]->state == socket_info_t::inactive) {
			free_entry = i;
		}
	}
	if (free_entry == list.get_count()) {
		list.append(new socket_info_t());
	}
	list[free_entry]->socket = s;
	list[free_entry]->address.address = peer;
	list[free_entry]->connected_at = dr_time();
	list[free_entry]->password_tries = 0;
	list[free_entry]->admin_tries = 0;
	list[free_entry]->scenario_requests = 0;
	list[free_entry]->scenario_period_start = dr_time();
	change_state(free_entry, socket_info_t::connected);
}


uint32 socket_list_t::get_client_entries_in_use()
{
	uint32 n = 0;
	for (uint32 i = server_sockets; i < list.get_count(); i++) {
		n += list[i]->socket != INVALID_SOCKET ? 1 : 0;
	}
	return n;
}


void socket_list_t::drop_unjoined(uint32 now, uint32 timeout_ms)
{
	for (uint32 i = server_sockets; i < list.get_count(); i++) {
		socket_info_t const* const info = list[i];
		// Neither the join in progress goes nor a comparison that still asks:
		// a large object-data set over a slow line takes longer than a join
		// may wait.
		bool const comparing = info->socket == nwc_pakset_info_t::server_receiver
		                       && now - nwc_pakset_info_t::server_asked_at < timeout_ms;
		// The unsigned subtraction also holds when the clock wraps: connected at 4294967000 and
		// now 500 gives 796 ms.
		if (info->state != socket_info_t::connected || info->socket == nwc_join_t::pending_join_client || comparing
		    || now - info->connected_at < timeout_ms) {
			continue;
		}
		program_log->warning("socket_list_t::drop_unjoined", "client %u did not join within %u ms: dropped",
			(unsigned)i, (unsigned)timeout_ms);
		remove_client(info->socket);
	}
}


uint32 socket_list_t::find_departed()
{
	for (uint32 i = server_sockets; i < list.get_count(); i++) {
		if (list[i]->state == socket_info_t::has_left) {
			return i;
		}
	}
	return list.get_count();
}


void socket_list_t::free_departed(uint32 id)
{
	if (id < list.get_count() && list[id]->state == socket_info_t::has_left) {
		// From here on add_client can reuse the entry, so the old address and nickname go too.
		change_state(id, socket_info_t::inactive);
		list[id]->address = connection_info_t();
	}
}


bool socket_list_t::remove_client(SOCKET s)
{
	program_log->message("socket_list_t::remove_client", "remove client socket[%d]", s);
	// Entries without a connection hold this value as well, so the search below would hit one of
	// them.
	if (s == INVALID_SOCKET) {
		return false;
	}
	for (uint32 i = 0; i < list.get_count(); i++) {
		socket_info_t* const info = list[i];
		if (info->socket != s) {
			continue;
		}
		bool const left = network_server_port != 0 && info->state == socket_info_t::playing;
		// The state changes before the reset, because change_state lowers the counter of the old
		// state and reset then keeps has_left. When one of three players leaves a server,
		// playing_clients goes from 3 to 2 and the entry keeps its address for the announcement.
		change_state(i, left ? socket_info_t::has_left : socket_info_t::inactive);
		info->reset();
		return true;
	}
	return false;
}


void socket_list_t::change_state(uint32 id, uint8 new_state)
{
	socket_info_t* const info = &get_client(id);
	if (info->state == socket_info_t::connected) {
		connected_clients--;
	}
	else if (info->state == socket_info_t::playing) {
		playing_clients--;
	}
	info->state = new_state;
	// Rights end with the old state: a client that goes from connected to playing starts with no
	// company unlocked.
	info->player_unlocked = 0;
	info->administrator = false;
	if (new_state == socket_info_t::connected) {
		connected_clients++;
	}
	else if (new_state == socket_info_t::playing) {
		playing_clients++;
	}
}


void socket_list_t::reset()
{
	for (socket_info_t* info : list) {
		info->reset();
	}
	connected_clients = 0;
	playing_clients = 0;
	server_sockets = 0;
}


void socket_list_t::reset_clients()
{
	for (uint32 i = server_sockets; i < list.get_count(); i++) {
		list[i]->reset();
	}
	connected_clients = 0;
	playing_clients = 0;
}


void socket_list_t::send_all(network_command_t const* cmd, bool only_playing)
{
	if (!cmd) {
		return;
	}
	for (uint32 i = server_sockets; i < list.get_count(); i++) {
		socket_info_t* const info = list[i];
		if (info->is_active() && info->socket != INVALID_SOCKET && (!only_playing || info->state == socket_info_t::playing)) {
			// Each queue gets its own copy, since clients take the bytes at different speeds.
			// Nothing is sent here; that is left to process_send_queue.
			info->send_queue_append(cmd->clone_packet());
		}
	}
}


void socket_list_t::unlock_player_all(uint8 nr, bool unlock, uint32 except)
{
	for (uint32 i = 0; i < list.get_count(); i++) {
		socket_info_t* const info = list[i];
		if (i == except || (i != 0 && info->state != socket_info_t::playing)) {
			continue;
		}
		uint16 const old_mask = info->player_unlocked;
		if (unlock) {
			info->unlock_player(nr);
		}
		else {
			info->lock_player(nr);
		}
		// Only a changed mask is reported. With players 0 and 2 unlocked the mask is 5: unlocking
		// player 1 gives 7 and sends an answer, unlocking player 2 leaves 5 and sends none.
		if (info->player_unlocked == old_mask) {
			continue;
		}
		program_log->warning("socket_list_t::unlock_player_all", "old = %d  new = %d  id = %d", old_mask,
			info->player_unlocked, i);
		nwc_auth_player_t* const answer = new nwc_auth_player_t();
		answer->set_unlock(info->player_unlocked);
		if (i == 0) {
			// The server handles its own entry like a client's.
			network_send_to_server(answer);
			continue;
		}
		send_to_client(i, *answer);
		delete answer;
	}
}


void socket_list_t::send_to_client(uint32 id, network_command_t& cmd)
{
	// An entry that has left counts as active but has no socket, hence both tests.
	if (!is_valid_client_id(id) || !list[id]->is_active() || list[id]->socket == INVALID_SOCKET) {
		return;
	}
	cmd.pack();
	list[id]->send_queue_append(cmd.clone_packet());
	// If the append dropped the client, its queue is empty and this does nothing.
	list[id]->process_send_queue();
}


int socket_list_t::fill_set(fd_set* set)
{
	int highest = -1;
	for (socket_info_t const* info : list) {
		// Sockets past the set's size never get an entry; skip any anyway.
		if (info->is_active() && info->socket >= 0 && info->socket < FD_SETSIZE) {
			FD_SET(info->socket, set);
			highest = info->socket > highest ? info->socket : highest;
		}
	}
	return highest + 1;
}


uint32 socket_list_t::get_client_id(SOCKET s)
{
	for (uint32 i = 0; i < list.get_count(); i++) {
		if (list[i]->is_active() && list[i]->socket == s) {
			return i;
		}
	}
	return list.get_count();
}


socket_info_t& socket_list_t::get_client(uint32 id)
{
	kol_assert(id < list.get_count());
	return *list[id];
}


SOCKET socket_list_t::get_socket(uint32 id)
{
	if (id >= list.get_count() || !list[id]->is_active()) {
		return INVALID_SOCKET;
	}
	return list[id]->socket;
}


void socket_list_t::rdwr(packet_t* p, vector_tpl<socket_info_t*>* entries)
{
	kol_assert(p->is_saving() || entries != &socket_list_t::list);
	uint32 count = entries->get_count();
	p->rdwr_long(count);
	// Loaded entries go behind those already there: with 2 present and a count of 3, they fill
	// indices 2 to 4.
	uint32 const first = p->is_loading() ? entries->get_count() : 0;
	// A peer's count: reading stops where the packet ends.
	for (uint32 i = 0; i < count && !p->has_failed(); i++) {
		if (p->is_loading()) {
			entries->append(new socket_info_t());
		}
		socket_info_t* const info = (*entries)[first + i];
		p->rdwr_byte(info->state);
		// When loading, the state has just been read, so both sides agree on whether an address
		// follows.
		if (info->state == socket_info_t::playing) {
			info->address.address.rdwr(p);
		}
	}
}


bool socket_list_t::socket_iterator_t::next()
{
	for (; index < end; index++) {
		// If a client is removed between two calls, its entry no longer has a socket and is
		// skipped.
		SOCKET const s = index < list.get_count() ? list[index]->socket : INVALID_SOCKET;
		if (s != INVALID_SOCKET && s < FD_SETSIZE && FD_ISSET(s, set)) {
			current = s;
			index++;
			return true;
		}
	}
	current = INVALID_SOCKET;
	return false;
}
