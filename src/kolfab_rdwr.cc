// The factory's savegame record, the loading constructor and the work
// after every factory is loaded.
#include "kolfab.h"

#include <cstring>

#include "bauer/fabrikbauer.h"
#include "bauer/warenbauer.h"
#include "besch/fabrik_besch.h"
#include "besch/haus_besch.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "dataobj/xml_tag.h"
#include "dings/gebaeude.h"
#include "kolcity.h"
#include "kolworld.h"
#include "utils/log.h"

namespace {

// Writes a factory to a savegame and reads it back with the same functions, so the order of the
// rdwr calls is the record's format, and the version tests say which parts a record holds. On
// loading, the constructor reads the record, fits the stocks to the descriptor, checks the site
// and builds. A null besch afterwards marks a factory that was not built. Links to other factories
// need all of them in place, so they are completed later by laden_abschliessen. Bad data sets an
// error on the stream, which the callers check before going on.
char const* const rdwr_who = "fabrik_t::rdwr()";

// 15000 units in 1/1024 steps, the same limit receive_goods applies to deliveries.
constexpr sint32 max_input_stock = 15000 << 10;
constexpr sint32 max_stocks = 65535;  // descriptors count their goods in 16 bits

// Appends records one by one, so a count the stream cannot hold ends at
// the stream's end and never allocates ahead of the data.
template<class F> void read_records(loadsave_t* file, sint32 count, F read_one)
{
	for (sint32 i = 0; i < count && !file->is_error(); i++) {
		read_one();
	}
}

} // namespace


fabrik_t::fabrik_t(karte_t* welt, loadsave_t* file) :
	welt(welt),
	pos(0, 0, 0),
	origin(0, 0, 0)
{
	// Statistics and arrival counts are set up before reading, since older records do not hold
	// them.
	init_stats();
	pax_arrival_stats.init();
	mail_arrival_stats.init();
	rdwr(file);
	if (file->is_error()) {
		besch = nullptr;
		return;
	}
	if (!besch) {
		program_log->warning("fabrik_t::fabrik_t()", "No pak-file for factory at (%s) - will not be built!", origin.get_str());
		return;
	}
	// Needs the descriptor, so it must follow the null test above.
	reconcile_stocks();
	// The far corner is included, hence the minus one: a 2 by 3 building at (10,10) reaches to
	// (11,12).
	koord const size = besch->get_haus()->get_groesse(rotate);
	if (!welt->is_within_limits(origin.get_2d()) || !welt->is_within_limits(origin.get_2d() + size - koord(1, 1))) {
		program_log->warning("fabrik_t::fabrik_t()", "%s is not a valid position! (Will not be built!)", origin.get_str());
		besch = nullptr;
	}
	else if (has_factory_in_area(welt, origin.get_2d(), origin.get_2d() + size - koord(1, 1))) {
		// A damaged game with two factories on one square: building over the
		// first would leave it standing nowhere, stepped and never removable.
		program_log->warning("fabrik_t::fabrik_t()", "%s is taken by another factory! (Will not be built!)", origin.get_str());
		besch = nullptr;
	}
	else {
		build(rotate, false, false);
		// The building stands finished at once.
		for (sint16 y = 0; y < size.y; y++) {
			for (sint16 x = 0; x < size.x; x++) {
				grund_t* const gr = welt->lookup_kartenboden(origin.get_2d() + koord(x, y));
				// The ground or the building may be absent on a square, so both are tested.
				if (gebaeude_t* const gb = gr ? gr->find<gebaeude_t>() : nullptr) {
					gb->add_age(10000);
				}
			}
		}
	}
	// Also runs for a factory refused because of its site; only a stream error or an unknown
	// descriptor returns before it.
	init_runtime_state();
}


