/*
 * Turns marked-up text into a list of nodes (words and tags) and a list of links, then lays the
 * nodes out to measure or draw them. Size queries and zeichnen both go through output, which also
 * writes the position of each link. Clicks are tested against the last layout, so links react only
 * once the text has been laid out. Links and their tags are matched by order alone.
 */
#include "gui_flowtext.h"

#include <cstring>

#include "../../kolevent.h"
#include "../../kolgraph16.h"
#include "../../utils/unicode.h"

namespace {

constexpr size_t MAX_TAG = 511;   // bytes scanned for a tag, a title or its end
constexpr size_t MAX_WORD = 510;

bool is_ideographic_space(char const* p)
{
	if (!display_get_unicode() || (unsigned char)*p < 0x80) {
		return false;
	}
	uint32 len = 0;
	return utf8_decode_char((utf8 const*)p, len) == 0x3000;
}

} // namespace


gui_flowtext_t::gui_flowtext_t() : gui_komponente_t(false), last_offset(koord::invalid)
{
	title[0] = 0;
}


char const* gui_flowtext_t::skip_white(char const* p)
{
	for (;;) {
		if (*p != 0 && (unsigned char)*p <= ' ') {
			p++;
		}
		else if (is_ideographic_space(p)) {
			p += 3;
		}
		else {
			return p;
		}
	}
}


// Returns where reading goes on after the tag. Known tags are told apart by their first one or two
// lower-case letters, so any name starting with "p" breaks the line; only "title" is compared in
// full.
char const* gui_flowtext_t::parse_tag(char const* p, attributes& att, std::string& text)
{
	bool const closing = p[1] == '/';
	if (closing) {
		p++;
	}
	char const* const name = p + 1;
	size_t n = 0;
	while (n < MAX_TAG && name[n] != 0 && name[n] != '>') {
		n++;
	}
	text.assign(name, n < MAX_WORD ? n : MAX_WORD);
	// A longer tag keeps the start of its name; the text goes on after its end.
	char const* const end = name[n] == '>' ? name + n : strchr(name + n, '>');
	if (!end) {
		// A tag without its end ends the text.
		att = ATT_UNKNOWN;
		return name + n + strlen(name + n);
	}
	char const* const next = end + 1;
	char const c0 = text.empty() ? 0 : text[0];
	char const c1 = text.size() > 1 ? text[1] : 0;
	if (c0 == 'p' || (c0 == 'b' && c1 == 'r')) {
		att = ATT_NEWLINE;
	}
	else if (c0 == 'a') {
		if (closing) {
			att = ATT_A_END;
			// The target was kept from the opening tag; output fills in the corners.
			links.append(hyperlink_t{ koord(0, 0), koord(0, 0), target });
			return next;
		}
		att = ATT_A_START;
		size_t i = 0;
		while (i < text.size() && (text[i] == 'a' || text[i] == ' ' || text[i] == '\t')) {
			i++;
		}
		target.clear();
		// For a href="foo" i is 2, t moves past the equals sign and the quote to 8, and e stops at
		// the closing quote, 11: the target is foo.
		if (text.compare(i, 4, "href") == 0) {
			size_t t = i + 4;
			while (t < text.size() && strchr("\" ='\t", text[t])) {
				t++;
			}
			size_t e = t;
			while (e < text.size() && text[e] != '"' && text[e] != '\'') {
				e++;
			}
			target = text.substr(t, e - t);
			text.resize(i);
		}
	}
	else if (c0 == 'h' && c1 == '1') {
		att = closing ? ATT_H1_END : ATT_H1_START;
	}
	else if (c0 == 'i') {
		att = closing ? ATT_IT_END : ATT_IT_START;
	}
	else if (c0 == 'e' && c1 == 'm') {
		att = closing ? ATT_EM_END : ATT_EM_START;
	}
	else if (c0 == 's' && c1 == 't') {
		att = closing ? ATT_STRONG_END : ATT_STRONG_START;
	}
	else if (closing || text != "title") {
		att = ATT_UNKNOWN;
	}
	else {
		att = ATT_UNKNOWN;
		size_t t = 0;
		while (t < MAX_TAG && next[t] != 0 && next[t] != '<') {
			t++;
		}
		size_t keep = t < sizeof(title) - 1 ? t : sizeof(title) - 1;
		if (keep < t && display_get_unicode()) {
			// Not half a character at the end of the window's title.
			keep = utf8_fitting_length((utf8 const*)next, keep);
		}
		memcpy(title, next, keep);
		title[keep] = 0;
		char const* q = next + t;
		size_t s = 0;
		while (s < MAX_TAG && *q != 0 && *q != '>') {
			q++;
			s++;
		}
		return *q == '>' ? q + 1 : q;
	}
	return next;
}


