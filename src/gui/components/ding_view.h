#ifndef GUI_COMPONENTS_DING_VIEW_H
#define GUI_COMPONENTS_DING_VIEW_H

#include "world_view.h"

// A world view centred on one map object, its pixel offset included, so a
// moving vehicle stays still while the map moves under it. The object is
// not owned; the window keeps it valid or replaces it.
class ding_view_t : public world_view_t
{
public:
	ding_view_t(ding_t const* ding, koord size);
	// Without an object: set_ding before it is drawn or clicked.
	ding_view_t(karte_t* welt, koord size);

	void set_ding(ding_t const* d) { ding = d; }
	ding_t const* get_ding() const { return ding; }

	void set_groesse(koord size) override;
	void zeichnen(koord offset) override;
	koord3d get_location() override;

private:
	ding_t const* ding;
};

#endif
