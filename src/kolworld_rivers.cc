// Rivers of new land: mouths in the water, sources on high ground.
#include "kolworld.h"

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/umgebung.h"
#include "koltools.h"
#include "utils/log.h"

namespace {

// Seeds rivers on new land. It samples the map on a coarse grid, gathering water squares as
// possible mouths and land squares as sources weighted by their height above the water. Sources
// are then drawn by weight, and each is joined to a random mouth within the allowed distance,
// until enough rivers stand or too many sources have failed.
char const* const who = "karte_t::create_rivers()";

} // namespace


void karte_t::create_rivers(sint16 number)
{
	weg_besch_t const* const river =
		umgebung_t::river_type_count ? wegbauer_t::get_besch(umgebung_t::river_type[umgebung_t::river_type_count - 1].c_str(), 0)
		                             : nullptr;
	if (!river) {
		program_log->warning(who, "There is no river defined!\n");
		return;
	}
	vector_tpl<koord> mouths;
	weighted_vector_tpl<koord> sources;
	sint16 const max_dist = (sint16)(max_square.x + max_square.y);
	sint8 highest = 1;
	koord last_source(0, 0);
	// 32 bits: a step past the last row of the longest side would wrap round in 16.
	for (sint32 y = 8; y < size.y - 1; y += 16) {
		for (sint32 x = 8; x < size.x - 1; x += 16) {
			koord const k((sint16)x, (sint16)y);
			grund_t const* const gr = lookup_kartenboden(k);
			sint8 const d = (sint8)(gr->get_hoehe() - grundwasser);
			if (gr->ist_wasser()) {
				mouths.append(k);
				continue;
			}
			// Ground as high as the highest so far is taken outright; lower ground is likelier to
			// be taken the farther it lies from the last source, which spreads the sources out.
			if (d >= highest || koord_distance(last_source, k) > random_number((uint32)max_dist)) {
				if (d > highest) {
					highest = d;
				}
				last_source = k;
				sources.append(k, d > 0 ? (uint32)d : 0);
			}
		}
	}
	if (mouths.empty()) {
		program_log->message(who, "There aren't any water tiles!\n");
		return;
	}
	sint16 left = number;
	sint32 tries = 2 * number;
	settings_t const& s = settings;
	while (left > 0 && !sources.empty() && tries > 0) {
		koord const source = pick_any_weighted(sources);
		sources.remove(source);
		vector_tpl<koord> candidates;
		for (koord const& m : mouths) {
			sint32 const d = (sint32)koord_distance(m, source);
			// Both limits are exclusive: with 16 and 256, distances 17 to 255 pass.
			if (s.get_min_river_length() < d && d < s.get_max_river_length()) {
				candidates.append(m);
			}
		}
		for (int n = 0; n < 256 && !candidates.empty(); n++) {
			koord const mouth = pick_any(candidates);
			candidates.remove(mouth);
			wegbauer_t riverbuilder(this, spieler[1]);
			riverbuilder.route_fuer(wegbauer_t::river, river);
			riverbuilder.set_maximum((uint32)koord_distance(mouth, source) * 50);
			riverbuilder.calc_route(lookup_kartenboden(mouth)->get_pos(), lookup_kartenboden(source)->get_pos());
			// The distance was only a straight estimate; a route that comes out too short makes
			// the source try another mouth.
			if (riverbuilder.get_count() < (uint32)s.get_min_river_length()) {
				continue;
			}
			riverbuilder.baue();
			// Cancels the decrement below, so only failed sources use up tries.
			tries++;
			left--;
			break;
		}
		tries--;
	}
	if (left > 0) {
		program_log->warning(who, "Too many rivers requested! (%i not constructed)", left);
	}
}
