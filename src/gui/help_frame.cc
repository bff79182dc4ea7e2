/*
 * Shows help texts in a window with an optional index beside them. A file name from open_help or
 * from a clicked link goes to set_helpfile, which loads the file or generates the page and passes
 * it to set_text; that parses it, sizes the window if asked and lets resize_by arrange the panes.
 * Files are looked up through open_helpfile, which tries the current language, its base language
 * and then English, and reports which case applied. The index is built once, in the constructor
 * that takes a file name, and lists just the pages that lookup can find.
 */
#include "help_frame.h"

#include <cstdio>
#include <cstring>

#include "../dataobj/translator.h"
#include "../dataobj/umgebung.h"
#include "../kolgraph16_prims.h"
#include "../kolmenu.h"
#include "../kolmenu_toolbar.h"
#include "../kolworld.h"
#include "../utils/cbuffer.h"
#include "../utils/log.h"
#include "../utils/plain_file.h"
#include "../utils/unicode.h"
#include "components/scrollbar.h"
#include "kolwin.h"
#include "werkzeug_waehler.h"

namespace {

// Serves both as the translation key and as the fallback text, so changing a character here also
// loses the existing translations.
char const* const KEYBOARD_HEADING = "<title>Keyboard Help</title>\n<h1><strong>Keyboard Help</strong></h1><p>\n";
char const* const MISSING_TEXT = "<title>Error</title>Help text not found";

enum : sint16 { FIRST_WIDTH = 220, MAX_HEIGHT = 400, INDEX_WIDTH = 180 };

sint16 bar() { return scrollbar_t::bar_thickness; }

// The length must exceed 4, so a bare ".txt" is refused.
bool ends_with_txt(char const* name, size_t len) { return len > 4 && strcmp(name + len - 4, ".txt") == 0; }

// The file in one folder of text/; null when it cannot be opened.
FILE* open_in(char const* folder, char const* filename)
{
	if (!folder || !*folder) {
		return nullptr;
	}
	std::string path = umgebung_t::program_dir.get_str();
	path += "text/";
	path += folder;
	path += "/";
	path += filename;
	return fopen_plain(path.c_str(), "rb");
}

// The file from the language's folder, its base language's or English.
FILE* open_helpfile(char const* filename, help_frame_t::file_state_t* state)
{
	*state = help_frame_t::NOT_FOUND;
	if (!help_frame_t::is_valid_name(filename)) {
		if (filename && *filename) {
			program_log->warning("help_frame_t::find_helpfile()", "refused help file name '%s'", filename);
		}
		return nullptr;
	}
	translator::lang_info const* const lang = translator::get_current_lang_info();
	FILE* file = nullptr;
	if (lang) {
		file = open_in(lang->iso, filename);
		// The base language is skipped when it equals the language itself, which has just been
		// tried.
		if (!file && lang->iso_base && (!lang->iso || strcmp(lang->iso, lang->iso_base) != 0)) {
			file = open_in(lang->iso_base, filename);
		}
	}
	if (file) {
		*state = help_frame_t::NATIVE;
		return file;
	}
	// Reached only when the player's own language has no such file. If that language is English,
	// the file was already found above and counts as NATIVE, so the index does not star it.
	file = open_in("en", filename);
	if (file) {
		*state = help_frame_t::ENGLISH_ONLY;
	}
	return file;
}

// The window's largest size: the screen less room for the menu and status bars.
// The sums come in full width: a text of 16 bits of pixels and its frame pass 16 bits.
koord clamp_to_screen(int const w, int const h)
{
	// On a display of 1024 by 768 the window gets at most 992 by 704.
	int const max_w = display_get_width() - 32;
	int const max_h = display_get_height() - 64;
	return koord((sint16)(w < max_w ? w : max_w), (sint16)(h < max_h ? h : max_h));
}

struct index_entry_t
{
	// Null when the title is to be read from the help file itself.
	char const* title_key;
	char const* filename;
	// Leaves the entry out when only the English file exists.
	bool native_only;
	int indent;
};

index_entry_t const START_ENTRIES[] = {
	{ "Neue Welt", "new_world.txt", false, 0 },   { "Lade Relief", "load_relief.txt", false, 1 },
	{ "Climate Control", "climates.txt", false, 1 }, { "Setting", "settings.txt", false, 1 },
	{ "Load game", "load.txt", false, 0 },         { "Load scenario", "scenario.txt", false, 0 },
	{ "join game", "server.txt", false, 0 },       { "Speichern", "save.txt", false, 0 },
};

index_entry_t const PLAY_ENTRIES[] = {
	{ "Reliefkarte", "map.txt", false, 0 },          { "enlarge map", "enlarge_map.txt", false, 1 },
	{ nullptr, "underground.txt", true, 0 },         { nullptr, "citywindow.txt", true, 0 },
	{ nullptr, "depot.txt", false, 0 },              { nullptr, "convoiinfo.txt", false, 0 },
	{ nullptr, "convoidetail.txt", false, 1 },       { "Line Management", "linemanagement.txt", false, 0 },
	{ "Fahrplan", "schedule.txt", false, 1 },        { nullptr, "station.txt", false, 0 },
	{ nullptr, "station_details.txt", false, 1 },    { nullptr, "industry_info.txt", false, 0 },
	{ "Spielerliste", "players.txt", false, 0 },     { "Finanzen", "finances.txt", false, 1 },
	{ "Farbe", "color.txt", false, 1 },              { "Enter Password", "password.txt", false, 1 },
};

index_entry_t const OTHER_ENTRIES[] = {
	{ "Einstellungen aendern", "options.txt", false, 0 }, { "Helligk. u. Farben", "display.txt", false, 0 },
	{ "Mailbox", "mailbox.txt", false, 0 },               { "Sound settings", "sound.txt", false, 0 },
	{ "Sprachen", "language.txt", false, 0 },
};

index_entry_t const BUILDER_ENTRIES[] = {
	{ "baum builder", "baum_build.txt", false, 1 },
	{ "citybuilding builder", "citybuilding_build.txt", false, 1 },
	{ "curiosity builder", "curiosity_build.txt", false, 1 },
	{ "factorybuilder", "factory_build.txt", false, 1 },
};

index_entry_t const LIST_ENTRIES[] = {
	{ nullptr, "inspection_tool.txt", true, 0 },       { nullptr, "removal_tool.txt", true, 0 },
	{ "LISTTOOLS", "list.txt", false, 0 },            { nullptr, "citylist_filter.txt", false, 1 },
	{ nullptr, "convoi.txt", false, 1 },               { nullptr, "convoi_filter.txt", false, 2 },
	{ nullptr, "curiositylist_filter.txt", false, 1 }, { nullptr, "factorylist_filter.txt", false, 1 },
	{ nullptr, "goods_filter.txt", false, 1 },         { nullptr, "haltlist.txt", false, 1 },
	{ nullptr, "haltlist_filter.txt", false, 2 },      { nullptr, "labellist_filter.txt", false, 1 },
};

template <size_t N>
void add_entries(cbuffer_t& section, index_entry_t const (&entries)[N])
{
	for (index_entry_t const& e : entries) {
		help_frame_t::add_helpfile(section, e.title_key, e.filename, e.native_only, e.indent);
	}
}

bool starts_with(char const* text, char const* prefix) { return text && strncmp(text, prefix, strlen(prefix)) == 0; }

// The keyboard heading as translated; the key itself when the translation
// has lost its title.
char const* keyboard_heading()
{
	char const* const translated = translator::translate(KEYBOARD_HEADING);
	return help_frame_t::extract_title(translated).empty() ? KEYBOARD_HEADING : translated;
}

} // namespace


