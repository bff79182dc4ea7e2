/*
 * Finds, derives and fills script classes by way of the Squirrel stack. Opening a class leaves it
 * on top, where slots are added until it is closed, so each step in between must leave the stack
 * as it found it. An instance needs its class and constructor pushed first, then the arguments,
 * then finish_instance. The type table file and the list of descriptor lookups are shared across
 * calls, not kept per machine.
 */
#include "api_class.h"

#include <cstdio>
#include <cstring>

#include "../../dataobj/network.h"
#include "../../dataobj/umgebung.h"
#include "../../kolmenu.h"
#include "../../kolwerkz.h"
#include "../../kolworld.h"
#include "../../utils/log.h"
#include "../script_vm.h"

namespace script_api {

namespace {

// The lookup function of every descriptor class, each its class's type tag.
vector_tpl<void const*>& descriptor_lookups()
{
	static vector_tpl<void const*> lookups;
	return lookups;
}

FILE* type_table = nullptr;

} // namespace


SQInteger push_script_class(HSQUIRRELVM vm, char const* name)
{
	sq_pushroottable(vm);
	sq_pushstring(vm, name, -1);
	if (SQ_FAILED(sq_get(vm, -2))) {
		// sq_get has taken the name off the stack even on failure, so only the root table is left
		// to drop.
		sq_poptop(vm);
		sq_throw_formatted(vm, "class %s not found", name);
		return -1;
	}
	sq_remove(vm, -2);
	return 0;
}


SQInteger open_script_class(HSQUIRRELVM vm, char const* name, char const*)
{
	return push_script_class(vm, name);
}


SQInteger derive_script_class(HSQUIRRELVM vm, char const* name, char const* base)
{
	// Remembered so that a failure can drop whatever has been pushed by then.
	SQInteger const top = sq_gettop(vm);
	sq_pushroottable(vm);
	sq_pushstring(vm, name, -1);
	// sq_newclass takes the base from the top and sq_newslot later needs the name below the class,
	// hence name first, then base.
	if (base) {
		sq_pushstring(vm, base, -1);
		if (SQ_FAILED(sq_get(vm, -3))) {
			sq_settop(vm, top);
			sq_throw_formatted(vm, "base class %s to derive %s from it not found", base, name);
			return -1;
		}
	}
	if (SQ_FAILED(sq_newclass(vm, base ? SQTrue : SQFalse))) {
		sq_settop(vm, top);
		return -1;
	}
	sq_newslot(vm, -3, SQFalse);
	// The root table now holds the class; leave it alone on the stack.
	sq_pushstring(vm, name, -1);
	sq_get(vm, -2);
	sq_remove(vm, -2);
	return 0;
}


SQInteger push_script_constructor(HSQUIRRELVM vm, char const* name)
{
	if (SQ_FAILED(push_script_class(vm, name))) {
		return -1;
	}
	sq_pushstring(vm, "constructor", -1);
	if (SQ_FAILED(sq_get(vm, -2))) {
		sq_poptop(vm);
		sq_throw_formatted(vm, "no constructor of class %s not found", name);
		return -1;
	}
	return 0;
}


void close_script_class(HSQUIRRELVM vm)
{
	sq_poptop(vm);
}


void add_native_method(HSQUIRRELVM vm, SQFUNCTION function, char const* name, SQInteger nparams,
                       char const* typemask)
{
	sq_pushstring(vm, name, -1);
	sq_newclosure(vm, function, 0);
	sq_setnativeclosurename(vm, -1, name);
	sq_setparamscheck(vm, nparams, typemask);
	sq_newslot(vm, -3, SQFalse);
}


SQInteger finish_instance(HSQUIRRELVM vm, SQInteger nparams)
{
	// The class is called with its constructor in the place of this; the
	// new instance takes that place and is the result.
	if (SQ_FAILED(sq_call_budgeted(vm, nparams, SQTrue, SQFalse, CONSTRUCTOR_BUDGET))) {
		// The failed call has removed its arguments but not the called class, which is dropped
		// here.
		sq_remove(vm, -1);
		return -1;
	}
	sq_remove(vm, -2);
	return 1;
}


SQInteger list_next_index(HSQUIRRELVM vm, SQInteger count)
{
	SQInteger index = 0;
	// Null, which starts an iteration, is no integer and fails here. With a count of 3 the answers
	// run 0, 1, 2, null; with a count of 0 the first is already null.
	if (SQ_FAILED(sq_getinteger(vm, -1, &index))) {
		if (count > 0) {
			sq_pushinteger(vm, 0);
		}
		else {
			sq_pushnull(vm);
		}
		return 1;
	}
	// Compared without adding to the index, which a script may give as the
	// highest integer.
	if (index < 0 || index >= count - 1) {
		sq_pushnull(vm);
	}
	else {
		sq_pushinteger(vm, index + 1);
	}
	return 1;
}


SQInteger begin_descriptor_class(HSQUIRRELVM vm, char const* name, descriptor_lookup_t lookup_function)
{
	SQInteger const res = derive_script_class(vm, name, "extend_get");
	kol_assert(SQ_SUCCEEDED(res));
	// The lookup's address serves as the type tag. It is also listed, so that
	// descriptor_constructor can tell it from other tags before calling it as a function.
	void const* const tag = reinterpret_cast<void const*>(lookup_function);
	sq_settypetag(vm, -1, const_cast<void*>(tag));
	descriptor_lookups().append_unique(tag);
	add_native_method(vm, &descriptor_constructor, "constructor", 2, "xs");
	return res;
}


SQInteger descriptor_constructor(HSQUIRRELVM vm)
{
	SQUserPointer tag = nullptr;
	if (SQ_FAILED(sq_gettypetag(vm, 1, &tag)) || !tag || !is_descriptor_lookup(tag)) {
		return -1;
	}
	// Slot 1 is the new instance, slot 2 the name the script gave.
	plainstring const name = param<plainstring>::get(vm, 2);
	descriptor_lookup_t const lookup = reinterpret_cast<descriptor_lookup_t>(tag);
	sq_setinstanceup(vm, 1, const_cast<void*>(lookup(name.c_str() ? name.c_str() : "")));
	return 0;
}


bool is_descriptor_lookup(void const* tag)
{
	return tag && descriptor_lookups().is_contained(tag);
}


void open_type_table()
{
	if (type_table || umgebung_t::debug_level < 2) {
		return;
	}
	type_table = fopen("squirrel_types.awk", "w");
	if (!type_table) {
		return;
	}
	fputs("# file used to generate doxygen documentation of squirrel API\n", type_table);
	fputs("# needs to be copied to script/api\n", type_table);
	fputs("BEGIN {\n", type_table);
}


void write_export_type(char const* class_name, char const* method, char const* type)
{
	if (!type_table) {
		return;
	}
	// The class name "void" is written as an empty one, so a method f appears as "::f".
	char const* const shown = strcmp(class_name, "void") == 0 ? "" : class_name;
	fprintf(type_table, "\texport_types[\"%s::%s\"] = \"%s\"\n", shown, method, type);
}


void close_type_table()
{
	if (!type_table) {
		return;
	}
	fputs("}\n", type_table);
	fclose(type_table);
	// Back to null, so that writes are ignored again and a later open starts the file afresh.
	type_table = nullptr;
}


bool is_type_table_open()
{
	return type_table != nullptr;
}


bool changes_by_command()
{
	return umgebung_t::network_game && network_is_server();
}


werkzeug_t* tool_of(uint16 id)
{
	uint32 const index = id & werkzeug_t::ID_MASK;
	vector_tpl<werkzeug_t*> const& table = (id & werkzeug_t::SIMPLE_TOOL) ? werkzeug_t::simple_tool : werkzeug_t::general_tool;
	// An index beyond the table gives null, which callers have to check.
	return index < table.get_count() ? table[index] : nullptr;
}


void select_for_script(werkzeug_t* tool, char const* param)
{
	tool->set_default_param(param);
	// The flag is raised for this one pick and cleared right after, so later picks do not count as
	// the script's. The parameter stays set, so its text must outlive this call.
	tool->flags |= werkzeug_t::WFL_SCRIPT;
	welt->set_werkzeug(tool, welt->get_spieler(1));
	tool->flags &= uint8(~werkzeug_t::WFL_SCRIPT);
}

} // namespace script_api
