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

	// The title bar offers a jump to the place.
	koord3d get_weltpos(bool) override { return view.get_location(); }
	// Keeps pointing at the same ground after the map turned.
	void map_rotate90(sint16 new_ysize) override { view.map_rotate90(new_ysize); }

private:
	location_view_t view;
};

#endif
