#include "cbuffer.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "kolstring.h"
#include "log.h"

namespace {

// Work areas shared by all buffers (one thread).
char plain_format[256];        // the plain form of a positional format
char argument_text[16000];     // the texts of its arguments, one after another

int const max_positional = 9;  // one digit names a parameter

// No conversion may be wider or more precise than the argument-text area can
// hold: beyond it a format is refused, like any other it can't format, instead
// of padding to any size that a language file asks for.
int const max_field = (int)sizeof(argument_text) - 1;

// The characters that may stand between a positional reference and its
// conversion character.
char const flag_chars[] = "+-0123456789 #.hlI";

// Conversions that positional formatting passes on. Wide forms (%S, %C) would
// read a narrow text as wide characters, %n would write through an argument.
char const positional_conversions[] = "diouxXcseEfFgGaAp";

// Conversions that plain formatting passes on; every other '%' (also %n and
// the wide forms) is printed as it stands.
char const plain_conversions[] = "diouxXbBfFeEgGaAcspm";

bool is_positional_conversion(char c)
{
	return c != 0 && strchr(positional_conversions, c) != nullptr;
}

// One conversion as the C library reads it, from the character behind its '%'
// (or behind "%N$"): flags, width, precision, length, conversion character.
struct spec_t {
	bool star;         // '*' takes a width or precision from an argument
	bool width_star;   // the width does
	bool precision_star;  // the precision does
	bool too_wide;     // a written width or precision above max_field
	char length;       // 0, 'H' hh, 'h', 'l', 'q' ll, 'L', 'j', 'z' or 't'
	bool wide;         // %S, %C, or s and c with a length other than h and hh
	char conversion;   // 0 when the text ends first
	char const* next;  // behind the conversion
};

// Skips the digits at q; true when their number is above max_field.
bool skip_number(char const*& q)
{
	long value = 0;
	for (; *q >= '0' && *q <= '9'; q++) {
		value = value > max_field ? value : value * 10 + (*q - '0');
	}
	return value > max_field;
}

spec_t read_spec(char const* q)
{
	spec_t s = { false, false, false, false, 0, false, 0, q };
	q += strspn(q, "-+ #0'I");
	s.width_star = *q == '*';
	if (s.width_star) {
		q++;
	}
	else {
		s.too_wide = skip_number(q);
	}
	if (*q == '.') {
		q++;
		s.precision_star = *q == '*';
		if (s.precision_star) {
			q++;
		}
		else {
			s.too_wide |= skip_number(q);
		}
	}
	s.star = s.width_star || s.precision_star;
	if ((q[0] == 'h' && q[1] == 'h') || (q[0] == 'l' && q[1] == 'l')) {
		s.length = q[0] == 'h' ? 'H' : 'q';
		q += 2;
	}
	else if (*q && strchr("hlLqjzZt", *q)) {
		s.length = *q == 'Z' ? 'z' : *q;
		q++;
	}
	bool const narrow = s.length == 0 || s.length == 'h' || s.length == 'H';
	s.wide = *q == 'S' || *q == 'C' || ((*q == 's' || *q == 'c') && !narrow);
	s.star |= *q == '*';
	s.conversion = *q;
	s.next = *q ? q + 1 : q;
	return s;
}

// The conversion behind "%N$" is made of the characters that positional
// formatting copies into its plain form, in the order the C library reads
// them: else the library would take another number of arguments.
bool is_reproducible(char const* conv, spec_t const& s)
{
	return conv + strspn(conv, flag_chars) + 1 == s.next;
}

// One reference "%N$<flags><conversion>": its number and its conversion
// (the flags and the conversion character). Returns the character behind it,
// or null when the text at p is not such a reference.
char const* parse_reference(char const* p, int& number, char const*& conv, size_t& conv_len)
{
	if (p[0] != '%' || p[1] < '1' || p[1] > '9' || p[2] != '$') {
		return nullptr;
	}
	number = p[1] - '0';
	conv = p + 3;
	spec_t const s = read_spec(conv);
	if (!is_reproducible(conv, s) || s.wide || s.too_wide || !is_positional_conversion(s.conversion)) {
		return nullptr;
	}
	conv_len = (size_t)(s.next - conv);
	return s.next;
}

// The character behind a complete plain conversion starting at the '%' at p,
// or null for one that plain formatting does not pass on: an unknown
// conversion, a text that ends inside one, %n, or a wide text or character,
// which would read a narrow text as wide characters.
char const* skip_plain_conversion(char const* p)
{
	spec_t const s = read_spec(p + 1);
	if (s.wide || !s.conversion || !strchr(plain_conversions, s.conversion)) {
		return nullptr;
	}
	return s.next;
}

struct format_shape_t {
	bool positional;  // holds a reference "%N$" outside of a literal "%%"
	bool broken;      // plain, with a '%' that starts no complete conversion
	bool too_wide;    // plain, with a conversion wider than max_field
	bool stars;       // plain, with a width or precision from an argument
};

format_shape_t get_shape(char const* format)
{
	format_shape_t shape = { false, false, false, false };
	for (char const* p = strchr(format, '%'); p; p = strchr(p, '%')) {
		if (p[1] == '%') {
			p += 2;
			continue;
		}
		if (p[1] >= '0' && p[1] <= '9' && p[2] == '$') {
			shape.positional = true;
			return shape;
		}
		char const* const next = skip_plain_conversion(p);
		if (!next) {
			shape.broken = true;
			p++;
			continue;
		}
		spec_t const s = read_spec(p + 1);
		shape.too_wide |= s.too_wide;
		shape.stars |= s.star;
		p = next;
	}
	return shape;
}

// Takes the arguments of a plain format as the C library does, to see the
// widths and precisions that come from arguments. False when one of them is
// above max_field.
bool star_values_within_limits(char const* format, va_list args)
{
	va_list copy;
	va_copy(copy, args);
	bool within = true;
	for (char const* p = strchr(format, '%'); p && within; p = strchr(p, '%')) {
		if (p[1] == '%') {
			p += 2;
			continue;
		}
		char const* const next = skip_plain_conversion(p);
		if (!next) {
			p++;  // printed as it stands: takes nothing
			continue;
		}
		spec_t const s = read_spec(p + 1);
		p = next;
		if (s.width_star) {
			long const width = va_arg(copy, int);
			within &= width >= -max_field && width <= max_field;  // negative: left-aligned
		}
		if (s.precision_star) {
			within &= va_arg(copy, int) <= max_field;  // negative: no precision
		}
		switch (s.conversion) {
			case 'm':
				break;
			case 's': case 'p':
				(void)va_arg(copy, void*);
				break;
			case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
				if (s.length == 'L') {
					(void)va_arg(copy, long double);
				}
				else {
					(void)va_arg(copy, double);
				}
				break;
			default:  // integers and %c, by their length
				switch (s.length) {
					case 'l': (void)va_arg(copy, long); break;
					case 'q': case 'L': (void)va_arg(copy, long long); break;
					case 'j': (void)va_arg(copy, intmax_t); break;
					case 'z': (void)va_arg(copy, size_t); break;
					case 't': (void)va_arg(copy, ptrdiff_t); break;
					default: (void)va_arg(copy, int); break;
				}
		}
	}
	va_end(copy);
	return within;
}

// A plain format with a '%' that starts no complete conversion ("100%",
// "%k"): that '%' is printed as it stands, the rest is formatted.
int vsnprintf_escaped(char* out, size_t out_size, char const* format, va_list args)
{
	char* const escaped = new char[2 * strlen(format) + 1];
	char* dest = escaped;
	for (char const* p = format; *p;) {
		if (*p != '%') {
			*dest++ = *p++;
			continue;
		}
		char const* const next = p[1] == '%' ? p + 2 : skip_plain_conversion(p);
		if (!next) {
			*dest++ = '%';
			*dest++ = *p++;
			continue;
		}
		memcpy(dest, p, (size_t)(next - p));
		dest += next - p;
		p = next;
	}
	*dest = 0;
	int const r = vsnprintf(out, out_size, escaped, args);
	delete[] escaped;
	return r;
}

struct pieces_t {
	int count;                              // parameters 1..count
	size_t start[max_positional + 1];       // of each argument text in argument_text
	size_t length[max_positional + 1];
};

// Builds the plain form of a positional format: the conversion of the first
// occurrence of every parameter, in the order of their numbers. Records where
// each conversion ends in plain_format. False for a format it can't reproduce.
bool build_plain_form(char const* format, int& count, size_t ends[])
{
	char const* first[max_positional + 1] = {};
	size_t first_len[max_positional + 1] = {};
	int highest = 0;
	for (char const* p = strchr(format, '%'); p; p = strchr(p, '%')) {
		if (p[1] == '%') {
			p += 2;
			continue;
		}
		int number;
		char const* conv;
		size_t conv_len;
		p = parse_reference(p, number, conv, conv_len);
		if (!p) {
			return false;  // a lone or trailing '%', %0$, a number above 9, %n ...
		}
		if (!first[number]) {
			first[number] = conv;
			first_len[number] = conv_len;
		}
		if (number > highest) {
			highest = number;
		}
	}
	size_t length = 0;
	for (int n = 1; n <= highest; n++) {
		if (!first[n]) {
			return false;  // a reference past the first gap in the numbering
		}
		if (length + 1 + first_len[n] >= sizeof(plain_format)) {
			return false;
		}
		plain_format[length++] = '%';
		memcpy(plain_format + length, first[n], first_len[n]);
		length += first_len[n];
		ends[n] = length;
	}
	plain_format[length] = 0;
	count = highest;
	return true;
}

// Formats the arguments once with the plain form. A piece ends where the
// plain form cut after its conversion would end, so argument texts may hold
// any bytes.
bool format_pieces(char const* format, va_list args, pieces_t& pieces)
{
	size_t ends[max_positional + 1];
	if (!build_plain_form(format, pieces.count, ends)) {
		return false;
	}
	va_list copy;
	va_copy(copy, args);
	int const total = vsnprintf(argument_text, sizeof(argument_text), plain_format, copy);
	va_end(copy);
	if (total < 0 || total >= (int)sizeof(argument_text)) {
		return false;
	}
	size_t start = 0;
	for (int n = 1; n <= pieces.count; n++) {
		size_t end = (size_t)total;
		if (n < pieces.count) {
			char const saved = plain_format[ends[n]];
			plain_format[ends[n]] = 0;
			va_copy(copy, args);
			int const r = vsnprintf(nullptr, 0, plain_format, copy);
			va_end(copy);
			plain_format[ends[n]] = saved;
			if (r < (int)start || r > total) {
				return false;
			}
			end = (size_t)r;
		}
		pieces.start[n] = start;
		pieces.length[n] = end - start;
		start = end;
	}
	return true;
}

// Walks the format, calling emit for each run of literal bytes and each
// argument text; returns the total length.
template<class F> size_t expand(char const* format, pieces_t const& pieces, F emit)
{
	size_t total = 0;
	char const* p = format;
	while (*p) {
		char const* percent = strchr(p, '%');
		size_t const literal = percent ? (size_t)(percent - p) : strlen(p);
		emit(p, literal);
		total += literal;
		if (!percent) {
			break;
		}
		if (percent[1] == '%') {
			emit(percent, 1);
			total++;
			p = percent + 2;
			continue;
		}
		int number = 0;
		char const* conv = nullptr;
		size_t conv_len = 0;
		p = parse_reference(percent, number, conv, conv_len);  // checked by build_plain_form
		emit(argument_text + pieces.start[number], pieces.length[number]);
		total += pieces.length[number];
	}
	return total;
}

} // namespace

