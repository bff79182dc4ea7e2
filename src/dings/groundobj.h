#ifndef DINGS_GROUNDOBJ_H
#define DINGS_GROUNDOBJ_H

#include "../koldings.h"
#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"

class groundobj_besch_t;

/**
 * A ground object that stands still: decoration that follows the seasons,
 * the snow line and, with 16 phases, its ground's slope. The class also
 * keeps the registry of its kinds: every kind by name and, once loading is
 * complete, the list of all kinds in name order, whose positions are the
 * kinds' indices (one empty entry when there is none).
 */
class groundobj_t : public ding_t
{
public:
	groundobj_t(karte_t* welt, koord3d pos, groundobj_besch_t const* besch);
	groundobj_t(karte_t* welt, loadsave_t* file);

	static void* operator new(size_t size);
	static void operator delete(void* p, size_t size);

	void entferne(spieler_t* sp) override;
	char const* get_name() const override { return "Groundobj"; }
	typ get_typ() const override { return groundobj; }
	bool check_season(long month) override;
	uint16 get_bild() const override { return image_nr; }
	void rdwr(loadsave_t* file) override;
	void info(cbuffer_t& buf) const override;
	void zeige_info() override;
	void calc_bild() override;

	groundobj_besch_t const* get_besch() const { return groundobj_typen[groundobj_index]; }

	// Keeps a kind of speed 0 by name; a later one of the name replaces it. Always true.
	static bool register_besch(groundobj_besch_t* besch);

	// Builds the list and the indices. Always true.
	static bool alles_geladen();

	// A kind allowed in the climate (on a slope only one with 16 phases),
	// drawn by weight from the synchronised generator; null when none fits.
	static groundobj_besch_t const* random_groundobj_for_climate(uint8 climate, uint8 slope);

	static vector_tpl<groundobj_besch_t*> const& get_all_besch() { return groundobj_typen; }

	// Forgets every kind (nothing is freed), for a new object-data set or a test.
	static void clear();

private:
	uint16 calc_image() const;  // the image for the present season and slope

	uint16 groundobj_index;  // in the list of all kinds
	uint16 image_nr;         // shown now

	static stringhashtable_tpl<groundobj_besch_t*> besch_names;
	static vector_tpl<groundobj_besch_t*> groundobj_typen;
};

#endif
