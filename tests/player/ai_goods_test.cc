// The freight computer player: its object, lifecycle work and savegame record.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "bauer/wegbauer.h"
#include "besch/fabrik_lieferant_besch.h"
#include "dataobj/loadsave.h"
#include "player/ai_goods.h"
#include "../besch/pak_test_support.h"
#include "../factory_world_fixture.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "ai_world_fixture.h"
#include "../loadsave_test_util.h"

namespace {

// Opens the planning fields to the tests.
struct probe_t : ai_goods_t
{
	using ai_goods_t::ai_goods_t;
	using ai_goods_t::count_rail;
	using ai_goods_t::count_road;
	using ai_goods_t::freight;
	using ai_goods_t::harbour_pos;
	using ai_goods_t::next_work_step;
	using ai_goods_t::platz1;
	using ai_goods_t::platz2;
	using ai_goods_t::rail_engine;
	using ai_goods_t::rail_vehicle;
	using ai_goods_t::rail_weg;
	using ai_goods_t::road_vehicle;
	using ai_goods_t::road_weg;
	using ai_goods_t::ship_vehicle;
	using ai_goods_t::root;
	using ai_goods_t::size1;
	using ai_goods_t::size2;
	using ai_goods_t::start;
	using ai_goods_t::state;
	using ai_goods_t::ziel;
};

// Base and members are built in the order written, so the world exists before place() puts the
// three factories on it. They are not linked to each other here; chain_t adds the links for the
// tests that walk a supply tree.
struct goods_world_t : factory_world_t
{
	fabrik_t* shop = place("Grocery", koord(4, 4));
	fabrik_t* mill = place("Flour Mill", koord(4, 12));
	fabrik_t* other = place("Grocery", koord(20, 4));
	// The tests using this ware compare pointers and connection keys, so none of them depends on
	// which ware it is.
	ware_besch_t const* ware = warenbauer_t::get_info(3);

	// Takes the factory down as the removal tool does.
	void remove(fabrik_t* fab)
	{
		// The building is looked up through the ground tile under the factory's position. Treat
		// the fabrik_t pointer as dead after this call; a test that goes on using the world should
		// clear its own copy.
		grund_t* const gr = welt()->lookup_kartenboden(fab->get_pos().get_2d());
		hausbauer_t::remove_building(welt(), nullptr, gr->find<gebaeude_t>());
	}
};

} // namespace

TEST(ai_goods, transport_kinds_by_slot)
{
	factory_world_t w;
	struct row { uint8 nr; bool road, rail; };
	// The slot number alone decides the default transport kinds: 0 and 2 get road without rail, 3
	// gets both, 7 gets rail without road. Ship is on in the four slots and air is off.
	for (row const r : { row{ 0, true, false }, row{ 2, true, false }, row{ 3, true, true }, row{ 7, false, true } }) {
		ai_goods_t ai(w.welt(), r.nr);
		EXPECT_EQ(ai.has_road_transport(), r.road) << (int)r.nr;
		EXPECT_EQ(ai.has_rail_transport(), r.rail) << (int)r.nr;
		EXPECT_TRUE(ai.has_ship_transport()) << (int)r.nr;
		EXPECT_FALSE(ai.has_air_transport()) << (int)r.nr;
		EXPECT_EQ(ai.get_ai_id(), 2);
		EXPECT_EQ(ai.get_construction_speed(), 8000);
		EXPECT_EQ(ai.get_state(), ai_goods_t::NR_PICK_ROOT);
		// The first work is due 50 steps after the world's step count at construction, not at an
		// absolute step.
		EXPECT_EQ(ai.get_next_work_step(), w.welt()->get_steps() + 50);
	}
	// Slot 3 starts with road on, as the table above shows, so switching it off below is a visible
	// change.
	ai_goods_t ai(w.welt(), 3);
	ai.set_air_transport(true);
	EXPECT_FALSE(ai.has_air_transport()) << "the freight player never flies";
	ai.set_road_transport(false);
	ai.set_ship_transport(false);
	ai.set_construction_speed(100);
	EXPECT_FALSE(ai.has_road_transport());
	EXPECT_FALSE(ai.has_ship_transport());
	EXPECT_EQ(ai.get_construction_speed(), 100);
}

