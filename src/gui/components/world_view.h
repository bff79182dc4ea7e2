#ifndef GUI_COMPONENTS_WORLD_VIEW_H
#define GUI_COMPONENTS_WORLD_VIEW_H

#include "../../dataobj/koord3d.h"
#include "../../tpl/vector_tpl.h"
#include "gui_komponente.h"

class ding_t;
class karte_t;

/**
 * A small piece of the map around one position, drawn inside a window at
 * the unzoomed tile size by the map's own ground and object drawing. A
 * left release moves the main view to the shown place.
 */
class world_view_t : public gui_komponente_t
{
public:
	explicit world_view_t(karte_t* welt);
	world_view_t(karte_t* welt, koord size);

	void set_groesse(koord size) override;
	bool infowin_event(event_t const* ev) override;

	virtual koord3d get_location() = 0;

	// The tiles to visit, back to front.
	vector_tpl<koord> const& get_offsets() const { return offsets; }

protected:
	// Rebuilt with every size change: rows_up rows above the tile, 5 below.
	void calc_offsets(koord size, sint16 extra_rows);
	// The followed object or none.
	void internal_draw(koord offset, ding_t const* obj);

	static karte_t* welt;

	vector_tpl<koord> offsets;
	sint16 raster;
};

#endif
