/*
 * Answers text questions about a kind of freight and feeds its numbers into a checksum. The unit
 * text comes from a child node, the category name from a fixed table.
 */
#include "ware_besch.h"

#include "../utils/checksum.h"
#include "text_besch.h"

namespace {

char const* const catg_names[32] = {
	"special freight", "CATEGORY_01", "CATEGORY_02", "CATEGORY_03", "CATEGORY_04", "CATEGORY_05", "CATEGORY_06",
	"CATEGORY_07", "CATEGORY_08", "CATEGORY_09", "CATEGORY_10", "CATEGORY_11", "CATEGORY_12", "CATEGORY_13",
	"CATEGORY_14", "CATEGORY_15", "CATEGORY_16", "CATEGORY_17", "CATEGORY_18", "CATEGORY_19", "CATEGORY_20",
	"CATEGORY_21", "CATEGORY_22", "CATEGORY_23", "CATEGORY_24", "CATEGORY_25", "CATEGORY_26", "CATEGORY_27",
	"CATEGORY_28", "CATEGORY_29", "CATEGORY_30", "CATEGORY_31",
};

} // namespace

char const* ware_besch_t::get_mass() const
{
	text_besch_t const* const mass = get_child<text_besch_t>(2);
	return mass ? mass->get_text() : "";
}

char const* ware_besch_t::get_catg_name() const
{
	// The mask keeps the index inside the 32 entries: category 33 reads entry 1.
	return catg_names[catg & 31];
}

void ware_besch_t::calc_checksum(checksum_t* chk) const
{
	// index and color are not summed.
	chk->input(preis);
	chk->input(value);
	chk->input(catg);
	chk->input(catg_index);
	chk->input(speed_bonus);
	chk->input(weight_per_unit);
}
