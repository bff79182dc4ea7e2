#include "kolsound.h"

#include <cstdio>
#include <cstring>

#include "besch/sound_besch.h"
#include "dataobj/umgebung.h"
#include "koltools.h"
#include "platform/kolaudio.h"
#include "utils/log.h"
#include "utils/plain_file.h"
#include "utils/plainstring.h"
#include "utils/read_line.h"

namespace {

int max_midi = -1;      // index of the last song loaded, -1 for none
int current_midi = -1;  // -1 until a song list was read
bool new_midi = false;  // a change of song was asked for
plainstring midi_title[MAX_MIDI];

// Cuts blanks, line ends and control characters from the end.
void trim_end(char* text)
{
	size_t n = strlen(text);
	while (n > 0 && (unsigned char)text[n - 1] <= 32) {
		text[--n] = 0;
	}
}

// The next line that is not a comment, as read_line gives it, but whole: the
// rest of a line longer than the buffer would shift every later pair of the
// song list.
char* read_list_line(char* buffer, int size, FILE* file)
{
	char* line;
	do {
		bool cut = false;
		line = read_cut_line(buffer, size, file, &cut);
		if (line && cut) {
			program_log->warning("midi_init()", "line longer than %d characters cut: '%s'", size - 1, buffer);
		}
	} while (line && line[0] == '#');
	return line;
}

} // namespace

void sound_set_global_volume(int volume)
{
	umgebung_t::sound_volume = (sint16)volume;
}

int sound_get_global_volume()
{
	return umgebung_t::sound_volume;
}

void sound_set_mute(bool on)
{
	// Without system sound 15 sound counts as off (sound_get_mute); switching
	// it on then would play the other sounds behind a check that still says
	// off, as music stays off without songs.
	umgebung_t::sound_off = on || sound_besch_t::get_compatible_sound_id(15) == -1;
}

bool sound_get_mute()
{
	return umgebung_t::sound_off || sound_besch_t::get_compatible_sound_id(15) == -1;
}

void sound_play(uint16 sample, uint8 volume)
{
	if (sample == 0xFFFF || umgebung_t::sound_off) {
		return;
	}
	// A volume setting outside 0..255 (a hand-edited settings file) must not wrap.
	int const setting = umgebung_t::sound_volume < 0 ? 0 : (umgebung_t::sound_volume > 255 ? 255 : umgebung_t::sound_volume);
	dr_sound_play(sample, (uint8)((volume * setting) >> 8));
}

void midi_set_shuffle(bool shuffle)
{
	umgebung_t::music_shuffle = shuffle;
}

bool midi_get_shuffle()
{
	return umgebung_t::music_shuffle;
}

void midi_set_volume(int volume)
{
	if (!umgebung_t::music_off && max_midi >= 0) {
		dr_midi_volume(volume);
	}
	umgebung_t::music_volume = (sint16)volume;
}

int midi_get_volume()
{
	return umgebung_t::music_volume;
}

char const* midi_get_title(int song)
{
	if (song < 0 || song > max_midi) {
		return "Invalid MIDI index!";
	}
	return midi_title[song];
}

int midi_get_current()
{
	return current_midi;
}

bool midi_get_mute()
{
	return umgebung_t::music_off || max_midi == -1;
}

bool midi_init(char const* directory)
{
	char path[1024];
	snprintf(path, sizeof(path), "%smusic/music.tab", directory);
	FILE* const file = fopen_plain(path, "rb");
	if (!file) {
		program_log->warning("midi_init()", "can't open file '%s' for reading.", path);
	}
	else {
		char name[256];
		char title[256];
		while (!feof(file)) {
			// A pair cut short by the end of the file (even a title without
			// its line end) is dropped.
			if (!read_list_line(name, sizeof(name), file) || feof(file) ||
			    !read_list_line(title, sizeof(title), file) || feof(file)) {
				break;
			}
			trim_end(name);
			if (strlen(name) < 3) {
				continue;
			}
			if (max_midi + 1 >= MAX_MIDI) {
				program_log->warning("midi_init()", "only %d songs are kept, '%s' and the rest are left out", MAX_MIDI, name);
				break;
			}
			char full_name[1024 + 256];
			snprintf(full_name, sizeof(full_name), "%s%s", directory, name);
			printf("  Reading MIDI file '%s' - %s", full_name, title);
			int const song = dr_midi_load(full_name);
			// A song that does not load keeps the list (and every title) as it was.
			if (song < 0 || song >= MAX_MIDI) {
				continue;
			}
			max_midi = song;
			trim_end(title);
			midi_title[song] = title;
		}
		fclose(file);
	}
	if (max_midi >= 0) {
		current_midi = 0;
	}
	return max_midi >= 0;
}

void midi_play(int song)
{
	if (song < 0 || song > max_midi) {
		program_log->warning("midi_play()", "MIDI index %d too high (total loaded: %d)", song, max_midi);
		return;
	}
	if (!midi_get_mute()) {
		dr_midi_play(song);
	}
}

void midi_stop()
{
	if (!midi_get_mute()) {
		dr_midi_stop();
	}
}

void midi_set_mute(bool on)
{
	if (on || max_midi == -1) {
		if (!umgebung_t::music_off) {
			dr_midi_stop();
		}
		umgebung_t::music_off = true;
		return;
	}
	if (umgebung_t::music_off) {
		umgebung_t::music_off = false;
		midi_play(current_midi);
	}
	dr_midi_volume(umgebung_t::music_volume);
}

void check_midi()
{
	if (midi_get_mute()) {
		return;
	}
	if (dr_midi_is_playing() >= 0 && !new_midi) {
		return;
	}
	if (umgebung_t::music_shuffle && max_midi > 1) {
		// Any song but the current one.
		int const r = (int)local_random_number((uint32)max_midi);
		current_midi = r >= current_midi ? r + 1 : r;
	}
	else {
		current_midi++;
		if (current_midi > max_midi) {
			current_midi = 0;
		}
	}
	midi_play(current_midi);
	program_log->message("check_midi()", "Playing MIDI %d", current_midi);
	new_midi = false;
}

void midi_next()
{
	if (midi_get_mute()) {
		// As a step back: no song change follows while music is off, so the
		// next song is made current at once; a change left waiting would skip
		// the song chosen as soon as music came on again.
		if (max_midi >= 0) {
			current_midi = current_midi >= 0 && current_midi < max_midi ? current_midi + 1 : 0;
		}
		return;
	}
	new_midi = true;
}

void midi_previous()
{
	if (midi_get_mute()) {
		// No song change follows while music is off, so the song before is
		// made current at once; two back and one on would leave the list.
		if (max_midi >= 0) {
			current_midi = current_midi > 0 && current_midi <= max_midi ? current_midi - 1 : max_midi;
		}
		return;
	}
	current_midi = current_midi != 0 ? current_midi - 2 : max_midi - 1;
	new_midi = true;
}

void midi_exit()
{
	if (max_midi >= 0) {
		dr_midi_exit();
	}
	for (plainstring& t : midi_title) {
		t = nullptr;
	}
	max_midi = -1;
	current_midi = -1;
	new_midi = false;
}
