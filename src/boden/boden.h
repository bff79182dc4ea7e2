#ifndef BODEN_BODEN_H
#define BODEN_BODEN_H

#include "grund.h"

/**
 * Plain land. Its image, its tree entries and its name on level crossings
 * are completed with the ground kinds.
 */
class boden_t : public grund_t
{
public:
	boden_t(karte_t* welt, koord3d pos, sint8 slope);
	boden_t(karte_t* welt, loadsave_t* file, koord pos);  // reads the record

	void calc_bild_internal() override;
	char const* get_name() const override;
	typ get_typ() const override { return boden; }
	bool ist_natur() const override { return !hat_wege() && !is_halt(); }
	void rdwr(loadsave_t* file) override;
};

#endif
