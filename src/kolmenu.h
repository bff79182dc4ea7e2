#ifndef KOLMENU_H
#define KOLMENU_H

#include "boden/wege/waytype.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "koltypes.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"

class karte_t;
class memory_rw_t;
class skin_besch_t;
class spieler_t;
class toolbar_t;
class zeiger_t;

/**
 * Base of every tool: an id, a parameter that says what exactly to do, an
 * icon and the pointer it shows on the map. Windows, keys, scripts and the
 * map clicks never change the world themselves: they ask the world to
 * select or run a tool for a player, which in a network game becomes a
 * command that every copy carries out at the same step.
 */
class werkzeug_t
{
public:
	enum {
		GENERAL_TOOL = 0x1000,  // acts on the map; low 12 bits index general_tool
		SIMPLE_TOOL  = 0x2000,  // acts at once when selected
		DIALOGE_TOOL = 0x4000,  // opens a window
		TOOLBAR_TOOL = 0x8000,  // a toolbar; its number below
		ID_MASK      = 0x0FFF,
	};
	enum { GENERAL_TOOL_COUNT = 38, SIMPLE_TOOL_COUNT = 36, DIALOG_TOOL_COUNT = 29 };
	// Bits of flags while one action is carried out.
	enum { WFL_SHIFT = 1, WFL_CTRL = 2, WFL_LOCAL = 4, WFL_SCRIPT = 8 };

	explicit werkzeug_t(uint16 id) : id(id) {}
	virtual ~werkzeug_t() {}

	uint16 get_id() const { return id; }

	virtual uint16 get_icon(spieler_t const*) const { return icon; }   // 0xFFFF: none
	void set_icon(uint16 i) { icon = i; }

	// The tool does not own the text.
	virtual char const* get_default_param(spieler_t const* = nullptr) const { return default_param; }
	void set_default_param(char const* param) { default_param = param; }

	// Extra state a network tool command carries to every copy.
	virtual void rdwr_custom_data(uint8 player_nr, memory_rw_t* packet) { (void)player_nr; (void)packet; }

	// This object is the active player's selected tool.
	virtual bool is_selected(karte_t const* welt) const;

	virtual bool is_init_network_save() const { return false; }
	virtual bool is_move_network_save(spieler_t*) const { return true; }
	virtual bool is_work_network_save() const { return false; }
	virtual bool is_work_here_network_save(karte_t*, spieler_t*, koord3d) { return false; }

	// The highlight of the selected tool over its icon in a palette.
	virtual void draw_icon_overlay(karte_t* welt, koord pos) const;

	virtual char const* get_tooltip(spieler_t const*) const { return nullptr; }
	virtual bool is_grid_tool() const { return false; }

	// true: the tool becomes the player's selected tool; false: it did its
	// whole job here.
	virtual bool init(karte_t*, spieler_t*) { return true; }
	virtual bool exit(karte_t*, spieler_t*) { return true; }

	// Results: null success, "" silent refusal, else a translation key.
	virtual char const* validate_pos(karte_t* welt, spieler_t* sp, koord3d pos);
	virtual char const* work(karte_t*, spieler_t*, koord3d) { return nullptr; }
	virtual char const* move(karte_t*, spieler_t*, uint16 buttons, koord3d) { (void)buttons; return ""; }

	virtual waytype_t get_waytype() const { return invalid_wt; }

	// The map pointer takes the tool's image, offset and marked area.
	void setup_cursor(zeiger_t* zeiger) const;

	bool is_shift_pressed() const { return (flags & WFL_SHIFT) != 0; }
	bool is_ctrl_pressed() const { return (flags & WFL_CTRL) != 0; }
	bool is_local_execution() const { return (flags & WFL_LOCAL) != 0; }
	bool is_scripted() const { return (flags & WFL_SCRIPT) != 0; }

	// The fixed tables own their tools, the object data's builders and the
	// menu configuration's copies behind the fixed entries.
	static vector_tpl<werkzeug_t*> general_tool;
	static vector_tpl<werkzeug_t*> simple_tool;
	static vector_tpl<werkzeug_t*> dialog_tool;
	static vector_tpl<toolbar_t*> toolbar_tool;
	// Tools with a key, in compare_shortcut_keys order.
	static vector_tpl<werkzeug_t*> shortcut_tools;
	// The separator of toolbars.
	static werkzeug_t* dummy_tool;

	// Gives a descriptor's new builder its icon (cursor picture 1), pointer
	// (picture 0) and parameter (the descriptor's name) and appends it to
	// general_tool.
	static werkzeug_t* append_builder(werkzeug_t* tool, skin_besch_t const* cursor, char const* param);
	static werkzeug_t* append_builder(werkzeug_t* tool, uint16 icon, uint16 cursor_image, char const* param);

	// Takes a builder out of general_tool and deletes it; null does nothing.
	static void remove_builder(werkzeug_t* tool);

	// Reads folder + "config/menuconf.tab": icons, pointers, sounds and keys
	// of the fixed tools, the icon size and the toolbars.
	static void read_menu(char const* pak_folder);

	// Copies every field but the class: the parameter text is then shared.
	void copy_settings_from(werkzeug_t const& other);

	uint16 cursor_image = 0xFFFF;  // map pointer while selected
	koord cursor_area{ 1, 1 };     // squares the pointer marks
	bool area_centered = false;    // the area is centred on the pointer
	sint8 cursor_yoff = 4;         // vertical pixel offset of the pointer
	sint16 success_sound = -1;     // played on success; -1 none
	uint8 flags = 0;               // WFL_* during one action, else 0
	uint16 shortcut_key = 0;       // 0 none

protected:
	uint16 icon = 0xFFFF;
	uint16 id;
	char const* default_param = nullptr;
};

/**
 * A tool that acts on the surface ground of a square, whatever the height
 * the pointer is at.
 */
class kartenboden_werkzeug_t : public werkzeug_t
{
public:
	explicit kartenboden_werkzeug_t(uint16 id) : werkzeug_t(id) {}
	// A silent refusal where the surface ground exists but is hidden.
	char const* validate_pos(karte_t* welt, spieler_t* sp, koord3d pos) override;
};

// The icon size of toolbars, from the menu configuration.
extern koord toolbar_icon_size;

// New tool objects by table index or id; null (with a log line) for none.
// The caller owns the result.
werkzeug_t* create_general_tool(unsigned index);
werkzeug_t* create_simple_tool(unsigned index);
werkzeug_t* create_dialog_tool(unsigned index);
werkzeug_t* create_tool(unsigned id);

// Runs the tool with this id once for the player with this parameter, the way
// a window's button does: through the world, so that in a network game the
// server carries it out on every copy. False when there is no world or tool.
bool run_tool_once(karte_t* welt, unsigned id, char const* param, spieler_t* sp);

// Fills the three tables with their fixed tools; deletes every tool of them
// and every toolbar with its palette.
void create_tool_tables();
void free_tool_tables();

// The key code of a key text of the menu configuration; 0xFFFF for none.
uint16 parse_shortcut_key(char const* text);
// Upper and lower case of a letter together, the upper first.
bool compare_shortcut_keys(werkzeug_t const* a, werkzeug_t const* b);

#endif
