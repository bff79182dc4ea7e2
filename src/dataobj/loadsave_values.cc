// The value operations of the savegame stream and its XML form.

#include "loadsave.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "../kolmem.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "../utils/plainstring.h"
#include "../utils/unicode.h"

namespace {

// Nesting deeper than this adds no more blanks to those lines, while number lines are indented by
// the full xml_depth.
constexpr sint32 max_text_indent = 64;      // tag, boolean and text lines

char const cdata_open[] = "<![CDATA[";
char const cdata_close[] = "]]>";

// Most significant byte first, whatever the byte order of the machine: 0x1234 in 2 bytes becomes
// 12 34. Higher bytes of value are dropped, so narrower types can be passed widened to 64 bits.
void put_be(uint8* out, uint64 value, int bytes)
{
	for (int i = bytes - 1; i >= 0; i--) {
		out[i] = (uint8)value;
		value >>= 8;
	}
}

// The inverse of put_be. The result is not sign-extended, so callers cast it to the width they
// want: FF FE gives 65534, which as sint16 is -2.
uint64 get_be(uint8 const* in, int bytes)
{
	uint64 value = 0;
	for (int i = 0; i < bytes; i++) {
		value = (value << 8) | in[i];
	}
	return value;
}

// The decimal text of a number as the XML form writes it: passed through a
// double, so magnitudes beyond 2^53 are rounded.
size_t format_xml_number(char* out, size_t size, sint64 value)
{
	// Within 2^53 a double holds every integer exactly, so the digits can be produced directly
	// with the same result. Beyond it 9007199254740993 comes out as 9007199254740992.
	sint64 const exact_limit = (sint64)1 << 53;
	if (value > exact_limit || value < -exact_limit) {
		int const n = snprintf(out, size, "%.0f", (double)value);
		return n < 0 ? 0 : (size_t)n;
	}
	char digits[24];
	size_t n = 0;
	uint64 magnitude = value < 0 ? (uint64)0 - (uint64)value : (uint64)value;
	do {
		// Digits arrive lowest first and are turned round below: 120 is collected as 0, 2, 1. The
		// loop runs at least once, so zero still gives a digit.
		digits[n++] = (char)('0' + magnitude % 10);
		magnitude /= 10;
	} while (magnitude);
	size_t pos = 0;
	if (value < 0) {
		out[pos++] = '-';
	}
	while (n > 0 && pos + 1 < size) {
		out[pos++] = digits[--n];
	}
	out[pos] = 0;
	return pos;
}

// The bytes of a text that a binary save keeps: a longer text is cut where a
// character starts, so that no UTF-8 character loses its tail.
size_t binary_text_length(char const* text)
{
	size_t const length = strlen(text);
	if (length <= loadsave_t::max_binary_text) {
		return length;
	}
	return utf8_fitting_length(reinterpret_cast<utf8 const*>(text), loadsave_t::max_binary_text);
}

// A growing text for XML reading.
struct text_accumulator_t
{
	char* data = nullptr;
	size_t length = 0;
	size_t capacity = 0;

	~text_accumulator_t() { xmalloc_free(data); }

	void push(char c)
	{
		// Leaves at least one unused byte behind the text after each push. Capacity goes 256, 512,
		// 1024 and so on, which keeps pushing single characters cheap.
		if (length + 1 >= capacity) {
			capacity = capacity ? capacity * 2 : 256;
			data = (char*)xmalloc_resize(data, capacity);
		}
		data[length++] = c;
	}

	bool ends_with(char const* suffix, size_t n) const
	{
		return length >= n && memcmp(data + length - n, suffix, n) == 0;
	}

	// Hands the terminated text over.
	char* release()
	{
		// The terminator is pushed like a character and then taken out of the length again. An
		// empty text therefore still yields an allocated buffer, and null stays free to mean
		// damage.
		push(0);
		length--;
		char* const result = data;
		// Forgetting the buffer keeps the destructor from freeing what the caller now owns.
		data = nullptr;
		capacity = 0;
		return result;
	}
};

} // namespace

