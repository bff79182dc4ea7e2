// Ways: names and kinds, the speed rules, masks, statistics, the choice of
// images (diagonals, switches across a snow change) and the way record.
#include "way_world_fixture.h"

#include "boden/tunnelboden.h"
#include "boden/wege/kanal.h"
#include "boden/wege/maglev.h"
#include "boden/wege/monorail.h"
#include "boden/wege/narrowgauge.h"
#include "boden/wege/runway.h"
#include "kolconvoi.h"
#include "kolplan.h"

namespace {

// Goes to write_stream in the tests that save a way. One of them writes its fields by hand in the
// order the loading constructor reads them, so a change here means checking that list too.
char const* const current = "0.112.4";

} // namespace

TEST(weg, way_types_name_their_kinds)
{
	// Plain numbers, cast at the call, so that values without a kind (0, 4, 9, 128) can stand in
	// the same table as the real ones.
	struct { int wt; char const* name; } const names[] = {
		{ 1, "road" }, { 2, "track" }, { 3, "water" }, { 5, "monorail_track" }, { 6, "maglev_track" },
		{ 7, "tram_track" }, { 8, "narrowgauge_track" }, { 16, "air" },
		{ 0, "invalid waytype" }, { 4, "invalid waytype" }, { 9, "invalid waytype" }, { 128, "invalid waytype" },
	};
	for (auto const& n : names) {
		EXPECT_STREQ(weg_t::waytype_to_string((waytype_t)n.wt), n.name) << n.wt;
	}

	way_world_t w({ way_node("Mono", way_of(monorail_wt, 90), way_images(40)) });
	// A tram way is a schiene_t that reports track_wt and starts with the track's default
	// descriptor, so get_waytype() cannot tell the two apart.
	weg_t* const tram = weg_t::alloc(tram_wt);
	EXPECT_NE(dynamic_cast<schiene_t*>(tram), nullptr);
	EXPECT_EQ(tram->get_waytype(), track_wt);
	EXPECT_EQ(tram->get_besch(), w.rail);
	weg_t* const mono = weg_t::alloc(monorail_wt);
	EXPECT_EQ(mono->get_waytype(), monorail_wt);
	EXPECT_EQ(mono->get_besch(), wegbauer_t::get_besch("Mono"));  // its own default, not the track's
	// These ways were never put on a ground, so they are marked off the map before their
	// destructor runs. The ways on the stack in the tests below get the flag for the same reason.
	for (weg_t* const way : { tram, mono }) {
		way->set_flag(ding_t::off_map);
		delete way;
	}

	test_way_t fresh(w.world.get(), road_wt);
	fresh.set_flag(ding_t::off_map);
	EXPECT_EQ(fresh.get_max_speed(), 450);
	EXPECT_EQ(fresh.get_ribi_unmasked(), 0);
	EXPECT_EQ(fresh.get_state_bits(), 0);
	// The qualified call reaches weg_t's own version, whatever test_way_t may define under that
	// name.
	EXPECT_EQ(fresh.weg_t::get_bild(), ding_t::IMG_NONE);
	EXPECT_EQ(fresh.get_after_bild(), ding_t::IMG_NONE);
}

TEST(weg, a_footpath_caps_a_fast_road_at_50)
{
	way_world_t w({ way_node("Lane", way_of(road_wt, 40), way_images(40)),
	                way_node("Fastrail", way_of(track_wt, 80), way_images(50)) });
	// The footpath limits a road to the smaller of 50 and its own speed: 120 becomes 50, while
	// Lane's 40 stays 40 and is not raised.
	struct { char const* besch; bool footpath; int limit; } const cases[] = {
		{ "Asphalt", true, 50 }, { "Asphalt", false, 120 }, { "Lane", true, 40 },
	};
	for (auto const& c : cases) {
		strasse_t road(w.world.get());
		road.set_flag(ding_t::off_map);
		road.set_gehweg(c.footpath);
		// The footpath is already set here, so it is set_besch that has to apply the cap. The road
		// further down takes the opposite order, where set_gehweg lowers the limit by itself.
		road.set_besch(wegbauer_t::get_besch(c.besch));
		EXPECT_EQ(road.get_max_speed(), c.limit) << c.besch << " " << c.footpath;
	}

	strasse_t road(w.world.get());
	road.set_flag(ding_t::off_map);
	road.set_besch(w.road);
	road.set_gehweg(true);
	EXPECT_EQ(road.get_max_speed(), 50);
	road.set_gehweg(false);
	EXPECT_EQ(road.get_max_speed(), 50);  // until the descriptor is set again
	road.set_besch(w.road);
	EXPECT_EQ(road.get_max_speed(), 120);
	// A footpath added to a road held slower (by a bridge, a crossing) keeps that limit.
	road.set_max_speed(30);
	road.set_gehweg(true);
	EXPECT_EQ(road.get_max_speed(), 30);

	schiene_t track(w.world.get());  // the rule is the road's only
	track.set_flag(ding_t::off_map);
	track.set_gehweg(true);
	// Fastrail's 80 lies above the road's cap, so a cap that also reached tracks would show up as
	// 50.
	track.set_besch(wegbauer_t::get_besch("Fastrail"));
	EXPECT_EQ(track.get_max_speed(), 80);
}

