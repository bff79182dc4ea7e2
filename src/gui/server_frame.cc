/*
 * Shows the facts of a game, the own one or one on a server, and joins the latter. Outside a
 * network game the window lists servers from a downloaded CSV and takes a typed address.
 * choose_entry and query_typed_address ask the server and fill info; refresh_game_info then turns
 * info into labels and button states, or show_query_failure blanks them. target_address tells
 * which server the join and mismatch buttons act on. The constructor and zeichnen work out the
 * same layout separately, so a height changed in one must be changed in the other.
 */
#include "server_frame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../dataobj/network.h"
#include "../dataobj/nwc_nick.h"
#include "../dataobj/nwc_pakset_info.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolevent.h"
#include "../kolgraph16.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolworld.h"
#include "../utils/csv.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "../utils/unicode.h"
#include "help_frame.h"
#include "kolwin.h"

// Static, so an address typed once is still in the field when the window is opened again.
char server_frame_t::newserver_name[server_frame_t::ADDRESS_SIZE];
char server_frame_t::nick_buffer[server_frame_t::NICK_SIZE];

namespace {

constexpr sint16 margin = 10;
constexpr sint16 space = 4;
constexpr sint16 list_height = 6 * 14;
constexpr uint8 colour_online = 147;
constexpr uint8 colour_bad = 131;
constexpr uint8 colour_text = 240;
constexpr char const* default_port = ":13353";
char const* const who = "server_frame_t::update_serverlist()";

sint16 line_height()
{
	return (sint16)(font_line_height > 0 ? font_line_height : 11);
}

// A text of the list as the log shows it: control bytes written out, so
// that a list cannot send escape sequences to the console the log is
// echoed to.
cbuffer_t shown(char const* text)
{
	// Four bytes for each byte of the text and one for the final zero: a text of 3 bytes gets 13.
	size_t const size = 4 * strlen(text) + 1;
	char* const out = new char[size];
	escape_control_chars(out, size, text);
	cbuffer_t buf;
	buf.append(out);
	delete[] out;
	return buf;
}

// As far as the field holds whole characters: a name cut in a character
// would go to the server so when the field is taken.
void copy_nickname(char* buffer)
{
	char const* const nick = umgebung_t::nickname.c_str();
	utf8_copy_fitting(buffer, server_frame_t::NICK_SIZE, nick ? nick : "");
}

} // namespace


server_frame_t::server_scrollitem_t::server_scrollitem_t(cbuffer_t const& name, cbuffer_t const& address, bool on,
                                                         uint8 colour) :
	scrollitem_t(colour), is_online(on)
{
	// text is what the list shows; dns holds the bare address, which choose_entry and
	// target_address use to reach the server.
	text.printf("%s (%s)", name.get_str(), address.get_str());
	dns.append(address.get_str());
}


void server_frame_t::server_scrollitem_t::set_text(char const* s)
{
	text.clear();
	text.append(s);
	dns.clear();
	dns.append(s);
}


// Strips the default port from dns and tells whether the rest is a host with an optional port. dns
// may have been shortened even when the answer is false.
bool server_frame_t::clean_address(cbuffer_t& dns)
{
	char const* const s = dns.get_str();
	size_t n = strlen(s);
	// Comes before the length check, so the stripped form is what must fit. "example.org:13353"
	// becomes "example.org"; ":13353" alone becomes empty and is refused.
	if (n >= 6 && strcmp(s + n - 6, default_port) == 0) {
		program_log->message(who, "stripping default port from entry %s", shown(s).get_str());
		// s points into dns, so the shortened text is built in a second buffer before dns is
		// cleared.
		cbuffer_t cut;
		cut.append(s, (unsigned)(n - 6));
		dns.clear();
		dns.append(cut.get_str());
		n -= 6;
	}
	char const* const addr = dns.get_str();
	if (n == 0 || n >= ADDRESS_SIZE) {
		return false;
	}
	// Only a host name or address, and a port the list cannot make zero or wrap.
	char const* const colon = strrchr(addr, ':');
	bool const bracketed = addr[0] == '[';
	// Points at the colon before the port, or is null. "[::1]:80" has it after the bracket and
	// "host:80" at its one colon; "::1", with several colons and no brackets, is taken as all
	// host.
	char const* const port = bracketed ? (strstr(addr, "]:") ? strstr(addr, "]:") + 1 : nullptr)
	                                   : (colon && strchr(addr, ':') == colon ? colon : nullptr);
	size_t const host_len = port ? (size_t)(port - addr) : n;
	if (host_len == 0) {
		return false;
	}
	for (size_t i = 0; i < host_len; i++) {
		char const c = addr[i];
		bool const ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
		                || c == '_' || c == ':' || c == '[' || c == ']';
		if (!ok) {
			return false;
		}
	}
	if (port) {
		char const* const digits = port + 1;
		// At most five digits, so atol cannot overflow; the range check then refuses values such
		// as 0 and 70000.
		if (!*digits || strlen(digits) > 5 || strspn(digits, "0123456789") != strlen(digits)) {
			return false;
		}
		long const number = atol(digits);
		if (number < 1 || number > 65535) {
			return false;
		}
	}
	return true;
}


