#ifndef TESTS_SCRIPT_SCENARIO_FIXTURE_H
#define TESTS_SCRIPT_SCENARIO_FIXTURE_H

#include <string>
#include <sys/stat.h>

#include "dataobj/umgebung.h"
#include "script_fixture.h"

/**
 * Scenario folders for a test: the test's own folder stands for the
 * program folder (with the base script in script/) and the object-data set
 * is "pak/", so scenarios live in pak/scenario/<name>/.
 */
class scenario_test : public script_test
{
protected:
	void SetUp() override
	{
		script_test::SetUp();
		old_program_dir = umgebung_t::program_dir.get_str();
		old_pak = umgebung_t::pak_file_path.c_str() ? umgebung_t::pak_file_path.c_str() : "";
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append((folder + "/").c_str());
		umgebung_t::pak_file_path = "pak/";
		make_folder("script");
		write("script/scenario_base.nut", read(KOL_TEST_DATA_DIR "/script/scenario_base.nut").c_str());
		make_folder("pak");
		make_folder("pak/scenario");
	}

	void TearDown() override
	{
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(old_program_dir.c_str());
		umgebung_t::pak_file_path = old_pak.c_str();
		script_test::TearDown();
	}

	static void make_folder(std::string const& path) { mkdir(path.c_str(), 0755); }

	// The folder of a scenario, relative to the test's folder, ending in "/".
	static std::string scenario_folder(char const* name) { return std::string("pak/scenario/") + name + "/"; }

	// A scenario folder with its script.
	static void add_scenario(char const* name, char const* script)
	{
		make_folder(scenario_folder(name));
		write((scenario_folder(name) + "scenario.nut").c_str(), script);
	}

	std::string old_program_dir;
	std::string old_pak;
};

#endif
