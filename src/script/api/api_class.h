#ifndef SCRIPT_API_API_CLASS_H
#define SCRIPT_API_API_CLASS_H

#include "squirrel.h"

#include "api_param.h"

/**
 * Script classes and tables as the exports fill them: finding them in the
 * root table, deriving new ones, natives without bound functions, script
 * instances made by their script constructors, list iteration, descriptor
 * classes and the API type table. Results are 0 (or 1 for a pushed value)
 * on success and -1 on failure, which has then been reported to the script.
 */
class werkzeug_t;

namespace script_api {

// Operations a script constructor may use.
enum { CONSTRUCTOR_BUDGET = 100000 };

// The class (or table) of that name from the root table on top of the stack.
SQInteger push_script_class(HSQUIRRELVM vm, char const* name);
// The same; bases only documents the script-side base classes.
SQInteger open_script_class(HSQUIRRELVM vm, char const* name, char const* bases = nullptr);
// A new class in the root table, derived from base when one is named, on
// top of the stack.
SQInteger derive_script_class(HSQUIRRELVM vm, char const* name, char const* base);
// The class and its constructor on top of the stack.
SQInteger push_script_constructor(HSQUIRRELVM vm, char const* name);
void close_script_class(HSQUIRRELVM vm);

// A native closure without free variables, as a new slot of the class below.
void add_native_method(HSQUIRRELVM vm, SQFUNCTION function, char const* name, SQInteger nparams,
                       char const* typemask);

// Runs the class below nparams - 1 pushed arguments: the new instance
// replaces class and arguments (1), or nothing is left (-1).
SQInteger finish_instance(HSQUIRRELVM vm, SQInteger nparams);

// A new instance of the named script class made by its script constructor.
template<class... A> SQInteger push_instance(HSQUIRRELVM vm, char const* name, A const&... args)
{
	if (SQ_FAILED(push_script_constructor(vm, name))) {
		return -1;
	}
	(param<A>::push(vm, args), ...);
	return finish_instance(vm, 1 + SQInteger(sizeof...(A)));
}

// The body of every list's _nexti: the index after the one on top, or null.
SQInteger list_next_index(HSQUIRRELVM vm, SQInteger count);

// Descriptor classes: the lookup function (name to descriptor) tags the class.
typedef void const* (*descriptor_lookup_t)(char const*);
SQInteger begin_descriptor_class(HSQUIRRELVM vm, char const* name, descriptor_lookup_t lookup_function);
// The lookup of good_desc_x, which also tags its instances. The class's
// lookup is called through the lookup type: it must have that type exactly.
void const* lookup_good_desc(char const* name);
SQInteger descriptor_constructor(HSQUIRRELVM vm);
bool is_descriptor_lookup(void const* tag);

// The API type table squirrel_types.awk, written while the log level is 2 or more.
void open_type_table();
void write_export_type(char const* class_name, char const* method, char const* type);
void close_type_table();
bool is_type_table_open();

// A script runs only on the server of a network game: a change it made to
// the world directly would stay there and the clients' worlds would part
// from it. There the change travels as the public player's tool command,
// which every copy carries out at the same step.
bool changes_by_command();
// The program's tool of that id, or none.
werkzeug_t* tool_of(uint16 id);
// The public player picks the tool with its parameter, as the script's: in
// a network game the pick travels as a command that every copy carries out
// at the same step. The tool points to the parameter until then.
void select_for_script(werkzeug_t* tool, char const* param);

} // namespace script_api

#endif
