#include "kanal.h"

#include "../../bauer/wegbauer.h"
#include "../../besch/weg_besch.h"
#include "../../dataobj/loadsave.h"
#include "../../dataobj/translator.h"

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
		if (default_besch) {
			set_max_speed((uint16)default_besch->get_topspeed());
		}
		return;
	}
	if (file->is_saving()) {
		rdwr_besch_name(file);
		return;
	}
	char name[128] = "";
	file->rdwr_str(name, sizeof(name));
	weg_besch_t const* const found = wegbauer_t::get_besch(name, 0);
	weg_besch_t const* const compat = found ? nullptr : wegbauer_t::get_besch(translator::get_compat_name(name), 0);
	set_loaded_besch(name, found, compat, default_besch, "kanal_t::rdwr()", "Unknown channel %s replaced by %s (old_max_speed %i)");
}
