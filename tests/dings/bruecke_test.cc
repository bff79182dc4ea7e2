// Bridge pieces and pillars: the way they take over and give back, snow,
// rotation, hidden pillars and the records with their replacements.
#include <gtest/gtest.h>

#include "bauer/brueckenbauer.h"
#include "besch/bruecke_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/dingliste.h"
#include "dings/bruecke.h"
#include "dings/leitung.h"
#include "dings/pillar.h"
#include "player/spieler.h"
#include "tile_objects_fixture.h"

namespace {

// Bridge pieces and pillars are put on tiles of a small world and checked for what they do to way
// owners, maintenance, speed limits, images and offsets. A piece is first put in the tile's object
// list, then joined to the way there by laden_abschliessen(), and after that its image is
// computed. Records take the other road: they are written by hand into a stream and read back into
// a tile, so that names the object data lacks can be tried. There, the missing type is chosen only
// when the test calls laden_abschliessen() itself.
struct bridge_world_t : tile_objects_world_t
{
	bruecke_t* piece(grund_t* gr, char const* name, bruecke_besch_t::img_t img, spieler_t* sp)
	{
		bruecke_t* const b = new bruecke_t(world.get(), gr->get_pos(), sp, brueckenbauer_t::get_besch(name), img);
		// EXPECT rather than ASSERT, since the fatal macros cannot be used in a function that
		// returns a value.
		EXPECT_TRUE(gr->obj_add(b));
		b->laden_abschliessen();
		b->calc_bild();
		return b;
	}

	// Reads a hand-written object list into the ground.
	void read_record(grund_t* gr, std::function<void(loadsave_t*)> const& write)
	{
		std::string const path = loadsave_test::temp_path("record");
		write_stream(path, loadsave_t::binary, "0.112.4", write);
		read_stream(path, [&](loadsave_t* f) {
			// The list is handed out as const, but rdwr() fills it when the stream is a reading
			// one, hence the cast.
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(world.get(), f, gr->get_pos());
			EXPECT_FALSE(f->is_error());
		});
	}
};

// The order and width of these calls are the record's format: count, type id, the offset twice,
// owner, name and direction. Swapping two of them or changing a width would shift everything the
// reader takes after that point.
void pillar_record(loadsave_t* f, char const* name)
{
	// Direction 11 is expected to come back as OW_Pillar.
	uint8 count = 1, dir = 11;
	sint8 off = 0, owner = 15;
	f->rdwr_i8(count);
	f->wr_obj_id(ding_t::pillar);
	f->rdwr_i8(off);
	f->rdwr_i8(off);
	f->rdwr_i8(owner);
	f->rdwr_str(const_cast<char*&>(name));
	f->rdwr_i8(dir);
}

} // namespace

TEST(bruecke, takes_over_the_way_and_gives_it_back)
{
	bridge_world_t w;
	// Two different players make the handover visible: the rail's 20 leaves player 3, and player 2
	// ends up with the bridge's 40, not 60.
	spieler_t* const way_owner = w.world.player(3);
	spieler_t* const sp = w.world.player(2);
	grund_t* const gr = w.bridge_ground(3, 3, 0);
	weg_t* const rail = w.lay(gr, track_wt, ribi_t::north | ribi_t::south, way_owner);
	ASSERT_EQ(way_owner->get_maintenance(), 20);

	bruecke_t* const b = w.piece(gr, "ClassicRail", bruecke_besch_t::NS_Segment, sp);
	EXPECT_EQ(sp->get_konto() - sp->get_starting_money(), -500);
	// The bridge's limit replaces the rail's own 160, which returns once the piece is removed.
	EXPECT_EQ(rail->get_max_speed(), 90);
	EXPECT_EQ(rail->get_besitzer(), sp);
	EXPECT_EQ(way_owner->get_maintenance(), 0);  // a way on a bridge costs nothing of its own
	EXPECT_EQ(sp->get_maintenance(), 40);
	// The way draws the deck's background, so the piece itself shows no image; otherwise the deck
	// would appear twice.
	EXPECT_EQ(rail->get_bild(), b->get_besch()->get_hintergrund(bruecke_besch_t::NS_Segment, 0));
	EXPECT_EQ(b->get_bild(), ding_t::IMG_NONE);

	// A nonzero offset is set by hand, so that the 0 expected after the removal proves a reset.
	rail->set_yoff(-8);
	b->entferne(sp);
	EXPECT_EQ(rail->get_max_speed(), 160);
	EXPECT_EQ(sp->get_maintenance(), 20);  // the way's maintenance is the owner's again
	EXPECT_EQ(rail->get_yoff(), 0);
	// Removal costs as much as building: 500 for each, so 1000 in total.
	EXPECT_EQ(sp->get_konto() - sp->get_starting_money(), -1000);
}

