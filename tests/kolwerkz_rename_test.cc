// The rename tool the information windows send: who may rename what, and
// what a malformed command does.
#include <gtest/gtest.h>

#include <string>

#include "kolcity.h"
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
}