int positional_vsnprintf(char* out, size_t out_size, char const* format, va_list args)
{
	format_shape_t const shape = get_shape(format);
	bool const refused = shape.positional ? false : shape.too_wide || (shape.stars && !star_values_within_limits(format, args));
	pieces_t pieces;
	if (refused || (shape.positional && !format_pieces(format, args, pieces))) {
		if (out_size > 0) {
			out[0] = 0;
		}
		return -1;
	}
	if (!shape.positional) {
		return shape.broken ? vsnprintf_escaped(out, out_size, format, args) : vsnprintf(out, out_size, format, args);
	}
	// The exact length: a parameter may be used more than once.
	size_t const total = expand(format, pieces, [](char const*, size_t) {});
	if (total >= out_size || total > INT_MAX) {
		return total > INT_MAX ? -1 : (int)total;
	}
	char* dest = out;
	expand(format, pieces, [&dest](char const* text, size_t n) {
		memcpy(dest, text, n);
		dest += n;
	});
	*dest = 0;
	return (int)total;
}

cbuffer_t::cbuffer_t() :
	capacity(256),
	size(0),
	buf(new char[256])
{
	buf[0] = 0;
}

cbuffer_t::cbuffer_t(cbuffer_t const& other) :
	capacity(other.capacity),
	size(other.size),
	buf(new char[other.capacity])
{
	memcpy(buf, other.buf, size + 1);
}

