/*
 * Runs road signs, signals, traffic lights and private-way signs as one class, told apart by the
 * descriptor and by stepped. set_dir puts the direction mask on the way and calls calc_bild, which
 * gathers images and offsets in a placement_t and hands them to apply. Objects with stepped set
 * are in the world's sync list, where sync_step switches their images. On a private way the two
 * phase bytes hold a player mask instead of times, so code that touches them must ask
 * is_private_way first. The descriptors live in one table keyed by name.
 */
#include "roadsign.h"
#include "../dataobj/scenario.h"

#include <cstring>

#include "../besch/besch_registry.h"
#include "../besch/roadsign_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../gui/privatesign_info.h"
#include "../gui/trafficlight_info.h"
#include "../gui/win_open_for.h"
#include "../kolgraph16_draw.h"
#include "../kolgraph16_images.h"
#include "../kolwerkz.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

namespace {

// A static inside the function exists from the first call on, whatever order other static objects
// are set up in.
stringhashtable_tpl<roadsign_besch_t const*>& sign_table()
{
	static stringhashtable_tpl<roadsign_besch_t const*> table;
	return table;
}

// The kinds that limit their way's directions. set_dir sets the mask and the destructor clears it
// by this same set; if the two differed, a mask could outlive its sign.
constexpr uint8 one_way_or_signal = roadsign_besch_t::ONE_WAY | roadsign_besch_t::SIGN_SIGNAL |
                                    roadsign_besch_t::SIGN_PRE_SIGNAL | roadsign_besch_t::SIGN_LONGBLOCK_SIGNAL;

uint16 image_or_none(roadsign_besch_t const* besch, uint32 i)
{
	// get_bild_nr takes a uint8, so index 256 would wrap round to image 0.
	return i > 0xFF ? ding_t::IMG_NONE : besch->get_bild_nr((uint8)i);
}

} // namespace

roadsign_t::roadsign_t(karte_t* welt_, spieler_t* sp, koord3d pos, ribi_t::ribi dir_, roadsign_besch_t const* besch_) :
	ding_t(welt_, pos), besch(besch_)
{
	init_images();
	dir = dir_ & 15;
	zustand = rot;
	ticks_ns = ticks_ow = 16;
	ticks_offset = 0;
	set_besitzer(sp);
	// The owner must be set by now, as the mask starts with the owner alone: player 3 gives
	// ticks_ns 8, player 10 gives ticks_ow 4, and from 15 on no bit is set. The way's own
	// direction mask is not touched here; that is left to set_dir.
	if (besch->is_private_way()) {
		uint8 const nr = get_player_nr();
		ticks_ns = ticks_ow = 0;
		if (nr < 8) {
			ticks_ns = (uint8)(1u << nr);
		}
		else if (nr < 15) {
			ticks_ow = (uint8)(1u << (nr - 8));
		}
	}
	compute_stepped();
	if (stepped) {
		welt->add_sync_steppable(this);
	}
}


roadsign_t::roadsign_t(karte_t* welt_, loadsave_t* file) : ding_t(welt_), besch(nullptr)
{
	init_images();
	zustand = rot;
	dir = 0;
	ticks_ns = ticks_ow = 16;
	ticks_offset = 0;
	rdwr(file);
	compute_stepped();
	if (!stepped || !besch) {
		// A record can hold any state from 0 to 3, but calc_bild insists on state 0 for a sign
		// without phases.
		zustand = rot;
	}
	if (stepped) {
		welt->add_sync_steppable(this);
	}
}


void roadsign_t::init_images()
{
	bild = after_bild = IMG_NONE;
	after_xoff = after_yoff = 0;
	stepped = 0;
}


// The destructor leaves the sync list by this flag, so it must not change once the object has
// joined. A private way steps from three images on, because images 2 and 3 are the ones for
// players in the mask. Without a descriptor nothing steps, so a set flag also means besch is not
// null.
void roadsign_t::compute_stepped()
{
	if (!besch) {
		stepped = 0;
		return;
	}
	if (besch->is_private_way()) {
		stepped = besch->get_bild_anzahl() >= 3;
	}
	else {
		stepped = besch->get_bild_anzahl() > 4 && besch->get_wtyp() == road_wt;
	}
}


