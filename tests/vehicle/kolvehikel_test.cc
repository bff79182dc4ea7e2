// Convoy vehicles: the hop along the convoy's route with its speed limit,
// friction and the stop in the middle of the last tile, attaching to a
// convoy, the value, freight weight, the kinds and their type codes, road
// vehicles at lights, rail reservation and signals, ships and aircraft.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bauer/warenbauer.h"
#include "besch/vehikel_besch.h"
#include "besch/ware_besch.h"
#include "boden/wege/schiene.h"
#include "convoy_vehicle_fixture.h"
#include "dataobj/hang.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "dataobj/umgebung.h"
#include "dings/crossing.h"
#include "dataobj/crossing_logic.h"
#include "dings/roadsign.h"
#include "dings/signal.h"
#include "kolhalt.h"
#include "kolmesg.h"
#include "pakwriter/pak_pictures.h"
#include "vehicle/aircraft.h"
#include "vehicle/automobil.h"
#include "vehicle/schiff.h"
#include "vehicle/waggon.h"

namespace {

// Directions set by hand, for the friction of a tile.
template<class K> struct probe_t : K
{
	using K::K;
	void face(ribi_t::ribi prev, ribi_t::ribi now)
	{
		this->previous_direction = prev;
		this->fahrtrichtung = now;
	}
};

// The slope that rises towards dir.
sint8 slope_up(ribi_t::ribi dir)
{
	for (sint8 s : { (sint8)3, (sint8)6, (sint8)9, (sint8)12 }) {
		if (ribi_from_hang(s) == dir) {
			return s;
		}
	}
	return 0;
}

// A road sign of kind on the ground at k, facing dir.
roadsign_t* place_sign(convoy_vehicle_world_t& w, koord k, char const* kind, ribi_t::ribi dir)
{
	grund_t* const gr = w.ground(k.x, k.y);
	roadsign_t* const sign = new roadsign_t(w.world.get(), w.player(), gr->get_pos(), dir, roadsign_t::find_besch(kind));
	gr->obj_add(sign);
	sign->set_dir(dir);
	return sign;
}

} // namespace

TEST(vehikel, kinds_type_codes_way_types_and_schedules)
{
	convoy_vehicle_world_t w;
	struct { char const* name; ding_t::typ typ; waytype_t wt; uint8 schedule; } const rows[] = {
		{ "Bus", ding_t::automobil, road_wt, schedule_t::autofahrplan },
		{ "Train", ding_t::waggon, track_wt, schedule_t::zugfahrplan },
		{ "Tram", ding_t::waggon, track_wt, schedule_t::tramfahrplan },
		{ "Mono", ding_t::monorailwaggon, monorail_wt, schedule_t::monorailfahrplan },
		{ "Maglev", ding_t::maglevwaggon, maglev_wt, schedule_t::maglevfahrplan },
		{ "Narrow", ding_t::narrowgaugewaggon, narrowgauge_wt, schedule_t::narrowgaugefahrplan },
		{ "Ship", ding_t::schiff, water_wt, schedule_t::schifffahrplan },
		{ "Plane", ding_t::aircraft, air_wt, schedule_t::airfahrplan },
	};
	sint64 const cash = w.player()->get_konto();
	for (auto const& r : rows) {
		vehikel_t* const v = vehikelbauer_t::baue(w.ground(1, 1)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info(r.name));
		EXPECT_EQ(v->get_typ(), r.typ) << r.name;
		EXPECT_EQ(v->get_waytype(), r.wt) << r.name;
		std::unique_ptr<schedule_t> s(v->create_schedule());
		EXPECT_EQ(s->get_type(), r.schedule) << r.name;
		// A new vehicle: no convoy, no limit, route index 1, friction 4, its empty weight.
		EXPECT_EQ(v->get_convoi(), nullptr);
		EXPECT_EQ(v->get_speed_limit(), vehikel_t::no_speed_limit);
		EXPECT_EQ(v->get_route_index(), 1);
		EXPECT_EQ(v->get_frictionfactor(), 4);
		EXPECT_EQ(v->get_gesamtgewicht(), 10000);
		EXPECT_EQ(v->get_pos_prev(), koord3d::invalid);
		EXPECT_STREQ(v->ist_entfernbar(w.player()), "Fahrzeuge koennen so nicht entfernt werden");
		v->set_flag(ding_t::off_map);
		delete v;
	}
	EXPECT_EQ(w.player()->get_konto(), cash - 8 * 100000);  // each bought at its price
}