TEST(weg, masks_turn_and_statistics_roll_and_wrap)
{
	tiny_world_t world(2, 2);
	test_way_t way(world.get(), road_wt);
	way.set_flag(ding_t::off_map);
	way.set_ribi(15);
	// The mask hides directions from get_ribi() without losing them: 15 with 5 taken out leaves
	// 10, and get_ribi_unmasked() still gives 15.
	way.set_ribi_maske(5);
	EXPECT_EQ(way.get_ribi(), 10);
	EXPECT_EQ(way.get_ribi_unmasked(), 15);
	way.set_ribi(ribi_t::north | ribi_t::east);
	way.set_ribi_maske(ribi_t::north);
	// Directions and mask have to turn together, or the mask would hide the wrong arm. North and
	// east (1 + 2) become east and south (2 + 4), and the masked north becomes east.
	way.rotate90();
	EXPECT_EQ(way.get_ribi_unmasked(), ribi_t::east | ribi_t::south);
	EXPECT_EQ(way.get_ribi_maske(), ribi_t::east);

	// The counter is a signed 16-bit number: 40000 is stored as 40000 - 65536 = -25536.
	way.book(40000, WAY_STAT_FREIGHT);
	EXPECT_LT(way.get_this_month_statistics(WAY_STAT_FREIGHT), 0);  // 16 bits wrap
	way.book(3, WAY_STAT_CONVOYS);
	// The running month moves into the slot that get_statistics reads, and a new one starts at 0.
	// A second call pushes the 3 out altogether.
	way.neuer_monat();
	EXPECT_EQ(way.get_statistics(WAY_STAT_CONVOYS), 3);
	EXPECT_EQ(way.get_this_month_statistics(WAY_STAT_CONVOYS), 0);
	way.neuer_monat();
	EXPECT_EQ(way.get_statistics(WAY_STAT_CONVOYS), 0);
}

TEST(weg, a_public_way_may_be_removed_by_anybody)
{
	way_world_t w;
	w->create_player(2, 1);
	strasse_t road(w.world.get());
	road.set_flag(ding_t::off_map);
	road.set_player_nr(0);
	// The result is the reason for a refusal, so a null pointer means that the player may remove
	// the way. Player 2 is neither the owner nor the public player 1.
	EXPECT_NE(road.ist_entfernbar(w->get_spieler(2)), nullptr);
	road.set_player_nr(1);
	EXPECT_EQ(road.ist_entfernbar(w->get_spieler(2)), nullptr);
}

