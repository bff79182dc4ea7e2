#ifndef BESCH_FABRIK_LIEFERANT_BESCH_H
#define BESCH_FABRIK_LIEFERANT_BESCH_H

#include "ware_besch.h"

/**
 * A good a factory needs: child 0 is the goods descriptor.
 */
class fabrik_lieferant_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_fsupplier;

	// The goods; null until references are resolved, or when it is no good.
	ware_besch_t const* get_ware() const { return get_child<ware_besch_t>(0); }
	uint16 get_kapazitaet() const { return kapazitaet; }  // storage capacity
	uint16 get_anzahl() const { return anzahl; }          // suppliers wanted, 0: as many as needed
	uint16 get_verbrauch() const { return verbrauch; }    // consumption factor

private:
	friend class factory_supplier_reader_t;

	uint16 kapazitaet = 0;
	uint16 anzahl = 0;
	uint16 verbrauch = 0;
};

#endif
