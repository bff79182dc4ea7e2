// Filling a world with industry and sights: completing and founding supply
// chains, and tourist attractions in the country.
#include "fabrikbauer.h"

#include <stdio.h>

#include "../besch/haus_besch.h"
#include "../besch/haus_tile_besch.h"
#include "../boden/grund.h"
#include "../dataobj/translator.h"
#include "../kolcity.h"
#include "../kolfab.h"
#include "../kolmesg.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "hausbauer.h"

namespace {

// Log source named by the messages of power_is_short, complete_newest_chain and
// increase_industry_density.
char const* const density_who = "fabrikbauer_t::increase_industry_density()";

// The slot after the last one whose good a present supplier makes; 0 when
// no slot is served.
int next_unserved_slot(karte_t const* welt, fabrik_t const* fab)
{
	// Works by overwriting next for each served slot, so the highest one wins. With three inputs
	// of which 0 and 1 are served it returns 2; with all three served it returns 3, which equals
	// get_lieferanten() and tells the caller that nothing is left to add.
	fabrik_besch_t const* const besch = fab->get_besch();
	int next = 0;
	for (int i = 0; i < besch->get_lieferanten(); i++) {
		ware_besch_t const* const ware = besch->get_lieferant(i)->get_ware();
		for (koord const k : fab->get_suppliers()) {
			fabrik_t const* const supplier = fabrik_t::get_fab(welt, k);
			// A listed supplier position may yield no factory; it then counts as serving nothing.
			if (!supplier) {
				continue;
			}
			bool makes = false;
			for (ware_production_t const& out : supplier->get_ausgang()) {
				makes = makes || out.get_typ() == ware;
			}
			if (makes) {
				next = i + 1;
				break;
			}
		}
	}
	return next;
}

// The translated format must take its arguments in this order: factory name, city name, then the
// number of factories. With no city found, the literal "kolcity" stands in for the name.
void announce(karte_t* welt, char const* format, fabrik_t const* fab, koord at, int count)
{
	stadt_t const* const city = welt->find_nearest_city(at);
	cbuffer_t buf;
	buf.printf(translator::translate(format), translator::translate(fab->get_name()), city ? city->get_name() : "kolcity",
	           count);
	haus_tile_besch_t const* const tile = fab->get_besch()->get_haus()->get_tile(0);
	welt->get_message()->add_msg(buf.get_str(), at, message_t::industry, 209,
	                             tile ? tile->get_hintergrund(0, 0, 0) : 0xFFFF);
}

// Power produced per mille of what the other factories need.
bool power_is_short(karte_t const* welt)
{
	uint32 produced = 0;
	// Starting at 1 keeps the division below defined when no factory needs power.
	uint32 demand = 1;
	for (fabrik_t const* const fab : welt->get_fab_list()) {
		uint32 const amount = fab->get_scaled_electric_amount() >> 10;
		if (fab->get_besch()->is_electricity_producer()) {
			produced += amount;
		}
		else {
			demand += amount;
		}
	}
	// The product is formed in 64 bits, since a produced sum above about 4.29 million times 1000
	// no longer fits 32. With 300 produced and a demand of 600 the share is 500.
	uint32 const share = (uint32)((uint64)produced * 1000 / demand);
	program_log->message(density_who, "production of electricity/total production is %i/%i (%i o/oo)", (int)produced,
	                     (int)demand, (int)share);
	// A share equal to the setting still counts as short: at 500 against a setting of 500 this
	// returns true, at 501 false.
	return !(welt->get_settings().get_electric_promille() < (sint32)share);
}

}  // namespace


// Returns -1 when nothing was completed. Only the first consumer-only factory in the world's list
// is looked at; if its last slot is served, no other factory is tried.
int fabrikbauer_t::complete_newest_chain(karte_t* welt, bool tell_me)
{
	fabrik_t* consumer = nullptr;
	for (fabrik_t* const fab : welt->get_fab_list()) {
		if (fab->get_besch()->is_consumer_only()) {
			consumer = fab;
			break;
		}
	}
	if (!consumer) {
		return -1;
	}
	fabrik_besch_t const* const besch = consumer->get_besch();
	int slot = next_unserved_slot(welt, consumer);
	if (slot >= besch->get_lieferanten()) {
		return -1;
	}
	bool turned = welt->cannot_save() && !chain_can_rotate(besch);
	uint8 const rotation = welt->get_settings().get_rotation();
	if (turned) {
		// From here turned holds what rotate_to_savable reported, so the map is turned back below
		// only if that was true.
		turned = rotate_to_savable(welt, nullptr, 0, rotation);
	}
	spieler_t* const public_player = welt->get_spieler(1);
	// Taken before building, because a grown supplier list, not the number of factories built, is
	// the measure of success.
	uint32 const suppliers = consumer->get_suppliers().get_count();
	int count = 0;
	// Tries slot after slot until one brings a new supplier. If slot 1 of 3 yields none, slot 2
	// follows; after the last slot the loop ends without success.
	do {
		count += build_supplier_chain(consumer, besch, slot, public_player);
		slot++;
	} while (slot < besch->get_lieferanten() && consumer->get_suppliers().get_count() == suppliers);
	// Comes before the early return, so that a failed attempt does not leave the map turned, and
	// before the message reads the consumer's position.
	if (turned) {
		rotate_back(welt, rotation, nullptr);
	}
	if (consumer->get_suppliers().get_count() <= suppliers) {
		return -1;
	}
	program_log->message(density_who, "added ware %i to factory %s", slot, consumer->get_name());
	if (tell_me) {
		announce(welt, "Factory chain extended\nfor %s near\n%s built with\n%i factories.", consumer,
		         consumer->get_pos().get_2d(), count);
	}
	return count;
}


