#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "besch/pak_building_fixture.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "gui/gui_frame.h"
#include "gui/kolwin.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "kolmem.h"
#include "kolmesg.h"
#include "kolplan.h"
#include "kolware.h"
#include "map_test_objects.h"
#include "kolfab.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "player/spieler.h"
#include "test_language.h"
#include "tiny_world.h"
#include "dataobj/loadsave.h"
#include "loadsave_test_util.h"
#include "besch/vehikel_besch.h"
#include "vehicle/automobil.h"

namespace {

struct stop_spec_t {
	char const* name;
	uint32 utyp;
	uint32 extra;  // the way type of a generic stop
	uint8 enables;
	uint16 level;
};

// Stop buildings of every kind used below.
stop_spec_t const stop_kinds[] = {
	{ "BusStop", 34, road_wt, 1, 2 },   { "FreightBay", 34, road_wt, 4, 3 }, { "Station", 34, track_wt, 7, 1 },
	{ "OldStation", 8, 0, 7, 1 },       { "TramStop", 34, tram_wt, 1, 1 },   { "Maglev", 34, maglev_wt, 1, 1 },
	{ "Narrow", 34, narrowgauge_wt, 1, 1 }, { "Airport", 34, air_wt, 1, 1 }, { "Harbour", 34, water_wt, 7, 1 },
	{ "OldDock", 11, 0, 7, 1 },         { "Monorail", 34, monorail_wt, 1, 1 }, { "Mystery", 34, 42, 1, 1 },
};

// A world of 16 x 16 squares with players 0, 1 (public) and 2 and the stop
// buildings above; stops are built from them tile by tile.
struct stop_world_t
{
	building_set_t set;
	tiny_world_t world{ 16, 16 };
	spieler_t* own = nullptr;
	spieler_t* pub = nullptr;
	spieler_t* other = nullptr;

	stop_world_t()
	{
		halthandle_t::init(64);
		convoihandle_t::init(16);
		std::vector<pak_node_t> nodes;
		for (stop_spec_t const& s : stop_kinds) {
			pak_building_t b;
			b.gtyp = 3;
			b.utyp = s.utyp;
			b.extra_data = s.extra;
			b.enables = s.enables;
			b.level = s.level;
			nodes.push_back(building_node(b, s.name, simple_tiles(1)));
		}
		// A bus stop of two squares side by side.
		pak_building_t wide;
		wide.gtyp = 3;
		wide.utyp = 34;
		wide.extra_data = road_wt;
		wide.enables = 1;
		wide.x = 2;
		nodes.push_back(building_node(wide, "WideStop", simple_tiles(2)));
		// A factory on the water and one on land, one square each.
		pak_building_t fb;
		fb.gtyp = 3;
		fb.utyp = 4;
		pak_factory_t water;
		water.platzierung = 1;
		nodes.push_back(test_good_node("Fish"));
		nodes.push_back(factory_node(water, building_node(fb, "Fishery", simple_tiles(1)), nullptr, {},
		                             { product_node("Fish", 1, 256) }));
		nodes.push_back(factory_node(pak_factory_t(), building_node(fb, "Mill", simple_tiles(1)), nullptr, {},
		                             { product_node("Fish", 1, 256) }));
		EXPECT_TRUE(set.read(nodes));
		EXPECT_EQ(world->create_player(0, 1), nullptr);
		EXPECT_EQ(world->create_player(1, 1), nullptr);
		EXPECT_EQ(world->create_player(2, 1), nullptr);
		own = world->get_spieler(0);
		pub = world->get_spieler(1);
		other = world->get_spieler(2);
	}
	~stop_world_t()
	{
		haltestelle_t::destroy_all(world.get());
		halthandle_t::init(1024);
	}

	grund_t* ground(koord k) const { return world.ground(k.x, k.y); }

	// A building of that kind on the surface ground of k.
	gebaeude_t* build(koord k, char const* kind, spieler_t* owner)
	{
		grund_t* const gr = ground(k);
		gebaeude_t* const gb = new gebaeude_t(world.get(), gr->get_pos(), owner, set.get(kind)->get_tile(0));
		gr->obj_add(gb);
		return gb;
	}

	// A stop of owner with a building of kind on each square.
	halthandle_t stop(spieler_t* owner, std::vector<koord> const& squares, char const* kind = "BusStop")
	{
		halthandle_t const h = haltestelle_t::create_halt(world.get(), squares.front(), owner);
		for (koord const& k : squares) {
			build(k, kind, owner);
			EXPECT_TRUE(h->add_grund(ground(k)));
		}
		h->rebuild_station_type();
		return h;
	}

	// A factory of that kind whose one building stands on k.
	fabrik_t* factory(koord k, char const* kind)
	{
		fabrik_t* const fab = new fabrik_t(world.get(), ground(k)->get_pos(), nullptr, set.factory(kind), 0);
		build(k, "BusStop", nullptr)->set_fab(fab);
		world->insert_factory(fab);
		return fab;
	}

