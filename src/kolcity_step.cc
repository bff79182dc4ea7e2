// The city's slow step: the growth timer and the generation of passengers
// and mail, one building at a time.
#include "kolcity.h"

#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "boden/grund.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolintr.h"
#include "kolware.h"
#include "kolplan.h"
#include "koltools.h"
#include "kolworld.h"
#include "utils/kolassert.h"

namespace {

// Destination-map colours.
enum : uint8 { COLOUR_NO_ROUTE = 153, COLOUR_CROWDED = 155, COLOUR_ROUTE = 171 };

}  // namespace


// Adds the elapsed ticks to two timers and works them off, first growth, then passengers, carrying
// the remainders to the next call. Each passenger round serves one building through
// generate_passengers(), which picks a destination, searches a route and books the outcome at
// stops, factories and in the history. The prefetch functions only warm the cache for this work.
// The factory shares are refreshed first because pick_destination() relies on them, and the
// history is written last so that it includes the growth of this step.
void stadt_t::step(long delta_t)
{
	delta_t = step_ticks(delta_t);
	sint32 const percent = welt->get_settings().get_factory_worker_percentage();
	if (target_factories_pax.share_outdated) {
		target_factories_pax.update_share(percent, city_history_month, HIST_PAS_GENERATED);
	}
	if (target_factories_mail.share_outdated) {
		target_factories_mail.update_share(percent, city_history_month, HIST_MAIL_GENERATED);
	}
	passenger_time += (uint32)delta_t;
	growth_time += (uint32)delta_t;
	// More buildings mean shorter intervals: 100 buildings at a factor of 7 give 2097152 / 701 =
	// 2991 ticks. The added 1 avoids a division by zero in a city without buildings.
	passenger_interval = 2097152u / (buildings.get_count() * (uint32)welt->get_settings().get_passenger_factor() + 1u);
	// With an interval of 0 the passenger loop below would never end.
	passenger_interval = passenger_interval ? passenger_interval : 1;
	// A long step can grow several times: 45000 ticks give two rounds and leave 3000. Buildings
	// added here affect passenger_interval only at the next step.
	while (growth_time > 21000) {
		add_growth_points();
		grow();
		growth_time -= 21000;
	}
	while (passenger_interval < passenger_time) {
		// The index is advanced after the call and may then lie past the end;
		// generate_passengers() wraps it before use.
		generate_passengers();
		next_passenger_building++;
		passenger_time -= passenger_interval;
	}
	sint32 const inhabitants = get_einwohner();
	city_history_month[0][HIST_CITICENS] = inhabitants;
	city_history_year[0][HIST_CITICENS] = inhabitants;
	// Growth is measured against the stored count of the preceding month or year at index 1.
	city_history_month[0][HIST_GROWTH] = inhabitants - city_history_month[1][HIST_CITICENS];
	city_history_year[0][HIST_GROWTH] = inhabitants - city_history_year[1][HIST_CITICENS];
	city_history_month[0][HIST_BUILDING] = buildings.get_count();
	city_history_year[0][HIST_BUILDING] = buildings.get_count();
}


// Hints for memory that step() will probably write; no game state changes.
void stadt_t::prefetch_step() const
{
	__builtin_prefetch(&buildings, 1);
	__builtin_prefetch(&target_factories_mail, 1);
	__builtin_prefetch(city_history_year[0], 1);
	__builtin_prefetch(city_history_year[1], 1);
	__builtin_prefetch(city_history_month[0], 1);
	__builtin_prefetch(city_history_month[1], 1);
}


