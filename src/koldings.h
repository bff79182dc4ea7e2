#ifndef KOLDINGS_H
#define KOLDINGS_H

#include "boden/wege/waytype.h"
#include "dataobj/koord3d.h"
#include "koltypes.h"

class cbuffer_t;
class karte_t;
class loadsave_t;
class spieler_t;

/**
 * Everything that stands on a ground: ways, trees, buildings, signs, vehicles
 * and the rest. An object is on the map exactly while one ground's object
 * list holds it; its position is then that ground's. Owner and flags share
 * one byte (owner in the high nibble).
 */
class ding_t
{
public:
	// Type codes: the value of get_typ() and the byte before every object of
	// a savegame's object list. Vehicles are 64 and above.
	enum typ {
		undefined = -1,
		ding = 0,
		baum = 1,
		zeiger = 2,
		wolke = 4,
		async_wolke = 5,
		gebaeude = 7,
		signal = 8,
		bruecke = 9,
		tunnel = 10,
		old_dummy = 11,  // placeholder of old savegames
		bahndepot = 12,
		strassendepot = 13,
		schiffdepot = 14,
		raucher = 15,
		leitung = 16,
		pumpe = 17,
		senke = 18,
		roadsign = 19,
		pillar = 20,
		airdepot = 21,
		monoraildepot = 22,
		tramdepot = 23,
		maglevdepot = 24,
		wayobj = 25,
		way = 26,
		label = 27,
		field = 28,
		crossing = 29,
		groundobj = 30,
		narrowgaugedepot = 31,

		// codes of old savegames, mapped on loading
		old_verkehr = 41,
		old_fussgaenger = 42,
		old_roadsign = 97,
		old_pillar = 98,
		old_airdepot = 99,
		old_monoraildepot = 100,
		old_tramdepot = 101,

		fussgaenger = 64,
		verkehr = 65,
		automobil = 66,
		waggon = 67,
		monorailwaggon = 68,
		maglevwaggon = 69,
		narrowgaugewaggon = 70,
		schiff = 80,
		aircraft = 81,
		movingobj = 82
	};

	enum flag_values {
		no_flags = 0,
		dirty = 1,        // to be redrawn
		off_map = 2,      // in no object list: the destructor leaves the map alone
		moving = 4,       // a vehikel_basis_t
		highlighted = 8   // drawn with a highlight tint
	};

	static constexpr uint16 IMG_NONE = 0xFFFF;
	static constexpr uint8 PLAYER_UNOWNED = 15;

	explicit ding_t(karte_t* welt);
	ding_t(karte_t* welt, koord3d pos);
	ding_t(karte_t* welt, loadsave_t* file);  // reads the base record
	virtual ~ding_t();

	ding_t(ding_t const&) = delete;
	ding_t& operator=(ding_t const&) = delete;

	// Called by the object list before it deletes the object, with the
	// removing player.
	virtual void entferne(spieler_t*) {}
	virtual char const* get_name() const { return "Ding"; }
	virtual typ get_typ() const = 0;
	virtual waytype_t get_waytype() const { return invalid_wt; }
	// The way type a depot's type code stands for; invalid_wt for every
	// type that is no depot.
	static waytype_t depot_waytype(typ t);
	// False: the object disappears at this season change.
	virtual bool check_season(long /*month*/) { return true; }
	virtual void rotate90();
	virtual uint16 get_bild() const = 0;
	virtual uint16 get_bild(int /*n*/) const { return IMG_NONE; }  // further images stacked above
	virtual uint16 get_after_bild() const { return IMG_NONE; }     // drawn after the tile's objects
	virtual uint16 get_outline_colour() const { return 0; }        // a blend word
	virtual uint16 get_outline_bild() const { return IMG_NONE; }
	virtual void rdwr(loadsave_t* file);  // the base record

