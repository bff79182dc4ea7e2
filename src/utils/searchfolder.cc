/*
 * Collects the entries of a folder whose names have a given ending, and completes paths that lack
 * an extension. A search drops the earlier results, splits the path into a folder text and a
 * required ending, then reads the folder and inserts a heap copy of each match at its sorted
 * place. The object owns these copies and frees them on the next search or on destruction, so
 * pointers taken from a result must not be kept beyond either.
 */
#include "searchfolder.h"

#include <cstring>
#include <dirent.h>
#include <strings.h>

#include "../kolmem.h"
#include "cbuffer.h"

namespace {

struct search_parts_t {
	cbuffer_t folder;   // opened as folder + "."; prepended to names
	cbuffer_t pattern;  // the names' required ending; empty matches all
};

void split_search(char const* filepath, char const* extension, search_parts_t& parts)
{
	char const* const slash = strrchr(filepath, '/');
	char const* const name = slash ? slash + 1 : filepath;
	if (!*extension) {
		parts.folder.append(filepath);
		// "save" means the folder save/, not the entry "save." of the working folder.
		if (parts.folder.len() > 0 && parts.folder.get_str()[parts.folder.len() - 1] != '/') {
			parts.folder.append("/");
		}
		return;
	}
	parts.folder.append(filepath, (unsigned)(name - filepath));
	// The name part ends at the last '.'; "*" stands for any name.
	char const* const dot = strrchr(name, '.');
	size_t const name_length = dot ? (size_t)(dot - name) : strlen(name);
	if (name_length != 1 || name[0] != '*') {
		parts.pattern.append(name, (unsigned)name_length);
	}
	if (dot) {
		parts.pattern.append(dot);  // the path's own extension counts
	}
	else {
		parts.pattern.printf(".%s", extension);
	}
}

bool matches(char const* name, cbuffer_t const& pattern)
{
	if (strcmp(name, ".") == 0 || strncmp(name, "..", 2) == 0) {
		return false;
	}
	size_t const length = strlen(name);
	// Without this test the unsigned subtraction below would wrap for a name shorter than the
	// pattern.
	if (length < pattern.len()) {
		return false;
	}
	return strcasecmp(name + length - pattern.len(), pattern.get_str()) == 0;
}

char* copy_name(char const* prefix, char const* name)
{
	size_t const prefix_len = strlen(prefix);
	size_t const name_len = strlen(name);
	char* const text = (char*)xmalloc(prefix_len + name_len + 1);
	memcpy(text, prefix, prefix_len);
	memcpy(text + prefix_len, name, name_len + 1);
	return text;
}

} // namespace

searchfolder_t::~searchfolder_t()
{
	clear_list();
}

void searchfolder_t::clear_list()
{
	for (char* name : files) {
		xmalloc_free(name);
	}
	files.clear();
}

int searchfolder_t::search(char const* filepath, char const* extension, bool, bool prepend_path)
{
	clear_list();
	search_parts_t parts;
	split_search(filepath, extension, parts);
	cbuffer_t open_path(parts.folder);
	// The added dot keeps the path valid when the folder text is empty: it then opens ".", the
	// working folder, while "save/" becomes "save/.".
	open_path.append(".");
	DIR* const dir = opendir(open_path.get_str());
	if (!dir) {
		return 0;
	}
	char const* const prefix = prepend_path ? parts.folder.get_str() : "";
	while (dirent const* entry = readdir(dir)) {
		if (matches(entry->d_name, parts.pattern)) {
			// Sorting respects letter case although matching ignores it: "B.sve" comes before
			// "a.sve".
			files.insert_ordered(copy_name(prefix, entry->d_name),
				[](char const* a, char const* b) { return strcmp(a, b) < 0; });
		}
	}
	closedir(dir);
	return (int)files.get_count();
}

plainstring searchfolder_t::complete_path(char const* filepath, char const* extension)
{
	char const* const slash = strrchr(filepath, '/');
	char const* const dot = strrchr(filepath, '.');
	size_t const length = strlen(filepath);
	bool const ends_in_slash = length > 0 && filepath[length - 1] == '/';
	// A dot before the last slash belongs to a folder name, so "a.b/c" still gets the extension.
	if (ends_in_slash || (dot && (!slash || dot > slash))) {
		return plainstring(filepath);
	}
	cbuffer_t completed;
	completed.printf("%s.%s", filepath, extension);
	return plainstring(completed.get_str());
}
