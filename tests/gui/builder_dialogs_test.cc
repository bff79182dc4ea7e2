// The builder dialogs for city buildings, attractions and factories: the
// layout of their common base, what they list, the parameter texts they arm
// their tools with, the rotation, and what closing leaves selected. The
// buildings and factories are the test's own (tools/pakwriter).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/haus_besch.h"
#include "besch/reader/obj_reader.h"
#include "gui/baum_edit_frame.h"
#include "gui/citybuilding_edit_frame.h"
#include "gui/curiosity_edit_frame.h"
#include "gui/factory_edit_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16_images.h"
#include "kolgraph16_text.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "kolworld.h"
#include "gui_test_kit.h"
#include "../besch/pak_building_fixture.h"
#include "pakwriter/pak_buildings.h"
#include "pakwriter/pak_factories.h"
#include "pakwriter/pak_pictures.h"

namespace {

// Makes one tile for each square of each layout: a tower of 12 layouts on one square gets 12
// tiles, a castle of one layout on 2 x 2 squares gets 4. An author replaces the second child of
// the node.
pak_node_t building(pak_building_t const& b, char const* name, char const* author = nullptr)
{
	pak_node_t node = building_node(b, name, simple_tiles((uint32)b.layouts * (uint32)b.x * (uint32)b.y));
	if (author) {
		node.children[1] = text_node(author);
	}
	return node;
}

// The tests tell the kinds apart by these numbers: gtyp 0 is residential, 1 commercial and 2
// industrial; with gtyp 3, utyp 1 is a city attraction, 2 a land attraction, 3 a monument and 4 a
// factory's building.
pak_building_t kind(uint8 gtyp, uint32 utyp, uint16 level, uint8 layouts = 1, sint16 x = 1, sint16 y = 1)
{
	pak_building_t b;
	b.gtyp = gtyp;
	b.utyp = utyp;
	b.level = level;
	b.layouts = layouts;
	b.x = x;
	b.y = y;
	b.retire = 2999 * 12;  // never retired
	return b;
}

// Gives each test a 16 x 16 world with players and the same small set of objects. The expected
// lists, their order and the productions in the tests follow from the levels, names and numbers
// set here, so a new object can change several of them.
class builder_dialogs : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		create_tool_tables();
		world = std::make_unique<tiny_world_t>(16, 16);
		world->add_players();
		win_attach_world(world->get());
		// Dates are counted from the world's own month, so "Future" stays 24 months ahead and
		// "Old" 12 months past, whatever month the world starts in.
		month = (uint16)world->get()->get_current_month();
		std::string const long_name(300, 'L');
		pak_building_t future = kind(0, 0, 3);
		future.intro = (uint16)(month + 24);
		pak_building_t old = kind(0, 0, 3);
		old.retire = (uint16)(month - 12);
		// The other factories are copies of this one with a single trait changed each: the market
		// is placed in cities, "Nowhere" has weight 0 and must never be listed, the farm has a low
		// production of its own and fields.
		pak_factory_t works;
		works.produktivitaet = 1234;
		pak_factory_t market = works;
		market.platzierung = 2;
		market.produktivitaet = 100;
		pak_factory_t none = works;
		none.gewichtung = 0;
		pak_factory_t farm = works;
		farm.produktivitaet = 10;
		// The farm's expected production rests on this group: two fields yielding 7 each, on top
		// of its own 10.
		pak_node_t const fields = field_group_node(3, 1, 5, 2, 1, { field_class_node("Wheat", 0, 7, 10, 100) });
		ASSERT_TRUE(set.read({
			building(kind(0, 0, 1), "Hut", "Ann"), building(kind(0, 0, 2, 2), "Villa"), building(kind(0, 0, 4, 12), "Tower"),
			building(kind(1, 0, 1), "Shop"), building(kind(2, 0, 1), "Mill"), building(future, "Future"), building(old, "Old"),
			building(kind(0, 0, 5), long_name.c_str()),
			building(kind(3, 1, 2), "Fountain"), building(kind(3, 2, 3, 1, 2, 2), "Castle"), building(kind(3, 3, 2), "Statue"),
			building(kind(3, 3, 1), "Arch"),
			skin_node(obj_field, "Wheat", { image_node(pak_picture_t(2, 2, pak_rgb(1, 20, 1))) }),
			factory_node(works, building(kind(3, 4, 1, 2, 2, 1), "Works"), nullptr, {}, {}),
			factory_node(market, building(kind(3, 4, 1), "Market"), nullptr, {}, {}),
			factory_node(none, building(kind(3, 4, 1), "Nowhere"), nullptr, {}, {}),
			factory_node(farm, building(kind(3, 4, 1), "Farm"), nullptr, {}, {}, &fields),
		}));
		// References between objects are resolved after the whole set is read and before the two
		// builders are told that loading is complete.
		obj_reader_t::resolve_xrefs();
		ASSERT_TRUE(hausbauer_t::alles_geladen());
		ASSERT_TRUE(fabrikbauer_t::alles_geladen());
		hausbauer_t::neue_karte();
		// With the timeline off, a new dialog lists "Future" and "Old" as well; the tests then
		// tick the timeline box themselves.
		welt()->get_settings().set_use_timeline(0);
	}
	// The order matters: the windows go while their world still exists, and the world goes before
	// the tool tables, because it holds a pointer to the player's current tool.
	void TearDown() override
	{
		reset_gui_state();
		world.reset();
		free_tool_tables();
		gui_test_t::TearDown();
	}
	karte_t* welt() const { return world->get(); }
	spieler_t* me() const { return world->player(0); }
	werkzeug_t* tool() const { return welt()->get_werkzeug(0); }
	werkzeug_t* query_tool() const { return werkzeug_t::general_tool[0]; }
	// Opens a dialog the way the game does, through its tool, then looks the window up by its key.
	// The temporary tool is gone after the call while the window stays. The result is null when no
	// window of class F is open under that key, so callers check it first.
	template <class F> F* open(werkzeug_t&& dialog_tool, sint32 magic)
	{
		EXPECT_FALSE(dialog_tool.init(welt(), me()));
		return dynamic_cast<F*>(win_find_magic(magic));
	}
	// Keeps the order of the list, so comparing the result also checks the sorting.
	static std::vector<std::string> names(extend_edit_gui_t& f)
	{
		std::vector<std::string> v;
		for (int i = 0; i < f.get_object_list().get_count(); i++) {
			v.push_back(f.get_object_list().get_element(i)->get_text());
		}
		return v;
	}
	// A click on a list entry, as the list reports it.
	static void choose(extend_edit_gui_t& f, int index)
	{
		// The dialog's handler is called directly, not through the list, so the list's selection
		// has to be set by hand first.
		f.get_object_list().set_selection(index);
		f.action_triggered(&f.get_object_list(), value_t((long)index));
	}
	// Returns -1 for a name that is not listed, which the tests use to check that an entry is
	// absent.
	static int index_of(extend_edit_gui_t& f, char const* name)
	{
		std::vector<std::string> const v = names(f);
		for (size_t i = 0; i < v.size(); i++) {
			if (v[i] == name) {
				return (int)i;
			}
		}
		return -1;
	}
	// Sends the button's event straight to the dialog, for tick boxes and arrows alike. The mouse
	// is not involved, so it works on dialogs that were never opened as windows.
	static void toggle(extend_edit_gui_t& f, button_t& b) { f.action_triggered(&b, value_t(0L)); }
	// A tool without a parameter has a null pointer here, from which no std::string may be built.
	static std::string param_of(werkzeug_t const& t) { return t.get_default_param() ? t.get_default_param() : "(none)"; }

	building_set_t set;
	std::unique_ptr<tiny_world_t> world;
	uint16 month = 0;
};

} // namespace


