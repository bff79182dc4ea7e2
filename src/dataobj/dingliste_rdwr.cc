// The savegame record of an object list.
#include "dingliste.h"

#include <algorithm>

#include "../dings/baum.h"
#include "../kolworld.h"
#include "../tpl/vector_tpl.h"
#include "../utils/log.h"
#include "loadsave.h"

namespace {

char const* const who = "dingliste_t::rdwr()";

// Codes of older savegames and the codes they stand for now.
ding_t::typ map_old_code(sint16 code)
{
	switch (code) {
		case ding_t::old_verkehr: return ding_t::verkehr;
		case ding_t::old_fussgaenger: return ding_t::fussgaenger;
		case ding_t::old_roadsign: return ding_t::roadsign;
		case ding_t::old_pillar: return ding_t::pillar;
		case ding_t::old_airdepot: return ding_t::airdepot;
		case ding_t::old_monoraildepot: return ding_t::monoraildepot;
		case ding_t::old_tramdepot: return ding_t::tramdepot;
		default: return (ding_t::typ)code;
	}
}

// An object that was never in a list: its destructor leaves the map alone.
// Nor was it ever charged for (the finishing pass books that), so it takes
// nothing back from its owner either.
void discard(ding_t* d)
{
	d->set_besitzer(nullptr);
	d->set_flag(ding_t::off_map);
	delete d;
}

} // namespace

void dingliste_t::rdwr(karte_t* welt, loadsave_t* file, koord3d const& pos)
{
	if (file->is_saving()) {
		save(file, pos);
	}
	else {
		load(welt, file, pos);
	}
}


void dingliste_t::save(loadsave_t* file, koord3d const& pos)
{
	vector_tpl<ding_t*> written(top);
	for (uint8 i = 0; i < top; i++) {
		if (is_written(bei(i), file)) {
			written.append(bei(i));
		}
	}
	if (file->get_version() <= 110000) {
		sint32 count = (sint32)written.get_count() - 1;
		file->rdwr_i32(count);
	}
	else {
		uint8 count = (uint8)written.get_count();
		file->rdwr_i8(count);
	}
	for (ding_t* const d : written) {
		koord3d const at = d->get_pos();
		if (at == pos) {
			file->wr_obj_id((sint16)d->get_typ());
			d->rdwr(file);
		}
		else if (at.get_2d() == pos.get_2d()) {
			program_log->warning(who, "position error: z pos corrected on %i,%i from %i to %i", at.x, at.y, at.z, pos.z);
			d->set_pos(pos);
			file->wr_obj_id((sint16)d->get_typ());
			d->rdwr(file);
		}
		else {
			program_log->error(who, "unresolvable position error: %i,%i instead %i,%i (object type %i will be not saved!)",
			                   at.x, at.y, pos.x, pos.y, d->get_typ());
			file->wr_obj_id(-1);
		}
	}
}


void dingliste_t::load(karte_t* welt, loadsave_t* file, koord3d const& pos)
{
	sint32 entries;
	if (file->get_version() <= 110000) {
		sint32 count = 0;
		file->rdwr_i32(count);
		// No ground ever held more than the byte form counts; anything beyond
		// that is a damaged record, not objects to read.
		if (count < -1 || count > 65535) {
			file->set_error("dingliste_t::laden()", "object count %i at (%i,%i) is impossible", count, pos.x, pos.y);
			return;
		}
		if (count > max_capacity) {
			program_log->error("dingliste_t::laden()", "Too many objects (%i) at (%i,%i), some vehicle may not appear immediately.",
			                   count, pos.x, pos.y);
		}
		entries = count + 1;
	}
	else {
		uint8 count = 0;
		file->rdwr_i8(count);
		entries = count;
	}
	if (capacity == 0 && entries > 1) {
		// The size that adding them one by one would reach, without the steps.
		set_capacity((uint16)(((std::min<sint32>(entries, max_capacity) + 3) / 4) * 4));
	}
	ding_t::set_loading_square(pos);
	for (sint32 n = 0; n < entries && !file->is_error(); n++) {
		sint16 const code = file->rd_obj_id();
		if (code == -1 || file->is_error()) {
			continue;
		}
		ding_t::typ const typ = map_old_code(code);
		ding_t* const d = create_from_savegame(welt, file, typ, pos);
		if (!d) {
			continue;
		}
		if (typ == ding_t::baum && d->get_pos() == pos) {
			// Most objects of a map: a tree read is always one, already in place.
			if (!add_tree(d)) {
				program_log->warning(who, "object of type %i on full ground %i,%i,%i ignored", typ, pos.x, pos.y, pos.z);
				discard(d);
			}
			continue;
		}
		if (d->get_typ() != typ) {
			program_log->warning(who, "typ error : %i instead %i on %i,%i, object ignored!", d->get_typ(), typ, pos.x, pos.y);
			discard(d);
			continue;
		}
		if (d->get_pos() == koord3d::invalid) {
			d->set_pos(pos);
		}
		koord3d const at = d->get_pos();
		if (at != pos) {
			program_log->warning(who, "position error: %i,%i,%i instead %i,%i,%i (object will be ignored)",
			                     at.x, at.y, at.z, pos.x, pos.y, pos.z);
			discard(d);
			continue;
		}
		if (!add_as_saved(d, typ)) {
			program_log->warning(who, "object of type %i on full ground %i,%i,%i ignored", typ, pos.x, pos.y, pos.z);
			discard(d);
		}
	}
	ding_t::set_loading_square(koord3d::invalid);
}


uint32 dingliste_t::tree_list_length(uint8 const* b, uint32 readable)
{
	if (readable < 1) {
		return 0;
	}
	uint32 at = 1;
	for (uint8 n = 0; n < b[0]; n++) {
		if (at >= readable || (sint8)b[at] != ding_t::baum) {
			return 0;
		}
		uint32 const bytes = baum_t::record_length(b + at + 1, readable - at - 1, true);
		if (bytes == 0) {
			return 0;
		}
		at += 1 + bytes;
	}
	return at;
}


void dingliste_t::load_trees(karte_t* welt, uint8 const* b, uint32 readable, koord3d const& pos)
{
	uint8 const entries = b[0];
	if (capacity == 0 && entries > 1) {
		set_capacity((uint16)(((std::min<sint32>(entries, max_capacity) + 3) / 4) * 4));
	}
	uint32 at = 1;
	for (uint8 n = 0; n < entries; n++) {
		uint8 const* const record = b + at + 1;
		uint32 const rest = readable - at - 1;
		at += 1 + baum_t::record_length(record, rest, true);
		ding_t* const d = restore_tree(welt, baum_t::from_record(welt, pos, record, rest, true), pos);
		if (d && !add_tree(d)) {
			program_log->warning(who, "object of type %i on full ground %i,%i,%i ignored", ding_t::baum, pos.x, pos.y, pos.z);
			discard(d);
		}
	}
}
