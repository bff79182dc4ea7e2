// The factory builder's information text and colours for factories with
// goods: the demo object data's chains.
#include <gtest/gtest.h>

#include <string>

#include "gui/factory_edit_frame.h"
#include "gui_factory_world.h"

namespace {

class factory_builder_goods : public gui_factory_world_test_t
{
protected:
	static int index_of(factory_edit_frame_t& f, char const* name)
	{
		for (int i = 0; i < f.get_object_list().get_count(); i++) {
			if (std::string(f.get_object_list().get_element(i)->get_text()) == name) {
				return i;
			}
		}
		return -1;
	}
	static std::string info_of(factory_edit_frame_t& f, char const* name)
	{
		int const i = index_of(f, name);
		f.get_object_list().set_selection(i);
		f.action_triggered(&f.get_object_list(), value_t((long)i));
		return f.get_info();
	}
};

} // namespace


// Producers list what they make, consumers what they take, factories in
// between both; the list colours tell the three apart.
TEST_F(factory_builder_goods, products_and_supplies_by_kind)
{
	factory_edit_frame_t f(welt()->get_spieler(0), welt());
	struct { char const* name; bool makes; bool takes; uint8 colour; } const cases[] = {
		{ "Coal Mine", true, false, 136 }, { "Coal Power Plant", false, true, 147 }, { "Flour Mill", true, true, 240 },
	};
	for (auto const& c : cases) {
		int const i = index_of(f, c.name);
		ASSERT_GE(i, 0) << c.name;
		EXPECT_EQ(f.get_object_list().get_element(i)->get_color(), c.colour) << c.name;
		std::string const info = info_of(f, c.name);
		EXPECT_EQ(info.rfind("Produktion\n - ", 0) == 0, c.makes) << info;
		EXPECT_EQ(info.find("Verbrauch\n - ") != std::string::npos, c.takes) << info;
		EXPECT_NE(info.find("allowed climates:\n"), std::string::npos) << info;
		EXPECT_NE(info.find("Passenger Demand "), std::string::npos) << info;
	}
	EXPECT_NE(info_of(f, "Coal Mine").find(" - Coal ("), std::string::npos);
	EXPECT_NE(info_of(f, "Coal Power Plant").find("Electricity producer"), std::string::npos);
}
