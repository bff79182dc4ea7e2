// The convoy's savegame record and its finishing after the world is read.

#include "kolconvoi.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "besch/vehikel_besch.h"
#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/umgebung.h"
#include "dataobj/xml_tag.h"
#include "dataobj/zugfahrplan.h"
#include "dings/crossing.h"
#include "koldepot.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"
#include "vehicle/monorail_waggon.h"

namespace {

char const* const rdwr_who = "convoi_t::rdwr()";
char const* const finish_who = "convoi_t::laden_abschliessen()";

// Longest wait a loaded convoy may start with. A stored wait_lock above it is cut to this value
// with a warning; smaller values pass unchanged.
sint32 const max_wait_lock = 60000;

bool is_rail_way(waytype_t wt)
{
	return wt == track_wt || wt == monorail_wt || wt == maglev_wt || wt == narrowgauge_wt;
}

} // namespace


// The handle starts empty because its id comes from the record. init_fields() has to run before
// rdwr(), which adds the vehicles' weights and costs to sums and compares the array size with the
// stored count.
convoi_t::convoi_t(karte_t* const w, loadsave_t* const file) : self()
{
	(void)w;
	init_fields();
	rdwr(file);
}


// Gives the convoy the id it was saved with, so that handles stored elsewhere as plain ids lead to
// it again. Id 0 stands for no convoy and max_size is out of range.
void convoi_t::bind_loaded_id(loadsave_t* file, uint16 const id)
{
	// An unowned handle set to the id: if it is bound, another convoy already holds that id.
	convoihandle_t probe;
	probe.set_id(id);
	if (id == 0 || id == convoihandle_t::max_size || probe.is_bound()) {
		// The convoy still needs a handle, so that the world can dismantle it.
		file->set_error(rdwr_who, "convoy id %u is invalid or taken", (unsigned)id);
		self = convoihandle_t(this);
		return;
	}
	self = convoihandle_t(this, id);
}


// Stores a reference to a convoy as its id, with 0 for none. On loading, an id from max_size
// upward also becomes 0. Before version 112003 the record has no such field and cnv stays as it
// was.
void convoi_t::rdwr_convoi_handle(loadsave_t* file, convoihandle_t& cnv)
{
	if (file->get_version() < 112003) {
		return;
	}
	uint16 id = cnv.is_bound() ? cnv.get_id() : 0;
	file->rdwr_i16(id);
	if (file->is_loading()) {
		cnv = convoihandle_t();
		cnv.set_id(id < convoihandle_t::max_size ? id : 0);
	}
}


