// Placing factories: the map of squares near factories, the random site,
// one factory, and whole supply chains.
#include "fabrikbauer.h"

#include <stdlib.h>

#include "../besch/haus_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/waytype.h"
#include "../dataobj/translator.h"
#include "../dings/gebaeude.h"
#include "../kolcity.h"
#include "../kolfab.h"
#include "../kolhalt.h"
#include "../kolintr.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../sucher/factory_bauplatz_mit_strasse_sucher.h"
#include "../tpl/slist_tpl.h"
#include "../utils/log.h"

sint32 fabrikbauer_t::max_factory_distance = 40;
array_tpl<uint8> fabrikbauer_t::factory_area;
sint32 fabrikbauer_t::factory_area_row = 0;
sint16 fabrikbauer_t::factory_area_height = 0;

namespace {

char const* const chain_who = "fabrikbauer_t::baue_hierarchie()";

// The centres of the supplier search areas: the middle, then the rings of
// distance 1 and 2 clockwise from their top-left corner.
koord const search_offsets[25] = {
	koord(0, 0),
	koord(-1, -1), koord(0, -1), koord(1, -1), koord(1, 0), koord(1, 1), koord(0, 1), koord(-1, 1), koord(-1, 0),
	koord(-2, -2), koord(-1, -2), koord(0, -2), koord(1, -2), koord(2, -2), koord(2, -1), koord(2, 0), koord(2, 1),
	koord(2, 2), koord(1, 2), koord(0, 2), koord(-1, 2), koord(-2, 2), koord(-2, 1), koord(-2, 0), koord(-2, -1),
};

int manhattan(koord a, koord b)
{
	return abs(a.x - b.x) + abs(a.y - b.y);
}

// The first product of the good, or none.
fabrik_produkt_besch_t const* product_of(fabrik_besch_t const* besch, ware_besch_t const* ware)
{
	for (int i = 0; i < besch->get_produkte(); i++) {
		if (besch->get_produkt(i)->get_ware() == ware) {
			return besch->get_produkt(i);
		}
	}
	return nullptr;
}

// The first supplier slot of the good, or none.
fabrik_lieferant_besch_t const* slot_of(fabrik_besch_t const* besch, ware_besch_t const* ware)
{
	for (int i = 0; i < besch->get_lieferanten(); i++) {
		if (besch->get_lieferant(i)->get_ware() == ware) {
			return besch->get_lieferant(i);
		}
	}
	return nullptr;
}

// A production times a factor; 64 bits, as a production may be large.
sint64 times(sint32 production, uint16 factor)
{
	return (sint64)production * factor;
}

// What a producer makes of the good beyond what its consumers take.
sint64 spare_output(karte_t const* welt, fabrik_t const* producer, fabrik_produkt_besch_t const* product)
{
	ware_besch_t const* const ware = product->get_ware();
	sint64 spare = times(producer->get_base_production(), product->get_faktor());
	for (koord const k : producer->get_lieferziele()) {
		if (spare <= 0) {
			break;
		}
		fabrik_t const* const consumer = fabrik_t::get_fab(welt, k);
		fabrik_lieferant_besch_t const* const slot = consumer ? slot_of(consumer->get_besch(), ware) : nullptr;
		if (slot) {
			spare -= times(consumer->get_base_production(), slot->get_verbrauch());
		}
	}
	return spare;
}

void note_crossconnect(vector_tpl<fabrikbauer_t::fabs_to_crossconnect_t>& list, fabrik_t* fab)
{
	for (fabrikbauer_t::fabs_to_crossconnect_t& entry : list) {
		if (entry.fab == fab) {
			entry.wanted++;
			return;
		}
	}
	list.append(fabrikbauer_t::fabs_to_crossconnect_t(fab, 1));
}

}  // namespace


// The world turned until a building that cannot turn stands as it was
// built, so that the world can be saved again; false when no rotation
// does it, and the world and pos are as they were.
bool fabrikbauer_t::rotate_to_savable(karte_t* welt, koord3d* pos, sint16 building_h, uint8 rotation)
{
	koord3d const start = pos ? *pos : koord3d::invalid;
	for (int i = 0; i < 3 && welt->cannot_save(); i++) {
		if (pos) {
			pos->rotate90((sint16)(welt->get_size().y - building_h));
		}
		welt->rotate90();
	}
	if (!welt->cannot_save()) {
		return true;
	}
	// Buildings of object data whose pictures some rotation lacks, built
	// in different rotations: building in this one spoils nothing more.
	program_log->warning(chain_who, "no rotation lets the map be saved; the chain is built as the map stands");
	rotate_back(welt, rotation, nullptr);
	if (pos) {
		*pos = start;
	}
	return false;
}


