// Savegame records of convoy vehicles, depots, convoys and stops, and a
// world with traffic saved and loaded through them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bahndepot.h"
#include "strassendepot.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "boden/way_world_fixture.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/loadsave.h"
#include "goods_fixture.h"
#include "kolconvoi.h"
#include "koldepot.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "byte_mutator.h"
#include "loadsave_test_util.h"
#include "pakwriter/pak_ways.h"
#include "player/spieler.h"
#include "tiny_world.h"
#include "vehicle/automobil.h"
#include "vehicle/kolvehikel.h"
#include "recording_news.h"
#include "kolwerkz.h"

using loadsave_test::all_modes;
using loadsave_test::decompressed;
using loadsave_test::read_file;
using loadsave_test::temp_path;
using loadsave_test::write_file;

namespace {

/**
 * A road from (3,8) to (24,8) of the registered "Asphalt", stops A at (5,8)
 * and B at (23,8) with "Depot Bay" buildings, passengers worth 3, and the
 * powered road vehicle "Coach" (20 seats) besides the goods fixture's.
 */
struct traffic_world_t
{
	goods_fixture_t goods{ 0, 3 };
	tiny_world_t world{ 32, 16 };
	spieler_t* sp = nullptr;
	halthandle_t a, b;
	strassendepot_t* depot = nullptr;

	traffic_world_t()
	{
		pak_vehicle_t coach;
		coach.zuladung = 20;
		coach.leistung = 200;
		coach.geschw = 80;
		coach.freight = "Passagiere";
		pak_building_t garage;
		garage.gtyp = 3;
		garage.utyp = 33;
		garage.extra_data = 1;  // road
		EXPECT_TRUE(read_tree(root_node({ way_node("Asphalt", way_of(road_wt, 120), way_images(20)),
		                                  vehicle_node("Coach", coach),
		                                  building_node(garage, "Garage", simple_tiles(1)) }),
		                      "traffic.pak"));
		obj_reader_t::resolve_xrefs();
		wegbauer_t::alles_geladen();
		convoihandle_t::init(64);
		world.add_players();
		sp = world.player(0);
		std::vector<koord> road;
		for (sint16 x = 3; x <= 24; x++) {
			road.push_back(koord(x, 8));
		}
		world.lay_road(road);
		for (koord const& k : road) {
			world.ground(k.x, k.y)->get_weg(road_wt)->set_besch(wegbauer_t::get_besch("Asphalt"));
		}
		a = goods_stop(world, koord(5, 8), sp);
		b = goods_stop(world, koord(23, 8), sp);
		grund_t* const gr = world.ground(3, 8);
		depot = new strassendepot_t(world.get(), gr->get_pos(), sp, hausbauer_t::get_besch("Garage")->get_tile(0));
		gr->obj_add(depot);
		a->set_name("Anfang");
		b->set_name("Bahnhof");
		// As a loaded world has them, so that the first save is the one that comes back.
		for (uint8 i = 0; i < karte_t::MAX_PLAYER_COUNT; i++) {
			spieler_t const* const p = world->get_spieler(i);
			world->get_settings().set_player_active(i, p && p->is_active());
		}
		world->get_settings().set_pay_for_total_distance_mode(0);
	}
	~traffic_world_t()
	{
		// The world goes first: its tear-down dismantles convoys and stops.
		world->destroy();
		haltestelle_t::destroy_all(world.get());
		convoihandle_t::init(0);
	}

	// A coach loading at A with the schedule A, B.
	convoi_t* coach(char const* type = "Coach")
	{
		convoi_t* const cnv = new convoi_t(sp);
		vehikel_t* const v = vehikelbauer_t::baue(world.ground(5, 8)->get_pos(), sp, nullptr, vehikelbauer_t::get_info(type));
		v->betrete_feld();
		cnv->add_vehikel(v);
		v->set_previous_stop_pos(koord(5, 8));
		autofahrplan_t* const fpl = new autofahrplan_t();
		EXPECT_TRUE(fpl->append(world.ground(5, 8)));
		EXPECT_TRUE(fpl->append(world.ground(23, 8)));
		fpl->eingabe_abschliessen();
		cnv->take_schedule(fpl);
		cnv->set_state(convoi_t::LOADING);
		world->add_sync_steppable(cnv);
		return cnv;
	}

	// A coach bought in the depot with the schedule A, B (or the one given).
	convoi_t* coach_in_depot(char const* schedule = "0|1|5,8,0,0,0|23,8,0,0,0|")
	{
		convoi_t* const cnv = new convoi_t(sp);
		vehikel_t* const v = vehikelbauer_t::baue(depot->get_pos(), sp, nullptr, vehikelbauer_t::get_info("Bus"));
		v->set_flag(ding_t::off_map);
		cnv->add_vehikel(v);
		depot->convoi_arrived(cnv->self, false);
		autofahrplan_t* const fpl = new autofahrplan_t();
		EXPECT_TRUE(fpl->sscanf_schedule(world.get(), schedule));
		fpl->eingabe_abschliessen();
		EXPECT_TRUE(cnv->set_schedule(fpl));
		return cnv;
	}

	// Passengers for a square beside B, aboard the convoy's vehicle.
	void passengers(convoi_t* cnv, uint32 amount) const
	{
		ware_t w(warenbauer_t::passenger_goods);
		w.amount = amount;
		w.set_ziel(b);
		w.set_zwischenziel(b);
		w.set_zielpos(koord(23, 9));
		cnv->front()->load_freight(w);
	}

	// Runs the world for the given number of 100 ms frames, a slow step every 4.
	void run(int frames) const
	{
		for (int i = 0; i < frames; i++) {
			world->sync_step(100, true, false);
			if (i % 4 == 3) {
				world->step();
			}
		}
	}

	std::string save(std::string const& path, loadsave_t::mode_t mode = loadsave_t::binary,
	                 char const* version = "0.112.4") const
	{
		EXPECT_TRUE(world->speichern(path.c_str(), mode, version, true));
		return decompressed(path, mode);
	}

	convoi_t* only_convoy() const
	{
		return world->convoys().get_count() == 1 ? world->convoys()[0].get_rep() : nullptr;
	}
};

// One record written by write and read back by read through a file of a version.
template<typename W, typename R>
void round_trip(char const* name, W write, R read, char const* version = "0.112.4",
                loadsave_t::mode_t mode = loadsave_t::binary)
{
	std::string const path = temp_path(name);
	{
		loadsave_t out;
		ASSERT_TRUE(out.wr_open(path.c_str(), mode, "pak", version));
		write(&out);
		ASSERT_EQ(out.close(), nullptr);
	}
	loadsave_t in;
	ASSERT_TRUE(in.rd_open(path.c_str()));
	read(&in);
	in.close();
}

void drop(vehikel_t* v)
{
	v->set_flag(ding_t::off_map);
	delete v;
}

int count_of(std::string const& text, std::string const& what)
{
	int n = 0;
	for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) {
		n++;
	}
	return n;
}

} // namespace


TEST(vehicle_record, an_empty_wagon_writes_one_empty_packet_and_reads_back_none)
{
	traffic_world_t w;
	vehikel_t* const lorry = vehikelbauer_t::baue(w.world.ground(5, 8)->get_pos(), w.sp, nullptr, vehikelbauer_t::get_info("Lorry"));
	std::string const path = temp_path("empty_wagon.xml");
	vehikel_t* loaded = nullptr;
	round_trip(
		"empty_wagon.xml", [&](loadsave_t* f) { lorry->rdwr_from_convoi(f); },
		[&](loadsave_t* f) {
			loaded = new automobil_t(w.world.get(), f, true, true);
			EXPECT_FALSE(f->is_error());
		},
		"0.112.4", loadsave_t::xml);
	EXPECT_EQ(count_of(read_file(path), "<ware_t>"), 1);
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(loaded->get_besch(), lorry->get_besch());
	EXPECT_TRUE(loaded->get_fracht().empty());
	EXPECT_EQ(loaded->get_fracht_menge(), 0);
	drop(loaded);
	drop(lorry);
}


