// The stop's savegame record and its finishing after the world is read.

#include "kolhalt.h"

#include <algorithm>

#include <cstdlib>
#include <cstring>

#include "bauer/warenbauer.h"
#include "besch/haus_besch.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/warenziel.h"
#include "dataobj/xml_tag.h"
#include "dings/gebaeude.h"
#include "kolfab.h"
#include "kolplan.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

namespace {

char const* const rdwr_who = "haltestelle_t::rdwr()";

} // namespace


void haltestelle_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "haltestelle_t");
	uint32 const version = file->get_version();
	bool const loading = file->is_loading();

	rdwr_id(file);
	if (version <= 99007) {
		init_pos.rdwr(file);
	}
	sint32 owner = besitzer_p && welt ? welt->sp2num(besitzer_p) : -1;
	file->rdwr_i32(owner);
	if (loading) {
		// A stop without owner is dropped by the world's loader.
		besitzer_p = owner >= 0 && owner < karte_t::MAX_PLAYER_COUNT ? welt->get_spieler((uint8)owner) : nullptr;
	}
	if (version <= 88005) {
		bool old = false;
		file->rdwr_bool(old);
		file->rdwr_bool(old);
		file->rdwr_bool(old);
	}

	if (loading) {
		read_tiles(file);
		init_pos = tiles.empty() ? koord::invalid : tiles.front().grund->get_pos().get_2d();
		read_goods(file);
		if (version <= 99012 && !file->is_error()) {
			uint16 old_count = 0;
			file->rdwr_i16(old_count);
			for (uint16 i = 0; i < old_count && !file->is_error(); i++) {
				warenziel_t old;
				old.rdwr(file);
			}
		}
	}
	else {
		for (tile_t const& tile : tiles) {
			koord3d pos = tile.grund->get_pos();
			pos.rdwr(file);
		}
		koord3d end = koord3d::invalid;
		end.rdwr(file);
		init_pos = tiles.empty() ? koord::invalid : tiles.front().grund->get_pos().get_2d();
		write_goods(file);
		if (version <= 99012) {
			// Such games end the goods with a list of old destinations, kept empty.
			uint16 old_count = 0;
			file->rdwr_i16(old_count);
		}
	}
	rdwr_statistics(file);
}


void haltestelle_t::rdwr_id(loadsave_t* file)
{
	if (file->get_version() <= 110005) {
		if (file->is_loading()) {
			self = halthandle_t(this);
		}
		return;
	}
	uint16 id = self.is_bound() ? self.get_id() : 0;
	file->rdwr_i16(id);
	if (file->is_saving()) {
		return;
	}
	halthandle_t probe;
	probe.set_id(id);
	if (id == 0 || id == halthandle_t::max_size || probe.is_bound()) {
		// The stop still gets a handle, so that the loader can destroy it.
		if (id != 0) {
			file->set_error(rdwr_who, "stop id %u is invalid or taken", (unsigned)id);
		}
		self = halthandle_t(this);
		return;
	}
	self = halthandle_t(this, id);
}


void haltestelle_t::read_tiles(loadsave_t* file)
{
	koord3d pos;
	for (pos.rdwr(file); pos != koord3d::invalid && !file->is_error(); pos.rdwr(file)) {
		grund_t* gr = welt->lookup(pos);
		if (!gr) {
			program_log->error(rdwr_who, "invalid position %s", pos.get_str());
			gr = welt->lookup_kartenboden(pos.get_2d());
			if (!gr) {
				continue;  // off the map: nothing stands there
			}
			program_log->error(rdwr_who, "setting to %s", gr->get_pos().get_str());
		}
		if (gr->get_halt().is_bound()) {
			program_log->warning(rdwr_who, "bound to ground twice at (%i,%i)!", pos.x, pos.y);
		}
		// A square holds one stop: a second one on it would take the square,
		// and the other stop's grounds there, as its own.
		planquadrat_t const* const plan = welt->access(gr->get_pos().get_2d());
		halthandle_t const there = plan ? plan->get_halt() : halthandle_t();
		if (there.is_bound() && there != self) {
			continue;
		}
		gebaeude_t const* const gb = gr->find<gebaeude_t>();
		haus_tile_besch_t const* const tile = gb ? gb->get_tile() : nullptr;
		if (tile && tile->get_besch()) {
			add_grund(gr);
		}
		else {
			program_log->warning(rdwr_who, "will no longer add ground without building at %s!", pos.get_str());
		}
	}
}


