#ifndef KOLMENU_H
#define KOLMENU_H

#include "boden/wege/waytype.h"
#include "dataobj/koord.h"
#include "koltypes.h"
#include "tpl/vector_tpl.h"

class skin_besch_t;
class spieler_t;

/**
 * Base of every tool: an id, a parameter that says what exactly to do, an
 * icon and the pointer it shows on the map. Only what the object data needs
 * to create its builder tools is here yet; the work on the map, the network
 * contract and the toolbars join it with the tools.
 */
class werkzeug_t
{
public:
	enum {
		GENERAL_TOOL = 0x1000,  // acts on the map; low 12 bits index general_tool
		SIMPLE_TOOL  = 0x2000,  // acts at once when selected
		DIALOGE_TOOL = 0x4000,  // opens a window
	};

	explicit werkzeug_t(uint16 id) : id(id) {}
	virtual ~werkzeug_t() {}

	uint16 get_id() const { return id; }

	virtual uint16 get_icon(spieler_t const*) const { return icon; }   // 0xFFFF: none
	void set_icon(uint16 i) { icon = i; }

	// The tool does not own the text.
	virtual char const* get_default_param(spieler_t const*) const { return default_param; }
	void set_default_param(char const* param) { default_param = param; }

	virtual waytype_t get_waytype() const { return invalid_wt; }

	// The general tools; the object data appends the builders of its
	// descriptors, and takes one out again when an add-on replaces it.
	static vector_tpl<werkzeug_t*> general_tool;

	// Gives a descriptor's new builder its icon (cursor picture 1), pointer
	// (picture 0) and parameter (the descriptor's name) and appends it to
	// general_tool.
	static werkzeug_t* append_builder(werkzeug_t* tool, skin_besch_t const* cursor, char const* param);
	static werkzeug_t* append_builder(werkzeug_t* tool, uint16 icon, uint16 cursor_image, char const* param);

	// Takes a builder out of general_tool and deletes it; null does nothing.
	static void remove_builder(werkzeug_t* tool);

	uint16 cursor_image = 0xFFFF;  // map pointer while selected
	koord cursor_area{ 1, 1 };     // squares the pointer marks
	bool area_centered = false;    // the area is centred on the pointer
	sint8 cursor_yoff = 4;         // vertical pixel offset of the pointer
	sint16 success_sound = -1;     // played on success; -1 none
	uint16 shortcut_key = 0;       // 0 none

protected:
	uint16 icon = 0xFFFF;
	uint16 id;
	char const* default_param = nullptr;
	uint8 flags = 0;               // shift, ctrl, local, scripted during one action
};

#endif
