/*
 * Creates, merges, rotates and destroys stops, and answers questions about their tiles, owners,
 * loading positions and waiting goods. A new stop gets a handle, joins the global list and is
 * named by its map square; other objects refer to it by handle or id. Destruction runs the other
 * way: the stop leaves the list, gives up name, tiles and coverage, is erased from goods, links
 * and vehicles, and then frees its id. That order matters because ids are reused. Turning a stop
 * public moves its buildings to player 1 and absorbs adjoining public stops through the same tile
 * and destroy steps.
 */
#include "kolhalt.h"

#include "bauer/hausbauer.h"
#include "bauer/warenbauer.h"
#include "besch/haus_besch.h"
#include "besch/ware_besch.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "dataobj/umgebung.h"
#include "dings/gebaeude.h"
#include "kolgraph16_images.h"
#include "kolgraph16_prims.h"
#include "gui/kolwin.h"
#include "kolconvoi.h"
#include "kolfab.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/cbuffer.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"
#include "gui/reliefkarte.h"

// A living stop is expected to stand here exactly once; destruction counts the entries it removes
// and logs an error for any other number.
slist_tpl<halthandle_t> haltestelle_t::alle_haltestellen;
// A position inside the list above, so code here that removes list nodes sets it back to the
// beginning afterwards.
slist_tpl<halthandle_t>::iterator haltestelle_t::all_halts_iter;
stringhashtable_tpl<halthandle_t> haltestelle_t::name_table;
vector_tpl<linehandle_t> haltestelle_t::lines_to_update;
vector_tpl<convoihandle_t> haltestelle_t::convoys_to_update;
// Null until a stop is created or loaded, or destroy_all is called; each of these sets it.
karte_t* haltestelle_t::welt = nullptr;
uint8 haltestelle_t::reconnect_counter = 0;
uint8 haltestelle_t::rerouting_status = 0;

namespace {

// The building descriptor of a ground's first building, or none.
haus_besch_t const* building_besch(grund_t const* gr)
{
	// A ground without a building and a building without a tile descriptor both give null. A
	// non-null result therefore also proves that find<gebaeude_t>() succeeds on this ground, which
	// callers rely on.
	gebaeude_t const* const gb = gr->find<gebaeude_t>();
	haus_tile_besch_t const* const tile = gb ? gb->get_tile() : nullptr;
	return tile ? tile->get_besch() : nullptr;
}

} // namespace

// ---- the record ----

haltestelle_t::haltestelle_t()
{
	waiting_goods_count = warenbauer_t::get_max_catg_index();
	// The trailing () sets the slots to null, and a category may stay without a list, so readers
	// test the pointer first. One slot is allocated even with no categories.
	waiting_goods = new vector_tpl<ware_t>*[waiting_goods_count > 0 ? waiting_goods_count : 1]();
	category_link_count = warenbauer_t::get_max_catg_index();
	category_links = new link_t[category_link_count > 0 ? category_link_count : 1];
}


haltestelle_t::~haltestelle_t()
{
	// Left only by records whose tiles were laid directly: no ground may
	// go on naming a record that is gone.
	for (tile_t const& t : tiles) {
		t.grund->set_halt(halthandle_t());
	}
	// The record owns its goods lists; deleting a null slot does nothing.
	for (uint8 i = 0; i < waiting_goods_count; i++) {
		delete waiting_goods[i];
	}
	delete[] waiting_goods;
	delete[] category_links;
}


void haltestelle_t::clear_statistics()
{
	for (auto& month : finance_history) {
		for (sint64& v : month) {
			v = 0;
		}
	}
}


void haltestelle_t::reset_reconnect_counter()
{
	// Puts the counter one behind the world's schedule counter, so that the two differ. The cast
	// wraps: a schedule counter of 0 gives 255.
	reconnect_counter = (uint8)(welt ? welt->get_schedule_counter() - 1 : 0);
}


halthandle_t haltestelle_t::get_halt_by_id(uint16 const id)
{
	halthandle_t h;
	// The range test comes before set_id, so an id beyond the handle table is not looked up. An id
	// that no stop holds gives back a plain empty handle, not one that still carries the id.
	if (id < halthandle_t::get_size()) {
		h.set_id(id);
	}
	return h.is_bound() ? h : halthandle_t();
}