TEST(vehikel, friction_of_the_tile_entered)
{
	convoy_vehicle_world_t w;
	grund_t* const gr = w.ground(2, 2);
	probe_t<automobil_t> car(gr->get_pos(), vehikelbauer_t::get_info("Bus"), w.player(), nullptr);
	probe_t<schiff_t> ship(gr->get_pos(), vehikelbauer_t::get_info("Ship"), w.player(), nullptr);
	car.set_flag(ding_t::off_map);
	ship.set_flag(ding_t::off_map);
	ribi_t::ribi const n = ribi_t::north, e = ribi_t::east;
	struct { sint8 slope; ribi_t::ribi prev, now; sint16 car, ship; } const rows[] = {
		{ 0, n, n, 1, 1 },                                  // straight on flat ground
		{ 0, e, n, 8, 2 },                                  // a curve
		{ slope_up(n), n, n, 24, 16 },                      // uphill
		{ slope_up(ribi_t::south), n, n, -12, 16 },         // downhill
		{ slope_up(ribi_t::south), e, n, -5, 32 },          // downhill in a curve; a turning ship on a lock
	};
	for (auto const& r : rows) {
		gr->set_grund_hang(r.slope);
		car.face(r.prev, r.now);
		car.calc_akt_speed(gr);
		EXPECT_EQ(car.get_frictionfactor(), r.car) << (int)r.slope;
		ship.face(r.prev, r.now);
		ship.calc_akt_speed(gr);
		EXPECT_EQ(ship.get_frictionfactor(), r.ship) << (int)r.slope;
	}
	gr->set_grund_hang(0);
}

TEST(vehikel, hops_along_the_route_to_its_end)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5), koord(4, 4) };
	w.lay(path, w.way("Road100"));
	convoi_t cnv("Bus line");
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, path[0]);
	w.set_route(cnv, path);
	bus->place_on_route(0, true);
	EXPECT_EQ(bus->get_fahrtrichtung(), ribi_t::east);
	EXPECT_EQ(bus->get_steps_last(), 255);
	cnv.set_state(convoi_t::DRIVING);

	EXPECT_TRUE(bus->hop_check());
	bus->hop();
	EXPECT_EQ(bus->get_speed_limit(), 1280);  // 100 km/h
	EXPECT_EQ(bus->get_pos().get_2d(), koord(3, 5));
	EXPECT_EQ(bus->get_pos_prev().get_2d(), koord(2, 5));
	EXPECT_EQ(bus->get_route_index(), 2);
	EXPECT_EQ(bus->get_frictionfactor(), 1);
	EXPECT_TRUE(cnv.get_recalc_data() && cnv.get_recalc_data_front());
	bus->hop();
	EXPECT_EQ(bus->get_frictionfactor(), 8);  // it turns north on this tile
	EXPECT_FALSE(bus->is_at_route_end());
	bus->hop();
	// On the last tile, heading north, the front vehicle stops in its middle.
	EXPECT_TRUE(bus->is_at_route_end());
	EXPECT_EQ(bus->get_steps_last(), 128);
	EXPECT_EQ(cnv.get_total_distance_traveled(), 3u);
	EXPECT_FALSE(bus->hop_check());
	EXPECT_EQ(cnv.get_state(), convoi_t::ROUTING_1);  // at the end of its route, on to its next entry
	delete bus;
}

TEST(vehikel, a_changed_way_or_a_missing_ground_asks_for_a_new_route)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5) };
	w.lay(path, w.way("Road100"));
	convoi_t cnv("Bus line");
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, path[0]);
	w.set_route(cnv, path);
	bus->place_on_route(0, true);
	w.ground(3, 5)->get_weg(road_wt)->set_ribi_maske(ribi_t::east);  // a one-way sign against the route
	EXPECT_FALSE(bus->hop_check());
	EXPECT_EQ(cnv.get_state(), convoi_t::ROUTING_1);
	delete bus;
}

TEST(vehikel, attaching_repairs_an_illegal_previous_position)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5) };
	w.lay(path, w.way("Road100"));
	convoi_t cnv("Bus line");
	w.set_route(cnv, path);
	vehikel_t* const bus = vehikelbauer_t::baue(w.ground(2, 5)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info("Bus"));
	bus->betrete_feld();
	bus->set_erstes(true);
	bus->set_convoi(&cnv);
	EXPECT_EQ(bus->get_pos_prev(), w.ground(2, 5)->get_pos());  // the invalid position: no message, set quietly
	EXPECT_FALSE(bus->is_at_route_end());
	bus->set_convoi(nullptr);
	EXPECT_EQ(bus->get_convoi(), nullptr);
	delete bus;
}

