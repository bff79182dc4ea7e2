/*
 * Measures and draws text with the one loaded font, reading it as UTF-8 or as single bytes
 * according to one switch. Measuring and drawing share decode and glyph_of, so the widths used for
 * alignment match what is drawn. The outlined, shadowed, boxed and multi-line calls all go through
 * display_text_proportional_len_clip, which trims to the screen or the clipping rectangle, writes
 * into textur glyph by glyph and can mark the line's tiles dirty. Loading a font also replaces the
 * shared line height and ascent.
 */
#include "kolgraph16_text.h"

#include <algorithm>
#include <cstring>

#include "kolfont.h"
#include "kolgraph16_colours.h"
#include "kolgraph16_prims.h"
#include "kolgraph16_sink.h"
#include "kolgraph16_state.h"
#include "utils/unicode.h"

// These two values hold until a font is loaded and again after display_free_font.
int font_line_height = 11;
int font_ascent = 9;

namespace {

bool has_unicode = false;
font_type large_font;

// The glyph a character is drawn with: glyph 0 for anything the font lacks.
inline uint32 glyph_of(utf16 c)
{
	// A width of 0 marks a missing character. Callers check num_chars first, since even glyph 0
	// needs a loaded font.
	return c < large_font.num_chars && large_font.screen_width[c] != 0 ? c : 0;
}

// The next character's code and how many bytes it took; 0 at the end.
inline utf16 decode(utf8 const* text, uint32& len)
{
	if (has_unicode) {
		return utf8_decode_char(text, len);
	}
	// Added to, not set, so callers start len at 0.
	len += 1;
	return text[0];
}

// Columns of an 8-pixel span starting at x that lie in [left, right);
// column 0 is bit 7.
inline uint8 get_mask(int x, int left, int right)
{
	if (x >= right || x + 8 <= left) {
		return 0;
	}
	// With x = 10, left = 12 and right = 15 the shifts give 0x3F and 0xF8, together 0x38: columns
	// 12 to 14. The test above keeps both shifts below 8.
	uint8 mask = 0xFF;
	if (left > x) {
		mask &= (uint8)(0xFF >> (left - x));
	}
	if (right < x + 8) {
		mask &= (uint8)(0xFF << (x + 8 - right));
	}
	return mask;
}

inline void draw_bits(PIXVAL* row, int x, uint8 bits, PIXVAL colour)
{
	// Visits only the set bits: 0x28 writes columns 2 and 4. The condition also keeps 0 away from
	// __builtin_clz, whose result is undefined for it.
	while (bits) {
		int const col = __builtin_clz((unsigned)bits) - 24;  // leftmost set column
		row[x + col] = colour;
		bits = (uint8)(bits & ~(0x80u >> col));
	}
}

// Draws one glyph's rows [first, end) at (x, y) inside [left, right).
void draw_glyph(uint8 const* g, int x, int y, int first, int end, int left, int right, PIXVAL colour)
{
	uint8 const mask = get_mask(x, left, right);
	int const pixel_width = g[font_type::WIDTH_BYTE];
	uint8 mask2 = 0;
	if (pixel_width > 8) {
		// Columns 8-11, cut to the glyph's own width as well.
		mask2 = (uint8)(get_mask(x + 8, left, std::min(right, x + pixel_width)) & 0xF0);
	}
	if (mask == 0 && mask2 == 0) {
		return;
	}
	// The glyph's own first row can only shorten the range, so the caller's trimming still holds.
	first = std::max(first, (int)g[font_type::FIRST_ROW_BYTE]);
	for (int r = first; r < end; r++) {
		PIXVAL* const row = textur + (size_t)(y + r) * (size_t)disp_width;
		draw_bits(row, x, g[r] & mask, colour);
		if (mask2) {
			// Columns 8-11 are packed two rows to a byte from byte 12 on, even rows in the high
			// half: row 5 is the low half of byte 14, moved up by 4 bits.
			uint8 const nibble = (uint8)((g[12 + r / 2] << ((r & 1) * 4)) & 0xF0);
			draw_bits(row, x + 8, nibble & mask2, colour);
		}
	}
}

} // namespace

