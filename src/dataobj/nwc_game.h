#ifndef DATAOBJ_NWC_GAME_H
#define DATAOBJ_NWC_GAME_H

#include "network_cmd.h"

/**
 * The size of the savegame whose raw bytes follow this command on the same
 * connection.
 */
class nwc_game_t : public network_command_t
{
public:
	nwc_game_t() = default;  // the factory's
	explicit nwc_game_t(uint32 file_size) : network_command_t(NWC_GAME), file_size(file_size) {}

	void rdwr() override;
	char const* get_name() const override { return "nwc_game_t"; }

	uint32 get_file_size() const { return file_size; }

private:
	uint32 file_size = 0;
};

#endif
