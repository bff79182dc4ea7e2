// The record of a convoy vehicle, the load constructors of the kinds and
// the replacement of a vehicle whose type the object data no longer has.

#include "kolvehikel.h"

#include <cstdlib>

#include "../bauer/vehikelbauer.h"
#include "../bauer/warenbauer.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../kolfab.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "aircraft.h"
#include "automobil.h"
#include "maglev_waggon.h"
#include "monorail_waggon.h"
#include "narrowgauge_waggon.h"
#include "schiff.h"
#include "waggon.h"

namespace {

char const* const record_who = "vehikel_t::rdwr_from_convoi()";

// More packets than any vehicle can carry units: the record is damaged.
sint32 const max_packets = 65535;

// Records without step counters: how many steps after the pixel offsets
// the vehicle leaves its tile, less one.
int old_tile_hops(sint8 const x, sint8 const y, sint8 const dx, sint8 const dy)
{
	for (int i = 1; i < 16; i++) {
		if (vehikel_basis_t::offset_leaves_tile((sint8)(x + i * dx), (sint8)(y + i * dy))) {
			return i - 1;
		}
	}
	// No step up to the fifteenth leaves the tile.
	return 15;
}

// The step counter those hops stand for.
uint8 steps_of_old_hops(int const m, bool const straight)
{
	if (straight) {
		// Each hop left is worth 16 steps: 3 hops give 255 - 48 = 207.
		int const s = 255 - 16 * m;
		return (uint8)(s < 255 ? (s < 0 ? 0 : s) : 255);
	}
	int const d = vehikel_basis_t::get_diagonal_vehicle_steps_per_tile();
	// With d = 181, 4 hops give 181 - 90 - 1 = 90, while 10 hops give 181 - 225 - 1 = -45, which
	// the next line raises to 0.
	int const s = d - ((m * (d - 1)) / 8 % 256) - 1;
	return (uint8)(s < d - 1 ? (s < 0 ? 0 : s) : d - 1);
}

// Rounds to the nearest km/h: 1280 gives 102911 / 1024 = 100. The product is formed in 64 bits
// because speed * 80 can exceed 32.
sint32 speed_to_kmh(sint32 speed) { return (sint32)(((sint64)speed * 80 + 511) / 1024); }

// Each kind rebuilds a train from the same replacement where it can.
vehikel_besch_t const* last_road_besch = nullptr;
// Indexed by way type, as monorail and maglev vehicles load through the constructor of waggon_t
// too and must not mix their replacements with those of other rails.
vehikel_besch_t const* last_rail_besch[17] = {};
vehikel_besch_t const* last_ship_besch = nullptr;
vehikel_besch_t const* last_air_besch = nullptr;

} // namespace


// Accepts the numbers 32 to 36 beside the type constants. The constructor reads the whole record,
// so the vehicle returned is already filled, though its besch can still be null if no replacement
// was found. For an unknown code the result is null and nothing has been read from the file.
vehikel_t* vehikel_t::create_from_savegame(karte_t* welt, loadsave_t* file, sint16 const type_code, bool const first,
                                           bool const last, bool const as_monorail)
{
	switch (type_code) {
		case 32:
		case automobil:
			return new automobil_t(welt, file, first, last);
		case 33:
		case waggon:
			if (as_monorail) {
				return new monorail_waggon_t(welt, file, first, last);
			}
			return new waggon_t(welt, file, first, last);
		case 36:
		case monorailwaggon:
			return new monorail_waggon_t(welt, file, first, last);
		case maglevwaggon:
			return new maglev_waggon_t(welt, file, first, last);
		case narrowgaugewaggon:
			return new narrowgauge_waggon_t(welt, file, first, last);
		case 34:
		case schiff:
			return new schiff_t(welt, file, first, last);
		case 35:
		case aircraft:
			return new aircraft_t(welt, file, first, last);
		default:
			return nullptr;
	}
}


