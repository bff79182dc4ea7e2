/*
 * Builds the rows of a settings page and later tells which of them the player edited. A page is
 * built by start_page, then the add methods, then finish_page: the first empties the container and
 * resets the layout, each add method places its row at next_y and widens the page if its text
 * needs it, and the last sizes the container and records what the rows show. A reader_t then walks
 * the same lists in the same order and compares each row with that record.
 */
#include "settings_stats.h"

#include <cmath>
#include <cstring>

#include "../dataobj/umgebung.h"
#include "../kolgraph16_text.h"
#include "components/button.h"
#include "components/gui_container.h"
#include "components/gui_label.h"
#include "components/gui_numberinput.h"
#include "kolwin.h"
#include "welt_gui.h"

namespace {

constexpr sint16 ROW_HEIGHT = 14;
constexpr sint16 GAP_HEIGHT = 7;

// The row's text with room beside it; a size holds no more than 16 bits.
sint16 row_width(char const* key, int room)
{
	return gui_komponente_t::width_within_16_bits(proportional_string_len_width(key, strlen(key)) + room);
}

// Room for the digits of the largest value, at least one.
sint16 input_width(sint32 const max)
{
	int digits = (int)(std::log10((double)max + 1.0) + 0.5);
	// A max of 0 gives log10(1) = 0 digits, raised to 1 here, so the input is 7 + 37 = 44 wide.
	if (digits < 1) {
		digits = 1;
	}
	return (sint16)(7 * digits + 37);
}

} // namespace


settings_stats_t::settings_stats_t(gui_container_t* const page) : page(page) {}


settings_stats_t::~settings_stats_t()
{
	// The page's container is gone by now: only the rows are left to free.
	delete_rows();
}


koord settings_stats_t::get_groesse() const
{
	// Number inputs are not counted, because each shares its line with a label. Ten labels and
	// checks with two gaps make 14 x 10 + 7 x 2 + 6 = 160.
	int const rows = (int)(labels.get_count() + check_buttons.get_count());
	return koord(width, (sint16)(ROW_HEIGHT * rows + GAP_HEIGHT * gaps + 6));
}


void settings_stats_t::start_page()
{
	width = 16;
	next_y = 4;
	// The container lets go of the rows before delete_rows frees them; the other way round it
	// would hold dangling pointers.
	page->remove_all_komponenten();
	delete_rows();
	gaps = 0;
	new_world_open = win_find_magic(welt_gui_t::MAGIC) != nullptr;
	read_only = umgebung_t::network_game;
}


gui_numberinput_t* settings_stats_t::add_number_row(char const* const key, sint32 const value, sint32 const min,
                                                    sint32 const max, sint32 const step_mode, bool const wrap)
{
	sint16 const text = row_width(key, 66);
	width = text > width ? text : width;
	gui_numberinput_t* const input = new gui_numberinput_t();
	input->init(value, min, max, step_mode, wrap);
	input->set_pos(koord(10, next_y));
	sint16 const w = input_width(max);
	input->set_groesse(koord(w, ROW_HEIGHT));
	if (read_only) {
		input->disable();
	}
	number_inputs.append(input);
	page->add_komponente(input);

	gui_label_t* const label = new gui_label_t(nullptr, 240, ALIGN_LEFT);
	label->set_text_pointer(key);
	label->set_pos(koord((sint16)(w + 10 + 6), (sint16)(next_y + 2)));
	labels.append(label);
	page->add_komponente(label);
	next_y += ROW_HEIGHT;
	return input;
}


button_t* settings_stats_t::add_check_row(char const* const key, bool const value)
{
	sint16 const text = row_width(key, 20);
	width = text > width ? text : width;
	button_t* const check = new button_t();
	check->init(button_t::BT_AUTOMATIC | button_t::BT_CHECKBOX, key, koord(10, next_y));
	check->pressed = value;
	if (read_only) {
		check->disable();
	}
	check_buttons.append(check);
	page->add_komponente(check);
	next_y += ROW_HEIGHT;
	return check;
}


gui_label_t* settings_stats_t::add_label_row(char const* const key)
{
	sint16 const text = row_width(key, 4);
	width = text > width ? text : width;
	gui_label_t* const label = new gui_label_t(nullptr, 240, ALIGN_LEFT);
	label->set_text_pointer(key);
	label->set_pos(koord(12, next_y));
	labels.append(label);
	page->add_komponente(label);
	next_y += ROW_HEIGHT;
	return label;
}


void settings_stats_t::add_gap()
{
	next_y += GAP_HEIGHT;
	gaps++;
}


void settings_stats_t::finish_page()
{
	page->set_groesse(get_groesse());
	// The record is read from the inputs, not from the values given to add_number_row, so a value
	// that an input altered when it was set does not count as the player's edit.
	shown_numbers.clear();
	for (gui_numberinput_t const* const input : number_inputs) {
		shown_numbers.append(input->get_number());
	}
	shown_checks.clear();
	for (button_t const* const check : check_buttons) {
		shown_checks.append(check->pressed ? 1 : 0);
	}
}


void settings_stats_t::delete_rows()
{
	while (!labels.empty()) {
		delete labels.remove_first();
	}
	while (!number_inputs.empty()) {
		delete number_inputs.remove_first();
	}
	while (!check_buttons.empty()) {
		delete check_buttons.remove_first();
	}
	shown_numbers.clear();
	shown_checks.clear();
}


// The iterators point into the page's lists, so the page must not be rebuilt while a reader is in
// use.
settings_stats_t::reader_t::reader_t(settings_stats_t const& page) :
	page(page), number_at(page.number_inputs.begin()), check_at(page.check_buttons.begin())
{
}


bool settings_stats_t::reader_t::next_number(sint32& value)
{
	if (number_at == page.number_inputs.end()) {
		return false;
	}
	// The value is handed out even when the row is unedited, unlike in next_check; callers go by
	// the result, which is also false once the rows run out. A row built with 50 and still showing
	// 50 gives false, one now showing 60 gives true.
	value = (*number_at)->get_number();
	bool const edited = number_index >= page.shown_numbers.get_count() || page.shown_numbers[number_index] != value;
	++number_at;
	number_index++;
	return edited;
}


bool settings_stats_t::reader_t::next_check(bool& pressed)
{
	if (check_at == page.check_buttons.end()) {
		return false;
	}
	bool const now = (*check_at)->pressed;
	bool const edited = check_index >= page.shown_checks.get_count() || (page.shown_checks[check_index] != 0) != now;
	++check_at;
	check_index++;
	if (edited) {
		pressed = now;
	}
	return edited;
}
