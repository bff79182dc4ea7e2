#ifndef GUI_SETTINGS_STATS_H
#define GUI_SETTINGS_STATS_H

#include "../dataobj/koord.h"
#include "../koltypes.h"
#include "../tpl/slist_tpl.h"
#include "../tpl/vector_tpl.h"

class button_t;
class gui_container_t;
class gui_label_t;
class gui_numberinput_t;

/**
 * What the settings window's pages share: rows of labelled number inputs,
 * check buttons and labels laid out top-down, owned by the page and read
 * back in the order they were made. A page remembers what each row showed
 * when it was built, so that reading back writes only the rows the player
 * changed: an untouched row leaves its setting exactly as it was, also
 * where the row could not show it (out of its range, a fraction of a unit).
 * In a network game every copy must keep the same settings: the rows are
 * built disabled and nothing is written back.
 */
class settings_stats_t
{
public:
	// The page whose rows these are; only stored here.
	explicit settings_stats_t(gui_container_t* page);
	~settings_stats_t();
	settings_stats_t(settings_stats_t const&) = delete;
	settings_stats_t& operator=(settings_stats_t const&) = delete;

	// (width, 14 x (labels + check buttons) + 7 x gaps + 6)
	koord get_groesse() const;
	bool is_new_world_open() const { return new_world_open; }
	bool is_read_only() const { return read_only; }

	slist_tpl<gui_label_t*> const& get_labels() const { return labels; }
	slist_tpl<gui_numberinput_t*> const& get_number_inputs() const { return number_inputs; }
	slist_tpl<button_t*> const& get_check_buttons() const { return check_buttons; }
	// The n-th number input or check button in creation order.
	gui_numberinput_t* get_number_input(uint32 n) const { return number_inputs.at(n); }
	button_t* get_check_button(uint32 n) const { return check_buttons.at(n); }

	// Walks the rows in creation order while a page is read back. Each
	// call takes the next row of its kind; the value is written only when
	// the row no longer shows what it showed when built.
	class reader_t
	{
	public:
		explicit reader_t(settings_stats_t const& page);
		// The next number input's value, clamped to its range; whether it was edited.
		bool next_number(sint32& value);
		bool next_check(bool& pressed);
		template<class T> bool number(T& field)
		{
			sint32 v = 0;
			if (!next_number(v)) {
				return false;
			}
			field = (T)v;
			return true;
		}
		bool check(bool& field) { return next_check(field); }

	private:
		settings_stats_t const& page;
		slist_tpl<gui_numberinput_t*>::const_iterator number_at;
		slist_tpl<button_t*>::const_iterator check_at;
		uint32 number_index = 0;
		uint32 check_index = 0;
	};

protected:
	void start_page();
	gui_numberinput_t* add_number_row(char const* key, sint32 value, sint32 min, sint32 max, sint32 step_mode, bool wrap);
	button_t* add_check_row(char const* key, bool value);
	gui_label_t* add_label_row(char const* key);
	void add_gap();
	void finish_page();
	void delete_rows();

	sint16 width = 16;
	sint16 gaps = 0;
	bool new_world_open = false;
	bool read_only = false;
	slist_tpl<gui_label_t*> labels;
	slist_tpl<gui_numberinput_t*> number_inputs;
	slist_tpl<button_t*> check_buttons;

private:
	gui_container_t* page;
	sint16 next_y = 4;
	// What each row showed when the page was built, in creation order.
	vector_tpl<sint32> shown_numbers;
	vector_tpl<uint8> shown_checks;
};

#endif
