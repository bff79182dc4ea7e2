#ifndef TESTS_WORLD_IMAGE_DIGEST_H
#define TESTS_WORLD_IMAGE_DIGEST_H

#include "boden/grund.h"
#include "koldings.h"
#include "kolplan.h"
#include "kolworld.h"

// A digest of everything a load computes for the view and the save keeps
// nowhere: each ground's image, back-wall code and drawing flags, and each
// object's kind, images and offsets, square by square. Two builds that
// load a file alike give the same digest.
inline uint64 world_image_digest(karte_t const* welt)
{
	uint64 h = 14695981039346656037ull;
	auto const mix = [&h](uint32 v) {
		for (int i = 0; i < 4; i++, v >>= 8) {
			h = (h ^ (v & 0xFF)) * 1099511628211ull;
		}
	};
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			planquadrat_t const* const pl = welt->lookup(koord(x, y));
			for (uint32 b = 0; b < pl->get_boden_count(); b++) {
				grund_t const* const gr = pl->get_boden_bei(b);
				mix(gr->get_bild() | (uint32)(uint8)gr->get_back_bild_code() << 16 | (uint32)gr->get_top() << 24);
				mix((uint32)gr->get_flag(grund_t::dirty) | (uint32)gr->get_flag(grund_t::draw_as_ding) << 1);
				for (uint8 i = 0; i < gr->get_top(); i++) {
					ding_t const* const d = gr->obj_bei(i);
					mix((uint32)d->get_typ() | (uint32)d->get_bild() << 8);
					mix((uint32)d->get_after_bild() | (uint32)(uint8)d->get_xoff() << 16 | (uint32)(uint8)d->get_yoff() << 24);
				}
			}
		}
	}
	return h;
}

#endif