TEST(vehikel, value_falls_with_age_and_use)
{
	convoy_vehicle_world_t w;
	vehikel_t* const v = vehikelbauer_t::baue(w.ground(1, 1)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info("Bus"));
	v->set_flag(ding_t::off_map);
	EXPECT_EQ(v->calc_restwert(), 100000u);
	w->get_settings().set_used_vehicle_reduction(250);
	v->set_insta_zeit(w->get_current_month() - 12);
	EXPECT_EQ(v->calc_restwert(), (uint32)(100000 * std::pow(0.997, 12)));
	v->set_driven();
	EXPECT_EQ(v->calc_restwert(), (uint32)(100000 * 0.75 * std::pow(0.997, 12)));
	// A purchase month out of a damaged savegame: one after today makes the
	// vehicle no dearer than new, the farthest past makes it worthless.
	v->set_insta_zeit(w->get_current_month() + 120000);
	EXPECT_EQ(v->calc_restwert(), 75000u);
	v->set_insta_zeit(INT32_MIN);
	EXPECT_EQ(v->calc_restwert(), 0u);
	delete v;
}

TEST(vehikel, freight_weight_and_discard)
{
	convoy_vehicle_world_t w;
	vehikel_t* const v = vehikelbauer_t::baue(w.ground(1, 1)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info("Bus"));
	v->set_flag(ding_t::off_map);
	cbuffer_t empty;
	v->get_freight_info(empty);
	EXPECT_STREQ(empty.get_str(), "  leer\n");
	ware_besch_t const* const coal = warenbauer_t::get_info_by_name("Coal");
	ASSERT_NE(coal, nullptr);
	ware_besch_t const* const saved = ware_t::descriptor_by_index[coal->get_index()];
	ware_t::descriptor_by_index[coal->get_index()] = coal;
	ware_t packet(coal);
	packet.amount = 30;
	v->load_freight(packet);
	packet.amount = 5;
	v->load_freight(packet);
	EXPECT_EQ(v->calc_freight_weight(), 35 * 250);
	EXPECT_EQ(v->get_gesamtgewicht(), 10000 + 35 * 250);
	EXPECT_EQ(v->get_fracht_menge(), 35);
	cbuffer_t info;
	v->get_freight_info(info);
	EXPECT_NE(std::string(info.get_str()).find("Error in Routing"), std::string::npos);  // no target stop
	v->discard_freight();
	EXPECT_TRUE(v->get_fracht().empty());
	EXPECT_EQ(v->get_gesamtgewicht(), 10000);
	EXPECT_EQ(v->get_fracht_menge(), 35);  // the amount is the loading's business
	ware_t::descriptor_by_index[coal->get_index()] = saved;
	delete v;
}

TEST(vehikel, status_text_above_the_convoy_by_state_and_mode)
{
	convoy_vehicle_world_t w;
	convoi_t cnv("Coal train");
	vehikel_t* const wagon = w.vehicle("Wagon", cnv, koord(2, 2));
	ware_t packet(warenbauer_t::get_info_by_name("Coal"));
	packet.amount = 15;
	wagon->load_freight(packet);
	cnv.update_loading_level();  // 15 of 30
	uint8 const saved_mode = umgebung_t::show_vehicle_states;
	struct { convoi_t::states state; uint8 mode; char const* text; uint8 colour; } const cases[] = {
		{ convoi_t::LOADING, 2, "Loading (50->0%)!", 171 },
		{ convoi_t::LOADING, 0, nullptr, 0 },
		{ convoi_t::LOADING, 1, nullptr, 0 },  // the cursor is not on the vehicle
		{ convoi_t::NO_ROUTE, 0, "clf_chk_noroute", 131 },
		{ convoi_t::CAN_START_TWO_MONTHS, 0, "clf_chk_stucked", 155 },
		{ convoi_t::WAITING_FOR_CLEARANCE, 2, "Waiting for clearance!", 171 },
		{ convoi_t::WAITING_FOR_CLEARANCE, 0, nullptr, 0 },
		{ convoi_t::LEAVING_DEPOT, 2, "Leaving depot!", 140 },
		{ convoi_t::FAHRPLANEINGABE, 2, "Schedule changing!", 171 },
	};
	for (auto const& c : cases) {
		umgebung_t::show_vehicle_states = c.mode;
		cnv.set_state(c.state);
		char buf[1024];
		uint8 colour = 0;
		char const* const text = wagon->get_status_text(buf, sizeof buf, colour);
		if (!c.text) {
			EXPECT_EQ(text, nullptr) << c.state << " " << (int)c.mode;
			continue;
		}
		ASSERT_NE(text, nullptr) << c.state << " " << (int)c.mode;
		EXPECT_STREQ(text, c.text);
		EXPECT_EQ(colour, c.colour) << c.state;
	}
	// A text longer than the buffer is cut.
	cnv.set_state(convoi_t::LOADING);
	umgebung_t::show_vehicle_states = 2;
	char small[8];
	uint8 colour = 0;
	EXPECT_STREQ(wagon->get_status_text(small, sizeof small, colour), "Loading");
	umgebung_t::show_vehicle_states = saved_mode;
	cnv.set_state(convoi_t::INITIAL);
	delete wagon;
}

