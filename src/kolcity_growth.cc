// City growth: growth points, citizens and the buildings they ask for,
// renovation, attractions, monuments and new industry.
#include "kolcity.h"

#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/fabrik_lieferant_besch.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/translator.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "kolintr.h"
#include "kolmesg.h"
#include "koltools.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "sucher/bauplatz_mit_strasse_sucher.h"
#include "sucher/denkmal_platz_sucher.h"
#include "utils/cbuffer.h"
#include "utils/kolstring.h"
#include "utils/log.h"
#include "gui/reliefkarte.h"

namespace {

// The neighbours of a square: the four sides first (their roads give the
// street mask), then the corners.
koord const neighbours[8] = {
	koord(0, 1), koord(1, 0), koord(0, -1), koord(-1, 0), koord(-1, -1), koord(1, -1), koord(-1, 1), koord(1, 1)
};

// The layout of a new building by the roads on its four sides.
int const layout_by_streets[16] = { 0, 0, 1, 4, 2, 0, 5, 1, 3, 7, 1, 0, 6, 3, 2, 0 };

// The layout of a new building by its street mask, among those it has: a
// house of one layout wider than deep has no turned one.
int house_layout(haus_besch_t const* h, uint8 mask)
{
	// Bit i of the mask stands for neighbours[i], so roads at (0, 1) and (1, 0) give mask 3 and
	// layout 4; a house without a layout 4 falls back to layout 0.
	int const layout = layout_by_streets[mask & 15];
	return h->has_layout(layout) ? layout : 0;
}

// The highest corner of a square decides its climate for buildings.
int climate_at(karte_t const* welt, koord k)
{
	return welt->get_climate(welt->highest_corner_hgt(k));
}

}  // namespace


namespace {

// served x multiplier x 64 / of, taken as 32 bits; in 128 bits, since a
// damaged savegame's statistics may fill 64.
sint32 served_ratio(sint64 served, sint32 multiplier, __int128 of)
{
	// The divisor must not be 0, which the callers see to. With 50 served of 100 generated and a
	// multiplier of 40, the call gets 101 as divisor and yields 50 x 2560 / 101 = 1267.
	return (sint32)(sint64)((__int128)served * ((__int128)multiplier * 64) / of);
}

}  // namespace


// Turns this month's service into growth points, which grow() later spends. The goods statistics
// are booked first, because the goods ratio below reads them and because they are kept even for a
// city whose growth is switched off.
void stadt_t::add_growth_points()
{
	// The goods supply of the end consumers among the city's factories.
	for (factory_entry_t const& e : target_factories_pax.get_entries()) {
		fabrik_t const* const fab = e.fab;
		// Only a factory that delivers to nobody but has suppliers counts as an end consumer;
		// entries without a factory or descriptor are passed over.
		if (!fab || !fab->get_besch() || !fab->get_lieferziele().empty() || fab->get_suppliers().empty()) {
			continue;
		}
		fabrik_besch_t const* const besch = fab->get_besch();
		for (int i = 0; i < besch->get_lieferanten(); i++) {
			// Inputs are counted, not amounts: a factory with three inputs, two of them in stock,
			// books 3 needed and 2 received at each call.
			book_statistic(HIST_GOODS_NEEDED, 1);
			if (fab->get_input_stock(besch->get_lieferant(i)->get_ware()) > 0) {
				book_statistic(HIST_GOODS_RECIEVED, 1);
			}
		}
	}
	if (!citygrowth) {
		growth_points = 0;
		return;
	}
	settings_t const& s = welt->get_settings();
	// Row 0 is the running month and already holds the goods booked in the loop above.
	sint64 const* const m = city_history_month[0];
	// The 1 added to the generated count keeps the division defined at the start of a month. It is
	// added in 128 bits, so that even the largest 64-bit count does not overflow.
	sint32 const pas = served_ratio(m[HIST_PAS_TRANSPORTED], s.get_passenger_multiplier(), (__int128)m[HIST_PAS_GENERATED] + 1);
	sint32 const mail = served_ratio(m[HIST_MAIL_TRANSPORTED], s.get_mail_multiplier(), (__int128)m[HIST_MAIL_GENERATED] + 1);
	// Nothing is added to this divisor, so its zero case is taken out beforehand; fully supplied
	// consumers thus yield exactly 64 x the multiplier.
	sint32 const goods = m[HIST_GOODS_NEEDED] == 0 ? 0 : served_ratio(m[HIST_GOODS_RECIEVED], s.get_goods_multiplier(), m[HIST_GOODS_NEEDED]);
	sint32 const divisor = citizens <= 999 ? s.get_growthfactor_small()
		: citizens <= 9999 ? s.get_growthfactor_medium() : s.get_growthfactor_large();
	// A growth factor of 0 stops growth instead of dividing by it.
	if (divisor > 0) {
		// The sum is formed in 64 bits and then held to the range of 32, so a very high ratio or a
		// small growth factor cannot wrap the points. Ratios adding up to 1267 with a growth
		// factor of 400 give 3 points.
		sint64 const points = growth_points + ((sint64)pas + mail + goods) / divisor;
		growth_points = points > INT32_MAX ? INT32_MAX : points < INT32_MIN ? INT32_MIN : (sint32)points;
	}
}