help_frame_t::help_frame_t() :
	gui_frame_t(translator::translate("Help")),
	index_pane(&index_text),
	text_pane(&help_text)
{
	set_text("<title>Unnamed</title><p>No text set</p>", true);
	help_text.add_listener(this);
	set_resizemode(RESIZE_BOTH);
	text_pane.set_show_scroll_x(true);
	add_komponente(&text_pane);
	index_pane.set_visible(false);
	set_min_windowsize(koord(70, 30));
}


help_frame_t::help_frame_t(char const* const filename) :
	gui_frame_t(translator::translate("Help")),
	index_pane(&index_text),
	text_pane(&help_text)
{
	// The index has to exist before set_helpfile, because set_text measures it to find the
	// window's first size.
	build_index();
	set_helpfile(filename, true);
	set_resizemode(RESIZE_BOTH);
	text_pane.set_show_scroll_x(true);
	index_pane.set_show_scroll_x(true);
	add_komponente(&text_pane);
	add_komponente(&index_pane);
	help_text.add_listener(this);
	index_text.add_listener(this);
	set_min_windowsize(koord(200, 30));
}


// Keeps a single help window, found again by MAGIC. A window already open is raised and changes
// its page but keeps the size the player gave it.
void help_frame_t::open_help(char const* const filename)
{
	if (gui_frame_t* const open = win_find_magic(MAGIC)) {
		win_raise(open, false);
		if (help_frame_t* const help = dynamic_cast<help_frame_t*>(open)) {
			help->set_helpfile(filename, false);
		}
		return;
	}
	help_frame_t* const help = new help_frame_t(filename);
	// A negative result means the window was not taken over, so it still belongs to this method.
	if (win_open(help, WIN_PLAIN, MAGIC) < 0) {
		delete help;
	}
}


