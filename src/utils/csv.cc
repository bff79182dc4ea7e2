/*
 * Builds and reads comma-separated text in one buffer: adding appends at the end, while reading
 * advances a separate offset. decode_field serves both the parsing constructor and get_next_field;
 * it returns the bytes consumed, or -1 at a line break, -2 at the end and -9 for bad quoting.
 */
#include "csv.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads the field at pos of a text of the given length and appends it to
// field; returns a reading code.
int decode_field(char const* text, uint32 length, uint32 pos, cbuffer_t& field)
{
	if (pos >= length) {
		return -2;
	}
	char const first = text[pos];
	if (first == '\n' || first == '\r') {
		return -1;
	}
	if (first != '"') {
		uint32 end = pos;
		while (end < length && text[end] != ',' && text[end] != '\n') {
			end++;
		}
		field.append(text + pos, end - pos);
		return (int)(end - pos) + (end < length && text[end] == ',' ? 1 : 0);
	}
	// A quoted field: find its closing quote first, so a malformed field
	// leaves the output as it was.
	uint32 close = pos + 1;
	for (;;) {
		// A doubled quote is skipped as a pair. For "a""b",c the search passes the pair at 2 and 3
		// and closes at 5; with the comma 7 bytes are consumed, and the field is a"b.
		char const* quote = (char const*)memchr(text + close, '"', length - close);
		if (!quote) {
			return -9;
		}
		close = (uint32)(quote - text);
		if (close + 1 < length && text[close + 1] == '"') {
			close += 2;
			continue;
		}
		break;
	}
	uint32 consumed = close + 1 - pos;
	if (close + 1 < length) {
		char const next = text[close + 1];
		// The comma belongs to this field, but a line break stays unread so that the next call
		// reports it as -1.
		if (next == ',') {
			consumed++;
		}
		else if (next != '\n' && next != '\r') {
			return -9;
		}
	}
	for (uint32 i = pos + 1; i < close; i++) {
		field.append(text + i, 1);
		if (text[i] == '"') {
			i++;  // the second of a doubled quote
		}
	}
	return (int)consumed;
}

bool needs_quotes(char const* field, size_t length)
{
	if (length == 0) {
		return false;
	}
	return field[0] == ' ' || field[length - 1] == ' ' || strpbrk(field, ",\"\r\n") != nullptr;
}

} // namespace

CSV_t::CSV_t() :
	lines(1),
	offset(0),
	first_field(true)
{
}

CSV_t::CSV_t(char const* text) :
	CSV_t()
{
	if (!text) {
		return;
	}
	uint32 const length = (uint32)strlen(text);
	uint32 pos = 0;
	cbuffer_t field;
	for (;;) {
		field.clear();
		int const code = decode_field(text, length, pos, field);
		if (code >= 0) {
			add_field(field.get_str());
			pos += (uint32)code;
		}
		else if (code == -1) {
			new_line();
			pos++;
		}
		else {
			break;
		}
	}
}

int CSV_t::add_field(char const* field)
{
	if (!first_field) {
		if (offset == contents.len()) {
			offset++;  // a reader at the end goes on behind the comma
		}
		contents.append(",");
	}
	first_field = false;
	if (!field) {
		field = "";
	}
	size_t const length = strlen(field);
	if (!needs_quotes(field, length)) {
		contents.append(field);
		return (int)length;
	}
	// Counts the enclosing quotes and each doubled one, but not the separating comma: a"b adds 6.
	int added = 2;
	contents.append("\"");
	for (char const* p = field; *p; p++) {
		contents.append(p, 1);
		added++;
		if (*p == '"') {
			contents.append("\"");
			added++;
		}
	}
	contents.append("\"");
	return added;
}

int CSV_t::add_field(int value)
{
	char text[16];
	snprintf(text, sizeof(text), "%i", value);
	return add_field(text);
}

void CSV_t::new_line()
{
	contents.append("\n");
	lines++;
	first_field = true;
}

int CSV_t::get_next_field(cbuffer_t& field)
{
	if (offset > contents.len()) {
		return -5;
	}
	int const code = decode_field(contents.get_str(), contents.len(), offset, field);
	// A negative code leaves the offset in place, so repeated calls stay at a line break until
	// next_line() steps over it.
	if (code >= 0) {
		offset += (uint32)code;
	}
	return code;
}

bool CSV_t::next_line()
{
	cbuffer_t scratch;
	int code;
	// Every successful read consumes at least one byte, so skipping the remaining fields ends.
	do {
		scratch.clear();
		code = get_next_field(scratch);
	} while (code >= 0);
	if (code != -1) {
		return false;
	}
	offset++;
	return true;
}
