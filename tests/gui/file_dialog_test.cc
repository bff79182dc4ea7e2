/*
 * Checks savegame_frame_t, the dialog that lists files by folder: its order, headers, name input,
 * deletion and size. test_frame_t supplies the info texts that decide the order and records chosen
 * paths in a static list, since a choice closes the window and with it the frame. Most tests write
 * files into the fixture's temporary working folder, create the frame, set its infos and folders,
 * and then open it with win_open(), in that order. They go on with keys and clicks at computed
 * positions and check rows, files and recorded paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "gui/components/scrollbar.h"
#include "gui/kolwin.h"
#include "gui/loadsave_frame.h"
#include "gui/savegame_frame.h"
#include "file_dialog_folder.h"
#include "gui_test_kit.h"

namespace {

// A frame whose info texts a test sets by file name, and which records its choices.
class test_frame_t : public savegame_frame_t
{
public:
	// A null folder leaves the list of folders empty until add_folder() is called.
	test_frame_t(char const* folder, char const* suffix = ".sve") : savegame_frame_t(suffix, false, folder, true) {}

	char const* get_file_info(char const* full_path) override
	{
		std::string const name = fs::path(full_path).filename().string();
		// The text is kept in a member because a pointer to it is returned, which holds until the
		// next call overwrites it. A name missing from infos gives an empty text, and count()
		// keeps operator[] from adding it.
		info_text = infos.count(name) ? infos[name] : "";
		return info_text.c_str();
	}
	void file_action(char const* full_path) override { chosen.push_back(full_path); }

	std::map<std::string, std::string> infos;
	uint32 folder_count() const { return folders.get_count(); }
	gui_scrollpane_t& pane() { return row_pane; }
	std::vector<std::string>& chosen = chosen_paths();
	std::string info_text;

	// Outlives the frame, which the window stack deletes.
	static std::vector<std::string>& chosen_paths()
	{
		// Keeps its content from test to test, so SetUp() and the loops that open several frames
		// clear it.
		static std::vector<std::string> paths;
		return paths;
	}
};

std::vector<std::string> shown_names(savegame_frame_t const& frame)
{
	std::vector<std::string> names;
	for (savegame_frame_t::dir_entry_t const& row : frame.get_rows()) {
		// Hidden rows are skipped because the row of a deleted file is made invisible and must not
		// count as shown.
		if (row.kind == savegame_frame_t::DIRLIST_FILE && row.action_button->is_visible()) {
			names.push_back(row.action_button->get_text());
		}
	}
	return names;
}

class file_dialog : public gui_test_t
{
protected:
	void SetUp() override
	{
		gui_test_t::SetUp();
		folder = std::make_unique<file_dialog_folder_t>();
		test_frame_t::chosen_paths().clear();
	}
	void TearDown() override
	{
		win_close_all(true);
		folder.reset();
		gui_test_t::TearDown();
	}

	// Clicks the middle of a row component of an open frame.
	bool click_row(gui_frame_t* frame, gui_komponente_t const* k)
	{
		// A row's position counts from the list's corner, so the window's position, the title bar
		// and 20 more are added, then half the component's size. The scroll offset is not taken
		// off, so this works only on a list that is not scrolled.
		koord const at = win_pos_of(frame) + koord(0, GUI_TITLEBAR_HEIGHT + 20) + k->get_pos()
		                 + koord(k->get_groesse().x / 2, k->get_groesse().y / 2);
		return click(at.x, at.y);
	}
	static savegame_frame_t::dir_entry_t const* row_named(savegame_frame_t const& frame, std::string const& name)
	{
		// Finds hidden rows too, unlike shown_names().
		for (savegame_frame_t::dir_entry_t const& row : frame.get_rows()) {
			if (row.kind == savegame_frame_t::DIRLIST_FILE && name == row.action_button->get_text()) {
				return &row;
			}
		}
		return nullptr;
	}

	std::unique_ptr<file_dialog_folder_t> folder;
};

} // namespace


TEST(file_dialog_text, header_text_shortening_and_path_parts)
{
	struct
	{
		size_t length;
		size_t max;
		std::string expected;  // built from a text of letters a, b, c, ...
	} const cases[] = {
		{ 47, 48, "" },  // whole
		{ 48, 48, "abcdefghijklmnopqrstuvw...KLMNOPQRSTUVWXYZ0123456789" },
		{ 100, 48, "" },
		{ 5, 5, "a...e" },
	};
	std::string const letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-.:;<=>?@[]^_{|}~";
	for (auto const& c : cases) {
		SCOPED_TRACE(c.length);
		std::string const source = letters.substr(0, c.length);
		char dest[128];
		savegame_frame_t::shorten_text(dest, source.c_str(), c.max);
		std::string const got = dest;
		// A text has to be shorter than max to stay whole: 47 characters pass at a max of 48,
		// while 48 are already shortened.
		if (c.length < c.max) {
			EXPECT_EQ(got, source);
			continue;
		}
		EXPECT_EQ(got.size(), c.max);
		// The result fills max exactly: for 48, 23 from the start, three dots and 22 from the end;
		// for 5, one, three and one, so "abcde" becomes "a...e". An odd max gives its extra
		// character to the tail.
		size_t const head = c.max / 2 - 1, tail = c.max / 2 + c.max % 2 - 2;
		EXPECT_EQ(got, source.substr(0, head) + "..." + source.substr(source.size() - tail));
		if (!c.expected.empty()) {
			EXPECT_EQ(got.substr(0, 23), c.expected.substr(0, 23));
		}
	}

	// The path functions return memory that the caller has to free, so the text is copied first.
	auto owned = [](char* p) {
		std::string const s = p;
		free(p);
		return s;
	};
	// Both kinds of slash end a folder; a text without either comes back whole.
	EXPECT_EQ(owned(savegame_frame_t::folder_part("a/b\\c.sve")), "a/b\\");
	EXPECT_EQ(owned(savegame_frame_t::folder_part("plain")), "plain");
	EXPECT_EQ(owned(savegame_frame_t::name_part("a/b/c.d.sve", true)), "c.d.sve");
	// Without the suffix the text is cut at its last dot, so "c.d.sve" keeps "c.d".
	EXPECT_EQ(owned(savegame_frame_t::name_part("a\\c.d.sve", false)), "c.d");
	EXPECT_EQ(owned(savegame_frame_t::name_part("noext", false)), "noext");
}


TEST_F(file_dialog, the_current_sets_entries_come_first_each_group_newest_first)
{
	umgebung_t::pak_file_path = "x/";
	for (char const* name : { "a.sve", "b.sve", "c.sve", "other.txt" }) {
		file_dialog_folder_t::write(std::string("save/") + name, "data");
	}
	test_frame_t* const frame = new test_frame_t("save/");
	// The order in which they are found must not matter.
	frame->infos = { { "a.sve", "x - 2012-01-02 10:00" }, { "b.sve", "y - 2013-01-01 00:00" }, { "c.sve", "x - 2012-05-01 08:00" } };
	ASSERT_GE(win_open(frame, WIN_PLAIN, 11), 0);
	// The info text starts with a set's name, and "x" is the current set: its two entries come
	// first, May before January, although b of set "y" is from 2013. other.txt lacks the suffix
	// and is not listed.
	EXPECT_EQ(shown_names(*frame), (std::vector<std::string>{ "c", "a", "b" }));

	// One folder: its header is hidden and the first row starts at the top.
	savegame_frame_t::dir_entry_t const& header = *frame->get_rows().begin();
	EXPECT_EQ(header.kind, savegame_frame_t::DIRLIST_HEADER);
	EXPECT_FALSE(header.info_label->is_visible());
	// The hidden header takes no height, otherwise this row would start one button height lower.
	EXPECT_EQ(row_named(*frame, "c")->action_button->get_pos().y, 0);
	EXPECT_EQ(row_named(*frame, "a")->action_button->get_pos().y, GUI_BUTTON_HEIGHT);
}


TEST_F(file_dialog, several_folders_get_headers_and_only_the_first_deletes)
{
	file_dialog_folder_t::write("one/a.sve", "1");
	file_dialog_folder_t::write("two/b.sve", "2");
	fs::create_directories("empty");
	std::string const long_folder = std::string("f") + std::string(44, 'x') + "/";  // 46 characters
	file_dialog_folder_t::write(long_folder + "c.sve", "3");
	test_frame_t* const frame = new test_frame_t("one/");
	frame->add_folder("empty/");
	frame->add_folder("two/");
	frame->add_folder(long_folder.c_str());
	ASSERT_GE(win_open(frame, WIN_PLAIN, 11), 0);

	std::vector<std::string> headers;
	for (savegame_frame_t::dir_entry_t const& row : frame->get_rows()) {
		if (row.kind == savegame_frame_t::DIRLIST_HEADER) {
			EXPECT_TRUE(row.info_label->is_visible());
			headers.push_back(row.info_label->get_text_pointer());
		}
	}
	// The empty folder has no header; a 47-character path is shown whole.
	ASSERT_EQ(headers.size(), 3u);
	EXPECT_EQ(headers[0], "Files from: one/");
	EXPECT_EQ(headers[1], "Files from: two/");
	EXPECT_EQ(headers[2], "Files from: " + long_folder);
	EXPECT_TRUE(row_named(*frame, "a")->delete_button->is_visible());
	EXPECT_FALSE(row_named(*frame, "b")->delete_button->is_visible());
	EXPECT_FALSE(row_named(*frame, "c")->delete_button->is_visible());
	// Headers take a row each: header, a, header, b, header, c.
	EXPECT_EQ(row_named(*frame, "c")->action_button->get_pos().y, 5 * GUI_BUTTON_HEIGHT);
}


TEST_F(file_dialog, a_long_folder_is_shortened_in_its_header)
{
	std::string const folder48 = std::string(47, 'q') + "/";
	file_dialog_folder_t::write("a/x.sve", "1");
	file_dialog_folder_t::write(folder48 + "y.sve", "1");
	test_frame_t* const frame = new test_frame_t("a/");
	frame->add_folder(folder48.c_str());
	ASSERT_GE(win_open(frame, WIN_PLAIN, 11), 0);
	std::vector<std::string> headers, tooltips;
	for (savegame_frame_t::dir_entry_t const& row : frame->get_rows()) {
		if (row.kind == savegame_frame_t::DIRLIST_HEADER) {
			headers.push_back(row.info_label->get_text_pointer());
			tooltips.push_back(row.info_label->get_tooltip_pointer());
		}
	}
	ASSERT_EQ(headers.size(), 2u);
	// 48 characters with the slash, the shortest length that is cut: 23 from the start, the dots,
	// then 22 from the end, of which the last is the slash. The words before the path do not
	// count.
	EXPECT_EQ(headers[1], "Files from: " + std::string(23, 'q') + "..." + std::string(21, 'q') + "/");
	EXPECT_EQ(tooltips[1], folder48);  // the tooltip names the folder whole
}


TEST_F(file_dialog, return_and_ok_confirm_the_typed_name)
{
	struct
	{
		char const* typed;
		bool by_return;
		// The folder, the name and the suffix; the name starting with "net:" is passed on as
		// typed, without either.
		std::string expected;
	} const cases[] = {
		{ "mygame", true, "save/mygame.sve" },
		{ "mygame", false, "save/mygame.sve" },
		{ "net:127.0.0.1:13353", true, "net:127.0.0.1:13353" },
	};
	for (auto const& c : cases) {
		SCOPED_TRACE(c.typed);
		test_frame_t::chosen_paths().clear();
		test_frame_t* const frame = new test_frame_t("save/");
		ASSERT_GE(win_open(frame, WIN_PLAIN, 11), 0);
		for (char const* p = c.typed; *p; p++) {
			key((uint32)(unsigned char)*p);
		}
		EXPECT_STREQ(frame->get_name_buffer(), c.typed);
		if (c.by_return) {
			key(13);
		}
		else {
			// OK lies at the lower left and Cancel, in the next test, at the lower right of the
			// same line, so the two sums differ in x alone.
			koord const size = frame->get_fenstergroesse();
			koord const at = win_pos_of(frame)
			                 + koord((sint16)(scrollbar_t::bar_thickness + GUI_BUTTON_WIDTH / 2),
			                         (sint16)(GUI_TITLEBAR_HEIGHT + size.y - GUI_BUTTON_HEIGHT - 19 + 7));
			click(at.x, at.y);
		}
		ASSERT_EQ(test_frame_t::chosen_paths().size(), 1u);
		EXPECT_EQ(test_frame_t::chosen_paths()[0], c.expected);
		EXPECT_FALSE(win_is_shown(frame));
	}
}


// Leaving the input after typing (the input then reports its change) is no
// confirmation: Cancel chooses nothing, a row chooses only itself.
TEST_F(file_dialog, typing_then_cancel_or_a_row_does_not_confirm_the_typed_name)
{
	file_dialog_folder_t::write("save/listed.sve", "x");
	for (bool const cancel : { true, false }) {
		SCOPED_TRACE(cancel ? "cancel" : "row");
		test_frame_t::chosen_paths().clear();
		test_frame_t* const frame = new test_frame_t("save/");
		ASSERT_GE(win_open(frame, WIN_PLAIN, 11), 0);
		for (char const* p = "typed"; *p; p++) {
			key((uint32)(unsigned char)*p);
		}
		if (cancel) {
			koord const size = frame->get_fenstergroesse();
			koord const at = win_pos_of(frame)
			                 + koord((sint16)(size.x - GUI_BUTTON_WIDTH / 2 - scrollbar_t::bar_thickness),
			                         (sint16)(GUI_TITLEBAR_HEIGHT + size.y - GUI_BUTTON_HEIGHT - 19 + 7));
			click(at.x, at.y);
			EXPECT_TRUE(test_frame_t::chosen_paths().empty());
		}
		else {
			click_row(frame, row_named(*frame, "listed")->action_button);
			// Comparing the whole list shows that "save/typed.sve" was not recorded as well.
			EXPECT_EQ(test_frame_t::chosen_paths(), (std::vector<std::string>{ "save/listed.sve" }));
		}
		EXPECT_FALSE(win_is_shown(frame));
		win_close_all(true);
	}
}


TEST_F(file_dialog, a_name_too_long_for_the_path_is_refused)
{
	// The folder text alone nearly fills what a path may hold.
	std::string const folder(1020, 'f');
	test_frame_t* const deep = new test_frame_t(nullptr);
	// With its slash the folder has 1021 characters and is accepted; "a" and ".sve" would bring
	// the path to 1026, which is refused.
	deep->add_folder((folder + "/").c_str());
	ASSERT_GE(win_open(deep, WIN_PLAIN, 12), 0);
	key('a');
	key(13);
	EXPECT_TRUE(test_frame_t::chosen_paths().empty());
	EXPECT_TRUE(win_is_shown(deep));
	// A folder longer than a path may be is not searched at all.
	deep->add_folder((std::string(1100, 'g') + "/").c_str());
	// Still the one folder from above: the one of 1101 characters was turned away.
	EXPECT_EQ(deep->folder_count(), 1u);
}


TEST_F(file_dialog, deleting_hides_the_row_and_a_failed_deletion_keeps_it)
{
	for (char const* name : { "a.sve", "b.sve", "c.sve" }) {
		file_dialog_folder_t::write(std::string("save/") + name, "data");
	}
	test_frame_t* const frame = new test_frame_t("save/");
	// Higher texts come first, so these give the order a, b, c.
	frame->infos = { { "a.sve", "3" }, { "b.sve", "2" }, { "c.sve", "1" } };
	ASSERT_GE(win_open(frame, WIN_PLAIN, 11), 0);
	ASSERT_EQ(shown_names(*frame), (std::vector<std::string>{ "a", "b", "c" }));
	// A message is a window of its own, so the count tells whether one was shown.
	uint32 const windows = win_count();

	click_row(frame, row_named(*frame, "b")->delete_button);
	EXPECT_FALSE(fs::exists("save/b.sve"));
	EXPECT_TRUE(win_is_shown(frame));
	EXPECT_EQ(shown_names(*frame), (std::vector<std::string>{ "a", "c" }));
	EXPECT_EQ(row_named(*frame, "c")->action_button->get_pos().y, GUI_BUTTON_HEIGHT);  // the gap closed
	EXPECT_TRUE(test_frame_t::chosen_paths().empty());
	EXPECT_EQ(win_count(), windows);

	// A file that cannot be removed (here a folder that holds something has
	// taken its name) keeps its row, and the player is told.
	fs::remove("save/c.sve");
	// The inner folder matters: a call that can remove empty folders has to fail here too.
	fs::create_directories("save/c.sve/inner");
	click_row(frame, row_named(*frame, "c")->delete_button);
	EXPECT_TRUE(win_is_shown(frame));
	EXPECT_EQ(shown_names(*frame), (std::vector<std::string>{ "a", "c" }));
	EXPECT_NE(std::string(frame->get_delete_message()).find("save/c.sve"), std::string::npos);
	EXPECT_EQ(win_count(), windows + 1);
	win_close(win_top_frame());  // the message

	// One that went while the dialog listed it is gone as asked: its row
	// goes, and no message says it could not be deleted.
	fs::remove_all("save/c.sve");
	click_row(frame, row_named(*frame, "c")->delete_button);
	EXPECT_EQ(shown_names(*frame), (std::vector<std::string>{ "a" }));
	EXPECT_EQ(win_count(), windows);

	// Clicking a row chooses it and closes the dialog.
	click_row(frame, row_named(*frame, "a")->action_button);
	ASSERT_EQ(test_frame_t::chosen_paths().size(), 1u);
	EXPECT_EQ(test_frame_t::chosen_paths()[0], "save/a.sve");
	EXPECT_FALSE(win_is_shown(frame));
}


TEST_F(file_dialog, a_long_list_stays_within_the_display_in_whole_rows)
{
	for (int i = 0; i < 60; i++) {
		file_dialog_folder_t::write("save/g" + std::to_string(100 + i) + ".sve", "x");
	}
	test_frame_t* const frame = new test_frame_t("save/");
	ASSERT_GE(win_open(frame, WIN_PLAIN, 11), 0);
	int const h = frame->get_fenstergroesse().y;
	EXPECT_LE(h, H - 70);
	// After the fixed parts are taken off, a multiple of the row height has to remain; anything
	// else would cut the last row.
	EXPECT_EQ((h + 70 - GUI_TITLEBAR_HEIGHT - 43) % GUI_BUTTON_HEIGHT, 0);
}


TEST_F(file_dialog, a_folder_of_thousands_keeps_every_row_reachable)
{
	// More rows than a window's coordinates hold at the height of one row each.
	int const count = 2600;
	fs::create_directories("save");
	for (int i = 0; i < count; i++) {
		// The info texts are all empty here, so the names decide and g10000 comes first.
		std::ofstream("save/g" + std::to_string(10000 + i) + ".sve") << "x";
	}
	test_frame_t* const frame = new test_frame_t("save/");
	ASSERT_GE(win_open(frame, WIN_PLAIN, 11), 0);
	sint16 last_y = -1;
	int rows = 0;
	for (savegame_frame_t::dir_entry_t const& row : frame->get_rows()) {
		if (row.kind != savegame_frame_t::DIRLIST_FILE || !row.action_button->is_visible()) {
			continue;
		}
		rows++;
		// A sint16 ends at 32767, which 2600 rows pass once a row is 13 high. A wrapped position
		// would turn negative and break the strict rise checked here.
		sint16 const y = row.action_button->get_pos().y;
		ASSERT_GT(y, last_y) << "row " << rows;
		last_y = y;
	}
	// Only what the coordinates cannot hold is left out, from the end.
	EXPECT_GT(rows, 2000);
	EXPECT_EQ(shown_names(*frame).front(), "g10000");
	int const h = frame->get_fenstergroesse().y;
	EXPECT_GT(h, 0);
	EXPECT_LE(h, H - 70);

	// The last row kept can be scrolled to and chosen.
	savegame_frame_t::dir_entry_t const* last = nullptr;
	// Rows left out stay in the list but hidden, at its end, so the last visible one is the last
	// kept.
	for (savegame_frame_t::dir_entry_t const& row : frame->get_rows()) {
		if (row.kind == savegame_frame_t::DIRLIST_FILE && row.action_button->is_visible()) {
			last = &row;
		}
	}
	ASSERT_NE(last, nullptr);
	// Asks for the largest sint16; the offset in force is read back after the redraw and used for
	// the click.
	frame->pane().set_scroll_offsets(0, 32767);
	redraw();
	int const offset = frame->pane().get_scroll_offset_y();
	// As in click_row(), but with the scroll offset taken off, since the row has moved up by that
	// much on the screen.
	koord const at = win_pos_of(frame) + koord(0, GUI_TITLEBAR_HEIGHT + 20) + last->action_button->get_pos()
	                 - koord(0, (sint16)offset) + koord(10, GUI_BUTTON_HEIGHT / 2);
	// Copied before the click, which closes the dialog and deletes the frame with its rows.
	std::string const expected = last->full_path;
	click(at.x, at.y);
	ASSERT_EQ(test_frame_t::chosen_paths().size(), 1u);
	EXPECT_EQ(test_frame_t::chosen_paths()[0], expected);
}