server_frame_t::server_frame_t(karte_t* welt) :
	gui_frame_t(translator::translate("Game info")), world(welt), info(welt)
{
	// During a network game the server list, the address field and the join and mismatch buttons
	// are left out; the game's facts and the nickname remain.
	bool const list_mode = !umgebung_t::network_game;
	sint16 const width = list_mode ? (sint16)WIDTH : (sint16)NETWORK_WIDTH;
	sint16 const ls = line_height();
	sint16 y = margin;

	for (gui_label_t* const l : { &select_label, &manual_label, &revision_label, &pak_label, &date_label, &nick_label }) {
		l->set_color(colour_text);
	}
	refresh_game_info();
	map_shown = true;

	if (list_mode) {
		select_label.init("Select a server to join:", koord(margin, y));
		add_komponente(&select_label);
		y = (sint16)(y + ls + space);
		server_list.set_pos(koord(margin, y));
		server_list.set_groesse(koord((sint16)(width - 2 * margin), list_height));
		server_list.add_listener(this);
		server_list.set_selection(0);
		server_list.set_highlight_color(0);
		add_komponente(&server_list);
		add_komponente(&query_button);
		y = (sint16)(y + list_height + space);

		sint16 const w = (sint16)((width - margin - space - margin) / 2);
		show_mismatched_check.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "Show mismatched", koord(margin, y),
		                           koord(w, GUI_BUTTON_HEIGHT));
		show_mismatched_check.set_tooltip_text("Show servers where game version or pakset does not match your client");
		show_mismatched_check.add_listener(this);
		add_komponente(&show_mismatched_check);
		show_offline_check.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "Show offline",
		                        koord((sint16)(margin + w + space), y), koord(w, GUI_BUTTON_HEIGHT));
		show_offline_check.set_tooltip_text("Show servers that are offline");
		show_offline_check.add_listener(this);
		add_komponente(&show_offline_check);
		y = (sint16)(y + GUI_BUTTON_HEIGHT + 2 * space);

		manual_label.init("Or enter a server manually:", koord(margin, y));
		add_komponente(&manual_label);
		y = (sint16)(y + ls + space);
		address_input.set_pos(koord(margin, y));
		address_input.set_groesse(koord((sint16)(width - 2 * margin - GUI_BUTTON_WIDTH - space), GUI_BUTTON_HEIGHT));
		address_input.set_text(newserver_name, sizeof(newserver_name));
		address_input.add_listener(this);
		add_komponente(&address_input);
		set_focus(&address_input);
		query_button.init(button_t::BT_BOX, "Query server", koord((sint16)(width - GUI_BUTTON_WIDTH - margin), y),
		                  koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
		query_button.add_listener(this);
		y = (sint16)(y + GUI_BUTTON_HEIGHT + 2 * space);
	}

	revision_label.set_pos(koord(margin, y));
	revision_label.set_text_pointer(revision_text.get_str());
	add_komponente(&revision_label);
	// A revision of 0 gives nothing to compare servers with, so mismatched ones are shown from the
	// start. Must be set before update_serverlist, which reads this check.
	show_mismatched_check.pressed = info.get_game_engine_revision() == 0;
	y = (sint16)(y + ls);
	pak_label.set_pos(koord(margin, y));
	add_komponente(&pak_label);
	y = (sint16)(y + ls + 2 * space);
	date_label.set_pos(koord((sint16)(width - margin), y));
	date_label.set_align(ALIGN_RIGHT);
	add_komponente(&date_label);
	// Room for eight lines of text with the map beside them; zeichnen steps over the same height.
	y = (sint16)(y + 8 * ls + 2 * space);

	nick_label.init("Nickname:", koord(margin, y));
	add_komponente(&nick_label);
	nick_input.set_pos(koord((sint16)(margin + space + 80), y));
	nick_input.set_groesse(koord((sint16)(width - margin - space - margin - 80), GUI_BUTTON_HEIGHT));
	copy_nickname(nick_buffer);
	nick_input.set_text(nick_buffer, sizeof(nick_buffer));
	nick_input.add_listener(this);
	add_komponente(&nick_input);
	y = (sint16)(y + GUI_BUTTON_HEIGHT);

	if (list_mode) {
		y = (sint16)(y + 2 * space);
		find_mismatch_button.init(button_t::BT_BOX, "find mismatch", koord((sint16)(width - margin - space - 224), y),
		                          koord(112, GUI_BUTTON_HEIGHT));
		find_mismatch_button.add_listener(this);
		add_komponente(&find_mismatch_button);
		join_button.init(button_t::BT_BOX, "join game", koord((sint16)(width - margin - 112), y),
		                 koord(112, GUI_BUTTON_HEIGHT));
		join_button.add_listener(this);
		add_komponente(&join_button);
		join_button.disable();
		update_serverlist();
		y = (sint16)(y + GUI_BUTTON_HEIGHT);
	}
	// Needed a second time, now that the buttons are set up and the list is loaded, because it
	// decides which buttons are enabled.
	refresh_game_info();
	y = (sint16)(y + margin + GUI_TITLEBAR_HEIGHT);
	set_fenstergroesse(koord(width, y));
	set_min_windowsize(koord(width, y));
}


