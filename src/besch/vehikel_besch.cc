/*
 * Works out a vehicle's coupling rules, its pictures by direction and freight, and a checksum over
 * its data. Children 0 to 5 have fixed places; the leaders, trailers and freight goods behind them
 * are found by adding up the counts in the record, so counts and child order must agree.
 */
#include "vehikel_besch.h"

#include "../utils/checksum.h"
#include "bildliste2d_besch.h"
#include "skin_besch.h"
#include "ware_besch.h"
#include "xref_besch.h"

namespace {

// The name a child stands for: the referenced name while it is a
// reference, else its own; "NULL" for none.
char const* reference_name(obj_besch_t const* child)
{
	if (!child) {
		return "NULL";
	}
	if (child->get_node_type() == obj_xref) {
		return static_cast<xref_besch_t const*>(child)->get_name();
	}
	return static_cast<obj_besch_std_name_t const*>(child)->get_name();
}

// With 2 leaders and 3 trailers, the leaders are children 6 and 7, the trailers 8 to 10, and the
// goods start at 11.
constexpr uint32 first_leader = 6;

} // namespace

// The zero leader and trailer counts let can_follow and can_lead accept any partner.
vehikel_besch_t::vehikel_besch_t(uint8 wt_, uint16 speed, engine_t engine) :
	preis(0), zuladung(0), aux_value_1(1000), geschw(speed), gewicht(1), axle_load(0), leistung(1), betriebskosten(0),
	aux_value_2(0), intro_date(0), retire_date(0xFFFF), gear(64), wt(wt_), len(8), sound(-1), vorgaenger(0),
	nachfolger(0), engine_type((uint8)engine), freight_image_type(0)
{
}

ware_besch_t const* vehikel_besch_t::get_ware() const
{
	return get_child<ware_besch_t>(2);
}

skin_besch_t const* vehikel_besch_t::get_rauch() const
{
	// Smoke skins are of the node type SMOK; any other node is no smoke.
	obj_besch_t const* const smoke = get_child<obj_besch_t>(3);
	return smoke && smoke->get_node_type() == obj_smoke ? static_cast<skin_besch_t const*>(smoke) : nullptr;
}

vehikel_besch_t const* vehikel_besch_t::get_vorgaenger(int i) const
{
	// The range check keeps an index past the last leader from returning a trailer, which sits
	// right behind.
	return i >= 0 && i < vorgaenger ? get_child<vehikel_besch_t>(first_leader + (uint32)i) : nullptr;
}

vehikel_besch_t const* vehikel_besch_t::get_nachfolger(int i) const
{
	return i >= 0 && i < nachfolger ? get_child<vehikel_besch_t>(first_leader + vorgaenger + (uint32)i) : nullptr;
}

bool vehikel_besch_t::can_follow(vehikel_besch_t const* other) const
{
	if (vorgaenger == 0) {
		return true;
	}
	for (int i = 0; i < vorgaenger; i++) {
		// Entries are compared by address, so other must be the very descriptor the list refers
		// to, not one of equal name.
		if (get_vorgaenger(i) == other) {
			return true;
		}
	}
	return false;
}

bool vehikel_besch_t::can_lead(vehikel_besch_t const* other) const
{
	if (nachfolger == 0) {
		return true;
	}
	for (int i = 0; i < nachfolger; i++) {
		if (get_nachfolger(i) == other) {
			return true;
		}
	}
	return false;
}

uint16 vehikel_besch_t::get_bild_nr(uint8 direction, ware_besch_t const* freight) const
{
	if (freight_image_type > 0 && freight) {
		// Column 0 also serves a freight that is not among the listed goods.
		uint16 column = 0;
		uint32 const first_good = first_leader + vorgaenger + nachfolger;
		for (uint16 i = 0; i < freight_image_type; i++) {
			if (get_child<ware_besch_t>(first_good + i) == freight) {
				column = i;
				break;
			}
		}
		if (bildliste2d_besch_t const* const loaded = get_child<bildliste2d_besch_t>(5)) {
			bild_besch_t const* bild = loaded->get_bild(direction, column);
			// Direction 6 without a picture tries direction 2 in the same column.
			if (!bild && direction > 3) {
				bild = loaded->get_bild((uint16)(direction - 4), column);
			}
			if (bild) {
				return bild->get_nummer();
			}
		}
	}
	bildliste_besch_t const* liste = nullptr;
	// Child 5 is a plain list by direction only when the freight image type is 0. Otherwise it has
	// two dimensions, and a freight without a picture there gets the empty images of child 4.
	if (freight_image_type == 0 && freight) {
		liste = get_child<bildliste_besch_t>(5);
	}
	if (!liste) {
		liste = get_child<bildliste_besch_t>(4);
	}
	if (!liste) {
		return 0xFFFF;
	}
	bild_besch_t const* bild = liste->get_bild(direction);
	if (!bild && direction > 3) {
		bild = liste->get_bild((uint16)(direction - 4));
	}
	return bild ? bild->get_nummer() : 0xFFFF;
}

void vehikel_besch_t::calc_checksum(checksum_t* chk) const
{
	chk->input(preis);
	chk->input(zuladung);
	chk->input(aux_value_1);
	chk->input(geschw);
	chk->input(gewicht);
	chk->input(axle_load);
	chk->input(leistung);
	chk->input(betriebskosten);
	chk->input(aux_value_2);
	chk->input(intro_date);
	chk->input(retire_date);
	chk->input(gear);
	chk->input(wt);
	chk->input(len);
	chk->input(vorgaenger);
	chk->input(nachfolger);
	chk->input(engine_type);
	chk->input(reference_name(get_child<obj_besch_t>(2)));
	// Names go in instead of addresses, which can differ between runs. As both counts are summed
	// above, one leader and two trailers differ from two leaders and one trailer of the same
	// names.
	for (uint32 i = 0; i < (uint32)vorgaenger + nachfolger; i++) {
		chk->input(reference_name(get_child<obj_besch_t>(first_leader + i)));
	}
}