// A curve at (3,3) with its two neighbours set: whether it is drawn as a
// diagonal and with which picture.
TEST(weg, curves_in_a_staircase_are_diagonal)
{
	struct rule_t { ribi_t::ribi curve, dir1, dir2, stair, back1, back2; };
	// Directions are sums of 1 north, 2 east, 4 south and 8 west. For curve 3, a neighbour with 12
	// carries the staircase on: the eastern one leads back west and then south. With 9 the eastern
	// one turns north instead, and with 6 the northern one turns east, so the way doubles back.
	rule_t const rules[] = {
		{ 3, ribi_t::east, ribi_t::north, 12, 9, 6 },
		{ 6, ribi_t::east, ribi_t::south, 9, 12, 3 },
		{ 9, ribi_t::west, ribi_t::north, 6, 3, 12 },
		{ 12, ribi_t::west, ribi_t::south, 3, 6, 9 },
	};
	for (rule_t const& r : rules) {
		// first neighbour, second neighbour, diagonal
		struct { ribi_t::ribi first, second; bool diagonal; } const cases[] = {
			{ r.stair, 0, true }, { 0, r.stair, true }, { r.stair, r.back2, false }, { r.back1, r.stair, false },
			{ 0, 0, false },
		};
		// One neighbour that continues the staircase is enough if the other side is empty. A
		// neighbour that turns back spoils it even opposite a good one, and with no neighbours the
		// curve stays an ordinary one.
		for (auto const& c : cases) {
			way_world_t w;
			koord const at(3, 3);
			koord const n1 = at + koord(r.dir1), n2 = at + koord(r.dir2);
			// A 0 in the table means no way at all on that square, not a way without directions.
			if (c.first) {
				w.build(n1.x, n1.y, w.road, c.first);
			}
			if (c.second) {
				w.build(n2.x, n2.y, w.road, c.second);
			}
			w.build(at.x, at.y, w.road, r.curve);
			weg_t* const way = w.ground(at.x, at.y)->get_weg(road_wt);
			// Whether a curve is diagonal depends on its neighbours, so it is drawn after both of
			// them are in place.
			way->calc_bild();
			std::string const what = std::to_string(r.curve) + ": " + std::to_string(c.first) + "/" + std::to_string(c.second);
			EXPECT_EQ(way->is_diagonal(), c.diagonal) << what;
			uint16 const expected = c.diagonal ? w.road->get_diagonal_bild_nr(r.curve, 0) : w.road->get_bild_nr(r.curve, 0);
			EXPECT_EQ(way->get_bild(), expected) << what;
		}
	}
}

// Two staircases of curves, one ending east of its last curve, one ending
// south of it. After a load the walk over a block of squares draws every way
// in it; a diagonal in it redraws its neighbours, also those outside the
// block, which the walk never reaches.
TEST(weg, the_walk_after_loading_draws_each_way_as_a_single_drawing_does)
{
	struct piece_t { sint16 x, y; ribi_t::ribi dirs; };
	// The first chain starts at (1,1) leading east, steps through 12, 3, 12, 3 and ends at (4,3)
	// leading west. The second starts at (7,1) leading south and ends at (9,4) leading north.
	piece_t const pieces[] = {
		{ 1, 1, 2 }, { 2, 1, 12 }, { 2, 2, 3 }, { 3, 2, 12 }, { 3, 3, 3 }, { 4, 3, 8 },
		{ 7, 1, 4 }, { 7, 2, 3 }, { 8, 2, 12 }, { 8, 3, 3 }, { 9, 3, 12 }, { 9, 4, 1 },
	};
	// x_min, x_max, y_min, y_max
	struct { sint16 x0, x1, y0, y1; } const blocks[] = {
		{ 0, 12, 0, 12 }, { 0, 4, 0, 12 }, { 0, 12, 0, 4 }, { 2, 9, 2, 4 }, { 3, 8, 0, 3 },
	};
	for (auto const& b : blocks) {
		// A new world for each block, so that no picture from the block before can pass for a
		// fresh one. Its 12 squares a side hold both chains, which reach x = 9.
		way_world_t w({}, pak_crossing_t{}, 12);
		for (piece_t const& p : pieces) {
			w.build(p.x, p.y, w.road, p.dirs);
		}
		struct look_t { uint16 back, front; bool diagonal; };
		std::vector<look_t> drawn;
		// The reference: with all pieces built, each way is drawn by itself and its look noted in
		// the order of the pieces, so the index i below fits both lists.
		for (piece_t const& p : pieces) {
			weg_t* const way = w.ground(p.x, p.y)->get_weg(road_wt);
			way->calc_bild();
			drawn.push_back({ way->get_bild(), way->get_after_bild(), way->is_diagonal() });
		}
		// Overwrites both pictures of each way, so one that the walk fails to draw is found by its
		// leftover 7.
		uint16 const stale = 7;
		for (piece_t const& p : pieces) {
			weg_t* const way = w.ground(p.x, p.y)->get_weg(road_wt);
			way->set_bild(stale);
			way->set_after_bild(stale);
		}
		w->finish_squares_after_loading(b.x0, b.x1, b.y0, b.y1);
		// The upper bounds are exclusive: x1 = 4 takes in x = 3 but not x = 4.
		auto const inside = [&b](koord k) { return k.x >= b.x0 && k.x < b.x1 && k.y >= b.y0 && k.y < b.y1; };
		for (size_t i = 0; i < std::size(pieces); i++) {
			koord const at(pieces[i].x, pieces[i].y);
			bool beside_diagonal = false;
			for (size_t j = 0; j < std::size(pieces); j++) {
				koord const other(pieces[j].x, pieces[j].y);
				beside_diagonal |= drawn[j].diagonal && inside(other) && koord_distance(at, other) == 1;
			}
			// A way outside the block with no diagonal of the block next to it may keep its stale
			// picture. With x from 0 to 4, the way at (4,3) is compared only if its neighbour
			// (3,3), inside the block, was drawn as a diagonal.
			if (!inside(at) && !beside_diagonal) {
				continue;
			}
			weg_t const* const way = w.ground(at.x, at.y)->get_weg(road_wt);
			std::string const what = "block " + std::to_string(b.x0) + ".." + std::to_string(b.x1) + " x " +
			                         std::to_string(b.y0) + ".." + std::to_string(b.y1) + ", way at " + at.get_str();
			EXPECT_EQ(way->get_bild(), drawn[i].back) << what;
			EXPECT_EQ(way->get_after_bild(), drawn[i].front) << what;
			EXPECT_EQ(way->is_diagonal(), drawn[i].diagonal) << what;
		}
	}
}

