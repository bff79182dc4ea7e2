/*
 * Turns news into windows: a text key becomes an image window, while a list message gets a view of
 * its place or, failing that, its image.
 */
#include "news_window_sink.h"

#include "../kolworld.h"
#include "kolwin.h"
#include "news_img.h"
#include "news_loc.h"

news_window_sink_t::~news_window_sink_t()
{
	// Another sink may have been installed since, and that one has to stay.
	if (news_sink_t::get() == this) {
		news_sink_t::set(nullptr);
	}
}


void news_window_sink_t::timed_news(char const* const key)
{
	win_open_new(new news_img(key), WIN_TIMED, -1);
}


void news_window_sink_t::plain_news(char const* const key)
{
	win_open_new(new news_img(key), WIN_PLAIN, -1);
}


gui_frame_t* news_window_sink_t::window_of(karte_t* const welt, char const* const text, koord const pos,
                                          uint16 const image, uint16 const colour)
{
	// Only a place on the map has ground to show and to jump to; a place off
	// it comes from a damaged savegame.
	if (welt && welt->is_within_limits(pos)) {
		return new news_loc(welt, text, pos, colour);
	}
	return new news_img(text, image, colour);
}


void news_window_sink_t::message_news(karte_t* const welt, char const* const text, koord const pos,
                                      uint16 const image, uint16 const colour, bool const timed)
{
	// Both are read before the news opens, because afterwards the top frame could be the news
	// window itself and the typing would go unnoticed.
	gui_frame_t* const top = win_top_frame();
	bool const typing = top && win_focus_component();
	win_open_new(window_of(welt, text, pos, image, colour), timed ? WIN_TIMED : WIN_PLAIN, -1);
	if (typing) {
		win_raise(top, true);
	}
}