// Reads and writes with the same sequence of calls, so their order and version checks are the file
// format: moving one shifts all that follows. A bad value in the head marks the file with an error
// and is replaced, and reading goes on to the check after the name.
void convoi_t::rdwr(loadsave_t* file)
{
	if (file->is_saving() && file->get_version() < 101000) {
		// The world reads the mark before it makes the convoy: it stands
		// outside the record's XML group.
		file->wr_obj_id("Convoi");
	}
	xml_tag_t t(file, "convoi_t");
	uint32 const version = file->get_version();
	bool const loading = file->is_loading();
	// While loading, the owner is not known until further down, so the world is taken from
	// grund_t.
	karte_t* const w = loading ? grund_t::get_welt() : welt();
	// A pending line change is written as applied but left to the next step:
	// a copy that saves must go on exactly as one that does not.
	bool const pending = !loading && line_update.is_bound();
	line_update_t how;
	// Also fills how, which state_after_line_update() needs below. The schedule is a temporary
	// that is freed on return; the convoy's own line, state, wait_lock and schedule are left
	// alone.
	std::unique_ptr<schedule_t> const fpl_after(pending ? schedule_after_line_update(how) : nullptr);
	linehandle_t line_written = pending ? line_update : line;
	states state_written = state;
	sint32 lock_written = wait_lock;
	if (pending) {
		state_after_line_update(how, state_written, lock_written);
	}
	kolline_t::rdwr_line_handle(file, loading ? line : line_written);

	if (version >= 112003) {
		uint16 id = self.get_id();
		file->rdwr_i16(id);
		if (loading) {
			bind_loaded_id(file, id);
		}
	}
	else if (loading) {
		self = convoihandle_t(this);
	}

	sint32 count = anz_vehikel;
	file->rdwr_i32(count);
	if (loading) {
		// Checked at full width before it is narrowed to uint8, where 257 would turn into 1.
		if (count < 0 || !is_valid_vehicle_count((uint32)count)) {
			file->set_error(rdwr_who, "convoy %u with %i vehicles", (unsigned)self.get_id(), count);
			count = 0;
		}
		anz_vehikel = (uint8)count;
	}
	// A field of older records without a use here. It is still passed through, as 0 when saving,
	// to keep the following fields in place.
	if (version < 99014) {
		sint32 old = 0;
		file->rdwr_i32(old);
	}
	file->rdwr_i32(loading ? wait_lock : lock_written);
	if (loading && wait_lock > max_wait_lock) {
		program_log->warning(rdwr_who, "Convoi %d: wait lock out of bounds: wait_lock = %d, setting to 60000",
		                     self.get_id(), wait_lock);
		wait_lock = max_wait_lock;
	}
	bool placeholder = false;
	file->rdwr_bool(placeholder);

	sint32 owner = loading || !w ? 0 : w->sp2num(besitzer);
	file->rdwr_i32(owner);
	if (loading) {
		// The range is tested before the cast to uint8, which would make player 256 into player 0.
		besitzer = owner >= 0 && owner < karte_t::MAX_PLAYER_COUNT && w ? w->get_spieler((uint8)owner) : nullptr;
		if (!besitzer) {
			file->set_error(rdwr_who, "convoy %u of player %i, who does not play", (unsigned)self.get_id(), owner);
		}
	}

	file->rdwr_i32(akt_speed);
	file->rdwr_i32(akt_speed_soll);
	file->rdwr_i32(sp_soll);
	// Negative values must go before the mask below is applied: -1 & 0xFFFF would give 65535
	// instead of 0.
	if (loading && sp_soll < 0) {
		sp_soll = 0;
	}

	sint32 s = state_written;
	file->rdwr_i32(s);
	if (loading) {
		if (s < 0 || s >= MAX_STATES) {
			file->set_error(rdwr_who, "convoy %u in state %i", (unsigned)self.get_id(), s);
			s = INITIAL;
		}
		state = (states)s;
	}
	sint32 dir = alte_richtung;
	file->rdwr_i32(dir);
	alte_richtung = (ribi_t::ribi)(dir & 15);
	if (version < 89004) {
		sint32 old = 0;
		file->rdwr_i32(old);
	}
	route.rdwr(file);

	char buf[128];
	if (!loading) {
		snprintf(buf, sizeof(buf), "%s", get_internal_name());
	}
	file->rdwr_str(buf, sizeof(buf) - name_offset);
	if (loading) {
		set_name(buf, true);
	}

	// At this point anz_vehikel is the stored count while no vehicle has been read, so it must
	// return to 0 before anything walks the array.
	if (file->is_error()) {
		// Nothing after a damaged head is worth reading.
		anz_vehikel = 0;
		return;
	}
	// Needs the handle, owner and state read above: the vehicles reserve track for self and are
	// placed according to state. It must also precede the schedule, whose type the front vehicle
	// chooses.
	rdwr_vehicles(file);
	if (file->is_error()) {
		return;
	}

	schedule_t* const fpl_written = pending ? fpl_after.get() : fpl;
	bool has_schedule = fpl_written != nullptr;
	file->rdwr_bool(has_schedule);
	// Without vehicles a train schedule is made just to take in the stored stops.
	// laden_abschliessen() destroys such a convoy later.
	if (loading && has_schedule) {
		fpl = anz_vehikel > 0 ? front()->create_schedule() : new zugfahrplan_t();
	}
	if (has_schedule) {
		(loading ? fpl : fpl_written)->rdwr(file);
	}
	if (loading) {
		smoke_timer = 0;
		update_loading_level();
	}
	min_top_speed = calc_min_top_speed();
	if (loading) {
		// Keeps the low 16 bits: 70000 becomes 4464.
		sp_soll &= 0xFFFF;
	}

	rdwr_finance_history(file);
	if (version > 102002) {
		file->rdwr_i64(total_distance_traveled);
	}
	if (loading && w) {
		// The yearly profit is not stored but summed from the monthly rows. With get_last_month()
		// at 2, months 0, 1 and 2 are added.
		jahresgewinn = 0;
		for (int m = 0; m <= w->get_last_month() && m < MAX_MONTHS; m++) {
			jahresgewinn = add_money(jahresgewinn, finance_history[m][CONVOI_PROFIT]);
		}
	}
	if (version >= 84009 && version <= 99012) {
		sint32 old = 0;
		file->rdwr_i32(old);
	}
	if (loading) {
		// The record was written with a pending change already applied, so none is left to do.
		line_update = linehandle_t();
	}
	if (version > 84009) {
		home_depot.rdwr(file);
	}
	if (version > 87000) {
		last_stop_position.rdwr(file);
	}
	else if (loading) {
		// Older records lack the last stop. The start of the route is the nearest substitute, then
		// the front vehicle's position, then the origin.
		last_stop_position = !route.empty() ? route.front() : anz_vehikel > 0 ? front()->get_pos() : koord3d(0, 0, 0);
	}
	// Seeds the position from which revenue_since_last_stop() measures the next journey. It has to
	// follow the reading of last_stop_position.
	if (loading && version < 99015) {
		for (uint8 i = 0; i < anz_vehikel; i++) {
			vehikel[i]->set_previous_stop_pos(last_stop_position.get_2d());
		}
	}
	if (version >= 99014) {
		file->rdwr_i16(depot_steps);
	}
	else if (loading) {
		depot_steps = -1;
	}
	if (version > 99016) {
		// The departure is stored as time left, not as a clock value, with 0xFFFFFFFF for no
		// departure set. Saved at clock 5000 with departure 8000, it is 3000; loaded at clock 200,
		// the departure becomes 3200. A departure already past is stored as 0.
		uint32 remaining = 0xFFFFFFFFu;
		uint32 const now = w ? w->get_zeit_ms() : 0;
		if (!loading && departure_time != -1) {
			remaining = departure_time > (sint64)now ? (uint32)(departure_time - (sint64)now) : 0;
		}
		file->rdwr_i32(remaining);
		if (loading) {
			departure_time = remaining == 0xFFFFFFFFu ? -1 : (sint64)now + remaining;
		}
	}
	if (version >= 100001) {
		sint8 tiles = get_tiles_overtaking();
		file->rdwr_i8(tiles);
		if (loading) {
			set_tiles_overtaking(tiles);
		}
	}
	if (version >= 102001) {
		file->rdwr_bool(no_load);
		file->rdwr_bool(withdraw);
	}
	if (version > 111000) {
		file->rdwr_i32(speed_sample_count);
		file->rdwr_i32(speed_sample_sum);
	}
	if (version > 111001) {
		file->rdwr_i32(monthly_speed_count);
	}
	if (version > 111002) {
		file->rdwr_i16(next_stop_index);
		file->rdwr_i16(next_reservation_index);
	}
	// Comes last, when the route and both indices have been read, and is skipped for a damaged
	// record.
	if (loading && !file->is_error()) {
		reserve_route();
		recalc_goods_categories();
	}
}


