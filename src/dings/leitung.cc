/*
 * Joins neighbouring power lines into nets and draws them. All lines of a connected group share
 * one net object, which lives as long as a line is counted in it. A placed or loaded line goes
 * through finish_line(), which first settles the net and then the directions, since
 * connect_neighbours() links only lines of the same net. Taking a line away runs the reverse: the
 * remaining neighbours get separate nets where the group falls apart. Transformers build on the
 * same steps and add their factory, their maintenance and their own image.
 */
#include "leitung.h"

#include <cinttypes>

#include "../bauer/wegbauer.h"
#include "../besch/skin_besch.h"
#include "../besch/weg_besch.h"
#include "../boden/grund.h"
#include "../boden/wege/weg.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/powernet.h"
#include "../dataobj/translator.h"
#include "../dataobj/xml_tag.h"
#include "../kolfab.h"
#include "../kolworld.h"
#include "../player/spieler.h"
#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"

// The line starts without net, directions or maintenance; finish_line() supplies them once it
// stands on its ground.
leitung_t::leitung_t(karte_t* welt, koord3d pos, spieler_t* sp) :
	ding_t(welt, pos),
	bild(IMG_NONE),
	over_way(false),
	ribi(ribi_t::none),
	net(nullptr),
	saved_net_id(0),
	besch(default_besch)
{
	set_besitzer(sp);
}


leitung_t::leitung_t(karte_t* welt, loadsave_t* file) :
	leitung_t(welt, koord3d::invalid, nullptr)
{
	rdwr(file);
}


leitung_t::~leitung_t()
{
	// While the world is torn down the neighbours are left alone, and only the share in the net is
	// given up.
	grund_t* const gr = welt->is_tearing_down() ? nullptr : welt->lookup(get_pos());
	if (gr) {
		leave_ground(gr);
		set_flag(off_map);
		if (!gr->ist_tunnel() && besch) {
			spieler_t::change_maintenance(get_besitzer(), -(sint32)besch->get_wartung());
		}
	}
	set_net(nullptr);
}


void leitung_t::leave_ground(grund_t* gr)
{
	leitung_t* neighbours[4];
	int const count = find_neighbours(neighbours);
	// The line must be off the ground before the floods start, or they would pass through it and
	// keep the parts joined.
	gr->obj_remove(this);
	// The first neighbour keeps the net; the others' groups get new ones,
	// which the later floods win where the groups are still joined.
	bool first = true;
	for (leitung_t* nb : neighbours) {
		if (!nb) {
			continue;
		}
		// Say A, B and C were joined here, and B and C still meet elsewhere. A keeps the old net,
		// B's flood hands out a second one, and C's flood puts a third on both C and B, whereupon
		// the second is deleted with its last line.
		if (!first && count > 1) {
			nb->flood_net(new powernet_t());
		}
		first = false;
	}
	// A second pass, because directions depend on the final nets. It also drops each neighbour's
	// direction towards the removed line.
	for (leitung_t* nb : neighbours) {
		if (nb) {
			nb->connect_neighbours();
		}
	}
}


// For a line that stays in existence: unlike the destructor this leaves the maintenance unchanged.
// With the net cleared, relink() can join it to another one.
void leitung_t::take_off(grund_t* gr)
{
	leave_ground(gr);
	set_net(nullptr);
	ribi = ribi_t::none;
}


// The lines own their net together, and the last one to leave deletes it. A pointer to the old net
// may therefore be dangling after this call.
void leitung_t::set_net(powernet_t* n)
{
	if (n == net) {
		return;
	}
	if (n) {
		n->add_line();
	}
	powernet_t* const old = net;
	net = n;
	if (old && old->remove_line() == 0) {
		delete old;
	}
}


// The directions in which a line can leave this ground: on a slope only up and down it. Surface
// tiles of tunnels and bridges with a level way use the slope of the ground instead.
ribi_t::ribi leitung_t::ground_ribi(grund_t const* gr)
{
	sint8 slope = gr->get_weg_hang();
	if (slope == 0) {
		if (!gr->ist_karten_boden() || !(gr->ist_tunnel() || gr->ist_bruecke())) {
			return ribi_t::all;
		}
		slope = gr->get_grund_hang();
	}
	return ribi_t::doppelt(ribi_from_hang(slope));
}


fabrik_t* leitung_t::find_neighbour_factory(karte_t const* const welt, koord pos)
{
	for (ribi_t::ribi const d : ribi_t::nsew) {
		if (fabrik_t* const fab = fabrik_t::get_fab(welt, pos + koord(d))) {
			return fab;
		}
	}
	return nullptr;
}


