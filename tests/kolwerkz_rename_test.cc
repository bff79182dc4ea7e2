// The rename tool the information windows send: who may rename what, and
// what a malformed command does.
#include <gtest/gtest.h>

#include <string>

#include "kolcity.h"
#include "kolline.h"
#include "kollinemgmt.h"
#include "kolwerkz.h"
#include "factory_world_fixture.h"

namespace {

void run(karte_t* welt, std::string const& param, spieler_t* sp)
{
	wkz_rename_t tool;
	tool.set_default_param(param.c_str());
	EXPECT_FALSE(tool.init(welt, sp)) << "never stays selected";
}

} // namespace


TEST(rename_tool, factories_and_cities_only_for_the_public_player)
{
	factory_world_t w;
	fabrik_t* const fab = w.place("Coal Mine", koord(4, 4), -1, 0, false);
	std::string const type_name = fab->get_name();
	std::string const where = std::string("f") + fab->get_pos().get_str();
	run(w.welt(), where + ",Pit Nr. 1", w.world->player(0));
	EXPECT_EQ(fab->get_name(), type_name) << "another player may not";
	run(w.welt(), where + ",Pit Nr. 1", w.world->player(1));
	EXPECT_STREQ(fab->get_name(), "Pit Nr. 1");
	run(w.welt(), "f4,4,Pit", w.world->player(1));
	run(w.welt(), "f20,20,0,Pit", w.world->player(1));
	EXPECT_STREQ(fab->get_name(), "Pit Nr. 1") << "no position, no factory there";

	stadt_t* const city = new stadt_t(w.world->player(1), koord(20, 12), 0);
	w.welt()->insert_city(city);
	run(w.welt(), "t0,Newtown", w.world->player(0));
	run(w.welt(), "t1,Newtown", w.world->player(1));
	EXPECT_STRNE(city->get_name(), "Newtown");
	run(w.welt(), "t0,Newtown", w.world->player(1));
	EXPECT_STREQ(city->get_name(), "Newtown");
	run(w.welt(), "z0,x", w.world->player(1));
	run(w.welt(), "", w.world->player(1));
}


TEST(rename_tool, players_rename_only_themselves)
{
	factory_world_t w;
	spieler_t* const anna = w.world->player(0);
	std::string const before = w.world->player(1)->get_name();
	run(w.welt(), "p1,Anna", anna);
	EXPECT_EQ(w.world->player(1)->get_name(), before);
	run(w.welt(), "p0,Anna", anna);
	EXPECT_STREQ(anna->get_name(), "Anna");

	// 150 two-byte letters: the name field's 255 bytes end inside the 128th.
	std::string umlauts;
	for (int i = 0; i < 150; i++) {
		umlauts += "\xc3\xa4";
	}
	run(w.welt(), "p0," + umlauts, anna);
	EXPECT_EQ(std::string(anna->get_name()), umlauts.substr(0, 254)) << "cut where a character starts";
}


// A renamed line takes its place in name order at once in every copy; a
// window sorting the list on its own copy then changes nothing there.
TEST(rename_tool, a_renamed_line_takes_its_place_in_name_order)
{
	factory_world_t w;
	spieler_t* const anna = w.world->player(0);
	kollinemgmt_t& lines = anna->get_line_management();
	linehandle_t const first = lines.create_line(kolline_t::truckline, anna);
	linehandle_t const second = lines.create_line(kolline_t::truckline, anna);
	vector_tpl<linehandle_t> order;
	lines.fill_line_list(0, order);
	ASSERT_EQ(order.get_count(), 2u);
	ASSERT_EQ(order[0], first);
	run(w.welt(), "l" + std::to_string(first.get_id()) + ",Zulu", anna);
	EXPECT_STREQ(first->get_name(), "Zulu");
	lines.fill_line_list(0, order);
	EXPECT_EQ(order[0], second);
	EXPECT_EQ(order[1], first);
	lines.destroy_line(first);
	lines.destroy_line(second);
}
