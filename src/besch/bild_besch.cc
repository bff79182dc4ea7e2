/*
 * Creates pictures, hands them to the renderer and makes turned copies of them. A copy comes from
 * create, so it starts unregistered; it then takes over the size, offset and zoom fields and all
 * run words. A turn afterwards overwrites just the pixels.
 */
#include "bild_besch.h"

#include <cstring>

#include "../kolgraph16_images.h"
#include "../utils/kolassert.h"

void bild_besch_t::register_image()
{
	::register_image(&pic);
}

bild_besch_t* bild_besch_t::create(uint32 len)
{
	bild_besch_t* const besch = new((size_t)len * sizeof(uint16)) bild_besch_t();
	memset(&besch->pic, 0, sizeof(besch->pic));
	besch->pic.len = len;
	besch->pic.bild_nr = IMG_LEER;
	return besch;
}

bool bild_besch_t::is_opaque_square() const
{
	int const s = pic.w;
	// Each row takes s + 3 words, so a picture with s = 64 must have 64 * 67 = 4288 words.
	if (s <= 0 || pic.h != s || pic.x != 0 || pic.y != 0 || pic.len != (uint32)s * (uint32)(s + 3)) {
		return false;
	}
	uint16 const* row = pic.data();
	for (int i = 0; i < s; i++, row += s + 3) {
		if (row[0] != 0 || row[1] != s || row[s + 2] != 0) {
			return false;
		}
	}
	return true;
}

bild_besch_t* bild_besch_t::make_rotated_copy(uint16 angle) const
{
	kol_assert(angle == 0 || (pic.w == pic.h && pic.x == 0 && pic.y == 0));
	bild_besch_t* const copy = create(pic.len);
	copy->pic.x = pic.x;
	copy->pic.y = pic.y;
	copy->pic.w = pic.w;
	copy->pic.h = pic.h;
	copy->pic.zoomable = pic.zoomable;
	// This also brings over the run words around the pixels, which the turn below relies on and
	// does not write.
	memcpy(copy->pic.data(), pic.data(), (size_t)pic.len * sizeof(uint16));
	if (angle != 90 && angle != 180 && angle != 270) {
		return copy;
	}
	kol_assert(is_opaque_square());

	// Rows are s + 3 words: clear run 0, count s, s pixels, end word 0.
	int const s = pic.w;
	uint16 const* const src = pic.data();
	uint16* const dst = copy->pic.data();
	auto at = [s](int row, int col) { return (size_t)row * (size_t)(s + 3) + 2 + (size_t)col; };
	for (int i = 0; i < s; i++) {
		for (int j = 0; j < s; j++) {
			switch (angle) {
				// With s = 4, the top right source pixel (0, 3) lands at the top left (0, 0).
				case 90:  dst[at(i, j)] = src[at(j, s - 1 - i)]; break;
				case 180: dst[at(i, j)] = src[at(s - 1 - i, s - 1 - j)]; break;
				default:  dst[at(i, j)] = src[at(s - 1 - j, i)]; break;
			}
		}
	}
	return copy;
}