// ---------------------------------------------------------------------------
// XML reading helpers

void loadsave_t::xml_ungetc(char const* chars, size_t count)
{
	kol_assert(pushback_count + count <= sizeof(pushback));
	while (count > 0) {
		// Stored last character first, so that taking them from the end of pushback restores the
		// order: "abc" is stored as c, b, a.
		pushback[pushback_count++] = chars[--count];
	}
}

// Consumes the input up to and including c; false means that the input ended first. Where the
// result is ignored before another read, that read comes up short and reports the damage.
bool loadsave_t::skip_past(char c)
{
	int got;
	while ((got = xml_getc()) >= 0) {
		if (got == (uint8)c) {
			return true;
		}
	}
	return false;
}

// The result is below count only when the input ends early. The terminator goes behind the last
// character, so out needs count + 1 bytes.
size_t loadsave_t::read_chars(char* out, size_t count)
{
	size_t n = 0;
	while (n < count) {
		int const c = xml_getc();
		if (c < 0) {
			break;
		}
		out[n++] = (char)c;
	}
	out[n] = 0;
	return n;
}

// Reads strlen(text) characters and compares; a mismatch is damage, reported
// with the format (which receives the characters read).
bool loadsave_t::expect(char const* who, char const* text, char const* format)
{
	char got[260];
	size_t const n = strlen(text);
	kol_assert(n < sizeof(got));
	if (read_chars(got, n) == n && memcmp(got, text, n) == 0) {
		return true;
	}
	set_error(who, format, got);
	return false;
}

void loadsave_t::write_indented(char const* text, size_t length, sint32 indent)
{
	static char const blanks[64 + 1] = "                                                                ";
	// An indent of 150 goes out as 64, 64 and 22 blanks; zero or less writes none.
	while (indent > 0) {
		sint32 const n = indent < 64 ? indent : 64;
		write(blanks, (size_t)n);
		indent -= n;
	}
	write(text, length);
}

// ---------------------------------------------------------------------------
// Numbers

void loadsave_t::rdwr_xml_number(sint64& value, char const* type_name)
{
	size_t const len = strlen(type_name);
	// With names of 255 characters the saved line takes 510 bytes for the names, 6 for the marks
	// and newline and up to 31 for the number: 547 of 600. The name and its terminator also fit
	// into got.
	kol_assert(len<256);
	if (saving) {
		char line[600];
		size_t n = 0;
		line[n++] = '<';
		memcpy(line + n, type_name, len);
		n += len;
		line[n++] = '>';
		n += format_xml_number(line + n, 32, value);
		line[n++] = '<';
		line[n++] = '/';
		memcpy(line + n, type_name, len);
		n += len;
		line[n++] = '>';
		line[n++] = '\n';
		write_indented(line, n, xml_depth);
		return;
	}
	// Set first, so that damage found on the way leaves zero and not the caller's old value.
	value = 0;
	if (error) {
		return;
	}
	char got[260];
	skip_past('<');
	// Only the name is compared here; what stands between it and the '>' is skipped unread.
	if (read_chars(got, len) != len || memcmp(got, type_name, len) != 0) {
		set_error("loadsave_t::rdwr_str()", "expected \"<%s>\", got \"<%s>\"", type_name, got);
		return;
	}
	skip_past('>');

	// Magnitudes saturate at 2^63, so both ends of the range are reachable.
	uint64 const limit = (uint64)1 << 63;
	uint64 magnitude = 0;
	bool negative = false;
	int c = -1;
	// A character may still be pushed back, buffered or in the stream. If the input ends within
	// the number, c stays -1 and the test for '/' below reports it.
	while (pushback_count > 0 || (buffer && buffer_pos < buffer_len) || !is_eof()) {
		c = xml_getc();
		if (c >= '0' && c <= '9') {
			uint64 const digit = (uint64)(c - '0');
			// Tests before multiplying, so the product cannot overflow. 922337203685477580
			// followed by 8 gives exactly 2^63, followed by 9 it would exceed that and stays at
			// the limit, as does every digit after it.
			magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
			c = -1;
			continue;
		}
		// A sign counts only before a non-zero digit: in "5-3" the '-' ends the loop and is
		// reported as a wrong character.
		if (magnitude == 0 && (c == '-' || c == '+')) {
			negative = c == '-';
			c = -1;
			continue;
		}
		break;
	}
	// A blank may follow the digits. Both ways of leaving the number have now consumed the '<' of
	// the closing tag, so the next character must be '/'.
	if (c == ' ') {
		skip_past('<');
	}
	else if (c >= 0 && c != '<') {
		set_error("loadsave_t::rdwr_xml_number()", "type %s, found %c in number!", type_name, c);
		return;
	}
	if (negative) {
		// 2^63 does not fit a positive sint64, so the lowest value is given directly instead of by
		// negating.
		value = magnitude >= limit ? INT64_MIN : -(sint64)magnitude;
	}
	else {
		value = magnitude >= limit ? INT64_MAX : (sint64)magnitude;
	}

	if (xml_getc() != '/') {
		set_error("loadsave_t::rdwr_xml_number()", "missing '/' (not closing tag)");
		value = 0;
		return;
	}
	if (read_chars(got, len) != len || memcmp(got, type_name, len) != 0) {
		set_error("loadsave_t::rdwr_str()", "expected \"</%s>\", got \"</%s>\"", type_name, got);
		value = 0;
		return;
	}
	skip_past('>');
}

