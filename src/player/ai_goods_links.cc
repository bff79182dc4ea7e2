/*
 * Searches a factory's supply tree for goods connections that don't exist yet. One walk counts the
 * gaps without changing the player, and pick_root uses that count to draw a consumer at random as
 * the new root. The other walk stops at the first gap worth closing and stores it in start, ziel
 * and freight. Both go from consumer to supplier and carry the path of factories above the current
 * one, so that a supply cycle ends the descent.
 */
#include "ai_goods.h"

#include "../besch/fabrik_besch.h"
#include "../besch/fabrik_lieferant_besch.h"
#include "../besch/fabrik_produkt_besch.h"
#include "../kolfab.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../tpl/weighted_vector_tpl.h"
#include "../utils/log.h"

namespace {

// The first stock of the goods, or null.
ware_production_t const* stock_of(array_tpl<ware_production_t> const& stocks, ware_besch_t const* ware)
{
	for (uint32 i = 0; i < stocks.get_count(); i++) {
		if (stocks[i].get_typ() == ware) {
			return &stocks[i];
		}
	}
	return nullptr;
}

} // namespace


sint32 ai_goods_t::count_missing_links(fabrik_t const* fab) const
{
	vector_tpl<fabrik_t const*> path;
	return count_missing_links(fab, path);
}


// Gives the number of missing connections in the tree below fab, or -1 if it can't be supplied.
// The path is pushed and popped here, around the worker, because the worker returns from several
// places. It holds ancestors only, so a factory shared by two branches counts in both.
sint32 ai_goods_t::count_missing_links(fabrik_t const* fab, vector_tpl<fabrik_t const*>& path) const
{
	fabrik_besch_t const* const besch = fab->get_besch();
	if (besch->is_producer_only()) {
		return 0;
	}
	if (path.is_contained(fab)) {
		return -1;  // its tree leads back to it: no source for what is above
	}
	path.append(fab);
	sint32 const total = count_missing_links_below(fab, path);
	path.pop_back();
	return total;
}


sint32 ai_goods_t::count_missing_links_below(fabrik_t const* fab, vector_tpl<fabrik_t const*>& path) const
{
	fabrik_besch_t const* const besch = fab->get_besch();
	karte_t const* const welt = get_welt();
	koord const here = fab->get_pos().get_2d();
	sint32 total = 0;
	for (int slot = 0; slot < besch->get_lieferanten(); slot++) {
		ware_besch_t const* const ware = besch->get_lieferant(slot)->get_ware();
		bool found = false;
		for (koord const p : fab->get_suppliers()) {
			fabrik_t const* const s = fabrik_t::get_fab(welt, p);
			if (!s) {
				program_log->error("fabrik_t::get_fab()", "fab %s at %s does not find supplier at %s.", fab->get_name(),
				                   fab->get_pos().get_str(), p.get_str());
				continue;
			}
			if (is_forbidden(s, fab, ware)) {
				continue;
			}
			fabrik_besch_t const* const sb = s->get_besch();
			for (int i = 0; i < sb->get_produkte(); i++) {
				if (sb->get_produkt(i)->get_ware() != ware) {
					continue;
				}
				// A supplier with a broken tree is passed over, since another may still deliver
				// the goods. The gaps of all usable suppliers are added up.
				sint32 const below = count_missing_links(s, path);
				if (below < 0) {
					continue;
				}
				found = true;
				if (!has_goods_connection(p, here, ware)) {
					total++;
				}
				total += below;
			}
		}
		// One input without a usable supplier rules the factory out, so sums from earlier slots
		// are dropped.
		if (!found) {
			return -1;
		}
	}
	return total;
}


bool ai_goods_t::find_missing_link(fabrik_t* fab)
{
	vector_tpl<fabrik_t const*> path;
	return find_missing_link(fab, path);
}


bool ai_goods_t::find_missing_link(fabrik_t* fab, vector_tpl<fabrik_t const*>& path)
{
	path.append(fab);
	bool const found = find_missing_link_below(fab, path);
	path.pop_back();
	return found;
}


bool ai_goods_t::find_missing_link_below(fabrik_t* fab, vector_tpl<fabrik_t const*>& path)
{
	fabrik_besch_t const* const besch = fab->get_besch();
	karte_t const* const welt = get_welt();
	koord const here = fab->get_pos().get_2d();
	for (int slot = 0; slot < besch->get_lieferanten(); slot++) {
		ware_besch_t const* const ware = besch->get_lieferant(slot)->get_ware();
		ware_production_t const* const in = stock_of(fab->get_eingang(), ware);
		// With a max_amount of 400, stocks from 101 up are skipped. An input without a stock entry
		// counts as short.
		if (in && in->amount > in->max_amount / 4) {
			continue;  // supplied well enough
		}
		for (koord const p : fab->get_suppliers()) {
			fabrik_t* const s = fabrik_t::get_fab(welt, p);
			if (!s) {
				continue;
			}
			fabrik_besch_t const* const sb = s->get_besch();
			for (int i = 0; i < sb->get_produkte(); i++) {
				if (sb->get_produkt(i)->get_ware() != ware || is_forbidden(s, fab, ware) || has_goods_connection(p, here, ware)) {
					continue;
				}
				// The + 1 in the test below lets an empty stock count as low even when max_amount
				// is under 8 and the division gives 0.
				ware_production_t const* const out = stock_of(s->get_ausgang(), ware);
				// A supplier with nearly nothing to give needs its own supply first.
				if (out && out->amount < out->max_amount / 8 + 1 && !s->get_suppliers().empty() && !path.is_contained(s) &&
				    find_missing_link(s, path)) {
					return true;
				}
				// The three are set together, so a search that returns false leaves the old
				// values.
				start = s;
				ziel = fab;
				freight = ware;
				return true;
			}
		}
	}
	return false;
}


void ai_goods_t::pick_root()
{
	weighted_vector_tpl<fabrik_t*> candidates(20);
	for (fabrik_t* const fab : get_welt()->get_fab_list()) {
		if (!fab->get_besch()->is_consumer_only() || fab->get_status() == 0) {
			continue;
		}
		sint32 const missing = count_missing_links(fab);
		if (missing > 0) {
			// Fewer gaps weigh more: 1 gives 51, 3 gives 26, and from 100 up the weight stays at 1
			// instead of falling to 0.
			candidates.append(fab, (uint32)(100 / (missing + 1) + 1));
		}
	}
	if (!candidates.empty()) {
		root = pick_any_weighted(candidates);
	}
}
