#include "kolware.h"

#include <cstdio>

#include "bauer/warenbauer.h"
#include "besch/ware_besch.h"
#include "dataobj/loadsave.h"
#include "dataobj/xml_tag.h"
#include "kolfab.h"
#include "kolhalt.h"
#include "kolplan.h"
#include "kolworld.h"
#include "utils/log.h"

ware_besch_t const* ware_t::descriptor_by_index[256] = {};

ware_t::ware_t() : index(0), amount(0), for_factory(0), zielpos(koord::invalid)
{
}

ware_t::ware_t(ware_besch_t const* besch) : index(besch->get_index()), amount(0), for_factory(0), zielpos(koord::invalid)
{
}

ware_t::ware_t(karte_t* welt, loadsave_t* file, old_links_t* old) : ware_t()
{
	rdwr(welt, file, old);
}

uint8 ware_t::get_catg() const
{
	return get_besch()->get_catg();
}

uint8 ware_t::get_catg_index() const
{
	ware_besch_t const* const besch = get_besch();
	return besch ? besch->get_catg_index() : 0;
}

char const* ware_t::get_name() const
{
	if (ware_besch_t const* const besch = get_besch()) {
		return besch->get_name();
	}
	// The empty goods have no entry in the index table; the registry names them.
	ware_besch_t const* const none = index < warenbauer_t::get_waren_anzahl() ? warenbauer_t::get_info(index) : nullptr;
	return none ? none->get_name() : "";
}

char const* ware_t::get_mass() const
{
	return get_besch()->get_mass();
}

uint32 ware_t::add_amount(uint32 more)
{
	uint32 const room = max_amount - amount;
	uint32 const taken = more < room ? more : room;
	amount = amount + taken;
	return more - taken;
}

bool ware_t::operator==(ware_t const& w) const
{
	return index == w.index && amount == w.amount && for_factory == w.for_factory && ziel == w.ziel &&
	       zwischenziel == w.zwischenziel && zielpos == w.zielpos;
}

bool ware_t::same_destination(ware_t const& w) const
{
	return index == w.index && ziel == w.ziel && for_factory == w.for_factory &&
	       (!for_factory || zielpos == w.zielpos);
}

void ware_t::forget_halts(vector_tpl<bool> const& gone)
{
	if (is_gone_halt(gone, ziel)) {
		ziel = halthandle_t();
	}
	if (is_gone_halt(gone, zwischenziel)) {
		zwischenziel = halthandle_t();
	}
}


void ware_t::rdwr_halt(loadsave_t* file, halthandle_t& halt, koord* old_pos)
{
	if (file->get_version() <= 110005) {
		// The squares kept from loading, else those of the stops' first tiles.
		koord pos = old_pos ? *old_pos : halt.is_bound() ? halt->get_first_tile_pos() : koord::invalid;
		pos.rdwr(file);
		if (file->is_loading()) {
			halt = halthandle_t();
			if (old_pos) {
				*old_pos = pos;
			}
		}
		return;
	}
	uint16 id = halt.is_bound() ? halt.get_id() : 0;
	file->rdwr_i16(id);
	if (file->is_loading()) {
		// Stops stored later in the file are not bound yet, so only the range
		// is checked here; finishing the packet unbinds an id no stop took.
		if (id >= halthandle_t::max_size) {
			program_log->warning("ware_t::rdwr()", "stop id %u out of range", id);
			id = 0;
		}
		halt = halthandle_t();
		halt.set_id(id);
	}
}

void ware_t::rdwr(karte_t* welt, loadsave_t* file, old_links_t* old)
{
	xml_tag_t tag(file, "ware_t");
	uint32 const version = file->get_version();
	bool const loading = file->is_loading();

	sint32 stored_amount = (sint32)amount;
	file->rdwr_i32(stored_amount);
	amount = (uint32)stored_amount & max_amount;
	if (version <= 99007) {
		sint32 ignored = 0;
		file->rdwr_i32(ignored);
	}

	if (version > 110004) {
		uint8 flag = for_factory;
		file->rdwr_i8(flag);
		for_factory = flag & 1;
	}
	else if (loading) {
		for_factory = 0;
	}

	// The goods go by name: indices differ between object-data sets. The
	// empty goods have no entry in the index table, so names come from the
	// registry's list.
	ware_besch_t const* const besch = loading ? nullptr : warenbauer_t::get_info(index);
	uint8 catg = besch ? besch->get_catg() : 0;
	if (version > 88004) {
		file->rdwr_i8(catg);
	}
	if (loading) {
		char name[256];
		name[0] = 0;
		file->rdwr_str(name, sizeof(name));
		ware_besch_t const* const found = warenbauer_t::get_info_by_name(name);
		if (found) {
			index = found->get_index();
		}
		else {
			program_log->warning("ware_t::rdwr()", "unknown ware of catg %d!", catg);
			ware_besch_t const* const fallback = warenbauer_t::get_info_by_catg(catg);
			index = fallback ? fallback->get_index() : 0;
			amount = 0;
		}
	}
	else {
		char name[256];
		snprintf(name, sizeof(name), "%s", besch->get_name());
		file->rdwr_str(name, sizeof(name));
	}

	rdwr_halt(file, ziel, old ? &old->ziel_pos : nullptr);
	rdwr_halt(file, zwischenziel, old ? &old->zwischenziel_pos : nullptr);
	zielpos.rdwr(file);

	if (loading && version <= 110004) {
		for_factory = fabrik_t::get_fab(welt, zielpos) != nullptr;
	}
}

namespace {

// The stop whose first tile lies on the square where the stop of h begins;
// unbound when that square has none.
halthandle_t halt_at_init_pos(karte_t* welt, halthandle_t h)
{
	if (!h.is_bound()) {
		// An id that no stop took must not bind a stop created later.
		return halthandle_t();
	}
	planquadrat_t const* const plan = welt->lookup(h->get_init_pos());
	return plan ? plan->get_halt() : halthandle_t();
}

} // namespace

void ware_t::laden_abschliessen(karte_t* welt, spieler_t*, old_links_t const* old)
{
	if (old) {
		ziel = welt->lookup_or_create_halt(old->ziel_pos);
		zwischenziel = welt->lookup_or_create_halt(old->zwischenziel_pos);
	}
	else {
		ziel = halt_at_init_pos(welt, ziel);
		zwischenziel = halt_at_init_pos(welt, zwischenziel);
	}
	snap_to_factory(welt);
}

void ware_t::rotate90(karte_t* welt, sint16 y_size)
{
	zielpos.rotate90(y_size);
	snap_to_factory(welt);
}

void ware_t::snap_to_factory(karte_t* welt)
{
	if (!for_factory) {
		return;
	}
	if (fabrik_t const* const fab = fabrik_t::get_fab(welt, zielpos)) {
		zielpos = fab->get_pos().get_2d();
	}
}
