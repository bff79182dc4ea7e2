#ifndef DATAOBJ_NWC_SCENARIO_H
#define DATAOBJ_NWC_SCENARIO_H

#include "../utils/plainstring.h"
#include "network_cmd.h"

class karte_t;

/**
 * A scenario's script runs on the server only: a client asks it for the
 * texts the script computes and is told which players have won or lost.
 */
class nwc_scenario_t : public network_command_t
{
public:
	enum { INVALID = 0, CALL_SCRIPT = 1, CALL_SCRIPT_ANSWER = 2, UPDATE_WON_LOST = 3 };
	// Text requests a connection may make within the period; the server
	// answers no more, so no client can keep its script busy.
	enum : uint32 { REQUESTS_PER_PERIOD = 32, REQUEST_PERIOD_MS = 10000 };

	nwc_scenario_t() : network_command_t(NWC_SCENARIO) {}
	nwc_scenario_t(uint16 request, char const* function_call, char const* result = nullptr) :
		network_command_t(NWC_SCENARIO), request(request), function_call(function_call), result(result) {}

	void rdwr() override;
	bool execute(karte_t* welt) override;
	char const* get_name() const override { return "nwc_scenario_t"; }

	uint16 request = INVALID;
	uint16 won_mask = 0;
	uint16 lost_mask = 0;
	plainstring function_call;
	plainstring result;

private:
	// On the server: the answer to a client's text request.
	void answer_request(karte_t* welt, uint32 client) const;
};

#endif
