#include "welt_gui.h"

#include <cmath>
#include <cstdio>

#include "../bauer/hausbauer.h"
#include "../bauer/wegbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/weg_besch.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16.h"
#include "../kolmenu_toolbar.h"
#include "../kolmesg.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "kolwin.h"
#include "reliefkarte.h"

namespace {

double spacing_of(settings_t const* s, sint32 count)
{
	return count ? std::sqrt((double)s->get_groesse_x() * s->get_groesse_y()) / count : 0.0;
}

sint32 magnitude(sint32 v)
{
	return v < 0 ? -v : v;
}

// The years in which the object data has town halls and roads.
void start_year_range(sint32& first, sint32& last)
{
	first = 4999;
	last = 0;
	if (vector_tpl<haus_besch_t const*> const* const halls = hausbauer_t::get_special_list(haus_besch_t::rathaus)) {
		for (haus_besch_t const* const hall : *halls) {
			sint32 const intro = (hall->get_intro_year_month() + 11) / 12;
			sint32 const retire = (hall->get_retire_year_month() + 11) / 12;
			first = intro < first ? intro : first;
			last = retire > last ? retire : last;
		}
	}
	if (weg_besch_t const* const early = wegbauer_t::get_earliest_way(road_wt)) {
		sint32 const intro = (early->get_intro_year_month() + 11) / 12;
		first = intro > first ? intro : first;
	}
	if (weg_besch_t const* const late = wegbauer_t::get_latest_way(road_wt)) {
		sint32 const retire = (late->get_retire_year_month() + 11) / 12;
		last = retire < last ? retire : last;
	}
	// Without town halls or roads every year can start.
	if (first > last) {
		first = 1;
		last = 2999;
	}
}

} // namespace


welt_gui_t::welt_gui_t(karte_t* const welt, settings_t* const settings, bool* const started)
	: gui_frame_t(translator::translate("Neue Welt")), settings(settings), welt(welt), started(started)
{
	settings->set_beginner_mode(umgebung_t::default_settings.get_beginner_mode());
	town_spacing = spacing_of(settings, settings->get_anzahl_staedte());
	factory_spacing = spacing_of(settings, settings->get_factory_count());
	attraction_spacing = spacing_of(settings, settings->get_tourist_attractions());
	sint32 first_year, last_year;
	start_year_range(first_year, last_year);
	settings->set_heightfield("");

	sint32 const sx = settings->get_groesse_x(), sy = settings->get_groesse_y();
	sint16 y = 28;
	auto place = [this](gui_numberinput_t& input, sint16 x, sint16 yy) {
		input.set_pos(koord(x, yy));
		input.set_groesse(koord(60, 12));
		input.add_listener(this);
		add_komponente(&input);
	};
	map_number_input.init(magnitude(settings->get_karte_nummer()), 0, 2147483647, 1, true);
	place(map_number_input, 110, y);
	y += 24;
	size_x_input.init(sx, 8, 32000 < 16777216 / sy ? 32000 : 16777216 / sy, sx < 512 ? 64 : 128, false);
	place(size_x_input, 110, y);
	y += 12;
	size_y_input.init(sy, 8, 32000 < 16777216 / sx ? 32000 : 16777216 / sx, sy < 512 ? 64 : 128, false);
	place(size_y_input, 110, y);
	y += 17;
	random_map_button.init(button_t::BT_ROUNDBOX, "Random map", koord(10, y), koord(104, GUI_BUTTON_HEIGHT));
	random_map_button.add_listener(this);
	add_komponente(&random_map_button);
	y += 14 + 5;
	towns_input.init(magnitude(settings->get_anzahl_staedte()), 0, 999, 1, true);
	place(towns_input, 190, y);
	y += 12;
	town_size_input.init(settings->get_mittlere_einwohnerzahl(), 0, 999999, 50, true);
	place(town_size_input, 190, y);
	y += 12;
	road_length_input.init(umgebung_t::intercity_road_max_length, 0, 9999, umgebung_t::intercity_road_max_length < 1000 ? 20 : 100, true);
	place(road_length_input, 190, y);
	y += 12;
	factories_input.init(magnitude(settings->get_factory_count()), 0, 999, 1, true);
	place(factories_input, 190, y);
	y += 12;
	attractions_input.init(magnitude(settings->get_tourist_attractions()), 0, 999, 1, true);
	place(attractions_input, 190, y);
	y += 17;
	timeline_checkbox.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "Use timeline start year", koord(10, y));
	timeline_checkbox.pressed = (settings->get_use_timeline() & 1) != 0;
	timeline_checkbox.add_listener(this);
	add_komponente(&timeline_checkbox);
	start_year_input.init(magnitude(settings->get_starting_year()), first_year, last_year, 10, true);
	place(start_year_input, 190, y);
	// The beginner mode, the settings, climate, load and scenario windows
	// join with the settings and file windows; the rows keep their place.
	y += 12 + 22 + 22 + 19;
	start_button.init(button_t::BT_ROUNDBOX, "Starte Spiel", koord(10, y), koord(104, GUI_BUTTON_HEIGHT));
	start_button.add_listener(this);
	add_komponente(&start_button);
	quit_button.init(button_t::BT_ROUNDBOX, "Beenden", koord(145, y), koord(104, GUI_BUTTON_HEIGHT));
	quit_button.add_listener(this);
	add_komponente(&quit_button);
	set_fenstergroesse(koord(260, (sint16)(y + 38)));
	recompute_preview();
}


