// The stop moving tool: schedule entries of the old stop, or of its whole
// platform, point at the new one afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "boden/grund.h"
#include "boden/wasser.h"
#include "dataobj/airfahrplan.h"
#include "dataobj/zugfahrplan.h"
#include "kolwerkz.h"
#include "line_world_fixture.h"

namespace {

// The line world with a track along row 5 and a taxiway along row 8, both
// from x = 2 to 10, and a water square at (12, 12).
struct stop_moving_world_t : line_world_t
{
	wkz_stop_moving_t tool;

	stop_moving_world_t()
	{
		std::vector<koord> rails, taxis;
		for (sint16 x = 2; x <= 10; x++) {
			rails.push_back(koord(x, 5));
			taxis.push_back(koord(x, 8));
		}
		lay(rails, rail);
		lay(taxis, way("Taxiway"));
		world->access(12, 12)->kartenboden_setzen(new wasser_t(world.get(), koord3d(12, 12, world->get_grundwasser())));
		tool.flags = werkzeug_t::WFL_LOCAL;
	}

	koord3d at(koord k) const { return ground(k.x, k.y)->get_pos(); }

	// A stop of sp (player 0 by default) over the squares.
	halthandle_t stop_over(std::vector<koord> const& squares, spieler_t* sp = nullptr) const
	{
		halthandle_t const h = haltestelle_t::create_halt(world.get(), squares[0], sp ? sp : player());
		for (koord const k : squares) {
			h->add_grund(ground(k.x, k.y));
		}
		return h;
	}

	template<class F> schedule_t* schedule_over(std::vector<koord> const& squares) const
	{
		F* const f = new F();
		for (koord const k : squares) {
			EXPECT_TRUE(f->append(ground(k.x, k.y)));
		}
		f->eingabe_abschliessen();
		return f;
	}

	// A line-less convoy of sp with the schedule.
	convoi_t* convoy_with(char const* kind, schedule_t* f, spieler_t* sp = nullptr)
	{
		convoi_t* const cnv = convoy(kind);
		if (sp) {
			cnv->set_besitzer(sp);
		}
		EXPECT_TRUE(cnv->set_schedule(f));
		return cnv;
	}

	static std::vector<koord> entries(schedule_t const* f)
	{
		std::vector<koord> out;
		for (uint8 i = 0; i < f->get_count(); i++) {
			out.push_back((*f)[i].pos.get_2d());
		}
		return out;
	}

	// Both clicks; the second click's result (or the first's refusal).
	char const* move_stop(koord3d from, koord3d to)
	{
		tool.init(world.get(), player());
		char const* const first = tool.work(world.get(), player(), from);
		if (!first || *first) {
			return first ? first : "the first click did the work";
		}
		return tool.work(world.get(), player(), to);
	}
	char const* move_stop(koord from, koord to) { return move_stop(at(from), at(to)); }
};

} // namespace


// From a stop to a stop or from a waypoint to a waypoint only, on grounds
// with a way of the start's kind.
TEST(stop_moving_tool, clicks_from_stop_to_stop_or_way_to_way)
{
	stop_moving_world_t w;
	w.stop_over({ koord(3, 2) });
	w.stop_over({ koord(7, 2) });
	char const* const mixed = "Can only move from halt to halt or waypoint to waypoint.";
	EXPECT_STREQ(w.move_stop(koord(5, 12), koord(3, 2)), "No suitable ground!") << "bare land";
	EXPECT_STREQ(w.move_stop(koord(3, 2), koord(5, 2)), mixed);
	EXPECT_STREQ(w.move_stop(koord(5, 2), koord(3, 2)), mixed);
	EXPECT_STREQ(w.move_stop(koord(5, 2), koord(5, 5)), "No suitable ground!") << "road to track";
	EXPECT_STREQ(w.move_stop(koord(5, 2), koord(6, 2)), nullptr);
	EXPECT_STREQ(w.move_stop(koord(3, 2), koord(7, 2)), nullptr);
	EXPECT_STREQ(w.move_stop(w.at(koord(3, 2)), koord3d(3, 2, 5)), "") << "no ground: nothing shown";
	EXPECT_STREQ(w.tool.get_tooltip(w.player()), "replace stop");
}


// A road stop moves the entries of the clicked square only: of the
// player's line-less convoys and lines, with repeated entries merged;
// other players' schedules stay; the schedule counter rises once.
TEST(stop_moving_tool, road_entries_of_the_square_move)
{
	stop_moving_world_t w;
	w.stop_over({ koord(3, 2), koord(4, 2) });
	w.stop_over({ koord(7, 2) });
	halthandle_t const target = w.stop_over({ koord(10, 2) });
	convoi_t* const own = w.convoy_with("Bus", w.schedule({ 3, 5, 4, 7 }));
	spieler_t* const other_player = w.world.player(2);
	convoi_t* const foreign = w.convoy_with("Bus", w.schedule({ 3, 7 }), other_player);
	linehandle_t const line = w.line({ 3, 10, 7 });

	uint8 const counter = w.world->get_schedule_counter();
	ASSERT_EQ(w.move_stop(koord(3, 2), koord(10, 2)), nullptr);
	EXPECT_EQ(line_world_t::xs_of(own->get_schedule()), (std::vector<sint16>{ 10, 5, 4, 7 }));
	EXPECT_EQ(line_world_t::xs_of(line->get_schedule()), (std::vector<sint16>{ 10, 7 })) << "10, 10 merged";
	EXPECT_EQ(line_world_t::xs_of(foreign->get_schedule()), (std::vector<sint16>{ 3, 7 }));
	EXPECT_EQ((uint8)(w.world->get_schedule_counter() - counter), 1);
	(void)target;
}


