#ifndef BESCH_GRUND_BESCH_H
#define BESCH_GRUND_BESCH_H

#include "bildliste2d_besch.h"
#include "obj_besch_std_name.h"

class karte_t;

/**
 * A ground texture: child 0 the name, child 1 the copyright, child 2 a
 * two-level picture list. Eleven named textures fill fixed slots; from them
 * calc_water_level computes every ground picture of a world, registered as
 * one run of image numbers, and get_ground_tile picks one of them.
 *
 * The textures drawn with one index ("Slopes", "Basement", "Fence",
 * "Marker", "Borders") hold picture i as list i, picture 0, like the
 * climate textures and light maps.
 */
class grund_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_ground;
	static constexpr int climate_count = 8;
	static constexpr int heights = 32;  // heights above the water level with a climate of their own

	// The slots, null until a texture of that name is registered.
	static grund_besch_t const* boden_texture;             // "ClimateTexture": list c, the texture of climate c
	static grund_besch_t const* light_map;                 // "LightTexture": list s, the shape of slope s
	static grund_besch_t const* transition_water_texture;  // "ShoreTrans": lists 0 to 3, masks land to water
	static grund_besch_t const* transition_slope_texture;  // "SlopeTrans": lists 0 to 3, masks between bands
	static grund_besch_t const* fundament;                 // "Basement": walls beside foundations
	static grund_besch_t const* slopes;                    // "Slopes": walls
	static grund_besch_t const* fences;                    // "Fence"
	static grund_besch_t const* marker;                    // "Marker"
	static grund_besch_t const* borders;                   // "Borders"
	static grund_besch_t const* sea;                       // "Water": list d at depth d, list 0 animated
	static grund_besch_t const* ausserhalb;                // "Outside": its width is the tile width

	// Picture (list, image); null when either is missing.
	bild_besch_t const* get_bild_ptr(int list, int image) const;
	// Its number; 0xFFFF when it is missing.
	uint16 get_bild(int list, int image) const;
	// Picture i of a texture drawn with one index: (i, 0).
	uint16 get_bild(int i) const { return get_bild(i, 0); }

	// Takes a texture from the reader into its slot (the later one wins);
	// false for a name of no slot, or a texture too damaged to compute from.
	static bool register_besch(grund_besch_t const* besch);

	// Whether all eleven slots are filled; a missing one ends the program.
	// False, with an error, when the climate textures do not fit the tile width.
	static bool alles_geladen();

	// "Water", "desert", ... for climates 0 to 7; null above.
	static char const* get_climate_name(int climate);

	// Computes every ground picture for the world's water level and climate
	// borders and fills the world's climate of each height above the water.
	static void calc_water_level(karte_t* welt, uint8* climate_of_height);
	static void fill_climate_table(sint16 const* borders, uint8* climate_of_height);  // the table alone, no textures

	// The picture of a ground of that slope at that absolute height.
	static uint16 get_ground_tile(sint8 slope, sint16 height);

	// The world the pictures were made for goes: grounds get none until the
	// next world makes them again. The pictures themselves stay for it.
	static void world_gone(karte_t const* w)
	{
		if (welt == w) {
			welt = nullptr;
		}
	}

	// Frees the computed pictures (the last registered ones).
	static void free_ground_images();

	// Empties the slots, for a test; the textures are freed unless kept.
	static void clear_slots();

	static uint16 get_image_offset() { return image_offset; }  // 0xFFFF before any calculation
	static uint8 get_stage_count() { return stage_count; }     // climate bands below the snow band

private:
	static uint16 image_offset;
	static uint8 stage_count;
	static uint8 stage_of_height[heights];
	static karte_t const* welt;
};

#endif
