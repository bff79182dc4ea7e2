/*
 * Picks a field's image from the time of year and the snow line, and ties its removal to the
 * factory's list and minimum number of fields.
 */
#include "field.h"

#include "../besch/fabrik_besch.h"
#include "../besch/field_class_besch.h"
#include "../besch/field_group_besch.h"
#include "../besch/skin_besch.h"
#include "../kolfab.h"
#include "../kolworld.h"
#include "../player/spieler.h"

field_t::field_t(karte_t* welt, koord3d pos, spieler_t* sp, field_class_besch_t const* besch, fabrik_t* fab) :
	ding_t(welt), fab(fab), besch(besch)
{
	set_besitzer(sp);
	set_pos(koord3d(pos.get_2d(), welt->highest_corner_hgt(pos.get_2d())));
}


field_t::~field_t()
{
	// The factory is used here, so it must outlive its fields.
	fab->remove_field(get_pos().get_2d());
}


char const* field_t::ist_entfernbar(spieler_t const*)
{
	fabrik_besch_t const* const fb = fab->get_besch();
	field_group_besch_t const* const group = fb ? fb->get_field_group() : nullptr;
	uint32 const min_fields = group ? group->get_min_fields() : 0;
	// With a minimum of 5, the sixth field may go but the fifth may not.
	return fab->get_field_count() > min_fields ? nullptr : "Not enough fields would remain.";
}


void field_t::entferne(spieler_t* sp)
{
	spieler_t::book_unless_public(sp, welt->get_settings().cost_multiply_remove_field, get_pos().get_2d(),
	                              spieler_t::COST_CONSTRUCTION);
	mark_image_dirty(get_bild(), 0);
}


uint16 field_t::get_bild() const
{
	skin_besch_t const* const skin = besch->get_bilder();
	if (!skin) {
		return IMG_NONE;
	}
	uint32 const count = (uint32)skin->get_bild_anzahl();
	// The snow image is the last one and takes no part in the yearly round.
	uint32 const n = besch->has_snow_image() ? count - 1 : count;
	if (besch->has_snow_image() && get_pos().z >= welt->get_snowline()) {
		return skin->get_bild_nr((int)n);
	}
	if (n == 0) {
		return IMG_NONE;
	}
	uint32 const shift = welt->get_ticks_per_world_month_shift();
	uint32 const m = (uint32)welt->get_last_month();  // 0 to 11, in years before 0 too
	uint32 const e = (shift >= 3 ? welt->get_zeit_ms() >> (shift - 3) : welt->get_zeit_ms()) & 7;
	// The year has 96 steps, eight a month. With 4 images, step 24 gives w = 95 and image 0, step
	// 25 gives w = 99 and image 1. The remainder 3 is below 4, which marks the step where the
	// image changes.
	uint32 const v = 8 * m + e + 1;
	uint32 const w = n * v - 1;
	uint16 const bild = skin->get_bild_nr((int)(w / 96));
	if (w % 96 < n) {
		// The year's progress switches to this image now: the square is redrawn.
		mark_image_dirty(bild, 0);
	}
	return bild;
}


void field_t::zeige_info()
{
	fab->zeige_info();
}