TEST(automobil, red_light_and_road_rules)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5) };
	w.lay(path, w.way("Road100"));
	roadsign_t* const light = place_sign(w, koord(3, 5), "light", ribi_t::north | ribi_t::south);
	convoi_t cnv("Bus line");
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, path[0]);
	w.set_route(cnv, path);
	bus->place_on_route(0, true);
	cnv.set_state(convoi_t::DRIVING);
	cnv.set_akt_speed(500);

	EXPECT_FALSE(bus->hop_check());
	EXPECT_EQ(cnv.get_state(), convoi_t::WAITING_FOR_CLEARANCE);
	EXPECT_EQ(cnv.get_akt_speed(), 16);  // it restarts slowly when the light turns
	light->set_dir(ribi_t::east | ribi_t::west);
	EXPECT_TRUE(bus->hop_check());

	// Costs: a road tile 1, no road 0xFFFF, a slower road more, uphill 15 more.
	EXPECT_EQ(bus->get_kosten(w.ground(2, 5), 100, koord(1, 5)), 1);
	EXPECT_EQ(bus->get_kosten(w.ground(9, 9), 100, koord(9, 8)), 0xFFFF);
	EXPECT_EQ(bus->get_kosten(w.ground(2, 5), 200, koord(1, 5)), 4 - 300 / 200);
	w.ground(2, 5)->set_grund_hang(slope_up(ribi_t::east));
	EXPECT_EQ(bus->get_kosten(w.ground(2, 5), 100, koord(1, 5)), 16);
	w.ground(2, 5)->set_grund_hang(0);
	EXPECT_TRUE(bus->ist_befahrbar(w.ground(2, 5)));
	EXPECT_FALSE(bus->ist_befahrbar(w.ground(9, 9)));
	delete bus;
}

// A route that ends on a level crossing (a waypoint there): the bus asks
// the crossing all the same and stays off it while a train holds it.
TEST(automobil, a_route_ending_on_a_crossing_a_train_holds_keeps_the_bus_off)
{
	convoy_vehicle_world_t w;
	w.lay({ koord(4, 3), koord(4, 4), koord(4, 5), koord(4, 6), koord(4, 7) }, w.rail);
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5) };
	w.lay({ koord(2, 5), koord(3, 5), koord(4, 5), koord(5, 5) }, w.way("Road100"));
	crossing_t* const cr = w.ground(4, 5)->find<crossing_t>();
	ASSERT_NE(cr, nullptr);
	convoi_t trains("Goods line");
	vehikel_t* const train = w.vehicle("Train", trains, koord(4, 5));
	ASSERT_TRUE(cr->request_crossing(train));
	cr->add_to_crossing(train);

	convoi_t cnv("Bus line");
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, path[1]);
	w.set_route(cnv, path);
	bus->place_on_route(1, true);
	ASSERT_EQ(bus->get_pos_next(), w.ground(4, 5)->get_pos());
	int resume = -1;
	EXPECT_FALSE(bus->ist_weg_frei(resume, false));
	EXPECT_EQ(resume, 0);
	cr->release_crossing(train);
	EXPECT_TRUE(bus->ist_weg_frei(resume, false));
	delete bus;
	delete train;
}

TEST(automobil, waits_behind_a_vehicle_ahead)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5) };
	w.lay(path, w.way("Road100"));
	convoi_t first("first"), second("second");
	automobil_t* const ahead = w.vehicle<automobil_t>("Bus", first, path[1]);
	w.set_route(first, { path[1], path[2] });
	ahead->place_on_route(0, true);
	first.set_state(convoi_t::LOADING);
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", second, path[0]);
	w.set_route(second, path);
	bus->place_on_route(0, true);
	second.set_state(convoi_t::DRIVING);
	second.set_akt_speed(400);
	EXPECT_FALSE(bus->hop_check());
	EXPECT_EQ(second.get_akt_speed(), 300);  // three quarters of its speed
	first.set_state(convoi_t::WAITING_FOR_CLEARANCE);  // a stuck vehicle ahead: stop fully
	second.set_akt_speed(400);
	EXPECT_FALSE(bus->hop_check());
	EXPECT_EQ(second.get_akt_speed(), 0);
	delete bus;
	delete ahead;
}

