#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "besch/sound_besch.h"
#include "dataobj/umgebung.h"
#include "kolsound.h"
#include "platform/headless_media.h"
#include "platform/kolaudio.h"
#include "platform/kolsys.h"

namespace {

// Sound and music over the headless media layer, in a folder of its own.
class sound_music : public testing::Test
{
protected:
	void SetUp() override
	{
		dr_select_backend(dr_backend_kind::headless);
		dr_media_reset();
		media = dr_headless_media();
		ASSERT_NE(media, nullptr);
		umgebung_t::sound_volume = 127;
		umgebung_t::music_volume = 127;
		umgebung_t::sound_off = false;
		umgebung_t::music_off = false;
		umgebung_t::music_shuffle = false;
		dir = std::string(testing::TempDir()) + "kol_sound_" + std::to_string(getpid()) + "/";
		ASSERT_EQ(system(("mkdir -p '" + dir + "music'").c_str()), 0);
	}

	void TearDown() override
	{
		midi_exit();
		dr_media_reset();
		EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
	}

	void write(std::string const& name, std::string const& content)
	{
		FILE* f = fopen((dir + name).c_str(), "wb");
		ASSERT_NE(f, nullptr);
		fwrite(content.data(), 1, content.size(), f);
		fclose(f);
	}

	// n songs music/s0.mid ... with titles "Song 0" ...
	void songs(int n)
	{
		std::string tab;
		for (int i = 0; i < n; i++) {
			write("music/s" + std::to_string(i) + ".mid", "MThd");
			tab += "music/s" + std::to_string(i) + ".mid\nSong " + std::to_string(i) + "\n";
		}
		write("music/music.tab", tab);
		testing::internal::CaptureStdout();
		ASSERT_TRUE(midi_init(dir.c_str()));
		testing::internal::GetCapturedStdout();
	}

