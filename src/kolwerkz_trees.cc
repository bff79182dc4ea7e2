// Planting single trees and forests.

#include "kolwerkz.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "besch/grund_besch.h"
#include "boden/grund.h"
#include "dataobj/network.h"
#include "dataobj/nwc_tool.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/baum.h"
#include "dings/zeiger.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

// Without any tree descriptor both tools give 0xFFFF as their icon and refuse to start.
bool trees_exist() { return baum_t::get_anzahl_besch() > 0; }

// Planting is charged at the setting for removing a tree, so changing that setting changes both
// tools here.
sint64 tree_cost(karte_t const* welt) { return welt->get_settings().cost_remove_tree; }

} // namespace


// ---- one tree ----

uint16 wkz_plant_tree_t::get_icon(spieler_t const*) const { return trees_exist() ? icon : 0xFFFF; }
char const* wkz_plant_tree_t::get_tooltip(spieler_t const*) const { return translator::translate("Plant tree"); }
bool wkz_plant_tree_t::init(karte_t*, spieler_t*) { return trees_exist(); }


char const* wkz_plant_tree_t::move(karte_t* const welt, spieler_t* const sp, uint16 const buttons, koord3d const pos)
{
	// Moving the mouse with no button held plants nothing.
	if (buttons == 0) {
		return nullptr;
	}
	if (umgebung_t::network_game) {
		// Each square of the drag is an action of its own.
		network_send_to_server(new nwc_tool_t(welt, sp, this, pos, (uint32)welt->get_steps(), welt->get_map_counter(), false));
		return nullptr;
	}
	return work(welt, sp, pos);
}


char const* wkz_plant_tree_t::work(karte_t* const welt, spieler_t* const sp, koord3d const pos)
{
	koord const k = pos.get_2d();
	if (!welt->lookup_kartenboden(k)) {
		return nullptr;
	}
	baum_besch_t const* besch;
	bool check_climate = true;
	bool random_age = false;
	char const* const param = default_param;
	if (!param || !*param) {
		// Without a parameter the tree is drawn for the climate at the clicked height, and the
		// climate check stays on.
		besch = baum_t::random_tree_for_climate(welt->get_climate(pos.z));
	}
	else {
		// "%i%i,%s": the climate flag, the age flag, the tree's name.
		size_t const length = strlen(param);
		// With "01,name" the climate is checked and the age is random. Any first character but '0'
		// turns the check off. The name starts at index 3, so a text of three characters or fewer
		// names no tree and nothing is planted.
		check_climate = param[0] == '0';
		random_age = length > 1 && param[1] == '1';
		besch = length > 3 ? baum_t::find_tree(param + 3) : nullptr;
	}
	if (besch && baum_t::plant_tree(welt, k, besch, check_climate, random_age)) {
		// Booked only after the tree stands, so a refused square costs nothing.
		spieler_t::book_unless_public(sp, tree_cost(welt), k, spieler_t::COST_CONSTRUCTION);
		return nullptr;
	}
	return "";
}


// ---- forest ----

uint16 wkz_forest_t::get_icon(spieler_t const*) const { return trees_exist() ? icon : 0xFFFF; }
char const* wkz_forest_t::get_tooltip(spieler_t const*) const { return translator::translate("Add forest"); }

bool wkz_forest_t::init(karte_t* const welt, spieler_t* const sp)
{
	// The tree test comes first, so without trees the two-click state is not set up at all.
	return trees_exist() && two_click_werkzeug_t::init(welt, sp);
}


void wkz_forest_t::mark_tiles(karte_t* const welt, spieler_t*, koord3d const& start, koord3d const& end)
{
	grund_besch_t const* const marker = grund_besch_t::marker;
	// The corners may be clicked in any order; both loops run from the smaller to the larger
	// coordinate and include both ends.
	for (sint16 x = std::min(start.x, end.x); x <= std::max(start.x, end.x); x++) {
		for (sint16 y = std::min(start.y, end.y); y <= std::max(start.y, end.y); y++) {
			grund_t* const gr = welt->lookup_kartenboden(koord(x, y));
			if (!gr) {
				continue;
			}
			sint8 const t = (sint8)(gr->get_grund_hang() | gr->get_weg_hang());
			uint16 const after = marker ? marker->get_bild(gr->get_grund_hang() & 7) : 0xFFFF;
			// Bits 0, 2 and 3 of t become bits 0, 1 and 2 of the index, and bit 1 is dropped: t =
			// 12 gives 8 + 0 + 6 = 14. The result lies in 8 to 15, while the image above uses 0 to
			// 7.
			uint16 const image = marker ? marker->get_bild(8 + (t & 1) + ((t >> 1) & 6)) : 0xFFFF;
			zeiger_t* const z = add_preview_marker(welt, gr, image, after);
			z->mark_image_dirty(z->get_bild(), 0);
		}
	}
}


void wkz_forest_t::get_area(koord3d const& start, koord3d const& end, koord& centre, koord& size)
{
	// Both corners count: from x = 5 to x = 8 the width is 4 and the centre 5 + 2 = 7. With an
	// even width the centre is the higher of the two middle squares.
	sint16 const w = (sint16)(abs(end.x - start.x) + 1);
	sint16 const h = (sint16)(abs(end.y - start.y) + 1);
	size = koord(w, h);
	centre = koord((sint16)(std::min(start.x, end.x) + w / 2), (sint16)(std::min(start.y, end.y) + h / 2));
}


char const* wkz_forest_t::perform_work(karte_t* const welt, spieler_t* const sp, koord3d const& start, koord3d const& end)
{
	// A job on one square alone has no end: it is its own rectangle.
	koord3d const last = end == koord3d::invalid ? start : end;
	// Both corners are clicks on the map; the start comes with the command,
	// and one far off would make a rectangle that takes minutes to plant.
	if (!welt->is_within_limits(start.get_2d()) || !welt->is_within_limits(last.get_2d())) {
		return "";
	}
	koord centre, size;
	get_area(start, last, centre, size);
	uint32 const planted = baum_t::create_forest(welt, centre, size);
	if (planted > 0) {
		// Charges for the trees that create_forest reports, not for the area: a large rectangle in
		// which 12 trees were planted costs 12 times the single price.
		spieler_t::book_unless_public(sp, tree_cost(welt) * (sint64)planted, last.get_2d(), spieler_t::COST_CONSTRUCTION);
	}
	return nullptr;
}