// The entries follow the order of ribi_t::nsew, with null where nothing connects;
// connect_neighbours() relies on this to get the direction from the position.
int leitung_t::find_neighbours(leitung_t* out[4]) const
{
	int count = 0;
	grund_t const* const gr = welt->lookup(get_pos());
	ribi_t::ribi const own = gr ? ground_ribi(gr) : ribi_t::none;
	for (int i = 0; i < 4; i++) {
		out[i] = nullptr;
		ribi_t::ribi const d = ribi_t::nsew[i];
		grund_t* to = nullptr;
		// Without a ground no direction is allowed, so the null pointer is never followed.
		if (!(own & d) || !gr->get_neighbour(to, invalid_wt, d)) {
			continue;
		}
		leitung_t* const line = static_cast<leitung_t*>(to->get_leitung());
		// Both ends have to allow the connection, so a line beside a slope does not join it from
		// the side.
		if (!line || !(ground_ribi(to) & ribi_t::rueckwaerts(d))) {
			continue;
		}
		bool const level_matches =
			(gr->ist_karten_boden() && to->ist_karten_boden()) || gr->ist_tunnel() == to->ist_tunnel();
		uint8 const a = get_player_nr();
		uint8 const b = line->get_player_nr();
		// Lines of players 2 and 3 do not join directly, but a line of player 1 between them
		// connects to both and puts all three in one net.
		if (level_matches && (a == b || a == 1 || b == 1)) {
			out[i] = line;
			count++;
		}
	}
	return count;
}


void leitung_t::flood_net(powernet_t* n)
{
	// A work list: a group may hold very many lines.
	vector_tpl<leitung_t*> todo;
	set_net(n);
	todo.append(this);
	while (!todo.empty()) {
		leitung_t* const line = todo.back();
		todo.pop_back();
		leitung_t* neighbours[4];
		line->find_neighbours(neighbours);
		for (leitung_t* nb : neighbours) {
			// A line gets the new net before it is queued, so it enters the list only once and the
			// loop ends even on rings.
			if (nb && nb->net != n) {
				nb->set_net(n);
				todo.append(nb);
			}
		}
	}
}


void leitung_t::attach_to_net()
{
	leitung_t* neighbours[4];
	find_neighbours(neighbours);
	if (!net) {
		powernet_t* found = nullptr;
		for (leitung_t* nb : neighbours) {
			if (nb && nb->net && !found) {
				found = nb->net;
			}
		}
		// Starting from this line, the flood also merges any other nets around it into the one
		// found. Only a line with no net beside it opens a new one, under its saved number.
		flood_net(found ? found : new powernet_t(saved_net_id));
		return;
	}
	for (leitung_t* nb : neighbours) {
		if (nb && nb->net != net) {
			nb->flood_net(net);
		}
	}
}


// Expects the nets to be settled, as neighbours in another net are skipped. Directions are set on
// both sides, so the neighbour's image has to be chosen again too.
void leitung_t::connect_neighbours()
{
	ribi = ribi_t::none;
	leitung_t* neighbours[4];
	find_neighbours(neighbours);
	for (int i = 0; i < 4; i++) {
		leitung_t* const nb = neighbours[i];
		if (nb && nb->net == net) {
			ribi_t::ribi const d = ribi_t::nsew[i];
			add_ribi(d);
			nb->add_ribi(ribi_t::rueckwaerts(d));
			nb->calc_bild();
		}
	}
	set_flag(dirty);
	calc_bild();
}


void leitung_t::calc_bild()
{
	over_way = false;
	grund_t const* const gr = welt->lookup(get_pos());
	if (!gr) {
		return;
	}
	// Bridges and tunnel mouths show no line, although it still conducts there.
	if (gr->ist_bruecke() || (gr->ist_tunnel() && gr->ist_karten_boden()) || !besch) {
		bild = IMG_NONE;
		return;
	}
	uint8 const snow = get_pos().z >= welt->get_snowline();
	uint16 const old = bild;
	sint8 const slope = gr->get_weg_hang();
	if (slope != 0) {
		bild = besch->get_hang_bild_nr(slope, snow);
	}
	else if (gr->hat_wege()) {
		weg_t const* const way = gr->get_weg_nr(0);
		bool const east_west = way && ribi_t::ist_gerade_ow(way->get_ribi());
		bild = besch->get_diagonal_bild_nr(east_west ? 3 : 6, snow);
		over_way = true;
	}
	else if (ribi_t::ist_gerade(ribi) && !ribi_t::ist_einfach(ribi) && ((get_pos().x + get_pos().y) & 1)) {
		// Every other tile of a straight line is drawn with the zig-zag image.
		bild = besch->get_diagonal_bild_nr(ribi_t::ist_gerade_ns(ribi) ? 9 : 12, snow);
	}
	else {
		bild = besch->get_bild_nr(ribi, snow);
	}
	if (bild != old) {
		mark_image_dirty(old, 0);
	}
}


void leitung_t::relink()
{
	attach_to_net();
	connect_neighbours();
}


// Runs once per placement, since each call adds the maintenance again; relink() is the part that
// can be repeated.
void leitung_t::finish_line()
{
	grund_t* const gr = welt->lookup(get_pos());
	kol_assert(gr);
	relink();
	if (besch) {
		spieler_t::change_maintenance(get_besitzer(), (sint32)besch->get_wartung());
	}
}