// Accepts letters, digits, underscore, dot and hyphen, ending in ".txt". Slashes and backslashes
// are left out on purpose of the lookup: the name is appended to a folder path, and links inside
// help texts arrive here too, so a name must not lead into another folder.
bool help_frame_t::is_valid_name(char const* const filename)
{
	if (!filename) {
		return false;
	}
	size_t const len = strlen(filename);
	if (!ends_with_txt(filename, len)) {
		return false;
	}
	for (size_t i = 0; i < len; i++) {
		char const c = filename[i];
		bool const ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
		if (!ok) {
			return false;
		}
	}
	return true;
}


// Opens the file merely to learn which language step finds it, and closes it at once. On failure
// the state is NOT_FOUND.
help_frame_t::file_state_t help_frame_t::find_helpfile(char const* const filename)
{
	file_state_t state;
	if (FILE* const file = open_helpfile(filename, &state)) {
		fclose(file);
	}
	return state;
}


// Returns a zero-terminated buffer that the caller must release with delete[], or null when the
// file is missing, empty or cannot be read.
char* help_frame_t::load_helpfile(char const* const filename)
{
	file_state_t state;
	FILE* const file = open_helpfile(filename, &state);
	if (!file) {
		return nullptr;
	}
	char* buffer = nullptr;
	if (fseek(file, 0, SEEK_END) == 0) {
		long const len = ftell(file);
		if (len > 0 && fseek(file, 0, SEEK_SET) == 0) {
			buffer = new char[(size_t)len + 1];
			size_t const got = fread(buffer, 1, (size_t)len, file);
			// The end mark follows the bytes really read, which can be fewer than the measured
			// length; the extra byte allocated above leaves room for it.
			buffer[got] = 0;
			if (got == 0) {
				delete[] buffer;
				buffer = nullptr;
			}
		}
	}
	fclose(file);
	return buffer;
}


// Takes the text between the title tags, without any tags nested in it. A run of control
// characters becomes one space, so "Rail", two line breaks and "tools" give "Rail tools". The
// result is empty if a tag is missing, the tags are in the wrong order or they lie more than 1023
// bytes apart.
std::string help_frame_t::extract_title(char const* const text)
{
	std::string title;
	char const* const start = text ? strstr(text, "<title>") : nullptr;
	char const* const end = text ? strstr(text, "</title>") : nullptr;
	if (!start || !end || end < start || end - start > 1023) {
		return title;
	}
	// Starts on the opening title tag itself, which the tag branch skips like any other.
	for (char const* p = start; p < end; p++) {
		if (*p == '<') {
			char const* const close = strchr(p, '>');
			if (!close || close >= end) {
				break;
			}
			// Stops on the bracket; the loop's own step then moves past it.
			p = close;
		}
		else if ((unsigned char)*p < 32) {
			if (!title.empty() && title.back() != ' ') {
				title += ' ';
			}
		}
		else {
			title += *p;
		}
	}
	return title;
}


