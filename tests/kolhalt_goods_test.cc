#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bauer/warenbauer.h"
#include "boden/grund.h"
#include "dataobj/umgebung.h"
#include "goods_fixture.h"
#include "graphics_fixture.h"
#include "kolgraph16_prims.h"
#include "kolmesg.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "kolhalt.h"
#include "tiny_world.h"
#include "dataobj/loadsave.h"
#include "loadsave_test_util.h"

// Stops holding goods, with the goods registry of the goods fixture.

TEST(haltestelle_goods, rotation_turns_packets_and_drops_empty_slots)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	halthandle_t const h = haltestelle_t::create_halt(world.get(), koord(2, 3), nullptr);
	ASSERT_TRUE(h->add_grund(world.ground(2, 3)));  // no building: counts for nothing
	ware_t coal(f.good("Coal"));
	coal.amount = 5;
	coal.set_zielpos(koord(6, 1));
	ware_t empty(f.good("Oil"));  // the same category, an empty slot behind the coal
	empty.amount = 0;
	h->store_goods(coal);
	h->store_goods(empty);
	uint8 const catg = f.good("Coal")->get_catg_index();
	ASSERT_EQ(h->get_waiting_goods(catg)->get_count(), 2u);

	h->rotate90(7);
	EXPECT_EQ(h->get_init_pos(), koord(4, 2));
	ASSERT_EQ(h->get_waiting_goods(catg)->get_count(), 1u);
	EXPECT_EQ((*h->get_waiting_goods(catg))[0].get_zielpos(), koord(6, 6));
	for (int i = 0; i < 3; i++) {
		h->rotate90(7);  // back to where the ground is
	}
	EXPECT_EQ(h->get_init_pos(), koord(2, 3));
	EXPECT_EQ((*h->get_waiting_goods(catg))[0].get_zielpos(), koord(6, 1));

	// Joining another stop hands it the waiting packets.
	halthandle_t const other = haltestelle_t::create_halt(world.get(), koord(5, 5), nullptr);
	h->move_goods_to(other);
	EXPECT_EQ(h->get_waiting_goods(catg), nullptr);
	ASSERT_NE(other->get_waiting_goods(catg), nullptr);
	EXPECT_EQ((*other->get_waiting_goods(catg))[0].amount, 5u);
	haltestelle_t::destroy_all(world.get());
}

namespace {

// A passenger packet for square zielpos that leaves the network at ziel.
ware_t passengers(uint32 amount, halthandle_t ziel, koord zielpos, halthandle_t via = halthandle_t())
{
	ware_t w(warenbauer_t::passenger_goods);
	w.amount = amount;
	w.set_ziel(ziel);
	w.set_zwischenziel(via.is_bound() ? via : ziel);
	w.set_zielpos(zielpos);
	return w;
}

} // namespace

TEST(haltestelle_goods, waiting_packets_merge_by_destination_and_overflow_into_a_new_one)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	spieler_t* const sp = world.player(0);
	halthandle_t const a = goods_stop(world, koord(1, 1), sp);
	halthandle_t const b = goods_stop(world, koord(5, 5), sp);
	halthandle_t const c = goods_stop(world, koord(6, 1), sp);

	ware_t first = passengers(3, b, koord(5, 6));
	a->store_goods(first);
	ware_t second = passengers(4, b, koord(4, 5), c);  // another square, the same final stop
	EXPECT_TRUE(a->merge_into_waiting(second));
	vector_tpl<ware_t> const& list = *a->get_waiting_goods(0);
	ASSERT_EQ(list.get_count(), 1u);
	EXPECT_EQ(list[0].amount, 7u);
	EXPECT_EQ(list[0].get_zwischenziel(), c);  // the arriving packet's next transfer wins
	ware_t here = passengers(1, b, koord(5, 6), a);
	EXPECT_TRUE(a->merge_into_waiting(here));
	EXPECT_EQ(list[0].get_zwischenziel(), c);  // ...but never this stop
	ware_t other = passengers(2, c, koord(6, 2));
	EXPECT_FALSE(a->merge_into_waiting(other));  // another destination

	// Amounts saturate: what does not fit waits as a packet of its own.
	ware_t big = passengers(ware_t::max_amount - 3, b, koord(5, 6));
	EXPECT_FALSE(a->merge_into_waiting(big));
	EXPECT_EQ(list[0].amount, ware_t::max_amount);
	EXPECT_EQ(big.amount, 5u);
	a->store_goods(big);
	EXPECT_EQ(a->count_waiting(warenbauer_t::passenger_goods), ware_t::max_amount + 5);

	// Storing reuses the first empty slot; the lookup by square stops at it.
	ware_t gems(f.good("Gems"));
	gems.set_zielpos(koord(7, 7));
	a->store_goods(gems);  // amount 0
	gems.amount = 9;
	a->store_goods(gems);
	uint8 const gems_catg = f.good("Gems")->get_catg_index();
	EXPECT_EQ(a->get_waiting_goods(gems_catg)->get_count(), 1u);
	EXPECT_EQ(a->count_waiting_for_pos(f.good("Gems"), koord(7, 7)), 9u);
	EXPECT_TRUE(a->gibt_ab(f.good("Gems")));
	EXPECT_FALSE(a->gibt_ab(f.good("Coal")));
	haltestelle_t::destroy_all(world.get());
}

