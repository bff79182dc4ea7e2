#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "line_world_fixture.h"

namespace {

// A program folder of the test's own whose one language reads "Line" as "Linie".
struct german_names_t
{
	std::string root;

	german_names_t()
	{
		root = std::string(testing::TempDir()) + "kol_line_" + std::to_string(getpid()) + "/";
		for (std::string const& dir : { root, root + "text/", root + "pak/" }) {
			mkdir(dir.c_str(), 0755);
		}
		std::ofstream(root + "text/de.tab", std::ios::binary) << "Deutsch\nLine\nLinie\n";
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(root.c_str());
		EXPECT_TRUE(translator::load("pak/"));
		translator::set_language("de");
	}
	~german_names_t()
	{
		translator::reset();
		umgebung_t::program_dir.clear();
		std::string const cmd = "rm -rf '" + root + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}
};

} // namespace


TEST(kolline, new_lines_are_numbered_by_their_id_and_get_a_schedule_of_their_type)
{
	german_names_t const german;
	line_world_t w;
	for (int type = kolline_t::truckline; type <= kolline_t::narrowgaugeline; type++) {
		linehandle_t const l = w.mgmt().create_line(type, w.player());
		EXPECT_EQ(l->get_linetype(), type);
		EXPECT_EQ(l->get_schedule()->get_type(), type);
		EXPECT_EQ(l->get_besitzer(), w.player());
		EXPECT_EQ(l->get_state_color(), kolline_t::COLOR_NO_CONVOYS);
		EXPECT_FALSE(l->get_withdraw());
	}
	ASSERT_EQ(w.mgmt().get_line_count(), 8u);
	linehandle_t three;
	three.set_id(3);
	ASSERT_TRUE(three.is_bound());
	EXPECT_STREQ(three->get_name(), "(3) Linie");

	// The eight sort by their numbers.
	for (uint32 i = 0; i < 8; i++) {
		EXPECT_EQ(w.mgmt().get_line_list()[i].get_id(), i + 1);
	}
}


TEST(kolline, a_rail_line_takes_the_kind_of_its_first_vehicle)
{
	struct case_t {
		char const* first;
		char const* second;
		int type;
	} const cases[] = {
		{ "Tram", "Mono", kolline_t::tramline },
		{ "Mono", "Tram", kolline_t::monorailline },
		{ "Train", "Tram", kolline_t::trainline },  // later convoys change nothing
	};
	for (case_t const& c : cases) {
		SCOPED_TRACE(c.first);
		line_world_t w;
		linehandle_t const l = w.mgmt().create_line(kolline_t::trainline, w.player());
		convoi_t* const a = w.convoy(c.first);
		a->set_line(l);
		EXPECT_EQ(l->get_linetype(), c.type);
		convoi_t* const b = w.convoy(c.second);
		b->set_line(l);
		EXPECT_EQ(l->get_linetype(), c.type);
		EXPECT_EQ(l->count_convoys(), 2u);
		// The schedule object stays the train's until the line is read again.
		EXPECT_EQ(l->get_schedule()->get_type(), kolline_t::trainline);
	}
}


