// Founding and growing cities, buying buildings, placing factories and
// chains, linking factories, and the headquarters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "besch/haus_besch.h"
#include "besch/haus_tile_besch.h"
#include "besch/pak_building_fixture.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolwerkz.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "player/spieler.h"
#include "factory_world_fixture.h"
#include "tiny_world.h"

namespace {

// Compared by content, line break included. The buy tool gives this text for a house another
// player holds, and also for a monument and for bare ground.
char const* const not_yours = "Das Feld gehoert\neinem anderen Spieler\n";

// Brings the player's cash to exactly amount.
void set_cash(spieler_t* sp, sint64 amount)
{
	// Books only the difference to the cash figure in slot 0, so the call works whatever was there
	// before: going from 999 to 1000 books 1, and lowering the cash books a negative income.
	sp->book(amount - sp->get_finance_history_month(0, spieler_t::COST_CASH), spieler_t::COST_INCOME);
}

// Test buildings on a flat world of land: a 2 x 2 city house, a monument,
// and three headquarters stages: 1 x 1 of levels 1 and 2, then 2 x 1 of
// level 3 in two layouts.
struct building_world_t
{
	// Declared before world on purpose: members are destroyed in reverse order, so the world and
	// its buildings go while the set that supplied their descriptions still exists.
	building_set_t set;
	tiny_world_t world{ 20, 20 };

	building_world_t()
	{
		pak_building_t house;
		house.retire = 0xFFFF;  // built at any date
		house.gtyp = 0;
		house.level = 2;
		house.x = 2;
		house.y = 2;
		// Each further description starts as a copy of an earlier one and changes only what
		// differs. The retire value set on the house therefore reaches all five buildings, and the
		// statue's 1 x 1 size and level 1 reach the office.
		pak_building_t statue = house;
		statue.level = 1;
		statue.x = statue.y = 1;
		statue.gtyp = 3;
		statue.utyp = 3;
		pak_building_t office = statue;
		office.gtyp = 3;
		office.utyp = 7;
		// For a headquarters this is the stage number. It matches the player's headquarters level
		// before the stage is built: level 0 gets the office, level 1 the tower, level 2 the
		// campus.
		office.extra_data = 0;
		pak_building_t tower = office;
		tower.extra_data = 1;
		tower.level = 2;
		pak_building_t campus = office;
		campus.extra_data = 2;
		campus.level = 3;
		campus.x = 2;
		campus.layouts = 2;
		// The number of tiles is width x depth x layouts: 2 x 2 x 1 = 4 for the villa, and 2 x 1 x
		// 2 = 4 for the campus with its two layouts.
		EXPECT_TRUE(set.read({ building_node(house, "Villa", simple_tiles(4)), building_node(statue, "Statue", simple_tiles(1)),
		                       building_node(office, "Office", simple_tiles(1)), building_node(tower, "Tower", simple_tiles(1)),
		                       building_node(campus, "Campus", simple_tiles(4)) }));
		hausbauer_t::alles_geladen();
		world.set_climate(1);
		world.add_players();
		// Player 2 is the rival in the buying test. Player 0 acts in the tests, and player 1 is
		// the public player.
		world.player(2);
		settings_t& s = world->get_settings();
		// Round values keep the expected sums easy to follow. Upkeep and price both grow with
		// level and area: the 2 x 1 campus of level 3 costs 100 x 3 x 2 = 600 in upkeep and 1000 x
		// 3 x 2 = 6000 to build.
		s.maintenance_building = 100;
		s.cost_multiply_headquarter = -1000;
	}

	karte_t* welt() const { return world.get(); }
	spieler_t* sp(uint8 nr) const { return world.player(nr); }
	koord3d at(sint16 x, sint16 y) const { return world.ground(x, y)->get_pos(); }
	// Null when the square holds no building; the tests use that to see that one is gone, so check
	// the result before following it where a building may be missing.
	gebaeude_t* building(sint16 x, sint16 y) const { return world.ground(x, y)->find<gebaeude_t>(); }
	gebaeude_t* build(char const* name, koord k, spieler_t* owner = nullptr, int layout = 0) const
	{
		// Places the building directly, without a tool. With the default owner it belongs to
		// nobody, which is the state in which a city house can be bought.
		return hausbauer_t::baue(welt(), owner, at(k.x, k.y), layout, set.get(name));
	}
};

}  // namespace