// W = max(2R, 207); the minimum size follows L and R at construction, the
// window opens at it, and resizing moves only the information pane's edge.
TEST_F(builder_dialogs, the_list_width_and_the_minimum_size_follow_the_raster_and_the_font)
{
	// The raster width is a global that other tests use too, so it is put back at the end.
	sint16 const saved = base_tile_raster_width;
	font_line_height = 11;
	// The widths 103 and 104 lie on either side of the change: 2 * 103 = 206 is still below 207,
	// while 2 * 104 = 208 is the first to exceed it.
	struct { sint16 R; sint16 W; } const cases[] = { { 32, 207 }, { 64, 207 }, { 103, 207 }, { 104, 208 }, { 128, 256 } };
	for (auto const& c : cases) {
		base_tile_raster_width = c.R;
		citybuilding_edit_frame_t f(me(), welt());
		EXPECT_EQ(f.get_tab_panel_width(), c.W) << c.R;
		// For R = 64 this gives 207 + 237 = 444 wide and 165 + 16 + 96 + 49 = 326 high.
		koord const min(c.W + 237, 15 * 11 + 16 + 3 * c.R / 2 + 49);
		EXPECT_EQ(f.get_min_windowsize(), min) << c.R;
		EXPECT_EQ(f.get_fenstergroesse(), min) << c.R;
		EXPECT_EQ(f.get_climate_box().get_pos(), koord(c.W + 20, 10));
		EXPECT_EQ(f.get_box(2).get_pos(), koord(c.W + 20, 80));
		EXPECT_EQ(f.get_info_pane().get_pos(), koord(c.W + 20, 112));
		EXPECT_EQ(f.get_info_pane().get_groesse(), min - koord(c.W + 20, 112 + 16));
		// The front picture is centred in the list's width and lowered by two quarter rasters. For
		// R = 64 that is x = 143 / 2 + 10 = 81, the half dropped, and y = 165 + 29 + 32 = 226.
		EXPECT_EQ(f.get_image(3).get_pos(), koord((c.W - c.R) / 2 + 10, 15 * 11 + 29) + koord(0, 2) * (c.R / 4));
		EXPECT_TRUE(f.has_min_sizer());
	}
	base_tile_raster_width = 64;
	citybuilding_edit_frame_t f(me(), welt());
	koord const image = f.get_image(1).get_pos();
	koord const pane = f.get_info_pane().get_groesse();
	f.resize_by(koord(50, 30));
	EXPECT_EQ(f.get_info_pane().get_groesse(), pane + koord(50, 30));
	// The text inside the pane has to widen with it, staying 20 narrower than the pane.
	EXPECT_EQ(f.get_info_text().get_groesse().x, pane.x + 50 - 20);
	EXPECT_EQ(f.get_image(1).get_pos(), image);
	EXPECT_EQ(f.get_name_tabs().get_pos(), koord(11, 5));
	// The step is larger than the window itself, 494 wide by now, so the size has to stop at the
	// minimum instead of going negative.
	f.resize_by(koord(-500, -500));
	EXPECT_EQ(f.get_fenstergroesse(), f.get_min_windowsize());
	base_tile_raster_width = saved;
}