void haltestelle_t::read_goods(loadsave_t* file)
{
	uint32 const version = file->get_version();
	char block[256];
	for (;;) {
		block[0] = 0;
		file->rdwr_str(block, sizeof(block));
		if (file->is_error() || block[0] == 0) {
			return;
		}
		uint32 count = 0;
		if (version <= 112002) {
			uint16 narrow = 0;
			file->rdwr_i16(narrow);
			count = narrow;
		}
		else {
			file->rdwr_i32(count);
		}
		// A damaged count ends with the data: every packet takes bytes.
		bool const old_links = version <= 110005;
		for (uint32 i = 0; i < count && !file->is_error(); i++) {
			ware_t::old_links_t links;
			ware_t w(welt, file, old_links ? &links : nullptr);
			if (file->is_error() || w.amount == 0) {
				continue;
			}
			// Units of the empty goods (a damaged game) are goods of no type.
			if (welt->is_within_limits(w.get_zielpos()) && w.get_besch()) {
				if (old_links) {
					loaded_packets.append(loaded_packet_t{ w, links });
				}
				else {
					append_loaded_goods(w);
				}
				if (version <= 112000) {
					// Older games kept no count of goods on their way.
					fabrik_t::count_in_transit(welt, w, true);
				}
			}
			else {
				program_log->error(rdwr_who, "%i of %s to %s ignored!", (int)w.amount, w.get_name(),
				                   w.get_zielpos().get_str());
			}
		}
	}
}


void haltestelle_t::write_goods(loadsave_t* file)
{
	uint32 const version = file->get_version();
	uint8 const categories = warenbauer_t::get_max_catg_index();
	for (uint8 c = 0; c < categories && c < waiting_goods_count; c++) {
		vector_tpl<ware_t>* const list = waiting_goods[c];
		if (!list) {
			continue;
		}
		// Loading drops emptied slots, and a list without packets comes back
		// as none: writing only the packets keeps a reloaded game's bytes.
		uint32 count = 0;
		for (ware_t const& w : *list) {
			count += w.amount != 0 ? 1 : 0;
		}
		if (count == 0) {
			continue;
		}
		// Older games count a block in 16 bits: a longer list goes in several
		// blocks, which loading reads alike (each packet names its goods).
		uint32 const per_block = version <= 112002 ? 0xFFFFu : count;
		uint32 left_in_block = 0;
		for (ware_t& w : *list) {
			if (w.amount == 0) {
				continue;
			}
			if (left_in_block == 0) {
				left_in_block = count < per_block ? count : per_block;
				count -= left_in_block;
				write_goods_block_head(file, left_in_block);
			}
			w.rdwr(welt, file);
			left_in_block--;
		}
	}
	char end[1] = "";
	file->rdwr_str(end, sizeof(end));
}


void haltestelle_t::write_goods_block_head(loadsave_t* file, uint32 count)
{
	char block[2] = "y";
	file->rdwr_str(block, sizeof(block));
	if (file->get_version() <= 112002) {
		uint16 narrow = (uint16)count;
		file->rdwr_i16(narrow);
	}
	else {
		file->rdwr_i32(count);
	}
}


void haltestelle_t::rdwr_statistics(loadsave_t* file)
{
	int const rows = file->get_version() > 111000 ? MAX_HALT_COST : MAX_HALT_COST - 1;
	for (int r = 0; r < rows; r++) {
		for (int m = MAX_MONTHS - 1; m >= 0; m--) {
			file->rdwr_i64(finance_history[m][r]);
		}
	}
	if (file->is_loading() && rows < MAX_HALT_COST) {
		for (auto& month : finance_history) {
			month[HALT_WALKED] = 0;
		}
	}
}