void convoi_t::rdwr_finance_history(loadsave_t* file)
{
	uint32 const version = file->get_version();
	bool const loading = file->is_loading();
	// One row holds all months of one cost, from the highest month index down to the current month
	// 0.
	auto row = [&](int cost) {
		for (int m = MAX_MONTHS - 1; m >= 0; m--) {
			file->rdwr_i64(finance_history[m][cost]);
		}
	};
	auto clear = [&](int cost) {
		for (auto& month : finance_history) {
			month[cost] = 0;
		}
	};
	if (version < 88004) {
		// These records hold six rows, two of them for cost 2. On loading the second overwrites
		// the first; on saving the same row is written twice.
		for (int cost : { 0, 1, 2, 2, 3, 4 }) {
			row(cost);
		}
		if (loading) {
			clear(CONVOI_DISTANCE);
			clear(CONVOI_MAXSPEED);
		}
		return;
	}
	// Rows are matched by index alone, so a new cost has to be appended at the end with its own
	// version limit. On loading, costs without a stored row are set to 0.
	int const rows = version < 102003 ? 5 : version < 111001 ? 6 : MAX_CONVOI_COST;
	for (int cost = 0; cost < rows; cost++) {
		row(cost);
	}
	for (int cost = rows; loading && cost < MAX_CONVOI_COST; cost++) {
		clear(cost);
	}
}


