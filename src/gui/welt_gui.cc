/*
 * Lets the player set up a new world and shows a small preview of it. Input arrives in
 * action_triggered, which stores the new value at once and then redoes the preview unless a height
 * map is in use. Towns, factories, attractions and rivers each keep a spacing, from which
 * rescale_counts works out their numbers when the map size changes. Other windows change the same
 * settings, so zeichnen checks them at each drawing and picks up a chosen height map or a new
 * river number. start_game builds the world and then stores the default settings.
 */
#include "welt_gui.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "../bauer/hausbauer.h"
#include "../bauer/wegbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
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
#include "../utils/log.h"
#include "climate_gui.h"
#include "kolwin.h"
#include "load_relief_frame.h"
#include "scenario_frame.h"
#include "loadsave_frame.h"
#include "news_img.h"
#include "reliefkarte.h"
#include "settings_frame.h"

namespace {

constexpr sint32 SETTINGS_MAGIC = settings_frame_t::MAGIC;
// The largest number of tiles, equal to 4096 by 4096. side_limit shares it out between the two
// sides.
constexpr sint32 MAX_AREA = 16777216;
constexpr sint32 MAX_SIDE = 32000;
char const* const default_sve = "default.sve";

// Not a diagonal but the side of a square with the same area: a map of 256 by 1024 gives 512.
double map_diagonal(settings_t const* s)
{
	return std::sqrt((double)s->get_groesse_x() * (double)s->get_groesse_y());
}

// 16 towns on a 512 by 512 map give a spacing of 32. A count of 0 gives 0, which rescale_counts
// takes as nothing to keep, so a world without towns stays without them at any size.
double spacing_of(settings_t const* s, sint32 count)
{
	return count ? map_diagonal(s) / count : 0.0;
}

// The count that keeps the spacing on the present map; at least one.
sint32 count_for(double s, double spacing)
{
	// Rounds to the nearest count: 512 / 30 is 17.07 and gives 17. The spacing must not be 0. The
	// limit is applied while the number is still a double, since converting one that is too large
	// for sint32 is undefined.
	double const n = std::floor(s / spacing + 0.5);
	return n > 1 ? (n < 2147483647.0 ? (sint32)n : 2147483647) : 1;
}

sint32 magnitude(sint32 v)
{
	return v < 0 ? -v : v;
}

// The longest side allowed next to the other one: beside 1024 it is 16384; beside 256 the area
// would allow 65536, so MAX_SIDE cuts it to 32000. A side of 0 or less counts as 1, which avoids a
// division by zero.
sint32 side_limit(sint32 other_side)
{
	sint32 const by_area = MAX_AREA / (other_side > 0 ? other_side : 1);
	return by_area < MAX_SIDE ? by_area : MAX_SIDE;
}

// The step of 8 is for sides below 64 and only when fine is set, as change_size does; the
// constructor starts such a side with 64.
sint32 size_step(sint32 side, bool fine)
{
	return fine && side < 64 ? 8 : side < 512 ? 64 : 128;
}

// The years in which the object data has town halls and roads.
void start_year_range(sint32& first, sint32& last)
{
	// The range starts reversed, so that the first town hall replaces both ends.
	first = 4999;
	last = 0;
	if (vector_tpl<haus_besch_t const*> const* const halls = hausbauer_t::get_special_list(haus_besch_t::rathaus)) {
		for (haus_besch_t const* const hall : *halls) {
			// Months are rounded up to whole years: month 22200 gives 1850, month 22203 gives
			// 1851. A hall that appears during a year therefore counts from the next one.
			sint32 const intro = (hall->get_intro_year_month() + 11) / 12;
			sint32 const retire = (hall->get_retire_year_month() + 11) / 12;
			first = intro < first ? intro : first;
			last = retire > last ? retire : last;
		}
	}
	// Town halls widen the range, roads narrow it: the later first year and the earlier last year
	// win, as a start needs both.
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
		// The range is also empty when the years of halls and roads do not overlap.
		first = 1;
		last = 2999;
	}
}

} // namespace


