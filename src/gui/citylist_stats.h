#ifndef GUI_CITYLIST_STATS_H
#define GUI_CITYLIST_STATS_H

#include "../koltypes.h"
#include "../tpl/list_snapshot_tpl.h"
#include "../tpl/vector_tpl.h"
#include "compare_cities.h"
#include "components/gui_komponente.h"

class karte_t;
class stadt_t;

/**
 * The rows of the city list, all drawn by this one component: position
 * button, name, inhabitants and growth; a city whose window is open is
 * highlighted. Drawing the rows writes the totals line of the window.
 */
class citylist_stats_t : public gui_komponente_t
{
public:
	citylist_stats_t(karte_t* welt, citylist::sort_mode_t sortby, bool reverse);

	void sort(citylist::sort_mode_t sortby, bool reverse);
	void recalc_size();
	vector_tpl<stadt_t*> const& get_cities() const { return city_list; }
	sint32 get_selected_line() const { return selected_line; }

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

private:
	// Sorts again when the world's cities are no longer those listed.
	void follow_the_world();

	static char const* total_label;

	karte_t* welt;
	vector_tpl<stadt_t*> city_list;
	list_snapshot_tpl<stadt_t> listed;
	sint32 selected_line = -1;
	citylist::sort_mode_t sortby;
	bool sortreverse;
};

#endif
