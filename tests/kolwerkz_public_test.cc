// Handing stops and ways to the public player, and locking the game.
#include <gtest/gtest.h>

#include <string>

#include "besch/way_obj_besch.h"
#include "besch/weg_besch.h"
#include "boden/wege/weg.h"
#include "dataobj/umgebung.h"
#include "gui/kolwin.h"
#include "kolwerkz.h"
#include "bauer/tunnelbauer.h"
#include "dings/tunnel.h"
#include "dings/wayobj.h"
#include "factory_world_fixture.h"
#include "tool_world_fixture.h"

namespace {

// The stop tool gives this text for another company's stop; a way it may not take gets "No stop
// here!" instead, so the two refusals can be told apart.
char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";

// Names the three parties to a handover: player 0 is the paying company, player 1 the public
// player who receives, player 2 a rival company.
struct public_world_t : factory_world_t
{
	wkz_make_stop_public_t tool;
	spieler_t* own() const { return world->player(0); }
	spieler_t* pub() const { return world->player(1); }
	spieler_t* other() const { return world->player(2); }
	koord3d at(sint16 x, sint16 y) const { return world->ground(x, y)->get_pos(); }

	// Lays road on k and its neighbour at x + 1, but only the way on k gets the owner. That way's
	// monthly upkeep is added to the owner's maintenance by hand, because a handover takes the
	// same amount off again.
	weg_t* road(koord k, spieler_t* owner)
	{
		world->lay_road({ k, k + koord(1, 0) });
		weg_t* const w = world->ground(k.x, k.y)->get_weg(road_wt);
		w->set_besitzer(owner);
		spieler_t::change_maintenance(owner, (sint32)w->get_besch()->get_wartung());
		return w;
	}
};

}  // namespace


// The price is 60 times the stop's monthly cost. A company pays it for its own stop, while a stop
// the public player takes costs nobody anything.
TEST(make_stop_public, a_stop_passes_for_sixty_months_of_its_buildings)
{
	public_world_t w;
	// Set before the tooltip is asked, since the price follows from it: 60 months at 5000 make the
	// 300000 looked for below.
	w.welt()->get_settings().maintenance_building = 5000;
	EXPECT_NE(std::string(w.tool.get_tooltip(w.own())).find("300000"), std::string::npos);

	halthandle_t const mine = w.truck_stop(koord(4, 4));
	w.extend(mine, koord(5, 4));
	// Read while the stop is still the company's; the price, the cash and the maintenance checks
	// below are measured against this monthly sum.
	sint64 const v = mine->get_public_cost();
	ASSERT_GT(v, 0);
	sint64 const maintenance = w.own()->get_maintenance();
	sint64 const cash = w.own()->get_konto();

	// Pointing at it shows the price; pointing at nothing clears it.
	EXPECT_EQ(w.tool.move(w.welt(), w.own(), 0, w.at(4, 4)), nullptr);
	ASSERT_NE(win_get_fixed_tooltip(), nullptr);
	EXPECT_STREQ(win_get_fixed_tooltip(), tooltip_with_price("Building costs estimates", -60 * v));
	EXPECT_EQ(w.tool.move(w.welt(), w.own(), 0, w.at(10, 10)), nullptr);
	EXPECT_EQ(win_get_fixed_tooltip(), nullptr);

	// The click is on the second square, (5, 4), yet the whole stop changes hands.
	EXPECT_EQ(w.tool.work(w.welt(), w.own(), w.at(5, 4)), nullptr);
	EXPECT_EQ(mine->get_besitzer(), w.pub());
	// Two separate effects: 60 months are paid once from the cash, and one month's cost leaves the
	// running maintenance.
	EXPECT_EQ(w.own()->get_konto() - cash, -60 * v);
	EXPECT_EQ(w.own()->get_maintenance(), maintenance - v);

	// Another company's stop: refused for a company, taken for nothing by the public player.
	w.world->player(2);
	halthandle_t const theirs = w.truck_stop(koord(10, 4));
	// The stop and its buildings each keep an owner of their own, so both are moved to the rival.
	theirs->set_besitzer(w.other());
	for (auto const& t : theirs->get_tiles()) {
		t.grund->find<gebaeude_t>()->set_besitzer(w.other());
	}
	EXPECT_STREQ(w.tool.work(w.welt(), w.own(), w.at(10, 4)), not_yours);
	sint64 const other_cash = w.other()->get_konto();
	sint64 const pub_cash = w.pub()->get_konto();
	EXPECT_EQ(w.tool.work(w.welt(), w.pub(), w.at(10, 4)), nullptr);
	EXPECT_EQ(theirs->get_besitzer(), w.pub());
	EXPECT_EQ(w.other()->get_konto(), other_cash);
	EXPECT_EQ(w.pub()->get_konto(), pub_cash);
}


