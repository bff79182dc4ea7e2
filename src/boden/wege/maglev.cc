/*
 * Creates maglev tracks and passes them through the shared track record, under the same tag as
 * plain rails; loading then replaces a descriptor of another way type.
 */
#include "maglev.h"

#include "../../dataobj/loadsave.h"
#include "../../dataobj/xml_tag.h"

maglev_t::maglev_t(karte_t* welt) : schiene_t(welt)
{
	set_besch(default_besch);
}


maglev_t::maglev_t(karte_t* welt, loadsave_t* file) : schiene_t(welt)
{
	rdwr(file);
}


void maglev_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "schiene_t");
	rdwr_track(file, "schiene_t::rdwr()", "Unknown rail %s replaced by %s (old_max_speed %i)");
	if (file->is_loading()) {
		ensure_own_waytype(file, maglev_wt, "maglev_t::rwdr()", "No maglev way available", "Unknown way replaced by maglev %s (old_max_speed %i)");
	}
}
