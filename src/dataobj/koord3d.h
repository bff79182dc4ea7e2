#ifndef DATAOBJ_KOORD3D_H
#define DATAOBJ_KOORD3D_H

#include "koord.h"

/**
 * A ground level on a square: x and y as in koord, z the height level.
 * Arithmetic is per component (16, 16 and 8 bits) and wraps without a check.
 */
class koord3d
{
public:
	sint16 x;
	sint16 y;
	sint8 z;

	constexpr koord3d() : x(0), y(0), z(0) {}
	constexpr koord3d(short xp, short yp, signed char zp) : x(xp), y(yp), z(zp) {}
	constexpr koord3d(koord k, signed char zp) : x(k.x), y(k.y), z(zp) {}

	koord get_2d() const { return koord(x, y); }

	koord3d& operator+=(koord3d const& k) { x = (sint16)(x + k.x); y = (sint16)(y + k.y); z = (sint8)(z + k.z); return *this; }
	koord3d& operator-=(koord3d const& k) { x = (sint16)(x - k.x); y = (sint16)(y - k.y); z = (sint8)(z - k.z); return *this; }
	koord3d& operator+=(koord const& k) { x = (sint16)(x + k.x); y = (sint16)(y + k.y); return *this; }
	koord3d& operator-=(koord const& k) { x = (sint16)(x - k.x); y = (sint16)(y - k.y); return *this; }

	// A quarter turn clockwise; unlike koord there is no exception for
	// negative positions.
	void rotate90(sint16 y_size);

	char const* get_str() const;            // "x,y,z", or "koord3d invalid"; shared area
	char const* get_bracketed_str() const;  // "(x,y,z)", or "koord3d invalid"; shared area

	void rdwr(loadsave_t* file);

	static koord3d const invalid;
};

inline constexpr koord3d koord3d::invalid(-1, -1, -1);

inline koord3d operator+(koord3d a, koord3d const& b) { return a += b; }
inline koord3d operator-(koord3d a, koord3d const& b) { return a -= b; }
inline koord3d operator+(koord3d a, koord const& b) { return a += b; }
inline koord3d operator-(koord3d a, koord const& b) { return a -= b; }
inline bool operator==(koord3d const& a, koord3d const& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(koord3d const& a, koord3d const& b) { return !(a == b); }

#endif
