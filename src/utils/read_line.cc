#include "read_line.h"

#include "kolassert.h"

char* read_line(char* buffer, int size, FILE* file)
{
	// fgets needs room for one byte and the terminator to make progress.
	kol_assert(size > 1);
	char* line;
	do {
		line = fgets(buffer, size, file);
	} while (line && line[0] == '#');
	return line;
}
