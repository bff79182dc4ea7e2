/*
 * Keeps a cyclic list of stops and the index of the current one, aktuell; edits the list, compares
 * it with others, and carries it as text and in savegames. Stops given by their ground pass
 * refusal_for before they enter the list. When the list shrinks or is replaced, aktuell must be
 * brought back into range, or get_current_eintrag yields the dummy. A text is parsed completely
 * before the schedule changes, while loading a savegame empties the schedule first.
 */
#include "schedule.h"

#include <cstdint>

#include "../boden/grund.h"
#include "../gui/news_sink.h"
#include "../koldings.h"
#include "../kolhalt.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/kolassert.h"
#include "../utils/log.h"
#include "loadsave.h"
#include "xml_tag.h"

namespace {

linieneintrag_t const dummy_eintrag(koord3d::invalid, 0, 0);

// The shift is a shift width: anything outside 0..16 would shift by a
// negative amount or by more than the month has bits. A negative shift
// already meant "no limit", as 0 does.
sint8 clamped_shift(sint32 shift)
{
	// -3 gives 0 and 20 gives 16. The parameter is wide so that 256 from a text becomes 16;
	// narrowed to sint8 first, it would be 0.
	return (sint8)(shift < 0 ? 0 : (shift > 16 ? 16 : shift));
}

// A decimal number with an optional sign and at most 9 digits at p; p moves
// behind it. False, with p unchanged, when p does not start with one.
bool read_number(char const*& p, sint32& value)
{
	char const* q = p;
	bool const negative = *q == '-';
	if (*q == '-' || *q == '+') {
		q++;
	}
	sint32 v = 0;
	int digits = 0;
	while (*q >= '0' && *q <= '9') {
		// Nine digits reach at most 999999999, which fits sint32; a tenth refuses the number
		// instead of cutting it short.
		if (digits == 9) {
			return false;
		}
		v = v * 10 + (*q - '0');
		digits++;
		q++;
	}
	if (digits == 0) {
		return false;
	}
	value = negative ? -v : v;
	// For "-12,5" the value is -12 and p stands on the comma, which the caller must check.
	p = q;
	return true;
}

// The way type of the depot standing on the ground, invalid_wt without one.
// A depot is its ground's first object; its type code names its way type.
waytype_t depot_waytype(grund_t const* gr)
{
	ding_t const* const d = gr->first_obj();
	return d ? ding_t::depot_waytype(d->get_typ()) : invalid_wt;
}

bool is_depot_at(karte_t const* welt, koord3d const& pos)
{
	grund_t const* const gr = welt->lookup(pos);
	return gr && depot_waytype(gr) != invalid_wt;
}

} // namespace

linieneintrag_t const& schedule_t::get_current_eintrag() const
{
	return aktuell < eintrag.get_count() ? eintrag[aktuell] : dummy_eintrag;
}

// An index past the end falls to the last entry: 5 with three entries becomes 2.
void schedule_t::make_aktuell_valid()
{
	uint8 const count = eintrag.get_count();
	if (count == 0) {
		aktuell = 0;
	}
	else if (aktuell >= count) {
		aktuell = (uint8)(count - 1);
	}
}

void schedule_t::advance()
{
	if (!eintrag.empty()) {
		aktuell = (uint8)((aktuell + 1) % eintrag.get_count());
	}
}

// The ground must not be null. Without a way of the schedule's own type, air accepts ground that
// is no halt, water accepts water, and tram accepts plain track.
bool schedule_t::is_stop_allowed(grund_t const* gr) const
{
	waytype_t const wt = get_waytype();
	bool allowed = gr->hat_weg(wt);
	if (!allowed) {
		switch (wt) {
			case air_wt: allowed = !gr->is_halt(); break;
			case water_wt: allowed = gr->ist_wasser(); break;
			case tram_wt: allowed = gr->hat_weg(track_wt); break;
			default: break;
		}
	}
	if (!allowed) {
		return false;
	}
	// A depot overrules the way: its type must match exactly, so a tram schedule may stop on track
	// but not at a depot of track_wt.
	waytype_t const depot = depot_waytype(gr);
	return depot == invalid_wt || depot == wt;
}

char const* schedule_t::refusal_for(grund_t const* gr) const
{
	if (eintrag.get_count() >= max_entries) {
		return "Maximum 254 stops\nin a schedule!\n";
	}
	if (!is_stop_allowed(gr)) {
		return fehlermeldung();
	}
	return nullptr;
}

