#ifndef VEHICLE_STADTAUTO_H
#define VEHICLE_STADTAUTO_H

#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/weighted_vector_tpl.h"
#include "verkehrsteilnehmer.h"

class stadtauto_besch_t;

/**
 * A private city car. So far the registry of car types is here (every
 * type by name, and the types usable this month with their weights of
 * choice) and the current speed that other road users look at; driving,
 * overtaking and the record join it with the city cars.
 */
class stadtauto_t : public verkehrsteilnehmer_t
{
public:
	static constexpr typ type_code = verkehr;

	typ get_typ() const override { return verkehr; }
	uint16 get_current_speed() const { return current_speed; }  // internal units

	// Keeps a type by name; a later one of the name replaces it. Always true.
	static bool register_besch(stadtauto_besch_t const* besch);

	// Says so when there is no type (the feature is off then). Always true.
	static bool alles_geladen();

	// The usable types for a month (year * 12 + month): all of them without
	// timeline, else those introduced and not yet retired; by introduction,
	// then speed, then name.
	static void update_timeline_list(uint16 current_month, bool use_timeline);

	// Whether no type is usable now: no car may be created then.
	static bool list_empty() { return usable_types.get_count() == 0; }

	static stadtauto_besch_t const* get_besch(char const* name) { return car_types_by_name.get(name); }
	static weighted_vector_tpl<stadtauto_besch_t const*> const& get_usable_types() { return usable_types; }

	// Forgets every type (nothing is freed), for a new object-data set or a test.
	static void clear();

protected:
	explicit stadtauto_t(karte_t* welt) : verkehrsteilnehmer_t(welt) {}
	stadtauto_t(karte_t* welt, koord3d pos, uint16 r) : verkehrsteilnehmer_t(welt, pos, r) {}

	uint16 current_speed = 0;

private:
	static stringhashtable_tpl<stadtauto_besch_t const*> car_types_by_name;
	static weighted_vector_tpl<stadtauto_besch_t const*> usable_types;
};

#endif
