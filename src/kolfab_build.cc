// Putting a factory on the map: its building, fields and smoke, turning it
// with the map, and the site test.
#include "kolfab.h"

#include <algorithm>

#include "bauer/hausbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/haus_besch.h"
#include "besch/rauch_besch.h"
#include "besch/skin_besch.h"
#include "boden/fundament.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "dings/field.h"
#include "dings/gebaeude.h"
#include "dings/pillar.h"
#include "dings/wolke.h"
#include "koltools.h"
#include "kolworld.h"
#include "utils/kolassert.h"

namespace {

// A square a new field may take: plain, flat, natural land at the
// factory's height, with nothing on it that anybody could not remove (a
// power line may stay).
bool is_field_site(grund_t const* gr, sint8 height)
{
	if (!gr || gr->get_typ() != grund_t::boden || gr->get_hoehe() != height || gr->get_grund_hang() != 0 || !gr->ist_natur()) {
		return false;
	}
	return gr->get_leitung() || gr->kann_alle_obj_entfernen(nullptr) == nullptr;
}

} // namespace


void fabrik_t::build(uint8 rotate_, bool build_fields, bool force_initial_prodbase)
{
	rotate = rotate_;
	if (grund_t const* const gr = welt->lookup_kartenboden(origin.get_2d())) {
		origin = gr->get_pos();
	}
	if (gebaeude_t const* const first = hausbauer_t::baue(welt, besitzer, origin, rotate, besch->get_haus(), this)) {
		pos = first->get_pos();
		origin.z = pos.z;
		settle_pos_at_first_rotation_corner();
	}
	field_group_besch_t const* const group = besch->get_field_group();
	if (!group) {
		return;
	}
	if (fields.empty()) {
		if (!build_fields) {
			return;
		}
		sint32 const b0 = base_production;
		uint16 const target = (uint16)(group->get_min_fields() + random_number((uint32)(group->get_start_fields() - group->get_min_fields())));
		while (fields.get_count() < target && add_random_field(10000)) {
			if (fields.get_count() > group->get_min_fields() && base_production >= 2 * (sint64)b0) {
				break;
			}
		}
		if (force_initial_prodbase) {
			set_base_production(base_production - b0 > b0 ? base_production - b0 : b0);
		}
		return;
	}
	// Fields of a loaded game stand again where the land is still natural.
	for (uint32 i = 0; i < fields.get_count();) {
		grund_t* const gr = welt->lookup_kartenboden(fields[i].location);
		field_class_besch_t const* const fc = group->get_field_class(fields[i].field_class_index);
		if (!gr || !gr->ist_natur() || !fc) {
			fields.remove_at(i);
			continue;
		}
		grund_t* const base = new fundament_t(welt, gr->get_pos(), gr->get_grund_hang());
		welt->access(fields[i].location)->boden_ersetzen(gr, base);
		base->obj_add(new field_t(welt, base->get_pos(), besitzer, fc, this));
		base->calc_bild();
		i++;
	}
}


bool fabrik_t::add_random_field(uint16 probability)
{
	field_group_besch_t const* const group = besch ? besch->get_field_group() : nullptr;
	if (!group || fields.get_count() >= group->get_max_fields() || group->get_field_class_indices().empty() ||
	    random_number(10000) >= probability) {
		return false;
	}
	koord const size = besch->get_haus()->get_groesse();
	koord const at = pos.get_2d();
	vector_tpl<grund_t*> candidates;
	for (sint16 r = 1; r <= 9 && candidates.empty(); r++) {
		for (sint16 y = (sint16)-r; y <= size.y - 1 + r; y++) {
			bool const border_row = y == -r || y == size.y - 1 + r;
			for (sint16 x = (sint16)-r; x <= size.x - 1 + r; x++) {
				if (r >= 2 && !border_row && x != -r && x != size.x - 1 + r) {
					x = (sint16)(size.x - 2 + r);  // straight on to the last column
					continue;
				}
				grund_t* const gr = welt->lookup_kartenboden(at + koord(x, y));
				if (is_field_site(gr, pos.z)) {
					candidates.append(gr);
				}
			}
		}
	}
	if (candidates.empty()) {
		return false;
	}
	grund_t* const gr = candidates[random_number(candidates.get_count())];
	koord const k = gr->get_pos().get_2d();
	kol_assert(gr->find<field_t>() == NULL);
	field_data_t const new_field(k, pick_any_weighted(group->get_field_class_indices()));
	field_class_besch_t const* const fc = group->get_field_class(new_field.field_class_index);
	if (!fc) {
		return false;  // damaged object data: a field without its class has nothing to show
	}
	ding_t* const line = gr->get_leitung();
	if (line) {
		gr->obj_remove(line);
	}
	// A bridge over the square goes on standing on its pillars.
	slist_tpl<pillar_t*> pillars;
	pillar_t::lift_off(gr, pillars);
	gr->obj_loesche_alle(nullptr);

	kol_assert(!fields.is_contained(new_field));
	fields.append(new_field);
	grund_t* const base = new fundament_t(welt, gr->get_pos(), gr->get_grund_hang());
	welt->access(k)->boden_ersetzen(gr, base);
	base->obj_add(new field_t(welt, base->get_pos(), besitzer, fc, this));
	set_base_production(production_in_range((sint64)base_production + fc->get_field_production()));
	if (line) {
		base->obj_add(line);
	}
	pillar_t::set_down(pillars, base);
	base->calc_bild();
	return true;
}


