/*
 * Plays samples and songs through SDL_mixer. open_device has to succeed first; until then loading
 * returns -1 and the playing calls do nothing. Loaded chunks and songs sit in two lists that own
 * them, and the index in the list is the number a caller passes back to play one.
 */
#include "sdl_media.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdio>

namespace {

constexpr int SAMPLE_RATE = 22050;
constexpr int SAMPLE_CHANNELS = 16;

int mixer_volume(float volume)
{
	// Adding 0.5 before the cast rounds to the nearest step: 0.7 of 128 is 89.6, becomes 90.1 and
	// is cut to 90.
	int const v = (int)(volume * MIX_MAX_VOLUME + 0.5f);
	return v < 0 ? 0 : (v > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : v);
}

} // namespace

sdl_media_t::~sdl_media_t()
{
	if (!device_open) {
		return;
	}
	close_music();
	// Channels stop before their chunks are freed, as a playing channel still reads its chunk.
	Mix_HaltChannel(-1);
	for (uint32 i = 0; i < samples.get_count(); i++) {
		Mix_FreeChunk(samples[i]);
	}
	Mix_CloseAudio();
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool sdl_media_t::open_device()
{
	if (device_open) {
		return true;
	}
	// A failed opening is remembered, so the message appears once and the device is not tried
	// again.
	if (device_failed) {
		return false;
	}
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
		fprintf(stderr, "No audio device: %s\n", SDL_GetError());
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		device_failed = true;
		return false;
	}
	Mix_AllocateChannels(SAMPLE_CHANNELS);
	device_open = true;
	return true;
}

int sdl_media_t::load_sample(char const* path)
{
	if (!device_open) {
		return -1;
	}
	Mix_Chunk* const chunk = Mix_LoadWAV(path);
	if (!chunk) {
		return -1;
	}
	samples.append(chunk);
	return (int)samples.get_count() - 1;
}

void sdl_media_t::play_sample(int sample, float volume)
{
	if (!device_open || sample < 0 || (uint32)sample >= samples.get_count()) {
		return;
	}
	// The volume belongs to the chunk, so copies of this sample still sounding change with it.
	Mix_VolumeChunk(samples[(uint32)sample], mixer_volume(volume));
	// Channel -1 takes a free channel; with all 16 busy the sample is dropped.
	Mix_PlayChannel(-1, samples[(uint32)sample], 0);
}

int sdl_media_t::load_song(char const* path)
{
	if (!device_open) {
		return -1;
	}
	Mix_Music* const song = Mix_LoadMUS(path);
	if (!song) {
		return -1;
	}
	songs.append(song);
	return (int)songs.get_count() - 1;
}

void sdl_media_t::play_song(int song, float volume)
{
	if (!device_open || song < 0 || (uint32)song >= songs.get_count()) {
		return;
	}
	Mix_VolumeMusic(mixer_volume(volume));
	Mix_PlayMusic(songs[(uint32)song], 1);
}

void sdl_media_t::stop_song()
{
	if (device_open) {
		Mix_HaltMusic();
	}
}

void sdl_media_t::set_song_volume(float volume)
{
	if (device_open) {
		Mix_VolumeMusic(mixer_volume(volume));
	}
}

bool sdl_media_t::is_song_playing()
{
	return device_open && Mix_PlayingMusic() != 0;
}

void sdl_media_t::close_music()
{
	if (!device_open) {
		return;
	}
	Mix_HaltMusic();
	for (uint32 i = 0; i < songs.get_count(); i++) {
		Mix_FreeMusic(songs[i]);
	}
	// Old song numbers are refused from here on, and the next loaded song is number 0 again.
	songs.clear();
}
