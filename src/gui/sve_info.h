#ifndef GUI_SVE_INFO_H
#define GUI_SVE_INFO_H

#include "../koltypes.h"
#include "../utils/plainstring.h"

class loadsave_t;

// What the load and save dialog remembers of one savegame, so that an
// unchanged file need not be opened again to be listed.
class sve_info_t
{
public:
	sve_info_t() {}
	sve_info_t(char const* pak, sint64 modified, sint32 size) :
		pak_extension(pak), modified(modified), size(size), present(true)
	{
	}

	// The set's name, the time and the size; present is never stored.
	void rdwr(loadsave_t* file);

	plainstring pak_extension{ "" };
	sint64 modified = 0;
	sint32 size = 0;
	bool present = false;  // listed with this information in this run
};

#endif