void fabrik_t::remove_field(koord k)
{
	field_data_t const field(k);
	kol_assert(fields.is_contained( field ));
	uint32 const i = fields.index_of(field);
	uint16 const index = fields[i].field_class_index;
	fields.remove_at(i);
	if (welt->is_tearing_down()) {
		// The whole map goes after its cities, and this factory after the
		// map: the demand of a new production would reach cities gone.
		return;
	}
	field_group_besch_t const* const group = besch ? besch->get_field_group() : nullptr;
	field_class_besch_t const* const fc = group ? group->get_field_class(index) : nullptr;
	set_base_production(production_in_range((sint64)base_production - (fc ? fc->get_field_production() : 0)));
}


void fabrik_t::make_smoke() const
{
	rauch_besch_t const* const rauch = besch ? besch->get_rauch() : nullptr;
	obj_besch_t const* const images = rauch ? rauch->get_bilder() : nullptr;
	if (!images || images->get_node_type() != obj_smoke) {
		return;
	}
	haus_besch_t const* const haus = besch->get_haus();
	int const r = rotate % (haus->get_all_layouts() ? haus->get_all_layouts() : 1);
	koord const s = haus->get_groesse() - koord(1, 1);
	grund_t* const gr = welt->lookup_kartenboden(pos.get_2d() + rauch->get_pos_off(s, r));
	if (!gr) {
		return;
	}
	// Smoke is only looked at: it draws from the local generator.
	koord const xy = rauch->get_xy_off(r);
	// A cloud holds its offsets in 8 bits: a chimney beyond them puffs at
	// the edge of what they reach instead of wrapping round.
	auto const offset = [](sint32 v) { return (sint8)(v < -128 ? -128 : v > 127 ? 127 : v); };
	sint8 const x = offset(xy.x + (sint32)local_random_number(7) - 3);
	sint8 const y = offset(xy.y + (sint32)local_random_number(7) - 3);
	wolke_t* const cloud = new wolke_t(welt, gr->get_pos(), x, y, static_cast<skin_besch_t const*>(images));
	if (gr->obj_add(cloud)) {
		welt->add_sync_cloud(cloud);
	}
	else {
		cloud->set_flag(ding_t::off_map);
		delete cloud;
	}
}


void fabrik_t::rotate90(sint16 const y_size)
{
	haus_besch_t const* const haus = besch ? besch->get_haus() : nullptr;
	uint8 const layouts = haus && haus->get_all_layouts() ? haus->get_all_layouts() : 1;
	rotate = (uint8)((rotate + 3) % layouts);
	origin.rotate90(y_size);
	if (haus) {
		origin.x = (sint16)(origin.x - (haus->get_b(rotate) - 1));
	}
	pos.rotate90(y_size);
	if (has_fixed_layout()) {
		// Its squares turned without its layout: the corner is theirs, as
		// the width above is the layout's and not the one it lies with.
		koord corner;
		koord const lies = tiles_extent(corner);
		koord const size = haus->get_groesse(rotate);
		if (lies == size || lies == koord(size.y, size.x)) {
			origin = koord3d(corner, origin.z);
		}
	}
	for (koord& k : lieferziele) {
		k.rotate90(y_size);
	}
	for (koord& k : suppliers) {
		k.rotate90(y_size);
	}
	for (field_data_t& f : fields) {
		f.location.rotate90(y_size);
	}
}


