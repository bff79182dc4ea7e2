// The freight computer player at work: its planning step, estimate, road
// building, retirement and what it leaves in a savegame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "bauer/wegbauer.h"
#include "besch/reader/obj_reader.h"
#include "besch/vehikel_besch.h"
#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dings/zeiger.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kolmenu.h"
#include "kolmesg.h"
#include "koltools.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_vehicles.h"
#include "../besch/pak_test_support.h"
#include "bauer/hausbauer.h"
#include "besch/haus_tile_besch.h"
#include "dings/gebaeude.h"
#include "player/ai_goods.h"
#include "vehicle/kolvehikel.h"
#include "../factory_world_fixture.h"
#include "ai_world_fixture.h"

// The plan of a freight player of the world, open to the tests.
struct ai_goods_test_t
{
	ai_goods_t& ai;
	ai_goods_t::zustand& state;
	fabrik_t*& root;
	fabrik_t*& start;
	fabrik_t*& ziel;
	ware_besch_t const*& freight;
	vehikel_besch_t const*& rail_vehicle;
	vehikel_besch_t const*& rail_engine;
	weg_besch_t const*& rail_weg;
	vehikel_besch_t const*& road_vehicle;
	vehikel_besch_t const*& ship_vehicle;
	weg_besch_t const*& road_weg;
	sint32& count_rail;
	sint32& count_road;
	sint32& next_work_step;
	koord& platz1;
	koord& size1;
	koord& platz2;
	koord& size2;
	koord& harbour_pos;

	ai_goods_t* operator->() const { return &ai; }

	explicit ai_goods_test_t(ai_goods_t* a) :
		ai(*a), state(a->state), root(a->root), start(a->start), ziel(a->ziel), freight(a->freight),
		rail_vehicle(a->rail_vehicle), rail_engine(a->rail_engine), rail_weg(a->rail_weg), road_vehicle(a->road_vehicle), ship_vehicle(a->ship_vehicle),
		road_weg(a->road_weg), count_rail(a->count_rail), count_road(a->count_road),
		next_work_step(a->next_work_step), platz1(a->platz1), size1(a->size1), platz2(a->platz2),
		size2(a->size2), harbour_pos(a->harbour_pos)
	{
	}
	void plan_link() { ai.do_plan_link(); }
	void retire_one_convoy() { ai.retire_one_convoy(); }
	void build_rail_connection() { ai.build_rail_connection(); }
	sint32 build_station_platform(koord pos, sint32 count) { return ai.build_station_platform(pos, count); }
	bool create_ship_transport_vehikel(fabrik_t const* fab, sint32 count) { return ai.create_ship_transport_vehikel(fab, count); }
	void create_road_transport_vehikel(fabrik_t const* fab, sint32 count) { ai.create_road_transport_vehikel(fab, count); }
	void create_rail_transport_vehikel(koord p1, koord p2, sint32 count) { ai.create_rail_transport_vehikel(p1, p2, count, 100); }
};

namespace {

// A flat map with the tool tables, and what the tests of a freight player
// need of it.
struct freight_world_t : ai_tool_tables_t, factory_world_t, ai_world_steps_t<freight_world_t>
{
	freight_world_t(sint16 w, sint16 h) : factory_world_t(w, h) {}
	~freight_world_t() { destroy_convoys(); }

	// A freight player in the next free slot from 4 on, switched on, with no waiting time.
	ai_goods_test_t planner()
	{
		uint8 nr = 4;
		while (welt()->get_spieler(nr)) {
			nr++;
		}
		ai_goods_test_t t(freight_player(nr));
		t.next_work_step = 0;
		return t;
	}

	// The freight player of a slot as the player-change tool makes it.
	ai_goods_t* freight_player(uint8 nr = 3)
	{
		EXPECT_EQ(welt()->create_player(nr, 2), nullptr);
		ai_goods_t* const ai = static_cast<ai_goods_t*>(welt()->get_spieler(nr));
		ai->set_active(true);
		return ai;
	}

	uint32 convoys_of(spieler_t const* sp, waytype_t wt = invalid_wt) const
	{
		uint32 n = 0;
		for (convoihandle_t const& c : welt()->convoys()) {
			n += c->get_besitzer() == sp && (wt == invalid_wt || c->front()->get_besch()->get_waytype() == wt);
		}
		return n;
	}
	// What the factory's first input received in the last twelve months.
	static sint64 received(fabrik_t const* fab)
	{
		sint64 sum = 0;
		for (int m = 0; m < 12; m++) {
			sum += fab->get_eingang()[0].get_stat(m, FAB_GOODS_STAT_FLOW);
		}
		return sum;
	}
	bool marked(koord k) const
	{
		grund_t const* const gr = world->ground(k.x, k.y);
		return gr && gr->suche_obj(ding_t::zeiger) != nullptr;
	}
	std::string save_bytes(std::string const& name)
	{
		std::string const path = save(loadsave_t::binary, name);
		std::string const bytes = loadsave_test::decompressed(path, loadsave_t::binary);
		std::remove(path.c_str());
		return bytes;
	}
};

// A coal mine and a power plant 30 squares apart on a flat 48 x 24 map,
// the mine listing the plant as its consumer.
struct coal_world_t : freight_world_t
{
	fabrik_t* mine = place("Coal Mine", koord(4, 10));
	fabrik_t* plant = place("Coal Power Plant", koord(34, 10));
	ware_besch_t const* coal = warenbauer_t::get_info_by_name("Coal");

	coal_world_t() : freight_world_t(48, 24)
	{
		mine->add_lieferziel(plant->get_pos().get_2d());
		plant->add_supplier(mine->get_pos().get_2d());
		welt()->set_paused(false);
	}
	sint64 coal_received() const { return received(plant); }

	// A planner, switched off, with a train of five coal wagons planned
	// between four-square stations at (7, y) and (28, y).
	ai_goods_test_t rail_planner(sint16 y, vehikel_besch_t const* engine = vehikelbauer_t::get_info("SteamLoco"))
	{
		ai_goods_test_t ai = planner();
		ai->set_active(false);
		ai.start = mine;
		ai.ziel = plant;
		ai.freight = coal;
		ai.rail_vehicle = vehikelbauer_t::get_info("CoalWagon");
		ai.rail_engine = engine;
		ai.rail_weg = wegbauer_t::weg_search(track_wt, 90, (uint16)welt()->get_current_month(), 0);
		EXPECT_NE(ai.rail_weg, nullptr);
		ai.count_rail = 5;
		ai.count_road = 255;
		ai.platz1 = koord(7, y);
		ai.size1 = koord(4, 0);
		ai.platz2 = koord(28, y);
		ai.size2 = koord(4, 0);
		ai.state = ai_goods_t::NR_BUILD_RAIL;
		return ai;
	}
};

// An oil rig in a sea south of the land, whose one coast slope at (21, 13)
// faces it; the refinery it supplies and the power plant behind that stand
// on the land. The land lies two levels above the sea.
struct oil_world_t : freight_world_t
{
	fabrik_t* refinery = nullptr;
	fabrik_t* oil_plant = nullptr;
	fabrik_t* rig = nullptr;
	ware_besch_t const* crude = warenbauer_t::get_info_by_name("Crude Oil");

	explicit oil_world_t(koord refinery_at = koord(28, 4)) : freight_world_t(48, 32)
	{
		sint8 const water = welt()->get_grundwasser();
		for (sint16 y = 14; y < 31; y++) {
			for (sint16 x = 1; x < 47; x++) {
				welt()->access(x, y)->kartenboden_setzen(new wasser_t(welt(), koord3d(x, y, water)));
			}
		}
		welt()->access(21, 13)->boden_ersetzen(world->ground(21, 13), new boden_t(welt(), koord3d(21, 13, water), 12));
		for (sint16 y = 0; y < 32; y++) {
			for (sint16 x = 0; x < 48; x++) {
				world->ground(x, y)->calc_bild();
			}
		}
		refinery = place("Oil Refinery", refinery_at);
		oil_plant = place("Oil Power Plant", koord(40, 4));
		refinery->add_lieferziel(oil_plant->get_pos().get_2d());
		oil_plant->add_supplier(refinery->get_pos().get_2d());
		koord3d const to = refinery->get_pos();
		rig = fabrikbauer_t::build_factory(welt(), &to, fabrikbauer_t::get_fabesch("Oil Rig"), -1, 0, koord3d(10, 24, water),
		                                   welt()->get_spieler(1));
		refinery->add_supplier(rig->get_pos().get_2d());
		welt()->set_paused(false);
	}
};

} // namespace

TEST(ai_goods_step, it_connects_a_mine_to_a_power_plant_and_its_trucks_carry_coal)
{
	coal_world_t w;
	ai_goods_t* const ai = w.freight_player(3);
	w.step_months(3);
	EXPECT_EQ(w.convoys_of(ai), 2u) << "the estimate asks for two trucks";
	EXPECT_GT(w.coal_received(), 0) << "coal reaches the plant within three months";
	char expected[200];
	snprintf(expected, sizeof(expected), "%s\nnow operates\n2 trucks between\nCoal Mine at (4,10)\nand Coal Power Plant at (34,10).",
	         ai->get_name());
	EXPECT_NE(w.news_starting(expected), nullptr);
	for (message_t::node const* n : w.welt()->get_message()->get_list()) {
		if (std::string(n->msg) == expected) {
			EXPECT_EQ(n->type, message_t::company);
			EXPECT_EQ(n->colour, 0x8000 | 3) << "in the player's colour";
			EXPECT_EQ(n->pos, koord(4, 10)) << "at the supplier";
		}
	}
	EXPECT_EQ(ai->get_line_management().get_line_count(), 1u);
	EXPECT_TRUE(ai->halt_at(ai->get_platz1()).is_bound());
	EXPECT_TRUE(ai->halt_at(ai->get_platz2()).is_bound());
	EXPECT_FALSE(w.marked(ai->get_platz1())) << "the stops replaced the markers";
	// Connected now: a second cycle finds no missing link and builds nothing.
	w.step_months(2);
	EXPECT_EQ(w.convoys_of(ai), 2u);
	EXPECT_TRUE(ai->get_forbidden_connections().empty());
}