cbuffer_t& cbuffer_t::operator=(cbuffer_t const& other)
{
	if (this == &other) {
		return *this;
	}
	delete[] buf;
	capacity = other.capacity;
	size = other.size;
	buf = new char[capacity];
	memcpy(buf, other.buf, size + 1);
	return *this;
}

cbuffer_t::~cbuffer_t()
{
	delete[] buf;
}

void cbuffer_t::clear()
{
	size = 0;
	buf[0] = 0;
}

void cbuffer_t::extend(unsigned n)
{
	if (capacity - size > n) {
		return;
	}
	if (n >= UINT32_MAX - size) {
		program_log->fatal("cbuffer_t::extend()", "A text of more than %u bytes can't be held.", UINT32_MAX - 1);
	}
	uint32 increase = size + n + 1 - capacity;
	if (increase < capacity) {
		increase = capacity;
	}
	uint32 const new_capacity = increase > UINT32_MAX - capacity ? UINT32_MAX : capacity + increase;
	char* const new_buf = new char[new_capacity];
	memcpy(new_buf, buf, capacity);
	delete[] buf;
	buf = new_buf;
	capacity = new_capacity;
}

void cbuffer_t::append(char const* text)
{
	append(text, UINT_MAX);
}

void cbuffer_t::append(char const* text, unsigned n)
{
	if (!text || n == 0) {
		return;  // no text appends nothing, and the library calls want a pointer
	}
	size_t const length = strnlen(text, n);
	extend((unsigned)length);
	memcpy(buf + size, text, length);
	size += (uint32)length;
	buf[size] = 0;
}

