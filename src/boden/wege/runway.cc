/*
 * Creates runways and handles their record, choosing a substitute by speed where the saved
 * descriptor is missing.
 */
#include "runway.h"

#include "../../bauer/wegbauer.h"
#include "../../dataobj/loadsave.h"
#include "../../dataobj/xml_tag.h"

namespace {

// A missing runway takes the best one for its saved speed.
weg_besch_t const* best_runway(weg_t const* w, char const*)
{
	sint32 const old_speed = w->get_max_speed();
	// A speed of 0 searches with 20; 300 searches with 300 and a last argument of 1, while 250
	// still passes 0.
	return wegbauer_t::weg_search(air_wt, old_speed < 1 ? 20 : old_speed, 0, old_speed > 250 ? 1 : 0);
}

} // namespace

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
	// Goes straight to the way record, past the extra fields of old track records.
	weg_t::rdwr(file);
	rdwr_besch(file, default_besch, "runway_t::rdwr()", "Unknown runway %s replaced by %s (old_max_speed %i)", best_runway);
}