TEST(haltestelle_goods, take_back_moves_at_most_the_amount_asked)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	halthandle_t const a = goods_stop(world, koord(1, 1), world.player(0));
	ware_t coal(f.good("Coal"));
	coal.set_zielpos(koord(4, 4));
	coal.amount = 25;
	a->store_goods(coal);
	ware_t back(f.good("Coal"));
	back.set_zielpos(koord(4, 4));
	ASSERT_TRUE(a->take_back_goods(back, 10));
	EXPECT_EQ(back.amount, 10u);
	EXPECT_EQ(a->count_waiting(f.good("Coal")), 15u);
	ASSERT_TRUE(a->take_back_goods(back, 100));
	EXPECT_EQ(back.amount, 15u);
	EXPECT_FALSE(a->take_back_goods(back, 1));  // only an empty slot is left
	EXPECT_EQ(back.amount, 0u);
	EXPECT_EQ(a->get_finance_history(0, haltestelle_t::HALT_ARRIVED), 25);
	haltestelle_t::destroy_all(world.get());
}

TEST(haltestelle_goods, status_colour_from_waiting_goods_and_unhappy_passengers)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	halthandle_t const a = goods_stop(world, koord(1, 1), world.player(0));
	halthandle_t const b = goods_stop(world, koord(5, 5), world.player(0));
	uint32 const cap = a->get_capacity(0);
	ASSERT_GT(cap, 0u);

	struct case_t {
		uint32 pax;
		sint32 unhappy;
		uint32 coal;
		uint8 colour;
	} const cases[] = {
		{ 0, 0, 0, 171 },              // nothing ever waited
		{ cap, 0, 0, 140 },            // within capacity
		{ cap + 1, 0, 0, 155 },        // over
		{ cap + 201, 0, 0, 131 },      // far over
		{ cap, 41, 0, 155 },           // unhappy passengers, though within capacity
		{ cap + 1, 201, 0, 131 },
		{ 0, 0, a->get_capacity(2) + 33, 131 },
	};
	for (case_t const& c : cases) {
		tiny_world_t::set_time(1000);
		halthandle_t const h = haltestelle_t::create_halt(world.get(), koord(3, 3), world.player(0));
		grund_t* const gr = world.ground(3, 3);
		if (!gr->find<gebaeude_t>()) {
			gr->obj_add(new gebaeude_t(world.get(), gr->get_pos(), world.player(0), hausbauer_t::get_besch("Depot Bay")->get_tile(0)));
		}
		ASSERT_TRUE(h->add_grund(gr));
		h->rebuild_station_type();
		if (c.pax) {
			h->store_goods(passengers(c.pax, b, koord(5, 6)));
		}
		if (c.coal) {
			ware_t coal(f.good("Coal"));
			coal.amount = c.coal;
			h->store_goods(coal);
		}
		h->recalc_status_farbe();  // the waiting total of the last pass decides 171 or 140
		h->book_pax_unhappy(c.unhappy);  // recomputes
		EXPECT_EQ(h->get_status_farbe(), c.colour) << c.pax << " " << c.unhappy << " " << c.coal;
		EXPECT_EQ(h->get_finance_history(0, haltestelle_t::HALT_WAITING), (sint64)(c.pax + c.coal));
		EXPECT_EQ(h->is_overcrowded(0), c.pax > cap);
		EXPECT_EQ(h->is_overcrowded(f.good("Coal")->get_catg_index()), c.coal > 0);
		haltestelle_t::destroy_halt(h);
	}
	a->bescheid_station_voll();
	EXPECT_EQ(a->get_status_farbe(), 131);
	EXPECT_EQ(a->get_enabled_goods() & 8, 8);
	haltestelle_t::destroy_all(world.get());
}

