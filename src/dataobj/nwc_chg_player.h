#ifndef DATAOBJ_NWC_CHG_PLAYER_H
#define DATAOBJ_NWC_CHG_PLAYER_H

#include "../tpl/slist_tpl.h"
#include "network_cmd.h"
#include "network_socket_list.h"

/**
 * Creating and removing companies and switching free play in every copy at
 * one step. The server decides from its own record of the sending
 * connection whether the sender has unlocked the public player; the script
 * flag counts only in commands the server gives itself.
 */
class nwc_chg_player_t : public network_broadcast_world_command_t
{
public:
	nwc_chg_player_t() = default;  // the factory's
	nwc_chg_player_t(uint32 sync_step, uint32 map_counter, uint8 action, uint8 player_nr, uint16 param,
	                 bool from_script) :
		network_broadcast_world_command_t(NWC_CHG_PLAYER, sync_step, map_counter),
		action(action), player_nr(player_nr), param(param), from_script(from_script) {}

	~nwc_chg_player_t() override;

	void rdwr() override;
	char const* get_name() const override { return "nwc_chg_player_t"; }
	void do_command(karte_t* welt) override;

	uint8 get_action() const { return action; }
	uint8 get_player_nr() const { return player_nr; }
	uint16 get_param() const { return param; }
	bool is_from_script() const { return from_script; }

	// The server's records of a company slot: the client that founded the
	// company (none if unknown) and the clients that used tools as it.
	static connection_info_t const* get_company_creator(uint8 nr);
	static slist_tpl<connection_info_t> const& get_company_played_by(uint8 nr);
	static void company_played_by_add(uint8 nr, connection_info_t const& who);  // once per client
	// A client took a new name: its entries in every company's list follow.
	static void rename_player_of_company(connection_info_t const& who, char const* nickname);
	// The company is gone: both records of the slot are cleared.
	static void forget_company(uint8 nr);

	enum { COMPANY_SLOTS = 15 };

protected:
	network_broadcast_world_command_t* clone(karte_t* welt) override;

private:
	uint8 action = 0;
	uint8 player_nr = 0;
	uint16 param = 0;
	bool from_script = false;
	// The server's own stamped copy of a creation: who asked; not sent.
	connection_info_t* pending_company_creator = nullptr;

	static connection_info_t* company_creator[COMPANY_SLOTS];
	static slist_tpl<connection_info_t> company_played_by[COMPANY_SLOTS];
};

#endif
