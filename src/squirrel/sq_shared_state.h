// State shared by a virtual machine and all its threads: interned strings,
// the object list of the cycle collector, const table, registry, default
// delegates and the print and compiler-error functions.
#ifndef SQ_SHARED_STATE_H
#define SQ_SHARED_STATE_H

#include "sq_object.h"
#include "sq_string.h"

// Longest string a script can build.
#define SQ_MAX_STRING (SQInteger(1) << 26)
// Most elements an array or a table can hold: a script that grows one
// without end gets an error, not the process's whole memory.
#define SQ_MAX_ARRAY_SIZE (SQInteger(1) << 22)
#define SQ_MAX_TABLE_SIZE SQ_MAX_ARRAY_SIZE

struct sq_names_t {
	sq_string_t* get;
	sq_string_t* set;
	sq_string_t* newslot;
	sq_string_t* delslot;
	sq_string_t* add;
	sq_string_t* sub;
	sq_string_t* mul;
	sq_string_t* div;
	sq_string_t* modulo;
	sq_string_t* unm;
	sq_string_t* typeof_;
	sq_string_t* cmp;
	sq_string_t* call;
	sq_string_t* cloned;
	sq_string_t* nexti;
	sq_string_t* tostring;
	sq_string_t* inherited;
	sq_string_t* newmember;
	sq_string_t* constructor;
	sq_string_t* this_;
	sq_string_t* vargv;
	sq_string_t* out_of_memory;
};

class sq_shared_state_t {
public:
	sq_string_table_t strings;
	sq_collectable_t* gc_head = nullptr; // every live collectable object
	sq_names_t names;
	sq_value_t const_table;
	sq_value_t registry;
	// Default delegates of the value types.
	sq_value_t table_delegate, array_delegate, string_delegate, number_delegate,
		closure_delegate, generator_delegate, thread_delegate, class_delegate,
		instance_delegate, weakref_delegate;
	SQPRINTFUNCTION printfunc = nullptr;
	SQPRINTFUNCTION errorfunc = nullptr;
	SQCOMPILERERROR compiler_error = nullptr;
	bool debuginfo = false;
	bool notify_all_exceptions = false;
	SQUserPointer foreign = nullptr;
	SQRELEASEHOOK release_hook = nullptr; // called with foreign when the group closes
	SQVM* root_vm = nullptr;
	// Calls nested through the C stack, counted over all threads of the VM
	// (a thread's call runs on its caller's C stack), and the nested calls
	// lent beyond the limit while the error handler runs.
	sq_memory_budget_t memory; // what this state's scripts hold, and their limit
	int32_t c_calls = 0;
	int32_t c_calls_headroom = 0;
	char* scratch = nullptr;
	SQInteger scratch_size = 0;

	sq_shared_state_t();
	~sq_shared_state_t();
	void init(SQVM* root);
	void link(sq_collectable_t* o);
	void unlink(sq_collectable_t* o);
	// Frees every object that only reference cycles keep alive; returns how many.
	// Frees what only cycles keep alive; with `found`, keeps it there instead.
	SQInteger collect_garbage(std::vector<sq_value_t>* found = nullptr);
	// A buffer of at least size bytes, valid until the next call; null when out of memory.
	char* get_scratch(SQInteger size);
	// Drops all shared references and frees whatever is left (at close).
	void shutdown();
};

#endif