bool haltestelle_t::is_enabled(uint8 const catg_index) const
{
	// Categories 0 and 1 have their own switch; all higher ones share the single freight switch.
	switch (catg_index) {
		case 0: return get_pax_enabled();
		case 1: return get_post_enabled();
		default: return get_ware_enabled();
	}
}


bool haltestelle_t::is_enabled(ware_besch_t const* wtyp) const
{
	// Scripts may ask without a goods type.
	return wtyp && is_enabled(wtyp->get_catg_index());
}

// ---- tiles and positions ----

koord haltestelle_t::get_nearest_tile_pos(koord p) const
{
	koord best = koord::invalid;
	uint32 best_distance = 0xFFFFFFFFu;
	for (tile_t const& t : tiles) {
		koord const k = t.grund->get_pos().get_2d();
		uint32 const d = koord_distance(k, p);
		// The strict comparison lets the earlier tile in the list win a tie. A stop without tiles
		// returns koord::invalid.
		if (d < best_distance) {
			best_distance = d;
			best = k;
		}
	}
	return best;
}


koord3d haltestelle_t::get_first_tile_pos3d() const
{
	if (tiles.empty()) {
		return koord3d::invalid;
	}
	// The first tile must lie on init_pos: whoever removes or reorders tiles has to keep the two
	// in step.
	kol_assert(tiles.front().grund->get_pos().get_2d() == init_pos);
	return tiles.front().grund->get_pos();
}


koord haltestelle_t::get_first_tile_pos() const
{
	return get_first_tile_pos3d().get_2d();
}


grund_t* haltestelle_t::find_ground_with_way(waytype_t const wt) const
{
	for (tile_t const& t : tiles) {
		if (t.grund->hat_weg(wt)) {
			return t.grund;
		}
	}
	return nullptr;
}


haltestelle_t::tile_t* haltestelle_t::find_tile(grund_t const* gr)
{
	for (tile_t& t : tiles) {
		if (t.grund == gr) {
			return &t;
		}
	}
	return nullptr;
}


haltestelle_t::tile_t const* haltestelle_t::find_tile(grund_t const* gr) const
{
	// Casting const away is harmless here, as the search changes nothing and its result becomes
	// const again on return.
	return const_cast<haltestelle_t*>(this)->find_tile(gr);
}

// ---- lookup ----

namespace {

// The first covering dock owned by sp; unbound when none.
halthandle_t covering_dock(planquadrat_t const* plan, spieler_t const* sp)
{
	// With several docks of the same owner in reach, the order of the square's stop list decides.
	for (uint8 i = 0; i < plan->get_haltlist_count(); i++) {
		halthandle_t const h = plan->get_haltlist()[i];
		if (h.is_bound() && h->get_besitzer() == sp && (h->get_station_type() & haltestelle_t::dock)) {
			return h;
		}
	}
	return halthandle_t();
}

} // namespace


halthandle_t haltestelle_t::lookup_halt_at(karte_t const* welt, koord3d pos, spieler_t const* sp)
{
	grund_t const* const gr = welt->lookup(pos);
	if (!gr) {
		return halthandle_t();
	}
	halthandle_t const own = gr->get_halt();
	// A stop on the ground itself comes first, if sp may use it. Otherwise only water goes on to
	// the docks whose coverage reaches the square: sp's own dock before one of player 1, the
	// public player.
	if (own.is_bound() && spieler_t::permits_access(sp, own->get_besitzer())) {
		return own;
	}
	if (!gr->ist_wasser()) {
		return halthandle_t();
	}
	planquadrat_t const* const plan = welt->lookup(pos.get_2d());
	halthandle_t const dock = covering_dock(plan, sp);
	return dock.is_bound() ? dock : covering_dock(plan, welt->get_spieler(1));
}

// ---- life ----

namespace {

// Lets the factories make and delete the otherwise closed record.
struct halt_record_t : haltestelle_t
{
};

} // namespace


