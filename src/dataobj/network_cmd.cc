/*
 * Turns commands into packets and received packets back into commands, and decides when a world
 * command may run. On the way out, pack calls the virtual rdwr once; on the way in,
 * read_from_packet picks a class by the packet's id and unpack runs the same rdwr to read. A
 * command owns its packet and deletes it. World commands are queued for their step, while a
 * broadcast command from an initiator first goes through the server, which stamps a clone and
 * sends that out.
 */
#include "network_cmd.h"

#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "../utils/unicode.h"
#include "network.h"
#include "network_socket_list.h"
#include "nwc_auth_player.h"
#include "nwc_chat.h"
#include "nwc_check.h"
#include "nwc_chg_player.h"
#include "nwc_game.h"
#include "nwc_gameinfo.h"
#include "nwc_join.h"
#include "nwc_nick.h"
#include "nwc_pakset_info.h"
#include "nwc_ready.h"
#include "nwc_scenario.h"
#include "nwc_scenario_rules.h"
#include "nwc_service.h"
#include "nwc_sync.h"
#include "nwc_tool.h"


network_command_t::network_command_t(uint16 id) :
	packet(new packet_t()), id(id), our_client_id(network_own_client_id()), packed(false)
{
}


network_command_t::network_command_t() : packet(nullptr), id(0), our_client_id(0), packed(false)
{
}


network_command_t::~network_command_t()
{
	delete packet;
}


// One body serves both directions, so the order of the fields is the wire format: changing it in a
// class breaks reading packets from copies that still use the old order.
void network_command_t::rdwr()
{
	if (packet->is_saving()) {
		packet->set_id(id);
		// Set here rather than in pack, so that a direct call of rdwr counts as packing too and
		// the fields are not written twice.
		packed = true;
	}
	packet->rdwr_long(our_client_id);
	program_log->message("network_command_t::rdwr", "%s packet_id=%d, client_id=%ld",
		packet->is_saving() ? "write" : "read", id, (long)our_client_id);
}


void network_command_t::pack()
{
	if (!packed && packet) {
		rdwr();
	}
}


// Packs as a side effect, so every field must have its final value before the size is asked for.
uint32 network_command_t::get_packed_size()
{
	pack();
	return packet ? packet->get_current_index() : 0;
}


void network_command_t::append_fitting(cbuffer_t& out, char const* const text)
{
	// Inside a derived rdwr that is saving, the base call has already set packed, so this gives
	// the bytes written so far instead of starting rdwr again.
	uint32 const used = get_packed_size();
	// The test avoids an unsigned wrap: a packet that is already full leaves room 0, not a huge
	// number.
	uint32 const room = used < MAX_PACKET_SIZE ? MAX_PACKET_SIZE - used : 0;
	char const* const whole = text ? text : "";
	out.append(whole, (unsigned)utf8_fitting_length(reinterpret_cast<utf8 const*>(whole), room));
}


bool network_command_t::send(SOCKET s)
{
	pack();
	if (packet) {
		packet->send(s, true);
	}
	// Success is judged by the packet's state after sending; a command without a packet counts as
	// not sent.
	bool const sent = packet && packet->is_ready();
	if (!sent) {
		program_log->warning("network_command_t::send", "send packet_id=%d to [%d] failed", id, s);
	}
	return sent;
}


bool network_command_t::unpack(packet_t* p)
{
	// The fields are already in the packet, so a later pack or send must not run rdwr on it again.
	packed = true;
	delete packet;
	// From here the destructor frees p, even when reading fails; the caller must not delete it.
	packet = p;
	id = p->get_id();
	rdwr();
	return !p->has_failed();
}


packet_t* network_command_t::clone_packet() const
{
	return packet ? new packet_t(*packet) : nullptr;
}


SOCKET network_command_t::get_sender() const
{
	return packet ? packet->get_sender() : INVALID_SOCKET;
}


uint32 network_command_t::get_sending_client() const
{
	SOCKET const s = get_sender();
	// A packet from a connection always has its socket: none means this
	// copy made the command itself.
	return s == INVALID_SOCKET ? 0 : socket_list_t::get_client_id(s);
}


