// The string library: format, strip, split, escape, startswith/endswith and
// the regexp class. Format strings come from scripts, so every conversion is
// checked here and rebuilt before it reaches the C library.
#include "sqstdstring.h"

#include "../sq_shared_state.h"
#include "../sq_vm.h"

#include <cstdio>
#include <cstring>
#include <string>

// Registers the string functions in the table on top of the stack and the regexp class beside
// them. The functions read arguments that the parameter masks have checked, build or cut out the
// result, and push it. format_into does the formatting for scripts and for the host's sqstd_format
// alike. A regexp instance owns one compiled SQRex through its user pointer: the constructor sets
// it, the matching methods fetch it with get_rex, and the release hook frees it. Those methods ask
// for the aborted flag before they use a result, since a search that gave up also reports no
// match.
bool sqstd_rex_aborted(const SQRex* exp);

namespace {

const int MAX_WIDTH = 999;                  // widths and precisions of format
const size_t MAX_RESULT = size_t(1) << 26;  // the longest string a script may hold

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads up to three digits; false when there are more.
bool read_number(const char*& p, int& out)
{
	out = 0;
	int n = 0;
	while (is_digit(*p)) {
		// The fourth digit is refused before it is added, so out never exceeds 999. No digits at
		// all is valid and gives 0.
		if (++n > 3) return false;
		out = out * 10 + (*p++ - '0');
	}
	return true;
}

// Appends one conversion, formatted by the C library from its conversion text
// that has been checked to hold only flags, width, precision and the letter.
template <typename T>
void append_conversion(std::string& out, const std::string& conv_text, T value)
{
	// The first call only measures. n leaves out the terminating zero, so one byte more is made
	// for the second call and cut off again. A %c with value 0 keeps its zero byte, because the
	// length comes from n and not from the text.
	const int n = snprintf(nullptr, 0, conv_text.c_str(), value);
	if (n <= 0) return;
	const size_t old = out.size();
	out.resize(old + size_t(n) + 1);
	snprintf(&out[old], size_t(n) + 1, conv_text.c_str(), value);
	out.resize(old + size_t(n));
}

// The conversion from '%' to its letter, keeping only the flags that the C
// library defines for that letter.
std::string conversion_text(const char* start, const char* end, char conv)
{
	const char* allowed = "-+ #0";
	switch (conv) {
		case 'd': case 'i': allowed = "-+ 0"; break;
		case 'o': case 'x': case 'X': allowed = "-#0"; break;
		case 'u': allowed = "-0"; break;
		case 'c': case 's': allowed = "-"; break;
		default: break;
	}
	std::string conv_text = "%";
	const char* p = start + 1;
	for (; p < end && is_flag(*p); p++) {
		// Other flags are dropped without an error: %+#5x becomes %#5x.
		if (strchr(allowed, *p)) conv_text += *p;
	}
	conv_text.append(p, size_t(end - p));
	return conv_text;
}

SQRESULT format_into(HSQUIRRELVM v, SQInteger fmtidx, std::string& out)
{
	const SQChar* fmt = nullptr;
	if (SQ_FAILED(sq_getstring(v, fmtidx, &fmt))) return sq_throwerror(v, "string expected for the format");
	const SQInteger fmt_len = sq_getsize(v, fmtidx);
	const char* end = fmt + fmt_len;
	SQInteger argi = fmtidx + 1;
	const SQInteger top = sq_gettop(v);
	for (const char* p = fmt; p < end;) {
		if (*p != '%') {
			out += *p++;
			continue;
		}
		// At the last character p[1] is the string's terminating zero, so a lone % at the end goes
		// on below and finishes as an error.
		if (p[1] == '%') {
			out += '%';
			p += 2;
			continue;
		}
		const char* start = p++;
		while (is_flag(*p)) p++;
		int width = 0, precision = 0;
		if (!read_number(p, width) || width > MAX_WIDTH) return sq_throwerror(v, "width format too long");
		if (*p == '.') {
			p++;
			if (!read_number(p, precision) || precision > MAX_WIDTH) return sq_throwerror(v, "precision format too long");
		}
		const char conv = *p++;
		const std::string conv_text = conversion_text(start, p, conv);
		// Tested before the letter, so an unknown letter with no argument left is reported as a
		// missing argument. Surplus arguments are ignored.
		if (argi > top) return sq_throwerror(v, "not enough paramters for the given format string");
		switch (conv) {
			case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c': {
				// a float is truncated towards zero
				SQInteger i = 0;
				const SQObjectType t = sq_gettype(v, argi);
				if ((t != OT_INTEGER && t != OT_FLOAT) || SQ_FAILED(sq_getinteger(v, argi, &i))) {
					return sq_throwerror(v, "integer expected for the specified format");
				}
				// The conversion text has no length modifier, so the C library expects an int here
				// whatever the width of SQInteger.
				append_conversion(out, conv_text, int(i));
				break;
			}
			case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': {
				SQFloat f = 0;
				if (SQ_FAILED(sq_getfloat(v, argi, &f))) return sq_throwerror(v, "float expected for the specified format");
				append_conversion(out, conv_text, double(f));
				break;
			}
			case 's': {
				const SQChar* s = nullptr;
				if (SQ_FAILED(sq_getstring(v, argi, &s))) return sq_throwerror(v, "string expected for the specified format");
				append_conversion(out, conv_text, s);
				break;
			}
			default: return sq_throwerror(v, "invalid format");
		}
		argi++;
		if (out.size() > MAX_RESULT) return sq_throwerror(v, "string too long");
	}
	return SQ_OK;
}

