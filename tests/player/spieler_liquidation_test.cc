// The liquidation of a bankrupt company: afterwards nothing in the world
// names it.
#include <gtest/gtest.h>

#include <string>

#include "boden/wege/weg.h"
#include "besch/roadsign_besch.h"
#include "dings/roadsign.h"
#include "dataobj/zugfahrplan.h"
#include "dings/gebaeude.h"
#include "dings/label.h"
#include "dings/signal.h"
#include "dings/wayobj.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_ways.h"
#include "vehicle/waggon.h"
#include "kolhalt.h"
#include "kolline.h"
#include "kolmesg.h"
#include "kolplan.h"
#include "maglevdepot.h"
#include "narrowgaugedepot.h"
#include "player/spieler.h"
#include "../depot_world_fixture.h"
#include "../dings/dings_fixture.h"
#include "../map_test_objects.h"

namespace {

// Everything on the map that a player owns, by the owner's number.
int objects_of(karte_t const* welt, uint8 nr)
{
	int n = 0;
	for (sint16 y = 0; y < welt->get_size().y; y++) {
		for (sint16 x = 0; x < welt->get_size().x; x++) {
			planquadrat_t const* const pl = welt->access(x, y);
			for (uint8 b = 0; b < pl->get_boden_count(); b++) {
				grund_t const* const gr = pl->get_boden_bei(b);
				for (uint8 i = 0; i < gr->get_top(); i++) {
					ding_t const* const d = gr->obj_bei(i);
					n += d && d->get_player_nr() == nr ? 1 : 0;
				}
			}
		}
	}
	return n;
}

/**
 * A company in slot 3 with a road along row 4 (its stop at (3, 4), the
 * public player's stop on its road at (5, 4)), a track along row 8 with
 * a depot at (1, 8) holding a convoy of its line and another convoy out on
 * the line, maglev and narrow-gauge depots, a label and a tree of its own.
 */
struct company_world_t : depot_world_base_t
{
	spieler_t* sp = nullptr;
	halthandle_t own_stop, public_stop;
	linehandle_t line;
	test_ding_t* tree = nullptr;

	company_world_t()
	{
		world->create_player(3, 1);
		sp = world->get_spieler(3);
		for (sint16 x = 1; x <= 6; x++) {
			ribi_t::ribi const dirs = (ribi_t::ribi)((x > 1 ? ribi_t::west : 0) | (x < 6 ? ribi_t::east : 0));
			build(x, 4, road, dirs, sp);
			build(x, 8, rail, dirs, sp);
		}
		own_stop = haltestelle_t::create_halt(world.get(), koord(3, 4), sp);
		own_stop->add_grund(ground(3, 4));
		public_stop = haltestelle_t::create_halt(world.get(), koord(5, 4), world->get_spieler(1));
		public_stop->add_grund(ground(5, 4));

		line = sp->get_line_management().create_line(2, sp);
		EXPECT_TRUE(line->get_schedule()->append(ground(2, 8)));
		EXPECT_TRUE(line->get_schedule()->append(ground(6, 8)));
		line->get_schedule()->eingabe_abschliessen();
		bahndepot_t* const dep = depot(koord(1, 8), sp);
		for (int n = 0; n < 2; n++) {
			convoihandle_t cnv;
			dep->append_vehicle(cnv, dep->buy_vehicle(vehikelbauer_t::get_info("Train")), false, true);
			cnv->set_line(line);
		}
		dep->get_convoi(1)->set_state(convoi_t::DRIVING);
		depot<maglevdepot_t>(koord(10, 10), sp);
		depot<narrowgaugedepot_t>(koord(11, 10), sp);
		grund_t* const gr = ground(12, 12);
		gr->obj_add(new label_t(world.get(), gr->get_pos(), sp, "Hello"));
		tree = new test_ding_t(world.get(), ding_t::baum, ground(13, 12)->get_pos());
		ground(13, 12)->obj_add(tree);
		tree->set_besitzer(sp);
	}

	// In debt with a negative net wealth and something to maintain.
	void ruin() const
	{
		sp->book(-2 * sp->get_konto(), spieler_t::COST_CONSTRUCTION);
		sp->calc_finance_history();
		ASSERT_GT(sp->get_maintenance(), 0);
	}
};

} // namespace