TEST(haltestelle_goods, overcrowding_is_kept_for_every_category_index)
{
	goods_fixture_t f(70);
	tiny_world_t world(8, 8);
	ware_besch_t const* const last = f.good("Kind69");
	ASSERT_NE(last, nullptr);
	ASSERT_GT(last->get_catg_index(), 64);
	halthandle_t const a = goods_stop(world, koord(1, 1), world.player(0));
	ware_t w(last);
	w.amount = a->get_capacity(2) + 1;
	a->store_goods(w);
	a->recalc_status_farbe();
	EXPECT_TRUE(a->is_overcrowded(last->get_catg_index()));
	EXPECT_FALSE(a->is_overcrowded((uint8)(last->get_catg_index() - 64)));
	EXPECT_EQ(a->get_status_farbe(), 155);
	haltestelle_t::destroy_all(world.get());
}

TEST(haltestelle_goods, month_change_rolls_the_rows_and_reports_a_crowded_stop_once)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	world.add_players();
	spieler_t* const active = world->get_active_player();
	ASSERT_NE(active, nullptr);
	halthandle_t const mine = goods_stop(world, koord(1, 1), active);
	halthandle_t const theirs = goods_stop(world, koord(5, 5), world.player(2));
	for (int row = 0; row < haltestelle_t::MAX_HALT_COST; row++) {
		mine->book(row + 1, row);
	}
	mine->neuer_monat();
	for (int row = 0; row < haltestelle_t::MAX_HALT_COST; row++) {
		EXPECT_EQ(mine->get_finance_history(1, row), row + 1);
		EXPECT_EQ(mine->get_finance_history(0, row), row == haltestelle_t::HALT_WAITING ? 3 : 0) << row;
	}
	mine->neuer_monat();
	EXPECT_EQ(mine->get_finance_history(2, haltestelle_t::HALT_ARRIVED), 1);

	uint32 const news = world->get_message()->get_list().get_count();
	mine->bescheid_station_voll();
	theirs->bescheid_station_voll();
	mine->neuer_monat();
	theirs->neuer_monat();
	ASSERT_EQ(world->get_message()->get_list().get_count(), news + 1);
	EXPECT_NE(strstr(world->get_message()->get_list().back()->msg, "is crowded."), nullptr);
	EXPECT_EQ(mine->get_enabled_goods() & 8, 0);
	EXPECT_EQ(theirs->get_enabled_goods() & 8, 8);
	haltestelle_t::destroy_all(world.get());
}

TEST(haltestelle_goods, texts_of_passengers_and_waiting_goods)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	halthandle_t const a = goods_stop(world, koord(1, 1), world.player(0));
	halthandle_t const b = goods_stop(world, koord(5, 5), world.player(0));

	cbuffer_t pax;
	a->book_pax_happy(12);
	a->book_pax_unhappy(3);
	a->book_pax_no_route(1);
	a->write_pax_info(pax);
	EXPECT_STREQ(pax.get_str(), "Passengers 12 \x1e, 3 \x1f, 1 no route\n\n");  // the 8-bit fonts' faces

	cbuffer_t line;
	ware_t empty(f.good("Coal"));
	a->store_goods(empty);
	a->write_short_freight_info(line);
	EXPECT_STREQ(line.get_str(), "no goods waiting\n");

	ware_t coal(f.good("Coal"));
	coal.amount = 5;
	a->store_goods(coal);
	ware_t iron(f.good("Iron"));
	iron.amount = 7;
	a->store_goods(iron);
	line.clear();
	a->write_short_freight_info(line);
	EXPECT_STREQ(line.get_str(), "5tonnes Coal, 7tonnes Iron waiting\n");

	cbuffer_t text;
	a->write_freight_info(text);
	std::string const first = text.get_str();
	EXPECT_NE(first.find("waiting"), std::string::npos);
	text.clear();
	text.append("kept");
	a->write_freight_info(text);  // nothing changed: the buffer is left alone
	EXPECT_STREQ(text.get_str(), "kept");
	a->store_goods(passengers(2, b, koord(5, 6)));
	a->write_freight_info(text);
	EXPECT_NE(std::string(text.get_str()), "kept");
	haltestelle_t::destroy_all(world.get());
}


