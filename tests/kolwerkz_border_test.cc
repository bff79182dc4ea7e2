// The map's edges and the extremes of its sizes and heights: every map tool
// used at the corners and edges, one square inside them, with drags that
// leave the map, on square, one-square-wide, generated and highest-height
// maps; the generator and enlarging on the smallest maps; cities grown into
// the corners. Each tool refuses or works, nothing reads outside the map, and
// the world saves, loads and saves again to the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demoset/loaded_set.h"
#include "loadsave_test_util.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "gui/kolwin.h"
#include "kolcity.h"
#include "kolhalt.h"
#include "kolmenu.h"
#include "kolplan.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "tiny_world.h"

namespace {

std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";

struct edge_tool_t
{
	char const* name;
	uint16 id;
	char const* param;
	bool two_click;
};

edge_tool_t const edge_tools[] = {
	{ "query", wkz_abfrage_t::tool_id, "", false },
	{ "remover", wkz_remover_t::tool_id, "", false },
	{ "raise", wkz_raise_t::tool_id, "", false },
	{ "lower", wkz_lower_t::tool_id, "", false },
	{ "set_slope_up", wkz_setslope_t::tool_id, "16", false },
	{ "set_slope_down", wkz_setslope_t::tool_id, "17", false },
	{ "set_slope_north", wkz_setslope_t::tool_id, "12", false },
	{ "restore_slope", wkz_restoreslope_t::tool_id, "", false },
	{ "marker", wkz_marker_t::tool_id, "", false },
	{ "transformer", wkz_transformer_t::tool_id, "", false },
	{ "add_city", wkz_add_city_t::tool_id, "", false },
	{ "plant_tree", wkz_plant_tree_t::tool_id, "00,Oak", false },
	{ "road", wkz_wegebau_t::tool_id, "Road", true },
	{ "track", wkz_wegebau_t::tool_id, "Track", true },
	{ "tram", wkz_wegebau_t::tool_id, "Tramway", true },
	{ "monorail", wkz_wegebau_t::tool_id, "Monorail", true },
	{ "maglev", wkz_wegebau_t::tool_id, "Maglev", true },
	{ "narrow", wkz_wegebau_t::tool_id, "NarrowTrack", true },
	{ "canal", wkz_wegebau_t::tool_id, "Canal", true },
	{ "runway", wkz_wegebau_t::tool_id, "Runway", true },
	{ "taxiway", wkz_wegebau_t::tool_id, "Taxiway", true },
	{ "powerline", wkz_wegebau_t::tool_id, "Powerline", true },
	{ "city_road", wkz_build_cityroad::tool_id, "Road", true },
	{ "road_bridge", wkz_brueckenbau_t::tool_id, "RoadBridge", false },
	{ "rail_bridge", wkz_brueckenbau_t::tool_id, "RailBridge", true },
	{ "road_tunnel", wkz_tunnelbau_t::tool_id, "RoadTunnel", false },
	{ "rail_tunnel", wkz_tunnelbau_t::tool_id, "RailTunnel", true },
	{ "road_remover", wkz_wayremover_t::tool_id, "1", true },
	{ "track_remover", wkz_wayremover_t::tool_id, "2", true },
	{ "wire", wkz_wayobj_t::tool_id, "Catenary", true },
	{ "wire_remover", wkz_wayobj_remover_t::tool_id, "Catenary", true },
	{ "bus_stop", wkz_station_t::tool_id, "BusStop", false },
	{ "train_station", wkz_station_t::tool_id, "TrainStation", false },
	{ "harbour", wkz_station_t::tool_id, "Harbour", false },
	{ "airport", wkz_station_t::tool_id, "Airport", false },
	{ "post_office", wkz_station_t::tool_id, "PostOffice", false },
	{ "signal", wkz_roadsign_t::tool_id, "Signal", false },
	{ "one_way", wkz_roadsign_t::tool_id, "OneWay", false },
	{ "bus_depot", wkz_depot_t::tool_id, "BusDepot", false },
	{ "train_depot", wkz_depot_t::tool_id, "TrainDepot", false },
	{ "house", wkz_build_haus_t::tool_id, "00Cottage", false },
	{ "house_random", wkz_build_haus_t::tool_id, "", false },
	{ "factory", wkz_build_factory_t::tool_id, "00400,Farm", false },
	{ "factory_chain", wkz_build_industries_land_t::tool_id, "00400,Farm", false },
	{ "headquarter", wkz_headquarter_t::tool_id, "", false },
	{ "forest", wkz_forest_t::tool_id, "", true },
	{ "stop_moving", wkz_stop_moving_t::tool_id, "", true },
	{ "make_public", wkz_make_stop_public_t::tool_id, "", false },
	{ "buy_house", wkz_buy_house_t::tool_id, "", false },
	{ "link_factory", wkz_link_factory_t::tool_id, "", true },
	{ "city_car", wkz_add_citycar_t::tool_id, "", false },
};

koord3d at(tiny_world_t const& w, koord k)
{
	grund_t const* const gr = w->lookup_kartenboden(k);
	return koord3d(k, gr ? gr->get_hoehe() : 0);
}

// The squares and drags to try on a map of size x by y.
std::vector<std::pair<koord, koord>> edge_clicks(sint16 sx, sint16 sy)
{
	sint16 const mx = sx - 1, my = sy - 1, cx = sx / 2, cy = sy / 2;
	std::vector<koord> const squares = {
		koord(0, 0),  koord(mx, my),     koord(0, my),   koord(mx, 0),      koord(0, cy),
		koord(1, cy), koord(mx, cy),     koord(mx - 1, cy), koord(cx, 0),   koord(cx, my),
		koord(cx, my - 1), koord(-1, 0), koord(sx, sy),  koord(cx, -1),    koord(cx, sy),
	};
	std::vector<std::pair<koord, koord>> clicks;
	for (koord const k : squares) {
		clicks.push_back({ k, k });
	}
	// Drags along the edges and out of the map.
	clicks.push_back({ koord(0, 0), koord(mx, 0) });
	clicks.push_back({ koord(0, my), koord(mx, my) });
	clicks.push_back({ koord(0, 0), koord(0, my) });
	clicks.push_back({ koord(mx, 0), koord(mx, my) });
	clicks.push_back({ koord(cx, cy), koord(cx, sy + 3) });
	clicks.push_back({ koord(cx, cy), koord(-3, cy) });
	clicks.push_back({ koord(0, cy), koord(-1, cy) });
	clicks.push_back({ koord(mx, my), koord(sx, sy) });
	return clicks;
}

std::string save_load_save(tiny_world_t& w, std::string const& name)
{
	std::string const path = loadsave_test::temp_path(name + ".sve");
	win_close_all(true);  // the windows a tool opened are no part of the world
	EXPECT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const first = loadsave_test::decompressed(path, loadsave_t::binary);
	EXPECT_TRUE(w->laden(path.c_str())) << name;
	EXPECT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const second = loadsave_test::decompressed(path, loadsave_t::binary);
	std::remove(path.c_str());
	EXPECT_TRUE(first == second) << name << ": the reloaded world saves differently";
	return first;
}

void use_at_edges(tiny_world_t& w, edge_tool_t const& t, sint16 sx, sint16 sy, bool ctrl = false)
{
	spieler_t* const sp = w->get_spieler(0);
	for (auto const& [from, to] : edge_clicks(sx, sy)) {
		SCOPED_TRACE(from.get_str());
		SCOPED_TRACE(to.get_str());
		std::unique_ptr<werkzeug_t> tool(create_tool(t.id));
		ASSERT_NE(tool, nullptr);
		tool->set_default_param(t.param);
		tool->flags = (uint8)(werkzeug_t::WFL_LOCAL | (ctrl ? werkzeug_t::WFL_CTRL : 0));
		tool->init(w.get(), sp);
		tool->work(w.get(), sp, at(w, from));
		if (t.two_click) {
			tool->move(w.get(), sp, 1, at(w, to));
			tool->work(w.get(), sp, at(w, to));
		}
		tool->exit(w.get(), sp);
	}
}

// What every square knows of the stops that reach it, and the cities' limits.
std::string derived_state(tiny_world_t const& w)
{
	std::string out;
	for (sint16 y = 0; y < w->get_size().y; y++) {
		for (sint16 x = 0; x < w->get_size().x; x++) {
			planquadrat_t const* const pl = w->access(x, y);
			for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
				out += std::string(koord(x, y).get_str()) + ":" + pl->get_haltlist()[i]->get_name() + " ";
			}
		}
	}
	for (stadt_t const* const city : w->get_staedte()) {
		out += std::string(city->get_name()) + " " + city->get_linksoben().get_str();
		out += std::string("-") + city->get_rechtsunten().get_str() + " ";
	}
	return out;
}

