/*
 * Works out which stops can be reached from each stop for each goods category, and numbers the
 * connected parts of that graph. The lists of lines and line-less convoys calling at a stop feed
 * collect_connections, which walks their schedules and fills the stop's category_links.
 * step_all_halts drives this over many calls: phase 1 rebuilds the connections stop by stop, then
 * the parts are numbered, then phase 2 routes the waiting goods again. The numbering must wait for
 * the last rebuild because it follows the connections of other stops. The working data, the phase
 * and the place in the list are shared by all stops.
 */
#include "kolhalt.h"

#include "bauer/warenbauer.h"
#include "dataobj/schedule.h"
#include "kolconvoi.h"
#include "kolintr.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolworld.h"
#include "player/spieler.h"

namespace {

// Working data of the connection rebuild, shared by all stops: per
// category index the stops met directly before and after the stop over
// all services and over the current one, the stop seen last, and the most
// neighbours any single service gave.
struct rebuild_data_t
{
	vector_tpl<halthandle_t> all_neighbours[256];
	vector_tpl<halthandle_t> service_neighbours[256];
	halthandle_t previous[256];
	uint32 most_of_one_service[256] = {};
	vector_tpl<uint8> supported{ 32 };
};

rebuild_data_t& rebuild_data()
{
	static rebuild_data_t data;
	return data;
}

// Lets get_connections return a reference even for a category index beyond the stop's own array.
vector_tpl<haltestelle_t::connection_t> const no_connections;

// Takes the services that no longer call here out of the list, last first,
// and queues them for their freight check; those gone meanwhile are only
// dropped.
template<class H, class F> void drop_lost_services(vector_tpl<H>& serving, vector_tpl<H>& queue, F calls_here)
{
	// Running from the end keeps the indices still to be visited valid when remove_at closes the
	// gap.
	for (uint32 i = serving.get_count(); i-- > 0;) {
		// A copy, not a reference, because the entry itself may be removed below while the handle
		// is still in use.
		H const service = serving[i];
		if (service.is_bound() && calls_here(service)) {
			continue;
		}
		if (service.is_bound()) {
			queue.append_unique(service);
		}
		serving.remove_at(i);
	}
}

} // namespace

// ---- services calling here ----

void haltestelle_t::add_line(linehandle_t const line)
{
	serving_lines.append_unique(line);
}


void haltestelle_t::remove_line(linehandle_t const line)
{
	serving_lines.remove(line);
}


void haltestelle_t::add_convoy(convoihandle_t const cnv)
{
	serving_convoys.append_unique(cnv);
}


void haltestelle_t::remove_convoy(convoihandle_t const cnv)
{
	serving_convoys.remove(cnv);
}

// The lookup depends on the player, so the same schedule position can resolve to this stop for one
// owner and not for another. A missing schedule calls nowhere.
bool haltestelle_t::is_called_at(schedule_t const* const fpl, spieler_t const* const sp) const
{
	if (!fpl) {
		return false;
	}
	for (uint8 i = 0; i < fpl->get_count(); i++) {
		if (lookup_halt_at(welt, (*fpl)[i].pos, sp) == self) {
			return true;
		}
	}
	return false;
}


void haltestelle_t::register_services()
{
	// A public stop serves every player's lines and convoys, a stop of its
	// own only its owner's.
	bool const is_public = besitzer_p != nullptr && besitzer_p == welt->get_spieler(1);
	uint8 first = 0, end = 0;
	if (is_public) {
		end = karte_t::MAX_PLAYER_COUNT;
	}
	else if (besitzer_p) {
		first = welt->sp2num(besitzer_p);
		end = (uint8)(first + 1);
	}
	for (uint8 j = first; j < end; j++) {
		spieler_t* const sp = welt->get_spieler(j);
		if (!sp) {
			continue;
		}
		for (linehandle_t const line : sp->get_line_management().get_line_list()) {
			// The cheap tests come first, since is_called_at looks up a stop for the schedule's
			// entries. A line without convoys is passed over because nothing runs on it.
			if (line.is_bound() && !serving_lines.is_contained(line) && line->count_convoys() > 0 &&
			    is_called_at(line->get_schedule(), sp)) {
				serving_lines.append(line);
			}
		}
	}
	for (convoihandle_t const cnv : welt->convoys()) {
		// A convoy with a line is already represented by that line; listing it too would count the
		// same service twice.
		if (!cnv.is_bound() || cnv->get_line().is_bound() || serving_convoys.is_contained(cnv)) {
			continue;
		}
		if ((is_public || cnv->get_besitzer() == besitzer_p) && is_called_at(cnv->get_schedule(), cnv->get_besitzer())) {
			serving_convoys.append(cnv);
		}
	}
}


void haltestelle_t::unregister_lost_services()
{
	auto const calls_here = [this](auto const& service) {
		return is_called_at(service->get_schedule(), service->get_besitzer());
	};
	drop_lost_services(serving_lines, lines_to_update, calls_here);
	drop_lost_services(serving_convoys, convoys_to_update, calls_here);
}