TEST(kolline, convoys_join_leave_and_register_the_line_at_its_stops)
{
	line_world_t w;
	halthandle_t const a = w.stop(3);
	halthandle_t const b = w.stop(6);
	linehandle_t const l = w.line({ 3, 6, 9 });  // no stop at 9: skipped
	EXPECT_TRUE(a->get_serving_lines().empty());  // a line without convoys is nowhere

	convoi_t* const first = w.convoy();
	first->set_line(l);
	EXPECT_EQ(first->get_line(), l);
	EXPECT_EQ(line_world_t::xs_of(first->get_schedule()), (std::vector<sint16>{ 3, 6, 9 }));
	EXPECT_NE(first->get_schedule(), l->get_schedule());  // a copy of its own
	ASSERT_EQ(a->get_serving_lines().get_count(), 1u);
	EXPECT_EQ(a->get_serving_lines()[0], l);
	EXPECT_EQ(b->get_serving_lines()[0], l);
	EXPECT_TRUE(a->get_serving_convoys().empty());  // known through its line
	EXPECT_EQ(l->get_finance_history(0, kolline_t::LINE_CONVOIS), 1);
	EXPECT_EQ(first->get_state(), convoi_t::INITIAL);  // in its depot it stays there

	convoi_t* const second = w.convoy();
	second->set_line(l);
	EXPECT_EQ(l->count_convoys(), 2u);
	EXPECT_EQ(l->get_finance_history(0, kolline_t::LINE_CONVOIS), 2);
	second->set_line(l);  // already there: once only
	EXPECT_EQ(l->count_convoys(), 2u);

	// Moving to another line leaves the first one's list and joins the other's.
	linehandle_t const other = w.line({ 6, 3 });
	first->set_line(other);
	EXPECT_EQ(l->count_convoys(), 1u);
	EXPECT_EQ(l->get_convoy(0), second->self);
	EXPECT_EQ(other->get_convoy(0), first->self);
	EXPECT_EQ(line_world_t::xs_of(first->get_schedule()), (std::vector<sint16>{ 6, 3 }));

	// The last convoy leaving takes the line off its stops; the other line stays.
	second->unset_line();
	EXPECT_FALSE(second->get_line().is_bound());
	EXPECT_EQ(l->count_convoys(), 0u);
	EXPECT_EQ(a->get_serving_lines().get_count(), 1u);
	EXPECT_EQ(a->get_serving_lines()[0], other);
	EXPECT_EQ(l->get_state_color(), kolline_t::COLOR_NO_CONVOYS);

	// A convoy that goes leaves its line.
	first->destroy();
	EXPECT_EQ(other->count_convoys(), 0u);
	EXPECT_TRUE(a->get_serving_lines().empty());
	w.mgmt().destroy_line(l);
	w.mgmt().destroy_line(other);
	EXPECT_EQ(w.mgmt().get_line_count(), 0u);
}


TEST(kolline, the_state_colour_tests_in_order)
{
	line_world_t w;
	convoi_t* const cnv = w.convoy();
	ASSERT_TRUE(w->use_timeline());
	ASSERT_TRUE(cnv->has_obsolete_vehicles());  // the bus is no longer built
	struct case_t {
		sint64 profit;
		sint64 operation_now;
		sint64 operation_before;
		bool timeline;
		uint8 colour;
	} const cases[] = {
		{ -1, 0, 0, true, kolline_t::COLOR_LOSS },  // a loss before obsolete vehicles and no costs
		{ 0, 0, 0, true, kolline_t::COLOR_NO_COSTS },
		{ 5, 0, -3, true, kolline_t::COLOR_OBSOLETE },  // costs last month
		{ 5, -3, 0, true, kolline_t::COLOR_OBSOLETE },
		{ 5, -3, 0, false, kolline_t::COLOR_FINE },  // no timeline, nothing is obsolete
	};
	for (case_t const& c : cases) {
		w->get_settings().set_use_timeline(c.timeline);
		linehandle_t const l = w.line({ 3, 6 });
		cnv->set_line(l);
		l->book(c.operation_before, kolline_t::LINE_OPERATIONS);
		l->new_month();
		l->book(c.profit, kolline_t::LINE_PROFIT);
		l->book(c.operation_now, kolline_t::LINE_OPERATIONS);
		l->update_state_color();
		EXPECT_EQ(l->get_state_color(), c.colour) << c.profit << " " << c.operation_now << " " << c.operation_before;
	}
	linehandle_t const l = cnv->get_line();
	cnv->unset_line();
	EXPECT_EQ(l->get_state_color(), kolline_t::COLOR_NO_CONVOYS);
}