// Tools answer nullptr when they have acted, an empty text when they refuse without a message, and
// otherwise the message itself. The checks in all these tests rest on that difference.
TEST(buy_house, a_two_by_two_house_from_the_clicked_square_on)
{
	building_world_t w;
	wkz_buy_house_t tool;
	spieler_t* const me = w.sp(0);
	ASSERT_NE(w.build("Villa", koord(4, 4)), nullptr);
	sint64 const cash = me->get_konto();
	sint64 const maintenance = me->get_maintenance();
	EXPECT_EQ(tool.work(w.welt(), w.sp(1), w.at(4, 4)), std::string("")) << "not the public player";
	EXPECT_EQ(tool.work(w.welt(), me, w.at(4, 4)), nullptr);
	for (koord k : { koord(4, 4), koord(5, 4), koord(4, 5), koord(5, 5) }) {
		EXPECT_EQ(w.building(k.x, k.y)->get_besitzer(), me);
	}
	// Four tiles at 100 x level 2 make 800. The same amount is paid once as the price and added to
	// the upkeep.
	EXPECT_EQ(me->get_konto() - cash, -4 * 100 * 2);
	EXPECT_EQ(me->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION), -800);
	EXPECT_EQ(me->get_maintenance() - maintenance, 800);
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(5, 5)), "");  // already mine
	EXPECT_STREQ(tool.work(w.welt(), w.sp(2), w.at(5, 5)), not_yours);

	// From the south-east tile the rectangle holds that tile alone; the
	// north-west one later buys the other three and skips it.
	ASSERT_NE(w.build("Villa", koord(10, 10)), nullptr);
	sint64 const before = me->get_konto();
	EXPECT_EQ(tool.work(w.welt(), me, w.at(11, 11)), nullptr);
	// One tile at 100 x 2 = 200. The north-west tile still has no owner afterwards, so the house
	// is split between the player and nobody.
	EXPECT_EQ(me->get_konto() - before, -200);
	EXPECT_EQ(w.building(10, 10)->get_besitzer(), nullptr);
	EXPECT_EQ(tool.work(w.welt(), me, w.at(10, 10)), nullptr);
	// Counted from before the first click: 200 for the south-east tile plus 3 x 200 for the
	// others. A tool that charged again for the tile already owned would end at -1000.
	EXPECT_EQ(me->get_konto() - before, -800);

	// Nobody owns the statue either, so it is the kind of building that decides here and not the
	// owner.
	ASSERT_NE(w.build("Statue", koord(14, 14)), nullptr);
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(14, 14)), not_yours);  // not a city building
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(16, 16)), not_yours);  // no building
	w.world.lay_road({ koord(2, 2) });
	// A road square is refused without a message, unlike the bare ground at (16,16).
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(2, 2)), "");
}


