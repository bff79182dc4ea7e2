/*
 * Takes administration requests on the server and answers them over the same connection. The
 * service number decides which fields rdwr puts in the packet and which branch execute runs. A
 * login is let through to the password check; every other service requires that the sending
 * connection is already an administrator. Answers are new commands with the same service number,
 * and the client and ban lists are added only when such an answer is written. Failed logins are
 * counted twice, in the connection's own entry and in a table by address that all connections
 * share.
 */
#include "nwc_service.h"

#include <cstring>

#include "../kolworld.h"
#include "../kolworld_announce.h"
#include "../platform/kolsys.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/csv.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "../utils/sha1.h"
#include "../utils/unicode.h"
#include "network.h"
#include "network_address_list.h"
#include "network_socket_list.h"
#include "nwc_chat.h"
#include "nwc_chg_player.h"
#include "nwc_join.h"
#include "nwc_sync.h"
#include "address_tries.h"
#include "umgebung.h"

namespace {

enum { PUBLIC_PLAYER = 1 };  // the sender company of administrator messages

// Outlives the connections, so reconnecting from the same address does not start its count again.
address_tries_t address_tries(nwc_service_t::ADDRESS_TRY_PERIOD_MS);

void digest_of(char const* text, unsigned (&words)[5])
{
	SHA1 sha;
	sha.AddBytes((unsigned char const*)text, (unsigned)strlen(text));
	sha.GetDigest(words);
}

// Whether the given password is the server's, in a time that does not
// depend on where the two texts first differ.
bool is_admin_password(char const* given)
{
	char const* const pw = umgebung_t::server_admin_pw.c_str();
	// Without a configured password nobody can log in: an empty one matches nothing, not even an
	// empty text.
	if (!pw || !*pw || !given) {
		return false;
	}
	unsigned a[5], b[5];
	digest_of(pw, a);
	digest_of(given, b);
	// Collects the differing bits of all five words. Words 6 and 3 leave 5, and equal words after
	// them cannot clear it, so the result is zero only for equal digests.
	unsigned difference = 0;
	for (int i = 0; i < 5; i++) {
		difference |= a[i] ^ b[i];
	}
	return difference == 0;
}

bool is_admin(uint32 client)
{
	// The id is checked before get_client looks it up, so the order of these conditions matters.
	return client != 0 && socket_list_t::is_valid_client_id(client)
	       && socket_list_t::get_client(client).is_admin();
}

char const* text_or_empty(plainstring const& s)
{
	return s.c_str() ? s.c_str() : "";
}

void describe_company(karte_t const* welt, uint8 nr, bool all_players, cbuffer_t& buf)
{
	spieler_t* const sp = welt->get_spieler(nr);
	if (!sp) {
		return;
	}
	buf.printf("Company #%d: %s\n", nr, sp->get_name());
	buf.printf("    Password: %sset\n", sp->access_password_hash().empty() ? "NOT " : "");
	if (connection_info_t const* const creator = nwc_chg_player_t::get_company_creator(nr)) {
		buf.printf("    founded by %s at %s\n", text_or_empty(creator->nickname), creator->address.get_str());
	}
	for (uint32 i = 0; i < socket_list_t::get_count(); i++) {
		socket_info_t const& info = socket_list_t::get_client(i);
		if (info.is_active() && info.is_player_unlocked(nr)) {
			buf.printf("    unlocked for [%d] %s at %s\n", (int)i, text_or_empty(info.address.nickname),
				info.address.address.get_str());
		}
	}
	slist_tpl<connection_info_t> const& played_by = nwc_chg_player_t::get_company_played_by(nr);
	uint32 const count = played_by.get_count();
	uint32 shown = 0;
	for (connection_info_t const& who : played_by) {
		// Five names are all listed; of six, four are listed and the rest becomes "and 2 more", so
		// the short form never stands for a single name.
		if (!all_players && count > 5 && shown == 4) {
			buf.printf("    .. and %d more.\n", (int)(count - shown));
			break;
		}
		buf.printf("    played by %s at %s\n", text_or_empty(who.nickname), who.address.get_str());
		shown++;
	}
}

} // namespace


nwc_service_t::~nwc_service_t()
{
	// Only a list that was read is held here, and its entries belong to this command. The live
	// list that rdwr writes is never stored in the member.
	if (client_list) {
		for (socket_info_t* info : *client_list) {
			delete info;
		}
		delete client_list;
	}
	delete ban_list;
}


bool nwc_service_t::has_text_field() const
{
	// Writer and reader both derive the packet's layout from this list, so moving a service in or
	// out changes the format for both ends. The service number must therefore be read before this
	// is asked.
	switch (service) {
		case SRV_LOGIN_ADMIN: case SRV_BAN_IP: case SRV_UNBAN_IP: case SRV_ADMIN_MSG:
		case SRV_GET_COMPANY_LIST: case SRV_GET_COMPANY_INFO:
			return true;
		default:
			return false;
	}
}


