#ifndef GUI_NEWS_WINDOW_SINK_H
#define GUI_NEWS_WINDOW_SINK_H

#include "news_sink.h"

class gui_frame_t;

// The window layer's news sink: every refusal and warning opens a news
// window with the message symbol. Installed while it lives.
class news_window_sink_t : public news_sink_t
{
public:
	news_window_sink_t() { news_sink_t::set(this); }
	~news_window_sink_t() override;

	void timed_news(char const* key) override;
	void plain_news(char const* key) override;
	// Never takes the keyboard from a window being typed into.
	void message_news(karte_t* welt, char const* text, koord pos, uint16 image, uint16 colour, bool timed) override;

	// The news window of a message: its place when that lies on the map,
	// else its text and image.
	static gui_frame_t* window_of(karte_t* welt, char const* text, koord pos, uint16 image, uint16 colour);
};

#endif