	void make_water(koord k)
	{
		planquadrat_t* const pl = world->access(k);
		pl->boden_ersetzen(pl->get_kartenboden(), new wasser_t(world.get(), koord3d(k, -2)));
	}

	void add_way(koord k, waytype_t wt)
	{
		grund_t* const gr = ground(k);
		gr->obj_add(new test_way_t(world.get(), wt, gr->get_pos()));
		gr->set_flag(gr->get_flag(grund_t::has_way1) ? grund_t::has_way2 : grund_t::has_way1);
	}

	std::vector<uint16> covering(koord k) const
	{
		std::vector<uint16> ids;
		planquadrat_t const* const pl = world->access(k);
		for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
			ids.push_back(pl->get_haltlist()[i].get_id());
		}
		return ids;
	}
};

std::string take_name(char* name)
{
	std::string const s = name;
	xmalloc_free(name);
	return s;
}

} // namespace


TEST(haltestelle, lookup_by_owner_and_docks_on_water)
{
	stop_world_t w;
	halthandle_t const foreign = w.stop(w.other, { koord(2, 2) });
	halthandle_t const shared = w.stop(w.pub, { koord(4, 2) });
	EXPECT_FALSE(haltestelle_t::lookup_halt_at(w.world.get(), w.ground(koord(2, 2))->get_pos(), w.own).is_bound());
	EXPECT_EQ(haltestelle_t::lookup_halt_at(w.world.get(), w.ground(koord(2, 2))->get_pos(), nullptr), foreign);
	EXPECT_EQ(haltestelle_t::lookup_halt_at(w.world.get(), w.ground(koord(4, 2))->get_pos(), w.own), shared);

	// Open water at (8,8): a public dock next to it, a dock of player 0 two
	// squares off; the own dock wins although the public one is nearer.
	w.make_water(koord(8, 8));
	halthandle_t const public_dock = w.stop(w.pub, { koord(9, 8) }, "Harbour");
	halthandle_t const own_dock = w.stop(w.own, { koord(6, 8) }, "Harbour");
	ASSERT_EQ(w.covering(koord(8, 8)), (std::vector<uint16>{ public_dock.get_id(), own_dock.get_id() }));
	koord3d const sea = w.ground(koord(8, 8))->get_pos();
	EXPECT_EQ(haltestelle_t::lookup_halt_at(w.world.get(), sea, w.own), own_dock);
	EXPECT_EQ(haltestelle_t::lookup_halt_at(w.world.get(), sea, w.other), public_dock);

	// A dock building standing on the water itself makes the ground a tile.
	w.make_water(koord(12, 12));
	halthandle_t const pier = w.stop(w.other, { koord(12, 12) }, "BusStop");
	EXPECT_EQ(pier->get_station_type(), (uint32)haltestelle_t::dock);
	EXPECT_TRUE(w.ground(koord(12, 12))->is_halt());
	EXPECT_EQ(haltestelle_t::lookup_halt_at(w.world.get(), w.ground(koord(12, 12))->get_pos(), w.other), pier);
	EXPECT_FALSE(haltestelle_t::lookup_halt_at(w.world.get(), koord3d(12, 12, 5), w.other).is_bound());
}


TEST(haltestelle, station_type_from_each_tile)
{
	struct case_t {
		char const* kind;
		std::vector<waytype_t> ways;
		uint32 expected;
	};
	case_t const cases[] = {
		{ "BusStop", { road_wt }, haltestelle_t::busstop },
		{ "FreightBay", { road_wt, tram_wt }, haltestelle_t::loadingbay | haltestelle_t::tramstop },
		{ "TramStop", { road_wt, tram_wt }, haltestelle_t::tramstop | haltestelle_t::busstop },
		{ "TramStop", { tram_wt }, haltestelle_t::tramstop },
		{ "Station", { track_wt }, haltestelle_t::railstation },
		{ "OldStation", { track_wt }, haltestelle_t::railstation },  // read as a generic track stop
		{ "Monorail", {}, haltestelle_t::monorailstop },
		{ "Maglev", {}, haltestelle_t::maglevstop },
		{ "Narrow", {}, haltestelle_t::narrowgaugestop },
		{ "Airport", {}, haltestelle_t::airstop },
		{ "Harbour", {}, haltestelle_t::dock },
		{ "OldDock", {}, haltestelle_t::dock },
		{ "Mystery", {}, haltestelle_t::invalid },
	};
	stop_world_t w;
	sint16 x = 0;
	for (case_t const& c : cases) {
		koord const k(x, 3);
		x++;
		for (waytype_t wt : c.ways) {
			w.add_way(k, wt);
		}
		halthandle_t const h = w.stop(w.own, { k }, c.kind);
		EXPECT_EQ(h->get_station_type(), c.expected) << c.kind << " at " << k.x;
	}

	// A tile without a building counts for nothing and is reported.
	halthandle_t const bare = haltestelle_t::create_halt(w.world.get(), koord(0, 8), w.own);
	EXPECT_TRUE(bare->add_grund(w.ground(koord(0, 8))));
	EXPECT_FALSE(bare->add_grund(w.ground(koord(0, 8))));
	EXPECT_EQ(bare->get_station_type(), (uint32)haltestelle_t::invalid);
	EXPECT_TRUE(w.set.log.contains("ground belongs to halt but no besch?"));
}


