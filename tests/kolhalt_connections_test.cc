#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kolhalt.h"
#include "stop_network.h"
#include "tiny_world.h"

// Connections between stops: the services that call at a stop, the graph
// built from their schedules and the stop step that keeps it up to date.

namespace {

// "Q9 R10": the connections of a category as stop names and weights.
std::string edges(halthandle_t h, uint8 catg, std::map<uint16, char> const& names)
{
	std::string out;
	for (haltestelle_t::connection_t const& c : h->get_connections(catg)) {
		out += (out.empty() ? "" : " ") + std::string(1, names.at(c.halt.get_id())) + std::to_string(c.weight);
	}
	return out;
}

} // namespace

TEST(haltestelle_connections, services_register_once_and_leave)
{
	tiny_world_t world(8, 8);
	halthandle_t const h = haltestelle_t::create_halt(world.get(), koord(2, 3), nullptr);
	linehandle_t l1, l2;
	l1.set_id(3);
	l2.set_id(5);
	h->add_line(l1);
	h->add_line(l2);
	h->add_line(l1);
	ASSERT_EQ(h->get_serving_lines().get_count(), 2u);
	EXPECT_EQ(h->get_serving_lines()[0], l1);
	h->remove_line(l1);
	h->remove_line(l1);  // gone already: nothing
	ASSERT_EQ(h->get_serving_lines().get_count(), 1u);
	EXPECT_EQ(h->get_serving_lines()[0], l2);

	convoihandle_t c;
	c.set_id(7);
	h->add_convoy(c);
	h->add_convoy(c);
	EXPECT_EQ(h->get_serving_convoys().get_count(), 1u);
	h->remove_convoy(c);
	EXPECT_TRUE(h->get_serving_convoys().empty());
	haltestelle_t::destroy_halt(h);
}


TEST(haltestelle_connections, weights_count_the_stops_called_at_and_transfers_need_more_neighbours)
{
	stop_network_t n;
	koord const P(1, 1), Q(3, 1), R(5, 1), S(1, 4);
	halthandle_t const p = n.stop(P), q = n.stop(Q), r = n.stop(R);
	std::map<uint16, char> const names{ { p.get_id(), 'P' }, { q.get_id(), 'Q' }, { r.get_id(), 'R' } };
	n.service({ P, Q, R });
	n.rebuild();
	EXPECT_EQ(edges(p, n.pax, names), "Q9 R10");
	EXPECT_EQ(edges(q, n.pax, names), "P10 R9");  // by stop id
	EXPECT_EQ(edges(r, n.pax, names), "P9 Q10");
	for (halthandle_t const h : { p, q, r }) {
		EXPECT_FALSE(h->is_transfer(n.pax));
	}

	halthandle_t const s = n.stop(S);
	std::map<uint16, char> names2 = names;
	names2[s.get_id()] = 'S';
	n.service({ P, S });
	n.rebuild();
	EXPECT_EQ(edges(p, n.pax, names2), "Q9 R10 S9");
	EXPECT_EQ(edges(s, n.pax, names2), "P9");
	EXPECT_TRUE(p->is_transfer(n.pax));  // Q, R and S against two of either service
	for (halthandle_t const h : { q, r, s }) {
		EXPECT_FALSE(h->is_transfer(n.pax));
	}
	// The line carries passengers alone: no goods connections anywhere.
	EXPECT_TRUE(p->get_connections(n.catg("Coal")).empty());
	EXPECT_TRUE(p->get_mail_connections().empty());
}


// Stops going together (a company's liquidation) leave the others the
// connections that their going one by one leaves.
TEST(haltestelle_connections, stops_going_at_once_leave_what_going_one_by_one_leaves)
{
	std::string one_by_one, at_once;
	for (bool const together : { false, true }) {
		stop_network_t n;
		halthandle_t const p = n.stop(koord(1, 1)), q = n.stop(koord(3, 1)), r = n.stop(koord(5, 1)), s = n.stop(koord(7, 1));
		std::map<uint16, char> const names{ { p.get_id(), 'P' }, { q.get_id(), 'Q' }, { r.get_id(), 'R' }, { s.get_id(), 'S' } };
		n.service({ koord(1, 1), koord(3, 1), koord(5, 1), koord(7, 1) });
		n.rebuild();
		ASSERT_EQ(p->get_connections(n.pax).get_count(), 3u);
		if (together) {
			vector_tpl<halthandle_t> going;
			going.append(q);
			going.append(s);
			going.append(q);  // named twice: goes once
			haltestelle_t::destroy_halts(going);
		}
		else {
			haltestelle_t::destroy_halt(q);
			haltestelle_t::destroy_halt(s);
		}
		EXPECT_FALSE(q.is_bound() || s.is_bound());
		EXPECT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 2u);
		(together ? at_once : one_by_one) = edges(p, n.pax, names) + " | " + edges(r, n.pax, names);
	}
	EXPECT_EQ(one_by_one.find_first_of("QS"), std::string::npos) << one_by_one;
	EXPECT_EQ(one_by_one.find('R'), 0u) << "P keeps R: " << one_by_one;
	EXPECT_EQ(at_once, one_by_one);
}


