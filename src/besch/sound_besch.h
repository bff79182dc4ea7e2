#ifndef BESCH_SOUND_BESCH_H
#define BESCH_SOUND_BESCH_H

#include "../koltypes.h"
#include "obj_besch_std_name.h"

class plainstring;
template<class V> class stringhashtable_tpl;

/**
 * Sounds: WAV files of the object data's sound folder, known by the sample
 * number the platform's sound layer gives them (-1: no sound). The statics
 * map file names to samples (loaded once), the 16 system sounds to samples,
 * and hold the ambient sounds. A SOUN node yields a short-lived descriptor:
 * its name is a file name, nr the system sound it provides.
 */
class sound_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_sound;

	enum { NUM_COMPATIBLE_SOUNDS = 16, NO_SOUND = -1 };

	static sint16 compatible_sounds[NUM_COMPATIBLE_SOUNDS];  // the system sounds
	static sint16 beach_sound_id;
	static sint16 forest_sound_id;
	static sint16 climate_sound_ids[8];                      // one per climate

	// Turns sound on and reads the system sounds of "sound/sound.tab" and the
	// ambient sounds from the object data's sound folder.
	static void init();

	// The sample of a file of the sound folder, loaded on first use; -1
	// while sound is off or when it cannot be loaded (tried again next time).
	static sint16 get_sound_id(char const* name);

	// System sound number AND 15.
	static sint16 get_compatible_sound_id(sint8 number) { return compatible_sounds[number & 15]; }

	// Loads the descriptor's sound and makes it system sound nr (0 to 8);
	// false while sound is off, for a missing sound or another number.
	static bool register_besch(sound_besch_t* besch);

	// Sound off, every id -1 and the cache empty (a test, or the end).
	static void clear();

	static bool is_sound_on() { return sound_on; }
	static char const* get_sound_folder();

	sint16 get_sound_id() const { return sound_id; }
	sint16 get_nr() const { return nr; }

private:
	friend class sound_reader_t;

	struct sound_ids;

	static bool sound_on;
	static plainstring sound_folder;                    // ends in "sound/"
	static stringhashtable_tpl<sound_ids*> sound_cache;  // keys point into the records

	sint16 sound_id = 0;  // the sample, set at registration
	sint16 nr = 0;        // the system sound it provides
};

#endif
