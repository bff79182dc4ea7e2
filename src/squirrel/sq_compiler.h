// Compiles script source into a function prototype in one pass: a
// recursive-descent parser that emits register code as it goes.
#ifndef SQ_COMPILER_H
#define SQ_COMPILER_H

#include "sq_deep_stack.h"
#include "sq_function.h"
#include "sq_lexer.h"
#include "sq_object.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

#include <string>
#include <vector>

struct sq_compile_result_t {
	sq_value_t proto;     // the compiled top level, on success
	std::string message;  // the error, on failure
	SQInteger line = 0;
	SQInteger column = 0;
};

// Compiles; constants and enums are read from and declared into the VM's
// const table. False on a compile error (see result).
// How deeply expressions and statements may nest.
#define SQ_MAX_NESTING 25000

bool sq_compile_source(SQVM* v, const char* src, SQInteger len, const char* sourcename, sq_compile_result_t& result);

namespace sq_compiler_detail {

struct compile_error_t {
	std::string message;
	SQInteger line;
	SQInteger column;
};

// Where an expression's value is, or how to reach it.
struct exp_t {
	enum kind_t {
		VOID,   // no value
		REG,    // in temporary register reg
		LOCAL,  // local variable in register reg
		OUTER,  // outer variable number key
		FIELD,  // reg[key register]
		FIELDK, // reg[const key]
		VAR,    // identifier const key, looked up through this and the root table
		ROOT,   // ::const key
	};
	kind_t k = VOID;
	int32_t reg = 0;
	int32_t key = 0;
	bool is_base = false; // the object is `base`: calls pass this
	bool is_this = false; // the this register (not assignable)
	bool branchy = false; // made by && || ?: : more than one instruction writes the result
};

struct local_t {
	sq_value_t name;
	int32_t reg;
	bool captured;
	size_t info;
};

struct loop_t {
	std::vector<int32_t> breaks;
	std::vector<int32_t> continues;
	size_t nlocals;  // locals alive at the loop's start
	int32_t ntraps;  // open try blocks at the loop's start
	bool is_switch;
};

struct func_state_t {
	func_state_t* parent = nullptr;
	sq_funcproto_t* proto = nullptr;
	sq_value_t proto_ref;
	std::vector<local_t> locals;
	std::vector<loop_t*> loops;
	int32_t freereg = 0;
	int32_t ntraps = 0;
	int32_t last_line = -1;
	int32_t last_line_op = -1;
	sq_value_t const_index; // constant -> its index in proto->consts, made on first use
};

class sq_compiler_t {
public:
	sq_compiler_t(SQVM* vm, const char* src, SQInteger len, const char* source)
		: v(vm), lex(src, len), source_name(vm->make_string(source)), stack_limit(sq_deep_stack_limit()) {}

	sq_value_t compile_main();

private:
	SQVM* v;
	sq_lexer_t lex;
	sq_value_t source_name;
	func_state_t* fs = nullptr;
	SQInteger tok_line = 1; // line of the last consumed token
	int prev_token = 0;     // the last consumed token
	int depth = 0;          // nesting of expressions and statements
	const char* stack_limit; // lowest stack address the descent may reach, or null

	// Bounds the recursion of the parser on deeply nested source: by the
	// nesting itself, and by the stack left, whichever ends first.
	struct nesting_t {
		sq_compiler_t& c;
		explicit nesting_t(sq_compiler_t& cc) : c(cc)
		{
			const char* here = static_cast<const char*>(__builtin_frame_address(0));
			if (++c.depth > SQ_MAX_NESTING || (c.stack_limit && here < c.stack_limit)) {
				c.depth--;
				c.error("expression or statement nested too deeply");
			}
		}
		~nesting_t() { c.depth--; }
	};