TEST(automobil, a_queue_behind_junctions_asks_ahead_and_a_ring_of_them_waits)
{
	convoy_vehicle_world_t w;
	// Clockwise round the square (3,3)-(5,5); the corners are crossroads.
	std::vector<koord> const ring = { koord(3, 3), koord(4, 3), koord(5, 3), koord(5, 4),
	                                  koord(5, 5), koord(4, 5), koord(3, 5), koord(3, 4) };
	w.lay(ring, w.way("Road100"));
	w.ground(3, 4)->get_weg(road_wt)->ribi_add(ribi_t::north);
	for (koord k : { koord(3, 3), koord(5, 3), koord(5, 5), koord(3, 5) }) {
		w.ground(k.x, k.y)->get_weg(road_wt)->ribi_add(ribi_t::all);
	}
	// A bus on each side's middle, the corner ahead free, the next bus beyond it.
	convoi_t cnv[4] = { convoi_t("a"), convoi_t("b"), convoi_t("c"), convoi_t("d") };
	automobil_t* bus[4];
	for (int i = 0; i < 4; i++) {
		std::vector<koord> path;
		for (size_t k = 0; k < 5; k++) {
			path.push_back(ring[(1 + 2 * i + k) % ring.size()]);
		}
		bus[i] = w.vehicle<automobil_t>("Bus", cnv[i], path[0]);
		w.set_route(cnv[i], path);
		bus[i]->place_on_route(0, true);
		cnv[i].set_state(convoi_t::DRIVING);
	}
	// Each waits for the next, round to itself: all of them stand.
	for (automobil_t* const b : bus) {
		int resume = -1;
		EXPECT_FALSE(b->ist_weg_frei(resume, true));
	}
	// Without the last one the first can move, so the queue behind it may enter.
	delete bus[3];
	for (int i = 0; i < 3; i++) {
		int resume = -1;
		EXPECT_TRUE(bus[i]->ist_weg_frei(resume, true)) << i;
	}
	for (int i = 0; i < 3; i++) {
		delete bus[i];
	}
}


TEST(automobil, a_road_gone_beyond_the_junctions_ahead_asks_for_a_new_route)
{
	convoy_vehicle_world_t w;
	std::vector<koord> path;
	for (sint16 x = 2; x <= 7; x++) {
		path.push_back(koord(x, 5));
	}
	w.lay(path, w.way("Road100"));
	w.ground(3, 5)->get_weg(road_wt)->ribi_add(ribi_t::south);  // junctions ahead
	w.ground(4, 5)->get_weg(road_wt)->ribi_add(ribi_t::north | ribi_t::south);
	convoi_t cnv("Bus line");
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, path[0]);
	w.set_route(cnv, path);
	bus->place_on_route(0, true);
	cnv.set_state(convoi_t::DRIVING);
	int resume = -1;
	EXPECT_TRUE(bus->ist_weg_frei(resume, true));
	w.ground(5, 5)->weg_entfernen(road_wt, true);  // the road beyond the second junction
	EXPECT_FALSE(bus->ist_weg_frei(resume, true));  // a second check changes nothing
	EXPECT_EQ(cnv.get_state(), convoi_t::DRIVING);
	EXPECT_FALSE(bus->hop_check());
	cnv.step();  // the waiting convoy asks again
	EXPECT_EQ(cnv.get_state(), convoi_t::ROUTING_1);  // waiting for it would never end
	delete bus;
}


TEST(automobil, choose_sign_sends_the_waiting_bus_to_a_free_end_of_the_stop)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5), koord(5, 5), koord(6, 5) };
	w.lay(path, w.way("Road100"));
	place_sign(w, koord(3, 5), "choose", ribi_t::east);
	halthandle_t const stop = haltestelle_t::create_halt(w.world.get(), koord(5, 5), w.player());
	stop->add_grund(w.ground(5, 5));
	stop->add_grund(w.ground(6, 5));
	// Another bus holds the far end of the stop.
	convoi_t other("other");
	automobil_t* const parked = w.vehicle<automobil_t>("Bus", other, koord(9, 9));
	EXPECT_TRUE(stop->reserve_position(w.ground(6, 5), other.self));

	convoi_t cnv("Bus line");
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, path[0]);
	w.set_route(cnv, path);
	bus->place_on_route(0, true);  // in front of the sign
	cnv.set_state(convoi_t::DRIVING);
	cnv.set_akt_speed(500);
	EXPECT_FALSE(bus->hop_check());  // still moving: stop first
	EXPECT_EQ(cnv.get_state(), convoi_t::WAITING_FOR_CLEARANCE);
	EXPECT_EQ(cnv.get_akt_speed(), 500);
	EXPECT_FALSE(bus->get_reserved_halt().is_bound());
	EXPECT_TRUE(bus->hop_check());  // waiting: the free end of the stop
	EXPECT_EQ(bus->get_reserved_halt(), stop);
	EXPECT_EQ(cnv.get_route()->back().get_2d(), koord(5, 5));
	EXPECT_FALSE(stop->is_reservable(w.ground(5, 5), other.self));  // now held for this bus

	// Leaving the convoy gives the position back.
	bus->set_convoi(nullptr);
	EXPECT_TRUE(stop->is_reservable(w.ground(5, 5), other.self));
	delete bus;
	stop->unreserve_position(w.ground(6, 5), other.self);
	delete parked;
	haltestelle_t::destroy_all(w.world.get());
}