SQInteger str_format(HSQUIRRELVM v)
{
	std::string out;
	if (SQ_FAILED(format_into(v, 2, out))) return SQ_ERROR;
	// The length is passed because the result may contain zero bytes.
	sq_pushstring(v, out.data(), SQInteger(out.size()));
	return 1;
}

bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

SQInteger strip_sides(HSQUIRRELVM v, bool left, bool right)
{
	const SQChar* s = nullptr;
	sq_getstring(v, 2, &s);
	const char* b = s;
	const char* e = s + sq_getsize(v, 2);
	if (left) while (b < e && blank(*b)) b++;
	// Stops at b, which the left side may have moved already, so a string of blanks gives the
	// empty string.
	if (right) while (e > b && blank(e[-1])) e--;
	sq_pushstring(v, b, SQInteger(e - b));
	return 1;
}

SQInteger str_strip(HSQUIRRELVM v) { return strip_sides(v, true, true); }
SQInteger str_lstrip(HSQUIRRELVM v) { return strip_sides(v, true, false); }
SQInteger str_rstrip(HSQUIRRELVM v) { return strip_sides(v, false, true); }

// The pieces between separator characters, empty ones included; only an
// empty piece after the last separator is left out.
SQInteger str_split(HSQUIRRELVM v)
{
	const SQChar* s = nullptr;
	const SQChar* seps = nullptr;
	sq_getstring(v, 2, &s);
	sq_getstring(v, 3, &seps);
	const SQInteger len = sq_getsize(v, 2);
	const SQInteger nseps = sq_getsize(v, 3);
	if (nseps == 0) return sq_throwerror(v, "empty separators string");
	bool is_sep[256] = {};
	// The cast keeps bytes above 127 from becoming negative indices.
	for (SQInteger i = 0; i < nseps; i++) is_sep[static_cast<unsigned char>(seps[i])] = true;
	sq_newarray(v, 0);
	SQInteger start = 0;
	for (SQInteger i = 0; i <= len; i++) {
		const bool at_end = i == len;
		if (!at_end && !is_sep[static_cast<unsigned char>(s[i])]) continue;
		// Splitting "a,b," at "," pushes a at i = 1 and b at i = 3; at i = 4 start is 4 as well,
		// so no third piece follows. ",a" begins with an empty piece, and an empty string gives an
		// empty array.
		if (!at_end || i > start) {
			sq_pushstring(v, s + start, i - start);
			if (SQ_FAILED(sq_arrayappend(v, -2))) return SQ_ERROR;
		}
		start = i + 1;
	}
	return 1;
}

SQInteger str_escape(HSQUIRRELVM v)
{
	const SQChar* s = nullptr;
	sq_getstring(v, 2, &s);
	const SQInteger len = sq_getsize(v, 2);
	std::string out;
	out.reserve(size_t(len));
	for (SQInteger i = 0; i < len; i++) {
		const unsigned char c = static_cast<unsigned char>(s[i]);
		// control characters, tab and line feed too, as hexadecimal codes
		const char* esc = nullptr;
		switch (c) {
			case '\\': esc = "\\\\"; break;
			case '"': esc = "\\\""; break;
			case '\'': esc = "\\'"; break;
			default: break;
		}
		if (esc) out += esc;
		else if (c < 32 || c == 127) {
			char buf[8];
			snprintf(buf, sizeof buf, "\\x%02x", unsigned(c));
			out += buf;
		}
		else out += char(c);
		// A control character grows to four characters, so a string within the limit can still
		// give a result beyond it.
		if (out.size() > MAX_RESULT) return sq_throwerror(v, "string too long");
	}
	sq_pushstring(v, out.data(), SQInteger(out.size()));
	return 1;
}

SQInteger str_startswith(HSQUIRRELVM v)
{
	const SQChar *s = nullptr, *cmp = nullptr;
	sq_getstring(v, 2, &s);
	sq_getstring(v, 3, &cmp);
	const SQInteger len = sq_getsize(v, 2), clen = sq_getsize(v, 3);
	// The length test comes first and keeps memcmp inside both strings; an empty prefix matches
	// every string.
	sq_pushbool(v, clen <= len && memcmp(s, cmp, size_t(clen)) == 0);
	return 1;
}

