/*
 * Base behaviour of map objects: creation, loading and saving, removal from the map, the owner
 * line and drawing. The constructors run init() first, which sets the shared world pointer and a
 * neutral state; the loading one then reads the record over it. The destructor takes the object
 * out of its ground's list unless off_map is set, and falls back to a search of the map. Drawing
 * chooses plain, player-coloured or blended images from the owner, show_owner and the highlight
 * flag.
 */
#include "koldings.h"

#include <cstring>

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dataobj/xml_tag.h"
#include "gui/ding_infowin.h"
#include "gui/win_open_for.h"
#include "kolgraph16_draw.h"
#include "kolgraph16_prims.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "utils/kolstring.h"
#include "utils/log.h"
#include "vehicle/vehikel_basis.h"

karte_t* ding_t::welt = nullptr;
koord3d ding_t::loading_square = koord3d::invalid;
bool ding_t::show_owner = false;

namespace {

constexpr uint16 HIGHLIGHT_BLEND = 0x6883;  // level 3 with palette colour 0x83

uint16 owner_blend(spieler_t const* sp)
{
	// The bits of 0x6800 are the blend level, the low ones the palette colour: a first player
	// colour of 8 gives 0x680A. Without a player the colour is 2.
	uint16 const colour = sp ? (uint16)(sp->get_player_color1() + 2) : 2;
	return (uint16)(colour | 0x6800);
}

} // namespace

waytype_t ding_t::depot_waytype(typ const t)
{
	switch (t) {
		case bahndepot: return track_wt;
		case strassendepot: return road_wt;
		case schiffdepot: return water_wt;
		case airdepot: return air_wt;
		case monoraildepot: return monorail_wt;
		case tramdepot: return tram_wt;
		case maglevdepot: return maglev_wt;
		case narrowgaugedepot: return narrowgauge_wt;
		default: return invalid_wt;
	}
}


void ding_t::init(karte_t* welt_)
{
	welt = welt_;
	pos = koord3d::invalid;
	xoff = 0;
	yoff = 0;
	owner_flags = (uint8)(PLAYER_UNOWNED << 4);
	set_flag(dirty);
}


ding_t::ding_t(karte_t* welt_)
{
	init(welt_);
}


ding_t::ding_t(karte_t* welt_, koord3d pos_)
{
	init(welt_);
	pos = pos_;
}


ding_t::ding_t(karte_t* welt_, loadsave_t* file)
{
	init(welt_);
	// A virtual call inside a constructor stays in this class, so only the base record is read
	// here; a subclass has to read its own data itself.
	rdwr(file);
}


ding_t::~ding_t()
{
	win_close_magic(win_magic_of(this));  // no window outlives its object
	// With the world gone or the position outside the map there is no ground to ask, so the map is
	// left alone.
	if (get_flag(off_map) || !welt || !welt->is_within_limits(pos.get_2d())) {
		return;
	}
	grund_t* const gr = welt->lookup(pos);
	if (gr && gr->obj_remove(this)) {
		return;
	}
	program_log->warning("ding_t::~ding_t()", "couldn't remove %p from %d,%d,%d", (void*)this, pos.x, pos.y, pos.z);
	remove_from_map();
}


void ding_t::remove_from_map()
{
	// The object may stand on another ground of the same square, so that square is tried before
	// the costly scan of the whole map.
	grund_t* found = welt->access(pos.get_2d())->find_ground_of_object(this);
	if (!found) {
		koord const size = welt->get_size();
		for (sint16 y = 0; y < size.y && !found; y++) {
			for (sint16 x = 0; x < size.x && !found; x++) {
				found = welt->access(x, y)->find_ground_of_object(this);
			}
		}
	}
	if (!found || !found->obj_remove(this)) {
		return;
	}
	koord3d const at = found->get_pos();
	program_log->warning("ding_t::~ding_t()", "removed %p from %d,%d,%d, but it should have been on %d,%d,%d",
	                     (void*)this, at.x, at.y, at.z, pos.x, pos.y, pos.z);
}


void ding_t::set_pos(koord3d k)
{
	if (k != pos) {
		set_flag(dirty);
		pos = k;
	}
}


spieler_t* ding_t::get_besitzer() const
{
	return welt->get_spieler(get_player_nr());
}


void ding_t::set_besitzer(spieler_t* sp)
{
	set_player_nr(welt->sp2num(sp));
}


void ding_t::rotate90()
{
	pos.rotate90((sint16)(welt->get_size().y - 1));
	if (xoff != 0) {
		// xoff is overwritten before yoff is computed, so its old value is kept. Screen offsets
		// are twice as wide as high: (8, 4) becomes (-8, 4), then (-8, -4).
		sint8 const old_x = xoff;
		xoff = (sint8)(-2 * yoff);
		yoff = (sint8)(old_x / 2);
	}
}


void ding_t::rdwr(loadsave_t* file)
{
	xml_tag_t d(file, "ding_t");
	if (file->get_version() < 101000) {
		pos.rdwr(file);
	}
	else if (file->is_loading() && pos == koord3d::invalid) {
		pos = loading_square;
	}
	if (file->is_loading()) {
		// The three bytes lie in the order of the rdwr_i8() calls below, so both ways must change
		// together. When peek() gives no pointer, those calls read the same record.
		if (uint8 const* const bytes = file->peek(3)) {
			xoff = (sint8)bytes[0];
			yoff = (sint8)bytes[1];
			set_player_nr(bytes[2]);
			file->skip(3);
			return;
		}
	}
	file->rdwr_i8(xoff);
	file->rdwr_i8(yoff);
	sint8 owner = (sint8)get_player_nr();
	file->rdwr_i8(owner);
	if (file->is_loading()) {
		set_player_nr((uint8)owner);
	}
}


