/*
 * Keeps the monthly figures of one stock, with row 0 as the running month. Bookings change row 0
 * alone; roll_stats() closes it, shifts the rows towards the past and opens a new one. The
 * weighted sum collected during the month gives the closing average, and rdwr() carries both
 * through a saved game.
 */
#include "ware_production.h"

#include <cstring>

#include "dataobj/loadsave.h"
#include "utils/kolassert.h"

void ware_production_t::init_stats()
{
	memset(statistics, 0, sizeof(statistics));
	weighted_sum_storage = 0;
	in_transit = 0;
}


void ware_production_t::book_stat(sint64 value, int stat_type)
{
	kol_assert(stat_type<MAX_FAB_GOODS_STAT);
	statistics[0][stat_type] = statistics_sum(statistics[0][stat_type], value);
}


void ware_production_t::set_stat(sint64 value, int stat_type)
{
	kol_assert(stat_type<MAX_FAB_GOODS_STAT);
	statistics[0][stat_type] = value;
}


void ware_production_t::roll_stats(sint64 aggregate_weight)
{
	if (aggregate_weight > 0) {
		// Written before the shift, so the average lands in row 1. A sum of 1024000 over 1000 ms
		// gives 1024, one unit.
		statistics[0][FAB_GOODS_STAT_STOCK] = weighted_sum_storage / aggregate_weight;
	}
	// Runs from the oldest month down, so each row is copied before it is overwritten.
	for (int m = months - 1; m > 0; m--) {
		for (int t = 0; t < MAX_FAB_GOODS_STAT; t++) {
			statistics[m][t] = statistics[m - 1][t];
		}
	}
	for (int t = 0; t < MAX_FAB_GOODS_STAT; t++) {
		if (t != FAB_GOODS_STAT_IN_TRANSIT) {
			statistics[0][t] = 0;  // goods on their way are still on their way
		}
	}
	weighted_sum_storage = 0;
	statistics[0][FAB_GOODS_STAT_STOCK] = amount;
}


sint64 ware_production_t::get_stat(int month, int stat_type) const
{
	kol_assert(stat_type<MAX_FAB_GOODS_STAT);
	return statistics[month][stat_type];
}


sint64 ware_production_t::get_stat_converted(int month, int stat_type) const
{
	kol_assert(stat_type<MAX_FAB_GOODS_STAT);
	sint64 const value = statistics[month][stat_type];
	if (stat_type == FAB_GOODS_STAT_STOCK || stat_type == FAB_GOODS_STAT_CONVERSION) {
		// Adding half a unit rounds to nearest: 1535 gives 1, 1536 gives 2.
		return statistics_sum(value, 512) >> 10;
	}
	return value;
}


void ware_production_t::rdwr(loadsave_t* file)
{
	if (file->is_loading()) {
		// Whatever an older game lacks stays 0.
		init_stats();
	}
	uint32 const version = file->get_version();
	if (version > 110004) {
		// Games up to 112000 kept no history of the goods in transit.
		int const types = version > 112000 ? MAX_FAB_GOODS_STAT : FAB_GOODS_STAT_IN_TRANSIT;
		for (int s = 0; s < types; s++) {
			for (int m = 0; m < months; m++) {
				file->rdwr_i64(statistics[m][s]);
			}
		}
		file->rdwr_i64(weighted_sum_storage);
	}
}