void nwc_service_t::rdwr()
{
	network_command_t::rdwr();
	packet->rdwr_long(service);
	packet->rdwr_long(number);
	if (has_text_field()) {
		packet->rdwr_str(text);
	}
	if (service == SRV_GET_CLIENT_LIST) {
		// Writing takes the server's live connections directly, which is why answer needs no list
		// passed to it.
		if (packet->is_saving()) {
			socket_list_t::rdwr(packet, &socket_list_t::get_list());
		}
		else {
			client_list = new vector_tpl<socket_info_t*>();
			socket_list_t::rdwr(packet, client_list);
		}
	}
	else if (service == SRV_GET_BLACK_LIST) {
		if (packet->is_saving()) {
			network_ban_list().rdwr(packet);
		}
		else {
			ban_list = new address_list_t();
			ban_list->rdwr(packet);
		}
	}
}


void nwc_service_t::answer(uint32 client, uint32 answer_number, char const* answer_text) const
{
	nwc_service_t a(service, answer_number, answer_text);
	socket_list_t::send_to_client(client, a);
}


bool nwc_service_t::execute(karte_t* welt)
{
	if (!network_is_server() || service >= SRV_COUNT) {
		return true;
	}
	uint32 const client = get_sending_client();
	// Comes before the administrator check, as a connection that logs in is not yet an
	// administrator.
	if (service == SRV_LOGIN_ADMIN) {
		login(client);
		return true;
	}
	// Every other service, the announcement too, is the administrator's.
	if (!is_admin(client)) {
		program_log->warning("nwc_service_t::execute", "service %u refused: client %u is no administrator",
			(unsigned)service, (unsigned)client);
		return true;
	}
	switch (service) {
		case SRV_ANNOUNCE_SERVER:
			announce_server(welt, 0);
			break;
		case SRV_GET_CLIENT_LIST:
		case SRV_GET_BLACK_LIST:
			// The number means nothing here; the list itself is added by rdwr when the answer is
			// written.
			answer(client, 0);
			break;
		case SRV_KICK_CLIENT:
		case SRV_BAN_CLIENT:
			kick(number, service == SRV_BAN_CLIENT);
			break;
		case SRV_BAN_IP:
		case SRV_UNBAN_IP: {
			if (!text.c_str()) {
				break;
			}
			net_address_t const address(text.c_str());
			if (address.is_unspecified()) {
				break;
			}
			if (service == SRV_BAN_IP) {
				network_ban_list().append_unique(address);
			}
			else {
				network_ban_list().remove(address);
			}
			break;
		}
		case SRV_ADMIN_MSG:
			if (text.c_str() && *text.c_str()) {
				// Shown once everywhere: straight to the clients, and here.
				cbuffer_t said;
				nwc_chat_t::fitting_message(said, text.c_str(), PUBLIC_PLAYER, "Admin", nullptr);
				nwc_chat_t* const msg = new nwc_chat_t(said.get_str(), PUBLIC_PLAYER, "Admin", nullptr);
				// The server's own copy is served first, because msg is handed over by the send
				// and not touched afterwards.
				msg->add_message(welt);
				network_send_to_all_clients(msg, true);
				CSV_t csv;
				csv.add_field("adminmsg");
				csv.add_field(text.c_str());
				char line[2048];
				program_log->warning("__ChatLog__", "%s", escape_control_chars(line, csv.get_str()));
			}
			break;
		case SRV_SHUTDOWN:
			welt->stop_main_loop(true);
			break;
		case SRV_FORCE_SYNC:
			force_sync(welt);
			break;
		case SRV_GET_COMPANY_LIST:
		case SRV_GET_COMPANY_INFO: {
			cbuffer_t buf;
			// The list request ignores number and passes COMPANY_SLOTS, one past the last slot,
			// which company_text takes as all companies.
			company_text(welt, service == SRV_GET_COMPANY_INFO ? number : (uint32)nwc_chg_player_t::COMPANY_SLOTS, buf);
			// Cut where a character starts: the administrator's tool shows it.
			cbuffer_t cut;
			cut.append(buf.get_str(), (unsigned)utf8_fitting_length((utf8 const*)buf.get_str(), MAX_TEXT));
			answer(client, 0, cut.get_str());
			break;
		}
		case SRV_UNLOCK_COMPANY:
			unlock_company(welt);
			break;
		case SRV_REMOVE_COMPANY:
			// Compared at full width before the cast: 256 as a uint8 would name slot 0.
			if (number < nwc_chg_player_t::COMPANY_SLOTS) {
				nwc_chg_player_t remove(welt->get_sync_steps(), welt->get_map_counter(), karte_t::CHANGE_DELETE,
					(uint8)number, 0, false);
				remove.execute(welt);  // examined, stamped and broadcast as the server's own request
			}
			break;
		default:
			break;
	}
	return true;
}