	// --- tokens ---
	// Errors name the column after the offending token.
	[[noreturn]] void error(const std::string& msg) { throw compile_error_t{msg, lex.line, lex.end_column()}; }
	void advance()
	{
		tok_line = lex.line;
		prev_token = lex.token;
		if (!lex.next()) throw compile_error_t{lex.error(), lex.line, lex.end_column()};
	}
	bool accept(int t)
	{
		if (lex.token != t) return false;
		advance();
		return true;
	}
	void expect(int t)
	{
		if (lex.token != t) {
			if (t == TK_IDENTIFIER) error("expected 'IDENTIFIER'");
			error(std::string("expected '") + sq_lexer_t::token_name(t) + "'");
		}
		advance();
	}
	sq_value_t expect_identifier()
	{
		if (lex.token != TK_IDENTIFIER) error("expected 'IDENTIFIER'");
		sq_value_t s(v->make_string(lex.text.data(), SQInteger(lex.text.size())));
		advance();
		return s;
	}
	sq_value_t str(const std::string& s) { return sq_value_t(v->make_string(s.data(), SQInteger(s.size()))); }

	// --- emitting ---
	int32_t pc() const { return int32_t(fs->proto->code.size()); }
	int32_t emit(uint8_t op, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0)
	{
		sq_funcproto_t* p = fs->proto;
		if (fs->last_line != int32_t(tok_line)) {
			p->lines.push_back(sq_line_info_t{pc(), int32_t(tok_line)});
			fs->last_line = int32_t(tok_line);
		}
		p->code.push_back(sq_instr_t{op, uint8_t(a), uint8_t(b), uint8_t(c), d});
		return pc() - 1;
	}
	int32_t emit_jump(uint8_t op, int32_t a = 0) { return emit(op, a, 0, 0, 0); }
	void patch(int32_t at, int32_t target) { fs->proto->code[size_t(at)].d = target - (at + 1); }
	void patch_here(int32_t at) { patch(at, pc()); }
	void emit_jump_to(int32_t target) { emit(OP_JMP, 0, 0, 0, target - (pc() + 1)); }

	// The constant's index, each distinct constant stored once; a hash
	// lookup keeps sources with many distinct names and literals linear.
	int32_t constant(const sq_value_t& val)
	{
		if (fs->const_index.type != OT_TABLE) fs->const_index = sq_value_t(new sq_table_t(v->shared));
		sq_table_t* index = fs->const_index.table();
		if (const sq_value_t* at = index->find(val)) return at->u.i;
		std::vector<sq_value_t>& k = fs->proto->consts;
		k.push_back(val);
		const int32_t n = int32_t(k.size() - 1);
		index->newslot(val, sq_value_t::integer(n)); // past the table limit it is only not found again
		return n;
	}

	// --- registers ---
	int32_t nactive() const { return fs->locals.empty() ? 1 : fs->locals.back().reg + 1; }
	int32_t alloc_reg()
	{
		const int32_t r = fs->freereg++;
		if (r >= 250) error("too many local variables");
		if (fs->freereg > fs->proto->stacksize) fs->proto->stacksize = fs->freereg;
		return r;
	}
	void free_reg(int32_t r)
	{
		if (r >= nactive() && r == fs->freereg - 1) fs->freereg--;
	}
	void free_exp(const exp_t& e)
	{
		if (e.k == exp_t::REG) free_reg(e.reg);
		else if (e.k == exp_t::FIELD) { free_reg(e.key); free_reg(e.reg); }
		else if (e.k == exp_t::FIELDK) free_reg(e.reg);
	}