// pos follows the world back.
void fabrikbauer_t::rotate_back(karte_t* welt, uint8 rotation, koord3d* pos)
{
	for (int i = 0; i < 4 && welt->get_settings().get_rotation() != rotation; i++) {
		if (pos) {
			pos->rotate90((sint16)(welt->get_size().y - 1));
		}
		welt->rotate90();
	}
	welt->update_map();
}


void fabrikbauer_t::neue_karte(karte_t* welt)
{
	koord const size = welt->get_size();
	factory_area_row = (size.x + 7) / 8;
	factory_area_height = size.y;
	array_tpl<uint8> fresh((uint32)(factory_area_row * size.y), 0);
	factory_area.swap(fresh);
	for (fabrik_t const* const fab : welt->get_fab_list()) {
		mark_factory_area(welt, fab);
	}
	settings_t const& s = welt->get_settings();
	if (s.get_max_factory_spacing_percent() != 0) {
		max_factory_distance = (welt->get_size_max() * s.get_max_factory_spacing_percent()) / 100;
	}
	else {
		max_factory_distance = s.get_max_factory_spacing();
	}
}


void fabrikbauer_t::mark_factory_area(karte_t* welt, fabrik_t const* fab)
{
	koord const map = welt->get_size();
	if (factory_area_row != (map.x + 7) / 8 || factory_area_height != map.y) {
		neue_karte(welt);  // the world changed size without telling: this factory is marked there
		return;
	}
	if (!fab->get_besch()) {
		return;
	}
	sint32 const s = welt->get_settings().get_min_factory_spacing();
	// The squares it stands on: its first tile is their north-west corner
	// only in the rotation it was built in.
	koord p;
	koord const size = fab->tiles_extent(p);
	sint32 const x0 = p.x - s > 0 ? p.x - s : 0;
	sint32 const y0 = p.y - s > 0 ? p.y - s : 0;
	sint32 const x1 = p.x + size.x + s < map.x - 1 ? p.x + size.x + s : map.x - 1;
	sint32 const y1 = p.y + size.y + s < map.y - 1 ? p.y + size.y + s : map.y - 1;
	for (sint32 y = y0; y < y1; y++) {
		for (sint32 x = x0; x < x1; x++) {
			factory_area[(uint32)(y * factory_area_row + x / 8)] |= (uint8)(1u << (x % 8));
		}
	}
}


bool fabrikbauer_t::is_factory_at(sint16 x, sint16 y)
{
	if (x < 0 || y < 0 || y >= factory_area_height || x / 8 >= factory_area_row) {
		return false;
	}
	return (factory_area[(uint32)(y * factory_area_row + x / 8)] >> (x % 8)) & 1;
}


koord3d fabrikbauer_t::find_random_site(karte_t* welt, koord3d pos, sint32 radius, koord size, bool wasser,
                                        haus_besch_t const* besch, bool ignore_climates)
{
	if (wasser) {
		size = size + koord(6, 6);  // the site keeps a margin of water
	}
	uint16 const climates = ignore_climates ? 0xFF : (uint16)besch->get_allowed_climate_bits();
	// Beyond the map's larger side an area holds no further square of the
	// map; a larger radius only costs time (and overflows the cell count).
	if (radius > welt->get_size_max()) {
		radius = welt->get_size_max();
	}
	koord const map = welt->get_size();
	if (radius < 0 || pos.x + radius < 0 || pos.y + radius < 0 || pos.x - radius >= map.x || pos.y - radius >= map.y) {
		return koord3d::invalid;
	}
	uint32 const diam = 2 * (uint32)radius + 1;
	uint32 const cells = diam * diam;
	// Prime to cells, as it is 1 modulo diam: every square comes once, scattered.
	uint64 const stride = (uint64)diam * (uint32)size.x * (uint32)size.y + 1;
	uint64 i = random_number(cells);
	bool const factory = besch->ist_fabrik();
	for (uint32 n = 0; n < cells; n++, i = (i + stride) % cells) {
		koord const k((sint16)(pos.x - radius + (sint32)(i / diam)), (sint16)(pos.y - radius + (sint32)(i % diam)));
		if (!welt->is_within_limits(k) || (factory && is_factory_at(k.x, k.y))) {
			continue;
		}
		if (fabrik_t::is_valid_site(welt, k, size, wasser, climates)) {
			koord3d const at = welt->lookup_kartenboden(k)->get_pos();
			return wasser ? at + koord3d(3, 3, 0) : at;
		}
	}
	return koord3d::invalid;
}


