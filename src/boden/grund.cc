/*
 * Holds what all grounds share: position, slope, pictures, text, ways and the list of objects.
 * Ways stand at the first places of the object list, and the flags has_way1 and has_way2 say
 * whether they are there, so list and flags must change together. Texts live in one table keyed by
 * position, which has to be rekeyed whenever a ground moves or the map changes its shape. Loading
 * runs head, ways, objects and crossing in this order; finish_after_loading completes the objects
 * later. When the whole map goes, simple grounds are only counted back to the memory pool instead
 * of being destroyed one by one.
 */
#include "grund.h"

#include <cstring>
#include <typeinfo>
#include <utility>

#include "../bauer/wegbauer.h"
#include "../besch/grund_besch.h"
#include "../besch/kreuzung_besch.h"
#include "../dataobj/crossing_logic.h"
#include "../dings/crossing.h"
#include "../dings/label.h"
#include "../besch/weg_besch.h"
#include "../dataobj/block_pool.h"
#include "../dataobj/hang.h"
#include "../dataobj/loadsave.h"
#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../dataobj/xml_tag.h"
#include "../gui/grund_info.h"
#include "../gui/win_open_for.h"
#include "../kolhalt.h"
#include "../kolmem.h"
#include "../kolworld.h"
#include "../tpl/inthashtable_tpl.h"
#include "../tpl/vector_tpl.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "boden.h"
#include "wasser.h"
#include "wege/kanal.h"
#include "wege/maglev.h"
#include "wege/monorail.h"
#include "wege/narrowgauge.h"
#include "wege/runway.h"
#include "wege/schiene.h"
#include "wege/strasse.h"
#include "wege/weg.h"

karte_t* grund_t::welt = nullptr;
uint8 const grund_t::way_places[4] = { 0, 1, 2, 2 };

namespace {

// A way read but not kept: its owner was never charged its maintenance
// (that comes with the finishing pass), so its going takes none back.
void drop_read_way(weg_t* w)
{
	w->set_besitzer(nullptr);
	w->set_flag(ding_t::off_map);
	delete w;
}

// The texts of grounds by position; the strings are owned. The key holds
// the square (x * y size + y) in its low 32 bits and the height as an
// unsigned byte above them, so every height from -128 to 127 keeps a key of
// its own.
typedef inthashtable_tpl<uint64, char*> text_table_t;

text_table_t& ground_texts()
{
	static text_table_t texts;
	return texts;
}

uint64 text_key(koord3d const& k, sint16 size_y)
{
	// With a y size of 64, square (2,3) gives 2 * 64 + 3 = 131. Height -1 is stored above it as
	// 255, and text_pos turns that back into -1.
	uint32 const square = (uint32)(uint16)k.x * (uint32)(uint16)size_y + (uint32)(uint16)k.y;
	return ((uint64)(uint8)k.z << 32) | square;
}

koord3d text_pos(uint64 key, sint16 size_y)
{
	uint32 const square = (uint32)key;
	// A size of 0 would divide by zero, so 1 stands in for it.
	uint32 const ys = size_y > 0 ? (uint32)size_y : 1;
	return koord3d((sint16)(square / ys), (sint16)(square % ys), (sint8)(uint8)(key >> 32));
}

// Moves every text to the key that f gives for its position. The strings
// move; nothing is copied.
template<class F> void rekey_texts(F f)
{
	// All entries are gathered before the table is cleared and refilled: a new key may equal the
	// old key of a text that has not moved yet.
	vector_tpl<std::pair<uint64, char*>> moved;
	for (auto& entry : ground_texts()) {
		moved.append(std::make_pair(f(entry.key), entry.value));
	}
	ground_texts().clear();
	for (auto const& entry : moved) {
		// Whatever set returns is a string pushed out of its place; the table owned it, so it is
		// freed.
		xmalloc_free(ground_texts().set(entry.first, entry.second));
	}
}

// Sorts the run of count trees that ends at place last.
void sort_tree_run(dingliste_t& list, uint8 count, uint8 last)
{
	if (count > 1) {
		// Three trees ending at place 6 start at 6 + 1 - 3 = 4. This holds only while the trees
		// lie side by side in the list.
		list.sort_trees((uint8)(last + 1 - count), count);
	}
}

} // namespace

void* grund_t::operator new(size_t size)
{
	return block_pool_t::map_objects().take_node(size);
}


