// Undoing a player's last way building.
#include <gtest/gtest.h>

#include <string>

#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/loadsave.h"
#include "dings/leitung.h"
#include "kolwerkz.h"
#include "player/spieler.h"
#include "../bauer/wegbauer_fixture.h"
#include "../loadsave_test_util.h"
#include "../map_test_objects.h"

namespace {

// Builds a way of the kind from a to b for the player; what it cost.
sint64 build_way(wegbauer_world_t& w, spieler_t* sp, wegbauer_t::build_type_t kind, weg_besch_t const* besch, koord a,
                 koord b)
{
	wegbauer_t bauer(w.world.get(), sp);
	bauer.route_fuer(kind, besch);
	bauer.calc_straight_route(w.at(a.x, a.y), w.at(b.x, b.y));
	sint64 const before = sp->get_konto();
	bauer.baue();
	return sp->get_konto() - before;
}

} // namespace

TEST(spieler_undo, undoing_a_road_gives_the_land_and_the_maintenance_back)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	sint64 const maintenance = sp->get_maintenance();
	w.build(2, 4, w.road, ribi_t::east | ribi_t::west, w.other());  // the new road crosses another player's
	sint64 const cost = build_way(w, sp, wegbauer_t::road, w.road, koord(2, 2), koord(2, 6));
	ASSERT_EQ(cost, -4 * (sint64)w.road->get_preis());
	ASSERT_EQ(w.ground(2, 4)->get_weg(road_wt)->get_ribi_unmasked(), ribi_t::all);
	sint64 const konto = sp->get_konto();

	EXPECT_EQ(sp->undo(), -cost) << "the prices of what went";
	for (sint16 y : { 2, 3, 5, 6 }) {
		EXPECT_FALSE(w.ground(2, y)->hat_wege()) << y;
		EXPECT_EQ(w.ground(2, y)->get_top(), 0) << y;
	}
	weg_t const* const crossed = w.ground(2, 4)->get_weg(road_wt);
	ASSERT_NE(crossed, nullptr) << "what was there before stays";
	EXPECT_EQ(crossed->get_besitzer(), w.other());
	EXPECT_EQ(crossed->get_ribi_unmasked(), ribi_t::east | ribi_t::west) << "and lets go of the undone road";
	EXPECT_EQ(sp->get_maintenance(), maintenance);
	EXPECT_EQ(sp->get_konto(), konto) << "the undo tool decides what is refunded";
	EXPECT_TRUE(sp->get_undo_tiles().empty());
	EXPECT_EQ(sp->undo(), 0) << "nothing left to undo";
}

TEST(spieler_undo, only_the_last_building_is_undone)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	build_way(w, sp, wegbauer_t::road, w.road, koord(2, 2), koord(2, 6));
	build_way(w, sp, wegbauer_t::road, w.road, koord(8, 2), koord(8, 4));
	EXPECT_EQ(sp->undo(), 3 * (sint64)w.road->get_preis());
	EXPECT_FALSE(w.ground(8, 3)->hat_wege());
	EXPECT_TRUE(w.ground(2, 4)->hat_wege());
	EXPECT_EQ(sp->undo(), 0);
	EXPECT_TRUE(w.ground(2, 4)->hat_wege());
}

// The record names squares: when the map turns, they turn with it, and the
// undo takes the turned road and nothing that now lies where it once was.
TEST(spieler_undo, the_record_turns_with_the_map)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	build_way(w, sp, wegbauer_t::road, w.road, koord(2, 2), koord(2, 6));
	// Another company's road along row 13 comes to lie on column 2 where ours was.
	for (sint16 x = 2; x <= 6; x++) {
		w.build(x, 13, w.road, ribi_t::east | ribi_t::west, w.other());
	}
	w.world->rotate90();
	sint16 const last = (sint16)(w.world->get_size().y - 1);
	for (sint16 y = 2; y <= 6; y++) {
		ASSERT_NE(w.ground((sint16)(last - y), 2)->get_weg(road_wt), nullptr) << y;
		ASSERT_NE(w.ground(2, y)->get_weg(road_wt), nullptr) << y;
	}

	EXPECT_EQ(sp->undo(), 5 * (sint64)w.road->get_preis());
	for (sint16 y = 2; y <= 6; y++) {
		EXPECT_FALSE(w.ground((sint16)(last - y), 2)->hat_wege()) << "ours went: " << y;
		weg_t const* const theirs = w.ground(2, y)->get_weg(road_wt);
		ASSERT_NE(theirs, nullptr) << "theirs stays: " << y;
		EXPECT_EQ(theirs->get_besitzer(), w.other()) << y;
	}
}