namespace {

// The stocks the descriptor asks for, each taking over the first loaded
// stock of its good.
template<class E> void match_stocks(array_tpl<ware_production_t>& stocks, int count, E entry)
{
	array_tpl<ware_production_t> matched((uint32)count);
	// Marks loaded stocks already handed over, so two entries of the same good cannot both receive
	// one stock and double it.
	vector_tpl<bool> used;
	for (uint32 j = 0; j < stocks.get_count(); j++) {
		used.append(false);
	}
	for (int i = 0; i < count; i++) {
		ware_besch_t const* const good = entry(i)->get_ware();
		for (uint32 j = 0; j < stocks.get_count(); j++) {
			if (!used[j] && stocks[j].get_typ() == good) {
				matched[(uint32)i] = stocks[j];
				used[j] = true;
				break;
			}
		}
		// An entry without a loaded stock starts as a fresh one of its good. If the record held
		// coal and iron and the descriptor now asks for iron and steel, iron keeps its stock,
		// steel starts anew, and coal goes with the swap.
		matched[(uint32)i].set_typ(good);
	}
	stocks.swap(matched);
}

// The order counts as well as the goods, because stocks and descriptor entries are paired by index
// elsewhere.
bool stocks_match(array_tpl<ware_production_t> const& stocks, int count, auto entry)
{
	if ((int)stocks.get_count() != count) {
		return false;
	}
	for (int i = 0; i < count; i++) {
		if (stocks[(uint32)i].get_typ() != entry(i)->get_ware()) {
			return false;
		}
	}
	return true;
}

} // namespace


// Leaves the stocks untouched when they already fit. besch must not be null.
void fabrik_t::reconcile_stocks()
{
	auto const supplier = [this](int i) { return besch->get_lieferant(i); };
	auto const product = [this](int i) { return besch->get_produkt(i); };
	if (!stocks_match(eingang, besch->get_lieferanten(), supplier)) {
		program_log->warning(rdwr_who, "the inputs of factory %s changed with its object data", besch->get_name());
		match_stocks(eingang, besch->get_lieferanten(), supplier);
	}
	if (!stocks_match(ausgang, besch->get_produkte(), product)) {
		program_log->warning(rdwr_who, "the outputs of factory %s changed with its object data", besch->get_name());
		match_stocks(ausgang, besch->get_produkte(), product);
	}
}


void fabrik_t::rdwr(loadsave_t* file)
{
	xml_tag_t t(file, "fabrik_t");
	uint32 const version = file->get_version();

	rdwr_descriptor(file);
	origin.rdwr(file);
	file->rdwr_i8(rotate);
	if (file->is_loading() && besch && !besch->get_haus()->has_layout(rotate)) {
		// Building it would ask its descriptor for tiles it does not have.
		file->set_error(rdwr_who, "factory %s at (%s) has no layout %d", besch->get_name(), origin.get_str(), (int)rotate);
		return;
	}
	if (!rdwr_stocks(file, eingang, true) || !rdwr_stocks(file, ausgang, false)) {
		return;
	}
	// The owner is stored as a player number, with -1 for none; on loading, -1 gives the factory
	// to player 1.
	sint32 owner_nr = welt->sp2num(besitzer);
	file->rdwr_i32(owner_nr);
	file->rdwr_i32(base_production);
	if (version <= 110004) {
		// The old production factor is kept only for old readers.
		sint32 old_factor = prodfactor_electric / 16 + 16;
		// When loading, the number is read only to move past it and is then dropped.
		file->rdwr_i32(old_factor);
	}
	if (version > 99016) {
		file->rdwr_i32(power);
	}
	if (file->is_loading()) {
		if (version <= 86000) {
			koord const s = besch ? besch->get_haus()->get_groesse() : koord(1, 1);
			program_log->message(rdwr_who, "correction of production by %i", s.x * s.y);
			// Records this old get their production multiplied by twice the building's squares: 10
			// on a 2 by 3 site becomes 10 * 6 * 2 = 120. The product is formed in 64 bits and
			// clamped, so a large value cannot overflow.
			sint64 const corrected = (sint64)base_production * s.x * s.y * 2;
			base_production = corrected > 0x7FFFFFFF ? 0x7FFFFFFF : corrected < -0x7FFFFFFF ? -0x7FFFFFFF : (sint32)corrected;
		}
		// The number is tested before it is narrowed to 8 bits, where a wrong one could turn into
		// another valid player.
		if (owner_nr < -1 || owner_nr >= karte_t::MAX_PLAYER_COUNT) {
			file->set_error(rdwr_who, "factory owned by player %i", owner_nr);
			return;
		}
		besitzer = owner_nr == -1 ? welt->get_spieler(1) : welt->get_spieler((uint8)owner_nr);
	}

	// The positions come before the marks, whose bit i belongs to the target at place i.
	if (!rdwr_positions(file, lieferziele)) {
		return;
	}
	if (version > 112001) {
		file->rdwr_i32(lieferziele_active);
	}
	if (file->is_loading() && welt->get_settings().is_crossconnect_factories()) {
		// Every producer is linked again after loading, maybe in another
		// order: the consumers served this month are kept by position.
		served_before_load.clear();
		// There are only 32 marks, so targets from place 32 on are passed over. add_lieferziel
		// sets the mark again when a kept position is linked.
		for (uint32 i = 0; i < lieferziele.get_count() && i < 32; i++) {
			if ((lieferziele_active >> i) & 1) {
				served_before_load.append(lieferziele[i]);
			}
		}
		lieferziele.clear();
		lieferziele_active = 0;
	}
	if (version > 99009 && !rdwr_fields(file)) {
		return;
	}
	if (version > 99013 && !rdwr_target_cities(file)) {
		return;
	}
	rdwr_statistics(file);
	pax_arrival_stats.rdwr(file);
	mail_arrival_stats.rdwr(file);
	if (version > 110006) {
		file->rdwr_i8(activity_counter);
		rdwr_name(file);
	}
	else if (file->is_loading()) {
		activity_counter = 0;
	}
}