halthandle_t haltestelle_t::create_halt(karte_t* welt_, koord pos, spieler_t* sp)
{
	if (halthandle_t::is_exhausted()) {
		// Binding one more would end the program: the caller goes without.
		program_log->warning("haltestelle_t::create_halt()", "no stop at (%s): every stop handle is taken", pos.get_str());
		return halthandle_t();
	}
	haltestelle_t* const halt = new halt_record_t();
	// Binding the handle gives the stop its id, so this precedes everything that uses self.
	halt->self = halthandle_t(halt);
	// The id may have belonged to an earlier stop, so what is kept under it is cleared first.
	forget_visits(halt->self.get_id());
	kol_assert(!alle_haltestellen.is_contained(halt->self));
	alle_haltestellen.append(halt->self);
	welt = welt_;
	halt->loading_queue_step = welt->get_steps();
	halt->init_pos = pos;
	halt->besitzer_p = sp;
	// Reads the schedule counter through welt, which therefore has to be set before.
	reset_reconnect_counter();
	// The square names the stop before it has any tile. Should none be added, release still finds
	// this square through init_pos.
	if (planquadrat_t* const plan = welt->access(pos)) {
		plan->set_halt(halt->self);
	}
	return halt->self;
}


halthandle_t haltestelle_t::create_halt_from_save(karte_t* welt_, loadsave_t* file)
{
	haltestelle_t* const halt = new halt_record_t();
	welt = welt_;
	halt->loading_queue_step = welt->get_steps();
	halt->rdwr(file);
	// The id is read after rdwr because nothing in this function binds the handle itself.
	forget_visits(halt->self.get_id());
	alle_haltestellen.append(halt->self);
	return halt->self;
}


void haltestelle_t::destroy_halt(halthandle_t h)
{
	destroy(h, true);
}


// With sweep, other stops and all convoys are searched for references to this one. Without it the
// caller vouches that none can matter, as when all stops go.
void haltestelle_t::destroy(halthandle_t h, bool const sweep)
{
	if (!h.is_bound()) {
		return;
	}
	// The pointer is fetched first, since teardown detaches the handle and the record could not be
	// reached through it for the delete.
	haltestelle_t* const halt = h.get_rep();
	halt->teardown(sweep);
	delete static_cast<halt_record_t*>(halt);
}


namespace {

// A flag by stop id, set for the stops of the list given.
vector_tpl<bool> marks_of(vector_tpl<halthandle_t> const& halts)
{
	// Up to the highest id going: one stop going needs no flag for every id.
	uint32 size = 0;
	// Finds the size needed: for ids 3 and 7 it becomes 8, and the second pass sets flags 3 and 7.
	// Unbound handles are skipped; with nothing bound the result is empty, so readers must check
	// the id against its length.
	for (halthandle_t const& h : halts) {
		if (h.is_bound() && h.get_id() < halthandle_t::get_size() && h.get_id() >= size) {
			size = h.get_id() + 1u;
		}
	}
	vector_tpl<bool> gone(size);
	for (uint32 i = 0; i < size; i++) {
		gone.append(false);
	}
	for (halthandle_t const& h : halts) {
		if (h.is_bound() && h.get_id() < size) {
			gone[h.get_id()] = true;
		}
	}
	return gone;
}

}  // namespace


void haltestelle_t::destroy_halts(vector_tpl<halthandle_t> const& halts)
{
	if (halts.empty()) {
		return;
	}
	vector_tpl<bool> const gone = marks_of(halts);
	// List entries removed, counted by stop id, so that each stop can report its own number later.
	vector_tpl<uint32> found(gone.get_count());
	for (uint32 i = 0; i < gone.get_count(); i++) {
		found.append(0);
	}
	// One pass takes all the stops out of the list, however many go; erase returns the next node,
	// so the iterator advances only in the other branch.
	for (auto it = alle_haltestellen.begin(); it != alle_haltestellen.end();) {
		uint16 const id = it->get_id();
		if (id < gone.get_count() && gone[id]) {
			found[id]++;
			it = alle_haltestellen.erase(it);
		}
		else {
			++it;
		}
	}
	all_halts_iter = alle_haltestellen.begin();
	// One search serves the whole group, which is why release is then called without a sweep. It
	// runs while the going stops still hold their ids, so a flagged id cannot yet mean a new stop.
	unbind_holders(welt, gone);
	for (halthandle_t const& h : halts) {
		if (!h.is_bound()) {
			continue;  // named twice: gone already
		}
		haltestelle_t* const halt = h.get_rep();
		halt->report_list_entries(found[h.get_id()]);
		halt->release(false);
		delete static_cast<halt_record_t*>(halt);
	}
}


