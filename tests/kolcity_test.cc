#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "boden/grund.h"
#include "kolcity.h"
#include "kolworld.h"
#include "tiny_world.h"

namespace {

stadt_t* found_city(tiny_world_t& w, koord pos, char const* name)
{
	stadt_t* const s = new stadt_t(nullptr, pos, 0);
	s->set_name(name);
	w->insert_city(s);
	return s;
}

}  // namespace


TEST(stadt, a_new_city_without_a_name_list_is_kolcity_and_names_its_square)
{
	tiny_world_t w(8, 8);
	stadt_t* const s = new stadt_t(nullptr, koord(3, 4), 0);
	EXPECT_STREQ(s->get_name(), "kolcity");
	EXPECT_EQ(s->get_linksoben(), koord(3, 4));
	EXPECT_EQ(s->get_center(), koord(3, 4));
	s->set_name("Bath");
	EXPECT_STREQ(w.ground(3, 4)->get_text(), "Bath");
	// No name, or an empty one (which a load would make "kolcity"), changes nothing.
	for (char const* const none : { (char const*)nullptr, "" }) {
		s->set_name(none);
		EXPECT_STREQ(s->get_name(), "Bath");
		EXPECT_STREQ(w.ground(3, 4)->get_text(), "Bath");
	}
	w->insert_city(s);
	EXPECT_TRUE(stadt_t::name_in_use(w->get_staedte(), "Bath"));
	EXPECT_FALSE(stadt_t::name_in_use(w->get_staedte(), "Bat"));
}


TEST(stadt, weights_of_destinations)
{
	tiny_world_t w(8, 8);
	stadt_t const s(nullptr, koord(1, 1), 0);
	EXPECT_EQ(stadt_t::approx_distance(koord(0, 0), koord(3, 0)), 3u);
	EXPECT_EQ(stadt_t::approx_distance(koord(5, 5), koord(2, 2)), 3u + ((3 * 181 + 64) >> 7) - 3u);
	EXPECT_EQ(s.distance_weight(0, 10), 0);
	EXPECT_EQ(s.distance_weight(-5, 10), 0);
	sint64 const l = w->get_settings().get_locality_factor((sint16)w->get_last_year());
	EXPECT_EQ(s.distance_weight(1, 0), (sint32)(1 + 256 * l / (4 + l)));
	EXPECT_EQ(s.distance_weight(1, 2), s.distance_weight(1, 4));  // near counts as 4
	EXPECT_GT(s.distance_weight(1, 4), s.distance_weight(1, 40));
}


TEST(world_cities, adding_and_removing_cities_keeps_count_and_targets)
{
	tiny_world_t w(16, 16);
	sint32 const count = w->get_settings().get_anzahl_staedte();
	stadt_t* const a = found_city(w, koord(2, 2), "A");
	stadt_t* const b = found_city(w, koord(12, 12), "B");
	EXPECT_EQ(w->get_settings().get_anzahl_staedte(), count + 2);
	for (stadt_t* s : { a, b }) {
		EXPECT_TRUE(s->get_target_cities().is_contained(a));
		EXPECT_TRUE(s->get_target_cities().is_contained(b));
		EXPECT_EQ(s->get_target_cities().get_count(), 2u);  // each once, itself included
	}

	EXPECT_FALSE(w->rem_stadt(nullptr));
	EXPECT_TRUE(w->rem_stadt(b));
	EXPECT_EQ(w->get_settings().get_anzahl_staedte(), count + 1);
	EXPECT_FALSE(a->get_target_cities().is_contained(b));
	EXPECT_EQ(w->get_staedte().get_count(), 1u);
	EXPECT_TRUE(w->rem_stadt(a));
	EXPECT_FALSE(w->rem_stadt(a));  // an empty list
	EXPECT_EQ(w->get_settings().get_anzahl_staedte(), count);
}


// Cities of a damaged game whose statistics lie near the end of 64 bits:
// the world's rows summed from them (each month, and for old games at the
// load) stop at the ends of their range instead of overflowing (the
// program stopped), and the ratios are taken of the exact sums.
TEST(world_cities, statistics_near_the_end_of_64_bits_stop_there)
{
	tiny_world_t w(16, 16);
	stadt_t* const a = found_city(w, koord(2, 2), "A");
	stadt_t* const b = found_city(w, koord(9, 9), "B");
	sint64 const huge = INT64_MAX - 5;
	for (int m : { 0, 1 }) {
		for (stadt_t* const city : { a, b }) {
			city->set_history_month(m, HIST_PAS_TRANSPORTED, huge / 2);
			city->set_history_month(m, HIST_PAS_GENERATED, huge);
			city->set_history_month(m, HIST_CITICENS, huge);
			city->set_history_month(m, HIST_GOODS_RECIEVED, huge);
			city->set_history_month(m, HIST_GOODS_NEEDED, huge);
		}
	}
	a->set_history_year(1, HIST_MAIL_TRANSPORTED, 1LL << 56);
	a->set_history_year(1, HIST_MAIL_GENERATED, 1LL << 57);
	w->rebuild_world_statistics();
	for (int m : { 0, 1 }) {
		SCOPED_TRACE(m);
		EXPECT_EQ(w->get_finance_history_month(m, karte_t::WORLD_CITICENS), INT64_MAX);
		EXPECT_EQ(w->get_finance_history_month(m, karte_t::WORLD_PAS_GENERATED), INT64_MAX);
		EXPECT_EQ(w->get_finance_history_month(m, karte_t::WORLD_PAS_RATIO), 4999);
		EXPECT_EQ(w->get_finance_history_month(m, karte_t::WORLD_GOODS_RATIO), 9999);
	}
	EXPECT_EQ(w->get_finance_history_year(1, karte_t::WORLD_MAIL_RATIO), 4999);
}


