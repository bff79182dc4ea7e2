// The chooser of a stop building's direction: where its cells, pictures
// and buttons stand, and what a choice selects.
#include <gtest/gtest.h>

#include <string>

#include "../factory_world_fixture.h"
#include "besch/haus_besch.h"
#include "gui/kolwin.h"
#include "gui/station_building_select.h"
#include "kolgraph16.h"
#include "kolgraph16_images.h"
#include "kolwerkz.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"

namespace {

// The headless screen, then the demo data and a world.
struct chooser_world_t
{
	chooser_world_t()
	{
		dr_select_backend(dr_backend_kind::headless);
		EXPECT_TRUE(dr_init(true, true));
		kolgraph_init(640, 480, false);
		world = std::make_unique<factory_world_t>(16, 16);
	}
	~chooser_world_t()
	{
		win_close_all(true);
		world.reset();
		kolgraph_close();
	}
	std::unique_ptr<factory_world_t> world;
};

} // namespace


// Four layouts stand in two rows: 0 bottom left, 1 bottom right, 2 top
// right, 3 top left; each shows the pictures of its own tiles.
TEST(station_building_select, four_layouts_in_two_rows_with_their_tiles)
{
	chooser_world_t w;
	haus_besch_t const* const hall = hausbauer_t::get_besch("StationHall");
	ASSERT_NE(hall, nullptr);
	ASSERT_EQ(hall->get_all_layouts(), 4);
	station_building_select_t chooser(w.world->welt(), hall);
	EXPECT_STREQ(chooser.get_size_text(), "X=2,Y=1");

	char const* const names[4] = { "sued", "ost", "nord", "west" };
	koord at[4];
	for (int l = 0; l < 4; l++) {
		at[l] = chooser.get_layout_button(l).get_pos();
		EXPECT_EQ(chooser.get_layout_button(l).get_groesse(), koord(GUI_BUTTON_WIDTH, 14)) << l;
		EXPECT_STREQ(chooser.get_layout_button(l).get_text(), names[l]) << l;
	}
	EXPECT_EQ(at[0].y, at[1].y);
	EXPECT_EQ(at[2].y, at[3].y);
	EXPECT_GT(at[0].y, at[2].y) << "layout 0 below";
	EXPECT_LT(at[0].x, at[1].x);
	EXPECT_EQ(at[1].x, at[2].x) << "layout 2 top right";
	EXPECT_EQ(at[3].x, at[0].x) << "layout 3 top left";

	// Two squares along x in even layouts, along y in odd ones.
	for (int l = 0; l < 4; l++) {
		bool const along_x = (l & 1) == 0;
		EXPECT_EQ(chooser.get_tile_image(4 * l).get_image(), hall->get_tile(l, 0, 0)->get_hintergrund(0, 0, 0)) << l;
		EXPECT_NE(chooser.get_tile_image(4 * l).get_image(), 0xFFFF) << l;
		EXPECT_EQ(chooser.get_tile_image(4 * l + 1).get_image(),
		          along_x ? 0xFFFF : hall->get_tile(l, 0, 1)->get_hintergrund(0, 0, 0)) << l;
		EXPECT_EQ(chooser.get_tile_image(4 * l + 2).get_image(),
		          along_x ? hall->get_tile(l, 1, 0)->get_hintergrund(0, 0, 0) : 0xFFFF) << l;
		EXPECT_EQ(chooser.get_tile_image(4 * l + 3).get_image(), 0xFFFF) << l;
	}
	sint16 const q = (sint16)(tile_raster_width / 4);
	sint16 const cw = std::max<sint16>(GUI_BUTTON_WIDTH, (sint16)(6 * q));
	EXPECT_EQ(chooser.get_fenstergroesse().x, 2 * cw + 10);
}


// With ctrl the stop tool opens the chooser instead of being taken up; a
// second time replaces the window; a direction selects the chooser's stop
// tool with the building and that layout, and the window closes.
TEST(station_building_select, ctrl_opens_it_and_a_direction_selects_the_layout)
{
	chooser_world_t w;
	karte_t* const welt = w.world->welt();
	spieler_t* const anna = w.world->world->player(0);
	wkz_station_t tool;
	tool.set_default_param("StationHall");
	tool.flags = werkzeug_t::WFL_LOCAL | werkzeug_t::WFL_CTRL;
	uint32 const before = win_count();
	EXPECT_FALSE(tool.init(welt, anna));
	EXPECT_FALSE(tool.init(welt, anna));
	EXPECT_EQ(win_count(), before + 1) << "one chooser at a time";
	auto* const chooser = dynamic_cast<station_building_select_t*>(win_find_magic(station_building_select_t::MAGIC));
	ASSERT_NE(chooser, nullptr);

	tool.set_default_param("StationHall,2");
	EXPECT_TRUE(tool.init(welt, anna)) << "a layout given: no chooser";
	// A layout an extension building lacks, or past the chooser's four, counts
	// as none; other stops keep theirs.
	struct layout_case_t { char const* param; sint8 layout; };
	for (layout_case_t const c : { layout_case_t{ "StationHall,3", 3 }, layout_case_t{ "StationHall,4", -1 },
	                               layout_case_t{ "StationHall,255", -1 }, layout_case_t{ "BusStop,7", 7 },
	                               layout_case_t{ "StationHall,0", 0 } }) {
		wkz_station_t probe;
		probe.set_default_param(c.param);
		sint8 layout = 0;
		EXPECT_NE(probe.get_besch_and_layout(layout), nullptr) << c.param;
		EXPECT_EQ(layout, c.layout) << c.param;
	}
	tool.set_default_param("BusStop");
	EXPECT_TRUE(tool.init(welt, anna)) << "not an extension building";

	chooser->action_triggered(&chooser->get_layout_button(1), value_t(0L));
	wkz_station_t& chosen = station_building_select_t::get_station_tool();
	EXPECT_EQ(std::string(chosen.get_default_param()), "StationHall,1");
	EXPECT_EQ(welt->get_werkzeug(welt->get_active_player_nr()), &chosen);
	EXPECT_EQ(win_find_magic(station_building_select_t::MAGIC), nullptr);
	EXPECT_EQ(chosen.cursor_area, koord(1, 2));
}
