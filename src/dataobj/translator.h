#ifndef DATAOBJ_TRANSLATOR_H
#define DATAOBJ_TRANSLATOR_H

#include <cstdio>

#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"

/**
 * The texts of every language found at start-up, the current language, the
 * table of old object names and the city and street names of the current
 * language. All state is static. Texts are allocated once and stay valid for
 * the whole run, so callers keep the pointers translate() returns.
 */
class translator
{
public:
	enum { MAX_LANG = 40 };

	// One loaded language.
	struct lang_info {
		stringhashtable_tpl<char const*> texts;  // key to translated text
		char const* name = nullptr;      // the language's own name, as read
		char const* iso = nullptr;       // file name without folder and ".tab", e.g. pt_BR
		char const* iso_base = nullptr;  // iso up to its first underscore
		bool utf_encoded = false;        // the base file is UTF-8
	};

	// Loads every language of the program folder's text/, then the texts of
	// the object-data set and its add-ons and the compatibility tables. The
	// object-data folder is relative to the program folder, ending in "/".
	// False when no language was found.
	static bool load(char const* pak_path);

	// Adds the texts of every ".tab" file of a folder to the languages their
	// names begin with; 'what' names the source in the log.
	static void load_files_from_folder(char const* folder, char const* what);

	static void set_language(int lang);      // ignored (with a warning) when out of range
	static void set_language(char const* iso); // the language of that code, else the first whose code starts alike
	static int get_language() { return language; }  // -1 before the first choice
	static int get_language_count() { return lang_count; }
	static lang_info const* get_current_lang_info() { return current_lang; }
	static lang_info const* get_lang_infos() { return langs; }
	static int find_language(char const* iso);  // as set_language(iso) chooses; -1 when none

	// The text of a key in the current language (or in language lang); the
	// very key pointer when it has none, "(null)" for null. One hash lookup.
	static char const* translate(char const* key);
	static char const* translate(char const* key, int lang);

	// The new name of an old object name, else the name itself.
	static char const* get_compat_name(char const* name);

	static char const* get_month_name(uint16 month);

	static vector_tpl<char*> const& get_city_name_list() { return city_name_list; }
	static vector_tpl<char*> const& get_street_name_list() { return street_name_list; }
	static void init_city_names(int lang);

	// Sets the number separators and the large-number word from the
	// current language's texts.
	static void apply_number_format();

	// Forgets every language and list (the texts stay allocated).
	static void reset();

private:
	static char const* lookup_text(lang_info const* lang, char const* key);
	static void load_language_file(FILE* file, char const* path);
	static void load_language_file_body(FILE* file, stringhashtable_tpl<char const*>* table,
	                                    bool language_is_utf, bool file_is_utf);
	static void load_compatibility(char const* path);
	static bool load_custom_list(int lang, vector_tpl<char*>& list, char const* fileprefix);
	static void build_syllable_names(int lang);
	// The first byte of the current language's text for a separator key; the
	// fallback without one, for_multi_byte for a longer UTF-8 character.
	static char separator_of(char const* key, char fallback, char for_multi_byte);

	static lang_info langs[MAX_LANG];
	static int lang_count;
	static int language;
	static lang_info* current_lang;
	static stringhashtable_tpl<char const*> compatibility;
	static vector_tpl<char*> city_name_list;
	static vector_tpl<char*> street_name_list;
	static char pak_path[256];
};

// Tests for a UTF-8 marker at the file's position and consumes it.
bool is_unicode_file(FILE* file);

#endif
