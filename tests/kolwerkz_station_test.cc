// The stop, station building, dock and depot tools on the demo data, and
// the tooltips they share.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "besch/haus_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "dataobj/schifffahrplan.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "besch/pak_building_fixture.h"
#include "factory_world_fixture.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolplan.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_ways.h"
#include "player/spieler.h"
#include "utils/kolstring.h"

namespace {

std::string money(double amount)
{
	char text[64];
	money_to_string(text, amount, true);
	return text;
}

// The demo data on a flat 24 x 16 world, with ways laid square by square.
struct stop_world_t : factory_world_t
{
	stop_world_t() : factory_world_t(24, 16) {}

	spieler_t* anna() const { return world->player(0); }
	spieler_t* publik() const { return world->player(1); }
	spieler_t* bert() const { return world->player(2); }
	grund_t* ground(koord k) const { return world->ground(k.x, k.y); }
	koord3d at(koord k) const { return ground(k)->get_pos(); }
	sint64 construction(spieler_t const* sp) const { return sp->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION); }

	// A way of the named descriptor along path, each square joined to the next.
	void way(char const* name, std::vector<koord> const& path, spieler_t* sp = nullptr) const
	{
		weg_besch_t const* const besch = wegbauer_t::get_besch(name);
		ASSERT_NE(besch, nullptr) << name;
		for (size_t i = 0; i < path.size(); i++) {
			ribi_t::ribi r = ribi_t::none;
			r |= i > 0 ? ribi_from_koord(path[i], path[i - 1]) : ribi_t::none;
			r |= i + 1 < path.size() ? ribi_from_koord(path[i], path[i + 1]) : ribi_t::none;
			grund_t* const gr = ground(path[i]);
			if (weg_t* const w = gr->get_weg(besch->get_wtyp())) {
				w->ribi_add(r);
				continue;
			}
			weg_t* const w = weg_t::alloc(besch->get_wtyp());
			w->set_besch(besch);
			gr->neuen_weg_bauen(w, r, sp ? sp : anna());
		}
	}

	void water(koord k) const
	{
		welt()->access(k)->kartenboden_setzen(new wasser_t(welt(), koord3d(k, welt()->get_grundwasser())));
	}

	char const* station(char const* param, koord k, spieler_t* sp, bool ctrl = false) const
	{
		wkz_station_t tool;
		tool.set_default_param(param);
		tool.flags = (uint8)(werkzeug_t::WFL_LOCAL | (ctrl ? werkzeug_t::WFL_CTRL : 0));
		return tool.work(welt(), sp, at(k));
	}

	gebaeude_t* building(koord k) const { return ground(k)->find<gebaeude_t>(); }
	char const* building_name(koord k) const
	{
		gebaeude_t const* const gb = building(k);
		return gb ? gb->get_tile()->get_besch()->get_name() : "";
	}
	int layout(koord k) const
	{
		gebaeude_t const* gb = building(k);
		gb = gb ? gb : static_cast<gebaeude_t const*>(ground(k)->get_depot());
		return gb ? gb->get_tile()->get_layout() : -1;
	}
};

} // namespace


// The parameter names the building; a layout after the last comma is read
// as a plain decimal number in eight bits, anything else is automatic.
TEST(station_tool, parameter_gives_building_and_layout)
{
	stop_world_t w;
	struct case_t { char const* param; char const* building; int layout; };
	case_t const cases[] = {
		{ "BusStop", "BusStop", -1 },
		{ "BusStop,2", "BusStop", 2 },
		{ "BusStop,1,2", nullptr, 2 },     // the name is all before the last comma
		{ "BusStop,", "BusStop", -1 },
		{ "BusStop,x", "BusStop", -1 },
		{ "BusStop,-3", "BusStop", -1 },   // a sign is no digit
		{ "BusStop,2a", "BusStop", -1 },
		{ "BusStop,300", "BusStop", 44 },  // eight bits of 300
		{ "BusStop,200", "BusStop", -1 },  // -56 in eight bits: below -1
		{ "BusStop,255", "BusStop", -1 },
		{ "NoSuchStop", nullptr, -1 },
	};
	for (case_t const& c : cases) {
		wkz_station_t tool;
		tool.set_default_param(c.param);
		sint8 layout = 7;
		haus_besch_t const* const besch = tool.get_besch_and_layout(layout);
		EXPECT_EQ(layout, c.layout) << c.param;
		EXPECT_EQ(besch, c.building ? hausbauer_t::get_besch(c.building) : nullptr) << c.param;
	}
}


// Through stops take the way's axis, terminal stops the dead end's
// direction; what does not fit is refused, and refusals book nothing.
TEST(station_tool, stop_tiles_take_their_layout_from_the_way)
{
	stop_world_t w;
	w.way("Road", { koord(2, 2), koord(2, 3), koord(2, 4) });
	w.way("Road", { koord(4, 2), koord(5, 2), koord(6, 2) });
	w.way("Road", { koord(8, 2), koord(9, 2) });
	w.way("Road", { koord(11, 2), koord(12, 2), koord(12, 3) });
	w.way("Road", { koord(14, 2), koord(15, 2), koord(16, 2) });
	w.way("Road", { koord(18, 2), koord(19, 2) });
	w.way("Road", { koord(21, 2), koord(21, 3) });
	w.way("Road", { koord(2, 7), koord(3, 7) }, w.bert());
	w.way("Taxiway", { koord(6, 7), koord(7, 7) });
	w.way("Runway", { koord(9, 7), koord(10, 7) });
	w.way("Track", { koord(12, 7), koord(13, 7) });

	struct case_t { char const* param; koord k; char const* result; int layout; };
	case_t const cases[] = {
		{ "BusStop", koord(2, 3), nullptr, 0 },                                 // north to south
		{ "BusStop", koord(5, 2), nullptr, 1 },                                 // east to west
		{ "BusStop", koord(8, 2), nullptr, 1 },                                 // a dead end counts as straight
		{ "BusStop", koord(12, 2), "No through station here!", -1 },            // a curve
		{ "BusTerminal", koord(15, 2), "No terminal station here!", -1 },
		{ "BusTerminal", koord(19, 2), nullptr, 3 },                            // the road leaves west
		{ "BusTerminal", koord(21, 2), nullptr, 0 },                            // the road leaves south
		{ "BusStop", koord(5, 5), "No suitable way on the ground!", -1 },       // no road
		{ "BusStop", koord(2, 7), "No suitable way on the ground!", -1 },       // bert's road
		{ "Airport", koord(6, 7), nullptr, 1 },
		{ "Airport", koord(9, 7), "Flugzeughalt muss auf\nRunway liegen!\n", -1 },
		{ "TrainStation", koord(13, 7), nullptr, 1 },
	};
	for (case_t const& c : cases) {
		sint64 const before = w.construction(w.anna());
		char const* const result = w.station(c.param, c.k, w.anna());
		if (c.result) {
			EXPECT_STREQ(result, c.result) << c.param << " at " << c.k.x << "," << c.k.y;
			EXPECT_EQ(w.construction(w.anna()), before);
			EXPECT_FALSE(w.ground(c.k)->is_halt());
			continue;
		}
		EXPECT_EQ(result, nullptr) << c.param << " at " << c.k.x << "," << c.k.y;
		EXPECT_STREQ(w.building_name(c.k), c.param);
		EXPECT_EQ(w.layout(c.k), c.layout) << c.param << " at " << c.k.x << "," << c.k.y;
		EXPECT_LT(w.construction(w.anna()), before);
		EXPECT_TRUE(w.ground(c.k)->get_halt().is_bound());
		EXPECT_STRNE(w.ground(c.k)->get_halt()->get_name(), "Unknown") << "a new stop is named";
	}
	// A tunnel portal and a sloped road take no stop.
	w.welt()->access(20, 7)->kartenboden_setzen(new tunnelboden_t(w.welt(), w.at(koord(20, 7)), 0));
	w.ground(koord(22, 9))->set_grund_hang(3);
	w.way("Road", { koord(20, 7), koord(20, 8) });
	w.way("Road", { koord(22, 9), koord(22, 10) });
	ASSERT_TRUE(w.ground(koord(20, 7))->ist_tunnel() && w.ground(koord(20, 7))->hat_weg(road_wt));
	EXPECT_STREQ(w.station("BusStop", koord(20, 7), w.anna()), "No suitable way on the ground!");
	EXPECT_STREQ(w.station("BusStop", koord(22, 9), w.anna()), "No suitable way on the ground!");
	// A depot on the square: no stop there.
	w.way("Road", { koord(16, 7), koord(17, 7) });
	wkz_depot_t depot;
	depot.set_default_param("BusDepot");
	ASSERT_EQ(depot.work(w.welt(), w.anna(), w.at(koord(17, 7))), nullptr);
	EXPECT_STREQ(w.station("BusStop", koord(17, 7), w.anna()), "No suitable ground!");
	// Another player's stop on the square.
	EXPECT_STREQ(w.station("BusStop", koord(2, 3), w.bert()), "Das Feld gehoert\neinem anderen Spieler\n");
}


