#ifndef KOLMAIN_H
#define KOLMAIN_H

#include "koltypes.h"

class gui_frame_t;
class karte_t;

// The program's main routine: start-up, the world's runs and the shut-down.
// The exit code is 0 or 1.
int kolmain(int argc, char** argv);

// The argument at the first position of option plus index, or null: index 0
// asks whether the option is there, 1 for its value.
char const* get_option(int argc, char** argv, char const* option, int index);

void print_help();

// The user folder, ending in "/", with its subfolders made: the Linux data
// folder $XDG_DATA_HOME/kolvarion (by default ~/.local/share/kolvarion).
// Without either variable the program folder, with a message. Null when the
// folder cannot be made.
char const* get_home_folder();

// Runs the program folder's get_pak.sh with the single-user flag as its one
// argument; true when it ran and ended with 0.
bool download_pak_sets(char const* program_dir, bool single_user);

// Shows a window that must be answered and runs an event loop of its own
// until the window goes, the program is to quit or the stop test holds.
// With a world the world keeps stepping behind the window. The window
// layer owns the window from then on.
void modal_dialogue(gui_frame_t* gui, sint32 window_id, karte_t* welt, bool (*stop)());
bool modal_never_done();
bool modal_pak_chosen();
bool modal_language_chosen();
// The object-data chooser and the language question of the start-up.
void ask_pak_set();
void ask_language();

// The type sizes (-sizes) and the drawing profile (-times).
void show_sizes();
class karte_ansicht_t;
void show_times(karte_t* welt, karte_ansicht_t* view);

// The option values the Parts bound.
uint32 clamp_fps(char const* value);
sint16 clamp_startyear(char const* value);
// "<width>x<height>", each 0..32767 (0 takes the default); false leaves both as they are.
bool read_screen_size(char const* value, sint16& width, sint16& height);

#endif