// Runs a way tool from one square to another as a player drags it.
void drag_tool(tiny_world_t& w, uint16 id, char const* param, koord from, koord to)
{
	std::unique_ptr<werkzeug_t> tool(create_tool(id));
	tool->set_default_param(param);
	tool->flags = werkzeug_t::WFL_LOCAL;
	spieler_t* const sp = w->get_spieler(0);
	tool->init(w.get(), sp);
	tool->work(w.get(), sp, at(w, from));  // the start
	EXPECT_EQ(tool->work(w.get(), sp, at(w, to)), nullptr) << param;
	tool->exit(w.get(), sp);
}

// On a map of 16 squares or more: a track along the south edge, a road
// down the east edge, a hill against the west edge and the sea in the
// north-east corner, for the tools that need something to build on.
void furnish_edges(tiny_world_t& w, sint16 sx, sint16 sy)
{
	if (sx < 16 || sy < 16) {
		return;
	}
	drag_tool(w, wkz_wegebau_t::tool_id, "Track", koord(2, sy - 1), koord(sx - 4, sy - 1));
	drag_tool(w, wkz_wegebau_t::tool_id, "Road", koord(sx - 1, 5), koord(sx - 1, sy - 4));
	for (sint16 y = 6; y <= 9; y++) {
		w->raise_grid_point(koord(0, y));
	}
	w.flood(koord((sint16)(sx - 4), 0), koord((sint16)(sx - 1), 2));
}

