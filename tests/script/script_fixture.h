#ifndef TESTS_SCRIPT_SCRIPT_FIXTURE_H
#define TESTS_SCRIPT_SCRIPT_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dataobj/umgebung.h"
#include "gui/help_frame.h"
#include "gui/kolwin.h"
#include "kolgraph16.h"
#include "platform/headless_backend.h"
#include "platform/kolsys.h"
#include "script/api/api.h"
#include "script/script_vm.h"

/**
 * Scripts run in a folder of their own (script.log is written to the
 * current folder), with the log level on and the window stack headless.
 */
class script_test : public testing::Test
{
protected:
	void SetUp() override
	{
		char cwd[4096];
		ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
		old_folder = cwd;
		testing::TestInfo const* const info = testing::UnitTest::GetInstance()->current_test_info();
		folder = std::string(testing::TempDir()) + "kol_script_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name();
		mkdir(folder.c_str(), 0755);
		ASSERT_EQ(chdir(folder.c_str()), 0);
		old_level = umgebung_t::debug_level;
		umgebung_t::debug_level = 1;
		dr_select_backend(dr_backend_kind::headless);
		ASSERT_TRUE(dr_init(true, true));
		kolgraph_init(640, 480, false);
	}

	void TearDown() override
	{
		win_close_all(true);
		kolgraph_close();
		umgebung_t::debug_level = old_level;
		ASSERT_EQ(chdir(old_folder.c_str()), 0);
		// A second run of the test in this process starts from an empty folder.
		std::filesystem::remove_all(folder);
	}

	static std::string read(char const* name)
	{
		std::ifstream in(name, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	static void write(char const* name, char const* text)
	{
		std::ofstream(name, std::ios::binary) << text;
	}

	// Compiles and runs source in the host; fails the test on an error.
	static void run(script_vm_t& host, char const* source)
	{
		ASSERT_EQ(host.run_string(source), nullptr) << source;
	}

	// The machine of a scenario: constants, the base script, the exports.
	static void prepare(script_vm_t& host, karte_t* welt)
	{
		script_api::export_global_constants(host.get_vm());
		ASSERT_EQ(host.run_file(KOL_TEST_DATA_DIR "/script/scenario_base.nut"), nullptr);
		export_all_classes(host.get_vm(), welt);
	}

	// What a script expression gives, as a text.
	static std::string eval(script_vm_t& host, char const* expression)
	{
		std::string const source = std::string("function probe() { return ") + expression + " }";
		host.set_error(nullptr);
		EXPECT_EQ(host.run_string(source.c_str()), nullptr);
		plainstring result("(not called)");
		char const* const err = host.call_function("probe", result);
		return err ? err : result.c_str() ? result.c_str() : "null";
	}
	static std::string eval(script_vm_t& host, std::string const& expression) { return eval(host, expression.c_str()); }

	// The text of the topmost window when it is a help window.
	static char const* top_help_text()
	{
		help_frame_t const* const frame = dynamic_cast<help_frame_t const*>(win_top_frame());
		return frame ? frame->get_text() : nullptr;
	}

	std::string folder;
	std::string old_folder;
	uint8 old_level = 0;
};

#endif
