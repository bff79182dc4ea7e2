// A stop's monthly statistics and the texts that show its passengers and
// waiting goods.

#include "kolhalt.h"

#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "dataobj/translator.h"
#include "freight_list_sorter.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "utils/kolassert.h"
#include "utils/unicode.h"

namespace {

// A translated format whose conversions differ from its key's would read
// arguments that are not passed: such a translation falls back to the key.
char const* translated_format(char const* key)
{
	char const* const t = translator::translate(key);
	return cbuffer_t::check_format_strings(key, t) ? t : key;
}

} // namespace


// Month 0 is the current one and holds running totals. cost is used as an index, hence the check.
void haltestelle_t::book(sint64 const amount, int const cost)
{
	kol_assert(cost >= 0 && cost < MAX_HALT_COST);
	finance_history[0][cost] += amount;
}


void haltestelle_t::book_pax_happy(sint32 const n)
{
	book(n, HALT_HAPPY);
	recalc_status_farbe();
}


void haltestelle_t::book_pax_unhappy(sint32 const n)
{
	book(n, HALT_UNHAPPY);
	recalc_status_farbe();
}


void haltestelle_t::neuer_monat()
{
	spieler_t* const active = welt ? welt->get_active_player() : nullptr;
	// Only an owner who is also the active player gets the message; a stop without an owner gives
	// none.
	if (besitzer_p && besitzer_p == active && status_farbe == 131) {
		char text[256];
		snprintf(text, sizeof(text), translated_format("%s\nis crowded."), get_name());
		if (message_t* const msg = welt->get_message()) {
			msg->add_msg(text, get_first_tile_pos(), message_t::full,
			             (uint16)(message_t::PLAYER_COLOUR_FLAG | besitzer_p->get_player_nr()), 0xFFFF);
		}
		enabled_goods &= (uint8)~8;
	}
	// Oldest month first: the other way round, month 0 would be copied into all of them. What the
	// last month held is dropped.
	for (int month = MAX_MONTHS - 1; month > 0; month--) {
		for (int row = 0; row < MAX_HALT_COST; row++) {
			finance_history[month][row] = finance_history[month - 1][row];
		}
	}
	for (int row = 0; row < MAX_HALT_COST; row++) {
		finance_history[0][row] = 0;
	}
	// Waiting goods are a level and not a monthly sum, so the figure is carried over: 40 at the
	// end of the month is 40 at the start of the next.
	finance_history[0][HALT_WAITING] = finance_history[1][HALT_WAITING];
}


void haltestelle_t::write_pax_info(cbuffer_t& buf) const
{
	translator::lang_info const* const lang = translator::get_current_lang_info();
	sint32 const happy = get_pax_happy();
	sint32 const unhappy = get_pax_unhappy();
	sint32 const no_route = get_pax_no_route();
	// The branches use different keys, with %c for font codes and %s for UTF-8 strings, so each
	// needs its own translation. Missing language info counts as 8-bit.
	if (!lang || !lang->utf_encoded) {
		// Codes 30 and 31 are the faces of the 8-bit fonts.
		buf.printf(translated_format("Passengers %d %c, %d %c, %d no route"), happy, 30, unhappy, 31, no_route);
	}
	else {
		// Both signs take three bytes in UTF-8; the fourth stays 0 and ends the string.
		utf8 smile[4] = {};
		utf8 frown[4] = {};
		utf8_encode_char(0x263A, smile);
		utf8_encode_char(0x2639, frown);
		buf.printf(translated_format("Passengers %d %s, %d %s, %d no route"), happy, (char const*)smile, unhappy,
		           (char const*)frown, no_route);
	}
	buf.append("\n\n");
}


void haltestelle_t::write_freight_info(cbuffer_t& buf)
{
	// buf is left untouched while the text is current, so the caller has to pass the buffer that
	// still holds it.
	if (!freight_text_stale) {
		return;
	}
	freight_text_stale = false;
	buf.clear();
	for (uint8 c = 0; c < waiting_goods_count; c++) {
		if (vector_tpl<ware_t> const* const list = waiting_goods[c]) {
			freight_list_sorter::sort_and_print(*list, buf, sortby, nullptr, "waiting", welt);
		}
	}
}


void haltestelle_t::write_short_freight_info(cbuffer_t& buf) const
{
	bool any = false;
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		ware_besch_t const* const g = warenbauer_t::get_info(i);
		if (!g || !gibt_ab(g)) {
			continue;
		}
		// Counted afresh on each call, whatever freight_text_stale says.
		uint32 const n = count_waiting(g);
		if (n == 0) {
			continue;
		}
		// The comma goes before an entry and not after it, so goods skipped above leave no stray
		// separators.
		if (any) {
			buf.append(", ");
		}
		buf.printf("%u%s %s", n, translator::translate(g->get_mass()), translator::translate(g->get_name()));
		any = true;
	}
	if (any) {
		buf.append(" ");
		buf.append(translator::translate("waiting"));
	}
	else {
		buf.append(translator::translate("no goods waiting"));
	}
	buf.append("\n");
}
