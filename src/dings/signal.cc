/*
 * Adds the railway signal's state and pictures to the sign base. Both constructors start it
 * closed; the inherited set_zustand changes the state and calls calc_bild, which picks the image
 * set and leaves placing to the base's helpers.
 */
#include "signal.h"

#include "../besch/roadsign_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/translator.h"
#include "../utils/cbuffer.h"

signal_t::signal_t(karte_t* welt_, spieler_t* sp, koord3d pos, ribi_t::ribi dir_, roadsign_besch_t const* besch_) :
	roadsign_t(welt_, sp, pos, dir_, besch_)
{
	zustand = rot;
}


signal_t::signal_t(karte_t* welt_, loadsave_t* file) : roadsign_t(welt_, file)
{
	if (!besch) {
		besch = get_standard_signal();
	}
	zustand = rot;
}


void signal_t::info(cbuffer_t& buf) const
{
	ding_t::info(buf);
	buf.printf("%s\n%s%u", besch ? translator::translate(besch->get_name()) : "", translator::translate("\ndirection:"),
	           (unsigned)dir);
}


void signal_t::calc_bild()
{
	placement_t p;
	grund_t const* const gr = welt->lookup(get_pos());
	weg_t const* const w = gr ? get_way(gr) : nullptr;
	if (gr) {
		set_flag(dirty);
	}
	if (w) {
		ribi_t::ribi const r = outside_faces(gr, w->get_ribi());
		// Start of the electrified image set. A clear signal that is no pre-signal then uses base
		// 4 * 1 + 8 = 12, so its faces are images 12 to 15.
		uint16 o = 0;
		if (w->is_electrified() && besch->get_bild_anzahl() > 15) {
			o = besch->is_pre_signal() ? 12 : 8;
		}
		bool const left = welt->get_settings().is_signals_left();
		vertical_base(gr, left, p);
		place_faces(besch, r, left, (uint16)(4 * zustand + o), p);
	}
	apply(p);
}
