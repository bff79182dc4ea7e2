/*
 * Loads sound files through the platform's sound layer and keeps their sample numbers in static
 * tables. init switches sound on, fixes the folder and fills the tables; after it, register_besch
 * adds or replaces system sounds as descriptors arrive. Both go through get_sound_id, which looks
 * in a cache keyed by file name before it loads anything. clear puts the switch, the tables and
 * the cache back to silence.
 */
#include "sound_besch.h"

#include "../dataobj/tabfile.h"
#include "../dataobj/tabfileobj.h"
#include "../dataobj/umgebung.h"
#include "../platform/kolaudio.h"
#include "../tpl/slist_tpl.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "../utils/plain_file.h"
#include "../utils/plainstring.h"
#include "grund_besch.h"

// A loaded file: its own copy of the name (the cache's key) and its sample.
struct sound_besch_t::sound_ids
{
	plainstring filename;
	sint16 id;
};

sint16 sound_besch_t::compatible_sounds[NUM_COMPATIBLE_SOUNDS] = {
	-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1
};
sint16 sound_besch_t::beach_sound_id = NO_SOUND;
sint16 sound_besch_t::forest_sound_id = NO_SOUND;
sint16 sound_besch_t::climate_sound_ids[8] = { -1, -1, -1, -1, -1, -1, -1, -1 };
bool sound_besch_t::sound_on = false;
plainstring sound_besch_t::sound_folder;
stringhashtable_tpl<sound_besch_t::sound_ids*> sound_besch_t::sound_cache;

char const* sound_besch_t::get_sound_folder()
{
	return sound_folder.c_str() ? sound_folder.c_str() : "";
}

sint16 sound_besch_t::get_sound_id(char const* name)
{
	char const* const who = "sound_besch_t::get_sound_id()";
	if (!sound_on || !name || !*name) {
		return NO_SOUND;
	}
	// A name enters the cache only after it has passed the folder test and loaded, so a hit needs
	// neither again.
	if (sound_ids const* const known = sound_cache.get(name)) {
		if (known->id != NO_SOUND) {
			program_log->message(who, "successfully retrieved sound %s internal id %i", name, known->id);
			return known->id;
		}
	}
	// Object data names the file: one outside the sound folder is no sound of it.
	if (!stays_in_folder(name)) {
		program_log->warning(who, "sound \"%s\" leaves the sound folder; not loaded", name);
		return NO_SOUND;
	}
	cbuffer_t path;
	path.append(get_sound_folder());
	path.append(name);
	int const sample = dr_sound_load(path.get_str());
	// Ids are kept as signed 16-bit numbers, so a larger sample number counts as a failure: 40000
	// would become -25536 in the cast below.
	if (sample < 0 || sample > 0x7FFF) {
		program_log->warning(who, "sound \"%s\" not found", name);
		return NO_SOUND;
	}
	// The key has to point into the record's own copy of the name, since the caller's text may be
	// short-lived, like the buffer init builds for each climate.
	sound_ids* const loaded = new sound_ids{ plainstring(name), (sint16)sample };
	sound_cache.put(loaded->filename.c_str(), loaded);
	program_log->message(who, "successfully loaded sound %s internal id %i", name, loaded->id);
	return loaded->id;
}

void sound_besch_t::init()
{
	char const* const who = "sound_besch_t::init()";
	// get_sound_id refuses every name while this is false, so it is set before the first lookup.
	sound_on = true;
	cbuffer_t folder;
	umgebung_t::append_pak_path(folder, umgebung_t::pak_file_path.c_str(), "sound/");
	sound_folder = folder.get_str();

	cbuffer_t tab_name;
	tab_name.append(get_sound_folder());
	tab_name.append("sound.tab");
	tabfile_t file;
	if (!file.open(tab_name.get_str())) {
		// Without sound.tab the ambient sounds are not looked up either, but sound stays on and
		// descriptors can still register.
		return;
	}
	program_log->message(who, "successfully opened sound/sound.tab");
	tabfileobj_t contents;
	file.read(contents);
	for (int i = 0; i < NUM_COMPATIBLE_SOUNDS; i++) {
		char key[16];
		snprintf(key, sizeof(key), "sound[%i]", i);
		char const* const value = skip_leading_blanks(contents.get(key));
		if (!*value || (uint8)*value >= 0x80) {
			continue;
		}
		program_log->message(who, "reading sound %s", value);
		compatible_sounds[i] = get_sound_id(value);
		program_log->message(who, "assigned system sound %d to sound %s (id=%i)", i, value, compatible_sounds[i]);
	}
	beach_sound_id = get_sound_id("beaches.wav");
	forest_sound_id = get_sound_id("forest.wav");
	for (int c = 0; c < grund_besch_t::climate_count; c++) {
		cbuffer_t name;
		name.printf("%s.wav", grund_besch_t::get_climate_name(c));
		climate_sound_ids[c] = get_sound_id(name.get_str());
	}
}

bool sound_besch_t::register_besch(sound_besch_t* besch)
{
	char const* const who = "sound_besch_t::register_besch()";
	if (!sound_on) {
		return false;
	}
	// The descriptor's name is the sound's file name.
	besch->sound_id = get_sound_id(besch->get_name());
	// A descriptor can take slots 0 to 8 only, replacing what sound.tab put there. With nr 12 the
	// sample is still loaded, cached and noted in the descriptor, yet the result is false.
	if (besch->sound_id != NO_SOUND && besch->nr >= 0 && besch->nr <= 8) {
		compatible_sounds[besch->nr] = besch->sound_id;
		program_log->message(who, "successfully registered sound %s internal id %i as compatible sound %i",
		                     besch->get_name(), besch->sound_id, besch->nr);
		return true;
	}
	program_log->warning(who, "failed to register sound %s internal id %i", besch->get_name(), besch->sound_id);
	return false;
}

void sound_besch_t::clear()
{
	sound_on = false;
	slist_tpl<sound_ids*> records;
	for (auto const& entry : sound_cache) {
		records.insert(entry.value);
	}
	sound_cache.clear();
	// The records go only after the cache is emptied, because its keys are the names stored inside
	// them.
	for (sound_ids* const record : records) {
		delete record;
	}
	for (sint16& id : compatible_sounds) {
		id = NO_SOUND;
	}
	for (sint16& id : climate_sound_ids) {
		id = NO_SOUND;
	}
	beach_sound_id = forest_sound_id = NO_SOUND;
	sound_folder = "";
}
