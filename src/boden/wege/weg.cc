/*
 * Keeps the state common to ways and derives the images the renderer draws. A way enters the
 * shared list when constructed and leaves it in the destructor, unless a bulk removal has emptied
 * the list already. Loading runs in steps: rdwr fills the raw fields, rdwr_besch resolves the
 * descriptor's name, and laden_abschliessen books the maintenance. calc_bild chooses images from
 * the ground, slope and directions and also redraws neighbours whose diagonals depend on this way,
 * while check_season exchanges images only when the snow state changes.
 */
#include "weg.h"

#include "../../bauer/wegbauer.h"
#include "../../besch/kreuzung_besch.h"
#include "../../besch/weg_besch.h"
#include "../../dataobj/loadsave.h"
#include "../../dataobj/translator.h"
#include "../../dataobj/xml_tag.h"
#include "../../dings/crossing.h"
#include "../../kolworld.h"
#include "../../player/spieler.h"
#include "../../utils/cbuffer.h"
#include "../../utils/kolassert.h"
#include "../../utils/log.h"
#include "../grund.h"
#include "kanal.h"
#include "maglev.h"
#include "monorail.h"
#include "narrowgauge.h"
#include "runway.h"
#include "schiene.h"
#include "strasse.h"

slist_tpl<weg_t*> weg_t::alle_wege;
bool weg_t::bulk_removal = false;
int weg_t::neighbour_redraw_depth = 0;
weg_t::load_walk_t weg_t::load_walk;

weg_t::weg_t(karte_t* welt_) :
	ding_no_info_t(welt_),
	month_stats{},
	way_besch(nullptr),
	connections(ribi_t::none),
	blocked_dirs(ribi_t::none),
	state_bits(0),
	speed_limit(450),
	back_image(IMG_NONE),
	front_image(IMG_NONE)
{
	alle_wege.insert(this);
}


weg_t::~weg_t()
{
	if (!bulk_removal) {
		alle_wege.remove(this);
	}
	// Takes off the cost of the descriptor held now, so it balances only if that same cost was
	// booked for this owner before.
	spieler_t* const sp = get_besitzer();
	if (sp && way_besch) {
		spieler_t::change_maintenance(sp, -(sint32)way_besch->get_wartung());
	}
}


void weg_t::begin_load_walk(sint16 x_min, sint16 x_max, sint16 y_max)
{
	load_walk.on = true;
	load_walk.at_x = x_min;
	load_walk.at_y = 0;
	load_walk.x_min = x_min;
	load_walk.x_max = x_max;
	load_walk.y_max = y_max;
}


bool weg_t::load_walk_t::ahead(koord k) const
{
	if (!on || k.x < x_min || k.x >= x_max || k.y >= y_max) {
		return false;
	}
	// Row order decides. With the walk at x 5, y 3, the squares (6,3) and (0,4) are ahead, while
	// (4,3) and (5,3) itself are not.
	return k.y > at_y || (k.y == at_y && k.x > at_x);
}


void weg_t::begin_bulk_removal()
{
	alle_wege.clear();
	bulk_removal = true;
}


weg_t* weg_t::alloc(waytype_t wt)
{
	// Ways are made for the world of the grounds.
	karte_t* const welt = grund_t::get_welt();
	switch (wt) {
		case road_wt: return new strasse_t(welt);
		case track_wt:
		// A tram way becomes a schiene_t too and so reports track_wt; only its descriptor tells it
		// apart, see is_tram.
		case tram_wt: return new schiene_t(welt);
		case water_wt: return new kanal_t(welt);
		case monorail_wt: return new monorail_t(welt);
		case maglev_wt: return new maglev_t(welt);
		case narrowgauge_wt: return new narrowgauge_t(welt);
		case air_wt: return new runway_t(welt);
		default: break;
	}
	kol_assert(false && "no way kind for this waytype");
	return nullptr;
}


