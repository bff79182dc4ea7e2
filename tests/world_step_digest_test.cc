// A generated world with towns, city cars, pedestrians and wildlife, stepped
// some months as an unattended run steps it, must save the very bytes it
// saved before the step was made faster. The expected digest was taken from
// the program before that work; a change that means to change what the
// world does replaces it with the digest this test prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "demoset/loaded_set.h"
#include "loadsave_test_util.h"
#include "world_image_digest.h"
#include "tiny_world.h"
#include "besch/reader/obj_reader.h"
#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "boden/grund.h"
#include "kolcity.h"
#include "koldings.h"
#include "kolplan.h"
#include "kolworld.h"
#include "vehicle/vehikel_basis.h"
#include "vehicle/verkehrsteilnehmer.h"

using loadsave_test::decompressed;
using loadsave_test::temp_path;

namespace {

std::string const demo_folder = KOL_TEST_DATA_DIR "/pak.demo/";

uint64 fnv1a(std::string const& bytes)
{
	uint64 h = 14695981039346656037ull;
	for (unsigned char const c : bytes) {
		h = (h ^ c) * 1099511628211ull;
	}
	return h;
}

std::string hex(uint64 v)
{
	char text[17];
	snprintf(text, sizeof(text), "%016llx", (unsigned long long)v);
	return text;
}

struct demo_world_data_t
{
	loaded_set_t set;
	sint32 const saved_road_length = umgebung_t::intercity_road_max_length;
	uint32 const saved_wildlife = umgebung_t::random_wildlife_probability;
	uint32 const saved_fps = umgebung_t::fps;
	uint32 const saved_grounds = umgebung_t::random_grounds_probability;
	demo_world_data_t()
	{
		umgebung_t::intercity_road_max_length = 200;
		umgebung_t::random_wildlife_probability = 1000;
		// The digest was taken with no frame rate set (the settings record
		// keeps it) and no random ground objects; a test that reset the
		// defaults before this one leaves 25 and 10.
		umgebung_t::fps = 0;
		umgebung_t::random_grounds_probability = 0;
		EXPECT_TRUE(obj_reader_t::load(demo_folder.c_str(), "Loading paks ..."));
		EXPECT_TRUE(obj_reader_t::laden_abschliessen());
		EXPECT_TRUE(stadt_t::cityrules_init(demo_folder.c_str()));
	}
	~demo_world_data_t()
	{
		stadt_t::rules().clear();
		umgebung_t::intercity_road_max_length = saved_road_length;
		umgebung_t::random_wildlife_probability = saved_wildlife;
		umgebung_t::fps = saved_fps;
		umgebung_t::random_grounds_probability = saved_grounds;
	}
};

struct movers_t {
	int pedestrians = 0, cars = 0, animals = 0;
};

// Calls f with every ground of the map, square by square.
template<class F> void for_each_ground(karte_t const* welt, F const& f)
{
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			planquadrat_t const* const pl = welt->lookup(koord(x, y));
			for (uint32 b = 0; b < pl->get_boden_count(); b++) {
				f(pl->get_boden_bei(b));
			}
		}
	}
}

movers_t count_movers(karte_t const* welt)
{
	movers_t n;
	for_each_ground(welt, [&](grund_t const* gr) {
		for (uint8 i = 0; i < gr->get_top(); i++) {
			ding_t::typ const t = gr->obj_bei(i)->get_typ();
			n.pedestrians += t == ding_t::fussgaenger;
			n.cars += t == ding_t::verkehr;
			n.animals += t == ding_t::movingobj;
		}
	});
	return n;
}

// The kind, heading and walk of every object on every ground, in list order.
std::string object_order(karte_t const* welt)
{
	std::string out;
	for_each_ground(welt, [&](grund_t const* gr) {
		for (uint8 i = 0; i < gr->get_top(); i++) {
			ding_t const* const d = gr->obj_bei(i);
			vehikel_basis_t const* const v = ding_cast<vehikel_basis_t>(d);
			out += (char)d->get_typ();
			out += (char)(v ? v->get_fahrtrichtung() : 0);
			if (verkehrsteilnehmer_t const* const t = dynamic_cast<verkehrsteilnehmer_t const*>(d)) {
				// Two alike heading the same way differ in their time and distance.
				out += std::to_string(t->get_life_left()) + "/" + std::to_string((uint16)t->get_distance_pending());
			}
		}
		out += '|';
	});
	return out;
}

// Frames as the fast-forward loop takes them, to the start of a month.
void step_to_next_month(karte_t* welt)
{
	sint32 const month = welt->get_current_month();
	while (welt->get_current_month() == month) {
		welt->sync_step(100, true, false);
		welt->step();
	}
}

}  // namespace