namespace {

// A city's weight in a list of destinations: at most 1 + 256 x its inhabitants + 1.
uint64 destination_weight(sint32 inhabitants)
{
	// Negative inhabitants count as 0, so the smallest weight is 257; 99 inhabitants weigh 1 + 100
	// x 256 = 25601.
	return 1 + ((uint64)(inhabitants > 0 ? inhabitants : 0) + 1) * 256;
}

// Growth stops this far below the lists' limit: buildings, renovations and
// tools may still add inhabitants of their own.
constexpr uint64 destination_headroom = (uint64)1 << 22;

} // namespace


uint64 stadt_t::destination_weight_of_cities() const
{
	weighted_vector_tpl<stadt_t*> const& cities = welt->get_staedte();
	// A city not yet in the world's list adds its own weight here. The total therefore includes
	// this city in either case, and grow() can subtract that weight without going below zero.
	uint64 total = cities.is_contained(const_cast<stadt_t*>(this)) ? 0 : destination_weight(get_einwohner());
	for (stadt_t const* const city : cities) {
		total += destination_weight(city->get_einwohner());
	}
	return total;
}


// Sixteen growth points make one citizen and the remainder stays for the next call: 37 points add
// 2 citizens and leave 5. Whether the town is new is settled once before the loop, so the whole
// build-up of a founding counts as new, not just its first citizen.
void stadt_t::grow()
{
	bool const new_town = citizens == 0;
	sint32 const n = growth_points >> 4;
	growth_points &= 15;
	if (n <= 0) {
		return;
	}
	// Scripts and tools may grow a city without end; every list of
	// destinations weighs it in 32 bits, and a world past them would end
	// the game (or refuse to load): growth stops short.
	uint64 const others = destination_weight_of_cities() - destination_weight(get_einwohner());
	uint64 const cap = weighted_vector_tpl<stadt_t*>::weight_limit - destination_headroom;
	for (sint32 i = 0; i < n; i++) {
		// The other cities' weight stays fixed during the loop, but this city's inhabitants are
		// read again on each turn, since the buildings put up below change them. Points for
		// citizens that no longer fit are not given back.
		if (others + destination_weight(get_einwohner() + 1) >= cap) {
			break;
		}
		citizens++;
		// A step may end without building anything, hence the bound of 30 tries. With 500
		// citizens, building goes on while homes and jobs together are below 900.
		for (int tries = 0; tries < 30 && homes + jobs + 100 < 2 * citizens; tries++) {
			build_step();
		}
		build_special(new_town);
		check_bau_rathaus(new_town);
		check_bau_factory(new_town);
		INT_CHECK("kolcity_growth");
	}
}