TEST(haltestelle_connections, schedules_shapes)
{
	struct case_t {
		char const* what;
		std::vector<int> schedule;  // stop numbers; -1 a waypoint square
		std::vector<uint8> carried;
		char const* connections_of_0;
		bool transfer_0;
	};
	std::vector<case_t> const cases = {
		{ "two calls at one stop", { 0, 1, 0, 2 }, { 0 }, "B9 C9", false },
		{ "a waypoint costs nothing", { 0, -1, 1, -1, 2 }, { 0 }, "B9 C10", false },
		{ "a stop without the category still counts", { 0, 3, 1 }, { 0 }, "B10", false },
		{ "mail reaches the mail box", { 0, 3, 1 }, { 1 }, "B10 D9", false },
		{ "a category nobody carries", { 0, 1 }, { 5 }, "", false },
		{ "the stop not in the schedule", { 1, 2 }, { 0 }, "B10 C9", false },
	};
	for (case_t const& tc : cases) {
		SCOPED_TRACE(tc.what);
		stop_network_t n;
		halthandle_t const a = n.stop(koord(1, 1)), b = n.stop(koord(3, 1)), c = n.stop(koord(5, 1));
		halthandle_t const d = n.stop(koord(7, 1), "MailBox");
		std::map<uint16, char> const names{ { a.get_id(), 'A' }, { b.get_id(), 'B' }, { c.get_id(), 'C' }, { d.get_id(), 'D' } };
		koord const squares[] = { koord(1, 1), koord(3, 1), koord(5, 1), koord(7, 1) };
		std::vector<koord> route;
		for (int const i : tc.schedule) {
			route.push_back(i < 0 ? koord(9, 9) : squares[i]);
		}
		n.service(route, tc.carried);
		// A service registered at a stop it does not call at walks as if
		// the stop stood before its first entry.
		n.served[a.get_id()].append_unique(n.served[b.get_id()].back());
		n.rebuild();
		uint8 const catg = tc.carried[0] < 5 ? tc.carried[0] : 0;
		EXPECT_EQ(edges(a, catg, names), tc.connections_of_0);
		EXPECT_EQ(a->is_transfer(catg), tc.transfer_0);
		EXPECT_TRUE(d->get_pax_connections().empty());
	}
}


TEST(haltestelle_connections, connected_parts_are_numbered_by_their_first_stop)
{
	stop_network_t n;
	halthandle_t const a = n.stop(koord(1, 1)), b = n.stop(koord(3, 1));
	halthandle_t const c = n.stop(koord(1, 5)), d = n.stop(koord(3, 5));
	halthandle_t const lonely = n.stop(koord(8, 8));
	n.service({ koord(1, 1), koord(3, 1) });
	n.service({ koord(1, 5), koord(3, 5) });

	// Rebuilt but not yet numbered: undecided.
	for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
		h->collect_connections(n.served[h.get_id()]);
	}
	EXPECT_EQ(a->is_connected(b, n.pax), -1);
	haltestelle_t::assign_connected_components();

	EXPECT_EQ(a->get_component_id(n.pax), a.get_id());
	EXPECT_EQ(b->get_component_id(n.pax), a.get_id());
	EXPECT_EQ(c->get_component_id(n.pax), c.get_id());
	EXPECT_EQ(d->get_component_id(n.pax), c.get_id());
	EXPECT_EQ(a->is_connected(b, n.pax), 1);
	EXPECT_EQ(a->is_connected(d, n.pax), 0);
	EXPECT_EQ(a->is_connected(halthandle_t(), n.pax), 0);
	EXPECT_EQ(a->is_connected(lonely, n.pax), 0);  // no connections there
	EXPECT_EQ(a->is_connected(b, n.mail), 0);
}


