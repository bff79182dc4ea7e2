/*
 * Collects a summary of a game world and moves it through a stream in either direction. The two
 * public constructors first delegate to the private one, which zeroes the picture, and then fill
 * the object from a running world or from a loadsave_t. A single routine, rdwr, serves both saving
 * and loading, so the order of its calls is the record's layout. Texts take a detour through a
 * fixed buffer that bounds their length.
 */
#include "gameinfo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "../besch/grund_besch.h"
#include "../besch/pakset_info.h"
#include "../boden/grund.h"
#include "../gui/reliefkarte.h"
#include "../kolcity.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/kolstring.h"
#include "../utils/month_count.h"
#include "loadsave.h"
#include "network_socket_list.h"
#include "umgebung.h"
#include "xml_tag.h"

gameinfo_t::gameinfo_t() : map(MAP_SIZE, MAP_SIZE)
{
	for (uint32 y = 0; y < MAP_SIZE; y++) {
		for (uint32 x = 0; x < MAP_SIZE; x++) {
			map.at(x, y) = 0;
		}
	}
}


gameinfo_t::gameinfo_t(loadsave_t* file) : gameinfo_t()
{
	rdwr(file);
}


gameinfo_t::gameinfo_t(karte_t const* welt) : gameinfo_t()
{
	// The size has to be set before the picture loop below, which scales its coordinates by it.
	groesse_x = welt->get_size().x;
	groesse_y = welt->get_size().y;
	industries = welt->get_fab_list().get_count();
	tourist_attractions = welt->get_ausflugsziele().get_count();
	anzahl_staedte = welt->get_staedte().get_count();
	sint64 citizens = 0;
	for (stadt_t const* const s : welt->get_staedte()) {
		citizens += s->get_einwohner();
	}
	// Many large cities together may pass what the record's 32 bits hold.
	einwohnerzahl = (sint32)std::clamp<sint64>(citizens, INT32_MIN, INT32_MAX);
	for (sint32 y = 0; y < MAP_SIZE; y++) {
		for (sint32 x = 0; x < MAP_SIZE; x++) {
			// Each picture cell samples one square instead of averaging. Multiplying before
			// dividing keeps the precision: on a map 100 wide, column 63 reads x = 63 * 100 / 64 =
			// 98, while a map narrower than 64 repeats squares.
			koord const k((sint16)(x * groesse_x / MAP_SIZE), (sint16)(y * groesse_y / MAP_SIZE));
			grund_t const* const gr = welt->lookup_kartenboden(k);
			map.at((uint32)x, (uint32)y) = gr ? reliefkarte_t::calc_ground_colour(gr) : 0;
		}
	}
	ratio_pax = welt->get_finance_history_month(1, karte_t::WORLD_PAS_RATIO);
	ratio_mail = welt->get_finance_history_month(1, karte_t::WORLD_MAIL_RATIO);
	ratio_goods = welt->get_finance_history_month(1, karte_t::WORLD_GOODS_RATIO);
	convoi_count = (uint16)welt->convoys().get_count();
	for (uint8 i = 0; i < PLAYER_SLOTS; i++) {
		if (spieler_t* const sp = welt->get_spieler(i)) {
			// The top bit tells that the slot has a password, without passing on the hash; the AI
			// id sits in the bits below. An id of 2 with a password gives 0x82. Empty slots keep
			// the 0 they were initialised with.
			player_type[i] = (uint8)(sp->get_ai_id() | (sp->access_password_hash().empty() ? 0 : 0x80));
		}
	}
	clients = (uint8)socket_list_t::get_playing_clients();
	halt_count = (uint16)haltestelle_t::get_alle_haltestellen().get_count();
	settings_t const& s = welt->get_settings();
	freeplay = s.is_freeplay();
	use_timeline = welt->get_timeline_year_month() != 0;
	starting_money = s.get_starting_money((sint16)year_of_month_count(welt->get_current_month()));
	current_month_count = (uint32)welt->get_current_month();
	bits_per_month = s.get_bits_per_month();
	// Three letters and the terminator, the same size of 4 that rdwr passes for this text.
	char code[4];
	strncpy_terminated(code, s.get_name_language_iso(), sizeof(code));
	language_code_names = code;
	file_name = s.get_filename();
	char const* const copyright = grund_besch_t::ausserhalb ? grund_besch_t::ausserhalb->get_copyright() : nullptr;
	if (copyright && strcasecmp(copyright, "none") != 0) {
		pak_name = copyright;
	}
	else {
		// The folder name without its closing '/'.
		char const* const folder = umgebung_t::pak_file_path.c_str() ? umgebung_t::pak_file_path.c_str() : "";
		size_t const n = strlen(folder);
		plainstring name(folder);
		// With an empty folder n - 1 would wrap around to a huge size, so the name then stays
		// empty.
		if (n > 0) {
			char buf[TEXT_BUFFER];
			// Drops the last character and leaves room for the terminator: "pak/" has n = 4, so 3
			// bytes are kept. Longer names are cut to 1023 bytes.
			size_t const keep = n - 1 < sizeof(buf) - 1 ? n - 1 : sizeof(buf) - 1;
			memcpy(buf, folder, keep);
			buf[keep] = 0;
			name = buf;
		}
		pak_name = name;
	}
	checksum_t* const own = pakset_info_t::get_checksum();
	// Finalised before the copy is taken, and on the pakset's own object, not on a private
	// duplicate.
	own->finalize();
	pakset_checksum = *own;
}


