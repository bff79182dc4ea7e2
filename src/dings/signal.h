#ifndef DINGS_SIGNAL_H
#define DINGS_SIGNAL_H

#include "roadsign.h"

/**
 * A signal of a rail-bound way. Rail vehicles set its state as they reserve
 * and release blocks; it shows closed after construction and after loading.
 * Never on the synchronous list.
 */
class signal_t : public roadsign_t
{
public:
	static constexpr typ type_code = signal;

	signal_t(karte_t* welt, spieler_t* sp, koord3d pos, ribi_t::ribi dir, roadsign_besch_t const* besch);
	// An unknown descriptor becomes the standard signal, when there is one.
	signal_t(karte_t* welt, loadsave_t* file);

	char const* get_name() const override { return "Signal"; }
	typ get_typ() const override { return signal; }
	void info(cbuffer_t& buf) const override;
	// Image 4 x state + k for the face k (0 north, 1 south, 2 west, 3 east),
	// from the electrified set when the way is electrified.
	void calc_bild() override;
};

#endif