	headless_media_t* media = nullptr;
	std::string dir;
};

TEST_F(sound_music, sample_volume_is_the_product_of_both)
{
	write("click.wav", "RIFF");
	testing::internal::CaptureStdout();
	ASSERT_TRUE(dr_sound_init());
	EXPECT_EQ(dr_sound_load((dir + "click.wav").c_str()), 0);
	EXPECT_EQ(dr_sound_load((dir + "none.wav").c_str()), -1);
	std::string const out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Sound system Initalisation complete"), std::string::npos);
	EXPECT_NE(out.find("Load WAV (0): " + dir + "click.wav"), std::string::npos);
	EXPECT_NE(out.find("** Warning, unable to open wav file " + dir + "none.wav"), std::string::npos);

	sound_play(0, 255);
	EXPECT_EQ(media->get_last_sample(), 0);
	EXPECT_FLOAT_EQ(media->get_last_sample_volume(), 126 / 255.0f);
	sound_set_global_volume(255);
	sound_play(0, 128);
	EXPECT_FLOAT_EQ(media->get_last_sample_volume(), 127 / 255.0f);
	EXPECT_EQ(sound_get_global_volume(), 255);

	uint32 const played = media->get_samples_played();
	sound_play(0xFFFF, 255);
	sound_set_mute(true);
	sound_play(0, 255);
	EXPECT_EQ(media->get_samples_played(), played);
}

// The lists name their files; a device or a pipe named there is no sound:
// reading one would never end, or wait for a writer.
TEST_F(sound_music, only_plain_files_load_as_samples_and_songs)
{
	std::string const pipe = dir + "music/pipe.mid";
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	ASSERT_TRUE(dr_sound_init());
	ASSERT_TRUE(dr_midi_init());
	ASSERT_EQ(dr_sound_load("/dev/zero"), -1);
	ASSERT_EQ(dr_midi_load("/dev/zero"), -1);
	EXPECT_EQ(dr_sound_load(pipe.c_str()), -1);
	EXPECT_EQ(dr_midi_load(pipe.c_str()), -1);
	EXPECT_EQ(dr_midi_load(dir.c_str()), -1);
	ASSERT_EQ(mkfifo((dir + "music/music.tab").c_str(), 0600), 0);
	EXPECT_FALSE(midi_init(dir.c_str())) << "a pipe as the song list";
}

// Without system sound 15 sound counts as off, and switching it on leaves
// it off, as music stays off without songs: the sound window's check, which
// stays pressed then, tells the truth, and a second click can still mute.
TEST_F(sound_music, sound_is_mute_without_system_sound_15)
{
	write("click.wav", "RIFF");
	testing::internal::CaptureStdout();
	ASSERT_TRUE(dr_sound_init());
	ASSERT_EQ(dr_sound_load((dir + "click.wav").c_str()), 0);
	testing::internal::GetCapturedStdout();
	sint16 const old = sound_besch_t::compatible_sounds[15];
	sound_besch_t::compatible_sounds[15] = -1;
	EXPECT_TRUE(sound_get_mute());
	sound_set_mute(false);
	EXPECT_TRUE(sound_get_mute());
	EXPECT_TRUE(umgebung_t::sound_off);
	sound_play(0, 255);
	EXPECT_EQ(media->get_samples_played(), 0u) << "muted as the window shows";

	sound_besch_t::compatible_sounds[15] = 0;
	sound_set_mute(false);
	EXPECT_FALSE(sound_get_mute());
	sound_play(0, 255);
	EXPECT_EQ(media->get_samples_played(), 1u);
	sound_set_mute(true);
	EXPECT_TRUE(sound_get_mute());
	sound_besch_t::compatible_sounds[15] = old;
}

TEST_F(sound_music, music_tab_pairs)
{
	write("music/a.mid", "MThd");
	write("music/b.mid", "MThd");
	write("music/c.mid", "MThd");
	write("music/music.tab",
		"# songs\n"
		"music/a.mid\n"
		"Song A\n"
		"xy\n"                     // two characters: skipped
		"Too short\n"
		"music/missing.mid\n"      // does not load: keeps the titles
		"Missing song\n"
		"music/b.mid  \n"
		"Song B \t\r\n"
		"music/c.mid\n"
		"Song C");                 // no line end: dropped
	testing::internal::CaptureStdout();
	EXPECT_TRUE(midi_init(dir.c_str()));
	std::string const out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("  Reading MIDI file '" + dir + "music/a.mid' - Song A\n"), std::string::npos);
	EXPECT_EQ(media->get_song_count(), 2u);
	EXPECT_STREQ(midi_get_title(0), "Song A");
	EXPECT_STREQ(midi_get_title(1), "Song B");
	EXPECT_STREQ(midi_get_title(2), "Invalid MIDI index!");
	EXPECT_STREQ(midi_get_title(-1), "Invalid MIDI index!");
	EXPECT_EQ(midi_get_current(), 0);
	EXPECT_FALSE(midi_get_mute());

	midi_play(5);  // beyond the list: only a warning
	EXPECT_EQ(media->get_current_song(), -1);
}

// The rest of a line longer than the buffer must not be read as the next
// line: it would shift every later pair (titles read as file names).
TEST_F(sound_music, an_overlong_line_keeps_the_later_pairs)
{
	write("music/a.mid", "MThd");
	write("music/b.mid", "MThd");
	write("music/c.mid", "MThd");
	std::string const long_title(300, 'T');
	std::string const long_comment = "#" + std::string(400, 'c');
	write("music/music.tab",
		long_comment + "\n"
		"music/a.mid\n" + long_title + "\n"
		"music/" + std::string(300, 'n') + ".mid\nLost song\n"
		"music/b.mid\nSong B\n"
		"music/c.mid\nSong C\n");
	testing::internal::CaptureStdout();
	EXPECT_TRUE(midi_init(dir.c_str()));
	testing::internal::GetCapturedStdout();
	ASSERT_EQ(media->get_song_count(), 3u);
	EXPECT_EQ(std::string(midi_get_title(0)), long_title.substr(0, 255));
	EXPECT_STREQ(midi_get_title(1), "Song B");
	EXPECT_STREQ(midi_get_title(2), "Song C");
	EXPECT_EQ(std::string(media->get_song_path(2)), dir + "music/c.mid");
}

