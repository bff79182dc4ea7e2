/*
 * Carries chat text from a client to the server and from there to the news lists. On a client,
 * execute shows what arrives through add_message. On the server it passes text from joined clients
 * to relay, which corrects company and name, shortens the text to fit the command, sends it on and
 * logs it. An empty message is dropped on either side before that.
 */
#include "nwc_chat.h"

#include <cstdio>
#include <cstring>

#include "../kolmesg.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/csv.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "koord.h"
#include "network.h"
#include "network_socket_list.h"

namespace {

// A null string and an empty one count alike, so an empty destination also means a message to all.
bool has_text(plainstring const& s)
{
	return s.c_str() && s.c_str()[0] != 0;
}

char const* text_or_empty(plainstring const& s)
{
	return s.c_str() ? s.c_str() : "";
}

// The company a message names, when it exists in this copy.
spieler_t const* company_of(karte_t const* welt, sint8 player_nr)
{
	// The range test comes before the cast, which would turn -1 into 255.
	return player_nr >= 0 && player_nr < nwc_chat_t::NO_COMPANY ? welt->get_spieler((uint8)player_nr) : nullptr;
}

} // namespace


void nwc_chat_t::rdwr()
{
	network_command_t::rdwr();
	packet->rdwr_str(message);
	packet->rdwr_byte(player_nr);
	packet->rdwr_str(clientname);
	packet->rdwr_str(destination);
	char m[512], c[128], d[128];
	program_log->warning("nwc_chat_t::rdwr", "rdwr message=%s plnr=%d clientname=%s destination=%s",
		escape_control_chars(m, text_or_empty(message)), player_nr, escape_control_chars(c, text_or_empty(clientname)),
		escape_control_chars(d, text_or_empty(destination)));
}


void nwc_chat_t::add_message(karte_t* welt) const
{
	spieler_t const* const company = company_of(welt, player_nr);
	uint16 const colour = company ? company->get_player_color1() : 215;
	char const* const name = text_or_empty(clientname);
	char const* const said = text_or_empty(message);
	// A longer line is cut by snprintf at 1023 bytes.
	char text[1024];
	if (!has_text(destination)) {
		if (company) {
			snprintf(text, sizeof text, "%s <%s>: %s", name, company->get_name(), said);
		}
		else {
			snprintf(text, sizeof text, "%s: %s", name, said);
		}
	}
	else if (company) {
		snprintf(text, sizeof text, "%s <%s> --> %s: %s", name, company->get_name(), destination.c_str(), said);
	}
	else {
		snprintf(text, sizeof text, "%s --> %s: %s", name, destination.c_str(), said);
	}
	uint16 const type = (uint16)(message_t::chat | (has_text(destination) ? message_t::local_flag : 0));
	welt->get_message()->add_msg(text, koord::invalid, type, colour, 0xFFFF);
}


bool nwc_chat_t::execute(karte_t* welt)
{
	if (!has_text(message)) {
		program_log->warning("nwc_chat_t::execute", "null message");
		return true;
	}
	if (!network_is_server()) {
		add_message(welt);
		return true;
	}
	uint32 const client = get_sending_client();
	program_log->warning("nwc_chat_t::execute", "server, client id: %d", (int)client);
	// Only those in the game talk; the administrator has its own service.
	if (!socket_list_t::is_joined(client)) {
		return true;
	}
	relay(welt, client);
	return true;
}


void nwc_chat_t::fitting_message(cbuffer_t& out, char const* message, sint8 player_nr, char const* name,
                                 char const* destination)
{
	// The command without its message tells how much room it has.
	nwc_chat_t probe("", player_nr, name, destination);
	probe.append_fitting(out, message);
}


void nwc_chat_t::fitting_name(cbuffer_t& out, char const* message, sint8 player_nr, char const* name)
{
	// The name is left empty in the probe, so the room found is what the other fields leave for
	// it.
	nwc_chat_t probe(message, player_nr, "", nullptr);
	probe.append_fitting(out, name);
}


void nwc_chat_t::relay(karte_t* welt, uint32 client)
{
	socket_info_t const& sender = socket_list_t::get_client(client);
	// Any number that is not a company the sender has unlocked is none.
	if (player_nr < 0 || player_nr >= NO_COMPANY || !sender.is_player_unlocked((uint8)player_nr)) {
		// Slot 3 while locked is logged and becomes 15; -1 or 20 becomes 15 without a warning,
		// since it names no company.
		if (player_nr >= 0 && player_nr < NO_COMPANY) {
			program_log->warning("nwc_chat_t::execute",
				"attempt to send message as locked company by client %d, redirecting to PLAYER_UNOWNED", (int)client);
		}
		player_nr = NO_COMPANY;
	}
	spieler_t const* const company = company_of(welt, player_nr);
	CSV_t csv;
	csv.add_field(has_text(destination) ? "private" : "chat");
	csv.add_field((int)client);
	csv.add_field(sender.address.address.get_str());
	csv.add_field(text_or_empty(sender.address.nickname));
	csv.add_field((int)player_nr);
	csv.add_field(company ? company->get_name() : "");
	// A private record has eight fields, with the recipient's name before the text; a public one
	// has seven.
	if (has_text(destination)) {
		csv.add_field(destination.c_str());
	}
	// The log keeps the text as it came, while the relayed copy below may be cut.
	csv.add_field(message.c_str());

	cbuffer_t said;
	// The server's name for the sender may be longer than the one in the packet, so a text that
	// fitted on arrival may need cutting.
	fitting_message(said, message.c_str(), player_nr, sender.address.nickname.c_str(), destination.c_str());
	nwc_chat_t* const relayed = new nwc_chat_t(said.get_str(), player_nr, sender.address.nickname.c_str(), destination.c_str());
	if (!has_text(destination)) {
		// Shown before the send, because the pointer is handed over there and is neither used nor
		// deleted here afterwards.
		relayed->add_message(welt);
		network_send_to_all_clients(relayed, true);
	}
	else {
		// The loop does not stop at the first match: every playing client of that name gets the
		// message. The sender is skipped, and entry 0 counts whatever its state.
		for (uint32 i = 0; i < socket_list_t::get_count(); i++) {
			socket_info_t const& info = socket_list_t::get_client(i);
			if (i == client || (i != 0 && info.state != socket_info_t::playing) || info.address.nickname != destination) {
				continue;
			}
			if (i == 0) {
				// The server's own player has no connection of its own.
				relayed->add_message(welt);
			}
			else {
				socket_list_t::send_to_client(i, *relayed);
			}
		}
		// The private branch only lent the command out by reference, so it is still owned here.
		delete relayed;
	}
	char line[2048];
	program_log->warning("__ChatLog__", "%s", escape_control_chars(line, csv.get_str()));
}
