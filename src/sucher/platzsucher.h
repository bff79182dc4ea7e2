#ifndef SUCHER_PLATZSUCHER_H
#define SUCHER_PLATZSUCHER_H

#include "../dataobj/koord.h"
#include "../koltypes.h"

class karte_t;

typedef uint16 climate_bits;  // bit n allows climate n

/**
 * Finds the nearest place around a start square where a rectangle of
 * b x h squares can go; the kinds decide what a good place is, square by
 * square (ist_feld_ok) or for the whole rectangle (ist_platz_ok).
 */
class platzsucher_t
{
public:
	explicit platzsucher_t(karte_t* welt) : welt(welt) {}
	virtual ~platzsucher_t() = default;

	// Every square of the rectangle, from the last row and column back.
	virtual bool ist_platz_ok(koord pos, sint16 b, sint16 h, climate_bits cl) const;
	virtual bool ist_feld_ok(koord pos, koord d, climate_bits cl) const;

	// The top-left square of the nearest accepted site, or the invalid
	// position. With rotate pointing to true and b != h the turned size is
	// tried too; *rotate then tells which one was found.
	koord suche_platz(koord start, sint16 b, sint16 h, climate_bits cl, bool* rotate = nullptr);

protected:
	// Whether any corner within the radius of start on the map is accepted.
	bool any_site(koord start, sint16 radius, sint16 w, sint16 h, climate_bits cl) const;

	karte_t* welt;
	sint16 b = 0;  // the unturned size under test, for the kinds' edge tests
	sint16 h = 0;
};

// A site the world's area test accepts for a building.
class bauplatz_sucher_t : public platzsucher_t
{
public:
	using platzsucher_t::platzsucher_t;
	bool ist_platz_ok(koord pos, sint16 b, sint16 h, climate_bits cl) const override;
};

#endif
