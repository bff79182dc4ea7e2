#ifndef GUI_GUI_VEHICLEINFO_H
#define GUI_GUI_VEHICLEINFO_H

#include "../convoihandle_t.h"
#include "components/gui_container.h"

class vehikel_t;

/**
 * One block per vehicle of a convoy: its picture, name, age, value, power,
 * friction, the most it can earn and the freight it carries. It sizes
 * itself while it draws, growing to the widest freight text, so that a
 * scroll pane around it reaches every block.
 */
class gui_vehicleinfo_t : public gui_container_t
{
public:
	explicit gui_vehicleinfo_t(convoihandle_t cnv) : cnv(cnv) {}

	void zeichnen(koord offset) override;
	// The size the blocks take, as drawing would set it, without drawing.
	void recalc_size();

	// The most a full load earns per trip unit at the best rate, less the
	// running cost, in hundredths; speed_base is the convoy's speed above
	// the average of its way type, in percent.
	static sint64 max_income(vehikel_t const* v, sint64 speed_base, sint32 bonus_basefactor);
	// The convoy's speed against the average speed of its way type, in
	// percent above it; 0 where the world knows no average.
	static sint64 speed_base(convoihandle_t cnv);

private:
	void layout(koord offset, bool draw);
	// One block, drawn or only measured; its height in pixels.
	int draw_vehicle(vehikel_t const* v, int x0, int y, int& width, sint64 base, sint32 bonus_basefactor,
	                 bool draw) const;

	convoihandle_t cnv;
};

#endif
