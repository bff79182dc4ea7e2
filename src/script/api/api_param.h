#ifndef SCRIPT_API_API_PARAM_H
#define SCRIPT_API_API_PARAM_H

#include "squirrel.h"

#include <cstdio>

#include "../../boden/wege/waytype.h"
#include "../../dataobj/koord.h"
#include "../../dataobj/koord3d.h"
#include "../../halthandle_t.h"
#include "../../koltypes.h"
#include "../../tpl/minivec_tpl.h"
#include "../../tpl/vector_tpl.h"
#include "../../utils/plainstring.h"

class convoi_t;
class fabrik_t;
class grund_t;
class haltestelle_t;
class karte_t;
class obj_besch_std_name_t;
class planquadrat_t;
class scenario_t;
class schedule_t;
class settings_t;
class spieler_t;
class stadt_t;
class ware_besch_t;
class ware_production_t;
struct linieneintrag_t;

/**
 * The conversions of the program's values to script values and back: per
 * type its parameter mask, its name in the API documentation, how it is
 * read from a stack position (get) and pushed (push: the number of values
 * pushed, or -1). A failed read reports its error to the script and gives
 * a neutral value (null, the invalid position, an unbound handle).
 *
 * Positions cross in script coordinates, which do not turn with the map.
 */
namespace script_api {

// The world the exported functions work on; set when a machine gets them.
extern karte_t* welt;

// The result of natives that give the script nothing.
struct void_t {};

template<class T> struct param;

// The result of natives that give the script nothing but may fail: a
// failed call (false) raises no message of its own.
struct void_or_failed_t {
	bool done;
};

// Whole numbers read from any number, saturated to the type's range; a
// value that is not a number reads as 0.
sint32 get_integer(HSQUIRRELVM vm, SQInteger index, sint32 low, sint32 high);

// Adds key and value as a slot of the table or instance below them; -1
// when the value cannot be pushed.
template<class T> SQInteger create_slot(HSQUIRRELVM vm, char const* name, T const& value)
{
	sq_pushstring(vm, name, -1);
	if (param<T>::push(vm, value) < 0) {
		sq_poptop(vm);
		return -1;
	}
	sq_newslot(vm, -3, SQFalse);
	return 0;
}

// Reads the slot of the value at index as T; the default when it is missing.
template<class T> T get_slot(HSQUIRRELVM vm, SQInteger index, char const* name, T const& missing)
{
	sq_pushstring(vm, name, -1);
	if (SQ_FAILED(sq_get(vm, index < 0 ? index - 1 : index))) {
		return missing;
	}
	T const value = param<T>::get(vm, -1);
	sq_poptop(vm);
	return value;
}

// A position that a native may fail to give: a failed call (false)
// raises no message of its own.
struct koord_or_failed_t {
	bool done;
	koord pos;
};

template<> struct param<void_t> {
	static char const* typemask() { return "."; }
	static char const* squirrel_type() { return "void"; }
	static SQInteger push(HSQUIRRELVM, void_t) { return 0; }
};

template<> struct param<void_or_failed_t> {
	static char const* typemask() { return "."; }
	static char const* squirrel_type() { return "void"; }
	static SQInteger push(HSQUIRRELVM, void_or_failed_t r) { return r.done ? 0 : -1; }
};

template<> struct param<bool> {
	static char const* typemask() { return "."; }
	static char const* squirrel_type() { return "bool"; }
	static bool get(HSQUIRRELVM vm, SQInteger index)
	{
		SQBool b = SQFalse;
		sq_tobool(vm, index, &b);
		return b != SQFalse;
	}
	static SQInteger push(HSQUIRRELVM vm, bool v)
	{
		sq_pushbool(vm, v);
		return 1;
	}
};

// The integer types of 32 bits and less: get saturates to the type.
template<class T, sint32 LOW, sint32 HIGH> struct integer_param {
	static char const* typemask() { return "i"; }
	static char const* squirrel_type() { return "integer"; }
	static T get(HSQUIRRELVM vm, SQInteger index) { return T(get_integer(vm, index, LOW, HIGH)); }
	static SQInteger push(HSQUIRRELVM vm, T v)
	{
		sq_pushinteger(vm, SQInteger(v));
		return 1;
	}
};

template<> struct param<sint32> : integer_param<sint32, INT32_MIN, INT32_MAX> {};
template<> struct param<sint16> : integer_param<sint16, -32768, 32767> {};
template<> struct param<uint16> : integer_param<uint16, 0, 65535> {};
template<> struct param<sint8> : integer_param<sint8, -128, 127> {};
template<> struct param<uint8> : integer_param<uint8, 0, 255> {};
template<> struct param<uint32> : integer_param<uint32, 0, INT32_MAX> {};

// Script integers have 32 bits: 64-bit values are pushed as their low half.
template<> struct param<sint64> {
	static char const* typemask() { return "i"; }
	static char const* squirrel_type() { return "integer"; }
	static sint64 get(HSQUIRRELVM vm, SQInteger index) { return get_integer(vm, index, INT32_MIN, INT32_MAX); }
	static SQInteger push(HSQUIRRELVM vm, sint64 v)
	{
		sq_pushinteger(vm, SQInteger(uint32(uint64(v))));
		return 1;
	}
};

template<> struct param<uint64> {
	static uint64 get(HSQUIRRELVM vm, SQInteger index) { return uint64(get_integer(vm, index, 0, INT32_MAX)); }
	static SQInteger push(HSQUIRRELVM vm, uint64 v)
	{
		sq_pushinteger(vm, SQInteger(uint32(v)));
		return 1;
	}
};

template<> struct param<waytype_t> {
	static char const* typemask() { return "i"; }
	static char const* squirrel_type() { return "way_types"; }
	static waytype_t get(HSQUIRRELVM vm, SQInteger index) { return waytype_t(param<sint16>::get(vm, index)); }
	static SQInteger push(HSQUIRRELVM vm, waytype_t v) { return param<sint16>::push(vm, sint16(v)); }
};

template<> struct param<double> {
	static char const* typemask() { return "f"; }
	static char const* squirrel_type() { return "float"; }
	static double get(HSQUIRRELVM vm, SQInteger index)
	{
		SQFloat f = 0;
		sq_getfloat(vm, index, &f);
		return double(f);
	}
	static SQInteger push(HSQUIRRELVM vm, double v)
	{
		sq_pushfloat(vm, SQFloat(v));
		return 1;
	}
};

template<> struct param<char const*> {
	static char const* typemask() { return "."; }
	static char const* squirrel_type() { return "string"; }
	// Valid while the script's value lives; not a string: reported, null.
	static char const* get(HSQUIRRELVM vm, SQInteger index);
	static SQInteger push(HSQUIRRELVM vm, char const* text);
};

template<> struct param<plainstring> {
	static char const* typemask() { return "."; }
	static char const* squirrel_type() { return "string"; }
	// Null gives no text; other values than strings their string form.
	static plainstring get(HSQUIRRELVM vm, SQInteger index);
	static SQInteger push(HSQUIRRELVM vm, plainstring const& text) { return param<char const*>::push(vm, text.c_str()); }
};

// The mask of objects named by their slots: a table, an instance or a class.
inline char const* object_typemask() { return "t|x|y"; }

template<> struct param<koord> {
	static char const* typemask() { return object_typemask(); }
	static char const* squirrel_type() { return "coord"; }
	static koord get(HSQUIRRELVM vm, SQInteger index);
	static SQInteger push(HSQUIRRELVM vm, koord const& k);
};

template<> struct param<koord3d> {
	static char const* typemask() { return object_typemask(); }
	static char const* squirrel_type() { return "coord3d"; }
	static koord3d get(HSQUIRRELVM vm, SQInteger index);
	static SQInteger push(HSQUIRRELVM vm, koord3d const& k);
};

// World and script coordinates (the invalid position stays invalid when read).
koord koord_to_script(koord k);
koord koord_to_world(koord k);

template<> struct param<koord_or_failed_t> {
	static char const* typemask() { return param<koord>::typemask(); }
	static char const* squirrel_type() { return param<koord>::squirrel_type(); }
	static SQInteger push(HSQUIRRELVM vm, koord_or_failed_t const& r) { return r.done ? param<koord>::push(vm, r.pos) : -1; }
};

// Lists, pushed as new arrays of their converted elements. Each list type
// names itself in its own buffer.
template<class T> struct param<vector_tpl<T>> {
	static char const* squirrel_type()
	{
		static char name[64];
		snprintf(name, sizeof name, "array<%s>", param<T>::squirrel_type());
		return name;
	}
	static SQInteger push(HSQUIRRELVM vm, vector_tpl<T> const& list)
	{
		sq_newarray(vm, 0);
		for (T const& elem : list) {
			if (param<T>::push(vm, elem) > 0) {
				sq_arrayappend(vm, -2);
			}
		}
		return 1;
	}
};

template<class T> struct param<vector_tpl<T> const&> : param<vector_tpl<T>> {};

template<> struct param<minivec_tpl<uint8>> {
	static char const* squirrel_type() { return param<vector_tpl<sint32>>::squirrel_type(); }
	static SQInteger push(HSQUIRRELVM vm, minivec_tpl<uint8> const& list);
};

// Objects of the world, found again from the identifying slots of the
// script object on every read.
#define SCRIPT_API_OBJECT_PARAM(T, name)                                       \
	template<> struct param<T> {                                               \
		static char const* typemask() { return object_typemask(); }            \
		static char const* squirrel_type() { return name; }                    \
		static T get(HSQUIRRELVM vm, SQInteger index);                         \
		static SQInteger push(HSQUIRRELVM vm, T v);                            \
	};

SCRIPT_API_OBJECT_PARAM(convoi_t*, "convoy_x")
SCRIPT_API_OBJECT_PARAM(halthandle_t, "halt_x")
SCRIPT_API_OBJECT_PARAM(haltestelle_t*, "halt_x")
SCRIPT_API_OBJECT_PARAM(spieler_t*, "player_x")
SCRIPT_API_OBJECT_PARAM(stadt_t*, "city_x")
SCRIPT_API_OBJECT_PARAM(fabrik_t*, "factory_x")
SCRIPT_API_OBJECT_PARAM(ware_production_t const*, "factory_production_x")
SCRIPT_API_OBJECT_PARAM(planquadrat_t*, "square_x")
SCRIPT_API_OBJECT_PARAM(grund_t*, "tile_x")
SCRIPT_API_OBJECT_PARAM(settings_t*, "settings")
SCRIPT_API_OBJECT_PARAM(scenario_t*, "")
SCRIPT_API_OBJECT_PARAM(ware_besch_t const*, "good_desc_x")
SCRIPT_API_OBJECT_PARAM(obj_besch_std_name_t const*, "obj_desc_x")
SCRIPT_API_OBJECT_PARAM(schedule_t const*, "schedule_x")
SCRIPT_API_OBJECT_PARAM(linieneintrag_t, "schedule_entry_x")

#undef SCRIPT_API_OBJECT_PARAM

// The world is always the current one, whatever the script passes.
template<> struct param<karte_t*> {
	static char const* typemask() { return "."; }
	static char const* squirrel_type() { return "world"; }
	static karte_t* get(HSQUIRRELVM, SQInteger) { return welt; }
};

// The const forms read as the plain ones.
template<class T> struct param<T const*> : param<T*> {};

} // namespace script_api

#endif
