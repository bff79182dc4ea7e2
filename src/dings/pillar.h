#ifndef DINGS_PILLAR_H
#define DINGS_PILLAR_H

#include "../besch/bruecke_besch.h"
#include "../koldings.h"

/**
 * A pillar beneath a bridge span. Asymmetric pillars are drawn in front of
 * vehicles, and hidden where the slope below would cut through them.
 */
class pillar_t : public ding_t
{
public:
	static constexpr typ type_code = pillar;

	// hoehe: the pixel height of the span above the ground.
	pillar_t(karte_t* welt, koord3d pos, spieler_t* sp, bruecke_besch_t const* besch, bruecke_besch_t::img_t dir,
	         sint8 hoehe);
	pillar_t(karte_t* welt, loadsave_t* file);

	char const* get_name() const override { return "Pillar"; }
	typ get_typ() const override { return pillar; }
	void rotate90() override;
	uint16 get_bild() const override { return asymmetric ? IMG_NONE : bild; }
	uint16 get_after_bild() const override { return asymmetric ? bild : IMG_NONE; }
	void rdwr(loadsave_t* file) override;
	void zeige_info() override;  // the bridge pieces above answer
	void calc_bild() override;

	bruecke_besch_t const* get_besch() const { return besch; }
	uint8 get_dir() const { return dir; }

private:
	bruecke_besch_t const* besch;
	uint8 dir;
	bool asymmetric;
	uint16 bild;
};

#endif
