#ifndef GUI_NEWS_LOC_H
#define GUI_NEWS_LOC_H

#include "components/location_view.h"
#include "news_window.h"

// A news window with a view of the place the message is about; a click
// into the view moves the main view there.
class news_loc : public news_window
{
public:
	news_loc(karte_t* welt, char const* text, koord pos, uint16 colour);

	location_view_t& get_view() { return view; }

private:
	location_view_t view;
};

#endif
