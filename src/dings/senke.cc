/*
 * Moves power from a net to one factory and turns the delivery into income. step reports the
 * factory's demand to the net, hands over a share based on the demand of the step before, and lets
 * account collect the amounts until a payment falls due. sync_step runs apart from that and blinks
 * the image from the same last_demand and delivered. step_all reaches an object only after
 * laden_abschliessen has put it in senke_list, and the destructor takes it out again.
 */
#include "senke.h"

#include <cstdint>

#include "../besch/fabrik_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/powernet.h"
#include "../dataobj/translator.h"
#include "../kolfab.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"

slist_tpl<senke_t*> senke_t::senke_list;

namespace {

// Payment falls due once this much demand is accounted.
constexpr sint32 payment_threshold = 4096000;

// Adds to an accumulator without overflowing it.
void add_clamped(sint32& acc, uint64 amount)
{
	// Needs acc to be zero or more, which holds because both accumulators start at 0 or 1 and only
	// grow between resets.
	uint64 const room = (uint64)(INT32_MAX - acc);
	acc = amount >= room ? INT32_MAX : (sint32)(acc + (sint64)amount);
}

// An amount accounted over delta ms, scaled to a month of 2^18 ms.
uint64 scaled(uint64 amount, sint16 month_bits)
{
	// With 16 month bits the amount is multiplied by 4, with 20 it is divided by 4. Shifting by 64
	// or more is undefined in C++, hence the limits; a product too large for 64 bits becomes the
	// maximum.
	if (month_bits <= 17) {
		int const shift = 18 - month_bits;
		return shift >= 64 || amount > (UINT64_MAX >> shift) ? UINT64_MAX : amount << shift;
	}
	int const shift = month_bits - 18;
	return shift >= 64 ? 0 : amount >> shift;
}

} // namespace

senke_t::senke_t(karte_t* welt, koord3d pos, spieler_t* sp) :
	leitung_t(welt, pos, sp)
{
	init();
	if (sp) {
		sp->book_at(welt->get_settings().cost_transformer, pos.get_2d(), spieler_t::COST_CONSTRUCTION);
	}
}


senke_t::senke_t(karte_t* welt, loadsave_t* file) :
	leitung_t(welt, koord3d::invalid, nullptr)
{
	init();
	rdwr(file);
}


void senke_t::init()
{
	income_acc = 0;
	demand_acc = 1;
	fab = nullptr;
	blink_time = 0;
	image_time = 0;
	last_demand = 0;
	delivered = 0;
	welt->add_sync_steppable(this);
}


senke_t::~senke_t()
{
	welt->remove_sync_steppable(this);
	leave_transformer(fab);
	senke_list.remove(this);
}


void senke_t::laden_abschliessen()
{
	fab = finish_transformer(fab, skinverwaltung_t::misc_power_dest);
	senke_list.insert(this);
}


uint32 senke_t::share(uint64 supply, uint64 demand, uint32 last_demand)
{
	if (demand == 0) {
		return 0;
	}
	// Rounded down to whole 32nds: supply 300 for demand 400 gives q = 24, so a last_demand of
	// 1000 yields 750.
	uint64 const q = supply * 32 / demand;
	// A share of a whole or more is capped before q * last_demand could overflow.
	return q >= 32 ? last_demand : (uint32)(q * last_demand / 32);
}


void senke_t::step(long delta)
{
	if (!fab || delta == 0) {
		return;
	}
	uint32 const p = fab->get_power_demand();
	powernet_t* const net = get_net();
	net->add_demand(p);
	delivered = share(net->get_supply(), net->get_demand(), last_demand);
	fab->add_power(delivered);
	fab->add_power_demand(p - delivered);
	// Must run before last_demand takes the new value, because delivered was cut from the old one.
	account(delta);
	last_demand = p;
}


void senke_t::account(long delta)
{
	// 64-bit products: delta times a large demand does not fit 32 bits.
	uint64 const ms = (uint32)delta;
	uint64 a = ms * last_demand / 1024;
	uint64 e = ms * delivered / 1024;
	fabrik_besch_t const* const besch = fab->get_besch();
	if (!besch || besch->get_electric_amount() != 65535) {
		sint16 const bits = welt->get_settings().get_bits_per_month();
		a = scaled(a, bits);
		e = scaled(e, bits);
	}
	add_clamped(demand_acc, a);
	add_clamped(income_acc, e);
	if (demand_acc > payment_threshold) {
		if (spieler_t* const sp = get_besitzer()) {
			// Pays the collected income divided by 2048: 4096000 pays 2000. Without an owner it is
			// dropped by the reset below.
			sp->book_at(income_acc >> 11, get_pos().get_2d(), spieler_t::COST_POWERLINES);
		}
		income_acc = 0;
		demand_acc = 1;
	}
}


void senke_t::step_all(long delta)
{
	for (senke_t* s : senke_list) {
		s->step(delta);
	}
}


void senke_t::neue_karte()
{
	senke_list.clear();
}


void senke_t::factory_gone(fabrik_t const* const gone)
{
	for (senke_t* const s : senke_list) {
		if (s->fab == gone) {
			// Only the pointer is cleared; deleting the object here would change the list while it
			// is walked.
			s->fab = nullptr;
		}
	}
}


uint32 senke_t::blink_load(uint32 delivered, uint32 last_demand)
{
	// The caller rules out a last_demand of 0. 50 of 1000 gives 51, raised to 128; 950 of 1000
	// gives 972, lowered to 896; 0 and 1024 stay.
	uint32 load = (uint32)((uint64)delivered * 1024 / last_demand);
	if (load >= 1 && load <= 127) {
		load = 128;
	}
	else if (load >= 897 && load <= 1023) {
		load = 896;
	}
	return load;
}


bool senke_t::sync_step(long delta_t)
{
	if (!fab) {
		return false;
	}
	blink_time += (sint32)delta_t;
	if (blink_time > 1024) {
		blink_time %= 1024;
	}
	image_time += (sint32)delta_t;
	if (image_time <= 64) {
		return true;
	}
	image_time %= 64;
	skin_besch_t const* const skin = skinverwaltung_t::misc_power_dest;
	bool on = false;
	if (last_demand != 0) {
		on = (uint32)blink_time <= blink_load(delivered, last_demand);
	}
	change_bild(transformer_bild(skin, on));
	return true;
}


void senke_t::info(cbuffer_t& buf) const
{
	ding_t::info(buf);
	buf.printf(translator::translate("Net ID: %lu\n"), (unsigned long)(get_net() ? get_net()->get_id() : 0));
	buf.printf(translator::translate("Demand: %u MW\n"), last_demand >> 12);
	buf.printf(translator::translate("Act. load: %u MW\n"), delivered >> 12);
	buf.printf(translator::translate("Supplied: %u %%"), (uint32)((uint64)delivered * 100 / (last_demand ? last_demand : 1)));
	buf.append("\n\n");
}
