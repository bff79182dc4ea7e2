#ifndef GUI_FACTORYLIST_STATS_H
#define GUI_FACTORYLIST_STATS_H

#include "../koltypes.h"
#include "../tpl/list_snapshot_tpl.h"
#include "../tpl/vector_tpl.h"
#include "compare_factories.h"
#include "components/gui_komponente.h"

class fabrik_t;
class karte_t;

/**
 * The rows of the factory list, all drawn by this one component: status,
 * boost symbols, name and stocks. A press on a row's button column moves the
 * view, elsewhere it opens the factory's window.
 */
class factorylist_stats_t : public gui_komponente_t
{
public:
	factorylist_stats_t(karte_t* welt, factorylist::sort_mode_t mode, bool descending);

	void sort(factorylist::sort_mode_t mode, bool descending);
	void recalc_size();
	vector_tpl<fabrik_t*> const& get_factories() const { return factories; }
	uint32 get_selected_row() const { return selected_row; }

	// The text of a row: name, stocks and production.
	static void row_text(fabrik_t const* fab, class cbuffer_t& buf);

	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

private:
	// Sorts again when the world's factories are no longer those listed.
	void follow_the_world();

	karte_t* welt;
	vector_tpl<fabrik_t*> factories;
	list_snapshot_tpl<fabrik_t> listed;
	uint32 selected_row = 0xFFFFFFFFu;
	factorylist::sort_mode_t sort_mode;
	bool descending;
};

#endif
