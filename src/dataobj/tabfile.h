#ifndef DATAOBJ_TABFILE_H
#define DATAOBJ_TABFILE_H

#include <cstdio>

#include "tabfileobj.h"

/**
 * Reads a text configuration file as objects: runs of key=value lines ended
 * by a line that begins with '-'. A line that begins with '#' or a blank is
 * skipped; one without '=' is ignored. Lines may end in LF or CR LF.
 */
class tabfile_t
{
public:
	tabfile_t() : file(nullptr) {}
	~tabfile_t() { close(); }

	tabfile_t(tabfile_t const&) = delete;
	tabfile_t& operator=(tabfile_t const&) = delete;

	bool open(char const* filename);  // closes the previous file first
	void close();

	// Fills objinfo with the next object that has a key=value line; false at
	// the end of the file. Within an object the first line of a key wins.
	bool read(tabfileobj_t& objinfo);

	// The next line that is not skipped, without its line end; at most
	// size - 1 bytes, a longer line comes in pieces. False at the end.
	bool read_line(char* s, int size);

	// Lower case, no trailing blanks, no blanks inside [...]:
	// "River_Type[ 2 ] " becomes "river_type[2]".
	static void normalize_key(char* key);

private:
	FILE* file;
};

#endif
