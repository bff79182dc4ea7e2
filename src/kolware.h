#ifndef KOLWARE_H
#define KOLWARE_H

#include "dataobj/koord.h"
#include "halthandle_t.h"
#include "koltypes.h"
#include "tpl/vector_tpl.h"

class karte_t;
class loadsave_t;
class spieler_t;
class ware_besch_t;

/**
 * A packet of goods of one type on its way: an amount, the square it is
 * bound for, the stop where it leaves the network and the next stop where
 * it leaves a vehicle. A plain value: it owns nothing and names stops by
 * handle, so a deleted stop leaves an unbound handle behind.
 */
class ware_t
{
public:
	static constexpr uint32 max_amount = (1u << 23) - 1;  // what the amount field holds

	// Entry i: the descriptor of goods index i; null past the last good and
	// for the empty goods (index 2).
	static ware_besch_t const* descriptor_by_index[256];

	// Records before 110006 name the stops by the square of their first tile.
	// The packet's owner keeps these from loading and hands them to
	// laden_abschliessen, when the map and the stops are loaded; writing
	// such a record takes the squares from here when given.
	struct old_links_t
	{
		koord ziel_pos = koord::invalid;
		koord zwischenziel_pos = koord::invalid;
	};

	uint32 index : 8;         // goods index; read it with get_index()
	uint32 amount : 23;       // units; 0 marks an empty slot. Add with add_amount, which never wraps.
	uint32 for_factory : 1;   // the destination square is a factory taking the goods

	ware_t();
	explicit ware_t(ware_besch_t const* besch);
	ware_t(karte_t* welt, loadsave_t* file, old_links_t* old = nullptr);

	uint8 get_index() const { return (uint8)index; }
	ware_besch_t const* get_besch() const { return descriptor_by_index[index]; }
	uint8 get_catg() const;          // the category of the goods
	uint8 get_catg_index() const;    // its index among the categories; 0 for unknown goods
	char const* get_name() const;    // the goods' name, a translation key
	char const* get_mass() const;    // the unit, a translation key

	halthandle_t get_ziel() const { return ziel; }
	void set_ziel(halthandle_t const& h) { ziel = h; }
	halthandle_t get_zwischenziel() const { return zwischenziel; }
	void set_zwischenziel(halthandle_t const& h) { zwischenziel = h; }
	halthandle_t& access_zwischenziel() { return zwischenziel; }
	koord get_zielpos() const { return zielpos; }
	void set_zielpos(koord k) { zielpos = k; }

	// Adds as much as the amount field holds; yields the units that did not
	// fit, for a packet of their own.
	uint32 add_amount(uint32 more);

	bool operator==(ware_t const& w) const;
	bool operator!=(ware_t const& w) const { return !(*this == w); }

	// Whether two packets may become one: same goods, final stop and factory
	// flag, and for factory goods the same square.
	bool same_destination(ware_t const& w) const;

	// The stops are going (gone is indexed by stop id): a later stop may get
	// an id of theirs, so the packet names them no longer (they read
	// unbound, as any stop that is gone).
	void forget_halts(vector_tpl<bool> const& gone);

	// old: where an old record's stop squares go (loading) or come from
	// (writing); without it such a record writes no stops.
	void rdwr(karte_t* welt, loadsave_t* file, old_links_t* old = nullptr);

	// After loading: the stops become those of the squares where the stops
	// they name begin, and factory goods point at their factory's origin.
	// An old record's squares (old) give its stops instead, made without
	// owner where a square on the map has none.
	void laden_abschliessen(karte_t* welt, spieler_t* sp, old_links_t const* old = nullptr);

	// With the map: the square turns, then snaps to its factory's origin.
	void rotate90(karte_t* welt, sint16 y_size);

	// For factory goods: zielpos becomes the origin of the factory there.
	void snap_to_factory(karte_t* welt);

private:
	void rdwr_halt(loadsave_t* file, halthandle_t& halt, koord* old_pos);

	halthandle_t ziel;          // where the packet leaves the network
	halthandle_t zwischenziel;  // where it leaves the next vehicle
	koord zielpos;              // the destination square
};

#endif