TEST(ai_goods_step, a_rail_player_opens_a_railway_and_its_train_carries_coal)
{
	coal_world_t w;
	ai_goods_t* const ai = w.freight_player(7);
	w.step_months(3);
	ASSERT_EQ(w.convoys_of(ai), 1u) << "one train";
	convoihandle_t const train = w.welt()->convoys().back();
	EXPECT_EQ(train->front()->get_besch(), vehikelbauer_t::get_info("SteamLoco"));
	EXPECT_GE(train->get_vehikel_anzahl(), 4u) << "the engine and at least three wagons";
	EXPECT_FALSE(train->get_line().is_bound());
	EXPECT_GT(w.coal_received(), 0) << "coal reaches the plant within three months";
	char expected[200];
	snprintf(expected, sizeof(expected), "%s\nopened a new railway\nbetween Coal Mine\nat (4,10) and\nCoal Power Plant at (34,10).",
	         ai->get_name());
	EXPECT_NE(w.news_starting(expected), nullptr);
	EXPECT_TRUE(ai->halt_at(ai->get_platz1()).is_bound());
	EXPECT_TRUE(ai->halt_at(ai->get_platz2()).is_bound());
	EXPECT_FALSE(w.marked(ai->get_platz1())) << "the station replaced the markers";
	w.step_months(2);
	EXPECT_EQ(w.convoys_of(ai), 1u) << "connected: nothing more is built";
	EXPECT_TRUE(ai->get_forbidden_connections().empty());
}

TEST(ai_goods_step, an_existing_connection_is_not_built_again)
{
	coal_world_t w;
	ai_goods_t* const builder = w.freight_player(3);
	w.step_months(1);
	ASSERT_EQ(w.convoys_of(builder), 2u);
	ai_goods_test_t ai = w.planner();
	ai->set_active(true);
	ai.next_work_step = 0;
	ai.start = w.mine;
	ai.ziel = w.plant;
	ai.freight = w.coal;
	for (auto const s : { ai_goods_t::NR_BUILD_ROAD, ai_goods_t::NR_BUILD_RAIL, ai_goods_t::NR_BUILD_SHIP }) {
		ai.state = s;
		ai->step();
		EXPECT_EQ(ai.state, ai_goods_t::NR_CHECK_CONVOYS) << s;
	}
	ai.ship_vehicle = vehikelbauer_t::get_info("CoalShip");
	ai.state = ai_goods_t::NR_BUILD_ROAD;
	ai->step();
	EXPECT_EQ(ai.state, ai_goods_t::NR_UNDO_LINK) << "a planned water leg is taken down";
	EXPECT_EQ(w.convoys_of(&ai.ai), 0u);
	EXPECT_EQ(ai->get_line_management().get_line_count(), 0u);
}

TEST(ai_goods_step, guards_before_every_state)
{
	coal_world_t w;
	w.welt()->get_settings().starting_money = 8000;
	struct row {
		bool active;
		sint32 wait;        // steps until next_work_step
		sint64 wealth;      // net wealth this month
		ai_goods_t::zustand after;
		bool news;
	};
	for (row const r : {
		     row{ false, 0, 8000, ai_goods_t::NR_ROAD_OPENED, false },
		     row{ true, 1, 8000, ai_goods_t::NR_ROAD_OPENED, false },
		     row{ true, 0, 1000, ai_goods_t::NR_CHECK_CONVOYS, true },
		     row{ true, 0, 999, ai_goods_t::NR_PICK_ROOT, false },  // only waits and retires
	     }) {
		w.welt()->get_message()->clear_all();
		ai_goods_test_t ai = w.planner();
		ai->set_active(r.active);
		ai->book_at(r.wealth - 8000, koord(1, 1), spieler_t::COST_CONSTRUCTION);
		ai->calc_finance_history();
		ASSERT_EQ(ai->get_finance_history_month(0, spieler_t::COST_NETWEALTH), r.wealth);
		ai.state = ai_goods_t::NR_ROAD_OPENED;
		ai.start = w.mine;
		ai.ziel = w.plant;
		ai.next_work_step = w.welt()->get_steps() + r.wait;
		ai->step();
		EXPECT_EQ(ai.state, r.after) << r.active << " " << r.wait << " " << r.wealth;
		EXPECT_EQ(!w.welt()->get_message()->get_list().empty(), r.news) << r.wealth;
	}
}

TEST(ai_goods_step, states_without_their_objects_and_illegal_states)
{
	coal_world_t w;
	struct row {
		int state;
		bool with_root, with_start, with_ziel;
		char const* goods;
		int after;
	};
	for (row const r : {
		     row{ ai_goods_t::NR_FIND_LINK, false, true, true, "Coal", ai_goods_t::NR_PICK_ROOT },
		     row{ ai_goods_t::NR_PLAN_LINK, true, false, true, "Coal", ai_goods_t::NR_PICK_ROOT },
		     row{ ai_goods_t::NR_PLAN_LINK, true, true, true, "Grain", ai_goods_t::NR_PICK_ROOT },  // not made there
		     row{ ai_goods_t::NR_BUILD_ROAD, true, true, false, "Coal", ai_goods_t::NR_UNDO_LINK },
		     row{ ai_goods_t::NR_BUILD_SHIP, true, true, true, nullptr, ai_goods_t::NR_UNDO_LINK },
		     row{ ai_goods_t::NR_ROAD_OPENED, true, false, true, "Coal", ai_goods_t::NR_CHECK_CONVOYS },
		     row{ ai_goods_t::NR_RESERVED, true, true, true, "Coal", ai_goods_t::NR_PICK_ROOT },
		     row{ 42, true, true, true, "Coal", ai_goods_t::NR_PICK_ROOT },
	     }) {
		ai_goods_test_t ai = w.planner();
		ai->set_active(true);
		ai.next_work_step = 0;
		ai.state = (ai_goods_t::zustand)r.state;
		ai.root = r.with_root ? w.plant : nullptr;
		ai.start = r.with_start ? w.mine : nullptr;
		ai.ziel = r.with_ziel ? w.plant : nullptr;
		ai.freight = r.goods ? warenbauer_t::get_info_by_name(r.goods) : nullptr;
		ai->step();
		EXPECT_EQ((int)ai.state, r.after) << r.state;
		if (r.state < ai_goods_t::NR_RESERVED) {
			EXPECT_EQ(ai.root, nullptr) << r.state;
			EXPECT_EQ(ai.start, nullptr) << r.state;
		}
		EXPECT_TRUE(ai->get_forbidden_connections().empty()) << r.state;
	}
}

// A game saved while building, loaded with object data that lacks a
// vehicle or way of the plan: the descriptor loads as none, and the
// building state cannot be carried out. It is given up as for a factory
// that went, and nothing is bought.
TEST(ai_goods_step, a_building_state_without_its_vehicles_or_ways_is_given_up)
{
	struct row { ai_goods_t::zustand state; char const* missing; };
	for (row const r : { row{ ai_goods_t::NR_BUILD_RAIL, "engine" }, row{ ai_goods_t::NR_BUILD_RAIL, "wagon" },
	                     row{ ai_goods_t::NR_BUILD_RAIL, "track" }, row{ ai_goods_t::NR_BUILD_RAIL, "road" },
	                     row{ ai_goods_t::NR_BUILD_ROAD, "truck" }, row{ ai_goods_t::NR_BUILD_ROAD, "goods" },
	                     row{ ai_goods_t::NR_BUILD_SHIP, "ship" } }) {
		SCOPED_TRACE(testing::Message() << "state " << (int)r.state << " without " << r.missing);
		coal_world_t w;
		ai_goods_test_t ai = w.rail_planner(12);
		ai->set_active(true);
		ai.state = r.state;
		ai.road_vehicle = vehikelbauer_t::get_info("CoalTruck");
		ai.road_weg = wegbauer_t::weg_search(road_wt, 90, (uint16)w.welt()->get_current_month(), 0);
		ai.ship_vehicle = nullptr;
		ASSERT_NE(ai.road_vehicle, nullptr);
		ASSERT_NE(ai.road_weg, nullptr);
		std::string const missing = r.missing;
		if (missing == "engine") {
			ai.rail_engine = nullptr;
		}
		else if (missing == "wagon") {
			ai.rail_vehicle = nullptr;
		}
		else if (missing == "track") {
			ai.rail_weg = nullptr;
		}
		else if (missing == "road") {
			ai.count_road = 3;  // a road fallback planned, its road gone
			ai.road_weg = nullptr;
			ai.platz2 = koord(60, 60);  // no station site: the fallback is asked for
		}
		else if (missing == "truck") {
			ai.road_vehicle = nullptr;
		}
		else if (missing == "goods") {
			ai.freight = nullptr;
		}
		ai->step();
		EXPECT_EQ(ai.state, ai_goods_t::NR_UNDO_LINK);
		EXPECT_EQ(w.convoys_of(&ai.ai), 0u);
		ai->step();
		EXPECT_EQ(ai.state, ai_goods_t::NR_CHECK_CONVOYS);
	}
}

// Given up after loading without its goods: a connection of no goods is
// not remembered, and the record still saves.
TEST(ai_goods_step, a_connection_without_its_goods_is_given_up_unremembered)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai.state = ai_goods_t::NR_UNDO_LINK;
	ai.start = w.mine;
	ai.ziel = w.plant;
	ai.freight = nullptr;
	ai->step();
	EXPECT_EQ(ai.state, ai_goods_t::NR_CHECK_CONVOYS);
	EXPECT_TRUE(ai->get_forbidden_connections().empty());
	EXPECT_FALSE(save_player(&ai.ai, "0.112.4").empty());
}

