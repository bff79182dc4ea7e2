#ifndef DINGS_BRUECKE_H
#define DINGS_BRUECKE_H

#include "../besch/bruecke_besch.h"
#include "../koldings.h"

/**
 * A bridge piece on a bridge ground or at a bridge end. It hands its
 * background image to the way it carries, gives that way the bridge's speed
 * limit and owner and takes over its maintenance.
 */
class bruecke_t : public ding_no_info_t
{
public:
	static constexpr typ type_code = bruecke;

	// Books the descriptor's price for the owner; the way is left to laden_abschliessen.
	bruecke_t(karte_t* welt, koord3d pos, spieler_t* sp, bruecke_besch_t const* besch, bruecke_besch_t::img_t img);
	bruecke_t(karte_t* welt, loadsave_t* file);

	void entferne(spieler_t* sp) override;  // gives the way back what it took
	char const* get_name() const override { return "Bruecke"; }
	typ get_typ() const override { return bruecke; }
	waytype_t get_waytype() const override { return besch ? besch->get_waytype() : invalid_wt; }
	bool check_season(long month) override;
	void rotate90() override;
	uint16 get_bild() const override { return IMG_NONE; }  // the way shows the background
	uint16 get_after_bild() const override;
	void rdwr(loadsave_t* file) override;
	// A best match for a missing type (fatal without one); takes over the way.
	void laden_abschliessen() override;
	char const* ist_entfernbar(spieler_t const* sp) override;  // anyone may remove a public piece
	void calc_bild() override;

	bruecke_besch_t const* get_besch() const { return besch; }
	bruecke_besch_t::img_t get_img() const { return img; }

	// Whether the piece shows snow: its height, or for a start on a slope the height above.
	bool is_snow() const;

private:
	bruecke_besch_t const* besch;
	bruecke_besch_t::img_t img;
};

#endif
