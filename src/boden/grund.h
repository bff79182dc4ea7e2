#ifndef BODEN_GRUND_H
#define BODEN_GRUND_H

#include "../dataobj/dingliste.h"
#include "../dataobj/koord3d.h"
#include "../dataobj/ribi.h"
#include "../halthandle_t.h"
#include "../koltypes.h"

class cbuffer_t;
class karte_t;
class loadsave_t;
class spieler_t;
class weg_t;

/**
 * One ground level of a square: the surface ground, or a bridge end, tunnel
 * tile or elevated-way ground above or below it. It holds its position,
 * slope, flags, own image and back-wall code, and the list of objects on
 * it, with up to two ways at the list's front in rising order of way type.
 * Grounds come from the node pool. The kinds are in their own files; the
 * drawing is in grund_display.cc.
 */
class grund_t
{
public:
	enum flag_values {
		keine_flags = 0,
		dirty = 0x01,           // to be redrawn; cleared by the overlay pass
		is_kartenboden = 0x02,  // the surface ground of its square
		has_text = 0x04,        // the text table holds a text for this position
		marked = 0x08,          // in the world's area marking
		draw_as_ding = 0x10,    // the image is drawn with the objects
		is_halt_flag = 0x20,    // a tile of a stop
		has_way1 = 0x40,        // place 0 holds a way
		has_way2 = 0x80         // place 1 holds a second way
	};

	// The kinds and their codes in savegames.
	enum typ { boden = 1, wasser = 2, fundament = 3, tunnelboden = 4, brueckenboden = 5, monorailboden = 6 };

	// View modes: normal, only tunnels, sliced at underground_level.
	enum { ugm_none = 0, ugm_all = 1, ugm_level = 2 };

	grund_t(karte_t* welt, koord3d pos);
	grund_t(karte_t* welt, koord pos);  // a ground to be read: its height comes with the record
	virtual ~grund_t();  // deletes the text and every object, the ways included

	grund_t(grund_t const&) = delete;
	grund_t& operator=(grund_t const&) = delete;

	static void* operator new(size_t size);
	static void operator delete(void* p, size_t size);
	// Deletes gr (null does nothing). While the whole map goes, plain land
	// or water holding nothing to undo but trees of the map's pool is only
	// counted back to the pool: no destructor runs and no tree is visited.
	static void release(grund_t* gr);
	// The same for each ground of a whole map going, with the windows' state
	// taken once: the nodes of what is only counted back add to tally, to be
	// forgotten at the end.
	static void release(grund_t* gr, bool windows_open, block_pool_t::forget_tally_t& tally);

	// ---- the kinds' operations ----
	virtual void calc_bild_internal() = 0;  // the own image and back-wall code
	virtual void clear_back_bild() { back_bild = 0; }
	virtual char const* get_name() const = 0;
	virtual typ get_typ() const = 0;
	virtual void info(cbuffer_t& buf) const;
	// The ground's window when it carries a way or the player asks for
	// ground windows; a second call raises it.
	void zeige_info();
	virtual bool ist_natur() const { return false; }
	virtual bool ist_wasser() const { return false; }
	virtual void rdwr(loadsave_t* file);  // the ground record
	virtual void rotate90();
	virtual ribi_t::ribi get_weg_ribi(waytype_t wt) const;           // the way's directions, 0 without it
	virtual ribi_t::ribi get_weg_ribi_unmasked(waytype_t wt) const;  // the same without one-way masks
	virtual sint8 get_weg_yoff() const { return 0; }                 // vertical pixel offset of the ways
	virtual sint8 get_weg_hang() const { return grund_hang; }        // the slope under the ways

	// ---- position, height and slope ----
	koord3d const& get_pos() const { return pos; }
	// A text is kept by position: it moves with the ground.
	void set_pos(koord3d k)
	{
		leave_plain_if(k != pos);
		if (k != pos && get_flag(has_text)) {
			move_text(k);
		}
		pos = k;
	}
	sint8 get_hoehe() const { return pos.z; }
	void set_hoehe(int h) { set_pos(koord3d(pos.get_2d(), (sint8)h)); }
	// The height of one corner (a slope corner bit).
	sint8 get_hoehe(uint8 corner) const { return (sint8)(pos.z + ((grund_hang & corner) ? 1 : 0)); }
	sint8 get_grund_hang() const { return grund_hang; }
	void set_grund_hang(sint8 slope)
	{
		leave_plain_if(grund_hang != slope);
		grund_hang = slope;
	}

	static karte_t* get_welt() { return welt; }
	// The world goes: its objects went with it, and none of another world
	// may read it.
	static void world_gone(karte_t const* w)
	{
		if (welt == w) {
			welt = nullptr;
		}
	}

