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

// The option values the Parts bound.
uint32 clamp_fps(char const* value);
sint16 clamp_startyear(char const* value);

#endif
