#ifndef SCRIPT_SCRIPT_VM_H
#define SCRIPT_SCRIPT_VM_H

#include "squirrel.h"

#include <new>
#include <stdexcept>

#include "../utils/plainstring.h"
#include "api/api_param.h"

/**
 * One script virtual machine: the program's only way into script code.
 * Every call into the machine runs under the operations budget and its
 * scripts under a memory limit, so no script can hold the program or
 * exhaust its memory. The machine gets the base and the string
 * library only: scripts reach neither files nor the system.
 *
 * Texts returned are error texts; null means success.
 */
class script_vm_t
{
public:
	// Operations one call into a script may use (plus what earlier calls left).
	enum { OPERATIONS_BUDGET = 100000 };
	// Bytes the machine's scripts may hold at once; past it an allocation
	// is the script's "out of memory" error, not the program's end.
	enum : sint32 { MEMORY_LIMIT = 64 << 20 };
	// Bytes an error report may hold; the rest of its pieces is only logged.
	enum : uint32 { MAX_REPORT_LENGTH = 64 << 10 };

	script_vm_t();
	~script_vm_t();

	script_vm_t(script_vm_t const&) = delete;
	script_vm_t& operator=(script_vm_t const&) = delete;

	// Compiles and runs the top level of a script file.
	char const* run_file(char const* filename);
	// Compiles and runs a text; the machine's error text afterwards.
	char const* run_string(char const* text);

	char const* get_error() const { return error.c_str(); }
	void set_error(char const* text) { error = text; }

	HSQUIRRELVM get_vm() const { return vm; }

	// Leaves root table, function and root table (as this) on the stack.
	char const* lookup_function(char const* name);
	// Calls the prepared function with nparams values (this included) and
	// leaves only its result, when one is wanted and the call worked.
	char const* invoke_prepared(int nparams, bool want_result);

	// Calls a function of the root table; the result is written only when
	// the call worked.
	char const* call_function(char const* name)
	{
		SQInteger const top = sq_gettop(vm);
		SQBool const counting = counts_operations();
		try {
			char const* err = lookup_function(name);
			return err ? err : invoke_prepared(1, false);
		}
		catch (std::bad_alloc const&) {
		}
		catch (std::length_error const&) {
		}
		return fail_out_of_memory(top, counting);
	}

	// Reading the result may run a script's metamethods (its own _tostring,
	// say): that spends the budget as the call does.
	template<class R, class... A> char const* call_function(char const* name, R& result, A... args)
	{
		SQInteger const top = sq_gettop(vm);
		SQBool const counting = counts_operations();
		try {
			return call_with_result(top, name, result, args...);
		}
		catch (std::bad_alloc const&) {
		}
		catch (std::length_error const&) {
		}
		return fail_out_of_memory(top, counting);
	}

	// The host of a Squirrel machine, null for a machine no host owns.
	static script_vm_t* find_host(HSQUIRRELVM v);
	static uint32 count_hosts();

	// The print and error functions of every machine.
	static void log_script_print(HSQUIRRELVM v, SQChar const* format, ...);
	static void show_script_error(HSQUIRRELVM v, SQChar const* format, ...);

private:
	template<class R, class... A> char const* call_with_result(SQInteger top, char const* name, R& result, A... args)
	{
		char const* err = lookup_function(name);
		if (err) {
			return err;
		}
		// An argument whose script instance could not be made would shift
		// the call onto the caller's values: no call then.
		if (!((script_api::param<A>::push(vm, args) > 0) && ...)) {
			sq_settop(vm, top);
			return "Call function failed";
		}
		err = invoke_prepared(1 + int(sizeof...(A)), true);
		if (err) {
			return err;
		}
		SQBool const counting = sq_setcountoperations(vm, SQTrue);
		result = script_api::param<R>::get(vm, -1);
		sq_setcountoperations(vm, counting);
		sq_poptop(vm);
		return nullptr;
	}

	// Whether the machine counts operations now.
	SQBool counts_operations() const;
	// A call made from inside a script's own call (a window or a rights check
	// asking it back) allocates from the script's memory, also where the host
	// pushes an argument or reads the result. A script that holds all it may
	// makes those throw: the call fails here instead, with the machine as it
	// was, and nothing is thrown into the program's code that asked.
	char const* fail_out_of_memory(SQInteger top, SQBool counting);

	HSQUIRRELVM vm;
	plainstring error;
};

#endif
