/*
 * Keeps a line: its convoys, its one schedule, the goods categories they carry and its monthly
 * figures. The line is entered at the stops of its schedule only while it has convoys, so the
 * first convoy registers it and the last one to leave takes it out. When a game is loaded, the
 * constructor reads the record and binds the handle, and laden_abschliessen registers the stops
 * later, once the convoys have joined. Changes to the goods categories raise the world's schedule
 * counter.
 */
#include "kolline.h"

#include "besch/vehikel_besch.h"
#include "dataobj/airfahrplan.h"
#include "dataobj/autofahrplan.h"
#include "dataobj/loadsave.h"
#include "dataobj/maglevfahrplan.h"
#include "dataobj/monorailfahrplan.h"
#include "dataobj/narrowgaugefahrplan.h"
#include "dataobj/schifffahrplan.h"
#include "dataobj/tramfahrplan.h"
#include "dataobj/translator.h"
#include "dataobj/xml_tag.h"
#include "dataobj/zugfahrplan.h"
#include "gui/kolwin.h"
#include "gui/schedule_list.h"
#include "kolconvoi.h"
#include "koldepot.h"
#include "kolhalt.h"
#include "kolworld.h"
#include "kollinemgmt.h"
#include "player/spieler.h"
#include "utils/kolassert.h"
#include "utils/log.h"
#include "vehicle/kolvehikel.h"

#include <cstdio>

// Shared by all lines and set by each constructor.
karte_t* kolline_t::welt = nullptr;


kolline_t::kolline_t(karte_t* const w, spieler_t* const sp, linetype const t)
{
	welt = w;
	// The handle comes first because its id goes into the default name.
	self = linehandle_t(this);
	char buf[128];
	snprintf(buf, sizeof(buf), "(%i) %s", self.get_id(),
	         translator::translate("Line", welt->get_settings().get_names_language()));
	name = buf;
	init(sp, t);
	create_schedule();
}


kolline_t::kolline_t(karte_t* const w, spieler_t* const sp, linetype const t, loadsave_t* const file)
{
	welt = w;
	init(sp, t);
	name = "";
	// rdwr reads into an existing schedule, so one of the right kind must be there before it.
	create_schedule();
	rdwr(file);
	bind_loaded_handle(file);
}


void kolline_t::init(spieler_t* const sp, linetype const t)
{
	besitzer = sp;
	type = t;
	withdraw = false;
	state_color = COLOR_NO_CONVOYS;
}


// rdwr leaves only an id number in self. It is cleared and then bound to this line under the same
// id. With id 0 the handle stays unbound until laden_abschliessen.
void kolline_t::bind_loaded_handle(loadsave_t* const file)
{
	uint16 const id = self.get_id();
	self = linehandle_t();
	if (id == 0 || file->is_error()) {
		return;
	}
	// A damaged savegame may name one id twice; binding it would end the program.
	linehandle_t probe;
	probe.set_id(id);
	if (probe.is_bound()) {
		file->set_error("kolline_t::kolline_t()", "line id %u read twice", id);
		return;
	}
	self = linehandle_t(this, id);
}


kolline_t::~kolline_t()
{
	program_log->message("kolline_t::~kolline_t()", "deleting fpl=%p", (void*)fpl);
	kol_assert(count_convoys()==0);
	// The stops are left while the handle is still bound and the schedule still exists, as both
	// are needed to find the entries. Convoys must have left before.
	unregister_stops();
	delete fpl;
	fpl = nullptr;
	uint16 const id = self.get_id();
	// The id comes back once the id search wraps around: a depot would
	// then offer the later line of that id as the one last chosen there.
	for (depot_t* const dep : depot_t::get_depot_list()) {
		// Has to happen before self is detached, because the comparison needs the handle.
		if (dep->get_last_selected_line() == self) {
			dep->set_last_selected_line(linehandle_t());
		}
	}
	// The owner's line window stops charting it.
	if (besitzer) {
		if (auto* const window = dynamic_cast<schedule_list_gui_t*>(
		        win_find_magic(kollinemgmt_t::LINE_WINDOW_MAGIC + besitzer->get_player_nr()))) {
			window->forget_line(this);
		}
	}
	self.detach();
	// Its editor goes too, sending nothing: the handle it keeps would name a
	// later line of this id.
	win_close_magic(win_magic_of(this));
	program_log->message("kolline_t::~kolline_t()", "line %d (%p) destroyed", id, (void*)this);
}