// Residential and commercial buildings by level, type and name; choices
// write "<climates><layout or #><name>" and arm the building tool.
TEST_F(builder_dialogs, city_buildings_are_listed_and_armed_with_their_layout)
{
	citybuilding_edit_frame_t* const f = open<citybuilding_edit_frame_t>(wkz_housebuilder_t(), citybuilding_edit_frame_t::MAGIC);
	ASSERT_NE(f, nullptr);
	std::vector<std::string> const opening = names(*f);
	// Hut and Shop share level 1 and are ordered by type; Villa has level 2; Future and Old share
	// level 3 and type, so the name decides. Only the first four entries are compared.
	EXPECT_EQ(std::vector<std::string>(opening.begin(), opening.begin() + 4), (std::vector<std::string>{ "Hut", "Shop", "Villa", "Future" }));
	EXPECT_EQ(index_of(*f, "Mill"), -1) << "industrial buildings start unticked";
	EXPECT_EQ(f->get_object_list().get_element(1)->get_color(), 136);
	EXPECT_EQ(f->get_object_list().get_selection(), -1);
	// The tool belongs to the class and not to the window, so this reference shows each later
	// change of the parameter.
	wkz_build_haus_t& haus = citybuilding_edit_frame_t::get_tool();

	choose(*f, index_of(*f, "Hut"));
	// The first character is the climate box, here unticked, the second the layout. A building
	// with a single layout gets layout 0 at once instead of the random "#".
	EXPECT_EQ(param_of(haus), "00Hut");
	EXPECT_EQ(tool(), &haus);
	EXPECT_STREQ(f->get_rotation_text(), "0");
	EXPECT_NE(std::string(f->get_info()).find("Constructed by Ann"), std::string::npos);
	EXPECT_EQ(std::string(f->get_info()).find("Bauzeit bis"), std::string::npos) << "never retired";
	// 0xFFFF means no picture. A building of one square uses only the last of the four pictures,
	// the front one.
	EXPECT_EQ(f->get_image(2).get_image(), 0xFFFF);
	EXPECT_NE(f->get_image(3).get_image(), 0xFFFF);
	toggle(*f, f->get_rotate_right());
	EXPECT_EQ(f->get_rotation(), 0) << "one layout: the right arrow does nothing";
	toggle(*f, f->get_rotate_left());
	EXPECT_EQ(param_of(haus), "0#Hut") << "the left arrow still goes to random";

	// Ticking the climate box turns the first character of the following parameters from 0 to 1,
	// until it is unticked again before the tower is chosen.
	toggle(*f, f->get_climate_box());
	choose(*f, index_of(*f, "Villa"));
	EXPECT_EQ(param_of(haus), "1#Villa");
	EXPECT_STREQ(f->get_rotation_text(), "random");
	// Random, 0, 1 and no further; back down to random and no further.
	struct { bool left; uint8 rotation; char const* param; } const steps[] = {
		{ false, 0, "10Villa" }, { false, 1, "11Villa" }, { false, 1, "11Villa" },
		{ true, 0, "10Villa" },  { true, 255, "1#Villa" }, { true, 255, "1#Villa" },
	};
	// Rotation 255 stands for random and is written as "#". The doubled steps at both ends check
	// that the arrows stop there and do not wrap round.
	for (auto const& s : steps) {
		toggle(*f, s.left ? f->get_rotate_left() : f->get_rotate_right());
		EXPECT_EQ(f->get_rotation(), s.rotation);
		EXPECT_EQ(param_of(haus), s.param);
	}

	toggle(*f, f->get_climate_box());
	choose(*f, index_of(*f, "Tower"));
	// The first press goes from random to layout 0, so eleven presses end at layout 10.
	for (int i = 0; i < 11; i++) {
		toggle(*f, f->get_rotate_right());
	}
	EXPECT_EQ(f->get_rotation(), 10);
	// The layout is a single character counted up from '0', so layout 10 becomes the character
	// after '9', a colon. The rotation text shows the plain number instead.
	EXPECT_EQ(param_of(haus), "0:Tower");
	EXPECT_STREQ(f->get_rotation_text(), "10");

	toggle(*f, f->get_box(2));
	EXPECT_NE(index_of(*f, "Mill"), -1);
	// Mill has level 1 and is sorted in before Tower, which moves from index 5 to 6. The selection
	// therefore has to follow the building, not the old index.
	EXPECT_EQ(f->get_object_list().get_selection(), index_of(*f, "Tower")) << "the choice survives a refill";
}


