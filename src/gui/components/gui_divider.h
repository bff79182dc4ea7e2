#ifndef GUI_COMPONENTS_GUI_DIVIDER_H
#define GUI_COMPONENTS_GUI_DIVIDER_H

#include "gui_komponente.h"

// A horizontal groove between groups of components: a dark line above a light one.
class gui_divider_t : public gui_komponente_t
{
public:
	gui_divider_t() : gui_komponente_t(false) {}

	void init(koord pos, sint16 width);
	void zeichnen(koord offset) override;
};

#endif
