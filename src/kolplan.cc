/*
 * Manages one map square: its grounds, its own stop and the list of stops that reach it. A single
 * ground is held directly, several in an array whose first entry is the map ground. A square with
 * one simple ground can carry a plain mark, the nodes and bytes that ground holds in the object
 * pool, which lets release_all drop it without visiting it; the world keeps the sum of all marks.
 * Methods that change the grounds therefore take the mark off first. Loading reads simple squares
 * straight from the buffer and others ground by ground.
 */
#include "kolplan.h"

#include <utility>

#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/fundament.h"
#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "dataobj/loadsave.h"
#include "dataobj/xml_tag.h"
#include "kolhalt.h"
#include "kolmenu_two_click.h"
#include "kolmem.h"
#include "kolworld.h"
#include "platform/kolsys.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "gui/kolwin.h"
#include "gui/reliefkarte.h"

namespace {

// Debug and sanitizer builds read the ground of every marked square at the
// tear-down anyway: a change that left its mark shows there.
#if !defined(NDEBUG) || defined(KOL_POISON_POOLS)
constexpr bool check_plain_marks = true;
#else
constexpr bool check_plain_marks = false;
#endif

// A ground read but not kept: nothing on it was finished, and the finishing
// pass books what its objects cost to keep, so none of them may take that
// back from its owner as it goes (nor do what a removal by a player does).
void drop_read_ground(grund_t* gr)
{
	// The objects leave the ground before they are deleted, each without an owner and flagged as
	// off the map.
	while (ding_t* const d = gr->obj_remove_top()) {
		d->set_besitzer(nullptr);
		d->set_flag(ding_t::off_map);
		delete d;
	}
	delete gr;
}

} // namespace

void* planquadrat_t::operator new[](size_t const bytes)
{
	void* const p = ::operator new[](bytes);
	dr_advise_large_pages(p, bytes);
	return p;
}


void planquadrat_t::operator delete[](void* const p)
{
	::operator delete[](p);
}


planquadrat_t::planquadrat_t() : haltlist(nullptr), ground_size(0), haltlist_count(0), halt(), plain_nodes(0), plain_bytes(0)
{
	// No ground is a null data.one together with ground_size 0; clear returns to the same state.
	data.one = nullptr;
}


void planquadrat_t::release()
{
	// The mark comes off the world's sum first; afterwards the nodes are counted through the tally
	// like those of an unmarked square.
	forget_own_plain();
	block_pool_t::forget_tally_t tally;
	release(win_count() > 0, tally);
	block_pool_t::map_objects().forget_nodes(tally);
}


void planquadrat_t::release(bool windows_open, block_pool_t::forget_tally_t& tally)
{
	if (ground_size > 1) {
		// Runs from the last ground to the map ground. The test comes before the decrement, so the
		// unsigned index ends cleanly at 0.
		for (uint8 i = ground_size; i-- > 0;) {
			grund_t::release(data.some[i], windows_open, tally);
		}
		delete[] data.some;
	}
	else {
		grund_t::release(data.one, windows_open, tally);
	}
	clear();
}