TEST(vehicle_record, packets_come_back_reversed_and_driven_by_version)
{
	traffic_world_t w;
	vehikel_t* const bus = vehikelbauer_t::baue(w.world.ground(5, 8)->get_pos(), w.sp, nullptr, vehikelbauer_t::get_info("Coach"));
	for (sint16 x : { 9, 10 }) {
		ware_t p(warenbauer_t::passenger_goods);
		p.amount = (uint32)x;
		p.set_zielpos(koord(x, 9));
		bus->load_freight(p);
	}
	bus->set_driven();
	for (char const* version : { "0.112.4", "0.109.9" }) {
		SCOPED_TRACE(version);
		vehikel_t* loaded = nullptr;
		round_trip(
			"packets.sve", [&](loadsave_t* f) { bus->rdwr_from_convoi(f); },
			[&](loadsave_t* f) { loaded = new automobil_t(w.world.get(), f, true, true); }, version);
		ASSERT_NE(loaded, nullptr);
		std::vector<uint32> amounts;
		for (ware_t const& p : loaded->get_fracht()) {
			amounts.push_back(p.amount);
		}
		EXPECT_EQ(amounts, (std::vector<uint32>{ 10, 9 }));
		EXPECT_EQ(loaded->get_fracht_menge(), 19);
		EXPECT_EQ(loaded->is_driven(), std::string(version) == "0.112.4");
		EXPECT_FALSE(loaded->is_erstes());
		EXPECT_EQ(loaded->get_pos(), bus->get_pos());
		drop(loaded);
	}
	drop(bus);
}


// A record of 0.99.17 or older holds no step counters: the reader derives
// them from the pixel offsets. What we write at such a version reads back
// with the vehicle where it was in its tile, and again the same after a
// second save, on a straight tile and a diagonal one.
struct heading_coach_t : automobil_t
{
	heading_coach_t(koord3d pos, spieler_t* sp) : automobil_t(pos, vehikelbauer_t::get_info("Coach"), sp, nullptr) {}
	// Enters its tile from from towards to and goes steps into it.
	void head(koord from, koord to, uint8 steps)
	{
		fahrtrichtung = calc_richtung_and_steps(from, to);
		// The side of the tile it came in from, as hopping sets it.
		koord const here = get_pos().get_2d();
		sint8 xoff = get_dx() < 0 ? 16 : -16;
		sint8 yoff = get_dy() < 0 ? 8 : -8;
		if (get_dx() == 0) {
			xoff = (get_dy() > 0) == (from.x != here.x) ? -16 : 16;
		}
		if (get_dy() == 0) {
			yoff = (get_dx() > 0) == (from.y != here.y) ? 8 : -8;
		}
		set_xoff(xoff);
		set_yoff(yoff);
		drive_distance((uint32)steps << 12);
	}
};

TEST(vehicle_record, a_record_without_step_counters_keeps_the_vehicle_in_place)
{
	traffic_world_t w;
	struct case_t { koord from, to; uint8 steps; };
	for (case_t const c : { case_t{ koord(4, 8), koord(6, 8), 0 }, case_t{ koord(4, 8), koord(6, 8), 37 },
	                        case_t{ koord(4, 8), koord(6, 8), 200 }, case_t{ koord(5, 7), koord(6, 8), 0 },
	                        case_t{ koord(5, 7), koord(6, 8), 50 }, case_t{ koord(4, 8), koord(5, 9), 120 } }) {
		SCOPED_TRACE(testing::Message() << c.from.get_str() << " to " << c.to.get_str() << " after " << (int)c.steps);
		heading_coach_t* const bus = new heading_coach_t(w.world.ground(5, 8)->get_pos(), w.sp);
		bus->head(c.from, c.to, c.steps);
		ASSERT_EQ(bus->get_steps(), c.steps);
		auto again = [&](vehikel_t* v) {
			vehikel_t* loaded = nullptr;
			round_trip(
				"old_steps.sve", [&](loadsave_t* f) { v->rdwr_from_convoi(f); },
				[&](loadsave_t* f) { loaded = new automobil_t(w.world.get(), f, true, true); }, "0.99.17");
			return loaded;
		};
		vehikel_t* const first = again(bus);
		ASSERT_NE(first, nullptr);
		bool const straight = bus->get_dx() * bus->get_dy() != 0;
		if (straight) {
			// Old records count a tile from one step before where we enter it.
			EXPECT_LE(abs(first->get_xoff() - bus->get_xoff()), abs(bus->get_dx()));
			EXPECT_LE(abs(first->get_yoff() - bus->get_yoff()), abs(bus->get_dy()));
		}
		EXPECT_EQ(first->get_steps_last(), bus->get_steps_last());
		// Old records count 16 steps to a straight tile, 8 to a diagonal one.
		int const quantum = straight ? 16 : bus->get_steps_last() / 8 + 1;
		EXPECT_LE(abs(first->get_steps() - bus->get_steps()), quantum) << (int)first->get_steps();
		vehikel_t* const second = again(first);
		ASSERT_NE(second, nullptr);
		EXPECT_EQ(second->get_xoff(), first->get_xoff());
		EXPECT_EQ(second->get_yoff(), first->get_yoff());
		EXPECT_EQ(second->get_steps(), first->get_steps());
		drop(second);
		drop(first);
		drop(bus);
	}
}

TEST(depot_record, vehicles_p_q_r_come_back_as_r_q_p)
{
	traffic_world_t w;
	std::vector<vehikel_t*> stored;
	for (sint32 month : { 101, 102, 103 }) {
		vehikel_t* const v = vehikelbauer_t::baue(koord3d::invalid, w.sp, nullptr, vehikelbauer_t::get_info("Coach"));
		v->set_insta_zeit(month);
		stored.push_back(v);
	}
	bahndepot_t depot(w.world.get(), w.world.ground(2, 2)->get_pos(), w.sp, hausbauer_t::get_besch("Depot Bay")->get_tile(0));
	depot.set_flag(ding_t::off_map);
	round_trip(
		"depot.sve",
		[&](loadsave_t* f) {
			sint32 n = 3;
			f->rdwr_i32(n);
			for (vehikel_t* v : stored) {
				f->wr_obj_id((sint16)v->get_typ());
				v->rdwr_from_convoi(f);
			}
		},
		[&](loadsave_t* f) { depot.vehikel_laden(f); });
	std::vector<sint32> months;
	for (vehikel_t const* v : depot.get_vehicle_list()) {
		months.push_back(v->get_insta_zeit());
	}
	EXPECT_EQ(months, (std::vector<sint32>{ 103, 102, 101 }));
	for (vehikel_t* v : stored) {
		drop(v);
	}
}


// Damaged convoy heads: the record is refused with the stream's error, never an end.
TEST(convoy_record, too_many_vehicles_an_unknown_type_or_state_are_refused)
{
	traffic_world_t w;
	struct case_t { sint32 count; sint32 state; sint16 type; char const* name; };
	for (case_t const& c : { case_t{ 200, 6, 66, "200 vehicles" }, case_t{ 1, 6, 99, "type 99" },
	                         case_t{ 1, 17, 66, "state 17" }, case_t{ -1, 6, 66, "-1 vehicles" } }) {
		SCOPED_TRACE(c.name);
		round_trip(
			"bad_convoy.sve",
			[&](loadsave_t* f) {
				uint16 line = 0, id = 5;
				sint32 zero = 0, count = c.count, state = c.state, route = -1;
				bool no = false;
				f->rdwr_i16(line);
				f->rdwr_i16(id);
				f->rdwr_i32(count);
				f->rdwr_i32(zero);  // wait lock
				f->rdwr_bool(no);
				for (int i = 0; i < 4; i++) {
					f->rdwr_i32(zero);  // owner, speeds, steps
				}
				f->rdwr_i32(state);
				f->rdwr_i32(zero);  // direction
				f->rdwr_i32(route);
				char name[] = "Broken";
				f->rdwr_str(name, sizeof(name));
				f->wr_obj_id(c.type);
				for (int i = 0; i < 64; i++) {
					f->rdwr_i32(zero);
				}
			},
			[&](loadsave_t* f) {
				convoi_t* const cnv = new convoi_t(w.world.get(), f);
				EXPECT_TRUE(f->is_error());
				EXPECT_EQ(cnv->get_vehikel_anzahl(), 0u);
				EXPECT_TRUE(cnv->self.is_bound());
				cnv->destroy();
			});
	}
}


// A damaged savegame can put the first vehicles of a convoy on the map before
// a later one sends the convoy to its depot; dismantled, the convoy takes
// them off their ground instead of leaving it a deleted vehicle.
TEST(convoy_record, a_convoy_in_its_depot_takes_vehicles_on_the_map_off_their_ground)
{
	traffic_world_t w;
	convoi_t* const cnv = new convoi_t(w.sp);
	ASSERT_TRUE(cnv->in_depot());
	grund_t* const gr = w.world->lookup_kartenboden(koord(6, 8));
	ASSERT_NE(gr, nullptr);
	uint8 const before = gr->get_top();
	vehikel_t* const v = vehikelbauer_t::baue(gr->get_pos(), w.sp, nullptr, vehikelbauer_t::get_info("Bus"));
	cnv->add_vehikel(v);
	gr->obj_add(v);
	v->clear_flag(ding_t::off_map);
	cnv->destroy();
	EXPECT_EQ(gr->get_top(), before);
}