// Future and retired buildings only go with the timeline box; an object
// name that does not fit the parameter is refused, not cut.
TEST_F(builder_dialogs, the_timeline_filters_and_long_names_are_refused)
{
	// This dialog is a local object and no open window; choosing from its list arms the player's
	// tool all the same.
	citybuilding_edit_frame_t f(me(), welt());
	EXPECT_NE(index_of(f, "Future"), -1);
	EXPECT_NE(index_of(f, "Old"), -1);
	toggle(f, f.get_timeline_box());
	EXPECT_EQ(index_of(f, "Future"), -1);
	EXPECT_EQ(index_of(f, "Old"), -1);
	// The obsolete box brings back retired buildings only; one whose time has not yet come stays
	// hidden.
	toggle(f, f.get_obsolete_box());
	EXPECT_EQ(index_of(f, "Future"), -1);
	EXPECT_NE(index_of(f, "Old"), -1);

	// Hut is chosen first so that the tool is armed and has a parameter. Otherwise the checks
	// below could not tell a refused name from a tool that was never set.
	choose(f, index_of(f, "Hut"));
	ASSERT_EQ(tool(), &citybuilding_edit_frame_t::get_tool());
	std::string const long_name(300, 'L');
	choose(f, index_of(f, long_name.c_str()));
	// The dialog itself keeps the long-named building as its choice; only the tool is refused.
	EXPECT_EQ(f.get_selected()->get_name(), long_name);
	EXPECT_EQ(param_of(citybuilding_edit_frame_t::get_tool()), "(none)") << "no cut name reaches the tool";
	EXPECT_NE(tool(), &citybuilding_edit_frame_t::get_tool()) << "the tool is not armed with it";
}


