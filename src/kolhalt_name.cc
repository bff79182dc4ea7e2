// Stop names: renaming through the ground text of the first tile, and new
// unique names from a stop's surroundings.

#include "kolhalt.h"

#include <cstring>

#include "besch/haus_besch.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "dings/gebaeude.h"
#include "gui/gui_frame.h"
#include "gui/halt_detail.h"
#include "gui/halt_info.h"
#include "gui/kolwin.h"
#include "kolcity.h"
#include "kolfab.h"
#include "kolmem.h"
#include "koltools.h"
#include "kolworld.h"
#include "utils/cbuffer.h"
#include "utils/kolstring.h"
#include "utils/log.h"

namespace {

// Keeps a stop's name in two places that have to agree: the ground text of its first tile, and
// name_table, which finds the stop by that text. set_name changes both and refreshes open windows.
// The generators build one candidate after another in a buffer, ask name_candidate whether a stop
// already holds it, and return the first free one as a heap copy that the caller must free. They
// do not enter it in the table, so a name counts as taken only once it has been registered there.
char* copy_text(char const* text)
{
	size_t const n = strlen(text) + 1;
	char* const copy = (char*)xmalloc(n);
	memcpy(copy, text, n);
	return copy;
}


// The translation of a pattern key when it has one.
bool has_translation(char const* key, int lang)
{
	// Compares pointers, not text: translate hands back the key itself when it has no translation.
	return translator::translate(key, lang) != key;
}


// A translated pattern whose conversions differ from its key's would read
// arguments that are not there: such a translation falls back to the key.
char const* pattern(char const* key, int lang)
{
	char const* const t = translator::translate(key, lang);
	return cbuffer_t::check_format_strings(key, t) ? t : key;
}

} // namespace


// Never returns null: a stop without tiles and a first tile without text each have a fixed
// fallback.
char const* haltestelle_t::get_name() const
{
	if (tiles.empty()) {
		return "Unnamed";
	}
	grund_t const* const gr = tiles.front().grund;
	char const* const text = gr ? gr->get_text() : nullptr;
	return text ? text : "Unknown";
}


void haltestelle_t::set_name(char const* name)
{
	grund_t* const gr = welt ? welt->lookup(get_first_tile_pos3d()) : nullptr;
	if (!gr) {
		return;
	}
	char const* const who = "haltestelle_t::set_name()";
	if (gr->get_flag(grund_t::has_text)) {
		char const* const old_text = gr->get_text();
		// The old entry has to go before set_text, while the text it is filed under can still be
		// read from the ground.
		halthandle_t const holder = name_table.remove(old_text);
		if (holder.is_bound() && holder != self) {
			program_log->message(who, "removing name %s already used!", old_text);
		}
	}
	// A label keeps its text; the stop's name stays out of the table.
	if (!gr->suche_obj(ding_t::label)) {
		gr->set_text(name);
		// A null name only clears the text and leaves the stop without a table entry.
		if (name) {
			// Filed under the ground's own text rather than the argument, since callers such as
			// finish_loaded_name free their buffer right after the call.
			halthandle_t const replaced = name_table.set(gr->get_text(), self);
			if (replaced.is_bound() && replaced != self) {
				program_log->message(who, "name %s already used!", name);
			}
		}
	}
	for (sint32 const magic : { magic_halt_detail, magic_halt_info }) {
		// Window numbers are a base per kind plus the stop's id; open_info_window builds the same
		// number.
		gui_frame_t* const win = win_find_magic(magic + self.get_id());
		// The stop's own windows keep a copy: the text may go unseen.
		if (auto* const info = dynamic_cast<halt_info_t*>(win)) {
			info->update_title();
		}
		else if (auto* const details = dynamic_cast<halt_detail_t*>(win)) {
			details->update_title();
		}
		else if (win) {
			win->set_name(get_name());
		}
	}
}


// Counts conversions without checking their kind: "%s %d%%" gives 2. A lone % at the end counts
// too, and reading p[1] there only meets the terminator.
int haltestelle_t::count_printf_params(char const* text)
{
	int count = 0;
	for (char const* p = text; *p; p++) {
		if (*p != '%') {
			continue;
		}
		if (p[1] == '%') {
			// Steps over the second sign, or "%%s" would count as a conversion.
			p++;
			continue;
		}
		count++;
	}
	return count;
}


char const* haltestelle_t::name_candidate(char const* text) const
{
	// An entry whose stop no longer exists gives an unbound handle, so its name is free again.
	return name_table.get(text).is_bound() ? nullptr : text;
}