TEST(ai_goods, the_world_creates_it_for_kind_two)
{
	factory_world_t w;
	// Null means success here: the call reports no error, and the next lines find the player in
	// its slot.
	EXPECT_EQ(w.welt()->create_player(4, 2), nullptr);
	ASSERT_NE(w.welt()->get_spieler(4), nullptr);
	EXPECT_EQ(w.welt()->get_spieler(4)->get_ai_id(), 2);
	EXPECT_EQ(w.welt()->get_settings().get_player_type(4), 2);
}

TEST(ai_goods, switching_off_forgets_the_connection_but_not_the_root)
{
	goods_world_t w;
	probe_t ai(w.welt(), 3);
	// Activated before the plan is filled in, so that the second set_active(true) below is a call
	// without a change.
	ai.set_active(true);
	ai.state = ai_goods_t::NR_BUILD_ROAD;
	ai.root = w.shop;
	ai.start = w.mill;
	ai.ziel = w.shop;
	ai.set_active(true);
	EXPECT_EQ(ai.state, ai_goods_t::NR_BUILD_ROAD) << "no change, nothing happens";
	// The change from on to off resets the state and clears both ends of the connection. The root
	// is kept, so the player still knows which consumer it was working for.
	ai.set_active(false);
	EXPECT_FALSE(ai.is_active());
	EXPECT_EQ(ai.state, ai_goods_t::NR_PICK_ROOT);
	EXPECT_EQ(ai.start, nullptr);
	EXPECT_EQ(ai.ziel, nullptr);
	EXPECT_EQ(ai.root, w.shop);
	// The state is set by hand while the player is off. Were the reset tied to the call and not to
	// the change, this state would fall back to NR_PICK_ROOT.
	ai.state = ai_goods_t::NR_FIND_LINK;
	ai.set_active(false);
	EXPECT_EQ(ai.state, ai_goods_t::NR_FIND_LINK) << "already off";
}

TEST(ai_goods, a_new_year_forgets_the_three_oldest_given_up_connections)
{
	goods_world_t w;
	// Five entries lose three and leave two. Two entries leave none, which covers a list shorter
	// than the number to drop.
	for (int n : { 5, 2 }) {
		ai_goods_t ai(w.welt(), 3);
		for (int i = 0; i < n; i++) {
			// For n = 5, entries 0 to 2 are the same mill-to-shop connection with the ware, entry
			// 3 is that pair with a null ware, and entry 4 starts at the other grocery. Equal
			// entries are stored separately: merged, the five would be three and the new year
			// would leave none.
			ai.forbid_connection(i == n - 1 ? w.other : w.mill, w.shop, i == n - 2 ? nullptr : w.ware);
		}
		ai.neues_jahr();
		EXPECT_EQ(ai.get_forbidden_connections().get_count(), (uint32)(n > 3 ? n - 3 : 0)) << n;
		if (n == 5) {
			EXPECT_TRUE(ai.is_forbidden(w.other, w.shop, w.ware)) << "the youngest stay";
			EXPECT_TRUE(ai.is_forbidden(w.mill, w.shop, nullptr));
			// The three equal entries were the oldest, so the key is gone completely. The entry
			// with the null ware does not match it, because the ware is part of the key.
			EXPECT_FALSE(ai.is_forbidden(w.mill, w.shop, w.ware));
		}
	}
}