void grund_t::operator delete(void* p, size_t size)
{
	block_pool_t::map_objects().give_back_node(size, p);
}


void grund_t::release(grund_t* gr)
{
	// Outside a teardown this is an ordinary delete, which also accepts null.
	if (!gr || !welt->is_tearing_down()) {
		delete gr;
		return;
	}
	block_pool_t::forget_tally_t tally;
	release(gr, win_count() > 0, tally);
	// The nodes were only counted so far; this hands the tally to the pool. Callers of the other
	// overload bring a tally of their own and can gather many grounds in it.
	block_pool_t::map_objects().forget_nodes(tally);
}


void grund_t::release(grund_t* gr, bool windows_open, block_pool_t::forget_tally_t& tally)
{
	if (gr && welt->is_tearing_down() && gr->drop_with_map(windows_open, tally)) {
		return;
	}
	delete gr;
}


size_t grund_t::plain_kind_size() const
{
	// Only the exact kinds whose destructors add nothing to this one's; a
	// kind made from them goes through its own.
	std::type_info const& kind = typeid(*this);
	// A result of 0 makes the callers refuse the shortcut, and the ground is then deleted in the
	// normal way.
	return &kind == &typeid(boden_t) ? sizeof(boden_t) : &kind == &typeid(wasser_t) ? sizeof(wasser_t) : 0;
}


bool grund_t::add_plain_share(size_t& nodes, size_t& bytes) const
{
	if ((flags & registered_flags) != 0) {
		return false;
	}
	size_t const size = plain_kind_size();
	// The share of the list is collected in local sums, so a refusal leaves the caller's totals as
	// they were.
	size_t list_nodes = 0;
	size_t list_bytes = 0;
	if (size == 0 || !objlist.add_pool_share(list_nodes, list_bytes)) {
		return false;
	}
	// The extra node is the ground itself.
	nodes += list_nodes + 1;
	bytes += list_bytes + freelist_t::rounded_size(size);
	return true;
}


void grund_t::forget_plain_square()
{
	// The mark is kept twice, in the ground and on its square, and both have to go.
	plain_square = false;
	if (planquadrat_t* const pl = welt ? welt->access(pos.get_2d()) : nullptr) {
		pl->forget_plain(welt->get_plain_marks());
	}
}


bool grund_t::drop_with_map(bool windows_open, block_pool_t::forget_tally_t& tally)
{
	if ((flags & registered_flags) != 0) {
		return false;
	}
	size_t const size = plain_kind_size();
	// The size is tested first: the list must not be counted into the tally for a ground that will
	// then be deleted normally, or its nodes would be given back twice.
	if (size == 0 || !objlist.count_back_with_map(windows_open, tally)) {
		return false;
	}
	if (windows_open) {
		// No destructor runs on this path, so an open window of the ground has to be closed here.
		win_close_magic(win_magic_of(this));
	}
	tally.add(size, 1);
	return true;
}


grund_t::grund_t(karte_t* welt_, koord3d pos_) :
	pos(pos_), flags(0), bild(ding_t::IMG_NONE), back_bild(0), grund_hang(0), plain_square(false)
{
	// welt is one pointer shared by all grounds, set anew by each constructor.
	welt = welt_;
	set_bild(ding_t::IMG_NONE);
}


// The square's place goes straight into the ground: a height put together
// with it beforehand would be read back across two stores at every ground.
grund_t::grund_t(karte_t* welt_, koord pos_) :
	pos(pos_.x, pos_.y, 0), flags(dirty), bild(ding_t::IMG_NONE), back_bild(0), grund_hang(0), plain_square(false)
{
	// The height stays 0 until the record supplies it.
	welt = welt_;
}


grund_t::~grund_t()
{
	// The window, the stop and the text are released while position and flags still hold, since
	// get_halt and set_text depend on both.
	win_close_magic(win_magic_of(this));
	if (halthandle_t const halt = get_halt(); halt.is_bound()) {
		halt->rem_grund(this);
	}
	set_text(nullptr);
	// A whole map going leaves its squares of trees unvisited.
	if (!welt->is_tearing_down() || !objlist.drop_with_map(win_count() > 0)) {
		objlist.delete_all(nullptr, 0);
	}
	// The ways went with the object list; a flag left standing would make get_weg_nr cast an empty
	// place to a way.
	flags = (uint8)(flags & ~(has_way1 | has_way2));
}

