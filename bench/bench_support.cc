/*
 * Tracks which named object-data set the registries hold, and provides the raw file read used as a
 * baseline. The name kept in held_object_data is the only state here: take_object_data compares it
 * with the request, and the loading itself is left to the caller once it gets true.
 */
#include "bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bauer/brueckenbauer.h"
#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/warenbauer.h"
#include "bauer/wegbauer.h"
#include "besch/grund_besch.h"
#include "besch/pakset_info.h"
#include "besch/skinverwaltung.h"
#include "dataobj/crossing_logic.h"
#include "dings/baum.h"
#include "dings/groundobj.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"
#include "vehicle/fussgaenger.h"
#include "vehicle/movingobj.h"
#include "vehicle/stadtauto.h"
#include "besch/reader/obj_reader.h"
#include "besch/reader/pak_readers.h"
#include "dataobj/umgebung.h"

namespace {

std::string& held_object_data()
{
	static std::string held;
	return held;
}

} // namespace

bool take_object_data(std::string const& name)
{
	if (held_object_data() == name) {
		return false;
	}
	forget_object_data();
	// Stored only after forget_object_data, which clears the name; the other way round, the new
	// name would be lost and the set loaded again on every request.
	held_object_data() = name;
	umgebung_t::debug_level = 0;
	register_pak_readers();
	return true;
}

void forget_object_data()
{
	fabrikbauer_t::clear_besch();
	hausbauer_t::clear_besch();
	vehikelbauer_t::clear();
	wegbauer_t::clear_besch();
	brueckenbauer_t::clear_besch();
	tunnelbauer_t::clear_besch();
	crossing_logic_t::clear_besch();
	roadsign_t::clear_besch();
	wayobj_t::clear_besch();
	baum_t::clear();
	groundobj_t::clear();
	movingobj_t::clear();
	stadtauto_t::clear();
	fussgaenger_t::clear();
	warenbauer_t::clear();
	pakset_info_t::clear();
	grund_besch_t::free_ground_images();
	grund_besch_t::clear_slots();
	skinverwaltung_t::clear_roles();
	// Without this, the next request for the same name would get false and find the registries
	// empty.
	held_object_data().clear();
}

void load_demo_object_data()
{
	if (take_object_data("demo")) {
		obj_reader_t::load(KOL_PROGRAM_DIR "/pak.demo/", "Loading paks ...");
		obj_reader_t::laden_abschliessen();
	}
}

void fread_files(std::vector<std::string> const& files)
{
	for (std::string const& file : files) {
		FILE* const f = fopen(file.c_str(), "rb");
		// The size is taken first so that one buffer and one fread cover the whole file.
		size_t const size = std::filesystem::file_size(file);
		void* const buffer = malloc(size);
		size_t const got = fread(buffer, 1, size, f);
		fclose(f);
		benchmark::DoNotOptimize(got);
		benchmark::DoNotOptimize(buffer);
		free(buffer);
	}
}
