#include "news_sink.h"

#include "../utils/log.h"

news_sink_t* news_sink_t::current = nullptr;

// Logged in any case: a news window is gone once closed, the log stays.
void news_sink_t::show_timed(char const* key)
{
	program_log->message("news_sink_t::show_timed()", "%s", key);
	if (current) {
		current->timed_news(key);
	}
}


void news_sink_t::show_plain(char const* key)
{
	program_log->message("news_sink_t::show_plain()", "%s", key);
	if (current) {
		current->plain_news(key);
	}
}
