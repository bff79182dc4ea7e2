/*
 * Moves one vehicle of a convoy along the convoy's route and keeps what depends on its position:
 * direction, image, friction, speed limit, freight weight and status text. At a tile boundary
 * hop_check decides whether the vehicle may go on and hop makes the move; the front vehicle asks
 * for the whole convoy, the others only stop at the route's end. The state the methods share is
 * the triple pos_prev, own position and pos_next, with route_index naming the route position of
 * pos_next. place_on_route sets these up before driving, and set_convoi must attach the convoy
 * first, since the driving methods use cnv without a check. Subclasses supply the way type and
 * override the questions about ways, signs and traffic.
 */
#include "kolvehikel.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "../besch/skin_besch.h"
#include "../besch/vehikel_besch.h"
#include "../besch/ware_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/route.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dings/crossing.h"
#include "../dings/wolke.h"
#include "../dings/zeiger.h"
#include "../kolconvoi.h"
#include "../kolfab.h"
#include "../kolgraph16_images.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "../gui/reliefkarte.h"

void vehikel_t::init_fields()
{
	// A route_index of 1 fits a fresh route: position 0 is the square the vehicle stands on,
	// position 1 the first one to enter.
	insta_zeit = 0;
	gesamtgewicht = 10;
	speed_limit = no_speed_limit;
	previous_direction = ribi_t::none;
	frictionfactor = 4;
	route_index = 1;
	fracht_menge = 0;
	besch = nullptr;
	cnv = nullptr;
	pos_prev = koord3d::invalid;
	ist_erstes = false;
	ist_letztes = false;
	rauchen = true;
	at_route_end = false;
	driven = false;
	reservation_pending = false;
	fahrtrichtung = ribi_t::none;
	set_flag(moving);
}


vehikel_t::vehikel_t(koord3d const pos, vehikel_besch_t const* const b, spieler_t* const owner) :
	// The vehicle builder names no world: it is the world of the map.
	vehikel_basis_t(grund_t::get_welt(), pos)
{
	// Must come first, as it resets besch and insta_zeit, which are filled in below.
	init_fields();
	besch = b;
	set_besitzer(owner);
	insta_zeit = welt->get_current_month();
	recalc_height = true;
	gesamtgewicht = (sint32)besch->get_gewicht();
	previous_direction = fahrtrichtung;
}


vehikel_t::vehikel_t(karte_t* const w) : vehikel_basis_t(w)
{
	init_fields();
}


vehikel_t::~vehikel_t()
{
	// Only empties the list; the transit counts of the factories are settled by discard_freight,
	// not here.
	fracht.clear();
}


ware_besch_t const* vehikel_t::get_fracht_typ() const { return besch->get_ware(); }
uint16 vehikel_t::get_fracht_max() const { return besch->get_zuladung(); }
uint16 vehikel_t::get_betriebskosten() const { return besch->get_betriebskosten(); }
uint16 vehikel_t::get_basis_bild() const { return besch->get_basis_bild(); }


// Bits 7 to 3 hold the flags and bits 2 to 0 stay zero: a front vehicle that may smoke, with
// nothing else set, gives 0xA0. set_flag_byte must keep the same layout. reservation_pending is
// not part of the byte.
uint8 vehikel_t::get_flag_byte() const
{
	return (uint8)(ist_erstes << 7 | ist_letztes << 6 | rauchen << 5 | at_route_end << 4 | driven << 3);
}


void vehikel_t::set_flag_byte(uint8 const b)
{
	ist_erstes = (b & 0x80) != 0;
	ist_letztes = (b & 0x40) != 0;
	rauchen = (b & 0x20) != 0;
	at_route_end = (b & 0x10) != 0;
	driven = (b & 0x08) != 0;
}


// Turns the directions and positions only; the packets aboard are turned by rotate90_freight.
void vehikel_t::rotate90_about(sint16 const y_size)
{
	vehikel_basis_t::rotate90_about(y_size);
	previous_direction = ribi_t::rotate90(previous_direction);
	turn_position(pos_prev, y_size);
	previous_stop_pos.rotate90(y_size);
}


void vehikel_t::rotate90_freight(sint16 const y_size)
{
	for (ware_t& w : fracht) {
		w.rotate90(welt, y_size);
	}
}


