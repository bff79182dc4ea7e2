/*
 * Compares the world's ticks and the wall clock with their values at construction, and prints both
 * spans and their ratio.
 */
#include "world_speed_meter.h"

#include "kolworld.h"
#include "platform/kolsys.h"

world_speed_meter_t::world_speed_meter_t(karte_t const* welt_) :
	welt(welt_),
	start_ticks(welt_->get_zeit_ms()),
	start_ms(dr_time())
{
}


double world_speed_meter_t::game_days() const
{
	// Unsigned difference: the tick counter may wrap during a long run.
	uint32 const ticks = welt->get_zeit_ms() - start_ticks;
	return (double)ticks * 365.0 / (12.0 * (double)welt->get_ticks_per_world_month());
}


double world_speed_meter_t::seconds() const
{
	// The cast to 32 bits keeps the span right across one wrap of the clock.
	return (double)(uint32)(dr_time() - start_ms) / 1000.0;
}


void world_speed_meter_t::report(FILE* out) const
{
	double const days = game_days();
	double const secs = seconds();
	// No measurable time yet gives a rate of 0, not a division by zero.
	double const rate = secs > 0.0 ? days / secs : 0.0;
	fprintf(out, "%.1f game days in %.1f s: %.1f game days per second\n", days, secs, rate);
	fflush(out);
}
