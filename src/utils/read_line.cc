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


char* read_cut_line(char* buffer, int size, FILE* file, bool* cut)
{
	kol_assert(size > 1);
	bool dropped = false;
	buffer[size - 1] = 1;  // fgets zeroes it only when the line fills the buffer
	char* const line = fgets(buffer, size, file);
	if (line && buffer[size - 1] == 0 && buffer[size - 2] != '\n') {
		int c = fgetc(file);
		dropped = c != EOF && c != '\n';
		while (c != EOF && c != '\n') {
			c = fgetc(file);
		}
	}
	if (cut) {
		*cut = dropped;
	}
	return line;
}
