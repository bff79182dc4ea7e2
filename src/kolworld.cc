#include "kolworld.h"

#include <cstring>

#include "boden/grund.h"
#include "player/spieler.h"
#include "utils/log.h"

karte_t::karte_t(settings_t const& settings_) :
	settings(settings_),
	size(0, 0),
	max_square(0, 0),
	size_max(0),
	plan(nullptr),
	corner_heights(nullptr),
	marker(0, 0),
	grundwasser((sint8)settings_.get_grundwasser()),
	snowline((sint16)(settings_.get_winter_snowline() + settings_.get_grundwasser())),
	season(0),
	dirty(false),
	world_position(0, 0),
	view_ij_offset(0, 0),
	x_off(0),
	y_off(0),
	ticks(0),
	step_mode(0),
	sync_steps(0),
	current_month(0)
{
	for (auto& sp : spieler) {
		sp = nullptr;
	}
	memset(climate_by_height, 0, sizeof(climate_by_height));
}


karte_t::~karte_t()
{
	destroy_map();
	for (auto& sp : spieler) {
		delete sp;
		sp = nullptr;
	}
}


void karte_t::destroy_map()
{
	delete[] plan;
	plan = nullptr;
	delete[] corner_heights;
	corner_heights = nullptr;
	size = koord(0, 0);
	max_square = koord(0, 0);
	size_max = 0;
	marker.init(0, 0);
}


void karte_t::init_felder()
{
	destroy_map();
	sint32 const w = settings.get_groesse_x();
	sint32 const h = settings.get_groesse_y();
	if (w <= 0 || h <= 0 || w > 32766 || h > 32766) {
		program_log->error("karte_t::init_felder()", "map size %ix%i refused", w, h);
		return;
	}
	size = koord((sint16)w, (sint16)h);
	max_square = koord((sint16)(w - 1), (sint16)(h - 1));
	size_max = w > h ? w : h;
	plan = new planquadrat_t[(size_t)w * (size_t)h];
	size_t const corners = (size_t)(w + 1) * (size_t)(h + 1);
	corner_heights = new sint8[corners];
	memset(corner_heights, grundwasser, corners);
	marker.init(w, h);
}


uint8 karte_t::get_climate(sint16 height) const
{
	sint16 const h = (sint16)(height - grundwasser);
	if (h < 0) {
		return 0;
	}
	if (h > 31) {
		return 7;
	}
	return climate_by_height[h];
}


uint8 karte_t::sp2num(spieler_t const* sp) const
{
	if (!sp) {
		return PLAYER_UNOWNED_SLOT;
	}
	for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
		if (spieler[i] == sp) {
			return i;
		}
	}
	program_log->fatal("karte_t::sp2num()", "called with an invalid player!");
}


koord karte_t::get_gridcoords_square(koord const& k) const
{
	sint16 const x = k.x < size.x ? k.x : (sint16)(k.x - 1);
	sint16 const y = k.y < size.y ? k.y : (sint16)(k.y - 1);
	return koord(x, y);
}


grund_t* karte_t::lookup_kartenboden_gridcoords(koord const& k) const
{
	return lookup_kartenboden(get_gridcoords_square(k));
}


grund_t* karte_t::lookup_gridcoords(koord3d const& k) const
{
	return lookup(koord3d(get_gridcoords_square(k.get_2d()), k.z));
}


uint8 karte_t::get_corner_to_operate(koord const& k) const
{
	if (k.x < size.x && k.y < size.y) {
		return 8;
	}
	if (is_within_limits((sint16)(k.x - 1), k.y)) {
		return 4;
	}
	if (is_within_limits(k.x, (sint16)(k.y - 1))) {
		return 1;
	}
	return 2;
}


bool karte_t::use_timeline() const
{
	return settings.get_use_timeline() != 0;
}


uint16 karte_t::get_timeline_year_month() const
{
	return use_timeline() ? (uint16)current_month : 0;
}


char const* karte_t::create_player(uint8 const nr, uint8 const type)
{
	if (nr >= MAX_PLAYER_COUNT - 1 || spieler[nr]) {
		return "Id invalid/already in use!";
	}
	switch (type) {
		case 0:
			settings.set_player_type(nr, 0);
			return nullptr;
		case 1:
			spieler[nr] = new spieler_t(this, nr);
			settings.set_player_type(nr, 1);
			return nullptr;
		default:
			return "Unknow AI type!";
	}
}