// The blocks build on one another: each needs the level, place and cash left by the one before.
// The level runs 0, 1, 2, 3 and stands for the next stage to build.
TEST(headquarters, built_upgraded_in_place_and_moved)
{
	building_world_t w;
	wkz_headquarter_t tool;
	spieler_t* const me = w.sp(0);
	ASSERT_NE(wkz_headquarter_t::next_stage(w.welt(), me), nullptr);
	// Asserted first because making a std::string from a null pointer is undefined, and the
	// tooltip does become null once the last stage stands.
	ASSERT_NE(tool.get_tooltip(me), nullptr);
	EXPECT_NE(std::string(tool.get_tooltip(me)).find("build HQ"), std::string::npos);

	// Stage 0 costs 1000: with a hundredth less it is refused.
	set_cash(me, 999);
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(4, 4)), "Not enough money!");
	set_cash(me, 1000);
	EXPECT_EQ(tool.work(w.welt(), me, w.at(4, 4)), nullptr);
	EXPECT_EQ(me->get_headquarter_level(), 1);
	EXPECT_EQ(me->get_headquarter_pos(), koord(4, 4));
	EXPECT_EQ(me->get_konto(), 0);
	EXPECT_EQ(me->get_maintenance(), 100);
	// Kept to compare identity after the upgrade: the same object must still stand on the square,
	// with only its tile description exchanged.
	gebaeude_t* const office = w.building(4, 4);
	ASSERT_NE(office, nullptr);
	EXPECT_NE(std::string(tool.get_tooltip(me)).find("upgrade HQ"), std::string::npos);

	// Stage 1 has the same size and pattern: the tiles change in place.
	set_cash(me, 100000);
	EXPECT_EQ(tool.work(w.welt(), me, w.at(4, 4)), nullptr);
	EXPECT_EQ(w.building(4, 4), office);
	EXPECT_EQ(office->get_tile()->get_besch(), w.set.get("Tower"));
	EXPECT_EQ(me->get_headquarter_level(), 2);
	EXPECT_EQ(me->get_headquarter_pos(), koord(4, 4));
	// Stage 1 costs 1000 x level 2 x 1 tile = 2000; nothing is charged for the office it replaces.
	EXPECT_EQ(me->get_konto(), 100000 - 2000);
	EXPECT_EQ(me->get_maintenance(), 200) << "the level-2 tower costs its own upkeep";

	// Stage 2 fits nowhere at (10,4): the old building stays, nothing is paid.
	w.world.lay_road({ koord(11, 4) });
	// The campus needs (10,4) and (11,4) in its first layout, (10,4) and (10,5) when turned. One
	// road on each second square rules out both.
	w.world.lay_road({ koord(10, 5) });
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(10, 4)), "No suitable ground!");
	// A refusal has to leave the old stage standing, so the new site must be found before anything
	// is taken down. Removing first would cost the player the headquarters on a bad click.
	EXPECT_EQ(w.building(4, 4), office);
	EXPECT_EQ(me->get_headquarter_level(), 2);
	EXPECT_EQ(me->get_konto(), 98000);

	// At (12,8) only the turned layout fits: the headquarters moves there.
	w.world.lay_road({ koord(13, 8) });
	// The road on (13,8) blocks the first layout, which leaves (12,8) and (12,9) for layout 1.
	EXPECT_EQ(tool.work(w.welt(), me, w.at(12, 8)), nullptr);
	EXPECT_EQ(w.building(4, 4), nullptr);
	ASSERT_NE(w.building(12, 9), nullptr);
	EXPECT_EQ(w.building(12, 9)->get_tile()->get_besch(), w.set.get("Campus"));
	EXPECT_EQ(w.building(12, 8)->get_tile()->get_layout(), 1);
	EXPECT_EQ(me->get_headquarter_level(), 3);
	EXPECT_EQ(me->get_headquarter_pos(), koord(12, 8));
	EXPECT_EQ(me->get_maintenance(), 600) << "the tower's upkeep went with it";
	// Stage 2 costs 6000; taking the old level-2 tower down is paid as any removal.
	EXPECT_EQ(me->get_konto(), 98000 - 6000 + w.welt()->get_settings().cost_multiply_remove_haus * 3);

	// The last stage is built: nothing more to select or show.
	EXPECT_FALSE(tool.init(w.welt(), me));
	EXPECT_EQ(tool.get_tooltip(me), nullptr);
	// The click must be refused by work itself as well, since it is called here although init has
	// just returned false.
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(2, 2)), "");
}


// Taking the building down by hand steps the level back by one, unlike the removal that is part of
// a move, after which the level goes up.
TEST(headquarters, removed_by_hand_is_built_and_paid_again)
{
	building_world_t w;
	wkz_headquarter_t tool;
	spieler_t* const me = w.sp(0);
	set_cash(me, 100000);
	ASSERT_EQ(tool.work(w.welt(), me, w.at(4, 4)), nullptr);
	ASSERT_EQ(tool.work(w.welt(), me, w.at(4, 4)), nullptr);  // the tower, stage 1
	ASSERT_EQ(me->get_headquarter_level(), 2);
	wkz_remover_t remover;
	EXPECT_EQ(remover.work(w.welt(), me, w.at(4, 4)), nullptr);
	ASSERT_EQ(w.building(4, 4), nullptr);
	// Back from 2 to 1 and not to 0: the next stage is the tower again, and the office does not
	// have to be built a second time.
	EXPECT_EQ(me->get_headquarter_level(), 1);
	EXPECT_EQ(me->get_headquarter_pos(), koord::invalid);
	EXPECT_EQ(wkz_headquarter_t::next_stage(w.welt(), me), w.set.get("Tower"));
}

