#ifndef KOLGRAPH16_TEXT_H
#define KOLGRAPH16_TEXT_H

#include <cstddef>

#include "koltypes.h"

struct font_type;

// Text in the one loaded proportional font: 8-bit characters or UTF-8,
// measured, stepped through and drawn in palette colours.

// Flags of display_text_proportional_len_clip.
enum : int {
	DT_ALIGN_LEFT = 0,
	DT_ALIGN_CENTER = 1,  // centred on x (half the width, truncated)
	DT_ALIGN_RIGHT = 2,   // ends at x
	DT_ALIGN_MASK = 3,
	DT_DIRTY = 4,         // mark the drawn area dirty
	DT_CLIP = 8,          // clip to the clipping rectangle, else to the screen
};

extern int font_line_height;  // the font's height; 11 before a font is loaded
extern int font_ascent;       // height + descent; 9 before

// Loads a font file and makes it the renderer's font; on failure the
// previous font stays.
bool display_load_font(char const* path);
font_type const& display_get_font();
bool display_has_glyphs();            // a font with at least one glyph is loaded
void display_free_font();

void display_set_unicode(int use_unicode);  // not 0: texts are UTF-8
bool display_get_unicode();

// The longest start of text within room bytes that does not end inside a
// character of the texts' encoding (in UTF-8 one may take up to 3 bytes).
size_t display_fitting_length(char const* text, size_t room);
// Copies text into out of size bytes, the terminator included, cut that way.
void display_copy_fitting(char* out, size_t size, char const* text);

// The byte position after the character at pos; always at least pos + 1.
size_t get_next_char(char const* text, size_t pos);

// The byte position of the character before pos; 0 at or before the start.
size_t get_prev_char(char const* text, size_t pos);

// Decodes the character at text and moves text past it; 0 with length and
// width 0 at the end of the text.
utf16 get_next_char_with_metrics(utf8 const*& text, uint8& byte_length, uint8& pixel_width);

// Moves text back over one character (not before start) and decodes it; 0
// with length and width 0 at the start.
utf16 get_prev_char_with_metrics(utf8 const*& text, utf8 const* start, uint8& byte_length, uint8& pixel_width);

int display_get_char_width(utf16 c);  // glyph 0's width for an absent character

// The width of the first len bytes (up to the end of the text).
int proportional_string_len_width(char const* text, size_t len);

// One line; len -1 draws the whole text. Returns the width drawn.
int display_text_proportional_len_clip(int x, int y, char const* text, int flags, uint8 colour, long len);

// A text split at newlines, clipped and marked; the widest line's width.
int display_multiline_text(int x, int y, char const* text, uint8 colour);

void display_outlined_text(int x, int y, uint8 text_colour, uint8 outline_colour, char const* text, bool dirty);
void display_shadowed_text(int x, int y, uint8 text_colour, uint8 shadow_colour, char const* text, bool dirty);

// A one-line label in a raised box; lift moves the box only.
void display_text_in_bevel_box(int x, int y, int width, int lift, uint8 box_colour, uint8 text_colour,
                               char const* text, bool dirty);
void display_text_in_bevel_box_screen(int x, int y, int width, int lift, uint8 box_colour, uint8 text_colour,
                                      char const* text, bool dirty);

#endif