roadsign_t::~roadsign_t()
{
	grund_t* const gr = welt ? welt->lookup(get_pos()) : nullptr;
	// The mask belongs to the way and would go on limiting directions after the sign is gone. An
	// object flagged off_map leaves the way alone.
	if (besch && (besch->get_flags() & one_way_or_signal) && gr && !get_flag(off_map)) {
		if (weg_t* const w = get_way(gr)) {
			w->set_ribi_maske(0);
		}
		else {
			program_log->error("roadsign_t::~roadsign_t()", "roadsign_t %p was deleted but ground was not a road!", (void*)this);
		}
	}
	if (stepped) {
		welt->remove_sync_steppable(this);
	}
}


weg_t* roadsign_t::get_way(grund_t const* gr) const
{
	if (!gr || !besch) {
		return nullptr;
	}
	waytype_t const wt = besch->get_wtyp();
	return gr->get_weg(as_track_way(wt));
}


waytype_t roadsign_t::get_waytype() const
{
	return besch ? besch->get_wtyp() : invalid_wt;
}


void roadsign_t::entferne(spieler_t* sp)
{
	if (besch) {
		spieler_t::book_unless_public(sp, -(sint64)besch->get_preis(), get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
	}
}


bool roadsign_t::is_free_route(ribi_t::ribi check_dir) const
{
	// The match is exact: a sign with dir north does not answer to north and south together.
	return besch && besch->is_choose_sign() && check_dir == dir;
}


void roadsign_t::set_dir(ribi_t::ribi d)
{
	dir = d & 15;
	grund_t* const gr = welt->lookup(get_pos());
	weg_t* const w = get_way(gr);
	if (w && besch) {
		waytype_t const wt = besch->get_wtyp();
		if (wt != track_wt && wt != monorail_wt && wt != maglev_wt && wt != narrowgauge_wt) {
			w->update_sign_flags();
		}
		if (besch->get_flags() & one_way_or_signal) {
			w->update_sign_flags();
			// Only a single direction makes a mask. A sign turned to two directions sets 0, which
			// lifts the limit it set before.
			w->set_ribi_maske(ribi_t::ist_einfach(d) ? d : 0);
			program_log->message("roadsign_t::set_dir()", "ribi %i", d);
		}
	}
	// The old images must be marked before they are forgotten below, or their pixels would stay on
	// the screen.
	mark_image_dirty(bild, 0);
	if (after_bild != IMG_NONE) {
		// The after image is drawn with its own offsets.
		sint8 const old_x = get_xoff();
		set_xoff(after_xoff);
		mark_image_dirty(after_bild, (sint16)(after_yoff - get_yoff()));
		set_xoff(old_x);
	}
	// calc_bild returns early when there is no ground or descriptor; the sign then stays without
	// an image instead of keeping an old one.
	bild = after_bild = IMG_NONE;
	calc_bild();
}


uint8 roadsign_t::private_image_index() const
{
	// Images 0 and 1 are for players outside the mask, 2 and 3 for those in it. For a sign with
	// north in dir and an active player in the mask the result is 2, so it depends on who is
	// looking at the map.
	uint8 i = (dir & ribi_t::north) ? 0 : 1;
	if (get_player_mask() & (1u << (welt->get_active_player_nr() & 15))) {
		i += 2;
	}
	return i;
}


bool roadsign_t::sync_step(long)
{
	if (!besch) {
		return true;
	}
	if (besch->is_private_way()) {
		// Worked out anew on each step, since the active player can change without the sign being
		// told.
		uint8 const i = private_image_index();
		if (i >= 2) {
			mark_image_dirty(bild, 0);
		}
		bild = besch->get_bild_nr(i);
		return true;
	}
	// Phases summing to 0 come only from a damaged command or savegame;
	// they count as one unit and keep north-south green.
	uint32 const cycle = (uint32)ticks_ns + ticks_ow;
	// One phase unit is 1024 ms. With phases 16 and 16 and no offset, 20480 ms gives t = 20 and r
	// = 20, which is past the first 16, so an unturned map is in state 1, east-west.
	uint32 const t = welt->get_zeit_ms() / 1024u + ticks_offset;
	uint32 const r = t % (cycle ? cycle : 1);
	// The cycle starts with the road that ran north-south on the unturned
	// map; after an odd number of quarter turns it runs east-west and its
	// phase length sits in ticks_ow.
	bool const turned = welt->get_settings().get_rotation() & 1;
	uint8 const first = turned ? ticks_ow : ticks_ns;
	uint8 s = r >= first && cycle ? 1 : 0;
	if (turned) {
		// With ticks_ow 20 on a turned map, r = 5 gives 0 above and 1 after the flip, the
		// east-west state.
		s ^= 1;
	}
	// States 2 and 3 from a record never equal s, so the first step replaces them.
	if (s != zustand) {
		zustand = s;
		dir = s == 0 ? (ribi_t::north | ribi_t::south) : (ribi_t::east | ribi_t::west);
		calc_bild();
	}
	return true;
}


void roadsign_t::rotate90()
{
	ding_t::rotate90();
	// Swapping a private way's bytes would pass the right of way from player 0 to player 8, as
	// they are a player mask. For a light, the state and the phase lengths must turn together.
	if (stepped && !besch->is_private_way()) {
		zustand = (zustand + 1) & 1;
		uint8 const ns = ticks_ns;
		ticks_ns = ticks_ow;
		ticks_ow = ns;
	}
	dir = ribi_t::rotate90(dir);
}


// Sets the starting heights that the placing methods add to. On a slope the two sides of the way
// differ by a level, so one of the two images is raised by tile_height; driving on the left swaps
// the sides, hence the reversed slope.
void roadsign_t::vertical_base(grund_t const* gr, bool left, placement_t& p)
{
	sint8 slope = gr->get_weg_hang();
	sint8 const h = umgebung_t::tile_height;
	if (slope == 0) {
		p.yo = p.after_yoff = (sint8)-gr->get_weg_yoff();
		return;
	}
	if (left) {
		slope = (sint8)ribi_t::rueckwaerts((ribi_t::ribi)slope);
	}
	if (slope == 9 || slope == 3) {
		p.yo = (sint8)-h;
		p.after_yoff = 0;
	}
	else {
		p.yo = 0;
		p.after_yoff = (sint8)-h;
	}
}


ribi_t::ribi roadsign_t::outside_faces(grund_t const* gr, ribi_t::ribi m)
{
	bool const portal = gr->ist_tunnel() && gr->ist_karten_boden();
	bool const view_shows_it = grund_t::underground_mode == 0 ||
	                           (grund_t::underground_mode == 2 && gr->get_hoehe() < grund_t::underground_level);
	if (!portal || !view_shows_it) {
		return m;
	}
	sint8 const slope = gr->get_grund_hang();
	// Keeps the two directions on one side of the portal: with m = 5, slope 9 leaves 1 and slope
	// 12 leaves 4.
	return (ribi_t::ribi)(slope == 9 || slope == 3 ? m & 3 : m & 12);
}


void roadsign_t::place_faces(roadsign_besch_t const* besch, ribi_t::ribi m, bool left, uint16 base, placement_t& p)
{
	auto img = [&](uint16 k) { return image_or_none(besch, (uint32)base + k); };
	// The order of the tests decides which slot an image gets. North takes the after image unless
	// east has it, and south takes bild unless west has it. North with south gives after 0 and
	// bild 1; north with east gives after 3 and bild 0. With all four set, west overwrites north,
	// and the result is bild 2 and after 1.
	if (!left) {
		if (m & ribi_t::east) {
			p.after = img(3);
		}
		if (m & ribi_t::north) {
			(p.after == IMG_NONE ? p.after : p.bild) = img(0);
		}
		if (m & ribi_t::west) {
			p.bild = img(2);
		}
		if (m & ribi_t::south) {
			(p.bild == IMG_NONE ? p.bild : p.after) = img(1);
		}
		return;
	}
	// For driving on the left the images move across the road. The x offsets are set outright,
	// while the y offsets add to the heights from vertical_base. North with south puts image 0 in
	// bild at x -24 and image 1 in the after image at x 24.
	if (m & ribi_t::east) {
		p.bild = img(3);
		p.xo = 24;
		p.yo = (sint8)(p.yo - 16);
	}
	if (m & ribi_t::north) {
		if (p.bild == IMG_NONE) {
			p.bild = img(0);
			p.xo = -24;
			p.yo = (sint8)(p.yo - 16);
		}
		else {
			p.after = img(0);
			p.after_xoff = -24;
			p.after_yoff = (sint8)(p.after_yoff - 16);
		}
	}
	if (m & ribi_t::west) {
		p.after = img(2);
		p.after_xoff = -24;
		p.after_yoff = (sint8)(p.after_yoff + 16);
	}
	if (m & ribi_t::south) {
		if (p.after == IMG_NONE) {
			p.after = img(1);
			p.after_xoff = 24;
			p.after_yoff = (sint8)(p.after_yoff + 16);
		}
		else {
			p.bild = img(1);
			p.xo = 24;
			p.yo = (sint8)(p.yo + 16);
		}
	}
}


void roadsign_t::traffic_light_images(grund_t const* gr, bool left, placement_t& p) const
{
	weg_t const* const road = gr->get_weg(road_wt);
	if (!road) {
		return;
	}
	// The unmasked directions are needed, so that a sign's mask on the road does not make an arm
	// lose its light.
	ribi_t::ribi const a = road->get_ribi_unmasked();
	// Each state has its own block of eight images. At a full crossing with driving on the right,
	// images 4 and 5 are used, or 12 and 13 while dir holds north.
	uint16 const g = (dir & ribi_t::north) ? 8 : 0;
	auto img = [&](uint16 k) { return image_or_none(besch, (uint32)g + k); };
	bool const n = a & ribi_t::north, e = a & ribi_t::east, s = a & ribi_t::south, w = a & ribi_t::west;
	if (!left) {
		if (s && e) {
			p.after = img(4);
		}
		else if (s) {
			p.after = img(0);
		}
		else if (e) {
			p.after = img(2);
		}
		if (w && n) {
			p.bild = img(5);
		}
		else if (w) {
			p.bild = img(3);
		}
		else if (n) {
			p.bild = img(1);
		}
		return;
	}
	// Driving on the left pairs the arms differently, north with east and west with south, and has
	// images 6 and 7 for these pairs. A lone arm borrows the right-hand image and shifts it by 30
	// and 14 to the other side.
	if (n && e) {
		p.after = img(6);
	}
	else if (n) {
		p.after = img(1);
		p.after_xoff = (sint8)(p.after_xoff + 30);
		p.after_yoff = (sint8)(p.after_yoff + 14);
	}
	else if (e) {
		p.after = img(2);
		p.after_xoff = (sint8)(p.after_xoff - 30);
		p.after_yoff = (sint8)(p.after_yoff + 14);
	}
	if (w && s) {
		p.bild = img(7);
	}
	else if (w) {
		p.bild = img(3);
		p.xo = (sint8)(p.xo + 30);
		p.yo = (sint8)(p.yo - 14);
	}
	else if (s) {
		p.bild = img(0);
		p.xo = (sint8)(p.xo - 30);
		p.yo = (sint8)(p.yo - 14);
	}
}


void roadsign_t::apply(placement_t const& p)
{
	bild = p.bild;
	after_bild = p.after;
	after_xoff = p.after_xoff;
	after_yoff = p.after_yoff;
	set_xoff(p.xo);
	set_yoff(p.yo);
}


void roadsign_t::calc_bild()
{
	set_flag(dirty);
	grund_t const* const gr = welt->lookup(get_pos());
	if (!gr || !besch) {
		return;
	}
	after_xoff = after_yoff = 0;
	// Choose signs keep the right-hand layout even where traffic drives on the left.
	bool const left = besch->get_wtyp() == road_wt && !besch->is_choose_sign() && welt->get_settings().is_drive_left();
	placement_t p;
	if (besch->is_private_way()) {
		p.bild = besch->get_bild_nr(private_image_index());
		sint8 const slope = gr->get_weg_hang();
		if (slope == 0) {
			p.yo = (sint8)-gr->get_weg_yoff();
		}
		else if (slope == 6 || slope == 3) {
			p.yo = (sint8)-umgebung_t::tile_height;
		}
		apply(p);
		return;
	}
	vertical_base(gr, left, p);
	// Lights must leave before the check below, because their state may be 1.
	if (stepped) {
		traffic_light_images(gr, left, p);
		apply(p);
		return;
	}
	// A sign without phases has no state; loading makes sure of it.
	kol_assert(zustand == 0);
	place_faces(besch, outside_faces(gr, dir), left, 0, p);
	// Such a sign must not cover vehicles, so its front image goes to the back. Only the image
	// moves; it is drawn with the offsets of bild.
	if ((besch->get_flags() & roadsign_besch_t::ONLY_BACKIMAGE) && p.after != IMG_NONE) {
		p.bild = p.after;
		p.after = IMG_NONE;
	}
	apply(p);
}


void roadsign_t::display_after_image(sint16 xpos, sint16 ypos, bool) const
{
	if (after_bild == IMG_NONE) {
		return;
	}
	int const r = current_tile_width;
	// Offsets are kept for a tile 64 pixels wide and scaled to the current one: at width 128, an
	// offset of 24 becomes 48.
	int const x = xpos + ((r * after_xoff) >> 6);
	int const y = ypos + ((r * after_yoff) >> 6);
	bool const is_dirty = get_flag(dirty);
	uint8 const owner = get_player_nr();
	if (owner == PLAYER_UNOWNED) {
		display_normal(after_bild, x, y, 0, true, is_dirty);
	}
	else if (show_owner) {
		spieler_t const* const sp = get_besitzer();
		uint16 const colour = (uint16)((sp ? sp->get_player_color1() + 2 : 2) | 0x6800);
		display_blend(after_bild, x, y, owner, colour, false, true);
	}
	else {
		display_color(after_bild, x, y, owner, true, is_dirty);
	}
}


void roadsign_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "roadsign_t");
	ding_t::rdwr(file);
	uint32 const version = file->get_version();
	uint8 ns = ticks_ns, ow = ticks_ow;
	if (version > 102002) {
		file->rdwr_i8(ns);
		file->rdwr_i8(ow);
	}
	else {
		// Older records have a single byte here. It must still pass through the file, or
		// everything after it would be off by one byte.
		uint8 ignored = 0;
		file->rdwr_i8(ignored);
		ns = ow = 16;
	}
	uint8 offset = ticks_offset;
	if (version > 110006) {
		file->rdwr_i8(offset);
	}
	else {
		offset = 0;
	}
	// Saving at a version without phases or offset leaves the running light be.
	if (file->is_loading()) {
		ticks_ns = ns;
		ticks_ow = ow;
		ticks_offset = offset;
	}
	uint8 z = zustand;
	file->rdwr_i8(z);
	zustand = z & 3;
	uint8 d = dir;
	file->rdwr_i8(d);
	if (file->is_loading() && version < 89000) {
		d = ribi_t::rueckwaerts(d);  // old signs stored the way they face
	}
	dir = d & 15;

	char name[128];
	name[0] = 0;
	if (file->is_saving()) {
		kol_assert(besch);
		snprintf(name, sizeof(name), "%s", besch->get_name());
	}
	file->rdwr_str(name, sizeof(name));
	if (!file->is_loading()) {
		return;
	}
	koord3d const pos = get_pos();
	besch = find_besch(name);
	// If the compatible name fails too, besch stays null: the object joins no sync list, finds no
	// way and shows no image.
	if (!besch) {
		char const* const compat = translator::get_compat_name(name);
		besch = find_besch(compat);
		if (besch) {
			program_log->warning("roadsign_t::rwdr", "roadsign/signal %s at %d,%d replaced by %s", name, pos.x, pos.y,
			                     besch->get_name());
		}
		else {
			program_log->warning("roadsign_t::rwdr", "description %s for roadsign/signal at %d,%d not found! (may be ignored)",
			                     name, pos.x, pos.y);
			karte_t::note_missing_pak(name, karte_t::MISSING_SIGN);
		}
	}
	// 253 has every bit but bit 1 set, and 255 covers the players from 8 up. This also replaces
	// phase bytes read from records above 102002, up to and including 110006.
	if (besch && besch->is_private_way() && version <= 110006) {
		// Older games had no mask: every player but the public one passes.
		ticks_ns = 253;
		ticks_ow = 255;
	}
}


