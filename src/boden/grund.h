#ifndef BODEN_GRUND_H
#define BODEN_GRUND_H

#include "../dataobj/dingliste.h"
#include "../dataobj/koord3d.h"
#include "../koltypes.h"

class cbuffer_t;
class karte_t;
class loadsave_t;
class spieler_t;
class weg_t;

/**
 * One ground level of a square: its position, slope, flags, own image and
 * the list of objects on it, with up to two ways at the list's front. Here
 * is what squares and object lists need of it; neighbours, stops, drawing,
 * building ways and the kinds' details join it with the grounds.
 * Grounds come from the node pool.
 */
class grund_t
{
public:
	enum flag_values {
		keine_flags = 0,
		dirty = 0x01,
		is_kartenboden = 0x02,  // the surface ground of its square
		has_text = 0x04,
		marked = 0x08,
		draw_as_ding = 0x10,
		is_halt_flag = 0x20,
		has_way1 = 0x40,
		has_way2 = 0x80
	};

	// The kinds and their codes in savegames.
	enum typ { boden = 1, wasser = 2, fundament = 3, tunnelboden = 4, brueckenboden = 5, monorailboden = 6 };

	grund_t(karte_t* welt, koord3d pos);
	virtual ~grund_t();  // deletes the text and every object, the ways included

	grund_t(grund_t const&) = delete;
	grund_t& operator=(grund_t const&) = delete;

	static void* operator new(size_t size);
	static void operator delete(void* p, size_t size);

	virtual void calc_bild_internal() = 0;
	virtual void clear_back_bild() { back_bild = 0; }
	virtual char const* get_name() const = 0;
	virtual typ get_typ() const = 0;
	virtual void info(cbuffer_t& buf) const;
	virtual bool ist_natur() const { return false; }
	virtual bool ist_wasser() const { return false; }
	virtual void rdwr(loadsave_t* file);  // the ground record
	virtual void rotate90();

	koord3d const& get_pos() const { return pos; }
	void set_pos(koord3d k) { pos = k; }
	sint8 get_hoehe() const { return pos.z; }
	void set_hoehe(int h) { pos.z = (sint8)h; }
	sint8 get_grund_hang() const { return grund_hang; }
	void set_grund_hang(sint8 slope) { grund_hang = slope; }

	static karte_t* get_welt() { return welt; }

	bool get_flag(flag_values f) const { return (flags & f) != 0; }
	void set_flag(flag_values f) { flags = (uint8)(flags | f); }
	void clear_flag(flag_values f) { flags = (uint8)(flags & ~f); }
	bool ist_karten_boden() const { return get_flag(is_kartenboden); }
	void set_kartenboden(bool on) { on ? set_flag(is_kartenboden) : clear_flag(is_kartenboden); }
	bool is_halt() const { return get_flag(is_halt_flag); }
	bool hat_wege() const { return (flags & (has_way1 | has_way2)) != 0; }
	bool has_two_ways() const { return get_flag(has_way2); }

	uint16 get_bild() const { return bild; }
	void set_bild(uint16 b) { bild = b; set_flag(dirty); }
	sint8 get_back_bild_code() const { return back_bild; }
	void calc_bild();  // the objects' images, then the ground's own

	// The text stored for this ground's position; null without one.
	void set_text(char const* text);
	char const* get_text() const;

	// The object list; the ways occupy the first places.
	bool obj_add(ding_t* d) { return objlist.add(d); }
	bool obj_remove(ding_t const* d) { return objlist.remove(d); }
	ding_t* obj_remove_top() { return objlist.remove_top(); }
	bool obj_ist_da(ding_t const* d) const { return objlist.contains(d); }
	ding_t* obj_bei(uint8 n) const { return objlist.bei(n); }
	uint8 get_top() const { return objlist.get_top(); }
	uint8 get_way_places() const { return way_places[flags >> 6]; }
	uint8 obj_count() const { return (uint8)(objlist.get_top() - get_way_places()); }
	ding_t* first_obj() const { return objlist.bei(get_way_places()); }
	ding_t* suche_obj(ding_t::typ t) const { return objlist.find_by_type(t, 0); }
	bool obj_loesche_alle(spieler_t* sp) { return objlist.delete_all(sp, get_way_places()); }
	char const* kann_alle_obj_entfernen(spieler_t const* sp) const { return objlist.check_removal(sp, get_way_places()); }
	ding_t* get_convoi_vehicle() const { return objlist.find_convoy_vehicle(); }
	dingliste_t const& get_objlist() const { return objlist; }
	void check_season(long month);

	// The first object of T's type code from place start on.
	template<class T> T* find(uint8 start = 0) const
	{
		return static_cast<T*>(objlist.find_by_type(T::type_code, start));
	}

	// Way i (0 or 1) when its flag is set.
	weg_t* get_weg_nr(int i) const;
	weg_t* get_weg(waytype_t wt) const;
	bool hat_weg(waytype_t wt) const { return get_weg(wt) != nullptr; }

	// Moves every object of another ground here, the last first; the way
	// flags move with them.
	void take_obj_from(grund_t* other);

protected:
	static karte_t* welt;

	dingliste_t objlist;
	koord3d pos;
	uint8 flags;
	uint16 bild;
	sint8 back_bild;
	sint8 grund_hang;

private:
	uint32 text_key() const;
	void rdwr_ways(loadsave_t* file, sint8 way_owner);

	static uint8 const way_places[4];
};

#endif