	int32_t add_local(const sq_value_t& name, int32_t reg = -1)
	{
		if (reg < 0) reg = alloc_reg();
		sq_local_info_t info{name, reg, pc(), -1};
		fs->proto->locals.push_back(info);
		fs->locals.push_back(local_t{name, reg, false, fs->proto->locals.size() - 1});
		if (fs->freereg <= reg) fs->freereg = reg + 1;
		if (fs->freereg > fs->proto->stacksize) fs->proto->stacksize = fs->freereg;
		return reg;
	}
	// Ends the scope of the locals above n; closes captured ones.
	void end_scope(size_t n, bool emit_close = true)
	{
		bool captured = false;
		int32_t lowest = -1;
		while (fs->locals.size() > n) {
			local_t& l = fs->locals.back();
			if (l.captured) captured = true;
			lowest = l.reg;
			fs->proto->locals[l.info].end_pc = pc();
			fs->locals.pop_back();
		}
		if (captured && emit_close) emit(OP_CLOSE, lowest);
		fs->freereg = nactive();
	}
	int32_t find_local(func_state_t* f, const sq_value_t& name)
	{
		for (size_t i = f->locals.size(); i-- > 0;) {
			if (f->locals[i].name.u.o == name.u.o) return int32_t(i);
		}
		return -1;
	}
	int32_t find_outer(func_state_t* f, const sq_value_t& name)
	{
		std::vector<sq_outer_desc_t>& outs = f->proto->outers;
		for (size_t i = 0; i < outs.size(); i++) {
			if (outs[i].name.u.o == name.u.o) return int32_t(i);
		}
		if (!f->parent) return -1;
		const int32_t l = find_local(f->parent, name);
		if (l >= 0) {
			f->parent->locals[size_t(l)].captured = true;
			outs.push_back(sq_outer_desc_t{name, true, f->parent->locals[size_t(l)].reg});
			return int32_t(outs.size() - 1);
		}
		const int32_t o = find_outer(f->parent, name);
		if (o < 0) return -1;
		outs.push_back(sq_outer_desc_t{name, false, o});
		return int32_t(outs.size() - 1);
	}

