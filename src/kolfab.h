#ifndef KOLFAB_H
#define KOLFAB_H

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "halthandle_t.h"
#include "koltypes.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

class fabrik_besch_t;
class karte_t;

/**
 * A factory. Only its position, its name, its descriptor, the lookups of
 * factories on squares, the stops listed at its square, its power accounts,
 * its electricity boost and its fields with the base production they add
 * are here yet; production, supply and saving join them with the factories.
 */
class fabrik_t
{
public:
	explicit fabrik_t(koord3d pos) : pos(pos) {}

	// The factory whose building stands on the square, or none.
	static fabrik_t* get_fab(karte_t const* welt, koord pos);

	// The factories with a building on a square of the rectangle, corners
	// included, each once; a shared list that the next call overwrites.
	static vector_tpl<fabrik_t*> const& factories_in_area(karte_t const* welt, koord min, koord max);

	// The factory's own square lists the stop; unlinking keeps it while
	// another tile of the stop still covers that square.
	static void link_halt(karte_t* welt, fabrik_t* fab, halthandle_t halt);
	static void unlink_halt(karte_t* welt, fabrik_t* fab, halthandle_t halt);

	koord3d get_pos() const { return pos; }  // the origin square
	// Turns the factory's squares with the map (y_size: the new highest x).
	void rotate90(sint16 y_size);
	char const* get_name() const { return name.c_str() ? name.c_str() : ""; }
	void set_name(char const* text) { name = text; }
	fabrik_besch_t const* get_besch() const { return besch; }  // none when missing
	void set_besch(fabrik_besch_t const* b) { besch = b; }

	// Power in 1/4096 MW. The get_ operations answer what was produced or
	// demanded since the last call, and reset it.
	uint32 get_power() { uint32 const p = power; power = 0; return p; }
	uint32 get_power_demand() { uint32 const p = power_demand; power_demand = 0; return p; }
	void add_power(uint32 p) { power += p; }                // produced, or received by a consumer
	void add_power_demand(uint32 p) { power_demand += p; }
	void set_transformer_connected(bool on) { transformer_connected = on; }
	bool is_transformer_connected() const { return transformer_connected; }

	// The production boost from electricity: above 0 while the factory
	// receives power. The factory's step sets it.
	sint32 get_prodfactor_electric() const { return prodfactor_electric; }
	void set_prodfactor_electric(sint32 f) { prodfactor_electric = f; }

	sint32 get_base_production() const { return prodbase; }

	// A field of that class (of the descriptor's field group) at pos joins the
	// list and adds its production; remove_field undoes it (the field must be listed).
	void add_field(koord pos, uint16 field_class);
	void remove_field(koord pos);
	uint32 get_field_count() const { return fields.get_count(); }
	void zeige_info() {}  // the factory window opens here once windows exist

private:
	struct field_data_t {
		koord location;
		uint16 field_class;
		bool operator==(field_data_t const& o) const { return location == o.location; }
	};
	uint16 field_production(uint16 field_class) const;

	koord3d pos;
	plainstring name;
	fabrik_besch_t const* besch = nullptr;
	uint32 power = 0;
	uint32 power_demand = 0;
	bool transformer_connected = false;
	sint32 prodfactor_electric = 0;
	vector_tpl<field_data_t> fields;
	sint32 prodbase = 0;
};

#endif