// Downloads the list and appends the servers that pass the filters. Old entries are not removed,
// so the list must be cleared before a repeated call. Returns false if the download failed.
bool server_frame_t::update_serverlist()
{
	// Revision 0 and an unset pak name mean no filtering, which is how they stay while mismatched
	// servers are shown.
	uint32 filter_revision = 0;
	plainstring filter_pak;
	if (!show_mismatched_check.pressed) {
		// Taken from the own world and not from info, which may describe a server by now.
		gameinfo_t const local(world);
		filter_revision = local.get_game_engine_revision();
		filter_pak = local.get_pak_name();
	}
	cbuffer_t body;
	if (char const* const err = network_http_get(umgebung_t::server_list_service.c_str(), "/list?format=csv", body)) {
		program_log->error(who, "could not download list: %s", err);
		return false;
	}
	CSV_t csv(body.get_str());
	program_log->message(who, "CSV_t: %s", shown(csv.get_str()).get_str());
	char const* const pak = filter_pak.c_str();
	do {
		cbuffer_t name, dns, revision, pakset, status;
		if (csv.get_next_field(name) < 0) {
			// In a do-while loop continue goes to the condition, so a row given up here still
			// moves on through next_line.
			continue;
		}
		program_log->message(who, "servername: %s", shown(name.get_str()).get_str());
		if (csv.get_next_field(dns) < 0) {
			continue;
		}
		program_log->message(who, "serverdns: %s", shown(dns.get_str()).get_str());
		bool const address_ok = clean_address(dns);
		if (csv.get_next_field(revision) < 0) {
			continue;
		}
		program_log->message(who, "serverrevision: %s", shown(revision.get_str()).get_str());
		long const rev = atol(revision.get_str());
		if (filter_revision != 0 && (uint32)rev != filter_revision) {
			program_log->warning(who, "revision %i does not match our revision (%i), skipping", (int)rev, (int)filter_revision);
			continue;
		}
		if (csv.get_next_field(pakset) < 0) {
			continue;
		}
		program_log->message(who, "serverpakset: %s", shown(pakset.get_str()).get_str());
		// Compares only as far as our own name reaches: with "pak64" here, "pak64 1.2" passes and
		// "pak128" does not.
		if (pak && *pak && strncmp(pakset.get_str(), pak, strlen(pak)) != 0) {
			program_log->warning(who, "pakset '%s' does not match our pakset ('%s'), skipping", shown(pakset.get_str()).get_str(),
			                     pak);
			continue;
		}
		long number = 0;
		// Without a status field number stays 0, and the server counts as offline.
		if (csv.get_next_field(status) >= 0) {
			number = atol(status.get_str());
		}
		program_log->message(who, "serverstatus: %s", shown(status.get_str()).get_str());
		// The list comes from outside: an address that is no host and port
		// must not reach the connection code.
		if (!address_ok) {
			program_log->warning(who, "address '%s' is not a host and port, skipping", shown(dns.get_str()).get_str());
			continue;
		}
		// Status 1 is listed without the checkbox, the others only with it. A status of 2 would
		// appear in the bad colour yet count as online, so choosing it still asks the server.
		if (number == 1 || show_offline_check.pressed) {
			server_list.append_element(
				new server_scrollitem_t(name, dns, number != 0, number == 1 ? colour_online : colour_bad));
			program_log->message(who, "Appended %s (%s) to list", shown(name.get_str()).get_str(), dns.get_str());
		}
	} while (csv.next_line());
	server_list.set_selection(-1);
	return true;
}