	// --- moving values ---
	void discharge(exp_t& e)
	{
		switch (e.k) {
			case exp_t::OUTER: {
				const int32_t r = alloc_reg();
				emit(OP_GETOUTER, r, 0, 0, e.key);
				e.k = exp_t::REG;
				e.reg = r;
				break;
			}
			case exp_t::VAR: {
				const int32_t r = alloc_reg();
				emit(OP_GETVAR, r, 0, 0, e.key);
				e.k = exp_t::REG;
				e.reg = r;
				break;
			}
			case exp_t::ROOT: {
				const int32_t r = alloc_reg();
				emit(OP_GETROOT, r, 0, 0, e.key);
				e.k = exp_t::REG;
				e.reg = r;
				break;
			}
			case exp_t::FIELD: {
				free_reg(e.key);
				free_reg(e.reg);
				const int32_t r = alloc_reg();
				emit(OP_GET, r, e.reg, e.key);
				e.k = exp_t::REG;
				e.reg = r;
				break;
			}
			case exp_t::FIELDK: {
				free_reg(e.reg);
				const int32_t r = alloc_reg();
				emit(OP_GETK, r, e.reg, 0, e.key);
				e.k = exp_t::REG;
				e.reg = r;
				break;
			}
			case exp_t::VOID: {
				const int32_t r = alloc_reg();
				emit(OP_LOADNULL, r, 1);
				e.k = exp_t::REG;
				e.reg = r;
				break;
			}
			default: break;
		}
		e.is_base = false;
	}
	int32_t to_anyreg(exp_t& e)
	{
		discharge(e);
		return e.reg;
	}
	int32_t to_nextreg(exp_t& e)
	{
		discharge(e);
		if (e.k == exp_t::REG && e.reg == fs->freereg - 1 && e.reg >= nactive()) return e.reg;
		free_exp(e);
		const int32_t r = alloc_reg();
		if (r != e.reg) emit(OP_MOVE, r, e.reg);
		e.k = exp_t::REG;
		e.reg = r;
		return r;
	}
	void to_reg(exp_t& e, int32_t r)
	{
		discharge(e);
		if (e.reg != r) emit(OP_MOVE, r, e.reg);
		free_exp(e);
		e.k = exp_t::REG;
		e.reg = r;
	}
	// Leaves the value in register start and frees everything above it.
	void settle(exp_t& e, int32_t start)
	{
		discharge(e);
		if (e.reg != start) emit(OP_MOVE, start, e.reg);
		fs->freereg = start;
		alloc_reg();
		e.k = exp_t::REG;
		e.reg = start;
	}
	void store(const exp_t& target, int32_t val)
	{
		switch (target.k) {
			case exp_t::LOCAL: if (target.reg != val) emit(OP_MOVE, target.reg, val); break;
			case exp_t::OUTER: emit(OP_SETOUTER, 0, val, 0, target.key); break;
			case exp_t::VAR: emit(OP_SETVAR, 0, val, 0, target.key); break;
			case exp_t::ROOT: emit(OP_SETROOT, 0, val, 0, target.key); break;
			case exp_t::FIELD: emit(OP_SET, target.reg, target.key, val); break;
			case exp_t::FIELDK: emit(OP_SETK, target.reg, 0, val, target.key); break;
			default: error("can't assign expression");
		}
	}
	static bool writes_only_a(const sq_instr_t& i)
	{
		switch (i.op) {
			case OP_LOADK: case OP_LOADI: case OP_LOADF: case OP_LOADBOOL: case OP_MOVE: case OP_GETOUTER:
			case OP_GETVAR: case OP_GETROOT: case OP_GET: case OP_GETK: case OP_ADD: case OP_SUB: case OP_MUL:
			case OP_DIV: case OP_MOD: case OP_BAND: case OP_BOR: case OP_BXOR: case OP_SHL: case OP_SHR:
			case OP_USHR: case OP_ADDI: case OP_EQ: case OP_NE: case OP_LT: case OP_LE: case OP_GT: case OP_GE:
			case OP_CMP3: case OP_NOT: case OP_NEG: case OP_BNOT: case OP_TYPEOF: case OP_INSTANCEOF: case OP_IN:
			case OP_CLONE: case OP_CLOSURE: case OP_RESUME: case OP_DELETE: case OP_GETBASE:
				return true;
			case OP_LOADNULL:
				return i.b == 1;
			default:
				return false;
		}
	}
	// The value of a statement is not used: `local++` needs no copy.
	void drop_statement_value(const exp_t& x)
	{
		std::vector<sq_instr_t>& code = fs->proto->code;
		if (x.branchy || code.size() < 2 || int32_t(code.size()) - 2 < stmt_start) return;
		sq_instr_t& mv = code[code.size() - 2];
		sq_instr_t& add = code.back();
		if (mv.op == OP_MOVE && add.op == OP_ADDI && add.b == mv.a && add.a == mv.b && mv.a >= nactive()) {
			mv = sq_instr_t{OP_ADDI, add.a, add.a, add.c, add.d};
			code.pop_back();
			if (!fs->proto->lines.empty() && fs->proto->lines.back().pc >= int32_t(code.size())) {
				fs->proto->lines.pop_back();
				fs->last_line = fs->proto->lines.empty() ? -1 : fs->proto->lines.back().line;
			}
		}
	}
	// Jumps when the condition in register cr is false; a comparison just
	// made into a temporary becomes one compare-and-jump.
	int32_t jump_if_false(int32_t cr, int32_t cond_start, const exp_t& c)
	{
		if (!c.branchy && pc() > cond_start && fs->proto->code.back().op == OP_LT && fs->proto->code.back().a == cr && cr >= nactive()) {
			sq_instr_t& last = fs->proto->code.back();
			last.op = OP_JLT;
			last.a = last.b;
			last.b = last.c;
			last.c = 0;
			last.d = 0;
			return pc() - 1;
		}
		return emit_jump(OP_JZ, cr);
	}
	int32_t stmt_start = 0;

