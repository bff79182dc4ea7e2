// Arbitrary bytes as CSV text: parsing, writing again and reading field by
// field must never crash, hang or touch memory they do not own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "utils/csv.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	std::string const text(reinterpret_cast<char const*>(data), size);  // cut at a zero byte
	CSV_t csv(text.c_str());
	cbuffer_t field;
	for (int guard = 0; guard < 100000; guard++) {
		field.clear();
		int const code = csv.get_next_field(field);
		if (code >= 0) {
			continue;
		}
		if (code == -1 && csv.next_line()) {
			continue;
		}
		break;
	}
	// Parsed again: an empty last field of a line is not read (by design), so
	// the text may lose one comma per line, never more.
	CSV_t again(csv.get_str());
	if (strlen(again.get_str()) + (size_t)csv.get_lines() < strlen(csv.get_str())) {
		__builtin_trap();
	}
	// Any text as one field, then read back.
	CSV_t one;
	one.add_field(text.c_str());
	one.add_field(text.c_str());
	one.reset();
	field.clear();
	if (one.get_next_field(field) < 0 || strcmp(field.get_str(), text.c_str()) != 0) {
		__builtin_trap();
	}
	return 0;
}
