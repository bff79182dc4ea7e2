// The C API for arrays, slots, delegates, classes, closures, weak
// references and the debug hook: the operations of the language made
// reachable from a host, each with the same checks a script meets.
#include "sq_array.h"
#include "sq_class.h"
#include "sq_function.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

#include <algorithm>
#include <climits>

namespace {

sq_value_t& at(HSQUIRRELVM v, SQInteger idx) { return v->stack_at(idx); }

// A stack index that names a value; the API's other functions trust their
// caller, these check since a host may pass what a script gave it.
bool valid_index(HSQUIRRELVM v, SQInteger idx)
{
	if (idx > 0) return v->stackbase + idx - 1 < v->top;
	return idx < 0 && v->top + idx >= v->stackbase;
}

sq_array_t* array_at(HSQUIRRELVM v, SQInteger idx)
{
	if (!valid_index(v, idx) || at(v, idx).type != OT_ARRAY) {
		sq_throwerror(v, "the object is not an array");
		return nullptr;
	}
	return at(v, idx).array();
}

// Pops n values after an operation took what it needs from them.
void drop(HSQUIRRELVM v, SQInteger n) { v->pop(int32_t(n)); }

} // namespace

// --- arrays ---

SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx)
{
	sq_array_t* a = array_at(v, idx);
	if (!a) return SQ_ERROR;
	if (a->v.empty()) return sq_throwerror(v, "empty array");
	a->v.pop_back();
	return SQ_OK;
}

SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize)
{
	sq_array_t* a = array_at(v, idx);
	if (!a) return SQ_ERROR;
	if (newsize < 0) return sq_throwerror(v, "negative size");
	if (newsize > SQ_MAX_ARRAY_SIZE) return sq_throwerror(v, "array too big");
	a->v.resize(size_t(newsize));
	return SQ_OK;
}

SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx)
{
	sq_array_t* a = array_at(v, idx);
	if (!a) return SQ_ERROR;
	std::reverse(a->v.begin(), a->v.end());
	return SQ_OK;
}

SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx)
{
	sq_array_t* a = array_at(v, idx);
	if (!a) return SQ_ERROR;
	if (itemidx < 0 || itemidx >= a->size()) return sq_throwerror(v, "index out of range");
	a->v.erase(a->v.begin() + itemidx);
	return SQ_OK;
}

SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos)
{
	sq_array_t* a = array_at(v, idx);
	if (!a) return SQ_ERROR;
	if (destpos < 0 || destpos > a->size()) return sq_throwerror(v, "index out of range");
	if (a->size() >= SQ_MAX_ARRAY_SIZE) return sq_throwerror(v, "array too big");
	sq_value_t val = at(v, -1);
	a->v.insert(a->v.begin() + destpos, val);
	drop(v, 1);
	return SQ_OK;
}

SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	if (o.type == OT_TABLE) o.table()->clear_slots();
	else if (o.type == OT_ARRAY) o.array()->clear();
	else return sq_throwerror(v, "clear only works on table and array");
	return SQ_OK;
}

// --- slots ---

SQRESULT sq_createslot(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_TABLE) return sq_throwerror(v, "invalid param type");
	return sq_newslot(v, idx, SQFalse);
}

namespace {
SQRESULT delete_slot(HSQUIRRELVM v, SQInteger idx, SQBool pushval, bool raw)
{
	sq_value_t o = at(v, idx);
	sq_value_t key = at(v, -1);
	drop(v, 1);
	if (key.type == OT_NULL) return sq_throwerror(v, "null is not a valid key");
	sq_value_t out;
	if (raw) {
		if (o.type != OT_TABLE) return sq_throwerror(v, "rawdeleteslot works only on tables");
		o.table()->remove(key, &out);
	}
	else {
		if (o.type != OT_TABLE && o.type != OT_INSTANCE && o.type != OT_USERDATA) {
			return sq_throwerror(v, "delete works only on tables, instances and userdata");
		}
		// a table's missing slot is no error unless its delegate says otherwise
		const bool plain_miss = o.type == OT_TABLE && !o.table()->find(key) && !o.table()->delegate;
		if (!plain_miss && !v->delete_slot(o, key, out)) return SQ_ERROR;
	}
	if (pushval) v->push(out);
	return SQ_OK;
}
} // namespace

SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) { return delete_slot(v, idx, pushval, false); }
SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) { return delete_slot(v, idx, pushval, true); }

// --- delegates ---

SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t o = at(v, idx);
	sq_value_t d = at(v, -1);
	if (d.type != OT_TABLE && d.type != OT_NULL) return sq_throwerror(v, "invalid type");
	sq_table_t* dt = d.type == OT_TABLE ? d.table() : nullptr;
	switch (o.type) {
		case OT_TABLE: {
			for (sq_table_t* p = dt; p; p = p->delegate) {
				if (p == o.table()) return sq_throwerror(v, "delegate cycle");
			}
			o.table()->set_delegate(dt);
			break;
		}
		case OT_USERDATA: {
			sq_userdata_t* u = o.userdata();
			if (dt) reinterpret_cast<sq_obj_t*>(dt)->refs++;
			sq_table_t* old = u->delegate;
			u->delegate = dt;
			if (old) sq_release_obj_ref(reinterpret_cast<sq_obj_t*>(old));
			break;
		}
		default: return sq_throwerror(v, "invalid type");
	}
	drop(v, 1);
	return SQ_OK;
}

SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	sq_table_t* d = nullptr;
	switch (o.type) {
		case OT_TABLE: d = o.table()->delegate; break;
		case OT_USERDATA: d = o.userdata()->delegate; break;
		default: return sq_throwerror(v, "wrong type");
	}
	v->push(d ? sq_value_t(reinterpret_cast<sq_obj_t*>(d)) : sq_value_t());
	return SQ_OK;
}

// --- classes ---

SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_INSTANCE) return sq_throwerror(v, "the object is not a class instance");
	v->push(sq_value_t(reinterpret_cast<sq_obj_t*>(o.instance()->cls)));
	return SQ_OK;
}

SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_CLASS) return sq_throwerror(v, "the object is not a class");
	sq_class_t* b = o.cls()->base;
	v->push(b ? sq_value_t(reinterpret_cast<sq_obj_t*>(b)) : sq_value_t());
	return SQ_OK;
}

SQBool sq_instanceof(HSQUIRRELVM v)
{
	const sq_value_t& inst = at(v, -2);
	const sq_value_t& cls = at(v, -1);
	if (inst.type != OT_INSTANCE || cls.type != OT_CLASS) return SQFalse;
	return inst.instance()->instance_of(cls.cls()) ? SQTrue : SQFalse;
}

SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_CLASS) return sq_throwerror(v, "the object is not a class");
	sq_class_t* c = o.cls();
	sq_value_t key = at(v, -1);
	const sq_value_t* a = key.is_null() ? &c->attrs : c->get_attrs(key);
	if (!a) return sq_throwerror(v, "wrong index");
	sq_value_t attrs = *a;
	drop(v, 1);
	v->push(attrs);
	return SQ_OK;
}

SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_CLASS) return sq_throwerror(v, "the object is not a class");
	sq_class_t* c = o.cls();
	sq_value_t key = at(v, -2);
	sq_value_t val = at(v, -1);
	sq_value_t* a = key.is_null() ? &c->attrs : c->get_attrs(key);
	if (!a) return sq_throwerror(v, "wrong index");
	sq_value_t old = *a;
	*a = val;
	drop(v, 2);
	v->push(old);
	return SQ_OK;
}

SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_CLASS) return sq_throwerror(v, "the object is not a class");
	if (udsize < 0) return sq_throwerror(v, "negative size");
	if (o.cls()->locked) return sq_throwerror(v, "the class is locked");
	o.cls()->udsize = udsize;
	return SQ_OK;
}

// --- values ---

SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t o = at(v, idx), out;
	if (!v->clone(o, out)) return SQ_ERROR;
	v->push(out);
	return SQ_OK;
}

SQRESULT sq_typeof(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t o = at(v, idx), out;
	if (!v->type_of(o, out)) return SQ_ERROR;
	v->push(out);
	return SQ_OK;
}

void sq_weakref(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t o = at(v, idx);
	v->push(sq_make_weakref(o));
}

SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_WEAKREF) return sq_throwerror(v, "the object must be a weakref");
	v->push(o.weakref()->get());
	return SQ_OK;
}

SQRESULT sq_getobjtypetag(const HSQOBJECT* o, SQUserPointer* typetag)
{
	sq_obj_t* p = static_cast<sq_obj_t*>(o->_unVal.pObject);
	switch (o->_type) {
		case OT_USERDATA: *typetag = static_cast<sq_userdata_t*>(p)->typetag; return SQ_OK;
		case OT_CLASS: *typetag = static_cast<sq_class_t*>(p)->typetag; return SQ_OK;
		case OT_INSTANCE: *typetag = static_cast<sq_instance_t*>(p)->cls->typetag; return SQ_OK;
		default: return SQ_ERROR;
	}
}

void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx)
{
	sq_value_t o = at(src, idx);
	dest->push(o);
}

SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_THREAD) return sq_throwerror(v, "wrong type");
	*thread = o.thread();
	return SQ_OK;
}

SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize)
{
	return v->shared->get_scratch(minsize > 0 ? minsize : 1);
}

// --- closures ---

SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams, SQUnsignedInteger* nfreevars)
{
	const sq_value_t& o = at(v, idx);
	if (o.type == OT_CLOSURE) {
		const sq_closure_t* c = o.closure();
		*nparams = SQUnsignedInteger(c->proto->nparams);
		*nfreevars = SQUnsignedInteger(c->outers.size());
		return SQ_OK;
	}
	if (o.type == OT_NATIVECLOSURE) {
		const sq_native_closure_t* c = o.native();
		*nparams = SQUnsignedInteger(c->nparamscheck);
		*nfreevars = SQUnsignedInteger(c->outers.size());
		return SQ_OK;
	}
	return sq_throwerror(v, "the object is not a closure");
}

SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx)
{
	sq_value_t fn = at(v, idx);
	sq_value_t env = at(v, -1);
	if (fn.type != OT_CLOSURE && fn.type != OT_NATIVECLOSURE) return sq_throwerror(v, "the target is not a closure");
	if (env.type != OT_TABLE && env.type != OT_INSTANCE && env.type != OT_CLASS) return sq_throwerror(v, "invalid environment");
	sq_value_t w = sq_make_weakref(env);
	sq_value_t bound;
	if (fn.type == OT_CLOSURE) {
		sq_closure_t* c = fn.closure()->clone_closure();
		c->env = w;
		bound = sq_value_t(c);
	}
	else {
		sq_native_closure_t* c = fn.native()->clone_native();
		c->env = w;
		bound = sq_value_t(c);
	}
	drop(v, 1);
	v->push(bound);
	return SQ_OK;
}

const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQInteger nval)
{
	const sq_value_t& o = at(v, idx);
	if (nval < 0) return nullptr;
	if (o.type == OT_CLOSURE) {
		const sq_closure_t* c = o.closure();
		if (size_t(nval) >= c->outers.size() || size_t(nval) >= c->proto->outers.size()) return nullptr;
		sq_value_t val = c->outers[size_t(nval)]->value();
		v->push(val);
		const sq_value_t& name = c->proto->outers[size_t(nval)].name;
		return name.type == OT_STRING ? name.str()->c_str() : nullptr;
	}
	if (o.type == OT_NATIVECLOSURE) {
		const sq_native_closure_t* c = o.native();
		if (size_t(nval) >= c->outers.size()) return nullptr;
		v->push(c->outers[size_t(nval)]);
		return "@NATIVE";
	}
	return nullptr;
}

SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQInteger nval)
{
	const sq_value_t& o = at(v, idx);
	sq_value_t val = at(v, -1);
	if (nval < 0) return sq_throwerror(v, "invalid free var index");
	if (o.type == OT_CLOSURE) {
		sq_closure_t* c = o.closure();
		if (size_t(nval) >= c->outers.size()) return sq_throwerror(v, "invalid free var index");
		c->outers[size_t(nval)]->value() = val;
	}
	else if (o.type == OT_NATIVECLOSURE) {
		sq_native_closure_t* c = o.native();
		if (size_t(nval) >= c->outers.size()) return sq_throwerror(v, "invalid free var index");
		c->outers[size_t(nval)] = val;
	}
	else {
		return sq_throwerror(v, "invalid type");
	}
	drop(v, 1);
	return SQ_OK;
}

