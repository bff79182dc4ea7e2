// The menu configuration of the object data: icons, pointers, sounds and
// keys of the fixed tools, the icon size and the toolbars.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "besch/skin_besch.h"
#include "besch/skinverwaltung.h"
#include "besch/sound_besch.h"
#include "dataobj/tabfile.h"
#include "dataobj/tabfileobj.h"
#include "kolmenu.h"
#include "kolmenu_toolbar.h"
#include "kolwerkz.h"
#include "tpl/slist_tpl.h"
#include "utils/cbuffer.h"
#include "utils/log.h"

namespace {

char const* const read_who = "werkzeug_t::read_menu()";

// Texts of the configuration live as long as the program and go with it.
struct kept_texts_t
{
	slist_tpl<char*> texts;
	~kept_texts_t()
	{
		while (!texts.empty()) {
			free(texts.remove_first());
		}
	}
};
kept_texts_t kept_texts;

char const* keep_text(char const* text, size_t len)
{
	char* const copy = (char*)malloc(len + 1);
	memcpy(copy, text, len);
	copy[len] = 0;
	kept_texts.texts.append(copy);
	return copy;
}

char const* skip_blanks(char const* p)
{
	while (*p == ' ' || *p == '\t') {
		p++;
	}
	return p;
}

// The text up to the next comma or the end; p then stands on the comma or the end.
size_t field_length(char const* p)
{
	size_t n = 0;
	while (p[n] && p[n] != ',') {
		n++;
	}
	return n;
}

bool is_printable_key(unsigned char c)
{
	return c >= 33 && c <= 127;
}

// An icon field: an index into the table's skin, or the name of an extra
// skin. 0xFFFF when neither gives an image; table and index only name the
// line in a warning.
uint16 parse_icon(char const* p, skin_besch_t const* skin, char const* warning, char const* table, int index, int entry,
                  bool fall_back_to_zero)
{
	p = skip_blanks(p);
	int const number = atoi(p);
	if (number != 0 || *p == '0') {
		int const count = skin ? skin->get_bild_anzahl() : 0;
		int use = number;
		if (number >= count) {
			if (entry >= 0) {
				program_log->warning(read_who, warning, number, index, entry);
			}
			else {
				program_log->warning(read_who, warning, number, table, index);
			}
			if (fall_back_to_zero) {
				use = 0;
			}
		}
		return skin_besch_t::bild_nr_of(skin, use);
	}
	int const n = (int)field_length(p);
	skin_besch_t const* const extra = skinverwaltung_t::get_extra(p, n - 1);
	return extra ? extra->get_bild_nr(0) : 0xFFFF;
}

void add_shortcut(werkzeug_t* tool, char const* key_text)
{
	tool->shortcut_key = parse_shortcut_key(key_text);
	werkzeug_t::shortcut_tools.append(tool);
}

// One line of a tool table: icon, (pointer, sound,) key.
void read_tool_line(tabfileobj_t& contents, char const* table, int index, werkzeug_t* tool, skin_besch_t const* skin,
                    bool general)
{
	cbuffer_t key;
	key.printf("%s[%i]", table, index);
	char const* p = contents.get(key.get_str());
	if (!p) {
		return;
	}
	p = skip_blanks(p);
	if (!*p) {
		return;
	}
	if (*p != ',') {
		uint16 const icon = parse_icon(p, skin, "wrong icon (%i) given for %s[%i]", table, index, -1, false);
		tool->set_icon(icon);
	}
	p += field_length(p);
	if (general) {
		if (*p == ',') {
			p++;
			if (*p && *p != ',') {
				int const cursor = atoi(p);
				skin_besch_t const* const cursors = skinverwaltung_t::cursor_general_tools;
				if (cursor >= (cursors ? cursors->get_bild_anzahl() : 0)) {
					program_log->warning(read_who, "wrong cursor (%i) given for %s[%i]", cursor, table, index);
				}
				tool->cursor_image = skin_besch_t::bild_nr_of(cursors, cursor);
			}
			p += field_length(p);
		}
		if (*p == ',') {
			p++;
			if (*p && *p != ',') {
				int const sound = atoi(p);
				if (sound > 0) {
					tool->success_sound = sound_besch_t::get_compatible_sound_id((sint8)sound);
				}
			}
			p += field_length(p);
		}
	}
	if (*p == ',') {
		p = skip_blanks(p + 1);
		if (is_printable_key((unsigned char)*p)) {
			add_shortcut(tool, p);
		}
	}
}

// The table index in "name[N]" after the prefix, modulo 256; -1 when the
// text does not start with the prefix.
int table_index(char const* tool, size_t tool_len, char const* prefix)
{
	size_t const n = strlen(prefix);
	if (tool_len < n || strncmp(tool, prefix, n) != 0) {
		return -1;
	}
	return atoi(tool + n) % 256;
}

werkzeug_t* entry_tool(vector_tpl<werkzeug_t*>& table, int n, int limit, char const* error, bool own, char const* param,
                       int toolbar, int entry, werkzeug_t* (*factory)(unsigned))
{
	if (n > limit) {
		program_log->error(read_who, error, n, limit + 1);
		return nullptr;
	}
	if (n < 0 || (uint32)n >= table.get_count() || !table[(uint32)n]) {
		return nullptr;
	}
	if (!own) {
		return table[(uint32)n];
	}
	if (factory == create_general_tool && n == 14 && param && strcmp(param, "city_road") == 0) {
		program_log->warning(read_who,
		                     "toolbar[%i][%i]: replaced way-builder(id=14) with default param=cityroad by cityroad builder(id=36)",
		                     toolbar, entry);
		n = 36;
	}
	werkzeug_t* const copy = factory((unsigned)n);
	if (copy) {
		copy->copy_settings_from(*table[(uint32)n]);
		table.append(copy);
	}
	return copy;
}

// One entry of toolbar t: the tool it stands for, configured.
void read_toolbar_entry(char const* value, int t, int e)
{
	// The tool part of the entry runs to the first comma outside parentheses.
	size_t tool_len = 0;
	for (int depth = 0; value[tool_len] && (value[tool_len] != ',' || depth > 0); tool_len++) {
		depth += value[tool_len] == '(' ? 1 : value[tool_len] == ')' ? -1 : 0;
	}
	char const* p = value + tool_len;
	uint16 icon = 0xFFFF;
	char const* key_text = nullptr;
	char const* param = nullptr;
	if (*p == ',') {
		p++;
		if (*p && *p != ',') {
			icon = parse_icon(p, skinverwaltung_t::menu_bar_tools, "wrong icon (%i) given for toolbar_tool[%i][%i]", nullptr, t, e, true);
		}
		p += field_length(p);
	}
	if (*p == ',') {
		p = skip_blanks(p + 1);
		if (*p && *p != ',') {
			key_text = p;
		}
		p += field_length(p);
	}
	if (*p == ',' && (unsigned char)p[1] >= 32 && (unsigned char)p[1] <= 127) {
		param = keep_text(p + 1, strlen(p + 1));
	}
	bool const own = icon != 0xFFFF || key_text || param;

	werkzeug_t* tool = nullptr;
	bool placeholder_made = false;
	int n;
	if ((n = table_index(value, tool_len, "general_tool[")) >= 0) {
		tool = entry_tool(werkzeug_t::general_tool, n, 37, "When parsing menuconf.tab: No general tool %i defined (max %i)!",
		                  own, param, t, e, create_general_tool);
	}
	else if ((n = table_index(value, tool_len, "simple_tool[")) >= 0) {
		if (n != 27) {
			tool = entry_tool(werkzeug_t::simple_tool, n, 35, "When parsing menuconf.tab: No simple tool %i defined (max %i)!",
			                  own, param, t, e, create_simple_tool);
		}
	}
	else if ((n = table_index(value, tool_len, "dialog_tool[")) >= 0) {
		tool = entry_tool(werkzeug_t::dialog_tool, n, 28, "When parsing menuconf.tab: No dialog tool %i defined (max %i)!",
		                  own, param, t, e, create_dialog_tool);
	}
	else if ((n = table_index(value, tool_len, "toolbar[")) >= 0) {
		// Only the next toolbar can be defined; toolbar 0 never inside one.
		if (n != 0 && (uint32)n == werkzeug_t::toolbar_tool.get_count()) {
			char const* title = "Unnamed toolbar";
			char const* help = "";
			if (param) {
				char const* const comma = strchr(param, ',');
				title = comma ? keep_text(param, (size_t)(comma - param)) : param;
				help = comma ? comma + 1 : "";
			}
			else {
				program_log->warning(read_who, "Missing title for toolbar[%d]", n);
			}
			toolbar_t* const bar = new toolbar_t((uint16)(werkzeug_t::TOOLBAR_TOOL | n), title, help, toolbar_icon_size);
			werkzeug_t::toolbar_tool.append(bar);
			tool = bar;
		}
	}
	else {
		werkzeug_t* const placeholder = new wkz_dummy_t();
		placeholder->set_default_param(keep_text(value, strlen(value)));
		placeholder->shortcut_key = 1;
		tool = placeholder;
		placeholder_made = true;
	}
	if (!tool) {
		return;
	}
	if (icon != 0xFFFF) {
		tool->set_icon(icon);
	}
	if (key_text) {
		add_shortcut(tool, key_text);
	}
	if (param && !(tool->get_id() & werkzeug_t::TOOLBAR_TOOL)) {
		tool->set_default_param(param);
	}
	toolbar_t* const target = werkzeug_t::toolbar_tool[(uint32)t];
	if (placeholder_made) {
		target->append_own(tool);
	}
	else {
		target->append(tool);
	}
}

// One side of the toolbar icons. Every toolbar layout divides by it and the
// main menu bar is as high as it, so a value that is no pixel count on the
// screen keeps the default.
sint16 read_icon_side(tabfileobj_t const& contents, char const* key)
{
	int const side = contents.get_int(key, 32);
	if (side < 1 || side > 32767) {
		program_log->warning(read_who, "%s = %i is no icon size; using 32", key, side);
		return 32;
	}
	return (sint16)side;
}

} // namespace