TEST(world_cities, nearest_city)
{
	tiny_world_t w(16, 16);
	EXPECT_EQ(w->find_nearest_city(koord(1, 1)), nullptr);
	stadt_t* const a = found_city(w, koord(2, 2), "A");
	stadt_t* const b = found_city(w, koord(6, 2), "B");
	struct {
		koord at;
		stadt_t* want;
	} const cases[] = {
		{ koord(1, 1), a },
		{ koord(5, 9), b },
		{ koord(4, 2), a },   // equal distance: the first in the list
		{ koord(16, 2), nullptr },  // just off the map
		{ koord(-1, 2), nullptr },
	};
	for (auto const& c : cases) {
		EXPECT_EQ(w->find_nearest_city(c.at), c.want) << c.at.get_str();
	}
}


TEST(world_cities, statistics_summed_from_cities)
{
	tiny_world_t w(16, 16);
	stadt_t* const a = found_city(w, koord(2, 2), "A");
	stadt_t* const b = found_city(w, koord(9, 9), "B");
	a->book_statistic(HIST_PAS_TRANSPORTED, 30);
	a->book_statistic(HIST_PAS_GENERATED, 50);
	b->book_statistic(HIST_PAS_GENERATED, 49);
	b->book_statistic(HIST_CITICENS, 120);
	w->update_world_statistics();
	auto const month = w->get_finance_history_month();
	EXPECT_EQ(month[0][karte_t::WORLD_TOWNS], 2);
	EXPECT_EQ(month[0][karte_t::WORLD_CITICENS], 120);
	EXPECT_EQ(month[0][karte_t::WORLD_PAS_GENERATED], 99);
	EXPECT_EQ(month[0][karte_t::WORLD_PAS_RATIO], 10000 * 30 / 100);
	EXPECT_EQ(month[0][karte_t::WORLD_MAIL_RATIO], 0);  // nothing generated
	EXPECT_EQ(month[0][karte_t::WORLD_MAIL_GENERATED], 0);
	EXPECT_EQ(w->get_finance_history_year(0, karte_t::WORLD_GROWTH), 0);  // first year

	// Old savegames: the past rows come from the cities, growth from the
	// oldest month on.
	a->set_history_month(11, HIST_CITICENS, 100);
	a->set_history_month(10, HIST_CITICENS, 130);
	a->set_history_month(1, HIST_CITICENS, 150);
	a->set_history_year(2, HIST_CITICENS, 40);
	a->set_history_year(1, HIST_CITICENS, 70);
	w->rebuild_world_statistics();
	EXPECT_EQ(w->get_finance_history_month(11, karte_t::WORLD_GROWTH), 0);
	EXPECT_EQ(w->get_finance_history_month(10, karte_t::WORLD_GROWTH), 30);
	EXPECT_EQ(w->get_finance_history_month(9, karte_t::WORLD_GROWTH), -130);
	EXPECT_EQ(w->get_finance_history_month(1, karte_t::WORLD_CITICENS), 150);
	EXPECT_EQ(w->get_finance_history_year(1, karte_t::WORLD_GROWTH), 30);
	EXPECT_EQ(w->get_finance_history_year(0, karte_t::WORLD_GROWTH), 120 - 70);
	EXPECT_EQ(w->get_citizens_last_month(), 150);
}


// Passengers of a big city on a map mostly covered with cities reach more
// squares of the destination map than its storage holds: the marks beyond
// it are left out (the map is only shown), a square already marked still
// takes the newer colour.
TEST(stadt, a_month_of_destinations_beyond_the_map_storage_is_not_fatal)
{
	tiny_world_t w(256, 256);
	stadt_t s(nullptr, koord(1, 1), 0);
	for (sint16 y = 0; y < 256; y++) {
		for (sint16 x = 0; x < 256; x++) {
			s.mark_destination(koord(x, y), 1);
		}
	}
	sparse_tpl<uint8> const& marks = s.get_pax_destinations_new();
	EXPECT_EQ(marks.get_data_count(), sparse_tpl<uint8>::max_values);
	s.mark_destination(koord(0, 0), 2);
	koord first;
	uint8 colour = 0;
	marks.get_nonzero(0, first, colour);
	EXPECT_EQ(first, koord(0, 0));
	EXPECT_EQ(colour, 2);
}
