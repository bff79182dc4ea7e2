#include "wolke.h"

#include <cstring>

#include "../besch/skin_besch.h"
#include "../dataobj/loadsave.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

vector_tpl<skin_besch_t const*> wolke_t::all_clouds;

bool wolke_t::register_besch(skin_besch_t const* besch)
{
	for (skin_besch_t const*& listed : all_clouds) {
		if (strcmp(listed->get_name(), besch->get_name()) == 0) {
			listed = besch;
			return true;
		}
	}
	all_clouds.append_unique(besch);
	return true;
}


wolke_t::wolke_t(karte_t* welt_, koord3d pos, sint8 xoff, sint8 yoff, skin_besch_t const* skin) :
	ding_no_info_t(welt_, pos), age_ms(0)
{
	// A skin that is not listed falls back to the first one.
	smoke_index = all_clouds.is_contained(skin) ? (uint8)all_clouds.index_of(skin) : 0;
	sint32 const y = yoff - 8;
	base_yoff = (sint8)(y < -128 ? -128 : y > 127 ? 127 : y);
	set_xoff(xoff);
	set_yoff(base_yoff);
}


wolke_t::wolke_t(karte_t* welt_, loadsave_t* file) : ding_no_info_t(welt_), age_ms(0), base_yoff(0), smoke_index(0)
{
	rdwr(file);
	set_flag(off_map);
}


wolke_t::~wolke_t()
{
	mark_image_dirty(get_bild(), 0);
	// One that ran out has left the list. Any other may be on it, also one
	// a removal took off the map; only an old record or a cloud its ground
	// refused, both off the map from the start, was never listed.
	if (age_ms != life_ms && !welt->remove_sync_cloud(this) && !get_flag(off_map)) {
		program_log->error("wolke_t::~wolke_t()", "wolke not in bthe correct sync list");
	}
}


uint16 wolke_t::get_bild() const
{
	if (smoke_index >= all_clouds.get_count()) {
		return IMG_NONE;
	}
	skin_besch_t const* const skin = all_clouds[smoke_index];
	return skin->get_bild_nr((int)((uint32)age_ms * (uint32)skin->get_bild_anzahl() / 2500));
}


void wolke_t::rdwr(loadsave_t* file)
{
	kol_assert(file->is_loading());
	ding_t::rdwr(file);
	uint32 dummy32 = 0;
	uint16 dummy16 = 0;
	file->rdwr_i32(dummy32);
	file->rdwr_i16(dummy16);
	file->rdwr_i16(dummy16);
}


bool wolke_t::sync_step(long delta_t)
{
	age_ms = (uint16)(age_ms + delta_t);
	if (age_ms > life_ms - 1) {
		age_ms = life_ms;
		return false;
	}
	sint8 const wanted = risen_yoff();
	if (get_yoff() != wanted) {
		if (!get_flag(dirty)) {
			mark_image_dirty(get_bild(), 0);
		}
		set_yoff(wanted);
		set_flag(dirty);
	}
	return true;
}


void wolke_t::rotate90()
{
	set_yoff(0);
	ding_t::rotate90();
	set_yoff(risen_yoff());
}
