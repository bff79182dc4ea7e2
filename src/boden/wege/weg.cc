#include "weg.h"

#include "../../besch/weg_besch.h"

slist_tpl<weg_t*> weg_t::alle_wege;

weg_t::weg_t(karte_t* welt_) :
	ding_no_info_t(welt_),
	besch(nullptr),
	ribi(ribi_t::none),
	ribi_maske(ribi_t::none),
	gehweg(false),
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
