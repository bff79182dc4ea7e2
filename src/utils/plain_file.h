#ifndef UTILS_PLAIN_FILE_H
#define UTILS_PLAIN_FILE_H

#include <cstdio>

// Opens a file for reading, as fopen does, only when it is a plain file.
// Names come from configuration, language files, object data and saves: a
// device there reads without end and a pipe would wait for a writer for
// ever, so anything else is refused with a warning in the log (errno EINVAL)
// without waiting. mode is "r" or "rb".
FILE* fopen_plain(char const* path, char const* mode);

// Whether a name from outside, joined to a folder, stays inside it: not
// absolute and without a ".." part.
bool stays_in_folder(char const* name);

#endif