// Tries one random square in or just around the limits. Natural land is offered to the road rules
// first and then to the house rules; if none matches, or the square is not natural, a building may
// be renovated instead.
void stadt_t::build_step()
{
	koord const k = linksoben
		+ koord::random((uint16)(rechtsunten.x - linksoben.x + 2), (uint16)(rechtsunten.y - linksoben.y + 2)) - koord(1, 1);
	// Together these tests keep the square at least one away from each map edge, so its eight
	// neighbours are on the map too.
	if (!welt->is_within_limits(k + koord(1, 1)) || k.x <= 0 || k.y <= 0) {
		return;
	}
	grund_t const* const gr = welt->lookup_kartenboden(k);
	if (!gr) {
		return;
	}
	if (gr->ist_natur()) {
		auto try_rules = [this, k](vector_tpl<rule_t*> const& rules, best_t& best, bool road) {
			best.reset(k);
			uint32 const count = rules.get_count();
			if (count == 0) {
				return false;
			}
			// The walk begins at a random rule and wraps around, so rules early in the list get no
			// preference: with 5 rules and start 3 the order is 3, 4, 0, 1, 2. It ends at the
			// first rule that finds a place.
			uint32 const start = random_number(count);
			for (uint32 i = 0; i < count && !best.found(); i++) {
				rule_t const& rule = *rules[(start + i) % count];
				// The bound is at least 1, whatever chance a rule carries: a chance of 0 gives 8,
				// one of -8 or less gives 1.
				uint32 const bound = (uint32)(rule.chance + 8 > 0 ? rule.chance + 8 : 1);
				road ? test_road_rule(k, bound, rule) : test_house_rule(k, bound, rule);
			}
			return best.found();
		};
		if (try_rules(city_rules.road_rules, best_road_site, true)) {
			baue_strasse(best_road_site.get_pos(), nullptr, false);
			INT_CHECK("kolcity_growth");
			return;
		}
		if (try_rules(city_rules.house_rules, best_house_site, false)) {
			build_house(best_house_site.get_pos());
			INT_CHECK("kolcity_growth");
			return;
		}
	}
	if (!buildings.empty() && random_number(100) <= city_rules.renovation_percentage) {
		// Up to four draws look for a building the city may touch. The first such building ends
		// the search, even if renovate() then leaves it as it is.
		for (int tries = 0; tries < 4; tries++) {
			gebaeude_t* const gb = pick_any(buildings);
			if (spieler_t::permits_access(gb->get_besitzer(), nullptr)) {
				renovate(gb);
				break;
			}
		}
	}
	INT_CHECK("kolcity_growth");
}


// Starts from the configured scores and adds the table values for each building in the 5 x 5
// squares around k. The middle square counts as well, so a building under renovation influences
// its own scores.
void stadt_t::neighbourhood_scores(koord const k, sint32& ind, sint32& com, sint32& res) const
{
	ind = city_rules.ind_start_score;
	com = city_rules.com_start_score;
	res = city_rules.res_start_score;
	for (sint16 y = -2; y <= 2; y++) {
		for (sint16 x = -2; x <= 2; x++) {
			grund_t const* const gr = welt->lookup_kartenboden(k + koord(x, y));
			gebaeude_t const* const gb = gr ? ding_cast<gebaeude_t>(gr->first_obj()) : nullptr;
			if (!gb || !gb->get_tile()) {
				continue;
			}
			int const t = gb->get_haustyp();
			// The building type is the index into the three score tables, so other types must be
			// skipped here.
			if (t < 0 || t > 2) {
				continue;
			}
			ind += city_rules.ind_neighbour_score[t];
			com += city_rules.com_neighbour_score[t];
			res += city_rules.res_neighbour_score[t];
		}
	}
}


// All eight neighbours with a road get the footpath and the city road, but only the four sides
// enter streetdir. When stop_at ends the loop, neighbours handled before that point keep their
// changes.
bool stadt_t::prepare_neighbour_roads(koord const k, uint8& streetdir, bool const full_footpath, void const* const stop_at)
{
	streetdir = street_mask(k);
	weg_besch_t const* const city_road = welt->get_city_road();
	for (int i = 0; i < 8; i++) {
		grund_t* const gr = welt->lookup_kartenboden(k + neighbours[i]);
		// The same slope test stands in street_mask(), so a road that is left alone here does not
		// turn the house towards it either.
		if (!gr || gr->get_weg_hang() != gr->get_grund_hang()) {
			continue;
		}
		weg_t* const weg = gr->get_weg(road_wt);
		if (!weg) {
			if (stop_at && gr->get_typ() == grund_t::fundament) {
				gebaeude_t const* const gb = ding_cast<gebaeude_t>(gr->first_obj());
				if (gb && gb->get_tile() && gb->get_tile()->get_besch() == stop_at) {
					return false;
				}
			}
			continue;
		}
		if (full_footpath) {
			static_cast<strasse_t*>(weg)->set_gehweg(true);
		}
		else {
			weg->set_gehweg(true);
		}
		// A road with an owner and a depot on it keeps its type and owner, though it has received
		// the footpath.
		bool const depot_kept = weg->get_besitzer() && gr->get_depot();
		weg_besch_t const* const old_road = weg->get_besch();
		if (city_road && old_road != city_road && !depot_kept) {
			// A road without a descriptor has no maintenance of its own to give back.
			if (old_road) {
				// The maintenance has to be taken from the old owner before the owner is cleared
				// and the descriptor replaced, as both are read here.
				spieler_t::change_maintenance(weg->get_besitzer(), -(sint32)old_road->get_wartung());
			}
			weg->set_besitzer(nullptr);
			weg->set_besch(city_road);
		}
		gr->calc_bild();
		reliefkarte_t::square_changed(gr->get_pos().get_2d());
	}
	return true;
}