// When loading, anz_vehikel enters as the stored count, is reset to 0 and then counts the vehicles
// kept. A dropped vehicle thus leaves no gap in the array.
void convoi_t::rdwr_vehicles(loadsave_t* file)
{
	if (file->is_saving()) {
		for (uint8 i = 0; i < anz_vehikel; i++) {
			// The type stands ahead of the vehicle's data, because loading must know which class
			// to create before it can read them.
			file->wr_obj_id((sint16)vehikel[i]->get_typ());
			vehikel[i]->rdwr_from_convoi(file);
		}
		return;
	}
	karte_t* const w = grund_t::get_welt();
	uint8 const stored = anz_vehikel;
	anz_vehikel = 0;
	if (stored > vehikel_size) {
		delete[] vehikel;
		vehikel = new vehikel_t*[MAX_VEHICLES]();
		vehikel_size = MAX_VEHICLES;
	}
	bool as_monorail = false;
	uint8 wanted = stored;
	for (uint8 i = 0; i < stored && !file->is_error(); i++) {
		sint16 const code = file->rd_obj_id();
		// Means the first vehicle kept, not the first stored: if the leading one is dropped, the
		// next takes its place.
		bool const first = anz_vehikel == 0;
		vehikel_t* v = vehikel_t::create_from_savegame(w, file, code, first, i + 1 == stored, as_monorail);
		// With no object made for this code its data cannot be passed over, so reading ends. A
		// vehicle that merely lacks a description has been read in full and is dropped alone.
		if (!v) {
			file->set_error(rdwr_who, "Can't load vehicle type %d", code);
			break;
		}
		// Until it stands on its ground it must not search the map for itself.
		v->set_flag(ding_t::off_map);
		if (!v->get_besch() || file->is_error()) {
			if (!file->is_error()) {
				program_log->error(rdwr_who, "Can't load vehicle and no replacement found!");
				wanted--;
			}
			delete v;
			continue;
		}
		// A front vehicle stored under a rail code but described as monorail is rebuilt as a
		// monorail waggon. as_monorail then passes this on to the creation of the vehicles behind
		// it.
		if (first && (code == ding_t::waggon || code == 33) && v->get_besch()->get_waytype() == monorail_wt) {
			vehikel_t* const mono = new monorail_waggon_t(v->get_pos(), v->get_besch(), besitzer, nullptr);
			mono->set_flag(ding_t::off_map);
			v->discard_freight();
			delete v;
			v = mono;
			as_monorail = true;
		}
		if (file->get_version() < 99004) {
			koord3d old;
			old.rdwr(file);
		}
		vehikel[anz_vehikel++] = v;

		vehikel_besch_t const* const b = v->get_besch();
		sum_gewicht += b->get_gewicht();
		sum_running_costs -= b->get_betriebskosten();
		if (b->get_engine_type() == vehikel_besch_t::electric) {
			has_electric_engine = true;
		}
		// The vehicle is already in the array here, so it stays counted even if placing fails.
		if (!place_loaded_vehicle(file, v)) {
			break;
		}
	}
	(void)wanted;
	recalc_power_sums();
	sum_gesamtgewicht = sum_gewicht;
	// Not saved: a type that retired before the save counts again.
	recalc_obsolete();
}