// Fetches, for up to 16 cities due to send passengers, the data that generate_passengers() starts
// with. The work is split into passes, because each pass follows pointers whose targets the one
// before requested; following a whole chain for one city at once would wait at every link. Nothing
// is modified, so a wrong forecast costs only time.
void stadt_t::prefetch_sending(weighted_vector_tpl<stadt_t*> const& cities, long delta_t)
{
	// The same conversion as in step(), so that the test below forecasts what the loop there will
	// do.
	delta_t = step_ticks(delta_t);
	constexpr uint32 most = 16;
	constexpr uint32 ahead = 8;  // cities whose first line is on its way
	gebaeude_t* const* slots[most];
	uint32 n = 0;
	uint32 const total = cities.get_count();
	for (uint32 c = 0; c < ahead && c < total; c++) {
		__builtin_prefetch(cities[c]);
	}
	for (uint32 c = 0; c < total; c++) {
		if (c + ahead < total) {
			__builtin_prefetch(cities[c + ahead]);
		}
		stadt_t const* const city = cities[c];
		uint32 const count = city->buildings.get_count();
		// The interval of the last step: it changes only when the city grew.
		if (count == 0 || city->passenger_time + (uint32)delta_t <= city->passenger_interval) {
			continue;
		}
		// Wraps an index past the end to 0 just as generate_passengers() does.
		uint32 const next = (uint32)city->next_passenger_building < count ? (uint32)city->next_passenger_building : 0u;
		slots[n] = &city->buildings[next];
		__builtin_prefetch(slots[n]);
		if (++n == most) {
			break;
		}
	}
	gebaeude_t const* origins[most];
	for (uint32 i = 0; i < n; i++) {
		origins[i] = *slots[i];
		// Its position and tile lie in its first 48 bytes, maybe on two lines.
		__builtin_prefetch(origins[i]);
		__builtin_prefetch(reinterpret_cast<char const*>(origins[i]) + 47);
	}
	constexpr int squares = 5;
	// The building's own square and its four direct neighbours.
	koord const around[squares] = { koord(0, 0), koord(0, -1), koord(0, 1), koord(1, 0), koord(-1, 0) };
	koord places[most];
	haus_tile_besch_t const* tiles[most];
	for (uint32 i = 0; i < n; i++) {
		places[i] = origins[i]->get_pos().get_2d();
		tiles[i] = origins[i]->get_tile();
		__builtin_prefetch(tiles[i]);
		for (koord const k : around) {
			welt->prefetch_square(places[i] + k);
		}
	}
	grund_t const* grounds[most][squares];
	for (uint32 i = 0; i < n; i++) {
		// Prefetching a null address is harmless, but get_besch() needs a real tile.
		if (tiles[i]) {
			__builtin_prefetch(tiles[i]->get_besch());
		}
		for (int k = 0; k < squares; k++) {
			grounds[i][k] = welt->lookup_kartenboden(places[i] + around[k]);
			__builtin_prefetch(grounds[i][k]);
		}
	}
	for (uint32 i = 0; i < n; i++) {
		for (grund_t const* const gr : grounds[i]) {
			if (gr) {
				__builtin_prefetch(gr->get_weg_nr(0));
			}
		}
	}
}


// Draws an entry with a probability proportional to its open quota. With quotas 5, 0 and 3 the sum
// is 8; a draw of 6 passes the first entry, leaving 1, skips the second and hits the third.
// quota_left_sum must match the sum of the positive quotas, or the loop can run out and return
// null.
stadt_t::factory_entry_t* stadt_t::factory_set_t::draw_entry()
{
	if (quota_left_sum <= 0) {
		return nullptr;
	}
	sint32 r = (sint32)random_number((uint32)quota_left_sum);
	for (factory_entry_t& e : entries) {
		if (e.quota_left <= 0) {
			continue;
		}
		if (r < e.quota_left) {
			return &e;
		}
		r -= e.quota_left;
	}
	return nullptr;
}


// Sets kind to 0 for a trip within this city, 1 for a factory, 2 for an attraction and 3 for
// another city. entry is non-null only for kind 1. target_cities must not be empty, which the
// caller checks.
koord stadt_t::pick_destination(factory_set_t& factories, sint64 const generated, int& kind, factory_entry_t*& entry)
{
	entry = nullptr;
	// factory_share is a percentage scaled by 2^25, so the share sent so far is scaled alike.
	// Factories are chosen while their part of the month's trips lies below their share; the added
	// 1 avoids a division by zero.
	if (factories.quota_left_sum > 0 && (((sint64)factories.sent_this_month * 100) << 25) / (generated + 1) < factories.factory_share) {
		entry = factories.draw_entry();
		kol_assert(entry);
		kind = 1;
		return entry->fab->get_pos().get_2d();
	}
	// The range shrinks by the factory share so that tourists keep their percentage of all trips.
	// With 20 % for factories and 16 % tourists, 16 of 80 draws hit, and 80 % times 16/80 is again
	// 16 %.
	uint32 const r = random_number(100 - (factories.factory_share >> 25));
	if (r < (uint32)welt->get_settings().get_tourist_percentage() && target_attractions.get_sum_weight() > 0) {
		kind = 2;
		return pick_any_weighted(target_attractions)->get_pos().get_2d();
	}
	stadt_t* const city = pick_any_weighted(target_cities);
	kind = city == this ? 0 : 3;
	return city->get_zufallspunkt();
}


