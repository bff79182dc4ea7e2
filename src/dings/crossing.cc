/*
 * Keeps the pictures of a level crossing in step with a logic object that a row of crossings
 * shares. join_crossings connects a piece with that logic, and entferne parts them again, which
 * must have happened by the end of the destructor. When the logic reports a change through
 * state_changed, calc_bild copies the logic's state and picks the images for turn, state and snow.
 * The copied state outlives the connection, so laden_abschliessen can leave one row and join
 * another with it.
 */
#include "crossing.h"

#include "../besch/bild_besch.h"
#include "../besch/kreuzung_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/xml_tag.h"
#include "../kolworld.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

crossing_t::crossing_t(karte_t* welt, spieler_t* sp, koord3d pos, kreuzung_besch_t const* b, uint8 dir_) :
	ding_no_info_t(welt, pos),
	after_bild(IMG_NONE),
	bild(IMG_NONE),
	dir(dir_),
	state(crossing_logic_t::crossing_invalid),
	logic(nullptr),
	besch(b)
{
	set_besitzer(sp);
}


crossing_t::crossing_t(karte_t* welt, loadsave_t* file, koord3d pos) :
	ding_no_info_t(welt, pos),
	after_bild(IMG_NONE),
	bild(IMG_NONE),
	dir(0),
	state(crossing_logic_t::crossing_invalid),
	logic(nullptr),
	besch(nullptr)
{
	rdwr(file);
}


crossing_t::~crossing_t()
{
	if (logic && get_flag(off_map)) {
		// Loaded and joined, but refused by its ground: it leaves the row here.
		entferne(nullptr);
	}
	kol_assert(logic==NULL);
}


void crossing_t::entferne(spieler_t*)
{
	// The pointer is cleared before the call, so remove_crossing already sees this piece without a
	// logic. A second entferne does nothing.
	if (crossing_logic_t* const old = logic) {
		logic = nullptr;
		old->remove_crossing(this);
	}
}


void crossing_t::rotate90()
{
	ding_t::rotate90();
	// Turns 0 into 1 and 1 into 0; the logic stays connected.
	dir = (uint8)(dir ^ 1);
}


char const* crossing_t::ist_entfernbar(spieler_t const* sp)
{
	return get_player_nr() == 1 ? nullptr : ding_t::ist_entfernbar(sp);
}


void crossing_t::info(cbuffer_t& buf) const
{
	if (logic) {
		logic->info(buf);
	}
}


void crossing_t::state_changed()
{
	// The old images are marked before calc_bild replaces their numbers; afterwards they could no
	// longer be found.
	mark_image_dirty(bild, 0);
	mark_image_dirty(after_bild, 0);
	calc_bild();
}


void crossing_t::calc_bild()
{
	if (logic) {
		state = (uint8)logic->get_state();
	}
	if (!besch) {
		return;
	}
	int const snow = get_pos().z >= welt->get_snowline() ? 1 : 0;
	// Only the closed state shows closed barriers; a piece still in the invalid state is drawn
	// open.
	bool const open = state != crossing_logic_t::crossing_closed;
	bild_besch_t const* front = besch->get_bild_after(dir, open, snow);
	// Snow images are optional. Front and back fall back to the snowless image separately, so one
	// may have snow without the other.
	if (!front && snow) {
		front = besch->get_bild_after(dir, open, 0);
	}
	after_bild = front ? front->get_nummer() : IMG_NONE;
	bild_besch_t const* back = besch->get_bild(dir, open, snow);
	if (!back && snow) {
		back = besch->get_bild(dir, open, 0);
	}
	bild = back ? back->get_nummer() : IMG_NONE;
}


