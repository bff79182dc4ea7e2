#ifndef GUI_GOODS_STATS_H
#define GUI_GOODS_STATS_H

#include "../koltypes.h"
#include "components/gui_komponente.h"

class karte_t;
class ware_besch_t;

/**
 * The rows of the goods list: colour, name, rate at the chosen speed,
 * speed bonus, category and weight of each listed goods type.
 */
class goods_stats_t : public gui_komponente_t
{
public:
	explicit goods_stats_t(karte_t* welt);

	// The order is the window's array; it is not copied.
	void update_goodslist(uint16 const* order, int relative_speed, int count);
	int get_count() const { return count; }

	// The rate per unit at a relative speed in percent of the average, in
	// the units the rows show divided by 300000; 64 bits, as price, bonus
	// and speed multiply.
	static sint64 rate(ware_besch_t const* besch, int relative_speed);

	void zeichnen(koord offset) override;

private:
	static karte_t* welt;

	uint16 const* goods_order = nullptr;
	int relative_speed = 100;
	int count = 0;
};

#endif
