/*
 * Runs one map square of a building: its images, animation, construction picture, upkeep and its
 * tie to a city or a factory. set_tile is where a standing building changes its tile, and it
 * decides whether sync_step has to be called for it. Upkeep is added once, by the constructor for
 * new buildings or by laden_abschliessen for loaded ones, and the destructor takes it off. Loading
 * first finds a tile by name or a replacement; the city is joined only in laden_abschliessen. The
 * tile may be null after a failed search, so the methods test it before use.
 */
#include "gebaeude.h"

#include "../kolcity.h"

#include <cctype>
#include <cstring>

#include "../bauer/hausbauer.h"
#include "../besch/haus_besch.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../boden/grund.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../gui/kolwin.h"
#include "../gui/money_frame.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"
#include "../kolfab.h"
#include "../koltools.h"
#include "../player/spieler.h"
#include "../utils/log.h"

namespace {

constexpr int level_units = 64;  // one height level in the units of mark_image_dirty

uint16 skin_image(skin_besch_t const* skin, int n)
{
	return skin_besch_t::bild_nr_of(skin, n);
}

// The leading decimal number of a text, 0 without one.
int leading_number(char const* s)
{
	int n = 0;
	// The bound is tested before each digit, so at most 999999 can result and the sum cannot
	// overflow: "1234567" gives 123456.
	for (; isdigit((unsigned char)*s) && n < 100000; s++) {
		n = n * 10 + (*s - '0');
	}
	return n;
}

bool text_at(char const* name, size_t at, char const* what)
{
	// The length is tested first, because name + at would otherwise point past the end of a
	// shorter name.
	return strlen(name) >= at && strncmp(name + at, what, strlen(what)) == 0;
}

// The kind read from an old name; with none, find_replacement gives up.
enum class old_kind { none, residential, commercial, industrial };

} // namespace

void gebaeude_t::init()
{
	tile = nullptr;
	// link holds either a city or a factory, and is_factory tells which. With is_factory at 0 the
	// city member is the one in use.
	link.stadt = nullptr;
	construction_start = 0;
	anim_elapsed = 0;
	anim_phase = 0;
	in_sync_list = 0;
	construction_shown = 0;
	is_factory = 0;
	snow_shown = 0;
	hide_ground = 1;
}


gebaeude_t::gebaeude_t(karte_t* welt_) : ding_t(welt_)
{
	init();
}


gebaeude_t::gebaeude_t(karte_t* welt_, koord3d pos, spieler_t* sp, haus_tile_besch_t const* t) : ding_t(welt_, pos)
{
	init();
	set_besitzer(sp);
	if (t) {
		// The owner and the tile must be set before the upkeep is charged, since both enter into
		// the sum.
		set_tile(t, true);
		change_maintenance(+1);
	}
	grund_t const* const gr = welt->lookup(pos);
	// Where the slope for ways differs from the ground's own, the building is drawn one tile
	// height further up; calc_bild counts this offset as height for the snow.
	if (gr && gr->get_weg_hang() != gr->get_grund_hang()) {
		set_yoff((sint8)-umgebung_t::tile_height);
	}
}


gebaeude_t::gebaeude_t(karte_t* welt_, loadsave_t* file) : ding_t(welt_)
{
	init();
	rdwr(file);
	if (file->get_version() < 88002) {
		set_yoff(0);
	}
	// rdwr has cleared in_sync_list, so an animated building registers here. No upkeep is charged
	// yet; laden_abschliessen does that.
	if (tile && tile->get_phasen() > 1) {
		join_sync_list();
	}
}


gebaeude_t::~gebaeude_t()
{
	// City, sync list and attraction list hold pointers to this object, so each has to let go of
	// it before it is gone.
	if (stadt_t* const city = get_stadt()) {
		city->remove_gebaeude_from_stadt(this);
	}
	if (in_sync_list) {
		leave_sync_list();
	}
	if (tile && tile->get_besch()->ist_ausflugsziel()) {
		welt->remove_attraction(this);
	}
	anim_phase = 0;
	anim_elapsed = 0;
	if (tile) {
		change_maintenance(-1);
	}
}


sint32 gebaeude_t::get_maintenance() const
{
	if (!tile) {
		return 0;
	}
	// The rate per level is a setting: the share stops at what one change
	// of the owner's sum carries, alike in both signs, so that the removal
	// takes back exactly what the building added.
	sint64 const m = (sint64)welt->get_settings().maintenance_building * tile->get_besch()->get_level();
	return (sint32)(m > INT32_MAX ? INT32_MAX : m < -INT32_MAX ? -INT32_MAX : m);
}


