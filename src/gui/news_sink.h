#ifndef GUI_NEWS_SINK_H
#define GUI_NEWS_SINK_H

#include "../dataobj/koord.h"

class karte_t;

/**
 * Where the simulation's short refusals go: the timed news window that
 * shows a translated text beside the news symbol and closes by itself. The
 * window manager installs itself as the sink; tests install a recording
 * one; without a sink (a server without display) the text is only logged.
 */
class news_sink_t
{
public:
	virtual ~news_sink_t() = default;

	// Shows the translation of key in a timed news window.
	virtual void timed_news(char const* key) = 0;
	// Shows the translation of key in a news window that stays open.
	virtual void plain_news(char const* key) { timed_news(key); }
	// A message of the news list that opens a window: a view of pos when
	// it is a place, else the image; a timed window or one that stays.
	virtual void message_news(karte_t*, char const*, koord, uint16, uint16, bool) {}

	static void set(news_sink_t* sink) { current = sink; }
	static news_sink_t* get() { return current; }

	// Logged at message level, then to the current sink if there is one.
	static void show_timed(char const* key);
	static void show_plain(char const* key);

private:
	static news_sink_t* current;
};

#endif
