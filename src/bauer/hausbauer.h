#ifndef BAUER_HAUSBAUER_H
#define BAUER_HAUSBAUER_H

#include "../besch/haus_besch.h"
#include "../boden/wege/waytype.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"
#include "../dataobj/koord3d.h"

class gebaeude_t;
class grund_t;
class karte_t;
class werkzeug_waehler_t;
class spieler_t;

/**
 * The registry of building descriptors: kept by name, sorted into lists by
 * kind once everything is loaded, and the choices of a building for cities,
 * attractions, monuments, headquarters and stations. Static members only.
 */
class hausbauer_t
{
public:
	static haus_besch_t const* monorail_foundation;  // "MonorailGround", or null

	// Keeps the descriptor by name; an earlier one of the name is replaced
	// and freed. Links every tile to it. Always true.
	static bool register_besch(haus_besch_t* besch);

	// Sorts the descriptors into the lists of their kinds. Always true.
	static bool alles_geladen();

	// Refills the unbuilt monuments for a new or loaded world.
	static void neue_karte();
	// The builders of the station-list buildings of subtype utyp and way
	// type wt available now, in station order.
	static void fill_menu(werkzeug_waehler_t* palette, haus_besch_t::utyp_t utyp, waytype_t wt, karte_t* welt);

	// Forgets and frees every descriptor and empties the lists (tests, the
	// end); the factories go first, since they refer to their buildings.
	static void clear_besch();

	// Frees a descriptor that no table keeps, with its tiles.
	static void free_besch(haus_besch_t* besch);

	static haus_besch_t const* get_besch(char const* name) { return besch_names.get(name); }
	static stringhashtable_tpl<haus_besch_t const*> const& get_all() { return besch_names; }

	// The tile of a named descriptor; an index beyond all tiles wraps round
	// (with a message), an unknown name gives null.
	static haus_tile_besch_t const* get_tile_by_name(char const* name, uint32 index);

	// The residential, commercial or industrial list; null for other types.
	static vector_tpl<haus_besch_t const*> const* get_city_buildings(haus_besch_t::gtyp_t typ);
	// City attractions (1), land attractions (2), unbuilt monuments (3), town halls (5); null otherwise.
	static vector_tpl<haus_besch_t const*> const* get_special_list(haus_besch_t::utyp_t utyp);
	static vector_tpl<haus_besch_t const*> const& get_headquarters() { return headquarters_list; }
	static vector_tpl<haus_besch_t const*> const& get_station_list() { return station_list; }

	// A city building of the lowest level at or above the wanted one that
	// fits date and climate (8: any climate); null when none fits.
	static haus_besch_t const* pick_residential(int level, uint16 time, int climate);
	static haus_besch_t const* pick_commercial(int level, uint16 time, int climate);
	static haus_besch_t const* pick_industrial(int level, uint16 time, int climate);

	// A city attraction (utyp 1) or town hall (5) with that extra value.
	static haus_besch_t const* pick_special(uint32 extra, haus_besch_t::utyp_t utyp, uint16 time, bool ignore_retire, int climate);
	static haus_besch_t const* waehle_sehenswuerdigkeit(uint16 time, bool ignore_retire, int climate);
	static haus_besch_t const* waehle_denkmal(uint16 time);
	static haus_besch_t const* find_headquarter(int level, uint16 time);
	static haus_besch_t const* pick_station_building(haus_besch_t::utyp_t utyp, uint32 waytype, uint16 time, uint8 enables);

	// Builds the whole building tile by tile with its origin at pos, each
	// square levelled with a foundation (water and docks excepted). extra
	// is the factory of a factory building, a halthandle_t* for a station
	// building. The first tile built; null when no tile could be.
	static gebaeude_t* baue(karte_t* welt, spieler_t* sp, koord3d pos, int layout, haus_besch_t const* besch,
	                        void* extra = nullptr);
	// The one tile of a stop building or depot at pos: station pieces of
	// many layouts join their neighbours of the same orientation. halt is
	// the stop (a halthandle_t*) a station building joins. The building,
	// a depot for depots; null for a depot of a way type without depots.
	static gebaeude_t* neues_gebaeude(karte_t* welt, spieler_t* sp, koord3d pos, int layout, haus_besch_t const* besch,
	                                  void* halt);
	// Removes the whole building gb belongs to (with its factory and stop
	// tiles) for sp and gives the squares their natural ground back.
	static void remove_building(karte_t* welt, spieler_t* sp, gebaeude_t* gb);

	// A building of one layout that cannot turn lies across its layout after
	// an odd number of quarter turns of the map, as its tiles keep their
	// places in the layout while the squares turn. placement_of gives the
	// north-west square of the building gb belongs to and the turn its tiles
	// lie with (0 as laid out, 1 or 3 across); tile_place where the tile
	// (x, y) of a layout of the given size stands from that square.
	static int placement_of(karte_t const* welt, gebaeude_t const* gb, koord3d& origin);
	static koord tile_place(koord size, int turn, sint16 x, sint16 y);
	// The squares the building covers from its north-west square.
	static koord extent(koord size, int turn) { return turn & 1 ? koord(size.y, size.x) : size; }

	static void denkmal_gebaut(haus_besch_t const* besch) { unbuilt_monuments.remove(besch); }
	static bool is_valid_denkmal(haus_besch_t const* besch) { return unbuilt_monuments.is_contained(besch); }

private:
	static void restore_natural_ground(karte_t* welt, grund_t* foundation);
	static void put_natural_ground(karte_t* welt, grund_t* foundation);
	// One tile of a building goes: its stop with it, natural ground under it.
	static void remove_part(karte_t* welt, spieler_t* sp, grund_t* gr, gebaeude_t* part);
	static haus_besch_t const* pick_city_building(vector_tpl<haus_besch_t const*> const& list, int level, uint16 time, int climate);
	static haus_besch_t const* pick_by_chance(vector_tpl<haus_besch_t const*> const& list, uint16 time, bool ignore_retire,
	                                          int climate);

	static stringhashtable_tpl<haus_besch_t const*> besch_names;
	static vector_tpl<haus_besch_t const*> residential_list;
	static vector_tpl<haus_besch_t const*> commercial_list;
	static vector_tpl<haus_besch_t const*> industrial_list;
	static vector_tpl<haus_besch_t const*> city_attractions;
	static vector_tpl<haus_besch_t const*> land_attractions;
	static vector_tpl<haus_besch_t const*> monuments;
	static vector_tpl<haus_besch_t const*> town_halls;
	static vector_tpl<haus_besch_t const*> headquarters_list;
	static vector_tpl<haus_besch_t const*> station_list;
	static vector_tpl<haus_besch_t const*> unbuilt_monuments;
};

#endif