void vehikel_t::rdwr(loadsave_t* file)
{
	// The convoy writes its vehicles; reading one here would lose it.
	kol_assert(file->is_saving());
}


void vehikel_t::info(cbuffer_t& buf) const
{
	if (cnv) {
		cnv->info(buf);
	}
}


void vehikel_t::zeige_info()
{
	if (!cnv) {
		program_log->warning("vehikel_t::zeige_info()", "cnv is null, can't open convoi window!");
		return;
	}
	cnv->open_info_window();
}


// The text returned is the refusal, given to every player: a vehicle cannot be removed singly from
// the map.
char const* vehikel_t::ist_entfernbar(spieler_t const*)
{
	return "Fahrzeuge koennen so nicht entfernt werden";
}


// The image depends on the direction and on the first packet aboard, so it has to be chosen anew
// after either changes. It is marked dirty only when it really differs, which spares redrawing.
void vehikel_t::calc_bild()
{
	ware_besch_t const* const ware = fracht.empty() ? nullptr : fracht.front().get_besch();
	uint16 const b = besch->get_bild_nr(ribi_t::get_dir(fahrtrichtung), ware);
	if (b != get_bild()) {
		set_bild(b);
		set_flag(dirty);
	}
}


// A vehicle without a convoy counts as stuck, since nothing drives it.
bool vehikel_t::is_stuck()
{
	return !cnv || cnv->is_waiting();
}


ribi_t::ribi vehikel_t::get_ribi(grund_t const* gr) const
{
	return gr->get_weg_ribi(get_waytype());
}


// The answer for kinds without signs or traffic to heed; the others override it.
bool vehikel_t::ist_weg_frei(int&, bool)
{
	return true;
}


// Open water carries no way object, so for ships the ground itself counts as the way. A null
// ground has none.
bool vehikel_t::has_own_way(grund_t const* gr) const
{
	return gr && (gr->hat_weg(get_waytype()) || (get_waytype() == water_wt && gr->ist_wasser()));
}


// Called before hop. Vehicles behind the front one ask nothing about the way, as the front vehicle
// has already answered for the convoy. For the front vehicle the checks run from the route's end
// over the state of the ways to the traffic, so ist_weg_frei, which may change reservations, is
// reached only when the route still holds.
bool vehikel_t::hop_check()
{
	if (!ist_erstes) {
		return !at_route_end;
	}
	if (at_route_end) {
		cnv->destination_reached();
		if (cnv->get_state() == convoi_t::INITIAL) {
			recalc_height = false;
		}
		return false;
	}
	// The ground may have been removed or lost its way since the route was found, so it is tested
	// at each boundary.
	route_t const* const route = cnv->get_route();
	grund_t const* const next = welt->lookup(pos_next);
	if (!next || !ist_befahrbar(next) || route->empty()) {
		cnv->request_new_route();
		return false;
	}
	// route_index belongs to pos_next, so route_index + 1 is the square after it. On the last
	// square there is no exit to test.
	if (get_waytype() != air_wt && route_index + 1u < route->get_count()) {
		koord const after = route->position_bei((uint16)(route_index + 1)).get_2d();
		if ((ribi_from_koord(pos_next.get_2d(), after) & get_ribi(next)) == 0) {
			// The way changed under the route (a new one-way sign).
			cnv->request_new_route();
			return false;
		}
	}
	if (get_waytype() != air_wt && !leaves_own_square_allowed()) {
		// A sign or signal turned against the vehicle while it stood on its square.
		cnv->request_new_route();
		return false;
	}
	// Stays -1, which keeps the speed, unless ist_weg_frei names a restart speed.
	int resume_speed = -1;
	if (ist_weg_frei(resume_speed, false)) {
		return true;
	}
	cnv->start_waiting(resume_speed);
	return false;
}


bool vehikel_t::leaves_own_square_allowed() const
{
	// A next position on the same map square gives no direction that the way could allow or
	// forbid.
	koord const here = get_pos().get_2d();
	if (pos_next.get_2d() == here) {
		return true;
	}
	grund_t const* const gr = welt->lookup(get_pos());
	// Without its way (open water, a way taken away) the square has no say.
	if (!gr || !gr->get_weg(get_waytype())) {
		return true;
	}
	return (ribi_from_koord(here, pos_next.get_2d()) & get_ribi(gr)) != 0;
}


