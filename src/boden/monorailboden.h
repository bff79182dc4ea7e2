#ifndef BODEN_MONORAILBODEN_H
#define BODEN_MONORAILBODEN_H

#include "grund.h"

/**
 * The ground of an elevated way above the surface. It has no image of its
 * own: only its way is drawn.
 */
class monorailboden_t : public grund_t
{
public:
	monorailboden_t(karte_t* welt, koord3d pos, sint8 slope);
	monorailboden_t(karte_t* welt, loadsave_t* file, koord pos);

	void rdwr(loadsave_t* file) override;
	char const* get_name() const override { return "Monorailboden"; }
	typ get_typ() const override { return monorailboden; }

protected:
	void calc_bild_internal() override;
};

#endif