bool display_load_font(char const* path)
{
	// Loaded aside first, so that a failed load leaves the current font and its metrics in use.
	font_type loaded;
	if (!load_font(&loaded, path)) {
		return false;
	}
	large_font.free_glyphs();
	large_font = loaded;
	font_line_height = large_font.height;
	// descent is added, so a part below the baseline is a negative number: height 11 with descent
	// -2 gives ascent 9.
	font_ascent = large_font.height + large_font.descent;
	return true;
}

font_type const& display_get_font()
{
	return large_font;
}

bool display_has_glyphs()
{
	return large_font.num_chars > 0;
}

void display_free_font()
{
	large_font.free_glyphs();
	font_line_height = 11;
	font_ascent = 9;
}

void display_set_unicode(int use_unicode)
{
	has_unicode = use_unicode != 0;
}

bool display_get_unicode()
{
	return has_unicode;
}

size_t display_fitting_length(char const* const text, size_t const room)
{
	return has_unicode ? utf8_fitting_length(reinterpret_cast<utf8 const*>(text), room) : strnlen(text, room);
}

void display_copy_fitting(char* const out, size_t const size, char const* const text)
{
	// size has to be at least 1, as the subtraction is unsigned; the byte it holds back is for the
	// terminator.
	size_t const length = display_fitting_length(text, size - 1);
	memcpy(out, text, length);
	out[length] = 0;
}

size_t get_next_char(char const* text, size_t pos)
{
	if (has_unicode) {
		return utf8_get_next_char(reinterpret_cast<utf8 const*>(text), pos);
	}
	return text[pos] ? pos + 1 : pos;  // never past the terminator
}

size_t get_prev_char(char const* text, size_t pos)
{
	if (pos == 0) {
		return 0;
	}
	if (has_unicode) {
		return utf8_get_prev_char(reinterpret_cast<utf8 const*>(text), pos);
	}
	return pos - 1;
}

int display_get_char_width(utf16 c)
{
	if (large_font.num_chars == 0) {
		return 0;
	}
	return large_font.screen_width[glyph_of(c)];
}

utf16 get_next_char_with_metrics(utf8 const*& text, uint8& byte_length, uint8& pixel_width)
{
	// At the terminator text stays where it is, so repeated calls keep returning 0.
	if (*text == 0) {
		byte_length = 0;
		pixel_width = 0;
		return 0;
	}
	uint32 len = 0;
	utf16 const c = decode(text, len);
	text += len;
	byte_length = (uint8)len;
	pixel_width = (uint8)display_get_char_width(c);
	return c;
}

utf16 get_prev_char_with_metrics(utf8 const*& text, utf8 const* start, uint8& byte_length, uint8& pixel_width)
{
	if (text <= start) {
		byte_length = 0;
		pixel_width = 0;
		return 0;
	}
	utf8 const* p = text - 1;
	if (has_unicode) {
		// UTF-8 continuation bytes have 10 as their top bits, so skipping them reaches the lead
		// byte: a two-byte character takes one extra step back. start ends the search when no lead
		// byte turns up.
		while (p > start && (*p & 0xC0) == 0x80) {
			p--;
		}
	}
	uint32 len = 0;
	utf16 const c = decode(p, len);
	// Taken from the distance stepped back, not from the decoder, so that it matches the move of
	// text.
	byte_length = (uint8)(text - p);
	pixel_width = (uint8)display_get_char_width(c);
	text = p;
	return c;
}

int proportional_string_len_width(char const* text, size_t len)
{
	if (!text || large_font.num_chars == 0) {
		return 0;
	}
	utf8 const* const s = reinterpret_cast<utf8 const*>(text);
	int width = 0;
	size_t pos = 0;
	// len counts bytes. A character that begins before len is counted whole, just as the drawing
	// loop draws it whole.
	while (pos < len && s[pos] != 0) {
		uint32 n = 0;
		utf16 const c = decode(s + pos, n);
		width += large_font.screen_width[glyph_of(c)];
		pos += n;
	}
	return width;
}

