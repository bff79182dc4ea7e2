// Public interface of the script interpreter: value types, the handle of a
// virtual machine and the stack-based C API that hosts use.
#ifndef SQUIRREL_H
#define SQUIRREL_H

#include <cstdarg>
#include <cstdint>

#ifndef SQUIRREL_API
#define SQUIRREL_API extern
#endif

typedef int32_t SQInteger;           // script integers are 32 bits on every machine
typedef uint32_t SQUnsignedInteger;
typedef uint32_t SQHash;
typedef float SQFloat;               // script floats are single precision
typedef uint32_t SQBool;
typedef int32_t SQRESULT;
typedef char SQChar;
typedef void* SQUserPointer;

#define SQTrue 1
#define SQFalse 0
#define SQ_OK 0
#define SQ_ERROR (-1)
#define SQ_SUCCEEDED(res) ((res) >= 0)
#define SQ_FAILED(res) ((res) < 0)
#define _SC(a) a
#define SQ_MATCHTYPEMASKSTRING (-99999)

#define SQUIRREL_VERSION "Squirrel 3.0.4 (Kolvarion)"
#define SQUIRREL_VERSION_NUMBER 304

#define SQ_VMSTATE_IDLE 0
#define SQ_VMSTATE_RUNNING 1
#define SQ_VMSTATE_SUSPENDED 2

// A value's type: one bit per raw type (so parameter masks are bit sets),
// plus a flag for the types that live on the heap with a reference count.
#define SQ_REFCOUNTED 0x80000000u
#define SQ_RAWTYPE_MASK 0x0003FFFFu
enum SQObjectType : uint32_t {
	OT_NULL = 0x00000001u,
	OT_INTEGER = 0x00000002u,
	OT_FLOAT = 0x00000004u,
	OT_BOOL = 0x00000008u,
	OT_STRING = 0x00000010u | SQ_REFCOUNTED,
	OT_TABLE = 0x00000020u | SQ_REFCOUNTED,
	OT_ARRAY = 0x00000040u | SQ_REFCOUNTED,
	OT_USERDATA = 0x00000080u | SQ_REFCOUNTED,
	OT_CLOSURE = 0x00000100u | SQ_REFCOUNTED,
	OT_NATIVECLOSURE = 0x00000200u | SQ_REFCOUNTED,
	OT_GENERATOR = 0x00000400u | SQ_REFCOUNTED,
	OT_USERPOINTER = 0x00000800u,
	OT_THREAD = 0x00001000u | SQ_REFCOUNTED,
	OT_FUNCPROTO = 0x00002000u | SQ_REFCOUNTED,
	OT_CLASS = 0x00004000u | SQ_REFCOUNTED,
	OT_INSTANCE = 0x00008000u | SQ_REFCOUNTED,
	OT_WEAKREF = 0x00010000u | SQ_REFCOUNTED,
	OT_OUTER = 0x00020000u | SQ_REFCOUNTED
};

struct SQVM;
typedef SQVM* HSQUIRRELVM;

// A handle of any value, as sq_getstackobj gives it; sq_addref keeps the
// object alive after it leaves the stack.
union SQObjectValue {
	SQInteger nInteger;
	SQFloat fFloat;
	SQUserPointer pUserPointer;
	void* pObject;
};
struct SQObject {
	SQObjectType _type;
	SQObjectValue _unVal;
};
typedef SQObject HSQOBJECT;

typedef SQInteger (*SQFUNCTION)(HSQUIRRELVM);
typedef SQInteger (*SQRELEASEHOOK)(SQUserPointer, SQInteger size);
typedef void (*SQCOMPILERERROR)(HSQUIRRELVM, const SQChar* desc, const SQChar* source, SQInteger line, SQInteger column);
typedef void (*SQPRINTFUNCTION)(HSQUIRRELVM, const SQChar* fmt, ...);
typedef void (*SQDEBUGHOOK)(HSQUIRRELVM, SQInteger type, const SQChar* sourcename, SQInteger line, const SQChar* funcname);
typedef SQInteger (*SQLEXREADFUNC)(SQUserPointer);

struct SQStackInfos {
	const SQChar* funcname;
	const SQChar* source;
	SQInteger line;
};

// A class member found once and reached again without a lookup.
struct SQMEMBERHANDLE {
	SQBool _static;   // a method or static member (stored in the class)
	SQInteger _index; // its place among the class's fields or methods
};
typedef SQMEMBERHANDLE HSQMEMBERHANDLE;

