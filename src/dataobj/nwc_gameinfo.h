#ifndef DATAOBJ_NWC_GAMEINFO_H
#define DATAOBJ_NWC_GAMEINFO_H

#include "network_cmd.h"

/**
 * A query of the server's game information; the server's answer carries
 * the size of the information file whose bytes follow it, and ends the
 * connection.
 */
class nwc_gameinfo_t : public network_command_t
{
public:
	nwc_gameinfo_t() : network_command_t(NWC_GAMEINFO) {}

	void rdwr() override;
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "nwc_gameinfo_t"; }

	uint32 get_file_size() const { return file_size; }

private:
	// Writes the information file, sends the answer and the file's bytes.
	void answer(karte_t* welt, SOCKET s);

	uint32 file_size = 0;
};

#endif