void loadsave_t::rdwr_i8_stream(sint8& value)
{
	if (is_xml()) {
		sint64 v = value;
		rdwr_xml_number(v, "i8");
		value = (sint8)v;
		return;
	}
	if (saving) {
		lsputc((uint8)value);
		return;
	}
	// Takes the byte straight from the buffer while it has one; lsgetc is needed only when there
	// is no buffer or it is used up.
	if (buffer && !error && buffer_pos < buffer_len) {
		value = (sint8)buffer[buffer_pos++];
		return;
	}
	int const c = error ? -1 : lsgetc();
	if (c < 0) {
		set_error("loadsave_t::read()", "unexpected end of data");
		value = 0;
		return;
	}
	value = (sint8)(uint8)c;
}

void loadsave_t::rdwr_u8_stream(uint8& value)
{
	// Goes through the signed form with the same bits: 200 is written as -56 in XML and as the
	// byte C8 in binary, and the cast back gives 200 again.
	sint8 v = (sint8)value;
	rdwr_i8_stream(v);
	value = (uint8)v;
}

// The type name appears only in the XML form. A binary save holds the bare bytes, so the reader
// must ask for the same widths in the same order as the writer.
template<class S> void loadsave_t::rdwr_signed(S& value, char const* type_name)
{
	if (is_xml()) {
		sint64 v = value;
		rdwr_xml_number(v, type_name);
		value = (S)v;
		return;
	}
	uint8 bytes[sizeof(S)];
	if (saving) {
		put_be(bytes, (uint64)(std::make_unsigned_t<S>)value, sizeof(S));
		write(bytes, sizeof(S));
		return;
	}
	read_value(bytes, sizeof(S));
	value = (S)get_be(bytes, sizeof(S));
}

// An unsigned value travels as the signed value of its width.
template<class U> void loadsave_t::rdwr_unsigned(U& value, char const* type_name)
{
	std::make_signed_t<U> v = (std::make_signed_t<U>)value;
	rdwr_signed(v, type_name);
	value = (U)v;
}

// The inline reads of the header fall back on these.
template void loadsave_t::rdwr_signed<sint16>(sint16& value, char const* type_name);
// The template bodies are in this source file, so a width that other sources use needs an
// instantiation here. The 64-bit ones come from the rdwr_i64 methods below.
template void loadsave_t::rdwr_signed<sint32>(sint32& value, char const* type_name);
template void loadsave_t::rdwr_unsigned<uint16>(uint16& value, char const* type_name);
template void loadsave_t::rdwr_unsigned<uint32>(uint32& value, char const* type_name);