TEST(build_haus, builds_named_buildings_and_books_their_area)
{
	building_world_t w;
	wkz_build_haus_t tool;
	// This tool prices a building by the removal setting, so the test fixes it: 500 x level 2 x 4
	// tiles = 4000 for the villa.
	w.welt()->get_settings().cost_multiply_remove_haus = -500;
	spieler_t* const me = w.sp(0);
	tool.set_default_param("00Villa");
	tool.flags = werkzeug_t::WFL_LOCAL;
	EXPECT_TRUE(tool.init(w.welt(), me));
	EXPECT_EQ(tool.cursor_area, koord(2, 2));
	sint64 const cash = me->get_konto();
	EXPECT_EQ(tool.work(w.welt(), me, w.at(3, 3)), nullptr);
	EXPECT_EQ(me->get_konto() - cash, -500 * 2 * 4);
	// (4,4) is the far corner of the 2 x 2 house placed at (3,3). Finding a building there shows
	// the whole area was used, and the next click there meets occupied ground.
	ASSERT_NE(w.building(4, 4), nullptr);
	EXPECT_EQ(w.building(4, 4)->get_besitzer(), nullptr) << "a city building is nobody's";
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(4, 4)), "No suitable ground!");
	tool.set_default_param("00Statue");
	EXPECT_EQ(tool.work(w.welt(), me, w.at(8, 8)), nullptr);
	EXPECT_EQ(w.building(8, 8)->get_besitzer(), w.sp(1)) << "other buildings are the public player's";
	// An unknown name builds nothing and is refused without a message.
	tool.set_default_param("00NoSuchHouse");
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(12, 12)), "");
}


TEST(add_city, founds_a_public_city_of_nine_tenths_of_a_tenth)
{
	factory_world_t w;
	wkz_add_city_t tool;
	spieler_t* const me = w.world->player(0);
	settings_t& s = w.welt()->get_settings();
	s.set_mittlere_einwohnerzahl(1600);
	s.cost_found_city = -50000;
	// With freeplay off the tool looks at the player's funds, which the first click below depends
	// on.
	s.set_freeplay(false);

	// Assets and cash together decide, not the price.
	set_cash(me, -300);
	EXPECT_STREQ(tool.work(w.welt(), me, w.world->ground(10, 10)->get_pos()), "Out of funds");
	// 100 is enough although the city costs 50000: the account may fall below zero through the
	// founding, but it must not start there.
	set_cash(me, 100);
	w.world->lay_road({ koord(20, 5) });
	EXPECT_STREQ(tool.work(w.welt(), me, w.world->ground(20, 5)->get_pos()), "No suitable ground!");
	sint64 const cash = me->get_konto();
	EXPECT_EQ(tool.work(w.welt(), me, w.world->ground(10, 10)->get_pos()), nullptr);
	ASSERT_EQ(w.welt()->get_staedte().get_count(), 1u);
	stadt_t* const city = w.welt()->get_staedte()[0];
	EXPECT_EQ(city->get_besitzer(), w.world->player(1));
	EXPECT_TRUE(w.set.log.contains("0 + 144")) << "founded with 1600 x 0.9 / 10 citizens";
	EXPECT_EQ(me->get_konto() - cash, -50000);
	// The city belongs to the public player, yet the founding is booked to the player who clicked.
	EXPECT_EQ(w.world->player(1)->get_finance_history_month(0, spieler_t::COST_CONSTRUCTION), 0);

	// Growing by the parameter; the tooltip by its sign.
	wkz_change_city_size_t grow;
	grow.set_default_param("-500");
	EXPECT_STREQ(grow.get_tooltip(me), "Shrink city");
	// Zero counts as growing, so only a negative parameter gives the shrinking text.
	grow.set_default_param("0");
	EXPECT_STREQ(grow.get_tooltip(me), "Grow city");
	grow.set_default_param("+250");
	sint32 const before = city->get_citizens();
	// The click lies far from the city at (10,10), and the city grows all the same: the position
	// need not be on it.
	EXPECT_EQ(grow.work(w.welt(), me, koord3d(2, 2, 0)), nullptr);
	EXPECT_GT(city->get_citizens(), before);

	// A huge parameter (from another machine, say) grows by a bounded
	// number at once instead of building for hours.
	grow.set_default_param("2000000000");
	sint32 const grown = city->get_citizens();
	EXPECT_EQ(grow.work(w.welt(), me, koord3d(2, 2, 0)), nullptr);
	// 2000000000 still fits a signed 32-bit number, so this checks the limit of 10000 per click
	// and not the reading of the parameter.
	EXPECT_EQ(city->get_citizens() - grown, 10000);
	// Beyond 32 bits it still grows, and the tooltip says so.
	grow.set_default_param("3000000000");
	// Cut to 32 bits, 3000000000 would turn into -1294967296 and the city would shrink. The sign
	// has to survive in the tooltip as well as in the growth below.
	EXPECT_STREQ(grow.get_tooltip(me), "Grow city");
	sint32 const larger = city->get_citizens();
	EXPECT_EQ(grow.work(w.welt(), me, koord3d(2, 2, 0)), nullptr);
	EXPECT_EQ(city->get_citizens() - larger, 10000);
	grow.set_default_param("-99999999999");
	EXPECT_STREQ(grow.get_tooltip(me), "Shrink city");
	EXPECT_EQ(grow.work(w.welt(), me, koord3d(2, 2, 0)), nullptr);
	// The city had more than 20000 citizens after the two large steps, so shrinking goes past the
	// 10000 that limits growth, and it stops at zero.
	EXPECT_EQ(city->get_citizens(), 0);
}