void haltestelle_t::teardown(bool const sweep)
{
	kol_assert(self.is_bound());
	uint32 found = 0;
	// Removes repeated entries too, so that no list node names the record after it is deleted.
	// This comes before release, whose search walks the list.
	while (alle_haltestellen.remove(self)) {
		found++;
	}
	report_list_entries(found);
	// The stop step may stand on the node just removed.
	all_halts_iter = alle_haltestellen.begin();
	release(sweep);
}


void haltestelle_t::report_list_entries(uint32 const found) const
{
	if (found != 1) {
		program_log->error("haltestelle_t::~haltestelle_t()", "handle %i found %i times in haltlist!", self.get_id(), found);
	}
}


void haltestelle_t::release(bool const sweep)
{
	// A search kept for continuing may have passed this stop: continued,
	// it would name the stop gone as the next one, or one beyond it.
	previous_search_start = halthandle_t();
	// Done while the tiles are still there, because the name is kept as text on the first tile's
	// ground.
	set_name(nullptr);
	// The bounds start reversed. If no tile narrows them, the start of the rectangle below lies
	// past its end and no square is visited.
	sint16 xmin = 32767, ymin = 32767, xmax = 0, ymax = 0;
	while (!tiles.empty()) {
		grund_t* const gr = tiles.remove_first().grund;
		koord const p = gr->get_pos().get_2d();
		planquadrat_t* const pl = welt->access(p);
		kol_assert(pl);
		pl->set_halt(halthandle_t());
		// Clears all grounds of the square, not just the one that was the stop's tile.
		for (uint8 i = 0; i < pl->get_boden_count(); i++) {
			pl->get_boden_bei(i)->set_halt(halthandle_t());
		}
		xmin = p.x < xmin ? p.x : xmin;
		ymin = p.y < ymin ? p.y : ymin;
		xmax = p.x > xmax ? p.x : xmax;
		ymax = p.y > ymax ? p.y : ymax;
	}
	// Catches a stop that never received a tile: its square was named at creation and the loop
	// above did not see it.
	if (planquadrat_t* const pl = welt->access(init_pos)) {
		if (pl->get_halt() == self) {
			pl->set_halt(halthandle_t());
		}
	}
	init_pos = koord::invalid;

	// The tiles' bounding rectangle, widened by the coverage radius and cut to the map; the ends
	// are exclusive. Tiles at x 10 to 12 with radius 2 give x0 = 8 and x1 = 15, so columns 8 to 14
	// are cleared.
	int const cov = welt->get_settings().get_station_coverage();
	int const x0 = xmin - cov > 0 ? xmin - cov : 0;
	int const y0 = ymin - cov > 0 ? ymin - cov : 0;
	int const x1 = xmax + cov + 1 < welt->get_size().x ? xmax + cov + 1 : welt->get_size().x;
	int const y1 = ymax + cov + 1 < welt->get_size().y ? ymax + cov + 1 : welt->get_size().y;
	for (int y = y0; y < y1; y++) {
		for (int x = x0; x < x1; x++) {
			planquadrat_t* const pl = welt->access(x, y);
			if (pl && pl->get_haltlist_count() > 0) {
				pl->remove_from_haltlist(welt, self);
			}
		}
	}
	// The window numbers are built from the stop's id, so the windows must be closed before the
	// handle is detached.
	win_close_magic(magic_halt_info + self.get_id());
	win_close_magic(magic_halt_detail + self.get_id());
	// The id comes back once the id search wraps around: what still named
	// this stop would then name the stop of that id. With all stops going
	// at once nothing is left to hold it.
	if (sweep) {
		vector_tpl<halthandle_t> just_this;
		just_this.append(self);
		unbind_holders(welt, marks_of(just_this));
	}
	// From here the id is free and handles to this stop are unbound; steps that need self belong
	// above.
	self.detach();
	// The waiting goods are lost: their factories wait for them no more.
	for (uint8 c = 0; c < waiting_goods_count; c++) {
		if (vector_tpl<ware_t>* const list = waiting_goods[c]) {
			for (ware_t const& w : *list) {
				fabrik_t::count_in_transit(welt, w, false);
			}
		}
	}
	verbinde_fabriken();
}