// Reads and writes with the same sequence of calls, so the order of the calls is the record's
// format, and each version branch must take the same fields in both directions.
void vehikel_t::rdwr_from_convoi(loadsave_t* file)
{
	xml_tag_t r(file, "vehikel_t");
	uint32 const version = file->get_version();
	bool const loading = file->is_loading();
	sint8 const tile_height = umgebung_t::tile_height > 0 ? umgebung_t::tile_height : 16;

	sint32 packets = (sint32)fracht.get_count();
	bool placeholder = false;
	if (!loading && packets == 0 && besch->get_ware() != nullptr && besch->get_ware() != warenbauer_t::none_goods &&
	    besch->get_zuladung() != 0) {
		// An empty vehicle with room for goods writes one empty packet of its goods.
		packets = 1;
		// The empty packet names the goods, which the load constructors need to find a replacement
		// if the vehicle's type is missing when the game is loaded.
		placeholder = true;
	}

	// Older records hold the offsets of a vehicle's progress through its
	// tile in place of step counters: written as they read them back.
	sint8 const xoff_now = get_xoff();
	sint8 const yoff_now = get_yoff();
	if (!loading && version <= 99017) {
		sint8 x, y;
		old_form_offsets(x, y);
		set_xoff(x);
		set_yoff(y);
	}
	ding_t::rdwr(file);
	// Writing must leave the vehicle as it was, so the offsets swapped in for an old record are
	// taken out again.
	if (!loading) {
		set_xoff(xoff_now);
		set_yoff(yoff_now);
	}
	if (version > 100999) {
		koord3d p = get_pos();
		p.rdwr(file);
		if (loading) {
			set_pos(p);
		}
	}
	file->rdwr_i32(insta_zeit);

	if (version <= 86005) {
		sint32 ddx = dx;
		sint32 ddy = dy;
		file->rdwr_i32(ddx);
		file->rdwr_i32(ddy);
		dx = (sint8)ddx;
		dy = (sint8)ddy;
	}
	else if (version <= 99017) {
		file->rdwr_i8(dx);
		file->rdwr_i8(dy);
	}
	else {
		file->rdwr_i8(steps);
		file->rdwr_i8(steps_last);
		// A tile length taken from the previous diagonal setting is carried over to the current
		// one: if that was 181 steps and is now 128, a steps_last of 180 becomes 127.
		if (loading && steps_last == (uint8)(get_previous_diagonal_steps() - 1)) {
			steps_last = (uint8)(get_diagonal_vehicle_steps_per_tile() - 1);
		}
	}

	if (version <= 86005) {
		// The record holds the height offset for a tile height of 16: an offset of 8 at tile
		// height 32 is stored as 4 and read back as 8. The member is set only on loading, so that
		// writing does not round it.
		sint32 h = hoff * 16 / tile_height;
		file->rdwr_i32(h);
		if (loading) {
			hoff = (sint8)(h * tile_height / 16);
		}
	}
	else {
		sint16 h = (sint16)(hoff * 16 / tile_height);
		file->rdwr_i16(h);
		if (loading) {
			hoff = (sint8)(h * tile_height / 16);
		}
	}

	file->rdwr_i32(speed_limit);
	file->rdwr_enum(fahrtrichtung);
	file->rdwr_enum(previous_direction);
	file->rdwr_i32(packets);
	if (version <= 86005) {
		sint32 ri = route_index;
		file->rdwr_i32(ri);
		route_index = (uint16)ri;
	}
	else {
		file->rdwr_i16(route_index);
		if (loading) {
			set_dx_dy(fahrtrichtung);
		}
	}
	if (loading) {
		// A direction is four bits; anything else is damage.
		fahrtrichtung = (ribi_t::ribi)(fahrtrichtung & 15);
		previous_direction = (ribi_t::ribi)(previous_direction & 15);
	}

	if (version > 88006) {
		bool target_stop = reserved_halt.is_bound();
		file->rdwr_bool(target_stop);
		// The convoy rebuilds the reservation when it takes the vehicle.
		if (loading) {
			reservation_pending = target_stop;
		}
	}
	pos_prev.rdwr(file);
	// Old records carry one more position here. It is read past, or written as a default value, to
	// keep the fields after it in place.
	if (version <= 99004) {
		koord3d old_next;
		old_next.rdwr(file);
	}
	pos_next.rdwr(file);

	char name[256];
	if (!loading) {
		snprintf(name, sizeof(name), "%s", besch->get_name());
	}
	file->rdwr_str(name, sizeof(name));
	if (loading) {
		besch = vehikelbauer_t::get_info(name);
		if (!besch) {
			besch = vehikelbauer_t::get_info(translator::get_compat_name(name));
		}
		// besch stays null from here on. The constructor of the kind looks for a replacement,
		// using the freight and speed limit from this record.
		if (!besch) {
			karte_t::note_missing_pak(name, karte_t::MISSING_VEHICLE);
			program_log->warning(record_who, "no vehicle pak for '%s' search for something similar", name);
		}
	}

	if (loading) {
		// Must follow the lookup of the type, since read_freight() keeps empty packets only while
		// besch is null.
		read_freight(file, packets);
	}
	else if (placeholder) {
		// The destination is the vehicle's own square, so that the packet passes the map limits
		// test when it is read back.
		ware_t empty(besch->get_ware());
		empty.amount = 0;
		empty.set_zielpos(get_pos().get_2d());
		empty.rdwr(welt, file);
	}
	else {
		for (ware_t& w : fracht) {
			w.rdwr(welt, file);
		}
	}

	// Two flags that only old records have; they are written as false and ignored on reading.
	if (version <= 88006) {
		bool old = false;
		file->rdwr_bool(old);
		file->rdwr_bool(old);
	}
	if (version > 99014) {
		previous_stop_pos.rdwr(file);
	}
	if (version > 109999) {
		file->rdwr_bool(driven);
	}
	else if (loading) {
		driven = false;
	}

	if (!loading) {
		return;
	}
	if (version <= 86005) {
		insta_zeit = (sint32)((uint32)insta_zeit >> welt->get_ticks_per_world_month_shift()) +
		             welt->get_settings().get_starting_year();
		program_log->message(record_who, "bought at %i/%i.", insta_zeit % 12 + 1, insta_zeit / 12);
	}
	if (version <= 99017) {
		derive_old_steps();
	}
	ist_erstes = false;
	ist_letztes = false;
	// The load is not in the record; it is summed from the packets that read_freight() kept.
	fracht_menge = 0;
	for (ware_t const& w : fracht) {
		fracht_menge = (uint16)(fracht_menge + w.amount);
	}
	// Without a type this is left out, and the constructor of the kind calls calc_bild() once it
	// has a replacement.
	if (besch) {
		calc_bild();
		update_gesamtgewicht();
	}
}