namespace {

// A fresh command of the class of a known id; none for unknown ids and for
// known ones whose classes this build does not have.
network_command_t* make_command(uint16 id, bool& known)
{
	// Only chooses the log text for a dropped packet. A new command needs an enum entry before
	// NWC_COUNT and a case below, otherwise its packets are dropped as unsupported.
	known = id >= network_command_t::NWC_GAMEINFO && id < network_command_t::NWC_COUNT;
	switch (id) {
		case network_command_t::NWC_GAMEINFO:    return new nwc_gameinfo_t();
		case network_command_t::NWC_NICK:        return new nwc_nick_t();
		case network_command_t::NWC_CHAT:        return new nwc_chat_t();
		case network_command_t::NWC_JOIN:        return new nwc_join_t();
		case network_command_t::NWC_SYNC:        return new nwc_sync_t();
		case network_command_t::NWC_GAME:        return new nwc_game_t();
		case network_command_t::NWC_READY:       return new nwc_ready_t();
		case network_command_t::NWC_TOOL:        return new nwc_tool_t();
		case network_command_t::NWC_PAKSETINFO:  return new nwc_pakset_info_t();
		case network_command_t::NWC_CHECK:       return new nwc_check_t();
		case network_command_t::NWC_AUTH_PLAYER: return new nwc_auth_player_t();
		case network_command_t::NWC_CHG_PLAYER:  return new nwc_chg_player_t();
		case network_command_t::NWC_SERVICE:     return new nwc_service_t();
		case network_command_t::NWC_SCENARIO:    return new nwc_scenario_t();
		case network_command_t::NWC_SCENARIO_RULES: return new nwc_scenario_rules_t();
		default:                                 return nullptr;
	}
}

} // namespace


network_command_t* network_command_t::read_from_packet(packet_t* p)
{
	if (!p || p->has_failed() || !p->check_version()) {
		delete p;
		program_log->warning("network_command_t::read_from_packet", "error in packet");
		return nullptr;
	}
	bool known;
	network_command_t* const nwc = make_command(p->get_id(), known);
	if (!nwc) {
		if (known) {
			program_log->warning("network_command_t::read_from_packet",
				"command id %d is not supported in this build: packet dropped", p->get_id());
		}
		else {
			program_log->warning("network_command_t::read_from_socket", "received unknown packet id %d", p->get_id());
		}
		// No command has taken the packet over yet, so it is freed here.
		delete p;
		return nullptr;
	}
	if (!nwc->unpack(p) || p->has_failed()) {
		program_log->warning("network_command_t::read_from_packet", "error while reading cmd from packet");
		// Frees the packet as well, since unpack handed it to the command; deleting p too would
		// free it twice.
		delete nwc;
		return nullptr;
	}
	return nwc;
}


network_world_command_t::network_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter) :
	network_command_t(id), sync_step(sync_step), map_counter(map_counter)
{
}


void network_world_command_t::rdwr()
{
	network_command_t::rdwr();
	packet->rdwr_long(sync_step);
	packet->rdwr_long(map_counter);
}


bool network_world_command_t::execute(karte_t* welt)
{
	program_log->message("network_world_command_t::execute", "do_command %d at sync_step %d world now at %d", get_id(),
		sync_step, welt->get_sync_steps());
	// A command for the current step is still in time: with the world at step 100, one for 99 is
	// late and one for 100 goes on to the queue.
	if (sync_step < welt->get_sync_steps()) {
		if (ignore_old_events()) {
			return true;
		}
		program_log->warning("network_world_command_t::execute", "wanted to execute(%d) in the past", get_id());
		welt->network_disconnect();
		return true;
	}
	if (map_counter != welt->get_map_counter()) {
		program_log->warning("network_world_command_t::execute", "wanted to execute(%d) from another world (mpc=%d)",
			get_id(), map_counter);
		if (network_is_server()) {
			return true;
		}
		// A client may get commands of the world it is about to load; the
		// main loop checks the counter again at the step.
	}
	// Returning false leaves the command to the queue, so the caller must neither delete nor use
	// it afterwards.
	karte_t::queue_world_command(this);
	return false;
}


void network_broadcast_world_command_t::rdwr()
{
	network_world_command_t::rdwr();
	packet->rdwr_bool(from_server);
	if (packet->is_loading() && network_is_server() && from_server) {
		// A failed packet makes unpack return false, so read_from_packet deletes the command
		// before it can be executed.
		packet->failed();
	}
}


// from_server separates the two passes of a command: unset on its way from the initiator to the
// server, set on the stamped clone that every copy then queues.
bool network_broadcast_world_command_t::execute(karte_t* welt)
{
	if (from_server) {
		// Runs on arrival, before the step and map counter are tested, so also for a command that
		// is then refused.
		pre_execute();
		return network_world_command_t::execute(welt);
	}
	if (network_is_server()) {
		// The clone carries the stamp and the original stays with the caller, which deletes it on
		// true. At step 500 the clone gets step 501, which passes the test for late commands when
		// the server executes it itself.
		if (network_broadcast_world_command_t* const c = clone(welt)) {
			// Both values must be set before sending: packing writes the fields once, and later
			// changes would not reach the clients.
			c->from_server = true;
			c->set_sync_step(welt->get_sync_steps() + 1);
			network_send_to_all_clients(c, false);
		}
		return true;
	}
	program_log->warning("network_broadcast_world_command_t::execute", "should not reach here!");
	return true;
}