int display_text_proportional_len_clip(int x, int y, char const* text, int flags, uint8 colour, long len)
{
	display_sink_scope_t const sink_scope("display_text_proportional_len_clip", { x, y, flags, colour, (int)len }, text);
	if (!text) {
		return 0;
	}
	int left = 0, right = disp_width, top = 0, bottom = disp_height;
	if (flags & DT_CLIP) {
		clip_dimension const clip = display_get_clip_wh();
		left = clip.x;
		right = clip.xx;
		top = clip.y;
		bottom = clip.yy;
	}
	// A negative length means up to the terminator, within 0x7FFF bytes.
	size_t const bytes = len < 0 ? 0x7FFF : (size_t)len;
	// x becomes the left edge before any trimming: centred at 100, a text 31 wide starts at 85.
	switch (flags & DT_ALIGN_MASK) {
		case DT_ALIGN_CENTER: x -= proportional_string_len_width(text, bytes) / 2; break;
		case DT_ALIGN_RIGHT:  x -= proportional_string_len_width(text, bytes); break;
		default: break;
	}
	int const height = large_font.height;
	if (!textur || large_font.num_chars == 0 || x >= right || y >= bottom || top >= y + height) {
		return 0;
	}
	// Rows of the glyph bitmaps that are visible; a bitmap has no more than 12.
	int const first_row = std::max(top - y, 0);
	// A font 14 high takes 14 rows while its bitmaps have 12. With just the last 2 rows in view
	// the range is empty: no pixel is drawn, but the text still advances and can mark its tiles.
	int const end_row = std::min({ height, (int)font_type::GLYPH_ROWS, bottom - y });
	PIXVAL const pixel = palette_map_all_day[colour];
	utf8 const* const s = reinterpret_cast<utf8 const*>(text);
	int const start_x = x;
	size_t pos = 0;
	while (pos < bytes && s[pos] != 0) {
		uint32 n = 0;
		uint32 const glyph = glyph_of(decode(s + pos, n));
		pos += n;
		if (x < right && first_row < end_row) {
			draw_glyph(large_font.glyph(glyph), x, y, first_row, end_row, left, right, pixel);
		}
		// Advances beyond the right edge too, so the returned width is that of the whole text, not
		// of its visible part.
		x += large_font.screen_width[glyph];
	}
	if ((flags & DT_DIRTY) && x > start_x) {
		// The whole line height, not a fixed number of rows.
		mark_rect_dirty_clip(start_x, y, x - 1, y + height - 1);
	}
	return x - start_x;
}

int display_multiline_text(int x, int y, char const* text, uint8 colour)
{
	display_sink_scope_t const sink_scope("display_multiline_text", { x, y, colour }, text);
	if (!text || *text == 0) {
		return 0;
	}
	int widest = 0;
	char const* line = text;
	while (true) {
		// Searching bytes works for UTF-8 as well, since no byte of a multi-byte character is
		// below 0x80. The length passed on leaves the newline out.
		char const* const end = strchr(line, '\n');
		long const len = end ? (long)(end - line) : -1;
		widest = std::max(widest, display_text_proportional_len_clip(x, y, line, DT_ALIGN_LEFT | DT_CLIP | DT_DIRTY, colour, len));
		y += font_line_height;
		if (!end) {
			break;
		}
		line = end + 1;
	}
	return widest;
}

