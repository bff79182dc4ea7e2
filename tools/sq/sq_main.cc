// sq: runs a script file and prints what it prints.
//   sq [--merge] script.nut [arguments...]
// The script gets the string and math libraries and the standard error
// handlers; the arguments reach it as vargv. Script output goes to standard
// output; errors, error() output and compile errors to standard error, or
// to standard output with --merge. Exit code: 0 success, 1 the script
// failed, 2 the runner could not start it.
#include "sqstdaux.h"
#include "sqstdmath.h"
#include "sqstdstring.h"
#include "squirrel.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

FILE* err_stream = stderr;

void print_func(HSQUIRRELVM, const SQChar* fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	vfprintf(stdout, fmt, args);
	va_end(args);
	fflush(stdout);
}

// The error handlers mark their pieces up for the game's error window; a
// terminal gets them plain, without the tags.
void write_plain(const std::string& text)
{
	static const char* const dropped[] = {"<error>", "</error>", "<st>", "</st>", "<em>", "</em>", "<br>"};
	std::string out;
	for (size_t i = 0; i < text.size();) {
		bool tag = false;
		for (const char* d : dropped) {
			if (text.compare(i, strlen(d), d) == 0) {
				i += strlen(d);
				tag = true;
				break;
			}
		}
		if (!tag) out += text[i++];
	}
	fputs(out.c_str(), err_stream);
	fflush(err_stream);
}

void error_func(HSQUIRRELVM, const SQChar* fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	va_list copy;
	va_copy(copy, args);
	const int n = vsnprintf(nullptr, 0, fmt, copy);
	va_end(copy);
	std::string text(n > 0 ? size_t(n) : 0, '\0');
	if (n > 0) vsnprintf(&text[0], size_t(n) + 1, fmt, args);
	va_end(args);
	write_plain(text);
}

int usage()
{
	fprintf(stderr, "usage: sq [--merge] script.nut [arguments...]\n");
	return 2;
}

// The file's text; false with a message when it is no readable file.
bool read_file(const char* name, std::string& out)
{
	struct stat st;
	if (stat(name, &st) != 0) {
		fprintf(stderr, "sq: cannot open %s: %s\n", name, strerror(errno));
		return false;
	}
	if (!S_ISREG(st.st_mode)) {
		fprintf(stderr, "sq: %s is not a file\n", name);
		return false;
	}
	FILE* f = fopen(name, "rb");
	if (!f) {
		fprintf(stderr, "sq: cannot open %s: %s\n", name, strerror(errno));
		return false;
	}
	char buf[65536];
	size_t n;
	while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
	const bool failed = ferror(f) != 0;
	fclose(f);
	if (failed) fprintf(stderr, "sq: cannot read %s\n", name);
	return !failed;
}

} // namespace

int main(int argc, char** argv)
{
	int argi = 1;
	for (; argi < argc && argv[argi][0] == '-'; argi++) {
		if (strcmp(argv[argi], "--merge") == 0) err_stream = stdout;
		else return usage();
	}
	if (argi >= argc) return usage();
	const char* path = argv[argi++];
	std::string src;
	if (!read_file(path, src)) return 2;
	// Name the source by its file name only, so messages do not depend on paths.
	const char* name = strrchr(path, '/');
	name = name ? name + 1 : path;

	HSQUIRRELVM v = sq_open(1024);
	sq_setprintfunc(v, print_func, error_func);
	sqstd_seterrorhandlers(v);
	sq_pushroottable(v);
	sqstd_register_stringlib(v);
	sqstd_register_mathlib(v);
	sq_pop(v, 1);

	int rc = 0;
	if (SQ_FAILED(sq_compilebuffer(v, src.data(), SQInteger(src.size()), name, SQTrue))) {
		rc = 1;
	}
	else {
		sq_pushroottable(v);
		for (int i = argi; i < argc; i++) sq_pushstring(v, argv[i], -1);
		if (SQ_FAILED(sq_call(v, 1 + (argc - argi), SQFalse, SQTrue))) rc = 1;
		sq_pop(v, 1);
	}
	sq_close(v);
	return rc;
}
