/*
 * Passes the program's sound and music calls on to one media back end, created at the first use.
 * Whether it is the headless or the SDL one follows from the display back end at that moment, so
 * that choice must be made earlier. The song number and music volume are kept here.
 */
#include "kolaudio.h"

#include <sys/stat.h>

#include <cstdio>

#include "headless_media.h"
#include "kolsys.h"
#include "sdl_media.h"

namespace {

media_backend_t* media = nullptr;
bool media_headless = false;
int playing_song = -1;       // -1 before the first song was played
float music_volume = 0.5f;

media_backend_t& active_media()
{
	if (!media) {
		media_headless = dr_get_backend_kind() == dr_backend_kind::headless;
		if (media_headless) {
			media = new headless_media_t();
		}
		else {
			media = new sdl_media_t();
		}
	}
	return *media;
}

// The sound and song lists name their files. Only a plain file is one: a
// device would read without end, and opening a pipe waits for a writer.
bool is_plain_file(char const* path)
{
	struct stat st;
	return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool dr_sound_init()
{
	printf("Sound system Initialise\n");
	printf("Wave File database\n");
	if (!active_media().open_sound()) {
		return false;
	}
	printf("Sound system Initalisation complete\n");
	return true;
}

int dr_sound_load(char const* filename)
{
	// An unsuitable file and a failed load both end as a negative number.
	int const sample = is_plain_file(filename) ? active_media().load_sample(filename) : -1;
	if (sample < 0) {
		printf("** Warning, unable to open wav file %s\n", filename);
		return -1;
	}
	printf("Load WAV (%d): %s\n", sample, filename);
	return sample;
}

void dr_sound_play(uint16 sample, uint8 volume)
{
	active_media().play_sample(sample, volume / 255.0f);
}

bool dr_midi_init()
{
	return active_media().open_music();
}

int dr_midi_load(char const* filename)
{
	return is_plain_file(filename) ? active_media().load_song(filename) : -1;
}

void dr_midi_play(int song)
{
	active_media().play_song(song, music_volume);
	playing_song = song;
}

void dr_midi_stop()
{
	if (playing_song >= 0) {
		active_media().stop_song();
	}
}

void dr_midi_volume(int volume)
{
	music_volume = volume / 255.0f;
	// Kept even when no song was played yet; dr_midi_play() passes it on.
	if (playing_song >= 0) {
		active_media().set_song_volume(music_volume);
	}
}

int dr_midi_is_playing()
{
	// Not a truth value: 0 means playing and -1 means silent.
	return playing_song >= 0 && active_media().is_song_playing() ? 0 : -1;
}

void dr_midi_exit()
{
	active_media().close_music();
	playing_song = -1;
}

headless_media_t* dr_headless_media()
{
	// Creates the back end if needed, as media_headless is not set before.
	active_media();
	return media_headless ? static_cast<headless_media_t*>(media) : nullptr;
}

void dr_media_reset()
{
	// Pointers from dr_headless_media() end here, and the next use chooses a back end afresh.
	delete media;
	media = nullptr;
	playing_song = -1;
	music_volume = 0.5f;
}