// An unknown name is no error: besch stays null and rdwr goes on, so that the rest of the record
// is consumed and the stream stands at its end.
void fabrik_t::rdwr_descriptor(loadsave_t* file)
{
	char text[256];
	text[0] = 0;
	if (file->is_saving()) {
		strncpy(text, besch ? besch->get_name() : "", sizeof(text) - 1);
		// strncpy writes no terminator when the name fills the buffer.
		text[sizeof(text) - 1] = 0;
	}
	file->rdwr_str(text, sizeof(text));
	if (file->is_saving() || file->is_error()) {
		return;
	}
	program_log->message(rdwr_who, "loading factory '%s'", text);
	besch = fabrikbauer_t::get_fabesch(text);
	// Tries the compatibility name when the stored one finds no descriptor.
	if (!besch) {
		besch = fabrikbauer_t::get_fabesch(translator::get_compat_name(text));
	}
	if (!besch) {
		program_log->warning(rdwr_who, "Pak-file for factory '%s' missing!", text);
		karte_t::note_missing_pak(text, karte_t::MISSING_FACTORY);
	}
}


// Loaded stocks are gathered in a list of their own and copied over only when all were read, so a
// failed read leaves the given array as it was.
bool fabrik_t::rdwr_stocks(loadsave_t* file, array_tpl<ware_production_t>& stocks, bool inputs)
{
	sint32 count = (sint32)stocks.get_count();
	file->rdwr_i32(count);
	if (file->is_saving()) {
		for (ware_production_t& w : stocks) {
			rdwr_stock(file, w, inputs);
		}
		return true;
	}
	if (count < 0 || count > max_stocks) {
		file->set_error(rdwr_who, "%i %s stocks", count, inputs ? "input" : "output");
		return false;
	}
	vector_tpl<ware_production_t> read;
	read_records(file, count, [&]() {
		// The empty stock is appended first and then filled in place; rdwr_stock adds nothing to
		// the list, so the reference stays valid.
		read.append(ware_production_t());
		rdwr_stock(file, read[read.get_count() - 1], inputs);
	});
	if (file->is_error()) {
		return false;
	}
	stocks.resize(read.get_count());
	for (uint32 i = 0; i < read.get_count(); i++) {
		stocks[i] = read[i];
	}
	return true;
}


// A stock without a good is written with an empty name. The corrections at the end apply to
// loading only.
void fabrik_t::rdwr_stock(loadsave_t* file, ware_production_t& w, bool input)
{
	uint32 const version = file->get_version();
	char text[256];
	text[0] = 0;
	if (file->is_saving() && w.get_typ()) {
		strncpy(text, w.get_typ()->get_name(), sizeof(text) - 1);
		text[sizeof(text) - 1] = 0;
	}
	file->rdwr_str(text, sizeof(text));
	if (file->is_loading()) {
		w.set_typ(warenbauer_t::get_info_by_name(text));
	}
	file->rdwr_i32(w.amount);
	if (version <= 110004) {
		file->rdwr_i32(w.max_amount);  // recomputed after loading
		if (!input) {
			// Units handed out this month and last month, for old readers.
			sint32 month0 = (sint32)w.get_stat(0, FAB_GOODS_STAT_FLOW);
			sint32 month1 = (sint32)w.get_stat(1, FAB_GOODS_STAT_FLOW);
			file->rdwr_i32(month0);
			file->rdwr_i32(month1);
		}
	}
	w.rdwr(file);
	if (file->is_saving()) {
		return;
	}
	if (w.amount < 0) {
		w.amount = 0;
	}
	if (input) {
		// Outputs are not capped here, only inputs.
		if (w.amount > max_input_stock) {
			w.amount = max_input_stock;
		}
		// The transit count has no field of its own in the record. It comes from the current
		// month's statistic, which is set along with every change of the count, and so it must be
		// read after w.rdwr.
		w.in_transit = (sint32)w.get_stat(0, FAB_GOODS_STAT_IN_TRANSIT);
	}
}


