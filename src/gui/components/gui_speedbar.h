#ifndef GUI_COMPONENTS_GUI_SPEEDBAR_H
#define GUI_COMPONENTS_GUI_SPEEDBAR_H

#include "gui_komponente.h"

/**
 * A bar gauge of live values, read at every draw. Each value draws only
 * what lies beyond the one drawn before it, so the value meant to lie
 * behind is added first.
 */
class gui_speedbar_t : public gui_komponente_t
{
public:
	struct info_t
	{
		sint32 colour;
		sint32 const* value;
	};

	gui_speedbar_t() : gui_komponente_t(false) {}

	// The value added last is drawn first.
	void add_value(sint32 const* value, uint8 colour);
	void set_scale(sint32 s) { scale = s == 0 ? 1 : s; }
	void set_vertical(bool v) { vertical = v; }

	void zeichnen(koord offset) override;

private:
	slist_tpl<info_t> values;
	sint32 scale = 100;
	bool vertical = false;
};

#endif