void nwc_service_t::login(uint32 client)
{
	// The server's own entries log in to nothing.
	if (client == 0 || !socket_list_t::is_valid_client_id(client) || socket_list_t::get_socket(client) == INVALID_SOCKET) {
		return;
	}
	socket_info_t& info = socket_list_t::get_client(client);
	uint32& by_address = address_tries.tries_of(info.address.address);
	// Once either limit is reached the password is not compared at all. After three wrong ones on
	// a connection, a fourth is refused even if it is right, and adds to neither count.
	bool const may_try = info.admin_tries < TRIES_PER_CONNECTION && by_address < TRIES_PER_ADDRESS;
	bool const ok = may_try && is_admin_password(text.c_str());
	if (!ok) {
		if (!may_try) {
			program_log->warning("nwc_service_t::execute", "client %u tried too many administrator passwords",
				(unsigned)client);
		}
		else if (umgebung_t::server_admin_pw.c_str() && *umgebung_t::server_admin_pw.c_str()) {
			// Counted only while a password is set, since without one no attempt could succeed.
			info.admin_tries++;
			by_address++;
		}
		answer(client, 0);
		return;
	}
	if (info.state == socket_info_t::playing) {
		// A player goes on playing: as one that has left the game it would
		// get no more of the game's commands, and its departure would be
		// told to nobody.
		info.administrator = true;
	}
	else if (info.state != socket_info_t::admin) {
		// Through the state change, so the client counts stay right.
		socket_list_t::change_state(client, socket_info_t::admin);
	}
	program_log->message("nwc_service_t::execute", "client %u is administrator", (unsigned)client);
	// The number tells the outcome: 0 is a refusal, and the client's own id, which cannot be 0
	// here, is success.
	answer(client, client);
}


void nwc_service_t::kick(uint32 target, bool ban)
{
	// Only client entries: the listening sockets are no one to remove.
	SOCKET const s = socket_list_t::get_socket(target);
	if (target < socket_list_t::get_server_sockets() || s == INVALID_SOCKET) {
		return;
	}
	// Copied before any removal, because the ban below still needs the address when the target's
	// entry is no longer in use.
	net_address_t const address = socket_list_t::get_client(target).address.address.single();
	if (socket_list_t::get_client(target).state == socket_info_t::playing) {
		socket_list_t::remove_client(s);
	}
	if (!ban) {
		return;
	}
	// A ban closes every open client connection that the address matches, whatever its state.
	for (uint32 i = socket_list_t::get_server_sockets(); i < socket_list_t::get_count(); i++) {
		socket_info_t const& info = socket_list_t::get_client(i);
		if (info.socket != INVALID_SOCKET && address.matches(info.address.address)) {
			socket_list_t::remove_client(info.socket);
		}
	}
	// Once only: a second entry would outlive the lift of the first.
	network_ban_list().append_unique(address);
}


void nwc_service_t::force_sync(karte_t* welt)
{
	// A pending join reloads every copy anyway; a second synchronisation
	// for the same world would be dropped in every copy once the first ran.
	if (nwc_join_t::is_pending() || nwc_sync_t::is_queued(welt)) {
		program_log->message("nwc_service_t::force_sync", "a synchronisation is on its way already");
		return;
	}
	nwc_sync_t* const sync = new nwc_sync_t(welt->get_sync_steps() + 1, welt->get_map_counter(), (uint32)-1,
		karte_t::get_system_time_ms());
	if (!welt->is_paused()) {
		// Noted before the send gives sync away; until its step has passed, the note makes further
		// requests stop at the check above.
		nwc_sync_t::note_queued(sync->get_sync_step(), sync->get_map_counter());
		network_send_to_all_clients(sync, false);
		return;
	}
	// In a paused world the command is run directly instead of sent. No client would hear of that,
	// so it happens only while nobody plays; otherwise the request lapses.
	if (socket_list_t::get_playing_clients() == 0) {
		sync->do_command(welt);
	}
	delete sync;
}


void nwc_service_t::unlock_company(karte_t* welt)
{
	if (number >= nwc_chg_player_t::COMPANY_SLOTS) {
		return;
	}
	spieler_t* const sp = welt->get_spieler((uint8)number);
	if (!sp) {
		return;
	}
	// Removing the password does not by itself open the company to those already connected, so the
	// connections and the server's own copy are unlocked as well.
	sp->access_password_hash().clear();
	socket_list_t::unlock_player_all((uint8)number, true, socket_list_t::get_count());
	sp->unlock(true, false);
}


void nwc_service_t::company_text(karte_t const* welt, uint32 slot, cbuffer_t& buf)
{
	// Slot 3 gives first and last 3 and the full list of its players; a slot out of range gives
	// all companies with shortened lists. Empty slots add no text.
	bool const one = slot < nwc_chg_player_t::COMPANY_SLOTS;
	uint8 const first = one ? (uint8)slot : 0;
	uint8 const last = one ? (uint8)slot : (uint8)(nwc_chg_player_t::COMPANY_SLOTS - 1);
	for (uint8 nr = first; nr <= last; nr++) {
		describe_company(welt, nr, one, buf);
	}
}


void nwc_service_t::clear_tries()
{
	// Only the counts by address go; a connection keeps its own admin_tries.
	address_tries.clear();
}
