// Which objects a list writes, and the objects that a savegame's type codes
// stand for. Each class of map object joins the switch when it is built; a
// code whose class does not exist is refused like an unknown one.
#include "dingliste.h"

#include "../boden/grund.h"
#include "../dings/async_wolke.h"
#include "../dings/baum.h"
#include "../dings/bruecke.h"
#include "../dings/crossing.h"
#include "../dings/gebaeude.h"
#include "../dings/groundobj.h"
#include "../dings/label.h"
#include "../dings/leitung.h"
#include "../dings/pillar.h"
#include "../dings/pumpe.h"
#include "../dings/senke.h"
#include "../dings/tunnel.h"
#include "../dings/wayobj.h"
#include "../dings/raucher.h"
#include "../dings/roadsign.h"
#include "../dings/signal.h"
#include "../dings/wolke.h"
#include "../dings/zeiger.h"
#include "../airdepot.h"
#include "../bahndepot.h"
#include "../maglevdepot.h"
#include "../monoraildepot.h"
#include "../narrowgaugedepot.h"
#include "../schiffdepot.h"
#include "../tramdepot.h"
#include "../strassendepot.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "../vehicle/fussgaenger.h"
#include "../vehicle/movingobj.h"
#include "../player/ai.h"
#include "../vehicle/stadtauto.h"
#include "loadsave.h"
#include "network.h"
#include "../kolmenu_two_click.h"

bool dingliste_t::is_written(ding_t const* d, loadsave_t const* file)
{
	int const t = d->get_typ();
	switch (t) {
		case ding_t::way:
		case ding_t::raucher:
		case ding_t::wolke:
		case ding_t::async_wolke:
		case ding_t::field:
			return false;
		case ding_t::gebaeude:
			// A factory rebuilds its own buildings.
			return !static_cast<gebaeude_t const*>(d)->is_bound_to_factory();
		case ding_t::zeiger:
			// Only a computer player's marks of its planned sites are part of
			// the game: a tool's or a window's marker is this copy's display,
			// which loading would drop.
			return dynamic_cast<ai_t*>(d->get_besitzer()) != nullptr && !two_click_werkzeug_t::is_marker(d);
		case ding_t::baum:
			// A server writes its trees behind the ground record instead.
			return file->get_version() <= 110000 || network_server_port == 0;
		default:
			// Convoy vehicles are written by their convoy.
			return t < ding_t::automobil || t > ding_t::aircraft;
	}
}


ding_t* dingliste_t::restore_tree(karte_t* welt, baum_t* tree, koord3d const& pos)
{
	if (!tree->get_besch()) {
		baum_besch_t const* const besch = baum_t::random_tree_for_climate(welt->get_climate(pos.z));
		if (!besch) {
			tree->set_flag(ding_t::off_map);
			delete tree;
			return nullptr;
		}
		tree->set_besch(besch);
	}
	return tree;
}

namespace {

// A depot whose building is unknown cannot be drawn or used: left out, with what it kept.
ding_t* keep_loaded_depot(depot_t* dep, loadsave_t* file, koord3d pos)
{
	if (dep->get_tile() && !file->is_error()) {
		return dep;
	}
	program_log->error("depot_t::rdwr()", "tile for depot not found! depot at %s dropped", pos.get_str());
	dep->set_flag(ding_t::off_map);
	delete dep;
	return nullptr;
}

} // namespace