int kolline_t::line_cost_of(int const convoi_cost)
{
	// In the order of the convoy's own cost types. A cost type added there needs its entry here,
	// or it would read as 0 and be booked on whatever line cost has that number.
	static int const line_cost[convoi_t::MAX_CONVOI_COST] = {
		LINE_CAPACITY, LINE_TRANSPORTED_GOODS, LINE_REVENUE, LINE_OPERATIONS, LINE_PROFIT, LINE_DISTANCE, LINE_MAXSPEED
	};
	kol_assert(convoi_cost < convoi_t::MAX_CONVOI_COST);
	return line_cost[convoi_cost];
}


void kolline_t::create_schedule()
{
	switch (type) {
		case truckline: set_schedule(new autofahrplan_t()); break;
		case trainline: set_schedule(new zugfahrplan_t()); break;
		case shipline: set_schedule(new schifffahrplan_t()); break;
		case airline: set_schedule(new airfahrplan_t()); break;
		case monorailline: set_schedule(new monorailfahrplan_t()); break;
		case tramline: set_schedule(new tramfahrplan_t()); break;
		case maglevline: set_schedule(new maglevfahrplan_t()); break;
		case narrowgaugeline: set_schedule(new narrowgaugefahrplan_t()); break;
		default: program_log->fatal("kolline_t::create_schedule()", "Cannot create default schedule!");
	}
}


// Takes ownership of f. The old schedule is needed to find the stops to leave, so it is deleted
// only after that. The stops of the new one are not registered here; renew_stops does that.
// Passing the current schedule changes nothing.
void kolline_t::set_schedule(schedule_t* const f)
{
	if (fpl != nullptr && fpl != f) {
		unregister_stops(fpl);
		delete fpl;
	}
	fpl = f;
}


// ---- convoys ----

void kolline_t::add_convoy(convoihandle_t const cnv)
{
	bool const first = line_convoys.empty();
	// During loading the handle may not be bound yet; laden_abschliessen then registers the stops.
	if (first && self.is_bound()) {
		register_stops(fpl);
	}
	// A rail line takes the kind of its first vehicle; the schedule follows
	// when the line is read again.
	vehikel_t const* const v = cnv->front();
	if (type == trainline && first && v != nullptr) {
		// Trams run as rail vehicles: their descriptor tells them apart.
		waytype_t const wt = v->get_besch()->get_waytype();
		if (wt == monorail_wt) {
			type = monorailline;
		}
		else if (wt == tram_wt) {
			type = tramline;
		}
	}
	line_convoys.append_unique(cnv);
	bool added = false;
	// A convoy in state INITIAL brings in no categories here, though rebuild_goods_categories
	// counts those of all convoys.
	if (cnv->get_state() != convoi_t::INITIAL) {
		for (uint8 const catg : cnv->get_goods_catg_index()) {
			added |= goods_catg_index.append_unique(catg);
		}
	}
	// The count goes first, since update_state_color reads the number of convoys from the figures
	// of month 0.
	set_convoy_count();
	update_state_color();
	if (added) {
		welt->increment_schedule_counter();
	}
}


void kolline_t::remove_convoy(convoihandle_t const cnv)
{
	if (line_convoys.is_contained(cnv)) {
		line_convoys.remove(cnv);
		rebuild_goods_categories();
		set_convoy_count();
		update_state_color();
	}
	// Also done if cnv was not in the list, as long as the line has no convoys.
	if (line_convoys.empty()) {
		unregister_stops();
	}
}


