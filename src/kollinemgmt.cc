/*
 * Keeps a list of line handles and, behind them, the line objects it makes with new and deletes
 * again. Creating a line sorts the list at once, whereas loading only appends, so
 * laden_abschliessen has to follow a load to restore the name order. A changed schedule goes from
 * the line to its convoys first and to the stops afterwards. Loading reports damage through the
 * stream's error state, which rdwr leaves for its caller to check.
 */
#include "kollinemgmt.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/xml_tag.h"
#include "gui/kolwin.h"
#include "gui/schedule_list.h"
#include "kolconvoi.h"
#include "kolline.h"
#include "kolworld.h"
#include "player/spieler.h"
#include "utils/log.h"

// Static, so all managers share it: each constructor and each rdwr call replaces it for the others
// too.
karte_t* kollinemgmt_t::welt = nullptr;

namespace {

// The number after the "(" of a generated name, read as atoi reads it but
// without its overflow: a long run of digits saturates.
sint32 number_after_parenthesis(char const* name)
{
	// Text without digits gives 0, so "(x" sorts like "(0". "(12) Line" gives 12, and
	// "(99999999999)" gives 2147483647 instead of wrapping to an unrelated number.
	errno = 0;
	long const n = strtol(name + 1, nullptr, 10);
	if (n > 2147483647L) {
		return 2147483647;
	}
	if (n < -2147483647L - 1) {
		return -2147483647 - 1;
	}
	return (sint32)n;
}

} // namespace


kollinemgmt_t::kollinemgmt_t(karte_t* const w)
{
	welt = w;
}


// A line may only be deleted without convoys, so the convoys must be gone before their manager is.
kollinemgmt_t::~kollinemgmt_t()
{
	while (!line_list.empty()) {
		linehandle_t const line = line_list.pop_back();
		delete line.get_rep();
	}
}


linehandle_t kollinemgmt_t::create_line(int const type, spieler_t* const sp)
{
	if (!kolline_t::is_valid_type(type)) {
		program_log->fatal("kollinemgmt_t::create_line()", "Cannot create default line!");
	}
	kolline_t* const line = new kolline_t(welt, sp, (kolline_t::linetype)type);
	// The handle, not a position, is returned below, because sorting may move the new line
	// anywhere in the list.
	line_list.append(line->get_handle());
	sort_lines_by_name();
	return line->get_handle();
}


linehandle_t kollinemgmt_t::create_line_with_schedule(int const type, spieler_t* const sp, schedule_t const* const fpl)
{
	linehandle_t const line = create_line(type, sp);
	if (fpl != nullptr) {
		line->get_schedule()->copy_to(fpl);
	}
	return line;
}


void kollinemgmt_t::destroy_line(linehandle_t const line)
{
	if (!line.is_bound()) {
		return;
	}
	line_list.remove(line);
	delete line.get_rep();
}


void kollinemgmt_t::apply_line_change(linehandle_t const line)
{
	for (uint32 i = 0; i < line->count_convoys(); i++) {
		convoihandle_t const cnv = line->get_convoy(i);
		cnv->set_update_line(line);
		// A convoy in a depot takes the change over at once; for the others only the line to
		// update from is set here.
		if (cnv->in_depot()) {
			cnv->apply_line_update();
		}
	}
	line->renew_stops();
	if (line->count_convoys() > 0) {
		welt->increment_schedule_counter();
	}
}


// Plain text order would put "(10) Line" before "(2) Line", since '1' sorts before '2'; comparing
// 10 with 2 puts them right. Equal numbers fall back to the text and equal texts to the id, so two
// different lines never tie and std::sort, which is not stable, still gives one definite order.
bool kollinemgmt_t::line_before(linehandle_t const a, linehandle_t const b)
{
	char const* const na = a->get_name();
	char const* const nb = b->get_name();
	if (na[0] == '(' && nb[0] == '(') {
		sint32 const ia = number_after_parenthesis(na);
		sint32 const ib = number_after_parenthesis(nb);
		if (ia != ib) {
			return ia < ib;
		}
	}
	int const order = strcmp(na, nb);
	if (order != 0) {
		return order < 0;
	}
	return a.get_id() < b.get_id();
}


void kollinemgmt_t::sort_lines_by_name()
{
	std::sort(line_list.begin(), line_list.end(), line_before);
}


