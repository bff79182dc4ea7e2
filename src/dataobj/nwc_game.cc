/*
 * Reads or writes the file size behind the base command's fields.
 */
#include "nwc_game.h"


void nwc_game_t::rdwr()
{
	network_command_t::rdwr();
	packet->rdwr_long(file_size);
}