// Record ids: a convoy keeps its id from 0.112.3 on, a stop from 0.110.6 on;
// older files hand out fresh ids.
TEST(world_traffic, stops_and_convoys_keep_their_ids_by_version)
{
	struct case_t { char const* version; bool stop_kept; bool convoy_kept; };
	for (case_t const& c : { case_t{ "0.110.5", false, false }, case_t{ "0.110.6", true, false },
	                         case_t{ "0.112.2", true, false }, case_t{ "0.112.3", true, true } }) {
		SCOPED_TRACE(c.version);
		traffic_world_t w;
		haltestelle_t::destroy_halt(w.a);  // B keeps id 2 with id 1 free
		convoi_t* const spare = w.coach();
		convoi_t* const cnv = w.coach();
		spare->destroy();
		uint16 const stop_id = w.b.get_id();
		uint16 const convoy_id = cnv->self.get_id();
		ASSERT_EQ(stop_id, 2);
		ASSERT_EQ(convoy_id, 2);
		std::string const path = temp_path("ids.sve");
		w.save(path, loadsave_t::binary, c.version);
		ASSERT_TRUE(w.world->laden(path.c_str()));
		ASSERT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 1u);
		uint16 const stop_back = haltestelle_t::get_alle_haltestellen().front().get_id();
		EXPECT_EQ(stop_back == stop_id, c.stop_kept) << stop_back;
		ASSERT_NE(w.only_convoy(), nullptr);
		uint16 const convoy_back = w.only_convoy()->self.get_id();
		EXPECT_EQ(convoy_back == convoy_id, c.convoy_kept) << convoy_back;
	}
}


// Games before 0.110.6 name a packet's stops by the square of their first
// tile: passengers aboard and waiting come back bound for the same stops.
TEST(world_traffic, packets_of_old_games_keep_their_stops)
{
	for (char const* version : { "0.110.5", "0.110.6" }) {
		SCOPED_TRACE(version);
		traffic_world_t w;
		convoi_t* const cnv = w.coach();
		w.passengers(cnv, 7);
		ware_t pax(warenbauer_t::passenger_goods);
		pax.amount = 5;
		pax.set_ziel(w.b);
		pax.set_zwischenziel(w.b);
		pax.set_zielpos(koord(23, 9));
		w.a->starte_mit_route(pax);
		std::string const path = temp_path("old_packets.sve");
		w.save(path, loadsave_t::binary, version);
		ASSERT_TRUE(w.world->laden(path.c_str()));
		halthandle_t a, b;
		for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
			(strcmp(h->get_name(), "Bahnhof") == 0 ? b : a) = h;
		}
		ASSERT_TRUE(a.is_bound() && b.is_bound());
		ASSERT_NE(w.only_convoy(), nullptr);
		slist_tpl<ware_t> const& aboard = w.only_convoy()->front()->get_fracht();
		ASSERT_EQ(aboard.get_count(), 1u);
		EXPECT_EQ(aboard.front().get_ziel(), b);
		EXPECT_EQ(aboard.front().get_zwischenziel(), b);
		vector_tpl<ware_t> const* const waiting = a->get_waiting_goods(0);
		ASSERT_NE(waiting, nullptr);
		uint32 amount = 0;
		for (ware_t const& p : *waiting) {
			if (p.amount != 0) {
				amount += p.amount;
				EXPECT_EQ(p.get_ziel(), b);
				EXPECT_EQ(p.get_zwischenziel(), b);
			}
		}
		EXPECT_EQ(amount, 5u);
	}
}

// A packet of an older game naming a square without a stop leaves no stop
// behind there: every stop of the loaded world has an owner and a tile.
TEST(world_traffic, an_old_packet_naming_a_square_without_a_stop_makes_none)
{
	traffic_world_t w;
	w.passengers(w.coach(), 7);
	std::string const path = temp_path("stopless_packet.sve");
	std::string bytes = w.save(path, loadsave_t::xml, "0.110.5");
	// The packet aboard names B by its square: make it name (10,8).
	size_t const packet = bytes.find("<ware_t>", bytes.find("<vehikel_t>"));
	ASSERT_NE(packet, std::string::npos);
	size_t const at = bytes.find("<i16>23</i16>", packet);
	ASSERT_LT(at, bytes.find("</ware_t>", packet));
	bytes.replace(at, 13, "<i16>10</i16>");
	write_file(path, bytes);
	ASSERT_TRUE(w.world->laden(path.c_str()));
	EXPECT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 2u);
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		EXPECT_TRUE(h->get_besitzer() != nullptr && h->has_tiles()) << h->get_init_pos().get_str();
	}
	EXPECT_FALSE(w.world->lookup(koord(10, 8))->get_halt().is_bound());
}


// The owner's money and the convoys' and stops' statistics after a run.
struct outcome_t
{
	sint64 konto;
	std::vector<sint64> stats;
	bool operator==(outcome_t const& o) const { return konto == o.konto && stats == o.stats; }
};

outcome_t outcome_of(traffic_world_t const& w)
{
	outcome_t o{ w.world->get_spieler(0)->get_konto(), {} };
	for (convoihandle_t const& cnv : w.world->convoys()) {
		for (int c = 0; c < convoi_t::MAX_CONVOI_COST; c++) {
			o.stats.push_back(cnv->get_finance_history(0, c));
		}
	}
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		for (int c = 0; c < haltestelle_t::MAX_HALT_COST; c++) {
			o.stats.push_back(h->get_finance_history(0, c));
		}
	}
	return o;
}


// A bus out of its depot carries passengers routed from A to B; a second
// one stays in the depot. Saved in every mode while the first is on its way,
// the world saves the same bytes again after loading, and the loaded world
// ends the journey with the same money and statistics as the saved one.
TEST(world_traffic, a_world_saved_mid_leg_loads_back_and_ends_alike)
{
	for (auto const& m : all_modes) {
		SCOPED_TRACE(m.name);
		traffic_world_t w;
		convoi_t* const cnv = w.coach_in_depot();
		w.coach_in_depot();
		haltestelle_t::step_all_halts();
		haltestelle_t::step_all_halts();
		ware_t pax(warenbauer_t::passenger_goods);
		pax.amount = 10;
		pax.set_zielpos(koord(23, 9));
		ASSERT_EQ(haltestelle_t::search_route(&w.a, 1, false, pax, nullptr), haltestelle_t::ROUTE_FOUND);
		w.a->starte_mit_route(pax);
		ASSERT_TRUE(w.depot->start_convoi(cnv->self, true));
		for (int i = 0; i < 2000 && !(cnv->front()->get_fracht_menge() == 10 && cnv->get_state() == convoi_t::DRIVING); i++) {
			w.run(1);
		}
		w.run(40);
		ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
		ASSERT_EQ(cnv->front()->get_fracht_menge(), 10);

		std::string const first_path = temp_path(std::string(m.name) + "_traffic_1.sve");
		std::string const first = w.save(first_path, m.mode);
		if (char const* const seed = getenv("KOL_TRAFFIC_SEED"); seed && m.mode == loadsave_t::binary) {
			// The seed of the world savegame fuzz target.
			write_file(seed, read_file(first_path));
		}
		w.run(400);
		outcome_t const uninterrupted = outcome_of(w);
		ASSERT_EQ(w.b->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 10);

		// The first save after a load is the file loaded.
		ASSERT_TRUE(w.world->laden(first_path.c_str()));
		std::string const second_path = temp_path(std::string(m.name) + "_traffic_2.sve");
		std::string const second = w.save(second_path, m.mode);
		EXPECT_TRUE(first == second) << "the reloaded world differs";
		ASSERT_TRUE(w.world->laden(second_path.c_str()));
		std::string const third = w.save(temp_path(std::string(m.name) + "_traffic_3.sve"), m.mode);
		EXPECT_TRUE(second == third) << "the re-saved world differs";
		ASSERT_EQ(w.world->convoys().get_count(), 2u);
		EXPECT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 2u);
		depot_t const* const depot = dynamic_cast<depot_t const*>(w.world.ground(3, 8)->get_depot());
		ASSERT_NE(depot, nullptr);
		EXPECT_EQ(depot->convoi_count(), 1u);
		w.run(400);
		EXPECT_TRUE(outcome_of(w) == uninterrupted);
		EXPECT_EQ(w.b->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 10);  // B came back with its id
	}
}