TEST(haltestelle, capacities_shared_or_separate)
{
	// A level-2 passenger stop and a level-3 goods bay in one stop.
	for (bool separate : { false, true }) {
		stop_world_t w;
		w.world->get_settings().seperate_halt_capacities = separate;
		halthandle_t const h = w.stop(w.own, { koord(3, 3) }, "BusStop");
		w.build(koord(4, 3), "FreightBay", w.own);
		ASSERT_TRUE(h->add_grund(w.ground(koord(4, 3))));
		h->rebuild_station_type();
		std::vector<uint32> const got = { h->get_capacity(0), h->get_capacity(1), h->get_capacity(2) };
		EXPECT_EQ(got, separate ? (std::vector<uint32>{ 64, 0, 96 }) : (std::vector<uint32>{ 160, 160, 160 }));
		EXPECT_EQ(h->get_enabled_goods(), 1 | 4);
		EXPECT_TRUE(h->is_enabled(5));  // any goods category asks the goods bit
		EXPECT_FALSE(h->is_enabled(1));
		EXPECT_EQ(h->get_station_type(), (uint32)(haltestelle_t::busstop | haltestelle_t::loadingbay));
	}
}


TEST(haltestelle, coverage_of_radius_two_and_removal)
{
	stop_world_t w;
	ASSERT_EQ(w.world->get_settings().get_station_coverage(), 2);
	halthandle_t const h = w.stop(w.own, { koord(5, 5), koord(6, 5) });
	uint16 const id = h.get_id();
	struct case_t {
		koord k;
		bool covered;
	};
	case_t const before[] = { { koord(3, 3), true }, { koord(3, 7), true }, { koord(8, 7), true },
		                      { koord(2, 5), false }, { koord(9, 5), false }, { koord(5, 8), false } };
	for (case_t const& c : before) {
		EXPECT_EQ(w.world->access(c.k)->is_in_haltlist(h), c.covered) << c.k.x << "," << c.k.y;
	}
	EXPECT_EQ(h->get_nearest_tile_pos(koord(9, 5)), koord(6, 5));
	EXPECT_EQ(h->get_nearest_tile_pos(koord(5, 0)), koord(5, 5));

	// The second tile goes: its squares beyond the first tile's reach lose the stop.
	EXPECT_TRUE(haltestelle_t::remove(w.world.get(), w.own, w.ground(koord(6, 5))->get_pos()));
	ASSERT_TRUE(h.is_bound());
	EXPECT_FALSE(w.world->access(8, 5)->is_in_haltlist(h));
	EXPECT_TRUE(w.world->access(7, 5)->is_in_haltlist(h));
	EXPECT_FALSE(w.ground(koord(6, 5))->is_halt());
	EXPECT_FALSE(w.world->access(6, 5)->get_halt().is_bound());
	EXPECT_EQ(w.ground(koord(6, 5))->find<gebaeude_t>(), nullptr);

	// The last tile takes the stop with it.
	EXPECT_TRUE(haltestelle_t::remove(w.world.get(), w.own, w.ground(koord(5, 5))->get_pos()));
	EXPECT_FALSE(h.is_bound());
	EXPECT_TRUE(haltestelle_t::get_alle_haltestellen().empty());
	for (sint16 y = 0; y < 16; y++) {
		for (sint16 x = 0; x < 16; x++) {
			EXPECT_EQ(w.world->access(x, y)->get_haltlist_count(), 0) << x << "," << y;
		}
	}
	EXPECT_FALSE(haltestelle_t::remove(w.world.get(), w.own, w.ground(koord(5, 5))->get_pos()));
	EXPECT_TRUE(w.set.log.contains("no halt at 5,5,0"));
	EXPECT_FALSE(haltestelle_t::remove(w.world.get(), w.own, koord3d(5, 5, 9)));
	EXPECT_TRUE(w.set.log.contains("illegal ground at 5,5,9"));
	EXPECT_FALSE(haltestelle_t::get_halt_by_id(id).is_bound());

	// Coverage stops at the map's edge.
	halthandle_t const corner = w.stop(w.own, { koord(0, 0) });
	EXPECT_TRUE(w.world->access(2, 2)->is_in_haltlist(corner));
	EXPECT_FALSE(w.world->access(3, 0)->is_in_haltlist(corner));
}


TEST(haltestelle, removed_stop_resets_the_step_iterator)
{
	stop_world_t w;
	halthandle_t const a = w.stop(w.own, { koord(1, 1) });
	halthandle_t const b = w.stop(w.own, { koord(8, 8) });
	halthandle_t const c = w.stop(w.own, { koord(12, 12) });
	haltestelle_t::destroy_halt(b);
	auto it = haltestelle_t::get_step_iterator();
	ASSERT_TRUE(it != slist_tpl<halthandle_t>::iterator());
	EXPECT_EQ(*it, a);
	++it;
	EXPECT_EQ(*it, c);
	EXPECT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 2u);
}


