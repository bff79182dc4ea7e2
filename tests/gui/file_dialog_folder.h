#ifndef TESTS_GUI_FILE_DIALOG_FOLDER_H
#define TESTS_GUI_FILE_DIALOG_FOLDER_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "dataobj/umgebung.h"
#include "gui/loadsave_frame.h"

namespace fs = std::filesystem;

// Every test works in a folder of its own, which is the working folder
// (the user folder of a running game), and the run's cache starts empty.
class file_dialog_folder_t
{
public:
	file_dialog_folder_t()
	{
		old_cwd = fs::current_path();
		root = fs::path(testing::TempDir()) / ("kol_file_dialog_" + std::to_string(getpid()));
		fs::remove_all(root);
		fs::create_directories(root);
		fs::current_path(root);
		old_pak = umgebung_t::pak_file_path.c_str() ? umgebung_t::pak_file_path.c_str() : "";
		old_home = umgebung_t::home_dir;
		umgebung_t::home_dir = "";
		loadsave_frame_t::clear_cached_info();
	}
	~file_dialog_folder_t()
	{
		loadsave_frame_t::clear_cached_info();
		umgebung_t::pak_file_path = old_pak.c_str();
		umgebung_t::home_dir = old_home;
		fs::current_path(old_cwd);
		fs::remove_all(root);
	}
	file_dialog_folder_t(file_dialog_folder_t const&) = delete;
	file_dialog_folder_t& operator=(file_dialog_folder_t const&) = delete;

	static void write(std::string const& path, std::string const& content)
	{
		fs::create_directories(fs::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << content;
	}

	fs::path root;

private:
	fs::path old_cwd;
	std::string old_pak;
	char const* old_home;
};

#endif