void server_frame_t::refresh_game_info()
{
	map_shown = true;
	gameinfo_t const local(world);
	// A revision of 0 on either side counts as a match.
	bool const revision_match = local.get_game_engine_revision() == 0 || info.get_game_engine_revision() == 0
	                            || local.get_game_engine_revision() == info.get_game_engine_revision();
	bool const checksum_match = info.get_pakset_checksum() == local.get_pakset_checksum();
	if (checksum_match) {
		find_mismatch_button.disable();
	}
	else {
		find_mismatch_button.enable();
	}
	// Joining needs a chosen entry or a typed address that answered, and the same pakset and
	// revision. The own game matches itself, but that alone gives no server to join.
	if ((server_list.get_selection() >= 0 || custom_entry_valid) && checksum_match && revision_match) {
		join_button.enable();
	}
	else {
		join_button.disable();
	}
	info_text.clear();
	info_text.printf("%ux%u\n", (unsigned)info.get_groesse_x(), (unsigned)info.get_groesse_y());
	if (info.get_clients() != 255) {
		unsigned players = 0, locked = 0;
		for (uint8 i = 0; i < gameinfo_t::PLAYER_SLOTS; i++) {
			// The low seven bits tell whether the slot counts as a player, the top bit whether it
			// is locked: 0x82 counts as a locked player, 0x80 as neither.
			if (info.get_player_type(i) & 0x7F) {
				players++;
				locked += (info.get_player_type(i) & 0x80) ? 1 : 0;
			}
		}
		info_text.printf(translator::translate("%u Player (%u locked)\n"), players, locked);
		info_text.printf(translator::translate("%u Client(s)\n"), (unsigned)info.get_clients());
	}
	info_text.printf("%s %u\n", translator::translate("Towns"), (unsigned)info.get_anzahl_staedte());
	char citizens[64];
	number_to_string(citizens, (double)info.get_einwohnerzahl(), 0);
	info_text.printf("%s %s\n", translator::translate("citicens"), citizens);
	info_text.printf("%s %u\n", translator::translate("Factories"), (unsigned)info.get_industries());
	info_text.printf("%s %u\n", translator::translate("Convoys"), (unsigned)info.get_convoi_count());
	info_text.printf("%s %u\n", translator::translate("Stops"), (unsigned)info.get_halt_count());

	revision_text.clear();
	revision_text.printf("%s %u", translator::translate("Revision:"), (unsigned)info.get_game_engine_revision());
	// The labels show what they are given through the translator, this line too.
	revision_label.set_text_pointer(translator::translate(revision_text.get_str()));
	revision_label.set_color(revision_match ? colour_text : colour_bad);
	pak_label.set_text_pointer(translator::translate(info.get_pak_name()));
	pak_label.set_color(checksum_match ? colour_text : colour_bad);

	date_text.clear();
	char const* const month = translator::get_month_name((uint16)info.get_current_month());
	// One group puts the month first, as in "May 1930", the other the year, as in "1930/May"; any
	// other setting leaves the date empty.
	switch (umgebung_t::show_month) {
		case 0: case 1: case 4: case 7:
			date_text.printf("%s %d", month, (int)info.get_current_year());
			break;
		case 2: case 3: case 5: case 6:
			date_text.printf("%i/%s", (int)info.get_current_year(), month);
			break;
		default:
			break;
	}
	date_label.set_text_pointer(date_text.get_str());
	set_dirty();
}


