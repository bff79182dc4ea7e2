#ifndef GUI_HELP_FRAME_H
#define GUI_HELP_FRAME_H

#include "../tpl/vector_tpl.h"
#include "../utils/plainstring.h"
#include "gui_frame.h"

/**
 * The help window: a marked-up text, one line per "<br>", strong text after
 * a tag beginning with "st", tags it does not know left out. It shows texts
 * the program hands it, such as a script's error report.
 */
class help_frame_t : public gui_frame_t
{
public:
	help_frame_t();

	// Shows the text; with resize the window takes the text's size.
	void set_text(char const* text, bool resize);
	char const* get_text() const { return text.c_str(); }

	void zeichnen(koord pos, koord size) override;

private:
	struct line_t {
		plainstring text;  // without markup
		bool strong;
	};

	void break_lines();

	plainstring text;
	vector_tpl<line_t> lines;
};

#endif
