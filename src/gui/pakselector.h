#ifndef GUI_PAKSELECTOR_H
#define GUI_PAKSELECTOR_H

#include "savegame_frame.h"

/**
 * The choice of the object-data set when none is configured: one row per
 * subfolder of the program folder that holds "ground.Outside.pak", with
 * "Load with addons" beside the sets that have an add-on folder in the
 * user folder. A single set without add-ons is chosen without asking.
 */
class pakselector_t : public savegame_frame_t
{
public:
	pakselector_t();

	// The rows, the add-on buttons and the choice made without asking.
	void fill_list();
	bool has_pak() const { return !rows.empty(); }

	bool accept_file(char const* full_path, char const* suffix) override;
	char const* get_file_info(char const*) override { return ""; }
	void file_action(char const* full_path) override;
	// The "Load with addons" button: the set with its add-ons.
	bool del_action(char const* full_path) override;
	bool action_triggered(gui_action_creator_t* source, value_t value) override;

	bool has_title() const override { return false; }
	char const* get_hilfe_datei() const override { return ""; }
	void set_fenstergroesse(koord size) override;
	void zeichnen(koord pos, koord size) override;

private:
	void choose(char const* full_path, bool with_addons);
};

#endif