// On a track the whole platform moves, from end to end; at airports the
// entries are matched by stop; a move to water from a road changes nothing.
TEST(stop_moving_tool, platforms_and_airports_move_whole)
{
	stop_moving_world_t w;
	w.stop_over({ koord(3, 5), koord(4, 5), koord(5, 5) });
	w.stop_over({ koord(8, 5) });
	convoi_t* const train = w.convoy_with("Train", w.schedule_over<zugfahrplan_t>({ koord(5, 5), koord(9, 5), koord(3, 5), koord(6, 5) }));
	ASSERT_EQ(w.move_stop(koord(4, 5), koord(8, 5)), nullptr);
	EXPECT_EQ(stop_moving_world_t::entries(train->get_schedule()),
	          (std::vector<koord>{ koord(8, 5), koord(9, 5), koord(8, 5), koord(6, 5) }))
	    << "every square of the platform, not beyond it";

	w.stop_over({ koord(3, 8), koord(4, 8) });
	w.stop_over({ koord(9, 8) });
	convoi_t* const plane = w.convoy_with("Plane", w.schedule_over<airfahrplan_t>({ koord(4, 8), koord(6, 8) }));
	ASSERT_EQ(w.move_stop(koord(3, 8), koord(9, 8)), nullptr);
	EXPECT_EQ(stop_moving_world_t::entries(plane->get_schedule()), (std::vector<koord>{ koord(9, 8), koord(6, 8) }));

	convoi_t* const bus = w.convoy_with("Bus", w.schedule({ 5, 7 }));
	w.tool.init(w.world.get(), w.player());
	ASSERT_STREQ(w.tool.work(w.world.get(), w.player(), w.at(koord(5, 2))), "");
	EXPECT_STREQ(w.tool.work(w.world.get(), w.player(), w.at(koord(12, 12))), "No suitable ground!");
	EXPECT_EQ(line_world_t::xs_of(bus->get_schedule()), (std::vector<sint16>{ 5, 7 }));
}


// A company points its schedules only at grounds it may use: never at
// another company's stop, nor at a waypoint on another company's way.
TEST(stop_moving_tool, not_onto_another_companys_stop_or_way)
{
	stop_moving_world_t w;
	spieler_t* const other = w.world.player(2);
	w.stop_over({ koord(10, 2) }, other);
	w.ground(8, 2)->get_weg(road_wt)->set_besitzer(other);
	convoi_t* const own = w.convoy_with("Bus", w.schedule({ 5, 7 }));
	char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";
	EXPECT_STREQ(w.move_stop(koord(5, 2), koord(10, 2)), not_yours) << "their stop";
	EXPECT_STREQ(w.move_stop(koord(5, 2), koord(8, 2)), not_yours) << "their road";
	EXPECT_EQ(line_world_t::xs_of(own->get_schedule()), (std::vector<sint16>{ 5, 7 }));
	EXPECT_STREQ(w.move_stop(koord(5, 2), koord(6, 2)), nullptr);
	EXPECT_EQ(line_world_t::xs_of(own->get_schedule()), (std::vector<sint16>{ 6, 7 }));
}


// A convoy whose schedule still calls at another square of the old stop
// keeps serving it; one that no longer calls there leaves it. The new stop
// gains the convoy either way.
TEST(stop_moving_tool, the_old_stop_keeps_a_convoy_still_calling_there)
{
	stop_moving_world_t w;
	halthandle_t const old_stop = w.stop_over({ koord(3, 2), koord(4, 2) });
	halthandle_t const middle = w.stop_over({ koord(7, 2) });
	halthandle_t const target = w.stop_over({ koord(10, 2) });
	convoi_t* const twice = w.convoy_with("Bus", w.schedule({ 3, 7, 4 }));
	convoi_t* const once = w.convoy_with("Bus", w.schedule({ 3, 7 }));
	ASSERT_TRUE(old_stop->get_serving_convoys().is_contained(twice->self));
	ASSERT_TRUE(old_stop->get_serving_convoys().is_contained(once->self));

	ASSERT_EQ(w.move_stop(koord(3, 2), koord(10, 2)), nullptr);
	ASSERT_EQ(line_world_t::xs_of(twice->get_schedule()), (std::vector<sint16>{ 10, 7, 4 }));
	EXPECT_TRUE(old_stop->get_serving_convoys().is_contained(twice->self)) << "still calls at (4,2)";
	EXPECT_FALSE(old_stop->get_serving_convoys().is_contained(once->self));
	EXPECT_TRUE(target->get_serving_convoys().is_contained(twice->self));
	EXPECT_TRUE(target->get_serving_convoys().is_contained(once->self));
	(void)middle;
}


// A platform ends where its stop ends: the entries of another stop on the
// same track, right behind it, stay.
TEST(stop_moving_tool, a_platform_ends_at_the_next_stop_on_the_track)
{
	stop_moving_world_t w;
	w.stop_over({ koord(3, 5), koord(4, 5) });
	w.stop_over({ koord(5, 5), koord(6, 5) });
	w.stop_over({ koord(9, 5) });
	convoi_t* const train = w.convoy_with("Train", w.schedule_over<zugfahrplan_t>({ koord(3, 5), koord(6, 5), koord(5, 5) }));
	ASSERT_EQ(w.move_stop(koord(4, 5), koord(9, 5)), nullptr);
	EXPECT_EQ(stop_moving_world_t::entries(train->get_schedule()),
	          (std::vector<koord>{ koord(9, 5), koord(6, 5), koord(5, 5) }));
}
