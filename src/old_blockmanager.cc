/*
 * Turns the paired signals of old savegames into single new ones, in two stages. First rdwr()
 * reads the block list into the static list signale, which needs no map yet. Later
 * laden_abschliessen() drains that list through convert(), which looks for the partner among the
 * signals still waiting, chooses a ground and a direction, and deletes both halves. Grounds and
 * ways must therefore be in place before the second stage. A pair that fails is logged and shown
 * as news, and the conversion goes on with the next.
 */
#include "old_blockmanager.h"

#include "besch/roadsign_besch.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "dings/signal.h"
#include "kolmesg.h"
#include "kolworld.h"
#include "utils/cbuffer.h"
#include "utils/kolassert.h"
#include "utils/log.h"

// Owns its signals: whoever takes one out, clear() or convert(), has to delete it.
slist_tpl<oldsignal_t*> old_blockmanager::signale;

namespace {

char const* const who = "old_blockmanager_t::laden_abschliessen()";

constexpr sint16 old_presignal_code = 96;
constexpr sint16 old_choose_signal_code = 95;

uint8 sign_flags_of(ding_t::typ code)
{
	if (code == old_presignal_code) {
		return roadsign_besch_t::SIGN_PRE_SIGNAL;
	}
	if (code == old_choose_signal_code) {
		return roadsign_besch_t::SIGN_SIGNAL | roadsign_besch_t::CHOOSE_SIGN;
	}
	return roadsign_besch_t::SIGN_SIGNAL;
}

// A ground whose way of that type runs straight or bends, with no junction.
bool is_twoway_ground(grund_t const* gr, waytype_t wt)
{
	weg_t const* const w = gr ? gr->get_weg(wt) : nullptr;
	return w && ribi_t::is_twoway(w->get_ribi_unmasked());
}

// A problem of the conversion as news at the old signal's square.
void report(karte_t* welt, char const* text, koord at)
{
	if (message_t* const news = welt->get_message()) {
		news->add_msg(text, at, message_t::problems, 240);
	}
}

void report_restore_error(karte_t* welt, koord3d pos)
{
	// A language file's text is a format here only when it takes what the key passes.
	char const* const key = "Error restoring old signal near (%i,%i)!";
	char const* const text = translator::translate(key);
	cbuffer_t buf;
	buf.printf(cbuffer_t::check_format_strings(key, text) ? text : key, pos.x, pos.y);
	report(welt, buf.get_str(), pos.get_2d());
}

} // namespace

oldsignal_t::oldsignal_t(karte_t* welt_, loadsave_t* file, typ type_code) :
	ding_t(welt_), state(0), blockend(0), dir(0), code(type_code)
{
	// The type is not part of this record; rdwr() of the block manager reads it beforehand and
	// passes it in.
	rdwr(file);
}


void oldsignal_t::rdwr(loadsave_t* file)
{
	if (file->is_saving()) {
		program_log->fatal("oldsignal_t::rdwr()", "cannot be saved!");
	}
	ding_t::rdwr(file);
	// The order of these three bytes is that of the file.
	file->rdwr_i8(blockend);
	file->rdwr_i8(state);
	file->rdwr_i8(dir);
}


void old_blockmanager::clear()
{
	while (!signale.empty()) {
		oldsignal_t* const s = signale.remove_first();
		s->set_flag(ding_t::off_map);
		delete s;
	}
}


void old_blockmanager::rdwr(karte_t* welt, loadsave_t* file)
{
	// Before the version check, so that signals of an earlier load do not survive into a newer
	// game.
	clear();
	if (file->get_version() >= 89000) {
		return;
	}
	kol_assert(file->is_loading());
	sint32 blocks = 0;
	file->rdwr_i32(blocks);
	sint32 total = 0;
	// The error tests stop both loops when the file breaks off, whatever counts were read.
	for (sint32 b = 0; b < blocks && !file->is_error(); b++) {
		sint32 count = 0;
		file->rdwr_i32(count);
		for (sint32 i = 0; i < count && !file->is_error(); i++) {
			ding_t::typ const code = (ding_t::typ)file->rd_obj_id();
			oldsignal_t* const s = new oldsignal_t(welt, file, code);
			s->set_flag(ding_t::off_map);
			koord3d const pos = s->get_pos();
			program_log->message("oldsignal_t()", "on %i,%i with dir=%i blockend=%i", pos.x, pos.y, s->get_dir(),
			                     s->ist_blockiert() ? 1 : 0);
			signale.insert(s);
			total++;
		}
		// Each block ends in values that are not used but must be read, or the next block would
		// start at the wrong place: two bytes after version 88005, eight up to it.
		if (file->get_version() > 88005) {
			uint16 dummy = 0;
			file->rdwr_i16(dummy);
		}
		else {
			sint32 dummy = 0;
			file->rdwr_i32(dummy);
			file->rdwr_i32(dummy);
		}
	}
	program_log->message("old_blockmanager::rdwr", "%d old signals loaded", total);
}