TEST(automobil, a_new_route_gives_back_the_stop_positions_of_a_bus_that_has_not_moved_yet)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5), koord(5, 5) };
	w.lay(path, w.way("Road100"));
	place_sign(w, koord(3, 5), "choose", ribi_t::east);
	halthandle_t const stop = haltestelle_t::create_halt(w.world.get(), koord(5, 5), w.player());
	stop->add_grund(w.ground(4, 5));
	stop->add_grund(w.ground(5, 5));
	// A bus just out of its depot, in front of the sign, waiting to start.
	convoi_t cnv("Bus line");
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, path[0]);
	w.set_route(cnv, path);
	bus->place_on_route(0, true);
	ASSERT_EQ(bus->get_previous_direction(), ribi_t::none);
	cnv.set_state(convoi_t::CAN_START);
	int resume = -1;
	EXPECT_TRUE(bus->ist_weg_frei(resume, false));
	EXPECT_EQ(bus->get_reserved_halt(), stop);
	convoi_t other("other");
	automobil_t* const asking = w.vehicle<automobil_t>("Bus", other, koord(9, 9));
	EXPECT_FALSE(stop->is_reservable(w.ground(5, 5), other.self));
	// Sent elsewhere before it moved: the stop's end is free again.
	EXPECT_TRUE(bus->calc_route(w.ground(2, 5)->get_pos(), w.ground(3, 5)->get_pos(), 100, cnv.access_route()));
	EXPECT_FALSE(bus->get_reserved_halt().is_bound());
	EXPECT_TRUE(stop->is_reservable(w.ground(5, 5), other.self));
	delete bus;
	delete asking;
	haltestelle_t::destroy_all(w.world.get());
}


TEST(automobil, a_choose_sign_inside_a_junction_stretch_that_shortens_the_route)
{
	convoy_vehicle_world_t w;
	std::vector<koord> path;
	for (sint16 x = 2; x <= 7; x++) {
		path.push_back(koord(x, 5));
	}
	w.lay(path, w.way("Road100"));
	// Two junctions ahead, the second with a choose sign towards the stop.
	w.ground(3, 5)->get_weg(road_wt)->ribi_add(ribi_t::south);
	w.ground(4, 5)->get_weg(road_wt)->ribi_add(ribi_t::south);
	place_sign(w, koord(4, 5), "choose", ribi_t::east);
	halthandle_t const stop = haltestelle_t::create_halt(w.world.get(), koord(5, 5), w.player());
	for (sint16 x = 5; x <= 7; x++) {
		stop->add_grund(w.ground(x, 5));
	}
	// Another bus holds the two far tiles: only the first is left.
	convoi_t other("other");
	automobil_t* const parked = w.vehicle<automobil_t>("Bus", other, koord(9, 9));
	EXPECT_TRUE(stop->reserve_position(w.ground(6, 5), other.self));
	EXPECT_TRUE(stop->reserve_position(w.ground(7, 5), other.self));

	convoi_t cnv("Bus line");
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", cnv, path[0]);
	w.set_route(cnv, path);
	bus->place_on_route(0, true);
	cnv.set_state(convoi_t::WAITING_FOR_CLEARANCE);
	int resume = -1;
	EXPECT_TRUE(bus->ist_weg_frei(resume, false));
	EXPECT_EQ(bus->get_reserved_halt(), stop);
	ASSERT_EQ(cnv.get_route()->get_count(), 4u);  // on to the first tile of the stop
	EXPECT_EQ(cnv.get_route()->back().get_2d(), koord(5, 5));
	EXPECT_FALSE(stop->is_reservable(w.ground(5, 5), other.self));

	bus->set_convoi(nullptr);
	delete bus;
	stop->unreserve_position(w.ground(6, 5), other.self);
	stop->unreserve_position(w.ground(7, 5), other.self);
	delete parked;
	haltestelle_t::destroy_all(w.world.get());
}


