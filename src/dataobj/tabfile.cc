#include "tabfile.h"

#include <cstring>

#include "../utils/kolassert.h"
#include "../utils/plain_file.h"

bool tabfile_t::open(char const* filename)
{
	close();
	file = fopen_plain(filename, "r");
	if (!file) {
		return false;
	}
	// Editors may start a UTF-8 file with a byte-order mark; left in place it
	// would become part of the first key, which no lookup finds.
	char mark[3];
	if (fread(mark, 1, 3, file) != 3 || memcmp(mark, "\xEF\xBB\xBF", 3) != 0) {
		rewind(file);
	}
	return true;
}

void tabfile_t::close()
{
	if (file) {
		fclose(file);
		file = nullptr;
	}
}

bool tabfile_t::read_line(char* s, int size)
{
	kol_assert(size > 1);
	if (!file) {
		return false;
	}
	do {
		if (!fgets(s, size, file)) {
			return false;
		}
	} while (s[0] == '#' || s[0] == ' ');
	size_t length = strlen(s);
	while (length > 0 && (s[length - 1] == '\n' || s[length - 1] == '\r')) {
		s[--length] = 0;
	}
	return true;
}

void tabfile_t::normalize_key(char* key)
{
	size_t length = strlen(key);
	while (length > 0 && key[length - 1] == ' ') {
		key[--length] = 0;
	}
	bool in_brackets = false;
	char* dest = key;
	for (char const* p = key; *p; p++) {
		char c = *p;
		if (c >= 'A' && c <= 'Z') {
			c = (char)(c - 'A' + 'a');
		}
		if (c == '[') {
			in_brackets = true;
		}
		else if (c == ']') {
			in_brackets = false;
		}
		else if (c == ' ' && in_brackets) {
			continue;
		}
		*dest++ = c;
	}
	*dest = 0;
}

bool tabfile_t::read(tabfileobj_t& objinfo)
{
	objinfo.clear();
	bool lines_seen = false;
	char line[4096];
	for (;;) {
		bool const got = read_line(line, sizeof(line));
		if (got && line[0] != '-') {
			char* const equals = strchr(line, '=');
			if (equals) {
				*equals = 0;
				normalize_key(line);
				objinfo.put(line, equals + 1);
				lines_seen = true;
			}
			continue;
		}
		if (lines_seen) {
			return true;
		}
		if (!got) {
			return false;  // the end of the file, or a read error
		}
		// A '-' line before any key: an empty object, skipped.
	}
}
