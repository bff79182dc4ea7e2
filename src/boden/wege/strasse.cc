/*
 * Builds roads and carries them through their record: the common way part first, then the footpath
 * flag of old versions, then the descriptor's name.
 */
#include "strasse.h"

#include "../../besch/weg_besch.h"
#include "../../dataobj/loadsave.h"
#include "../../dataobj/xml_tag.h"

strasse_t::strasse_t(karte_t* welt) : weg_t(welt)
{
	set_gehweg(false);
	set_besch(default_besch);
}


strasse_t::strasse_t(karte_t* welt, loadsave_t* file) : weg_t(welt)
{
	set_gehweg(false);
	rdwr(file);
}


void strasse_t::set_gehweg(bool on)
{
	weg_t::set_gehweg(on);
	// A cap: a road held slower by a bridge, a tunnel or a crossing stays so.
	if (on && get_besch() && get_besch()->get_topspeed() > 50 && get_max_speed() > 50) {
		set_max_speed(50);
	}
}


void strasse_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "strasse_t");
	weg_t::rdwr(file);
	// Up to version 88999 the common part holds no flag byte, so the footpath follows as its own
	// bool. The base setter only sets the bit, as the descriptor is still unread.
	if (file->get_version() <= 88999) {
		bool footpath = hat_gehweg();
		file->rdwr_bool(footpath);
		weg_t::set_gehweg(footpath);
	}
	rdwr_besch(file, default_besch, "strasse_t::rdwr()", "Unknown street %s replaced by %s (old_max_speed %i)");
	if (file->is_loading() && get_besch() && get_besch()->get_topspeed() > 50 && hat_gehweg()) {
		set_max_speed(50);
	}
}
