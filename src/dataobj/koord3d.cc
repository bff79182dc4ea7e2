/*
 * Rotates, prints and streams positions with a height, converting the height for old file
 * versions.
 */
#include "koord3d.h"

#include <cstdio>

#include "loadsave.h"
#include "xml_tag.h"

void koord3d::rotate90(sint16 y_size)
{
	sint16 const new_x = (sint16)(y_size - y);
	y = x;
	x = new_x;
}

char const* koord3d::get_str() const
{
	static char text[32];
	if (x == -1 && y == -1 && z == -1) {
		return "koord3d invalid";
	}
	snprintf(text, sizeof(text), "%i,%i,%i", x, y, z);
	return text;
}

char const* koord3d::get_bracketed_str() const
{
	static char text[32];
	if (x == -1 && y == -1 && z == -1) {
		return "koord3d invalid";
	}
	snprintf(text, sizeof(text), "(%i,%i,%i)", x, y, z);
	return text;
}

void koord3d::rdwr(loadsave_t* file)
{
	xml_tag_t tag(file, "koord3d");
	file->rdwr_i16(x);
	file->rdwr_i16(y);
	if (file->get_version() > 99004) {
		file->rdwr_i8(z);
	}
	else {
		// Old files kept the height in 1/16 steps.
		sint16 old_z = (sint16)(z == -1 ? -1 : z * 16);
		// The value -1 passes unscaled both ways, since -1 / 16 would truncate to 0 and turn an
		// invalid position into a real height. A height of 3 is stored as 48 and comes back as 3.
		file->rdwr_i16(old_z);
		z = (sint8)(old_z == -1 ? -1 : old_z / 16);
	}
}