TEST(ai_goods_step, giving_a_connection_up_forbids_it_and_clears_the_sites)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(true);
	ai.next_work_step = 0;
	ai.start = w.mine;
	ai.ziel = w.plant;
	ai.freight = w.coal;
	ai.platz1 = koord(7, 10);
	ai.size1 = koord(0, 0);
	ai.platz2 = koord(32, 10);
	ai.size2 = koord(0, 0);
	ai.harbour_pos = koord(3, 3);
	ai->place_markers(ai.platz1, ai.size1);
	ai->place_markers(ai.platz2, ai.size2);
	ai.state = ai_goods_t::NR_UNDO_LINK;
	ai->step();
	EXPECT_EQ(ai.state, ai_goods_t::NR_CHECK_CONVOYS);
	EXPECT_TRUE(ai->is_forbidden(w.mine, w.plant, w.coal));
	EXPECT_EQ(ai.ziel, nullptr);
	EXPECT_EQ(ai.harbour_pos, koord::invalid);
	EXPECT_FALSE(w.marked(koord(7, 10)));
	EXPECT_FALSE(w.marked(koord(32, 10)));

	// The consumer goes while the road is being built: nothing is forbidden.
	ai_goods_test_t other = w.planner();
	other->set_active(true);
	other.next_work_step = 0;
	other.start = w.mine;
	other.ziel = w.plant;
	other.freight = w.coal;
	other.state = ai_goods_t::NR_BUILD_ROAD;
	other->notify_factory(spieler_t::notify_delete, w.plant);
	EXPECT_EQ(other.state, ai_goods_t::NR_UNDO_LINK);
	other->step();
	EXPECT_EQ(other.state, ai_goods_t::NR_CHECK_CONVOYS);
	EXPECT_TRUE(other->get_forbidden_connections().empty());
}

// A water leg given up before its dock was built (its factory went while
// the leg was planned) has no dock to take down: nothing is removed at the
// square the harbour field still names, here that of a new player.
TEST(ai_goods_step, giving_up_a_water_leg_before_its_dock_removes_nothing)
{
	coal_world_t w;
	w.world->lay_road({ koord(0, 0), koord(1, 0), koord(2, 0) });
	ai_goods_test_t ai = w.planner();
	ASSERT_EQ(ai.harbour_pos, koord(0, 0));
	ai.state = ai_goods_t::NR_BUILD_SHIP;
	ai.start = w.mine;
	ai.ziel = w.plant;
	ai.freight = w.coal;
	ai.ship_vehicle = vehikelbauer_t::get_info("CoalShip");
	ASSERT_NE(ai.ship_vehicle, nullptr);
	sint64 const cash = ai->get_konto();
	ai->notify_factory(spieler_t::notify_delete, w.plant);
	ASSERT_EQ(ai.state, ai_goods_t::NR_UNDO_LINK);
	ai->step();
	EXPECT_EQ(ai.state, ai_goods_t::NR_CHECK_CONVOYS);
	EXPECT_NE(w.world->ground(0, 0)->get_weg(road_wt), nullptr) << "the road at the map's corner was removed";
	EXPECT_EQ(ai->get_konto(), cash);
}

TEST(ai_goods_step, the_waiting_time_is_bounded_by_the_construction_speed)
{
	coal_world_t w;
	for (int speed : { 1, 0, 400 }) {
		ai_goods_test_t ai = w.planner();
		ai->set_active(true);
		ai->set_construction_speed(speed);
		ai.next_work_step = 0;
		ai.state = ai_goods_t::NR_CHECK_CONVOYS;
		sint32 const now = w.welt()->get_steps();
		ai->step();
		EXPECT_EQ(ai.state, ai_goods_t::NR_PICK_ROOT);
		EXPECT_GE(ai.next_work_step, now + 25) << speed;
		EXPECT_LT(ai.next_work_step, now + 25 + std::max(speed, 1)) << speed;
	}
}

TEST(ai_goods_step, the_estimate_chooses_the_mode_and_marks_the_stop_sites)
{
	coal_world_t w;
	struct row { uint8 nr; ai_goods_t::zustand state; bool wagon; };
	for (row const r : {
		     row{ 2, ai_goods_t::NR_BUILD_ROAD, false },  // slot 2 runs no trains
		     row{ 3, ai_goods_t::NR_BUILD_ROAD, true },   // both: the train would cost more
		     row{ 7, ai_goods_t::NR_BUILD_RAIL, true },   // slot 7 builds no roads
	     }) {
		ai_goods_test_t ai(w.freight_player(r.nr));
		ai.start = w.mine;
		ai.ziel = w.plant;
		ai.freight = w.coal;
		ai.state = ai_goods_t::NR_PLAN_LINK;
		ai.next_work_step = 100;
		ai.plan_link();
		ASSERT_EQ(ai.state, r.state) << (int)r.nr;
		EXPECT_EQ(ai.next_work_step, 110);
		EXPECT_EQ(ai.rail_vehicle != nullptr, r.wagon) << (int)r.nr;
		EXPECT_TRUE(w.marked(ai.platz1));
		EXPECT_TRUE(w.marked(ai.platz2));
		EXPECT_LE(koord_distance(ai.platz1, koord(5, 11)), 6u) << "inside the mine's catchment";
		EXPECT_LE(koord_distance(ai.platz2, koord(35, 11)), 6u) << "inside the plant's catchment";
		if (r.state == ai_goods_t::NR_BUILD_ROAD) {
			EXPECT_EQ(ai.count_rail, 255);
			// 30 squares at truck speed: max(30 x 15 / 60, 2) = 7 bounds the first guess of 2.
			EXPECT_EQ(ai.count_road, 2);
			ASSERT_NE(ai.road_vehicle, nullptr);
			EXPECT_NE(ai.road_weg, nullptr);
			EXPECT_EQ(ai.size1, koord(0, 0)) << "road stops: ends of a buildable route";
		}
		else {
			EXPECT_EQ(ai.rail_vehicle, vehikelbauer_t::get_info("CoalWagon"));
			EXPECT_EQ(ai.rail_engine, vehikelbauer_t::get_info("SteamLoco"));
			EXPECT_NE(ai.rail_weg, nullptr);
			EXPECT_EQ(ai.count_rail % 2, 1) << "an odd train length";
			EXPECT_GE(ai.count_rail, 3);
			// The station holds the engine and the wagons, 16 length units a square.
			sint32 const squares = (8 + ai.count_rail * 8 + 15) / 16;
			EXPECT_EQ(std::abs(ai.size1.x + ai.size1.y), squares);
			EXPECT_EQ(std::abs(ai.size2.x + ai.size2.y), squares);
			EXPECT_TRUE(ai.size1.x == 0 || ai.size1.y == 0) << "a straight station";
		}
		ai->remove_markers(ai.platz1, ai.size1);
		ai->remove_markers(ai.platz2, ai.size2);
	}
}

// Object data whose train has no length asks for a station of no squares,
// which the site search takes for road stops: a player that builds no
// roads has chosen no road for them.
TEST(ai_goods_step, a_train_of_no_length_without_roads_is_planned_safely)
{
	coal_world_t w;
	pak_vehicle_t wagon;
	wagon.wt = 2;
	wagon.len = 0;
	wagon.zuladung = 500;
	wagon.betriebskosten = 1;
	wagon.geschw = 200;
	wagon.preis = 1;
	wagon.freight = "Coal";
	wagon.intro_date = 1900 * 12;
	wagon.retire_date = 2999 * 12;
	pak_vehicle_t loco = wagon;
	loco.zuladung = 0;
	loco.freight = "";
	loco.leistung = 100000;
	ASSERT_TRUE(read_tree(root_node({ vehicle_node("FlatWagon", wagon), vehicle_node("FlatLoco", loco) }), "flat.pak"));
	// The coal was read and completed before: the wagon is told it.
	obj_reader_t::add_xref_target(obj_good, "Coal", const_cast<ware_besch_t*>(w.coal));
	obj_reader_t::resolve_xrefs();
	ai_goods_test_t ai(w.freight_player(7));
	ai.start = w.mine;
	ai.ziel = w.plant;
	ai.freight = w.coal;
	ai.state = ai_goods_t::NR_PLAN_LINK;
	ai.plan_link();
	ASSERT_EQ(ai.rail_engine, vehikelbauer_t::get_info("FlatLoco"));
	ASSERT_EQ(ai.rail_vehicle, vehikelbauer_t::get_info("FlatWagon"));
	EXPECT_EQ(ai.road_weg, nullptr);
	ASSERT_EQ(ai.state, ai_goods_t::NR_BUILD_RAIL) << "sites from the square search";
	// A station of no squares holds no platform: given up, with no road to try.
	ai.build_rail_connection();
	EXPECT_EQ(ai.state, ai_goods_t::NR_UNDO_LINK);
	ai->remove_markers(ai.platz1, ai.size1);
	ai->remove_markers(ai.platz2, ai.size2);
}

TEST(ai_goods_step, nothing_to_carry_is_no_connection)
{
	coal_world_t w;
	// Last month the mine handed out more than it makes.
	ware_production_t& out = const_cast<ware_production_t&>(w.mine->get_ausgang()[0]);
	out.statistics[1][FAB_GOODS_STAT_FLOW] = 100000;
	ai_goods_test_t ai = w.planner();
	ai.start = w.mine;
	ai.ziel = w.plant;
	ai.freight = w.coal;
	ai.state = ai_goods_t::NR_PLAN_LINK;
	ai.plan_link();
	EXPECT_EQ(ai.state, ai_goods_t::NR_CHECK_CONVOYS);
	EXPECT_TRUE(ai->is_forbidden(w.mine, w.plant, w.coal));
	EXPECT_EQ(ai.count_road, 255);
}