// A square whose object list is full takes no stop building and no depot:
// refused before a stop is made or anything charged.
TEST(station_tool, a_full_square_takes_no_stop_and_no_depot)
{
	stop_world_t w;
	w.way("Road", { koord(4, 7), koord(5, 7), koord(6, 7) });
	w.way("Road", { koord(16, 7), koord(17, 7) });
	w.world->fill(w.ground(koord(5, 7)));
	w.world->fill(w.ground(koord(17, 7)));
	sint64 const before = w.construction(w.anna());
	EXPECT_STREQ(w.station("BusStop", koord(5, 7), w.anna()), "No suitable ground!");
	EXPECT_FALSE(w.ground(koord(5, 7))->get_halt().is_bound());
	EXPECT_FALSE(w.welt()->access(5, 7)->get_halt().is_bound());
	wkz_depot_t depot;
	depot.set_default_param("BusDepot");
	EXPECT_STRNE(depot.work(w.welt(), w.anna(), w.at(koord(17, 7))), nullptr);
	EXPECT_EQ(w.ground(koord(17, 7))->get_depot(), nullptr);
	EXPECT_EQ(w.construction(w.anna()), before);
}


// A piece of a 16-layout platform takes bit 8 from the pieces around it:
// the opposite of a parallel platform beside it, the same as a piece it
// continues (the west one between two).
TEST(station_tool, sixteen_layout_platforms_follow_their_neighbours)
{
	stop_world_t w;
	std::vector<koord> row5, row6;
	for (sint16 x = 2; x <= 8; x++) {
		row5.push_back(koord(x, 5));
		row6.push_back(koord(x, 6));
	}
	w.way("Track", row5);
	w.way("Track", row6);
	ASSERT_EQ(w.station("Platform", koord(3, 5), w.anna()), nullptr);
	EXPECT_EQ(w.layout(koord(3, 5)) & 9, 1) << "east to west, plain";
	ASSERT_EQ(w.station("Platform", koord(3, 6), w.anna()), nullptr);
	EXPECT_EQ(w.layout(koord(3, 6)) & 9, 9) << "beside the plain one: the other look";
	ASSERT_EQ(w.station("Platform", koord(5, 6), w.anna()), nullptr);
	EXPECT_EQ(w.layout(koord(5, 6)) & 9, 1) << "alone: plain";
	ASSERT_EQ(w.station("Platform", koord(4, 6), w.anna()), nullptr);
	EXPECT_EQ(w.layout(koord(4, 6)), 9) << "between two: the west one's look, no open end";
	EXPECT_EQ(w.ground(koord(3, 5))->get_halt(), w.ground(koord(3, 6))->get_halt()) << "joined across the ring";
	EXPECT_NE(w.ground(koord(5, 6))->get_halt(), w.ground(koord(3, 6))->get_halt()) << "nothing of anna's around it";
	EXPECT_EQ(w.ground(koord(4, 6))->get_halt(), w.ground(koord(5, 6))->get_halt()) << "along the way east before west";
}


// An upgrade gets half the old level's price back (truncated); a lower or
// equal level needs ctrl; the same building again does nothing; building
// onto a public stop costs 60 months of the tile's maintenance on top.
TEST(station_tool, upgrades_refund_half_and_public_stops_cost_maintenance)
{
	stop_world_t w;
	settings_t& s = w.welt()->get_settings();
	s.cost_multiply_roadstop = -12345;
	s.maintenance_building = 7;
	spieler_t* const anna = w.anna();
	w.way("Road", { koord(2, 2), koord(3, 2) });
	koord const end(2, 2);

	sint64 before = w.construction(anna);
	ASSERT_EQ(w.station("BusStop", end, anna), nullptr);
	EXPECT_EQ(w.construction(anna) - before, -12345);
	halthandle_t const stop = w.ground(end)->get_halt();

	before = w.construction(anna);
	EXPECT_EQ(w.station("BusStop", end, anna), nullptr);
	EXPECT_EQ(w.construction(anna), before) << "the same building: nothing";

	ASSERT_EQ(w.station("BusTerminal", end, anna), nullptr);
	EXPECT_EQ(w.construction(anna) - before, -2 * 12345 + 6172);
	EXPECT_STREQ(w.building_name(end), "BusTerminal");
	EXPECT_EQ(w.layout(end), 1);

	before = w.construction(anna);
	EXPECT_STREQ(w.station("TruckStop", end, anna), "Upgrade must have\na higher level");
	EXPECT_STREQ(w.building_name(end), "BusTerminal");
	EXPECT_EQ(w.construction(anna), before);
	ASSERT_EQ(w.station("TruckStop", end, anna, true), nullptr);
	EXPECT_STREQ(w.building_name(end), "TruckStop");
	EXPECT_EQ(w.construction(anna) - before, -12345 + 12345) << "half of level 2 back";
	EXPECT_EQ(w.ground(end)->get_halt(), stop);
	EXPECT_EQ(stop->get_tiles().get_count(), 1u);

	// The public player's stop: a tile beside it founds anna's own stop;
	// replacing the public tile itself books the surcharge.
	w.way("Road", { koord(2, 6), koord(3, 6), koord(4, 6), koord(5, 6) });
	ASSERT_EQ(w.station("BusStop", koord(3, 6), w.publik()), nullptr);
	halthandle_t const public_stop = w.ground(koord(3, 6))->get_halt();
	ASSERT_EQ(public_stop->get_besitzer(), w.publik());
	ASSERT_EQ(w.station("BusStop", koord(4, 6), anna), nullptr);
	EXPECT_NE(w.ground(koord(4, 6))->get_halt(), public_stop);
	EXPECT_EQ(w.ground(koord(4, 6))->get_halt()->get_besitzer(), anna);
	before = w.construction(anna);
	ASSERT_EQ(w.station("TruckStop", koord(3, 6), anna, true), nullptr);
	EXPECT_EQ(w.construction(anna) - before, -12345 + 6172 - 7 * 60);
	EXPECT_EQ(w.ground(koord(3, 6))->get_halt(), public_stop);
	EXPECT_EQ(w.building(koord(3, 6))->get_besitzer(), w.publik()) << "the tile is the stop owner's";
}


