// Text files of a scenario in the player's language, read once each.
#include "scenario.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "../tpl/plainstringhashtable_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/plain_file.h"
#include "translator.h"

namespace {

// File path (with the language code) to text, for every machine alike.
plainstringhashtable_tpl<plainstring>& language_files()
{
	static plainstringhashtable_tpl<plainstring> files;
	return files;
}

// The longest name a file system gives a file.
size_t const MAX_FILE_NAME = 255;

// A plain file name: no folder, no way up or out of the scenario's folder,
// and short enough to name a file at all; only such names are remembered,
// so a script asking for ever other long names grows nothing.
bool is_plain_file_name(char const* name)
{
	return name && *name && !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..")
	       && strlen(name) <= MAX_FILE_NAME;
}

// The whole file up to its first zero byte; false when it does not open.
bool read_file(char const* path, std::string& text)
{
	FILE* const f = fopen_plain(path, "rb");
	if (!f) {
		return false;
	}
	char chunk[4096];
	size_t n;
	while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
		text.append(chunk, n);
	}
	fclose(f);
	size_t const zero = text.find('\0');
	if (zero != std::string::npos) {
		text.resize(zero);
	}
	return true;
}

} // namespace


void scenario_t::clear_language_files()
{
	language_files().clear();
}


uint32 scenario_t::count_language_files()
{
	return language_files().get_count();
}


plainstring scenario_t::load_language_file(char const* filename)
{
	if (!is_plain_file_name(filename) || !scenario_path.c_str()) {
		return plainstring("");
	}
	translator::lang_info const* const lang = translator::get_current_lang_info();
	char const* const code = lang && lang->iso ? lang->iso : "en";
	cbuffer_t wanted;
	wanted.printf("%s%s/%s", scenario_path.c_str(), code, filename);
	plainstring const key(wanted.get_str());
	if (plainstring const* const cached = language_files().access(key)) {
		return *cached;
	}
	std::string text;
	if (!read_file(wanted.get_str(), text)) {
		cbuffer_t english;
		english.printf("%sen/%s", scenario_path.c_str(), filename);
		if (!read_file(english.get_str(), text)) {
			cbuffer_t plain;
			plain.printf("%s%s", scenario_path.c_str(), filename);
			read_file(plain.get_str(), text);
		}
	}
	plainstring const result(text.c_str());
	language_files().set(key, result);
	return result;
}
