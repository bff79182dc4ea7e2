#ifndef BESCH_HAUS_TILE_BESCH_H
#define BESCH_HAUS_TILE_BESCH_H

#include "../dataobj/koord.h"
#include "bildliste2d_besch.h"

class haus_besch_t;

/**
 * One tile of a building in one layout: for each season s child 2s is the
 * background (list h: height level h, picture p: phase p) and child 2s+1 the
 * foreground (list 0, one picture per phase).
 */
class haus_tile_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_tile;

	haus_besch_t const* get_besch() const { return besch; }  // null until registered
	void set_besch(haus_besch_t const* b) { besch = b; }

	uint8 get_seasons() const { return seasons; }
	uint8 get_phasen() const { return phasen; }
	uint16 get_index() const { return index; }

	// Picture numbers of a phase, height level and season; a phase without
	// a picture falls back to phase 0, a missing picture is 0xFFFF.
	uint16 get_hintergrund(int phase, int height, int season) const;
	uint16 get_vordergrund(int phase, int season) const;

	bool has_image() const { return get_hintergrund(0, 0, 0) != 0xFFFF || get_vordergrund(0, 0) != 0xFFFF; }

	// Whether any background list of the season holds a picture of a phase above 0.
	bool is_hintergrund_phases(int season) const;

	int get_layout() const;    // the layout of the tile; 0 before registration
	koord get_offset() const;  // its position inside its layout; (0, 0) before registration

private:
	friend class tile_reader_t;
	friend class building_reader_t;  // puts a tile's index right by its place

	bildliste2d_besch_t const* get_list(int season, int which) const;
	uint16 pick(bildliste2d_besch_t const* list, int row, int phase) const;

	haus_besch_t const* besch = nullptr;
	uint8 seasons = 1;   // number of season sets, a power of two
	uint8 phasen = 0;    // animation phases
	uint16 index = 0;    // index within the building, layout by layout
};

#endif
