#include "sq_class.h"

#include "sq_function.h"
#include "sq_shared_state.h"
#include "sq_string.h"
#include "sq_table.h"

#include <cstdlib>

sq_class_t::sq_class_t(sq_shared_state_t* s, sq_class_t* b) : sq_collectable_t(s, OT_CLASS), base(b)
{
	if (base) {
		base->refs++;
		members = base->members->clone_table();
		fields = base->fields;
		methods = base->methods;
		attrs = sq_value_t();
		constructor = base->constructor;
		typetag = nullptr;
		udsize = base->udsize;
	}
	else {
		members = new sq_table_t(s);
	}
	members->refs++;
}

sq_class_t::~sq_class_t()
{
	sq_release_obj_ref(members);
	if (base) sq_release_obj_ref(base);
}

static inline const sq_value_t& deref(const sq_value_t& v, sq_value_t& tmp) { return sq_deref_weak(v, tmp); }

bool sq_class_t::get(const sq_value_t& key, sq_value_t& out)
{
	const sq_value_t* code = members->find(key);
	if (!code) return false;
	const SQInteger c = code->u.i;
	sq_value_t tmp;
	if ((c & 1) == MEMBER_FIELD) out = deref(fields[size_t(c >> 1)].val, tmp);
	else out = deref(methods[size_t(c >> 1)].val, tmp);
	return true;
}

bool sq_class_t::get_meta(sq_string_t* name, sq_value_t& out)
{
	sq_value_t key(name);
	const sq_value_t* code = members->find(key);
	if (!code || (code->u.i & 1) != MEMBER_METHOD) return false;
	out = methods[size_t(code->u.i >> 1)].val;
	return true;
}

sq_value_t* sq_class_t::get_attrs(const sq_value_t& key)
{
	const sq_value_t* code = members->find(key);
	if (!code) return nullptr;
	const SQInteger c = code->u.i;
	return (c & 1) == MEMBER_FIELD ? &fields[size_t(c >> 1)].attrs : &methods[size_t(c >> 1)].attrs;
}

bool sq_class_t::newmember(const sq_value_t& key, const sq_value_t& val, const sq_value_t& at, bool bstatic, const char** why)
{
	const bool is_func = val.type == OT_CLOSURE || val.type == OT_NATIVECLOSURE;
	if (val.type == OT_CLOSURE && !val.closure()->owned) {
		// `base` inside the method means the base of the declaring class
		val.closure()->owned = true;
		val.closure()->set_owner(base);
	}
	sq_value_t* code = members->find(key);
	// An instance fixes the fields of its class and of the bases: methods
	// and statics may still be added or replaced.
	const char* const locked_text = "trying to modify a class that has already been instantiated";
	if (code) {
		const SQInteger c = code->u.i;
		slot_t& slot = (c & 1) == MEMBER_FIELD ? fields[size_t(c >> 1)] : methods[size_t(c >> 1)];
		if ((c & 1) == MEMBER_FIELD && locked) {
			*why = locked_text;
			return false;
		}
		if ((c & 1) == MEMBER_FIELD && is_func && !bstatic) {
			// The member becomes a method.
			slot.val = sq_value_t();
			methods.push_back(slot_t{val, at, false});
			*code = sq_value_t::integer(member_code(SQInteger(methods.size() - 1), MEMBER_METHOD));
		}
		else {
			slot.val = val;
			if (at.type != OT_NULL) slot.attrs = at;
		}
	}
	else {
		if (members->count() >= SQ_MAX_TABLE_SIZE) {
			*why = "class too big";
			return false;
		}
		if (bstatic || is_func) {
			methods.push_back(slot_t{val, at, bstatic});
			members->newslot(key, sq_value_t::integer(member_code(SQInteger(methods.size() - 1), MEMBER_METHOD)));
		}
		else {
			if (locked) {
				*why = locked_text;
				return false;
			}
			fields.push_back(slot_t{val, at, false});
			members->newslot(key, sq_value_t::integer(member_code(SQInteger(fields.size() - 1), MEMBER_FIELD)));
		}
	}
	if (key.type == OT_STRING && key.str() == ss->names.constructor) constructor = val;
	return true;
}