bool schedule_t::append(grund_t const* gr, uint8 minimum_load, sint8 wait_shift)
{
	if (eintrag.get_count() < max_entries && !is_stop_allowed(gr)) {
		koord3d const& pos = gr->get_pos();
		program_log->message("fahrplan_t::append()", "forbidden stop at %i,%i,%i", pos.x, pos.y, pos.z);
	}
	if (char const* const refusal = refusal_for(gr)) {
		news_sink_t::show_timed(refusal);
		return false;
	}
	append_entry(linieneintrag_t(gr->get_pos(), minimum_load, clamped_shift(wait_shift)), 4);
	return true;
}

bool schedule_t::insert(grund_t const* gr, uint8 minimum_load, sint8 wait_shift)
{
	if (char const* const refusal = refusal_for(gr)) {
		news_sink_t::show_timed(refusal);
		return false;
	}
	// The current index may lie beyond the entries (a text sets it unchecked):
	// then the entry goes to the end.
	uint8 const at = aktuell < eintrag.get_count() ? aktuell : eintrag.get_count();
	eintrag.insert_at(at, linieneintrag_t(gr->get_pos(), minimum_load, clamped_shift(wait_shift)));
	// Keeps the same entry current: inserting D into A, B, C with B current gives A, D, B, C, and
	// the index moves from 1 to 2.
	aktuell = (uint8)(at + 1);
	return true;
}

bool schedule_t::remove_current_entry()
{
	bool const removed = eintrag.remove_at(aktuell);
	// The entry behind the removed one slides into its index and becomes current; if the last was
	// removed, the index steps back.
	make_aktuell_valid();
	return removed;
}

// Example: A, A, B, A with B current. The reference starts as the last A, so both leading ones go
// and B, A remain, the index falling from 2 to 0 with B.
void schedule_t::remove_repeated_entries()
{
	if (eintrag.empty()) {
		return;
	}
	// Cyclic: the first entry follows the last.
	koord3d reference = eintrag.back().pos;
	for (uint8 i = 0; i < eintrag.get_count();) {
		koord3d const pos = eintrag[i].pos;
		if (pos == reference || pos == koord3d::invalid) {
			eintrag.remove_at(i);
			if (i < aktuell) {
				aktuell--;
			}
			// i stays, because the next entry has moved into this place.
			continue;
		}
		reference = pos;
		i++;
	}
	make_aktuell_valid();
}

// A, B, C, D becomes A, B, C, D, C, B: neither end is repeated, as the list is cyclic. The largest
// list accepted, 126 entries, grows to 250.
void schedule_t::append_reverse_stops()
{
	uint8 const count = eintrag.get_count();
	if (count < 2 || count > 126) {
		return;
	}
	for (uint8 i = (uint8)(count - 2); i >= 1; i--) {
		append_entry(eintrag[i], 1);
	}
}

// Copies from src into this schedule. With src the same object, clearing the entries would empty
// the source as well, hence the early return.
void schedule_t::copy_to(schedule_t const* src)
{
	if (src == nullptr) {
		program_log->fatal("fahrplan_t::copy_to()", "cannot copy from NULL");
	}
	if (src == this) {
		return;
	}
	clear_entries();
	for (linieneintrag_t const& e : src->eintrag) {
		append_entry(e, 1);
	}
	set_aktuell(src->aktuell);
	abgeschlossen = src->abgeschlossen;
}

void schedule_t::rotate90(sint16 y_size)
{
	for (linieneintrag_t& e : eintrag) {
		// An invalid entry stays invalid, so that removing repeated entries still finds it.
		if (e.pos != koord3d::invalid) {
			e.pos.rotate90(y_size);
		}
	}
}

// Walks both lists from their first entries; equal positions advance both, otherwise a depot on
// either side is skipped. A, depot, B equals A, B, but B, A does not, since the lists are not
// turned against each other. An empty schedule equals only itself.
bool schedule_t::equals_ignoring_depots(karte_t const* welt, schedule_t const* other) const
{
	if (other == nullptr) {
		return false;
	}
	if (other == this) {
		return true;
	}
	uint8 const count = eintrag.get_count();
	uint8 const other_count = other->eintrag.get_count();
	if (count == 0 || other_count == 0) {
		return false;
	}
	uint8 i = 0;
	uint8 j = 0;
	while (i + j < count + other_count) {
		if (i < count && j < other_count && eintrag[i].pos == other->eintrag[j].pos) {
			i++;
			j++;
			continue;
		}
		bool skipped = false;
		if (i < count && is_depot_at(welt, eintrag[i].pos)) {
			i++;
			skipped = true;
		}
		if (j < other_count && is_depot_at(welt, other->eintrag[j].pos)) {
			j++;
			skipped = true;
		}
		if (!skipped) {
			return false;
		}
	}
	return i == count && j == other_count;
}