// Puts a vehicle back on its tile. False means that its square has no ground at all, which ends
// the loading of vehicles; a convoy in state INITIAL stays off the map and counts as success.
bool convoi_t::place_loaded_vehicle(loadsave_t* file, vehikel_t* v)
{
	karte_t* const w = grund_t::get_welt();
	if (v->get_pos() == koord3d::invalid) {
		state = INITIAL;
	}
	if (state == INITIAL) {
		return true;  // it stands in the depot: not on the map
	}
	grund_t* gr = w->lookup(v->get_pos());
	if (!gr) {
		koord3d const was = v->get_pos();
		// The limits are tested first, then the ground at the surface of the same square serves as
		// a substitute for a lost height.
		gr = w->is_within_limits(was.get_2d()) ? w->lookup_kartenboden(was.get_2d()) : nullptr;
		if (!gr) {
			// A vehicle nowhere on the map: the savegame is damaged.
			file->set_error(rdwr_who, "invalid position %s for vehicle %s in state %d", was.get_str(),
			                v->get_besch()->get_name(), (int)state);
			return false;
		}
		koord3d const now = gr->get_pos();
		program_log->error(rdwr_who, "invalid position %s for vehicle %s in state %d (setting to %i,%i,%i)",
		                   was.get_str(), v->get_besch()->get_name(), (int)state, now.x, now.y, now.z);
		v->set_pos(now);
		state = INITIAL;
	}
	// Track under a standing train must be reserved for it again, and a crossing must know of the
	// vehicle on it.
	if (is_rail_way(v->get_waytype())) {
		if (schiene_t* const sch = dynamic_cast<schiene_t*>(gr->get_weg(v->get_waytype()))) {
			sch->reserve(self, ribi_t::none);
		}
		if (crossing_t* const cr = gr->find<crossing_t>()) {
			cr->add_to_crossing(v);
		}
	}
	if (gr->get_top() >= 254) {
		program_log->warning(rdwr_who, "cannot put vehicle on ground at (%s)", gr->get_pos().get_str());
	}
	gr->obj_add(v);
	v->clear_flag(ding_t::off_map);
	return true;
}


// ---- finishing after loading ----

bool convoi_t::loaded_vehicles_in_line() const
{
	if (state == INITIAL || state == LEAVING_DEPOT) {
		return true;
	}
	// Steps on a diagonal tile. A multiplier of 512 gives 255, the most that fits in uint8; 724
	// gives 180.
	uint8 const diag_steps = (uint8)(130560 / vehikel_basis_t::get_diagonal_multiplier());
	sint32 expected = 0;
	// Walks from front to back and predicts the steps of each vehicle from the one ahead. A front
	// at step 100 with length 128 leaves -28; if the next vehicle stands one straight tile behind,
	// 256 is added and it should be at 228. A difference of up to 15 is accepted.
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t const* const v = vehikel[i];
		if ((state == DRIVING || is_waiting()) && v->diagonal_length_changed()) {
			return false;
		}
		if (i == 0) {
			expected = v->get_steps();
		}
		else if (v->get_pos() != vehikel[i - 1]->get_pos()) {
			koord const d = v->get_pos().get_2d() - vehikel[i - 1]->get_pos().get_2d();
			sint32 const distance = (d.x < 0 ? -d.x : d.x) + (d.y < 0 ? -d.y : d.y);
			if (distance > 1) {
				// Tiles skipped between two vehicles are counted as diagonals: at distance 2 this
				// adds one diag_steps, and the vehicle's own tile follows below.
				expected += (distance - 1) * diag_steps;
			}
			expected += ribi_t::ist_einfach(v->get_fahrtrichtung()) ? 256 : (diag_steps & 255);
		}
		program_log->message(finish_who, "v: pos(%s) steps(%d) len=%d ribi=%d prev (%s) step(%d)",
		                     v->get_pos().get_str(), v->get_steps(), (int)v->get_besch()->get_length_in_steps(),
		                     (int)v->get_fahrtrichtung(), v->get_pos_prev().get_str(), (int)expected);
		sint32 const off = (sint32)v->get_steps() - expected;
		if (off > 15 || off < -15) {
			program_log->warning(finish_who, "convoi (%s) is broken => realign", get_name());
			return false;
		}
		expected -= (sint32)v->get_besch()->get_length_in_steps();
	}
	return true;
}