SQRESULT sq_getfunctioninfo(HSQUIRRELVM v, SQInteger level, SQFunctionInfo* fi)
{
	if (level < 0 || size_t(level) >= v->frames.size()) return sq_throwerror(v, "the level does not exist");
	const sq_callinfo_t& ci = v->frames[v->frames.size() - 1 - size_t(level)];
	if (!ci.closure) return sq_throwerror(v, "the object is not a closure");
	const sq_funcproto_t* p = ci.closure->proto;
	fi->funcid = const_cast<sq_funcproto_t*>(p);
	fi->name = p->name.type == OT_STRING ? p->name.str()->c_str() : "unknown";
	fi->source = p->source.type == OT_STRING ? p->source.str()->c_str() : "unknown";
	return SQ_OK;
}

// --- generators ---

SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror)
{
	sq_value_t g = at(v, -1);
	if (g.type != OT_GENERATOR) return sq_throwerror(v, "only generators can be resumed");
	const bool saved_raise = v->raiseerror;
	v->raiseerror = raiseerror != 0;
	sq_value_t out;
	const bool ok = v->resume_generator(g.generator(), out);
	v->raiseerror = saved_raise;
	if (!ok) return SQ_ERROR;
	if (retval) v->push(out);
	return SQ_OK;
}

// --- debug hook ---

void sq_setdebughook(HSQUIRRELVM v)
{
	sq_value_t hook = at(v, -1);
	if (hook.type == OT_CLOSURE || hook.type == OT_NATIVECLOSURE || hook.type == OT_NULL) {
		v->debughook = hook;
		v->native_debughook = nullptr;
	}
	drop(v, 1);
}

void sq_setnativedebughook(HSQUIRRELVM v, SQDEBUGHOOK hook)
{
	v->native_debughook = hook;
	v->debughook = sq_value_t();
}

// --- members by handle ---

namespace {
// The member code of a handle's class or instance, checked against the class.
const sq_class_t* handle_class(const sq_value_t& o)
{
	if (o.type == OT_CLASS) return o.cls();
	if (o.type == OT_INSTANCE) return o.instance()->cls;
	return nullptr;
}
} // namespace

SQRESULT sq_getmemberhandle(HSQUIRRELVM v, SQInteger idx, HSQMEMBERHANDLE* handle)
{
	const sq_value_t& o = at(v, idx);
	const sq_class_t* c = handle_class(o);
	if (!c) return sq_throwerror(v, "wrong type");
	sq_value_t key = at(v, -1);
	drop(v, 1);
	const sq_value_t* code = c->members->find(key);
	if (!code) return sq_throwerror(v, "wrong index");
	handle->_static = (code->u.i & 1) == sq_class_t::MEMBER_METHOD ? SQTrue : SQFalse;
	handle->_index = code->u.i >> 1;
	return SQ_OK;
}

namespace {
sq_value_t* member_by_handle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle)
{
	const sq_value_t& o = at(v, idx);
	sq_class_t* c = o.type == OT_CLASS ? o.cls() : o.type == OT_INSTANCE ? o.instance()->cls : nullptr;
	if (!c) {
		sq_throwerror(v, "wrong type");
		return nullptr;
	}
	const size_t i = size_t(handle->_index);
	if (handle->_static) {
		if (handle->_index < 0 || i >= c->methods.size()) return nullptr;
		return &c->methods[i].val;
	}
	if (o.type == OT_INSTANCE) {
		if (handle->_index < 0 || i >= o.instance()->values.size()) return nullptr;
		return &o.instance()->values[i];
	}
	if (handle->_index < 0 || i >= c->fields.size()) return nullptr;
	return &c->fields[i].val;
}
} // namespace

SQRESULT sq_getbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle)
{
	sq_value_t* m = member_by_handle(v, idx, handle);
	if (!m) return v->lasterror.type == OT_NULL ? sq_throwerror(v, "wrong index") : SQ_ERROR;
	sq_value_t tmp;
	v->push(sq_deref_weak(*m, tmp));
	return SQ_OK;
}