void roadsign_t::laden_abschliessen()
{
	grund_t const* const gr = welt->lookup(get_pos());
	weg_t* const w = get_way(gr);
	if (!w) {
		program_log->error("roadsign_t::laden_abschliessen", "roadsing: way/ground missing at %i,%i => ignore", get_pos().x,
		                   get_pos().y);
		return;
	}
	// The loading constructor sets neither the way's mask nor the images, as both need the way on
	// its ground. Passing the sign's own direction makes up for that.
	set_dir(dir);
	// set_dir skips this for rail signs that do not limit directions, so it is done here for all
	// kinds.
	w->update_sign_flags();
}


void roadsign_t::info(cbuffer_t& buf) const
{
	ding_t::info(buf);
	if (besch && besch->is_private_way()) {
		buf.append("\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
		return;
	}
	buf.append(translator::translate("Roadsign"));
	buf.append("\n");
	if (besch && besch->is_single_way()) {
		buf.append(translator::translate("\nsingle way"));
	}
	if (besch && besch->get_min_speed() != 0) {
		// Adding 511 before dividing by 1024 rounds to the nearest number: a speed of 640 gives
		// 51711 / 1024, shown as 50.
		buf.printf("%s%d", translator::translate("\nminimum speed:"), (int)((besch->get_min_speed() * 80u + 511u) / 1024u));
	}
	buf.printf("%s%u\n", translator::translate("\ndirection:"), (unsigned)dir);
	if (stepped) {
		buf.append(translator::translate("\nSet phases:"));
		buf.append("\n\n");
	}
}


void roadsign_t::zeige_info()
{
	win_open_for(this, [this]() -> gui_frame_t* {
		// Asked first, because a private way can be stepped as well and would otherwise open the
		// traffic light window.
		if (besch && besch->is_private_way()) {
			return new privatesign_info_t(this);
		}
		if (stepped) {
			return new trafficlight_info_t(this);
		}
		return new ding_infowin_t(this);
	});
}


bool roadsign_t::register_besch(roadsign_besch_t const* besch)
{
	// The names must be compared before the older descriptor is dropped, as its name cannot be
	// read afterwards.
	if (standard_signal && !strcmp(standard_signal->get_name(), besch->get_name())) {
		standard_signal = nullptr;  // freed below
	}
	drop_overlaid_besch(sign_table(), besch, "roadsign_t::register_besch()");
	give_builder<wkz_roadsign_t>(besch, true);
	sign_table().put(besch->get_name(), besch);
	// The flags must equal SIGN_SIGNAL exactly, so a signal with further flags does not qualify.
	// Of several that do, the last one registered stays the standard.
	if (besch->get_wtyp() == track_wt && besch->get_flags() == roadsign_besch_t::SIGN_SIGNAL) {
		standard_signal = besch;
	}
	return true;
}


bool roadsign_t::alles_geladen()
{
	if (sign_table().empty()) {
		program_log->message("roadsign_t", "No signs found - feature disabled");
	}
	// An empty table only switches the feature off; loading goes on.
	return true;
}


roadsign_besch_t const* roadsign_t::find_besch(char const* name)
{
	return sign_table().get(name);
}


roadsign_besch_t const* roadsign_t::roadsign_search(uint8 flags, waytype_t wtyp, uint16 year_month)
{
	return first_available_besch(sign_table(), year_month, [=](roadsign_besch_t const* besch) {
		return besch->get_flags() == flags && besch->get_wtyp() == wtyp;
	});
}


bool roadsign_t::compare_signs(roadsign_besch_t const* a, roadsign_besch_t const* b)
{
	// Sorts by waytype, then by choose sign and flags, then by name. A choose sign weighs 120, so
	// with flags 2 it scores 122 and comes after a plain sign with flags 16. The bit of value 8 is
	// left out: flags 1 and 9 tie and go by name.
	int d = (int)a->get_wtyp() - (int)b->get_wtyp();
	if (d == 0) {
		d = 120 * ((int)a->is_choose_sign() - (int)b->is_choose_sign()) + (int)(a->get_flags() & ~8u) -
		    (int)(b->get_flags() & ~8u);
	}
	if (d == 0) {
		return strcmp(a->get_name(), b->get_name()) < 0;
	}
	return d < 0;
}


void roadsign_t::clear_besch()
{
	// The pointer refers to a descriptor in the table and must not outlast it.
	standard_signal = nullptr;
	free_all_besch(sign_table());
}


void roadsign_t::fill_menu(werkzeug_waehler_t* const palette, waytype_t const wt, karte_t* const welt)
{
	// A scenario forbids the tool for a whole waytype, so the palette then gets no sign from here
	// at all.
	if (!welt->get_scenario()->is_tool_allowed(welt->get_active_player(), 0x1014, sint16(wt))) {
		return;
	}
	fill_palette(palette, sign_table(), welt->get_timeline_year_month(),
	             [=](roadsign_besch_t const* b) { return b->get_wtyp() == wt; }, compare_signs);
}
