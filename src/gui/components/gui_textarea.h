#ifndef GUI_COMPONENTS_GUI_TEXTAREA_H
#define GUI_COMPONENTS_GUI_TEXTAREA_H

#include "gui_komponente.h"

class cbuffer_t;

/**
 * The lines of a text buffer, read at every draw: as wide as the widest
 * line plus 10 and as high as its lines. Drawing widens it when a line
 * needs it and follows the text's height. The buffer is not owned and
 * must outlive the area.
 */
class gui_textarea_t : public gui_komponente_t
{
public:
	explicit gui_textarea_t(cbuffer_t* text);

	// Measures the text without drawing it.
	void recalc_size();
	void zeichnen(koord offset) override;

private:
	cbuffer_t* text;
};

#endif
