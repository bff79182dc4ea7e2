#include "kolstring.h"

#include <cstdio>
#include <cstring>

#include "kolassert.h"
#include "unicode.h"

namespace {

char decimal_separator = '.';
char thousand_separator = ',';
int thousand_grouping = 3;
char const* large_number_string = "M";
double large_number_factor = 1e99;

// Bounded writer into a caller's buffer; text beyond it is cut.
class bounded_out_t
{
public:
	bounded_out_t(char* out, size_t size) : out(out), size(size), length(0) {}

	void put(char c)
	{
		if (length + 1 < size) {
			out[length++] = c;
		}
	}

	void put(char const* text)
	{
		while (*text) {
			put(*text++);
		}
	}

	void finish()
	{
		if (size > 0) {
			out[length] = 0;
		}
	}

private:
	char* out;
	size_t size;
	size_t length;
};

// Copies the sign and the grouped integer digits of a plain rendering; returns
// the position after them (the '.' or the end). The first group holds the
// digits beyond a multiple of the grouping.
char const* put_grouped(bounded_out_t& out, char const* plain)
{
	if (*plain == '-') {
		out.put('-');
		plain++;
	}
	size_t digits = 0;
	while (plain[digits] && plain[digits] != '.') {
		digits++;
	}
	size_t const g = (size_t)thousand_grouping;
	size_t const head = digits % g;
	for (size_t pos = 0; pos < digits; pos++) {
		if (pos > 0 && (pos + g - head) % g == 0) {
			out.put(thousand_separator);
		}
		out.put(plain[pos]);
	}
	return plain + digits;
}

// The length of a text cut before the byte next, less a UTF-8 character
// that the cut splits (next continues it): half a character would show as
// another letter. A whole character, or an 8-bit letter, stays.
size_t without_split_character(char const* text, size_t length, unsigned char next)
{
	if (length == 0 || (next & 0xC0) != 0x80) {
		return length;
	}
	utf8 const* const bytes = (utf8 const*)text;
	size_t const start = utf8_get_prev_char(bytes, length);
	utf8 const lead = bytes[start];
	size_t const needed = lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC0 && lead <= 0xDF ? 2 : 1;
	return length - start < needed ? start : length;
}

} // namespace

void set_thousand_separator(char c)
{
	thousand_separator = c;
}

void set_thousand_separator_exponent(int n)
{
	thousand_grouping = n > 0 ? n : 3;
}

void set_decimal_separator(char c)
{
	decimal_separator = c;
}

char get_decimal_separator()
{
	return decimal_separator;
}

char const* get_large_number_string()
{
	return large_number_string;
}

void set_large_number(char const* text, double factor)
{
	large_number_string = text;
	large_number_factor = factor;
}

void number_to_string(char* out_buf, size_t out_size, double value, int decimals)
{
	char plain[128];
	if (decimals < 1) {
		snprintf(plain, sizeof(plain), "%.0f", value);
	}
	else {
		snprintf(plain, sizeof(plain), "%.*f", decimals, value);
	}
	bounded_out_t out(out_buf, out_size);
	char const* rest = put_grouped(out, plain);
	if (*rest == '.') {
		out.put(decimal_separator);
		out.put(rest + 1);
	}
	out.finish();
}

void money_to_string(char* out_buf, size_t out_size, double amount, bool show_decimals)
{
	char plain[128];
	bool const abbreviated = amount > 1000.0 * large_number_factor;
	if (abbreviated) {
		snprintf(plain, sizeof(plain), "%.1f", amount / large_number_factor);
	}
	else {
		snprintf(plain, sizeof(plain), "%.2f", amount);
	}
	bounded_out_t out(out_buf, out_size);
	char const* rest = put_grouped(out, plain);
	if (abbreviated) {
		out.put(large_number_string ? large_number_string : "");
	}
	else if (show_decimals && *rest == '.') {
		out.put(decimal_separator);
		out.put(rest[1]);
		out.put(rest[2]);
	}
	out.put('$');
	out.finish();
}

char const* int_to_string(int value, char const* format)
{
	static char area[16];
	int const r = snprintf(area, sizeof(area), format ? format : "%d", value);
	kol_assert(r<16);
	return area;
}

char const* text_to_single_line(char const* text, int max_lines)
{
	static char line[64];
	unsigned char const* p = (unsigned char const*)(text ? text : "");
	while (*p == '\n' || *p == ' ') {
		p++;
	}
	size_t written = 0;
	while (written < 62 && *p && max_lines > 0) {
		if (*p > 32) {
			line[written++] = (char)*p++;
			continue;
		}
		// A control byte or blank starts a run; the run passes over newlines
		// and blanks, each newline ending one line.
		if (*p == '\n') {
			max_lines--;
		}
		p++;
		while (*p == '\n' || *p == ' ') {
			if (*p == '\n') {
				max_lines--;
			}
			p++;
		}
		line[written++] = ' ';
	}
	written = without_split_character(line, written, *p);
	while (written > 0 && line[written - 1] == ' ') {
		written--;
	}
	line[written] = 0;
	return line;
}

char* strncpy_terminated(char* dest, char const* src, size_t n)
{
	if (n == 0) {
		return dest;
	}
	strncpy(dest, src ? src : "", n);
	dest[n - 1] = 0;
	return dest;
}

void trim_trailing_blanks(char* text)
{
	size_t length = strlen(text);
	// Compared as signed bytes: bytes 0x80 and above are never blanks.
	while (length > 0 && (signed char)text[length - 1] >= 1 && (signed char)text[length - 1] <= 32) {
		text[--length] = 0;
	}
}

char const* skip_leading_blanks(char const* text)
{
	while ((signed char)*text >= 1 && (signed char)*text <= 32) {
		text++;
	}
	return text;
}

char* skip_leading_blanks(char* text)
{
	return const_cast<char*>(skip_leading_blanks(static_cast<char const*>(text)));
}

bool has_suffix(char const* text, char const* suffix)
{
	size_t const n = strlen(text);
	size_t const e = strlen(suffix);
	return n >= e && strcmp(text + n - e, suffix) == 0;
}

char* escape_control_chars(char* out, size_t out_size, char const* text)
{
	if (out_size == 0) {
		return out;
	}
	size_t n = 0;
	for (uint8 const* p = (uint8 const*)(text ? text : ""); *p; p++) {
		char piece[5];
		uint8 const c = *p;
		if (c == '\n') {
			strcpy(piece, "\\n");
		}
		else if (c == '\t') {
			strcpy(piece, "\\t");
		}
		else if (c == '\\') {
			strcpy(piece, "\\\\");
		}
		else if (c < 32 || c == 127) {
			snprintf(piece, sizeof(piece), "\\x%02X", c);
		}
		else {
			piece[0] = (char)c;
			piece[1] = 0;
		}
		size_t const len = strlen(piece);
		if (n + len >= out_size) {
			break;
		}
		memcpy(out + n, piece, len);
		n += len;
	}
	out[n] = 0;
	return out;
}

char const* skip_prefix(char const* text, char const* prefix)
{
	while (*prefix) {
		if (*text != *prefix) {
			return nullptr;
		}
		text++;
		prefix++;
	}
	return text;
}