// A convoy waiting in its depot comes back from a load as it was saved:
// the depot in its schedule stays, and so do its lock and its vehicles.
TEST(world_traffic, a_convoy_in_its_depot_loads_as_it_was_saved)
{
	traffic_world_t w;
	w.coach_in_depot("0|1|3,8,0,0,0|5,8,0,0,0|23,8,0,0,0|");
	w.run(8);
	std::string const path = temp_path("in_depot_1.sve");
	std::string const first = w.save(path, loadsave_t::xml);
	ASSERT_TRUE(w.world->laden(path.c_str()));
	convoi_t const* const cnv = w.only_convoy();
	ASSERT_NE(cnv, nullptr);
	EXPECT_TRUE(cnv->in_depot());
	EXPECT_EQ(cnv->get_schedule()->get_count(), 3u);
	EXPECT_TRUE(first == w.save(temp_path("in_depot_2.sve"), loadsave_t::xml)) << "the reloaded world differs";
}


// A damaged savegame may give a convoy on its way no schedule: with a depot
// at its home it is sent there, off the squares it stood on, into the
// depot's list and out of the world's moving ones, not left standing as it
// was in a state that says it is in its depot.
TEST(world_traffic, a_convoy_on_its_way_without_a_schedule_loads_into_its_depot)
{
	traffic_world_t w;
	convoi_t* const cnv = w.coach();
	cnv->set_home_depot(w.depot->get_pos());
	cnv->take_schedule(nullptr);
	std::string const path = temp_path("no_schedule.sve");
	w.save(path);
	ASSERT_TRUE(w.world->laden(path.c_str()));
	std::remove(path.c_str());
	convoi_t* const loaded = w.only_convoy();
	ASSERT_NE(loaded, nullptr);
	EXPECT_TRUE(loaded->in_depot());
	depot_t const* const dep = dynamic_cast<depot_t const*>(w.world->lookup_kartenboden(koord(3, 8))->get_depot());
	ASSERT_NE(dep, nullptr);
	EXPECT_EQ(dep->convoi_count(), 1u);
	EXPECT_EQ(dep->get_convoi(0), loaded->self);
	grund_t const* const stop = w.world->lookup_kartenboden(koord(5, 8));
	EXPECT_FALSE(stop->obj_ist_da(loaded->front())) << "the coach still stands at the stop";
	EXPECT_TRUE(loaded->front()->get_flag(ding_t::off_map));
	EXPECT_FALSE(w.world->get_sync_main().is_contained(loaded));
}


// A convoy that has no way on from its stop keeps a route of that one tile,
// and a damaged savegame may give a route shorter than the buses' place on
// it. Saved with its buses out of line (here piled on one place), the load
// puts them back in line only along the route there is, and on a route of
// one tile leaves the convoy without a route, instead of ending the program.
TEST(world_traffic, a_convoy_out_of_line_loads_whatever_its_route_holds)
{
	struct case_t { sint16 route_to; uint16 placed_at; convoi_t::states state; char const* name; };
	for (case_t const& t : { case_t{ 5, 0, convoi_t::NO_ROUTE, "one tile" },
	                         case_t{ 6, 12, convoi_t::WAITING_FOR_CLEARANCE, "shorter than the buses' place on it" } }) {
		SCOPED_TRACE(t.name);
		traffic_world_t w;
		convoi_t* const c = w.coach();
		for (int i = 0; i < 2; i++) {
			vehikel_t* const v = vehikelbauer_t::baue(w.world.ground(5, 8)->get_pos(), w.sp, nullptr, vehikelbauer_t::get_info("Bus"));
			v->betrete_feld();
			ASSERT_TRUE(c->add_vehikel(v));
		}
		route_t* const route = c->access_route();
		route->clear();
		for (sint16 x = 5; x <= 20; x++) {
			route->append(w.world.ground(x, 8)->get_pos());
		}
		if (t.placed_at > 0) {
			for (uint8 i = 0; i < 3; i++) {
				vehikel_t* const v = c->get_vehikel(i);
				v->verlasse_feld();
				v->place_on_route(t.placed_at, true);
				v->betrete_feld();
			}
		}
		route->truncate_after((uint32)(t.route_to - 5));
		c->set_state(convoi_t::NO_ROUTE);
		std::string const path = temp_path("out_of_line.sve");
		w.save(path);
		ASSERT_TRUE(w.world->laden(path.c_str()));
		convoi_t const* const cnv = w.only_convoy();
		ASSERT_NE(cnv, nullptr);
		EXPECT_EQ(cnv->get_state(), t.state);
		EXPECT_EQ(cnv->get_vehikel_anzahl(), 3u);
	}
}


// The tiles of a convoy's life are 64 bits in the record and in the convoy:
// a count beyond 32 bits comes back whole.
TEST(world_traffic, the_distance_of_a_convoys_life_keeps_64_bits)
{
	traffic_world_t w;
	convoi_t* const cnv = w.coach_in_depot();
	for (int i = 0; i < 777; i++) {
		cnv->book_tile_costs(nullptr);
	}
	for (int m = 0; m < 12; m++) {
		cnv->new_month();  // the monthly rows forget the tiles, the life keeps them
	}
	std::string const path = temp_path("distance.sve");
	std::string text = w.save(path, loadsave_t::xml);
	std::string const saved = "<i64>777</i64>";
	ASSERT_EQ(count_of(text, saved), 1);
	text.replace(text.find(saved), saved.size(), "<i64>4294968073</i64>");
	write_file(path, text);
	ASSERT_TRUE(w.world->laden(path.c_str()));
	convoi_t const* const loaded = w.only_convoy();
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(loaded->get_total_distance_traveled(), 4294968073);
	EXPECT_EQ(count_of(w.save(path, loadsave_t::xml), "<i64>4294968073</i64>"), 1);
}


// Emptied slots of a stop's goods and a list holding only such slots come
// back as nothing: the first save after a load is the file loaded, at the
// wide and at the older 16-bit count.
TEST(world_traffic, a_stop_with_emptied_goods_slots_saves_what_it_loaded)
{
	for (char const* version : { "0.112.4", "0.112.2" }) {
		SCOPED_TRACE(version);
		traffic_world_t w;
		auto packet = [&](uint32 amount, koord to) {
			ware_t pax(warenbauer_t::passenger_goods);
			pax.amount = amount;
			pax.set_ziel(w.b);
			pax.set_zwischenziel(w.b);
			pax.set_zielpos(to);
			return pax;
		};
		w.a->store_goods(packet(0, koord(23, 9)));
		w.a->store_goods(packet(4, koord(22, 9)));
		w.b->store_goods(packet(0, koord(5, 9)));
		w.a->recalc_status_farbe();  // the waiting total, as a step keeps it
		std::string const path = temp_path("slots_1.sve");
		std::string const first = w.save(path, loadsave_t::xml, version);
		ASSERT_TRUE(w.world->laden(path.c_str()));
		EXPECT_TRUE(first == w.save(temp_path("slots_2.sve"), loadsave_t::xml, version)) << "the reloaded world differs";
	}
}


TEST(world_traffic, a_damaged_convoy_fails_the_load_with_an_empty_world)
{
	traffic_world_t w;
	convoi_t* const cnv = w.coach();
	cnv->set_name("Marker");
	std::string const path = temp_path("damaged_traffic.sve");
	std::string bytes = w.save(path);
	size_t const at = bytes.find("Marker");
	ASSERT_NE(at, std::string::npos);
	ASSERT_EQ((uint8)bytes[at + 6], 66);  // the type code of the road vehicle after the name
	bytes[at + 6] = 99;
	write_file(path, bytes);

	recording_news_t news;
	EXPECT_FALSE(w.world->laden(path.c_str()));
	EXPECT_TRUE(news.saw("Kann Spielstand\nnicht laden.\n"));
	EXPECT_TRUE(w.world->convoys().empty());
	EXPECT_TRUE(haltestelle_t::get_alle_haltestellen().empty());
	EXPECT_NE(w.world->get_spieler(0), nullptr);
	// The empty world is whole: it saves and loads again.
	std::string const again = temp_path("damaged_traffic_again.sve");
	w.save(again);
	EXPECT_TRUE(w.world->laden(again.c_str()));
}