fabrik_t* fabrikbauer_t::build_factory(karte_t* welt, koord3d const* parent, fabrik_besch_t const* besch, sint32 prod,
                                       int layout, koord3d pos, spieler_t* owner)
{
	fabrik_t* const fab = new fabrik_t(welt, pos, owner, besch, prod);
	fab->build((uint8)layout, true, prod != -1);
	if (fabrik_t::get_fab(welt, fab->get_pos().get_2d()) != fab) {
		// Object data whose tiles have no pictures: nothing of it stands, and a
		// factory that nobody sees or can remove must not join the world.
		program_log->error("fabrikbauer_t::build_factory()", "%s has no tile that can stand in layout %i; it is not built",
		                   besch->get_name(), layout);
		delete fab;
		return nullptr;
	}
	if (parent) {
		// Only now: the building settles the square the factory is known
		// by, which the consumer lists it at.
		fab->add_lieferziel(parent->get_2d());
	}
	welt->insert_factory(fab);
	mark_factory_area(welt, fab);

	koord const size = besch->get_haus()->get_groesse(layout);
	koord const at = pos.get_2d();
	if (besch->get_platzierung() == fabrik_besch_t::Wasser) {
		// Ships load at the factory itself: a public dock on its water squares.
		halthandle_t const halt = haltestelle_t::create_halt(welt, at, welt->get_spieler(1));
		if (halt.is_bound()) {
			for (sint16 y = 0; y < size.y; y++) {
				for (sint16 x = 0; x < size.x; x++) {
					grund_t* const gr = welt->lookup_kartenboden(at + koord(x, y));
					if (gr && gr->ist_wasser() && !gr->hat_weg(water_wt) && gr->find<gebaeude_t>()) {
						halt->add_grund(gr);
					}
				}
			}
			halt->set_name(translator::translate(besch->get_name()));
			halt->rebuild_station_type();
		}
	}
	else {
		for (sint16 y = 0; y <= size.y; y++) {
			for (sint16 x = 0; x <= size.x; x++) {
				planquadrat_t const* const pl = welt->access(at + koord(x, y));
				for (uint8 i = 0; pl && i < pl->get_haltlist_count(); i++) {
					halthandle_t const h = pl->get_haltlist()[i];
					if (h.is_bound()) {
						h->verbinde_fabriken();
					}
				}
			}
		}
	}
	if (besch->get_pax_level() > 0) {
		link_worker_cities(welt, fab);
	}
	return fab;
}


void fabrikbauer_t::link_worker_cities(karte_t* welt, fabrik_t* fab)
{
	// Nearest first; cities at the same distance keep the world's order.
	koord const at = fab->get_pos().get_2d();
	vector_tpl<stadt_t*> by_distance;
	for (stadt_t* const city : welt->get_staedte()) {
		int const d = manhattan(city->get_pos(), at);
		uint32 i = by_distance.get_count();
		while (i > 0 && manhattan(by_distance[i - 1]->get_pos(), at) > d) {
			i--;
		}
		by_distance.insert_at(i, city);
	}
	settings_t const& s = welt->get_settings();
	for (stadt_t* const city : by_distance) {
		sint32 const linked = (sint32)fab->get_target_cities().get_count();
		if (linked >= s.get_factory_worker_maximum_towns()) {
			break;
		}
		if (linked < s.get_factory_worker_minimum_towns() || manhattan(city->get_pos(), at) < s.get_factory_worker_radius()) {
			fab->add_target_city(city);
		}
	}
}


int fabrikbauer_t::baue_hierarchie(koord3d const* parent, fabrik_besch_t const* besch, sint32 prod, int layout,
                                   koord3d* pos, spieler_t* owner, int slots)
{
	return baue_hierarchie(parent, besch, prod, layout, pos, owner, slots, 0);
}