void haltestelle_t::laden_abschliessen()
{
	lines_to_update.clear();
	convoys_to_update.clear();
	merge_loaded_goods();
	rebuild_station_type();
	finish_loaded_name();
	recalc_status_farbe();
	reset_reconnect_counter();
}


void haltestelle_t::merge_loaded_goods()
{
	for (loaded_packet_t& p : loaded_packets) {
		p.ware.laden_abschliessen(welt, besitzer_p, &p.links);
		append_loaded_goods(p.ware);
	}
	loaded_packets.clear();
	for (uint8 c = 0; c < waiting_goods_count; c++) {
		vector_tpl<ware_t>* const list = waiting_goods[c];
		if (!list) {
			continue;
		}
		for (ware_t& w : *list) {
			w.laden_abschliessen(welt, besitzer_p);
		}
		merge_same_destinations(*list);
	}
}


namespace {

// What ware_t::same_destination compares, as one ordered key.
struct destination_key_t
{
	uint8 index;
	uint16 ziel;
	bool for_factory;
	koord zielpos;

	explicit destination_key_t(ware_t const& w) :
		index(w.get_index()), ziel(w.get_ziel().get_id()), for_factory(w.for_factory != 0),
		zielpos(w.for_factory ? w.get_zielpos() : koord(0, 0))
	{
	}
	bool operator<(destination_key_t const& o) const
	{
		if (index != o.index) return index < o.index;
		if (ziel != o.ziel) return ziel < o.ziel;
		if (for_factory != o.for_factory) return for_factory < o.for_factory;
		if (zielpos.x != o.zielpos.x) return zielpos.x < o.zielpos.x;
		return zielpos.y < o.zielpos.y;
	}
};

} // namespace


void haltestelle_t::merge_same_destinations(vector_tpl<ware_t>& list)
{
	// Each packet goes into the first earlier one of its destination that
	// has room; what the amount field cannot take stays in the later one,
	// which takes the next. Sorted by destination (list order kept within
	// one), a large list merges in n log n rather than n * n.
	vector_tpl<uint32> order(list.get_count());
	for (uint32 i = 0; i < list.get_count(); i++) {
		if (list[i].amount != 0) {
			order.append(i);
		}
	}
	std::stable_sort(order.begin(), order.end(), [&list](uint32 a, uint32 b) {
		return destination_key_t(list[a]) < destination_key_t(list[b]);
	});
	ware_t* taker = nullptr;
	for (uint32 const i : order) {
		ware_t& w = list[i];
		if (!taker || !taker->same_destination(w)) {
			taker = &w;
			continue;
		}
		w.amount = taker->add_amount(w.amount);
		if (w.amount != 0) {
			taker = &w;
		}
	}
}


void haltestelle_t::finish_loaded_name()
{
	grund_t* const gr = welt->lookup(get_first_tile_pos3d());
	if (!gr) {
		return;
	}
	if (!gr->get_flag(grund_t::has_text)) {
		grund_t* const surface = welt->lookup_kartenboden(gr->get_pos().get_2d());
		if (surface && surface != gr && surface->get_flag(grund_t::has_text)) {
			char* const name = strdup(surface->get_text());
			surface->set_text(nullptr);
			set_name(name);
			free(name);
		}
		else {
			set_name("Unknown");
		}
		return;
	}
	char const* const text = gr->get_text();
	halthandle_t const holder = name_table.get(text);
	if (holder.is_bound() && holder != self && !fabrik_t::get_fab(welt, gr->get_pos().get_2d())) {
		char const* const typ = station_type & airstop ? "Airport"
		                      : station_type & dock ? "Dock"
		                      : station_type & (railstation | monorailstop | maglevstop | narrowgaugestop) ? "BF"
		                      : "H";
		char* const fresh = generate_name(gr->get_pos().get_2d(), typ);
		program_log->warning("haltestelle_t::set_name()", "name already used: '%s' -> '%s'", text, fresh);
		gr->set_text(fresh);
		free(fresh);
	}
	name_table.set(gr->get_text(), self);
}
