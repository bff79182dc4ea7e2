// Overhead wires on the map: links, diagonals, slopes, electrification,
// replacement by faster wires, removal without a way and the record.
#include <gtest/gtest.h>

#include "bauer/brueckenbauer.h"
#include "besch/way_obj_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/dingliste.h"
#include "dings/bruecke.h"
#include "dings/wayobj.h"
#include "player/spieler.h"
#include "tile_objects_fixture.h"

namespace {

// Lays ways and wires along lists of tiles. The way has to come first, since string_wire reads its
// directions from it.
struct wire_world_t : tile_objects_world_t
{
	// A track along the path, each tile linked with its neighbours on it.
	void lay_track(std::vector<koord> const& path, waytype_t wt = track_wt)
	{
		// Each tile looks only at its neighbours in the list. For { 2, 5 }, { 3, 5 }, { 3, 6 } the
		// middle tile gets west from the first and south from the last; the ends get one direction
		// each.
		for (size_t i = 0; i < path.size(); i++) {
			ribi_t::ribi r = 0;
			if (i > 0) {
				r |= ribi_from_koord(path[i], path[i - 1]);
			}
			if (i + 1 < path.size()) {
				r |= ribi_from_koord(path[i], path[i + 1]);
			}
			grund_t* const gr = world.ground(path[i].x, path[i].y);
			// A tile that already has a way of this kind is widened, so paths may meet or cross
			// without a second way being built.
			if (weg_t* const w = gr->get_weg(wt)) {
				w->ribi_add(r);
			}
			else {
				lay(gr, wt, r);
			}
		}
	}

	void string_wire(std::vector<koord> const& path, char const* name, spieler_t* sp = nullptr)
	{
		for (koord const k : path) {
			grund_t* const gr = world.ground(k.x, k.y);
			// Takes the directions of the tile's first way, whatever its kind, so a wire on a bend
			// is strung in both directions of the bend.
			wayobj_t::extend_wayobj(world.get(), gr->get_pos(), sp, gr->get_weg_nr(0)->get_ribi_unmasked(),
			                        wayobj_t::find_besch(name));
		}
	}

	wayobj_t* wire_at(sint16 x, sint16 y, waytype_t wt = track_wt) const
	{
		// Null when no such wire is there. Tram wires over a railway track are found under
		// track_wt as well.
		return static_cast<wayobj_t*>(world.ground(x, y)->get_wayobj(wt));
	}
};

} // namespace

TEST(wayobj, alternating_bends_are_drawn_diagonally)
{
	wire_world_t w;
	// A staircase: (2, 1) leads west and south, (2, 2) north and east, and so on in turn.
	std::vector<koord> const stairs = { { 1, 1 }, { 2, 1 }, { 2, 2 }, { 3, 2 }, { 3, 3 }, { 4, 3 } };
	w.lay_track(stairs);
	w.string_wire(stairs, "Catenary");
	// Leaves out the two end tiles. Tiles 1 and 4 have a bend on one side only, and are still
	// expected to be diagonal.
	for (size_t i = 1; i + 1 < stairs.size(); i++) {
		wayobj_t const* const wire = w.wire_at(stairs[i].x, stairs[i].y);
		ASSERT_NE(wire, nullptr);
		EXPECT_TRUE(wire->is_diagonal()) << i;
		EXPECT_EQ(wire->get_bild(), wire->get_besch()->get_back_diagonal_image_id(wire->get_dir())) << i;
	}
	EXPECT_EQ(w.wire_at(2, 1)->get_dir(), ribi_t::south | ribi_t::west);
	// An end has a single direction and so is no bend.
	EXPECT_FALSE(w.wire_at(1, 1)->is_diagonal());

	// One bend between straight pieces is an ordinary curve.
	std::vector<koord> const corner = { { 1, 5 }, { 2, 5 }, { 3, 5 }, { 3, 6 }, { 3, 7 } };
	w.lay_track(corner);
	w.string_wire(corner, "Catenary");
	wayobj_t const* const bend = w.wire_at(3, 5);
	EXPECT_EQ(bend->get_dir(), ribi_t::south | ribi_t::west);
	EXPECT_FALSE(bend->is_diagonal());
	// 12 is the value of south and west together, the index of the ordinary curve.
	EXPECT_EQ(bend->get_bild(), bend->get_besch()->get_back_image_id(12));
}

