#ifndef DINGS_CROSSING_H
#define DINGS_CROSSING_H

#include "../dataobj/crossing_logic.h"
#include "../koldings.h"

class kreuzung_besch_t;
class vehikel_basis_t;

/**
 * The barriers of a level crossing: the object on a ground with two
 * crossing ways. It shows the state of the logic it shares with its row and
 * passes the vehicles' requests on to it. It must leave its logic
 * (entferne) before it is deleted.
 */
class crossing_t : public ding_no_info_t
{
public:
	static constexpr typ type_code = crossing;

	crossing_t(karte_t* welt, spieler_t* sp, koord3d pos, kreuzung_besch_t const* besch, uint8 dir);
	// Reads the record; the position is the ground's (newer records hold none).
	crossing_t(karte_t* welt, loadsave_t* file, koord3d pos = koord3d::invalid);
	~crossing_t() override;

	void entferne(spieler_t* sp) override;  // leaves the logic; no cost
	char const* get_name() const override { return "Kreuzung"; }
	typ get_typ() const override { return crossing; }
	waytype_t get_waytype() const override { return invalid_wt; }
	bool check_season(long) override { calc_bild(); return true; }
	void rotate90() override;  // dir flips
	uint16 get_bild() const override { return bild; }
	uint16 get_after_bild() const override { return after_bild; }
	void rdwr(loadsave_t* file) override;
	// Re-chooses the descriptor for the ways there, lowers their speeds and joins the row.
	void laden_abschliessen() override;
	void info(cbuffer_t& buf) const override;
	char const* ist_entfernbar(spieler_t const* sp) override;
	void calc_bild() override;

	crossing_logic_t* get_logic() const { return logic; }
	void set_logic(crossing_logic_t* l) { logic = l; }
	kreuzung_besch_t const* get_besch() const { return besch; }
	uint8 get_dir() const { return dir; }  // 1: way 2 runs north-south
	uint8 get_state() const { return state; }

	bool request_crossing(vehikel_basis_t const* v) { return logic->request_crossing(v); }
	void add_to_crossing(vehikel_basis_t const* v) { logic->add_to_crossing(v); }
	void release_crossing(vehikel_basis_t const* v) { logic->release_crossing(v); }

	void state_changed();  // by the logic: redraw

private:
	uint16 after_bild;
	uint16 bild;
	uint8 dir;
	uint8 state;
	crossing_logic_t* logic;
	kreuzung_besch_t const* besch;
};

#endif