// Sorted by id and without repeats, so that serves_same_halts can compare place by place; entries
// without a halt for sp add nothing.
void schedule_t::collect_halts(karte_t const* welt, spieler_t const* sp, vector_tpl<halthandle_t>& halts) const
{
	for (linieneintrag_t const& e : eintrag) {
		halthandle_t const h = haltestelle_t::lookup_halt_at(welt, e.pos, sp);
		if (h.is_bound()) {
			halts.insert_unique_ordered(h, [](halthandle_t a, halthandle_t b) { return a.get_id() < b.get_id(); });
		}
	}
}

// Order and repeats do not count: A, B, C, B and C, A, B both collect the same three halts.
bool schedule_t::serves_same_halts(karte_t const* welt, schedule_t const* other, spieler_t const* sp) const
{
	if (other == nullptr) {
		return false;
	}
	if (other == this) {
		return true;
	}
	if (eintrag.empty() || other->eintrag.empty()) {
		return false;
	}
	vector_tpl<halthandle_t> mine;
	vector_tpl<halthandle_t> theirs;
	collect_halts(welt, sp, mine);
	other->collect_halts(welt, sp, theirs);
	if (mine.get_count() != theirs.get_count()) {
		return false;
	}
	for (uint32 i = 0; i < mine.get_count(); i++) {
		if (mine[i] != theirs[i]) {
			return false;
		}
	}
	return true;
}

void schedule_t::clear_entries()
{
	eintrag.clear();
}

// sscanf_schedule expects this very form, index|type| and then x,y,z,load,shift| for each entry,
// so both must change together.
void schedule_t::sprintf_schedule(cbuffer_t& buf) const
{
	buf.printf("%u|%d|", (unsigned)aktuell, (int)get_type());
	for (linieneintrag_t const& e : eintrag) {
		// Not koord3d::get_str: it names the invalid position in words, which no reader takes.
		buf.printf("%i,%i,%i,%u,%i|", e.pos.x, e.pos.y, e.pos.z, (unsigned)e.minimum_load, e.wait_shift);
	}
}

bool schedule_t::sscanf_schedule(karte_t const* welt, char const* text)
{
	char const* const who = "schedule_t::sscanf_schedule()";
	kol_assert(welt);
	if (text == nullptr || *text == 0) {
		program_log->error(who, "no schedule text!");
		return false;
	}
	char const* p = text;
	sint32 number;
	if (!read_number(p, number) || *p != '|') {
		program_log->error(who, "incomplete entry termination!");
		return false;
	}
	p++;
	uint8 const new_aktuell = (uint8)number;
	if (!read_number(p, number)) {
		program_log->error(who, "incomplete entry termination!");
		return false;
	}
	if (number != get_type()) {
		program_log->error(who, "schedule has wrong type (%d)! should have been %d.", (int)number, (int)get_type());
		return false;
	}
	if (*p != '|') {
		program_log->error(who, "incomplete entry termination!");
		return false;
	}
	p++;

	// Parsed aside: a refused text leaves the schedule as it was.
	linieneintrag_t parsed[max_entries];
	uint16 count = 0;
	// A byte of 128 or more where an entry would start ends the list as the final zero does;
	// inside an entry it is an error.
	while (*p != 0 && (uint8)*p < 128) {
		sint32 v[5];
		for (int i = 0; i < 5; i++) {
			char const separator = i < 4 ? ',' : '|';
			if (!read_number(p, v[i]) || *p != separator) {
				program_log->error(who, i < 4 ? "incomplete string!" : "incomplete entry termination!");
				return false;
			}
			p++;
		}
		// Checked before the casts below, which would turn an x of 40000 into another square. The
		// shift needs no check, as clamped_shift takes any number.
		if (v[0] < -32768 || v[0] > 32767 || v[1] < -32768 || v[1] > 32767 || v[2] < -128 || v[2] > 127 ||
		    v[3] < 0 || v[3] > 255) {
			program_log->error(who, "number out of range in entry %u!", (unsigned)count);
			return false;
		}
		koord3d const pos((sint16)v[0], (sint16)v[1], (sint8)v[2]);
		// The invalid position is exempt because sprintf_schedule writes such entries too.
		if (pos != koord3d::invalid && !welt->is_within_limits(pos.get_2d())) {
			program_log->error(who, "position %i,%i,%i is off the map!", pos.x, pos.y, pos.z);
			return false;
		}
		if (count == max_entries) {
			program_log->error(who, "more than %u entries!", (unsigned)max_entries);
			return false;
		}
		parsed[count++] = linieneintrag_t(pos, (unsigned)v[3], clamped_shift(v[4]));
	}

	clear_entries();
	for (uint16 i = 0; i < count; i++) {
		append_entry(parsed[i], 1);
	}
	// The text may come over the network: an index past the entries would
	// stop every convoy that runs the schedule.
	if (count > 0 && new_aktuell >= count) {
		program_log->warning(who, "current entry %u past the %u entries: the last taken", (unsigned)new_aktuell, (unsigned)count);
	}
	aktuell = new_aktuell;
	make_aktuell_valid();
	return true;
}

