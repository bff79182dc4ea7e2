#ifndef GUI_HALT_LIST_STATS_H
#define GUI_HALT_LIST_STATS_H

#include "../halthandle_t.h"
#include "components/gui_komponente.h"

/**
 * One stop in two text lines of 28 pixels: status bar, name, icons of its
 * kinds and services, and what waits there. A left click opens the stop's
 * window, a right click moves the view to it. Held by value in lists.
 */
class halt_list_stats_t : public gui_komponente_t
{
public:
	enum { ROW_HEIGHT = 28 };

	halt_list_stats_t() = default;
	explicit halt_list_stats_t(halthandle_t h) : halt(h) { set_groesse(koord(get_groesse().x, ROW_HEIGHT)); }

	halthandle_t get_halt() const { return halt; }

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

	// The icons of the stop kinds in `types`, 23 pixels apart from x;
	// returns the x after the last.
	static int draw_station_kinds(uint32 types, int x, int y, bool dirty);

private:
	halthandle_t halt;
};

#endif