// Unlike a stop, a way is paid for by its former owner even when the public player does the
// taking.
TEST(make_stop_public, ways_pass_and_their_former_owner_pays)
{
	public_world_t w;
	w.world->player(2);
	weg_t* const mine = w.road(koord(3, 10), w.own());
	// Both roads come from the same helper, so this upkeep also serves for the rival's road
	// further down.
	sint64 const m = mine->get_besch()->get_wartung();
	ASSERT_GT(m, 0);
	sint64 const cash = w.own()->get_konto();
	sint64 const maintenance = w.own()->get_maintenance();
	EXPECT_EQ(w.tool.work(w.welt(), w.own(), w.at(3, 10)), nullptr);
	EXPECT_EQ(mine->get_besitzer(), w.pub());
	EXPECT_EQ(w.own()->get_konto() - cash, -60 * m);
	EXPECT_EQ(w.own()->get_maintenance(), maintenance - m);
	EXPECT_STREQ(w.tool.work(w.welt(), w.own(), w.at(3, 10)), "No stop here!") << "public already";
	EXPECT_STREQ(w.tool.work(w.welt(), w.own(), w.at(12, 12)), "No stop here!");

	// The public player takes another company's road; that company pays.
	weg_t* const theirs = w.road(koord(3, 14), w.other());
	sint64 const other_cash = w.other()->get_konto();
	sint64 const pub_cash = w.pub()->get_konto();
	// A company cannot give away a rival's road, and the cash figures read just before show that
	// this refused click books nothing either.
	EXPECT_STREQ(w.tool.work(w.welt(), w.own(), w.at(3, 14)), "No stop here!");
	EXPECT_EQ(w.tool.work(w.welt(), w.pub(), w.at(3, 14)), nullptr);
	EXPECT_EQ(theirs->get_besitzer(), w.pub());
	EXPECT_EQ(w.other()->get_konto() - other_cash, -60 * m);
	EXPECT_EQ(w.pub()->get_konto(), pub_cash);
}