char const* gui_flowtext_t::parse_entity(char const* p, std::string& text)
{
	// Each byte is read only after the one before it proved not to be zero, so a text ending in
	// "&" is not overrun.
	if (p[1] != 0 && p[2] == 't' && p[3] == ';') {
		text.assign(1, p[1] == 'l' ? '<' : '>');
		return p + 4;
	}
	if (p[1] == '#' && p[2] >= '0' && p[2] <= '9') {
		unsigned value = 0;
		char const* q = p + 2;
		while (*q >= '0' && *q <= '9') {
			value = value * 10 + (unsigned)(*q - '0');
			q++;
		}
		// One byte is all that is kept: 65 gives "A", and so does 321.
		text.assign(1, (char)(value % 256));
		while (*q != 0 && *q != ';') {
			q++;
		}
		return *q == ';' ? q + 1 : q;
	}
	text.assign(1, '&');
	return p + 1;
}


char const* gui_flowtext_t::parse_word(char const* p, attributes& att, std::string& text)
{
	char const* const start = p;
	// Blanks are not skipped after tags such as </em>, so the word behind one takes its blank
	// along in its own text.
	bool const leading_space = *p == ' ';
	if (leading_space) {
		p++;
	}
	size_t counter = leading_space ? 1 : 0;
	bool cut = false;
	while (*p != 0 && *p != '<' && *p != '&' && (unsigned char)*p > ' ' && counter <= MAX_WORD) {
		if ((unsigned char)*p < 0x80 || !display_get_unicode()) {
			p++;
			counter++;
			continue;
		}
		uint32 len = 0;
		utf16 const c = utf8_decode_char((utf8 const*)p, len);
		// Without a step of at least one byte the loop would not end.
		if (len == 0) {
			len = 1;
		}
		if (c == 0x3000) {
			break;
		}
		p += len;
		counter += len;
		// Two ideographs make a word: text without blanks still wraps.
		bool const long_enough = counter > 6;
		// One more per character: with three-byte ideographs the counter runs 3, 4, 7, 8, so the
		// test for more than 6 first holds at the second one.
		counter++;
		if (c == 0x3001 || c == 0x3002 || (c >= 0x2E80 && c <= 0xFE4F && long_enough)) {
			cut = true;
			break;
		}
	}
	text.assign(start, (size_t)(p - start));
	if (text.empty()) {
		// Reading stopped at once, as at a tab or a line end: set_tagged_text drops the empty word
		// and skips the white.
		att = ATT_UNKNOWN;
	}
	else if (cut) {
		att = ATT_NO_SPACE;
	}
	else {
		// A word that touches a tag or an entity gets no blank after it, as in foo<em>bar.
		att = (unsigned char)*p > ' ' && !leading_space ? ATT_NO_SPACE : ATT_NONE;
	}
	return p;
}


