/*
 * Moves city cars over the roads tile by tile and keeps the tables of car types they are drawn
 * from. Each frame sync_step turns time into distance; at a tile end hop_check picks
 * pos_after_next through choose_next and has ist_weg_frei test it, before hop moves the car onto
 * pos_next. A jammed car gets speed 0, which switches sync_step from driving to waiting. A missing
 * road sets life_left to 0, and sync_step then reports the car as finished. Types must be
 * registered before update_timeline_list builds the list that new cars draw from.
 */
#include "stadtauto.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "../besch/intro_dates.h"
#include "../besch/reader/obj_reader.h"
#include "../besch/roadsign_besch.h"
#include "../besch/stadtauto_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/xml_tag.h"
#include "../dings/crossing.h"
#include "../dings/roadsign.h"
#include "../kolconvoi.h"
#include "../kolmesg.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "kolvehikel.h"

stringhashtable_tpl<stadtauto_besch_t const*> stadtauto_t::car_types_by_name;
weighted_vector_tpl<stadtauto_besch_t const*> stadtauto_t::usable_types;

namespace {

// The name is the last key, so types equal in date and speed still get one fixed place, whatever
// order the hash table gives them.
bool earlier_then_slower(stadtauto_besch_t const* a, stadtauto_besch_t const* b)
{
	if (a->get_intro_year_month() != b->get_intro_year_month()) {
		return a->get_intro_year_month() < b->get_intro_year_month();
	}
	if (a->get_geschw() != b->get_geschw()) {
		return a->get_geschw() < b->get_geschw();
	}
	return strcmp(a->get_name(), b->get_name()) < 0;
}

// One km/h is 1024 / 80 = 12.8 internal units, and the division drops the fraction. The 511 makes
// up for that on the way back: 33 km/h becomes 422, and (422 * 80 + 511) >> 10 gives 33 again,
// where it would be 32 without it.
sint32 kmh_to_speed(sint32 kmh) { return kmh * 1024 / 80; }
sint32 speed_to_kmh(sint32 speed) { return (speed * 80 + 511) >> 10; }

char const* const rdwr_tag = "stadtauto_t::rdwr()";

} // namespace

