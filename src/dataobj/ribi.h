#ifndef DATAOBJ_RIBI_H
#define DATAOBJ_RIBI_H

#include "../koltypes.h"
#include "koord3d.h"

/**
 * Direction masks: bit 1 north, 2 east, 4 south, 8 west. Every operation is
 * a lookup in a 16-entry table or a few bit operations; masks above 15 are
 * not passed.
 */
class ribi_t
{
public:
	typedef uint8 ribi;

	static constexpr ribi none = 0;
	static constexpr ribi north = 1;
	static constexpr ribi east = 2;
	static constexpr ribi south = 4;
	static constexpr ribi west = 8;
	static constexpr ribi all = 15;

	static ribi const nsew[4];  // the single directions: north, south, east, west

	static bool ist_einfach(ribi r) { return (flags[r & 15] & single) != 0; }     // exactly one direction
	static bool ist_gerade_ns(ribi r) { return (flags[r & 15] & straight_ns) != 0; }
	static bool ist_gerade_ow(ribi r) { return (flags[r & 15] & straight_ew) != 0; }
	static bool ist_gerade(ribi r) { return (flags[r & 15] & (straight_ns | straight_ew)) != 0; }
	static bool ist_kurve(ribi r) { return (flags[r & 15] & curve) != 0; }         // two directions at a right angle
	static bool is_twoway(ribi r) { return (flags[r & 15] & twoway) != 0; }
	static bool is_threeway(ribi r) { return (flags[r & 15] & threeway) != 0; }   // three or four directions

	static ribi doppelt(ribi r) { return doppelt_table[r & 15]; }          // 5 or 10 along a straight axis, else 0
	static ribi rueckwaerts(ribi r) { return rueckwaerts_table[r & 15]; }  // every direction reversed; 0 <-> 15
	static ribi get_forward(ribi r) { return forward_table[r & 15]; }      // where travel may go on
	static uint8 get_dir(ribi r) { return dir_table[r & 15]; }             // image direction 0..7

	// A quarter turn clockwise (N to E) and anticlockwise (N to W).
	static ribi rotate90(ribi r) { return (ribi)(((r << 1) | (r >> 3)) & 15); }
	static ribi rotate90l(ribi r) { return (ribi)(((r >> 1) | (r << 3)) & 15); }
	// An eighth turn of a single direction or a curve (N gives NE, NE gives E).
	static ribi rotate45(ribi r) { return ist_einfach(r) ? (ribi)(r | rotate90(r)) : (ribi)(rotate90(r) & r); }
	static ribi rotate45l(ribi r) { return ist_einfach(r) ? (ribi)(r | rotate90l(r)) : (ribi)(rotate90l(r) & r); }

	// One mask lies along one axis and the other along the other.
	static bool ist_orthogonal(ribi a, ribi b) { return (doppelt(a) | doppelt(b)) == all; }
	static bool is_right_angle(ribi a, ribi b)
	{
		return ist_gerade(a) ? ist_orthogonal(a, b) : (a != b && ((int)a - (int)b) % 3 == 0);
	}

private:
	enum {
		single = 1,
		straight_ns = 2,
		straight_ew = 4,
		curve = 8,
		twoway = 16,
		threeway = 32
	};

	static uint8 const flags[16];
	static ribi const doppelt_table[16];
	static ribi const rueckwaerts_table[16];
	static ribi const forward_table[16];
	static uint8 const dir_table[16];
};

// The directions of a step: west for x < 0, east for x > 0, north for y < 0,
// south for y > 0, combined. The two-position forms point from the first to
// the second; heights are ignored.
ribi_t::ribi ribi_from_koord(koord const& step);
ribi_t::ribi ribi_from_koord(koord const& from, koord const& to);
ribi_t::ribi ribi_from_koord(koord3d const& step);
ribi_t::ribi ribi_from_koord(koord3d const& from, koord3d const& to);

// The directions a way on the slope code can take.
ribi_t::ribi ribi_from_hang(sint8 slope);

#endif