void gui_flowtext_t::set_tagged_text(char const* text)
{
	if (!text) {
		text = "(null)";
	}
	nodes.clear();
	links.clear();
	target.clear();
	char const* p = text;
	while (*p != 0) {
		attributes att = ATT_UNKNOWN;
		std::string word;
		if (*p == '<') {
			p = parse_tag(p, att, word);
		}
		else if (*p == '&') {
			p = parse_entity(p, word);
			att = (unsigned char)*p > ' ' ? ATT_NO_SPACE : ATT_NONE;
		}
		else {
			p = parse_word(p, att, word);
		}
		if (att != ATT_UNKNOWN && !((att == ATT_NONE || att == ATT_NO_SPACE) && word.empty())) {
			nodes.append(node_t{ word, att });
		}
		// ATT_NONE already stands for the blank after a word, so white is dropped here; after
		// inline tags it is left for parse_word.
		if (att <= ATT_NEWLINE || att == ATT_UNKNOWN) {
			p = skip_white(p);
		}
	}
	dirty = true;
}


// x and y are the pen, relative to origin. Without draw the same steps run, so the measured size
// matches the drawing and links get their places either way.
gui_flowtext_t::extent_t gui_flowtext_t::output(koord const origin, bool const draw)
{
	int const lh = font_line_height;
	int shown = 0;  // the bottom of the last line that ends within 16 bits
	auto end_line = [&](int y_of_line) {
		if (y_of_line + lh <= 32767) {
			shown = y_of_line + lh;
		}
	};
	int const width = groesse.x;
	int x = 0, y = 0;
	int text_width = width, wrap_width = width;
	uint8 colour = 240, shadow_colour = 240;
	bool shadow = false, in_link = false;
	int link_x = 0, extra = 0;
	auto link = links.begin();
	int const space = proportional_string_len_width(" ", 1);
	auto underline = [&](int from, int to) {
		if (draw) {
			display_fillbox_wh_clip(origin.x + from, origin.y + y + lh - 1, to - from, 1, colour, false);
		}
	};

	for (node_t const& n : nodes) {
		switch (n.att) {
		case ATT_NONE:
		case ATT_NO_SPACE: {
			int const w = proportional_string_len_width(n.text.c_str(), n.text.size());
			int nx = x + w + (n.att == ATT_NONE ? space : 0);
			// With width 100, lines of 14 and the pen at 80, a word of 30 and a blank of 4 give
			// 114: the word moves to the next line and the pen ends at 34. A pen within a line
			// height of the left edge does not wrap.
			if (nx >= width && x > lh) {
				if (nx - x > wrap_width) {
					wrap_width = nx;
				}
				nx -= x;
				if (in_link && x != link_x) {
					underline(link_x, x);
					extra = 1;
				}
				x = 0;
				link_x = 0;
				end_line(y);
				y += lh + extra;
				extra = 0;
			}
			if (nx >= text_width) {
				text_width = nx;
			}
			if (shadow) {
				// The shadow reaches a pixel below the line; the measure keeps
				// that room too, or the text drawn would outgrow the size it gave.
				extra = 1;
			}
			if (draw) {
				int const flags = DT_ALIGN_LEFT | DT_CLIP;
				if (shadow) {
					display_text_proportional_len_clip(origin.x + x + 1, origin.y + y + 1, n.text.c_str(), flags,
					                                   shadow_colour, -1);
				}
				display_text_proportional_len_clip(origin.x + x, origin.y + y, n.text.c_str(), flags, colour, -1);
				if (in_link) {
					underline(link_x, x + w);
					link_x = x + w;
				}
			}
			if (in_link) {
				extra = 1;
			}
			x = nx;
			break;
		}
		case ATT_NEWLINE:
			x = 0;
			end_line(y);
			y += lh + extra;
			link_x = 0;
			extra = 0;
			break;
		case ATT_A_START:
			colour = 147;
			if (link != links.end()) {
				// tl is the top left of the first line and br, set at the closing tag, the bottom
				// right of the last; they do not form a box when the link wraps.
				link->tl = koord(width_within_16_bits(x), (sint16)y);
				link_x = x;
				in_link = true;
			}
			break;
		case ATT_A_END:
			if (link != links.end()) {
				if (y + lh <= 32767) {
					link->br = koord(width_within_16_bits(x), (sint16)(y + lh));
				}
				else {
					// Past the text's end: its position would wrap round, so it
					// takes no clicks (see link_hit).
					link->tl = link->br = koord(0, 0);
				}
				++link;
			}
			in_link = false;
			colour = 240;
			break;
		case ATT_H1_START:
			colour = 215;
			shadow_colour = 240;
			shadow = true;
			break;
		case ATT_H1_END:
			colour = 240;
			shadow = false;
			if (draw) {
				display_fillbox_wh_clip(origin.x + 1, origin.y + y + lh, x, 1, 215, false);
				display_fillbox_wh_clip(origin.x, origin.y + y + lh - 1, x, 1, 240, false);
			}
			x = 0;
			extra = 0;
			end_line(y);
			// A heading ends its own line; the two extra pixels make room for the rules drawn
			// under it.
			y += lh + 2;
			break;
		case ATT_EM_START:
			colour = 215;
			break;
		case ATT_EM_END:
			colour = 240;
			break;
		case ATT_IT_START:
			colour = 240;
			shadow_colour = 171;
			shadow = true;
			break;
		case ATT_IT_END:
			shadow = false;
			break;
		case ATT_STRONG_START:
			// Strong text inside a heading or italics keeps the colour it finds there.
			if (!shadow) {
				colour = 131;
			}
			break;
		case ATT_STRONG_END:
			if (!shadow) {
				colour = 240;
			}
			break;
		case ATT_UNKNOWN:
			break;
		}
	}
	if (dirty) {
		mark_rect_dirty_clip(origin.x, origin.y, origin.x + wrap_width, origin.y + y + lh);
		dirty = false;
	}
	end_line(y);
	return extent_t{ koord(width_within_16_bits(wrap_width), width_within_16_bits(text_width)), (sint16)shown, (sint32)(y + lh) };
}


