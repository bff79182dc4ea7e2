/*
 * Creates narrow-gauge tracks and stores them like plain rails; after loading, a descriptor of
 * another way type gives way to a narrow-gauge one, or the file is marked as failed.
 */
#include "narrowgauge.h"

#include "../../dataobj/loadsave.h"
#include "../../dataobj/xml_tag.h"

narrowgauge_t::narrowgauge_t(karte_t* welt) : schiene_t(welt)
{
	set_besch(default_besch);
}


narrowgauge_t::narrowgauge_t(karte_t* welt, loadsave_t* file) : schiene_t(welt)
{
	rdwr(file);
}


void narrowgauge_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "schiene_t");
	rdwr_track(file, "schiene_t::rdwr()", "Unknown rail %s replaced by %s (old_max_speed %i)");
	if (file->is_loading()) {
		ensure_own_waytype(file, narrowgauge_wt, "narrowgauge_t::rwdr()", "No narrowgauge way available", "Unknown way replaced by narrow gauge %s (old_max_speed %i)");
	}
}
