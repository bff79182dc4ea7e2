// The tree builder on the demo object data's trees: order, parameter text,
// information, and what closing leaves selected.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "gui/baum_edit_frame.h"
#include "gui/help_frame.h"
#include "gui/kolwin.h"
#include "kolmenu.h"
#include "kolwerkz.h"
#include "gui_test_kit.h"
#include "../factory_world_fixture.h"

namespace {

// Drives the tree builder window by handing it events directly and compares its list, the plant
// tool's parameter and the player's current tool. Each test gets a fresh 16 x 16 world with the
// tool tables filled, and opens the window through its tool. Tests that need files make a private
// program folder first, because the window and the translator look there; TearDown removes it.
class tree_builder : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		// The fixed tools first, so that general tool 0 is the query tool.
		create_tool_tables();
		w = std::make_unique<factory_world_t>(16, 16);
		win_attach_world(welt());
	}
	void TearDown() override
	{
		// The order matters: the GUI state goes while the attached world still exists, and the
		// world, whose current tool may be an entry of the tool tables, goes before those tables.
		reset_gui_state();
		w.reset();
		free_tool_tables();
		translator::reset();
		umgebung_t::program_dir.clear();
		// root stays empty unless make_root() ran, so tests without files remove nothing.
		if (!root.empty()) {
			std::string const cmd = "rm -rf '" + root + "'";
			EXPECT_EQ(system(cmd.c_str()), 0);
		}
		gui_test_t::TearDown();
	}
	karte_t* welt() const { return w->welt(); }
	spieler_t* me() const { return w->world->player(0); }
	// Slot 0 belongs to player 0, the one me() returns.
	werkzeug_t* tool() const { return welt()->get_werkzeug(0); }
	baum_edit_frame_t* open()
	{
		wkz_treebuilder_t opener;
		// The opener is gone when this returns, so the window is looked up by its magic number.
		// The result is null if none of that type is open; callers check it.
		EXPECT_FALSE(opener.init(welt(), me()));
		return dynamic_cast<baum_edit_frame_t*>(win_find_magic(baum_edit_frame_t::MAGIC));
	}
	static std::vector<std::string> names(baum_edit_frame_t& f)
	{
		std::vector<std::string> v;
		for (int i = 0; i < f.get_object_list().get_count(); i++) {
			v.push_back(f.get_object_list().get_element(i)->get_text());
		}
		return v;
	}
	static void choose(baum_edit_frame_t& f, int index)
	{
		// The selection is set before the event, so the frame handles the event with the new index
		// already in the list.
		f.get_object_list().set_selection(index);
		f.action_triggered(&f.get_object_list(), value_t((long)index));
	}
	// A language of the test's own with the given key and text pairs.
	void make_root()
	{
		root = std::string(testing::TempDir()) + "kol_trees_" + std::to_string(getpid()) + "/";
		// Parents come before children, as mkdir makes one level at a time.
		for (std::string const& d : { root, root + "text/", root + "text/en/", root + "pak/" }) {
			mkdir(d.c_str(), 0755);
		}
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(root.c_str());
	}
	void language(std::string const& pairs)
	{
		make_root();
		// The temporary stream closes at the end of this statement, so the file is complete before
		// load() reads it.
		std::ofstream(root + "text/xx.tab", std::ios::binary) << "Test\n" << pairs;
		// A failure here leaves only this helper; the calling test goes on.
		ASSERT_TRUE(translator::load("pak/"));
		translator::set_language(0);
	}

	std::unique_ptr<factory_world_t> w;
	std::string root;
};

} // namespace