void loadsave_t::rdwr_i64(sint64& value)
{
	rdwr_signed(value, "i64");
}

void loadsave_t::rdwr_i64(uint64& value)
{
	// Values from 2^63 upwards appear negative in XML: the highest uint64 is written as -1.
	rdwr_unsigned(value, "i64");
}

void loadsave_t::rdwr_double(double& value)
{
	if (is_xml()) {
		// Three decimals in fixed point; out-of-range values saturate instead
		// of being undefined.
		double const scaled = value * 1000.0 + 0.5;
		sint64 n;
		// This also runs when reading, on whatever value the caller passed in. The checks keep the
		// conversion defined, although rdwr_xml_number then overwrites n.
		if (std::isnan(scaled)) {
			n = 0;
		}
		else if (scaled >= 9223372036854775807.0) {
			n = INT64_MAX;
		}
		else if (scaled <= -9223372036854775808.0) {
			n = INT64_MIN;
		}
		else {
			// The 0.5 added above turns this cut into rounding for positive values: 1.2346 becomes
			// 1235.1 and is stored as 1235.
			n = (sint64)scaled;
		}
		rdwr_xml_number(n, "d1000");
		// Writing rounds only what is written, never the caller's value.
		if (!saving) {
			// The tiny addend puts a positive result just above its decimal value, so 1235 loads
			// as slightly more than 1.235 and cutting value * 1000 gives 1235 again, not 1234.
			value = error ? 0.0 : ((double)n + 0.000001) / 1000.0;
		}
		return;
	}
	uint8 bytes[8];
	if (saving) {
		uint64 bits;
		// The binary form keeps the exact bit pattern, so unlike the XML form it loses no
		// decimals.
		memcpy(&bits, &value, 8);
		put_be(bytes, bits, 8);
		write(bytes, 8);
		return;
	}
	read_value(bytes, 8);
	uint64 const bits = get_be(bytes, 8);
	memcpy(&value, &bits, 8);
}

void loadsave_t::rdwr_bool(bool& value)
{
	if (!is_xml()) {
		if (saving) {
			lsputc(value ? '1' : '0');
			return;
		}
		int const c = error ? -1 : lsgetc();
		if (c < 0) {
			set_error("loadsave_t::read()", "unexpected end of data");
		}
		// Any byte other than '1' reads as false, and so does the end of the data, where c is -1.
		value = c == '1';
		return;
	}
	if (saving) {
		char const* const line = value ? "<bool>true</bool>\n" : "<bool>false</bool>\n";
		write_indented(line, strlen(line), xml_depth < max_text_indent ? xml_depth : max_text_indent);
		return;
	}
	value = false;
	if (error) {
		return;
	}
	skip_past('<');
	if (!expect("loadsave_t::rdwr_str()", "bool>", "expected \"<bool>\", got \"<%s\"")) {
		return;
	}
	char text[8];
	// Four characters are enough to decide: of "false" only "fals" is read, and the skip to '<'
	// swallows the 'e'. The result reaches value only once the closing tag has matched.
	bool const truth = read_chars(text, 4) == 4 && memcmp(text, "true", 4) == 0;
	skip_past('<');
	if (expect("loadsave_t::rdwr_str()", "/bool>", "expected \"</bool>\", got \"<%s\"")) {
		value = truth;
	}
}

// ---------------------------------------------------------------------------
// Texts

