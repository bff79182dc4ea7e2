#include "script_vm.h"

#include <cstdio>
#include <cstring>

#include "sqstdaux.h"
#include "sqstdio.h"
#include "sqstdstring.h"

#include "../dataobj/network.h"
#include "../dataobj/umgebung.h"
#include "../gui/help_frame.h"
#include "../gui/kolwin.h"
#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "../utils/unicode.h"

namespace {

// Every host, in creation order; the error report finds the failing one here.
vector_tpl<script_vm_t*> live_hosts;

// script.log, open while at least one host exists.
log_t* script_log = nullptr;

// The report being gathered between "<error>" and "</error>".
cbuffer_t& error_buffer()
{
	static cbuffer_t buffer;
	return buffer;
}

// Set once a piece no longer fitted the report: nothing follows it there.
bool report_full = false;

// The piece, or as much of it as fits, cut where a character starts: error
// output in a loop, or huge texts among a call's locals, would grow the
// report without end, outside the memory the machine allows its scripts.
void append_to_report(cbuffer_t& report, char const* piece)
{
	if (report_full) {
		return;
	}
	size_t const length = strlen(piece);
	size_t const room = script_vm_t::MAX_REPORT_LENGTH - report.len();
	if (length <= room) {
		report.append(piece, unsigned(length));
		return;
	}
	report.append(piece, unsigned(utf8_fitting_length((utf8 const*)piece, room)));
	report_full = true;
}

// The piece without its leading and trailing line feeds.
void trim_line_feeds(char const* format, cbuffer_t& out)
{
	out.clear();
	if (!format) {
		return;
	}
	while (*format == '\n') {
		format++;
	}
	size_t n = strlen(format);
	while (n > 0 && format[n - 1] == '\n') {
		n--;
	}
	out.append(format, unsigned(n));
}

// In a network game only the server runs scripts; clients learn their
// results through the network, so every copy stays in step.
char const* const CLIENT_REFUSAL = "Scripts run only on the server";

bool refuses_scripts()
{
	return umgebung_t::network_game && !network_is_server();
}

void open_error_window(char const* text)
{
	help_frame_t* const frame = new help_frame_t();
	frame->set_text(text, true);
	frame->set_name("Script error occured");
	win_open_new(frame, WIN_PLAIN, -1);
}

} // namespace


script_vm_t::script_vm_t()
{
	vm = sq_open(1024);
	sq_setmemorylimit(vm, MEMORY_LIMIT);
	sqstd_seterrorhandlers(vm);
	sq_setprintfunc(vm, &log_script_print, &show_script_error);
	if (!script_log) {
		script_log = new log_t("script.log", true, true, true, "script engine started.\n");
	}
	live_hosts.append(this);
	// Only the string library joins the base library that every machine has:
	// no input and output, no system functions.
	sq_pushroottable(vm);
	sqstd_register_stringlib(vm);
	sq_poptop(vm);
}


script_vm_t::~script_vm_t()
{
	sq_close(vm);
	live_hosts.remove(this);
	if (live_hosts.get_count() == 0) {
		delete script_log;
		script_log = nullptr;
		// Without machines nothing works on the world the exports were given,
		// which may go before the next machine comes.
		script_api::welt = nullptr;
	}
}


char const* script_vm_t::run_file(char const* filename)
{
	if (refuses_scripts()) {
		return CLIENT_REFUSAL;
	}
	if (SQ_FAILED(sqstd_loadfile(vm, filename, SQTrue))) {
		return "Reading / compiling script failed";
	}
	sq_pushroottable(vm);
	if (SQ_FAILED(sq_call_budgeted(vm, 1, SQFalse, SQTrue, OPERATIONS_BUDGET))) {
		sq_poptop(vm);
		return "Call script failed";
	}
	if (sq_getvmstate(vm) == SQ_VMSTATE_SUSPENDED) {
		set_error("Calling scriptfile took too long");
		return get_error();
	}
	sq_poptop(vm);
	return nullptr;
}


