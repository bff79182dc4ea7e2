#include "loadsave_frame.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "../dataobj/loadsave.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolmem.h"
#include "../kolworld.h"

namespace {

char const* const cache_file = "save/_cached.xml";
char const* const cache_version = "0.112.4";

void drop_entry(char const* key);

// The run's records; the keys and records are the table's and go with it.
struct cache_table_t
{
	stringhashtable_tpl<sve_info_t*> table;
	~cache_table_t();
};
cache_table_t cache_table;
stringhashtable_tpl<sve_info_t*>& cached_info = cache_table.table;

char* copy_text(char const* text)
{
	size_t const n = strlen(text) + 1;
	char* const copy = (char*)xmalloc(n);
	memcpy(copy, text, n);
	return copy;
}

// The entry's key is freed with its record.
void drop_entry(char const* key)
{
	for (auto& entry : cached_info) {
		if (strcmp(entry.key, key) == 0) {
			char const* const stored_key = entry.key;
			sve_info_t* const record = cached_info.remove(key);
			delete record;
			free(const_cast<char*>(stored_key));
			return;
		}
	}
}

cache_table_t::~cache_table_t()
{
	loadsave_frame_t::clear_cached_info();
}

} // namespace


stringhashtable_tpl<sve_info_t*>& loadsave_frame_t::get_cached_info()
{
	return cached_info;
}


void loadsave_frame_t::clear_cached_info()
{
	while (!cached_info.empty()) {
		char const* const key = cached_info.begin()->key;
		drop_entry(key);
	}
}


loadsave_frame_t::loadsave_frame_t(karte_t* const welt_, bool const load_mode_) :
	savegame_frame_t(".sve", false, "save/", true), welt(welt_), load_mode(load_mode_)
{
	if (load_mode) {
		set_name(translator::translate("Laden"));
	}
	else {
		if (welt) {
			char const* const stored = welt->get_settings().get_filename();
			if (stored) {
				preset_input(stored);
			}
		}
		set_name(translator::translate("Speichern"));
	}
	if (cached_info.empty()) {
		read_cache();
	}
}


loadsave_frame_t::~loadsave_frame_t()
{
	write_cache();
}


void loadsave_frame_t::read_cache()
{
	loadsave_t file;
	if (!file.rd_open(cache_file)) {
		return;
	}
	char comment[1024];
	file.rdwr_str(comment, sizeof(comment));
	while (!file.is_error()) {
		file.start_tag("save_game_info");
		char key[1024];
		key[0] = 0;
		file.rdwr_str(key, sizeof(key));
		if (file.is_error() || key[0] == 0) {
			file.end_tag("save_game_info");
			break;
		}
		sve_info_t* const record = new sve_info_t();
		record->rdwr(&file);
		file.end_tag("save_game_info");
		if (file.is_error() || cached_info.access(key)) {
			delete record;
			continue;
		}
		cached_info.put(copy_text(key), record);
	}
	bool const damaged = file.is_error();
	file.close();
	if (damaged) {
		// A damaged cache says nothing reliable: forget it, the listing rebuilds it.
		clear_cached_info();
		remove(cache_file);
	}
}


void loadsave_frame_t::write_cache()
{
	loadsave_t file;
	if (!file.wr_open(cache_file, loadsave_t::xml, "cache", cache_version)) {
		return;
	}
	char comment[] = "Automatically generated file. Do not edit. An invalid file may crash the game. Deleting is allowed though.";
	file.rdwr_str(comment, sizeof(comment));
	for (auto& entry : cached_info) {
		if (!entry.value->present) {
			continue;
		}
		file.start_tag("save_game_info");
		char* key = const_cast<char*>(entry.key);
		file.rdwr_str(key, strlen(key) + 1);
		entry.value->rdwr(&file);
		file.end_tag("save_game_info");
	}
	file.start_tag("save_game_info");
	char end[1] = "";
	file.rdwr_str(end, sizeof(end));
	file.end_tag("save_game_info");
	file.close();
}


char const* loadsave_frame_t::get_file_info(char const* const full_path)
{
	static char info[1024];
	info[0] = 0;
	struct stat st;
	if (stat(full_path, &st) != 0) {
		return info;
	}
	sint64 const modified = (sint64)st.st_mtime;
	sint32 const size = (sint32)(uint32)(st.st_size & 0xFFFFFFFF);
	char const* pak = nullptr;
	if (sve_info_t* const* const found = cached_info.access(full_path)) {
		sve_info_t* const record = *found;
		if ((sint64)record->size == (sint64)size && record->modified == modified) {
			record->present = true;
			pak = record->pak_extension.c_str();
		}
	}
	if (!pak) {
		loadsave_t file;
		char name[64] = "";
		if (file.rd_open(full_path)) {
			snprintf(name, sizeof(name), "%s", file.get_pak_extension());
		}
		file.close();
		drop_entry(full_path);
		sve_info_t* const record = new sve_info_t(name, modified, size);
		cached_info.put(copy_text(full_path), record);
		pak = record->pak_extension.c_str();
	}
	int const n = snprintf(info, sizeof(info), "%s - ", pak ? pak : "");
	time_t const t = (time_t)modified;
	struct tm local;
	if (n < 0 || (size_t)n >= sizeof(info) || !localtime_r(&t, &local)) {
		snprintf(info, sizeof(info), "%s", "??.??.???? ??:??");
		return info;
	}
	strftime(info + n, sizeof(info) - (size_t)n, "%Y-%m-%d %H:%M", &local);
	return info;
}


void loadsave_frame_t::file_action(char const* const full_path)
{
	if (!welt) {
		return;
	}
	if (load_mode) {
		welt->laden(full_path);
		return;
	}
	char const* const version = umgebung_t::savegame_version.c_str();
	welt->speichern(full_path, loadsave_t::save_mode, version && *version ? version : cache_version, false);
	welt->set_dirty();
	// In a network game the save is this copy's alone: a timer reset would
	// shorten the time its next slow step covers and restart its season
	// pass, and the copy would step on unlike the others. The frames the
	// save took are caught up as a copy behind the server catches up.
	if (!umgebung_t::network_game) {
		welt->reset_timer();
	}
}