TEST(factory_tools, production_scaled_back_from_the_month_length)
{
	factory_world_t w;
	spieler_t* const me = w.world->player(0);
	w.welt()->get_settings().cost_multiply_found_industry = -10000;
	// The parameter asks for 400, which holds as it stands at shift 18. A month at shift 20 is
	// four times as long and gives 400 / 4 = 100; at shift 17 it is half as long and gives 400 x 2
	// = 800.
	struct
	{
		uint32 shift;
		sint32 production;
	} const rows[] = { { 20, 100 }, { 18, 400 }, { 17, 800 } };
	sint16 x = 2;
	for (auto const& r : rows) {
		SCOPED_TRACE(r.shift);
		w.welt()->set_ticks_per_world_month_shift(r.shift);
		wkz_build_factory_t tool;
		tool.set_default_param("00400,Coal Mine");
		EXPECT_TRUE(tool.init(w.welt(), me));
		sint64 const cash = me->get_konto();
		EXPECT_EQ(tool.work(w.welt(), me, w.world->ground(x, 2)->get_pos()), nullptr);
		fabrik_t* const fab = fabrik_t::get_fab(w.welt(), koord(x, 2));
		ASSERT_NE(fab, nullptr);
		EXPECT_EQ(fab->get_base_production(), r.production);
		// The factory goes to the public player while the player who clicked pays for it.
		EXPECT_EQ(fab->get_besitzer(), w.world->player(1));
		EXPECT_EQ(me->get_konto() - cash, -10000);
		// Moves the next mine to free ground; on the same square it would be refused, as the click
		// on (2,2) further down shows.
		x += 4;
	}
	w.welt()->set_ticks_per_world_month_shift(18);
	wkz_build_factory_t tool;
	tool.set_default_param("00400,No Such Factory");
	EXPECT_FALSE(tool.init(w.welt(), me));
	tool.set_default_param("00400,Coal Mine");
	EXPECT_STREQ(tool.work(w.welt(), me, w.world->ground(2, 2)->get_pos()), "No suitable ground!");

	// A chain books once per factory it built.
	wkz_build_industries_land_t chain;
	chain.set_default_param("00400,Coal Power Plant");
	sint64 const cash = me->get_konto();
	// Taken after the three mines, so the difference counts the chain's own factories. Their
	// number is not fixed here, and the price is checked against whatever was built.
	size_t const factories = w.welt()->get_fab_list().get_count();
	EXPECT_EQ(chain.work(w.welt(), me, w.world->ground(20, 14)->get_pos()), nullptr);
	size_t const built = w.welt()->get_fab_list().get_count() - factories;
	EXPECT_GE(built, 1u);
	// The cast keeps the product signed. Multiplied by a size_t, -10000 would be converted to
	// unsigned and the expected value would no longer be negative.
	EXPECT_EQ(me->get_konto() - cash, -10000 * (sint64)built);

	// The city-chain tool tests the site of a factory that does not go to a
	// city as the land tool does: a road there is not cleared away.
	wkz_build_industries_city_t city_chain;
	city_chain.set_default_param("00400,Coal Power Plant");
	w.world->lay_road({ koord(26, 4), koord(27, 4) });
	size_t const count = w.welt()->get_fab_list().get_count();
	// The plant covers more than the clicked square: from (26,3) it reaches the road on (26,4) and
	// (27,4).
	EXPECT_STREQ(city_chain.work(w.welt(), me, w.world->ground(26, 3)->get_pos()), "No suitable ground!");
	EXPECT_EQ(w.welt()->get_fab_list().get_count(), count);
	EXPECT_NE(w.world->ground(26, 4)->get_weg(road_wt), nullptr);
}