void cbuffer_t::append(double value, int decimals)
{
	char text[32];
	number_to_string(text, value, decimals);
	append(text);
}

void cbuffer_t::printf(char const* format, ...)
{
	va_list args;
	va_start(args, format);
	vprintf(format, args);
	va_end(args);
}

void cbuffer_t::vprintf(char const* format, va_list args)
{
	for (;;) {
		uint32 const room = capacity - size;
		va_list copy;
		va_copy(copy, args);
		int const r = positional_vsnprintf(buf + size, room, format, copy);
		va_end(copy);
		if (r < 0) {
			buf[size] = 0;
			return;
		}
		if ((uint32)r < room) {
			size += (uint32)r;
			return;
		}
		extend((unsigned)r);
	}
}

namespace {

int const mask_size = 10;

// The type class of a conversion that takes an argument: 'c', 'i', 'f', 's'
// or 'p'; 'n' for %n; 0 for the rest.
char type_class(char c)
{
	switch (c) {
		case 'c': case 'C':
			return 'c';
		case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'b': case 'B':
			return 'i';
		case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
			return 'f';
		case 's': case 'S':
			return 's';
		case 'p':
			return 'p';
		case 'n':
			return 'n';
		default:
			return 0;
	}
}

struct format_mask_t {
	char type[mask_size + 1];  // type class per position, 0 for none; a text of letters
	char length[mask_size];    // length modifier per position (see read_conversion)
	int count;                 // typed parameters seen
};

// One '%' as the formatter reads it: the parameter number of a positional
// reference (0 for none) and its conversion (see spec_t).
struct conversion_t {
	int number;
	bool star;
	bool too_wide;
	bool wide;
	char length;
	char conversion;   // 0 also for a reference that positional formatting refuses
	char const* next;  // behind the conversion
};

conversion_t read_conversion(char const* p)
{
	char const* q = p;
	int number = 0;
	while (*q >= '0' && *q <= '9') {
		number = number < 1000 ? number * 10 + (*q - '0') : number;
		q++;
	}
	bool const reference = q > p && *q == '$';
	q = reference ? q + 1 : p;
	spec_t const s = read_spec(q);
	conversion_t c = { 0, s.star, s.too_wide, s.wide, s.length, s.conversion, s.next };
	if (reference) {
		c.number = number > 0 ? number : -1;
		if (!is_reproducible(q, s)) {
			c.conversion = 0;
		}
	}
	return c;
}

// Scans a format for the parameters that printf would take, as cbuffer_t's
// printf and the C library read it. Returns false, with a message appended,
// for a format that can't be used safely.
bool get_format_mask(char const* format, format_mask_t& mask, cbuffer_t& messages)
{
	memset(&mask, 0, sizeof(mask));
	if (!format) {
		return true;
	}
	bool positional = false;
	bool stray = false;  // a '%' that is no parameter and no "%%"
	int highest = 0;     // the highest position used, plus 1
	char const* p = format;
	while ((p = strchr(p, '%')) != nullptr) {
		p++;
		if (*p == '%') {
			p++;
			continue;
		}
		conversion_t const c = read_conversion(p);
		int const position = c.number > 0 ? c.number - 1 : mask.count;
		if (c.number < 0) {
			messages.append("Parameter numbers start at 1.");
			return false;
		}
		if (c.star) {
			messages.printf("Parameter %d takes a width or precision from an argument.", position + 1);
			return false;
		}
		if (c.too_wide) {
			messages.printf("Parameter %d has a width or precision above %d.", position + 1, max_field);
			return false;
		}
		if (c.conversion == 'n') {
			messages.printf("Parameter %d may not be %%n.", position + 1);
			return false;
		}
		if (c.wide) {
			messages.printf("Parameter %d may not be a wide text or character.", position + 1);
			return false;
		}
		char const cls = type_class(c.conversion);
		bool const known = c.conversion && strchr(c.number ? positional_conversions : plain_conversions, c.conversion);
		if (c.number == 0 && (!known || !cls)) {
			stray = true;  // printed as it stands (or %m): no argument
			continue;
		}
		p = c.next;
		if (!known) {
			messages.printf("Parameter %d has an unknown conversion.", position + 1);
			return false;
		}
		if (mask.count > 0 && positional != (c.number > 0)) {
			messages.append("Either all or no parameters have to be positional.");
			return false;
		}
		if (c.number > max_positional) {
			messages.printf("Parameter number %d is above %d.", c.number, max_positional);
			return false;
		}
		if (position >= mask_size) {
			messages.printf("More than %d parameters.", mask_size);
			return false;
		}
		if (mask.type[position] && (mask.type[position] != cls || mask.length[position] != c.length)) {
			messages.printf("Parameter %d is used with two types.", position + 1);
			return false;
		}
		positional = c.number > 0;
		mask.type[position] = cls;
		mask.length[position] = c.length;
		mask.count++;
		if (position + 1 > highest) {
			highest = position + 1;
		}
	}
	if (positional && stray) {
		// Positional formatting takes no other conversions.
		messages.append("Either all or no parameters have to be positional.");
		return false;
	}
	if (positional) {
		for (int i = 0; i < highest; i++) {
			if (!mask.type[i]) {
				messages.printf("Positional parameter %d not specified.", i + 1);
				return false;
			}
		}
	}
	return true;
}

cbuffer_t& format_messages()
{
	static cbuffer_t messages;
	return messages;
}

} // namespace

