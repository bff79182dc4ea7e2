#include "ai_passenger.h"

#include "../bauer/warenbauer.h"
#include "../bauer/wegbauer.h"
#include "../besch/vehikel_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/xml_tag.h"
#include "../dings/gebaeude.h"
#include "../kolcity.h"
#include "../kolconvoi.h"
#include "../kolfab.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../utils/log.h"

ai_passenger_t::ai_passenger_t(karte_t* welt, uint8 nr) : ai_t(welt, nr), next_work_step(welt->get_steps() + 50)
{
	road_transport = true;
	rail_transport = false;
	ship_transport = true;
	air_transport = true;
}


vehikel_besch_t const* ai_passenger_t::search_bus() const
{
	return search_vehicle(road_wt, 50, 80, warenbauer_t::passenger_goods, false);
}


weg_besch_t const* ai_passenger_t::search_road() const
{
	return wegbauer_t::weg_search(road_wt, 10, get_welt()->get_timeline_year_month(), 0);
}


void ai_passenger_t::set_active(bool on)
{
	if (on) {
		bus_besch = search_bus();
		on = bus_besch != nullptr;
	}
	ai_t::set_active(on);
}


void ai_passenger_t::laden_abschliessen()
{
	ai_t::laden_abschliessen();
	// The road is not saved either, and a plan loaded at the road attempt needs it.
	find_bus_and_road();
}


void ai_passenger_t::rotate90(sint16 const y_size)
{
	ai_t::rotate90(y_size);
	start_hub_pos.rotate90(y_size);
	end_hub_pos.rotate90(y_size);
}


void ai_passenger_t::notify_factory(notification_factory_t const flag, fabrik_t const* const fab)
{
	if (flag == notify_delete && fab == target_factory) {
		target_factory = nullptr;
		give_up_connection();
	}
}


void ai_passenger_t::notify_city_removed(stadt_t const* const city)
{
	if (city != start_city && city != end_city) {
		return;
	}
	start_city = city == start_city ? nullptr : start_city;
	end_city = city == end_city ? nullptr : end_city;
	give_up_connection();
}


void ai_passenger_t::notify_attraction_removed(gebaeude_t const* const gb)
{
	if (gb == target_attraction) {
		target_attraction = nullptr;
		give_up_connection();
	}
}


void ai_passenger_t::give_up_connection()
{
	// The far end would otherwise be built as a town line to nowhere.
	if (state >= NR_FIND_HUB && state <= NR_TRY_SHIP) {
		state = NR_GIVE_UP;
	}
}


bool ai_passenger_t::find_bus_and_road()
{
	bus_besch = search_bus();
	if (!bus_besch) {
		end_city = nullptr;
		state = NR_CHECK_LINES;
		return false;
	}
	road_besch = search_road();
	return true;
}


namespace {

// Each target is written as its position; one removed since the last plan
// step (which forgets it) is written as none, and the saved player stays as
// it is.
// A city as its position; the nearest city on reading, none off the map.
stadt_t* rdwr_city(loadsave_t* file, karte_t const* welt, stadt_t* city)
{
	bool const listed = city && welt->get_staedte().is_contained(city);
	koord pos = listed ? city->get_pos() : koord::invalid;
	pos.rdwr(file);
	return file->is_loading() ? welt->find_nearest_city(pos) : city;
}


gebaeude_t* rdwr_attraction(loadsave_t* file, karte_t const* welt, gebaeude_t* gb)
{
	bool const listed = gb && welt->get_ausflugsziele().is_contained(gb);
	koord3d pos = listed ? gb->get_pos() : koord3d::invalid;
	pos.rdwr(file);
	if (!file->is_loading()) {
		return gb;
	}
	grund_t* const gr = welt->lookup(pos);
	return gr ? gr->find<gebaeude_t>() : nullptr;
}


fabrik_t* rdwr_factory(loadsave_t* file, karte_t const* welt, fabrik_t* fab)
{
	bool const listed = fab && welt->get_fab_list().is_contained(fab);
	koord3d pos = listed ? fab->get_pos() : koord3d::invalid;
	pos.rdwr(file);
	if (!file->is_loading()) {
		return fab;
	}
	return pos == koord3d::invalid ? nullptr : fabrik_t::get_fab(welt, pos.get_2d());
}

} // namespace


void ai_passenger_t::rdwr(loadsave_t* file)
{
	uint32 const v = file->get_version();
	if (v <= 102001) {
		spieler_t::rdwr(file);
		return;
	}
	xml_tag_t tag(file, "ai_passenger_t");
	ai_t::rdwr(file);

	sint32 s = (sint32)state;
	file->rdwr_i32(s);
	if (file->is_loading()) {
		// A state outside the machine is reported and reset by the step.
		state = (zustand)s;
	}
	if (v <= 111000) {
		file->rdwr_i32(construction_speed);
		file->rdwr_bool(air_transport);
		file->rdwr_bool(ship_transport);
		if (file->is_loading()) {
			road_transport = true;  // such streams carry no road switch
		}
	}
	rail_transport = false;  // whatever a stream says: this player never lays track
	start_hub_pos.rdwr(file);
	end_hub_pos.rdwr(file);
	sint32 const now = get_welt()->get_steps();
	sint32 wait = (sint32)((uint32)next_work_step - (uint32)now);
	file->rdwr_i32(wait);
	if (file->is_loading()) {
		next_work_step = (sint32)((uint32)wait + (uint32)now);
	}
	karte_t const* const welt = get_welt();
	start_city = rdwr_city(file, welt, start_city);
	end_city = rdwr_city(file, welt, end_city);
	target_attraction = rdwr_attraction(file, welt, target_attraction);
	target_factory = rdwr_factory(file, welt, target_factory);
}


void ai_passenger_t::bescheid_vehikel_problem(convoihandle_t const cnv, koord3d const pos) const
{
	// Decided on the player's switch, which every copy of a game shares,
	// and not on which player this copy's user plays.
	if (cnv.is_bound() && cnv->get_state() == convoi_t::NO_ROUTE && is_active()) {
		program_log->message("ai_passenger_t::bescheid_vehikel_problem", "Vehicle %s can't find a route to (%i,%i)!",
		                     cnv->get_name(), pos.x, pos.y);
		cnv->begin_self_destruct();
		return;
	}
	ai_t::bescheid_vehikel_problem(cnv, pos);
}