void schedule_t::rdwr(loadsave_t* file)
{
	char const* const who = "fahrplan_t::rdwr()";
	xml_tag_t tag(file, "fahrplan_t");
	make_aktuell_valid();
	uint32 const version = file->get_version();
	bool const loading = file->is_loading();

	sint32 count = eintrag.get_count();
	uint32 stored_aktuell = aktuell;
	if (version <= 101000) {
		file->rdwr_i32(stored_aktuell);
		// Records up to 86009 store one entry less than they hold.
		sint32 stored_count = version <= 86009 ? count - 1 : count;
		// Up to 86009, three entries are stored as 2 and an empty list as -1; loading adds the one
		// back.
		file->rdwr_i32(stored_count);
		if (loading) {
			program_log->message(who, "read schedule %p with %i entries", (void*)this, (int)stored_count);
			// In 64 bits: a damaged count at the end of 32 would wrap; the
			// count is refused below as too large anyway.
			sint64 const held = version <= 86009 ? (sint64)stored_count + 1 : stored_count;
			count = held < 0 ? 0 : held > INT32_MAX ? INT32_MAX : (sint32)held;
		}
	}
	else {
		uint8 aktuell8 = aktuell;
		uint8 count8 = (uint8)count;
		file->rdwr_i8(aktuell8);
		file->rdwr_i8(count8);
		stored_aktuell = aktuell8;
		count = count8;
	}

	if (loading) {
		clear_entries();
		aktuell = 0;
		abgeschlossen = true;
		if (count > max_entries) {
			file->set_error(who, "schedule with %i entries, at most %u are possible", (int)count, (unsigned)max_entries);
			return;
		}
		eintrag.resize((uint32)count);
	}

	for (sint32 i = 0; i < count; i++) {
		// Saving works on a copy, so values fitted to an old format leave the schedule itself
		// alone.
		linieneintrag_t e = loading ? linieneintrag_t() : eintrag[(uint8)i];
		e.pos.rdwr(file);
		// Up to 99011 the load takes 32 bits and no shift is stored; up to 99017 the load takes a
		// byte, still without a shift; later versions store a byte for each.
		if (version <= 99011) {
			uint32 load = e.minimum_load;
			file->rdwr_i32(load);
			e.minimum_load = (uint8)load;
			e.wait_shift = 0;
		}
		else {
			file->rdwr_i8(e.minimum_load);
			if (version > 99017) {
				file->rdwr_i8(e.wait_shift);
			}
			else {
				e.wait_shift = 0;
			}
		}
		if (loading) {
			e.wait_shift = clamped_shift(e.wait_shift);
			append_entry(e, 1);
		}
	}

	if (!loading) {
		return;
	}
	// After a failure the values read need not come from the record, so all entries go, even those
	// read before it.
	if (file->is_error()) {
		clear_entries();
		return;
	}
	// Unlike make_aktuell_valid, this falls back to the first entry: index 3 of three entries
	// becomes 0. It must precede the narrowing, where 256 would pass as 0.
	if (stored_aktuell >= (uint32)count) {
		if (count > 0) {
			program_log->error(who, "aktuell %i >count %i => aktuell = 0", (int)stored_aktuell, (int)count);
		}
		stored_aktuell = 0;
	}
	aktuell = (uint8)stored_aktuell;
}

void schedule_t::read_from(loadsave_t* file)
{
	rdwr(file);
	if (file->is_loading()) {
		// Must follow rdwr, which sets the index last: the removal moves it along with the
		// entries.
		remove_repeated_entries();
	}
}