void planquadrat_t::release_all(planquadrat_t* const squares, size_t const count, plain_count_t& marked)
{
	// No window opens while the map goes; the pool counts the nodes of the
	// plain grounds back once, at the end. Open windows may belong to the
	// grounds or trees of marked squares: those are visited then.
	bool const windows_open = win_count() > 0;
	bool const skip_marked = !windows_open;
	block_pool_t::forget_tally_t tally;
	plain_count_t seen;
	constexpr size_t ahead = 16;
	for (size_t i = 0; i < count; i++) {
		// Fetches the ground 16 squares ahead into the cache, except where the square will be
		// skipped without reading its ground.
		if (i + ahead < count && !(skip_marked && squares[i + ahead].is_marked_plain())) {
			__builtin_prefetch(squares[i + ahead].get_kartenboden());
		}
		planquadrat_t& pl = squares[i];
		if (pl.is_marked_plain()) {
			if constexpr (check_plain_marks) {
				kol_assert(pl.holds_marked_share());
			}
			// The shares are summed from the squares themselves and compared with the world's sum
			// after the loop.
			seen.nodes += pl.plain_nodes;
			seen.bytes += pl.plain_bytes;
			pl.plain_nodes = 0;
			pl.plain_bytes = 0;
			// With no window open the ground is not visited at all: clear drops the pointer, and
			// the pool learns of the nodes in one sum below. With windows open the square goes
			// through release, which counts its nodes in the tally.
			if (skip_marked) {
				pl.clear();
				continue;
			}
		}
		pl.release(windows_open, tally);
	}
	// Each mark taken off took its nodes off the count: what is left is
	// what the marks seen hold.
	kol_assert(seen.nodes == marked.nodes && seen.bytes == marked.bytes);
	// Only for skipped squares. Marked squares that went through release are already in the tally
	// and would be counted twice.
	if (skip_marked && seen.nodes > 0) {
		block_pool_t::map_objects().forget_counted(seen.nodes, seen.bytes);
	}
	marked = plain_count_t{};
	block_pool_t::map_objects().forget_nodes(tally);
}


void planquadrat_t::check_emptied(planquadrat_t const* const squares, size_t const count)
{
	// Without check_plain_marks the body compiles to nothing. Otherwise each square must be as
	// clear leaves it, with its mark gone too.
	if constexpr (check_plain_marks) {
		for (size_t i = 0; i < count; i++) {
			planquadrat_t const& pl = squares[i];
			kol_assert(!pl.data.one && pl.ground_size == 0 && !pl.haltlist && pl.haltlist_count == 0);
			kol_assert(!pl.halt.is_bound() && pl.plain_nodes == 0 && pl.plain_bytes == 0);
		}
	}
}


void planquadrat_t::clear()
{
	// Forgets the grounds without freeing them, so they must have been released or counted before.
	// The stop list is the square's own and is freed here. The plain mark is not touched.
	data.one = nullptr;
	ground_size = 0;
	delete[] haltlist;
	haltlist = nullptr;
	haltlist_count = 0;
	halt = halthandle_t();
}


void planquadrat_t::mark_if_plain(plain_count_t& marked)
{
	// An old mark goes first, so marking a square again does not add its share twice.
	forget_plain(marked);
	grund_t* const gr = ground_size == 1 ? data.one : nullptr;
	size_t nodes = 0;
	size_t bytes = 0;
	// The share must fit the 8 and 16 bit fields: a square with 256 nodes stays unmarked and is
	// released the ordinary way.
	if (!gr || !gr->add_plain_share(nodes, bytes) || nodes > 0xFF || bytes > 0xFFFF) {
		return;
	}
	plain_nodes = (uint8)nodes;
	plain_bytes = (uint16)bytes;
	marked.nodes += nodes;
	marked.bytes += bytes;
	gr->note_plain_square();
}


bool planquadrat_t::holds_marked_share() const
{
	// Computes the share anew. A difference means that something changed the ground or its objects
	// without taking the mark off.
	size_t nodes = 0;
	size_t bytes = 0;
	return ground_size == 1 && data.one && data.one->add_plain_share(nodes, bytes) && nodes == plain_nodes &&
	       bytes == plain_bytes;
}


void planquadrat_t::forget_own_plain()
{
	// Zero nodes stand for no mark, so repeated calls cost nothing and an unmarked square needs no
	// world.
	if (plain_nodes == 0) {
		return;
	}
	karte_t* const welt = grund_t::get_welt();
	kol_assert(welt);
	forget_plain(welt->get_plain_marks());
}


void planquadrat_t::forget_all_plain(planquadrat_t* const squares, size_t const count, plain_count_t& marked)
{
	// Squares and sum are zeroed together; release_all asserts that they agree.
	for (size_t i = 0; i < count; i++) {
		squares[i].plain_nodes = 0;
		squares[i].plain_bytes = 0;
	}
	marked = plain_count_t{};
}


