#ifndef BAUER_FABRIKBAUER_H
#define BAUER_FABRIKBAUER_H

#include "../besch/fabrik_besch.h"
#include "../dataobj/koord3d.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/array_tpl.h"
#include "../tpl/vector_tpl.h"

class fabrik_t;
class haus_besch_t;
class karte_t;
class spieler_t;

/**
 * The registry of factory kinds, kept by name, and the builder of factories
 * and whole supply chains: a factory, then for each good it needs existing
 * producers with spare output or new ones around it, recursively. Keeps a
 * bit map of the squares near factories. Static members only.
 */
class fabrikbauer_t
{
public:
	// A consumer that new producers of a good must supply as well, and how
	// often it was found; equal when the factories are.
	struct fabs_to_crossconnect_t {
		fabrik_t* fab = nullptr;
		sint32 wanted = 0;
		fabs_to_crossconnect_t() = default;
		fabs_to_crossconnect_t(fabrik_t* fab, sint32 wanted) : fab(fab), wanted(wanted) {}
		bool operator==(fabs_to_crossconnect_t const& o) const { return fab == o.fab; }
	};

	// The distance scale of supplier placement; 40 before the first world.
	static sint32 max_factory_distance;

	// Converts the production of old data and keeps the descriptor by name;
	// an earlier one of the name is taken out (not freed).
	static bool register_besch(fabrik_besch_t* besch);

	// Drops incomplete kinds, numbers the field classes and enters each
	// kind's checksum. Always true.
	static bool alles_geladen();

	static stringhashtable_tpl<fabrik_besch_t const*> const& get_fabesch() { return table; }
	static fabrik_besch_t const* get_fabesch(char const* name) { return table.get(name); }

	// Producer products of the good among kinds of weight 1 and more that are
	// available at the date (0: no timeline); a kind with two counts twice.
	static int finde_anzahl_hersteller(ware_besch_t const* ware, uint16 time);

	// A producer of the good, chosen by weight; null when there is none.
	static fabrik_besch_t const* finde_hersteller(ware_besch_t const* ware, uint16 time);

	// A consumer-only kind allowed in one of the climates, a power plant
	// exactly when one is wanted, chosen by weight; null when there is none.
	static fabrik_besch_t const* get_random_consumer(bool electricity, uint32 climate_bits, uint16 time);

	// Whether the factory and, recursively, every producer that may supply
	// it can be turned. A chain that needs its own product counts as fixed.
	static bool chain_can_rotate(fabrik_besch_t const* besch);

	// The map of squares near factories and the supplier distance, anew
	// for a new, enlarged, loaded or turned world or after a removal.
	static void neue_karte(karte_t* welt);
	// Marks the squares within the minimum spacing of the factory.
	static void mark_factory_area(karte_t* welt, fabrik_t const* fab);
	// Whether a square lies near a factory; false off the map.
	static bool is_factory_at(sint16 x, sint16 y);

	// A random site of the size around pos that the factory site test
	// accepts, each square of the area tried once; invalid when none.
	static koord3d find_random_site(karte_t* welt, koord3d pos, sint32 radius, koord size, bool wasser,
	                                haus_besch_t const* besch, bool ignore_climates);

	// One factory at pos with its stop links and worker cities; with a
	// parent it delivers there. prod -1: the kind's own with its range.
	// Null when no tile of its building could stand.
	static fabrik_t* build_factory(karte_t* welt, koord3d const* parent, fabrik_besch_t const* besch, sint32 prod,
	                               int layout, koord3d pos, spieler_t* owner);

	// A factory and the chains of its first slots; the factories built,
	// 0 when none. pos may move (city factories find their own site).
	static int baue_hierarchie(koord3d const* parent, fabrik_besch_t const* besch, sint32 prod, int layout, koord3d* pos,
	                           spieler_t* owner, int slots);

	// Supplies one slot of a factory from spare producers and new ones;
	// the number of new factories.
	static int build_supplier_chain(fabrik_t* fab, fabrik_besch_t const* besch, int slot, spieler_t* owner);

	// Completes the newest consumer's chain, else founds a new one (a
	// power plant first while power is short); the factories built.
	static int increase_industry_density(karte_t* welt, bool tell_me);

	// Up to n attractions in the country for the public player.
	static void distribute_attractions(karte_t* welt, int n);

	// Forgets and frees every kind with its tree (tests, the end).
	static void clear_besch();

	// Frees a factory kind with its records, and its building when the
	// building builder no longer hands that out.
	static void free_besch(fabrik_besch_t* besch);

private:
	static bool chain_can_rotate(fabrik_besch_t const* besch, uint32 depth);
	static int baue_hierarchie(koord3d const* parent, fabrik_besch_t const* besch, sint32 prod, int layout, koord3d* pos,
	                           spieler_t* owner, int slots, uint32 depth);
	static int build_supplier_chain(fabrik_t* fab, fabrik_besch_t const* besch, int slot, spieler_t* owner, uint32 depth);

	// The newest consumer's next slots supplied: the factories built, -1
	// when it gained no supplier or there is nothing to complete.
	static int complete_newest_chain(karte_t* welt, bool tell_me);
	// 20 attempts at a chain around a drawn consumer; the factories built.
	static int found_new_chain(karte_t* welt, bool tell_me, bool power_plant);
	// The nearest cities, at least the minimum and within the radius up
	// to the maximum, send their workers to the factory.
	static void link_worker_cities(karte_t* welt, fabrik_t* fab);
	static bool rotate_to_savable(karte_t* welt, koord3d* pos, sint16 building_h, uint8 rotation);
	static void rotate_back(karte_t* welt, uint8 rotation, koord3d* pos);

	static array_tpl<uint8> factory_area;   // one bit a square, rows of (width + 7) / 8 bytes
	static sint32 factory_area_row;
	static sint16 factory_area_height;

	static stringhashtable_tpl<fabrik_besch_t const*> table;
	// Kinds a later one of their name replaced, freed once their successors'
	// checksums are keyed by the name.
	static vector_tpl<fabrik_besch_t*> overlaid;
	static void free_overlaid();
};

#endif
