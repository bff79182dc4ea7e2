// The demo object data: it loads completely, is the same on every
// generation, and every picture in it can be decoded.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "loaded_set.h"
#include "../byte_mutator.h"
#include "../besch/pak_registry_support.h"
#include "../besch/pak_test_support.h"
#include "bauer/brueckenbauer.h"
#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "besch/vehikel_besch.h"
#include "bauer/warenbauer.h"
#include "besch/grund_besch.h"
#include "dataobj/crossing_logic.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"
#include "vehicle/fussgaenger.h"
#include "vehicle/movingobj.h"
#include "vehicle/stadtauto.h"
#include "besch/pakset_info.h"
#include "besch/reader/image_reader.h"
#include "besch/skinverwaltung.h"
#include "boden/wasser.h"
#include "demoset/demo_pictures.h"
#include "demoset/demo_set.h"
#include "kolgraph16.h"
#include "kolgraph16_images.h"
#include "pakwriter/pak_pictures.h"
#include "pakwriter/pak_writer.h"
#include "utils/checksum.h"
#include "kolcity.h"
#include "kolconvoi.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "player/ai.h"
#include "../player/ai_world_fixture.h"
#include "../tiny_world.h"

namespace {

std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";

// The bytes of every file of one generation, in the set's order.
std::vector<std::vector<uint8>> generate()
{
	std::vector<std::vector<uint8>> out;
	pak_writer_t writer;
	writer.header = "Kolvarion demo object data\n";
	for (demo_file_t const& file : demo_set_files()) {
		out.push_back(writer.to_bytes(file.root));
	}
	return out;
}

std::vector<uint8> file_bytes(std::string const& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(demo_set, loads_completely)
{
	loaded_set_t set;
	ASSERT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
	EXPECT_TRUE(obj_reader_t::laden_abschliessen());
	// Every reader was asked, none refused anything, nothing was unknown.
	for (uint32 const type : { obj_bridge, obj_building, obj_citycar, obj_crossing, obj_cursor, obj_factory, obj_ffldclass, obj_ffield,
	                           obj_field, obj_fproduct, obj_fsmoke, obj_fsupplier, obj_groundobj, obj_good, obj_ground, obj_image,
	                           obj_imagelist, obj_imagelist2d, obj_menu, obj_misc, obj_pedestrian, obj_root, obj_roadsign,
	                           obj_smoke, obj_sound, obj_symbol, obj_text, obj_tile, obj_tree, obj_tunnel, obj_vehicle, obj_way,
	                           obj_wayobj, obj_xref }) {
		if (obj_reader_t const* const reader = obj_reader_t::get_reader(type)) {
			EXPECT_TRUE(set.log.contains(std::string("Checking ") + reader->get_type_name() + " objects...")) << reader->get_type_name();
		}
	}
	EXPECT_FALSE(set.log.contains("... failed!"));
	EXPECT_FALSE(set.log.contains("refusing"));
	EXPECT_FALSE(set.log.contains("skipping unknown"));
	EXPECT_FALSE(set.log.contains("left out"));
	EXPECT_FALSE(set.log.contains("ignored"));
	EXPECT_FALSE(set.log.contains("feature disabled"));
	EXPECT_FALSE(set.log.contains("No obj found"));

	// What a world needs of it.
	EXPECT_TRUE(warenbauer_t::get_info_by_name("Coal"));
	ASSERT_TRUE(hausbauer_t::get_city_buildings(haus_besch_t::wohnung));
	EXPECT_GE(hausbauer_t::get_city_buildings(haus_besch_t::wohnung)->get_count(), 3u);
	EXPECT_EQ(hausbauer_t::get_special_list(haus_besch_t::rathaus)->get_count(), 2u);
	EXPECT_TRUE(hausbauer_t::find_headquarter(0, 0));
	EXPECT_TRUE(hausbauer_t::monorail_foundation);
	// The loading screen's logo, read on its own before the folder.
	EXPECT_TRUE(skinverwaltung_t::optional_big_logo);
	for (uint32 const waytype : { 1, 2, 3, 5, 6, 7, 8, 16 }) {
		EXPECT_TRUE(hausbauer_t::pick_station_building(haus_besch_t::depot, waytype, 0, 0)) << waytype;
	}
	for (uint32 const waytype : { 1, 2, 5, 6, 7, 8, 16 }) {
		EXPECT_TRUE(hausbauer_t::pick_station_building(haus_besch_t::generic_stop, waytype, 0, 1)) << waytype;
	}
	EXPECT_TRUE(hausbauer_t::pick_station_building(haus_besch_t::hafen, 3, 0, 1));
	ASSERT_TRUE(fabrikbauer_t::get_fabesch("Coal Power Plant"));
	EXPECT_TRUE(fabrikbauer_t::get_fabesch("Coal Power Plant")->is_electricity_producer());
	EXPECT_TRUE(fabrikbauer_t::get_fabesch("Grocery")->is_consumer_only());
	EXPECT_TRUE(fabrikbauer_t::get_fabesch("Coal Mine")->is_producer_only());
	EXPECT_TRUE(fabrikbauer_t::get_fabesch("Farm")->get_field_group());
	fabrik_besch_t const* const mill = fabrikbauer_t::get_fabesch("Flour Mill");
	ASSERT_TRUE(mill);
	EXPECT_FALSE(mill->is_consumer_only() || mill->is_producer_only());
	EXPECT_EQ(fabrikbauer_t::get_fabesch().get_count(), 9u);
	// Crude oil from the sea, placed by hand only: the generator skips weight 0.
	fabrik_besch_t const* const rig = fabrikbauer_t::get_fabesch("Oil Rig");
	ASSERT_TRUE(rig);
	EXPECT_EQ(rig->get_platzierung(), fabrik_besch_t::Wasser);
	EXPECT_EQ(rig->get_gewichtung(), 0);
	EXPECT_EQ(rig->get_produkt(0)->get_ware(), fabrikbauer_t::get_fabesch("Oil Well")->get_produkt(0)->get_ware());
	// The computer players' search takes only rail vehicles that any vehicle may follow.
	for (char const* const rail : { "SteamLoco", "CoalWagon" }) {
		ASSERT_TRUE(vehikelbauer_t::get_info(rail)) << rail;
		EXPECT_TRUE(vehikelbauer_t::get_info(rail)->can_follow_any()) << rail;
	}
	// Two chains of three links, one ending in a power plant: raw producer,
	// processor, consumer, each consuming what the one before makes.
	char const* const chains[][3] = { { "Farm", "Flour Mill", "Grocery" }, { "Oil Well", "Oil Refinery", "Oil Power Plant" } };
	for (auto const& chain : chains) {
		fabrik_besch_t const* const raw = fabrikbauer_t::get_fabesch(chain[0]);
		fabrik_besch_t const* const processor = fabrikbauer_t::get_fabesch(chain[1]);
		fabrik_besch_t const* const consumer = fabrikbauer_t::get_fabesch(chain[2]);
		ASSERT_TRUE(raw && processor && consumer) << chain[0];
		EXPECT_TRUE(raw->is_producer_only());
		EXPECT_EQ(processor->get_lieferant(0)->get_ware(), raw->get_produkt(0)->get_ware());
		EXPECT_EQ(consumer->get_lieferant(0)->get_ware(), processor->get_produkt(0)->get_ware());
		EXPECT_TRUE(consumer->is_consumer_only());
	}
	EXPECT_TRUE(fabrikbauer_t::get_fabesch("Oil Power Plant")->is_electricity_producer());
	EXPECT_TRUE(fabrikbauer_t::get_fabesch("Oil Refinery")->get_rauch());
	EXPECT_EQ(baum_t::get_anzahl_besch(), 4u);
	EXPECT_EQ(groundobj_t::get_all_besch().get_count(), 2u);
	EXPECT_EQ(movingobj_t::get_all_besch().get_count(), 1u);
	EXPECT_TRUE(stadtauto_t::get_besch("RedCar") && stadtauto_t::get_besch("WhiteCar"));
	EXPECT_EQ(fussgaenger_t::get_liste().get_count(), 2u);
	EXPECT_TRUE(wayobj_t::find_besch("Catenary"));
	EXPECT_TRUE(roadsign_t::find_besch("Signal"));
	EXPECT_TRUE(crossing_logic_t::get_crossing(road_wt, track_wt, 50, 80, 0));
	for (waytype_t const wt : { road_wt, track_wt, narrowgauge_wt, maglev_wt, monorail_wt }) {
		EXPECT_TRUE(brueckenbauer_t::find_bridge(wt, 50, 0)) << wt;
		EXPECT_TRUE(tunnelbauer_t::find_tunnel(wt, 50, 0)) << wt;
	}
	pakset_info_t::calculate_checksum();
	EXPECT_TRUE(pakset_info_t::get_info().get("Town Hall"));
}

TEST(demo_set, back_walls_rise_from_their_edge_to_the_neighbours_corners)
{
	// The corner heights, in steps, of the wall indices 1 to 10 of an edge
	// (index 0, no wall, has no picture).
	int const heights[11][2] = {
		{ 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 1, 1 }, { 2, 1 }, { 0, 2 }, { 1, 2 }, { 2, 2 }, { 0, 1 }, { 1, 0 },
	};
	for (char const* const name : { "Slopes", "Basement" }) {
		SCOPED_TRACE(name);
		std::vector<demo_decoded_t> pictures;
		for (demo_file_t const& file : demo_set_files()) {
			for_each_picture(file.root, [&](std::string const& owner, pak_node_t const& image) {
				if (owner == name) {
					pictures.emplace_back();
					ASSERT_TRUE(decode_picture(image, pictures.back()));
				}
			});
		}
		ASSERT_EQ(pictures.size(), 20u);
		for (size_t n = 0; n < pictures.size(); n++) {
			bool const west = n < 10;
			int const k = (int)(n % 10) + 1;
			SCOPED_TRACE(k);
			demo_decoded_t const& p = pictures[n];
			int x0 = 64, x1 = -1, y0 = 1000, y1 = -1;
			for (int y = 0; y < p.h; y++) {
				for (int x = 0; x < p.w; x++) {
					if (p.px[(size_t)(y * p.w + x)] != pak_clear) {
						x0 = std::min(x0, x + p.x);
						x1 = std::max(x1, x + p.x);
						y0 = std::min(y0, y + p.y);
						y1 = std::max(y1, y + p.y);
					}
				}
			}
			// West: south-west (0, 48) to north-west (32, 32) of the 64 box;
			// north: north-west (32, 32) to north-east (64, 48).
			int const first_y = west ? 48 : 32, second_y = west ? 32 : 48;
			EXPECT_NEAR(y0, std::min(first_y - 16 * heights[k][0], second_y - 16 * heights[k][1]), 1);
			EXPECT_LE(y1, 49);  // nothing below the edge
			EXPECT_NEAR(x0, west ? 0 : 32, 1);
			EXPECT_NEAR(x1, west ? 32 : 63, 1);
		}
	}
}


TEST(demo_set, the_same_on_every_generation)
{
	std::vector<std::vector<uint8>> const first = generate();
	std::vector<std::vector<uint8>> const second = generate();
	std::vector<demo_file_t> const files = demo_set_files();
	ASSERT_EQ(first.size(), files.size());
	checksum_t a, b;
	for (size_t i = 0; i < first.size(); i++) {
		ASSERT_FALSE(first[i].empty()) << files[i].name;
		EXPECT_EQ(first[i], second[i]) << files[i].name;
		// The build wrote the same bytes into the program folder.
		EXPECT_EQ(file_bytes(demo_folder + files[i].name), first[i]) << files[i].name;
		for (uint8 const byte : first[i]) {
			a.input(byte);
		}
		for (uint8 const byte : second[i]) {
			b.input(byte);
		}
	}
	EXPECT_TRUE(a == b);
	EXPECT_EQ(file_bytes(demo_folder + "config/dizedudo.duv").size(), demo_set_config().size());
	EXPECT_EQ(file_bytes(demo_folder + "text/en.tab").size(), demo_set_english().size());
}

TEST(demo_set, every_picture_decodes_and_shows_something)
{
	size_t pictures = 0;
	for (demo_file_t const& file : demo_set_files()) {
		for_each_picture(file.root, [&](std::string const& owner, pak_node_t const& image) {
			demo_decoded_t decoded;
			ASSERT_TRUE(decode_picture(image, decoded)) << file.name << " " << owner;
			size_t drawn = 0;
			for (uint32 const p : decoded.px) {
				drawn += p != pak_clear;
			}
			EXPECT_GT(drawn, 0u) << file.name << " " << owner;
			pictures++;
		});
	}
	EXPECT_GT(pictures, 500u);
}

namespace {

// A small object-data set from the demo set's own writers: the first few
// descriptors of every file, so that every kind of node and the references
// between files are there in a few kilobytes per file.
std::vector<std::string> small_demo_files()
{
	pak_writer_t writer;
	std::vector<std::string> out;
	for (demo_file_t file : demo_set_files()) {
		if (file.root.children.size() > 3) {
			file.root.children.erase(file.root.children.begin() + 3, file.root.children.end());
		}
		std::vector<uint8> const bytes = writer.to_bytes(file.root);
		out.emplace_back(bytes.begin(), bytes.end());
	}
	return out;
}

} // namespace

// Seeded damage to one file of a small object-data set at a time (bytes
// flipped, ranges zeroed, repeated or cut out, node sizes and counts
// changed): reading the set, resolving its references, the completion
// checks and the checksums never crash, touch memory they do not own or ask
// for a huge block; a damaged file is refused or read, and the next file is
// read all the same. A seed that found a fault stays in the list below;
// KOL_MUTATION_SEED / KOL_MUTATION_COUNT search on.
TEST(demo_set, damaged_files_of_a_small_set_are_refused_or_read_safely)
{
	std::vector<std::string> const files = small_demo_files();
	// The seeds that found faults, then the run. 11: a damaged skin file left
	// a required role empty, which ended the program.
	std::vector<uint32_t> const seeds = byte_mutator_t::seeds({ 11 }, 300);
	mutation_watch_t watch;
	for (uint32_t const seed : seeds) {
		size_t const target = seed % files.size();
		std::string const what = "pak seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		mutation_watch_t::take_largest();
		{
			leaks_ignored_t const quiet;
			loaded_set_t set;
			for (size_t i = 0; i < files.size(); i++) {
				// Past the text header and the file version only.
				std::string const bytes = i == target ? byte_mutator_t(seed).mutate(files[i], files[i].find('\x1A') + 5) : files[i];
				bool const read = obj_reader_t::read_buffer(bytes.data(), bytes.size(), "damaged.pak");
				EXPECT_TRUE(read || i == target);
			}
			obj_reader_t::laden_abschliessen();
			pakset_info_t::calculate_checksum();
		}
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
	}
}


namespace {

// Frames as the fast-forward loop takes them, to the start of the next
// month; false when the month does not end in as many frames as a sound
// world takes several times over.
bool play_a_month(karte_t* welt)
{
	sint32 const month = welt->get_current_month();
	for (int i = 0; i < 20000 && welt->get_current_month() == month; i++) {
		welt->sync_step(100, true, false);
		welt->step();
	}
	return welt->get_current_month() != month;
}

void collect_nodes(pak_node_t& node, std::vector<pak_node_t*>& out)
{
	if (node.type != obj_image) {  // pictures are checked whole; see the small set's search
		out.push_back(&node);
	}
	for (pak_node_t& child : node.children) {
		collect_nodes(child, out);
	}
}

// The files of the whole set, one of them damaged by seed: odd seeds damage
// its bytes, even ones one node of it that is no picture, its data or its
// children (one dropped, doubled or two swapped), so that the descriptors'
// own fields and the places of their children are hit.
std::vector<std::string> damaged_whole_set(std::vector<demo_file_t> files, uint32_t seed)
{
	size_t const target = seed % files.size();
	pak_writer_t writer;
	writer.header = "Kolvarion demo object data\n";
	std::mt19937 pick(seed);
	if (seed % 2 == 0) {
		std::vector<pak_node_t*> nodes;
		collect_nodes(files[target].root, nodes);
		pak_node_t& node = *nodes[pick() % nodes.size()];
		size_t const n = node.children.size();
		switch (n ? pick() % 4 : 0) {
			case 1: node.children.erase(node.children.begin() + (long)(pick() % n)); break;
			case 2: node.children.push_back(node.children[pick() % n]); break;
			case 3: std::swap(node.children[pick() % n], node.children[pick() % n]); break;
			default: {
				std::string const damaged = byte_mutator_t(seed).mutate(std::string(node.data.begin(), node.data.end()), 0);
				node.data.assign(damaged.begin(), damaged.end());
				break;
			}
		}
	}
	std::vector<std::string> out;
	for (size_t i = 0; i < files.size(); i++) {
		std::vector<uint8> const bytes = writer.to_bytes(files[i].root);
		std::string const whole(bytes.begin(), bytes.end());
		bool const byte_damage = i == target && seed % 2 == 1;
		out.push_back(byte_damage ? byte_mutator_t(seed).mutate(whole, whole.find('\x1A') + 5) : whole);
	}
	return out;
}

// Reads the files as a folder load reads them; whether the set is complete.
bool read_set(std::vector<std::string> const& files)
{
	for (std::string const& bytes : files) {
		obj_reader_t::read_buffer(bytes.data(), bytes.size(), "damaged.pak");
	}
	return obj_reader_t::laden_abschliessen() && stadt_t::cityrules_init(demo_folder.c_str());
}

} // namespace


// The long search behind the small set's seeds: the whole set with one file
// damaged by seed (damaged_whole_set), and where the damaged set still passes its completion
// checks, a world generated from it (towns, factories, attractions, city
// cars, pedestrians and animals) and played for a month. Nothing a damaged
// file lets into the registries may crash the world, touch memory it does not
// own or hang it. Run with --gtest_also_run_disabled_tests and
// KOL_MUTATION_SEED / KOL_MUTATION_COUNT.
TEST(demo_set, DISABLED_a_world_of_a_damaged_whole_set_plays_safely)
{
	std::vector<demo_file_t> const whole = demo_set_files();
	std::vector<uint32_t> const seeds = byte_mutator_t::seeds({}, 3);
	mutation_watch_t watch;
	for (uint32_t const seed : seeds) {
		std::string const what = "whole set seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		std::vector<std::string> const files = damaged_whole_set(whole, seed);
		mutation_watch_t::take_largest();
		leaks_ignored_t const quiet;
		loaded_set_t set;
		if (!read_set(files)) {
			continue;
		}
		settings_t s = tiny_world_t::make_settings(64, 64);
		s.set_anzahl_staedte(2);
		s.set_mittlere_einwohnerzahl(1200);
		s.set_factory_count(2);
		s.set_tourist_attractions(1);
		s.set_verkehr_level(16);
		s.set_random_pedestrians(true);
		{
			tiny_world_t world(tiny_world_t::generated_t{}, s);
			world->set_paused(false);
			world->switch_fast_forward(true);
			EXPECT_TRUE(play_a_month(world.get()));
		}
		stadt_t::rules().clear();
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
	}
}


// The same search with computer players: a freight player and a passenger
// player on a world of the damaged set, building fast for three months, so
// that the vehicles, stops, depots and ways of the damaged files are bought
// and driven. Run with --gtest_also_run_disabled_tests and
// KOL_MUTATION_SEED / KOL_MUTATION_COUNT.
TEST(demo_set, DISABLED_computer_players_on_a_damaged_whole_set_play_safely)
{
	std::vector<demo_file_t> const whole = demo_set_files();
	std::vector<uint32_t> const seeds = byte_mutator_t::seeds({}, 2);
	mutation_watch_t watch;
	for (uint32_t const seed : seeds) {
		std::string const what = "players seed " + std::to_string(seed);
		SCOPED_TRACE(what);
		watch.at(what);
		std::vector<std::string> const files = damaged_whole_set(whole, seed);
		mutation_watch_t::take_largest();
		leaks_ignored_t const quiet;
		ai_tool_tables_t const tables;
		loaded_set_t set;
		if (!read_set(files)) {
			continue;
		}
		settings_t s = tiny_world_t::make_settings(64, 64);
		s.set_anzahl_staedte(3);
		s.set_mittlere_einwohnerzahl(1200);
		s.set_factory_count(3);
		s.set_tourist_attractions(1);
		{
			tiny_world_t world(tiny_world_t::generated_t{}, s);
			for (uint8 const kind : { 2, 3 }) {
				uint8 const nr = (uint8)(kind + 1);
				EXPECT_EQ(world->create_player(nr, kind), nullptr);
				ai_t* const ai = static_cast<ai_t*>(world->get_spieler(nr));
				ai->set_active(true);
				ai->set_construction_speed(200);
			}
			world->set_paused(false);
			world->switch_fast_forward(true);
			for (int m = 0; m < 3; m++) {
				EXPECT_TRUE(play_a_month(world.get()));
			}
			while (!world->convoys().empty()) {
				world->convoys().back()->destroy();
			}
			haltestelle_t::destroy_all(world.get());
		}
		stadt_t::rules().clear();
		EXPECT_LT(mutation_watch_t::take_largest(), size_t(64) << 20);
	}
}
