/*
 * Creates monorail tracks, whose record is that of plain rails, tag included, so that only the
 * check after loading ties the descriptor to the monorail way type.
 */
#include "monorail.h"

#include "../../dataobj/loadsave.h"
#include "../../dataobj/xml_tag.h"

monorail_t::monorail_t(karte_t* welt) : schiene_t(welt)
{
	set_besch(default_besch);
}


monorail_t::monorail_t(karte_t* welt, loadsave_t* file) : schiene_t(welt)
{
	rdwr(file);
}


void monorail_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "schiene_t");
	rdwr_track(file, "schiene_t::rdwr()", "Unknown rail %s replaced by %s (old_max_speed %i)");
	if (file->is_loading()) {
		ensure_own_waytype(file, monorail_wt, "monorail_t::rwdr()", "No monorail way available", "Unknown way replaced by monorail %s (old_max_speed %i)");
	}
}
