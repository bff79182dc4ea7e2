/*
 * Implements the conversions of koord from direction masks and slope codes to steps, and its
 * rotation, text, stream and random functions.
 */
#include "koord.h"

#include <cstdio>

#include "../koltools.h"
#include "loadsave.h"
#include "xml_tag.h"

namespace {

// The step of each direction mask: the sum of its unit steps.
koord const ribi_steps[16] = {
	koord(0, 0), koord(0, -1), koord(1, 0), koord(1, -1),
	koord(0, 1), koord(0, 0), koord(1, 1), koord(1, 0),
	koord(-1, 0), koord(-1, -1), koord(0, 0), koord(0, -1),
	koord(-1, 1), koord(-1, 0), koord(0, 1), koord(0, 0)
};

// The step of each slope code; only the four single slopes have one.
koord slope_step(signed char slope)
{
	switch (slope) {
		case 3:  return koord(0, 1);
		case 6:  return koord(1, 0);
		case 9:  return koord(-1, 0);
		case 12: return koord(0, -1);
		default: return koord(0, 0);
	}
}

} // namespace

// Higher bits are masked off to stay inside the table. Opposite directions cancel out: mask 7
// gives (1, 0).
koord::koord(unsigned char ribi) : koord(ribi_steps[ribi & 15]) {}

koord::koord(signed char slope) : koord(slope_step(slope)) {}

void koord::rotate90(sint16 y_size)
{
	if (x < 0 && y < 0) {
		return;
	}
	// Held apart because y still needs the old x: with y_size 63, (10, 20) becomes (43, 10).
	sint16 const new_x = (sint16)(y_size - y);
	y = x;
	x = new_x;
}

char const* koord::get_str() const
{
	// The next call overwrites this text, so use or copy one result before asking for another.
	static char text[32];
	if (x == -1 && y == -1) {
		return "koord invalid";
	}
	snprintf(text, sizeof(text), "%i,%i", x, y);
	return text;
}

char const* koord::get_bracketed_str() const
{
	static char text[32];
	if (x == -1 && y == -1) {
		return "koord invalid";
	}
	snprintf(text, sizeof(text), "(%i,%i)", x, y);
	return text;
}

void koord::rdwr(loadsave_t* file)
{
	xml_tag_t tag(file, "koord");
	file->rdwr_i16(x);
	file->rdwr_i16(y);
}

koord koord::random(uint16 x_range, uint16 y_range)
{
	// Two statements fix the order of the draws; C++ leaves the evaluation order of function
	// arguments open.
	sint16 const rx = (sint16)random_number(x_range);
	sint16 const ry = (sint16)random_number(y_range);
	return koord(rx, ry);
}