// ---- the rebuild ----

sint32 haltestelle_t::collect_connections()
{
	// Kept between calls to reuse its memory. The entries hold plain pointers into lines and
	// convoys, so they are good only for the call that follows.
	static vector_tpl<service_t> services;
	services.clear();
	for (linehandle_t const line : serving_lines) {
		if (line.is_bound()) {
			services.append(service_t{ line->get_besitzer(), line->get_schedule(), &line->get_goods_catg_index() });
		}
	}
	for (convoihandle_t const cnv : serving_convoys) {
		if (cnv.is_bound()) {
			services.append(service_t{ cnv->get_besitzer(), cnv->get_schedule(), &cnv->get_goods_catg_index() });
		}
	}
	return collect_connections(services);
}


sint32 haltestelle_t::collect_connections(vector_tpl<service_t> const& services)
{
	rebuild_data_t& rd = rebuild_data();
	for (uint8 c = 0; c < category_link_count; c++) {
		category_links[c].clear();
	}
	for (uint32 c = 0; c < 256; c++) {
		rd.all_neighbours[c].clear();
		rd.most_of_one_service[c] = 0;
	}
	freight_text_stale = true;
	reroute_resume_catg = 255;
	// A search kept for continuing ran over the old graph.
	previous_search_start = halthandle_t();

	sint32 walked = 0;
	for (service_t const& s : services) {
		walked += collect_service(s);
	}

	for (uint8 c = 0; c < category_link_count; c++) {
		uint32 const n = rd.all_neighbours[c].get_count();
		// The stop is a transfer when no single service covers all its neighbours. With one line
		// A-B-C, stop B has the neighbours C and A, so 2 equals 2 and it is none; a second line
		// B-D makes 3 against a largest of 2, and B becomes one.
		if (n != 0 && n != rd.most_of_one_service[c]) {
			category_links[c].is_transfer = true;
		}
	}
	return walked;
}


sint32 haltestelle_t::collect_service(service_t const& service)
{
	rebuild_data_t& rd = rebuild_data();
	schedule_t const* const fpl = service.fpl;
	if (!fpl || !service.catgs) {
		return 0;
	}
	uint32 const n = fpl->get_count();
	uint32 s = 0;
	// Finds the first call at this stop, so that the walk can start with the entry after it.
	while (s < n && lookup_halt_at(welt, (*fpl)[(uint8)s].pos, service.owner) != self) {
		s++;
	}

	rd.supported.clear();
	minivec_tpl<uint8> const& catgs = *service.catgs;
	for (uint8 i = 0; i < catgs.get_count(); i++) {
		uint8 const c = catgs[i];
		if (c < category_link_count && is_enabled(c)) {
			rd.supported.append(c);
			// The walk starts as if the vehicle had just left here, which makes the next stop
			// taking the category a direct neighbour.
			rd.previous[c] = self;
			rd.service_neighbours[c].clear();
		}
	}
	if (rd.supported.empty()) {
		return 0;
	}

	INT_CHECK("kolhalt_connections");
	uint16 weight = 8;
	for (uint32 m = 0; m < n; m++) {
		// The index wraps round, so a walk begun at a call here ends on that same entry, and the
		// last stop before it is still recorded as a neighbour.
		halthandle_t const p = lookup_halt_at(welt, (*fpl)[(uint8)((s + 1 + m) % n)].pos, service.owner);
		if (!p.is_bound()) {
			continue;  // a waypoint costs nothing
		}
		if (p == self) {
			for (uint8 const c : rd.supported) {
				// Two calls here in a row leave previous at this stop, which must not become its
				// own neighbour.
				if (rd.previous[c] != self) {
					rd.all_neighbours[c].append_unique(rd.previous[c]);
					rd.service_neighbours[c].append_unique(rd.previous[c]);
					rd.previous[c] = self;
				}
			}
			// Weights count from the latest call here, so the next stop costs 9 again.
			weight = 8;
			continue;
		}
		// Counted once per stop, even for categories the stop does not take: those goods still
		// ride through it.
		weight++;
		for (uint8 const c : rd.supported) {
			if (!p->is_enabled(c)) {
				continue;
			}
			if (rd.previous[c] == self) {
				rd.all_neighbours[c].append_unique(p);
				rd.service_neighbours[c].append_unique(p);
			}
			rd.previous[c] = p;
			connection_t* const old =
				category_links[c].connections.insert_unique_ordered(connection_t(p, weight), connection_t::compare);
			// A stop met again keeps its lowest weight. For S-A-B-S-B seen from S, B is first
			// entered with 10, then lowered to 9 after the second call at S.
			if (old && weight < old->weight) {
				old->weight = weight;
			}
		}
	}

	for (uint8 const c : rd.supported) {
		uint32 const count = rd.service_neighbours[c].get_count();
		if (count > rd.most_of_one_service[c]) {
			rd.most_of_one_service[c] = count;
		}
	}
	return (sint32)n;
}