// Puts all vehicles on one tile of the route behind the convoy and drives each forward until they
// stand in line again. Needs at least one vehicle.
void convoi_t::realign_loaded_vehicles()
{
	program_log->warning(finish_who, "cnv %i is currently too long.", self.get_id());
	// A route of one tile (a convoy that found no way on) cannot hold them either.
	if (route.get_count() < 2) {
		state = NO_ROUTE;
		notify_owner(koord3d::invalid);
		program_log->error(finish_who, "No valid route, but needs realignment at (%s)!", front()->get_pos().get_str());
		return;
	}
	koord3d const front_before = front()->get_pos();
	uint16 const last_index = back()->get_route_index();
	// The vehicles are put from a tile that has one after it on the route.
	uint32 const highest = route.get_count() - 2;
	// Two tiles before the last vehicle's index, kept within the route. On a route of 10 tiles
	// index 7 gives 5, index 1 gives 0 and index 40 gives 8. Raising the index to 2 first keeps
	// the unsigned subtraction from wrapping.
	uint16 const k = (uint16)std::min<uint32>((uint32)(last_index > 2 ? last_index : 2) - 2, highest);
	// Laid out from the route's tile k: placed on the last vehicle's own tile
	// with index k, the first hop would lead onto that same tile, and the
	// front would end on the tile of the vehicles behind it.
	uint32 length = place_vehicles_at(route.position_bei(k), k) + 1;
	front()->set_erstes(false);
	// Each vehicle drives less than the one ahead by that one's length. With two vehicles of
	// length 8 and a starting length of 17, the front drives 17 and the second 9, which leaves
	// them 8 apart.
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel_t* const v = vehikel[i];
		v->darf_rauchen(false);
		v->drive_distance(length * 65536);
		v->darf_rauchen(true);
		uint32 const len = v->get_besch()->get_length();
		length = length > len ? length - len : 0;
		grund_t* const gr = welt()->lookup(v->get_pos());
		if (schiene_t* const sch = gr ? dynamic_cast<schiene_t*>(gr->get_weg(v->get_waytype())) : nullptr) {
			sch->reserve(self, ribi_t::none);
		}
	}
	front()->set_erstes(true);
	// A front that ended on another tile cannot go on in its saved state and must wait for
	// clearance from there.
	if (state != INITIAL && state != FAHRPLANEINGABE && front()->get_pos() != front_before) {
		state = WAITING_FOR_CLEARANCE;
	}
}