struct SQFunctionInfo {
	SQUserPointer funcid;
	const SQChar* name;
	const SQChar* source;
};

// Virtual machine
HSQUIRRELVM sq_open(SQInteger initialstacksize);
HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize);
void sq_close(HSQUIRRELVM v);
SQInteger sq_getvmstate(HSQUIRRELVM v);
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION printfunc, SQPRINTFUNCTION errfunc);
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v);
SQPRINTFUNCTION sq_geterrorfunc(HSQUIRRELVM v);
void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p);
SQUserPointer sq_getforeignptr(HSQUIRRELVM v);
void sq_seterrorhandler(HSQUIRRELVM v);
void sq_pushroottable(HSQUIRRELVM v);
void sq_pushconsttable(HSQUIRRELVM v);
void sq_pushregistrytable(HSQUIRRELVM v);
void sq_setroottable(HSQUIRRELVM v);
void sq_setconsttable(HSQUIRRELVM v);
SQInteger sq_getversion();

// Compiler
SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename, SQBool raiseerror);
SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename, SQBool raiseerror);
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f);
void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable);
void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable);

// Stack
SQInteger sq_gettop(HSQUIRRELVM v);
void sq_settop(HSQUIRRELVM v, SQInteger newtop);
void sq_pop(HSQUIRRELVM v, SQInteger n);
void sq_poptop(HSQUIRRELVM v);
void sq_push(HSQUIRRELVM v, SQInteger idx);
void sq_remove(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_reservestack(HSQUIRRELVM v, SQInteger nsize);
SQInteger sq_cmp(HSQUIRRELVM v);

// Object creation and handling
void sq_pushnull(HSQUIRRELVM v);
void sq_pushinteger(HSQUIRRELVM v, SQInteger n);
void sq_pushfloat(HSQUIRRELVM v, SQFloat f);
void sq_pushbool(HSQUIRRELVM v, SQBool b);
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len);
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p);
void sq_newtable(HSQUIRRELVM v);
void sq_newtableex(HSQUIRRELVM v, SQInteger initialcapacity);
SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase);
SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx);
SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size);
SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag);
SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag);
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag);
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer up);
// Fails unless the value is an instance whose class or a base class carries
// the tag (any class when the tag is 0).
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* up, SQUserPointer typetag);
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook);
void sq_newarray(HSQUIRRELVM v, SQInteger size);
void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars);
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask);
SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name);
SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i);
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f);
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b);
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c);
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p);
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b);
void sq_tostring(HSQUIRRELVM v, SQInteger idx);
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx);

// Object manipulation
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic);
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx);
// Iterates a table, array or class: expects the iterator (null to start)
// on top and pushes key and value; fails after the last slot.
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx);

// References from C
void sq_resetobject(HSQOBJECT* po);
SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po);
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj);
void sq_addref(HSQUIRRELVM v, HSQOBJECT* po);
// Drops one reference; true when it was the last one the host held.
SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po);
SQUnsignedInteger sq_getrefcount(HSQUIRRELVM v, HSQOBJECT* po);
SQInteger sq_objtointeger(const HSQOBJECT* po);
SQFloat sq_objtofloat(const HSQOBJECT* po);
SQBool sq_objtobool(const HSQOBJECT* po);
const SQChar* sq_objtostring(const HSQOBJECT* po);
SQUserPointer sq_objtouserpointer(const HSQOBJECT* po);

// Calls
SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror);
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err);
SQRESULT sq_throwobject(HSQUIRRELVM v);
void sq_getlasterror(HSQUIRRELVM v);
void sq_reseterror(HSQUIRRELVM v);
SQRESULT sq_suspendvm(HSQUIRRELVM v);
SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool resumedret, SQBool retval, SQBool raiseerror, SQBool throwerror);

// The host's way into scripts: sq_call under an operations budget. The
// budget is topped up by `operations` while it stands below four times that
// (by the outermost call only: calls made from inside it spend its budget),
// and running out raises "script took too long".
SQRESULT sq_call_budgeted(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror, SQInteger operations);
// The operations the VM may still run (negative after running out).
SQInteger sq_getoperationsbudget(HSQUIRRELVM v);
// While on, what the host does to the VM between calls (lookups and
// conversions, which may run a script's metamethods) spends the budget as
// a budgeted call does. Returns the setting before.
SQBool sq_setcountoperations(HSQUIRRELVM v, SQBool on);
// For natives: makes the formatted text the last error and reports it to the
// error handler at once; the native then returns SQ_ERROR.
void sq_throw_formatted(HSQUIRRELVM v, const SQChar* fmt, ...)
#if defined(__GNUC__)
	__attribute__((format(printf, 2, 3)))
