// The minimap's schedule overlay: segments shared and spread side by side,
// the line colours, and how each kind of way is drawn.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gui/reliefkarte.h"
#include "gui_test_kit.h"
#include "kolworld.h"
#include "tpl/array2d_tpl.h"
#include "bauer/vehikelbauer.h"
#include "../line_world_fixture.h"
#include "minimap_fixture.h"

namespace {

struct overlay_world_t : line_world_t
{
	reliefkarte_t* m = nullptr;
	spieler_t* other = nullptr;

	overlay_world_t()
	{
		world->create_player(2, 1);
		other = world->get_spieler(2);
		m = fresh_minimap(world.get());
	}
	~overlay_world_t() { m->set_welt(nullptr); }

	// A stop of the public player on the road at (x, 2), open to everybody.
	halthandle_t public_stop(sint16 x) const
	{
		halthandle_t const h = haltestelle_t::create_halt(world.get(), koord(x, 2), world->get_spieler(1));
		h->add_grund(ground(x, 2));
		return h;
	}

	// A bus of the player, on its way, with a schedule over (x, 2) for each x.
	convoihandle_t bus(spieler_t* sp, std::vector<sint16> const& xs)
	{
		convoi_t* const cnv = new convoi_t(sp);
		vehikel_t* const v =
			vehikelbauer_t::baue(ground(1, 2)->get_pos(), sp, nullptr, vehikelbauer_t::get_info("Bus"));
		v->set_flag(ding_t::off_map);
		EXPECT_TRUE(cnv->add_vehikel(v));
		cnv->set_home_depot(ground(1, 2)->get_pos());
		EXPECT_TRUE(cnv->set_schedule(schedule(xs)));
		cnv->set_state(convoi_t::DRIVING);
		return cnv->self;
	}
};

} // namespace

TEST(minimap_lines, shared_stops_give_one_segment_other_owners_step_aside)
{
	overlay_world_t w;
	w.public_stop(3);
	w.public_stop(8);
	convoihandle_t const a = w.bus(w.player(), { 3, 8 });
	convoihandle_t const b = w.bus(w.player(), { 8, 3 });  // the same stops the other way round
	convoihandle_t const c = w.bus(w.other, { 3, 8 });
	w.m->add_convoy_segments(a, false);
	w.m->add_convoy_segments(b, false);
	ASSERT_EQ(w.m->get_segments().get_count(), 1u);
	EXPECT_EQ(reliefkarte_t::schedules_at(koord(3, 2)), 1u);
	w.m->add_convoy_segments(c, false);
	ASSERT_EQ(w.m->get_segments().get_count(), 2u);
	EXPECT_EQ(reliefkarte_t::schedules_at(koord(3, 2)), 2u);
	EXPECT_EQ(reliefkarte_t::schedules_at(koord(8, 2)), 2u);
	reliefkarte_t::line_segment_t const& first = w.m->get_segments()[0];
	reliefkarte_t::line_segment_t const& second = w.m->get_segments()[1];
	EXPECT_EQ(first.start, koord(3, 2));
	EXPECT_EQ(first.end, koord(8, 2));
	EXPECT_EQ(first.start_offset + first.end_offset, 0);
	EXPECT_EQ(second.player, w.other);
	EXPECT_EQ(second.start_offset, 1);
	EXPECT_EQ(second.end_offset, 1);
	EXPECT_EQ(w.m->get_stops_shown().get_count(), 2u);
	// Three stops: two segments and the one that closes the round.
	w.public_stop(11);
	w.m->set_convoi(w.bus(w.player(), { 3, 8, 11 }));
	EXPECT_EQ(w.m->get_segments().get_count(), 3u);
	// One point gives no segment.
	w.m->set_convoi(w.bus(w.player(), { 3 }));
	EXPECT_EQ(w.m->get_segments().get_count(), 0u);
}


// The route of a convoy that goes leaves the minimap with it: a later
// convoy that gets the same id is not taken for the one selected.
TEST(minimap_lines, a_selected_convoy_that_goes_is_no_longer_selected)
{
	overlay_world_t w;
	w.public_stop(3);
	w.public_stop(8);
	convoihandle_t const gone = w.bus(w.player(), { 3, 8 });
	w.m->set_convoi(gone);
	ASSERT_EQ(w.m->get_segments().get_count(), 1u);
	gone->destroy();
	// Holding no id, the selection cannot come back with a later convoy.
	EXPECT_EQ(w.m->get_selected_convoy().get_id(), 0u);
	EXPECT_TRUE(w.m->get_segments().empty());
}