void sweep(sint16 sx, sint16 sy, sint8 ground_height)
{
	for (edge_tool_t const& t : edge_tools) {
		SCOPED_TRACE(t.name);
		settings_t settings = tiny_world_t::make_settings(sx, sy);
		settings.set_freeplay(true);  // no refusal for want of money
		tiny_world_t w(settings, ground_height);
		w.add_players();
		w->update_timeline_state();
		// Something to remove, cross and link at the edges.
		koord const road_end(std::min<sint16>(1, sx - 1), 0);
		w.lay_road({ koord(0, 0), road_end });
		// Its images as a built road has them: above the snowline that is snow.
		w.ground(0, 0)->calc_bild();
		w.ground(road_end.x, road_end.y)->calc_bild();
		furnish_edges(w, sx, sy);
		use_at_edges(w, t, sx, sy);
		// The world has its own tool runs twice over: what the first made
		// is met by the second.
		use_at_edges(w, t, sx, sy);
		std::string const derived = derived_state(w);
		save_load_save(w, std::string("edge_") + t.name);
		EXPECT_EQ(derived_state(w), derived) << "the stops' reach and the cities' limits come back";
		win_close_all(true);
		haltestelle_t::destroy_all(w.get());
	}
}

// All tools in turn on one world, so that each meets at the edges what the
// ones before built there (stops, depots, bridges, cities, factories).
void tools_in_turn(tiny_world_t& w, sint16 sx, sint16 sy);

void sweep_in_turn(sint16 sx, sint16 sy, sint8 ground_height)
{
	settings_t settings = tiny_world_t::make_settings(sx, sy);
	settings.set_freeplay(true);
	tiny_world_t w(settings, ground_height);
	w.add_players();
	w->update_timeline_state();
	furnish_edges(w, sx, sy);
	tools_in_turn(w, sx, sy);
}

// The same on land the generator made: hills, sea and coasts at the edges.
void sweep_in_turn_generated(sint16 sx, sint16 sy, sint32 number)
{
	settings_t settings = tiny_world_t::make_settings(sx, sy);
	settings.set_freeplay(true);
	settings.karte_nummer = number;
	settings.set_anzahl_staedte(1);
	settings.set_factory_count(1);
	tiny_world_t w(tiny_world_t::generated_t{}, settings);
	w.add_players();
	w->update_timeline_state();
	// A load finds the grown cities' limits afresh, once.
	std::string const path = loadsave_test::temp_path("generated_edges.sve");
	ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(w->laden(path.c_str()));
	std::remove(path.c_str());
	tools_in_turn(w, sx, sy);
}

