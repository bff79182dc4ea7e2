#ifndef GUI_FAHRPLAN_GUI_STATS_H
#define GUI_FAHRPLAN_GUI_STATS_H

#include "components/gui_komponente.h"

class cbuffer_t;
class karte_t;
class schedule_t;
class spieler_t;
class zeiger_t;

/**
 * The list of entries inside a schedule editor: numbered rows with the
 * current one marked, sized to its rows for the scroll pane. While it is
 * drawn it highlights the schedule's places on the map and puts the one
 * shared marker on the current entry's ground; the editor takes the
 * highlighting away again. Clicks on rows are the editor's.
 */
class fahrplan_gui_stats_t : public gui_komponente_t
{
public:
	fahrplan_gui_stats_t(karte_t* welt, spieler_t* owner);
	~fahrplan_gui_stats_t() override;

	fahrplan_gui_stats_t(fahrplan_gui_stats_t const&) = delete;
	fahrplan_gui_stats_t& operator=(fahrplan_gui_stats_t const&) = delete;

	void set_fahrplan(schedule_t* f) { schedule = f; }
	void zeichnen(koord offset) override;

	// Highlights the schedule's places and puts the marker on its current
	// entry, or takes both away.
	static void mark_schedule(schedule_t const* f, bool highlight);

	// The world goes: the lists touch it no more, the marker stands nowhere.
	static void world_gone(karte_t const* w);

	// The marker all entry lists share; null before the first list.
	static zeiger_t const* get_marker() { return current_marker; }

private:
	// The marker leaves the ground it stands on, if any.
	static void unplace_marker();

	schedule_t* schedule = nullptr;
	spieler_t* owner;

	static karte_t* welt;
	static zeiger_t* current_marker;
	static cbuffer_t row_text;
};

#endif
