/*
 * Scans the source in one forward pass, one token for each call to next(). That call skips blanks
 * and comments, records where the token starts, then picks a reader by its first character;
 * strings and numbers have readers of their own. Input is consumed through getc(), which keeps the
 * line and column in step, while peekc() looks ahead without moving. Results land in the public
 * fields, of which text, ival and fval are set only by the tokens that use them. Errors store a
 * message and travel back as false.
 */
#include "sq_lexer.h"

#include "sq_vm.h"

#include <cstdlib>
#include <cstring>

namespace {
struct keyword_t {
	const char* word;
	int tok;
};
const keyword_t keywords[] = {
	{"base", TK_BASE}, {"break", TK_BREAK}, {"case", TK_CASE}, {"catch", TK_CATCH},
	{"class", TK_CLASS}, {"clone", TK_CLONE}, {"continue", TK_CONTINUE}, {"const", TK_CONST},
	{"default", TK_DEFAULT}, {"delete", TK_DELETE}, {"else", TK_ELSE}, {"enum", TK_ENUM},
	{"extends", TK_EXTENDS}, {"for", TK_FOR}, {"foreach", TK_FOREACH}, {"function", TK_FUNCTION},
	{"if", TK_IF}, {"in", TK_IN}, {"local", TK_LOCAL}, {"null", TK_NULL}, {"resume", TK_RESUME},
	{"return", TK_RETURN}, {"switch", TK_SWITCH}, {"this", TK_THIS}, {"throw", TK_THROW},
	{"try", TK_TRY}, {"typeof", TK_TYPEOF}, {"while", TK_WHILE}, {"yield", TK_YIELD},
	{"constructor", TK_CONSTRUCTOR}, {"instanceof", TK_INSTANCEOF}, {"true", TK_TRUE},
	{"false", TK_FALSE}, {"static", TK_STATIC}, {"__LINE__", TK_LINE_MACRO},
	{"__FILE__", TK_FILE_MACRO}, {"do", TK_DO},
};

bool is_ident_start(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_xdigit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The caller must have checked for a hex digit. Setting bit 0x20 folds upper case to lower, so 'B'
// becomes 'b' and gives 1 + 10 = 11.
int xval(int c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

void append_utf8(std::string& s, uint32_t cp)
{
	// The code point's size picks one to four bytes. 0xE9 takes the two-byte form: 0xC0 | 3 and
	// 0x80 | 0x29, that is C3 A9.
	if (cp < 0x80) s += char(cp);
	else if (cp < 0x800) { s += char(0xC0 | (cp >> 6)); s += char(0x80 | (cp & 0x3F)); }
	else if (cp < 0x10000) { s += char(0xE0 | (cp >> 12)); s += char(0x80 | ((cp >> 6) & 0x3F)); s += char(0x80 | (cp & 0x3F)); }
	else { s += char(0xF0 | ((cp >> 18) & 7)); s += char(0x80 | ((cp >> 12) & 0x3F)); s += char(0x80 | ((cp >> 6) & 0x3F)); s += char(0x80 | (cp & 0x3F)); }
}
} // namespace

sq_lexer_t::sq_lexer_t(const char* s, SQInteger l) : src(s), len(l) {}

int sq_lexer_t::getc()
{
	// The end yields 0 without moving, but a zero byte in the source yields 0 too, so callers that
	// must tell them apart compare pos with len.
	if (pos >= len) return 0;
	const int c = uint8_t(src[pos++]);
	// Columns count bytes, so a tab is one column and a multi-byte character several.
	if (c == '\n') { cur_line++; cur_col = 1; }
	else cur_col++;
	return c;
}

bool sq_lexer_t::fail(const char* msg)
{
	err = msg;
	return false;
}

const char* sq_lexer_t::token_name(int tok)
{
	switch (tok) {
		case TK_EOF: return "end of file";
		case TK_IDENTIFIER: return "IDENTIFIER";
		case TK_STRING_LITERAL: return "STRING_LITERAL";
		case TK_INTEGER: return "INTEGER";
		case TK_FLOAT: return "FLOAT";
		case TK_EQ: return "==";
		case TK_NE: return "!=";
		case TK_LE: return "<=";
		case TK_GE: return ">=";
		case TK_AND: return "&&";
		case TK_OR: return "||";
		case TK_NEWSLOT: return "<-";
		case TK_PLUSEQ: return "+=";
		case TK_MINUSEQ: return "-=";
		case TK_MULEQ: return "*=";
		case TK_DIVEQ: return "/=";
		case TK_MODEQ: return "%=";
		case TK_PLUSPLUS: return "++";
		case TK_MINUSMINUS: return "--";
		case TK_SHL: return "<<";
		case TK_SHR: return ">>";
		case TK_USHR: return ">>>";
		case TK_CMP3: return "<=>";
		case TK_DOUBLECOLON: return "::";
		case TK_VARPARAMS: return "...";
		case TK_ATTR_OPEN: return "</";
		case TK_ATTR_CLOSE: return "/>";
		default: break;
	}
	for (const keyword_t& k : keywords) {
		if (k.tok == tok) return k.word;
	}
	// Two buffers take turns so that one message can hold two single-character names; a third such
	// call overwrites the first.
	static char single[2][2];
	static int flip = 0;
	flip ^= 1;
	single[flip][0] = char(tok);
	single[flip][1] = 0;
	return single[flip];
}

bool sq_lexer_t::read_escape()
{
	const int c = getc();
	switch (c) {
		case 't': text += '\t'; return true;
		case 'a': text += '\a'; return true;
		case 'b': text += '\b'; return true;
		case 'n': text += '\n'; return true;
		case 'r': text += '\r'; return true;
		case 'v': text += '\v'; return true;
		case 'f': text += '\f'; return true;
		case '0': text += '\0'; return true;
		case '\\': text += '\\'; return true;
		case '"': text += '"'; return true;
		case '\'': text += '\''; return true;
		case 'x':
		case 'u':
		case 'U': {
			const int maxd = c == 'x' ? 2 : c == 'u' ? 4 : 8;
			// At least one digit is required; the loop then stops at maxd digits or the first
			// other character. "\x414" therefore gives 'A' followed by a plain '4'.
			if (!is_xdigit(peekc())) return fail("hexadecimal number expected");
			uint32_t v = 0;
			for (int i = 0; i < maxd && is_xdigit(peekc()); i++) v = v * 16 + uint32_t(xval(getc()));
			if (c == 'x') text += char(v);
			else append_utf8(text, v);
			return true;
		}
		default: return fail("unrecognised escaper char");
	}
}

bool sq_lexer_t::read_string(int delim, bool verbatim)
{
	text.clear();
	for (;;) {
		const int c = peekc();
		// Testing pos rather than c lets a zero byte stand inside a string.
		if (pos >= len) return fail("unfinished string");
		if (c == '\n' && !verbatim) return fail("newline in a constant");
		getc();
		if (c == delim) {
			// In a verbatim string a doubled delimiter stands for one, so @"a""b" holds a"b.
			if (verbatim && peekc() == delim) { getc(); text += char(delim); continue; }
			break;
		}
		if (c == '\\' && !verbatim) {
			if (!read_escape()) return false;
			continue;
		}
		text += char(c);
	}
	// A character constant must come to exactly one byte after escapes: '' fails, and so does a
	// character that takes several bytes in UTF-8. The unsigned cast keeps the value within 0 to
	// 255.
	if (delim == '\'') {
		if (text.size() != 1) return fail("invalid character");
		token = TK_INTEGER;
		ival = SQInteger(uint8_t(text[0]));
		return true;
	}
	token = TK_STRING_LITERAL;
	return true;
}

bool sq_lexer_t::read_number()
{
	const SQInteger start = pos;
	if (peekc() == '0' && (peekc(1) == 'x' || peekc(1) == 'X')) {
		getc();
		getc();
		if (!is_xdigit(peekc())) return fail("expected hex number");
		// The sum wraps at 32 bits, so only the last eight digits count: 0x100000001 gives 1.
		uint32_t v = 0;
		while (is_xdigit(peekc())) v = v * 16 + uint32_t(xval(getc()));
		token = TK_INTEGER;
		ival = SQInteger(v);
		return true;
	}
	bool is_float = false;
	while (is_digit(peekc())) getc();
	// The dot belongs to the number only when a digit or an exponent letter follows; otherwise it
	// is left for the next token.
	if (peekc() == '.' && is_digit(peekc(1))) {
		is_float = true;
		getc();
		while (is_digit(peekc())) getc();
	}
	else if (peekc() == '.' && (peekc(1) == 'e' || peekc(1) == 'E')) {
		is_float = true;
		getc();
	}
	if (peekc() == 'e' || peekc() == 'E') {
		const int n1 = peekc(1);
		// The exponent is taken only if it has a digit, after an optional sign. In "1e+" nothing
		// is consumed here, and the leftover 'e' is rejected by the identifier check below.
		if (is_digit(n1) || ((n1 == '+' || n1 == '-') && is_digit(peekc(2)))) {
			is_float = true;
			getc();
			if (peekc() == '+' || peekc() == '-') getc();
			while (is_digit(peekc())) getc();
		}
	}
	if (is_ident_start(peekc())) return fail("invalid numeric format");
	std::string s(src + start, size_t(pos - start));
	if (is_float) {
		token = TK_FLOAT;
		sq_parse_float(s.c_str(), fval, nullptr);
		return true;
	}
	token = TK_INTEGER;
	uint32_t v = 0;
	// A leading zero means octal: "017" gives 1 * 8 + 7 = 15, and "08" fails. A lone "0" takes the
	// decimal path, and floats such as "01.5" have already returned.
	if (s.size() > 1 && s[0] == '0') {
		for (char ch : s) {
			if (ch > '7') return fail("invalid octal number");
			v = v * 8 + uint32_t(ch - '0');
		}
	}
	else {
		for (char ch : s) v = v * 10 + uint32_t(ch - '0');
	}
	ival = SQInteger(v);
	return true;
}

bool sq_lexer_t::next()
{
	// Taken before any blanks are skipped, while cur_line is still where the previous token ended.
	prev_line = cur_line;
	newline_before = false;
	for (;;) {
		const int c = peekc();
		// At the end the token is TK_EOF and the call succeeds, however often it is repeated.
		if (pos >= len) {
			token = TK_EOF;
			line = cur_line;
			column = cur_col;
			return true;
		}
		if (c == '\n') { newline_before = true; getc(); continue; }
		if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') { getc(); continue; }
		// The newline itself is left in place, so the next round of the loop sees it and sets
		// newline_before.
		if (c == '#' || (c == '/' && peekc(1) == '/')) {
			while (pos < len && peekc() != '\n') getc();
			continue;
		}
		if (c == '/' && peekc(1) == '*') {
			getc();
			getc();
			for (;;) {
				if (pos >= len) { line = cur_line; column = cur_col; return fail("missing \"*/\" in comment"); }
				if (peekc() == '*' && peekc(1) == '/') { getc(); getc(); break; }
				// A line break inside a block comment separates tokens just as one outside does.
				if (peekc() == '\n') newline_before = true;
				getc();
			}
			continue;
		}
		break;
	}
	line = cur_line;
	column = cur_col;
	const int c = peekc();
	if (is_ident_start(c)) {
		const SQInteger start = pos;
		while (is_ident_start(peekc()) || is_digit(peekc())) getc();
		text.assign(src + start, size_t(pos - start));
		token = TK_IDENTIFIER;
		// The match is exact and case-sensitive. Keywords leave their spelling in text as well.
		for (const keyword_t& k : keywords) {
			if (text == k.word) { token = k.tok; break; }
		}
		return true;
	}
	if (is_digit(c)) return read_number();
	// From here c is consumed and n only peeked at, so each case takes further characters only
	// when they extend the operator.
	getc();
	const int n = peekc();
	switch (c) {
		case '"': return read_string('"', false);
		case '\'': return read_string('\'', false);
		case '@':
			if (n == '"') { getc(); return read_string('"', true); }
			token = '@';
			return true;
		case '=': if (n == '=') { getc(); token = TK_EQ; } else token = '='; return true;
		case '!': if (n == '=') { getc(); token = TK_NE; } else token = '!'; return true;
		case '<':
			// The longest operator wins: "<=>" is tried before settling for "<=", and "a<-1" reads
			// as a, "<-", 1 rather than a comparison with -1.
			if (n == '=') {
				getc();
				if (peekc() == '>') { getc(); token = TK_CMP3; }
				else token = TK_LE;
			}
			else if (n == '-') { getc(); token = TK_NEWSLOT; }
			else if (n == '<') { getc(); token = TK_SHL; }
			else if (n == '/') { getc(); token = TK_ATTR_OPEN; }
			else token = '<';
			return true;
		case '>':
			if (n == '=') { getc(); token = TK_GE; }
			else if (n == '>') {
				getc();
				if (peekc() == '>') { getc(); token = TK_USHR; }
				else token = TK_SHR;
			}
			else token = '>';
			return true;
		case '&': if (n == '&') { getc(); token = TK_AND; } else token = '&'; return true;
		case '|': if (n == '|') { getc(); token = TK_OR; } else token = '|'; return true;
		case '+':
			if (n == '=') { getc(); token = TK_PLUSEQ; }
			else if (n == '+') { getc(); token = TK_PLUSPLUS; }
			else token = '+';
			return true;
		case '-':
			if (n == '=') { getc(); token = TK_MINUSEQ; }
			else if (n == '-') { getc(); token = TK_MINUSMINUS; }
			else token = '-';
			return true;
		case '*': if (n == '=') { getc(); token = TK_MULEQ; } else token = '*'; return true;
		case '/':
			if (n == '=') { getc(); token = TK_DIVEQ; }
			else if (n == '>') { getc(); token = TK_ATTR_CLOSE; }
			else token = '/';
			return true;
		case '%': if (n == '=') { getc(); token = TK_MODEQ; } else token = '%'; return true;
		case ':': if (n == ':') { getc(); token = TK_DOUBLECOLON; } else token = ':'; return true;
		case '.':
			// n is the second character and peekc(1) the third. Two dots alone come out as two '.'
			// tokens.
			if (n == '.' && peekc(1) == '.') { getc(); getc(); token = TK_VARPARAMS; return true; }
			token = '.';
			return true;
		case '{': case '}': case '(': case ')': case '[': case ']': case ';': case ',':
		case '?': case '^': case '~':
			token = c;
			return true;
		// Zero bytes and bytes from 0x80 up end here when they stand outside strings and comments.
		default:
			return fail("unexpected character");
	}
}