TEST(spieler_liquidation, a_ruined_company_is_liquidated_at_the_month_end)
{
	company_world_t w;
	spieler_t const* const gone = w.sp;
	ASSERT_GT(objects_of(w.world.get(), 3), 12);
	ASSERT_EQ(w.world->convoys().get_count(), 2u);
	w.ruin();

	w.world->neuer_monat();

	EXPECT_EQ(w.world->get_spieler(3), nullptr);
	EXPECT_EQ(objects_of(w.world.get(), 3), 0);
	for (halthandle_t const& h : haltestelle_t::get_alle_haltestellen()) {
		EXPECT_NE(h->get_besitzer(), gone);
	}
	EXPECT_FALSE(w.own_stop.is_bound());
	EXPECT_TRUE(w.public_stop.is_bound());
	EXPECT_TRUE(w.world->convoys().empty());
	EXPECT_FALSE(w.line.is_bound());
	for (depot_t const* dep : depot_t::get_depot_list()) {
		EXPECT_NE(dep->get_besitzer(), gone);
	}
	EXPECT_TRUE(depot_t::get_depot_list().empty()) << "maglev and narrow-gauge depots go like the others";

	// Roads stay for everybody, tracks go, the rest passes to the public player.
	for (sint16 x = 1; x <= 6; x++) {
		weg_t const* const road = w.ground(x, 4)->get_weg(road_wt);
		ASSERT_NE(road, nullptr) << x;
		EXPECT_EQ(road->get_player_nr(), ding_t::PLAYER_UNOWNED) << x;
		EXPECT_FALSE(w.ground(x, 8)->hat_wege()) << x;
	}
	EXPECT_EQ(w.ground(12, 12)->obj_count(), 0) << "the label";
	EXPECT_EQ(w.tree->get_player_nr(), 1);

	message_t::node const* const news = w.world->get_message()->get_list().front();
	EXPECT_STREQ(news->msg, "player 2\nwas liquidated.");
	EXPECT_EQ(news->type, message_t::company);
	EXPECT_EQ(news->colour, 3 | message_t::PLAYER_COLOUR_FLAG);
	EXPECT_EQ(news->pos, koord::invalid);
}

TEST(spieler_liquidation, free_play_keeps_a_ruined_company)
{
	company_world_t w;
	w.world->get_settings().set_freeplay(true);
	w.ruin();
	w.world->neuer_monat();
	EXPECT_EQ(w.world->get_spieler(3), w.sp);
	EXPECT_TRUE(w.own_stop.is_bound());
	EXPECT_GT(objects_of(w.world.get(), 3), 12);
	haltestelle_t::destroy_all(w.world.get());
	while (!w.world->convoys().empty()) {
		w.world->convoys().back()->destroy();
	}
}

// The liquidation itself, as the world asks for it: the company's account
// ends at -1 and the maintenance it no longer pays is gone from its sum.
TEST(spieler_liquidation, the_liquidated_company_pays_for_nothing)
{
	company_world_t w;
	w.sp->ai_bankrupt();
	EXPECT_EQ(w.sp->get_konto(), -1);
	EXPECT_FALSE(w.sp->is_active());
	EXPECT_EQ(w.sp->get_maintenance(), 0);
	EXPECT_EQ(w.sp->get_headquarter_pos(), koord::invalid);
	EXPECT_EQ(objects_of(w.world.get(), 3), 0);
	EXPECT_EQ(w.sp->get_line_management().get_line_count(), 0u);
	w.world->dissolve_player(3);
}


// A company that goes loses its passage through the other companies'
// private ways: a company founded later in its slot was never let through.
TEST(spieler_liquidation, the_private_ways_of_others_close_to_the_slot)
{
	convoy_vehicle_world_t w(16, { sign_node("private", roadsign_besch_t::PRIVATE_ROAD, road_wt, 4) });
	for (uint8 nr = 1; nr <= 3; nr++) {
		w.world->create_player(nr, 1);
	}
	spieler_t* const owner = w.world->get_spieler(2);
	w.build(4, 4, w.road, ribi_t::north | ribi_t::south, owner);
	grund_t* const gr = w.ground(4, 4);
	roadsign_t* const sign = new roadsign_t(w.world.get(), owner, gr->get_pos(), ribi_t::north, roadsign_t::find_besch("private"));
	gr->obj_add(sign);
	sign->set_ticks_ns((uint8)(1u << 2 | 1u << 3 | 1u << 5));
	sign->set_ticks_ow(1);  // player 8

	w.world->dissolve_player(3);
	EXPECT_EQ(sign->get_player_mask(), 1u << 2 | 1u << 5 | 1u << 8);
	w.world->create_player(3, 1);
	EXPECT_EQ(sign->get_player_mask() & 1u << 3, 0u) << "the new company of the slot";
}