// Members are copied by hand, so a new field must be added here too, or an assignment silently
// leaves the old value in place.
gameinfo_t& gameinfo_t::operator=(gameinfo_t const& o)
{
	if (this == &o) {
		return *this;
	}
	groesse_x = o.groesse_x;
	groesse_y = o.groesse_y;
	map = o.map;
	industries = o.industries;
	tourist_attractions = o.tourist_attractions;
	anzahl_staedte = o.anzahl_staedte;
	einwohnerzahl = o.einwohnerzahl;
	convoi_count = o.convoi_count;
	halt_count = o.halt_count;
	ratio_pax = o.ratio_pax;
	ratio_mail = o.ratio_mail;
	ratio_goods = o.ratio_goods;
	freeplay = o.freeplay;
	use_timeline = o.use_timeline;
	starting_money = o.starting_money;
	current_month_count = o.current_month_count;
	bits_per_month = o.bits_per_month;
	language_code_names = o.language_code_names;
	spare_text = o.spare_text;
	file_name = o.file_name;
	pak_name = o.pak_name;
	game_engine_revision = o.game_engine_revision;
	pakset_checksum = o.pakset_checksum;
	memcpy(player_type, o.player_type, sizeof(player_type));
	clients = o.clients;
	return *this;
}


// The size counts the terminator and is capped at that of the buffer, so a size of 4 carries three
// characters.
void gameinfo_t::rdwr_text(loadsave_t* file, plainstring& text, size_t size)
{
	char buf[TEXT_BUFFER];
	if (size > sizeof(buf)) {
		size = sizeof(buf);
	}
	// Should nothing be read into the buffer, loading then yields an empty text instead of
	// uninitialised bytes.
	buf[0] = 0;
	if (file->is_saving()) {
		strncpy_terminated(buf, text.c_str(), size);
	}
	file->rdwr_str(buf, size);
	if (file->is_loading()) {
		text = buf;
	}
}


// No field is tagged with a version here, so inserting, dropping or resizing one shifts everything
// after it for a peer that uses another layout.
void gameinfo_t::rdwr(loadsave_t* file)
{
	xml_tag_t tag(file, "gameinfo_t");
	file->rdwr_i32(groesse_x);
	file->rdwr_i32(groesse_y);
	for (uint32 y = 0; y < MAP_SIZE; y++) {
		for (uint32 x = 0; x < MAP_SIZE; x++) {
			file->rdwr_i8(map.at(x, y));
		}
	}
	file->rdwr_i32(industries);
	file->rdwr_i32(tourist_attractions);
	file->rdwr_i32(anzahl_staedte);
	file->rdwr_i32(einwohnerzahl);
	file->rdwr_i16(convoi_count);
	file->rdwr_i16(halt_count);
	file->rdwr_i64(ratio_pax);
	file->rdwr_i64(ratio_mail);
	file->rdwr_i64(ratio_goods);
	// The goods ratio twice: the second one read is the one kept.
	file->rdwr_i64(ratio_goods);
	file->rdwr_bool(freeplay);
	file->rdwr_bool(use_timeline);
	file->rdwr_i64(starting_money);
	file->rdwr_i32(current_month_count);
	file->rdwr_i16(bits_per_month);
	rdwr_text(file, language_code_names, 4);
	// The world constructor does not fill this text, but it still has to be passed to keep the
	// following fields in step.
	rdwr_text(file, spare_text, TEXT_BUFFER);
	rdwr_text(file, file_name, TEXT_BUFFER);
	rdwr_text(file, pak_name, TEXT_BUFFER);
	file->rdwr_i32(game_engine_revision);
	for (uint8& t : player_type) {
		file->rdwr_i8(t);
	}
	file->rdwr_i8(clients);
	pakset_checksum.rdwr(file);
}
