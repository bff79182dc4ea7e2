#ifndef KOLHALT_H
#define KOLHALT_H

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "halthandle_t.h"
#include "koltypes.h"
#include "tpl/slist_tpl.h"

class grund_t;
class karte_t;
class spieler_t;

/**
 * A stop. So far the node of the goods route search, the list of its
 * tiles, its owner and its station kinds are here; building, removing and
 * serving stops join them with the stops.
 */
class haltestelle_t
{
public:
	// Station kinds, one bit each.
	enum stationtyp {
		invalid = 0, loadingbay = 1, railstation = 2, dock = 4, busstop = 8, airstop = 16,
		monorailstop = 32, tramstop = 64, maglevstop = 128, narrowgaugestop = 256
	};

	// One ground of the stop.
	struct tile_t
	{
		grund_t* grund;  // not owned

		tile_t() : grund(nullptr) {}
		explicit tile_t(grund_t* gr) : grund(gr) {}
		bool operator==(tile_t const& o) const { return grund == o.grund; }
	};

	slist_tpl<tile_t> const& get_tiles() const { return tiles; }
	bool has_tiles() const { return !tiles.empty(); }

	// The square of the first tile; the invalid koord while there is none.
	koord get_init_pos() const { return init_pos; }

	// The first tile's ground position (its 2-D part); invalid without tiles.
	koord3d get_first_tile_pos3d() const;
	koord get_first_tile_pos() const;

	// The text of the first tile's ground: "Unnamed" without tiles, "Unknown"
	// when that ground carries no text. Not translated.
	char const* get_name() const;

	// The stop at pos that sp (null: anyone) may use: the ground's own, or on
	// water the nearest covering dock of sp, else of the public player.
	static halthandle_t lookup_halt_at(karte_t const* welt, koord3d pos, spieler_t const* sp);

	// The square of the tile nearest to p (|dx| + |dy|), the earlier tile on
	// a tie; the invalid koord without tiles.
	koord get_nearest_tile_pos(koord p) const;

	// Takes a ground out of the tile list; whether it was there.
	bool rem_grund(grund_t* gr);
	// Removes the stop's part at a position for a player; false when there
	// is no ground or no stop there.
	static bool remove(karte_t* welt, spieler_t* sp, koord3d pos);

	spieler_t* get_besitzer() const { return besitzer_p; }
	void set_besitzer(spieler_t* sp) { besitzer_p = sp; }
	uint16 get_station_type() const { return station_type; }
	void set_station_type(uint16 t) { station_type = t; }

	// A node of the goods route search, held by value in its heap: the stop
	// reached and the accumulated weight of the way to it, the heap's key.
	struct route_node_t
	{
		halthandle_t halt;
		uint16 weight;

		route_node_t() : halt(), weight(0) {}
		route_node_t(halthandle_t halt_, uint16 weight_) : halt(halt_), weight(weight_) {}

		uint16 operator*() const { return weight; }
	};

protected:
	koord init_pos = koord::invalid;  // kept equal to the first tile's square
	slist_tpl<tile_t> tiles;          // the first tile carries the name

private:
	spieler_t* besitzer_p = nullptr;
	uint16 station_type = invalid;
};

#endif
