// Opens arbitrary bytes as a savegame and reads values of every kind from it
// until the stream reports the end or an error.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "dataobj/umgebung.h"
#include "dataobj/xml_tag.h"
#include "kolmem.h"
#include "utils/plainstring.h"

namespace {

// The process id keeps fuzzers running side by side off each other's file; within one process
// every input overwrites the same path.
std::string const path = "/tmp/kol_fuzz_" + std::to_string(getpid()) + ".sve";

char const binary_head[] = "Kolvarion 0.112.4-pak\n";
char const xml_head[] = "<?xml version=\"1.0\"?>\n<Kolvarion version=\"0.112.4\" pak=\"pak\">\n";

// The ops bytes repeat in a cycle, and each picks a kind by its remainder: with three ops, step 4
// uses ops[1], and a value of 20 gives case 6. Without ops the step number itself walks through
// the kinds in turn.
void read_values(loadsave_t& file, uint8_t const* ops, size_t op_count)
{
	// The cap ends the loop even if the chosen reads never bring the stream to its end or an
	// error.
	for (int i = 0; i < 20000 && !file.is_error() && !file.is_eof(); i++) {
		uint8_t const op = op_count ? ops[i % op_count] : (uint8_t)i;
		switch (op % 14) {
			case 0: { sint8 v; file.rdwr_i8(v); break; }
			case 1: { sint16 v; file.rdwr_i16(v); break; }
			case 2: { sint32 v; file.rdwr_i32(v); break; }
			case 3: { sint64 v; file.rdwr_i64(v); break; }
			case 4: { double v; file.rdwr_double(v); break; }
			case 5: { bool v; file.rdwr_bool(v); break; }
			case 6: { char buffer[128]; file.rdwr_str(buffer, sizeof(buffer)); break; }
			case 7: { char* text = nullptr; file.rdwr_str(text); xmalloc_free(text); break; }
			case 8: { plainstring text; file.rdwr_str(text); break; }
			case 9: { file.rd_obj_id(); break; }
			case 10: { char name[32]; file.rd_obj_id(name, sizeof(name)); break; }
			case 11: { file.start_tag("koord3d"); break; }
			case 12: { file.end_tag("koord3d"); break; }
			case 13: { uint8 v; file.rdwr_enum(v); break; }
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	// Both control bytes must exist, and size - 2 below would wrap around for less.
	if (size < 2) {
		return 0;
	}
	umgebung_t::debug_level = 0;
	// First byte: which header to put in front and whether to buffer; second:
	// how many of the following bytes choose the operations.
	uint8_t const form = data[0];
	// Clamped to what is there: of 10 bytes, a count of 3 leaves 5 for the body, while 200 becomes
	// 8 and leaves it empty.
	size_t const op_count = data[1] < size - 2 ? data[1] : size - 2;
	uint8_t const* const ops = data + 2;
	uint8_t const* const body = ops + op_count;
	size_t const body_size = size - 2 - op_count;

	FILE* f = fopen(path.c_str(), "wb");
	if (!f) {
		return 0;
	}
	// The remainder and bit 2 overlap but still reach every pairing: 4 is the binary head with
	// buffering, 5 the XML head with it, 6 no head with it.
	switch (form % 3) {
		case 1: fwrite(binary_head, 1, sizeof(binary_head) - 1, f); break;
		case 2: fwrite(xml_head, 1, sizeof(xml_head) - 1, f); break;
		default: break;
	}
	fwrite(body, 1, body_size, f);
	fclose(f);

	loadsave_t file;
	if (file.rd_open(path.c_str())) {
		file.set_buffered((form & 4) != 0);
		read_values(file, ops, op_count);
		file.set_buffered(false);
		file.close();
	}
	unlink(path.c_str());
	return 0;
}