// The steps share one world and build on each other: network game, no password, password entered,
// already locked.
TEST(lock_game, needs_a_protected_public_player_and_keeps_player_zero)
{
	public_world_t w;
	wkz_lock_game_t lock;
	settings_t& s = w.welt()->get_settings();
	// Switched on first, so that finding it off at the end is the lock's doing.
	s.set_allow_player_change(true);
	{
		// This flag is global and outlives the world. The checks up to the reset are EXPECTs,
		// which carry on after a failure, so the flag is put back before the later steps.
		umgebung_t::network_game = true;
		EXPECT_FALSE(lock.init(w.welt(), w.own()));
		EXPECT_EQ(lock.get_icon(w.own()), 0xFFFF);
		EXPECT_STREQ(lock.work(w.welt(), w.own(), koord3d::invalid), "");
		umgebung_t::network_game = false;
	}
	EXPECT_TRUE(lock.init(w.welt(), w.own()));

	// Without a password: refused, and every entered password is forgotten.
	pwd_hash_t secret;
	secret[0] = 0x42;
	w.own()->access_password_hash() = secret;
	// Unlocked on purpose: the refused attempt below must lock this player again although the game
	// itself stays open.
	w.own()->unlock(true);
	EXPECT_STREQ(lock.work(w.welt(), w.own(), koord3d::invalid),
	             "In order to lock the game, you have to protect the public player by password!");
	EXPECT_TRUE(w.own()->is_locked());
	EXPECT_TRUE(s.get_allow_player_change());

	// With a password that was entered: the game locks to player 0.
	w.pub()->access_password_hash() = secret;
	// The public player now has a password and is unlocked, the state in which the lock succeeds.
	w.pub()->unlock(true);
	// Player 1 is made active so that the return to player 0 after locking is a visible change.
	w.welt()->change_active_player(1, true);
	EXPECT_EQ(lock.work(w.welt(), w.pub(), koord3d::invalid), nullptr);
	EXPECT_FALSE(s.get_allow_player_change());
	EXPECT_TRUE(w.pub()->is_locked());
	EXPECT_EQ(w.welt()->get_active_player_nr(), 0);
	// Switching back to player 1 no longer takes effect once player changes are disallowed.
	w.welt()->change_active_player(1, true);
	EXPECT_EQ(w.welt()->get_active_player_nr(), 0);
	EXPECT_STREQ(lock.work(w.welt(), w.pub(), koord3d::invalid), "Only public player can lock games!");
}


// In a tunnel the tunnel goes along with its road; on a track the overhead
// wires go along, and each former owner pays for what it hands over.
TEST(make_stop_public, tunnels_and_overhead_wires_go_with_the_way)
{
	tool_world_t w;
	wkz_make_stop_public_t tool;
	spieler_t* const sp = w.player();
	karte_t* const welt = w.world.get();

	w.raise(12, 6, 14, 9);
	ASSERT_EQ(tunnelbauer_t::baue(welt, sp, koord(11, 7), tunnelbauer_t::get_besch("Bore"), true), nullptr);
	// The square under the hill is looked up by height: it lies level with the portal at (11, 7),
	// below the surface of (12, 7).
	grund_t* const inside = welt->lookup(koord3d(12, 7, w.ground(11, 7)->get_pos().z));
	ASSERT_NE(inside, nullptr);
	ASSERT_TRUE(inside->ist_tunnel());
	EXPECT_EQ(tool.work(welt, sp, inside->get_pos()), nullptr);
	EXPECT_EQ(inside->get_weg(road_wt)->get_besitzer(), w.publik());
	ASSERT_NE(inside->find<tunnel_t>(), nullptr);
	EXPECT_EQ(inside->find<tunnel_t>()->get_besitzer(), w.publik());
	// The portal belongs to the same tunnel but stays with the company, so handing over a whole
	// tunnel takes a click on each square.
	EXPECT_EQ(w.ground(11, 7)->get_weg(road_wt)->get_besitzer(), sp) << "only the square clicked";

	w.row(w.rail, 11, 14, 14);
	wayobj_t::extend_wayobj(welt, w.at(12, 14), sp, ribi_t::east | ribi_t::west, wayobj_t::find_besch("Catenary"));
	grund_t* const track = w.ground(12, 14);
	ASSERT_NE(track->find<wayobj_t>(), nullptr);
	sint64 const maintenance = sp->get_maintenance();
	// Track and wire have separate upkeep, and the owner's maintenance must fall by the sum;
	// passing on the track alone would leave the wire's share behind.
	sint64 const upkeep = track->get_weg(track_wt)->get_besch()->get_wartung() + track->find<wayobj_t>()->get_besch()->get_wartung();
	EXPECT_EQ(tool.work(welt, sp, track->get_pos()), nullptr);
	EXPECT_EQ(track->get_weg(track_wt)->get_besitzer(), w.publik());
	EXPECT_EQ(track->find<wayobj_t>()->get_besitzer(), w.publik());
	EXPECT_EQ(sp->get_maintenance(), maintenance - upkeep);
}