TEST(haltestelle_connections, a_long_chain_is_one_part)
{
	// One service from stop to stop across the whole map: every stop's
	// part is the first stop's, however long the chain.
	stop_network_t n(40);
	std::vector<koord> squares;
	for (sint16 y = 0; y < 40; y++) {
		for (sint16 x = 0; x < 40; x++) {
			squares.push_back(koord(y % 2 ? 39 - x : x, y));
		}
	}
	halthandle_t first;
	for (size_t i = 0; i < squares.size(); i++) {
		halthandle_t const h = n.stop(squares[i]);
		first = i == 0 ? h : first;
		if (i > 0) {
			n.service({ squares[i - 1], squares[i] });
		}
	}
	n.rebuild();
	for (halthandle_t const h : haltestelle_t::get_alle_haltestellen()) {
		ASSERT_EQ(h->get_component_id(n.pax), first.get_id());
	}
}


TEST(haltestelle_connections, the_stop_step_rebuilds_then_reroutes_within_its_budget)
{
	stop_network_t n;
	std::vector<halthandle_t> stops;
	for (sint16 i = 0; i < 100; i++) {
		stops.push_back(n.stop(koord(i % 16, i / 16)));
	}
	// Phase 0 at first, as nothing changed since the last cycle.
	haltestelle_t::step_all_halts();
	haltestelle_t::step_all_halts();
	haltestelle_t::step_all_halts();
	ASSERT_EQ(haltestelle_t::get_rerouting_status(), 0);

	// Each rebuild costs 2 of 128: 64 stops a step.
	n.world->increment_schedule_counter();
	haltestelle_t::step_all_halts();
	EXPECT_EQ(haltestelle_t::get_rerouting_status(), 1);
	EXPECT_EQ(*haltestelle_t::get_step_iterator(), stops[64]);
	EXPECT_EQ(stops[0]->get_component_id(n.pax), -1);
	haltestelle_t::step_all_halts();
	EXPECT_EQ(haltestelle_t::get_rerouting_status(), 2);
	EXPECT_EQ(stops[0]->get_component_id(n.pax), stops[0].get_id());

	// 100 waiting packets at each of the first two stops: the second
	// overdraws the budget and finishes its categories in the next step.
	for (int s = 0; s < 2; s++) {
		for (int i = 0; i < 100; i++) {
			stops[s]->store_goods(n.packet("Passagiere", koord(15, 15)));
		}
	}
	haltestelle_t::step_all_halts();
	EXPECT_EQ(haltestelle_t::get_rerouting_status(), 2);
	EXPECT_EQ(*haltestelle_t::get_step_iterator(), stops[1]);
	haltestelle_t::step_all_halts();
	EXPECT_EQ(haltestelle_t::get_rerouting_status(), 0);
	// Without a way there, the packets are gone.
	ASSERT_NE(stops[1]->get_waiting_goods(n.pax), nullptr);
	EXPECT_TRUE(stops[1]->get_waiting_goods(n.pax)->empty());

	// A change in the middle of phase 2 starts phase 1 at the first stop.
	n.world->increment_schedule_counter();
	haltestelle_t::step_all_halts();
	haltestelle_t::step_all_halts();
	ASSERT_EQ(haltestelle_t::get_rerouting_status(), 2);
	for (int i = 0; i < 300; i++) {
		stops[0]->store_goods(n.packet("Passagiere", koord(15, 15)));
	}
	haltestelle_t::step_all_halts();
	ASSERT_EQ(haltestelle_t::get_rerouting_status(), 2);
	ASSERT_EQ(*haltestelle_t::get_step_iterator(), stops[0]);  // 300 packets: not done
	n.world->increment_schedule_counter();
	haltestelle_t::step_all_halts();
	EXPECT_EQ(haltestelle_t::get_rerouting_status(), 1);
	EXPECT_EQ(*haltestelle_t::get_step_iterator(), stops[64]);
}


