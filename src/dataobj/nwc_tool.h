#ifndef DATAOBJ_NWC_TOOL_H
#define DATAOBJ_NWC_TOOL_H

#include "../tpl/vector_tpl.h"
#include "../utils/memory_rw.h"
#include "../utils/plainstring.h"
#include "checklist.h"
#include "koord3d.h"
#include "network_cmd.h"

class spieler_t;
class werkzeug_t;

/**
 * A tool selected or used in a network game. The initiator sends it with
 * its last checklist to the server, which checks the sending connection's
 * rights and broadcasts a stamped copy; every copy then runs the tool at
 * that step with a tool object of its own per initiating client and player,
 * so that two clients' clicks never mix.
 */
class nwc_tool_t : public network_broadcast_world_command_t
{
public:
	enum { CUSTOM_DATA_SIZE = 256, NO_PLAYER = 255 };

	nwc_tool_t();  // the factory's
	// The initiator's: the tool's id, parameter, flags and custom data for
	// sp (none: no player), and the world's last checklist.
	nwc_tool_t(karte_t* welt, spieler_t* sp, werkzeug_t* tool, koord3d pos, uint32 sync_step, uint32 map_counter,
	           bool init);
	~nwc_tool_t() override;

	void rdwr() override;
	char const* get_name() const override { return "nwc_tool_t"; }
	// Only late news messages are dropped silently.
	bool ignore_old_events() const override;
	void do_command(karte_t* welt) override;

	uint32 get_last_sync_step() const { return check_step; }
	checklist_t const& get_last_checklist() const { return check_list; }
	uint16 get_tool_id() const { return tool_id; }
	uint8 get_player_nr() const { return player_nr; }
	koord3d get_pos() const { return pos; }
	uint8 get_flags() const { return flags; }
	bool is_init() const { return init; }
	char const* get_default_param() const { return default_param; }
	uint32 get_initiator_id() const { return initiator_id; }
	memory_rw_t const& get_custom_data() const { return custom_data; }

	// One tool object per initiating client and player, in every copy.
	class tool_node_t
	{
	public:
		tool_node_t(werkzeug_t* tool, uint8 player_nr, uint32 client_id) :
			tool(tool), client_id(client_id), player_nr(player_nr) {}
		~tool_node_t();
		tool_node_t(tool_node_t const&) = delete;
		tool_node_t& operator=(tool_node_t const&) = delete;

		werkzeug_t* get_tool() const { return tool; }
		uint32 get_client_id() const { return client_id; }
		uint8 get_player_nr() const { return player_nr; }
		void set_default_param(char const* param) { default_param = param; }
		// Keeps t and deletes the previous tool unless it is t.
		void replace_tool(werkzeug_t* t);
		// Selects t for this node with the parameter; on failure t is
		// deleted (unless it is the node's own tool) and set to none.
		void init_tool(werkzeug_t*& t, char const* param, karte_t* welt, spieler_t* sp);

	private:
		plainstring default_param;  // the text the node's tool points to
		werkzeug_t* tool;           // owned; none before the first success
		uint32 client_id;
		uint8 player_nr;
	};

	// The node of a player and initiating client; none before its first use.
	static tool_node_t* find_tool_node(uint8 player_nr, uint32 client_id);

	// Whether this copy is carrying out a tool command. Its tool then takes
	// the parameter as the command gives it, never completed from what this
	// copy's player chose last, which the other copies do not know.
	static bool is_carrying_out() { return carrying_out; }

protected:
	// The server's checks of an initiator's command: another world, dialogs,
	// the sending connection's right to act as the player, tools that honest
	// copies run locally.
	network_broadcast_world_command_t* clone(karte_t* welt) override;
	// The custom data is read from here on.
	void pre_execute() override;

private:
	static bool carrying_out;

	// do_command's work, while carrying_out is set.
	void carry_out(karte_t* welt);

	// The server's copy, stamped with its own checklist.
	nwc_tool_t(nwc_tool_t const& other, karte_t* welt, uint32 initiator);

	// Whether a client, which runs this tool on its own, had no reason to send it.
	bool is_local_tool_on_server() const;
	// The way type the tool works with, from its parameter as every copy
	// runs it. The sender's claim counts only for a tool that learns its
	// way type when it runs.
	sint16 built_waytype() const;
	// Takes a copy of text as the parameter, cut where a character starts
	// to what the command's packet holds.
	void set_param_to_fit(karte_t* welt, char const* text);

	checklist_t check_list;
	uint32 check_step = 0;
	char* default_param = nullptr;  // owned; none for no parameter
	uint32 initiator_id = 0;
	uint16 tool_id = 0;
	sint16 waytype = 0;
	koord3d pos;
	uint8 flags = 0;
	uint8 player_nr = NO_PLAYER;
	bool init = false;
	uint8 custom_data_buf[CUSTOM_DATA_SIZE];
	memory_rw_t custom_data;
};

#endif
