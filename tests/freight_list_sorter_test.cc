/*
 * Compares the complete text that sort_and_print produces with expected strings, so a change in
 * order, totals, units or spacing shows up here. Each test builds a freight_fixture_t, whose
 * constructor sets up stops, factories and a default table of packets. Tests that need other
 * packets clear that table and refill it through add; print then runs the sorter on whatever the
 * table holds and returns the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "freight_list_sorter.h"
#include "goods_fixture.h"
#include "kolware.h"
#include "utils/cbuffer.h"

namespace {

// Stops named Aberdeen, Bath and Crewe, factories Mill and Forge, and one
// table of packets of every kind.
struct freight_fixture_t
{
	// Has to stay the first member: its constructor sets up the goods and the stop table that the
	// handles below are bound in, and being destroyed last it resets that table only after the
	// stops are gone.
	goods_fixture_t goods;
	tiny_world_t world{ 8, 8 };
	factory_site_t mill{ world, koord(6, 6), koord(2, 2), "Mill" };
	factory_site_t forge{ world, koord(4, 6), koord(1, 1), "Forge" };
	tiled_halt_t stop_a, stop_b, stop_c;
	halthandle_t a, b, c;
	vector_tpl<ware_t> packets;

	freight_fixture_t()
	{
		char const* const names[] = { "Crewe", "Aberdeen", "Bath" };
		// Runs parallel to names: stop_c becomes Crewe on (0,0), stop_a Aberdeen on (1,0) and
		// stop_b Bath on (2,0). A stop gets its name through the text of its ground.
		tiled_halt_t* const stops[] = { &stop_c, &stop_a, &stop_b };
		for (int i = 0; i < 3; i++) {
			grund_t* const gr = world.ground((sint16)i, 0);
			gr->set_text(names[i]);
			stops[i]->add_tile(gr);
		}
		// Bound in this order, so that ids do not follow the names.
		c = halthandle_t(&stop_c);
		a = halthandle_t(&stop_a);
		b = halthandle_t(&stop_b);

		ware_besch_t const* const pax = warenbauer_t::passenger_goods;
		add(pax, 10, a, b);
		add(pax, 5, c, b);
		add(pax, 7, b, b);
		add(pax, 2, halthandle_t(), halthandle_t());
		add(pax, 0, a, a);                                  // an empty slot
		add(warenbauer_t::mail_goods, 4, c, c);
		add(warenbauer_t::none_goods, 50, a, a);            // the empty goods
		add(goods.good("Coal"), 20, c, a, koord(7, 7));     // a square of the mill
		add(goods.good("Coal"), 9, c, c, koord(4, 6));      // the forge
		add(goods.good("Oil"), 8, b, b);
		add(goods.good("Iron"), 1, a, a, koord(1, 5));      // no factory there any more
		add(goods.good("Gems"), 3, b, a);
	}

	void add(ware_besch_t const* good, uint32 amount, halthandle_t ziel, halthandle_t via, koord factory = koord::invalid)
	{
		ware_t w(good);
		w.amount = amount;
		w.set_ziel(ziel);
		w.set_zwischenziel(via);
		// A packet without a factory still gets a real square, (1,1), as its target. What marks it
		// as factory freight is the flag set below, not the position.
		w.set_zielpos(factory == koord::invalid ? koord(1, 1) : factory);
		w.for_factory = factory != koord::invalid;
		packets.append(w);
	}

	std::string print(int mode, slist_tpl<ware_t> const* capacity = nullptr, char const* what = "waiting")
	{
		cbuffer_t buf;
		// The buffer is new for each call, so the texts of several modes can be compared one by
		// one on the same fixture.
		freight_list_sorter::sort_and_print(packets, buf, mode, capacity, what, world.get());
		return buf.get_str();
	}
};

} // namespace

TEST(freight_list_sorter, the_four_modes_on_one_table)
{
	freight_fixture_t f;
	// Goods in the order of their category index: passengers, mail, gems (category 0,
	// each with a heading of its own), then coal and oil (category 1, one heading),
	// then iron (category 2).
	std::string const by_destination =
		" 24Passagiere Passagiere waiting\n"
		"   2Passagiere Passagiere > Error in Routing\n"
		"   10Passagiere Passagiere > Aberdeenvia Bath\n"
		"   7Passagiere Passagiere > Bath\n"
		"   5Passagiere Passagiere > Crewevia Bath\n"
		"\n 4Sack Post waiting\n"
		"   4Sack Post > Crewe\n"
		"\n 3boxes Gems waiting\n"
		"   3boxes Gems > Bathvia Aberdeen\n"
		"\n 37tonnes CATEGORY_01 waiting\n"
		"   9tonnes Coal > Forge <4,6>via Crewe\n"
		"   20tonnes Coal > Mill <7,7>via Aberdeen\n"
		"   8litres Oil > Bath\n"
		"\n 1tonnes CATEGORY_02 waiting\n"
		"   1tonnes Iron > Invalid Factory <1,5>via Aberdeen\n";
	// Both coal packets go to the stop Crewe, yet Forge is listed before Mill, although their
	// transfer stops would give the reverse order. The category heading adds up both goods, 20 + 9
	// + 8 = 37, and shows the unit of coal even though oil is in litres.
	EXPECT_EQ(f.print(freight_list_sorter::by_name), by_destination);

	// The same transfer stop for three of them: then by destination.
	std::string const by_via =
		" 24Passagiere Passagiere waiting\n"
		"   2Passagiere Passagiere > Error in Routing\n"
		"   10Passagiere Passagiere > Aberdeenvia Bath\n"
		"   7Passagiere Passagiere > Bath\n"
		"   5Passagiere Passagiere > Crewevia Bath\n"
		"\n 4Sack Post waiting\n"
		"   4Sack Post > Crewe\n"
		"\n 3boxes Gems waiting\n"
		"   3boxes Gems > Bathvia Aberdeen\n"
		"\n 37tonnes CATEGORY_01 waiting\n"
		"   20tonnes Coal > Mill <7,7>via Aberdeen\n"
		"   9tonnes Coal > Forge <4,6>via Crewe\n"
		"   8litres Oil > Bath\n"
		"\n 1tonnes CATEGORY_02 waiting\n"
		"   1tonnes Iron > Invalid Factory <1,5>via Aberdeen\n";
	// The kind of goods outranks the transfer stop: oil via Bath comes after coal via Crewe. The
	// packet without any stop leads the passengers, and the destination settles the tie between
	// the three via Bath.
	EXPECT_EQ(f.print(freight_list_sorter::by_via), by_via);

	// Merged: the two passenger packets that change at Bath; the last leg
	// shows its destination, the others their transfer stop alone.
	std::string const by_via_sum =
		" 24Passagiere Passagiere waiting\n"
		"   15Passagiere Passagiere > via Bath\n"
		"   7Passagiere Passagiere > Bath\n"
		"   2Passagiere Passagiere > Error in Routing\n"
		"\n 4Sack Post waiting\n"
		"   4Sack Post > Crewe\n"
		"\n 3boxes Gems waiting\n"
		"   3boxes Gems > via Aberdeen\n"
		"\n 37tonnes CATEGORY_01 waiting\n"
		"   20tonnes Coal > via Aberdeen\n"
		"   9tonnes Coal > Crewe\n"
		"   8litres Oil > Bath\n"
		"\n 1tonnes CATEGORY_02 waiting\n"
		"   1tonnes Iron > Aberdeen\n";
	// 10 to Aberdeen and 5 to Crewe become 15 via Bath, while the 7 that end at Bath keep a line
	// of their own. Lines within a heading run from the largest amount down, which is why the
	// unroutable 2 now come last. Factory names vanish, since only stops are shown.
	EXPECT_EQ(f.print(freight_list_sorter::by_via_sum), by_via_sum);

	std::string const by_amount =
		" 24Passagiere Passagiere waiting\n"
		"   10Passagiere Passagiere > Aberdeenvia Bath\n"
		"   7Passagiere Passagiere > Bath\n"
		"   5Passagiere Passagiere > Crewevia Bath\n"
		"   2Passagiere Passagiere > Error in Routing\n"
		"\n 4Sack Post waiting\n"
		"   4Sack Post > Crewe\n"
		"\n 3boxes Gems waiting\n"
		"   3boxes Gems > Bathvia Aberdeen\n"
		"\n 37tonnes CATEGORY_01 waiting\n"
		"   20tonnes Coal > Mill <7,7>via Aberdeen\n"
		"   9tonnes Coal > Forge <4,6>via Crewe\n"
		"   8litres Oil > Bath\n"
		"\n 1tonnes CATEGORY_02 waiting\n"
		"   1tonnes Iron > Invalid Factory <1,5>via Aberdeen\n";
	// Nothing is merged here, so 10 and 5 via Bath stay apart; only the order differs from the
	// list by name. Amounts are compared within one heading, so the single crate of iron does not
	// move ahead of or behind other categories.
	EXPECT_EQ(f.print(freight_list_sorter::by_amount), by_amount);
}

TEST(freight_list_sorter, capacities_give_every_goods_type_its_heading)
{
	freight_fixture_t f;
	f.packets.clear();
	f.add(f.goods.good("Oil"), 8, f.b, f.b);
	slist_tpl<ware_t> capacity;
	// Only oil has a packet. Passengers and iron are here to show that a capacity alone brings up
	// a heading, with 0 as the amount and no lines below it.
	for (auto [good, amount] : { std::pair(warenbauer_t::passenger_goods, 30u), std::pair(f.goods.good("Oil"), 50u),
	                             std::pair(f.goods.good("Iron"), 5u) }) {
		ware_t w(good);
		w.amount = amount;
		capacity.append(w);
	}
	EXPECT_EQ(f.print(freight_list_sorter::by_name, &capacity, "loaded"),
	          " 0/30Passagiere Passagiere loaded\n"
	          "\n 8/50litres CATEGORY_01 loaded\n"
	          "   8litres Oil > Bath\n"
	          "\n 0/5tonnes CATEGORY_02 loaded\n");

	// Nothing to list: the buffer stays as it was.
	f.packets.clear();
	// Both packets have to be skipped for different reasons, the first for its goods despite an
	// amount of 5, the second for its amount of 0. If either were counted, a heading would follow
	// the text already in the buffer.
	f.add(warenbauer_t::none_goods, 5, f.a, f.a);
	f.add(warenbauer_t::passenger_goods, 0, f.a, f.a);
	cbuffer_t buf;
	buf.append("before");
	freight_list_sorter::sort_and_print(f.packets, buf, freight_list_sorter::by_amount, nullptr, "waiting", f.world.get());
	EXPECT_STREQ(buf.get_str(), "before");
}

TEST(freight_list_sorter, merging_never_wraps_an_amount)
{
	freight_fixture_t f;
	f.packets.clear();
	ware_besch_t const* const pax = warenbauer_t::passenger_goods;
	// One below the limit, so that adding the next 10 overflows a single packet: 8388606 + 10 =
	// 8388616. The list fills one line up to 8388607 and leaves the remaining 9 on a second line
	// with the same transfer stop. The heading, 8388616 + 3 + 4 + 5 = 8388628, goes beyond what
	// one packet can hold.
	f.add(pax, ware_t::max_amount - 1, f.a, f.b);
	f.add(pax, 10, f.c, f.b);
	// Without transfer stop the destination decides.
	f.add(pax, 3, f.a, halthandle_t());
	f.add(pax, 4, f.a, halthandle_t());
	f.add(pax, 5, f.c, halthandle_t());
	EXPECT_EQ(f.print(freight_list_sorter::by_via_sum),
	          " 8388628Passagiere Passagiere waiting\n"
	          "   8388607Passagiere Passagiere > via Bath\n"
	          "   9Passagiere Passagiere > via Bath\n"
	          "   7Passagiere Passagiere > Aberdeen\n"
	          "   5Passagiere Passagiere > Crewe\n");
}

TEST(freight_list_sorter, an_unknown_mode_sorts_by_amount_and_complains)
{
	freight_fixture_t f;
	// Must exist before print is called, as the message is raised while sorting.
	log_capture_t log;
	std::string const text = f.print(7);
	// Compared with the real output for by_amount instead of a fixed text, so this test holds when
	// the list format changes.
	EXPECT_EQ(text, f.print(freight_list_sorter::by_amount));
	EXPECT_TRUE(log.contains("ERROR: freight_list_sorter::compare_ware():\tillegal sort mode!"));
}