void haltestelle_t::unbind_holders(karte_t* const w, vector_tpl<bool> const& gone)
{
	// The stops going have left the list already.
	for (halthandle_t const h : alle_haltestellen) {
		if (h.is_bound() && !is_gone_halt(gone, h)) {
			h->forget_halts(gone);
		}
	}
	for (convoihandle_t const cnv : w->convoys()) {
		if (!cnv.is_bound()) {
			continue;
		}
		// Goods on the way can name a stop as well, so the vehicles are searched along with the
		// waiting goods.
		for (uint32 i = 0; i < cnv->get_vehikel_anzahl(); i++) {
			cnv->get_vehikel((uint16)i)->forget_halts(gone);
		}
	}
}


void haltestelle_t::forget_halts(vector_tpl<bool> const& gone)
{
	for (uint8 c = 0; c < waiting_goods_count; c++) {
		if (vector_tpl<ware_t>* const list = waiting_goods[c]) {
			for (ware_t& w : *list) {
				// The goods stay in the list; just their references to the stops going are
				// dropped.
				w.forget_halts(gone);
			}
		}
	}
	// Each stop stands once in a list: keep the others in their order.
	for (uint8 c = 0; c < category_link_count; c++) {
		vector_tpl<connection_t>& list = category_links[c].connections;
		uint32 kept = 0;
		for (uint32 i = 0; i < list.get_count(); i++) {
			if (!is_gone_halt(gone, list[i].halt)) {
				// Packs the list in place: of A, B, C with B going, C moves to position 1 and kept
				// ends at 2. The loop below then cuts the one leftover entry from the end.
				list[kept++] = list[i];
			}
		}
		while (list.get_count() > kept) {
			list.remove_at(list.get_count() - 1);
		}
	}
	freight_text_stale = true;
}


void haltestelle_t::destroy_all(karte_t* welt_)
{
	welt = welt_;
	while (!alle_haltestellen.empty()) {
		halthandle_t const h = alle_haltestellen.front();
		if (!h.is_bound()) {
			// Its stop can no longer be reached: only the entry goes.
			alle_haltestellen.remove_first();
			continue;
		}
		// No sweep: the stops that could hold a reference go as well. The call also removes the
		// front entry, which brings the loop to its end.
		destroy(h, false);
	}
	all_halts_iter = alle_haltestellen.begin();
	rerouting_status = 0;
}


bool haltestelle_t::remove(karte_t* welt_, spieler_t* sp, koord3d pos)
{
	char const* const who = "haltestelle_t::remove()";
	grund_t* gr = welt_->lookup(pos);
	if (!gr) {
		program_log->error(who, "illegal ground at %d,%d,%d", pos.x, pos.y, pos.z);
		return false;
	}
	// A copy, not a reference to the ground's handle: it must outlast the tile's removal and tell
	// afterwards whether the stop still exists.
	halthandle_t const halt = gr->get_halt();
	if (!halt.is_bound()) {
		program_log->error(who, "no halt at %d,%d,%d", pos.x, pos.y, pos.z);
		return false;
	}
	program_log->message(who, "removing segment from %d,%d,%d", pos.x, pos.y, pos.z);
	// Comes before rem_grund, while the tile still belongs to the stop and its coverage.
	halt->mark_coverage_area(false);
	if (halt->rem_grund(gr)) {
		if (gebaeude_t* const gb = gr->find<gebaeude_t>()) {
			program_log->message(who, "removing building");
			// The whole building goes, its other stop tiles with it, and the
			// squares get their natural ground back: gr may be gone.
			hausbauer_t::remove_building(welt_, sp, gb);
			gr = nullptr;
			// Taking away the building's other tiles may already have ended the stop, so the
			// handle is tested before it is used again.
			if (!halt.is_bound()) {
				return true;
			}
		}
	}
	if (!halt->has_tiles()) {
		program_log->message(who, "remove last");
		program_log->message(who, "destroy");
		destroy_halt(halt);
	}
	if (gr) {
		gr->calc_bild();
		reliefkarte_t::square_changed(gr->get_pos().get_2d());
	}
	return true;
}

