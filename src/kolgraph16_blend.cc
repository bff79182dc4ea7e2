/*
 * Mixes source pixels into rows of 16-bit surface pixels at three fixed strengths, with separate
 * template instances for the 555 and 565 layouts. display_select_blend_format sets the shared
 * layout flag, and the routine getters combine it with the level to pick an entry from a table. A
 * caller fetches a routine and then runs it over many spans; a pointer fetched before a change of
 * layout keeps blending in the former one.
 */
#include "kolgraph16_blend.h"

#include "kolgraph16_state.h"

namespace {

bool format_rgb555 = false;

template<bool RGB555>
struct masks
{
	static constexpr uint16 m1 = RGB555 ? 0x3DEF : 0x7BEF;  // each channel halved
	static constexpr uint16 m2 = RGB555 ? 0x1CE7 : 0x39E7;  // each channel quartered
};

template<int LEVEL, bool RGB555>
inline uint16 blend(uint16 s, uint16 d)
{
	constexpr uint16 m1 = masks<RGB555>::m1, m2 = masks<RGB555>::m2;
	if constexpr (LEVEL == 1) {
		// The mask drops the bits the shift pushed into the channel below, and the quarters leave
		// room for the sum: in 565, 0xFFFF over 0xFFFF gives 0x39E7 + 3 * 0x39E7 = 0xE79C, with no
		// carry between channels.
		return (uint16)(((s >> 2) & m2) + 3 * ((d >> 2) & m2));
	}
	else if constexpr (LEVEL == 2) {
		return (uint16)(((s >> 1) & m1) + ((d >> 1) & m1));
	}
	else {
		return (uint16)(3 * ((s >> 2) & m2) + ((d >> 2) & m2));
	}
}

template<int LEVEL, bool RGB555>
void colour_blend(uint16* dst, uint16 colour, int len)
{
	for (int i = 0; i < len; i++) {
		dst[i] = blend<LEVEL, RGB555>(colour, dst[i]);
	}
}

template<int LEVEL, bool RGB555>
void image_blend(uint16* dst, uint16 const* src, int len)
{
	for (int i = 0; i < len; i++) {
		dst[i] = blend<LEVEL, RGB555>(src[i], dst[i]);
	}
}

template<int LEVEL, bool RGB555>
void translated_blend(uint16* dst, uint16 const* words, uint16 const* map, int len)
{
	for (int i = 0; i < len; i++) {
		dst[i] = blend<LEVEL, RGB555>(map[words[i]], dst[i]);
	}
}

blend_colour_fn const colour_blends[2][3] = {
	{ colour_blend<1, false>, colour_blend<2, false>, colour_blend<3, false> },
	{ colour_blend<1, true>, colour_blend<2, true>, colour_blend<3, true> },
};
blend_pixels_fn const image_blends[2][3] = {
	{ image_blend<1, false>, image_blend<2, false>, image_blend<3, false> },
	{ image_blend<1, true>, image_blend<2, true>, image_blend<3, true> },
};
blend_translated_fn const translated_blends[2][3] = {
	{ translated_blend<1, false>, translated_blend<2, false>, translated_blend<3, false> },
	{ translated_blend<1, true>, translated_blend<2, true>, translated_blend<3, true> },
};

inline int level_index(int level)
{
	// Levels out of range take the nearest table entry: 0 gives index 0, 7 gives index 2.
	return level < 1 ? 0 : level > 3 ? 2 : level - 1;
}

} // namespace

void display_select_blend_format(bool rgb555)
{
	format_rgb555 = rgb555;
}

bool display_is_rgb555()
{
	return format_rgb555;
}

blend_colour_fn colour_blend_routine(int level)
{
	return colour_blends[format_rgb555][level_index(level)];
}

blend_pixels_fn image_blend_routine(int level)
{
	return image_blends[format_rgb555][level_index(level)];
}

blend_translated_fn translated_blend_routine(int level)
{
	return translated_blends[format_rgb555][level_index(level)];
}
