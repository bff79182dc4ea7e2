#include "koldepot.h"

#include "dataobj/schedule.h"
#include "kolconvoi.h"
#include "kolworld.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"

slist_tpl<depot_t*> depot_t::all_depots;


depot_t::depot_t(karte_t* const welt_, koord3d const pos, spieler_t* const sp, haus_tile_besch_t const* const t) :
	gebaeude_t(welt_, pos, sp, t)
{
	all_depots.append(this);
}


depot_t::~depot_t()
{
	all_depots.remove(this);
	while (!vehicles.empty()) {
		vehikel_t* const v = vehicles.remove_first();
		v->set_flag(off_map);
		delete v;
	}
}


convoihandle_t depot_t::get_convoi(uint32 const i) const
{
	return i < convois.get_count() ? convois.at(i) : convoihandle_t();
}


void depot_t::convoi_arrived(convoihandle_t const cnv, bool const fpl_adjust)
{
	if (fpl_adjust) {
		uint32 const n = cnv->get_vehikel_anzahl();
		for (uint32 i = 0; i < n; i++) {
			vehikel_t* const v = cnv->get_vehikel((uint16)i);
			v->discard_freight();
			v->set_pos(koord3d::invalid);
			v->set_erstes(i == 0);
			v->set_letztes(i + 1 == n);
		}
		// The trip home is over: the first entry naming this depot goes.
		schedule_t* const fpl = cnv->get_schedule();
		for (uint8 i = 0; i < fpl->get_count(); i++) {
			if ((*fpl)[i].pos == get_pos()) {
				fpl->set_aktuell(i);
				fpl->remove_current_entry();
				break;
			}
		}
		cnv->set_schedule(fpl);  // the convoy knows its stops anew
	}
	convois.append(cnv);
	cnv->set_home_depot(get_pos());
	program_log->message("depot_t::convoi_arrived()", "convoi %d, %p entered depot", cnv.get_id(), (void*)cnv.get_rep());
}