	// ---- flags and kind ----
	bool get_flag(flag_values f) const { return (flags & f) != 0; }
	void set_flag(flag_values f)
	{
		leave_plain_if((f & registered_flags) != 0);
		flags = (uint8)(flags | f);
	}
	void clear_flag(flag_values f)
	{
		leave_plain_if((f & registered_flags) != 0);
		flags = (uint8)(flags & ~f);
	}
	bool ist_karten_boden() const { return get_flag(is_kartenboden); }
	void set_kartenboden(bool on) { on ? set_flag(is_kartenboden) : clear_flag(is_kartenboden); }
	bool is_halt() const { return get_flag(is_halt_flag); }
	bool hat_wege() const { return (flags & (has_way1 | has_way2)) != 0; }
	bool has_two_ways() const { return get_flag(has_way2); }
	bool ist_bruecke() const { return get_typ() == brueckenboden; }
	bool ist_tunnel() const { return get_typ() == tunnelboden; }
	bool ist_im_tunnel() const { return ist_tunnel() && !ist_karten_boden(); }
	// Two ways that cross: not a tram track (system type 7) in a street.
	bool ist_uebergang() const;

	// ---- images ----
	uint16 get_bild() const { return bild; }
	void set_bild(uint16 b) { bild = b; set_flag(dirty); }
	sint8 get_back_bild_code() const { return back_bild; }
	// One back wall: the north one or the west one; 0xFFFF for none.
	uint16 get_back_bild(bool north) const;
	void calc_bild();  // the objects' images, then the ground's own
	// After a load: every object finishes, the trees of old savegames sort,
	// then calc_bild.
	void finish_after_loading(bool sort_old_trees);
	// The same, while the rest of the file is still to be read, for a ground
	// holding nothing, trees that are all placed (whose finishing reads no
	// object count that may change yet) or ground objects: true when done;
	// false, nothing done, for any other ground.
	bool finish_early_after_loading()
	{
		if (!objlist.finishes_on_its_own()) {
			return false;
		}
		finish_after_loading(false);
		return true;
	}

	// ---- texts by position ----
	// The text stored for this ground's position; null without one.
	void set_text(char const* text);
	char const* get_text() const;
	// Re-key every text: before the map grows to a new y size, and before it
	// turns (while the old sizes still hold).
	static void enlarge_map(sint16 new_size_y);
	static void rotate_texts();

	// ---- object list (the ways occupy the first places) ----
	bool obj_add(ding_t* d)
	{
		leave_plain();
		return objlist.add(d);
	}
	bool obj_remove(ding_t const* d)
	{
		leave_plain();
		return objlist.remove(d);
	}
	ding_t* obj_remove_top()
	{
		leave_plain();
		return objlist.remove_top();
	}
	bool obj_ist_da(ding_t const* d) const { return objlist.contains(d); }
	ding_t* obj_bei(uint8 n) const { return objlist.bei(n); }
	uint8 get_top() const { return objlist.get_top(); }
	uint8 get_way_places() const { return way_places[flags >> 6]; }
	uint8 obj_count() const { return (uint8)(objlist.get_top() - get_way_places()); }
	// The same left without this copy's own map pointers (a tool's preview,
	// a window's mark), which lie behind every other object: what the
	// simulation and the tools count, so that all copies of a network game
	// decide alike.
	uint8 get_shared_top() const { return objlist.get_shared_top(); }
	// Whether the object list takes n more objects: a full one refuses them.
	bool has_room(uint32 n = 1) const { return get_shared_top() + n <= dingliste_t::max_capacity; }
	uint8 shared_obj_count() const { return (uint8)(objlist.get_shared_top() - get_way_places()); }
	// The first object that every copy holds, or null.
	ding_t* first_shared_obj() const { return objlist.get_shared_top() ? objlist.bei(0) : nullptr; }
	ding_t* first_obj() const { return objlist.bei(get_way_places()); }
	ding_t* suche_obj(ding_t::typ t) const { return objlist.find_by_type(t, 0); }
	bool has_tree() const { return objlist.holds_tree(); }
	// Memory hints ahead of a visit: the ground itself (it may span two
	// lines), then its objects (see dingliste_t).
	void prefetch() const
	{
		__builtin_prefetch(this);
		__builtin_prefetch((char const*)this + sizeof(grund_t) - 1);
	}
	void prefetch_objects_head() const { objlist.prefetch_head(); }
	void prefetch_objects() const { objlist.prefetch_objects(); }
	bool obj_loesche_alle(spieler_t* sp)
	{
		leave_plain();
		return objlist.delete_all(sp, get_way_places());
	}
	char const* kann_alle_obj_entfernen(spieler_t const* sp) const { return objlist.check_removal(sp, get_way_places()); }
	ding_t* get_leitung() const { return objlist.find_power_object(); }
	ding_t* get_convoi_vehicle() const { return objlist.find_convoy_vehicle(); }
	dingliste_t const& get_objlist() const { return objlist; }
	void check_season(long month);