TEST(haltestelle_connections, rerouting_keeps_routable_packets_last_first)
{
	stop_network_t n;
	koord const H(1, 1), A(3, 1), B(5, 1), Z(9, 9);
	halthandle_t const h = n.stop(H), a = n.stop(A), b = n.stop(B);
	n.stop(Z);
	n.service({ H, A, B });
	n.rebuild();

	uint32 amount = 1;
	for (koord const k : { A, H, B, Z, A }) {
		h->store_goods(n.packet("Passagiere", k, amount++));
	}
	ware_t empty = n.packet("Passagiere", A, 0);
	h->store_goods(empty);
	sint16 budget = 100;
	EXPECT_TRUE(h->reroute_waiting_goods(budget));
	// Arrived (for H itself), unroutable (Z) and empty slots are gone.
	vector_tpl<ware_t> const* const list = h->get_waiting_goods(n.pax);
	ASSERT_NE(list, nullptr);
	ASSERT_EQ(list->get_count(), 3u);
	EXPECT_EQ(budget, 100 - 4);  // the packets kept before routing
	uint32 const amounts[] = { 5, 3, 1 };
	halthandle_t const ziele[] = { a, b, a };
	for (uint32 i = 0; i < 3; i++) {
		EXPECT_EQ((*list)[i].amount, amounts[i]);
		EXPECT_EQ((*list)[i].get_ziel(), ziele[i]);
		EXPECT_EQ((*list)[i].get_zwischenziel(), ziele[i]);
	}

	// Without budget the stop waits. A category may overdraw it; the
	// next category then waits for the next call.
	budget = 0;
	EXPECT_FALSE(h->reroute_waiting_goods(budget));
	budget = 1;
	EXPECT_FALSE(h->reroute_waiting_goods(budget));
	EXPECT_EQ(budget, 1 - 3);
	budget = 1;
	EXPECT_TRUE(h->reroute_waiting_goods(budget));  // passengers are not routed again
	EXPECT_EQ(budget, 1);
}


TEST(haltestelle_connections, convoys_calling_at_stops_give_their_connections)
{
	stop_network_t n;
	koord const P(1, 1), Q(3, 1), R(5, 1), S(1, 4);
	halthandle_t const p = n.stop(P), q = n.stop(Q), r = n.stop(R), s = n.stop(S);
	std::map<uint16, char> const names{ { p.get_id(), 'P' }, { q.get_id(), 'Q' }, { r.get_id(), 'R' }, { s.get_id(), 'S' } };
	n.bus({ P, Q, R });
	n.settle();
	EXPECT_EQ(edges(p, n.pax, names), "Q9 R10");
	EXPECT_EQ(edges(q, n.pax, names), "P10 R9");
	EXPECT_EQ(edges(r, n.pax, names), "P9 Q10");
	EXPECT_FALSE(p->is_transfer(n.pax));
	EXPECT_TRUE(p->get_mail_connections().empty());  // the bus carries passengers only
	EXPECT_EQ(p->is_connected(r, n.pax), 1);
	EXPECT_EQ(p->is_connected(s, n.pax), 0);

	n.bus({ P, S });
	n.settle();
	EXPECT_EQ(edges(p, n.pax, names), "Q9 R10 S9");
	EXPECT_TRUE(p->is_transfer(n.pax));
	EXPECT_FALSE(s->is_transfer(n.pax));
	EXPECT_EQ(p->is_connected(s, n.pax), 1);

	// A convoy gone leaves no connections behind at the next rebuild.
	p->remove_convoy(n.convoys[1]->self);
	s->remove_convoy(n.convoys[1]->self);
	n.world->increment_schedule_counter();
	n.settle();
	EXPECT_EQ(edges(p, n.pax, names), "Q9 R10");
	EXPECT_TRUE(s->get_pax_connections().empty());
}