TEST(ai_goods_step, ship_counts_are_shifted_guarded_and_capped)
{
	struct row { uint32 dist, prod, capacity, speed, ships; };
	for (row const r : {
		     row{ 40, 200, 100, 15, 5 },       // 8000 / (100 x 20) + 1
		     row{ 40, 200, 100, 40, 3 },
		     row{ 40, 200, 0, 40, 20 },        // a capacity of 0 counts as 1, then the cap
		     row{ 40, 200 * 256, 100, 15, 20 }, // an unshifted amount would ask for 1025
		     row{ 0, 200, 100, 15, 1 },
	     }) {
		EXPECT_EQ(ai_goods_t::ship_count(r.dist, r.prod, r.capacity, r.speed), std::min<uint32>(r.ships, 20))
			<< r.dist << " " << r.prod << " " << r.capacity << " " << r.speed;
	}
}

TEST(ai_goods_step, growing_a_square_list)
{
	vector_tpl<koord> list;
	list.append(koord(5, 5));
	list.append(koord(6, 5));
	ai_goods_t::grow_square_list(list, 1);
	ASSERT_EQ(list.get_count(), 12u) << "a 4 x 3 block, none twice";
	EXPECT_EQ(list[0], koord(5, 5));
	EXPECT_EQ(list[1], koord(6, 5));
	EXPECT_EQ(list[2], koord(4, 4)) << "dx outer, dy inner";
	EXPECT_EQ(list[3], koord(4, 5));
	EXPECT_EQ(list[4], koord(4, 6));
	EXPECT_EQ(list[5], koord(5, 4));
	EXPECT_EQ(list.back(), koord(7, 6));
	ai_goods_t::grow_square_list(list, 0);
	EXPECT_EQ(list.get_count(), 12u);
}

TEST(ai_goods_step, a_convoy_without_a_route_dismantles_itself_whoever_plays)
{
	coal_world_t w;
	ai_goods_t* const ai = w.freight_player(3);
	for (bool active : { true, false }) {
		ai->set_active(active);
		convoi_t* const cnv = new convoi_t(ai);
		vehikel_t* const v = vehikelbauer_t::baue(w.world->ground(2, 2)->get_pos(), ai, nullptr,
		                                          vehikelbauer_t::get_info("CoalTruck"));
		v->set_flag(ding_t::off_map);
		cnv->add_vehikel(v);
		cnv->set_state(convoi_t::NO_ROUTE);
		for (uint8 playing : { 0, 3 }) {  // the copy's own user plays another slot, or this one
			w.welt()->change_active_player(playing, true);
			ai->bescheid_vehikel_problem(cnv->self, koord3d(9, 9, 0));
			EXPECT_EQ(cnv->get_state(), active ? convoi_t::SELF_DESTRUCT : convoi_t::NO_ROUTE)
				<< active << " " << (int)playing;
		}
		w.welt()->change_active_player(0, true);
		cnv->destroy();
	}
}

TEST(ai_goods_step, idle_trucks_retire_after_six_months_and_take_their_road)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);  // plans nothing of its own meanwhile
	// Two trucks between two stops that serve no factory: they carry nothing.
	ai.platz1 = koord(10, 20);
	ai.platz2 = koord(20, 20);
	ai.road_weg = wegbauer_t::weg_search(road_wt, 50, (uint16)w.welt()->get_current_month(), 0);
	ai.road_vehicle = vehikelbauer_t::get_info("CoalTruck");
	ASSERT_TRUE(ai->create_simple_road_transport(ai.platz1, koord(0, 0), ai.platz2, koord(0, 0), ai.road_weg));
	ai.create_road_transport_vehikel(w.plant, 2);
	ASSERT_EQ(w.convoys_of(&ai.ai), 2u);
	convoihandle_t const first = w.welt()->convoys()[0];
	convoihandle_t const second = w.welt()->convoys()[1];
	w.step_months(6);
	ai.retire_one_convoy();
	EXPECT_EQ(w.convoys_of(&ai.ai), 2u) << "six months old is not old enough";
	w.step_months(1);
	ai.retire_one_convoy();
	EXPECT_TRUE(first.is_bound());
	EXPECT_FALSE(second.is_bound()) << "the later one in the world's list goes first";
	EXPECT_EQ(ai->get_line_management().get_line_count(), 1u) << "the line keeps its other truck";
	EXPECT_TRUE(w.world->ground(15, 20)->get_weg(road_wt));
	ai.retire_one_convoy();
	EXPECT_FALSE(first.is_bound());
	EXPECT_EQ(ai->get_line_management().get_line_count(), 0u) << "the last truck takes its line";
	EXPECT_EQ(w.world->ground(15, 20)->get_weg(road_wt), nullptr) << "and the road between its stops";
}

// Trucks that find no route dismantle themselves (as a road taken up under
// them makes them do) and leave their line empty: the line goes with its
// road and stops, and the consumer, no longer beside a stop that brings
// nothing, is connected again.
TEST(ai_goods_step, a_line_left_without_trucks_goes_and_its_connection_is_built_again)
{
	coal_world_t w;
	ai_goods_t* const ai = w.freight_player(3);
	w.step_months(1);
	ASSERT_EQ(w.convoys_of(ai), 2u);
	ASSERT_EQ(ai->get_line_management().get_line_count(), 1u);
	linehandle_t const first_line = ai->get_line_management().get_line_list()[0];
	koord const stop = ai->get_platz2();
	for (convoihandle_t const cnv : w.welt()->convoys()) {
		cnv->begin_self_destruct();
	}
	w.run_until([&] { return !first_line.is_bound(); }, 1 << 16);
	EXPECT_FALSE(first_line.is_bound()) << "the empty line is taken down";
	EXPECT_EQ(w.convoys_of(ai), 0u);
	EXPECT_FALSE(ai->halt_at(stop).is_bound()) << "with its stops";
	for (int m = 0; m < 15 && w.convoys_of(ai) == 0; m++) {
		w.step_months(1);
	}
	EXPECT_EQ(w.convoys_of(ai), 2u) << "the connection is built again";
	EXPECT_EQ(ai->get_line_management().get_line_count(), 1u);
}

// A train that dismantles itself has no line to leave behind: its stations,
// served by no train any more, go with the track between them, and the
// consumer, no longer beside a station that brings nothing, is connected
// again.
TEST(ai_goods_step, stations_left_without_their_train_go_and_the_railway_is_built_again)
{
	coal_world_t w;
	ai_goods_t* const ai = w.freight_player(7);
	w.step_months(3);
	ASSERT_EQ(w.convoys_of(ai), 1u);
	koord const from = ai->get_platz1();
	koord const to = ai->get_platz2();
	ASSERT_TRUE(ai->halt_at(from).is_bound());
	for (convoihandle_t const cnv : w.welt()->convoys()) {
		cnv->begin_self_destruct();
	}
	w.run_until([&] { return !ai->halt_at(from).is_bound() && !ai->halt_at(to).is_bound(); }, 1 << 16);
	EXPECT_EQ(w.convoys_of(ai), 0u);
	EXPECT_FALSE(ai->halt_at(from).is_bound()) << "the stations go";
	EXPECT_FALSE(ai->halt_at(to).is_bound());
	EXPECT_EQ(w.world->ground(20, 10)->get_weg(track_wt), nullptr) << "with the track between them";
	for (int m = 0; m < 15 && w.convoys_of(ai) == 0; m++) {
		w.step_months(1);
	}
	EXPECT_EQ(w.convoys_of(ai), 1u) << "the railway is built again";
}

// A road that runs on through a stop starts the trucks on the stop's own
// square, beside its way and building: no more are bought than that square
// holds, and each stands in its square's list.
TEST(ai_goods_step, trucks_for_a_line_are_no_more_than_their_square_holds)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	std::vector<koord> road;
	for (sint16 x = 8; x <= 22; x++) {
		road.push_back(koord(x, 20));
	}
	w.world->lay_road(road);
	ai.platz1 = koord(10, 20);
	ai.platz2 = koord(20, 20);
	ai.road_weg = wegbauer_t::weg_search(road_wt, 50, (uint16)w.welt()->get_current_month(), 0);
	ai.road_vehicle = vehikelbauer_t::get_info("CoalTruck");
	ai.create_road_transport_vehikel(w.plant, 254);
	grund_t const* const start = w.world->ground(20, 20);
	ASSERT_TRUE(start->is_halt());
	uint32 const trucks = w.convoys_of(&ai.ai);
	EXPECT_GT(trucks, 200u);
	EXPECT_LE(start->get_top(), 251u) << "a square a road vehicle would still enter";
	for (convoihandle_t const& c : w.welt()->convoys()) {
		vehikel_t const* const v = c->front();
		grund_t const* const gr = w.welt()->lookup(v->get_pos());
		ASSERT_NE(gr, nullptr);
		EXPECT_TRUE(gr->obj_ist_da(v)) << "truck " << c.get_id() << " at " << v->get_pos().get_str();
	}
}

// The stop sites lie on another company's road, where no stop of this
// player may stand: no truck line runs, and none is announced. The
// connection is given up rather than tried and announced every cycle.
TEST(ai_goods_step, a_truck_line_without_its_stops_is_given_up_unannounced)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	weg_besch_t const* const road = wegbauer_t::weg_search(road_wt, 60, (uint16)w.welt()->get_current_month(), 0);
	wegbauer_t bauer(w.welt(), w.welt()->get_spieler(0));
	bauer.route_fuer(wegbauer_t::road, road);
	bauer.calc_straight_route(w.world->ground(7, 13)->get_pos(), w.world->ground(31, 13)->get_pos());
	bauer.baue();
	ai.start = w.mine;
	ai.ziel = w.plant;
	ai.freight = w.coal;
	ai.road_vehicle = vehikelbauer_t::get_info("CoalTruck");
	ai.road_weg = road;
	ai.count_road = 2;
	ai.count_rail = 255;
	ai.platz1 = koord(7, 13);
	ai.platz2 = koord(31, 13);
	ai.state = ai_goods_t::NR_BUILD_ROAD;
	ai->step();
	EXPECT_EQ(ai.state, ai_goods_t::NR_UNDO_LINK);
	EXPECT_FALSE(ai->halt_at(koord(7, 13)).is_bound());
	EXPECT_EQ(ai->get_line_management().get_line_count(), 0u);
	ai->step();
	EXPECT_TRUE(ai->is_forbidden(w.mine, w.plant, w.coal));
	EXPECT_EQ(w.news_starting(std::string(ai->get_name()) + "\nnow operates"), nullptr);
}