// A removed factory: no reference to it is left, and the state moves on
// so nothing half built stays in use.
TEST(ai_goods, a_factory_notification_drops_every_reference)
{
	goods_world_t w;
	using z = ai_goods_t;
	struct row { z::zustand before, after; };
	// The rows fall into three groups. Before building starts, the player goes back to picking a
	// root; during building it must first undo what stands; after opening or reserving it goes on
	// to checking its convoys. States that are already the target of their group stay as they are.
	for (row const r : { row{ z::NR_PICK_ROOT, z::NR_PICK_ROOT }, row{ z::NR_FIND_LINK, z::NR_PICK_ROOT },
	                     row{ z::NR_PLAN_LINK, z::NR_PICK_ROOT }, row{ z::NR_BUILD_RAIL, z::NR_UNDO_LINK },
	                     row{ z::NR_BUILD_ROAD, z::NR_UNDO_LINK }, row{ z::NR_BUILD_SHIP, z::NR_UNDO_LINK },
	                     row{ z::NR_UNDO_LINK, z::NR_UNDO_LINK }, row{ z::NR_RAIL_OPENED, z::NR_CHECK_CONVOYS },
	                     row{ z::NR_ROAD_OPENED, z::NR_CHECK_CONVOYS }, row{ z::NR_RESERVED, z::NR_CHECK_CONVOYS },
	                     row{ z::NR_CHECK_CONVOYS, z::NR_CHECK_CONVOYS } }) {
		probe_t ai(w.welt(), 3);
		ai.state = r.before;
		// The root is the shop while the mill is reported. The root is expected to be cleared all
		// the same, since the plan hanging from it has lost a factory.
		ai.root = w.shop;
		ai.start = w.mill;
		ai.ziel = w.shop;
		// The mill is in the first and third entries, so entries must go from both ends of the
		// list while the middle one survives.
		ai.forbid_connection(w.mill, w.other, w.ware);
		ai.forbid_connection(w.other, w.shop, w.ware);
		ai.forbid_connection(w.mill, w.shop, w.ware);
		// Called directly, without taking the mill down, so the same factories serve for the next
		// row.
		ai.notify_factory(spieler_t::notify_delete, w.mill);
		EXPECT_EQ(ai.state, r.after) << (int)r.before;
		EXPECT_EQ(ai.root, nullptr);
		EXPECT_EQ(ai.start, nullptr);
		EXPECT_EQ(ai.ziel, nullptr);
		ASSERT_EQ(ai.get_forbidden_connections().get_count(), 1u);
		EXPECT_TRUE(ai.is_forbidden(w.other, w.shop, w.ware));
	}
	probe_t ai(w.welt(), 3);
	ai.state = ai_goods_t::NR_BUILD_ROAD;
	ai.start = w.mill;
	ai.ziel = w.shop;
	// The other grocery is neither start nor target of this plan, so neither the state nor the
	// references may change.
	ai.notify_factory(spieler_t::notify_delete, w.other);
	EXPECT_EQ(ai.state, ai_goods_t::NR_BUILD_ROAD) << "another factory leaves the plan alone";
	EXPECT_EQ(ai.start, w.mill);
	ai.notify_factory((spieler_t::notification_factory_t)1, w.mill);
	EXPECT_EQ(ai.start, w.mill) << "other kinds are ignored";
}

TEST(ai_goods, the_world_tells_its_players_before_a_factory_goes)
{
	goods_world_t w;
	ASSERT_EQ(w.welt()->create_player(4, 2), nullptr);
	// The cast relies on kind 2 creating an ai_goods_t. The player belongs to the world, so the
	// test must not delete it.
	ai_goods_t* const ai = static_cast<ai_goods_t*>(w.welt()->get_spieler(4));
	ai->forbid_connection(w.mill, w.other, w.ware);
	ai->forbid_connection(w.mill, w.shop, w.ware);
	// Here the notification comes from the real removal through the world. The removed factory is
	// the target of the first entry, whereas the test above matched it as the start; both ends
	// have to be compared.
	w.remove(w.other);
	ASSERT_EQ(ai->get_forbidden_connections().get_count(), 1u);
	EXPECT_TRUE(ai->is_forbidden(w.mill, w.shop, w.ware));
}

TEST(ai_goods, rotating_the_map_turns_the_sites)
{
	factory_world_t w;
	probe_t ai(w.welt(), 3);
	ai.platz1 = koord(2, 5);
	ai.size1 = koord(3, 0);
	ai.size2 = koord(0, -2);
	ai.harbour_pos = koord(7, 1);
	ai.rotate90(23);
	// The expected positions come from koord's own rotation with the same argument, so this checks
	// that the player passes it on to its positions.
	koord p = koord(2, 5);
	p.rotate90(23);
	EXPECT_EQ(ai.platz1, p);
	koord h = koord(7, 1);
	h.rotate90(23);
	EXPECT_EQ(ai.harbour_pos, h);
	// Extents are directions, not positions, so the argument 23 has no part in them: (x, y)
	// becomes (-y, x). Thus (3, 0) gives (0, 3) and (0, -2) gives (2, 0), with the sign kept
	// meaningful.
	EXPECT_EQ(ai.size1, koord(0, 3));
	EXPECT_EQ(ai.size2, koord(2, 0));
}