TEST_F(graphics_test, waiting_bars_stand_over_the_status_strip_with_an_overflow_mark)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	halthandle_t const h = goods_stop(world, koord(2, 3), world.get()->get_spieler(0));
	ware_t coal(f.good("Coal"));
	coal.amount = 60000;  // far beyond the stop's capacity
	coal.set_zielpos(koord(6, 1));
	h->store_goods(coal);
	ASSERT_GT(h->count_waiting(f.good("Coal")), h->get_capacity(2));
	int n = 0;
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		n += i != 2 && h->gibt_ab(warenbauer_t::get_info(i));
	}
	ASSERT_GT(n, 1);
	// The pixels of the two colours sought, drawn once and wiped.
	display_fillbox_wh_clip(0, 0, 1, 1, 215, false);
	display_fillbox_wh_clip(1, 0, 1, 1, h->get_status_farbe(), false);
	uint16 const overflow = pixel(0, 0), status = pixel(1, 0);
	ASSERT_NE(overflow, status);
	clear(0);

	h->display_waiting_bars(20, 40);
	auto count = [&](uint16 p, int y0, int y1) {
		int found = 0;
		for (int y = y0; y < y1; y++) {
			for (int x = 0; x < W; x++) {
				found += pixel(x, y) == p;
			}
		}
		return found;
	};
	EXPECT_EQ(count(status, 29, 33), 4 * (4 * n + 10));  // the strip, 4 rows under the bars
	EXPECT_EQ(count(overflow, 0, 29), 10);               // one mark, over the coal alone

	// The ground drawing shows them at the stop's first tile when the names setting asks.
	clear(0);
	h->set_name("Bay");
	sint32 const saved = umgebung_t::show_names;
	umgebung_t::show_names = 2;
	world.ground(2, 3)->display_overlay(20, 40);
	umgebung_t::show_names = saved;
	EXPECT_EQ(count(status, 29, 33), 4 * (4 * n + 10));
}

// A crowded stop that gains a building holds more: it is crowded no more
// from the moment it is rebuilt.
TEST(haltestelle_goods, a_stop_built_larger_is_crowded_no_more)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	halthandle_t const a = goods_stop(world, koord(1, 1), world.player(0));
	ware_t coal(f.good("Coal"));
	coal.amount = a->get_capacity(2) + 1;
	a->store_goods(coal);
	a->recalc_status_farbe();
	uint8 const coal_index = f.good("Coal")->get_catg_index();
	ASSERT_TRUE(a->is_overcrowded(coal_index));
	grund_t* const gr = world.ground(2, 1);
	gr->obj_add(new gebaeude_t(world.get(), gr->get_pos(), world.player(0), hausbauer_t::get_besch("Depot Bay")->get_tile(0)));
	ASSERT_TRUE(a->add_grund(gr));
	a->rebuild_station_type();
	EXPECT_GT(a->get_capacity(2), coal.amount);
	EXPECT_FALSE(a->is_overcrowded(coal_index));
	EXPECT_EQ(a->get_status_farbe(), 140);
	haltestelle_t::destroy_all(world.get());
}


// Old games count a list's packets in 16 bits: a list of more packets is
// written in blocks that each count, and every packet comes back. Loading
// many packets takes time by their number, not by its square.
TEST(haltestelle_goods, a_list_of_more_packets_than_sixteen_bits_count_saves_and_loads)
{
	goods_fixture_t f;
	tiny_world_t world(260, 260);
	halthandle_t const a = goods_stop(world, koord(1, 1), world.player(0));
	a->set_name("Pit Head");
	uint32 const packets = 66000;  // more than 16 bits count, fewer than squares
	for (uint32 i = 0; i < packets; i++) {
		ware_t coal(f.good("Coal"));
		coal.amount = 1 + i % 3;
		coal.for_factory = 1;  // one square each: nothing merges
		coal.set_zielpos(koord((sint16)(i % 260), (sint16)(i / 260)));
		a->store_goods(coal);
	}
	a->recalc_status_farbe();  // as its step does: the month's waiting count
	uint8 const catg = f.good("Coal")->get_catg_index();
	uint32 const amount = a->count_waiting(f.good("Coal"));
	for (char const* version : { "0.112.2", "0.112.4" }) {
		SCOPED_TRACE(version);
		std::string const path = loadsave_test::temp_path("packets.sve");
		ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, version, true));
		std::string const first = loadsave_test::read_file(path);
		ASSERT_TRUE(world->laden(path.c_str()));
		ASSERT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 1u);
		halthandle_t const loaded = haltestelle_t::get_alle_haltestellen().front();
		ASSERT_NE(loaded->get_waiting_goods(catg), nullptr);
		EXPECT_EQ(loaded->get_waiting_goods(catg)->get_count(), packets);
		EXPECT_EQ(loaded->count_waiting(f.good("Coal")), amount);
		ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, version, true));
		EXPECT_TRUE(first == loadsave_test::read_file(path)) << "the reloaded world differs";
		std::remove(path.c_str());
	}
	haltestelle_t::destroy_all(world.get());
}