// By translated name, equal translations by object name; the "Object" tab
// shows object names in the same order.
TEST_F(tree_builder, trees_by_translated_name_then_object_name)
{
	// Oak and Birch both become "Tree", while Fir and Palm keep their names. The second tab then
	// shows the tie broken by object name: Birch before Oak, both after Palm.
	language("Oak\nTree\nBirch\nTree\n");
	baum_edit_frame_t* const f = open();
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(names(*f), (std::vector<std::string>{ "Fir", "Palm", "Tree", "Tree" }));
	f->get_name_tabs().set_active_tab_index(1);
	f->action_triggered(&f->get_name_tabs(), value_t(1L));
	EXPECT_EQ(names(*f), (std::vector<std::string>{ "Fir", "Palm", "Birch", "Oak" }));
	f->get_object_list().set_selection(2);
	f->action_triggered(&f->get_name_tabs(), value_t(1L));
	EXPECT_EQ(f->get_object_list().get_selection(), 2) << "the active tab again does not refill";
}


// "<climates><random age>,<name>"; the boxes refill and re-arm; closing
// frees the player's tool only while it is the tree tool.
TEST_F(tree_builder, choices_arm_the_plant_tool_and_closing_releases_it)
{
	welt()->get_settings().set_use_timeline(1);
	baum_edit_frame_t* const f = open();
	ASSERT_NE(f, nullptr);
	EXPECT_TRUE(f->get_timeline_box().pressed) << "random age with the timeline";
	EXPECT_STREQ(f->get_timeline_box().get_text(), "Random age");
	EXPECT_EQ(f->get_info_pane().get_pos().y, 42);
	// No language is loaded, so object names decide the order; the indices chosen below (0 Birch,
	// 1 Fir, 3 Palm) rely on it.
	ASSERT_EQ(names(*f), (std::vector<std::string>{ "Birch", "Fir", "Oak", "Palm" }));
	wkz_plant_tree_t& plant = baum_edit_frame_t::get_tool();

	// Each event flips its box: random age goes from on to off, the climate box from off to on,
	// which gives "10". The second age event below makes it "11".
	f->action_triggered(&f->get_timeline_box(), value_t(0L));
	f->action_triggered(&f->get_climate_box(), value_t(0L));
	choose(*f, 0);
	EXPECT_STREQ(plant.get_default_param(), "10,Birch");
	EXPECT_EQ(tool(), &plant);
	EXPECT_NE(f->get_image(3).get_image(), 0xFFFF);
	EXPECT_EQ(f->get_image(0).get_image(), 0xFFFF);
	f->action_triggered(&f->get_timeline_box(), value_t(0L));
	EXPECT_STREQ(plant.get_default_param(), "11,Birch");
	EXPECT_EQ(f->get_object_list().get_selection(), 0);

	choose(*f, 3);
	std::string const info = f->get_info();
	EXPECT_EQ(info, "Palm\n\nallowed climates:\n - desert\n - tropic\n\nSeasons 2\n");

	win_close(f);
	EXPECT_EQ(tool(), werkzeug_t::general_tool[0]);
	EXPECT_EQ(baum_edit_frame_t::get_tool().get_id(), wkz_plant_tree_t::tool_id) << "outlives the window";

	baum_edit_frame_t* const again = open();
	ASSERT_NE(again, nullptr);
	choose(*again, 1);
	// Choosing a tree armed the plant tool; replacing it here lets the closing window find a tool
	// that is not its own.
	welt()->set_werkzeug(werkzeug_t::general_tool[1], me());
	win_close(again);
	EXPECT_EQ(tool(), werkzeug_t::general_tool[1]) << "another tool stays";
}


// The title bar's help gadget shows the builder's own help file.
TEST_F(tree_builder, the_help_gadget_opens_the_builders_help)
{
	make_root();
	std::ofstream(root + "text/en/baum_build.txt") << "<title>Trees</title>t";
	baum_edit_frame_t* const f = open();
	ASSERT_NE(f, nullptr);
	koord const at = win_pos_of(f);
	// The two gadgets before help take up 32 pixels; 4 more lands inside it.
	click(at.x + 32 + 4, at.y + 4);  // close, minimum size, help
	help_frame_t* const help = dynamic_cast<help_frame_t*>(win_find_magic(help_frame_t::MAGIC));
	ASSERT_NE(help, nullptr);
	EXPECT_EQ(std::string(help->get_text()), "<title>Trees</title>t");
}