// The view follows a followed coach from stop to stop, its first vehicle
// within a square of the view's centre, and stays once let go.
TEST(world_traffic, the_view_keeps_a_followed_convoy_in_its_centre)
{
	traffic_world_t w;
	convoi_t* const cnv = w.coach();
	karte_t* const welt = w.world.get();
	welt->set_follow_convoi(cnv->self);
	std::vector<koord> views;
	for (int frame = 0; frame < 1200; frame++) {
		welt->sync_step(50, true, true);
		if (frame % 4 == 3) {
			welt->step();
		}
		koord const centre = welt->calc_world_position(cnv->front()->get_pos());
		koord const view = welt->get_world_position();
		EXPECT_LE(abs(view.x - centre.x) + abs(view.y - centre.y), 2) << "frame " << frame;
		if (views.empty() || views.back() != view) {
			views.push_back(view);
		}
	}
	EXPECT_GT(views.size(), 10u);  // it went along the road
	welt->set_follow_convoi(convoihandle_t());
	koord const kept = welt->get_world_position();
	for (int frame = 0; frame < 100; frame++) {
		welt->sync_step(50, true, true);
	}
	EXPECT_EQ(welt->get_world_position(), kept);
}


// Every version the saver offers, binary and XML: a world with a coach on
// its way carrying passengers, one in the depot and waiting passengers
// saved at it loads with its convoys and stops, and saves the same bytes
// again after loading.
TEST(world_traffic, every_offered_version_loads_and_saves_again_alike)
{
	char const* const versions[] = { "0.112.4", "0.112.3", "0.112.2", "0.112.1", "0.112.0", "0.111.4", "0.111.3",
		"0.111.2", "0.111.1", "0.111.0", "0.110.6", "0.110.5", "0.110.4", "0.110.1", "0.110.0", "0.102.5",
		"0.102.4", "0.102.3", "0.102.2", "0.102.1", "0.101.0", "0.100.1", "0.100.0", "0.99.18", "0.99.17" };
	for (loadsave_t::mode_t const mode : { loadsave_t::binary, loadsave_t::xml }) {
		for (char const* const version : versions) {
			SCOPED_TRACE(testing::Message() << version << (mode == loadsave_t::xml ? " xml" : " binary"));
			traffic_world_t w;
			convoi_t* const cnv = w.coach();
			w.passengers(cnv, 7);
			convoi_t* const parked = w.coach_in_depot();
			linehandle_t const line =
				w.sp->get_line_management().create_line_with_schedule(kolline_t::truckline, w.sp, parked->get_schedule());
			line->set_name("Ringlinie");
			parked->set_line(line);
			ware_t pax(warenbauer_t::passenger_goods);
			pax.amount = 5;
			pax.set_ziel(w.b);
			pax.set_zwischenziel(w.b);
			pax.set_zielpos(koord(23, 9));
			w.a->starte_mit_route(pax);
			w.run(60);
			std::string const name = std::string("tv") + version + (mode == loadsave_t::xml ? "x" : "b");
			std::string const first_path = temp_path(name + "_1.sve");
			w.save(first_path, mode, version);
			ASSERT_TRUE(w.world->laden(first_path.c_str()));
			ASSERT_EQ(w.world->convoys().get_count(), 2u);
			EXPECT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 2u);
			ASSERT_EQ(w.world->get_spieler(0)->get_line_management().get_line_count(), 1u);
			std::string const second_path = temp_path(name + "_2.sve");
			std::string const second = w.save(second_path, mode, version);
			ASSERT_TRUE(w.world->laden(second_path.c_str()));
			std::string const third = w.save(temp_path(name + "_3.sve"), mode, version);
			EXPECT_TRUE(second == third) << "the re-saved world differs";
		}
	}
}


// Games before 0.101.0 hold players 0 to 7 only: a convoy of a later slot is
// left out of such a game, which then loads with the other convoys.
TEST(world_traffic, old_games_leave_out_the_convoys_of_players_they_cannot_hold)
{
	for (char const* version : { "0.100.0", "0.101.0" }) {
		SCOPED_TRACE(version);
		traffic_world_t w;
		w.coach();
		ASSERT_EQ(w.world->create_player(8, 1), nullptr);
		spieler_t* const late = w.world->get_spieler(8);
		convoi_t* const cnv = new convoi_t(late);
		vehikel_t* const v = vehikelbauer_t::baue(w.world.ground(10, 8)->get_pos(), late, nullptr, vehikelbauer_t::get_info("Coach"));
		v->betrete_feld();
		cnv->add_vehikel(v);
		autofahrplan_t* const fpl = new autofahrplan_t();
		EXPECT_TRUE(fpl->append(w.world.ground(10, 8)));
		EXPECT_TRUE(fpl->append(w.world.ground(20, 8)));
		fpl->eingabe_abschliessen();
		cnv->take_schedule(fpl);
		cnv->set_state(convoi_t::LOADING);
		w.world->add_sync_steppable(cnv);
		std::string const path = temp_path("late_player.sve");
		w.save(path, loadsave_t::binary, version);
		ASSERT_TRUE(w.world->laden(path.c_str()));
		bool const holds_late = std::string(version) == "0.101.0";
		EXPECT_EQ(w.world->convoys().get_count(), holds_late ? 2u : 1u);
		EXPECT_EQ(w.world->get_spieler(8) != nullptr, holds_late);
	}
}


// An old game may hold a convoy on a square whose road was taken from under
// it: the load gives a world that runs, and saves and loads alike.
TEST(world_traffic, a_convoy_on_a_square_without_its_way_loads_into_a_world_that_runs)
{
	traffic_world_t w;
	convoi_t* const cnv = w.coach_in_depot();
	ASSERT_TRUE(w.depot->start_convoi(cnv->self, true));
	for (int i = 0; i < 400 && cnv->get_state() != convoi_t::DRIVING; i++) {
		w.run(1);
	}
	w.run(20);
	ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
	koord3d const at = cnv->front()->get_pos();
	grund_t* const gr = w.world->lookup(at);
	ASSERT_NE(gr, nullptr);
	gr->weg_entfernen(road_wt, true);
	ASSERT_EQ(gr->get_weg(road_wt), nullptr);

	std::string const path = temp_path("wayless.sve");
	w.save(path);
	ASSERT_TRUE(w.world->laden(path.c_str()));
	w.run(400);
	std::string const second = w.save(temp_path("wayless_2.sve"));
	ASSERT_TRUE(w.world->laden(temp_path("wayless_2.sve").c_str()));
	EXPECT_TRUE(second == w.save(temp_path("wayless_3.sve"))) << "the re-saved world differs";
	w.run(400);
}


// ---- the world changed under running convoys ----

namespace {

// Saves the world, loads it back and checks that the loaded world saves the
// same bytes again.
void save_and_reload(traffic_world_t& w, std::string const& name)
{
	SCOPED_TRACE(name);
	std::string const path = temp_path(name + "_1.sve");
	std::string const first = w.save(path, loadsave_t::xml);
	ASSERT_TRUE(w.world->laden(path.c_str()));
	EXPECT_TRUE(first == w.save(temp_path(name + "_2.sve"), loadsave_t::xml)) << "the reloaded world differs";
}

// Runs single frames until the convoy's state is the one wanted.
bool run_until(traffic_world_t& w, convoihandle_t cnv, convoi_t::states state, int frames = 4000)
{
	for (int i = 0; i < frames && cnv.is_bound() && cnv->get_state() != state; i++) {
		w.run(4);
	}
	return cnv.is_bound() && cnv->get_state() == state;
}

// Runs until one more convoy has arrived at the stop.
bool run_until_arrival(traffic_world_t& w, halthandle_t halt, int frames = 4000)
{
	sint64 const before = halt->get_finance_history(0, haltestelle_t::HALT_CONVOIS_ARRIVED);
	for (int i = 0; i < frames && halt->get_finance_history(0, haltestelle_t::HALT_CONVOIS_ARRIVED) == before; i++) {
		w.run(4);
	}
	return halt->get_finance_history(0, haltestelle_t::HALT_CONVOIS_ARRIVED) != before;
}

template<class T> void run_command(traffic_world_t& w, std::string const& command)
{
	T tool;
	tool.set_default_param(command.c_str());
	w.world->set_werkzeug(&tool, w.world->get_spieler(0));  // the players are new after a load
}

} // namespace


