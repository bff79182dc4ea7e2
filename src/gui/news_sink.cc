#include "news_sink.h"

#include "../utils/log.h"

news_sink_t* news_sink_t::current = nullptr;

void news_sink_t::show_timed(char const* key)
{
	if (current) {
		current->timed_news(key);
		return;
	}
	program_log->message("news_sink_t::show_timed()", "%s", key);
}


void news_sink_t::show_plain(char const* key)
{
	if (current) {
		current->plain_news(key);
		return;
	}
	program_log->message("news_sink_t::show_plain()", "%s", key);
}