ding_t* dingliste_t::create_from_savegame(karte_t* welt, loadsave_t* file, ding_t::typ typ, koord3d const& pos)
{
	switch (typ) {
		case ding_t::crossing: {
			crossing_t* const cr = new crossing_t(welt, file, pos);
			if (file->is_error()) {
				cr->set_flag(ding_t::off_map);
				delete cr;
				return nullptr;
			}
			return cr;
		}
		case ding_t::fussgaenger: {
			fussgaenger_t* const fg = new fussgaenger_t(welt, file);
			if (fg->get_besch() && fg->get_life_left() > 0 && !file->is_error()) {
				return fg;
			}
			// Nothing could draw it, or its walk was over: left out rather than
			// shown without a kind or standing for ever.
			program_log->warning("dingliste_t::laden()", "pedestrian without a known kind or life left out at %s",
			                     pos.get_str());
			fg->set_flag(ding_t::off_map);
			delete fg;
			return nullptr;
		}
		case ding_t::verkehr: {
			stadtauto_t* const car = new stadtauto_t(welt, file);
			if (car->get_besch() && !file->is_error()) {
				return car;
			}
			// Without a type it could be neither drawn nor driven.
			program_log->warning("dingliste_t::laden()", "city car without a known type left out at %s", pos.get_str());
			car->set_flag(ding_t::off_map);
			delete car;
			return nullptr;
		}
		case ding_t::movingobj: {
			movingobj_t* const mo = new movingobj_t(welt, file);
			if (mo->get_besch() && !file->is_error()) {
				return mo;
			}
			program_log->warning("dingliste_t::laden()", "moving object without a known kind left out at %s", pos.get_str());
			mo->set_flag(ding_t::off_map);
			delete mo;
			return nullptr;
		}
		case ding_t::async_wolke:
			delete new async_wolke_t(welt, file);
			return nullptr;
		case ding_t::wolke:
			delete new wolke_t(welt, file);
			return nullptr;
		case ding_t::bahndepot:
			return keep_loaded_depot(new bahndepot_t(welt, file), file, pos);
		case ding_t::strassendepot:
			return keep_loaded_depot(new strassendepot_t(welt, file), file, pos);
		case ding_t::airdepot:
			return keep_loaded_depot(new airdepot_t(welt, file), file, pos);
		case ding_t::maglevdepot:
			return keep_loaded_depot(new maglevdepot_t(welt, file), file, pos);
		case ding_t::monoraildepot:
			return keep_loaded_depot(new monoraildepot_t(welt, file), file, pos);
		case ding_t::narrowgaugedepot:
			return keep_loaded_depot(new narrowgaugedepot_t(welt, file), file, pos);
		case ding_t::schiffdepot:
			return keep_loaded_depot(new schiffdepot_t(welt, file), file, pos);
		case ding_t::tramdepot:
			return keep_loaded_depot(new tramdepot_t(welt, file), file, pos);
		case ding_t::gebaeude: {
			gebaeude_t* const g = new gebaeude_t(welt, file);
			if (!g->get_tile()) {
				// Nothing could stand in for its type: it is never drawn.
				program_log->warning("dingliste_t::laden()", "building without description at %i,%i,%i dropped", pos.x, pos.y,
				                     pos.z);
				g->set_flag(ding_t::off_map);
				delete g;
				return nullptr;
			}
			return g;
		}
		case ding_t::roadsign: {
			roadsign_t* const r = new roadsign_t(welt, file);
			if (!r->get_besch()) {
				r->set_flag(ding_t::off_map);
				delete r;
				return nullptr;
			}
			return r;
		}
		case ding_t::signal: {
			signal_t* const sig = new signal_t(welt, file);
			if (!sig->get_besch()) {
				// Without even a standard signal it could be neither drawn nor saved.
				program_log->warning("dingliste_t::laden()", "signal without description at %i,%i,%i dropped", pos.x, pos.y,
				                     pos.z);
				sig->set_flag(ding_t::off_map);
				delete sig;
				return nullptr;
			}
			return sig;
		}
		case ding_t::label:
			return new label_t(welt, file);
		case ding_t::old_dummy:
			delete new dummy_ding_t(welt, file);
			return nullptr;
		case ding_t::raucher:
			delete new raucher_t(welt, file);
			return nullptr;
		case ding_t::zeiger: {
			// The list never deletes a cursor: one made here would stay on the
			// square, owned by nobody. The world and the tools make their own;
			// a computer player's marks of its planned sites stay with it.
			zeiger_t* const z = new zeiger_t(welt, file);
			if (dynamic_cast<ai_t*>(z->get_besitzer())) {
				return z;
			}
			z->set_flag(ding_t::off_map);  // never on the map: no ground to leave
			delete z;
			return nullptr;
		}
		case ding_t::leitung:
			return new leitung_t(welt, file);
		case ding_t::pumpe:
			return new pumpe_t(welt, file);
		case ding_t::senke:
			return new senke_t(welt, file);
		case ding_t::tunnel:
			return new tunnel_t(welt, file);
		case ding_t::bruecke:
			return new bruecke_t(welt, file);  // kept whatever its descriptor: laden_abschliessen replaces it
		case ding_t::wayobj: {
			wayobj_t* const w = new wayobj_t(welt, file);
			if (!w->get_besch()) {
				w->set_flag(ding_t::off_map);
				delete w;
				return nullptr;
			}
			return w;
		}
		case ding_t::pillar: {
			pillar_t* const p = new pillar_t(welt, file);
			if (!p->get_besch() || !p->get_besch()->get_pillar()) {
				p->set_flag(ding_t::off_map);
				delete p;
				return nullptr;
			}
			return p;
		}
		case ding_t::baum: {
			baum_t* const tree = baum_t::take_from_buffer(welt, file, pos);
			return restore_tree(welt, tree ? tree : new baum_t(welt, file), pos);
		}
		case ding_t::groundobj: {
			groundobj_t* const obj = new groundobj_t(welt, file);
			if (!obj->get_besch()) {
				obj->set_flag(ding_t::off_map);
				delete obj;
				return nullptr;
			}
			return obj;
		}
		default:
			// The record's length is unknown, so the rest of the stream cannot
			// be read in step: the load stops here.
			file->set_error("dingliste_t::laden()", "During loading: Unknown object type '%d'", typ);
			return nullptr;
	}
}
