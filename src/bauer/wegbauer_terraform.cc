// Reshaping slopes along a way route: which grounds can take the way after
// reshaping, and the reshaping itself before the way is built.
#include "wegbauer.h"

#include "../boden/grund.h"
#include "../dataobj/hang.h"
#include "../koldings.h"
#include "../kolmenu_two_click.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/plainstring.h"

#include <cstdlib>

namespace {

// Lifts a ground one level with what it holds: its objects know their
// position, and its text is kept by position.
void raise_one_level(grund_t* gr)
{
	plainstring text;
	if (gr->get_text()) {
		text = gr->get_text();
		gr->set_text(nullptr);
	}
	gr->set_hoehe(gr->get_hoehe() + 1);
	for (uint8 i = 0; i < gr->get_top(); i++) {
		gr->obj_bei(i)->set_pos(gr->get_pos());
	}
	if (char const* const kept = text.c_str()) {
		gr->set_text(kept);
	}
}

// Raises a ground whose four corners all go up, else gives it the slope;
// its new height.
sint8 reshape(grund_t* gr, sint8 slope)
{
	if (slope == 15) {
		raise_one_level(gr);
		gr->set_grund_hang(0);
	}
	else {
		gr->set_grund_hang(slope);
	}
	return gr->get_hoehe();
}

// A preview of this copy alone may stand a level above or below a ground
// that is reshaped, where the ground may go: the preview goes first.
void clear_previews_beside(karte_t* welt, std::initializer_list<grund_t const*> grounds)
{
	for (grund_t const* const gr : grounds) {
		for (sint8 const dz : { 1, -1 }) {
			if (two_click_werkzeug_t::is_preview_ground(welt->lookup(gr->get_pos() + koord3d(0, 0, dz)))) {
				two_click_werkzeug_t::clear_all_previews();
				return;
			}
		}
	}
}

} // namespace

bool wegbauer_t::terraform_slopes(grund_t const* from, grund_t const* to, sint8* new_from, sint8* new_to) const
{
	sint8 const fs = from->get_weg_hang();
	sint8 const ts = to->get_weg_hang();
	sint8 const fh = from->get_hoehe();
	sint8 const th = to->get_hoehe();
	sint8 const water = welt->get_grundwasser();
	if (!((fs != 0 && fh != water) || (ts != 0 && th != water))) {
		return false;
	}
	if (abs(fh - th) > 1) {
		return false;
	}
	koord3d const up(0, 0, 1);
	for (grund_t const* const gr : { from, to }) {
		if (lookup_shared(gr->get_pos() + up) || lookup_shared(gr->get_pos() - up)) {
			return false;
		}
	}
	if (!new_from || !new_to) {
		return true;
	}
	sint8 const d = hang_from_koord(to->get_pos().get_2d() - from->get_pos().get_2d());
	sint8 const o = hang_t::gegenueber(d);
	sint8 nf;
	sint8 nt;
	if (th == fh - 1) {
		nt = (sint8)(ts | o);
		nf = (sint8)(fs & o);
	}
	else if (th == fh) {
		if ((fs & o) != 0 && (ts & d) != 0) {
			nt = (sint8)(ts | o);
			nf = (sint8)(fs | d);
		}
		else {
			nt = (sint8)(ts & d);
			nf = (sint8)(fs & o);
		}
	}
	else {
		nt = (sint8)(ts & d);
		nf = (sint8)(fs | d);
	}
	if (!hang_t::ist_wegbar(nf)) {
		nf = (nf & d) ? 15 : 0;
	}
	if (!hang_t::ist_wegbar(nt)) {
		nt = (nt & o) ? 15 : 0;
	}
	*new_from = nf;
	*new_to = nt;
	return true;
}


void wegbauer_t::apply_terraforming()
{
	sint64 const cost = welt->get_settings().cost_set_slope;
	grund_t const* last_booked = nullptr;
	for (uint32 const i : terraform_index) {
		if (i + 1 >= route.get_count()) {
			continue;
		}
		grund_t* const from = welt->lookup(route[i]);
		grund_t* const to = welt->lookup(route[i + 1]);
		if (!from || !to) {
			continue;
		}
		sint8 new_from = from->get_grund_hang();
		sint8 new_to = to->get_grund_hang();
		terraform_slopes(from, to, &new_from, &new_to);
		clear_previews_beside(welt, { from, to });
		bool changed = false;
		if (new_from != from->get_grund_hang()) {
			route[i].z = reshape(from, new_from);
			if (from != last_booked) {
				spieler_t::book_unless_public(sp, cost, from->get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
			}
			changed = true;
		}
		if (new_to != to->get_grund_hang()) {
			route[i + 1].z = reshape(to, new_to);
			spieler_t::book_unless_public(sp, cost, to->get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
			last_booked = to;
			changed = true;
		}
		if (!changed) {
			continue;
		}
		for (grund_t const* const gr : { from, to }) {
			if (gr->ist_karten_boden()) {
				welt->store_grid_of(gr);
			}
		}
		for (uint32 const j : { i, i + 1 }) {
			for (koord const off : { koord(0, 0), koord(0, 1), koord(1, 0), koord(1, 1) }) {
				if (grund_t* const gr = welt->lookup_kartenboden(route[j].get_2d() + off)) {
					gr->calc_bild();
				}
			}
		}
	}
}