void gebaeude_t::change_maintenance(int sign) const
{
	// The share never falls below -INT32_MAX, so turning its sign for a removal cannot overflow.
	spieler_t::change_maintenance(get_besitzer(), sign * get_maintenance());
}


void gebaeude_t::join_sync_list()
{
	welt->add_sync_building(this);
	in_sync_list = 1;
}


void gebaeude_t::leave_sync_list()
{
	in_sync_list = 0;
	welt->remove_sync_building(this);
}


void gebaeude_t::set_tile(haus_tile_besch_t const* new_tile, bool start_with_construction)
{
	// Every change of tile restarts the building's age; a caller that wants to keep it must
	// restore the value, as rotate90 does.
	construction_start = welt->get_zeit_ms();
	// The old tile's images are marked while tile still points at it. They are stacked upwards, so
	// the image at height 2 is marked at -128.
	if (!construction_shown && tile) {
		for (int i = 0; i < 256; i++) {
			uint16 const b = get_bild(i);
			if (b == IMG_NONE) {
				break;
			}
			mark_image_dirty(b, (sint16)(-i * level_units));
		}
	}
	haus_besch_t const* const besch = new_tile->get_besch();
	construction_shown = start_with_construction && !besch->ist_ohne_grube();
	// Even a tile with a single phase stays in the list while the construction picture shows,
	// because sync_step is what ends that picture.
	if (in_sync_list && new_tile->get_phasen() <= 1 && !construction_shown) {
		leave_sync_list();
		anim_phase = 0;
	}
	else if (!in_sync_list && (new_tile->get_phasen() > 1 || construction_shown)) {
		// The start phase only staggers the picture; it must not touch the
		// synchronised generator.
		anim_phase = (uint8)local_random_number(new_tile->get_phasen());
		anim_elapsed = 0;
		join_sync_list();
	}
	tile = new_tile;
	hide_ground = tile->has_image() && !besch->ist_mit_boden();
	set_flag(dirty);
}


bool gebaeude_t::sync_step(long delta_t)
{
	if (!tile) {
		return true;
	}
	if (construction_shown) {
		// The unsigned difference stays right when the clock or the start has wrapped around 0.
		if ((uint32)(welt->get_zeit_ms() - construction_start) > construction_ms) {
			set_flag(dirty);
			// Marked before the flag is cleared, so that get_bild still returns the construction
			// picture that has to vanish.
			mark_image_dirty(get_bild(), 0);
			construction_shown = 0;
			if (tile->get_phasen() <= 1) {
				leave_sync_list();
			}
		}
		return true;
	}
	anim_elapsed = (uint16)(anim_elapsed + delta_t);
	uint16 const anim_time = tile->get_besch()->get_animation_time();
	// With an animation time of 300, a count of 350 moves one phase on and leaves 50 for the next.
	// A count of 650 also moves only one phase and leaves 50.
	if (anim_elapsed <= anim_time) {
		return true;
	}
	uint8 const next = (uint8)(anim_phase + 1 >= tile->get_phasen() ? 0 : anim_phase + 1);
	if (tile->is_hintergrund_phases(season())) {
		set_flag(dirty);
		for (int i = 1; i < 256; i++) {
			uint16 const b = get_bild(i);
			if (b == IMG_NONE) {
				break;
			}
			mark_image_dirty(b, (sint16)(-i * level_units));
		}
	}
	else {
		// Old and new front image are both marked, as they may cover different areas.
		mark_image_dirty(tile->get_vordergrund(anim_phase, season()), 0);
		mark_image_dirty(tile->get_vordergrund(next, season()), 0);
	}
	// An animation time of 0 counts as 1 ms: the phase moves on every step.
	anim_elapsed = (uint16)(anim_elapsed % (anim_time ? anim_time : 1));
	anim_phase = next;
	return true;
}


void gebaeude_t::move_clock_back(uint32 const dropped)
{
	// Unsigned: the start may fall below 0 and wrap, and the time since it
	// stays what it was.
	construction_start -= dropped;
}


void gebaeude_t::add_age(uint32 ms)
{
	// The start stops at 0 here instead of wrapping: a start of 500 becomes 300 for 200 ms, but 0
	// for 800 ms.
	construction_start -= construction_start < ms ? construction_start : ms;
}


