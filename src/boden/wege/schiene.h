#ifndef BODEN_WEGE_SCHIENE_H
#define BODEN_WEGE_SCHIENE_H

#include "../../convoihandle_t.h"
#include "weg.h"

class vehikel_t;

/**
 * A track (and, with system type 7, a tram track), the base of the other
 * rail kinds. A tile can be reserved by one convoy at a time; the block
 * signalling of trains and the runways of aircraft rely on it.
 */
class schiene_t : public weg_t
{
public:
	inline static weg_besch_t const* default_besch = nullptr;  // null until the way builder chooses it
	inline static bool reservations_visible = false;           // reserved tiles drawn with an outline

	explicit schiene_t(karte_t* welt);           // with the default descriptor
	schiene_t(karte_t* welt, loadsave_t* file);  // reads the record

	waytype_t get_waytype() const override { return track_wt; }
	// Removed by a player while reserved: no directions, and the convoy looks for a new route.
	void entferne(spieler_t* sp) override;
	uint16 get_outline_colour() const override { return reservations_visible && is_reserved() ? 26755 : 0; }
	uint16 get_outline_bild() const override { return get_bild(); }
	void rdwr(loadsave_t* file) override;
	void info(cbuffer_t& buf) const override;

	bool can_reserve(convoihandle_t cnv) const { return !reserving_convoi.is_bound() || reserving_convoi == cnv; }
	bool is_reserved() const { return reserving_convoi.is_bound(); }
	convoihandle_t get_reserved_convoi() const { return reserving_convoi; }
	// Reserves the tile for a convoy passing in direction dir; a junction
	// passed through a curve shows its switch set. False when another holds it.
	bool reserve(convoihandle_t cnv, ribi_t::ribi dir);
	bool unreserve(convoihandle_t cnv);  // only by the holder
	bool unreserve(vehikel_t* v);        // for the vehicle's convoy; false when another holds it

protected:
	// The track part of the record with the tail of the way kind's name.
	void rdwr_track(loadsave_t* file, char const* who, char const* unknown_format);
	// Replaces a descriptor of another way type by the best of the kind's
	// own; the load fails when the kind has none.
	void ensure_own_waytype(loadsave_t* file, waytype_t own, char const* who, char const* none_text, char const* replaced_format);

private:
	convoihandle_t reserving_convoi;
};

#endif
