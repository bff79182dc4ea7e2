/*
 * Passes one entry through the file; the order of the calls is the stored layout.
 */
#include "sve_info.h"

#include "../dataobj/loadsave.h"


void sve_info_t::rdwr(loadsave_t* const file)
{
	file->rdwr_str(pak_extension);
	file->rdwr_i64(modified);
	file->rdwr_i32(size);
}