// ---- texts ----

void grund_t::set_text(char const* text)
{
	// Without the flag there is no entry to remove, so the table is not searched.
	if (!text && !get_flag(has_text)) {
		return;
	}
	uint64 const key = text_key(pos, welt->get_size().y);
	if (text) {
		size_t const n = strlen(text) + 1;
		char* const copy = static_cast<char*>(xmalloc(n));
		memcpy(copy, text, n);
		// The table gets its own copy, and a former text of this ground is freed.
		xmalloc_free(ground_texts().set(key, copy));
		set_flag(has_text);
		set_flag(dirty);
		welt->set_dirty();
	}
	else {
		xmalloc_free(ground_texts().remove(key));
		clear_flag(has_text);
		set_flag(dirty);
		welt->set_dirty();
	}
}


void grund_t::move_text(koord3d const& to)
{
	sint16 const size_y = welt->get_size().y;
	// The present position gives the old key, so this must run before pos changes. The string
	// itself moves to the new key.
	if (char* const text = ground_texts().remove(text_key(pos, size_y))) {
		xmalloc_free(ground_texts().set(text_key(to, size_y), text));
	}
	set_flag(dirty);
	welt->set_dirty();
}


char const* grund_t::get_text() const
{
	if (!get_flag(has_text)) {
		return nullptr;
	}
	char const* const text = ground_texts().get(text_key(pos, welt->get_size().y));
	// A set flag without an entry in the table yields a visible placeholder, not null.
	return text ? text : "undef";
}


void grund_t::enlarge_map(sint16 new_size_y)
{
	// The old keys are decoded with the present size, so this must run before the map takes its
	// new one. Growing from 64 to 128 moves the text of (2,3) from key 131 to 259.
	sint16 const size_y = welt->get_size().y;
	rekey_texts([=](uint64 key) { return text_key(text_pos(key, size_y), new_size_y); });
}


void grund_t::rotate_texts()
{
	// The turned map's y size is the present x size.
	sint16 const size_y = welt->get_size().y;
	sint16 const new_size_y = welt->get_size().x;
	rekey_texts([=](uint64 key) {
		koord3d k = text_pos(key, size_y);
		// The turn uses the old y size, as grund_t::rotate90 does, so that text and ground arrive
		// at the same position.
		k.rotate90((sint16)(size_y - 1));
		return text_key(k, new_size_y);
	});
}

// ---- images, seasons, rotation ----

void grund_t::calc_bild()
{
	// The objects work out their pictures before the ground does.
	objlist.calc_images();
	calc_bild_internal();
}


void grund_t::finish_after_loading(bool sort_old_trees)
{
	// If the list can finish its trees by itself, only the ground picture is left to do. Games
	// whose trees need sorting always take the long way.
	if (!sort_old_trees && objlist.finish_trees_after_loading()) {
		calc_bild_internal();
		return;
	}
	// The top is asked for again in each round, so the loop follows a list that changes while its
	// objects finish.
	for (uint8 n = 0; n < get_top(); n++) {
		if (ding_t* const d = obj_bei(n)) {
			d->laden_abschliessen();
		}
	}
	if (sort_old_trees && ist_natur()) {
		sort_trees();
	}
	calc_bild();
}


void grund_t::check_season(long month)
{
	calc_bild_internal();
	objlist.check_season(month);
}


void grund_t::rotate90()
{
	// The plain mark belongs to the old square, so it is dropped while pos still names that
	// square.
	leave_plain();
	// On a map with a y size of 64 the turn uses 63, the highest y. The size must still be that of
	// the unturned map.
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
	// Sorting waits until every object has turned.
	sort_tree_run(objlist, trees, last_tree);
}


void grund_t::sort_trees()
{
	// Other kinds of ground are left unsorted.
	if (get_typ() != boden) {
		return;
	}
	uint8 trees = 0;
	uint8 last_tree = 0;
	for (uint8 i = 0; i < objlist.get_top(); i++) {
		if (objlist.bei(i)->get_typ() == ding_t::baum) {
			trees++;
			last_tree = i;
		}
	}
	sort_tree_run(objlist, trees, last_tree);
}


void grund_t::take_obj_from(grund_t* other)
{
	while (ding_t* const d = other->obj_remove_top()) {
		obj_add(d);
	}
	// The way flags do not travel with the objects and are moved afterwards, so that both grounds
	// again agree with their lists.
	for (flag_values f : { has_way1, has_way2 }) {
		if (other->get_flag(f)) {
			set_flag(f);
			other->clear_flag(f);
		}
	}
}

