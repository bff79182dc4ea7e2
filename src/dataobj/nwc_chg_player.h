#ifndef DATAOBJ_NWC_CHG_PLAYER_H
#define DATAOBJ_NWC_CHG_PLAYER_H

#include "network_cmd.h"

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

	void rdwr() override;
	char const* get_name() const override { return "nwc_chg_player_t"; }
	void do_command(karte_t* welt) override;

	uint8 get_action() const { return action; }
	uint8 get_player_nr() const { return player_nr; }
	uint16 get_param() const { return param; }
	bool is_from_script() const { return from_script; }

protected:
	network_broadcast_world_command_t* clone(karte_t* welt) override;

private:
	uint8 action = 0;
	uint8 player_nr = 0;
	uint16 param = 0;
	bool from_script = false;
};

#endif