// The count comes from the record, so it is checked before the loop relies on it. A bad count or a
// read error marks the file or ends the loop, and the packet being read at that moment is not
// added.
void vehikel_t::read_freight(loadsave_t* file, sint32 const count)
{
	if (count < 0 || count > max_packets) {
		file->set_error(record_who, "%i packets in one vehicle", count);
		return;
	}
	bool const old_links = file->get_version() <= 110005;
	for (sint32 i = 0; i < count && !file->is_error(); i++) {
		ware_t::old_links_t links;
		ware_t w(welt, file, old_links ? &links : nullptr);
		if (file->is_error()) {
			return;
		}
		bool const on_map = welt->is_within_limits(w.get_zielpos());
		// Units of the empty goods (a damaged game) are goods of no type.
		bool const goods = w.get_besch() != nullptr || w.amount == 0;
		// An empty packet is kept only while the type is unknown, as a hint to the goods. With a
		// known type it has no use and is dropped without a log entry.
		if ((!besch || w.amount != 0) && on_map && goods) {
			fracht.insert(w);
			if (old_links) {
				// Goes in together with its packet, so that both lists stay in step. The
				// constructors that drop the first packet drop the first links with it.
				loaded_links.insert(links);
			}
			if (file->get_version() <= 112000) {
				// Older games kept no count of goods on their way.
				fabrik_t::count_in_transit(welt, w, true);
			}
		}
		else if (w.amount != 0) {
			program_log->error(record_who, "%i of %s to %s ignored!", (int)w.amount, w.get_name(),
			                   w.get_zielpos().get_str());
		}
	}
}


// Turns the pixel offsets of an old record into step counters: counts the hops left in the tile,
// moves the offsets back by the others, and converts the hops to steps. It needs the direction and
// hoff already loaded.
void vehikel_t::derive_old_steps()
{
	set_dx_dy(fahrtrichtung);
	sint8 const x = get_xoff();
	// The recorded offset includes the height, which has no part in the progress through the tile.
	sint8 const y = (sint8)(get_yoff() - hoff);
	int const m = old_tile_hops(x, y, dx, dy);
	// With 5 hops left, the offsets go back 11 hops against the heading.
	set_xoff((sint8)(x - (16 - m) * dx));
	set_yoff((sint8)(y - (16 - m) * dy));
	// A straight heading changes both screen offsets and a diagonal one does not, hence the test
	// on the product.
	steps = steps_of_old_hops(m, dx * dy != 0);
	steps_last = dx * dy != 0 ? 255 : (uint8)(get_diagonal_vehicle_steps_per_tile() - 1);
}