// The text of a text element, terminated and owned by the caller (xmalloc),
// or null on damage. A "]]>" inside a text was written as "]]]]><![CDATA[>",
// so a CDATA section followed at once by another continues the text.
char* loadsave_t::read_xml_text(size_t* length)
{
	*length = 0;
	if (error) {
		return nullptr;
	}
	char tag[8];
	skip_past('<');
	// Seven characters tell the two forms apart. "string>" is the whole rest of its tag, while
	// "![CDATA" still lacks its '[', which the test further down fetches.
	read_chars(tag, 7);
	text_accumulator_t text;
	if (strcmp(tag, "string>") == 0) {
		// The old plain form, closed by "</string>".
		char const closing[] = "</string>";
		size_t const closing_length = sizeof(closing) - 1;
		for (;;) {
			int const c = xml_getc();
			if (c < 0) {
				set_error("loadsave_t::rdwr_str()", "string not closed");
				return nullptr;
			}
			text.push((char)c);
			// The closing tag is collected like text and then cut off, so the comparison is needed
			// only when a '>' arrives.
			if (c == '>' && text.ends_with(closing, closing_length)) {
				text.length -= closing_length;
				break;
			}
			if (text.length > max_xml_text) {
				set_error("loadsave_t::rdwr_str()", "string too long (exceeded %i characters)", (int)max_xml_text);
				return nullptr;
			}
		}
	}
	else if (strcmp(tag, "![CDATA") == 0 && xml_getc() == '[') {
		size_t section_start = 0;  // "]]>" ends a section only within it
		for (;;) {
			int const c = xml_getc();
			if (c < 0) {
				set_error("loadsave_t::rdwr_str()", "string not closed");
				return nullptr;
			}
			text.push((char)c);
			// The three extra characters are for the "]]>" that sits in the text until it is
			// recognised and cut off.
			if (text.length > max_xml_text + 3) {
				set_error("loadsave_t::rdwr_str()", "string too long (exceeded %i characters)", (int)max_xml_text);
				return nullptr;
			}
			// Take "a]]>b", saved as two sections. After the first, the text is "a]]" and
			// section_start is 3; the '>' that opens the second makes it "a]]>", but only 1
			// character belongs to this section, so it is text and not an end.
			if (c != '>' || text.length - section_start < 3 || !text.ends_with(cdata_close, 3)) {
				continue;
			}
			text.length -= 3;
			// Another section right behind continues the text.
			char next[sizeof(cdata_open)];
			size_t const n = read_chars(next, sizeof(cdata_open) - 1);
			if (n == sizeof(cdata_open) - 1 && memcmp(next, cdata_open, n) == 0) {
				section_start = text.length;
				continue;
			}
			// These characters belong to whatever comes next, such as the newline and the start of
			// the next tag, so the next read must see them again. At the end of the input n may be
			// below 9, even zero.
			xml_ungetc(next, n);
			break;
		}
	}
	else {
		set_error("loadsave_t::rdwr_str()", "expected str \"<![CDATA[\", got \"%s\"", tag);
		return nullptr;
	}
	*length = text.length;
	return text.release();
}

// The size limits only loading. Saving writes the whole text in XML and, in binary, as much as
// binary_text_length allows. A load that fails leaves an empty text and sets the error.
void loadsave_t::rdwr_str_stream(char* buffer, size_t size)
{
	kol_assert(size > 0);
	if (saving) {
		if (is_xml()) {
			size_t const length = strlen(buffer);
			sint32 const indent = xml_depth < max_text_indent ? xml_depth : max_text_indent;
			write_indented(cdata_open, sizeof(cdata_open) - 1, indent);
			// "]]>" would end the section: split it over two sections.
			char const* p = buffer;
			char const* end = buffer + length;
			while (char const* found = strstr(p, cdata_close)) {
				// The cut lies between "]]" and '>': "a]]>b" goes out as "a]]", the split, then
				// ">b". The search resumes at the '>', so it moves on with each round.
				write(p, (size_t)(found + 2 - p));
				char const split[] = "]]><![CDATA[";
				write(split, sizeof(split) - 1);
				p = found + 2;
			}
			write(p, (size_t)(end - p));
			write("]]>\n", 4);
			return;
		}
		size_t const length = binary_text_length(buffer);
		uint16 stored = (uint16)length;
		rdwr_i16(stored);
		write(buffer, length);
		return;
	}

	buffer[0] = 0;
	if (is_xml()) {
		size_t length;
		char* const text = read_xml_text(&length);
		if (!text) {
			return;
		}
		// The size includes the terminator: a buffer of 10 takes at most 9 characters.
		if (length >= size) {
			set_error("loadsave_t::rdwr_str()", "string too long (exceeded %i characters)", (int)size);
		}
		else {
			memcpy(buffer, text, length + 1);
		}
		xmalloc_free(text);
		return;
	}
	uint16 length = 0;
	rdwr_i16(length);
	if (error) {
		return;
	}
	if (length >= size) {
		// The text is refused before any of it is read, so nothing is written past the buffer.
		set_error("loadsave_t::rdwr_str()", "string longer (%i) than allowed size (%i)", (int)length, (int)size);
		return;
	}
	if (read_value(buffer, length)) {
		buffer[length] = 0;
	}
	else {
		buffer[0] = 0;
	}
}