welt_gui_t::welt_gui_t(karte_t* const welt, settings_t* const settings, bool* const started)
	: gui_frame_t(translator::translate("Neue Welt")), settings(settings), welt(welt), started(started)
{
	settings->set_beginner_mode(umgebung_t::default_settings.get_beginner_mode());
	// Spacings come from the stored counts, before any input can change them. Later size changes
	// start from these exact values and not from rounded counts.
	town_spacing = spacing_of(settings, settings->get_anzahl_staedte());
	factory_spacing = spacing_of(settings, settings->get_factory_count());
	attraction_spacing = spacing_of(settings, settings->get_tourist_attractions());
	river_spacing = spacing_of(settings, settings->get_river_number());
	sint32 first_year, last_year;
	start_year_range(first_year, last_year);
	settings->set_heightfield("");
	height_map_loaded = false;

	// Must run before the sizes are read below, as they set the values and the limits of both size
	// inputs.
	fit_stored_size();
	sint32 const sx = settings->get_groesse_x(), sy = settings->get_groesse_y();
	sint16 y = 28;
	map_number_input.init(magnitude(settings->get_karte_nummer()), 0, 2147483647, 1, true);
	place_input(map_number_input, 110, y);
	y += 24;
	size_x_input.init(sx, 8, side_limit(sy), size_step(sx, false), false);
	place_input(size_x_input, 110, y);
	y += 12;
	size_y_input.init(sy, 8, side_limit(sx), size_step(sy, false), false);
	place_input(size_y_input, 110, y);
	y += 17;
	place_button(random_map_button, "Random map", 10, y, 104);
	place_button(height_map_button, "Lade Relief", 145, y, 104);
	y += 14 + 5;
	// From here y runs 100, 112, 124, 136 and 148, the same offsets as the last five labels in
	// zeichnen. A row that moves here has to move there too.
	towns_input.init(magnitude(settings->get_anzahl_staedte()), 0, 999, 1, true);
	place_input(towns_input, 190, y);
	y += 12;
	town_size_input.init(settings->get_mittlere_einwohnerzahl(), 0, 999999, 50, true);
	place_input(town_size_input, 190, y);
	y += 12;
	sint32 const road = umgebung_t::intercity_road_max_length;
	road_length_input.init(road, 0, 9999, road < 1000 ? 20 : 100, true);
	place_input(road_length_input, 190, y);
	y += 12;
	factories_input.init(magnitude(settings->get_factory_count()), 0, 999, 1, true);
	place_input(factories_input, 190, y);
	y += 12;
	attractions_input.init(magnitude(settings->get_tourist_attractions()), 0, 999, 1, true);
	place_input(attractions_input, 190, y);
	y += 17;
	timeline_checkbox.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "Use timeline start year", koord(10, y));
	timeline_checkbox.pressed = (settings->get_use_timeline() & 1) != 0;
	timeline_checkbox.add_listener(this);
	add_komponente(&timeline_checkbox);
	start_year_input.init(magnitude(settings->get_starting_year()), first_year, last_year, 10, true);
	place_input(start_year_input, 190, y);
	y += 12;
	beginner_checkbox.init(button_t::BT_CHECKBOX | button_t::BT_STATE, "Use beginner mode", koord(10, y));
	beginner_checkbox.pressed = settings->get_beginner_mode();
	beginner_checkbox.add_listener(this);
	add_komponente(&beginner_checkbox);
	y += 22;
	place_button(settings_button, "Setting", 10, y, 80);
	settings_button.pressed = win_find_magic(SETTINGS_MAGIC) != nullptr;
	place_button(climate_button, "Climate Control", 100, y, 150);
	climate_button.pressed = win_find_magic(climate_gui_t::MAGIC) != nullptr;
	y += 22;
	place_button(load_game_button, "Load game", 10, y, 104);
	place_button(load_scenario_button, "Load scenario", 145, y, 104);
	y += 14 + 5;
	place_button(start_button, "Starte Spiel", 10, y, 104);
	place_button(quit_button, "Beenden", 145, y, 104);
	set_fenstergroesse(koord(260, (sint16)(y + 38)));
	recompute_preview();
}