void vehikel_t::old_form_offsets(sint8& x, sint8& y) const
{
	x = get_xoff();
	y = get_yoff();
	// The offsets an old record holds for these counters: those the reader
	// turns back into the nearest step count. Old records place a vehicle
	// otherwise in its tile (a straight one a step back, a diagonal one
	// further), so offsets moved back along the heading (which the reader
	// then keeps) stand for the counters where these cannot: the steps
	// matter, the offsets are set anew at the next tile. The reader's own
	// offsets always turn back into themselves.
	int best = -1;
	for (int back = 0; back <= 16; back++) {
		for (int m = 0; m < 16; m++) {
			// Undoes what derive_old_steps() will do: for m = 5 and back = 0 the offset is 11 hops
			// ahead, and the reader's 11 hops back end on the present one. With back = 2 it ends 2
			// hops behind.
			sint8 const ox = (sint8)(get_xoff() + (16 - m - back) * dx);
			sint8 const oy = (sint8)(get_yoff() + (16 - m - back) * dy);
			// The reader counts the hops itself, so a pair of offsets is of use only if it gives
			// the same m.
			if (old_tile_hops(ox, oy, dx, dy) != m) {
				continue;
			}
			// For a straight vehicle at step 200, 3 hops stand for 207 and miss by 7, 4 hops for
			// 191 and miss by 9, so 3 wins. On a tie the earlier find stays, which is the one
			// moved back least.
			int const miss = abs((int)steps_of_old_hops(m, dx * dy != 0) - (int)steps);
			if (best < 0 || miss < best) {
				best = miss;
				x = ox;
				// The reader subtracts hoff again.
				y = (sint8)(oy + hoff);
			}
		}
	}
}


// ---- the kinds' load constructors ----

automobil_t::automobil_t(karte_t* const w, loadsave_t* const file, bool const is_first, bool const is_last) :
	vehikel_t(w)
{
	rdwr_from_convoi(file);
	// A new convoy starts here, and a vehicle of the one before must not guide its replacements.
	// This relies on the vehicles being loaded in convoy order.
	if (is_first) {
		last_road_besch = nullptr;
	}
	if (!besch && !file->is_error()) {
		// The first packet tells the goods, even if it is only the empty one.
		ware_besch_t const* const goods = fracht.empty() ? warenbauer_t::passenger_goods : fracht.front().get_besch();
		program_log->warning("automobil_t::automobil_t()", "try to find a fitting vehicle for %s.",
		                     goods ? goods->get_name() : "");
		besch = vehikelbauer_t::get_best_matching(road_wt, 0, fracht.empty() ? 0 : 50, is_first,
		                                          speed_to_kmh(speed_limit), goods, true, last_road_besch, is_last);
		if (besch) {
			program_log->message("automobil_t::automobil_t()", "replaced by %s", besch->get_name());
			// The empty packet has served its purpose once the type is found.
			if (!fracht.empty() && fracht.front().amount == 0) {
				fracht.remove_first();
				if (!loaded_links.empty()) {
					loaded_links.remove_first();
				}
			}
			calc_bild();
		}
	}
	if (besch) {
		// Known types are kept as well, so a replacement further back is matched to the vehicle
		// really ahead of it.
		last_road_besch = besch;
	}
	left_hand = welt->get_settings().is_drive_left();
}


waggon_t::waggon_t(karte_t* const w, loadsave_t* const file, bool const is_first, bool const is_last,
                   waytype_t const wt) :
	vehikel_t(w)
{
	rdwr_from_convoi(file);
	// A reference, so that the assignments below change the table entry itself. Way types outside
	// 0 to 16 share entry 0.
	vehikel_besch_t const*& last = last_rail_besch[wt >= 0 && wt < 17 ? wt : 0];
	if (is_first) {
		last = nullptr;
	}
	if (!besch && !file->is_error()) {
		ware_besch_t const* const goods = fracht.empty() ? warenbauer_t::none_goods : fracht.front().get_besch();
		// The vehicle ahead is repeated if it may follow itself and carries the same goods. At the
		// end of the train it must also have no successor listed.
		if (last && last->can_follow(last) && last->get_ware() == goods && (!is_last || !last->get_nachfolger(0))) {
			besch = last;
		}
		else {
			ware_t const none(warenbauer_t::none_goods);
			// An empty list points to an engine, because a vehicle with room for goods writes at
			// least its empty packet.
			bool const engine = is_first || fracht.empty() || fracht.front() == none;
			program_log->warning("waggon_t::waggon_t()", "try to find a fitting vehicle for %s.",
			                     engine ? "engine" : (goods ? goods->get_name() : ""));
			besch = vehikelbauer_t::get_best_matching(wt, 0, goods == warenbauer_t::none_goods ? 0 : 5000, engine,
			                                          speed_to_kmh(speed_limit), goods, false, last, is_last);
			if (besch) {
				program_log->message("waggon_t::waggon_t()", "replaced by %s", besch->get_name());
			}
			else {
				program_log->error("waggon_t::waggon_t()", "no matching besch found for %s!",
				                   goods ? goods->get_name() : "");
			}
		}
		if (besch) {
			if (!fracht.empty() && fracht.front().amount == 0) {
				fracht.remove_first();
				if (!loaded_links.empty()) {
					loaded_links.remove_first();
				}
			}
			calc_bild();
		}
	}
	if (besch) {
		last = besch;
	}
}


