/*
 * Orders map positions by coordinate, label owner or text, looking up the ground at each position
 * for every comparison.
 */
#include "compare_labels.h"

#include <cstring>

#include "../boden/grund.h"
#include "../dings/label.h"
#include "../kolworld.h"

namespace {

// Missing ground or text becomes an empty string, so strcmp never gets null.
char const* text_at(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	char const* const text = gr ? gr->get_text() : nullptr;
	return text ? text : "";
}

// Gives -1 without ground or label.
int owner_nr(karte_t const* welt, koord k)
{
	grund_t const* const gr = welt->lookup_kartenboden(k);
	label_t const* const label = gr ? gr->find<label_t>() : nullptr;
	return label ? label->get_player_nr() : -1;
}

} // namespace


bool compare_labels::operator()(koord const a, koord const b) const
{
	int d = 0;
	if (sortby == labellist::by_koord) {
		d = a.x - b.x;
		if (d == 0) {
			d = a.y - b.y;
		}
	}
	else if (sortby == labellist::by_player && !filter) {
		int const pa = owner_nr(welt, a), pb = owner_nr(welt, b);
		if (pa >= 0 && pb >= 0) {
			d = pa - pb;
		}
	}
	if (d == 0) {
		d = strcmp(text_at(welt, a), text_at(welt, b));
	}
	return reverse ? d > 0 : d < 0;
}
