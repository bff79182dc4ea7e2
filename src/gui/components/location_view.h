#ifndef GUI_COMPONENTS_LOCATION_VIEW_H
#define GUI_COMPONENTS_LOCATION_VIEW_H

#include "world_view.h"

// A world view of a fixed place.
class location_view_t : public world_view_t
{
public:
	location_view_t(karte_t* welt, koord3d location, koord size);

	void set_location(koord3d l) { location = l; }
	koord3d get_location() override { return location; }
	// The owning window calls this when the map turns.
	void map_rotate90(sint16 y_size) { location.rotate90(y_size); }

	void zeichnen(koord offset) override;

private:
	koord3d location;
};

#endif
