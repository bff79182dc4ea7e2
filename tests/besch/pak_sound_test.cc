// Sounds: the file cache, the system sounds of sound.tab and of SOUN nodes,
// the ambient sounds, and sound switched off.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "besch/sound_besch.h"
#include "dataobj/umgebung.h"
#include "pak_test_support.h"
#include "pakwriter/pak_pictures.h"
#include "platform/headless_media.h"
#include "platform/kolaudio.h"
#include "platform/kolsys.h"
#include "utils/cbuffer.h"

namespace {

// An object-data folder "pak/" with a sound folder, below a program folder
// of its own, played through the headless media layer.
class pak_sound : public testing::Test
{
protected:
	// Points the program at a private folder before a test runs. The old paths are copied first
	// because TearDown writes them back, and the media layer is reset so that samples of an
	// earlier test cannot spoil the sample counts checked here.
	void SetUp() override
	{
		saved_program_dir = umgebung_t::program_dir.get_str();
		// The path may hold a null pointer, and building a std::string from null is undefined, so
		// null is saved as an empty text.
		saved_pak = umgebung_t::pak_file_path.c_str() ? umgebung_t::pak_file_path.c_str() : "";
		umgebung_t::program_dir.clear();
		// append() adds to what the buffer holds, so without the clear() before it the temporary
		// folder would be tacked onto the old program path.
		umgebung_t::program_dir.append(dir.get().c_str());
		umgebung_t::pak_file_path = "pak/";
		std::filesystem::create_directories(dir.file("pak/sound"));
		dr_select_backend(dr_backend_kind::headless);
		dr_media_reset();
		media = dr_headless_media();
	}

	// Runs while the members below still exist, so the sounds are cleared with the log capture and
	// the readers still in place.
	void TearDown() override
	{
		sound_besch_t::clear();
		dr_media_reset();
		umgebung_t::program_dir.clear();
		umgebung_t::program_dir.append(saved_program_dir.c_str());
		umgebung_t::pak_file_path = saved_pak.c_str();
	}

	// A file of the sound folder.
	void write(std::string const& name, std::string const& content = "RIFF")
	{
		// The name is joined to the folder as it stands, so "../outside.wav" writes into pak/
		// itself. A failed ASSERT in this helper leaves only the helper; the test that called it
		// goes on.
		FILE* const f = fopen(dir.file("pak/sound/" + name).c_str(), "wb");
		ASSERT_NE(f, nullptr);
		fputs(content.c_str(), f);
		fclose(f);
	}

	// Members are destroyed in reverse order: the log is given back first, then the reader scope
	// ends, and the folder is removed last.
	temp_folder_t dir;
	reader_scope_t scope;
	log_capture_t log;
	headless_media_t* media = nullptr;
	std::string saved_program_dir, saved_pak;
};

} // namespace

TEST_F(pak_sound, a_file_is_loaded_once_and_failures_are_tried_again)
{
	write("horn.wav");
	sound_besch_t::init();
	EXPECT_STREQ(sound_besch_t::get_sound_folder(), dir.file("pak/sound/").c_str());
	sint16 const id = sound_besch_t::get_sound_id("horn.wav");
	ASSERT_NE(id, -1);
	// The second request must return the same id without a second sample; the count of 1 below
	// proves that the cache answered.
	EXPECT_EQ(sound_besch_t::get_sound_id("horn.wav"), id);
	EXPECT_EQ(media->get_sample_count(), 1u);
	EXPECT_TRUE(log.contains("successfully loaded sound horn.wav internal id " + std::to_string(id)));
	EXPECT_TRUE(log.contains("successfully retrieved sound horn.wav internal id " + std::to_string(id)));

	// A miss must not be remembered: the same name fails while the file is absent and succeeds
	// once it has been written, with no new init() between.
	EXPECT_EQ(sound_besch_t::get_sound_id("bell.wav"), -1);
	EXPECT_TRUE(log.contains("sound \"bell.wav\" not found"));
	write("bell.wav");
	EXPECT_NE(sound_besch_t::get_sound_id("bell.wav"), -1);
	EXPECT_EQ(sound_besch_t::get_sound_id(""), -1);
	EXPECT_EQ(sound_besch_t::get_sound_id(nullptr), -1);
}

// Object data names its sounds: a name that is absolute or climbs out of
// the sound folder would load any file as a sound.
TEST_F(pak_sound, a_name_that_leaves_the_sound_folder_is_not_loaded)
{
	// This file really exists, one level above the sound folder, so the -1 below cannot be put
	// down to a missing file.
	write("../outside.wav");
	write("inner.wav");
	sound_besch_t::init();
	// Three spellings of the same file: climbing at once, climbing only after a first folder (x/..
	// cancels out, the next .. leaves), and an absolute path.
	for (std::string const& name : { std::string("../outside.wav"), std::string("x/../../outside.wav"),
	                                  dir.file("pak/outside.wav") }) {
		EXPECT_EQ(sound_besch_t::get_sound_id(name.c_str()), -1) << name;
		EXPECT_TRUE(log.contains("sound \"" + name + "\" leaves the sound folder")) << name;
	}
	// No sample may have reached the media layer; a check made only after loading would still
	// return -1 but leave a count above 0.
	EXPECT_EQ(media->get_sample_count(), 0u);
	EXPECT_NE(sound_besch_t::get_sound_id("inner.wav"), -1);
}