std::string help_frame_t::key_name(uint16 const code)
{
	char buf[64];
	// These codes must be taken before the ranges below: 27 would otherwise be named as a control
	// combination, and a bare 60 or 62 would be read as the start or end of a tag in the page.
	switch (code) {
		case 27: return "ESC";
		case 60: return "&lt;";
		case 62: return "&gt;";
		case 278: return translator::translate("[HOME]");
		case 279: return translator::translate("[END]");
		default: break;
	}
	if (code >= 1 && code <= 31) {
		// Control codes lie 64 below their letters: code 1 gives 65, the letter A.
		snprintf(buf, sizeof(buf), "%s + %c", translator::translate("[CTRL]"), (char)(code + 64));
	}
	else if (code >= 32 && code <= 255) {
		snprintf(buf, sizeof(buf), "%c", (char)code);
	}
	else if (code >= 256 && code <= 269) {
		// Code 256 is F1 and 269 is F14.
		snprintf(buf, sizeof(buf), "F%i", code - 255);
	}
	else {
		utf8 out[8] = { 0 };
		size_t const n = utf8_encode_char((utf16)code, out);
		out[n < sizeof(out) ? n : sizeof(out) - 1] = 0;
		return std::string((char const*)out);
	}
	return buf;
}


std::string help_frame_t::keyboard_page()
{
	cbuffer_t page;
	page.append(keyboard_heading());
	karte_t* const world = win_get_world();
	spieler_t const* const sp = world ? world->get_active_player() : nullptr;
	for (werkzeug_t const* const tool : werkzeug_t::shortcut_tools) {
		char const* const tip = tool->get_tooltip(sp);
		// The line format is itself translated, so a translation must keep both %s, the key name
		// first and the tooltip second. A tool without a tooltip gets an empty one, as printf must
		// not be given null for %s.
		page.printf(translator::translate("<em>%s</em> - %s<br>\n"), key_name(tool->shortcut_key).c_str(), tip ? tip : "");
	}
	return page.get_str();
}


// Appends one link line to an index section, or nothing if the page cannot be found. The title
// comes from title_key if there is one, else from the file's title tags, else it is the file name.
void help_frame_t::add_helpfile(cbuffer_t& section, char const* const title_key, char const* const filename,
                                bool const native_only, int const indent)
{
	if (!filename || !*filename) {
		return;
	}
	file_state_t const state = find_helpfile(filename);
	if (state == NOT_FOUND || (native_only && state == ENGLISH_ONLY)) {
		return;
	}
	std::string entry;
	if (title_key) {
		entry = translator::translate(title_key);
	}
	else {
		// The title lies near the start of a file.
		if (char* const text = load_helpfile(filename)) {
			// Only the first 1023 bytes are searched, so a title that ends later is not found and
			// the file name is shown.
			if (strlen(text) > 1023) {
				text[1023] = 0;
			}
			entry = extract_title(text);
			delete[] text;
		}
		if (entry.empty()) {
			entry = filename;
		}
	}
	for (int i = 0; i < indent; i++) {
		section.append("+");
	}
	if (state == ENGLISH_ONLY) {
		// The star is the mark that the index heading explains as "only english".
		section.printf("<a href=\"%s\">%s%s</a><br>\n", filename, "*", entry.c_str());
	}
	else {
		section.printf("<a href=\"%s\">%s</a><br>\n", filename, entry.c_str());
	}
}