// A company's track that others still use: another company's train, signal
// and overhead wire and the public player's depot stand on it. The track
// under them passes to the public player with its maintenance; the rest
// goes. A vehicle, signal, wire or depot is never left without its way.
TEST(spieler_liquidation, track_that_others_use_passes_to_the_public_player)
{
	convoy_vehicle_world_t w(16, { wayobj_node("Catenary", pak_wayobj_t{}, { marked_list_node(16, 300), marked_list_node(16, 301),
	                                 marked_list_node(4, 302), marked_list_node(4, 303), marked_list_node(4, 304),
	                                 marked_list_node(4, 305), tool_cursor_node("wire cursor", true) }) });
	w.world->create_player(1, 1);
	w.world->create_player(3, 1);
	spieler_t* const sp = w.world->get_spieler(3);
	spieler_t* const pub = w.world->get_spieler(1);
	std::vector<koord> path;
	for (sint16 x = 2; x <= 7; x++) {
		path.push_back(koord(x, 5));
	}
	for (size_t i = 0; i < path.size(); i++) {
		ribi_t::ribi const dirs = (ribi_t::ribi)((i > 0 ? ribi_t::west : 0) | (i + 1 < path.size() ? ribi_t::east : 0));
		w.build(path[i].x, path[i].y, w.rail, dirs, sp);
	}
	convoi_t cnv("Other");
	w.vehicle<waggon_t>("Train", cnv, koord(3, 5));
	grund_t* const at_signal = w.ground(4, 5);
	at_signal->obj_add(new signal_t(w.world.get(), w.player(), at_signal->get_pos(), ribi_t::east, roadsign_t::find_besch("signal")));
	grund_t* const at_wire = w.ground(5, 5);
	at_wire->obj_add(new wayobj_t(w.world.get(), at_wire->get_pos(), w.player(), ribi_t::east | ribi_t::west,
	                              wayobj_t::find_besch("Catenary")));
	grund_t* const at_depot = w.ground(6, 5);
	at_depot->obj_add(new bahndepot_t(w.world.get(), at_depot->get_pos(), pub, nullptr));
	sint64 const pub_before = pub->get_maintenance();

	sp->ai_bankrupt();

	EXPECT_EQ(sp->get_maintenance(), 0);
	int kept = 0;
	for (sint16 x : { 2, 3, 4, 5, 6, 7 }) {
		weg_t const* const track = w.ground(x, 5)->get_weg(track_wt);
		bool const used = x >= 3 && x <= 6;
		ASSERT_EQ(track != nullptr, used) << x;
		if (track) {
			EXPECT_EQ(track->get_besitzer(), pub) << x;
			kept++;
		}
	}
	EXPECT_EQ(pub->get_maintenance(), pub_before + kept * (sint64)w.rail->get_wartung());
	delete w.ground(3, 5)->find<waggon_t>();
	w.world->dissolve_player(3);
}


// A building of the company that its builder cannot take down (here it
// stands where the builder does not look for it) passes to the public
// player with its maintenance: taking it down later leaves the public
// player's sum as it was.
TEST(spieler_liquidation, a_building_left_standing_passes_with_its_maintenance)
{
	building_set_t set;
	pak_building_t hut;
	hut.level = 2;
	hut.climates = 0x00FE;
	hut.retire = 0xFFFF;
	ASSERT_TRUE(set.read({ building_node(hut, "Hut", simple_tiles(1)) }));
	tiny_world_t world{ 6, 6 };
	world->create_player(1, 1);
	world->create_player(3, 1);
	spieler_t* const sp = world->get_spieler(3);
	spieler_t* const pub = world->get_spieler(1);
	grund_t* const gr = world.ground(2, 2);
	gebaeude_t* const gb = new gebaeude_t(world.get(), gr->get_pos(), sp, set.get("Hut")->get_tile(0));
	gr->obj_add(gb);
	gb->set_pos(gr->get_pos() + koord3d(0, 0, 1));
	ASSERT_GT(sp->get_maintenance(), 0);
	sint64 const before = pub->get_maintenance();

	sp->ai_bankrupt();
	ASSERT_TRUE(gr->obj_ist_da(gb));
	EXPECT_EQ(gb->get_besitzer(), pub);
	EXPECT_EQ(sp->get_maintenance(), 0);
	EXPECT_GT(pub->get_maintenance(), before);
	gr->obj_remove(gb);
	delete gb;
	EXPECT_EQ(pub->get_maintenance(), before) << "the public player pays for what it took over, no more, no less";
	world->dissolve_player(3);
}


// A company's stop building and its traffic light on one road square: the
// light goes, then the building; the road stays for everybody and no longer
// tells vehicles of a sign that is not there (a loaded game would not).
TEST(spieler_liquidation, a_road_whose_sign_went_with_a_building_knows_it)
{
	pak_building_t shelter;
	shelter.climates = 0x00FE;
	shelter.retire = 0xFFFF;
	convoy_vehicle_world_t w(16, { building_node(shelter, "Shelter", simple_tiles(1)) });
	w->create_player(1, 1);
	w->create_player(3, 1);
	spieler_t* const sp = w->get_spieler(3);
	w.build(4, 4, w.road, ribi_t::north | ribi_t::south, sp);
	grund_t* const gr = w.ground(4, 4);
	gr->obj_add(new gebaeude_t(w.world.get(), gr->get_pos(), sp, hausbauer_t::get_besch("Shelter")->get_tile(0)));
	roadsign_t* const light = new roadsign_t(w.world.get(), sp, gr->get_pos(), ribi_t::north, roadsign_t::find_besch("light"));
	gr->obj_add(light);
	light->set_dir(ribi_t::north);  // as the sign tool leaves it
	weg_t const* const road = gr->get_weg(road_wt);
	ASSERT_TRUE(road->has_sign());

	sp->ai_bankrupt();

	EXPECT_EQ(gr->find<roadsign_t>(), nullptr);
	EXPECT_EQ(gr->find<gebaeude_t>(), nullptr);
	ASSERT_EQ(gr->get_weg(road_wt), road);
	EXPECT_EQ(road->get_player_nr(), ding_t::PLAYER_UNOWNED);
	EXPECT_FALSE(road->has_sign());
	w->dissolve_player(3);
	hausbauer_t::clear_besch();
}