int fabrikbauer_t::baue_hierarchie(koord3d const* parent, fabrik_besch_t const* besch, sint32 prod, int layout,
                                   koord3d* pos, spieler_t* owner, int slots, uint32 depth)
{
	karte_t* const welt = owner->get_welt();
	if (!besch) {
		return 0;
	}
	bool const city_factory = besch->get_platzierung() == fabrik_besch_t::Stadt;
	if (city_factory && welt->get_staedte().empty()) {
		return 0;
	}
	// A chain deeper than there are kinds repeats itself: object data in which
	// a factory needs, through its producers, its own product.
	if (depth > table.get_count()) {
		program_log->error(chain_who, "the chain of %s needs its own product; it ends here", besch->get_name());
		return 0;
	}
	haus_besch_t const* const haus = besch->get_haus();
	bool turned = welt->cannot_save() && !parent && !chain_can_rotate(besch);
	uint8 const rotation = welt->get_settings().get_rotation();
	if (turned) {
		turned = rotate_to_savable(welt, pos, haus->get_h(layout), rotation);
	}

	if (city_factory) {
		stadt_t const* const city = welt->find_nearest_city(pos->get_2d());
		factory_bauplatz_mit_strasse_sucher_t finder(welt);
		koord const size = haus->get_groesse();
		climate_bits const climates = (climate_bits)haus->get_allowed_climate_bits();
		koord site = finder.suche_platz(city->get_pos(), size.x, size.y, climates);
		koord turned_site = koord::invalid;
		if (size.x != size.y && haus->get_all_layouts() > 1 && haus->can_rotate() &&
		    (site == koord::invalid || random_number(256) < 128)) {
			turned_site = finder.suche_platz(city->get_pos(), size.y, size.x, climates);
		}
		layout = (int)random_number(haus->get_all_layouts());
		if (turned_site != koord::invalid) {
			site = turned_site;
			layout |= 1;
		}
		else if (size.x != size.y) {
			layout &= 2;
		}
		if (!haus->can_rotate()) {
			layout = 0;
		}
		INT_CHECK("fabrikbauer");
		if (site == koord::invalid) {
			if (turned) {
				rotate_back(welt, rotation, pos);
			}
			return 0;
		}
		*pos = welt->lookup_kartenboden(site)->get_pos();
	}

	program_log->message(chain_who, "Construction of %s at (%i,%i).", besch->get_name(), pos->x, pos->y);
	INT_CHECK("fabrikbauer");
	fabrik_t* const fab = build_factory(welt, parent, besch, prod, layout, *pos, owner);
	INT_CHECK("fabrikbauer");
	if (!fab) {
		if (turned) {
			rotate_back(welt, rotation, pos);
		}
		return 0;
	}
	int count = 1;
	for (int i = 0; i < besch->get_lieferanten() && i < slots; i++) {
		count += build_supplier_chain(fab, besch, i, owner, depth);
	}

	if (!parent) {
		program_log->message(chain_who, "update karte");
		INT_CHECK("fabrikbauer");
		if (turned) {
			rotate_back(welt, rotation, pos);
		}
	}
	return count;
}


int fabrikbauer_t::build_supplier_chain(fabrik_t* fab, fabrik_besch_t const* besch, int slot, spieler_t* owner)
{
	return build_supplier_chain(fab, besch, slot, owner, 0);
}