TEST(world_step_digest, a_stepped_town_world_saves_the_bytes_it_always_saved)
{
	demo_world_data_t demo;
	settings_t s = tiny_world_t::make_settings(128, 128);
	s.set_anzahl_staedte(6);
	s.set_mittlere_einwohnerzahl(1600);
	s.set_factory_count(0);
	s.set_tourist_attractions(0);
	s.set_verkehr_level(16);
	s.set_random_pedestrians(true);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	ASSERT_EQ(world->get_staedte().get_count(), 6u);
	world->set_paused(false);
	world->switch_fast_forward(true);
	for (int m = 0; m < 6; m++) {
		step_to_next_month(world.get());
	}
	// What the digest is to cover moves in the world.
	movers_t const movers = count_movers(world.get());
	EXPECT_GT(movers.pedestrians, 0);
	EXPECT_GT(movers.cars, 0);
	EXPECT_GT(movers.animals, 0);

	std::string const path = temp_path("digest.sve");
	world->set_world_position(koord(5, 5), 0, 0);
	ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	std::string const bytes = decompressed(path, loadsave_t::binary);
	std::remove(path.c_str());
	EXPECT_EQ(hex(fnv1a(bytes)), "6732a9e2f7b6c088") << bytes.size() << " bytes";
}


namespace {

// The town world of the load digests, saved and loaded again: the images
// the load computed and the bytes the loaded world saves.
struct loaded_town_world_t
{
	uint64 images = 0;
	std::string bytes;
	bool same_order = false;
};

loaded_town_world_t load_town_world()
{
	demo_world_data_t demo;
	settings_t s = tiny_world_t::make_settings(128, 128);
	s.set_anzahl_staedte(6);
	s.set_mittlere_einwohnerzahl(1600);
	s.set_factory_count(3);
	s.set_tourist_attractions(2);
	s.set_verkehr_level(16);
	s.set_random_pedestrians(true);
	tiny_world_t world(tiny_world_t::generated_t{}, s);
	world->set_paused(false);
	world->switch_fast_forward(true);
	step_to_next_month(world.get());
	EXPECT_GT(world->get_fab_list().get_count(), 0u);

	loaded_town_world_t result;
	std::string const path = temp_path("loaded.sve");
	std::string const order_saved = object_order(world.get());
	EXPECT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	if (!world->laden(path.c_str())) {
		ADD_FAILURE() << "the world did not load";
		return result;
	}
	result.images = world_image_digest(world.get());
	result.same_order = object_order(world.get()) == order_saved;
	std::string const again = temp_path("again.sve");
	EXPECT_TRUE(world->speichern(again.c_str(), loadsave_t::binary, "0.112.4", true));
	result.bytes = decompressed(again, loadsave_t::binary);
	std::remove(path.c_str());
	std::remove(again.c_str());
	return result;
}

}  // namespace


// The load's walk over the squares after reading them (finishing objects,
// images, back walls) is made faster without changing what it leaves: the
// same images, and the same bytes when the loaded world is saved again. The
// objects of each square stand in the order the saved world had them.
TEST(world_step_digest, a_loaded_town_world_shows_and_saves_again_what_it_always_did)
{
	loaded_town_world_t const loaded = load_town_world();
	EXPECT_TRUE(loaded.same_order) << "the squares' objects stand in another order";
	EXPECT_EQ(hex(loaded.images), "7cfd327785afea3b") << "images";
	EXPECT_EQ(hex(fnv1a(loaded.bytes)), "8f74bbdb8e829331") << loaded.bytes.size() << " bytes";
}


// Squares may finish while the file is still read, in the reading's waits
// for the inflating, which come where the machine's timing puts them: the
// load leaves the same whether they finish at every block of a file of
// many small blocks, or never.
TEST(world_step_digest, a_loaded_town_world_is_the_same_whenever_the_reading_waits)
{
	uint32 const saved_bytes = loadsave_t::read_block_bytes;
	loadsave_t::wait_work_policy_t const saved_policy = loadsave_t::wait_work_policy;
	loadsave_t::read_block_bytes = 2048;
	for (loadsave_t::wait_work_policy_t const policy : { loadsave_t::at_every_block, loadsave_t::never }) {
		SCOPED_TRACE((int)policy);
		loadsave_t::wait_work_policy = policy;
		loaded_town_world_t const loaded = load_town_world();
		EXPECT_TRUE(loaded.same_order) << "the squares' objects stand in another order";
		EXPECT_EQ(hex(loaded.images), "7cfd327785afea3b") << "images";
		EXPECT_EQ(hex(fnv1a(loaded.bytes)), "8f74bbdb8e829331") << loaded.bytes.size() << " bytes";
	}
	loadsave_t::read_block_bytes = saved_bytes;
	loadsave_t::wait_work_policy = saved_policy;
}
