#ifndef DATAOBJ_NWC_PAKSET_INFO_H
#define DATAOBJ_NWC_PAKSET_INFO_H

#include "../utils/cbuffer.h"
#include "../utils/plainstring.h"
#include "network_cmd.h"

class checksum_t;

/**
 * The comparison of two copies' object data: the client asks for the set's
 * checksum and then for each object's name and checksum, one at a time;
 * the server serves one client at a time.
 */
class nwc_pakset_info_t : public network_command_t
{
public:
	enum : uint8 {
		CL_INIT = 0, CL_WANT_NEXT = 1, CL_QUIT = 2,
		SV_BUSY = 10, SV_PAKSET = 11, SV_DATA = 12, SV_LAST = 19,
		NONE = 255
	};

	nwc_pakset_info_t() : nwc_pakset_info_t(NONE) {}  // the factory's
	explicit nwc_pakset_info_t(uint8 phase) : network_command_t(NWC_PAKSETINFO), phase(phase) {}
	~nwc_pakset_info_t() override;

	void rdwr() override;
	// The server's side; nothing on a client.
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "nwc_pakset_info_t"; }

	uint8 get_phase() const { return phase; }
	char const* get_object_name() const { return name; }
	checksum_t const* get_checksum() const { return checksum; }

	// The name as an answer carries it: cut where a character starts to
	// what a packet holds besides the rest of the answer.
	static plainstring name_on_wire(char const* name);

	// The connection being served; -1 when none.
	static SOCKET server_receiver;
	// When it last asked, in ms: one that stops asking is not served on.
	static uint32 server_asked_at;

private:
	// Whether the connection being served still holds the server: it is
	// there and has asked lately.
	static bool still_served(uint32 now);
	// The answer goes to the connection being served; false when that is
	// gone or the send failed, which ends the serving.
	static void send_to_receiver(nwc_pakset_info_t& answer);

	uint8 phase;
	char* name = nullptr;           // owned
	checksum_t* checksum = nullptr; // owned
};

// Compares this copy's object data with the server's at address and
// appends the report of what differs to report.
void network_compare_pakset_with_server(char const* address, cbuffer_t& report);

#endif
