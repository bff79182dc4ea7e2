#ifndef DINGS_TUNNEL_H
#define DINGS_TUNNEL_H

#include "../koldings.h"

class tunnel_besch_t;

/**
 * A tunnel object: on the surface ground of its square the portal, below it
 * invisible. It gives the way through the tunnel the tunnel's speed limit and
 * takes over the way's (and a power line's) maintenance for the tunnel's own.
 * Portals of descriptors with broad portals join with matching neighbours
 * along the portal's face.
 */
class tunnel_t : public ding_no_info_t
{
public:
	static constexpr typ type_code = tunnel;

	tunnel_t(karte_t* welt, koord3d pos, spieler_t* sp, tunnel_besch_t const* besch);  // besch not null
	tunnel_t(karte_t* welt, loadsave_t* file);

	void entferne(spieler_t* sp) override;
	char const* get_name() const override { return "Tunnelmuendung"; }
	typ get_typ() const override { return tunnel; }
	waytype_t get_waytype() const override;  // the descriptor's, invalid without one
	bool check_season(long month) override;
	uint16 get_bild() const override { return bild; }
	uint16 get_after_bild() const override { return after_bild; }
	void rdwr(loadsave_t* file) override;
	void laden_abschliessen() override;  // a best match for a missing type; takes over the maintenance
	char const* ist_entfernbar(spieler_t const* sp) override;  // anyone may remove a public portal
	void calc_bild() override;

	tunnel_besch_t const* get_besch() const { return besch; }
	void set_besch(tunnel_besch_t const* b) { besch = b; }  // only stores it
	uint8 get_broad_type() const { return broad_type; }

private:
	// Marks the old and the new images dirty and stores the new ones.
	void set_images(uint16 back, uint16 front);
	// The portal beside this one in direction d that matches it, or none.
	tunnel_t* matching_neighbour(koord d, sint8 slope) const;

	tunnel_besch_t const* besch;
	uint16 bild;
	uint16 after_bild;
	uint8 broad_type;
};

#endif