void gebaeude_t::set_fab(fabrik_t* f)
{
	if (f) {
		if (!is_factory && link.stadt) {
			program_log->fatal("gebaeude_t::set_fab()", "building already bound to city!");
		}
		is_factory = 1;
		link.fab = f;
	}
	else if (is_factory) {
		// is_factory stays set, so a building released by its factory is still not charged again
		// in laden_abschliessen. set_stadt accepts it from now on and clears the flag.
		link.fab = nullptr;
	}
}


void gebaeude_t::set_stadt(stadt_t* s)
{
	if (is_factory && link.fab) {
		program_log->fatal("gebaeude_t::set_stadt()", "building at (%s) already bound to factory!", get_pos().get_str());
	}
	is_factory = 0;
	link.stadt = s;
}


int gebaeude_t::get_haustyp() const
{
	return tile ? (int)tile->get_besch()->get_typ() : (int)haus_besch_t::unbekannt;
}


bool gebaeude_t::ist_rathaus() const
{
	return tile && tile->get_besch()->ist_rathaus();
}


bool gebaeude_t::ist_firmensitz() const
{
	return tile && tile->get_besch()->ist_firmensitz();
}


bool gebaeude_t::ist_denkmal() const
{
	return tile && tile->get_besch()->get_utyp() == haus_besch_t::denkmal;
}


waytype_t gebaeude_t::get_waytype() const
{
	if (!tile) {
		return invalid_wt;
	}
	haus_besch_t const* const besch = tile->get_besch();
	uint32 const u = besch->get_utyp();
	// Only for these three uses is the extra value read as a way type.
	if (besch->get_typ() == haus_besch_t::unbekannt &&
	    (u == haus_besch_t::depot || u == haus_besch_t::generic_stop || u == haus_besch_t::generic_extension)) {
		return (waytype_t)besch->get_extra();
	}
	return invalid_wt;
}


bool gebaeude_t::check_season(long)
{
	calc_bild();
	return true;
}


void gebaeude_t::calc_bild()
{
	grund_t* const gr = welt->lookup(get_pos());
	if (hide_ground && gr && gr->get_typ() == grund_t::fundament) {
		gr->set_bild(IMG_NONE);
	}
	snow_shown = 0;
	// Inside a tunnel no snow is shown, unless the ground there is the map's surface.
	if (tile && tile->get_seasons() > 1 && (!gr || !gr->ist_tunnel() || gr->ist_karten_boden())) {
		sint8 const h = umgebung_t::tile_height ? umgebung_t::tile_height : 16;
		// A raised building counts as standing higher: at z 4 with an offset of -16 and a tile
		// height of 16 it is judged as 5. A tile height of 0 is replaced above, since it divides
		// here.
		snow_shown = get_pos().z - get_yoff() / h >= welt->get_snowline();
	}
}


uint16 gebaeude_t::background(int height) const
{
	return tile ? tile->get_hintergrund(anim_phase, height, season()) : IMG_NONE;
}


uint16 gebaeude_t::construction_image(int n) const
{
	return skin_image(skinverwaltung_t::misc_construction, n);
}


uint16 gebaeude_t::get_bild() const
{
	if (!tile) {
		return IMG_NONE;
	}
	haus_besch_t const* const besch = tile->get_besch();
	uint8 const hide = umgebung_t::hide_buildings;
	bool const transparent = umgebung_t::hide_transparent;
	// Any hiding mode replaces city buildings; mode 2 also replaces the special ones up to
	// rathaus. With transparency the sidewalk is drawn here and get_outline_bild supplies the
	// building's shape; otherwise a construction image stands in.
	if (hide != 0 && tile->has_image()) {
		if (besch->get_typ() != haus_besch_t::unbekannt) {
			return transparent ? skin_image(skinverwaltung_t::misc_sidewalk, 0) : construction_image(0);
		}
		uint32 const u = besch->get_utyp();
		if (hide == 2 && u <= haus_besch_t::rathaus) {
			if (transparent) {
				// A water factory (placement 1) shows no ground once factory
				// descriptors are linked to their buildings.
				return skin_image(skinverwaltung_t::misc_sidewalk, 0);
			}
			skin_besch_t const* const skin = skinverwaltung_t::misc_construction;
			int const count = skin ? skin->get_bild_anzahl() : 0;
			// A use beyond the available images takes the last one: use 4 with 3 images gives
			// image 2.
			return construction_image((int)u < count ? (int)u : count - 1);
		}
	}
	return construction_shown ? construction_image(0) : background(0);
}


