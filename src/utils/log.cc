/*
 * Writes program messages to up to two streams, a log stream and an echo on standard error, and
 * filters levels on each call by umgebung_t::debug_level. The level operations pass their text to
 * write_line, while notice and fatal write to the streams themselves. program_log points to a log
 * without streams until init_logging puts a real one in its place, so it can be used without a
 * null check. The destructor ends an open log through close, but fatal aborts and never gets
 * there.
 */
#include "log.h"

#include <cstdlib>
#include <cstring>

#include "../dataobj/umgebung.h"
#include "../gui/fatal_window.h"
#include "../kolgraph16.h"

namespace {

log_t no_log(nullptr, false, false, false, nullptr);

char const help_line[] = "For help with this error or to file a bug report please see the Kolvarion forum:\n";

// Appends to a bounded buffer; text beyond the buffer is cut.
size_t append_bounded(char* buffer, size_t size, size_t length, char const* text)
{
	if (length + 1 >= size) {
		return length;
	}
	int const written = snprintf(buffer + length, size - length, "%s", text);
	if (written < 0) {
		return length;
	}
	// snprintf returns the length the whole text would need, not what was stored. With size 10,
	// length 6 and a text of 5 characters, 3 are stored and the result is 9, the index of the
	// terminator.
	size_t const added = (size_t)written;
	return length + added < size ? length + added : size - 1;
}

} // namespace

log_t* program_log = &no_log;

char const* log_support_forum_address()
{
	return umgebung_t::support_forum_address;
}

log_t::log_t(char const* path, bool flush_each_line_, bool debug_output_, bool echo_to_console,
             char const* greeting, char const*) :
	log_stream(nullptr),
	echo_stream(nullptr),
	flush_each_line(flush_each_line_),
	debug_output(debug_output_)
{
	if (path) {
		if (strcmp(path, "stdio") == 0) {
			log_stream = stdout;
		}
		else if (strcmp(path, "stderr") == 0) {
			log_stream = stderr;
		}
		else {
			log_stream = fopen(path, "wb");
			if (!log_stream) {
				fprintf(stderr, "log_t::log_t: can't open file '%s' for writing\n", path);
			}
			// Only a file gets an echo, because the two standard streams would show each line
			// twice. It is set even when the file could not be opened, so messages still reach the
			// console.
			echo_stream = stderr;
		}
	}
	if (!echo_to_console) {
		echo_stream = nullptr;
	}
	if (greeting) {
		if (log_stream) {
			fputs(greeting, log_stream);
			if (flush_each_line) {
				fflush(log_stream);
			}
		}
		if (echo_stream) {
			fputs(greeting, echo_stream);
		}
	}
}

log_t::~log_t()
{
	if (log_stream) {
		close();
	}
}

void log_t::close()
{
	// Logged while the stream is still open, so that it can be the file's last line. The echo
	// stream is left alone by close, and later messages still go there.
	message("log_t::~log_t", "stop logging, closing log file");
	if (!log_stream) {
		return;
	}
	// The standard streams belong to the process: other code still writes to them.
	if (log_stream == stdout || log_stream == stderr) {
		fflush(log_stream);
	}
	else {
		fclose(log_stream);
	}
	// Null marks the log as closed: the destructor then skips close, and the file is not closed a
	// second time.
	log_stream = nullptr;
}

void log_t::write_line(char const* prefix_format, char const* tag, char const* who, char const* format,
                       va_list args, bool help_lines)
{
	FILE* const streams[2] = { log_stream, echo_stream };
	for (FILE* stream : streams) {
		if (!stream) {
			continue;
		}
		// The prefix format must match: two "%s" when a tag is given, one when it is null.
		if (tag) {
			fprintf(stream, prefix_format, tag, who);
		}
		else {
			fprintf(stream, prefix_format, who);
		}
		// vfprintf uses up the list it is given, so each stream gets a copy. args itself is never
		// read here, which lets error print from it again after this call.
		va_list copy;
		va_copy(copy, args);
		vfprintf(stream, format, copy);
		va_end(copy);
		fputc('\n', stream);
		if (stream == log_stream && flush_each_line) {
			fflush(stream);
		}
		if (help_lines) {
			fputs(help_line, stream);
			fprintf(stream, "%s\n", log_support_forum_address());
		}
	}
}

// The level operations differ only in their prefix and the level they need.
#define KOL_LOG_LEVEL(operation, prefix, condition, help) \
	void log_t::operation(char const* who, char const* format, ...) \
	{ \
		if (!(condition)) { \
			return; \
		} \
		va_list args; \
		va_start(args, format); \
		write_line(prefix, nullptr, who, format, args, help); \
		va_end(args); \
	}

