#ifndef UTILS_READ_LINE_H
#define UTILS_READ_LINE_H

#include <cstdio>

// The next line of the file that does not begin with '#', read as fgets does
// (at most size - 1 bytes, line end included, terminated). Returns the
// buffer, or null at the end of the file or on a read error.
char* read_line(char* buffer, int size, FILE* file);

// A line read as fgets does, but whole: the rest of a line longer than the
// buffer is read and dropped, up to and with its line end, so that it is not
// taken for the next line. *cut, when given, tells whether anything was.
char* read_cut_line(char* buffer, int size, FILE* file, bool* cut = nullptr);

#endif