	// The square whose object list is being read: records from 0.101.0 on
	// hold no position, so an object read there knows its place (and its
	// warnings name it) before the list sets it. Invalid outside such a list.
	static void set_loading_square(koord3d pos) { loading_square = pos; }
	virtual void laden_abschliessen() {}
	virtual void info(cbuffer_t& buf) const;  // the owner line
	virtual void zeige_info();
	// Null when the player may remove the object, else the message key.
	virtual char const* ist_entfernbar(spieler_t const* sp);
	virtual void display_after_image(sint16 xpos, sint16 ypos, bool is_global) const;
	virtual void calc_bild() {}

	koord3d get_pos() const { return pos; }
	void set_pos(koord3d k);  // a changed position marks the object dirty

	sint8 get_xoff() const { return xoff; }
	sint8 get_yoff() const { return yoff; }
	void set_xoff(sint8 x) { xoff = x; }
	void set_yoff(sint8 y) { yoff = y; }

	uint8 get_player_nr() const { return (uint8)(owner_flags >> 4); }
	void set_player_nr(uint8 nr) { owner_flags = (uint8)((owner_flags & 0x0F) | ((nr & 0x0F) << 4)); }
	spieler_t* get_besitzer() const;
	void set_besitzer(spieler_t* sp);  // fatal for a pointer that is no player of the world

	bool get_flag(flag_values f) const { return (owner_flags & f) != 0; }
	void set_flag(flag_values f) { owner_flags = (uint8)(owner_flags | f); }
	void clear_flag(flag_values f) { owner_flags = (uint8)(owner_flags & ~f); }
	bool is_moving() const { return get_flag(moving); }

	static karte_t* get_welt() { return welt; }
	// The world goes: its objects went with it, and none of another world
	// may read it.
	static void world_gone(karte_t const* w)
	{
		if (welt == w) {
			welt = nullptr;
		}
	}

	// Draws the object's images at the tile's screen position.
	void display(sint16 xpos, sint16 ypos) const;
	// Marks dirty what the image covers when drawn for this object, yoff higher.
	void mark_image_dirty(uint16 bild, sint16 yoff) const;

	// The owner-view switch: owned objects drawn tinted in their owner's colour.
	static bool show_owner;

protected:
	static karte_t* welt;
	static koord3d loading_square;
	// A tree or ground object whose node the map's pool gave: it holds
	// nothing outside its square, so the whole map going only counts its
	// node back, unvisited.
	bool pool_node = false;

private:
	void init(karte_t* welt);
	// Removes the object from whichever ground holds it, when not its own.
	void remove_from_map();

	koord3d pos;
	sint8 xoff;
	sint8 yoff;
	uint8 owner_flags;  // owner << 4 | flags
	// Set by the object list that took it in: counted among its trees. Kept
	// on the object, since the list cannot ask a half-destroyed one its type.
	bool counted_tree = false;
	friend class dingliste_t;
};

/**
 * A map object without an information window.
 */
class ding_no_info_t : public ding_t
{
public:
	explicit ding_no_info_t(karte_t* welt) : ding_t(welt) {}
	ding_no_info_t(karte_t* welt, koord3d pos) : ding_t(welt, pos) {}
	ding_no_info_t(karte_t* welt, loadsave_t* file) : ding_t(welt, file) {}

	void zeige_info() override {}
};

/**
 * The placeholder of old savegames: read and thrown away.
 */
class dummy_ding_t : public ding_t
{
public:
	dummy_ding_t(karte_t* welt, loadsave_t* file);

	typ get_typ() const override { return undefined; }
	uint16 get_bild() const override { return IMG_NONE; }
};

// The object as a T, or null. Specialised where a type code or the vehicle
// flag decides; otherwise the run-time type.
template<class T> T* ding_cast(ding_t* d)
{
	return dynamic_cast<T*>(d);
}

template<class T> T const* ding_cast(ding_t const* d)
{
	return ding_cast<T>(const_cast<ding_t*>(d));
}

#endif