void ding_t::info(cbuffer_t& buf) const
{
	char const* text = "";
	uint8 const nr = get_player_nr();
	if (nr == 1) {
		text = translator::translate("Eigenbesitz\n");
	}
	else if (nr == PLAYER_UNOWNED) {
		text = translator::translate("Kein Besitzer\n");
	}
	else if (spieler_t const* const sp = get_besitzer()) {
		text = sp->get_name();
	}
	char owner[256];
	strncpy_terminated(owner, text, sizeof(owner));
	trim_trailing_blanks(owner);
	buf.append(owner);
	// The test covers the whole buffer, so text already there gets the blank line even if the
	// owner text is empty.
	if (buf.len() > 0) {
		buf.append("\n\n");
	}
}


void ding_t::zeige_info()
{
	win_open_for(this, [this] { return new ding_infowin_t(this); });
}


char const* ding_t::ist_entfernbar(spieler_t const* sp)
{
	uint8 const nr = get_player_nr();
	if (nr == PLAYER_UNOWNED || sp == welt->get_spieler(nr) || sp == welt->get_spieler(1)) {
		return nullptr;
	}
	return "Der Besitzer erlaubt das Entfernen nicht";
}


void ding_t::display(sint16 xpos, sint16 ypos) const
{
	uint16 bild = get_bild();
	uint16 const outline = get_outline_bild();
	if (bild == IMG_NONE && outline == IMG_NONE) {
		return;
	}
	int const r = current_tile_width;
	bool const is_dirty = get_flag(dirty);
	int x = xpos;
	int y = ypos;
	if (is_moving()) {
		static_cast<vehikel_basis_t const*>(this)->get_screen_offset(x, y, (sint16)r);
	}
	// Offsets count in 64ths of a tile width: xoff 8 at width 128 moves the image 16 pixels.
	x += (xoff * r) >> 6;
	y += (yoff * r) >> 6;
	// The loop moves y up one tile width per stacked image, while the outline and the highlight
	// need the base height.
	int const y0 = y;
	uint8 const owner = get_player_nr();
	for (int n = 0; bild != IMG_NONE;) {
		if (owner == PLAYER_UNOWNED) {
			display_normal(bild, x, y, 0, true, is_dirty);
		}
		else if (!show_owner) {
			display_color(bild, x, y, owner, true, is_dirty);
		}
		else {
			display_blend(bild, x, y, owner, owner_blend(get_besitzer()), false, is_dirty);
		}
		y -= r;
		n++;
		bild = get_bild(n);
	}
	uint16 const colour = outline == IMG_NONE ? 0 : get_outline_colour();
	// A colour without any level bit in 0x7800 counts as no outline. The highlight is drawn only
	// in that case, never together with an outline.
	if (outline == IMG_NONE || (colour & 0x7800) == 0) {
		if (get_flag(highlighted)) {
			display_blend(get_bild(), x, y0, owner, HIGHLIGHT_BLEND, false, is_dirty);
		}
		return;
	}
	display_blend(outline, x, y0, owner, colour, false, is_dirty);
}


void ding_t::display_after_image(sint16 xpos, sint16 ypos, bool) const
{
	uint16 const bild = get_after_bild();
	if (bild == IMG_NONE) {
		return;
	}
	int const r = current_tile_width;
	bool const is_dirty = get_flag(dirty);
	int const x = xpos + ((xoff * r) >> 6);
	int const y = ypos + ((yoff * r) >> 6);
	uint8 const owner = get_player_nr();
	// The owner tint wins over the highlight here, whereas display() lays the highlight over the
	// tinted image.
	if (owner != PLAYER_UNOWNED && show_owner) {
		display_blend(bild, x, y, owner, owner_blend(get_besitzer()), false, is_dirty);
	}
	else if (get_flag(highlighted)) {
		display_blend(bild, x, y, owner, HIGHLIGHT_BLEND, false, is_dirty);
	}
	else if (owner == PLAYER_UNOWNED) {
		display_normal(bild, x, y, 0, true, is_dirty);
	}
	else {
		display_color(bild, x, y, owner, true, is_dirty);
	}
}


void ding_t::mark_image_dirty(uint16 bild, sint16 yoff_extra) const
{
	// A map torn down whole is drawn again whole.
	if (bild == IMG_NONE || welt->is_tearing_down()) {
		return;
	}
	int const r = tile_raster_width;
	// The display width is divided by r below, so zero must stop here.
	if (r <= 0) {
		return;
	}
	int vx = 0;
	int vy = 0;
	if (is_moving()) {
		static_cast<vehikel_basis_t const*>(this)->get_screen_offset(vx, vy, (sint16)r);
	}
	koord const d = pos.get_2d() - welt->get_world_position() - welt->get_view_ij_offset();
	int const p = (display_get_width() / r) & 1;
	int const h = umgebung_t::tile_height;
	// Isometric projection: r = 64, d = (3, 1) and p = 0 give x = 64 and y = 64 before offsets,
	// height and scrolling are added.
	sint16 const x = (sint16)((d.x - d.y) * (r / 2) + ((xoff * r) >> 6) + vx);
	sint16 const y = (sint16)((d.x + d.y + p) * (r / 4) + (((yoff_extra + yoff - pos.z * h) * r) >> 6) + vy);
	display_mark_img_dirty(bild, x + welt->get_x_off(), y + welt->get_y_off());
}


dummy_ding_t::dummy_ding_t(karte_t* welt_, loadsave_t* file) : ding_t(welt_, file)
{
	// Set after the base constructor, which resets all flags. Deleting the placeholder then
	// searches no map.
	set_flag(off_map);
}