// Unticking the chosen building's box drops it; the query tool follows
// only while the dialog's tool is the player's. Closing does the same.
TEST_F(builder_dialogs, losing_the_choice_or_closing_falls_back_to_the_query_tool)
{
	citybuilding_edit_frame_t* const f = open<citybuilding_edit_frame_t>(wkz_housebuilder_t(), citybuilding_edit_frame_t::MAGIC);
	ASSERT_NE(f, nullptr);
	choose(*f, index_of(*f, "Shop"));
	// Box 1 is the one for commercial buildings, so Shop leaves the list while it is chosen and
	// its tool is in the player's hand.
	toggle(*f, f->get_box(1));
	EXPECT_EQ(f->get_selected(), nullptr);
	EXPECT_EQ(tool(), query_tool());

	toggle(*f, f->get_box(1));
	choose(*f, index_of(*f, "Shop"));
	// The player takes up another tool while Shop is still chosen in the dialog. From here on, a
	// refill must not touch the player's tool as long as Shop is not listed.
	welt()->set_werkzeug(werkzeug_t::general_tool[1], me());
	werkzeug_t* const other = tool();
	toggle(*f, f->get_box(1));
	EXPECT_EQ(f->get_selected(), set.get("Shop")) << "another tool: the choice stays";
	EXPECT_EQ(tool(), other);
	// Shop was kept as the choice, so the refill finds it again, selects it and takes the player's
	// tool back from the other one.
	toggle(*f, f->get_box(1));
	EXPECT_EQ(f->get_object_list().get_selection(), index_of(*f, "Shop"));
	EXPECT_EQ(tool(), &citybuilding_edit_frame_t::get_tool()) << "listed again, armed again";

	win_close(f);
	EXPECT_EQ(tool(), query_tool());
	EXPECT_EQ(win_find_magic(citybuilding_edit_frame_t::MAGIC), nullptr);

	// The class's tool outlives its windows.
	citybuilding_edit_frame_t* const again = open<citybuilding_edit_frame_t>(wkz_housebuilder_t(), citybuilding_edit_frame_t::MAGIC);
	ASSERT_NE(again, nullptr);
	choose(*again, index_of(*again, "Hut"));
	EXPECT_EQ(param_of(citybuilding_edit_frame_t::get_tool()), "00Hut");
	// The player changes tools before the window closes, unlike the first time, when the dialog's
	// own tool was still in use and gave way to the query tool.
	welt()->set_werkzeug(werkzeug_t::general_tool[1], me());
	win_close(again);
	EXPECT_EQ(tool(), werkzeug_t::general_tool[1]) << "closing leaves another tool alone";
}


// Attractions in cities and the country at first; a monument once built
// leaves the list and the choice at the next drawing; pictures of 2 x 2.
TEST_F(builder_dialogs, attractions_and_a_monument_that_was_built)
{
	curiosity_edit_frame_t* const f = open<curiosity_edit_frame_t>(wkz_attractionbuilder_t(), curiosity_edit_frame_t::MAGIC);
	ASSERT_NE(f, nullptr);
	// The list is sorted by name alone: Castle comes first although its level 3 is above
	// Fountain's 2.
	EXPECT_EQ(names(*f), (std::vector<std::string>{ "Castle", "Fountain" }));
	EXPECT_EQ(f->get_rotation(), 255);
	EXPECT_EQ(f->get_object_list().get_element(1)->get_color(), 147);
	choose(*f, 0);
	EXPECT_EQ(param_of(curiosity_edit_frame_t::get_tool()), "00Castle");
	// Castle covers 2 x 2 squares, so all four pictures are filled; Fountain, chosen next, must
	// clear the first three again.
	for (int i = 0; i < 4; i++) {
		EXPECT_NE(f->get_image(i).get_image(), 0xFFFF) << i;
	}
	// Searching backwards from position 0 can only match at the very start, so this checks what
	// the text begins with.
	EXPECT_EQ(std::string(f->get_info()).rfind("Land attraction", 0), 0u);
	choose(*f, 1);
	EXPECT_EQ(f->get_image(0).get_image(), 0xFFFF);
	EXPECT_NE(f->get_image(3).get_image(), 0xFFFF);
	EXPECT_EQ(std::string(f->get_info()).rfind("City attraction (Bauzeit: 0)", 0), 0u);

	// Losing the choice leaves the chosen building's first tile in front.
	choose(*f, 0);
	// Read before the choice is lost, since afterwards this picture is empty and its image has
	// moved to the front one.
	uint16 const first_tile = f->get_image(0).get_image();
	toggle(*f, f->get_box(1));
	EXPECT_EQ(f->get_selected(), nullptr);
	EXPECT_EQ(tool(), query_tool());
	EXPECT_EQ(f->get_image(3).get_image(), first_tile);
	EXPECT_EQ(f->get_image(0).get_image(), 0xFFFF);
	EXPECT_STREQ(f->get_rotation_text(), "random");
	toggle(*f, f->get_box(1));

	// Box 2 adds the monuments, which are not listed when the dialog opens.
	toggle(*f, f->get_box(2));
	EXPECT_EQ(names(*f), (std::vector<std::string>{ "Arch", "Castle", "Fountain", "Statue" }));
	choose(*f, 3);
	ASSERT_EQ(f->get_selected(), set.get("Statue"));
	// Drawing is what makes the dialog check its monuments. This first drawing, before anything is
	// built, shows that the check does not drop the choice by itself.
	redraw();
	EXPECT_EQ(f->get_selected(), set.get("Statue")) << "not built yet";
	// Tells the builder that the monument stands without placing it on the map. The dialog learns
	// of it only at the next drawing.
	hausbauer_t::denkmal_gebaut(set.get("Statue"));
	redraw();
	EXPECT_EQ(f->get_selected(), nullptr);
	EXPECT_EQ(names(*f), (std::vector<std::string>{ "Arch", "Castle", "Fountain" }));
	EXPECT_EQ(f->get_object_list().get_selection(), -1);
	EXPECT_EQ(tool(), query_tool());
}


