#ifndef BESCH_FUSSGAENGER_BESCH_H
#define BESCH_FUSSGAENGER_BESCH_H

#include "bildliste_besch.h"
#include "obj_besch_std_name.h"

class checksum_t;

// A kind of pedestrian. Child 0 the name, 1 the copyright, 2 the images by direction.
class fussgaenger_besch_t : public obj_besch_std_name_t
{
public:
	static constexpr obj_type node_type = obj_pedestrian;

	uint16 get_gewichtung() const { return gewichtung; }  // weight of the random choice; 0: never chosen

	// The image of a direction; 0xFFFF when there is none.
	uint16 get_bild_nr(uint8 direction) const
	{
		bildliste_besch_t const* const liste = get_child<bildliste_besch_t>(2);
		return liste ? liste->get_bild_nr(direction) : 0xFFFF;
	}

	void calc_checksum(checksum_t* chk) const;

private:
	friend class pedestrian_reader_t;

	uint16 gewichtung = 0;
};

#endif
