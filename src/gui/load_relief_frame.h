#ifndef GUI_LOAD_RELIEF_FRAME_H
#define GUI_LOAD_RELIEF_FRAME_H

#include "savegame_frame.h"

class settings_t;

/**
 * The choice of a height map for the next world: the readable images of
 * "maps/" in the user folder and in the object-data set's folder, each with
 * its size. Opening it forgets the map chosen before.
 */
class load_relief_frame_t : public savegame_frame_t
{
public:
	static constexpr sint32 MAGIC = 11;

	explicit load_relief_frame_t(settings_t* settings);

	bool accept_file(char const* full_path, char const* suffix) override;
	char const* get_file_info(char const* full_path) override;
	void file_action(char const* full_path) override;
	char const* get_hilfe_datei() const override { return "load_relief.txt"; }

private:
	// The map's size; false when the reader cannot use the file.
	bool map_size(char const* full_path, sint16& width, sint16& height) const;

	settings_t* settings;
};

#endif
