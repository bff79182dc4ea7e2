#ifndef TESTS_STOP_NETWORK_H
#define TESTS_STOP_NETWORK_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "besch/reader/obj_reader.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "pakwriter/pak_vehicles.h"
#include "vehicle/kolvehikel.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/settings.h"
#include "goods_fixture.h"
#include "kolhalt.h"
#include "pakwriter/pak_buildings.h"
#include "player/spieler.h"
#include "tiny_world.h"
#include "tpl/minivec_tpl.h"
#include "utils/cbuffer.h"

inline bool operator==(haltestelle_t::service_t const& a, haltestelle_t::service_t const& b)
{
	return a.fpl == b.fpl;
}

/**
 * Stops on single squares of a tiny world, with the goods of the goods
 * fixture, a coverage radius of 0 (a stop covers its own square alone) and
 * services given as schedules with the categories they carry. A service
 * calls at the stops of its schedule and serves exactly those, as a line
 * registered at its stops does.
 */
struct stop_network_t
{
	goods_fixture_t goods;
	// The stop buildings go after the world, whose grounds hold them.
	// (The bus goes with the goods fixture's registries.)
	struct buildings_t { ~buildings_t() { hausbauer_t::clear_besch(); } } buildings;
	tiny_world_t world;
	spieler_t* own = nullptr;

	static constexpr uint8 pax = 0;
	static constexpr uint8 mail = 1;

	explicit stop_network_t(sint16 size = 16, uint16 handles = 1024) : world(size, size)
	{
		halthandle_t::init(handles);
		convoihandle_t::init(64);
		linehandle_t::init(64);
		std::vector<pak_node_t> nodes;
		for (auto const& [name, enables] : { std::pair<char const*, uint8>{ "Station", 7 }, { "MailBox", 2 } }) {
			pak_building_t b;
			b.gtyp = 3;
			b.utyp = 34;
			b.extra_data = road_wt;
			b.enables = enables;
			b.level = 1;
			nodes.push_back(building_node(b, name, simple_tiles(1, false)));
		}
		pak_vehicle_t bus;
		bus.zuladung = 20;
		bus.freight = "Passagiere";
		nodes.push_back(vehicle_node("PaxBus", bus));
		EXPECT_TRUE(read_tree(root_node(std::move(nodes)), "stations.pak"));
		// The passengers were read and completed before: the bus is told them.
		obj_reader_t::add_xref_target(obj_good, "Passagiere", const_cast<ware_besch_t*>(warenbauer_t::passenger_goods));
		obj_reader_t::resolve_xrefs();
		EXPECT_EQ(world->create_player(0, 1), nullptr);
		own = world->get_spieler(0);
		settings_t& s = world->get_settings();
		s.station_coverage = 0;
		s.max_transfers = 9;
		s.max_hops = 2000;
	}
	~stop_network_t()
	{
		// The players delete their lines with the world, which lines allow
		// only without convoys.
		for (auto const& [line, cnv] : line_buses) {
			line->remove_convoy(cnv->self);
		}
		for (convoi_t* const cnv : convoys) {
			while (vehikel_basis_t* const v = cnv->remove_vehikel_at(0)) {
				delete v;
			}
			delete cnv;
		}
		haltestelle_t::destroy_all(world.get());
	}

	// A stop of the own player on square k.
	halthandle_t stop(koord k, char const* kind = "Station")
	{
		grund_t* const gr = world.ground(k.x, k.y);
		gr->obj_add(new gebaeude_t(world.get(), gr->get_pos(), own, hausbauer_t::get_besch(kind)->get_tile(0)));
		halthandle_t const h = haltestelle_t::create_halt(world.get(), k, own);
		EXPECT_TRUE(h->add_grund(gr));
		h->rebuild_station_type();
		return h;
	}

	static uint8 catg(char const* good) { return goods_fixture_t::good(good)->get_catg_index(); }

	// A schedule over these squares (a square without a stop is a waypoint).
	std::unique_ptr<schedule_t> schedule(std::vector<koord> const& squares)
	{
		cbuffer_t text;
		text.printf("0|1|");
		for (koord const k : squares) {
			text.printf("%i,%i,0,0,0|", k.x, k.y);
		}
		auto fpl = std::make_unique<autofahrplan_t>();
		EXPECT_TRUE(fpl->sscanf_schedule(world.get(), text));
		return fpl;
	}

	// A convoy without a line of one passenger bus over the squares,
	// registered at the stops it calls at.
	convoi_t* bus(std::vector<koord> const& squares, bool registered = true)
	{
		convoi_t* const cnv = new convoi_t("bus");
		convoys.push_back(cnv);
		cnv->set_besitzer(own);
		cnv->add_vehikel(vehikelbauer_t::baue(world.ground(squares[0].x, squares[0].y)->get_pos(), own, nullptr,
		                                      vehikelbauer_t::get_info("PaxBus")));
		cnv->take_schedule(schedule(squares).release());
		cnv->set_state(convoi_t::DRIVING);
		for (koord const k : squares) {
			if (!registered) {
				break;
			}
			if (halthandle_t const h = world->access(k)->get_halt(); h.is_bound()) {
				h->add_convoy(cnv->self);
			}
		}
		world->increment_schedule_counter();
		return cnv;
	}

	// A road line of the own player over the squares with one passenger bus,
	// which registers the line at its stops.
	linehandle_t line(std::vector<koord> const& squares)
	{
		linehandle_t const l = own->get_line_management().create_line(kolline_t::truckline, own);
		l->set_schedule(schedule(squares).release());
		convoi_t* const cnv = bus(squares, false);
		l->add_convoy(cnv->self);
		line_buses.emplace_back(l, cnv);
		world->increment_schedule_counter();
		return l;
	}

	// The stop step from a change until the stops are idle again.
	static void settle()
	{
		do {
			haltestelle_t::step_all_halts();
		} while (haltestelle_t::get_rerouting_status() != 0);
	}

	// A service over the stops given (and the squares of waypoints),
	// carrying the categories given; registered at every stop it calls at.
	void service(std::vector<koord> const& squares, std::vector<uint8> const& carried = { pax })
	{
		auto c = std::make_unique<minivec_tpl<uint8>>();
		for (uint8 const i : carried) {
			c->append(i);
		}
		schedules.push_back(schedule(squares));
		haltestelle_t::service_t const s{ own, schedules.back().get(), c.get() };
		catgs.push_back(std::move(c));
		for (koord const k : squares) {
			halthandle_t const h = world->access(k)->get_halt();
			if (h.is_bound() && !served[h.get_id()].is_contained(s)) {
				served[h.get_id()].append(s);
			}
		}
	}

	// Every stop's connections from its services, then the connected parts.
	void rebuild()
	{
		for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
			h->collect_connections(served[h.get_id()]);
		}
		haltestelle_t::assign_connected_components();
	}

	// A packet of the goods for square k.
	static ware_t packet(char const* good, koord k, uint32 amount = 10)
	{
		ware_t w(goods_fixture_t::good(good));
		w.amount = amount;
		w.set_zielpos(k);
		return w;
	}

	std::vector<std::unique_ptr<schedule_t>> schedules;
	std::vector<std::unique_ptr<minivec_tpl<uint8>>> catgs;
	std::map<uint16, vector_tpl<haltestelle_t::service_t>> served;
	std::vector<convoi_t*> convoys;
	std::vector<std::pair<linehandle_t, convoi_t*>> line_buses;
};

#endif
