// The compiler's expressions: operators by precedence, calls, literals,
// functions and classes.
#include "sq_compiler.h"

#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

namespace sq_compiler_detail {

void sq_compiler_t::assignment(exp_t& e)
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

void sq_compiler_t::ternary(exp_t& e)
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

void sq_compiler_t::binary(exp_t& e, int level)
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

void sq_compiler_t::prefix_incdec(exp_t& e, int delta)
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

void sq_compiler_t::unary(exp_t& e)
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

void sq_compiler_t::delete_expression(exp_t& e)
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

void sq_compiler_t::postfix(exp_t& e)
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

void sq_compiler_t::call(exp_t& e)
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

bool sq_compiler_t::constant_literal(sq_value_t& out)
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

void sq_compiler_t::resolve_identifier(exp_t& e, const sq_value_t& name)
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

void sq_compiler_t::primary(exp_t& e)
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

void sq_compiler_t::array_constructor(exp_t& e)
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

void sq_compiler_t::table_constructor(exp_t& e, int close_tok)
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

void sq_compiler_t::function_body(func_state_t& f, bool lambda)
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

void sq_compiler_t::function_literal(exp_t& e, const sq_value_t& name, bool lambda)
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

void sq_compiler_t::class_expression(exp_t& e)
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

} // namespace sq_compiler_detail