char const* weg_t::waytype_to_string(waytype_t wt)
{
	switch (wt) {
		case road_wt: return "road";
		case track_wt: return "track";
		case water_wt: return "water";
		case monorail_wt: return "monorail_track";
		case maglev_wt: return "maglev_track";
		case tram_wt: return "tram_track";
		case narrowgauge_wt: return "narrowgauge_track";
		case air_wt: return "air";
		default: return "invalid waytype";
	}
}


char const* weg_t::get_name() const
{
	return way_besch ? way_besch->get_name() : ding_no_info_t::get_name();
}


bool weg_t::is_tram() const
{
	return way_besch && way_besch->is_tram();
}


// Books no maintenance, so whoever swaps the descriptor of an owned way has to book the
// difference. The footpath flag must be set beforehand to count: a road descriptor of 80 then
// gives 50, one of 40 stays 40. Without a descriptor the limit is 450.
void weg_t::set_besch(weg_besch_t const* b)
{
	way_besch = b;
	sint32 const top = b ? b->get_topspeed() : 450;
	speed_limit = (uint16)(hat_gehweg() && b && b->get_wtyp() == road_wt && top > 50 ? 50 : top);
}


void weg_t::neuer_monat()
{
	for (int kind = 0; kind < 2; kind++) {
		month_stats[1][kind] = month_stats[0][kind];
		month_stats[0][kind] = 0;
	}
}


void weg_t::rotate90()
{
	ding_t::rotate90();
	connections = ribi_t::rotate90(connections);
	blocked_dirs = ribi_t::rotate90(blocked_dirs);
}


void weg_t::update_sign_flags()
{
	// Cleared before the lookups, so each early return below leaves no stale flag behind.
	state_bits = (uint8)(state_bits & ~(HAS_SIGN | HAS_SIGNAL | HAS_CROSSING));
	grund_t const* const gr = welt->lookup(get_pos());
	if (!gr) {
		return;
	}
	uint8 start = 1;
	if (gr->ist_uebergang()) {
		state_bits |= HAS_CROSSING;
		start = 3;
		if (crossing_t const* const cr = gr->find<crossing_t>(0)) {
			kreuzung_besch_t const* const kb = cr->get_besch();
			// A crossing's descriptor holds a top speed for each of its two ways; if entry 0 is
			// not this way's type, entry 1 is taken. The limit is only ever lowered here: 120 over
			// a crossing of 80 becomes 80, while 60 stays 60.
			sint32 const top = kb->get_maxspeed(kb->get_waytype(0) == get_waytype() ? 0 : 1);
			if (speed_limit > top) {
				speed_limit = (uint16)top;
			}
		}
	}
	if (!way_besch) {
		return;
	}
	// The first matching object ends the scan, so at most one of the sign and signal flags gets
	// set.
	for (uint8 i = start; i < gr->get_top(); i++) {
		ding_t const* const d = gr->obj_bei(i);
		// A sign's or signal's way type is that of its descriptor; a tram
		// sign stands on a track (tram tracks are tracks).
		if (!d || as_track_way(d->get_waytype()) != way_besch->get_wtyp()) {
			continue;
		}
		if (d->get_typ() == ding_t::roadsign) {
			state_bits |= HAS_SIGN;
			return;
		}
		if (d->get_typ() == ding_t::signal) {
			state_bits |= HAS_SIGNAL;
			return;
		}
	}
}


bool weg_t::decide_snow(grund_t const* gr) const
{
	return (gr->ist_karten_boden() || !gr->ist_tunnel()) && get_pos().z >= welt->get_snowline();
}


