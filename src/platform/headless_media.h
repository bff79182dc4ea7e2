#ifndef PLATFORM_HEADLESS_MEDIA_H
#define PLATFORM_HEADLESS_MEDIA_H

#include "../tpl/vector_tpl.h"
#include "../utils/plainstring.h"
#include "media_backend.h"

/**
 * Audio without a device, for headless runs: a sample or song "loads" when
 * its file can be read, and what would be played is recorded. A song plays
 * until the program says it has ended (finish_song), as a real one would end.
 */
class headless_media_t : public media_backend_t
{
public:
	bool open_sound() override { return true; }
	int load_sample(char const* path) override;
	void play_sample(int sample, float volume) override;
	bool open_music() override { return true; }
	int load_song(char const* path) override;
	void play_song(int song, float volume) override;
	void stop_song() override { playing = false; }
	void set_song_volume(float volume) override { song_volume = volume; }
	bool is_song_playing() override { return playing; }
	void close_music() override;

	// Inspection and scripting.
	uint32 get_sample_count() const { return samples.get_count(); }
	uint32 get_song_count() const { return songs.get_count(); }
	char const* get_song_path(uint32 i) const { return songs[i]; }
	int get_last_sample() const { return last_sample; }
	float get_last_sample_volume() const { return last_sample_volume; }
	uint32 get_samples_played() const { return samples_played; }
	int get_current_song() const { return current_song; }
	float get_song_volume() const { return song_volume; }
	void finish_song() { playing = false; }

private:
	static bool readable(char const* path);

	vector_tpl<plainstring> samples;
	vector_tpl<plainstring> songs;
	int last_sample = -1;
	float last_sample_volume = 0;
	uint32 samples_played = 0;
	int current_song = -1;
	float song_volume = 0;
	bool playing = false;
};

#endif
