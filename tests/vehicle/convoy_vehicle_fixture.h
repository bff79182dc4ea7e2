#ifndef TESTS_VEHICLE_CONVOY_VEHICLE_FIXTURE_H
#define TESTS_VEHICLE_CONVOY_VEHICLE_FIXTURE_H

#include <vector>

#include "../boden/way_world_fixture.h"
#include "../dings/dings_fixture.h"
#include "bauer/vehikelbauer.h"
#include "kolconvoi.h"
#include "besch/reader/obj_reader.h"
#include "besch/roadsign_besch.h"
#include "pakwriter/pak_goods.h"
#include "pakwriter/pak_vehicles.h"
#include "vehicle/kolvehikel.h"

/**
 * The way world with the descriptors of a 100 km/h road, a canal, a
 * taxiway and a runway, a traffic light, a choose sign, a signal, the good "Coal" (250 kg
 * a unit), and one vehicle of each way type
 * ("Bus", "Train", "Ship", "Plane", "Mono", "Maglev", "Narrow", "Tram"); and "Loco" (track,
 * 120 km/h, 2000 kW electric, length 16, only "Wagon" behind it), "Wagon"
 * (track, 100 km/h, 30 units of coal), "Railcar" (track, 100 km/h, 500 kW, length 8) and
 * "Feather" (road, 5 km/h, no weight, length 4).
 */
struct convoy_vehicle_world_t : way_world_t
{
	static std::vector<pak_node_t> nodes()
	{
		pak_way_t taxiway = way_of(air_wt, 60);
		pak_way_t runway = way_of(air_wt, 500);
		runway.styp = 1;
		std::vector<pak_node_t> n = { way_node("Road100", way_of(road_wt, 100), way_images(40)),
		                              way_node("Canal", way_of(water_wt, 20), way_images(50)),
		                              way_node("Taxiway", taxiway, way_images(60)),
		                              way_node("Runway", runway, way_images(70)),
		                              sign_node("light", 0, road_wt, 16),
		                              sign_node("signal", roadsign_besch_t::SIGN_SIGNAL, track_wt, 8),
		                              sign_node("choose", roadsign_besch_t::CHOOSE_SIGN, road_wt, 4),
		                              good_node("Coal", { .catg = 1, .weight_per_unit = 250, .unit = "tonnes" }) };
		struct { char const* name; uint8 wt; uint16 speed; } const kinds[] = {
			{ "Bus", road_wt, 80 },          { "Train", track_wt, 120 }, { "Ship", water_wt, 30 },
			{ "Plane", air_wt, 600 },        { "Mono", monorail_wt, 100 }, { "Maglev", maglev_wt, 300 },
			{ "Narrow", narrowgauge_wt, 60 }, { "Tram", tram_wt, 50 },
		};
		for (auto const& k : kinds) {
			pak_vehicle_t v;
			v.wt = k.wt;
			v.geschw = k.speed;
			v.gewicht = 10000;
			n.push_back(vehicle_node(k.name, v));
		}
		// A train: an electric engine that only wagons may follow, a coal
		// wagon, and a short, weightless road vehicle.
		pak_vehicle_t loco;
		loco.wt = track_wt;
		loco.geschw = 120;
		loco.leistung = 2000;
		loco.gear = 80;
		loco.gewicht = 80000;
		loco.len = 16;
		loco.engine_type = 2;
		loco.betriebskosten = 300;
		loco.preis = 200000;
		loco.trailers = { "Wagon" };
		n.push_back(vehicle_node("Loco", loco));
		pak_vehicle_t wagon;
		wagon.wt = track_wt;
		wagon.geschw = 100;
		wagon.zuladung = 30;
		wagon.freight = "Coal";
		wagon.gewicht = 20000;
		wagon.betriebskosten = 50;
		wagon.preis = 50000;
		n.push_back(vehicle_node("Wagon", wagon));
		pak_vehicle_t railcar;
		railcar.wt = track_wt;
		railcar.leistung = 500;
		railcar.gewicht = 20000;
		n.push_back(vehicle_node("Railcar", railcar));
		pak_vehicle_t feather;
		feather.geschw = 5;
		feather.gewicht = 0;
		feather.len = 4;
		n.push_back(vehicle_node("Feather", feather));
		return n;
	}

	// extra: further descriptors read with these; gate: the level crossing.
	explicit convoy_vehicle_world_t(sint16 size = 16, std::vector<pak_node_t> extra = {}, sint16 height = 0,
	                                pak_crossing_t gate = pak_crossing_t{}) :
		way_world_t(with(nodes(), std::move(extra)), gate, size, height)
	{
		obj_reader_t::resolve_xrefs();  // the wagon's coal, the engine's trailers
	}

	static std::vector<pak_node_t> with(std::vector<pak_node_t> n, std::vector<pak_node_t> extra)
	{
		for (pak_node_t& e : extra) {
			n.push_back(std::move(e));
		}
		return n;
	}

	weg_besch_t const* way(char const* name) const { return wegbauer_t::get_besch(name); }

	// Ways of a descriptor along a path of neighbouring squares, joined.
	void lay(std::vector<koord> const& path, weg_besch_t const* besch)
	{
		for (size_t i = 0; i < path.size(); i++) {
			ribi_t::ribi dirs = ribi_t::none;
			if (i > 0) {
				dirs |= ribi_from_koord(path[i], path[i - 1]);
			}
			if (i + 1 < path.size()) {
				dirs |= ribi_from_koord(path[i], path[i + 1]);
			}
			build(path[i].x, path[i].y, besch, dirs);
		}
	}

	// A vehicle of the descriptor on its square, the last of the convoy.
	template<class T = vehikel_t> T* vehicle(char const* name, convoi_t& cnv, koord at)
	{
		vehikel_t* const v = vehikelbauer_t::baue(ground(at.x, at.y)->get_pos(), player(), nullptr, vehikelbauer_t::get_info(name));
		v->betrete_feld();
		join(cnv, v);
		return static_cast<T*>(v);
	}

	// Appends a vehicle to a convoy as the new last one and attaches it.
	static void join(convoi_t& cnv, vehikel_t* v)
	{
		bool const first = cnv.get_vehikel_anzahl() == 0;
		if (!first) {
			static_cast<vehikel_t*>(cnv.back())->set_letztes(false);
		}
		cnv.add_vehikel(v);
		v->set_erstes(first);
		v->set_letztes(true);
		v->set_convoi(&cnv);
	}

	// The route over the surface grounds of the squares.
	void set_route(convoi_t& cnv, std::vector<koord> const& path)
	{
		cnv.access_route()->clear();
		for (koord k : path) {
			cnv.access_route()->append(ground(k.x, k.y)->get_pos());
		}
	}
};

#endif
