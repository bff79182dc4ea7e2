#include <gtest/gtest.h>

#include <vector>

#include "kolhalt.h"
#include "stop_network.h"

// Routing goods over the connections of stops: a new packet from its start
// stops, a waiting packet from its stop, and the continued search.

namespace {

// P - Q - R on one line; S joins Q by a second line and T joins S by a
// third, which makes Q and S transfer stops; X and Y form a part of their own.
struct routes_t : stop_network_t
{
	koord const P{ 1, 1 }, Q{ 3, 1 }, R{ 5, 1 }, S{ 3, 4 }, T{ 3, 7 }, X{ 10, 10 }, Y{ 12, 10 };
	halthandle_t p, q, r, s, t, x, y;

	routes_t()
	{
		p = stop(P);
		q = stop(Q);
		r = stop(R);
		s = stop(S);
		t = stop(T);
		x = stop(X);
		y = stop(Y);
		service({ P, Q, R });
		service({ Q, S });
		service({ S, T });
		service({ X, Y });
		rebuild();
	}

	int route(std::vector<halthandle_t> starts, ware_t& w, ware_t* back = nullptr) const
	{
		return haltestelle_t::search_route(starts.data(), (uint16)starts.size(), false, w, back);
	}
};

} // namespace

TEST(haltestelle_route, a_start_stop_covering_the_destination_means_walking)
{
	routes_t n;
	ware_t w = n.packet("Passagiere", n.Q);
	ware_t back = n.packet("Passagiere", n.P);
	back.set_zwischenziel(n.r);
	EXPECT_EQ(n.route({ n.p, n.q }, w, &back), haltestelle_t::ROUTE_WALKING);
	EXPECT_EQ(w.get_ziel(), n.q);
	EXPECT_FALSE(w.get_zwischenziel().is_bound());
	EXPECT_EQ(back.get_ziel(), n.q);
	EXPECT_FALSE(back.get_zwischenziel().is_bound());
}


TEST(haltestelle_route, the_first_leg_and_the_way_back)
{
	routes_t n;
	ASSERT_TRUE(n.q->is_transfer(n.pax));
	ASSERT_FALSE(n.p->is_transfer(n.pax));

	// Straight to R on the line.
	ware_t w = n.packet("Passagiere", n.R);
	ware_t back = n.packet("Passagiere", n.P);
	EXPECT_EQ(n.route({ n.p }, w, &back), haltestelle_t::ROUTE_FOUND);
	EXPECT_EQ(w.get_ziel(), n.r);
	EXPECT_EQ(w.get_zwischenziel(), n.r);
	EXPECT_EQ(back.get_ziel(), n.p);
	EXPECT_EQ(back.get_zwischenziel(), n.p);

	// To S: change at Q. S offers the way back more than one way on (it is
	// a transfer stop, and so is Q), so the return packet finds its next
	// stop when it starts.
	w = n.packet("Passagiere", n.S);
	back = n.packet("Passagiere", n.P);
	EXPECT_EQ(n.route({ n.p }, w, &back), haltestelle_t::ROUTE_FOUND);
	EXPECT_EQ(w.get_ziel(), n.s);
	EXPECT_EQ(w.get_zwischenziel(), n.q);
	EXPECT_EQ(back.get_ziel(), n.p);
	EXPECT_FALSE(back.get_zwischenziel().is_bound());
}


TEST(haltestelle_route, results_by_destination_and_transfers)
{
	struct case_t {
		char const* what;
		char start;
		char dest;
		sint32 max_transfers;
		int result;
		char ziel;
		char next;
	};
	case_t const cases[] = {
		{ "direct", 'P', 'R', 9, haltestelle_t::ROUTE_FOUND, 'R', 'R' },
		{ "direct without transfers", 'P', 'R', 0, haltestelle_t::ROUTE_FOUND, 'R', 'R' },
		{ "one change", 'P', 'S', 1, haltestelle_t::ROUTE_FOUND, 'S', 'Q' },
		{ "one change, none allowed", 'P', 'S', 0, haltestelle_t::ROUTE_NONE, '-', '-' },
		{ "another part", 'P', 'Y', 9, haltestelle_t::ROUTE_NONE, '-', '-' },
		{ "no stop there", 'P', '?', 9, haltestelle_t::ROUTE_NONE, '-', '-' },
		{ "at the start", 'S', 'S', 9, haltestelle_t::ROUTE_WALKING, 'S', '-' },
	};
	for (case_t const& tc : cases) {
		SCOPED_TRACE(tc.what);
		routes_t n;
		n.world->get_settings().max_transfers = tc.max_transfers;
		auto stop_of = [&](char c) {
			switch (c) {
				case 'P': return n.p;
				case 'Q': return n.q;
				case 'R': return n.r;
				case 'S': return n.s;
				case 'Y': return n.y;
				default: return halthandle_t();
			}
		};
		koord const square = tc.dest == '?' ? koord(8, 14) : stop_of(tc.dest)->get_init_pos();
		ware_t w = n.packet("Passagiere", square);
		w.set_ziel(n.x);  // stale values are overwritten
		w.set_zwischenziel(n.x);
		EXPECT_EQ(n.route({ stop_of(tc.start) }, w), tc.result);
		EXPECT_EQ(w.get_ziel(), stop_of(tc.ziel));
		EXPECT_EQ(w.get_zwischenziel(), stop_of(tc.next));
	}
}


