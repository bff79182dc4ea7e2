#ifndef BESCH_SOUND_BESCH_H
#define BESCH_SOUND_BESCH_H

#include "../koltypes.h"

/**
 * The system sounds: which loaded sample (an id of the platform's sound
 * layer) stands for each of the 16 old-style sound numbers; -1 for none.
 */
class sound_besch_t
{
public:
	enum { NUM_COMPATIBLE_SOUNDS = 16 };

	static sint16 compatible_sounds[NUM_COMPATIBLE_SOUNDS];

	static sint16 get_compatible_sound_id(sint8 number) { return compatible_sounds[number & 15]; }
};

#endif
