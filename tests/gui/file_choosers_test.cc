/*
 * Checks two file dialogs, the height map chooser and the object data set chooser, against real
 * files in a temporary folder. The fixture points the program folder and the user folder of
 * umgebung_t into that folder, so a test writes its files first, then lets the dialog list them
 * and compares the rows with what it wrote. A choice is made by handing a row's button to
 * action_triggered(), and its effect is read back from the settings or from umgebung_t. The
 * umgebung_t values are shared by the whole process, so the fixture puts them back at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "file_dialog_folder.h"
#include "gui/kolwin.h"
#include "gui/load_relief_frame.h"
#include "gui/pakselector.h"
#include "gui_test_kit.h"

namespace {

// A PPM height map of the given size, every height the same.
std::string ppm(int w, int h, std::string header = "")
{
	if (header.empty()) {
		header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
	}
	// Three bytes a pixel, whatever the header says: 8 x 8 gives 192 bytes. A header of the
	// caller's own can thus promise something the data does not hold.
	return header + std::string((size_t)(w * h * 3), '\x80');
}

struct row_view_t
{
	std::string name;
	std::string info;
	// The visibility of the row's second button, which deletes a file in the height map list but
	// loads with add-ons in the set list.
	bool deletable;
};

std::vector<row_view_t> rows_of(savegame_frame_t const& frame)
{
	std::vector<row_view_t> rows;
	for (savegame_frame_t::dir_entry_t const& row : frame.get_rows()) {
		if (row.kind == savegame_frame_t::DIRLIST_FILE) {
			rows.push_back({ row.action_button->get_text(), row.info_label->get_text_pointer(), row.delete_button->is_visible() });
		}
	}
	return rows;
}

// Points into the frame's own rows, so the result must not be used once the frame is gone; null if
// no file row has that name.
savegame_frame_t::dir_entry_t const* row_named(savegame_frame_t const& frame, std::string const& name)
{
	for (savegame_frame_t::dir_entry_t const& row : frame.get_rows()) {
		if (row.kind == savegame_frame_t::DIRLIST_FILE && name == row.action_button->get_text()) {
			return &row;
		}
	}
	return nullptr;
}

// A program folder and a user folder of the test's own.
class file_choosers : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		// Has to come before the assignments below: its constructor saves pak_file_path and
		// home_dir, and its destructor puts them back. It does not cover program_dir and the
		// add-on setting, which the fixture saves itself.
		folder = std::make_unique<file_dialog_folder_t>();
		old_program = umgebung_t::program_dir.get_str();
		program = (folder->root / "prog").string() + "/";
		user = (folder->root / "home").string() + "/";
		fs::create_directories(program);
		fs::create_directories(user);
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(program.c_str());
		umgebung_t::home_dir = user.c_str();
		umgebung_t::pak_file_path = "";
		old_with_addons = umgebung_t::default_settings.get_with_private_paks();
	}
	void TearDown() override
	{
		win_close_all(true);
		umgebung_t::default_settings.set_with_private_paks(old_with_addons);
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(old_program.c_str());
		folder.reset();
		gui_test_t::TearDown();
	}

	void make_set(std::string const& name, bool with_addons)
	{
		// An empty marker file is enough to make a folder a set; its add-ons are a folder of the
		// same name under addons/ in the user folder.
		file_dialog_folder_t::write(program + name + "/ground.Outside.pak", "");
		if (with_addons) {
			fs::create_directories(user + "addons/" + name);
		}
	}

	std::unique_ptr<file_dialog_folder_t> folder;
	std::string old_program, program, user;
	bool old_with_addons = false;
};

} // namespace


TEST_F(file_choosers, height_maps_are_listed_by_folder_and_size_text_and_choosing_one_stores_it)
{
	umgebung_t::pak_file_path = "set/";
	file_dialog_folder_t::write("maps/small.ppm", ppm(8, 8));
	file_dialog_folder_t::write("maps/big.ppm", ppm(16, 16));
	file_dialog_folder_t::write("maps/notes.ppm", "this is no image at all");
	// Neither this nor the next file may be listed: this header promises 40000 x 10 pixels and no
	// data follows, the next has a maximum value of 65535, which in PPM takes two bytes a sample.
	file_dialog_folder_t::write("maps/huge.ppm", "P6\n40000 10\n255\n");
	file_dialog_folder_t::write("maps/deep.ppm", ppm(2, 2, "P6\n2 2\n65535\n"));
	file_dialog_folder_t::write(program + "set/maps/shipped", ppm(4, 2));

	settings_t settings;
	settings.set_heightfield("maps/before.ppm");
	load_relief_frame_t* const frame = new load_relief_frame_t(&settings);
	// Opening forgets the map chosen before.
	EXPECT_STREQ(settings.get_heightfield(), "");
	ASSERT_GE(win_open(frame, WIN_PLAIN, load_relief_frame_t::MAGIC), 0);

	std::vector<row_view_t> const rows = rows_of(*frame);
	ASSERT_EQ(rows.size(), 3u);
	// Whole names; by size text, descending: "8 x 8" is above "16 x 16".
	EXPECT_EQ(rows[0].name, "small.ppm");
	EXPECT_EQ(rows[0].info, "8 x 8");
	EXPECT_EQ(rows[1].name, "big.ppm");
	EXPECT_EQ(rows[1].info, "16 x 16");
	// By text "4 x 2" would stand between the two above; it comes last because the folders are not
	// mixed.
	EXPECT_EQ(rows[2].name, "shipped");
	EXPECT_EQ(rows[2].info, "4 x 2");
	EXPECT_TRUE(rows[0].deletable);
	EXPECT_FALSE(rows[2].deletable);  // only the user's maps

	frame->action_triggered(row_named(*frame, "shipped")->action_button, value_t());
	EXPECT_EQ(std::string(settings.get_heightfield()), program + "set/maps/shipped");
}


TEST_F(file_choosers, cancelling_the_height_map_chooser_leaves_no_map)
{
	file_dialog_folder_t::write("maps/small.ppm", ppm(8, 8));
	settings_t settings;
	settings.set_heightfield("maps/small.ppm");
	load_relief_frame_t* const frame = new load_relief_frame_t(&settings);
	ASSERT_GE(win_open(frame, WIN_PLAIN, load_relief_frame_t::MAGIC), 0);
	// Opening has already cleared the map; closing without a choice must not bring it back.
	win_close(frame);
	EXPECT_STREQ(settings.get_heightfield(), "");
}


TEST_F(file_choosers, the_object_data_set_chooser_chooses_alone_only_a_lone_set_without_addons)
{
	struct set_t
	{
		char const* name;
		bool addons;
	};
	struct
	{
		char const* what;
		std::vector<set_t> sets;
		char const* chosen;                    // the set name after the listing
		std::vector<std::string> with_button;  // the sets showing "Load with addons"
	} const cases[] = {
		{ "one set", { { "alpha", false } }, "alpha/", {} },
		{ "one set with add-ons", { { "alpha", true } }, "", { "alpha" } },
		{ "two sets", { { "alpha", false }, { "beta", true } }, "", { "beta" } },
		{ "no set", {}, "", {} },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.what);
		fs::remove_all(program);
		fs::remove_all(user);
		fs::create_directories(program);
		fs::create_directories(user);
		file_dialog_folder_t::write(program + "readme.txt", "a plain file");
		for (set_t const& s : c.sets) {
			make_set(s.name, s.addons);
		}
		umgebung_t::pak_file_path = "";
		// Not opened as a window, so the window stack does not delete it and it can be a local.
		pakselector_t chooser;
		chooser.fill_list();
		EXPECT_EQ(chooser.has_pak(), !c.sets.empty());
		EXPECT_STREQ(umgebung_t::pak_file_path.c_str(), c.chosen);
		std::vector<std::string> names, with_button;
		for (row_view_t const& r : rows_of(chooser)) {
			names.push_back(r.name);
			if (r.deletable) {
				with_button.push_back(r.name);
			}
		}
		EXPECT_EQ(names.size(), c.sets.size());
		EXPECT_EQ(with_button, c.with_button);
		EXPECT_EQ(fs::current_path().string() + "/", program);  // back in the program folder
		// fill_list() leaves the program folder as the working folder; step out before the next
		// round removes it.
		fs::current_path(folder->root);
	}
	// A pipe as a folder's marker would wait for a writer for ever: no set.
	fs::remove_all(program);
	fs::create_directories(program + "piped");
	ASSERT_EQ(mkfifo((program + "piped/ground.Outside.pak").c_str(), 0600), 0);
	pakselector_t chooser;
	chooser.fill_list();
	EXPECT_FALSE(chooser.has_pak());
	fs::current_path(folder->root);
}


TEST_F(file_choosers, a_set_is_chosen_with_or_without_its_addons)
{
	make_set("alpha", true);
	make_set("beta", true);
	for (bool const with_addons : { false, true }) {
		SCOPED_TRACE(with_addons);
		umgebung_t::pak_file_path = "";
		// Starts as the opposite of what is expected, so the check below passes only if the choice
		// itself sets it.
		umgebung_t::default_settings.set_with_private_paks(!with_addons);
		pakselector_t* const chooser = new pakselector_t();
		chooser->fill_list();
		ASSERT_GE(win_open(chooser, WIN_PLAIN, -1), 0);
		EXPECT_EQ(chooser->get_fenstergroesse().x, 360);
		// Return does nothing: there is no name to type.
		key(13);
		EXPECT_TRUE(win_is_shown(chooser));
		savegame_frame_t::dir_entry_t const* const row = row_named(*chooser, "beta");
		ASSERT_NE(row, nullptr);
		EXPECT_EQ(row->action_button->get_pos().x, 175);
		EXPECT_EQ(row->delete_button->get_groesse().x, 164);
		// Both buttons choose the same set and differ in the add-on setting alone.
		chooser->action_triggered(with_addons ? row->delete_button : row->action_button, value_t());
		EXPECT_STREQ(umgebung_t::pak_file_path.c_str(), "beta/");
		EXPECT_EQ(umgebung_t::default_settings.get_with_private_paks(), with_addons);
		EXPECT_FALSE(win_is_shown(chooser));
		fs::current_path(folder->root);
	}
}