TEST(ai_goods, the_savegame_record_brings_the_plan_back)
{
	goods_world_t w;
	probe_t ai(w.welt(), 3);
	ai.state = ai_goods_t::NR_BUILD_ROAD;
	ai.root = w.shop;
	ai.start = w.mill;
	ai.ziel = nullptr;
	ai.freight = w.ware;
	ai.platz1 = koord(3, 9);
	ai.size1 = koord(0, 2);
	ai.platz2 = koord(5, 6);
	ai.size2 = koord(-3, 0);
	ai.count_rail = 255;
	ai.count_road = 4;
	ai.harbour_pos = koord::invalid;
	ai.set_construction_speed(1234);
	ai.set_ship_transport(false);
	// The record holds the steps still to wait, here 100, and loading adds them to the step count
	// of the loading world.
	ai.next_work_step = w.welt()->get_steps() + 100;
	ai.forbid_connection(w.mill, w.other, w.ware);
	ai.forbid_connection(w.other, w.shop, w.ware);
	std::string const bytes = save_player(&ai, "0.112.4");

	// Loaded into a different slot than it was saved from. The equal bytes at the end show that
	// the record does not depend on the slot number.
	probe_t back(w.welt(), 4);
	back.forbid_connection(w.shop, w.shop, w.ware);  // emptied by loading
	load_player(&back, bytes);
	EXPECT_EQ(back.state, ai_goods_t::NR_BUILD_ROAD);
	EXPECT_EQ(back.root, w.shop);
	EXPECT_EQ(back.start, w.mill);
	EXPECT_EQ(back.ziel, nullptr) << "none stays none";
	EXPECT_EQ(back.freight, w.ware);
	EXPECT_EQ(back.rail_engine, nullptr);
	EXPECT_EQ(back.platz1, koord(3, 9));
	EXPECT_EQ(back.size2, koord(-3, 0));
	EXPECT_EQ(back.count_rail, 255);
	EXPECT_EQ(back.count_road, 4);
	EXPECT_EQ(back.harbour_pos, koord::invalid);
	EXPECT_EQ(back.get_construction_speed(), 1234);
	EXPECT_FALSE(back.has_ship_transport());
	EXPECT_EQ(back.next_work_step, w.welt()->get_steps() + 100) << "the waiting time, not the step count";
	ASSERT_EQ(back.get_forbidden_connections().get_count(), 2u);
	// The order of the list must survive too, because the new year drops entries from its old end.
	EXPECT_EQ(*back.get_forbidden_connections().front(), ai_goods_t::fabconnection_t(w.mill, w.other, w.ware));
	// Saving again and comparing the bytes also covers saved fields that have no check of their
	// own above, such as platz2 and size1.
	EXPECT_EQ(save_player(&back, "0.112.4", "again.sve"), bytes);
}

// A damaged savegame that names a vehicle or way of another kind for a
// planned one: that one loads as none, the others as saved.
TEST(ai_goods, a_vehicle_or_way_of_another_kind_loads_as_none)
{
	goods_world_t w;
	vehikel_besch_t const* const truck = vehikelbauer_t::get_info("CoalTruck");
	vehikel_besch_t const* const wagon = vehikelbauer_t::get_info("CoalWagon");
	weg_besch_t const* const road = wegbauer_t::weg_search(road_wt, 60, (uint16)w.welt()->get_current_month(), 0);
	// Without these checks a missing object would make the test pass for nothing: a null pointer
	// is saved as none and loads as none.
	ASSERT_NE(truck, nullptr);
	ASSERT_NE(wagon, nullptr);
	ASSERT_NE(road, nullptr);
	probe_t ai(w.welt(), 3);
	// The rail wagon as rail_vehicle and the road as road_weg fit their fields; the other four do
	// not. Saving writes the names as given, so the kind has to be checked on loading.
	ai.rail_engine = truck;
	ai.rail_vehicle = wagon;
	ai.road_vehicle = wagon;
	ai.ship_vehicle = truck;
	ai.rail_weg = road;
	ai.road_weg = road;
	std::string const bytes = save_player(&ai, "0.112.4");
	probe_t back(w.welt(), 3);
	load_player(&back, bytes);
	EXPECT_EQ(back.rail_engine, nullptr);
	EXPECT_EQ(back.rail_vehicle, wagon);
	EXPECT_EQ(back.road_vehicle, nullptr);
	EXPECT_EQ(back.ship_vehicle, nullptr);
	EXPECT_EQ(back.rail_weg, nullptr);
	EXPECT_EQ(back.road_weg, road);
}

