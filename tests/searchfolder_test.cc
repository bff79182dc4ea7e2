/*
 * Checks the folder search and the completing of a path, the search against a real folder of empty
 * files. The fixture fills a folder before its test and deletes it afterwards; found runs one
 * search there and hands back the names, which are compared as whole lists, so order counts as
 * much as content. complete_path works on text alone and needs no fixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "utils/searchfolder.h"

namespace {

// A folder of entries made for one test, removed afterwards.
class searchfolder : public testing::Test
{
protected:
	void SetUp() override
	{
		// The process id keeps test processes that run at the same time out of each other's
		// folders.
		root = std::string(testing::TempDir()) + "kol_search_" + std::to_string(getpid()) + "/";
		mkdir(root.c_str(), 0755);
		for (char const* name : { "zz.tab", "de.tab", "EN.TAB", "readme.txt", ".hidden", "auto.sve", "xauto.sve",
		                          "game.sve", "game.sav", "..odd.tab", "tab" }) {
			touch(name);
		}
		mkdir((root + "sub.tab").c_str(), 0755);
	}

	void TearDown() override
	{
		std::filesystem::remove_all(root);
	}

	void touch(char const* name)
	{
		FILE* f = fopen((root + name).c_str(), "w");
		ASSERT_NE(f, nullptr);
		fclose(f);
	}

	std::vector<std::string> found(char const* path, char const* extension, bool prepend)
	{
		searchfolder_t search;
		int const count = search.search((root + path).c_str(), extension, false, prepend);
		// The search object ends with this function, so the names are copied into strings of their
		// own.
		std::vector<std::string> names(search.begin(), search.end());
		EXPECT_EQ(count, (int)names.size());
		return names;
	}

	std::string root;
};

} // namespace

TEST_F(searchfolder, suffixes_without_regard_to_case_and_sorted)
{
	typedef std::vector<std::string> names_t;
	// Capitals sort before small letters, so EN.TAB comes first. The entry "tab" has no dot and
	// does not match, while the folder sub.tab does.
	EXPECT_EQ(found("", "tab", false), (names_t{ "EN.TAB", "de.tab", "sub.tab", "zz.tab" }));
	EXPECT_EQ(found("", "tab", true), (names_t{ root + "EN.TAB", root + "de.tab", root + "sub.tab", root + "zz.tab" }));
	EXPECT_EQ(found("auto", "sve", false), (names_t{ "auto.sve", "xauto.sve" }));
	EXPECT_EQ(found("game.sve", "sav", false), (names_t{ "game.sve" }));  // its own extension counts
	// A name part "*" stands for any name.
	EXPECT_EQ(found("*", "sve", false), (names_t{ "auto.sve", "game.sve", "xauto.sve" }));
	EXPECT_EQ(found("*.sav", "sve", true), (names_t{ root + "game.sav" }));
	EXPECT_EQ(found("", "", false),
		(names_t{ ".hidden", "EN.TAB", "auto.sve", "de.tab", "game.sav", "game.sve", "readme.txt", "sub.tab",
		          "tab", "xauto.sve", "zz.tab" }));
	// A folder without its '/' is still the folder.
	std::string const without_slash = root.substr(0, root.size() - 1);
	searchfolder_t search;
	// Twelve entries were made; ..odd.tab is left out, .hidden is counted.
	EXPECT_EQ(search.search(without_slash.c_str(), "", false, false), 11);
	EXPECT_EQ(search.search((root + "missing/").c_str(), "tab", false, false), 0);
	EXPECT_EQ(search.begin(), search.end());  // the previous result is gone
}

TEST(searchfolder_path, complete_path)
{
	struct row_t { char const* path; char const* completed; };
	// Only a dot in the last part of the path counts as an extension, so my.dir/game still gets
	// one.
	row_t const rows[] = {
		{ "save/game", "save/game.sve" },
		{ "save/game.sve", "save/game.sve" },
		{ "save/", "save/" },
		{ "my.dir/game", "my.dir/game.sve" },
		{ "game", "game.sve" },
		{ ".sve", ".sve" },
	};
	for (row_t const& row : rows) {
		EXPECT_STREQ(searchfolder_t::complete_path(row.path, "sve").c_str(), row.completed) << row.path;
	}
}