TEST(haltestelle, destroying_all_passes_over_an_entry_whose_handle_was_detached)
{
	stop_world_t w;
	halthandle_t const a = w.stop(w.own, { koord(1, 1) });
	halthandle_t const b = w.stop(w.own, { koord(8, 8) });
	halthandle_t loose = a;
	haltestelle_t* const rep = loose.detach();
	haltestelle_t::destroy_all(w.world.get());
	EXPECT_TRUE(haltestelle_t::get_alle_haltestellen().empty());
	EXPECT_FALSE(b.is_bound());
	EXPECT_TRUE(haltestelle_t::get_step_iterator() == haltestelle_t::get_alle_haltestellen().begin());
	haltestelle_t::destroy_halt(halthandle_t(rep, a.get_id()));  // the stop itself, bound again to go
}


TEST(haltestelle, make_public_books_sixty_months_and_merges_public_neighbours)
{
	stop_world_t w;
	w.world->get_settings().maintenance_building = 1000;
	// Levels 2 and 1: 3000 a month, 180000 to make public.
	halthandle_t const mine = w.stop(w.own, { koord(2, 2) }, "BusStop");
	w.build(koord(3, 2), "Station", w.own);
	ASSERT_TRUE(mine->add_grund(w.ground(koord(3, 2))));
	mine->set_name("Mine");
	EXPECT_EQ(mine->get_public_cost(), 3000);

	// A public stop of two tiles next to it, its first building still
	// belonging to player 2 (level 3).
	halthandle_t const neighbour = haltestelle_t::create_halt(w.world.get(), koord(4, 2), w.pub);
	w.build(koord(4, 2), "FreightBay", w.other);
	w.build(koord(5, 2), "Station", w.pub);
	ASSERT_TRUE(neighbour->add_grund(w.ground(koord(4, 2))));
	ASSERT_TRUE(neighbour->add_grund(w.ground(koord(5, 2))));
	neighbour->set_name("Central");
	neighbour->book(7, 6);
	mine->book(5, 6);

	sint64 const konto_own = w.own->get_konto();
	sint64 const konto_other = w.other->get_konto();
	uint32 const news_before = w.world->get_message()->get_list().get_count();
	umgebung_t::network_game = true;  // only network games announce it
	mine->make_public(w.own);
	umgebung_t::network_game = false;
	ASSERT_EQ(w.world->get_message()->get_list().get_count(), news_before + 1);
	message_t::node const* const news = w.world->get_message()->get_list().front();
	EXPECT_STREQ(news->msg, "Central at (2,2) now public stop.");
	EXPECT_EQ(news->colour, 0x8000);
	EXPECT_EQ(news->type, message_t::company);

	EXPECT_EQ(w.own->get_konto() - konto_own, -180000);
	EXPECT_EQ(w.own->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION), -180000);
	EXPECT_EQ(w.other->get_konto() - konto_other, 3000 * 60);  // the refund of the level-3 building
	// Buildings charge their owner from the start; the charges moved to the public player.
	EXPECT_EQ(w.own->get_maintenance(), 0);
	EXPECT_EQ(w.other->get_maintenance(), 0);
	EXPECT_EQ(w.pub->get_maintenance(), 7000);
	EXPECT_EQ(mine->get_besitzer(), w.pub);
	EXPECT_EQ(w.ground(koord(4, 2))->find<gebaeude_t>()->get_besitzer(), w.pub);
	EXPECT_FALSE(neighbour.is_bound());
	EXPECT_EQ(mine->get_tiles().get_count(), 4u);
	EXPECT_STREQ(mine->get_name(), "Central");
	EXPECT_EQ(mine->get_finance_history(0, 6), 12);
	EXPECT_EQ(w.world->access(5, 2)->get_halt(), mine);
	EXPECT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 1u);

	// The name is this stop's in the table of names.
	auto clashes = [&w]() {
		std::string const text = w.set.log.text();
		size_t n = 0;
		for (size_t at = text.find("name Central already used!"); at != std::string::npos;
		     at = text.find("name Central already used!", at + 1)) {
			n++;
		}
		return n;
	};
	size_t const before = clashes();
	halthandle_t const later = w.stop(w.own, { koord(10, 10) });
	later->set_name("Central");
	EXPECT_EQ(clashes(), before + 1);

	// Public already: nothing more is booked; outside network games no news.
	mine->make_public(w.own);
	EXPECT_EQ(w.own->get_konto() - konto_own, -180000);
	EXPECT_EQ(w.world->get_message()->get_list().get_count(), news_before + 1);
}