TEST(haltestelle_route, routes_through_a_crowded_stop)
{
	routes_t n;
	ware_t crowd = n.packet("Passagiere", n.R, n.q->get_capacity(0) + 1);
	n.q->store_goods(crowd);
	n.q->recalc_status_farbe();
	ASSERT_TRUE(n.q->is_overcrowded(n.pax));

	// The only way to S changes at Q.
	ware_t w = n.packet("Passagiere", n.S);
	EXPECT_EQ(haltestelle_t::search_route(&n.p, 1, true, w, nullptr), haltestelle_t::ROUTE_CROWDED);
	EXPECT_EQ(w.get_ziel(), n.s);
	EXPECT_EQ(w.get_zwischenziel(), n.q);
	w = n.packet("Passagiere", n.S);
	EXPECT_EQ(haltestelle_t::search_route(&n.p, 1, false, w, nullptr), haltestelle_t::ROUTE_FOUND);
	// R is reached on the line, past Q but not through it.
	w = n.packet("Passagiere", n.R);
	EXPECT_EQ(haltestelle_t::search_route(&n.p, 1, true, w, nullptr), haltestelle_t::ROUTE_FOUND);
}


TEST(haltestelle_route, start_stops_count_towards_the_hop_limit)
{
	routes_t n;
	ware_t w = n.packet("Passagiere", n.R);
	n.world->get_settings().max_hops = 3;  // P, then Q and R
	EXPECT_EQ(n.route({ n.p }, w), haltestelle_t::ROUTE_FOUND);
	// X lies in another part and is left out, but it counts.
	EXPECT_EQ(n.route({ n.x, n.p }, w), haltestelle_t::ROUTE_NONE);
	n.world->get_settings().max_hops = 4;
	EXPECT_EQ(n.route({ n.x, n.p }, w), haltestelle_t::ROUTE_FOUND);
}


TEST(haltestelle_route, goods_follow_their_category)
{
	routes_t n;
	ware_t coal = n.packet("Coal", n.R);
	EXPECT_EQ(n.route({ n.p }, coal), haltestelle_t::ROUTE_NONE);  // the lines carry passengers
	ware_t letter = n.packet("Post", n.R);
	EXPECT_EQ(n.route({ n.p }, letter), haltestelle_t::ROUTE_NONE);
}


TEST(haltestelle_route, many_searches_across_the_marker_wrap)
{
	routes_t n;
	for (int i = 0; i < 600; i++) {
		ware_t w = n.packet("Passagiere", i % 2 ? n.S : n.R);
		ASSERT_EQ(n.route({ n.p }, w), haltestelle_t::ROUTE_FOUND) << i;
		ASSERT_EQ(w.get_zwischenziel(), i % 2 ? n.q : n.r) << i;
		ware_t v = n.packet("Passagiere", i % 2 ? n.R : n.S);
		n.s->route_from_here(v);  // fresh for S, and again for S with the other packet
		ASSERT_EQ(v.get_ziel(), i % 2 ? n.r : n.s) << i;
	}
}