TEST(ai_goods, a_connection_to_a_vanished_factory_is_dropped_on_loading)
{
	goods_world_t w;
	probe_t ai(w.welt(), 3);
	ai.forbid_connection(w.mill, w.other, w.ware);
	ai.forbid_connection(w.other, w.shop, w.ware);
	ai.forbid_connection(w.mill, w.shop, w.ware);
	ai.root = w.other;
	std::string const bytes = save_player(&ai, "0.112.4");
	// Removed after saving, so the bytes still name it. The saving player is not registered with
	// the world and gets no notification; its pointers are stale from here on and it is not used
	// again.
	w.remove(w.other);  // as a loaded map without it
	w.other = nullptr;

	probe_t back(w.welt(), 3);
	load_player(&back, bytes);
	EXPECT_EQ(back.root, nullptr);
	// The two dropped entries come before the one that stays. Loading must read them to the end
	// even though it discards them, or the third would be read from the wrong place in the stream.
	ASSERT_EQ(back.get_forbidden_connections().get_count(), 1u);
	EXPECT_TRUE(back.is_forbidden(w.mill, w.shop, w.ware));
}

// Which fields each version carries: the loaded value shows whether a
// field was in the stream.
TEST(ai_goods, version_gates_of_the_record)
{
	goods_world_t w;
	struct row { char const* version; bool ai_record, old_flags, harbour; };
	// The construction speed is carried from 0.111.1 on, the harbour position from 0.110.1 on. The
	// rows sit on both sides of each limit.
	for (row const r : { row{ "0.111.1", true, false, true }, row{ "0.111.0", false, true, true },
	                     row{ "0.110.1", false, true, true }, row{ "0.110.0", false, true, false } }) {
		probe_t ai(w.welt(), 3);
		// These values differ from what a new player in slot 3 starts with, so a field absent from
		// the stream shows up as its default after loading: 8000 instead of 77, for example.
		ai.set_construction_speed(77);
		ai.set_rail_transport(false);
		ai.harbour_pos = koord(9, 9);
		ai.count_road = 3;
		std::string const bytes = save_player(&ai, r.version);
		probe_t back(w.welt(), 3);
		load_player(&back, bytes);
		EXPECT_EQ(back.count_road, 3) << r.version;
		EXPECT_EQ(back.get_construction_speed(), r.ai_record ? 77 : 8000) << r.version;
		EXPECT_FALSE(back.has_rail_transport()) << r.version << " in one record or the other";
		EXPECT_EQ(back.harbour_pos, r.harbour ? koord(9, 9) : koord(0, 0)) << r.version;
		// This holds even where values were lost, because a field missing from a version is left
		// out when writing as well as when reading.
		EXPECT_EQ(save_player(&back, r.version, "again.sve"), bytes) << r.version;
	}
	// Before the computer players had a record: only the player's.
	probe_t ai(w.welt(), 3);
	ai.state = ai_goods_t::NR_BUILD_RAIL;
	ai.root = w.shop;
	std::string const bytes = save_player(&ai, "0.102.1");
	// A plain player is the yardstick: equal bytes mean the freight player adds nothing of its own
	// to so old a record, despite the state and root set above.
	spieler_t plain(w.welt(), 3);
	EXPECT_EQ(bytes, save_player(&plain, "0.102.1", "plain.sve"));
	probe_t back(w.welt(), 3);
	load_player(&back, bytes);
	EXPECT_EQ(back.state, ai_goods_t::NR_PICK_ROOT);
	EXPECT_EQ(back.root, nullptr);
}