void help_frame_t::build_index()
{
	cbuffer_t general, usage, tools, start, play, others;
	add_helpfile(general, nullptr, "kolvarion.txt", true, 0);

	// set_helpfile generates this page from the tools' shortcuts, so it is linked directly and not
	// looked up as a file.
	usage.printf("<a href=\"keys.txt\">%s</a><br>\n", extract_title(keyboard_heading()).c_str());
	add_helpfile(usage, nullptr, "mouse.txt", true, 0);
	add_helpfile(usage, nullptr, "window.txt", true, 0);

	add_helpfile(tools, nullptr, "mainmenu.txt", false, 0);
	bool builders_listed = false;
	for (toolbar_t const* const bar : werkzeug_t::toolbar_tool) {
		char const* const h = bar ? bar->get_helpfile() : nullptr;
		if (!h) {
			continue;
		}
		// The list page is left out here because LIST_ENTRIES adds it below together with its
		// subpages.
		if (!starts_with(h, "list.txt")) {
			werkzeug_waehler_t const* const palette = bar->get_werkzeug_waehler();
			char const* const title = palette ? palette->get_name() : translator::translate(bar->get_default_param());
			add_helpfile(tools, title && *title ? title : nullptr, h, false, 0);
		}
		if (starts_with(h, "railtools.txt")) {
			add_helpfile(tools, nullptr, "bridges.txt", true, 1);
			add_helpfile(tools, nullptr, "signals.txt", true, 1);
			add_helpfile(tools, "set signal spacing", "signal_spacing.txt", false, 1);
		}
		if (starts_with(h, "roadtools.txt")) {
			add_helpfile(tools, nullptr, "privatesign_info.txt", false, 1);
			add_helpfile(tools, nullptr, "trafficlight_info.txt", false, 1);
		}
		// Either of two toolbars can bring in the builder pages; the flag keeps them from being
		// listed twice when both exist.
		if (!builders_listed && (starts_with(h, "special.txt") || starts_with(h, "edittools.txt"))) {
			builders_listed = true;
			add_entries(tools, BUILDER_ENTRIES);
		}
	}
	add_entries(tools, LIST_ENTRIES);
	add_entries(start, START_ENTRIES);
	add_entries(play, PLAY_ENTRIES);
	add_entries(others, OTHER_ENTRIES);

	cbuffer_t page;
	// The six %s take the sections in the order of the arguments, and a translation has to keep
	// that number and order.
	page.printf(translator::translate("<h1>Index</h1><p>*: only english</p><p>General</p>%s<p>Usage</p>%s<p>Tools</p>%s"
	                                  "<p>Start</p>%s<p>How to play</p>%s<p>Others:</p>%s"),
	            general.get_str(), usage.get_str(), tools.get_str(), start.get_str(), play.get_str(), others.get_str());
	index_text.set_tagged_text(page.get_str());
}


// Two names are special: "keys.txt" is generated, and "general.txt" stands for the about page with
// "kolvarion.txt" as its fallback, or a blank page if neither loads. Any other name that fails to
// load shows MISSING_TEXT.
void help_frame_t::set_helpfile(char const* const filename, bool const resize)
{
	if (filename && strcmp(filename, "keys.txt") == 0) {
		set_text(keyboard_page().c_str(), resize);
		return;
	}
	char* loaded = nullptr;
	if (filename && strcmp(filename, "general.txt") == 0) {
		loaded = load_helpfile("about.txt");
		if (!loaded) {
			loaded = load_helpfile("kolvarion.txt");
		}
		set_text(loaded ? loaded : "", resize);
	}
	else {
		loaded = load_helpfile(filename);
		set_text(loaded ? loaded : MISSING_TEXT, resize);
	}
	// Released only after set_text has used it; delete[] on null does nothing, so a failed load
	// needs no extra check.
	delete[] loaded;
}


