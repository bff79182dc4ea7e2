/*
 * Loads the optional "skin/" folders, entering each owner's folder first because that path is
 * relative to the working folder.
 */
#include "obj_reader.h"

#include <cstring>
#include <unistd.h>

#include "../../dataobj/translator.h"
#include "../../dataobj/umgebung.h"
#include "../../utils/log.h"

bool obj_reader_t::load_skins()
{
	char const* const program = umgebung_t::program_dir.get_str();
	char const* const text = translator::translate("Loading skins ...");
	if (chdir(program) == 0 && access("skin/", F_OK) == 0) {
		load("skin/", text);
	}
	char const* const user = umgebung_t::home_dir;
	// A null user folder, or one equal to the program folder, is passed over, so the same skins
	// are not loaded twice.
	if (user && strcmp(user, program) != 0 && chdir(user) == 0 && access("skin/", F_OK) == 0) {
		load("skin/", text);
	}
	if (chdir(program) != 0) {
		program_log->warning("obj_reader_t::load_skins()", "cannot change to %s", program);
	}
	// The button images of a window skin come with the skinned buttons.
	return true;
}