// Depots stand at the end of a way of their kind, facing it; ships on open
// water; tram depots on any track; air depots not on runways.
TEST(depot_tool, layouts_on_each_ground)
{
	stop_world_t w;
	w.way("Road", { koord(2, 2), koord(3, 2), koord(4, 2) });
	w.way("Road", { koord(6, 2), koord(7, 2) });
	w.way("Road", { koord(9, 2), koord(10, 2) });
	w.way("Road", { koord(12, 2), koord(12, 3) });
	w.way("Road", { koord(14, 2), koord(14, 3) });
	w.way("Track", { koord(2, 5), koord(3, 5) });
	w.way("Tramway", { koord(5, 5), koord(6, 5) });
	w.way("Taxiway", { koord(8, 5), koord(9, 5) });
	w.way("Runway", { koord(11, 5), koord(12, 5) });
	w.way("Road", { koord(14, 5), koord(15, 5) }, w.bert());
	w.way("Road", { koord(17, 5), koord(18, 5) });
	w.way("Tramway", { koord(17, 5), koord(18, 5) });
	w.water(koord(4, 9));
	w.water(koord(5, 9));
	w.way("Road", { koord(8, 9), koord(9, 9) });
	ASSERT_EQ(w.station("BusStop", koord(8, 9), w.anna()), nullptr);

	struct case_t { char const* depot; koord k; char const* result; int layout; };
	case_t const cases[] = {
		{ "BusDepot", koord(3, 2), "Cannot built depot here!", -1 },   // a straight road
		{ "BusDepot", koord(7, 2), nullptr, 3 },                       // the road leaves west
		{ "BusDepot", koord(9, 2), nullptr, 1 },                       // east
		{ "BusDepot", koord(12, 3), nullptr, 2 },                      // north
		{ "BusDepot", koord(14, 2), nullptr, 0 },                      // south
		{ "TrainDepot", koord(2, 5), nullptr, 1 },
		{ "TramDepot", koord(3, 5), nullptr, 3 },                      // a plain track will do
		{ "TrainDepot", koord(6, 5), nullptr, 3 },                     // and a tram track for trains
		{ "Hangar", koord(8, 5), nullptr, 1 },
		{ "Hangar", koord(11, 5), "Cannot built depot here!", -1 },    // a runway
		{ "BusDepot", koord(14, 5), "Cannot built depot here!", -1 },  // bert's road
		{ "BusDepot", koord(17, 5), "Cannot built depot here!", -1 },  // two ways
		{ "Shipyard", koord(4, 9), nullptr, 0 },                       // open water
		{ "Shipyard", koord(6, 9), "Cannot built depot here!", -1 },   // land
		{ "BusDepot", koord(8, 9), "Cannot built depot here!", -1 },   // a stop
		{ "BusDepot", koord(7, 2), "Cannot built depot here!", -1 },   // a depot already
	};
	settings_t const& s = w.welt()->get_settings();
	for (case_t const& c : cases) {
		wkz_depot_t tool;
		tool.set_default_param(c.depot);
		ASSERT_TRUE(tool.init(w.welt(), w.anna()));
		bool const had_depot = w.ground(c.k)->get_depot() != nullptr;
		sint64 const before = w.construction(w.anna());
		char const* const result = tool.work(w.welt(), w.anna(), w.at(c.k));
		std::string const where = std::string(c.depot) + " at " + std::to_string(c.k.x) + "," + std::to_string(c.k.y);
		if (c.result) {
			EXPECT_STREQ(result, c.result) << where;
			EXPECT_EQ(w.construction(w.anna()), before) << where;
			EXPECT_EQ(w.ground(c.k)->get_depot() != nullptr, had_depot) << where;
			continue;
		}
		EXPECT_EQ(result, nullptr) << where;
		ASSERT_NE(w.ground(c.k)->get_depot(), nullptr) << where;
		EXPECT_EQ(w.layout(c.k), c.layout) << where;
		haus_besch_t const* const besch = hausbauer_t::get_besch(c.depot);
		sint64 const price = besch->get_extra() == road_wt ? s.cost_depot_road
		                   : besch->get_extra() == water_wt ? s.cost_depot_ship
		                   : besch->get_extra() == air_wt ? s.cost_depot_air : s.cost_depot_rail;
		EXPECT_EQ(w.construction(w.anna()) - before, price) << where;
	}

	// The public player neither takes the tool up nor builds with it.
	wkz_depot_t tool;
	tool.set_default_param("BusDepot");
	EXPECT_FALSE(tool.init(w.welt(), w.publik()));
	EXPECT_EQ(tool.get_icon(w.publik()), 0xFFFF);
	w.way("Road", { koord(20, 9), koord(21, 9) });
	EXPECT_EQ(tool.work(w.welt(), w.publik(), w.at(koord(20, 9))), nullptr);
	EXPECT_EQ(w.ground(koord(20, 9))->get_depot(), nullptr);
}


// Prices read as the positive sum, maintenance follows the month length,
// and stops show their capacity and goods classes.
TEST(tool_tooltips, price_maintenance_and_capacity)
{
	stop_world_t w;
	karte_t* const welt = w.welt();
	EXPECT_EQ(std::string(tooltip_with_price("Thing", -12345)), "Thing, " + money(123.45));
	EXPECT_EQ(money(123.45).find("123"), 0u) << money(123.45);
	EXPECT_EQ(std::string(tooltip_with_price("Thing", 0)), "Thing, " + money(0));

	struct shift_t { uint32 shift; double shown; };
	for (shift_t const c : { shift_t{ 18, 10.03 }, shift_t{ 20, 40.12 }, shift_t{ 16, 2.50 } }) {
		welt->set_ticks_per_world_month_shift(c.shift);
		EXPECT_EQ(std::string(tooltip_with_price_maintenance(welt, "Thing", -100, 1003)),
		          "Thing, " + money(1.0) + " (" + money(c.shown) + ")")
		    << "shift " << c.shift;
	}
	welt->set_ticks_per_world_month_shift(18);

	std::string const head = "Stop, " + money(1.0) + " (" + money(0.5) + ")";
	EXPECT_EQ(std::string(tooltip_with_price_maintenance_capacity(welt, "Stop", -100, 50, 2, 3)), head + ", 64 Passagiere Post");
	EXPECT_EQ(std::string(tooltip_with_price_maintenance_capacity(welt, "Stop", -100, 50, 1, 4 | 0x80)), head + ", 32 Fracht");
	welt->get_settings().seperate_halt_capacities = false;
	EXPECT_EQ(std::string(tooltip_with_price_maintenance_capacity(welt, "Stop", -100, 50, 2, 0)), head + ", Storage capacity 64");
	welt->get_settings().seperate_halt_capacities = true;
	EXPECT_EQ(std::string(tooltip_with_price_maintenance_capacity(welt, "Stop", -100, 50, 2, 0)), head);

	// The tools' own tooltips: a stop's level, an extension's level times
	// its squares, a depot's fixed text.
	settings_t const& s = welt->get_settings();
	wkz_station_t station;
	station.set_default_param("Platform");
	EXPECT_EQ(std::string(station.get_tooltip(w.anna())),
	          tooltip_with_price_maintenance_capacity(welt, "Platform", s.cost_multiply_station, s.maintenance_building, 1, 3));
	station.set_default_param("StationHall,1");
	EXPECT_EQ(std::string(station.get_tooltip(w.anna())),
	          tooltip_with_price_maintenance_capacity(welt, "StationHall", 2 * s.cost_multiply_post, 2 * s.maintenance_building, 2, 1));
	station.set_default_param("BusDepot");
	EXPECT_STREQ(station.get_tooltip(w.anna()), "Illegal description");
	wkz_depot_t depot;
	depot.set_default_param("Shipyard");
	EXPECT_EQ(std::string(depot.get_tooltip(w.anna())),
	          tooltip_with_price_maintenance(welt, "Build ship depot", s.cost_depot_ship, s.maintenance_building));
}


