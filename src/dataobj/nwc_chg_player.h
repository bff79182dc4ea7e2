#ifndef DATAOBJ_NWC_CHG_PLAYER_H
#define DATAOBJ_NWC_CHG_PLAYER_H

#include "network_cmd.h"

/**
 * Creating and removing companies and switching free play in every copy at
 * one step. The server decides from its own record whether the sender has
 * unlocked the public player; the flag a client sends counts only in
 * commands the server gives itself (a scenario script's).
 */
class nwc_chg_player_t : public network_broadcast_world_command_t
{
public:
	nwc_chg_player_t(uint32 sync_step, uint32 map_counter, uint8 action, uint8 player_nr, uint16 param,
	                 bool from_script) :
		network_broadcast_world_command_t(NWC_CHG_PLAYER, sync_step, map_counter),
		action(action), player_nr(player_nr), param(param), from_script(from_script) {}

	void do_command(karte_t* welt) override;

	uint8 const action;
	uint8 const player_nr;
	uint16 const param;

protected:
	network_broadcast_world_command_t* clone(karte_t* welt) override;

private:
	bool from_script;
};

#endif