// ---- ways ----

weg_t* grund_t::get_weg_nr(int i) const
{
	flag_values const f = i == 0 ? has_way1 : has_way2;
	// The cast relies on the flag alone: has_way1 promises a way at place 0, has_way2 one at place
	// 1.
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
	// The search counts on the two ways lying in ascending order of type, so a type below the
	// first cannot be the second.
	if (wt < first->get_waytype()) {
		return nullptr;
	}
	weg_t* const second = get_weg_nr(1);
	return second && second->get_waytype() == wt ? second : nullptr;
}


uint8 grund_t::get_styp(waytype_t wt) const
{
	weg_t const* const w = get_weg(wt);
	return w && w->get_besch() ? w->get_besch()->get_styp() : 0;
}


bool grund_t::ist_uebergang() const
{
	weg_t const* const second = get_weg_nr(1);
	// A tram track as the second way shares the square with the first and makes no crossing.
	return second && !second->is_tram();
}


ribi_t::ribi grund_t::get_weg_ribi(waytype_t wt) const
{
	weg_t const* const w = get_weg(wt);
	return w ? w->get_ribi() : ribi_t::none;
}


ribi_t::ribi grund_t::get_weg_ribi_unmasked(waytype_t wt) const
{
	weg_t const* const w = get_weg(wt);
	return w ? w->get_ribi_unmasked() : ribi_t::none;
}

// ---- neighbours ----

sint8 grund_t::get_vmove(ribi_t::ribi dir) const
{
	sint16 h = pos.z;
	sint8 const s = get_weg_hang();
	if (s != 0) {
		// One corner bit decides for a whole edge: 4 for north and east, 1 for the other two. At
		// height 5 a way slope of 12 gives 6 towards the north and 5 towards the south.
		uint8 const c = (dir == ribi_t::north || dir == ribi_t::east) ? 4 : 1;
		h = (sint16)(h + ((s & c) ? 1 : 0));
	}
	if (s != grund_hang && ist_bruecke() && grund_hang != 0) {
		h++;  // a flat deck on a sloped bridge end lies one step up
	}
	return (sint8)h;
}


bool grund_t::get_neighbour(grund_t*& out, waytype_t wt, ribi_t::ribi dir) const
{
	ribi_t::ribi const ribi = dir;  // the name its assertion reports
	kol_assert(ribi_t::ist_einfach(ribi));
	// With invalid_wt any ground will do; otherwise the way must lead out here and back again on
	// the other side.
	if (wt != invalid_wt && (get_weg_ribi_unmasked(wt) & dir) == 0) {
		return false;
	}
	planquadrat_t const* const plan = welt->lookup(pos.get_2d() + koord(dir));
	if (!plan) {
		return false;
	}
	ribi_t::ribi const back = ribi_t::rueckwaerts(dir);
	auto const leads_back = [wt, back](grund_t const* gr) {
		return wt == invalid_wt || (gr->get_weg_ribi_unmasked(wt) & back) != 0;
	};

	// Flat ground mostly meets flat ground, so the same height is tried first. If that fails, the
	// general search below still runs.
	if (grund_hang == 0 && get_weg_hang() == 0) {
		grund_t* const gr = plan->get_boden_in_hoehe(pos.z);
		if (gr && gr->get_grund_hang() == 0 && gr->get_weg_hang() == 0 && leads_back(gr)) {
			out = gr;
			return true;
		}
	}
	// Two grounds connect when their heights agree at the common edge. A slope of 12 at height 5
	// reaches 6 in the north and so meets flat ground at height 6.
	sint8 const v = get_vmove(dir);
	for (unsigned i = 0; i < plan->get_boden_count(); i++) {
		grund_t* const gr = plan->get_boden_bei(i);
		if (gr->get_vmove(back) == v && leads_back(gr)) {
			out = gr;
			return true;
		}
	}
	return false;
}

// ---- stop ----

halthandle_t grund_t::get_halt() const
{
	if (!is_halt()) {
		return halthandle_t();
	}
	planquadrat_t const* const plan = welt->lookup(pos.get_2d());
	return plan ? plan->get_halt() : halthandle_t();
}