TEST(kolline, the_month_end_averages_the_maximum_speed_of_convoys_on_the_map)
{
	line_world_t w;
	linehandle_t const l = w.line({ 3, 6 });
	sint32 const speeds[] = { 100, 51, 110 };
	convoi_t* cnv[3];
	for (int i = 0; i < 3; i++) {
		cnv[i] = w.convoy("Train");  // 120 km/h
		cnv[i]->set_line(l);
		// A month without arrivals: the running samples, capped by the fully loaded speed.
		cnv[i]->set_full_load_speed_kmh(speeds[i]);
		cnv[i]->must_recalc_data();
		cnv[i]->must_recalc_data_front();
		cnv[i]->update_acceleration(1);
		cnv[i]->new_month();
		ASSERT_EQ(cnv[i]->get_finance_history(1, convoi_t::CONVOI_MAXSPEED), speeds[i]);
		cnv[i]->set_state(i < 2 ? convoi_t::DRIVING : convoi_t::INITIAL);  // the third stands in a depot
	}
	l->new_month();
	EXPECT_EQ(l->get_finance_history(1, kolline_t::LINE_MAXSPEED), 75);
	EXPECT_EQ(l->get_finance_history(0, kolline_t::LINE_MAXSPEED), 0);
	EXPECT_EQ(l->get_finance_history(0, kolline_t::LINE_CONVOIS), 3);
	EXPECT_EQ(l->get_finance_history(1, kolline_t::LINE_CONVOIS), 3);

	// All in depots: 0. Eleven more months push the first month out.
	cnv[0]->set_state(convoi_t::INITIAL);
	cnv[1]->set_state(convoi_t::INITIAL);
	l->new_month();
	EXPECT_EQ(l->get_finance_history(1, kolline_t::LINE_MAXSPEED), 0);
	EXPECT_EQ(l->get_finance_history(2, kolline_t::LINE_MAXSPEED), 75);
	for (int m = 0; m < 9; m++) {
		l->new_month();
	}
	EXPECT_EQ(l->get_finance_history(11, kolline_t::LINE_MAXSPEED), 75);
	l->new_month();
	EXPECT_EQ(l->get_finance_history(11, kolline_t::LINE_MAXSPEED), 0);

	// The world's month change reaches the lines through their owners.
	l->book(5, kolline_t::LINE_REVENUE);
	w->neuer_monat();
	EXPECT_EQ(l->get_finance_history(1, kolline_t::LINE_REVENUE), 5);
}


TEST(kolline, convoy_statistics_reach_the_line_under_its_own_types)
{
	line_world_t w;
	linehandle_t const l = w.line({ 3, 6 });
	convoi_t* const cnv = w.convoy();
	cnv->set_line(l);
	int const line_type_of[convoi_t::MAX_CONVOI_COST] = { 0, 1, 3, 4, 5, 6, 7 };
	for (int c = 0; c < convoi_t::MAX_CONVOI_COST; c++) {
		cnv->book(10 + c, c);
		EXPECT_EQ(cnv->get_finance_history(0, c), 10 + c);
		EXPECT_EQ(l->get_finance_history(0, line_type_of[c]), 10 + c) << c;
	}
	EXPECT_EQ(w.player()->get_finance_history_month(0, 11), 11);  // transported, for the owner too
	EXPECT_DEATH(cnv->book(1, convoi_t::MAX_CONVOI_COST), "cost_type<MAX_CONVOI_COST");
}


TEST(kolline, withdrawing_a_line_withdraws_its_convoys_from_the_last)
{
	line_world_t w;
	linehandle_t const l = w.line({ 3, 6 });
	w.depot(1);  // where the convoys stand
	auto const [parked, driving] = w.parked_and_driving(l);
	l->set_withdraw(true);
	// Both carry nothing: the parked one keeps its flags cleared, the driving one dismantles itself.
	EXPECT_TRUE(l->get_withdraw());
	EXPECT_FALSE(parked->get_withdraw());
	EXPECT_FALSE(parked->get_no_load());
	EXPECT_EQ(driving->get_state(), convoi_t::SELF_DESTRUCT);
	EXPECT_FALSE(driving->get_update_line().is_bound());

	l->set_withdraw(false);
	EXPECT_FALSE(l->get_withdraw());
	EXPECT_FALSE(driving->get_withdraw());
	l->rebuild_goods_categories();
	EXPECT_FALSE(l->get_withdraw());  // not every convoy is withdrawn
}