koord gui_flowtext_t::get_layout_size()
{
	extent_t const e = output(koord(0, 0), false);
	return koord(e.widths.y, e.shown);
}


koord gui_flowtext_t::get_wrap_size()
{
	extent_t const e = output(koord(0, 0), false);
	return koord(e.widths.x, e.shown);
}


sint32 gui_flowtext_t::get_full_height()
{
	return output(koord(0, 0), false).full;
}


void gui_flowtext_t::zeichnen(koord const offset)
{
	koord const at = offset + pos;
	// The area at a new place must be marked dirty once, even if the text is the same.
	if (at != last_offset) {
		dirty = true;
		last_offset = at;
	}
	output(at, true);
}


bool gui_flowtext_t::link_hit(hyperlink_t const& l, int const x, int const y) const
{
	int const lh = font_line_height;
	if (l.br.y <= l.tl.y) {
		return false;  // a link past the text's end
	}
	if (l.tl.y + lh == l.br.y) {
		return l.tl.x <= x && x < l.br.x && l.tl.y <= y && y < l.br.y;
	}
	// With lines of 14, width 200, tl (150, 0) and br (40, 42), this takes x 150 to 199 on the
	// first line, the next test x below 40 on the last, and the final one the full line between.
	if (l.tl.x <= x && x < groesse.x && l.tl.y <= y && y < l.tl.y + lh) {
		return true;
	}
	if (0 <= x && x < l.br.x && l.br.y - lh <= y && y < l.br.y) {
		return true;
	}
	return 0 <= x && x < groesse.x && l.tl.y + lh <= y && y < l.br.y - lh;
}


bool gui_flowtext_t::infowin_event(event_t const* const ev)
{
	if (ev->event_class != EVC_PRESS || ev->event_code != MOUSE_LEFT) {
		return true;
	}
	for (hyperlink_t const& l : links) {
		if (link_hit(l, ev->press_x, ev->press_y)) {
			call_listeners(value_t((void const*)l.param.c_str()));
			// The listener may have set a new text, which clears links, so the loop must not go
			// on.
			break;
		}
	}
	return true;
}