// A world with a freight player saves and loads it as that kind, with its
// given-up connections pointing at the loaded factories.
TEST(ai_goods, a_world_game_keeps_its_freight_player)
{
	goods_world_t w;
	ASSERT_EQ(w.welt()->create_player(3, 2), nullptr);
	ai_goods_t* const ai = static_cast<ai_goods_t*>(w.welt()->get_spieler(3));
	ai->set_active(true);
	ai->forbid_connection(w.mill, w.shop, w.ware);
	// Positions are noted before loading, because loading replaces the factories and the pointers
	// in the fixture no longer refer to those of the map.
	koord const mill_pos = w.mill->get_pos().get_2d();
	koord const shop_pos = w.shop->get_pos().get_2d();

	std::string const path = w.save(loadsave_t::binary, "world.sve");
	ASSERT_TRUE(w.welt()->laden(path.c_str()));
	std::remove(path.c_str());
	// The player is fetched again for the same reason; the pointer from before loading must not be
	// used.
	spieler_t* const back = w.welt()->get_spieler(3);
	ASSERT_NE(back, nullptr);
	ASSERT_EQ(back->get_ai_id(), 2);
	EXPECT_TRUE(back->is_active());
	ai_goods_t const* const loaded = static_cast<ai_goods_t const*>(back);
	// The connection is compared by factory pointer, so this succeeds only if loading resolved the
	// saved ends to the new factory objects.
	EXPECT_TRUE(loaded->is_forbidden(fabrik_t::get_fab(w.welt(), mill_pos), fabrik_t::get_fab(w.welt(), shop_pos), w.ware));
}

namespace {

// Farm -> mill -> grocery, none of it connected.
struct chain_t : goods_world_t
{
	fabrik_t* farm = place("Farm", koord(10, 14));
	chain_t()
	{
		// A link is entered at both ends, as supplier at the consumer and as delivery target at
		// the producer, and by position. The other grocery gets none, which makes it the consumer
		// that cannot be served.
		shop->add_supplier(mill->get_pos().get_2d());
		mill->add_lieferziel(shop->get_pos().get_2d());
		mill->add_supplier(farm->get_pos().get_2d());
		farm->add_lieferziel(mill->get_pos().get_2d());
	}
	// Taken from the consumer's first input, the ware under which the search looks up forbidden
	// connections. Another ware in the key would leave the link open.
	ware_besch_t const* flour() const { return shop->get_besch()->get_lieferant(0)->get_ware(); }
	ware_besch_t const* grain() const { return mill->get_besch()->get_lieferant(0)->get_ware(); }
};

} // namespace

TEST(ai_goods, missing_links_below_a_consumer)
{
	chain_t w;
	probe_t ai(w.welt(), 3);
	EXPECT_EQ(ai.count_missing_links(w.shop), 2) << "mill to shop and farm to mill";
	EXPECT_EQ(ai.count_missing_links(w.mill), 1);
	EXPECT_EQ(ai.count_missing_links(w.farm), 0) << "a producer needs nothing";
	EXPECT_EQ(ai.count_missing_links(w.other), -1) << "a grocery without supplier cannot be served";
	// The mill can no longer be served, and that -1 passes up to the shop, although the link from
	// mill to shop is itself still allowed.
	ai.forbid_connection(w.farm, w.mill, w.grain());
	EXPECT_EQ(ai.count_missing_links(w.shop), -1) << "its only farm is given up";

	// Given-up connections belong to one player, so a new player is not affected by the one
	// forbidden above.
	probe_t picker(w.welt(), 4);
	picker.pick_root();
	EXPECT_EQ(picker.root, w.shop) << "the only consumer that can be served";
	probe_t none(w.welt(), 5);
	none.forbid_connection(w.mill, w.shop, w.flour());
	none.pick_root();
	EXPECT_EQ(none.root, nullptr);
}

namespace {

// Two grain mills of an object set whose mill grinds grain and also gives
// grain, each supplying the other: a supply tree that repeats itself.
struct grain_mills_t
{
	loaded_set_t set;
	std::unique_ptr<tiny_world_t> world;
	fabrik_t* a = nullptr;
	fabrik_t* b = nullptr;