TEST(link_factory, supplies_whichever_way_round_and_unlinks_with_ctrl)
{
	factory_world_t w;
	fabrik_t* const mine = w.place("Coal Mine", koord(2, 2), -1, 0, false);
	fabrik_t* const plant = w.place("Coal Power Plant", koord(10, 2), -1, 0, false);
	// A link is recorded at both ends, as a target of the mine and as a supplier of the plant.
	// Both are cleared so that the links found later can only come from the tool.
	mine->remove_lieferziel(plant->get_pos().get_2d());
	plant->remove_supplier(mine->get_pos().get_2d());
	ASSERT_FALSE(plant->get_suppliers().is_contained(mine->get_pos().get_2d()));
	spieler_t* const me = w.world->player(0);
	wkz_link_factory_t tool;
	auto click = [&](koord k, bool ctrl = false) {
		// Set on each click, because the same tool object serves them all and a Ctrl flag left
		// over would turn the next link into an unlink.
		tool.flags = ctrl ? werkzeug_t::WFL_CTRL : 0;
		return tool.work(w.welt(), me, w.world->ground(k.x, k.y)->get_pos());
	};
	// A click on empty ground must not count as the first of the pair, or the plant clicked next
	// would be taken as the second.
	EXPECT_STREQ(click(koord(20, 20)), "");  // no factory: no start
	click(koord(11, 3));                       // the plant first
	EXPECT_EQ(click(koord(3, 2)), nullptr);   // then the mine
	// The clicks hit (11,3) and (3,2), which are other tiles of the two factories. The link is
	// still recorded under their own positions, (10,2) and (2,2).
	EXPECT_TRUE(plant->get_suppliers().is_contained(mine->get_pos().get_2d()));
	EXPECT_TRUE(mine->get_lieferziele().is_contained(plant->get_pos().get_2d()));
	click(koord(2, 2));
	// Ctrl is held on the second click alone, so that is the one that decides between linking and
	// unlinking.
	EXPECT_EQ(click(koord(10, 2), true), nullptr);
	EXPECT_FALSE(plant->get_suppliers().is_contained(mine->get_pos().get_2d()));
	EXPECT_FALSE(mine->get_lieferziele().is_contained(plant->get_pos().get_2d()));
	click(koord(2, 2));
	EXPECT_EQ(click(koord(10, 2)), nullptr);  // mine first links the same way
	EXPECT_TRUE(plant->get_suppliers().is_contained(mine->get_pos().get_2d()));
}


TEST(headquarters, never_spans_two_levels_of_a_hillside)
{
	building_world_t w;
	// A hillside climbing eastwards: (5,y) slopes from 0 to 1, (6,y) from 1 to 2.
	for (sint16 step : { 6, 7 }) {
		for (sint16 x = step; x < 14; x++) {
			for (sint16 y = 2; y < 10; y++) {
				// Grid points from x = 6 on are raised once and those from x = 7 on twice, giving
				// heights 0, 1, 2 at x = 5, 6, 7. Tiles 5 and 6 are therefore slopes one level
				// apart, and the ground at (8,5) and (9,5) is flat.
				w.welt()->raise_grid_point(koord(x, y));
			}
		}
	}
	ASSERT_EQ(w.at(6, 5).z, w.at(5, 5).z + 1);
	spieler_t* const me = w.sp(0);
	// Records a level without any building, so the campus comes next and there is no old stage to
	// take down or pay for.
	me->add_headquarter(2, koord::invalid);  // the next stage is the 2 x 1 campus
	set_cash(me, 100000);
	w.world.lay_road({ koord(5, 6) });  // nor turned
	wkz_headquarter_t tool;
	EXPECT_STREQ(tool.work(w.welt(), me, w.at(5, 5)), "No suitable ground!");
	EXPECT_EQ(w.building(5, 5), nullptr);
	EXPECT_EQ(w.building(6, 5), nullptr);
	EXPECT_EQ(me->get_konto(), 100000);
	// Up the hill, on one level, it stands and goes again whole.
	EXPECT_EQ(tool.work(w.welt(), me, w.at(8, 5)), nullptr);
	ASSERT_NE(w.building(9, 5), nullptr);
	// Given one tile, the removal takes the whole building: (9,5) is empty afterwards and the full
	// upkeep of 600 is gone.
	hausbauer_t::remove_building(w.welt(), me, w.building(8, 5));
	EXPECT_EQ(w.building(9, 5), nullptr);
	EXPECT_EQ(me->get_maintenance(), 0);
}