void grund_t::set_halt(halthandle_t halt)
{
	bool ok = halt.is_bound();
	if (ok) {
		// Canals, water and open land in climate 0 accept only a stop that has a dock. Tunnels and
		// bridges are exempt from the climate rule.
		bool const needs_dock = get_weg_ribi(water_wt) != 0 || ist_wasser() ||
		                        (welt->get_climate(pos.z) == 0 && !ist_im_tunnel() && !ist_bruecke());
		if (needs_dock) {
			ok = (halt->get_station_type() & haltestelle_t::dock) != 0;
		}
	}
	// An unbound handle or a stop without the needed dock clears the flag, so this also serves to
	// remove a stop.
	ok ? set_flag(is_halt_flag) : clear_flag(is_halt_flag);
	set_flag(dirty);
}

// ---- information ----

void grund_t::info(cbuffer_t& buf) const
{
	if (!ist_wasser() && hat_wege()) {
		weg_t const* const first = get_weg_nr(0);
		if (!ist_tunnel() && !ist_bruecke()) {
			buf.append(translator::translate(first->get_name()));
			buf.append("\n");
		}
		first->info(buf);
		buf.append("\n");
		if (weg_t const* const second = get_weg_nr(1)) {
			buf.append(translator::translate(second->get_name()));
			buf.append("\n");
			second->info(buf);
			buf.append("\n");
			// The search starts at place 2, because the two ways fill places 0 and 1.
			if (crossing_t const* const cr = find<crossing_t>(2)) {
				buf.append(translator::translate(cr->get_name()));
				buf.append("\n");
				cr->info(buf);
				buf.append("\n");
			}
		}
	}
	buf.printf("%s\n%s", get_name(), translator::translate(grund_besch_t::get_climate_name(welt->get_climate(get_hoehe()))));
}

void grund_t::zeige_info()
{
	if (halthandle_t const halt = get_halt(); halt.is_bound()) {
		uint32 const before = win_count();
		halt->open_info_window();
		// The window count shows whether the stop really opened a new window. If its window was
		// already open the count stays the same, and the ground window may follow.
		if (umgebung_t::only_single_info && win_count() != before) {
			return;
		}
	}
	if (umgebung_t::ground_info || hat_wege()) {
		win_open_for(this, [this] { return new grund_info_t(this); });
	}
}

// ---- the ground record ----

// Height, text, the labels and way owners of old games, and slope, read
// value by value; false when the record is damaged.
bool grund_t::rdwr_head(loadsave_t* file, sint8& z0, sint8& way_owner)
{
	char const* const who = "grund_t::rdwr()";
	if (file->get_version() >= 101000) {
		file->rdwr_i8(z0);
		if (file->is_loading()) {
			// Water takes the sea level as its height. The stored value is the grid height, which
			// stays in z0 for rdwr to use.
			pos.z = ist_wasser() ? welt->get_grundwasser() : z0;
		}
	}
	else {
		koord const square = pos.get_2d();
		pos.rdwr(file);
		z0 = pos.z;
		if (file->is_loading() && pos.get_2d() != square) {
			// A ground off its square would be found by nobody.
			koord3d const read = pos;
			pos = koord3d(square, read.z);
			file->set_error(who, "the ground of %s is read on square %s", read.get_str(), square.get_str());
			return false;
		}
	}

	if (file->is_saving()) {
		char* text = const_cast<char*>(get_text());
		file->rdwr_str(text);
	}
	else {
		char* text = nullptr;
		// The string read belongs to this function; set_text makes a copy, so it is freed here.
		file->rdwr_str(text);
		if (text) {
			set_text(text);
			xmalloc_free(text);
		}
	}

	if (file->get_version() <= 99006) {
		bool label = false;
		file->rdwr_bool(label);
		if (label && file->is_loading()) {
			// Very old games kept the label on the ground; it becomes a label
			// object of the first player. The ground already holds its text; the
			// square may still hold another surface, which the label leaves be.
			label_t* const l = new label_t(welt, pos, welt->get_spieler(0), nullptr);
			leave_plain();
			if (!objlist.add(l)) {
				l->set_flag(ding_t::off_map);
				delete l;
			}
		}
	}

	if (file->get_version() <= 99004) {
		// The owner is only noted here and given to the ways in rdwr_ways; -1 means that the
		// record names none.
		file->rdwr_i8(way_owner);
	}

	if (file->get_version() >= 88009) {
		uint8 slope = (uint8)grund_hang;
		file->rdwr_i8(slope);
		// The slope is cut to four bits before it is judged, so grund_hang stays in range even
		// when the load fails: 20 leaves 4 and then raises the error.
		grund_hang = (sint8)(slope & 0x0F);
		if (file->is_loading() && slope > 15) {
			file->set_error(who, "slope %u at %s is impossible", slope, pos.get_str());
			return false;
		}
	}
	else {
		grund_hang = 0;
	}

	return true;
}


