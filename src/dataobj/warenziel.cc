/*
 * Passes one record through locals, so no value outlives the call.
 */
#include "warenziel.h"

#include "koord.h"
#include "loadsave.h"

void warenziel_t::rdwr(loadsave_t* file)
{
	koord position;
	position.rdwr(file);
	char name[256] = "";
	file->rdwr_str(name, sizeof(name));
}
