#ifndef BODEN_WASSER_H
#define BODEN_WASSER_H

#include "grund.h"

/**
 * A water ground. It always lies at the water level and flat; its image is
 * a depth row of the "Water" texture, drawn at the current animation stage.
 */
class wasser_t : public grund_t
{
public:
	wasser_t(karte_t* welt, koord3d pos);
	wasser_t(karte_t* welt, loadsave_t* file, koord pos);
	// A record from 111001 on of water without text or ways, holding at
	// most trees, lying whole in the readable bytes at b: its length, else 0.
	static uint32 plain_record_length(uint8 const* b, uint32 readable);
	// Builds the water of such a record as the reading constructor would.
	wasser_t(karte_t* welt, koord pos, uint8 const* b, uint32 readable);

	char const* get_name() const override { return "Wasser"; }
	typ get_typ() const override { return wasser; }
	bool ist_wasser() const override { return true; }
	void rotate90() override;
	ribi_t::ribi get_weg_ribi(waytype_t wt) const override { return wt == water_wt ? wasser_ribi : ribi_t::none; }
	ribi_t::ribi get_weg_ribi_unmasked(waytype_t wt) const override { return get_weg_ribi(wt); }

	// Advances the animation stage from the world's time; before each refresh.
	static void prepare_for_refresh();

	static uint16 stage_count;    // pictures of the animation (list 0 of "Water"); 0 or 1: no animation
	static uint16 max_depth_row;  // the deepest list of "Water" a water ground shows
	static uint16 stage;          // the current animation stage
	static bool change_stage;     // the stage changed at the last refresh

protected:
	void calc_bild_internal() override;

private:
	ribi_t::ribi wasser_ribi;  // towards water or canals
};

#endif