TEST(haltestelle_route, from_here_and_continued)
{
	routes_t n;
	// From P to R on the line; S, a transfer stop farther off, stays in
	// the open list.
	ware_t w = n.packet("Passagiere", n.R);
	n.p->route_from_here(w);
	EXPECT_EQ(w.get_ziel(), n.r);
	EXPECT_EQ(w.get_zwischenziel(), n.r);
	uint32 const pending = haltestelle_t::get_pending_route_nodes();
	ASSERT_GT(pending, 0u);

	// Q and S were reached on the way: their answers are read off the
	// search so far, without a node taken from the open list.
	for (halthandle_t const h : { n.q, n.s }) {
		ware_t v = n.packet("Passagiere", h->get_init_pos());
		n.p->route_from_here(v);
		EXPECT_EQ(v.get_ziel(), h);
		EXPECT_EQ(v.get_zwischenziel(), n.q);
		EXPECT_EQ(haltestelle_t::get_pending_route_nodes(), pending);
	}

	// T lies beyond what was searched: the search goes on.
	ware_t u = n.packet("Passagiere", n.T);
	n.p->route_from_here(u);
	EXPECT_EQ(u.get_ziel(), n.t);
	EXPECT_EQ(u.get_zwischenziel(), n.q);

	// The part of X and Y is out of reach; a packet for its own stop has arrived.
	ware_t far = n.packet("Passagiere", n.Y);
	n.p->route_from_here(far);
	EXPECT_FALSE(far.get_ziel().is_bound());
	EXPECT_FALSE(far.get_zwischenziel().is_bound());
	ware_t here = n.packet("Passagiere", n.P);
	n.p->route_from_here(here);
	EXPECT_EQ(here.get_ziel(), n.p);
	EXPECT_FALSE(here.get_zwischenziel().is_bound());
}


TEST(haltestelle_route, a_search_that_ended_early_is_not_continued)
{
	routes_t n;
	// A search from P leaves nodes of its part behind in the open list.
	ware_t w = n.packet("Passagiere", n.R);
	n.p->route_from_here(w);
	ASSERT_GT(haltestelle_t::get_pending_route_nodes(), 0u);
	// Y ends at once, as the packet is for Y itself. Its next search must
	// start afresh, not continue over the nodes P left behind.
	ware_t here = n.packet("Passagiere", n.Y);
	n.y->route_from_here(here);
	ware_t v = n.packet("Passagiere", n.X);
	n.y->route_from_here(v);
	EXPECT_EQ(v.get_ziel(), n.x);
	EXPECT_EQ(v.get_zwischenziel(), n.x);
}


TEST(haltestelle_route, a_new_stop_with_an_old_id_starts_its_own_search)
{
	stop_network_t n(16, 4);  // ids 1 to 3, then the table is searched again from 1
	koord const A(1, 1), B(3, 1);
	halthandle_t const a = n.stop(A), b = n.stop(B);
	n.service({ A, B });
	n.rebuild();
	ware_t w = n.packet("Passagiere", B);
	a->route_from_here(w);
	ASSERT_EQ(w.get_ziel(), b);

	uint16 const old_id = a.get_id();
	haltestelle_t::destroy_halt(a);
	n.stop(koord(8, 8));  // id 3
	halthandle_t const c = n.stop(koord(10, 10));
	ASSERT_EQ(c.get_id(), old_id);
	// C has no connections: what A found is not C's.
	ware_t v = n.packet("Passagiere", B);
	c->route_from_here(v);
	EXPECT_FALSE(v.get_ziel().is_bound());
}


TEST(haltestelle_route, a_rebuilt_network_is_searched_anew)
{
	routes_t n;
	ware_t w = n.packet("Passagiere", n.R);
	n.p->route_from_here(w);
	ASSERT_EQ(w.get_ziel(), n.r);  // S was reached on the way, over Q
	// The service between Q and S is gone.
	n.served[n.q.get_id()].remove_at(1);
	n.served[n.s.get_id()].remove_at(0);
	n.rebuild();
	ware_t v = n.packet("Passagiere", n.S);
	n.p->route_from_here(v);
	EXPECT_FALSE(v.get_ziel().is_bound());
}


TEST(haltestelle_route, a_removed_stop_ends_the_search_that_passed_it)
{
	routes_t n;
	ware_t w = n.packet("Passagiere", n.R);
	n.p->route_from_here(w);
	ASSERT_EQ(w.get_ziel(), n.r);  // S and T were reached on the way, over Q
	haltestelle_t::destroy_halt(n.q);
	// P lost its edge to Q: S and T are out of reach, not a way over the
	// stop that is gone.
	for (halthandle_t const h : { n.s, n.t }) {
		ware_t v = n.packet("Passagiere", h->get_init_pos());
		n.p->route_from_here(v);
		EXPECT_FALSE(v.get_ziel().is_bound());
		EXPECT_FALSE(v.get_zwischenziel().is_bound());
	}
	ware_t u = n.packet("Passagiere", n.R);
	n.p->route_from_here(u);
	EXPECT_EQ(u.get_ziel(), n.r);
	EXPECT_EQ(u.get_zwischenziel(), n.r);
}