grund_t* vehikel_t::hop()
{
	// The old square has to be left before set_pos, because verlasse_feld works with the position
	// still held.
	verlasse_feld();
	pos_prev = get_pos();
	set_pos(pos_next);
	route_t const* const route = cnv->get_route();
	// On a route of three positions started at index 0, route_index is 1. The first hop enters
	// position 1 and sets it to 2; the second enters position 2, sets it to 3 and marks the end.
	// pos_next then stays equal to the vehicle's own position, which the direction code below
	// relies on.
	if (route_index + 1u < route->get_count()) {
		route_index++;
		pos_next = route->position_bei(route_index);
	}
	else {
		route_index++;
		at_route_end = true;
	}
	// Kept before the direction changes, so that calc_akt_speed can recognise a curve.
	previous_direction = fahrtrichtung;
	koord const here = get_pos().get_2d();
	// The route doubles back, as from (5,5) over (6,5) to (5,5). Previous and next square are the
	// same and give no direction, so it is taken from the current square.
	if (!at_route_end && pos_next.get_2d() == pos_prev.get_2d()) {
		fahrtrichtung = calc_richtung_and_steps(here, pos_next.get_2d());
		steps_last = 0;
	}
	else if (pos_next != get_pos()) {
		// Taken across two tiles, so a curve gives a diagonal: from (5,5) over (6,5) to (6,6) both
		// coordinates change.
		fahrtrichtung = calc_richtung_and_steps(pos_prev.get_2d(), pos_next.get_2d());
	}
	else {
		// At the end there is no next square. On a straight way or at a stop the vehicle lines up
		// with its last move; elsewhere it keeps the direction it had.
		grund_t const* const end = welt->lookup(pos_next);
		weg_t const* const w = end ? end->get_weg(get_waytype()) : nullptr;
		bool const straight_end = at_route_end && w && ribi_t::ist_gerade(w->get_ribi_unmasked());
		if (straight_end || (end && end->is_halt())) {
			fahrtrichtung = calc_richtung_and_steps(pos_prev.get_2d(), pos_next.get_2d());
		}
	}
	calc_bild();
	grund_t* const gr = betrete_feld();
	weg_t* const weg = gr ? gr->get_weg(get_waytype()) : nullptr;
	if (weg) {
		speed_limit = kmh_to_speed(weg->get_max_speed());
		if (gr->ist_uebergang()) {
			if (crossing_t* const cr = gr->find<crossing_t>(2)) {
				cr->add_to_crossing(this);
			}
		}
	}
	else {
		// Set anew on every tile, so the limit of the last way does not linger on squares without
		// one.
		speed_limit = no_speed_limit;
	}
	if (ist_erstes) {
		cnv->book_tile_costs(weg);
		// With steps_last at 255 this gives 128, about half the tile.
		if (at_route_end && (fahrtrichtung == ribi_t::north || fahrtrichtung == ribi_t::west)) {
			// The front vehicle stops in the middle of such a tile.
			steps_last = (uint8)(steps_last / 2 + 1);
		}
		cnv->must_recalc_data_front();
	}
	cnv->must_recalc_data();
	calc_akt_speed(gr);
	return gr;
}


// Friction is 1 straight on and 8 after a change of direction. A slope rising in the direction of
// travel adds 23, any other slope takes off 13: a straight climb gives 24, a straight descent -12,
// a climb in a curve 31. Without a ground only the curve counts.
void vehikel_t::calc_akt_speed(grund_t const* gr)
{
	frictionfactor = previous_direction != fahrtrichtung ? 8 : 1;
	if (!gr) {
		return;
	}
	sint8 const slope = gr->get_weg_hang();
	if (slope != 0) {
		frictionfactor = (sint16)(frictionfactor + (ribi_from_hang(slope) == fahrtrichtung ? 23 : -13));
	}
}


grund_t* vehikel_t::betrete_feld()
{
	grund_t* const gr = vehikel_basis_t::betrete_feld();
	// On the relief map a convoy changes a square when its front arrives and when its end leaves,
	// so the vehicles between need not report.
	if (ist_erstes) {
		reliefkarte_t::square_changed(get_pos().get_2d());
	}
	return gr;
}