// ---- public stops ----

sint64 haltestelle_t::get_public_cost() const
{
	// The plain sum of the buildings' maintenance, whoever owns them. make_public books 60 times
	// such a sum: two buildings at 100 give 200 here and 12000 there.
	sint64 cost = 0;
	for (tile_t const& t : tiles) {
		if (building_besch(t.grund)) {
			cost += t.grund->find<gebaeude_t>()->get_maintenance();
		}
	}
	return cost;
}


void haltestelle_t::make_public(spieler_t* actor)
{
	spieler_t* const public_player = welt->get_spieler(1);
	vector_tpl<halthandle_t> joining;
	// For a stop that is public already no building changes hands, nothing is booked and no
	// neighbour joins.
	if (besitzer_p != public_player) {
		sint64 sum = 0;
		for (tile_t const& t : tiles) {
			gebaeude_t* const gb = t.grund->find<gebaeude_t>();
			haus_besch_t const* const besch = building_besch(t.grund);
			if (!besch) {
				continue;
			}
			sint32 const c = gb->get_maintenance();
			// The old owner is relieved before set_besitzer, since afterwards the building would
			// name the public player.
			spieler_t::change_maintenance(gb->get_besitzer(), -c);
			gb->set_besitzer(public_player);
			gb->set_flag(ding_t::dirty);
			spieler_t::change_maintenance(public_player, c);
			sum += c;
		}
		static koord const neighbours[8] = { koord(-1, -1), koord(-1, 0), koord(-1, 1), koord(0, 1),
			                                 koord(1, 1),   koord(1, 0),  koord(1, -1), koord(0, -1) };
		for (tile_t const& t : tiles) {
			koord const p = t.grund->get_pos().get_2d();
			for (koord const& d : neighbours) {
				planquadrat_t const* const pl = welt->access(p + d);
				halthandle_t const h = pl ? pl->get_halt() : halthandle_t();
				// Neighbours are gathered first and absorbed later, because absorbing adds tiles
				// to the very list walked here. This stop does not match itself, as its owner
				// changes only after the loop.
				if (h.is_bound() && h->get_besitzer() == public_player && !joining.is_contained(h)) {
					joining.append(h);
				}
			}
		}
		// The actor pays for all the buildings, even those that belonged to someone else.
		spieler_t::book_unless_public(actor, -60 * sum, get_first_tile_pos(), spieler_t::COST_CONSTRUCTION);
		besitzer_p = public_player;
	}
	if (!joining.empty()) {
		// The name is taken over now, while the first neighbour still has its tiles and name;
		// absorb destroys it.
		set_name(joining[0]->get_name());
	}
	for (halthandle_t const h : joining) {
		if (h.is_bound() && h != self) {
			absorb(h, public_player);
		}
	}
	// The neighbours gave up the name they shared with this stop as their
	// tiles left; the table names this stop again.
	if (!joining.empty() && has_tiles() && tiles.front().grund->get_flag(grund_t::has_text)) {
		name_table.set(tiles.front().grund->get_text(), self);
	}
	if (umgebung_t::network_game && actor != public_player && actor && has_tiles()) {
		char const* const key = "%s at (%i,%i) now public stop.";
		char const* text = translator::translate(key);
		// The translation serves as a printf format, so its placeholders must match those of the
		// key: one string and two integers. Otherwise the key itself is used.
		text = cbuffer_t::check_format_strings(key, text) ? text : key;
		koord const pos = get_first_tile_pos();
		cbuffer_t buf;
		buf.printf(text, get_name(), pos.x, pos.y);
		welt->get_message()->add_msg(buf.get_str(), pos, message_t::company,
		                             (uint16)(message_t::PLAYER_COLOUR_FLAG | actor->get_player_nr()), 0xFFFF);
	}
	rebuild_station_type();
}