// Whatever else now stands on a recorded tile refuses the whole undo, and
// the record is gone; passing traffic and labels do not.
TEST(spieler_undo, something_built_since_refuses_the_undo)
{
	struct
	{
		char const* name;
		ding_t::typ typ;
		bool refuses;
	} const cases[] = {
		{ "tree", ding_t::baum, true },           { "building", ding_t::gebaeude, true },
		{ "road vehicle", ding_t::automobil, true }, { "signal", ding_t::roadsign, true },
		{ "pedestrian", ding_t::fussgaenger, false }, { "city car", ding_t::verkehr, false },
		{ "label", ding_t::label, false },        { "moving object", ding_t::movingobj, false },
	};
	for (auto const& c : cases) {
		wegbauer_world_t w;
		spieler_t* const sp = w.player();
		build_way(w, sp, wegbauer_t::road, w.road, koord(2, 2), koord(2, 6));
		grund_t* const gr = w.ground(2, 5);
		test_ding_t* const d = new test_ding_t(w.world.get(), c.typ, gr->get_pos());
		gr->obj_add(d);
		EXPECT_EQ(sp->undo() == 0, c.refuses) << c.name;
		EXPECT_EQ(w.ground(2, 3)->hat_wege(), c.refuses) << c.name;
		EXPECT_TRUE(sp->get_undo_tiles().empty()) << c.name;
		EXPECT_EQ(sp->undo(), 0) << c.name;
		gr->obj_remove(d);
		delete d;
	}
}

TEST(spieler_undo, a_tile_no_longer_plain_land_refuses_the_undo)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	build_way(w, sp, wegbauer_t::road, w.road, koord(2, 2), koord(2, 6));
	w.make_water(2, 4);
	EXPECT_EQ(sp->undo(), 0);
	EXPECT_TRUE(w.ground(2, 3)->hat_wege());
}

// A player removes its new road and another company builds its own on the
// same squares: the first player's undo must not take the other's road.
TEST(spieler_undo, a_way_rebuilt_by_another_company_refuses_the_undo)
{
	for (bool const power : { false, true }) {
		wegbauer_world_t w;
		spieler_t* const sp = w.player();
		wegbauer_t::build_type_t const kind = power ? wegbauer_t::powerline : wegbauer_t::road;
		weg_besch_t const* const besch = power ? w.power : w.road;
		build_way(w, sp, kind, besch, koord(2, 2), koord(2, 6));
		for (sint16 y = 2; y <= 6; y++) {
			grund_t* const gr = w.ground(2, y);
			if (leitung_t* const lt = gr->find<leitung_t>()) {
				lt->entferne(sp);
				delete lt;
			}
			gr->weg_entfernen(road_wt, true);
			ASSERT_EQ(gr->get_top(), 0) << y;
		}
		wegbauer_t other(w.world.get(), w.other());
		other.route_fuer(kind, besch);
		other.calc_straight_route(w.at(2, 2), w.at(2, 6));
		other.baue();
		sint64 const maintenance = w.other()->get_maintenance();

		EXPECT_EQ(sp->undo(), 0) << power;
		for (sint16 y = 2; y <= 6; y++) {
			grund_t const* const gr = w.ground(2, y);
			ding_t const* const d = power ? (ding_t const*)gr->find<leitung_t>() : gr->get_weg(road_wt);
			ASSERT_NE(d, nullptr) << power << " " << y;
			EXPECT_EQ(d->get_besitzer(), w.other()) << power << " " << y;
		}
		EXPECT_EQ(w.other()->get_maintenance(), maintenance) << power;
	}
}

// A stretch of the new road was handed to the public player: it is no
// longer the builder's, and its undo must not take it away.
TEST(spieler_undo, a_way_made_public_since_refuses_the_undo)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	spieler_t* const pub = w.publik();
	ASSERT_NE(pub, nullptr);
	build_way(w, sp, wegbauer_t::road, w.road, koord(2, 2), koord(2, 6));
	wkz_make_stop_public_t make_public;
	ASSERT_EQ(make_public.work(w.world.get(), sp, w.at(2, 4)), nullptr);
	ASSERT_EQ(w.ground(2, 4)->get_weg(road_wt)->get_besitzer(), pub);

	EXPECT_EQ(sp->undo(), 0);
	for (sint16 y = 2; y <= 6; y++) {
		ASSERT_TRUE(w.ground(2, y)->hat_wege()) << y;
	}
	EXPECT_EQ(w.ground(2, 4)->get_weg(road_wt)->get_besitzer(), pub);
}