TEST(ai_goods_step, saved_mid_plan_it_goes_on_from_the_same_state)
{
	coal_world_t w;
	ai_goods_t* ai = w.freight_player(3);
	w.run_until([&] { return ai->get_state() == ai_goods_t::NR_BUILD_ROAD; }, 200);
	ASSERT_EQ(ai->get_state(), ai_goods_t::NR_BUILD_ROAD);
	sint32 const wait = ai->get_next_work_step() - w.welt()->get_steps();
	koord const p1 = ai->get_platz1();
	koord3d const mine = w.mine->get_pos();
	std::string const path = w.save(loadsave_t::binary, "mid_plan.sve");
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	std::remove(path.c_str());
	w.welt()->set_paused(false);
	ai = static_cast<ai_goods_t*>(w.welt()->get_spieler(3));
	ASSERT_EQ(ai->get_ai_id(), 2);
	EXPECT_EQ(ai->get_state(), ai_goods_t::NR_BUILD_ROAD);
	EXPECT_EQ(ai->get_next_work_step() - w.welt()->get_steps(), wait);
	EXPECT_EQ(ai->get_platz1(), p1);
	ASSERT_NE(ai->get_start(), nullptr);
	EXPECT_EQ(ai->get_start()->get_pos(), mine);
	w.run_until([&] { return ai->get_state() == ai_goods_t::NR_CHECK_CONVOYS; }, 200);
	EXPECT_EQ(w.convoys_of(ai), 2u) << "the loaded plan is built";
}

// Saved mid-plan, the marks of the planned sites come back with the plan:
// the first save after the load is the file loaded, and the player removes
// the marks as it builds.
TEST(ai_goods_step, the_marks_of_a_plan_come_back_with_it)
{
	coal_world_t w;
	ai_goods_t* ai = w.freight_player(3);
	w.run_until([&] { return ai->get_state() == ai_goods_t::NR_BUILD_ROAD; }, 200);
	ASSERT_EQ(ai->get_state(), ai_goods_t::NR_BUILD_ROAD);
	koord const p1 = ai->get_platz1();
	ASSERT_TRUE(w.marked(p1));
	std::string const path = w.save(loadsave_t::xml, "marks_1.sve");
	std::string const first = loadsave_test::decompressed(path, loadsave_t::xml);
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	w.welt()->set_paused(false);
	ai = static_cast<ai_goods_t*>(w.welt()->get_spieler(3));
	EXPECT_TRUE(w.marked(p1));
	EXPECT_TRUE(first == loadsave_test::decompressed(w.save(loadsave_t::xml, "marks_2.sve"), loadsave_t::xml))
		<< "the reloaded world differs";
	w.run_until([&] { return ai->get_state() == ai_goods_t::NR_CHECK_CONVOYS; }, 200);
	EXPECT_FALSE(w.marked(p1)) << "built over, the marks went";
}

// A plan dropped without building leaves no marks: a mark of the player
// keeps everybody else (towns, factories, other players) off its square.
TEST(ai_goods_step, a_plan_dropped_unbuilt_takes_its_marks_away)
{
	for (char const* const how : { "switched off", "short of money", "connected by another" }) {
		SCOPED_TRACE(how);
		coal_world_t w;
		ai_goods_t* const ai = w.freight_player(3);
		w.run_until([&] { return ai->get_state() == ai_goods_t::NR_BUILD_ROAD; }, 200);
		ASSERT_EQ(ai->get_state(), ai_goods_t::NR_BUILD_ROAD);
		koord const p1 = ai->get_platz1();
		koord const p2 = ai->get_platz2();
		ASSERT_TRUE(w.marked(p1));
		std::string const h = how;
		if (h == "switched off") {
			ai->set_active(false);
		}
		else {
			if (h == "short of money") {
				ai->book(-ai->get_konto() - 1000, spieler_t::COST_CONSTRUCTION);
				ai->calc_finance_history();
			}
			else {
				ai_goods_test_t(ai).next_work_step = 1 << 30;
				ai_goods_t* const other = w.freight_player(4);
				w.run_until([&] { return w.convoys_of(other) > 0; }, 400);
				ASSERT_GT(w.convoys_of(other), 0u);
				ASSERT_EQ(ai->get_state(), ai_goods_t::NR_BUILD_ROAD);
			}
			// Up to the end of the cycle, which comes without building.
			for (int i = 0; i < 3 && ai->get_state() != ai_goods_t::NR_PICK_ROOT; i++) {
				ai_goods_test_t(ai).next_work_step = 0;
				ai->step();
			}
			EXPECT_EQ(ai->get_state(), ai_goods_t::NR_PICK_ROOT);
		}
		EXPECT_EQ(w.convoys_of(ai), 0u);
		for (koord const k : { p1, p2 }) {
			grund_t const* const gr = w.welt()->lookup_kartenboden(k);
			for (uint8 i = 0; i < gr->get_top(); i++) {
				EXPECT_NE(gr->obj_bei(i)->get_besitzer(), ai) << "type " << (int)gr->obj_bei(i)->get_typ() << " at " << k.x << "," << k.y;
			}
		}
	}
}

TEST(ai_goods_step, two_copies_of_one_save_stay_byte_identical)
{
	coal_world_t w;
	w.freight_player(3);
	std::string const path = w.save(loadsave_t::binary, "copies.sve");
	std::string bytes[2];
	for (std::string& b : bytes) {
		// As a fresh copy of the program: the handle tables start empty.
		w.welt()->destroy();
		ai_tool_tables_t::fresh_handles();
		ASSERT_TRUE(w.welt()->laden(path.c_str()));
		set_random_seed(tiny_world_t::seed, 0);
		w.welt()->set_paused(false);
		w.step_months(6);
		b = w.save_bytes("copy.sve");
	}
	std::remove(path.c_str());
	EXPECT_GT(w.convoys_of(w.welt()->get_spieler(3)), 0u);
	expect_same_bytes(bytes[0], bytes[1]);
}

TEST(ai_goods_step, a_factory_removed_during_the_plan_leaves_no_reference)
{
	coal_world_t w;
	ai_goods_t* const ai = w.freight_player(3);
	w.run_until([&] { return ai->get_state() == ai_goods_t::NR_BUILD_ROAD; }, 200);
	ASSERT_EQ(ai->get_state(), ai_goods_t::NR_BUILD_ROAD);
	koord const p1 = ai->get_platz1();
	ASSERT_TRUE(w.marked(p1));
	grund_t* const gr = w.welt()->lookup_kartenboden(w.plant->get_pos().get_2d());
	hausbauer_t::remove_building(w.welt(), nullptr, gr->find<gebaeude_t>());
	w.plant = nullptr;
	EXPECT_EQ(ai->get_ziel(), nullptr);
	EXPECT_EQ(ai->get_state(), ai_goods_t::NR_UNDO_LINK);
	w.step_months(2);  // under ASan a use of the freed plant would stop here
	EXPECT_FALSE(w.marked(p1));
	EXPECT_EQ(w.convoys_of(ai), 0u);
}

TEST(ai_goods_rail, a_train_connection_from_station_tracks_to_the_first_train)
{
	coal_world_t w;
	ai_goods_test_t ai = w.rail_planner(13);
	ai.build_rail_connection();
	ASSERT_EQ(ai.state, ai_goods_t::NR_RAIL_OPENED);
	for (sint16 x = 7; x <= 31; x++) {
		EXPECT_NE(w.world->ground(x, 13)->get_weg(track_wt), nullptr) << x;
	}
	// The route leaves the far station at its west end: that end becomes its start.
	EXPECT_EQ(ai.platz1, koord(7, 13));
	EXPECT_EQ(ai.size1, koord(4, 0));
	EXPECT_EQ(ai.platz2, koord(31, 13));
	EXPECT_EQ(ai.size2, koord(-4, 0));
	// Platforms for 5 wagons of length 8 behind an engine of 8: 3 squares each.
	for (sint16 x : { 7, 8, 9, 29, 30, 31 }) {
		EXPECT_TRUE(ai->halt_at(koord(x, 13)).is_bound()) << x;
	}
	ASSERT_EQ(w.convoys_of(&ai.ai), 1u);
	convoihandle_t const train = w.welt()->convoys().back();
	EXPECT_EQ(train->get_vehikel_anzahl(), 6u) << "the engine and five wagons";
	EXPECT_EQ(train->get_schedule()->get_count(), 2u);
	EXPECT_FALSE(train->get_line().is_bound()) << "trains run without a line";
	ai.state = ai_goods_t::NR_RAIL_OPENED;
	ai.next_work_step = 0;
	ai->set_active(true);
	ai->step();
	char expected[200];
	snprintf(expected, sizeof(expected), "%s\nopened a new railway\nbetween Coal Mine\nat (4,10) and\nCoal Power Plant at (34,10).",
	         ai->get_name());
	EXPECT_NE(w.news_starting(expected), nullptr);
}

TEST(ai_goods_rail, platform_lengths)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	ai.rail_vehicle = vehikelbauer_t::get_info("CoalWagon");
	ai.rail_engine = vehikelbauer_t::get_info("SteamLoco");
	weg_besch_t const* const track = wegbauer_t::weg_search(track_wt, 90, (uint16)w.welt()->get_current_month(), 0);
	auto lay_track = [&](sint16 y, sint16 x0, sint16 x1) {
		wegbauer_t bauer(w.welt(), &ai.ai);
		bauer.route_fuer(wegbauer_t::track, track);
		bauer.calc_straight_route(w.world->ground(x0, y)->get_pos(), w.world->ground(x1, y)->get_pos());
		bauer.baue();
	};
	struct row { sint16 y; sint16 length; bool crossing; sint32 count, fits; };
	for (row const r : {
		     row{ 2, 4, false, 5, 5 },  // 3 squares: min(5, (48 - 8) / 8)
		     row{ 8, 4, true, 5, 0 },   // a road crossing the second square leaves one usable
	     }) {
		lay_track(r.y, 20, (sint16)(20 + r.length - 1));
		if (r.crossing) {
			w.world->lay_road({ koord(21, (sint16)(r.y - 1)), koord(21, r.y), koord(21, (sint16)(r.y + 1)) });
		}
		EXPECT_EQ(ai.build_station_platform(koord(20, r.y), r.count), r.fits) << r.y;
	}
	// A count read from a damaged savegame: the platform ends at the map's
	// edge, four squares on, and takes what fits there.
	lay_track(14, 44, 47);
	EXPECT_EQ(ai.build_station_platform(koord(44, 14), 1 << 30), 7);
}

