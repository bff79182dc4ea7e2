#include "fussgaenger.h"

#include <cstring>

#include "../besch/fussgaenger_besch.h"
#include "../besch/reader/obj_reader.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/xml_tag.h"
#include "../koltools.h"
#include "../kolworld.h"
#include "../tpl/vector_tpl.h"
#include "../utils/log.h"

stringhashtable_tpl<fussgaenger_besch_t const*> fussgaenger_t::table;
weighted_vector_tpl<fussgaenger_besch_t const*> fussgaenger_t::liste;
sint32 const fussgaenger_t::life_times[8] = { 6000, 11000, 15000, 20000, 25000, 30000, 35000, 40000 };

bool fussgaenger_t::register_besch(fussgaenger_besch_t const* besch)
{
	if (fussgaenger_besch_t const* const old = table.remove(besch->get_name())) {
		program_log->warning("fussgaenger_besch_t::register_besch()", "Object %s was overlaid by addon!", besch->get_name());
		obj_reader_t::delete_replaced(const_cast<fussgaenger_besch_t*>(old));
	}
	table.put(besch->get_name(), besch);
	return true;
}

bool fussgaenger_t::alles_geladen()
{
	liste.clear();
	liste.resize(table.get_count());
	if (table.empty()) {
		program_log->message("fussgaenger_t", "No pedestrians found - feature disabled");
		return true;
	}
	vector_tpl<fussgaenger_besch_t const*> by_name(table.get_count());
	for (auto const& entry : table) {
		by_name.insert_ordered(entry.value, [](fussgaenger_besch_t const* a, fussgaenger_besch_t const* b) {
			return strcmp(a->get_name(), b->get_name()) < 0;
		});
	}
	for (fussgaenger_besch_t const* const besch : by_name) {
		liste.append(besch, besch->get_gewichtung());
	}
	return true;
}

void fussgaenger_t::clear()
{
	table.clear();
	liste.clear();
}


fussgaenger_besch_t const* fussgaenger_t::pick_besch()
{
	return liste.get_sum_weight() == 0 ? nullptr : pick_any_weighted(liste);
}


fussgaenger_t::fussgaenger_t(karte_t* welt_, koord3d const pos) :
	verkehrsteilnehmer_t(welt_, pos, (uint16)random_number(65535)), besch(pick_besch())
{
	life_left = pick_any(life_times);
	calc_bild();
}


fussgaenger_t::fussgaenger_t(karte_t* welt_, loadsave_t* file) : verkehrsteilnehmer_t(welt_), besch(nullptr)
{
	rdwr(file);
	// The destructor leaves the list only while life is left: one loaded
	// without life never joins (its loader leaves it out).
	if (besch && life_left > 0) {
		welt->add_sync_steppable(this);
	}
}


fussgaenger_t::~fussgaenger_t()
{
	// One whose time ran out was taken off by the world already.
	if (life_left > 0) {
		welt->remove_sync_steppable(this);
	}
}


void fussgaenger_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "fussgaenger_t");
	verkehrsteilnehmer_t::rdwr(file);
	if (file->is_saving()) {
		char* name = const_cast<char*>(besch ? besch->get_name() : "");
		file->rdwr_str(name);
	}
	else {
		char name[256] = "";
		file->rdwr_str(name, sizeof(name));
		besch = table.get(name);
		if (!besch) {
			besch = pick_besch();
		}
	}
	if (file->get_version() < 89004 && file->is_loading()) {
		life_left = pick_any(life_times);
	}
}


void fussgaenger_t::calc_bild()
{
	bild = besch ? besch->get_bild_nr(ribi_t::get_dir(fahrtrichtung)) : IMG_NONE;
}


bool fussgaenger_t::sync_step(long const delta_t)
{
	life_left -= (sint32)delta_t;
	distance_pending += (uint32)(walking_speed * delta_t);
	distance_pending -= drive_distance(distance_pending);
	return life_left > 0;
}


grund_t* fussgaenger_t::hop()
{
	// A hop follows chains of square entries, grounds and ways: of the
	// square entered, its neighbours and the square left. Each link is asked
	// for across all of them before the first is read, so that their loads
	// from memory overlap instead of following one another.
	koord const here = get_pos().get_2d();
	koord const ahead = pos_next.get_2d();
	welt->prefetch_square(here);
	welt->prefetch_square(ahead);
	for (koord const n : koord::nsew) {
		welt->prefetch_square(ahead + n);
	}
	grund_t const* around[4];
	for (int i = 0; i < 4; i++) {
		around[i] = welt->lookup_kartenboden(ahead + koord::nsew[i]);
		__builtin_prefetch(around[i]);
	}
	__builtin_prefetch(welt->lookup_kartenboden(here));
	for (grund_t const* const gr : around) {
		if (gr) {
			__builtin_prefetch(gr->obj_bei(0));
		}
	}
	grund_t* const from = welt->lookup(pos_next);
	weg_t const* const road = from ? from->get_weg(road_wt) : nullptr;
	if (!road) {
		life_left = 0;
		return nullptr;
	}
	ribi_t::ribi const allowed = (ribi_t::ribi)(road->get_ribi_unmasked() & ~ribi_t::rueckwaerts(fahrtrichtung));
	uint32 const start = ribi_t::ist_einfach(allowed) ? 0 : random_number(4);
	grund_t* to = nullptr;
	for (uint32 i = 0; i < 4 && !to; i++) {
		ribi_t::ribi const d = ribi_t::nsew[(start + i) & 3];
		if ((allowed & d) == 0 || !from->get_neighbour(to, road_wt, d)) {
			to = nullptr;
		}
	}
	if (!to) {
		// A dead end: back onto the tile it came from, and there it ends.
		fahrtrichtung = ribi_t::rueckwaerts(fahrtrichtung);
		dx = (sint8)-dx;
		dy = (sint8)-dy;
		pos_next = get_pos();
		life_left = 0;
	}
	else {
		pos_next = to->get_pos();
		fahrtrichtung = calc_richtung_and_steps(get_pos().get_2d(), pos_next.get_2d());
	}
	koord3d const was = get_pos();
	verlasse_feld();
	set_pos(from->get_pos());
	calc_bild();
	if (!from->obj_add(this)) {
		// A square whose list is full: back to the one it left, and there it ends.
		grund_t* const back = welt->lookup(was);
		set_pos(was);
		pos_next = was;
		life_left = 0;
		if (back && back->obj_add(this)) {
			return back;
		}
		set_flag(off_map);
		return nullptr;
	}
	return from;
}


void fussgaenger_t::create_group_at(karte_t* welt, koord3d const pos, int& count)
{
	if (liste.empty()) {
		return;
	}
	grund_t* const gr = welt->lookup(pos);
	weg_t const* const road = gr ? gr->get_weg(road_wt) : nullptr;
	if (!road || !ribi_t::is_twoway(road->get_ribi_unmasked())) {
		return;
	}
	for (int i = 0; i < 4 && count > 0; i++) {
		fussgaenger_t* const fg = new fussgaenger_t(welt, pos);
		if (!gr->obj_add(fg)) {
			fg->set_flag(off_map);
			delete fg;
			return;
		}
		if (i > 0) {
			// Spread along the road instead of walking in one spot.
			fg->sync_step((i % 4) * group_spacing);
		}
		welt->add_sync_steppable(fg);
		count--;
	}
}
