#ifndef DINGS_PILLAR_H
#define DINGS_PILLAR_H

#include "../besch/bruecke_besch.h"
#include "../koldings.h"
#include "../tpl/slist_tpl.h"

class grund_t;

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

	// The pillars of a ground whose objects are about to be cleared while
	// the bridge above stays: taken off it into the list.
	static void lift_off(grund_t* gr, slist_tpl<pillar_t*>& into);
	// The lifted pillars stand on the ground that took the old one's place;
	// a ground risen by a level needs one pillar fewer under the same span,
	// a sunk one a pillar more.
	static void set_down(slist_tpl<pillar_t*>& pillars, grund_t* gr);

	bruecke_besch_t const* get_besch() const { return besch; }
	uint8 get_dir() const { return dir; }

private:
	bruecke_besch_t const* besch;
	uint8 dir;
	bool asymmetric;
	uint16 bild;
};

#endif
