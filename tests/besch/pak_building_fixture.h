#ifndef TESTS_BESCH_PAK_BUILDING_FIXTURE_H
#define TESTS_BESCH_PAK_BUILDING_FIXTURE_H

#include <vector>

#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "pak_test_support.h"

/**
 * Buildings and factories read for one test: afterwards both registries,
 * the checksums and the pictures read are forgotten again. Goods are
 * reference targets of a recording reader, and so are field and smoke skins.
 */
class building_set_t
{
public:
	building_set_t();
	~building_set_t();

	bool read(std::vector<pak_node_t> nodes);  // under one root, from memory

	haus_besch_t const* get(char const* name) const { return hausbauer_t::get_besch(name); }
	fabrik_besch_t const* factory(char const* name) const { return fabrikbauer_t::get_fabesch(name); }

	log_capture_t log;
	recording_reader_t goods{ obj_good, true };
	recording_reader_t field_skins{ obj_field, true };  // kept here, freed at the end
	recording_reader_t smoke_skins{ obj_smoke, true };

private:
	uint16 const first_image;
	reader_scope_t scope{ { &goods, &field_skins, &smoke_skins } };
};

// A GOOD node that the recording reader keeps as a reference target.
pak_node_t test_good_node(char const* name);

#endif
