/*
 * Vets files and names before use: fopen_plain opens the path and examines what it got, while
 * stays_in_folder judges only the spelling of a name.
 */
#include "plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "log.h"

FILE* fopen_plain(char const* path, char const* mode)
{
	if (!path) {
		errno = ENOENT;
		return nullptr;
	}
	// Not blocking, so that opening a pipe returns at once and can be refused.
	int const handle = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (handle < 0) {
		return nullptr;
	}
	struct stat st;
	// Checked on the open handle, not the path, so the file tested is the one that is read.
	if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
		close(handle);
		program_log->warning("fopen_plain()", "'%s' is not a plain file; not read", path);
		// Set last, because close and the log call may change errno.
		errno = EINVAL;
		return nullptr;
	}
	int const flags = fcntl(handle, F_GETFL);
	if (flags >= 0) {
		fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
	}
	FILE* const f = fdopen(handle, mode);
	if (!f) {
		close(handle);
	}
	return f;
}


bool stays_in_folder(char const* name)
{
	if (!name || name[0] == '/') {
		return false;
	}
	char const* part = name;
	for (;;) {
		char const* const end = strchr(part, '/');
		size_t const length = end ? (size_t)(end - part) : strlen(part);
		// Only a part of exactly two dots is refused: "maps/../x" fails, "a..b" passes.
		if (length == 2 && part[0] == '.' && part[1] == '.') {
			return false;
		}
		if (!end) {
			return true;
		}
		part = end + 1;
	}
}