void kollinemgmt_t::fill_line_list(int const type, vector_tpl<linehandle_t>& list) const
{
	list.clear();
	for (linehandle_t const& line : line_list) {
		int const t = line->get_linetype();
		// Filter 0 takes every line, and a line of type 0 passes every filter.
		if (type == kolline_t::line || t == type || t == kolline_t::line) {
			list.append(line);
		}
	}
}


void kollinemgmt_t::new_month()
{
	for (linehandle_t const& line : line_list) {
		line->new_month();
	}
}


void kollinemgmt_t::rotate90(sint16 const y_size)
{
	for (linehandle_t const& line : line_list) {
		line->get_schedule()->rotate90(y_size);
	}
}


void kollinemgmt_t::laden_abschliessen()
{
	for (linehandle_t const& line : line_list) {
		line->laden_abschliessen();
	}
	sort_lines_by_name();
}


void kollinemgmt_t::rdwr(karte_t* const w, loadsave_t* const file, spieler_t* const sp)
{
	welt = w;
	xml_tag_t t(file, "kollinemgmt_t");
	if (file->is_loading()) {
		read_lines(file, sp);
		return;
	}
	if (file->get_version() <= 100999) {
		file->wr_obj_id("Linemanagement");
	}
	sort_lines_by_name();
	uint32 count = line_list.get_count();
	file->rdwr_i32(count);
	for (linehandle_t const& line : line_list) {
		// The type goes ahead of the line's own record because read_lines needs it to construct
		// the line that reads the rest.
		sint32 type = line->get_linetype();
		file->rdwr_i32(type);
		line->rdwr(file);
	}
}


bool kollinemgmt_t::read_lines(loadsave_t* const file, spieler_t* const sp)
{
	char const* const who = "kollinemgmt_t::rdwr()";
	if (file->get_version() <= 100999) {
		char marker[80];
		file->rd_obj_id(marker, 79);
		while (!line_list.empty()) {
			delete line_list.pop_back().get_rep();
		}
		if (strcmp(marker, "Linemanagement") != 0) {
			file->set_error("kollinemgmt_t::rdwr", "Broken Savegame");
			return false;
		}
	}
	sint32 count = 0;
	file->rdwr_i32(count);
	program_log->message(who, "number of lines=%i", count);
	if (count < 0) {
		file->set_error(who, "number of lines=%i", count);
		return false;
	}
	kolline_t* unbound = nullptr;
	for (sint32 i = 0; i < count && !file->is_error(); i++) {
		sint32 type = 0;
		file->rdwr_i32(type);
		// A damaged type would make a line without a schedule kind.
		if (file->is_error() || !kolline_t::is_valid_type(type)) {
			file->set_error(who, "Cannot create default line!");
			break;
		}
		kolline_t* const line = new kolline_t(welt, sp, (kolline_t::linetype)type, file);
		if (file->is_error()) {
			delete line;
			break;
		}
		if (line->get_handle().is_bound()) {
			line_list.append(line->get_handle());
		}
		else if (unbound == nullptr) {
			// A record without an id leaves its line unbound. One such line is held back until the
			// loop ends; a second is deleted and stops the loading, yet the first still joins the
			// list.
			unbound = line;
		}
		else {
			delete line;
			file->set_error(who, "More than one line with unbound id read");
			break;
		}
	}
	if (unbound != nullptr) {
		// Bound after the others so that it cannot take an id one of them was saved with.
		line_with_id_zero = linehandle_t(unbound, true);
		line_list.append(line_with_id_zero);
	}
	return !file->is_error();
}


void kollinemgmt_t::show_line_in_window(spieler_t* const sp, linehandle_t const line) const
{
	if (sp == nullptr) {
		return;
	}
	// One window per player: player 2 gets 108 + 2 = 110, and a second call finds that window and
	// raises it.
	sint32 const magic = LINE_WINDOW_MAGIC + sp->get_player_nr();
	auto* window = dynamic_cast<schedule_list_gui_t*>(win_find_magic(magic));
	if (window) {
		win_raise(window, false);
	}
	else {
		window = new schedule_list_gui_t(sp);
		if (win_open(window, WIN_PLAIN, magic) < 0) {
			// The window was not opened, so it is still ours to delete.
			delete window;
			return;
		}
	}
	window->select_line(line);
}