TEST(wayobj, descriptors_without_diagonal_images_never_turn_diagonal)
{
	wire_world_t w;
	std::vector<koord> const stairs = { { 1, 1 }, { 2, 1 }, { 2, 2 }, { 3, 2 }, { 3, 3 } };
	// The same kind of staircase turns a Catenary diagonal, so only the missing images can make
	// the difference here.
	w.lay_track(stairs, road_wt);
	w.string_wire(stairs, "RoadWire");
	for (koord const k : stairs) {
		EXPECT_FALSE(w.wire_at(k.x, k.y, road_wt)->is_diagonal());
	}
}

TEST(wayobj, a_wire_on_a_slope_shows_the_slope_image)
{
	wire_world_t w;
	grund_t* const gr = w.world.ground(4, 4);
	// Set before the wire is strung, as the wire is expected to report the slope of its ground.
	gr->set_grund_hang(3);
	w.lay(gr, track_wt, ribi_t::north | ribi_t::south);
	wayobj_t::extend_wayobj(w.world.get(), gr->get_pos(), nullptr, ribi_t::north | ribi_t::south,
	                        wayobj_t::find_besch("Catenary"));
	wayobj_t const* const wire = w.wire_at(4, 4);
	EXPECT_EQ(wire->get_hang(), 3);
	EXPECT_FALSE(wire->is_diagonal());
	EXPECT_EQ(wire->get_after_bild(), wire->get_besch()->get_front_slope_image_id(3));
}

TEST(wayobj, electrifies_caps_the_speed_and_gives_both_back)
{
	wire_world_t w;
	spieler_t* const sp = w.world.player(2);
	grund_t* const gr = w.world.ground(3, 3);
	// Laid without an owner, so the player's maintenance below is the wire's 7 alone. The speed is
	// the smaller of the rail's 160 and the wire's 100.
	weg_t* const rail = w.lay(gr, track_wt, ribi_t::east | ribi_t::west);
	wayobj_t::extend_wayobj(w.world.get(), gr->get_pos(), sp, ribi_t::east | ribi_t::west, wayobj_t::find_besch("Catenary"));
	EXPECT_TRUE(rail->is_electrified());
	EXPECT_EQ(rail->get_max_speed(), 100);
	EXPECT_EQ(sp->get_maintenance(), 7);
	EXPECT_EQ(sp->get_konto() - sp->get_starting_money(), -300);

	// Clears the objects but leaves the way, so rail can still be examined.
	EXPECT_TRUE(gr->obj_loesche_alle(sp));
	EXPECT_FALSE(rail->is_electrified());
	EXPECT_EQ(rail->get_max_speed(), 160);
	EXPECT_EQ(sp->get_maintenance(), 0);
	EXPECT_EQ(sp->get_konto() - sp->get_starting_money(), -600);  // removing costs the price again
}

