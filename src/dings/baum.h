#ifndef DINGS_BAUM_H
#define DINGS_BAUM_H

#include "../koltypes.h"
#include "../tpl/stringhashtable_tpl.h"
#include "../tpl/vector_tpl.h"
#include "../tpl/weighted_vector_tpl.h"

class baum_besch_t;

/**
 * A tree. So far only the registry of tree kinds is here: every kind by
 * name; once loading is complete, the list of all kinds in name order (at
 * most 255, then one empty entry), a weighted list of kind numbers per
 * climate and the table of each kind's image per season and age step.
 */
class baum_t
{
public:
	static constexpr int max_kinds = 255;
	static constexpr int climate_count = 8;
	static constexpr int seasons = 5;    // four seasons and snow
	static constexpr int age_steps = 5;

	// Keeps a kind by name; a later one of the name replaces it. Always true.
	static bool register_besch(baum_besch_t const* besch);

	// Builds the list, the climate lists and the image table. Always true.
	static bool alles_geladen();

	// The kind of a name; null when unknown or no kind is listed.
	static baum_besch_t const* find_tree(char const* name);

	// A kind allowed in the climate, drawn by weight from the synchronised
	// generator; null when the climate has none.
	static baum_besch_t const* random_tree_for_climate(uint8 climate);

	static vector_tpl<baum_besch_t const*> const& get_all_besch() { return baum_typen; }
	static stringhashtable_tpl<baum_besch_t const*> const& get_registry() { return besch_names; }  // also kinds past the limit
	static uint32 get_anzahl_besch() { return baum_typen.get_count() ? baum_typen.get_count() - 1 : 0; }
	static weighted_vector_tpl<uint32> const& get_climate_list(uint8 climate) { return baum_typen_per_klima[climate & 7]; }

	// The image of a kind (list number) in a season (4: snow) at an age step.
	static uint16 get_image(uint32 kind, int season, int age_step)
	{
		return baum_id_to_image[kind % max_kinds][season % seasons][age_step % age_steps];
	}

	// Forgets every kind (nothing is freed), for a new object-data set or a test.
	static void clear();

private:
	static stringhashtable_tpl<baum_besch_t const*> besch_names;
	static vector_tpl<baum_besch_t const*> baum_typen;
	static weighted_vector_tpl<uint32> baum_typen_per_klima[climate_count];
	static uint16 baum_id_to_image[max_kinds][seasons][age_steps];
};

#endif
