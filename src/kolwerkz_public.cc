// Handing stops and ways to the public player, and locking the game to
// player 0.

#include "kolwerkz.h"

#include <cstdio>

#include "besch/tunnel_besch.h"
#include "besch/way_obj_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/tunnel.h"
#include "dings/wayobj.h"
#include "gui/kolwin.h"
#include "kolhalt.h"
#include "kolmesg.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"

namespace {

// Transfers stops, ways and overhead wires to player 1, and locks the game to player 0. Both move
// and work look for a stop on the square first and otherwise for a way the player may give up;
// move only shows an estimate, while work changes the owner. Ways and wires pass through
// hand_over, which moves the upkeep together with the ownership and charges sixty months of it.
// The lock tool refuses network games and needs a protected public player.
char const* const unsuitable = "No suitable ground!";

bool is_public(spieler_t const* sp) { return sp && sp->get_player_nr() == 1; }

// The first way of the ground that sp may hand over: the public player
// takes any other company's, a company gives only its own.
weg_t* way_to_hand_over(grund_t const* gr, spieler_t const* sp)
{
	for (int i = 0; i < 2; i++) {
		weg_t* const w = gr->get_weg_nr(i);
		if (w == nullptr) {
			continue;
		}
		spieler_t const* const owner = w->get_besitzer();
		// A way without an owner counts as not public, so player 1 can take it too.
		if (is_public(sp) ? !is_public(owner) : owner == sp) {
			return w;
		}
	}
	return nullptr;
}

sint64 way_maintenance(grund_t const* gr, weg_t const* w)
{
	// In a tunnel the upkeep of the tunnel stands in for that of the way: with 80 for the tunnel
	// and 30 for the way the result is 80. Where the description is missing the result is 0.
	if (gr->ist_tunnel()) {
		tunnel_t const* const t = gr->find<tunnel_t>();
		return t && t->get_besch() ? t->get_besch()->get_wartung() : 0;
	}
	return w->get_besch() ? w->get_besch()->get_wartung() : 0;
}

// The stop on the square unless it is public already: whose it is, the
// caller asks.
halthandle_t own_stop_at(karte_t const* welt, koord pos)
{
	planquadrat_t const* const pl = welt->access(pos);
	// A square off the map gives an unbound handle, so callers need to test only is_bound.
	halthandle_t const halt = pl ? pl->get_halt() : halthandle_t();
	if (!halt.is_bound() || is_public(halt->get_besitzer())) {
		return halthandle_t();
	}
	return halt;
}

// One object passes with its maintenance; its former owner pays sixty months of it.
void hand_over(ding_t* d, sint64 maintenance, spieler_t* public_player)
{
	// Read before set_besitzer overwrites it. With an upkeep of 50 the former owner is relieved of
	// 50 and booked -3000, and player 1 takes on the 50.
	spieler_t* const former = d->get_besitzer();
	spieler_t::change_maintenance(former, (sint32)-maintenance);
	spieler_t::book_unless_public(former, -60 * maintenance, d->get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	d->set_besitzer(public_player);
	d->set_flag(ding_t::dirty);
	spieler_t::change_maintenance(public_player, (sint32)maintenance);
}

}  // namespace


bool wkz_make_stop_public_t::init(karte_t*, spieler_t*)
{
	win_set_fixed_tooltip(nullptr);
	return true;
}


char const* wkz_make_stop_public_t::get_tooltip(spieler_t const*) const
{
	karte_t const* const welt = grund_t::get_welt();
	sint64 const per_level = welt ? welt->get_settings().maintenance_building : 0;
	// The setting is multiplied by the same sixty months that hand_over charges: 25 is announced
	// as 1500.
	snprintf(tool_text_buffer, sizeof(tool_text_buffer),
	         translator::translate("make stop public (or join with public stop next) costs %i per tile and level"),
	         (int)(per_level * 60));
	return tool_text_buffer;
}


char const* wkz_make_stop_public_t::move(karte_t* welt, spieler_t* sp, uint16, koord3d pos)
{
	// Cleared on every move, so that the estimate of the square before does not linger over one
	// that has none.
	win_set_fixed_tooltip(nullptr);
	if (welt->access(pos.get_2d()) == nullptr) {
		return nullptr;
	}
	halthandle_t const halt = own_stop_at(welt, pos.get_2d());
	if (halt.is_bound() && spieler_t::permits_access(halt->get_besitzer(), sp)) {
		sint64 const v = halt->get_public_cost();
		if (v > 0) {
			// The cost is passed as a negative amount, like a booking: a public cost of 100
			// becomes -6000.
			win_set_fixed_tooltip(tooltip_with_price("Building costs estimates", -60 * v));
		}
		return nullptr;
	}
	grund_t const* const gr = welt->lookup(pos);
	if (gr == nullptr) {
		return "";
	}
	if (gr->ist_bruecke() || gr->get_grund_hang() != 0) {
		return unsuitable;
	}
	weg_t const* const w = way_to_hand_over(gr, sp);
	if (w == nullptr) {
		return nullptr;
	}
	if (w->has_sign() || w->has_signal()) {
		return unsuitable;
	}
	sint64 const m = way_maintenance(gr, w);
	if (m > 0) {
		win_set_fixed_tooltip(tooltip_with_price("Building costs estimates", -60 * m));
	}
	return nullptr;
}


char const* wkz_make_stop_public_t::work(karte_t* welt, spieler_t* sp, koord3d pos)
{
	halthandle_t const halt = own_stop_at(welt, pos.get_2d());
	if (halt.is_bound()) {
		if (!spieler_t::permits_access(halt->get_besitzer(), sp)) {
			return "Das Feld gehoert\neinem anderen Spieler\n";
		}
		halt->make_public(sp);
		return nullptr;
	}
	grund_t* const gr = welt->lookup(pos);
	if (gr == nullptr) {
		return "No stop here!";
	}
	if (gr->ist_bruecke() || gr->get_grund_hang() != 0) {
		return unsuitable;
	}
	weg_t* const w = way_to_hand_over(gr, sp);
	if (w == nullptr) {
		return "No stop here!";
	}
	if (w->has_sign() || w->has_signal()) {
		return unsuitable;
	}
	// The last condition is tested before the first change, so a refusal leaves owners and
	// accounts as they were.
	spieler_t* const public_player = welt->get_spieler(1);
	if (public_player == nullptr) {
		return "";
	}
	hand_over(w, way_maintenance(gr, w), public_player);
	if (gr->ist_tunnel()) {
		if (tunnel_t* const t = gr->find<tunnel_t>()) {
			// Only the owner changes here, because way_maintenance has already passed on the
			// tunnel's upkeep together with the way.
			t->set_besitzer(public_player);
		}
	}
	// The overhead wires of the square go along, whoever owns them.
	for (uint8 i = 1; i < gr->get_top(); i++) {
		ding_t* const d = gr->obj_bei(i);
		if (d && d->get_typ() == ding_t::wayobj) {
			wayobj_t* const wire = static_cast<wayobj_t*>(d);
			// Each wire charges its own former owner, who need not be the one of the way. For a
			// wire that is public already, the two upkeep changes cancel out.
			hand_over(wire, wire->get_besch() ? wire->get_besch()->get_wartung() : 0, public_player);
		}
	}
	// sp is tested on its own because is_public is also false for a null player, and its number is
	// read below.
	if (umgebung_t::network_game && !is_public(sp) && sp) {
		cbuffer_t buf;
		buf.printf(translator::translate("(%s) now public way."), w->get_pos().get_str());
		welt->get_message()->add_msg(buf.get_str(), w->get_pos().get_2d(), message_t::company,
		                             (uint16)(message_t::PLAYER_COLOUR_FLAG | sp->get_player_nr()), 0xFFFF);
	}
	return nullptr;
}


bool wkz_lock_game_t::init(karte_t*, spieler_t*) { return !umgebung_t::network_game; }


uint16 wkz_lock_game_t::get_icon(spieler_t const*) const { return umgebung_t::network_game ? 0xFFFF : icon; }


char const* wkz_lock_game_t::get_tooltip(spieler_t const*) const
{
	return translator::translate(umgebung_t::network_game ? "deactivated in online mode" : "Lock game");
}


char const* wkz_lock_game_t::work(karte_t* welt, spieler_t*, koord3d)
{
	// Asked again here, so that work does not rely on init having turned the network game away.
	if (umgebung_t::network_game) {
		return "";
	}
	spieler_t* const public_player = welt->get_spieler(1);
	// is_locked is asked twice with opposite expectations: here it has to be false, after
	// clear_password_hashes it has to be true. A public player still unlocked then has no password
	// to hold the lock. Once player changes are forbidden, the tool refuses to run again.
	if (public_player == nullptr || public_player->is_locked() || !welt->get_settings().get_allow_player_change()) {
		return "Only public player can lock games!";
	}
	welt->clear_password_hashes();
	if (!public_player->is_locked()) {
		return "In order to lock the game, you have to protect the public player by password!";
	}
	welt->get_settings().set_allow_player_change(false);
	win_close_all(true);
	welt->change_active_player(0, true);
	// Indexing the list needs at least one entry, and the tool needs a player 0 to be given to.
	if (!werkzeug_t::general_tool.empty() && welt->get_spieler(0)) {
		welt->set_werkzeug(werkzeug_t::general_tool[0], welt->get_spieler(0));
	}
	return nullptr;
}