void vehikel_t::verlasse_feld()
{
	vehikel_basis_t::verlasse_feld();
	if (ist_letztes) {
		reliefkarte_t::square_changed(get_pos().get_2d());
	}
}


// The vehicle itself is passed as the driver, so the search asks this vehicle's own overrides what
// it may use.
bool vehikel_t::calc_route(koord3d const start, koord3d const ziel, sint32 const max_speed, route_t* const route)
{
	return route->calc_route(welt, start, ziel, this, max_speed, 0) != route_t::no_route;
}


bool vehikel_t::probe_route(koord3d const start, koord3d const ziel, sint32 const max_speed, route_t* const route)
{
	// The qualified call goes past any override of calc_route, whose side effects a mere question
	// must not have.
	return vehikel_t::calc_route(start, ziel, max_speed, route);
}


// Needs a route with a position after start_index, since pos_next is read from there. With recalc
// false the vehicle must already stand on start_index.
void vehikel_t::place_on_route(uint16 const start_index, bool const recalc)
{
	route_t const* const r = cnv->get_route();
	route_index = (uint16)(start_index + 1);
	at_route_end = false;
	recalc_height = true;
	// The old image is marked before position and height change, while its place on the screen is
	// still known. A vehicle not yet on the map has none.
	if (welt->is_within_limits(get_pos().get_2d())) {
		mark_image_dirty(get_bild(), hoff);
	}
	pos_next = r->position_bei(route_index);
	if (recalc) {
		pos_prev = get_pos();
		set_pos(r->position_bei(start_index));
		previous_direction = fahrtrichtung;
		fahrtrichtung = calc_richtung_and_steps(get_pos().get_2d(), pos_next.get_2d());
		hoff = 0;
		steps = 0;
		// The offsets are opposite in sign to the movement, so the vehicle starts behind the
		// middle of the tile and drives across it.
		set_xoff(dx < 0 ? 16 : -16);
		set_yoff(dy < 0 ? 8 : -8);
		calc_bild();
	}
	else {
		kol_assert(get_pos() == r->position_bei(start_index));
	}
	steps_last = ribi_t::ist_einfach(fahrtrichtung) ? 255 : (uint8)(get_diagonal_vehicle_steps_per_tile() - 1);
}


void vehikel_t::set_convoi(convoi_t* const c)
{
	// A vehicle must be detached with null before another convoy may take it; attaching it again
	// to its own convoy is allowed.
	kol_assert(c == nullptr || cnv == nullptr || c == cnv);
	cnv = c;
	if (!cnv) {
		return;
	}
	route_t const* const route = cnv->get_route();
	if (ist_erstes) {
		// The order of the tests matters: the position is read only once route_index is known to
		// lie within the route. hop leaves route_index equal to the count at the end, which the
		// second test catches.
		at_route_end = route->empty() || route_index >= route->get_count() ||
		               get_pos() == route->position_bei(route_index);
	}
	// A previous square that no longer exists is replaced by the surface at the same coordinates
	// or, failing that, by the vehicle's own position. The initial invalid value is normal and is
	// not reported.
	if (!welt->lookup(pos_prev)) {
		if (pos_prev != koord3d::invalid) {
			program_log->error("vehikel_t::set_convoi()", "pos_prev is illegal of convoi %i at %s", cnv->self.get_id(),
			                   get_pos().get_str());
		}
		grund_t const* const surface = welt->lookup_kartenboden(pos_prev.get_2d());
		pos_prev = surface ? surface->get_pos() : get_pos();
	}
	// A next square that lost its way is skipped; a plane in the air flies over squares without one.
	if (pos_next != koord3d::invalid && !route->empty() && route_index + 1u < route->get_count() && keeps_to_ways()) {
		if (!has_own_way(welt->lookup(pos_next))) {
			pos_next = route->position_bei((uint16)(route_index + 1));
		}
	}
	// Either no links or one for every packet, in the same order.
	bool const links = loaded_links.get_count() == fracht.get_count();
	auto link = loaded_links.begin();
	for (ware_t& w : fracht) {
		w.laden_abschliessen(welt, get_besitzer(), links ? &*link : nullptr);
		if (links) {
			++link;
		}
	}
	// The links serve once; a later attachment then finishes the packets without them.
	loaded_links.clear();
}


