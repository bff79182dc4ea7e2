#include "wasser.h"

uint16 wasser_t::stage_count = 0;
uint16 wasser_t::max_depth_row = 0;