bool stadt_t::is_free_for_house(koord const k) const
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	if (!gr || !gr->ist_natur() || gr->kann_alle_obj_entfernen(nullptr) != nullptr) {
		return false;
	}
	// On a slope, the level of the highest corner must hold no other ground.
	return gr->get_grund_hang() == 0 || !welt->lookup(koord3d(k, welt->highest_corner_hgt(k)));
}


uint8 stadt_t::street_mask(koord const k) const
{
	uint8 mask = 0;
	for (int i = 0; i < 4; i++) {
		grund_t const* const gr = welt->lookup_kartenboden(k + neighbours[i]);
		if (gr && gr->get_weg_hang() == gr->get_grund_hang() && gr->get_weg(road_wt)) {
			mask |= (uint8)(1u << i);
		}
	}
	return mask;
}


bool stadt_t::house_fits(haus_besch_t const* h, koord const k) const
{
	// The footprint is tested in the layout build_house() will use, since both derive it from the
	// same street mask; a turned house may cover other squares.
	koord const size = h->get_groesse(h->layout_anpassen(house_layout(h, street_mask(k))));
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			if (!is_free_for_house(k + koord(x, y))) {
				return false;
			}
		}
	}
	return true;
}


void stadt_t::build_house(koord const k)
{
	if (!is_free_for_house(k)) {
		return;
	}
	grund_t* const gr = welt->lookup_kartenboden(k);
	sint32 ind, com, res;
	neighbourhood_scores(k, ind, com, res);
	// A quarter of the missing jobs goes to both commerce and industry, all the missing homes to
	// housing: 1000 citizens with 600 jobs and 950 homes add 100 to com and ind and 50 to res.
	sint32 const unemployed = (citizens - jobs) / 4;
	sint32 const homeless = citizens - homes;
	com += unemployed;
	ind += unemployed;
	res += homeless;
	uint16 const now = welt->get_timeline_year_month();
	int const climate = climate_at(welt, k);
	haus_besch_t const* h = nullptr;
	bool home = false;
	// The comparisons are strict and exclude one another. A tie for the highest score, or no
	// fitting building of the winning type, leaves the square empty.
	if (com > ind && com > res) {
		h = hausbauer_t::pick_commercial(0, now, climate);
	}
	if (!h && ind > com && ind > res) {
		h = hausbauer_t::pick_industrial(0, now, climate);
	}
	if (!h && res > ind && res > com) {
		h = hausbauer_t::pick_residential(0, now, climate);
		home = h != nullptr;
	}
	// The first square was free; a larger house needs all of its own.
	if (!h || (h->get_groesse() != koord(1, 1) && !house_fits(h, k))) {
		return;
	}
	if (home) {
		homes += (h->get_level() + 1) * 10;
	}
	else {
		jobs += (h->get_level() + 1) * 20;
	}
	uint8 streetdir;
	prepare_neighbour_roads(k, streetdir, true, nullptr);
	gebaeude_t* const gb = hausbauer_t::baue(welt, nullptr, gr->get_pos(), house_layout(h, streetdir), h);
	add_gebaeude_to_stadt(gb, false);
}


