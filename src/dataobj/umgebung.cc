#include "umgebung.h"

uint8 umgebung_t::debug_level = 0;
