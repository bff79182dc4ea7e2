#ifndef VEHICLE_FUSSGAENGER_H
#define VEHICLE_FUSSGAENGER_H

#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/weighted_vector_tpl.h"
#include "verkehrsteilnehmer.h"

class fussgaenger_besch_t;

/**
 * A pedestrian: walks along roads at a fixed pace for a few seconds,
 * taking a random branch at junctions, and is gone when its time is up.
 * The kinds are registered by name and drawn by weight from a list in
 * name order.
 */
class fussgaenger_t : public verkehrsteilnehmer_t
{
public:
	static constexpr typ type_code = fussgaenger;

	fussgaenger_t(karte_t* welt, koord3d pos);       // not yet on its tile or in the synchronous list
	fussgaenger_t(karte_t* welt, loadsave_t* file);  // joins the synchronous list when it has a kind
	~fussgaenger_t() override;                       // leaves the synchronous list while alive

	// Up to four pedestrians on a road of exactly two arms, spread along it;
	// count drops by the number made.
	static void create_group_at(karte_t* welt, koord3d pos, int& count);

	char const* get_name() const override { return "Fussgaenger"; }
	typ get_typ() const override { return fussgaenger; }
	void rdwr(loadsave_t* file) override;
	void calc_bild() override;
	grund_t* hop() override;
	bool sync_step(long delta_t) override;  // false once its time is up
	bool ist_weg_frei() const { return true; }

	fussgaenger_besch_t const* get_besch() const { return besch; }

	// Keeps a kind by name; a later one of the name replaces it. Always true.
	static bool register_besch(fussgaenger_besch_t const* besch);

	// Builds the weighted list; says so when there is no kind. Always true.
	static bool alles_geladen();

	static fussgaenger_besch_t const* get_besch(char const* name) { return table.get(name); }
	static weighted_vector_tpl<fussgaenger_besch_t const*> const& get_liste() { return liste; }

	// Forgets every kind (nothing is freed), for a new object-data set or a test.
	static void clear();

	static constexpr sint32 walking_speed = 128;  // distance per millisecond
	static constexpr sint32 group_spacing = 1536;  // ms between the pedestrians of a group

private:
	static fussgaenger_besch_t const* pick_besch();  // by weight; null when none can be drawn

	static stringhashtable_tpl<fussgaenger_besch_t const*> table;
	static weighted_vector_tpl<fussgaenger_besch_t const*> liste;
	static sint32 const life_times[8];  // ms

	fussgaenger_besch_t const* besch;
};

#endif