SQInteger str_endswith(HSQUIRRELVM v)
{
	const SQChar *s = nullptr, *cmp = nullptr;
	sq_getstring(v, 2, &s);
	sq_getstring(v, 3, &cmp);
	const SQInteger len = sq_getsize(v, 2), clen = sq_getsize(v, 3);
	sq_pushbool(v, clen <= len && memcmp(s + len - clen, cmp, size_t(clen)) == 0);
	return 1;
}

// --- regexp ---

// The tag of the regexp class: the address of a private object.
const int rex_tag = 0;
// Only the address identifies the class; the value stored there is not used.
SQUserPointer rex_typetag() { return const_cast<int*>(&rex_tag); }

SQInteger rex_release(SQUserPointer p, SQInteger)
{
	sqstd_rex_free(static_cast<SQRex*>(p));
	return 1;
}

SQRex* get_rex(HSQUIRRELVM v)
{
	SQUserPointer p = nullptr;
	// Null comes back in two cases, both with an error already set, so callers just return
	// SQ_ERROR: the instance fails the tag check, or it is a regexp whose constructor has not yet
	// stored a pattern.
	if (SQ_FAILED(sq_getinstanceup(v, 1, &p, rex_typetag()))) return nullptr;
	if (!p) sq_throwerror(v, "the regexp has no pattern");
	return static_cast<SQRex*>(p);
}

SQInteger rex_constructor(HSQUIRRELVM v)
{
	// A script can call the constructor with any instance as this: only a
	// regexp's own pointer is ever taken for a compiled pattern.
	SQUserPointer old = nullptr;
	if (SQ_FAILED(sq_getinstanceup(v, 1, &old, rex_typetag()))) return SQ_ERROR;
	const SQChar* pattern = nullptr;
	sq_getstring(v, 2, &pattern);
	const SQChar* error = nullptr;
	// Compiled before the old pattern is freed, so calling the constructor again with a bad
	// pattern raises an error and leaves the previous pattern in use.
	SQRex* r = sqstd_rex_compile(pattern, &error);
	if (!r) return sq_throwerror(v, error ? error : "invalid pattern");
	if (old) sqstd_rex_free(static_cast<SQRex*>(old));
	sq_setinstanceup(v, 1, r);
	// From here on the instance owns r, and the VM calls rex_release when it destroys the
	// instance.
	sq_setreleasehook(v, 1, rex_release);
	return 0;
}

// The start index of search and capture, checked against the string.
bool start_index(HSQUIRRELVM v, SQInteger len, SQInteger& start)
{
	start = 0;
	if (sq_gettop(v) >= 3) sq_getinteger(v, 3, &start);
	// start may equal len: the search then covers the empty range at the end, where an empty match
	// is still possible.
	if (start < 0 || start > len) {
		sq_throwerror(v, "invalid starting position");
		return false;
	}
	return true;
}

void push_range(HSQUIRRELVM v, SQInteger b, SQInteger e)
{
	sq_newtable(v);
	sq_pushstring(v, "begin", -1);
	sq_pushinteger(v, b);
	sq_newslot(v, -3, SQFalse);
	sq_pushstring(v, "end", -1);
	sq_pushinteger(v, e);
	sq_newslot(v, -3, SQFalse);
}

SQInteger too_complex(HSQUIRRELVM v) { return sq_throwerror(v, "regexp too complex for this string"); }

SQInteger rex_match(HSQUIRRELVM v)
{
	SQRex* r = get_rex(v);
	if (!r) return SQ_ERROR;
	const SQChar* s = nullptr;
	sq_getstring(v, 2, &s);
	const SQBool ok = sqstd_rex_match(r, s);
	if (sqstd_rex_aborted(r)) return too_complex(v);
	sq_pushbool(v, ok);
	return 1;
}

SQInteger rex_search(HSQUIRRELVM v)
{
	SQRex* r = get_rex(v);
	if (!r) return SQ_ERROR;
	const SQChar* s = nullptr;
	sq_getstring(v, 2, &s);
	const SQInteger len = sq_getsize(v, 2);
	SQInteger start;
	if (!start_index(v, len, start)) return SQ_ERROR;
	const SQChar *b = nullptr, *e = nullptr;
	const SQBool found = sqstd_rex_searchrange(r, s + start, s + len, &b, &e);
	if (sqstd_rex_aborted(r)) return too_complex(v);
	if (!found) {
		sq_pushnull(v);
		return 1;
	}
	// Positions count from the beginning of the string and not from start: searching "abcb" for b
	// from 2 gives begin 3 and end 4.
	push_range(v, SQInteger(b - s), SQInteger(e - s));
	return 1;
}