TEST(factory_tools, a_water_factory_needs_open_water_within_the_map)
{
	building_set_t set;
	pak_building_t rig;
	rig.gtyp = 3;
	rig.utyp = 4;
	rig.x = rig.y = 2;
	pak_factory_t f;
	f.platzierung = 1;  // in the water
	ASSERT_TRUE(set.read({ factory_node(f, building_node(rig, "Rig", simple_tiles(4)), nullptr, {}, {}) }));
	tiny_world_t world(20, 20);
	world.add_players();
	// The water runs to column 19, the last of the map, so the first click fails on the map's edge
	// and not on missing water. The second, at (10,12), is on land.
	world.flood(koord(12, 4), koord(19, 12));
	wkz_build_factory_t tool;
	tool.set_default_param("00100,Rig");
	spieler_t* const me = world.player(0);
	sint64 const cash = me->get_konto();
	// On the last column the rig would reach past the map's edge.
	EXPECT_STREQ(tool.work(world.get(), me, world.ground(19, 6)->get_pos()), "No suitable ground!");
	EXPECT_STREQ(tool.work(world.get(), me, world.ground(10, 12)->get_pos()), "No suitable ground!");
	EXPECT_EQ(world->get_fab_list().get_count(), 0u);
	EXPECT_EQ(me->get_konto(), cash);
	EXPECT_EQ(tool.work(world.get(), me, world.ground(15, 6)->get_pos()), nullptr);
	EXPECT_EQ(world->get_fab_list().get_count(), 1u);
	// Water that a building stands in is taken.
	for (koord k : { koord(15, 6), koord(14, 5), koord(16, 7) }) {
		// The rig covers (15,6) to (16,7). The three clicks repeat its place, overlap its
		// north-west tile from (14,5), and overlap its south-east tile from (16,7).
		EXPECT_STREQ(tool.work(world.get(), me, world.ground(k.x, k.y)->get_pos()), "No suitable ground!");
	}
	EXPECT_EQ(world->get_fab_list().get_count(), 1u);
}


TEST(headquarters, a_larger_stage_replaces_the_clicked_one)
{
	building_world_t w;
	wkz_headquarter_t tool;
	spieler_t* const me = w.sp(0);
	set_cash(me, 100000);
	// Skips the office: at level 1 the tower is the next stage to be built.
	me->add_headquarter(1, koord::invalid);
	ASSERT_EQ(tool.work(w.welt(), me, w.at(4, 4)), nullptr);  // the 1 x 1 tower
	// The 2 x 1 campus does not fit over it: it goes, and the campus
	// stands with its north-west corner on the clicked square.
	EXPECT_EQ(tool.work(w.welt(), me, w.at(4, 4)), nullptr);
	ASSERT_NE(w.building(5, 4), nullptr);
	EXPECT_EQ(w.building(4, 4)->get_tile()->get_besch(), w.set.get("Campus"));
	EXPECT_EQ(me->get_headquarter_level(), 3);
	EXPECT_EQ(me->get_headquarter_pos(), koord(4, 4));
	// The campus alone, 100 x 3 x 2. Had the tower's upkeep stayed, this would read 800.
	EXPECT_EQ(me->get_maintenance(), 600);
}


TEST(factory_tools, a_city_chain_finds_its_site_by_the_nearest_city)
{
	// The map is large enough to keep the click at (40,30) well away from the city at (20,20): 20
	// + 10 = 30 squares, against the 12 allowed below.
	factory_world_t w(48, 40);
	spieler_t* const me = w.world->player(0);
	settings_t& s = w.welt()->get_settings();
	s.set_freeplay(true);
	s.set_mittlere_einwohnerzahl(1600);
	s.cost_multiply_found_industry = -10000;
	wkz_build_industries_city_t chain;
	chain.set_default_param("00100,Grocery");
	EXPECT_STREQ(chain.work(w.welt(), me, w.world->ground(40, 30)->get_pos()), "No suitable ground!") << "no city yet";
	EXPECT_EQ(w.welt()->get_fab_list().get_count(), 0u);
	wkz_add_city_t found;
	ASSERT_EQ(found.work(w.welt(), me, w.world->ground(20, 20)->get_pos()), nullptr);
	sint64 const cash = me->get_konto();
	EXPECT_EQ(chain.work(w.welt(), me, w.world->ground(40, 30)->get_pos()), nullptr);
	// Stays null if the chain built no grocery, which the assertion after the loop catches before
	// the pointer is used.
	fabrik_t* grocery = nullptr;
	for (fabrik_t* const fab : w.welt()->get_fab_list()) {
		grocery = fab->get_besch() == fabrikbauer_t::get_fabesch("Grocery") ? fab : grocery;
	}
	ASSERT_NE(grocery, nullptr);
	koord const d = grocery->get_pos().get_2d() - koord(20, 20);
	EXPECT_LE(abs(d.x) + abs(d.y), 12) << "built by the city, not at the click";
	// The list was empty before the chain was built, so its full count is the number of factories
	// to pay for.
	EXPECT_EQ(me->get_konto() - cash, -10000 * (sint64)w.welt()->get_fab_list().get_count());
}


