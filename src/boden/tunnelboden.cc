/*
 * Keeps a tunnel tile's record, its tunnel object and its image. Loading reads the ground record
 * and, where no tunnel object came with it, tries to add one: by its saved name in version 99003,
 * otherwise by the type of the way on the tile. The image depends on whether the tile is the
 * surface ground of its square and on the underground view in use.
 */
#include "tunnelboden.h"

#include <cstdlib>

#include "../bauer/tunnelbauer.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/xml_tag.h"
#include "../dings/tunnel.h"
#include "../kolgraph16_images.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "wege/weg.h"

namespace {

uint16 tunnel_texture(int i)
{
	skin_besch_t const* const skin = skinverwaltung_t::misc_tunnel_texture;
	return skin ? skin->get_bild_nr(i) : IMG_LEER;
}

} // namespace

tunnelboden_t::tunnelboden_t(karte_t* welt, koord3d pos, sint8 slope) :
	boden_t(welt, pos, slope)
{
}

tunnelboden_t::tunnelboden_t(karte_t* welt, loadsave_t* file, koord pos) :
	boden_t(welt, pos)
{
	tunnelboden_t::rdwr(file);
	weg_t const* const w = get_weg_nr(0);
	// Without a way there is no way type to choose a tunnel by.
	if (file->is_error() || suche_obj(ding_t::tunnel) || !w) {
		return;
	}
	tunnel_besch_t const* const besch = tunnelbauer_t::find_tunnel(w->get_waytype(), 450, 0);
	if (besch && add_tunnel(besch, w->get_besitzer())) {
		program_log->message("tunnelboden_t::tunnelboden_t()", "added tunnel to pos (%i,%i,%i)", get_pos().x, get_pos().y,
		                     get_pos().z);
	}
}

void tunnelboden_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "tunnelboden_t");
	grund_t::rdwr(file);
	if (file->get_version() < 88009) {
		uint32 slope = (uint8)grund_hang;
		file->rdwr_i32(slope);
		// Only the low four bits count as slope: a value of 0x13 becomes 3.
		grund_hang = (sint8)(slope & 15);
	}
	if (file->get_version() == 99003) {
		char name[256] = "";
		file->rdwr_str(name, sizeof(name));
		// Saving writes the empty name and looks nothing up.
		tunnel_besch_t const* const besch = file->is_loading() ? tunnelbauer_t::get_besch(name) : nullptr;
		if (besch && !file->is_error() && !suche_obj(ding_t::tunnel)) {
			ding_t const* const first = obj_bei(0);
			add_tunnel(besch, first ? first->get_besitzer() : nullptr);
		}
	}
}

bool tunnelboden_t::add_tunnel(tunnel_besch_t const* besch, spieler_t* owner)
{
	tunnel_t* const tunnel = new tunnel_t(welt, pos, owner, besch);
	if (obj_add(tunnel)) {
		return true;
	}
	// The tunnel never got into the list, so it still belongs to this method, which marks it as
	// off the map before destroying it.
	tunnel->set_flag(ding_t::off_map);
	delete tunnel;
	return false;
}

void tunnelboden_t::calc_bild_internal()
{
	if (!ist_karten_boden()) {
		clear_back_bild();
		set_bild(is_visible() ? tunnel_texture(get_disp_slope()) : IMG_LEER);
		return;
	}
	// In the level view only a portal exactly at the shown level gets the tunnel texture: with
	// level 2, one at height 3 takes the branch for ordinary ground.
	if (underground_mode == ugm_all || (underground_mode == ugm_level && pos.z == underground_level)) {
		if (underground_mode == ugm_all) {
			clear_back_bild();
		}
		else {
			// Called for the back walls; whatever ground image it sets is replaced just below.
			boden_t::calc_bild_internal();
		}
		set_bild(tunnel_texture(0));
		clear_flag(draw_as_ding);
	}
	else {
		boden_t::calc_bild_internal();
		set_flag(draw_as_ding);
	}
	if (underground_mode == ugm_none) {
		mark_front_as_ding();
	}
}
