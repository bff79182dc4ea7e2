#include "runway.h"

#include "../../bauer/wegbauer.h"
#include "../../dataobj/loadsave.h"
#include "../../dataobj/xml_tag.h"

runway_t::runway_t(karte_t* welt) : schiene_t(welt)
{
	set_besch(default_besch);
}


runway_t::runway_t(karte_t* welt, loadsave_t* file) : schiene_t(welt)
{
	rdwr(file);
}


void runway_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "runway_t");
	weg_t::rdwr(file);
	if (file->is_saving()) {
		rdwr_besch_name(file);
		return;
	}
	char name[128] = "";
	file->rdwr_str(name, sizeof(name));
	weg_besch_t const* const found = wegbauer_t::get_besch(name, 0);
	weg_besch_t const* best = nullptr;
	if (!found) {
		sint32 const old_speed = get_max_speed();
		best = wegbauer_t::weg_search(air_wt, old_speed < 1 ? 20 : old_speed, 0, old_speed > 250 ? 1 : 0);
	}
	set_loaded_besch(name, found, best, default_besch, "runway_t::rdwr()", "Unknown runway %s replaced by %s (old_max_speed %i)");
}