int fabrikbauer_t::build_supplier_chain(fabrik_t* fab, fabrik_besch_t const* besch, int slot, spieler_t* owner,
                                        uint32 depth)
{
	karte_t* const welt = owner->get_welt();
	fabrik_lieferant_besch_t const* const supplier = besch->get_lieferant(slot);
	ware_besch_t const* const ware = supplier->get_ware();
	char const* const ware_name = translator::translate(ware->get_name());
	uint16 const time = welt->get_timeline_year_month();
	if (finde_anzahl_hersteller(ware, time) == 0) {
		program_log->error(chain_who, "No producer for %s found, chain uncomplete!", ware_name);
		return 0;
	}
	koord3d const fab_pos = fab->get_pos();
	koord const here = fab_pos.get_2d();
	sint64 demand = times(fab->get_base_production(), supplier->get_verbrauch());
	int const wanted = supplier->get_anzahl();
	int found = 0;
	program_log->message(chain_who, "lieferanten %i, lcount %i (need %i of %s)", besch->get_lieferanten(), wanted, (int)demand,
	                     ware_name);

	// Producers that exist: spare output first, a full one now and then.
	vector_tpl<fabrik_t*> crossconnected;
	vector_tpl<fabs_to_crossconnect_t> consumers;
	sint16 const crossconnect_factor = welt->get_settings().get_crossconnect_factor();
	for (fabrik_t* const producer : welt->get_fab_list()) {
		if (!((wanted == 0 && demand > 0) || found < wanted)) {
			break;
		}
		fabrik_produkt_besch_t const* const product = product_of(producer->get_besch(), ware);
		if (!product || manhattan(producer->get_pos().get_2d(), here) <= 6 || producer->get_lieferziele().get_count() > 9) {
			continue;
		}
		sint64 const spare = spare_output(welt, producer, product);
		if (spare > 0) {
			producer->add_lieferziel(here);
			demand -= spare;
			program_log->message(chain_who, "supplier %s can supply approx %i of %s to us", producer->get_besch()->get_name(),
			                     (int)spare, ware_name);
		}
		else if ((sint32)random_number(100) < crossconnect_factor) {
			crossconnected.append(producer);
			for (koord const k : producer->get_lieferziele()) {
				if (fabrik_t* const consumer = fabrik_t::get_fab(welt, k)) {
					note_crossconnect(consumers, consumer);
				}
			}
		}
		else {
			continue;
		}
		found++;
	}
	INT_CHECK("fabrikbauer");

	// New producers around the factory, one search area after the other.
	int count = 0;
	int retry = 0;
	fabrik_besch_t const* producer = nullptr;
	vector_tpl<fabrik_t*> new_factories;
	for (int pass = 0; pass < 50 && (wanted == 0 || found < wanted) && demand > 0; pass++) {
		if (retry == 0 || retry > 25) {
			producer = finde_hersteller(ware, time);
			if (!producer) {
				if (!besch->is_consumer_only()) {
					program_log->error(chain_who, "no produder for %s yet!", ware_name);
					return count;
				}
				program_log->warning(chain_who, "no produder for %s yet!", ware_name);
				break;
			}
			if (producer == besch) {
				// Damaged object data: a factory that makes what it needs.
				program_log->error(chain_who, "found myself! (pak corrupted?)");
				return count;
			}
			retry = 0;
		}
		haus_besch_t const* const haus = producer->get_haus();
		int const layout = (int)random_number((uint32)(haus->get_all_layouts() - 1));
		koord const centre = here + search_offsets[retry % 25] * (max_factory_distance * 2);
		koord3d site = find_random_site(welt, koord3d(centre, fab_pos.z), max_factory_distance, haus->get_groesse(layout),
		                                producer->get_platzierung() == fabrik_besch_t::Wasser, haus, pass > 40);
		INT_CHECK("fabrikbauer");
		if (site == koord3d::invalid) {
			program_log->message(chain_who, "failed to built lieferant %s around (%i,%i) r=%i for %s.", producer->get_name(),
			                     centre.x, centre.y, layout, besch->get_name());
			retry++;
			continue;
		}
		program_log->message(chain_who, "Try to built lieferant %s at (%i,%i) r=%i for %s.", producer->get_name(), site.x,
		                     site.y, layout, besch->get_name());
		count += baue_hierarchie(&fab_pos, producer, -1, layout, &site, owner, 10000, depth + 1);
		found++;
		INT_CHECK("fabrikbauer");
		if (fabrik_t* const built = fabrik_t::get_fab(welt, site.get_2d())) {
			new_factories.append(built);
			fabrik_produkt_besch_t const* const product = product_of(built->get_besch(), ware);
			sint64 const supply = product ? times(built->get_base_production(), product->get_faktor()) : 0;
			demand -= supply;
			program_log->message(chain_who, "new supplier %s can supply approx %i of %s to us", built->get_name(), (int)supply,
			                     ware_name);
			retry = 0;
		}
	}

	for (fabrik_t* const producer_fab : crossconnected) {
		producer_fab->add_lieferziel(here);
	}
	for (fabrik_t* const built : new_factories) {
		for (uint32 i = 0; i < consumers.get_count();) {
			consumers[i].wanted--;
			built->add_lieferziel(consumers[i].fab->get_pos().get_2d());
			if (consumers[i].wanted < 0) {
				consumers.remove_at(i);
				continue;
			}
			i++;
		}
	}
	INT_CHECK("fabrikbauer");
	return count;
}