// The station names display steps through its values and back to none.
TEST(show_name_tool, values_run_round)
{
	std::vector<sint32> seen{ 0 };
	for (int i = 0; i < 9; i++) {
		seen.push_back(wkz_show_name_t::next_show_names(seen.back()));
	}
	EXPECT_EQ(seen, (std::vector<sint32>{ 0, 1, 5, 9, 13, 2, 3, 7, 11, 0 }));
}


// An extension building without a layout faces the side with the most stop
// tiles of its way type, else the most stop tiles of any kind; the clicked
// square is a corner of its footprint.
TEST(station_building, faces_the_side_with_the_most_matching_stop_tiles)
{
	struct case_t
	{
		char const* what;
		char const* stop;   // the stop building of the tiles beside
		char const* way;
		std::vector<koord> tiles;
		koord click;
		int layout;         // of the hall
		koord origin;
	};
	case_t const cases[] = {
		{ "platform to the north", "TrainStation", "Track", { koord(3, 5), koord(4, 5), koord(5, 5), koord(6, 5) }, koord(4, 6), 0, koord(4, 6) },
		{ "platform to the south", "TrainStation", "Track", { koord(3, 7), koord(4, 7), koord(5, 7), koord(6, 7) }, koord(4, 6), 2, koord(4, 6) },
		{ "platform to the east", "TrainStation", "Track", { koord(6, 3), koord(6, 4), koord(6, 5), koord(6, 6) }, koord(5, 4), 3, koord(5, 4) },
		{ "bus stops to the west", "BusStop", "Road", { koord(3, 3), koord(3, 4), koord(3, 5) }, koord(4, 4), 1, koord(4, 3) },  // the first corner tried with three tiles
	};
	for (case_t const& c : cases) {
		stop_world_t w;
		w.way(c.way, c.tiles);
		for (koord const k : c.tiles) {
			ASSERT_EQ(w.station(c.stop, k, w.anna()), nullptr) << c.what;
		}
		halthandle_t const stop = w.ground(c.tiles[0])->get_halt();
		sint64 const before = w.construction(w.anna());
		ASSERT_EQ(w.station("StationHall", c.click, w.anna()), nullptr) << c.what;
		EXPECT_STREQ(w.building_name(c.origin), "StationHall") << c.what;
		EXPECT_EQ(w.layout(c.origin), c.layout) << c.what;
		EXPECT_EQ(w.ground(c.origin)->get_halt(), stop) << c.what;
		haus_besch_t const* const hall = hausbauer_t::get_besch("StationHall");
		koord const second = c.origin + (hall->get_groesse(c.layout).x > 1 ? koord(1, 0) : koord(0, 1));
		EXPECT_STREQ(w.building_name(second), "StationHall") << c.what;
		EXPECT_EQ(w.construction(w.anna()) - before, 2 * w.welt()->get_settings().cost_multiply_post) << c.what;
	}
}


// With a layout the clicked square is the footprint's first; beside no
// stop of one's own the public player's stop is joined, for the public
// player, at 60 months of maintenance more; refusals name their reason.
TEST(station_building, given_layouts_public_stops_and_refusals)
{
	stop_world_t w;
	settings_t& s = w.welt()->get_settings();
	s.maintenance_building = 3;
	w.way("Road", { koord(2, 3), koord(3, 3), koord(4, 3), koord(5, 3) });
	ASSERT_EQ(w.station("BusStop", koord(3, 3), w.anna()), nullptr);
	ASSERT_EQ(w.station("StationHall,1", koord(3, 4), w.anna()), nullptr);
	EXPECT_EQ(w.layout(koord(3, 4)), 1);
	EXPECT_STREQ(w.building_name(koord(3, 5)), "StationHall") << "layout 1 is one square wide, two long";
	EXPECT_EQ(w.ground(koord(3, 5))->get_halt(), w.ground(koord(3, 3))->get_halt());

	EXPECT_STREQ(w.station("StationHall", koord(4, 3), w.anna()), "Tile not empty.") << "on the road";
	EXPECT_STREQ(w.station("StationHall", koord(12, 10), w.anna()), "Post muss neben\nHaltestelle\nliegen!\n");
	EXPECT_STREQ(w.station("StationHall,0", koord(12, 10), w.anna()), "Post muss neben\nHaltestelle\nliegen!\n");
	EXPECT_STREQ(w.station("StationHall", koord(3, 3), w.bert()), "Das Feld gehoert\neinem anderen Spieler\n");

	w.way("Road", { koord(14, 3), koord(15, 3), koord(16, 3) });
	ASSERT_EQ(w.station("BusStop", koord(15, 3), w.publik()), nullptr);
	halthandle_t const public_stop = w.ground(koord(15, 3))->get_halt();
	sint64 const before = w.construction(w.anna());
	ASSERT_EQ(w.station("StationHall", koord(15, 4), w.anna()), nullptr);
	gebaeude_t const* const hall = w.building(koord(15, 4));
	ASSERT_NE(hall, nullptr);
	EXPECT_EQ(hall->get_besitzer(), w.publik());
	EXPECT_EQ(w.ground(koord(15, 4))->get_halt(), public_stop);
	EXPECT_EQ(w.construction(w.anna()) - before, 2 * s.cost_multiply_post - 3 * 2 * 60);
}


