#include "nwc_scenario.h"

#include <cstring>
#include <string>

#include "../kolworld.h"
#include "../platform/kolsys.h"
#include "../script/dynamic_string.h"
#include "../utils/kolstring.h"
#include "../utils/unicode.h"
#include "../utils/log.h"
#include "network.h"
#include "network_socket_list.h"
#include "scenario.h"

namespace {

// Counts a text request of the client; false when it has made too many in
// the present period.
bool may_request(socket_info_t& info)
{
	uint32 const now = dr_time();
	if (now - info.scenario_period_start > nwc_scenario_t::REQUEST_PERIOD_MS) {
		info.scenario_period_start = now;
		info.scenario_requests = 0;
	}
	if (info.scenario_requests >= nwc_scenario_t::REQUESTS_PER_PERIOD) {
		return false;
	}
	info.scenario_requests++;
	return true;
}

// The answer's text as far as the packet holds it, cut where a character
// starts: a packet that overflows is never sent, and the client would wait
// for the text for ever.
std::string fitting_answer(char const* call, char const* text)
{
	// Header, client id, request, the masks and the two texts' lengths.
	size_t const fixed = 6 + 4 + 2 + 2 + 2 + 2 + 2 + strlen(call);
	size_t const room = fixed < MAX_PACKET_SIZE ? MAX_PACKET_SIZE - fixed : 0;
	size_t const length = strlen(text);
	if (length <= room) {
		return text;
	}
	return std::string(text, utf8_get_prev_char((utf8 const*)text, room + 1));
}

} // namespace


void nwc_scenario_t::rdwr()
{
	network_command_t::rdwr();
	packet->rdwr_short(request);
	packet->rdwr_short(won_mask);
	packet->rdwr_short(lost_mask);
	packet->rdwr_str(function_call);
	packet->rdwr_str(result);
}


bool nwc_scenario_t::execute(karte_t* welt)
{
	scenario_t* const scenario = welt ? welt->get_scenario() : nullptr;
	if (!scenario || !scenario->is_scripted()) {
		return true;
	}
	if (!network_is_server()) {
		if (request == CALL_SCRIPT_ANSWER) {
			dynamic_string::record_result(function_call.c_str(), result.c_str());
			scenario->update_texts();
		}
		else if (request == UPDATE_WON_LOST) {
			scenario->mark_won_lost(won_mask, lost_mask);
		}
		return true;
	}
	if (request != CALL_SCRIPT && request != CALL_SCRIPT_ANSWER) {
		return true;
	}
	uint32 const client = get_sending_client();
	if (client == 0 || !socket_list_t::is_joined(client)) {
		return true;
	}
	answer_request(welt, client);
	return true;
}


void nwc_scenario_t::answer_request(karte_t* welt, uint32 client) const
{
	// Only the texts a scenario shows are computed; anything else a client
	// names would run a script function of its choice.
	if (!dynamic_string::is_permitted_call(function_call.c_str())) {
		char shown[128];
		program_log->warning("nwc_scenario_t::execute", "client %u asked for %s: refused", (unsigned)client,
			escape_control_chars(shown, function_call.c_str() ? function_call.c_str() : ""));
		return;
	}
	if (!may_request(socket_list_t::get_client(client))) {
		program_log->warning("nwc_scenario_t::execute", "client %u asks for too many texts: not answered",
			(unsigned)client);
		return;
	}
	char const* const text = dynamic_string::fetch_result(function_call.c_str(), welt->get_scenario()->get_script(),
		nullptr, request == CALL_SCRIPT_ANSWER);
	std::string const fitting = fitting_answer(function_call.c_str(), text ? text : "");
	nwc_scenario_t answer(CALL_SCRIPT_ANSWER, function_call.c_str(), fitting.c_str());
	socket_list_t::send_to_client(client, answer);
}