TEST(wayobj, footpath_roads_go_back_to_50_but_bridges_to_their_speed)
{
	wire_world_t w;
	// The limit expected once the wire is gone. The road's own 100 appears in neither row: the
	// footpath holds it to 50, the bridge to its 90.
	struct { bool bridge; uint16 limit; } const rows[] = { { false, 50 }, { true, 90 } };
	sint16 x = 1;
	for (auto const& r : rows) {
		grund_t* const gr = r.bridge ? w.bridge_ground(x, 2, 0) : w.world.ground(x, 2);
		weg_t* const road = w.lay(gr, road_wt, ribi_t::north);
		road->set_gehweg(true);
		if (r.bridge) {
			bruecke_t* const b = new bruecke_t(w.world.get(), gr->get_pos(), nullptr, brueckenbauer_t::get_besch("ClassicRoad"),
			                                   bruecke_besch_t::NS_Segment);
			// The bridge is finished before the wire is strung, so that the wire's 40 caps the
			// limit already set by the bridge.
			gr->obj_add(b);
			b->laden_abschliessen();
		}
		wayobj_t::extend_wayobj(w.world.get(), gr->get_pos(), nullptr, ribi_t::north, wayobj_t::find_besch("RoadWire"));
		EXPECT_EQ(road->get_max_speed(), 40);
		// Deleting the wire must by itself restore the limit; nothing else is called on the ground
		// or the road.
		delete w.wire_at(x, 2, road_wt);
		EXPECT_EQ(road->get_max_speed(), r.limit) << r.bridge;
		// Leaves a free square between the two rows, so their wires are not neighbours.
		x += 2;
	}
}

TEST(wayobj, faster_wires_replace_slower_ones_where_the_player_may)
{
	wire_world_t w;
	spieler_t* const a = w.world.player(2);
	spieler_t* const b = w.world.player(3);
	std::vector<koord> const line = { { 1, 1 }, { 2, 1 }, { 3, 1 } };
	w.lay_track(line);
	w.string_wire(line, "Catenary", a);
	sint64 const konto = b->get_konto();

	// Another player's faster wire only widens a's wire.
	grund_t* const mid = w.world.ground(2, 1);
	// The wire already runs east and west, so the request for east leaves nothing to add, and b
	// pays nothing.
	wayobj_t::extend_wayobj(w.world.get(), mid->get_pos(), b, ribi_t::east, wayobj_t::find_besch("FastCatenary"));
	EXPECT_STREQ(w.wire_at(2, 1)->get_besch()->get_name(), "Catenary");
	EXPECT_EQ(b->get_konto(), konto);

	// A slower one over a faster one likewise.
	wayobj_t::extend_wayobj(w.world.get(), mid->get_pos(), a, ribi_t::east, wayobj_t::find_besch("FastCatenary"));
	// Fetched anew, as the owner's request has put a 200 wire in place of the 100 one. Only east
	// was asked for, yet the west link must survive the exchange.
	wayobj_t* const fast = w.wire_at(2, 1);
	EXPECT_STREQ(fast->get_besch()->get_name(), "FastCatenary");
	EXPECT_EQ(fast->get_dir(), ribi_t::east | ribi_t::west);
	EXPECT_EQ(w.wire_at(1, 1)->get_dir(), ribi_t::east);  // relinked with the new wire
	// Taken after the replacement has been paid for, so that only the next call could change it.
	sint64 const a_konto = a->get_konto();
	wayobj_t::extend_wayobj(w.world.get(), mid->get_pos(), a, ribi_t::west, wayobj_t::find_besch("Catenary"));
	// Comparing the pointer shows that the wire was not rebuilt, which an equal name would not
	// prove.
	EXPECT_EQ(w.wire_at(2, 1), fast);
	EXPECT_EQ(a->get_konto(), a_konto);
}

