/*
 * Builds, loads, saves and draws plain land. A ground can come from a record read value by value
 * through rdwr, or from raw bytes that plain_record_length has first measured and accepted. The
 * base class handles the common record, and the compact tree entries follow it, closed by an id of
 * -1. Drawing has a short route for surface land without ways and a longer one for everything
 * else.
 */
#include "boden.h"

#include "../besch/grund_besch.h"
#include "../besch/skin_besch.h"
#include "../besch/skinverwaltung.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/network.h"
#include "../dings/baum.h"
#include "../kolworld.h"
#include "../utils/log.h"
#include "wege/weg.h"

boden_t::boden_t(karte_t* welt_, koord3d pos_, sint8 slope) : grund_t(welt_, pos_)
{
	grund_hang = slope;
}


boden_t::boden_t(karte_t* welt_, loadsave_t* file, koord pos_) : grund_t(welt_, pos_)
{
	boden_t::rdwr(file);
}


boden_t::boden_t(karte_t* welt_, koord pos_) : grund_t(welt_, pos_)
{
}


uint32 boden_t::plain_record_length(uint8 const* b, uint32 readable)
{
	if (!is_plain_head(b, readable)) {
		return 0;
	}
	// plain_head has been checked as readable by is_plain_head before it is subtracted here, so
	// the remainder cannot wrap below zero.
	uint32 const list = dingliste_t::tree_list_length(b + plain_head, readable - plain_head);
	uint32 const bytes = plain_head + list + 1;  // and the end of the compact trees
	// A tree list of 20 bytes gives plain_head + 21. The closing byte is looked at only once the
	// length is known to fit.
	return list != 0 && bytes <= readable && b[bytes - 1] == list_end ? bytes : 0;
}


boden_t::boden_t(karte_t* welt_, koord pos_, uint8 const* b, uint32 readable) : grund_t(welt_, pos_)
{
	// Bytes 0 and 3 are height and slope, the same places grund_t::take_head reads.
	pos.z = (sint8)b[0];
	grund_hang = (sint8)b[3];
	if (welt->is_within_grid_limits(pos_)) {
		welt->set_grid_hgt(pos_, loaded_grid_height(pos.z, grund_hang, false, welt->get_grundwasser()));
	}
	objlist.load_trees(welt, b + plain_head, readable - plain_head, pos);
}


void boden_t::calc_bild_internal()
{
	if (underground_mode == ugm_none && !hat_wege() && ist_karten_boden()) {
		// The normal view shows a surface ground at its own height and slope.
		set_bild(grund_besch_t::get_ground_tile(grund_hang, pos.z));
		calc_plain_back_bild(pos.z, grund_hang);
		return;
	}
	sint8 const slope = get_disp_slope();
	weg_t const* const road = hat_wege() ? get_weg(road_wt) : nullptr;
	if (!is_visible()) {
		set_bild(ding_t::IMG_NONE);
	}
	else if (road && road->hat_gehweg()) {
		skin_besch_t const* const sidewalk = skinverwaltung_t::misc_sidewalk;
		uint16 image = sidewalk ? sidewalk->get_bild_nr(slope) : ding_t::IMG_NONE;
		if (sidewalk) {
			sint16 const snowline = welt->get_snowline();
			// Each slope has three neighbouring sidewalk pictures. For slope 3 they are 3 for bare
			// ground, 4 from the snowline up, and 5 for a sloped square one step below it. A
			// missing snow picture leaves the bare one in use.
			if (get_hoehe() >= snowline && sidewalk->get_bild_nr(slope + 1) != ding_t::IMG_NONE) {
				image = sidewalk->get_bild_nr(slope + 1);
			}
			else if (slope != 0 && get_hoehe() == snowline - 1 && sidewalk->get_bild_nr(slope + 2) != ding_t::IMG_NONE) {
				image = sidewalk->get_bild_nr(slope + 2);
			}
		}
		// A set without the sidewalk of this slope shows the plain ground
		// under the road rather than a hole in the map.
		set_bild(image != ding_t::IMG_NONE ? image : grund_besch_t::get_ground_tile(slope, get_disp_height()));
	}
	else {
		set_bild(grund_besch_t::get_ground_tile(slope, get_disp_height()));
	}
	calc_back_bild(get_disp_height(), slope);
}


char const* boden_t::get_name() const
{
	if (ist_uebergang()) {
		return "Kreuzung";
	}
	weg_t const* const way = get_weg_nr(0);
	return way ? way->get_name() : "Boden";
}


void boden_t::rdwr(loadsave_t* file)
{
	grund_t::rdwr(file);
	rdwr_trees(file);
}


void boden_t::rdwr_trees(loadsave_t* file)
{
	if (file->is_error() || file->get_version() < 110001) {
		return;
	}
	if (file->is_saving()) {
		// Only a server writes its trees here; everyone else keeps them in the object list.
		if (network_server_port != 0) {
			for (uint8 i = 0; i < get_top(); i++) {
				if (baum_t const* const tree = ding_cast<baum_t>(obj_bei(i))) {
					file->wr_obj_id((sint16)tree->get_besch_id());
					uint32 age = tree->get_age();
					file->rdwr_i32(age);
				}
			}
		}
		// The end mark is written even without trees, because the reading loop runs until it meets
		// -1.
		file->wr_obj_id(-1);
		return;
	}
	for (sint16 id = file->rd_obj_id(); id != -1 && !file->is_error(); id = file->rd_obj_id()) {
		uint32 age = 0;
		// The age is read before the id is judged, so that skipping an unknown tree leaves the
		// file at the next entry.
		file->rdwr_i32(age);
		if (id < 0 || (uint32)id >= baum_t::get_anzahl_besch()) {
			program_log->warning("boden_t::boden_t()", "Could not restore tree type %i at (%s)", id, get_pos().get_2d().get_str());
			continue;
		}
		// Only the low 16 bits of the age count: 65541 becomes 5.
		baum_t* const tree = new baum_t(welt, get_pos(), (uint8)id, (sint32)(age & 0xFFFF), (uint8)get_grund_hang());
		if (!obj_add(tree)) {
			// The ground did not take this tree, so it is marked as off the map before its
			// destructor runs.
			tree->set_flag(ding_t::off_map);
			delete tree;
		}
	}
}