void stadt_t::renovate(gebaeude_t* const gb)
{
	haus_besch_t const* const old = gb->get_tile()->get_besch();
	int const old_type = gb->get_haustyp();
	// Only homes, shops and industry of a single square are renovated.
	if (old_type < 0 || old_type > 2 || old->get_groesse() != koord(1, 1)) {
		return;
	}
	int const level = old->get_level();
	koord const k = gb->get_pos().get_2d();
	sint32 ind, com, res;
	neighbourhood_scores(k, ind, com, res);
	sint32 const unemployed = (citizens - jobs) / 4;
	com += unemployed;
	ind += unemployed;
	res += citizens - homes;
	uint16 const now = welt->get_timeline_year_month();
	int const climate = welt->get_climate(gb->get_pos().z);

	haus_besch_t const* h = nullptr;
	int want = -1;
	sint32 sum = 0;
	if (com > ind && com > res) {
		// A building of the same type must be at least one level higher, one of another type at
		// least as high: a level 3 shop gives way to a shop of level 4 or a home of level 3.
		int const wanted = old_type == haus_besch_t::gewerbe ? level + 1 : level;
		haus_besch_t const* const c = hausbauer_t::pick_commercial(wanted, now, climate);
		if (c && c->get_level() >= wanted) {
			h = c;
			want = haus_besch_t::gewerbe;
			sum = com;
		}
	}
	// Industry is also tried when commerce beats housing but found no building or ties with
	// industry. Housing is the last resort and is tried whatever its score.
	if ((ind > com && ind > res) || (com > res && want < 0)) {
		int const wanted = old_type == haus_besch_t::industrie ? level + 1 : level;
		haus_besch_t const* const c = hausbauer_t::pick_industrial(wanted, now, climate);
		if (c && c->get_level() >= wanted) {
			h = c;
			want = haus_besch_t::industrie;
			sum = ind;
		}
	}
	if (want < 0) {
		int const wanted = old_type == haus_besch_t::wohnung ? level + 1 : level;
		haus_besch_t const* const c = hausbauer_t::pick_residential(wanted, now, climate);
		if (c && c->get_level() >= wanted) {
			h = c;
			want = haus_besch_t::wohnung;
			sum = res;
		}
	}
	// Changing the type costs 10 points per level of the old building, so at level 3 a score of 25
	// falls to -5 and the building stays.
	if (want != old_type) {
		sum -= level * 10;
	}
	// A house of one square gives way only to one of one square: a part of
	// a larger one would stand there alone.
	if (sum <= 0 || !h || h->get_groesse() != koord(1, 1)) {
		return;
	}
	uint8 streetdir;
	// Passing the chosen house as stop_at gives up the renovation when a neighbouring square
	// already holds the same one.
	if (!prepare_neighbour_roads(k, streetdir, false, h)) {
		return;
	}
	if (old_type == haus_besch_t::wohnung) {
		homes -= level * 10;
	}
	else {
		jobs -= level * 20;
	}
	gb->mark_images_dirty();
	// The building object stays and only its tile changes, so its entry in the city's list remains
	// valid and just needs a new weight below.
	gb->set_tile(h->get_tile(house_layout(h, streetdir), 0, 0), true);
	if (grund_t* const gr = welt->lookup(gb->get_pos())) {
		gr->calc_bild();
	}
	update_building_weight(gb);
	if (want == haus_besch_t::wohnung) {
		homes += h->get_level() * 10;
	}
	else {
		jobs += h->get_level() * 20;
	}
}


