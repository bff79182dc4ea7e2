#ifndef BESCH_RAUCH_BESCH_H
#define BESCH_RAUCH_BESCH_H

#include "../dataobj/koord.h"
#include "skin_besch.h"

/**
 * The smoke of a factory: where it rises and how often. Child 0 is the
 * skin with the smoke pictures.
 */
class rauch_besch_t : public obj_besch_t
{
public:
	static constexpr obj_type node_type = obj_fsmoke;

	obj_besch_t const* get_bilder() const { return get_child<obj_besch_t>(0); }  // the smoke skin
	koord get_pos_off() const { return pos_off; }   // tile of the smoke source
	koord get_xy_off() const { return xy_off; }     // pixel offset
	// Both for a building turned to layout r (of size s minus one, layout 0).
	koord get_pos_off(koord size, int r) const;
	koord get_xy_off(int r) const;
	sint16 get_zeitmaske() const { return zeitmaske; }

private:
	friend class factory_smoke_reader_t;

	koord pos_off;
	koord xy_off;
	sint16 zeitmaske = 0;  // time mask of smoke emission
};

#endif