void loadsave_t::rdwr_str_binary_heap(char*& text)
{
	if (saving) {
		size_t const length = text ? binary_text_length(text) : 0;
		// The reader takes a length of zero or less as no text, so max_binary_text has to stay
		// within the positive range of sint16.
		sint16 stored = (sint16)length;
		rdwr_i16(stored);
		if (length > 0) {
			write(text, length);
		}
		return;
	}
	sint16 length = 0;
	rdwr_i16(length);
	// The old text is released before the new one is read, so text must be null or come from
	// xmalloc. The failures below leave it null.
	xmalloc_free(text);
	text = nullptr;
	if (length <= 0 || error) {
		return;
	}
	char* const read_text = (char*)xmalloc((size_t)length + 1);
	if (!read_value(read_text, (size_t)length)) {
		xmalloc_free(read_text);
		return;
	}
	read_text[length] = 0;
	text = read_text;
}

void loadsave_t::rdwr_str(char*& text)
{
	if (!is_xml()) {
		rdwr_str_binary_heap(text);
		return;
	}
	if (saving) {
		char empty[1] = { 0 };
		// Saving ignores the size beyond requiring that it is not zero, so 1 will do for a text of
		// any length. Null is saved as an empty text.
		rdwr_str(text ? text : empty, 1);
		return;
	}
	size_t length;
	char* const read_text = read_xml_text(&length);
	xmalloc_free(text);
	text = nullptr;
	// An empty text loads as null here, as in the binary form, so callers cannot tell an empty
	// text from none after loading.
	if (read_text && length > 0) {
		text = read_text;
	}
	else {
		xmalloc_free(read_text);
	}
}

void loadsave_t::rdwr_str(plainstring& text)
{
	if (saving) {
		// The shared method takes a changeable pointer because loading replaces it; saving only
		// reads through it.
		char* p = const_cast<char*>(text.c_str());
		rdwr_str(p);
		return;
	}
	char* p = nullptr;
	rdwr_str(p);
	// The assignment comes before the free, and null is turned into an empty text.
	text = p ? p : "";
	xmalloc_free(p);
}

// ---------------------------------------------------------------------------
// Object ids and groups

void loadsave_t::wr_obj_id(sint16 id)
{
	if (!saving) {
		program_log->fatal("loadsave_t::wr_obj_id()", "must be only called during saving!");
	}
	if (is_xml()) {
		sint64 v = id;
		rdwr_xml_number(v, "id");
		return;
	}
	// The binary form keeps only the low byte, and rd_obj_id_stream reads it back signed. Ids from
	// -128 to 127 survive; 200 would return as -56.
	lsputc(id & 0xFF);
}

sint16 loadsave_t::rd_obj_id_stream()
{
	if (saving) {
		program_log->fatal("loadsave_t::rd_obj_id()", "must be only called during reading!");
	}
	if (is_xml()) {
		sint64 v = 0;
		rdwr_xml_number(v, "id");
		return (sint16)v;
	}
	sint8 id = 0;
	rdwr_i8(id);
	return id;
}

