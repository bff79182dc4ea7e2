#ifndef PLATFORM_SDL_MEDIA_H
#define PLATFORM_SDL_MEDIA_H

#include "../tpl/vector_tpl.h"
#include "media_backend.h"

struct Mix_Chunk;
struct _Mix_Music;

/**
 * Sound and music on SDL_mixer 1.2: samples on mixing channels, one song at
 * a time on the music channel. The audio device opens with the first of
 * sound or music and stays open for the program's life.
 */
class sdl_media_t : public media_backend_t
{
public:
	~sdl_media_t() override;

	bool open_sound() override { return open_device(); }
	int load_sample(char const* path) override;
	void play_sample(int sample, float volume) override;
	bool open_music() override { return open_device(); }
	int load_song(char const* path) override;
	void play_song(int song, float volume) override;
	void stop_song() override;
	void set_song_volume(float volume) override;
	bool is_song_playing() override;
	void close_music() override;

private:
	bool open_device();

	bool device_open = false;
	bool device_failed = false;
	vector_tpl<Mix_Chunk*> samples;
	vector_tpl<_Mix_Music*> songs;
};

#endif