// At most one chain box; weight 0 never listed; "<climates><layout>
// <production>,<name>"; the production drawn once per type and scaled to
// the month's length either way.
TEST_F(builder_dialogs, factories_their_chains_and_their_production)
{
	// Productions are scaled to the length of the month, and at a shift of 18 they come out
	// unchanged. It is set before the first choice so that 1234 can be expected as it stands.
	welt()->set_ticks_per_world_month_shift(18);
	factory_edit_frame_t* const f = open<factory_edit_frame_t>(wkz_factorybuilder_t(), factory_edit_frame_t::MAGIC);
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(names(*f), (std::vector<std::string>{ "Farm", "Market", "Works" }));
	choose(*f, index_of(*f, "Works"));
	// Read as climates 0, layout random because Works has two layouts, production 1234, then a
	// comma and the name.
	EXPECT_EQ(param_of(factory_edit_frame_t::get_factory_tool()), "0#1234,Works");
	EXPECT_EQ(tool(), &factory_edit_frame_t::get_factory_tool());
	EXPECT_EQ(f->get_production_input().get_number(), 1234);
	EXPECT_NE(f->get_image(1).get_image(), 0xFFFF) << "two squares wide";
	EXPECT_NE(f->get_image(3).get_image(), 0xFFFF);

	// The city chain box leaves only factories placed in cities. Works is not one of them, so it
	// is dropped as the choice.
	toggle(*f, f->get_city_chain_box());
	EXPECT_EQ(names(*f), (std::vector<std::string>{ "Market" }));
	EXPECT_EQ(tool(), query_tool()) << "the choice is gone";
	choose(*f, 0);
	EXPECT_EQ(tool(), &factory_edit_frame_t::get_city_chain_tool());
	// Market has one layout, so the characters are climates 0, layout 0 and then the production
	// 100.
	EXPECT_EQ(param_of(factory_edit_frame_t::get_city_chain_tool()), "00100,Market");
	toggle(*f, f->get_land_chain_box());
	EXPECT_FALSE(f->get_city_chain_box().pressed);
	EXPECT_TRUE(f->get_land_chain_box().pressed);
	EXPECT_EQ(names(*f), (std::vector<std::string>{ "Farm", "Works" }));
	choose(*f, 1);
	EXPECT_EQ(tool(), &factory_edit_frame_t::get_land_chain_tool());
	// With neither chain box ticked, all three factories are listed again and the next choice arms
	// the plain factory tool.
	toggle(*f, f->get_land_chain_box());

	choose(*f, index_of(*f, "Farm"));
	EXPECT_EQ(f->get_production(), 10 + 2 * 7) << "two fields of 7 at least";
	// The handler is called directly, so the typed number is put into the field first and then
	// reported as its event.
	f->get_production_input().set_number(4321);
	f->action_triggered(&f->get_production_input(), value_t(4321L));
	EXPECT_EQ(param_of(factory_edit_frame_t::get_factory_tool()), "004321,Farm");
	// The climate box writes the parameter anew, which must not draw the farm's production again
	// and lose the typed one.
	toggle(*f, f->get_climate_box());
	EXPECT_EQ(f->get_production(), 4321) << "the typed production stays with the type";
	win_close(f);
	EXPECT_EQ(tool(), query_tool());

	// Each step of the shift doubles or halves the month: at 20 the production is 1234 * 4 = 4936,
	// at 17 it is 617, and at 16 it is 308.5, rounded down to 308.
	struct { uint32 bits; sint32 production; } const scaled[] = { { 18, 1234 }, { 20, 4936 }, { 17, 617 }, { 16, 308 } };
	for (auto const& s : scaled) {
		welt()->set_ticks_per_world_month_shift(s.bits);
		// A drawn production stays with its type, so each shift gets a dialog of its own.
		factory_edit_frame_t g(me(), welt());
		choose(g, index_of(g, "Works"));
		EXPECT_EQ(g.get_production(), s.production) << s.bits;
	}
	// Beyond the input's range the parameter keeps the whole production.
	welt()->set_ticks_per_world_month_shift(24);
	factory_edit_frame_t big(me(), welt());
	choose(big, index_of(big, "Works"));
	// At a shift of 24 the production is 1234 * 64 = 78976, while the input field stops at its
	// upper limit of 9999.
	EXPECT_EQ(param_of(factory_edit_frame_t::get_factory_tool()), "0#78976,Works");
	EXPECT_EQ(big.get_production_input().get_number(), 9999);
	welt()->set_ticks_per_world_month_shift(18);
}


