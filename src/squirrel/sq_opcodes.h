// The bytecode: register machine, one 64-bit instruction each.
// a, b, c name registers of the frame (relative to its base), d is a wide
// operand (constant index, immediate, jump offset relative to the next pc).
#ifndef SQ_OPCODES_H
#define SQ_OPCODES_H

#include <cstdint>

enum sq_opcode_t : uint8_t {
	OP_LOADNULL,   // a..a+b-1 = null
	OP_LOADK,      // a = const[d]
	OP_LOADI,      // a = integer d
	OP_LOADF,      // a = float with the bits of d
	OP_LOADBOOL,   // a = b != 0
	OP_MOVE,       // a = b
	OP_GETOUTER,   // a = outer[d]
	OP_SETOUTER,   // outer[d] = b
	OP_GETVAR,     // a = identifier const[d] looked up in this, then the root table
	OP_SETVAR,     // identifier const[d] = b (in this if it has it, else in the root table)
	OP_GETROOT,    // a = ::const[d]
	OP_SETROOT,    // ::const[d] = b
	OP_GET,        // a = b[c]
	OP_GETK,       // a = b[const[d]]
	OP_SET,        // a[b] = c
	OP_SETK,       // a[const[d]] = c
	OP_NEWSLOT,    // a[b] <- c
	OP_NEWMEMBER,  // class a: member b = c, attributes in register d & 0xff (0xff none), static when d & 0x100
	OP_DELETE,     // a = delete b[c]
	OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD,
	OP_BAND, OP_BOR, OP_BXOR, OP_SHL, OP_SHR, OP_USHR,
	OP_ADDI,       // a = b + d
	OP_EQ, OP_NE, OP_LT, OP_LE, OP_GT, OP_GE, OP_CMP3,
	OP_JLT,        // if !(a < b) jump d   (fused compare of loops)
	OP_NOT, OP_NEG, OP_BNOT,
	OP_TYPEOF,     // a = typeof b
	OP_INSTANCEOF, // a = b instanceof c
	OP_IN,         // a = b in c
	OP_CLONE,      // a = clone b
	OP_JMP,        // pc += d
	OP_JZ,         // if a is false: pc += d
	OP_JNZ,        // if a is true: pc += d
	OP_CALL,       // a = call a(this = a+1, args a+2 .. a+b)   (b counts this)
	OP_TAILCALL,   // return call a(...)
	OP_RETURN,     // return a (b = 1) or null (b = 0)
	OP_NEWTABLE,   // a = {} with room for d slots
	OP_NEWARRAY,   // a = [] with room for d elements
	OP_APPEND,     // a.append(b)
	OP_CLOSURE,    // a = closure of proto d, default parameters in b ..
	OP_CLASS,      // a = class (base in b, attributes in c; 0xff none)
	OP_GETBASE,    // a = base class of the running method
	OP_CLOSE,      // close outers of registers >= a
	OP_PUSHTRAP,   // try: on error store the error in a and jump d
	OP_POPTRAP,    // leave b try blocks
	OP_THROW,      // throw a
	OP_YIELD,      // yield a (b = 1) or null
	OP_RESUME,     // a = resume b
	OP_FOREACH,    // iterate container a (state a+1, key a+2, value a+3); at the end jump d
	OP_LINE,       // line d starts (debug hook)
	OP_LOADROOT,   // a = the root table
	OP_COUNT
};

struct sq_instr_t {
	uint8_t op;
	uint8_t a;
	uint8_t b;
	uint8_t c;
	int32_t d;
};
static_assert(sizeof(sq_instr_t) == 8, "one instruction is 8 bytes");

#define SQ_NO_REG 0xff

#endif
