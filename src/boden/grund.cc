#include "grund.h"

#include <cstring>

#include "../besch/grund_besch.h"
#include "../dataobj/freelist.h"
#include "../dataobj/hang.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/xml_tag.h"
#include "../kolmem.h"
#include "../kolworld.h"
#include "../tpl/inthashtable_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "wege/weg.h"

karte_t* grund_t::welt = nullptr;
uint8 const grund_t::way_places[4] = { 0, 1, 2, 2 };

namespace {

// The texts of grounds by position key; the strings are owned.
inthashtable_tpl<uint32, char*>& ground_texts()
{
	static inthashtable_tpl<uint32, char*> texts;
	return texts;
}

} // namespace

void* grund_t::operator new(size_t size)
{
	return freelist_t::take_node(size);
}


void grund_t::operator delete(void* p, size_t size)
{
	freelist_t::give_back_node(size, p);
}


grund_t::grund_t(karte_t* welt_, koord3d pos_) :
	pos(pos_), flags(0), bild(ding_t::IMG_NONE), back_bild(0), grund_hang(0)
{
	welt = welt_;
	set_bild(ding_t::IMG_NONE);
}


grund_t::~grund_t()
{
	// The ground's information window closes with it once windows exist;
	// leaving its stop joins this with the stops.
	set_text(nullptr);
	objlist.delete_all(nullptr, 0);
	flags = (uint8)(flags & ~(has_way1 | has_way2));
}


uint32 grund_t::text_key() const
{
	return (uint32)pos.x * (uint32)welt->get_size().y + (uint32)pos.y + ((uint32)(sint32)pos.z << 25);
}


void grund_t::set_text(char const* text)
{
	if (text) {
		size_t const n = strlen(text) + 1;
		char* const copy = static_cast<char*>(xmalloc(n));
		memcpy(copy, text, n);
		xmalloc_free(ground_texts().set(text_key(), copy));
		set_flag(has_text);
		set_flag(dirty);
		welt->set_dirty();
	}
	else if (get_flag(has_text)) {
		xmalloc_free(ground_texts().remove(text_key()));
		clear_flag(has_text);
		set_flag(dirty);
		welt->set_dirty();
	}
}


char const* grund_t::get_text() const
{
	if (!get_flag(has_text)) {
		return nullptr;
	}
	char const* const text = ground_texts().get(text_key());
	return text ? text : "undef";
}


void grund_t::calc_bild()
{
	objlist.calc_images();
	calc_bild_internal();
}


void grund_t::check_season(long month)
{
	calc_bild_internal();
	objlist.check_season(month);
}


void grund_t::info(cbuffer_t& buf) const
{
	// The ways' lines come first once ways carry their information.
	buf.printf("%s\n%s", get_name(), grund_besch_t::get_climate_name(welt->get_climate(get_hoehe())));
}


void grund_t::rotate90()
{
	pos.rotate90((sint16)(welt->get_size().y - 1));
	grund_hang = hang_t::rotate90(grund_hang);
	if (objlist.get_top() == dingliste_t::max_capacity) {
		program_log->warning("grund_t::rotate90()", "Too many stuff on (%s)", pos.get_str());
	}
	uint8 trees = 0;
	uint8 last_tree = 0;
	for (uint8 i = 0; i < objlist.get_top(); i++) {
		ding_t* const d = objlist.bei(i);
		d->rotate90();
		if (d->get_typ() == ding_t::baum) {
			trees++;
			last_tree = i;
		}
	}
	if (trees > 1) {
		objlist.sort_trees((uint8)(last_tree + 1 - trees), trees);
	}
}


weg_t* grund_t::get_weg_nr(int i) const
{
	flag_values const f = i == 0 ? has_way1 : has_way2;
	return get_flag(f) ? static_cast<weg_t*>(objlist.bei((uint8)i)) : nullptr;
}


weg_t* grund_t::get_weg(waytype_t wt) const
{
	weg_t* const first = get_weg_nr(0);
	if (!first) {
		return nullptr;
	}
	if (first->get_waytype() == wt) {
		return first;
	}
	if (wt < first->get_waytype()) {
		return nullptr;
	}
	weg_t* const second = get_weg_nr(1);
	return second && second->get_waytype() == wt ? second : nullptr;
}


void grund_t::take_obj_from(grund_t* other)
{
	while (ding_t* const d = other->obj_remove_top()) {
		obj_add(d);
	}
	for (flag_values f : { has_way1, has_way2 }) {
		if (other->get_flag(f)) {
			set_flag(f);
			other->clear_flag(f);
		}
	}
}


void grund_t::rdwr(loadsave_t* file)
{
	xml_tag_t g(file, "grund_t");
	char const* const who = "grund_t::rdwr()";

	// Water stores the square's grid height in place of its own.
	sint8 z0 = ist_wasser() ? welt->lookup_hgt(pos.get_2d()) : pos.z;
	if (file->get_version() >= 101000) {
		file->rdwr_i8(z0);
		if (file->is_loading()) {
			pos.z = ist_wasser() ? welt->get_grundwasser() : z0;
		}
	}
	else {
		pos.rdwr(file);
		z0 = pos.z;
	}

	if (file->is_saving()) {
		char* text = const_cast<char*>(get_text());
		file->rdwr_str(text);
	}
	else {
		char* text = nullptr;
		file->rdwr_str(text);
		if (text) {
			set_text(text);
			xmalloc_free(text);
		}
	}

	if (file->get_version() <= 99006) {
		bool label = false;
		file->rdwr_bool(label);
		// The label object of very old games joins this with the labels.
	}

	sint8 way_owner = -1;
	if (file->get_version() <= 99004) {
		file->rdwr_i8(way_owner);
	}

	if (file->get_version() >= 88009) {
		uint8 slope = (uint8)grund_hang;
		file->rdwr_i8(slope);
		grund_hang = (sint8)(slope & 0x0F);
		if (file->is_loading() && slope > 15) {
			file->set_error(who, "slope %u at %s is impossible", slope, pos.get_str());
			return;
		}
	}
	else {
		grund_hang = 0;
	}

	if (file->is_loading()) {
		sint8 grid = (sint8)(z0 + ((grund_hang & 8) ? 1 : 0));
		if (ist_wasser() && welt->get_grundwasser() < z0) {
			grid = welt->get_grundwasser();
		}
		if (welt->is_within_grid_limits(pos.get_2d())) {
			welt->set_grid_hgt(pos.get_2d(), grid);
		}
	}

	rdwr_ways(file, way_owner);
	if (file->is_error()) {
		return;
	}
	objlist.rdwr(welt, file, pos);
}


void grund_t::rdwr_ways(loadsave_t* file, sint8)
{
	if (file->is_saving()) {
		for (int i = 0; i < 2; i++) {
			if (weg_t* const w = get_weg_nr(i)) {
				file->wr_obj_id((sint16)w->get_waytype());
				w->rdwr(file);
			}
		}
		file->wr_obj_id(-1);
		return;
	}
	sint16 const id = file->rd_obj_id();
	if (id != -1 && !file->is_error()) {
		// No way kind reads its record yet, and an unknown id leaves the
		// stream out of step: either way the load stops here.
		file->set_error("grund_t::rdwr()", "invalid waytype %i!", id);
		return;
	}
	set_flag(dirty);
}
