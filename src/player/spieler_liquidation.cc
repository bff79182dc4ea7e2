// A player's liquidation when the world removes it: nothing on the map may
// name the company afterwards.

#include "spieler.h"

#include <cstdio>

#include "../bauer/brueckenbauer.h"
#include "../bauer/hausbauer.h"
#include "../bauer/tunnelbauer.h"
#include "../besch/bruecke_besch.h"
#include "../besch/haus_besch.h"
#include "../besch/roadsign_besch.h"
#include "../besch/tunnel_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/translator.h"
#include "../dings/bruecke.h"
#include "../dings/gebaeude.h"
#include "../dings/leitung.h"
#include "../dings/roadsign.h"
#include "../dings/tunnel.h"
#include "../kolconvoi.h"
#include "../kolhalt.h"
#include "../kolline.h"
#include "../kolmenu.h"
#include "../kolmesg.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"

namespace {

// Another company's private way lets through players by their slots: the
// slot of a company that goes is closed, or a company founded in it later
// would pass where it was never let through.
void close_private_way_to(ding_t* d, uint8 nr)
{
	if (d->get_typ() != ding_t::roadsign) {
		return;
	}
	roadsign_t* const sign = static_cast<roadsign_t*>(d);
	if (!sign->get_besch() || !sign->get_besch()->is_private_way()) {
		return;
	}
	uint16 const mask = (uint16)(sign->get_player_mask() & ~(1u << nr));
	sign->set_ticks_ns((uint8)(mask & 0xFF));
	sign->set_ticks_ow((uint8)(mask >> 8));
}

// Trams run on track: their vehicles, signs and depots need the track.
waytype_t rail_of(waytype_t wt)
{
	return wt == tram_wt ? track_wt : wt;
}

// What rides on a way of wt, signals it, hangs over it or stands on it as a
// depot cannot stay on a ground without it.
bool needs_way(ding_t const* d, waytype_t wt)
{
	if (rail_of(d->get_waytype()) != rail_of(wt)) {
		return false;
	}
	ding_t::typ const t = d->get_typ();
	return d->is_moving() || t == ding_t::signal || t == ding_t::roadsign || t == ding_t::wayobj ||
	       ding_t::depot_waytype(t) != invalid_wt;
}

// Called when the company's own objects of the ground are gone already:
// whatever is left belongs to others.
bool way_in_use(grund_t const* gr, weg_t const* w)
{
	for (uint8 i = 0; i < gr->get_top(); i++) {
		ding_t const* const d = gr->obj_bei(i);
		if (d && d != w && needs_way(d, w->get_waytype())) {
			return true;
		}
	}
	return false;
}

// After signs went: the ground's ways tell of those that are left.
void update_way_signs(grund_t* gr)
{
	if (!gr->hat_wege()) {
		return;
	}
	gr->get_weg_nr(0)->update_sign_flags();
	if (gr->has_two_ways()) {
		gr->get_weg_nr(1)->update_sign_flags();
	}
}

} // namespace


void spieler_t::pass_to_public(ding_t* const d, spieler_t* const pub, sint32 const wartung)
{
	maintenance -= wartung;
	d->set_besitzer(pub);
	change_maintenance(pub, wartung);
}


void spieler_t::ai_bankrupt()
{
	remove_convoys();
	headquarter_pos = koord::invalid;
	remove_stops();
	release_ways_on_public_stops();
	// No other tool of the company may stay selected.
	if (werkzeug_t::general_tool.get_count() > 0 && werkzeug_t::general_tool[0]) {
		welt->set_werkzeug(werkzeug_t::general_tool[0], this);
	}
	koord const size = welt->get_size();
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			liquidate_square(koord(x, y));
		}
	}
	active = false;
	konto = -1;
	if (message_t* const news = welt->get_message()) {
		char buf[512];
		char const* const key = "%s\nwas liquidated.";
		char const* const text = translator::translate(key);
		snprintf(buf, sizeof(buf), cbuffer_t::check_format_strings(key, text) ? text : key, get_name());
		news->add_msg(buf, koord::invalid, message_t::company, (uint16)(player_nr | message_t::PLAYER_COLOUR_FLAG), 0xFFFF);
	}
}


void spieler_t::remove_convoys()
{
	program_log->message("spieler_t::ai_bankrupt()", "Removing convois");
	vector_tpl<convoihandle_t> const& convoys = welt->convoys();
	// From the last: each convoy leaves the list as it goes.
	for (uint32 i = convoys.get_count(); i-- > 0;) {
		if (i >= convoys.get_count()) {
			continue;
		}
		convoihandle_t const cnv = convoys[i];
		if (!cnv.is_bound() || cnv->get_besitzer() != this) {
			continue;
		}
		linehandle_t const line = cnv->get_line();
		if (cnv->get_state() != convoi_t::INITIAL) {
			cnv->begin_self_destruct();
			cnv->step();  // dismantles it now
		}
		else {
			cnv->begin_self_destruct();  // in its depot it goes at once
		}
		if (line.is_bound() && line->count_convoys() == 0) {
			linemgmt.destroy_line(line);
		}
	}
}


void spieler_t::remove_stops()
{
	vector_tpl<halthandle_t> own;
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		if (h.is_bound() && h->get_besitzer() == this) {
			own.append(h);
		}
	}
	haltestelle_t::destroy_halts(own);
}