// Object data without any building, factory or tree: every builder dialog opens
// empty, and its boxes, rotation and list take clicks without arming a tool.
class builder_dialogs_empty : public gui_test_t
{
};

TEST_F(builder_dialogs_empty, nothing_to_build_arms_nothing)
{
	create_tool_tables();
	{
		// Declared first in its own block, the world outlives the dialogs below, which are
		// destroyed in reverse order, and is itself gone before the tool tables are freed.
		tiny_world_t world(16, 16);
		world.add_players();
		win_attach_world(world.get());
		karte_t* const welt = world.get();
		spieler_t* const me = world.player(0);
		// Remembered so that the end of the test can show that no click changed the player's tool.
		werkzeug_t* const before = welt->get_werkzeug(0);
		citybuilding_edit_frame_t city(me, welt);
		curiosity_edit_frame_t curiosity(me, welt);
		factory_edit_frame_t factory(me, welt);
		baum_edit_frame_t trees(me, welt);
		extend_edit_gui_t* const dialogs[] = { &city, &curiosity, &factory, &trees };
		for (extend_edit_gui_t* const d : dialogs) {
			EXPECT_EQ(d->get_object_list().get_count(), 0);
			for (button_t* const b : { &d->get_obsolete_box(), &d->get_timeline_box(), &d->get_climate_box() }) {
				d->action_triggered(b, value_t(0L));
			}
			// None of these is a valid entry of an empty list: 0 is already past its end, -1 means
			// no selection, and 5 lies far outside.
			for (long const index : { 0L, -1L, 5L }) {
				d->action_triggered(&d->get_object_list(), value_t(index));
			}
			// Switching the tab by hand and reporting it makes each dialog handle the change with
			// nothing to list.
			d->get_name_tabs().set_active_tab_index(1);
			d->action_triggered(&d->get_name_tabs(), value_t(1L));
		}
		for (int i = 0; i < 3; i++) {
			city.action_triggered(&city.get_box(i), value_t(0L));
			curiosity.action_triggered(&curiosity.get_box(i), value_t(0L));
		}
		city.action_triggered(&city.get_rotate_left(), value_t(0L));
		curiosity.action_triggered(&curiosity.get_rotate_right(), value_t(0L));
		EXPECT_EQ(city.get_selected(), nullptr);
		EXPECT_EQ(curiosity.get_selected(), nullptr);
		EXPECT_EQ(factory.get_selected(), nullptr);
		EXPECT_EQ(trees.get_selected(), nullptr);
		EXPECT_EQ(welt->get_werkzeug(0), before);
		// Drawing comes last, so that the dialogs are also drawn in the state all these clicks
		// left them in.
		for (extend_edit_gui_t* const d : dialogs) {
			d->zeichnen(koord(0, 0), d->get_fenstergroesse());
		}
		// The window state is cleared and the world detached while the world still exists, so
		// nothing refers to it after the block.
		reset_gui_state();
		win_attach_world(nullptr);
	}
	free_tool_tables();
}