TEST_F(pak_sound, sound_tab_and_ambient_sounds)
{
	write("click.wav");
	write("beaches.wav");
	write("tundra.wav");
	// Entry 3 has blanks before its name, entry 4 is empty and entry 5 names a file that does not
	// exist. The line with "-" ends the first object, so entry 6 is not read although its file is
	// there.
	write("sound.tab", "sound[3]=  click.wav\nsound[4]=\nsound[5]=missing.wav\n-\nsound[6]=click.wav\n");
	sound_besch_t::init();
	sint16 const click = sound_besch_t::get_sound_id("click.wav");
	EXPECT_EQ(sound_besch_t::compatible_sounds[3], click);
	EXPECT_EQ(sound_besch_t::compatible_sounds[4], -1);
	EXPECT_EQ(sound_besch_t::compatible_sounds[5], -1);
	EXPECT_EQ(sound_besch_t::compatible_sounds[6], -1);  // behind the first object
	EXPECT_TRUE(log.contains("assigned system sound 3 to sound click.wav (id=" + std::to_string(click) + ")"));
	EXPECT_NE(sound_besch_t::beach_sound_id, -1);
	EXPECT_EQ(sound_besch_t::forest_sound_id, -1);
	// Of the climate sounds only tundra.wav was written: slot 5 gets an id and its neighbour 4
	// stays at -1.
	EXPECT_NE(sound_besch_t::climate_sound_ids[5], -1);
	EXPECT_EQ(sound_besch_t::climate_sound_ids[4], -1);
	// Numbers are taken modulo 16.
	EXPECT_EQ(sound_besch_t::get_compatible_sound_id(19), click);
	// In C++ -1 % 16 is -1, which would index before the array; the wanted slot is 15.
	EXPECT_EQ(sound_besch_t::get_compatible_sound_id(-1), sound_besch_t::compatible_sounds[15]);
}

TEST_F(pak_sound, sound_nodes_provide_system_sounds_0_to_8)
{
	write("whistle.wav");
	write("steam.wav");
	sound_besch_t::init();
	// The first argument is the node version, the third the system sound number. Number 9 is out
	// of range and nothing.wav is missing, yet read_tree() must succeed: such nodes only leave
	// their slots at -1.
	ASSERT_TRUE(read_tree(root_node({ sound_node(1, "whistle.wav", 3), sound_node(1, "whistle.wav", 9),
	                                  sound_node(1, "nothing.wav", 2), sound_node(2, "steam.wav", 1, "steam.wav") })));
	sint16 const whistle = sound_besch_t::get_sound_id("whistle.wav");
	EXPECT_EQ(sound_besch_t::compatible_sounds[3], whistle);
	EXPECT_TRUE(log.contains("failed to register sound whistle.wav internal id " + std::to_string(whistle)));
	EXPECT_EQ(sound_besch_t::compatible_sounds[9], -1);
	EXPECT_EQ(sound_besch_t::compatible_sounds[2], -1);
	EXPECT_TRUE(log.contains("failed to register sound nothing.wav internal id -1"));
	EXPECT_TRUE(log.contains("sound whistle.wav registered at " + std::to_string(whistle)));
	// Version 2 loads its file at once and takes its sample as the number.
	sint16 const steam = sound_besch_t::get_sound_id("steam.wav");
	EXPECT_EQ(sound_besch_t::compatible_sounds[steam], steam);
}

TEST_F(pak_sound, damaged_sound_nodes_refuse_the_file)
{
	sound_besch_t::init();
	pak_node_t unversioned = named_node(obj_sound, "a.wav");
	// Two plain numbers without a version mark; the log below shows that this is taken as version
	// 0.
	unversioned.u16(1).u16(3);
	pak_node_t unterminated = named_node(obj_sound, "b.wav");
	// The length says 4, and after "b.wa" the place of the closing zero holds 'v'.
	unterminated.version(2).s16(1).u16(4).bytes("b.wa", 4).u8('v');
	// Each node gets a tree of its own, since one refused node refuses its whole file and would
	// hide the others.
	for (pak_node_t const& node : { unversioned, unterminated, sound_node(3, "c.wav", 1) }) {
		EXPECT_FALSE(read_tree(root_node({ node })));
	}
	EXPECT_TRUE(log.contains("version 0 not supported. File corrupt?"));
	EXPECT_TRUE(log.contains("version 3 not supported. File corrupt?"));
	EXPECT_TRUE(log.contains("holds a sound file name without its closing zero byte"));
}

TEST_F(pak_sound, without_sound_nothing_is_loaded)
{
	// The file exists but init() is not called in this test, so a lookup gives -1 and a sound node
	// still reads without error, leaving its slot at -1.
	write("horn.wav");
	EXPECT_EQ(sound_besch_t::get_sound_id("horn.wav"), -1);
	ASSERT_TRUE(read_tree(root_node({ sound_node(1, "horn.wav", 3) })));
	EXPECT_EQ(sound_besch_t::compatible_sounds[3], -1);
	EXPECT_TRUE(log.contains("sound horn.wav registered at 0"));
	EXPECT_EQ(media->get_sample_count(), 0u);
}
