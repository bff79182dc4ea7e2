/*
 * Creates canals and passes their record through the common way record, followed by the descriptor
 * in versions after 87000.
 */
#include "kanal.h"

#include "../../besch/weg_besch.h"
#include "../../dataobj/loadsave.h"

kanal_t::kanal_t(karte_t* welt) : weg_t(welt)
{
	set_besch(default_besch);
}


kanal_t::kanal_t(karte_t* welt, loadsave_t* file) : weg_t(welt)
{
	rdwr(file);
}


void kanal_t::rdwr(loadsave_t* file)
{
	weg_t::rdwr(file);
	if (file->get_version() <= 87000) {
		// Before names were saved every canal was the default one.
		set_besch(default_besch);
		// Until a default is chosen there is no top speed to take over.
		if (default_besch) {
			set_max_speed((uint16)default_besch->get_topspeed());
		}
		return;
	}
	rdwr_besch(file, default_besch, "kanal_t::rdwr()", "Unknown channel %s replaced by %s (old_max_speed %i)");
}
