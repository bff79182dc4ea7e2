// The virtual machine: a value stack with call frames over it, the
// interpreter loop, and the operations on values (get, set, arithmetic,
// comparison, conversion to text) with their metamethods.
#ifndef SQ_VM_H
#define SQ_VM_H

#include "sq_function.h"
#include "sq_object.h"

#include <vector>

// What a native returns to suspend the VM (sq_suspendvm, suspend()).
#define SQ_SUSPEND_CODE (-666)

// Slots a stack may grow to: bounds the recursion of scripts.
#define SQ_MAX_STACK (1 << 20)

// Calls that may nest on the C stack (natives calling back into scripts,
// threads running or waking threads): bounds the C stack a script can use.
#define SQ_MAX_C_CALLS 180

struct sq_callinfo_t {
	enum {
		ROOT = 1,        // returning ends the Execute that pushed it
		CONSTRUCTOR = 2, // the result is the instance in the this slot
		GENERATOR = 4,   // a generator's frame
	};
	sq_closure_t* closure;         // the running script function, or null
	sq_native_closure_t* native;   // the running native function, or null
	const sq_instr_t* ip;
	int32_t base;                  // absolute index of the this slot
	int32_t top;                   // top of a native frame
	uint8_t flags;
	sq_generator_t* gen;           // a generator's frame holds a reference to it
	int32_t ret_slot = -1;         // where a resumed generator's value goes, when not below base
};

struct SQVM : public sq_collectable_t {
	sq_shared_state_t* shared;
	std::vector<sq_value_t> stack;     // values of every frame, grown on demand
	std::vector<sq_callinfo_t> frames; // the call stack, innermost last
	std::vector<sq_trap_t> traps;      // open try blocks, innermost last
	int32_t top = 0;        // first free slot
	int32_t stackbase = 0;  // base of the API's index 1
	sq_outer_t* open_outers = nullptr; // sorted by slot, highest first
	sq_value_t roottable;     // globals of this VM (threads share their creator's)
	sq_value_t lasterror;     // the error being raised or last raised
	sq_value_t errorhandler;  // called for errors no try block catches
	sq_value_t debughook;     // script debug hook, null when none
	SQDEBUGHOOK native_debughook = nullptr;
	SQUserPointer foreign = nullptr;
	SQRELEASEHOOK release_hook = nullptr; // called with foreign when the machine dies
	SQInteger state = SQ_VMSTATE_IDLE; // idle, running or suspended
	int32_t exec_depth = 0;     // nested Execute loops
	int32_t stack_headroom = 0; // slots beyond the limit, while the error handler runs
	int32_t suspend_slot = -1;  // where wakeup delivers its value
	bool raiseerror = true;     // errors of the current call reach the handler
	bool in_debughook = false;  // the hook does not trace itself
	bool is_thread = false;     // made by newthread or sq_newthread
	bool throw_on_entry = false; // the next Execute starts by raising lasterror
	sq_value_t thread_func;     // body of a thread made by newthread
	// The host call a suspension interrupted, finished by sq_wakeupvm.
	sq_value_t suspended_fn;
	int32_t suspended_fslot = -1;
	int32_t suspended_depth = 0;

	// The host's operations budget: one unit per instruction; whether a
	// budgeted call is running (only then are instructions counted, and
	// running out raises an error); whether the error handler has run since
	// the last sq_call.
	int32_t sq_operations_budget = 0;
	int32_t sq_error_on_budget = 0;
	int32_t sq_error_reported = 0;

	SQVM(sq_shared_state_t* ss);
	~SQVM() override;
	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override;
	void clear() override;

	// Stack
	bool grow_stack(int32_t needed) { return needed <= int32_t(stack.size()) || grow_stack_slow(needed); }
	bool grow_stack_slow(int32_t needed);
	void push(const sq_value_t& v) { if (top >= int32_t(stack.size())) grow_stack(top + 1); stack[size_t(top++)] = v; }
	void pop(int32_t n) { while (n-- > 0 && top > 0) stack[size_t(--top)].set_null(); }
	sq_value_t& stack_at(SQInteger idx) { return idx >= 0 ? stack[size_t(stackbase + idx - 1)] : stack[size_t(top + idx)]; }

	// Calls: the callee in stack[fslot], this and the arguments after it;
	// the result replaces the callee. False on error (lasterror set).
	bool call_at(int32_t fslot, int32_t nargs, bool raise);
	bool call_value(const sq_value_t& fn, const sq_value_t* args, int32_t nargs, sq_value_t& out, bool raise = true);
	bool resume_generator(sq_generator_t* gen, sq_value_t& out);
	// Pushes the frame of a suspended generator on top of the stack; the
	// value it yields or returns goes to ret_slot (below its base if -1).
	bool enter_generator(sq_generator_t* gen, uint8_t flags, int32_t ret_slot);
	// Drops the reference a popped generator frame held.
	static void release_frame_generator(const sq_callinfo_t& ci);
	// Whether one more call may nest on the C stack.
	bool c_call_room() const;
	// Runs this suspended VM on from where it stopped, until the frame at
	// root_depth returns or it suspends again: a call nested on the C stack
	// like any other, so that a chain of threads each waking the next ends
	// in an error instead of overflowing the C stack. Check c_call_room first.
	bool resume_suspended(int32_t root_depth);
	// Runs the frames from frames.back() until the frame at root_depth returns,
	// yields or the VM suspends; false when an error leaves that frame.
	bool Execute(int32_t root_depth);

