// The tooltips of tools that show what they build and what it costs.

#include "kolwerkz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "besch/bruecke_besch.h"
#include "besch/roadsign_besch.h"
#include "besch/tunnel_besch.h"
#include "besch/way_obj_besch.h"
#include "besch/weg_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "dings/roadsign.h"
#include "dings/wayobj.h"
#include "kolworld.h"
#include "utils/kolstring.h"

// Composes tooltip texts piece by piece in one shared buffer. tooltip_with_price starts the text
// afresh, and the longer variants and the tools then append maintenance, capacity, speed or length
// behind it. The returned pointer is the buffer itself, so the next tooltip overwrites the text
// and a caller must use or copy it before that. The tools pass purchase prices as negative
// amounts, and they return null when they find no descriptor to show.
char tool_text_buffer[1024];

namespace {

size_t used() { return strlen(tool_text_buffer); }

void append(char const* text)
{
	size_t const n = used();
	// The remaining size counts the terminating zero, and the used length is at most 1023, so
	// there is at least one byte left. Text that does not fit is cut off.
	snprintf(tool_text_buffer + n, sizeof(tool_text_buffer) - n, "%s", text);
}

void append_money(double amount)
{
	char money[64];
	money_to_string(money, amount, true);
	append(money);
}

// A monthly amount of the standard month (2^18 ticks) in the world's month.
sint64 scaled_maintenance(karte_t const* welt, sint64 maintenance)
{
	// With a shift of 20 an amount of 100 becomes 400, with 16 it becomes 25. Without a world the
	// shift is 18 and the amount stays as it is.
	uint32 const shift = welt ? welt->get_ticks_per_world_month_shift() : 18;
	return shift >= 18 ? maintenance << (shift - 18) : maintenance >> (18 - shift);
}

void append_speed(sint32 kmh)
{
	char text[32];
	snprintf(text, sizeof(text), ", %dkm/h", (int)kmh);
	append(text);
}

// Every world makes grounds, so their world pointer is the current world.
karte_t* current_world() { return grund_t::get_welt(); }

} // namespace


// Expects costs as negative hundredths: a price of -150000 is shown as 1500. This call discards
// whatever the buffer held, so it must come before anything is appended.
char const* tooltip_with_price(char const* const name, sint64 const price)
{
	snprintf(tool_text_buffer, sizeof(tool_text_buffer), "%s, ", translator::translate(name));
	// Plus zero: a price of 0 reads as 0, not as minus 0.
	append_money((double)price / -100.0 + 0.0);
	return tool_text_buffer;
}


char const* tooltip_with_price_maintenance(karte_t* const welt, char const* const name, sint64 const price,
                                           sint64 const maintenance)
{
	tooltip_with_price(name, price);
	append(" (");
	// Maintenance comes in as a positive amount, unlike the price, hence the division by plus 100.
	append_money((double)scaled_maintenance(welt, maintenance) / 100.0);
	append(")");
	return tool_text_buffer;
}


char const* tooltip_with_price_maintenance_capacity(karte_t* const welt, char const* const name, sint64 const price,
                                                    sint64 const maintenance, uint32 const level, uint8 const enables)
{
	tooltip_with_price_maintenance(welt, name, price, maintenance);
	char text[64];
	// The low three bits of enables pick the classes in the order of the array below. With enables
	// 5 and level 2 the text gains ", 64" and then the translated names for Passagiere and Fracht.
	if (enables & 7) {
		snprintf(text, sizeof(text), ", %u", (unsigned)(level * 32));
		append(text);
		char const* const classes[3] = { "Passagiere", "Post", "Fracht" };
		for (int i = 0; i < 3; i++) {
			if (enables & (1 << i)) {
				append(" ");
				append(translator::translate(classes[i]));
			}
		}
	}
	else if (!welt || !welt->get_settings().is_seperate_halt_capacities()) {
		append(", ");
		append(translator::translate("Storage capacity"));
		snprintf(text, sizeof(text), " %u", (unsigned)(level * 32));
		append(text);
	}
	return tool_text_buffer;
}


char const* wkz_brueckenbau_t::get_tooltip(spieler_t const*) const
{
	bruecke_besch_t const* const besch = default_param ? brueckenbauer_t::get_besch(default_param) : nullptr;
	if (!besch) {
		return nullptr;
	}
	// The cast stands before the minus, so the price is negated in 64 bits.
	tooltip_with_price_maintenance(current_world(), besch->get_name(), -(sint64)besch->get_preis(), besch->get_wartung());
	if (besch->get_waytype() != powerline_wt) {
		append_speed(besch->get_topspeed());
	}
	// A maximum length of 0 adds no length to the text.
	if (besch->get_max_length() > 0) {
		char text[32];
		snprintf(text, sizeof(text), ", %dkm", (int)besch->get_max_length());
		append(text);
	}
	return tool_text_buffer;
}


char const* wkz_tunnelbau_t::get_tooltip(spieler_t const*) const
{
	tunnel_besch_t const* const besch = default_param ? tunnelbauer_t::get_besch(default_param) : nullptr;
	if (!besch) {
		return nullptr;
	}
	tooltip_with_price_maintenance(current_world(), besch->get_name(), -(sint64)besch->get_preis(), besch->get_wartung());
	if (besch->get_waytype() != powerline_wt) {
		append_speed(besch->get_topspeed());
	}
	return tool_text_buffer;
}


char const* wkz_wayobj_t::get_tooltip(spieler_t const*) const
{
	if (!build) {
		waytype_t const wt = default_param ? (waytype_t)atoi(default_param) : invalid_wt;
		// The translation is a text of the language files: its "%s" is
		// replaced here rather than trusted as a format.
		char const* const format = translator::translate("Remove wayobj %s");
		char const* const hole = strstr(format, "%s");
		// For "Remove wayobj %s" the head is 14 characters long. The way type's name follows it,
		// then whatever stands behind the two characters of the placeholder. A translation without
		// a placeholder is shown whole.
		size_t const head = hole ? (size_t)(hole - format) : strlen(format);
		snprintf(tool_text_buffer, sizeof(tool_text_buffer), "%.*s", (int)head, format);
		if (hole) {
			append(translator::translate(weg_t::waytype_to_string(wt)));
			append(hole + 2);
		}
		return tool_text_buffer;
	}
	// Without a name the tool strings the wire chosen last: that one is priced.
	way_obj_besch_t const* const besch = get_besch(current_world());
	if (!besch) {
		return nullptr;
	}
	tooltip_with_price_maintenance(current_world(), besch->get_name(), -(sint64)besch->get_preis(), besch->get_wartung());
	// Only overhead lines show a speed; other way objects end with the maintenance.
	if (besch->get_own_wtyp() == overheadlines_wt) {
		append_speed(besch->get_topspeed());
	}
	return tool_text_buffer;
}


char const* wkz_roadsign_t::get_tooltip(spieler_t const*) const
{
	roadsign_besch_t const* const besch = default_param ? roadsign_t::find_besch(default_param) : nullptr;
	return besch ? tooltip_with_price(besch->get_name(), -(sint64)besch->get_preis()) : nullptr;
}