// Reads the descriptor unchecked, so callers test way_besch first. A slope travels as uint8 and is
// cast back, which keeps negative values: -4 arrives as 252 and becomes -4 again.
void weg_t::apply_images(way_image_kind kind, uint8 value, uint8 snow, bool switch_position)
{
	switch (kind) {
		case WAY_IMAGE_SLOPE:
			back_image = way_besch->get_hang_bild_nr((sint8)value, snow, false);
			front_image = way_besch->get_hang_bild_nr((sint8)value, snow, true);
			break;
		case WAY_IMAGE_DIAGONAL:
			back_image = way_besch->get_diagonal_bild_nr(value, snow, false);
			front_image = way_besch->get_diagonal_bild_nr(value, snow, true);
			break;
		case WAY_IMAGE_SWITCH:
			back_image = way_besch->get_bild_nr_switch(value, snow, switch_position, false);
			front_image = way_besch->get_bild_nr_switch(value, snow, switch_position, true);
			break;
		default:
			back_image = way_besch->get_bild_nr(value, snow, false);
			front_image = way_besch->get_bild_nr(value, snow, true);
			break;
	}
}


void weg_t::detect_diagonal(grund_t const* gr)
{
	// Dropped first, so a way that is no longer a curve loses the flag as well.
	set_state(IS_DIAGONAL, false);
	ribi_t::ribi const c = connections;
	if (!ribi_t::ist_kurve(c)) {
		return;
	}
	// Per curve: the two neighbours read, and the mask that continues the
	// staircase and the two that turn it back into a U.
	struct rule_t { ribi_t::ribi curve, dir1, dir2, stair, back1, back2; };
	// Bits are north 1, east 2, south 4, west 8. For curve 3 (north and east), an eastern
	// neighbour with 12 (south and west) continues the staircase. If the northern neighbour then
	// has 6 (east and south), the line bends back and the way is not diagonal; with 5 (straight
	// on) it is.
	static rule_t const rules[4] = {
		{ 3, ribi_t::east, ribi_t::north, 12, 9, 6 },
		{ 6, ribi_t::east, ribi_t::south, 9, 12, 3 },
		{ 9, ribi_t::west, ribi_t::north, 6, 3, 12 },
		{ 12, ribi_t::west, ribi_t::south, 3, 6, 9 },
	};
	for (rule_t const& r : rules) {
		if (r.curve != c) {
			continue;
		}
		grund_t* to = nullptr;
		// A missing neighbour counts as 0, which equals no mask in the table: it neither makes a
		// diagonal nor prevents one. Unmasked directions are read, so one-way signs do not alter
		// the picture.
		ribi_t::ribi const first = gr->get_neighbour(to, get_waytype(), r.dir1) ? to->get_weg_ribi_unmasked(get_waytype()) : 0;
		ribi_t::ribi const second = gr->get_neighbour(to, get_waytype(), r.dir2) ? to->get_weg_ribi_unmasked(get_waytype()) : 0;
		bool const diagonal = (first == r.stair || second == r.stair) && first != r.back1 && second != r.back2;
		set_state(IS_DIAGONAL, diagonal);
		return;
	}
}


