// The compiler's statements and the compilation of a whole source.
#include "sq_compiler.h"

#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

namespace sq_compiler_detail {

// --- statements ---

void sq_compiler_t::statements_until(int end)
{
	// The end token is left for the caller to consume. The end-of-file test stops an unclosed
	// block with an error, since the lexer would otherwise not reach the end token.
	while (lex.token != end) {
		if (lex.token == TK_EOF) error("unexpected end of file");
		statement();
		// Temporaries die with their statement: the next one starts allocating just above the
		// active locals.
		fs->freereg = nactive();
	}
}

void sq_compiler_t::end_statement()
{
	if (lex.token == ';') {
		advance();
		return;
	}
	// a statement that ends with a closing brace needs no separator
	if (lex.token == '}' || lex.token == TK_EOF || lex.newline_before || prev_token == '}') return;
	// A label also ends the statement before it, so `case 1: x = 1 case 2:` parses on one line.
	if (lex.token == TK_CASE || lex.token == TK_DEFAULT) return;
	error("end of statement expected (; or lf)");
}

void sq_compiler_t::block()
{
	expect('{');
	const size_t n = fs->locals.size();
	statements_until('}');
	advance();
	// The brace is consumed first, so a close instruction emitted for captured locals carries the
	// line of the brace.
	end_scope(n);
}

void sq_compiler_t::statement()
{
	nesting_t guard(*this);
	// Runs before the keyword is consumed, because the marker takes its line from the current
	// token.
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
			// Marks where this statement's code begins, so that drop_statement_value does not
			// rewrite instructions of the statement before it.
			stmt_start = pc();
			comma_expression(x);
			// These kinds have emitted no read yet. Discharging them makes a bare `a.b` perform
			// its lookup at run time, while a bare local needs no code.
			if (x.k == exp_t::FIELD || x.k == exp_t::FIELDK || x.k == exp_t::VAR || x.k == exp_t::OUTER || x.k == exp_t::ROOT) discharge(x);
			drop_statement_value(x);
			end_statement();
			return;
		}
	}
}

