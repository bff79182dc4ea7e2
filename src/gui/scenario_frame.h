#ifndef GUI_SCENARIO_FRAME_H
#define GUI_SCENARIO_FRAME_H

#include "savegame_frame.h"

class karte_t;

/**
 * "Load scenario": the scenario folders (those holding a scenario.nut) of
 * the user's add-ons, then of the object-data set. Choosing one starts it
 * in the world and opens its information window.
 */
class scenario_frame_t : public savegame_frame_t
{
public:
	static constexpr sint32 MAGIC = 11;

	explicit scenario_frame_t(karte_t* welt);

	bool accept_file(char const* full_path, char const* suffix) override;
	char const* get_file_info(char const* full_path) override;
	void file_action(char const* full_path) override;
	bool del_action(char const* full_path) override;
	char const* get_hilfe_datei() const override { return "scenario.txt"; }

private:
	karte_t* welt;
};

#endif