// With resize off, the window keeps its size and just the text, title and pane layout change.
void help_frame_t::set_text(char const* const new_text, bool const resize)
{
	text = new_text;
	help_text.set_tagged_text(new_text);
	help_text.set_pos(koord(GUI_MARGIN_LEFT, GUI_MARGIN_TOP));
	bool const with_index = index_pane.is_visible();
	if (resize) {
		help_text.set_groesse(koord(FIRST_WIDTH, 0));
		// The widening compares whole heights: a text past 16 bits of pixels
		// would show the same capped height at every width.
		sint32 height = help_text.get_full_height();
		// Widens the text in steps of 40, from 260 up to 620, until it is no taller than
		// MAX_HEIGHT. It stops early when a step saves no height, since more width would not help.
		for (int i = 0; i < 10 && height > MAX_HEIGHT; i++) {
			help_text.set_groesse(koord((sint16)(260 + 40 * i), 0));
			sint32 const last_height = height;
			height = help_text.get_full_height();
			if (height == last_height) {
				break;
			}
		}
		koord const size = help_text.get_wrap_size();
		help_text.set_groesse(size);
		help_text.set_groesse(help_text.get_wrap_size());

		sint16 const third = (sint16)(display_get_width() / 3);
		if (with_index) {
			index_text.set_pos(koord(GUI_MARGIN_LEFT, GUI_MARGIN_TOP));
			index_text.set_groesse(koord(INDEX_WIDTH < third ? (sint16)INDEX_WIDTH : third, 0));
			koord const measured = index_text.get_wrap_size();
			index_text.set_groesse(koord(measured.x < third ? measured.x : third, help_text.get_groesse().y));
			index_text.set_groesse(index_text.get_wrap_size());
			index_text.set_groesse(index_text.get_wrap_size());
			index_text.set_groesse(index_text.get_layout_size());
		}
		else {
			index_text.set_groesse(koord(0, 0));
		}
		int window_x = help_text.get_groesse().x + GUI_MARGIN_LEFT + GUI_MARGIN_RIGHT + bar();
		int const window_y = help_text.get_groesse().y + GUI_TITLEBAR_HEIGHT + GUI_MARGIN_TOP + GUI_MARGIN_BOTTOM + bar();
		if (with_index) {
			window_x += index_text.get_groesse().x + GUI_MARGIN_LEFT + GUI_MARGIN_RIGHT + bar();
		}
		set_fenstergroesse(clamp_to_screen(window_x, window_y));
	}
	// Read from the parsed text, so this has to come after set_tagged_text.
	std::string const title = help_text.get_title_text();
	if (with_index) {
		title_text = (std::string(translator::translate("Help")) + " - " + title).c_str();
	}
	else {
		title_text = title.c_str();
	}
	// title_text is a member, so the pointer passed here remains valid after this method returns.
	set_name(title_text.c_str());
	// A zero delta lays the panes out again for the new text, even when the window's size has not
	// changed.
	resize_by(koord(0, 0));
	set_dirty();
}


// A visible index gets a left column whose text width is held to a third of the screen; the text
// pane takes the rest. On a display 900 wide, an index measured at 350 counts as 300, with margins
// and bar added. Without an index x0 stays 0 and the text fills the window.
void help_frame_t::resize_by(koord const delta)
{
	gui_frame_t::resize_by(delta);
	koord const client = get_client_windowsize();
	sint16 x0 = 0;
	if (index_pane.is_visible()) {
		sint16 const third = (sint16)(display_get_width() / 3);
		sint16 const measured = index_text.get_layout_size().x;
		x0 = (sint16)((measured < third ? measured : third) + GUI_MARGIN_LEFT + GUI_MARGIN_RIGHT + bar());
		index_pane.set_pos(koord(0, 0));
		index_pane.set_groesse(koord(x0, client.y));
		// The first size sets the width to wrap at; the second, read back from the layout, is what
		// the pane scrolls over.
		index_text.set_groesse(index_pane.get_groesse() - koord(bar() + 20, bar()));
		index_text.set_groesse(index_text.get_layout_size());
	}
	text_pane.set_pos(koord(x0, 0));
	text_pane.set_groesse(client - koord(x0, 0));
	help_text.set_groesse(text_pane.get_groesse() - help_text.get_pos() - koord(bar() + 10, bar() + 10));
	help_text.set_groesse(help_text.get_layout_size());
}


bool help_frame_t::action_triggered(gui_action_creator_t*, value_t const value)
{
	// The target belongs to the flow text, which the new text replaces.
	std::string const target = value.pointer ? static_cast<char const*>(value.pointer) : "";
	win_raise(this, false);
	// A link without a target arrives as an empty name, which the name check refuses, so
	// MISSING_TEXT is shown.
	set_helpfile(target.c_str(), false);
	return true;
}
