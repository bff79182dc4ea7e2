// sq: runs a script file and prints what it prints.
//   sq [--merge] script.nut
// Script output goes to standard output; errors, error() output and
// compile errors to standard error, or to standard output with --merge.
#include "squirrel.h"

#include <climits>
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

void error_func(HSQUIRRELVM, const SQChar* fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	vfprintf(err_stream, fmt, args);
	va_end(args);
	fflush(err_stream);
}

void compiler_error(HSQUIRRELVM, const SQChar* desc, const SQChar* source, SQInteger line, SQInteger column)
{
	fprintf(err_stream, "%s line = (%d) column = (%d) : error %s\n", source, int(line), int(column), desc);
	fflush(err_stream);
}

// Runtime error handler: the error and the call stack with line numbers.
SQInteger runtime_error(HSQUIRRELVM v)
{
	const SQChar* msg = nullptr;
	if (sq_gettop(v) >= 2 && SQ_SUCCEEDED(sq_getstring(v, 2, &msg))) fprintf(err_stream, "Error: [%s]\n", msg);
	else fprintf(err_stream, "Error: [unknown]\n");
	fprintf(err_stream, "CALLSTACK\n");
	SQStackInfos si;
	for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); level++) {
		fprintf(err_stream, "* FUNCTION [%s()] %s", si.funcname ? si.funcname : "unknown", si.source ? si.source : "unknown");
		if (si.line > 0) fprintf(err_stream, " line [%d]", int(si.line));
		fprintf(err_stream, "\n");
	}
	fflush(err_stream);
	return 0;
}

bool read_file(const char* name, std::string& out)
{
	FILE* f = fopen(name, "rb");
	if (!f) return false;
	char buf[65536];
	size_t n;
	while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
	fclose(f);
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	int argi = 1;
	if (argi < argc && strcmp(argv[argi], "--merge") == 0) {
		err_stream = stdout;
		argi++;
	}
	if (argi >= argc) {
		fprintf(stderr, "usage: sq [--merge] script.nut\n");
		return 2;
	}
	std::string src;
	if (!read_file(argv[argi], src)) {
		fprintf(stderr, "cannot read %s\n", argv[argi]);
		return 2;
	}
	// Name the source by its file name only, so messages do not depend on paths.
	const char* name = strrchr(argv[argi], '/');
	name = name ? name + 1 : argv[argi];

	HSQUIRRELVM v = sq_open(1024);
	sq_setprintfunc(v, print_func, error_func);
	sq_setcompilererrorhandler(v, compiler_error);
	sq_newclosure(v, runtime_error, 0);
	sq_seterrorhandler(v);

	int rc = 0;
	if (SQ_FAILED(sq_compilebuffer(v, src.data(), SQInteger(src.size()), name, SQTrue))) {
		rc = 1;
	}
	else {
		sq_pushroottable(v);
		if (SQ_FAILED(sq_call_budgeted(v, 1, SQFalse, SQTrue, INT_MAX))) rc = 1;
		sq_pop(v, 1);
	}
	sq_close(v);
	return rc;
}
