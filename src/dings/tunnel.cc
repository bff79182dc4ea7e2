/*
 * Keeps a tunnel's portal picture, speed limit and upkeep in step with the way on its square.
 * laden_abschliessen settles a missing descriptor and then shifts speed and maintenance from the
 * way to the tunnel; entferne hands the way's values back and books the removal. calc_bild chooses
 * the portal images and, for broad portals, also refreshes matching neighbours, so one call can
 * run along a whole row of portals.
 */
#include "tunnel.h"

#include "../bauer/tunnelbauer.h"
#include "../besch/tunnel_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/xml_tag.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../utils/kolassert.h"
#include "leitung.h"

tunnel_t::tunnel_t(karte_t* welt, koord3d pos, spieler_t* sp, tunnel_besch_t const* besch) :
	ding_no_info_t(welt, pos),
	besch(besch),
	bild(IMG_NONE),
	after_bild(IMG_NONE),
	broad_type(0)
{
	kol_assert(besch);
	set_besitzer(sp);
}


tunnel_t::tunnel_t(karte_t* welt, loadsave_t* file) :
	ding_no_info_t(welt),
	besch(nullptr),
	bild(IMG_NONE),
	after_bild(IMG_NONE),
	broad_type(0)
{
	rdwr(file);
}


waytype_t tunnel_t::get_waytype() const
{
	return besch ? besch->get_waytype() : invalid_wt;
}


bool tunnel_t::check_season(long)
{
	calc_bild();
	return true;
}


void tunnel_t::set_images(uint16 back, uint16 front)
{
	// The old image is marked as well as the new one, since the two may cover different parts of
	// the screen. Unchanged images cause no redraw.
	if (back != bild) {
		mark_image_dirty(bild, 0);
		mark_image_dirty(back, 0);
		bild = back;
	}
	if (front != after_bild) {
		mark_image_dirty(after_bild, 0);
		mark_image_dirty(front, 0);
		after_bild = front;
	}
}


tunnel_t* tunnel_t::matching_neighbour(koord d, sint8 slope) const
{
	grund_t const* const gr = welt->lookup(get_pos() + d);
	tunnel_t* const t = gr ? gr->find<tunnel_t>() : nullptr;
	// Portals join only with the same descriptor and the same ground slope.
	return t && t->besch == besch && gr->get_grund_hang() == slope ? t : nullptr;
}


void tunnel_t::calc_bild()
{
	grund_t const* const gr = welt->lookup(get_pos());
	if (!gr || !besch) {
		return;
	}
	if (!gr->ist_karten_boden()) {
		set_images(IMG_NONE, IMG_NONE);
		return;
	}
	sint8 const slope = gr->get_grund_hang();
	broad_type = 0;
	// Along the portal's face; a flat or steep ground of a damaged record has
	// none, and the portal would find itself as its neighbour.
	koord const d(ribi_t::rotate90(ribi_from_hang(slope)));
	if (besch->has_broad_portals() && d != koord(0, 0)) {
		if (tunnel_t* const t = matching_neighbour(d, slope)) {
			// Bit 1 stands for a match in direction d, bit 2 for one on the opposite side. The own
			// bit is set before the neighbour is called: the neighbour finds this portal on its
			// other side, sees the bit and does not call back, which ends the recursion. The
			// middle one of three portals in a row gets 3, the outer ones 1 and 2.
			broad_type |= 1;
			if (!(t->broad_type & 2)) {
				t->calc_bild();
			}
		}
		if (tunnel_t* const t = matching_neighbour(koord(0, 0) - d, slope)) {
			broad_type |= 2;
			if (!(t->broad_type & 1)) {
				t->calc_bild();
			}
		}
	}
	uint8 const snow = get_pos().z >= welt->get_snowline();
	set_images(besch->get_hintergrund_nr(slope, snow, broad_type), besch->get_vordergrund_nr(slope, snow, broad_type));
}


void tunnel_t::laden_abschliessen()
{
	grund_t* const gr = welt->lookup(get_pos());
	if (!gr) {
		return;
	}
	if (!besch) {
		// The replacement follows what lies on the square: the way's type first, then a power
		// line, and road when neither gives a tunnel.
		if (weg_t const* const way = gr->get_weg_nr(0)) {
			besch = tunnelbauer_t::find_tunnel(way->get_besch() ? way->get_besch()->get_wtyp() : way->get_waytype(), 450, 0);
		}
		else {
			if (gr->get_leitung()) {
				besch = tunnelbauer_t::find_tunnel(powerline_wt, 1, 0);
			}
			if (!besch) {
				besch = tunnelbauer_t::find_tunnel(road_wt, 1, 0);
			}
		}
	}
	spieler_t* const sp = get_besitzer();
	if (!besch || !sp) {
		return;
	}
	// The owner stops paying for the way and the line and pays for the tunnel instead: with upkeep
	// of 10, 5 and 30 the total rises by 15.
	if (weg_t* const way = gr->get_weg(as_track_way(besch->get_waytype()))) {
		way->set_max_speed((uint16)besch->get_topspeed());
		if (way->get_besch()) {
			spieler_t::change_maintenance(sp, -(sint32)way->get_besch()->get_wartung());
		}
	}
	if (leitung_t const* const line = static_cast<leitung_t const*>(gr->get_leitung())) {
		if (line->get_besch()) {
			spieler_t::change_maintenance(sp, -(sint32)line->get_besch()->get_wartung());
		}
	}
	spieler_t::change_maintenance(sp, (sint32)besch->get_wartung());
}


void tunnel_t::entferne(spieler_t* sp)
{
	if (!sp || !besch) {
		return;
	}
	spieler_t* const owner = get_besitzer();
	grund_t* const gr = welt->lookup(get_pos());
	// The upkeep changes for the owner, while the price below is booked to sp, who may be another
	// player.
	if (owner && gr) {
		if (weg_t* const way = gr->get_weg(as_track_way(besch->get_waytype()))) {
			if (way->get_besch()) {
				way->set_max_speed((uint16)way->get_besch()->get_topspeed());
				spieler_t::change_maintenance(owner, (sint32)way->get_besch()->get_wartung());
			}
		}
		spieler_t::change_maintenance(owner, -(sint32)besch->get_wartung());
	}
	spieler_t::book_unless_public(sp, -(sint64)besch->get_preis(), get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
}


char const* tunnel_t::ist_entfernbar(spieler_t const* sp)
{
	return get_player_nr() == 1 ? nullptr : ding_t::ist_entfernbar(sp);
}


void tunnel_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "tunnel_t");
	ding_t::rdwr(file);
	if (file->get_version() <= 99000) {
		// Such records hold no name, so besch stays null and laden_abschliessen picks a tunnel.
		return;
	}
	if (file->is_saving()) {
		char const* name = besch ? besch->get_name() : "";
		file->rdwr_str(const_cast<char*&>(name));
		return;
	}
	char name[256];
	file->rdwr_str(name, sizeof(name));
	besch = tunnelbauer_t::get_besch(name);
	if (!besch) {
		besch = tunnelbauer_t::get_besch(translator::get_compat_name(name));
	}
	if (!besch) {
		welt->note_missing_pak(name, karte_t::MISSING_WAY);
	}
}
