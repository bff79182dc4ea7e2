#ifndef PAKWRITER_PAK_BASE_SET_H
#define PAKWRITER_PAK_BASE_SET_H

#include <vector>

#include "koltypes.h"
#include "pak_node.h"

/**
 * The least object data the program needs to run: the eleven ground
 * textures, a skin for every required role and the three special goods, with simply drawn pictures.
 * The pixel functions tell what was drawn, so a test can compute results.
 */

// Pixel (column, row) of the texture of a climate: opaque everywhere.
uint16 base_texture_pixel(int climate, int column, int row);

// Pixel of the light picture of a slope, or pak_clear outside the tile's diamond.
uint32 base_light_pixel(int slope, int tile_width, int column, int row);

// Pixel (column, row) of transition mask n (of "ShoreTrans" or "SlopeTrans").
uint16 base_mask_pixel(bool shore, int n, int column, int row);

static constexpr int base_mask_size = 8;       // the masks are squares of this size
static constexpr int base_water_depths = 3;    // lists of "Water"
static constexpr int base_water_stages = 2;    // pictures of its animation

// The eleven ground textures for a tile width (at least 2).
std::vector<pak_node_t> base_ground_nodes(int tile_width);

// A skin for every role that the completion check requires ("TunnelTexture"
// is left to its fallback, the sidewalk).
std::vector<pak_node_t> required_skin_nodes();

// All of it under one root.
pak_node_t base_set_root(int tile_width);

#endif
