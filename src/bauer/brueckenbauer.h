#ifndef BAUER_BRUECKENBAUER_H
#define BAUER_BRUECKENBAUER_H

#include "../boden/wege/waytype.h"
#include "../dataobj/koord.h"
#include "../dataobj/koord3d.h"
#include "../koltypes.h"

class bruecke_besch_t;
class grund_t;
class karte_t;
class werkzeug_waehler_t;
class spieler_t;
class weg_besch_t;

/**
 * The bridge builder: the registry of bridge descriptors (it owns them and
 * their tools), the search for a bridge's end, and the building and
 * removal of a bridge.
 */
class brueckenbauer_t
{
public:
	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool, and gives it a bridge tool.
	static void register_besch(bruecke_besch_t const* besch);

	static bruecke_besch_t const* get_besch(char const* name);  // null for none

	// The cheapest to maintain of the bridges of a way type that are at least
	// as fast as wanted, else the fastest; with a month other than 0 only
	// those available then. Null for none.
	static bruecke_besch_t const* find_bridge(waytype_t wtyp, sint32 speed, uint16 time);

	// Whether a ground may carry a bridge head for the player.
	static bool ist_ende_ok(spieler_t* sp, grund_t const* gr);

	// Walks from a start position along a direction to the first tile where
	// a bridge of that type can end; the invalid position, with the reason
	// in msg (or none), when there is none. Route mode also ends on empty
	// flat land and limits the length by the settings.
	static koord3d finde_ende(karte_t* welt, spieler_t* sp, koord3d pos, koord zv, bruecke_besch_t const* besch,
	                          char const*& msg, bool route_mode, uint32 min_length);

	// A bridge from the way (or power line) that ends on a ground-level
	// tile, leading away from it: null, else the message key (empty for no
	// ground or descriptor). Nothing changes before every check passed.
	static char const* baue(karte_t* welt, spieler_t* sp, koord pos, bruecke_besch_t const* besch);

	// Builds a bridge between two ends that finde_ende accepts, with the way
	// (or power line) descriptor for its deck: null. It tests the ends no
	// further, but refuses with nothing changed an end that no end search
	// gives: "Bridge is too long for this type!\n" beyond the descriptor's
	// length or off the map, the empty text off the line along zv, off the
	// base or deck level, or without a ground.
	static char const* baue(karte_t* welt, spieler_t* sp, koord3d pos, koord3d end, koord zv,
	                        bruecke_besch_t const* besch, weg_besch_t const* weg_besch);

	// Frees every descriptor and tool (a new object data set, or a test).
	static void clear_besch();
	// Takes down the whole bridge of which pos is a tile: null, or
	// "Die Bruecke ist nicht frei!\n" with nothing changed.
	static char const* remove(karte_t* welt, spieler_t* sp, koord3d pos, waytype_t wegtyp);
	// The builders of the bridges of wt available now, slowest first.
	static void fill_menu(werkzeug_waehler_t* palette, waytype_t wt, karte_t* welt);

private:
	// A bridge head replacing the ground-level tile at pos, facing the bridge along zv.
	static void baue_ende(karte_t* welt, spieler_t* sp, koord3d pos, koord zv, bruecke_besch_t const* besch);
};

#endif
