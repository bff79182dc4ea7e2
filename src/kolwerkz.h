#ifndef KOLWERKZ_H
#define KOLWERKZ_H

#include "kolmenu.h"

class karte_t;

// The builder tools that the object data creates, one per buildable
// descriptor, with the descriptor's name as parameter. Their work on the
// map joins them with the tools.

// The transformer tool; the map shows the power state of factories while it
// is selected. Its work joins it with the tools.
class wkz_transformer_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 8;
	wkz_transformer_t() : werkzeug_t(tool_id) {}

	// Whether the active player has a transformer tool selected.
	static bool is_selected(karte_t const* welt);
};

class wkz_wegebau_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 14;
	wkz_wegebau_t() : werkzeug_t(tool_id) {}
};

class wkz_brueckenbau_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 15;
	wkz_brueckenbau_t() : werkzeug_t(tool_id) {}
};

class wkz_tunnelbau_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 16;
	wkz_tunnelbau_t() : werkzeug_t(tool_id) {}
};

class wkz_wayobj_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 18;
	wkz_wayobj_t() : werkzeug_t(tool_id) {}  // builds; the remover joins with the tools
};

class wkz_roadsign_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 20;
	wkz_roadsign_t() : werkzeug_t(tool_id) {}
};

class wkz_station_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 19;
	wkz_station_t() : werkzeug_t(tool_id) {}
};

class wkz_depot_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 21;
	wkz_depot_t() : werkzeug_t(tool_id) {}
};

class wkz_headquarter_t : public werkzeug_t
{
public:
	static constexpr uint16 tool_id = GENERAL_TOOL | 27;
	wkz_headquarter_t() : werkzeug_t(tool_id) {}
};

#endif