// Takes the place of refresh_game_info after a failure: the message appears where the date stood,
// and the map stays hidden until the next refresh sets map_shown again.
void server_frame_t::show_query_failure(char const* message)
{
	info_text.clear();
	map_shown = false;
	date_text.clear();
	date_text.append(translator::translate(message));
	date_label.set_text_pointer(date_text.get_str());
	revision_text.clear();
	revision_label.set_text_pointer(revision_text.get_str());
	pak_label.set_text_pointer("");
	join_button.disable();
	find_mismatch_button.disable();
	set_dirty();
}


void server_frame_t::query_typed_address()
{
	if (!newserver_name[0]) {
		return;
	}
	join_button.disable();
	program_log->warning("action_triggered()", "newserver_name: %s", newserver_name);
	// target_address prefers a chosen entry, so the choice is cleared to let the typed address
	// count.
	server_list.set_selection(-1);
	// nullptr means success, and info then holds the server's answer.
	if (network_gameinfo(newserver_name, &info) == nullptr) {
		custom_entry_valid = true;
		refresh_game_info();
		return;
	}
	custom_entry_valid = false;
	join_button.disable();
	show_query_failure("Server did not respond!");
}


// Shows the game behind a list entry. A negative index stands for no entry and brings back the own
// game.
void server_frame_t::choose_entry(int const index)
{
	join_button.disable();
	if (index < 0) {
		info = gameinfo_t(world);
		refresh_game_info();
		return;
	}
	server_scrollitem_t* const item = dynamic_cast<server_scrollitem_t*>(server_list.get_element(index));
	if (!item) {
		return;
	}
	// An entry listed as offline is refused without asking the server.
	if (!item->online()) {
		item->set_color(colour_bad);
		show_query_failure("Cannot connect to offline server!");
		return;
	}
	if (network_gameinfo(item->get_dns(), &info) == nullptr) {
		item->set_color(colour_text);
		refresh_game_info();
		return;
	}
	item->set_color(colour_bad);
	show_query_failure("Server did not respond!");
}


// A chosen entry goes before the typed address, which counts only after it has answered. The
// pointer belongs to the entry or to newserver_name, so its text must be used or copied before the
// list is cleared.
char const* server_frame_t::target_address() const
{
	int const selected = server_list.get_selection();
	if (selected >= 0) {
		if (server_scrollitem_t const* const item = dynamic_cast<server_scrollitem_t const*>(server_list.get_element(selected))) {
			return item->get_dns();
		}
	}
	return custom_entry_valid ? newserver_name : nullptr;
}