// Collects the categories of all convoys again and compares them with the old ones regardless of
// order: 0,2 against 2,0 is no change, 0,2 against 0,3 is one.
void kolline_t::rebuild_goods_categories()
{
	uint8 old[minivec_tpl<uint8>::max_count];
	uint8 const old_count = goods_catg_index.get_count();
	for (uint8 i = 0; i < old_count; i++) {
		old[i] = goods_catg_index[i];
	}
	goods_catg_index.clear();
	// The line counts as withdrawn only if it has convoys and all of them are being withdrawn.
	withdraw = !line_convoys.empty();
	for (convoihandle_t const& cnv : line_convoys) {
		withdraw &= cnv->get_withdraw();
		for (uint8 const catg : cnv->get_goods_catg_index()) {
			goods_catg_index.append_unique(catg);
		}
	}
	bool changed = goods_catg_index.get_count() != old_count;
	for (uint8 i = 0; !changed && i < goods_catg_index.get_count(); i++) {
		bool found = false;
		for (uint8 j = 0; j < old_count && !found; j++) {
			found = old[j] == goods_catg_index[i];
		}
		changed = !found;
	}
	if (changed) {
		welt->increment_schedule_counter();
	}
}


void kolline_t::set_withdraw(bool const w)
{
	withdraw = w && !line_convoys.empty();
	// From the last: a convoy may dismantle itself and leave the line.
	for (uint32 i = line_convoys.get_count(); i-- > 0;) {
		// More than one convoy may have gone in a single step: if two of three leave at i = 2, one
		// is left and i = 1 must be skipped.
		if (i >= line_convoys.get_count()) {
			continue;
		}
		convoihandle_t const cnv = line_convoys[i];
		cnv->set_no_load(w);
		cnv->set_withdraw(w);
	}
}


void kolline_t::validate_freight()
{
	for (convoihandle_t const& cnv : line_convoys) {
		cnv->validate_freight();
	}
}


// ---- stops and months ----

void kolline_t::register_stops(schedule_t const* const f)
{
	// Stops are looked up by position and owner, so an entry with no stop there is passed over.
	// unregister_stops looks them up the same way and has to run while the stops still stand at
	// these positions.
	program_log->message("kolline_t::register_stops()", "%d fpl entries in schedule %p", f->get_count(), (void const*)f);
	for (uint8 i = 0; i < f->get_count(); i++) {
		halthandle_t const halt = haltestelle_t::lookup_halt_at(welt, f->operator[](i).pos, besitzer);
		if (halt.is_bound()) {
			halt->add_line(self);
		}
		else {
			program_log->message("kolline_t::register_stops()", "halt null");
		}
	}
}


void kolline_t::unregister_stops(schedule_t const* const f)
{
	for (uint8 i = 0; i < f->get_count(); i++) {
		halthandle_t const halt = haltestelle_t::lookup_halt_at(welt, f->operator[](i).pos, besitzer);
		if (halt.is_bound()) {
			halt->remove_line(self);
		}
	}
}


void kolline_t::unregister_stops()
{
	if (fpl != nullptr) {
		unregister_stops(fpl);
	}
}


void kolline_t::renew_stops()
{
	// A line without convoys is not entered at any stop.
	if (line_convoys.empty()) {
		return;
	}
	register_stops(fpl);
	program_log->message("kolline_t::renew_stops()", "Line id=%d, name='%s'", self.get_id(), get_name());
}


void kolline_t::book(sint64 const amount, int const cost_type)
{
	finance_history[0][cost_type] = add_money(finance_history[0][cost_type], amount);
}


// The first case that fits wins: a line at a loss shows that even if it also has obsolete
// vehicles. Without convoys the withdrawal ends too, as nothing is left to withdraw.
void kolline_t::update_state_color()
{
	if (finance_history[0][LINE_CONVOIS] == 0) {
		state_color = COLOR_NO_CONVOYS;
		withdraw = false;
		return;
	}
	if (finance_history[0][LINE_PROFIT] < 0) {
		state_color = COLOR_LOSS;
		return;
	}
	// The month before counts too, so a line does not change colour just because a new month has
	// begun.
	if (finance_history[0][LINE_OPERATIONS] == 0 && finance_history[1][LINE_OPERATIONS] == 0) {
		state_color = COLOR_NO_COSTS;
		return;
	}
	state_color = COLOR_FINE;
	if (welt->use_timeline()) {
		for (convoihandle_t const& cnv : line_convoys) {
			if (cnv->has_obsolete_vehicles()) {
				state_color = COLOR_OBSOLETE;
				return;
			}
		}
	}
}


