// The C API for classes, instances, user data, iteration and the handles
// through which a host keeps values alive.
#include "sq_array.h"
#include "sq_class.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"
#include "sq_vm.h"

namespace {

sq_value_t& at(HSQUIRRELVM v, SQInteger idx) { return v->stack_at(idx); }

sq_value_t from_handle(const HSQOBJECT& o)
{
	sq_value_t val;
	if (sq_is_refcounted(o._type)) return sq_value_t(static_cast<sq_obj_t*>(o._unVal.pObject));
	val.type = o._type;
	memcpy(&val.u, &o._unVal, sizeof val.u < sizeof o._unVal ? sizeof val.u : sizeof o._unVal);
	return val;
}

} // namespace

void sq_newtableex(HSQUIRRELVM v, SQInteger initialcapacity)
{
	v->push(sq_value_t(new sq_table_t(v->shared, initialcapacity > 0 ? initialcapacity : 0)));
}

SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase)
{
	sq_value_t base;
	if (hasbase) {
		base = at(v, -1);
		if (base.type != OT_CLASS) return sq_throwerror(v, "invalid base type");
		v->pop(1);
	}
	bool ok;
	sq_value_t c = v->make_class(base, sq_value_t(), ok);
	if (!ok) return SQ_ERROR;
	v->push(c);
	return SQ_OK;
}

SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t& c = at(v, idx);
	if (c.type != OT_CLASS) return sq_throwerror(v, "the object is not a class");
	sq_value_t inst(c.cls()->create_instance());
	v->push(inst);
	return SQ_OK;
}

SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size)
{
	sq_userdata_t* ud = new sq_userdata_t(v->shared, SQInteger(size));
	v->push(sq_value_t(ud));
	return ud->data;
}

SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_USERDATA) return sq_throwerror(v, "the object is not a userdata");
	if (p) *p = o.userdata()->data;
	if (typetag) *typetag = o.userdata()->typetag;
	return SQ_OK;
}

SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag)
{
	const sq_value_t& o = at(v, idx);
	if (o.type == OT_USERDATA) o.userdata()->typetag = typetag;
	else if (o.type == OT_CLASS) o.cls()->typetag = typetag;
	else return sq_throwerror(v, "invalid object type");
	return SQ_OK;
}

SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag)
{
	const sq_value_t& o = at(v, idx);
	switch (o.type) {
		case OT_USERDATA: *typetag = o.userdata()->typetag; return SQ_OK;
		case OT_CLASS: *typetag = o.cls()->typetag; return SQ_OK;
		case OT_INSTANCE: *typetag = o.instance()->cls->typetag; return SQ_OK;
		default: return sq_throwerror(v, "invalid object type");
	}
}

SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer up)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_INSTANCE) return sq_throwerror(v, "the object is not a class instance");
	o.instance()->up = up;
	return SQ_OK;
}

SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* up, SQUserPointer typetag)
{
	const sq_value_t& o = at(v, idx);
	if (o.type != OT_INSTANCE) return sq_throwerror(v, "the object is not a class instance");
	if (typetag) {
		const sq_class_t* c = o.instance()->cls;
		while (c && c->typetag != typetag) c = c->base;
		if (!c) return sq_throwerror(v, "invalid type tag");
	}
	*up = o.instance()->up;
	return SQ_OK;
}

void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook)
{
	const sq_value_t& o = at(v, idx);
	if (o.type == OT_USERDATA) o.userdata()->hook = hook;
	else if (o.type == OT_INSTANCE) o.instance()->hook = hook;
	else if (o.type == OT_CLASS) o.cls()->hook = hook;
}

SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx)
{
	const sq_value_t o = at(v, idx);
	sq_value_t& iter = at(v, -1);
	SQInteger pos = 0;
	if (iter.type == OT_INTEGER) pos = iter.u.i;
	else if (iter.type != OT_NULL) return sq_throwerror(v, "invalid iterator");
	if (pos < 0) return SQ_ERROR;
	switch (o.type) {
		case OT_ARRAY: {
			if (pos >= o.array()->size()) return SQ_ERROR;
			sq_value_t val = o.array()->v[size_t(pos)];
			iter = sq_value_t::integer(pos + 1);
			v->push(sq_value_t::integer(pos));
			v->push(val);
			return SQ_OK;
		}
		case OT_TABLE:
		case OT_CLASS: {
			const sq_table_t* t = o.type == OT_TABLE ? o.table() : o.cls()->members;
			const SQInteger p = t->next_pos(pos);
			if (p < 0) return SQ_ERROR;
			const sq_table_t::node_t& n = t->node_at(p);
			sq_value_t key = n.key, val = n.val;
			if (o.type == OT_CLASS) {
				const SQInteger code = val.u.i;
				const size_t slot = size_t(code >> 1);
				val = (code & 1) == sq_class_t::MEMBER_FIELD ? o.cls()->fields[slot].val : o.cls()->methods[slot].val;
			}
			iter = sq_value_t::integer(p + 1);
			v->push(key);
			v->push(val);
			return SQ_OK;
		}
		default: return sq_throwerror(v, "cannot iterate this type");
	}
}

void sq_resetobject(HSQOBJECT* po)
{
	po->_type = OT_NULL;
	po->_unVal.pUserPointer = nullptr;
}

SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po)
{
	const sq_value_t& o = at(v, idx);
	po->_type = o.type;
	po->_unVal.pUserPointer = nullptr;
	if (sq_is_refcounted(o.type)) po->_unVal.pObject = o.u.o;
	else if (o.type == OT_FLOAT) po->_unVal.fFloat = o.u.f;
	else if (o.type == OT_USERPOINTER) po->_unVal.pUserPointer = o.u.p;
	else po->_unVal.nInteger = o.u.i;
	return SQ_OK;
}

void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj) { v->push(from_handle(obj)); }

void sq_addref(HSQUIRRELVM, HSQOBJECT* po)
{
	if (sq_is_refcounted(po->_type)) static_cast<sq_obj_t*>(po->_unVal.pObject)->refs++;
}

SQBool sq_release(HSQUIRRELVM, HSQOBJECT* po)
{
	if (!sq_is_refcounted(po->_type)) return SQFalse;
	sq_obj_t* o = static_cast<sq_obj_t*>(po->_unVal.pObject);
	const bool last = o->refs == 1;
	sq_release_obj_ref(o);
	return last ? SQTrue : SQFalse;
}

SQUnsignedInteger sq_getrefcount(HSQUIRRELVM, HSQOBJECT* po)
{
	if (!sq_is_refcounted(po->_type)) return 0;
	return static_cast<sq_obj_t*>(po->_unVal.pObject)->refs;
}

SQInteger sq_objtointeger(const HSQOBJECT* po)
{
	if (po->_type == OT_INTEGER || po->_type == OT_BOOL) return po->_unVal.nInteger;
	if (po->_type == OT_FLOAT) return sq_float_to_int(po->_unVal.fFloat);
	return 0;
}

SQFloat sq_objtofloat(const HSQOBJECT* po)
{
	if (po->_type == OT_FLOAT) return po->_unVal.fFloat;
	if (po->_type == OT_INTEGER) return SQFloat(po->_unVal.nInteger);
	return 0.0f;
}

SQBool sq_objtobool(const HSQOBJECT* po)
{
	return po->_type == OT_BOOL && po->_unVal.nInteger ? SQTrue : SQFalse;
}

const SQChar* sq_objtostring(const HSQOBJECT* po)
{
	if (po->_type != OT_STRING) return nullptr;
	return static_cast<sq_string_t*>(static_cast<sq_obj_t*>(po->_unVal.pObject))->c_str();
}

SQUserPointer sq_objtouserpointer(const HSQOBJECT* po)
{
	return po->_type == OT_USERPOINTER ? po->_unVal.pUserPointer : nullptr;
}