void tools_in_turn(tiny_world_t& w, sint16 sx, sint16 sy)
{
	for (int pass = 0; pass < 2; pass++) {
		SCOPED_TRACE(pass);
		for (edge_tool_t const& t : edge_tools) {
			SCOPED_TRACE(t.name);
			use_at_edges(w, t, sx, sy, pass == 1);  // the second pass with ctrl held
			std::string const derived = derived_state(w);
			save_load_save(w, std::string("turn_") + t.name);
			EXPECT_EQ(derived_state(w), derived) << "the stops' reach and the cities' limits come back";
		}
	}
	// What the tools left at the edges turns with the map, each turn a world
	// that saves and loads whole. (Four turns are no identity: a tree's odd
	// pixel offset loses its last bit on the way.)
	// Saving may turn the world on (a building that would be damaged in this
	// rotation), so what a turned world knows is compared after one save.
	for (int i = 0; i < 4; i++) {
		w->rotate90();
		w->update_map();
		save_load_save(w, "turned");
		std::string const derived = derived_state(w);
		save_load_save(w, "turned");
		EXPECT_EQ(derived_state(w), derived) << "turned " << i + 1 << " times";
	}
	win_close_all(true);
	haltestelle_t::destroy_all(w.get());
}

struct border_tools : testing::Test
{
	static void SetUpTestSuite()
	{
		set = new loaded_set_t;
		ASSERT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
		ASSERT_TRUE(obj_reader_t::laden_abschliessen());
		ASSERT_TRUE(stadt_t::cityrules_init(demo_folder.c_str()));
	}
	static void TearDownTestSuite()
	{
		delete set;
		set = nullptr;
	}
	static loaded_set_t* set;
};
loaded_set_t* border_tools::set = nullptr;

} // namespace


TEST_F(border_tools, every_tool_at_the_edges_of_a_square_map)
{
	sweep(16, 16, 0);
}

TEST_F(border_tools, every_tool_in_turn_at_the_edges_of_one_world)
{
	sweep_in_turn(16, 16, 0);
	sweep_in_turn(1, 12, 0);
	sweep_in_turn(12, 1, karte_t::get_maximumheight());
	sweep_in_turn_generated(16, 16, 5);
	sweep_in_turn_generated(3, 20, 9);
}

TEST_F(border_tools, every_tool_on_maps_one_square_wide)
{
	sweep(1, 12, 0);
	sweep(12, 1, 0);
}

TEST_F(border_tools, every_tool_at_the_edges_at_the_highest_height)
{
	sweep(12, 12, karte_t::get_maximumheight());
}

// Where no town hall fits, the founded city stands on bare land: the square
// is still its centre, and founding on it again is refused, so a narrow map
// never holds more cities than squares and its savegame loads.
TEST_F(border_tools, a_city_centre_without_town_hall_takes_no_second_city)
{
	tiny_world_t w(1, 12);
	w.add_players();
	w->update_timeline_state();
	wkz_add_city_t tool;
	koord3d const centre = at(w, koord(0, 5));
	ASSERT_EQ(tool.work(w.get(), w->get_spieler(1), centre), nullptr);
	ASSERT_EQ(w->get_staedte().get_count(), 1u);
	EXPECT_STREQ(tool.work(w.get(), w->get_spieler(1), at(w, w->get_staedte()[0]->get_pos())), "Tile not empty.");
	EXPECT_EQ(w->get_staedte().get_count(), 1u);
	save_load_save(w, "narrow_city");
	EXPECT_EQ(w->get_staedte().get_count(), 1u);
}

namespace {

char const* click_tool(tiny_world_t& w, uint16 id, char const* param, koord k, uint8 player = 0)
{
	std::unique_ptr<werkzeug_t> tool(create_tool(id));
	tool->set_default_param(param);
	tool->flags = werkzeug_t::WFL_LOCAL;
	spieler_t* const sp = w->get_spieler(player);
	tool->init(w.get(), sp);
	char const* const r = tool->work(w.get(), sp, at(w, k));
	tool->exit(w.get(), sp);
	return r;
}

} // namespace


// Stops and ways built at the east and south edges before the map grows:
// the stops reach over the old edge, and the enlarged world is the one its
// savegame gives back.
TEST_F(border_tools, a_map_enlarged_after_building_at_its_old_edges)
{
	tiny_world_t w(16, 16);
	w.add_players();
	w->update_timeline_state();
	w->get_settings().set_freeplay(true);
	drag_tool(w, wkz_wegebau_t::tool_id, "Road", koord(15, 2), koord(15, 12));
	drag_tool(w, wkz_wegebau_t::tool_id, "Track", koord(2, 15), koord(12, 15));
	EXPECT_EQ(click_tool(w, wkz_station_t::tool_id, "BusStop", koord(15, 5)), nullptr);
	EXPECT_EQ(click_tool(w, wkz_station_t::tool_id, "TrainStation", koord(6, 15)), nullptr);
	halthandle_t const bus = w->lookup_kartenboden(koord(15, 5))->get_halt();
	ASSERT_TRUE(bus.is_bound());

	settings_t bigger = w->get_settings();
	bigger.set_groesse(24, 24);
	bigger.anzahl_staedte = 0;
	bigger.set_factory_count(0);
	w->enlarge_map(&bigger, nullptr);
	ASSERT_EQ(w->get_size(), koord(24, 24));
	sint16 const cov = (sint16)w->get_settings().get_station_coverage();
	EXPECT_TRUE(w->access(15 + cov, 5)->is_in_haltlist(bus)) << "the stop reaches over the old edge";
	EXPECT_FALSE(w->access(16 + cov, 5)->is_in_haltlist(bus));

	std::string const before = derived_state(w);
	save_load_save(w, "enlarged_edges");
	EXPECT_EQ(derived_state(w), before);
}

