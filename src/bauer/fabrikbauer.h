#ifndef BAUER_FABRIKBAUER_H
#define BAUER_FABRIKBAUER_H

#include "../besch/fabrik_besch.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"

/**
 * The registry of factory kinds, kept by name. Static members only; the
 * building of factories and supply chains joins it with the factories.
 */
class fabrikbauer_t
{
public:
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

	// Forgets and frees every kind with its tree (tests, the end).
	static void clear_besch();

	// Frees a factory kind with its records, and its building when the
	// building builder no longer hands that out.
	static void free_besch(fabrik_besch_t* besch);

private:
	static bool chain_can_rotate(fabrik_besch_t const* besch, uint32 depth);

	static stringhashtable_tpl<fabrik_besch_t const*> table;
	// Kinds a later one of their name replaced, freed once their successors'
	// checksums are keyed by the name.
	static vector_tpl<fabrik_besch_t*> overlaid;
	static void free_overlaid();
};

#endif
