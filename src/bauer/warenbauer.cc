/*
 * Collects goods descriptors, numbers them and answers lookups by name, index and category.
 * Registration keeps the ordinary goods sorted by name and the three special ones apart in their
 * static pointers. Completion then puts the special goods in front, fixes goods and category
 * indices and fills the table that packets use. It has to run once per set, after the last
 * registration, because positions are final only then and the lookups by index rely on them.
 * Clearing returns everything to the empty state before another set is registered.
 */
#include "warenbauer.h"

#include <cstring>

#include "../besch/reader/obj_reader.h"
#include "../besch/spezial_obj_tpl.h"
#include "../besch/ware_besch.h"
#include "../dataobj/translator.h"
#include "../kolware.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

ware_besch_t const* warenbauer_t::passenger_goods = nullptr;
ware_besch_t const* warenbauer_t::mail_goods = nullptr;
ware_besch_t const* warenbauer_t::none_goods = nullptr;
uint8 warenbauer_t::max_catg_index = 0;
stringhashtable_tpl<ware_besch_t const*> warenbauer_t::goods_by_name;
vector_tpl<ware_besch_t*> warenbauer_t::goods_list;
vector_tpl<ware_besch_t*> warenbauer_t::overlaid;

namespace {

// Ties each static pointer to the name that fills it. The null pair ends the table, and
// alles_geladen walks it up to there.
spezial_obj_tpl<ware_besch_t> const special_objects[] = {
	{ &warenbauer_t::passenger_goods, "Passagiere" },
	{ &warenbauer_t::mail_goods, "Post" },
	{ &warenbauer_t::none_goods, "None" },
	{ nullptr, nullptr }
};

} // namespace

// Binary search for the upper bound. With Holz, Kohle and Stahl in the list, Milch is compared
// with Kohle, then with Stahl, and gets position 2.
uint32 warenbauer_t::position_by_name(char const* name)
{
	uint32 low = 0;
	uint32 high = goods_list.get_count();
	while (low < high) {
		uint32 const mid = low + (high - low) / 2;
		if (strcmp(name, goods_list[mid]->get_name()) < 0) {
			high = mid;
		}
		else {
			low = mid + 1;
		}
	}
	return low;
}

bool warenbauer_t::register_besch(ware_besch_t* besch)
{
	besch->preis = besch->value;
	::register_besch(special_objects, static_cast<ware_besch_t const*>(besch));
	char const* const name = besch->get_name();
	if (ware_besch_t const* const old = goods_by_name.remove(name)) {
		program_log->warning("warenbauer_t::register_besch()", "Object %s was overlaid by addon!", name);
		goods_list.remove(const_cast<ware_besch_t*>(old));
		overlaid.append(const_cast<ware_besch_t*>(old));
	}
	goods_by_name.put(name, besch);
	// Relies on the static pointers having been set above. Special goods get their fixed index and
	// stay out of the sorted list until completion; among the others they would upset the search
	// by name.
	if (besch == passenger_goods) {
		besch->index = 0;
	}
	else if (besch == mail_goods) {
		besch->index = 1;
	}
	else if (besch == none_goods) {
		besch->index = 2;
	}
	else {
		goods_list.insert_at(position_by_name(name), besch);
	}
	return true;
}

