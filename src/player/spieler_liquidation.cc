// A player's liquidation when the world removes it.

#include "spieler.h"

#include "../kolconvoi.h"
#include "../kolline.h"
#include "../kolworld.h"
#include "../utils/log.h"


void spieler_t::ai_bankrupt()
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
	headquarter_pos = koord::invalid;
}