	bool assignable(const exp_t& e) const
	{
		return !e.is_this && !e.is_base &&
			(e.k == exp_t::LOCAL || e.k == exp_t::OUTER || e.k == exp_t::VAR || e.k == exp_t::ROOT ||
			 e.k == exp_t::FIELD || e.k == exp_t::FIELDK);
	}
	void load_const(exp_t& e, const sq_value_t& val)
	{
		const int32_t r = alloc_reg();
		if (val.type == OT_INTEGER) emit(OP_LOADI, r, 0, 0, val.u.i);
		else if (val.type == OT_BOOL) emit(OP_LOADBOOL, r, val.u.i);
		else if (val.type == OT_NULL) emit(OP_LOADNULL, r, 1);
		else if (val.type == OT_FLOAT) {
			int32_t bits;
			memcpy(&bits, &val.u.f, 4);
			emit(OP_LOADF, r, 0, 0, bits);
		}
		else emit(OP_LOADK, r, 0, 0, constant(val));
		e.k = exp_t::REG;
		e.reg = r;
	}

	// --- expressions ---
	void expression(exp_t& e)
	{
		nesting_t guard(*this);
		assignment(e);
	}
	void comma_expression(exp_t& e)
	{
		const int32_t start = fs->freereg;
		expression(e);
		while (lex.token == ',') {
			advance();
			free_exp(e);
			fs->freereg = start;
			expression(e);
		}
	}
	void assignment(exp_t& e);
	void ternary(exp_t& e);
	void binary(exp_t& e, int level);
	void unary(exp_t& e);
	void postfix(exp_t& e);
	void primary(exp_t& e);
	void call(exp_t& e);
	void prefix_incdec(exp_t& e, int delta);
	void table_constructor(exp_t& e, int close_tok);
	void array_constructor(exp_t& e);
	void function_literal(exp_t& e, const sq_value_t& name, bool lambda);
	void class_expression(exp_t& e);
	void delete_expression(exp_t& e);
	void resolve_identifier(exp_t& e, const sq_value_t& name);
	bool constant_literal(sq_value_t& out);

	// --- statements ---
	void statements_until(int end);
	void statement();
	void end_statement();
	void block();
	void scoped_statement()
	{
		const size_t n = fs->locals.size();
		statement();
		end_scope(n);
	}
	void local_statement();
	void if_statement();
	void while_statement();
	void do_statement();
	void for_statement();
	void foreach_statement();
	void switch_statement();
	void break_continue(bool is_break);
	void return_statement();
	void yield_statement();
	void try_statement();
	void function_statement();
	void class_statement();
	void const_statement();
	void enum_statement();
	void begin_loop(loop_t& l, bool is_switch)
	{
		l.nlocals = fs->locals.size();
		l.ntraps = fs->ntraps;
		l.is_switch = is_switch;
		fs->loops.push_back(&l);
	}
	void end_loop(loop_t& l, int32_t continue_target, int32_t break_target)
	{
		for (int32_t j : l.breaks) patch(j, break_target);
		for (int32_t j : l.continues) patch(j, continue_target);
		fs->loops.pop_back();
	}
	void emit_line_marker()
	{
		if (v->shared->debuginfo && fs->last_line_op != int32_t(lex.line)) {
			fs->last_line_op = int32_t(lex.line);
			emit(OP_LINE, 0, 0, 0, int32_t(lex.line));
		}
	}

	// --- functions ---
	void open_function(func_state_t& f, const sq_value_t& name)
	{
		f.parent = fs;
		f.proto = new sq_funcproto_t();
		f.proto_ref = sq_value_t(f.proto);
		f.proto->name = name;
		f.proto->source = source_name;
		fs = &f;
		add_local(sq_value_t(v->shared->names.this_), 0);
	}
	void close_function(func_state_t& f)
	{
		emit(OP_RETURN, 0, 0);
		end_scope(0, false);
		fs = f.parent;
	}
	void function_body(func_state_t& f, bool lambda);
};

} // namespace sq_compiler_detail

#endif