// The old entry leaves the table before it is deleted, so the table never holds a freed type.
// usable_types is not touched here, so update_timeline_list has to run before the next car is
// drawn.
bool stadtauto_t::register_besch(stadtauto_besch_t const* besch)
{
	if (stadtauto_besch_t const* const old = car_types_by_name.remove(besch->get_name())) {
		program_log->warning("stadtauto_besch_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
		obj_reader_t::delete_replaced(const_cast<stadtauto_besch_t*>(old));
	}
	car_types_by_name.put(besch->get_name(), besch);
	return true;
}

bool stadtauto_t::alles_geladen()
{
	if (car_types_by_name.empty()) {
		program_log->message("stadtauto_t", "No citycars found - feature disabled");
	}
	return true;
}

void stadtauto_t::update_timeline_list(uint16 current_month, bool use_timeline)
{
	usable_types.clear();
	vector_tpl<stadtauto_besch_t const*> usable(car_types_by_name.get_count());
	for (auto const& entry : car_types_by_name) {
		if (!use_timeline || is_available_at(entry.value, current_month)) {
			usable.insert_ordered(entry.value, earlier_then_slower);
		}
	}
	usable_types.resize(usable.get_count());
	for (stadtauto_besch_t const* const besch : usable) {
		usable_types.append(besch, besch->get_gewichtung());
	}
}

void stadtauto_t::clear()
{
	car_types_by_name.clear();
	usable_types.clear();
}


stadtauto_besch_t const* stadtauto_t::pick_usable()
{
	if (usable_types.empty()) {
		return nullptr;
	}
	// Types of weight 0 only: nothing to weigh, the first one.
	return usable_types.get_sum_weight() == 0 ? usable_types[0] : pick_any_weighted(usable_types);
}


stadtauto_t::stadtauto_t(karte_t* welt_, koord3d const pos) :
	verkehrsteilnehmer_t(welt_, pos, (uint16)random_number(65535)),
	current_speed(start_speed),
	besch(pick_usable()),
	pos_after_next(koord3d::invalid),
	jam_time(0)
{
	// Months of the world in milliseconds; a month so long that the life
	// would not fit is as long as it can be.
	sint64 const life = (sint64)welt->get_settings().get_stadtauto_duration() << welt->get_ticks_per_world_month_shift();
	// With a shift of 20, a duration of 120 gives 125829120, while 4096 would give 4294967296 and
	// is cut to INT_MAX.
	life_left = (sint32)std::min<sint64>(life, INT_MAX);
	calc_bild();
	// Each constructor adds one to the world's car count and the destructor takes one off, so a
	// further constructor must book too.
	welt->book_world_stat(1, karte_t::WORLD_CITYCARS);
}


stadtauto_t::stadtauto_t(karte_t* welt_) :
	verkehrsteilnehmer_t(welt_), current_speed(0), besch(nullptr), pos_after_next(koord3d::invalid), jam_time(0)
{
	welt->book_world_stat(1, karte_t::WORLD_CITYCARS);
}


stadtauto_t::stadtauto_t(karte_t* welt_, loadsave_t* file) :
	verkehrsteilnehmer_t(welt_), current_speed(0), besch(nullptr), pos_after_next(koord3d::invalid), jam_time(0)
{
	rdwr(file);
	jam_time = 0;
	if (besch) {
		welt->add_sync_steppable(this);
	}
	welt->book_world_stat(1, karte_t::WORLD_CITYCARS);
}


stadtauto_t::~stadtauto_t()
{
	grund_t* const gr = welt->lookup(get_pos());
	if (gr && gr->ist_uebergang()) {
		// A car deleted while on a crossing has to give it up here, since it will never drive off
		// it.
		if (crossing_t* const cr = gr->find<crossing_t>(2)) {
			cr->release_crossing(this);
		}
	}
	// One whose time ran out was taken off by the world already; one
	// without a type never joined. A loaded one whose time was up before its
	// first frame is still on the list.
	if (besch && !finished) {
		welt->remove_sync_steppable(this);
	}
	welt->book_world_stat(-1, karte_t::WORLD_CITYCARS);
}


void stadtauto_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "stadtauto_t");
	verkehrsteilnehmer_t::rdwr(file);
	uint32 const v = file->get_version();

	if (file->is_saving()) {
		char* name = const_cast<char*>(besch ? besch->get_name() : "");
		file->rdwr_str(name);
	}
	else {
		char name[256] = "";
		file->rdwr_str(name, sizeof(name));
		// An unknown name gets a random usable type; only when there is none does besch stay null,
		// and the loading constructor then keeps the car off the synchronous list.
		besch = car_types_by_name.get(name);
		if (!besch) {
			if (!usable_types.empty()) {
				program_log->warning(rdwr_tag, "Object '%s' not found in table, trying random stadtauto object type", name);
				besch = pick_usable();
			}
			else {
				program_log->warning(rdwr_tag, "loading game with private cars, but no private car objects found in PAK files.");
			}
		}
	}

	if (v <= 86001) {
		if (file->is_loading()) {
			life_left = (sint32)random_number(1000000) + 10000;
		}
	}
	else if (v <= 89004) {
		// Then counted in units of 10 seconds.
		sint32 tens = life_left / 10000;
		file->rdwr_i32(tens);
		if (file->is_loading()) {
			life_left = tens * 10000;
		}
	}

	if (v > 86004) {
		sint32 speed = current_speed;
		file->rdwr_i32(speed);
		current_speed = (uint16)speed;
	}
	else if (file->is_loading()) {
		current_speed = start_speed;
	}

	if (v > 99010) {
		pos_after_next.rdwr(file);
	}
	else if (file->is_loading()) {
		pos_after_next = koord3d::invalid;
	}

	if (v > 100000) {
		// Only the tile count is stored; set_tiles_overtaking derives the direction from its sign,
		// so -3 comes back as being overtaken, with three tiles to count up to 0.
		sint8 tiles = tiles_overtaking;
		file->rdwr_i8(tiles);
		if (file->is_loading()) {
			set_tiles_overtaking(tiles);
		}
	}
	else if (file->is_loading()) {
		set_tiles_overtaking(0);
	}
	// Writing leaves the car as it is and reading gives back what was
	// written, so a game and a copy loaded from its save drive on alike.
}


void stadtauto_t::calc_bild()
{
	bild = besch ? besch->get_bild_nr(ribi_t::get_dir(fahrtrichtung)) : IMG_NONE;
	left_hand = welt->get_settings().is_drive_left();
}


void stadtauto_t::rotate90()
{
	verkehrsteilnehmer_t::rotate90();
	// The invalid marker must stay unturned, because hop_check compares with it to see whether a
	// tile has been chosen.
	if (pos_after_next != koord3d::invalid) {
		pos_after_next.rotate90((sint16)(welt->get_size().y - 1));
	}
}


