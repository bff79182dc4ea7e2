#ifndef BODEN_BRUECKENBODEN_H
#define BODEN_BRUECKENBODEN_H

#include "grund.h"

/**
 * The ground where a bridge starts or ends, on the surface or above it.
 * Its way may lie flatter than the ground (weg_hang).
 */
class brueckenboden_t : public grund_t
{
public:
	brueckenboden_t(karte_t* welt, koord3d pos, sint8 grund_hang, sint8 weg_hang);
	brueckenboden_t(karte_t* welt, loadsave_t* file, koord pos);

	void rdwr(loadsave_t* file) override;
	void rotate90() override;
	char const* get_name() const override { return "Brueckenboden"; }
	typ get_typ() const override { return brueckenboden; }
	sint8 get_weg_yoff() const override;
	sint8 get_weg_hang() const override { return weg_hang; }

protected:
	void calc_bild_internal() override;

private:
	// A public bridge of the best fitting descriptor, where a way lies.
	void add_missing_bridge(bool loading);

	sint8 weg_hang;  // the slope of the way
};

#endif