TEST(ai_goods_rail, a_track_beyond_the_means_is_taken_back_and_road_tried)
{
	coal_world_t w;
	w.welt()->get_settings().starting_money = 1;  // a hundredth: no route is affordable
	for (sint32 road : { 2, 255 }) {
		ai_goods_test_t ai = w.rail_planner(13);
		ai.road_vehicle = vehikelbauer_t::get_info("CoalTruck");
		ai.road_weg = wegbauer_t::weg_search(road_wt, 60, (uint16)w.welt()->get_current_month(), 0);
		ai.count_road = road;
		ai.build_rail_connection();
		EXPECT_EQ(ai.state, road == 2 ? ai_goods_t::NR_BUILD_ROAD : ai_goods_t::NR_UNDO_LINK) << road;
		for (sint16 x : { 7, 10, 20, 28, 31 }) {
			EXPECT_EQ(w.world->ground(x, 13)->get_weg(track_wt), nullptr) << "the station tracks went again, " << x;
		}
		if (road == 2) {
			EXPECT_EQ(ai.size1, koord(0, 0)) << "road stop sites";
			ai->remove_markers(ai.platz1, ai.size1);
			ai->remove_markers(ai.platz2, ai.size2);
		}
	}
}

TEST(ai_build, a_simple_road_is_built_only_where_none_short_enough_exists)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	weg_besch_t const* const road = wegbauer_t::weg_search(road_wt, 60, (uint16)w.welt()->get_current_month(), 0);
	std::vector<koord> row;
	for (sint16 x = 10; x <= 20; x++) {
		row.push_back(koord(x, 5));
	}
	w.world->lay_road(row);
	sint64 const before = ai->get_konto();
	EXPECT_TRUE(ai->create_simple_road_transport(koord(10, 5), koord(0, 0), koord(20, 5), koord(0, 0), road));
	EXPECT_EQ(ai->get_konto(), before) << "the road there is short enough: nothing built";

	EXPECT_FALSE(ai->create_simple_road_transport(koord(10, 8), koord(0, 0), koord(11, 8), koord(0, 0), road))
		<< "two squares are no route to build";
	EXPECT_EQ(w.world->ground(10, 8)->get_weg(road_wt), nullptr);
	EXPECT_FALSE(ai->create_simple_road_transport(koord(10, 8), koord(0, 0), koord(20, 8), koord(0, 0), nullptr));

	EXPECT_TRUE(ai->create_simple_road_transport(koord(10, 9), koord(0, 0), koord(20, 9), koord(0, 0), road));
	EXPECT_NE(w.world->ground(15, 9)->get_weg(road_wt), nullptr);
	EXPECT_LT(ai->get_konto(), before) << "built at the player's cost";
}

TEST(ai_build, no_headquarters_without_money_or_a_site)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	EXPECT_FALSE(ai->built_update_headquarter()) << "the price would take the cash below the starting money";
	ai->book_at(100000000, koord(1, 1), spieler_t::COST_CONSTRUCTION);
	EXPECT_FALSE(ai->built_update_headquarter()) << "no stop of its own, so no town to build near";
	EXPECT_EQ(ai->get_headquarter_level(), 0);
	ai->book(INT64_MIN, spieler_t::COST_CONSTRUCTION);
	ai->book(INT64_MIN, spieler_t::COST_CONSTRUCTION);  // stops at the end
	ASSERT_EQ(ai->get_konto(), INT64_MIN);
	EXPECT_FALSE(ai->built_update_headquarter()) << "a debt at the end of the range is no fortune";
}

// Oil from the rig: tankers to a dock on the coast, trucks from there on.
TEST(ai_goods_water, an_oil_rig_is_served_by_tankers_to_a_dock_and_trucks_to_the_refinery)
{
	oil_world_t w;
	ai_goods_test_t ai(w.freight_player(3));
	w.run_until([&] { return ai.state == ai_goods_t::NR_BUILD_SHIP; }, 400);
	ASSERT_EQ(ai.state, ai_goods_t::NR_BUILD_SHIP);
	EXPECT_EQ(ai.start, w.rig);
	EXPECT_EQ(ai.ziel, w.refinery);
	EXPECT_EQ(ai.freight, w.crude);
	EXPECT_EQ(ai.ship_vehicle, vehikelbauer_t::get_info("OilTanker"));
	EXPECT_EQ(ai.platz1, koord(21, 13)) << "the dock on the coast slope";
	w.run_until([&] { return ai.state == ai_goods_t::NR_CHECK_CONVOYS; }, 400);
	EXPECT_EQ(ai.harbour_pos, koord::invalid) << "the news ends the water leg";
	halthandle_t const dock = ai->halt_at(koord(21, 13));
	ASSERT_TRUE(dock.is_bound());
	EXPECT_TRUE(dock->get_station_type() & haltestelle_t::dock);
	EXPECT_TRUE(ai->halt_at(koord(21, 12)) == dock) << "the land leg starts at the dock's stop";
	EXPECT_GT(w.convoys_of(&ai.ai, water_wt), 0u);
	EXPECT_GT(w.convoys_of(&ai.ai, road_wt), 0u);
	ASSERT_EQ(ai->get_line_management().get_line_count(), 2u) << "a ship line and a truck line";
	char expected[200];
	snprintf(expected, sizeof(expected), "%s\nnow operates\n%i trucks between\nOil Rig at (10,24)\nand Oil Refinery at (28,4).",
	         ai->get_name(), (int)ai.count_road);
	EXPECT_NE(w.news_starting(expected), nullptr) << expected;
	// A new convoy of a line starts at its first entry: the tankers sail to
	// the dock empty first, then load fully at the rig.
	int months = 0;
	while (months < 8 && freight_world_t::received(w.refinery) == 0) {
		w.step_months(1);
		months++;
	}
	EXPECT_GT(freight_world_t::received(w.refinery), 0) << "crude oil reaches the refinery within " << months << " months";
}

TEST(ai_goods_water, a_dock_that_serves_the_refinery_needs_no_land_leg)
{
	oil_world_t w(koord(19, 10));  // within the reach of a dock at (21, 13)
	ai_goods_test_t ai(w.freight_player(3));
	w.run_until([&] { return ai.state == ai_goods_t::NR_CHECK_CONVOYS && ai.harbour_pos == koord::invalid; }, 800);
	ASSERT_TRUE(ai->halt_at(koord(21, 13)).is_bound());
	EXPECT_EQ(ai->get_line_management().get_line_count(), 1u) << "the ship line alone";
	EXPECT_EQ(w.convoys_of(&ai.ai, road_wt), 0u);
	EXPECT_GT(w.convoys_of(&ai.ai, water_wt), 0u);
	EXPECT_FALSE(w.marked(ai.platz2)) << "the unused land stop site is cleared";
	int months = 0;
	while (months < 8 && freight_world_t::received(w.refinery) == 0) {
		w.step_months(1);
		months++;
	}
	EXPECT_GT(freight_world_t::received(w.refinery), 0) << "the tankers unload at the refinery's dock";
}

// The last truck of a land leg from a dock takes the ship lines of that
// dock and the dock itself with it; ships themselves never retire.
TEST(ai_goods_water, the_last_truck_from_a_dock_takes_its_ship_lines)
{
	oil_world_t w;
	ai_goods_test_t ai(w.freight_player(3));
	w.run_until([&] { return ai.state == ai_goods_t::NR_CHECK_CONVOYS; }, 800);
	ASSERT_EQ(ai->get_line_management().get_line_count(), 2u);
	ai->set_active(false);
	ai->book_at(-ai->get_konto() - 1, koord(1, 1), spieler_t::COST_CONSTRUCTION);
	ai->neuer_monat();  // in overdraft: a convoy that lost more than it is worth goes
	for (convoihandle_t const& c : w.welt()->convoys()) {
		c->book(-c->calc_current_value() - 1, convoi_t::CONVOI_PROFIT);
	}
	uint32 const trucks = w.convoys_of(&ai.ai, road_wt);
	ASSERT_GE(trucks, 2u);
	for (uint32 i = 1; i < trucks; i++) {
		ai.retire_one_convoy();
		EXPECT_EQ(w.convoys_of(&ai.ai, road_wt), trucks - i);
		EXPECT_GT(w.convoys_of(&ai.ai, water_wt), 0u) << "a ship never retires";
	}
	ai.retire_one_convoy();
	EXPECT_EQ(w.convoys_of(&ai.ai), 0u) << "the last truck takes the tankers";
	EXPECT_EQ(ai->get_line_management().get_line_count(), 0u);
	// The tankers loaded at the water square of the dock farthest from the
	// land stop: the dock is not halfway between the two.
	EXPECT_EQ(w.welt()->lookup_kartenboden(koord(21, 13))->find<gebaeude_t>(), nullptr) << "the dock stays";
	halthandle_t const left = ai->halt_at(koord(21, 13));
	EXPECT_TRUE(!left.is_bound() || !(left->get_station_type() & haltestelle_t::dock));
}