void welt_gui_t::fit_stored_size()
{
	// A damaged settings file can hold a size no input offers; the world
	// started must be the one shown, not one that exhausts the memory.
	sint32 const sx = settings->get_groesse_x(), sy = settings->get_groesse_y();
	// Each limit uses the stored other side, not the reduced one, so both sides can shrink: 8192
	// by 4096 becomes 4096 by 2048. The product then stays within MAX_AREA.
	sint32 const limit_x = side_limit(sy), limit_y = side_limit(sx);
	sint32 const fit_x = sx < limit_x ? sx : limit_x, fit_y = sy < limit_y ? sy : limit_y;
	if (fit_x == sx && fit_y == sy) {
		return;
	}
	program_log->warning("welt_gui_t::welt_gui_t()", "map size %dx%d is too large; %dx%d is used", (int)sx, (int)sy,
	                     (int)fit_x, (int)fit_y);
	settings->set_groesse(fit_x, fit_y);
}


void welt_gui_t::place_input(gui_numberinput_t& input, sint16 const x, sint16 const y)
{
	input.set_pos(koord(x, y));
	input.set_groesse(koord(60, 12));
	input.add_listener(this);
	add_komponente(&input);
}


void welt_gui_t::place_button(button_t& button, char const* const text, sint16 const x, sint16 const y, sint16 const w)
{
	button.init(button_t::BT_ROUNDBOX, text, koord(x, y), koord(w, GUI_BUTTON_HEIGHT));
	button.add_listener(this);
	add_komponente(&button);
}


// Result in whole megabytes, rounded down; negative arguments count as 0. For 256 by 256 tiles and
// 16 towns the sum is 7000928 bytes, which shows as 6.
uint32 welt_gui_t::memory_estimate(sint64 const size_x, sint64 const size_y, sint64 const towns)
{
	uint64 const x = size_x > 0 ? (uint64)size_x : 0, y = size_y > 0 ? (uint64)size_y : 0;
	uint64 const t = towns > 0 ? (uint64)towns : 0;
	uint64 const bytes = (x + y) * 1240u + t * 2364u + x * y * 80u + 1085344u;
	return (uint32)(bytes >> 20);
}


// The longer side gets 64 pixels and the shorter one its share, but at least 16: 512 by 256 gives
// 64 by 32, 1024 by 128 gives 64 by 16. Both filling loops depend on it, so it has to run after
// each size change and before they write pixels.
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
	preview_pixels.resize((uint32)preview_size.x, (uint32)preview_size.y);
}


void welt_gui_t::recompute_preview()
{
	if (height_map_loaded) {
		update_from_heightfield(settings->get_heightfield());
		return;
	}
	fit_preview_size();
	// Only the noise seed, and only for the preview: the synchronised
	// generator and the seed the world was made with stay as they are.
	uint32 const old_noise = set_random_seed(0xFFFFFFFFu, (uint32)settings->get_karte_nummer());
	// Whole steps keep the samples on the map: 1000 tiles over 64 pixels give a step of 15, and
	// the last column shows tile 945. A side shorter than its preview gives a step of 0, and its
	// pixels repeat tile 0.
	sint32 const step_x = settings->get_groesse_x() / preview_size.x;
	sint32 const step_y = settings->get_groesse_y() / preview_size.y;
	for (sint32 j = 0; j < preview_size.y; j++) {
		for (sint32 i = 0; i < preview_size.x; i++) {
			koord const k((sint16)(i * step_x), (sint16)(j * step_y));
			sint32 const h = karte_t::perlin_height(*settings, k, koord::invalid);
			preview_pixels.at((uint32)i, (uint32)j) = reliefkarte_t::height_colour((sint16)h, settings->get_grundwasser());
		}
	}
	// Has to follow the loop on every path; without it the preview's noise would stay in force for
	// whatever asks for heights next.
	restore_noise_seed(old_noise);
	settings->set_heightfield("");
}