bool warenbauer_t::alles_geladen()
{
	char const* const who = "warenbauer_t::alles_geladen()";
	free_overlaid();
	bool complete = true;
	// Goes through all entries before giving up, so that every missing good is reported at once.
	for (spezial_obj_tpl<ware_besch_t> const* entry = special_objects; entry->name; entry++) {
		if (!*entry->besch) {
			program_log->error(who, "%s-object %s not found.\n*** PLEASE INSTALL PROPER BASE FILE AND CHECK PATH ***",
			                   "ware_besch_t", entry->name);
			complete = false;
		}
	}
	if (!complete) {
		return false;
	}
	// Inserted at the front in reverse order, which gives passengers 0, mail 1 and the empty goods
	// 2, matching the indices set at registration.
	goods_list.insert_at(0, const_cast<ware_besch_t*>(none_goods));
	goods_list.insert_at(0, const_cast<ware_besch_t*>(mail_goods));
	goods_list.insert_at(0, const_cast<ware_besch_t*>(passenger_goods));
	uint32 const count = goods_list.get_count();
	if (count > 254) {
		program_log->error(who, "Too many different goods %i>255", (int)count - 1);
		return false;
	}
	for (uint32 i = 3; i < count; i++) {
		goods_list[i]->index = (uint8)i;
	}

	max_catg_index = 0;
	// Each good of category 0 gets a category index of its own, then each other category shares
	// one. Categories 0, 0, 0, 0, 3, 3, 5 become 0, 1, 2, 3, 4, 4, 5, and the maximum ends at 6,
	// one past the last index.
	for (ware_besch_t* const besch : goods_list) {
		if (besch->catg == 0) {
			besch->catg_index = max_catg_index++;
		}
	}
	// One entry per category value: 255 fits too, 0 means no index yet.
	uint8 catg_index_of[256] = {};
	for (ware_besch_t* const besch : goods_list) {
		if (besch->catg != 0) {
			if (catg_index_of[besch->catg] == 0) {
				catg_index_of[besch->catg] = max_catg_index++;
			}
			besch->catg_index = catg_index_of[besch->catg];
		}
	}

	for (uint32 j = 0; j < 256; j++) {
		// The rest of the table is cleared too, so no entry of an earlier set remains.
		if (j >= count) {
			ware_t::descriptor_by_index[j] = nullptr;
			continue;
		}
		ware_besch_t* const besch = goods_list[j];
		kol_assert(besch->get_index() == j);
		ware_t::descriptor_by_index[j] = besch;
		// Colour 255 asks for one derived from the index: index 3 gives 8 % 207 + 20 = 28, index
		// 30 gives 224 % 207 + 20 = 37.
		if (besch->color == 255) {
			besch->color = j == 0 ? 212 : j == 1 ? 171 : (uint8)((8 * j - 16) % 207 + 20);
		}
	}
	// Packets of the empty goods have no descriptor.
	ware_t::descriptor_by_index[2] = nullptr;
	program_log->message(who, "total goods %i, different kind of categories %i", (int)count, (int)max_catg_index);
	return true;
}

ware_besch_t const* warenbauer_t::get_info_by_name(char const* name)
{
	if (ware_besch_t const* const besch = goods_by_name.get(name)) {
		return besch;
	}
	return goods_by_name.get(translator::get_compat_name(name));
}

ware_besch_t const* warenbauer_t::get_info(uint16 index)
{
	return goods_list[index];
}

ware_besch_t const* warenbauer_t::get_info_by_catg(uint8 catg)
{
	if (catg > 0) {
		for (ware_besch_t const* const besch : goods_list) {
			if (besch->get_catg() == catg) {
				return besch;
			}
		}
	}
	program_log->warning("warenbauer_t::get_info()", "No info for good catg %d available, set to passengers", catg);
	return passenger_goods;
}

ware_besch_t const* warenbauer_t::get_info_by_catg_index(uint8 catg_index)
{
	for (ware_besch_t const* const besch : goods_list) {
		if (besch->get_catg_index() == catg_index) {
			return besch;
		}
	}
	// Position 2 holds the empty goods only after alles_geladen has succeeded.
	return goods_list[2];
}

uint16 warenbauer_t::get_waren_anzahl()
{
	return (uint16)goods_list.get_count();
}

// Starts from the base value each time, so repeated calls do not add up. A value of 70 at factor
// 1500 gives 105; 50000 would give 75000 and is held at 65535.
void warenbauer_t::set_price_factor(sint32 factor)
{
	for (ware_besch_t* const besch : goods_list) {
		// A price holds 16 bits: a large factor gives the highest one, never a wrapped one.
		sint64 const price = (sint64)factor * besch->value / 1000;
		besch->preis = (uint16)(price < 0 ? 0 : price > 65535 ? 65535 : price);
	}
}

void warenbauer_t::free_overlaid()
{
	while (!overlaid.empty()) {
		obj_reader_t::delete_replaced(overlaid.pop_back());
	}
}

void warenbauer_t::clear()
{
	free_overlaid();
	goods_by_name.clear();
	goods_list.clear();
	// The special pointers must be null again, or alles_geladen would take goods of the old set
	// for present ones.
	passenger_goods = mail_goods = none_goods = nullptr;
	max_catg_index = 0;
	for (ware_besch_t const*& entry : ware_t::descriptor_by_index) {
		entry = nullptr;
	}
}
