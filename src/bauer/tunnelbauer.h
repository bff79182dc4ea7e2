#ifndef BAUER_TUNNELBAUER_H
#define BAUER_TUNNELBAUER_H

#include "../boden/wege/waytype.h"
#include "../dataobj/koord.h"
#include "../dataobj/koord3d.h"
#include "../koltypes.h"

class karte_t;
class werkzeug_waehler_t;
class spieler_t;
class tunnel_besch_t;
class weg_besch_t;

/**
 * The tunnel builder: the registry of tunnel descriptors (it owns them and
 * their tools), the search for a tunnel's far portal, and the building and
 * removal of a tunnel.
 */
class tunnelbauer_t
{
public:
	// Keeps the descriptor under its name, freeing an earlier one of that
	// name and its tool, and gives it a tunnel tool.
	static void register_besch(tunnel_besch_t const* besch);

	static tunnel_besch_t const* get_besch(char const* name);  // null for none

	// The cheapest to maintain of the tunnels of a way type that are at least
	// as fast as wanted, else the fastest; with a month other than 0 only
	// those available then. Null for none.
	static tunnel_besch_t const* find_tunnel(waytype_t wtyp, sint32 speed, uint16 time);

	// The far portal of a level tunnel from the portal at pos along zv for a
	// way type; the invalid position when there is none.
	static koord3d finde_ende(karte_t* welt, spieler_t* sp, koord3d pos, koord zv, waytype_t wegtyp, char const** msg);

	// A tunnel into the hill from the sloped ground-level tile at pos: the
	// whole tunnel, or a portal with one tile behind it. Null, else the
	// message key. Nothing changes before every check passed.
	static char const* baue(karte_t* welt, spieler_t* sp, koord pos, tunnel_besch_t const* besch, bool full_tunnel);

	// Frees every descriptor and tool (a new object data set, or a test).
	static void clear_besch();
	// Takes down the whole tunnel of which pos is a tile: null, or
	// "Der Tunnel ist nicht frei!\n" with nothing changed.
	static char const* remove(karte_t* welt, spieler_t* sp, koord3d pos, waytype_t wegtyp);
	// The builders of the tunnels of wt available now, in compare_tunnels order.
	static void fill_menu(werkzeug_waehler_t* palette, waytype_t wt, karte_t* welt);
	// Speed, then introduction, then name.
	static bool compare_tunnels(tunnel_besch_t const* a, tunnel_besch_t const* b);

private:
	// The tiles from start to end along zv, portals included. Always true.
	static bool baue(karte_t* welt, spieler_t* sp, koord3d start, koord3d end, koord zv, tunnel_besch_t const* besch);
	// A portal replacing the ground-level tile at pos, the tunnel leading along zv.
	static void baue_portal(karte_t* welt, spieler_t* sp, koord3d pos, koord zv, tunnel_besch_t const* besch,
	                        weg_besch_t const* weg_besch, sint64& cost);
};

#endif
