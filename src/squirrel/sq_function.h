// Functions: compiled prototypes, closures of script and native functions,
// the outer (free) variables they capture, and generators.
#ifndef SQ_FUNCTION_H
#define SQ_FUNCTION_H

#include "sq_object.h"
#include "sq_opcodes.h"

#include <vector>

// Where a closure's outer variable comes from when the closure is made.
struct sq_outer_desc_t {
	sq_value_t name;
	bool from_local; // a local register of the enclosing function, else its outer
	int32_t index;
};

struct sq_local_info_t {
	sq_value_t name;
	int32_t reg;
	int32_t start_pc; // live from this pc ...
	int32_t end_pc;   // ... to this one (exclusive)
};

struct sq_line_info_t {
	int32_t pc;
	int32_t line;
};

class sq_funcproto_t : public sq_obj_t {
public:
	std::vector<sq_instr_t> code;
	std::vector<sq_value_t> consts;
	std::vector<sq_value_t> protos;       // nested function prototypes
	std::vector<sq_outer_desc_t> outers;
	std::vector<sq_local_info_t> locals;  // debug information
	std::vector<sq_line_info_t> lines;
	std::vector<sq_value_t> param_names;  // without this
	sq_value_t name;
	sq_value_t source;
	int32_t nparams = 1;     // including this
	int32_t ndefaults = 0;   // the last ndefaults parameters have defaults
	int32_t stacksize = 1;   // registers used
	bool varargs = false;    // vargv in register nparams
	bool generator = false;  // contains yield

	sq_funcproto_t() : sq_obj_t(OT_FUNCPROTO) {}
	int32_t line_of(int32_t pc) const;
};

// An outer variable: while open it names a stack slot of a running frame
// (or a register of a suspended generator); when that scope ends the value
// moves into the outer itself.
class sq_outer_t : public sq_collectable_t {
public:
	SQVM* vm = nullptr;       // the stack the slot is in, while open
	int32_t slot = -1;        // absolute stack index while open
	sq_generator_t* gen = nullptr; // the suspended generator whose saved frame holds the value
	int32_t gen_index = -1;        // register in that frame
	sq_value_t closed;
	sq_outer_t* next_open = nullptr;
	explicit sq_outer_t(sq_shared_state_t* s) : sq_collectable_t(s, OT_OUTER) {}
	sq_value_t& value();
	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override;
	void clear() override { closed = sq_value_t(); }
};

class sq_closure_t : public sq_collectable_t {
public:
	sq_funcproto_t* proto;
	std::vector<sq_outer_t*> outers;
	std::vector<sq_value_t> defaults;
	sq_value_t env;            // bound environment (weak reference), null when unbound
	sq_value_t root;           // root table (weak reference), null: the VM's
	sq_class_t* owner = nullptr; // base class of the class this method was declared in
	bool owned = false;          // declared as a class member

	sq_closure_t(sq_shared_state_t* s, sq_funcproto_t* p);
	~sq_closure_t() override;
	void set_owner(sq_class_t* c);
	sq_closure_t* clone_closure() const;
	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override;
	void clear() override;
};

class sq_native_closure_t : public sq_collectable_t {
public:
	SQFUNCTION fn;
	std::vector<sq_value_t> outers;    // free variables, pushed after the arguments
	std::vector<uint32_t> typecheck;   // accepted type bits per argument
	sq_value_t name;
	sq_value_t env;
	SQInteger nparamscheck = 0;        // >0 exact count, <0 minimum, 0 none

	sq_native_closure_t(sq_shared_state_t* s, SQFUNCTION f) : sq_collectable_t(s, OT_NATIVECLOSURE), fn(f) {}
	sq_native_closure_t* clone_native() const;
	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override;
	void clear() override;
};

struct sq_trap_t {
	int32_t frame;     // call depth the try belongs to
	int32_t catch_reg; // absolute stack index of the catch variable
	const sq_instr_t* catch_pc;
};

class sq_generator_t : public sq_collectable_t {
public:
	enum state_t { SUSPENDED, RUNNING, DEAD };
	sq_value_t closure;
	std::vector<sq_value_t> frame;  // the saved registers while suspended
	std::vector<sq_trap_t> traps;   // saved try blocks (relative to the frame)
	std::vector<sq_outer_t*> outers; // outers of the saved frame, while suspended
	int32_t pc = 0;
	state_t state = SUSPENDED;
	bool started = false;

	sq_generator_t(sq_shared_state_t* s, const sq_value_t& c) : sq_collectable_t(s, OT_GENERATOR), closure(c) {}
	~sq_generator_t() override { close_outers(); }
	// The saved frame's outers keep their current values from now on.
	void close_outers();
	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override;
	void clear() override;
};

#endif
