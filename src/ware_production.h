#ifndef WARE_PRODUCTION_H
#define WARE_PRODUCTION_H

#include "koltypes.h"

class loadsave_t;
class ware_besch_t;

// The statistics a factory keeps of each of its stocks, by month.
enum {
	FAB_GOODS_STAT_STOCK = 0,       // the stock (fixed point); at month end the month's average
	FAB_GOODS_STAT_FLOW = 1,        // units received, or handed to stops
	FAB_GOODS_STAT_CONVERSION = 2,  // amount consumed or produced (fixed point)
	FAB_GOODS_STAT_IN_TRANSIT = 3,  // inputs: units on their way
	MAX_FAB_GOODS_STAT = 4
};

// Statistics and their sums add modulo 2^64: a damaged game may bring any
// value, and what follows from it must stay defined (and the same on every
// copy of a network game).
inline sint64 statistics_sum(sint64 a, sint64 b)
{
	return (sint64)((uint64)a + (uint64)b);
}

/**
 * The stock of one input or output good of a factory, in fixed point with
 * ten fractional bits (1024 is one unit), with twelve months of statistics.
 */
class ware_production_t
{
public:
	static constexpr int months = 12;

	ware_production_t() { init_stats(); }

	ware_besch_t const* get_typ() const { return typ; }
	void set_typ(ware_besch_t const* t) { typ = t; }

	// Every statistics value, the weighted sum and the goods in transit become 0.
	void init_stats();

	void book_stat(sint64 value, int stat_type);
	void set_stat(sint64 value, int stat_type);
	sint64 get_stat(int month, int stat_type) const;
	// For display: the fixed-point types rounded to whole units.
	sint64 get_stat_converted(int month, int stat_type) const;
	sint64 const (*get_stats() const)[MAX_FAB_GOODS_STAT] { return statistics; }
	// The month ends: the stock's average over the weight (time) closes it,
	// the months move on, and the new one starts at the current stock.
	void roll_stats(sint64 aggregate_weight);

	// The statistics part of the stock's record; loading clears first.
	void rdwr(loadsave_t* file);

	sint64 statistics[months][MAX_FAB_GOODS_STAT];
	sint64 weighted_sum_storage = 0;  // stock x ms over the current month
	sint32 amount = 0;
	sint32 max_amount = 0;
	sint32 in_transit = 0;            // inputs: whole units in packets on their way
	uint32 distribution_offset = 0;   // outputs: where the next distribution starts

private:
	ware_besch_t const* typ = nullptr;
};

#endif