ribi_t::ribi vehikel_t::get_travel_direction() const
{
	// Previous and next position can share a square, as after turning back; the direction the
	// vehicle faces then stands in.
	ribi_t::ribi const dir = calc_richtung(pos_prev.get_2d(), pos_next.get_2d());
	return dir ? dir : fahrtrichtung;
}


// A used vehicle first loses a fixed share in thousandths, then 0.3 percent of the remainder per
// month. Price 10000 with a reduction of 200 gives 8000 once driven, and about 7976 after one
// month.
uint32 vehikel_t::calc_restwert() const
{
	double value = besch->get_preis();
	if (driven) {
		value = value * (1000 - welt->get_settings().get_used_vehicle_reduction()) / 1000.0;
	}
	// A purchase month after today (a damaged savegame) counts as today: a
	// vehicle never grows dearer than new.
	sint64 const age = (sint64)welt->get_current_month() - insta_zeit;
	value *= std::pow(0.997, (double)(age > 0 ? age : 0));
	return (uint32)value;
}


char const* vehikel_t::get_freight_unit() const
{
	ware_besch_t const* const w = besch->get_ware();
	return w ? w->get_mass() : "";
}


void vehikel_t::make_smoke() const
{
	skin_besch_t const* const smoke = besch->get_rauch();
	if (!rauchen || !smoke || !cnv) {
		return;
	}
	// Dividing before multiplying keeps no_speed_limit within 32 bits. At a limit of 80 km/h, 1024
	// inside, slow means below 896. Steam engines smoke at any speed.
	bool const slow = cnv->get_akt_speed() < (speed_limit / 8) * 7;
	if (!slow && besch->get_engine_type() != vehikel_besch_t::steam) {
		return;
	}
	grund_t* const gr = welt->lookup(get_pos());
	if (!gr) {
		return;
	}
	sint8 const x = (sint8)(get_xoff() + ((dx * steps) >> 4));
	sint8 const y = (sint8)(get_yoff() + ((dy * steps) >> 4) + hoff);
	wolke_t* const cloud = new wolke_t(welt, get_pos(), x, y, smoke);
	// The cloud joins the synchronous list only once it has a place on the square; otherwise it is
	// marked as off the map before it is deleted.
	if (gr->obj_add(cloud)) {
		welt->add_sync_cloud(cloud);
	}
	else {
		cloud->set_flag(off_map);
		delete cloud;
	}
}


void vehikel_t::play_sound() const
{
	// A negative sound number means the vehicle has none.
	if (besch->get_sound() >= 0 && !welt->is_fast_forward()) {
		welt->play_sound_at(get_pos().get_2d(), (uint16)besch->get_sound());
	}
}


sint32 vehikel_t::calc_freight_weight() const
{
	// Packets near the amount's limit (damaged data) weigh more than 32 bits hold.
	sint64 weight = 0;
	for (ware_t const& w : fracht) {
		ware_besch_t const* const b = w.get_besch();
		weight += (sint64)w.amount * (b ? b->get_weight_per_unit() : 0);
	}
	return weight < INT32_MAX ? (sint32)weight : INT32_MAX;
}


void vehikel_t::update_gesamtgewicht()
{
	// The freight weight may already be at the 32-bit limit, so adding the empty weight needs the
	// wider type.
	sint64 const weight = (sint64)calc_freight_weight() + besch->get_gewicht();
	gesamtgewicht = weight < INT32_MAX ? (sint32)weight : INT32_MAX;
}


// The weight is summed anew over all packets. The image is not touched, so whoever loads an empty
// vehicle has to call calc_bild.
void vehikel_t::load_freight(ware_t const& w)
{
	fracht.append(w);
	fracht_menge = (uint16)(fracht_menge + w.amount);
	update_gesamtgewicht();
}


void vehikel_t::discard_freight()
{
	// The packets are needed for the transit count, so this comes before the list is emptied.
	for (ware_t const& w : fracht) {
		fabrik_t::count_in_transit(welt, w, false);
	}
	fracht.clear();
	gesamtgewicht = (sint32)besch->get_gewicht();
}


