#ifndef GUI_LOADSAVE_FRAME_H
#define GUI_LOADSAVE_FRAME_H

#include "../tpl/stringhashtable_tpl.h"
#include "savegame_frame.h"
#include "sve_info.h"

class karte_t;

/**
 * Loads a savegame of "save/" into the world or saves the world there.
 * Each row shows the set the game was saved with and its date; what was
 * learned of each file lives for the run and in "save/_cached.xml", so an
 * unchanged savegame is listed without being opened.
 */
class loadsave_frame_t : public savegame_frame_t
{
public:
	static constexpr sint32 MAGIC_LOAD = 11;
	static constexpr sint32 MAGIC_SAVE = 12;

	loadsave_frame_t(karte_t* welt, bool load_mode);
	~loadsave_frame_t() override;

	char const* get_file_info(char const* full_path) override;
	void file_action(char const* full_path) override;
	char const* get_hilfe_datei() const override { return load_mode ? "load.txt" : "save.txt"; }

	// The records of this run, keyed by the listed path.
	static stringhashtable_tpl<sve_info_t*>& get_cached_info();
	// Forgets every record (the table is the run's; tests start anew).
	static void clear_cached_info();

private:
	static void read_cache();
	static void write_cache();

	karte_t* welt;
	bool load_mode;
};

#endif
