#ifndef GUI_DEPOT_CONVOI_CAPACITY_H
#define GUI_DEPOT_CONVOI_CAPACITY_H

#include "components/gui_container.h"

/**
 * The depot window's capacity line: passengers, mail and goods of the
 * selected convoy, each followed by its symbol.
 */
class depot_convoi_capacity_t : public gui_container_t
{
public:
	void set_capacities(uint32 passengers, uint32 mail, uint32 goods);
	void zeichnen(koord offset) override;

	uint32 get_passengers() const { return total_pax; }
	uint32 get_mail() const { return total_mail; }
	uint32 get_goods() const { return total_goods; }

private:
	uint32 total_pax = 0;
	uint32 total_mail = 0;
	uint32 total_goods = 0;
};

#endif
