#ifndef GUI_CURIOSITYLIST_STATS_H
#define GUI_CURIOSITYLIST_STATS_H

#include "../koltypes.h"
#include "../tpl/list_snapshot_tpl.h"
#include "../tpl/vector_tpl.h"
#include "compare_curiosities.h"
#include "components/gui_komponente.h"

class gebaeude_t;
class karte_t;

/**
 * The rows of the attractions list: position button, how well stops serve
 * it, name with passenger level and a symbol for a town's attraction.
 */
class curiositylist_stats_t : public gui_komponente_t
{
public:
	curiositylist_stats_t(karte_t* world, curiositylist::sort_mode_t mode, bool reverse);

	void collect_attractions(curiositylist::sort_mode_t mode, bool reverse);
	void recalc_size();
	vector_tpl<gebaeude_t*> const& get_attractions() const { return attractions; }
	sint32 get_pressed_row() const { return pressed_row; }

	// The colour of the service indicator of an attraction's square.
	static uint8 service_colour(karte_t const* world, gebaeude_t const* gb);
	// The name as a row shows it: one line, single blanks, ten words at most.
	static void shorten_name(char const* text, char (&out)[256]);

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

private:
	// Collects again when the world's attractions are no longer those listed.
	void follow_the_world();

	karte_t* world;
	vector_tpl<gebaeude_t*> attractions;
	sint32 pressed_row = -1;
	list_snapshot_tpl<gebaeude_t> listed;
	curiositylist::sort_mode_t sort_mode;
	bool reverse;
};

#endif
