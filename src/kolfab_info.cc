// The factory's name and the texts of its window.
#include "kolfab.h"

#include "gui/fabrik_info.h"
#include "gui/kolwin.h"

#include <cstring>

#include "besch/fabrik_besch.h"
#include "besch/fabrik_lieferant_besch.h"
#include "besch/fabrik_produkt_besch.h"
#include "besch/ware_besch.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "kolcity.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "kolworld.h"
#include "utils/cbuffer.h"

namespace {

// Stocks show as whole units, rounded.
unsigned rounded_units(sint32 amount)
{
	// Adding a half and cutting off rounds to the nearest unit: 1535 gives 1 and 1536 gives 2.
	return (unsigned)(int)(amount / 1024.0 + 0.5);
}

} // namespace


// A null text or the translated name of the descriptor clears the stored name, so only a name that
// differs is kept. rdwr_name reads an empty name as the descriptor's own.
void fabrik_t::set_name(char const* text)
{
	char const* const own = besch ? translator::translate(besch->get_name(), welt->get_settings().get_names_language()) : nullptr;
	if (!text || (own && strcmp(text, own) == 0)) {
		name = "";
	}
	else {
		name = text;
	}
	// The cast yields null when no factory window is open for this factory, and then there is
	// nothing to refresh.
	if (fabrik_info_t* const win = dynamic_cast<fabrik_info_t*>(win_find_magic(win_magic_of(this)))) {
		win->update_info();
	}
}


void fabrik_t::production_info_text(cbuffer_t& buf) const
{
	buf.clear();
	buf.append(translator::translate("Durchsatz"));
	buf.append((double)get_current_production(), 0);
	buf.append(translator::translate("units/day"));

	if (!ausgang.empty()) {
		buf.append("\n\n");
		buf.append(translator::translate("Produktion"));
		for (uint32 i = 0; i < ausgang.get_count(); i++) {
			ware_production_t const& w = ausgang[i];
			ware_besch_t const* const typ = w.get_typ();
			buf.printf("\n - %s %u/%u%s", translator::translate(typ->get_name()), rounded_units(w.amount),
			           (unsigned)(w.max_amount >> 10), translator::translate(typ->get_mass()));
			if (typ->get_catg() != 0) {
				buf.append(", ");
				buf.append(translator::translate(typ->get_catg_name()));
			}
			buf.append(", ");
			// Stock i belongs to product i of the descriptor, an order reconcile_stocks restores
			// after loading. Factors count in 1/256, so 128 shows as 50%; a stock beyond the
			// descriptor's list shows 0.
			sint32 const factor = besch && (int)i < besch->get_produkte() ? besch->get_produkt((int)i)->get_faktor() : 0;
			buf.append(factor * 100 / 256.0, 0);
			buf.append("%");
		}
	}

	if (!eingang.empty()) {
		buf.append("\n\n");
		buf.append(translator::translate("Verbrauch"));
		for (uint32 i = 0; i < eingang.get_count(); i++) {
			ware_production_t const& w = eingang[i];
			ware_besch_t const* const typ = w.get_typ();
			sint32 const factor = besch && (int)i < besch->get_lieferanten() ? besch->get_lieferant((int)i)->get_verbrauch() : 0;
			// The three numbers are units in stock, units on their way and room in the store. The
			// consumption is rounded to whole percent: a factor of 100 gives 39.06 and shows as
			// 39.
			buf.printf("\n - %s %u/%i/%u%s, %u%%", translator::translate(typ->get_name()), rounded_units(w.amount),
			           (int)w.in_transit, (unsigned)(w.max_amount >> 10), translator::translate(typ->get_mass()),
			           (unsigned)(int)(factor * 100 / 256.0 + 0.5));
		}
	}
}


// Each section is left out when its list is empty, and the lambda puts a blank line before every
// heading but the first.
void fabrik_t::connection_info_text(cbuffer_t& buf) const
{
	buf.clear();
	bool first = true;
	auto const section = [&buf, &first](char const* key) {
		if (!first) {
			buf.append("\n\n");
		}
		first = false;
		buf.append(translator::translate(key));
	};
	auto const line = [&buf](fabrik_t const* fab, koord k, bool active) {
		// A target already served this month is indented by six spaces instead of three.
		buf.printf(active ? "\n      %s (%d,%d)" : "\n   %s (%d,%d)", fab->get_name(), (int)k.x, (int)k.y);
	};

	if (!lieferziele.empty()) {
		section("Abnehmer");
		for (koord const k : lieferziele) {
			if (fabrik_t const* const fab = get_fab(welt, k)) {
				line(fab, k, is_active_lieferziel(k));
			}
		}
	}
	if (!suppliers.empty()) {
		section("Suppliers");
		koord const here = pos.get_2d();
		for (koord const k : suppliers) {
			if (fabrik_t const* const fab = get_fab(welt, k)) {
				// The served mark is held by the supplier, so it is asked about this factory's
				// position. The containment test must come first, because is_active_lieferziel
				// asserts that the position is in its list.
				line(fab, k, fab->get_lieferziele().is_contained(here) && fab->is_active_lieferziel(here));
			}
		}
	}
	if (!target_cities.empty()) {
		section(is_end_consumer() ? "Customers live in:" : "Arbeiter aus:");
		for (uint32 i = 0; i < target_cities.get_count(); i++) {
			buf.append("\n");  // the window writes each city's name here as a button
		}
	}
	planquadrat_t const* const plan = welt->access(pos.get_2d());
	if (plan && plan->get_haltlist_count() > 0) {
		section("Connected stops");
		for (uint8 i = 0; i < plan->get_haltlist_count(); i++) {
			halthandle_t const h = plan->get_haltlist()[i];
			// A handle in the list may no longer be bound to a stop, and such a one has no name to
			// print.
			if (h.is_bound()) {
				buf.printf("\n - %s", h->get_name());
			}
		}
	}
}
