/*
 * Turns the contents of one or more folders into a list of rows, and turns a click, a typed name
 * or a delete press into calls of the subclass's hooks. Folders are added first; the window's open
 * event then runs fill_list, which builds the rows and lets place_rows put them into the scrolled
 * container. set_fenstergroesse lays the visible rows out again whenever it is called. The entries
 * in rows own their widgets, texts and path until the destructor runs, so a row that has to vanish
 * is hidden and stays in the list.
 */
#include "savegame_frame.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolevent.h"
#include "../kolgraph16_prims.h"
#include "../kolmem.h"
#include "../platform/kolsys.h"
#include "../utils/log.h"
#include "../utils/searchfolder.h"
#include "components/scrollbar.h"
#include "kolwin.h"
#include "news_img.h"

namespace {

// The copy belongs to the caller and is released with free. Row labels need such copies because
// their source is often short-lived, like the local arrays in add_header_row.
char* copy_text(char const* text)
{
	size_t const n = strlen(text) + 1;
	char* const copy = (char*)xmalloc(n);
	memcpy(copy, text, n);
	return copy;
}

// The fixed part of the window's height besides the rows.
constexpr int fixed_height = GUI_TITLEBAR_HEIGHT + 43;

// An empty prefix matches every text, which is why add_header_row first tests that the program
// folder is not empty.
bool starts_with(char const* text, char const* prefix)
{
	return strncmp(text, prefix, strlen(prefix)) == 0;
}

} // namespace