	grain_mills_t()
	{
		// The handle table has to exist before a world with stops is made.
		halthandle_t::init(256);
		std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";
		EXPECT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
		pak_building_t house;
		house.gtyp = 3;
		house.utyp = 4;
		pak_node_t const mill =
			factory_node(pak_factory_t(), building_node(house, "Grain Mill", simple_tiles(1)), nullptr,
			             { supplier_node("Grain", 300, 1, 256) }, { product_node("Grain", 100, 256) });
		EXPECT_TRUE(read_tree(root_node({ mill }), "grain_mill.pak"));
		// Closes the loading and must follow both reads, since the mill refers to its wares by
		// name. The world is made after it, when the descriptions are complete.
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
		world = std::make_unique<tiny_world_t>(32, 24);
		world->add_players();
		a = place(koord(4, 4));
		b = place(koord(20, 4));
		// With these four calls each mill is both supplier and customer of the other, so the tree
		// runs a, b, a and so on without an end.
		a->add_supplier(b->get_pos().get_2d());
		b->add_lieferziel(a->get_pos().get_2d());
		b->add_supplier(a->get_pos().get_2d());
		a->add_lieferziel(b->get_pos().get_2d());
	}
	~grain_mills_t()
	{
		// Stops are destroyed while their world still exists; the world then goes before the
		// object set it was built from.
		haltestelle_t::destroy_all(welt());
		world.reset();
	}
	karte_t* welt() const { return world->get(); }
	fabrik_t* place(koord k)
	{
		fabrik_t* const fab =
			new fabrik_t(welt(), koord3d(k, 0), welt()->get_spieler(1), fabrikbauer_t::get_fabesch("Grain Mill"), -1);
		fab->build(0, false, false);
		welt()->insert_factory(fab);
		return fab;
	}
};

} // namespace

// A supply tree that leads back to a factory on its own path cannot be
// served through that path; counting and searching it end.
TEST(ai_goods, a_supply_tree_that_repeats_itself_ends)
{
	grain_mills_t w;
	probe_t ai(w.welt(), 3);
	// From a the count goes down to b, whose sole supplier is a again. As a is already on the
	// path, b cannot be served, and so neither can a.
	EXPECT_EQ(ai.count_missing_links(w.a), -1);
	// The search goes one link further than the count's answer suggests: b has no stock to give,
	// so it looks below b, takes the link from a to b and stops there.
	EXPECT_TRUE(ai.find_missing_link(w.a));
	EXPECT_EQ(ai.start, w.a) << "the link below stops where the tree leads back";
	EXPECT_EQ(ai.ziel, w.b);
}

// The link to build: the deepest one when the supplier has nothing to give.
TEST(ai_goods, the_missing_link_to_build)
{
	chain_t w;
	// References to the live stocks, so the rows below change what the search sees.
	ware_production_t& mill_out = w.mill->access_ausgang()[0];
	ware_production_t& shop_in = w.shop->access_eingang()[0];
	struct row { sint32 mill_out, shop_in; bool found; fabrik_t* start; };
	// The edges follow from integer division. With a maximum of 800, a mill stock of 101 is the
	// first that counts as something to deliver, while 100 still sends the search down to the
	// farm. With a shop maximum of 400, a stock of 100 still wants goods and 101 does not.
	sint32 const out_edge = mill_out.max_amount / 8 + 1;
	sint32 const in_edge = shop_in.max_amount / 4;
	for (row const r : { row{ 0, 0, true, w.farm }, row{ out_edge - 1, in_edge, true, w.farm },
	                     row{ out_edge, 0, true, w.mill }, row{ 0, in_edge + 1, false, nullptr } }) {
		mill_out.amount = r.mill_out;
		shop_in.amount = r.shop_in;
		// A new player for each row, so that start is null when nothing is found and not left over
		// from the row before.
		probe_t ai(w.welt(), 3);
		ASSERT_EQ(ai.find_missing_link(w.shop), r.found) << r.mill_out << " " << r.shop_in;
		EXPECT_EQ(ai.start, r.start) << r.mill_out << " " << r.shop_in;
		if (r.start == w.farm) {
			EXPECT_EQ(ai.ziel, w.mill);
			EXPECT_EQ(ai.freight, w.grain());
		}
		if (r.start == w.mill) {
			EXPECT_EQ(ai.ziel, w.shop);
			EXPECT_EQ(ai.freight, w.flour());
		}
	}
	// The last row left the shop above its edge, where the search finds nothing, so both stocks
	// are emptied again.
	mill_out.amount = 0;
	shop_in.amount = 0;
	probe_t ai(w.welt(), 3);
	// Unlike count_missing_links, which gives -1 for the shop in this case, the search falls back
	// to the link above the forbidden one.
	ai.forbid_connection(w.farm, w.mill, w.grain());
	ASSERT_TRUE(ai.find_missing_link(w.shop));
	EXPECT_EQ(ai.start, w.mill) << "the given-up link below is passed over";
}
