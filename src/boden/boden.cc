#include "boden.h"

#include "../besch/grund_besch.h"
#include "../dataobj/loadsave.h"
#include "../utils/log.h"
#include "wege/weg.h"

boden_t::boden_t(karte_t* welt_, koord3d pos_, sint8 slope) : grund_t(welt_, pos_)
{
	grund_hang = slope;
}


boden_t::boden_t(karte_t* welt_, loadsave_t* file, koord pos_) : grund_t(welt_, koord3d(pos_, 0))
{
	rdwr(file);
}


void boden_t::calc_bild_internal()
{
	// The drawn slope and height, sidewalks and back walls come with the
	// drawing of grounds.
	set_bild(grund_besch_t::get_ground_tile(grund_hang, get_hoehe()));
}


char const* boden_t::get_name() const
{
	weg_t const* const way = get_weg_nr(0);
	return way ? way->get_name() : "Boden";
}


void boden_t::rdwr(loadsave_t* file)
{
	grund_t::rdwr(file);
	if (file->is_error() || file->get_version() < 110001) {
		return;
	}
	if (file->is_saving()) {
		// A server writes its trees here once trees exist.
		file->wr_obj_id(-1);
		return;
	}
	for (sint16 id = file->rd_obj_id(); id != -1 && !file->is_error(); id = file->rd_obj_id()) {
		uint32 age = 0;
		file->rdwr_i32(age);
		program_log->warning("boden_t::boden_t()", "Could not restore tree type %i at (%s)", id, get_pos().get_2d().get_str());
	}
}