// Headquarters stages of one layout, wider than deep, lie across their
// layout after an odd number of quarter turns since they were built. The
// next stage of the same pattern takes every tile in place, the recorded
// place stays on the building, and a larger stage clicked on its
// north-west square replaces it there.
TEST(headquarters, a_stage_lying_across_its_layout_is_upgraded_whole)
{
	// Shared by all 2 x 4 x 6 = 48 worlds of the loops below, and outlives each of them.
	building_set_t set;
	pak_building_t office;
	office.retire = 0xFFFF;
	office.gtyp = 3;
	office.utyp = 7;
	office.x = 3;
	office.y = 2;
	pak_building_t tower = office;
	tower.extra_data = 1;
	tower.level = 2;
	pak_building_t campus = office;
	campus.extra_data = 2;
	campus.level = 3;
	campus.y = 3;
	ASSERT_TRUE(set.read({ building_node(office, "Long Office", simple_tiles(6)), building_node(tower, "Long Tower", simple_tiles(6)),
	                       building_node(campus, "Long Campus", simple_tiles(9)) }));
	hausbauer_t::alles_geladen();
	// Collects row by row from the north, so for a building that fills a rectangle the first entry
	// is its north-west tile. The later checks rely on that order.
	auto const tiles_of = [](tiny_world_t const& world, haus_besch_t const* besch) {
		std::vector<gebaeude_t*> out;
		for (sint16 y = 0; y < 20; y++) {
			for (sint16 x = 0; x < 20; x++) {
				gebaeude_t* const gb = world.ground(x, y)->find<gebaeude_t>();
				if (gb && gb->get_tile()->get_besch() == besch) {
					out.push_back(gb);
				}
			}
		}
		return out;
	};
	for (int before = 0; before < 2; before++) {
		for (int after = 0; after < 4; after++) {
			for (size_t clicked = 0; clicked < 6; clicked++) {
				SCOPED_TRACE(testing::Message() << before << " turns before, " << after << " after, tile " << clicked);
				tiny_world_t world(20, 20);
				world.set_climate(1);
				world.add_players();
				world->get_settings().cost_multiply_headquarter = -1000;
				for (int t = 0; t < before; t++) {
					world->rotate90();
				}
				spieler_t* const me = world.player(0);
				// Enough for all three stages, 6000 + 12000 + 27000, so no click fails for lack of
				// money.
				set_cash(me, 1000000);
				wkz_headquarter_t tool;
				ASSERT_EQ(tool.work(world.get(), me, world.ground(6, 6)->get_pos()), nullptr);
				for (int t = 0; t < after; t++) {
					world->rotate90();
				}
				// Collected only after the turns, since turning the map changes the squares. After
				// an odd number of turns since it was built, the 3 x 2 office covers 2 x 3
				// squares.
				std::vector<gebaeude_t*> const old = tiles_of(world, set.get("Long Office"));
				ASSERT_EQ(old.size(), 6u);
				EXPECT_EQ(tool.work(world.get(), me, old[clicked]->get_pos()), nullptr);
				EXPECT_EQ(tiles_of(world, set.get("Long Office")).size(), 0u) << "no tile of the old stage stays";
				std::vector<gebaeude_t*> const now = tiles_of(world, set.get("Long Tower"));
				ASSERT_EQ(now.size(), 6u);
				EXPECT_EQ(me->get_headquarter_level(), 2);
				koord const recorded = me->get_headquarter_pos();
				// Fails for an invalid place too, and has to come before the lookup that uses
				// these coordinates.
				ASSERT_TRUE(world->is_within_limits(recorded));
				gebaeude_t const* const there = world.ground(recorded.x, recorded.y)->find<gebaeude_t>();
				EXPECT_TRUE(there && there->get_tile()->get_besch() == set.get("Long Tower")) << "the recorded place is on the building";

				// Copied before the click, because the tower's tiles are taken down by it and
				// now[0] must not be followed afterwards.
				koord const nw = now[0]->get_pos().get_2d();  // the first in map order
				EXPECT_EQ(tool.work(world.get(), me, now[0]->get_pos()), nullptr);
				EXPECT_EQ(tiles_of(world, set.get("Long Tower")).size(), 0u);
				std::vector<gebaeude_t*> const campus_tiles = tiles_of(world, set.get("Long Campus"));
				ASSERT_EQ(campus_tiles.size(), 9u);
				EXPECT_EQ(campus_tiles[0]->get_pos().get_2d(), nw);
				EXPECT_EQ(me->get_headquarter_level(), 3);
			}
		}
	}
}