// A depot of one layout that is not square has no turned layout: at a road
// end facing east or west it is refused (its tile was looked up in a
// layout it lacks, which stopped the program); facing south it is built.
TEST(depot_tool, a_layout_the_depot_lacks_is_refused)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = haus_besch_t::depot;
	b.extra_data = road_wt;
	b.x = 2;
	b.intro = 1900 * 12;
	b.retire = 2999 * 12;
	ASSERT_TRUE(set.read({ building_node(b, "LongShed", simple_tiles(2)) }));
	tiny_world_t w;
	w.add_players();
	spieler_t* const sp = w.player(0);
	w.lay_road({ koord(2, 2), koord(3, 2) });
	w.lay_road({ koord(5, 4), koord(5, 5) });
	struct { koord at; bool built; } const cases[] = {
		{ koord(2, 2), false },  // the road leads east
		{ koord(3, 2), false },  // west
		{ koord(5, 4), true },   // south
	};
	for (auto const& c : cases) {
		wkz_depot_t tool;
		tool.set_default_param("LongShed");
		sint64 const before = sp->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION);
		char const* const result = tool.work(w.get(), sp, w.ground(c.at.x, c.at.y)->get_pos());
		EXPECT_EQ(result == nullptr, c.built) << c.at.x << "," << c.at.y;
		EXPECT_EQ(w.ground(c.at.x, c.at.y)->get_depot() != nullptr, c.built) << c.at.x << "," << c.at.y;
		EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION) != before, c.built);
	}
}


// A building of one layout is built in layout 0 whatever side it would
// face, so its turned footprint is never tried: that one fitted where
// layout 0 then covered a road.
TEST(station_building, one_layout_is_placed_only_as_it_is_built)
{
	building_set_t set;
	pak_building_t stop;
	stop.gtyp = 3;
	stop.utyp = haus_besch_t::generic_stop;
	stop.extra_data = road_wt;
	stop.layouts = 2;
	stop.intro = 1900 * 12;
	stop.retire = 2999 * 12;
	pak_building_t hall = stop;
	hall.utyp = haus_besch_t::generic_extension;
	hall.extra_data = 0;
	hall.layouts = 1;
	hall.x = 2;
	ASSERT_TRUE(set.read({ building_node(stop, "RoadStop", simple_tiles(2)), building_node(hall, "LongHall", simple_tiles(2)) }));
	tiny_world_t w;
	w.add_players();
	spieler_t* const sp = w.player(0);
	auto build = [&](char const* param, koord k) {
		wkz_station_t tool;
		tool.set_default_param(param);
		return tool.work(w.get(), sp, w.ground(k.x, k.y)->get_pos());
	};
	auto construction = [&] { return sp->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION); };

	// Beside a stop between two roads, only the turned footprint is free.
	w.lay_road({ koord(2, 2), koord(2, 3), koord(2, 4) });
	w.lay_road({ koord(4, 2), koord(4, 3) });
	ASSERT_EQ(build("RoadStop", koord(2, 3)), nullptr);
	sint64 const before = construction();
	EXPECT_STREQ(build("LongHall", koord(3, 3)), "Tile not empty.");
	EXPECT_EQ(w.ground(4, 2)->find<gebaeude_t>(), nullptr);
	EXPECT_EQ(w.ground(3, 2)->find<gebaeude_t>(), nullptr);
	EXPECT_EQ(construction(), before);

	// With the stop to the right, the hall stands on free land to its left.
	w.lay_road({ koord(5, 4), koord(5, 5), koord(5, 6) });
	ASSERT_EQ(build("RoadStop", koord(5, 5)), nullptr);
	ASSERT_EQ(build("LongHall", koord(4, 5)), nullptr);
	EXPECT_EQ(w.ground(5, 4)->find<gebaeude_t>(), nullptr) << "the road";
	EXPECT_NE(w.ground(3, 5)->find<gebaeude_t>(), nullptr);
	EXPECT_NE(w.ground(4, 5)->find<gebaeude_t>(), nullptr);
	EXPECT_EQ(w.ground(3, 5)->get_halt(), w.ground(5, 5)->get_halt());
	haltestelle_t::destroy_all(w.get());
}


// A dock reaches from a single slope over the water in front of it and
// books its price once for each square; docks of 16 layouts side by side
// join; refusals come before anything changes.
TEST(dock_tool, piers_from_the_slope_into_the_water)
{
	stop_world_t w;
	auto coast = [&](koord slope_at, sint8 slope, std::vector<koord> const& water) {
		w.ground(slope_at)->set_grund_hang(slope);
		for (koord const k : water) {
			w.water(k);
		}
	};
	coast(koord(5, 5), 12, { koord(5, 6), koord(5, 7) });
	settings_t const& s = w.welt()->get_settings();
	sint64 before = w.construction(w.anna());
	ASSERT_EQ(w.station("Pier", koord(5, 5), w.anna()), nullptr);
	EXPECT_EQ(w.construction(w.anna()) - before, 2 * s.cost_multiply_dock) << "one booking for each square";
	EXPECT_STREQ(w.building_name(koord(5, 5)), "Pier");
	EXPECT_EQ(w.layout(koord(5, 5)), 0);
	EXPECT_STREQ(w.building_name(koord(5, 6)), "Pier") << "over the water";
	halthandle_t const dock = w.ground(koord(5, 5))->get_halt();
	ASSERT_TRUE(dock.is_bound());
	EXPECT_TRUE(dock->get_station_type() & haltestelle_t::dock);
	EXPECT_EQ(w.ground(koord(5, 6))->get_halt(), dock);

	// Slope 3 faces north: layout 2, built from the water square.
	coast(koord(9, 6), 3, { koord(9, 5) });
	ASSERT_EQ(w.station("Pier", koord(9, 6), w.anna()), nullptr);
	EXPECT_EQ(w.layout(koord(9, 5)), 2);

	struct refusal_t { koord at; sint8 slope; std::vector<koord> water; char const* result; };
	refusal_t const refusals[] = {
		{ koord(12, 5), 0, { koord(12, 6) }, "Dock must be built on single slope!" },
		{ koord(14, 5), 12, {}, "Tile not empty." },              // land in front
		{ koord(16, 15), 12, {}, "Zu nah am Kartenrand" },        // the map ends in front
	};
	for (refusal_t const& r : refusals) {
		coast(r.at, r.slope, r.water);
		before = w.construction(w.anna());
		EXPECT_STREQ(w.station("Pier", r.at, w.anna()), r.result);
		EXPECT_FALSE(w.ground(r.at)->is_halt());
		EXPECT_EQ(w.construction(w.anna()), before);
	}
	EXPECT_STREQ(w.station("Pier", koord(5, 5), w.bert()), "Das Feld gehoert\neinem anderen Spieler\n");

	// Quays side by side: the new one lacks its end towards the old, which
	// loses its end towards the new.
	coast(koord(18, 5), 12, {});
	coast(koord(19, 5), 12, {});
	ASSERT_EQ(w.station("Quay", koord(18, 5), w.anna()), nullptr);
	EXPECT_EQ(w.layout(koord(18, 5)), 15);
	ASSERT_EQ(w.station("Quay", koord(19, 5), w.anna()), nullptr);
	EXPECT_EQ(w.layout(koord(19, 5)), 11);
	EXPECT_EQ(w.layout(koord(18, 5)), 13);
	EXPECT_EQ(w.ground(koord(19, 5))->get_halt(), w.ground(koord(18, 5))->get_halt());
}