// A land supplier here: the ship schedule then keeps only the dock's entry.
TEST(ai_goods_water, a_water_leg_builds_dock_line_and_ships_and_giving_up_takes_them_back)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	// A coast: the slope at (20, 5) faces the water south of it.
	w.world->ground(20, 5)->set_grund_hang(12);
	for (sint16 y = 6; y <= 9; y++) {
		for (sint16 x = 17; x <= 23; x++) {
			w.welt()->access(x, y)->kartenboden_setzen(new wasser_t(w.welt(), koord3d(x, y, w.welt()->get_grundwasser())));
		}
	}
	ai.start = w.mine;
	ai.ziel = w.plant;
	ai.freight = w.coal;
	ai.ship_vehicle = vehikelbauer_t::get_info("CoalShip");
	ai.platz1 = koord(20, 5);
	ai.size1 = koord(0, 0);
	ai.platz2 = koord(20, 2);
	ai.size2 = koord(0, 0);
	ai->place_markers(ai.platz1, ai.size1);
	ai->place_markers(ai.platz2, ai.size2);
	ASSERT_TRUE(ai.create_ship_transport_vehikel(w.mine, 2));
	halthandle_t const dock = ai->halt_at(koord(20, 5));
	ASSERT_TRUE(dock.is_bound());
	EXPECT_TRUE(dock->get_station_type() & haltestelle_t::dock);
	EXPECT_EQ(w.convoys_of(&ai.ai), 2u);
	ASSERT_EQ(ai->get_line_management().get_line_count(), 1u);
	linehandle_t const line = ai->get_line_management().get_line_list()[0];
	EXPECT_EQ(line->get_linetype(), kolline_t::shipline);
	schedule_t const* const fpl = line->get_schedule();
	ASSERT_GE(fpl->get_count(), 1u);
	EXPECT_TRUE(w.welt()->lookup((*fpl)[0].pos)->ist_wasser()) << "the ships unload on the dock's water";
	EXPECT_EQ((*fpl)[0].minimum_load, 0);
	EXPECT_GT(koord_distance((*fpl)[0].pos.get_2d(), koord(20, 2)), 3u) << "the farthest of its water from the land stop";
	EXPECT_EQ(ai.platz1, koord(20, 4)) << "the land leg starts behind the dock";
	EXPECT_FALSE(w.marked(koord(20, 2)));

	// A supplier's water square as its second entry, as a supplier in the water would give.
	ASSERT_TRUE(line->get_schedule()->append(w.world->ground(17, 9), 100, 0));
	ai.harbour_pos = koord(20, 5);
	ai.state = ai_goods_t::NR_UNDO_LINK;
	ai.next_work_step = 0;
	ai->set_active(true);
	ai->step();
	EXPECT_EQ(ai.state, ai_goods_t::NR_CHECK_CONVOYS);
	EXPECT_EQ(ai->get_line_management().get_line_count(), 0u) << "the ship line goes";
	EXPECT_EQ(w.convoys_of(&ai.ai), 0u);
	EXPECT_FALSE(ai->halt_at(koord(20, 5)).is_bound()) << "and the dock";
	EXPECT_TRUE(ai->is_forbidden(w.mine, w.plant, w.coal));
}

TEST(ai_build, a_harbour_site_is_the_coast_slope_nearest_the_target)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	koord start(20, 8);
	koord extent(0, 0);
	EXPECT_FALSE(ai->suche_hafenplatz(start, extent, koord(20, 1))) << "no coast";
	EXPECT_EQ(start, koord(20, 8));

	sint8 const water = w.welt()->get_grundwasser();
	for (sint16 y = 6; y <= 9; y++) {
		for (sint16 x = 17; x <= 23; x++) {
			w.welt()->access(x, y)->kartenboden_setzen(new wasser_t(w.welt(), koord3d(x, y, water)));
		}
	}
	// Slopes down to the water at (18, 5) and (20, 5); (20, 5) is nearer the target.
	for (sint16 x : { 18, 20 }) {
		w.welt()->access(x, 5)->boden_ersetzen(w.world->ground(x, 5), new boden_t(w.welt(), koord3d(x, 5, water), 12));
	}
	for (sint16 y = 4; y <= 10; y++) {
		for (sint16 x = 16; x <= 24; x++) {
			w.world->ground(x, y)->calc_bild();
		}
	}
	ASSERT_TRUE(ai->suche_hafenplatz(start, extent, koord(21, 1)));
	EXPECT_EQ(start, koord(20, 5));
	EXPECT_EQ(extent, koord(0, 0));
}

TEST(ai_goods_step, an_idle_train_retires_and_takes_the_track_between_its_stations)
{
	coal_world_t w;
	// Far from both factories: the train finds nothing to carry.
	ai_goods_test_t ai = w.rail_planner(20);
	ai.count_rail = 3;
	ai.build_rail_connection();
	ASSERT_EQ(ai.state, ai_goods_t::NR_RAIL_OPENED);
	ASSERT_EQ(w.convoys_of(&ai.ai), 1u);
	ASSERT_NE(w.world->ground(20, 20)->get_weg(track_wt), nullptr);
	w.step_months(7);
	ai.retire_one_convoy();
	EXPECT_EQ(w.convoys_of(&ai.ai), 0u);
	EXPECT_EQ(w.world->ground(20, 20)->get_weg(track_wt), nullptr) << "the track between the stations goes";
}

TEST(ai_goods_rail, an_electric_engine_gets_overhead_wire_between_its_stations)
{
	vehikel_besch_t const electric(track_wt, 90, vehikel_besch_t::electric);  // outlives the trains
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	weg_besch_t const* const track = wegbauer_t::weg_search(track_wt, 90, (uint16)w.welt()->get_current_month(), 0);
	struct row { sint16 y; vehikel_besch_t const* engine; bool wire; };
	for (row const r : { row{ 4, vehikelbauer_t::get_info("SteamLoco"), false }, row{ 20, &electric, true } }) {
		wegbauer_t bauer(w.welt(), &ai.ai);
		bauer.route_fuer(wegbauer_t::track, track);
		bauer.calc_straight_route(w.world->ground(10, r.y)->get_pos(), w.world->ground(30, r.y)->get_pos());
		bauer.baue();
		ai.rail_vehicle = vehikelbauer_t::get_info("CoalWagon");
		ai.rail_engine = r.engine;
		ai.size1 = koord(4, 0);
		ai.create_rail_transport_vehikel(koord(10, r.y), koord(30, r.y), 3);
		EXPECT_EQ(w.convoys_of(&ai.ai, track_wt), r.y == 4 ? 1u : 2u) << "the train is bought either way";
		for (sint16 x : { 10, 20, 30 }) {
			EXPECT_EQ(w.world->ground(x, r.y)->get_wayobj(track_wt) != nullptr, r.wire) << x << " " << r.y;
		}
	}
}

// Station sites from a damaged savegame that are no straight run on the
// map: nothing is levelled or laid for them, and road is tried instead.
TEST(ai_goods_rail, a_station_site_that_is_no_straight_run_is_not_built)
{
	coal_world_t w;
	struct row { koord size; koord hill; };
	for (row const r : { row{ koord(3, 5), koord(10, 16) }, row{ koord(200, 0), koord(40, 13) } }) {
		ai_goods_test_t ai = w.rail_planner(13);
		sint8 const flat = w.world->ground(r.hill.x, r.hill.y)->get_hoehe();
		ASSERT_TRUE(w.welt()->level_square(nullptr, r.hill, (sint8)(flat + 1), false, false));
		ai.size1 = r.size;
		ai.build_rail_connection();
		EXPECT_EQ(ai.state, ai_goods_t::NR_UNDO_LINK) << r.size.x;
		EXPECT_EQ(w.world->ground(r.hill.x, r.hill.y)->get_hoehe(), flat + 1) << "not levelled, " << r.size.x;
		EXPECT_EQ(w.world->ground(7, 13)->get_weg(track_wt), nullptr) << r.size.x;
	}
}

// A wagon count from a damaged savegame beyond what a convoy holds: the
// train takes as many as it holds, and no wagon is paid for that it lacks.
TEST(ai_goods_rail, a_train_holds_no_more_wagons_than_a_convoy_takes)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	weg_besch_t const* const track = wegbauer_t::weg_search(track_wt, 90, (uint16)w.welt()->get_current_month(), 0);
	wegbauer_t bauer(w.welt(), &ai.ai);
	bauer.route_fuer(wegbauer_t::track, track);
	bauer.calc_straight_route(w.world->ground(4, 20)->get_pos(), w.world->ground(44, 20)->get_pos());
	bauer.baue();
	ai.rail_vehicle = vehikelbauer_t::get_info("CoalWagon");
	ai.rail_engine = vehikelbauer_t::get_info("SteamLoco");
	ai.size1 = koord(4, 0);
	sint64 const before = ai->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE);
	ai.create_rail_transport_vehikel(koord(10, 20), koord(40, 20), 40);
	ASSERT_EQ(w.convoys_of(&ai.ai, track_wt), 1u);
	convoihandle_t const train = w.welt()->convoys().back();
	EXPECT_EQ(train->get_vehikel_anzahl(), (uint32)convoi_t::MAX_VEHICLES);
	sint64 const paid = before - ai->get_finance_history_month(0, spieler_t::COST_NEW_VEHICLE);
	sint64 const worth = ai.rail_engine->get_preis() + (convoi_t::MAX_VEHICLES - 1) * (sint64)ai.rail_vehicle->get_preis();
	EXPECT_EQ(paid, worth);
}

