#include "spieler.h"

#include <cstdio>
#include <cstring>

#include "../dataobj/loadsave.h"
#include "../dataobj/settings.h"
#include "../dataobj/xml_tag.h"
#include "../utils/log.h"
#include "../dataobj/translator.h"
#include "../utils/cbuffer.h"
#include "../utils/unicode.h"
#include "../kolconvoi.h"
#include "../kolgraph16_colours.h"
#include "../kolmesg.h"
#include "../kolworld.h"
#include "../vehicle/kolvehikel.h"
#include "../utils/kolassert.h"

spieler_t::spieler_t(karte_t* welt_, uint8 nr) :
	welt(welt_),
	player_nr(nr),
	kennfarbe1(0),
	kennfarbe2(0),
	linemgmt(welt_)
{
	snprintf(spieler_name_buf, sizeof(spieler_name_buf), "player %i", nr - 1);
	starting_money = welt->get_settings().get_starting_money((sint16)welt->get_last_year());
	konto = starting_money;
	for (int r = 0; r < MAX_PLAYER_HISTORY_YEARS; r++) {
		finance_history_year[r][COST_CASH] = finance_history_year[r][COST_NETWEALTH] = starting_money;
		finance_history_month[r][COST_CASH] = finance_history_month[r][COST_NETWEALTH] = starting_money;
	}
	welt->get_settings().choose_player_colors(this);
}


spieler_t::~spieler_t()
{
	while (!messages.empty()) {
		delete messages.remove_first();
	}
}


namespace {

// The cost types a savegame of that version holds per row; none for the
// monthly table of the oldest versions.
int stored_cost_types(uint32 version, bool monthly, int* types)
{
	int last;
	if (version <= 84007) {
		if (monthly) {
			return 0;
		}
		last = version <= 84006 ? 8 : 9;
	}
	else if (version <= 85999) {
		last = 9;
	}
	else if (version <= 99010) {
		last = 11;
	}
	else if (version <= 99016) {
		last = 12;
	}
	else if (version <= 102002) {
		last = 17;
	}
	else {
		// The derived types 7 to 10 are computed, not stored.
		int n = 0;
		for (int t = 0; t <= 6; t++) {
			types[n++] = t;
		}
		int const top = version <= 110006 ? 17 : 18;
		for (int t = 11; t <= top; t++) {
			types[n++] = t;
		}
		return n;
	}
	for (int t = 0; t <= last; t++) {
		types[t] = t;
	}
	return last + 1;
}

} // namespace


void spieler_t::rdwr_finances(loadsave_t* file)
{
	int types[spieler_t::MAX_PLAYER_COST];
	int n = stored_cost_types(file->get_version(), false, types);
	for (int r = 0; r < MAX_PLAYER_HISTORY_YEARS; r++) {
		for (int i = 0; i < n; i++) {
			file->rdwr_i64(finance_history_year[r][types[i]]);
		}
	}
	n = stored_cost_types(file->get_version(), true, types);
	for (int r = 0; r < MAX_PLAYER_HISTORY_MONTHS; r++) {
		for (int i = 0; i < n; i++) {
			file->rdwr_i64(finance_history_month[r][types[i]]);
		}
	}
}


void spieler_t::rdwr(loadsave_t* file)
{
	xml_tag_t sp(file, "spieler_t");
	uint32 const version = file->get_version();
	// A game of such a version holds last month's maintenance charge in its
	// account, which its reader books back once: it is written charged, and
	// the running game keeps its own account.
	bool const charge_for_old_game = file->is_saving() && version <= 99017;
	sint64 const kept_konto = konto;
	sint64 kept_year[MAX_PLAYER_COST];
	sint64 kept_month[MAX_PLAYER_COST];
	if (charge_for_old_game) {
		memcpy(kept_year, finance_history_year[0], sizeof(kept_year));
		memcpy(kept_month, finance_history_month[0], sizeof(kept_month));
		book(finance_history_month[1][COST_MAINTENANCE], COST_MAINTENANCE);
	}
	file->rdwr_i64(konto);
	file->rdwr_i32(konto_ueberzogen);
	if (version <= 100999) {
		sint32 reserved = 0;
		file->rdwr_i32(reserved);
	}
	if (version <= 99008) {
		sint32 c = kennfarbe1 / 2;
		file->rdwr_i32(c);
		if (file->is_loading()) {
			kennfarbe1 = (uint8)(2 * c);
			kennfarbe2 = (uint8)(kennfarbe1 + 24);
		}
	}
	else {
		file->rdwr_i8(kennfarbe1);
		file->rdwr_i8(kennfarbe2);
	}
	sint32 old_halts = 0;
	if (version <= 99007) {
		file->rdwr_i32(old_halts);
	}
	if (version <= 112002) {
		sint32 reserved = 0;
		file->rdwr_i32(reserved);
	}
	rdwr_finances(file);
	if (charge_for_old_game) {
		konto = kept_konto;
		memcpy(finance_history_year[0], kept_year, sizeof(kept_year));
		memcpy(finance_history_month[0], kept_month, sizeof(kept_month));
	}
	if (version > 102002) {
		file->rdwr_i64(starting_money);
	}
	if (file->is_loading() && version <= 99017) {
		// The account of such a game holds the last month's maintenance charge: it is booked back once.
		book(-finance_history_month[1][COST_MAINTENANCE], COST_MAINTENANCE);
	}
	file->rdwr_bool(active);
	if (version <= 99013) {
		sint32 reserved[2] = { 0, 0 };
		file->rdwr_i32(reserved[0]);
		file->rdwr_i32(reserved[1]);
	}
	if (version <= 100999) {
		for (int i = 0; i < 4; i++) {
			sint32 reserved = -1;
			file->rdwr_i32(reserved);
		}
		koord reserved_pos[2] = { koord::invalid, koord::invalid };
		reserved_pos[0].rdwr(file);
		reserved_pos[1].rdwr(file);
	}
	if (file->is_loading()) {
		// The derived types are not stored: each row gets them as play
		// derives them, stopping at the ends of 64 bits as play's money does.
		for (int r = 0; r < MAX_PLAYER_HISTORY_YEARS; r++) {
			derive_finance_row(finance_history_year[r], finance_history_year[r][COST_CASH]);
		}
		for (int r = 0; r < MAX_PLAYER_HISTORY_MONTHS; r++) {
			derive_finance_row(finance_history_month[r], finance_history_month[r][COST_CASH]);
		}
		if (old_halts != 0) {
			// Stops inside the player's record come with the stops' own reader.
			file->set_error("spieler_t::rdwr()", "player %i: %i stops of the old format cannot be read", player_nr, old_halts);
			return;
		}
		// The undo record is not saved: a loaded player starts a fresh one.
		int_undo(road_wt, 0);
	}
	if (version > 86003) {
		file->rdwr_i32(headquarter_level);
		headquarter_pos.rdwr(file);
	}
	if (file->is_loading() && (version <= 86003 || headquarter_level < 0)) {
		headquarter_level = 0;
		headquarter_pos = koord::invalid;
	}
	if (version > 88002) {
		linemgmt.rdwr(welt, file, this);
		if (file->is_error()) {
			return;
		}
	}
	if (version > 102002) {
		for (int i = 0; i < 20; i++) {
			file->rdwr_i8(pwd_hash[i]);
		}
		if (file->is_loading()) {
			locked = !pwd_hash.empty();
			unlock_pending = false;
		}
	}
	if (version > 102003) {
		file->rdwr_str(spieler_name_buf, sizeof(spieler_name_buf));
	}
	if (version > 112001) {
		file->rdwr_i16(player_age);
	}
}