TEST(haltestelle_connections, lines_give_their_stops_connections_and_transfers)
{
	stop_network_t n;
	koord const P(1, 1), Q(3, 1), R(5, 1), S(1, 4);
	halthandle_t const p = n.stop(P), q = n.stop(Q), r = n.stop(R), s = n.stop(S);
	std::map<uint16, char> const names{ { p.get_id(), 'P' }, { q.get_id(), 'Q' }, { r.get_id(), 'R' }, { s.get_id(), 'S' } };
	linehandle_t const pqr = n.line({ P, Q, R });
	ASSERT_TRUE(p->get_serving_lines().is_contained(pqr));
	n.settle();
	EXPECT_EQ(edges(p, n.pax, names), "Q9 R10");
	EXPECT_EQ(edges(q, n.pax, names), "P10 R9");
	EXPECT_EQ(edges(r, n.pax, names), "P9 Q10");
	for (halthandle_t const h : { p, q, r }) {
		EXPECT_FALSE(h->is_transfer(n.pax));
	}

	n.line({ P, S });
	n.settle();
	EXPECT_EQ(edges(p, n.pax, names), "Q9 R10 S9");
	EXPECT_EQ(edges(s, n.pax, names), "P9");
	EXPECT_TRUE(p->is_transfer(n.pax));
	for (halthandle_t const h : { q, r, s }) {
		EXPECT_FALSE(h->is_transfer(n.pax));
	}
	// Goods change lines at P on their way from S to R.
	ware_t w = n.packet("Passagiere", R);
	EXPECT_EQ(haltestelle_t::search_route(&s, 1, false, w, nullptr), haltestelle_t::ROUTE_FOUND);
	EXPECT_EQ(w.get_zwischenziel(), p);
}


TEST(haltestelle_connections, a_new_tile_finds_the_services_calling_there_and_a_lost_one_checks_them)
{
	stop_network_t n;
	koord const P(1, 1), X(5, 1);
	n.stop(P);
	linehandle_t const line = n.line({ P, X });  // nothing at X yet
	convoi_t* const own = new convoi_t(n.own);
	n.convoys.push_back(own);
	own->take_schedule(n.schedule({ X, P }).release());
	EXPECT_EQ(n.world->create_player(2, 1), nullptr);
	convoi_t* const theirs = new convoi_t(n.world->get_spieler(2));
	n.convoys.push_back(theirs);
	theirs->take_schedule(n.schedule({ X, P }).release());

	halthandle_t const x = n.stop(X);
	ASSERT_EQ(x->get_serving_lines().get_count(), 1u);
	EXPECT_EQ(x->get_serving_lines()[0], line);
	ASSERT_EQ(x->get_serving_convoys().get_count(), 1u);  // not the other player's at this stop of ours
	EXPECT_EQ(x->get_serving_convoys()[0], own->self);

	// Without its tile nothing calls at X: the line and the convoy check their freight.
	ASSERT_TRUE(x->rem_grund(n.world.ground(X.x, X.y)));
	EXPECT_TRUE(x->get_serving_lines().empty());
	EXPECT_TRUE(x->get_serving_convoys().empty());
	ASSERT_EQ(haltestelle_t::get_lines_to_update().get_count(), 1u);
	ASSERT_EQ(haltestelle_t::get_convoys_to_update().get_count(), 1u);
	haltestelle_t::step_all_halts();
	EXPECT_TRUE(haltestelle_t::get_lines_to_update().empty());
	EXPECT_TRUE(haltestelle_t::get_convoys_to_update().empty());
}


// Until the next rebuild the other stops keep their edges. An edge to a
// removed stop must not lead to the later stop that gets its id.
TEST(haltestelle_connections, an_edge_to_a_removed_stop_does_not_lead_to_a_later_stop_of_its_id)
{
	stop_network_t n(16, 4);  // ids 1 to 3: the next stop takes the freed one
	halthandle_t const a = n.stop(koord(1, 1));
	halthandle_t const b = n.stop(koord(3, 1));
	halthandle_t const c = n.stop(koord(5, 1));
	uint16 const old_id = c.get_id();
	n.service({ koord(1, 1), koord(3, 1), koord(5, 1) });
	n.rebuild();
	ASSERT_EQ(a->get_connections(stop_network_t::pax).get_count(), 2u);

	ASSERT_TRUE(haltestelle_t::remove(n.world.get(), n.own, n.world.ground(5, 1)->get_pos()));
	halthandle_t const d = n.stop(koord(9, 9));
	ASSERT_EQ(d.get_id(), old_id);

	for (halthandle_t const h : { a, b }) {
		for (haltestelle_t::connection_t const& con : h->get_connections(stop_network_t::pax)) {
			EXPECT_NE(con.halt, d);
		}
	}
	ware_t w = n.packet("Passagiere", koord(9, 9));
	EXPECT_EQ(haltestelle_t::search_route(&a, 1, false, w, nullptr), haltestelle_t::ROUTE_NONE);
	EXPECT_FALSE(w.get_ziel().is_bound());
}