// Stops merged into a public one and a tile split off again: the first
// save after a load is the file loaded.
TEST(haltestelle, merged_and_split_stops_save_as_they_loaded)
{
	stop_world_t w;
	halthandle_t const mine = w.stop(w.own, { koord(2, 2) }, "BusStop");
	w.build(koord(3, 2), "Station", w.own);
	ASSERT_TRUE(mine->add_grund(w.ground(koord(3, 2))));
	mine->set_name("Mine");
	halthandle_t const neighbour = haltestelle_t::create_halt(w.world.get(), koord(4, 2), w.pub);
	w.build(koord(4, 2), "Station", w.pub);
	ASSERT_TRUE(neighbour->add_grund(w.ground(koord(4, 2))));
	neighbour->set_name("Central");
	mine->make_public(w.own);
	ASSERT_FALSE(neighbour.is_bound());
	ASSERT_TRUE(mine->rem_grund(w.ground(koord(3, 2))));
	halthandle_t const split = w.stop(w.own, { koord(8, 8) });
	split->set_name("Split");
	std::string const path = loadsave_test::temp_path("merged.sve");
	ASSERT_TRUE(w.world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const first = loadsave_test::read_file(path);
	ASSERT_TRUE(w.world->laden(path.c_str()));
	EXPECT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 2u);
	ASSERT_TRUE(w.world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	EXPECT_TRUE(first == loadsave_test::read_file(path)) << "the reloaded world differs";
	std::remove(path.c_str());
}


TEST(haltestelle, names_unique_moved_and_generated)
{
	stop_world_t w;
	halthandle_t const a = haltestelle_t::create_halt(w.world.get(), koord(3, 3), w.own);
	EXPECT_STREQ(a->get_name(), "Unnamed");
	a->set_name("ignored without tiles");
	EXPECT_STREQ(a->get_name(), "Unnamed");
	w.build(koord(3, 3), "BusStop", w.own);
	w.build(koord(4, 3), "BusStop", w.own);
	a->add_grund(w.ground(koord(3, 3)));
	a->add_grund(w.ground(koord(4, 3)));
	EXPECT_STREQ(a->get_name(), "Unknown");

	// Without cities: the first free "land stop %i %s".
	EXPECT_EQ(take_name(a->generate_name(koord(3, 3), "H")), "land stop 1 H");
	a->set_name("land stop 1 H");
	halthandle_t const b = w.stop(w.own, { koord(10, 10) });
	EXPECT_EQ(take_name(b->generate_name(koord(10, 10), "BF")), "land stop 1 BF");
	EXPECT_EQ(take_name(b->generate_name(koord(10, 10), "H")), "land stop 2 H");

	// The first tile goes: the name moves on with the stop.
	EXPECT_TRUE(a->rem_grund(w.ground(koord(3, 3))));
	EXPECT_EQ(w.ground(koord(3, 3))->get_text(), nullptr);
	EXPECT_STREQ(a->get_name(), "land stop 1 H");
	EXPECT_EQ(take_name(b->generate_name(koord(10, 10), "H")), "land stop 2 H");
	// A name longer than 255 bytes moves on whole.
	w.build(koord(5, 3), "BusStop", w.own);
	a->add_grund(w.ground(koord(5, 3)));
	std::string const long_name = std::string(300, 'n');
	a->set_name(long_name.c_str());
	EXPECT_TRUE(a->rem_grund(w.ground(koord(4, 3))));
	EXPECT_EQ(std::string(a->get_name()), long_name);
	a->set_name("land stop 1 H");

	// A label on the first tile keeps its own text.
	grund_t* const labelled = w.ground(koord(10, 10));
	b->set_name(nullptr);
	labelled->set_text("Label");
	labelled->obj_add(new test_ding_t(w.world.get(), ding_t::label, labelled->get_pos()));
	b->set_name("Hidden");
	EXPECT_STREQ(b->get_name(), "Label");
	EXPECT_EQ(take_name(b->generate_name(koord(10, 10), "H")), "land stop 2 H");

	// Destroying a stop frees its name.
	haltestelle_t::destroy_halt(a);
	EXPECT_EQ(take_name(b->generate_name(koord(10, 10), "H")), "land stop 1 H");
	EXPECT_EQ(haltestelle_t::count_printf_params("%s 100%% %d"), 2);
}


TEST(haltestelle, names_near_a_city_without_translations_are_numbered)
{
	stop_world_t w;
	halthandle_t const h = w.stop(w.own, { koord(5, 5) });
	// City limits (4,4) to (8,8), so the box runs from (2,2) to (10,10).
	auto name_at = [&](koord pos) {
		return take_name(h->generate_name_near_city(pos, "H", "Bath", koord(4, 4), koord(8, 8), koord(6, 6)));
	};
	EXPECT_EQ(name_at(koord(5, 5)), "Bath city 1 H");
	EXPECT_EQ(name_at(koord(15, 5)), "Bath land 1 H");
	h->set_name("Bath city 1 H");
	EXPECT_EQ(name_at(koord(5, 5)), "Bath city 2 H");
	w.world->get_settings().numbered_stations = true;
	EXPECT_EQ(name_at(koord(3, 3)), "Bath city 2 H");
}


TEST(haltestelle, names_in_the_shipped_english_read_as_words)
{
	// The shipped English gives the kinds words and the numbered patterns an
	// order of their own: the number goes last.
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(KOL_TEST_DATA_DIR "/");
	ASSERT_TRUE(translator::load("no-such-pak/"));
	translator::set_language("en");
	struct english_off_t {
		~english_off_t()
		{
			translator::reset();
			umgebung_t::program_dir.clear();
		}
	} const english_off;
	stop_world_t w;
	halthandle_t const h = w.stop(w.own, { koord(5, 5) });
	EXPECT_EQ(take_name(h->generate_name(koord(5, 5), "H")), "Countryside Stop 1");
	auto name_at = [&](koord pos, char const* typ) {
		return take_name(h->generate_name_near_city(pos, typ, "Bath", koord(4, 4), koord(8, 8), koord(6, 6)));
	};
	EXPECT_EQ(name_at(koord(5, 5), "H"), "Bath Stop 1");
	EXPECT_EQ(name_at(koord(5, 5), "BF"), "Bath Station 1");
	EXPECT_EQ(name_at(koord(15, 5), "Dock"), "Bath Outskirts Dock 1");
	h->set_name("Bath Stop 1");
	EXPECT_EQ(name_at(koord(5, 5), "H"), "Bath Stop 2");
}


TEST(haltestelle, area_names_from_a_language_that_translates_the_area_keys)
{
	// The area keys have no parameters; their translations are patterns
	// with two or three of them, used from the centre band outwards.
	test_language_t const language("kol_area_names", "English\n0center\n%s Mitte %s\n1center\n%s %s Markt %s\n0suburb\n%s Vorstadt\n");
	stop_world_t w;
	halthandle_t const h = w.stop(w.own, { koord(5, 5) });
	// City limits (4,4) to (8,8), town hall at (6,6): (5,5) is inside, in the
	// middle band west of the hall; (12,5) is near.
	auto name_at = [&](koord pos) {
		return take_name(h->generate_name_near_city(pos, "H", "Bath", koord(4, 4), koord(8, 8), koord(6, 6)));
	};
	struct step_t {
		koord pos;
		char const* name;
	};
	// Each name found is given to a stop of its own, so the next one is new.
	sint16 x = 1;
	for (step_t const& step : { step_t{ koord(5, 5), "Bath Mitte H" }, step_t{ koord(5, 5), "Bath west Markt H" },
	                            step_t{ koord(5, 5), "Bath Vorstadt" }, step_t{ koord(5, 5), "Bath city 1 H" },
	                            step_t{ koord(12, 5), "Bath land 1 H" } }) {
		std::string const name = name_at(step.pos);
		EXPECT_EQ(name, step.name);
		w.stop(w.own, { koord(x++, 1) })->set_name(name.c_str());
	}
}


TEST(haltestelle, a_stop_is_named_after_the_nearest_city)
{
	stop_world_t w;
	halthandle_t const h = w.stop(w.own, { koord(5, 5) });
	for (auto [pos, name] : { std::pair{ koord(4, 4), "Bath" }, std::pair{ koord(12, 5), "Wells" } }) {
		stadt_t* const city = new stadt_t(nullptr, pos, 0);
		city->set_name(name);
		w.world->insert_city(city);
	}
	EXPECT_EQ(take_name(h->generate_name(koord(5, 5), "H")), "Bath city 1 H");
	EXPECT_EQ(take_name(h->generate_name(koord(11, 6), "H")), "Wells city 1 H");
	EXPECT_EQ(take_name(h->generate_name(koord(4, 9), "H")), "Bath land 1 H");  // beyond the town's edge
}


TEST(haltestelle, loading_positions_reserved_tested_and_released)
{
	stop_world_t w;
	halthandle_t const h = w.stop(w.own, { koord(2, 2), koord(3, 2) });
	w.add_way(koord(2, 2), road_wt);
	w.add_way(koord(3, 2), road_wt);
	grund_t* const a = w.ground(koord(2, 2));
	grund_t* const b = w.ground(koord(3, 2));
	grund_t* const elsewhere = w.ground(koord(9, 9));

	vehikel_besch_t const bus(road_wt, 50, vehikel_besch_t::diesel);
	automobil_t car1(koord3d::invalid, &bus, nullptr, nullptr);
	automobil_t car2(koord3d::invalid, &bus, nullptr, nullptr);
	car1.set_flag(ding_t::off_map);
	car2.set_flag(ding_t::off_map);
	convoi_t c1("one"), c2("two"), empty("empty");
	c1.add_vehikel(&car1);
	c2.add_vehikel(&car2);
	convoihandle_t const h1 = c1.self, h2 = c2.self;

	EXPECT_TRUE(h->is_reservable(a, h1));
	EXPECT_TRUE(h->reserve_position(a, h1));
	EXPECT_TRUE(h->reserve_position(a, h1));  // twice changes nothing
	EXPECT_TRUE(h->is_reservable(a, h1));
	EXPECT_FALSE(h->is_reservable(a, h2));
	EXPECT_FALSE(h->reserve_position(a, h2));
	EXPECT_FALSE(h->reserve_position(a, empty.self));
	EXPECT_TRUE(h->has_free_position(road_wt, h2, ding_t::automobil));  // b is free

	// A road vehicle standing on b blocks it for everyone.
	test_ding_t* const parked = new test_ding_t(w.world.get(), ding_t::automobil, b->get_pos());
	b->obj_add(parked);
	EXPECT_FALSE(h->is_reservable(b, h2));
	EXPECT_FALSE(h->reserve_position(b, h2));
	EXPECT_FALSE(h->has_free_position(road_wt, h2, ding_t::automobil));
	EXPECT_TRUE(h->has_free_position(road_wt, h1, ding_t::automobil));  // its own tile
	EXPECT_FALSE(h->has_free_position(track_wt, h1, ding_t::automobil));
	b->obj_remove(parked);
	delete parked;

	// Only the holder releases.
	EXPECT_FALSE(h->unreserve_position(a, h2));
	EXPECT_TRUE(w.set.log.contains("haltestelle_t::unreserve_position()"));
	EXPECT_FALSE(h->is_reservable(a, h2));
	EXPECT_TRUE(h->unreserve_position(a, h1));
	EXPECT_TRUE(h->reserve_position(a, h2));

	// A ground that is no tile of the stop.
	EXPECT_FALSE(h->is_reservable(elsewhere, h1));
	EXPECT_TRUE(w.set.log.contains("failed for gr=9,9"));
	EXPECT_FALSE(h->reserve_position(elsewhere, h1));
	EXPECT_FALSE(h->unreserve_position(elsewhere, h1));
	c1.remove_vehikel_at(0);
	c2.remove_vehikel_at(0);
}


TEST(haltestelle, unknown_ids_from_records_stay_unbound)
{
	stop_world_t w;
	halthandle_t const a = w.stop(w.own, { koord(1, 1) });
	EXPECT_EQ(haltestelle_t::get_halt_by_id(a.get_id()), a);
	EXPECT_FALSE(haltestelle_t::get_halt_by_id(0).is_bound());
	EXPECT_FALSE(haltestelle_t::get_halt_by_id(60).is_bound());     // in the table, no stop
	EXPECT_FALSE(haltestelle_t::get_halt_by_id(65535).is_bound());  // beyond it

	// A packet naming an id no stop took: after finishing it names none,
	// even once a new stop takes that id.
	ware_t w_packet;
	halthandle_t stale;
	stale.set_id(a.get_id() + 1);
	w_packet.set_ziel(stale);
	w_packet.laden_abschliessen(w.world.get(), nullptr);
	EXPECT_EQ(w_packet.get_ziel().get_id(), 0);
	halthandle_t const b = w.stop(w.own, { koord(9, 9) });
	ASSERT_EQ(b.get_id(), stale.get_id());
	EXPECT_FALSE(w_packet.get_ziel().is_bound());
}


TEST(haltestelle, served_factories_and_the_dock_rule)
{
	stop_world_t w;
	fabrik_t* const fishery = w.factory(koord(5, 3), "Fishery");
	fabrik_t* const mill = w.factory(koord(3, 5), "Mill");
	halthandle_t const h = w.stop(w.own, { koord(3, 3) });
	// Only a dock reaches the factory on the water.
	ASSERT_EQ(h->get_fab_list().get_count(), 1u);
	EXPECT_EQ(h->get_fab_list().front(), mill);
	EXPECT_TRUE(w.world->access(3, 5)->is_in_haltlist(h));
	w.build(koord(4, 3), "Harbour", w.own);
	ASSERT_TRUE(h->add_grund(w.ground(koord(4, 3))));
	EXPECT_TRUE(h->get_fab_list().is_contained(fishery));
	EXPECT_EQ(h->get_fab_list().get_count(), 2u);

	// A factory leaving the world leaves the stop's list too.
	w.ground(koord(3, 5))->find<gebaeude_t>()->set_fab(nullptr);
	ASSERT_TRUE(w.world->erase_factory(mill));
	EXPECT_EQ(h->get_fab_list().get_count(), 1u);
	h->verbinde_fabriken();
	EXPECT_EQ(h->get_fab_list().get_count(), 1u);
	w.ground(koord(5, 3))->find<gebaeude_t>()->set_fab(nullptr);
	ASSERT_TRUE(w.world->erase_factory(fishery));
	EXPECT_TRUE(h->get_fab_list().empty());
}


TEST(haltestelle, a_map_turn_keeps_the_served_factories_on_their_squares)
{
	stop_world_t w;
	fabrik_t* const mill = w.factory(koord(3, 5), "Mill");
	halthandle_t const h = w.stop(w.own, { koord(3, 3) });
	ASSERT_EQ(h->get_fab_list().get_count(), 1u);
	koord expected(3, 5);
	for (int turn = 1; turn <= 4; turn++) {
		w.world->rotate90();
		expected.rotate90(w.world->get_size().x - 1);
		EXPECT_EQ(mill->get_pos().get_2d(), expected) << turn;
		EXPECT_EQ(fabrik_t::get_fab(w.world.get(), expected), mill) << turn;
		ASSERT_EQ(h->get_fab_list().get_count(), 1u) << turn;
		EXPECT_EQ(h->get_fab_list().front(), mill);
		EXPECT_TRUE(w.world->access(expected)->is_in_haltlist(h)) << turn;
	}
	EXPECT_EQ(expected, koord(3, 5));
	w.ground(expected)->find<gebaeude_t>()->set_fab(nullptr);
	EXPECT_TRUE(w.world->erase_factory(mill));
}


TEST(haltestelle, removing_one_tile_of_a_stop_building_takes_the_whole_building)
{
	stop_world_t w;
	halthandle_t const h = haltestelle_t::create_halt(w.world.get(), koord(5, 5), w.own);
	haus_besch_t const* const wide = w.set.get("WideStop");
	for (sint16 x = 0; x < 2; x++) {
		grund_t* const gr = w.ground(koord((sint16)(5 + x), 5));
		gr->obj_add(new gebaeude_t(w.world.get(), gr->get_pos(), w.own, wide->get_tile(0, x, 0)));
		ASSERT_TRUE(h->add_grund(gr));
	}
	// The stop's information and detail windows close with it.
	sint32 const magics[] = { 131247 + h.get_id(), 196783 + h.get_id() };
	for (sint32 const m : magics) {
		win_open_new(new gui_frame_t("stop"), WIN_PLAIN, m);
	}
	h->set_name("Wide Street");  // the open windows take the new name as their title
	for (sint32 const m : magics) {
		ASSERT_NE(win_find_magic(m), nullptr);
		EXPECT_STREQ(win_find_magic(m)->get_name(), "Wide Street");
	}
	EXPECT_TRUE(haltestelle_t::remove(w.world.get(), w.own, w.ground(koord(6, 5))->get_pos()));
	EXPECT_FALSE(h.is_bound());
	for (sint32 const m : magics) {
		EXPECT_EQ(win_find_magic(m), nullptr) << m;
	}
	for (sint16 x = 5; x <= 6; x++) {
		EXPECT_EQ(w.ground(koord(x, 5))->find<gebaeude_t>(), nullptr) << x;
		EXPECT_FALSE(w.ground(koord(x, 5))->is_halt()) << x;
	}
}


TEST(haltestelle, a_ground_that_goes_leaves_its_stop)
{
	stop_world_t w;
	halthandle_t const h = w.stop(w.own, { koord(2, 2), koord(3, 2) });
	// A second level above the first tile joins the stop as well.
	planquadrat_t* const pl = w.world->access(2, 2);
	grund_t* const deck = new boden_t(w.world.get(), koord3d(2, 2, 2), 0);
	ASSERT_TRUE(pl->boden_hinzufuegen(deck));
	gebaeude_t* const gb = new gebaeude_t(w.world.get(), deck->get_pos(), w.own, w.set.get("BusStop")->get_tile(0));
	deck->obj_add(gb);
	ASSERT_TRUE(h->add_grund(deck));
	h->set_name("Quay");

	// Deleting the deck takes its tile; the square keeps the stop and its reach.
	pl->boden_entfernen(deck);
	delete deck;
	EXPECT_EQ(h->get_tiles().get_count(), 2u);
	EXPECT_EQ(pl->get_halt(), h);
	EXPECT_TRUE(w.world->access(0, 2)->is_in_haltlist(h));
	EXPECT_STREQ(h->get_name(), "Quay");
}


TEST(haltestelle, a_stop_of_a_record_on_the_square_of_another_is_left_out)
{
	stop_world_t w;
	halthandle_t const below = w.stop(w.own, { koord(2, 2) });
	below->set_name("Quay");
	// A damaged game: a second stop's only tile on a deck over the same
	// square, its ground without a name.
	planquadrat_t* const pl = w.world->access(2, 2);
	grund_t* const deck = new boden_t(w.world.get(), koord3d(2, 2, 2), 0);
	ASSERT_TRUE(pl->boden_hinzufuegen(deck));
	deck->obj_add(new gebaeude_t(w.world.get(), deck->get_pos(), w.other, w.set.get("BusStop")->get_tile(0)));
	halthandle_t const above = haltestelle_t::create_halt(w.world.get(), koord(2, 2), w.other);
	ASSERT_TRUE(above->add_grund(deck));
	std::string const path = loadsave_test::temp_path("two_on_a_square.sve");
	ASSERT_TRUE(w.world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));

	ASSERT_TRUE(w.world->laden(path.c_str()));
	std::remove(path.c_str());
	ASSERT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 1u);
	halthandle_t const kept = haltestelle_t::get_alle_haltestellen().front();
	EXPECT_EQ(w.world->access(2, 2)->get_halt(), kept);
	EXPECT_EQ(kept->get_tiles().get_count(), 1u);
	EXPECT_STREQ(kept->get_name(), "Quay");
}
