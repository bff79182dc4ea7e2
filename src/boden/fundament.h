#ifndef BODEN_FUNDAMENT_H
#define BODEN_FUNDAMENT_H

#include "grund.h"

/**
 * The foundation under a building: always flat, raised one height on a
 * sloped square. Ways are never kept on it.
 */
class fundament_t : public grund_t
{
public:
	fundament_t(karte_t* welt, koord3d pos, sint8 slope);
	fundament_t(karte_t* welt, loadsave_t* file, koord pos);

	char const* get_name() const override { return "Fundament"; }
	typ get_typ() const override { return fundament; }

protected:
	void calc_bild_internal() override;
};

#endif
