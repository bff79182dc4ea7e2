// Classes and their instances. A class maps member names to slots: fields
// (copied into every instance) and methods or statics (shared by all).
#ifndef SQ_CLASS_H
#define SQ_CLASS_H

#include "sq_object.h"

#include <vector>

class sq_class_t : public sq_collectable_t {
public:
	enum { MEMBER_FIELD = 0, MEMBER_METHOD = 1 };
	// A member's entry in `members`: integer (index << 1) | kind.
	static SQInteger member_code(SQInteger idx, int kind) { return (idx << 1) | kind; }

	struct slot_t {
		sq_value_t val;
		sq_value_t attrs;
		bool is_static = false;
	};

	sq_class_t* base = nullptr;
	sq_table_t* members;            // name -> member code
	std::vector<slot_t> fields;     // defaults of the instance fields
	std::vector<slot_t> methods;    // methods and static members
	sq_value_t attrs;               // class-level attributes
	sq_value_t constructor;         // cached "constructor" member
	bool locked = false;            // an instance exists: no new fields
	SQUserPointer typetag = nullptr;
	SQRELEASEHOOK hook = nullptr;
	SQInteger udsize = 0;

	sq_class_t(sq_shared_state_t* ss, sq_class_t* base);
	~sq_class_t() override;

	// Member lookup: true when the class has the key; value through out.
	bool get(const sq_value_t& key, sq_value_t& out);
	// Adds or replaces a member; false (with the reason) when refused.
	bool newmember(const sq_value_t& key, const sq_value_t& val, const sq_value_t& attrs, bool bstatic, const char** why);
	bool set_existing(const sq_value_t& key, const sq_value_t& val);
	sq_value_t* get_attrs(const sq_value_t& key);
	sq_instance_t* create_instance();
	// The method bound to a metamethod name, or null.
	bool get_meta(sq_string_t* name, sq_value_t& out);
	bool is_derived_from(const sq_class_t* c) const;

	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override;
	void clear() override;
};

class sq_instance_t : public sq_collectable_t {
public:
	sq_class_t* cls;
	std::vector<sq_value_t> values; // the fields, in the class's field order
	SQUserPointer up = nullptr;
	SQRELEASEHOOK hook = nullptr;
	unsigned char* udata = nullptr; // extra space of a class with a user data size

	sq_instance_t(sq_shared_state_t* ss, sq_class_t* c);
	~sq_instance_t() override;
	bool get(const sq_value_t& key, sq_value_t& out);
	// 1 set, 0 absent, -1 not settable (a method or static)
	int set(const sq_value_t& key, const sq_value_t& val);
	sq_instance_t* clone_instance() const;
	bool instance_of(const sq_class_t* c) const { return cls->is_derived_from(c); }

	void traverse(void (*visit)(const sq_value_t&, void*), void* ctx) override;
	void clear() override;
};

#endif