	// The first object of T's type code from place start on.
	template<class T> T* find(uint8 start = 0) const
	{
		return static_cast<T*>(objlist.find_by_type(T::type_code, start));
	}

	// ---- ways ----
	// Way i (0 or 1) when its flag is set.
	weg_t* get_weg_nr(int i) const;
	weg_t* get_weg(waytype_t wt) const;
	bool hat_weg(waytype_t wt) const { return get_weg(wt) != nullptr; }
	uint8 get_styp(waytype_t wt) const;  // the system type of that way, 0 without it
	// As hat_weg, but the tram kind, which no way reports, asks for a tram track.
	bool has_way_of_kind(waytype_t wt) const { return wt == tram_wt ? get_styp(track_wt) == 7 : hat_weg(wt); }

	// ---- building and removing ways (grund_wege.cc) ----
	// What neuen_weg_bauen answers when it refuses a way: a third one, or
	// one that would cross the first without a crossing descriptor.
	static constexpr sint64 way_refused = -1;
	// Puts a way that is on no ground here with its directions, for a player
	// (may be null). The clearing cost of trees and ground objects for a
	// first way; 0, the way not taken, when a way of its type is there;
	// way_refused, nothing changed and the way not taken, when it cannot stand here.
	sint64 neuen_weg_bauen(weg_t* weg, ribi_t::ribi ribi, spieler_t* sp);
	// Adds directions to the way of wt (and to an overhead wire along it); false without such a way.
	bool weg_erweitern(waytype_t wt, ribi_t::ribi ribi);
	// Deletes the way of wt with its crossing; with ribi_rem the neighbours'
	// ways lose their directions to here. The descriptor's price, 0 without such a way.
	sint32 weg_entfernen(waytype_t wt, bool ribi_rem);
	// After the way's descriptor is set again: the limits of the bridge, tunnel
	// portal and wire here, as a loaded game has them.
	void keep_way_limits(weg_t* weg) const;
	// Takes the directions outside keep from the way of wt, with the signs,
	// signals, wires and vehicles that depend on them, and books the cost.
	// False, nothing changed, when the stop here cannot lose its last way.
	bool remove_way_with_objects(spieler_t* sp, waytype_t wt, ribi_t::ribi keep);
	sint64 remove_trees();  // deletes trees and ground objects; their clearing cost
	sint32 get_max_speed() const;  // the lower of the ways' limits, 0 without ways
	ding_t* get_depot() const;     // the first object behind the ways when it is a depot
	ding_t* get_wayobj(waytype_t wt) const;  // the first way object of wt (a tram counts as track)

	// ---- neighbours ----
	// The height at which a way leaves this ground towards dir.
	sint8 get_vmove(ribi_t::ribi dir) const;
	// The ground of the next square towards dir (a single direction) that a
	// way of wt reaches, or any movement for invalid_wt.
	bool get_neighbour(grund_t*& out, waytype_t wt, ribi_t::ribi dir) const;

	// ---- stop ----
	halthandle_t get_halt() const;  // unbound unless this is a stop's tile
	void set_halt(halthandle_t halt);

	// ---- other ----
	// Moves every object of another ground here, the last first; the way
	// flags move with them.
	void take_obj_from(grund_t* other);
	void sort_trees();  // plain land only

	// ---- the map's plain squares (see planquadrat_t) ----
	// The pool nodes this ground and its objects hold, and their rounded
	// bytes, added to nodes and bytes when the ground may go with the map
	// uncounted one by one; false, nothing added, for any other ground.
	bool add_plain_share(size_t& nodes, size_t& bytes) const;
	// The ground's square is marked plain: any change of the ground takes
	// the mark off first.
	void note_plain_square() { plain_square = true; }

	// ---- view switches ----
	static uint8 underground_mode;
	static sint8 underground_level;
	static bool show_grid;
	static void set_underground_mode(uint8 mode, sint8 level);
	static void toggle_grid() { show_grid = !show_grid; }

	bool is_visible() const;  // drawn in the current view mode
	bool is_karten_boden_visible() const;
	sint8 get_disp_height() const;     // the height drawn in the view
	sint8 get_disp_slope() const;      // the slope drawn in the view
	sint8 get_disp_way_slope() const;  // the slope the clip lines of ways follow
	void mark_image_dirty();