schiff_t::schiff_t(karte_t* const w, loadsave_t* const file, bool const is_first, bool const is_last) : vehikel_t(w)
{
	rdwr_from_convoi(file);
	if (is_first) {
		last_ship_besch = nullptr;
	}
	if (!besch && !file->is_error()) {
		ware_besch_t const* const goods = fracht.empty() ? warenbauer_t::passenger_goods : fracht.front().get_besch();
		program_log->warning("schiff_t::schiff_t()", "try to find a fitting vehicle for %s.",
		                     fracht.empty() ? "passagiere" : fracht.front().get_name());
		// Unlike road and rail vehicles, ships are matched to a fixed speed and not to the
		// recorded limit.
		besch = vehikelbauer_t::get_best_matching(water_wt, 0, fracht.empty() ? 0 : 30, true, 40, goods, true,
		                                          last_ship_besch, is_last);
		if (besch) {
			calc_bild();
		}
	}
	if (besch) {
		last_ship_besch = besch;
	}
}


aircraft_t::aircraft_t(karte_t* const w, loadsave_t* const file, bool const is_first, bool const is_last) :
	vehikel_t(w),
	state(taxi),
	flying_height(0),
	goal_height(0),
	flight_values{ -1, -1, -1 },
	runway_end_dirs(ribi_t::none),
	takeoff_index(unset_index),
	touchdown_index(unset_index),
	parking_search_index(unset_index)
{
	// Inside this constructor the call reaches the version of aircraft_t, which reads the flight
	// data after the common part.
	rdwr_from_convoi(file);
	if (is_first) {
		last_air_besch = nullptr;
	}
	if (!besch && !file->is_error()) {
		ware_besch_t const* const goods = fracht.empty() ? warenbauer_t::passenger_goods : fracht.front().get_besch();
		program_log->warning("aircraft_t::aircraft_t()", "try to find a fitting vehicle for %s.",
		                     fracht.empty() ? "passagiere" : fracht.front().get_name());
		besch = vehikelbauer_t::get_best_matching(air_wt, 0, 101, true, 800, goods, true, last_air_besch, is_last);
		if (besch) {
			calc_bild();
		}
	}
	if (besch) {
		last_air_besch = besch;
	}
	flight_values[0] = flight_values[1] = flight_values[2] = -1;
}


// Puts the flight data behind the common vehicle record, so both parts must be read in that order.
void aircraft_t::rdwr_from_convoi(loadsave_t* file)
{
	xml_tag_t t(file, "aircraft_t");
	if (file->is_loading()) {
		state = taxi;
		flying_height = 0;
	}
	vehikel_t::rdwr_from_convoi(file);
	sint32 s = state;
	file->rdwr_i32(s);
	if (file->is_loading()) {
		// Checked as a plain number before the cast, so that state only ever receives a value from
		// taxi to goal_taxi_search; any other marks the file as faulty.
		if (s < taxi || s > goal_taxi_search) {
			file->set_error("aircraft_t::rdwr_from_convoi()", "flight state %i", s);
			s = taxi;
		}
		state = (flight_state)s;
	}
	file->rdwr_i16(flying_height);
	if (file->is_loading()) {
		sint8 const th = umgebung_t::tile_height > 0 ? umgebung_t::tile_height : 16;
		// Clears the low bits to reach a whole level: with a tile height of 16, 37 becomes 32.
		flying_height = (sint16)(flying_height & -th);
	}
	file->rdwr_i16(goal_height);
	for (sint32* index : { &parking_search_index, &touchdown_index, &takeoff_index }) {
		// Passed through an unsigned copy and cast back, which keeps negative values intact. The
		// order in the list is the order in the record.
		uint32 v = (uint32)*index;
		file->rdwr_i32(v);
		*index = (sint32)v;
	}
	// Checked against the convoy's route when the plane joins it.
	plan_loaded = file->is_loading();
}