// ---- queries ----

vector_tpl<haltestelle_t::connection_t> const& haltestelle_t::get_connections(uint8 const catg_index) const
{
	return catg_index < category_link_count ? category_links[catg_index].connections : no_connections;
}


bool haltestelle_t::is_transfer(uint8 const catg_index) const
{
	return catg_index < category_link_count && category_links[catg_index].is_transfer;
}


sint16 haltestelle_t::get_component_id(uint8 const catg_index) const
{
	return catg_index < category_link_count ? category_links[catg_index].component_id : -1;
}


sint8 haltestelle_t::is_connected(halthandle_t const other, uint8 const catg_index) const
{
	// Tested before the part numbers, because a stop without connections gets a number of its own
	// as well.
	if (!other.is_bound() || get_connections(catg_index).empty() || other->get_connections(catg_index).empty()) {
		return 0;
	}
	sint16 const mine = get_component_id(catg_index);
	sint16 const theirs = other->get_component_id(catg_index);
	if (mine == -1 || theirs == -1) {
		return -1;
	}
	return mine == theirs ? 1 : 0;
}

// ---- connected parts ----

void haltestelle_t::assign_connected_components()
{
	for (uint8 c = 0; c < warenbauer_t::get_max_catg_index(); c++) {
		for (halthandle_t const h : alle_haltestellen) {
			// Stops reached from an earlier one already carry its number, so a new part starts
			// only at a stop still undecided.
			if (h->get_component_id(c) == -1) {
				h->mark_connected_component(c, h.get_id());
			}
		}
	}
}


void haltestelle_t::mark_connected_component(uint8 const catg_index, uint16 const comp)
{
	if (catg_index >= category_link_count || category_links[catg_index].component_id != -1) {
		return;
	}
	// An explicit stack: a chain of stops is as deep as the network is long.
	// Marking when pushed reaches the same stops as a recursive fill would.
	static vector_tpl<haltestelle_t*> stack;
	stack.clear();
	category_links[catg_index].component_id = (sint16)comp;
	stack.append(this);
	while (!stack.empty()) {
		haltestelle_t* const h = stack.back();
		stack.pop_back();
		for (connection_t const& con : h->category_links[catg_index].connections) {
			haltestelle_t* const r = con.halt.get_rep();
			if (r && catg_index < r->category_link_count && r->category_links[catg_index].component_id == -1) {
				// Marked before it is pushed, so a stop enters the stack at most once and loops in
				// the network end.
				r->category_links[catg_index].component_id = (sint16)comp;
				stack.append(r);
			}
		}
	}
}

// ---- the stop step ----

bool haltestelle_t::step(uint8 const status, sint16& budget)
{
	switch (status) {
		case 1:
			// At least 2 per stop, plus 1 for each full 256 schedule entries walked: 300 entries
			// cost 3. With short schedules a budget of 128 lasts for 64 stops.
			budget -= (sint16)(collect_connections() / 256 + 2);
			return true;
		case 2:
			if (!reroute_waiting_goods(budget)) {
				return false;
			}
			recalc_status_farbe();
			return true;
		default:
			return true;
	}
}


void haltestelle_t::step_all_halts()
{
	// Services that no longer call at a stop that lost a tile, one of each a step.
	if (!convoys_to_update.empty()) {
		convoihandle_t const cnv = convoys_to_update.pop_back();
		if (cnv.is_bound()) {
			cnv->validate_freight();
		}
	}
	if (!lines_to_update.empty()) {
		linehandle_t const line = lines_to_update.pop_back();
		if (line.is_bound()) {
			line->validate_freight();
		}
	}
	if (alle_haltestellen.empty()) {
		return;
	}
	// A schedule change restarts the rebuild from the first stop, even in the middle of a phase,
	// as connections collected so far may rest on old schedules.
	if (reconnect_counter != welt->get_schedule_counter()) {
		rerouting_status = 1;
		reconnect_counter = welt->get_schedule_counter();
		all_halts_iter = alle_haltestellen.begin();
	}
	// Left at the end by a list that was empty when the step was reset.
	if (all_halts_iter == alle_haltestellen.end()) {
		all_halts_iter = alle_haltestellen.begin();
	}

	sint16 budget = 128;
	for (; all_halts_iter != alle_haltestellen.end(); ++all_halts_iter) {
		// The iterator already stands on the next stop, where the following call goes on.
		if (budget < 1) {
			return;
		}
		// An unfinished stop keeps the iterator on itself, so its re-routing continues at the next
		// call.
		if (!(*all_halts_iter)->step(rerouting_status, budget)) {
			return;
		}
	}
	// Reached only when the pass has come to the end of the list, so every stop is through the
	// phase before it changes.
	if (rerouting_status == 1) {
		assign_connected_components();
		rerouting_status = 2;
	}
	else if (rerouting_status == 2) {
		rerouting_status = 0;
	}
	all_halts_iter = alle_haltestellen.begin();
}
