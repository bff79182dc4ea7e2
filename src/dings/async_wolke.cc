/*
 * Reads one old cloud record, drops its 32-bit value and marks the object with off_map.
 */
#include "async_wolke.h"

#include "../dataobj/loadsave.h"
#include "../utils/kolassert.h"

async_wolke_t::async_wolke_t(karte_t* welt_, loadsave_t* file) : ding_t(welt_)
{
	rdwr(file);
	set_flag(off_map);
}


void async_wolke_t::rdwr(loadsave_t* file)
{
	kol_assert(file->is_loading());
	ding_t::rdwr(file);
	uint32 dummy = 0;
	file->rdwr_i32(dummy);
}
