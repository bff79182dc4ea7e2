/*
 * Handles rail track: its reservation by one convoy at a time, its record, and the replacement of
 * a descriptor of the wrong way type. A convoy takes the tile with reserve(), and only the same
 * convoy can give it back with unreserve(). Track kinds with the same record share rdwr_track()
 * and can call ensure_own_waytype() after loading.
 */
#include "schiene.h"

#include "../../bauer/wegbauer.h"
#include "../../besch/weg_besch.h"
#include "../../dataobj/loadsave.h"
#include "../../dataobj/translator.h"
#include "../../dataobj/xml_tag.h"
#include "../../kolconvoi.h"
#include "../../utils/cbuffer.h"
#include "../../utils/log.h"
#include "../../vehicle/kolvehikel.h"

schiene_t::schiene_t(karte_t* welt) : weg_t(welt)
{
	set_besch(default_besch);
}


schiene_t::schiene_t(karte_t* welt, loadsave_t* file) : weg_t(welt)
{
	rdwr(file);
}


void schiene_t::entferne(spieler_t*)
{
	if (reserving_convoi.is_bound()) {
		// The directions are cleared before the convoy asks for a new route, so that the route
		// does not count on this tile.
		set_ribi(ribi_t::none);
		reserving_convoi->request_new_route();
	}
}


void schiene_t::info(cbuffer_t& buf) const
{
	weg_t::info(buf);
	if (!reserving_convoi.is_bound()) {
		return;
	}
	char const* text = translator::translate("\nis reserved by:");
	if (*text == '\n') {
		text++;
	}
	buf.append(text);
	buf.append(reserving_convoi->get_name());
	buf.append("\n");
}


bool schiene_t::reserve(convoihandle_t cnv, ribi_t::ribi dir)
{
	if (!can_reserve(cnv)) {
		return false;
	}
	reserving_convoi = cnv;
	if (ribi_t::is_threeway(get_ribi_unmasked()) && ribi_t::ist_kurve(dir) && get_besch() && get_besch()->has_switch_bild()) {
		// The old images are marked before apply_images() replaces them; afterwards their area
		// could no longer be told from the tile.
		mark_image_dirty(get_bild(), 0);
		mark_image_dirty(get_after_bild(), 0);
		// Curves 3 and 12 share one switch position; any other curve gets the other.
		bool const switch_position = dir == 3 || dir == 12;
		apply_images(WAY_IMAGE_SWITCH, get_ribi_unmasked(), is_snow(), switch_position);
		set_flag(ding_t::dirty);
	}
	if (reservations_visible) {
		set_flag(ding_t::dirty);
	}
	return true;
}


bool schiene_t::unreserve(convoihandle_t cnv)
{
	if (!reserving_convoi.is_bound() || reserving_convoi != cnv) {
		return false;
	}
	reserving_convoi = convoihandle_t();
	if (reservations_visible) {
		set_flag(ding_t::dirty);
	}
	return true;
}


bool schiene_t::unreserve(vehikel_t* const v)
{
	if (!reserving_convoi.is_bound()) {
		// A free tile counts as success here, while the overload taking a convoy handle returns
		// false for it.
		return true;
	}
	// Another convoy's reservation stays: freeing it would let two trains in.
	convoi_t const* const cnv = v ? v->get_convoi() : nullptr;
	return cnv && unreserve(cnv->self);
}


void schiene_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "schiene_t");
	rdwr_track(file, "schiene_t::rdwr()", "Unknown rail %s replaced by %s (old_max_speed %i)");
}


void schiene_t::rdwr_track(loadsave_t* file, char const* who, char const* unknown_format)
{
	weg_t::rdwr(file);
	if (file->get_version() <= 99007) {
		// Old records hold a value here that is not kept, but it must be passed over to reach the
		// next field.
		sint32 unused = -1;
		file->rdwr_i32(unused);
	}
	if (file->get_version() <= 88999) {
		// Preset from the track, so that saving writes its state and loading overwrites it.
		uint8 electrified = is_electrified() ? 1 : 0;
		file->rdwr_i8(electrified);
		set_electrify(electrified != 0);
	}
	rdwr_besch(file, default_besch, who, unknown_format);
}


void schiene_t::ensure_own_waytype(loadsave_t* file, waytype_t own, char const* who, char const* none_text, char const* replaced_format)
{
	if (!get_besch() || get_besch()->get_wtyp() == own) {
		return;
	}
	// Taken before set_besch() and put back afterwards, so that the saved speed outlives the
	// change. A speed of 0 searches with 120 and is not put back.
	sint32 const b = get_max_speed();
	// Only type 1 is carried into the search; every other type searches as 0.
	uint8 const styp = get_besch()->get_styp() == 1 ? 1 : 0;
	weg_besch_t const* const besch = wegbauer_t::weg_search(own, b < 1 ? 120 : b, 0, styp);
	if (!besch) {
		// No way of the kind at all: the game cannot be restored.
		file->set_error(who, "%s", none_text);
		return;
	}
	program_log->warning(who, replaced_format, besch->get_name(), (int)b);
	set_besch(besch);
	if (b > 0) {
		set_max_speed((uint16)b);
	}
}
