#ifndef UTILS_SEARCHFOLDER_H
#define UTILS_SEARCHFOLDER_H

#include "../tpl/vector_tpl.h"
#include "plainstring.h"

/**
 * Lists the entries of one folder whose names end in a pattern, compared
 * without regard to letter case. The names are sorted by their bytes, so a
 * result never depends on the order in which the system lists a folder.
 */
class searchfolder_t
{
public:
	searchfolder_t() {}
	~searchfolder_t();

	searchfolder_t(searchfolder_t const&) = delete;
	searchfolder_t& operator=(searchfolder_t const&) = delete;

	// Forgets the previous names and collects the matching entries, files and
	// folders alike (only_directories is accepted and changes nothing):
	// - an empty extension: every entry of the folder filepath;
	// - filepath ending in '/': the entries of that folder ending in ".ext";
	// - filepath without '.' after its last '/': the entries of its folder
	//   ending in its file part and ".ext";
	// - otherwise: those ending in its file part with its own extension;
	// a file part "*" (before any extension) stands for any name.
	// With prepend_path each name starts with the folder text. Returns the
	// number of names; 0 when the folder can't be opened.
	int search(char const* filepath, char const* extension, bool only_directories, bool prepend_path);

	char* const* begin() const { return files.begin(); }
	char* const* end() const { return files.end(); }

	// The path with "." and the extension appended when it does not end in
	// '/' and has no '.' after its last '/'; else the path unchanged.
	static plainstring complete_path(char const* filepath, char const* extension);

private:
	void clear_list();

	vector_tpl<char*> files;  // each allocated with xmalloc, owned
};

#endif