void stadtauto_t::info(cbuffer_t& buf) const
{
	buf.printf(translator::translate("%s\nspeed %i\nmax_speed %i\ndx:%i dy:%i"),
	           translator::translate(besch ? besch->get_name() : ""), (int)speed_to_kmh(current_speed),
	           (int)speed_to_kmh(besch ? besch->get_geschw() : 0), (int)dx, (int)dy);
}


bool stadtauto_t::sync_step(long const delta_t)
{
	life_left -= (sint32)delta_t;
	if (life_left <= 0) {
		finished = true;
		return false;
	}
	if (current_speed > 0) {
		// Distance is time multiplied by speed: 50 ms at speed 48 adds 2400. What drive_distance
		// does not use is kept for the next frame.
		distance_pending += (uint32)delta_t * current_speed;
		uint32 const used = drive_distance(distance_pending);
		// A hop check may have dropped what was pending.
		distance_pending = used < distance_pending ? distance_pending - used : 0;
	}
	else {
		// Standing: the way is tested again about once a second only.
		uint32 const old = jam_time;
		jam_time += (uint32)delta_t;
		// True when jam_time enters a new block of 1024 ms, as from 1000 to 1050. The chosen tile
		// is then dropped, so the car may pick another way out.
		if (jam_time / 1024 != old / 1024) {
			pos_after_next = koord3d::invalid;
			if (hop_check()) {
				jam_time = 0;
				current_speed = start_speed;
			}
			else {
				uint32 const month = welt->get_ticks_per_world_month();
				// Holds only on the step that carries jam_time past the length of a month, so a
				// longer wait sends no second message.
				if (month < jam_time && month >= old) {
					welt->get_message()->add_msg(translator::translate("To heavy traffic\nresults in traffic jam.\n"),
					                             get_pos().get_2d(), message_t::traffic_jams, 155, IMG_NONE);
				}
			}
		}
		distance_pending = 0;
	}
	finished = life_left <= 0;
	return !finished;
}


bool stadtauto_t::hop_check()
{
	grund_t* const from = welt->lookup(pos_next);
	weg_t const* const w = from ? from->get_weg(road_wt) : nullptr;
	if (!w) {
		life_left = 0;
		return false;
	}
	ribi_t::ribi const travel = ribi_from_koord(get_pos().get_2d(), pos_next.get_2d());

	if (w->has_sign()) {
		roadsign_t const* const rs = from->find<roadsign_t>();
		if (rs && rs->get_besch()->is_traffic_light() && (rs->get_dir() & travel) == 0) {
			// Red: wait at the end of the tile facing the light, ready to go.
			fahrtrichtung = travel;
			calc_bild();
			// With a speed above 0 the car does not count as stuck: sync_step stays in its driving
			// branch, and no jam time builds up at a red light.
			current_speed = start_speed;
			distance_pending = 0;
			return false;
		}
	}

	if (pos_after_next != koord3d::invalid) {
		if (ist_weg_frei(from)) {
			jam_time = 0;
			current_speed = std::max<uint16>(current_speed, start_speed);
			return true;
		}
	}
	else if (choose_next(from, w, travel)) {
		return true;
	}
	else if (pos_after_next == get_pos()) {
		return ist_weg_frei(from);
	}
	pos_after_next = koord3d::invalid;
	// Speed 0 marks the jam, both for this car's sync_step and, through is_stuck(), for the cars
	// behind it.
	current_speed = 0;
	set_tiles_overtaking(0);
	return false;
}


bool stadtauto_t::choose_next(grund_t* from, weg_t const* w, ribi_t::ribi const travel)
{
	// The way back is excluded first. If nothing remains, as at a dead end, the car's own tile
	// becomes the target, which hop treats as a turn.
	ribi_t::ribi allowed = (ribi_t::ribi)(w->get_ribi() & ~ribi_t::rueckwaerts(travel));
	if (allowed == ribi_t::none) {
		pos_after_next = get_pos();
		return false;
	}
	// The directions are tried in a ring from a random start, so 2 gives the order 2, 3, 0, 1.
	// With a single exit no random number is drawn.
	uint32 const start = ribi_t::ist_einfach(allowed) ? 0 : random_number(4);
	for (uint32 i = 0; i < 4; i++) {
		ribi_t::ribi const d = ribi_t::nsew[(start + i) % 4];
		if ((allowed & d) == 0) {
			continue;
		}
		grund_t* to = nullptr;
		if (!from->get_neighbour(to, road_wt, d)) {
			allowed = (ribi_t::ribi)(allowed & ~d);
			continue;
		}
		weg_t const* const to_road = to->get_weg(road_wt);
		ribi_t::ribi const m2 = to_road->get_ribi();
		// A dead end, or a one-way road against the car: only when nothing else is left.
		if (ribi_t::ist_einfach(m2) && (m2 & d) == 0 && !ribi_t::ist_einfach(allowed)) {
			// Taking d out of allowed lets the last remaining direction pass this test, even if it
			// is a dead end.
			allowed = (ribi_t::ribi)(allowed & ~d);
			continue;
		}
		if (to_road->has_sign()) {
			roadsign_t const* const rs = to->find<roadsign_t>();
			roadsign_besch_t const* const sign = rs ? rs->get_besch() : nullptr;
			if (sign && (besch->get_geschw() < sign->get_min_speed() ||
			             (sign->is_private_way() && (rs->get_player_mask() & 2) == 0))) {
				allowed = (ribi_t::ribi)(allowed & ~d);
				continue;
			}
		}
		pos_after_next = to->get_pos();
		if (ist_weg_frei(from)) {
			jam_time = 0;
			current_speed = std::max<uint16>(current_speed, start_speed);
			return true;
		}
		// Permitted but blocked by traffic: d stays in allowed, so the car waits in a jam instead
		// of turning back.
		pos_after_next = koord3d::invalid;
	}
	if (allowed == ribi_t::none) {
		// Every way on is forbidden: back onto its own tile.
		pos_after_next = get_pos();
	}
	return false;
}