uint32 welt_gui_t::memory_estimate(sint32 const size_x, sint32 const size_y, sint32 const towns)
{
	uint32 const bytes = ((uint32)size_x + (uint32)size_y) * 1240u + (uint32)towns * 2364u + (uint32)size_x * (uint32)size_y * 80u
	                     + 1085344u;
	return bytes >> 20;
}


void welt_gui_t::fit_preview_size()
{
	float const r = (float)settings->get_groesse_x() / (float)settings->get_groesse_y();
	if (r > 1) {
		sint16 const h = (sint16)(64 / r);
		preview_size = koord(64, h > 16 ? h : 16);
	}
	else {
		sint16 const w = (sint16)(64 * r);
		preview_size = koord(w > 16 ? w : 16, 64);
	}
	preview_pixels.clear();
	for (sint32 i = 0; i < preview_size.x * preview_size.y; i++) {
		preview_pixels.append(0);
	}
}


void welt_gui_t::recompute_preview()
{
	fit_preview_size();
	uint32 const old_noise = set_random_seed(0xFFFFFFFFu, (uint32)settings->get_karte_nummer());
	(void)old_noise;
	sint32 const step_x = settings->get_groesse_x() / preview_size.x;
	sint32 const step_y = settings->get_groesse_y() / preview_size.y;
	for (sint32 j = 0; j < preview_size.y; j++) {
		for (sint32 i = 0; i < preview_size.x; i++) {
			sint32 const h = karte_t::perlin_height(*settings, koord((sint16)(i * step_x), (sint16)(j * step_y)), koord::invalid);
			preview_pixels[(uint32)(i + j * preview_size.x)] = reliefkarte_t::height_colour((sint16)h, settings->get_grundwasser());
		}
	}
	settings->set_heightfield("");
}


void welt_gui_t::rescale_counts()
{
	double const s = std::sqrt((double)settings->get_groesse_x() * settings->get_groesse_y());
	auto rescale = [s](double spacing, gui_numberinput_t& input) {
		if (spacing != 0) {
			sint32 const n = (sint32)std::floor(s / spacing + 0.5);
			input.set_number(n > 1 ? n : 1);
		}
		return spacing != 0;
	};
	if (rescale(town_spacing, towns_input)) {
		settings->set_anzahl_staedte(towns_input.get_number());
	}
	if (rescale(factory_spacing, factories_input)) {
		settings->set_factory_count(factories_input.get_number());
	}
	if (rescale(attraction_spacing, attractions_input)) {
		settings->set_tourist_attractions(attractions_input.get_number());
	}
}


