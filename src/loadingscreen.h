#ifndef LOADINGSCREEN_H
#define LOADINGSCREEN_H

#include "koltypes.h"
#include "tpl/slist_tpl.h"

struct event_t;

/**
 * The progress display of a long operation: the dimmed screen with the big
 * logo and a bar with a title and an info text. It keeps the program alive
 * for the window system meanwhile and keeps the keys typed, which reappear
 * in the event stream once it is gone. Lives on the stack of the operation.
 */
class loadingscreen_t
{
public:
	loadingscreen_t(char const* title, uint32 max_progress, bool show_logo = false, bool quiet = false);
	~loadingscreen_t();

	loadingscreen_t(loadingscreen_t const&) = delete;
	loadingscreen_t& operator=(loadingscreen_t const&) = delete;

	void set_progress(uint32 progress);
	void set_info(char const* text) { info = text; }
	void set_max(uint32 max) { max_progress = max; }

	uint32 get_progress() const { return progress; }

private:
	void display_logo() const;
	void display() const;

	char const* title;
	char const* info = nullptr;
	uint32 progress = 0;
	uint32 max_progress;
	bool show_logo;
	slist_tpl<event_t*> events;
};

#endif
