#ifndef UTILS_CSV_H
#define UTILS_CSV_H

#include "../koltypes.h"
#include "cbuffer.h"

/**
 * A text of comma-separated values, built field by field or read field by
 * field. Fields are written in double quotes only where they need them.
 *
 * Codes of the readers: 0 or more a field was read (characters consumed),
 * -1 a line end is at the read position, -2 the end of the text, -5 the read
 * position lies beyond the end, -9 a malformed quoted field.
 */
class CSV_t
{
public:
	CSV_t();
	explicit CSV_t(char const* text);    // parses the text and writes it again field by field; null: empty

	char const* get_str() const { return contents.get_str(); }
	sint32 get_lines() const { return lines; }
	void reset() { offset = 0; }         // read from the start again

	int add_field(char const* field);    // characters the field added, comma excluded; null: an empty field
	int add_field(int value);            // written with "%i"
	void new_line();

	int get_next_field(cbuffer_t& field);  // appends the field's text; see the codes above
	bool next_line();                      // skips to the next line; false when there is none

private:
	cbuffer_t contents;
	sint32 lines;        // 1 plus the line breaks written
	uint32 offset;       // read position in contents
	bool first_field;    // the next field starts a line
};

#endif
