/*
 * Checks that audio files can be read and records what would be played; the numbers handed out are
 * indices into the lists of paths.
 */
#include "headless_media.h"

#include <cstdio>

bool headless_media_t::readable(char const* path)
{
	FILE* const f = path ? fopen(path, "rb") : nullptr;
	if (!f) {
		return false;
	}
	// An empty file counts as unreadable.
	bool const has_bytes = fgetc(f) != EOF;
	fclose(f);
	return has_bytes;
}

int headless_media_t::load_sample(char const* path)
{
	if (!readable(path)) {
		return -1;
	}
	samples.append(plainstring(path));
	return (int)samples.get_count() - 1;
}

void headless_media_t::play_sample(int sample, float volume)
{
	if (sample < 0 || (uint32)sample >= samples.get_count()) {
		return;
	}
	last_sample = sample;
	last_sample_volume = volume;
	samples_played++;
}

int headless_media_t::load_song(char const* path)
{
	if (!readable(path)) {
		return -1;
	}
	songs.append(plainstring(path));
	return (int)songs.get_count() - 1;
}

void headless_media_t::play_song(int song, float volume)
{
	if (song < 0 || (uint32)song >= songs.get_count()) {
		return;
	}
	current_song = song;
	song_volume = volume;
	playing = true;
}

void headless_media_t::close_music()
{
	playing = false;
	songs.clear();
	// The cleared list makes old song numbers void, so none may stay current.
	current_song = -1;
}
