/*
 * Offers height maps for choice and stores the chosen path in the settings. Acceptance and the
 * size shown both go through map_size, which runs the map reader on the file, so both rest on the
 * same test.
 */
#include "load_relief_frame.h"

#include <cstdio>

#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"

namespace {

char set_maps_folder[1024];
char size_text[64];

} // namespace


load_relief_frame_t::load_relief_frame_t(settings_t* const settings_) :
	savegame_frame_t(nullptr, false, "maps/", true), settings(settings_)
{
	cbuffer_t folder;
	umgebung_t::append_pak_path(folder, umgebung_t::pak_file_path.c_str(), "maps/");
	// The path is copied to a buffer that outlives the constructor, unlike the local folder.
	snprintf(set_maps_folder, sizeof(set_maps_folder), "%s", folder.get_str());
	add_folder(set_maps_folder);
	set_name(translator::translate("Lade Relief"));
	settings->set_heightfield("");
}


bool load_relief_frame_t::map_size(char const* const full_path, sint16& width, sint16& height) const
{
	sint8* data = nullptr;
	width = height = 0;
	bool const read = karte_t::get_height_data_from_file(full_path, (sint8)settings->get_grundwasser(), data, width,
	                                                     height, true);
	// Just the size is wanted, so the heights are released whether or not the read succeeded;
	// deleting null does nothing.
	delete[] data;
	// The reader refuses sizes beyond the map's limits; zero is no map either.
	return read && width > 0 && height > 0 && width <= karte_t::max_map_side && height <= karte_t::max_map_side;
}


bool load_relief_frame_t::accept_file(char const* const full_path, char const*)
{
	sint16 w, h;
	return map_size(full_path, w, h);
}


char const* load_relief_frame_t::get_file_info(char const* const full_path)
{
	sint16 w, h;
	// The buffer is shared: the next call overwrites the text returned before.
	size_text[0] = 0;
	if (map_size(full_path, w, h)) {
		snprintf(size_text, sizeof(size_text), "%i x %i", (int)w, (int)h);
	}
	return size_text;
}


void load_relief_frame_t::file_action(char const* const full_path)
{
	settings->set_heightfield(full_path);
}