// The stop a convoy loads at goes with its building while the convoy stands
// there: the convoy gives up waiting on the bare road, the world saves and
// loads, and the convoy goes on to B.
TEST(live_edit, the_stop_a_convoy_loads_at_is_removed_under_it)
{
	traffic_world_t w;
	// A waits for a full load that never comes.
	convoihandle_t const cnv = w.coach_in_depot("0|1|5,8,0,100,0|23,8,0,0,0|")->self;
	ASSERT_TRUE(w.depot->start_convoi(cnv, true));
	ASSERT_TRUE(run_until(w, cnv, convoi_t::LOADING));
	ASSERT_EQ(cnv->front()->get_pos().get_2d(), koord(5, 8));
	wkz_remover_t remover;
	EXPECT_EQ(remover.work(w.world.get(), w.sp, w.world.ground(5, 8)->get_pos()), nullptr);
	EXPECT_FALSE(w.a.is_bound());
	w.run(100);
	EXPECT_NE(cnv->get_state(), convoi_t::LOADING);
	save_and_reload(w, "stop_gone_loading");
	ASSERT_TRUE(run_until_arrival(w, w.b));
	save_and_reload(w, "stop_gone_loading_b");
	ASSERT_TRUE(run_until_arrival(w, w.b));
}


// The depot a convoy drives to is removed on its way: the convoy goes on
// with its schedule and the world saves and loads.
TEST(live_edit, the_depot_a_convoy_drives_to_is_removed)
{
	traffic_world_t w;
	convoihandle_t const cnv = w.coach_in_depot("0|1|5,8,0,0,0|23,8,0,0,0|3,8,0,0,0|")->self;
	ASSERT_TRUE(w.depot->start_convoi(cnv, true));
	for (int i = 0; i < 400 && !(cnv->get_state() == convoi_t::DRIVING && cnv->get_schedule()->get_aktuell() == 2); i++) {
		w.run(4);
	}
	ASSERT_EQ(cnv->get_schedule()->get_aktuell(), 2);
	ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
	wkz_remover_t remover;
	EXPECT_EQ(remover.work(w.world.get(), w.sp, w.world.ground(3, 8)->get_pos()), nullptr);
	EXPECT_EQ(w.world.ground(3, 8)->get_depot(), nullptr);
	w.depot = nullptr;
	w.run(400);
	save_and_reload(w, "depot_gone");
	ASSERT_TRUE(run_until_arrival(w, w.b));
	ASSERT_TRUE(run_until_arrival(w, w.a));
	save_and_reload(w, "depot_gone_b");
}


// A convoy sold on its way with passengers aboard: the passengers are lost
// and counted nowhere, the convoy leaves the stops' lists and the world saves.
TEST(live_edit, a_convoy_sold_on_its_way_loses_its_passengers)
{
	traffic_world_t w;
	convoihandle_t const cnv = w.coach_in_depot()->self;
	haltestelle_t::step_all_halts();
	haltestelle_t::step_all_halts();
	ware_t pax(warenbauer_t::passenger_goods);
	pax.amount = 10;
	pax.set_zielpos(koord(23, 9));
	ASSERT_EQ(haltestelle_t::search_route(&w.a, 1, false, pax, nullptr), haltestelle_t::ROUTE_FOUND);
	w.a->starte_mit_route(pax);
	ASSERT_TRUE(w.depot->start_convoi(cnv, true));
	for (int i = 0; i < 2000 && !(cnv->front()->get_fracht_menge() == 10 && cnv->get_state() == convoi_t::DRIVING); i++) {
		w.run(1);
	}
	w.run(40);
	ASSERT_EQ(cnv->front()->get_fracht_menge(), 10);
	run_command<wkz_change_convoi_t>(w, std::string("x,") + std::to_string(cnv.get_id()));
	w.run(40);
	EXPECT_FALSE(cnv.is_bound());
	EXPECT_EQ(w.world->convoys().get_count(), 0u);
	EXPECT_EQ(w.a->count_waiting(warenbauer_t::passenger_goods), 0u);
	EXPECT_EQ(w.b->count_waiting(warenbauer_t::passenger_goods), 0u);
	save_and_reload(w, "sold_with_pax");
	w.run(400);
}


namespace {

// A road line of the first player calling at A and B, with the convoy
// driving on it from the depot towards B.
linehandle_t line_with_driving_coach(traffic_world_t& w, convoihandle_t& cnv)
{
	if (linehandle_t::get_size() == 0) {
		linehandle_t::init(64);
	}
	linehandle_t const line = w.sp->get_line_management().create_line(kolline_t::truckline, w.sp);
	EXPECT_TRUE(line->get_schedule()->sscanf_schedule(w.world.get(), "0|1|5,8,0,0,0|23,8,0,0,0|"));
	line->get_schedule()->eingabe_abschliessen();
	cnv = w.coach_in_depot()->self;
	cnv->set_line(line);
	EXPECT_TRUE(w.depot->start_convoi(cnv, true));
	for (int i = 0; i < 400 && !(cnv->get_state() == convoi_t::DRIVING && cnv->get_schedule()->get_aktuell() == 1); i++) {
		w.run(4);
	}
	EXPECT_EQ(cnv->get_state(), convoi_t::DRIVING);
	return line;
}

std::string line_command(char letter, linehandle_t line, std::string const& arg = "")
{
	return std::string(1, letter) + "," + std::to_string(line.get_id()) + "," + arg;
}

} // namespace


// A line's schedule emptied while its convoy is between stops: the convoy
// has no route (and says so), the world saves and loads, and the schedule
// given back sends it on to B.
TEST(live_edit, a_lines_schedule_emptied_and_given_back_under_its_convoy)
{
	traffic_world_t w;
	convoihandle_t cnv;
	linehandle_t const line = line_with_driving_coach(w, cnv);
	run_command<wkz_change_line_t>(w, line_command('g', line, "0|1|"));
	EXPECT_TRUE(line->get_schedule()->empty());
	w.run(40);
	EXPECT_EQ(cnv->get_state(), convoi_t::NO_ROUTE);
	save_and_reload(w, "line_emptied");
	linehandle_t const loaded = w.only_convoy()->get_line();
	ASSERT_TRUE(loaded.is_bound());
	run_command<wkz_change_line_t>(w, line_command('g', loaded, "0|1|5,8,0,0,0|23,8,0,0,0|"));
	ASSERT_TRUE(run_until_arrival(w, w.b));
	ASSERT_TRUE(run_until_arrival(w, w.a));
	save_and_reload(w, "line_emptied_b");
}


// A convoy moved from one line to another between stops, and its old line
// deleted once it has no convoy left: the world saves and loads, and the
// convoy serves its new line.
TEST(live_edit, a_convoy_moved_to_another_line_mid_way)
{
	traffic_world_t w;
	convoihandle_t cnv;
	linehandle_t const first = line_with_driving_coach(w, cnv);
	linehandle_t const second = w.sp->get_line_management().create_line(kolline_t::truckline, w.sp);
	run_command<wkz_change_line_t>(w, line_command('g', second, "0|1|23,8,0,0,0|5,8,0,0,0|"));
	run_command<wkz_change_convoi_t>(w, std::string("l,") + std::to_string(cnv.get_id()) + "," + std::to_string(second.get_id()));
	EXPECT_EQ(cnv->get_line(), second);
	EXPECT_EQ(first->count_convoys(), 0u);
	EXPECT_EQ(second->count_convoys(), 1u);
	run_command<wkz_change_line_t>(w, line_command('d', first));
	EXPECT_FALSE(first.is_bound());
	save_and_reload(w, "line_moved");
	ASSERT_TRUE(run_until_arrival(w, w.b));
	ASSERT_TRUE(run_until_arrival(w, w.a));
	EXPECT_EQ(w.world->get_spieler(0)->get_line_management().get_line_count(), 1u);
	save_and_reload(w, "line_moved_b");
}


// The last convoy of a line sold on its way, then the line deleted: no
// convoy or stop keeps the line, and the world saves and loads.
TEST(live_edit, the_last_convoy_of_a_line_sold_and_the_line_deleted)
{
	traffic_world_t w;
	convoihandle_t cnv;
	linehandle_t const line = line_with_driving_coach(w, cnv);
	run_command<wkz_change_convoi_t>(w, std::string("x,") + std::to_string(cnv.get_id()));
	w.run(40);
	EXPECT_FALSE(cnv.is_bound());
	ASSERT_TRUE(line.is_bound());
	EXPECT_EQ(line->count_convoys(), 0u);
	run_command<wkz_change_line_t>(w, line_command('d', line));
	EXPECT_FALSE(line.is_bound());
	for (halthandle_t const h : { w.a, w.b }) {
		EXPECT_TRUE(h->get_serving_lines().empty());
		EXPECT_TRUE(h->get_serving_convoys().empty());
	}
	save_and_reload(w, "line_sold");
	w.run(400);
}