void kolline_t::new_month()
{
	// The colour is taken from the finished month, so this must come before the figures are
	// shifted and month 0 is cleared.
	update_state_color();
	sint64 sum = 0;
	sint64 count = 0;
	for (convoihandle_t const& cnv : line_convoys) {
		if (!cnv->in_depot()) {
			sum += cnv->get_finance_history(1, convoi_t::CONVOI_MAXSPEED);
			count++;
		}
	}
	// The average over convoys outside depots is written to month 0, which the shift below makes
	// month 1. With all convoys in depots it is 0, which also avoids a division by zero.
	finance_history[0][LINE_MAXSPEED] = count ? sum / count : 0;
	for (int month = MAX_MONTHS - 1; month > 0; month--) {
		for (int cost = 0; cost < MAX_LINE_COST; cost++) {
			finance_history[month][cost] = finance_history[month - 1][cost];
		}
	}
	for (int cost = 0; cost < MAX_LINE_COST; cost++) {
		finance_history[0][cost] = 0;
	}
	// Clearing month 0 wiped the number of convoys as well, and that is no monthly sum.
	set_convoy_count();
}


void kolline_t::laden_abschliessen()
{
	if (!self.is_bound()) {
		// The one line of the savegame that had no id.
		self = besitzer->get_line_management().get_line_with_id_zero();
		kol_assert(self.get_rep() == this);
		program_log->message("kolline_t::laden_abschliessen", "assigned id=%d to line %s", self.get_id(), get_name());
	}
	if (!line_convoys.empty()) {
		register_stops(fpl);
	}
	update_state_color();
}


// ---- records ----

void kolline_t::rdwr_line_handle(loadsave_t* const file, linehandle_t& l)
{
	uint32 const version = file->get_version();
	if (file->is_saving()) {
		// No line is written as 0 in versions above 109999 and as 0xFFFF before. Loading turns
		// 0xFFFF into 0, so both end up as no line.
		uint16 id = l.is_bound() ? l.get_id() : (version > 109999 ? 0 : 0xFFFF);
		if (version > 88002) {
			file->rdwr_i16(id);
		}
		else {
			sint32 wide = id;
			file->rdwr_i32(wide);
		}
		return;
	}
	sint32 id = 0;
	if (version > 88002) {
		uint16 narrow = 0;
		file->rdwr_i16(narrow);
		id = narrow;
	}
	else {
		file->rdwr_i32(id);
	}
	if (id == 0xFFFF) {
		id = 0;
	}
	// Only the 32 bit field of old versions can hold such values. The file is marked as bad and
	// the id dropped, since the cast below would turn 65537 into 1, another line's id.
	if (id < 0 || id > 0xFFFF) {
		file->set_error("kolline_t::rdwr_line_handle()", "line id %i out of range", id);
		id = 0;
	}
	l.set_id((uint16)id);
}


void kolline_t::rdwr_statistics(loadsave_t* const file)
{
	uint32 const version = file->get_version();
	// How many cost rows the file holds depends on its version: 105000 has 7, and the remaining
	// rows are set to 0 on loading. New rows must therefore go at the end.
	int const stored = version <= 102002 ? 6 : (version <= 111000 ? 7 : MAX_LINE_COST);
	for (int cost = 0; cost < MAX_LINE_COST; cost++) {
		for (int month = MAX_MONTHS - 1; month >= 0; month--) {
			if (cost < stored) {
				file->rdwr_i64(finance_history[month][cost]);
			}
			else if (file->is_loading()) {
				finance_history[month][cost] = 0;
			}
		}
	}
}


// Used for both saving and loading, so the order of the fields is the file format and must not
// change. The schedule must exist already.
void kolline_t::rdwr(loadsave_t* const file)
{
	xml_tag_t t(file, "kolline_t");
	kol_assert(fpl);
	file->rdwr_str(name);
	rdwr_line_handle(file, self);
	fpl->rdwr(file);
	rdwr_statistics(file);
	if (file->get_version() > 102001) {
		file->rdwr_bool(withdraw);
	}
	// The number of convoys is set anew and not taken from the file.
	set_convoy_count();
}
