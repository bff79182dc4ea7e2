#ifndef BESCH_FABRIK_PRODUKT_BESCH_H
#define BESCH_FABRIK_PRODUKT_BESCH_H

#include "ware_besch.h"

/**
 * A good a factory makes: child 0 is the goods descriptor.
 */
class fabrik_produkt_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_fproduct;

	// The goods; null until references are resolved, or when it is no good.
	ware_besch_t const* get_ware() const { return get_child<ware_besch_t>(0); }
	uint16 get_kapazitaet() const { return kapazitaet; }  // storage capacity
	uint16 get_faktor() const { return faktor; }          // production factor, 256 = 1

private:
	friend class factory_product_reader_t;

	uint16 kapazitaet = 0;
	uint16 faktor = 256;
};

#endif
