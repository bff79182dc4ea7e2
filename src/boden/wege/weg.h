#ifndef BODEN_WEGE_WEG_H
#define BODEN_WEGE_WEG_H

#include "../../dataobj/ribi.h"
#include "../../koldings.h"
#include "../../tpl/slist_tpl.h"

class weg_besch_t;

/**
 * A way on a ground: road, track, canal, runway and the other kinds. So far
 * its place among the map objects, the list of all ways, its descriptor,
 * directions, footpath flag, images, statistics and the common part of its
 * record are here; the choice of images, signs and crossings join it with
 * the ways.
 */
class weg_t : public ding_no_info_t
{
public:
	explicit weg_t(karte_t* welt);
	~weg_t() override;  // leaves the list of all ways

	typ get_typ() const override { return way; }
	waytype_t get_waytype() const override = 0;
	char const* get_name() const override;  // the descriptor's, "Ding" without one

	weg_besch_t const* get_besch() const { return besch; }
	// The descriptor and its top speed as the limit (50 for a road with a
	// footpath when it is faster).
	void set_besch(weg_besch_t const* b);
	uint16 get_max_speed() const { return max_speed; }
	void set_max_speed(uint16 s) { max_speed = s; }

	ribi_t::ribi get_ribi_unmasked() const { return ribi; }
	ribi_t::ribi get_ribi() const { return (ribi_t::ribi)(ribi & ~ribi_maske); }  // without one-way masks
	ribi_t::ribi get_ribi_maske() const { return ribi_maske; }
	void set_ribi(ribi_t::ribi r) { ribi = (ribi_t::ribi)(r & 15); }
	void ribi_add(ribi_t::ribi r) { ribi = (ribi_t::ribi)((ribi | r) & 15); }
	void ribi_rem(ribi_t::ribi r) { ribi = (ribi_t::ribi)(ribi & ~r); }
	void set_ribi_maske(ribi_t::ribi r) { ribi_maske = (ribi_t::ribi)(r & 15); }

	bool hat_gehweg() const { return gehweg; }
	void set_gehweg(bool on) { gehweg = on; }

	// The common part of every way record; the kinds add their tails. It
	// holds no record of the map object: the ground gives the position.
	void rdwr(loadsave_t* file) override;

	uint16 get_bild() const override { return bild; }
	uint16 get_after_bild() const override { return after_bild; }
	void set_bild(uint16 b) { bild = b; }
	void set_after_bild(uint16 b) { after_bild = b; }

	// Every way of the program, newest first.
	static slist_tpl<weg_t*> const& get_alle_wege() { return alle_wege; }

private:
	static slist_tpl<weg_t*> alle_wege;

	weg_besch_t const* besch;
	ribi_t::ribi ribi;        // connections
	ribi_t::ribi ribi_maske;  // closed by signs
	bool gehweg;
	sint16 month_stats[2][2];  // [this month, last month][freight, convoys]
	uint16 max_speed;
	uint16 bild;
	uint16 after_bild;
};

template<> inline weg_t* ding_cast<weg_t>(ding_t* d)
{
	return d && d->get_typ() == ding_t::way ? static_cast<weg_t*>(d) : nullptr;
}

#endif