char const* script_vm_t::run_string(char const* text)
{
	if (refuses_scripts()) {
		return CLIENT_REFUSAL;
	}
	if (SQ_FAILED(sq_compilebuffer(vm, text, SQInteger(strlen(text)), "userdefinedstringmethod", SQTrue))) {
		set_error("Error compiling string buffer");
		return get_error();
	}
	sq_pushroottable(vm);
	sq_call_budgeted(vm, 1, SQFalse, SQTrue, OPERATIONS_BUDGET);
	sq_poptop(vm);
	return get_error();
}


char const* script_vm_t::lookup_function(char const* name)
{
	if (refuses_scripts()) {
		return CLIENT_REFUSAL;
	}
	sq_pushroottable(vm);
	sq_pushstring(vm, name, -1);
	// A delegate of the root table may answer for a missing name with script code.
	SQBool const counting = sq_setcountoperations(vm, SQTrue);
	bool const found = SQ_SUCCEEDED(sq_get(vm, -2));
	sq_setcountoperations(vm, counting);
	if (!found) {
		sq_poptop(vm);
		return "Function not found";
	}
	sq_pushroottable(vm);
	return nullptr;
}


char const* script_vm_t::invoke_prepared(int nparams, bool want_result)
{
	// Root table and function lie below the parameters.
	SQInteger const base = sq_gettop(vm) - nparams - 2;
	char const* err = nullptr;
	if (SQ_FAILED(sq_call_budgeted(vm, nparams, want_result, SQTrue, OPERATIONS_BUDGET))) {
		err = "Call function failed";
		want_result = false;
	}
	else if (sq_getvmstate(vm) == SQ_VMSTATE_SUSPENDED) {
		// The script suspended itself: the call never finished, gave no
		// result, and left its frame's values where the result would lie.
		sq_settop(vm, base);
		return "Call function failed";
	}
	// Function and root table below the result, if any.
	sq_remove(vm, want_result ? -2 : -1);
	sq_remove(vm, want_result ? -2 : -1);
	return err;
}


SQBool script_vm_t::counts_operations() const
{
	SQBool const counting = sq_setcountoperations(vm, SQTrue);
	sq_setcountoperations(vm, counting);
	return counting;
}


char const* script_vm_t::fail_out_of_memory(SQInteger top, SQBool counting)
{
	sq_settop(vm, top);
	sq_setcountoperations(vm, counting);
	program_log->warning("script_vm_t::call_function", "out of memory");
	return "Call function failed";
}


script_vm_t* script_vm_t::find_host(HSQUIRRELVM v)
{
	for (script_vm_t* const host : live_hosts) {
		if (host->vm == v) {
			return host;
		}
	}
	return nullptr;
}


uint32 script_vm_t::count_hosts()
{
	return live_hosts.get_count();
}


void script_vm_t::log_script_print(HSQUIRRELVM, SQChar const* format, ...)
{
	if (!script_log) {
		return;
	}
	va_list args;
	va_start(args, format);
	script_log->tagged_message("Script", "Print", format, args);
	va_end(args);
}


void script_vm_t::show_script_error(HSQUIRRELVM v, SQChar const* format, ...)
{
	cbuffer_t piece;
	trim_line_feeds(format, piece);
	va_list args;
	va_start(args, format);
	if (script_log) {
		va_list copy;
		va_copy(copy, args);
		script_log->tagged_message("[Script]", "ERROR", piece.get_str(), copy);
		va_end(copy);
	}
	cbuffer_t& report = error_buffer();
	if (strcmp(piece.get_str(), "<error>") == 0) {
		report.clear();
		report_full = false;
		report.append("<st>Your script made an error!</st>\n");
	}
	if (strcmp(piece.get_str(), "</error>") == 0) {
		open_error_window(report.get_str());
		if (script_vm_t* const host = find_host(v)) {
			host->set_error(report.get_str());
		}
	}
	cbuffer_t formatted;
	formatted.vprintf(piece.get_str(), args);
	va_end(args);
	formatted.append("<br>");
	append_to_report(report, formatted.get_str());
}