TEST(automobil, a_stop_too_short_for_the_convoy_keeps_the_route_and_tells_the_owner)
{
	pak_vehicle_t painted;
	for (int d = 0; d < 8; d++) {
		painted.empty_images.push_back(image_node(pak_picture_t(6, 4, pak_rgb(d, 10, 20))));
	}
	convoy_vehicle_world_t w(16, { vehicle_node("Painted bus", painted) });
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5), koord(5, 5) };
	w.lay(path, w.way("Road100"));
	halthandle_t const stop = haltestelle_t::create_halt(w.world.get(), koord(5, 5), w.player());
	stop->add_grund(w.ground(5, 5));
	convoi_t cnv(w.player());
	cnv.set_name("Long bus");
	std::vector<vehikel_t*> buses;
	for (int i = 0; i < 3; i++) {  // two tiles long
		buses.push_back(w.vehicle("Painted bus", cnv, path[0]));
	}
	ASSERT_EQ(cnv.get_length_in_tiles(), 2u);
	// What the bus shows now depends on each copy's view (nothing in a
	// tunnel's mouth); saved news must be alike on every copy.
	buses[0]->set_bild(ding_t::IMG_NONE);
	slist_tpl<message_t::node*> const& news = w.world->get_message()->get_list();
	uint32 const before = news.get_count();
	koord3d const start = w.ground(2, 5)->get_pos();
	koord3d const ziel = w.ground(5, 5)->get_pos();
	EXPECT_TRUE(buses[0]->calc_route(start, ziel, 1280, cnv.access_route()));
	EXPECT_EQ(cnv.get_route()->back(), ziel);
	ASSERT_EQ(news.get_count(), before + 1);
	message_t::node const* const n = news.front();
	EXPECT_EQ(std::string(n->msg), std::string("Vehicle ") + cnv.get_name() + " cannot choose because stop too short!");
	EXPECT_EQ(n->type, message_t::traffic_jams);
	EXPECT_EQ(n->pos, koord(5, 5));
	EXPECT_EQ(n->colour, (uint16)(w.world->sp2num(w.player()) | message_t::PLAYER_COLOUR_FLAG));
	ASSERT_NE(buses[0]->get_basis_bild(), ding_t::IMG_NONE);
	EXPECT_EQ(n->bild, buses[0]->get_basis_bild());
	// Long enough: no news.
	stop->add_grund(w.ground(4, 5));
	EXPECT_TRUE(buses[0]->calc_route(start, ziel, 1280, cnv.access_route()));
	EXPECT_EQ(news.get_count(), before + 1);
	for (vehikel_t* v : buses) {
		delete v;
	}
	haltestelle_t::destroy_all(w.world.get());
}

TEST(automobil, a_loaded_bus_reserves_its_stop_again_when_attached)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5) };
	w.lay(path, w.way("Road100"));
	halthandle_t const stop = haltestelle_t::create_halt(w.world.get(), koord(4, 5), w.player());
	stop->add_grund(w.ground(4, 5));
	stop->add_grund(w.ground(3, 5));
	convoi_t cnv("Bus line");
	w.set_route(cnv, path);
	vehikel_t* const v = vehikelbauer_t::baue(w.ground(2, 5)->get_pos(), w.player(), nullptr, vehikelbauer_t::get_info("Bus"));
	v->betrete_feld();
	cnv.add_vehikel(v);
	v->set_erstes(true);
	v->set_reservation_pending(true);  // as its record leaves it
	v->set_convoi(&cnv);
	convoi_t probe("probe");  // a bus elsewhere that asks for the tiles
	vehikel_t* const asking = w.vehicle<vehikel_t>("Bus", probe, koord(9, 9));
	EXPECT_FALSE(stop->is_reservable(w.ground(4, 5), probe.self));
	EXPECT_TRUE(stop->is_reservable(w.ground(3, 5), probe.self));  // one tile for a bus of one tile
	v->set_convoi(nullptr);
	EXPECT_TRUE(stop->is_reservable(w.ground(4, 5), probe.self));
	delete v;
	delete asking;
	haltestelle_t::destroy_all(w.world.get());
}