void stadt_t::mark_destination(koord const k, uint8 const colour)
{
	koord const size = welt->get_size();
	// Scales the map to 256 x 256 cells: on a map 512 wide, x = 100 falls into column 50.
	uint16 const x = (uint16)((k.x * 256 / size.x) % 256);
	uint16 const y = (uint16)((k.y * 256 / size.y) % 256);
	// The storage holds half the cells: a month that reaches more (a big city
	// on a map covered with cities) leaves the further cells unmarked.
	if (pax_destinations_new.get_data_count() == sparse_tpl<uint8>::max_values &&
	    pax_destinations_new.get(koord((sint16)x, (sint16)y)) == 0) {
		return;
	}
	pax_destinations_new_change++;
	pax_destinations_new.set(x, y, colour);
}


void stadt_t::generate_passengers()
{
	// One list of the program, refilled at each call.
	static vector_tpl<halthandle_t> start_halts(16);

	// One call in four generates mail, the others passengers.
	bool const mail = random_number(400) >= 300;
	ware_besch_t const* const goods = mail ? warenbauer_t::mail_goods : warenbauer_t::passenger_goods;
	int const transported_column = mail ? HIST_MAIL_TRANSPORTED : HIST_PAS_TRANSPORTED;
	// Relies on the generated column directly following the transported one, for both mail and
	// passengers.
	int const generated_column = transported_column + 1;
	factory_set_t& factories = mail ? target_factories_mail : target_factories_pax;
	if (next_passenger_building >= (sint32)buildings.get_count()) {
		next_passenger_building = 0;
	}
	if (buildings.empty() || target_cities.empty() || !goods) {
		return;
	}
	gebaeude_t* const origin = buildings[(uint32)next_passenger_building];
	if ((uint32)next_passenger_building + 1 < buildings.get_count()) {
		// The next generation starts there, some steps later; the object is
		// then more likely in a nearer cache than in memory.
		__builtin_prefetch(buildings[(uint32)next_passenger_building + 1]);
	}
	haus_besch_t const* const besch = origin->get_tile()->get_besch();
	// Rounded so that small buildings still send something: level 10 gives 4 passengers or 2 units
	// of mail, level 0 gives 1 of either.
	sint32 const number = mail ? (besch->get_post_level() + 8) >> 3 : (besch->get_level() + 6) >> 2;
	koord const origin_pos = origin->get_pos().get_2d();
	if (!mail && welt->get_settings().get_random_pedestrians()) {
		haltestelle_t::spawn_pedestrians(welt, origin->get_pos(), number);
	}

	planquadrat_t const* const plan = welt->lookup(origin_pos);
	uint8 const catg = goods->get_catg_index();
	start_halts.clear();
	for (uint8 i = 0; plan && i < plan->get_haltlist_count(); i++) {
		halthandle_t const halt = plan->get_haltlist()[i];
		if (halt.is_bound() && halt->is_enabled(goods) && !halt->is_overcrowded(catg)) {
			start_halts.append(halt);
		}
	}
	// Booked before any route is known, so the generated figure includes those who never travel.
	city_history_month[0][generated_column] += number;
	city_history_year[0][generated_column] += number;

	// The factory's share of a packet, booked as generated at the factory.
	auto take_for_factory = [&](factory_entry_t* entry, sint32 amount) {
		if (!entry) {
			return amount;
		}
		if (welt->get_settings().get_factory_enforce_demand()) {
			// An enforced quota can shrink the packet: with 7 wanted and 3 open only 3 go, and the
			// caller's loop finds destinations for the rest. The entry and the sum must fall
			// together, as draw_entry() depends on it.
			amount = amount < entry->quota_left ? amount : entry->quota_left;
			entry->quota_left -= amount;
			factories.quota_left_sum -= amount;
		}
		factories.sent_this_month += amount;
		if (entry->fab) {
			entry->fab->book_stat(amount, mail ? FAB_STAT_MAIL_GENERATED : FAB_STAT_PAX_GENERATED);
		}
		return amount;
	};
	auto depart_to_factory = [&](factory_entry_t* entry, sint32 amount) {
		if (entry && entry->fab) {
			entry->fab->book_stat(amount, mail ? FAB_STAT_MAIL_DEPARTED : FAB_STAT_PAX_DEPARTED);
		}
	};

	int kind;
	factory_entry_t* entry;
	// No usable stop: every enabled but crowded stop nearby is told of the whole number, while
	// just one destination is drawn and marked for the map.
	if (start_halts.empty()) {
		for (uint8 i = 0; plan && i < plan->get_haltlist_count(); i++) {
			halthandle_t const halt = plan->get_haltlist()[i];
			if (halt.is_bound() && halt->is_enabled(goods)) {
				halt->book_pax_unhappy(number);
			}
		}
		koord const target = pick_destination(factories, city_history_month[0][generated_column], kind, entry);
		take_for_factory(entry, number < 7 ? number : 7);
		mark_destination(target, COLOUR_NO_ROUTE);
		return;
	}

	bool const no_crowded_routes = welt->get_settings().is_no_routing_over_overcrowding();
	// Packets hold at most 7, each with a destination of its own; a building sending 16 makes
	// packets of 7, 7 and 2 when no quota cuts them.
	for (sint32 routed = 0; routed < number;) {
		sint32 amount = number - routed < 7 ? number - routed : 7;
		koord const target = pick_destination(factories, city_history_month[0][generated_column], kind, entry);
		amount = take_for_factory(entry, amount);
		ware_t packet(goods);
		packet.set_zielpos(target);
		packet.amount = (uint32)amount;
		packet.for_factory = kind == 1 ? 1 : 0;
		ware_t return_packet(goods);
		int const result = haltestelle_t::search_route(start_halts.begin(), (uint16)start_halts.get_count(), no_crowded_routes,
		                                               packet, &return_packet);
		// The way back ends at the stop where the outward trip starts, so the return packet names
		// the start.
		halthandle_t const start = return_packet.get_ziel();
		switch (result) {
			case haltestelle_t::ROUTE_FOUND:
				depart_to_factory(kind == 1 ? entry : nullptr, amount);
				start->starte_mit_route(packet);
				start->book_pax_happy(amount);
				mark_destination(target, COLOUR_ROUTE);
				city_history_month[0][transported_column] += amount;
				city_history_year[0][transported_column] += amount;
				break;
			// Walkers are not counted as transported, and their destination is not marked.
			case haltestelle_t::ROUTE_WALKING:
				if (kind == 1 && entry && entry->fab) {
					// They walk there and arrive at once.
					depart_to_factory(entry, amount);
					entry->fab->receive_goods(goods, amount);
				}
				start->book_pax_walked(amount);
				break;
			case haltestelle_t::ROUTE_CROWDED:
				mark_destination(target, COLOUR_CROWDED);
				// Without a start stop the blame cannot be given to a single one, so every
				// candidate is told.
				if (start.is_bound()) {
					start->book_pax_unhappy(amount);
					if (kind != 0 && packet.get_ziel().is_bound()) {
						packet.get_ziel()->book_pax_unhappy(amount);
					}
				}
				else {
					for (halthandle_t const& halt : start_halts) {
						halt->book_pax_unhappy(amount);
						mark_destination(target, COLOUR_CROWDED);
					}
				}
				break;
			default:
				for (halthandle_t const& halt : start_halts) {
					halt->book_pax_no_route(amount);
				}
				mark_destination(target, COLOUR_NO_ROUTE);
				break;
		}
		// Trips to factories, attractions and other cities also send a packet back; trips within
		// the city do not. It starts at the stop where the outward packet arrives, unless that one
		// is overcrowded.
		if (result == haltestelle_t::ROUTE_FOUND && kind != 0) {
			halthandle_t const back = packet.get_ziel();
			if (back.is_bound() && back->is_overcrowded(catg)) {
				back->book_pax_unhappy(amount);
			}
			else if (back.is_bound()) {
				// Mail from factories and attractions comes back threefold, so 7 sent bring 21.
				return_packet.amount = (uint32)(mail && (kind == 1 || kind == 2) ? amount * 3 : amount);
				return_packet.set_zielpos(origin_pos);
				back->starte_mit_route(return_packet);
				back->book_pax_happy(amount);
			}
		}
		INT_CHECK("kolcity_step");
		// A factory quota of 0 takes nothing; the building's number still ends the loop.
		routed += amount > 0 ? amount : 1;
	}
}
