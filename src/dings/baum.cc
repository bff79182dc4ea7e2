#include "baum.h"

#include <cstring>

#include "../besch/baum_besch.h"
#include "../koltools.h"
#include "../utils/log.h"

stringhashtable_tpl<baum_besch_t const*> baum_t::besch_names;
vector_tpl<baum_besch_t const*> baum_t::baum_typen;
weighted_vector_tpl<uint32> baum_t::baum_typen_per_klima[climate_count];
uint16 baum_t::baum_id_to_image[max_kinds][seasons][age_steps];

namespace {

bool by_name(baum_besch_t const* a, baum_besch_t const* b)
{
	return strcmp(a->get_name(), b->get_name()) < 0;
}

// The image season of a world season for a kind with n seasons of images.
int image_season(int n, int season)
{
	if (n <= 1) {
		return 0;
	}
	if (n <= 3) {
		return season == 4 ? 1 : 0;
	}
	if (n == 4) {
		return season == 4 ? 2 : season;
	}
	return season;
}

} // namespace

bool baum_t::register_besch(baum_besch_t const* besch)
{
	if (besch_names.remove(besch->get_name())) {
		program_log->warning("baum_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
	}
	besch_names.put(besch->get_name(), besch);
	return true;
}

bool baum_t::alles_geladen()
{
	baum_typen.clear();
	if (besch_names.empty()) {
		program_log->message("baum_t", "No trees found - feature disabled");
	}
	for (auto const& entry : besch_names) {
		if (baum_typen.get_count() == max_kinds) {
			program_log->error("baum_t::alles_geladen()", "Maximum tree count exceeded! (max %i instead of %i)", max_kinds,
			                   (int)besch_names.get_count());
			break;
		}
		baum_typen.insert_ordered(entry.value, by_name);
	}
	uint32 const kinds = baum_typen.get_count();
	baum_typen.append(nullptr);

	for (weighted_vector_tpl<uint32>& list : baum_typen_per_klima) {
		list.clear();
	}
	for (uint32 i = 0; i < kinds; i++) {
		baum_besch_t const* const besch = baum_typen[i];
		for (int climate = 0; climate < climate_count; climate++) {
			if (besch->is_allowed_climate(climate)) {
				baum_typen_per_klima[climate].append(i, besch->get_distribution_weight());
			}
		}
		int const n = besch->get_seasons();
		for (int season = 0; season < seasons; season++) {
			for (int age = 0; age < age_steps; age++) {
				baum_id_to_image[i][season][age] = besch->get_bild_nr(image_season(n, season), age);
			}
		}
	}
	return true;
}

baum_besch_t const* baum_t::find_tree(char const* name)
{
	return baum_typen.get_count() ? besch_names.get(name) : nullptr;
}

baum_besch_t const* baum_t::random_tree_for_climate(uint8 climate)
{
	weighted_vector_tpl<uint32> const& list = baum_typen_per_klima[climate & 7];
	if (list.get_count() == 0) {
		return nullptr;
	}
	return baum_typen[pick_any_weighted(list)];
}

void baum_t::clear()
{
	besch_names.clear();
	baum_typen.clear();
	for (weighted_vector_tpl<uint32>& list : baum_typen_per_klima) {
		list.clear();
	}
}