// A convoy sent by a schedule text to a stop of another company and to no
// stop at all: it neither loads there nor stops for good, and the world
// saves and loads alike.
TEST(live_edit, a_schedule_naming_another_companys_stop)
{
	traffic_world_t w;
	spieler_t* const rival = w.world.player(2);
	halthandle_t const theirs = goods_stop(w.world, koord(14, 8), rival);
	theirs->set_name("Rival");
	convoihandle_t const cnv = w.coach_in_depot()->self;
	ASSERT_TRUE(w.depot->start_convoi(cnv, true));
	ASSERT_TRUE(run_until_arrival(w, w.a));
	run_command<wkz_change_convoi_t>(w, std::string("g,") + std::to_string(cnv.get_id()) + ",0|1|14,8,0,0,0|23,8,0,0,0|");
	EXPECT_TRUE(run_until_arrival(w, w.b));
	EXPECT_EQ(theirs->get_finance_history(0, haltestelle_t::HALT_CONVOIS_ARRIVED), 0);
	save_and_reload(w, "rival_stop");
	EXPECT_TRUE(run_until_arrival(w, w.b));
	run_command<wkz_change_convoi_t>(w, std::string("g,") + std::to_string(w.only_convoy()->self.get_id()) + ",0|1|");
	w.run(100);
	EXPECT_EQ(w.only_convoy()->get_state(), convoi_t::NO_ROUTE);
	save_and_reload(w, "no_stops");
	w.run(100);
}


// A depot removed while a convoy of three buses is still leaving it: the
// convoy drives out in one piece, and the world saves and loads.
TEST(live_edit, a_depot_removed_while_a_convoy_leaves_it)
{
	traffic_world_t w;
	convoi_t* const c = w.coach_in_depot();
	for (int i = 0; i < 2; i++) {
		vehikel_t* const v = vehikelbauer_t::baue(w.depot->get_pos(), w.sp, nullptr, vehikelbauer_t::get_info("Bus"));
		v->set_flag(ding_t::off_map);
		ASSERT_TRUE(c->add_vehikel(v));
	}
	convoihandle_t const cnv = c->self;
	ASSERT_TRUE(w.depot->start_convoi(cnv, true));
	for (int i = 0; i < 400 && cnv->get_state() != convoi_t::LEAVING_DEPOT; i++) {
		w.world->step();
		w.world->sync_step(20, true, false);
	}
	ASSERT_EQ(cnv->get_state(), convoi_t::LEAVING_DEPOT);
	wkz_remover_t remover;
	EXPECT_EQ(remover.work(w.world.get(), w.sp, w.world.ground(3, 8)->get_pos()), nullptr);
	w.depot = nullptr;
	w.run(40);
	save_and_reload(w, "leaving");
	ASSERT_TRUE(run_until_arrival(w, w.b));
	for (uint8 i = 0; i < w.only_convoy()->get_vehikel_anzahl(); i++) {
		vehikel_t const* const v = w.only_convoy()->get_vehikel(i);
		EXPECT_FALSE(v->get_flag(ding_t::off_map)) << i;
		grund_t const* const gr = w.world->lookup(v->get_pos());
		ASSERT_NE(gr, nullptr) << i;
		EXPECT_TRUE(gr->obj_ist_da(v)) << i;
	}
	save_and_reload(w, "leaving_b");
}


// Two convoys of three buses started together: the second waits at the doors
// behind the first, then drives out one bus after the other instead of
// carrying the two still inside piled up under its first bus, and the world
// saves and loads alike.
TEST(live_edit, a_convoy_held_at_the_depot_doors_drives_out_in_one_piece)
{
	traffic_world_t w;
	std::vector<convoihandle_t> both;
	for (int n = 0; n < 2; n++) {
		convoi_t* const c = w.coach_in_depot("0|1|23,8,0,0,0|");
		for (int i = 0; i < 2; i++) {
			vehikel_t* const v = vehikelbauer_t::baue(w.depot->get_pos(), w.sp, nullptr, vehikelbauer_t::get_info("Bus"));
			v->set_flag(ding_t::off_map);
			ASSERT_TRUE(c->add_vehikel(v));
		}
		both.push_back(c->self);
	}
	ASSERT_TRUE(w.depot->start_all_convoys());
	convoihandle_t const second = both[1];
	bool waited_at_doors = false;
	for (int i = 0; i < 400 && second->get_vehikel(2)->get_pos() == w.depot->get_pos(); i++) {
		w.world->sync_step(100, true, false);
		if (i % 4 == 3) {
			w.world->step();
		}
		waited_at_doors |= second->is_waiting();
	}
	ASSERT_TRUE(waited_at_doors);
	w.run(60);
	for (uint8 i = 1; i < 3; i++) {
		vehikel_t const* const ahead = second->get_vehikel(i - 1);
		vehikel_t const* const v = second->get_vehikel(i);
		EXPECT_FALSE(v->get_pos() == ahead->get_pos() && v->get_steps() == ahead->get_steps()) << "bus " << (int)i << " under the one ahead";
	}
	save_and_reload(w, "held_at_doors");
}


// A convoy of three buses back in its depot (its buses there belong to no
// square), the map turned and the convoy started again: a game saved before
// it drives out loads, with all its buses.
TEST(live_edit, a_convoy_home_in_its_depot_turned_with_the_map_and_started_again)
{
	traffic_world_t w;
	convoi_t* const c = w.coach_in_depot("0|1|5,8,0,0,0|3,8,0,0,0|");
	for (int i = 0; i < 2; i++) {
		vehikel_t* const v = vehikelbauer_t::baue(w.depot->get_pos(), w.sp, nullptr, vehikelbauer_t::get_info("Bus"));
		v->set_flag(ding_t::off_map);
		ASSERT_TRUE(c->add_vehikel(v));
	}
	convoihandle_t const cnv = c->self;
	ASSERT_TRUE(w.depot->start_convoi(cnv, true));
	ASSERT_TRUE(run_until_arrival(w, w.a));
	ASSERT_TRUE(run_until(w, cnv, convoi_t::INITIAL));
	w.world->rotate90();
	depot_t* const dep = dynamic_cast<depot_t*>(w.world->lookup(cnv->get_home_depot())->get_depot());
	ASSERT_NE(dep, nullptr);
	cnv->get_schedule()->append(w.world->lookup_kartenboden(w.a->get_init_pos()));
	ASSERT_TRUE(dep->start_convoi(cnv, true));
	std::string const path = temp_path("turned_and_started.sve");
	w.save(path);
	ASSERT_TRUE(w.world->laden(path.c_str()));
	ASSERT_NE(w.only_convoy(), nullptr);
	EXPECT_EQ(w.only_convoy()->get_vehikel_anzahl(), 3u);
}


// A convoy's first stop moved onto its second while it drives there: its
// schedule names one place only and ends up empty; the convoy says it has
// no route instead of driving on without stops, and the world saves and
// loads alike.
TEST(live_edit, a_stop_moved_onto_the_other_stop_of_a_driving_convoy)
{
	traffic_world_t w;
	convoihandle_t const cnv = w.coach_in_depot()->self;
	ASSERT_TRUE(w.depot->start_convoi(cnv, true));
	for (int i = 0; i < 400 && !(cnv->get_state() == convoi_t::DRIVING && cnv->get_schedule()->get_aktuell() == 1); i++) {
		w.run(4);
	}
	ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
	wkz_stop_moving_t tool;
	tool.flags = werkzeug_t::WFL_LOCAL;
	tool.init(w.world.get(), w.sp);
	ASSERT_STREQ(tool.work(w.world.get(), w.sp, w.world.ground(5, 8)->get_pos()), "");
	ASSERT_EQ(tool.work(w.world.get(), w.sp, w.world.ground(23, 8)->get_pos()), nullptr);
	EXPECT_TRUE(cnv->get_schedule()->empty());
	w.run(800);
	EXPECT_EQ(cnv->get_state(), convoi_t::NO_ROUTE);
	save_and_reload(w, "moved_onto_other");
	w.run(400);
}


