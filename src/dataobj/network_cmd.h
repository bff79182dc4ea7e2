#ifndef DATAOBJ_NETWORK_CMD_H
#define DATAOBJ_NETWORK_CMD_H

#include "../koltypes.h"
#include "network_packet.h"

class karte_t;

/**
 * One message between two copies of the game: written once into its own
 * packet and rebuilt on the receiving side by read_from_packet from the
 * packet's command id. Every body begins with the maker's client id.
 */
class cbuffer_t;

class network_command_t
{
public:
	enum {
		NWC_GAMEINFO = 1, NWC_NICK, NWC_CHAT, NWC_JOIN, NWC_SYNC, NWC_GAME, NWC_READY, NWC_TOOL, NWC_CHECK,
		NWC_PAKSETINFO, NWC_SERVICE, NWC_AUTH_PLAYER, NWC_CHG_PLAYER, NWC_SCENARIO, NWC_SCENARIO_RULES,
		NWC_COUNT
	};

	// An outgoing command with a fresh packet, made by this copy.
	explicit network_command_t(uint16 id);
	// No packet yet: the factory's, before a packet is read into it.
	network_command_t();
	virtual ~network_command_t();

	network_command_t(network_command_t const&) = delete;
	network_command_t& operator=(network_command_t const&) = delete;

	// Writes or reads the command's fields; a derived class calls its
	// base's first.
	virtual void rdwr();
	// true: the caller deletes the command; false: it has passed itself on.
	virtual bool execute(karte_t*) { return true; }
	virtual char const* get_name() const { return "network_command_t"; }

	// Writes the command into its packet once; later changes of its fields
	// no longer reach the packet.
	void pack();
	// The bytes of the packet with this command written, header included.
	uint32 get_packed_size();
	// Appends as much of text as the room this command leaves in a packet
	// holds, cut where a character starts: a command that outgrew its packet
	// could not be sent at all.
	void append_fitting(cbuffer_t& out, char const* text);
	// Packs and sends the whole packet to s, waiting where the socket is full.
	bool send(SOCKET s);
	// Takes p over and reads the fields from it; false when p has failed.
	bool unpack(packet_t* p);
	// A copy of the packet for one more receiver; none without a packet.
	packet_t* clone_packet() const;

	// The connection a received command came from.
	SOCKET get_sender() const;
	// The client whose rights the command claims: the one of the connection
	// it came through, never the id it carries. A command this copy made
	// itself, or gave itself through the connection of entry 0, counts as
	// client 0; a connection without an entry gives an invalid id.
	uint32 get_sending_client() const;
	// Came through entry 0's connection or none: the server's own command.
	bool is_from_server_itself() const { return get_sending_client() == 0; }

	uint16 get_id() const { return id; }
	packet_t* get_packet() const { return packet; }
	uint32 get_our_client_id() const { return our_client_id; }

	// The command of a received packet; none when the packet has failed, has
	// an unknown or unsupported id, or does not hold the command's fields.
	// Takes the packet over in every case.
	static network_command_t* read_from_packet(packet_t* p);

protected:
	packet_t* packet;
	uint16 id;
	uint32 our_client_id;
	bool packed;
};


/**
 * A command that changes the world at a given synchronous step, so that
 * every copy of a network game carries it out at the same moment.
 */
class network_world_command_t : public network_command_t
{
public:
	network_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter);

	uint32 get_sync_step() const { return sync_step; }
	uint32 get_map_counter() const { return map_counter; }

	void rdwr() override;
	// A received command: queued for its step (false, the queue owns it), or
	// refused (true, the caller deletes it); a command for a passed step
	// leaves the network game unless it ignores old events.
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "network_world_command_t"; }

	// Carries the command out on the world at its step.
	virtual void do_command(karte_t*) {}
	// Commands of no consequence may arrive late without ending the game.
	virtual bool ignore_old_events() const { return false; }

	// The queue's order: a before b when a's step is not later.
	static bool cmp(network_world_command_t const* a, network_world_command_t const* b)
	{
		return a->get_sync_step() <= b->get_sync_step();
	}

protected:
	network_world_command_t() = default;  // the factory's
	void set_sync_step(uint32 s) { sync_step = s; }

private:
	uint32 sync_step = 0;
	uint32 map_counter = 0;
};


/**
 * A world command that a player's copy starts: the initiator sends it to
 * the server, which checks it, stamps a copy with its next step and sends
 * the copy to every client and to itself.
 */
class network_broadcast_world_command_t : public network_world_command_t
{
public:
	network_broadcast_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter) :
		network_world_command_t(id, sync_step, map_counter) {}

	bool is_from_initiator() const { return !from_server; }

	// A server reading a command that claims to be stamped refuses it: only
	// the server stamps.
	void rdwr() override;
	// The stamped copy runs the queueing rule; the initiator's command on the
	// server is cloned, stamped and broadcast.
	bool execute(karte_t* welt) override;

protected:
	network_broadcast_world_command_t() = default;  // the factory's

	virtual void pre_execute() {}
	// On the server: the command to broadcast, or none to refuse it.
	virtual network_broadcast_world_command_t* clone(karte_t* welt) = 0;

private:
	bool from_server = false;
};

#endif
