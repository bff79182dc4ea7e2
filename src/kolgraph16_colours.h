#ifndef KOLGRAPH16_COLOURS_H
#define KOLGRAPH16_COLOURS_H

#include "koltypes.h"

// Palette colours (8-bit) and image pixel words (15-bit colours, player
// shades 0x8000-0x800F, lights 0x8010-0x801E) and their screen pixels by
// day/night and all day.

static constexpr int PALETTE_COLOURS = 224;        // fixed colours 0-223
static constexpr int LIGHT_COLOURS = 15;           // palette 224-238, pixel words 0x8010-0x801E
static constexpr int MAX_PLAYER_COLOURS = 16;      // players with a colour scheme
static constexpr int COLOUR_MAP_SIZE = 0x8000 + 31;
static constexpr uint16 PLAYER_COLOUR_WORD = 0x8000;
static constexpr uint16 LIGHT_COLOUR_WORD = 0x8010;

extern uint8 const display_palette[PALETTE_COLOURS * 3];  // RGB, 28 groups of 8 shades

// The special (light) colours, RGB by day and at full night; the
// configuration may change them before the display opens.
extern uint8 display_day_lights[LIGHT_COLOURS * 3];
extern uint8 display_night_lights[LIGHT_COLOURS * 3];

extern uint16 palette_map_day_night[256];
extern uint16 palette_map_all_day[256];
extern uint16 colour_map_day_night[COLOUR_MAP_SIZE];
extern uint16 colour_map_all_day[COLOUR_MAP_SIZE];
extern uint16 const* active_colour_map;  // the map on-the-fly recolouring reads

extern uint8 player_colour_offsets[MAX_PLAYER_COLOURS][2];  // first palette entry of each group

void display_reset_player_colours();           // player i: 8i and 8i + 24
void display_day_night_shift(int night);       // nothing when unchanged
int display_get_night_shift();                 // -1 before the first shift
void display_set_player_color_scheme(int player, uint8 first, uint8 second);
void activate_player_color(int player, bool day_night);  // loads the shades; makes the map active
void calc_base_pal_from_night_shift(int night);
void display_set_light(int level);
int display_get_light();
void display_copy_day_to_all_day();            // all-day tables := day/night tables
void display_forget_colour_state();            // back to the state before the first shift

#endif