bool welt_gui_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	sint32 v = map_number_input.get_number();
	sint32 const a = value.number;
	if (sender == &size_x_input || sender == &size_y_input) {
		bool const x_side = sender == &size_x_input;
		gui_numberinput_t& input = x_side ? size_x_input : size_y_input;
		gui_numberinput_t& other = x_side ? size_y_input : size_x_input;
		if (x_side) {
			settings->set_groesse_x(a);
		}
		else {
			settings->set_groesse_y(a);
		}
		input.set_increment_mode(a < 64 ? 8 : a < 512 ? 64 : 128);
		other.set_range(8, 32000 < 16777216 / a ? 32000 : 16777216 / a);
		rescale_counts();
	}
	else if (sender == &towns_input) {
		settings->set_anzahl_staedte(a);
		town_spacing = spacing_of(settings, a);
	}
	else if (sender == &town_size_input) {
		settings->set_mittlere_einwohnerzahl(a);
	}
	else if (sender == &road_length_input) {
		umgebung_t::intercity_road_max_length = a;
		road_length_input.set_increment_mode(a < 1000 ? 20 : 100);
	}
	else if (sender == &factories_input) {
		settings->set_factory_count(a);
		factory_spacing = spacing_of(settings, a);
	}
	else if (sender == &attractions_input) {
		settings->set_tourist_attractions(a);
		attraction_spacing = spacing_of(settings, a);
	}
	else if (sender == &start_year_input) {
		settings->set_starting_year((sint16)a);
	}
	else if (sender == &random_map_button) {
		v = (sint32)random_number(9999);
		map_number_input.set_number(v);
	}
	else if (sender == &timeline_checkbox) {
		uint8 const t = settings->get_use_timeline();
		if (t & 2) {
			settings->set_use_timeline((uint8)(t ^ 1));
			timeline_checkbox.pressed = (settings->get_use_timeline() & 1) != 0;
		}
	}
	else if (sender == &start_button) {
		start_game();
	}
	else if (sender == &quit_button) {
		win_close_all(true);
		umgebung_t::quit_program = true;
	}
	if (v >= 0) {
		settings->set_karte_nummer(v);
		recompute_preview();
	}
	return true;
}


void welt_gui_t::start_game()
{
	win_close_all(true);
	welt->get_message()->clear_all();
	// The news window "Erzeuge neue Karte." joins with the news windows; the
	// loading screen of the creation shows the progress meanwhile.
	umgebung_t::default_settings.set_heightfield("");
	welt->init(&umgebung_t::default_settings, nullptr);
	win_close_all(true);
	refresh_toolbars(welt);
	welt->advance_months(umgebung_t::default_settings.get_starting_month());
	welt->set_paused(false);
	if (started) {
		*started = true;
	}
	loadsave_t file;
	if (file.wr_open("default.sve", loadsave_t::binary, "settings only", "0.112.4")) {
		umgebung_t::default_settings.rdwr(&file);
		file.close();
	}
}


bool welt_gui_t::infowin_event(event_t const* const ev)
{
	gui_frame_t::infowin_event(ev);
	return true;
}


void welt_gui_t::set_texts()
{
	set_name(translator::translate("Neue Welt"));
	random_map_button.set_text("Random map");
	random_map_button.set_tooltip_text("chooses a random map");
	timeline_checkbox.set_text("Use timeline start year");
	start_button.set_text("Starte Spiel");
	quit_button.set_text("Beenden");
	text_language = translator::get_language();
	welt->set_dirty();
}


void welt_gui_t::zeichnen(koord const pos, koord const size)
{
	if (text_language != translator::get_language()) {
		set_texts();
	}
	timeline_checkbox.pressed = (settings->get_use_timeline() & 1) != 0;
	gui_frame_t::zeichnen(pos, size);

	int const x = pos.x + 10, top = pos.y + GUI_TITLEBAR_HEIGHT;
	char size_text[128];
	snprintf(size_text, sizeof(size_text), translator::translate("Size (%d MB):"),
	         (int)memory_estimate(settings->get_groesse_x(), settings->get_groesse_y(), settings->get_anzahl_staedte()));
	struct { int y; char const* text; } const labels[] = {
		{ 8, translator::translate("1WORLD_CHOOSE") }, { 28, translator::translate("2WORLD_CHOOSE") }, { 40, size_text },
		{ 100, translator::translate("5WORLD_CHOOSE") }, { 112, translator::translate("Median Citizen per town") },
		{ 124, translator::translate("Intercity road len:") }, { 136, translator::translate("No. of Factories") },
		{ 148, translator::translate("Tourist attractions") },
	};
	for (auto const& l : labels) {
		display_text_proportional_len_clip(x, top + l.y, l.text, DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP, 240, -1);
	}
	display_bevel_box_clip(x, top + 23, 160, 0, 229, 233);
	display_bevel_box_clip(pos.x + 183, top + 8, preview_size.x + 2, preview_size.y + 2, 229, 233);
	display_array_wh(pos.x + 184, top + 9, preview_size.x, preview_size.y, preview_pixels.begin());
}