uint16 parse_shortcut_key(char const* const text)
{
	unsigned char const first = (unsigned char)text[0];
	if (text[0] == 0) {
		return 0xFFFF;
	}
	if (text[1] == ',' || !is_printable_key((unsigned char)text[1])) {
		return first;
	}
	if (first == '^') {
		return (uint16)(((unsigned char)text[1] & ~0x20) - 64);
	}
	if (first == '#') {
		return (uint16)(atoi(text + 1) % 65536);
	}
	if (first == 'F') {
		int const n = atoi(text + 1) % 256;
		if (n != 0) {
			return (uint16)(255 + n);
		}
	}
	if (strncmp(text, "COMMA", 5) == 0) {
		return 44;
	}
	if (strncmp(text, "HOME", 4) == 0) {
		return 278;
	}
	if (strncmp(text, "END", 3) == 0) {
		return 279;
	}
	return 0xFFFF;
}


bool compare_shortcut_keys(werkzeug_t const* const a, werkzeug_t const* const b)
{
	uint16 const ka = a->shortcut_key & ~0x20, kb = b->shortcut_key & ~0x20;
	return ka != kb ? ka < kb : a->shortcut_key < b->shortcut_key;
}


void werkzeug_t::read_menu(char const* const pak_folder)
{
	shortcut_tools.clear();
	cbuffer_t path;
	path.printf("%sconfig/menuconf.tab", pak_folder);
	tabfile_t file;
	if (!file.open(path.get_str())) {
		// Without it the tools have no icons and there are no toolbars to
		// show them in, but the game still runs.
		program_log->error("werkzeug_t::init_menu()", "Can't read %sconfig/menuconf.tab", pak_folder);
		return;
	}
	tabfileobj_t contents;
	file.read(contents);

	program_log->message("werkzeug_t::init_menu()", "Reading general menu");
	for (int i = 0; i < GENERAL_TOOL_COUNT && (uint32)i < general_tool.get_count(); i++) {
		read_tool_line(contents, "general_tool", i, general_tool[(uint32)i], skinverwaltung_t::menu_general_tools, true);
	}
	for (int i = 0; i < SIMPLE_TOOL_COUNT && (uint32)i < simple_tool.get_count(); i++) {
		if (simple_tool[(uint32)i]) {
			read_tool_line(contents, "simple_tool", i, simple_tool[(uint32)i], skinverwaltung_t::menu_simple_tools, false);
		}
	}
	for (int i = 0; i < DIALOG_TOOL_COUNT && (uint32)i < dialog_tool.get_count(); i++) {
		read_tool_line(contents, "dialog_tool", i, dialog_tool[(uint32)i], skinverwaltung_t::menu_dialoge_tools, false);
	}

	program_log->message(read_who, "Reading toolbars");
	toolbar_icon_size.x = read_icon_side(contents, "icon_width");
	toolbar_icon_size.y = read_icon_side(contents, "icon_height");
	skin_besch_t const* const bar_skin = skinverwaltung_t::menu_bar_tools;
	toolbar_tool.resize(bar_skin ? (uint32)bar_skin->get_bild_anzahl() : 0);
	toolbar_tool.append(new toolbar_t(TOOLBAR_TOOL, "", "", toolbar_icon_size));
	for (uint32 t = 0; t < toolbar_tool.get_count(); t++) {
		for (int e = 0;; e++) {
			cbuffer_t key;
			key.printf("toolbar[%i][%i]", (int)t, e);
			char const* const raw = contents.get(key.get_str());
			char const* const value = raw ? skip_blanks(raw) : nullptr;
			if (!value || !*value) {
				break;
			}
			read_toolbar_entry(value, (int)t, e);
		}
	}
	// Stable insertion sort: equal keys keep the order of reading.
	for (uint32 i = 1; i < shortcut_tools.get_count(); i++) {
		werkzeug_t* const tool = shortcut_tools[i];
		uint32 j = i;
		while (j > 0 && compare_shortcut_keys(tool, shortcut_tools[j - 1])) {
			shortcut_tools[j] = shortcut_tools[j - 1];
			j--;
		}
		shortcut_tools[j] = tool;
	}
}