void old_blockmanager::laden_abschliessen(karte_t* welt)
{
	program_log->message("old_blockmanager::laden_abschliessen()", "convert old to new signals");
	int failures = 0;
	// One call may take two signals out of the list, so emptiness is tested anew each time instead
	// of iterating.
	while (!signale.empty()) {
		convert(welt, signale.remove_first(), failures);
	}
	if (failures > 0) {
		program_log->warning(who, "failed on %d signal pairs.", failures);
	}
}


void old_blockmanager::convert(karte_t* welt, oldsignal_t* s, int& failures)
{
	koord3d const pos = s->get_pos();
	grund_t* const gr = welt->lookup(pos);
	waytype_t const wt = gr && gr->hat_weg(track_wt) ? track_wt : monorail_wt;

	grund_t* n = nullptr;
	oldsignal_t* partner = nullptr;
	// The partner stands on the next ground in the signal's direction, which is defined for a
	// single direction only. The signal itself has already left the list and cannot match.
	if (gr && ribi_t::ist_einfach(s->get_dir()) && gr->get_neighbour(n, wt, s->get_dir())) {
		for (oldsignal_t* const candidate : signale) {
			if (candidate->get_pos() == n->get_pos()) {
				partner = candidate;
				break;
			}
		}
	}
	else {
		// Also reached when the neighbour lookup fails; n must be null then, since it serves as
		// the other ground below.
		n = nullptr;
	}
	if (!partner) {
		program_log->error(who, "old signal near (%i,%i) is unpaired!", pos.x, pos.y);
		report(welt, translator::translate("Orphan signal during loading!"), pos.get_2d());
	}
	else {
		// Out of the list, or it would be converted a second time as an orphan.
		signale.remove(partner);
	}

	grund_t* primary;
	grund_t* other;
	uint8 flags;
	ribi_t::ribi dir = 0;
	int facing = 0;
	// Facing counts the halves that are not block ends, and dir collects their directions. If both
	// are block ends, or an orphan is one, dir stays 0 and the restoring fails below.
	if (partner && !partner->ist_blockiert()) {
		primary = n;
		other = gr;
		flags = sign_flags_of(partner->get_typ());
		dir = partner->get_dir();
		facing = 1;
	}
	else {
		primary = gr;
		other = n;
		flags = sign_flags_of(s->get_typ());
	}
	if (!s->ist_blockiert()) {
		facing++;
		dir = (ribi_t::ribi)(dir | s->get_dir());
	}

	grund_t* target = is_twoway_ground(primary, wt) ? primary : nullptr;
	// If s is a block end, a usable primary ground is kept. Otherwise the other ground is
	// preferred: with neither half a block end, primary is n and the signal lands on gr, or on n
	// if gr has a junction.
	if (!(target && s->ist_blockiert()) && other && is_twoway_ground(other, wt)) {
		target = other;
	}
	if (facing == 2 && target) {
		// Both halves count, so the signal takes the directions of the way it really stands on,
		// which may be a bend.
		dir = target->get_weg(wt)->get_ribi_unmasked();
	}

	// Signals of two blocks that share one short block may come out on the
	// same ground: a ground holds one signal, which then faces both.
	signal_t* const there = target && dir != 0 ? target->find<signal_t>() : nullptr;
	if (there && there->get_besch() && there->get_besch()->get_flags() == flags) {
		there->set_dir((ribi_t::ribi)(there->get_dir() | dir));
	}
	else if (there) {
		koord3d const at = target->get_pos();
		program_log->warning(who, "could not restore old signal near (%i,%i), dir=%i", at.x, at.y, dir);
		report_restore_error(welt, pos);
		failures++;
	}
	else if (target && dir != 0) {
		if (roadsign_besch_t const* const besch = roadsign_t::roadsign_search(flags, wt, 0)) {
			weg_t const* const way = target->get_weg(wt);
			signal_t* const sig = new signal_t(welt, way->get_besitzer(), target->get_pos(), dir, besch);
			// A signal the ground refuses was never placed, so it is flagged as off the map before
			// it is deleted.
			if (!target->obj_add(sig)) {
				sig->set_flag(ding_t::off_map);
				delete sig;
			}
		}
		else {
			program_log->error(who, "no roadsign for way %x with type %d found!", flags, wt);
			report_restore_error(welt, pos);
			failures++;
		}
	}
	else {
		// Primary is null when the map has no ground at the signal's place; the position read from
		// the file is used then.
		koord3d const at = primary ? primary->get_pos() : pos;
		program_log->warning(who, "could not restore old signal near (%i,%i), dir=%i", at.x, at.y, dir);
		report_restore_error(welt, pos);
		failures++;
	}

	// Neither stands on a ground: deleting them leaves the map alone.
	s->set_pos(koord3d::invalid);
	delete s;
	if (partner) {
		partner->set_pos(koord3d::invalid);
		delete partner;
	}
}
