#include "enlarge_map_frame.h"

#include <cstdio>

#include "../dataobj/settings.h"
#include "../dataobj/translator.h"
#include "../kolgraph16.h"
#include "../kolintr.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "kolwin.h"
#include "reliefkarte.h"
#include "welt_gui.h"

namespace {

constexpr sint32 MAX_SIDE = 32766;
constexpr sint32 FIRST_AREA = 4194304;
constexpr sint32 MAX_AREA = 16777216;
constexpr sint32 MAX_CITIES = 999;
constexpr uint8 EDGE_COLOUR = 215;
constexpr uint8 EMPTY_COLOUR = 208;

// A world may be larger than the area allows already: its own side stays the
// smallest choice then, and the only one.
sint32 side_limit(sint32 area, sint32 other_side, sint32 present_side)
{
	sint32 const by_area = area / (other_side > 0 ? other_side : 1);
	sint32 const limit = by_area < MAX_SIDE ? by_area : MAX_SIDE;
	return limit > present_side ? limit : present_side;
}

sint32 size_step(sint32 side, bool fine)
{
	return fine && side < 64 ? 8 : side < 512 ? 64 : 128;
}

sint32 magnitude(sint32 v)
{
	return v < 0 ? -v : v;
}

} // namespace


enlarge_map_frame_t::enlarge_map_frame_t(spieler_t*, karte_t* const welt)
	: gui_frame_t(translator::translate("enlarge map")), sets(new settings_t(welt->get_settings())), welt(welt)
{
	memory_text[0] = 0;
	koord const present = welt->get_size();
	sets->set_groesse(present.x, present.y);

	memory_label.set_text_pointer(memory_text);
	memory_label.set_color(240);
	memory_label.set_align(ALIGN_LEFT);
	memory_label.set_pos(koord(10, 24));
	add_komponente(&memory_label);

	auto place = [this](gui_numberinput_t& input, sint16 x, sint16 y) {
		input.set_pos(koord(x, y));
		input.set_groesse(koord(60, 12));
		input.add_listener(this);
		add_komponente(&input);
	};
	// The first ranges keep a small map small; a map past that area already
	// grows within the largest area at once, as it would after any change.
	area_limit = (sint64)present.x * present.y < FIRST_AREA ? FIRST_AREA : MAX_AREA;
	fit_size_inputs();
	width_input.wrap_mode(false);
	place(width_input, 110, 24);
	height_input.wrap_mode(false);
	place(height_input, 110, 36);
	cities_input.set_range(0, MAX_CITIES);
	cities_input.set_number(magnitude(sets->get_anzahl_staedte()));
	place(cities_input, 185, 74);
	citizens_input.set_range(0, 999999);
	citizens_input.set_increment_mode(50);
	citizens_input.set_number(sets->get_mittlere_einwohnerzahl());
	place(citizens_input, 185, 86);

	enlarge_button.init(button_t::BT_ROUNDBOX, "enlarge map", koord(10, 108), koord(240, GUI_BUTTON_HEIGHT));
	enlarge_button.add_listener(this);
	add_komponente(&enlarge_button);

	set_fenstergroesse(koord(260, 146));
	update_preview();
}


void enlarge_map_frame_t::fit_size_inputs()
{
	koord const present = welt->get_size();
	width_input.set_range(present.x, side_limit(area_limit, sets->get_groesse_y(), present.x));
	width_input.set_number(sets->get_groesse_x());
	width_input.set_increment_mode(size_step(sets->get_groesse_x(), false));
	height_input.set_range(present.y, side_limit(area_limit, sets->get_groesse_x(), present.y));
	height_input.set_number(sets->get_groesse_y());
	height_input.set_increment_mode(size_step(sets->get_groesse_y(), false));
}


enlarge_map_frame_t::~enlarge_map_frame_t()
{
	delete sets;
}