void haltestelle_t::absorb(halthandle_t h, spieler_t* public_player)
{
	for (int m = 0; m < MAX_MONTHS; m++) {
		for (int c = 0; c < MAX_HALT_COST; c++) {
			// The statistics are moved, not copied: the other stop's figures are set to 0 so they
			// cannot count twice.
			finance_history[m][c] += h->finance_history[m][c];
			h->finance_history[m][c] = 0;
		}
	}
	// Takes the front tile until none is left, so it depends on rem_grund removing it. The handle
	// is tested again each round in case the stop has gone meanwhile.
	while (h.is_bound() && h->has_tiles()) {
		grund_t* const gr = h->tiles.front().grund;
		gebaeude_t* const gb = gr->find<gebaeude_t>();
		haus_besch_t const* const besch = building_besch(gr);
		if (besch && gb->get_besitzer() != public_player) {
			sint32 const c = gb->get_maintenance();
			spieler_t::change_maintenance(gb->get_besitzer(), -c);
			spieler_t::book_unless_public(gb->get_besitzer(), (sint64)c * 60, gr->get_pos().get_2d(), spieler_t::COST_CONSTRUCTION);
			gb->set_besitzer(public_player);
			gb->set_flag(ding_t::dirty);
			spieler_t::change_maintenance(public_player, c);
		}
		// The ground leaves the old stop before it joins this one, so it does not belong to both.
		h->rem_grund(gr);
		add_grund(gr);
	}
	if (h.is_bound()) {
		// Must precede the destruction, which treats goods still waiting as lost and takes them
		// out of the factories' transit count.
		h->move_goods_to(self);
		destroy_halt(h);
	}
}

// ---- rotation ----

void haltestelle_t::rotate90(sint16 const y_size)
{
	init_pos.rotate90(y_size);
	for (uint8 c = 0; c < waiting_goods_count; c++) {
		vector_tpl<ware_t>* const list = waiting_goods[c];
		if (!list) {
			continue;
		}
		// Runs backwards because remove_at shifts the later entries, which have been handled by
		// then. Packets with no amount left are dropped instead of rotated.
		for (uint32 i = list->get_count(); i-- > 0;) {
			ware_t& w = (*list)[i];
			if (w.amount > 0) {
				w.rotate90(welt, y_size);
			}
			else {
				list->remove_at(i);
			}
		}
	}
	verbinde_fabriken();
}

// ---- waiting goods ----

vector_tpl<ware_t> const* haltestelle_t::get_waiting_goods(uint8 const catg_index) const
{
	// Null means either a category out of range or one without a list, so callers have to test the
	// result.
	return catg_index < waiting_goods_count ? waiting_goods[catg_index] : nullptr;
}


// ---- loading positions ----

bool haltestelle_t::is_reservable(grund_t const* gr, convoihandle_t cnv) const
{
	// Makes the same tests as reserve_position but changes nothing. The ground must not be null,
	// as its position is logged when it is no tile of this stop.
	tile_t const* const t = find_tile(gr);
	if (!t) {
		program_log->message("haltestelle_t::reserve_position()", "failed for gr=%i,%i, cnv=%d",
		                     gr->get_pos().x, gr->get_pos().y, cnv.get_id());
		return false;
	}
	if (t->reservation == cnv) {
		program_log->message("haltestelle_t::is_reservable()", "gr=%d,%d already reserved by cnv=%d",
		                     gr->get_pos().x, gr->get_pos().y, cnv.get_id());
		return true;
	}
	if (t->reservation.is_bound()) {
		return false;
	}
	vehikel_basis_t const* const v = cnv.is_bound() ? cnv->front() : nullptr;
	// The convoy's front vehicle decides: the tile needs its way type and must not hold an object
	// of its type already.
	return v && gr->hat_weg(v->get_waytype()) && !gr->suche_obj(v->get_typ());
}