TEST(bruecke, a_power_line_bridge_leaves_the_ways_alone)
{
	bridge_world_t w;
	spieler_t* const sp = w.world.player(2);
	grund_t* const gr = w.bridge_ground(3, 3, 0);
	weg_t* const road = w.lay(gr, road_wt, ribi_t::north, sp);
	w.piece(gr, "PowerBridge", bruecke_besch_t::NS_Segment, sp);
	EXPECT_EQ(road->get_max_speed(), 100);
	// The road's 15 stays beside the bridge's 40, unlike under a rail bridge, where the way's own
	// share vanishes.
	EXPECT_EQ(sp->get_maintenance(), 15 + 40);
}

TEST(bruecke, a_bridge_without_its_way_builds_one)
{
	bridge_world_t w;
	spieler_t* const sp = w.world.player(2);
	grund_t* const gr = w.bridge_ground(3, 3, 0);
	// No way was laid, so finishing the piece has to create the road. It gets the bridge's owner
	// and limit and adds no maintenance to the 40.
	w.piece(gr, "ClassicRoad", bruecke_besch_t::NS_Segment, sp);
	weg_t* const road = gr->get_weg(road_wt);
	ASSERT_NE(road, nullptr);
	EXPECT_EQ(road->get_besitzer(), sp);
	EXPECT_EQ(road->get_max_speed(), 90);
	EXPECT_EQ(sp->get_maintenance(), 40);
}

TEST(bruecke, starts_see_snow_one_level_earlier)
{
	bridge_world_t w;
	grund_t* const gr = w.bridge_ground(3, 3, 0);
	w.world->set_snowline(1);
	bruecke_t start(w.world.get(), gr->get_pos(), nullptr, brueckenbauer_t::get_besch("ClassicRail"), bruecke_besch_t::N_Start);
	// Same position and descriptor as the start, so the image alone accounts for the different
	// answers about snow.
	bruecke_t segment(w.world.get(), gr->get_pos(), nullptr, brueckenbauer_t::get_besch("ClassicRail"),
	                  bruecke_besch_t::NS_Segment);
	// Neither piece is ever added to a tile's list, and the flag marks them so before they are
	// used and destroyed.
	start.set_flag(ding_t::off_map);
	segment.set_flag(ding_t::off_map);
	EXPECT_TRUE(start.is_snow());
	EXPECT_FALSE(segment.is_snow());
}

TEST(bruecke, rotation_turns_pieces_and_pillars)
{
	bridge_world_t w;
	struct { bruecke_besch_t::img_t from, to; } const rows[] = {
		{ bruecke_besch_t::NS_Segment, bruecke_besch_t::OW_Segment }, { bruecke_besch_t::N_Start, bruecke_besch_t::O_Start },
		{ bruecke_besch_t::W_Start, bruecke_besch_t::N_Start },       { bruecke_besch_t::N_Rampe, bruecke_besch_t::O_Rampe },
		{ bruecke_besch_t::O_Rampe, bruecke_besch_t::S_Rampe },       { bruecke_besch_t::OW_Pillar, bruecke_besch_t::NS_Pillar },
	};
	// Each row turns a fresh piece once. A quarter turn leads north to east, east to south and
	// west to north, and swaps the two straight directions.
	for (auto const& r : rows) {
		bruecke_t b(w.world.get(), koord3d(1, 1, 0), nullptr, brueckenbauer_t::get_besch("ClassicRail"), r.from);
		b.set_flag(ding_t::off_map);
		b.rotate90();
		EXPECT_EQ(b.get_img(), r.to) << r.from;
	}
	pillar_t p(w.world.get(), koord3d(1, 1, 0), nullptr, brueckenbauer_t::get_besch("ClassicRail"),
	           bruecke_besch_t::NS_Pillar, 0);
	p.set_flag(ding_t::off_map);
	p.rotate90();
	EXPECT_EQ(p.get_dir(), bruecke_besch_t::OW_Pillar);
}

