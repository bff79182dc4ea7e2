#ifndef DINGS_ZEIGER_H
#define DINGS_ZEIGER_H

#include "../koldings.h"

/**
 * The map cursor: shows where the pointer is and marks the area that the
 * selected tool works on. Two-click tools place further ones as markers.
 */
class zeiger_t : public ding_no_info_t
{
public:
	zeiger_t(karte_t* welt, koord3d pos, spieler_t* sp);
	zeiger_t(karte_t* welt, loadsave_t* file);

	char const* get_name() const override { return "Zeiger"; }
	typ get_typ() const override { return zeiger; }
	uint16 get_bild() const override { return bild; }
	uint16 get_after_bild() const override { return after_bild; }

	void set_bild(uint16 b);        // marks the old and the new image dirty
	void set_after_bild(uint16 b);

	// The size of the marked area and whether it is centred on the cursor.
	void set_area(koord area, bool centered);
	koord get_area() const { return area; }
	bool is_centered() const { return centered; }

	// Follows the pointer: unmarks the old area, marks the new one (only at
	// the tools' default cursor offset of 4).
	void move_to(koord3d pos);

	// A computer player's marker read with the map goes back to its player.
	void laden_abschliessen() override;

	// Shown by this copy of the game alone (a tool's preview or start, a
	// window's mark, any marker not a computer player's plan), so nothing
	// that every copy must compute alike may take it into account.
	bool is_local() const;

private:
	koord3d area_corner() const;
	void mark_area(bool mark) const;

	koord area;
	bool centered;
	uint16 bild;
	uint16 after_bild;
};

#endif