// Returns false with the size, the counts and the preview untouched when the file gives no usable
// heights. The height array belongs to this method once the loader has filled it, so both ways out
// free it.
bool welt_gui_t::update_from_heightfield(char const* const filename)
{
	program_log->message("welt_gui_t::update_from_heightfield()", "%s", filename);
	sint8* heights = nullptr;
	sint16 w = 0, h = 0;
	if (!karte_t::get_height_data_from_file(filename, (sint8)settings->get_grundwasser(), heights, w, h, false) || !heights
	    || w <= 0 || h <= 0) {
		delete[] heights;
		return false;
	}
	// The new size goes into the settings first, because rescale_counts and fit_preview_size read
	// it from there.
	settings->set_groesse_x(w);
	settings->set_groesse_y(h);
	rescale_counts();
	size_x_input.set_number(w);
	size_y_input.set_number(h);
	fit_preview_size();
	sint32 const step_x = w / preview_size.x, step_y = h / preview_size.y;
	for (sint32 j = 0; j < preview_size.y; j++) {
		for (sint32 i = 0; i < preview_size.x; i++) {
			// Heights lie row by row, w to a row. With a 512 by 256 map the steps are 8 and 8, and
			// pixel (2,3) reads index 16 + 24 * 512 = 12304.
			size_t const index = (size_t)(i * step_x) + (size_t)(j * step_y) * (size_t)w;
			preview_pixels.at((uint32)i, (uint32)j)
				= reliefkarte_t::height_colour(heights[index], (sint16)(settings->get_grundwasser() - 1));
		}
	}
	delete[] heights;
	return true;
}