// A dock is built square by square along its line from the slope; a dock
// whose footprint in the layout it gets leaves that line (wider than one
// square, or a long one of sixteen layouts, which turn it) is refused
// before anything changes: it was built over squares never checked, and off
// the map at its edge.
TEST(dock_tool, a_footprint_off_its_line_is_refused)
{
	building_set_t set;
	pak_building_t wide;
	wide.gtyp = 3;
	wide.utyp = haus_besch_t::hafen;
	wide.layouts = 4;
	wide.x = 2;
	wide.y = 2;
	wide.intro = 1900 * 12;
	wide.retire = 2999 * 12;
	pak_building_t turned = wide;
	turned.layouts = 16;
	turned.x = 1;
	pak_building_t pier = wide;
	pier.x = 1;
	ASSERT_TRUE(set.read({ building_node(wide, "WideDock", simple_tiles(16)), building_node(turned, "LongQuay", simple_tiles(32)),
	                       building_node(pier, "NarrowPier", simple_tiles(8)) }));
	tiny_world_t w;
	w.add_players();
	spieler_t* const sp = w.player(0);
	for (sint16 x : { 1, 3, 7 }) {
		w.ground(x, 3)->set_grund_hang(12);
		koord const k(x, 4);
		w->access(k)->kartenboden_setzen(new wasser_t(w.get(), koord3d(k, w->get_grundwasser())));
	}
	struct { char const* dock; sint16 x; char const* result; } const cases[] = {
		{ "WideDock", 7, "Illegal station tool" },  // at the map's edge
		{ "LongQuay", 3, "Illegal station tool" },
		{ "NarrowPier", 1, nullptr },
	};
	for (auto const& c : cases) {
		wkz_station_t tool;
		tool.set_default_param(c.dock);
		sint64 const before = sp->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION);
		EXPECT_STREQ(tool.work(w.get(), sp, w.ground(c.x, 3)->get_pos()), c.result) << c.dock;
		EXPECT_EQ(w.ground(c.x, 3)->find<gebaeude_t>() != nullptr, c.result == nullptr) << c.dock;
		EXPECT_EQ(w.ground(c.x, 4)->find<gebaeude_t>() != nullptr, c.result == nullptr) << c.dock;
		EXPECT_EQ(sp->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION) == before, c.result != nullptr) << c.dock;
		for (koord const k : { koord(c.x + 1, 3), koord(c.x - 1, 3) }) {
			EXPECT_TRUE(!w->is_within_limits(k) || !w.ground(k.x, k.y)->find<gebaeude_t>()) << c.dock;
		}
	}
	haltestelle_t::destroy_all(w.get());
}


// Moving a dock moves every entry its stop serves, the water in its reach
// included, not only those on the clicked square.
TEST(stop_moving_tool, dock_entries_move_by_stop)
{
	stop_world_t w;
	linehandle_t::init(16);
	for (koord const k : { koord(5, 6), koord(5, 7), koord(5, 8), koord(14, 10), koord(14, 11), koord(20, 12) }) {
		w.water(k);
	}
	w.ground(koord(5, 5))->set_grund_hang(12);
	w.ground(koord(14, 9))->set_grund_hang(12);
	ASSERT_EQ(w.station("Pier", koord(5, 5), w.anna()), nullptr);
	ASSERT_EQ(w.station("Pier", koord(14, 9), w.anna()), nullptr);
	halthandle_t const old_dock = w.ground(koord(5, 6))->get_halt();
	ASSERT_EQ(haltestelle_t::lookup_halt_at(w.welt(), w.at(koord(5, 8)), w.anna()), old_dock) << "water in reach";

	kollinemgmt_t& lines = w.anna()->get_line_management();
	linehandle_t const line = lines.create_line(kolline_t::shipline, w.anna());
	schifffahrplan_t* const f = new schifffahrplan_t();
	for (koord const k : { koord(5, 8), koord(14, 11), koord(5, 6), koord(20, 12) }) {
		ASSERT_TRUE(f->append(w.ground(k)));
	}
	f->eingabe_abschliessen();
	line->set_schedule(f);

	wkz_stop_moving_t tool;
	tool.flags = werkzeug_t::WFL_LOCAL;
	ASSERT_STREQ(tool.work(w.welt(), w.anna(), w.at(koord(5, 6))), "");
	ASSERT_EQ(tool.work(w.welt(), w.anna(), w.at(koord(14, 10))), nullptr);
	std::vector<koord> entries;
	for (uint8 i = 0; i < line->get_schedule()->get_count(); i++) {
		entries.push_back((*line->get_schedule())[i].pos.get_2d());
	}
	EXPECT_EQ(entries, (std::vector<koord>{ koord(14, 10), koord(14, 11), koord(14, 10), koord(20, 12) }));
}


// What the view allows decides the icon and the position check; selecting
// sets the pointer: the catchment area, or the footprint of a given layout.
TEST(station_tool, icons_positions_and_pointer_by_view)
{
	stop_world_t w;
	struct icon_case_t { char const* param; uint8 mode; bool shown; };
	icon_case_t const icons[] = {
		{ "BusStop", grund_t::ugm_none, true },        { "BusStop", grund_t::ugm_all, false },
		{ "BusStop", grund_t::ugm_level, true },       { "Platform", grund_t::ugm_all, true },
		{ "SubwayStation", grund_t::ugm_none, false }, { "SubwayStation", grund_t::ugm_all, true },
		{ "SubwayStation", grund_t::ugm_level, true }, { "Airport", grund_t::ugm_all, false },
		{ "StationHall", grund_t::ugm_all, false },    { "StationHall", grund_t::ugm_none, true },
	};
	for (icon_case_t const& c : icons) {
		wkz_station_t tool;
		tool.set_default_param(c.param);
		tool.set_icon(77);
		grund_t::underground_mode = c.mode;
		EXPECT_EQ(tool.get_icon(w.anna()), c.shown ? 77 : 0xFFFF) << c.param << " in view " << (int)c.mode;
	}
	grund_t::underground_mode = grund_t::ugm_none;

	koord3d const surface = w.at(koord(3, 3));
	grund_t* const tunnel = new tunnelboden_t(w.welt(), surface - koord3d(0, 0, 1), 0);
	w.welt()->access(3, 3)->boden_hinzufuegen(tunnel);
	char const* const not_below = "Cannot built this station/building\nin underground mode here.";
	struct pos_case_t { char const* param; koord3d pos; char const* result; };
	pos_case_t const positions[] = {
		{ "BusStop", tunnel->get_pos(), not_below },
		{ "StationHall", tunnel->get_pos(), not_below },
		{ "Airport", tunnel->get_pos(), not_below },
		{ "Platform", tunnel->get_pos(), nullptr },
		{ "SubwayStation", tunnel->get_pos(), nullptr },
		{ "SubwayStation", surface, "This station/building\ncan only be built underground." },
		{ "Platform", surface, nullptr },
		{ "BusStop", surface - koord3d(0, 0, 3), "Missing ground (fatal!)" },
	};
	for (pos_case_t const& c : positions) {
		wkz_station_t tool;
		tool.set_default_param(c.param);
		EXPECT_STREQ(tool.validate_pos(w.welt(), w.anna(), c.pos), c.result) << c.param << " at height " << (int)c.pos.z;
	}
	EXPECT_STREQ(w.station("SubwayStation", koord(3, 3), w.anna()), "This station/building\ncan only be built underground.");

	sint16 const side = (sint16)(2 * w.welt()->get_settings().get_station_coverage() + 1);
	struct pointer_case_t { char const* param; bool local; koord area; bool centred; };
	pointer_case_t const pointers[] = {
		{ "BusStop", true, koord(side, side), true },
		{ "StationHall", true, koord(side, side), true },
		{ "StationHall,1", true, koord(1, 2), false },
		{ "StationHall,0", true, koord(2, 1), false },
		{ "StationHall,1", false, koord(9, 9), false },  // another copy's: untouched
	};
	for (pointer_case_t const& c : pointers) {
		wkz_station_t tool;
		tool.set_default_param(c.param);
		tool.cursor_area = koord(9, 9);
		tool.flags = c.local ? (uint8)werkzeug_t::WFL_LOCAL : (uint8)0;
		ASSERT_TRUE(tool.init(w.welt(), w.anna())) << c.param;
		EXPECT_EQ(tool.cursor_area, c.area) << c.param;
		EXPECT_EQ(tool.area_centered, c.centred) << c.param;
		sint8 layout;
		EXPECT_EQ(tool.cursor_image, tool.get_besch_and_layout(layout)->get_cursor()->get_bild_nr(0)) << c.param;
		EXPECT_NE(tool.cursor_image, 0xFFFF) << c.param;
	}
	wkz_station_t unknown;
	unknown.set_default_param("NoSuchStop");
	EXPECT_FALSE(unknown.init(w.welt(), w.anna()));
}