// Games of 0.99.8 to 0.99.12 end a stop's goods with a count of old
// destinations: a stop with goods waiting, saved in those versions and the
// first one without the count, loads back with its goods.
TEST(haltestelle_goods, a_stop_of_the_versions_with_old_destinations_loads_back)
{
	goods_fixture_t f;
	tiny_world_t world(16, 16);
	halthandle_t const a = goods_stop(world, koord(1, 1), world.player(0));
	a->set_name("Pit Head");
	ware_t coal(f.good("Coal"));
	coal.amount = 7;
	coal.for_factory = 1;
	coal.set_zielpos(koord(9, 9));
	a->store_goods(coal);
	a->recalc_status_farbe();  // as its step does: the month's waiting count
	uint32 const amount = a->count_waiting(f.good("Coal"));
	for (char const* version : { "0.99.8", "0.99.12", "0.99.13" }) {
		SCOPED_TRACE(version);
		std::string const path = loadsave_test::temp_path("old_destinations.sve");
		ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, version, true));
		std::string const first = loadsave_test::read_file(path);
		ASSERT_TRUE(world->laden(path.c_str()));
		ASSERT_EQ(haltestelle_t::get_alle_haltestellen().get_count(), 1u);
		halthandle_t const loaded = haltestelle_t::get_alle_haltestellen().front();
		EXPECT_STREQ(loaded->get_name(), "Pit Head");
		EXPECT_EQ(loaded->count_waiting(f.good("Coal")), amount);
		ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, version, true));
		EXPECT_TRUE(first == loadsave_test::read_file(path)) << "the reloaded world differs";
		std::remove(path.c_str());
	}
	haltestelle_t::destroy_all(world.get());
}


// Loading merges the packets of one destination into the first of them,
// interleaved with others or not; what the amount field cannot take stays
// in the later packet, which takes the rest.
TEST(haltestelle_goods, loaded_packets_merge_into_the_first_of_their_destination)
{
	goods_fixture_t f;
	tiny_world_t world(8, 8);
	spieler_t* const sp = world.player(0);
	halthandle_t const a = goods_stop(world, koord(1, 1), sp);
	halthandle_t const b = goods_stop(world, koord(5, 5), sp);
	halthandle_t const c = goods_stop(world, koord(6, 1), sp);
	uint32 const amounts[] = { 3, 8, ware_t::max_amount - 1, 5, 7, 4 };
	halthandle_t const to[] = { b, c, b, c, b, b };
	for (int i = 0; i < 6; i++) {
		a->store_goods(passengers(amounts[i], to[i], koord(5, 6)));
	}
	std::string const path = loadsave_test::temp_path("merge.sve");
	ASSERT_TRUE(world->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
	ASSERT_TRUE(world->laden(path.c_str()));
	std::remove(path.c_str());
	halthandle_t const loaded = world.ground(1, 1)->get_halt();
	ASSERT_TRUE(loaded.is_bound());
	std::vector<uint32> got;
	for (ware_t const& w : *loaded->get_waiting_goods(0)) {
		got.push_back(w.amount);
	}
	// b: 3 + (max - 1) fills the first, 2 stay in the third, which takes
	// 7 and 4; c: 8 + 5.
	std::vector<uint32> const expected = { ware_t::max_amount, 13, 13, 0, 0, 0 };
	EXPECT_EQ(got, expected);
	haltestelle_t::destroy_all(world.get());
}
