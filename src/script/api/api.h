#ifndef SCRIPT_API_API_H
#define SCRIPT_API_API_H

#include "squirrel.h"

#include "../../koltypes.h"

class karte_t;

namespace script_api {

// The compile-time constants: tool ids, way types, player_all. Registered
// before any script of the machine is compiled.
void export_global_constants(HSQUIRRELVM vm);

// The global functions of the root table, which is on top of the stack.
void export_global_functions(HSQUIRRELVM vm);
// The table rules, declared by the base script.
void export_rules(HSQUIRRELVM vm);

// The tables gui and settings, declared by the base script.
void export_gui(HSQUIRRELVM vm);
void export_settings(HSQUIRRELVM vm);

// The classes of the world's objects, each declared by the base script.
void export_city(HSQUIRRELVM vm);
void export_convoy(HSQUIRRELVM vm);
void export_factory(HSQUIRRELVM vm);
void export_goods_desc(HSQUIRRELVM vm);
void export_halt(HSQUIRRELVM vm);
void export_player(HSQUIRRELVM vm);
void export_schedule(HSQUIRRELVM vm);
void export_tiles(HSQUIRRELVM vm);
void export_world(HSQUIRRELVM vm);

// A new table {year, month} of a month count (years * 12 + month).
SQInteger push_year_month_table(HSQUIRRELVM vm, uint32 months);

} // namespace script_api

// Fills the classes and tables the base script declared with the natives
// that work on this world.
void export_all_classes(HSQUIRRELVM vm, karte_t* welt);

#endif
