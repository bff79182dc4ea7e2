#include "gui_fabrik_info.h"

#include <cstdio>

#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../kolcity.h"
#include "../kolfab.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_text.h"
#include "../utils/log.h"
#include "gui_frame.h"

namespace {

void draw_symbol(skin_besch_t const* skin, int x, int y)
{
	if (skin && skin->get_bild_nr(0) != 0xFFFF) {
		display_color_img(skin->get_bild_nr(0), x, y, 0, false, true);
	}
}

int const text_flags = DT_DIRTY | DT_CLIP;

// A figure right-aligned at x, pushed right by what it is wider than 21
// pixels; the push is returned, so the symbol after it moves too.
int draw_figure(char const* text, int x, int y)
{
	int const w = proportional_string_len_width(text, (size_t)-1);
	int const push = w < 22 ? 0 : w - 21;
	display_text_proportional_len_clip(x + push, y, text, DT_ALIGN_RIGHT | text_flags, 240, -1);
	return push;
}

// The figure of the city's entry for the factory; "-" when the city does
// not list it (a one-sided link).
void format_supply(stadt_t::factory_entry_t const* entry, char (&out)[16])
{
	if (entry) {
		snprintf(out, sizeof(out), "%i", (int)entry->quota);
	}
	else {
		snprintf(out, sizeof(out), "-");
	}
}

} // namespace


void gui_fabrik_info_t::zeichnen(koord const offset)
{
	gui_container_t::zeichnen(offset);
	if (!factory) {
		return;
	}
	int const L = font_line_height;
	int const x0 = pos.x + offset.x + GUI_MARGIN_LEFT;
	int y = pos.y + offset.y;
	if (!factory->get_lieferziele().empty()) {
		y += L;
		for (koord const p : factory->get_lieferziele()) {
			if (!fabrik_t::get_fab(factory->get_welt(), p)) {
				continue;  // no line in the text for it
			}
			if (factory->is_active_lieferziel(p)) {
				draw_symbol(skinverwaltung_t::symbol_waren, x0 + 16, y);
			}
			y += L;
		}
		y += L;
	}
	if (!factory->get_suppliers().empty()) {
		y += L;
		for (koord const p : factory->get_suppliers()) {
			fabrik_t const* const supplier = fabrik_t::get_fab(factory->get_welt(), p);
			if (!supplier) {
				continue;  // no line in the text for it
			}
			koord const here = factory->get_pos().get_2d();
			if (supplier->get_lieferziele().is_contained(here) && supplier->is_active_lieferziel(here)) {
				draw_symbol(skinverwaltung_t::symbol_waren, x0 + 16, y);
			}
			y += L;
		}
		y += L;
	}
	if (factory->get_target_cities().empty()) {
		return;
	}
	y += L;
	for (stadt_t const* const city : factory->get_target_cities()) {
		stadt_t::factory_entry_t const* const pax = city->get_target_factories_for_pax().get_entry(factory);
		stadt_t::factory_entry_t const* const mail = city->get_target_factories_for_mail().get_entry(factory);
		if ((!pax || !mail) && city != warned_city) {
			warned_city = city;
			program_log->warning("gui_fabrik_info_t::zeichnen()", "%s does not list the factory %s for %s",
			                     city->get_name(), factory->get_name(), pax ? "mail" : "passengers");
		}
		char text[16];
		format_supply(pax, text);
		int const s = draw_figure(text, x0 + 34, y);
		draw_symbol(skinverwaltung_t::symbol_passagiere, x0 + 37 + s, y);
		format_supply(mail, text);
		int const s2 = draw_figure(text, x0 + 78, y);
		draw_symbol(skinverwaltung_t::symbol_post, x0 + 81 + s2, y);
		display_text_proportional_len_clip(x0 + 106, y, city->get_name(), DT_ALIGN_LEFT | text_flags, 240, -1);
		y += L;
	}
}
