#ifndef GUI_COMPONENTS_GUI_FLOWTEXT_H
#define GUI_COMPONENTS_GUI_FLOWTEXT_H

#include <string>

#include "gui_komponente.h"

/**
 * A marked-up text (paragraphs, line breaks, headings, emphasis, italics,
 * strong text, links and a title) shown word-wrapped at the component's
 * width. The text is parsed once; every draw and size query lays it out
 * again. A click on a link fires the action with a pointer to the link's
 * target text, valid until the next set_tagged_text.
 */
class gui_flowtext_t : public gui_action_creator_t, public gui_komponente_t
{
public:
	enum attributes {
		ATT_NONE = 0,         // a word followed by a space
		ATT_NO_SPACE = 1,     // a word directly followed by more text
		ATT_NEWLINE = 2,
		ATT_A_START = 3,
		ATT_A_END = 4,
		ATT_H1_START = 5,
		ATT_H1_END = 6,
		ATT_EM_START = 7,
		ATT_EM_END = 8,
		ATT_IT_START = 9,
		ATT_IT_END = 10,
		ATT_STRONG_START = 11,
		ATT_STRONG_END = 12,
		ATT_UNKNOWN = 13,     // never stored
	};

	struct node_t
	{
		std::string text;
		attributes att;
	};

	struct hyperlink_t
	{
		koord tl;
		koord br;
		std::string param;
	};

	gui_flowtext_t();

	// A null text reads as "(null)"; the size is not changed.
	void set_tagged_text(char const* text);
	char const* get_title_text() const { return title; }

	// (the widest line, at least the width; the height). A size holds no
	// more than 32767 pixels: a taller text ends at its last whole line.
	koord get_layout_size();
	// (the width, widened by over-long words; the height, as above)
	koord get_wrap_size();
	// The height the whole text needs at the current width, past 16 bits too.
	sint32 get_full_height();

	void zeichnen(koord offset) override;
	bool infowin_event(event_t const* ev) override;

	slist_tpl<node_t> const& get_nodes() const { return nodes; }
	slist_tpl<hyperlink_t> const& get_links() const { return links; }

private:
	char const* parse_tag(char const* p, attributes& att, std::string& text);
	static char const* parse_entity(char const* p, std::string& text);
	static char const* parse_word(char const* p, attributes& att, std::string& text);
	static char const* skip_white(char const* p);
	struct extent_t
	{
		koord widths;     // (wrap width, text width)
		sint16 shown;     // the height up to the last whole line within 16 bits
		sint32 full;      // the height of the whole text
	};
	// Lays out (and draws at origin).
	extent_t output(koord origin, bool draw);
	bool link_hit(hyperlink_t const& l, int x, int y) const;

	bool dirty = true;
	koord last_offset;
	slist_tpl<node_t> nodes;
	slist_tpl<hyperlink_t> links;
	char title[128];
	std::string target;  // of the link being parsed
};

#endif