bool cbuffer_t::check_format_strings(char const* master, char const* translated)
{
	if (!master || !translated) {
		return false;
	}
	char const* const who = "cbuffer_t::check_format_strings";
	cbuffer_t& messages = format_messages();
	messages.clear();
	format_mask_t master_mask, translated_mask;
	if (!get_format_mask(master, master_mask, messages)) {
		// A translation without parameters reads no argument, whatever the key
		// looks like: the city syllable keys "%C_CITY_SYLL" and "%S_CITY_SYLL"
		// read as wide conversions.
		cbuffer_t ignored;
		if (get_format_mask(translated, translated_mask, ignored) && translated_mask.count == 0) {
			return true;
		}
		program_log->warning(who, "Broken master string '%s': %s", master, messages.get_str());
		return false;
	}
	if (!get_format_mask(translated, translated_mask, messages)) {
		program_log->warning(who, "Broken translation string '%s': %s", translated, messages.get_str());
		return false;
	}
	for (int i = 0; i < mask_size && translated_mask.type[i]; i++) {
		char const m = master_mask.type[i];
		char const t = translated_mask.type[i];
		if (!m) {
			// A text without parameters may become a pattern in its translation
			// (the area names of stops); whoever prints it as a format checks it
			// against the arguments passed, or appends it when there are none.
			if (master_mask.count == 0) {
				return true;
			}
			program_log->warning(who, "Translation string '%s' has more parameters than master string '%s'", translated, master);
			return false;
		}
		if (m != t) {
			program_log->warning(who, "Parameter %d in translation string '%s' of '%s' has to be of type '%%%c' instead of '%%%c', Typemasks: Master = %s vs Translated = %s",
				i + 1, translated, master, m, t, master_mask.type, translated_mask.type);
			return false;
		}
		if (master_mask.length[i] != translated_mask.length[i]) {
			// "%lld" for "%d" would read an argument of another width.
			program_log->warning(who, "Parameter %d in translation string '%s' of '%s' has another length than in the master string",
				i + 1, translated, master);
			return false;
		}
	}
	return true;
}