void sq_compiler_t::local_statement()
{
	if (accept(TK_FUNCTION)) {
		const sq_value_t name = expect_identifier();
		// The name is declared before the body is compiled, so the function can capture itself and
		// recurse.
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
			// The local is declared after its initializer, so in `local x = x` the right-hand x is
			// still the outer one. The value must end up in r, the first free register, because
			// locals occupy consecutive registers.
			const int32_t r = fs->freereg;
			exp_t x;
			expression(x);
			fs->freereg = r;
			// Allocating and then giving r back applies the register limit and raises stacksize.
			// to_reg needs r free again, so that a pending read is loaded straight into it.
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

// An else-if chain is compiled in a loop rather than by recursion, so a
// chain of any length needs no more C stack than one branch.
void sq_compiler_t::if_statement()
{
	// One pending jump for each branch that is followed by an else; all are patched to the end of
	// the chain.
	std::vector<int32_t> ends;
	for (;;) {
		expect('(');
		exp_t c;
		const int32_t cond_start = pc();
		comma_expression(c);
		const int32_t cr = to_anyreg(c);
		// The register is released before the jump that tests it. That holds because no
		// instruction is emitted in between to overwrite it.
		free_exp(c);
		expect(')');
		const int32_t jf = jump_if_false(cr, cond_start, c);
		fs->freereg = nactive();
		scoped_statement();
		// A block does not consume a separator, so this lets `if (a) {}; else {}` keep its else.
		if (lex.token == ';') advance();
		if (lex.token != TK_ELSE) {
			patch_here(jf);
			break;
		}
		advance();
		// The jump over the else part is emitted before jf is patched, so a false condition lands
		// behind it, on the else part itself.
		ends.push_back(emit_jump(OP_JMP));
		patch_here(jf);
		if (lex.token != TK_IF) {
			scoped_statement();
			break;
		}
		// The nested `if` does not pass through statement(), so its line marker is emitted here.
		emit_line_marker();
		advance();
	}
	for (const int32_t j : ends) patch_here(j);
}

void sq_compiler_t::while_statement()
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
	// The condition is evaluated again on each pass, so both the back jump and `continue` go to
	// start. jf is patched after the back jump, which puts the exit behind the loop.
	emit_jump_to(start);
	patch_here(jf);
	end_loop(l, start, pc());
}

void sq_compiler_t::do_statement()
{
	const int32_t start = pc();
	loop_t l;
	begin_loop(l, false);
	scoped_statement();
	expect(TK_WHILE);
	// `continue` must still test the condition, so its target is here and not the top of the body.
	const int32_t cond = pc();
	expect('(');
	exp_t c;
	comma_expression(c);
	const int32_t cr = to_anyreg(c);
	free_exp(c);
	expect(')');
	// Displacements count from the following instruction: with start at 10 and this jump at 20,
	// the offset is 10 - 21 = -11.
	emit(OP_JNZ, cr, 0, 0, start - (pc() + 1));
	end_loop(l, cond, pc());
}

void sq_compiler_t::for_statement()
{
	expect('(');
	const size_t n = fs->locals.size();
	if (lex.token == TK_LOCAL) {
		advance();
		// Called without end_statement, which leaves the `;` for the expect below.
		local_statement();
	}
	else if (lex.token != ';') {
		exp_t x;
		comma_expression(x);
		fs->freereg = nactive();
	}
	expect(';');
	const int32_t start = pc();
	// Stays -1 when the condition is empty; the loop then has no exit test to patch.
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
	// Everything emitted from these marks on belongs to the increment. It is cut out below and
	// appended after the body, giving the order condition, body, increment, jump to start. Jumps
	// inside it survive the move because their offsets are relative.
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
	// The line entries just removed may include the one last_line refers to. Resetting it forces
	// the next instruction to record its line again.
	fs->last_line = -1;
	loop_t l;
	begin_loop(l, false);
	scoped_statement();
	const int32_t cont = pc();
	for (sq_line_info_t li : inc_lines) {
		// Rebases the entry to the new position: with code_mark 10 and cont 25, an entry at 11
		// moves to 26.
		li.pc = li.pc - int32_t(code_mark) + cont;
		fs->proto->lines.push_back(li);
	}
	for (const sq_instr_t& i : inc_code) fs->proto->code.push_back(i);
	fs->last_line = -1;
	emit_jump_to(start);
	if (jf >= 0) patch_here(jf);
	end_loop(l, cont, pc());
	// Runs after the break jumps are patched, so leaving by `break` also reaches the close of a
	// captured loop variable.
	end_scope(n);
}

void sq_compiler_t::foreach_statement()
{
	expect('(');
	sq_value_t key_name, val_name = expect_identifier();
	if (accept(',')) {
		key_name = val_name;
		val_name = expect_identifier();
	}
	expect(TK_IN);
	const size_t n = fs->locals.size();
	// The loop owns four consecutive registers: container in r, iterator in r + 1, key or index in
	// r + 2, value in r + 3. OP_FOREACH is given just r, so this layout must not change.
	const int32_t r = fs->freereg;
	exp_t c;
	// Compiled before the loop variables are declared, so in `foreach (x in x)` the container is
	// the outer x.
	comma_expression(c);
	fs->freereg = r;
	to_reg(c, r);
	expect(')');
	add_local(str("@container"), r);
	add_local(str("@iterator"), r + 1);
	add_local(key_name.type == OT_STRING ? key_name : str("@index"), r + 2);
	add_local(val_name, r + 3);
	// Clears iterator, key and value, the three registers from r + 1, before the first step.
	emit(OP_LOADNULL, r + 1, 3);
	const int32_t start = emit(OP_FOREACH, r);
	loop_t l;
	begin_loop(l, false);
	scoped_statement();
	emit_jump_to(start);
	// The loop instruction doubles as the exit jump: its own offset is patched to the code behind
	// the back jump.
	patch_here(start);
	end_loop(l, start, pc());
	end_scope(n);
}

void sq_compiler_t::switch_statement()
{
	expect('(');
	const size_t n = fs->locals.size();
	const int32_t r = fs->freereg;
	exp_t c;
	comma_expression(c);
	fs->freereg = r;
	to_reg(c, r);
	// The switched value is kept as a local so that its register survives the resets of freereg
	// between statements.
	add_local(str("@switch"), r);
	expect(')');
	expect('{');
	loop_t l;
	begin_loop(l, true);
	// next_test is the failed comparison of the latest case, fall the jump at the end of its body;
	// -1 means none is pending. In `case 1: a; case 2: b;` a failed test of 1 goes to the
	// comparison with 2, while falling out of a skips that comparison and enters b.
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
	// The default label is taken after all the cases, and its body runs up to the closing brace.
	// Both a failed last test and a fall-through from the last case enter it.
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
	// Without a default, a failed last test and the end of the last body both continue behind the
	// switch.
	if (next_test >= 0) patch_here(next_test);
	if (fall >= 0) patch_here(fall);
	end_loop(l, pc(), pc());
	end_scope(n);
}

void sq_compiler_t::break_continue(bool is_break)
{
	loop_t* target = nullptr;
	// Searches from the innermost entry outwards. `break` takes the first one, while `continue`
	// passes over switches to the enclosing loop.
	for (size_t i = fs->loops.size(); i-- > 0;) {
		if (is_break || !fs->loops[i]->is_switch) {
			target = fs->loops[i];
			break;
		}
	}
	if (!target) error(is_break ? "'break' has to be in a loop block" : "'continue' has to be in a loop block");
	// The jump bypasses the pops at the ends of the try blocks being left, so they are popped
	// here: with 3 open now and 1 at the loop's start, 2 are popped.
	if (fs->ntraps > target->ntraps) emit(OP_POPTRAP, 0, fs->ntraps - target->ntraps);
	// close the locals of the scopes being left, if any were captured
	bool captured = false;
	int32_t lowest = -1;
	// Locals past nlocals belong to scopes inside the loop, and the first has the lowest register.
	// They stay declared, since the source after this statement is still in their scope.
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

void sq_compiler_t::return_statement()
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
	// The last instruction must belong to this expression and have produced the returned value. An
	// open try block rules out the tail call, because its trap has to stay in this frame.
	if (is_temp && pc() > start && fs->proto->code.back().op == OP_CALL && fs->proto->code.back().a == r &&
		fs->ntraps == 0 && !fs->proto->generator) {
		fs->proto->code.back().op = OP_TAILCALL;
		// Still emitted after a tail call, so a jump within the expression that skips the call
		// finds a return here.
		emit(OP_RETURN, r, 1);
		return;
	}
	emit(OP_RETURN, r, 1);
}

void sq_compiler_t::yield_statement()
{
	if (!fs->parent) error("cannot yield from the main function");
	// Set as soon as a yield is parsed; return_statement reads the flag when it considers a tail
	// call.
	fs->proto->generator = true;
	if (lex.token == ';' || lex.token == '}' || lex.newline_before || lex.token == TK_EOF) {
		emit(OP_YIELD, 0, 0);
		return;
	}
	exp_t x;
	comma_expression(x);
	emit(OP_YIELD, to_anyreg(x), 1);
}

void sq_compiler_t::try_statement()
{
	// The exception lands in the first register above the active locals: with locals in 0 to 2 it
	// is register 3. The body may reuse that register for its own locals, whose scope has ended by
	// the time the catch name is declared there.
	const int32_t catch_reg = nactive();
	const int32_t trap = emit(OP_PUSHTRAP, catch_reg);
	fs->ntraps++;
	// The register is not obtained from alloc_reg, so the frame size is raised by hand.
	if (catch_reg + 1 > fs->proto->stacksize) fs->proto->stacksize = catch_reg + 1;
	scoped_statement();
	// Lowered before the handler is compiled, so a `break` inside the catch block does not pop
	// this trap a second time.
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

void sq_compiler_t::function_statement()
{
	// function a::b::c(...) is a.b.c <- function(...)
	sq_value_t name = expect_identifier();
	exp_t obj;
	// Register 0 holds `this`, so an unqualified name becomes a slot of `this`.
	obj.k = exp_t::LOCAL;
	obj.reg = 0;
	bool first = true;
	while (lex.token == TK_DOUBLECOLON) {
		advance();
		// For a::b::c, a is resolved as an ordinary identifier, b becomes a field of it, and c is
		// left in name as the key of the new slot.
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
	// Object and key take their registers before the function is compiled, so the closure is built
	// above them and all three are intact for OP_NEWSLOT.
	const int32_t o = to_anyreg(obj);
	const int32_t kr = alloc_reg();
	emit(OP_LOADK, kr, 0, 0, constant(name));
	exp_t f;
	function_literal(f, name, false);
	emit(OP_NEWSLOT, o, kr, to_anyreg(f));
	fs->freereg = nactive();
}

void sq_compiler_t::class_statement()
{
	// class a.b.c ... is a.b.c <- class ...
	exp_t target;
	const sq_value_t first = expect_identifier();
	if (lex.token == '.') {
		resolve_identifier(target, first);
		// The last field stays unread: for a.b.c, target ends with a.b in its register and c as
		// its key, which is what the slot creation needs.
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

void sq_compiler_t::const_statement()
{
	const sq_value_t name = expect_identifier();
	expect('=');
	sq_value_t val;
	if (!constant_literal(val)) error("scalar expected : integer,float or string");
	sq_table_t* ct = v->shared->const_table.type == OT_TABLE ? v->shared->const_table.table() : nullptr;
	// Declared while parsing, with no code emitted, so source compiled from here on can see the
	// constant.
	if (ct) ct->newslot(name, val);
}

void sq_compiler_t::enum_statement()
{
	const sq_value_t name = expect_identifier();
	expect('{');
	sq_value_t table(new sq_table_t(v->shared));
	// The value for the next member without one. `A, B = 5, C, D = "x", E` gives 0, 5, 6, "x", 7:
	// an integer restarts the count and a string leaves it alone.
	SQInteger next = 0;
	while (lex.token != '}') {
		const sq_value_t member = expect_identifier();
		sq_value_t val;
		if (accept('=')) {
			if (!constant_literal(val)) error("scalar expected : integer,float or string");
			// The addition is unsigned because signed overflow would be undefined at the largest
			// 32-bit value.
			if (val.type == OT_INTEGER) next = SQInteger(uint32_t(val.u.i) + 1u);
		}
		else {
			val = sq_value_t::integer(next);
			next = SQInteger(uint32_t(next) + 1u);
		}
		table.table()->newslot(member, val);
		// The comma is optional, so members may also be separated by whitespace alone.
		if (lex.token == ',') advance();
	}
	advance();
	sq_table_t* ct = v->shared->const_table.type == OT_TABLE ? v->shared->const_table.table() : nullptr;
	if (ct) ct->newslot(name, table);
}

sq_value_t sq_compiler_t::compile_main()
{
	func_state_t f;
	open_function(f, str("main"));
	f.proto->varargs = true;
	// open_function has put `this` in register 0, so the argument array gets register 1.
	add_local(sq_value_t(v->shared->names.vargv));
	// Loads the first token; statement() expects the current one to be ready in the lexer.
	advance();
	while (lex.token != TK_EOF) {
		statement();
		fs->freereg = nactive();
	}
	close_function(f);
	return f.proto_ref;
}

} // namespace sq_compiler_detail

namespace {

// Carries the arguments and the outcome through the single pointer that the stack switch passes
// on.
struct compile_job_t {
	SQVM* v;
	const char* src;
	SQInteger len;
	const char* sourcename;
	sq_compile_result_t* result;
	bool ok;
};

void compile_job(void* p)
{
	compile_job_t* job = static_cast<compile_job_t*>(p);
	// Constructed here and not by the caller, because the constructor takes the stack limit, which
	// must describe the stack the parser will run on.
	sq_compiler_detail::sq_compiler_t c(job->v, job->src, job->len, job->sourcename ? job->sourcename : "unnamedbuffer");
	// Compile errors end here as data in result instead of unwinding out of the job. The compiler
	// is discarded afterwards, as a throw can leave fs pointing to a function state that no longer
	// exists.
	try {
		job->result->proto = c.compile_main();
		job->ok = true;
	}
	catch (const sq_compiler_detail::compile_error_t& e) {
		job->result->message = e.message;
		job->result->line = e.line;
		job->result->column = e.column;
		job->ok = false;
	}
}

} // namespace

// Nested source is compiled by recursive descent: on a stack of its own, so
// that the nesting a script may use is the same on every host.
bool sq_compile_source(SQVM* v, const char* src, SQInteger len, const char* sourcename, sq_compile_result_t& result)
{
	// The job and result live in this frame and are used by pointer, so the call below has to
	// finish before ok is read.
	compile_job_t job{v, src, len, sourcename, &result, false};
	sq_run_on_deep_stack(compile_job, &job);
	return job.ok;
}