TEST_F(sound_music, no_music_tab_keeps_music_off)
{
	EXPECT_FALSE(midi_init(dir.c_str()));
	EXPECT_TRUE(midi_get_mute());
	EXPECT_EQ(midi_get_current(), -1);
	midi_set_mute(true);
	midi_set_mute(false);
	EXPECT_TRUE(umgebung_t::music_off);
	EXPECT_TRUE(midi_get_mute());
}

TEST_F(sound_music, the_title_table_is_bounded)
{
	songs(MAX_MIDI + 2);
	EXPECT_EQ(media->get_song_count(), (uint32)MAX_MIDI);
	EXPECT_STREQ(midi_get_title(MAX_MIDI - 1), "Song 127");
	EXPECT_STREQ(midi_get_title(MAX_MIDI), "Invalid MIDI index!");
}

TEST_F(sound_music, next_previous_and_ended_songs_in_order)
{
	songs(5);
	midi_play(0);
	EXPECT_EQ(media->get_current_song(), 0);
	check_midi();
	EXPECT_EQ(media->get_current_song(), 0);  // still playing, nothing asked
	midi_next();
	check_midi();
	EXPECT_EQ(midi_get_current(), 1);
	media->finish_song();
	check_midi();
	EXPECT_EQ(media->get_current_song(), 2);
	midi_next();
	check_midi();
	EXPECT_EQ(midi_get_current(), 3);
	midi_previous();
	check_midi();
	EXPECT_EQ(media->get_current_song(), 2);   // from 3 back to 2
	midi_previous();
	check_midi();
	EXPECT_EQ(midi_get_current(), 1);
	midi_previous();
	check_midi();
	EXPECT_EQ(midi_get_current(), 0);
	midi_previous();
	check_midi();
	EXPECT_EQ(media->get_current_song(), 4);   // from 0 back to the last
	media->finish_song();
	check_midi();
	EXPECT_EQ(midi_get_current(), 0);          // past the last: the first
}

// With music off no song change follows a step back, which must still leave
// a song of the list current: the one before, as with music on.
TEST_F(sound_music, previous_while_music_is_off_steps_back_one_song)
{
	songs(5);
	midi_set_mute(true);
	for (int expect : { 4, 3, 2, 1, 0, 4 }) {
		midi_previous();
		check_midi();
		EXPECT_EQ(midi_get_current(), expect);
	}
	midi_previous();
	midi_set_mute(false);
	EXPECT_EQ(media->get_current_song(), 3);  // the song chosen plays
	check_midi();
	EXPECT_EQ(media->get_current_song(), 3);
}

// Likewise a step on: the next song becomes current at once, and no change
// waits to skip the song chosen when music comes on again.
TEST_F(sound_music, next_while_music_is_off_steps_on_one_song)
{
	songs(3);
	midi_set_mute(true);
	for (int expect : { 1, 2, 0, 1 }) {
		midi_next();
		check_midi();
		EXPECT_EQ(midi_get_current(), expect);
	}
	midi_set_mute(false);
	EXPECT_EQ(media->get_current_song(), 1);  // the song chosen plays
	check_midi();
	EXPECT_EQ(media->get_current_song(), 1) << "and is not skipped at once";
}

TEST_F(sound_music, shuffle)
{
	songs(2);
	midi_set_shuffle(true);
	EXPECT_TRUE(midi_get_shuffle());
	midi_play(0);
	for (int expect : { 1, 0, 1, 0 }) {
		midi_next();
		check_midi();
		EXPECT_EQ(midi_get_current(), expect);  // two songs: in order
	}
	midi_exit();
	dr_media_reset();
	media = dr_headless_media();

	songs(5);
	std::set<int> seen;
	int previous = midi_get_current();
	for (int i = 0; i < 60; i++) {
		midi_next();
		check_midi();
		EXPECT_NE(midi_get_current(), previous);
		EXPECT_GE(midi_get_current(), 0);
		EXPECT_LE(midi_get_current(), 4);
		previous = midi_get_current();
		seen.insert(previous);
	}
	EXPECT_EQ(seen.size(), 5u);
}

