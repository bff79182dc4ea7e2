#pragma once

// A language made for one test: its text file written into a folder of its
// own, loaded as the only language and chosen; the translator and the
// program folder are reset and the folder removed when it goes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "loadsave_test_util.h"

class test_language_t
{
public:
	// tab: the language file's lines, its name first (see translator).
	test_language_t(std::string const& folder, std::string const& tab) :
		root(loadsave_test::temp_path(folder) + "/")
	{
		EXPECT_EQ(system(("mkdir -p '" + root + "text'").c_str()), 0);
		std::ofstream(root + "text/en.tab", std::ios::binary) << tab;
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(root.c_str());
		EXPECT_TRUE(translator::load("no-such-pak/"));
		translator::set_language("en");
	}

	~test_language_t()
	{
		translator::reset();
		umgebung_t::program_dir.clear();
		EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
	}

	test_language_t(test_language_t const&) = delete;
	test_language_t& operator=(test_language_t const&) = delete;

private:
	std::string const root;
};