TEST(waggon, reserves_what_it_enters_and_the_signal_turns_red_behind)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5), koord(4, 5) };
	w.lay(path, w.rail);
	grund_t* const sig_gr = w.ground(2, 5);
	signal_t* const sig = new signal_t(w.world.get(), w.player(), sig_gr->get_pos(), ribi_t::east, roadsign_t::find_besch("signal"));
	ASSERT_NE(sig->get_besch(), nullptr);
	sig_gr->obj_add(sig);
	sig->set_dir(ribi_t::east);
	convoi_t cnv("Train");
	w.set_route(cnv, path);
	waggon_t* const loco = w.vehicle<waggon_t>("Train", cnv, path[0]);
	waggon_t* const wagon = w.vehicle<waggon_t>("Train", cnv, path[0]);
	loco->place_on_route(0, true);
	wagon->place_on_route(0, true);
	cnv.set_state(convoi_t::DRIVING);
	auto track = [&](int x) { return static_cast<schiene_t*>(w.ground((sint16)x, 5)->get_weg(track_wt)); };
	sig->set_zustand(roadsign_t::gruen);

	loco->hop();
	EXPECT_EQ(track(3)->get_reserved_convoi(), cnv.self);
	EXPECT_FALSE(track(2)->is_reserved());  // nothing reserved it before
	track(2)->reserve(cnv.self, ribi_t::east);
	wagon->hop();  // the last vehicle leaves the first tile
	EXPECT_FALSE(track(2)->is_reserved());
	EXPECT_EQ(track(3)->get_reserved_convoi(), cnv.self);
	EXPECT_EQ((int)sig->get_zustand(), (int)roadsign_t::rot);
	// Missing track costs 999, uphill track 25 more.
	EXPECT_EQ(loco->get_kosten(w.ground(9, 9), 100, koord(9, 8)), 999);
	w.ground(4, 5)->set_grund_hang(slope_up(ribi_t::east));
	EXPECT_EQ(loco->get_kosten(w.ground(4, 5), 100, koord(3, 5)), 26);
	w.ground(4, 5)->set_grund_hang(0);
	EXPECT_FALSE(loco->ist_befahrbar(w.ground(9, 9)));
	EXPECT_TRUE(loco->ist_befahrbar(w.ground(4, 5)));
	delete loco;
	delete wagon;
	EXPECT_FALSE(track(3)->is_reserved());  // a vanished train holds nothing
}

TEST(schiff, waits_only_for_a_missing_ground)
{
	convoy_vehicle_world_t w;
	std::vector<koord> const path = { koord(2, 5), koord(3, 5) };
	w.lay(path, w.way("Canal"));
	convoi_t cnv("Ship");
	schiff_t* const ship = w.vehicle<schiff_t>("Ship", cnv, path[0]);
	w.set_route(cnv, path);
	ship->place_on_route(0, true);
	int resume = 5;
	EXPECT_TRUE(ship->ist_weg_frei(resume, false));
	EXPECT_EQ(resume, -1);
	EXPECT_TRUE(ship->ist_befahrbar(w.ground(3, 5)));
	EXPECT_FALSE(ship->ist_befahrbar(w.ground(9, 9)));
	EXPECT_EQ(ship->get_kosten(w.ground(9, 9), 1, koord(9, 8)), 1);
	EXPECT_FALSE(ship->ist_ziel(w.ground(3, 5), w.ground(2, 5)));
	delete ship;
}

// A canal across a road at a swing bridge: the ship asks for the crossing,
// waits at restart speed 0 while a bus stands on it, and closes it to the
// road while it passes.
TEST(schiff, waits_at_a_crossing_held_by_the_road_and_closes_it_while_passing)
{
	pak_crossing_t swing;
	swing.wegtyp1 = road_wt;
	swing.wegtyp2 = water_wt;
	convoy_vehicle_world_t w(16, { crossing_node("Swing", swing, crossing_images()) });
	w.lay({ koord(4, 5), koord(5, 5), koord(6, 5) }, w.way("Road100"));
	std::vector<koord> const canal = { koord(5, 3), koord(5, 4), koord(5, 5), koord(5, 6), koord(5, 7) };
	w.lay(canal, w.way("Canal"));
	crossing_t* const cr = w.ground(5, 5)->find<crossing_t>();
	ASSERT_NE(cr, nullptr);
	convoi_t boat("Ship");
	schiff_t* const ship = w.vehicle<schiff_t>("Ship", boat, canal[1]);
	w.set_route(boat, canal);
	ship->place_on_route(1, true);
	ASSERT_EQ(ship->get_pos_next(), w.ground(5, 5)->get_pos());
	convoi_t car("Bus");
	automobil_t* const bus = w.vehicle<automobil_t>("Bus", car, koord(5, 5));
	cr->add_to_crossing(bus);
	int resume = 5;
	EXPECT_FALSE(ship->ist_weg_frei(resume, false)) << "the bus holds the crossing";
	EXPECT_EQ(resume, 0);
	cr->release_crossing(bus);
	EXPECT_TRUE(ship->ist_weg_frei(resume, false));
	EXPECT_EQ(resume, -1);
	EXPECT_EQ(cr->get_logic()->get_state(), crossing_logic_t::crossing_closed);
	cr->add_to_crossing(ship);
	EXPECT_FALSE(cr->request_crossing(bus)) << "the road waits for the ship";
	cr->release_crossing(ship);
	EXPECT_EQ(cr->get_logic()->get_state(), crossing_logic_t::crossing_open);
	delete bus;
	delete ship;
}
