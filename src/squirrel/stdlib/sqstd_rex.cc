// Regular expressions: a pattern parsed into a tree of nodes and matched by
// backtracking. Runs of single characters under a repetition are matched in
// a loop; the work and the depth of one search are bounded, so a hostile
// pattern fails instead of hanging or exhausting the C stack.
#include "sqstdstring.h"

#include <bitset>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compiles a pattern into an SQRex and matches text against it. rex_parser_t descends through
// alternatives, pieces and atoms, building the tree under root and counting captures.
// rex_matcher_t walks that tree with a chain of rex_cont_t records that say what must still match,
// so true means that the whole rest matched too, and false sends the caller to its next choice.
// The SQRex also holds the text range, the step count and the captures of the latest search, so it
// serves one search at a time and its captures must be read before the next one.
const int MAX_PARSE_DEPTH = 100;       // nesting of groups in a pattern
const int MAX_REPEAT = 0xFFFF;         // largest {n,m}
const int MAX_MATCH_DEPTH = 2000;      // nested steps of one match attempt
const long MAX_MATCH_STEPS = 5000000;  // steps of one search

struct rex_node_t;
typedef std::vector<rex_node_t> rex_seq_t;

// One struct serves all kinds, and a kind uses only the fields marked with its name. sub is a
// pointer because a node cannot contain itself by value.
struct rex_node_t {
	enum kind_t { CHARSET, BOL, EOL, WORDB, NWORDB, GROUP, REPEAT } kind = CHARSET;
	std::bitset<256> set;              // CHARSET: the bytes it matches
	int group = -1;                    // GROUP: capture index, -1 for (?:)
	std::vector<rex_seq_t> alts;       // GROUP: the alternatives
	std::shared_ptr<rex_node_t> sub;   // REPEAT: what repeats
	int min = 0, max = 0;              // REPEAT: bounds, max -1 unbounded
};