void swap(planquadrat_t& a, planquadrat_t& b)
{
	// Exchanges everything the squares hold, marks included, so the world's sum stays right.
	// Nothing inside the grounds is changed.
	std::swap(a.halt, b.halt);
	std::swap(a.haltlist, b.haltlist);
	std::swap(a.ground_size, b.ground_size);
	std::swap(a.haltlist_count, b.haltlist_count);
	std::swap(a.data, b.data);
	std::swap(a.plain_nodes, b.plain_nodes);
	std::swap(a.plain_bytes, b.plain_bytes);
}


grund_t* planquadrat_t::get_boden_in_hoehe(sint16 z) const
{
	for (uint8 i = 0; i < ground_size; i++) {
		grund_t* const gr = get_boden_bei(i);
		if (gr->get_hoehe() == z) {
			return gr;
		}
	}
	return nullptr;
}


grund_t* planquadrat_t::find_ground_of_object(ding_t const* d) const
{
	for (uint8 i = 0; i < ground_size; i++) {
		grund_t* const gr = get_boden_bei(i);
		if (gr->obj_ist_da(d)) {
			return gr;
		}
	}
	return nullptr;
}


// Takes over bd. An old map ground hands its text flag and objects to bd and is deleted, so
// callers must not use a pointer to it afterwards.
void planquadrat_t::kartenboden_setzen(grund_t* bd)
{
	kol_assert(bd);
	forget_own_plain();
	if (grund_t* const alt = get_kartenboden()) {
		boden_ersetzen(alt, bd);
	}
	else {
		data.one = bd;
		ground_size = 1;
		bd->set_kartenboden(true);
	}
	bd->calc_bild();
	reliefkarte_t::square_changed(bd->get_pos().get_2d());
}


void planquadrat_t::boden_ersetzen(grund_t* alt, grund_t* neu)
{
	// A ground that belongs to a stop must not be replaced.
	kol_assert(alt!=NULL && neu!=NULL && !alt->is_halt());
	forget_own_plain();
	if (ground_size > 1) {
		for (uint8 i = 0; i < ground_size; i++) {
			if (data.some[i] == alt) {
				data.some[i] = neu;
				// Index 0 is the map ground's place, so the new ground is flagged by where it
				// lands.
				neu->set_kartenboden(i == 0);
				break;
			}
		}
	}
	else {
		kol_assert(data.one==alt || ground_size==0);
		data.one = neu;
		ground_size = 1;
		neu->set_kartenboden(true);
	}
	// Moved before the delete, which then meets a ground without text flag or objects.
	move_text_and_objects(alt, neu);
	delete alt;
}


void planquadrat_t::move_text_and_objects(grund_t* from, grund_t* to)
{
	// Clearing the flag on the old ground leaves just one of the two claiming the text.
	if (from->get_flag(grund_t::has_text)) {
		to->set_flag(grund_t::has_text);
		from->clear_flag(grund_t::has_text);
	}
	// The last first: each lands at its sorted place, so the order holds.
	// The ways go along, so the new ground holds them as its ways.
	to->take_obj_from(from);
}


void planquadrat_t::after_lowering(karte_t* welt)
{
	change_surface_kind(welt, true);
}


void planquadrat_t::after_raising(karte_t* welt)
{
	change_surface_kind(welt, false);
}


void planquadrat_t::change_surface_kind(karte_t* welt, bool lowered)
{
	grund_t* const gr = get_kartenboden();
	if (!gr) {
		return;
	}
	sint8 const slope = gr->get_grund_hang();
	// Everything on the ground goes, even when its kind turns out to stay the same.
	gr->obj_loesche_alle(nullptr);
	// Slope and position are copied, because kartenboden_setzen deletes gr.
	koord3d const pos = gr->get_pos();
	// A sloped ground counts one level higher. With the water at -2, flat land at -2 becomes water
	// (-2 >= -2), while a slope at -2 has its top at -1 and stays land.
	sint16 const top = (sint16)(pos.z + (slope != 0 ? 1 : 0));
	bool const is_water = gr->get_typ() == grund_t::wasser;
	bool const below_water = welt->get_grundwasser() >= top;
	if (lowered && below_water && !is_water) {
		kartenboden_setzen(new wasser_t(welt, pos));
	}
	else if (!lowered && !below_water && is_water) {
		kartenboden_setzen(new boden_t(welt, pos, slope));
	}
	else {
		reliefkarte_t::square_changed(pos.get_2d());
		return;
	}
	// The water around recomputes its shores.
	for (koord const& step : koord::nsew) {
		// At the map's edge there may be no neighbour.
		grund_t* const neighbour = welt->lookup_kartenboden(pos.get_2d() + step);
		if (neighbour && neighbour->ist_wasser()) {
			neighbour->calc_bild();
		}
	}
	// Only the land constructor takes the slope, so the new water gets it here.
	if (lowered) {
		get_kartenboden()->set_grund_hang(slope);
	}
}


