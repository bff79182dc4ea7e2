/*
 * Reads past an old smoke record; the name is freed at once, having only advanced the file.
 */
#include "raucher.h"

#include "../dataobj/loadsave.h"
#include "../kolmem.h"
#include "../utils/kolassert.h"

raucher_t::raucher_t(karte_t* welt_, loadsave_t* file) : ding_t(welt_)
{
	rdwr(file);
	set_flag(off_map);
}


void raucher_t::rdwr(loadsave_t* file)
{
	kol_assert(file->is_loading());
	ding_t::rdwr(file);
	char* name = nullptr;
	file->rdwr_str(name);
	xmalloc_free(name);
}