TEST(kolline, goods_categories_come_with_convoys_that_left_the_depot)
{
	line_world_t w;
	linehandle_t const l = w.mgmt().create_line(kolline_t::trainline, w.player());
	convoi_t* const parked = w.convoy({ "Loco", "Wagon" });
	ASSERT_EQ(parked->get_goods_catg_index().get_count(), 1u);
	uint8 const catg = parked->get_goods_catg_index()[0];
	parked->set_line(l);
	EXPECT_TRUE(l->get_goods_catg_index().empty());  // still in its depot

	// Starting from the depot rebuilds them; routes follow.
	uint8 counter = w->get_schedule_counter();
	parked->start();
	EXPECT_EQ(parked->get_state(), convoi_t::ROUTING_1);
	ASSERT_EQ(l->get_goods_catg_index().get_count(), 1u);
	EXPECT_EQ(l->get_goods_catg_index()[0], catg);
	EXPECT_NE(w->get_schedule_counter(), counter);
	counter = w->get_schedule_counter();
	l->rebuild_goods_categories();
	EXPECT_EQ(w->get_schedule_counter(), counter);  // nothing new

	// A convoy on its way brings its categories at once; the last one leaving takes them.
	convoi_t* const driving = w.convoy({ "Loco", "Wagon" });
	driving->set_state(convoi_t::DRIVING);
	driving->set_line(l);
	EXPECT_EQ(l->get_goods_catg_index().get_count(), 1u);
	parked->unset_line();
	driving->unset_line();
	EXPECT_TRUE(l->get_goods_catg_index().empty());
}


TEST(kolline, a_world_going_takes_the_convoys_off_their_lines_first)
{
	line_world_t w;
	linehandle_t const l = w.line({ 3, 6 });
	auto const [parked, driving] = w.parked_and_driving(l);
	convoihandle_t const a = parked->self;
	convoihandle_t const b = driving->self;
	w->destroy();  // as before loading another game: the players delete their lines
	EXPECT_FALSE(a.is_bound());
	EXPECT_FALSE(b.is_bound());
	EXPECT_FALSE(l.is_bound());
	EXPECT_TRUE(w->convoys().empty());
}


TEST(kolline, a_removed_player_takes_its_convoys_and_lines_along)
{
	line_world_t w;
	ASSERT_EQ(w->create_player(2, 1), nullptr);
	spieler_t* const sp = w->get_spieler(2);
	linehandle_t const l = sp->get_line_management().create_line(kolline_t::truckline, sp);
	linehandle_t const idle = sp->get_line_management().create_line(kolline_t::truckline, sp);
	convoihandle_t handles[2];
	for (int i = 0; i < 2; i++) {
		convoi_t* const cnv = new convoi_t(sp);
		vehikel_t* const v = vehikelbauer_t::baue(w.ground(1, 2)->get_pos(), sp, nullptr, vehikelbauer_t::get_info("Bus"));
		v->set_flag(ding_t::off_map);
		cnv->add_vehikel(v);
		cnv->set_line(l);
		cnv->set_state(i == 0 ? convoi_t::INITIAL : convoi_t::DRIVING);
		handles[i] = cnv->self;
	}
	convoi_t* const own = w.convoy();  // player 0's stays
	w->dissolve_player(2);
	EXPECT_EQ(w->get_spieler(2), nullptr);
	EXPECT_FALSE(handles[0].is_bound());
	EXPECT_FALSE(handles[1].is_bound());
	EXPECT_FALSE(l.is_bound());
	EXPECT_FALSE(idle.is_bound());  // deleted with the player
	ASSERT_EQ(w->convoys().get_count(), 1u);
	EXPECT_EQ(w->convoys()[0], own->self);
}