bool planquadrat_t::boden_hinzufuegen(grund_t* bd)
{
	// Returns true when the square has taken bd. On false nothing was stored and bd still belongs
	// to the caller, as rdwr shows by dropping it.
	kol_assert(!bd->ist_karten_boden());
	forget_own_plain();
	uint8 at = 0;
	if (ground_size == 0) {
		data.one = bd;
		ground_size = 1;
		return true;
	}
	if (ground_size == 1) {
		// The newcomer goes second even when it lies lower, as the map ground keeps the first
		// place. A single ground of equal height refuses it.
		if (data.one->get_hoehe() != bd->get_hoehe()) {
			grund_t** const grounds = new grund_t*[2];
			grounds[0] = data.one;
			grounds[1] = bd;
			data.some = grounds;
			ground_size = 2;
			reliefkarte_t::square_changed(bd->get_pos().get_2d());
			return true;
		}
	}
	else {
		// The search starts behind the map ground; the rest ascend by height. With a map ground at
		// 4 and others at 1 and 5, a ground at 3 stops at index 2, giving 4, 1, 3, 5.
		at = 1;
		while (at < ground_size && data.some[at]->get_hoehe() < bd->get_hoehe()) {
			at++;
		}
		if (at == ground_size || data.some[at]->get_hoehe() != bd->get_hoehe()) {
			bd->set_kartenboden(false);
			grund_t** const grounds = new grund_t*[ground_size + 1];
			for (uint8 i = 0; i < at; i++) {
				grounds[i] = data.some[i];
			}
			grounds[at] = bd;
			for (uint8 i = at; i < ground_size; i++) {
				grounds[i + 1] = data.some[i];
			}
			delete[] data.some;
			data.some = grounds;
			ground_size++;
			reliefkarte_t::square_changed(bd->get_pos().get_2d());
			return true;
		}
	}
	koord3d const pos = bd->get_pos();
	program_log->message("planquadrat_t::boden_hinzufuegen()", "addition ground %s at (%i,%i,%i) will be ignored!",
	                     bd->get_name(), pos.x, pos.y, pos.z);
	return false;
}


void planquadrat_t::boden_entfernen(grund_t* bd)
{
	// Takes bd out without deleting it; that is left to the caller, as in clear_markers of the
	// two-click tools. The map ground cannot be removed this way.
	kol_assert(!bd->ist_karten_boden() && ground_size>0);
	forget_own_plain();
	if (ground_size == 1) {
		data.one = nullptr;
		ground_size = 0;
		return;
	}
	uint8 i = 0;
	while (i < ground_size && data.some[i] != bd) {
		i++;
	}
	if (i == ground_size) {
		kol_assert(0);
	}
	// Closes the gap and keeps the order. The array keeps its size, as the next insertion makes a
	// new one.
	for (; i + 1 < ground_size; i++) {
		data.some[i] = data.some[i + 1];
	}
	ground_size--;
	// A lone ground is held directly, so it is read out before the array goes.
	if (ground_size == 1) {
		grund_t* const only = data.some[0];
		delete[] data.some;
		data.one = only;
	}
}


void planquadrat_t::check_season(long month)
{
	for (uint8 i = 0; i < ground_size; i++) {
		get_boden_bei(i)->check_season(month);
	}
}