// Takes the positions as they stand, in the saved order and without a check for doubles, because
// the marks go by place. A count too high needs no limit, as reading stops with the stream.
bool fabrik_t::rdwr_positions(loadsave_t* file, vector_tpl<koord>& list)
{
	sint32 count = (sint32)list.get_count();
	file->rdwr_i32(count);
	if (file->is_saving()) {
		for (koord& k : list) {
			k.rdwr(file);
		}
		return true;
	}
	if (count < 0) {
		file->set_error(rdwr_who, "%i delivery targets", count);
		return false;
	}
	list.clear();
	read_records(file, count, [&]() {
		koord k;
		k.rdwr(file);
		list.append(k);
	});
	return !file->is_error();
}


bool fabrik_t::rdwr_fields(loadsave_t* file)
{
	uint32 const version = file->get_version();
	uint16 count = (uint16)fields.get_count();
	file->rdwr_i16(count);
	if (file->is_saving()) {
		for (field_data_t& f : fields) {
			f.location.rdwr(file);
			if (version > 102002) {
				file->rdwr_i16(f.field_class_index);
			}
		}
		return true;
	}
	field_group_besch_t const* const group = besch ? besch->get_field_group() : nullptr;
	fields.clear();
	read_records(file, count, [&]() {
		field_data_t f;
		f.location.rdwr(file);
		if (version > 102002) {
			file->rdwr_i16(f.field_class_index);
		}
		// An index the group does not know, or any index without a group, falls back to class 0.
		if (!group || f.field_class_index >= group->get_field_class_count()) {
			f.field_class_index = 0;
		}
		// One field a square.
		if (!fields.is_contained(f)) {
			fields.append(f);
		}
	});
	return !file->is_error();
}


// Cities are stored by their place in the world's list, so that list must already be loaded, in
// the order it was saved.
bool fabrik_t::rdwr_target_cities(loadsave_t* file)
{
	weighted_vector_tpl<stadt_t*> const& cities = welt->get_staedte();
	sint32 count = (sint32)target_cities.get_count();
	file->rdwr_i32(count);
	if (file->is_saving()) {
		for (stadt_t* const city : target_cities) {
			// A city no longer in the list is written as -1, which keeps the count right; loading
			// leaves it out with a warning.
			sint32 index = cities.is_contained(city) ? (sint32)cities.index_of(city) : -1;
			file->rdwr_i32(index);
		}
		return true;
	}
	if (count < 0) {
		file->set_error(rdwr_who, "%i target cities", count);
		return false;
	}
	target_cities.clear();
	read_records(file, count, [&]() {
		sint32 index = 0;
		file->rdwr_i32(index);
		if (index < 0 || (uint32)index >= cities.get_count()) {
			program_log->warning(rdwr_who, "target city %i of %u is no city; it is left out", index, cities.get_count());
			return;
		}
		target_cities.append_unique(cities[(uint32)index]);
	});
	return !file->is_error();
}


void fabrik_t::rdwr_statistics(loadsave_t* file)
{
	if (file->get_version() <= 110004) {
		// Records up to this version hold none of these values, so loading starts them from zero.
		if (file->is_loading()) {
			expansion_count = 0;
			init_stats();
			arrival_timer = 0;
		}
		return;
	}
	file->rdwr_i16(expansion_count);
	// The record runs by statistic and then by month, the reverse of the array's indices; swapping
	// the loops would mix up the values of existing games.
	for (int s = 0; s < MAX_FAB_STAT; s++) {
		for (int m = 0; m < months; m++) {
			file->rdwr_i64(statistics[m][s]);
		}
	}
	file->rdwr_i64(weighted_sum_production);
	file->rdwr_i64(weighted_sum_boost_electric);
	file->rdwr_i64(weighted_sum_boost_pax);
	file->rdwr_i64(weighted_sum_boost_mail);
	file->rdwr_i64(weighted_sum_power);
	file->rdwr_i64(aggregate_weight);
	file->rdwr_i32(arrival_timer);
}