// The road cut in front of a driving bus: the bus stops short of the gap,
// the world saves and loads while it stands there, and once the road is
// laid again the bus goes on to B.
TEST(live_edit, the_road_cut_ahead_of_a_driving_bus_and_laid_again)
{
	traffic_world_t w;
	convoihandle_t const cnv = w.coach_in_depot()->self;
	ASSERT_TRUE(w.depot->start_convoi(cnv, true));
	for (int i = 0; i < 400 && !(cnv->get_state() == convoi_t::DRIVING && cnv->get_schedule()->get_aktuell() == 1 &&
	                             cnv->front()->get_pos().x >= 8); i++) {
		w.run(4);
	}
	ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
	wkz_remover_t remover;
	ASSERT_EQ(remover.work(w.world.get(), w.sp, w.world.ground(14, 8)->get_pos()), nullptr);
	ASSERT_EQ(w.world.ground(14, 8)->get_weg(road_wt), nullptr);
	w.run(400);
	EXPECT_LT(cnv->front()->get_pos().x, 14);
	EXPECT_EQ(cnv->get_state(), convoi_t::NO_ROUTE);
	save_and_reload(w, "road_cut");
	w.world.lay_road({ koord(13, 8), koord(14, 8), koord(15, 8) });
	w.world.ground(14, 8)->get_weg(road_wt)->set_besch(wegbauer_t::get_besch("Asphalt"));
	EXPECT_TRUE(run_until_arrival(w, w.b));
}


// A line's convoy waits for a full load at A: a stop put into the line
// elsewhere keeps it loading there, A made public under it keeps it too,
// and the line's minimum load taken away lets it leave for B.
TEST(live_edit, a_convoy_waiting_for_a_full_load_while_its_line_and_stop_change)
{
	traffic_world_t w;
	if (linehandle_t::get_size() == 0) {
		linehandle_t::init(64);
	}
	halthandle_t const c = goods_stop(w.world, koord(14, 8), w.sp);
	c->set_name("Mitte");
	linehandle_t const line = w.sp->get_line_management().create_line(kolline_t::truckline, w.sp);
	run_command<wkz_change_line_t>(w, line_command('g', line, "0|1|5,8,0,100,0|23,8,0,0,0|"));
	convoihandle_t const cnv = w.coach_in_depot("0|1|5,8,0,100,0|23,8,0,0,0|")->self;
	cnv->set_line(line);
	ASSERT_TRUE(w.depot->start_convoi(cnv, true));
	ASSERT_TRUE(run_until(w, cnv, convoi_t::LOADING));
	run_command<wkz_change_line_t>(w, line_command('g', line, "0|1|5,8,0,100,0|14,8,0,0,0|23,8,0,0,0|"));
	w.run(100);
	EXPECT_EQ(cnv->get_state(), convoi_t::LOADING);
	EXPECT_EQ(cnv->get_schedule()->get_aktuell(), 0);
	w.a->make_public(w.sp);
	w.run(100);
	EXPECT_EQ(cnv->get_state(), convoi_t::LOADING);
	EXPECT_EQ(cnv->get_line(), line);
	run_command<wkz_change_line_t>(w, line_command('g', line, "0|1|5,8,0,0,0|14,8,0,0,0|23,8,0,0,0|"));
	ASSERT_TRUE(run_until_arrival(w, c));
	save_and_reload(w, "full_load_changes");
	ASSERT_TRUE(run_until_arrival(w, w.b));
}


// Seeded damage to a saved world with traffic, in every mode: bytes
// flipped, ranges zeroed, repeated or cut out, lengths changed, and the
// compressed streams damaged as they lie on the disk. Each load is refused
// with a valid empty world or gives a world that runs, saves and loads
// again; none asks for a huge block of memory. A seed that found a fault
// stays in the list below; KOL_MUTATION_SEED / KOL_MUTATION_COUNT search on.
TEST(world_traffic, damaged_savegames_of_every_mode_are_refused_or_load_whole)
{
	traffic_world_t w;
	convoi_t* const cnv = w.coach_in_depot();
	w.coach_in_depot();
	w.coach()->set_name("Marker");
	haltestelle_t::step_all_halts();
	ASSERT_TRUE(w.depot->start_convoi(cnv->self, true));
	w.run(60);
	struct form_t
	{
		loadsave_t::mode_t mode;
		std::string bytes;  // as they lie on the disk
		size_t keep;        // the header, left whole
		std::string plain;  // of a compressed form: what it inflates to
	};
	std::vector<form_t> forms;
	for (auto const& m : all_modes) {
		std::string const path = temp_path(std::string(m.name) + "_whole.sve");
		w.save(path, m.mode);
		std::string const bytes = read_file(path);
		size_t keep = 0;
		if (!(m.mode & (loadsave_t::zipped | loadsave_t::bzip2))) {
			keep = bytes.find('\n') + 1;
			if (m.mode & loadsave_t::xml) {
				keep = bytes.find('\n', keep) + 1;
			}
		}
		bool const compressed = (m.mode & (loadsave_t::zipped | loadsave_t::bzip2)) != 0;
		forms.push_back({ m.mode, bytes, keep, compressed ? decompressed(path, m.mode) : std::string() });
		std::remove(path.c_str());
	}
	// The seeds that found faults, then the run. 8732: a gzip stream damaged
	// near its end loaded as another world, its sum never checked.
	std::vector<uint32_t> const seeds = byte_mutator_t::seeds({ 8732 }, 480);
	std::string const path = temp_path("mutated.sve");
	std::string const again = temp_path("mutated_again.sve");
	recording_news_t news;
	mutation_watch_t watch;
	for (uint32_t const seed : seeds) {
		form_t const& form = forms[seed % forms.size()];
		std::string const what = "savegame seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		write_file(path, byte_mutator_t(seed).mutate(form.bytes, form.keep));
		mutation_watch_t::take_largest();
		if (w.world->laden(path.c_str())) {
			if (!form.plain.empty()) {
				// A compressed stream that passes its sum is the one saved.
				ASSERT_TRUE(w.world->speichern(again.c_str(), form.mode, "0.112.4", true));
				EXPECT_TRUE(decompressed(again, form.mode) == form.plain) << "a damaged stream loaded another world";
			}
			w.run(8);
			// What loaded is a whole world: it saves and loads, and once a load
			// has mended what the damage left, it saves, loads and saves alike.
			ASSERT_TRUE(w.world->speichern(again.c_str(), form.mode, "0.112.4", true));
			ASSERT_TRUE(w.world->laden(again.c_str()));
			ASSERT_TRUE(w.world->speichern(path.c_str(), form.mode, "0.112.4", true));
			ASSERT_TRUE(w.world->laden(path.c_str()));
			ASSERT_TRUE(w.world->speichern(again.c_str(), form.mode, "0.112.4", true));
			EXPECT_TRUE(decompressed(again, form.mode) == decompressed(path, form.mode)) << "a loaded world saves otherwise";
		}
		else {
			ASSERT_GT(w.world->get_size().x, 0);
			ASSERT_NE(w.world->lookup_kartenboden(koord(0, 0)), nullptr);
			EXPECT_NE(w.world->get_spieler(0), nullptr);
		}
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
	}
	std::remove(path.c_str());
	std::remove(again.c_str());
}

// A compressed savegame damaged near its end: the world's sections end
// before the stream does, so only reading on to its end finds out that the
// stream fails its sum. Every bit flipped in the last bytes of the data is
// refused or loads the world that was saved, never another one.
TEST(world_traffic, a_compressed_savegame_damaged_near_its_end_is_refused)
{
	traffic_world_t w;
	w.coach_in_depot();
	w.coach()->set_name("Marker");
	w.run(20);
	recording_news_t news;
	for (loadsave_t::mode_t const mode : { loadsave_t::zipped, loadsave_t::bzip2 }) {
		SCOPED_TRACE(mode);
		std::string const whole = temp_path("whole.sve");
		std::string const path = temp_path("damaged_end.sve");
		ASSERT_TRUE(w.world->speichern(whole.c_str(), mode, "0.112.4", true));
		ASSERT_TRUE(w.world->laden(whole.c_str()));
		std::string const saved = w.save(temp_path("saved.sve"));
		std::string const bytes = read_file(whole);
		// Up to gzip's sum and length, or bzip2's sum and padding.
		size_t const end = (mode & loadsave_t::zipped) ? bytes.size() - 8 : bytes.size() - 5;
		int other_worlds = 0;
		for (size_t at = end - 24; at < end; at++) {
			for (int bit = 0; bit < 8; bit++) {
				std::string damaged = bytes;
				damaged[at] = (char)(damaged[at] ^ (1 << bit));
				write_file(path, damaged);
				if (w.world->laden(path.c_str()) && w.save(temp_path("loaded.sve")) != saved) {
					other_worlds++;
					ADD_FAILURE() << "another world loaded from a flip at " << at << " of " << bytes.size() << ", bit " << bit;
				}
			}
		}
		EXPECT_EQ(other_worlds, 0);
		std::remove(path.c_str());
		std::remove(whole.c_str());
	}
}
