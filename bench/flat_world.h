#ifndef BENCH_FLAT_WORLD_H
#define BENCH_FLAT_WORLD_H

#include <functional>
#include <memory>

#include "koltypes.h"

class karte_t;
class weg_t;

// The test world of the vehicle benchmarks: flat land at height 0 on every
// square, with straight rows of way running east-west.

std::unique_ptr<karte_t> make_flat_world(sint16 width, sint16 height);

// A way from make on every square of row y, joined to its neighbours in the
// row (the ends lead only inwards), with the top speed in km/h.
void lay_straight_row(karte_t* welt, sint16 y, sint32 max_speed_kmh, std::function<weg_t*()> const& make);

template<class W> void lay_straight_row(karte_t* welt, sint16 y, sint32 max_speed_kmh)
{
	lay_straight_row(welt, y, max_speed_kmh, [welt]() -> weg_t* { return new W(welt); });
}

#endif