bool sq_class_t::set_existing(const sq_value_t& key, const sq_value_t& val)
{
	sq_value_t* code = members->find(key);
	if (!code) return false;
	const SQInteger c = code->u.i;
	if ((c & 1) == MEMBER_FIELD) fields[size_t(c >> 1)].val = val;
	else methods[size_t(c >> 1)].val = val;
	if (key.type == OT_STRING && key.str() == ss->names.constructor) constructor = val;
	return true;
}

sq_instance_t* sq_class_t::create_instance()
{
	for (sq_class_t* c = this; c && !c->locked; c = c->base) c->locked = true;
	return new sq_instance_t(ss, this);
}

bool sq_class_t::is_derived_from(const sq_class_t* c) const
{
	for (const sq_class_t* k = this; k; k = k->base) {
		if (k == c) return true;
	}
	return false;
}

void sq_class_t::traverse(void (*visit)(const sq_value_t&, void*), void* ctx)
{
	if (base) visit(sq_value_t(base), ctx);
	visit(sq_value_t(members), ctx);
	for (const slot_t& s : fields) { visit(s.val, ctx); visit(s.attrs, ctx); }
	for (const slot_t& s : methods) { visit(s.val, ctx); visit(s.attrs, ctx); }
	visit(attrs, ctx);
	visit(constructor, ctx);
}

void sq_class_t::clear()
{
	std::vector<slot_t> f, m;
	f.swap(fields);
	m.swap(methods);
	attrs = sq_value_t();
	constructor = sq_value_t();
	members->clear_slots();
	if (base) {
		sq_class_t* b = base;
		base = nullptr;
		sq_release_obj_ref(b);
	}
}

sq_instance_t::sq_instance_t(sq_shared_state_t* s, sq_class_t* c) : sq_collectable_t(s, OT_INSTANCE), cls(c)
{
	cls->refs++;
	values.reserve(cls->fields.size());
	for (const sq_class_t::slot_t& f : cls->fields) values.push_back(f.val);
	if (cls->udsize > 0) {
		udata = static_cast<unsigned char*>(calloc(1, size_t(cls->udsize)));
		up = udata;
	}
}

sq_instance_t::~sq_instance_t()
{
	if (hook && up) hook(up, cls ? cls->udsize : 0);
	free(udata);
	if (cls) sq_release_obj_ref(cls);
}

bool sq_instance_t::get(const sq_value_t& key, sq_value_t& out)
{
	const sq_value_t* code = cls->members->find(key);
	if (!code) return false;
	const SQInteger c = code->u.i;
	sq_value_t tmp;
	if ((c & 1) == sq_class_t::MEMBER_FIELD) out = sq_deref_weak(values[size_t(c >> 1)], tmp);
	else out = sq_deref_weak(cls->methods[size_t(c >> 1)].val, tmp);
	return true;
}

int sq_instance_t::set(const sq_value_t& key, const sq_value_t& val)
{
	const sq_value_t* code = cls->members->find(key);
	if (!code) return 0;
	const SQInteger c = code->u.i;
	if ((c & 1) != sq_class_t::MEMBER_FIELD) return -1;
	values[size_t(c >> 1)] = val;
	return 1;
}

sq_instance_t* sq_instance_t::clone_instance() const
{
	sq_instance_t* n = new sq_instance_t(ss, cls);
	n->values = values;
	return n;
}

void sq_instance_t::traverse(void (*visit)(const sq_value_t&, void*), void* ctx)
{
	if (cls) visit(sq_value_t(cls), ctx);
	for (const sq_value_t& v : values) visit(v, ctx);
}

void sq_instance_t::clear()
{
	std::vector<sq_value_t> old;
	old.swap(values);
	// The class stays until the instance dies: its release hook needs the size.
}