TEST(weg, a_junction_keeps_its_switch_picture_through_snow)
{
	way_world_t w({ way_node("Snowrail", way_of(track_wt, 100, 1), way_images(60, 26, true)) });
	weg_besch_t const* const besch = wegbauer_t::get_besch("Snowrail");
	convoi_t cnv("train");
	// The junction's directions are 7: north, east and south. Reserving along 3 or 12 gives one
	// switch position, along 6 or 9 the other, although 12 and 9 contain a west arm that this
	// junction lacks.
	struct { ribi_t::ribi dir; bool position; } const cases[] = { { 3, true }, { 12, true }, { 6, false }, { 9, false } };
	for (auto const& c : cases) {
		// The round before ended with the snow line at 0, so it is raised again for the new track
		// to start without snow.
		w->set_snowline(100);
		w.build(2, 2, besch, 7);
		schiene_t* const track = static_cast<schiene_t*>(w.ground(2, 2)->get_weg(track_wt));
		track->calc_bild();
		EXPECT_EQ(track->get_bild(), besch->get_bild_nr(7, 0));
		ASSERT_TRUE(track->reserve(cnv.self, c.dir));
		EXPECT_EQ(track->get_bild(), besch->get_bild_nr_switch(7, 0, c.position)) << (int)c.dir;
		EXPECT_TRUE(track->reserve(cnv.self, 5));  // straight through: the picture stays
		EXPECT_EQ(track->get_bild(), besch->get_bild_nr_switch(7, 0, c.position)) << (int)c.dir;

		w->set_snowline(0);
		// The season change picks a new picture for the track, and this must be the snow version
		// of the same switch position, not the plain junction picture.
		track->check_season(0);
		EXPECT_TRUE(track->is_snow());
		EXPECT_EQ(track->get_bild(), besch->get_bild_nr_switch(7, 1, c.position)) << (int)c.dir;
		// Makes sure the two seasons' pictures differ; otherwise the check above would also pass
		// with the summer picture left in place.
		EXPECT_NE(besch->get_bild_nr_switch(7, 1, c.position), besch->get_bild_nr_switch(7, 0, c.position));
		// Takes the track away together with its reservation and switch position, so the next
		// round starts from the plain junction picture.
		w.ground(2, 2)->weg_entfernen(track_wt, false);
	}
}

