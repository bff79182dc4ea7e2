#ifndef KOLWORLD_H
#define KOLWORLD_H

#include "dataobj/checklist.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/marker.h"
#include "dataobj/settings.h"
#include "kolplan.h"
#include "koltypes.h"

class grund_t;
class spieler_t;

/**
 * The world: the map of squares with their grounds, the grid of corner
 * heights, the players, the settings, the clock and the checklists of
 * network play. Here is the data model with its lookups; creation,
 * stepping, saving and the lists of cities, factories and convoys join it
 * with the world and simulation loop.
 */
class karte_t
{
public:
	enum { MAX_PLAYER_COUNT = 16 };
	enum { CHECKLIST_COUNT = 64 };
	enum { PLAYER_UNOWNED_SLOT = 15 };  // the number that stands for no owner

	explicit karte_t(settings_t const& settings);
	~karte_t();

	karte_t(karte_t const&) = delete;
	karte_t& operator=(karte_t const&) = delete;

	settings_t& get_settings() { return settings; }
	settings_t const& get_settings() const { return settings; }

	sint8 get_grundwasser() const { return grundwasser; }  // the water level
	sint16 get_snowline() const { return snowline; }       // grounds from this height show snow
	uint8 get_season() const { return season; }

	// The climate at a height: water below the water level, the table for 32
	// heights above it, arctic beyond.
	uint8 get_climate(sint16 height) const;
	uint8* get_climate_table() { return climate_by_height; }

	// The player in that slot (taken modulo 16), or none.
	spieler_t* get_spieler(uint8 nr) const { return spieler[nr % MAX_PLAYER_COUNT]; }
	// The slot of a player; 15 for none. Fatal for a pointer in no slot.
	uint8 sp2num(spieler_t const* sp) const;

	// Creates a player of that type in an empty slot 0 to 14 and records
	// the type; an error text, or none on success. Only human players
	// (type 1) and empty slots (type 0) exist yet.
	char const* create_player(uint8 nr, uint8 type);

	// Makes an empty map of the settings' size: squares without grounds,
	// every corner at the water level. The old map goes first.
	void init_felder();
	void destroy_map();  // no squares, no heights

	koord const& get_size() const { return size; }
	sint32 get_size_max() const { return size_max; }
	static constexpr sint8 get_maximumheight() { return 14; }

	bool is_within_limits(koord k) const { return is_within_limits(k.x, k.y); }
	bool is_within_limits(sint16 x, sint16 y) const
	{
		// A negative coordinate turns into one beyond every map side.
		return (uint16)x <= (uint16)max_square.x && (uint16)y <= (uint16)max_square.y && plan;
	}
	bool is_within_grid_limits(koord const& k) const { return is_within_grid_limits(k.x, k.y); }
	bool is_within_grid_limits(sint16 x, sint16 y) const
	{
		return x >= 0 && y >= 0 && x <= size.x && y <= size.y && corner_heights;
	}

	planquadrat_t* lookup(koord const& k) const
	{
		return is_within_limits(k) ? &plan[k.x + k.y * size.x] : nullptr;
	}
	planquadrat_t* access(koord k) const { return lookup(k); }
	planquadrat_t* access(int x, int y) const
	{
		return x >= 0 && y >= 0 && x <= max_square.x && y <= max_square.y && plan ? &plan[x + y * size.x] : nullptr;
	}
	// The ground at exactly that height; null outside or without one.
	grund_t* lookup(koord3d const& k) const
	{
		planquadrat_t const* const p = lookup(k.get_2d());
		return p ? p->get_boden_in_hoehe(k.z) : nullptr;
	}
	grund_t* lookup_kartenboden(koord const& k) const
	{
		planquadrat_t const* const p = lookup(k);
		return p ? p->get_kartenboden() : nullptr;
	}

	// Corner heights; outside the grid the water level.
	sint8 lookup_hgt(koord k) const
	{
		return is_within_grid_limits(k) ? corner_heights[k.x + k.y * (size.x + 1)] : grundwasser;
	}
	void set_grid_hgt(koord k, sint8 hgt)
	{
		if (is_within_grid_limits(k)) {
			corner_heights[k.x + k.y * (size.x + 1)] = hgt;
		}
	}

	// The square that owns a grid point, and which of its corners the point
	// is (a slope corner bit). k within the grid limits.
	koord get_gridcoords_square(koord const& k) const;
	grund_t* lookup_kartenboden_gridcoords(koord const& k) const;
	grund_t* lookup_gridcoords(koord3d const& k) const;
	uint8 get_corner_to_operate(koord const& k) const;

	void markiere(grund_t const* gr) { marker.markiere(gr); }
	void unmarkiere_alle() { marker.unmarkiere_alle(); }
	bool ist_markiert(grund_t const* gr) const { return marker.ist_markiert(gr); }

	// The whole view is redrawn at the next frame.
	void set_dirty() { dirty = true; }
	void set_dirty_zurueck() { dirty = false; }
	bool is_dirty() const { return dirty; }

	koord get_world_position() const { return world_position; }
	koord get_view_ij_offset() const { return view_ij_offset; }
	void set_view_ij_offset(koord k) { view_ij_offset = k; }
	sint16 get_x_off() const { return x_off; }
	sint16 get_y_off() const { return y_off; }

	// Small tiles are drawn simply: no clip lines, no neighbours' vehicles.
	bool is_simple_drawing() const { return simple_drawing; }
	void set_simple_drawing(bool on) { simple_drawing = on; }

	uint32 get_zeit_ms() const { return ticks; }
	void set_ticks(uint32 t) { ticks = t; }  // the clock; stepping joins it with time keeping
	uint32 get_sync_steps() const { return sync_steps; }
	bool is_fast_forward() const { return step_mode == 2; }
	bool is_paused() const { return (step_mode & 1) != 0; }

	bool use_timeline() const;
	uint16 get_timeline_year_month() const;
	sint32 get_current_month() const { return current_month; }

	// The checklist ring of the last 64 synchronous steps.
	bool is_checklist_available(uint32 step) const { return step + CHECKLIST_COUNT > sync_steps; }
	checklist_t const& get_checklist_at(uint32 step) const { return checklists[step % CHECKLIST_COUNT]; }
	void set_checklist_at(uint32 step, checklist_t const& c) { checklists[step % CHECKLIST_COUNT] = c; }
	checklist_t const& get_last_checklist() const { return checklists[sync_steps % CHECKLIST_COUNT]; }
	uint32 get_last_checklist_sync_step() const { return sync_steps; }

private:
	settings_t settings;
	spieler_t* spieler[MAX_PLAYER_COUNT];
	koord size;                 // squares in x and y, and the largest grid coordinate
	koord max_square;           // size - 1
	sint32 size_max;
	planquadrat_t* plan;        // row after row
	sint8* corner_heights;      // (size.x + 1) * (size.y + 1), row after row
	marker_t marker;
	sint8 grundwasser;          // from the settings until world creation sets it
	sint16 snowline;            // the settings' winter snowline above the water level
	uint8 season;
	uint8 climate_by_height[32];
	bool dirty;
	bool simple_drawing = false;
	koord world_position;
	koord view_ij_offset;
	sint16 x_off;
	sint16 y_off;
	uint32 ticks;
	uint8 step_mode;
	uint32 sync_steps;
	sint32 current_month;
	checklist_t checklists[CHECKLIST_COUNT];
};

#endif
