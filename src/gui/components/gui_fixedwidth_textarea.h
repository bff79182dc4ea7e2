#ifndef GUI_COMPONENTS_GUI_FIXEDWIDTH_TEXTAREA_H
#define GUI_COMPONENTS_GUI_FIXEDWIDTH_TEXTAREA_H

#include "gui_komponente.h"

class cbuffer_t;

/**
 * The text of a buffer word-wrapped to a fixed width; the height is what the
 * text needs. A rectangle at the top right can be kept free, so the first
 * lines run shorter beside a picture placed there. The buffer is the
 * window's and is read anew at every layout.
 */
class gui_fixedwidth_textarea_t : public gui_komponente_t
{
public:
	gui_fixedwidth_textarea_t(cbuffer_t* buf, sint16 width, koord reserved_area);

	void set_fixed_width(sint16 width);
	void set_corner_reserve(koord area);
	koord get_corner_reserve() const { return reserved_area; }
	// Only the width counts; the height follows the text.
	void set_groesse(koord size) override;
	void recalc_size();
	void zeichnen(koord offset) override;

private:
	void layout(koord origin, bool draw);

	cbuffer_t* buf;
	koord reserved_area;
};

#endif