// A platform too short for the planned train: the shorter train gets the
// engine again when a cheaper one pulls it.
TEST(ai_goods_rail, a_shortened_train_takes_a_cheaper_engine)
{
	coal_world_t w;
	pak_vehicle_t dear;
	dear.wt = 2;
	dear.leistung = 900;
	dear.geschw = 90;
	dear.betriebskosten = 60000;
	dear.intro_date = 1900 * 12;
	dear.retire_date = 2999 * 12;
	ASSERT_TRUE(read_tree(root_node({ vehicle_node("DearLoco", dear) }), "dear.pak"));
	vehikel_besch_t const* const dear_loco = vehikelbauer_t::get_info("DearLoco");
	ASSERT_NE(dear_loco, nullptr);
	struct row { sint16 y; bool crossing; uint32 vehicles; char const* engine; };
	for (row const r : {
		     row{ 4, false, 6, "DearLoco" },   // five wagons fit: the planned engine stays
		     row{ 20, true, 4, "SteamLoco" },  // a road crossing leaves room for three
	     }) {
		if (r.crossing) {
			w.world->lay_road({ koord(9, (sint16)(r.y - 1)), koord(9, r.y), koord(9, (sint16)(r.y + 1)) });
		}
		ai_goods_test_t ai = w.rail_planner(r.y, dear_loco);
		ai.build_rail_connection();
		ASSERT_EQ(ai.state, ai_goods_t::NR_RAIL_OPENED) << r.y;
		ASSERT_EQ(w.convoys_of(&ai.ai), 1u) << r.y;
		convoihandle_t const train = w.welt()->convoys().back();
		EXPECT_EQ(train->get_vehikel_anzahl(), r.vehicles) << r.y;
		EXPECT_STREQ(train->front()->get_besch()->get_name(), r.engine) << r.y;
	}
}

TEST(ai_goods_step, in_overdraft_a_convoy_that_lost_more_than_it_is_worth_retires)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	ai.road_weg = wegbauer_t::weg_search(road_wt, 50, (uint16)w.welt()->get_current_month(), 0);
	ai.road_vehicle = vehikelbauer_t::get_info("CoalTruck");
	ai.platz1 = koord(10, 20);
	ai.platz2 = koord(20, 20);
	ASSERT_TRUE(ai->create_simple_road_transport(ai.platz1, koord(0, 0), ai.platz2, koord(0, 0), ai.road_weg));
	ai.create_road_transport_vehikel(w.plant, 1);
	ASSERT_EQ(w.convoys_of(&ai.ai), 1u);
	convoihandle_t const truck = w.welt()->convoys().back();
	sint64 const value = truck->calc_current_value();
	ASSERT_GT(value, 0);
	truck->book(-value - 1, convoi_t::CONVOI_PROFIT);
	ai.retire_one_convoy();
	EXPECT_TRUE(truck.is_bound()) << "a new truck out of debt stays, whatever it lost";
	ai->book_at(-ai->get_konto() - 1, koord(1, 1), spieler_t::COST_CONSTRUCTION);
	ai->neuer_monat();  // a month that ends in debt
	ASSERT_EQ(ai->get_konto_ueberzogen(), 1);
	truck->book(1, convoi_t::CONVOI_PROFIT);
	ai.retire_one_convoy();
	EXPECT_TRUE(truck.is_bound()) << "a loss of exactly its value is not more than it is worth";
	truck->book(-1, convoi_t::CONVOI_PROFIT);
	ai.retire_one_convoy();
	EXPECT_FALSE(truck.is_bound());
	EXPECT_EQ(ai->get_line_management().get_line_count(), 0u);
}

TEST(ai_build, the_headquarters_goes_near_the_town_of_its_first_stop_and_grows_in_place)
{
	coal_world_t w;
	ASSERT_TRUE(stadt_t::cityrules_init(KOL_TEST_DATA_DIR "/pak.demo/"));
	struct rules_t { ~rules_t() { stadt_t::rules().clear(); } } const rules;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	stadt_t* const town = new stadt_t(w.welt()->get_spieler(1), koord(26, 19), 0);
	w.welt()->insert_city(town);
	ai->book_at(100000000, koord(1, 1), spieler_t::COST_CONSTRUCTION);
	EXPECT_FALSE(ai->built_update_headquarter()) << "no stop of its own yet";
	weg_besch_t const* const road = wegbauer_t::weg_search(road_wt, 50, (uint16)w.welt()->get_current_month(), 0);
	ASSERT_TRUE(ai->create_simple_road_transport(koord(12, 21), koord(0, 0), koord(20, 21), koord(0, 0), road));
	ASSERT_TRUE(ai->call_general_tool(19, koord(12, 21), "TruckStop"));  // the station tool

	ASSERT_TRUE(ai->built_update_headquarter());
	EXPECT_EQ(ai->get_headquarter_level(), 1);
	koord const hq = ai->get_headquarter_pos();
	EXPECT_LE(koord_distance(hq, town->get_pos()), 8u) << "near the town";
	ASSERT_TRUE(ai->built_update_headquarter()) << "the next level";
	EXPECT_EQ(ai->get_headquarter_level(), 2);
	EXPECT_EQ(ai->get_headquarter_pos(), hq) << "of the same size: on the same square";
}



// A headquarters of one layout, wider than deep, built while the map stood
// turned once and turned on, lies across its layout: the next stage of its
// size takes its squares in place, rather than a site beside it.
TEST(ai_build, a_headquarters_lying_across_its_layout_grows_in_place)
{
	freight_world_t w(24, 24);
	pak_building_t office;
	office.retire = 0xFFFF;
	office.gtyp = 3;
	office.utyp = 7;
	office.extra_data = 2;  // above the demo stages
	office.x = 3;
	office.y = 2;
	pak_building_t tower = office;
	tower.extra_data = 3;
	tower.level = 2;
	ASSERT_TRUE(read_tree(root_node({ building_node(office, "Long Office", simple_tiles(6)),
	                                  building_node(tower, "Long Tower", simple_tiles(6)) })));
	hausbauer_t::alles_geladen();
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	ai->book_at(100000000, koord(1, 1), spieler_t::COST_CONSTRUCTION);
	ai->add_headquarter(2, koord::invalid);
	w.welt()->rotate90();
	ASSERT_EQ(werkzeug_t::general_tool[27]->work(w.welt(), &ai.ai, w.welt()->lookup_kartenboden(koord(8, 8))->get_pos()), nullptr);
	w.welt()->rotate90();
	auto const squares_of = [&](char const* name) {
		std::vector<koord> out;
		for (sint16 y = 0; y < 24; y++) {
			for (sint16 x = 0; x < 24; x++) {
				gebaeude_t const* const gb = w.welt()->lookup_kartenboden(koord(x, y))->find<gebaeude_t>();
				if (gb && strcmp(gb->get_tile()->get_besch()->get_name(), name) == 0) {
					out.push_back(koord(x, y));
				}
			}
		}
		return out;
	};
	std::vector<koord> const before = squares_of("Long Office");
	ASSERT_EQ(before.size(), 6u);
	ASSERT_TRUE(ai->built_update_headquarter());
	EXPECT_EQ(ai->get_headquarter_level(), 4);
	EXPECT_TRUE(squares_of("Long Office").empty());
	EXPECT_TRUE(squares_of("Long Tower") == before) << "on the same squares";
}


// Short of money, or switched off, between the water leg and its land leg:
// the plan is dropped, and the tankers would wait for ever at a rig whose
// oil no stop takes (ships never retire, and the dock goes only with a
// land convoy there is none of). The leg is taken back as a failed one.
TEST(ai_goods_water, a_water_leg_left_without_its_land_leg_is_taken_back)
{
	for (bool const poor : { true, false }) {
		SCOPED_TRACE(poor ? "poor" : "switched off");
		oil_world_t w;
		ai_goods_test_t ai(w.freight_player(3));
		w.run_until([&] { return ai.state == ai_goods_t::NR_BUILD_SHIP; }, 400);
		ASSERT_EQ(ai.state, ai_goods_t::NR_BUILD_SHIP);
		w.run_until([&] { return ai.state != ai_goods_t::NR_BUILD_SHIP; }, 400);
		ASSERT_EQ(ai.state, ai_goods_t::NR_BUILD_ROAD) << "the land leg is next";
		ASSERT_GT(w.convoys_of(&ai.ai, water_wt), 0u);
		sint64 const loss = ai->get_starting_money() / 8 - ai->get_finance_history_month(0, spieler_t::COST_NETWEALTH) - 1;
		if (poor) {
			ai->book_at(loss, koord(1, 1), spieler_t::COST_CONSTRUCTION);
			ai->calc_finance_history();
			ai.next_work_step = 0;
			ai->step();
		}
		else {
			ai->set_active(false);
		}
		EXPECT_EQ(w.convoys_of(&ai.ai, water_wt), 0u) << "no tankers left waiting";
		EXPECT_EQ(ai->get_line_management().get_line_count(), 0u);
		halthandle_t const dock = ai->halt_at(koord(21, 13));
		EXPECT_TRUE(!dock.is_bound() || !(dock->get_station_type() & haltestelle_t::dock)) << "nor the dock";
		EXPECT_EQ(ai.harbour_pos, koord::invalid);
		EXPECT_TRUE(ai->is_forbidden(w.rig, w.refinery, w.crude)) << "given up as a failed connection";
	}
}

// With every line handle taken, no trucks are bought for a road connection:
// their line would end the program.
TEST(ai_goods_step, no_trucks_once_every_line_handle_is_taken)
{
	coal_world_t w;
	ai_goods_test_t ai = w.planner();
	ai->set_active(false);
	ai.platz1 = koord(10, 20);
	ai.platz2 = koord(20, 20);
	ai.road_weg = wegbauer_t::weg_search(road_wt, 50, (uint16)w.welt()->get_current_month(), 0);
	ai.road_vehicle = vehikelbauer_t::get_info("CoalTruck");
	ASSERT_TRUE(ai->create_simple_road_transport(ai.platz1, koord(0, 0), ai.platz2, koord(0, 0), ai.road_weg));
	std::vector<kolline_t*> filler;
	while (!linehandle_t::is_exhausted()) {
		filler.push_back(new kolline_t(w.welt(), &ai.ai, kolline_t::truckline));
	}
	ai.create_road_transport_vehikel(w.plant, 2);
	EXPECT_EQ(w.convoys_of(&ai.ai), 0u);
	EXPECT_EQ(ai->get_line_management().get_line_count(), 0u);
	for (kolline_t* const line : filler) {
		delete line;
	}
}