// Makes up to 20 attempts, each with a fresh consumer and place; every continue uses one up.
// Returns the count from baue_hierarchie for the first success, or 0 when all attempts fail.
int fabrikbauer_t::found_new_chain(karte_t* welt, bool tell_me, bool power_plant)
{
	uint16 const time = welt->get_timeline_year_month();
	koord const map = welt->get_size();
	for (int attempt = 0; attempt < 20; attempt++) {
		fabrik_besch_t const* const consumer = get_random_consumer(power_plant, 0xFF, time);
		if (!consumer) {
			continue;
		}
		bool const city_factory = consumer->get_platzierung() == fabrik_besch_t::Stadt;
		// Without a city there is nothing to draw from below, so a city factory has to be ruled
		// out first.
		if (city_factory && welt->get_staedte().empty()) {
			continue;
		}
		koord const k = city_factory ? pick_any_weighted(welt->get_staedte())->get_pos()
		                             : koord::random((uint16)map.x, (uint16)map.y);
		grund_t const* const surface = welt->lookup_kartenboden(k);
		if (!surface) {
			continue;
		}
		koord3d pos = surface->get_pos();
		haus_besch_t const* const haus = consumer->get_haus();
		int const layout = (int)random_number((uint32)(haus->get_all_layouts() - 1));
		// A factory outside the cities looks for a site around the random square, whereas a city
		// factory passes the chosen city's own position on.
		if (!city_factory) {
			pos = find_random_site(welt, pos, 20, haus->get_groesse(layout),
			                       consumer->get_platzierung() == fabrik_besch_t::Wasser, haus, false);
		}
		int count = 0;
		// A position without ground leaves count at 0, which leads to the next attempt.
		if (welt->lookup(pos)) {
			count = baue_hierarchie(nullptr, consumer, -1, layout, &pos, welt->get_spieler(1), 1);
		}
		if (count <= 0) {
			continue;
		}
		// baue_hierarchie gets the address of pos, so the factory is looked up at the value pos
		// holds after the call. If none is found there, only the message is dropped; the count is
		// still returned.
		fabrik_t const* const fab = fabrik_t::get_fab(welt, pos.get_2d());
		if (tell_me && fab) {
			announce(welt, "New factory chain\nfor %s near\n%s built with\n%i factories.", fab, pos.get_2d(), count);
		}
		return count;
	}
	return 0;
}


int fabrikbauer_t::increase_industry_density(karte_t* welt, bool tell_me)
{
	int const completed = complete_newest_chain(welt, tell_me);
	// Only -1 moves on to a new chain; a completion that reports 0 factories also ends the call.
	if (completed >= 0) {
		return completed;
	}
	if (power_is_short(welt)) {
		// If no power plant chain can be founded, control falls through to an ordinary chain.
		if (int const count = found_new_chain(welt, tell_me, true)) {
			return count;
		}
	}
	if (int const count = found_new_chain(welt, tell_me, false)) {
		return count;
	}
	program_log->warning(density_who, "No suitable city industry found => pak missing something?");
	return 0;
}


void fabrikbauer_t::distribute_attractions(karte_t* welt, int n)
{
	uint16 const time = welt->get_timeline_year_month();
	// A trial choice that ends the work early when it finds no attraction.
	if (!hausbauer_t::waehle_sehenswuerdigkeit(time, true, 4)) {
		return;
	}
	printf("Distributing %i tourist attractions ...\n", n);
	fflush(stdout);
	koord const map = welt->get_size();
	int placed = 0;
	// The budget is spent by failures in a row. For n = 3 there are 12 tries; a success sets 13,
	// which the loop's decrement turns back into 12. The loop ends with 3 placed or after 12
	// misses running. An n of 0 places nothing.
	for (int tries = 4 * n; placed < n && tries > 0; tries--) {
		koord const k = koord::random((uint16)map.x, (uint16)map.y);
		int const climate = (int)random_number(8);
		haus_besch_t const* const attraction = hausbauer_t::waehle_sehenswuerdigkeit(time, true, climate);
		// The climate just drawn may have no attraction; that costs one try.
		if (!attraction) {
			continue;
		}
		int const layout = (int)random_number((uint32)(attraction->get_all_layouts() - 1));
		grund_t const* const surface = welt->lookup_kartenboden(k);
		koord3d const site = find_random_site(welt, surface->get_pos(), 20, attraction->get_groesse(layout), false,
		                                      attraction, false);
		if (welt->lookup(site)) {
			hausbauer_t::baue(welt, welt->get_spieler(1), site, layout, attraction);
			placed++;
			tries = 4 * n + 1;  // every success grants the full number again
		}
	}
}
