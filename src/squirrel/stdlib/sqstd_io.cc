// Loading script files. Only the host calls these, with paths it chose;
// scripts get no file access of their own.
#include "sqstdio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const long MAX_SCRIPT_FILE = 16L << 20; // larger files are refused, not read

// Only a plain file is a script: opening a pipe would wait for a writer for
// ever, and a device reads without end. Not blocking, so a pipe is refused.
FILE* open_plain(const char* name)
{
	const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0) return nullptr;
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
		close(fd);
		return nullptr;
	}
	const int flags = fcntl(fd, F_GETFL);
	if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
	FILE* f = fdopen(fd, "rb");
	if (!f) close(fd);
	return f;
}

bool read_file(const char* name, std::string& out)
{
	FILE* f = open_plain(name);
	if (!f) return false;
	char buf[65536];
	size_t n;
	bool ok = true;
	while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
		if (out.size() + n > size_t(MAX_SCRIPT_FILE)) {
			ok = false;
			break;
		}
		out.append(buf, n);
	}
	if (ferror(f)) ok = false;
	fclose(f);
	return ok;
}

} // namespace

SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror)
{
	std::string src;
	if (!filename || !read_file(filename, src)) return sq_throwerror(v, "cannot open the file");
	size_t skip = 0;
	if (src.compare(0, 3, "\xEF\xBB\xBF") == 0) skip = 3; // UTF-8 byte order mark
	if (src.find('\0', skip) != std::string::npos) return sq_throwerror(v, "the file is not a script");
	return sq_compilebuffer(v, src.data() + skip, SQInteger(src.size() - skip), filename, printerror);
}

SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror)
{
	if (SQ_FAILED(sqstd_loadfile(v, filename, printerror))) return SQ_ERROR;
	sq_push(v, -2);
	if (SQ_FAILED(sq_call(v, 1, retval, SQTrue))) {
		sq_pop(v, 1);
		return SQ_ERROR;
	}
	sq_remove(v, retval ? -2 : -1);
	return SQ_OK;
}