// Used for a tile that is not a threeway junction. A blocker that is stuck or has no overtaking
// state stops the car, and one that is itself overtaking does not. For other convoys and city cars
// can_overtake decides.
bool stadtauto_t::road_ahead_free(grund_t const* gr, ribi_t::ribi const dir, ribi_t::ribi const next_dir)
{
	if (is_overtaking()) {
		return true;
	}
	vehikel_basis_t* const dt = find_blocking_vehicle(gr, nullptr, dir, next_dir, next_dir);
	if (!dt) {
		return true;
	}
	overtaker_t* const ov = dt->get_overtaker();
	if (dt->is_stuck() || !ov) {
		return false;
	}
	if (ov->is_overtaking()) {
		return true;
	}
	if (dt->get_typ() == automobil) {
		convoi_t* const cnv = static_cast<vehikel_t*>(dt)->get_convoi();
		if (!cnv) {
			return false;
		}
		int const speed = cnv->get_state() == convoi_t::LOADING ? 0 : cnv->get_max_power_speed();
		return can_overtake(cnv, speed, (short)(cnv->get_length_in_steps() + cnv->front()->get_steps()));
	}
	if (dt->get_typ() == verkehr) {
		stadtauto_t* const car = static_cast<stadtauto_t*>(dt);
		return can_overtake(car, car->besch ? car->besch->get_geschw() : 0, 256);
	}
	return true;
}


// Looks past the crossing, so that the car does not halt on it for lack of room. With decided true
// the answer is final for ist_weg_frei; false means the search behind the crossing ended without
// one.
bool stadtauto_t::crossing_free(grund_t const* gr, grund_t const* here, bool& decided)
{
	decided = true;
	crossing_t* const c = gr->find<crossing_t>(2);
	if (c && !c->request_crossing(this)) {
		return false;
	}
	// A car already on a crossing skips the look ahead, so that it can clear the tile it stands
	// on.
	if (here && here->ist_uebergang()) {
		return true;
	}
	// Onto a crossing only when the first tile behind it is free too.
	koord3d const own = get_pos();
	koord delta = pos_next.get_2d() - own.get_2d();
	koord3d p = pos_next + delta;
	// n counts reversals: adjoining crossings are passed over one by one, and a second reversal
	// ends the search, which could otherwise run back and forth for ever.
	for (int n = 0; n < 2;) {
		grund_t const* const g = welt->lookup(p);
		if (!g) {
			break;
		}
		ribi_t::ribi const r = ribi_from_koord(delta);
		if (find_blocking_vehicle(g, nullptr, r, r, r)) {
			return false;
		}
		if (!g->ist_uebergang()) {
			return !c || c->request_crossing(this);
		}
		if ((g->get_weg_ribi(road_wt) & r) == 0) {
			// The road turns on the crossing: back the way it came.
			pos_after_next = own;
			delta = -delta;
			n++;
		}
		p += delta;
	}
	decided = false;
	return true;
}


