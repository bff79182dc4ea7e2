#ifndef BESCH_FABRIK_BESCH_H
#define BESCH_FABRIK_BESCH_H

#include "fabrik_lieferant_besch.h"
#include "fabrik_produkt_besch.h"
#include "field_group_besch.h"
#include "haus_besch.h"
#include "rauch_besch.h"

class checksum_t;

/**
 * One kind of factory. Children: 0 its building, 1 its smoke, then the
 * suppliers, then the products, then (when fields is set) the field group.
 * It has no name of its own: the building's name is its name.
 */
class fabrik_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_factory;

	enum platzierung_t : uint32 { Land = 0, Wasser = 1, Stadt = 2 };

	haus_besch_t const* get_haus() const { return get_child<haus_besch_t>(0); }
	rauch_besch_t const* get_rauch() const { return get_child<rauch_besch_t>(1); }
	char const* get_name() const;  // "" without a building

	fabrik_lieferant_besch_t const* get_lieferant(int i) const
	{
		return i >= 0 && i < lieferanten ? get_child<fabrik_lieferant_besch_t>(2 + (uint32)i) : nullptr;
	}
	fabrik_produkt_besch_t const* get_produkt(int i) const
	{
		return i >= 0 && i < produkte ? get_child<fabrik_produkt_besch_t>(2 + (uint32)lieferanten + (uint32)i) : nullptr;
	}
	field_group_besch_t const* get_field_group() const
	{
		return fields ? get_child<field_group_besch_t>(2 + (uint32)lieferanten + (uint32)produkte) : nullptr;
	}
	field_group_besch_t* get_field_group()
	{
		return const_cast<field_group_besch_t*>(static_cast<fabrik_besch_t const*>(this)->get_field_group());
	}

	bool is_consumer_only() const { return produkte == 0; }
	bool is_producer_only() const { return lieferanten == 0; }
	bool is_electricity_producer() const { return electricity_producer; }

	platzierung_t get_platzierung() const { return platzierung; }
	uint16 get_produktivitaet() const { return produktivitaet; }
	void set_produktivitaet(uint16 p) { produktivitaet = p; }
	uint16 get_bereich() const { return bereich; }
	uint16 get_gewichtung() const { return gewichtung; }
	uint8 get_kennfarbe() const { return kennfarbe; }
	uint16 get_lieferanten() const { return lieferanten; }
	uint16 get_produkte() const { return produkte; }
	uint16 get_pax_level() const { return pax_level; }
	uint16 get_expand_probability() const { return expand_probability; }
	uint16 get_expand_minumum() const { return expand_minumum; }
	uint16 get_expand_range() const { return expand_range; }
	uint16 get_expand_times() const { return expand_times; }
	uint16 get_electric_boost() const { return electric_boost; }
	uint16 get_pax_boost() const { return pax_boost; }
	uint16 get_mail_boost() const { return mail_boost; }
	uint16 get_electric_amount() const { return electric_amount; }
	uint16 get_pax_demand() const { return pax_demand; }
	uint16 get_mail_demand() const { return mail_demand; }

	// Whether the building, every supplier and product with its good, and a
	// promised field group are there: what the factories rely on.
	bool is_complete() const;

	// Feeds the whole tree but pictures, smoke, start_fields and has_snow.
	void calc_checksum(checksum_t* chk) const;

private:
	friend class factory_reader_t;

	platzierung_t platzierung = Land;
	uint16 produktivitaet = 0;    // bit 15: a per-tile value of old data
	uint16 bereich = 0;
	uint16 gewichtung = 0;
	uint8 kennfarbe = 0;
	uint16 lieferanten = 0;
	uint16 produkte = 0;
	uint8 fields = 0;
	uint16 pax_level = 0;
	bool electricity_producer = false;
	uint16 expand_probability = 0;
	uint16 expand_minumum = 0;
	uint16 expand_range = 0;
	uint16 expand_times = 0;
	uint16 electric_boost = 0;
	uint16 pax_boost = 0;
	uint16 mail_boost = 0;
	uint16 electric_amount = 0;
	uint16 pax_demand = 0;
	uint16 mail_demand = 0;
};

#endif
