#include "weg.h"

slist_tpl<weg_t*> weg_t::alle_wege;

weg_t::weg_t(karte_t* welt_) : ding_no_info_t(welt_)
{
	alle_wege.insert(this);
}


weg_t::~weg_t()
{
	alle_wege.remove(this);
}