// Writes the descriptor's name when no other is set, and turns it back into an empty name on
// loading. The comparison uses the untranslated name, so the result does not depend on the
// language.
void fabrik_t::rdwr_name(loadsave_t* file)
{
	char const* const own = besch ? besch->get_name() : "";
	// c_str() may be null, so it is tested before the first character is read.
	plainstring text = name.c_str() && *name.c_str() ? name : plainstring(own);
	file->rdwr_str(text);
	if (file->is_loading()) {
		name = text.c_str() && strcmp(text.c_str(), own) != 0 ? text : plainstring();
	}
}


void fabrik_t::arrival_statistics_t::rdwr(loadsave_t* file)
{
	if (file->get_version() <= 110004) {
		if (file->is_loading()) {
			init();
		}
		return;
	}
	for (uint16& s : slots) {
		file->rdwr_i16(s);
	}
	file->rdwr_i16(current_slot);
	file->rdwr_i16(active_slots);
	if (file->is_saving()) {
		return;
	}
	// current_slot is an index and must stay below slot_count, while active_slots is a number of
	// slots and may equal it.
	if (current_slot >= slot_count || active_slots > slot_count) {
		file->set_error("fabrik_t::arrival_statistics_t::rdwr()", "slot %u with %u active", current_slot, active_slots);
		return;
	}
	// The sum is not in the record but always follows from the slots.
	aggregate_arrival = 0;
	for (uint16 const s : slots) {
		aggregate_arrival += s;
	}
	scaled_demand = 0;
}


// With cross-connected factories the links are made anew from the goods; otherwise the saved
// targets are looked up one by one. Both need every factory to be on the map.
void fabrik_t::laden_abschliessen()
{
	if (welt->get_settings().is_crossconnect_factories()) {
		link_all_suppliers();
	}
	else {
		// i moves on only when a target is kept, since a removal brings the next one to the same
		// place. remove_lieferziel_at moves the served marks along with it.
		for (uint32 i = 0; i < lieferziele.get_count();) {
			fabrik_t* const fab = get_fab(welt, lieferziele[i]);
			if (!fab) {
				program_log->warning("fabrik_t::laden_abschliessen()", "No factory at expected position %s!", lieferziele[i].get_str());
				remove_lieferziel_at(i);
				continue;
			}
			// A record may name any square of the target, but links go by the factory's own
			// position. With a factory at (5,5), the list (5,6), (5,5) becomes (5,5) at place 0,
			// and the second entry is then found at 0 < 1 and removed.
			koord const at = fab->get_pos().get_2d();
			if (lieferziele.is_contained(at) && lieferziele.index_of(at) < i) {
				// An old record named another of its squares before: once is enough.
				remove_lieferziel_at(i);
				continue;
			}
			fab->add_supplier(pos.get_2d());
			lieferziele[i] = at;
			i++;
		}
	}
	// The production may not fall below 1 plus what the fields give: with two fields of 5 each, p
	// is 11, so a saved 8 is raised to 11 and a saved 20 stays.
	sint32 p = 1;
	if (field_group_besch_t const* const group = besch ? besch->get_field_group() : nullptr) {
		for (field_data_t const& f : fields) {
			if (field_class_besch_t const* const fc = group->get_field_class(f.field_class_index)) {
				p += fc->get_field_production();
			}
		}
	}
	apply_base_production(base_production > p ? base_production : p);
	// The cities saved the demands they had; sharing them out again by the
	// sizes of now would give another world than the one saved until the
	// month's end. Older records hold none.
	if (!cities_hold_demands()) {
		update_city_demands();
	}
}


// Every target city must hold an entry for both passengers and mail; one gap makes the caller
// share out all demands again. Without target cities the answer is true, as there is nothing to
// share.
bool fabrik_t::cities_hold_demands() const
{
	for (stadt_t* const city : target_cities) {
		if (!city->get_target_factories_for_pax().get_entry(this) || !city->get_target_factories_for_mail().get_entry(this)) {
			return false;
		}
	}
	return true;
}
