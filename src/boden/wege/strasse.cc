#include "strasse.h"

#include "../../bauer/wegbauer.h"
#include "../../besch/weg_besch.h"
#include "../../dataobj/loadsave.h"
#include "../../dataobj/translator.h"
#include "../../dataobj/xml_tag.h"
#include "../../utils/log.h"

strasse_t::strasse_t(karte_t* welt) : weg_t(welt)
{
	set_besch(default_besch);
}


strasse_t::strasse_t(karte_t* welt, loadsave_t* file) : weg_t(welt)
{
	rdwr(file);
}


void strasse_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "strasse_t");
	weg_t::rdwr(file);
	if (file->get_version() <= 88999) {
		bool footpath = hat_gehweg();
		file->rdwr_bool(footpath);
		set_gehweg(footpath);
	}
	if (file->is_saving()) {
		char* name = const_cast<char*>(get_besch() ? get_besch()->get_name() : "");
		file->rdwr_str(name);
		return;
	}
	char name[128] = "";
	file->rdwr_str(name, sizeof(name));
	sint32 const old_speed = get_max_speed();
	weg_besch_t const* besch = wegbauer_t::get_besch(name, 0);
	if (!besch) {
		besch = wegbauer_t::get_besch(translator::get_compat_name(name), 0);
		if (!besch) {
			// The world's table of missing objects joins this with the world.
			besch = default_besch;
		}
		program_log->warning("strasse_t::rdwr()", "Unknown street %s replaced by %s (old_max_speed %i)", name,
		                     besch ? besch->get_name() : "nothing", old_speed);
	}
	set_besch(besch);
	if (old_speed > 0) {
		set_max_speed((uint16)old_speed);
	}
	if (besch && besch->get_topspeed() > 50 && hat_gehweg()) {
		set_max_speed(50);
	}
}