TEST_F(sound_music, switching_music_and_its_volume)
{
	songs(3);
	midi_set_mute(true);
	EXPECT_TRUE(midi_get_mute());
	midi_play(1);
	EXPECT_EQ(media->get_current_song(), -1);  // off: nothing plays
	check_midi();
	EXPECT_EQ(media->get_current_song(), -1);
	midi_set_volume(204);
	EXPECT_EQ(midi_get_volume(), 204);
	midi_set_mute(false);
	EXPECT_FALSE(midi_get_mute());
	EXPECT_EQ(media->get_current_song(), 0);    // the current song starts again
	EXPECT_FLOAT_EQ(media->get_song_volume(), 204 / 255.0f);
	midi_set_volume(51);
	EXPECT_FLOAT_EQ(media->get_song_volume(), 51 / 255.0f);
	EXPECT_EQ(dr_midi_is_playing(), 0);
	midi_set_mute(true);
	EXPECT_EQ(dr_midi_is_playing(), -1);
}

} // namespace

namespace {

// A WAV file of our own: 16-bit mono PCM, a short square wave.
std::string tiny_wav()
{
	auto u32 = [](uint32 v) { return std::string{ (char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24) }; };
	auto u16 = [](uint16 v) { return std::string{ (char)v, (char)(v >> 8) }; };
	std::string samples;
	for (int i = 0; i < 2205; i++) {
		samples += u16((uint16)((i / 25) % 2 ? 8000 : -8000));
	}
	return "RIFF" + u32(36 + (uint32)samples.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
	       u32(44100) + u16(2) + u16(16) + "data" + u32((uint32)samples.size()) + samples;
}

// SDL_mixer on SDL's dummy audio driver, and without any audio device.
class sdl_media : public testing::Test
{
protected:
	void SetUp() override
	{
		dr_select_backend(dr_backend_kind::sdl);
		dr_media_reset();
	}
	void TearDown() override
	{
		dr_media_reset();
		dr_select_backend(dr_backend_kind::headless);
		unsetenv("SDL_AUDIODRIVER");
	}
};

TEST_F(sdl_media, plays_a_wav_on_the_dummy_driver)
{
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	std::string const path = std::string(testing::TempDir()) + "kol_tiny_" + std::to_string(getpid()) + ".wav";
	FILE* f = fopen(path.c_str(), "wb");
	std::string const wav = tiny_wav();
	fwrite(wav.data(), 1, wav.size(), f);
	fclose(f);
	testing::internal::CaptureStdout();
	bool const ok = dr_sound_init();
	int const sample = ok ? dr_sound_load(path.c_str()) : -2;
	int const broken = ok ? dr_sound_load("/nonexistent.wav") : -2;
	testing::internal::GetCapturedStdout();
	remove(path.c_str());
	ASSERT_TRUE(ok);
	EXPECT_EQ(dr_headless_media(), nullptr);
	EXPECT_EQ(sample, 0);
	EXPECT_EQ(broken, -1);
	dr_sound_play(0, 200);
	dr_sound_play(7, 200);  // no such sample: nothing
	EXPECT_TRUE(dr_midi_init());
	EXPECT_EQ(dr_midi_load("/nonexistent.mid"), -1);
	EXPECT_EQ(dr_midi_is_playing(), -1);
}

TEST_F(sdl_media, no_device_tells_the_caller)
{
	setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	bool const sound = dr_sound_init();
	bool const music = dr_midi_init();
	testing::internal::GetCapturedStderr();
	testing::internal::GetCapturedStdout();
	EXPECT_FALSE(sound);
	EXPECT_FALSE(music);
	EXPECT_EQ(dr_sound_load("/nonexistent.wav"), -1);
	dr_sound_play(0, 255);
}

} // namespace