// The head of a record from 101000 on without a text, straight from the read
// buffer; false (nothing read) for anything else.
bool grund_t::take_head(loadsave_t* file, sint8& z0)
{
	if (file->get_version() < 101000) {
		return false;
	}
	uint8 const* const b = file->peek(4);
	// The four bytes are the height, two zero bytes for the absent text and the slope. A slope
	// above 15 is refused here so that rdwr_head meets it and reports the error.
	if (!b || b[1] != 0 || b[2] != 0 || b[3] > 15) {
		return false;
	}
	z0 = (sint8)b[0];
	pos.z = ist_wasser() ? welt->get_grundwasser() : z0;
	grund_hang = (sint8)b[3];
	// The bytes are consumed only after every test has passed; until then rdwr_head can still read
	// the record from its start.
	file->skip(4);
	return true;
}


void grund_t::rdwr(loadsave_t* file)
{
	xml_tag_t g(file, "grund_t");
	// Water stores the square's grid height in place of its own.
	sint8 z0 = ist_wasser() ? welt->lookup_hgt(pos.get_2d()) : pos.z;
	sint8 way_owner = -1;
	// The quick route is tried only on loading; when it declines, rdwr_head reads the same bytes
	// value by value.
	if (!(file->is_loading() && take_head(file, z0)) && !rdwr_head(file, z0, way_owner)) {
		return;
	}

	if (file->is_loading()) {
		if (welt->is_within_grid_limits(pos.get_2d())) {
			// The grid height depends on the slope, so it waits for the complete head.
			welt->set_grid_hgt(pos.get_2d(), loaded_grid_height(z0, grund_hang, ist_wasser(), welt->get_grundwasser()));
		}
	}

	// Ways come before the other objects in the record and must be in the list first, since they
	// are looked up at places 0 and 1.
	rdwr_ways(file, way_owner);
	if (file->is_error()) {
		return;
	}
	objlist.rdwr(welt, file, pos);
	if (file->is_loading() && !file->is_error()) {
		rebuild_crossing(file);
	}
}


void grund_t::rdwr_ways(loadsave_t* file, sint8 way_owner)
{
	char const* const who = "grund_t::rdwr()";
	if (file->is_saving()) {
		for (int i = 0; i < 2; i++) {
			if (weg_t* const w = get_weg_nr(i)) {
				file->wr_obj_id((sint16)w->get_waytype());
				w->rdwr(file);
			}
		}
		// The end mark follows even when there is no way, because loading reads ids until it finds
		// -1.
		file->wr_obj_id(-1);
		return;
	}

	int count = 0;
	while (!file->is_error()) {
		sint16 const id = file->rd_obj_id();
		if (id == -1 || file->is_error()) {
			break;
		}
		// Every way record is read by its kind, so neither a third way nor
		// an unknown id can be passed over in step: the load stops.
		if (count == 2) {
			file->set_error(who, "a third way (type %i) at %s", id, pos.get_str());
			return;
		}
		count++;
		if (id == water_wt && file->get_version() < 87000) {
			uint8 b = 0;
			sint16 s = 0;
			sint32 l = 0;
			// These values are read only to bring the file to the next record. The skipped dock
			// still counts as one of the two ways.
			file->rdwr_i8(b);
			file->rdwr_i16(s);
			for (int i = 0; i < 4; i++) {
				file->rdwr_i32(l);
			}
			program_log->message(who, "at (%i,%i) dock ignored", pos.x, pos.y);
			continue;
		}
		weg_t* const w = create_way(file, id);
		if (!w) {
			file->set_error(who, "invalid waytype %i!", id);
			return;
		}
		if (!w->get_besch()) {
			// Neither its own descriptor nor a default of its kind: the record
			// was read, but no way can stand without a descriptor.
			program_log->warning(who, "way of type %i at %s has no descriptor; dropped", id, pos.get_str());
			w->set_flag(ding_t::off_map);
			delete w;
			continue;
		}
		if (get_typ() == fundament) {
			program_log->error(who, "removing way from foundation at %i,%i", pos.x, pos.y);
			drop_read_way(w);
			continue;
		}
		w->set_pos(pos);
		// Only old records name an owner here; later ones leave -1, and the way keeps the owner it
		// already has.
		if (way_owner >= 0) {
			w->set_besitzer(welt->get_spieler((uint8)way_owner));
		}
		// The plain mark is dropped before the list changes.
		leave_plain();
		if (!objlist.add(w)) {
			drop_read_way(w);
			continue;
		}
		// The first way finds has_way1 clear and sets just that; the second finds it set and adds
		// has_way2. A way that was refused sets neither.
		if (get_flag(has_way1)) {
			set_flag(has_way2);
		}
		set_flag(has_way1);
	}
	set_flag(dirty);
}


