#include "plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
	if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
		close(handle);
		program_log->warning("fopen_plain()", "'%s' is not a plain file; not read", path);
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