// A tram's wire hangs over the track as a railway's does: it links and
// unlinks its neighbours alike.
TEST(wayobj, a_wire_built_without_directions_links_with_its_neighbours)
{
	for (char const* const name : { "Catenary", "TramWire" }) {
		wire_world_t w;
		std::vector<koord> const line = { { 1, 1 }, { 2, 1 }, { 3, 1 } };
		w.lay_track(line);
		way_obj_besch_t const* const besch = wayobj_t::find_besch(name);
		// The ends go first, with a gap between them, so neither has a neighbour to link with. The
		// wire in the middle must then find both and turn them towards itself.
		for (koord const k : { koord(1, 1), koord(3, 1) }) {
			wayobj_t::extend_wayobj(w.world.get(), w.world.ground(k.x, k.y)->get_pos(), nullptr, 0, besch);
		}
		wayobj_t::extend_wayobj(w.world.get(), w.world.ground(2, 1)->get_pos(), nullptr, 0, besch);
		ASSERT_NE(w.wire_at(2, 1), nullptr) << name;
		EXPECT_EQ(w.wire_at(2, 1)->get_besch(), besch) << name;
		EXPECT_EQ(w.wire_at(2, 1)->get_dir(), ribi_t::east | ribi_t::west) << name;
		EXPECT_EQ(w.wire_at(1, 1)->get_dir(), ribi_t::east) << name;
		EXPECT_EQ(w.wire_at(3, 1)->get_dir(), ribi_t::west) << name;

		// Strung along a route, the same three; the middle one goes.
		w.wire_at(1, 1)->set_dir(ribi_t::east);
		// Directions are set by hand here, so the removal is tested from a known state whatever
		// the linking above produced.
		w.wire_at(2, 1)->set_dir(ribi_t::east | ribi_t::west);
		w.wire_at(3, 1)->set_dir(ribi_t::west);
		// Each end pointed only at the middle wire, so losing that one direction leaves none.
		delete w.wire_at(2, 1);
		EXPECT_EQ(w.wire_at(1, 1)->get_dir(), ribi_t::none) << name << ": no wire left to the east";
		EXPECT_EQ(w.wire_at(3, 1)->get_dir(), ribi_t::none) << name << ": no wire left to the west";
	}
}

TEST(wayobj, wires_without_a_way_leave_after_the_image_pass)
{
	wire_world_t w;
	spieler_t* const sp = w.world.player(2);
	grund_t* const gr = w.world.ground(5, 5);
	// Two wires on a ground without track: deleting the first inside the
	// pass would let the second slip by.
	for (int i = 0; i < 2; i++) {
		// Built with the constructor and not through extend_wayobj, so no price is charged yet.
		// The 600 below are two removals at 300.
		wayobj_t* const wire = new wayobj_t(w.world.get(), gr->get_pos(), sp, ribi_t::north, wayobj_t::find_besch("Catenary"));
		gr->obj_add(wire);
	}
	// The image pass finds the wires without a way. Both must be gone when it returns, and the log
	// must name the reason.
	gr->calc_bild();
	EXPECT_EQ(gr->get_top(), 0);
	EXPECT_EQ(sp->get_konto() - sp->get_starting_money(), -600);  // each removal is charged to its owner
	EXPECT_TRUE(w.data.log.contains("without way at"));
}