// The condition is tested before any formatting, so a message that is filtered out costs little
// more than the call. debug also needs the switch given to the constructor.
KOL_LOG_LEVEL(debug, "Debug: %s:\t", debug_output && umgebung_t::debug_level == 4, false)
KOL_LOG_LEVEL(message, "Message: %s:\t", umgebung_t::debug_level > 2, false)
KOL_LOG_LEVEL(warning, "Warning: %s:\t", umgebung_t::debug_level > 1, false)

#undef KOL_LOG_LEVEL

void log_t::error(char const* who, char const* format, ...)
{
	bool const logged = umgebung_t::debug_level > 0;
	va_list args;
	va_start(args, format);
	if (logged) {
		write_line("ERROR: %s:\t", nullptr, who, format, args, true);
	}
	// Skipped when write_line has already reached the same stream. With error_echo and echo_stream
	// both stderr, level 1 prints the line once, above; at level 0 nothing was logged and it is
	// printed here.
	if (error_echo && !(logged && (error_echo == log_stream || error_echo == echo_stream))) {
		fprintf(error_echo, "ERROR: %s:\t", who);
		vfprintf(error_echo, format, args);
		fputc('\n', error_echo);
	}
	va_end(args);
}

void log_t::tagged_message(char const* tag, char const* who, char const* format, va_list args)
{
	if (umgebung_t::debug_level == 0) {
		return;
	}
	write_line("%s: %s:\t", tag, who, format, args, false);
}

void log_t::notice(char const* format, ...)
{
	va_list args;
	va_start(args, format);
	if (log_stream) {
		// The log gets a copy so that args is still unread for standard output below.
		va_list copy;
		va_copy(copy, args);
		vfprintf(log_stream, format, copy);
		va_end(copy);
		fputc('\n', log_stream);
		if (flush_each_line) {
			fflush(log_stream);
		}
	}
	if (log_stream != stderr) {
		vfprintf(stdout, format, args);
		fputc('\n', stdout);
		if (flush_each_line) {
			fflush(stdout);
		}
	}
	va_end(args);
}

void log_t::fatal(char const* who, char const* format, ...)
{
	// The caller's text is formatted on its own and then joined with "%s", so
	// neither the caller's name nor its text can act as a format.
	static char message_text[4096];
	// Static buffers keep this path free of heap use and large stack frames, which counts when
	// memory has run out.
	static char text[8192];

	va_list args;
	va_start(args, format);
	vsnprintf(message_text, sizeof(message_text), format, args);
	va_end(args);

	int const n = snprintf(text, sizeof(text),
		"FATAL ERROR: %s - %s\nAborting program execution ...\n\n%s%s\n\n",
		who, message_text, help_line, log_support_forum_address());
	// Cut back to what is really in the buffer, since append_bounded below continues at this
	// index.
	size_t length = n < 0 ? 0 : ((size_t)n < sizeof(text) ? (size_t)n : sizeof(text) - 1);

	if (log_stream) {
		fputs(text, log_stream);
		if (flush_each_line) {
			fflush(log_stream);
		}
	}
	if (echo_stream) {
		fputs(text, echo_stream);
	}
	if (!log_stream && !echo_stream) {
		fputs(text, stderr);
	}

	// Silences the level operations on the log's streams, so nothing logged while the fatal window
	// is shown follows the fatal text there.
	umgebung_t::debug_level = 0;

	if (is_display_init()) {
		// Added only after the streams were written, so the key prompt appears in the window but
		// not in the log.
		append_bounded(text, sizeof(text), length, "PRESS ANY KEY\n");
		show_fatal_window(text);
	}
	else {
		fputs(text, stderr);
	}
	fflush(stderr);
	abort();
}

void init_logging(char const* path, bool flush_each_line, bool debug_output,
                  char const* greeting, char const* syslog_tag)
{
	// A second call replaces the log of the first, which is closed.
	static log_t* created = nullptr;
	// program_log must not point to the old log while that is deleted and the new one is built. On
	// the first call created is null, so nothing is swapped and the delete does nothing.
	if (program_log == created) {
		program_log = &no_log;
	}
	delete created;
	created = new log_t(path, flush_each_line, debug_output, true, greeting, syslog_tag);
	program_log = created;
}

void pure_virtual_handler()
{
	program_log->fatal("unknown", "pure virtual function call");
}

// Replaces the runtime's own hook, so a pure virtual call ends through the log.
extern "C" void __cxa_pure_virtual()
{
	pure_virtual_handler();
}