TEST(weg, the_record_keeps_only_the_footpath_flag_and_four_direction_bits)
{
	way_world_t w;
	std::string const path = loadsave_test::temp_path("flags");
	// The field order is fixed: owner, directions, speed, flags, four statistics, name. Of the
	// directions 0x1F the low four bits survive (15), and of the flags 0xFF just 0x01.
	write_stream(path, loadsave_t::binary, current, [](loadsave_t* f) {
		uint8 owner = 0, dirs = 0x1F, flags = 0xFF;
		uint16 speed = 70;
		f->rdwr_i8(owner);
		f->rdwr_i8(dirs);
		f->rdwr_i16(speed);
		f->rdwr_i8(flags);
		// Statistics take 32 bits in the record but 16 in memory. The fourth value is read back as
		// last month's convoys, where 70000 becomes 70000 - 65536 = 4464.
		for (sint32 v : { 1, 2, 3, 70000 }) {
			f->rdwr_i32(v);
		}
		char name[] = "Asphalt";
		char* n = name;
		f->rdwr_str(n);
	});
	read_stream(path, [&](loadsave_t* f) {
		strasse_t road(w.world.get(), f);
		road.set_flag(ding_t::off_map);
		EXPECT_EQ(road.get_state_bits(), 0x01);
		EXPECT_EQ(road.get_ribi_unmasked(), 15);
		EXPECT_EQ(road.get_ribi_maske(), 0);
		EXPECT_EQ(road.get_max_speed(), 50);  // the footpath survives, and caps the road
		EXPECT_EQ(road.get_statistics(WAY_STAT_CONVOYS), (sint16)70000);
	});
}

TEST(weg, unknown_descriptors_are_replaced_or_the_way_dropped)
{
	std::string const path = loadsave_test::temp_path("unknown");
	// The list of missing objects is static and outlives a world, so it is emptied first; the
	// entries checked at the end then come from this test.
	karte_t::clear_missing_objects();
	{
		// This world serves just to write the record. Its scope ends before the second set of
		// object data is read, which has neither of these names.
		way_world_t w({ way_node("Nowhere", way_of(road_wt, 70), way_images(40)),
		                way_node("Oldrail", way_of(track_wt, 70), way_images(50)) });
		grund_t* const gr = w.ground(1, 1);
		w.build(1, 1, wegbauer_t::get_besch("Nowhere"), ribi_t::north);
		// Two records follow each other in one file, road first, and the reading below has to
		// create its ways in the same order.
		write_stream(path, loadsave_t::binary, current, [&](loadsave_t* f) {
			strasse_t* const road = static_cast<strasse_t*>(gr->get_weg(road_wt));
			road->rdwr(f);
			weg_t* const track = weg_t::alloc(track_wt);
			track->set_flag(ding_t::off_map);
			track->set_besch(wegbauer_t::get_besch("Oldrail"));
			track->rdwr(f);
			delete track;
		});
	}
	// No track in this object data at all: the track kind has no default.
	way_data_t data;
	ASSERT_TRUE(data.read({ way_node("Asphalt", way_of(road_wt, 120), way_images(20)) }));
	// Sets the default for each kind, which way_world_t would otherwise do. That fixture cannot be
	// used here because it always brings a track descriptor along.
	wegbauer_t::alles_geladen();
	tiny_world_t world(3, 3);
	read_stream(path, [&](loadsave_t* f) {
		strasse_t road(world.get(), f);
		road.set_flag(ding_t::off_map);
		EXPECT_EQ(road.get_besch(), wegbauer_t::get_besch("Asphalt"));
		EXPECT_EQ(road.get_max_speed(), 70);  // the saved limit stays
		schiene_t track(world.get(), f);
		track.set_flag(ding_t::off_map);
		EXPECT_EQ(track.get_besch(), nullptr);
	});
	EXPECT_TRUE(data.log.contains("Unknown street Nowhere replaced by Asphalt (old_max_speed 70)"));
	EXPECT_TRUE(data.log.contains("Unknown rail Oldrail replaced by nothing (old_max_speed 70)"));
	EXPECT_EQ(karte_t::get_missing_objects().get("Nowhere"), karte_t::MISSING_WAY);  // noted even though replaced
	EXPECT_EQ(karte_t::get_missing_objects().get("Oldrail"), karte_t::MISSING_WAY);
}

