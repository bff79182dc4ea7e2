#include "translator.h"

#include <cstdlib>
#include <cstring>

#include "../kolgraph16.h"
#include "../kolmem.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "../utils/log.h"
#include "../utils/plain_file.h"
#include "../utils/read_line.h"
#include "../utils/searchfolder.h"
#include "../utils/unicode.h"
#include "umgebung.h"

translator::lang_info translator::langs[MAX_LANG];
int translator::lang_count = 0;
int translator::language = -1;
translator::lang_info* translator::current_lang = nullptr;
stringhashtable_tpl<char const*> translator::compatibility;
vector_tpl<char*> translator::city_name_list;
vector_tpl<char*> translator::street_name_list;
char translator::pak_path[256];

namespace {

enum { LINE_SIZE = 4096, NAME_LINE_SIZE = 256 };

// Every text the translator ever allocated, so that replaced texts stay valid
// for the callers that hold them and the whole lot can be freed on reset.
vector_tpl<char*>& allocated_texts()
{
	static vector_tpl<char*> texts;
	return texts;
}

char* keep(char* text)
{
	allocated_texts().append(text);
	return text;
}

char* copy_text(char const* text)
{
	size_t const n = strlen(text) + 1;
	char* const copy = (char*)xmalloc(n);
	memcpy(copy, text, n);
	return keep(copy);
}

// The line ends removed while the line is longer than one character.
void strip_line_end(char* buffer)
{
	size_t len = strlen(buffer);
	while (len > 1 && (buffer[len - 1] == '\n' || buffer[len - 1] == '\r')) {
		buffer[--len] = 0;
	}
}

// A line that fills the buffer may have only its line end left: that is
// taken with it, as read as a line of its own it would shift every later
// pair. A longer line goes on as the next line.
bool fgets_line(char* buffer, int size, FILE* file)
{
	buffer[size - 1] = 1;  // fgets zeroes it only when the line fills the buffer
	if (!fgets(buffer, size, file)) {
		return false;
	}
	if (buffer[size - 1] == 0 && buffer[size - 2] != '\n') {
		int c = fgetc(file);
		if (c == '\r') {
			c = fgetc(file);
		}
		if (c != '\n' && c != EOF) {
			ungetc(c, file);
		}
	}
	strip_line_end(buffer);
	return true;
}

// A line cut to the buffer: the rest of a longer line is dropped. Read as a
// line of its own, the rest of a language's name would pair every key with
// the wrong line, and that of a name list's name would be a name.
bool fgets_cut_line(char* buffer, int size, FILE* file)
{
	if (!read_cut_line(buffer, size, file)) {
		return false;
	}
	strip_line_end(buffer);
	return true;
}

// A backslash pair becomes a line break, control characters below 13 are
// dropped, and upper-half bytes are recoded between 8-bit and UTF-8 text.
char* recode_text(char const* src_text, bool from_utf8, bool to_utf8)
{
	utf8 const* src = (utf8 const*)src_text;
	size_t const len = strlen(src_text);
	utf8* const out = (utf8*)xmalloc(from_utf8 != to_utf8 ? 2 * len + 2 : len + 2);
	utf8* dst = out;
	while (*src) {
		utf8 const c = *src;
		if (c == '\\') {
			*dst++ = '\n';
			src += src[1] ? 2 : 1;  // a trailing backslash never skips the terminator
		}
		else if (c < 0x80) {
			if (c >= 13) {
				*dst++ = c;
			}
			src++;
		}
		else if (from_utf8 == to_utf8) {
			*dst++ = *src++;
			while (*src >= 0x80 && *src <= 0xBF) {
				*dst++ = *src++;
			}
		}
		else if (to_utf8) {
			dst += utf8_encode_char(c, dst);
			src++;
		}
		else {
			uint32 used = 0;
			utf16 const code = utf8_decode_char(src, used);
			*dst++ = (utf8)(code & 0xFF);
			src += used ? used : 1;
		}
	}
	*dst = 0;
	return (char*)out;
}

// The language code of a file: its name between the last '/' and ".tab".
void code_of_path(char const* path, char* code, size_t size)
{
	char const* const slash = strrchr(path, '/');
	char const* const start = slash ? slash + 1 : path;
	size_t const len = strlen(start);
	size_t n = len > 4 ? len - 4 : 0;
	if (n > size - 1) {
		n = size - 1;
	}
	memcpy(code, start, n);
	code[n] = 0;
}

void free_name_list(vector_tpl<char*>& list)
{
	for (char* name : list) {
		xmalloc_free(name);
	}
	list.clear();
}

char const syllable_chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace


bool is_unicode_file(FILE* file)
{
	long const pos = ftell(file);
	unsigned char marker[3] = { 0, 0, 0 };
	size_t const got = fread(marker, 1, 2, file);
	if (got == 2 && marker[0] == 0xC2 && marker[1] == 0xA7) {
		program_log->message("is_unicode_file()", "file is UTF-8");
		return true;
	}
	if (got == 2 && marker[0] == 0xEF && marker[1] == 0xBB && fread(marker + 2, 1, 1, file) == 1 && marker[2] == 0xBF) {
		long const after_mark = ftell(file);
		unsigned char sign[2] = { 0, 0 };
		if (fread(sign, 1, 2, file) != 2 || sign[0] != 0xC2 || sign[1] != 0xA7) {
			fseek(file, after_mark, SEEK_SET);
			program_log->error("is_unicode_file()", "file is UTF-8 but has no paragraph");
		}
		program_log->message("is_unicode_file()", "file is UTF-8");
		return true;
	}
	fseek(file, pos, SEEK_SET);
	return false;
}


void translator::reset()
{
	for (lang_info& lang : langs) {
		lang.texts.clear();
		lang.name = lang.iso = lang.iso_base = nullptr;
		lang.utf_encoded = false;
	}
	compatibility.clear();
	// The large-number unit points into a language's texts, which go now.
	set_large_number("M", 1e99);
	free_name_list(city_name_list);
	free_name_list(street_name_list);
	for (char* text : allocated_texts()) {
		xmalloc_free(text);
	}
	allocated_texts().clear();
	lang_count = 0;
	language = -1;
	current_lang = nullptr;
}


void translator::load_language_file_body(FILE* file, stringhashtable_tpl<char const*>* table,
                                         bool const language_is_utf, bool const file_is_utf)
{
	char key_line[LINE_SIZE];
	char text_line[LINE_SIZE];
	for (;;) {
		if (!fgets_line(key_line, sizeof(key_line), file)) {
			return;
		}
		if (key_line[0] == '#') {
			continue;
		}
		if (!fgets_line(text_line, sizeof(text_line), file)) {
			return;  // a last key without a translation line is dropped
		}
		if (strcmp(key_line, text_line) == 0) {
			continue;  // the key is its own text
		}
		// Keys are always 8-bit; an 8-bit file of a UTF-8 language is recoded.
		char* const key = recode_text(key_line, file_is_utf, false);
		char* const text = recode_text(text_line, false, language_is_utf && !file_is_utf);
		if (!cbuffer_t::check_format_strings(key, text)) {
			xmalloc_free(key);
			xmalloc_free(text);
			continue;
		}
		char const* const known = table->get(key);
		if (known && strcmp(known, text) == 0) {
			// A file read again (a scenario's texts at each load of its game)
			// keeps the text it gave before instead of another copy of it.
			xmalloc_free(key);
			xmalloc_free(text);
			continue;
		}
		keep(text);
		if (known) {
			table->set(key, text);  // the stored key stays
			xmalloc_free(key);
		}
		else {
			table->put(keep(key), text);
		}
	}
}


void translator::load_language_file(FILE* file, char const* path)
{
	lang_info& lang = langs[lang_count];
	char code[256];
	code_of_path(path, code, sizeof(code));
	program_log->message("translator::load()", "base file \"%s\" - iso: \"%s\"", path, code);
	lang.iso = copy_text(code);
	char* const base = copy_text(code);
	char* const underscore = strchr(base, '_');
	if (underscore) {
		*underscore = 0;
	}
	lang.iso_base = base;

	bool const utf = is_unicode_file(file);
	char name[NAME_LINE_SIZE];
	if (!fgets_cut_line(name, sizeof(name), file)) {
		name[0] = 0;
	}
	lang.name = copy_text(name);
	lang.utf_encoded = utf;
	load_language_file_body(file, &lang.texts, utf, utf);
	lang_count++;
}


void translator::load_compatibility(char const* path)
{
	FILE* const file = fopen_plain(path, "rb");
	if (!file) {
		return;
	}
	load_language_file_body(file, &compatibility, false, false);
	fclose(file);
}


bool translator::load(char const* pak)
{
	reset();
	strncpy_terminated(pak_path, pak, sizeof(pak_path));
	program_log->message("translator::load()", "Loading languages...");

	cbuffer_t folder;
	folder.printf("%stext/", umgebung_t::program_dir.get_str());
	searchfolder_t files;
	files.search(folder, "tab", false, true);
	bool limit_logged = false;
	for (char const* path : files) {
		if (lang_count == MAX_LANG) {
			if (!limit_logged) {
				program_log->warning("translator::load()", "some languages were not loaded, limit reached");
				limit_logged = true;
			}
			program_log->warning("translator::load()", " %s not loaded", path);
			continue;
		}
		FILE* const file = fopen_plain(path, "rb");
		if (!file) {
			continue;
		}
		load_language_file(file, path);
		fclose(file);
	}

	cbuffer_t pak_texts;
	umgebung_t::append_pak_path(pak_texts, pak_path, "text/");
	load_files_from_folder(pak_texts, "pak");

	bool const private_paks = umgebung_t::default_settings.get_with_private_paks() && umgebung_t::home_dir;
	if (private_paks) {
		cbuffer_t addon_texts;
		addon_texts.printf("%saddons/%stext/", umgebung_t::home_dir, pak_path);
		load_files_from_folder(addon_texts, "pak addons");
	}

	if (lang_count == 0) {
		return false;
	}

	cbuffer_t compat;
	umgebung_t::append_pak_path(compat, pak_path, "compat.tab");
	FILE* const compat_file = fopen_plain(compat, "rb");
	if (compat_file) {
		fclose(compat_file);
		load_compatibility(compat);
		program_log->message("translator::load()", "pakset compatibilty texts loaded.");
	}
	else {
		program_log->message("translator::load()", "no pakset compatibility texts");
	}
	if (private_paks) {
		cbuffer_t addon_compat;
		addon_compat.printf("%saddons/%scompat.tab", umgebung_t::home_dir, pak_path);
		FILE* const addon_file = fopen_plain(addon_compat, "rb");
		if (addon_file) {
			fclose(addon_file);
			load_compatibility(addon_compat);
			program_log->message("translator::load()", "pakset addon compatibility texts loaded.");
		}
	}

	int const en = find_language("en");
	current_lang = en >= 0 ? &langs[en] : nullptr;
	return true;
}


void translator::load_files_from_folder(char const* folder, char const* what)
{
	searchfolder_t files;
	int const count = files.search(folder, "tab", false, true);
	program_log->message("translator::load_files_from_folder()", "search folder \"%s\" and found %i files", folder, count);
	for (char const* path : files) {
		char code[256];
		code_of_path(path, code, sizeof(code));
		int const lang = find_language(code);
		if (lang < 0) {
			program_log->warning("translator::load_files_from_folder()", "no %s texts for language '%s'", what, code);
			continue;
		}
		program_log->message("translator::load_files_from_folder()", "loading %s translations from %s for language %s",
		                     what, path, langs[lang].iso_base);
		FILE* const file = fopen_plain(path, "rb");
		if (!file) {
			program_log->warning("translator::load_files_from_folder()", "cannot open '%s'", path);
			continue;
		}
		bool const file_utf = is_unicode_file(file);
		load_language_file_body(file, &langs[lang].texts, langs[lang].utf_encoded, file_utf);
		fclose(file);
	}
}


int translator::find_language(char const* iso)
{
	// A language of exactly that code first: of two variants of one language
	// (zh_CN and zh_TW) the second loaded could not be found otherwise.
	for (int i = 0; i < lang_count; i++) {
		if (strcmp(langs[i].iso, iso) == 0) {
			return i;
		}
	}
	for (int i = 0; i < lang_count; i++) {
		char const* const base = langs[i].iso_base;
		if (base[0] == iso[0] && (iso[0] == 0 || base[1] == iso[1])) {
			return i;
		}
	}
	return -1;
}


void translator::set_language(int const lang)
{
	if (lang < 0 || lang >= lang_count) {
		program_log->warning("translator::set_language()", "Out of bounds : %d", lang);
		return;
	}
	// While a network game runs, new cities and stops draw among the names
	// of the game's names language on every copy (its loading took them):
	// a player reading his screen in another language keeps them, and so
	// do the worlds this copy creates. The first choice of the run sets them.
	bool const names_follow = !umgebung_t::network_game || language < 0;
	current_lang = &langs[lang];
	language = lang;
	umgebung_t::language_iso = current_lang->iso;
	display_set_unicode(current_lang->utf_encoded);
	if (names_follow) {
		umgebung_t::default_settings.set_name_language_iso(current_lang->iso);
		init_city_names(lang);
	}
	program_log->message("translator::set_language()", "%s, unicode %d", current_lang->name, current_lang->utf_encoded);
}


void translator::set_language(char const* iso)
{
	int const lang = find_language(iso);
	if (lang >= 0) {
		set_language(lang);
	}
}


char const* translator::lookup_text(lang_info const* lang, char const* key)
{
	if (!key) {
		return "(null)";
	}
	if (!key[0] || !lang) {
		return key;
	}
	char const* const text = lang->texts.get(key);
	return text ? text : key;
}


char const* translator::translate(char const* key)
{
	return lookup_text(current_lang, key);
}


char const* translator::translate(char const* key, int const lang)
{
	return lookup_text(lang >= 0 && lang < lang_count ? &langs[lang] : nullptr, key);
}


char const* translator::get_compat_name(char const* name)
{
	if (!name || !name[0]) {
		return name;
	}
	char const* const new_name = compatibility.get(name);
	return new_name ? new_name : name;
}


char const* translator::get_month_name(uint16 const month)
{
	static char const* const month_names[] = {
		"January", "February", "March", "April", "May", "June", "July",
		"August", "September", "Oktober", "November", "December" };
	return translate(month_names[month % 12]);
}


bool translator::load_custom_list(int const lang, vector_tpl<char*>& list, char const* fileprefix)
{
	free_name_list(list);
	lang_info const& info = langs[lang];
	char const* const home = umgebung_t::home_dir;
	char const* const program = umgebung_t::program_dir.get_str();

	// The user's lists first; without a user folder only the program's.
	cbuffer_t paths[4];
	int first = 0;
	if (home) {
		paths[0].printf("%saddons/%stext/%s%s.txt", home, pak_path, fileprefix, info.iso_base);
		paths[1].printf("%s%s%s.txt", home, fileprefix, info.iso_base);
	}
	else {
		first = 2;
	}
	umgebung_t::append_pak_path(paths[2], pak_path, "text/");
	paths[2].printf("%s%s.txt", fileprefix, info.iso_base);
	paths[3].printf("%stext/%s%s.txt", program, fileprefix, info.iso_base);

	for (int i = first; i < 4; i++) {
		cbuffer_t const& path = paths[i];
		program_log->message("translator::load_custom_list()", "try to read city name list from '%s'", path.get_str());
		FILE* const file = fopen_plain(path, "rb");
		if (!file) {
			continue;
		}
		bool const file_utf = is_unicode_file(file);
		char line[NAME_LINE_SIZE];
		while (fgets_cut_line(line, sizeof(line), file)) {
			trim_trailing_blanks(line);
			char* const name = recode_text(line, file_utf, info.utf_encoded);
			if (name[0] == 0 || name[0] == '#') {
				xmalloc_free(name);
				continue;
			}
			list.append(name);
		}
		fclose(file);
		program_log->message("translator::load_custom_list()", "reading %s succeeded: %u names", path.get_str(), list.get_count());
		return true;
	}
	program_log->message("translator::load_custom_list()", "no list '%s%s.txt' found, using defaults", fileprefix, info.iso_base);
	return false;
}


void translator::build_syllable_names(int const lang)
{
	for (char const c : syllable_chars) {
		if (!c) {
			break;
		}
		char first_key[32];
		snprintf(first_key, sizeof(first_key), "%%%c_CITY_SYLL", c);
		char const* const first = translate(first_key, lang);
		if (first == first_key) {
			continue;
		}
		for (char const d : syllable_chars) {
			if (!d) {
				break;
			}
			char second_key[32];
			snprintf(second_key, sizeof(second_key), "&%c_CITY_SYLL", d);
			char const* const second = translate(second_key, lang);
			if (second == second_key) {
				continue;
			}
			size_t const n = strlen(first) + strlen(second) + 1;
			char* const name = (char*)xmalloc(n);
			snprintf(name, n, "%s%s", first, second);
			city_name_list.append(name);
		}
	}
}


void translator::init_city_names(int const lang)
{
	if (lang < 0 || lang >= lang_count) {
		return;
	}
	load_custom_list(lang, city_name_list, "citylist_");
	load_custom_list(lang, street_name_list, "streetlist_");
	if (city_name_list.empty()) {
		program_log->message("translator::init_city_names", "reading failed, creating random names.");
		build_syllable_names(lang);
	}
}


char translator::separator_of(char const* const key, char const fallback, char const for_multi_byte)
{
	// An empty text counts as none given: its terminator as a separator would
	// end every number.
	char const* const text = translate(key);
	if (text == key || !text[0]) {
		return fallback;
	}
	// A separator is one byte: in a UTF-8 language the lead byte of a longer
	// character would stand alone in every number, drawn as another letter.
	if (current_lang && current_lang->utf_encoded && (unsigned char)text[0] >= 0x80) {
		program_log->warning("translator::apply_number_format()", "%s is no character of one byte; '%c' is used",
		                     key, for_multi_byte);
		return for_multi_byte;
	}
	return text[0];
}


void translator::apply_number_format()
{
	// The wide spaces that group digits in UTF-8 languages become a blank.
	set_thousand_separator(separator_of("SEP_THOUSAND", ',', ' '));
	char const* const exponent = translate("SEP_THOUSAND_EXPONENT");
	set_thousand_separator_exponent(strcmp(exponent, "SEP_THOUSAND_EXPONENT") ? atoi(exponent) : 3);
	set_decimal_separator(separator_of("SEP_FRACTION", '.', '.'));
	// Without a unit, or with a unit worth nothing or less (or no number), no
	// amount is ever shortened: each would show divided by it.
	char const* const large = translate("LARGE_NUMBER_STRING");
	double const factor = atof(translate("LARGE_NUMBER_VALUE"));
	bool const has_large = strcmp(large, "LARGE_NUMBER_STRING") != 0 && factor > 0.0;
	set_large_number(has_large ? large : "", has_large ? factor : 1e99);
}