// Worlds made as a player makes them, with towns, factories, attractions
// and rivers asked for, on the smallest maps the dialog allows and on maps
// narrower still (a height map or a savegame can give them), then enlarged:
// the generator puts what fits and the world saves and loads whole.
TEST_F(border_tools, the_generator_on_the_smallest_maps)
{
	struct { sint16 x, y; } const sizes[] = { { 8, 8 }, { 8, 40 }, { 40, 8 }, { 1, 1 }, { 1, 30 }, { 30, 1 }, { 2, 2 } };
	for (auto const& size : sizes) {
		for (sint32 const number : { 1, 7 }) {
			SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + " map " + std::to_string(number));
			settings_t s = tiny_world_t::make_settings(size.x, size.y);
			s.karte_nummer = number;
			s.set_anzahl_staedte(4);
			s.set_factory_count(3);
			s.set_tourist_attractions(2);
			tiny_world_t w(tiny_world_t::generated_t{}, s);
			ASSERT_EQ(w->get_size(), koord(size.x, size.y));
			for (sint16 y = 0; y < size.y; y++) {
				for (sint16 x = 0; x < size.x; x++) {
					ASSERT_NE(w.ground(x, y), nullptr);
				}
			}
			save_load_save(w, "generated_small");
			// And grown by a square, then by more, each way.
			for (koord const grow : { koord(1, 0), koord(0, 1), koord(5, 7) }) {
				SCOPED_TRACE(grow.get_str());
				settings_t bigger = w->get_settings();
				bigger.set_groesse(w->get_size().x + grow.x, w->get_size().y + grow.y);
				w->enlarge_map(&bigger, nullptr);
				ASSERT_EQ(w->get_size(), koord(bigger.get_groesse_x(), bigger.get_groesse_y()));
				// A load finds the cities' limits afresh: those that stopped at the
				// old edge, or that grew square by square, may change once.
				std::string const path = loadsave_test::temp_path("enlarged_small.sve");
				ASSERT_TRUE(w->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
				ASSERT_TRUE(w->laden(path.c_str()));
				std::remove(path.c_str());
				save_load_save(w, "enlarged_small");
			}
			win_close_all(true);
			haltestelle_t::destroy_all(w.get());
		}
	}
}

// Cities founded in the corners and on a narrow map, grown far beyond what
// fits, their months run: they build only on the map and the world saves
// and loads whole.
TEST_F(border_tools, cities_grown_into_the_corners)
{
	struct { sint16 x, y; koord at; } const cases[] = { { 16, 16, koord(1, 1) }, { 16, 16, koord(14, 14) }, { 16, 16, koord(0, 15) },
	                                                   { 1, 20, koord(0, 0) }, { 20, 2, koord(19, 1) } };
	for (auto const& c : cases) {
		SCOPED_TRACE(c.at.get_str());
		tiny_world_t w(c.x, c.y);
		w.add_players();
		w->update_timeline_state();
		if (click_tool(w, wkz_add_city_t::tool_id, "", c.at, 1) != nullptr) {
			continue;  // no town hall fits: nothing to grow
		}
		for (int i = 0; i < 3; i++) {
			click_tool(w, wkz_change_city_size_t::tool_id, "10000", c.at, 1);
		}
		for (int month = 0; month < 3; month++) {
			w->neuer_monat();
		}
		for (stadt_t const* const city : w->get_staedte()) {
			EXPECT_TRUE(w->is_within_limits(city->get_linksoben()));
			EXPECT_TRUE(w->is_within_limits(city->get_rechtsunten()));
		}
		save_load_save(w, "grown_city");
		win_close_all(true);
		haltestelle_t::destroy_all(w.get());
	}
}