SQRESULT sq_setbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle)
{
	sq_value_t* m = member_by_handle(v, idx, handle);
	if (!m) return sq_throwerror(v, "wrong index");
	*m = at(v, -1);
	drop(v, 1);
	return SQ_OK;
}

// --- classes' members ---

namespace {
SQRESULT new_member(HSQUIRRELVM v, SQInteger idx, SQBool bstatic, bool raw)
{
	sq_value_t c = at(v, idx);
	if (c.type != OT_CLASS) return sq_throwerror(v, "new member only works with classes");
	sq_value_t key = at(v, -3), val = at(v, -2), attrs = at(v, -1);
	drop(v, 3);
	return v->newmember(c, key, val, attrs, bstatic != 0, raw) ? SQ_OK : SQ_ERROR;
}
} // namespace

SQRESULT sq_newmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) { return new_member(v, idx, bstatic, false); }
SQRESULT sq_rawnewmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) { return new_member(v, idx, bstatic, true); }

// --- closures ---

SQRESULT sq_getcallee(HSQUIRRELVM v)
{
	if (v->frames.empty()) return sq_throwerror(v, "no closure in the calls stack");
	const sq_callinfo_t& ci = v->frames.back();
	if (ci.closure) v->push(sq_value_t(reinterpret_cast<sq_obj_t*>(ci.closure)));
	else v->push(sq_value_t(reinterpret_cast<sq_obj_t*>(ci.native)));
	return SQ_OK;
}

SQRESULT sq_getclosurename(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	if (o.type == OT_CLOSURE) v->push(o.closure()->proto->name);
	else if (o.type == OT_NATIVECLOSURE) v->push(o.native()->name);
	else return sq_throwerror(v, "the target is not a closure");
	return SQ_OK;
}

SQRESULT sq_getclosureroot(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_CLOSURE) return sq_throwerror(v, "the target is not a closure");
	v->push(sq_value_t(reinterpret_cast<sq_obj_t*>(v->closure_root(o.closure()))));
	return SQ_OK;
}

SQRESULT sq_setclosureroot(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	const sq_value_t& t = at(v, -1);
	if (o.type != OT_CLOSURE) return sq_throwerror(v, "the target is not a closure");
	if (t.type != OT_TABLE) return sq_throwerror(v, "invalid type");
	o.closure()->root = sq_make_weakref(t);
	drop(v, 1);
	return SQ_OK;
}

// --- hashes, hooks and foreign pointers ---

SQHash sq_gethash(HSQUIRRELVM v, SQInteger idx) { return sq_hash_value(at(v, idx)); }

SQRELEASEHOOK sq_getreleasehook(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& o = at(v, idx);
	switch (o.type) {
		case OT_USERDATA: return o.userdata()->hook;
		case OT_INSTANCE: return o.instance()->hook;
		case OT_CLASS: return o.cls()->hook;
		default: return nullptr;
	}
}

void sq_setsharedforeignptr(HSQUIRRELVM v, SQUserPointer p) { v->shared->foreign = p; }
SQUserPointer sq_getsharedforeignptr(HSQUIRRELVM v) { return v->shared->foreign; }
void sq_setvmreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook) { v->release_hook = hook; }
SQRELEASEHOOK sq_getvmreleasehook(HSQUIRRELVM v) { return v->release_hook; }
void sq_setsharedreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook) { v->shared->release_hook = hook; }
SQRELEASEHOOK sq_getsharedreleasehook(HSQUIRRELVM v) { return v->shared->release_hook; }

// --- the collector ---

SQRESULT sq_resurrectunreachable(HSQUIRRELVM v)
{
	std::vector<sq_value_t> found;
	v->shared->collect_garbage(&found);
	if (found.empty()) {
		v->push(sq_value_t());
		return SQ_OK;
	}
	sq_array_t* a = new sq_array_t(v->shared, 0);
	sq_value_t av(a);
	a->v.assign(found.begin(), found.end());
	v->push(av);
	return SQ_OK;
}