// A deck raised over a slope keeps its offset through the map's turns: a
// save of the turned map, which no image pass has followed, writes it.
TEST(bruecke, the_map_turning_keeps_a_raised_deck_offset)
{
	bridge_world_t w;
	grund_t* const gr = w.bridge_ground(3, 3, 3);
	bruecke_t* const b = w.piece(gr, "ClassicRoad", bruecke_besch_t::N_Start, w.world.player(2));
	// Fatal checks, because with an offset of 0 the comparisons in the loop would hold without
	// proving anything. The way offset of 16 becomes -16 on the deck.
	ASSERT_EQ(gr->get_weg_yoff(), 16);
	ASSERT_EQ(b->get_yoff(), -16);
	// Four quarter turns bring the map back to its first orientation, so every slope direction on
	// the way is checked.
	for (int i = 1; i <= 4; i++) {
		w.world.get()->rotate90();
		// Turning moves the tile, so it is looked up again from the piece's current position
		// instead of reusing gr.
		grund_t const* const turned = w.world.get()->lookup(b->get_pos());
		ASSERT_NE(turned, nullptr) << i;
		EXPECT_EQ(b->get_yoff(), -turned->get_weg_yoff()) << i;
		EXPECT_EQ(turned->get_weg_nr(0)->get_yoff(), b->get_yoff()) << i;
	}
}

TEST(pillar, asymmetric_pillars_hide_in_a_slope_and_stand_in_front)
{
	bridge_world_t w;
	bruecke_besch_t const* const besch = brueckenbauer_t::get_besch("ClassicRail");
	// The hiding checked below concerns asymmetric pillars, so the test stops here if the
	// descriptor has none.
	ASSERT_TRUE(besch->has_pillar_asymmetric());
	grund_t* const gr = w.world.ground(2, 2);
	gr->set_grund_hang(6);
	pillar_t* const low = new pillar_t(w.world.get(), gr->get_pos(), nullptr, besch, bruecke_besch_t::OW_Pillar, 0);
	// The two pillars differ only in the last argument: 0 is hidden by the slope, while 16 is
	// drawn and gives an offset of -16.
	pillar_t* const high = new pillar_t(w.world.get(), gr->get_pos(), nullptr, besch, bruecke_besch_t::OW_Pillar, 16);
	gr->obj_add(low);
	gr->obj_add(high);
	low->calc_bild();
	high->calc_bild();
	EXPECT_EQ(low->get_after_bild(), ding_t::IMG_NONE);
	EXPECT_EQ(high->get_after_bild(), besch->get_hintergrund(bruecke_besch_t::OW_Pillar, 0));
	EXPECT_EQ(high->get_bild(), ding_t::IMG_NONE);  // in front of vehicles, not behind
	EXPECT_EQ(high->get_yoff(), -16);

	// Same tile, direction and height as the hidden pillar, but with another descriptor, and this
	// one must show an image.
	pillar_t* const plain = new pillar_t(w.world.get(), gr->get_pos(), nullptr, brueckenbauer_t::get_besch("ClassicRoad"),
	                                     bruecke_besch_t::OW_Pillar, 0);
	gr->obj_add(plain);
	EXPECT_NE(plain->get_bild(), ding_t::IMG_NONE);
}

TEST(pillar, unknown_types_are_replaced_by_their_name_or_dropped)
{
	// A null in the second column means that the pillar is dropped. The three unknown names
	// contain "Rail", "road" and neither, which decides what they become.
	struct { char const* name; char const* loaded; } const rows[] = {
		{ "ClassicRoad", "ClassicRoad" },
		{ "OldRailViaduct", "ClassicRail" },
		{ "Broadroad", "ClassicRoad" },
		{ "Aqueduct", nullptr },
	};
	for (auto const& r : rows) {
		// A new world for each row, so that find() cannot return a pillar left by an earlier one.
		bridge_world_t w;
		grund_t* const gr = w.world.ground(2, 2);
		w.read_record(gr, [&](loadsave_t* f) { pillar_record(f, r.name); });
		pillar_t* const p = gr->find<pillar_t>();
		if (!r.loaded) {
			EXPECT_EQ(p, nullptr) << r.name;
			continue;
		}
		ASSERT_NE(p, nullptr) << r.name;
		EXPECT_STREQ(p->get_besch()->get_name(), r.loaded);
		EXPECT_EQ(p->get_dir(), bruecke_besch_t::OW_Pillar);
	}
}