bool stadtauto_t::ist_weg_frei(grund_t* gr)
{
	if (gr->get_shared_top() > 200) {
		return false;
	}
	weg_t const* const road = gr->get_weg(road_wt);
	if (!road) {
		life_left = 0;
		return false;
	}
	ribi_t::ribi const dir = fahrtrichtung;
	koord3d const own = get_pos();
	grund_t const* const here = welt->lookup(own);
	bool free = true;

	if (pos_after_next == own) {
		ribi_t::ribi const back = ribi_t::rueckwaerts(dir);
		free = !find_blocking_vehicle(gr, nullptr, back, back, back);
		if (free && road->is_crossing()) {
			free = !(here && find_blocking_vehicle(here, nullptr, back, back, back));
			// Turning on a crossing drives onto it too: only when it lets the car on.
			crossing_t* const c = gr->find<crossing_t>(2);
			free = free && !(c && !c->request_crossing(this));
		}
	}
	else {
		ribi_t::ribi const next_dir = calc_richtung(own.get_2d(), pos_after_next.get_2d());
		if (!ribi_t::is_threeway(road->get_ribi_unmasked())) {
			free = road_ahead_free(gr, dir, next_dir);
		}
		else {
			if (here && here->ist_uebergang()) {
				return true;
			}
			grund_t const* const g2 = welt->lookup(pos_after_next);
			ribi_t::ribi const next2 = calc_richtung(pos_next.get_2d(), pos_after_next.get_2d());
			// At a junction the exit tile must be free as well, so that the car does not stop in
			// the middle and block the cross traffic.
			free = g2 && !find_blocking_vehicle(gr, nullptr, dir, next_dir, next2) &&
			       !find_blocking_vehicle(g2, nullptr, next_dir, next2, next2);
		}
		if (free && road->is_crossing()) {
			bool decided = false;
			bool const answer = crossing_free(gr, here, decided);
			if (decided) {
				return answer;
			}
		}
	}
	if (free && current_speed == 0) {
		jam_time = 0;
		current_speed = start_speed;
	}
	if (!free) {
		// The manoeuvre ends with the refusal; otherwise road_ahead_free would let the car through
		// untested next time.
		set_tiles_overtaking(0);
	}
	return free;
}


// Needs the pos_after_next of a successful hop_check and uses it up: it moves into pos_next and
// becomes invalid again. verlasse_feld comes first, while get_pos() still names the old tile.
grund_t* stadtauto_t::hop()
{
	verlasse_feld();
	if (pos_after_next == get_pos()) {
		// A turn: at once on the next tile, slowly, and back in its own
		// lane: an overtaking lane the other way would be the oncoming one.
		fahrtrichtung = calc_richtung_and_steps(pos_next.get_2d(), pos_after_next.get_2d());
		current_speed = start_speed;
		steps_last = 0;
		set_tiles_overtaking(0);
	}
	else {
		fahrtrichtung = calc_richtung_and_steps(get_pos().get_2d(), pos_after_next.get_2d());
		sint32 const top = besch ? besch->get_geschw() : start_speed;
		sint32 limit = top;
		grund_t const* const here = welt->lookup(get_pos());
		if (weg_t const* const road = here ? here->get_weg(road_wt) : nullptr) {
			limit = kmh_to_speed(road->get_max_speed());
		}
		// Each tile adds a quarter of the top speed: with a top of 640, a car at 48 reaches 208,
		// then 368, unless the road tile it is leaving has a lower limit.
		sint32 const faster = current_speed + top / 4;
		current_speed = (uint16)std::min({ faster, top, limit });
	}
	calc_bild();
	set_pos(pos_next);
	grund_t* const gr = betrete_feld();
	update_tiles_overtaking();
	if (gr->ist_uebergang()) {
		if (crossing_t* const cr = gr->find<crossing_t>(2)) {
			cr->add_to_crossing(this);
		}
	}
	pos_next = pos_after_next;
	pos_after_next = koord3d::invalid;
	return gr;
}


grund_t* stadtauto_t::betrete_feld()
{
	grund_t* const gr = verkehrsteilnehmer_t::betrete_feld();
	if (weg_t* const road = gr->get_weg(road_wt)) {
		road->book(1, WAY_STAT_CONVOYS);
	}
	return gr;
}


void stadtauto_t::get_screen_offset(int& xoff, int& yoff, sint16 const raster_width) const
{
	verkehrsteilnehmer_t::get_screen_offset(xoff, yoff, raster_width);
	koord const o = get_overtaking_offset(ribi_t::get_dir(fahrtrichtung));
	// The shift scales the offset from a raster of 64: an x of 8 becomes 16 at raster 128. A car
	// being overtaken moves a fifth of that the other way, here 16 / 5 = 3.
	int const ox = (o.x * raster_width) >> 6;
	int const oy = (o.y * raster_width) >> 6;
	if (is_overtaking()) {
		xoff += ox;
		yoff += oy;
	}
	else if (is_overtaken()) {
		xoff -= ox / 5;
		yoff -= oy / 5;
	}
}