void spieler_t::release_ways_on_public_stops()
{
	spieler_t const* const pub = welt->get_spieler(1);
	if (!pub) {
		return;
	}
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		if (!h.is_bound() || h->get_besitzer() != pub) {
			continue;
		}
		for (haltestelle_t::tile_t const& tile : h->get_tiles()) {
			grund_t* const gr = tile.grund;
			for (int n = 0; n < 2; n++) {
				weg_t* const w = gr->get_weg_nr(n);
				if (!w || w->get_besitzer() != this) {
					continue;
				}
				// Bridges and tunnels charge their own maintenance in place of the way's.
				if (!gr->ist_bruecke() && !gr->ist_tunnel() && w->get_besch()) {
					maintenance -= w->get_besch()->get_wartung();
				}
				w->set_besitzer(nullptr);
			}
		}
	}
}


bool spieler_t::remove_own_bridge_or_tunnel(grund_t const* gr)
{
	if (!(gr->ist_bruecke() || gr->ist_tunnel()) || gr->get_top() == 0) {
		return false;
	}
	ding_t const* const first = gr->obj_bei(0);
	if (!first || first->get_player_nr() != player_nr) {
		return false;
	}
	weg_t const* const way = gr->get_weg_nr(0);
	waytype_t const wt = way ? way->get_waytype() : powerline_wt;
	// What the builders refuse stays and is treated object by object.
	if (gr->ist_bruecke()) {
		brueckenbauer_t::remove(welt, this, gr->get_pos(), wt);
	}
	else {
		tunnelbauer_t::remove(welt, this, gr->get_pos(), wt);
	}
	return true;
}


void spieler_t::liquidate_square(koord const k)
{
	planquadrat_t* const pl = welt->access(k);
	for (int b = pl->get_boden_count() - 1; b >= 0; b--) {
		if (b >= pl->get_boden_count()) {
			continue;
		}
		grund_t* gr = pl->get_boden_bei((unsigned)b);
		koord3d const pos = gr->get_pos();
		if (remove_own_bridge_or_tunnel(gr)) {
			gr = welt->lookup(pos);
		}
		// A removed building may replace the ground: then its new one is treated again.
		while (gr && liquidate_objects(gr)) {
			gr = b < pl->get_boden_count() ? pl->get_boden_bei((unsigned)b) : nullptr;
		}
		if (gr && !gr->ist_karten_boden() && gr->get_top() == 0) {
			pl->boden_entfernen(gr);
			delete gr;
		}
	}
}


bool spieler_t::liquidate_objects(grund_t* const gr)
{
	spieler_t* const pub = welt->get_spieler(1);
	bool const span = gr->ist_bruecke() || gr->ist_tunnel();
	bool signs_removed = false;
	for (int i = gr->get_top() - 1; i >= 0; i--) {
		if (i >= gr->get_top()) {
			continue;  // a removal took more than one object
		}
		ding_t* const d = gr->obj_bei((uint8)i);
		if (!d) {
			continue;
		}
		if (d->get_player_nr() != player_nr) {
			close_private_way_to(d, player_nr);
			continue;
		}
		ding_t::typ const t = d->get_typ();
		if (t == ding_t::gebaeude) {
			koord3d const at = gr->get_pos();
			hausbauer_t::remove_building(welt, this, static_cast<gebaeude_t*>(d));
			grund_t* const now = welt->lookup(at);
			if (now != gr || !gr->obj_ist_da(d)) {
				// The signs of this pass went before the building: the pass
				// that follows finds none to tell the ways of.
				if (signs_removed && now) {
					update_way_signs(now);
				}
				return true;
			}
			// A building its builder cannot take down passes on like any other
			// object, with its maintenance, which it sheds again when it goes.
			pass_to_public(d, pub, static_cast<gebaeude_t*>(d)->get_maintenance());
			continue;
		}
		if (t == ding_t::signal || t == ding_t::roadsign) {
			d->entferne(this);
			delete d;
			signs_removed = true;
		}
		else if (ding_t::depot_waytype(t) != invalid_wt || t == ding_t::pumpe || t == ding_t::senke || t == ding_t::wayobj ||
		         t == ding_t::label) {
			d->entferne(this);
			delete d;
		}
		else if (t == ding_t::bruecke) {
			if (bruecke_besch_t const* const besch = static_cast<bruecke_t*>(d)->get_besch()) {
				maintenance -= besch->get_wartung();
			}
			d->set_besitzer(nullptr);
		}
		else if (t == ding_t::tunnel) {
			if (tunnel_besch_t const* const besch = static_cast<tunnel_t*>(d)->get_besch()) {
				maintenance -= besch->get_wartung();
			}
			d->set_besitzer(nullptr);
		}
		else if (t == ding_t::leitung) {
			if (gr->ist_bruecke()) {
				// The public player takes the line over with its maintenance,
				// which it sheds again when the line goes.
				leitung_t* const line = static_cast<leitung_t*>(d);
				weg_besch_t const* const besch = line->get_besch();
				pass_to_public(d, pub, besch ? (sint32)besch->get_wartung() : 0);
				// The public player's line links with every company's lines.
				line->relink();
			}
			else {
				d->entferne(this);
				delete d;
			}
		}
		else if (t == ding_t::way) {
			weg_t* const w = static_cast<weg_t*>(d);
			waytype_t const wt = w->get_waytype();
			if (span) {
				w->set_besitzer(nullptr);
			}
			else if (wt == road_wt || wt == water_wt) {
				if (w->get_besch()) {
					maintenance -= w->get_besch()->get_wartung();
				}
				w->set_besitzer(nullptr);
			}
			else if (way_in_use(gr, w)) {
				// Others' trains, signals, wires or depots on it: the public
				// player takes the way over with its maintenance.
				pass_to_public(w, pub, w->get_besch() ? (sint32)w->get_besch()->get_wartung() : 0);
			}
			else {
				gr->weg_entfernen(wt, true);
			}
		}
		else {
			d->set_besitzer(pub);
		}
	}
	if (signs_removed) {
		update_way_signs(gr);
	}
	return false;
}
