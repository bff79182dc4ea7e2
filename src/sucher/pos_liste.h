#ifndef SUCHER_POS_LISTE_H
#define SUCHER_POS_LISTE_H

#include "../dataobj/koord.h"
#include "../koltypes.h"

/**
 * The offsets around a centre in order of their squared distance: every
 * offset with |x| and |y| up to the radius exactly once. Each column x holds
 * the next y still to give; a new column opens when its first offset would
 * come next.
 */
class pos_liste_t
{
public:
	explicit pos_liste_t(sint16 radius);
	virtual ~pos_liste_t();

	pos_liste_t(pos_liste_t const&) = delete;
	pos_liste_t& operator=(pos_liste_t const&) = delete;

	void restart();
	// The next offset; false (pos unchanged) when the list is exhausted.
	virtual bool next_pos(koord& pos);
	// The current offset; false (pos unchanged) before the first or after the last.
	bool get_pos(koord& pos) const;

private:
	sint16 best_column() const;  // -1 when a new column must open first or none is left

	sint16 max_radius;
	sint16* columns;
	sint16 column_count;
	sint16 current_column;
	sint16 quadrant;  // 1 (+x,+y), 2 (+x,-y), 3 (-x,+y), 4 (-x,-y); 0 before the first step
};

/**
 * The top-left corners of w x h rectangles around a centre, nearest
 * rectangles first: an offset off the axes gives the one rectangle whose
 * nearest corner lies there, one on an axis every placement covering that
 * row or column.
 */
class pos_liste_wh_t : public pos_liste_t
{
public:
	pos_liste_wh_t(sint16 radius, sint16 w, sint16 h);

	void restart(sint16 w, sint16 h);
	bool next_pos(koord& pos) override;

private:
	sint16 width;
	sint16 height;
	sint16 pending_dx;
	sint16 pending_dy;
};

#endif
