/*
 * Checks that the environment and the default settings survive being written to a file and read
 * back, and that unsuitable files change nothing. Most tests write values, overwrite them in
 * memory and read the file, so that a value seen afterwards must have come from it. The full path
 * goes through write_settings_xml() and read_settings_xml(); the version tests use the two helpers
 * to store the environment's record alone under an older version. The environment is static and
 * shared by the tests, so the fixture resets it around each one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../loadsave_test_util.h"
#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "dataobj/xml_tag.h"
#include "settings_compare.h"

using loadsave_test::read_file;
using loadsave_test::temp_path;
using loadsave_test::write_file;

namespace {

// Saves the default settings before each test and puts them back afterwards, together with
// environment values the tests change. Without this, a value set in one test could decide the
// outcome of the next.
class settings_xml : public testing::Test
{
protected:
	void SetUp() override
	{
		kept_settings = umgebung_t::default_settings;
		umgebung_t::init();
	}
	void TearDown() override
	{
		umgebung_t::default_settings = kept_settings;
		umgebung_t::init();
		umgebung_t::scroll_multiplier = 1;
		umgebung_t::window_snap_distance = 8;
		umgebung_t::language_iso = "en";
		umgebung_t::nickname = "";
		umgebung_t::server_admin_pw = "";
		umgebung_t::server_announce = 0;
	}
	settings_t kept_settings;
};

// Writes only the environment's record at a version.
void write_environment(std::string const& path, char const* version, loadsave_t::mode_t mode = loadsave_t::binary)
{
	// The same rdwr() call writes here and reads in read_environment(); how the file was opened
	// decides the direction. close() returns null if all went well, so its result is checked too.
	loadsave_t file;
	ASSERT_TRUE(file.wr_open(path.c_str(), mode, "settings only/", version));
	umgebung_t::rdwr(&file);
	EXPECT_EQ(file.close(), nullptr);
}

void read_environment(std::string const& path)
{
	loadsave_t file;
	// No mode or version is passed, as both come from the file. One helper therefore serves binary
	// and XML files alike.
	ASSERT_TRUE(file.rd_open(path.c_str()));
	umgebung_t::rdwr(&file);
	EXPECT_FALSE(file.is_error());
	file.close();
}

} // namespace

TEST_F(settings_xml, written_at_shut_down_and_read_at_start_up)
{
	// The values differ from those set again before reading, so a field missing from the file
	// would show up as a mismatch.
	umgebung_t::scroll_multiplier = -2;
	umgebung_t::day_night_cycle = true;
	umgebung_t::daynight_level = 3;
	umgebung_t::show_names = 7;
	umgebung_t::hide_buildings = 2;
	umgebung_t::message_flags[2] = 0x7777;
	umgebung_t::autosave = 6;
	umgebung_t::fps = 33;
	umgebung_t::minimap_mode = 32;
	umgebung_t::language_iso = "de";
	umgebung_t::sound_volume = 99;
	umgebung_t::music_shuffle = false;
	umgebung_t::tooltip_delay = 1234;
	umgebung_t::window_snap_distance = 3;
	umgebung_t::cursor_hide_range = 9;
	umgebung_t::visualize_schedule = false;
	umgebung_t::nickname = "Anna";
	umgebung_t::server_admin_pw = "sekrit-pw";
	umgebung_t::default_settings.set_groesse(640, 480);
	umgebung_t::default_settings.starting_year = 1977;
	umgebung_t::default_settings.set_freeplay(true);
	umgebung_t::default_settings.set_allow_player_change(0);
	std::string const path = temp_path("settings.xml");
	ASSERT_TRUE(umgebung_t::write_settings_xml(path.c_str()));
	// Taken after writing, because writing itself updates the frame timing in the default
	// settings. A copy made earlier would differ from what the file holds.
	settings_t const written = umgebung_t::default_settings;  // as written: frame timing taken in
	std::string const text = read_file(path);
	// rfind() with position 0 can match only at the very start, so this is a test for the prefix.
	EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<Kolvarion version=\"0.112.4\" pak=\"settings only\">\n", 0), 0u);
	EXPECT_EQ(text.find("sekrit-pw"), std::string::npos) << "the password must never be saved";
	EXPECT_NE(text.find("<umgebung_t>"), std::string::npos);
	EXPECT_NE(text.find("<einstellungen_t>"), std::string::npos);

	// A fresh start: built-in values, then the file.
	umgebung_t::default_settings = settings_t();
	umgebung_t::init();
	umgebung_t::scroll_multiplier = 1;
	umgebung_t::language_iso = "en";
	umgebung_t::nickname = "";
	// Set to 1 so that the 0 expected at the end cannot be a leftover.
	umgebung_t::server_announce = 1;
	ASSERT_TRUE(umgebung_t::read_settings_xml(path.c_str()));

	EXPECT_EQ(umgebung_t::scroll_multiplier, -2);
	EXPECT_TRUE(umgebung_t::day_night_cycle);
	EXPECT_EQ(umgebung_t::daynight_level, 3);
	EXPECT_EQ(umgebung_t::show_names, 7);
	EXPECT_EQ(umgebung_t::hide_buildings, 2);
	EXPECT_EQ(umgebung_t::message_flags[2], 0x7777);
	EXPECT_EQ(umgebung_t::autosave, 6);
	EXPECT_EQ(umgebung_t::fps, 33u);
	EXPECT_EQ(umgebung_t::minimap_mode, 32u);
	EXPECT_STREQ(umgebung_t::language_iso, "de");
	EXPECT_EQ(umgebung_t::sound_volume, 99);
	EXPECT_FALSE(umgebung_t::music_shuffle);
	EXPECT_EQ(umgebung_t::tooltip_delay, 1234u);
	EXPECT_EQ(umgebung_t::window_snap_distance, 3);
	EXPECT_EQ(umgebung_t::cursor_hide_range, 9);
	EXPECT_FALSE(umgebung_t::visualize_schedule);
	EXPECT_STREQ(umgebung_t::nickname, "Anna");

	// The file was written with free play on and player change set to 0. Reading must still give
	// false and 1, so the expected copy is adjusted before the comparison.
	settings_t expected = written;
	expected.set_freeplay(false);          // never carried into a new game
	expected.set_allow_player_change(1);
	expected.set_filename("");
	expect_same_settings(umgebung_t::default_settings, expected, false);
	EXPECT_EQ(umgebung_t::server_announce, 0);
}

// The version written here, 0.112.5, is one above the 0.112.4 that write_settings_xml() puts in
// its files. Reading must fail, leave the values alone and move the file to the same name with
// ".newer" added.
TEST_F(settings_xml, a_newer_file_is_set_aside_untouched)
{
	std::string const path = temp_path("settings.xml");
	std::string const newer = path + ".newer";
	// A leftover from an earlier run could otherwise pass for the file set aside.
	remove(newer.c_str());
	{
		// The inner block ends the life of the file object before the path is read and renamed.
		loadsave_t file;
		ASSERT_TRUE(file.wr_open(path.c_str(), loadsave_t::xml, "settings only/", "0.112.5"));
		umgebung_t::scroll_multiplier = 5;
		umgebung_t::rdwr(&file);
		umgebung_t::default_settings.rdwr(&file);
		ASSERT_EQ(file.close(), nullptr);
	}
	std::string const original = read_file(path);
	umgebung_t::scroll_multiplier = 1;
	umgebung_t::fps = 25;

	EXPECT_FALSE(umgebung_t::read_settings_xml(path.c_str()));
	// The file holds 5, so 1 shows that nothing was taken from it.
	EXPECT_EQ(umgebung_t::scroll_multiplier, 1);
	// Opening must fail, since the file has moved. If it is still there, the handle is closed
	// after the failed check.
	FILE* const gone = fopen(path.c_str(), "rb");
	EXPECT_EQ(gone, nullptr);
	if (gone) {
		fclose(gone);
	}
	EXPECT_EQ(read_file(newer), original);
}

TEST_F(settings_xml, missing_and_damaged_files_keep_the_built_in_values)
{
	EXPECT_FALSE(umgebung_t::read_settings_xml(temp_path("nothing-here.xml").c_str()));

	umgebung_t::scroll_multiplier = 4;
	umgebung_t::default_settings.starting_year = 1999;
	std::string const path = temp_path("settings.xml");
	ASSERT_TRUE(umgebung_t::write_settings_xml(path.c_str()));
	std::string const text = read_file(path);
	// Half the text is a file that starts well and breaks off. Reading is all or nothing: values
	// met before the break must not stay in the environment or the default settings.
	write_file(path, text.substr(0, text.size() / 2));

	umgebung_t::scroll_multiplier = 1;
	umgebung_t::default_settings.starting_year = 1930;
	EXPECT_FALSE(umgebung_t::read_settings_xml(path.c_str()));
	EXPECT_EQ(umgebung_t::scroll_multiplier, 1);
	EXPECT_EQ(umgebung_t::default_settings.get_starting_year(), 1930);
	EXPECT_EQ(umgebung_t::fps, 25u);
}

// New worlds start from the read map size: the new-world dialog divides by
// it and makes a world of it, so a side of no squares, or more than a world
// can have, is damage.
TEST_F(settings_xml, a_map_size_no_world_can_have_is_refused)
{
	// The check sits in reading, as writing accepts any size. One bad side is enough to refuse the
	// file, whichever side it is. Small and uneven maps such as 6x5 pass, and so does a side of
	// 32766.
	struct
	{
		sint32 x, y;
		bool refused;
	} const cases[] = { { 0, 256, true }, { 256, 0, true }, { -64, 128, true }, { 128, 40000, true },
	                    { 6, 5, false }, { 32766, 512, false } };
	for (auto const& c : cases) {
		umgebung_t::default_settings.set_groesse(c.x, c.y);
		umgebung_t::scroll_multiplier = 3;
		std::string const path = temp_path("settings.xml");
		ASSERT_TRUE(umgebung_t::write_settings_xml(path.c_str()));
		umgebung_t::default_settings.set_groesse(256, 256);
		umgebung_t::scroll_multiplier = 1;
		EXPECT_EQ(umgebung_t::read_settings_xml(path.c_str()), !c.refused) << c.x << "x" << c.y;
		// A refused file leaves the 256x256 set just before reading. Refused sizes such as 40000
		// never reach the koord.
		koord const size(c.refused ? 256 : c.x, c.refused ? 256 : c.y);
		EXPECT_EQ(umgebung_t::default_settings.get_groesse_x(), size.x) << c.x << "x" << c.y;
		EXPECT_EQ(umgebung_t::default_settings.get_groesse_y(), size.y) << c.x << "x" << c.y;
		// The multiplier is 3 in the file and 1 in memory, so it shows whether a refused size also
		// held back the rest of the file.
		EXPECT_EQ(umgebung_t::scroll_multiplier, c.refused ? 1 : 3) << c.x << "x" << c.y;
	}
}

// The sound window and the mixer take volumes of 0..255 only.
TEST_F(settings_xml, volumes_out_of_range_are_taken_to_the_nearer_end)
{
	struct
	{
		sint16 stored, read;
	} const cases[] = { { 1000, 255 }, { -20, 0 }, { 256, 255 }, { 0, 0 }, { 255, 255 }, { 90, 90 } };
	std::string const path = temp_path("settings.xml");
	for (auto const& c : cases) {
		// Writing stores the volume as it is, even 1000 or -20; only reading brings it into range.
		// A bad volume, unlike a bad map size, does not make the file fail.
		umgebung_t::sound_volume = c.stored;
		umgebung_t::music_volume = c.stored;
		umgebung_t::fps = 31;
		ASSERT_TRUE(umgebung_t::write_settings_xml(path.c_str()));
		// 127 is none of the expected results, so a volume that was not read cannot pass.
		umgebung_t::sound_volume = umgebung_t::music_volume = 127;
		umgebung_t::fps = 25;
		EXPECT_TRUE(umgebung_t::read_settings_xml(path.c_str())) << c.stored;
		EXPECT_EQ(umgebung_t::sound_volume, c.read) << c.stored;
		EXPECT_EQ(umgebung_t::music_volume, c.read) << c.stored;
		EXPECT_EQ(umgebung_t::fps, 31u) << "the rest of the file is kept";
	}
}

TEST_F(settings_xml, environment_gates)
{
	std::string const path = temp_path("env");

	// Before 110000 the 0x20 kind moves to the ticker; before 112003 the
	// 0x400 kind moves to the window.
	umgebung_t::message_flags[0] = 0;
	// The two kinds are spread over three of the four masks, one of which holds both: 0x420 is
	// 0x20 | 0x400. Afterwards each may remain only in its new place, mask 0 for 0x20 and mask 1
	// for 0x400.
	umgebung_t::message_flags[1] = 0x20;
	umgebung_t::message_flags[2] = 0x400;
	umgebung_t::message_flags[3] = 0x420;
	// This version lies below both limits, so one round trip covers both moves.
	write_environment(path, "0.109.999");
	read_environment(path);
	EXPECT_EQ(umgebung_t::message_flags[0], 0x20);
	EXPECT_EQ(umgebung_t::message_flags[1], 0x400);
	EXPECT_EQ(umgebung_t::message_flags[2], 0);
	EXPECT_EQ(umgebung_t::message_flags[3], 0);

	// The minimap mode as a bit number less one.
	umgebung_t::minimap_mode = 8;
	// The number serves as a landmark: the minimap mode is the next <i8> value after it in the XML
	// text.
	umgebung_t::freight_sort_mode = 77;  // stored just before it
	write_environment(path, "0.111.3", loadsave_t::xml);
	std::string const text = read_file(path);
	size_t const sort = text.find("<i8>77</i8>\n");
	ASSERT_NE(sort, std::string::npos);
	size_t const mode = text.find("<i8>", sort + 1);
	ASSERT_NE(mode, std::string::npos);
	// Mode 8 is bit 3, stored less one as 2. Reading reverses it: 1 << (2 + 1) = 8.
	EXPECT_EQ(text.substr(mode, 11), "<i8>2</i8>\n");
	umgebung_t::minimap_mode = 0;
	read_environment(path);
	EXPECT_EQ(umgebung_t::minimap_mode, 8u);
	umgebung_t::minimap_mode = 0;  // no bit: read back as 0
	write_environment(path, "0.111.3");
	// A mode other than 0 is set first, so the 0 has to come from reading.
	umgebung_t::minimap_mode = 4;
	read_environment(path);
	EXPECT_EQ(umgebung_t::minimap_mode, 0u);

	// Without a stored nickname the current one stays.
	umgebung_t::nickname = "Bert";
	// This version stores no nickname, so reading must not touch the current one.
	write_environment(path, "0.111.2");
	umgebung_t::nickname = "Carl";
	read_environment(path);
	EXPECT_STREQ(umgebung_t::nickname, "Carl");
	umgebung_t::nickname = "";
	// Here the nickname is stored, though empty, and it replaces the current one. An empty name in
	// the file differs from none at all.
	write_environment(path, "0.112.4");
	umgebung_t::nickname = "Dora";
	read_environment(path);
	EXPECT_STREQ(umgebung_t::nickname, "");
}
