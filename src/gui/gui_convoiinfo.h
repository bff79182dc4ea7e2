#ifndef GUI_GUI_CONVOIINFO_H
#define GUI_GUI_CONVOIINFO_H

#include "../convoihandle_t.h"
#include "components/gui_komponente.h"
#include "components/gui_speedbar.h"

/**
 * One 40-pixel row of a convoy list: name in its state colour, this year's
 * profit, its depot or line, the vehicles' pictures and a loading bar. A
 * row whose convoy is gone draws nothing and takes no event.
 */
class gui_convoiinfo_t : public gui_komponente_t
{
public:
	enum { ROW_HEIGHT = 40 };

	explicit gui_convoiinfo_t(convoihandle_t cnv);

	// Left release: the convoy's information; right release: the view moves to it.
	bool infowin_event(event_t const* ev) override;
	void zeichnen(koord offset) override;

	convoihandle_t get_convoy() const { return convoy; }

private:
	convoihandle_t convoy;
	gui_speedbar_t loading_bar;
	// The bar watches these; every draw takes them from the convoy first.
	sint32 loading_limit = 0;
	sint32 loading_level = 0;
};

#endif