TEST(weg, a_ground_drops_a_way_without_any_descriptor)
{
	std::string const path = loadsave_test::temp_path("dropped");
	karte_t::clear_missing_objects();
	{
		way_world_t w;
		w.build(1, 1, w.rail, ribi_t::north | ribi_t::south);
		write_stream(path, loadsave_t::binary, current, [&](loadsave_t* f) { w->access(1, 1)->rdwr(w.world.get(), f, koord(1, 1)); });
	}
	way_data_t data;
	ASSERT_TRUE(data.read({ way_node("Asphalt", way_of(road_wt, 120), way_images(20)) }));
	tiny_world_t world(3, 3);
	// A square record is read into an empty square, so the one the world made is cleared first.
	planquadrat_t* const q = fresh_square(world.get(), 2, 2);
	read_stream(path, [&](loadsave_t* f) {
		q->rdwr(world.get(), f, koord(2, 2));
		// Losing a way is no load error: the square keeps its ground, and the missing name goes
		// into the list and the log.
		EXPECT_FALSE(f->is_error());
	});
	ASSERT_NE(q->get_kartenboden(), nullptr);
	EXPECT_FALSE(q->get_kartenboden()->hat_wege());
	EXPECT_EQ(karte_t::get_missing_objects().get("Rail"), karte_t::MISSING_WAY);
	EXPECT_TRUE(data.log.contains("has no descriptor; dropped"));
}

TEST(weg, a_monorail_saved_with_a_track_descriptor_becomes_a_monorail)
{
	std::string const path = loadsave_test::temp_path("mono");
	way_world_t w({ way_node("Mono", way_of(monorail_wt, 90), way_images(40)) });
	write_stream(path, loadsave_t::binary, current, [&](loadsave_t* f) {
		schiene_t track(w.world.get());
		track.set_flag(ding_t::off_map);
		// 70 is below the speed of both Rail (160) and Mono (90), so finding it again after
		// loading shows that the saved limit was kept rather than a descriptor's.
		track.set_max_speed(70);
		track.rdwr(f);
	});
	read_stream(path, [&](loadsave_t* f) {
		monorail_t mono(w.world.get(), f);
		mono.set_flag(ding_t::off_map);
		EXPECT_FALSE(f->is_error());
		EXPECT_EQ(mono.get_besch(), wegbauer_t::get_besch("Mono"));
		EXPECT_EQ(mono.get_max_speed(), 70);
	});
	EXPECT_TRUE(w.data.log.contains("Unknown way replaced by monorail Mono (old_max_speed 70)"));

	// Without any maglev way the game cannot be restored: a refusal, not a fatal end.
	read_stream(path, [&](loadsave_t* f) {
		// Reads the same file again, this time as a kind for which the world has no descriptor to
		// fall back on.
		maglev_t maglev(w.world.get(), f);
		maglev.set_flag(ding_t::off_map);
		EXPECT_TRUE(f->is_error());
		EXPECT_NE(std::string(f->get_error_text()).find("No maglev way available"), std::string::npos);
	});
}

TEST(weg, snow_and_tunnel_mouths_choose_the_pictures)
{
	way_world_t w({ way_node("Snowroad", way_of(road_wt, 100, 1), way_images(60, 16, true)) });
	weg_besch_t const* const besch = wegbauer_t::get_besch("Snowroad");
	w->set_snowline(0);  // exactly the way's height
	w.build(2, 2, besch, ribi_t::north | ribi_t::south);
	weg_t* const road = w.ground(2, 2)->get_weg(road_wt);
	road->calc_bild();
	EXPECT_TRUE(road->is_snow());
	// 5 is north and south, and the second argument picks the snow pictures. A snow line equal to
	// the way's height of 0 already counts as snow; one step higher does not.
	EXPECT_EQ(road->get_bild(), besch->get_bild_nr(5, 1));
	w->set_snowline(1);
	road->check_season(0);
	EXPECT_FALSE(road->is_snow());
	EXPECT_EQ(road->get_bild(), besch->get_bild_nr(5, 0));

	// A tunnel mouth shows its way only in the underground view.
	w->access(4, 4)->kartenboden_setzen(new tunnelboden_t(w.world.get(), koord3d(4, 4, 0), 0));
	w.build(4, 4, besch, ribi_t::north | ribi_t::south);
	weg_t* const inside = w.ground(4, 4)->get_weg(road_wt);
	struct { uint8 mode; bool drawn; } const views[] = { { grund_t::ugm_none, false }, { grund_t::ugm_all, true } };
	for (auto const& v : views) {
		grund_t::set_underground_mode(v.mode, 0);
		// The way is drawn again after each change of view, because its picture is chosen at that
		// moment.
		inside->calc_bild();
		EXPECT_EQ(inside->get_bild() != ding_t::IMG_NONE, v.drawn) << (int)v.mode;
	}
	// The view mode is static, so it is put back for the tests that run after this one.
	grund_t::set_underground_mode(grund_t::ugm_none, 0);
}