// A canal joined to open water: the water square has directions but no
// way to let go of the canal.
TEST(spieler_undo, undoing_a_canal_that_opens_onto_the_water)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	// A strip of land at the water level, the sea beyond its end.
	sint8 const level = w.world->get_grundwasser();
	for (sint16 y = 3; y <= 6; y++) {
		w.world->access(2, y)->kartenboden_setzen(new boden_t(w.world.get(), koord3d(2, y, level), 0));
	}
	w.make_water(2, 7);
	sint64 const cost = build_way(w, sp, wegbauer_t::water, w.canal, koord(2, 3), koord(2, 7));
	ASSERT_LT(cost, 0);
	// The sea's directions follow its neighbours at its next image.
	w.ground(2, 7)->calc_bild();
	grund_t* beside = nullptr;
	ASSERT_TRUE(w.ground(2, 6)->get_neighbour(beside, water_wt, ribi_t::south)) << "the canal opens onto the water";
	ASSERT_TRUE(beside->ist_wasser());
	EXPECT_EQ(sp->undo(), -cost);
	for (sint16 y = 3; y <= 6; y++) {
		EXPECT_FALSE(w.ground(2, y)->hat_wege()) << y;
	}
	EXPECT_TRUE(w.ground(2, 7)->ist_wasser());
	EXPECT_FALSE(w.ground(2, 7)->get_weg_ribi(water_wt) & ribi_t::north) << "the water still leads to the land";
}

TEST(spieler_undo, undoing_a_power_line)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	sint64 const maintenance = sp->get_maintenance();
	build_way(w, sp, wegbauer_t::powerline, w.power, koord(4, 2), koord(4, 7));
	ASSERT_EQ(sp->get_last_built_waytype(), powerline_wt);
	ASSERT_NE(w.ground(4, 4)->find<leitung_t>(), nullptr);
	EXPECT_EQ(sp->undo(), 6 * (sint64)w.power->get_preis());
	for (sint16 y = 2; y <= 7; y++) {
		EXPECT_EQ(w.ground(4, y)->find<leitung_t>(), nullptr) << y;
	}
	EXPECT_EQ(sp->get_maintenance(), maintenance);
}

// The record is no part of the savegame: saving leaves it alone, the bytes
// do not depend on it, and a loaded player starts a fresh record.
TEST(spieler_undo, the_record_and_the_savegame)
{
	wegbauer_world_t w;
	spieler_t* const sp = w.player();
	build_way(w, sp, wegbauer_t::road, w.road, koord(2, 2), koord(2, 6));
	ASSERT_EQ(sp->get_undo_tiles().get_count(), 5u);

	auto save = [&](spieler_t* who, std::string const& name) {
		std::string const path = loadsave_test::temp_path(name);
		loadsave_t out;
		EXPECT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.112.4"));
		who->rdwr(&out);
		EXPECT_EQ(out.close(), nullptr);
		std::string const bytes = loadsave_test::read_file(path);
		std::remove(path.c_str());
		return bytes;
	};
	std::string const with_record = save(sp, "with.sve");
	EXPECT_EQ(sp->get_undo_tiles().get_count(), 5u) << "saving keeps the record";

	// Loaded into a player that never built: no record, but room for one.
	std::string const path = loadsave_test::temp_path("load.sve");
	loadsave_test::write_file(path, with_record);
	spieler_t* const loaded = w.world->get_spieler(2);
	loaded->record_undo_tile(w.at(9, 9));
	ASSERT_TRUE(loaded->get_undo_tiles().empty());
	{
		loadsave_t in;
		ASSERT_TRUE(in.rd_open(path.c_str()));
		loaded->rdwr(&in);
		EXPECT_FALSE(in.is_error());
		in.close();
	}
	std::remove(path.c_str());
	EXPECT_TRUE(loaded->get_undo_tiles().empty());
	EXPECT_EQ(save(loaded, "again.sve"), with_record) << "the same record again";
	loaded->record_undo_tile(w.at(9, 9));
	EXPECT_EQ(loaded->get_undo_tiles().get_count(), 1u) << "loading started a record";

	EXPECT_EQ(sp->undo(), 5 * (sint64)w.road->get_preis()) << "the saved player can still undo";
	EXPECT_EQ(save(sp, "without.sve"), with_record) << "the record is never written";
}
