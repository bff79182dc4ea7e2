#ifndef DATAOBJ_KOORD_H
#define DATAOBJ_KOORD_H

#include "../koltypes.h"

class loadsave_t;

/**
 * A map square (x east, y south), or a step between squares, or a size.
 * Arithmetic is per component in 16 bits and wraps without a check.
 */
class koord
{
public:
	sint16 x;
	sint16 y;

	constexpr koord() : x(0), y(0) {}
	constexpr koord(short xp, short yp) : x(xp), y(yp) {}
	explicit koord(unsigned char ribi);  // the step of a direction mask 0..15
	explicit koord(signed char slope);   // the step of a slope code 0..15

	koord& operator+=(koord const& k) { x = (sint16)(x + k.x); y = (sint16)(y + k.y); return *this; }
	koord& operator-=(koord const& k) { x = (sint16)(x - k.x); y = (sint16)(y - k.y); return *this; }

	// A quarter turn clockwise on a map whose largest row index is y_size;
	// positions with both components negative (no position) stay as they are.
	void rotate90(sint16 y_size);

	char const* get_str() const;            // "x,y", or "koord invalid"; shared area
	char const* get_bracketed_str() const;  // "(x,y)", or "koord invalid"; shared area

	void rdwr(loadsave_t* file);

	// x drawn first, from the synchronised generator.
	static koord random(uint16 x_range, uint16 y_range);

	static koord const invalid;
	static koord const north;
	static koord const east;
	static koord const south;
	static koord const west;
	static koord const nsew[4];              // north, south, east, west
	static koord const eight_neighbours[8];  // from north-west anticlockwise
};

inline constexpr koord koord::invalid(-1, -1);
inline constexpr koord koord::north(0, -1);
inline constexpr koord koord::east(1, 0);
inline constexpr koord koord::south(0, 1);
inline constexpr koord koord::west(-1, 0);
inline constexpr koord koord::nsew[4] = { koord(0, -1), koord(0, 1), koord(1, 0), koord(-1, 0) };
inline constexpr koord koord::eight_neighbours[8] = {
	koord(-1, -1), koord(-1, 0), koord(-1, 1), koord(0, 1),
	koord(1, 1), koord(1, 0), koord(1, -1), koord(0, -1)
};

inline koord operator+(koord a, koord const& b) { return a += b; }
inline koord operator-(koord a, koord const& b) { return a -= b; }
inline koord operator-(koord const& a) { return koord((sint16)-a.x, (sint16)-a.y); }
// In unsigned arithmetic: a product beyond the int range keeps its low 16 bits
// instead of overflowing.
inline koord operator*(koord const& a, int factor)
{
	return koord((sint16)(uint16)((uint32)a.x * (uint32)factor), (sint16)(uint16)((uint32)a.y * (uint32)factor));
}
inline koord operator/(koord const& a, sint16 divisor) { return koord((sint16)(a.x / divisor), (sint16)(a.y / divisor)); }
inline bool operator==(koord const& a, koord const& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(koord const& a, koord const& b) { return !(a == b); }

// Straight steps between two squares: |dx| + |dy|.
inline uint32 koord_distance(koord const& a, koord const& b)
{
	int const dx = a.x - b.x;
	int const dy = a.y - b.y;
	return (uint32)((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy));
}

#endif
