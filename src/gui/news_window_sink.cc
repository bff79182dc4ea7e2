#include "news_window_sink.h"

#include "kolwin.h"
#include "news_img.h"

news_window_sink_t::~news_window_sink_t()
{
	if (news_sink_t::get() == this) {
		news_sink_t::set(nullptr);
	}
}


void news_window_sink_t::timed_news(char const* const key)
{
	win_open(new news_img(key), WIN_TIMED, -1);
}


void news_window_sink_t::plain_news(char const* const key)
{
	win_open(new news_img(key), WIN_PLAIN, -1);
}