uint16 gebaeude_t::get_bild(int height) const
{
	// IMG_NONE also ends the loops that mark the images height by height.
	if (construction_shown || umgebung_t::hide_buildings != 0) {
		return IMG_NONE;
	}
	return background(height);
}


uint16 gebaeude_t::get_after_bild() const
{
	if (!tile || construction_shown) {
		return IMG_NONE;
	}
	// The front disappears with any hiding mode, while get_bild replaces special buildings only in
	// mode 2.
	if (umgebung_t::hide_buildings != 0 && tile->get_besch()->get_utyp() <= haus_besch_t::rathaus) {
		return IMG_NONE;
	}
	return tile->get_vordergrund(anim_phase, season());
}


uint16 gebaeude_t::get_outline_bild() const
{
	if (umgebung_t::hide_buildings != 0 && umgebung_t::hide_transparent && !construction_shown) {
		return background(0);
	}
	return IMG_NONE;
}


uint16 gebaeude_t::get_outline_colour() const
{
	static uint8 const colours[] = { 0xF0, 0xAB, 0xAB, 0x4C, 0x83, 0x8C };
	uint8 const hide = umgebung_t::hide_buildings;
	if (hide == 0 || !tile) {
		return 0;
	}
	haus_besch_t const* const besch = tile->get_besch();
	if (besch->get_typ() != haus_besch_t::unbekannt) {
		return 0x48F0;
	}
	if (hide == 2 && besch->get_utyp() <= haus_besch_t::rathaus) {
		// Every use up to rathaus is an index here, so the table needs an entry for each of them.
		// Use 1 gives 0x48AB.
		return (uint16)(colours[besch->get_utyp()] | 0x4800);
	}
	return 0;
}


void gebaeude_t::mark_images_dirty() const
{
	if (!tile) {
		return;
	}
	uint8 const hide = umgebung_t::hide_buildings;
	bool const city = tile->get_besch()->get_typ() != haus_besch_t::unbekannt;
	bool const hidden_opaque = !umgebung_t::hide_transparent && (city ? hide > 0 : hide > 1);
	// Has to follow the choice made in get_bild. For a building hidden transparently the real
	// background is marked, because the outline is drawn with it.
	mark_image_dirty(construction_shown || hidden_opaque ? construction_image(0) : background(0), 0);
	for (int i = 1; i < 256; i++) {
		uint16 const b = get_bild(i);
		if (b == IMG_NONE) {
			break;
		}
		mark_image_dirty(b, (sint16)(-i * level_units));
	}
}


void gebaeude_t::rotate90()
{
	ding_t::rotate90();
	if (!tile) {
		return;
	}
	haus_besch_t const* const besch = tile->get_besch();
	int const layouts = besch->get_all_layouts();
	if (layouts <= 1 && besch->get_b(0) * besch->get_h(0) <= 1) {
		return;
	}
	int const layout = tile->get_layout();
	koord const offset = tile->get_offset();
	static uint8 const turned[16] = { 1, 8, 5, 10, 3, 12, 7, 14, 9, 0, 13, 2, 11, 4, 15, 6 };
	int new_layout;
	if (besch->get_utyp() == haus_besch_t::keiner || layouts <= 4) {
		// Steps the lowest two bits back by one and keeps bit 4. With 4 layouts 1 becomes 0 and 0
		// becomes 3; with 8 layouts 5 becomes 4 and 4 becomes 7.
		new_layout = (layout & 4) + (((layout + 3) % layouts) & 3);
	}
	else {
		new_layout = turned[layout & 15] % layouts;
	}
	koord new_offset = offset;
	if (besch->can_rotate() || layouts > 1) {
		// For a building 2 wide and 3 high, the square at (1,0) moves to (2,1), which fits the
		// turned size of 3 by 2.
		new_offset = koord((sint16)(besch->get_h(layout) - offset.y - 1), offset.x);
	}
	else if ((welt->get_settings().get_rotation() & 1) == 0) {
		// A building that cannot turn keeps its layout. When the rotation count is even its
		// squares are mirrored both ways, so (0,0) of a 2 by 3 building becomes (1,2); otherwise
		// the offset stays.
		new_offset = koord((sint16)(besch->get_b(0) - offset.x - 1), (sint16)(besch->get_h(0) - offset.y - 1));
	}
	// Checked before get_tile is asked. If the turned square does not exist, the old tile stays
	// and the map is barred from saving.
	if (new_layout >= layouts || new_offset.x < 0 || new_offset.y < 0 || new_offset.x >= besch->get_b(new_layout) ||
	    new_offset.y >= besch->get_h(new_layout)) {
		welt->set_nosave();
		return;
	}
	// set_tile restarts the age, which a turn of the map must not change.
	uint32 const started = construction_start;
	set_tile(besch->get_tile(new_layout, new_offset.x, new_offset.y), false);
	construction_start = started;
	if (besch->get_utyp() == haus_besch_t::hafen || tile->has_image()) {
		return;
	}
	if (is_factory) {
		welt->set_nosave();
	}
	else if (new_offset != koord(0, 0)) {
		welt->set_nosave_warning();
	}
}