// Settles which line the convoy follows and registers it there once. It may end without a line,
// and then laden_abschliessen() registers the stops itself.
void convoi_t::find_loaded_line()
{
	if (line.is_bound() && line->get_besitzer() != besitzer) {
		// A damaged record: another company's line would list and withdraw this convoy.
		program_log->warning(finish_who, "convoi %i names line %i of another player", self.get_id(), line.get_id());
		line = linehandle_t();
	}
	// A line whose schedule was emptied keeps its convoys, whose copies are
	// empty too: they follow it again once it has stops.
	bool const saved_empty_line = line.is_bound() && line->get_schedule()->empty() && fpl->empty();
	// A candidate from the line with id zero. saved_empty_line was worked out before this, so the
	// candidate has to pass the schedule comparison below.
	if (!line.is_bound() && besitzer != nullptr) {
		line = besitzer->get_line_management().get_line_with_id_zero();
	}
	// A line whose stops differ from the convoy's own is given up. The first of the owner's lines
	// of the same schedule type with equal stops replaces it.
	if (line.is_bound() && !saved_empty_line && !line->get_schedule()->equals_ignoring_depots(welt(), fpl)) {
		linehandle_t const stored = line;
		line = linehandle_t();
		vector_tpl<linehandle_t> lines;
		besitzer->get_line_management().fill_line_list(fpl->get_type(), lines);
		for (linehandle_t const& l : lines) {
			if (l.is_bound() && l->get_schedule()->equals_ignoring_depots(welt(), fpl)) {
				line = l;
				break;
			}
		}
		(void)stored;
	}
	if (line.is_bound()) {
		line->add_convoy(self);
		program_log->message(finish_who, "%s registers for %d", get_name(), line.get_id());
	}
}


// Finishes the convoy once the world stands, as it looks up depots, ground and lines. Without a
// schedule it goes to its home depot, or is destroyed if there is none.
void convoi_t::laden_abschliessen()
{
	if (fpl == nullptr) {
		grund_t const* const gr = welt()->lookup(home_depot);
		depot_t* const dep = gr != nullptr ? dynamic_cast<depot_t*>(gr->get_depot()) : nullptr;
		// Remembered before state is overwritten, since the transfer into the depot below depends
		// on it.
		bool const on_its_way = state != INITIAL;
		if (on_its_way && dep != nullptr) {
			program_log->warning(finish_who, "No schedule during loading convoi %i: State will be initial!", self.get_id());
			state = INITIAL;
		}
		else if (dep == nullptr) {
			program_log->error(finish_who, "No schedule during loading convoi %i: Convoi will be destroyed!",
			                   self.get_id());
			// Nothing of the convoy may be touched after destroy(), hence the immediate return.
			destroy();
			return;
		}
		for (uint8 i = 0; i < anz_vehikel; i++) {
			vehikel[i]->set_convoi(this);
		}
		if (on_its_way) {
			// It stood on the map: it leaves its squares and the moving
			// convoys, and its depot lists it, as for a convoy saved there.
			enter_depot(dep, false);
		}
		return;
	}
	if (anz_vehikel == 0) {
		program_log->error(finish_who, "No vehicles in Convoi %i: will be destroyed!", self.get_id());
		destroy();
		return;
	}
	program_log->message(finish_who, "state=%s, next_stop_index=%d", get_state_name(state), next_stop_index);

	bool realign = false;
	// First and last follow from the place in the array, because vehicles dropped while loading
	// may have changed the ends.
	for (uint8 i = 0; i < anz_vehikel; i++) {
		vehikel[i]->set_erstes(i == 0);
		vehikel[i]->set_letztes(i + 1 == anz_vehikel);
		vehikel[i]->set_convoi(this);
	}
	if (depot_steps == -1) {
		realign = !loaded_vehicles_in_line();
	}
	program_log->message(finish_who, "next_stop_index=%d", next_stop_index);

	find_loaded_line();
	// A single vehicle has no one to be out of line with.
	if (realign && anz_vehikel >= 2) {
		realign_loaded_vehicles();
	}
	if (state == LOADING) {
		// The fuller the convoy, the sooner it is served: level 0 waits 2000, level 75 waits 500
		// and level 100 not at all.
		wait_lock = 2000 - 20 * loading_level;
	}
	else if (state == FAHRPLANEINGABE) {
		if (umgebung_t::network_game) {
			wait_lock = 30000;
		}
		fpl->eingabe_abschliessen();
	}
	validate_freight();
	// The comparison relies on the order of the states: one inserted before NO_ROUTE would be
	// included here.
	if (state <= NO_ROUTE || state == LOADING) {
		alte_richtung = front()->get_fahrtrichtung();
	}
	// A convoy with a line was already entered through add_convoy().
	if (!line.is_bound()) {
		register_stops();
	}
	calc_full_load_speed();
}
