/*
 * Answers a query for the server's game information on the connection that asked. On the server,
 * execute() lets answer() write the information to a temporary file, announce its length in a
 * reply and stream its bytes, then drops the connection, also when one of these steps failed. A
 * client that executes the command only clears the size.
 */
#include "nwc_gameinfo.h"

#include <cstdio>

#include "../utils/log.h"
#include "gameinfo.h"
#include "loadsave.h"
#include "network.h"
#include "network_socket_list.h"

namespace {

char const* const info_file = "serverinfo.sve";

} // namespace


void nwc_gameinfo_t::rdwr()
{
	network_command_t::rdwr();
	packet->rdwr_long(file_size);
}


bool nwc_gameinfo_t::execute(karte_t* welt)
{
	if (!network_is_server()) {
		file_size = 0;
		return true;
	}
	program_log->message("nwc_gameinfo_t::execute", "query from socket[%d]", get_sender());
	SOCKET const s = get_sender();
	answer(welt, s);
	// A query is a connection of its own that ends with the answer.
	socket_list_t::remove_client(s);
	return true;
}


void nwc_gameinfo_t::answer(karte_t* welt, SOCKET s)
{
	{
		// This block closes and destroys the writer before the file is opened again for reading.
		loadsave_t file;
		if (!file.wr_open(info_file, loadsave_t::xml_bzip2, "info", "0.112.4")) {
			return;
		}
		gameinfo_t info(welt);
		info.rdwr(&file);
		if (char const* const error = file.close()) {
			program_log->warning("nwc_gameinfo_t::execute", "cannot write %s: %s", info_file, error);
			remove(info_file);
			return;
		}
	}
	FILE* const f = fopen(info_file, "rb");
	if (!f) {
		return;
	}
	fseek(f, 0, SEEK_END);
	long const length = ftell(f);
	fseek(f, 0, SEEK_SET);
	nwc_gameinfo_t reply;
	// ftell() gives -1 on failure; then 0 is announced and the loop sends nothing.
	reply.file_size = length > 0 ? (uint32)length : 0;
	if (!reply.send(s)) {
		program_log->warning("nwc_gameinfo_t::execute", "send of NWC_GAMEINFO failed");
	}
	else {
		char buf[1024];
		// Exactly the length announced; the connection ends after it.
		for (long left = (long)reply.file_size; left > 0;) {
			// At most 1024 bytes a round, so n fits the uint16 below: 2500 bytes go as 1024, 1024
			// and 452.
			size_t const n = fread(buf, 1, left < (long)sizeof(buf) ? (size_t)left : sizeof(buf), f);
			if (n == 0) {
				program_log->warning("nwc_gameinfo_t::execute", "%s ended %ld bytes early", info_file, left);
				break;
			}
			left -= (long)n;
			uint16 sent = 0;
			if (!network_send_data(s, buf, (uint16)n, sent, 250)) {
				program_log->warning("nwc_gameinfo_t::execute", "Client closed connection during transfer");
				break;
			}
		}
	}
	fclose(f);
	remove(info_file);
}
