#ifndef BAUER_WARENBAUER_H
#define BAUER_WARENBAUER_H

#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"

class ware_besch_t;

/**
 * The registry of goods types. After completion the goods list holds
 * passengers, mail and the empty goods at 0, 1 and 2, then every other
 * good in byte order of its name; a good's position is its goods index.
 * Descriptors are never freed: one replaced by a later one of its name
 * stays allocated.
 */
class warenbauer_t
{
public:
	static ware_besch_t const* passenger_goods;  // "Passagiere", index 0
	static ware_besch_t const* mail_goods;       // "Post", index 1
	static ware_besch_t const* none_goods;       // "None", index 2

	// Takes a descriptor from the reader: sets its price and keeps it by name
	// (a later one of the name replaces it) and in name order. Always true.
	static bool register_besch(ware_besch_t* besch);

	// Numbers the goods and their categories and fills the packets' index
	// table. False, with an error, when a special good is missing or there
	// are more than 254 goods: the object data cannot be used then.
	static bool alles_geladen();

	// By name, then by the name's compatibility mapping; null when neither is known.
	static ware_besch_t const* get_info_by_name(char const* name);

	// The good of a goods index (0 to get_waren_anzahl() - 1; checked).
	static ware_besch_t const* get_info(uint16 index);

	// The first good of a category; passengers, with a warning, for category
	// 0 or one no good has.
	static ware_besch_t const* get_info_by_catg(uint8 catg);

	// The first good of a category index; the empty goods when none has it.
	static ware_besch_t const* get_info_by_catg_index(uint8 catg_index);

	static uint16 get_waren_anzahl();
	static uint8 get_max_catg_index() { return max_catg_index; }

	// Value of every good = factor x base value / 1000 (1000 restores them).
	static void set_price_factor(sint32 factor);

	// Forgets every good (only replaced ones are freed), for a new object-data set or a test.
	static void clear();

private:
	// Goods a later one of their name replaced. They are freed once the set is
	// complete: the name tables are keyed by their successors' names by then,
	// and every reference leads to the successor.
	static vector_tpl<ware_besch_t*> overlaid;
	static void free_overlaid();

	static stringhashtable_tpl<ware_besch_t const*> goods_by_name;
	static vector_tpl<ware_besch_t*> goods_list;  // in goods-index order once complete
	static uint8 max_catg_index;

	static uint32 position_by_name(char const* name);  // first place whose name sorts after it
};

#endif