void spieler_t::laden_abschliessen()
{
	linemgmt.laden_abschliessen();
	display_set_player_color_scheme(player_nr, kennfarbe1, kennfarbe2);
	calc_assets();
}


void spieler_t::rotate90(sint16 y_size)
{
	linemgmt.rotate90(y_size);
	if (headquarter_pos != koord::invalid) {
		headquarter_pos.rotate90(y_size);
	}
	// The undo record names squares, which turn with the map.
	for (koord3d& pos : undo_tiles) {
		pos.rotate90(y_size);
	}
	// So do the squares the income texts float over.
	for (income_message_t* m : messages) {
		m->pos.rotate90(y_size);
	}
}


char const* spieler_t::get_name() const
{
	return translator::translate(spieler_name_buf);
}


void spieler_t::set_name(char const* name)
{
	// A longer name (from another copy's rename) is cut where a character
	// starts, so the name shown and saved stays whole characters.
	utf8_copy_fitting(spieler_name_buf, sizeof(spieler_name_buf), name);
}


void spieler_t::set_player_color(uint8 const col1, uint8 const col2)
{
	kennfarbe1 = col1;
	kennfarbe2 = col2;
	display_set_player_color_scheme(player_nr, col1, col2);
}


namespace {

// A news text with a name in it; a translation whose parameters differ from
// the key's is not trusted.
void print_news(char* buf, size_t size, char const* key, char const* name)
{
	char const* const text = translator::translate(key);
	snprintf(buf, size, cbuffer_t::check_format_strings(key, text) ? text : key, name);
}

} // namespace


void spieler_t::bescheid_vehikel_problem(convoihandle_t const cnv, koord3d const pos) const
{
	if (!cnv.is_bound()) {
		return;
	}
	char buf[256];
	uint16 type = message_t::warnings;
	switch (cnv->get_state()) {
		case convoi_t::NO_ROUTE:
			program_log->message("spieler_t::bescheid_vehikel_problem", "Vehicle %s can't find a route to (%i,%i)!",
			                     cnv->get_name(), pos.x, pos.y);
			print_news(buf, sizeof(buf), "Vehicle %s can't find a route!", cnv->get_name());
			type = message_t::problems;
			break;
		case convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH:
		case convoi_t::CAN_START_ONE_MONTH:
		case convoi_t::CAN_START_TWO_MONTHS:
			program_log->message("spieler_t::bescheid_vehikel_problem", "Vehicle %s stucked!", cnv->get_name());
			print_news(buf, sizeof(buf), "Vehicle %s is stucked!", cnv->get_name());
			break;
		default:
			program_log->message("spieler_t::bescheid_vehikel_problem", "Vehicle %s, state %i!", cnv->get_name(),
			                     (int)cnv->get_state());
			return;
	}
	if (welt != nullptr && welt->get_message() != nullptr) {
		// The descriptor's picture: what the vehicle shows now depends on its
		// way and on this copy's view (none in a tunnel's mouth).
		vehikel_t const* const v = cnv->front();
		welt->get_message()->add_msg(buf, cnv->get_pos().get_2d(), type, (uint16)(message_t::PLAYER_COLOUR_FLAG | player_nr),
		                             v ? v->get_basis_bild() : 0xFFFF);
	}
}