bool fabrik_t::has_fixed_layout() const
{
	haus_besch_t const* const haus = besch ? besch->get_haus() : nullptr;
	return haus && !haus->can_rotate() && haus->get_all_layouts() <= 1;
}


koord fabrik_t::tiles_extent(koord& corner) const
{
	koord const size = besch->get_haus()->get_groesse(rotate);
	sint16 const reach = size.x > size.y ? size.x : size.y;
	koord const at = pos.get_2d();
	koord lo = at, hi = at;
	for (sint16 y = (sint16)-reach; y <= reach; y++) {
		for (sint16 x = (sint16)-reach; x <= reach; x++) {
			koord const k = at + koord(x, y);
			if (get_fab(welt, k) == this) {
				lo = koord(std::min(lo.x, k.x), std::min(lo.y, k.y));
				hi = koord(std::max(hi.x, k.x), std::max(hi.y, k.y));
			}
		}
	}
	corner = lo;
	return hi - lo + koord(1, 1);
}


void fabrik_t::settle_pos_at_first_rotation_corner()
{
	koord lo;
	koord const hi = lo + tiles_extent(lo) - koord(1, 1);
	// Each quarter turn takes that corner one corner on clockwise.
	koord corner;
	switch (welt->get_settings().get_rotation() & 3) {
		case 0: corner = lo; break;
		case 1: corner = koord(hi.x, lo.y); break;
		case 2: corner = hi; break;
		default: corner = koord(lo.x, hi.y); break;
	}
	grund_t const* const gr = welt->lookup_kartenboden(corner);
	gebaeude_t const* const gb = gr ? gr->find<gebaeude_t>() : nullptr;
	if (gb && gb->get_fabrik() == this) {
		pos = gb->get_pos();
	}
}


bool fabrik_t::lies_across_its_layout() const
{
	if (!has_fixed_layout()) {
		return false;
	}
	koord const size = besch->get_haus()->get_groesse(rotate);
	koord corner;
	koord const lies = tiles_extent(corner);
	return lies != size && lies == koord(size.y, size.x);
}


void fabrik_t::get_tile_list(vector_tpl<koord>& out) const
{
	out.clear();
	if (!besch) {
		return;
	}
	// The first tile is the corner of smallest x and y only in the rotation
	// the factory was built in; the area is scanned from the corner it
	// lies with now.
	koord corner;
	koord const size = tiles_extent(corner);
	for (sint16 x = 0; x < size.x; x++) {
		for (sint16 y = 0; y < size.y; y++) {
			koord const k = corner + koord(x, y);
			if (get_fab(welt, k) == this) {
				out.append(k);
			}
		}
	}
}


bool fabrik_t::has_factory_in_area(karte_t const* welt, koord from, koord to)
{
	for (sint32 y = from.y; y <= to.y; y++) {
		for (sint32 x = from.x; x <= to.x; x++) {
			if (get_fab(welt, koord((sint16)x, (sint16)y))) {
				return true;
			}
		}
	}
	return false;
}


bool fabrik_t::is_valid_site(karte_t const* welt, koord pos, koord size, bool water, uint16 climates)
{
	koord const map = welt->get_size();
	if (pos.x <= 0 || pos.y <= 0 || pos.x + size.x >= map.x || pos.y + size.y >= map.y) {
		return false;
	}
	if (!water && !welt->is_area_free(pos, size.x, size.y, nullptr, climates)) {
		return false;
	}
	if (water) {
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = 0; x < size.x; x++) {
				grund_t const* const gr = welt->lookup_kartenboden(pos + koord(x, y));
				if (!gr || !gr->ist_wasser() || gr->get_grund_hang() != 0) {
					return false;
				}
			}
		}
	}
	// Last, as it looks at a wide rim: site searches try many squares.
	return !has_factory_in_area(welt, pos - koord(5, 5), pos + size + koord(3, 3));
}
