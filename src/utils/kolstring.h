#ifndef UTILS_KOLSTRING_H
#define UTILS_KOLSTRING_H

#include <cstddef>

// Number, money and text formatting with the current language's separators.
// The outputs are bounded by the size given; the array forms take it from the
// array.

void set_thousand_separator(char c);
void set_thousand_separator_exponent(int n);  // 0 or less means 3
void set_decimal_separator(char c);
char get_decimal_separator();
char const* get_large_number_string();
void set_large_number(char const* text, double factor);  // text is kept, not copied

// The value with grouping and the given number of decimals (below 1: none).
void number_to_string(char* out, size_t out_size, double value, int decimals);

// A money amount in currency units with grouping, optional two decimals and
// "$"; positive amounts above 1000 large units are abbreviated.
void money_to_string(char* out, size_t out_size, double amount, bool show_decimals);

template<size_t N> void number_to_string(char (&out)[N], double value, int decimals)
{
	number_to_string(out, N, value, decimals);
}

template<size_t N> void money_to_string(char (&out)[N], double amount, bool show_decimals)
{
	money_to_string(out, N, amount, show_decimals);
}

// The value printed with the format ("%d" for null) into a shared 16-byte
// area, valid until the next call.
char const* int_to_string(int value, char const* format);

// The first max_lines lines of a text as one line of at most 62 characters,
// in a shared area valid until the next call; "" for null.
char const* text_to_single_line(char const* text, int max_lines);

// Copies at most n - 1 characters and terminates; n 0 touches nothing, a
// null source copies the empty text.
char* strncpy_terminated(char* dest, char const* src, size_t n);

void trim_trailing_blanks(char* text);             // bytes 1..32 at the end
char* skip_leading_blanks(char* text);             // first byte not 1..32
char const* skip_leading_blanks(char const* text);
char const* skip_prefix(char const* text, char const* prefix);  // null when not a prefix
bool has_suffix(char const* text, char const* suffix);           // false when text is shorter

// A text from outside (a peer's nickname, a tool parameter) fit for one log
// line: control bytes and backslashes written as \n, \t, \\ or \xNN, cut
// to what fits in out; null gives the empty text. Returns out.
char* escape_control_chars(char* out, size_t out_size, char const* text);
template<size_t N> char* escape_control_chars(char (&out)[N], char const* text)
{
	return escape_control_chars(out, N, text);
}

#endif