// One table per capture, the whole match first; a group that took no part
// in the match gives begin and end -1.
SQInteger rex_capture(HSQUIRRELVM v)
{
	SQRex* r = get_rex(v);
	if (!r) return SQ_ERROR;
	const SQChar* s = nullptr;
	sq_getstring(v, 2, &s);
	const SQInteger len = sq_getsize(v, 2);
	SQInteger start;
	if (!start_index(v, len, start)) return SQ_ERROR;
	const SQBool found = sqstd_rex_searchrange(r, s + start, s + len, nullptr, nullptr);
	if (sqstd_rex_aborted(r)) return too_complex(v);
	if (!found) {
		sq_pushnull(v);
		return 1;
	}
	sq_newarray(v, 0);
	const SQInteger n = sqstd_rex_getsubexpcount(r);
	for (SQInteger i = 0; i < n; i++) {
		SQRexMatch m;
		sqstd_rex_getsubexp(r, i, &m);
		if (m.begin) push_range(v, SQInteger(m.begin - s), SQInteger(m.begin - s) + m.len);
		else push_range(v, -1, -1);
		sq_arrayappend(v, -2);
	}
	return 1;
}

SQInteger rex_typeof(HSQUIRRELVM v)
{
	sq_pushstring(v, "regexp", -1);
	return 1;
}

SQInteger rex_subexpcount(HSQUIRRELVM v)
{
	SQRex* r = get_rex(v);
	if (!r) return SQ_ERROR;
	sq_pushinteger(v, sqstd_rex_getsubexpcount(r));
	return 1;
}

// nparams includes this, and a negative value means at least that many. The mask has one letter
// per slot: . for anything, s for a string, n for a number, x for an instance.
struct reg_t {
	const char* name;
	SQFUNCTION fn;
	SQInteger nparams;
	const char* mask;
};

// The mask of format covers only the format string; format_into checks the arguments after it. The
// null name ends the table.
const reg_t string_funcs[] = {
	{"format", str_format, -2, ".s"},
	{"strip", str_strip, 2, ".s"},
	{"lstrip", str_lstrip, 2, ".s"},
	{"rstrip", str_rstrip, 2, ".s"},
	{"split", str_split, 3, ".ss"},
	{"escape", str_escape, 2, ".s"},
	{"startswith", str_startswith, 3, ".ss"},
	{"endswith", str_endswith, 3, ".ss"},
	{nullptr, nullptr, 0, nullptr},
};

const reg_t rex_funcs[] = {
	{"constructor", rex_constructor, 2, "xs"},
	{"match", rex_match, 2, "xs"},
	{"search", rex_search, -2, "xsn"},
	{"capture", rex_capture, -2, "xsn"},
	{"subexpcount", rex_subexpcount, 1, "x"},
	{"_typeof", rex_typeof, 1, "x"},
	{nullptr, nullptr, 0, nullptr},
};

void register_funcs(HSQUIRRELVM v, const reg_t* funcs)
{
	for (const reg_t* f = funcs; f->name; f++) {
		sq_pushstring(v, f->name, -1);
		sq_newclosure(v, f->fn, 0);
		sq_setparamscheck(v, f->nparams, f->mask);
		sq_setnativeclosurename(v, -1, f->name);
		// The target, a table or a class, must be on top when the function is called, which puts
		// it at -3 here. The call removes name and closure, so it is on top again for the next
		// entry.
		sq_newslot(v, -3, SQFalse);
	}
}

} // namespace

SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen, SQChar** output)
{
	std::string out;
	if (SQ_FAILED(format_into(v, nformatstringidx, out))) return SQ_ERROR;
	// out ends with this function, so the text is copied with its terminating zero to the scratch
	// buffer of the shared state. The caller gets a pointer it does not own.
	char* buf = v->shared->get_scratch(SQInteger(out.size()) + 1);
	if (!buf) return sq_throwerror(v, "out of memory");
	memcpy(buf, out.c_str(), out.size() + 1);
	if (outlen) *outlen = SQInteger(out.size());
	if (output) *output = buf;
	return SQ_OK;
}

SQRESULT sqstd_register_stringlib(HSQUIRRELVM v)
{
	sq_pushstring(v, "regexp", -1);
	sq_newclass(v, SQFalse);
	// get_rex and the constructor recognise a regexp by this tag, so without it every method call
	// that needs the pattern would be refused.
	sq_settypetag(v, -1, rex_typetag());
	register_funcs(v, rex_funcs);
	// Stores the finished class under the name pushed at the start, which leaves the library table
	// on top for the string functions.
	sq_newslot(v, -3, SQFalse);
	register_funcs(v, string_funcs);
	return SQ_OK;
}
