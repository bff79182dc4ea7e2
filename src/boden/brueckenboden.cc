/*
 * Keeps the ground at a bridge end, which has two slopes: its own and that of the way on it.
 * Loading reads the common ground record first and the way slope after it, then checks that a
 * bridge object is present and puts one in if a way and a fitting descriptor exist. Drawing shows
 * ground only for a visible surface end; elsewhere the ground picture stays empty.
 */
#include "brueckenboden.h"

#include "../bauer/brueckenbauer.h"
#include "../besch/grund_besch.h"
#include "../dataobj/hang.h"
#include "../dataobj/ribi.h"
#include "../dings/bruecke.h"
#include "../kolworld.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../kolgraph16_images.h"
#include "../utils/log.h"
#include "wege/weg.h"

brueckenboden_t::brueckenboden_t(karte_t* welt, koord3d pos, sint8 slope, sint8 way_slope) :
	grund_t(welt, pos),
	weg_hang(way_slope)
{
	grund_hang = slope;
}

brueckenboden_t::brueckenboden_t(karte_t* welt, loadsave_t* file, koord pos) :
	grund_t(welt, pos),
	weg_hang(0)
{
	rdwr(file);
}

void brueckenboden_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "brueckenboden_t");
	grund_t::rdwr(file);
	if (file->get_version() < 88009) {
		// Before 88009 the base record holds no slope and sets it to 0, so this must come after
		// grund_t::rdwr.
		file->rdwr_i8(grund_hang);
	}
	file->rdwr_i8(weg_hang);
	// Only the four corner bits are kept: a read value of 19 becomes 3.
	grund_hang = (sint8)(grund_hang & 15);
	weg_hang = (sint8)(weg_hang & 15);

	// This check runs on saving too, so a bridge added here is already on the ground afterwards
	// but no longer part of the record just written.
	if (!file->is_error() && !suche_obj(ding_t::bruecke)) {
		program_log->error("brueckenboden_t::rdwr()", "no bridge on bridge ground at (%s); try replacement", pos.get_str());
		add_missing_bridge(file->is_loading());
	}
}

void brueckenboden_t::add_missing_bridge(bool loading)
{
	weg_t const* const w = get_weg_nr(0);
	if (!w) {
		return;
	}
	bruecke_besch_t const* const besch = brueckenbauer_t::find_bridge(w->get_waytype(), w->get_max_speed(), 0);
	if (!besch) {
		return;
	}
	// While loading, the ground joins its square only afterwards: the first
	// ground of a still empty square is the surface.
	bool const surface = ist_karten_boden() || (loading && !welt->lookup_kartenboden(pos.get_2d()));
	int piece = -1;
	if (surface) {
		// On the surface, flat ground carries a ramp that follows the slope of the way, and sloped
		// ground a start piece that follows its own. Above the surface piece stays -1, and the
		// directions of the way choose a segment.
		piece = grund_hang == 0 ? bruecke_besch_t::get_ramp(ribi_from_hang(weg_hang))
		                        : bruecke_besch_t::get_start(ribi_from_hang(grund_hang));
	}
	bruecke_besch_t::img_t const img = piece >= 0 ? (bruecke_besch_t::img_t)piece
	                                              : bruecke_besch_t::get_segment(w->get_ribi_unmasked());
	bruecke_t* const bridge = new bruecke_t(welt, pos, welt->get_spieler(1), besch, img);
	if (!obj_add(bridge)) {
		bridge->set_flag(ding_t::off_map);
		delete bridge;
		return;
	}
	if (!loading) {
		// Loading finishes every object afterwards; a save does not.
		bridge->laden_abschliessen();
	}
}

void brueckenboden_t::rotate90()
{
	// The base class turns only grund_hang, so the slope of the way is turned here.
	weg_hang = hang_t::rotate90(weg_hang);
	grund_t::rotate90();
}

sint8 brueckenboden_t::get_weg_yoff() const
{
	// A flat way on a surface end is lifted by one tile height.
	return ist_karten_boden() && weg_hang == 0 ? umgebung_t::tile_height : 0;
}

void brueckenboden_t::calc_bild_internal()
{
	if (is_visible()) {
		if (ist_karten_boden()) {
			set_bild(grund_besch_t::get_ground_tile(grund_hang, pos.z));
			calc_back_bild(pos.z, grund_hang);
			set_flag(draw_as_ding);
			mark_front_as_ding();
			return;
		}
		clear_back_bild();
	}
	else if (ist_karten_boden()) {
		// A hidden surface end still gets its back walls, for a flat square at the displayed
		// height.
		calc_back_bild(get_disp_height(), 0);
	}
	else {
		clear_back_bild();
	}
	set_bild(IMG_LEER);
}