#endif
	;

// Arrays
SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize);
SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx);
// Pops a value and inserts it at destpos.
SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos);
// Empties a table or an array.
SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx);

// Slots: each pops the key (and value) it uses
SQRESULT sq_createslot(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval);
SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval);

// Delegates of tables and user data: set pops the table (or null)
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx);

// Classes
SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx);
// Whether the value at -2 is an instance of the class at -1; pops nothing.
SQBool sq_instanceof(HSQUIRRELVM v);
// Pop a key (null: the class itself) and push its attributes; set also
// pops the new value and pushes the old one.
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize);

// Values
SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_typeof(HSQUIRRELVM v, SQInteger idx);
// Pushes a weak reference to the value (scalars push themselves).
void sq_weakref(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getobjtypetag(const HSQOBJECT* o, SQUserPointer* typetag);
void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx);
SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread);
SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize);

// Closures
SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams, SQUnsignedInteger* nfreevars);
// Pops a table, instance or class and pushes a copy of the closure bound to it.
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx);
// Pushes free variable nval and gives its name ("@NATIVE" for natives), or
// null when there is none.
const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQInteger nval);
// Pops a value into free variable nval.
SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQInteger nval);
SQRESULT sq_getfunctioninfo(HSQUIRRELVM v, SQInteger level, SQFunctionInfo* fi);
// Resumes the generator on top of the stack.
SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror);

// Members by handle: get pops the key; works on a class or its instances.
SQRESULT sq_getmemberhandle(HSQUIRRELVM v, SQInteger idx, HSQMEMBERHANDLE* handle);
SQRESULT sq_getbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle);
// Pops the value it sets.
SQRESULT sq_setbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle);
// Pop a key, a value and its attributes; newmember asks _newmember first.
SQRESULT sq_newmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic);
SQRESULT sq_rawnewmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic);
// Pushes the running closure (a native asking gets itself).
SQRESULT sq_getcallee(HSQUIRRELVM v);
SQRESULT sq_getclosurename(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getclosureroot(HSQUIRRELVM v, SQInteger idx);
// Pops a table and makes it the closure's root table.
SQRESULT sq_setclosureroot(HSQUIRRELVM v, SQInteger idx);
SQHash sq_gethash(HSQUIRRELVM v, SQInteger idx);
SQRELEASEHOOK sq_getreleasehook(HSQUIRRELVM v, SQInteger idx);
// The pointer and hook of the group of a machine and its threads, and the
// hook of one machine; the hooks get the matching foreign pointer.
void sq_setsharedforeignptr(HSQUIRRELVM v, SQUserPointer p);
SQUserPointer sq_getsharedforeignptr(HSQUIRRELVM v);
void sq_setvmreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook);
SQRELEASEHOOK sq_getvmreleasehook(HSQUIRRELVM v);
void sq_setsharedreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook);
SQRELEASEHOOK sq_getsharedreleasehook(HSQUIRRELVM v);
// Runs the collector and pushes what it found unreachable, kept alive in an
// array (null when nothing was), to find reference cycles.
SQRESULT sq_resurrectunreachable(HSQUIRRELVM v);

// Debug hooks: a script closure popped from the stack, or a native one;
// each replaces the other.
void sq_setdebughook(HSQUIRRELVM v);
void sq_setnativedebughook(HSQUIRRELVM v, SQDEBUGHOOK hook);

// Debug interface
SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si);
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx);

// Garbage collector
SQInteger sq_collectgarbage(HSQUIRRELVM v);

// Memory: what the machine's scripts may hold (0: no limit). An allocation
// past the limit is a catchable "out of memory" error of the script.
void sq_setmemorylimit(HSQUIRRELVM v, SQInteger bytes);
// What they hold now (what scripts made; the host's own calls outside
// scripts are not counted).
SQInteger sq_getmemoryused(HSQUIRRELVM v);

// Registers the built-in global functions (print, array, type, ...) in the
// root table; sq_open does this for every new virtual machine.
void sq_registerbaselib(HSQUIRRELVM v);

#endif
