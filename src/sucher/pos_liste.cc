/*
 * Produces offsets from near to far without building or sorting a full list. Each open column
 * remembers its next y, best_column picks the column to use, and next_pos mirrors that offset into
 * up to four quadrants before moving the column on. pos_liste_wh_t turns each offset into one or
 * more rectangle corners, with the pending counters holding those still to give.
 */
#include "pos_liste.h"

pos_liste_t::pos_liste_t(sint16 const radius) :
	max_radius((sint16)(radius + 1)),
	columns(new sint16[(size_t)(radius + 1)])
{
	restart();
}


pos_liste_t::~pos_liste_t()
{
	delete[] columns;
}


void pos_liste_t::restart()
{
	column_count = 1;
	columns[0] = 0;
	current_column = 0;
	quadrant = 0;
}


sint16 pos_liste_t::best_column() const
{
	sint16 best = -1;
	sint16 best_dist = -1;  // 16 bits on purpose: the order beyond 32767 follows from it
	for (sint16 i = 0; i < column_count; i++) {
		sint16 const v = columns[i];
		// Such a y waits until more columns are open; once all are open it lies beyond the radius
		// and the column is used up.
		if (v >= column_count) {
			continue;
		}
		sint32 const dist = (sint32)i * i + (sint32)v * v;
		if (best_dist == -1 || best_dist > dist) {
			best = i;
			best_dist = (sint16)dist;
		}
	}
	// The first offset of the next column is nearer: with 4 columns open and (3, 3) next, 18
	// exceeds 16, so (4, 0) has to come first.
	if (column_count < max_radius && best_dist > column_count * column_count) {
		return -1;
	}
	return best;
}


bool pos_liste_t::next_pos(koord& pos)
{
	if (current_column != -1) {
		quadrant++;
		if (quadrant == 5) {
			quadrant = 1;
			columns[current_column]++;
			current_column = best_column();
			if (current_column == -1 && column_count < max_radius) {
				columns[column_count] = 0;
				column_count++;
				current_column = best_column();
			}
		}
	}
	if (current_column == -1) {
		return false;
	}
	// (0, y) and (x, 0) come once per sign, (0, 0) once.
	if (quadrant == 1 && current_column == 0) {
		quadrant += 2;
	}
	// Column 0 has just moved on to quadrant 3, so (0, 0) is pushed to 4 and comes once.
	if ((quadrant & 1) && columns[current_column] == 0) {
		quadrant++;
	}
	return get_pos(pos);
}


bool pos_liste_t::get_pos(koord& pos) const
{
	if (current_column == -1 || quadrant < 1 || quadrant > 4) {
		return false;
	}
	sint16 const v = columns[current_column];
	sint16 const x = quadrant <= 2 ? current_column : (sint16)-current_column;
	sint16 const y = (quadrant & 1) ? v : (sint16)-v;
	pos = koord(x, y);
	return true;
}


pos_liste_wh_t::pos_liste_wh_t(sint16 const radius, sint16 const w, sint16 const h) :
	pos_liste_t(radius)
{
	restart(w, h);
}


void pos_liste_wh_t::restart(sint16 const w, sint16 const h)
{
	width = w;
	height = h;
	pending_dy = 0;
	pending_dx = 0;
	pos_liste_t::restart();
}


bool pos_liste_wh_t::next_pos(koord& pos)
{
	koord p(0, 0);
	// Before the first step this leaves p at (0, 0), and the pending counters of 0 lead on to the
	// base class.
	get_pos(p);
	// At the centre both counters run, nested, through every placement covering it: 2 x 3 gives 6
	// corners, from (-1, -2) to (0, 0).
	if (p == koord(0, 0) && (pending_dx > 0 || pending_dy > 0)) {
		if (pending_dx > 0) {
			pending_dx--;
		}
		else {
			pending_dy--;
			pending_dx = (sint16)(width - 1);
		}
		pos = koord((sint16)-pending_dx, (sint16)-pending_dy);
		return true;
	}
	if (pending_dx > 0) {
		pending_dx--;
		pos = koord((sint16)(p.x - pending_dx), p.y > 0 ? p.y : (sint16)(p.y - height + 1));
		return true;
	}
	if (pending_dy > 0) {
		pending_dy--;
		pos = koord(p.x > 0 ? p.x : (sint16)(p.x - width + 1), (sint16)(p.y - pending_dy));
		return true;
	}
	if (!pos_liste_t::next_pos(p)) {
		return false;
	}
	if (p.y == 0) {
		pending_dy = (sint16)(height - 1);
	}
	if (p.x == 0) {
		pending_dx = (sint16)(width - 1);
	}
	// A negative offset names the rectangle's far side: x -2 with width 3 gives corner -4,
	// covering -4 to -2.
	pos = koord(p.x > 0 ? p.x : (sint16)(p.x - width + 1), p.y > 0 ? p.y : (sint16)(p.y - height + 1));
	return true;
}