void crossing_t::laden_abschliessen()
{
	grund_t* const gr = welt->lookup(get_pos());
	weg_t* const w1 = gr && besch ? gr->get_weg(besch->get_waytype(0)) : nullptr;
	weg_t* const w2 = gr && besch ? gr->get_weg(besch->get_waytype(1)) : nullptr;
	if (!w1 || !w2 || !w1->get_besch() || !w2->get_besch()) {
		program_log->error("crossing_t::laden_abschliessen", "way/ground missing at %i,%i => ignore", get_pos().x, get_pos().y);
		return;
	}
	// Chosen anew because the ways found here may be faster or slower than those the descriptor
	// was picked for; without a match the old descriptor stays.
	if (kreuzung_besch_t const* const better =
	        crossing_logic_t::get_crossing(besch->get_waytype(0), besch->get_waytype(1), w1->get_besch()->get_topspeed(),
	                                       w2->get_besch()->get_topspeed(), welt->get_timeline_year_month())) {
		besch = better;
	}
	w1->update_sign_flags();
	w2->update_sign_flags();
	// A second way without directions tells nothing: the picture stays as
	// built, turned or loaded.
	ribi_t::ribi const course = w2->get_ribi_unmasked();
	// A second way running straight north-south gives 1, one running any other way gives 0.
	uint8 const turn = course == ribi_t::none ? dir : (ribi_t::ist_gerade_ns(course) ? 1 : 0);
	if (turn != dir && logic) {
		// Loaded turned the wrong way (a damaged game), it was joined to the
		// crossings across: it leaves that row before it joins its own.
		entferne(nullptr);
	}
	dir = turn;
	crossing_logic_t::join_crossings(welt, this, (crossing_logic_t::crossing_state_t)state);
}


void crossing_t::rdwr(loadsave_t* file)
{
	char const* const who = "crossing_t::rdwr()";
	xml_tag_t t(file, "crossing_t");
	ding_t::rdwr(file);
	uint8 s = logic ? (uint8)logic->get_state() : (file->is_saving() ? 0 : state);
	file->rdwr_i8(s);
	if (file->is_loading()) {
		// Only the two lowest bits count, so a stored 7 becomes 3.
		state = (uint8)(s & 3);
	}
	file->rdwr_i8(dir);
	dir = (uint8)(dir & 1);  // only the two turns have pictures
	if (file->get_version() <= 99015) {
		if (file->is_loading()) {
			// The oldest crossings held a form that cannot be restored.
			file->set_error(who, "I should be never force to load old style crossings!");
		}
		return;
	}
	uint8 w1 = besch ? (uint8)besch->get_waytype(0) : 0;
	uint8 w2 = besch ? (uint8)besch->get_waytype(1) : 0;
	file->rdwr_i8(w1);
	file->rdwr_i8(w2);
	sint32 speed1 = besch ? besch->get_maxspeed(0) : 999;
	sint32 speed2 = besch ? besch->get_maxspeed(1) : 999;
	// Speeds came into the record one by one: version 110000 holds the first but not the second,
	// which then stays at 999.
	if (file->get_version() > 109999) {
		file->rdwr_i32(speed1);
	}
	if (file->get_version() > 110000) {
		file->rdwr_i32(speed2);
	}
	if (file->is_saving()) {
		return;
	}
	besch = crossing_logic_t::get_crossing((waytype_t)w1, (waytype_t)w2, speed1, speed2, welt->get_timeline_year_month());
	if (!besch) {
		program_log->warning(who, "requested for waytypes %i and %i not available, try to load object without timeline", w1, w2);
		besch = crossing_logic_t::get_crossing((waytype_t)w1, (waytype_t)w2, speed1, speed2, 0);
	}
	if (!besch) {
		// Not fatal: the game cannot be restored, but the program goes on.
		file->set_error(who, "requested for waytypes %i and %i but nothing defined!", w1, w2);
		return;
	}
	// Without a position the row cannot be found yet; such a piece joins in laden_abschliessen.
	if (get_pos() != koord3d::invalid) {
		crossing_logic_t::join_crossings(welt, this, (crossing_logic_t::crossing_state_t)state);
	}
}
