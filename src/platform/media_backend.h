#ifndef PLATFORM_MEDIA_BACKEND_H
#define PLATFORM_MEDIA_BACKEND_H

#include "../koltypes.h"

/**
 * What the dr_sound_* and dr_midi_* operations need of an audio back end:
 * WAV samples and MIDI songs by number. SDL_mixer plays them on a device;
 * the headless back end only keeps them and records what was played. Calls
 * never wait for playback.
 */
class media_backend_t
{
public:
	virtual ~media_backend_t() = default;

	virtual bool open_sound() = 0;                    // false when there is no audio device
	virtual int load_sample(char const* path) = 0;    // its number, -1 when it cannot be read
	virtual void play_sample(int sample, float volume) = 0;  // volume 0..1
	virtual bool open_music() = 0;                    // false when there is no audio device
	virtual int load_song(char const* path) = 0;      // its number, -1 when it cannot be read
	virtual void play_song(int song, float volume) = 0;
	virtual void stop_song() = 0;
	virtual void set_song_volume(float volume) = 0;
	virtual bool is_song_playing() = 0;
	virtual void close_music() = 0;                   // frees the songs
};

#endif