bool is_word(unsigned char c) { return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_alpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_xdigit(unsigned char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_cntrl(unsigned char c) { return c < 32 || c == 127; }
bool is_punct(unsigned char c) { return c > 32 && c < 127 && !is_word(c) ; }

// The class of a predefined escape; false when the letter names none.
bool class_escape(char e, std::bitset<256>& set)
{
	bool (*pred)(unsigned char) = nullptr;
	bool negate = false;
	switch (e) {
		case 'a': pred = is_alpha; break;
		case 'A': pred = is_alpha; negate = true; break;
		case 'w': pred = is_word; break;
		case 'W': pred = is_word; negate = true; break;
		case 's': pred = is_space; break;
		case 'S': pred = is_space; negate = true; break;
		case 'd': pred = is_digit; break;
		case 'D': pred = is_digit; negate = true; break;
		case 'x': pred = is_xdigit; break;
		case 'X': pred = is_xdigit; negate = true; break;
		case 'c': pred = is_cntrl; break;
		case 'C': pred = is_cntrl; negate = true; break;
		case 'p': pred = is_punct; break;
		case 'P': pred = is_punct; negate = true; break;
		case 'l': pred = [](unsigned char c) { return c >= 'a' && c <= 'z'; }; break;
		case 'u': pred = [](unsigned char c) { return c >= 'A' && c <= 'Z'; }; break;
		default: return false;
	}
	for (int c = 0; c < 256; c++) {
		// Bits are only added, so members of a bracket expression add up: [\d_] gives the digits
		// and the underscore. A negated class takes every byte the predicate rejects, those above
		// 127 included.
		if (pred(static_cast<unsigned char>(c)) != negate) set.set(size_t(c));
	}
	return true;
}

char plain_escape(char e)
{
	switch (e) {
		case 't': return '\t';
		case 'n': return '\n';
		case 'r': return '\r';
		case 'f': return '\f';
		default: return e;
	}
}

class rex_parser_t {
public:
	rex_parser_t(const char* p, int& ngroups) : p(p), ngroups(ngroups) {}
	const char* error = nullptr;
	bool at_end() const { return *p == 0; }

	bool parse_alternatives(std::vector<rex_seq_t>& alts, int depth)
	{
		// Nested groups recurse through here, so this limit bounds the C stack used in parsing and
		// the depth of the resulting tree.
		if (depth > MAX_PARSE_DEPTH) return fail("expression nested too deeply");
		alts.emplace_back();
		for (;;) {
			// Stops at a ')' without consuming it and leaves the caller to judge whether it
			// belongs there. Empty alternatives are legal: a| gives two sequences, the second
			// matching the empty string.
			if (*p == 0 || *p == ')') return true;
			if (*p == '|') {
				p++;
				alts.emplace_back();
				continue;
			}
			if (!parse_piece(alts.back(), depth)) return false;
		}
	}

private:
	const char* p;
	int& ngroups;

	bool fail(const char* why) { error = why; return false; }

	bool parse_piece(rex_seq_t& seq, int depth)
	{
		rex_node_t atom;
		if (!parse_atom(atom, depth)) return false;
		int min, max;
		if (!parse_quantifier(min, max)) return false;
		if (min < 0) {
			seq.push_back(static_cast<rex_node_t&&>(atom));
			return true;
		}
		// Anchors cannot repeat, so ^* is refused. The matcher counts on this: it passes a
		// repeated node that is not a CHARSET straight to group().
		if (atom.kind != rex_node_t::CHARSET && atom.kind != rex_node_t::GROUP) return fail("nothing to repeat");
		rex_node_t rep;
		rep.kind = rex_node_t::REPEAT;
		rep.sub = std::make_shared<rex_node_t>(static_cast<rex_node_t&&>(atom));
		rep.min = min;
		rep.max = max;
		seq.push_back(static_cast<rex_node_t&&>(rep));
		return true;
	}

	// min -1: no quantifier.
	bool parse_quantifier(int& min, int& max)
	{
		min = -1;
		switch (*p) {
			case '*': p++; min = 0; max = -1; return true;
			case '+': p++; min = 1; max = -1; return true;
			case '?': p++; min = 0; max = 1; return true;
			case '{': break;
			default: return true;
		}
		p++;
		if (!parse_number(min)) return fail("number expected");
		max = min;
		if (*p == ',') {
			p++;
			// {3,} leaves max at -1, unbounded, while {3} keeps it equal to min.
			max = -1;
			if (*p != '}' && !parse_number(max)) return fail("number expected");
		}
		if (*p != '}') return fail("expected '}'");
		p++;
		if (max >= 0 && max < min) return fail("invalid repetition bounds");
		return true;
	}

	bool parse_number(int& out)
	{
		if (!is_digit(static_cast<unsigned char>(*p))) return false;
		long n = 0;
		while (is_digit(static_cast<unsigned char>(*p))) {
			n = n * 10 + (*p++ - '0');
			// Tested after every digit, so n cannot overflow however long the number is.
			if (n > MAX_REPEAT) return false;
		}
		out = int(n);
		return true;
	}

	bool parse_atom(rex_node_t& atom, int depth)
	{
		const char c = *p++;
		switch (c) {
			case '^': atom.kind = rex_node_t::BOL; return true;
			case '$': atom.kind = rex_node_t::EOL; return true;
			case '.': atom.set.set(); return true;
			case '[': return parse_class(atom);
			case '(': {
				atom.kind = rex_node_t::GROUP;
				// The counter rises before the inner groups are parsed, so captures are numbered
				// by their opening parentheses: in (a(b)) the outer group is 1 and the inner one
				// 2.
				if (p[0] == '?' && p[1] == ':') p += 2;
				else atom.group = ++ngroups;
				if (!parse_alternatives(atom.alts, depth + 1)) return false;
				if (*p != ')') return fail("expected paren");
				p++;
				return true;
			}
			case ')': return fail("unexpected ')'");
			case '*':
			case '+':
			case '?':
			case '{': return fail("nothing to repeat");
			case '\\': {
				const char e = *p;
				if (e == 0) return fail("trailing '\\'");
				p++;
				if (e == 'b') { atom.kind = rex_node_t::WORDB; return true; }
				if (e == 'B') { atom.kind = rex_node_t::NWORDB; return true; }
				// Classes come before plain escapes. A character that names neither stands for
				// itself, as \. does for a dot.
				if (class_escape(e, atom.set)) return true;
				atom.set.set(static_cast<unsigned char>(plain_escape(e)));
				return true;
			}
			default: atom.set.set(static_cast<unsigned char>(c)); return true;
		}
	}

	bool class_char(unsigned char& out, std::bitset<256>& set, bool& was_class)
	{
		was_class = false;
		char c = *p++;
		if (c == 0) return fail("unfinished range");
		if (c == '\\') {
			c = *p++;
			if (c == 0) return fail("unfinished range");
			if (class_escape(c, set)) {
				was_class = true;
				return true;
			}
			c = plain_escape(c);
		}
		out = static_cast<unsigned char>(c);
		return true;
	}

	bool parse_class(rex_node_t& atom)
	{
		bool negate = false;
		if (*p == '^') {
			negate = true;
			p++;
		}
		std::bitset<256> set;
		bool first = true;
		// A ']' directly after the opening bracket or the ^ is an ordinary member: []a] matches
		// ']' or 'a'.
		while (*p != ']' || first) {
			first = false;
			unsigned char lo;
			bool was_class;
			if (!class_char(lo, set, was_class)) return false;
			if (was_class) continue;
			// A '-' just before the closing bracket is literal, so [a-] matches 'a' or '-'.
			if (p[0] == '-' && p[1] != ']' && p[1] != 0) {
				p++;
				unsigned char hi;
				if (!class_char(hi, set, was_class)) return false;
				if (was_class || hi < lo) return fail("invalid range");
				for (int x = lo; x <= hi; x++) set.set(size_t(x));
			}
			else {
				set.set(lo);
			}
		}
		p++;
		atom.set = negate ? ~set : set;
		return true;
	}
};

} // namespace

struct SQRex {
	rex_node_t root;   // group 0, the whole match
	int ngroups = 0;   // captures besides the whole match
	// Indexed by capture number with the whole match at 0, hence ngroups + 1 entries each. A null
	// begin marks a group that took no part.
	std::vector<const char*> cap_begin, cap_end;
	const char* text_begin = nullptr;
	const char* text_end = nullptr;
	bool to_end = false; // the match must end at text_end
	long steps = 0;
	bool aborted = false;
};

namespace {

// What to do after a node has matched: go on in a sequence, close a group,
// or try another iteration of a repetition.
struct rex_cont_t {
	enum kind_t { SEQ, GROUP_END, REPEAT_NEXT } kind;
	const rex_seq_t* seq;
	size_t idx;
	// The records live in the stack frames of the calls that made them. They stay valid because
	// everything that follows runs inside those calls, so none may be kept after its maker
	// returns.
	const rex_cont_t* next;
	const rex_node_t* node;  // GROUP_END: the group; REPEAT_NEXT: the repetition
	int count;               // REPEAT_NEXT: iterations done
	const char* start;       // REPEAT_NEXT: where this iteration began
};

class rex_matcher_t {
public:
	explicit rex_matcher_t(SQRex* r) : r(r) {}

	bool seq(const rex_seq_t& s, size_t i, const char* p, const rex_cont_t* k)
	{
		// Steps add up over all start positions of a search, while depth falls again on return.
		// The rest of the match runs inside this call, so group iterations and anchors already
		// passed still count towards the depth. Once aborted is set, the callers give up instead
		// of trying other choices.
		if (++r->steps > MAX_MATCH_STEPS || depth >= MAX_MATCH_DEPTH) {
			r->aborted = true;
			return false;
		}
		depth++;
		const bool ok = seq_step(s, i, p, k);
		depth--;
		return ok;
	}

private:
	SQRex* r;
	int depth = 0;

	bool resume(const rex_cont_t* k, const char* p)
	{
		if (!k) {
			// Failing here, inside the match, lets the matcher backtrack: a|ab against the whole
			// of "ab" has its first alternative rejected after 'a' and goes on to the second.
			if (r->to_end && p != r->text_end) return false;
			r->cap_end[0] = p;
			return true;
		}
		switch (k->kind) {
			case rex_cont_t::SEQ: return seq(*k->seq, k->idx, p, k->next);
			case rex_cont_t::GROUP_END: {
				const int g = k->node->group;
				const char* saved = g >= 0 ? r->cap_end[size_t(g)] : nullptr;
				if (g >= 0) r->cap_end[size_t(g)] = p;
				if (resume(k->next, p)) return true;
				// Put back when what follows fails, so a rejected try leaves no trace in the
				// captures.
				if (g >= 0) r->cap_end[size_t(g)] = saved;
				return false;
			}
			case rex_cont_t::REPEAT_NEXT:
				// An iteration that consumed nothing ends the repetition; the
				// iterations still owed to the minimum can match nothing as well.
				if (p == k->start) return resume(k->next, p);
				return repeat(*k->node, k->count, p, k->next);
		}
		return false;
	}

	bool boundary(const char* p) const
	{
		// Both ends of the text count as non-word: "ab" has boundaries at 0 and 2 but not at 1.
		const bool before = p > r->text_begin && is_word(static_cast<unsigned char>(p[-1]));
		const bool after = p < r->text_end && is_word(static_cast<unsigned char>(*p));
		return before != after;
	}

	bool group(const rex_node_t& n, const char* p, const rex_cont_t* after)
	{
		const int g = n.group;
		const char* saved_b = g >= 0 ? r->cap_begin[size_t(g)] : nullptr;
		const char* saved_e = g >= 0 ? r->cap_end[size_t(g)] : nullptr;
		if (g >= 0) r->cap_begin[size_t(g)] = p;
		const rex_cont_t end{rex_cont_t::GROUP_END, nullptr, 0, after, &n, 0, nullptr};
		// The first alternative that lets the rest match wins, even if a later one would take more
		// text.
		for (const rex_seq_t& alt : n.alts) {
			if (seq(alt, 0, p, &end)) return true;
			if (r->aborted) break;
		}
		if (g >= 0) {
			r->cap_begin[size_t(g)] = saved_b;
			r->cap_end[size_t(g)] = saved_e;
		}
		return false;
	}

	// Greedy: one more iteration first, then what follows.
	bool repeat(const rex_node_t& n, int count, const char* p, const rex_cont_t* k)
	{
		// For a group with {2,3}, counts 0 to 2 try another iteration, and counts 2 and 3 may go
		// on to what follows. Each iteration nests deeper, unlike the loop for single characters.
		if (n.max < 0 || count < n.max) {
			const rex_cont_t again{rex_cont_t::REPEAT_NEXT, nullptr, 0, k, &n, count + 1, p};
			if (group(*n.sub, p, &again)) return true;
			if (r->aborted) return false;
		}
		return count >= n.min && resume(k, p);
	}

	bool seq_step(const rex_seq_t& s, size_t i, const char* p, const rex_cont_t* k)
	{
		// single characters run in a loop, without nesting
		while (i < s.size() && s[i].kind == rex_node_t::CHARSET) {
			if (p >= r->text_end || !s[i].set.test(static_cast<unsigned char>(*p))) return false;
			p++;
			i++;
		}
		if (i == s.size()) return resume(k, p);
		const rex_node_t& n = s[i];
		const rex_cont_t rest{rex_cont_t::SEQ, &s, i + 1, k, nullptr, 0, nullptr};
		switch (n.kind) {
			case rex_node_t::BOL: return p == r->text_begin && seq(s, i + 1, p, k);
			case rex_node_t::EOL: return p == r->text_end && seq(s, i + 1, p, k);
			case rex_node_t::WORDB: return boundary(p) && seq(s, i + 1, p, k);
			case rex_node_t::NWORDB: return !boundary(p) && seq(s, i + 1, p, k);
			case rex_node_t::GROUP: return group(n, p, &rest);
			case rex_node_t::REPEAT: {
				if (n.sub->kind == rex_node_t::CHARSET) {
					const long avail = long(r->text_end - p);
					const long limit = n.max < 0 || n.max > avail ? avail : n.max;
					long count = 0;
					while (count < limit && n.sub->set.test(static_cast<unsigned char>(p[count]))) count++;
					// Gives back one character at a time: for a*ab on "aaab" count starts at 3,
					// where the next 'a' fails, and succeeds at 2. With fewer than min characters
					// found the loop does not run at all.
					for (; count >= n.min; count--) {
						if (seq(s, i + 1, p + count, k)) return true;
						if (r->aborted) return false;
					}
					return false;
				}
				return repeat(n, 0, p, &rest);
			}
			default: return false;
		}
	}
};

bool match_at(SQRex* r, const char* p)
{
	// A successful search leaves its captures in place, so they are cleared before each try.
	for (int g = 0; g <= r->ngroups; g++) {
		r->cap_begin[size_t(g)] = nullptr;
		r->cap_end[size_t(g)] = nullptr;
	}
	r->cap_begin[0] = p;
	rex_matcher_t m(r);
	for (const rex_seq_t& alt : r->root.alts) {
		if (m.seq(alt, 0, p, nullptr)) return true;
		if (r->aborted) return false;
	}
	return false;
}

} // namespace

SQRex* sqstd_rex_compile(const SQChar* pattern, const SQChar** error)
{
	// The unique_ptr frees the half-built tree on the error returns; on success ownership passes
	// to the caller, who ends it with sqstd_rex_free.
	std::unique_ptr<SQRex> r(new SQRex());
	r->root.kind = rex_node_t::GROUP;
	r->root.group = 0;
	rex_parser_t parser(pattern, r->ngroups);
	if (!parser.parse_alternatives(r->root.alts, 0)) {
		if (error) *error = parser.error;
		return nullptr;
	}
	if (!parser.at_end()) {
		// the parser stops early only at a ')' without its '('
		if (error) *error = "unexpected ')'";
		return nullptr;
	}
	r->cap_begin.assign(size_t(r->ngroups) + 1, nullptr);
	r->cap_end.assign(size_t(r->ngroups) + 1, nullptr);
	return r.release();
}

void sqstd_rex_free(SQRex* exp) { delete exp; }

SQBool sqstd_rex_match(SQRex* exp, const SQChar* text)
{
	exp->text_begin = text;
	exp->text_end = text + strlen(text);
	exp->to_end = true;
	exp->steps = 0;
	exp->aborted = false;
	return match_at(exp, text) ? SQTrue : SQFalse;
}

SQBool sqstd_rex_searchrange(SQRex* exp, const SQChar* text_begin, const SQChar* text_end, const SQChar** out_begin, const SQChar** out_end)
{
	exp->text_begin = text_begin;
	exp->text_end = text_end;
	exp->to_end = false;
	exp->steps = 0;
	exp->aborted = false;
	// The leftmost start that matches wins. text_end itself is tried too, so an empty match at the
	// end is found. ^ and \b treat text_begin as the start of the text, whatever lies before it.
	for (const char* p = text_begin; p <= text_end && !exp->aborted; p++) {
		if (!match_at(exp, p)) continue;
		if (out_begin) *out_begin = exp->cap_begin[0];
		if (out_end) *out_end = exp->cap_end[0];
		return SQTrue;
	}
	return SQFalse;
}

SQBool sqstd_rex_search(SQRex* exp, const SQChar* text, const SQChar** out_begin, const SQChar** out_end)
{
	return sqstd_rex_searchrange(exp, text, text + strlen(text), out_begin, out_end);
}

SQInteger sqstd_rex_getsubexpcount(SQRex* exp) { return exp->ngroups + 1; }

SQBool sqstd_rex_getsubexp(SQRex* exp, SQInteger n, SQRexMatch* subexp)
{
	// SQFalse means only that n is out of range; a group that took no part still gives SQTrue,
	// with a null begin and length 0.
	if (n < 0 || n > exp->ngroups) return SQFalse;
	const char* b = exp->cap_begin[size_t(n)];
	const char* e = exp->cap_end[size_t(n)];
	subexp->begin = b;
	subexp->len = b && e ? SQInteger(e - b) : 0;
	return SQTrue;
}

// Whether the last search gave up on its work limit (the string library
// turns that into a script error).
bool sqstd_rex_aborted(const SQRex* exp) { return exp->aborted; }