// The suffix is kept as a pointer, so the caller's text must outlive the dialog. row_pane takes
// the address of row_container, which the class declares earlier and which is therefore already
// built.
savegame_frame_t::savegame_frame_t(char const* const suffix_, bool const folders_only_, char const* const folder,
                                   bool const may_delete_) :
	gui_frame_t(translator::translate("Load/Save")), suffix(suffix_ ? suffix_ : ""), folders_only(folders_only_),
	may_delete(may_delete_), name_label(nullptr, 240, ALIGN_LEFT), row_pane(&row_container)
{
	name_buffer[0] = 0;
	first_folder[0] = 0;
	delete_message[0] = 0;
	sint16 const sw = scrollbar_t::bar_thickness;

	name_label.set_translated_text("Filename");
	name_label.set_pos(koord(10, 4));
	add_komponente(&name_label);

	// The input is given name_buffer itself, and typed_path later reads the name from there. The
	// buffer must hold a terminated text before this call, hence the clearing at the top.
	name_input.set_text(name_buffer, 128);
	name_input.set_pos(koord(75, 2));
	name_input.set_groesse(koord((sint16)(412 - sw), GUI_BUTTON_HEIGHT));
	name_input.add_listener(this);
	add_komponente(&name_input);

	row_pane.set_pos(koord(0, 20));
	row_pane.set_scroll_amount_y(GUI_BUTTON_HEIGHT);
	row_pane.set_size_corner(false);
	add_komponente(&row_pane);
	add_komponente(&divider);

	ok_button.init(button_t::BT_ROUNDBOX, "Ok", koord(0, 0), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	ok_button.add_listener(this);
	add_komponente(&ok_button);
	cancel_button.init(button_t::BT_ROUNDBOX, "Cancel", koord(0, 0), koord(GUI_BUTTON_WIDTH, GUI_BUTTON_HEIGHT));
	cancel_button.add_listener(this);
	add_komponente(&cancel_button);

	set_focus(&name_input);

	set_min_windowsize(koord((sint16)(2 * (GUI_BUTTON_WIDTH + sw) + 4), 101));
	// Within the constructor this reaches this class's version, never a subclass's override. No
	// rows exist yet, so only the fixed widgets are placed.
	set_fenstergroesse(koord(488, 3 * GUI_BUTTON_HEIGHT + GUI_TITLEBAR_HEIGHT + 51));
	set_resizemode(RESIZE_BOTH);
	resize_by(koord(0, 0));

	// With a null folder the subclass calls add_folder itself, as the scenario dialog does, and
	// has to do so before the window's open event starts the search.
	if (folder) {
		add_folder(folder);
		dr_mkdir(folder);
	}
}


savegame_frame_t::~savegame_frame_t()
{
	for (dir_entry_t const& row : rows) {
		if (row.action_button) {
			// The button's caption and the label's texts are heap copies, so they are fetched and
			// freed before the widget that points to them is deleted. The delete button's caption
			// is a literal and must not be freed. Header rows have neither button.
			free(const_cast<char*>(row.action_button->get_text()));
			delete row.action_button;
		}
		delete row.delete_button;
		if (row.info_label) {
			free(const_cast<char*>(row.info_label->get_text_pointer()));
			free(const_cast<char*>(row.info_label->get_tooltip_pointer()));
			delete row.info_label;
		}
		free(row.full_path);
	}
	for (char* const f : folders) {
		free(f);
	}
	folders.clear();
}


// The first folder taken here is also the one that typed names are put into; later ones are only
// searched. The order of the calls is thus also the order of the sections in the list.
void savegame_frame_t::add_folder(char const* const folder)
{
	// A folder cut to fit would be another folder.
	if (strlen(folder) >= sizeof(first_folder)) {
		return;
	}
	if (!first_folder_known) {
		snprintf(first_folder, sizeof(first_folder), "%s", folder);
		first_folder_known = true;
	}
	folders.append(copy_text(folder));
}


// Compares exactly the last four characters, so a suffix of any other length accepts nothing here.
// A subclass with another test overrides this, as the scenario dialog does.
bool savegame_frame_t::accept_file(char const* const full_path, char const* const suffix_)
{
	size_t const n = strlen(full_path);
	return n >= 4 && strcmp(full_path + n - 4, suffix_) == 0;
}


// Returns false in either case; the caller tells failure from success by delete_message, which it
// empties before the call.
bool savegame_frame_t::del_action(char const* const full_path)
{
	// A file that stays must keep its row, and the player must learn why;
	// one that went meanwhile is gone as asked.
	if (remove(full_path) != 0 && errno != ENOENT) {
		snprintf(delete_message, sizeof(delete_message), "%s\n%s\n%s", translator::translate("Cannot delete the file:"),
		         full_path, strerror(errno));
	}
	return false;
}


// Uses the virtual accept_file and get_file_info, so it cannot run from the base constructor,
// where the subclass's versions are not yet in effect. place_rows comes last because its layout
// depends on the final number of headers.
void savegame_frame_t::fill_list()
{
	// A suffix that begins with a dot is searched for without it, and its rows show the name
	// without the ending. With any other suffix, the empty one included, the whole name is shown.
	bool const dotted = suffix[0] == '.';
	char const* const search_suffix = dotted ? suffix + 1 : suffix;
	for (char const* const folder : folders) {
		searchfolder_t search;
		search.search(folder, search_suffix, folders_only, false);
		bool section_started = false;
		for (char const* const name : search) {
			size_t const len = strlen(folder) + strlen(name) + 1;
			// The length counts the terminator, so a listed path always fits the 1024 byte copy
			// that action_triggered makes of it.
			if (len > 1024) {
				continue;
			}
			char* const full_path = (char*)xmalloc(len);
			snprintf(full_path, len, "%s%s", folder, name);
			if (!accept_file(full_path, suffix)) {
				free(full_path);
				continue;
			}
			// The header waits for the first accepted entry, so a folder without one leaves no
			// header and does not add to header_count.
			if (!section_started) {
				add_header_row(folder);
				section_started = true;
			}
			// Ownership of full_path passes to the row here; rejected paths were freed above.
			add_file_row(full_path, name, get_file_info(full_path), !dotted);
		}
	}
	place_rows();
}


void savegame_frame_t::add_header_row(char const* const folder)
{
	char expanded[1024];
	char const* const program = umgebung_t::program_dir.get_str();
	char const* const user = umgebung_t::home_dir ? umgebung_t::home_dir : "";
	// A folder below the program folder is shown as it is; any other is taken as relative to the
	// user's folder, which is put in front. The strict comparison below leaves room for the
	// terminator.
	if (program && *program && starts_with(folder, program)) {
		snprintf(expanded, sizeof(expanded), "%s", folder);
	}
	else if (strlen(user) + strlen(folder) < sizeof(expanded)) {
		size_t const n = strlen(user);
		memcpy(expanded, user, n);
		memcpy(expanded + n, folder, strlen(folder) + 1);
	}
	else {
		snprintf(expanded, sizeof(expanded), "%s", "** ERROR ** Path too long");
	}
	// One byte more than the 48 characters asked for, as shorten_text writes the terminator after
	// them.
	char shortened[49];
	shorten_text(shortened, expanded, 48);
	char text[1024];
	snprintf(text, sizeof(text), "%s %s", translator::translate("Files from:"), shortened);

	gui_label_t* const label = new gui_label_t(nullptr, 215, ALIGN_LEFT);
	label->set_text_pointer(copy_text(text));
	label->set_tooltip_pointer(copy_text(expanded));
	rows.append(dir_entry_t(nullptr, nullptr, label, DIRLIST_HEADER, nullptr));
	header_count++;
}


// dest needs max + 1 bytes. With max 48 a long text keeps 23 characters of its start and 22 of its
// end, and with the three dots that makes 48. With max 3 only the dots remain; for 2 the unsigned
// tail would wrap below zero, hence the assertion.
void savegame_frame_t::shorten_text(char* const dest, char const* const source, size_t const max)
{
	assert(max > 2 && "max_size > 2");
	size_t const len = strlen(source);
	if (len < max) {
		memcpy(dest, source, len + 1);
		return;
	}
	size_t const head = max / 2 - 1;
	size_t const tail = max / 2 + (max % 2) - 2;
	memcpy(dest, source, head);
	memcpy(dest + head, "...", 3);
	memcpy(dest + head + 3, source + len - tail, tail);
	dest[head + 3 + tail] = 0;
}


// Keeps the separator: "save/abc.sve" gives "save/". A path without any separator comes back
// whole. The caller frees the result.
char* savegame_frame_t::folder_part(char const* const path)
{
	char const* const slash = strrchr(path, '/');
	char const* const back = strrchr(path, '\\');
	char const* const last = slash > back ? slash : back;
	if (!last) {
		return copy_text(path);
	}
	size_t const n = (size_t)(last - path) + 1;
	char* const part = (char*)xmalloc(n + 1);
	memcpy(part, path, n);
	part[n] = 0;
	return part;
}


// Only the last ending is cut: "save/my.game.sve" gives "my.game". The caller frees the result.
char* savegame_frame_t::name_part(char const* const path, bool const with_extension)
{
	char const* const slash = strrchr(path, '/');
	char const* const back = strrchr(path, '\\');
	char const* const last = slash > back ? slash : back;
	char* const part = copy_text(last ? last + 1 : path);
	if (!with_extension) {
		if (char* const dot = strrchr(part, '.')) {
			*dot = 0;
		}
	}
	return part;
}


void savegame_frame_t::preset_input(char const* const file_name)
{
	size_t const len = strlen(file_name);
	if (len < 8 || len > 135) {
		return;
	}
	char const* const start = starts_with(file_name, "save/") ? file_name + 5 : file_name;
	// A name given on the command line need not end in a suffix.
	if (strlen(start) < 5) {
		return;
	}
	// The last four characters are dropped as the suffix, whatever they are: "save/abc.sve" leaves
	// "abc". The check above guarantees that at least one character remains.
	size_t const keep = strlen(start) - 4;
	memcpy(name_buffer, start, keep);
	name_buffer[keep] = 0;
	name_input.set_text(name_buffer, 128);
}


// Inserts the row at its sorted place within the newest section: infos that begin with the current
// set's name come first, and each group runs in descending order of the info text. Takes ownership
// of full_path, but copies name and info, since get_file_info may return a buffer it uses again
// for the next file.
void savegame_frame_t::add_file_row(char* const full_path, char const* const name, char const* const info,
                                    bool const whole_name)
{
	char* const shown = copy_text(name);
	size_t const len = strlen(shown);
	if (!whole_name && len >= 4) {
		shown[len - 4] = 0;
	}
	button_t* const action = new button_t();
	action->set_no_translate(true);
	action->set_text(shown);

	char compare[1024] = "";
	char const* const set = umgebung_t::pak_file_path.c_str();
	// The set's last character is cut off, so "abc/" gives the prefix "abc -". Without a set the
	// prefix stays empty, every info counts as in the group, and only the descending order is
	// left.
	if (set && *set) {
		snprintf(compare, sizeof(compare), "%.*s -", (int)(strlen(set) - 1), set);
	}
	size_t const compare_len = strlen(compare);
	auto in_group = [&](char const* text) { return strncmp(text, compare, compare_len) == 0; };

	// The search starts after the last header: sections never mix.
	slist_tpl<dir_entry_t>::iterator at = rows.begin();
	for (slist_tpl<dir_entry_t>::iterator i = rows.begin(); i != rows.end(); ++i) {
		if (i->kind == DIRLIST_HEADER) {
			at = i;
			++at;
		}
	}
	auto info_of = [](dir_entry_t const& row) { return row.info_label->get_text_pointer(); };
	if (!in_group(info)) {
		while (at != rows.end() && in_group(info_of(*at))) {
			++at;
		}
	}
	bool const grouped = in_group(info);
	// Stops at the first smaller info, or for a grouped row at the end of its group. With "abc -
	// 3" and "abc - 1" listed, "abc - 2" goes between them. An equal info is passed, so equal rows
	// keep the order in which they were found.
	while (at != rows.end()) {
		char const* const other = info_of(*at);
		if (strcmp(other, info) < 0 || (grouped && !in_group(other))) {
			break;
		}
		++at;
	}

	gui_label_t* const label = new gui_label_t(nullptr, 240, ALIGN_LEFT);
	label->set_text_pointer(copy_text(info));
	button_t* const del = new button_t();
	rows.insert(at, dir_entry_t(action, del, label, DIRLIST_FILE, full_path));
}


// Runs once per filled list: it adds the widgets to the container and registers the listeners.
// Rows over the limit are hidden and get neither.
void savegame_frame_t::place_rows()
{
	// Window coordinates hold no taller list: rows past it would wrap onto
	// the first ones and the list would lose its height; the first rows, the
	// newest of the current set, are the ones kept.
	int const list_limit = 32767 - fixed_height;
	uint32 dropped = 0;
	sint16 y = 0;
	for (dir_entry_t const& row : rows) {
		// A lone header needs no space, as it is hidden below; headers show only when there are
		// several sections to tell apart.
		bool const takes_space = row.kind == DIRLIST_FILE || header_count > 1;
		if (takes_space && y + GUI_BUTTON_HEIGHT > list_limit) {
			if (row.action_button) {
				row.action_button->set_visible(false);
				row.delete_button->set_visible(false);
				dropped++;
			}
			row.info_label->set_visible(false);
			continue;
		}
		if (row.kind == DIRLIST_FILE) {
			row.delete_button->set_groesse(koord(14, GUI_BUTTON_HEIGHT));
			row.delete_button->set_text("X");
			row.delete_button->set_pos(koord(5, y));
			row.delete_button->set_tooltip_text("Delete this file.");
			row.action_button->set_pos(koord(25, y));
			row.action_button->set_groesse(koord(140, GUI_BUTTON_HEIGHT));
			row.info_label->set_pos(koord(170, (sint16)(y + 2)));
			row.delete_button->add_listener(this);
			row.action_button->add_listener(this);
			row_container.add_komponente(row.delete_button);
			row_container.add_komponente(row.action_button);
			row_container.add_komponente(row.info_label);
			y = (sint16)(y + GUI_BUTTON_HEIGHT);
			continue;
		}
		row.info_label->set_pos(koord(10, (sint16)(y + 4)));
		row_container.add_komponente(row.info_label);
		if (header_count > 1) {
			y = (sint16)(y + GUI_BUTTON_HEIGHT);
		}
		else {
			row.info_label->set_visible(false);
		}
	}
	if (dropped > 0) {
		program_log->warning("savegame_frame_t::place_rows()", "%u entries more than the list holds are not shown",
		                     (unsigned)dropped);
	}
	koord const size = get_fenstergroesse();
	row_container.set_groesse(koord((sint16)(size.x - 1), y));
	// y is at most list_limit, so adding fixed_height still fits into sint16. The call may shrink
	// the window to the display and then sets the final row positions.
	set_fenstergroesse(koord(size.x, (sint16)(y + fixed_height)));
}


void savegame_frame_t::set_fenstergroesse(koord size)
{
	int const display_h = display_get_height();
	if (size.y > display_h - 70) {
		// Rounds the list down to whole rows before taking off the 70. With a display of 600, a
		// fixed height of 60 and rows of 14, 540 / 14 gives 38 rows, and 532 + 60 - 70 makes a
		// window of 522.
		size.y = (sint16)((display_h - fixed_height) / GUI_BUTTON_HEIGHT * GUI_BUTTON_HEIGHT + fixed_height - 70);
	}
	gui_frame_t::set_fenstergroesse(size);
	// The layout follows the size the base class reports, which need not be the one asked for.
	koord const actual = get_fenstergroesse();
	sint16 const w = actual.x, h = actual.y;
	sint16 const sw = scrollbar_t::bar_thickness;
	name_input.set_groesse(koord((sint16)(w - sw - 76), GUI_BUTTON_HEIGHT));

	sint16 y = 0;
	int section = 0;
	for (dir_entry_t const& row : rows) {
		if (row.kind == DIRLIST_HEADER) {
			section++;
			if (header_count > 1 && row.info_label->is_visible()) {
				row.info_label->set_pos(koord(10, (sint16)(y + 2)));
				y = (sint16)(y + GUI_BUTTON_HEIGHT);
			}
			continue;
		}
		// Deleted and dropped rows have a hidden action button; passing over them without
		// advancing y leaves no gap.
		if (!row.action_button->is_visible()) {
			continue;
		}
		row.delete_button->set_pos(koord(row.delete_button->get_pos().x, y));
		if (section > 1 || !may_delete) {
			row.delete_button->set_visible(false);
		}
		row.action_button->set_pos(koord(row.action_button->get_pos().x, y));
		// The button starts at x 25, so for a width of 488 it spans 204 pixels up to 229, and the
		// info text follows at 234.
		row.action_button->set_groesse(koord((sint16)(w / 2 - 40), GUI_BUTTON_HEIGHT));
		row.info_label->set_pos(koord((sint16)(w / 2 - 10), (sint16)(y + 2)));
		y = (sint16)(y + GUI_BUTTON_HEIGHT);
	}
	row_container.set_groesse(koord(w, y));
	row_pane.set_groesse(koord(w, (sint16)(h - fixed_height)));
	divider.set_pos(koord(4, (sint16)(h - 36)));
	divider.set_groesse(koord((sint16)(w - 9), 0));
	ok_button.set_pos(koord(sw, (sint16)(h - GUI_BUTTON_HEIGHT - 19)));
	cancel_button.set_pos(koord((sint16)(w - GUI_BUTTON_WIDTH - sw), (sint16)(h - GUI_BUTTON_HEIGHT - 19)));
}


bool savegame_frame_t::infowin_event(event_t const* const ev)
{
	// The test for empty rows keeps a repeated open event from listing every file twice.
	if (ev->event_class == EVC_WINDOW && ev->event_code == WIN_OPEN && rows.empty()) {
		fill_list();
	}
	if (ev->event_class == EVC_KEY && ev->event_code == 13) {
		// The choice may close this window: it is not touched afterwards.
		confirming_return = true;
		action_triggered(&name_input, value_t(0L));
		return true;
	}
	return gui_frame_t::infowin_event(ev);
}


// Returns the folder, the name and the suffix joined, such as "save/" + "abc" + ".sve", while a
// "net:" name is used unchanged. snprintf reports the length it would have needed, so a result not
// below size means the path was cut.
bool savegame_frame_t::typed_path(char* const dest, size_t const size) const
{
	if (starts_with(name_buffer, "net:")) {
		return (size_t)snprintf(dest, size, "%s", name_buffer) < size;
	}
	// A path cut at the buffer's end would name another file.
	return (size_t)snprintf(dest, size, "%s%s%s", first_folder_known ? first_folder : "", name_buffer, suffix) < size;
}


bool savegame_frame_t::action_triggered(gui_action_creator_t* const source, value_t)
{
	// The flag is taken and cleared at once, so that it counts for this one call and a later loss
	// of focus is not mistaken for Return.
	bool const by_return = confirming_return;
	confirming_return = false;
	if (source == &name_input && !by_return) {
		// Left for Cancel or a row, not confirmed.
		return true;
	}
	if (source == &name_input || source == &ok_button) {
		char path[1024];
		if (!typed_path(path, sizeof(path))) {
			win_open_new(new news_img("The file name is too long."), WIN_TIMED, -1);
			return true;
		}
		file_action(path);
		win_close(this);
		return true;
	}
	if (source == &cancel_button) {
		win_close(this);
		return true;
	}
	// Blocks a second row action while one is still running. Only a deletion that keeps the dialog
	// open resets the flag; every other row action ends by closing the window.
	if (action_running) {
		return true;
	}
	for (dir_entry_t const& row : rows) {
		if (row.kind != DIRLIST_FILE) {
			continue;
		}
		if (source == row.action_button) {
			action_running = true;
			// Loading may close every window, this one with its rows.
			char path[1024];
			snprintf(path, sizeof(path), "%s", row.full_path);
			file_action(path);
			win_close(this);
			return true;
		}
		if (source == row.delete_button) {
			action_running = true;
			// A message left from an earlier failure would make a successful deletion look failed
			// and keep its row.
			delete_message[0] = 0;
			if (del_action(row.full_path)) {
				win_close(this);
				return true;
			}
			if (delete_message[0]) {
				win_open_new(new news_img(delete_message), WIN_PLAIN, -1);
			}
			else {
				// The widgets are hidden rather than deleted, because the row stays in the list
				// and the destructor frees it.
				row.action_button->set_visible(false);
				row.delete_button->set_visible(false);
				row.info_label->set_visible(false);
				row.action_button->set_groesse(koord(0, 0));
				row.delete_button->set_groesse(koord(0, 0));
				resize_by(koord(0, 0));
			}
			action_running = false;
			return true;
		}
	}
	return true;
}