void vehikel_t::get_freight_info(cbuffer_t& buf) const
{
	if (fracht.empty()) {
		buf.append("  ");
		buf.append(translator::translate("leer"));
		buf.append("\n");
		return;
	}
	for (ware_t const& w : fracht) {
		halthandle_t const ziel = w.get_ziel();
		char const* const name = ziel.is_bound() ? ziel->get_name() : translator::translate("Error in Routing");
		buf.printf("   %u%s %s > %s\n", (unsigned)w.amount, translator::translate(w.get_mass()),
		           translator::translate(w.get_name()), name);
	}
}


// Needs a convoy. Only the loading text is a pattern with values; any other text is printed
// through %s, so a percent sign in a translation does no harm.
char const* vehikel_t::get_status_text(char* const buf, size_t const size, uint8& colour) const
{
	char const* const text = get_status_text(colour);
	if (!text) {
		return nullptr;
	}
	if (cnv->get_state() != convoi_t::LOADING) {
		std::snprintf(buf, size, "%s", text);
		return buf;
	}
	// A language file's pattern is used only when it takes the same values.
	char const* const key = "Loading (%i->%i%%)!";
	char const* const format = cbuffer_t::check_format_strings(key, text) ? text : key;
	std::snprintf(buf, size, format, (int)cnv->get_loading_level(), (int)cnv->get_loading_limit());
	return buf;
}


char const* vehikel_t::get_status_text(uint8& colour) const
{
	uint8 mode = umgebung_t::show_vehicle_states;
	// Mode 1 shows texts only for the vehicle under the map cursor: it becomes 2 there and 0
	// elsewhere, so from here on mode is 0 or at least 2. A missing route and a wait of two months
	// are shown in any mode.
	if (mode == 1) {
		zeiger_t const* const z = welt->get_zeiger();
		mode = z && z->get_pos() == get_pos() ? 2 : 0;
	}
	colour = 140;
	switch (cnv->get_state()) {
		case convoi_t::FAHRPLANEINGABE:
			colour = 171;
			return mode >= 2 ? translator::translate("Schedule changing!") : nullptr;
		case convoi_t::NO_ROUTE:
			colour = 131;
			return translator::translate("clf_chk_noroute");
		case convoi_t::DRIVING: {
			if (mode == 0) {
				return nullptr;
			}
			route_t const* const r = cnv->get_route();
			grund_t const* const end = r->empty() ? nullptr : welt->lookup(r->back());
			if (end && end->get_depot()) {
				return translator::translate("go home");
			}
			return cnv->get_no_load() ? translator::translate("no load") : nullptr;
		}
		case convoi_t::LOADING:
			colour = 171;
			return mode != 0 ? translator::translate("Loading (%i->%i%%)!") : nullptr;
		case convoi_t::WAITING_FOR_CLEARANCE:
		case convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH:
		case convoi_t::CAN_START:
		case convoi_t::CAN_START_ONE_MONTH:
			colour = 171;
			return mode >= 2 ? translator::translate("Waiting for clearance!") : nullptr;
		case convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS:
		case convoi_t::CAN_START_TWO_MONTHS:
			colour = 155;
			return translator::translate("clf_chk_stucked");
		case convoi_t::LEAVING_DEPOT:
			return mode >= 2 ? translator::translate("Leaving depot!") : nullptr;
		default:
			return nullptr;
	}
}


void vehikel_t::display_after_image(sint16 const xpos, sint16 const ypos, bool const is_global) const
{
	// Only the front vehicle speaks for the convoy, and the text methods need cnv.
	if (!is_global || !cnv || !ist_erstes) {
		return;
	}
	uint8 colour = 140;
	char buf[1024];
	if (!get_status_text(buf, sizeof buf, colour)) {
		return;
	}
	int const width = proportional_string_len_width(buf, std::strlen(buf)) + 7;
	int x = xpos;
	int y = ypos;
	get_screen_offset(x, y, tile_raster_width);
	// Offsets count in 64ths of a tile: an offset of 16 at a raster width of 128 is 32 pixels.
	x += (get_xoff() * tile_raster_width) / 64;
	y += (get_yoff() * tile_raster_width) / 64 + 14;
	// A box too close to the upper or lower edge of the view is left out whole rather than drawn
	// in part.
	if (y > font_line_height + 32 && y + font_line_height < display_get_clip_wh().yy) {
		display_text_in_bevel_box(x, y, width, 0, colour, 240, buf, true);
	}
}
