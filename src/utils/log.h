#ifndef UTILS_LOG_H
#define UTILS_LOG_H

#include <cstdarg>
#include <cstdio>

#include "../koltypes.h"

/**
 * The program log. Every level line is "<Level>: <caller>:\t<text>\n"; whether
 * a level is written is decided on each call by umgebung_t::debug_level.
 */
class log_t
{
public:
	// path: null (no log), "stdio", "stderr" or a file replaced on opening.
	// syslog_tag is accepted and unused: there is no system-log target.
	log_t(char const* path, bool flush_each_line, bool debug_output, bool echo_to_console,
	      char const* greeting, char const* syslog_tag = nullptr);
	~log_t();

	log_t(log_t const&) = delete;
	log_t& operator=(log_t const&) = delete;

	void debug(char const* who, char const* format, ...) KOL_PRINTF(3, 4);    // level exactly 4
	void message(char const* who, char const* format, ...) KOL_PRINTF(3, 4);  // level above 2
	void warning(char const* who, char const* format, ...) KOL_PRINTF(3, 4);  // level above 1
	void error(char const* who, char const* format, ...) KOL_PRINTF(3, 4);    // level above 0, plus help lines
	void tagged_message(char const* tag, char const* who, char const* format, va_list args); // level above 0
	void notice(char const* format, ...) KOL_PRINTF(2, 3);                    // always, to log and stdout
	KOL_NORETURN void fatal(char const* who, char const* format, ...) KOL_PRINTF(3, 4);

	void close();  // closes the log stream; standard output and error are only flushed and forgotten

	// While set, error lines also reach this stream whatever the debug level,
	// for checks whose findings the player must see even without a log.
	void set_error_echo(FILE* stream) { error_echo = stream; }

private:
	// Writes one line to the log stream and the echo stream, with the two
	// help lines of errors after it when asked.
	void write_line(char const* prefix_format, char const* tag, char const* who, char const* format,
	                va_list args, bool help_lines);

	FILE* log_stream;
	FILE* echo_stream;
	FILE* error_echo = nullptr;
	bool flush_each_line;
	bool debug_output;
};

// The one program log. Before init_logging it is a log without streams, so
// fatal texts still reach standard error.
extern log_t* program_log;

// Creates the program log; a second call closes and replaces the first one's.
void init_logging(char const* path, bool flush_each_line, bool debug_output,
                  char const* greeting, char const* syslog_tag = nullptr);

// Called by the runtime when a pure virtual operation is called.
KOL_NORETURN void pure_virtual_handler();

// Where the help lines of errors and fatal texts point to: the
// environment's support forum address.
char const* log_support_forum_address();

#endif