// Dragging with the button held builds on every square crossed; without a
// drag nothing is built; a player without funds is stopped.
TEST(station_tool, a_drag_builds_on_each_square_it_crosses)
{
	stop_world_t w;
	w.way("Road", { koord(2, 3), koord(3, 3), koord(4, 3), koord(5, 3), koord(6, 3), koord(7, 3) });
	wkz_station_t tool;
	tool.set_default_param("BusStop");
	tool.flags = werkzeug_t::WFL_LOCAL;
	for (sint16 x = 3; x <= 5; x++) {
		EXPECT_EQ(tool.move(w.welt(), w.anna(), 1, w.at(koord(x, 3))), nullptr);
	}
	EXPECT_EQ(tool.move(w.welt(), w.anna(), 0, w.at(koord(6, 3))), nullptr);
	for (sint16 x = 3; x <= 6; x++) {
		EXPECT_EQ(w.ground(koord(x, 3))->is_halt(), x <= 5) << x;
	}
	EXPECT_EQ(w.ground(koord(3, 3))->get_halt(), w.ground(koord(5, 3))->get_halt());
	EXPECT_STREQ(tool.move(w.welt(), w.bert(), 1, w.at(koord(4, 3))), "") << "anna's stop";

	w.anna()->book(-(w.anna()->get_konto() + 100000000), spieler_t::COST_CONSTRUCTION);
	EXPECT_STREQ(tool.move(w.welt(), w.anna(), 1, w.at(koord(7, 3))), "Out of funds");
	EXPECT_STREQ(tool.move(w.welt(), w.anna(), 0, w.at(koord(7, 3))), "Out of funds");
	EXPECT_FALSE(w.ground(koord(7, 3))->is_halt());
	w.welt()->get_settings().set_freeplay(true);
	EXPECT_EQ(tool.move(w.welt(), w.anna(), 1, w.at(koord(7, 3))), nullptr);
	EXPECT_TRUE(w.ground(koord(7, 3))->is_halt());
}


// An elevated monorail depot one level over natural ground gets its
// foundation; two levels up it does not.
TEST(depot_tool, an_elevated_monorail_depot_stands_on_a_foundation)
{
	stop_world_t w;
	ASSERT_NE(hausbauer_t::monorail_foundation, nullptr);
	weg_besch_t const* const monorail = wegbauer_t::get_besch("Monorail");
	ASSERT_NE(monorail, nullptr);
	wkz_depot_t tool;
	tool.set_default_param("MonorailDepot");
	tool.flags = werkzeug_t::WFL_LOCAL;
	for (sint8 const up : { 1, 2 }) {
		koord const k(4 + 4 * up, 4);
		koord3d const above = w.at(k) + koord3d(0, 0, up);
		for (koord const d : { koord(0, 0), koord(1, 0) }) {
			grund_t* const gr = new monorailboden_t(w.welt(), above + koord3d(d, 0), 0);
			w.welt()->access(k + d)->boden_hinzufuegen(gr);
			weg_t* const way = weg_t::alloc(monorail_wt);
			way->set_besch(monorail);
			gr->neuen_weg_bauen(way, d.x ? ribi_t::west : ribi_t::east, w.anna());
		}
		ASSERT_EQ(tool.work(w.welt(), w.anna(), above), nullptr) << up;
		EXPECT_NE(w.welt()->lookup(above)->get_depot(), nullptr) << up;
		gebaeude_t const* const base = w.building(k);
		EXPECT_EQ(base && base->get_tile()->get_besch() == hausbauer_t::monorail_foundation, up == 1) << up;
	}
}


// A stop whose layout count fits no way (broken object data) is refused
// with a logged error; nothing is built and the game goes on.
TEST(station_tool, a_stop_of_a_broken_layout_count_is_refused)
{
	building_set_t set;
	pak_building_t b;
	b.gtyp = 3;
	b.utyp = haus_besch_t::generic_stop;
	b.extra_data = road_wt;
	b.layouts = 6;
	b.intro = 1900 * 12;  // on sale now: only its layouts are wrong
	b.retire = 2999 * 12;
	ASSERT_TRUE(set.read({ building_node(b, "SixWays", simple_tiles(6)) }));
	ASSERT_EQ(set.get("SixWays")->get_all_layouts(), 6);
	tiny_world_t w;
	w.add_players();
	w.lay_road({ koord(2, 2), koord(3, 2), koord(4, 2) });
	wkz_station_t tool;
	tool.set_default_param("SixWays");
	EXPECT_STREQ(tool.work(w.get(), w.player(0), w.ground(3, 2)->get_pos()), "Illegal station tool");
	EXPECT_FALSE(w.ground(3, 2)->is_halt());
	EXPECT_TRUE(set.log.contains("SixWays has wrong number of layouts (must be 2,4,8,16!)"));
}


// The stop a new part joins: the square's own if usable (else none at
// all), then the own stops along the way, then the ring in its order.
TEST(find_nearby_halt, the_square_then_the_way_then_the_ring)
{
	stop_world_t w;
	auto stop_at = [&](koord k, spieler_t* sp) {
		halthandle_t const h = haltestelle_t::create_halt(w.welt(), k, sp);
		h->add_grund(w.ground(k));
		return h;
	};
	koord3d const centre = w.at(koord(5, 5));
	EXPECT_FALSE(find_nearby_halt(w.anna(), w.welt(), centre, 1, 1).is_bound());
	halthandle_t const beside = stop_at(koord(6, 5), w.anna());
	halthandle_t const corner = stop_at(koord(4, 4), w.anna());
	stop_at(koord(5, 4), w.publik());
	EXPECT_EQ(find_nearby_halt(w.anna(), w.welt(), centre, 1, 1), corner) << "(-1,-1) comes first in the ring";
	EXPECT_EQ(find_nearby_halt(w.anna(), w.welt(), centre, 2, 1), corner);
	EXPECT_EQ(find_nearby_halt(w.bert(), w.welt(), centre, 1, 1), halthandle_t()) << "a public stop beside is not joined";
	w.way("Road", { koord(5, 5), koord(6, 5) });
	EXPECT_EQ(find_nearby_halt(w.anna(), w.welt(), centre, 1, 1), beside) << "along the way before the ring";

	halthandle_t const foreign = stop_at(koord(10, 10), w.bert());
	stop_at(koord(11, 10), w.anna());
	EXPECT_EQ(find_nearby_halt(w.anna(), w.welt(), w.at(koord(10, 10)), 1, 1), halthandle_t()) << "a foreign square ends it";
	EXPECT_EQ(find_nearby_halt(w.bert(), w.welt(), w.at(koord(10, 10)), 1, 1), foreign);
	halthandle_t const open = stop_at(koord(13, 10), w.publik());
	EXPECT_EQ(find_nearby_halt(w.anna(), w.welt(), w.at(koord(13, 10)), 1, 1), open) << "a public square is joined";
}