	// ---- drawing: the ground pass, the object pass and the overlay pass ----
	void display_if_visible(sint16 xpos, sint16 ypos, sint16 raster_width);
	void display_boden(sint16 xpos, sint16 ypos, sint16 raster_width);
	void display_obj_all(sint16 xpos, sint16 ypos, sint16 raster_width, bool is_global);
	uint8 display_obj_bg(sint16 xpos, sint16 ypos, bool is_global, bool from_start, bool visible);
	uint8 display_obj_vh(sint16 xpos, sint16 ypos, uint8 start, ribi_t::ribi ribi, bool ontile);
	void display_obj_fg(sint16 xpos, sint16 ypos, bool is_global, uint8 start);
	void display_obj_simple(sint16 xpos, sint16 ypos, sint16 raster_width, bool is_global);
	void display_overlay(sint16 xpos, sint16 ypos);

protected:
	// The back-wall and fence code from the neighbours, for the drawn height
	// and slope; the end of every kind's image computation.
	void calc_back_bild(sint8 hgt, sint8 slope_this)
	{
		if (underground_mode == ugm_none && !hat_wege() && ist_karten_boden()) {
			calc_plain_back_bild(hgt, slope_this);
		}
		else {
			calc_any_back_bild(hgt, slope_this);
		}
	}
	void calc_any_back_bild(sint8 hgt, sint8 slope_this);
	// The same for a surface ground without ways in the normal view.
	void calc_plain_back_bild(sint8 hgt, sint8 slope_this);
	// A portal or ramp on slope 3 or 6 whose walls hide the surface ground in
	// front of it makes that ground draw with the objects.
	void mark_front_as_ding();

	static karte_t* welt;

	// Every change of what the tear-down of a plain square relies on (the
	// objects, the registered flags, the place, height and slope) passes
	// here before it is made.
	void leave_plain()
	{
		if (plain_square) {
			forget_plain_square();
		}
	}
	void leave_plain_if(bool changes)
	{
		if (changes) {
			leave_plain();
		}
	}

	// The head of a record from 111001 on without text or ways: height,
	// empty text, slope and the ways' end.
	static constexpr uint32 plain_head = 4 + 1;
	static constexpr uint8 list_end = 0xFF;  // of the ways, and of a land square's compact trees
	// Whether the readable bytes at b begin with such a head, of a possible
	// slope, and go on beyond it.
	static bool is_plain_head(uint8 const* b, uint32 readable)
	{
		return readable > plain_head && b[1] == 0 && b[2] == 0 && b[3] <= 15 && b[4] == list_end;
	}
	// The square's grid height that a loaded record of height z0 gives: one
	// more with a raised north-west corner; water's no higher than the
	// water level.
	static sint8 loaded_grid_height(sint8 z0, sint8 slope, bool water, sint8 water_level)
	{
		return water && water_level < z0 ? water_level : (sint8)(z0 + ((slope & 8) ? 1 : 0));
	}

	dingliste_t objlist;
	koord3d pos;
	uint8 flags;
	uint16 bild;
	sint8 back_bild;
	sint8 grund_hang;

private:
	// The text of this ground's position goes to another position.
	void move_text(koord3d const& to);
	// Texts, stops and ways are registered outside the ground.
	static constexpr uint8 registered_flags = has_text | is_halt_flag | has_way1 | has_way2;
	// The size of a kind whose destructor adds nothing to this one's, else 0.
	size_t plain_kind_size() const;
	void forget_plain_square();

	bool plain_square;  // the square may hold a plain mark for it

	// release's count-back; false, nothing done, for any other ground
	bool drop_with_map(bool windows_open, block_pool_t::forget_tally_t& tally);
	bool rdwr_head(loadsave_t* file, sint8& z0, sint8& way_owner);
	bool take_head(loadsave_t* file, sint8& z0);
	void rdwr_ways(loadsave_t* file, sint8 way_owner);
	// The way of a savegame's type id, read by its kind; null for an id no
	// kind reads.
	weg_t* create_way(loadsave_t* file, sint16 id);
	void rebuild_crossing(loadsave_t* file);
	uint8 get_text_colour() const;
	void display_front_marker(sint16 xpos, sint16 ypos) const;
	void display_surface_column(sint16 xpos, sint16 ypos, sint16 raster_width, grund_t const* kb) const;

	static uint8 const way_places[4];
};


inline bool grund_t::is_visible() const
{
	if (get_typ() == tunnelboden) {
		switch (underground_mode) {
			case ugm_none: return ist_karten_boden();
			case ugm_all: return true;
			default: return pos.z == underground_level || (ist_karten_boden() && pos.z <= underground_level);
		}
	}
	switch (underground_mode) {
		case ugm_none: return true;
		case ugm_all: return false;
		default: return pos.z <= underground_level;
	}
}

inline sint8 grund_t::get_disp_height() const
{
	return underground_mode == ugm_level && pos.z > underground_level ? underground_level : pos.z;
}

inline sint8 grund_t::get_disp_slope() const
{
	if (underground_mode == ugm_level) {
		if (pos.z > underground_level || (ist_tunnel() && ist_karten_boden() && pos.z == underground_level)) {
			return 0;
		}
	}
	return grund_hang;
}

#endif