	// Operations on values; each returns false with lasterror set on error.
	// Arguments are taken by reference but may be inside the stack: the ones
	// that can call metamethods copy what they need first.
	bool get(const sq_value_t& obj, const sq_value_t& key, sq_value_t& out, bool report = true);
	bool get_delegated(const sq_value_t& obj, const sq_value_t& key, sq_value_t& out, int& has_meta);
	bool set(const sq_value_t& obj, const sq_value_t& key, const sq_value_t& val);
	bool newslot(const sq_value_t& obj, const sq_value_t& key, const sq_value_t& val, bool bstatic);
	bool newmember(const sq_value_t& cls, const sq_value_t& key, const sq_value_t& val, const sq_value_t& attrs, bool bstatic, bool raw);
	bool delete_slot(const sq_value_t& obj, const sq_value_t& key, sq_value_t& out);
	// An identifier: this (with delegation), then the root table.
	bool get_var(const sq_value_t& self, const sq_value_t& key, sq_value_t& out);
	bool set_var(const sq_value_t& self, const sq_value_t& key, const sq_value_t& val);
	bool arith(int op, const sq_value_t& a, const sq_value_t& b, sq_value_t& out);
	bool compare(const sq_value_t& a, const sq_value_t& b, SQInteger& res);
	bool negate(const sq_value_t& a, sq_value_t& out);
	bool tostring(const sq_value_t& v, sq_value_t& out);
	bool type_of(const sq_value_t& v, sq_value_t& out);
	bool clone(const sq_value_t& v, sq_value_t& out);
	bool in(const sq_value_t& key, const sq_value_t& obj, bool& res);
	bool get_meta(const sq_value_t& obj, sq_string_t* name, sq_value_t& out);
	bool call_meta(const sq_value_t& fn, const sq_value_t& self, const sq_value_t* args, int32_t nargs, sq_value_t& out);
	// One step of foreach over stack[reg_abs] (state, key and value follow it).
	bool foreach_next(int32_t reg_abs, bool& done);
	sq_value_t make_class(const sq_value_t& base, const sq_value_t& attrs, bool& ok);

	// Errors
	bool Raise_Error(const char* fmt, ...);
	bool Raise_ErrorV(const char* fmt, va_list args);
	bool Raise_Value(const sq_value_t& v);
	// An allocation failed: a script error, never an abort.
	bool Raise_OutOfMemory();
	bool Raise_IdxError(const sq_value_t& key);
	bool Raise_CompareError(const sq_value_t& a, const sq_value_t& b);
	bool Raise_ParamTypeError(int32_t n, uint32_t typemask, uint32_t type);
	void CallErrorHandler(const sq_value_t& error);
	void call_debughook(int type, int32_t line);

	// Outers
	sq_outer_t* find_outer(int32_t slot);
	void close_outers(int32_t from_slot) { if (open_outers && open_outers->slot >= from_slot) close_outers_slow(from_slot); }
	void close_outers_slow(int32_t from_slot);

	sq_table_t* root() const;
	// A closure reads the root table that was current when it was made.
	sq_closure_t* new_closure(sq_funcproto_t* p);
	sq_table_t* closure_root(const sq_closure_t* c) const
	{
		if (c->root.type == OT_WEAKREF) {
			sq_obj_t* t = c->root.weakref()->target;
			if (t && t->otype == OT_TABLE) return reinterpret_cast<sq_table_t*>(t);
		}
		return root();
	}
	// The root table of the running script function.
	sq_table_t* frame_root() const { return !frames.empty() && frames.back().closure ? closure_root(frames.back().closure) : root(); }
	const sq_value_t& default_delegate(uint32_t type) const;
	sq_string_t* make_string(const char* s, SQInteger len = -1);
	int32_t frame_line(const sq_callinfo_t& ci) const;

private:
	template <bool counted> bool run_loop(int32_t root_depth);
	bool call_at_nested(int32_t fslot, int32_t nargs, bool raise);
	bool call_value_at(const sq_value_t& fn, int32_t fslot, int32_t nargs, bool raise);
	bool push_script_frame(sq_closure_t* c, int32_t fslot, int32_t nargs, uint8_t flags, bool& made_generator);
	bool call_native(sq_native_closure_t* nc, int32_t fslot, int32_t nargs, bool& suspended);
	bool construct(sq_class_t* cls, int32_t fslot, int32_t nargs, bool inline_frame, bool& pushed);
	void pop_frame_values(const sq_callinfo_t& ci);
	void unwind_frame();
};

// Names of types as typeof and type() give them.
const char* sq_type_name(uint32_t type);
// The integer and float texts of tostring.
void sq_format_integer(char* buf, size_t size, SQInteger i);
void sq_format_float(char* buf, size_t size, SQFloat f);
// Reads a float in the C locale's form (leading blanks and a sign allowed);
// false when no number starts there.
bool sq_parse_float(const char* s, SQFloat& out, const char** end);

#endif