bool server_frame_t::action_triggered(gui_action_creator_t* sender, value_t value)
{
	if (sender == &server_list) {
		choose_entry(value.number);
	}
	else if (sender == &query_button || sender == &address_input) {
		query_typed_address();
	}
	else if (sender == &show_mismatched_check || sender == &show_offline_check) {
		button_t* const check = sender == &show_mismatched_check ? &show_mismatched_check : &show_offline_check;
		check->pressed = !check->pressed;
		// The entries go, and with a chosen one the game it showed and the
		// buttons its answer enabled: nothing is chosen in the new list.
		bool const had_choice = server_list.get_selection() >= 0;
		clear_list();
		server_list.set_selection(-1);
		update_serverlist();
		if (had_choice) {
			choose_entry(-1);
		}
	}
	else if (sender == &nick_input) {
		char const* const nick = umgebung_t::nickname.c_str();
		bool const changed = strcmp(nick_buffer, nick ? nick : "") != 0;
		if (umgebung_t::network_game) {
			// The server has to be told of a new nickname, so here it is sent, but only if it
			// differs from the current one.
			if (changed) {
				umgebung_t::nickname = nick_buffer;
				network_send_to_server(new nwc_nick_t(nick_buffer));
			}
		}
		else {
			umgebung_t::nickname = nick_buffer;
		}
	}
	else if (sender == &join_button) {
		// Takes over the nickname even if its field was not confirmed.
		umgebung_t::nickname = nick_buffer;
		char const* const target = target_address();
		if (!target) {
			program_log->error("server_frame_t::action_triggered()", "join pressed without valid selection or custom server entry");
			join_button.disable();
			return true;
		}
		cbuffer_t address;
		// Gives, for example, "net:example.org". The text is copied because target may point into
		// the list of this window, which is about to close.
		address.printf("net:%s", target);
		karte_t* const welt = world;
		// Loading replaces the world; this window goes after the event.
		win_close(this);
		welt->laden(address.get_str());
	}
	else if (sender == &find_mismatch_button) {
		// There is one report window: a second press raises it and does not ask the server again.
		if (gui_frame_t* const open = win_find_magic(MISMATCH_MAGIC)) {
			win_raise(open, false);
			return true;
		}
		char const* const target = target_address();
		if (!target) {
			program_log->error("server_frame_t::action_triggered()", "find_mismatch pressed without valid selection or custom server entry");
			find_mismatch_button.disable();
			return true;
		}
		cbuffer_t report;
		network_compare_pakset_with_server(target, report);
		if (report.len() > 0) {
			help_frame_t* const frame = new help_frame_t();
			frame->set_text(report.get_str(), true);
			// A negative result means the window was not opened, so the frame still has to be
			// deleted here.
			if (win_open(frame, WIN_PLAIN, MISMATCH_MAGIC) < 0) {
				delete frame;
			}
		}
	}
	return true;
}


void server_frame_t::zeichnen(koord pos, koord size)
{
	// While the field has the focus its text belongs to the user; otherwise a nickname changed
	// elsewhere is copied into it.
	if (get_focus() != &nick_input) {
		char const* const nick = umgebung_t::nickname.c_str();
		if (strcmp(nick ? nick : "", nick_buffer) != 0) {
			copy_nickname(nick_buffer);
		}
	}
	gui_frame_t::zeichnen(pos, size);

	bool const list_mode = !umgebung_t::network_game;
	sint16 const ls = line_height();
	int const x = pos.x + margin;
	int const w = size.x - 2 * margin;
	auto divider = [&](int y) { display_bevel_box_clip(x, y, w, 0, 229, 233); };
	int y = pos.y + GUI_TITLEBAR_HEIGHT + margin;
	if (list_mode) {
		// Repeats the steps of the constructor and puts the dividers in the middle of the gaps: it
		// leaves 2 * space = 8 pixels below the checkboxes, and the line is drawn after 4.
		y += ls + space + list_height + space + GUI_BUTTON_HEIGHT + space;
		divider(y);
		y += space + ls + space + GUI_BUTTON_HEIGHT + space;
		divider(y);
		y += space;
	}
	y += 2 * ls + space;
	divider(y);
	y += space;
	if (map_shown) {
		int const mw = (int)gameinfo_t::MAP_SIZE;
		// Two pixels larger than the map, which is drawn one pixel further in, so a frame one
		// pixel wide stays around it.
		display_bevel_box_clip(x, y, mw + 2, mw + 2, 229, 233);
		display_array_wh(x + 1, y + 1, mw, mw, info.get_map().to_array());
	}
	display_multiline_text(x + (int)gameinfo_t::MAP_SIZE + 4 + 3, y, info_text.get_str(), colour_text);
	y += 8 * ls + space;
	divider(y);
	y += space + GUI_BUTTON_HEIGHT;
	if (list_mode) {
		y += space;
		divider(y);
		server_list.zeichnen(koord(pos.x, pos.y + GUI_TITLEBAR_HEIGHT));
	}
}