void weg_t::calc_bild()
{
	grund_t* const gr = welt->lookup(get_pos());
	uint16 const old_image = back_image;
	if (!gr || !way_besch || !gr->is_visible()) {
		back_image = front_image = IMG_NONE;
		if (!gr) {
			program_log->error("weg_t::calc_bild()", "Own way at %s not found!", get_pos().get_str());
		}
		return;
	}
	// Hides a tunnel way on the surface ground in the normal view, and in the level view when it
	// lies below the chosen level.
	if (gr->ist_tunnel() && gr->ist_karten_boden() &&
	    (grund_t::underground_mode == grund_t::ugm_none ||
	     (grund_t::underground_mode == grund_t::ugm_level && gr->get_hoehe() < grund_t::underground_level))) {
		back_image = front_image = IMG_NONE;
	}
	else {
		if (gr->ist_bruecke() && gr->obj_bei(0) == this) {
			return;  // the bridge draws this way
		}
		bool const snow = decide_snow(gr);
		set_state(IS_SNOW, snow);
		sint8 const slope = gr->get_weg_hang();
		if (slope != 0) {
			apply_images(WAY_IMAGE_SLOPE, (uint8)slope, snow, false);
		}
		else {
			// The flat image comes first and remains wherever no diagonal replaces it. A junction
			// loses a switch position shown before.
			apply_images(WAY_IMAGE_FLAT, connections, snow, false);
			if (way_besch->has_diagonal_bild()) {
				bool const was_diagonal = is_diagonal();
				detect_diagonal(gr);
				// Neighbours must also be redrawn when this way has just stopped being diagonal,
				// since their own staircase may have depended on it.
				if (is_diagonal() || was_diagonal) {
					// Two adjacent diagonals would otherwise redraw each other without end; the
					// nested calls see 1 here and update only themselves.
					if (neighbour_redraw_depth == 0) {
						neighbour_redraw_depth = 1;
						for (ribi_t::ribi const dir : ribi_t::nsew) {
							grund_t* to = nullptr;
							if (gr->get_neighbour(to, get_waytype(), dir)) {
								weg_t* const w = to->get_weg(get_waytype());
								if (w && (w->is_diagonal() || !load_walk.ahead(to->get_pos().get_2d()))) {
									w->calc_bild();
								}
							}
						}
						neighbour_redraw_depth = 0;
					}
					// A descriptor may lack the diagonal image for this curve; the flat one is
					// then kept, although the flag stays set.
					if (is_diagonal() && (way_besch->get_diagonal_bild_nr(connections, snow, false) != IMG_NONE ||
					                      way_besch->get_diagonal_bild_nr(connections, snow, true) != IMG_NONE)) {
						apply_images(WAY_IMAGE_DIAGONAL, connections, snow, false);
					}
				}
			}
		}
	}
	if (back_image != old_image) {
		mark_image_dirty(old_image, gr->get_weg_yoff());
		mark_image_dirty(back_image, gr->get_weg_yoff());
	}
}


bool weg_t::check_season(long)
{
	// No back image means calc_bild hid the way, or nothing has been drawn yet; choosing a
	// seasonal image here would make a hidden way appear.
	if (!way_besch || back_image == IMG_NONE) {
		return true;
	}
	grund_t const* const gr = welt->lookup(get_pos());
	if (!gr || (gr->ist_bruecke() && gr->obj_bei(0) == this)) {
		return true;
	}
	bool const snow = decide_snow(gr);
	// The former state is kept because the switch test below must compare the shown image with the
	// images of the old season, after the flag has already changed.
	bool const old = is_snow();
	if (snow == old) {
		return true;
	}
	set_state(IS_SNOW, snow);
	if (gr->get_weg_hang() != 0) {
		apply_images(WAY_IMAGE_SLOPE, (uint8)gr->get_weg_hang(), snow, false);
	}
	else if (is_diagonal()) {
		apply_images(WAY_IMAGE_DIAGONAL, connections, snow, false);
	}
	else if (ribi_t::is_threeway(connections) && way_besch->has_switch_bild()) {
		// Keep the switch position that is shown.
		if (back_image == way_besch->get_bild_nr_switch(connections, old, false, false)) {
			apply_images(WAY_IMAGE_SWITCH, connections, snow, false);
		}
		else if (back_image == way_besch->get_bild_nr_switch(connections, old, true, false)) {
			apply_images(WAY_IMAGE_SWITCH, connections, snow, true);
		}
		else {
			apply_images(WAY_IMAGE_FLAT, connections, snow, false);
		}
	}
	else {
		apply_images(WAY_IMAGE_FLAT, connections, snow, false);
	}
	return true;
}


void weg_t::info(cbuffer_t& buf) const
{
	ding_t::info(buf);
	buf.printf("%s %u%s", translator::translate("Max. speed:"), (unsigned)speed_limit, translator::translate("km/h\n"));
	buf.printf("%s%u", translator::translate("\nRibi (unmasked)"), (unsigned)connections);
	buf.printf("%s%u\n", translator::translate("\nRibi (masked)"), (unsigned)get_ribi());
	if (has_sign()) {
		buf.append(translator::translate("\nwith sign/signal\n"));
	}
	buf.append(translator::translate(is_electrified() ? "\nelektrified" : "\nnot elektrified"));
	// A language file's text is a format here only when it takes what the key passes.
	char const* const key = "convoi passed last\nmonth %i\n";
	char const* const text = translator::translate(key);
	buf.printf(cbuffer_t::check_format_strings(key, text) ? text : key, (int)month_stats[1][WAY_STAT_CONVOYS]);
	buf.append("\n");
}


