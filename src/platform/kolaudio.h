#ifndef PLATFORM_KOLAUDIO_H
#define PLATFORM_KOLAUDIO_H

#include "../koltypes.h"

class headless_media_t;

/**
 * The platform media layer: WAV samples and MIDI songs by number. With the
 * SDL display back end it plays through SDL_mixer (and reports failure when
 * there is no audio device); with the headless one it never opens a device
 * and only records what it would play.
 */

bool dr_sound_init();                          // false: no sound output
int dr_sound_load(char const* filename);       // the sample's number, -1 when it cannot be read
void dr_sound_play(uint16 sample, uint8 volume);  // volume 0..255

bool dr_midi_init();                           // false: no music output
int dr_midi_load(char const* filename);        // the song's number, -1 when it cannot be read
void dr_midi_play(int song);                   // at the music volume
void dr_midi_stop();
void dr_midi_volume(int volume);               // 0..255
int dr_midi_is_playing();                      // 0 while the song plays, -1 once it has ended
void dr_midi_exit();                           // frees the songs

headless_media_t* dr_headless_media();         // the headless media layer, null with SDL
void dr_media_reset();                         // forgets the media layer; the next call makes a new one

#endif