void stadt_t::build_special(bool const new_town)
{
	uint16 const now = welt->get_timeline_year_month();
	haus_besch_t const* const sight =
		hausbauer_t::pick_special((uint32)citizens, haus_besch_t::sehenswuerdigkeit_stadt, now, new_town, climate_at(welt, pos));
	if (sight && random_number(100) < sight->get_chance()) {
		bool rotated = false;
		bauplatz_mit_strasse_sucher_t finder(welt, buildings.get_count() > 9);
		koord const site = finder.suche_platz(pos, sight->get_b(), sight->get_h(), (climate_bits)sight->get_allowed_climate_bits(), &rotated);
		if (site != koord::invalid) {
			int layout = 0;
			if (sight->get_all_layouts() > 1) {
				// The random part is 0 or 2, so the parity of the layout comes from rotated alone
				// and matches the way the site was found: 0 or 2 when not turned, 1 or 3 when
				// turned.
				layout = (int)(random_number(20) & 2) + (rotated ? 1 : 0);
			}
			hausbauer_t::baue(welt, owner, welt->lookup_kartenboden(site)->get_pos(), layout, sight);
			if (!new_town) {
				cbuffer_t buf;
				buf.printf(translator::translate("To attract more tourists\n%s built\na %s\nwith the aid of\n%i tax payers."),
					get_name(), text_to_single_line(translator::translate(sight->get_name()), 2), get_einwohner());
				welt->get_message()->add_msg(buf.get_str(), site, message_t::city, 209, sight->get_tile(0)->get_hintergrund(0, 0, 0));
			}
		}
	}

	// grow() calls this once per added citizen, so a monument is considered at 512, 1024, 1536
	// citizens and so on.
	if ((citizens & 511) != 0) {
		return;
	}
	haus_besch_t const* const monument = hausbauer_t::waehle_denkmal(now);
	if (!monument) {
		return;
	}
	// The site includes a ring one square wide for the road around the monument: a monument of 1 x
	// 1 needs 3 x 3.
	koord const size(monument->get_b() + 2, monument->get_h() + 2);
	denkmal_platz_sucher_t finder(welt);
	koord const site = finder.suche_platz(pos, size.x, size.y, (climate_bits)monument->get_allowed_climate_bits());
	if (site == koord::invalid || !welt->is_within_limits(site - koord(1, 1)) || !welt->is_within_limits(site + size + koord(1, 1))) {
		return;
	}
	auto road_at = [site](koord d) {
		grund_t const* const gr = welt->lookup_kartenboden(site + d);
		return gr && gr->hat_weg(road_wt);
	};
	bool road = false;
	// The squares just outside the ring are searched on all four sides, without the corners.
	// Without a road there, the ring would have no connection and the monument is not built.
	for (sint16 x = 0; x <= monument->get_b() + 1 && !road; x++) {
		road = road_at(koord(x, -1)) || road_at(koord(x, size.y));
	}
	for (sint16 y = 0; y <= monument->get_h() + 1 && !road; y++) {
		road = road_at(koord(size.x, y)) || road_at(koord(-1, y));
	}
	if (!road) {
		return;
	}
	sint8 const height = welt->lookup_kartenboden(site)->get_hoehe();
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			if (x != 0 && x != size.x - 1 && y != 0 && y != size.y - 1) {
				continue;
			}
			grund_t const* const gr = welt->lookup_kartenboden(site + koord(x, y));
			// Ring squares that are sloped or at another height than the site's first square are
			// left out, so the ring may have gaps.
			if (gr->get_grund_hang() == 0 && gr->get_hoehe() == height) {
				baue_strasse(site + koord(x, y), nullptr, true);
			}
		}
	}
	koord const at = site + koord(1, 1);
	gebaeude_t* const gb = hausbauer_t::baue(welt, owner, welt->lookup_kartenboden(at)->get_pos(), 0, monument);
	hausbauer_t::denkmal_gebaut(monument);
	add_gebaeude_to_stadt(gb, false);
	if (!new_town) {
		cbuffer_t buf;
		buf.printf(translator::translate("With a big festival\n%s built\na new monument.\n%i citicens rejoiced."), get_name(),
		           get_einwohner());
		welt->get_message()->add_msg(buf.get_str(), at, message_t::city, 209, monument->get_tile(0)->get_hintergrund(0, 0, 0));
	}
}


// New industry comes when the citizens reach 1, 2, 4 and so on up to 128 times the configured
// step: with a step of 2000 at 2000, 4000, 8000, but not at 6000, and no more after 256000. A step
// of 0 turns this off and must be ruled out before the division.
void stadt_t::check_bau_factory(bool const new_town)
{
	uint32 const every = welt->get_settings().get_industry_increase_every();
	if (new_town || every == 0 || (uint32)citizens % every != 0) {
		return;
	}
	uint32 const times = (uint32)citizens / every;
	for (int i = 0; i < 8; i++) {
		if (times == (1u << i)) {
			program_log->message("stadt_t::check_bau_factory", "adding new industry at %i inhabitants.", get_einwohner());
			fabrikbauer_t::increase_industry_density(welt, true);
			reliefkarte_t::map_changed();
			return;
		}
	}
}
