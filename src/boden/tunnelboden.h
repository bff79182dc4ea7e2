#ifndef BODEN_TUNNELBODEN_H
#define BODEN_TUNNELBODEN_H

#include "boden.h"

class spieler_t;
class tunnel_besch_t;

/**
 * A tunnel tile below the surface, or a tunnel portal on it. A portal lies
 * flat for its way whatever its slope.
 */
class tunnelboden_t : public boden_t
{
public:
	tunnelboden_t(karte_t* welt, koord3d pos, sint8 slope);
	tunnelboden_t(karte_t* welt, loadsave_t* file, koord pos);  // then checks for its tunnel

	void rdwr(loadsave_t* file) override;
	char const* get_name() const override { return "Tunnelboden"; }
	typ get_typ() const override { return tunnelboden; }
	sint8 get_weg_hang() const override { return ist_karten_boden() ? 0 : grund_hang; }

protected:
	void calc_bild_internal() override;

private:
	bool add_tunnel(tunnel_besch_t const* besch, spieler_t* owner);  // false when the list is full
};

#endif
