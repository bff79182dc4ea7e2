// Arbitrary bytes as a world savegame: loading must refuse or load them and
// always leave a world that saves again.
//
// KOL_WORLD_SEED=<file> makes the target write a small saved world there at
// start-up, as the seed of the corpus. KOL_FUZZ_OBJECTS=<folder>/ loads an
// object-data set first (the demo set of tools/demoset, for example), so that
// buildings, cities, factories and ways find their descriptors; with it the
// seed is a generated world with cities and one factory of every kind. A world with traffic (stops, a depot,
// convoys on their way) comes from the tests: KOL_TRAFFIC_SEED=<file> with
// kolvarion_tests --gtest_filter=world_traffic.a_world_saved_mid_leg*.
// KOL_FUZZ_EARLY=1 reads in blocks of 4 KiB and finishes squares at every
// block, as a slow inflating would have them finished during the reading.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bauer/fabrikbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "boden/boden.h"
#include "convoihandle_t.h"
#include "halthandle_t.h"
#include "linehandle_t.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "fuzz_scratch.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolintr.h"
#include "koltools.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "utils/log.h"

namespace {

karte_t* welt = nullptr;

karte_t* make_world()
{
	dr_select_backend(dr_backend_kind::headless);
	set_random_seed(42, 33);
	// The handle tables, as the program's start-up makes them: stops,
	// convoys and lines of a savegame bind their ids there.
	convoihandle_t::init(1024);
	linehandle_t::init(1024);
	halthandle_t::init(1024);
	settings_t s;
	s.set_groesse(6, 5);
	s.set_grundwasser(-2);
	karte_t* const w = new karte_t(s);
	w->make_empty_world();
	interrupt_init(w, nullptr);
	return w;
}

// The object data of the folder, as the program's start-up reads it.
bool load_objects(char const* folder)
{
	register_pak_readers();
	return obj_reader_t::load(folder, "Loading paks ...") && obj_reader_t::laden_abschliessen()
	       && stadt_t::cityrules_init(folder);
}

// One factory of every kind at the first site it fits, with its fields,
// so that the seed holds every kind of factory record.
void place_seed_factories()
{
	for (auto const& entry : fabrikbauer_t::get_fabesch()) {
		fabrik_besch_t const* const besch = entry.value;
		koord const size = besch->get_haus()->get_groesse();
		bool const water = besch->get_platzierung() == fabrik_besch_t::Wasser;
		bool placed = false;
		for (sint16 y = 1; y + size.y < welt->get_size().y && !placed; y++) {
			for (sint16 x = 1; x + size.x < welt->get_size().x && !placed; x++) {
				if (!fabrik_t::is_valid_site(welt, koord(x, y), size, water, 0xFFFF)) {
					continue;
				}
				fabrik_t* const fab = new fabrik_t(welt, koord3d(x, y, 0), welt->get_spieler(1), besch, -1);
				fab->build(0, true, false);
				welt->insert_factory(fab);
				placed = true;
			}
		}
	}
}

void write_seed(char const* path, bool with_objects)
{
	if (!with_objects) {
		welt->speichern(path, loadsave_t::binary, "0.112.4", true);
		return;
	}
	settings_t s;
	s.set_groesse(64, 64);
	s.set_grundwasser(-2);
	s.set_anzahl_staedte(2);
	s.set_mittlere_einwohnerzahl(300);
	s.set_factory_count(2);
	s.set_tourist_attractions(1);
	welt->init(&s, nullptr);
	place_seed_factories();
	welt->speichern(path, loadsave_t::binary, "0.112.4", true);
	welt->make_empty_world();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	karte_t::load_square_limit = 4096;
	if (getenv("KOL_FUZZ_EARLY")) {
		loadsave_t::read_block_bytes = 4096;
		loadsave_t::wait_work_policy = loadsave_t::at_every_block;
	}
	char const* const objects = getenv("KOL_FUZZ_OBJECTS");
	if (objects && !load_objects(objects)) {
		fprintf(stderr, "the object data in %s cannot be loaded\n", objects);
		exit(1);
	}
	welt = make_world();
	if (char const* const seed = getenv("KOL_WORLD_SEED")) {
		write_seed(seed, objects != nullptr);
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	fuzz_scratch_t scratch;
	std::string const path = scratch.write("world.sve", data, size);
	if (path.empty()) {
		return 0;
	}
	welt->laden(path.c_str());
	// Whatever was read, the world must be whole enough to be written.
	welt->speichern(scratch.output("written.sve").c_str(), loadsave_t::binary, "0.112.4", true);
	return 0;
}