// The route of the selected convoy turns with the map: on a square map too,
// where the minimap keeps its binding.
TEST(minimap_lines, a_selected_route_turns_with_the_map)
{
	overlay_world_t w;
	halthandle_t const from = w.public_stop(3);
	halthandle_t const to = w.public_stop(8);
	convoihandle_t const cnv = w.bus(w.player(), { 3, 8 });
	w.m->set_convoi(cnv);
	ASSERT_EQ(w.m->get_segments().get_count(), 1u);
	ASSERT_EQ(w.world->get_size().x, w.world->get_size().y);
	w.world->rotate90();
	EXPECT_EQ(w.m->get_selected_convoy(), cnv);
	ASSERT_EQ(w.m->get_segments().get_count(), 1u);
	reliefkarte_t::line_segment_t const& seg = w.m->get_segments()[0];
	std::set<std::pair<int, int>> const ends = { { seg.start.x, seg.start.y }, { seg.end.x, seg.end.y } };
	koord const a = from->get_first_tile_pos(), b = to->get_first_tile_pos();
	EXPECT_NE(a, koord(3, 2));
	EXPECT_EQ(ends, (std::set<std::pair<int, int>>{ { a.x, a.y }, { b.x, b.y } }));
	EXPECT_EQ(reliefkarte_t::schedules_at(a), 1u);
}


// A company that goes takes its lines off the minimap, also when the
// schedule counter, 8 bits wide, came round to the value the lines were
// collected at (256 changes on the way, as a large company's liquidation
// can make): no segment keeps pointing at the player that was deleted.
TEST(minimap_lines, a_company_that_goes_takes_its_lines_along)
{
	overlay_world_t w;
	w.public_stop(3);
	w.public_stop(8);
	w.bus(w.other, { 3, 8 });
	w.m->set_xy_offset_size(koord(0, 0), w.m->get_groesse());
	w.m->set_mode(reliefkarte_t::MODE_LINES);
	w.m->zeichnen(koord(0, 0));
	ASSERT_EQ(w.m->get_segments().get_count(), 1u);
	spieler_t const* const gone = w.other;
	ASSERT_EQ(w.m->get_segments()[0].player, gone);
	uint8 const collected_at = w.world->get_schedule_counter();
	ASSERT_TRUE(w.world->apply_player_change(karte_t::CHANGE_DELETE, 2, 0, true, true));
	ASSERT_EQ(w.world->get_spieler(2), nullptr);
	while (w.world->get_schedule_counter() != collected_at) {
		w.world->increment_schedule_counter();
	}
	w.m->zeichnen(koord(0, 0));
	for (reliefkarte_t::line_segment_t const& seg : w.m->get_segments()) {
		EXPECT_NE(seg.player, gone);
	}
}


// Colours step by 8 below 208, then start again one higher; none is 7
// modulo 8 and the one after 206 is 0.
TEST(minimap_lines, the_twenty_sixth_schedule_takes_colour_one)
{
	overlay_world_t w;
	w.public_stop(3);
	w.public_stop(8);
	convoihandle_t const a = w.bus(w.player(), { 3, 8 });
	w.m->set_convoi(convoihandle_t());
	std::vector<int> colours;
	for (int i = 0; i < 200; i++) {
		w.m->add_convoy_segments(a, false);
		colours.push_back(reliefkarte_t::get_line_colour_counter());
	}
	EXPECT_EQ(colours[0], 8);
	EXPECT_EQ(colours[24], 200);
	EXPECT_EQ(colours[25], 1);
	EXPECT_EQ(colours[26], 9);
	std::set<int> seen(colours.begin(), colours.end());
	EXPECT_EQ(seen.size(), 182u);  // 26 values in each of the seven usable steps
	for (size_t i = 1; i < colours.size(); i++) {
		EXPECT_LE(colours[i], 207);
		EXPECT_NE(colours[i] % 8, 7);
		if (colours[i - 1] == 206) {
			EXPECT_EQ(colours[i], 0);
		}
	}
}


class minimap_lines_drawn : public gui_test_t
{
};