// Keeps density along a line, not per area: 16 towns on 256 by 256 have a spacing of 16 and become
// 32 on 512 by 512. The settings take the number back from the input, so they hold what is shown.
// The spacings themselves are not changed here, which keeps rounding from adding up over several
// changes.
void welt_gui_t::rescale_counts()
{
	double const s = map_diagonal(settings);
	auto rescale = [s](double spacing, gui_numberinput_t& input) {
		if (spacing != 0) {
			input.set_number(count_for(s, spacing));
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
	// Rivers have no input in this window, so an open climate window is told the new number. The
	// count is cut to 32767 because the setting is a sint16.
	if (river_spacing != 0) {
		sint32 const n = count_for(s, river_spacing);
		settings->river_number = (sint16)(n < 32767 ? n : 32767);
		if (climate_gui_t* const climate = dynamic_cast<climate_gui_t*>(win_find_magic(climate_gui_t::MAGIC))) {
			climate->show_river_number(settings->river_number);
		}
	}
}


void welt_gui_t::change_size(bool const x_side, sint32 const a)
{
	gui_numberinput_t& input = x_side ? size_x_input : size_y_input;
	if (height_map_loaded) {
		// The height map fixes the size.
		input.set_number(x_side ? settings->get_groesse_x() : settings->get_groesse_y());
		return;
	}
	if (x_side) {
		settings->set_groesse_x(a);
	}
	else {
		settings->set_groesse_y(a);
	}
	// The changed side gets a step that suits its size, and the other side a new upper limit: 8192
	// here leaves at most 2048 there. A value inside its own limit never pushes the present other
	// side out of range, as the product is the same from both sides.
	input.set_increment_mode(size_step(a, true));
	(x_side ? size_y_input : size_x_input).set_range(8, side_limit(a));
	rescale_counts();
}


void welt_gui_t::toggle_climate_window()
{
	if (win_find_magic(climate_gui_t::MAGIC)) {
		win_close_magic(climate_gui_t::MAGIC);
		climate_button.pressed = false;
		return;
	}
	// A negative result means the window was not opened; the frame then still belongs to this
	// method and is deleted. The other windows opened in this class follow the same rule.
	climate_gui_t* const climate = new climate_gui_t(settings);
	int const x = display_get_width() - climate->get_fenstergroesse().x - 10;
	if (win_open_at(x, 40, climate, WIN_PLAIN, climate_gui_t::MAGIC) < 0) {
		delete climate;
		return;
	}
	climate_button.pressed = true;
}


bool welt_gui_t::action_triggered(gui_action_creator_t* const sender, value_t const value)
{
	// Unless a branch below replaces it, v is the map number on display, so the end of this method
	// stores it and redoes the preview after any action, even a switch.
	sint32 v = map_number_input.get_number();
	sint32 const a = (sint32)value.number;
	if (sender == &map_number_input) {
		settings->set_heightfield("");
		height_map_loaded = false;
	}
	else if (sender == &size_x_input || sender == &size_y_input) {
		change_size(sender == &size_x_input, a);
	}
	else if (sender == &towns_input) {
		settings->set_anzahl_staedte(a);
		// The player's own number sets a new spacing, kept from now on; 0 turns the rescaling off
		// for towns. Factories and attractions below work alike.
		town_spacing = spacing_of(settings, a);
	}
	else if (sender == &town_size_input) {
		settings->set_mittlere_einwohnerzahl(a);
	}
	else if (sender == &road_length_input) {
		// This length is a program-wide value and not part of the settings object.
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
		// Any number will do: the local generator, so that no copy of a
		// network game and no replay of the simulation sees this choice.
		v = (sint32)local_random_number(9999);
		map_number_input.set_number(v);
		settings->set_heightfield("");
		height_map_loaded = false;
	}
	else if (sender == &height_map_button) {
		// The flag has to be down before the chooser opens, because zeichnen takes up a chosen
		// file only while no height map is loaded. The water level is set here too, since the
		// file's heights are read with it later.
		height_map_loaded = false;
		settings->set_heightfield("");
		settings->set_grundwasser(-2);
		load_relief_frame_t* const chooser = new load_relief_frame_t(settings);
		if (win_open(chooser, WIN_PLAIN, load_relief_frame_t::MAGIC) < 0) {
			delete chooser;
		}
		v = settings->get_karte_nummer();
	}
	else if (sender == &timeline_checkbox) {
		uint8 const t = settings->get_use_timeline();
		// Bit 1 decides whether the switch may be changed, bit 0 is the switch: 2 becomes 3 and 3
		// becomes 2, while 0 and 1 stay as they are.
		if (t & 2) {
			settings->set_use_timeline((uint8)(t ^ 1));
			timeline_checkbox.pressed = (settings->get_use_timeline() & 1) != 0;
		}
	}
	else if (sender == &beginner_checkbox) {
		settings->set_beginner_mode(!settings->get_beginner_mode());
		beginner_checkbox.pressed = settings->get_beginner_mode();
	}
	else if (sender == &settings_button) {
		if (win_find_magic(SETTINGS_MAGIC)) {
			win_close_magic(SETTINGS_MAGIC);
			settings_button.pressed = false;
		}
		else {
			settings_frame_t* const frame = new settings_frame_t(settings);
			if (win_open_at(10, 40, frame, WIN_PLAIN, SETTINGS_MAGIC) < 0) {
				delete frame;
			}
			settings_button.pressed = win_find_magic(SETTINGS_MAGIC) != nullptr;
		}
	}
	else if (sender == &climate_button) {
		toggle_climate_window();
	}
	else if (sender == &load_game_button) {
		welt->get_message()->clear_all();
		loadsave_frame_t* const dialog = new loadsave_frame_t(welt, true);
		if (win_open(dialog, WIN_PLAIN, loadsave_frame_t::MAGIC_LOAD) < 0) {
			delete dialog;
		}
		else if (started) {
			*started = true;
		}
	}
	else if (sender == &load_scenario_button) {
		win_close_all(true);
		welt->get_message()->clear_all();
		scenario_frame_t* const chooser = new scenario_frame_t(welt);
		if (win_open(chooser, WIN_PLAIN, scenario_frame_t::MAGIC) < 0) {
			delete chooser;
		}
	}
	else if (sender == &start_button) {
		start_game();
	}
	else if (sender == &quit_button) {
		win_close_all(true);
		umgebung_t::quit_program = true;
	}
	// A negative number, possible when it came from the settings, is not written back and leaves
	// the preview alone.
	if (v >= 0) {
		settings->set_karte_nummer(v);
		if (!height_map_loaded) {
			recompute_preview();
		}
	}
	return true;
}


void welt_gui_t::start_game()
{
	win_close_all(true);
	welt->get_message()->clear_all();
	skin_besch_t const* const symbol = skinverwaltung_t::symbol_new_world;
	// This window is up while the world is being built, and the second win_close_all takes it
	// down. Without the symbol it gets 0xFFFF as its picture number.
	news_img* const news = new news_img("Erzeuge neue Karte.\n", symbol ? symbol->get_bild_nr(0) : 0xFFFF, 154);
	if (win_open_at(200, 100, news, WIN_PLAIN, -1) < 0) {
		delete news;
	}
	settings_t& defaults = umgebung_t::default_settings;
	if (height_map_loaded) {
		welt->load_heightfield(&defaults);
	}
	else {
		defaults.set_heightfield("");
		welt->init(&defaults, nullptr);
	}
	win_close_all(true);
	refresh_toolbars(welt);
	// Comes after the world exists and while it is still paused; the game starts running only with
	// the next call.
	welt->advance_months(defaults.get_starting_month());
	welt->set_paused(false);
	if (started) {
		*started = true;
	}
	loadsave_t file;
	if (!file.wr_open(default_sve, loadsave_t::binary, "settings only", "0.112.4")) {
		// The game runs without it; only the next reload of these settings misses them.
		char const* const why = file.get_error_text();
		program_log->warning("welt_gui_t::start_game()", "cannot write %s: %s", default_sve, why ? why : strerror(errno));
		return;
	}
	defaults.rdwr(&file);
	// Writing can still fail on closing, so the result of close is checked as well as that of
	// opening. Either failure is only logged.
	if (char const* const failure = file.close()) {
		program_log->warning("welt_gui_t::start_game()", "cannot write %s: %s", default_sve, failure);
	}
}


// The base class handles the event, but its answer is dropped: the result is true for every event.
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
	height_map_button.set_text("Lade Relief");
	height_map_button.set_tooltip_text("load height data from file");
	timeline_checkbox.set_text("Use timeline start year");
	beginner_checkbox.set_text("Use beginner mode");
	beginner_checkbox.set_tooltip_text("Higher transport fees, crossconnect all factories");
	settings_button.set_text("Setting");
	climate_button.set_text("Climate Control");
	load_game_button.set_text("Load game");
	load_scenario_button.set_text("Load scenario");
	start_button.set_text("Starte Spiel");
	quit_button.set_text("Beenden");
	// Remembering the language keeps zeichnen from setting the texts again until it changes. A
	// button added to the window needs its text set in this method to follow such a change.
	text_language = translator::get_language();
	welt->set_dirty();
}


void welt_gui_t::follow_river_number()
{
	// A number set in the climate window sets the spacing kept from now on.
	sint32 const expected = river_spacing != 0 ? count_for(map_diagonal(settings), river_spacing) : 0;
	// The spacing changes only if the number differs from the one it predicts. With a side of 100
	// and a spacing of 30 the count is 3, and the spacing stays 30 instead of drifting to 33.3; a
	// number of 5 set by hand makes it 20.
	if ((sint16)expected != settings->get_river_number()) {
		river_spacing = spacing_of(settings, settings->get_river_number());
	}
}


void welt_gui_t::zeichnen(koord const pos, koord const size)
{
	// The chooser leaves nothing but a file name in the settings. A file that cannot be read has
	// its name cleared, so it is not tried again at the next drawing.
	if (!height_map_loaded && *settings->get_heightfield()) {
		// The height map chooser has just named a file.
		height_map_loaded = update_from_heightfield(settings->get_heightfield());
		if (!height_map_loaded) {
			settings->set_heightfield("");
		}
	}
	if (text_language != translator::get_language()) {
		set_texts();
	}
	// These windows can also be closed without their buttons here, so the pressed state comes from
	// the windows open now, not from the last click.
	settings_button.pressed = win_find_magic(SETTINGS_MAGIC) != nullptr;
	climate_button.pressed = false;
	if (win_find_magic(climate_gui_t::MAGIC)) {
		climate_button.pressed = true;
		follow_river_number();
	}
	timeline_checkbox.pressed = (settings->get_use_timeline() & 1) != 0;
	beginner_checkbox.pressed = settings->get_beginner_mode();
	gui_frame_t::zeichnen(pos, size);

	int const x = pos.x + 10, top = pos.y + GUI_TITLEBAR_HEIGHT;
	char size_text[128];
	// Has to be filled before the label list is drawn, as that list holds a pointer to this
	// buffer.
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
	// Just above the row of the settings and climate buttons and above the row of the load buttons.
	display_bevel_box_clip(x, top + 195, 240, 0, 229, 233);
	display_bevel_box_clip(x, top + 217, 240, 0, 229, 233);
	// The frame is one pixel larger than the preview on each side, hence 183 and 8 here against
	// 184 and 9 for the picture.
	display_bevel_box_clip(pos.x + 183, top + 8, preview_size.x + 2, preview_size.y + 2, 229, 233);
	display_array_wh(pos.x + 184, top + 9, preview_size.x, preview_size.y, preview_pixels.to_array());
}