weg_t* grund_t::create_way(loadsave_t* file, sint16 id)
{
	switch (id) {
		case road_wt:
			return new strasse_t(welt, file);
		case track_wt: {
			schiene_t* const sch = new schiene_t(welt, file);
			// The record has to be read as a track first, since its type id says track; only the
			// descriptor then shows that it is a monorail.
			if (sch->get_besch() && sch->get_besch()->get_wtyp() == monorail_wt) {
				program_log->warning("grund_t::rdwr()", "converting railroad to monorail at (%i,%i)", pos.x, pos.y);
				monorail_t* const mono = new monorail_t(welt);
				// Everything worth keeping is copied before drop_read_way, which clears the owner
				// and deletes the track.
				mono->set_besch(sch->get_besch());
				mono->set_max_speed(sch->get_max_speed());
				mono->set_ribi(sch->get_ribi_unmasked());
				mono->set_besitzer(sch->get_besitzer());
				drop_read_way(sch);
				return mono;
			}
			return sch;
		}
		case tram_wt: {
			schiene_t* const sch = new schiene_t(welt, file);
			if (sch->get_besch() && !sch->is_tram()) {
				// A track without tram type is given a tram descriptor found by its speed. If the
				// search finds none, it keeps its own.
				if (weg_besch_t const* const tram = wegbauer_t::weg_search(tram_wt, sch->get_max_speed(), 0, 7)) {
					sch->set_besch(tram);
				}
			}
			return sch;
		}
		case water_wt:
			return new kanal_t(welt, file);
		case monorail_wt:
			return new monorail_t(welt, file);
		case maglev_wt:
			return new maglev_t(welt, file);
		case narrowgauge_wt:
			return new narrowgauge_t(welt, file);
		case air_wt:
			return new runway_t(welt, file);
		default:
			return nullptr;
	}
}


void grund_t::rebuild_crossing(loadsave_t* file)
{
	// Only two ways that really cross need this, and a crossing object that came with the record
	// is kept.
	if (!ist_uebergang() || objlist.find_by_type(ding_t::crossing, 2)) {
		return;
	}
	weg_t const* const a = get_weg_nr(0);
	weg_t const* const b = get_weg_nr(1);
	kreuzung_besch_t const* const besch =
	    crossing_logic_t::get_crossing(a->get_waytype(), b->get_waytype(), a->get_max_speed(), b->get_max_speed(), 0);
	if (!besch) {
		// Not fatal: this game cannot be restored, but the program goes on.
		file->set_error("crossing_t::crossing_t()", "requested for waytypes %i and %i but nothing defined!", a->get_waytype(),
		                b->get_waytype());
		return;
	}
	// The descriptor has its own order of the two types, so its second way is looked up by type
	// and need not be the second one in the list.
	weg_t const* const second = get_weg(besch->get_waytype(1));
	// The direction is 1 when that way runs straight north to south, otherwise 0.
	uint8 const dir = second && ribi_t::ist_gerade_ns(second->get_ribi_unmasked()) ? 1 : 0;
	crossing_t* const cr = new crossing_t(welt, a->get_besitzer(), pos, besch, dir);
	leave_plain();
	if (!objlist.add(cr)) {
		cr->set_flag(ding_t::off_map);
		delete cr;
		return;
	}
	// The crossing is joined last, once the list holds it; one that was refused has already been
	// deleted above.
	crossing_logic_t::join_crossings(welt, cr, crossing_logic_t::crossing_invalid);
}