void planquadrat_t::set_halt(halthandle_t h)
{
	// Replacing one bound stop by another is only logged; the new one is set all the same. An
	// unbound handle clears the square's stop.
	if (h.is_bound() && halt.is_bound() && h != halt) {
		grund_t const* const gr = get_kartenboden();
		koord const at = gr ? gr->get_pos().get_2d() : koord::invalid;
		program_log->message("planquadrat_t::set_halt()", "assign new halt to already bound halt at (%i,%i)!", at.x, at.y);
	}
	halt = h;
}


void planquadrat_t::halt_list_insert_at(halthandle_t h, uint8 pos)
{
	// Room is made in steps of 4: at a count of 4 a new array of 8 is filled, and the next three
	// insertions need none. The count must be below 255, which add_to_haltlist checks.
	if (haltlist_count % 4 == 0) {
		halthandle_t* const grown = new halthandle_t[haltlist_count + 4];
		for (uint8 i = 0; i < haltlist_count; i++) {
			grown[i] = haltlist[i];
		}
		delete[] haltlist;
		haltlist = grown;
	}
	// Shifts from the end, so that no entry is overwritten before it has moved.
	for (uint8 i = haltlist_count; i > pos; i--) {
		haltlist[i] = haltlist[i - 1];
	}
	haltlist[pos] = h;
	haltlist_count++;
}


void planquadrat_t::halt_list_remove(halthandle_t h)
{
	for (uint8 i = 0; i < haltlist_count; i++) {
		if (haltlist[i] == h) {
			for (uint8 j = i; j + 1 < haltlist_count; j++) {
				haltlist[j] = haltlist[j + 1];
			}
			haltlist_count--;
			return;
		}
	}
}


bool planquadrat_t::add_to_haltlist(halthandle_t h)
{
	if (!h.is_bound()) {
		return true;
	}
	// Removed first, so a stop already listed is sorted in anew by its present distance and not
	// held twice; in a full list this also frees its place.
	halt_list_remove(h);
	if (haltlist_count == 255) {
		// The count is 8 bits: a 256th stop cannot be held.
		return false;
	}
	koord const p = get_kartenboden()->get_pos().get_2d();
	uint32 const d = koord_distance(h->get_nearest_tile_pos(p), p);
	uint8 at = 0;
	// Nearest stops come first, and equal distances keep their order of arrival: among 1, 3, 3, 6
	// a new 3 goes to index 3.
	while (at < haltlist_count && koord_distance(haltlist[at]->get_nearest_tile_pos(p), p) <= d) {
		at++;
	}
	halt_list_insert_at(h, at);
	return true;
}


void planquadrat_t::remove_from_haltlist(karte_t* welt, halthandle_t h)
{
	// The stop stays listed as long as a square within the coverage still belongs to it. A
	// coverage of 2 looks at 5 by 5 squares; those beyond the map give null.
	koord const p = get_kartenboden()->get_pos().get_2d();
	int const r = welt->get_settings().get_station_coverage();
	for (int dy = -r; dy <= r; dy++) {
		for (int dx = -r; dx <= r; dx++) {
			planquadrat_t const* const pl = welt->access(p.x + dx, p.y + dy);
			if (pl && pl->get_halt() == h) {
				return;
			}
		}
	}
	halt_list_remove(h);
}


bool planquadrat_t::is_in_haltlist(halthandle_t h) const
{
	for (uint8 i = 0; i < haltlist_count; i++) {
		if (haltlist[i] == h) {
			return true;
		}
	}
	return false;
}


grund_t* planquadrat_t::create_ground(karte_t* welt, loadsave_t* file, koord pos, sint16 kind)
{
	switch (kind) {
		case grund_t::boden:
			return new boden_t(welt, file, pos);
		case grund_t::wasser:
			return new wasser_t(welt, file, pos);
		case grund_t::fundament:
			return new fundament_t(welt, file, pos);
		case grund_t::tunnelboden:
			return new tunnelboden_t(welt, file, pos);
		case grund_t::brueckenboden:
			return new brueckenboden_t(welt, file, pos);
		case grund_t::monorailboden:
			return new monorailboden_t(welt, file, pos);
		default:
			// The error and the null both end the loading loop, as the length of an unknown record
			// cannot be told.
			file->set_error("planquadrat_t::rdwr()", "Error while loading game: Unknown ground type '%d'", kind);
			return nullptr;
	}
}