// The result is never null and belongs to the caller. Only without any city does the name come
// from the numbered pattern here.
char* haltestelle_t::generate_name(koord const pos, char const* typ) const
{
	if (stadt_t const* const city = welt->find_nearest_city(pos)) {
		return generate_name_near_city(pos, typ, city->get_name(), city->get_linksoben(), city->get_rechtsunten(),
			city->get_pos());
	}
	int const lang = welt->get_settings().get_names_language();
	char const* const word = translator::translate(typ, lang);
	char const* const land = pattern("land stop %i %s", lang);
	cbuffer_t buf;
	for (uint32 i = 1; i <= 65535; i++) {
		buf.clear();
		buf.printf(land, (int)i, word);
		if (name_candidate(buf.get_str())) {
			return copy_text(buf.get_str());
		}
	}
	// Reached only when all 65535 numbers are taken; this name is not checked for being unique.
	return copy_text("Unnamed");
}


char* haltestelle_t::generate_name_near_city(koord const pos, char const* typ, char const* n, koord linksoben,
                                             koord rechtsunten, koord hall) const
{
	int const lang = welt->get_settings().get_names_language();
	char const* const word = translator::translate(typ, lang);
	// The city limits are widened by 2 squares, and by 6 more for near. A city from 10 to 20 gives
	// x0 = 8 and x1 = 22: 9 to 21 is inside, 3 to 27 at most near. Both axes have to fit.
	sint32 const x0 = linksoben.x - 2, y0 = linksoben.y - 2;
	sint32 const x1 = rechtsunten.x + 2, y1 = rechtsunten.y + 2;
	bool const inside = x0 < pos.x && pos.x < x1 && y0 < pos.y && pos.y < y1;
	bool const near = !inside && x0 - 6 < pos.x && pos.x < x1 + 6 && y0 - 6 < pos.y && pos.y < y1 + 6;
	cbuffer_t buf;
	// Copies only a free name; null tells the caller to try its next candidate.
	auto take = [&]() -> char* { return name_candidate(buf.get_str()) ? copy_text(buf.get_str()) : nullptr; };

	// With numbered stations all descriptive names are skipped and only the numbers at the end
	// remain.
	if (!welt->get_settings().get_numbered_stations()) {
		// Served factories, the nearest moved to the front as found.
		if (has_translation("%s factory %s %s", lang)) {
			char const* const pat = pattern("%s factory %s %s", lang);
			vector_tpl<fabrik_t*> order;
			uint32 minimum = 999;
			for (fabrik_t* const fab : fab_list) {
				uint32 const d = koord_distance(fab->get_pos().get_2d(), pos);
				// Only the front is sure to be the nearest, the rest is unsorted: distances 7, 4,
				// 5 end up as 4, 7, 5.
				if (d < minimum) {
					order.insert_at(0, fab);
					minimum = d;
				}
				else {
					order.append(fab);
				}
			}
			for (fabrik_t const* const fab : order) {
				buf.clear();
				buf.printf(pat, n, fab->get_name(), word);
				if (char* const r = take()) {
					return r;
				}
			}
		}

		// Landmarks on the 24 squares around.
		if (has_translation("%s building %s %s", lang)) {
			// The eight adjacent squares come before the outer ring, so a closer landmark wins.
			static koord const around[24] = {
				koord(0, -1), koord(1, 0),  koord(0, 1),   koord(-1, 0),  koord(1, -1),  koord(1, 1),
				koord(-1, 1), koord(-1, -1), koord(0, -2), koord(2, 0),   koord(0, 2),   koord(-2, 0),
				koord(1, -2), koord(2, -1), koord(2, 1),   koord(1, 2),   koord(-1, 2),  koord(-2, 1),
				koord(-2, -1), koord(-1, -2), koord(2, -2), koord(2, 2),  koord(-2, 2),  koord(-2, -2)
			};
			char const* const pat = pattern("%s building %s %s", lang);
			for (koord const& d : around) {
				grund_t const* const gr = welt->lookup_kartenboden(pos + d);
				if (!gr || gr->get_typ() != grund_t::fundament) {
					continue;
				}
				gebaeude_t const* const gb = gr->find<gebaeude_t>();
				haus_tile_besch_t const* const tile = gb ? gb->get_tile() : nullptr;
				haus_besch_t const* const besch = tile ? tile->get_besch() : nullptr;
				if (!besch) {
					continue;
				}
				// Stays null for ordinary buildings, which give no name.
				char const* landmark = nullptr;
				uint32 const utyp = besch->get_utyp();
				if (utyp == haus_besch_t::denkmal) {
					// Monuments share one general word instead of their own names.
					landmark = translator::translate("Denkmal", lang);
				}
				else if (utyp == haus_besch_t::rathaus || utyp == haus_besch_t::sehenswuerdigkeit_stadt ||
				         utyp == haus_besch_t::sehenswuerdigkeit) {
					landmark = text_to_single_line(translator::translate(besch->get_name(), lang), 2);
				}
				if (!landmark) {
					continue;
				}
				buf.clear();
				buf.printf(pat, n, landmark, word);
				if (char* const r = take()) {
					return r;
				}
			}
		}

		// Street names, drawn from the synchronised generator.
		if (inside || near) {
			// A copy, because the loop below uses up the list while the translator's own must stay
			// whole.
			vector_tpl<char*> streets(translator::get_street_name_list());
			while (!streets.empty()) {
				uint32 const k = random_number(streets.get_count());
				if (cbuffer_t::check_format_strings("%s %s", streets[k])) {
					buf.clear();
					buf.printf(streets[k], n, word);
					if (char* const r = take()) {
						return r;
					}
				}
				// The last entry fills the gap, so each pattern is tried at most once and the loop
				// ends: drawing B from A, B, C leaves C, A in some order, here A, C.
				streets[k] = streets.back();
				streets.pop_back();
			}
		}

		// The direction from the city.
		static char const* const straight[4] = { "nord", "ost", "sued", "west" };
		static char const* const diagonal[4] = { "nordwest", "nordost", "suedost", "suedwest" };
		int const r = welt->get_settings().get_rotation();
		char const* d;
		// Inside, the outer thirds count as north and south: with y0 = 8 and y1 = 22, rows up to
		// 12 are north and from 18 south. The rows between fall through to west or east.
		if (pos.y < y0 || (inside && 3 * pos.y < y1 + 2 * y0)) {
			d = pos.x < x0 ? diagonal[(4 - r) & 3] : pos.x > x1 ? diagonal[(5 - r) & 3] : straight[(4 - r) & 3];
		}
		else if (pos.y > y1 || (inside && 3 * pos.y > 2 * y1 + y0)) {
			d = pos.x < x0 ? diagonal[(3 - r) & 3] : pos.x > x1 ? diagonal[(6 - r) & 3] : straight[(6 - r) & 3];
		}
		else {
			// West or east of the town hall, which need not stand in the middle.
			d = pos.x <= hall.x ? straight[(3 - r) & 3] : straight[(5 - r) & 3];
		}
		d = translator::translate(d, lang);

		// The area keys, from the centre outwards.
		char const* base = inside ? "center" : near ? "suburb" : "extern";
		while (base) {
			for (char const* prefix = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"; *prefix; prefix++) {
				char key[16];
				snprintf(key, sizeof(key), "%c%s", *prefix, base);
				char const* const t = translator::translate(key, lang);
				// An untranslated key comes back as the same pointer, and the key itself is no
				// usable name.
				if (t == key) {
					continue;
				}
				buf.clear();
				// Three conversions leave room for the direction, two do not. Both forms are
				// checked before printing, since the translation serves as the format string.
				if (count_printf_params(t) == 3 && cbuffer_t::check_format_strings("%s %s %s", t)) {
					buf.printf(t, n, d, word);
				}
				else if (cbuffer_t::check_format_strings("%s %s", t)) {
					buf.printf(t, n, word);
				}
				else {
					continue;
				}
				if (char* const r = take()) {
					return r;
				}
			}
			// Inside tries center, then suburb; near tries suburb, then extern; further out only
			// extern.
			base = strcmp(base, "center") == 0 ? "suburb" : strcmp(base, "suburb") == 0 && !inside ? "extern" : nullptr;
		}
	}

	char const* const numbered = inside ? pattern("%s city %d %s", lang) : pattern("%s land %d %s", lang);
	// Counts from 1, so the lowest free number is used, also one given up by an earlier stop.
	for (uint32 m = 1; m <= 65535; m++) {
		buf.clear();
		buf.printf(numbered, n, (int)m, word);
		if (char* const r = take()) {
			return r;
		}
	}
	return copy_text("Unnamed");
}


void haltestelle_t::open_info_window()
{
	sint32 const magic = magic_halt_info + self.get_id();
	// One info window per stop: an open one is raised instead of opening a second under the same
	// number.
	if (gui_frame_t* const open = win_find_magic(magic)) {
		win_raise(open, false);
		return;
	}
	win_open_new(new halt_info_t(welt, self), WIN_PLAIN, magic);
}
