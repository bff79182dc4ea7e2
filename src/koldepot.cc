/*
 * Keeps a depot on the class-wide list for its whole life and carries its stored vehicles through
 * saving, loading, turning and deletion. The list vehicles owns what it holds, while convois holds
 * handles only, and the destructor deletes none of those convoys. Loading runs from the second
 * constructor through rdwr to vehikel_laden, which fills the store. convoi_arrived takes a convoy
 * in, and on request first clears its freight, its positions and the schedule entry that brought
 * it here.
 */
#include "koldepot.h"

#include "besch/vehikel_besch.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "gui/depot_frame.h"
#include "gui/kolwin.h"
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


depot_t::depot_t(karte_t* const welt_, loadsave_t* const file) : gebaeude_t(welt_)
{
	// Inside a constructor this call reaches depot_t::rdwr even for a derived kind, so a kind's
	// own override does not run here.
	rdwr(file);
	all_depots.append(this);
}


depot_t::~depot_t()
{
	// The window shows this depot only.
	win_close_magic(win_magic_of(this));
	all_depots.remove(this);
	while (!vehicles.empty()) {
		vehikel_t* const v = vehicles.remove_first();
		v->set_flag(off_map);
		delete v;
	}
}


void depot_t::rdwr(loadsave_t* file)
{
	gebaeude_t::rdwr(file);
	if (file->is_loading() && file->get_version() <= 88001) {
		set_yoff(0);
	}
	vehikel_laden(file);
}


void depot_t::rotate90()
{
	gebaeude_t::rotate90();
	sint16 const y_size = (sint16)(get_welt()->get_size().y - 1);
	for (vehikel_t* const v : vehicles) {
		v->rotate90_about(y_size);
	}
}


void depot_t::vehikel_laden(loadsave_t* file)
{
	char const* const who = "depot_t::vehikel_laden()";
	if (file->is_saving()) {
		sint32 count = (sint32)vehicles.get_count();
		program_log->message(who, "saving %d vehicles", count);
		file->rdwr_i32(count);
		for (vehikel_t* const v : vehicles) {
			file->wr_obj_id((sint16)v->get_typ());
			v->rdwr_from_convoi(file);
		}
		return;
	}
	// Files up to version 81032 hold two lists, each with its own count; both end up in the one
	// store.
	int const lists = file->get_version() <= 81032 ? 2 : 1;
	for (int l = 0; l < lists && !file->is_error(); l++) {
		sint32 count = 0;
		file->rdwr_i32(count);
		if (count < 0) {
			file->set_error(who, "%i vehicles in a depot", count);
			return;
		}
		program_log->message(who, "loading %d vehicles", count);
		// A damaged count ends with the data: every vehicle takes bytes.
		for (sint32 i = 0; i < count && !file->is_error(); i++) {
			sint16 const code = file->rd_obj_id();
			vehikel_t* const v = vehikel_t::create_from_savegame(get_welt(), file, code, false, false);
			if (!v) {
				file->set_error(who, "invalid vehicle type $%X", (unsigned)code);
				return;
			}
			v->set_flag(off_map);
			// The vehicle's bytes are already read here, so one without a besch can be dropped and
			// the loop goes on with the next record. After a stream error the half-read vehicle is
			// deleted too, and the loop ends.
			if (!v->get_besch() || file->is_error()) {
				if (!file->is_error()) {
					program_log->error(who, "vehicle has no besch => ignored");
				}
				delete v;
				continue;
			}
			program_log->message(who, "loaded %s", v->get_besch()->get_name());
			vehicles.insert(v);
		}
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
				// The removal works on the current entry, so the cursor has to be on i first.
				fpl->set_aktuell(i);
				fpl->remove_current_entry();
				break;
			}
		}
		// The convoy gets its own pointer back, so set_schedule exchanges and deletes nothing. It
		// drops stale freight, clears wait_lock and sets the state to FAHRPLANEINGABE, unless that
		// was INITIAL.
		cnv->set_schedule(fpl);  // the convoy knows its stops anew
	}
	convois.append(cnv);
	if (depot_frame_t* const win = get_window()) {
		win->action_triggered(nullptr, value_t());
	}
	cnv->set_home_depot(get_pos());
	program_log->message("depot_t::convoi_arrived()", "convoi %d, %p entered depot", cnv.get_id(), (void*)cnv.get_rep());
}