// Most squares of a map are land or water with at most trees: when such a
// record lies whole in the read buffer, it is read from there in one go.
bool planquadrat_t::take_plain_square(karte_t* welt, loadsave_t* file, koord pos)
{
	// Peeking consumes nothing, so each return of false leaves the record whole for the general
	// loop in rdwr.
	uint32 readable = 0;
	uint8 const* const b = file->get_version() >= 111001 ? file->peek_rest(readable) : nullptr;
	if (!b) {
		return false;
	}
	sint8 const kind = (sint8)b[0];
	uint32 ground = 0;
	if (kind == grund_t::boden) {
		ground = boden_t::plain_record_length(b + 1, readable - 1);
	}
	else if (kind == grund_t::wasser) {
		ground = wasser_t::plain_record_length(b + 1, readable - 1);
	}
	// The record is the kind byte, the ground, and 0xFF, the end mark -1 as a byte. A ground of 10
	// bytes fills bytes 1 to 10, the mark is byte 11, and 12 bytes are skipped. Another byte there
	// means that more grounds follow.
	if (ground == 0 || readable < ground + 2 || b[ground + 1] != 0xFF) {
		return false;
	}
	grund_t* const gr = kind == grund_t::boden ? static_cast<grund_t*>(new boden_t(welt, pos, b + 1, readable - 1))
	                                           : new wasser_t(welt, pos, b + 1, readable - 1);
	file->skip(ground + 2);
	data.one = gr;
	ground_size = 1;
	gr->set_kartenboden(true);
	return true;
}


void planquadrat_t::rdwr(karte_t* welt, loadsave_t* file, koord pos)
{
	xml_tag_t p(file, "planquadrat_t");
	if (file->is_saving()) {
		for (uint8 i = 0; i < ground_size; i++) {
			grund_t* const gr = get_boden_bei(i);
			// A preview's ground exists for display in this copy alone.
			if (two_click_werkzeug_t::is_preview_ground(gr)) {
				continue;
			}
			file->wr_obj_id((sint16)gr->get_typ());
			gr->rdwr(file);
		}
		file->wr_obj_id(-1);
		return;
	}
	// The quick way sets data.one directly, so it is open to an empty square only.
	if (ground_size == 0 && take_plain_square(welt, file, pos)) {
		return;
	}
	// Holds the grid height as it stands after the first ground; it is put back after each further
	// ground, so that reading those leaves it unchanged.
	sint8 grid = welt->get_grundwasser();
	while (!file->is_error()) {
		sint16 const kind = file->rd_obj_id();
		if (kind == -1 || file->is_error()) {
			break;
		}
		grund_t* const gr = create_ground(welt, file, pos, kind);
		if (!gr) {
			break;
		}
		if (file->is_error()) {
			// Half read: nothing of it may stand on the map.
			delete gr;
			break;
		}
		grund_t* ground = gr;
		// The replacement is flat and takes over text flag and objects before the foundation is
		// deleted.
		if (gr->get_typ() == grund_t::fundament && !gr->suche_obj(ding_t::gebaeude)) {
			// A foundation without its building becomes plain land.
			ground = new boden_t(welt, gr->get_pos(), 0);
			move_text_and_objects(gr, ground);
			delete gr;
		}
		// The first ground in the file becomes the map ground, matching the order in which saving
		// writes them.
		if (ground_size == 0) {
			data.one = ground;
			ground_size = 1;
			ground->set_kartenboden(true);
			grid = welt->lookup_hgt(pos);
		}
		else {
			if (!boden_hinzufuegen(ground)) {
				// Nobody else holds a dropped ground: it goes with its objects.
				drop_read_ground(ground);
			}
			welt->set_grid_hgt(pos, grid);
		}
	}
}