void loadsave_t::wr_obj_id(char const* name)
{
	if (!saving) {
		return;
	}
	if (is_xml()) {
		write("<id=\"", 5);
		write(name, strlen(name));
		write("\">\n", 3);
		return;
	}
	// The newline marks the end of a binary name, so the name itself must not contain one; in XML
	// the same holds for the quote.
	write(name, strlen(name));
	lsputc('\n');
}

void loadsave_t::rd_obj_id(char* buffer, size_t size)
{
	if (saving) {
		return;
	}
	kol_assert(size > 0);
	buffer[0] = 0;
	if (error) {
		return;
	}
	if (is_xml()) {
		skip_past('<');
		if (!expect("loadsave_t::rd_obj_id()", "id=\"", "expected id str \"<id=\"\", got \"%s\"")) {
			return;
		}
		size_t n = 0;
		int c;
		// The size is tested last, after the character has been read. With size 4, "abc" fits and
		// the quote is then read as c; a fourth letter ends the loop in its place and counts as an
		// unclosed tag.
		while ((c = xml_getc()) >= 0 && c != '"' && n + 1 < size) {
			buffer[n++] = (char)c;
		}
		buffer[n] = 0;
		if (c != '"' || xml_getc() != '>') {
			buffer[0] = 0;
			set_error("loadsave_t::rd_obj_id()", "id tag not properly closed!");
		}
		return;
	}
	size_t n = 0;
	while (n < size) {
		int const c = lsgetc();
		if (c < 0) {
			buffer[0] = 0;
			set_error("loadsave_t::read()", "unexpected end of data");
			return;
		}
		buffer[n++] = (char)c;
		if (c == '\n') {
			break;
		}
	}
	// The newline was stored too, and its place becomes the terminator. As size is above zero, n
	// is at least 1 here.
	buffer[n - 1] = 0;
}

void loadsave_t::start_tag(char const* name)
{
	if (!is_xml()) {
		return;
	}
	size_t const length = strlen(name);
	// The longest line, in end_tag, adds '<', '/', '>' and a newline: 257 of 260 bytes.
	kol_assert(length <= 253);
	if (saving) {
		char line[260];
		line[0] = '<';
		memcpy(line + 1, name, length);
		line[length + 1] = '>';
		line[length + 2] = '\n';
		write_indented(line, length + 3, xml_depth < max_text_indent ? xml_depth : max_text_indent);
		// Raised after the line is written and lowered in end_tag before its line, so both tags of
		// a pair get the same indent. Reading does not track the depth.
		xml_depth++;
		return;
	}
	if (error) {
		return;
	}
	char got[260];
	skip_past('<');
	if (read_chars(got, length) != length || memcmp(got, name, length) != 0) {
		set_error("loadsave_t::start_tag()", "expected \"%s\", got \"%s\"", name, got);
		return;
	}
	skip_past('>');
}

void loadsave_t::end_tag(char const* name)
{
	if (!is_xml()) {
		return;
	}
	size_t const length = strlen(name);
	kol_assert(length <= 253);
	char closing[260];
	closing[0] = '/';
	// The terminator is copied as well, because the error message below prints closing as a
	// string.
	memcpy(closing + 1, name, length + 1);
	if (saving) {
		xml_depth--;
		char line[260];
		line[0] = '<';
		memcpy(line + 1, closing, length + 1);
		line[length + 2] = '>';
		line[length + 3] = '\n';
		sint32 const indent = xml_depth < 0 ? 0 : (xml_depth < max_text_indent ? xml_depth : max_text_indent);
		write_indented(line, length + 4, indent);
		return;
	}
	if (error) {
		return;
	}
	char got[260];
	skip_past('<');
	if (read_chars(got, length + 1) != length + 1 || memcmp(got, closing, length + 1) != 0) {
		set_error("loadsave_t::start_tag()", "expected \"%s\", got \"%s\"", closing, got);
		return;
	}
	skip_past('>');
}
