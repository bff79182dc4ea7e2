// Writes the map of the shipped scenario: a world of the demo object data
// made as a player makes one, with two towns, saved as a savegame.
// Usage: kolvarion_scenario_map <object-data folder>/ <savegame>
#include <cstdio>

#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "halthandle_t.h"
#include "convoihandle_t.h"
#include "linehandle_t.h"
#include "kolcity.h"
#include "kolgraph16.h"
#include "kolintr.h"
#include "koltools.h"
#include "kolversion.h"
#include "kolworld.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

namespace {

// Small enough to play at once, room enough for a road between the towns.
settings_t map_settings()
{
	settings_t s;
	s.set_groesse(64, 64);
	s.karte_nummer = 33;
	s.set_grundwasser(-2);
	s.set_anzahl_staedte(2);
	s.set_mittlere_einwohnerzahl(700);
	s.set_factory_count(0);
	s.set_tourist_attractions(0);
	s.set_no_trees(true);
	return s;
}

} // namespace


int main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: %s <object-data folder>/ <savegame>\n", argv[0]);
		return 2;
	}
	umgebung_t::debug_level = 0;
	dr_select_backend(dr_backend_kind::headless);
	if (!dr_init(true, true)) {
		fprintf(stderr, "no headless back end\n");
		return 1;
	}
	kolgraph_init(640, 480, false);
	register_pak_readers();
	if (!obj_reader_t::load(argv[1], "Loading paks ...") || !obj_reader_t::laden_abschliessen()) {
		fprintf(stderr, "the object data in %s does not load\n", argv[1]);
		return 1;
	}
	if (!stadt_t::cityrules_init(argv[1])) {
		fprintf(stderr, "no city rules in %s\n", argv[1]);
		return 1;
	}
	halthandle_t::init(1024);
	convoihandle_t::init(1024);
	linehandle_t::init(1024);
	settings_t settings = map_settings();
	set_random_seed(42, (uint32)settings.get_karte_nummer());
	karte_t* const welt = new karte_t(settings);
	welt->init(&settings, nullptr);
	interrupt_init(welt, nullptr);
	if (welt->get_staedte().get_count() < 2) {
		fprintf(stderr, "the map has %u towns, not 2\n", (unsigned)welt->get_staedte().get_count());
		return 1;
	}
	if (!welt->speichern(argv[2], loadsave_t::zipped, KOL_VERSION_TEXT, true)) {
		fprintf(stderr, "cannot write %s\n", argv[2]);
		return 1;
	}
	printf("wrote %s: %dx%d, %u towns\n", argv[2], welt->get_size().x, welt->get_size().y,
	       (unsigned)welt->get_staedte().get_count());
	return 0;
}