// Roads are 2 pixels thick, a side step moves them 3 pixels along the
// diagonal; ships are dashed; aircraft fly a dashed curve.
TEST_F(minimap_lines_drawn, each_way_has_its_style)
{
	{
		gui_recorder_t rec;
		reliefkarte_t::draw_segment(road_wt, koord(10, 20), 0, koord(60, 20), 0, false, 5);
		reliefkarte_t::draw_segment(road_wt, koord(10, 20), 1, koord(60, 20), 1, false, 5);
		EXPECT_TRUE(rec.has("display_line(10,19,60,19,5)")) << rec.log();
		EXPECT_TRUE(rec.has("display_line(10,20,60,20,5)"));
		EXPECT_TRUE(rec.has("display_line(13,22,63,22,5)"));
		EXPECT_TRUE(rec.has("display_line(13,23,63,23,5)"));
		EXPECT_EQ(rec.named("display_line").size(), 4u);
	}
	{
		gui_recorder_t rec;
		reliefkarte_t::draw_segment(water_wt, koord(10, 20), 0, koord(10, 80), 0, false, 5);
		EXPECT_EQ(rec.named("display_line").size(), 0u);
		EXPECT_EQ(rec.named("display_dashed_line").size(), 3u);
		EXPECT_TRUE(rec.has("display_dashed_line(9,20,9,80,5,3,5)")) << rec.log();
	}
	{
		gui_recorder_t rec;
		reliefkarte_t::draw_segment(air_wt, koord(10, 20), 2, koord(90, 80), 0, false, 5);
		// Twice, the second a pixel right and down, dashed 5 and 5, from end to end.
		std::set<std::pair<int, int>> ends;
		bool below_the_chord = false;
		for (gui_recorder_t::call_t const& l : rec.named("display_dashed_line")) {
			EXPECT_EQ(l.args[4], 5);
			EXPECT_EQ(l.args[5], 5);
			ends.insert({ l.args[0], l.args[1] });
			ends.insert({ l.args[2], l.args[3] });
			below_the_chord |= (l.args[1] - 20) * 80 > (l.args[0] - 10) * 60 + 400;
		}
		for (std::pair<int, int> const& e : { std::pair{ 10, 20 }, std::pair{ 90, 80 }, std::pair{ 11, 21 },
		                                     std::pair{ 91, 81 } }) {
			EXPECT_TRUE(ends.count(e)) << e.first << "," << e.second << "\n" << rec.log();
		}
		EXPECT_TRUE(below_the_chord);
		EXPECT_EQ(rec.named("display_line").size(), 0u);
	}
	{
		// Oblique: a 45-degree piece and a straight piece meeting at the bend.
		gui_recorder_t rec;
		reliefkarte_t::draw_segment(track_wt, koord(0, 0), 0, koord(40, 10), 0, true, 5);
		std::vector<gui_recorder_t::call_t> const lines = rec.named("display_line");
		ASSERT_FALSE(lines.empty());
		bool bend = false;
		for (gui_recorder_t::call_t const& l : lines) {
			bend |= l.args[2] >= 8 && l.args[2] <= 12 && l.args[3] >= 8 && l.args[3] <= 12;
		}
		EXPECT_TRUE(bend) << rec.log();
	}
}


// With the networks bit the pass dims the map and draws the lines of the
// world; without it the segments go.
TEST_F(minimap_lines_drawn, the_pass_rebuilds_and_drops_the_lines)
{
	overlay_world_t w;
	w.public_stop(3);
	w.public_stop(8);
	w.bus(w.player(), { 3, 8 });
	w.m->set_xy_offset_size(koord(0, 0), w.m->get_groesse());
	w.m->set_mode(reliefkarte_t::MODE_LINES);
	{
		gui_recorder_t rec;
		w.m->zeichnen(koord(0, 0));
		EXPECT_EQ(w.m->get_segments().get_count(), 1u);
		EXPECT_FALSE(rec.named("display_blend_wh").empty());
		bool coloured = false;
		for (gui_recorder_t::call_t const& l : rec.named("display_line")) {
			coloured |= l.args[4] == 8;
		}
		EXPECT_TRUE(coloured) << rec.log();
	}
	w.m->set_mode(reliefkarte_t::MODE_TOWNS);
	w.m->zeichnen(koord(0, 0));
	EXPECT_EQ(w.m->get_segments().get_count(), 0u);
	EXPECT_EQ(w.m->get_stops_shown().get_count(), 0u);
}
