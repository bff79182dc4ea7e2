#include "weg.h"

#include "../../besch/weg_besch.h"
#include "../../dataobj/loadsave.h"
#include "../../dataobj/xml_tag.h"

slist_tpl<weg_t*> weg_t::alle_wege;

weg_t::weg_t(karte_t* welt_) :
	ding_no_info_t(welt_),
	besch(nullptr),
	ribi(ribi_t::none),
	ribi_maske(ribi_t::none),
	gehweg(false),
	month_stats{},
	max_speed(450),
	bild(IMG_NONE),
	after_bild(IMG_NONE)
{
	alle_wege.insert(this);
}


weg_t::~weg_t()
{
	alle_wege.remove(this);
}


char const* weg_t::get_name() const
{
	return besch ? besch->get_name() : ding_no_info_t::get_name();
}


void weg_t::set_besch(weg_besch_t const* b)
{
	besch = b;
	sint32 const top = b ? b->get_topspeed() : 450;
	max_speed = (uint16)(gehweg && b && b->get_wtyp() == road_wt && top > 50 ? 50 : top);
}


void weg_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "weg_t");
	if (file->get_version() > 99005) {
		uint8 owner = get_player_nr();
		file->rdwr_i8(owner);
		set_player_nr(owner);
	}
	uint8 dirs = ribi;
	file->rdwr_i8(dirs);
	if (file->is_loading()) {
		ribi = (ribi_t::ribi)(dirs & 15);
		ribi_maske = ribi_t::none;
	}
	file->rdwr_i16(max_speed);
	if (file->get_version() > 88999) {
		uint8 state = gehweg ? 1 : 0;
		file->rdwr_i8(state);
		gehweg = (state & 1) != 0;  // the other flags are derived again after loading
	}
	for (int kind = 0; kind < 2; kind++) {
		for (int month = 0; month < 2; month++) {
			sint32 v = month_stats[month][kind];
			file->rdwr_i32(v);
			month_stats[month][kind] = (sint16)v;
		}
	}
}