char const* weg_t::ist_entfernbar(spieler_t const* sp)
{
	return get_player_nr() == 1 ? nullptr : ding_t::ist_entfernbar(sp);
}


void weg_t::laden_abschliessen()
{
	// Counterpart of the destructor's deduction: run it once per loaded way, after the owner and
	// descriptor are known. A second run would leave one share booked after the way is gone.
	spieler_t* const sp = get_besitzer();
	if (sp && way_besch) {
		spieler_t::change_maintenance(sp, (sint32)way_besch->get_wartung());
	}
}


void weg_t::set_loaded_besch(char const* name, weg_besch_t const* found, weg_besch_t const* alternative,
                             weg_besch_t const* fallback, char const* who, char const* unknown_format)
{
	// set_besch overwrites the limit, so the recorded one is saved here and put back below. A
	// record of 80 under a descriptor of 120 stays 80; a record of 0 takes the 120.
	sint32 const old_speed = speed_limit;
	weg_besch_t const* besch = found ? found : alternative;
	if (!besch) {
		// The default may itself be null; the way then has no descriptor, and the warning names
		// "nothing".
		besch = fallback;
		welt->note_missing_pak(name, karte_t::MISSING_WAY);
	}
	if (!found) {
		program_log->warning(who, unknown_format, name, besch ? besch->get_name() : "nothing", (int)old_speed);
	}
	set_besch(besch);
	if (old_speed > 0) {
		speed_limit = (uint16)old_speed;
	}
}


weg_besch_t const* weg_t::compat_alternative(weg_t const*, char const* name)
{
	return wegbauer_t::get_besch(translator::get_compat_name(name), 0);
}


void weg_t::rdwr_besch(loadsave_t* file, weg_besch_t const* fallback, char const* who, char const* unknown_format,
                       alternative_t alternative)
{
	if (file->is_saving()) {
		// A way without a descriptor writes an empty name, so the record keeps its layout.
		char* name = const_cast<char*>(way_besch ? way_besch->get_name() : "");
		file->rdwr_str(name);
		return;
	}
	char name[128] = "";
	file->rdwr_str(name, sizeof(name));
	weg_besch_t const* const found = wegbauer_t::get_besch(name, 0);
	set_loaded_besch(name, found, found ? nullptr : alternative(this, name), fallback, who, unknown_format);
}


void weg_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "weg_t");
	if (file->get_version() > 99005) {
		uint8 owner = get_player_nr();
		file->rdwr_i8(owner);
		set_player_nr(owner);
	}
	// Bit fields cannot be bound to a reference, so the directions pass through a whole byte.
	// Loading keeps its low four bits and clears the sign masks, which are not recorded.
	uint8 dirs = connections;
	file->rdwr_i8(dirs);
	if (file->is_loading()) {
		connections = (ribi_t::ribi)(dirs & 15);
		blocked_dirs = ribi_t::none;
	}
	file->rdwr_i16(speed_limit);
	if (file->get_version() > 88999) {
		uint8 state = state_bits;
		file->rdwr_i8(state);
		if (file->is_loading()) {
			state_bits = (uint8)(state & HAS_SIDEWALK);  // the other flags are derived again after loading
		}
	}
	for (int kind = 0; kind < 2; kind++) {
		// The record goes by kind, then month: freight this month, freight last month, then the
		// same for convoys. Each value takes 32 bits there although memory holds 16, so neither
		// order nor width can change without breaking saved games.
		for (int month = 0; month < 2; month++) {
			sint32 v = month_stats[month][kind];
			file->rdwr_i32(v);
			month_stats[month][kind] = (sint16)v;
		}
	}
}
