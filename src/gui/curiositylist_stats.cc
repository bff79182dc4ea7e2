/*
 * Lists the world's attractions in sorted rows, draws them and turns clicks on them into a jump of
 * the view or an info window. The rows hold bare building pointers, so both drawing and event
 * handling first compare the world's list with the snapshot taken at the last collection and
 * collect again if they differ. Drawing, hit testing and the component's height all count on the
 * same row height, font_line_height + 1.
 */
#include "curiositylist_stats.h"

#include <strings.h>

#include "../besch/haus_besch.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/translator.h"
#include "../dings/gebaeude.h"
#include "../kolevent.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_prims.h"
#include "../kolgraph16_text.h"
#include "../kolhalt.h"
#include "../kolplan.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/kolstring.h"
#include "components/button.h"

namespace {

char const* translated_name(gebaeude_t const* gb)
{
	return translator::translate(gb->get_tile()->get_besch()->get_name());
}

} // namespace


curiositylist_stats_t::curiositylist_stats_t(karte_t* const w, curiositylist::sort_mode_t const m, bool const r) :
	world(w), sort_mode(m), reverse(r)
{
	collect_attractions(m, r);
	recalc_size();
	pressed_row = -1;
}


void curiositylist_stats_t::collect_attractions(curiositylist::sort_mode_t const m, bool const r)
{
	sort_mode = m;
	reverse = r;
	attractions.clear();
	weighted_vector_tpl<gebaeude_t*> const& all = world->get_ausflugsziele();
	// The snapshot is of the world's whole list, including buildings the filter below leaves out,
	// because follow_the_world compares it with that whole list.
	listed.take(all);
	attractions.resize(all.get_count());
	compare_curiosities const order(m, r);
	for (gebaeude_t* const gb : all) {
		// A building of several squares is listed by its first one only.
		if (gb && gb->get_tile() && gb->get_first_tile() == gb && gb->get_passagier_level() != 0) {
			attractions.insert_ordered(gb, order);
		}
	}
}


// Has to run before attractions is read, since a building removed from the world would leave a
// dangling pointer in the rows.
void curiositylist_stats_t::follow_the_world()
{
	if (!listed.matches(world->get_ausflugsziele())) {
		collect_attractions(sort_mode, reverse);
		recalc_size();
	}
}


void curiositylist_stats_t::recalc_size()
{
	set_groesse(koord(210, rows_height(attractions.get_count(), font_line_height + 1)));
}


// Crowding goes before the kind of service: 131 if all stops checked have more than 40 unhappy
// passengers, 155 if only some have. Two passenger stops with 60 and 10 give 155. Otherwise the
// colour tells passengers and mail, passengers only, mail only or neither; a square without a plan
// counts as neither.
uint8 curiositylist_stats_t::service_colour(karte_t const* const w, gebaeude_t const* const gb)
{
	planquadrat_t const* const plan = w->lookup(gb->get_pos().get_2d());
	bool pax = false, mail = false, unhappy = false, all_unhappy = true;
	auto const check = [&](halthandle_t h) {
		if (h->get_pax_unhappy() > 40) {
			unhappy = true;
		}
		else {
			all_unhappy = false;
		}
	};
	uint8 const n = plan ? plan->get_haltlist_count() : 0;
	// The search ends once both passengers and mail are served, so stops further down the list do
	// not affect the colour.
	for (uint8 i = 0; i < n && !(pax && mail); i++) {
		halthandle_t const h = plan->get_haltlist()[i];
		if (!h.is_bound()) {
			continue;
		}
		if (h->get_pax_enabled()) {
			pax = true;
			check(h);
		}
		if (h->get_post_enabled()) {
			mail = true;
			check(h);
		}
	}
	if (unhappy) {
		return all_unhappy ? 131 : 155;
	}
	if (pax) {
		return mail ? 53 : 136;
	}
	return mail ? 147 : 171;
}


void curiositylist_stats_t::shorten_name(char const* const text, char (&out)[256])
{
	char const* const from = skip_leading_blanks(text);
	size_t n = 0;
	int blanks = 0;
	for (size_t i = 0; i < 255 && from[i]; i++) {
		// Without the unsigned type, bytes above 127 could be negative and would end the name as
		// control characters do.
		unsigned char const c = (unsigned char)from[i];
		if (c < 32) {
			break;
		}
		if (c > 32) {
			out[n++] = (char)c;
			continue;
		}
		if (n > 0 && out[n - 1] != ' ') {
			out[n++] = ' ';
		}
		// Each blank counts, also those that are merged: "Old   Town" becomes "Old Town" but uses
		// up three of the ten.
		if (++blanks >= 10) {
			break;
		}
	}
	out[n] = 0;
}


bool curiositylist_stats_t::infowin_event(event_t const* const ev)
{
	follow_the_world();
	int const row = ev->press_y / (font_line_height + 1);
	pressed_row = -1;
	// The test for a negative press is needed on its own: division rounds towards zero, so a press
	// at -5 would give row 0.
	if (ev->press_y < 0 || (uint32)row >= attractions.get_count() || !attractions[(uint32)row]) {
		return false;
	}
	gebaeude_t* const gb = attractions[(uint32)row];
	bool const on_button = ev->press_x > 0 && ev->press_x < 15;
	if (ev->buttons > 0 && on_button) {
		pressed_row = row;
	}
	// The row and the column come from where the button went down, but the action waits for the
	// release.
	if (ev->event_class != EVC_RELEASE) {
		return false;
	}
	if (ev->event_code == MOUSE_LEFT) {
		if (on_button) {
			world->set_world_position_3d(gb->get_pos());
		}
		else {
			gb->zeige_info();
		}
	}
	else if (ev->event_code == MOUSE_RIGHT) {
		world->set_world_position_3d(gb->get_pos());
	}
	return false;
}


void curiositylist_stats_t::zeichnen(koord const offset)
{
	static cbuffer_t buf;
	follow_the_world();
	clip_dimension const clip = display_get_clip_wh();
	int const L = font_line_height;
	int const x = offset.x + 10;
	int y = offset.y;
	for (uint32 i = 0; i < attractions.get_count(); i++, y += L + 1) {
		if (y >= clip.yy) {
			break;
		}
		// Rows wholly above the clip area are skipped, while the loop still advances y for them;
		// the first row below the area ends the drawing.
		if (y < clip.y - L + 1) {
			continue;
		}
		gebaeude_t const* const gb = attractions[i];
		button_t::display_posbutton(x - 8, y, (sint32)i == pressed_row);
		display_fillbox_wh_clip(x + 7, y + 2, 20, 4, service_colour(world, gb), true);
		char name[256];
		shorten_name(translated_name(gb), name);
		buf.clear();
		buf.printf("%s (%d)", name, gb->get_passagier_level());
		display_text_proportional_len_clip(x + 39, y, buf, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 240, -1);
		skin_besch_t const* const in_town = skinverwaltung_t::symbol_in_town;
		if (gb->get_tile()->get_besch()->get_extra() != 0 && in_town && in_town->get_bild_nr(0) != 0xFFFF) {
			display_color_img(in_town->get_bild_nr(0), x + 29, y, 0, false, true);
		}
	}
}