void enlarge_map_frame_t::update_preview()
{
	// Only the noise seed, and only for the preview: the synchronised
	// generator of the running game stays as it is.
	uint32 const old_noise = set_random_seed(0xFFFFFFFFu, (uint32)welt->get_settings().get_karte_nummer());
	koord const present = welt->get_size();
	sint32 const ox = present.x, oy = present.y;
	sint32 const nx = sets->get_groesse_x(), ny = sets->get_groesse_y();
	sint32 const px = nx < PREVIEW ? nx : PREVIEW, py = ny < PREVIEW ? ny : PREVIEW;
	sint32 const sx = nx / (px > 0 ? px : 1), sy = ny / (py > 0 ? py : 1);
	sint16 const water = sets->get_grundwasser();
	for (int j = 0; j < PREVIEW; j++) {
		for (int i = 0; i < PREVIEW; i++) {
			uint8& cell = preview[i + j * PREVIEW];
			if (i >= px || j >= py) {
				cell = EMPTY_COLOUR;
				continue;
			}
			koord const p((sint16)(i * sx), (sint16)(j * sy));
			if (p.x > ox || p.y > oy) {
				cell = reliefkarte_t::height_colour((sint16)karte_t::perlin_height(*sets, p, present), water);
			}
			else if (ox / sx == i || oy / sy == j) {
				cell = EDGE_COLOUR;
			}
			else {
				cell = reliefkarte_t::height_colour(welt->lookup_hgt(p), water);
			}
		}
	}
	restore_noise_seed(old_noise);
	sets->set_heightfield("");

	// 64 bits: many cities on a large map pass 32.
	sint64 const c = welt->get_settings().get_anzahl_staedte();
	sint64 const old_area = (sint64)ox * oy;
	sint64 const added = old_area > 0 ? c * nx * ny / old_area - c : 0;
	// No more than the input shows: the dialog founds what the player sees.
	sint32 const cities = added > MAX_CITIES ? MAX_CITIES : added < -MAX_CITIES ? -MAX_CITIES : (sint32)added;
	sets->set_anzahl_staedte(cities);
	cities_input.set_number(magnitude(cities));
	snprintf(memory_text, sizeof(memory_text), translator::translate("Size (%d MB):"),
	         (int)welt_gui_t::memory_estimate(nx, ny, cities));
	memory_label.set_text_pointer(memory_text);
}


bool enlarge_map_frame_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	// A map turn since the last drawing counts before the choice it is made for.
	follow_rotation();
	sint32 const a = (sint32)value.number;
	koord const present = welt->get_size();
	if (sender == &width_input || sender == &height_input) {
		area_limit = MAX_AREA;
	}
	if (sender == &width_input) {
		sets->set_groesse_x(a);
		width_input.set_increment_mode(size_step(a, true));
		height_input.set_range(present.y, side_limit(MAX_AREA, a, present.y));
		update_preview();
		return true;
	}
	if (sender == &height_input) {
		sets->set_groesse_y(a);
		height_input.set_increment_mode(size_step(a, true));
		width_input.set_range(present.x, side_limit(MAX_AREA, a, present.x));
		update_preview();
		return true;
	}
	if (sender == &cities_input) {
		sets->set_anzahl_staedte(a);
		return true;
	}
	if (sender == &citizens_input) {
		sets->set_mittlere_einwohnerzahl(a);
		return true;
	}
	if (sender == &enlarge_button) {
		interrupt_refresh_display(true);
		welt->enlarge_map(sets, nullptr);
		// Closes and destroys this dialog too, after the handler.
		win_close_all(true);
		return true;
	}
	return false;
}


void enlarge_map_frame_t::follow_rotation()
{
	if (welt->get_settings().get_rotation() == sets->get_rotation()) {
		return;
	}
	while (welt->get_settings().get_rotation() != sets->get_rotation()) {
		sets->rotate90();
	}
	// The map's sides have turned with the choice: what the inputs show and
	// allow turns too, or a side entered next could lie below the map.
	fit_size_inputs();
	update_preview();
}


void enlarge_map_frame_t::zeichnen(koord const pos, koord const size)
{
	follow_rotation();
	gui_frame_t::zeichnen(pos, size);
	int const top = pos.y + GUI_TITLEBAR_HEIGHT;
	display_bevel_box_clip(pos.x + 183, top + 4, PREVIEW + 2, PREVIEW + 2, 229, 233);
	display_array_wh(pos.x + 184, top + 5, PREVIEW, PREVIEW, preview);
	int const flags = DT_ALIGN_LEFT | DT_DIRTY | DT_CLIP;
	display_text_proportional_len_clip(pos.x + 10, top + 74, translator::translate("5WORLD_CHOOSE"), flags, 240, -1);
	display_text_proportional_len_clip(pos.x + 10, top + 86, translator::translate("Median Citizen per town"), flags, 240, -1);
	display_bevel_box_clip(pos.x + 10, top + 103, 240, 0, 229, 233);
}
