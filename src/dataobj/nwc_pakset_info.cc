#include "nwc_pakset_info.h"

#include <cstring>

#include "../besch/pakset_info.h"
#include "../loadingscreen.h"
#include "../platform/kolsys.h"
#include "../tpl/plainstringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"
#include "../utils/checksum.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "../utils/plainstring.h"
#include "../utils/unicode.h"
#include "network.h"
#include "network_socket_list.h"
#include "translator.h"

SOCKET nwc_pakset_info_t::server_receiver = INVALID_SOCKET;
uint32 nwc_pakset_info_t::server_asked_at = 0;

namespace {

// The objects in the order the server sends them: by name, taken when a
// comparison starts.
vector_tpl<char const*> server_order;
uint32 server_position = 0;

char* copy_text(char const* text)
{
	if (!text) {
		return nullptr;
	}
	size_t const n = strlen(text);
	char* const copy = new char[n + 1];
	memcpy(copy, text, n + 1);
	return copy;
}

void take_server_order()
{
	server_order.clear();
	for (auto const& entry : pakset_info_t::get_info()) {
		server_order.append(entry.key);
	}
	// Sorted so that the order does not depend on the table's layout.
	for (uint32 i = 1; i < server_order.get_count(); i++) {
		for (uint32 j = i; j > 0 && strcmp(server_order[j - 1], server_order[j]) > 0; j--) {
			char const* const t = server_order[j - 1];
			server_order[j - 1] = server_order[j];
			server_order[j] = t;
		}
	}
	server_position = 0;
}

} // namespace


plainstring nwc_pakset_info_t::name_on_wire(char const* name)
{
	if (!name) {
		return plainstring();
	}
	// Header, client id, phase, the name's length, the checksum's flag and digest.
	size_t const room = MAX_PACKET_SIZE - (PACKET_HEADER_SIZE + 4 + 1 + 2 + 1 + 20);
	size_t const length = utf8_fitting_length((utf8 const*)name, room);
	if (name[length] == 0) {
		return plainstring(name);
	}
	plainstring cut(name);
	static_cast<char*>(cut)[length] = 0;
	return cut;
}


nwc_pakset_info_t::~nwc_pakset_info_t()
{
	delete[] name;
	delete checksum;
}


void nwc_pakset_info_t::rdwr()
{
	network_command_t::rdwr();
	packet->rdwr_byte(phase);
	if (packet->is_saving()) {
		// A name longer than the packet holds goes cut: an answer that
		// overflows is never sent.
		plainstring text = name_on_wire(name);
		packet->rdwr_str(text);
	}
	else {
		plainstring text;
		packet->rdwr_str(text);
		delete[] name;
		name = text.c_str() && text.c_str()[0] ? copy_text(text.c_str()) : nullptr;
	}
	bool present = checksum != nullptr;
	packet->rdwr_bool(present);
	if (present) {
		if (!checksum) {
			checksum = new checksum_t();
		}
		checksum->rdwr(packet);
	}
}


void nwc_pakset_info_t::send_to_receiver(nwc_pakset_info_t& answer)
{
	if (!socket_list_t::has_client(server_receiver)) {
		server_receiver = INVALID_SOCKET;
		return;
	}
	if (!answer.send(server_receiver)) {
		server_receiver = INVALID_SOCKET;
	}
}


bool nwc_pakset_info_t::still_served(uint32 now)
{
	// One that stopped asking gives way: a comparison would wait for it for
	// as long as it keeps its connection open, for ever for a playing client.
	return server_receiver != INVALID_SOCKET && socket_list_t::has_client(server_receiver)
	       && now - server_asked_at < NETWORK_UNJOINED_TIME_MS;
}


bool nwc_pakset_info_t::execute(karte_t*)
{
	if (!network_is_server()) {
		return true;
	}
	SOCKET const s = get_sender();
	switch (phase) {
		case CL_INIT: {
			if (still_served(dr_time())) {
				nwc_pakset_info_t busy(SV_BUSY);
				busy.send(s);
				return true;
			}
			server_receiver = s;
			server_asked_at = dr_time();
			take_server_order();
			nwc_pakset_info_t answer(SV_PAKSET);
			answer.name = copy_text("pakset");
			checksum_t* const own = pakset_info_t::get_pakset_checksum();
			own->finalize();
			answer.checksum = new checksum_t(*own);
			program_log->message("nwc_pakset_info_t::execute", "send info about %s", answer.name);
			send_to_receiver(answer);
			return true;
		}
		case CL_WANT_NEXT: {
			// Only the connection being served walks the table.
			if (s != server_receiver) {
				return true;
			}
			server_asked_at = dr_time();
			nwc_pakset_info_t answer(SV_LAST);
			if (server_position < server_order.get_count()) {
				char const* const object = server_order[server_position++];
				checksum_t* const chk = pakset_info_t::get_info().get(object);
				answer.phase = SV_DATA;
				answer.name = copy_text(object);
				if (chk) {
					chk->finalize();
					answer.checksum = new checksum_t(*chk);
				}
				program_log->message("nwc_pakset_info_t::execute", "send info about %s", object);
			}
			send_to_receiver(answer);
			if (answer.phase == SV_LAST) {
				server_receiver = INVALID_SOCKET;
			}
			return true;
		}
		case CL_QUIT:
			if (s == server_receiver) {
				server_receiver = INVALID_SOCKET;
			}
			return true;
		default:
			return true;
	}
}