bool haltestelle_t::reserve_position(grund_t* gr, convoihandle_t cnv)
{
	tile_t* const t = find_tile(gr);
	if (!t) {
		return false;
	}
	// Asking again for a tile it already holds succeeds, even when the convoy's own vehicle now
	// stands there and would fail the tests below.
	if (t->reservation == cnv) {
		return true;
	}
	if (t->reservation.is_bound()) {
		return false;
	}
	vehikel_basis_t const* const v = cnv.is_bound() ? cnv->front() : nullptr;
	if (!v || !gr->hat_weg(v->get_waytype()) || gr->suche_obj(v->get_typ())) {
		return false;
	}
	t->reservation = cnv;
	return true;
}


bool haltestelle_t::unreserve_position(grund_t* gr, convoihandle_t cnv)
{
	tile_t* const t = find_tile(gr);
	// Only the holder can give a position up; for any other convoy the reservation stays and the
	// result is false.
	if (t && t->reservation == cnv) {
		t->reservation = convoihandle_t();
		return true;
	}
	program_log->message("haltestelle_t::unreserve_position()", "failed for gr=%p", (void*)gr);
	return false;
}


bool haltestelle_t::has_free_position(waytype_t const w, convoihandle_t cnv, ding_t::typ const d) const
{
	for (tile_t const& t : tiles) {
		kol_assert(t.grund);
		// A tile reserved by cnv counts as free for it, provided that no object of type d stands
		// there. Way and object type come from the caller, so the convoy itself is not looked
		// into.
		bool const mine_or_free = t.reservation == cnv || !t.reservation.is_bound();
		if (mine_or_free && t.grund->hat_weg(w) && !t.grund->suche_obj(d)) {
			return true;
		}
	}
	return false;
}


// ---- drawing ----

void haltestelle_t::display_waiting_bars(sint16 const x, sint16 const y) const
{
	// Goods index 2 is the empty goods that stands for no freight.
	vector_tpl<ware_besch_t const*> kinds;
	for (uint16 i = 0; i < warenbauer_t::get_waren_anzahl(); i++) {
		ware_besch_t const* const wtyp = warenbauer_t::get_info(i);
		if (i != 2 && gibt_ab(wtyp)) {
			kinds.append(wtyp);
		}
	}
	int const n = (int)kinds.get_count();
	int const top = y - 11;
	// Centres the bars, 4 pixels each, in a tile starting at x. With 3 bars and a 64 pixel raster,
	// x0 is x + 26 and the bars end at x + 38, leaving 26 on both sides.
	int const x0 = x - (4 * n - tile_raster_width) / 2;
	int left = x0;
	for (ware_besch_t const* const wtyp : kinds) {
		uint16 const i = wtyp->get_index();
		// Goods 0 and 1 have capacities of their own; all the others are measured against the
		// shared capacity 2.
		uint32 const c = get_capacity(i < 2 ? (uint8)i : 2);
		uint32 const w = count_waiting(wtyp);
		uint32 const v = w < c ? w : c;
		// Up to capacity 512 a bar grows one pixel per 4 units, above that it is scaled to 128. 64
		// waiting of 128 give 18; 512 of 1024 give 66. Both reach at most 130, and the added 2
		// keeps an empty bar visible. Capacity 0 takes the branch without the division.
		int const h = (int)(c > 512 ? v * 128 / c + 2 : v / 4 + 2);
		display_fillbox_wh_clip(left, top - h - 1, 1, h, 11, true);
		display_fillbox_wh_clip(left + 1, top - h - 1, 2, h, wtyp->get_color(), true);
		display_fillbox_wh_clip(left + 3, top - h - 1, 1, h, 208, true);
		// More waiting than fits: the bar stays at full height and a small cross appears above it.
		// Exactly full shows none.
		if (w > c) {
			display_fillbox_wh_clip(left + 1, top - h - 6, 2, 4, 215, true);
			display_fillbox_wh_clip(left, top - h - 5, 4, 1, 215, true);
		}
		left += 4;
	}
	// The base strip reaches 5 pixels past the bars on both sides, so it is still 10 wide when
	// there are no bars.
	display_fillbox_wh_clip(x0 - 5, top, 4 * n + 10, 4, status_farbe, true);
}