void display_outlined_text(int x, int y, uint8 text_colour, uint8 outline_colour, char const* text, bool dirty)
{
	display_sink_scope_t const sink_scope("display_outlined_text", { x, y, text_colour, outline_colour, dirty }, text);
	if (display_sink) {
		display_sink->text(x, y, text_colour, text);
	}
	int const flags = DT_ALIGN_LEFT | DT_CLIP | (dirty ? DT_DIRTY : 0);
	// Centres the line in 12 rows: a line height of 8 moves it down by 2, one of 14 moves it up by
	// 1.
	int const yy = y + (12 - font_line_height) / 2;
	// Two copies shifted diagonally make the outline; the text itself has to come last to lie on
	// top of them.
	display_text_proportional_len_clip(x - 1, yy - 1, text, flags, outline_colour, -1);
	display_text_proportional_len_clip(x + 1, yy + 1, text, flags, outline_colour, -1);
	display_text_proportional_len_clip(x, yy, text, flags, text_colour, -1);
}

void display_shadowed_text(int x, int y, uint8 text_colour, uint8 shadow_colour, char const* text, bool dirty)
{
	display_sink_scope_t const sink_scope("display_shadowed_text", { x, y, text_colour, shadow_colour, dirty }, text);
	int const flags = DT_ALIGN_LEFT | DT_CLIP | (dirty ? DT_DIRTY : 0);
	int const yy = y + (12 - font_line_height) / 2;
	display_text_proportional_len_clip(x + 1, yy + 1, text, flags, shadow_colour, -1);
	display_text_proportional_len_clip(x, yy, text, flags, text_colour, -1);
}

void display_text_in_bevel_box(int x, int y, int width, int lift, uint8 box_colour, uint8 text_colour,
                               char const* text, bool dirty)
{
	display_sink_scope_t const sink_scope("display_text_in_bevel_box", { x, y, width, lift, box_colour, text_colour, dirty }, text);
	if (display_sink) {
		display_sink->text(x, y, text_colour, text);
	}
	// With line height 11, y = 100 and lift 0, m is 6: the top edge is row 93, the body 94 to 105
	// and the bottom edge 106. lift raises the frame, not the text.
	int const m = font_line_height / 2 + 1;
	int const top = y - m - lift;
	display_fillbox_wh_clip(x - 2, top - 1, width, 1, (uint8)(box_colour + 1), dirty);
	display_fillbox_wh_clip(x - 2, top, width, 2 * m, box_colour, dirty);
	display_fillbox_wh_clip(x - 2, y + m - lift, width, 1, (uint8)(box_colour - 1), dirty);
	// The sides go over the body's outer columns, so they follow it, and they stop above the
	// bottom edge, which keeps its full width.
	display_vline_wh_clip(x - 2, top - 1, 2 * m + 1, (uint8)(box_colour + 1), dirty);
	display_vline_wh_clip(x + width - 3, top - 1, 2 * m + 1, (uint8)(box_colour - 1), dirty);
	// No DT_DIRTY here: marking is left to the box under the text.
	display_text_proportional_len_clip(x + 2, y + (12 - font_line_height) / 2 - 5, text, DT_ALIGN_LEFT | DT_CLIP, text_colour, -1);
}

void display_text_in_bevel_box_screen(int x, int y, int width, int lift, uint8 box_colour, uint8 text_colour,
                                      char const* text, bool dirty)
{
	display_sink_scope_t const sink_scope("display_text_in_bevel_box_screen", { x, y, width, lift, box_colour, text_colour, dirty }, text);
	int const m = font_line_height / 2 + 1;
	int const top = y - m - lift;
	display_fillbox_wh(x - 2, top - 1, width, 1, (uint8)(box_colour + 1), dirty);
	display_fillbox_wh(x - 2, top, width, 2 * m, box_colour, dirty);
	display_fillbox_wh(x - 2, y + m - lift, width, 1, (uint8)(box_colour - 1), dirty);
	display_vline_wh(x - 2, top - 1, 2 * m + 1, (uint8)(box_colour + 1), dirty);
	display_vline_wh(x + width - 3, top - 1, 2 * m + 1, (uint8)(box_colour - 1), dirty);
	// Without DT_CLIP the text is bounded by the screen, like the box parts above, and ignores the
	// clipping rectangle.
	display_text_proportional_len_clip(x + 2, y - m + 1, text, DT_ALIGN_LEFT, text_colour, -1);
}
