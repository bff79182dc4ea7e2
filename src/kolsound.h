#ifndef KOLSOUND_H
#define KOLSOUND_H

#include "koltypes.h"

// Sound effects and background music as the program uses them: volumes and
// switches (kept in the environment), samples by number, and the song list
// of music/music.tab played in order or shuffled. Nothing here waits.

static constexpr int MAX_MIDI = 128;  // songs kept from music.tab

void sound_set_global_volume(int volume);  // 0..255
int sound_get_global_volume();
void sound_set_mute(bool on);              // stays off without system sound 15
bool sound_get_mute();                     // off, or no system sound 15
void sound_play(uint16 sample, uint8 volume);  // nothing for 0xFFFF or while sound is off

void midi_set_shuffle(bool shuffle);
bool midi_get_shuffle();
void midi_set_volume(int volume);          // 0..255
int midi_get_volume();
char const* midi_get_title(int song);      // "Invalid MIDI index!" outside the list
int midi_get_current();
bool midi_get_mute();                      // off, or no song loaded
bool midi_init(char const* directory);     // reads directory + "music/music.tab"; true when songs loaded
void midi_play(int song);
void midi_stop();
void midi_set_mute(bool on);
void check_midi();                         // starts another song when one ended or a change was asked
void midi_next();                          // the next song; made current at once while music is off
void midi_previous();                      // the song before; likewise
void midi_exit();                          // closes the music layer and forgets the songs

#endif