// With the timeline a depot shows its icon only between its introduction
// and its retirement; without it always; never for the public player.
TEST(depot_tool, icons_follow_the_timeline)
{
	building_set_t set;
	struct kind_t { char const* name; uint16 intro, retire; bool now; };
	kind_t const kinds[] = {
		{ "Future", 2100 * 12, 2200 * 12, false },
		{ "Retired", 1800 * 12, 1920 * 12, false },
		{ "Current", 1900 * 12, 2999 * 12, true },
	};
	std::vector<pak_node_t> nodes;
	for (kind_t const& k : kinds) {
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = haus_besch_t::depot;
		b.extra_data = road_wt;
		b.intro = k.intro;
		b.retire = k.retire;
		pak_node_t const cursor = tool_cursor_node(k.name, true);
		nodes.push_back(building_node(b, k.name, simple_tiles(1), &cursor));
	}
	ASSERT_TRUE(set.read(std::move(nodes)));
	tiny_world_t w;
	w.add_players();
	ASSERT_TRUE(w->use_timeline());
	ASSERT_EQ(w->get_timeline_year_month(), 1930 * 12);
	for (bool const timeline : { true, false }) {
		w->get_settings().set_use_timeline(timeline ? 2 : 0);
		for (kind_t const& k : kinds) {
			wkz_depot_t tool;
			tool.set_default_param(k.name);
			uint16 const icon = set.get(k.name)->get_cursor()->get_bild_nr(1);
			ASSERT_NE(icon, 0xFFFF) << k.name;
			EXPECT_EQ(tool.get_icon(w.player(0)), !timeline || k.now ? icon : 0xFFFF) << k.name << " timeline " << timeline;
			EXPECT_EQ(tool.get_icon(w.player(1)), 0xFFFF) << k.name;
			EXPECT_EQ(tool.get_icon(nullptr), 0xFFFF) << k.name;
		}
	}
}


// A stop or depot that the timeline has not brought yet is built by no
// company, whatever its command names; the public player builds such a
// stop, and without the timeline every company builds both.
TEST(station_tool, stops_and_depots_wait_for_the_timeline)
{
	building_set_t set;
	std::vector<pak_node_t> nodes;
	for (uint32 const utyp : { (uint32)haus_besch_t::generic_stop, (uint32)haus_besch_t::depot }) {
		pak_building_t b;
		b.gtyp = 3;
		b.utyp = utyp;
		b.extra_data = road_wt;
		b.enables = 1;
		b.layouts = utyp == haus_besch_t::depot ? 1 : 2;  // a stop has one for each axis
		b.intro = 2100 * 12;
		b.retire = 2200 * 12;
		char const* const name = utyp == haus_besch_t::depot ? "LaterDepot" : "LaterStop";
		pak_node_t const cursor = tool_cursor_node(name, true);
		nodes.push_back(building_node(b, name, simple_tiles(b.layouts), &cursor));
	}
	ASSERT_TRUE(set.read(std::move(nodes)));
	tiny_world_t w(16, 16);
	w.add_players();
	w.player(2);
	for (sint16 y : { 2, 5, 8 }) {
		w.lay_road({ koord(2, y), koord(3, y), koord(4, y), koord(5, y) });
	}
	auto build = [&](char const* name, spieler_t* sp, sint16 y) {
		koord const k(std::strcmp(name, "LaterDepot") == 0 ? 2 : 4, y);
		werkzeug_t* const tool = std::strcmp(name, "LaterDepot") == 0 ? (werkzeug_t*)new wkz_depot_t() : new wkz_station_t();
		tool->set_default_param(name);
		tool->flags = werkzeug_t::WFL_LOCAL;
		tool->work(w.get(), sp, w.ground(k.x, k.y)->get_pos());
		delete tool;
		return w.ground(k.x, k.y)->get_depot() != nullptr || w->access(k)->get_halt().is_bound();
	};
	ASSERT_TRUE(w->use_timeline());
	ASSERT_LT(w->get_timeline_year_month(), 2100 * 12);
	EXPECT_FALSE(build("LaterStop", w.player(0), 2));
	EXPECT_FALSE(build("LaterDepot", w.player(0), 2));
	EXPECT_TRUE(build("LaterStop", w.player(1), 5));
	w->get_settings().set_use_timeline(0);
	EXPECT_TRUE(build("LaterStop", w.player(2), 8));
	EXPECT_TRUE(build("LaterDepot", w.player(2), 8));
	haltestelle_t::destroy_all(w.get());
}


// With every stop handle taken (a patient player's 65534 stops), a stop or
// dock that needs a stop of its own is refused before anything changes;
// one that joins a stop next to it is still built.
TEST(station_tool, a_new_stop_is_refused_once_every_stop_handle_is_taken)
{
	stop_world_t w;
	w.way("Road", { koord(2, 2), koord(2, 3), koord(2, 4), koord(2, 5) });
	ASSERT_EQ(w.station("BusStop", koord(2, 2), w.anna()), nullptr);
	halthandle_t const first = w.ground(koord(2, 2))->get_halt();
	ASSERT_TRUE(first.is_bound());
	std::vector<halthandle_t> taken;
	while (!halthandle_t::is_exhausted()) {
		taken.push_back(halthandle_t(first.get_rep()));
	}

	w.way("Road", { koord(10, 2), koord(10, 3), koord(10, 4) });
	w.ground(koord(5, 9))->set_grund_hang(12);
	w.water(koord(5, 10));
	sint64 const before = w.construction(w.anna());
	EXPECT_STREQ(w.station("BusStop", koord(10, 3), w.anna()), haltestelle_t::no_free_handle);
	EXPECT_STREQ(w.station("Pier", koord(5, 9), w.anna()), haltestelle_t::no_free_handle);
	for (koord const k : { koord(10, 3), koord(5, 9), koord(5, 10) }) {
		EXPECT_FALSE(w.ground(k)->is_halt()) << k.get_str();
		EXPECT_EQ(w.building(k), nullptr) << k.get_str();
	}
	EXPECT_EQ(w.construction(w.anna()), before);
	EXPECT_FALSE(haltestelle_t::create_halt(w.welt(), koord(12, 12), nullptr).is_bound());

	ASSERT_EQ(w.station("BusStop", koord(2, 3), w.anna()), nullptr);
	EXPECT_EQ(w.ground(koord(2, 3))->get_halt(), first);
	for (halthandle_t& h : taken) {
		h.detach();
	}
}
