#include "sq_compiler.h"

#include "sq_function.h"
#include "sq_lexer.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

#include <memory>
#include <vector>

namespace {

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
};

class compiler_t {
public:
	compiler_t(SQVM* vm, const char* src, SQInteger len, const char* source)
		: v(vm), lex(src, len), source_name(vm->make_string(source)) {}

	sq_value_t compile_main();

private:
	SQVM* v;
	sq_lexer_t lex;
	sq_value_t source_name;
	func_state_t* fs = nullptr;
	SQInteger tok_line = 1; // line of the last consumed token
	int depth = 0;          // nesting of expressions and statements

	// Bounds the recursion of the parser on deeply nested source.
	struct nesting_t {
		compiler_t& c;
		explicit nesting_t(compiler_t& cc) : c(cc)
		{
			if (++c.depth > 200) {
				c.depth--;
				c.error("expression or statement nested too deeply");
			}
		}
		~nesting_t() { c.depth--; }
	};

	// --- tokens ---
	[[noreturn]] void error(const std::string& msg) { throw compile_error_t{msg, lex.line, lex.column}; }
	void advance()
	{
		tok_line = lex.line;
		if (!lex.next()) throw compile_error_t{lex.error(), lex.line, lex.column};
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

	int32_t constant(const sq_value_t& val)
	{
		std::vector<sq_value_t>& k = fs->proto->consts;
		for (size_t i = 0; i < k.size(); i++) {
			if (sq_raw_equal(k[i], val)) return int32_t(i);
		}
		k.push_back(val);
		return int32_t(k.size() - 1);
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

void compiler_t::assignment(exp_t& e)
{
	const int32_t start = fs->freereg;
	ternary(e);
	const int t = lex.token;
	if (t != '=' && t != TK_NEWSLOT && t != TK_PLUSEQ && t != TK_MINUSEQ && t != TK_MULEQ && t != TK_DIVEQ && t != TK_MODEQ) return;
	if (t == TK_NEWSLOT) {
		if (e.k != exp_t::FIELD && e.k != exp_t::FIELDK && e.k != exp_t::VAR && e.k != exp_t::ROOT) error("can't 'create' a local slot");
		advance();
		exp_t target = e;
		if (target.k == exp_t::ROOT) {
			const int32_t rr = alloc_reg();
			emit(OP_LOADROOT, rr);
			target.k = exp_t::FIELDK;
			target.reg = rr;
		}
		if (target.k == exp_t::VAR) {
			target.k = exp_t::FIELDK;
			target.reg = 0;
		}
		if (target.k == exp_t::FIELDK) {
			// the key must sit in a register for NEWSLOT
			const int32_t kr = alloc_reg();
			emit(OP_LOADK, kr, 0, 0, target.key);
			target.k = exp_t::FIELD;
			target.key = kr;
		}
		exp_t val;
		expression(val);
		const int32_t vr = to_anyreg(val);
		emit(OP_NEWSLOT, target.reg, target.key, vr);
		exp_t res = val;
		settle(res, start);
		e = res;
		return;
	}
	if (!assignable(e)) error("can't assign expression");
	advance();
	if (t == '=') {
		exp_t val;
		const int32_t val_pc = pc();
		expression(val);
		if (e.k == exp_t::LOCAL && val.k == exp_t::REG && !val.branchy && val.reg >= nactive() && pc() > val_pc &&
			writes_only_a(fs->proto->code.back()) && fs->proto->code.back().a == val.reg) {
			// compute straight into the local
			fs->proto->code.back().a = uint8_t(e.reg);
			fs->freereg = start;
			return;
		}
		const int32_t vr = to_anyreg(val);
		store(e, vr);
		settle(val, start);
		e = val;
		return;
	}
	if (e.k == exp_t::LOCAL) {
		// compound assignment to a local works in place
		exp_t val;
		expression(val);
		const int32_t vr = to_anyreg(val);
		const uint8_t op = t == TK_PLUSEQ ? OP_ADD : t == TK_MINUSEQ ? OP_SUB : t == TK_MULEQ ? OP_MUL : t == TK_DIVEQ ? OP_DIV : OP_MOD;
		emit(op, e.reg, e.reg, vr);
		fs->freereg = start;
		return;
	}
	// compound: read, combine, write back
	exp_t cur = e;
	int32_t cr;
	{
		const int32_t r = alloc_reg();
		switch (cur.k) {
			case exp_t::LOCAL: emit(OP_MOVE, r, cur.reg); break;
			case exp_t::OUTER: emit(OP_GETOUTER, r, 0, 0, cur.key); break;
			case exp_t::VAR: emit(OP_GETVAR, r, 0, 0, cur.key); break;
			case exp_t::ROOT: emit(OP_GETROOT, r, 0, 0, cur.key); break;
			case exp_t::FIELD: emit(OP_GET, r, cur.reg, cur.key); break;
			case exp_t::FIELDK: emit(OP_GETK, r, cur.reg, 0, cur.key); break;
			default: error("can't assign expression");
		}
		cr = r;
	}
	exp_t val;
	expression(val);
	const int32_t vr = to_anyreg(val);
	const uint8_t op = t == TK_PLUSEQ ? OP_ADD : t == TK_MINUSEQ ? OP_SUB : t == TK_MULEQ ? OP_MUL : t == TK_DIVEQ ? OP_DIV : OP_MOD;
	emit(op, cr, cr, vr);
	store(e, cr);
	exp_t res;
	res.k = exp_t::REG;
	res.reg = cr;
	settle(res, start);
	e = res;
}

void compiler_t::ternary(exp_t& e)
{
	const int32_t start = fs->freereg;
	binary(e, 0);
	if (lex.token != '?') return;
	advance();
	const int32_t cr = to_anyreg(e);
	const int32_t jf = emit_jump(OP_JZ, cr);
	const int32_t target = start;
	fs->freereg = target;
	exp_t a;
	expression(a);
	to_reg(a, target);
	fs->freereg = target;
	if (target + 1 > fs->proto->stacksize) fs->proto->stacksize = target + 1;
	const int32_t jend = emit_jump(OP_JMP);
	expect(':');
	patch_here(jf);
	exp_t b;
	expression(b);
	to_reg(b, target);
	patch_here(jend);
	fs->freereg = target;
	alloc_reg();
	e = exp_t();
	e.k = exp_t::REG;
	e.reg = target;
	e.branchy = true;
}

namespace binops {
// Binary operator levels, lowest first.
struct op_t {
	int tok;
	uint8_t op;
};
const op_t level0[] = {{TK_OR, 0}};
const op_t level1[] = {{TK_AND, 0}};
const op_t level2[] = {{'|', OP_BOR}};
const op_t level3[] = {{'^', OP_BXOR}};
const op_t level4[] = {{'&', OP_BAND}};
const op_t level5[] = {{TK_EQ, OP_EQ}, {TK_NE, OP_NE}, {TK_CMP3, OP_CMP3}};
const op_t level6[] = {{'<', OP_LT}, {TK_LE, OP_LE}, {'>', OP_GT}, {TK_GE, OP_GE}, {TK_IN, OP_IN}, {TK_INSTANCEOF, OP_INSTANCEOF}};
const op_t level7[] = {{TK_SHL, OP_SHL}, {TK_SHR, OP_SHR}, {TK_USHR, OP_USHR}};
const op_t level8[] = {{'+', OP_ADD}, {'-', OP_SUB}};
const op_t level9[] = {{'*', OP_MUL}, {'/', OP_DIV}, {'%', OP_MOD}};
struct level_t {
	const op_t* ops;
	int n;
};
const level_t levels[] = {{level0, 1}, {level1, 1}, {level2, 1}, {level3, 1}, {level4, 1}, {level5, 3}, {level6, 6}, {level7, 3}, {level8, 2}, {level9, 3}};
const int nlevels = 10;
} // namespace binops

void compiler_t::binary(exp_t& e, int level)
{
	if (level >= binops::nlevels) {
		unary(e);
		return;
	}
	binary(e, level + 1);
	for (;;) {
		const binops::level_t& L = binops::levels[level];
		const binops::op_t* found = nullptr;
		for (int i = 0; i < L.n; i++) {
			if (L.ops[i].tok == lex.token) found = &L.ops[i];
		}
		if (!found) return;
		advance();
		if (found->tok == TK_AND || found->tok == TK_OR) {
			const int32_t start = fs->freereg;
			to_nextreg(e);
			const int32_t r = e.reg;
			const int32_t j = emit_jump(found->tok == TK_AND ? OP_JZ : OP_JNZ, r);
			exp_t rhs;
			fs->freereg = r;
			binary(rhs, level + 1);
			fs->freereg = r;
			to_reg(rhs, r);
			patch_here(j);
			fs->freereg = r;
			alloc_reg();
			(void)start;
			e.k = exp_t::REG;
			e.reg = r;
			e.is_this = false;
			e.branchy = true;
			continue;
		}
		const int32_t a = to_anyreg(e);
		exp_t rhs;
		const int32_t rhs_pc = pc();
		binary(rhs, level + 1);
		if ((found->op == OP_ADD || found->op == OP_SUB) && rhs.k == exp_t::REG && !rhs.branchy &&
			pc() == rhs_pc + 1 && fs->proto->code.back().op == OP_LOADI && fs->proto->code.back().a == rhs.reg) {
			// x + literal and x - literal take the literal as an immediate
			const int32_t imm = fs->proto->code.back().d;
			fs->proto->code.pop_back();
			if (!fs->proto->lines.empty() && fs->proto->lines.back().pc >= pc()) {
				fs->proto->lines.pop_back();
				fs->last_line = fs->proto->lines.empty() ? -1 : fs->proto->lines.back().line;
			}
			free_exp(rhs);
			free_exp(e);
			const int32_t r = alloc_reg();
			emit(OP_ADDI, r, a, found->op == OP_SUB ? 1 : 0, imm);
			e.k = exp_t::REG;
			e.reg = r;
			e.is_this = false;
			e.branchy = false;
			continue;
		}
		const int32_t b = to_anyreg(rhs);
		free_exp(rhs);
		free_exp(e);
		const int32_t r = alloc_reg();
		if (found->op == OP_IN) emit(OP_IN, r, a, b);
		else emit(found->op, r, a, b);
		e.k = exp_t::REG;
		e.reg = r;
		e.is_this = false;
	}
}

void compiler_t::prefix_incdec(exp_t& e, int delta)
{
	const int32_t start = fs->freereg;
	unary(e);
	if (!assignable(e)) error("can't '++' or '--' this expression");
	if (e.k == exp_t::LOCAL) {
		emit(OP_ADDI, e.reg, e.reg, 0, delta);
		return;
	}
	exp_t target = e;
	const int32_t r = alloc_reg();
	switch (target.k) {
		case exp_t::OUTER: emit(OP_GETOUTER, r, 0, 0, target.key); break;
		case exp_t::VAR: emit(OP_GETVAR, r, 0, 0, target.key); break;
		case exp_t::ROOT: emit(OP_GETROOT, r, 0, 0, target.key); break;
		case exp_t::FIELD: emit(OP_GET, r, target.reg, target.key); break;
		case exp_t::FIELDK: emit(OP_GETK, r, target.reg, 0, target.key); break;
		default: break;
	}
	emit(OP_ADDI, r, r, 0, delta);
	store(target, r);
	exp_t res;
	res.k = exp_t::REG;
	res.reg = r;
	settle(res, start);
	e = res;
}

void compiler_t::unary(exp_t& e)
{
	nesting_t guard(*this);
	const int t = lex.token;
	switch (t) {
		case '-': case '!': case '~': case TK_TYPEOF: case TK_CLONE: case TK_RESUME: {
			advance();
			if (t == '-' && (lex.token == TK_INTEGER || lex.token == TK_FLOAT)) {
				// fold negative literals, then continue with postfix operators
				sq_value_t val = lex.token == TK_INTEGER ? sq_value_t::integer(SQInteger(0u - uint32_t(lex.ival))) : sq_value_t::floating(-lex.fval);
				advance();
				load_const(e, val);
				return;
			}
			exp_t x;
			unary(x);
			const int32_t a = to_anyreg(x);
			free_exp(x);
			const int32_t r = alloc_reg();
			const uint8_t op = t == '-' ? OP_NEG : t == '!' ? OP_NOT : t == '~' ? OP_BNOT : t == TK_TYPEOF ? OP_TYPEOF : t == TK_CLONE ? OP_CLONE : OP_RESUME;
			if (op == OP_RESUME) emit(OP_RESUME, r, a);
			else emit(op, r, a);
			e.k = exp_t::REG;
			e.reg = r;
			return;
		}
		case TK_PLUSPLUS: advance(); prefix_incdec(e, 1); return;
		case TK_MINUSMINUS: advance(); prefix_incdec(e, -1); return;
		case TK_DELETE: advance(); delete_expression(e); return;
		default: postfix(e); return;
	}
}

void compiler_t::delete_expression(exp_t& e)
{
	const int32_t start = fs->freereg;
	postfix(e);
	if (e.k == exp_t::VAR) {
		e.k = exp_t::FIELDK;
		e.reg = 0;
	}
	if (e.k == exp_t::ROOT) {
		const int32_t rr = alloc_reg();
		emit(OP_LOADROOT, rr);
		e.k = exp_t::FIELDK;
		e.reg = rr;
	}
	if (e.k == exp_t::FIELDK) {
		const int32_t kr = alloc_reg();
		emit(OP_LOADK, kr, 0, 0, e.key);
		e.k = exp_t::FIELD;
		e.key = kr;
	}
	if (e.k != exp_t::FIELD) error("can't delete an expression");
	const int32_t r = alloc_reg();
	emit(OP_DELETE, r, e.reg, e.key);
	exp_t res;
	res.k = exp_t::REG;
	res.reg = r;
	settle(res, start);
	e = res;
}

void compiler_t::postfix(exp_t& e)
{
	primary(e);
	for (;;) {
		switch (lex.token) {
			case '.': {
				advance();
				if (lex.token != TK_IDENTIFIER && lex.token != TK_CONSTRUCTOR) error("expected 'IDENTIFIER'");
				const sq_value_t name = str(lex.text);
				advance();
				const bool base = e.is_base;
				const int32_t o = to_anyreg(e);
				e.k = exp_t::FIELDK;
				e.reg = o;
				e.key = constant(name);
				e.is_base = base;
				e.is_this = false;
				break;
			}
			case '[': {
				if (lex.newline_before) return;
				advance();
				const bool base = e.is_base;
				const int32_t o = to_anyreg(e);
				exp_t k;
				comma_expression(k);
				const int32_t kr = to_nextreg(k);
				expect(']');
				e.k = exp_t::FIELD;
				e.reg = o;
				e.key = kr;
				e.is_base = base;
				e.is_this = false;
				break;
			}
			case '(':
				call(e);
				break;
			case TK_PLUSPLUS:
			case TK_MINUSMINUS: {
				if (lex.newline_before) return;
				const int delta = lex.token == TK_PLUSPLUS ? 1 : -1;
				advance();
				if (!assignable(e)) error("can't '++' or '--' this expression");
				const int32_t start = e.k == exp_t::LOCAL ? fs->freereg : (e.k == exp_t::FIELD || e.k == exp_t::FIELDK) && e.reg >= nactive() ? e.reg : fs->freereg;
				exp_t target = e;
				const int32_t old = alloc_reg();
				switch (target.k) {
					case exp_t::LOCAL: emit(OP_MOVE, old, target.reg); break;
					case exp_t::OUTER: emit(OP_GETOUTER, old, 0, 0, target.key); break;
					case exp_t::VAR: emit(OP_GETVAR, old, 0, 0, target.key); break;
					case exp_t::ROOT: emit(OP_GETROOT, old, 0, 0, target.key); break;
					case exp_t::FIELD: emit(OP_GET, old, target.reg, target.key); break;
					case exp_t::FIELDK: emit(OP_GETK, old, target.reg, 0, target.key); break;
					default: break;
				}
				if (target.k == exp_t::LOCAL) {
					emit(OP_ADDI, target.reg, old, 0, delta);
				}
				else {
					const int32_t nv = alloc_reg();
					emit(OP_ADDI, nv, old, 0, delta);
					store(target, nv);
				}
				exp_t res;
				res.k = exp_t::REG;
				res.reg = old;
				settle(res, start);
				e = res;
				return;
			}
			default:
				return;
		}
	}
}

void compiler_t::call(exp_t& e)
{
	// Layout: function in r, this in r+1, the arguments after it.
	int32_t r;
	if (e.k == exp_t::FIELDK || e.k == exp_t::FIELD) {
		const bool obj_temp = e.reg >= nactive();
		const bool pass_this = e.is_base;
		if (e.k == exp_t::FIELDK) {
			if (obj_temp) {
				r = e.reg;
				fs->freereg = r + 1;
				alloc_reg();
				emit(OP_MOVE, r + 1, r);
				emit(OP_GETK, r, r + 1, 0, e.key);
			}
			else {
				r = alloc_reg();
				alloc_reg();
				emit(OP_GETK, r, e.reg, 0, e.key);
				emit(OP_MOVE, r + 1, e.reg);
			}
		}
		else {
			if (obj_temp) {
				r = e.reg;
				const int32_t t = alloc_reg();
				emit(OP_GET, t, r, e.key);
				emit(OP_MOVE, r + 1, r);
				emit(OP_MOVE, r, t);
				fs->freereg = r + 2;
			}
			else {
				const int32_t kr = e.key;
				free_reg(kr);
				r = alloc_reg();
				alloc_reg();
				emit(OP_GET, r, e.reg, kr);
				emit(OP_MOVE, r + 1, e.reg);
			}
		}
		if (pass_this) emit(OP_MOVE, r + 1, 0);
	}
	else {
		r = to_nextreg(e);
		const int32_t t = alloc_reg();
		emit(OP_MOVE, t, 0);
	}
	advance(); // '('
	int32_t nargs = 1;
	while (lex.token != ')') {
		exp_t a;
		expression(a);
		to_nextreg(a);
		nargs++;
		if (lex.token == ',') {
			advance();
			if (lex.token == ')') error("expression expected, found ')'");
		}
		else if (lex.token != ')') error("expected ')' or ','");
	}
	advance();
	emit(OP_CALL, r, nargs);
	fs->freereg = r + 1;
	e.k = exp_t::REG;
	e.reg = r;
	e.is_base = false;
	e.is_this = false;
}

bool compiler_t::constant_literal(sq_value_t& out)
{
	bool neg = false;
	if (lex.token == '-') {
		neg = true;
		advance();
	}
	switch (lex.token) {
		case TK_INTEGER: out = sq_value_t::integer(neg ? SQInteger(0u - uint32_t(lex.ival)) : lex.ival); break;
		case TK_FLOAT: out = sq_value_t::floating(neg ? -lex.fval : lex.fval); break;
		case TK_STRING_LITERAL: if (neg) return false; out = str(lex.text); break;
		case TK_TRUE: case TK_FALSE: if (neg) return false; out = sq_value_t::boolean(lex.token == TK_TRUE); break;
		case TK_NULL: if (neg) return false; out = sq_value_t(); break;
		default: return false;
	}
	advance();
	return true;
}

void compiler_t::resolve_identifier(exp_t& e, const sq_value_t& name)
{
	const int32_t l = find_local(fs, name);
	if (l >= 0) {
		e.k = exp_t::LOCAL;
		e.reg = fs->locals[size_t(l)].reg;
		return;
	}
	const int32_t o = find_outer(fs, name);
	if (o >= 0) {
		e.k = exp_t::OUTER;
		e.key = o;
		return;
	}
	sq_table_t* ct = v->shared->const_table.type == OT_TABLE ? v->shared->const_table.table() : nullptr;
	sq_value_t cval;
	if (ct && ct->get(name, cval)) {
		if (cval.type == OT_TABLE && lex.token == '.') {
			// enum member, substituted now
			advance();
			const sq_value_t member = expect_identifier();
			sq_value_t mval;
			if (!cval.table()->get(member, mval)) error("invalid enum member");
			load_const(e, mval);
			return;
		}
		load_const(e, cval);
		return;
	}
	e.k = exp_t::VAR;
	e.key = constant(name);
}

void compiler_t::primary(exp_t& e)
{
	e = exp_t();
	switch (lex.token) {
		case TK_IDENTIFIER: {
			const sq_value_t name = str(lex.text);
			advance();
			resolve_identifier(e, name);
			return;
		}
		case TK_CONSTRUCTOR: {
			// `constructor` names the member inside class bodies and method calls
			advance();
			e.k = exp_t::VAR;
			e.key = constant(sq_value_t(v->shared->names.constructor));
			return;
		}
		case TK_THIS:
			advance();
			e.k = exp_t::LOCAL;
			e.reg = 0;
			e.is_this = true;
			return;
		case TK_BASE: {
			advance();
			const int32_t r = alloc_reg();
			emit(OP_GETBASE, r);
			e.k = exp_t::REG;
			e.reg = r;
			e.is_base = true;
			return;
		}
		case TK_DOUBLECOLON: {
			advance();
			const sq_value_t name = expect_identifier();
			e.k = exp_t::ROOT;
			e.key = constant(name);
			return;
		}
		case TK_INTEGER: load_const(e, sq_value_t::integer(lex.ival)); advance(); return;
		case TK_FLOAT: load_const(e, sq_value_t::floating(lex.fval)); advance(); return;
		case TK_STRING_LITERAL: load_const(e, str(lex.text)); advance(); return;
		case TK_TRUE: case TK_FALSE: load_const(e, sq_value_t::boolean(lex.token == TK_TRUE)); advance(); return;
		case TK_NULL: load_const(e, sq_value_t()); advance(); return;
		case TK_LINE_MACRO: load_const(e, sq_value_t::integer(lex.line)); advance(); return;
		case TK_FILE_MACRO: load_const(e, source_name); advance(); return;
		case '(': {
			advance();
			const int32_t start = fs->freereg;
			comma_expression(e);
			settle(e, start);
			expect(')');
			return;
		}
		case '[': advance(); array_constructor(e); return;
		case '{': advance(); table_constructor(e, '}'); return;
		case TK_FUNCTION: advance(); function_literal(e, sq_value_t(), false); return;
		case '@': advance(); function_literal(e, sq_value_t(), true); return;
		case TK_CLASS: advance(); class_expression(e); return;
		case '-': case '!': case '~': case TK_TYPEOF: case TK_CLONE: case TK_RESUME: case TK_DELETE:
		case TK_PLUSPLUS: case TK_MINUSMINUS:
			unary(e);
			return;
		default:
			if (lex.token == TK_EOF) error("unexpected end of file");
			error("expression expected");
	}
}

void compiler_t::array_constructor(exp_t& e)
{
	const int32_t r = alloc_reg();
	const int32_t at = emit(OP_NEWARRAY, r);
	int32_t n = 0;
	while (lex.token != ']') {
		exp_t x;
		expression(x);
		const int32_t xr = to_anyreg(x);
		emit(OP_APPEND, r, xr);
		free_exp(x);
		n++;
		if (lex.token == ',') advance();
		else if (lex.token != ']') error("expected ']' or ','");
	}
	advance();
	fs->proto->code[size_t(at)].d = n;
	e.k = exp_t::REG;
	e.reg = r;
}

void compiler_t::table_constructor(exp_t& e, int close_tok)
{
	const int32_t r = alloc_reg();
	const int32_t at = emit(OP_NEWTABLE, r);
	int32_t n = 0;
	while (lex.token != close_tok) {
		const int32_t kr = alloc_reg();
		exp_t val;
		if (lex.token == TK_FUNCTION) {
			advance();
			const sq_value_t name = expect_identifier();
			emit(OP_LOADK, kr, 0, 0, constant(name));
			function_literal(val, name, false);
		}
		else if (lex.token == '[') {
			advance();
			exp_t k;
			comma_expression(k);
			to_reg(k, kr);
			fs->freereg = kr + 1;
			expect(']');
			expect('=');
			expression(val);
		}
		else if (lex.token == TK_STRING_LITERAL) {
			emit(OP_LOADK, kr, 0, 0, constant(str(lex.text)));
			advance();
			expect(':');
			expression(val);
		}
		else {
			const sq_value_t name = expect_identifier();
			emit(OP_LOADK, kr, 0, 0, constant(name));
			expect('=');
			expression(val);
		}
		const int32_t vr = to_anyreg(val);
		emit(OP_NEWSLOT, r, kr, vr);
		fs->freereg = kr;
		n++;
		if (lex.token == ',') advance();
	}
	advance();
	fs->proto->code[size_t(at)].d = n;
	e.k = exp_t::REG;
	e.reg = r;
}

void compiler_t::function_body(func_state_t& f, bool lambda)
{
	if (lambda) {
		exp_t x;
		expression(x);
		const int32_t r = to_anyreg(x);
		emit(OP_RETURN, r, 1);
	}
	else {
		if (lex.token != '{') error("expected '{'");
		advance();
		statements_until('}');
		advance();
	}
	(void)f;
}

void compiler_t::function_literal(exp_t& e, const sq_value_t& name, bool lambda)
{
	expect('(');
	func_state_t* parent = fs;
	const int32_t defaults_start = parent->freereg;
	int32_t ndefaults = 0;
	func_state_t f;
	open_function(f, name);
	while (lex.token != ')') {
		if (lex.token == TK_VARPARAMS) {
			advance();
			f.proto->varargs = true;
			if (lex.token != ')') error("expected ')'");
			break;
		}
		const sq_value_t pname = expect_identifier();
		add_local(pname);
		f.proto->param_names.push_back(pname);
		f.proto->nparams++;
		if (lex.token == '=') {
			advance();
			fs = parent;
			exp_t d;
			expression(d);
			to_nextreg(d);
			fs = &f;
			ndefaults++;
		}
		else if (ndefaults > 0) {
			error("expected '='");
		}
		if (lex.token == ',') advance();
		else if (lex.token != ')') error("expected ')' or ','");
	}
	advance();
	f.proto->ndefaults = ndefaults;
	if (f.proto->varargs) add_local(sq_value_t(v->shared->names.vargv));
	function_body(f, lambda);
	close_function(f);
	parent->proto->protos.push_back(f.proto_ref);
	parent->freereg = defaults_start;
	const int32_t r = alloc_reg();
	emit(OP_CLOSURE, r, defaults_start, 0, int32_t(parent->proto->protos.size() - 1));
	e.k = exp_t::REG;
	e.reg = r;
}

void compiler_t::class_expression(exp_t& e)
{
	const int32_t r = alloc_reg();
	int32_t base = SQ_NO_REG, attrs = SQ_NO_REG;
	if (accept(TK_EXTENDS)) {
		exp_t b;
		postfix(b);
		base = to_nextreg(b);
	}
	if (lex.token == TK_ATTR_OPEN) {
		advance();
		exp_t a;
		table_constructor(a, TK_ATTR_CLOSE);
		attrs = a.reg;
	}
	expect('{');
	emit(OP_CLASS, r, base, attrs);
	fs->freereg = r + 1;
	while (lex.token != '}') {
		int32_t mattrs = SQ_NO_REG;
		const int32_t start = fs->freereg;
		if (lex.token == TK_ATTR_OPEN) {
			advance();
			exp_t a;
			table_constructor(a, TK_ATTR_CLOSE);
			mattrs = a.reg;
		}
		bool is_static = false;
		if (accept(TK_STATIC)) is_static = true;
		const int32_t kr = alloc_reg();
		exp_t val;
		if (lex.token == TK_FUNCTION) {
			advance();
			const sq_value_t name = expect_identifier();
			emit(OP_LOADK, kr, 0, 0, constant(name));
			function_literal(val, name, false);
		}
		else if (lex.token == TK_CONSTRUCTOR) {
			advance();
			const sq_value_t name(v->shared->names.constructor);
			emit(OP_LOADK, kr, 0, 0, constant(name));
			function_literal(val, name, false);
		}
		else if (lex.token == '[') {
			advance();
			exp_t k;
			comma_expression(k);
			to_reg(k, kr);
			fs->freereg = kr + 1;
			expect(']');
			expect('=');
			expression(val);
		}
		else {
			const sq_value_t name = expect_identifier();
			emit(OP_LOADK, kr, 0, 0, constant(name));
			expect('=');
			expression(val);
		}
		const int32_t vr = to_anyreg(val);
		emit(OP_NEWMEMBER, r, kr, vr, (mattrs & 0xff) | (is_static ? 0x100 : 0));
		fs->freereg = start;
		if (lex.token == ';' || lex.token == ',') advance();
	}
	advance();
	fs->freereg = r + 1;
	e.k = exp_t::REG;
	e.reg = r;
}

// --- statements ---

void compiler_t::statements_until(int end)
{
	while (lex.token != end) {
		if (lex.token == TK_EOF) error("unexpected end of file");
		statement();
		fs->freereg = nactive();
	}
}

void compiler_t::end_statement()
{
	if (lex.token == ';') {
		advance();
		return;
	}
	if (lex.token == '}' || lex.token == TK_EOF || lex.newline_before) return;
	if (lex.token == TK_CASE || lex.token == TK_DEFAULT) return;
	error("end of statement expected (; or lf)");
}

void compiler_t::block()
{
	expect('{');
	const size_t n = fs->locals.size();
	statements_until('}');
	advance();
	end_scope(n);
}

void compiler_t::statement()
{
	nesting_t guard(*this);
	emit_line_marker();
	switch (lex.token) {
		case ';': advance(); return;
		case '{': block(); return;
		case TK_LOCAL: advance(); local_statement(); end_statement(); return;
		case TK_IF: advance(); if_statement(); return;
		case TK_WHILE: advance(); while_statement(); return;
		case TK_DO: advance(); do_statement(); end_statement(); return;
		case TK_FOR: advance(); for_statement(); return;
		case TK_FOREACH: advance(); foreach_statement(); return;
		case TK_SWITCH: advance(); switch_statement(); return;
		case TK_BREAK: advance(); break_continue(true); end_statement(); return;
		case TK_CONTINUE: advance(); break_continue(false); end_statement(); return;
		case TK_RETURN: advance(); return_statement(); end_statement(); return;
		case TK_YIELD: advance(); yield_statement(); end_statement(); return;
		case TK_TRY: advance(); try_statement(); return;
		case TK_THROW: {
			advance();
			exp_t x;
			comma_expression(x);
			emit(OP_THROW, to_anyreg(x));
			end_statement();
			return;
		}
		case TK_FUNCTION: advance(); function_statement(); return;
		case TK_CLASS: advance(); class_statement(); return;
		case TK_CONST: advance(); const_statement(); end_statement(); return;
		case TK_ENUM: advance(); enum_statement(); return;
		default: {
			exp_t x;
			stmt_start = pc();
			comma_expression(x);
			if (x.k == exp_t::FIELD || x.k == exp_t::FIELDK || x.k == exp_t::VAR || x.k == exp_t::OUTER || x.k == exp_t::ROOT) discharge(x);
			drop_statement_value(x);
			end_statement();
			return;
		}
	}
}

void compiler_t::local_statement()
{
	if (accept(TK_FUNCTION)) {
		const sq_value_t name = expect_identifier();
		const int32_t r = add_local(name);
		exp_t f;
		function_literal(f, name, false);
		to_reg(f, r);
		fs->freereg = nactive();
		return;
	}
	for (;;) {
		const sq_value_t name = expect_identifier();
		if (accept('=')) {
			const int32_t r = fs->freereg;
			exp_t x;
			expression(x);
			fs->freereg = r;
			alloc_reg();
			fs->freereg = r;
			to_reg(x, r);
			add_local(name, r);
		}
		else {
			const int32_t r = alloc_reg();
			emit(OP_LOADNULL, r, 1);
			fs->freereg = r;
			add_local(name, r);
		}
		if (!accept(',')) break;
	}
}

void compiler_t::if_statement()
{
	expect('(');
	exp_t c;
	const int32_t cond_start = pc();
	comma_expression(c);
	const int32_t cr = to_anyreg(c);
	free_exp(c);
	expect(')');
	const int32_t jf = jump_if_false(cr, cond_start, c);
	fs->freereg = nactive();
	scoped_statement();
	if (lex.token == ';') advance();
	if (lex.token == TK_ELSE) {
		advance();
		const int32_t jend = emit_jump(OP_JMP);
		patch_here(jf);
		scoped_statement();
		patch_here(jend);
	}
	else {
		patch_here(jf);
	}
}

void compiler_t::while_statement()
{
	const int32_t start = pc();
	expect('(');
	exp_t c;
	comma_expression(c);
	const int32_t cr = to_anyreg(c);
	free_exp(c);
	expect(')');
	const int32_t jf = jump_if_false(cr, start, c);
	fs->freereg = nactive();
	loop_t l;
	begin_loop(l, false);
	scoped_statement();
	emit_jump_to(start);
	patch_here(jf);
	end_loop(l, start, pc());
}

void compiler_t::do_statement()
{
	const int32_t start = pc();
	loop_t l;
	begin_loop(l, false);
	scoped_statement();
	expect(TK_WHILE);
	const int32_t cond = pc();
	expect('(');
	exp_t c;
	comma_expression(c);
	const int32_t cr = to_anyreg(c);
	free_exp(c);
	expect(')');
	emit(OP_JNZ, cr, 0, 0, start - (pc() + 1));
	end_loop(l, cond, pc());
}

void compiler_t::for_statement()
{
	expect('(');
	const size_t n = fs->locals.size();
	if (lex.token == TK_LOCAL) {
		advance();
		local_statement();
	}
	else if (lex.token != ';') {
		exp_t x;
		comma_expression(x);
		fs->freereg = nactive();
	}
	expect(';');
	const int32_t start = pc();
	int32_t jf = -1;
	if (lex.token != ';') {
		exp_t c;
		const int32_t cond_start = pc();
		comma_expression(c);
		const int32_t cr = to_anyreg(c);
		free_exp(c);
		jf = jump_if_false(cr, cond_start, c);
		fs->freereg = nactive();
	}
	expect(';');
	// the increment is compiled now and moved behind the body
	std::vector<sq_instr_t> inc_code;
	std::vector<sq_line_info_t> inc_lines;
	const size_t code_mark = fs->proto->code.size();
	const size_t line_mark = fs->proto->lines.size();
	if (lex.token != ')') {
		exp_t x;
		stmt_start = pc();
		comma_expression(x);
		if (x.k != exp_t::LOCAL && x.k != exp_t::REG) discharge(x);
		drop_statement_value(x);
		fs->freereg = nactive();
	}
	expect(')');
	inc_code.assign(fs->proto->code.begin() + long(code_mark), fs->proto->code.end());
	inc_lines.assign(fs->proto->lines.begin() + long(line_mark), fs->proto->lines.end());
	fs->proto->code.resize(code_mark);
	fs->proto->lines.resize(line_mark);
	fs->last_line = -1;
	loop_t l;
	begin_loop(l, false);
	scoped_statement();
	const int32_t cont = pc();
	for (sq_line_info_t li : inc_lines) {
		li.pc = li.pc - int32_t(code_mark) + cont;
		fs->proto->lines.push_back(li);
	}
	for (const sq_instr_t& i : inc_code) fs->proto->code.push_back(i);
	fs->last_line = -1;
	emit_jump_to(start);
	if (jf >= 0) patch_here(jf);
	end_loop(l, cont, pc());
	end_scope(n);
}

void compiler_t::foreach_statement()
{
	expect('(');
	sq_value_t key_name, val_name = expect_identifier();
	if (accept(',')) {
		key_name = val_name;
		val_name = expect_identifier();
	}
	expect(TK_IN);
	const size_t n = fs->locals.size();
	const int32_t r = fs->freereg;
	exp_t c;
	comma_expression(c);
	fs->freereg = r;
	to_reg(c, r);
	expect(')');
	add_local(str("@container"), r);
	add_local(str("@iterator"), r + 1);
	add_local(key_name.type == OT_STRING ? key_name : str("@index"), r + 2);
	add_local(val_name, r + 3);
	emit(OP_LOADNULL, r + 1, 3);
	const int32_t start = emit(OP_FOREACH, r);
	loop_t l;
	begin_loop(l, false);
	scoped_statement();
	emit_jump_to(start);
	patch_here(start);
	end_loop(l, start, pc());
	end_scope(n);
}

void compiler_t::switch_statement()
{
	expect('(');
	const size_t n = fs->locals.size();
	const int32_t r = fs->freereg;
	exp_t c;
	comma_expression(c);
	fs->freereg = r;
	to_reg(c, r);
	add_local(str("@switch"), r);
	expect(')');
	expect('{');
	loop_t l;
	begin_loop(l, true);
	int32_t next_test = -1, fall = -1;
	while (lex.token == TK_CASE) {
		advance();
		if (next_test >= 0) patch_here(next_test);
		exp_t x;
		expression(x);
		const int32_t xr = to_anyreg(x);
		free_exp(x);
		const int32_t t = alloc_reg();
		emit(OP_EQ, t, r, xr);
		next_test = emit_jump(OP_JZ, t);
		fs->freereg = nactive();
		expect(':');
		if (fall >= 0) patch_here(fall);
		const size_t bn = fs->locals.size();
		while (lex.token != TK_CASE && lex.token != TK_DEFAULT && lex.token != '}') {
			if (lex.token == TK_EOF) error("unexpected end of file");
			statement();
			fs->freereg = nactive();
		}
		end_scope(bn);
		fall = emit_jump(OP_JMP);
	}
	if (lex.token == TK_DEFAULT) {
		advance();
		expect(':');
		if (next_test >= 0) patch_here(next_test);
		next_test = -1;
		if (fall >= 0) patch_here(fall);
		fall = -1;
		const size_t bn = fs->locals.size();
		statements_until('}');
		end_scope(bn);
	}
	expect('}');
	if (next_test >= 0) patch_here(next_test);
	if (fall >= 0) patch_here(fall);
	end_loop(l, pc(), pc());
	end_scope(n);
}

void compiler_t::break_continue(bool is_break)
{
	loop_t* target = nullptr;
	for (size_t i = fs->loops.size(); i-- > 0;) {
		if (is_break || !fs->loops[i]->is_switch) {
			target = fs->loops[i];
			break;
		}
	}
	if (!target) error(is_break ? "'break' has to be in a loop block" : "'continue' has to be in a loop block");
	if (fs->ntraps > target->ntraps) emit(OP_POPTRAP, 0, fs->ntraps - target->ntraps);
	// close the locals of the scopes being left, if any were captured
	bool captured = false;
	int32_t lowest = -1;
	for (size_t i = target->nlocals; i < fs->locals.size(); i++) {
		captured = captured || fs->locals[i].captured;
		if (lowest < 0) lowest = fs->locals[i].reg;
	}
	if (lowest >= 0) emit(OP_CLOSE, lowest);
	(void)captured;
	const int32_t j = emit_jump(OP_JMP);
	if (is_break) target->breaks.push_back(j);
	else target->continues.push_back(j);
}

void compiler_t::return_statement()
{
	if (lex.token == ';' || lex.token == '}' || lex.newline_before || lex.token == TK_EOF) {
		emit(OP_RETURN, 0, 0);
		return;
	}
	exp_t x;
	const int32_t start = pc();
	comma_expression(x);
	const bool is_temp = x.k == exp_t::REG;
	const int32_t r = to_anyreg(x);
	if (is_temp && pc() > start && fs->proto->code.back().op == OP_CALL && fs->proto->code.back().a == r &&
		fs->ntraps == 0 && !fs->proto->generator) {
		fs->proto->code.back().op = OP_TAILCALL;
		emit(OP_RETURN, r, 1);
		return;
	}
	emit(OP_RETURN, r, 1);
}

void compiler_t::yield_statement()
{
	if (!fs->parent) error("cannot yield from the main function");
	fs->proto->generator = true;
	if (lex.token == ';' || lex.token == '}' || lex.newline_before || lex.token == TK_EOF) {
		emit(OP_YIELD, 0, 0);
		return;
	}
	exp_t x;
	comma_expression(x);
	emit(OP_YIELD, to_anyreg(x), 1);
}

void compiler_t::try_statement()
{
	const int32_t catch_reg = nactive();
	const int32_t trap = emit(OP_PUSHTRAP, catch_reg);
	fs->ntraps++;
	if (catch_reg + 1 > fs->proto->stacksize) fs->proto->stacksize = catch_reg + 1;
	scoped_statement();
	fs->ntraps--;
	emit(OP_POPTRAP, 0, 1);
	const int32_t jend = emit_jump(OP_JMP);
	patch_here(trap);
	expect(TK_CATCH);
	expect('(');
	const sq_value_t name = expect_identifier();
	expect(')');
	const size_t n = fs->locals.size();
	add_local(name, catch_reg);
	scoped_statement();
	end_scope(n);
	patch_here(jend);
}

void compiler_t::function_statement()
{
	// function a::b::c(...) is a.b.c <- function(...)
	sq_value_t name = expect_identifier();
	exp_t obj;
	obj.k = exp_t::LOCAL;
	obj.reg = 0;
	bool first = true;
	while (lex.token == TK_DOUBLECOLON) {
		advance();
		if (first) {
			resolve_identifier(obj, name);
			first = false;
		}
		else {
			const int32_t o = to_anyreg(obj);
			obj.k = exp_t::FIELDK;
			obj.reg = o;
			obj.key = constant(name);
		}
		name = expect_identifier();
	}
	const int32_t o = to_anyreg(obj);
	const int32_t kr = alloc_reg();
	emit(OP_LOADK, kr, 0, 0, constant(name));
	exp_t f;
	function_literal(f, name, false);
	emit(OP_NEWSLOT, o, kr, to_anyreg(f));
	fs->freereg = nactive();
}

void compiler_t::class_statement()
{
	// class a.b.c ... is a.b.c <- class ...
	exp_t target;
	const sq_value_t first = expect_identifier();
	if (lex.token == '.') {
		resolve_identifier(target, first);
		while (accept('.')) {
			const sq_value_t name = expect_identifier();
			const int32_t o = to_anyreg(target);
			target.k = exp_t::FIELDK;
			target.reg = o;
			target.key = constant(name);
		}
	}
	else {
		target.k = exp_t::FIELDK;
		target.reg = 0;
		target.key = constant(first);
	}
	const int32_t kr = alloc_reg();
	emit(OP_LOADK, kr, 0, 0, target.key);
	exp_t c;
	class_expression(c);
	emit(OP_NEWSLOT, target.reg, kr, to_anyreg(c));
	fs->freereg = nactive();
}

void compiler_t::const_statement()
{
	const sq_value_t name = expect_identifier();
	expect('=');
	sq_value_t val;
	if (!constant_literal(val)) error("scalar expected : integer,float or string");
	sq_table_t* ct = v->shared->const_table.type == OT_TABLE ? v->shared->const_table.table() : nullptr;
	if (ct) ct->newslot(name, val);
}

void compiler_t::enum_statement()
{
	const sq_value_t name = expect_identifier();
	expect('{');
	sq_value_t table(new sq_table_t(v->shared));
	SQInteger next = 0;
	while (lex.token != '}') {
		const sq_value_t member = expect_identifier();
		sq_value_t val;
		if (accept('=')) {
			if (!constant_literal(val)) error("scalar expected : integer,float or string");
			if (val.type == OT_INTEGER) next = val.u.i + 1;
		}
		else {
			val = sq_value_t::integer(next);
			next = SQInteger(uint32_t(next) + 1u);
		}
		table.table()->newslot(member, val);
		if (lex.token == ',') advance();
	}
	advance();
	sq_table_t* ct = v->shared->const_table.type == OT_TABLE ? v->shared->const_table.table() : nullptr;
	if (ct) ct->newslot(name, table);
}

sq_value_t compiler_t::compile_main()
{
	func_state_t f;
	open_function(f, str("main"));
	f.proto->varargs = true;
	add_local(sq_value_t(v->shared->names.vargv));
	advance();
	while (lex.token != TK_EOF) {
		statement();
		fs->freereg = nactive();
	}
	close_function(f);
	return f.proto_ref;
}

} // namespace

bool sq_compile_source(SQVM* v, const char* src, SQInteger len, const char* sourcename, sq_compile_result_t& result)
{
	compiler_t c(v, src, len, sourcename ? sourcename : "unnamedbuffer");
	try {
		result.proto = c.compile_main();
		return true;
	}
	catch (const compile_error_t& e) {
		result.message = e.message;
		result.line = e.line;
		result.column = e.column;
		return false;
	}
}