TEST(bruecke, records_round_trip_and_a_missing_type_takes_the_best_match)
{
	bridge_world_t w;
	spieler_t* const sp = w.world.player(2);
	grund_t* const gr = w.bridge_ground(3, 3, 0);
	w.lay(gr, track_wt, ribi_t::north | ribi_t::south, sp);
	w.piece(gr, "ClassicRail", bruecke_besch_t::N_Rampe, sp);
	expect_objlist_round_trip(w.world, gr, "0.112.4", [](grund_t* g) {
		bruecke_t const* const b = g->find<bruecke_t>();
		ASSERT_NE(b, nullptr);
		EXPECT_STREQ(b->get_besch()->get_name(), "ClassicRail");
		EXPECT_EQ(b->get_img(), bruecke_besch_t::N_Rampe);
	});
	grund_t* const below = w.world.ground(3, 4);
	// The height of 16 must survive saving, seen as the offset of -16 after loading.
	below->obj_add(new pillar_t(w.world.get(), below->get_pos(), sp, brueckenbauer_t::get_besch("ClassicRail"),
	                            bruecke_besch_t::NS_Pillar, 16));
	expect_objlist_round_trip(w.world, below, "0.112.4", [](grund_t* g) {
		pillar_t const* const p = g->find<pillar_t>();
		ASSERT_NE(p, nullptr);
		EXPECT_EQ(p->get_yoff(), -16);
	});

	// A type the object data lacks: noted as missing, then the best rail bridge.
	// The record of one bridge piece of player 2 whose type is named.
	auto const read_piece_of = [&w](grund_t* gr, char const* type) {
		w.read_record(gr, [type](loadsave_t* f) {
			uint8 count = 1;
			sint8 off = 0, owner = 2;
			// Four bytes here, whereas the pillar record keeps its direction in one.
			sint32 img = bruecke_besch_t::NS_Segment;
			// The captured type is const inside the lambda, so the stream call gets a pointer
			// variable of its own.
			char const* name = type;
			f->rdwr_i8(count);
			f->wr_obj_id(ding_t::bruecke);
			f->rdwr_i8(off);
			f->rdwr_i8(off);
			f->rdwr_i8(owner);
			f->rdwr_str(const_cast<char*&>(name));
			f->rdwr_i32(img);
		});
	};
	grund_t* const other = w.bridge_ground(5, 5, 0);
	weg_t* const rail = w.lay(other, track_wt, ribi_t::north, sp);
	read_piece_of(other, "Golden Gate");
	bruecke_t* const b = other->find<bruecke_t>();
	ASSERT_NE(b, nullptr);
	// Between reading and laden_abschliessen() the piece has no descriptor; the choice waits until
	// the tile's ways can be looked at.
	EXPECT_EQ(b->get_besch(), nullptr);
	EXPECT_EQ(karte_t::get_missing_objects().get("Golden Gate"), karte_t::MISSING_BRIDGE);
	EXPECT_TRUE(w.data.log.contains("unknown bridge \"Golden Gate\" at"));
	b->laden_abschliessen();
	ASSERT_NE(b->get_besch(), nullptr);
	EXPECT_EQ(b->get_besch()->get_waytype(), track_wt);
	EXPECT_EQ(rail->get_max_speed(), 90);

	// A deck with only a power line takes the best power-line bridge.
	grund_t* const wired = w.bridge_ground(7, 7, 0);
	leitung_t* const line = new leitung_t(w.world.get(), wired->get_pos(), sp);
	wired->obj_add(line);
	// The power line is completed before the bridge record is read, so the piece finds it on a
	// tile without any way.
	line->laden_abschliessen();
	read_piece_of(wired, "Golden Wire");
	bruecke_t* const wire_piece = wired->find<bruecke_t>();
	ASSERT_NE(wire_piece, nullptr);
	// Player 2 already pays for the earlier objects, so only the difference shows what this piece
	// adds.
	sint64 const before = sp->get_maintenance();
	wire_piece->laden_abschliessen();
	ASSERT_NE(wire_piece->get_besch(), nullptr);
	EXPECT_STREQ(wire_piece->get_besch()->get_name(), "PowerBridge");
	EXPECT_EQ(sp->get_maintenance() - before, (sint64)wire_piece->get_besch()->get_wartung());
}
