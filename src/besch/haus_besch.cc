/*
 * Finds a building's tiles by layout and position, and derives from its fields the rotation, mail
 * level, cursor and checksum. Tile requests by position pass through layout_anpassen first, so a
 * building with few layouts answers for higher layout numbers too. The position then becomes one
 * running index, which is offset by the two text children to reach the tile node.
 */
#include "haus_besch.h"

#include "../utils/checksum.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

haus_tile_besch_t const* haus_besch_t::get_tile(int index) const
{
	kol_assert(0<=index && index < layouts * groesse.x * groesse.y);
	return get_child<haus_tile_besch_t>(2 + (uint32)index);
}

haus_tile_besch_t const* haus_besch_t::get_tile(int layout, int x, int y) const
{
	// Folding must come before the size lookup, because odd layouts swap width and height.
	layout = layout_anpassen(layout);
	koord const size = get_groesse(layout);
	if (layout < 0 || x < 0 || y < 0 || layout >= layouts || x >= size.x || y >= size.y) {
		program_log->fatal("haus_tile_besch_t::get_tile()", "invalid request for l=%d, x=%d, y=%d on building %s (l=%d, x=%d, y=%d)",
		                   layout, x, y, get_name(), layouts, groesse.x, groesse.y);
	}
	// Both orientations cover the same area, so whole layouts can be skipped with the turned size.
	// For a 2 x 3 building, layout 1 is 3 x 2 and its tile (2, 1) has index 3 * (1 + 1 * 2) + 2 =
	// 11, the last of 12.
	return get_tile(size.x * (y + layout * size.y) + x);
}

int haus_besch_t::layout_anpassen(int layout) const
{
	// The steps run from large to small so that each can pass its result on: layout 7 becomes 3,
	// then 1 with two layouts, and 0 for a square building with one. A single layout that is not
	// square keeps 1, which has_layout rejects.
	if (layout > 3 && layouts <= 4) {
		layout -= 4;
	}
	if (layout > 1 && layouts <= 2) {
		layout -= 2;
	}
	if (layout > 0 && layouts <= 1 && groesse.x == groesse.y) {
		layout -= 1;
	}
	return layout;
}

bool haus_besch_t::has_layout(int layout) const
{
	int const own = layout_anpassen(layout);
	return own >= 0 && own < layouts;
}

bool haus_besch_t::can_rotate() const
{
	// Asking such a building for layout 1 below would be fatal.
	if (groesse.x != groesse.y && layouts == 1) {
		return false;
	}
	// A second layout without pictures where the first has some (or the
	// reverse) is no true rotation.
	for (int x = 0; x < groesse.x; x++) {
		for (int y = 0; y < groesse.y; y++) {
			haus_tile_besch_t const* const plain = get_tile(0, x, y);
			haus_tile_besch_t const* const turned = get_tile(1, get_b(1) - y - 1, x);
			if (plain->has_image() != turned->has_image()) {
				return false;
			}
		}
	}
	return true;
}

skin_besch_t const* haus_besch_t::get_cursor() const
{
	if (!(flags & FLAG_HAS_CURSOR)) {
		return nullptr;
	}
	obj_besch_t const* const child = get_child<obj_besch_t>(get_tile_count() + 2);
	// Only a cursor skin counts: with corrected layouts the slot may hold a tile.
	return child && child->get_node_type() == obj_cursor ? static_cast<skin_besch_t const*>(child) : nullptr;
}

uint16 haus_besch_t::get_post_level() const
{
	// Commercial buildings count double and industrial ones half, rounded down, so level 5 gives
	// 10 or 2.
	switch (gtyp) {
		case gewerbe:
			return (uint16)(level * 2);
		case industrie:
			return (uint16)(level / 2);
		default:
			return level;
	}
}

void haus_besch_t::calc_checksum(checksum_t* chk) const
{
	// The digest depends on the order of these inputs; moving one changes the checksum of every
	// building.
	chk->input((uint8)gtyp);
	chk->input((uint8)utyp);
	chk->input(anim);
	chk->input(extra_data);
	chk->input(groesse.x);
	chk->input(groesse.y);
	chk->input((uint8)flags);
	chk->input(level);
	chk->input(layouts);
	chk->input(enables);
	chk->input(chance);
	chk->input((uint8)climates);
	chk->input(intro);
	chk->input(retire);
	chk->input(underground_mode);
	// Which tiles have pictures, not the pictures themselves.
	for (int l = 0; l < layouts; l++) {
		for (int x = 0; x < get_b(l); x++) {
			for (int y = 0; y < get_h(l); y++) {
				if (get_tile(l, x, y)->has_image()) {
					chk->input((sint16)(x + y + l));
				}
			}
		}
	}
}