namespace {

// The server's next comparison answer, or none after five silent waits or
// once the server's connection s has gone.
nwc_pakset_info_t* wait_for_answer(SOCKET s)
{
	for (int i = 0; i < 5; i++) {
		network_command_t* const nwc = network_check_activity(nullptr, NETWORK_JOIN_WAIT_MS);
		if (nwc_pakset_info_t* const answer = dynamic_cast<nwc_pakset_info_t*>(nwc)) {
			return answer;
		}
		delete nwc;
		if (!socket_list_t::has_client(s)) {
			return nullptr;  // waiting longer tells nothing
		}
	}
	return nullptr;
}

void append_names(cbuffer_t& report, char const* heading, vector_tpl<plainstring> const& names, char const* log_text)
{
	report.append("<h1>");
	report.append(translator::translate(heading));
	report.append("</h1><br>\n");
	for (plainstring const& n : names) {
		char shown[256];
		program_log->warning("network_compare_pakset_with_server", log_text, escape_control_chars(shown, n.c_str()));
		// Names come from the server: shown as text, never read as markup.
		for (char const* c = translator::translate(n.c_str()); *c; c++) {
			switch (*c) {
				case '<': report.append("&lt;"); break;
				case '>': report.append("&gt;"); break;
				case '&': report.append("&amp;"); break;
				default: report.append(c, 1); break;
			}
		}
		report.append("<br>\n");
	}
}

} // namespace


void network_compare_pakset_with_server(char const* address, cbuffer_t& report)
{
	char const* err = nullptr;
	SOCKET const s = network_open_address(address, err);
	if (s == INVALID_SOCKET) {
		program_log->warning("network_compare_pakset_with_server", "%s", err);
		return;
	}
	socket_list_t::add_client(s, 0);
	{
		nwc_pakset_info_t start(nwc_pakset_info_t::CL_INIT);
		if (!start.send(s)) {
			program_log->warning("network_compare_pakset_with_server", "send of NWC_PAKSETINFO failed");
			socket_list_t::remove_client(s);
			return;
		}
	}
	// Names of the own objects the server has not sent yet, cut as the
	// server's answers cut them.
	plainstringhashtable_tpl<checksum_t const*> own;
	uint32 own_count = 0;
	for (auto const& entry : pakset_info_t::get_info()) {
		own.put(nwc_pakset_info_t::name_on_wire(entry.key), entry.value);
		own_count++;
	}
	vector_tpl<plainstring> different, missing;
	uint32 differences = 0, compared = 0;
	// Only a walk to the server's end shows what the server lacks: a busy or
	// silent server, or a send that failed, compared nothing of the rest.
	bool complete = false;
	{
		loadingscreen_t ls(translator::translate("Comparing pak files ..."), own_count + 1, true, true);
		bool go_on = true;
		bool first = true;
		while (go_on && differences <= 10) {
			nwc_pakset_info_t* const answer = wait_for_answer(s);
			if (!answer) {
				program_log->warning("network_compare_pakset_with_server", "server did not answer");
				nwc_pakset_info_t stop(nwc_pakset_info_t::CL_QUIT);
				// A connection that has gone was closed with its entry.
				if (socket_list_t::has_client(s) && !stop.send(s)) {
					err = "send of NWC_PAKSETINFO failed";
				}
				break;
			}
			uint8 reply = nwc_pakset_info_t::CL_WANT_NEXT;
			// The whole set comes first and once: a server that sends it
			// again would keep the comparison going for ever.
			if (answer->get_phase() == nwc_pakset_info_t::SV_PAKSET && first) {
				checksum_t* const mine = pakset_info_t::get_pakset_checksum();
				mine->finalize();
				if (!answer->get_checksum() || *answer->get_checksum() != *mine) {
					differences++;
				}
				compared++;
			}
			else if (answer->get_phase() == nwc_pakset_info_t::SV_DATA && answer->get_object_name()) {
				char const* const object = answer->get_object_name();
				bool const known = own.get(object) != nullptr;
				checksum_t const* const mine = own.remove(object);
				if (known) {
					compared++;
					if (!answer->get_checksum() || *answer->get_checksum() != *mine) {
						different.append(plainstring(object));
						differences++;
					}
				}
				else {
					missing.append(plainstring(object));
					differences++;
				}
				reply = differences > 10 ? nwc_pakset_info_t::CL_QUIT : nwc_pakset_info_t::CL_WANT_NEXT;
			}
			else {
				complete = answer->get_phase() == nwc_pakset_info_t::SV_LAST;
				go_on = false;  // busy, or the end of the server's table
			}
			if (go_on) {
				nwc_pakset_info_t next(reply);
				if (!next.send(s)) {
					err = "send of NWC_PAKSETINFO failed";
					go_on = false;
				}
			}
			first = false;
			ls.set_progress(compared);
			delete answer;
		}
	}
	report.append("<title>");
	report.append(translator::translate("Pakset differences"));
	report.append("</title>\n");
	if (complete && !own.empty()) {
		vector_tpl<plainstring> not_on_server;
		for (auto const& entry : own) {
			not_on_server.append(plainstring(entry.key));
		}
		append_names(report, "Pak(s) not on server:", not_on_server, "PAK NOT ON SERVER: %s");
		report.append("<br>\n");
	}
	if (!different.empty()) {
		append_names(report, "Pak(s) different:", different, "PAK DIFFERENT: %s");
		report.append("<br>\n");
	}
	if (!missing.empty()) {
		append_names(report, "Pak(s) missing on client:", missing, "PAK MISSING: %s");
	}
	if (differences > 10) {
		report.append("<br>\n<br>\n");
		report.printf(translator::translate("Only first %d differing paks reported. There are probably more."),
			(int)differences);
		report.append("<br>\n");
	}
	socket_list_t::remove_client(s);
	if (err) {
		program_log->warning("network_compare_pakset_with_server", "%s", err);
	}
}