TEST(wayobj, records_round_trip_and_old_or_unknown_names)
{
	wire_world_t w;
	spieler_t* const sp = w.world.player(2);
	std::vector<koord> const line = { { 1, 1 }, { 2, 1 }, { 3, 1 } };
	w.lay_track(line);
	w.string_wire(line, "Catenary", sp);
	// The middle tile is used because its wire has two directions to bring back.
	expect_objlist_round_trip(w.world, w.world.ground(2, 1), "0.112.4", [](grund_t* g) {
		wayobj_t const* const wire = static_cast<wayobj_t const*>(g->get_wayobj(track_wt));
		ASSERT_NE(wire, nullptr);
		EXPECT_EQ(wire->get_dir(), ribi_t::east | ribi_t::west);
		EXPECT_STREQ(wire->get_besch()->get_name(), "Catenary");
	});
	// Before version 89000 only the base record: the default wire along the track.
	expect_objlist_round_trip(w.world, w.world.ground(1, 1), "0.88.0", [](grund_t* g) {
		// This tile held a Catenary, so finding the default wire shows that the name was not in
		// the record. The direction is east because the track ends here.
		wayobj_t const* const wire = static_cast<wayobj_t const*>(g->get_wayobj(track_wt));
		ASSERT_NE(wire, nullptr);
		EXPECT_EQ(wire->get_besch(), wayobj_t::default_wire);
		EXPECT_EQ(wire->get_dir(), ribi_t::east);
	});
	// The default is the wire of speed 200, although Catenary was read before it.
	EXPECT_STREQ(wayobj_t::default_wire->get_name(), "FastCatenary");

	// None of these names belongs to a descriptor of the fixture. The first two must end as the
	// default wire, the last must be dropped and noted as missing.
	struct { char const* name; bool kept; } const rows[] = { { "old catenary", true }, { "electric fence", true },
	                                                          { "Fence", false } };
	for (auto const& r : rows) {
		grund_t* const gr = w.world.ground(3, 1);
		// Removes the wire of the previous row, so that finding none later means the record was
		// dropped.
		gr->obj_loesche_alle(nullptr);
		std::string const path = loadsave_test::temp_path("named");
		write_stream(path, loadsave_t::binary, "0.112.4", [&](loadsave_t* f) {
			// A record written by hand: count, object id, two offsets, owner, directions, name.
			// The order must match what the object list and the wire read, or every later field
			// shifts.
			uint8 count = 1, dir = ribi_t::west;
			sint8 off = 0, owner = 15;
			f->rdwr_i8(count);
			f->wr_obj_id(ding_t::wayobj);
			f->rdwr_i8(off);
			f->rdwr_i8(off);
			f->rdwr_i8(owner);
			f->rdwr_i8(dir);
			// The cast takes const off a string literal, so this function may only be used for
			// saving.
			f->rdwr_str(const_cast<char*&>(r.name));
		});
		read_stream(path, [&](loadsave_t* f) {
			const_cast<dingliste_t&>(gr->get_objlist()).rdwr(w.world.get(), f, gr->get_pos());
		});
		wayobj_t const* const wire = static_cast<wayobj_t const*>(gr->get_wayobj(track_wt));
		EXPECT_EQ(wire != nullptr, r.kept) << r.name;
		if (wire) {
			EXPECT_EQ(wire->get_besch(), wayobj_t::default_wire);
		}
		else {
			EXPECT_EQ(karte_t::get_missing_objects().get(r.name), karte_t::MISSING_WAYOBJ);
		}
	}
}

// A bridge built from an electrified road keeps the slower wire's limit on
// its head, as the loaded game has it (the wire caps what the bridge sets).
TEST(wayobj, a_bridge_head_keeps_the_limit_of_its_wire)
{
	wire_world_t w;
	// The two stretches leave (4, 3) and (5, 3) free, which puts the bridge heads on (3, 3) and
	// (6, 3).
	w.lay_track({ koord(2, 3), koord(3, 3) }, road_wt);
	w.lay_track({ koord(6, 3), koord(7, 3) }, road_wt);
	// Only the near head gets a wire, so the far one shows the bridge's limit without it.
	w.string_wire({ koord(3, 3) }, "RoadWire");
	// Null means the bridge was built; the remaining checks make no sense otherwise, hence ASSERT.
	ASSERT_EQ(brueckenbauer_t::baue(w.world.get(), nullptr, koord(3, 3), brueckenbauer_t::get_besch("ClassicRoad")), nullptr);
	// Fetched after building, so that it is the ground the bridge has left on the square.
	grund_t* const head = w.world.ground(3, 3);
	ASSERT_TRUE(head->ist_bruecke());
	ASSERT_NE(w.wire_at(3, 3, road_wt), nullptr);
	EXPECT_TRUE(head->get_weg(road_wt)->is_electrified());
	// The smallest of the road's 100, the bridge's 90 and the wire's 40.
	EXPECT_EQ(head->get_weg(road_wt)->get_max_speed(), 40);
	EXPECT_EQ(w.world.ground(6, 3)->get_weg(road_wt)->get_max_speed(), 90);  // the far head has no wire
}
