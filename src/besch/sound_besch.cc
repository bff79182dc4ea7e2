#include "sound_besch.h"

sint16 sound_besch_t::compatible_sounds[NUM_COMPATIBLE_SOUNDS] = {
	-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1
};
