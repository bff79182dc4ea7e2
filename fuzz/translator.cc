// Arbitrary bytes as language files: a base file of the program folder, the
// object-data set's texts for it and the compatibility table, split at zero
// bytes. Loading, choosing the language, the number format, the name lists
// and printing with every accepted translation of a known format must never
// crash, hang or touch memory they do not own.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "fuzz_scratch.h"
#include "utils/cbuffer.h"
#include "utils/kolstring.h"

namespace {

void prepare()
{
	umgebung_t::home_dir = nullptr;
	umgebung_t::debug_level = 0;
}

// A translated text is a format that no compiler sees.
void print(cbuffer_t& buf, char const* format, ...)
{
	va_list args;
	va_start(args, format);
	buf.vprintf(format, args);
	va_end(args);
}

// Formats the program passes with their arguments: a translation that the
// check accepts is printed with them.
void print_translations()
{
	cbuffer_t buf;
	print(buf, translator::translate("%s"), "text");
	print(buf, translator::translate("%d"), 42);
	print(buf, translator::translate("%s %d"), "text", 42);
	print(buf, translator::translate("%i %s %f"), 7, "text", 2.5);
	print(buf, translator::translate("%c%s"), 'c', "text");
	print(buf, translator::translate("%lld %s"), (long long)1 << 40, "text");
	print(buf, translator::translate("%5.2f%%"), 99.5);
	print(buf, translator::translate("%u %x %ld"), 3u, 255u, 1L << 33);
	print(buf, translator::translate("%s %s %s %s %s %s %s %s %s"), "1", "2", "3", "4", "5", "6", "7", "8", "9");
	print(buf, translator::translate("no parameters"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
	static bool const ready = (prepare(), true);
	(void)ready;
	fuzz_scratch_t scratch;
	char const* const names[] = { "text/xx.tab", "pak/text/xx.tab", "pak/compat.tab" };
	size_t start = 0;
	for (char const* const name : names) {
		size_t end = start;
		while (end < size && data[end] != 0) {
			end++;
		}
		scratch.write(name, data + start, end - start);
		start = end < size ? end + 1 : end;
	}
	umgebung_t::program_dir.clear();
	umgebung_t::program_dir.append(scratch.folder().c_str());
	if (!translator::load("pak/")) {
		return 0;
	}
	translator::set_language(0);
	translator::set_language("xx");
	translator::apply_number_format();
	translator::init_city_names(0);
	for (uint16 month = 0; month < 13; month++) {
		(void)translator::get_month_name(month);
	}
	(void)translator::get_compat_name("old name");
	print_translations();
	char number[256];
	number_to_string(number, sizeof(number), -1234567.891, 2);
	money_to_string(number, sizeof(number), 5e12, true);
	money_to_string(number, sizeof(number), -5e12, false);
	translator::reset();
	return 0;
}