void leitung_t::laden_abschliessen()
{
	finish_line();
}


void leitung_t::entferne(spieler_t* sp)
{
	if (besch) {
		// Removal costs half the building price. The line leaves its net only in the destructor.
		spieler_t::book_unless_public(sp, -(sint64)besch->get_preis() / 2, get_pos().get_2d(),
		                              spieler_t::COST_CONSTRUCTION);
	}
	mark_image_dirty(bild, 0);
}


void leitung_t::rotate90()
{
	ding_t::rotate90();
	ribi = ribi_t::rotate90(ribi);
}


void leitung_t::info(cbuffer_t& buf) const
{
	ding_t::info(buf);
	uint64 const supply = net ? net->get_supply() : 0;
	uint64 const demand = net ? net->get_demand() : 0;
	// The load is what can really be delivered, the smaller of supply and demand. Power is counted
	// in 4096ths of a megawatt: supply 8192 and demand 4096 show as 2 MW and 1 MW, with 50 %
	// usage. Without supply the load is 0, and the divisor 1 avoids dividing by zero.
	uint64 const load = supply < demand ? supply : demand;
	buf.printf(translator::translate("Net ID: %lu\n"), (unsigned long)(net ? net->get_id() : 0));
	buf.printf(translator::translate("Demand: %u MW\n"), (uint32)(demand >> 12));
	buf.printf(translator::translate("Generation: %u MW\n"), (uint32)(supply >> 12));
	buf.printf(translator::translate("Act. load: %u MW\n"), (uint32)(load >> 12));
	buf.printf(translator::translate("Usage: %u %%"), (uint32)(load * 100 / (supply ? supply : 1)));
}


void leitung_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "leitung_t");
	ding_t::rdwr(file);
	// The net's number, never its address: the same world saves the same bytes.
	uint32 net_id = net ? net->get_id() : 0;
	file->rdwr_i32(net_id);
	saved_net_id = file->is_loading() ? net_id : 0;
	// Saves up to this version hold no name, so the line keeps the default kind from its
	// constructor; transformers store none either.
	if (file->get_version() <= 102002 || get_typ() != leitung) {
		return;
	}
	if (file->is_saving()) {
		char const* name = besch ? besch->get_name() : "";
		file->rdwr_str(const_cast<char*&>(name));
		return;
	}
	char name[128];
	file->rdwr_str(name, sizeof(name));
	weg_besch_t const* found = wegbauer_t::get_besch(name, 0);
	if (!found) {
		// Tries the compatibility name before the default kind. Only when both lookups fail is the
		// name noted as missing.
		found = wegbauer_t::get_besch(translator::get_compat_name(name), 0);
		if (!found) {
			welt->note_missing_pak(name, karte_t::MISSING_WAY);
			found = default_besch;
		}
		program_log->warning("leitung_t::rdwr()", "Unknown powerline %s replaced by %s", name,
		                     found ? found->get_name() : "(none)");
	}
	besch = found;
}


// A factory passed in is used as it is; only one found here is marked as connected. The result is
// null when there is none.
fabrik_t* leitung_t::finish_transformer(fabrik_t* fab, skin_besch_t const* skin)
{
	finish_line();
	// The opposite amount to the one in leave_transformer(), so the two cancel out.
	spieler_t::change_maintenance(get_besitzer(), (sint32)-welt->get_settings().cost_maintain_transformer);
	kol_assert(get_net());
	if (!fab) {
		grund_t const* const gr = welt->lookup(get_pos());
		// Below the surface the factory is the one whose building covers the square.
		fab = gr && gr->ist_karten_boden() ? find_neighbour_factory(welt, get_pos().get_2d())
		                                   : fabrik_t::get_fab(welt, get_pos().get_2d());
		if (fab) {
			fab->set_transformer_connected(true);
		}
	}
	// Replaces what calc_bild() chose during finish_line(), which was the image of a plain line.
	over_way = false;
	change_bild(skin_besch_t::bild_nr_of(skin, 0));
	return fab;
}


// Also clears the caller's pointer, so the factory is not disconnected twice.
void leitung_t::leave_transformer(fabrik_t*& fab)
{
	if (fab && !welt->is_tearing_down()) {
		fab->set_transformer_connected(false);
	}
	fab = nullptr;
	spieler_t::change_maintenance(get_besitzer(), (sint32)welt->get_settings().cost_maintain_transformer);
}


uint16 leitung_t::transformer_bild(skin_besch_t const* skin, bool on) const
{
	// Images 0 and 1 are off and on, 2 and 3 the same in snow. A running transformer above the
	// snow line shows 2 + 1 = 3, or 1 if its skin has fewer than four images.
	int const base = skin && skin->get_bild_anzahl() >= 4 && get_pos().z >= welt->get_snowline() ? 2 : 0;
	return skin_besch_t::bild_nr_of(skin, base + (on ? 1 : 0));
}


void leitung_t::change_bild(uint16 b)
{
	if (b != bild) {
		set_flag(dirty);
		bild = b;
	}
}
