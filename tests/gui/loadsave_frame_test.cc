/*
 * Tests the save and load dialogs on savegames in a folder set up for each test. A test writes
 * games with save_as or by typing a name into the save dialog, opens a load dialog and compares
 * its rows with what the files hold. Once a load dialog has been opened and closed, its cache is
 * on disk in save/_cached.xml, and several tests damage or outdate that file before they open the
 * next dialog. clear_cached_info drops what is remembered in memory, so that the next dialog
 * depends on the cache file as a new run would.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/umgebung.h"
#include "file_dialog_folder.h"
#include "gui/kolwin.h"
#include "gui/loadsave_frame.h"
#include "gui_test_kit.h"
#include "kolwerkz.h"

namespace {

class loadsave_dialog : public gui_world_test_t
{
protected:
	void SetUp() override
	{
		gui_world_test_t::SetUp();
		folder = std::make_unique<file_dialog_folder_t>();
		umgebung_t::pak_file_path = "x/";
	}
	void TearDown() override
	{
		// The windows go while the folder and the world they work with still exist. The base class
		// is set up first and therefore torn down last.
		win_close_all(true);
		folder.reset();
		gui_world_test_t::TearDown();
	}

	// A savegame as the world writes it, recorded under the given set.
	void save_as(std::string const& path, char const* set = "x/")
	{
		fs::create_directories(fs::path(path).parent_path());
		// The set is global and goes into the game being written, so it is switched for this one
		// save and then put back to the "x/" the tests run under.
		umgebung_t::pak_file_path = set;
		ASSERT_TRUE((*world)->speichern(path.c_str(), loadsave_t::binary, "0.112.4", true));
		umgebung_t::pak_file_path = "x/";
	}

	// Opens a load dialog as the load tool does; its list is then filled.
	loadsave_frame_t* open_load()
	{
		loadsave_frame_t* const frame = new loadsave_frame_t(world->get(), true);
		// EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
		// function that returns a pointer.
		EXPECT_GE(win_open(frame, WIN_PLAIN, loadsave_frame_t::MAGIC_LOAD), 0);
		return frame;
	}

	static std::string info_of(savegame_frame_t const& frame, std::string const& name)
	{
		for (savegame_frame_t::dir_entry_t const& row : frame.get_rows()) {
			if (row.kind == savegame_frame_t::DIRLIST_FILE && name == row.action_button->get_text()) {
				return row.info_label->get_text_pointer();
			}
		}
		// A text that begins with neither a set name nor " - ", so a missing row fails the prefix
		// checks and shows up readably in their messages.
		return "(no row)";
	}
	static std::vector<std::string> names_of(savegame_frame_t const& frame)
	{
		std::vector<std::string> names;
		for (savegame_frame_t::dir_entry_t const& row : frame.get_rows()) {
			if (row.kind == savegame_frame_t::DIRLIST_FILE) {
				names.push_back(row.action_button->get_text());
			}
		}
		return names;
	}
	// Gives an empty string for a file that is missing, so a search in the result then simply
	// finds nothing.
	static std::string read_file(char const* path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
	// Same size and time, other content: only the cache can still name the set.
	static void replace_keeping_size_and_time(char const* path)
	{
		// The size and times are read before the write, which changes the modification time, and
		// are put back after it. A game of 5000 bytes becomes 5000 times 'z', from which no set
		// can be read.
		struct stat st;
		ASSERT_EQ(stat(path, &st), 0);
		file_dialog_folder_t::write(path, std::string((size_t)st.st_size, 'z'));
		struct utimbuf const times = { st.st_atime, st.st_mtime };
		ASSERT_EQ(utime(path, &times), 0);
	}

	std::unique_ptr<file_dialog_folder_t> folder;
};

} // namespace


TEST_F(loadsave_dialog, a_game_saved_under_a_name_is_listed_with_its_header_and_loads)
{
	wkz_save_t save;
	save.init(world->get(), world->player(0));
	gui_frame_t* const dialog = win_find_magic(loadsave_frame_t::MAGIC_SAVE);
	ASSERT_NE(dialog, nullptr);
	// The name is typed key by key as a player would do it; key 13 then confirms it.
	for (char const c : std::string("first")) {
		key((uint32)c);
	}
	key(13);
	EXPECT_FALSE(win_is_shown(dialog));
	ASSERT_TRUE(fs::exists("save/first.sve"));
	EXPECT_STREQ((*world)->get_settings().get_filename(), "save/first.sve");

	// The save dialog offers the name the world was saved under.
	loadsave_frame_t* const again = new loadsave_frame_t(world->get(), false);
	// "save/first.sve" loses its folder and its suffix, which leaves "first". This dialog was
	// never opened as a window, so the test deletes it itself.
	EXPECT_STREQ(again->get_name_buffer(), "first");
	delete again;

	// Saved under another set than the current one, so that "y" in its row can only come from the
	// game itself.
	save_as("save/other.sve", "y/");
	wkz_load_t load;
	load.init(world->get(), world->player(0));
	auto* const frame = dynamic_cast<loadsave_frame_t*>(win_find_magic(loadsave_frame_t::MAGIC_LOAD));
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(names_of(*frame), (std::vector<std::string>{ "first", "other" }));
	std::string const info = info_of(*frame, "first");
	// rfind with position 0 tests for a prefix: it gives 0 if the text starts with "x - " and npos
	// otherwise. The slash of "x/" is not shown.
	EXPECT_EQ(info.rfind("x - ", 0), 0u) << info;
	EXPECT_EQ(info.size(), 4u + 16u) << info;  // "%Y-%m-%d %H:%M"
	EXPECT_EQ(info_of(*frame, "other").rfind("y - ", 0), 0u);

	(*world)->get_settings().set_filename("elsewhere");
	// The world's file name was just changed to "elsewhere", so finding "save/first.sve" after the
	// click proves that the game was loaded.
	for (savegame_frame_t::dir_entry_t const& row : frame->get_rows()) {
		if (row.kind == savegame_frame_t::DIRLIST_FILE && std::string("first") == row.action_button->get_text()) {
			// Button positions count from inside the window, so the window's place and the height
			// of its title bar are added. The last (20, 7) moves the point from the button's
			// corner into the button.
			koord const at = win_pos_of(frame) + koord(0, GUI_TITLEBAR_HEIGHT + 20) + row.action_button->get_pos() + koord(20, 7);
			click(at.x, at.y);
			// The click closes the dialog whose rows this loop runs over, so the loop must not go
			// on to another row.
			break;
		}
	}
	EXPECT_STREQ((*world)->get_settings().get_filename(), "save/first.sve");
	EXPECT_FALSE(win_is_shown(frame));
}


TEST_F(loadsave_dialog, a_short_stored_name_leaves_the_save_input_empty)
{
	// "save/game.sve" loses "save/" and the four characters of ".sve"; another folder such as
	// "maps/" stays in the name. "save/abc" has exactly 8 characters and so passes the length
	// limit, but the remaining "abc" is shorter than a suffix.
	struct
	{
		char const* stored;
		char const* shown;
	} const cases[] = {
		{ "save/game.sve", "game" },
		{ "maps/game.sve", "maps/game" },
		{ "a.sve", "" },  // under 8 characters
		{ "save/abc", "" },  // too short for a suffix once "save/" is off
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.stored);
		(*world)->get_settings().set_filename(c.stored);
		loadsave_frame_t frame(world->get(), false);
		EXPECT_STREQ(frame.get_name_buffer(), c.shown);
	}
}


TEST_F(loadsave_dialog, the_cache_lists_unchanged_games_unopened_and_reopens_touched_ones)
{
	save_as("save/a.sve");
	save_as("save/b.sve");
	save_as("save/gone.sve");
	// Opening lists the three games and closing leaves their records in the cache file.
	win_close(open_load());
	std::string const cache = read_file("save/_cached.xml");
	EXPECT_NE(cache.find("<![CDATA[save/a.sve]]>"), std::string::npos);
	EXPECT_NE(cache.find("cach"), std::string::npos);
	EXPECT_NE(cache.find("<![CDATA[save/gone.sve]]>"), std::string::npos);

	// A new run: only the cache knows the files.
	loadsave_frame_t::clear_cached_info();
	// The three games now differ from their records in three ways: a has other content behind the
	// same size and time, b has a new size and time, and gone has no file. Only the record of a
	// may still be used.
	replace_keeping_size_and_time("save/a.sve");
	file_dialog_folder_t::write("save/b.sve", "touched");  // new size and time
	fs::remove("save/gone.sve");
	loadsave_frame_t* const frame = open_load();
	EXPECT_EQ(info_of(*frame, "a").rfind("x - ", 0), 0u) << info_of(*frame, "a");
	// Opened again: not a savegame any more, so no set.
	EXPECT_EQ(info_of(*frame, "b").rfind(" - ", 0), 0u) << info_of(*frame, "b");
	win_close(frame);

	// Only what was listed is written back.
	std::string const rewritten = read_file("save/_cached.xml");
	EXPECT_NE(rewritten.find("<![CDATA[save/a.sve]]>"), std::string::npos);
	EXPECT_NE(rewritten.find("<![CDATA[save/b.sve]]>"), std::string::npos);
	EXPECT_EQ(rewritten.find("gone"), std::string::npos);
}


TEST_F(loadsave_dialog, a_damaged_cache_is_dropped_and_rebuilt)
{
	save_as("save/a.sve");
	win_close(open_load());
	std::string const good = read_file("save/_cached.xml");
	// Later searches start at this offset, so that they hit a number inside a record. For the
	// damaged number, the 5 skips the characters of "<i64>" and the first character of the value
	// becomes "q"; the edit works on a copy, so good stays whole.
	size_t const record = good.find("save_game_info");
	ASSERT_NE(record, std::string::npos);
	struct
	{
		char const* what;
		std::string content;
	} const cases[] = {
		{ "garbage", "this is no cache at all" },
		{ "cut in a record", good.substr(0, good.find("i64", record)) },
		{ "no end marker", good.substr(0, good.rfind("<save_game_info")) },
		{ "damaged number", std::string(good).replace(good.find("<i64>", record) + 5, 1, "q") },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.what);
		// Without this the dialog could still know the game from the turn before, and the damaged
		// file would not be put to the test.
		loadsave_frame_t::clear_cached_info();
		file_dialog_folder_t::write("save/_cached.xml", c.content);
		replace_keeping_size_and_time("save/a.sve");
		loadsave_frame_t* const frame = open_load();
		// Only the name is checked, not the set: the row comes from the file in the folder,
		// whatever the cache could still tell about it.
		ASSERT_EQ(names_of(*frame), std::vector<std::string>{ "a" });
		win_close(frame);
		// Whatever was read, the cache written now holds the listed game.
		EXPECT_NE(read_file("save/_cached.xml").find("<![CDATA[save/a.sve]]>"), std::string::npos);
		// Puts a real game back in place of the 'z' bytes for the next case.
		save_as("save/a.sve");
	}
}


TEST_F(loadsave_dialog, deleting_a_savegame_removes_its_file_and_row)
{
	save_as("save/a.sve");
	save_as("save/b.sve");
	loadsave_frame_t* const frame = open_load();
	for (savegame_frame_t::dir_entry_t const& row : frame->get_rows()) {
		if (row.kind == savegame_frame_t::DIRLIST_FILE && std::string("a") == row.action_button->get_text()) {
			ASSERT_TRUE(row.delete_button->is_visible());
			// Hands the dialog the delete button directly, without a mouse click. The row stays in
			// the list and only its button is hidden, so row can still be read afterwards.
			frame->action_triggered(row.delete_button, value_t());
			EXPECT_FALSE(row.action_button->is_visible());
			break;
		}
	}
	EXPECT_FALSE(fs::exists("save/a.sve"));
	EXPECT_TRUE(fs::exists("save/b.sve"));
	EXPECT_TRUE(win_is_shown(frame));
}


TEST_F(loadsave_dialog, the_rows_are_drawn_with_name_and_info)
{
	save_as("save/first.sve");
	loadsave_frame_t* const frame = open_load();
	// Made after the dialog is open and just before the redraw, so that its calls come from
	// drawing the finished rows.
	gui_recorder_t recorder;
	redraw();
	std::string const info = info_of(*frame, "first");
	bool name_drawn = false, info_drawn = false;
	for (gui_recorder_t::call_t const& call : recorder.calls) {
		name_drawn |= call.has_text && call.text == "first";
		info_drawn |= call.has_text && call.text == info;
	}
	EXPECT_TRUE(name_drawn) << recorder.log();
	EXPECT_TRUE(info_drawn);
}



// In a network game every copy steps its world alike, and a save is one
// copy's own business: the time the next slow step covers and the season
// pass under way stay as they were, or that copy's cities and trees would
// go their own way from then on.
TEST_F(loadsave_dialog, a_save_in_a_network_game_leaves_the_games_clock_alone)
{
	struct network_game_t
	{
		// The member takes the old value before the constructor body sets the flag. The destructor
		// restores it even when an ASSERT leaves the test early.
		bool const was = umgebung_t::network_game;
		network_game_t() { umgebung_t::network_game = true; }
		~network_game_t() { umgebung_t::network_game = was; }
	} const network;
	karte_t* const welt = world->get();
	welt->set_paused(false);
	welt->step();
	// Five steps of 100 move the clock on by 500 without another slow step, so the time of the
	// last step lies behind the clock.
	for (int i = 0; i < 5; i++) {
		welt->sync_step(100, true, false);
	}
	uint32 const last_step = welt->get_last_step_ticks();
	// If both were equal, a save that wrongly set the last step to the current time would go
	// unnoticed below.
	ASSERT_NE(last_step, welt->get_zeit_ms()) << "the world ran no time since its step";
	sint32 const passes = welt->get_season_passes_pending();
	uint32 const pass_at = welt->get_season_change_pos();
	wkz_save_t save;
	save.init(welt, world->player(0));
	ASSERT_NE(win_find_magic(loadsave_frame_t::MAGIC_SAVE), nullptr);
	for (char const c : std::string("netgame")) {
		key((uint32)c);
	}
	key(13);
	EXPECT_TRUE(fs::exists("save/netgame.sve"));
	EXPECT_EQ(welt->get_last_step_ticks(), last_step);
	EXPECT_EQ(welt->get_season_passes_pending(), passes);
	EXPECT_EQ(welt->get_season_change_pos(), pass_at);
}