void gebaeude_t::entferne(spieler_t* sp)
{
	// Nobody pays while the whole map goes, and the neighbours go too.
	if (!tile || welt->is_tearing_down()) {
		return;
	}
	haus_besch_t const* const besch = tile->get_besch();
	sint64 cost = welt->get_settings().cost_multiply_remove_haus;
	if (besch->get_utyp() < 8) {
		// A level of 2 costs three times the setting.
		cost *= besch->get_level() + 1;
	}
	spieler_t::book_unless_public(sp, cost, get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	if (besch->get_all_layouts() > 1 && besch->get_typ() == haus_besch_t::unbekannt) {
		int const layout = tile->get_layout();
		sint8 const h = umgebung_t::tile_height ? umgebung_t::tile_height : 16;
		grund_t const* const here = welt->lookup(get_pos());
		sint8 const s = here ? (sint8)(here->get_weg_yoff() / h) : 0;
		// The lowest layout bit gives the direction of the row: odd layouts have their neighbours
		// along x, even ones along y.
		koord const steps[2] = { layout & 1 ? koord(1, 0) : koord(0, 1), layout & 1 ? koord(-1, 0) : koord(0, -1) };
		int const end_bits[2] = { 4, 2 };
		for (int n = 0; n < 2; n++) {
			koord const k = get_pos().get_2d() + steps[n];
			// The neighbour is first sought at the height this square's way reaches. Failing that,
			// ground one level lower counts only if its own way rises by exactly one level. From z
			// 5 without a raised way, z 5 is tried, then z 4.
			grund_t const* gr = welt->lookup(koord3d(k, (sint8)(get_pos().z + s)));
			if (!gr) {
				gr = welt->lookup(koord3d(k, (sint8)(get_pos().z + s - 1)));
				if (gr && gr->get_weg_yoff() / h != 1) {
					gr = nullptr;
				}
			}
			gebaeude_t* const neighbour = gr ? gr->find<gebaeude_t>() : nullptr;
			if (!neighbour || !neighbour->tile) {
				continue;
			}
			haus_besch_t const* const nb = neighbour->tile->get_besch();
			int const nl = neighbour->tile->get_layout();
			if (nb->get_all_layouts() > 4 && (nl & 1) == (layout & 1)) {
				koord const o = neighbour->tile->get_offset();
				// The neighbour gets the bit for the side on which this building disappears:
				// layout 1 becomes 5 on the first step and 3 on the second. It shows no
				// construction picture.
				neighbour->set_tile(nb->get_tile(nl | end_bits[n], o.x, o.y), false);
			}
		}
	}
	mark_images_dirty();
}


char const* gebaeude_t::get_name() const
{
	if (fabrik_t const* const fab = get_fabrik()) {
		return fab->get_name();
	}
	if (!tile) {
		return "Gebaeude";
	}
	haus_besch_t const* const besch = tile->get_besch();
	if (besch->get_typ() != haus_besch_t::unbekannt) {
		return "Gebaeude";
	}
	switch (besch->get_utyp()) {
		case haus_besch_t::sehenswuerdigkeit_stadt: return "Besonderes Gebaeude";
		case haus_besch_t::sehenswuerdigkeit: return "Sehenswuerdigkeit";
		case haus_besch_t::denkmal: return "Denkmal";
		case haus_besch_t::rathaus: return "Rathaus";
		default: return "Gebaeude";
	}
}


int gebaeude_t::get_passagier_level() const
{
	if (!tile) {
		return 0;
	}
	haus_besch_t const* const besch = tile->get_besch();
	if (get_stadt()) {
		// Multiplied before dividing, to lose less in rounding: level 10 gives 16 >> 2 = 4, and a
		// factor of 10 makes it 40 / 16 = 2.
		return ((besch->get_level() + 6) >> 2) * welt->get_settings().get_passenger_factor() / 16;
	}
	// Outside a city the whole building counts: level 4 on 2 by 3 squares gives 24.
	return besch->get_level() * besch->get_b(0) * besch->get_h(0);
}


int gebaeude_t::get_post_level() const
{
	if (!tile) {
		return 0;
	}
	haus_besch_t const* const besch = tile->get_besch();
	if (get_stadt()) {
		return ((besch->get_post_level() + 5) >> 2) * welt->get_settings().get_passenger_factor() / 16;
	}
	return besch->get_post_level() * besch->get_b(0) * besch->get_h(0);
}


gebaeude_t* gebaeude_t::get_first_tile()
{
	if (!tile) {
		return this;
	}
	haus_besch_t const* const besch = tile->get_besch();
	int const layout = tile->get_layout();
	koord const size = besch->get_groesse(layout);
	koord3d at;
	int const turn = hausbauer_t::placement_of(welt, this, at);
	koord const origin = at.get_2d();
	// Walks column by column and looks at what really stands on the map. Comparing the tile keeps
	// a different building on that square from being returned; if nothing matches, this square
	// answers for itself.
	for (sint16 x = 0; x < size.x; x++) {
		for (sint16 y = 0; y < size.y; y++) {
			haus_tile_besch_t const* const d = besch->get_tile(layout, x, y);
			if (!d || !d->has_image()) {
				continue;
			}
			grund_t const* const gr = welt->lookup(koord3d(origin + hausbauer_t::tile_place(size, turn, x, y), get_pos().z));
			gebaeude_t* const g = gr ? gr->find<gebaeude_t>() : nullptr;
			if (g && g->tile == d) {
				return g;
			}
		}
	}
	return this;
}


bool gebaeude_t::is_lead_tile() const
{
	if (!tile) {
		return false;
	}
	haus_besch_t const* const besch = tile->get_besch();
	int const layout = tile->get_layout();
	koord const size = besch->get_groesse(layout);
	// Goes row by row through the descriptor alone, so exactly one square of each building leads,
	// whatever else is loaded so far. A building without images is led by its square at (0,0).
	for (sint16 y = 0; y < size.y; y++) {
		for (sint16 x = 0; x < size.x; x++) {
			haus_tile_besch_t const* const t = besch->get_tile(layout, x, y);
			if (t && t->has_image()) {
				return t == tile;
			}
		}
	}
	return tile->get_offset() == koord(0, 0);
}


void gebaeude_t::info(cbuffer_t& buf) const
{
	ding_t::info(buf);
	if (get_fabrik()) {
		return;
	}
	if (construction_shown) {
		buf.append(translator::translate("Baustelle"));
		buf.append("\n");
		return;
	}
	if (!tile) {
		return;
	}
	haus_besch_t const* const besch = tile->get_besch();
	char const* const name = besch->get_name();
	if (name) {
		char const* const text = translator::translate(name);
		if (text == name || strcmp(text, name) == 0) {
			static char const* const kinds[] = { "residential house", "shops and stores", "industrial building" };
			buf.append(besch->get_typ() < 3 ? translator::translate(kinds[besch->get_typ()]) : name);
		}
		else {
			// Single line breaks become blanks; pairs stay; none at the end.
			size_t end = strlen(text);
			while (end > 0 && text[end - 1] == '\n') {
				end--;
			}
			for (size_t i = 0; i < end; i++) {
				// Reading i + 1 is within bounds, as i stays below end and the text is closed by a
				// zero. "a\nb\n\nc\n" becomes "a b", an empty line and "c".
				if (text[i] == '\n' && text[i + 1] == '\n') {
					buf.append("\n\n");
					i++;
				}
				else {
					char const c[2] = { text[i] == '\n' ? ' ' : text[i], 0 };
					buf.append(c);
				}
			}
		}
	}
	buf.append("\n\n");
	if (besch->get_utyp() <= haus_besch_t::firmensitz) {
		buf.printf("%s: %d\n", translator::translate("Passagierrate"), get_passagier_level());
		buf.printf("%s: %d\n", translator::translate("Postrate"), get_post_level());
	}
	buf.printf("%s%u", translator::translate("\nBauzeit von"), (unsigned)(besch->get_intro_year_month() / 12));
	if (besch->get_retire_year_month() != 36000) {
		buf.printf("%s%u", translator::translate("\nBauzeit bis"), (unsigned)(besch->get_retire_year_month() / 12));
	}
	buf.append("\n");
	if (get_player_nr() == PLAYER_UNOWNED) {
		// A setting of -10000 and a level of 2 show 300.
		sint64 const cost = -(welt->get_settings().cost_multiply_remove_haus * (besch->get_level() + 1)) / 100;
		buf.printf("\n%s: %ld$\n", translator::translate("Wert"), (long)cost);
	}
	if (char const* const maker = besch->get_copyright()) {
		buf.append("\n");
		char const* const key = "Constructed by %s";
		char const* const text = translator::translate(key);
		// The translation serves as a format string, so it is used only if its placeholders match
		// those of the key.
		buf.printf(cbuffer_t::check_format_strings(key, text) ? text : key, maker);
	}
}


void gebaeude_t::zeige_info()
{
	if (fabrik_t* const fab = get_fabrik()) {
		fab->zeige_info();
		return;
	}
	if (!tile) {
		return;
	}
	uint32 const open = win_count();
	bool const special = ist_firmensitz() || ist_rathaus();
	if (ist_firmensitz() && get_besitzer()) {
		money_frame_t* const frame = new money_frame_t(get_besitzer());
		// A negative result means the window was not taken over, so the frame is still ours to
		// delete.
		if (win_open(frame, WIN_PLAIN, money_frame_t::FIRST_MAGIC + get_besitzer()->get_player_nr()) < 0) {
			delete frame;
		}
	}
	if (ist_rathaus()) {
		if (stadt_t* const city = welt->find_nearest_city(get_pos().get_2d())) {
			city->zeige_info();
		}
	}
	// Town halls and headquarters show the plain info only if it is switched on and the calls
	// above have not raised the number of windows.
	if (!tile->get_besch()->ist_ohne_info() && (!special || (umgebung_t::townhall_info && win_count() == open))) {
		// The base method is named outright, since a plain call would come back to this one.
		get_first_tile()->ding_t::zeige_info();
	}
}


void gebaeude_t::laden_abschliessen()
{
	// A factory's tiles are never saved: the loaded factory built them anew,
	// and building charged their maintenance already.
	if (!is_factory) {
		change_maintenance(+1);
	}
	if (!tile || is_factory) {
		return;
	}
	if (!tile->get_besch()->is_connected_with_town()) {
		link.stadt = nullptr;
		return;
	}
	// The first tile brings the whole building into its city, or into the
	// nearest one when none was stored.
	if (is_lead_tile()) {
		stadt_t* const city = link.stadt ? link.stadt : welt->find_nearest_city(get_pos().get_2d());
		// Cleared first, so that add_gebaeude_to_stadt gets a building without a city.
		link.stadt = nullptr;
		if (city) {
			city->add_gebaeude_to_stadt(this, true);
		}
	}
}


haus_tile_besch_t const* gebaeude_t::find_replacement(karte_t* welt, char const* name, int index, koord3d pos)
{
	char const* const who = "gebaeude_t::rdwr()";
	char const* const compat = translator::get_compat_name(name);
	if (haus_tile_besch_t const* const t = hausbauer_t::get_tile_by_name(compat, (uint32)index)) {
		program_log->message(who, "%s replaced by %s, tile %i", name, compat, index);
		return t;
	}
	program_log->message(who, "neither %s nor %s, tile %i not found, try other replacement", compat, name, index);
	static char const* const stops[] = { "TrainStop", "BusStop", "ShipStop", "PostOffice", "StationBlg" };
	for (char const* const stop : stops) {
		if (strstr(name, stop)) {
			if (haus_tile_besch_t const* const t = hausbauer_t::get_tile_by_name(stop, (uint32)index)) {
				return t;
			}
			// Only the first matching stop name is tried; if it has no such tile, the search goes
			// on with level and kind.
			break;
		}
	}
	// Old city buildings were named by level and kind: "123WOHN", "R00_5".
	old_kind kind = old_kind::none;
	int level = 0;
	int const n = leading_number(name);
	if (n > 0) {
		// The kind is looked for after exactly three characters: "123WOHN" is residential with
		// level 122. Any other name with a leading number counts as commercial.
		kind = text_at(name, 3, "WOHN") ? old_kind::residential : text_at(name, 3, "FAB") ? old_kind::industrial
		                                                                                 : old_kind::commercial;
		level = n - 1;
	}
	else if (strlen(name) > 3 && name[3] == '_') {
		// "R00_5" takes the number after the last underscore: residential, level 4. Without a
		// number above 0 the kind stays none.
		int const m = leading_number(strrchr(name, '_') + 1);
		if (m > 0) {
			switch (toupper((unsigned char)name[0])) {
				case 'I': kind = old_kind::industrial; break;
				case 'R': kind = old_kind::residential; break;
				case 'C': kind = old_kind::commercial; break;
				default: break;
			}
		}
		level = m - 1;
	}
	if (kind == old_kind::none) {
		program_log->warning("gebaeude_t::rwdr", "description %s for building at %d,%d not found (will be removed)!", name,
		                     pos.x, pos.y);
		karte_t::note_missing_pak(name, karte_t::MISSING_BUILDING);
		return nullptr;
	}
	uint16 const time = welt->get_timeline_year_month();
	int const climate = welt->get_climate(pos.z);
	haus_besch_t const* besch = nullptr;
	char const* what = "";
	switch (kind) {
		case old_kind::residential:
			besch = hausbauer_t::pick_residential(level, time, climate);
			// If nothing suits the month and climate, a second search goes without them, so that
			// an old game keeps a building here.
			besch = besch ? besch : hausbauer_t::pick_residential(level, 0, 8);
			what = "residence";
			break;
		case old_kind::commercial:
			besch = hausbauer_t::pick_commercial(level, time, climate);
			besch = besch ? besch : hausbauer_t::pick_commercial(level, 0, 8);
			what = "commercial";
			break;
		default:
			besch = hausbauer_t::pick_industrial(level, time, climate);
			// The second search for industry turns to commercial buildings.
			besch = besch ? besch : hausbauer_t::pick_commercial(level, 0, 8);
			what = "industrie";
			break;
	}
	if (!besch) {
		return nullptr;
	}
	program_log->message("gebaeude_t::rwdr", "replace unknown building %s with %s level %i by %s", name, what, level,
	                     besch->get_name());
	return besch->get_tile(0);
}


void gebaeude_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "gebaeude_t");
	ding_t::rdwr(file);
	char name[128];
	name[0] = 0;
	sint16 index = 0;
	if (file->is_saving()) {
		// A factory rebuilds its own buildings; the object list skips them.
		kol_assert(!is_factory);
		kol_assert(tile);
		snprintf(name, sizeof(name), "%s", tile->get_besch()->get_name());
		index = (sint16)tile->get_index();
	}
	file->rdwr_str(name, sizeof(name));
	file->rdwr_i16(index);
	file->rdwr_i32(construction_start);
	if (file->is_loading()) {
		tile = hausbauer_t::get_tile_by_name(name, (uint32)index);
		if (!tile) {
			tile = find_replacement(welt, name, index, get_pos());
		}
		if (tile && tile->get_besch()->get_utyp() == haus_besch_t::denkmal) {
			hausbauer_t::denkmal_gebaut(tile->get_besch());
		}
		if (tile) {
			hide_ground = tile->has_image() && !tile->get_besch()->ist_mit_boden();
		}
	}
	if (file->get_version() < 99006) {
		// Older records hold one more byte. It must be read to keep the following fields in place,
		// but its value is dropped.
		uint8 old_flag = in_sync_list;
		file->rdwr_i8(old_flag);
	}
	if (file->get_version() > 99013) {
		weighted_vector_tpl<stadt_t*> const& cities = welt->get_staedte();
		sint32 city = -1;
		// The city is stored as its index in the world's list, -1 for none, so the cities must be
		// in the same order when buildings are loaded.
		if (file->is_saving() && get_stadt() && cities.is_contained(get_stadt())) {
			city = (sint32)cities.index_of(get_stadt());
		}
		file->rdwr_i32(city);
		if (file->is_loading() && city != -1) {
			if (city < 0 || (uint32)city >= cities.get_count()) {
				// A damaged index: the nearest city takes the building instead.
				program_log->warning("gebaeude_t::rdwr()", "city %i of %u does not exist", city, cities.get_count());
			}
			else if (!tile || (tile->get_besch()->is_connected_with_town() && is_lead_tile())) {
				// Only the first tile brings its building into the city (laden_abschliessen);
				// the others join with it, so none keeps a city that does not list it.
				link.stadt = cities[(uint32)city];
			}
		}
	}
	if (file->is_loading()) {
		// The list flag starts at 0 whatever the record said; the constructor registers the
		// building afterwards if its tile is animated.
		anim_phase = 0;
		anim_elapsed = 0;
		in_sync_list = 0;
		if (tile && tile->get_besch()->ist_ausflugsziel()) {
			welt->add_attraction(this);
		}
	}
}
