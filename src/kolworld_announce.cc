/*
 * Builds the text that announces this server to a list service and posts it. announce_server is
 * the entry: it stops at once when announcing is off, otherwise has build_announcement fill a
 * buffer, posts that and notes the time in the world. The status decides how much is sent: 0 gives
 * everything, 1 leaves out the fixed description, and other values send only address, port,
 * interval and a stopped flag. Configured texts go through append_form_encoded, so a "&" or "="
 * inside them cannot split a field.
 */
#include "kolworld_announce.h"

#include <strings.h>

#include "besch/grund_besch.h"
#include "dataobj/network.h"
#include "dataobj/network_socket_list.h"
#include "dataobj/umgebung.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolversion.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "platform/kolsys.h"
#include "utils/log.h"

// A null text appends nothing. A space (0x20) becomes %20, and a two-byte UTF-8 letter such as C3
// A4 becomes %C3%A4, since each byte is judged alone.
void append_form_encoded(cbuffer_t& buf, char const* text)
{
	static char const hex[] = "0123456789ABCDEF";
	// Read as unsigned bytes: a signed char above 127 would be negative, and c >> 4 would then
	// index outside hex.
	for (uint8 const* p = (uint8 const*)text; p && *p; p++) {
		uint8 const c = *p;
		bool const plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
			|| c == '.' || c == '_' || c == '~';
		if (plain) {
			char const one[2] = { (char)c, 0 };
			buf.append(one);
			continue;
		}
		char const escaped[4] = { '%', hex[c >> 4], hex[c & 15], 0 };
		buf.append(escaped);
	}
}


namespace {

// The name is written raw because it brings its own "&" and "=". A null value still leaves the
// field in place, only empty.
void field(cbuffer_t& buf, char const* name, char const* value)
{
	buf.append(name);
	append_form_encoded(buf, value ? value : "");
}


// The object-data set's name: its ground descriptor's copyright, else the
// folder name without the trailing separator.
void append_pak_name(cbuffer_t& buf)
{
	grund_besch_t const* const ground = grund_besch_t::boden_texture;
	char const* const copyright = ground ? ground->get_copyright() : nullptr;
	if (copyright && *copyright && strcasecmp(copyright, "none") != 0) {
		append_form_encoded(buf, copyright);
		return;
	}
	char const* const folder = umgebung_t::pak_file_path.c_str() ? umgebung_t::pak_file_path.c_str() : "";
	size_t const n = strlen(folder);
	cbuffer_t name;
	// Drops the last character, so "abc/" gives "abc". For an empty path n - 1 would wrap around,
	// hence the guard.
	name.append(folder, n > 0 ? (unsigned)(n - 1) : 0u);
	append_form_encoded(buf, name.get_str());
}

} // namespace


void build_announcement(karte_t const* welt, int status, cbuffer_t& buf)
{
	field(buf, "&dns=", umgebung_t::server_dns.c_str());
	buf.printf("&port=%u", (unsigned)network_server_port);
	buf.printf("&aiv=%u", (unsigned)umgebung_t::server_announce_interval);
	buf.append(status == 0 || status == 1 ? "&st=1" : "&st=0");
	// With any status but 0 and 1 the world is not read at all.
	if (status == 0) {
		buf.printf("&rev=%d", (int)KOL_REVISION);
		buf.printf("&ver=Kolvarion %s (r%d) built %s", KOL_VERSION_TEXT, (int)KOL_REVISION, KOL_BUILD_DATE);
		buf.append("&pak=");
		append_pak_name(buf);
		settings_t const& s = welt->get_settings();
		// The starting month counts from 0, so a start in January is sent as 1.
		buf.printf("&start=%u,%u", (unsigned)(s.get_starting_month() + 1), (unsigned)s.get_starting_year());
		field(buf, "&name=", umgebung_t::server_name.c_str());
		field(buf, "&comments=", umgebung_t::server_comments.c_str());
		field(buf, "&email=", umgebung_t::server_email.c_str());
		field(buf, "&pakurl=", umgebung_t::server_pakurl.c_str());
		field(buf, "&infurl=", umgebung_t::server_infurl.c_str());
	}
	if (status == 0 || status == 1) {
		// The month of the year and the year themselves: before year 0 the
		// count of months is negative, and its remainder and quotient are not.
		buf.printf("&time=%u,%u", (unsigned)(welt->get_last_month() + 1), (unsigned)welt->get_last_year());
		buf.printf("&size=%u,%u", (unsigned)welt->get_size().x, (unsigned)welt->get_size().y);
		unsigned active = 0;
		unsigned locked = 0;
		for (uint8 i = 0; i < karte_t::MAX_PLAYER_COUNT; i++) {
			spieler_t const* const sp = welt->get_spieler(i);
			if (sp && sp->get_ai_id() != 0) {
				// Locked players are counted only among the active ones, so locked never exceeds
				// active.
				active++;
				locked += sp->is_locked() ? 1 : 0;
			}
		}
		buf.printf("&active=%u&locked=%u", active, locked);
		buf.printf("&clients=%u", (unsigned)socket_list_t::get_playing_clients());
		// The citizens are the weight sum of the city list, in which insert_city enters each city
		// with its inhabitants as weight.
		buf.printf("&towns=%u&citizens=%u", welt->get_staedte().get_count(), welt->get_staedte().get_sum_weight());
		buf.printf("&factories=%u&convoys=%u&stops=%u", welt->get_fab_list().get_count(), welt->convoys().get_count(),
			haltestelle_t::get_alle_haltestellen().get_count());
	}
}


void announce_server(karte_t* welt, int status)
{
	program_log->message("announce_server()", "status: %i", status);
	if (!umgebung_t::server_announce) {
		return;
	}
	cbuffer_t buf;
	build_announcement(welt, status, buf);
	// The answer tells nothing the server needs: only its headers are read.
	if (char const* const err = network_http_post(umgebung_t::server_list_service.c_str(), "/announce", buf, nullptr)) {
		program_log->message("announce_server()", "%s", err);
	}
	// Noted after a failed post too; the error is only logged, and nothing is tried again here.
	welt->set_last_announce_time(dr_time());
}
